#pragma once
// One connection to the office server and the results it hands back; only the store's
// PostgreSQL part sees it.

#include "store.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

struct pg_conn;
struct pg_result;

namespace votrana {

// The rows of one statement, freed with it.
class PgResult {
  public:
    PgResult() = default;
    explicit PgResult(pg_result *result) : m_r(result) {}
    ~PgResult();
    PgResult(PgResult &&other) noexcept : m_r(other.m_r) { other.m_r = nullptr; }
    PgResult &operator=(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    int rows() const;
    int columns() const;
    bool isNull(int row, int col) const;
    const char *bytes(int row, int col) const;
    int length(int row, int col) const;
    QString text(int row, int col) const;
    qint64 integer(int row, int col) const;
    // The value as value() of a cursor reads it: a number for numeric columns, else the text.
    QVariant value(int row, int col) const;
    QString commandStatus() const;

  private:
    pg_result *m_r = nullptr;
};

class PgConnection {
  public:
    // Connects with a libpq connection string or service; StoreError Io naming the server and
    // libpq's reason when it cannot.
    static std::shared_ptr<PgConnection> connect(const QString &conninfo,
                                                 const StoreOptions &options = {});
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // One statement; each ? is a parameter, bound in order (null for an invalid QVariant).
    PgResult exec(const QString &sql, const QVariantList &params = {});
    // As exec, prepared on first use and kept for the connection's life: walks run the same
    // few statements again and again.
    PgResult execPrepared(const QString &sql, const QVariantList &params = {});
    // Runs a statement and hands its rows over one at a time, without holding them all;
    // visit returns false to stop (the rest is read and dropped). While the server works
    // before a row (a long sort), wait, when given, is called about every tenth of a second so
    // that a window paints; returning false it stops the statement as visit does.
    void forEachRow(const QString &sql, const QVariantList &params,
                    const std::function<bool(const PgResult &row)> &visit,
                    const std::function<bool()> &wait = {});
    // Starts a statement whose rows are then pulled a few at a time (libpq's single-row mode):
    // the server sends them as it finds them, and the client holds only those it pulled.
    // Nothing else runs on the connection until the statement is spent or stopped.
    void startRows(const QString &sql, const QVariantList &params);
    // Hands the started statement's next rows to take, one result each, up to limit; fewer
    // only when the statement is spent. A failure ends the statement and is thrown.
    int pullRows(int limit, const std::function<void(const PgResult &row)> &take);
    // Ends a started statement early: the server is asked to cancel it and what it still sends
    // is read and dropped, so the connection answers the next statement.
    void stopRows();
    bool rowsRunning() const { return m_rows; }
    // A new connection to the same server, as the same role and in the same form, for a
    // statement that must run beside those of this one.
    std::shared_ptr<PgConnection> another() const;
    // Whether the connection can serve a new cursor as it is: connected, outside any
    // transaction, no statement under way, and the server has not ended the session meanwhile.
    bool idleAndSound();
    // Sends rows to a COPY … FROM STDIN statement: next appends rows in the server's text form
    // and returns false when there are no more. A failure on either side keeps none of them.
    void copyIn(const QString &sql, const std::function<bool(QByteArray &rows)> &next);
    // The server as the start-up trace may name it: host (or socket folder), port, database.
    QString describe() const;
    // Runs make now and again after every reconnection: what the session itself holds (its
    // temporary tables) goes with a dropped connection.
    void keepInSession(std::function<void(PgConnection &)> make);

    // True while a Transaction of one of the connection's cursors is open.
    bool inTransaction = false;

  private:
    explicit PgConnection(pg_conn *conn) : m_conn(conn) {}
    PgResult check(pg_result *result, const QString &sql);
    void setUp();
    void send(const QString &sql, const QVariantList &params);
    void cancel();
    // Reconnects a connection that dropped, before the next statement; a transaction it was in
    // is lost, so until it is ended every statement fails rather than run outside it.
    void ready(const QString &sql);
    // Takes what the server still sends for the statement under way, dropping it.
    void drain();
    pg_conn *m_conn;
    QString m_conninfo;
    StoreOptions m_options;
    // A statement started by startRows still has rows to hand over.
    bool m_rows = false;
    QString m_rowsSql;
    QHash<QString, QByteArray> m_prepared;
    int m_lockTimeoutMs = 0;
    bool m_lostTransaction = false;
    // The server ended the session; the next statement reconnects.
    bool m_ended = false;
    bool m_settingUp = false;
    std::function<void(PgConnection &)> m_session;
};

// A value as the server reads it in a parameter or a copied row (empty for null).
QByteArray PgValueText(const QVariant &v);

// How long a connection waits for a server that does not answer, unless the connection string,
// its service or the environment says otherwise: libpq's own default waits for ever.
inline constexpr int kConnectTimeoutSeconds = 10;
// The connection string with that wait added where nothing sets one; StoreError when it is no
// connection string.
QString WithConnectTimeout(const QString &conninfo);

// An identifier as SQL names it, quoted.
QString PgQuoted(const QString &ident);

} // namespace votrana
