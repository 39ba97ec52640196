#pragma once
// Scripted seams: dialogs answer from a queue and record every text shown; the clock is fixed;
// the shell records what it was asked to start or open.

#include "appstate.h"
#include "hostroot.h"
#include "seams.h"

#include <QTemporaryDir>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <ostream>

// Texts read as texts in a failed comparison.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace votrana::test {

class ServerDatabase;

struct Shown {
    enum Kind { Message, OkCancel, Input } kind;
    QString text;
    MsgIcon icon = MsgIcon::None;
    QString title;
    QString proposed;
    bool secret = false; // typed text hidden, as for passwords
};

class ScriptedDialogs : public Dialogs {
  public:
    void message(const QString &text, MsgIcon icon, const QString &title) override;
    bool okCancel(const QString &text, MsgIcon icon, bool cancelIsDefault,
                  const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &proposed) override;
    QString inputSecret(const QString &prompt, const QString &title) override;

    // Answers are taken in order; an unanswered question gets Cancel / the empty text.
    void answerOk(bool ok) { okAnswers.push_back(ok); }
    void answerInput(const QString &text) { inputAnswers.push_back(text); }
    QStringList texts() const;
    QString last() const { return shown.empty() ? QString() : shown.back().text; }
    void clear() { shown.clear(); }

    std::vector<Shown> shown;
    std::deque<bool> okAnswers;
    std::deque<QString> inputAnswers;
    // Called with each message as it is shown, for tests that act while a box is up.
    std::function<void(const Shown &)> onShow;
};

class FixedClock : public Clock {
  public:
    explicit FixedClock(QDateTime t = QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0))) : at(t) {}
    QDateTime now() const override { return at; }
    QDateTime at;
};

class RecordingShell : public Shell {
  public:
    bool start(const Command &c) override {
        started.push_back(c);
        return startSucceeds;
    }
    int run(const Command &c) override {
        ran.push_back(c);
        return runExitCode;
    }
    bool openUrl(const QUrl &u) override {
        opened.push_back(u);
        return true;
    }
    std::vector<Command> started;
    std::vector<QUrl> opened;
    std::vector<Command> ran;
    bool startSucceeds = true;
    int runExitCode = 0;
};

// Cursors and raw statements for setting up a test's files; the program itself never does this.
std::shared_ptr<Table> OpenArea(const HostRoot &root, Area area);
std::shared_ptr<Table> OpenTableAt(const QString &file, const QString &table);
void RawSql(const QString &file, const QString &sql);
// The first column of the first row a raw query gives, as text; empty when there is none.
QString RawValue(const QString &file, const QString &sql);
// The synchronous mode ("0" off .. "3" extra) of every store connection opened while it lives.
class ConnectionWatch {
  public:
    ConnectionWatch();
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch &) = delete;
    ConnectionWatch &operator=(const ConnectionWatch &) = delete;
    QStringList synchronous;
};
// Every record of a cursor's table in adding order, each as its fields' texts ("<nulo>" for a
// null), for comparing what two stores or two moments hold.
std::vector<QStringList> RowTexts(const std::shared_ptr<Table> &table, const QStringList &fields);
// SQLite's own verdict on a file: "ok" when it is whole.
QString IntegrityCheck(const QString &file);
// Turns a data directory into the layout before each area kept its own history: every recorded
// area's history rows in historico.MDB, the areas' files without a history table, at version 4.
void LayOutOlderHistory(const HostRoot &root);
// What the application hands the registry, from a test's run.

using Fields = std::map<QString, QVariant>;
// Adds the records to an area in one commit, in the order given (which is adding order).
void AddRecords(Store &store, Area area, const std::vector<Fields> &records);
inline void AddVoters(AppState &s, const std::vector<Fields> &records) {
    AddRecords(s.services.store, Area::Voters, records);
}

// A store whose writes give up on another workstation's lock after a fifth of a second.
inline const StoreOptions kShortLockWait{200};

// A fresh host root with a complete data directory, and a session over it.
class TempInstall {
  public:
    explicit TempInstall(const StoreOptions &storeOptions = {});
    ~TempInstall();
    HostRoot root() const { return HostRoot(dir.path()); }
    QString data(const QString &name) const { return root().data(name); }
    // Runs the real start-up; fails the test when it does not succeed.
    AppState &startedSession();
    AppState &session() { return *m_session; }
    // The office's database when VOTRANA_TEST_ON_SERVER moved it to the test server, else null.
    ServerDatabase *server() const;

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingShell shell;

  private:
    std::unique_ptr<ServerDatabase> m_server;
    std::unique_ptr<AppState> m_session;
};

} // namespace votrana::test
