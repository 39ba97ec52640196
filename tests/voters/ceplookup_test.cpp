/*
 * Tests how the registry fills the address boxes from a postal-code base, asks for that base to be
 * installed, and builds map searches. CepTest seeds the PostalCodes table through streets(). Its
 * counter m_next numbers the codes across calls. Each test then sets screen boxes, drives the
 * registry's lookups, and passes each answer to show() so the boxes reflect it. InstallerTest
 * replaces the program's end hook with a counter and queues dialog answers before InstallCepBase
 * runs. The map tests check the text MapText returns and the URL that OpenMapForAddress opens.
 */
#include "votertesting.h"

#include <QUrlQuery>

namespace votrana::test {
namespace {

class CepTest : public RegistryTest {
  protected:
    // Streets go into the base in one transaction; cep codes follow the order given.
    void streets(const QStringList &names, const QString &bairro = QStringLiteral("CENTRO")) {
        // The commit comes after the loop, so every name in the list goes in under the one
        // transaction.
        auto cursor = s->services.store.open(Area::PostalCodes);
        Table &t = *cursor;
        Transaction tx(t);
        for (const QString &n : names) {
            t.addNew();
            // The code is built from m_next: the thousands go into the five-digit part above 10000
            // and the rest into the three-digit suffix. So m_next 5 gives 10000-005 and 1003 gives
            // 10001-003.
            t.setValue(QStringLiteral("cep"),
                       QStringLiteral("%1-%2")
                           .arg(10000 + m_next / 1000, 5, 10, QLatin1Char('0'))
                           .arg(m_next % 1000, 3, 10, QLatin1Char('0')));
            t.setValue(QStringLiteral("endereco"), n);
            t.setValue(QStringLiteral("bairro"), bairro);
            t.setValue(QStringLiteral("cidade"), QStringLiteral("CAMPINAS"));
            t.setValue(QStringLiteral("uf"), QStringLiteral("SP"));
            t.update();
            // m_next is never reset, so a second call keeps numbering where the first stopped.
            ++m_next;
        }
        tx.commit();
    }
    // The window's lookups: the boxes on screen in, what the registry answers shown.
    std::optional<VoterConsult> lookupAddress() {
        const auto found = reg->LookupAddressByCep(screen.boxes[BoxCep], screen.boxes[BoxAddress]);
        // show() runs only on a hit, so a miss leaves every box as the test set it.
        if (found)
            show(*found);
        return found;
    }
    // Unlike lookupAddress, the answer is passed to show() whatever it holds, so a list or an
    // empty answer still reaches the screen.
    VoterConsult lookupCep() { return show(reg->LookupCepByAddress(screen.boxes[BoxAddress])); }
    int m_next = 0;
};

// The twelve streets get codes 10000-000 to 10000-011, so the undashed 10000005 should find R
// NUMERO 5. The address gets a trailing comma and space, and the cep box is rewritten with its
// dash.
TEST_F(CepTest, CepFillsStreetNeighbourhoodAndCity) {
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names << QStringLiteral("R NUMERO %1").arg(i);
    streets(names);
    screen.boxes[BoxCep] = QStringLiteral("10000005");
    const auto found = lookupAddress();
    ASSERT_TRUE(found);
    EXPECT_EQ(screen.boxes[BoxAddress], QStringLiteral("R NUMERO 5, "));
    EXPECT_EQ(screen.boxes[BoxDistrictName], QStringLiteral("CENTRO"));
    EXPECT_EQ(screen.boxes[BoxCity], QStringLiteral("CAMPINAS - SP"));
    EXPECT_EQ(screen.boxes[BoxCep], QStringLiteral("10000-005"));
    EXPECT_EQ(found->focus, int(BoxAddress));

    // With an address typed, or for a CEP the base lacks, nothing changes.
    screen.boxes[BoxAddress] = QStringLiteral("RUA X");
    // 10000006 does exist in the base, so the miss here comes only from the address box already
    // holding text.
    screen.boxes[BoxCep] = QStringLiteral("10000006");
    EXPECT_FALSE(lookupAddress());
    EXPECT_EQ(screen.boxes[BoxAddress], QStringLiteral("RUA X"));
    screen.boxes[BoxAddress].clear();
    // 99999999 is not in the base, and the cep box is expected unchanged, with no dash added.
    screen.boxes[BoxCep] = QStringLiteral("99999999");
    EXPECT_FALSE(lookupAddress());
    EXPECT_EQ(screen.boxes[BoxCep], QStringLiteral("99999999"));
}

// A base of one street is expected to count as too small: the registry asks for the region's base
// instead of searching, and the address keeps its question mark. The twelve-street bases of the
// other tests do not raise this message.
TEST_F(CepTest, SmallBaseAsksForTheInstallation) {
    streets({QStringLiteral("R DAS FLORES")});
    screen.boxes[BoxAddress] = QStringLiteral("RUA DAS FLORES?");
    lookupCep();
    EXPECT_EQ(dialogs().texts(),
              QStringList{QStringLiteral(
                  "É Preciso instalar a base de dados CEP de sua região para usar este recurso.")});
    EXPECT_EQ(screen.boxes[BoxAddress], QStringLiteral("RUA DAS FLORES?"));
}

TEST_F(CepTest, ExactStreetGivesItsCep) {
    QStringList names{QStringLiteral("AV BRASIL"), QStringLiteral("R DAS FLORES")};
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("R OUTRA %1").arg(i);
    streets(names, QStringLiteral("JARDIM"));
    // The typed text is lower case, says RUA where the base says R, and ends in a number and a
    // question mark. It should still match R DAS FLORES, the second street and so code 10000-001,
    // while the box keeps the number, loses the mark and turns upper case.
    screen.boxes[BoxAddress] = QStringLiteral("rua das flores, 12?");
    const VoterConsult found = lookupCep();
    EXPECT_EQ(screen.boxes[BoxAddress], QStringLiteral("RUA DAS FLORES, 12"));
    EXPECT_EQ(screen.boxes[BoxCep], QStringLiteral("10000-001"));
    EXPECT_EQ(screen.boxes[BoxDistrictName], QStringLiteral("JARDIM"));
    EXPECT_EQ(screen.boxes[BoxCity], QStringLiteral("CAMPINAS - SP"));
    // An exact match fills the boxes directly and carries no list.
    EXPECT_FALSE(found.addressList);
}

// 1500 streets that match plus one that does not; the list is expected to stop at 1000 entries,
// each written as code, dash, street name.
TEST_F(CepTest, PartialStreetListsAThousandOfFifteenHundred) {
    QStringList names;
    for (int i = 0; i < 1500; ++i)
        names << QStringLiteral("R SANTA LUZIA %1").arg(i, 4, 10, QLatin1Char('0'));
    names << QStringLiteral("R OUTRA");
    // With 1501 names, m_next crosses 1000, so rows past the thousandth get codes from 10001-000
    // on.
    streets(names);
    screen.boxes[BoxAddress] = QStringLiteral("RUA SANTA LUZIA?");
    const VoterConsult listed = lookupCep();
    ASSERT_TRUE(listed.addressList);
    const QStringList &streetList = *listed.addressList;
    EXPECT_EQ(streetList.size(), 1000);
    EXPECT_EQ(listed.addressListText, QStringLiteral("1000 endereços encontrados"));
    EXPECT_EQ(streetList[0], QStringLiteral("10000-000 - R SANTA LUZIA 0000"));
    // A list leaves the cep box empty, since no single code was chosen.
    EXPECT_EQ(screen.boxes[BoxCep], QString());

    // Choosing an entry fills the address from the base.
    const VoterConsult chosen = show(reg->ChooseAddress(streetList[3]));
    EXPECT_TRUE(chosen.hideAddressList);
    EXPECT_EQ(screen.boxes[BoxAddress], QStringLiteral("R SANTA LUZIA 0003, "));
    EXPECT_EQ(screen.boxes[BoxCep], QStringLiteral("10000-003"));
    EXPECT_EQ(chosen.focus, int(BoxAddress));
}

// XPTO has no space and matches none of the 1200 streets, yet a list of 1000 is still expected:
// the first thousand streets of the base.
TEST_F(CepTest, AddressWithoutSpaceListsTheFirstThousandStreets) {
    QStringList names;
    for (int i = 0; i < 1200; ++i)
        names << QStringLiteral("R N%1").arg(i, 4, 10, QLatin1Char('0'));
    streets(names);
    screen.boxes[BoxAddress] = QStringLiteral("XPTO?");
    const VoterConsult listed = lookupCep();
    ASSERT_TRUE(listed.addressList);
    EXPECT_EQ(listed.addressList->size(), 1000);
}

// Counts calls to the program's end hook instead of letting it run, so a test can check how often
// the installer ends the program.
class InstallerTest : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        s->services.endProgram = [this] { ++ended; };
    }
    int ended = 0;
};

