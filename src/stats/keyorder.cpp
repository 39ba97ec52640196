#include "keyorder.h"

#include <algorithm>
#include <array>

namespace votrana {
namespace {

// The letters of Portuguese text all lie below this point; others are folded on the fly.
constexpr char16_t kTableSize = 0x800;

struct Folds {
    std::array<char16_t, kTableSize> upper{};
    std::array<char16_t, kTableSize> base{};
};

char16_t UpperOf(char16_t c) {
    return QChar::toUpper(c);
}

char16_t BaseOf(char16_t c) {
    const char16_t up = QChar::toUpper(c);
    const QString decomposed = QChar::decomposition(up);
    if (!decomposed.isEmpty() && QChar::decompositionTag(up) == QChar::Canonical)
        return QChar::toUpper(decomposed.at(0).unicode());
    return up;
}

const Folds &Tables() {
    static const Folds folds = [] {
        Folds f;
        for (char16_t c = 0; c < kTableSize; ++c) {
            f.upper[c] = UpperOf(c);
            f.base[c] = BaseOf(c);
        }
        return f;
    }();
    return folds;
}

template <bool kBase> int ComparePass(const QString &a, const QString &b) {
    const Folds &f = Tables();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = a.at(i).unicode();
        const char16_t cb = b.at(i).unicode();
        if (ca == cb)
            continue;
        const char16_t fa = ca < kTableSize ? (kBase ? f.base[ca] : f.upper[ca])
                                            : (kBase ? BaseOf(ca) : UpperOf(ca));
        const char16_t fb = cb < kTableSize ? (kBase ? f.base[cb] : f.upper[cb])
                                            : (kBase ? BaseOf(cb) : UpperOf(cb));
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

int CompareInKeyOrder(const QString &a, const QString &b) {
    const int first = ComparePass<true>(a, b);
    return first != 0 ? first : ComparePass<false>(a, b);
}

void SortInKeyOrder(QStringList &texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        return CompareInKeyOrder(a, b) < 0;
    });
}

} // namespace votrana
