#pragma once
// Money as a whole number of cents. Every amount the system reads, adds, compares, stores or
// writes passes through this one value, so that a total is always the exact sum of the amounts
// shown and no binary fraction reaches a screen or a file.

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <iosfwd>
#include <optional>

namespace votrana {

class Cents {
  public:
    // How a typed text is read. Strict: as a finished amount in a box, thousands dots only in
    // groups of three before the decimal comma ("1.500,00"). WhileTyping: as a cell reads while
    // it is being typed, dots ignored wherever they stand ("1.", "1.500,"). Both take a leading
    // minus, ",50" and "10,".
    enum Form { Strict, WhileTyping };
    // How an amount is written.
    // Grouped: "#,###,##0.00", thousands dots and the decimal comma: "1.500,00", "-30,00".
    // Plain: "##.00", no thousands mark and no leading zero: "1500,00", ",50".
    // Listing: the printed listing's sub-totals, a blank then the shortest form, ".00" added to a
    // whole amount: " 150.00", " 150,5".
    // Shortest: as a stored number shows, no trailing zeros: "2,5", "3", "49,6".
    enum Style { Grouped, Plain, Listing, Shortest };
    // Why a text is not an amount the system keeps.
    enum class Problem { None, NotAnAmount, TooLarge, SubCent };
    struct Reading;

    // The largest amount kept, 999.999.999.999,99: fifteen digits, as many as a stored number
    // holds exactly.
    static constexpr qint64 kMax = 99'999'999'999'999;

    constexpr Cents() = default;
    constexpr explicit Cents(qint64 cents) : m_cents(cents) {}

    constexpr qint64 count() const { return m_cents; }
    // The reais of the amount, cut towards zero: 1.500,75 -> 1500, -0,50 -> 0.
    constexpr qint64 whole() const { return m_cents / 100; }

    static Reading parse(const QString &text, Form form);
    QString format(Style style) const;

    // The amount times a rate, rounded once to the nearest cent, halves away from zero.
    Cents atRate(double rate) const;

    constexpr Cents operator-() const { return Cents(-m_cents); }
    constexpr Cents &operator+=(Cents o) {
        m_cents += o.m_cents;
        return *this;
    }
    constexpr Cents &operator-=(Cents o) {
        m_cents -= o.m_cents;
        return *this;
    }
    friend constexpr Cents operator+(Cents a, Cents b) { return a += b; }
    friend constexpr Cents operator-(Cents a, Cents b) { return a -= b; }
    friend constexpr Cents operator*(Cents a, qint64 n) { return Cents(a.m_cents * n); }
    friend constexpr Cents operator*(qint64 n, Cents a) { return Cents(a.m_cents * n); }
    friend constexpr auto operator<=>(Cents, Cents) = default;
    friend constexpr bool operator==(Cents, Cents) = default;

  private:
    qint64 m_cents = 0;
};

struct Cents::Reading {
    Problem problem = Problem::NotAnAmount;
    Cents value;
    bool ok() const { return problem == Problem::None; }
    // The amount when the text was one, nullopt otherwise.
    std::optional<Cents> amount() const {
        return ok() ? std::optional<Cents>(value) : std::nullopt;
    }
};

// The amount columns of the files hold a real number of reais (cents / 100), a format other
// copies of the files read. These two are the only crossings between that number and Cents:
// a stored number reads as the cents it stands for (earlier releases stored sums such as
// 49.599999999999909); null, a text or a number beyond any amount reads as no amount.
std::optional<Cents> AmountFromStored(const QVariant &stored);
QVariant AmountToStored(std::optional<Cents> amount);

// For test failure messages: the amount in the Grouped style.
std::ostream &operator<<(std::ostream &os, Cents amount);

} // namespace votrana
