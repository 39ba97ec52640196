/*
 * Stores Voter records in a table opened from a temporary install and reads them back. The tests
 * check that every field survives, that nulls read as empty text, an invalid date and a vote of 2,
 * and which columns write leaves alone. The fixture adds a record, sets its code, lets write fill
 * the rest and updates, then seeks the record on the code index. Voter::fromValues and
 * VoterColumns are checked as the two other ways of reading a record.
 */
#include "appstate.h"
#include "fakes.h"
#include "fields.h"
#include "voter.h"

#include <gtest/gtest.h>

namespace votrana::test {
namespace {

class VoterStoreTest : public ::testing::Test {
  protected:
    // Each test gets its own install and its own open voters table.
    void SetUp() override { voters = inst.startedSession().services.store.open(Area::Voters); }
    // Adds the voter as a new record with its code, and reads it back by that code.
    Voter roundTrip(const Voter &v) {
        voters->addNew();
        // The code is set here because write does not store it, as WriteLeavesTheCodeToTheInclude
        // shows.
        voters->setValue(VoterField::Codigo, v.codigo);
        v.write(*voters);
        voters->update();
        return readBack(v.codigo);
    }
    Voter readBack(const QString &code) {
        // Seeks an exact match on the code index; a missing code fails the check, but the read
        // still goes ahead.
        voters->setIndex(VoterIndex::Codigo);
        voters->seek(QStringLiteral("="), code);
        EXPECT_FALSE(voters->noMatch());
        return Voter::read(*voters);
    }
    TempInstall inst;
    std::shared_ptr<Table> voters;
};

Voter everyField() {
    Voter v;
    QString *const texts[] = {
        &v.codigo, &v.nomelid,  &v.nome,     &v.endereco, &v.bairro, &v.cep,       &v.cidest,
        &v.fones,  &v.sexo2,    &v.estciv2,  &v.datanasc, &v.prof,   &v.endprof,   &v.natural,
        &v.zona,   &v.secao,    &v.distrito, &v.titulo,   &v.rg,     &v.cpfcgc,    &v.prox,
        &v.email,  &v.filiacao, &v.obs,      &v.obs2,     &v.obs3,   &v.baselegal, &v.datacons};
    // Each text field gets its own number wrapped in blanks, so a swapped or trimmed field shows
    // up as a mismatch.
    int n = 0;
    for (QString *t : texts)
        *t = QStringLiteral(" v%1 ").arg(++n); // blanks kept, every field told apart
    // Some fields then get values of a particular form: dates for the birth and next-contact
    // fields, a long phone text, and memo text with CR LF and an accented letter.
    v.codigo = QStringLiteral("41");
    v.datanasc = QStringLiteral("12/05/1970");
    v.prox = QStringLiteral("01/02/2027");
    v.fones = QStringLiteral("0800 +55 11 00000000000000000000");
    v.obs3 = QStringLiteral("PAI 12/05\r\nMÃE 13/06\r\n");
    v.data0 = QDate(2026, 12, 13);
    v.voto = 1;
    return v;
}

// Compares every field that everyField sets, data0 and voto included.
bool same(const Voter &a, const Voter &b) {
    return a.codigo == b.codigo && a.nomelid == b.nomelid && a.nome == b.nome &&
           a.endereco == b.endereco && a.bairro == b.bairro && a.cep == b.cep &&
           a.cidest == b.cidest && a.fones == b.fones && a.sexo2 == b.sexo2 &&
           a.estciv2 == b.estciv2 && a.datanasc == b.datanasc && a.prof == b.prof &&
           a.endprof == b.endprof && a.natural == b.natural && a.zona == b.zona &&
           a.secao == b.secao && a.distrito == b.distrito && a.titulo == b.titulo && a.rg == b.rg &&
           a.cpfcgc == b.cpfcgc && a.prox == b.prox && a.email == b.email &&
           a.filiacao == b.filiacao && a.data0 == b.data0 && a.voto == b.voto && a.obs == b.obs &&
           a.obs2 == b.obs2 && a.obs3 == b.obs3 && a.baselegal == b.baselegal &&
           a.datacons == b.datacons;
}

TEST_F(VoterStoreTest, EveryFieldComesBackByteForByte) {
    const Voter v = everyField();
    EXPECT_TRUE(same(roundTrip(v), v));
}

// A record holding only its code shows how each null field reads back.
TEST_F(VoterStoreTest, NullsReadAsEmptyAndNullVoteAsTwo) {
    voters->addNew();
    voters->setValue(VoterField::Codigo, QStringLiteral("5"));
    voters->update();
    const Voter v = readBack(QStringLiteral("5"));
    EXPECT_EQ(v.nome, QString());
    EXPECT_EQ(v.obs3, QString());
    EXPECT_EQ(v.voto, 2);
    EXPECT_FALSE(v.data0.isValid());
}

TEST_F(VoterStoreTest, NoDateIsWrittenAsANull) {
    Voter v = everyField();
    v.data0 = QDate();
    EXPECT_FALSE(roundTrip(v).data0.isValid());
    EXPECT_TRUE(voters->isNull(VoterField::Data0));
}

// prox is written only when it holds a full dd/MM/yyyy date. A word leaves a new record's column
// null, a full date is stored, and a short form like 3/4/27 leaves the stored date as it was.
TEST_F(VoterStoreTest, NextContactIsWrittenOnlyWhenItIsADate) {
    Voter v = everyField();
    v.prox = QStringLiteral("amanhã");
    roundTrip(v);
    EXPECT_TRUE(voters->isNull(VoterField::Prox)); // a new record leaves it null
    voters->edit();
    v.prox = QStringLiteral("03/04/2027");
    v.write(*voters);
    voters->update();
    voters->edit();
    v.prox = QStringLiteral("3/4/27");
    v.write(*voters);
    voters->update();
    EXPECT_EQ(readBack(v.codigo).prox, QStringLiteral("03/04/2027")); // kept its value
}

// After an edit that changes codigo, the record is still found under the old code 41, so write
// leaves the code column untouched.
TEST_F(VoterStoreTest, WriteLeavesTheCodeToTheInclude) {
    Voter v = everyField();
    roundTrip(v);
    voters->edit();
    v.codigo = QStringLiteral("99");
    v.write(*voters);
    voters->update();
    EXPECT_EQ(readBack(QStringLiteral("41")).nome, v.nome);
}

// Three records are added. Then one VoterColumns, built after the name index is set, reads each
// record of a walk in name order.
TEST_F(VoterStoreTest, ColumnsMadeOnceReadEveryRecordOfAWalk) {
    for (const char *code : {"1", "2", "3"}) {
        Voter v = everyField();
        v.codigo = QString::fromLatin1(code);
        v.nome = QStringLiteral("NOME ") + v.codigo;
        roundTrip(v);
    }
    voters->setIndex(VoterIndex::Nome);
    const VoterColumns columns(*voters);
    QStringList names;
    for (voters->moveFirst(); !voters->eof(); voters->moveNext())
        names << columns.read(*voters).nome;
    EXPECT_EQ(names, (QStringList{"NOME 1", "NOME 2", "NOME 3"}));
}

TEST(VoterValues, FromValuesFollowsTheFieldList) {
    const Voter v = everyField();
    QVariantList values;
    // Builds one value per name in Voter::fields(), in that order, with nulls in all but four
    // fields.
    for (const QString &f : Voter::fields()) {
        if (f == VoterField::Data0)
            values << v.data0;
        else if (f == VoterField::Voto)
            values << v.voto;
        else if (f == VoterField::Codigo)
            values << v.codigo;
        else if (f == VoterField::Obs3)
            values << v.obs3;
        else
            values << QVariant(); // null
    }
    const Voter r = Voter::fromValues(values);
    EXPECT_EQ(r.codigo, v.codigo);
    EXPECT_EQ(r.obs3, v.obs3);
    EXPECT_EQ(r.data0, v.data0);
    EXPECT_EQ(r.voto, 1);
    EXPECT_EQ(r.nome, QString());
    // An empty list reads as if every field were null, so the vote falls back to 2.
    EXPECT_EQ(Voter::fromValues({}).voto, 2);
}

} // namespace
} // namespace votrana::test