// Answers are queued in order: the city, then the state with blanks and in lower case. The state
// should be trimmed, upper-cased and stored with the city as Campinas - SP, both in the settings
// text and in a settings copy. Three dialogs appear, the second being the state prompt; one
// download named for the state opens, and the program ends once.
TEST_F(InstallerTest, StoresTheCityOpensTheStateAddressAndEnds) {
    dialogs().answerInput(QStringLiteral("Campinas"));
    dialogs().answerInput(QStringLiteral(" sp "));
    reg->InstallCepBase();
    ASSERT_EQ(dialogs().shown.size(), 3u);
    EXPECT_EQ(
        dialogs().shown[1].text,
        QStringLiteral(
            "Digite a sigla do seu estado \r\n\r\nExemplo SP = São Paulo\r\n\r\n"
            "AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO"));
    EXPECT_TRUE(dialogs().last().startsWith(
        QStringLiteral("Será iniciado a instalação do CEP de sua cidade, ")));
    EXPECT_EQ(s->settings.text(QStringLiteral("cidade")), QStringLiteral("Campinas - SP"));
    EXPECT_EQ(s->settings.copy().cidade, QStringLiteral("Campinas - SP"));
    ASSERT_EQ(inst.shell.opened.size(), 1u);
    EXPECT_TRUE(inst.shell.opened[0].toString().endsWith(QStringLiteral("cep_sp.zip")));
    EXPECT_EQ(ended, 1);
}

