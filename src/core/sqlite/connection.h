#pragma once
// One open SQLite database file and its prepared statements; only the store's SQLite part sees it.

#include "lockwait.h"
#include "store.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace votrana {

// The StoreError of the connection's last failure, with its kind.
StoreError SqliteError(sqlite3 *db, const QString &context = QString());

class Database {
  public:
    // Opens an existing file; a missing file is an error (the installation creates them).
    static std::shared_ptr<Database> open(const QString &path, const StoreOptions &options = {});
    // Creates the file when missing (used by the installation only).
    static std::shared_ptr<Database> create(const QString &path, const StoreOptions &options = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    void exec(const QString &sql);
    bool hasTable(const QString &table) const;
    // Copies a consistent snapshot of this database to another file.
    void backupTo(const QString &targetPath) const;
    sqlite3 *handle() const { return m_db; }
    // Changes whenever another connection commits to the file (to the attached one whose
    // statement prefix is given).
    qint64 dataVersion(const QString &schemaPrefix = QString()) const;
    // Opens another existing file on this connection under the schema name, so that one
    // transaction takes both files' locks and commits both or neither.
    void attach(const QString &path, const QString &schema);
    // A prepared statement for sql, from those this connection has kept or newly prepared;
    // recycle() gives it back reset, for the next walk that asks the same.
    sqlite3_stmt *cachedStatement(const QString &sql);
    void recycle(const QString &sql, sqlite3_stmt *statement);
    // Keeps what the file depends on (its working folder) until the connection is closed.
    void keepWhileOpen(std::shared_ptr<void> owner) { m_owner = std::move(owner); }

  private:
    Database(sqlite3 *db, QString path, int busyTimeoutMs);
    friend std::shared_ptr<Database> OpenDatabase(const QString &, int, const StoreOptions &);
    sqlite3 *m_db;
    QString m_path;
    mutable std::unique_ptr<class Stmt> m_version;
    QHash<QString, std::vector<sqlite3_stmt *>> m_kept;
    int m_keptCount = 0;
    // How long a write waits for another workstation's lock; the wait is told to the lock-wait
    // watcher, so that the window can show it.
    int m_busyTimeoutMs;
    int m_waitedMs = 0;
    std::shared_ptr<void> m_owner;
    friend int WaitForLock(void *, int);
};

class Stmt {
  public:
    Stmt(sqlite3 *db, const QString &sql);
    // A statement the connection keeps between uses: walks run the same few again and again,
    // and preparing them anew each time costs more than reading a batch.
    Stmt(Database &db, const QString &sql);
    ~Stmt();
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    void bind(int i, const QVariant &v);
    bool step();
    void reset();
    sqlite3_stmt *get() const { return m_s; }
    QString text(int col) const;

  private:
    sqlite3 *m_db;
    sqlite3_stmt *m_s = nullptr;
    Database *m_keeper = nullptr;
    QString m_sql;
};

QString Quoted(const QString &ident);

// Told of every connection the store opens, once it is set up; tests read its settings there.
void SetConnectionObserver(std::function<void(sqlite3 *)> observer);

} // namespace votrana
