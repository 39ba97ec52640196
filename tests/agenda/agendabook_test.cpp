// The agenda screen's actions: first opening, choosing days, changing months, leaving and the
// standard times.
#include "agendabook.h"
#include "agendatesting.h"

using namespace votrana;
using namespace votrana::test;

namespace {

// Fixture that gives each test a fresh AgendaBook over the started session's services; the default
// clock puts today on 13/12/2026, as the assertions below show.
class AgendaBookTest : public AgendaTest {
  protected:
    void SetUp() override {
        AgendaTest::SetUp();
        // The base SetUp must run first, because it sets s, whose services the book is built on.
        book = std::make_unique<AgendaBook>(s->services);
    }
    // Maps a day of the month to its index in the cells the book shows now, so call it again after
    // any month step.
    int cellOf(int day) const { return CellOfDay(book->cells(), day); }
    std::unique_ptr<AgendaBook> book;
};

// On an installation with no agenda pages, the first opening shows today, shows the help lines,
// and creates today's page at once.
TEST_F(AgendaBookTest, FirstOpeningOnANewInstallationShowsTheHelpLinesAboveTheTemplate) {
    book->firstOpening();
    EXPECT_EQ(book->dateLabel(), QStringLiteral("13/12/2026"));
    EXPECT_EQ(book->longDate(), QStringLiteral(" 13 de Dezembro de  2026"));
    EXPECT_EQ(book->title(), QStringLiteral("     Agenda  do  Dia  13  dez  2026 :  Candidato"));
    EXPECT_EQ(book->todayCell(), cellOf(13));
    EXPECT_TRUE(book->manualShown);
    // The page box holds the help lines joined by kLineBreak, then one more kLineBreak, then the
    // template.
    EXPECT_EQ(book->page, FirstPageHelpLines().join(kLineBreak) + kLineBreak + tmpl);
    ASSERT_EQ(AllPages(*s, Area::Agenda).size(), 1u); // today's page was created
}

// With four stored pages the help is not shown, today's stored text and notes come back unchanged,
// and no page is added because today's already exists.
TEST_F(AgendaBookTest, FirstOpeningWithEnoughPagesShowsTodaysStoredPage) {
    AddPages(*s, Area::Agenda,
             {{QStringLiteral("10/12/2026"), kAgendaOwner, QStringLiteral("a"), {}},
              {QStringLiteral("11/12/2026"), kAgendaOwner, QStringLiteral("b"), {}},
              {QStringLiteral("12/12/2026"), kAgendaOwner, QStringLiteral("c"), {}},
              {QStringLiteral("13/12/2026"), kAgendaOwner, QStringLiteral("PAGINA DE HOJE"),
               QStringLiteral("notas")}});
    book->firstOpening();
    EXPECT_FALSE(book->manualShown);
    EXPECT_EQ(book->page, QStringLiteral("PAGINA DE HOJE"));
    EXPECT_EQ(book->notes, QStringLiteral("notas"));
    EXPECT_EQ(AllPages(*s, Area::Agenda).size(), 4u);
}

// Choosing day 14 stores the edited page of day 13 as one version and moves the chosen cell, while
// the today cell stays on 13.
TEST_F(AgendaBookTest, ChoosingADaySavesTheShownPageWithAVersionAndLoadsTheOther) {
    book->firstOpening();
    book->page = QStringLiteral("08:00 REUNIAO COM LIDERANCAS DO BAIRRO");
    book->chooseCell(cellOf(14));
    EXPECT_EQ(book->dateLabel(), QStringLiteral("14/12/2026"));
    EXPECT_EQ(book->chosenCell(), cellOf(14));
    EXPECT_EQ(book->todayCell(), cellOf(13));
    // Day 14 has no page, so its box shows the template.
    EXPECT_EQ(book->page, tmpl);
    const auto versions = AllPages(*s, Area::AgendaVersions);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].day, QStringLiteral("13/12/2026"));
    EXPECT_EQ(versions[0].page, QStringLiteral("08:00 REUNIAO COM LIDERANCAS DO BAIRRO"));
    // Going back to 13 reads the text that the move to 14 just stored.
    book->chooseCell(cellOf(13));
    EXPECT_EQ(book->page, QStringLiteral("08:00 REUNIAO COM LIDERANCAS DO BAIRRO"));
}

