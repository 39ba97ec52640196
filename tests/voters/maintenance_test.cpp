/*
 * Exercises the registry's include, alteration and deletion, both through the test screen and
 * through Voter values, with dialogs answered from a queue and the clock's day 13/12/2026. It
 * checks the exact Portuguese messages and their order, the duplicate-name and duplicate-CPF
 * questions, the code each new record takes, the alterations password gate and refusals from the
 * table itself. It also checks the history rows each change leaves, reading them back, and
 * restoring an earlier value.
 */
#include "fields.h"
#include "gates.h"
#include "history.h"
#include "voterhistory.h"
#include "votertesting.h"

#include <algorithm>
#include <functional>

namespace votrana::test {
namespace {

// These texts are compared whole, so their spacing, CR LF pairs and punctuation have to match
// exactly what the registry shows.
const QString kIncluded = QStringLiteral("Inclusão efetuada com sucesso !!!");
const QString kNotIncluded = QStringLiteral("Ficha nao incluida");
const QString kNameQuestion =
    QStringLiteral("AVISO - Este nome  já existe !!!\r\n\r\nIncluir assim mesmo ????");

// The CPF question carries the name of the record already holding that CPF on a line of its own.
// For example, cpfQuestion("ZECA") gives the warning line, ZECA, a blank line, then the question.
QString cpfQuestion(const QString &nome) {
    return QStringLiteral("AVISO - Este CPF  já existe em nome de \r\n") + nome +
           QStringLiteral("\r\n\r\nIncluir assim mesmo ????");
}

using IncludeTest = RegistryTest;

// A name of spaces only counts as empty: one message is shown and nothing is stored.
TEST_F(IncludeTest, BlankNameIsRefused) {
    screen.boxes[BoxName] = QStringLiteral("   ");
    include();
    EXPECT_EQ(
        dialogs().texts(),
        QStringList{QStringLiteral(
            "Para incluir uma ficha primeiro digite o nome completo e todos os dados do eleitor")});
    EXPECT_EQ(VoterCount(*s), 0);
}

// In an empty registry the first code is 1. The leader is stored upper-cased and the age after the
// birth date is cut off. A next contact that is no date is stored empty. The relation goes to
// filiacao and the third notes panel to obs3. Both titulo and data0 get the clock's day. After the
// include no record is on screen.
TEST_F(IncludeTest, FirstRecordGetsCodeOneAndEveryBoxIsStored) {
    screen.boxes[BoxName] = QStringLiteral("MARIA DA SILVA");
    screen.leader = QStringLiteral("dona cida");
    screen.boxes[BoxBirth] = QStringLiteral("12/05/1970    56  Anos");
    screen.boxes[BoxNextContact] = QStringLiteral("amanhã");
    screen.boxes[BoxCpf] = QStringLiteral("529.982.247-25");
    screen.relation = QStringLiteral("Tia");
    screen.notes = {QStringLiteral("obs"), QStringLiteral("pedido"), QStringLiteral("familia")};
    screen.vote = 0;
    include();
    EXPECT_EQ(dialogs().texts(), QStringList{kIncluded});
    EXPECT_EQ(dialogs().shown.back().icon, MsgIcon::Information);
    EXPECT_EQ(screen.boxes[BoxCode], QStringLiteral("1"));
    EXPECT_TRUE(reg->recordOnScreenName().isEmpty());
    const Voter r = FindVoter(*s, QStringLiteral("NOME"), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(r.codigo, QStringLiteral("1"));
    EXPECT_EQ(r.nomelid, QStringLiteral("DONA CIDA"));
    EXPECT_EQ(r.datanasc, QStringLiteral("12/05/1970"));
    EXPECT_EQ(r.prox, QString());
    EXPECT_EQ(r.cpfcgc, QStringLiteral("529.982.247-25"));
    EXPECT_EQ(r.titulo, QStringLiteral("13/12/2026"));
    EXPECT_EQ(r.filiacao, QStringLiteral("Tia"));
    EXPECT_EQ(r.data0, QDate(2026, 12, 13));
    EXPECT_EQ(r.voto, 0);
    EXPECT_EQ(r.obs3, QStringLiteral("familia"));
}

// The registry answers a voter value with an outcome and the record's code, without a screen.
TEST_F(IncludeTest, AVoterValueIsIncludedAndAlteredByItsCode) {
    // With a record of code 4 the include gives 5, ignoring the 99 set in the value. The success
    // message is left to the window, so no dialog appears here.
    AddVoters(*s, {{{"CODIGO", "4"}, {"NOME", "ANA"}}});
    Voter v;
    v.codigo = QStringLiteral("99"); // not used: the include gives the code
    v.nome = QStringLiteral("BIA");
    v.fones = QStringLiteral("0800 123");
    const SaveOutcome added = reg->Include(v);
    EXPECT_EQ(added.status, SaveOutcome::Saved);
    EXPECT_EQ(added.code, QStringLiteral("5"));
    EXPECT_TRUE(dialogs().texts().isEmpty()); // the success message is the window's
    EXPECT_EQ(FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("5")).fones, v.fones);
    EXPECT_EQ(FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("5")).data0,
              QDate(2026, 12, 13));

