#pragma once
// An invoice's amounts worked out apart from the program, in whole numbers:
// prices in 10⁻⁴ €, units in 10⁻² and whole VAT rates, so a line's amount is
// a whole number of 10⁻⁶ € and its added VAT of 10⁻⁸ €. With VAT included,
// a line's base is A·100/(100+R), kept as a fraction.
//
// An invoice's figures, in cents, rounded half away from zero:
// - VAT added (or exempt): base and VAT the lines' exact sums, each rounded
//   once; the total the two added;
// - VAT included: the total the lines' amounts added and rounded once, the
//   base the exact base rounded once, the VAT the total less the base (the
//   client pays the prices: 13,13 at 4 % is 12,63 + 0,50).
// The amount on account (stored in 10⁻⁴ €, "0,005") counts at its cents;
// what the invoice owes is the total less that. A run's or a list's figures
// are its invoices' rounded figures added.
//
//   moneymodel::Invoice f{.rate = 21};
//   f.lines.push_back(moneymodel::line("9,50", "1"));
//   moneymodel::Figures x = f.figures();   // 950, 200, 1150, 0, 1150 cents
//   moneymodel::euros(x.total)             // "11,50"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace moneymodel {

using Int = __int128;

// n / d rounded half away from zero (d > 0).
inline Int roundedQuotient(Int n, Int d)
{
    if (d <= 0)
        throw std::invalid_argument("roundedQuotient: denominator");
    const bool negative = n < 0;
    const Int a = negative ? -n : n;
    const Int q = (2 * a + d) / (2 * d);
    return negative ? -q : q;
}
inline std::int64_t roundedDiv(Int n, Int d) { return static_cast<std::int64_t>(roundedQuotient(n, d)); }

// A fraction of euros rounded to cents.
inline std::int64_t cents(std::pair<Int, Int> value) { return roundedDiv(value.first * 100, value.second); }

// "1,115" or "-0,35" (a comma or a point) in units of 10^-places; throws on
// more decimals than that.
inline std::int64_t scaled(const QString& text, int places)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    const QString whole = t.section(u'.', 0, 0);
    QString decimals = t.section(u'.', 1);
    if (decimals.size() > places)
        throw std::invalid_argument("scaled: too many decimals");
    decimals = decimals.leftJustified(places, u'0');
    bool ok1 = true, ok2 = true;
    std::int64_t value = (whole.isEmpty() ? 0 : whole.toLongLong(&ok1));
    for (int i = 0; i < places; ++i)
        value *= 10;
    value += decimals.isEmpty() ? 0 : decimals.toLongLong(&ok2);
    if (!ok1 || !ok2)
        throw std::invalid_argument("scaled: not a number");
    return negative ? -value : value;
}

struct Line {
    std::int64_t price = 0; // 10^-4 €
    std::int64_t units = 0; // 10^-2
    // Price × units in 10^-6 €.
    Int amount() const { return Int(price) * units; }
};

inline Line line(const QString& price, const QString& units) { return {scaled(price, 4), scaled(units, 2)}; }

// A concept line's exact amount in 10^-8 €, its units to four decimals as
// the concept windows keep them, and in cents, rounded once; lines' exact
// amounts added are rounded once too.
inline Int conceptAmount(const QString& price, const QString& units) { return Int(scaled(price, 4)) * scaled(units, 4); }
inline std::int64_t conceptCents(Int amount) { return roundedDiv(amount, 1'000'000); }
inline std::int64_t lineCents(const QString& price, const QString& units)
{
    return conceptCents(conceptAmount(price, units));
}

struct Figures {
    std::int64_t base = 0; // cents, as every figure here
    std::int64_t vat = 0;
    std::int64_t total = 0;
    std::int64_t onAccount = 0;
    std::int64_t toPay = 0;

    Figures& operator+=(const Figures& o)
    {
        base += o.base;
        vat += o.vat;
        total += o.total;
        onAccount += o.onAccount;
        toPay += o.toPay;
        return *this;
    }
    bool operator==(const Figures&) const = default;
};

