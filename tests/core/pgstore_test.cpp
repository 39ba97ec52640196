// The store's rules that both backends keep, shown on the embedded files and on a server (the
// private one ./test.sh starts; without it the server runs are skipped and say so).
#include "fakes.h"
#include "fields.h"
#include "hostroot.h"
#include "install.h"
#include "logging.h"
#include "otherprogram.h"
#include "pgconnection.h"
#include "pgreplace.h"
#include "pgtable.h"
#include "postgres/pgstore.h"
#include "schema.h"
#include "serverdb.h"
#include "store.h"
#include "storecopy.h"
#include "voter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <numeric>
#include <optional>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace votrana;

namespace {

enum class Backend { Files, Server };

class BothStoresTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Files) {
            InstallDataDirectory(HostRoot(dir.path()));
        } else {
            const QString base = qEnvironmentVariable("VOTRANA_TEST_PG");
            if (base.isEmpty())
                GTEST_SKIP() << "sem servidor PostgreSQL de teste (VOTRANA_TEST_PG vazio): "
                                "os casos no servidor não rodaram";
            // A database of its own per case, dropped after it.
            static int made = 0;
            admin = PgConnection::connect(base);
            database = QStringLiteral("teste_%1_%2").arg(::getpid()).arg(++made);
            admin->exec(QStringLiteral("CREATE DATABASE ") + database);
            conninfo = base + QStringLiteral(" dbname=") + database;
            InitServerSchema(conninfo);
        }
        store = openStore();
    }
    void TearDown() override {
        store.reset();
        if (admin)
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    }
    std::unique_ptr<Store> openStore(const StoreOptions &options = {}) const {
        if (GetParam() == Backend::Files)
            return OpenFileStore(HostRoot(dir.path()), options);
        return OpenServerStore(conninfo, options);
    }
    std::shared_ptr<Table> open(Store *from = nullptr) {
        auto t = (from ? from : store.get())->open(Area::Voters);
        t->setMaxBatch(3); // small batches so every walk crosses batch edges
        return t;
    }
    static void add(Table &t, const QVariant &nome, const QVariant &zona = {},
                    const QVariant &secao = {}) {
        t.addNew();
        t.setValue(VoterField::Nome, nome);
        t.setValue(VoterField::Zona, zona);
        t.setValue(VoterField::Secao, secao);
        t.update();
    }
    static QStringList walk(Table &t, bool backwards = false) {
        QStringList out;
        if (backwards) {
            for (t.moveLast(); !t.bof(); t.movePrevious())
                out << t.text(VoterField::Nome);
        } else {
            for (t.moveFirst(); !t.eof(); t.moveNext())
                out << t.text(VoterField::Nome);
        }
        return out;
    }
    // A record as another program writes it, behind the store: a name and a date field's text.
    void writtenElsewhere(const QString &nome, const QString &data0) {
        if (GetParam() == Backend::Files)
            test::RawSql(dir.filePath("brumaldo/cadcli.MDB"),
                         QStringLiteral("INSERT INTO cad_inq (nome, data0) VALUES ('%1', '%2')")
                             .arg(nome, data0));
        else
            PgConnection::connect(conninfo)->exec(
                QStringLiteral("INSERT INTO cadcli (%1, %2, %3) VALUES (?, ?, ?)")
                    .arg(PgQuoted(VoterField::Nome), PgQuoted(PgKeyColumn(VoterField::Nome)),
                         PgQuoted(VoterField::Data0)),
                QVariantList{nome, PgKeyText(nome), data0});
    }
    // An area gone from the office: its file removed, or its table dropped.
    void removeArea(Area area) {
        if (GetParam() == Backend::Files)
            QFile::remove(HostRoot(dir.path()).data(AreaDef(area).file));
        else
            PgConnection::connect(conninfo)->exec(QStringLiteral("DROP TABLE ") +
                                                  PgQuoted(PgTableName(AreaDef(area))));
    }
    QTemporaryDir dir;
    std::shared_ptr<PgConnection> admin;
    QString database;
    QString conninfo;
    std::unique_ptr<Store> store;
};

INSTANTIATE_TEST_SUITE_P(Backends, BothStoresTest,
                         ::testing::Values(Backend::Files, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend> &p) {
                             return p.param == Backend::Files ? "Arquivos" : "Servidor";
                         });

// Case never separates keys; accents order with their base letter and count in equality;
// blanks come before letters; ties stay in adding order.
TEST_P(BothStoresTest, KeysOrderAndCompareByTheOneKeyCollation) {
    auto t = open();
    const QStringList added = QString::fromUtf8("MARCOS|JOSÉ|jose| ANA|CONCEIÇAO|MÁRCIA|JOSE|"
                                                "CONCEICÃO|  ZÉ|ANA|ÇAIO|CAIO")
                                  .split(u'|');
    for (const QString &n : added)
        add(*t, n);
    t->setIndex(VoterIndex::Nome);
    const QStringList expected = QString::fromUtf8("  ZÉ| ANA|ANA|CAIO|ÇAIO|CONCEICÃO|CONCEIÇAO|"
                                                   "jose|JOSE|JOSÉ|MÁRCIA|MARCOS")
                                     .split(u'|');
    EXPECT_EQ(walk(*t), expected);
    // Backwards, ties come in reverse adding order.
    QStringList back = expected;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(walk(*t, true), back);
    QStringList byRule = added;
    std::stable_sort(byRule.begin(), byRule.end(),
                     [](const QString &a, const QString &b) { return CompareKeys(a, b) < 0; });
    EXPECT_EQ(byRule, expected);

    const struct {
        const char *op, *key, *found; // found null: no match
    } seeks[] = {
        {"=", "JOSE", "jose"}, {"=", "José", "JOSÉ"},    {"=", "MARCIA", nullptr},
        {"=", "çaio", "ÇAIO"}, {">=", "MARC", "MÁRCIA"}, {">=", "ANA", "ANA"},
        {">=", " B", "ANA"},   {">=", "JOSF", "MÁRCIA"}, {">=", "MARCOSA", nullptr},
        {"=", " ana", " ANA"}, {"=", "ANA ", nullptr},
    };
    for (const auto &s : seeks) {
        SCOPED_TRACE(std::string(s.op) + " [" + s.key + "]");
        t->seek(QString::fromLatin1(s.op), QString::fromUtf8(s.key));
        EXPECT_EQ(t->noMatch(), s.found == nullptr);
        if (s.found) {
            EXPECT_EQ(t->text(VoterField::Nome), QString::fromUtf8(s.found));
        }
    }
}

// Blanks, signs and digits among letters follow the one key order too, on both backends.
TEST_P(BothStoresTest, SignsAndDigitsOrderByTheSameKeyRule) {
    auto t = open();
    QStringList names = QString::fromUtf8("D_AVILA|D'ÁVILA|DA SILVA|D-ÁVILA|DÁVILA|D1|D@|D~|d[|DZ|"
                                          "D.|D |d'avila|ÐAVI|D\u00ADX")
                            .split(u'|');
    for (const QString &n : names)
        add(*t, n);
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return CompareKeys(a, b) < 0; });
    t->setIndex(VoterIndex::Nome);
    EXPECT_EQ(walk(*t), names);
    for (const QString &n : names) {
        t->seek("=", n.toLower());
        ASSERT_FALSE(t->noMatch()) << n.toStdString();
        EXPECT_EQ(CompareKeys(t->text(VoterField::Nome), n), 0) << n.toStdString();
    }
}

TEST_P(BothStoresTest, CompoundKeysWithNullsSortFirstAndSeekByLeadingColumns) {
    auto t = open();
    add(*t, "a", "2", "10");
    add(*t, "b", {}, "5");
    add(*t, "c", "1", {});
    add(*t, "d", "1", "7");
    add(*t, "e", {}, {});
    add(*t, "f", "2", "03");
    add(*t, "g", "1", "7");
    t->setIndex("x5");
    EXPECT_EQ(walk(*t), QStringList({"e", "b", "c", "d", "g", "f", "a"}));
    EXPECT_EQ(walk(*t, true), QStringList({"a", "f", "g", "d", "c", "b", "e"}));
    t->seek(">=", QVariantList{"1", "7"});
    EXPECT_EQ(t->text(VoterField::Nome), "d");
    t->moveNext();
    EXPECT_EQ(t->text(VoterField::Nome), "g");
    t->seek(">=", QVariantList{"2"});
    EXPECT_EQ(t->text(VoterField::Nome), "f");
    t->seek("=", QVariantList{"1", "7"});
    EXPECT_EQ(t->text(VoterField::Nome), "d");
    t->seek("=", QVariantList{"3"});
    EXPECT_TRUE(t->noMatch());
}

TEST_P(BothStoresTest, AddingOrderSurvivesDeletesAndNumbersAreNeverGivenTwice) {
    auto t = open();
    for (const char *n : {"E", "B", "D", "A", "C"})
        add(*t, n);
    t->setIndex(VoterIndex::Nome);
    t->seek("=", QString("D"));
    t->remove();
    t->moveNext(); // continues after the deleted record
    EXPECT_EQ(t->text(VoterField::Nome), "E");
    t->setIndex(QString());
    EXPECT_EQ(walk(*t), QStringList({"E", "B", "A", "C"}));
    t->moveLast();
    const qint64 last = t->bookmark();
    t->remove();
    add(*t, "Z");
    t->moveLast();
    EXPECT_EQ(t->text(VoterField::Nome), "Z");
    EXPECT_GT(t->bookmark(), last);
    t->movePrevious();
    EXPECT_EQ(t->text(VoterField::Nome), "A");
    t->moveToBookmark(t->bookmark());
    EXPECT_EQ(t->text(VoterField::Nome), "A");
    EXPECT_THROW(t->moveToBookmark(last), StoreError);
}

