/*
 * Sniffs a file's first bytes to pick a reader, and guesses from the first rows whether a sheet
 * opens with a header. OpenSheet() refuses known non-spreadsheet kinds first, routes a zip by the
 * workbook member it holds and sends every other file to the delimited-text reader. Each null
 * return fills error when one is given.
 */
#include "sheetreader.h"
#include "workbookreaders.h"

#include <QFileInfo>

namespace votrana {

QStringList SheetRow::texts() const {
    QStringList out;
    out.reserve(cells.size());
    for (const auto &cell : cells)
        out.append(cell.text);
    return out;
}

bool SheetReader::fail(const QString &message) {
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

namespace {

// Files often handed over as spreadsheets that no reader here takes, each told by its first
// bytes with what to do instead.
QString RefusedKind(const QByteArray &head) {
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return QStringLiteral("Este arquivo é uma planilha no formato antigo do Excel (.xls) ou "
                              "protegida por senha: abra-a no programa de planilhas e salve-a "
                              "como XLSX ou CSV.");
    // An optional leading three-byte prefix is dropped and whitespace trimmed; lowercasing lets
    // "<HTML" and "%PDF" match too.
    QByteArray start = head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head;
    start = start.trimmed().left(64).toLower();
    if (start.startsWith("<html") || start.startsWith("<!doctype html") ||
        start.startsWith("<table") || start.startsWith("<meta"))
        return QStringLiteral("Este arquivo é uma página HTML, não uma planilha: abra-o no "
                              "programa de planilhas e salve-o como XLSX ou CSV.");
    if (start.startsWith("<?xml"))
        return QStringLiteral("Este arquivo é um XML, não uma planilha: abra-o no programa de "
                              "planilhas e salve-o como XLSX, ODS ou CSV.");
    if (start.startsWith("%pdf"))
        return QStringLiteral("Este arquivo é um PDF, não uma planilha.");
    return {};
}

} // namespace

std::unique_ptr<SheetReader> OpenSheet(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                         .arg(QFileInfo(path).fileName(), file.errorString());
        return nullptr;
    }
    // Every test here needs at most 512 bytes; the file is closed because each reader opens the
    // path itself.
    const QByteArray head = file.read(512);
    const QByteArray magic = head.left(4);
    file.close();
    // Refused kinds are checked before anything else, so such a file gets advice on how to save it
    // rather than a parse error.
    if (const QString refused = RefusedKind(head); !refused.isEmpty()) {
        if (error)
            *error = refused;
        return nullptr;
    }
    std::unique_ptr<SheetReader> reader;
    bool opened = false;
    if (magic == QByteArrayLiteral("PK\x03\x04")) {
        ZipArchive zip;
        if (!zip.open(path, error))
            return nullptr;
        // A zip holding both members is read as XLSX.
        if (zip.contains(QStringLiteral("xl/workbook.xml"))) {
            auto xlsx = std::make_unique<XlsxReader>();
            opened = xlsx->open(path);
            reader = std::move(xlsx);
        } else if (zip.contains(QStringLiteral("content.xml"))) {
            auto ods = std::make_unique<OdsReader>();
            opened = ods->open(path);
            reader = std::move(ods);
        } else {
            if (error)
                *error = QStringLiteral("O arquivo compactado não é uma planilha (XLSX ou ODS).");
            return nullptr;
        }
    } else {
        auto csv = std::make_unique<CsvReader>();
        opened = csv->open(path);
        reader = std::move(csv);
    }
    if (!opened) {
        if (error)
            *error = reader->error();
        return nullptr;
    }
    return reader;
}

namespace {

bool LooksLikeValue(const SheetCell &cell) {
    // Numbers, dates and booleans count as values; text counts when at least half its characters
    // are digits: "123-45" (5 of 6) is one, "Rua 1" (1 of 5) is not, and empty text never is.
    if (cell.kind != SheetCell::Kind::Text)
        return true;
    int digits = 0;
    for (QChar c : cell.text)
        digits += c.isDigit();
    return digits > 0 && digits * 2 >= cell.text.size();
}

} // namespace

bool LooksLikeHeader(const QList<SheetRow> &firstRows) {
    if (firstRows.isEmpty())
        return false;
    const auto &head = firstRows.first().cells;
    int words = 0;
    for (const auto &cell : head) {
        // A single value-like cell in the first row rules out a header.
        if (LooksLikeValue(cell))
            return false;
        words += !cell.text.trimmed().isEmpty();
    }
    if (words == 0)
        return false;
    if (firstRows.size() == 1)
        return true;
    // Under a header some column holds numbers or dates, or is empty where the header names it.
    for (qsizetype r = 1; r < firstRows.size(); ++r) {
        const auto &cells = firstRows[r].cells;
        for (qsizetype c = 0; c < head.size(); ++c) {
            // Only columns within the first row's width count; cells missing from a short row are
            // ignored.
            if (c < cells.size() && LooksLikeValue(cells[c]))
                return true;
        }
    }
    // All words everywhere: a header when its words never come again below it.
    for (qsizetype r = 1; r < firstRows.size(); ++r) {
        const auto &cells = firstRows[r].cells;
        // The same word in the same column below means a list of words, not column names.
        for (qsizetype c = 0; c < head.size() && c < cells.size(); ++c)
            if (!head[c].text.isEmpty() && cells[c].text == head[c].text)
                return false;
    }
    // Otherwise a header needs no blank cell: "Nome;Cidade" over "Centro;Recife" is one, "Nome;"
    // over "Centro;Recife" is not.
    return firstRows.size() > 1 && words == head.size();
}

} // namespace votrana
