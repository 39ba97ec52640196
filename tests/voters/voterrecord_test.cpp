/*
 * Checks the voter record rules: how the next voter code is chosen from the codes already stored,
 * how a birth date gains the age shown beside it, how a stored record is laid out on the screen,
 * and the words shown for marital status, leader and each box's accessible name. The registry
 * cases run on a started installation through RegistryTest, whose screen is already loaded.
 */
#include "votertesting.h"

namespace votrana::test {
namespace {

using NextCodeTest = RegistryTest;

TEST_F(NextCodeTest, EmptyTableGivesOne) {
    EXPECT_EQ(NextVoterCode(reg->voters()), QStringLiteral("1"));
}

// The first record holds 900 but is the hundred-and-first from the end, so it is ignored. The last
// hundred hold codes 1 to 57 and 43 records without a code, giving 57 + 1 = 58. The check on
// index() expects the table to be left with no index set.
TEST_F(NextCodeTest, LooksOnlyAtTheLastHundredAdded) {
    std::vector<Fields> records{{{"CODIGO", "900"}, {"NOME", "ANTIGO"}}};
    for (int i = 1; i <= 57; ++i)
        records.push_back({{"CODIGO", QString::number(i)}, {"NOME", QStringLiteral("V%1").arg(i)}});
    for (int i = 0; i < 43; ++i) // the rest of the last hundred carries no code
        records.push_back({{"NOME", QStringLiteral("SEM%1").arg(i)}});
    AddVoters(*s, records);
    EXPECT_EQ(NextVoterCode(reg->voters()), QStringLiteral("58"));
    EXPECT_TRUE(reg->voters().index().isEmpty());
}

// The last hundred top out at 57, so 58 is proposed. The two older records already hold 58 and 59,
// so the proposal steps past each in turn and ends at 60.
TEST_F(NextCodeTest, MovesPastACodeAnOlderRecordCarries) {
    std::vector<Fields> records{{{"CODIGO", "58"}, {"NOME", "ANTIGO"}},
                                {{"CODIGO", "59"}, {"NOME", "OUTRO"}}};
    for (int i = 1; i <= 100; ++i)
        records.push_back(
            {{"CODIGO", QString::number(i <= 57 ? i : 1)}, {"NOME", QStringLiteral("V%1").arg(i)}});
    AddVoters(*s, records);
    EXPECT_EQ(NextVoterCode(reg->voters()), QStringLiteral("60"));
}

// Only digits at the start count: "7X" reads as 7 and "B99" as 0, so the highest code is 7 and the
// next is 8.
TEST_F(NextCodeTest, CodeValueReadsLeadingDigits) {
    EXPECT_EQ(CodeValue(QStringLiteral("12A")), 12);
    EXPECT_EQ(CodeValue(QStringLiteral("A12")), 0);
    EXPECT_EQ(CodeValue(QString()), 0);
    AddVoters(*s, {{{"CODIGO", "7X"}, {"NOME", "A"}}, {{"CODIGO", "B99"}, {"NOME", "B"}}});
    EXPECT_EQ(NextVoterCode(reg->voters()), QStringLiteral("8"));
}

struct AgeCase {
    const char *birth;
    QDate today;
    const char *shown;
};

// A real date in two-digit dd/MM/yyyy form gains the age in this fixed layout. These are left as
// they are: an age of zero, an impossible date such as 31 February, a one-digit month and an empty
// box. An age already present is replaced by the age on the given day. The second case expects 01
// a day before the first birthday.
TEST(AgeRule, BirthDateBoxCarriesTheAge) {
    const AgeCase cases[] = {
        {"12/05/1970", QDate(2026, 12, 13), "12/05/1970    56  Anos"},
        {"05/03/2024", QDate(2025, 3, 4), "05/03/2024    01  Anos"},
        {"05/03/2024", QDate(2024, 12, 1), "05/03/2024"}, // 271 days: the age reads 00
        {"31/02/1970", QDate(2026, 12, 13), "31/02/1970"},
        {"12/5/1970", QDate(2026, 12, 13), "12/5/1970"},
        {"", QDate(2026, 12, 13), ""},
        {"12/05/1970    55  Anos", QDate(2026, 12, 13), "12/05/1970    56  Anos"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BirthDateWithAge(QString::fromUtf8(c.birth), c.today), QString::fromUtf8(c.shown))
            << c.birth;
}

using ShowTest = RegistryTest;

TEST_F(ShowTest, ShowsEveryFieldWithItsDisplayRules) {
    AddVoters(*s, {{{"CODIGO", "12"},
                    {"NOMELID", "S"},
                    {"NOME", "MARIA DA SILVA"},
                    {"ENDERECO", "RUA A, 1"},
                    {"bairro", "CENTRO"},
                    {"cep", "01001-000"},
                    {"CIDEST", "SÃO PAULO - SP"},
                    {"fones", "1234"},
                    {"sexo2", "FEMININO"},
                    {"estciv2", "CASADO(A)"},
                    {"datanasc", "12/05/1970"},
                    {"prof", "PROFESSORA"},
                    {"ENDPROF", "ESCOLA"},
                    {"natural", "SANTOS"},
                    {"zona", "1"},
                    {"secao", "2"},
                    {"distrito", "3"},
                    {"titulo", "01/01/2020"},
                    {"rg", "RG1"},
                    {"cpfcgc", "529.982.247-25"},
                    {"prox", "10/10/2027"},
                    {"email", "m@x.br"},
                    {"filiacao", "Mãe"},
                    {"OBS", "o1"},
                    {"OBS2", "o2"},
                    {"OBS3", "o3"}}});
    // Voter::read takes the current record, so the cursor has to be placed first.
    reg->voters().moveFirst();
    screen.boxes[BoxLeader] = QStringLiteral("companheiro");
    screen.show(Voter::read(reg->voters()), QDate(2026, 12, 13));
    EXPECT_EQ(screen.boxes[BoxName], QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(screen.boxes[BoxLeader], QStringLiteral("companheiro")); // no field of the record
    EXPECT_EQ(screen.boxes[0], QStringLiteral("12"));
    // A stored "S" in NOMELID is shown as "SIM".
    EXPECT_EQ(screen.leader, QStringLiteral("SIM"));
    EXPECT_EQ(screen.boxes[9], QStringLiteral("Casado(a)"));
    EXPECT_EQ(screen.boxes[10], QStringLiteral("12/05/1970    56  Anos"));
    EXPECT_EQ(screen.boxes[19], QStringLiteral("529.982.247-25"));
    EXPECT_EQ(screen.boxes[21], QStringLiteral("m@x.br"));
    EXPECT_EQ(screen.relation, QStringLiteral("Mãe"));
    EXPECT_EQ(screen.notes[2], QStringLiteral("o3"));
    EXPECT_EQ(screen.vote, 2); // voto null reads as "Não se sabe"
}

// Only the first letter decides, and only in upper case: "casado" and an empty value give no word.
// LeaderDisplay turns only a bare "S" into "SIM".
TEST(MaritalStatus, FirstCapitalLetterChoosesTheWord) {
    EXPECT_EQ(MaritalWord(QStringLiteral("SOLTEIRO")), QStringLiteral("Solteiro(a)"));
    EXPECT_EQ(MaritalWord(QStringLiteral("V")), QStringLiteral("Viuvo(a)"));
    EXPECT_EQ(MaritalWord(QStringLiteral("DIV")), QStringLiteral("Divorciado(a)"));
    EXPECT_EQ(MaritalWord(QStringLiteral("casado")), QString());
    EXPECT_EQ(MaritalWord(QString()), QString());
    EXPECT_EQ(LeaderDisplay(QStringLiteral("S")), QStringLiteral("SIM"));
    EXPECT_EQ(LeaderDisplay(QStringLiteral("SILVA")), QStringLiteral("SILVA"));
}

TEST(BoxNames, AccessibleNameIsTheLabelWithoutColonAndPadding) {
    EXPECT_EQ(BoxAccessibleName(BoxName), QStringLiteral("Nome"));
    // Spaces inside a label stay, so the CEP box is named "C E P".
    EXPECT_EQ(BoxAccessibleName(BoxCep), QStringLiteral("C E P"));
    EXPECT_EQ(BoxAccessibleName(BoxCpf), QStringLiteral("CPF"));
    EXPECT_EQ(BoxAccessibleName(BoxBirth), QStringLiteral("Data Nasc"));
    EXPECT_EQ(BoxAccessibleName(BoxEmail), QStringLiteral("E-mail"));
    EXPECT_EQ(BoxAccessibleName(BoxCode), QStringLiteral("Código"));
}

} // namespace
} // namespace votrana::test
