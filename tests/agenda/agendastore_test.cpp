// Finding, creating, loading and saving day pages, and the versions every save leaves.
#include "agendatesting.h"

using namespace votrana;
using namespace votrana::test;

namespace {

// A valid day in a leap year, used as the key in most tests here.
const QString kDay = QStringLiteral("14/03/2024");

class AgendaStoreTest : public AgendaTest {
  protected:
    void SetUp() override {
        AgendaTest::SetUp();
        store = std::make_unique<AgendaStore>(s->services);
    }
    std::unique_ptr<AgendaStore> store;
};

// DayKey writes dd/MM/yyyy with zero padding, and DayOfKey accepts only that exact form of a real
// date. For example, 29/02/2023 fails because 2023 is not a leap year, 5/3/2024 fails for lack of
// padding, and 05/03/24 fails for its short year.
TEST_F(AgendaStoreTest, DayKeysAreRealDaysWrittenInFull) {
    EXPECT_EQ(DayKey(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    EXPECT_EQ(DayOfKey(QStringLiteral("05/03/2024")), QDate(2024, 3, 5));
    for (const char *bad :
         {"31/02/2024", "5/3/2024", "05/03/24", "aa/03/2024", "", "05-03-2024", "29/02/2023"})
        EXPECT_FALSE(DayOfKey(QString::fromLatin1(bad)).isValid()) << bad;
    EXPECT_TRUE(DayOfKey(QStringLiteral("29/02/2024")).isValid());
}

// Loading a missing day creates its record at once with an empty text, returns the template for
// display, adds no version, and finds the record on the next load.
TEST_F(AgendaStoreTest, ShowingADayWithoutPageCreatesItAtOnceWithTheTemplateOnScreen) {
    const DayPage p = store->load(kDay, kAgendaOwner);
    EXPECT_EQ(p.page, tmpl);
    EXPECT_EQ(p.notes, QString());
    const auto pages = AllPages(*s, Area::Agenda);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].day, kDay);
    EXPECT_EQ(pages[0].owner, kAgendaOwner);
    EXPECT_EQ(pages[0].page, QString());
    EXPECT_TRUE(AllPages(*s, Area::AgendaVersions).empty());
    // Showing it again finds it and creates nothing more.
    store->load(kDay, kAgendaOwner);
    EXPECT_EQ(AllPages(*s, Area::Agenda).size(), 1u);
}

// save works on page in place and writes the stored form back into it. A text under 20 characters
// gets the template appended: 19 x's gain it, 20 x's are stored as typed.
TEST_F(AgendaStoreTest, ShortPagesReceiveTheTemplateAndLongerOnesAreStoredUnchanged) {
    struct {
        QString typed;
        bool getsTemplate;
    } cases[] = {{QStringLiteral("ok"), true},
                 {QString(19, u'x'), true},
                 {QString(20, u'x'), false},
                 {QStringLiteral("08:00 REUNIAO COM A DIRETORIA"), false}};
    int day = 1;
    for (const auto &c : cases) {
        // Each case uses its own day, 1 to 4 March 2024, so the saves never meet.
        const QString key = DayKey(QDate(2024, 3, day++));
        store->load(key, kAgendaOwner);
        QString page = c.typed;
        ASSERT_EQ(store->save(key, kAgendaOwner, page, QStringLiteral("nota")),
                  AgendaStore::Saved::Stored);
        const QString want = c.getsTemplate ? c.typed + tmpl : c.typed;
        EXPECT_EQ(page, want);
        EXPECT_EQ(store->load(key, kAgendaOwner).page, want);
        EXPECT_EQ(store->load(key, kAgendaOwner).notes, QStringLiteral("nota"));
    }
}

// Each stored save adds one version stamped with the clock as dd/MM/yyyy hh:mm:ss. Two saves one
// second apart give two stamps in save order, and both texts are long enough to stay unchanged.
TEST_F(AgendaStoreTest, EveryStoredSaveAddsAVersionStampedToTheSecond) {
    setTime(QDateTime(QDate(2024, 3, 14), QTime(10, 25, 7)));
    store->load(kDay, kAgendaOwner);
    const QString typed = QStringLiteral("08:00 REUNIAO NA CAMARA MUNICIPAL");
    QString page = typed;
    store->save(kDay, kAgendaOwner, page, QString());
    setTime(QDateTime(QDate(2024, 3, 14), QTime(10, 25, 8)));
    page = typed + QStringLiteral(" OK");
    store->save(kDay, kAgendaOwner, page, QStringLiteral("*ligar"));
    EXPECT_EQ(Stamps(*s), (QStringList{QStringLiteral("14/03/2024 10:25:07"),
                                       QStringLiteral("14/03/2024 10:25:08")}));
    const auto versions = AllPages(*s, Area::AgendaVersions);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].page, typed);
    EXPECT_EQ(versions[1].page, typed + QStringLiteral(" OK"));
    EXPECT_EQ(versions[1].notes, QStringLiteral("*ligar"));
    EXPECT_EQ(versions[1].owner, kAgendaOwner);
}

