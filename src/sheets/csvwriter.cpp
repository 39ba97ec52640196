/*
 * Builds semicolon-separated rows in a memory block and writes the block to a QSaveFile whenever
 * it passes kFlushAt, then once more in finish(). open() must come first. Both row methods share
 * one quoting rule and end through endRow(), which counts the row and flushes. The first failure
 * is kept, after which every write returns false and finish() discards the file.
 */
#include "sheetwriter.h"

#include <QFileInfo>

namespace votrana {

namespace {

// Rows gather in memory up to this size between writes to the file.
constexpr qsizetype kFlushAt = 256 * 1024;

// Names only the file, not its folder, followed by the system's reason.
QString WriteFailed(const QString &path, const QString &why) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
        .arg(QFileInfo(path).fileName(), why);
}

} // namespace

bool SheetWriter::fail(const QString &message) {
    // Only the first failure is kept, so error() reports the root cause; returning false lets
    // callers write return fail(...).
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
        bool quote = false;
        for (QChar c : cell) {
            // Any one of these characters puts the whole cell in quotes; all other cells go out
            // bare.
            if (c == u';' || c == u'"' || c == u'\n' || c == u'\r') {
                quote = true;
                break;
            }
        }
        if (!quote) {
            appendUtf8(cell);
            continue;
        }
        m_pending.append('"');
        // Inner quotes are doubled, so a"b is written as "a""b".
        appendUtf8(QString(cell).replace(u'"', QStringLiteral("\"\"")));
        m_pending.append('"');
    }
    return endRow();
}

bool CsvWriter::writeRowUtf8(const QByteArrayView *cells, qsizetype count) {
    if (!m_error.isEmpty())
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            m_pending.append(';');
        const QByteArrayView cell = cells[i];
        bool quote = false;
        // Scanning bytes is enough, because these ASCII bytes never occur inside a multi-byte
        // UTF-8 sequence.
        for (char c : cell) {
            if (c == ';' || c == '"' || c == '\n' || c == '\r') {
                quote = true;
                break;
            }
        }
        if (!quote) {
            m_pending.append(cell);
            continue;
        }
        m_pending.append('"');
        for (char c : cell) {
            if (c == '"')
                m_pending.append('"');
            m_pending.append(c);
        }
        m_pending.append('"');
    }
    return endRow();
}

bool CsvWriter::endRow() {
    m_pending.append("\r\n");
    ++m_rows;
    if (m_pending.size() >= kFlushAt) {
        if (m_file.write(m_pending) != m_pending.size())
            return fail(WriteFailed(m_file.fileName(), m_file.errorString()));
        m_pending.resize(0); // keeps the block for the next rows
    }
    return true;
}

void CsvWriter::appendUtf8(QStringView text) {
    // Encoded straight into the block: a million rows of thirty cells make no copies.
    const qsizetype at = m_pending.size();
    // A UTF-16 code unit never needs more than three UTF-8 bytes, so this is always room enough;
    // the block is cut back to the bytes actually written.
    m_pending.resize(at + 3 * text.size());
    char *const start = m_pending.data();
    char *end = m_encoder.appendToBuffer(start + at, text);
    m_pending.resize(end - start);
}

bool CsvWriter::finish() {
    // Discards the temporary file, so the destination keeps whatever it held before.
    if (!m_error.isEmpty()) {
        m_file.cancelWriting();
        return false;
    }
    // Rows still in the block go out first; commit() then puts the finished file under its name.
    if (m_file.write(m_pending) != m_pending.size() || !m_file.commit())
        return fail(WriteFailed(m_file.fileName(), m_file.errorString()));
    m_pending.clear();
    return true;
}

} // namespace votrana
