/*
 * Tests the voter consult: searches by name, district, leader and notes, how many matches are
 * listed and counted, what pesquisa.txt holds afterwards, and stepping through records. Each test
 * seeds voters through AddVoters, types into screen boxes, and runs consult() or a registry call.
 * It then checks the dialogs shown, the results list and its count text, the boxes filled, and the
 * codes written to pesquisa.txt. A leading [ searches for the text anywhere in the field and lists
 * the matches. Plain text seeks a prefix, shows the first record and counts the run that follows
 * in name order.
 */
#include "textfile.h"
#include "votertesting.h"

namespace votrana::test {
namespace {

// Both messages start with a blank, and the tests compare them exactly.
const QString kNotFound = QStringLiteral(" Cadastro não encontrado !!!");
const QString kNoRecord = QStringLiteral(" Não existe está Ficha !!!");

class ConsultTest : public RegistryTest {
  protected:
    QString selection() {
        return ReadTextFile(s->services.root.data(QStringLiteral("pesquisa.txt")))
            .value_or(QStringLiteral("<none>"));
    }
    // Codes run from 1 in list order, so a name's position plus one is its code in the expected
    // selection files.
    void names(const QStringList &list) {
        std::vector<Fields> records;
        int code = 1;
        for (const QString &n : list)
            records.push_back({{"CODIGO", QString::number(code++)}, {"NOME", n}});
        AddVoters(*s, records);
    }
};

TEST_F(ConsultTest, NothingTypedAsksForSomething) {
    consult();
    EXPECT_EQ(dialogs().texts(),
              QStringList{QStringLiteral(
                  "primiro digite alguma informação para depois clciar em consultar")});
}

TEST_F(ConsultTest, SubstringListsEveryMatchInNameOrder) {
    // Four of the six names contain ana in some case. They are expected in name order ignoring
    // case (ana clara, ANA PAULA, JULIANA, MARIANA), which are codes 6, 3, 4 and 1, the order
    // pesquisa.txt must hold.
    names({"MARIANA", "BRUNO", "ANA PAULA", "JULIANA", "PEDRO", "ana clara"});
    screen.boxes[BoxName] = QStringLiteral("[ana");
    consult();
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(results.size(), 4);
    EXPECT_EQ(results[0], ConsultEntry(QStringLiteral("ana clara"), QStringLiteral("ANA CLARA")));
    // The 47 characters are a 35-wide name column, three more characters, then the nine of ANA
    // CLARA.
    EXPECT_EQ(results[0].size(), 35 + 3 + 9);
    EXPECT_EQ(results[3], ConsultEntry(QStringLiteral("MARIANA"), QStringLiteral("MARIANA")));
    EXPECT_EQ(resultsText, QStringLiteral(" 4 Fichas Selecionadas"));
    EXPECT_EQ(selection(), QStringLiteral("6\r\n3\r\n4\r\n1\r\n"));
    // The session's selection holds the same entries as the list on screen, index for index.
    EXPECT_EQ(s->selection.entries().value(0), results[0]);
    EXPECT_EQ(s->selection.entries().value(3), results[3]);
    EXPECT_TRUE(s->selection.entries().value(4).isEmpty());
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("ana clara"));
    EXPECT_EQ(screen.boxes[BoxCode], QStringLiteral("6"));
    EXPECT_EQ(reg->recordOnScreenName(), QStringLiteral("ana clara"));

    // A second consult adds to the list; the record shown is the one the list names first.
    screen.boxes[BoxName] = QStringLiteral("[PED");
    consult();
    // The results list gains the one PEDRO entry, while pesquisa.txt and the session selection
    // hold only the new consult: code 5 alone, and no second entry.
    EXPECT_EQ(results.size(), 5);
    EXPECT_EQ(results[4].left(5), QStringLiteral("PEDRO"));
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("ana clara"));
    EXPECT_EQ(selection(), QStringLiteral("5\r\n"));
    EXPECT_TRUE(s->selection.entries().value(1).isEmpty());
}

