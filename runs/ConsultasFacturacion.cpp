/*
 * Builds the billing-run window's criterion and delete statements and runs its contract lookup. A
 * payer invoice's key is read from the list's current row by claveFacturaPagador, turned into a
 * DELETE by borradoFacturaPagador and executed by borraFacturaPagador on the connection the caller
 * gives. Text values are quoted by textLiteral or by Conv_String, as each statement needs.
 */
#include "runs/ConsultasFacturacion.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlLiteral.h"
#include "tarvolib/clsCSQL.h"

namespace runs::consultasFacturacion {

platform::Variant objetoContrato(const QString& empresa, const QString& contrato)
{
    return app::FBDatos::DLookup(QStringLiteral("OBJ_CTO"), QStringLiteral("CONTRATOS"),
                                 app::FBDatos::CriterioEmpresaContrato(empresa, contrato));
}

QString criterioRecibosEnviados(const QString& empresa, const QString& contrato, const QString& anyo,
                                const QString& numero)
{
    using platform::db::textLiteral;
    return QStringLiteral("COD_EMPRESA = ") + textLiteral(empresa) + QStringLiteral(" AND COD_CTO = ") +
           textLiteral(contrato) + QStringLiteral(" AND ANYO_FACTPAG = ") + textLiteral(anyo) +
           QStringLiteral(" AND NUM_FACT = ") + textLiteral(numero);
}

ClaveFacturaPagador claveFacturaPagador(const platform::db::Recordset& lista)
{
    // Reads each named column of whatever row the list is positioned on and turns it into text
    // through textOrEmpty.
    const auto texto = [&](const char* campo) { return platform::textOrEmpty(lista.value(QString::fromLatin1(campo))); };
    // The values follow the key's member order: company, contract, document type, year, number,
    // letter and user number. borradoFacturaPagador reads them back in that order.
    return {texto("COD_EMPRESA"),   texto("COD_CTO"),       texto("TFACT_FACTPAG"),     texto("ANYO_FACTPAG"),
            texto("NUMFACT_FACTPAG"), texto("LETRA_FACTPAG"), texto("NUMFACTUSU_FACTPAG")};
}

QString borradoFacturaPagador(const ClaveFacturaPagador& clave)
{
    const auto& sql = app::Objetos::clsCSQL();
    return QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE ") +
           app::FBDatos::CriterioEmpresaContrato(clave.empresa, clave.contrato) +
           QStringLiteral(" AND TFACT_FACTPAG=") + sql.Conv_String(clave.tipoDocumento) + QStringLiteral(" AND ANYO_FACTPAG=") +
           sql.Conv_String(clave.anyo) + QStringLiteral(" AND NUMFACT_FACTPAG=") + sql.Conv_String(clave.numero) +
           QStringLiteral(" AND LETRA_FACTPAG=") + sql.Conv_String(clave.letra) +
           QStringLiteral(" AND NUMFACTUSU_FACTPAG=") + sql.Conv_String(clave.numeroUsuario);
}

void borraFacturaPagador(platform::db::Connection& cn, const ClaveFacturaPagador& clave)
{
    cn.Execute(borradoFacturaPagador(clave));
}

} // namespace runs::consultasFacturacion
