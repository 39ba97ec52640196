#include "keyorder.h"
#include "store.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace votrana {
namespace {

// Below this code point the store folds accents through the canonical decomposition; above it
// only the letter case.
constexpr char32_t kFoldedRange = 0x800;

// The two texts the store's order compares, one code point at a time: the capitals with
// accents removed, then the capitals.
struct SortKey {
    std::u32string base;
    std::u32string upper;
};

// The capital without accent of every code point of the folded range, worked out once.
const std::vector<char32_t> &BaseTable() {
    static const std::vector<char32_t> table = [] {
        std::vector<char32_t> t(kFoldedRange);
        for (char32_t c = 0; c < kFoldedRange; ++c) {
            const char32_t up = QChar::toUpper(c);
            char32_t base = up;
            const QString dec = QChar::decomposition(up);
            if (!dec.isEmpty() && QChar::decompositionTag(up) == QChar::Canonical)
                base = QChar::toUpper(char32_t(dec.at(0).unicode()));
            t[c] = base;
        }
        return t;
    }();
    return table;
}

SortKey KeyOf(const QString &text) {
    const std::vector<char32_t> &baseOf = BaseTable();
    SortKey key;
    const std::u32string points = text.toStdU32String();
    key.base.reserve(points.size());
    key.upper.reserve(points.size());
    for (char32_t c : points) {
        const char32_t up = QChar::toUpper(c);
        key.base.push_back(c < kFoldedRange ? baseOf[c] : up);
        key.upper.push_back(up);
    }
    return key;
}

} // namespace

// The lines sort as the report table's index would sort them: the store's one key order.
int CompareInKeyOrder(const QString &a, const QString &b) { return CompareKeys(a, b); }

void SortInKeyOrder(QStringList &texts) {
    // Each text is folded once rather than at every comparison: a registry can make tens of
    // thousands of lines.
    std::vector<SortKey> keys;
    keys.reserve(std::size_t(texts.size()));
    for (const QString &t : std::as_const(texts))
        keys.push_back(KeyOf(t));
    std::vector<qsizetype> order(std::size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        const SortKey &ka = keys[std::size_t(a)], &kb = keys[std::size_t(b)];
        if (ka.base != kb.base)
            return ka.base < kb.base;
        return ka.upper < kb.upper;
    });
    QStringList sorted;
    sorted.reserve(texts.size());
    for (qsizetype i : order)
        sorted.append(texts[i]);
    texts = std::move(sorted);
}

} // namespace votrana
