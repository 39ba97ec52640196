#include "serverdb.h"
#include "pgconnection.h"

#include <unistd.h>

namespace votrana::test {

ServerDatabase::ServerDatabase() {
    m_base = qEnvironmentVariable("VOTRANA_TEST_PG");
    if (m_base.isEmpty())
        return;
    static int made = 0;
    m_name = QStringLiteral("banco_%1_%2").arg(::getpid()).arg(++made);
    PgConnection::connect(m_base)->exec(QStringLiteral("CREATE DATABASE ") + m_name);
    m_conninfo = m_base + QStringLiteral(" dbname=") + m_name;
}

ServerDatabase::~ServerDatabase() {
    if (!m_name.isEmpty())
        PgConnection::connect(m_base)->exec(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

QString ServerDatabase::skipNotice() {
    return QStringLiteral("sem servidor PostgreSQL de teste (VOTRANA_TEST_PG vazio): os casos no "
                          "servidor não rodaram");
}

QString ServerDatabase::exec(const QString &sql, const QVariantList &params) const {
    const PgResult r = PgConnection::connect(m_conninfo)->exec(sql, params);
    return r.rows() > 0 && r.columns() > 0 && !r.isNull(0, 0) ? r.text(0, 0) : QString();
}

} // namespace votrana::test