TEST_P(BothStoresTest, WalksNoticeAnotherSessionsCommitsOnTheirNextMove) {
    auto walker = open();
    walker->setMaxBatch(4096); // one batch holds everything: only the commit check can help
    auto other = open();
    for (const char *n : {"ANA", "CARLOS", "EDSON", "GILDA"})
        add(*other, n);
    walker->setIndex(VoterIndex::Nome);
    walker->moveFirst();
    walker->moveNext();
    ASSERT_EQ(walker->text(VoterField::Nome), "CARLOS");
    add(*other, "DANIEL");
    other->setIndex(VoterIndex::Nome);
    other->seek("=", QString("EDSON"));
    other->remove();
    other->seek("=", QString("GILDA"));
    other->edit();
    other->setValue(VoterField::Zona, "9");
    other->update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    QStringList rest;
    for (walker->moveNext(); !walker->eof(); walker->moveNext())
        rest << walker->text(VoterField::Nome) + u'/' + walker->text(VoterField::Zona);
    EXPECT_EQ(rest, QStringList({"DANIEL/", "GILDA/9"}));
}

TEST_P(BothStoresTest, FieldsKeepTheirTypesAndRefuseWhatTheyCannotHold) {
    auto t = open();
    t->addNew();
    t->setValue(VoterField::Nome, "0800");
    t->setValue(VoterField::Voto, "42");
    t->setValue(VoterField::Data0, QDate(2026, 3, 5));
    t->setValue(VoterField::Fones, QString::fromUtf8("+55 (11) 98765-4321 \t"));
    t->update();
    t->moveFirst();
    EXPECT_EQ(t->text(VoterField::Nome), "0800");
    EXPECT_EQ(t->value(VoterField::Voto).toInt(), 42);
    EXPECT_EQ(t->value(VoterField::Data0).toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(t->text(VoterField::Data0), "05/03/2026");
    EXPECT_EQ(t->text(VoterField::Fones), QString::fromUtf8("+55 (11) 98765-4321 \t"));
    EXPECT_TRUE(t->isNull(VoterField::Obs));
    t->edit();
    EXPECT_THROW(t->setValue(VoterField::Voto, "quarenta"), StoreError);
    EXPECT_THROW(t->setValue(VoterField::Data0, "31/02/2026"), StoreError);
    t->setValue(VoterField::Obs, QString(5000, u'ç') + QStringLiteral("\r\n'\"%_"));
    t->update();
    EXPECT_EQ(t->text(VoterField::Obs), QString(5000, u'ç') + QStringLiteral("\r\n'\"%_"));
    EXPECT_EQ(t->text(VoterField::Nome), "0800");
}

TEST_P(BothStoresTest, TransactionsRollBackOnRequestAndRefuseASecondEnd) {
    auto t = open();
    {
        Transaction tx(*t);
        add(*t, "DESFEITO");
        tx.rollback();
        EXPECT_THROW(tx.commit(), StoreError);
    }
    EXPECT_EQ(t->recordCount(), 0);
    {
        Transaction tx(*t);
        add(*t, "ESQUECIDO");
    } // never committed
    EXPECT_EQ(t->recordCount(), 0);
    Transaction tx(*t);
    add(*t, "FEITO");
    tx.commit();
    EXPECT_THROW(tx.commit(), StoreError);
    EXPECT_THROW(tx.rollback(), StoreError);
    EXPECT_EQ(open()->recordCount(), 1);
}

TEST_P(BothStoresTest, ALockHeldElsewhereIsReportedAsBusyAndNothingIsStored) {
    auto holder = open();
    Transaction held(*holder);
    add(*holder, QString::fromUtf8("OUTRA ESTAÇÃO"));
    auto impatient = openStore(StoreOptions{300});
    auto t = open(impatient.get());
    std::vector<bool> told;
    WatchLockWaits([&](bool waiting) { told.push_back(waiting); });
    try {
        Transaction tx(*t);
        FAIL() << "took a lock another session holds";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Busy) << e.what();
    }
    WatchLockWaits({});
    // The window showed the wait and was told that it ended, also when it ended in Busy.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    held.rollback();
    EXPECT_EQ(t->recordCount(), 0);
    Transaction tx(*t); // free again
    tx.commit();
}

TEST_P(BothStoresTest, AWaitForAnotherWorkstationsLockIsToldWhenItStartsAndWhenItEnds) {
    // Inside a Transaction and a lone record written outside one: both wait the same way.
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "lone write" : "transaction");
        std::vector<bool> told;
        WatchLockWaits([&](bool waiting) { told.push_back(waiting); });
        std::promise<void> locked;
        std::thread other([&] {
            auto holder = openStore()->open(Area::Voters);
            Transaction held(*holder);
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        locked.get_future().wait();
        auto t = open();
        const qint64 before = t->recordCount();
        if (alone) {
            add(*t, "SEM TRANSACAO");
        } else {
            Transaction tx(*t);
            add(*t, "DEPOIS DA ESPERA");
            tx.commit();
        }
        other.join();
        EXPECT_EQ(told, (std::vector<bool>{true, false}));
        told.clear();
        {
            Transaction tx(*t); // nobody holds the lock: nothing to tell
            tx.commit();
        }
        add(*t, "LIVRE");
        WatchLockWaits({});
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(open()->recordCount(), before + 2);
    }
}

TEST_P(BothStoresTest, CursorsOpenedTogetherCommitBothTablesOrNeither) {
    const auto addDay = [](Table &t, const QString &day) {
        t.addNew();
        t.setValue(AgendaField::Data2, day);
        t.setValue(AgendaField::Medico, QStringLiteral("Candidato"));
        t.update();
    };
    const auto counts = [&] {
        return std::pair(store->open(Area::Agenda)->recordCount(),
                         store->open(Area::AgendaVersions)->recordCount());
    };
    auto together = store->openTogether({Area::Agenda, Area::AgendaVersions});
    ASSERT_EQ(together.size(), 2u);
    {
        Transaction tx(*together[0]);
        addDay(*together[0], QStringLiteral("01/02/2026"));
        addDay(*together[1], QStringLiteral("01/02/2026"));
    }
    EXPECT_EQ(counts(), std::pair(qint64(0), qint64(0)));
    {
        Transaction tx(*together[0]);
        addDay(*together[0], QStringLiteral("03/02/2026"));
        addDay(*together[1], QStringLiteral("03/02/2026"));
        tx.commit();
    }
    EXPECT_EQ(counts(), std::pair(qint64(1), qint64(1)));
    together[1]->setIndex(AgendaIndex::ByDay);
    together[1]->seek(QStringLiteral("="), QStringLiteral("03/02/2026"));
    EXPECT_FALSE(together[1]->noMatch());
}

// Consults give the same records on both backends, whatever the text or the pattern holds:
// the characters SQL gives a meaning to are only themselves here.
TEST_P(BothStoresTest, ConsultsMatchHostileTextLiterally) {
    auto t = open();
    for (const char *n : {"50% OFF", "A_B", "AB", "D'ÁVILA", "[X]", "O\"NEIL", "joão anastácio",
                          "MARIANA", "BRUNO", "back\\slash", "A.C", "ABC"})
        add(*t, QString::fromUtf8(n));
    add(*t, QVariant()); // a null name is tested as the empty text
    t->setIndex(VoterIndex::Nome);
    const struct {
        const char *pattern;
        FieldFilter::Kind kind;
        const char *hits;
    } cases[] = {
        {"%", FieldFilter::Contains, "50% OFF"},
        {"_", FieldFilter::Contains, "A_B"},
        {"'", FieldFilter::Contains, "D'ÁVILA"},
        {"\"", FieldFilter::Contains, "O\"NEIL"},
        {"[", FieldFilter::Contains, "[X]"},
        {"[X]", FieldFilter::Contains, "[X]"},
        {"A?B", FieldFilter::Contains, "A_B"},
        {"A.C", FieldFilter::Contains, "A.C"},
        {"\\", FieldFilter::Contains, "back\\slash"},
        {"ANA", FieldFilter::Contains, "joão anastácio|MARIANA"},
        {"ÃO", FieldFilter::Contains, "joão anastácio"},
        {"A[!B-Z]", FieldFilter::Contains, "A.C|A_B"},
        {"#%", FieldFilter::Contains, "50% OFF"},
        {"D'", FieldFilter::StartsWith, "D'ÁVILA"},
        {"d'", FieldFilter::StartsWith, ""},
        {"AB", FieldFilter::EqualsExact, "AB"},
        {"ab", FieldFilter::EqualsExact, ""},
    };
    const FieldFilter everything{VoterField::Nome, QStringLiteral("*"), FieldFilter::Contains};
    EXPECT_EQ(t->fieldTexts(VoterField::Nome, &everything), t->fieldTexts(VoterField::Nome));
    EXPECT_EQ(t->fieldTexts(VoterField::Nome, &everything).size(), 13);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        const FieldFilter f{VoterField::Nome, QString::fromUtf8(c.pattern), c.kind};
        const QStringList expected =
            *c.hits ? QString::fromUtf8(c.hits).split(u'|') : QStringList();
        EXPECT_EQ(t->fieldTexts(VoterField::Nome, &f), expected);
        QStringList walked;
        t->moveFirst();
        for (bool ok = t->nextMatching(f, true); ok; ok = t->nextMatching(f, false))
            walked << t->text(VoterField::Nome);
        EXPECT_EQ(walked, expected);
        QStringList visited;
        t->visitOrdered({VoterField::Nome}, &f, [&](const QVariantList &v) {
            visited << v[0].toString();
            return true;
        });
        EXPECT_EQ(visited, expected);
    }
    // A consult stopped at its first hit leaves the cursor's store ready for the next one.
    int seen = 0;
    t->visitOrdered({VoterField::Nome}, &everything, [&](const QVariantList &) {
        ++seen;
        return false;
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(t->recordCount(), 13);
}

TEST_P(BothStoresTest, ScansAndCountsReadTextsAsStored) {
    auto t = open();
    add(*t, QString::fromUtf8("Zé"), "2");
    add(*t, "jose", QVariant(), "7");
    add(*t, "JOSE", "");
    add(*t, "jose", QVariant());
    t->setIndex(VoterIndex::Nome);
    t->moveFirst();
    QStringList seen;
    t->scanUtf8({VoterField::Nome, VoterField::Zona}, [&](const QByteArrayView *v) {
        seen << QString::fromUtf8(v[0]) + "/" +
                    (v[1].data() ? QString::fromUtf8(v[1]) : QString("null"));
    });
    EXPECT_EQ(seen, QString::fromUtf8("jose/null|JOSE/|jose/null|Zé/2").split('|'));
    QStringList counted;
    t->countAlike({VoterField::Nome, VoterField::Zona}, [&](const QByteArrayView *v, qint64 n) {
        counted << QString::fromUtf8(v[0]) + "/" +
                       (v[1].data() ? QString::fromUtf8(v[1]) : QString("null")) + "=" +
                       QString::number(n);
    });
    EXPECT_EQ(counted, QString::fromUtf8("jose/null=2|JOSE/=1|Zé/2=1").split('|'));
    EXPECT_EQ(t->text(VoterField::Nome), "jose"); // the cursor stayed
}

} // namespace

