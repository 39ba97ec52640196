// The agenda on a shared folder: another workstation's save of the same day, a page and its
// version stored together or not at all, and a folder that cannot take the save.
#include "agendabook.h"
#include "agendatesting.h"
#include "faultydisk.h"

#include <QGuiApplication>

using namespace votrana;
using namespace votrana::test;

namespace {

// Matches the default clock's day in AgendaTest's installation.
const QString kToday = QStringLiteral("13/12/2026");

// The page of a day as the agenda file holds it; empty when there is none.
QString StoredPage(AppState &s, const QString &day) {
    // Returns the first match in adding order and skips pages of other owners.
    for (const auto &p : AllPages(s, Area::Agenda))
        if (p.day == day && p.owner == kAgendaOwner)
            return p.page;
    return {};
}

class AgendaSharedTest : public AgendaTest {
  protected:
    // Every test here uses kShortLockWait as its store options, so the case with a held versions
    // file ends in an error instead of waiting long.
    AgendaSharedTest() : AgendaTest(kShortLockWait) {}
};

// Two AppStates on the same root, with their own dialogs and a shared clock and shell, act as two
// workstations. The other one saves first. This one then saves over a text it never loaded, so the
// stored page keeps both texts around kOtherWorkstationMark, and only this side's user gets
// kKeptBothMessage.
TEST_F(AgendaSharedTest, ASaveOverAnotherWorkstationsSaveKeepsBothTextsMarkedAndTellsTheUser) {
    ScriptedDialogs otherDialogs;
    AppState other(inst.root(), otherDialogs, inst.clock, inst.shell);
    AgendaBook here(s->services), there(other.services);
    here.firstOpening();
    there.firstOpening();
    const QString theirs = QStringLiteral("10:00 REUNIAO MARCADA NO OUTRO COMPUTADOR");
    const QString ours = QStringLiteral("11:00 VISITA MARCADA NESTE COMPUTADOR");
    there.page = theirs;
    there.leave();
    here.page = ours;
    here.leave();

    // Our text comes first, then the mark on its own line, then theirs.
    const QString both = ours + kLineBreak + kOtherWorkstationMark + kLineBreak + theirs;
    EXPECT_EQ(StoredPage(*s, kToday), both);
    EXPECT_EQ(here.page, both);
    EXPECT_EQ(inst.dialogs.texts(), QStringList{kKeptBothMessage});
    EXPECT_TRUE(otherDialogs.shown.empty());
    const auto versions = AllPages(*s, Area::AgendaVersions);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[1].page, both);

    // Once each has seen the other's text, saves go on without marks.
    there.leave();
    // The other side's text is unchanged, so leave just loads the merged page and marks nothing.
    EXPECT_EQ(there.page, both);
    there.page = both + QStringLiteral(" OK");
    there.leave();
    // That side has now seen the latest text, so its next save replaces the page with no mark and
    // no message.
    EXPECT_EQ(StoredPage(*s, kToday), both + QStringLiteral(" OK"));
    EXPECT_TRUE(otherDialogs.shown.empty());
}

