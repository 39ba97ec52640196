// A voter erased through the registry is printed by no report and listed in no e-mail list.
#include "registry.h"
#include "reportoutputs.h"
#include "reportstesting.h"

namespace votrana::test {
namespace {

// Every voter has an e-mail, so the e-mail check below would find the erased voter's address if
// its record were still written.
TEST_F(ReportsTest, AnErasedVoterIsInNoReportAndNoEmailList) {
    AddVoters(*s, {VoterRow("1", "ANA", {{VoterField::Email, "ana@exemplo.com"}}),
                   VoterRow("2", "ZULMIRA", {{VoterField::Email, "zulmira@exemplo.com"}}),
                   VoterRow("3", "CAIO", {{VoterField::Email, "caio@exemplo.com"}})});
    ReportCriteria all;
    all.allRecords = true;
    RecordingOutput before;
    run(before, all);
    // Names come back in name order, not id order: voter 2 is listed last.
    ASSERT_EQ(before.names(), (QStringList{"ANA", "CAIO", "ZULMIRA"}));

    VoterRegistry reg(s->services, s->gates, s->selection, s->currentVoter);
    // Two OK answers are queued before the erase, so every confirmation it asks is accepted.
    inst.dialogs.answerOk(true);
    inst.dialogs.answerOk(true);
    reg.EraseSubject(QStringLiteral("2"));

    RecordingOutput after;
    run(after, all);
    EXPECT_EQ(after.names(), (QStringList{"ANA", "CAIO"}));
    QStringList mails;
    // EmailLine is built from each written record, which is how an e-mail list would use it.
    for (const Written &w : after.written)
        mails << EmailLine(w.record, false);
    EXPECT_FALSE(mails.join(u' ').contains(QStringLiteral("zulmira")));
    ReportCriteria selected;
    selected.useSelection = true;
    // Even a selection that names the erased id directly must print nobody.
    s->selection.replace({QStringLiteral("2")}, {QStringLiteral("ZULMIRA")});
    RecordingOutput chosen;
    run(chosen, selected);
    EXPECT_TRUE(chosen.names().isEmpty());
}

} // namespace
} // namespace votrana::test