namespace {

TEST_P(BothStoresTest, EmptyTablesMissingPartsAndRecordsDeletedElsewhereFailClearly) {
    auto t = open();
    t->setIndex(VoterIndex::Nome);
    EXPECT_THROW(t->moveFirst(), StoreError);
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    t->seek("=", QString("X"));
    EXPECT_TRUE(t->noMatch());
    t->seek(">=", QString(""));
    EXPECT_TRUE(t->noMatch());
    EXPECT_THROW(t->update(), StoreError);
    EXPECT_THROW(t->setValue(VoterField::Nome, "x"), StoreError);
    EXPECT_EQ(t->recordCount(), 0);
    for (const char *n : {"ANA", "BIA", "CAIO"})
        add(*t, n);
    const auto kindOf = [](const std::function<void()> &step) {
        try {
            step();
        } catch (const StoreError &e) {
            return e.kind();
        }
        return StoreError::Other;
    };
    EXPECT_EQ(kindOf([&] { t->setIndex(QStringLiteral("nao_existe")); }), StoreError::Missing);
    EXPECT_EQ(kindOf([&] { t->value(QStringLiteral("semcampo")); }), StoreError::Missing);
    auto walker = open();
    walker->setMaxBatch(4096);
    walker->setIndex(VoterIndex::Nome);
    walker->moveFirst();
    t->setIndex(VoterIndex::Nome);
    t->seek("=", QString("BIA"));
    t->remove();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    walker->moveNext();
    ASSERT_TRUE(walker->hasCurrent());
    EXPECT_EQ(walker->text(VoterField::Nome), "CAIO");
    EXPECT_NO_THROW(walker->edit());
    walker->cancelUpdate();
    // On the server an area whose table is gone is missing; the files hold every area.
    if (GetParam() == Backend::Server)
        PgConnection::connect(conninfo)->exec(QStringLiteral("DROP TABLE padtxt"));
    EXPECT_EQ(kindOf([&] { store->open(Area::Texts); }),
              GetParam() == Backend::Files ? StoreError::Other : StoreError::Missing);
}

TEST_P(BothStoresTest, ASeekKeyTheColumnCannotHoldFindsNothing) {
    auto t = store->open(Area::Accounts);
    t->addNew();
    t->setValue(AccountField::CodCont, 5);
    t->setValue(AccountField::Desc, QStringLiteral("Gráfica"));
    t->update();
    t->setIndex(AccountIndex::ByCode);
    const struct {
        const char *op;
        QVariant key;
        bool found;
    } seeks[] = {
        {"=", QStringLiteral("abc"), false},
        {">=", QStringLiteral("abc"), false},
        {"=", QStringLiteral(" 5 "), true},
        {"=", 5, true},
        {">=", 4.5, true},
        {">=", 6, false},
    };
    for (const auto &s : seeks) {
        SCOPED_TRACE(std::string(s.op) + " " + s.key.toString().toStdString());
        t->seek(QString::fromLatin1(s.op), s.key);
        EXPECT_EQ(t->noMatch(), !s.found);
    }
}

// A walk fetches only the fields it reads; a field first read in mid-walk must still be right,
// in either direction.
// A walk long enough for the store to read the rest of it in one go still sees what another
// session commits on its next move, and fields it starts reading late.
TEST_P(BothStoresTest, ALongWalkSeesCommitsAndLateFieldsToItsEnd) {
    auto t = open(); // batches of 3 after the first: long after a few dozen records
    auto other = open();
    for (int i = 0; i < 80; ++i)
        add(*other, QStringLiteral("N%1").arg(i, 2, 10, QChar('0')), QString::number(i));
    other->setIndex(VoterIndex::Nome);
    t->setIndex(VoterIndex::Nome);
    QStringList seen;
    for (t->moveFirst(); !t->eof(); t->moveNext()) {
        const QString nome = t->text(VoterField::Nome);
        seen << (nome >= QStringLiteral("N60") ? nome + u'/' + t->text(VoterField::Zona) : nome);
        if (nome == "N50") {
            add(*other, "N505", "x");
            other->seek("=", QString("N52"));
            other->remove();
            other->seek("=", QString("N55"));
            other->edit();
            other->setValue(VoterField::Nome, "A55"); // moves behind the walk
            other->update();
            other->seek("=", QString("N70"));
            other->edit();
            other->setValue(VoterField::Zona, "setenta");
            other->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    QStringList expected;
    for (int k = 0; k < 80; ++k) {
        if (k == 52 || k == 55)
            continue;
        const QString nome = QStringLiteral("N%1").arg(k, 2, 10, QChar('0'));
        expected << (k >= 60
                         ? nome + u'/' + (k == 70 ? QStringLiteral("setenta") : QString::number(k))
                         : nome);
        if (k == 50)
            expected << "N505";
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(walk(*t).size(), 80);
}

TEST_P(BothStoresTest, AFieldFirstReadInMidWalkIsLoadedForItsBatch) {
    const struct { int records, batch, firstRead; } cases[] = {{12, 3, 7}, {30, 8, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.records);
        auto t = open(openStore().get());
        t->setMaxBatch(c.batch);
        for (int i = 0; i < c.records; ++i)
            add(*t, QStringLiteral("N%1").arg(i, 2, 10, QChar('0')), QString::number(i * 10),
                QString::number(i));
        t->setIndex(VoterIndex::Nome);
        QStringList zonas;
        int i = 0;
        for (t->moveFirst(); !t->eof(); t->moveNext(), ++i) {
            EXPECT_EQ(t->text(VoterField::Nome), QStringLiteral("N%1").arg(i, 2, 10, QChar('0')));
            if (i >= c.firstRead)
                zonas << t->text(VoterField::Zona) + "/" + t->text(VoterField::Secao);
        }
        EXPECT_EQ(i, c.records);
        QStringList expected;
        for (int k = c.firstRead; k < c.records; ++k)
            expected << QStringLiteral("%1/%2").arg(k * 10).arg(k);
        EXPECT_EQ(zonas, expected);
        t->moveLast();
        t->movePrevious();
        t->edit(); // an edit sees every field, not only those the walk read
        EXPECT_EQ(t->text(VoterField::Zona), QString::number((c.records - 2) * 10));
        t->cancelUpdate();
        // Backwards, the fields read so far come along and a new one loads for its batch.
        QStringList back;
        for (t->moveLast(); !t->bof(); t->movePrevious())
            back << t->text(VoterField::Nome) +
                        (back.size() >= c.records - 5 ? "/" + t->text(VoterField::Fones) : "");
        EXPECT_EQ(back.size(), c.records);
        EXPECT_EQ(back.last(), QStringLiteral("N00/"));
        for (t->moveFirst(); !t->eof(); t->moveNext())
            t->remove();
    }
}

// Four workstations each taking the last number and writing the next one inside a Transaction:
// the write lock makes every read-then-write whole, so no number is given twice.
TEST_P(BothStoresTest, FourWorkstationsAtOnceNeverTakeTheSameNumber) {
    constexpr int kStations = 4, kEach = 40;
    std::vector<std::thread> stations;
    std::vector<std::string> failures(kStations);
    for (int s = 0; s < kStations; ++s) {
        stations.emplace_back([&, s] {
            try {
                auto own = openStore();
                auto t = own->open(Area::Voters);
                const ColumnHandle voto = t->column(VoterField::Voto);
                for (int n = 0; n < kEach; ++n) {
                    Transaction tx(*t);
                    t->setIndex(QString());
                    qint64 last = 0;
                    if (t->recordCount() > 0) {
                        t->moveLast();
                        last = qint64(t->number(voto));
                    }
                    t->addNew();
                    t->setValue(voto, last + 1);
                    t->setValue(VoterField::Nome, QStringLiteral("ESTAÇÃO %1").arg(s));
                    t->update();
                    tx.commit();
                }
            } catch (const StoreError &e) {
                failures[size_t(s)] = e.what();
            }
        });
    }
    for (auto &station : stations)
        station.join();
    for (const auto &f : failures)
        EXPECT_EQ(f, "");
    auto t = open();
    std::vector<qint64> numbers;
    t->setIndex(QString());
    for (t->moveFirst(); !t->eof(); t->moveNext())
        numbers.push_back(qint64(t->number(VoterField::Voto)));
    std::vector<qint64> expected(kStations * kEach);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected);
}

// A memo holds any length, also where an index orders by it.
TEST_P(BothStoresTest, LongMemosAreKeptAndOrderedWhereAnIndexNamesThem) {
    auto t = store->open(Area::AccountNotes);
    QString noise;
    QRandomGenerator random(19); // text that does not shrink when packed
    for (int i = 0; i < 6000; ++i)
        noise += QChar(char16_t(u'!' + random.bounded(94)));
    const QStringList texts{QStringLiteral("b") + noise, QStringLiteral("A") + noise,
                            QStringLiteral("curta")};
    for (const QString &text : texts) {
        t->addNew();
        t->setValue(AccountNoteField::CodCont, 1);
        t->setValue(AccountNoteField::Texto, text);
        t->update();
    }
    t->setIndex(AccountNoteIndex::ByText);
    QStringList walked;
    for (t->moveFirst(); !t->eof(); t->moveNext())
        walked << t->text(AccountNoteField::Texto);
    EXPECT_EQ(walked, QStringList({texts[1], texts[0], texts[2]}));
    t->seek("=", QString(QStringLiteral("B") + noise));
    ASSERT_FALSE(t->noMatch());
    EXPECT_EQ(t->text(AccountNoteField::Texto), texts[0]);
}

// An office whose server cannot be reached is told which server and why, at opening.
TEST(ServerStoreTest, AnUnreachableServerIsNamedWithTheReason) {
    try {
        OpenServerStore(QStringLiteral("host=/nao/existe port=1 dbname=votrana connect_timeout=2"));
        FAIL() << "opened a store on no server";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Io);
        const QString what = QString::fromUtf8(e.what());
        EXPECT_TRUE(what.contains(QStringLiteral("/nao/existe"))) << e.what();
        EXPECT_TRUE(what.startsWith(QStringLiteral("Não foi possível conectar ao servidor")))
            << e.what();
    }
}

} // namespace

namespace {

// What only a server can do to a workstation: drop its connection.
class ServerOnlyTest : public BothStoresTest {
  protected:
    // Ends every other session on the case's database, as a server restart would.
    void dropConnections() {
        admin->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                   "WHERE datname = ? AND pid <> pg_backend_pid()"),
                    {database});
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, ServerOnlyTest, ::testing::Values(Backend::Server),
                         [](const ::testing::TestParamInfo<Backend> &) { return "Servidor"; });

// A statement the server takes long over still lets the caller tick now and then, and a stop
// asked from the tick ends it at once, leaving the connection ready for the next one.
TEST_P(ServerOnlyTest, ALongStatementTicksAndStopsWhenTheTickSaysSo) {
    auto conn = PgConnection::connect(conninfo);
    int ticks = 0;
    QStringList rows;
    const auto keep = [&](const PgResult &r) {
        rows << r.text(0, 1);
        return true;
    };
    conn->forEachRow(QStringLiteral("SELECT pg_sleep(0.35), 7 UNION ALL SELECT NULL, 8"), {}, keep,
                     [&] {
                         ++ticks;
                         return true;
                     });
    EXPECT_EQ(rows, QStringList({"7", "8"}));
    EXPECT_GE(ticks, 2);

    ticks = 0;
    rows.clear();
    const auto started = std::chrono::steady_clock::now();
    conn->forEachRow(QStringLiteral("SELECT pg_sleep(30), 1"), {}, keep,
                     [&] { return ++ticks < 2; });
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(conn->exec(QStringLiteral("SELECT 1")).integer(0, 0), 1);
}

// The program's role may not change the schema: a database its administrator has not prepared
// for this version is refused whole at opening, saying what to do.
TEST_P(ServerOnlyTest, ADatabaseNotPreparedForThisProgramIsRefusedAtOpening) {
    const struct {
        const char *change;
        const char *says;
    } cases[] = {
        {"UPDATE votrana_esquema SET versao = 99", "versão 99"},
        {"UPDATE votrana_esquema SET versao = 3", "votrana-migrate --init"},
        {"DELETE FROM votrana_esquema", "votrana-migrate --init"},
        {"DROP TABLE votrana_esquema", "votrana-migrate --init"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        PgConnection::connect(conninfo)->exec(QString::fromLatin1(c.change));
        try {
            openStore();
            ADD_FAILURE() << "opened a database not prepared for this program";
        } catch (const StoreError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.says)))
                << e.what();
        }
    }
}