    // The name BIA now exists, so the include asks; an input of "n" declines it and the count
    // stays at 2.
    inst.dialogs.answerInput(QStringLiteral("n"));
    EXPECT_EQ(reg->Include(v).status, SaveOutcome::Declined);
    EXPECT_EQ(VoterCount(*s), 2);

    // Navigate(0) puts a record on screen before Alter. After the screen is cleared, both calls
    // refuse an empty name.
    show(reg->Navigate(0)); // a record on screen
    Voter changed = FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("5"));
    changed.fones = QStringLiteral("+55 11 0000");
    const SaveOutcome altered = reg->Alter(changed);
    EXPECT_EQ(altered.status, SaveOutcome::Saved);
    EXPECT_EQ(altered.code, QStringLiteral("5"));
    EXPECT_EQ(FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("5")).fones, changed.fones);

    show(reg->ClearVoterScreen());
    v.nome.clear();
    EXPECT_EQ(reg->Include(v).status, SaveOutcome::Refused);
    EXPECT_EQ(reg->Alter(v).status, SaveOutcome::Refused); // no record on screen
}

// Another workstation holds the voters' write lock past the wait: the include says so and stores
// nothing, and the code it would have taken is still free for the next include.
class LockedIncludeTest : public RegistryTest {
  protected:
    // The base fixture is built with kShortLockWait as its wait for the voters' write lock, so the
    // include stops waiting while the other store still holds the lock.
    LockedIncludeTest() : RegistryTest(kShortLockWait) {}
};

TEST_F(LockedIncludeTest, ALockHeldByAnotherWorkstationStoresNothing) {
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ANA"}}});
    {
        // A second connection opens a transaction and adds an uncommitted row, so the write lock
        // is held while the screen's include runs. Exactly one message appears, and it is not the
        // success text.
        auto other = OpenArea(s->services.root, Area::Voters);
        Transaction held(*other);
        other->addNew();
        other->setValue("NOME", "DA OUTRA ESTAÇÃO, AINDA SEM CÓDIGO");
        other->update();
        screen.boxes[BoxName] = QStringLiteral("BRUNO");
        include();
        EXPECT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().last().contains(QStringLiteral("Outra estação está gravando")))
            << dialogs().last().toStdString();
        EXPECT_FALSE(dialogs().texts().contains(kIncluded));
        // After the rollback only ANA remains, and the repeated include gets code 2, so neither
        // the uncommitted row nor the failed include used up a code.
        held.rollback();
    }
    EXPECT_EQ(VoterCount(*s), 1);
    dialogs().clear();
    include();
    EXPECT_EQ(dialogs().last(), kIncluded);
    EXPECT_EQ(FindVoter(*s, QStringLiteral("NOME"), QStringLiteral("BRUNO")).codigo,
              QStringLiteral("2"));
}

// 31/02/1970 names no real day, so the birth date is stored empty while the record is still
// included.
TEST_F(IncludeTest, ImpossibleBirthDateStoresEmpty) {
    screen.boxes[BoxName] = QStringLiteral("JOSE");
    screen.boxes[BoxBirth] = QStringLiteral("31/02/1970");
    include();
    EXPECT_EQ(FindVoter(*s, QStringLiteral("NOME"), QStringLiteral("JOSE")).datanasc, QString());
}

