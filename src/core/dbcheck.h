#pragma once
// Checks of a database file on its own, outside any store: for copies and backups.

#include <QString>

namespace votrana {

// True when the file is a database (a small text file sharing the extension is not).
bool IsDatabaseFile(const QString &file);
// The engine's own verdict on the file's pages and indexes: "ok" when whole, else its first
// complaints. StoreError when the file cannot be opened as a database.
QString DatabaseIntegrity(const QString &file);

} // namespace votrana
