// The pages of a preview, each laid out again when asked for, in any order, are the pages a
// straight run lays out; and a page asked for reads only its own rows.
#include "reportpages.h"
#include "reportrenderer.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace votrana;

namespace {

ReportTemplate Parse(const char *text) {
    return ReportTemplate::parse(QString::fromUtf8(text), QStringLiteral("teste.rpt"));
}

// What a page prints, item by item, as one text to compare.
QString Printed(const LayoutPage &page) {
    QStringList out{QString::number(page.number)};
    for (const LayoutItem &item : page.items)
        out << QStringLiteral("%1|%2|%3,%4,%5,%6|%7,%8,%9,%10|%11")
                   .arg(int(item.kind))
                   .arg(item.text)
                   .arg(item.rect.x(), 0, 'f', 3)
                   .arg(item.rect.y(), 0, 'f', 3)
                   .arg(item.rect.width(), 0, 'f', 3)
                   .arg(item.rect.height(), 0, 'f', 3)
                   .arg(item.line.x1(), 0, 'f', 3)
                   .arg(item.line.y1(), 0, 'f', 3)
                   .arg(item.line.x2(), 0, 'f', 3)
                   .arg(item.line.y2(), 0, 'f', 3)
                   .arg(item.font.pointSizeF());
    return out.join(u'\n');
}

QStringList StraightRun(const ReportTemplate &tpl, const QList<ReportRow> &rows) {
    VectorRowSource source(rows);
    ReportLayout layout(tpl, source);
    QStringList pages;
    LayoutPage page;
    while (layout.nextPage(page) && pages.size() < 1000)
        pages << Printed(page);
    return pages;
}

QString Lines(const QString &tag, int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1 linha %2").arg(tag).arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

// Rows whose memos run from one line to several pages, with a summary that may flow too.
QList<ReportRow> MixedRows() {
    QList<ReportRow> rows;
    for (int i = 1; i <= 23; ++i)
        rows << ReportRow{
            {QStringLiteral("t1"), QStringLiteral("registro %1").arg(i)},
            {QStringLiteral("t21"), QStringLiteral("filtro")},
            {QStringLiteral("tmemo1"), Lines(QString::number(i), i % 7 == 0 ? 40 : i % 3 + 1)}};
    return rows;
}

// A source that cannot go back: pages come from a read from the first row again.
class ForwardOnly : public VectorRowSource {
  public:
    using VectorRowSource::VectorRowSource;
    qint64 position() const override { return -1; }
    bool seek(qint64) override { return false; }
};

TEST(ReportPages, EachPageAskedForInAnyOrderIsThePageOfAStraightRun) {
    const struct {
        const char *name;
        const char *text;
    } templates[] = {
        {"memo that flows", R"(
page 100 x 140
margins top 10 bottom 10 left 10 right 10
font "DejaVu Sans Mono" size 9
band header height 10
  field 0 0 40 5 t21
  page 40 0 40 5 "P{page}"
end
band detail height 12
  field 0 0 80 5 t1
  memo 0 5 80 4 tmemo1
  line 0 11 80 11
end
band summary height 30
  memo 0 0 80 30 t21
  text 0 20 80 5 "Total"
end
band footer height 10
  page 0 2 80 5 "rodapé {page}"
end
)"},
        {"columns", R"(
page 100 x 60
margins top 10 bottom 10 left 5 right 5
band detail height 20 columns 3 pitch 30
  field 1 1 28 5 t1
end
)"},
        {"a page each", R"(
page 100 x 140
band detail height 10 newpage
  field 0 0 80 5 t1
end
)"},
    };
    const QList<ReportRow> rows = MixedRows();
    for (const auto &t : templates) {
        SCOPED_TRACE(t.name);
        const ReportTemplate tpl = Parse(t.text);
        const QStringList expected = StraightRun(tpl, rows);
        ASSERT_GT(expected.size(), 2);
        for (const bool seekable : {true, false}) {
            SCOPED_TRACE(seekable ? "rows that seek" : "rows read forward only");
            const RowSourceFactory factory = [&rows, seekable]() -> std::unique_ptr<RowSource> {
                if (seekable)
                    return std::make_unique<VectorRowSource>(rows);
                return std::make_unique<ForwardOnly>(rows);
            };
            ReportPages pages(tpl, factory);
            while (!pages.count(5))
                continue;
            ASSERT_EQ(pages.known(), expected.size());
            // Last to first, then by strides, so that no page follows the one shown before it.
            QList<int> order;
            for (int k = pages.known() - 1; k >= 0; --k)
                order << k;
            for (int k = 0; k < pages.known(); k += 3)
                order << k;
            for (int k : order)
                EXPECT_EQ(Printed(pages.page(k)), expected[k]) << "page " << k + 1;
        }
    }
}

// Counts the rows it hands out; its rows can be come back to.
class CountingSource : public RowSource {
  public:
    CountingSource(int rows, int *read) : m_rows(rows), m_read(read) {}
    bool next() override {
        ++*m_read;
        return ++m_at <= m_rows;
    }
    QString value(const QString &field) const override {
        return field == u"t1" ? QStringLiteral("linha %1").arg(m_at) : QString();
    }
    qint64 position() const override { return m_at; }
    bool seek(qint64 position) override {
        m_at = int(position);
        return true;
    }

  private:
    int m_rows;
    int *m_read;
    int m_at = 0;
};

TEST(ReportPages, APageShownReadsOnlyItsOwnRows) {
    const ReportTemplate tpl = Parse(R"(
page 100 x 140
margins top 10 bottom 10 left 10 right 10
band detail height 10
  field 0 0 80 5 t1
end
)");
    int read = 0;
    ReportPages pages(tpl, [&read]() { return std::make_unique<CountingSource>(100000, &read); });
    EXPECT_FALSE(pages.count(0)); // a step is short: the window goes on painting between steps
    EXPECT_LT(pages.known(), 8334);
    while (!pages.count(50))
        continue;
    EXPECT_EQ(pages.known(), 8334); // twelve rows a page

    read = 0;
    const LayoutPage &page = pages.page(7000);
    EXPECT_EQ(page.number, 7001);
    ASSERT_FALSE(page.items.isEmpty());
    EXPECT_EQ(page.items.first().text, "linha 84001");
    EXPECT_EQ(page.items.last().text, "linha 84012");
    EXPECT_LE(read, 14);
}

TEST(ReportPages, SavingAPdfStopsWhenAskedAndLeavesNoFile) {
    const ReportTemplate tpl = Parse(R"(
page 100 x 140
band detail height 10 newpage
  field 0 0 80 5 t1
end
)");
    QList<ReportRow> rows;
    for (int i = 0; i < 50; ++i)
        rows << ReportRow{{QStringLiteral("t1"), QString::number(i)}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parado.pdf"));
    VectorRowSource source(rows);
    QList<int> told;
    QString error = QStringLiteral("antes");
    EXPECT_FALSE(SaveReportPdf(path, tpl, source, &error, [&](int page) {
        told << page;
        return page < 3;
    }));
    EXPECT_EQ(told, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
