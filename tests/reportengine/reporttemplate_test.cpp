/*
 * Checks how ReportTemplate reads its text format. A full template exercises every statement and
 * option, another test checks how orientation turns the paper, and a parameterized table of bad
 * templates requires each error to carry the exact line and a message prefixed with the file name.
 * Non-finite numbers must be refused as numbers, and load must name a missing file and read a file
 * that is not valid UTF-8.
 */
#include "reporttemplate.h"

#include "printers.h"
#include <QFile>
#include <QRectF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace votrana;

namespace {

// Covers a comment line, a trailing comment, escaped quotes, a decimal comma, a "#" inside quotes
// that is kept as text, and every band and item kind with their options.
const char *const Good = R"(# a comment line
report "Teste \"aspas\""   # trailing comment
page a4 landscape
margins top 12,5 bottom 8 left 10 right 7
font "DejaVu Sans" size 8

band header height 15
  text 0 0 100 6 "Título # não é comentário" bold size 12 align center
  page 200 0 60 5 "Página {page}" align right
  line 0 14 280 14 width 0.4
end

band detail height 25.4 columns 3 pitch 69.85
  field 3 3 60 4 T1 italic fit
  field 3 8 60 8 t2 wrap font "DejaVu Sans Mono"
end

band summary height 10
  memo 0 0 100 4 tmemo1
end

band footer height 5
  text 0 0 100 4 "rodapé"
end
)";