TEST_P(ServerOnlyTest, ADroppedConnectionIsToldOnceAndTheNextActionReconnects) {
    auto t = open();
    add(*t, "ANA");
    dropConnections();
    try {
        t->recordCount();
        ADD_FAILURE() << "read through a dropped connection";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Io) << e.what();
    }
    EXPECT_EQ(t->recordCount(), 1);
    add(*t, "BIA");
    t->setIndex(VoterIndex::Nome);
    EXPECT_EQ(walk(*t), QStringList({"ANA", "BIA"}));
}

// A statement whose rows are pulled a few at a time can be stopped in the middle, also while the
// server is still working before its first row, and the connection answers the next statement.
TEST_P(ServerOnlyTest, AStatementPulledInPiecesStopsMidWayAndTheConnectionAnswersTheNext) {
    auto conn = PgConnection::connect(conninfo);
    QStringList rows;
    const auto keep = [&](const PgResult &r) { rows << r.text(0, 0); };
    conn->startRows(QStringLiteral("SELECT g FROM generate_series(1, 50000000) g"), {});
    EXPECT_EQ(conn->pullRows(3, keep), 3);
    EXPECT_EQ(conn->pullRows(2, keep), 2);
    EXPECT_EQ(rows, QStringList({"1", "2", "3", "4", "5"}));
    const auto started = std::chrono::steady_clock::now();
    conn->stopRows();
    EXPECT_FALSE(conn->rowsRunning());
    EXPECT_EQ(conn->exec(QStringLiteral("SELECT 1")).integer(0, 0), 1);
    conn->startRows(QStringLiteral("SELECT pg_sleep(30)"), {});
    conn->stopRows();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // Spent: fewer rows than asked, then none.
    rows.clear();
    conn->startRows(QStringLiteral("SELECT g FROM generate_series(1, ?) g"), {4});
    EXPECT_EQ(conn->pullRows(10, keep), 4);
    EXPECT_EQ(conn->pullRows(10, keep), 0);
    EXPECT_FALSE(conn->rowsRunning());
    EXPECT_EQ(rows, QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(conn->exec(QStringLiteral("SELECT 2")).integer(0, 0), 2);
}

namespace {

// The statement a long walk reads its rest through, on its second connection (the keyset reads
// all have a LIMIT): when the server started the last one, or nothing when there was none.
std::optional<QString> walkStatementStart(PgConnection &admin, const QString &database) {
    const PgResult r = admin.exec(
        QStringLiteral("SELECT query_start::text FROM pg_stat_activity WHERE datname = ? AND "
                       "query LIKE 'SELECT rid_%ORDER BY%' AND query NOT LIKE '%LIMIT%' AND "
                       "pid <> pg_backend_pid()"),
        {database});
    if (r.rows() == 0)
        return std::nullopt;
    return r.text(0, 0);
}

// Names long enough that a walk's rest does not fit in the connection's buffers: the server is
// still sending when the walk pauses, jumps or loses its connection.
constexpr int kLongNames = 20000;
QString longName(int i) {
    return QStringLiteral("N%1 ").arg(i, 5, 10, QChar('0')) + QString(200, u'X');
}

} // namespace

class LongWalkTest : public ServerOnlyTest {
  protected:
    void SetUp() override {
        ServerOnlyTest::SetUp();
        if (IsSkipped())
            return;
        int i = 0;
        store->bulkAdd(Area::Voters, {VoterField::Nome}, [&](QVariantList &v) {
            if (i == kLongNames)
                return false;
            v = {longName(i++)};
            return true;
        });
    }
    // A cursor in name order whose walk reads its rest through a statement after some records.
    std::shared_ptr<Table> walker(Store *from = nullptr) {
        auto t = open(from);
        t->setMaxBatch(50);
        t->setIndex(VoterIndex::Nome);
        return t;
    }
    static QStringList allNames(int from = 0) {
        QStringList out;
        for (int i = from; i < kLongNames; ++i)
            out << longName(i);
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, LongWalkTest, ::testing::Values(Backend::Server),
                         [](const ::testing::TestParamInfo<Backend> &) { return "Servidor"; });

// A walk that turns back, jumps or pauses lets its statement go and goes on by key; a new
// statement on the same second connection then serves the rest of the walk.
TEST_P(LongWalkTest, ALongWalkLetsItsStatementGoOnAJumpOrAPauseAndGoesOnByKey) {
    auto t = walker();
    QStringList seen;
    t->moveFirst();
    for (int i = 0; i < 300; ++i, t->moveNext())
        seen << t->text(VoterField::Nome);
    const std::optional<QString> first = walkStatementStart(*admin, database);
    ASSERT_TRUE(first.has_value()) << "the walk did not read its rest through a statement";

    // A jump back stops the statement; walking on opens another that answers.
    t->moveFirst();
    EXPECT_EQ(t->text(VoterField::Nome), longName(0));
    for (int i = 0; i < 300; ++i)
        t->moveNext();
    EXPECT_EQ(t->text(VoterField::Nome), longName(300));
    const std::optional<QString> second = walkStatementStart(*admin, database);
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *first);

    // Left standing past the pause, the walk's next move reads by key and starts afresh.
    dynamic_cast<PgTable &>(*t).setStreamPause(std::chrono::milliseconds(300));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (; !t->eof(); t->moveNext())
        seen << t->text(VoterField::Nome);
    const std::optional<QString> third = walkStatementStart(*admin, database);
    ASSERT_TRUE(third.has_value());
    EXPECT_NE(*third, *second);
    EXPECT_EQ(seen, allNames());
}

// The server restarted, or only the walk's second connection dropped, while a long walk reads
// its rest: the move is told once, clearly, and the next move reconnects and walks on from the
// record it stood on.
TEST_P(LongWalkTest, AConnectionDroppedUnderALongWalkIsToldOnceAndTheNextMoveReconnects) {
    auto t = walker();
    for (const bool onlyTheWalks : {false, true}) {
        SCOPED_TRACE(onlyTheWalks ? "only the walk's connection" : "every connection");
        QStringList seen;
        t->moveFirst();
        for (int i = 0; i < 300; ++i, t->moveNext())
            seen << t->text(VoterField::Nome);
        ASSERT_TRUE(walkStatementStart(*admin, database).has_value());
        if (onlyTheWalks)
            admin->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                       "WHERE datname = ? AND query LIKE 'SELECT rid_%ORDER BY%' "
                                       "AND query NOT LIKE '%LIMIT%' AND pid <> pg_backend_pid()"),
                        {database});
        else
            dropConnections();
        // The rows already on their way still come; the failure is told where they end.
        int failures = 0;
        while (!t->eof()) {
            seen << t->text(VoterField::Nome);
            try {
                t->moveNext();
            } catch (const StoreError &e) {
                ++failures;
                EXPECT_EQ(e.kind(), StoreError::Io) << e.what();
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("conexão")))
                    << e.what();
                ASSERT_LE(failures, 1) << "told more than once";
                seen.removeLast(); // the cursor stays where it was: read again
            }
        }
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(seen, allNames());
    }
}

