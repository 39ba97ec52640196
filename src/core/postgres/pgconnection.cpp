#include "pgconnection.h"
#include "logging.h"

#include <libpq-fe.h>

#include <exception>
#include <vector>

#include <poll.h>

namespace votrana {
namespace {

// The statement with ? turned into the server's $1, $2 …; the store's own SQL holds no quoted
// text, so every ? is a parameter.
QByteArray numbered(const QString &sql) {
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (QChar c : sql) {
        if (c == u'?')
            out += u'$' + QString::number(++n);
        else
            out += c;
    }
    return out.toUtf8();
}

struct Params {
    std::vector<QByteArray> data;
    std::vector<const char *> values;
    explicit Params(const QVariantList &list) {
        data.reserve(size_t(list.size()));
        for (const QVariant &v : list)
            data.push_back(PgValueText(v));
        for (size_t i = 0; i < data.size(); ++i) {
            const QVariant &v = list[qsizetype(i)];
            values.push_back(!v.isValid() || v.isNull() ? nullptr : data[i].constData());
        }
    }
};

StoreError::Kind kindOf(const QByteArray &state) {
    if (state == "55P03" || state == "40P01" || state == "40001")
        return StoreError::Busy;
    if (state == "42P01" || state == "42703" || state == "3D000" || state == "42704")
        return StoreError::Missing;
    if (state.startsWith("23") || state.startsWith("22"))
        return StoreError::Constraint;
    if (state == "53100")
        return StoreError::Full;
    if (state == "25006" || state == "42501")
        return StoreError::ReadOnly;
    if (state.startsWith("08") || state.startsWith("57P") || state.startsWith("58"))
        return StoreError::Io;
    return StoreError::Other;
}

} // namespace

QByteArray PgValueText(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    default:
        return v.toString().toUtf8();
    }
}

PgResult::~PgResult() {
    if (m_r)
        PQclear(m_r);
}

PgResult &PgResult::operator=(PgResult &&other) noexcept {
    if (this != &other) {
        if (m_r)
            PQclear(m_r);
        m_r = other.m_r;
        other.m_r = nullptr;
    }
    return *this;
}

int PgResult::rows() const {
    return m_r ? PQntuples(m_r) : 0;
}
int PgResult::columns() const {
    return m_r ? PQnfields(m_r) : 0;
}
bool PgResult::isNull(int row, int col) const {
    return PQgetisnull(m_r, row, col) != 0;
}
const char *PgResult::bytes(int row, int col) const {
    return PQgetvalue(m_r, row, col);
}
int PgResult::length(int row, int col) const {
    return PQgetlength(m_r, row, col);
}

QString PgResult::text(int row, int col) const {
    return QString::fromUtf8(bytes(row, col), length(row, col));
}

qint64 PgResult::integer(int row, int col) const {
    return QByteArray(bytes(row, col), length(row, col)).toLongLong();
}

QVariant PgResult::value(int row, int col) const {
    if (isNull(row, col))
        return {};
    // Type numbers of the server's built-in types, fixed by its catalogue.
    constexpr Oid int2 = 21, int4 = 23, int8 = 20, float4 = 700, float8 = 701, numeric = 1700;
    const Oid type = PQftype(m_r, col);
    const QByteArray raw(bytes(row, col), length(row, col));
    if (type == int8 || type == int4 || type == int2)
        return QVariant(raw.toLongLong());
    if (type == float8 || type == float4 || type == numeric)
        return QVariant(raw.toDouble());
    return QString::fromUtf8(raw);
}

QString PgResult::commandStatus() const {
    return m_r ? QString::fromUtf8(PQcmdStatus(m_r)) : QString();
}

std::shared_ptr<PgConnection> PgConnection::connect(const QString &conninfo,
                                                    const StoreOptions &options) {
    const QByteArray info = conninfo.toUtf8();
    pg_conn *conn = PQconnectdb(info.constData());
    if (!conn)
        throw StoreError(QStringLiteral("Sem memória para conectar ao servidor"), StoreError::Io);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString host = QString::fromUtf8(PQhost(conn) ? PQhost(conn) : "");
        const QString reason = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw StoreError(
            QStringLiteral("Não foi possível conectar ao servidor %1: %2").arg(host, reason),
            StoreError::Io);
    }
    std::shared_ptr<PgConnection> c(new PgConnection(conn));
    c->m_conninfo = conninfo;
    c->m_options = options;
    c->m_lockTimeoutMs = options.busyTimeoutMs;
    c->setUp();
    return c;
}

// What every session of the store carries, also after a reconnection.
void PgConnection::setUp() {
    m_settingUp = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_settingUp};
    // The server's notices ("already exists, skipping") go to the trace, not to the terminal.
    PQsetNoticeProcessor(
        m_conn, [](void *, const char *message) { qCDebug(lcStore) << "server:" << message; },
        nullptr);
    if (PQsetClientEncoding(m_conn, "UTF8") != 0)
        throw StoreError(QStringLiteral("O servidor não aceita textos em UTF-8"),
                         StoreError::Other);
    // A write waits this long for another workstation's lock, then fails as Busy.
    exec(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"),
         {QString::number(m_lockTimeoutMs) + QStringLiteral("ms")});
    if (m_session)
        m_session(*this);
}

