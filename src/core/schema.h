#pragma once
// Every database of the data directory, defined once: tables, fields and named indexes.
// The installation creates files from these definitions and stamps the schema version.

#include <QString>
#include <QStringList>
#include <vector>

namespace votrana {

constexpr int kSchemaVersion = 1;

struct FieldDef {
    QString name;
    enum Type { Text, Memo, Integer, Real, Date } type = Text;
};

struct IndexDef {
    QString name;
    QStringList columns;
};

struct TableDef {
    QString file;  // file name in the data directory (or the second directory)
    QString table;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    bool inSecondDir = false;
};

const std::vector<TableDef> &AllTables();
const TableDef &TableDefFor(const QString &file);
// The SQL that creates one table with its indexes.
QStringList CreateStatements(const TableDef &def);

// Fields of the settings record that carry this installation's settings, with defaults.
struct SettingDefault {
    QString field;
    QString value;
};
const std::vector<SettingDefault> &SettingDefaults();
// The 27 state codes offered by the postal-code installer, in order.
QStringList StateCodes();

} // namespace votrana
