#include "forms/ImportesLinea.h"

#include "platform/Conversions.h"
#include "platform/ExactDecimal.h"
#include "platform/LineAmounts.h"
#include "platform/Format.h"
#include "platform/ValueText.h"

namespace forms::importes {

QString euros(const platform::Variant& amount)
{
    return platform::Format(amount, QStringLiteral("#,##0.00 €"));
}

QString unidades(double n)
{
    return platform::Format(platform::Variant(n), QStringLiteral("#,##0.00"));
}

QString precioDeLista(const platform::Variant& cell)
{
    const QString price = platform::textOrEmpty(cell);
    return euros(price.isEmpty() ? platform::Variant(0.0) : platform::Variant(platform::CDbl(platform::Variant(price))));
}

QString importeLinea(const QString& units, const QString& price)
{
    const platform::Variant u(units);
    const platform::Variant p(price);
    if (!platform::IsNumeric(u) || !platform::IsNumeric(p) || units.trimmed().isEmpty()
        || price.trimmed().isEmpty())
        return euros(platform::Variant(0.0));
    // Exactly, on the typed digits (7 x 4,50 is 31,50, not the binary 31.499…).
    const platform::ExactDecimal amount = platform::lineAmount(platform::ExactDecimal::fromDouble(platform::CDbl(p)),
                                                               platform::ExactDecimal::fromDouble(platform::CDbl(u)));
    return euros(platform::Variant(amount.toDouble()));
}

} // namespace forms::importes