// Of the three rows, two are stored as ANA and one as Ana. Two name questions come before the
// success, each proposing Não. Both answers start with s, so the new record takes code 3 + 1 = 4.
TEST_F(IncludeTest, SameNameTwiceAsksTwice) {
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ANA"}},
                   {{"CODIGO", "2"}, {"NOME", "ANA"}},
                   {{"CODIGO", "3"}, {"NOME", "Ana"}}});
    screen.boxes[BoxName] = QStringLiteral("ANA");
    dialogs().answerInput(QStringLiteral("sim"));
    dialogs().answerInput(QStringLiteral("S"));
    include();
    EXPECT_EQ(dialogs().texts(), (QStringList{kNameQuestion, kNameQuestion, kIncluded}));
    EXPECT_EQ(dialogs().shown[0].proposed, QStringLiteral("Não"));
    EXPECT_EQ(VoterCount(*s), 4);
    EXPECT_EQ(screen.boxes[BoxCode], QStringLiteral("4"));
}

TEST_F(IncludeTest, AnyAnswerNotStartingWithSRefuses) {
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ANA"}}});
    // Não, an empty answer and " sim" with a leading space each refuse. A refusal shows
    // kNotIncluded right after the question and stores nothing.
    for (const QString &answer : {QStringLiteral("Não"), QString(), QStringLiteral(" sim")}) {
        dialogs().clear();
        screen.boxes[BoxName] = QStringLiteral("ANA");
        dialogs().answerInput(answer);
        include();
        EXPECT_EQ(dialogs().texts(), (QStringList{kNameQuestion, kNotIncluded}))
            << answer.toStdString();
    }
    EXPECT_EQ(VoterCount(*s), 1);
}

TEST_F(IncludeTest, CpfQuestionsComeInNameOrderAndOnlyForATypedCpf) {
    const QString cpf = QStringLiteral("529.982.247-25");
    // ZECA, ALICE and the CARLOS of code 5 share the CPF, while the CARLOS of code 2 has another.
    // The expected order is ALICE's CPF question, the two CARLOS name questions, then the CPF
    // questions of CARLOS and ZECA. Five answers of s cover the five questions.
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ZECA"}, {"cpfcgc", cpf}},
                   {{"CODIGO", "2"}, {"NOME", "CARLOS"}, {"cpfcgc", "111"}},
                   {{"CODIGO", "3"}, {"NOME", "ALICE"}, {"cpfcgc", cpf}},
                   {{"CODIGO", "4"}, {"NOME", "BETO"}, {"cpfcgc", ""}},
                   {{"CODIGO", "5"}, {"NOME", "CARLOS"}, {"cpfcgc", cpf}}});
    screen.boxes[BoxName] = QStringLiteral("CARLOS");
    screen.boxes[BoxCpf] = cpf;
    for (int i = 0; i < 5; ++i)
        dialogs().answerInput(QStringLiteral("s"));
    include();
    EXPECT_EQ(dialogs().texts(),
              (QStringList{cpfQuestion("ALICE"), kNameQuestion, kNameQuestion,
                           cpfQuestion("CARLOS"), cpfQuestion("ZECA"), kIncluded}));

    // A voter without CPF is not compared with every other voter without CPF.
    dialogs().clear();
    screen.boxes[BoxName] = QStringLiteral("DORA");
    // A CPF box of spaces raises no CPF question, even though BETO's CPF is stored empty.
    screen.boxes[BoxCpf] = QStringLiteral("  ");
    include();
    EXPECT_EQ(dialogs().texts(), QStringList{kIncluded});
}

TEST_F(IncludeTest, RefusedCpfStopsTheInclude) {
    // A CPF of 123 matches ZECA. Declining that question ends the include with kNotIncluded, and
    // no name question comes since ANA is a new name.
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ZECA"}, {"cpfcgc", "123"}}});
    screen.boxes[BoxName] = QStringLiteral("ANA");
    screen.boxes[BoxCpf] = QStringLiteral("123");
    dialogs().answerInput(QStringLiteral("nao"));
    include();
    EXPECT_EQ(dialogs().texts(), (QStringList{cpfQuestion("ZECA"), kNotIncluded}));
    EXPECT_EQ(VoterCount(*s), 1);
}

class AlterTest : public RegistryTest {
  protected:
    // Every AlterTest starts with ANA (code 1, next contact 01/01/2027) on screen through a
    // consult, BETO (code 2) stored beside her, and an empty dialog log.
    void SetUp() override {
        RegistryTest::SetUp();
        AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ANA"}, {"prox", "01/01/2027"}},
                       {{"CODIGO", "2"}, {"NOME", "BETO"}}});
        screen.boxes[BoxName] = QStringLiteral("ANA");
        consult();
        dialogs().clear();
    }
};

