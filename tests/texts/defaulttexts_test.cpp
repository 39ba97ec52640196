/*
 * Checks that the default placeholder dictionary names each voter field once under a
 * three-character code starting with 'i', and that its text form parses back to the same pairs.
 * Also checks that the sample letter merges with no message and uses CR LF line ends only.
 */
#include "defaulttexts.h"
#include "lettermerge.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

using namespace votrana;

namespace {

// The registry's fields, by the names its table gives them.
const QStringList kVoterFields = {"CODIGO",  "NOMELID", "NOME",  "ENDERECO", "bairro",   "cep",
                                  "CIDEST",  "fones",   "sexo2", "estciv2",  "datanasc", "prof",
                                  "ENDPROF", "natural", "zona",  "secao",    "distrito", "titulo",
                                  "rg",      "cpfcgc",  "prox",  "email",    "filiacao"};

// A field listed twice would make the set smaller than the entries. The set matching kVoterFields'
// size means every field is present.
TEST(DefaultTexts, DictionaryNamesEveryVoterFieldOnceWithItsCode) {
    const auto entries = DefaultPlaceholderEntries();
    QSet<QString> fields;
    for (const auto &[code, field] : entries) {
        EXPECT_EQ(code.size(), 3);
        EXPECT_TRUE(code.startsWith(u'i'));
        EXPECT_TRUE(kVoterFields.contains(field)) << field.toStdString();
        fields.insert(field);
    }
    EXPECT_EQ(fields.size(), entries.size());
    EXPECT_EQ(fields.size(), kVoterFields.size());
    // Order matters: the first entry must map i01 to NOME.
    EXPECT_EQ(entries.first(), qMakePair(QStringLiteral("i01"), QStringLiteral("NOME")));
    // The text form reads back as the same pairs.
    const PlaceholderDictionary d = ParsePlaceholderDictionary(DefaultPlaceholderDictionary());
    for (const auto &[code, field] : entries)
        EXPECT_EQ(d.value(code), field);
    // The text form is "code = field" lines joined by CR LF.
    EXPECT_TRUE(DefaultPlaceholderDictionary().startsWith(QStringLiteral("i01 = NOME\r\ni02 = ")));
}

TEST(DefaultTexts, SampleLetterMergesWithoutAnyMessage) {
    LetterMergeSources s;
    s.voterShown = true;
    s.dictionary = ParsePlaceholderDictionary(DefaultPlaceholderDictionary());
    // Each field fills in as "<field>", so the merged text shows which field took each place.
    s.voterField = [](const QString &field) -> std::optional<QString> {
        return QStringLiteral("<") + field + QStringLiteral(">");
    };
    QStringList messages;
    s.showMessage = [&](const QString &m) { messages.append(m); };
    const QString letter = MergeLetter(SampleLetterText(), s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(letter.startsWith(QStringLiteral("<NOME>\r\n<ENDERECO>\r\n<bairro>\r\n")));
    // No '[' left means every placeholder in the sample was resolved.
    EXPECT_FALSE(letter.contains(u'['));
    // Every line break is CR LF.
    EXPECT_EQ(SampleLetterText().count(QStringLiteral("\r\n")), SampleLetterText().count(u'\n'));
}

} // namespace
