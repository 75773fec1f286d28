#include "platform/LineAmounts.h"

namespace platform {

LineAmounts amountSplit(const ExactDecimal& amount, const ExactDecimal& rate, bool exempt, bool vatIncluded)
{
    const ExactDecimal hundred = ExactDecimal::fromInteger(100);
    if (exempt)
        return {amount, ExactDecimal()};
    if (vatIncluded) {
        const ExactDecimal base = amount * hundred / (hundred + rate);
        return {base, base * rate / hundred};
    }
    return {amount, amount * rate / hundred};
}

LineAmounts lineAmounts(const ExactDecimal& price, const ExactDecimal& units, const ExactDecimal& rate,
                        bool exempt, bool vatIncluded)
{
    return amountSplit(price * units, rate, exempt, vatIncluded);
}

} // namespace platform