void PgConnection::keepInSession(std::function<void(PgConnection &)> make) {
    m_session = std::move(make);
    setUp();
}

void PgConnection::ready(const QString &sql) {
    // The session's own set-up runs on a connection just made, before anything else is told.
    if (m_settingUp)
        return;
    if (PQstatus(m_conn) == CONNECTION_BAD || m_ended) {
        m_lostTransaction = m_lostTransaction || inTransaction;
        m_ended = false;
        PQreset(m_conn);
        m_prepared.clear();
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw StoreError(QStringLiteral("Não foi possível reconectar ao servidor %1: %2")
                                 .arg(QString::fromUtf8(PQhost(m_conn)),
                                      QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()),
                             StoreError::Io);
        qCInfo(lcStore) << "reconnected to" << describe();
        setUp();
    }
    if (!m_lostTransaction)
        return;
    const bool ends = sql == QStringLiteral("ROLLBACK") || sql == QStringLiteral("COMMIT");
    if (ends)
        m_lostTransaction = false;
    if (sql != QStringLiteral("ROLLBACK"))
        throw StoreError(QStringLiteral("A conexão com o servidor caiu no meio da gravação; nada "
                                        "dela foi guardado"),
                         StoreError::Io);
}

PgConnection::~PgConnection() {
    PQfinish(m_conn);
}

QString PgConnection::describe() const {
    return QStringLiteral("%1:%2/%3")
        .arg(QString::fromUtf8(PQhost(m_conn)), QString::fromUtf8(PQport(m_conn)),
             QString::fromUtf8(PQdb(m_conn)));
}

PgResult PgConnection::check(pg_result *result, const QString &sql) {
    PgResult r(result);
    const ExecStatusType st = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_SINGLE_TUPLE)
        return r;
    const QByteArray state =
        result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray("08000");
    const QString message =
        QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn)).trimmed();
    qCWarning(lcStore) << "server refused" << sql << ":" << state << message;
    const StoreError::Kind kind = kindOf(state);
    // A session the server ends says so (57P01 on a restart or a terminated backend) before
    // libpq has read the closed socket: the connection is gone all the same.
    if (state.startsWith("57P") || state.startsWith("08"))
        m_ended = true;
    if (PQstatus(m_conn) == CONNECTION_BAD || m_ended) {
        // Told now; the next statement reconnects.
        m_lostTransaction = m_lostTransaction || inTransaction;
        throw StoreError(
            QStringLiteral("A conexão com o servidor %1 caiu: %2").arg(describe(), message),
            StoreError::Io);
    }
    if (kind == StoreError::Busy)
        throw StoreError(QStringLiteral("Registro bloqueado por outra estação: %1").arg(message),
                         kind);
    throw StoreError(
        QStringLiteral("Erro no servidor (%1): %2").arg(QString::fromLatin1(state), message), kind);
}

