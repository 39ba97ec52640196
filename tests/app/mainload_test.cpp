/*
 * Tests the work done when the main window loads: counting and taking in postal-code bases,
 * rebuilding the neighbourhood list kept in the zona setting, and reading the help and lessons
 * switch files. It also covers the clock texts and starting the lessons or the postal-code
 * installer. Most tests start a session in a fresh TempInstall, prepare files with the helpers
 * below and call LoadMainWindow. They then check the returned MainLoad along with the files,
 * settings, dialogs and the recorded shell.
 */
#include "cepinstaller.h"
#include "fakes.h"
#include "mainload.h"
#include "textfile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::test;

namespace {

// Adds postal-code records with the given neighbourhoods (an invalid QVariant is a null).
void addCepRecords(const QString &file, const QVariantList &bairros) {
    // All records are added inside one transaction and committed once at the end. Postal codes run
    // 10000-000, 10001-000 and so on, one per value.
    auto cursor = OpenTableAt(file, "cep");
    Table &cep = *cursor;
    Transaction tr(cep);
    int n = 0;
    for (const QVariant &b : bairros) {
        cep.addNew();
        cep.setValue("cep", QString("%1-000").arg(10000 + n++));
        cep.setValue("endereco", "R TESTE");
        cep.setValue("bairro", b);
        cep.setValue("cidade", "CAMPINAS");
        cep.setValue("uf", "SP");
        cep.update();
    }
    tr.commit();
}

// Cycles through three neighbourhood names, so eleven records give Bairro 0, 1 and 2 and a rebuilt
// list of three lines.
QVariantList filler(int n) {
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out << QString("Bairro %1").arg(i % 3);
    return out;
}

QString zona(AppState &s) {
    return s.settings.text(SettingField::Zona);
}

TEST(MainLoadTest, NeighbourhoodListIsRebuiltOnlyFromAnInstalledBaseAndAShortList) {
    struct Case {
        const char *what;
        int records;
        int zonaLength;
        bool banner, rebuilt;
    } cases[] = {
        {"ten records keep the banner", 10, 0, true, false},
        {"eleven records and 149 characters", 11, 149, false, true},
        {"eleven records and 150 characters", 11, 150, false, false},
    };
    // The list is rebuilt only when the base has more than ten records and zona holds fewer than
    // 150 characters; with ten records the banner stays visible. A rebuilt list ends every value
    // with CRLF and adds two more, and when nothing is rebuilt zona keeps its old text.
    for (const auto &c : cases) {
        TempInstall t;
        AppState &s = t.startedSession();
        addCepRecords(t.data("cep.mdb"), filler(c.records));
        const QString before(c.zonaLength, u'z');
        s.settings.write("zona", before);
        const MainLoad load = LoadMainWindow(s);
        EXPECT_EQ(load.cepRecords, c.records) << c.what;
        EXPECT_EQ(load.cepBannerVisible, c.banner) << c.what;
        EXPECT_EQ(load.zonaRebuilt, c.rebuilt) << c.what;
        EXPECT_EQ(zona(s),
                  c.rebuilt ? QString("Bairro 0\r\nBairro 1\r\nBairro 2\r\n\r\n\r\n") : before)
            << c.what;
    }
}

// Values are trimmed on the left, null and empty ones are dropped and exact duplicates merged, but
// values differing in case stay apart. Sorting by character code puts CENTRO before Centro before
// centro, and puts Água after every value starting with a plain ASCII letter.
TEST(MainLoadTest, NeighbourhoodListKeepsCaseDistinctValuesInCharacterCodeOrder) {
    TempInstall t;
    const QString file = t.data("cep.mdb");
    addCepRecords(file, {"Centro", "CENTRO", QVariant(), "", QString::fromUtf8("Água Verde"),
                         "Bela Vista", "Centro", "  Abranches", "centro"});
    auto cep = OpenTableAt(file, "cep");
    EXPECT_EQ(
        NeighbourhoodList(*cep),
        QString::fromUtf8(
            "Abranches\r\nBela Vista\r\nCENTRO\r\nCentro\r\ncentro\r\nÁgua Verde\r\n\r\n\r\n"));
}

// 1005 values go in, from B1004 down to B0000. Only the first thousand in table order are kept,
// B1004 to B0005, and these are sorted afterwards. The list therefore runs from B0005 to B1004,
// and the five smallest values never appear.
TEST(MainLoadTest, NeighbourhoodListKeepsTheFirstThousandValuesInTableOrder) {
    TempInstall t;
    const QString file = t.data("cep.mdb");
    QVariantList values;
    for (int i = 1004; i >= 0; --i) // table order runs from the largest down
        values << QString("B%1").arg(i, 4, 10, QChar('0'));
    addCepRecords(file, values);
    auto cep = OpenTableAt(file, "cep");
    const QStringList lines = NeighbourhoodList(*cep).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_EQ(lines.first(), "B0005");
    EXPECT_EQ(lines.last(), "B1004");
}

// A copy of the installed base with twelve records is left at the root. Loading shows one notice,
// consumes that file and removes pesquisa.txt, then counts the twelve records, hides the banner
// and rebuilds the list.
TEST(MainLoadTest, TakesInAPostalCodeBaseLeftAtTheRoot) {
    TempInstall t;
    AppState &s = t.startedSession();
    const QString incoming = t.root().atRoot("cep.mdb");
    ASSERT_TRUE(QFile::copy(t.data("cep.mdb"), incoming));
    addCepRecords(incoming, filler(12));
    WriteTextFile(t.data("pesquisa.txt"), "1\r\n");

    const MainLoad load = LoadMainWindow(s);
    EXPECT_EQ(t.dialogs.texts(), QStringList({QString::fromUtf8(
                                     "O Banco do CEP sera iniciado , clique OK e  aguarde alguns "
                                     "minutos até concluir.")}));
    EXPECT_FALSE(QFile::exists(incoming));
    EXPECT_FALSE(QFile::exists(t.data("pesquisa.txt")));
    EXPECT_EQ(load.cepRecords, 12);
    EXPECT_FALSE(load.cepBannerVisible);
    EXPECT_TRUE(load.zonaRebuilt);
}

// Text that is not a database is renamed with .invalido and named in the last message, while the
// base in use keeps its eleven records.
TEST(MainLoadTest, AFileThatIsNoPostalCodeBaseDoesNotReplaceTheOneInUse) {
    TempInstall t;
    AppState &s = t.startedSession();
    addCepRecords(t.data("cep.mdb"), filler(11));
    const QString incoming = t.root().atRoot("cep.mdb");
    WriteTextFile(incoming, "isto não é um banco de dados");
    const MainLoad load = LoadMainWindow(s);
    EXPECT_EQ(load.cepRecords, 11);
    EXPECT_FALSE(load.cepBannerVisible);
    // Set aside with a word to the user, so the next start does not try it again.
    EXPECT_FALSE(QFile::exists(incoming));
    EXPECT_TRUE(QFile::exists(incoming + ".invalido"));
    EXPECT_TRUE(t.dialogs.last().contains("cep.mdb.invalido"));
}

// Offices get postal-code bases from several sources: one made elsewhere, with the postal-code
// fields but not our layout, is taken in; one without those fields is set aside.
TEST(MainLoadTest, ForeignPostalCodeBasesAreImportedOrSetAside) {
    struct Case {
        const char *what;
        const char *create;
        bool taken;
    } cases[] = {
        {"same fields, other layout",
         "CREATE TABLE CEP (id INTEGER PRIMARY KEY, CEP TEXT, Endereco TEXT, Bairro TEXT, Cidade "
         "TEXT, "
         "UF TEXT, extra TEXT)",
         true},
        {"without a rowid alias", "CREATE TABLE cep (cep, endereco, bairro, cidade, uf)", true},
        {"lacks the neighbourhood",
         "CREATE TABLE cep (cep TEXT, endereco TEXT, cidade TEXT, uf TEXT)", false},
    };
    // Each case makes an SQLite file directly with its own create statement. Rows are inserted
    // only where the table has a neighbourhood column; SQLite matches names without regard to
    // case, so the insert also fits the CEP table of the first case. A taken base must count
    // fifteen records, rebuild the list from the four BAIRRO values of i % 4 and answer a seek by
    // postal code, where 13007-000 finds RUA 7.
    for (const auto &c : cases) {
        TempInstall t;
        AppState &s = t.startedSession();
        const QString incoming = t.root().atRoot("cep.mdb");
        RawSql(incoming, "PRAGMA user_version = 0"); // creates the file
        RawSql(incoming, c.create);
        QString rows;
        for (int i = 0; i < 15; ++i)
            rows += QString("%1('%2-000', 'RUA %3', 'BAIRRO %4', 'CAMPINAS', 'SP')")
                        .arg(i ? ", " : "")
                        .arg(13000 + i)
                        .arg(i)
                        .arg(i % 4);
        const bool withNeighbourhood = QString(c.create).contains("Bairro", Qt::CaseInsensitive);
        if (withNeighbourhood)
            RawSql(incoming,
                   QString("INSERT INTO cep (cep, endereco, bairro, cidade, uf) VALUES ") + rows);
        const MainLoad load = LoadMainWindow(s);
        EXPECT_FALSE(QFile::exists(incoming)) << c.what;
        EXPECT_EQ(QFile::exists(incoming + ".invalido"), !c.taken) << c.what;
        if (!c.taken)
            continue;
        // The walks over the taken base end, in its own order.
        EXPECT_EQ(load.cepRecords, 15) << c.what;
        EXPECT_TRUE(load.zonaRebuilt) << c.what;
        EXPECT_EQ(zona(s), "BAIRRO 0\r\nBAIRRO 1\r\nBAIRRO 2\r\nBAIRRO 3\r\n\r\n\r\n") << c.what;
        auto cep = s.services.store.open(Area::PostalCodes);
        cep->setIndex(CepIndex::ByCep);
        cep->seek("=", QString("13007-000"));
        ASSERT_FALSE(cep->noMatch()) << c.what;
        EXPECT_EQ(cep->text(CepField::Endereco), "RUA 7");
    }
}

// With ajuda.mdb at 0 and helps.mdb missing, help and lessons are both off and helps.mdb is
// written as 0.
TEST(MainLoadTest, SwitchFilesAndAMissingLessonsSwitch) {
    TempInstall t;
    AppState &s = t.startedSession();
    WriteSwitch(t.root(), "ajuda.mdb", 0);
    QFile::remove(t.data("helps.mdb"));
    MainLoad load = LoadMainWindow(s);
    EXPECT_FALSE(load.helpOn);
    EXPECT_FALSE(s.look.helpOn);
    EXPECT_FALSE(load.lessonsOn);
    EXPECT_TRUE(load.helpsFileWasMissing);
    EXPECT_EQ(ReadTextFile(t.data("helps.mdb")).value_or(""), "0\r\n");

    // A helps.mdb of 1 without a line end, with ajuda.mdb missing, turns both on, and both files
    // are rewritten as "1\r\n".
    WriteTextFile(t.data("helps.mdb"), "1");
    QFile::remove(t.data("ajuda.mdb"));
    load = LoadMainWindow(s);
    EXPECT_TRUE(load.lessonsOn);
    EXPECT_TRUE(load.helpOn);
    EXPECT_EQ(ReadTextFile(t.data("helps.mdb")).value_or(""), "1\r\n");
    EXPECT_EQ(ReadTextFile(t.data("ajuda.mdb")).value_or(""), "1\r\n");

    // ToggleLessons takes the current state, then returns and stores its opposite.
    EXPECT_FALSE(ToggleLessons(s, true));
    EXPECT_EQ(ReadSwitch(t.root(), "helps.mdb"), 0);
    EXPECT_TRUE(ToggleLessons(s, false));
    EXPECT_EQ(ReadSwitch(t.root(), "helps.mdb"), 1);

    // SwitchHelpOn turns help on both in the session look and in ajuda.mdb.
    WriteSwitch(t.root(), "ajuda.mdb", 0);
    s.look.helpOn = false;
    SwitchHelpOn(s);
    EXPECT_TRUE(s.look.helpOn);
    EXPECT_EQ(ReadSwitch(t.root(), "ajuda.mdb"), 1);
}

TEST(MainLoadTest, ClockTexts) {
    // Times use a 12-hour clock with lower-case am/pm, so hour 0 shows as 12 am and noon as 12 pm;
    // dates are day/month/year.
    EXPECT_EQ(ClockTime(QTime(0, 5, 9)), "12:05:09 am");
    EXPECT_EQ(ClockTime(QTime(13, 30, 0)), "01:30:00 pm");
    EXPECT_EQ(ClockTime(QTime(12, 0, 1)), "12:00:01 pm");
    EXPECT_EQ(ClockDate(QDate(2026, 3, 5)), "05/03/2026");
}

TEST(MainLoadTest, LessonsProgramOrItsDownload) {
    TempInstall t;
    AppState &s = t.startedSession();
    int ends = 0;
    s.services.endProgram = [&] { ++ends; };
    const QString question = QString::fromUtf8(
        "Seu sistema de aulas e treinamento de todo o sistema ainda não foi instalado.\r\n\r\n"
        "Clique no botão OK e no botão executar/abrir aplicação para efetuar um download da "
        "internet "
        "das aulas e proceder com a instalação.");
    // Without cmd_aulas, the user is asked to download the lessons. The dialog's default answer
    // cancels, so nothing opens; answering OK opens url_aulas and ends the program. Once cmd_aulas
    // is set, its first word is started with no question.
    StartLessons(s); // no lessons program; Cancel
    EXPECT_EQ(t.dialogs.texts(), QStringList({question}));
    EXPECT_TRUE(t.shell.opened.empty());
    EXPECT_EQ(ends, 0);

    t.dialogs.answerOk(true);
    StartLessons(s);
    ASSERT_EQ(t.shell.opened.size(), 1u);
    EXPECT_EQ(t.shell.opened[0].toString(), s.settings.text("url_aulas"));
    EXPECT_EQ(ends, 1);

    s.settings.write("cmd_aulas", "aulas-votrana --tela-cheia");
    t.dialogs.clear();
    StartLessons(s);
    EXPECT_TRUE(t.dialogs.shown.empty());
    ASSERT_EQ(t.shell.started.size(), 1u);
    EXPECT_EQ(t.shell.started[0].program, "aulas-votrana");
}

TEST(CepInstallerTest, AsksCityAndStateThenOpensTheInstallerAndEnds) {
    const QString statePrompt =
        QString::fromUtf8("Digite a sigla do seu estado \r\n\r\nExemplo SP = São Paulo\r\n\r\nAC "
                          "AL AM AP BA CE DF ES GO "
                          "MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO");
    const QString cityPrompt = "Digite o nome de sua cidade ";
    struct Case {
        QStringList answers;
        QStringList shown;
        bool proceeds;
    } cases[] = {
        {{""}, {cityPrompt, "Digite o nome de sua cidade corretamente."}, false},
        {{"Campinas", ""},
         {cityPrompt, statePrompt,
          QString::fromUtf8("Sem o CEP correto não se pode fazer pesquisa pelo banco da dados")},
         false},
        {{"Campinas", "S"},
         {cityPrompt, statePrompt, QString::fromUtf8("Estado não encontrado")},
         false},
        {{"Campinas", "XX"},
         {cityPrompt, statePrompt, QString::fromUtf8("Estado não encontrado")},
         false},
        {{"Campinas", " sp "},
         {cityPrompt, statePrompt,
          QString::fromUtf8(
              "Será iniciado a instalação do CEP de sua cidade, \r\nescolha a opção Executar e "
              "ao terminar a instalação \r\nentre novamente no sistema.")},
         true},
    };
    // The city is asked first and the state second, each answer taken from the queued inputs. An
    // empty city or state, or a state not in the list, stops with a message. " sp " is trimmed and
    // upper-cased; it opens the installer ending in cep_sp.zip, stores the city as "Campinas - SP"
    // in the settings and in their copy, and ends the program.
    for (const auto &c : cases) {
        TempInstall t;
        AppState &s = t.startedSession();
        int ends = 0;
        s.services.endProgram = [&] { ++ends; };
        for (const auto &a : c.answers)
            t.dialogs.answerInput(a);
        RunCepInstaller(s.services);
        EXPECT_EQ(t.dialogs.texts(), c.shown) << c.answers.join('|').toStdString();
        EXPECT_EQ(ends, c.proceeds ? 1 : 0);
        if (c.proceeds) {
            ASSERT_EQ(t.shell.opened.size(), 1u);
            EXPECT_TRUE(t.shell.opened[0].toString().endsWith("cep_sp.zip"));
            EXPECT_EQ(s.settings.text("cidade"), "Campinas - SP");
            EXPECT_EQ(s.settings.copy().cidade, "Campinas - SP");
        } else {
            EXPECT_TRUE(t.shell.opened.empty());
        }
    }
}

} // namespace
