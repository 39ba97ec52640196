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

const std::vector<TableDef> &AllTables();
const TableDef &AreaDef(Area area);

// Fields of the settings record that carry this installation's settings, with defaults.
struct SettingDefault {
    QString field;
    QString value;
};
const std::vector<SettingDefault> &SettingDefaults();
// The 27 state codes offered by the postal-code installer, in order.
QStringList StateCodes();

} // namespace votrana
