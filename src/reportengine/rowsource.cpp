/*
 * Keeps rows in memory with field names lowered once at construction, so value() matches any
 * letter case by lowering only the name it is asked for. The cursor starts before the first row;
 * next and seek move it.
 */
#include "rowsource.h"

namespace votrana {

VectorRowSource::VectorRowSource(QList<ReportRow> rows) {
    m_rows.reserve(rows.size());
    for (const ReportRow &row : rows) {
        ReportRow lower;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            lower.insert(it.key().toLower(), it.value());
        m_rows << lower;
    }
}

bool VectorRowSource::next() {
    // The cursor stops at size, so calls past the end keep returning false.
    if (m_current < m_rows.size())
        ++m_current;
    return m_current < m_rows.size();
}

bool VectorRowSource::seek(qint64 position) {
    if (position < 0 || position >= m_rows.size())
        return false;
    m_current = position;
    return true;
}

QString VectorRowSource::value(const QString &field) const {
    if (m_current < 0 || m_current >= m_rows.size())
        return QString();
    return m_rows[m_current].value(field.toLower());
}

RowSourceFactory VectorRowSourceFactory(const QList<ReportRow> &rows) {
    return
        [rows]() -> std::unique_ptr<RowSource> { return std::make_unique<VectorRowSource>(rows); };
}

} // namespace votrana
