// Whole cents in integers: the digit walk never meets a rounding error, whatever the amount.
#include "amountinwords.h"

#include <QChar>
#include <QStringList>

#include <array>

namespace votrana {
namespace {

using WordRow = std::array<const char16_t *, 10>;

constexpr WordRow kUnits = {u"",      u"um",   u"dois", u"três", u"quatro",
                            u"cinco", u"seis", u"sete", u"oito", u"nove"};
constexpr WordRow kTens = {u"",          u"dez",      u"vinte",   u"trinta",  u"quarenta",
                           u"cinqüenta", u"sessenta", u"setenta", u"oitenta", u"noventa"};
constexpr WordRow kHundreds = {
    u"",           u"cento",      u"duzentos",   u"trezentos",  u"quatrocentos",
    u"quinhentos", u"seiscentos", u"setecentos", u"oitocentos", u"novecentos"};
constexpr WordRow kTeens = {u"",       u"onze",      u"doze",      u"treze",   u"quatorze",
                            u"quinze", u"dezesseis", u"dezessete", u"dezoito", u"dezenove"};

qint64 PowerOfTen(int p) {
    qint64 r = 1;
    while (p-- > 0)
        r *= 10;
    return r;
}

QString Word(const WordRow &row, qint64 digit) {
    return QString::fromUtf16(row[std::size_t(digit)]);
}

} // namespace

QString AmountInWords(Cents amount) {
    if (amount < Cents(0) || amount >= kAmountInWordsLimit)
        return {};
    const qint64 cents = amount.count();
    // Until the cents phase v counts hundredths of a real; from then on it is the cents number.
    qint64 v = cents;
    qint64 scale = 100;
    bool seen = false;
    bool centsPhase = false;
    QString r;
    for (int p = 10; p >= 0; --p) {
        const qint64 place = PowerOfTen(p) * scale;
        const qint64 q = v / place;
        if (q >= 1) {
            seen = true;
            v -= q * place;
            int g = (p + 1) % 3;
            if (g == 0)
                g = 3;
            if (g == 2 && q == 1) {
                const qint64 lower = PowerOfTen(p - 1) * scale;
                const qint64 q2 = v / lower;
                r += u' ' + Word(kTeens, q2);
                if (q2 == 0)
                    r += QStringLiteral("dez");
                v -= q2 * lower;
                --p; // the units digit went into the teens word
            } else {
                r += u' ' + Word(g == 1 ? kUnits : g == 2 ? kTens : kHundreds, q);
            }
        }
        if (seen && p == 3)
            r += QStringLiteral(" mil ");
        if (seen && p == 6)
            r += QStringLiteral(" milhões ");
        if (seen && p == 0) {
            const bool wroteReais = !centsPhase;
            if (wroteReais)
                r += QStringLiteral(" reais ");
            if (centsPhase)
                v *= 100;
            centsPhase = true;
            scale = 1;
            if (v != 0)
                p = 2; // the loop goes on with p = 1 and p = 0 for the cents
            else if (!wroteReais)
                r += QStringLiteral(" centavos ");
        }
    }
    r += u'.';
    r[0] = r[0].toUpper();
    return r;
}

namespace {

// 1 to 999 in words, with "e" between hundreds, tens and units.
QString BelowThousand(qint64 n) {
    if (n == 100)
        return QStringLiteral("cem");
    QStringList parts;
    if (n >= 100)
        parts << Word(kHundreds, n / 100);
    const qint64 rest = n % 100;
    if (rest >= 11 && rest <= 19) {
        parts << Word(kTeens, rest - 10);
    } else {
        if (rest >= 10)
            parts << Word(kTens, rest / 10);
        if (rest % 10)
            parts << Word(kUnits, rest % 10);
    }
    return parts.join(QStringLiteral(" e "));
}

// A whole number of up to twelve digits, groups of thousands joined as they are spoken.
QString WholeWrittenOut(qint64 n) {
    struct Scale {
        qint64 size;
        const char16_t *one, *many;
    };
    static const Scale scales[] = {{Q_INT64_C(1000000000), u"bilhão", u"bilhões"},
                                   {1000000, u"milhão", u"milhões"},
                                   {1000, u"mil", u"mil"},
                                   {1, u"", u""}};
    QStringList groups;
    qint64 last = 0;
    for (const Scale &sc : scales) {
        const qint64 g = n / sc.size;
        n %= sc.size;
        if (g == 0)
            continue;
        QString words = sc.size == 1000 && g == 1 ? QString() : BelowThousand(g);
        const QString name = QString::fromUtf16(g == 1 ? sc.one : sc.many);
        if (!name.isEmpty())
            words = words.isEmpty() ? name : words + u' ' + name;
        groups << words;
        last = g;
    }
    if (groups.size() < 2)
        return groups.join(QString());
    // The last group takes "e" when it is below a hundred or a round hundred: "mil e quinhentos".
    const QString tail = groups.takeLast();
    const bool joinWithE = last < 100 || last % 100 == 0;
    return groups.join(u' ') + (joinWithE ? QStringLiteral(" e ") : QStringLiteral(" ")) + tail;
}

} // namespace

QString AmountWrittenOut(Cents amount) {
    if (amount < Cents(0) || amount >= kAmountInWordsLimit)
        return {};
    const qint64 whole = amount.whole();
    const qint64 part = amount.count() % 100;
    QStringList out;
    if (whole > 0) {
        QString w = WholeWrittenOut(whole);
        if (whole == 1)
            w += QStringLiteral(" real");
        else if (whole % 1000000 == 0)
            w += QStringLiteral(" de reais");
        else
            w += QStringLiteral(" reais");
        out << w;
    }
    if (part > 0)
        out << BelowThousand(part) +
                   (part == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    if (out.isEmpty())
        return QStringLiteral("zero real");
    // Written as spelled today, without the diaeresis the letters keep.
    return out.join(QStringLiteral(" e "))
        .replace(QStringLiteral("cinqüenta"), QStringLiteral("cinquenta"));
}

} // namespace votrana
