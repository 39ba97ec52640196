// Delimited text as other programs save it: each delimiter, both encodings, RFC 4180 quotes,
// and the files that are not text with columns at all.
#include "sheetfiles.h"
#include "sheetreader.h"

#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::testing;

namespace {

// What one read produced: the texts of each row, each row's number, the final error and the
// detected delimiter.
struct ReadBack {
    QList<QStringList> rows;
    QList<qint64> numbers;
    QString error;
    QChar delimiter;
};

// Reads until next() returns false and only then takes error(), so an error that ends the read is
// kept alongside the rows read before it.
ReadBack ReadAll(SheetReader &reader) {
    ReadBack out;
    SheetRow row;
    while (reader.next(row)) {
        out.rows.append(row.texts());
        out.numbers.append(row.number);
    }
    out.error = reader.error();
    return out;
}

ReadBack ReadCsv(const QByteArray &bytes) {
    QTemporaryDir dir;
    CsvReader reader;
    ReadBack out;
    // On an open failure only the error is filled and rows stay empty.
    if (!reader.open(WriteBytes(dir, QStringLiteral("lista.csv"), bytes))) {
        out.error = reader.error();
        return out;
    }
    out = ReadAll(reader);
    // The delimiter is taken after every row has been read.
    out.delimiter = reader.delimiter();
    return out;
}

struct CsvCase {
    const char *what;
    QByteArray bytes;
    QChar delimiter;
    QList<QStringList> rows;
};

// Encodes the text in the given UTF-16 byte order, preceded by a byte order mark.
QByteArray Utf16(const QString &text, QStringEncoder::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

TEST(CsvReader, ReadsEachDelimiterEncodingAndQuoting) {
    const QString jose = QStringLiteral("JOSÉ");
    const QString unicodeText = QStringLiteral("Nome\tFone\r\nJOSÉ\t0800\r\n");
    // Each case gives the file bytes, the delimiter the reader must pick and the rows it must
    // return.
    const CsvCase cases[] = {
        {"semicolon, UTF-8 with BOM",
         "\xEF\xBB\xBFNome;Cidade\r\nJOS\xC3\x89;S\xC3\x83O PAULO\r\n",
         u';',
         {{"Nome", "Cidade"}, {jose, QStringLiteral("SÃO PAULO")}}},
        {"comma, UTF-8 without BOM",
         "Nome,Fone\nJOS\xC3\x89,0800\n",
         u',',
         {{"Nome", "Fone"}, {jose, "0800"}}},
        {"tab", "Nome\tFone\nANA\t+55 11\n", u'\t', {{"Nome", "Fone"}, {"ANA", "+55 11"}}},
        {"pipe, no line end at the end", "a|b|c\n1|2|3", u'|', {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"Windows-1252",
         "Nome;Valor\nJOS\xC9;\x80 5\n",
         u';',
         {{"Nome", "Valor"}, {jose, QStringLiteral("€ 5")}}},
        {"quotes with line breaks, doubled quotes and delimiters inside",
         "Nome;Obs\n\"SILVA; ANA\";\"linha 1\r\nlinha \"\"2\"\"\"\n",
         u';',
         {{"Nome", "Obs"}, {"SILVA; ANA", "linha 1\r\nlinha \"2\""}}},
        {"commas inside quotes do not outvote the semicolons",
         "a;b\n\"1,2,3\";x\n\"4,5\";y\n",
         u';',
         {{"a", "b"}, {"1,2,3", "x"}, {"4,5", "y"}}},
        {"lone CR line ends, empty fields kept",
         "a;;c\r1;2;\r",
         u';',
         {{"a", "", "c"}, {"1", "2", ""}}},
        {"one column", "Nome\nANA\n", u';', {{"Nome"}, {"ANA"}}},
        {"UTF-16 little-endian with BOM",
         Utf16(unicodeText, QStringEncoder::Utf16LE),
         u'\t',
         {{"Nome", "Fone"}, {jose, "0800"}}},
        {"UTF-16 big-endian with BOM",
         Utf16(unicodeText, QStringEncoder::Utf16BE),
         u'\t',
         {{"Nome", "Fone"}, {jose, "0800"}}},
        {"a first line naming the delimiter",
         "sep=,\r\nNome;x,Fone\r\nANA;y,0800\r\n",
         u',',
         {{"Nome;x", "Fone"}, {"ANA;y", "0800"}}},
    };
    for (const auto &c : cases) {
        const ReadBack got = ReadCsv(c.bytes);
        EXPECT_EQ(got.error, QString()) << c.what;
        EXPECT_EQ(got.delimiter, c.delimiter) << c.what;
        EXPECT_EQ(got.rows, c.rows) << c.what;
    }
}

// An empty line and a line of only ";" are skipped, but row numbers follow the source lines: 1 and
// 4.
TEST(CsvReader, SkipsBlankLinesButCountsThem) {
    const ReadBack got = ReadCsv("a;b\n\n;\n1;2\n");
    EXPECT_EQ(got.rows, (QList<QStringList>{{"a", "b"}, {"1", "2"}}));
    EXPECT_EQ(got.numbers, (QList<qint64>{1, 4}));
}

// Each file goes through OpenSheet, which picks a reader from the content; the message comes
// either from opening or from reading to the end.
TEST(CsvReader, RefusesWhatIsNoTextWithColumns) {
    const struct {
        const char *what;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"empty", "", "O arquivo está vazio."},
        {"only line ends", "\r\n\r\n", "O arquivo está vazio."},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "O arquivo não é uma planilha nem um texto com colunas: parece um arquivo binário."},
        {"old Excel", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10),
         "Este arquivo é uma planilha no formato antigo do Excel (.xls) ou protegida por senha: "
         "abra-a no programa de planilhas e salve-a como XLSX ou CSV."},
        {"HTML named .xls", "\r\n<HTML><body><table><tr><td>ANA</td></tr></table>",
         "Este arquivo é uma página HTML, não uma planilha: abra-o no programa de planilhas e "
         "salve-o como XLSX ou CSV."},
        {"XML", "\xEF\xBB\xBF<?xml version=\"1.0\"?><office:document/>",
         "Este arquivo é um XML, não uma planilha: abra-o no programa de planilhas e salve-o "
         "como XLSX, ODS ou CSV."},
        {"PDF", "%PDF-1.7\n", "Este arquivo é um PDF, não uma planilha."},
        {"cut inside quotes", "a;b\n1;\"aberto\n2;3\n",
         "O arquivo termina no meio de um campo entre aspas aberto na linha 2: ele pode estar "
         "incompleto."},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        QString error;
        const QString path = WriteBytes(dir, QStringLiteral("x.csv"), c.bytes);
        auto reader = OpenSheet(path, &error);
        // When opening succeeds, the rows are drained so a fault found only while reading, such as
        // the cut quote, is reported.
        if (reader) {
            SheetRow row;
            while (reader->next(row)) {
            }
            error = reader->error();
        }
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.what;
    }
}

