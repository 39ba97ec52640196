/*
 * Reads and writes the one settings record through a single cursor that is opened from the store
 * when needed and rewound on each use. load takes the start-up copy, text reads one field live and
 * falls back to the installation defaults, and write commits one field at once.
 */
#include "settings.h"
#include "logging.h"
#include "schema.h"

namespace votrana {
namespace {

// A null required number throws Missing rather than reading as zero; the int cast drops any
// fraction.
int readInt(const Table &t, const QString &field) {
    if (t.isNull(field))
        throw StoreError(QStringLiteral("Campo %1 nulo").arg(field), StoreError::Missing);
    return int(t.number(field));
}

} // namespace

Table &Settings::record() const {
    // The cursor is reopened when absent or closed, and every call rewinds to the first row, which
    // is taken as the record.
    if (!m_table || !m_table->isOpen())
        m_table = m_store.open(Area::Settings);
    m_table->moveFirst();
    return *m_table;
}

void Settings::load() {
    using namespace SettingField;
    // Dropping the cursor makes load read the record afresh.
    m_table.reset();
    Table &t = record();
    SettingsCopy c;
    c.simp = readInt(t, Simp);
    c.som = readInt(t, Som);
    c.lista = readInt(t, Lista);
    c.agendatmp = t.text(AgendaTmp);
    c.cromometro = readInt(t, Cromometro);
    c.nvenda = t.text(NVenda);
    c.s1 = t.text(S1);
    c.s2 = t.text(S2);
    c.s3 = t.text(S3);
    c.s4 = t.text(S4);
    c.cidade = t.text(Cidade);
    if (t.isNull(Perf))
        throw StoreError(QStringLiteral("Campo perf nulo"), StoreError::Missing);
    c.perf = t.number(Perf);
    m_copy = c;
}

QString Settings::text(const QString &field) const {
    try {
        Table &t = record();
        if (t.hasField(field))
            return t.text(field);
    } catch (const StoreError &e) {
        // A missing field or a failed read both end at the defaults, and a field without a default
        // gives the empty text.
        LogFailure(lcStore, "read setting", e);
    }
    for (const auto &d : SettingDefaults())
        if (d.field == field)
            return d.value;
    return QString();
}

void Settings::write(const QString &field, const QVariant &value) {
    Table &t = record();
    t.edit();
    t.setValue(field, value);
    t.update();
}

} // namespace votrana