// A month step saves December's typed text and leaves the boxes empty and not loaded; the next
// cell choice must not write those empty boxes over the stored page of 13/01/2027.
TEST_F(AgendaBookTest, MonthChangeSavesThenNeverStoresTheEmptiedBoxesOverTheNewMonthsDay) {
    AddPages(*s, Area::Agenda,
             {{QStringLiteral("13/01/2027"), kAgendaOwner,
               QStringLiteral("PAGINA GUARDADA DE JANEIRO"), QStringLiteral("n")}});
    book->firstOpening();
    book->page = QStringLiteral("TEXTO DE DEZEMBRO DIGITADO AGORA");
    book->stepMonth(1);
    EXPECT_EQ(book->dateLabel(), QStringLiteral("13/01/2027"));
    EXPECT_EQ(book->page, QString());
    // A page that is not loaded is never saved, so the empty box cannot overwrite January's stored
    // page.
    EXPECT_FALSE(book->pageLoaded());
    EXPECT_EQ(AllPages(*s, Area::AgendaVersions).size(), 1u); // December's page
    // Choosing 20 and then 13 reads the stored January page instead of saving anything under
    // 13/01/2027.
    book->chooseCell(cellOf(20));
    book->chooseCell(cellOf(13));
    EXPECT_EQ(book->page, QStringLiteral("PAGINA GUARDADA DE JANEIRO"));
    for (const auto &v : AllPages(*s, Area::AgendaVersions))
        EXPECT_NE(v.day, QStringLiteral("13/01/2027"));
    // Leaving straight after a month change stores nothing either, and shows the stored page.
    book->stepMonth(-1);
    // Stepping back and forward again lands on January with unloaded boxes, so leave loads the
    // stored page and adds no version.
    book->stepMonth(1);
    const auto before = AllPages(*s, Area::AgendaVersions).size();
    book->leave();
    EXPECT_EQ(book->page, QStringLiteral("PAGINA GUARDADA DE JANEIRO"));
    EXPECT_EQ(AllPages(*s, Area::AgendaVersions).size(), before);
}

