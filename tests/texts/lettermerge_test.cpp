/*
 * Tests MergeLetter against a fixture with one voter and the default dictionary, recording every
 * message shown and every amount prompt. The cases cover placeholder lookup, unknown codes, case
 * of codes, amount codes that prompt and write words, trimming of trailing blanks, and how
 * ParsePlaceholderDictionary reads entries.
 */
#include "amountinwords.h"
#include "defaulttexts.h"
#include "lettermerge.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>

using namespace votrana;

namespace {

// One voter, the dictionary of a new installation, and every message and prompt recorded.
class LetterMergeTest : public ::testing::Test {
  protected:
    // Field names are stored in upper case. FONES is present but empty, to show an empty field
    // merges silently.
    LetterMergeTest() {
        fields = {{"NOME", "MARIA DA SILVA"},
                  {"ENDERECO", "RUA DAS FLORES, 12"},
                  {"BAIRRO", "CENTRO"},
                  {"CEP", "01001-000"},
                  {"FONES", ""}};
        sources.voterShown = true;
        sources.dictionary = ParsePlaceholderDictionary(DefaultPlaceholderDictionary());
        // The requested name is upper-cased, so dictionary entries such as "bairro" or "cep" find
        // the stored fields; unknown names give nullopt.
        sources.voterField = [this](const QString &field) -> std::optional<QString> {
            const auto it = fields.constFind(field.toUpper());
            if (it == fields.cend())
                return std::nullopt;
            return it.value();
        };
        sources.showMessage = [this](const QString &m) { messages.append(m); };
        // Queued answers are used in order. An empty queue, or a nullopt answer, acts as a
        // cancelled prompt.
        sources.askAmount = [this](const QString &prompt) -> std::optional<QString> {
            prompts.append(prompt);
            if (answers.empty())
                return std::nullopt;
            const std::optional<QString> a = answers.front();
            answers.pop_front();
            return a;
        };
    }

    QString merge(const QString &text) { return MergeLetter(text, sources); }

    QHash<QString, QString> fields;
    LetterMergeSources sources;
    QStringList messages;
    QStringList prompts;
    std::deque<std::optional<QString>> answers;
};

TEST_F(LetterMergeTest, TextWithoutPlaceholdersIsCopied) {
    const QString text = QStringLiteral("Caro amigo,\r\n\tobrigado pelo apoio!\r\nAté logo.");
    EXPECT_EQ(merge(text), text);
    EXPECT_TRUE(messages.isEmpty());
}

// Only blanks at the end of the whole letter go. Leading blanks and a final CR LF stay, and a
// letter of blanks alone becomes empty.
TEST_F(LetterMergeTest, TrailingBlanksGoLeadingBlanksStayWithTheWholeLetter) {
    EXPECT_EQ(merge(QStringLiteral("Obrigado.   ")), QStringLiteral("Obrigado."));
    EXPECT_EQ(merge(QStringLiteral("   Obrigado.")), QStringLiteral("   Obrigado."));
    EXPECT_EQ(merge(QStringLiteral("  Para [i01]  ")), QStringLiteral("  Para MARIA DA SILVA"));
    EXPECT_EQ(merge(QStringLiteral("Fim\r\n  ")), QStringLiteral("Fim\r\n"));
    EXPECT_EQ(merge(QStringLiteral("    ")), QString());
}

TEST_F(LetterMergeTest, PlaceholdersTakeTheVoterFields) {
    EXPECT_EQ(merge(QStringLiteral("[i01]\r\n[i02] - [i03]\r\nCEP [i04].")),
              QStringLiteral("MARIA DA SILVA\r\nRUA DAS FLORES, 12 - CENTRO\r\nCEP 01001-000."));
    EXPECT_EQ(merge(QStringLiteral("Fones:[i06].")), QStringLiteral("Fones:."));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LetterMergeTest, SameCodeTwiceGivesTheSameValueTwice) {
    EXPECT_EQ(merge(QStringLiteral("[i01] e [i01]")),
              QStringLiteral("MARIA DA SILVA e MARIA DA SILVA"));
}

// Codes are case-sensitive: [I01] is unknown though i01 is not. Each occurrence is reported again
// and leaves nothing in its place.
TEST_F(LetterMergeTest, UnknownCodeIsToldAtEveryOccurrenceAndLeavesNothing) {
    EXPECT_EQ(merge(QStringLiteral("a[x77]b[x77]c[I01]d")), QStringLiteral("abcd"));
    const QString once =
        QStringLiteral("O texto chamado de [x77] nao foi encontrado nao sera levado em conta. ! ");
    EXPECT_EQ(messages, QStringList({once, once,
                                     QStringLiteral("O texto chamado de [I01] nao foi encontrado "
                                                    "nao sera levado em conta. ! ")}));
}

// m- and p-codes are not found even when the dictionary holds them, and each one is reported.
TEST_F(LetterMergeTest, CodesOfRecordsKeptElsewhereAreNotFound) {
    sources.dictionary.insert(QStringLiteral("m01"), QStringLiteral("VALOR"));
    sources.dictionary.insert(QStringLiteral("p02"), QStringLiteral("NOME"));
    EXPECT_EQ(merge(QStringLiteral("[m01][p02][p03]")), QString());
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], PlaceholderNotFoundMessage(QStringLiteral("m01")));
    EXPECT_EQ(messages[1], PlaceholderNotFoundMessage(QStringLiteral("p02")));
    EXPECT_EQ(messages[2], PlaceholderNotFoundMessage(QStringLiteral("p03")));
}

