#include "storecopy.h"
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
    return [table, handles, started](QVariantList &values) {
        if (!*started) {
            *started = true;
            try {
                table->moveFirst();
            } catch (const StoreError &e) {
                if (e.kind() != StoreError::NoCurrent)
                    throw;
                return false; // an empty table
            }
        } else {
            table->moveNext();
        }
        if (table->eof())
            return false;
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

qint64 CopyArea(Store &from, Store &to, Area area,
                const std::function<void(qint64 copied)> &progress) {
    const QStringList fields = AreaFieldNames(area);
    const auto next = RecordsInAddingOrder(from.open(area), fields);
    qint64 copied = 0;
    to.bulkAdd(area, fields, [&](QVariantList &values) {
        if (!next(values))
            return false;
        ++copied;
        if (progress && copied % 10000 == 0)
            progress(copied);
        return true;
    });
    if (progress)
        progress(copied);
    return copied;
}

} // namespace votrana
