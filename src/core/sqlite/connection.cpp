#include "connection.h"
#include "logging.h"
#include "store_internal.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <iterator>

#include <sqlite3.h>
#include <sys/stat.h>

namespace votrana {

StoreError SqliteError(sqlite3 *db, const QString &context) {
    const int code = db ? (sqlite3_extended_errcode(db) & 0xff) : SQLITE_NOMEM;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sem memória");
    StoreError::Kind kind = StoreError::Other;
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        kind = StoreError::Busy;
        break;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
        kind = StoreError::Constraint;
        break;
    case SQLITE_READONLY:
    // A file that is there but cannot be opened, or a journal that cannot be made beside it,
    // is a folder or file this user may not write.
    case SQLITE_CANTOPEN:
        kind = StoreError::ReadOnly;
        break;
    case SQLITE_FULL:
        kind = StoreError::Full;
        break;
    case SQLITE_IOERR:
        kind = sqlite3_system_errno(db) == ENOSPC ? StoreError::Full : StoreError::Io;
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        kind = StoreError::Io;
        break;
    default:
        break;
    }
    return StoreError(context.isEmpty() ? msg : context + QStringLiteral(": ") + msg, kind);
}

QString Quoted(const QString &ident) {
    QString s = ident;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

namespace {

sqlite3_stmt *Prepare(sqlite3 *db, const QString &sql) {
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &s, nullptr) != SQLITE_OK) {
        const StoreError e = SqliteError(db, sql);
        sqlite3_finalize(s);
        // A table, field or index the file lacks is reported as missing, not as a failure.
        if (e.kind() == StoreError::Other)
            throw StoreError(QString::fromUtf8(e.what()), StoreError::Missing);
        throw e;
    }
    return s;
}

// Enough for every walk a screen keeps open at once, few enough to hold little memory.
constexpr int kKeptStatements = 48;

} // namespace

// SQLite's own waiting, with the start of each wait told to the watcher; the statement that
// waited tells its end when it returns (LockWaitScope).
int WaitForLock(void *data, int count) {
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto *db = static_cast<Database *>(data);
    if (count == 0) {
        db->m_waitedMs = 0;
        TellLockWaitStarts();
    }
    const int timeout = db->m_busyTimeoutMs;
    if (db->m_waitedMs >= timeout)
        return 0;
    const int delay = std::min(kDelays[std::min<size_t>(size_t(count), std::size(kDelays) - 1)],
                               timeout - db->m_waitedMs);
    sqlite3_sleep(delay);
    db->m_waitedMs += delay;
    return 1;
}

Database::Database(sqlite3 *db, QString path, int busyTimeoutMs)
    : m_db(db), m_path(std::move(path)), m_busyTimeoutMs(busyTimeoutMs) {
    sqlite3_busy_handler(m_db, WaitForLock, this);
}

Stmt::Stmt(sqlite3 *db, const QString &sql) : m_db(db), m_s(Prepare(db, sql)) {}

Stmt::Stmt(Database &db, const QString &sql)
    : m_db(db.handle()), m_s(db.cachedStatement(sql)), m_keeper(&db), m_sql(sql) {}

Stmt::~Stmt() {
    if (m_keeper)
        m_keeper->recycle(m_sql, m_s);
    else
        sqlite3_finalize(m_s);
}

sqlite3_stmt *Database::cachedStatement(const QString &sql) {
    const auto it = m_kept.find(sql);
    if (it != m_kept.end() && !it->empty()) {
        sqlite3_stmt *s = it->back();
        it->pop_back();
        --m_keptCount;
        return s;
    }
    return Prepare(m_db, sql);
}

void Database::recycle(const QString &sql, sqlite3_stmt *statement) {
    // Reset at once: a statement left stepping would hold its read open and see no commits.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (m_keptCount >= kKeptStatements) {
        sqlite3_finalize(statement);
        return;
    }
    m_kept[sql].push_back(statement);
    ++m_keptCount;
}

void Stmt::bind(int i, const QVariant &v) {
    int rc;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_s, i);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_s, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_s, i, v.toDouble());
            break;
        default: {
            const QByteArray u = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw SqliteError(m_db);
}

bool Stmt::step() {
    const LockWaitScope scope;
    const int rc = sqlite3_step(m_s);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SqliteError(m_db);
}

void Stmt::reset() {
    sqlite3_reset(m_s);
    sqlite3_clear_bindings(m_s);
}

QString Stmt::text(int col) const {
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_s, col)),
                             sqlite3_column_bytes(m_s, col));
}

namespace {

void execSql(sqlite3 *db, const QString &sql) {
    const LockWaitScope scope;
    char *err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        throw SqliteError(db);
    }
}

bool onNetworkShare(const QString &path) {
    const QByteArray fs = QStorageInfo(QFileInfo(path).absolutePath()).fileSystemType().toLower();
    return fs.startsWith("nfs") || fs.startsWith("cifs") || fs.startsWith("smb") ||
           fs.contains("sshfs") || fs.startsWith("9p");
}

std::function<void(sqlite3 *)> &connectionObserver() {
    static std::function<void(sqlite3 *)> observer;
    return observer;
}

// "Saved" must survive a power cut: with the rollback journal deleted at commit, only EXTRA
// also syncs the folder after the deletion, without which a cut can bring the journal back and
// undo the commit. WAL would need no folder sync but breaks on network shares.
void makeDurable(sqlite3 *db) {
    execSql(db, QStringLiteral("PRAGMA synchronous=EXTRA;"));
    if (connectionObserver())
        connectionObserver()(db);
}

