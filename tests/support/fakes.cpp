/*
 * Implements the test doubles and set-up helpers that the tests share. The scripted dialogs log
 * each box in `shown` before answering it from queues. Raw SQLite helpers build or inspect files
 * behind the store, and a watcher records each new connection's synchronous mode. TempInstall
 * installs a data directory, can copy the office to a test server, and then creates a session
 * wired to its scripted dialogs, fixed clock and recording shell; startedSession runs the real
 * start-up on it.
 */
#include "fakes.h"
#include "install.h"
#include "officestore.h"
#include "postgres/pgstore.h"
#include "schema.h"
#include "serverdb.h"
#include "sqlitetable.h"
#include "startup.h"
#include "storecopy.h"
#include "textfile.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace votrana::test {

void ScriptedDialogs::message(const QString &text, MsgIcon icon, const QString &title) {
    // The box is recorded before onShow runs, so the callback sees it at shown.back() and can
    // queue answers that okCancel or input then takes.
    shown.push_back({Shown::Message, text, icon, title, {}});
    if (onShow)
        onShow(shown.back());
}

bool ScriptedDialogs::okCancel(const QString &text, MsgIcon icon, bool, const QString &title) {
    shown.push_back({Shown::OkCancel, text, icon, title, {}});
    if (onShow)
        onShow(shown.back());
    // When the queue is empty, the answer is Cancel.
    if (okAnswers.empty())
        return false;
    const bool a = okAnswers.front();
    okAnswers.pop_front();
    return a;
}

QString ScriptedDialogs::input(const QString &prompt, const QString &title,
                               const QString &proposed) {
    shown.push_back({Shown::Input, prompt, MsgIcon::None, title, proposed});
    if (onShow)
        onShow(shown.back());
    if (inputAnswers.empty())
        return QString();
    const QString a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

// Goes through input, so the prompt is recorded and answered from the same queue. It then marks as
// secret the newest Input entry with this prompt, searching from the end so that earlier boxes
// with the same prompt stay unmarked.
QString ScriptedDialogs::inputSecret(const QString &prompt, const QString &title) {
    const QString answer = input(prompt, title, QString());
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->kind == Shown::Input && it->text == prompt) {
            it->secret = true;
            break;
        }
    return answer;
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const auto &s : shown)
        out << s.text;
    return out;
}

std::shared_ptr<Table> OpenArea(const HostRoot &root, Area area) {
    return OpenOfficeStore(root)->open(area);
}

std::shared_ptr<Table> OpenTableAt(const QString &file, const QString &table) {
    return std::make_shared<SqliteTable>(Database::open(file), table);
}

void RawSql(const QString &file, const QString &sql) {
    Database::create(file)->exec(sql);
}

void LayOutOlderHistory(const HostRoot &root) {
    const QString old = root.data(QStringLiteral("historico.MDB"));
    QStringList cols, typed;
    // Every history field becomes a TEXT column with the PTBR collation, next to an autoincrement
    // rid_, so the copied rows get new rid_ values in copy order.
    for (const FieldDef &f : AreaDef(Area::History).fields) {
        cols << f.name;
        typed << f.name + QStringLiteral(" TEXT COLLATE PTBR");
    }
    const QString list = cols.join(u',');
    RawSql(old, QStringLiteral("CREATE TABLE historico (rid_ INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "%1); CREATE INDEX ix_registro ON historico (area, codigo)")
                    .arg(typed.join(u',')));
    // Each area's rows are copied before its history table is dropped; areas are appended in the
    // order RecordedAreas gives, each in its own rid_ order.
    for (Area area : RecordedAreas()) {
        const QString file = root.data(AreaDef(area).file);
        RawSql(old, QStringLiteral("ATTACH '%1' AS a; INSERT INTO historico (%2) SELECT %2 FROM "
                                   "a.historico ORDER BY rid_; DETACH a")
                        .arg(file, list));
        // Sets each area file's user_version to 4, the version of this layout.
        RawSql(file, QStringLiteral("DROP TABLE historico; PRAGMA user_version = 4"));
    }
}

