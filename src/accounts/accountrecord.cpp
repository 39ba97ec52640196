#include "accountrecord.h"

#include "fields.h"
#include "store.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace votrana {

namespace {

std::optional<double> OptionalNumber(const Table &t, const QString &field) {
    const QVariant v = t.value(field);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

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
    r.amount = OptionalNumber(t, Valor);
    r.posicao = t.text(Posicao);
    r.origem = t.text(Origem);
    r.dest = t.text(Dest);
    r.extras = OptionalNumber(t, Extras);
    r.obs2 = t.text(Obs2);
    r.x1 = t.value(X1);
    r.x2 = t.value(X2);
    r.x3 = t.value(X3);
    r.x4 = t.value(X4);
    r.endereco = t.text(Endereco);
    r.seg = t.text(Seg);
    return r;
}

QString FormatMoney(double value) {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QString s = brazil.toString(std::abs(value), 'f', 2);
    if (value < 0 && s != QStringLiteral("0,00"))
        s.prepend(QLatin1Char('-'));
    return s;
}

QString FormatPlainAmount(double value) {
    QString s = QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    // "##.00" writes no leading zero: 0,50 reads ",50".
    if (s.startsWith(QStringLiteral("0,")))
        s.remove(0, 1);
    else if (s.startsWith(QStringLiteral("-0,")))
        s.remove(1, 1);
    return s;
}

QString FormatStoredNumber(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double) {
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return value.toString();
}

std::optional<double> ParseMoney(const QString &text) {
    static const QRegularExpression money(
        QStringLiteral("^-?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    const QString t = text.trimmed();
    if (!money.match(t).hasMatch())
        return std::nullopt;
    QString plain = t;
    plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

} // namespace votrana
