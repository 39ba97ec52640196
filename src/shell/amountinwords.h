#pragma once
// Money amounts written in Portuguese words, as the letters print them after "m99".

#include <QString>
#include <QtGlobal>

#include <optional>

namespace votrana {

// Amounts from 10^11 reais on have no words of their own; the letters refuse them.
constexpr qint64 kAmountInWordsLimitCents = Q_INT64_C(10000000000000);

// The amount in words, e.g. 1500 -> " um mil  quinhentos reais ." (leading space, the double
// spaces and the lack of "e" between words are the letters' established form). Below 1 real the
// text is "."; a negative, non-finite or too large amount gives the empty text.
QString AmountInWords(double amount);
// The same for an amount already held in whole cents, exact for every amount.
QString AmountInWordsFromCents(qint64 cents);

// The amount as a receipt writes it out, in full Portuguese: 112,50 -> "cento e doze reais e
// cinquenta centavos", 1 -> "um real", 1000000 -> "um milhão de reais". Empty for a negative or
// too large amount.
QString AmountWrittenOut(qint64 cents);

// A typed amount in whole cents: "1.500,00", "1500,5", "1500", "10.50" and "R$ 1.500" are read;
// letters, signs, a third decimal, misplaced thousands points or too large an amount give nullopt.
std::optional<qint64> ParseAmountCents(const QString &typed);

} // namespace votrana
