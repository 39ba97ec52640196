// The engine's integrity check of one database file, opened on its own connection.
#include "dbcheck.h"
#include "connection.h"

#include <QFile>

#include <sqlite3.h>

namespace votrana {

bool IsDatabaseFile(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString DatabaseIntegrity(const QString &file) {
    // Opened as the store opens it, with the collation the indexes were built with, so that the
    // check can also tell an index out of order.
    auto db = Database::open(file);
    Stmt st(db->handle(), QStringLiteral("PRAGMA integrity_check(20)"));
    QStringList out;
    while (st.step())
        out << st.text(0);
    return out.join(QStringLiteral("; "));
}

} // namespace votrana
