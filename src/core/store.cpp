/*
 * Implements the parts of the store that do not depend on the engine. A lock-wait watcher is
 * shared by the whole program, with a per-thread flag so that each wait is reported once as
 * started and once as over. The equality scan walks the cursor with seek and moves. Transaction
 * takes the table's write lock when built and ends it once, by commit, rollback or destruction.
 */
#include "store.h"
#include "lockwait.h"
#include "logging.h"

#include <QDate>

namespace votrana {

namespace {

// Empty until WatchLockWaits sets it; with none set, wait reports are dropped.
std::function<void(bool)> g_lockWaitWatcher;
// Whether this thread's statement is waiting for a lock and the watcher was told so.
thread_local bool t_waiting = false;

} // namespace

void WatchLockWaits(std::function<void(bool waiting)> watcher) {
    g_lockWaitWatcher = std::move(watcher);
}

void TellLockWaitStarts() {
    // Repeated calls during one wait do nothing, so the watcher hears true once until
    // ~LockWaitScope clears the flag and tells false.
    if (t_waiting || !g_lockWaitWatcher)
        return;
    t_waiting = true;
    g_lockWaitWatcher(true);
}

LockWaitScope::~LockWaitScope() {
    if (!t_waiting)
        return;
    t_waiting = false;
    if (g_lockWaitWatcher)
        g_lockWaitWatcher(false);
}

void Table::scanEqualUtf8(const QVariantList &keys, const QStringList &fields,
                          const std::function<void(const QByteArrayView *values)> &visit) {
    const QStringList keyFields = indexColumns();
    std::vector<ColumnHandle> keyColumns, columns;
    for (qsizetype k = 0; k < keys.size() && k < keyFields.size(); ++k)
        keyColumns.push_back(column(keyFields[k]));
    for (const QString &f : fields)
        columns.push_back(column(f));
    std::vector<QByteArray> texts(columns.size());
    std::vector<QByteArrayView> values(columns.size());
    seek(QStringLiteral("="), keys);
    // Equal keys stand together in index order, so the walk ends at the first record whose leading
    // key texts no longer compare equal.
    for (; !noMatch() && hasCurrent(); moveNext()) {
        for (size_t k = 0; k < keyColumns.size(); ++k)
            if (CompareKeys(text(keyColumns[k]), textOf(keys[qsizetype(k)])) != 0)
                return;
        for (size_t i = 0; i < columns.size(); ++i) {
            const QVariant v = value(columns[i]);
            texts[i] = textOf(v).toUtf8();
            // texts keeps the UTF-8 bytes alive while visit runs; a null gets a view with no data,
            // unlike an empty text.
            values[i] = v.isValid() ? QByteArrayView(texts[i]) : QByteArrayView();
        }
        visit(values.data());
    }
}

QString Table::textOf(const QVariant &v) {
    if (!v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // 15 significant digits print 0.1 as "0.1", not its binary expansion.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

double Table::number(ColumnHandle column) const {
    const QVariant v = value(column);
    if (!v.isValid())
        return 0;
    // A stored number reads as itself; only text goes through the text form.
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return v.toDouble();
    default:
        break;
    }
    bool ok = false;
    // Text " 12.5 " reads as 12.5; unparsable text falls back to QVariant's own conversion.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : v.toDouble();
}

qint64 Table::visitOrderedCounting(const QStringList &fields, const FieldFilter *filter,
                                   const std::function<bool(const QVariantList &)> &visit,
                                   const std::function<bool()> &tick) const {
    visitOrdered(fields, filter, visit, tick);
    // The table's count after the walk, not the records visited.
    return recordCount();
}

Transaction::Transaction(Table &table) : m_table(table) {
    // Taking the write lock first means two workstations serialise instead of deadlocking.
    m_table.beginWrite();
}

Transaction::~Transaction() {
    if (m_state != Open)
        return;
    // Logged, not thrown: a destructor may run while another exception unwinds.
    try {
        m_table.endWrite(false);
    } catch (const StoreError &e) {
        qCWarning(lcStore) << "rollback failed:" << e.what();
    }
}

void Transaction::commit() {
    if (m_state != Open)
        throw StoreError(QStringLiteral("Transação já encerrada"), StoreError::NoCurrent);
    // State changes only after endWrite succeeds, so a failed commit leaves the transaction open
    // for the destructor to roll back.
    m_table.endWrite(true);
    m_state = Committed;
}

void Transaction::rollback() {
    if (m_state != Open)
        throw StoreError(QStringLiteral("Transação já encerrada"), StoreError::NoCurrent);
    // Closed before endWrite, so a failing rollback is not retried by the destructor.
    m_state = RolledBack;
    m_table.endWrite(false);
}

} // namespace votrana
