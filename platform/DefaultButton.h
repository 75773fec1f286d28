#pragma once
// The default button of a window that is no dialog: Return or keypad Enter
// typed in any of the window's widgets clicks it before the widget sees
// the key (its key filters included), as a dialog's default button takes
// Enter. A focused push button is clicked instead, and an open drop-down
// list keeps the key; a hidden or disabled button does nothing.

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace platform {

class DefaultButton : public QObject {
public:
    // Watches from now until the window goes (it owns the watcher).
    DefaultButton(QWidget& window, QAbstractButton& button);
    ~DefaultButton() override;
    DefaultButton(const DefaultButton&) = delete;
    DefaultButton& operator=(const DefaultButton&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QPointer<QAbstractButton> button_;
};

} // namespace platform
