#pragma once
// Every database of the data directory, defined once: tables, fields and named indexes.
// The installation creates files from these definitions and stamps the schema version.

#include "store.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace votrana {

// 2: adding-order numbers are never reused.
// 3: text, memo and date fields keep what was typed (no field turns "0800" into 800).
// 4: the voter's legal basis and day of consent; the history area.
constexpr int kSchemaVersion = 4;
// The files' own layout, ahead of the shared one: 5, each recorded area keeps its history rows
// in a history table inside its own file (a change and its row commit in one file).
constexpr int kFileSchemaVersion = 5;

struct FieldDef {
    QString name;
    enum Type { Text, Memo, Integer, Real, Date } type = Text;
};

struct IndexDef {
    QString name;
    QStringList columns;
};

struct TableDef {
    Area area;
    QString file; // file name in the data directory (or the second directory)
    QString table;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    bool inSecondDir = false;
};

// Every database file of the data directory.
const std::vector<TableDef> &AllTables();
// Every table of a server's database: the files' areas and the history area, which the files
// keep inside each recorded area's file.
const std::vector<TableDef> &ServerTables();
const TableDef &AreaDef(Area area);
// The areas whose every insert, alteration and deletion leaves a history row.
const std::vector<Area> &RecordedAreas();
bool IsRecorded(Area area);

// Fields of the settings record that carry this installation's settings, with defaults.
struct SettingDefault {
    QString field;
    QString value;
};
const std::vector<SettingDefault> &SettingDefaults();
// The 27 state codes offered by the postal-code installer, in order.
QStringList StateCodes();

} // namespace votrana
