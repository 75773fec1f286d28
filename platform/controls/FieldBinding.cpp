/*
 * Connects one field of the current recordset row to a widget through three handlers. Loads flow
 * out through reload() into the load handler, edits come back through write(), and failures go to
 * the error handler once per edit. The recordset's completion events and the link's source-change
 * callback all end in reload(). loading_ turns write() into a no-op while the control takes a
 * loaded value, and writing_ keeps the binding's own write from reloading it. closing_ makes a
 * closing recordset read as Empty, held_ suspends reloads for keepingControl, and errorReported_
 * limits the reports.
 */
#include "platform/controls/FieldBinding.h"

#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

namespace platform::controls {

namespace {

// Sets a flag for one scope and then restores its earlier value rather than false. A nested scope,
// such as a reload inside a write, therefore leaves the outer one set.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~Flag() { flag_ = previous_; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
    bool previous_;
};

} // namespace

// The link gets this binding and a callback, so a change of data control or recordset reloads the
// control.
FieldBinding::FieldBinding() : link_(this, [this] { reload(); }) {}

FieldBinding::~FieldBinding() = default;

void FieldBinding::setDataSource(db::DataControl* dataControl)
{
    link_.setDataControl(dataControl);
}

void FieldBinding::setRecordset(std::shared_ptr<db::Recordset> recordset)
{
    link_.setRecordset(std::move(recordset));
}

void FieldBinding::setDataField(const QString& name)
{
    dataField_ = name;
    reload();
}

int FieldBinding::fieldIndex() const
{
    if (dataField_.isEmpty() || !link_.isOpen())
        return -1;
    return link_.recordset()->fieldIndex(dataField_);
}

bool FieldBinding::isBound() const
{
    return fieldIndex() >= 0;
}

bool FieldBinding::lacksRow() const
{
    if (!isBound())
        return false;
    const auto& recordset = link_.recordset();
    return recordset->isBOF() || recordset->isEOF();
}

Variant FieldBinding::fieldValue() const
{
    // While the recordset is closing its fields are not read, and the control is loaded with Empty
    // instead.
    if (closing_)
        return Variant();
    const int index = fieldIndex();
    if (index < 0)
        return Variant();
    const auto& recordset = link_.recordset();
    if (recordset->isBOF() || recordset->isEOF())
        return Variant();
    try {
        return recordset->value(index);
    } catch (const VbError&) {
        return Variant(); // a deleted row
    }
}

int FieldBinding::fieldType() const
{
    const int index = fieldIndex();
    return index < 0 ? db::adEmpty : link_.recordset()->fieldType(index);
}

bool FieldBinding::isTextField() const
{
    const int type = fieldType();
    return type == db::adVarWChar || type == db::adLongVarWChar || type == db::adEmpty;
}

bool FieldBinding::accepts(const Variant& value) const
{
    if (value.isNull() || value.isEmpty())
        return true;
    try {
        switch (fieldType()) {
        case db::adSmallInt: CInt(value); break;
        case db::adInteger: CLng(value); break;
        case db::adUnsignedTinyInt: CByte(value); break;
        case db::adDouble: CDbl(value); break;
        case db::adDate: CDate(value); break;
        case db::adBoolean: CBool(value); break;
        default: break;
        }
    } catch (const VbError&) {
        return false;
    }
    return true;
}

bool FieldBinding::write(const Variant& value, EditSource source)
{
    if (loading_)
        return false;
    // DataChanged is set before the checks, so an edit the field could not take still counts as
    // changed.
    dataChanged_ = true;
    // With no DataField the write is declined silently, with no error reported.
    if (dataField_.isEmpty())
        return false;
    if (!link_.isOpen()) {
        report(VbError(db::rserr::NoCurrentRecord));
        return false;
    }
    const int index = link_.recordset()->fieldIndex(dataField_);
    if (index < 0) {
        report(db::recordsetError(db::rserr::ItemNotFound));
        return false;
    }
    try {
        // writing_ stops FieldChangeComplete, which is raised inside setFieldValue, from reloading
        // the value being written.
        Flag writing(writing_);
        link_.recordset()->setFieldValue(index, value);
    } catch (const VbError& error) {
        report(error);
        // Only a listener's cancel puts the field's value back into the control and clears
        // DataChanged. Any other failure leaves the control's value as it was.
        if (error.number() == db::rserr::Cancelled) {
            reload();
            dataChanged_ = false;
        }
        return false;
    }
    if (editHandler_)
        editHandler_(source);
    return true;
}

bool FieldBinding::startEdit(EditSource source)
{
    if (loading_ || !link_.isOpen())
        return false;
    const auto& recordset = link_.recordset();
    // An edit already in progress needs no write, so this counts as success.
    if (recordset->EditMode() != db::adEditNone)
        return true;
    const int index = fieldIndex();
    if (index < 0 || recordset->isBOF() || recordset->isEOF())
        return false;
    Variant current;
    try {
        current = recordset->value(index);
    } catch (const VbError&) {
        return false; // a deleted row
    }
    // Writing the field's own value starts the edit and fires the first-change events without
    // changing any data.
    return write(current, source);
}

void FieldBinding::report(const VbError& error)
{
    lastError_ = error;
    // lastError always holds the newest failure. The handler hears only the first one until a
    // reload or keepingControl re-arms it.
    if (errorReported_)
        return;
    errorReported_ = true;
    if (errorHandler_)
        errorHandler_(error);
}

bool FieldBinding::keepingControl(const std::function<bool()>& run)
{
    bool result = false;
    {
        Flag held(held_);
        result = run();
    }
    // What the control keeps is new to the row it shows now.
    errorReported_ = false;
    return result;
}

void FieldBinding::reload()
{
    // A held reload is dropped, not deferred, and DataChanged and the error report stay as they
    // were.
    if (held_)
        return;
    const Variant value = fieldValue();
    dataChanged_ = false;
    errorReported_ = false;
    // loading_ is set only around the handler, after the value has been read, so write() calls the
    // control makes while taking it are ignored.
    Flag loading(loading_);
    if (loadHandler_)
        loadHandler_(value);
}

void FieldBinding::MoveComplete(db::EventReasonEnum, const VbError*, db::EventStatusEnum&, db::Recordset&)
{
    reload();
}

void FieldBinding::RecordChangeComplete(db::EventReasonEnum adReason, int, const VbError*, db::EventStatusEnum&,
                                        db::Recordset&)
{
    // The first change of a row (by this control or another) leaves this
    // field as it was: a control holding a half-typed value keeps it.
    if (adReason == db::adRsnFirstChange)
        return;
    reload();
}

void FieldBinding::FieldChangeComplete(int, const std::vector<db::Field>& fields, const VbError*,
                                       db::EventStatusEnum&, db::Recordset&)
{
    // The binding's own writes are skipped. A change to this field by code or another binding
    // reloads it, and changes to other fields do not.
    if (writing_)
        return;
    const int index = fieldIndex();
    if (index < 0)
        return;
    for (const db::Field& field : fields) {
        if (field.index() == index) {
            reload();
            return;
        }
    }
}

void FieldBinding::RecordsetChangeComplete(db::EventReasonEnum adReason, const VbError*, db::EventStatusEnum&,
                                           db::Recordset&)
{
    // A closing recordset loads the control as Empty (see fieldValue) instead of reading fields
    // that are about to go away.
    if (adReason == db::adRsnClose) {
        Flag closing(closing_);
        reload();
        return;
    }
    reload();
}

} // namespace platform::controls
