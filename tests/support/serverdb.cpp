/*
 * Gives each test its own PostgreSQL database on the server named by VOTRANA_TEST_PG, and drops it
 * along with every role made for it. When the variable is empty, all fields stay empty, so
 * available() is false and the destructor does nothing. Every call opens its own fresh connection.
 */
#include "serverdb.h"
#include "pgconnection.h"

#include <unistd.h>

namespace votrana::test {

ServerDatabase::ServerDatabase() {
    m_base = qEnvironmentVariable("VOTRANA_TEST_PG");
    if (m_base.isEmpty())
        return;
    // The counter keeps names unique within the process, and the pid keeps them unique between
    // processes; the second object in pid 4321 gets banco_4321_2.
    static int made = 0;
    m_name = QStringLiteral("banco_%1_%2").arg(::getpid()).arg(++made);
    PgConnection::connect(m_base)->exec(QStringLiteral("CREATE DATABASE ") + m_name);
    m_conninfo = m_base + QStringLiteral(" dbname=") + m_name;
}

ServerDatabase::~ServerDatabase() {
    if (m_name.isEmpty())
        return;
    auto server = PgConnection::connect(m_base);
    server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    // A role's rights lived in the database just dropped; nothing else holds it.
    for (const QString &role : m_roles)
        server->exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
}

QString ServerDatabase::makeRole() {
    // The name includes the database's name and a running count, e.g. papel_banco_4321_2_1 for the
    // first role.
    const QString role = QStringLiteral("papel_%1_%2").arg(m_name).arg(m_roles.size() + 1);
    PgConnection::connect(m_base)->exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    m_roles << role;
    return role;
}

QString ServerDatabase::skipNotice() {
    return QStringLiteral("sem servidor PostgreSQL de teste (VOTRANA_TEST_PG vazio): os casos no "
                          "servidor não rodaram");
}

QString ServerDatabase::exec(const QString &sql, const QVariantList &params,
                             const QString &asRole) const {
    // An empty role adds nothing, so the statement runs with the base connection's user.
    const QString as = asRole.isEmpty() ? QString() : QStringLiteral(" user=") + asRole;
    const PgResult r = PgConnection::connect(m_conninfo + as)->exec(sql, params);
    // Empty when there is no row or no column, or when the first cell is NULL.
    return r.rows() > 0 && r.columns() > 0 && !r.isNull(0, 0) ? r.text(0, 0) : QString();
}

} // namespace votrana::test