PgResult PgConnection::exec(const QString &sql, const QVariantList &params) {
    ready(sql);
    if (sql == QStringLiteral("ROLLBACK") && PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        return {}; // the transaction went with a dropped connection
    const QByteArray text = numbered(sql);
    const Params p(params);
    return check(PQexecParams(m_conn, text.constData(), int(p.values.size()), nullptr,
                              p.values.data(), nullptr, nullptr, 0),
                 sql);
}

PgResult PgConnection::execPrepared(const QString &sql, const QVariantList &params) {
    ready(sql);
    auto it = m_prepared.constFind(sql);
    if (it == m_prepared.cend()) {
        const QByteArray name = "vt" + QByteArray::number(m_prepared.size() + 1);
        const QByteArray text = numbered(sql);
        check(PQprepare(m_conn, name.constData(), text.constData(), 0, nullptr), sql);
        it = m_prepared.insert(sql, name);
    }
    const Params p(params);
    return check(PQexecPrepared(m_conn, it->constData(), int(p.values.size()), p.values.data(),
                                nullptr, nullptr, 0),
                 sql);
}

// Sends one statement without waiting for its rows.
void PgConnection::send(const QString &sql, const QVariantList &params) {
    ready(sql);
    const QByteArray text = numbered(sql);
    const Params p(params);
    if (!PQsendQueryParams(m_conn, text.constData(), int(p.values.size()), nullptr, p.values.data(),
                           nullptr, nullptr, 0))
        check(nullptr, sql);
}

void PgConnection::forEachRow(const QString &sql, const QVariantList &params,
                              const std::function<bool(const PgResult &row)> &visit,
                              const std::function<bool()> &wait) {
    send(sql, params);
    PQsetSingleRowMode(m_conn);
    bool going = true;
    std::exception_ptr failure;
    // While the server works before its next row (a sort, a grouping), wait is called about
    // every tenth of a second; a stop it asks for cancels the statement.
    const auto awaitRow = [&] {
        while (wait && PQisBusy(m_conn)) {
            pollfd socket{PQsocket(m_conn), POLLIN, 0};
            if (::poll(&socket, 1, 100) == 0 && going && !failure && !wait()) {
                going = false;
                cancel();
            }
            if (!PQconsumeInput(m_conn))
                break; // the connection failed: its reason comes with the result
        }
    };
    // Every result is taken, also after a stop or a failure, so the connection is free again.
    for (awaitRow(); pg_result *r = PQgetResult(m_conn); awaitRow()) {
        if (!going || failure) {
            PQclear(r);
            continue;
        }
        try {
            PgResult row = check(r, sql);
            if (row.rows() > 0)
                going = visit(row);
            if (!going)
                cancel();
        } catch (...) {
            qCWarning(lcStore) << "walk stopped by a failure; the rest of its rows is dropped";
            failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

std::shared_ptr<PgConnection> PgConnection::another() const {
    return connect(m_conninfo, m_options);
}

bool PgConnection::idleAndSound() {
    if (m_rows || inTransaction || m_lostTransaction || m_ended ||
        PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return false;
    // An idle session has nothing to say: anything on its socket is the server ending it (or
    // something else unasked), and such a connection is not lent to a cursor.
    pollfd socket{PQsocket(m_conn), POLLIN, 0};
    return ::poll(&socket, 1, 0) == 0;
}

void PgConnection::startRows(const QString &sql, const QVariantList &params) {
    stopRows();
    send(sql, params);
    m_rows = true;
    m_rowsSql = sql;
    if (!PQsetSingleRowMode(m_conn)) {
        drain();
        throw StoreError(QStringLiteral("O servidor não entregou as linhas uma a uma: %1")
                             .arg(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()));
    }
}

int PgConnection::pullRows(int limit, const std::function<void(const PgResult &row)> &take) {
    int got = 0;
    while (m_rows && got < limit) {
        pg_result *r = PQgetResult(m_conn);
        if (!r) {
            m_rows = false;
            break;
        }
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_SINGLE_TUPLE) {
            const PgResult row(r);
            take(row);
            ++got;
            continue;
        }
        if (st == PGRES_TUPLES_OK) { // the statement's end; a null result follows
            PQclear(r);
            continue;
        }
        // A failure (a dropped connection, a statement cancelled by the server) ends it here.
        try {
            check(r, m_rowsSql);
        } catch (const StoreError &) {
            drain();
            throw;
        }
        drain();
        throw StoreError(QStringLiteral("Resposta inesperada do servidor a %1").arg(m_rowsSql));
    }
    return got;
}

void PgConnection::stopRows() {
    if (!m_rows)
        return;
    if (PQstatus(m_conn) == CONNECTION_OK)
        cancel();
    drain();
}

void PgConnection::drain() {
    // Every result is taken, so the connection is free again; a dropped one has none left.
    while (pg_result *r = PQgetResult(m_conn))
        PQclear(r);
    m_rows = false;
}

void PgConnection::copyIn(const QString &sql, const std::function<bool(QByteArray &rows)> &next) {
    ready(sql);
    const QByteArray text = numbered(sql);
    pg_result *started = PQexec(m_conn, text.constData());
    if (!started || PQresultStatus(started) != PGRES_COPY_IN) {
        check(started, sql);
        throw StoreError(QStringLiteral("O servidor não aceitou a cópia: %1").arg(sql));
    }
    PQclear(started);
    std::exception_ptr failure;
    QByteArray rows;
    try {
        while (next(rows)) {
            if (!rows.isEmpty() && PQputCopyData(m_conn, rows.constData(), int(rows.size())) != 1)
                break; // the server's reason comes with the result below
            rows.clear();
        }
    } catch (...) {
        qCWarning(lcStore) << "copy to the server stopped by a failure; nothing of it is kept";
        failure = std::current_exception();
    }
    // A failure on this side ends the copy as failed, so the server keeps none of its rows.
    PQputCopyEnd(m_conn, failure ? "interrompida pelo programa" : nullptr);
    std::exception_ptr refused;
    while (pg_result *r = PQgetResult(m_conn)) {
        try {
            if (!failure && !refused)
                check(r, sql);
            else
                PQclear(r);
        } catch (...) {
            qCWarning(lcStore) << "server refused the copy";
            refused = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    if (refused)
        std::rethrow_exception(refused);
}

// Asks the server to stop the statement under way, so that a walk stopped early does not wait
// for the rest of its rows; those already sent are dropped.
void PgConnection::cancel() {
    PGcancel *c = PQgetCancel(m_conn);
    if (!c)
        return;
    char reason[256];
    if (!PQcancel(c, reason, sizeof reason))
        qCWarning(lcStore) << "cancel refused:" << reason;
    PQfreeCancel(c);
}

QString PgQuoted(const QString &ident) {
    QString s = ident;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

} // namespace votrana