TEST_F(InstallerTest, RefusesWrongAnswers) {
    struct Case {
        const char *city, *uf, *message;
    } cases[] = {
        {"", "SP", "Digite o nome de sua cidade corretamente."},
        {"Campinas", "  ", "Sem o CEP correto não se pode fazer pesquisa pelo banco da dados"},
        {"Campinas", "S", "Estado não encontrado"},
        {"Campinas", "XX", "Estado não encontrado"}};
    for (const auto &c : cases) {
        // Dialogs and queued answers are cleared for each case, so an answer a refused case never
        // read cannot be taken by the next case.
        dialogs().clear();
        dialogs().inputAnswers.clear();
        dialogs().answerInput(QString::fromUtf8(c.city));
        dialogs().answerInput(QString::fromUtf8(c.uf));
        // Each bad answer should end in its own message before any download or ending: an empty
        // city, a blank state, and a one-letter or unknown state each differ.
        reg->InstallCepBase();
        EXPECT_EQ(dialogs().last(), QString::fromUtf8(c.message)) << c.uf;
    }
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(inst.shell.opened.empty());
}

struct MapCase {
    const char *address, *city, *answer, *text;
};

TEST_F(RegistryTest, MapTextKeepsStreetAndNumber) {
    // APTO, CASA or BLOCO and what follows are dropped from the address, leaving two spaces before
    // the city, while an address with nothing to drop joins with one. With the city box empty, an
    // input dialog asks for the city and its answer is appended; an empty answer gives the address
    // alone.
    const MapCase cases[] = {
        {"RUA DAS FLORES, 120 APTO 3", "CAMPINAS - SP", "", "RUA DAS FLORES, 120  CAMPINAS - SP"},
        {"rua das flores, 120", "CAMPINAS - SP", "", "RUA DAS FLORES, 120 CAMPINAS - SP"},
        {"RUA DAS FLORES CASA 2", "CAMPINAS - SP", "", "RUA DAS FLORES  CAMPINAS - SP"},
        {"RUA DAS FLORES BLOCO B", "CAMPINAS - SP", "", "RUA DAS FLORES  CAMPINAS - SP"},
        {"RUA DAS FLORES, 12", "", "", "RUA DAS FLORES, 12"},
        {"RUA DAS FLORES, 12", "", "Santos SP", "RUA DAS FLORES, 12 Santos SP"},
    };
    for (const auto &c : cases) {
        dialogs().clear();
        dialogs().answerInput(QString::fromUtf8(c.answer));
        screen.boxes[BoxAddress] = QString::fromUtf8(c.address);
        screen.boxes[BoxCity] = QString::fromUtf8(c.city);
        EXPECT_EQ(reg->MapText(screen.boxes[BoxAddress], screen.boxes[BoxCity]),
                  QString::fromUtf8(c.text))
            << c.address;
        // *c.city is zero only for an empty city string, and only then is one dialog expected.
        EXPECT_EQ(dialogs().shown.size(), *c.city ? 0u : 1u);
        // Clears the queued answer that the cases with a city never read, since they show no
        // dialog.
        dialogs().inputAnswers.clear();
    }
}

TEST_F(RegistryTest, MapAddressIsEncodedIntoTheQuery) {
    // The & and # in the street must be encoded, or they would end the q value or start a
    // fragment. Decoding q should give back the MapText form, with APTO 3 dropped and the accented
    // city intact.
    screen.boxes[BoxAddress] = QStringLiteral("RUA A&B #2, 120 APTO 3");
    screen.boxes[BoxCity] = QStringLiteral("SÃO PAULO - SP");
    reg->OpenMapForAddress(screen.boxes[BoxAddress], screen.boxes[BoxCity]);
    ASSERT_EQ(inst.shell.opened.size(), 1u);
    const QUrl url = inst.shell.opened[0];
    EXPECT_EQ(url.scheme() + QStringLiteral("://") + url.host() + url.path(),
              QStringLiteral("https://www.google.com/maps"));
    const QUrlQuery q(url);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("hl")), QStringLiteral("pt-BR"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              QStringLiteral("RUA A&B #2, 120  SÃO PAULO - SP"));
    // Spaces must be percent-encoded too, so no raw blank appears in the fully encoded URL.
    EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains(u' '));
}

} // namespace
} // namespace votrana::test
