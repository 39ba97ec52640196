// The start-up alarm of marked pages and notes, and the arrival mark.
#include "agendatesting.h"
#include "alarm.h"

using namespace votrana;
using namespace votrana::test;

namespace {

class AlarmTest : public AgendaTest {
  protected:
    // Sounds played and titles shown by one check.
    std::pair<int, QStringList> ring() {
        inst.dialogs.clear();
        int sounds = 0;
        CheckAgendaAlarm(s->services, [&] { ++sounds; });
        QStringList titles;
        for (const auto &shown : inst.dialogs.shown)
            titles << shown.title;
        return {sounds, titles};
    }
};

// A page starting with '*' rings " ALARME DE AGENDA" and notes starting with '*' ring " ALARME DE
// AGENDA PESSOAL", page first. A blank before the '*' rings nothing, and each dialog comes with
// one sound.
TEST_F(AlarmTest, MarkedPageAndNotesRingInThatOrder) {
    const QString page = QStringLiteral(" ALARME"), notes = QStringLiteral("NOTAS");
    struct {
        QString page, notes;
        QStringList titles;
    } cases[] = {
        {QStringLiteral("*REUNIAO AS 10"),
         QStringLiteral("nada"),
         {QStringLiteral(" ALARME DE AGENDA")}},
        {QStringLiteral("pagina"),
         QStringLiteral("*remedio"),
         {QStringLiteral(" ALARME DE AGENDA PESSOAL")}},
        {QStringLiteral("*a"),
         QStringLiteral("*b"),
         {QStringLiteral(" ALARME DE AGENDA"), QStringLiteral(" ALARME DE AGENDA PESSOAL")}},
        {QStringLiteral(" *nao toca"), QStringLiteral(" *nem esta"), {}},
        {QString(), QString(), {}},
    };
    // Each case sits on its own November day and moves the clock there, so pages from earlier
    // cases are not today's.
    int day = 1;
    for (const auto &c : cases) {
        const QDate d(2026, 11, day++);
        setTime(QDateTime(d, QTime(8, 0)));
        AddPages(*s, Area::Agenda, {{DayKey(d), kAgendaOwner, c.page, c.notes}});
        const auto [sounds, titles] = ring();
        EXPECT_EQ(sounds, c.titles.size()) << c.page.toStdString();
        EXPECT_EQ(titles, c.titles);
        if (!c.titles.isEmpty()) {
            // The first dialog is OK/Cancel and shows the marked text: the page when it starts
            // with '*', else the notes.
            EXPECT_EQ(inst.dialogs.shown[0].kind, Shown::OkCancel);
            EXPECT_EQ(inst.dialogs.shown[0].text, c.page.startsWith(u'*') ? c.page : c.notes);
        }
    }
}

// A marked page for 14/12 stays silent on the default day 13. It rings on the 14th at 07:00 and
// again at 15:00, since each check rings anew, and stays silent on the 15th.
TEST_F(AlarmTest, TomorrowsMarkRingsOnlyTomorrowAndAtEveryStart) {
    AddPages(
        *s, Area::Agenda,
        {{QStringLiteral("14/12/2026"), kAgendaOwner, QStringLiteral("*VOTACAO NA CAMARA"), {}}});
    EXPECT_EQ(ring().first, 0);
    setTime(QDateTime(QDate(2026, 12, 14), QTime(7, 0)));
    EXPECT_EQ(ring().first, 1);
    setTime(QDateTime(QDate(2026, 12, 14), QTime(15, 0)));
    EXPECT_EQ(ring().first, 1);
    setTime(QDateTime(QDate(2026, 12, 15), QTime(7, 0)));
    EXPECT_EQ(ring().first, 0);
}

// A separate installation gets a marked page for its start day before start-up. agendaOpened runs
// the check, and starting the session calls it, so one sound plays and the page text is shown.
TEST_F(AlarmTest, TheStartUpRunsTheCheckAfterTheAgendaOpens) {
    TempInstall other;
    other.clock.at = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    {
        // The table is used only inside this block, before the session starts.
        auto pages = OpenArea(other.root(), Area::Agenda);
        pages->addNew();
        pages->setValue(AgendaField::Data2, QStringLiteral("13/12/2026"));
        pages->setValue(AgendaField::Medico, kAgendaOwner);
        pages->setValue(AgendaField::Agend, QStringLiteral("*ENTREVISTA NA RADIO"));
        pages->update();
    }
    int sounds = 0;
    other.session().agendaOpened = [&](AppState &st) {
        CheckAgendaAlarm(st.services, [&] { ++sounds; });
    };
    other.startedSession();
    EXPECT_EQ(sounds, 1);
    EXPECT_TRUE(other.dialogs.texts().contains(QStringLiteral("*ENTREVISTA NA RADIO")));
}

// The mark is " ## ", the zero-padded hours and minutes, and a blank; seconds are dropped, so
// 10:42:59 gives " ## 10:42 ".
TEST(ArrivalMark, IsTheTimeBetweenHashesAndABlank) {
    EXPECT_EQ(ArrivalMark(QTime(10, 42, 59)), QStringLiteral(" ## 10:42 "));
    EXPECT_EQ(ArrivalMark(QTime(7, 5)), QStringLiteral(" ## 07:05 "));
}

} // namespace
