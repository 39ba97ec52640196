// Workbooks built here member by member, as spreadsheet programs write them: XLSX with shared
// and inline strings, date styles and sparse cells; ODS with repeats, dates and paragraphs; and
// the zips that are broken or hold no workbook.
#include "sheetfiles.h"
#include "sheetreader.h"

#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::testing;

namespace {

using Kind = SheetCell::Kind;

// Declares two sheets, the second with an accented name, each tied to the rels file through its
// r:id; the expected sheetNames keep this order.
const QByteArray kXlsxWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Eleitores" sheetId="1" r:id="rId1"/><sheet name="Líderes" sheetId="2" r:id="rId2"/></sheets>
</workbook>)";

// One target is relative to the workbook's folder and one is absolute from the package root, so
// both ways of resolving a worksheet path are exercised; rId3 is the styles part and names no
// sheet.
const QByteArray kXlsxRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="styles" Target="styles.xml"/>
</Relationships>)";

// Style 0 plain, 1 a built-in date (14), 2 a custom date, 3 a custom number with quoted letters.
const QByteArray kXlsxStyles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="[$-416]dd/mm/yyyy;@"/>
<numFmt numFmtId="165" formatCode="&quot;R$ &quot;#,##0.00;[Red]\-0.00"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs>
</styleSheet>)";

// The third item spreads its text over rich runs and carries a phonetic rPh run, which the
// expected "JOSÉ DA SILVA" leaves out. The fourth holds _x000D_, read as a carriage return before
// the literal newline, and _x005F_ escaping an underscore, so "_x005F_x0032_" comes out as the
// plain text "_x0032_".
const QByteArray kXlsxShared = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>Nome</t></si><si><t>Nascimento</t></si>
<si><r><t>JOSÉ </t></r><r><rPr><b/></rPr><t xml:space="preserve">DA SILVA</t></r><rPh><t>ジョゼ</t></rPh></si>
<si><t>linha 1_x000D_
linha_x005F_x0032_ 2</t></si>
</sst>)";

// Wraps raw row XML in the worksheet and sheetData elements; the rows are pasted as given, so
// truncating the result is how the damage tests make a broken sheet.
QByteArray XlsxSheet(const QByteArray &rows) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// Row 3 holds only an empty styled cell and yields no row; row 4 is absent, so the reader must
// report row 5 by its own number. Row 5 starts at column C, leaves D empty, and mixes a shared
// string, a boolean, both date styles, the quoted-letter number style and a formula with a cached
// string value.
const QByteArray kSheet1Rows = R"(
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>Fone</t></is></c></row>
<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" s="1"><v>45292</v></c><c r="C2"><v>11987654321</v></c></row>
<row r="3"><c r="A3" s="0"/></row>
<row r="5"><c r="C5" t="s"><v>3</v></c><c r="E5" t="b"><v>1</v></c><c r="F5" s="2"><v>31</v></c><c r="G5" s="3"><v>12.5</v></c><c r="H5" t="str"><f>A1</f><v>Nome</v></c></row>
)";

// Member order matters: index 1 is xl/workbook.xml, which the 1904 test replaces in place. The
// second sheet's cell has no r reference, so its column comes from its position.
ZipMembers XlsxMembers(const QByteArray &sheet1) {
    return {{"[Content_Types].xml", "<Types/>"},
            {"xl/workbook.xml", kXlsxWorkbook},
            {"xl/_rels/workbook.xml.rels", kXlsxRels},
            {"xl/styles.xml", kXlsxStyles},
            {"xl/sharedStrings.xml", kXlsxShared},
            {"xl/worksheets/sheet1.xml", sheet1},
            {"xl/worksheets/sheet2.xml",
             XlsxSheet(R"(<row><c t="inlineStr"><is><t>ANA</t></is></c></row>)")}};
}

// Pairs the rows read with the error the reader reports once next() stops.
struct Read {
    QList<SheetRow> rows;
    QString error;
};

// One SheetRow is reused for every call and appended as it stands at that moment; the error is
// read only after next() returns false, whether the sheet ended or failed.
Read ReadAll(SheetReader &reader) {
    Read out;
    SheetRow row;
    while (reader.next(row))
        out.rows.append(row);
    out.error = reader.error();
    return out;
}

// Builds an expected plain-text cell; C gives the kind explicitly.
SheetCell T(const char *text) {
    return SheetCell{QString::fromUtf8(text), Kind::Text};
}
SheetCell C(const char *text, Kind kind) {
    return SheetCell{QString::fromUtf8(text), kind};
}

