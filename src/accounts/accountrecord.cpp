/*
 * Reads the record under a Table's cursor into an AccountRecord, and gives the user's message for
 * a refused amount. Dates are accepted whether the field holds a date or a day/month/year text,
 * and amounts go through the stored-amount conversion.
 */
#include "accountrecord.h"

#include "fields.h"
#include "store.h"

namespace votrana {

namespace {

// An absent value gives an invalid date. A text value is read from its first ten characters as
// dd/MM/yyyy, so anything after the date, such as a time, is ignored, and a text in any other form
// gives an invalid date.
QDate DateOf(const Table &t, const QString &field) {
    const QVariant v = t.value(field);
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

AccountRecord ReadAccount(const Table &t) {
    using namespace AccountField;
    AccountRecord r;
    r.code = qint64(t.number(CodCont));
    r.tipo = t.text(Tipo);
    r.due = DateOf(t, DataPag1);
    r.paid = DateOf(t, DataPag2);
    r.tc = t.text(Tc);
    r.fp = t.text(Fp);
    r.obs = t.text(Obs);
    r.desc = t.text(Desc);
    r.amount = AmountFromStored(t.value(Valor));
    r.posicao = t.text(Posicao);
    r.origem = t.text(Origem);
    r.dest = t.text(Dest);
    r.extras = AmountFromStored(t.value(Extras));
    r.obs2 = t.text(Obs2);
    r.x1 = t.value(X1);
    r.x2 = t.value(X2);
    r.x3 = t.value(X3);
    r.x4 = t.value(X4);
    r.endereco = t.text(Endereco);
    r.seg = t.text(Seg);
    return r;
}

QString AmountRefusal(Cents::Problem problem) {
    switch (problem) {
    case Cents::Problem::TooLarge:
        return QStringLiteral("Valor acima do limite de 999.999.999.999,99 !!!");
    case Cents::Problem::SubCent:
        return QStringLiteral("Valor com fração de centavo, use no máximo duas casas decimais !!!");
    // Only the two limits have a fixed message; these cases fall through to the empty text.
    case Cents::Problem::None:
    case Cents::Problem::NotAnAmount:
        break;
    }
    return {};
}

} // namespace votrana
