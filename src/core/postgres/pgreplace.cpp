/*
 * Names each server session of this program with a fixed prefix, its process id, its start minute
 * in UTC, the system user and the host, so that PgOthersIn can find other workstations' sessions
 * in pg_stat_activity and read them back as Workstation values. PgReplaceAreas relies on that
 * inside one transaction: it locks the area tables, checks that nobody else is in, then empties
 * each table and copies the other store's records in, committing or rolling back as a whole.
 */
#include "pgreplace.h"
#include "logging.h"
#include "pgtable.h"
#include "presence.h"
#include "schema.h"
#include "storecopy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSysInfo>
#include <QTimeZone>

#include <pwd.h>
#include <unistd.h>

namespace votrana {
namespace {

// The trailing space separates the prefix from the fields; fromSessionName skips exactly its
// length.
const QString kPrefix = QStringLiteral("votrana ");
// Minute precision, written and parsed with the same format so a name reads back to its start.
const QString kStartFormat = QStringLiteral("yyyyMMddhhmm");

// Falls back to the USER variable when the uid has no passwd entry.
QString osUser() {
    if (const passwd *pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// The server keeps 63 bytes of a session's name and turns what is not plain ASCII into "?".
QString plain(const QString &text) {
    // Keeps characters 33 to 126; spaces become "?" too, so a user "ana maria" gives "ana?maria"
    // and the space split in fromSessionName stays aligned.
    QString out;
    for (QChar c : text)
        out += (c.unicode() > 32 && c.unicode() < 127) ? c : u'?';
    return out;
}

Workstation fromSessionName(const QString &name) {
    const QStringList parts = name.mid(kPrefix.size()).split(u' ');
    Workstation w;
    // Missing parts give 0 or empty text rather than failing.
    w.pid = parts.value(0).toLongLong();
    w.started = QDateTime::fromString(parts.value(1), kStartFormat);
    // Marks the parsed wall time as UTC, as PgSessionName wrote it.
    w.started.setTimeZone(QTimeZone::utc());
    w.user = parts.value(2);
    w.host = parts.mid(3).join(u' ');
    w.name = w.host;
    return w;
}

} // namespace

QString PgSessionName() {
    // Taken once, at the program's first session: the moment it came in.
    static const QString started = QDateTime::currentDateTimeUtc().toString(kStartFormat);
    const QString name = kPrefix + QString::number(QCoreApplication::applicationPid()) + u' ' +
                         started + u' ' + plain(osUser()) + u' ' +
                         plain(QSysInfo::machineHostName());
    // After plain every character is one byte, so 63 characters match what the server keeps and
    // PgOthersIn compares the same name.
    return name.left(63);
}

void NameSession(PgConnection &conn) {
    // false keeps the settings for the whole session; the keepalives probe after 60 idle seconds,
    // every 10 seconds, giving up after 6.
    conn.exec(QStringLiteral("SELECT set_config('application_name', ?, false), "
                             "set_config('tcp_keepalives_idle', '60', false), "
                             "set_config('tcp_keepalives_interval', '10', false), "
                             "set_config('tcp_keepalives_count', '6', false)"),
              {PgSessionName()});
}

QStringList PgOthersIn(PgConnection &conn) {
    const PgResult r = conn.exec(
        QStringLiteral("SELECT DISTINCT application_name FROM pg_stat_activity WHERE datname = "
                       "current_database() AND starts_with(application_name, ?) AND "
                       "application_name <> ? ORDER BY 1"),
        {kPrefix, PgSessionName()});
    QStringList out;
    // DISTINCT leaves one line per program, however many connections it holds.
    for (int i = 0; i < r.rows(); ++i)
        out << DescribeWorkstation(fromSessionName(r.text(i, 0)));
    return out;
}

QStringList PgReplaceAreas(const std::shared_ptr<PgConnection> &conn, Store &from,
                           const std::vector<Area> &areas,
                           const std::function<void(qint64 copied)> &progress) {
    QStringList tables;
    for (Area a : areas) {
        // Refused before the transaction begins.
        if (a == Area::Report)
            throw StoreError(QStringLiteral("A tabela de trabalho da impressão não é substituída"));
        tables << PgQuoted(PgTableName(AreaDef(a)));
    }
    conn->exec(QStringLiteral("BEGIN"));
    try {
        // Taken alone before asking who is in: a program that enters after the question waits
        // at these tables until the commit and then reads the restored records.
        if (!tables.isEmpty())
            conn->exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE")
                           .arg(tables.join(QStringLiteral(", "))));
        const QStringList others = PgOthersIn(*conn);
        // The rollback undoes nothing written yet.
        if (!others.isEmpty() || areas.empty()) {
            conn->exec(QStringLiteral("ROLLBACK"));
            return others;
        }
        // A connection dropped from here marks the transaction lost, so later statements fail
        // until it is ended.
        conn->inTransaction = true;
        qint64 copied = 0;
        for (Area a : areas) {
            const TableDef &def = AreaDef(a);
            // Deleted inside the transaction, so a failure brings the old rows back.
            conn->exec(QStringLiteral("DELETE FROM %1").arg(PgQuoted(PgTableName(def))));
            PgTable target(conn, def);
            const QStringList fields = AreaFieldNames(a);
            const auto next = RecordsInAddingOrder(from.open(a), fields);
            target.copyIn(fields, [&](QVariantList &values) {
                if (!next(values))
                    return false;
                // The count runs across all areas: a report every 10000 records and once at each
                // area's end.
                if (progress && ++copied % 10000 == 0)
                    progress(copied);
                return true;
            });
            if (progress)
                progress(copied);
        }
        conn->inTransaction = false;
        // A transaction the server aborted answers COMMIT with ROLLBACK.
        if (conn->exec(QStringLiteral("COMMIT")).commandStatus() != QStringLiteral("COMMIT"))
            throw StoreError(
                QStringLiteral("O servidor desfez a restauração: um passo dela falhou"));
    } catch (const StoreError &) {
        conn->inTransaction = false;
        // A failing rollback is only logged, so the original error is the one rethrown.
        RunStep(lcStore, "undo the replacement", [&] { conn->exec(QStringLiteral("ROLLBACK")); });
        throw;
    }
    // An empty list tells the caller the records were replaced.
    return {};
}

} // namespace votrana
