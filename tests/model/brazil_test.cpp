// Brazilian values as people type them and spreadsheets hold them: each reading gives the
// registry's form or the reason it cannot, keeping what was typed.
#include "brazil.h"

#include <gtest/gtest.h>

using namespace votrana;

namespace {

// Every reading keeps the typed text; digits is filled only when valid and reason only when not,
// and blank input sets neither.
TEST(BrazilCpf, ReadsDigitsAndChecksThem) {
    const struct {
        const char *typed;
        bool fromNumber;
        const char *digits;
        const char *reason;
    } cases[] = {
        {"529.982.247-25", false, "52998224725", ""},
        {" 111 444 777 35 ", false, "11144477735", ""},
        {"12345678909", false, "12345678909", ""},
        {"1234567890", true, "01234567890", ""}, // a number cell lost the leading zero
        {"1234567890", false, "", "CPF deve ter 11 dígitos: \"1234567890\""},
        {"529.982.247-26", false, "", "CPF com dígito verificador errado: \"529.982.247-26\""},
        {"111.111.111-11", false, "", "CPF com dígito verificador errado: \"111.111.111-11\""},
        {"000.000.000-00", false, "", "CPF com dígito verificador errado: \"000.000.000-00\""},
        {"529.982.247-2X", false, "", "CPF com letras ou sinais: \"529.982.247-2X\""},
        {"12.345.678/0001-95", false, "", "CPF deve ter 11 dígitos: \"12.345.678/0001-95\""},
        {"   ", false, "", ""},
    };
    for (const auto &c : cases) {
        // fromNumber lets a ten-digit number cell be padded back to eleven digits; the same text
        // typed as text is refused.
        const CpfReading r = ReadCpf(QString::fromUtf8(c.typed), c.fromNumber);
        EXPECT_EQ(r.digits, QString::fromUtf8(c.digits)) << c.typed;
        EXPECT_EQ(r.reason, QString::fromUtf8(c.reason)) << c.typed;
        EXPECT_EQ(r.typed, QString::fromUtf8(c.typed)) << c.typed;
    }
    // formatted() groups valid digits with dots and a hyphen, and returns the typed text unchanged
    // when the reading failed.
    EXPECT_EQ(ReadCpf("52998224725").formatted(), "529.982.247-25");
    EXPECT_EQ(ReadCpf("5299822472X").formatted(), "5299822472X");
}

TEST(BrazilPhone, ReadsDddAndNumberAddingTheNinthDigit) {
    const struct {
        const char *typed;
        const char *defaultDdd;
        const char *formatted;
        bool mobile;
        bool added;
        const char *reason;
    } cases[] = {
        {"(11) 98765-4321", "", "(11) 98765-4321", true, false, ""},
        {"11 8765-4321", "", "(11) 98765-4321", true, true, ""},
        {"+55 (21) 7654-3210", "", "(21) 97654-3210", true, true, ""},
        {"5511987654321", "", "(11) 98765-4321", true, false, ""},
        {"0 21 11 3333-4444", "", "(11) 3333-4444", false, false, ""}, // carrier code
        {"011 3333-4444", "", "(11) 3333-4444", false, false, ""},
        {"3333-4444", "61", "(61) 3333-4444", false, false, ""},
        {"8765-4321", "61", "(61) 98765-4321", true, true, ""},
        {"3333-4444", "", "3333-4444", false, false, "Telefone sem DDD: \"3333-4444\""},
        {"(20) 3333-4444", "", "(20) 3333-4444", false, false,
         "DDD 20 não existe: \"(20) 3333-4444\""},
        {"(11) 88765-4321", "", "(11) 88765-4321", false, false,
         "Celular de 9 dígitos deve começar por 9: \"(11) 88765-4321\""},
        {"ramal 22", "", "ramal 22", false, false, "Telefone com letras ou sinais: \"ramal 22\""},
        {"+1 212 555 0100", "", "+1 212 555 0100", false, false,
         "Telefone de fora do Brasil: \"+1 212 555 0100\""},
        {"0800 123 4567", "", "0800 123 4567", false, false,
         "Número de serviço (0800), não de uma pessoa: \"0800 123 4567\""},
        {"123", "", "123", false, false, "Telefone com número de dígitos inválido: \"123\""},
    };
    for (const auto &c : cases) {
        // A missing DDD is taken from the default; eight-digit mobiles gain a leading 9 and set
        // ninthDigitAdded, while a landline such as 3333-4444 does not.
        const PhoneReading r = ReadPhone(QString::fromUtf8(c.typed), c.defaultDdd);
        EXPECT_EQ(r.formatted(), QString::fromUtf8(c.formatted)) << c.typed;
        EXPECT_EQ(r.mobile, c.mobile) << c.typed;
        EXPECT_EQ(r.ninthDigitAdded, c.added) << c.typed;
        EXPECT_EQ(r.reason, QString::fromUtf8(c.reason)) << c.typed;
    }
    // key() compares numbers after the ninth digit is added, so the old and the new form of one
    // mobile match.
    EXPECT_EQ(ReadPhone("(11) 8765-4321").key(), ReadPhone("11987654321").key());

    // ReadPhones splits on separators such as / and e, and applies the default DDD to the part
    // written without one.
    const auto several = ReadPhones("11 98765-4321 / 3333-4444 e (21) 2222-1111", "11");
    ASSERT_EQ(several.size(), 3);
    EXPECT_EQ(several[0].formatted(), "(11) 98765-4321");
    EXPECT_EQ(several[1].formatted(), "(11) 3333-4444");
    EXPECT_EQ(several[2].formatted(), "(21) 2222-1111");
}

TEST(BrazilCep, WritesFiveDigitsHyphenThree) {
    const struct {
        const char *typed;
        bool fromNumber;
        const char *cep;
        const char *reason;
    } cases[] = {
        {"01001-000", false, "01001-000", ""},
        {"01.001-000", false, "01001-000", ""},
        {"01001000", false, "01001-000", ""},
        {"1001000", true, "01001-000", ""},
        {"1001000", false, "", "CEP deve ter 8 dígitos: \"1001000\""},
        {"0100100A", false, "", "CEP deve ter 8 dígitos: \"0100100A\""},
        {"00000-000", false, "", "CEP deve ter 8 dígitos: \"00000-000\""},
        {"", false, "", ""},
    };
    for (const auto &c : cases) {
        // fromNumber pads a seven-digit number cell to eight digits; all zeros is refused, and
        // empty input gives neither cep nor reason.
        const CepReading r = ReadCep(QString::fromUtf8(c.typed), c.fromNumber);
        EXPECT_EQ(r.cep, QString::fromUtf8(c.cep)) << c.typed;
        EXPECT_EQ(r.reason, QString::fromUtf8(c.reason)) << c.typed;
    }
}

TEST(BrazilDate, ReadsTheWrittenFormsAndRefusesDaysThatNeverWere) {
    // A fixed today makes the two-digit-year window repeatable: this year's digits stay in this
    // century and the next year's go to the one before.
    const QDate today(2026, 12, 15);
    const struct {
        const char *typed;
        QDate date;
        const char *reason;
    } cases[] = {
        {"29/02/1980", QDate(1980, 2, 29), ""},
        {"1/2/80", QDate(1980, 2, 1), ""},
        {"01/02/05", QDate(2005, 2, 1), ""},
        {"31/12/26", QDate(2026, 12, 31), ""}, // this year's two digits stay in this century
        {"5/6/27", QDate(1927, 6, 5), ""},
        {"15-03-1990", QDate(1990, 3, 15), ""},
        {"15.03.1990", QDate(1990, 3, 15), ""},
        {"1990-03-15", QDate(1990, 3, 15), ""},
        {"1990-03-15 00:00:00", QDate(1990, 3, 15), ""},
        {"1990-03-15T08:30:00", QDate(1990, 3, 15), ""},
        {"31/02/2024", QDate(), "Data inexistente: \"31/02/2024\""},
        {"29/02/2023", QDate(), "Data inexistente: \"29/02/2023\""},
        {"15/03-1990", QDate(), "Data não reconhecida: \"15/03-1990\""},
        {"março de 1990", QDate(), "Data não reconhecida: \"março de 1990\""},
        {"", QDate(), ""},
    };
    for (const auto &c : cases) {
        // Separators may be slash, hyphen or dot but must not be mixed, and ISO text keeps its
        // date when a time follows.
        const DateReading r = ReadDate(QString::fromUtf8(c.typed), today);
        EXPECT_EQ(r.date, c.date) << c.typed;
        EXPECT_EQ(r.reason, QString::fromUtf8(c.reason)) << c.typed;
    }
}

TEST(BrazilDate, ReadsSpreadsheetSerialsOfThe1900System) {
    const struct {
        const char *serial;
        QDate date;
        const char *reason;
    } cases[] = {
        {"1", QDate(1900, 1, 1), ""},
        {"59", QDate(1900, 2, 28), ""},
        {"60", QDate(), "Data inexistente: 29/02/1900"},
        {"61", QDate(1900, 3, 1), ""},
        {"29281", QDate(1980, 3, 1), ""},
        {"45292", QDate(2024, 1, 1), ""},
        {"45292.75", QDate(2024, 1, 1), ""},
        {"2958465", QDate(9999, 12, 31), ""},
        {"0", QDate(), "Data não reconhecida: \"0\""},
        {"-3", QDate(), "Data não reconhecida: \"-3\""},
        {"abc", QDate(), "Data não reconhecida: \"abc\""},
    };
    for (const auto &c : cases) {
        // Serial 1 is the first day of 1900, and 60 is the leap day that system counts though the
        // calendar lacks it, so it is refused and later serials shift by one; a fractional part is
        // a time of day and is dropped.
        const DateReading r = ReadSerialDate(c.serial);
        EXPECT_EQ(r.date, c.date) << c.serial;
        EXPECT_EQ(r.reason, QString::fromUtf8(c.reason)) << c.serial;
    }
}

TEST(BrazilEmail, ChecksTheShapeOnly) {
    // Non-ASCII letters are accepted in both parts, and spaces around the address are trimmed
    // before checking.
    for (const char *good : {"ana@exemplo.com.br", "a.b+c@x-y.org", " joao_1@mail.com ",
                             "vitória1180@exemplo.com.br", "joão@açaí.com.br"})
        EXPECT_EQ(EmailProblem(good), QString()) << good;
    for (const char *bad :
         {"ana", "ana@", "@exemplo.com", "ana@exemplo", "ana@@exemplo.com", "ana maria@exemplo.com",
          "ana@exemplo..com", "ana@-x.com", "ana.@exemplo.com", "ana@exemplo.c", "ana@exemplo.c0m",
          "joão ninguém@exemplo.com", "ana@exemplo.com·br"})
        EXPECT_EQ(EmailProblem(bad),
                  QStringLiteral("E-mail inválido: \"%1\"").arg(QString::fromUtf8(bad).trimmed()))
            << bad;
}

TEST(BrazilNameKey, FoldsSpellingsOfOnePersonTogether) {
    const struct {
        const char *a;
        const char *b;
    } same[] = {
        {"Luiz Antônio de Souza", "LUIS ANTONIO SOUSA"},
        {"MARIA DAS DORES E SILVA", "maria dores silva"},
        {"THIAGO MATTOS", "TIAGO MATOS"},
        {"RAPHAEL", "RAFAEL"},
        {"YARA", "IARA"},
        {"JOSÉ D'ÁVILA", "JOSE DAVILA"},
        {"CONCEIÇÃO   DOS  SANTOS", "CONCEICAO SANTOS"},
        {"ALESSANDRA", "ALESANDRA"},
    };
    // Accents, particles such as de, das, e and dos, doubled letters and spelling pairs such as TH
    // and T, PH and F, Y and I, or Z and S after a word's start all fold to one key.
    for (const auto &c : same)
        EXPECT_EQ(NameKey(QString::fromUtf8(c.a)), NameKey(QString::fromUtf8(c.b)))
            << c.a << " / " << c.b;
    const struct {
        const char *a;
        const char *b;
    } different[] = {
        {"ZÉLIA", "SÉLIA"}, // a Z that starts a word is kept
        {"ANA SOUZA", "ANA SOUZA FILHO"},
        {"DÉBORA", "DORA"},
        {"MARIA", "MARINA"},
    };
    for (const auto &c : different)
        EXPECT_NE(NameKey(QString::fromUtf8(c.a)), NameKey(QString::fromUtf8(c.b)))
            << c.a << " / " << c.b;
    // The key is upper case without accents or particles; text with no letters gives an empty key,
    // Ø and the CJK character stay, while Ñ folds to N.
    EXPECT_EQ(NameKey("Luiz Antônio de Souza"), "LUIS ANTONIO SOUSA");
    EXPECT_EQ(NameKey(" - 123 "), QString());
    EXPECT_EQ(NameKey(QStringLiteral("Øystein Ñuñez 李")), QStringLiteral("ØISTEIN NUNES 李"));
}

} // namespace