// A next contact of "logo" is no date, so the alteration keeps the stored 01/01/2027, where an
// include would store empty. The leader is trimmed and upper-cased, and the registry's cursor
// stays on ANA.
TEST_F(AlterTest, WritesTheScreenIntoTheRecordOfTheCode) {
    screen.boxes[BoxPhones] = QStringLiteral("5555");
    screen.boxes[BoxNextContact] = QStringLiteral("logo");
    screen.leader = QStringLiteral("  lider  ");
    alter();
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral("Alteração efetuada com sucesso !!!")});
    const Voter r = FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("1"));
    EXPECT_EQ(r.fones, QStringLiteral("5555"));
    EXPECT_EQ(r.prox, QStringLiteral("01/01/2027"));
    EXPECT_EQ(r.nomelid, QStringLiteral("LIDER"));
    EXPECT_EQ(reg->voters().text(QStringLiteral("NOME")), QStringLiteral("ANA"));
}

// The notes panels give their lines ended by LF; they are stored with CR LF, the line end of the
// imported records that the relatives' birthday search reads, also after an alteration.
TEST_F(AlterTest, NotesAreStoredWithCrLfWhateverTheLineEndsTyped) {
    struct Case {
        const char *typed;
        const char *stored;
    } cases[] = {{" Familiares\nNETA LIA 22/12/2010", " Familiares\r\nNETA LIA 22/12/2010"},
                 {"linha 1\r\nlinha 2\n", "linha 1\r\nlinha 2\r\n"},
                 {"velho Mac\rfim", "velho Mac\r\nfim"},
                 {"uma linha só", "uma linha só"},
                 {"\n\n", "\r\n\r\n"}};
    // Each case goes through the first and third panels, and the middle panel's LF always becomes
    // CR LF. A lone CR, as in "velho Mac\rfim", also becomes CR LF, and an existing CR LF pair is
    // not doubled.
    for (const Case &c : cases) {
        screen.notes = {QString::fromUtf8(c.typed), QStringLiteral("pedido\nsegundo"),
                        QString::fromUtf8(c.typed)};
        alter();
        const Voter r = FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("1"));
        EXPECT_EQ(r.obs3, QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(r.obs, QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(r.obs2, QStringLiteral("pedido\r\nsegundo"));
    }
}

// The alteration writes the screen into the record whose code is in the code box, so typing 2 puts
// ANA's data over BETO's record.
TEST_F(AlterTest, AnotherExistingCodeOverwritesThatRecord) {
    screen.boxes[BoxCode] = QStringLiteral("2");
    alter();
    EXPECT_EQ(FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("2")).nome,
              QStringLiteral("ANA"));
}

// Only the last alteration's dialog is checked. After an include the screen holds the new record,
// and altering it asks for the screen to be cleared first; BETO's record is unchanged.
TEST_F(AlterTest, RefusalsAndTheirMessages) {
    screen.boxes[BoxCode] = QStringLiteral("99");
    alter();
    screen.boxes[BoxCode].clear();
    alter();
    show(reg->ClearVoterScreen());
    screen.boxes[BoxName] = QStringLiteral("NOVO");
    include();
    dialogs().clear();
    alter();
    EXPECT_EQ(dialogs().texts(),
              (QStringList{QStringLiteral("Alteração NÃO VALIDA , favor limpar a tela entrar na "
                                          "ficha novamente para fazer a modificação.")}));
    EXPECT_EQ(FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("2")).nome,
              QStringLiteral("BETO"));
}

// A code of 99 that no record has gives the short refusal, and an empty code asks for an include
// first.
TEST_F(AlterTest, CodeRefusals) {
    screen.boxes[BoxCode] = QStringLiteral("99");
    alter();
    screen.boxes[BoxCode].clear();
    alter();
    EXPECT_EQ(dialogs().texts(),
              (QStringList{QStringLiteral("Alteração NÃO VALIDA ."),
                           QStringLiteral("Primeiro inclua uma ficha, para depois alterar")}));
}

