/*
 * Checks the wording helpers for voter fields. These are the completions applied to what is typed
 * for sex, marital status and leader, how a stored marital status is shown, and the caption each
 * screen gives a vote. LeaderCounts is also checked: it groups a voters table by trimmed leader,
 * with a count for each.
 */
#include "appstate.h"
#include "fakes.h"
#include "fields.h"
#include "voterwords.h"

#include <gtest/gtest.h>

namespace votrana::test {
namespace {

// Leading blanks are skipped and the first letter picks the word. A letter with no word becomes
// that letter in capitals, and blank input gives empty text.
TEST(VoterWords, CompletionsTakeTheFirstLetterInCapitals) {
    struct Case {
        QString (*complete)(const QString &);
        const char *typed, *completed;
    } cases[] = {
        {SexCompletion, " masc", "Masculino"},
        {SexCompletion, "f", "Feminino"},
        {SexCompletion, "x", "X"},
        {SexCompletion, "   ", ""},
        {MaritalCompletion, "c", "Casado(a)"},
        {MaritalCompletion, "d", "Divorciado(a)"},
        {MaritalCompletion, "S", "Solteiro(a)"},
        {MaritalCompletion, " viúva", "Viuvo(a)"},
        {MaritalCompletion, "q", "Q"},
        {LeaderCompletion, "sim", "Sim"},
        {LeaderCompletion, " joão", "J"},
        {LeaderCompletion, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.complete(QString::fromUtf8(c.typed)), QString::fromUtf8(c.completed))
            << c.typed;
}

TEST(VoterWords, AStoredMaritalStatusShowsByItsCapitalFirstLetter) {
    // Only the exact stored form is recognised. Lower-case casado without its ending gives empty
    // text, as does the lower-case letter m for sex.
    EXPECT_EQ(MaritalWord(QStringLiteral("CASADO(A)")), QStringLiteral("Casado(a)"));
    EXPECT_EQ(MaritalWord(QStringLiteral("casado")), QString());
    EXPECT_EQ(MaritalWord(QString()), QString());
    EXPECT_EQ(SexWord(u'm'), QString());
}

TEST(VoterWords, EachScreenSpellsTheVoteItsOwnWay) {
    // Votes 0, 1 and 2 each have a caption whose case and blanks depend on the screen; 3 has none.
    EXPECT_EQ(VoteCaption(2, VoteWording::Registry), QStringLiteral(" Não se sabe"));
    EXPECT_EQ(VoteCaption(2, VoteWording::Selection), QStringLiteral(" não se sabe"));
    EXPECT_EQ(VoteCaption(1, VoteWording::Summary), QStringLiteral(" Voto Quase Certo "));
    EXPECT_EQ(VoteCaption(0, VoteWording::Selection), QStringLiteral(" Voto Certo"));
    EXPECT_EQ(VoteCaption(3, VoteWording::Registry), QString());
}

// The registry grouped trimmed leaders and the reports raw ones: one list now, by the trimmed
// leader, so "ANA" and "ANA " are one leader with two voters.
TEST(LeaderCounts, OneEntryPerTrimmedLeaderWithItsCount) {
    TempInstall inst;
    AppState &s = inst.startedSession();
    using namespace VoterField;
    // Two leaders are equal once trimmed, and one is 60 characters long.
    AddVoters(s, {{{Nome, "A"}, {NomeLid, "ANA"}},
                  {{Nome, "B"}, {NomeLid, "ANA "}},
                  {{Nome, "C"}, {NomeLid, "BETO"}},
                  {{Nome, "D"}, {NomeLid, "   "}},
                  {{Nome, "E"}},
                  {{Nome, "F"}, {NomeLid, QString(60, u'Z')}}});
    auto voters = s.services.store.open(Area::Voters);
    const QStringList list = LeaderCounts(*voters);
    // Each entry is the trimmed leader padded or cut to 55 characters, then a blank and its count.
    // Blank and missing leaders are left out.
    EXPECT_EQ(list, (QStringList{QStringLiteral("ANA").leftJustified(55) + QStringLiteral(" 2"),
                                 QStringLiteral("BETO").leftJustified(55) + QStringLiteral(" 1"),
                                 QString(55, u'Z') + QStringLiteral(" 1")}));
    // LeaderCounts leaves the table on the name index.
    EXPECT_EQ(voters->index(), VoterIndex::Nome);
    EXPECT_EQ(LeaderFromEntry(list[0]), QStringLiteral("ANA"));
}

} // namespace
} // namespace votrana::test