TEST(XlsxReader, ReadsStringsNumbersDatesAndSparseCells) {
    QTemporaryDir dir;
    QString error;
    auto reader =
        OpenSheet(WriteZip(dir, "lista.xlsx", XlsxMembers(XlsxSheet(kSheet1Rows))), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->sheetNames(), (QStringList{"Eleitores", QStringLiteral("Líderes")}));
    const Read got = ReadAll(*reader);
    EXPECT_EQ(got.error, QString());
    // Only rows 1, 2 and 5 come back: the row holding just an empty cell is skipped.
    ASSERT_EQ(got.rows.size(), 3);
    EXPECT_EQ(got.rows[0].number, 1);
    EXPECT_EQ(got.rows[0].cells, (QList<SheetCell>{T("Nome"), T("Nascimento"), T("Fone")}));
    // The rich runs join into one string, and style 1 (built-in format 14) marks the serial as a
    // date kept as its raw number. The unstyled phone number stays a number with all its digits.
    EXPECT_EQ(got.rows[1].cells, (QList<SheetCell>{T("JOSÉ DA SILVA"), C("45292", Kind::Date),
                                                   C("11987654321", Kind::Number)}));
    EXPECT_EQ(got.rows[2].number, 5);
    // A and B are filled with empty text up to C5, and D5 fills the gap. The boolean reads as
    // "VERDADEIRO". Style 2's custom pattern makes 31 a date, while style 3's quoted "R$ " letters
    // do not, and the formula cell gives its cached text.
    EXPECT_EQ(got.rows[2].cells,
              (QList<SheetCell>{T(""), T(""), T("linha 1\r\nlinha_x0032_ 2"), T(""),
                                C("VERDADEIRO", Kind::Boolean), C("31", Kind::Date),
                                C("12.5", Kind::Number), T("Nome")}));
    // Once every row is read, progress has reached its total.
    EXPECT_EQ(reader->progress(), reader->progressTotal());

    // Selecting the second sheet lets the same reader start over on that sheet's rows.
    ASSERT_TRUE(reader->selectSheet(1));
    const Read second = ReadAll(*reader);
    ASSERT_EQ(second.rows.size(), 1);
    EXPECT_EQ(second.rows[0].cells, QList<SheetCell>{T("ANA")});
    // Index 2 lies past the two sheets, so selection fails.
    EXPECT_FALSE(reader->selectSheet(2));
}

TEST(XlsxReader, ABrokenFileIsToldNotCrashedOn) {
    QTemporaryDir dir;
    const QString good = WriteZip(dir, "boa.xlsx", XlsxMembers(XlsxSheet(kSheet1Rows)));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();

    const QString damaged = QStringLiteral("A planilha está danificada ou incompleta: o arquivo "
                                           "compactado não pode ser lido.");
    const QString sheetDamaged = QStringLiteral("A planilha está danificada ou incompleta: o "
                                                "conteúdo da folha não pode ser lido.");
    QByteArray cutSheet = XlsxSheet(kSheet1Rows);
    // Keeps 30 bytes past the start of row 5, ending mid-row with no closing tags.
    cutSheet.truncate(cutSheet.indexOf("<row r=\"5\"") + 30);
    // Index 99 points past the four shared strings.
    QByteArray badIndex = XlsxSheet(R"(<row r="1"><c r="A1" t="s"><v>99</v></c></row>)");
    // Each case gives the message expected on opening and the one expected after reading, with an
    // empty QString meaning none. Half an archive and a zip without a workbook fail at open, while
    // sheet damage and a bad shared-string index show only while reading.
    const struct {
        const char *what;
        QString path;
        QString openError;
        QString readError;
    } cases[] = {
        {"cut short", WriteBytes(dir, "cortada.xlsx", whole.left(whole.size() / 2)), damaged, {}},
        {"not a workbook",
         WriteZip(dir, "fotos.zip", {{"foto.txt", "x"}}),
         QStringLiteral("O arquivo compactado não é uma planilha (XLSX ou ODS)."),
         {}},
        {"sheet XML cut short",
         WriteZip(dir, "meio.xlsx", XlsxMembers(cutSheet)),
         {},
         sheetDamaged},
        {"shared string out of range",
         WriteZip(dir, "indice.xlsx", XlsxMembers(badIndex)),
         {},
         QStringLiteral("A planilha está danificada: a célula \"A1\" aponta um texto que não "
                        "existe.")},
    };
    for (const auto &c : cases) {
        QString error;
        auto reader = OpenSheet(c.path, &error);
        EXPECT_EQ(error, c.openError) << c.what;
        // When opening fails there is nothing to read, so only the open error is checked.
        if (!reader)
            continue;
        const Read got = ReadAll(*reader);
        EXPECT_EQ(got.error, c.readError) << c.what;
    }
}

