#pragma once
// A record window's fields with no row behind them: the first key typed
// into one (or a click that chooses a value: a check box, a list's arrow, a
// date picker's button) first asks the window for a new row, as the
// navigator's "Nuevo" makes it, and then goes on to the field. When the
// window gives no row (it adds none), the key or click is dropped, so no
// text is ever left in a field with no row to hold it.
//
// An application-wide watcher, like the window's Escape; user-interface
// thread only.

#include <QObject>

#include <functional>

class QWidget;

namespace forms {

class TypingStartsRow : public QObject {
public:
    // fieldOf: the field of the window that widget belongs to, null for
    // any other widget. needsRow: the window has no row now. startRow:
    // makes one for field; false when it did not.
    TypingStartsRow(QWidget& window, std::function<QWidget*(QWidget*)> fieldOf, std::function<bool()> needsRow,
                    std::function<bool(QWidget&)> startRow);
    ~TypingStartsRow() override;
    TypingStartsRow(const TypingStartsRow&) = delete;
    TypingStartsRow& operator=(const TypingStartsRow&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<QWidget*(QWidget*)> fieldOf_;
    std::function<bool()> needsRow_;
    std::function<bool(QWidget&)> startRow_;
    bool starting_ = false;
};

// Whether the event enters or chooses a value: a key with printable text
// or a paste; a press of the left button on anything but a text box.
bool editsValue(const QObject& target, const QEvent& event);

} // namespace forms
