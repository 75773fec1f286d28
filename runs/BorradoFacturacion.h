#pragma once
// Deleting a run row through its recordset and bringing its year's counters
// up to date are one change: a transaction on the recordset's connection
// begins as the row's deletion starts and is committed once the row (and,
// by cascade, its invoices and lines) is gone and the counters are stored.
// Counters that cannot be stored are said, the deletion is rolled back and
// the recordset's Delete fails with "Se canceló la operación." (&H80040E4E).

#include "platform/controls/RecordsetLink.h"
#include "platform/db/Connection.h"
#include "platform/db/RecordsetEvents.h"

#include <QString>
#include <memory>

namespace platform::db {
class DataControl;
}

namespace runs {

class BorradoFacturacion : private platform::db::RecordsetListener {
public:
    // Follows the data control's recordset, whose rows are runs.
    explicit BorradoFacturacion(platform::db::DataControl& datos);
    ~BorradoFacturacion() override;
    BorradoFacturacion(const BorradoFacturacion&) = delete;
    BorradoFacturacion& operator=(const BorradoFacturacion&) = delete;

    // Whether the last deletion was rolled back because of the counters.
    bool deshecho() const { return deshecho_; }

private:
    void WillChangeRecord(platform::db::EventReasonEnum adReason, int cRecords,
                          platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;
    void RecordChangeComplete(platform::db::EventReasonEnum adReason, int cRecords, const platform::VbError* pError,
                              platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;

    platform::controls::RecordsetLink link_;
    std::unique_ptr<platform::db::TransactionGuard> transaccion_;
    platform::db::Connection* conexion_ = nullptr;
    QString empresa_;
    QString contrato_;
    QString anyo_;
    bool deshecho_ = false;
};

} // namespace runs