// A long walk's second connection is this program's, not another workstation's: who is in on the
// server is told once per program, also while walks read through two connections.
TEST_P(LongWalkTest, ALongWalksSecondConnectionIsNoOtherWorkstation) {
    auto t = walker();
    t->moveFirst();
    for (int i = 0; i < 300; ++i)
        t->moveNext();
    ASSERT_TRUE(walkStatementStart(*admin, database).has_value());
    auto other = PgConnection::connect(conninfo);
    EXPECT_EQ(PgOthersIn(*other), QStringList());

    // Another program walking long is one other workstation.
    test::OtherProgram walking([&](const test::OtherProgram::Stand &stand) {
        const auto elsewhere = openStore();
        auto w = walker(elsewhere.get());
        w->moveFirst();
        for (int i = 0; i < 300; ++i)
            w->moveNext();
        stand("x");
    });
    EXPECT_EQ(walking.said(), "x");
    const PgResult walks = admin->exec(
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND query LIKE "
                       "'SELECT rid_%ORDER BY%' AND query NOT LIKE '%LIMIT%'"),
        {database});
    EXPECT_EQ(walks.integer(0, 0), 2) << "both programs' walks read through a statement";
    const QStringList others = PgOthersIn(*other);
    EXPECT_EQ(others.size(), 1) << others.join('|').toStdString();
}

// A closed cursor's connection serves the next cursor instead of a new session each time; one
// the server ended meanwhile is left out, so the next cursor opens without a failure.
TEST_P(ServerOnlyTest, ClosedCursorsLendTheirConnectionsAndOnesTheServerEndedAreLeftOut) {
    const auto sessions = [&] {
        return admin
            ->exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND "
                                  "pid <> pg_backend_pid()"),
                   {database})
            .integer(0, 0);
    };
    const qint64 before = sessions(); // the store's own lasting session
    for (int i = 0; i < 10; ++i) {
        auto t = open();
        add(*t, QStringLiteral("N%1").arg(i));
    }
    EXPECT_EQ(sessions(), before + 1);
    {
        auto a = open();
        auto b = open(); // both at once: one more session
        EXPECT_EQ(b->recordCount(), 10);
        EXPECT_EQ(sessions(), before + 2);
    }
    dropConnections();
    auto t = open();
    t->setIndex(VoterIndex::Nome);
    EXPECT_EQ(walk(*t).size(), 10);
}

TEST_P(ServerOnlyTest, AWriteCutByADroppedConnectionKeepsNothingAndSaysSo) {
    auto t = open();
    {
        Transaction tx(*t);
        add(*t, "METADE");
        dropConnections();
        EXPECT_THROW(add(*t, "OUTRA METADE"), StoreError);
        // The rest of the cut write is refused, not written outside its transaction.
        EXPECT_THROW(add(*t, "DEPOIS"), StoreError);
        EXPECT_THROW(tx.commit(), StoreError);
    }
    EXPECT_EQ(t->recordCount(), 0);
    Transaction tx(*t);
    add(*t, "NOVA");
    tx.commit();
    EXPECT_EQ(open()->recordCount(), 1);
}

} // namespace

namespace {

// Every record of a cursor's table in adding order, each as its fields' texts.
std::vector<QStringList> rowsOf(const std::shared_ptr<Table> &t,
                                const QStringList &fields = AreaFieldNames(Area::Voters)) {
    return test::RowTexts(t, fields);
}

QStringList reportTexts(Table &t) {
    QStringList out;
    t.setIndex(QString());
    for (t.moveFirst(); !t.eof(); t.moveNext())
        out << t.text(ReportField::T(1));
    return out;
}

void fillReport(Store &s, const QStringList &rows) {
    s.resetReport();
    qsizetype i = 0;
    s.bulkAdd(Area::Report, {ReportField::T(1), ReportField::Memo1}, [&](QVariantList &v) {
        if (i == rows.size())
            return false;
        v = {rows[i++], QStringLiteral("linha\r\ncom\ttab, \\ barra e \\N")};
        return true;
    });
}

// A printout reads back the rows its own pass wrote; another workstation's pass or reset never
// changes them, and a new pass of its own is seen by a walk already under way.
TEST_P(BothStoresTest, TheReportWorkingTableIsEachWorkstationsOwn) {
    auto other = openStore();
    fillReport(*store, {"A1", "A2", "A3"});
    auto mine = store->open(Area::Report);
    fillReport(*other, {"B1"});
    EXPECT_EQ(reportTexts(*mine), QStringList({"A1", "A2", "A3"}));
    EXPECT_EQ(reportTexts(*other->open(Area::Report)), QStringList({"B1"}));
    mine->moveFirst();
    EXPECT_EQ(mine->text(ReportField::Memo1), QStringLiteral("linha\r\ncom\ttab, \\ barra e \\N"));
    other->resetReport();
    EXPECT_EQ(reportTexts(*mine), QStringList({"A1", "A2", "A3"}));

    mine->moveFirst();
    fillReport(*store, {"C1", "C2"});
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    mine->moveNext();
    EXPECT_EQ(mine->text(ReportField::T(1)), "C1");
    EXPECT_EQ(store->exists(Area::Report), true);
    EXPECT_FALSE(store->create(Area::Report));
}

// Texts added in bulk are kept byte for byte and ordered and found by the one key rule.
TEST_P(BothStoresTest, BulkAddsKeepTextsByteForByteAndOrderThemByTheKeyRule) {
    const QStringList names{QStringLiteral("0800"),
                            QStringLiteral("+55 (11) 4000-1234"),
                            QStringLiteral("tab\taqui"),
                            QStringLiteral("barra \\ invertida \\N"),
                            QStringLiteral("CR\r\nLF"),
                            QString::fromUtf8("josé"),
                            QStringLiteral("JOSE"),
                            QString(),
                            QString(20, u'9')};
    qsizetype i = 0;
    store->bulkAdd(Area::Voters, {VoterField::Nome, VoterField::Fones, VoterField::Voto},
                   [&](QVariantList &v) {
                       if (i == names.size())
                           return false;
                       v = {names[i], i % 2 ? QVariant() : QVariant(names[i]), QVariant(int(i))};
                       ++i;
                       return true;
                   });
    auto t = open();
    const ColumnHandle fones = t->column(VoterField::Fones);
    QStringList added;
    for (t->moveFirst(); !t->eof(); t->moveNext()) {
        added << t->text(VoterField::Nome);
        const int at = int(t->number(VoterField::Voto));
        EXPECT_EQ(t->isNull(fones), at % 2 == 1) << at;
        if (at % 2 == 0) {
            EXPECT_EQ(t->text(fones), names[at]);
        }
    }
    EXPECT_EQ(added, names);
    QStringList ordered = names;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QString &a, const QString &b) { return CompareKeys(a, b) < 0; });
    t->setIndex(VoterIndex::Nome);
    EXPECT_EQ(walk(*t), ordered);
    t->seek("=", QStringLiteral("TAB\tAQUI"));
    ASSERT_FALSE(t->noMatch());
    EXPECT_EQ(t->text(VoterField::Nome), names[2]);
}

// A copy of an area, made while another workstation writes, opens as an embedded file holding
// what was committed.
TEST_P(BothStoresTest, ACopyOfAnAreaOpensAsAFileWithTheCommittedRecords) {
    auto t = open();
    for (const char *n : {"ANA", "0800", "JOSÉ"})
        add(*t, QString::fromUtf8(n), "12", "0034");
    t->setIndex(VoterIndex::Nome);
    t->seek("=", QStringLiteral("0800"));
    t->remove();
    const auto elsewhere = openStore();
    auto writer = open(elsewhere.get());
    Transaction pending(*writer);
    add(*writer, "NÃO GRAVADO");
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("cadcli.mdb.novo"));
    store->backup(Area::Voters, file);
    pending.rollback();
    EXPECT_EQ(rowsOf(test::OpenTableAt(file, AreaDef(Area::Voters).table)), rowsOf(open()));
    EXPECT_EQ(rowsOf(test::OpenTableAt(file, AreaDef(Area::Voters).table)).size(), 2u);
    // Nothing but the file is left in its folder.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"cadcli.mdb.novo"}));
}

