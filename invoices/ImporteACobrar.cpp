#include "invoices/ImporteACobrar.h"

#include "platform/Conversions.h"
#include "platform/Format.h"

namespace invoices {

double importeACuenta(const platform::Variant& valor)
{
    if (valor.isNull() || valor.isEmpty())
        return 0;
    if (!platform::IsNumeric(valor))
        return 0;
    return platform::CDbl(valor);
}

QString importeACobrar(const std::optional<double>& total, double aCuenta)
{
    if (!total)
        return QStringLiteral("0");
    return platform::Format(platform::Variant(*total - aCuenta), QStringLiteral("#,##0.00 €"));
}

} // namespace invoices