TEST(ReportTemplateParse, ReadsEveryStatement) {
    QString text = QString::fromUtf8(Good);
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")); // files written on the old system
    const ReportTemplate t = ReportTemplate::parse(text, QStringLiteral("teste.rpt"));

    EXPECT_EQ(t.title, QStringLiteral("Teste \"aspas\""));
    // "a4 landscape" stores the page size already turned, 297 wide by 210 tall.
    EXPECT_DOUBLE_EQ(t.pageSize.width(), 297);
    EXPECT_DOUBLE_EQ(t.pageSize.height(), 210);
    EXPECT_EQ(t.orientation, QPageLayout::Landscape);
    // The margin written "12,5" reads as 12.5.
    EXPECT_DOUBLE_EQ(t.marginTop, 12.5);
    EXPECT_DOUBLE_EQ(t.marginRight, 7);
    // The 12.5 mm top margin plus the 15 mm header band gives 27.5.
    EXPECT_DOUBLE_EQ(t.bodyTop(), 27.5);
    // The 210 mm page less the 8 mm bottom margin and the 5 mm footer band gives 197.
    EXPECT_DOUBLE_EQ(t.bodyBottom(), 197);

    ASSERT_TRUE(t.header && t.summary && t.footer);
    ASSERT_EQ(t.header->items.size(), 3);
    const ReportItem &title = t.header->items[0];
    EXPECT_EQ(title.kind, ReportItem::Kind::Text);
    EXPECT_EQ(title.text, QStringLiteral("Título # não é comentário"));
    EXPECT_TRUE(title.font.bold());
    EXPECT_DOUBLE_EQ(title.font.pointSizeF(), 12);
    EXPECT_EQ(title.align, Qt::AlignHCenter);
    EXPECT_EQ(t.header->items[1].kind, ReportItem::Kind::PageNumber);
    const ReportItem &line = t.header->items[2];
    EXPECT_EQ(line.kind, ReportItem::Kind::Line);
    EXPECT_DOUBLE_EQ(line.w, 280);
    EXPECT_DOUBLE_EQ(line.h, 0);
    EXPECT_DOUBLE_EQ(line.lineWidth, 0.4);

    EXPECT_EQ(t.detail.columns, 3);
    EXPECT_DOUBLE_EQ(t.detail.pitch, 69.85);
    const ReportItem &name = t.detail.items[0];
    EXPECT_EQ(name.field, QStringLiteral("t1")); // field names ignore letter case
    EXPECT_TRUE(name.fit);
    EXPECT_TRUE(name.font.italic());
    EXPECT_DOUBLE_EQ(name.font.pointSizeF(), 8); // the template's default font
    EXPECT_TRUE(t.detail.items[1].wrap);
    // The item's own font option replaces the template's family.
    EXPECT_EQ(t.detail.items[1].font.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(t.summary->hasMemo());
}

TEST(ReportTemplateParse, OrientationTurnsThePaper) {
    const auto parse = [](const char *page) {
        return ReportTemplate::parse(QString::fromUtf8(page) +
                                         QStringLiteral("\nband detail height 5\nend\n"),
                                     QStringLiteral("x.rpt"));
    };
    EXPECT_EQ(parse("page letter").pageSize, QSizeF(215.9, 279.4));
    // No orientation word: the page is landscape because it is wider than it is tall.
    EXPECT_EQ(parse("page 100 x 50").orientation, QPageLayout::Landscape);
    // An explicit "portrait" swaps the sides, making it 50 wide by 100 tall.
    EXPECT_EQ(parse("page 100 x 50 portrait").pageSize, QSizeF(50, 100));
    const QPageLayout layout = parse("page a4 landscape").pageLayout();
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(layout.fullRect(QPageLayout::Millimeter).width(), 297, 0.1);
    // In full-page mode a painter can reach the whole paper, not only the area inside the layout's
    // margins.
    EXPECT_EQ(layout.mode(), QPageLayout::FullPageMode);
}

struct BadCase {
    const char *text;
    // Zero stands for an error about the whole template; its text then has no line in the prefix.
    int line;
    const char *message;
};

// A stable, readable name for each case in the test list.
void PrintTo(const BadCase &c, std::ostream *os) {
    *os << "line " << c.line << ": " << c.message;
}

class ReportTemplateErrors : public ::testing::TestWithParam<BadCase> {};

// The parse must throw ReportTemplateError; reaching FAIL means the bad text was accepted.
TEST_P(ReportTemplateErrors, NameTheFileAndTheLine) {
    const BadCase c = GetParam();
    try {
        ReportTemplate::parse(QString::fromUtf8(c.text), QStringLiteral("malad.rpt"));
        FAIL() << "accepted: " << c.text;
    } catch (const ReportTemplateError &e) {
        EXPECT_EQ(e.line(), c.line) << e.what();
        EXPECT_EQ(e.fileName(), QStringLiteral("malad.rpt"));
        const QString prefix = c.line > 0 ? QStringLiteral("malad.rpt, linha %1: ").arg(c.line)
                                          : QStringLiteral("malad.rpt: ");
        EXPECT_EQ(e.text(), prefix + QString::fromUtf8(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTemplateErrors,
    ::testing::Values(
        BadCase{"page a5\nband detail height 5\nend\n", 1,
                "tamanho de papel desconhecido: 'a5' (use letter, a4, legal ou LARGURA x ALTURA)"},
        BadCase{"band detail height 5\n  field 0 0 10 abc t1\nend\n", 2,
                "esperava um número em vez de 'abc'"},
        BadCase{"band detail height 5\n  field 0 0 10 4\nend\n", 2,
                "faltam valores; o formato é: field X Y LARGURA ALTURA campo"},
        BadCase{"band detail height 5\n  text 0 0 10 4 \"sem fim\nend\n", 2,
                "aspas sem fechamento"},
        BadCase{"field 0 0 10 4 t1\n", 1, "'field' fora de uma banda (falta 'band ...')"},
        BadCase{"band detail height 5\nend\nend\n", 3, "'end' sem 'band'"},
        BadCase{"\n\nband detail height 5\n  field 0 0 10 4 t1\n", 3, "banda 'detail' sem 'end'"},
        BadCase{"band detail height 5\nband footer height 5\nend\n", 2,
                "falta o 'end' da banda 'detail' aberta na linha 1"},
        BadCase{"band corpo height 5\nend\n", 1,
                "banda desconhecida: 'corpo' (use header, detail, summary ou footer)"},
        BadCase{"band detail height 5\nend\nband detail height 5\nend\n", 3,
                "banda 'detail' repetida"},
        BadCase{"band header height 5\nend\n", 0, "falta a banda detail"},
        BadCase{"band detail\nend\n", 1, "falta a altura da banda (height N)"},
        BadCase{"band detail height 5\n  field 0 0 10 4 t1 sublinhado\nend\n", 2,
                "opção desconhecida: 'sublinhado'"},
        BadCase{"band detail height 5\n  field 0 0 10 4 t1 align justify\nend\n", 2,
                "alinhamento desconhecido: 'justify' (use left, right ou center)"},
        BadCase{"band detail height 5\n  field 0 0 10 4 \"t1\"\nend\n", 2,
                "o nome do campo vai sem aspas: 't1'"},
        BadCase{"band detail height 5\n  field 0 0 10 4 t-1\nend\n", 2,
                "nome de campo inválido: 't-1'"},
        BadCase{"band header height 5\n  memo 0 0 10 4 tmemo1\nend\nband detail height 5\nend\n", 2,
                "memo só é permitido nas bandas detail e summary"},
        BadCase{"band detail height 5 columns 3 pitch 60\n  memo 0 0 10 4 tmemo1\nend\n", 2,
                "memo não é permitido em banda com colunas"},
        BadCase{"band detail height 5 columns 3\nend\n", 1,
                "banda com colunas precisa do passo (pitch N)"},
        BadCase{"page letter\nmargins left 10 right 10\nband detail height 5\n"
                "  field 150 0 46 4 t1\nend\n",
                4, "o item passa da largura da banda (196.00 mm, a banda tem 195.90 mm)"},
        BadCase{"band detail height 5\n  line 0 6 100 6\nend\n", 2,
                "o item passa da altura da banda 'detail' (6.00 mm, a banda tem 5.00 mm)"},
        BadCase{"page letter\nband detail height 300\nend\n", 2,
                "a banda 'detail' não cabe na página"},
        BadCase{"band detail height 5\n  field 0 0 0 4 t1\nend\n", 2,
                "a largura deve ser maior que zero"},
        BadCase{"band detail height 5\n  texto 0 0 10 4 \"a\"\nend\n", 2,
                "item desconhecido: 'texto'"},
        BadCase{"papel a4\nband detail height 5\nend\n", 1, "comando desconhecido: 'papel'"},
        BadCase{"margins top -3\nband detail height 5\nend\n", 1, "a margem não pode ser negativa"},
        BadCase{"margins top 150 bottom 150\nband detail height 5\nend\n", 0,
                "as margens e as bandas não deixam espaço na página"}));

// Numbers that read as numbers but are none: each passed every check and printed an empty page.
INSTANTIATE_TEST_SUITE_P(
    NotFinite, ReportTemplateErrors,
    ::testing::Values(BadCase{"margins top nan\nband detail height 5\nend\n", 1,
                              "esperava um número em vez de 'nan'"},
                      BadCase{"margins left 10 right -inf\nband detail height 5\nend\n", 1,
                              "esperava um número em vez de '-inf'"},
                      BadCase{"page NaN x 200\nband detail height 5\nend\n", 1,
                              "esperava um número em vez de 'NaN'"},
                      BadCase{"\nband detail height inf\nend\n", 2,
                              "esperava um número em vez de 'inf'"},
                      BadCase{"band detail height 5 columns 2 pitch nan\nend\n", 1,
                              "esperava um número em vez de 'nan'"},
                      BadCase{"band detail height 5\n  field nan 0 10 4 t1\nend\n", 2,
                              "esperava um número em vez de 'nan'"},
                      BadCase{"band detail height 5\n  text 0 0 10 +INF \"a\"\nend\n", 2,
                              "esperava um número em vez de '+INF'"},
                      BadCase{"band detail height 5\n  line 0 1 infinity 1\nend\n", 2,
                              "esperava um número em vez de 'infinity'"},
                      BadCase{"band detail height 5\n  line 0 1 10 1 width inf\nend\n", 2,
                              "esperava um número em vez de 'inf'"},
                      BadCase{"band detail height 5\n  field 0 0 10 4 t1 size nan\nend\n", 2,
                              "esperava um número em vez de 'nan'"},
                      BadCase{"font \"DejaVu Sans\" size inf\nband detail height 5\nend\n", 1,
                              "esperava um número em vez de 'inf'"},
                      BadCase{"band detail height 5\n  field 0 1e999 10 4 t1\nend\n", 2,
                              "esperava um número em vez de '1e999'"}));

TEST(ReportTemplateLoad, MissingFileIsNamed) {
    QTemporaryDir dir;
    try {
        // Only the file name, not the directory, appears in the expected message.
        ReportTemplate::load(dir.filePath(QStringLiteral("relres.rpt")));
        FAIL();
    } catch (const ReportTemplateError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("relres.rpt: arquivo de modelo não encontrado"));
    }
}

TEST(ReportTemplateLoad, ReadsAnEightBitFileToo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mail.rpt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("report \"P\xe1gina\"\r\nband detail height 5\r\nend\r\n"); // Windows-1252 á
    file.close();
    // The bytes are not valid UTF-8, yet load still turns the accented letter into the expected
    // title.
    const ReportTemplate t = ReportTemplate::load(path);
    EXPECT_EQ(t.title, QStringLiteral("Página"));
    // fileName keeps only the base name, without the temporary directory.
    EXPECT_EQ(t.fileName, QStringLiteral("mail.rpt"));
}

} // namespace
