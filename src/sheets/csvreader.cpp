// Delimited text read in chunks: the encoding and the delimiter are told from the first bytes,
// the quotes follow RFC 4180, and a field is never allowed to grow without end.
#include "sheetreader.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace votrana {

namespace {

// One chunk size serves both the sample used for sniffing and every read after it.
constexpr qint64 kChunk = 64 * 1024;
// A quoted field longer than this is a quote left open, not data: reading on would swallow the
// whole file into one cell.
constexpr qsizetype kMaxField = 1024 * 1024;

// The bytes 0x80 to 0x9F of Windows-1252; the five it leaves undefined keep their own value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up keep their value as a code point, as in Latin-1, so 0xE7 gives
// U+00E7; only 0x80 to 0x9F go through the table.
void AppendCp1252(QString &out, const char *data, qsizetype size) {
    out.reserve(out.size() + size);
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
}

bool HasHighBytes(const QByteArray &bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// Whether the bytes are UTF-8, a sequence cut by the end of the chunk counted as good.
bool IsUtf8(const QByteArray &bytes) {
    // The lead byte gives the count of continuation bytes: 0xC2 to 0xDF one, 0xE0 to 0xEF two,
    // 0xF0 to 0xF4 three; 0x80 to 0xC1 and 0xF5 up fail at once.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        int follow = 0;
        if (b < 0x80)
            follow = 0;
        else if (b >= 0xC2 && b <= 0xDF)
            follow = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            follow = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            follow = 3;
        else
            return false;
        for (int k = 1; k <= follow; ++k) {
            // The chunk can split a character, so a chunk ending in a lone 0xC3 still counts as
            // UTF-8.
            if (i + k >= n)
                return true;
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += follow + 1;
    }
    return true;
}

// A text file has no NUL bytes and few control characters besides tabs and line ends.
bool LooksBinary(const QByteArray &sample) {
    qsizetype controls = 0;
    for (char c : sample) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0)
            return true;
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f')
            ++controls;
    }
    // Binary when more than one byte in twenty is a control: 4 in 64 bytes gives 80 > 64, while 3
    // gives 60 and passes.
    return controls * 20 > sample.size();
}

// The delimiter that splits the first lines into the same number of columns, the most columns
// winning; ';' when nothing splits them, the form Brazilian spreadsheet programs write.
QChar DetectDelimiter(QStringView text) {
    const QChar candidates[] = {u';', u',', u'\t', u'|'};
    QList<std::array<int, 4>> lines;
    std::array<int, 4> counts{};
    bool quoted = false;
    // At most 20 lines are scanned; a quote flips the quoted state, so delimiters inside quotes
    // are not counted and a doubled quote flips it back.
    for (qsizetype i = 0; i < text.size() && lines.size() < 20; ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.append(counts);
            counts = {};
        } else if (!quoted) {
            for (int k = 0; k < 4; ++k)
                counts[k] += c == candidates[k];
        }
    }
    // With no line end in the text, the counts of the whole text serve as its one line.
    if (lines.isEmpty())
        lines.append(counts);
    int best = -1;
    int bestCount = 0;
    bool bestSteady = false;
    // A candidate absent from the first line is skipped; a steady count beats an unsteady one,
    // then the larger first-line count wins, and a tie keeps the earlier candidate. Three ';' on
    // every line beat five ',' that vary.
    for (int k = 0; k < 4; ++k) {
        const int first = lines.first()[k];
        if (first == 0)
            continue;
        bool steady = true;
        for (const auto &line : lines)
            steady = steady && line[k] == first;
        if (best < 0 || (steady && !bestSteady) || (steady == bestSteady && first > bestCount)) {
            best = k;
            bestCount = first;
            bestSteady = steady;
        }
    }
    return best < 0 ? QChar(u';') : candidates[best];
}

} // namespace

