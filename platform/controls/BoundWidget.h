#pragma once
// Base of the input controls: a widget made of one or more Qt widgets, with
// an optional binding to a field (FieldBinding.h) and the events every
// input control raises.
//
// Events (Qt signals):
// - Change(): the control's value changed, whoever changed it: the user, the
//   window's code, or the binding loading another row. Display rules hang
//   here.
// - userChanged(): the user changed the value (typing, clicking, choosing).
//   Never raised by code or by the binding's loads: this is where a record
//   window marks its row changed (the navigator's Deshacer True).
// - KeyPress(keyAscii), GotFocus(), LostFocus(), Validate(cancel): see
//   ControlEvents.h.
// - DataError(number, description): the bound field refused a value (see
//   FieldBinding.h); the value stays in the control.
//
// Writing to the field: an edit by the user or by code is written to the
// bound field at once when the field takes it (FieldBinding::accepts); a
// value the field cannot take yet (a half-typed number or date) is held in
// the control (DataChanged true; the row's edit is started all the same, so
// undoing the row restores the control) and tried again when the control
// loses the focus, where a refusal raises DataError. Loads never write.
//
// An edit by the user while the field has no current row (the recordset
// open but empty, or BOF/EOF), whichever way it came (keys, a menu's paste,
// a drop, an input method, a combo's or date picker's choice), with a row
// starter set: when the edit leaves a value, the starter is asked for a row
// first; the control keeps the value meanwhile (shown again should the new
// row's defaults set the control) and writes it to the row it gets. An edit that leaves the control empty, or that gets no row, is taken
// back: the control shows the field (empty) again, nothing is written, no
// DataError and no userChanged are raised. Without a starter the write
// fails with 3021 as any write with no row does.
//
// Geometry members in twips (Left, Top, Width, Height) place the control
// in its parent as the window code does.

#include "platform/Variant.h"
#include "platform/controls/ControlEvents.h"
#include "platform/controls/FieldBinding.h"
#include "platform/controls/InputControl.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>

namespace platform::db {
class DataControl;
class Recordset;
} // namespace platform::db

namespace platform::controls {

class BoundWidget : public QWidget, public InputControl {
    Q_OBJECT
public:
    ~BoundWidget() override;

    // --- Binding ---------------------------------------------------------------
    void setDataSource(db::DataControl* dataControl) { binding_.setDataSource(dataControl); }
    db::DataControl* DataSource() const { return binding_.DataSource(); }
    void setRecordset(std::shared_ptr<db::Recordset> recordset) { binding_.setRecordset(std::move(recordset)); }
    void setDataField(const QString& name) { binding_.setDataField(name); }
    const QString& DataField() const { return binding_.DataField(); }
    bool DataChanged() const { return binding_.DataChanged(); }
    void setDataChanged(bool changed) { binding_.setDataChanged(changed); }
    FieldBinding& binding() { return binding_; }
    // Gives the field a current row for a user's edit; true when it did.
    void setRowStarter(std::function<bool()> starter) { rowStarter_ = std::move(starter); }

    // --- Common members ------------------------------------------------------
    bool Locked() const { return locked_; }
    void setLocked(bool locked);
    void SetFocus() override;
    QWidget* widget() override { return this; }
    // Runs the Validate event as leaving the control would; false when a
    // handler cancelled.
    bool validate() { return events_->validateNow(); }

    double Left() const;
    void setLeft(double twips);
    double Top() const;
    void setTop(double twips);
    double Width() const;
    void setWidth(double twips);
    double Height() const;
    void setHeight(double twips);

    QColor BackColor() const;
    void setBackColor(const QColor& color);
    QColor ForeColor() const;
    void setForeColor(const QColor& color);

signals:
    void Change();
    void userChanged();
    void KeyPress(int& keyAscii);
    void GotFocus();
    void LostFocus();
    void Validate(bool& cancel);
    void DataError(int number, const QString& description);

protected:
    explicit BoundWidget(QWidget* parent = nullptr);

    // Shows value (from the binding; loading() is true meanwhile).
    virtual void loadValue(const Variant& value) = 0;
    // The control's value as the field takes it (Null for empty).
    virtual Variant fieldValueOfControl() const = 0;
    // Applies Locked to the inner widgets.
    virtual void applyLocked(bool locked) = 0;
    // The control's own check of what the user typed, run when the control
    // is left for another one (and by validate()) before the Validate event:
    // false, once the control has told the user in its box, keeps the focus
    // in the control and raises no Validate.
    virtual bool acceptsTyped() { return true; }

    // Lays the main inner widget out to fill the control (replacing and
    // deleting the previous one), takes it as the focus proxy and watches
    // its events.
    void setEditor(QWidget* editor);
    // Watches another inner widget's keys and focus.
    void watch(QWidget* widget) { events_->watch(widget); }

    // To call when the inner widgets' value changed: writes the field (not
    // while loading) and raises Change, and userChanged for the user.
    void controlChanged();
    // Raises Change (and userChanged) without touching the field, for
    // changes the control writes itself.
    void announceChange(EditSource source);
    EditSource currentSource() const { return byCode_ > 0 ? EditSource::Code : EditSource::User; }
    bool loading() const { return binding_.loading(); }
    // Writes the control's value to the field now (see the header note).
    void writeField(EditSource source);

    // Marks the edits made while it lives as made by code.
    class CodeEdit {
    public:
        explicit CodeEdit(BoundWidget& widget) : widget_(widget) { ++widget_.byCode_; }
        ~CodeEdit() { --widget_.byCode_; }
        CodeEdit(const CodeEdit&) = delete;
        CodeEdit& operator=(const CodeEdit&) = delete;

    private:
        BoundWidget& widget_;
    };

    ControlEvents* events() const { return events_; }

private:
    void focusLeft();
    // For a user's edit: true when the field has a row for it (the starter
    // asked when it had none); false when the edit was taken back.
    bool rowForUserEdit();

    FieldBinding binding_;
    ControlEvents* events_;
    QWidget* editor_ = nullptr;
    bool locked_ = false;
    bool pending_ = false;
    bool startingRow_ = false;
    int byCode_ = 0;
    std::function<bool()> rowStarter_;
};

} // namespace platform::controls
