#include "platform/LineAmounts.h"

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