bool CsvReader::open(const QString &path) {
    m_path = path;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                        .arg(QFileInfo(path).fileName(), m_file.errorString()));
    // peek leaves the position at the start, so the sample costs no rewind of its own.
    const QByteArray sample = m_file.peek(kChunk);
    if (sample.isEmpty())
        return fail(QStringLiteral("O arquivo está vazio."));
    // The UTF-16 marks are tested before LooksBinary, whose NUL test UTF-16 text would fail.
    if (sample.startsWith("\xFF\xFE") || sample.startsWith("\xFE\xFF")) {
        // UTF-16 text, as the "Unicode text" of spreadsheet programs: its NULs are no binary.
        m_encoding = sample.startsWith("\xFF\xFE") ? Encoding::Utf16LE : Encoding::Utf16BE;
        m_bomSize = 2;
    } else if (LooksBinary(sample)) {
        return fail(QStringLiteral("O arquivo não é uma planilha nem um texto com colunas: "
                                   "parece um arquivo binário."));
    } else if (sample.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        m_bomSize = 3;
    }
    // rewind seeks past any byte order mark and gives a new decoder for the encoding found so far.
    if (!rewind())
        return false;
    // The delimiter is told from the first decoded chunk, then the reading starts over.
    if (!fill())
        return fail(m_error.isEmpty() ? QStringLiteral("O arquivo está vazio.") : m_error);
    // A first line like "sep=;" names the delimiter outright; rewind later skips that line so it
    // never becomes a row.
    static const QRegularExpression kSep(QStringLiteral("^sep=(.)(\r\n|\r|\n|$)"));
    if (const auto sep = kSep.match(m_buf); sep.hasMatch()) {
        m_delimiter = sep.captured(1)[0];
        m_sepLine = true;
    } else {
        m_delimiter = DetectDelimiter(m_buf);
    }
    // A first chunk of blanks only, with nothing more in the file, counts as empty.
    if (m_buf.trimmed().isEmpty() && m_file.atEnd())
        return fail(QStringLiteral("O arquivo está vazio."));
    // The second rewind drops the chunk read for detection, so next() starts from the first row.
    return rewind();
}

bool CsvReader::rewind() {
    // Seeking to m_bomSize puts the reading just after the byte order mark, or at 0 when there is
    // none.
    if (!m_file.seek(m_bomSize))
        return fail(QStringLiteral("Não foi possível ler o arquivo: %1").arg(m_file.errorString()));
    // Unknown and Utf8 both get the UTF-8 decoder, which reads pure ASCII the same way;
    // Windows-1252 text never goes through it, as fill decodes it with AppendCp1252.
    m_decoder = QStringDecoder(m_encoding == Encoding::Utf16LE   ? QStringDecoder::Utf16LE
                               : m_encoding == Encoding::Utf16BE ? QStringDecoder::Utf16BE
                                                                 : QStringDecoder::Utf8);
    m_buf.clear();
    m_pos = 0;
    m_rowNumber = 0;
    m_lineNumber = 1;
    // The sep line is skipped up to and past its line end, a \r\n counted as one, and the line
    // count moves on by one.
    if (m_sepLine && fill()) {
        while (more() && m_buf[m_pos] != u'\n' && m_buf[m_pos] != u'\r')
            ++m_pos;
        if (more() && m_buf[m_pos] == u'\r')
            ++m_pos;
        if (more() && m_buf[m_pos] == u'\n')
            ++m_pos;
        ++m_lineNumber;
    }
    return m_error.isEmpty();
}

bool CsvReader::fill() {
    if (!m_error.isEmpty())
        return false;
    // The text already consumed is dropped before the new chunk is appended, so the buffer holds
    // only unread text.
    m_buf.remove(0, m_pos);
    m_pos = 0;
    const QByteArray bytes = m_file.read(kChunk);
    // An empty read is either the end of the file or a read error; only an error is recorded.
    if (bytes.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError)
            fail(QStringLiteral("Não foi possível ler o arquivo: %1").arg(m_file.errorString()));
        return false;
    }
    // The encoding stays open while only ASCII has come; the first chunk with other bytes
    // settles it for the whole file.
    if (m_encoding == Encoding::Unknown && HasHighBytes(bytes))
        m_encoding = IsUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
    if (m_encoding == Encoding::Windows1252) {
        AppendCp1252(m_buf, bytes.constData(), bytes.size());
    } else {
        m_buf.append(m_decoder.decode(bytes));
        if (m_decoder.hasError())
            return fail(QStringLiteral("O arquivo mistura codificações de texto perto da linha "
                                       "%1: salve-o de novo numa só codificação (UTF-8).")
                            .arg(m_lineNumber));
    }
    // True when there is unread text after appending the chunk.
    return m_pos < m_buf.size();
}

