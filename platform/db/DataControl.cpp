#include "platform/db/DataControl.h"

#include "platform/db/DbErrors.h"

#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace platform::db {

namespace {

VbError noConnectionError()
{
    return VbError(3709,
                   QStringLiteral("La conexión no se puede usar para realizar esta operación. Está cerrada o no es "
                                  "válida en este contexto."),
                   kCursorEngineSource);
}

VbError noCommandTextError()
{
    return VbError(-2147217908, QStringLiteral("No se ha establecido el texto del comando para el objeto de comando."),
                   kCursorEngineSource);
}

} // namespace

DataControl::DataControl() = default;

DataControl::~DataControl() = default;

Connection* DataControl::connection() const
{
    return connection_.get();
}

void DataControl::Refresh()
{
    try {
        if (connectionString_.trimmed().isEmpty())
            throw noConnectionError();
        if (recordSource_.trimmed().isEmpty())
            throw noCommandTextError();

        if (recordset_ && ownsRecordset_) {
            try {
                recordset_->Close();
            } catch (const VbError&) {
                // The old recordset is dropped either way.
            }
        }
        // A new connection when the string changed; the old one lives on
        // while recordsets opened on it are held elsewhere.
        if (connection_ && (connection_->State() != adStateOpen || connection_->ConnectionString() != connectionString_))
            connection_.reset();
        if (!connection_) {
            auto fresh = std::make_shared<Connection>();
            fresh->Open(connectionString_);
            connection_ = fresh;
        }
        auto rs = std::make_shared<platform::db::Recordset>();
        rs->setCursorLocation(cursorLocation_);
        rs->Open(recordSource_, *connection_, cursorType_, lockType_, commandType_);
        rs->holdConnection(connection_);
        ownsRecordset_ = true;
        replaceRecordset(std::move(rs));
    } catch (const VbError& error) {
        if (databaseFailureOf(error) == DatabaseFailure::None)
            reportError(error);
        throw;
    }
}

void DataControl::reportError(const VbError& error)
{
    bool cancelDisplay = false;
    const auto handlers = errorHandlers_;
    for (const auto& [id, handler] : handlers)
        handler(error.number(), error.description(), cancelDisplay);
    if (!cancelDisplay)
        MsgBox(error.description(), mb::Critical, caption_);
}

void DataControl::setRecordset(std::shared_ptr<platform::db::Recordset> recordset)
{
    ownsRecordset_ = false;
    replaceRecordset(std::move(recordset));
}

void DataControl::replaceRecordset(std::shared_ptr<platform::db::Recordset> recordset)
{
    recordset_ = std::move(recordset);
    const auto handlers = replacedHandlers_;
    for (const auto& [id, handler] : handlers)
        handler(recordset_);
}

void DataControl::MoveFirst()
{
    if (recordset_)
        recordset_->MoveFirst();
}

void DataControl::MoveLast()
{
    if (recordset_)
        recordset_->MoveLast();
}

void DataControl::MoveNext()
{
    if (!recordset_)
        return;
    if (!recordset_->isEOF())
        recordset_->MoveNext();
    if (!recordset_->isEOF())
        return;
    switch (eofAction_) {
    case adDoMoveLast:
        if (recordset_->RecordCount() > 0)
            recordset_->MoveLast();
        break;
    case adDoAddNew: recordset_->AddNew(); break;
    default: break;
    }
}

void DataControl::MovePrevious()
{
    if (!recordset_)
        return;
    if (!recordset_->isBOF())
        recordset_->MovePrevious();
    if (!recordset_->isBOF())
        return;
    if (bofAction_ == adDoMoveFirst && recordset_->RecordCount() > 0)
        recordset_->MoveFirst();
}

int DataControl::addErrorHandler(ErrorHandler handler)
{
    const int id = nextHandlerId_++;
    errorHandlers_.emplace(id, std::move(handler));
    return id;
}

void DataControl::removeErrorHandler(int id)
{
    errorHandlers_.erase(id);
}

int DataControl::addRecordsetReplacedHandler(RecordsetReplacedHandler handler)
{
    const int id = nextHandlerId_++;
    replacedHandlers_.emplace(id, std::move(handler));
    return id;
}

void DataControl::removeRecordsetReplacedHandler(int id)
{
    replacedHandlers_.erase(id);
}

} // namespace platform::db