TEST(XlsxReader, HandsMacSerialsInThe1900System) {
    QTemporaryDir dir;
    ZipMembers members = XlsxMembers(
        XlsxSheet(R"(<row r="1"><c r="A1" s="1"><v>43830</v></c><c r="B1"><v>43830</v></c>
<c r="C1" s="2"><v>43830.5</v></c></row>)"));
    QByteArray workbook = kXlsxWorkbook;
    // The workbookPr flag switches the file to the 1904 date system.
    workbook.replace("<sheets>", "<workbookPr date1904=\"1\"/><sheets>");
    members[1].second = workbook;
    QString error;
    auto reader = OpenSheet(WriteZip(dir, "mac.xlsx", members), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    const Read got = ReadAll(*reader);
    ASSERT_EQ(got.rows.size(), 1);
    // Only the date-styled cells shift: 43830 becomes 45292, 1462 more, and the .5 fraction is
    // kept. The unstyled B1 keeps its value as a number.
    EXPECT_EQ(got.rows[0].cells, (QList<SheetCell>{C("45292", Kind::Date), C("43830", Kind::Number),
                                                   C("45292.5", Kind::Date)}));
}

TEST(XlsxReader, EveryCutOfASheetIsToldAsDamaged) {
    QTemporaryDir dir;
    const QByteArray sheet = XlsxSheet(kSheet1Rows);
    // Steps of five cover cut points through the sheet part but never its full length. Workbook,
    // rels and styles stay whole, so opening must still succeed each time.
    for (qsizetype cut = 1; cut < sheet.size(); cut += 5) {
        QString error;
        auto reader =
            OpenSheet(WriteZip(dir, "cortada.xlsx", XlsxMembers(sheet.left(cut))), &error);
        ASSERT_TRUE(reader) << error.toStdString();
        const Read got = ReadAll(*reader);
        EXPECT_FALSE(got.error.isEmpty()) << "cut at " << cut;
        // At most the three rows of the whole sheet can come back before the damage is reported.
        EXPECT_LE(got.rows.size(), 3) << "cut at " << cut;
    }
}

// Wraps tables in the content.xml body with the office, table and text namespaces declared.
QByteArray Ods(const QByteArray &tables) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>)" +
           tables + "</office:spreadsheet></office:body></office:document-content>";
}

// Pads the first sheet to a full width and height with repeated empty cells and rows. Row 2 uses
// text:s for two spaces, a span, an annotation that is not part of the value, and typed values
// that differ from their display text. Three empty rows come before a row repeated twice, and the
// final empty block repeats far past the content.
const QByteArray kOdsTables = R"(
<table:table table:name="Eleitores">
<table:table-column table:number-columns-repeated="1024"/>
<table:table-row><table:table-cell office:value-type="string"><text:p>Nome</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Nascimento</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="1022"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>MARIA<text:s text:c="2"/>DAS <text:span>DORES</text:span></text:p>
  <office:annotation><text:p>nota que não é valor</text:p></office:annotation></table:table-cell>
 <table:table-cell office:value-type="date" office:date-value="1980-02-29"><text:p>29/02/1980</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="2"/>
 <table:table-cell office:value-type="float" office:value="11987654321"><text:p>1,2E+10</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="1019"/></table:table-row>
<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="2" office:value-type="string"><text:p>A</text:p><text:p>B</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table>
<table:table table:name="Outra"><table:table-row><table:table-cell office:value-type="boolean" office:boolean-value="false"><text:p>FALSO</text:p></table:table-cell></table:table-row></table:table>
)";

