/*
 * Computes a concept line's amount from exact decimal values rather than the rounded texts of its
 * boxes. valorDeCaja and precioConcepto supply the exact units and price, preferring stored
 * values, and importeLinea multiplies them once and formats the result.
 */
#include "forms/ImporteCajasLinea.h"

#include "forms/ImportesLinea.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/Conversions.h"
#include "platform/LineAmounts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlText.h"
#include "tarvolib/clsCSQL.h"

namespace forms::importes {

std::optional<platform::ExactDecimal> valorDeCaja(platform::controls::BoundTextBox& caja)
{
    // A bound box whose text is still exactly its field's value, formatted with the box's
    // DataFormat, stands for the stored number, which may carry more decimals than it shows. Once
    // the text differs, for example because it was typed over, the text is used instead.
    if (caja.binding().isBound()) {
        const platform::Variant campo = caja.binding().fieldValue();
        if (const auto exacto = numeroGuardado(campo);
            exacto && caja.Text() == platform::controls::displayText(campo, caja.DataFormat()))
            return exacto;
    }
    return numeroExacto(caja.Text());
}

std::optional<platform::ExactDecimal> precioConcepto(const QString& empresa, const QString& contrato,
                                                     const QString& concepto, const QString& mostrado)
{
    std::optional<platform::ExactDecimal> precio;
    // With a concept code, the price is looked up in CONCEPTOS by company, contract and the quoted
    // code. A missing row or a non-numeric value falls back to the number of the shown text.
    if (!concepto.isEmpty())
        precio = numeroGuardado(app::FBDatos::DLookup(QStringLiteral("PRECIO_CONCEPTO"), QStringLiteral("CONCEPTOS"),
                                              app::FBDatos::CriterioEmpresaContrato(empresa, contrato) +
                                                  QStringLiteral(" AND COD_CONCEPTO=") +
                                                  app::Objetos::clsCSQL().Conv_String(concepto)));
    return precio ? precio : numeroExacto(mostrado);
}

QString importeLinea(const std::optional<platform::ExactDecimal>& unidades,
                     const std::optional<platform::ExactDecimal>& precio)
{
    // If either value is missing, the result is zero formatted as euros.
    if (!unidades || !precio)
        return euros(platform::Variant(0.0));
    // Exactly, on the values' digits (7 x 4,50 is 31,50, not the binary 31.499…).
    const platform::ExactDecimal importe = platform::lineAmount(*precio, *unidades);
    // An amount no line may reach is not shown.
    if (!platform::withinMoneyLimit(importe))
        return QString();
    // The amount is rounded to cents exactly and only then converted to a double, just to format
    // it.
    return euros(platform::Variant(importe.rounded(2).toDouble()));
}

} // namespace forms::importes
