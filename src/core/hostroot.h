#pragma once
// Where everything lives: the host root stands for the disk root of the original setting.
// The program passes the real home; tests pass a temporary folder.

#include <QDir>
#include <QString>
#include <QStringList>

namespace votrana {

class HostRoot {
  public:
    explicit HostRoot(QString root) : m_root(QDir::cleanPath(std::move(root))) {}
    static HostRoot home();

    QString root() const { return m_root; }
    QString dataDir() const { return m_root + QStringLiteral("/brumaldo"); }
    QString secondDir() const { return m_root + QStringLiteral("/norbel"); }
    QString configDir() const { return m_root + QStringLiteral("/.votrana"); }
    // A file of the data directory, by its fixed name.
    QString data(const QString &name) const { return dataDir() + u'/' + name; }
    QString atRoot(const QString &name) const { return m_root + u'/' + name; }
    QString backupDir() const { return data(QStringLiteral("sback2")); }
    QString desktopDir() const;

  private:
    QString m_root;
};

// Every file of the data directory whose name ends in .mdb in any letter case, sorted: what a
// backup of the data directory holds.
QStringList DatabaseFiles(const HostRoot &root);

} // namespace votrana