// Each case makes the versions write fail in a different way. Neither the page nor a version may
// be stored, the typed text stays in the box, and PageNotSaved carries the kind and a message that
// starts with the reason and says the page was not saved.
TEST_F(AgendaSharedTest, PageAndVersionAreStoredTogetherOrNotAtAll) {
    struct Case {
        const char *name;
        StoreError::Kind kind;
        QString reason;
    } cases[] = {
        {"versions held by another workstation", StoreError::Busy,
         QStringLiteral("O arquivo da agenda está sendo gravado por outro computador")},
        {"versions file on a full disk", StoreError::Full,
         QStringLiteral("O disco da pasta de dados está cheio.")},
        {"folder that may not be written", StoreError::ReadOnly,
         QStringLiteral("A pasta de dados não permite gravar")},
    };
    for (const Case &c : cases) {
        AgendaBook book(s->services);
        book.firstOpening();
        const QString before = StoredPage(*s, kToday);
        const auto versionsBefore = AllPages(*s, Area::AgendaVersions).size();
        const QString typed =
            QStringLiteral("15:00 ENTREVISTA NA RADIO - ") + QLatin1String(c.name);
        book.page = typed;
        {
            // The fault objects live in this inner block, so they are gone before the retry below.
            std::shared_ptr<Table> holder;
            std::unique_ptr<Transaction> held;
            std::unique_ptr<FaultyDisk> disk;
            if (c.kind == StoreError::Busy) {
                // Busy: a second table on the versions area keeps an open transaction while the
                // save runs.
                holder = OpenArea(inst.root(), Area::AgendaVersions);
                held = std::make_unique<Transaction>(*holder);
            } else if (c.kind == StoreError::Full) {
                disk = std::make_unique<FaultyDisk>(QStringLiteral("agendabk"), FaultyDisk::Full);
            } else {
                // ReadOnly covers the whole data folder, not just one file.
                disk = std::make_unique<FaultyDisk>(inst.root().dataDir(), FaultyDisk::ReadOnly);
            }
            try {
                book.saveOnScreen();
                // Reaching this line means the save returned normally, which counts as a failure.
                ADD_FAILURE() << c.name << ": stored";
            } catch (const PageNotSaved &e) {
                EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
                EXPECT_TRUE(AgendaFailureMessage(e).startsWith(c.reason)) << c.name;
                EXPECT_TRUE(
                    AgendaFailureMessage(e).contains(QStringLiteral("A página NÃO foi gravada")));
            }
        }
        // The page file is unchanged as well, so the failed versions write took the page write
        // back with it.
        EXPECT_EQ(StoredPage(*s, kToday), before) << c.name;
        EXPECT_EQ(AllPages(*s, Area::AgendaVersions).size(), versionsBefore) << c.name;
        EXPECT_EQ(book.page, typed) << c.name;
        // The same text goes in whole once the file is free again.
        book.saveOnScreen();
        EXPECT_EQ(StoredPage(*s, kToday), book.page) << c.name;
        EXPECT_EQ(AllPages(*s, Area::AgendaVersions).size(), versionsBefore + 1) << c.name;
    }
}

// On a read-only folder, today's page cannot be created but is shown anyway, and other days still
// read. Month steps work while nothing has changed. Once the text changes, moving to another day
// throws and the book stays on the edited day.
TEST_F(AgendaSharedTest, OnAFolderThatCannotBeWrittenOtherDaysStillReadAndTypedTextStays) {
    AddPages(*s, Area::Agenda,
             {{QStringLiteral("20/12/2026"),
               kAgendaOwner,
               QStringLiteral("PAGINA JA GRAVADA DO DIA VINTE"),
               {}}});
    FaultyDisk disk(inst.root().dataDir(), FaultyDisk::ReadOnly);
    AgendaBook book(s->services);
    book.firstOpening(); // today's page cannot be made: it is shown all the same
    EXPECT_EQ(book.dateLabel(), kToday);
    book.chooseCell(CellOfDay(book.cells(), 20));
    EXPECT_EQ(book.page, QStringLiteral("PAGINA JA GRAVADA DO DIA VINTE"));
    // Day 21 has no page and cannot get one, yet its box shows the template.
    book.chooseCell(CellOfDay(book.cells(), 21));
    EXPECT_EQ(book.page, tmpl);
    book.stepMonth(1);
    book.stepMonth(-1);
    book.chooseCell(CellOfDay(book.cells(), 20));
    EXPECT_EQ(book.dateLabel(), QStringLiteral("20/12/2026"));

    book.page += QStringLiteral(" OK");
    // The changed text must be stored before the move, so the failed save stops the move to 22.
    EXPECT_THROW(book.chooseCell(CellOfDay(book.cells(), 22)), PageNotSaved);
    EXPECT_EQ(book.dateLabel(), QStringLiteral("20/12/2026"));
    EXPECT_EQ(book.page, QStringLiteral("PAGINA JA GRAVADA DO DIA VINTE OK"));
    EXPECT_TRUE(AllPages(*s, Area::AgendaVersions).empty());
    // The book shows no dialog of its own; the exception goes to the caller.
    EXPECT_TRUE(inst.dialogs.shown.empty());
}

// Only the first change adds a version. Moving between days, stepping a month and leaving twice
// with unchanged text add none.
TEST_F(AgendaSharedTest, AnUnchangedPageIsNotStoredAgain) {
    AgendaBook book(s->services);
    book.firstOpening();
    book.page = QStringLiteral("09:00 CAFE COM A ASSOCIACAO DE MORADORES");
    book.chooseCell(CellOfDay(book.cells(), 14));
    ASSERT_EQ(AllPages(*s, Area::AgendaVersions).size(), 1u);
    book.chooseCell(CellOfDay(book.cells(), 13));
    book.chooseCell(CellOfDay(book.cells(), 15));
    book.stepMonth(1);
    book.leave();
    book.leave();
    EXPECT_EQ(AllPages(*s, Area::AgendaVersions).size(), 1u);
}

} // namespace
