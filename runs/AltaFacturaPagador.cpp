/*
 * Prepares a payer invoice added by hand to a billing run. leeUsuarioFactura reads the user's
 * payer and payment data, and numeraFacturaNueva picks the invoice's three numbers by the run's
 * per-user numbering kind. Both results feed a FacturaNueva, which sqlAltaFactura turns into one
 * positional INSERT that insertaFactura runs. An empty optional from either reader means there is
 * nothing to insert.
 */
#include "runs/AltaFacturaPagador.h"

#include "app/LibraryObjects.h"
#include "billing/Facturacion.h"
#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/IgnoringErrors.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "app/FBDatos.h"
#include "platform/ValueText.h"

namespace runs {

namespace {

using platform::Variant;

} // namespace

QString anchoFijo(const QString& texto, int ancho)
{
    // The text is cut first and then padded, so anchoFijo("AB", 4) gives "AB  " and
    // anchoFijo("ABCDE", 4) gives "ABCD".
    return texto.left(ancho).leftJustified(ancho, QLatin1Char(' '));
}

std::optional<UsuarioFactura> leeUsuarioFactura(platform::db::Connection& cn, const QString& empresa,
                                                const QString& contrato, std::int32_t codUsuario)
{
    // The inner joins drop the user when the payer row or the payment form is missing, which
    // leaves the optional empty.
    const auto rs = cn.Execute(
        QStringLiteral("SELECT USUARIOS.*, PAGADORES.CODCONT_PAG FROM (USUARIOS INNER JOIN PAGADORES ON "
                       "(USUARIOS.COD_EMPRESA = PAGADORES.COD_EMPRESA) AND (USUARIOS.COD_CTO = PAGADORES.COD_CTO) "
                       "AND (USUARIOS.NIF_PAG = PAGADORES.NIF_PAG)) INNER JOIN FORMAPAGOS ON "
                       "USUARIOS.FORPAGO_USU = FORMAPAGOS.COD_FORPAGO WHERE ") + app::FBDatos::CriterioEmpresaContrato(empresa, contrato, QStringLiteral("USUARIOS")) +
        QStringLiteral(" AND USUARIOS.COD_USU=") + QString::number(codUsuario));
    std::optional<UsuarioFactura> usuario;
    if (!rs->isEOF()) {
        usuario = UsuarioFactura{};
        usuario->nif = platform::textOrEmpty(rs->value(QStringLiteral("NIF_PAG")));
        usuario->codigoContable = platform::textOrEmpty(rs->value(QStringLiteral("CODCONT_PAG")));
        usuario->formaPago = platform::textOrEmpty(rs->value(QStringLiteral("FORPAGO_USU")));
        const Variant aCuenta = rs->value(QStringLiteral("ACUENTAIMP_USU"));
        // A null or empty advance amount counts as 0 instead of going through CDbl.
        usuario->aCuentaImporte = aCuenta.isNull() || aCuenta.isEmpty() ? 0.0 : platform::CDbl(aCuenta);
        usuario->aCuentaDescripcion = platform::textOrEmpty(rs->value(QStringLiteral("ACUENTADESC_USU")));
        usuario->aCuentaFormaPago = platform::textOrEmpty(rs->value(QStringLiteral("ACUENTAFORPAGO_USU")));
    }
    // Closed before returning, whether or not a row was found.
    rs->Close();
    return usuario;
}

std::optional<NumeroFactura> numeraFacturaNueva(const NumeracionAlta& datos)
{
    // Starts from the base number and letter; kind 1 replaces the number, while kinds 2 and 3 keep
    // both.
    NumeroFactura n{datos.numeroBase, datos.letraBase, {}};
    switch (datos.tipoNumeracionUsuarios) {
    case 1:
        n.numero = billing::SiguienteNUMFACT_FACTPAG(datos.empresa, datos.contrato, datos.anyo,
                                                     datos.numFacturacion);
        // "-1" is the failure answer of the next-number functions.
        if (n.numero == QLatin1String("-1"))
            return std::nullopt;
        n.usuario = QStringLiteral("0000");
        break;
    case 2: {
        // The two-character year is widened to four digits, the year the per-user counter is
        // looked up by.
        std::int16_t anyo2 = platform::CInt(Variant(datos.anyo));
        const std::int16_t anyo4 = platform::CInt(Variant(app::Objetos::clsFFechas().ConvierteAñoA4(anyo2)));
        const std::int32_t siguiente = billing::UltimoNumFactUsu(datos.empresa, datos.contrato, anyo4) + 1;
        if (!billing::SiguienteNumeroCabe(siguiente, true))
            return std::nullopt;
        // Zero-padded to four digits: a counter at 41 gives "0042".
        n.usuario = platform::Format(Variant(siguiente), QStringLiteral("0000"));
        break;
    }
    case 3:
        n.usuario = billing::SiguienteNUMFACTUSU_FACTPAG(datos.empresa, datos.contrato, datos.anyo, n.numero,
                                                         n.letra);
        if (n.usuario == QLatin1String("-1"))
            return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    // Any blank part gives nothing, so no number with an empty part reaches the insert.
    if (n.numero.trimmed().isEmpty() || n.usuario.trimmed().isEmpty() || n.letra.isEmpty())
        return std::nullopt;
    return n;
}

QString sqlAltaFactura(const FacturaNueva& f)
{
    const auto& sql = app::Objetos::clsCSQL();
    const QString nif = anchoFijo(f.usuario.nif, 9);
    // Without a payer accounting code, the padded NIF is used.
    const QString codigoContable = f.usuario.codigoContable.isEmpty() ? nif : f.usuario.codigoContable;
    // Form "AC" gives state "PE" and the flag true; any other form gives "NR" and false.
    const bool domiciliada = f.usuario.formaPago == QLatin1String("AC");
    const QString nulo = QStringLiteral("NULL");
    // The order must match the columns of FACTURAS_PAGADORES, because the INSERT names none; the
    // NULL entries leave those columns empty on the new invoice.
    const QStringList valores = {
        sql.Conv_String(f.empresa),
        sql.Conv_String(f.contrato),
        sql.Conv_String(f.tipoDocumento),
        sql.Conv_String(anchoFijo(f.anyo, 2)),
        sql.Conv_String(f.numero.numero),
        sql.Conv_String(anchoFijo(f.numero.letra, 1)),
        sql.Conv_String(f.numero.usuario),
        sql.Conv_String(anchoFijo(f.numFacturacion, 4)),
        sql.Conv_String(nif),
        sql.Conv_String(codigoContable),
        sql.Conv_String(QStringLiteral("EM")),
        sql.Conv_Date_Date(f.fechaEmision),
        nulo,
        nulo,
        nulo,
        sql.Conv_String(f.usuario.formaPago),
        sql.Conv_Double(Variant(static_cast<double>(f.tipoIva))),
        sql.Conv_String(domiciliada ? QStringLiteral("PE") : QStringLiteral("NR")),
        QString::number(sql.Conv_Boolean(domiciliada)),
        QString::number(sql.Conv_Boolean(false)),
        nulo,
        QString::number(f.codUsuario),
        sql.Conv_Double4(Variant(f.usuario.aCuentaImporte)),
        sql.Conv_String(f.usuario.aCuentaDescripcion),
        sql.Conv_String(f.usuario.aCuentaFormaPago),
    };
    return QStringLiteral("INSERT INTO FACTURAS_PAGADORES VALUES (") + valores.join(QLatin1Char(',')) +
           QStringLiteral(")");
}

void insertaFactura(platform::db::Connection& cn, const FacturaNueva& factura)
{
    // Errors are cleared first, so any left afterwards belong to this insert; the ignoring wrapper
    // keeps a failure from propagating.
    cn.Errors().Clear();
    platform::ignoringErrors(platform::anyError, [&] { cn.Execute(sqlAltaFactura(factura)); });
}

} // namespace runs
