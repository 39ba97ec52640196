// The classes of a small list against a small registry: the same checked CPF is the same person,
// the same folded name with the same birth date or phone is a probable duplicate, two checked
// CPFs that differ are two people, and a row that cannot be read is rejected with its reason.
#include "brazil.h"
#include "importclassifier.h"

#include <gtest/gtest.h>

using namespace votrana;

namespace {

PersonKeys Keys(const char *name, const char *cpf = "", QDate birth = {}, QStringList phones = {}) {
    PersonKeys keys;
    keys.nameKey = NameKey(QString::fromUtf8(name));
    keys.cpf = ReadCpf(QString::fromUtf8(cpf)).digits;
    keys.birth = birth;
    for (const QString &phone : phones)
        keys.phoneKeys.append(ReadPhone(phone).key());
    return keys;
}

class ImportClasses : public ::testing::Test {
  protected:
    void SetUp() override {
        classifier.addRegistryVoter(
            1, Keys("LUIZ DE SOUZA", "529.982.247-25", QDate(1980, 3, 1), {"(11) 98765-4321"}));
        classifier.addRegistryVoter(
            2, Keys("MARIA DAS DORES", "", QDate(1970, 1, 1), {"(11) 3333-4444"}));
        classifier.addRegistryVoter(3, Keys("ANA LIMA", "111.444.777-35", QDate(1990, 5, 5)));
    }
    ImportVerdict classify(qint64 fileRow, const PersonKeys &keys, const char *reject = "") {
        return classifier.classify(ImportRow{fileRow, keys, QString::fromUtf8(reject)});
    }
    ImportClassifier classifier;
};

TEST_F(ImportClasses, EachRowEndsInOneClass) {
    const struct {
        qint64 fileRow;
        PersonKeys keys;
        const char *reject;
        ImportClass kind;
        qint64 registryCode;
        qint64 matchedRow;
        const char *reason;
    } rows[] = {
        {2, Keys("Luís Sousa", "52998224725"), "", ImportClass::SamePerson, 1, 0,
         "Mesmo CPF da ficha 1"},
        {3, Keys("Maria Dores", "", QDate(1970, 1, 1)), "", ImportClass::ProbableDuplicate, 2, 0,
         "Mesmo nome e nascimento da ficha 2"},
        {4, Keys("MARIA DORES", "", QDate(1971, 1, 1), {"11 3333-4444"}), "",
         ImportClass::ProbableDuplicate, 2, 0, "Mesmo nome e telefone da ficha 2"},
        // Same name and birth as voter 3, but a different checked CPF: another person.
        {5, Keys("ANA LIMA", "123.456.789-09", QDate(1990, 5, 5)), "", ImportClass::New, 0, 0, ""},
        {6, Keys("JOÃO NOVO", "", QDate(2001, 7, 7)), "", ImportClass::New, 0, 0, ""},
        {7, Keys("JOAO NOVO", "", QDate(2001, 7, 7)), "", ImportClass::ProbableDuplicate, 0, 6,
         "Mesmo nome e nascimento da linha 6"},
        {8, Keys("PEDRO"), "CPF com dígito verificador errado: \"529.982.247-26\"",
         ImportClass::Rejected, 0, 0, "CPF com dígito verificador errado: \"529.982.247-26\""},
        {9, Keys(" - "), "", ImportClass::Rejected, 0, 0, "Linha sem nome"},
        {10, Keys("A. LIMA", "12345678909"), "", ImportClass::SamePerson, 0, 5,
         "Mesmo CPF da linha 5"},
        // The same person as voter 1 twice in the file: both name the voter.
        {11, Keys("LUIZ SOUZA", "529.982.247-25"), "", ImportClass::SamePerson, 1, 0,
         "Mesmo CPF da ficha 1"},
        // Same name as voter 1 with another birth date and no shared phone: new.
        {12, Keys("LUIZ DE SOUZA", "", QDate(1981, 3, 1), {"(21) 2222-1111"}), "", ImportClass::New,
         0, 0, ""},
    };
    for (const auto &r : rows) {
        const ImportVerdict v = classify(r.fileRow, r.keys, r.reject);
        EXPECT_EQ(v.kind, r.kind) << "row " << r.fileRow;
        EXPECT_EQ(v.registryCode, r.registryCode) << "row " << r.fileRow;
        EXPECT_EQ(v.fileRow, r.matchedRow) << "row " << r.fileRow;
        EXPECT_EQ(v.reason, QString::fromUtf8(r.reason)) << "row " << r.fileRow;
    }
}

TEST_F(ImportClasses, AProbableMatchPrefersTheRegistryAndTheBirthDate) {
    // An earlier row shares the phone; voter 2 shares name and birth: the voter is named.
    EXPECT_EQ(classify(2, Keys("MARIA DORES", "", {}, {"(11) 97777-0000"})).kind, ImportClass::New);
    const ImportVerdict v =
        classify(3, Keys("MARIA DORES", "", QDate(1970, 1, 1), {"(11) 97777-0000"}));
    EXPECT_EQ(v.kind, ImportClass::ProbableDuplicate);
    EXPECT_EQ(v.registryCode, 2);
    EXPECT_EQ(v.reason, "Mesmo nome e nascimento da ficha 2");
}

// Many rows of one name and birth: each is matched to the earliest person its CPF does not tell
// apart, however many came before (the rows that could never be named are not kept).
TEST(ImportClassesOfOneName, EachRowMatchesTheEarliestPersonItsCpfAllows) {
    ImportClassifier classifier;
    const QDate birth(1980, 3, 1);
    auto classify = [&](qint64 row, const char *cpf) {
        return classifier.classify(ImportRow{row, Keys("JOSE DA SILVA", cpf, birth), {}});
    };
    EXPECT_EQ(classify(2, "529.982.247-25").kind, ImportClass::New);
    EXPECT_EQ(classify(3, "111.444.777-35").kind, ImportClass::New); // two CPFs: two people
    const ImportVerdict noCpf = classify(4, "");
    EXPECT_EQ(noCpf.kind, ImportClass::ProbableDuplicate);
    EXPECT_EQ(noCpf.fileRow, 2);
    const ImportVerdict third = classify(5, "123.456.789-09");
    EXPECT_EQ(third.kind, ImportClass::ProbableDuplicate);
    EXPECT_EQ(third.fileRow, 4); // rows 2 and 3 carry other CPFs
    for (qint64 row = 6; row < 20006; ++row)
        EXPECT_EQ(classify(row, "").fileRow, 2);
    const ImportVerdict last = classify(20006, "123.456.789-09");
    EXPECT_EQ(last.kind, ImportClass::SamePerson);
    EXPECT_EQ(last.fileRow, 5);
}

} // namespace
