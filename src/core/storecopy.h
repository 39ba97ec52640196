#pragma once
// Moving an area's records from one store to another, as bulkAdd takes them.

#include "store.h"

#include <functional>

namespace votrana {

// The records of the cursor's table in adding order, one per call, as bulkAdd's next takes
// them: the given fields' values as value() reads them; false once the walk is over.
std::function<bool(QVariantList &)> RecordsInAddingOrder(const std::shared_ptr<Table> &table,
                                                         const QStringList &fields);

// The names of an area's fields, in the order of its definition.
QStringList AreaFieldNames(Area area);

// Copies every record of the area from one store into the other's (which must exist), in
// adding order and in one commit; progress, when given, is told the records copied so far now
// and then. Returns how many were copied.
qint64 CopyArea(Store &from, Store &to, Area area,
                const std::function<void(qint64 copied)> &progress = {});

// Copies the history rows of every recorded area from one store into the other's, area after
// area, each in adding order and in one commit of its own (the target keeps them where it
// keeps that area's history). Returns how many were copied.
qint64 CopyHistory(Store &from, Store &to, const std::function<void(qint64 copied)> &progress = {});
// Copies every area an office shares (all but the report working table), the history rows
// included, from one store into the other's, each area in one commit of its own.
void CopyOffice(Store &from, Store &to);
// How many history rows the store holds, every recorded area's together.
qint64 HistoryRowCount(Store &store);

} // namespace votrana
