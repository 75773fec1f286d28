/*
 * Cent rounding and the amount still to collect of a payer invoice. enCentimos rounds through an
 * exact decimal, importeACuenta reads an amount on account as 0 unless it is a number, and
 * importeACobrar subtracts exactly and formats the result as money.
 */
#include "invoices/ImporteACobrar.h"

#include "platform/Conversions.h"
#include "platform/ExactDecimal.h"
#include "platform/Format.h"
#include "platform/LineAmounts.h"

namespace invoices {

double enCentimos(double importe) { return platform::ExactDecimal::fromDouble(importe).rounded(2).toDouble(); }

double importeACuenta(const platform::Variant& valor)
{
    if (valor.isNull() || valor.isEmpty())
        return 0;
    if (!platform::IsNumeric(valor))
        return 0;
    return enCentimos(platform::CDbl(valor));
}

QString importeACobrar(const std::optional<double>& total, double aCuenta)
{
    if (!total)
        return QStringLiteral("0");
    // The difference is taken exactly and rounded only once, when it is formatted.
    const platform::ExactDecimal resto = platform::amountToCollect(*total, aCuenta);
    return platform::Format(platform::Variant(resto.rounded(2).toDouble()), QStringLiteral("#,##0.00 €"));
}

} // namespace invoices