// SQLite makes a new file 0644 less the umask; a file made here gets what the umask gives every
// other file of the program (its owner's alone, or its group's too in a folder given to a group,
// where the other workstations must be able to write it).
void giveUmaskMode(const QString &path) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(QFile::encodeName(path).constData(), 0666 & ~mask) != 0)
        qCWarning(lcStore) << "could not set the mode of" << path;
}

} // namespace

void SetConnectionObserver(std::function<void(sqlite3 *)> observer) {
    connectionObserver() = std::move(observer);
}

std::shared_ptr<Database> OpenDatabase(const QString &path, int flags,
                                       const StoreOptions &options) {
    const bool isNew = (flags & SQLITE_OPEN_CREATE) && !QFileInfo::exists(path);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &db,
                                   flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const StoreError e = SqliteError(db, QStringLiteral("Não foi possível abrir %1").arg(path));
        sqlite3_close(db);
        throw e;
    }
    try {
        RegisterConnectionFunctions(db);
        sqlite3_busy_timeout(db, options.busyTimeoutMs);
        // A rollback journal works on network shares, where WAL does not.
        execSql(db, QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA cache_size=-65536;"));
        // Mapped reads are much quicker, but a network share may not keep a mapping current.
        // The map is kept small: every mapped page a long pass touches stays in the program's
        // resident memory, and a million voters' file would hold most of a gigabyte.
        if (!onNetworkShare(path))
            execSql(db, QStringLiteral("PRAGMA mmap_size=134217728;"));
        execSql(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        makeDurable(db);
    } catch (const StoreError &e) {
        sqlite3_close(db);
        throw StoreError(QStringLiteral("Não foi possível abrir %1: %2").arg(path, e.what()),
                         e.kind() == StoreError::Busy ? StoreError::Busy : StoreError::Io);
    }
    if (isNew)
        giveUmaskMode(path);
    return std::shared_ptr<Database>(new Database(db, path, options.busyTimeoutMs));
}

std::shared_ptr<Database> Database::open(const QString &path, const StoreOptions &options) {
    if (!QFileInfo(path).isFile())
        throw StoreError(QStringLiteral("Arquivo não encontrado: %1").arg(path),
                         StoreError::Missing);
    return OpenDatabase(path, SQLITE_OPEN_READWRITE, options);
}

std::shared_ptr<Database> Database::create(const QString &path, const StoreOptions &options) {
    return OpenDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options);
}

Database::~Database() {
    m_version.reset();
    for (const auto &kept : std::as_const(m_kept))
        for (sqlite3_stmt *s : kept)
            sqlite3_finalize(s);
    sqlite3_close_v2(m_db);
}

void Database::exec(const QString &sql) {
    execSql(m_db, sql);
}

bool Database::hasTable(const QString &table) const {
    Stmt s(m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND "
                                "lower(name)=lower(?)"));
    s.bind(1, table);
    return s.step();
}

void Database::attach(const QString &path, const QString &schema) {
    // ATTACH would create a missing file; an area that is not there is missing, as on opening.
    if (!QFileInfo(path).isFile())
        throw StoreError(QStringLiteral("Arquivo não encontrado: %1").arg(path),
                         StoreError::Missing);
    Stmt a(m_db, QStringLiteral("ATTACH DATABASE ? AS %1").arg(Quoted(schema)));
    a.bind(1, QFileInfo(path).absoluteFilePath());
    a.step();
    // The attached file commits as durably as the connection's own.
    Stmt sync(m_db, QStringLiteral("PRAGMA main.synchronous"));
    sync.step();
    exec(QStringLiteral("PRAGMA %1.synchronous = %2")
             .arg(Quoted(schema))
             .arg(sqlite3_column_int(sync.get(), 0)));
}

qint64 Database::dataVersion(const QString &schemaPrefix) const {
    if (!schemaPrefix.isEmpty()) {
        Stmt s(const_cast<Database &>(*this),
               QStringLiteral("PRAGMA %1data_version").arg(schemaPrefix));
        s.step();
        return sqlite3_column_int64(s.get(), 0);
    }
    if (!m_version)
        m_version = std::make_unique<Stmt>(m_db, QStringLiteral("PRAGMA data_version"));
    m_version->step();
    const qint64 v = sqlite3_column_int64(m_version->get(), 0);
    m_version->reset();
    return v;
}

void Database::backupTo(const QString &targetPath) const {
    const bool isNew = !QFileInfo::exists(targetPath);
    sqlite3 *dest = nullptr;
    if (sqlite3_open_v2(targetPath.toUtf8().constData(), &dest,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const StoreError e =
            SqliteError(dest, QStringLiteral("Não foi possível criar %1").arg(targetPath));
        sqlite3_close(dest);
        throw StoreError(QString::fromUtf8(e.what()), StoreError::Io);
    }
    try {
        makeDurable(dest);
    } catch (const StoreError &) {
        sqlite3_close(dest);
        throw;
    }
    sqlite3_backup *b = sqlite3_backup_init(dest, "main", m_db, "main");
    if (!b) {
        const StoreError e = SqliteError(dest);
        sqlite3_close(dest);
        throw e;
    }
    int rc;
    do {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(dest));
    sqlite3_close(dest);
    if (isNew && QFileInfo::exists(targetPath))
        giveUmaskMode(targetPath);
    if (rc != SQLITE_DONE)
        throw StoreError(QStringLiteral("Cópia de %1 falhou: %2").arg(m_path, msg), StoreError::Io);
}

} // namespace votrana
