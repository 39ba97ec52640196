/*
 * Provides an accounts test fixture on a started installation with a fixed clock, plus helpers to
 * write account records and read them back. Stored describes one record to write and has chainable
 * setters. Acc starts a Stored from a code, due date and description. AddAccounts writes a list of
 * them through one Accounts area. AllAccounts reads every stored record back as AccountRecord
 * values.
 */
#pragma once
// A started installation for the accounts' tests, and a quick way to put instalments in and
// read them back.

#include "accountconsult.h"
#include "accountentry.h"
#include "fakes.h"
#include "fields.h"

#include <gtest/gtest.h>

namespace votrana::test {

// The defaults give type "R" and position "NP". The three QVariant members are written only when
// they were set. Three setter names differ from their fields: doc fills obs, notes fills obs2 and
// party fills dest.
struct Stored {
    qint64 code = 0;
    QString tipo = QStringLiteral("R");
    QDate due;
    QString desc;
    QVariant amount; // invalid: none
    QString posicao = QStringLiteral("NP");
    QVariant paid; // invalid: unpaid
    QVariant extras;
    QString obs, origem, dest, obs2;

    Stored &of(const QString &v) {
        tipo = v;
        return *this;
    }
    Stored &worth(double v) {
        amount = v;
        return *this;
    }
    Stored &at(const QString &v) {
        posicao = v;
        return *this;
    }
    Stored &paidOn(const QDate &v) {
        paid = v;
        return *this;
    }
    Stored &fined(double v) {
        extras = v;
        return *this;
    }
    Stored &origin(const QString &v) {
        origem = v;
        return *this;
    }
    Stored &party(const QString &v) {
        dest = v;
        return *this;
    }
    Stored &notes(const QString &v) {
        obs2 = v;
        return *this;
    }
    Stored &doc(const QString &v) {
        obs = v;
        return *this;
    }
};

// Only code, due date and description are set here; the chained setters add the rest, as in Acc(1,
// date, "ALUGUEL").worth(100).fined(2.5).
inline Stored Acc(qint64 code, const QDate &due, const QString &desc) {
    Stored s;
    s.code = code;
    s.due = due;
    s.desc = desc;
    return s;
}

// All rows go into one opened area under one Transaction, committed once after the loop. Each row
// gets addNew, its values and update in turn.
inline void AddAccounts(AppState &s, const std::vector<Stored> &rows) {
    using namespace AccountField;
    auto t = s.services.store.open(Area::Accounts);
    Transaction tx(*t);
    for (const Stored &r : rows) {
        t->addNew();
        t->setValue(CodCont, r.code);
        t->setValue(Tipo, r.tipo);
        t->setValue(DataPag1, r.due);
        t->setValue(Desc, r.desc);
        if (r.amount.isValid())
            t->setValue(Valor, r.amount);
        t->setValue(Posicao, r.posicao);
        if (r.paid.isValid())
            t->setValue(DataPag2, r.paid);
        if (r.extras.isValid())
            t->setValue(Extras, r.extras);
        t->setValue(AccountField::Obs, r.obs);
        t->setValue(Origem, r.origem);
        t->setValue(Dest, r.dest);
        t->setValue(AccountField::Obs2, r.obs2);
        t->update();
    }
    tx.commit();
}

// Every record in code order.
inline std::vector<AccountRecord> AllAccounts(AppState &s) {
    auto t = s.services.store.open(Area::Accounts);
    t->setIndex(AccountIndex::ByCode);
    std::vector<AccountRecord> out;
    // Returns before moveFirst when the area holds no records.
    if (t->recordCount() == 0)
        return out;
    for (t->moveFirst(); t->hasCurrent(); t->moveNext())
        out.push_back(ReadAccount(*t));
    return out;
}

class AccountsTest : public ::testing::Test {
  protected:
    explicit AccountsTest(const StoreOptions &storeOptions = {}) : inst(storeOptions) {}
    // Dialogs shown while the session starts are cleared, so each test sees only its own. The
    // clock is fixed at 10/05/2024 09:00, and the tests' date completion, default ranges and date
    // stamps all follow from that date.
    void SetUp() override {
        s = &inst.startedSession();
        inst.dialogs.clear();
        inst.clock.at = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
    }
    TempInstall inst;
    AppState *s = nullptr;
};

} // namespace votrana::test
