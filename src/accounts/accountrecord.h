#pragma once
// One instalment of the contas table as the screens see it.

#include <QDate>
#include <QString>
#include <QVariant>

#include "cents.h"

#include <optional>

namespace votrana {

class Table;

struct AccountRecord {
    qint64 code = 0; // codcont, 0 when null
    QString tipo;
    QDate due;  // datapag1
    QDate paid; // datapag2, invalid while unpaid
    QString tc, fp, obs, desc;
    std::optional<Cents> amount; // valor
    QString posicao, origem, dest;
    std::optional<Cents> extras;
    QString obs2;
    QVariant x1, x2, x3, x4;
    QString endereco;
    QString seg;
};

// The record under the cursor; nulls read as empty.
AccountRecord ReadAccount(const Table &table);

// What the user is told when an amount is refused; empty for a text that is not a number,
// for which each screen has its own message.
QString AmountRefusal(Cents::Problem problem);

} // namespace votrana
