/*
 * Checks the voter screen's entry rules against a fixed context, using plain values and free
 * functions, so no window or store is needed. The rules covered are what Enter turns a typed box
 * into and whether a message comes with it, the order Enter walks the boxes, the arrow-key
 * neighbours, the CPF check digits and the cutting of the neighbourhood list.
 */
#include "entryrules.h"
#include "voterrecord.h"

#include <gtest/gtest.h>

namespace votrana {
namespace {

// The context's day is fixed at 13/12/2026, so ages and two-digit years in the birth and
// next-contact cases come out the same on every run; the neighbourhood list ends with an empty
// entry.
EntryContext context() {
    EntryContext c;
    c.neighbourhoods = {QStringLiteral("CENTRO"), QStringLiteral("VILA NOVA"),
                        QStringLiteral("JARDIM AMÉRICA"), QString()};
    c.defaultCity = QStringLiteral("CAMPINAS - SP");
    c.today = QDate(2026, 12, 13);
    return c;
}

// One row of the Enter table: the box, the typed text, the text expected after Enter, and whether
// a non-empty message is expected with it.
struct EnterCase {
    int box;
    const char *typed;
    const char *after;
    bool message;
};

TEST(EntryRules, EnterCompletesTheBox) {
    // Worked dates: 12/05/1970 against 13/12/2026 gives 56 years, since the May birthday has
    // passed. "120570" reads as 1970. "31021970" and "310299" name a 31 February, so the typed
    // text stays as it is, and only the birth box adds a message for it.
    const EnterCase cases[] = {
        {BoxLeader, " s", "Sim", false},
        {BoxLeader, "joao", "J", false},
        {BoxDistrictName, "cent", "CENTRO", false},
        {BoxDistrictName, "vila", "VILA NOVA", false},
        // later entries are compared with the text already replaced
        {BoxDistrictName, "a", "VILA NOVA", false},
        {BoxDistrictName, "PORTO", "PORTO", true},
        {BoxDistrictName, "", "", false},
        {BoxCep, "01001000", "01001-000", false},
        {BoxCep, " 01001000 ", "01001-000", false},
        {BoxCep, "0100.1000", "0100.1000", false},
        {BoxCep, "0100100", "0100100", false},
        {BoxCity, "", "CAMPINAS - SP", false},
        {BoxCity, "  ", "CAMPINAS - SP", false},
        {BoxCity, "SANTOS - SP", "SANTOS - SP", false},
        {BoxSex, "f", "Feminino", false},
        {BoxSex, " m", "Masculino", false},
        {BoxSex, "x", "X", false},
        {BoxSex, "   ", "", false},
        {BoxMarital, " ", "", false},
        {BoxLeader, "  ", "", false},
        {BoxMarital, "casado", "Casado(a)", false},
        {BoxMarital, "d", "Divorciado(a)", false},
        {BoxMarital, "q", "Q", false},
        {BoxBirth, "12051970", "12/05/1970    56  Anos", false},
        {BoxBirth, "120570", "12/05/1970    56  Anos", false},
        {BoxBirth, "12/05/1970", "12/05/1970    56  Anos", false},
        {BoxBirth, "", "", true},
        {BoxBirth, "31021970", "31021970", true},
        {BoxCpf, "52998224725", "529.982.247-25", false},
        {BoxCpf, "5299822472", "5299822472", false},
        {BoxNextContact, "311202", "31/12/2002", false},
        {BoxNextContact, "310299", "310299", false},
        {BoxNextContact, "01012027", "01/01/2027", false},
        {BoxName, "maria", "maria", false},
    };
    for (const auto &c : cases) {
        const Completion r = CompleteOnEnter(c.box, QString::fromUtf8(c.typed), context());
        EXPECT_EQ(r.text, QString::fromUtf8(c.after)) << c.box << " " << c.typed;
        EXPECT_EQ(!r.message.isEmpty(), c.message) << c.box << " " << c.typed;
    }
    EXPECT_TRUE(CompleteOnEnter(BoxBirth, QString(), context())
                    .message.startsWith(QStringLiteral(
                        "Cuidado não esta no formato de data, digite 2 digitos para o "
                        "dia , 2 para o mes e 4 para o ano ")));
    // With VILA listed before VILA NOVA, "vil" first becomes VILA, and that replaced text then
    // matches VILA NOVA, so the later, longer entry is what remains.
    EntryContext growing = context();
    growing.neighbourhoods = QStringList{QStringLiteral("VILA"), QStringLiteral("VILA NOVA")};
    EXPECT_EQ(CompleteOnEnter(BoxDistrictName, QStringLiteral("vil"), growing).text,
              QStringLiteral("VILA NOVA"));
    EXPECT_TRUE(CompleteOnEnter(BoxDistrictName, QStringLiteral("X"), context())
                    .message.startsWith(QStringLiteral("Bairro não encontrado")));
}

TEST(EntryRules, EnterOrderRunsThroughTheEmailBeforeTheId) {
    QList<int> order{0};
    // Starts at box 0 and follows NextBoxOnEnter until it yields kNotesTarget. The expected list
    // takes box 21 right after 17, then 18, 19 and 20, then the notes.
    for (int b = 0; b != kNotesTarget; b = NextBoxOnEnter(b))
        order << NextBoxOnEnter(b);
    const QList<int> expected{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,          11,
                              12, 13, 14, 15, 16, 17, 21, 18, 19, 20, kNotesTarget};
    EXPECT_EQ(order, expected);
}

TEST(EntryRules, ArrowsAndCtrlA) {
    // -2 comes back above box 0 whatever the flag, and above box 21 unless the flag is set, when
    // it is box 20; below both 20 and 21 lies the notes target.
    EXPECT_EQ(BoxAbove(0, false), -2);
    EXPECT_EQ(BoxAbove(1, false), 0);
    EXPECT_EQ(BoxAbove(21, false), -2);
    EXPECT_EQ(BoxAbove(21, true), 20);
    EXPECT_EQ(BoxAbove(0, true), -2);
    EXPECT_EQ(BoxBelow(0), 1);
    EXPECT_EQ(BoxBelow(19), 20);
    EXPECT_EQ(BoxBelow(20), kNotesTarget);
    EXPECT_EQ(BoxBelow(21), kNotesTarget);
    EXPECT_TRUE(CapitalizesOnLeave(19));
    EXPECT_FALSE(CapitalizesOnLeave(20));
    EXPECT_FALSE(CapitalizesOnLeave(21));
}

// 52998224725 passes. The first nine digits weighted 10 down to 2 sum to 295, remainder 9 mod 11,
// so the digit is 11 - 9 = 2. Adding that digit, weights 11 down to 2 sum to 347, remainder 6, so
// the digit is 5. Changing the last digit to 4 fails and leaves the text unformatted.
TEST(CpfCheck, CheckDigits) {
    const CpfCheck good = CheckCpfDigits(QStringLiteral("52998224725"));
    EXPECT_TRUE(good.checked);
    EXPECT_TRUE(good.valid);
    EXPECT_EQ(good.text, QStringLiteral("529.982.247-25"));
    const CpfCheck bad = CheckCpfDigits(QStringLiteral("52998224724"));
    EXPECT_TRUE(bad.checked);
    EXPECT_FALSE(bad.valid);
    EXPECT_EQ(bad.text, QStringLiteral("52998224724"));
    EXPECT_TRUE(CheckCpfDigits(QStringLiteral("00000000000")).valid); // remainders 0 give digit 0
    EXPECT_FALSE(CheckCpfDigits(QStringLiteral("1234567890")).checked);
    EXPECT_FALSE(CheckCpfDigits(QStringLiteral("12345678901234")).checked); // company numbers pass
    EXPECT_FALSE(CheckCpfDigits(QStringLiteral("5299822472X")).valid);
}

// Pieces are cut at each CR LF. A blank line between two line ends is kept as an empty entry,
// while a blank or space-only piece after the last line end is dropped.
TEST(NeighbourhoodList, CutAtEveryLineEnd) {
    EXPECT_EQ(ParseNeighbourhoodList(QStringLiteral("CENTRO\r\nVILA\r\n\r\nALTO")),
              (QStringList{"CENTRO", "VILA", "", "ALTO"}));
    EXPECT_EQ(ParseNeighbourhoodList(QStringLiteral("CENTRO\r\nVILA\r\n\r\n")),
              (QStringList{"CENTRO", "VILA", ""}));
    EXPECT_EQ(ParseNeighbourhoodList(QStringLiteral("A\r\n  ")), (QStringList{"A"}));
    EXPECT_TRUE(ParseNeighbourhoodList(QString()).isEmpty());
}

} // namespace
} // namespace votrana