TEST_F(ConsultTest, SubstringKeepsItsWildcards) {
    names({"ANA1", "ANA22", "ANAB"});
    // # is expected to match a digit: ANA1 and ANA22 are selected, ANAB is not.
    screen.boxes[BoxName] = QStringLiteral("[ANA#");
    consult();
    EXPECT_EQ(selection(), QStringLiteral("1\r\n2\r\n"));
}

TEST_F(ConsultTest, SubstringWithoutMatches) {
    names({"BRUNO"});
    screen.boxes[BoxName] = QStringLiteral("[xyz");
    consult();
    // Zero matches still set the count text and warn with kNoRecord, and pesquisa.txt is left
    // empty rather than absent.
    EXPECT_EQ(resultsText, QStringLiteral(" 0 Fichas Selecionadas"));
    EXPECT_EQ(dialogs().texts(), QStringList{kNoRecord});
    EXPECT_EQ(dialogs().shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(selection(), QString());
}

TEST_F(ConsultTest, ThreeThousandFiveHundredMatches) {
    std::vector<Fields> records;
    for (int i = 0; i < 3500; ++i)
        records.push_back({{"CODIGO", QString::number(i + 1)},
                           {"NOME", QStringLiteral("ANA %1").arg(i, 5, 10, QLatin1Char('0'))},
                           {"bairro", "VILA NOVA"}});
    // There are 3500 voters in VILA NOVA plus one in CENTRO, and [nova matches the district. The
    // list on screen stops at 3000 with a message saying so, while the count text says partial and
    // pesquisa.txt holds all 3500 codes.
    records.push_back({{"CODIGO", "9999"}, {"NOME", "ZÉ"}, {"bairro", "CENTRO"}});
    AddVoters(*s, records);
    screen.boxes[BoxDistrictName] = QStringLiteral("[nova");
    consult();
    EXPECT_EQ(results.size(), 3000);
    EXPECT_EQ(dialogs().texts(),
              QStringList{QStringLiteral(
                  "Encontradas  3500 fichas, serão mostradas ate a 3.000 aqui na tela nas opçoes "
                  "de pesquisa,"
                  "\r\n\r\n mas todas as  3500 poderao ser impressas nos relatorios caso deseje")});
    EXPECT_EQ(resultsText, QStringLiteral(" 3500 Fichas Selecionadas - parcial"));
    EXPECT_EQ(selection().count(QStringLiteral("\r\n")), 3500);
    EXPECT_FALSE(s->selection.entries().value(999).isEmpty());
    EXPECT_EQ(s->selection.entries().value(999), results[999]);
    // For a district search, the entry's second column is the district, not the name.
    EXPECT_EQ(results[0], ConsultEntry(QStringLiteral("ANA 00000"), QStringLiteral("VILA NOVA")));
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("ANA 00000"));
}

TEST_F(ConsultTest, NamePrefixShowsTheFirstAndCountsTheRun) {
    names({"MARIA", "MARCOS", "BRUNO", "PEDRO"});
    // The typed text is trimmed and compared without case. MARCOS sorts before MARIA, so it is
    // shown, and the run of two names starting MAR gives the count. A prefix seek lists nothing
    // and leaves pesquisa.txt empty.
    screen.boxes[BoxName] = QStringLiteral("  mar ");
    consult();
    EXPECT_TRUE(dialogs().texts().isEmpty());
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("MARCOS"));
    EXPECT_EQ(resultsText, QStringLiteral(" 2 Fichas encontradas"));
    EXPECT_EQ(selection(), QString());
    EXPECT_TRUE(results.isEmpty());
}

