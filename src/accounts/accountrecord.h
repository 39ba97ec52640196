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
// "12"); nullopt when the text is not an amount ("abc", "12,3,4").
std::optional<double> ParseMoney(const QString &text);

} // namespace votrana
