#pragma once
// Escape for one window: an application-wide watcher that takes a plain
// Escape typed in the window or in any of its widgets before the widget
// does and before any shortcut (a navigator's undo button has Escape too),
// and runs the window's one action for it.
//
// Two Escapes are not the window's: one typed in an open drop-down list of
// the window closes the list and does nothing else, and one that the
// focused widget claims for itself (it accepts Escape's ShortcutOverride,
// as a data grid with an edit to undo does) goes to that widget alone.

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
    // The widget is the window, one of its widgets or in one of its popups.
    bool inWindow(const QWidget& widget) const;
    // The widget wants this Escape itself.
    bool claimedBy(QWidget& widget);

    QWidget& window_;
    std::function<void()> action_;
    bool asking_ = false;
};

} // namespace platform
