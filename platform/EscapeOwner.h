#pragma once
// Escape for one window: an application-wide watcher that takes a plain
// Escape typed in the window or in any of its widgets before the widget
// does and before any shortcut (a navigator's undo button has Escape too),
// and runs the window's one action for it.

#include <QObject>

#include <functional>

class QWidget;

namespace platform {

class EscapeOwner : public QObject {
public:
    // Watches from now until it is destroyed.
    EscapeOwner(QWidget& window, std::function<void()> action);
    ~EscapeOwner() override;
    EscapeOwner(const EscapeOwner&) = delete;
    EscapeOwner& operator=(const EscapeOwner&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<void()> action_;
};

} // namespace platform