// The name index orders accents with their base letter; the prefix test after the seek must
// ignore them too, or a name beside an accented one is never found.
TEST_F(ConsultTest, NamePrefixIgnoresAccentsAndCase) {
    // In name order, MÁRCIA LIMA comes before MARCOS SOUZA, so MAR must show her and count both
    // names, while MARCO skips her.
    names({QString::fromUtf8("MÁRCIA LIMA"), "MARCOS SOUZA", QString::fromUtf8("JOÃO PEDRO"),
           QString::fromUtf8("JOSÉ CARLOS"), "BRUNO"});
    struct Case {
        const char *typed;
        const char *shown;
        const char *count;
    } cases[] = {
        {"MAR", "MÁRCIA LIMA", " 2 Fichas encontradas"},
        {"MARCO", "MARCOS SOUZA", " 1 Fichas encontradas"},
        {"JOA", "JOÃO PEDRO", " 1 Fichas encontradas"},
        {"jose", "JOSÉ CARLOS", " 1 Fichas encontradas"},
    };
    for (const Case &c : cases) {
        show(reg->ClearVoterScreen());
        dialogs().clear();
        screen.boxes[BoxName] = QString::fromUtf8(c.typed);
        consult();
        EXPECT_TRUE(dialogs().texts().isEmpty())
            << c.typed << ": " << dialogs().texts().join('|').toStdString();
        EXPECT_EQ(reg->recordOnScreenName(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(resultsText, QString::fromUtf8(c.count)) << c.typed;
    }
}

// Two voters share a name: whatever found one of them shows that one, by its code, and the
// delete confirmation says which it is.
TEST_F(ConsultTest, TheRecordShownIsTheOneFoundEvenWhenItsNameIsShared) {
    AddVoters(*s,
              {{{"CODIGO", "4"}, {"NOME", "ANA SOUZA"}, {"OBS", "Esporte que gosta : vôlei"}},
               {{"CODIGO", "11"}, {"NOME", "ANA SOUZA"}, {"OBS", "Esporte que gosta : futebol"}},
               {{"CODIGO", "12"}, {"NOME", "BRUNO"}, {"OBS", "futebol aos sábados"}}});
    // The notes search asks for its text through an input dialog. futebol is in the notes of code
    // 11 and of BRUNO, but not of code 4.
    dialogs().answerInput(QStringLiteral("futebol"));
    consultNotes();
    ASSERT_EQ(results.size(), 2);
    // Code 11 is shown, not the other ANA SOUZA with code 4, so the record follows the match by
    // its code and not by its name.
    EXPECT_EQ(screen.boxes[BoxCode], QStringLiteral("11"));
    EXPECT_TRUE(screen.notes[0].contains(QStringLiteral("futebol")));

    // Choosing the list entry of BRUNO, then of ANA SOUZA (code 11), shows each.
    choose(results[1]);
    EXPECT_EQ(screen.boxes[BoxCode], QStringLiteral("12"));
    choose(results[0]);
    EXPECT_EQ(screen.boxes[BoxCode], QStringLiteral("11"));

    dialogs().clear();
    // The confirmation is declined, and only its text is checked, which names the record's code.
    dialogs().answerOk(false);
    show(reg->DeleteVoter());
    ASSERT_FALSE(dialogs().shown.empty());
    EXPECT_EQ(dialogs().shown[0].text,
              QString::fromUtf8("Ficha : ANA SOUZA  (Código 11)\r\nCerteza de Apagar está Ficha "));
}

TEST_F(ConsultTest, NamePrefixNotFound) {
    names({"MARIA", "PEDRO"});
    // A prior selection is written first, so the test can check that a failed seek leaves it as it
    // was.
    WriteTextFile(s->services.root.data(QStringLiteral("pesquisa.txt")), QStringLiteral("7\r\n"));
    screen.boxes[BoxName] = QStringLiteral("NINA");
    consult();
    EXPECT_EQ(dialogs().texts(), QStringList{kNotFound});
    EXPECT_EQ(selection(), QStringLiteral("7\r\n"));
    dialogs().clear();
    // ZULEICA sorts after every stored name, and this case expects kNoRecord after kNotFound.
    // NINA, which falls between stored names, got only kNotFound.
    screen.boxes[BoxName] = QStringLiteral("ZULEICA");
    consult();
    EXPECT_EQ(dialogs().texts(), (QStringList{kNotFound, kNoRecord}));
}

TEST_F(ConsultTest, EmptyTableOnlySaysThereIsNoRecord) {
    struct Case {
        int box;
        const char *typed;
    };
    const Case cases[] = {{BoxName, "ANA"},
                          {BoxName, "[ana"},
                          {BoxDistrictName, "centro"},
                          {BoxDistrictName, "[cen"}};
    for (const Case &c : cases) {
        show(reg->ClearVoterScreen());
        WriteTextFile(s->services.root.data(QStringLiteral("pesquisa.txt")),
                      QStringLiteral("7\r\n"));
        // antes is a marker: if any search rewrote the count text, it would change.
        resultsText = QStringLiteral("antes");
        dialogs().clear();
        // Box indexes are ints in the case table and are cast for indexing the boxes array.
        screen.boxes[size_t(c.box)] = QString::fromUtf8(c.typed);
        consult();
        EXPECT_EQ(dialogs().texts(), QStringList{kNoRecord}) << c.typed;
        EXPECT_EQ(selection(), QStringLiteral("7\r\n")) << c.typed;
        EXPECT_EQ(resultsText, QStringLiteral("antes")) << c.typed;
    }
}

// Blanks at the start of the stored name are kept on screen, not trimmed.
TEST_F(ConsultTest, SubstringShowsANameStoredWithLeadingBlanks) {
    names({"  ZULMIRA", "ANA", "BIA"});
    screen.boxes[BoxName] = QStringLiteral("[zul");
    consult();
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(screen.boxes[BoxCode], QStringLiteral("1"));
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("  ZULMIRA"));
}

TEST_F(ConsultTest, OtherBoxPrefixWalksInNameOrder) {
    // In name order the voters run BIA (CENTRAL), CAIO (VILA), DANI (CENTRO), ZECA (CENTRO). cent
    // matches BIA first, and the count stops at CAIO even though DANI and ZECA also match.
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ZECA"}, {"bairro", "CENTRO"}},
                   {{"CODIGO", "2"}, {"NOME", "BIA"}, {"bairro", "CENTRAL"}},
                   {{"CODIGO", "3"}, {"NOME", "CAIO"}, {"bairro", "VILA"}},
                   {{"CODIGO", "4"}, {"NOME", "DANI"}, {"bairro", "CENTRO"}}});
    screen.boxes[BoxDistrictName] = QStringLiteral("cent");
    consult();
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("BIA"));
    EXPECT_EQ(resultsText, QStringLiteral(" 1 Fichas encontradas")); // CAIO ends the run
}

