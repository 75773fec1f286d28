#pragma once
// One control bound to one field (DataField) of the current row of a data
// control's recordset (DataSource), or of a recordset given directly. The
// binding knows no widget: the control gives it a load handler and calls
// write() with its value.
//
// Showing: the binding loads the control (calls the load handler with the
// field's value) when it is bound, after every move of the recordset, after
// an AddNew, Update (an added row is read again), CancelUpdate, Delete,
// Requery, Resync, Filter or Sort, when the data control's recordset is
// replaced (Refresh or assignment), and when the field is assigned by anyone
// but this binding. Loading clears DataChanged. The value is Empty when
// there is nothing to show: no source, a closed recordset (or one being
// closed), no current row (BOF/EOF, empty), a deleted row, or a DataField the
// recordset lacks. While the load handler runs, loading() is true: the
// control must then take the value without writing it back, and everything
// it raises from it is a programmatic load, not an edit.
//
// Writing: write() assigns the control's value to the field through the
// recordset (Field::setValue), so the first write to a row that is not
// being edited starts the edit with WillChangeRecord(adRsnFirstChange) and
// its field events, as the recordset's event contract states; later writes
// raise the field events only. A write sets DataChanged. Failures (no
// current row 3021, a value of the wrong type &H80040E21, a read-only
// recordset, a missing field 3265, a listener's cancel &H80040E4E) are
// reported to the error handler, once per edit (the next load re-arms it),
// and kept as lastError(); a cancelled write reloads the control with the
// field's value. Writes made while loading are ignored.
//
// accepts() tells whether a value would convert to the field's type, so a
// control can hold a half-typed value ("12/0", "-") without writing it and
// write it once it converts.
//
// Holding: while keepingControl(run) runs, the binding loads nothing, so the
// control keeps what it shows while the row under it changes (a new row
// started for what the user just entered); loads after it go on as before.
//
// User-interface thread only; the recordset's listeners run inside write().

#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/controls/RecordsetLink.h"
#include "platform/db/RecordsetEvents.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform::db {
class DataControl;
class Recordset;
} // namespace platform::db

namespace platform::controls {

enum class EditSource {
    User, // typed, clicked or chosen by the user
    Code, // set by the window's code (defaults of a new row, say)
};

class FieldBinding : private db::RecordsetListener {
public:
    using LoadHandler = std::function<void(const Variant& value)>;
    using ErrorHandler = std::function<void(const VbError& error)>;
    using EditHandler = std::function<void(EditSource source)>;

    FieldBinding();
    ~FieldBinding() override;
    FieldBinding(const FieldBinding&) = delete;
    FieldBinding& operator=(const FieldBinding&) = delete;

    // --- Source and field (each change reloads) --------------------------
    // A data control; null unbinds. See RecordsetLink.h for lifetimes.
    void setDataSource(db::DataControl* dataControl);
    db::DataControl* DataSource() const { return link_.dataControl(); }
    // A recordset without a data control; null unbinds.
    void setRecordset(std::shared_ptr<db::Recordset> recordset);
    const std::shared_ptr<db::Recordset>& recordset() const { return link_.recordset(); }
    void setDataField(const QString& name);
    const QString& DataField() const { return dataField_; }

    // A field name and an open recordset that has that field.
    bool isBound() const;
    // Bound, with no current row (BOF or EOF: an empty recordset, say).
    bool lacksRow() const;

    // --- The control's side ------------------------------------------------
    void setLoadHandler(LoadHandler handler) { loadHandler_ = std::move(handler); }
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    // Called after every successful write.
    void setEditHandler(EditHandler handler) { editHandler_ = std::move(handler); }

    // The field's value on the current row (see above for Empty).
    Variant fieldValue() const;
    // The field's ADO type (DataTypeEnum); adEmpty when not bound.
    int fieldType() const;
    // Text and memo fields (and an unknown type).
    bool isTextField() const;

    // Whether the field would take value (type conversion only).
    bool accepts(const Variant& value) const;
    // Assigns value to the field. True when the field took it.
    bool write(const Variant& value, EditSource source = EditSource::User);
    // Starts the row's edit without changing the field, for a control that
    // holds a value the field cannot take yet: when the row is not being
    // edited, the field is assigned its own value (the first-change events
    // fire), so the row's undo restores the control as well. True when the
    // row is being edited afterwards.
    bool startEdit(EditSource source = EditSource::User);

    // Loads the control with the field's current value (not while
    // keepingControl runs).
    void reload();
    // Runs run with the control's loads held; run's result.
    bool keepingControl(const std::function<bool()>& run);
    bool loading() const { return loading_; }

    // True from the control's first edit until the next load. A control may
    // set it for an edit it holds without writing (a half-typed value).
    bool DataChanged() const { return dataChanged_; }
    void setDataChanged(bool changed) { dataChanged_ = changed; }

    const std::optional<VbError>& lastError() const { return lastError_; }

private:
    // db::RecordsetListener
    void MoveComplete(db::EventReasonEnum adReason, const VbError* pError, db::EventStatusEnum& adStatus,
                      db::Recordset& pRecordset) override;
    void RecordChangeComplete(db::EventReasonEnum adReason, int cRecords, const VbError* pError,
                              db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;
    void FieldChangeComplete(int cFields, const std::vector<db::Field>& fields, const VbError* pError,
                             db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;
    void RecordsetChangeComplete(db::EventReasonEnum adReason, const VbError* pError,
                                 db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;

    int fieldIndex() const;
    void report(const VbError& error);

    RecordsetLink link_;
    QString dataField_;
    LoadHandler loadHandler_;
    ErrorHandler errorHandler_;
    EditHandler editHandler_;
    bool loading_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool held_ = false;
    bool dataChanged_ = false;
    bool errorReported_ = false;
    std::optional<VbError> lastError_;
};

} // namespace platform::controls