TEST(OdsReader, ExpandsRepeatsOnlyWhereTheyHoldSomething) {
    QTemporaryDir dir;
    QString error;
    const ZipMembers members = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                {"content.xml", Ods(kOdsTables)}};
    auto reader = OpenSheet(WriteZip(dir, "lista.ods", members), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->sheetNames(), (QStringList{"Eleitores", "Outra"}));
    const Read got = ReadAll(*reader);
    EXPECT_EQ(got.error, QString());
    // The trailing 1022 and 1019 empty cells, the three empty rows and the last huge block add
    // nothing; only repeats that hold content, or are followed by it, expand.
    ASSERT_EQ(got.rows.size(), 4);
    EXPECT_EQ(got.rows[0].cells, (QList<SheetCell>{T("Nome"), T("Nascimento")}));
    // The date and number come from office:date-value and office:value, not from the "29/02/1980"
    // and "1,2E+10" shown. The two repeated empty cells stand before the number, and the
    // annotation text is dropped.
    EXPECT_EQ(got.rows[1].cells,
              (QList<SheetCell>{T("MARIA  DAS DORES"), C("1980-02-29", Kind::Date), T(""), T(""),
                                C("11987654321", Kind::Number)}));
    // The three empty rows still count, so the repeated pair gets the numbers 6 and 7.
    EXPECT_EQ(got.rows[2].number, 6);
    // The two paragraphs of one cell join with a newline, and the cell repeated twice gives two
    // copies.
    EXPECT_EQ(got.rows[2].cells, (QList<SheetCell>{T("A\nB"), T("A\nB")}));
    EXPECT_EQ(got.rows[3].number, 7);
    EXPECT_EQ(got.rows[3].cells, got.rows[2].cells);

    ASSERT_TRUE(reader->selectSheet(1));
    const Read second = ReadAll(*reader);
    ASSERT_EQ(second.rows.size(), 1);
    // The boolean keeps its display text "FALSO".
    EXPECT_EQ(second.rows[0].cells, QList<SheetCell>{C("FALSO", Kind::Boolean)});
}

TEST(OdsReader, ABrokenFileIsToldNotCrashedOn) {
    QTemporaryDir dir;
    QByteArray cut = Ods(kOdsTables);
    // Halving the content cuts into the first table.
    cut.truncate(cut.size() / 2);
    // One expected message per case, from whichever stage fails: opening refuses a text document
    // or a content with no table, while a cut content is checked only by its final error.
    const struct {
        const char *what;
        ZipMembers members;
        QString error;
    } cases[] = {
        {"content cut short",
         {{"content.xml", cut}},
         QStringLiteral("A planilha está danificada ou incompleta: o conteúdo da folha não pode "
                        "ser lido.")},
        {"a text document",
         {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", Ods("")}},
         QStringLiteral("O arquivo é um documento OpenDocument, mas não uma planilha.")},
        {"no sheet",
         {{"content.xml", Ods("")}},
         QStringLiteral("A planilha não tem nenhuma folha.")},
    };
    for (const auto &c : cases) {
        QString error;
        auto reader = OpenSheet(WriteZip(dir, "x.ods", c.members), &error);
        // A reader that opened has its read error take the place of the open error, so one
        // expectation covers either stage.
        if (reader) {
            const Read got = ReadAll(*reader);
            error = got.error;
            EXPECT_TRUE(got.rows.size() <= 2) << c.what;
        }
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(OdsReader, EveryCutOfTheFirstSheetIsToldAsDamaged) {
    QTemporaryDir dir;
    const QByteArray content = Ods(kOdsTables);
    // A cut after the first sheet's end leaves that sheet whole.
    const qsizetype firstEnd = content.indexOf("</table:table>") + 14;
    // Cuts every seven bytes up to, but never including, the full content.
    for (qsizetype cut = 1; cut < content.size(); cut += 7) {
        QString error;
        qsizetype rows = 0;
        auto reader =
            OpenSheet(WriteZip(dir, "cortada.ods", {{"content.xml", content.left(cut)}}), &error);
        if (reader) {
            // Asks for the names first and drops the result, so listing the sheets of a truncated
            // content comes before every read.
            reader->sheetNames();
            const Read got = ReadAll(*reader);
            error = got.error;
            rows = got.rows.size();
        }
        // Before the first table closes, opening or reading must report damage. From there on the
        // first sheet is whole and reads its four rows without error, though later content is cut.
        if (cut < firstEnd) {
            EXPECT_FALSE(error.isEmpty()) << "cut at " << cut;
        } else {
            EXPECT_EQ(error, QString()) << "cut at " << cut;
            EXPECT_EQ(rows, 4) << "cut at " << cut;
        }
    }
}

} // namespace
