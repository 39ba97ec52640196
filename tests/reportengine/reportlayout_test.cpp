/*
 * Checks ReportLayout, which takes a parsed ReportTemplate and a RowSource and hands out
 * LayoutPage values one at a time through nextPage. Each page is a list of text, line and image
 * items placed in millimetres. The tests parse small templates or the shipped label template, run
 * them over rows of named fields, and check where every item lands. They cover labels within their
 * paper stock, values shrunk or wrapped into their box, memos that cross pages, breaks before the
 * summary, columns and pictures. They also check that rows are read only as pages are asked for.
 */
#include "reportlayout.h"
#include "reporttemplates.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

using namespace votrana;

namespace {

// Tolerance in millimetres for comparing computed positions.
constexpr double Eps = 0.01;

ReportTemplate Parse(const char *text) {
    return ReportTemplate::parse(QString::fromUtf8(text), QStringLiteral("teste.rpt"));
}

QList<LayoutPage> AllPages(const ReportTemplate &tpl, const QList<ReportRow> &rows) {
    // The source and the layout live only for this call; each page is copied into the list before
    // nextPage refills the same variable.
    VectorRowSource source(rows);
    ReportLayout layout(tpl, source);
    QList<LayoutPage> pages;
    LayoutPage page;
    while (layout.nextPage(page)) {
        pages << page;
        if (pages.size() > 1000)
            break; // a layout that never ends is a fault, not a hang
    }
    return pages;
}

// Finds the first text item with exactly this text, or returns nullptr; lines and images are
// skipped.
const LayoutItem *Find(const LayoutPage &page, const QString &text) {
    for (const LayoutItem &item : page.items)
        if (item.kind == LayoutItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

QStringList Texts(const LayoutPage &page) {
    QStringList texts;
    for (const LayoutItem &item : page.items)
        if (item.kind == LayoutItem::Kind::Text)
            texts << item.text;
    return texts;
}

// Lines(1, 2) gives "linha 1", CR LF, "linha 2", CR LF, with the last line ended too.
QString Lines(int from, int to) {
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A template with a 100 mm body (20 to 120) whose detail is a memo with a rule under it.
const char *const MemoTemplate = R"(
page 100 x 140 portrait
margins top 10 bottom 10 left 10 right 10
font "DejaVu Sans Mono" size 9
band header height 10
  page 0 0 80 5 "P{page}"
end
band detail height 6
  memo 0 0 80 4 tmemo1
  line 0 5 80 5
end
band footer height 10
  text 0 2 80 5 "rodapé"
end
)";

TEST(ReportLayoutLabels, EachLabelLandsOnItsPaperLabel) {
    const ReportTemplate tpl = ReportTemplate::parse(
        ShippedReportTemplate(QStringLiteral("malad.rpt")), QStringLiteral("malad.rpt"));
    QList<ReportRow> rows;
    for (int r = 0; r < 12; ++r) {
        ReportRow row;
        for (int c = 1; c <= 3; ++c) {
            const QString label = QStringLiteral("%1-%2").arg(r).arg(c);
            // Column c of a row uses fields t(5c-4) to t(5c): for c = 2 that is t6 to t10.
            row.insert(QStringLiteral("t%1").arg(5 * c - 4), QStringLiteral("NOME ") + label);
            row.insert(QStringLiteral("t%1").arg(5 * c - 3), QStringLiteral("RUA ") + label);
            row.insert(QStringLiteral("t%1").arg(5 * c - 2), QStringLiteral("BAIRRO ") + label);
            row.insert(QStringLiteral("t%1").arg(5 * c - 1), QStringLiteral("CIDADE ") + label);
            row.insert(QStringLiteral("t%1").arg(5 * c), QStringLiteral("CEP .: ") + label);
        }
        rows << row;
    }
    const QList<LayoutPage> pages = AllPages(tpl, rows);
    ASSERT_EQ(pages.size(), 2); // ten rows of the stock on a sheet
    // Ten rows of three labels with five lines each make 150 text items.
    EXPECT_EQ(pages[0].items.size(), 10 * 15);
    EXPECT_EQ(pages[1].items.size(), 2 * 15);
    for (int r = 0; r < 12; ++r) {
        const LayoutPage &page = pages[r / 10];
        // Rows 10 and 11 wrap onto the second sheet; row 11 is in slot 1 there, with its top at
        // 12.7 + 25.4 = 38.1 mm.
        const double top = 12.7 + (r % 10) * 25.4;
        for (int c = 1; c <= 3; ++c) {
            // Stock: 66.7 x 25.4 mm labels, 4.8 mm from the left edge, 69.85 mm apart.
            const QRectF label(4.8 + (c - 1) * 69.85, top, 66.7, 25.4);
            int line = 0;
            for (const char *prefix : {"NOME ", "RUA ", "BAIRRO ", "CIDADE ", "CEP .: "}) {
                const LayoutItem *item =
                    Find(page, QString::fromUtf8(prefix) + QStringLiteral("%1-%2").arg(r).arg(c));
                ASSERT_TRUE(item) << prefix << r << "-" << c;
                // Every line must stay 1 mm inside its label's edges.
                EXPECT_TRUE(label.adjusted(1, 1, -1, -1).contains(item->rect))
                    << prefix << r << "-" << c << " at " << item->rect.x() << "," << item->rect.y();
                // Every line after the first, the name, must be in a regular weight.
                if (line++ > 0) {
                    EXPECT_FALSE(item->font.bold());
                }
            }
        }
    }
}

TEST(ReportLayoutLabels, LongAddressShrinksToTheLabel) {
    const ReportTemplate tpl = ReportTemplate::parse(
        ShippedReportTemplate(QStringLiteral("malad.rpt")), QStringLiteral("malad.rpt"));
    // The longest second address line a label gets: 50 characters of street, "-" and the district.
    const QString longLine = QStringLiteral(
        " UZA LIMA 1234 APTO 56 BLOCO B CONDOMINIO RESIDENCI-JARDIM DAS ACACIAS DO SUL");
    // t8 and t9 fill the second label of the first row, so the label checked is in the second
    // column.
    const QList<LayoutPage> pages = AllPages(
        tpl, {{{QStringLiteral("t8"), longLine}, {QStringLiteral("t9"), QStringLiteral("SP")}}});
    ASSERT_EQ(pages.size(), 1);
    // The second column starts at 4.8 + 69.85 = 74.65 mm.
    const QRectF label(4.8 + 69.85, 12.7, 66.7, 25.4);
    QStringList printed;
    for (const LayoutItem &item : pages[0].items) {
        if (item.text == QStringLiteral("SP"))
            continue;
        printed << item.text;
        // The shrunk font stays between 5 and 7.5 pt.
        EXPECT_GE(item.font.pointSizeF(), 5);
        EXPECT_LT(item.font.pointSizeF(), 7.5);
        EXPECT_TRUE(label.contains(item.rect));
        // Each printed piece fits its box width as TextMeasure measures it.
        EXPECT_LE(TextMeasure().advance(item.font, item.text), item.rect.width() + Eps);
    }
    EXPECT_EQ(printed.join(u' '), longLine); // nothing cut off
}

// Names are never cut on a label: a long one wraps onto a second line, still readable, and
// stays clear of the address under it.
TEST(ReportLayoutLabels, LongNameWrapsWhole) {
    const ReportTemplate tpl = ReportTemplate::parse(
        ShippedReportTemplate(QStringLiteral("malad.rpt")), QStringLiteral("malad.rpt"));
    const QString names[] = {
        QStringLiteral(
            "MARIA APARECIDA DOS SANTOS DE OLIVEIRA FERREIRA DA CONCEICAO E SOUZA BARBOSA LIM"),
        QStringLiteral("JOSÉ DA SILVA"),
        QStringLiteral("ANTONIO CARLOS NASCIMENTO DE ALBUQUERQUE MARANHAO"),
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QList<LayoutPage> pages = AllPages(
            tpl,
            {{{QStringLiteral("t1"), name}, {QStringLiteral("t2"), QStringLiteral("RUA UM, 1")}}});
        ASSERT_EQ(pages.size(), 1);
        const QRectF label(4.8, 12.7, 66.7, 25.4);
        QStringList printed;
        // The start values let the first real item set each bound.
        double nameBottom = 0, addressTop = 1e9;
        for (const LayoutItem &item : pages[0].items) {
            if (item.text == QStringLiteral("RUA UM, 1")) {
                addressTop = item.rect.top();
                continue;
            }
            printed << item.text;
            nameBottom = std::max(nameBottom, item.rect.bottom());
            EXPECT_GE(item.font.pointSizeF(), 5);
            EXPECT_TRUE(label.adjusted(1, 1, -1, -1).contains(item.rect));
            EXPECT_LE(TextMeasure().advance(item.font, item.text), item.rect.width() + Eps);
        }
        EXPECT_EQ(printed.join(u' '), name); // nothing cut off
        // The wrapped name may not reach below the top of the address line.
        EXPECT_LE(nameBottom, addressTop + Eps);
    }
}

TEST(ReportLayoutFields, OptionsDecideHowALongValueIsPrinted) {
    const QString value =
        QStringLiteral("um dois três quatro cinco seis sete oito nove dez onze doze "
                       "treze catorze quinze dezesseis dezessete dezoito\r\nfim");
    struct Case {
        const char *options;
        int lines;        // printed pieces; -1: as many as the whole value needs
        bool smallerFont; // the font was shrunk
    };
    // With no option the value prints on one line at 10 pt. fit shrinks that one line, wrap fills
    // the box's two lines, and wrap fit shrinks until the whole value wraps into the box.
    for (const Case &c : {Case{"", 1, false}, Case{"fit", 1, true}, Case{"wrap", 2, false},
                          Case{"wrap fit", -1, true}}) {
        SCOPED_TRACE(c.options);
        // A 40 mm box two lines high at 10 pt.
        const ReportTemplate tpl = ReportTemplate::parse(
            QStringLiteral("font \"DejaVu Sans\" size 10\nband detail height 20\n"
                           "  field 0 0 40 9 t1 %1\nend\n")
                .arg(QString::fromUtf8(c.options)),
            QStringLiteral("x.rpt"));
        const QList<LayoutPage> pages = AllPages(tpl, {{{QStringLiteral("t1"), value}}});
        ASSERT_EQ(pages.size(), 1);
        const QList<LayoutItem> &items = pages[0].items;
        if (c.lines > 0) {
            ASSERT_EQ(items.size(), c.lines);
        }
        ASSERT_FALSE(items.isEmpty());
        // Whether the font shrank is judged by the first printed piece.
        EXPECT_EQ(items[0].font.pointSizeF() < 10, c.smallerFont);
        for (const LayoutItem &item : items)
            EXPECT_LE(item.rect.bottom(), 10 + 9 + Eps); // never below the box
        if (c.lines == 1) { // one line: the break inside the value is a blank
            EXPECT_TRUE(items[0].text.endsWith(QStringLiteral("dezoito fim")));
        }
        if (c.lines < 0) { // shrunk until every word is in the box
            QStringList printed;
            for (const LayoutItem &item : items)
                printed << item.text;
            EXPECT_EQ(printed.join(u' '),
                      QString(value).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        }
    }
}

TEST(ReportLayoutFlow, LongMemoContinuesOnTheNextPage) {
    const ReportTemplate tpl = Parse(MemoTemplate);
    const double spacing = TextMeasure().lineSpacing(tpl.detail.items[0].font);
    // perPage is the number of memo lines the 100 mm body holds, and Eps keeps an exact fit from
    // rounding down. With a spacing of 4 mm it would be 25, so a total of 30 needs two pages.
    const int perPage = int((100 + Eps) / spacing);
    const int total = perPage + 5;
    const QList<LayoutPage> pages = AllPages(tpl, {{{QStringLiteral("tmemo1"), Lines(1, total)}}});
    ASSERT_EQ(pages.size(), 2);
    QStringList printed;
    for (const LayoutPage &page : pages) {
        EXPECT_TRUE(Find(page, QStringLiteral("P%1").arg(page.number)))
            << "header of " << page.number;
        EXPECT_TRUE(Find(page, QStringLiteral("rodapé")));
        for (const LayoutItem &item : page.items) {
            if (!item.text.startsWith(QStringLiteral("linha")))
                continue;
            printed << item.text;
            // The body runs from 20 mm (top margin 10 plus header 10) to 120 mm (140 less the 10
            // mm bottom margin and the 10 mm footer).
            EXPECT_GE(item.rect.top(), 20 - Eps);
            EXPECT_LE(item.rect.bottom(), 120 + Eps) << item.text.toStdString();
        }
    }
    // Every line is printed once, in order, across both pages.
    EXPECT_EQ(printed.join(u'\n'), Lines(1, total).remove(u'\r').chopped(1)); // in order, none lost
    // The last line on page 1 sits perPage - 1 spacings below the body top.
    EXPECT_NEAR(Find(pages[0], QStringLiteral("linha %1").arg(perPage))->rect.top(),
                20 + (perPage - 1) * spacing, Eps);
    // The continuation starts again at the body top.
    EXPECT_DOUBLE_EQ(Find(pages[1], QStringLiteral("linha %1").arg(perPage + 1))->rect.top(), 20);
    // The rule under the memo is pushed down with it, onto the second page.
    bool ruleOnPage2 = false;
    for (const LayoutItem &item : pages[1].items)
        if (item.kind == LayoutItem::Kind::Line)
            ruleOnPage2 |= std::abs(item.line.y1() - (20 + 5 * spacing + 1)) < Eps;
    EXPECT_TRUE(ruleOnPage2);
}

TEST(ReportLayoutFlow, BlockThatFitsAFreshPageMovesThereWhole) {
    const ReportTemplate tpl = Parse(MemoTemplate);
    const double spacing = TextMeasure().lineSpacing(tpl.detail.items[0].font);
    const int perPage = int((100 + Eps) / spacing);
    // The first memo leaves fewer free lines than the second needs, but the second fits a fresh
    // page. With perPage 25, first is 14 and second is 12, and only 11 lines are left.
    const int first = perPage / 2 + 2, second = perPage / 2;
    const QList<LayoutPage> pages = AllPages(
        tpl, {{{QStringLiteral("tmemo1"), Lines(1, first)}},
              {{QStringLiteral("tmemo1"), QStringLiteral("segundo\r\n") + Lines(2, second)}}});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_FALSE(Find(pages[0], QStringLiteral("segundo")));
    const LayoutItem *start = Find(pages[1], QStringLiteral("segundo"));
    ASSERT_TRUE(start);
    EXPECT_DOUBLE_EQ(start->rect.top(), 20);
    EXPECT_TRUE(Find(pages[1], QStringLiteral("linha %1").arg(second)));
    EXPECT_TRUE(Find(pages[0], QStringLiteral("linha %1").arg(first)));
}

// Body 100 mm, blocks of 10 mm: ten a page, then the summary.
const char *const FixedTemplate = R"(
page 100 x 140 portrait
margins top 10 bottom 10 left 10 right 10
band header height 10
  field 0 0 40 5 t21
  page 40 0 40 5 "Página {page}"
end
band detail height 10
  field 0 0 80 5 t1
end
band summary height 20
  text 0 0 40 5 "Total"
  field 40 0 40 5 t13
end
band footer height 10
  text 0 0 80 5 "fim da página"
end
)";

// Each row i carries "linha i" in t1, "filtro i" in t21 and "R$ i" in t13.
QList<ReportRow> Numbered(int count) {
    QList<ReportRow> rows;
    for (int i = 1; i <= count; ++i)
        rows << ReportRow{{QStringLiteral("t1"), QStringLiteral("linha %1").arg(i)},
                          {QStringLiteral("t21"), QStringLiteral("filtro %1").arg(i)},
                          {QStringLiteral("t13"), QStringLiteral("R$ %1").arg(i)}};
    return rows;
}

TEST(ReportLayoutPages, BreaksWhenTheBodyIsFullAndEndsWithTheSummary) {
    struct Case {
        int rows;
        QList<int> perPage; // detail lines on each page
        int summaryPage;
    };
    for (const Case &c :
         {Case{25, {10, 10, 5}, 3}, Case{10, {10, 0}, 2}, Case{8, {8}, 1}, Case{9, {9, 0}, 2}}) {
        SCOPED_TRACE(c.rows);
        const QList<LayoutPage> pages = AllPages(Parse(FixedTemplate), Numbered(c.rows));
        ASSERT_EQ(pages.size(), c.perPage.size());
        int expected = 1;
        for (int p = 0; p < pages.size(); ++p) {
            const LayoutPage &page = pages[p];
            EXPECT_EQ(page.number, p + 1);
            // Header, summary and footer print what the first row carries.
            EXPECT_TRUE(Find(page, QStringLiteral("filtro 1")));
            EXPECT_TRUE(Find(page, QStringLiteral("Página %1").arg(p + 1)));
            EXPECT_TRUE(Find(page, QStringLiteral("fim da página")));
            int lines = 0;
            for (const LayoutItem &item : page.items) {
                if (!item.text.startsWith(QStringLiteral("linha ")))
                    continue;
                EXPECT_EQ(item.text, QStringLiteral("linha %1").arg(expected++));
                // Detail rows stack 10 mm apart from the body top at 20 mm.
                EXPECT_DOUBLE_EQ(item.rect.top(), 20 + 10 * lines++);
            }
            EXPECT_EQ(lines, c.perPage[p]);
            EXPECT_EQ(Find(page, QStringLiteral("Total")) != nullptr, p + 1 == c.summaryPage);
        }
        EXPECT_TRUE(Find(pages.last(), QStringLiteral("R$ 1")));
    }
}

TEST(ReportLayoutPages, EmptySourceGivesOneBlankPage) {
    const QList<LayoutPage> pages = AllPages(Parse(FixedTemplate), {});
    ASSERT_EQ(pages.size(), 1);
    // Empty fields add no text item, so only the page number, the summary's fixed text and the
    // footer remain.
    EXPECT_EQ(Texts(pages[0]), (QStringList{QStringLiteral("Página 1"), QStringLiteral("Total"),
                                            QStringLiteral("fim da página")}));
}

// A newpage detail band starts a fresh page for each row.
TEST(ReportLayoutPages, NewPageBandsTakeAPageEach) {
    const ReportTemplate tpl = Parse(R"(
page 100 x 140
band detail height 10 newpage
  field 0 0 80 5 t1
end
)");
    const QList<LayoutPage> pages = AllPages(tpl, Numbered(3));
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(Texts(pages[p]), QStringList{QStringLiteral("linha %1").arg(p + 1)});
}

TEST(ReportLayoutPages, ColumnsFillAcrossThenDown) {
    const ReportTemplate tpl = Parse(R"(
page 100 x 60
margins top 10 bottom 10 left 5 right 5
band detail height 20 columns 3 pitch 30
  field 1 1 28 5 t1
end
)");
    const QList<LayoutPage> pages = AllPages(tpl, Numbered(7));
    ASSERT_EQ(pages.size(), 2); // two strips of three on a 40 mm body
    // x is the left margin 5, plus 30 per column, plus the field's 1 mm. y is the top margin 10,
    // plus 20 per strip, plus 1. The seventh row starts page 2 back at (6, 11).
    const QList<QPointF> expected = {{6, 11},  {36, 11}, {66, 11}, {6, 31},
                                     {36, 31}, {66, 31}, {6, 11}};
    for (int i = 0; i < 7; ++i) {
        const LayoutItem *item = Find(pages[i / 6], QStringLiteral("linha %1").arg(i + 1));
        ASSERT_TRUE(item);
        EXPECT_NEAR(item->rect.x(), expected[i].x(), Eps) << i;
        EXPECT_NEAR(item->rect.y(), expected[i].y(), Eps) << i;
    }
}

// Counts the rows handed out, to see that pages are laid out as they are asked for.
class CountingSource : public RowSource {
  public:
    explicit CountingSource(int rows) : m_rows(rows) {}
    // m_read counts every call, including those past the last row, so read() shows how far the
    // layout pulled.
    bool next() override { return ++m_read <= m_rows; }
    QString value(const QString &field) const override {
        // A row's t1 names its number, the same way Numbered does.
        return field == u"t1" ? QStringLiteral("linha %1").arg(m_read) : QString();
    }
    int read() const { return m_read; }

  private:
    int m_rows;
    int m_read = 0;
};

TEST(ReportLayoutPages, ReadsOnlyTheRowsOfThePageAskedFor) {
    const ReportTemplate tpl = Parse(FixedTemplate);
    CountingSource source(30000);
    ReportLayout layout(tpl, source);
    LayoutPage page;
    ASSERT_TRUE(layout.nextPage(page));
    // A page holds ten rows; the layout may have read at most one row beyond them.
    EXPECT_LE(source.read(), 11);
    ASSERT_TRUE(layout.nextPage(page));
    EXPECT_LE(source.read(), 21);
    int pages = 2;
    while (layout.nextPage(page))
        ++pages;
    EXPECT_EQ(pages, 3001); // the summary takes a page of its own after 3,000 full ones
}

} // namespace

namespace {

// A picture in base64, as an image field holds it.
QString PictureText(QSize size) {
    // Makes a solid image of the given size, saved as PNG and base64-encoded.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

TEST(ReportLayoutImage, PictureTakesItsBoxAndAnAbsentOneTakesNoRoom) {
    const ReportTemplate tpl = Parse(R"(
page 100 x 140 portrait
margins top 10 bottom 10 left 10 right 10
band detail height 5
  field 0 0 80 5 t1
end
band summary height 60
  image 0 0 80 50 tmemo2
  text  0 52 80 5 "depois"
end
)");
    const QList<ReportRow> withPicture = {{{QStringLiteral("t1"), QStringLiteral("linha")},
                                           {QStringLiteral("tmemo2"), PictureText(QSize(40, 20))}}};
    const QList<LayoutPage> pages = AllPages(tpl, withPicture);
    ASSERT_EQ(pages.size(), 1);
    const LayoutItem *picture = nullptr;
    for (const LayoutItem &item : pages[0].items)
        if (item.kind == LayoutItem::Kind::Image)
            picture = &item;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image.size(), QSize(40, 20));
    // The detail band ends at 15 mm (margin 10 plus 5), so the summary and its picture start
    // there. The picture keeps its 50 mm box, which puts depois at 15 + 52 = 67.
    EXPECT_NEAR(picture->rect.top(), 15, Eps);
    EXPECT_NEAR(picture->rect.height(), 50, Eps);
    EXPECT_NEAR(Find(pages[0], QStringLiteral("depois"))->rect.top(), 67, Eps);

    // Without a picture (or with bytes that are no picture) the text below moves up.
    for (const QString &value : {QString(), QStringLiteral("bm90IGEgcGljdHVyZQ==")}) {
        const QList<LayoutPage> plain = AllPages(
            tpl,
            {{{QStringLiteral("t1"), QStringLiteral("linha")}, {QStringLiteral("tmemo2"), value}}});
        ASSERT_EQ(plain.size(), 1);
        for (const LayoutItem &item : plain[0].items)
            EXPECT_NE(item.kind, LayoutItem::Kind::Image);
        // With no picture the image takes no height, so depois moves up 50 mm to 17.
        EXPECT_NEAR(Find(plain[0], QStringLiteral("depois"))->rect.top(), 17, Eps);
    }
}

TEST(ReportLayoutImage, RefusedInABandWithColumns) {
    // The template is rejected while it is being parsed, before any layout.
    EXPECT_THROW(Parse(R"(
band detail height 20 columns 2 pitch 40
  image 0 0 30 10 t1
end
)"),
                 ReportTemplateError);
}

} // namespace
