/*
 * Checks MatchesPattern against fixed cases and against a slow recursive matcher on random inputs.
 * In that matcher, `*` matches any run of characters and `?` matches one character. `#` matches
 * one ASCII digit. `[...]` is a class with ranges and a leading `!` to negate it, and a `[` with
 * no later `]` is taken as a literal. The random cases use a fixed seed, so a failure repeats from
 * run to run. The long-notes case checks that patterns with many stars finish and give exactly one
 * hit.
 */
#include "store.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace votrana;

namespace {

// A plain recursive matcher, slow but obviously right, to hold the fast one against.
bool reference(const QString &t, qsizetype i, const QString &p, qsizetype j) {
    // Once the pattern is spent, the match holds only if the text is spent as well.
    if (j == p.size())
        return i == t.size();
    // The star first matches nothing, then eats one character and stays on the star. For example,
    // "AB*" against "AB" succeeds on the first branch.
    if (p[j] == u'*')
        return reference(t, i, p, j + 1) || (i < t.size() && reference(t, i + 1, p, j));
    if (i == t.size())
        return false;
    const QChar c = t[i];
    if (p[j] == u'?')
        return reference(t, i + 1, p, j + 1);
    if (p[j] == u'#')
        return c >= u'0' && c <= u'9' && reference(t, i + 1, p, j + 1);
    if (p[j] == u'[') {
        // Without a closing `]`, the `[` falls through to the literal compare below, so "*[*"
        // matches "A[B".
        const qsizetype close = p.indexOf(u']', j + 1);
        if (close >= 0) {
            qsizetype q = j + 1;
            const bool negate = q < close && p[q] == u'!';
            q += negate ? 1 : 0;
            bool hit = false;
            for (; q < close; ++q) {
                // A range needs a character between `-` and the close. In "[A-]", both `A` and `-`
                // count as literals.
                if (q + 2 < close && p[q + 1] == u'-') {
                    hit = hit || (c >= p[q] && c <= p[q + 2]);
                    q += 2;
                } else {
                    hit = hit || c == p[q];
                }
            }
            // Comparing hit with negate inverts the class result when it starts with `!`.
            return hit != negate && reference(t, i + 1, p, close + 1);
        }
    }
    return c == p[j] && reference(t, i + 1, p, j + 1);
}

TEST(PatternMatchTest, MoreWildcardCases) {
    struct Case {
        const char *text, *pattern;
        bool hit;
    } cases[] = {
        {"RUA A, 12", "*A*A*#*", true},
        {"RUA B, 12", "*A*A*#*", false},
        {"ABCABD", "*AB?", true},
        {"ABCABD", "*AB[C]", false},
        {"ABCABC", "*AB[C]", true},
        {"CENTRO", "*[*", false},
        {"X]Y", "X]Y", true},
        {"A-B", "A[!A-Z]B", true},
        {"", "", true},
        {"", "?", false},
        {"AB", "AB*", true},
        {"AB", "A*B*C", false},
        {"AAAB", "*AAB", true},
        {"MISSISSIPPI", "*SS*SS*", true},
        {"MISSISSIPPI", "*SS*SS*SS*", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesPattern(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.hit)
            << c.text << " ~ " << c.pattern;
    // # stands for the ten digits only, not for digits of other scripts.
    EXPECT_TRUE(MatchesPattern("A7", "A#"));
    EXPECT_FALSE(MatchesPattern(QString("A") + QChar(0x0663), "A#"));
    EXPECT_FALSE(MatchesPattern(QString("A") + QChar(0xFF17), "A#"));
}

TEST(PatternMatchTest, AgreesWithThePlainMatcherOnRandomCases) {
    const QString textChars = "AB1";
    const QString patternChars = "AB1*?#[]!-";
    QRandomGenerator rng(20261215);
    for (int n = 0; n < 20000; ++n) {
        QString t, p;
        // Texts run from 0 to 8 characters and patterns from 0 to 7, so empty inputs are covered.
        for (int i = rng.bounded(9); i > 0; --i)
            t += textChars[rng.bounded(int(textChars.size()))];
        for (int i = rng.bounded(8); i > 0; --i)
            p += patternChars[rng.bounded(int(patternChars.size()))];
        // Stops at the first disagreement and prints both strings.
        ASSERT_EQ(MatchesPattern(t, p), reference(t, 0, p, 0))
            << t.toStdString() << " ~ " << p.toStdString();
    }
}

// Patterns with many stars against long notes used to backtrack once per star.
TEST(PatternMatchTest, ManyStarsOnLongNotesFinish) {
    QStringList notes;
    for (int i = 0; i < 20; ++i)
        notes << QString(2000, QChar(u'A' + (i % 2)));
    // Only note 8, made of A's, now ends in Z, so only the second pattern can hit, and only there.
    notes[8][1999] = u'Z';
    int hits = 0;
    for (const QString &n : notes) {
        // With no `]`, this `[` is a literal that no note holds.
        hits += MatchesPattern(n, "*[*A*A*A*A*AZ*") ? 1 : 0;
        hits += MatchesPattern(n, "*A*A*A*A*AZ*") ? 1 : 0;
        // `#` needs a digit, and no note has one.
        hits += MatchesPattern(n, "*A*?*#*A*A*A*") ? 1 : 0;
    }
    EXPECT_EQ(hits, 1);
}

} // namespace

namespace {

TEST(PatternTest, WildcardsFollowTheLikeConvention) {
    struct Case {
        const char *text, *pattern;
        bool hit;
    } cases[] = {
        {"MARIANA", "*ANA*", true}, {"MARIA", "*ANA*", false},  {"A1B", "A#B", true},
        {"AXB", "A#B", false},      {"ABC", "A?C", true},       {"ABC", "A[B-D]C", true},
        {"AEC", "A[!B-D]C", true},  {"ACC", "A[!B-D]C", false}, {"", "**", true},
        {"A[B", "*[*", true},       {"ABC", "*", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesPattern(c.text, c.pattern), c.hit) << c.text << " ~ " << c.pattern;
}

} // namespace
