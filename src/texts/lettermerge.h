#pragma once
// A letter for one voter: the placeholders of a standard text replaced by the voter's data.

#include "cents.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace votrana {

// Code -> field name, as read from the settings text trecibo.
using PlaceholderDictionary = QHash<QString, QString>;

// Reads trecibo, one entry a line: "i01 = NOME". The code is the line's first three characters
// (letter case kept); the field name follows the "=", trimmed and cut to 30 characters. The first
// line of a code wins; lines shorter than a code are skipped.
PlaceholderDictionary ParsePlaceholderDictionary(const QString &trecibo);

// The code that asks for an amount and writes it in words.
inline const QString kAmountCode = QStringLiteral("m99");

struct LetterMergeSources {
    // Whether the registry has shown a voter (a code or an address left); false gives the warning.
    bool voterShown = false;
    PlaceholderDictionary dictionary;
    // A field of the current voter by name (letter case does not matter to the record):
    // nullopt when the record has no such field, the empty text for a null.
    std::function<std::optional<QString>(const QString &field)> voterField;
    // Every message of the merge, in the order the user must see them.
    std::function<void(const QString &message)> showMessage;
    // Asks for the amount of "m99" with the given prompt; nullopt when the user cancelled.
    std::function<std::optional<QString>(const QString &prompt)> askAmount;
};

QString NoVoterShownMessage();
QString PlaceholderNotFoundMessage(const QString &code);
QString MissingFieldMessage(const QString &code, const QString &field);
QString AmountPrompt();
QString InvalidAmountMessage(const QString &typed);
// The amount typed for "m99", read as a finished amount ("1.500,00", ",75") and, as a letter is
// written, also with "R$" before it or a decimal point ("10.50": one point followed by one or
// two digits and no comma). nullopt for a negative amount, one the words cannot write, or a text
// that is no amount.
std::optional<Cents> ReadLetterAmount(const QString &typed);

// The merged letter. Trailing spaces of the template are dropped; everything else is copied,
// each "[" starting a five-character placeholder "[xxx]" whose three-character code is replaced:
// "i" codes by the voter field the dictionary names, "m99" by a typed amount in words. Codes
// missing from the dictionary, other "m" and "p" codes and fields the record lacks produce
// nothing and a message (a missing field once per merge).
QString MergeLetter(const QString &templateText, const LetterMergeSources &sources);

} // namespace votrana
