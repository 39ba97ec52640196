// Entry in instalments: due dates a month apart, descriptions, documents, amounts and codes,
// and the entries that store nothing.
#include "accountdates.h"
#include "accountstesting.h"

using namespace votrana;
using namespace votrana::test;

namespace {

// This is the general notice expected on a refused amount and on a store failure.
const QString kWrong = QStringLiteral("Algo de errado aconteceu, favor verificar !!!");

struct DateCase {
    QString first;
    QString count;
    QStringList expected;
};

// Stable, readable names for the cases in the test list.
void PrintTo(const DateCase &c, std::ostream *os) {
    *os << c.first.toStdString() << " x " << c.count.toStdString();
}

class InstalmentDates : public AccountsTest, public ::testing::WithParamInterface<DateCase> {};

// Each instalment falls a month after the first date, keeping its day or taking the month's last.
// From 31/01 come 29/02 and 30/04, yet 31/03 returns to day 31, so each step counts from the first
// date, not from the clamped one before it. A blank count or "0" stores one instalment.
TEST_P(InstalmentDates, StepAMonthKeepingTheFirstDayOrTheMonthsLast) {
    const DateCase &c = GetParam();
    EntryInput in;
    in.date = c.first;
    in.count = c.count;
    in.description = QStringLiteral("Aluguel");
    AccountEntry entry(s->services);
    const EntryResult res = entry.store(in);
    ASSERT_TRUE(res.stored);
    QStringList got;
    for (const AccountRecord &r : AllAccounts(*s))
        got << BoxText(r.due);
    EXPECT_EQ(got, c.expected);
    // A successful entry shows no dialog at all.
    EXPECT_TRUE(inst.dialogs.texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Entry, InstalmentDates,
    ::testing::Values(
        DateCase{"31/01/2024", "4", {"31/01/2024", "29/02/2024", "31/03/2024", "30/04/2024"}},
        DateCase{"15/11/2024", "3", {"15/11/2024", "15/12/2024", "15/01/2025"}},
        DateCase{"29/02/2024", "2", {"29/02/2024", "29/03/2024"}},
        DateCase{"10/05/2024", "", {"10/05/2024"}}, DateCase{"10/05/2024", "0", {"10/05/2024"}}));

// With several instalments and true, the description is trimmed and given "  Nª PARC.". A single
// instalment, or false, gives it upper-cased with no number. A 28-character description plus the
// suffix is cut to 30. InstalmentCount reads the leading digits ("3 parcelas" gives 3) and falls
// back to 1.
TEST(InstalmentText, DescriptionsCarryTheNumberUpperCasedAndAreCutAt30) {
    EXPECT_EQ(InstalmentDescription(QStringLiteral(" Aluguel "), 2, 2, true),
              QStringLiteral("Aluguel  2ª PARC."));
    EXPECT_EQ(InstalmentDescription(QStringLiteral("Aluguel"), 1, 1, true),
              QStringLiteral("ALUGUEL"));
    EXPECT_EQ(InstalmentDescription(QStringLiteral("Aluguel"), 1, 3, false),
              QStringLiteral("ALUGUEL"));
    const QString d28 = QStringLiteral("Manutencao do carro de som x"); // 28 characters
    ASSERT_EQ(d28.size(), 28);
    EXPECT_EQ(InstalmentDescription(d28, 3, 3, true), d28 + QStringLiteral("  "));
    EXPECT_EQ(InstalmentCount(QStringLiteral("3 parcelas")), 3);
    EXPECT_EQ(InstalmentCount(QStringLiteral("abc")), 1);
}

// The typed values are stored in coded form: "titulo" as T, "boleto" as BOL, status NP, "1.500,00"
// as 150000 cents, and no payment date. With automatic documents, the typed 100 is numbered on as
// 101, 102 and 103, and the descriptions keep their case.
TEST_F(AccountsTest, EntryStoresEveryFieldOfEachInstalment) {
    EntryInput in;
    in.kind = QLatin1Char('P');
    in.date = QStringLiteral("10/05/2024");
    in.count = QStringLiteral("3");
    in.titleMark = QStringLiteral("titulo");
    in.payForm = QStringLiteral("boleto");
    in.description = QStringLiteral("Aluguel");
    in.amount = QStringLiteral("1.500,00");
    in.document = QStringLiteral("100");
    AccountEntry entry(s->services);
    const EntryResult res = entry.store(in);
    ASSERT_TRUE(res.stored);
    ASSERT_EQ(res.records.size(), 3u);
    const auto all = AllAccounts(*s);
    ASSERT_EQ(all.size(), 3u);
    QStringList docs, descs;
    for (const AccountRecord &r : all) {
        EXPECT_EQ(r.tipo, QStringLiteral("P"));
        EXPECT_EQ(r.tc, QStringLiteral("T"));
        EXPECT_EQ(r.fp, QStringLiteral("BOL"));
        EXPECT_EQ(r.posicao, QStringLiteral("NP"));
        EXPECT_EQ(r.amount, Cents(150000));
        EXPECT_FALSE(r.paid.isValid());
        docs << r.obs;
        descs << r.desc;
    }
    EXPECT_EQ(docs, QStringList({"101", "102", "103"}));
    EXPECT_EQ(descs, QStringList({"Aluguel  1ª PARC.", "Aluguel  2ª PARC.", "Aluguel  3ª PARC."}));

    // With automatic documents off, each of the two new instalments keeps the typed document 100
    // unchanged.
    in.automaticDocuments = false;
    in.count = QStringLiteral("2");
    ASSERT_TRUE(entry.store(in).stored);
    const auto more = AllAccounts(*s);
    // Indexes 3 and 4 are the two records added after the first three.
    EXPECT_EQ(more[3].obs, QStringLiteral("100"));
    EXPECT_EQ(more[4].obs, QStringLiteral("100"));
}

const QString kTooLarge = QStringLiteral("Valor acima do limite de 999.999.999.999,99 !!!");
const QString kSubCent =
    QStringLiteral("Valor com fração de centavo, use no máximo duas casas decimais !!!");

// A stored case with no amount expects each record to hold no amount, as for "0" or blank input.
// The notice only matters when the entry is refused.
struct AmountCase {
    QString typed;
    bool stored;
    std::optional<Cents> amount;
    QString notice = kWrong; // when refused
};

void PrintTo(const AmountCase &c, std::ostream *os) {
    *os << "'" << c.typed.toStdString() << "'";
}

class EntryAmounts : public AccountsTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(EntryAmounts, ReadWithTheDecimalCommaOrRefused) {
    const AmountCase &c = GetParam();
    EntryInput in;
    in.date = QStringLiteral("10/05/2024");
    in.count = QStringLiteral("2");
    in.description = QStringLiteral("Luz");
    in.amount = c.typed;
    AccountEntry entry(s->services);
    const EntryResult res = entry.store(in);
    EXPECT_EQ(res.stored, c.stored);
    const auto all = AllAccounts(*s);
    // A refused amount must store neither instalment and must show exactly its own notice.
    if (!c.stored) {
        EXPECT_TRUE(all.empty());
        EXPECT_EQ(inst.dialogs.texts(), QStringList{c.notice});
        return;
    }
    ASSERT_EQ(all.size(), 2u);
    for (const AccountRecord &r : all)
        EXPECT_EQ(r.amount, c.amount);
    EXPECT_TRUE(inst.dialogs.texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Entry, EntryAmounts,
    ::testing::Values(AmountCase{"0,50", true, Cents(50)}, AmountCase{"0", true, std::nullopt},
                      AmountCase{"", true, std::nullopt}, AmountCase{"  ", true, std::nullopt},
                      AmountCase{"1.234,56", true, Cents(123456)},
                      AmountCase{"12", true, Cents(1200)}, AmountCase{"abc", false, std::nullopt},
                      AmountCase{"12,3,4", false, std::nullopt},
                      AmountCase{"1.2,00", false, std::nullopt}, AmountCase{",50", true, Cents(50)},
                      AmountCase{"10,", true, Cents(1000)}, AmountCase{"0,500", true, Cents(50)},
                      AmountCase{"999.999.999.999,99", true, Cents(99999999999999)},
                      AmountCase{"1.000.000.000.000,00", false, std::nullopt, kTooLarge},
                      AmountCase{"12345678901234567890", false, std::nullopt, kTooLarge},
                      AmountCase{"0,001", false, std::nullopt, kSubCent},
                      AmountCase{"10,555", false, std::nullopt, kSubCent}));

// An entry of more instalments than the accounts take is refused whole, never cut.
TEST_F(AccountsTest, MoreThanTheLargestNumberOfInstalmentsIsRefused) {
    EntryInput in;
    in.date = QStringLiteral("10/05/2024");
    in.description = QStringLiteral("Luz");
    // Both counts, 10000 and a 20-digit number, must draw the same limit notice, while
    // InstalmentCount still accepts 9999.
    for (const QString &count : {QStringLiteral("10000"), QStringLiteral("99999999999999999999")}) {
        // Clearing the dialogs lets each count be checked against its own single notice.
        inst.dialogs.clear();
        in.count = count;
        EXPECT_FALSE(AccountEntry(s->services).store(in).stored);
        EXPECT_EQ(inst.dialogs.texts(),
                  QStringList{QStringLiteral("Número de parcelas acima do limite de 9999 !!!")});
    }
    EXPECT_TRUE(AllAccounts(*s).empty());
    EXPECT_EQ(InstalmentCount(QStringLiteral("9999")), 9999);
}

// A day that does not exist (31/02), an untouched mask and an empty string are all refused:
// badDate is set and the date notice is shown.
TEST_F(AccountsTest, AnInvalidFirstDateStoresNothing) {
    for (const QString &date :
         {QStringLiteral("31/02/2024"), QStringLiteral("__/__/____"), QStringLiteral("")}) {
        inst.dialogs.clear();
        EntryInput in;
        in.date = date;
        in.description = QStringLiteral("X");
        const EntryResult res = AccountEntry(s->services).store(in);
        EXPECT_FALSE(res.stored);
        EXPECT_TRUE(res.badDate);
        EXPECT_EQ(inst.dialogs.texts(),
                  QStringList{QStringLiteral("Data incorreta , favor corrigir !!!")});
    }
    EXPECT_TRUE(AllAccounts(*s).empty());
}

// New codes follow the highest code in the table (7), not the one added last (3), so the two
// instalments get 8 and 9.
TEST_F(AccountsTest, CodesFollowTheHighestAndNeverRepeatOneInUse) {
    // The record added last carries a lower code than one already there.
    AddAccounts(*s, {Acc(7, QDate(2024, 5, 1), QStringLiteral("A")),
                     Acc(3, QDate(2024, 5, 2), QStringLiteral("B"))});
    EntryInput in;
    in.date = QStringLiteral("10/05/2024");
    in.count = QStringLiteral("2");
    in.description = QStringLiteral("C");
    AccountEntry entry(s->services);
    const EntryResult first = entry.store(in);
    ASSERT_EQ(first.records.size(), 2u);
    EXPECT_EQ(first.records[0].code, 8);
    EXPECT_EQ(first.records[1].code, 9);

    // After the highest is deleted, its code is free again.
    auto t = s->services.store.open(Area::Accounts);
    // The code index with "=" finds code 9 exactly, and noMatch is checked before the record is
    // removed.
    t->setIndex(AccountIndex::ByCode);
    t->seek(QStringLiteral("="), 9);
    ASSERT_FALSE(t->noMatch());
    t->remove();
    in.count = QStringLiteral("1");
    const EntryResult second = entry.store(in);
    ASSERT_EQ(second.records.size(), 1u);
    // With 9 deleted, the highest code in use is 8, so the next entry reuses 9.
    EXPECT_EQ(second.records[0].code, 9);
    QList<qint64> codes;
    for (const AccountRecord &r : AllAccounts(*s))
        codes << r.code;
    EXPECT_EQ(codes, (QList<qint64>{3, 7, 8, 9}));
}

// Another connection commits code 20 between two entries. The next entry reads the highest code
// again and gets 21 and 22, not 2 and 3.
TEST_F(AccountsTest, AnotherWorkstationsEntryMovesTheCodesOn) {
    EntryInput in;
    in.date = QStringLiteral("10/05/2024");
    in.description = QStringLiteral("C");
    AccountEntry entry(s->services);
    ASSERT_EQ(entry.store(in).records.at(0).code, 1);
    {
        // A second workstation, its own connection, commits a higher code in between.
        auto other = OpenArea(s->services.root, Area::Accounts);
        Transaction tx(*other);
        other->addNew();
        other->setValue(AccountField::CodCont, 20);
        other->setValue(AccountField::Tipo, QStringLiteral("P"));
        other->update();
        tx.commit();
    }
    in.count = QStringLiteral("2");
    const EntryResult next = entry.store(in);
    ASSERT_EQ(next.records.size(), 2u);
    EXPECT_EQ(next.records[0].code, 21);
    EXPECT_EQ(next.records[1].code, 22);
}

// Passes kShortLockWait to the base fixture, for tests in which a store meets a lock held by
// another connection.
class LockedAccountsTest : public AccountsTest {
  protected:
    LockedAccountsTest() : AccountsTest(kShortLockWait) {}
};

// Another connection keeps a transaction open with a new record in it. The three-instalment entry
// fails with the general notice and stores none of them.
TEST_F(LockedAccountsTest, ALockHeldByAnotherWorkstationStoresNoInstalment) {
    EntryInput in;
    in.date = QStringLiteral("10/05/2024");
    in.count = QStringLiteral("3");
    in.description = QStringLiteral("C");
    AccountEntry entry(s->services);
    {
        auto other = OpenArea(s->services.root, Area::Accounts);
        Transaction held(*other);
        other->addNew();
        other->setValue(AccountField::CodCont, 50);
        other->update();
        EXPECT_FALSE(entry.store(in).stored);
        EXPECT_EQ(inst.dialogs.last(),
                  QStringLiteral("Algo de errado aconteceu, favor verificar !!!"));
        // The rollback ends the other connection's hold and discards its record. The table is then
        // empty, and the same entry stores all three.
        held.rollback();
    }
    EXPECT_TRUE(AllAccounts(*s).empty());
    EXPECT_TRUE(entry.store(in).stored);
    EXPECT_EQ(AllAccounts(*s).size(), 3u);
}

// In a table with no records, the first code given is 1.
TEST_F(AccountsTest, TheFirstEntryOfAnEmptyTableStartsAtOne) {
    EntryInput in;
    in.date = QStringLiteral("10/05/2024");
    in.description = QStringLiteral("C");
    const EntryResult res = AccountEntry(s->services).store(in);
    ASSERT_EQ(res.records.size(), 1u);
    EXPECT_EQ(res.records[0].code, 1);
}

struct BoxCase {
    QString typed, onEnter, onLeave;
};

// Today is 10/05/2024. On Enter, "09__" becomes 2009, but on leaving the entry box it stays as
// typed. A blank year takes 2024, and a blank month and year take 05/2024. A full date and an
// empty mask stay unchanged.
TEST(EntryDateBox, CompletesTheYearOrMonthAsTyped) {
    const QDate today(2024, 5, 10);
    const std::vector<BoxCase> cases = {
        {"15/03/09__", "15/03/2009", "15/03/09__"}, {"15/03/____", "15/03/2024", "15/03/2024"},
        {"15/__/____", "15/05/2024", "15/05/2024"}, {"15/03/2023", "15/03/2023", "15/03/2023"},
        {"__/__/____", "__/__/____", "__/__/____"},
    };
    for (const BoxCase &c : cases) {
        EXPECT_EQ(CompleteEntryDateOnEnter(c.typed, today), c.onEnter) << c.typed.toStdString();
        EXPECT_EQ(CompleteEntryDateOnLeave(c.typed, today), c.onLeave) << c.typed.toStdString();
    }
}

// Unlike the entry box, the range box completes a two-digit year on leaving as well. A half-typed
// day ("1_") is left alone. A warning is given only for a complete date that does not exist, never
// for the empty mask.
TEST(RangeDateBox, CompletesByTheDigitsTyped) {
    const QDate today(2024, 5, 10);
    const std::vector<std::pair<QString, QString>> cases = {{"15/__/____", "15/05/2024"},
                                                            {"15/03/____", "15/03/2024"},
                                                            {"15/03/09__", "15/03/2009"},
                                                            {"1_/__/____", "1_/__/____"},
                                                            {"15/03/2023", "15/03/2023"}};
    for (const auto &[typed, left] : cases)
        EXPECT_EQ(CompleteRangeDateOnLeave(typed, today), left) << typed.toStdString();
    EXPECT_EQ(CompleteRangeDateOnEnter(QStringLiteral("15/03/09__")), QStringLiteral("15/03/2009"));
    EXPECT_TRUE(RangeBoxNeedsWarning(QStringLiteral("31/02/2024")));
    EXPECT_FALSE(RangeBoxNeedsWarning(QStringLiteral("__/__/____")));
    EXPECT_FALSE(RangeBoxNeedsWarning(QStringLiteral("28/02/2024")));
}

// A failing store saves nothing, returns no records and shows the general notice once.
TEST_F(AccountsTest, AStoreFailureSaysSoAndStoresNothing) {
    RawSql(inst.data(QStringLiteral("contas.MDB")), QStringLiteral("DROP TABLE contas"));
    EntryInput in;
    in.date = QStringLiteral("10/05/2024");
    in.description = QStringLiteral("C");
    const EntryResult res = AccountEntry(s->services).store(in);
    EXPECT_FALSE(res.stored);
    EXPECT_TRUE(res.records.empty());
    EXPECT_EQ(inst.dialogs.texts(), QStringList{kWrong});
}

} // namespace