// 31 January plus one month has no 31st, so the day drops to 29 February in the leap year 2024;
// leave keeps that day, and every page key created is a valid date.
TEST_F(AgendaBookTest, MonthStepsFromTheThirtyFirstStandOnAValidDay) {
    setTime(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    book->firstOpening();
    book->stepMonth(1);
    EXPECT_EQ(book->dateLabel(), QStringLiteral("29/02/2024"));
    book->leave();
    EXPECT_EQ(book->dateLabel(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(book->chosenCell(), cellOf(29));
    for (const auto &p : AllPages(*s, Area::Agenda))
        EXPECT_TRUE(DayOfKey(p.day).isValid()) << p.day.toStdString();
}

// At the last month of year 9999 and the first month of year 1, a step past the end shows one
// message and keeps the date, the long date, the typed text and the loaded state.
TEST_F(AgendaBookTest, MonthStepsStopAtTheEndsOfTheCalendarWithAMessage) {
    struct {
        QDate today;
        int delta;
        QString message;
    } cases[] = {{QDate(9999, 12, 20), 1, kLastMonthMessage},
                 {QDate(1, 1, 5), -1, kFirstMonthMessage}};
    for (const auto &c : cases) {
        setTime(QDateTime(c.today, QTime(9, 0)));
        // Dialogs are cleared for each case, so texts() holds only this case's message.
        inst.dialogs.clear();
        // Each case builds its own book after the clock moves, so firstOpening reads the new
        // today.
        AgendaBook far(s->services);
        far.firstOpening();
        const QString label = far.dateLabel(), longDate = far.longDate();
        far.page = QStringLiteral("REUNIAO NO FIM OU NO COMECO DO CALENDARIO");
        far.stepMonth(c.delta);
        EXPECT_EQ(inst.dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(far.dateLabel(), label);
        EXPECT_EQ(far.longDate(), longDate);
        EXPECT_EQ(far.page, QStringLiteral("REUNIAO NO FIM OU NO COMECO DO CALENDARIO"));
        EXPECT_TRUE(far.pageLoaded());
        // The typed text is stored under its day as usual, and the other way is open.
        far.stepMonth(-c.delta);
        // Going the other way and back shows no second message, and since that move stored the
        // typed text, choosing today's cell reloads it.
        far.stepMonth(c.delta);
        EXPECT_EQ(inst.dialogs.shown.size(), 1u);
        far.chooseCell(CellOfDay(far.cells(), c.today.day()));
        EXPECT_EQ(far.page, QStringLiteral("REUNIAO NO FIM OU NO COMECO DO CALENDARIO"));
        EXPECT_EQ(far.dateLabel(), label);
    }
}

// January 2027 does not contain today, so todayCell is 0; back in December it points at day 13
// again.
TEST_F(AgendaBookTest, DecemberToJanuaryAndBack) {
    book->firstOpening();
    book->stepMonth(1);
    EXPECT_EQ(book->longDate(), QStringLiteral(" 13 de Janeiro de  2027"));
    EXPECT_EQ(book->todayCell(), 0);
    book->stepMonth(-1);
    EXPECT_EQ(book->longDate(), QStringLiteral(" 13 de Dezembro de  2026"));
    EXPECT_EQ(book->todayCell(), cellOf(13));
}

// "ok" is short, so the save appends the template and the box then shows the stored form; leave
// adds exactly one version.
TEST_F(AgendaBookTest, LeavingSavesOnceAndShowsTheDayAsStored) {
    book->firstOpening();
    book->page = QStringLiteral("ok");
    book->leave();
    EXPECT_EQ(book->page, QStringLiteral("ok") + tmpl);
    EXPECT_EQ(AllPages(*s, Area::AgendaVersions).size(), 1u);
}

// When the page has text, adding the standard times asks a question first. Cancel leaves the page
// as typed. OK trims the blanks around the text and puts the template after it. A page of blanks
// gets no question and becomes a line break followed by the template.
TEST_F(AgendaBookTest, StandardTimesGoBelowThePageAfterTheQuestion) {
    book->firstOpening();
    const QString question = QStringLiteral(
        "Vc Tem certeza de substituir apagar a agenda e substituir pelo padrão de horarios ?");
    book->page = QStringLiteral("  LIGAR PARA O PREFEITO  \r\n");
    // Scripts the answer to the next question as a refusal.
    inst.dialogs.answerOk(false);
    book->addStandardTimes();
    EXPECT_EQ(book->page, QStringLiteral("  LIGAR PARA O PREFEITO  \r\n"));
    ASSERT_EQ(inst.dialogs.shown.size(), 1u);
    EXPECT_EQ(inst.dialogs.shown[0].text, question);
    EXPECT_EQ(inst.dialogs.shown[0].icon, MsgIcon::Question);
    inst.dialogs.answerOk(true);
    book->addStandardTimes();
    EXPECT_EQ(book->page, QStringLiteral("LIGAR PARA O PREFEITO\r\n") + tmpl);
    inst.dialogs.clear();
    book->page = QStringLiteral("   ");
    book->addStandardTimes();
    EXPECT_TRUE(inst.dialogs.shown.empty());
    EXPECT_EQ(book->page, kLineBreak + tmpl);
}

} // namespace
