// The pass in its two shapes: a narrow one sorts what the store lets through, a wide one walks the
// index; both hand the records over in the index's order. A pass the user stops writes nothing,
// and the rows it writes are read back by position, page by page.
#include "reportlayout.h"
#include "reportpages.h"
#include "reportstesting.h"
#include "reporttemplates.h"

namespace votrana::test {
namespace {

using namespace VoterField;

// Returns the codigo of each written record in the order the output received it, so two passes can
// be compared code by code.
QStringList Codes(const RecordingOutput &out) {
    QStringList codes;
    for (const auto &w : out.written)
        codes << w.record.codigo;
    return codes;
}

// A narrow pass must hand over its records in the same relative order as a wide pass over the
// whole index, for each of the five orderings.
TEST_F(ReportsTest, NarrowPassKeepsTheOrderOfTheIndexWalk) {
    // The rows mix case and accents in names, neighbourhoods and leaders. Codes 1 and 7 share
    // every field, code 6 has an empty name and code 9 lacks name, zone and leader, so ties and
    // blank sort keys are both exercised.
    std::vector<Fields> voters = {
        VoterRow("1", "Érica", {{Bairro, "Centro"}, {Zona, "2"}, {Secao, "10"}, {NomeLid, "ZÉ"}}),
        VoterRow("2", "erica", {{Bairro, "CENTRO"}, {Zona, "1"}, {Secao, "9"}}),
        VoterRow("3", "Ana", {{Bairro, "Vila Nova"}, {Zona, "1"}}),
        VoterRow("4", "ÁLVARO", {{Bairro, "centro"}, {Zona, "2"}, {Secao, "10"}, {NomeLid, "ana"}}),
        VoterRow("5", "Bruno", {{Bairro, "Centro Sul"}, {NomeLid, "Ze"}}),
        VoterRow("6", "", {{Bairro, "Centro"}, {Zona, "1"}, {Secao, "9"}}),
        VoterRow("7", "Érica", {{Bairro, "Centro"}, {Zona, "2"}, {Secao, "10"}, {NomeLid, "ZÉ"}}),
        VoterRow("8", "Caio", {{Bairro, "Jardim Centro"}, {Zona, "1"}}),
        {{Codigo, "9"}, {Bairro, "Centro"}}, // no name, zone or leader at all
        VoterRow("10", "álvaro", {{Bairro, "Centro"}, {Zona, "10"}, {NomeLid, "Ana"}}),
    };
    AddVoters(*s, voters);
    // The whole comparison is repeated for each order name, and SCOPED_TRACE tags any failure with
    // the order in use.
    for (const char *order : {"Nome", "Zona+Seção+Distrito", "Liderança", "Bairro", "Zona"}) {
        SCOPED_TRACE(order);
        ReportCriteria wide;
        wide.allRecords = true;
        wide.order = QString::fromUtf8(order);
        RecordingOutput all;
        ASSERT_EQ(run(all, wide).status, ReportOutcome::Done);
        // The wide pass writes all ten rows, so its sequence is the reference the narrow pass is
        // checked against.
        ASSERT_EQ(all.written.size(), voters.size());
        ReportCriteria narrow;
        // Matched against "Centro", "centro", "CENTRO" and "Centro Sul" but not "Vila Nova" or
        // "Jardim Centro": codes 1, 2, 4, 5, 6, 7, 9 and 10 give the 8 expected, so case is
        // ignored and "Centro Sul" counts while a later "Centro" does not.
        narrow.bairro = "CENTRO";
        narrow.order = wide.order;
        RecordingOutput some;
        ASSERT_EQ(run(some, narrow).status, ReportOutcome::Done);
        const QStringList picked = Codes(some);
        EXPECT_EQ(picked.size(), 8)
            << picked.join(u' ').toStdString(); // not Vila Nova, Jardim Centro
        // Keeps the wide pass's codes that the narrow pass also picked, in wide order; equality
        // then shows the narrow pass neither reorders nor repeats a record.
        QStringList expected;
        for (const QString &code : Codes(all))
            if (picked.contains(code))
                expected << code;
        EXPECT_EQ(picked, expected);
    }
}

// Records the store leaves out of a narrow pass were examined there too: the counter ends at
// every record of the registry, whichever way the pass read it and whether or not it found any.
TEST_F(ReportsTest, ANarrowPassCountsEveryRecordAsExamined) {
    // Codes 1 and 3 share the neighbourhood in different case and both sit in zone 1. Code 4 has
    // only a zone and code 5 has no extra fields.
    AddVoters(*s,
              {VoterRow("1", "Ana", {{Bairro, "Centro"}, {Zona, "1"}}),
               VoterRow("2", "Bia", {{Bairro, "Vila"}, {Zona, "2"}}),
               VoterRow("3", "Caio", {{Bairro, "centro"}, {Zona, "1"}, {DataNasc, "02/03/1990"}}),
               VoterRow("4", "Davi", {{Zona, "3"}}), VoterRow("5", "Eva", {})});
    // Each case gives a neighbourhood, a zone and an order with the expected status and selection
    // count; the examined count is 5 in every case.
    const struct {
        const char *bairro, *zone, *order;
        ReportOutcome::Status status;
        qint64 selected;
    } cases[] = {
        {"CENTRO", "", "Nome", ReportOutcome::Done, 2},
        {"", "1", "Nome", ReportOutcome::Done, 2},
        {"zzz", "", "Nome", ReportOutcome::NothingSelected, 0},
        {"CENTRO", "", "Data Nasc", ReportOutcome::Done, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.bairro) + "/" + c.zone + "/" + c.order);
        ReportCriteria narrow;
        narrow.bairro = QString::fromUtf8(c.bairro);
        narrow.zone = QString::fromUtf8(c.zone);
        narrow.order = QString::fromUtf8(c.order);
        RecordingOutput out;
        const ReportOutcome done = run(out, narrow);
        EXPECT_EQ(done.status, c.status);
        EXPECT_EQ(done.selected, c.selected);
        EXPECT_EQ(done.examined, 5);
        // Empties the recorded dialogs so each case starts with none from the one before.
        inst.dialogs.clear();
    }
}

TEST_F(ReportsTest, StoppedPassWritesNothingAndSaysNothing) {
    std::vector<Fields> voters;
    // All 2500 voters share a neighbourhood, so the wide and narrow passes both select every one
    // and run long enough to reach 1000 examined.
    for (int i = 0; i < 2500; ++i)
        voters.push_back(VoterRow(QString::number(i), QStringLiteral("ELEITOR %1").arg(i),
                                  {{Bairro, "Centro"}}));
    AddVoters(*s, voters);
    ReportCriteria all;
    all.allRecords = true;
    ReportCriteria narrow;
    narrow.bairro = "Centro";
    for (const ReportCriteria &c : {all, narrow}) {
        SCOPED_TRACE(c.allRecords ? "every record" : "a neighbourhood");
        ReportPass pass(s->services, s->selection);
        QList<qint64> told;
        // The callback records each examined count it is given; it returns false once the count
        // reaches 1000, which is how the test stops the pass.
        const ReportOutcome out = pass.run(ReportKind::Listing, c, [&](qint64 examined) {
            told << examined;
            return examined < 1000;
        });
        EXPECT_EQ(out.status, ReportOutcome::Stopped);
        EXPECT_LT(out.examined, 2500);
        // The pass must report exactly 1000 at some point, since the stop is keyed to that value.
        EXPECT_TRUE(told.contains(1000));
        // A stopped pass leaves the report working table empty and shows no dialog.
        EXPECT_TRUE(printerRows().empty());
        EXPECT_TRUE(inst.dialogs.shown.empty()) << inst.dialogs.last().toStdString();
    }
}

TEST_F(ReportsTest, ListingPagesReadByPositionAreThoseOfAStraightRun) {
    std::vector<Fields> voters;
    // Names are zero-padded to three digits, e.g. "ELEITOR 007", so name order follows the number.
    // Every ninth voter (i = 0, 9, ..., 54, seven in all) gets a 3000-character Obs against 10 for
    // the rest, so row heights vary and pages break unevenly.
    for (int i = 0; i < 60; ++i)
        voters.push_back(VoterRow(QString::number(i),
                                  QStringLiteral("ELEITOR %1").arg(i, 3, 10, QChar(u'0')),
                                  {{Obs, QString(i % 9 == 0 ? 3000 : 10, u'x')},
                                   {Endereco, QStringLiteral("RUA %1").arg(i)}}));
    AddVoters(*s, voters);
    ReportCriteria c;
    c.allRecords = true;
    for (const ReportKind kind : {ReportKind::Listing, ReportKind::General, ReportKind::Labels}) {
        ASSERT_EQ(run(kind, c).status, ReportOutcome::Done);
        // Each kind is laid out with its own template: the listing with relres.rpt, the general
        // report with reltot.rpt, the labels with malad.rpt.
        const char *file = kind == ReportKind::Listing   ? "relres.rpt"
                           : kind == ReportKind::General ? "reltot.rpt"
                                                         : "malad.rpt";
        SCOPED_TRACE(file);
        const ReportTemplate tpl = ReportTemplate::load(inst.data(file));
        // The factory is called once for the straight run and is also handed to ReportPages, so
        // both read the same rows from the report table.
        const RowSourceFactory rows = PrinterRowSourceFactory(s->services);
        QStringList straight;
        {
            // The straight run reads one source from first page to last and keeps each page's item
            // texts joined by newlines.
            auto source = rows();
            ReportLayout layout(tpl, *source);
            LayoutPage page;
            while (layout.nextPage(page)) {
                QStringList texts;
                for (const LayoutItem &item : page.items)
                    texts << item.text;
                straight << texts.join(u'\n');
            }
        }
        // At least two pages are needed for reading by position to differ from a straight run.
        ASSERT_GT(straight.size(), 1);
        ReportPages pages(tpl, rows);
        // Calls count(20) until it returns true; afterwards known() must equal the number of pages
        // the straight run produced.
        while (!pages.count(20))
            continue;
        ASSERT_EQ(pages.known(), straight.size());
        // Pages are asked for from last to first, so each one has to be rebuilt from its position
        // rather than by carrying on from the page before.
        for (int k = pages.known() - 1; k >= 0; --k) {
            QStringList texts;
            for (const LayoutItem &item : pages.page(k).items)
                texts << item.text;
            EXPECT_EQ(texts.join(u'\n'), straight[k]) << "page " << k + 1;
        }
    }
}

TEST_F(ReportsTest, LabelsOfVotersWithoutAddressPrintOneEmptyPage) {
    // ANA has no address and BIA's is only spaces, so an address of blanks counts as none.
    AddVoters(*s, {VoterRow("1", "ANA"), VoterRow("2", "BIA", {{Endereco, "  "}})});
    ASSERT_EQ(run(ReportKind::Labels, ReportCriteria{}).status, ReportOutcome::Done);
    // The labels pass completes but puts no rows in the report table.
    ASSERT_TRUE(printerRows().empty());
    ReportPages pages(ReportTemplate::load(inst.data("malad.rpt")),
                      PrinterRowSourceFactory(s->services));
    // With no rows the page count still finishes and gives exactly one page, the empty one.
    EXPECT_TRUE(pages.count(1000));
    EXPECT_EQ(pages.known(), 1);
}

} // namespace
} // namespace votrana::test
