// The data subject's rights on the registry: the subject's data written out, the legal basis on
// the record, and erasure everywhere.
#include "fields.h"
#include "history.h"
#include "schema.h"
#include "subjectdata.h"
#include "votertesting.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace votrana::test {
namespace {

// The name is searched in the files as UTF-8 bytes, so its accented letter matches only copies
// stored in that encoding.
const QString kName = QStringLiteral("ZULMIRA QUITÉRIA");

class SubjectTest : public RegistryTest {
  protected:
    // Stores the subject with a vote, an affiliation, a legal basis and a note. It then adds a
    // second voter whose notes hold her name in other letter cases along with her phone, and an
    // account whose origin holds her name in mixed case. The dialog log is cleared so each test
    // sees only its own messages.
    void SetUp() override {
        RegistryTest::SetUp();
        Voter v;
        v.nome = kName;
        v.fones = QStringLiteral("(11) 98765-4321 / 0800 777");
        v.email = QStringLiteral("zulmira@exemplo.com.br");
        v.voto = 0;
        v.filiacao = QStringLiteral("PARTIDO X");
        v.baselegal = QStringLiteral("Consentimento");
        v.datacons = QStringLiteral("01/02/2026");
        v.obs = QStringLiteral("gosta de futebol");
        code = reg->Include(v).code;
        Voter other;
        other.nome = QStringLiteral("BETO");
        other.obs = QStringLiteral("vizinho de zulmira quitéria, tel (11) 98765-4321");
        other.obs2 = QStringLiteral("amigo de ZULMIRA QUITÉRIA");
        reg->Include(other);
        AddRecords(s->services.store, Area::Accounts,
                   {{{AccountField::CodCont, 7},
                     {AccountField::Desc, QStringLiteral("doação")},
                     {AccountField::Origem, QStringLiteral("Zulmira Quitéria")}}});
        dialogs().clear();
    }
    // How many times the file's bytes hold the text.
    int inFile(const QString &name, const QString &text) {
        QFile f(inst.data(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll(), needle = text.toUtf8();
        int n = 0;
        // Each search restarts one byte after the last hit, so overlapping copies are counted as
        // well.
        for (qsizetype at = bytes.indexOf(needle); at >= 0; at = bytes.indexOf(needle, at + 1))
            ++n;
        return n;
    }
    // The code the include gave the subject, used by every test here.
    QString code;
};

TEST_F(SubjectTest, SubjectDataHoldsEveryFieldTheHistoryAndWhereThePersonAppears) {
    // The single history row is the include's, and the single appearance is the account of code 7.
    // The other voter's notes, though they hold her name, are not among the appearances.
    const SubjectData data = GatherSubjectData(s->services.store, code);
    EXPECT_EQ(data.voter.nome, kName);
    ASSERT_EQ(data.history.size(), 1u);
    ASSERT_EQ(data.appearances.size(), 1u);
    EXPECT_EQ(data.appearances[0].code, QStringLiteral("7"));

    // The JSON has one entry per voter field, each value under "dado". Only sensitive fields carry
    // the "sensivel" key, so the name's entry lacks it.
    const QJsonObject json = SubjectDataJson(data, inst.clock.at);
    const QJsonObject fields = json.value(QStringLiteral("campos")).toObject();
    EXPECT_EQ(fields.size(), Voter::fields().size());
    EXPECT_EQ(fields.value(VoterField::Fones).toObject().value(QStringLiteral("dado")).toString(),
              QStringLiteral("(11) 98765-4321 / 0800 777"));
    EXPECT_TRUE(
        fields.value(VoterField::Voto).toObject().value(QStringLiteral("sensivel")).toBool());
    EXPECT_TRUE(
        fields.value(VoterField::Filiacao).toObject().value(QStringLiteral("sensivel")).toBool());
    EXPECT_FALSE(fields.value(VoterField::Nome).toObject().contains(QStringLiteral("sensivel")));
    EXPECT_EQ(fields.value(VoterField::BaseLegal).toObject().value(QStringLiteral("dado")),
              QStringLiteral("Consentimento"));
    EXPECT_EQ(json.value(QStringLiteral("historico")).toArray().size(), 1);
    EXPECT_EQ(json.value(QStringLiteral("aparece_em")).toArray().size(), 1);

    // In the report rows, the vote 0 set in SetUp reads as "Voto Certo" and is marked SENSÍVEL.
    const auto rows = SubjectDataRows(data, inst.clock.at);
    const auto voto = std::find_if(rows.begin(), rows.end(), [](const auto &r) {
        return r.value(ReportField::T(1)) == QStringLiteral("Voto");
    });
    ASSERT_NE(voto, rows.end());
    EXPECT_EQ(voto->value(ReportField::T(2)), QStringLiteral("SENSÍVEL"));
    EXPECT_EQ(voto->value(ReportField::Memo1), QStringLiteral("Voto Certo"));

    // Writing to files returns the PDF and JSON paths, and the collected messages are printed if
    // none came back. The PDF is recognised by its first five bytes.
    const SubjectFiles files = reg->WriteSubjectData(code);
    ASSERT_FALSE(files.pdf.isEmpty()) << dialogs().texts().join(u'|').toStdString();
    QFile pdf(files.pdf), js(files.json);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    ASSERT_TRUE(js.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(js.readAll()).object().value(QStringLiteral("titular")),
              kName);
    EXPECT_TRUE(dialogs().last().startsWith(QStringLiteral("Dados do titular gravados:")));

    dialogs().clear();
    // An empty code writes nothing and shows exactly one message.
    EXPECT_TRUE(reg->WriteSubjectData(QString()).pdf.isEmpty());
    EXPECT_EQ(
        dialogs().texts(),
        QStringList{QStringLiteral("Primeiro escolha uma ficha para gerar os dados do titular.")});
}

TEST_F(SubjectTest, ErasureLeavesNoTraceButTheCodeAndTheDay) {
    const qint64 before = VoterCount(*s);
    // The name must be present in both files beforehand, or the zero counts after erasure would
    // show nothing.
    ASSERT_GT(inFile(QStringLiteral("cadcli.MDB"), kName), 0);
    // The voters' history rows are kept in the voters' own file.
    const QString historyFile = AreaDef(Area::Voters).file;
    ASSERT_GT(inFile(historyFile, kName), 0);
    // Two confirmations, then one question per hit: the name in BETO's notes is taken out, his
    // copy of the phone is kept (no), the account's origin is no note and is not asked.
    for (bool answer : {true, true, true, false, true})
        dialogs().answerOk(answer);
    show(reg->EraseSubject(code));
    // Erasure removes exactly one record, and the last message warns about backups made before
    // today.
    EXPECT_EQ(VoterCount(*s), before - 1);
    const QStringList shown = dialogs().texts();
    ASSERT_GE(shown.size(), 3);
    EXPECT_TRUE(shown.last().contains(QStringLiteral("cópias de segurança feitas antes de hoje")))
        << shown.last().toStdString();

    const Voter beto = FindVoter(*s, QStringLiteral("NOME"), QStringLiteral("BETO"));
    EXPECT_FALSE(beto.obs2.contains(kName, Qt::CaseInsensitive));
    // The registry file and the history hold the name nowhere, not even in freed space.
    EXPECT_EQ(inFile(QStringLiteral("cadcli.MDB"), kName), 0);
    EXPECT_EQ(inFile(historyFile, kName), 0);
    EXPECT_EQ(inFile(historyFile, QStringLiteral("zulmira@exemplo")), 0);
    // Rows for the code remain, the newest an erasure, and every one has empty before and after
    // values.
    const std::vector<HistoryRow> rows = HistoryOf(s->services.store, Area::Voters, code);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().operation, HistoryOperation::Erase);
    for (const HistoryRow &r : rows) {
        EXPECT_TRUE(r.before.isEmpty());
        EXPECT_TRUE(r.after.isEmpty());
    }
    // No consult finds her.
    screen.boxes[BoxName] = QStringLiteral("ZULMIRA");
    // A consult by first name either finds nothing or finds records other than the erased code.
    const VoterConsult found = consult();
    EXPECT_TRUE(found.codes.isEmpty() || !found.codes.contains(code));
}

// The accounts' notes are searched as the other notes are: each hit is shown with the account's
// code and taken out only on a yes; what is taken out is gone from the file's freed space too.
TEST_F(SubjectTest, ErasureAsksForEachHitInTheAccountsNotes) {
    // Three account notes: one holds the name in mixed case, one the subject's e-mail, one
    // neither, so two questions about account notes are expected.
    AddRecords(
        s->services.store, Area::AccountNotes,
        {{{AccountNoteField::CodCont, 7},
          {AccountNoteField::Texto, QStringLiteral("recebido de Zulmira Quitéria em mãos")}},
         {{AccountNoteField::CodCont, 8},
          {AccountNoteField::Texto, QStringLiteral("recibo para zulmira@exemplo.com.br")}},
         {{AccountNoteField::CodCont, 9}, {AccountNoteField::Texto, QStringLiteral("nada")}}});
    // Two confirmations; BETO's three hits kept; the account's two: the name out, the e-mail kept.
    for (bool answer : {true, true, false, false, false, true, false})
        dialogs().answerOk(answer);
    show(reg->EraseSubject(code));
    const QStringList shown = dialogs().texts();
    const QStringList asked = shown.filter(QStringLiteral("anotação da conta"));
    ASSERT_EQ(asked.size(), 2) << shown.join('|').toStdString();
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("\"") + kName +
                                    QStringLiteral("\" aparece em anotação da conta 7:")))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[1].contains(QStringLiteral("aparece em anotação da conta 8:")))
        << asked[1].toStdString();

    // The notes read back show the name cut out with its surroundings left as they were, hence the
    // double space. The e-mail stays, and the note without a hit is untouched.
    QStringList notes;
    auto context = s->services.store.open(Area::AccountNotes);
    for (context->moveFirst(); !context->eof(); context->moveNext())
        notes << context->text(AccountNoteField::Texto);
    EXPECT_EQ(notes, QStringList({QStringLiteral("recebido de  em mãos"),
                                  QStringLiteral("recibo para zulmira@exemplo.com.br"),
                                  QStringLiteral("nada")}));
    // The account notes' file holds no UTF-8 copy of the mixed-case name afterwards, freed space
    // included.
    EXPECT_EQ(inFile(QStringLiteral("context.MDB"), QStringLiteral("Zulmira Quitéria")), 0);
}

TEST_F(SubjectTest, ErasureAsksTwiceAndNeedsTheAlterationsGate) {
    // The first confirmation is accepted and the second declined. Two dialogs appear, the first
    // with the critical icon, and both records remain.
    dialogs().answerOk(true);
    dialogs().answerOk(false);
    show(reg->EraseSubject(code));
    EXPECT_EQ(VoterCount(*s), 2);
    EXPECT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().shown[0].icon, MsgIcon::Critical);

    // With an alterations password stored and the gate locked, EraseSubject asks for the unlock
    // box and deletes nothing. The iteration count is set before the password is stored.
    s->gates.options.digestIterations = 10;
    StorePassword(s->gates, Slot::Alterations, QStringLiteral("CHAVE"));
    s->gates.alterationsUnlocked = false;
    dialogs().clear();
    const VoterConsult locked = reg->EraseSubject(code);
    EXPECT_TRUE(locked.unlockBox);
    EXPECT_EQ(VoterCount(*s), 2);
}

} // namespace
} // namespace votrana::test
