/*
 * Wraps the deletion of a billing-run row in a transaction through recordset events.
 * WillChangeRecord opens the transaction and keeps the run's key, and RecordChangeComplete commits
 * only when the invoice numbers check out; otherwise it rolls back and raises a cancelled error.
 * The two events must arrive in that order for the same delete, with transaccion_ carrying the
 * state between them.
 */
#include "runs/BorradoFacturacion.h"

#include "billing/Facturacion.h"
#include "platform/VbError.h"
#include "platform/db/Recordset.h"
#include "platform/ValueText.h"

namespace runs {

namespace db = platform::db;

BorradoFacturacion::BorradoFacturacion(db::DataControl& datos) : link_(this, {})
{
    link_.setDataControl(&datos);
}

BorradoFacturacion::~BorradoFacturacion() = default;

void BorradoFacturacion::WillChangeRecord(db::EventReasonEnum adReason, int, db::EventStatusEnum& adStatus,
                                          db::Recordset& pRecordset)
{
    // Only deletes that are still going ahead open a transaction.
    if (adReason != db::adRsnDelete || adStatus == db::adStatusCancel)
        return;
    deshecho_ = false;
    conexion_ = pRecordset.ActiveConnection();
    if (!conexion_)
        return;
    empresa_ = platform::textOrEmpty(pRecordset.value(QStringLiteral("COD_EMPRESA")));
    contrato_ = platform::textOrEmpty(pRecordset.value(QStringLiteral("COD_CTO")));
    anyo_ = platform::textOrEmpty(pRecordset.value(QStringLiteral("ANYO_FACT")));
    transaccion_ = std::make_unique<db::TransactionGuard>(*conexion_);
}

void BorradoFacturacion::RecordChangeComplete(db::EventReasonEnum adReason, int, const platform::VbError* pError,
                                              db::EventStatusEnum&, db::Recordset&)
{
    if (adReason != db::adRsnDelete || !transaccion_)
        return;
    // Rolled back on every way out but the commit.
    const std::unique_ptr<db::TransactionGuard> transaccion = std::move(transaccion_);
    // On a failed delete the guard leaves scope without a commit, which rolls back.
    if (pError)
        return;
    if (billing::NumerosFacturaAlDia(empresa_, contrato_, anyo_, *conexion_, *transaccion)) {
        transaccion->commit();
        return;
    }
    transaccion->rollback();
    // deshecho_ records the undo before the error is thrown.
    deshecho_ = true;
    throw platform::VbError(platform::vberr::ProviderCancelled);
}

} // namespace runs
