#include "platform/LineAmounts.h"

#include <algorithm>

namespace platform {

ExactDecimal lineAmount(const ExactDecimal& price, const ExactDecimal& units) { return price * units; }

LineAmounts amountSplit(const ExactDecimal& amount, const ExactDecimal& rate, bool exempt, bool vatIncluded)
{
    const ExactDecimal hundred = ExactDecimal::fromInteger(100);
    if (exempt)
        return {amount, ExactDecimal()};
    if (vatIncluded) {
        const ExactDecimal base = amount * hundred / (hundred + rate);
        return {base, amount - base};
    }
    return {amount, amount * rate / hundred};
}

LineAmounts lineAmounts(const ExactDecimal& price, const ExactDecimal& units, const ExactDecimal& rate,
                        bool exempt, bool vatIncluded)
{
    return amountSplit(lineAmount(price, units), rate, exempt, vatIncluded);
}

LineAmounts chargedAmounts(const ExactDecimal& amount, const ExactDecimal& rate, bool exempt, bool vatIncluded)
{
    const LineAmounts exact = amountSplit(amount, rate, exempt, vatIncluded);
    const ExactDecimal base = exact.base.rounded(2);
    if (chargesItsPrice(exempt, vatIncluded))
        return {base, amount.rounded(2) - base};
    return {base, exact.vat.rounded(2)};
}

LineAmounts chargedShare(const ExactDecimal& before, const ExactDecimal& amount, const ExactDecimal& rate,
                         bool exempt, bool vatIncluded)
{
    const LineAmounts upTo = chargedAmounts(before + amount, rate, exempt, vatIncluded);
    const LineAmounts prior = chargedAmounts(before, rate, exempt, vatIncluded);
    return {upTo.base - prior.base, upTo.vat - prior.vat};
}

ExactDecimal exactBase(const std::vector<PricedLine>& lines)
{
    struct KindSum {
        const PricedLine* kind;
        ExactDecimal amount;
    };
    std::vector<KindSum> sums;
    for (const PricedLine& line : lines) {
        const auto same = std::find_if(sums.begin(), sums.end(), [&](const KindSum& sum) {
            return sum.kind->rate == line.rate && sum.kind->exempt == line.exempt &&
                   sum.kind->vatIncluded == line.vatIncluded;
        });
        if (same == sums.end())
            sums.push_back({&line, lineAmount(line.price, line.units)});
        else
            same->amount += lineAmount(line.price, line.units);
    }
    ExactDecimal base;
    for (const KindSum& sum : sums)
        base += amountSplit(sum.amount, sum.kind->rate, sum.kind->exempt, sum.kind->vatIncluded).base;
    return base;
}

ExactDecimal amountToCollect(double total, double onAccount)
{
    return ExactDecimal::fromDouble(total) - ExactDecimal::fromDouble(onAccount).rounded(2);
}

bool withinMoneyLimit(const ExactDecimal& value)
{
    static const ExactDecimal limit = ExactDecimal::fromInteger(kMoneyLimitCents) / ExactDecimal::fromInteger(100);
    return !(limit < value) && !(value < -limit);
}

} // namespace platform