struct Invoice {
    int rate = 21; // whole percent
    bool exempt = false;
    bool vatIncluded = false;
    std::int64_t onAccount = 0; // 10^-4 €, as stored
    std::vector<Line> lines;

    int effectiveRate() const { return exempt ? 0 : rate; }
    bool chargesItsPrices() const { return vatIncluded && !exempt; }

    // A line's exact base and VAT as fractions of euros: {numerator, denominator}.
    std::pair<Int, Int> lineBase(const Line& l) const
    {
        const int r = effectiveRate();
        if (vatIncluded)
            return {l.amount() * 100, Int(100 + r) * 1'000'000};
        return {l.amount(), 1'000'000};
    }
    std::pair<Int, Int> lineVat(const Line& l) const
    {
        const int r = effectiveRate();
        if (vatIncluded)
            return {l.amount() * r, Int(100 + r) * 1'000'000};
        return {l.amount() * r, 100'000'000};
    }
    // base + VAT: the amount itself when VAT is included.
    std::pair<Int, Int> lineTotal(const Line& l) const
    {
        const auto b = lineBase(l);
        const auto v = lineVat(l);
        return {b.first * v.second + v.first * b.second, b.second * v.second};
    }

    // The invoice's figures, in cents.
    Figures figures() const
    {
        // One rate per invoice: its lines' fractions share a denominator.
        Int amount = 0, base = 0, vat = 0, baseDen = 1, vatDen = 1;
        for (const Line& l : lines) {
            const auto b = lineBase(l);
            const auto v = lineVat(l);
            amount += l.amount();
            base += b.first;
            vat += v.first;
            baseDen = b.second;
            vatDen = v.second;
        }
        Figures f;
        f.base = roundedDiv(base * 100, baseDen);
        if (chargesItsPrices()) {
            f.total = roundedDiv(amount * 100, 1'000'000);
            f.vat = f.total - f.base;
        } else {
            f.vat = roundedDiv(vat * 100, vatDen);
            f.total = f.base + f.vat;
        }
        f.onAccount = roundedDiv(onAccount, 100);
        f.toPay = f.total - f.onAccount;
        return f;
    }

    // The lines' exact base in thousandths of a euro, halves away from zero,
    // as a subtotal of three decimals prints it.
    std::int64_t baseThousandths() const
    {
        Int base = 0, den = 1;
        for (const Line& l : lines) {
            base += lineBase(l).first;
            den = lineBase(l).second; // one rate: one denominator
        }
        return roundedDiv(base * 1000, den);
    }

    // What lines whose amounts add up to `amount` (10^-6 €) are charged, in
    // cents, as an invoice's figures are.
    Figures charged(Int amount) const
    {
        const int r = effectiveRate();
        Figures f;
        if (vatIncluded) {
            f.base = roundedDiv(amount * 100 * 100, Int(100 + r) * 1'000'000);
            f.vat = chargesItsPrices() ? roundedDiv(amount * 100, 1'000'000) - f.base
                                       : roundedDiv(amount * r * 100, Int(100 + r) * 1'000'000);
        } else {
            f.base = roundedDiv(amount * 100, 1'000'000);
            f.vat = roundedDiv(amount * r * 100, 100'000'000);
        }
        f.total = f.base + f.vat;
        return f;
    }

    // The lines export's rows, in line order: what the lines up to each are
    // charged less what those before it are.
    std::vector<Figures> detailRows() const
    {
        std::vector<Figures> rows;
        Int before = 0;
        for (const Line& l : lines) {
            const Figures upTo = charged(before + l.amount());
            const Figures prior = charged(before);
            rows.push_back({upTo.base - prior.base, upTo.vat - prior.vat, upTo.total - prior.total, 0, 0});
            before += l.amount();
        }
        return rows;
    }

