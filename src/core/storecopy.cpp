/*
 * Copies store records by turning a table walk into a closure that returns one row per call and
 * false once the walk ends; bulkAdd and bulkAddHistory pull rows from that closure.
 * RecordsInAddingOrder resolves the column handles once and reads the given fields in order.
 * Counting wraps any such closure to count the rows it hands over and report progress.
 * HistoryRowsOf narrows a history table to one area's rows. CopyArea and CopyHistory feed these
 * closures to the target store, CopyOffice runs them for each server table, and HistoryRowCount
 * drains the same history closure without writing anything.
 */
#include "storecopy.h"
#include "fields.h"
#include "schema.h"

namespace votrana {

std::function<bool(QVariantList &)> RecordsInAddingOrder(const std::shared_ptr<Table> &table,
                                                         const QStringList &fields) {
    std::vector<ColumnHandle> handles;
    for (const QString &f : fields)
        handles.push_back(table->column(f));
    table->setIndex(QString());
    // The walk starts at the first call, so that a table emptied meanwhile gives nothing.
    auto started = std::make_shared<bool>(false);
    // The table is held by shared_ptr, so it stays open as long as the closure lives. started is
    // shared as well, so copies of the closure share one walk.
    return [table, handles, started](QVariantList &values) {
        if (!*started) {
            *started = true;
            try {
                table->moveFirst();
            } catch (const StoreError &e) {
                // On an empty table moveFirst throws NoCurrent, and that ends the walk. Any other
                // store error goes on to the caller.
                if (e.kind() != StoreError::NoCurrent)
                    throw;
                return false; // an empty table
            }
        } else {
            table->moveNext();
        }
        if (table->eof())
            return false;
        // The list is refilled from empty, so it holds exactly one value per field, in the order
        // of fields.
        values.clear();
        for (const ColumnHandle &h : handles)
            values << table->value(h);
        return true;
    };
}

QStringList AreaFieldNames(Area area) {
    QStringList out;
    for (const FieldDef &f : AreaDef(area).fields)
        out << f.name;
    return out;
}

namespace {

// The rows next hands over, counted into copied, with the progress told every 10,000.
std::function<bool(QVariantList &)> Counting(std::function<bool(QVariantList &)> next,
                                             qint64 &copied,
                                             const std::function<void(qint64 copied)> &progress) {
    // copied and progress are taken by reference, so both must outlive the closure. In CopyArea
    // and CopyHistory they are locals that live through the bulk add. At the 20,000th row,
    // progress(20000) is called.
    return [next = std::move(next), &copied, &progress](QVariantList &values) {
        if (!next(values))
            return false;
        ++copied;
        if (progress && copied % 10000 == 0)
            progress(copied);
        return true;
    };
}

} // namespace

qint64 CopyArea(Store &from, Store &to, Area area,
                const std::function<void(qint64 copied)> &progress) {
    const QStringList fields = AreaFieldNames(area);
    qint64 copied = 0;
    to.bulkAdd(area, fields,
               Counting(RecordsInAddingOrder(from.open(area), fields), copied, progress));
    // A last report gives the exact total, also when it is below 10,000 or not a multiple of it.
    if (progress)
        progress(copied);
    return copied;
}

namespace {

// The area's history rows of the store, in adding order: where one table holds every area's
// rows, the other areas' are passed over.
std::function<bool(QVariantList &)> HistoryRowsOf(Store &store, Area area,
                                                  const QStringList &fields) {
    auto table = store.openHistory(area);
    const auto next = RecordsInAddingOrder(table, fields);
    const ColumnHandle areaColumn = table->column(HistoryField::Area);
    const QString name = AreaDef(area).table;
    return [table, next, areaColumn, name](QVariantList &values) {
        // Rows are compared by the text of their area column against the area's table name. Rows
        // of other areas are read and skipped.
        while (next(values))
            if (Table::textOf(table->value(areaColumn)) == name)
                return true;
        return false;
    };
}

} // namespace

qint64 CopyHistory(Store &from, Store &to, const std::function<void(qint64 copied)> &progress) {
    const QStringList fields = AreaFieldNames(Area::History);
    qint64 copied = 0;
    // copied is not reset between areas, so progress and the result count on across all areas
    // together.
    for (Area area : RecordedAreas()) {
        if (!from.exists(area))
            continue;
        to.bulkAddHistory(area, fields,
                          Counting(HistoryRowsOf(from, area, fields), copied, progress));
    }
    if (progress)
        progress(copied);
    return copied;
}

void CopyOffice(Store &from, Store &to) {
    for (const TableDef &def : ServerTables()) {
        // History and plain areas are copied without a progress callback. Report tables are passed
        // over.
        if (def.area == Area::History)
            CopyHistory(from, to);
        else if (def.area != Area::Report)
            CopyArea(from, to, def.area);
    }
}

qint64 HistoryRowCount(Store &store) {
    const QStringList fields = AreaFieldNames(Area::History);
    qint64 rows = 0;
    for (Area area : RecordedAreas()) {
        if (!store.exists(area))
            continue;
        const auto next = HistoryRowsOf(store, area, fields);
        QVariantList values;
        // Counts with the same filter CopyHistory uses, so the number matches what a copy would
        // write.
        while (next(values))
            ++rows;
    }
    return rows;
}

} // namespace votrana
