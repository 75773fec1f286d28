/*
 * Runs a bulk change of a run's invoices inside one transaction on the recordset's own connection,
 * and builds the message shown when such a change fails. Failures are rethrown as FalloEnBloque,
 * carrying the invoice being written.
 */
#include "billing/CambioEnBloque.h"

#include "billing/FacturacionesEnBloque.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace billing {

int cambiaEnBloque(platform::db::Recordset& facturas, const std::function<int()>& recorre)
{
    platform::db::Connection* cn = facturas.ActiveConnection();
    // Without a connection there is nothing to hold the transaction, so runtime error 3704 is
    // raised before anything is written.
    if (!cn)
        throw platform::runtimeError(3704);
    QString factura;
    try {
        // The guard is not committed on any throw, so every write of the walk is discarded
        // together.
        platform::db::TransactionGuard transaccion(*cn);
        int cambiadas = 0;
        try {
            // Logged once per run, not once per invoice.
            escribeEnBloque(facturas, *cn, [&] { cambiadas = recorre(); });
        } catch (...) {
            // Reads the current invoice's number only when the recordset is on a row; any error
            // while reading it is ignored so the original failure still propagates.
            platform::ignoringErrors(platform::anyError, [&] {
                if (!facturas.isBOF() && !facturas.isEOF())
                    factura = platform::CStr(facturas.value(QStringLiteral("NUMFACT_FACTPAG")));
            });
            throw;
        }
        // Nothing written: the log's rows for the runs are not kept either.
        if (cambiadas > 0)
            transaccion.commit();
        return cambiadas;
    } catch (const std::exception& error) {
        // Rolled back by now: the rows in memory hold values that were not kept.
        platform::ignoringErrors(platform::anyError, [&] { facturas.Requery(); });
        // The failure is rethrown as a FalloEnBloque carrying that number; it stays empty when the
        // failure happened on commit, past the walk.
        throw FalloEnBloque(platform::asVbError(error), factura);
    } catch (...) {
        platform::ignoringErrors(platform::anyError, [&] { facturas.Requery(); });
        throw;
    }
}

QString textoFalloEnBloque(const std::exception& error, const QString& que)
{
    const platform::VbError vb = platform::asVbError(error);
    const QString nada = QStringLiteral("Actualización NO realizada: no se ha cambiado ninguna factura.");
    // A database-level failure, such as a lock, gets its own plain text followed by the "nothing
    // changed" sentence.
    if (const auto fallo = platform::db::databaseFailureOf(vb); fallo != platform::db::DatabaseFailure::None)
        return platform::databaseFailureText(vb, nada);
    const auto* enBloque = dynamic_cast<const FalloEnBloque*>(&error);
    // For que = "cambiar la forma de pago" and invoice 00002, the message reads "No se ha podido
    // cambiar la forma de pago de la factura Nº 00002: …".
    const QString factura = enBloque && !enBloque->factura().isEmpty()
                                ? QStringLiteral(" de la factura Nº ") + enBloque->factura()
                                : QString();
    return QStringLiteral("No se ha podido ") + que + factura + QStringLiteral(": ") + vb.description() +
           QStringLiteral(" (error ") + QString::number(vb.number()) +
           QStringLiteral(").\r\r") + nada;
}

} // namespace billing
