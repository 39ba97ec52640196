#include "keyorder.h"
#include "store.h"

#include <algorithm>
#include <vector>

namespace votrana {

// The lines sort as the report table's index would sort them, in the store's one key order
// (CompareKeys). Tens of thousands of lines (one per postal code) are folded once each rather than
// at every comparison; the two folded forms compare as the key order's two passes do.
void SortInKeyOrder(QStringList &texts) {
    struct Keyed {
        QString base, upper;
        qsizetype at;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QString upper = texts[i];
        for (QChar &c : upper)
            c = c.toUpper();
        keyed.push_back({FoldForKey(texts[i]), std::move(upper), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int first = QString::compare(a.base, b.base, Qt::CaseSensitive);
        if (first != 0)
            return first < 0;
        return QString::compare(a.upper, b.upper, Qt::CaseSensitive) < 0;
    });
    QStringList sorted;
    sorted.reserve(texts.size());
    for (const Keyed &k : keyed)
        sorted << texts[k.at];
    texts = std::move(sorted);
}

} // namespace votrana
