// Which store an office runs on: the data directory's files, or the server servidor.txt names.
#include "fakes.h"
#include "fields.h"
#include "install.h"
#include "officestore.h"
#include "pgconnection.h"
#include "postgres/pgstore.h"
#include "serverdb.h"
#include "textfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::test;

namespace {

// A connection string's options, in no order (libpq lists them in an order of its own).
QStringList options(const QString &conninfo) {
    static const QRegularExpression option(QStringLiteral("(\\w+)='((?:[^'\\\\]|\\\\.)*)'"));
    QStringList out;
    for (auto m = option.globalMatch(conninfo); m.hasNext();) {
        const auto one = m.next();
        out << one.captured(1) + u'=' + one.captured(2);
    }
    out.sort();
    return out;
}

// libpq reads these from the environment; each case starts without them.
class ConnectionTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *name : {"PGSERVICEFILE", "PGSERVICE", "PGHOST", "PGHOSTADDR", "PGSSLMODE",
                                 "PGCONNECT_TIMEOUT"}) {
            saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        // A service file of the test's own, so that the machine's does not count.
        services = dir.filePath(QStringLiteral("pg_service.conf"));
        QFile f(services);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[longe]\nhost=192.0.2.10\ndbname=votrana\n"
                "[longe_exigido]\nhost=192.0.2.10\ndbname=votrana\nsslmode=require\n"
                "[aqui]\nhost=/var/run/postgresql\ndbname=votrana\n"
                "[lento]\nhost=/var/run/postgresql\nconnect_timeout=40\n");
        f.close();
        qputenv("PGSERVICEFILE", QFile::encodeName(services));
    }
    void TearDown() override {
        for (const auto &s : saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    struct Saved {
        const char *name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved;
    QTemporaryDir dir;
    QString services;
};

TEST_F(ConnectionTextTest, TheTextBecomesAConnectionWithTlsAcrossTheNetwork) {
    struct Case {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        // A server on another machine must prove who it is, unless the text says otherwise.
        {"host=db.escritorio.lan dbname=votrana",
         "host='db.escritorio.lan' dbname='votrana' sslmode='verify-full'"},
        {"hostaddr=10.0.0.5 dbname=votrana",
         "hostaddr='10.0.0.5' dbname='votrana' sslmode='verify-full'"},
        {"host=localhost,db2.lan", "host='localhost,db2.lan' sslmode='verify-full'"},
        {"host=10.0.0.5 sslmode=require", "host='10.0.0.5' sslmode='require'"},
        {"host=10.0.0.5 sslmode=disable", "host='10.0.0.5' sslmode='disable'"},
        {"postgresql://db.escritorio.lan:5433/votrana",
         "host='db.escritorio.lan' port='5433' dbname='votrana' sslmode='verify-full'"},
        // This machine needs no TLS: a socket folder, libpq's own socket, the loopback names.
        {"host=localhost dbname=votrana", "host='localhost' dbname='votrana'"},
        {"host=127.0.0.1", "host='127.0.0.1'"},
        {"host=::1", "host='::1'"},
        {"host=/var/run/postgresql port=5432", "host='/var/run/postgresql' port='5432'"},
        {"dbname=votrana", "dbname='votrana'"},
        // A bare word is a service; its server decides, and its own sslmode is kept.
        {"longe", "service='longe' sslmode='verify-full'"},
        {"service=longe", "service='longe' sslmode='verify-full'"},
        {"service=longe_exigido", "service='longe_exigido'"},
        {"aqui\n", "service='aqui'"},
        // Lines are joined; comment lines are the administrator's own.
        {"# servidor do escritório\nhost=db.lan\r\ndbname='campanha 2026'\n",
         "host='db.lan' dbname='campanha 2026' sslmode='verify-full'"},
        // Values are quoted back as libpq reads them.
        {"host=/tmp user=o'brien", "host='/tmp' user='o\\'brien'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString made = ServerConnectionString(QString::fromUtf8(c.text));
        EXPECT_EQ(options(made), options(QString::fromUtf8(c.expected))) << made.toStdString();
        EXPECT_EQ(made.size(), qsizetype(qstrlen(c.expected))) << made.toStdString();
    }
}

// A server that takes the connection and never answers would hold the program for ever: the
// store waits ten seconds unless the text, its service or the environment says how long.
TEST_F(ConnectionTextTest, AConnectionWaitsTenSecondsForASilentServerUnlessToldOtherwise) {
    struct Case {
        const char *text;
        const char *environment; // PGCONNECT_TIMEOUT, when set
        const char *expected;
    };
    const Case cases[] = {
        {"host=/tmp dbname=votrana", nullptr, "host='/tmp' dbname='votrana' connect_timeout='10'"},
        {"postgresql://db.lan/votrana", nullptr,
         "host='db.lan' dbname='votrana' connect_timeout='10'"},
        {"service=aqui", nullptr, "service='aqui' connect_timeout='10'"},
        {"host=/tmp connect_timeout=3", nullptr, "host='/tmp' connect_timeout='3'"},
        {"service=lento", nullptr, "service='lento'"},
        {"host=/tmp", "25", "host='/tmp'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.environment)
            qputenv("PGCONNECT_TIMEOUT", c.environment);
        else
            qunsetenv("PGCONNECT_TIMEOUT");
        const QString made = WithConnectTimeout(QString::fromUtf8(c.text));
        EXPECT_EQ(options(made), options(QString::fromUtf8(c.expected))) << made.toStdString();
    }
}

TEST_F(ConnectionTextTest, APasswordAnEmptyTextOrABrokenOneIsRefusedWithItsReason) {
    struct Case {
        const char *text;
        const char *says;
    };
    const Case cases[] = {
        {"host=db.lan password=segredo123", "~/.pgpass"},
        {"password=segredo123\nservice=longe", "~/.pgpass"},
        {"postgresql://ana:segredo123@db.lan/votrana", "~/.pgpass"},
        {"", "está vazio"},
        {"# só um comentário\n\n", "está vazio"},
        {"host='db.lan", "não é uma conexão válida"},
        {"hots=db.lan", "não é uma conexão válida"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ServerConnectionString(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const StoreError &e) {
            const QString what = QString::fromUtf8(e.what());
            EXPECT_TRUE(what.contains(QString::fromUtf8(c.says))) << e.what();
            EXPECT_TRUE(what.contains(QStringLiteral("servidor.txt"))) << e.what();
            // The refusal never repeats the secret it refuses.
            EXPECT_FALSE(what.contains(QStringLiteral("segredo123"))) << e.what();
        }
    }
}

TEST(OfficeStoreTest, WithoutServidorTxtTheOfficeKeepsItsFiles) {
    QTemporaryDir dir;
    InstallDataDirectory(HostRoot(dir.path()));
    const auto store = OpenOfficeStore(HostRoot(dir.path()));
    EXPECT_EQ(store->where(), QStringLiteral("arquivos em ") + HostRoot(dir.path()).dataDir());
    EXPECT_EQ(store->open(Area::Settings)->recordCount(), 1);
}

TEST(OfficeStoreTest, ServidorTxtMovesTheOfficeToItsServerAndTheTraceNamesIt) {
    ServerDatabase db;
    if (!db.available())
        GTEST_SKIP() << ServerDatabase::skipNotice().toStdString();
    QTemporaryDir dir;
    const HostRoot root(dir.path());
    InstallDataDirectory(root);
    InitServerSchema(db.conninfo());
    // As a Windows editor saves it: a byte-order mark and CR LF line ends.
    QFile text(root.data(QLatin1String(kServerFile)));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("\xEF\xBB\xBF# escritório\r\n" + db.conninfo().toUtf8() + "\r\n");
    text.close();
    const auto store = OpenOfficeStore(root);
    EXPECT_TRUE(store->where().startsWith(QStringLiteral("servidor ")))
        << store->where().toStdString();
    EXPECT_TRUE(store->where().endsWith(u'/' + db.name())) << store->where().toStdString();
    // The files' texts area holds nothing either; the server's is the one that answers.
    auto t = store->open(Area::Texts);
    t->addNew();
    t->setValue(TextField::Nome, QStringLiteral("CARTA"));
    t->update();
    EXPECT_EQ(db.exec(QStringLiteral("SELECT count(*) FROM padtxt")), QStringLiteral("1"));
    EXPECT_EQ(OpenFileStore(root)->open(Area::Texts)->recordCount(), 0);
}

TEST(OfficeStoreTest, AnUnreachableServerStopsTheOpeningNamingTheServerAndWhy) {
    QTemporaryDir dir;
    const HostRoot root(dir.path());
    InstallDataDirectory(root);
    ASSERT_TRUE(WriteTextFile(root.data(QLatin1String(kServerFile)),
                              QStringLiteral("host=/nao/existe port=1 dbname=votrana")));
    try {
        OpenOfficeStore(root);
        FAIL() << "an office opened without its server";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Io);
        const QString what = QString::fromUtf8(e.what());
        EXPECT_TRUE(what.contains(QStringLiteral("/nao/existe"))) << e.what();
        // libpq's own reason follows the server's name.
        EXPECT_TRUE(what.contains(QStringLiteral("socket"))) << e.what();
    }
}

} // namespace