QString RawValue(const QString &file, const QString &sql) {
    auto db = Database::open(file);
    Stmt st(db->handle(), sql);
    // A query with no row gives the empty text.
    return st.step() ? st.text(0) : QString();
}

ConnectionWatch::ConnectionWatch() {
    SetConnectionObserver([this](sqlite3 *db) {
        Stmt st(db, QStringLiteral("PRAGMA synchronous"));
        synchronous << (st.step() ? st.text(0) : QString());
    });
}

ConnectionWatch::~ConnectionWatch() {
    // Clearing the observer removes the callback that captures this, which would otherwise outlive
    // the watch.
    SetConnectionObserver({});
}

std::vector<QStringList> RowTexts(const std::shared_ptr<Table> &table, const QStringList &fields) {
    std::vector<QStringList> out;
    const auto next = RecordsInAddingOrder(table, fields);
    QVariantList values;
    while (next(values)) {
        QStringList row;
        for (const QVariant &v : values)
            row << (v.isValid() ? Table::textOf(v) : QStringLiteral("<nulo>"));
        out.push_back(row);
    }
    return out;
}

QString IntegrityCheck(const QString &file) {
    try {
        auto db = Database::open(file); // with the collation the indexes were built with
        Stmt st(db->handle(), QStringLiteral("PRAGMA integrity_check"));
        QString out;
        while (st.step())
            out += st.text(0);
        return out;
    } catch (const StoreError &e) {
        // A file that fails to open gives the error's text instead of throwing, so the test sees a
        // failing verdict.
        return QString::fromUtf8(e.what());
    }
}

void AddRecords(Store &store, Area area, const std::vector<Fields> &records) {
    auto cursor = store.open(area);
    // Every record goes into one transaction, which commits after the last one.
    Transaction tx(*cursor);
    for (const auto &r : records) {
        cursor->addNew();
        for (const auto &[f, v] : r)
            cursor->setValue(f, v);
        cursor->update();
    }
    tx.commit();
}

ServerDatabase *TempInstall::server() const {
    // Null both when no server was asked for and when the server is not available.
    return m_server && m_server->available() ? m_server.get() : nullptr;
}

TempInstall::TempInstall(const StoreOptions &storeOptions) {
    // The data directory is installed first, because the server copy reads the office from those
    // files.
    InstallDataDirectory(root());
    // VOTRANA_TEST_ON_SERVER set: the office moves to a database of its own on the test server.
    if (!qEnvironmentVariableIsEmpty("VOTRANA_TEST_ON_SERVER")) {
        m_server = std::make_unique<ServerDatabase>();
        if (m_server->available()) {
            InitServerSchema(m_server->conninfo());
            auto files = OpenFileStore(root());
            auto server = OpenServerStore(m_server->conninfo());
            CopyOffice(*files, *server);
            // The connection text is written to the server file in the data directory before the
            // session is created.
            WriteTextFile(data(QLatin1String(kServerFile)), m_server->conninfo());
        }
    }
    // dialogs, clock and shell are declared before m_session, so they are built before the session
    // that receives them and destroyed after it.
    m_session = std::make_unique<AppState>(root(), dialogs, clock, shell, storeOptions);
}

// Defined here, where ServerDatabase is a complete type, because unique_ptr needs the complete
// type to destroy it.
TempInstall::~TempInstall() = default;

AppState &TempInstall::startedSession() {
    const bool ok = StartUp(*m_session, 1280, 1024);
    // EXPECT rather than ASSERT, so the session is still returned after a failed start-up; the
    // failure message lists every dialog text joined by '|'.
    EXPECT_TRUE(ok) << dialogs.texts().join(u'|').toStdString();
    return *m_session;
}

} // namespace votrana::test