// A known code whose field the voter lacks is reported once per merge, not once per occurrence.
TEST_F(LetterMergeTest, EntryNamingNoVoterFieldIsToldOncePerMerge) {
    sources.dictionary.insert(QStringLiteral("i90"), QStringLiteral("apelido"));
    EXPECT_EQ(merge(QStringLiteral("[i90], [i01] [i90].")), QStringLiteral(", MARIA DA SILVA ."));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("[i90]")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("apelido")));
    // The next letter tells it again.
    merge(QStringLiteral("[i90]"));
    EXPECT_EQ(messages.size(), 2);
}

// Each [m99] prompts on its own; the answers are read in queue order and written in words.
TEST_F(LetterMergeTest, AmountCodeAsksAndWritesTheAmountInWords) {
    answers = {QStringLiteral("1.500,00"), QStringLiteral("10,50")};
    EXPECT_EQ(merge(QStringLiteral("Valor:[m99]; troco:[m99]")),
              QStringLiteral("Valor: um mil  quinhentos reais .; troco: dez reais  "
                             "cinqüenta centavos ."));
    EXPECT_EQ(prompts, QStringList({AmountPrompt(), AmountPrompt()}));
    EXPECT_TRUE(messages.isEmpty());
}

// A cancelled prompt leaves nothing and says nothing. An answer that cannot be read is reported
// with InvalidAmountMessage.
TEST_F(LetterMergeTest, CancelledOrWrongAmountLeavesNothing) {
    answers = {std::nullopt, QStringLiteral("mil reais")};
    EXPECT_EQ(merge(QStringLiteral("<[m99]><[m99]>")), QStringLiteral("<><>"));
    EXPECT_EQ(messages, QStringList({InvalidAmountMessage(QStringLiteral("mil reais"))}));
}

// The warning comes first, and the placeholders are still filled from the voter.
TEST_F(LetterMergeTest, NoVoterShownWarnsAndStillMerges) {
    sources.voterShown = false;
    EXPECT_EQ(merge(QStringLiteral("[i01]")), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(messages, QStringList({QStringLiteral(
                            "Primeiro consulte uma ficha de Cadastro ou de cliente para depois "
                            "localizar o texto e clicar no botão word.")}));
}

// A '[' with no closing bracket takes the rest of the text as the code and reports it as not
// found.
TEST_F(LetterMergeTest, PlaceholderCutShortAtTheEndIsNotFound) {
    EXPECT_EQ(merge(QStringLiteral("Fim [i0")), QStringLiteral("Fim "));
    EXPECT_EQ(messages, QStringList({PlaceholderNotFoundMessage(QStringLiteral("i0"))}));
}

// Entries with or without blanks around '=' are read. Values are trimmed and cut to 30 characters,
// a line with no '=' is skipped, and a repeated code keeps its first value, giving 4 entries.
TEST(PlaceholderDictionary, ReadsOneEntryPerLineFirstWins) {
    const PlaceholderDictionary d = ParsePlaceholderDictionary(
        QStringLiteral("i01 = NOME\r\ni02=ENDERECO  \r\ni01 = bairro\r\nx\r\n"
                       "i03 = 123456789012345678901234567890XYZ\r\ni04 = fones"));
    EXPECT_EQ(d.value(QStringLiteral("i01")), QStringLiteral("NOME"));
    EXPECT_EQ(d.value(QStringLiteral("i02")), QStringLiteral("ENDERECO"));
    EXPECT_EQ(d.value(QStringLiteral("i03")), QStringLiteral("123456789012345678901234567890"));
    EXPECT_EQ(d.value(QStringLiteral("i04")), QStringLiteral("fones"));
    EXPECT_EQ(d.size(), 4);
}

// Keys are whole codes; pieces of a line are not keys.
TEST(PlaceholderDictionary, CodeInsideAnotherLineIsNoEntry) {
    const PlaceholderDictionary d = ParsePlaceholderDictionary(QStringLiteral("i01 = NOME\r\n"));
    EXPECT_FALSE(d.contains(QStringLiteral("NOM")));
    EXPECT_FALSE(d.contains(QStringLiteral("01 ")));
}

} // namespace