// Once an alterations password is stored, alteration returns Locked and deletion asks for the
// unlock box. Each shows the same notice, and nothing is deleted. A wrong password fails with its
// message, while " segredo " matches SEGREDO despite the case and spaces and opens the gate for
// the next alteration.
TEST_F(AlterTest, PasswordGateAndUnlock) {
    s->gates.options.digestIterations = 10;
    StorePassword(s->gates, Slot::Alterations, QStringLiteral("SEGREDO"));
    EXPECT_EQ(alter().status, SaveOutcome::Locked); // the window shows the unlock box
    const VoterConsult deleting = show(reg->DeleteVoter());
    EXPECT_EQ(dialogs().texts(),
              (QStringList{QStringLiteral("Após este aviso digite senha para acesso !!!"),
                           QStringLiteral("Após este aviso digite senha para acesso !!!")}));
    EXPECT_TRUE(deleting.unlockBox);
    EXPECT_EQ(VoterCount(*s), 2);
    EXPECT_FALSE(reg->UnlockWith(QStringLiteral("errada")));
    EXPECT_EQ(dialogs().last(), QStringLiteral("Senha incorreta !!!"));
    EXPECT_TRUE(reg->UnlockWith(QStringLiteral(" segredo ")));
    dialogs().clear();
    alter();
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral("Alteração efetuada com sucesso !!!")});
}

TEST_F(AlterTest, WritesTheTableRefusesAreNeverReportedAsDone) {
    const QString failure =
        QStringLiteral("Algo de errado nesta inclusão, o campo errado não sera cadastrado, "
                       "limpe a tela e revise essa ficha.");
    struct Case {
        const char *when;
        std::function<void()> act;
        QStringList shown;
    };
    // Each case adds a trigger on cad_inq that aborts one kind of statement, runs the action, then
    // drops the trigger before checking so the next case starts without it. The expected messages
    // end with the failure text, never a success, and both records stay as they were.
    const Case cases[] = {
        {"INSERT",
         [&] {
             screen.boxes[BoxName] = QStringLiteral("NOVO");
             include();
         },
         {failure}},
        {"UPDATE", [&] { alter(); }, {failure}},
        {"DELETE",
         [&] {
             dialogs().answerOk(true);
             show(reg->DeleteVoter());
         },
         {QStringLiteral("Ficha : ANA  (Código 1)\r\nCerteza de Apagar está Ficha "), failure}},
    };
    for (const Case &c : cases) {
        screen.boxes[BoxName] = QStringLiteral("ANA");
        // ANA is consulted again each round so that record 1 is on screen for the alteration and
        // the deletion.
        consult();
        const QString db = s->services.root.data(QStringLiteral("cadcli.MDB"));
        RawSql(db, QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON cad_inq BEGIN SELECT "
                                  "RAISE(ABORT, 'recusado'); END")
                       .arg(QLatin1String(c.when)));
        dialogs().clear();
        c.act();
        RawSql(db, QStringLiteral("DROP TRIGGER refuse"));
        EXPECT_EQ(dialogs().texts(), c.shown) << c.when;
        EXPECT_EQ(VoterCount(*s), 2) << c.when;
        EXPECT_EQ(FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("1")).nome,
                  QStringLiteral("ANA"))
            << c.when;
    }
}

using DeleteTest = AlterTest;

TEST_F(DeleteTest, CancelLeavesEverythingAndOkDeletesTheCursorRecord) {
    // With no answer queued the OkCancel question is cancelled, so both records and the screen
    // stay. With Ok queued, ANA, the record under the cursor, is deleted, the screen is cleared,
    // and the status counts 1 record.
    show(reg->DeleteVoter());
    EXPECT_EQ(dialogs().shown[0].kind, Shown::OkCancel);
    EXPECT_EQ(dialogs().shown[0].text,
              QStringLiteral("Ficha : ANA  (Código 1)\r\nCerteza de Apagar está Ficha "));
    EXPECT_EQ(dialogs().shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(VoterCount(*s), 2);
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("ANA"));

    dialogs().answerOk(true);
    const VoterConsult deleted = show(reg->DeleteVoter());
    EXPECT_EQ(dialogs().last(), QStringLiteral("Ficha Apagada !!!"));
    EXPECT_EQ(VoterCount(*s), 1);
    EXPECT_EQ(screen.boxes[BoxName], QString());
    EXPECT_EQ(deleted.status, QStringLiteral("          Arquivo com 1 cadastros "));
}

