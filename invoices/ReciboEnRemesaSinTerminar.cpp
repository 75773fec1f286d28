/*
 * Finds whether an invoice's receipt was marked by a remittance still open, and builds and asks
 * the warning shown before correcting or deleting such an invoice. RemesaSinTerminarDeLaFactura
 * checks three things in order: some unfinished remittance exists, the receipt's saved record
 * stands as sent, and one of those remittances lists the invoice's key. The row variant only reads
 * the key columns and delegates to it. preguntaReciboSinTerminar composes the text, which
 * confirmaReciboSinTerminar shows after a beep.
 */
#include "invoices/ReciboEnRemesaSinTerminar.h"

#include "invoices/RemesaEnCurso.h"

#include "billing/RecibosEnviados.h"

#include "app/AppTitle.h"

#include "platform/Prompts.h"
#include "platform/ValueText.h"
#include "platform/db/Recordset.h"

namespace invoices::Recibos {

QString RemesaSinTerminarDeLaFactura(const QString& empresa, const QString& contrato, const QString& tipo,
                                     const QString& anyo, const QString& numero, const QString& letra,
                                     const QString& numeroUsuario)
{
    // Read first, so when no remittance is unfinished the call returns without looking up the
    // receipt record.
    const std::vector<RemesaSinTerminar> remesas = RemesasSinTerminar();
    if (remesas.empty())
        return QString();
    // Freed since by hand, it is no longer that remittance's to charge.
    const std::optional<billing::RecibosEnviados::Guardado> recibo = billing::RecibosEnviados::guardado(
        billing::RecibosEnviados::criterioFactura(empresa, contrato, tipo, anyo, numero, letra, numeroUsuario));
    // If there is no saved receipt, or it no longer stands as sent, the result is empty even when
    // a remittance's list still holds the invoice key.
    if (!recibo || !billing::RecibosEnviados::enviado(recibo->recibo))
        return QString();
    const QString clave = ClaveDeFactura(empresa, contrato, tipo, anyo, numero, letra, numeroUsuario);
    // The first remittance whose invoice set contains the key wins, and its file name is returned.
    for (const RemesaSinTerminar& remesa : remesas) {
        if (remesa.facturas.contains(clave))
            return remesa.fichero;
    }
    return QString();
}

QString RemesaSinTerminarDeLaFila(const platform::db::Recordset& factura)
{
    const auto leido = [&](const char* columna) {
        // Reads each column's original value, so the invoice looked up is the one the row was read
        // as. A Null column becomes an empty text.
        return platform::textOrEmpty(factura.originalValue(factura.fieldIndex(QString::fromLatin1(columna))));
    };
    return RemesaSinTerminarDeLaFactura(leido("COD_EMPRESA"), leido("COD_CTO"), leido("TFACT_FACTPAG"),
                                        leido("ANYO_FACTPAG"), leido("NUMFACT_FACTPAG"), leido("LETRA_FACTPAG"),
                                        leido("NUMFACTUSU_FACTPAG"));
}

QString preguntaReciboSinTerminar(const QString& fichero, CorreccionFactura correccion)
{
    // Only the consequence and the closing question differ by correction. The deletion text also
    // says this invoice's own receipt will not be charged.
    const QString consecuencia =
        correccion == CorreccionFactura::Detalles
            ? QStringLiteral("Si cambia los importes, el IVA, el tipo o los detalles de la factura, esa remesa ya no "
                             "se completará con el importe anterior: su fichero no se enviará al banco, este recibo y "
                             "los demás que marcó volverán a estar pendientes de enviar al banco, y la próxima remesa "
                             "cobrará lo que deban entonces.")
            : QStringLiteral("Si elimina la factura, esa remesa ya no se completará: su fichero no se enviará al "
                             "banco, los demás recibos que marcó volverán a estar pendientes de enviar al banco, y la "
                             "próxima remesa cobrará lo que deban entonces; el recibo de esta factura no se cobrará.");
    const QString accion = correccion == CorreccionFactura::Detalles
                               ? QStringLiteral("¿Desea continuar de todas maneras?")
                               : QStringLiteral("¿Desea eliminar la factura de todas maneras?");
    // The file sentence, the consequence and the question are separated by carriage returns: one
    // before the consequence, two before the question.
    return QStringLiteral("¡Atención! El recibo de esta factura lo ha marcado como emitido una remesa sin terminar: su "
                          "fichero de remesa, \"") +
           fichero +
           QStringLiteral("\", aún no tiene su nombre definitivo y no se ha enviado al banco: el banco no ha cargado "
                          "su importe.\r") +
           consecuencia + QStringLiteral("\r\r") + accion;
}

bool confirmaReciboSinTerminar(const QString& fichero, CorreccionFactura correccion)
{
    platform::Beep();
    // No is the default button, so only an explicit Yes returns true.
    return platform::MsgBox(preguntaReciboSinTerminar(fichero, correccion),
                            platform::mb::YesNo | platform::mb::Exclamation | platform::mb::DefaultButton2,
                            app::appTitle()) == platform::mb::Yes;
}

} // namespace invoices::Recibos
