/*
 * Chooses the document texts offered for a payer invoice and builds its shown number from key
 * pieces. Each piece goes through pieza, so Null or empty pieces add nothing.
 * piezasUsuarioVisibles maps the per-user numbering kind text to whether the letter and per-user
 * number are shown.
 */
#include "invoices/NumeroFacturaPagador.h"

#include "platform/Conversions.h"

namespace invoices {

namespace {

QString pieza(const platform::Variant& valor)
{
    // Null and empty Variants both give an empty text, so a missing piece leaves no gap or
    // placeholder in the composed number.
    if (valor.isNull() || valor.isEmpty())
        return {};
    return platform::CStr(valor);
}

} // namespace

QStringList entradasTipoFactura(int tipoDocumento, int tipoNumeracion)
{
    const QStringList todas = {QStringLiteral("FACT"), QStringLiteral("ABON"), QStringLiteral("FAC"),
                               QStringLiteral("ABO"), QStringLiteral("REC")};
    // Only document type 1 varies by numbering kind. Types 2 and 3 always get "REC", and any other
    // type, 0 included, gets all five texts.
    if (tipoDocumento == 1) {
        switch (tipoNumeracion) {
        case 1:
            return {QStringLiteral("FACT"), QStringLiteral("ABON")};
        case 2:
            return {QStringLiteral("FAC"), QStringLiteral("ABO")};
        case 3:
            return {QStringLiteral("REC")};
        default:
            return todas;
        }
    }
    if (tipoDocumento == 2 || tipoDocumento == 3)
        return {QStringLiteral("REC")};
    return todas;
}

QString numeroFacturaCompuesto(const QString& tipoNumeracion, const QString& tipoNumeracionUsuarios,
                               const PiezasNumeroFactura& p)
{
    const platform::Variant tipo(tipoNumeracion);
    if (!platform::IsNumeric(tipo))
        return {};
    QString numero;
    switch (platform::CInt(tipo)) {
    case 1:
        numero = pieza(p.contrato) + pieza(p.documento) + pieza(p.anyo) + pieza(p.numero);
        break;
    case 2:
    case 3:
        numero = pieza(p.contrato) + pieza(p.numero) + pieza(p.anyo) + pieza(p.documento);
        break;
    case 4:
        // Example for kind 4: contract "12", number "345", year "2012" gives "12345/2012". An
        // unknown kind leaves the number empty before the per-user pieces.
        numero = pieza(p.contrato) + pieza(p.numero) + QStringLiteral("/") + pieza(p.anyo);
        break;
    default:
        break;
    }
    // The per-user kind text is converted on its own. Any value but 1 appends the letter and
    // per-user number, even when the numbering kind matched no case.
    if (platform::CInt(platform::Variant(tipoNumeracionUsuarios)) != 1)
        numero += pieza(p.letra) + pieza(p.numeroUsuario);
    return numero;
}

std::optional<bool> piezasUsuarioVisibles(const QString& tipoNumeracionUsuarios)
{
    // Exact text match, so " 1" or "01" falls through to no answer.
    if (tipoNumeracionUsuarios == QLatin1String("1") || tipoNumeracionUsuarios == QLatin1String("4"))
        return false;
    if (tipoNumeracionUsuarios == QLatin1String("2") || tipoNumeracionUsuarios == QLatin1String("3"))
        return true;
    return std::nullopt;
}

} // namespace invoices