// Every include, alteration and deletion of the registry leaves its row in the history.
TEST_F(RegistryTest, IncludeAlterAndDeleteAreRecordedInTheHistory) {
    // The rows come newest first: the deletion, then the alteration holding only the phone field
    // before and after, then the include with its after values.
    Voter v;
    v.nome = QStringLiteral("BIA");
    v.fones = QStringLiteral("0800 123");
    ASSERT_EQ(reg->Include(v).status, SaveOutcome::Saved);
    show(reg->Navigate(0));
    Voter changed = FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("1"));
    changed.fones = QStringLiteral("+55 11 0000");
    ASSERT_EQ(reg->Alter(changed).status, SaveOutcome::Saved);
    show(reg->Navigate(0));
    dialogs().answerOk(true);
    show(reg->DeleteVoter());
    ASSERT_EQ(VoterCount(*s), 0);

    const std::vector<HistoryRow> rows =
        HistoryOf(s->services.store, Area::Voters, QStringLiteral("1"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].operation, HistoryOperation::Insert);
    EXPECT_EQ(rows[2].after.value(VoterField::Fones).toString(), v.fones);
    EXPECT_EQ(rows[1].operation, HistoryOperation::Alter);
    EXPECT_EQ(rows[1].before, (QJsonObject{{VoterField::Fones, v.fones}}));
    EXPECT_EQ(rows[1].after, (QJsonObject{{VoterField::Fones, changed.fones}}));
    EXPECT_EQ(rows[0].operation, HistoryOperation::Delete);
}

// The registry reads the history through a cursor it keeps: every later row is seen on the next
// opening, its own and those another workstation writes, as a fresh reading sees them.
TEST_F(RegistryTest, TheKeptHistoryCursorSeesEveryLaterRow) {
    Voter v;
    v.nome = QStringLiteral("BIA");
    ASSERT_EQ(reg->Include(v).status, SaveOutcome::Saved);
    const auto fields = [](const std::vector<VoterHistoryLine> &lines) {
        QStringList out;
        for (const VoterHistoryLine &l : lines)
            out << l.operation + u':' + l.field + u'=' + l.after;
        return out;
    };
    const QStringList first = fields(reg->HistoryLines(QStringLiteral("1")));
    ASSERT_FALSE(first.isEmpty());
    show(reg->Navigate(0));
    Voter changed = FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("1"));
    changed.fones = QStringLiteral("0800 1");
    ASSERT_EQ(reg->Alter(changed).status, SaveOutcome::Saved);
    {
        // Another workstation's alteration, through a store of its own.
        auto other = OpenRecorded(*OpenFileStore(inst.root()), inst.clock, Area::Voters);
        other->setIndex(VoterIndex::Codigo);
        other->seek(QStringLiteral("="), QStringLiteral("1"));
        ASSERT_FALSE(other->noMatch());
        other->edit();
        other->setValue(VoterField::Email, QStringLiteral("bia@exemplo.com.br"));
        other->update();
    }
    const QStringList later = fields(reg->HistoryLines(QStringLiteral("1")));
    EXPECT_EQ(later, fields(VoterHistoryLines(s->services.store, QStringLiteral("1"))));
    EXPECT_TRUE(later.contains(QStringLiteral("Alteração:fones=0800 1")))
        << later.join('|').toStdString();
    EXPECT_TRUE(later.contains(QStringLiteral("Alteração:email=bia@exemplo.com.br")))
        << later.join('|').toStdString();
    EXPECT_GT(later.size(), first.size());
}

