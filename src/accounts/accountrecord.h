#pragma once
// One instalment of the contas table as the screens see it, and the money texts they show.

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace votrana {

class Table;

struct AccountRecord {
    qint64 code = 0; // codcont, 0 when null
    QString tipo;
    QDate due;  // datapag1
    QDate paid; // datapag2, invalid while unpaid
    QString tc, fp, obs, desc;
    std::optional<double> amount; // valor
    QString posicao, origem, dest;
    std::optional<double> extras;
    QString obs2;
    QVariant x1, x2, x3, x4;
    QString endereco;
    QString seg;
};

// The record under the cursor; nulls read as empty.
AccountRecord ReadAccount(const Table &table);

// "#,###,##0.00" with the thousands dot and the decimal comma: 1500 -> "1.500,00".
QString FormatMoney(double value);
// "##.00" with the decimal comma and no thousands mark, as the search compares: 1500 -> "1500,00".
QString FormatPlainAmount(double value);
// A stored number shown as it is, with the decimal comma; empty for null.
QString FormatStoredNumber(const QVariant &value);
// Reads money typed with the decimal comma and optional thousands dots ("1.500,00", "0,50",
// ",50", "12,"); nullopt when the text is not an amount the accounts keep ("abc", "12,3,4",
// "0,001").
std::optional<double> ParseMoney(const QString &text);

// The largest amount kept: fifteen digits, as many as a stored number holds exactly, so that
// every amount shown and every total is the sum of whole cents.
constexpr qint64 kMaxAmountCents = 99'999'999'999'999; // 999.999.999.999,99

// An amount text read into whole cents, or why it cannot be kept.
struct AmountReading {
    enum Problem { None, NotAnAmount, TooLarge, SubCent } problem = NotAnAmount;
    qint64 cents = 0;
    bool ok() const { return problem == None; }
    double value() const { return double(cents) / 100; }
};
// strictThousands: dots only in groups of three before the comma, as the entry panel reads;
// otherwise dots are ignored and the text may end in a comma, as the grid reads while typing.
AmountReading ReadAmount(const QString &text, bool strictThousands);
// What the user is told when an amount is refused; empty for a text that is not a number,
// for which each screen has its own message.
QString AmountRefusal(AmountReading::Problem problem);
// A computed amount in whole cents, as it is stored.
double RoundToCents(double value);

} // namespace votrana