TEST_F(ConsultTest, LeaderGoesToTheNameBoxWhenAloneAndToItsCompanionOtherwise) {
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "JOAO"}, {"NOMELID", "ZÉ DA FEIRA"}},
                   {{"CODIGO", "2"}, {"NOME", "ZÉ DA FEIRA"}}});
    screen.boxes[BoxCardDate].clear();
    // A plain leader text is expected to show the voter named ZÉ DA FEIRA, not JOAO, whose leader
    // that is.
    screen.leader = QStringLiteral("ZÉ");
    consult();
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("ZÉ DA FEIRA"));

    // From the results list: the leader box comes before the name box.
    show(reg->ClearVoterScreen());
    // With [, the leader field is searched instead, and only JOAO has FEIRA there.
    screen.leader = QStringLiteral("[FEIRA");
    consult();
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("JOAO"));
    EXPECT_EQ(results.size(), 1);
    const VoterConsult chosen = choose(results[0]);
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("JOAO"));
    EXPECT_EQ(chosen.focus, int(BoxName));
}

TEST_F(ConsultTest, NotesSearch) {
    AddVoters(*s,
              {{{"CODIGO", "1"}, {"NOME", "ANA"}, {"OBS", "Esporte que gosta : futebol de salão"}},
               {{"CODIGO", "2"}, {"NOME", "BIA"}, {"OBS", "Esporte: vôlei"}}});
    show(reg->ClearVoterScreen());
    dialogs().answerInput(QStringLiteral(" futebol "));
    consultNotes();
    // The first dialog is the input prompt. Its answer carries blanks that must be trimmed for the
    // match.
    EXPECT_EQ(dialogs().shown[0].kind, Shown::Input);
    EXPECT_TRUE(
        dialogs().shown[0].text.startsWith(QStringLiteral("Digite um texto que deseja pesquisar")));
    // BIA's note lacks futebol, so only ANA is listed. The second column holds the part of her
    // note after its label, in upper case.
    EXPECT_EQ(results,
              QStringList{ConsultEntry(QStringLiteral("ANA"), QStringLiteral("FUTEBOL DE SALÃO"))});
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("ANA"));

    // "[" at the start of the notes panel does the same when the boxes above are empty.
    show(reg->ClearVoterScreen());
    screen.notes[0] = QStringLiteral("[vôlei");
    consult();
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("BIA"));
}