// A postal-code base made elsewhere replaces the installed one whole; anything else is refused
// and the installed one stays.
TEST_P(BothStoresTest, APostalCodeBaseReplacesTheInstalledOneOrIsRefused) {
    if (GetParam() == Backend::Server)
        store->create(Area::PostalCodes);
    {
        auto cep = store->open(Area::PostalCodes);
        cep->addNew();
        cep->setValue(CepField::Cep, "99999-999");
        cep->update();
    }
    QTemporaryDir made;
    const HostRoot other(made.path());
    QDir().mkpath(other.dataDir());
    {
        auto base = OpenFileStore(other);
        base->create(Area::PostalCodes);
        auto cep = base->open(Area::PostalCodes);
        for (const char *c : {"01001-000", "00100-001"}) {
            cep->addNew();
            cep->setValue(CepField::Cep, c);
            cep->setValue(CepField::Bairro, QString::fromUtf8("Sé"));
            cep->update();
        }
    }
    const QString notABase = made.filePath(QStringLiteral("texto.mdb"));
    QFile f(notABase);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é uma base");
    f.close();
    EXPECT_EQ(store->takeInPostalCodes(notABase), Store::PostalImport::NotPostalCodes);
    EXPECT_EQ(store->open(Area::PostalCodes)->recordCount(), 1);
    EXPECT_EQ(store->takeInPostalCodes(other.data(QStringLiteral("cep.mdb"))),
              Store::PostalImport::Taken);
    auto cep = store->open(Area::PostalCodes);
    EXPECT_EQ(rowsOf(cep, AreaFieldNames(Area::PostalCodes)).size(), 2u);
    cep->setIndex(CepIndex::ByCep);
    cep->moveFirst();
    EXPECT_EQ(cep->text(CepField::Cep), "00100-001");
    cep->seek("=", QStringLiteral("01001-000"));
    ASSERT_FALSE(cep->noMatch());
    EXPECT_EQ(cep->text(CepField::Bairro), QString::fromUtf8("Sé"));
}

// The exit archive of a server office holds the same files as an embedded office's, each area
// written from the server, so that it opens in the embedded mode.
TEST_P(ServerOnlyTest, TheExitSnapshotHoldsTheSameFilesAsAnEmbeddedOffice) {
    const HostRoot root(dir.path());
    InstallDataDirectory(root);
    auto office = OpenServerStore(conninfo, {}, root);
    for (const TableDef &def : AllTables())
        office->create(def.area);
    auto t = office->open(Area::Voters);
    add(*t, "ANA", "1", "2");
    add(*t, "BIA");
    auto texts = office->open(Area::Texts);
    texts->addNew();
    texts->setValue(TextField::Nome, "CARTA");
    texts->setValue(TextField::Texto, QStringLiteral("Prezado(a)\r\n{NOME}"));
    texts->update();

    QTemporaryDir embedded, served;
    const QStringList files = OpenFileStore(root)->snapshotAll(embedded.path());
    QDir().mkpath(served.filePath(QStringLiteral("brumaldo")));
    const QStringList written = office->snapshotAll(served.filePath(QStringLiteral("brumaldo")));
    EXPECT_EQ(written, files);
    const auto copy = OpenFileStore(HostRoot(served.path()));
    EXPECT_EQ(rowsOf(copy->open(Area::Voters)), rowsOf(office->open(Area::Voters)));
    EXPECT_EQ(rowsOf(copy->open(Area::Texts), AreaFieldNames(Area::Texts)),
              rowsOf(office->open(Area::Texts), AreaFieldNames(Area::Texts)));
    EXPECT_EQ(copy->open(Area::Accounts)->recordCount(), 0);
    EXPECT_EQ(QDir(served.filePath(QStringLiteral("brumaldo")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              files);
}

// A value a field cannot hold stops a bulk add before anything of it is kept.
TEST_P(ServerOnlyTest, ABulkAddWithAValueAFieldCannotHoldKeepsNone) {
    int n = 0;
    try {
        store->bulkAdd(Area::Voters, {VoterField::Nome, VoterField::Voto}, [&](QVariantList &v) {
            if (++n > 3)
                return false;
            v = {QStringLiteral("ANA"), n == 3 ? QVariant(QStringLiteral("três")) : QVariant(n)};
            return true;
        });
        ADD_FAILURE() << "stored a text in a number field";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Constraint) << e.what();
    }
    EXPECT_EQ(open()->recordCount(), 0);
    // The connection is free for the next one.
    int left = 2;
    store->bulkAdd(Area::Voters, {VoterField::Nome}, [&](QVariantList &v) {
        v = {QStringLiteral("DEPOIS")};
        return left-- > 0;
    });
    EXPECT_EQ(open()->recordCount(), 2);
}

} // namespace

namespace {

// The registry's include: the code is taken and the record added under one write lock.
QString include(Table &t, const QString &name) {
    Transaction tx(t);
    const QString code = NextVoterCode(t);
    t.addNew();
    t.setValue(VoterField::Codigo, code);
    t.setValue(VoterField::Nome, name);
    t.update();
    tx.commit();
    return code;
}

// A workstation that dies in the middle of an include or any write of several records (power
// cut, killed process) leaves nothing of it behind, holds no lock, and its code goes to the next
// include.
TEST_P(BothStoresTest, AWorkstationKilledMidIncludeLeavesNothingAndTheNextIncludeGetsItsCode) {
    auto t = open();
    for (const char *n : {"ANA", "BIA", "CAIO"})
        include(*t, QString::fromLatin1(n));
    // The other workstation: its own store, an include stopped before its commit.
    test::OtherProgram killed([&](const test::OtherProgram::Stand &stand) {
        auto other = openStore();
        auto w = other->open(Area::Voters);
        Transaction tx(*w);
        const QByteArray code = NextVoterCode(*w).toUtf8();
        w->addNew();
        w->setValue(VoterField::Codigo, QString::fromUtf8(code));
        w->setValue(VoterField::Nome, QStringLiteral("MORTO"));
        w->update();
        // A write of several records (an entry of instalments) is kept whole or not at all.
        add(*w, QStringLiteral("MORTO TAMBÉM"));
        stand(code);
    });
    ASSERT_EQ(killed.said(), "4");
    EXPECT_TRUE(killed.kill());

    // Its lock went with it: the next include does not wait out the lock's timeout.
    const auto station = openStore(StoreOptions{2000});
    auto next = open(station.get());
    EXPECT_EQ(include(*next, QStringLiteral("VIVO")), "4");
    next->setIndex(VoterIndex::Nome);
    EXPECT_EQ(walk(*next), QStringList({"ANA", "BIA", "CAIO", "VIVO"}));
}

// A new code follows the highest of the last hundred records added, or of fewer where the table
// begins; an older record's code counts only when it stands among them.
TEST_P(BothStoresTest, ANewCodeFollowsTheLastHundredAddedFromAnEmptyTableOnwards) {
    const auto numbered = [](QStringList codes, int upto) {
        for (int i = 1; i <= upto; ++i)
            codes << QString::number(i);
        return codes;
    };
    const struct {
        const char *what;
        QStringList codes; // in adding order; "" adds a record without a code
        const char *next;
    } cases[] = {
        {"empty table", {}, "1"},
        {"one record", {"5"}, "6"},
        {"one record without a code", {""}, "1"},
        {"three records, highest first", {"9", "2", "3"}, "10"},
        {"the oldest is the hundredth from the end", numbered({"900"}, 99), "901"},
        {"the oldest lies beyond the last hundred", numbered({"900"}, 100), "101"},
        {"a hundred and fifty", numbered({"900"}, 149), "150"},
    };
    auto t = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int at = 0;
        store->bulkAdd(Area::Voters, {VoterField::Codigo, VoterField::Nome}, [&](QVariantList &v) {
            if (at >= c.codes.size())
                return false;
            v = {c.codes[at], QStringLiteral("V%1").arg(at)};
            ++at;
            return true;
        });
        EXPECT_EQ(NextVoterCode(*t), QString::fromLatin1(c.next));
        EXPECT_TRUE(t->index().isEmpty());
        if (!c.codes.isEmpty())
            for (t->moveFirst(); !t->eof(); t->moveNext())
                t->remove();
    }
}

} // namespace

namespace {

// A count of alike records tells the records read one by one, as a long walk's window expects.
TEST_P(BothStoresTest, CountingAlikeTellsEveryRecordRead) {
    auto t = open();
    for (const char *n : {"B", "A", "B", "C", "A"})
        add(*t, n);
    t->setIndex(VoterIndex::Nome);
    QList<qint64> told;
    qint64 counted = 0;
    t->countAlike(
        {VoterField::Nome}, [&](const QByteArrayView *, qint64 count) { counted += count; },
        [&](qint64 read) { told << read; });
    EXPECT_EQ(counted, 5);
    EXPECT_EQ(told, QList<qint64>({1, 2, 3, 4, 5}));
}

} // namespace

namespace {

// The working table lives in the session: a dropped connection takes its rows (the next pass
// writes them again) but the next printout finds the table made again.
TEST_P(ServerOnlyTest, TheWorkingTableComesBackEmptyAfterADroppedConnection) {
    fillReport(*store, {"A1", "A2"});
    EXPECT_EQ(store->open(Area::Report)->recordCount(), 2);
    dropConnections();
    EXPECT_THROW(store->open(Area::Report), StoreError);
    auto t = store->open(Area::Report);
    EXPECT_EQ(t->recordCount(), 0);
    fillReport(*store, {"B1"});
    EXPECT_EQ(reportTexts(*t), QStringList({"B1"}));
}

} // namespace