TEST(CsvReader, AnOpenQuoteDoesNotSwallowTheFile) {
    QByteArray bytes = "a;b\n\"open;x\n";
    const QByteArray line = "1;2;3;4;5;6;7;8;9;10\n";
    while (bytes.size() < 3 * 1024 * 1024)
        bytes += line;
    const ReadBack got = ReadCsv(bytes);
    EXPECT_EQ(got.rows.size(), 1);
    EXPECT_EQ(got.error, QStringLiteral("As aspas abertas na linha 2 não se fecham: o arquivo "
                                        "parece danificado."));
}

TEST(CsvReader, KeepsAWideRowAndStreamsALongFile) {
    QStringList wide;
    for (int i = 0; i < 500; ++i)
        wide.append(QString::number(i));
    // The first row has 500 columns, numbered 0 to 499.
    QByteArray bytes = wide.join(u';').toUtf8() + "\n";
    // The first accented byte comes long after the first chunk: the encoding is settled then.
    const QByteArray ascii = "ANA;1\n";
    qint64 asciiRows = 0;
    // ASCII rows are added until the file reaches 300 KiB, and asciiRows counts them for the final
    // total.
    for (; bytes.size() < 300 * 1024; ++asciiRows)
        bytes += ascii;
    bytes += "JOS\xC9;2\n";

    QTemporaryDir dir;
    CsvReader reader;
    ASSERT_TRUE(reader.open(WriteBytes(dir, QStringLiteral("big.txt"), bytes)));
    SheetRow row;
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.texts(), wide);
    // After the first row, progress is still below the total, so the reader has not consumed the
    // whole file yet.
    EXPECT_LT(reader.progress(), reader.progressTotal());
    QStringList last;
    qint64 rows = 1;
    while (reader.next(row)) {
        last = row.texts();
        ++rows;
    }
    EXPECT_EQ(reader.error(), QString());
    EXPECT_EQ(last, (QStringList{QStringLiteral("JOSÉ"), "2"}));
    // Although the encoding is settled late, the last row is still decoded as Windows-1252.
    EXPECT_EQ(reader.encoding(), CsvReader::Encoding::Windows1252);
    EXPECT_EQ(reader.progress(), reader.progressTotal());
    // One 500-column row, the ASCII rows and the final row.
    EXPECT_EQ(rows, 1 + asciiRows + 1);

    // Choosing the sheet again starts over.
    ASSERT_TRUE(reader.selectSheet(0));
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.number, 1);
}

TEST(SheetHeader, TellsANamingRowFromData) {
    // Builds rows whose cells are all of kind Text from lists of strings.
    auto rows = [](QList<QStringList> texts) {
        QList<SheetRow> out;
        for (const auto &t : texts) {
            SheetRow row;
            for (const auto &s : t)
                row.cells.append(SheetCell{s, SheetCell::Kind::Text});
            out.append(row);
        }
        return out;
    };
    // Text labels over a CPF-shaped value and over plain text are both taken as a naming row.
    EXPECT_TRUE(LooksLikeHeader(rows({{"Nome", "CPF"}, {"ANA", "123.456.789-09"}})));
    EXPECT_TRUE(LooksLikeHeader(rows({{"Nome", "Bairro"}, {"ANA", "CENTRO"}})));
    // Two rows of the same shape, and no rows at all, are not.
    EXPECT_FALSE(LooksLikeHeader(rows({{"ANA", "123.456.789-09"}, {"BIA", "987.654.321-00"}})));
    EXPECT_FALSE(LooksLikeHeader(rows({{"ANA", "CENTRO"}, {"BIA", "CENTRO"}})));
    EXPECT_FALSE(LooksLikeHeader({}));
    auto withDate = rows({{"Nome", "Nascimento"}, {"ANA", ""}});
    // A Date-kind cell under the text "Nascimento" also marks the first row as a header.
    withDate[1].cells[1] = SheetCell{"45292", SheetCell::Kind::Date};
    EXPECT_TRUE(LooksLikeHeader(withDate));
}

} // namespace
