#pragma once
// A database of its own on the private test server that ./test.sh starts (VOTRANA_TEST_PG),
// dropped at the end; tests skip with a notice when no server runs.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace votrana::test {

class ServerDatabase {
  public:
    ServerDatabase();
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    // False when no test server runs; the test then skips.
    bool available() const { return !m_conninfo.isEmpty(); }
    static QString skipNotice();
    // The connection string of the database, as servidor.txt would hold it.
    QString conninfo() const { return m_conninfo; }
    QString name() const { return m_name; }
    // A statement on this database, as the server's superuser or as the given role; the first
    // column of the first row, as text (empty when none). StoreError when refused.
    QString exec(const QString &sql, const QVariantList &params = {},
                 const QString &asRole = QString()) const;
    // A new login role of the server's, dropped with the database.
    QString makeRole();

  private:
    QStringList m_roles;
    QString m_base;
    QString m_name;
    QString m_conninfo;
};

} // namespace votrana::test