// The owner is part of the key: another owner's page on the same day is not found, so load creates
// ours and save leaves theirs as it was.
TEST_F(AgendaStoreTest, PagesOfAnotherOwnerAreNeverFoundLoadedOrSaved) {
    AddPages(*s, Area::Agenda,
             {{kDay, QStringLiteral("Outro"), QStringLiteral("PAGINA DO OUTRO DONO DA AGENDA"),
               QStringLiteral("x")}});
    EXPECT_FALSE(store->find(kDay, kAgendaOwner));
    EXPECT_EQ(store->load(kDay, kAgendaOwner).page, tmpl);
    QString page = QStringLiteral("PAGINA DO CANDIDATO NESTE DIA");
    store->save(kDay, kAgendaOwner, page, QString());
    const auto pages = AllPages(*s, Area::Agenda);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].page, QStringLiteral("PAGINA DO OUTRO DONO DA AGENDA"));
    EXPECT_EQ(pages[1].page, page);
}

// A save with no earlier load creates the record with the text and notes, and still leaves one
// version.
TEST_F(AgendaStoreTest, SavingAMissingPageCreatesItHoldingTheText) {
    QString page = QStringLiteral("TEXTO DIGITADO ANTES DA PAGINA EXISTIR");
    EXPECT_EQ(store->save(kDay, kAgendaOwner, page, QStringLiteral("n")),
              AgendaStore::Saved::Stored);
    const auto pages = AllPages(*s, Area::Agenda);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].page, page);
    EXPECT_EQ(pages[0].notes, QStringLiteral("n"));
    EXPECT_EQ(AllPages(*s, Area::AgendaVersions).size(), 1u);
}

// For an invalid key, find fails, load returns an empty page and not the template, and save
// returns Refused, so neither area gets a record.
TEST_F(AgendaStoreTest, NothingIsFoundCreatedOrSavedUnderADayThatIsNotValid) {
    for (const char *bad : {"31/02/2024", "00/01/2024", "", "14/3/2024"}) {
        const QString key = QString::fromLatin1(bad);
        EXPECT_FALSE(store->find(key, kAgendaOwner));
        EXPECT_EQ(store->load(key, kAgendaOwner).page, QString());
        QString page = QStringLiteral("UM TEXTO QUALQUER DE MAIS DE VINTE");
        EXPECT_EQ(store->save(key, kAgendaOwner, page, QString()), AgendaStore::Saved::Refused);
    }
    EXPECT_TRUE(AllPages(*s, Area::Agenda).empty());
    EXPECT_TRUE(AllPages(*s, Area::AgendaVersions).empty());
}

// With the template set to empty, an empty page gains nothing from it, yet it is stored and
// written back as a single blank.
TEST_F(AgendaStoreTest, AnEmptyPageWithAnEmptyTemplateIsStoredAsOneBlank) {
    s->settings.write(SettingField::AgendaTmp, QString());
    QString page;
    store->save(kDay, kAgendaOwner, page, QString());
    EXPECT_EQ(page, QStringLiteral(" "));
    EXPECT_EQ(AllPages(*s, Area::Agenda).at(0).page, QStringLiteral(" "));
}

} // namespace
