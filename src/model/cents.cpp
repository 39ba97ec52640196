// Digits are read and written as digits, never through a binary fraction, so "0,001" is seen
// as it is and 999.999.999.999,99 prints every cent.
#include "cents.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace votrana {

namespace {

// The reais with a thousands dot between every group of three digits.
QString GroupedDigits(qint64 whole) {
    QString digits = QString::number(whole);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

QString TwoDigits(qint64 part) {
    return QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
}

} // namespace

Cents::Reading Cents::parse(const QString &text, Form form) {
    static const QRegularExpression strict(
        QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?$"));
    static const QRegularExpression typing(QStringLiteral("^(-?)([\\d.]*)(?:,([\\d]*))?$"));
    Reading r;
    const QRegularExpressionMatch m = (form == Strict ? strict : typing).match(text.trimmed());
    if (!m.hasMatch())
        return r;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return r;
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.size() > 2 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > 2) {
        r.problem = Problem::SubCent;
        return r;
    }
    // Thirteen digits of reais already pass the limit; more would not fit the count.
    if (whole.size() > 13) {
        r.problem = Problem::TooLarge;
        return r;
    }
    const qint64 count =
        whole.toLongLong() * 100 + fraction.leftJustified(2, QLatin1Char('0')).toLongLong();
    if (count > kMax) {
        r.problem = Problem::TooLarge;
        return r;
    }
    r.problem = Problem::None;
    r.value = Cents(m.captured(1).isEmpty() ? count : -count);
    return r;
}

QString Cents::format(Style style) const {
    const QString sign = m_cents < 0 ? QStringLiteral("-") : QString();
    const qint64 whole = std::abs(m_cents / 100);
    const qint64 part = std::abs(m_cents % 100);
    switch (style) {
    case Grouped:
        return sign + GroupedDigits(whole) + QLatin1Char(',') + TwoDigits(part);
    case Plain:
        return sign + (whole == 0 ? QString() : QString::number(whole)) + QLatin1Char(',') +
               TwoDigits(part);
    case Shortest:
    case Listing: {
        QString s = sign + QString::number(whole);
        if (part != 0) {
            s += QLatin1Char(',') + TwoDigits(part);
            if (s.endsWith(QLatin1Char('0')))
                s.chop(1);
        }
        if (style == Shortest)
            return s;
        return QLatin1Char(' ') + s + (part == 0 ? QStringLiteral(".00") : QString());
    }
    }
    return {};
}

Cents Cents::atRate(double rate) const {
    return Cents(std::llround(double(m_cents) * rate));
}

std::optional<Cents> AmountFromStored(const QVariant &stored) {
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    bool ok = false;
    const double reais = stored.toDouble(&ok);
    // Beyond a few times the limit no amount was ever stored; such a number is not read as one.
    if (!ok || !std::isfinite(reais) || std::abs(reais) > 1e15)
        return std::nullopt;
    return Cents(std::llround(reais * 100));
}

QVariant AmountToStored(std::optional<Cents> amount) {
    if (!amount)
        return QVariant();
    return double(amount->count()) / 100;
}

std::ostream &operator<<(std::ostream &os, Cents amount) {
    return os << amount.format(Cents::Grouped).toStdString();
}

} // namespace votrana
