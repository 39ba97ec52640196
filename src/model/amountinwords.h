#pragma once
// Money amounts written in Portuguese words: the letters' form after "m99" and the receipts'.

#include "cents.h"

#include <QString>

namespace votrana {

// Amounts from 10^11 reais on have no words of their own; the letters refuse them.
constexpr Cents kAmountInWordsLimit{Q_INT64_C(10000000000000)};

// The amount in words, e.g. 1.500,00 -> " um mil  quinhentos reais ." (leading space, the double
// spaces and the lack of "e" between words are the letters' established form). Below 1 real the
// text is "."; a negative or too large amount gives the empty text.
QString AmountInWords(Cents amount);

// The amount as a receipt writes it out, in full Portuguese: 112,50 -> "cento e doze reais e
// cinquenta centavos", 1,00 -> "um real", 1.000.000,00 -> "um milhão de reais". Empty for a
// negative or too large amount.
QString AmountWrittenOut(Cents amount);

} // namespace votrana