namespace {

// Each combination stands where its first record stands in index order: null keys first, then
// by key, equal keys by adding order; the same order a walk of the index finds them in.
TEST_P(BothStoresTest, CountingAlikePlacesEachCombinationByItsFirstRecordInIndexOrder) {
    auto t = open();
    const struct {
        const char *nome, *zona;
    } added[] = {{"MARIA", "1"},   {"ANA", "2"},   {nullptr, "3"}, {"ANA", "1"}, {"ana", "4"},
                 {"BIA", nullptr}, {nullptr, "2"}, {"ZÉ", "3"},    {"JOSE", ""}, {"JOSÉ", "5"},
                 {"jose", "6"},    {"ANA", "6"},   {"BIA", "6"},   {"ÁNA", "7"}};
    for (const auto &a : added)
        add(*t, a.nome ? QVariant(QString::fromUtf8(a.nome)) : QVariant(),
            a.zona ? QVariant(QString::fromUtf8(a.zona)) : QVariant());
    for (const QString &index : {QString(VoterIndex::Nome), QString()}) {
        SCOPED_TRACE(index.toStdString());
        t->setIndex(index);
        QStringList walked;
        for (t->moveFirst(); !t->eof(); t->moveNext()) {
            const QString zona =
                t->isNull(VoterField::Zona) ? QStringLiteral("<nulo>") : t->text(VoterField::Zona);
            if (!walked.contains(zona))
                walked << zona;
        }
        QStringList counted;
        t->countAlike({VoterField::Zona}, [&](const QByteArrayView *v, qint64) {
            counted << (v[0].data() ? QString::fromUtf8(v[0]) : QStringLiteral("<nulo>"));
        });
        EXPECT_EQ(counted, walked);
    }
}

} // namespace

namespace {

// An office prepared by the layout before the legal basis, the day of consent and the history
// (version 3): its administrator's --init brings it up to date, every record stays as it was,
// and the workstations' role writes what the new version added.
TEST(ServerSchemaTest, AnOlderLayoutIsBroughtUpToDateKeepingItsRecords) {
    test::ServerDatabase db;
    if (!db.available())
        GTEST_SKIP() << test::ServerDatabase::skipNotice().toStdString();
    const QString role = db.makeRole();
    InitServerSchema(db.conninfo(), role);
    {
        auto t = OpenServerStore(db.conninfo())->open(Area::Voters);
        for (const char *name : {"JOSÉ", "ana", "CAIO", "BIA"}) {
            t->addNew();
            t->setValue(VoterField::Codigo, QString::number(t->recordCount() + 1));
            t->setValue(VoterField::Nome, QString::fromUtf8(name));
            t->setValue(VoterField::Bairro, QString::fromUtf8(name).toLower() + u'x');
            t->update();
        }
        t->setIndex(VoterIndex::Nome);
        t->seek("=", QStringLiteral("BIA"));
        t->remove(); // a gap in adding order
    }
    // Version 3 had neither field nor the history; and a key column that a later version would
    // add beside a field that already holds texts (with its index) is missing too.
    for (const char *sql :
         {"ALTER TABLE cadcli DROP COLUMN baselegal, DROP COLUMN datacons, DROP COLUMN "
          "bairro__chave",
          "DROP TABLE historico", "DELETE FROM votrana_versoes WHERE tabela = 'historico'",
          "UPDATE votrana_esquema SET versao = 3"})
        db.exec(QString::fromLatin1(sql));
    EXPECT_THROW(OpenServerStore(db.conninfo()), StoreError);

    EXPECT_EQ(
        InitServerSchema(db.conninfo()),
        QStringList({"acrescentada a chave do campo bairro em cadcli",
                     "acrescentado o campo baselegal em cadcli",
                     "acrescentado o campo datacons em cadcli", "criado o índice x11 de cadcli",
                     "criada a tabela historico (historico.MDB)",
                     "atualizado da versão 3 para a 4"}));
    EXPECT_EQ(InitServerSchema(db.conninfo()), QStringList()); // once is enough

    // A workstation of the office, as the role the program connects with.
    const auto store = OpenServerStore(db.conninfo() + QStringLiteral(" user=") + role);
    auto t = store->open(Area::Voters);
    t->setIndex(VoterIndex::Nome);
    QStringList kept;
    for (t->moveFirst(); !t->eof(); t->moveNext())
        kept << t->text(VoterField::Codigo) + u' ' + t->text(VoterField::Nome) +
                    (t->isNull(VoterField::BaseLegal) ? QStringLiteral(" -") : QString());
    EXPECT_EQ(kept, QStringList({"2 ana -", "3 CAIO -", QString::fromUtf8("1 JOSÉ -")}));
    t->setIndex(QStringLiteral("x11"));
    t->seek("=", QStringLiteral("CAIOX"));
    ASSERT_FALSE(t->noMatch());
    EXPECT_EQ(t->text(VoterField::Nome), "CAIO");
    t->edit();
    t->setValue(VoterField::BaseLegal, QStringLiteral("Consentimento"));
    t->setValue(VoterField::DataConsent, QStringLiteral("01/12/2026"));
    t->update();
    t->addNew();
    t->setValue(VoterField::Codigo, QStringLiteral("5"));
    t->setValue(VoterField::Nome, QStringLiteral("DUDA"));
    t->setValue(VoterField::Bairro, QStringLiteral("Centro"));
    t->update();
    t->seek(">=", QStringLiteral("c"));
    QStringList byBairro;
    for (; !t->eof(); t->moveNext())
        byBairro << t->text(VoterField::Bairro) + u'|' + t->text(VoterField::BaseLegal) + u'|' +
                        t->text(VoterField::DataConsent);
    EXPECT_EQ(byBairro, QStringList({"caiox|Consentimento|01/12/2026", "Centro||",
                                     QString::fromUtf8("joséx||")}));

    auto h = store->open(Area::History);
    h->addNew();
    h->setValue(HistoryField::Area, QStringLiteral("cadcli"));
    h->setValue(HistoryField::Codigo, QStringLiteral("3"));
    h->setValue(HistoryField::Operacao, QStringLiteral("alteração"));
    h->setValue(HistoryField::Depois, QStringLiteral("Consentimento"));
    h->update();
    h->setIndex(HistoryIndex::ByRecord);
    h->seek("=", QVariantList{QStringLiteral("CADCLI"), QStringLiteral("3")});
    ASSERT_FALSE(h->noMatch());
    EXPECT_EQ(h->text(HistoryField::Depois), "Consentimento");
}

} // namespace

