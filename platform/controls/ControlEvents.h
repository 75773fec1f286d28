#pragma once
// The key and focus events every input control raises, taken from the Qt
// widgets it is made of.
//
// KeyPress(keyAscii): for the keys KeyAscii.h names (typed characters,
// Backspace 8, Enter 13, Escape 27; not Tab, nor Ctrl+key). The handler may change the code (the typed character
// is replaced: upper-casing) or set it to 0 (the key is dropped).
//
// GotFocus / LostFocus: when the focus enters or leaves the control as a
// whole (moving between the widgets of one control, or into its drop-down
// list, raises nothing; neither does the window losing activation). A
// LostFocus handler may refuse the leave (RefusedLeave.h).
//
// Validate(cancel): when the focus leaves the control for another control of
// the window; a handler that sets cancel keeps the control: the focus is put
// back into it. validateNow() runs the same check on demand (before closing
// a window), answering false when cancelled.
//
// A control that throws away what is being edited (an undo button, marked
// with setDiscardsEdits) is no place the focus leaves a control for yet:
// going to it raises neither Validate nor LostFocus. The leave is held
// (HeldLeave.h) until the focus goes on from there: anywhere but back into
// the control, Validate and LostFocus are raised then, as though the focus
// had gone there straight; only the edit thrown away (the undo run) lets it
// go with nothing raised, so nothing typed is checked or written (a bound
// control's held value included).

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace platform::controls {

// Marks control as throwing away the edit under way.
void setDiscardsEdits(QWidget& control);
// Whether the focus going to widget throws the edit away.
bool discardsEdits(const QWidget* widget);

class ControlEvents : public QObject {
    Q_OBJECT
public:
    using KeyPressHandler = std::function<void(int& keyAscii)>;
    using FocusHandler = std::function<void()>;
    using ValidateHandler = std::function<void(bool& cancel)>;

    // control: the whole control; focus is "inside" when it is control or
    // one of its descendants.
    explicit ControlEvents(QWidget* control);

    // The widgets whose keys and focus are watched (the editor, the combo).
    void watch(QWidget* widget);

    void setKeyPressHandler(KeyPressHandler handler) { keyPress_ = std::move(handler); }
    void setGotFocusHandler(FocusHandler handler) { gotFocus_ = std::move(handler); }
    void setLostFocusHandler(FocusHandler handler) { lostFocus_ = std::move(handler); }
    void setValidateHandler(ValidateHandler handler) { validate_ = std::move(handler); }

    bool validateNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inside(const QWidget* widget) const;
    // The focus went from the control to next (null: nowhere).
    void leaveFor(QWidget* next);

    QWidget* control_;
    std::vector<QPointer<QWidget>> watched_;
    KeyPressHandler keyPress_;
    FocusHandler gotFocus_;
    FocusHandler lostFocus_;
    ValidateHandler validate_;
    bool focused_ = false;
    bool replaying_ = false;
    bool refocusing_ = false;
};

} // namespace platform::controls
