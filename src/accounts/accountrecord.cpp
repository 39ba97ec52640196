#include "accountrecord.h"

#include "fields.h"
#include "store.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace votrana {

namespace {

// An amount field; earlier releases stored sums with binary fractions (49.599999999999909),
// which read as the cents they stand for.
std::optional<double> OptionalAmount(const Table &t, const QString &field) {
    const QVariant v = t.value(field);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return RoundToCents(d);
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
    r.amount = OptionalAmount(t, Valor);
    r.posicao = t.text(Posicao);
    r.origem = t.text(Origem);
    r.dest = t.text(Dest);
    r.extras = OptionalAmount(t, Extras);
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

AmountReading ReadAmount(const QString &text, bool strictThousands) {
    static const QRegularExpression strict(
        QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?$"));
    static const QRegularExpression lenient(QStringLiteral("^(-?)([\\d.]*)(?:,([\\d]*))?$"));
    AmountReading r;
    const QRegularExpressionMatch m = (strictThousands ? strict : lenient).match(text.trimmed());
    if (!m.hasMatch())
        return r;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return r;
    // Digits read as digits, never through a binary fraction, so "0,001" is seen as it is.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.size() > 2 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > 2) {
        r.problem = AmountReading::SubCent;
        return r;
    }
    if (whole.size() > 13) {
        r.problem = AmountReading::TooLarge;
        return r;
    }
    const qint64 cents = whole.toLongLong() * 100 + fraction.leftJustified(2, QLatin1Char('0')).toLongLong();
    if (cents > kMaxAmountCents) {
        r.problem = AmountReading::TooLarge;
        return r;
    }
    r.problem = AmountReading::None;
    r.cents = m.captured(1).isEmpty() ? cents : -cents;
    return r;
}

QString AmountRefusal(AmountReading::Problem problem) {
    switch (problem) {
    case AmountReading::TooLarge:
        return QStringLiteral("Valor acima do limite de 999.999.999.999,99 !!!");
    case AmountReading::SubCent:
        return QStringLiteral("Valor com fração de centavo, use no máximo duas casas decimais !!!");
    case AmountReading::None:
    case AmountReading::NotAnAmount:
        break;
    }
    return {};
}

double RoundToCents(double value) { return double(std::llround(value * 100)) / 100; }

std::optional<double> ParseMoney(const QString &text) {
    const AmountReading r = ReadAmount(text, true);
    if (!r.ok())
        return std::nullopt;
    return r.value();
}

} // namespace votrana