namespace {

TEST_P(BothStoresTest, IndexOrderFollowsPortugueseDirectoryRules) {
    auto t = open();
    for (const char *n :
         {"ana", "ÁLVARO", "Zé", "ALVARO", "BEATRIZ", "álvaro", "CARLOS", "ÉDSON", "EDSON"})
        add(*t, QString::fromUtf8(n));
    t->setIndex("nome");
    const QStringList expected =
        QString::fromUtf8("ALVARO ÁLVARO álvaro ana BEATRIZ CARLOS EDSON ÉDSON Zé").split(' ');
    EXPECT_EQ(walk(*t), expected);
    QStringList back = expected;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(walk(*t, true), back);
}

TEST_P(BothStoresTest, BulkAddsIntoAFilledTableKeepItsIndexes) {
    const auto bulk = [&](const QStringList &names) {
        qsizetype next = 0;
        store->bulkAdd(Area::Voters, {"nome"}, [&](QVariantList &row) {
            if (next == names.size())
                return false;
            row << names[next++];
            return true;
        });
    };
    bulk({"CARLOS", "ANA"});     // into the empty table: indexes built at the end
    bulk({"BEATRIZ", "ALVARO"}); // into a filled one: indexes kept and fed row by row
    auto t = open();
    t->setIndex("nome");
    EXPECT_EQ(walk(*t), QStringList({"ALVARO", "ANA", "BEATRIZ", "CARLOS"}));
    t->seek("=", QString("beatriz"));
    EXPECT_FALSE(t->noMatch());
    if (GetParam() == Backend::Files) {
        EXPECT_EQ(test::IntegrityCheck(HostRoot(dir.path()).data("cadcli.MDB")), "ok");
    }
}

TEST_P(BothStoresTest, SeekEqualIgnoresCaseButNotAccents) {
    auto t = open();
    for (const char *n : {"MARIA", "JOSÉ", "PEDRO"})
        add(*t, QString::fromUtf8(n));
    t->setIndex("nome");
    t->seek("=", QString("maria"));
    ASSERT_FALSE(t->noMatch());
    EXPECT_EQ(t->text("nome"), "MARIA");
    t->seek("=", QString("JOSE"));
    EXPECT_TRUE(t->noMatch());
    t->seek("=", QString::fromUtf8("josé"));
    EXPECT_FALSE(t->noMatch());
}

TEST_P(BothStoresTest, SeekGreaterOrEqualThenMoveNextWalksTheRestInOrder) {
    auto t = open();
    for (const char *n : {"E", "B", "D", "A", "C", "F", "G"})
        add(*t, n);
    t->setIndex("nome");
    t->seek(">=", QString("c"));
    ASSERT_FALSE(t->noMatch());
    QStringList rest;
    for (; !t->eof(); t->moveNext())
        rest << t->text("nome");
    EXPECT_EQ(rest, QStringList({"C", "D", "E", "F", "G"}));
    t->seek(">=", QString("CC"));
    EXPECT_EQ(t->text("nome"), "D");
    t->seek(">=", QString("H"));
    EXPECT_TRUE(t->noMatch());
}

TEST_P(BothStoresTest, ClearedIndexWalksAddingOrderAlsoAfterDeletes) {
    auto t = open();
    for (const char *n : {"E", "B", "D", "A", "C"})
        add(*t, n);
    t->setIndex("nome");
    t->seek("=", QString("D"));
    t->remove();
    t->moveNext(); // continues after the deleted record
    EXPECT_EQ(t->text("nome"), "E");
    t->setIndex("");
    EXPECT_EQ(walk(*t), QStringList({"E", "B", "A", "C"}));
    add(*t, "Z");
    t->moveLast();
    EXPECT_EQ(t->text("nome"), "Z");
    t->movePrevious();
    EXPECT_EQ(t->text("nome"), "C");
}

TEST_P(BothStoresTest, FieldsReadByNameWithNullsAndTypes) {
    auto t = open();
    t->addNew();
    t->setValue("NOME", "x");
    t->setValue("Voto", "42");
    t->setValue("data0", QDate(2026, 3, 5));
    t->update();
    t->moveFirst();
    EXPECT_EQ(t->value("voto").toInt(), 42);
    EXPECT_EQ(t->value("DATA0").toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(t->text("data0"), "05/03/2026");
    EXPECT_TRUE(t->isNull("obs"));
    EXPECT_EQ(t->text("obs"), "");
    t->edit();
    EXPECT_THROW(t->setValue("voto", "quarenta"), StoreError);
    t->setValue("obs", QString(5000, u'ç'));
    t->update();
    EXPECT_EQ(t->text("obs").size(), 5000);
    EXPECT_EQ(t->text("nome"), "x");
}

// A walk resolves its fields once; the handle reads and writes exactly what the name does, and a
// name the table lacks or a handle it never gave is refused, not read as some other field.
TEST_P(BothStoresTest, ColumnHandlesReadAndWriteAsNamesDo) {
    auto t = open();
    const ColumnHandle nome = t->column("NoMe"), voto = t->column("voto"), obs = t->column("obs");
    t->addNew();
    t->setValue(nome, "0800");
    t->setValue(voto, 7);
    t->update();
    add(*t, "b");
    QStringList names;
    for (t->moveFirst(); !t->eof(); t->moveNext())
        names << t->text(nome);
    EXPECT_EQ(names, (QStringList{"0800", "b"}));
    t->moveFirst();
    EXPECT_EQ(t->text(nome), t->text("nome"));
    EXPECT_EQ(t->number(voto), 7);
    EXPECT_TRUE(t->isNull(obs));
    for (const QString &missing : {QString("nomes"), QString(), QString("voto ")}) {
        try {
            t->column(missing);
            ADD_FAILURE() << missing.toStdString();
        } catch (const StoreError &e) {
            EXPECT_EQ(e.kind(), StoreError::Missing);
        }
    }
    for (ColumnHandle bad : {ColumnHandle{}, ColumnHandle{100000}}) {
        EXPECT_THROW(t->value(bad), StoreError);
        t->edit();
        EXPECT_THROW(t->setValue(bad, "x"), StoreError);
        t->cancelUpdate();
    }
}

// A date field holds what other programs may have written there too: only a whole calendar
// date at the start of the text reads as a date; anything else reads back as the text it is.
TEST_P(BothStoresTest, StoredDateTextsReadAsDatesOnlyWhenTheyAreDates) {
    const struct {
        const char *stored;
        QDate date;
    } cases[] = {
        {"2026-03-05", QDate(2026, 3, 5)},
        {"2026-03-05 10:30:00", QDate(2026, 3, 5)},
        {"2026/03/05", QDate(2026, 3, 5)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2026-02-30", QDate()},
        {"2026-13-01", QDate()},
        {"0000-01-01", QDate()},
        {"05/03/2026", QDate()},
        {"2026-3-5", QDate()},
        {"abcd-ef-gh", QDate()},
        {"2026-03-0", QDate()},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        writtenElsewhere(QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')),
                         QString::fromLatin1(cases[i].stored));
    auto t = open();
    t->setIndex("nome");
    t->moveFirst();
    for (const auto &c : cases) {
        ASSERT_FALSE(t->eof());
        SCOPED_TRACE(c.stored);
        const QVariant v = t->value("data0");
        if (c.date.isValid()) {
            EXPECT_EQ(v.typeId(), QMetaType::QDate);
            EXPECT_EQ(v.toDate(), c.date);
        } else {
            EXPECT_EQ(v.typeId(), QMetaType::QString);
            EXPECT_EQ(v.toString(), QString::fromLatin1(c.stored));
        }
        t->moveNext();
    }
}

// Field names read in any letter case, the same spelling many times over, and an unknown name
// still fails after known ones were learnt.
TEST_P(BothStoresTest, FieldNamesInAnyCaseAndNumbersOfEveryStoredKind) {
    auto t = open();
    t->addNew();
    t->setValue("nome", "x");
    t->setValue("voto", 7);
    t->setValue("obs", " 12.5 ");
    t->update();
    t->moveFirst();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(t->text("NOME"), "x");
        EXPECT_EQ(t->text("Nome"), "x");
        EXPECT_EQ(t->number("VOTO"), 7);
        EXPECT_EQ(t->number("obs"), 12.5);
        EXPECT_EQ(t->number("zona"), 0); // null
        EXPECT_THROW(t->value("nomes"), StoreError);
        // Names built afresh each time, as a report builds its field names.
        for (const char *part : {"me", "to"}) {
            const QString built =
                QString::fromLatin1(part[0] == 'm' ? "no" : "vo") + QString::fromLatin1(part);
            EXPECT_EQ(t->text(built), part[0] == 'm' ? "x" : "7") << built.toStdString();
        }
    }
}

TEST_P(BothStoresTest, TwoConnectionsSeeEachOthersCommitsAtOnce) {
    auto a = open();
    auto b = open();
    add(*a, "PRIMEIRO");
    EXPECT_EQ(b->recordCount(), 1);
    b->setIndex("nome");
    b->seek("=", QString("primeiro"));
    ASSERT_FALSE(b->noMatch());
    b->edit();
    b->setValue("zona", "9");
    b->update();
    a->moveFirst();
    EXPECT_EQ(a->text("zona"), "9");
}

TEST_P(BothStoresTest, FilteredWalkVisitsOnlyMatchesInIndexOrder) {
    auto t = open();
    for (const char *n : {"MARIANA", "ana paula", "JOSE", "DIANA", "BRUNO", "LUCIANA", "ANDRE",
                          "CONCEIÇÃO ANA", "joão anastácio", "ÁNA"})
        add(*t, QString::fromUtf8(n));
    t->setIndex("nome");
    t->moveFirst();
    FieldFilter f{"nome", "ANA", FieldFilter::Contains};
    QStringList hits;
    for (bool ok = t->nextMatching(f, true); ok; ok = t->nextMatching(f, false))
        hits << t->text("nome");
    EXPECT_EQ(hits,
              QString::fromUtf8("ana paula|CONCEIÇÃO ANA|DIANA|joão anastácio|LUCIANA|MARIANA")
                  .split('|'));
    EXPECT_TRUE(t->eof());
    t->moveFirst();
    FieldFilter w{"nome", "AN?", FieldFilter::Contains};
    ASSERT_TRUE(t->nextMatching(w, true));
    EXPECT_EQ(t->text("nome"), "ana paula");
}

TEST_P(BothStoresTest, FieldTextsReadOneFieldInIndexOrderWithoutMovingTheCursor) {
    auto t = open();
    for (const char *n : {"C", "A", "B"})
        add(*t, n, n == QString("B") ? QVariant() : QVariant("z"));
    t->setIndex("nome");
    t->seek("=", QString("B"));
    EXPECT_EQ(t->fieldTexts("nome"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(t->fieldTexts("zona"), QStringList({"z", "", "z"}));
    const FieldFilter f{"zona", "Z", FieldFilter::Contains};
    EXPECT_EQ(t->fieldTexts("nome", &f), QStringList({"A", "C"}));
    EXPECT_EQ(t->text("nome"), "B");
}

TEST_P(BothStoresTest, ScanVisitsTheFieldsOfEveryRecordInIndexOrder) {
    auto t = open();
    add(*t, QString::fromUtf8("Zé"), "2");
    add(*t, "ana", QVariant(), "7");
    add(*t, QString::fromUtf8("ÁLVARO"), "1");
    t->setIndex("nome");
    t->moveFirst();
    QStringList seen;
    t->scanUtf8({"nome", "zona"}, [&](const QByteArrayView *v) {
        seen << QString::fromUtf8(v[0]) + "/" +
                    (v[1].data() ? QString::fromUtf8(v[1]) : QString("null"));
    });
    EXPECT_EQ(seen, QString::fromUtf8("ÁLVARO/1|ana/null|Zé/2").split('|'));
    EXPECT_EQ(t->text("nome"), QString::fromUtf8("ÁLVARO")); // the cursor stayed
    EXPECT_THROW(t->scanUtf8({"nao_existe"}, [](const QByteArrayView *) {}), StoreError);
}

TEST_P(BothStoresTest, AddingOrderNumbersAreNeverReused) {
    auto t = open();
    add(*t, "PRIMEIRO");
    add(*t, "SEGUNDO");
    t->setIndex(QString());
    t->moveLast();
    ASSERT_EQ(t->text("nome"), "SEGUNDO");
    t->remove();
    add(*t, "TERCEIRO");
    // Walking in adding order from the first record must reach the one added after the delete.
    t->moveFirst();
    QStringList order;
    for (; !t->eof(); t->moveNext())
        order << t->text("nome");
    EXPECT_EQ(order, QStringList({"PRIMEIRO", "TERCEIRO"}));
    // A cursor that stood on the deleted last record moves on to the new one.
    auto u = open();
    u->setIndex(QString());
    u->moveLast();
    u->remove();
    add(*t, "QUARTO");
    u->moveNext();
    ASSERT_TRUE(u->hasCurrent());
    EXPECT_EQ(u->text("nome"), "QUARTO");
}

TEST_P(BothStoresTest, MissingAreasAndFieldsSayWhatIsMissing) {
    removeArea(Area::Accounts);
    try {
        store->open(Area::Accounts);
        FAIL();
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Missing);
    }
    auto t = open();
    try {
        t->setIndex("nao_existe");
        FAIL();
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Missing);
    }
}

} // namespace
