#include "invoices/ImporteACobrarFactura.h"

#include "invoices/ImporteACobrar.h"

#include "billing/DatosIlegibles.h"
#include "forms/ImportesLinea.h"
#include "platform/Conversions.h"
#include "platform/ExactDecimal.h"
#include "platform/LineAmounts.h"

#include <cmath>

namespace invoices {

namespace {

namespace ilegibles = billing::DatosIlegibles;
using Motivo = ilegibles::Ilegible::Motivo;
using platform::Variant;

// The amount on account as a number: none when it is no finite number (a
// stored text is none, whatever it reads).
std::optional<platform::ExactDecimal> numeroACuenta(const Variant& aCuenta, bool tecleado)
{
    if (tecleado && aCuenta.type() == platform::VarType::String)
        return forms::importes::numeroExacto(aCuenta.stringValue());
    return forms::importes::numeroGuardado(aCuenta);
}

// Why no amount to collect can be given with this amount on account.
std::optional<Motivo> motivoACuenta(const CobroFactura& f)
{
    const Variant& aCuenta = f.aCuenta;
    if (aCuenta.isNull() || aCuenta.isEmpty() ||
        (f.tecleado && aCuenta.type() == platform::VarType::String && aCuenta.stringValue().trimmed().isEmpty()))
        return std::nullopt;
    const auto importe = numeroACuenta(aCuenta, f.tecleado);
    if (!importe)
        return Motivo::NoNumero;
    if (!platform::withinMoneyLimit(*importe))
        return Motivo::ImporteCampo;
    if (f.total && !platform::withinMoneyLimit(platform::ExactDecimal::fromDouble(*f.total) - importe->rounded(2)))
        return Motivo::ImporteACobrar;
    return std::nullopt;
}

bool totalFuera(const std::optional<double>& total)
{
    return !total || !std::isfinite(*total) || !platform::withinMoneyLimit(platform::ExactDecimal::fromDouble(*total));
}

} // namespace

ImporteACobrarMostrado importeACobrarMostrado(const CobroFactura& f)
{
    if (!f.conLineas)
        return {importeACobrar(std::nullopt, 0), {}};
    const std::optional<Motivo> motivo = motivoACuenta(f);
    std::optional<ilegibles::Ilegible> ilegible;
    // The stored values first, as the invoice's other outputs name them; a
    // typed amount on account is the invoice's only when they hold nothing.
    if (totalFuera(f.total) || (motivo && !f.tecleado)) {
        const ClaveFacturaPagador& c = f.clave;
        ilegible = ilegibles::primeroDeFactura(c.empresa, c.contrato, c.anyo, c.numero, c.letra, c.numeroUsuario);
    }
    if (!ilegible && motivo)
        ilegible = ilegibles::aCuentaIlegible(f.clave.numero, f.clave.numeroUsuario, f.usuario,
                                              platform::CStr(f.aCuenta).trimmed(), *motivo);
    if (ilegible)
        return {QString(), ilegibles::mensaje(*ilegible, ilegibles::Operacion::ImporteACobrar)};
    if (totalFuera(f.total))
        return {QString(), QString()};
    return {importeACobrar(f.total, importeACuenta(f.aCuenta)), {}};
}

} // namespace invoices
