#include "keyorder.h"
#include "store.h"

#include <algorithm>

namespace votrana {

// The lines sort as the report table's index would sort them: the store's one key order.
int CompareInKeyOrder(const QString &a, const QString &b) { return CompareKeys(a, b); }

void SortInKeyOrder(QStringList &texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        return CompareInKeyOrder(a, b) < 0;
    });
}

} // namespace votrana
