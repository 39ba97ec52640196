/*
 * Tests GenerateAccounts, which fills the accounts area of an installation with instalments. The
 * fixture generates 3000 records against a fixed today and reads them back in code order through
 * StoredAccounts. The tests check that codes are gapless and continue on a later call, that
 * instalment series match what the account entry itself writes, that kinds, positions and dates
 * are spread as they would stand today, and that amounts carry cents and store exactly.
 */
#include "accountdates.h"
#include "accountentry.h"
#include "accountrecord.h"
#include "fakes.h"
#include "fields.h"
#include "generator.h"
#include "store.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace votrana;

namespace {

// A fixed today keeps every date check independent of the machine's clock.
const QDate kToday(2026, 6, 15);

// Every instalment of the accounts file, in code order.
std::vector<AccountRecord> StoredAccounts(const HostRoot &root) {
    auto t = OpenFileStore(root)->open(Area::Accounts);
    t->setIndex(AccountIndex::ByCode);
    std::vector<AccountRecord> out;
    // An empty area returns at once, so the walk never starts on a table with no records.
    if (t->recordCount() == 0)
        return out;
    for (t->moveFirst(); !t->eof(); t->moveNext())
        out.push_back(ReadAccount(*t));
    return out;
}

class AccountsGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Exactly the requested number of records must be stored, or every test stops here.
        GenerateAccounts(inst.root(), 3000, 5, kToday);
        accounts = StoredAccounts(inst.root());
        ASSERT_EQ(accounts.size(), 3000u);
    }
    test::TempInstall inst;
    std::vector<AccountRecord> accounts;
};

TEST_F(AccountsGeneratorTest, CodesRunFromOneWithoutGapsAndContinueOnTheNextCall) {
    for (size_t i = 0; i < accounts.size(); ++i)
        ASSERT_EQ(accounts[i].code, qint64(i) + 1);
    // A second call adds ten more whose codes carry on from 3001 to 3010.
    GenerateAccounts(inst.root(), 10, 6, kToday);
    const auto more = StoredAccounts(inst.root());
    ASSERT_EQ(more.size(), 3010u);
    EXPECT_EQ(more.back().code, 3010);
}

// Instalment k of an account follows instalment k-1 in code, a month later from the first due
// date, with the entry's description, kind and amount.
TEST_F(AccountsGeneratorTest, SeriesAreWrittenAsTheEntryWritesThem) {
    // A series description is its base text, two spaces, the instalment number and "ª PARC.".
    static const QRegularExpression numbered(QStringLiteral("^(.+)  (\\d+)ª PARC\\.$"));
    const AccountRecord *first = nullptr;
    int series = 0, longest = 0;
    for (size_t i = 0; i < accounts.size(); ++i) {
        const AccountRecord &r = accounts[i];
        SCOPED_TRACE(r.code);
        const auto m = numbered.match(r.desc);
        if (!m.hasMatch()) {
            // A single instalment: the entry upper-cases it.
            EXPECT_EQ(r.desc, r.desc.toUpper());
            EXPECT_FALSE(r.desc.contains(QStringLiteral("PARC.")));
            // A single instalment breaks any running series, so a later k above 1 without its own
            // first fails the check below.
            first = nullptr;
            continue;
        }
        const int k = m.captured(2).toInt();
        EXPECT_EQ(r.desc, InstalmentDescription(m.captured(1), k, 2, true));
        if (k == 1) {
            first = &r;
            ++series;
            continue;
        }
        ASSERT_NE(first, nullptr) << "instalment " << k << " without its first";
        // The record just before must be instalment k-1 of the same base, so a series lies
        // contiguous in code order.
        const AccountRecord &prev = accounts[i - 1];
        EXPECT_EQ(prev.desc, InstalmentDescription(m.captured(1), k - 1, 2, true));
        // The due date is the first due date moved by k-1 instalments; instalment 3, for example,
        // is two after the first.
        EXPECT_EQ(r.due, InstalmentDate(first->due, k - 1));
        EXPECT_EQ(r.tipo, first->tipo);
        EXPECT_EQ(r.amount, first->amount);
        longest = std::max(longest, k);
    }
    // The data must hold more than 50 series and at least one reaching 10 instalments.
    EXPECT_GT(series, 50);
    EXPECT_GE(longest, 10);
}

TEST_F(AccountsGeneratorTest, BothKindsEveryPositionAndDatesAsTheyWouldStandToday) {
    std::map<QString, int> kinds, positions;
    int fined = 0;
    for (const AccountRecord &r : accounts) {
        SCOPED_TRACE(r.code);
        ++kinds[r.tipo];
        ++positions[r.posicao];
        ASSERT_TRUE(r.due.isValid());
        EXPECT_LT(std::abs(r.due.daysTo(kToday)), 3 * 365);
        ASSERT_TRUE(r.amount.has_value());
        EXPECT_GT(*r.amount, Cents(0));
        EXPECT_LE(r.desc.size(), 30);
        // Paid ones carry their payment date, no later than today; the others carry none.
        EXPECT_EQ(r.paid.isValid(), r.posicao == QStringLiteral("PG"));
        if (r.paid.isValid()) {
            EXPECT_LE(r.paid, kToday);
        }
        // The fines total what the fine and the interest add up to.
        if (r.extras) {
            ++fined;
            EXPECT_EQ(r.posicao, QStringLiteral("PG"));
            EXPECT_GT(r.paid, r.due);
            EXPECT_EQ(*r.extras, AmountFromStored(r.x1).value_or(Cents()) +
                                     AmountFromStored(r.x2).value_or(Cents()));
        }
    }
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_GT(kinds[QStringLiteral("R")], 600);
    EXPECT_GT(kinds[QStringLiteral("P")], 600);
    // All three positions occur, C among them.
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_GT(positions[QStringLiteral("C")], 0);
    EXPECT_GT(fined, 0);
}

// Amounts are in reais and cents, as typed; documents, when given, are whole numbers.
TEST_F(AccountsGeneratorTest, AmountsHaveCentsAndDocumentsAreNumbers) {
    int withCents = 0, withDocument = 0;
    // The stored number is exactly the one whole cents are stored as.
    auto t = OpenFileStore(inst.root())->open(Area::Accounts);
    for (t->moveFirst(); !t->eof(); t->moveNext()) {
        const QVariant stored = t->value(AccountField::Valor);
        const std::optional<Cents> amount = AmountFromStored(stored);
        ASSERT_TRUE(amount);
        // Converting the stored number to cents and back must give the same number, so no amount
        // carries fractions of a cent.
        EXPECT_EQ(stored.toDouble(), AmountToStored(amount).toDouble()) << stored.toDouble();
    }
    for (const AccountRecord &r : accounts) {
        // An amount whose cents are not a multiple of 100 has cents beyond whole reais.
        if (r.amount->count() % 100 != 0)
            ++withCents;
        if (!r.obs.isEmpty()) {
            ++withDocument;
            bool ok = false;
            // A document, when present, must parse as a whole number.
            r.obs.toLongLong(&ok);
            EXPECT_TRUE(ok) << r.code << " " << r.obs.toStdString();
        }
    }
    EXPECT_GT(withCents, 2000);
    EXPECT_GT(withDocument, 1000);
}

} // namespace
