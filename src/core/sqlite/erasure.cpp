#include "erasure.h"
#include "logging.h"
#include "sqlitetable.h"

namespace votrana {

FreedSpace OverwriteFreedSpace(Table &table) {
    if (auto *file = dynamic_cast<SqliteTable *>(&table)) {
        // Without a schema name the setting reaches every file attached to the connection.
        file->database().exec(QStringLiteral("PRAGMA secure_delete = ON"));
        return FreedSpace::Overwritten;
    }
    qCInfo(lcStore) << "erasure on the server: the freed rows wait for its vacuum";
    return FreedSpace::VacuumDue;
}

} // namespace votrana
