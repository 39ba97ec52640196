#include "sheetwriter.h"

#include <QFileInfo>

namespace votrana {

namespace {

// Rows gather in memory up to this size between writes to the file.
constexpr qsizetype kFlushAt = 256 * 1024;

QString WriteFailed(const QString &path, const QString &why) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
        .arg(QFileInfo(path).fileName(), why);
}

} // namespace

bool SheetWriter::fail(const QString &message) {
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool CsvWriter::open(const QString &path) {
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(WriteFailed(path, m_file.errorString()));
    m_pending.reserve(2 * kFlushAt);
    m_pending.append("\xEF\xBB\xBF");
    return true;
}

bool CsvWriter::writeRow(const QStringList &cells) {
    if (!m_error.isEmpty())
        return false;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_pending.append(';');
        const QString &cell = cells[i];
        const bool quote = cell.contains(u';') || cell.contains(u'"') || cell.contains(u'\n') ||
                           cell.contains(u'\r');
        if (!quote) {
            m_pending.append(cell.toUtf8());
            continue;
        }
        m_pending.append('"');
        m_pending.append(QString(cell).replace(u'"', QStringLiteral("\"\"")).toUtf8());
        m_pending.append('"');
    }
    m_pending.append("\r\n");
    ++m_rows;
    if (m_pending.size() >= kFlushAt) {
        if (m_file.write(m_pending) != m_pending.size())
            return fail(WriteFailed(m_file.fileName(), m_file.errorString()));
        m_pending.resize(0); // keeps the block for the next rows
    }
    return true;
}

bool CsvWriter::finish() {
    if (!m_error.isEmpty()) {
        m_file.cancelWriting();
        return false;
    }
    if (m_file.write(m_pending) != m_pending.size() || !m_file.commit())
        return fail(WriteFailed(m_file.fileName(), m_file.errorString()));
    m_pending.clear();
    return true;
}

} // namespace votrana