// The history reads as the screen speaks, and an earlier value comes back as an alteration of
// its own, recorded in turn; a closed alterations gate brings nothing back.
TEST_F(RegistryTest, HistoryListsReadableLinesAndBringsAnEarlierValueBack) {
    Voter v;
    v.nome = QStringLiteral("BIA");
    v.fones = QStringLiteral("0800 123");
    ASSERT_EQ(reg->Include(v).status, SaveOutcome::Saved);
    show(reg->Navigate(0));
    Voter changed = FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("1"));
    changed.fones = QStringLiteral("+55 11 0000");
    // The clock is moved to 14/12/2026 09:05 before the alteration, so its lines carry that time
    // in the history.
    inst.clock.at = QDateTime(QDate(2026, 12, 14), QTime(9, 5));
    ASSERT_EQ(reg->Alter(changed).status, SaveOutcome::Saved);

    std::vector<VoterHistoryLine> lines = VoterHistoryLines(s->services.store, QStringLiteral("1"));
    ASSERT_GE(lines.size(), 3u);
    // Newest first: the alteration's lines (phones, and the day of the store), then the include.
    const auto phones = std::find_if(lines.begin(), lines.end(), [](const VoterHistoryLine &l) {
        return l.operation == HistoryOperation::Alter && l.field == VoterField::Fones;
    });
    ASSERT_NE(phones, lines.end());
    EXPECT_EQ(lines.front().operation, HistoryOperation::Alter);
    EXPECT_EQ(lines.back().operation, HistoryOperation::Insert);
    EXPECT_EQ(phones->when, QStringLiteral("14/12/2026 09:05"));
    EXPECT_EQ(phones->label, QStringLiteral("Fones"));
    EXPECT_EQ(phones->before, QStringLiteral("0800 123"));
    EXPECT_EQ(phones->after, QStringLiteral("+55 11 0000"));
    EXPECT_TRUE(phones->canRestore);
    EXPECT_EQ(VoterFieldLabel(VoterField::Obs2), QStringLiteral("Pedidos"));
    // Lines from an include are never offered for restoring.
    for (const VoterHistoryLine &l : lines)
        EXPECT_FALSE(l.operation == HistoryOperation::Insert && l.canRestore)
            << l.field.toStdString();

    dialogs().clear();
    // Restoring puts "0800 123" back through a new alteration. The record shows the old value
    // again, and the history gains exactly one line at the front whose before value is the phone
    // it replaced.
    const VoterConsult back =
        show(reg->RestoreEarlierValue(QStringLiteral("1"), phones->field, phones->earlier));
    EXPECT_EQ(dialogs().texts(),
              QStringList{QStringLiteral("Valor anterior de Fones restaurado.")});
    ASSERT_TRUE(back.record.has_value());
    EXPECT_EQ(back.record->fones, QStringLiteral("0800 123"));
    EXPECT_EQ(FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("1")).fones,
              QStringLiteral("0800 123"));
    const std::vector<VoterHistoryLine> after =
        VoterHistoryLines(s->services.store, QStringLiteral("1"));
    ASSERT_EQ(after.size(), lines.size() + 1);
    EXPECT_EQ(after.front().field, VoterField::Fones);
    EXPECT_EQ(after.front().before, QStringLiteral("+55 11 0000"));

    dialogs().clear();
    // A code with no record restores nothing and says the record no longer exists.
    show(reg->RestoreEarlierValue(QStringLiteral("99"), phones->field, phones->earlier));
    EXPECT_EQ(dialogs().texts(),
              QStringList{QStringLiteral("Esta ficha não existe mais; nada foi restaurado.")});
}

TEST_F(RegistryTest, ClearProposesTodayAndTheStandardNotes) {
    s->settings.write(QStringLiteral("obs_inq"), QStringLiteral("Esporte que gosta :"));
    screen.boxes[BoxName] = QStringLiteral("X");
    screen.vote = 0;
    results << QStringLiteral("a");
    s->selection.replace({QStringLiteral("1")}, {QStringLiteral("x")});
    // The clear empties the boxes, puts today in the card date and the obs_inq setting in the
    // first notes panel, and sets the vote to 2. It also empties the results and the selection,
    // and asks for focus on the name box and for the overlays to be reset.
    const VoterConsult cleared = show(reg->ClearVoterScreen());
    EXPECT_EQ(screen.boxes[BoxName], QString());
    EXPECT_EQ(screen.boxes[BoxCardDate], QStringLiteral("13/12/2026"));
    EXPECT_EQ(screen.notes[0], QStringLiteral("Esporte que gosta :"));
    EXPECT_EQ(screen.vote, 2);
    EXPECT_TRUE(results.isEmpty());
    EXPECT_FALSE(s->selection.foundAny());
    EXPECT_EQ(cleared.focus, int(BoxName));
    EXPECT_EQ(cleared.status, QStringLiteral("          Arquivo com 0 cadastros "));
    EXPECT_TRUE(cleared.resetOverlays);
}

TEST_F(RegistryTest, LeavingTheScreenKeepsTheAddressForTheLetters) {
    screen.boxes[BoxAddress] = QStringLiteral("RUA A, 1");
    screen.boxes[BoxCode] = QStringLiteral("0800");
    // Leaving copies the address and code boxes into currentVoter as typed, even a code such as
    // 0800.
    leave();
    EXPECT_EQ(s->currentVoter.lastVoterAddress, QStringLiteral("RUA A, 1"));
    EXPECT_EQ(s->currentVoter.code, QStringLiteral("0800"));
}

} // namespace
} // namespace votrana::test