    // One line as a line window shows it, in cents: base, VAT and total each
    // rounded, but with VAT included the VAT is the rounded total less the
    // rounded base.
    Figures lineFigures(const Line& l) const
    {
        Figures f;
        f.base = cents(lineBase(l));
        f.total = cents(lineTotal(l));
        f.vat = chargesItsPrices() ? f.total - f.base : cents(lineVat(l));
        return f;
    }
};

// "0,005" as an amount on account is stored, in 10^-4 €.
inline std::int64_t onAccount(const QString& text) { return scaled(text, 4); }

// Cents as the program shows amounts: "1.234,50" (no currency sign).
inline QString euros(std::int64_t cents)
{
    const bool negative = cents < 0;
    const std::int64_t a = negative ? -cents : cents;
    QString whole = QString::number(a / 100);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    return (negative ? QStringLiteral("-") : QString()) + whole + u',' +
           QString::number(a % 100).rightJustified(2, u'0');
}

// Cents as a spreadsheet cell holds an exact decimal: "11.5", "-0.01", "7".
inline QString cellValue(std::int64_t cents)
{
    const bool negative = cents < 0;
    const std::int64_t a = negative ? -cents : cents;
    QString text = QString::number(a / 100);
    if (a % 100 != 0) {
        QString decimals = QString::number(a % 100).rightJustified(2, u'0');
        if (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return (negative ? QStringLiteral("-") : QString()) + text;
}

// A number as a spreadsheet cell or a query writes it ("11.5", "-0.01",
// "4.0495867768595E-1"), read exactly as a fraction of a power of ten:
// {numerator, denominator}. False when it is no number.
inline bool decimalOf(const QString& text, std::pair<Int, Int>& out)
{
    QString t = text.trimmed();
    int exponent = 0;
    static const QRegularExpression exponentMark(QStringLiteral("[eE]"));
    static const QRegularExpression onlyDigits(QStringLiteral("^[0-9]+$"));
    if (const int e = t.indexOf(exponentMark); e >= 0) {
        bool ok = false;
        exponent = t.mid(e + 1).toInt(&ok);
        if (!ok)
            return false;
        t.truncate(e);
    }
    const bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+'))
        t.remove(0, 1);
    const int dot = t.indexOf(u'.');
    const QString digits = dot < 0 ? t : t.left(dot) + t.mid(dot + 1);
    if (digits.isEmpty() || digits.size() > 20 || !onlyDigits.match(digits).hasMatch())
        return false;
    Int n = 0;
    for (const QChar c : digits)
        n = n * 10 + (c.unicode() - '0');
    int places = (dot < 0 ? 0 : t.size() - dot - 1) - exponent;
    Int d = 1;
    for (; places > 0; --places)
        d *= 10;
    for (; places < 0; ++places)
        n *= 10;
    out = {negative ? -n : n, d};
    return true;
}

// A cell's number in cents when it is a whole number of cents ("509.01"
// gives 50901); nothing when it is no number or holds a part of a cent.
inline std::optional<std::int64_t> wholeCents(const QString& text)
{
    std::pair<Int, Int> v;
    if (!decimalOf(text, v) || (v.first * 100) % v.second != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(v.first * 100 / v.second);
}

// True when the two fractions are the same number.
inline bool sameValue(std::pair<Int, Int> a, std::pair<Int, Int> b) { return a.first * b.second == b.first * a.second; }

// The fraction's decimal text when it ends within `places` places ("0.70245"),
// else empty.
inline QString exactText(std::pair<Int, Int> value, int places = 12)
{
    Int scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    if ((value.first * scale) % value.second != 0)
        return {};
    Int n = value.first * scale / value.second;
    const bool negative = n < 0;
    if (negative)
        n = -n;
    QString digits;
    for (Int k = n; k > 0; k /= 10)
        digits.prepend(QChar(u'0' + static_cast<int>(k % 10)));
    digits = digits.rightJustified(places + 1, u'0');
    QString text = digits.left(digits.size() - places) + u'.' + digits.right(places);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + text;
}

} // namespace moneymodel