bool CsvReader::next(SheetRow &row) {
    // Rows with no text at all, such as blank lines or ";;;", are skipped by this loop.
    while (m_error.isEmpty()) {
        if (!more())
            return false;
        row.cells.clear();
        // The row number is advanced before a row is known to have text, so skipped rows still
        // take a number.
        row.number = ++m_rowNumber;
        bool rowHasText = false;
        for (;;) {
            QString field;
            bool endOfRow = false;
            // A field is quoted only when the quote is its first character; a quote later in an
            // unquoted field is kept as text.
            if (more() && m_buf[m_pos] == u'"') {
                ++m_pos;
                const qint64 startLine = m_lineNumber;
                for (;;) {
                    if (!more()) {
                        if (m_error.isEmpty())
                            fail(QStringLiteral("O arquivo termina no meio de um campo entre "
                                                "aspas aberto na linha %1: ele pode estar "
                                                "incompleto.")
                                     .arg(startLine));
                        return false;
                    }
                    const QChar c = m_buf[m_pos++];
                    if (c == u'"') {
                        // A doubled quote inside a quoted field gives one quote character, as RFC
                        // 4180 says.
                        if (more() && m_buf[m_pos] == u'"') {
                            ++m_pos;
                            field.append(u'"');
                            continue;
                        }
                        break;
                    }
                    // Line ends inside quotes still advance the line count, so later messages name
                    // the right line.
                    if (c == u'\n')
                        ++m_lineNumber;
                    field.append(c);
                    if (field.size() > kMaxField)
                        return fail(QStringLiteral("As aspas abertas na linha %1 não se "
                                                   "fecham: o arquivo parece danificado.")
                                        .arg(startLine));
                }
            }
            // Unquoted text, or what follows a closing quote, runs to the delimiter or line end.
            for (;;) {
                if (!more()) {
                    endOfRow = true;
                    break;
                }
                const QChar c = m_buf[m_pos++];
                if (c == m_delimiter)
                    break;
                if (c == u'\n' || c == u'\r') {
                    // A \r\n pair ends the row as one line end.
                    if (c == u'\r' && more() && m_buf[m_pos] == u'\n')
                        ++m_pos;
                    ++m_lineNumber;
                    endOfRow = true;
                    break;
                }
                field.append(c);
                if (field.size() > kMaxField)
                    return fail(QStringLiteral("A linha %1 tem um campo grande demais: o arquivo "
                                               "não parece um texto com colunas.")
                                    .arg(m_lineNumber));
            }
            // A row whose every cell is empty has no text and is read past.
            rowHasText = rowHasText || !field.isEmpty();
            row.cells.append(SheetCell{field, SheetCell::Kind::Text});
            // The check runs after each cell, so a row fails as soon as it passes
            // kSheetMaxColumns.
            if (row.cells.size() > kSheetMaxColumns)
                return fail(QStringLiteral("A linha %1 tem mais de %2 colunas: o arquivo não "
                                           "parece um texto com colunas.")
                                .arg(m_lineNumber)
                                .arg(kSheetMaxColumns));
            if (endOfRow)
                break;
        }
        if (rowHasText)
            return m_error.isEmpty();
    }
    return false;
}

QStringList CsvReader::sheetNames() {
    return {QFileInfo(m_path).fileName()};
}

bool CsvReader::selectSheet(int index) {
    // Only sheet 0 exists; choosing it clears any earlier error and starts again from the first
    // row.
    if (index != 0)
        return fail(QStringLiteral("Um arquivo de texto tem uma só folha."));
    m_error.clear();
    return rewind();
}

// Progress is the file position in bytes, so it runs up to a chunk ahead of the rows given out.
qint64 CsvReader::progress() const {
    return m_file.pos();
}

qint64 CsvReader::progressTotal() const {
    return m_file.size();
}

} // namespace votrana
