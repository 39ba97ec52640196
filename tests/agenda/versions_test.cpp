// The versions browser's searches and picks, and the data of the page printout.
#include "agendatesting.h"
#include "printfailures.h"
#include "versions.h"

using namespace votrana;
using namespace votrana::test;

namespace {

// Saves six pages: three of the owner on 10/12/2026 and 01/12/2026, one of another owner, one on
// the impossible day 31/11/2026, and one in January 2027. The browser is made after all of them
// are saved.
class VersionsTest : public AgendaTest {
  protected:
    void SetUp() override {
        AgendaTest::SetUp();
        AddPages(*s, Area::AgendaVersions, {{"01/12/2026", kAgendaOwner, "um", {}}},
                 "01/12/2026 09:00:00");
        AddPages(*s, Area::AgendaVersions, {{"10/12/2026", kAgendaOwner, "dois", {}}},
                 "10/12/2026 09:00:00");
        AddPages(*s, Area::AgendaVersions, {{"10/12/2026", "Outro", "alheio", {}}},
                 "10/12/2026 09:30:00");
        AddPages(*s, Area::AgendaVersions, {{"31/11/2026", kAgendaOwner, "dia errado", {}}},
                 "31/11/2026 09:00:00");
        AddPages(*s, Area::AgendaVersions, {{"10/12/2026", kAgendaOwner, "tres", {}}},
                 "10/12/2026 11:00:00");
        AddPages(*s, Area::AgendaVersions, {{"20/01/2027", kAgendaOwner, "futuro", {}}},
                 "20/01/2027 08:00:00");
        browser = std::make_unique<VersionsBrowser>(s->services);
    }
    std::unique_ptr<VersionsBrowser> browser;
};

// The range ends on the install clock's day, 13/12/2026, and opens thirty days before it.
TEST_F(VersionsTest, OpensOnTheLastThirtyDays) {
    EXPECT_EQ(browser->initialStart(), QStringLiteral("13/11/2026"));
    EXPECT_EQ(browser->initialEnd(), QStringLiteral("13/12/2026"));
}

TEST_F(VersionsTest, SearchListsTheOwnersValidDaysInRangeLastSavedFirst) {
    QStringList list;
    // The other owner's page and the 31/11 page are left out. As text, "01/12/2026" sorts before
    // "13/11/2026", but as a date it falls inside the range and is listed. The owner's three
    // stamps come newest first.
    ASSERT_TRUE(browser->search("13/11/2026", "13/12/2026", kAgendaOwner, list));
    EXPECT_EQ(list,
              (QStringList{"10/12/2026 11:00:00", "10/12/2026 09:00:00", "01/12/2026 09:00:00"}));
    // Ranges are inclusive and compare as dates, not as texts.
    list.clear();
    browser->search("10/12/2026", "20/01/2027", kAgendaOwner, list);
    EXPECT_EQ(list,
              (QStringList{"20/01/2027 08:00:00", "10/12/2026 11:00:00", "10/12/2026 09:00:00"}));
}

TEST_F(VersionsTest, RepeatedSearchesStackAndEmptyRangesLeaveTheList) {
    QStringList list;
    // A search adds its finds to the list it is given, so searching the same day twice lists its
    // stamp twice.
    browser->search("01/12/2026", "01/12/2026", kAgendaOwner, list);
    browser->search("01/12/2026", "01/12/2026", kAgendaOwner, list);
    EXPECT_EQ(list, (QStringList{"01/12/2026 09:00:00", "01/12/2026 09:00:00"}));
    // A range with no pages adds nothing and shows no message. It also does not clear the list.
    browser->search("01/01/2020", "31/12/2020", kAgendaOwner, list);
    EXPECT_EQ(list.size(), 2);
    // The new find ends up at the front, ahead of the two stamps already in the list.
    browser->search("20/01/2027", "20/01/2027", kAgendaOwner, list);
    EXPECT_EQ(list.first(), QStringLiteral("20/01/2027 08:00:00"));
    EXPECT_TRUE(inst.dialogs.shown.empty());
}

// An impossible date, an empty box and words that are not a date each return false. Each leaves
// the caller's list as it was and shows kBadRangeMessage once.
TEST_F(VersionsTest, BadRangeBoxesAreTold) {
    for (const auto &[a, b] : std::vector<std::pair<QString, QString>>{
             {"31/02/2026", "13/12/2026"}, {"01/12/2026", ""}, {"ontem", "hoje"}}) {
        inst.dialogs.clear();
        QStringList list{"antes"};
        EXPECT_FALSE(browser->search(a, b, kAgendaOwner, list));
        EXPECT_EQ(list, QStringList{"antes"});
        EXPECT_EQ(inst.dialogs.texts(), QStringList{kBadRangeMessage});
    }
}

TEST_F(VersionsTest, PickingAStampShowsItsPage) {
    EXPECT_EQ(browser->pageOfStamp("10/12/2026 11:00:00"), std::optional<QString>("tres"));
    EXPECT_EQ(browser->pageOfStamp("01/12/2026 09:00:00"), std::optional<QString>("um"));
    // An unknown stamp gives no page, and the stamp text itself is shown as the message.
    EXPECT_FALSE(browser->pageOfStamp("99/99/9999 99:99:99").has_value());
    EXPECT_EQ(inst.dialogs.texts(), QStringList{"99/99/9999 99:99:99"});
}

TEST_F(VersionsTest, PrintedPageGoesWholeThroughTheReportTable) {
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("%1:00 LINHA %2").arg(i % 24, 2, 10, QLatin1Char('0')).arg(i);
    const QString page = lines.join(kLineBreak);
    const auto row = PreparePagePrint(s->services, kAgendaOwner, "13/12/2026", page);
    EXPECT_EQ(row.value(ReportField::T(1)), QStringLiteral("Candidato   Data : 13/12/2026"));
    EXPECT_EQ(row.value(ReportField::Memo1), page);
    EXPECT_EQ(row.value(ReportField::Memo1).split(kLineBreak).size(), 60);
    // The report table holds only the one row just prepared.
    auto table = s->services.store.open(Area::Report);
    EXPECT_EQ(table->recordCount(), 1);
    // A second printout starts from an empty table again.
    PreparePagePrint(s->services, kAgendaOwner, "14/12/2026", "x");
    // The second printout empties the report table before adding its row, so the table still holds
    // one row.
    EXPECT_EQ(s->services.store.open(Area::Report)->recordCount(), 1);
}

TEST_F(VersionsTest, PrintFailureMessages) {
    TellPrintPreparationFailed(s->services);
    EXPECT_TRUE(inst.dialogs.last().startsWith(
        QStringLiteral("  Algo de errado Aconteceu, favor sair do sistema e tente "
                       "novamente.\r\n\r\n  Caso não consiga imprimir")));
    // The answer is queued before the message. OK on the print engine failure opens one thing
    // through the shell; Cancel on the next failure opens nothing more.
    inst.dialogs.answerOk(true);
    TellPrintEngineFailed(s->services);
    EXPECT_EQ(inst.dialogs.shown.back().kind, Shown::OkCancel);
    EXPECT_EQ(inst.shell.opened.size(), 1u);
    inst.dialogs.answerOk(false);
    TellPrintEngineFailed(s->services);
    EXPECT_EQ(inst.shell.opened.size(), 1u);
}

} // namespace