TEST_F(ConsultTest, LeaderListCountsEachLeader) {
    // D's blank leader and E's absent one are not counted. The rest are listed in name order, each
    // padded to 55 and followed by a space and its count.
    AddVoters(*s, {{{"NOME", "A"}, {"NOMELID", "PASTOR MOISÉS"}},
                   {{"NOME", "B"}, {"NOMELID", "DONA CIDA"}},
                   {{"NOME", "C"}, {"NOMELID", "PASTOR MOISÉS"}},
                   {{"NOME", "D"}, {"NOMELID", "   "}},
                   {{"NOME", "E"}}});
    const QStringList list = reg->LeaderList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], QStringLiteral("DONA CIDA").leftJustified(55) + QStringLiteral(" 1"));
    EXPECT_EQ(list[1], QStringLiteral("PASTOR MOISÉS").leftJustified(55) + QStringLiteral(" 2"));
    // Building the list leaves the voters table on the nome index.
    EXPECT_EQ(reg->voters().index(), QStringLiteral("nome"));
}

TEST_F(ConsultTest, LoadingPutsTheCursorOnTheFirstRecord) {
    names({"CARLA", "ANA", "BIA"});
    reg->voters().setIndex(QStringLiteral("nome"));
    reg->voters().moveLast(); // where the last consult or walk may have left it
    const VoterConsult loaded = show(reg->LoadScreen());
    // The status counts all three records.
    EXPECT_EQ(loaded.status, QStringLiteral("          Arquivo com 3 Cadastros "));
    // Navigate(2) steps to the next record. Landing on BIA, second in name order, shows that
    // loading moved back to ANA.
    show(reg->Navigate(2));
    EXPECT_TRUE(dialogs().texts().isEmpty());
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("BIA"));
}

TEST_F(ConsultTest, ArrowsWalkInNameOrderAndStopAtTheEnds) {
    names({"CARLA", "ANA", "BIA"});
    // As these calls show, 0 goes to the first record, 1 to the previous, 2 to the next and 3 to
    // the last. Stepping past either end shows the limit message and keeps the record.
    show(reg->Navigate(0));
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("ANA"));
    show(reg->Navigate(1));
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral(" Limite deste Fichario. ")});
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("ANA"));
    show(reg->Navigate(2));
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("BIA"));
    show(reg->Navigate(3));
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("CARLA"));
    show(reg->Navigate(2));
    // The second limit message comes from stepping to the next record at CARLA, the last name.
    EXPECT_EQ(dialogs().texts().size(), 2);
    show(reg->Navigate(1));
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("BIA"));
}

} // namespace
} // namespace votrana::test
