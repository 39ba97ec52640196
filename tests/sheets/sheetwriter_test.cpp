// Lists written out and read back: CSV and XLSX give the readers the same cells, vCards are
// escaped and folded as phones read them, and a failed file never takes the chosen name.
#include "sheetfiles.h"
#include "sheetfixtures.h"
#include "sheetreader.h"
#include "sheetwriter.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::testing;

namespace {

// The rows carry accents, an apostrophe, a CRLF with quotes and a semicolon in Obs, padding
// spaces, a 20-digit number-like text, other delimiter characters, a leap day and a non-date "x";
// every cell must come back as the same text.
const QList<QStringList> kRows = {
    {QStringLiteral("Código"), "Nome", "Fone", "Obs", QStringLiteral("Nascimento")},
    {"1", QStringLiteral("JOSÉ D'ÁVILA"), "0800", "linha 1\r\nlinha \"2\"; fim", "29/02/1980"},
    {"2", "ANA", "+55 (11) 98765-4321", "", "01/01/2000"},
    {"3", " ESPAÇO ", "12345678901234567890", "a,b|c\td", "x"},
};

// Opens any format through OpenSheet and drains it; the error comes from OpenSheet when opening
// fails, otherwise from the reader at the end.
QList<QStringList> ReadBack(const QString &path, QString *error) {
    QList<QStringList> rows;
    auto reader = OpenSheet(path, error);
    if (!reader)
        return rows;
    SheetRow row;
    while (reader->next(row))
        rows.append(row.texts());
    *error = reader->error();
    return rows;
}

TEST(SheetWriter, CsvAndXlsxReadBackTheSameCells) {
    QTemporaryDir dir;
    const QString csvPath = dir.filePath("lista.csv");
    CsvWriter csv;
    ASSERT_TRUE(csv.open(csvPath));
    const QString xlsxPath = dir.filePath("lista.xlsx");
    XlsxWriter xlsx;
    ASSERT_TRUE(xlsx.open(xlsxPath, QStringLiteral("Eleitores")));
    // The same rows go to both writers, so the two files can be compared cell by cell.
    for (const auto &row : kRows) {
        ASSERT_TRUE(csv.writeRow(row));
        ASSERT_TRUE(xlsx.writeRow(row));
    }
    ASSERT_TRUE(csv.finish()) << csv.error().toStdString();
    ASSERT_TRUE(xlsx.finish()) << xlsx.error().toStdString();
    EXPECT_EQ(csv.rowsWritten(), kRows.size());
    EXPECT_EQ(xlsx.rowsWritten(), kRows.size());

    QFile raw(csvPath);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The CSV starts with the UTF-8 byte order mark, writes "Código" in UTF-8 and uses semicolons.
    EXPECT_TRUE(raw.readAll().startsWith("\xEF\xBB\xBF"
                                         "C\xC3\xB3"
                                         "digo;Nome;Fone;Obs;"));

    QString error;
    EXPECT_EQ(ReadBack(csvPath, &error), kRows);
    EXPECT_EQ(error, QString());
    auto xlsxRows = ReadBack(xlsxPath, &error);
    EXPECT_EQ(error, QString());
    // A spreadsheet keeps no empty cell: the reader fills gaps but not the row's end.
    QList<QStringList> expected = kRows;
    ASSERT_EQ(xlsxRows.size(), expected.size());
    // Pads each XLSX row with empty strings up to the expected width; an empty cell in the middle,
    // such as row 2's Obs, is filled in by the reader itself.
    for (qsizetype r = 0; r < expected.size(); ++r)
        for (qsizetype c = xlsxRows[r].size(); c < expected[r].size(); ++c)
            xlsxRows[r].append(QString());
    EXPECT_EQ(xlsxRows, expected);
    // Only the finished files are left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"lista.csv", "lista.xlsx"}));
}

TEST(SheetWriter, AFailedFileNeverTakesTheName) {
    QTemporaryDir dir;
    // antiga.csv already holds "old", which the dropped CSV writer must leave untouched.
    const QString path = WriteBytes(dir, "antiga.csv", "old");
    {
        CsvWriter csv;
        ASSERT_TRUE(csv.open(path));
        ASSERT_TRUE(csv.writeRow({"novo"}));
        // Dropped without finish: a cancelled export.
    }
    {
        XlsxWriter xlsx;
        ASSERT_TRUE(xlsx.open(dir.filePath("antiga.xlsx"), "x"));
        ASSERT_TRUE(xlsx.writeRow({"novo"}));
    }
    {
        XlsxWriter xlsx;
        ASSERT_TRUE(xlsx.open(dir.filePath("longa.xlsx"), "x"));
        // 40000 characters is over the 32767 limit, so writeRow fails, the error names column 2 of
        // row 1 and finish fails as well.
        EXPECT_FALSE(xlsx.writeRow({"a", QString(40000, u'x')}));
        EXPECT_EQ(xlsx.error(), QStringLiteral("O texto da coluna 2 da linha 1 passa de 32.767 "
                                               "caracteres, o limite de uma célula XLSX."));
        EXPECT_FALSE(xlsx.finish());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    // Neither XLSX name exists afterwards, and no working file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"antiga.csv"});
}

TEST(VCardWriter, EscapesAndFoldsAsPhonesRead) {
    VCardContact ana;
    ana.fullName = QStringLiteral("ANA MARIA; \"DA\" SILVA, JR\\");
    ana.familyName = QStringLiteral("SILVA");
    ana.givenName = QStringLiteral("ANA MARIA");
    // The true flag gives TYPE=CELL and false gives TYPE=VOICE; the empty phone writes no TEL
    // line.
    ana.phones = {{"(11) 98765-4321", true}, {"(11) 3333-4444", false}, {"", false}};
    ana.emails = {"ana@exemplo.com.br"};
    ana.street = QStringLiteral("RUA DAS FLORES, 10\nFUNDOS");
    ana.neighbourhood = QStringLiteral("CENTRO");
    ana.city = QStringLiteral("SÃO PAULO");
    ana.region = "SP";
    ana.postalCode = "01001-000";
    // In FN ";", "," and "\" are backslash-escaped and quotes are not. N is family then given
    // name, and in ADR the neighbourhood fills the slot before the street, with the street's
    // newline written as "\n".
    EXPECT_EQ(QString::fromUtf8(VCardWriter::card(ana)),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n"
                             "N:SILVA;ANA MARIA;;;\r\n"
                             "FN:ANA MARIA\\; \"DA\" SILVA\\, JR\\\\\r\n"
                             "TEL;TYPE=CELL:(11) 98765-4321\r\n"
                             "TEL;TYPE=VOICE:(11) 3333-4444\r\n"
                             "EMAIL;TYPE=INTERNET:ana@exemplo.com.br\r\n"
                             "ADR;TYPE=HOME:;CENTRO;RUA DAS FLORES\\, 10\\nFUNDOS;SÃO PAULO;SP;"
                             "01001-000;\r\n"
                             "END:VCARD\r\n"));

    VCardContact longName;
    // 30 two-byte "Á" plus 40 "B" make 100 bytes of name, so the FN line comes to 103 bytes and
    // has to be folded.
    longName.fullName = QString(30, u'Á') + QString(40, u'B');
    const QByteArray card = VCardWriter::card(longName);
    QByteArray unfolded;
    // Every physical line must hold at most 75 bytes and be valid UTF-8 on its own, so a fold
    // never splits a multibyte character.
    for (const QByteArray &line : card.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        EXPECT_LE(l.size(), 75) << l.constData();
        EXPECT_TRUE(QString::fromUtf8(l).toUtf8() == l) << "a character was cut";
    }
    // Removing each CRLF plus the leading space joins the folded lines back into the original FN
    // line.
    unfolded = QByteArray(card).replace("\r\n ", "");
    EXPECT_TRUE(unfolded.contains("FN:" + longName.fullName.toUtf8() + "\r\n"));
    // A contact with no address fields gets no ADR line.
    EXPECT_FALSE(QString::fromUtf8(card).contains(u"ADR"));
}

TEST(VCardWriter, WritesOneCardPerContact) {
    QTemporaryDir dir;
    VCardWriter writer;
    ASSERT_TRUE(writer.open(dir.filePath("contatos.vcf")));
    VCardContact a;
    a.fullName = "A";
    VCardContact b;
    b.fullName = "B";
    ASSERT_TRUE(writer.write(a));
    ASSERT_TRUE(writer.write(b));
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(writer.written(), 2);
    QFile file(dir.filePath("contatos.vcf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is exactly the two cards one after the other, in the order they were written.
    EXPECT_EQ(file.readAll(), VCardWriter::card(a) + VCardWriter::card(b));
}

} // namespace

namespace {

TEST(SheetFormats, TheSameListReadsTheSameInEveryFormat) {
    // The rows include a date serial kept as text "45292", dates in three layouts, CPFs with and
    // without punctuation, a line break in a cell and characters that exist in Windows-1252.
    const QList<QStringList> rows = {
        {"Nome", "CPF", "Fone", "Nascimento", QStringLiteral("Observações")},
        {QStringLiteral("JOSÉ DA CONCEIÇÃO"), "529.982.247-26", "11 8765-4321", "45292",
         QStringLiteral("mora nos fundos; portão azul")},
        {QStringLiteral("Luís Sousa"), "52998224725", "(11) 98765-4321", "01/03/1980",
         "linha 1\nlinha 2"},
        {QStringLiteral("LUIZ DE SOUZA"), "", "0800", "1980-03-01", QStringLiteral("ÿ º ª")},
    };
    QTemporaryDir dir;
    const QString csvPath = WriteBytes(dir, "lista.csv", Cp1252Csv(rows));
    XlsxWriter xlsx;
    ASSERT_TRUE(xlsx.open(dir.filePath("lista.xlsx"), "Planilha1"));
    for (const auto &row : rows)
        ASSERT_TRUE(xlsx.writeRow(row));
    ASSERT_TRUE(xlsx.finish());
    // The ODS is a zip holding only a mimetype member and a content.xml built by OdsContent.
    const QString odsPath =
        WriteZip(dir, "lista.ods",
                 {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                  {"content.xml",
                   OdsContent(rows, {.linesAsParagraphs = true, .emptyRowsToTheEnd = true})}});

    // CSV, XLSX and ODS must each give back exactly the same text for every cell, with no error.
    for (const QString &path : {csvPath, dir.filePath("lista.xlsx"), odsPath}) {
        QString error;
        EXPECT_EQ(ReadBack(path, &error), rows) << path.toStdString();
        EXPECT_EQ(error, QString()) << path.toStdString();
    }
    auto csv = OpenSheet(csvPath, nullptr);
    ASSERT_TRUE(csv);
    // The CSV reader detects Windows-1252 from the bytes alone.
    EXPECT_EQ(static_cast<CsvReader &>(*csv).encoding(), CsvReader::Encoding::Windows1252);
}

} // namespace
