/*
 * Empties each listed area's table and refills it with the records the other store yields in
 * adding order, all under one immediate transaction. Area 0 lives in the main schema and area i in
 * the attached schema areai. Each table gets one prepared insert whose placeholders follow the
 * area's field names, and every record is bound by position, stepped and reset. The progress
 * callback sees a running count across all areas.
 */
#include "replaceareas.h"
#include "connection.h"
#include "schema.h"
#include "storecopy.h"

#include <sqlite3.h>

namespace votrana {

void ReplaceFileAreas(Database &db, Store &from, const std::vector<Area> &areas,
                      const std::function<void(qint64 copied)> &progress) {
    // IMMEDIATE takes the write lock before the first delete, so no other connection can write
    // between the deletes and the inserts.
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        qint64 copied = 0;
        for (size_t i = 0; i < areas.size(); ++i) {
            const TableDef &def = AreaDef(areas[i]);
            // For example, i = 2 gives area2 followed by the quoted table name.
            const QString table =
                (i == 0 ? QStringLiteral("main") : QStringLiteral("area%1").arg(i)) + u'.' +
                Quoted(def.table);
            db.exec(QStringLiteral("DELETE FROM %1").arg(table));
            const QStringList fields = AreaFieldNames(areas[i]);
            QStringList cols, marks;
            for (const QString &f : fields) {
                cols << Quoted(f);
                marks << QStringLiteral("?");
            }
            Stmt ins(db.handle(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, cols.join(QStringLiteral(", ")),
                                           marks.join(QStringLiteral(", "))));
            const auto next = RecordsInAddingOrder(from.open(areas[i]), fields);
            QVariantList values;
            while (next(values)) {
                for (int v = 0; v < values.size(); ++v)
                    ins.bind(v + 1, values[v]);
                ins.step();
                ins.reset();
                // copied keeps counting across areas, so a later area's reports continue from the
                // earlier totals.
                if (progress && ++copied % 10000 == 0)
                    progress(copied);
            }
            // Reports the exact total even when it is not a multiple of 10000.
            if (progress)
                progress(copied);
        }
        db.exec(QStringLiteral("COMMIT"));
    } catch (const StoreError &) {
        // A full disk may have ended the transaction already; the first failure is the one told.
        if (!sqlite3_get_autocommit(db.handle()))
            db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace votrana
