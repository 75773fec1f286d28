#pragma once
// ADO data control without a screen: the settings a window gives it, a
// Refresh that opens the control's own connection and recordset, its Error
// event, and the navigation its arrow buttons do, with the BOF/EOF actions.
//
// Refresh: closes the recordset it opened before (errors ignored), opens
// its connection with ConnectionString (one connection per control, kept
// across Refreshes while the connection string stays the same; a new one
// when it changed) and opens a new recordset on RecordSource with
// CommandType, CursorType and LockType. Then "recordset replaced" is
// raised. On a failure nothing is replaced: the Error event is raised with
// the error's number and description and fCancelDisplay False; when no
// handler set fCancelDisplay, the control shows the description itself
// (critical box titled with Caption); then Refresh throws the error. A
// failure of the database as a whole (databaseFailureOf: locked, read-only,
// a full or failing disk) raises no Error event and shows nothing: it is
// thrown to the procedure that refreshed, whose standard report says it in
// plain words once.
// Missing settings fail as ADO does: no connection string 3709, no record
// source &H80040E0C.
//
// Navigation (the control's arrow buttons): MoveNext reaching EOF applies
// EOFAction (adDoMoveLast: back to the last row; adStayEOF: stays;
// adDoAddNew: AddNew); MovePrevious reaching BOF applies BOFAction
// (adDoMoveFirst: back to the first row; adStayBOF: stays). Called at EOF
// (BOF) they apply the action directly.
//
// The connection is shared by the control and the recordsets opened on it:
// it stays open while either holds it.

#include "platform/db/RecordsetTypes.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform::db {

class Connection;
class Recordset;

enum BOFActionEnum : int {
    adDoMoveFirst = 0,
    adStayBOF = 1,
};

enum EOFActionEnum : int {
    adDoMoveLast = 0,
    adStayEOF = 1,
    adDoAddNew = 2,
};

class DataControl {
public:
    using ErrorHandler = std::function<void(int number, const QString& description, bool& fCancelDisplay)>;
    using RecordsetReplacedHandler = std::function<void(const std::shared_ptr<platform::db::Recordset>& recordset)>;

    DataControl();
    ~DataControl();
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    QString ConnectionString() const { return connectionString_; }
    void setConnectionString(const QString& text) { connectionString_ = text; }
    // adCmdText 1, adCmdTable 2, adCmdUnknown 8 (the default: text or a name).
    int CommandType() const { return commandType_; }
    void setCommandType(int type) { commandType_ = type; }
    QString RecordSource() const { return recordSource_; }
    void setRecordSource(const QString& source) { recordSource_ = source; }
    int CursorLocation() const { return cursorLocation_; }
    void setCursorLocation(int location) { cursorLocation_ = location; }
    int CursorType() const { return cursorType_; }
    void setCursorType(int type) { cursorType_ = type; }
    int LockType() const { return lockType_; }
    void setLockType(int type) { lockType_ = type; }
    // ConnectModeEnum; kept for reading back (the connection string's Mode
    // is what the connection uses).
    int Mode() const { return mode_; }
    void setMode(int mode) { mode_ = mode; }
    int BOFAction() const { return bofAction_; }
    void setBOFAction(int action) { bofAction_ = action; }
    int EOFAction() const { return eofAction_; }
    void setEOFAction(int action) { eofAction_ = action; }
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }

    void Refresh();

    // Null until the first Refresh (or assignment).
    std::shared_ptr<platform::db::Recordset> Recordset() const { return recordset_; }
    // Another recordset for the control (and the grids bound to it).
    void setRecordset(std::shared_ptr<platform::db::Recordset> recordset);
    // The control's own connection; null before the first Refresh.
    Connection* connection() const;

    // The arrow buttons.
    void MoveFirst();
    void MovePrevious();
    void MoveNext();
    void MoveLast();

    // Handlers are called in the order added; the ids remove them.
    int addErrorHandler(ErrorHandler handler);
    void removeErrorHandler(int id);
    int addRecordsetReplacedHandler(RecordsetReplacedHandler handler);
    void removeRecordsetReplacedHandler(int id);

private:
    void replaceRecordset(std::shared_ptr<platform::db::Recordset> recordset);
    void reportError(const VbError& error);

    QString connectionString_;
    int commandType_ = adCmdUnknown;
    QString recordSource_;
    int cursorLocation_ = adUseClient;
    int cursorType_ = adOpenStatic;
    int lockType_ = adLockOptimistic;
    int mode_ = 0;
    int bofAction_ = adDoMoveFirst;
    int eofAction_ = adDoMoveLast;
    QString caption_;

    std::shared_ptr<Connection> connection_;
    std::shared_ptr<platform::db::Recordset> recordset_;
    bool ownsRecordset_ = false;

    int nextHandlerId_ = 1;
    std::map<int, ErrorHandler> errorHandlers_;
    std::map<int, RecordsetReplacedHandler> replacedHandlers_;
};

} // namespace platform::db
