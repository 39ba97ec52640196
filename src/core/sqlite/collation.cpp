// The text order of every key and the wildcard matcher that the consults use.
#include "store.h"
#include "store_internal.h"

#include <QChar>

#include <array>
#include <sqlite3.h>

namespace votrana {
namespace {

// Code points below this bound, which covers every character UTF-8 writes in one or two bytes,
// have precomputed folds; the rest are upper-cased on each call.
constexpr char32_t kTableSize = 0x800;

// upper holds each character's capital; base holds the capital of the first character of its
// canonical decomposition, so é becomes É and then E.
struct FoldTables {
    std::array<char32_t, kTableSize> upper{};
    std::array<char32_t, kTableSize> base{};
    FoldTables() {
        for (char32_t c = 0; c < kTableSize; ++c) {
            const char32_t up = QChar::toUpper(c);
            upper[c] = up;
            char32_t b = up;
            const QString dec = QChar::decomposition(up);
            if (!dec.isEmpty() && QChar::decompositionTag(up) == QChar::Canonical)
                b = QChar::toUpper(char32_t(dec.at(0).unicode()));
            base[c] = b;
        }
    }
};

const FoldTables &tables() {
    // Built once, on first use.
    static const FoldTables t;
    return t;
}

inline char32_t upperOf(char32_t c) {
    return c < kTableSize ? tables().upper[c] : QChar::toUpper(c);
}
inline char32_t baseOf(char32_t c) {
    return c < kTableSize ? tables().base[c] : QChar::toUpper(c);
}

// Decodes one UTF-8 sequence; malformed bytes are taken as they are.
inline char32_t decode(const unsigned char *&p, const unsigned char *end) {
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    // The lead byte says how many continuation bytes follow. For C3 A9: one extra byte, cp = 3,
    // then (3 << 6) | 0x29 = 0xE9, which is é.
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    // The loop stops at the end or at a byte that does not continue the sequence; that byte is
    // left for the next call.
    while (extra-- > 0 && p < end && (*p & 0xC0) == 0x80)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

template <typename Fold>
int comparePass(const unsigned char *a, int na, const unsigned char *b, int nb, Fold fold) {
    const unsigned char *ea = a + na, *eb = b + nb;
    while (a < ea && b < eb) {
        char32_t ca, cb;
        // When both bytes are ASCII, only a-z are raised, which agrees with the tables for ASCII
        // and skips the decoding.
        if (*a < 0x80 && *b < 0x80) {
            ca = *a++;
            cb = *b++;
            if (ca >= 'a' && ca <= 'z')
                ca -= 32;
            if (cb >= 'a' && cb <= 'z')
                cb -= 32;
        } else {
            ca = fold(decode(a, ea));
            cb = fold(decode(b, eb));
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one key is a prefix of the other, the longer sorts after: "ANA" before "ANAS".
    if (a < ea)
        return 1;
    if (b < eb)
        return -1;
    return 0;
}

int collate(void *, int na, const void *a, int nb, const void *b) {
    auto pa = static_cast<const unsigned char *>(a);
    auto pb = static_cast<const unsigned char *>(b);
    // The first pass ignores accents and case, so "é" equals "E"; only a tie goes to the second
    // pass, which still ignores case but keeps accents, putting "E" (0x45) before "É" (0xC9). Case
    // alone never orders: "a" and "A" compare equal.
    const int first = comparePass(pa, na, pb, nb, baseOf);
    if (first != 0)
        return first;
    return comparePass(pa, na, pb, nb, upperOf);
}

// One pattern element other than *: ? one character, # one digit 0-9, [list] [!list] [a-z],
// any other character itself; an unclosed bracket stands for itself. Sets end past the element.
bool elementMatches(const QChar *p, const QChar *pe, QChar c, const QChar *&end) {
    const QChar pc = *p;
    end = p + 1;
    if (pc == u'?')
        return true;
    if (pc == u'#')
        return c >= u'0' && c <= u'9';
    if (pc != u'[')
        return c == pc;
    const QChar *close = p + 1;
    while (close < pe && *close != u']')
        ++close;
    // With no closing bracket, the '[' is matched as an ordinary character.
    if (close == pe)
        return c == pc;
    end = close + 1;
    const QChar *q = p + 1;
    bool negate = false;
    if (q < close && *q == u'!') {
        negate = true;
        ++q;
    }
    bool hit = false;
    while (q < close) {
        // A range needs a character on both sides of '-': in "[a-]" both 'a' and '-' are members.
        // Ranges compare UTF-16 values, so "[a-z]" does not take 'A'.
        if (q + 2 < close && q[1] == u'-') {
            hit = hit || (c >= q[0] && c <= q[2]);
            q += 3;
        } else {
            hit = hit || c == *q;
            ++q;
        }
    }
    // For "[!0-9]" and 'x', hit is false and negate true, so the element matches.
    return hit != negate;
}

// VB-style Like on QString. Every element but * takes exactly one character, so the greedy walk
// that returns only to the last * seen is exact and takes at most text x pattern steps.
bool likeAt(const QChar *t, const QChar *te, const QChar *p, const QChar *pe) {
    const QChar *starP = nullptr; // the element after the last *
    const QChar *starT = nullptr; // where that * stopped taking characters
    // For text "ABC" and pattern "A*C": A matches, the star records C as starP with starT at B, C
    // fails against B, the retry moves t to C, and C matches.
    while (t < te) {
        const QChar *next = nullptr;
        if (p < pe && *p == u'*') {
            while (p < pe && *p == u'*')
                ++p;
            starP = p;
            starT = t;
        } else if (p < pe && elementMatches(p, pe, *t, next)) {
            p = next;
            ++t;
        } else if (starP) {
            p = starP;
            // Only the last star takes one more character. Earlier stars never need retrying,
            // because every later element takes exactly one character.
            t = ++starT;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest.
    while (p < pe && *p == u'*')
        ++p;
    return p == pe;
}

bool hasWildcards(const QString &s) {
    for (QChar c : s)
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            return true;
    return false;
}

// Compiled once per statement: the upper-cased fragment and whether it needs the matcher.
struct ContainsPattern {
    QString pattern;
    QString wrapped;
    bool wild;
    QByteArray ascii; // the pattern's bytes when it is plain ASCII without wildcards
};

// Case-blind search of an ASCII fragment in ASCII text, the common case of a name consult.
bool asciiContains(const unsigned char *t, int nt, const QByteArray &p) {
    const int np = int(p.size());
    if (np == 0)
        return true;
    auto up = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
    const unsigned char first = static_cast<unsigned char>(p[0]);
    for (int i = 0; i + np <= nt; ++i) {
        if (up(t[i]) != first)
            continue;
        int k = 1;
        while (k < np && up(t[i + k]) == static_cast<unsigned char>(p[k]))
            ++k;
        if (k == np)
            return true;
    }
    return false;
}

bool isAscii(const unsigned char *t, int n) {
    for (int i = 0; i < n; ++i)
        if (t[i] >= 0x80)
            return false;
    return true;
}

void containsFunc(sqlite3_context *ctx, int, sqlite3_value **argv) {
    // A null pattern matches nothing.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    auto *pat = static_cast<ContainsPattern *>(sqlite3_get_auxdata(ctx, 1));
    if (!pat) {
        const QString p =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])),
                              sqlite3_value_bytes(argv[1]));
        pat = new ContainsPattern{p, u'*' + p + u'*', hasWildcards(p), {}};
        const QByteArray u = p.toUtf8();
        if (!pat->wild &&
            isAscii(reinterpret_cast<const unsigned char *>(u.constData()), int(u.size())))
            pat->ascii = u.toUpper();
        sqlite3_set_auxdata(ctx, 1, pat, [](void *x) { delete static_cast<ContainsPattern *>(x); });
        // SQLite may free the data as soon as it is handed over, so the pointer is fetched back
        // rather than kept.
        pat = static_cast<ContainsPattern *>(sqlite3_get_auxdata(ctx, 1));
        if (!pat) {
            sqlite3_result_error(ctx, "pattern lost", -1);
            return;
        }
    }
    // The fast path needs an ASCII pattern without wildcards and text that is all ASCII.
    if (!pat->ascii.isNull() && sqlite3_value_type(argv[0]) != SQLITE_NULL) {
        const auto *t = static_cast<const unsigned char *>(sqlite3_value_text(argv[0]));
        const int n = sqlite3_value_bytes(argv[0]);
        // Text with other letters goes the long way: their capitals may differ in length.
        if (isAscii(t, n)) {
            sqlite3_result_int(ctx, asciiContains(t, n, pat->ascii) ? 1 : 0);
            return;
        }
    }
    QString text;
    // Null text is searched as the empty text.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                 sqlite3_value_bytes(argv[0]))
                   .toUpper();
    // The stars around a pattern with wildcards turn Like's whole-text match into a search: "A#"
    // becomes "*A#*".
    const bool hit = pat->wild ? MatchesPattern(text, pat->wrapped) : text.contains(pat->pattern);
    sqlite3_result_int(ctx, hit ? 1 : 0);
}

// The bytes are compared as they are, so case and accents count. An empty prefix matches every
// value, and a null value has no bytes.
void startsFunc(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const int nt = sqlite3_value_bytes(argv[0]);
    const int np = sqlite3_value_bytes(argv[1]);
    const void *t = sqlite3_value_blob(argv[0]);
    const void *p = sqlite3_value_blob(argv[1]);
    const bool hit = np == 0 || (nt >= np && memcmp(t, p, size_t(np)) == 0);
    sqlite3_result_int(ctx, hit ? 1 : 0);
}

} // namespace

// Each UTF-16 unit is folded on its own, so the length is kept: "São" becomes "SAO".
QString FoldForKey(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += QChar(char16_t(baseOf(c.unicode())));
    return out;
}

// Converting to UTF-8 orders the keys exactly as the collation SQLite uses.
int CompareKeys(const QString &a, const QString &b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return collate(nullptr, int(ua.size()), ua.constData(), int(ub.size()), ub.constData());
}

int CompareKeyBytes(const void *a, int na, const void *b, int nb) {
    return collate(nullptr, na, a, nb, b);
}

bool MatchesPattern(const QString &text, const QString &pattern) {
    return likeAt(text.constData(), text.constData() + text.size(), pattern.constData(),
                  pattern.constData() + pattern.size());
}

// Registered on each connection. Marking the functions deterministic lets SQLite use them where
// only repeatable functions are allowed.
void RegisterConnectionFunctions(sqlite3 *db) {
    sqlite3_create_collation(db, kCollation, SQLITE_UTF8, nullptr, collate);
    sqlite3_create_function(db, "vt_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            containsFunc, nullptr, nullptr);
    sqlite3_create_function(db, "vt_starts", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            startsFunc, nullptr, nullptr);
}

} // namespace votrana
