#include "platform/LastActiveWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kRemembered = 16;

// Oldest first; each window once.
std::vector<QPointer<QWidget>>& history()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

void remember(QWidget* window)
{
    auto& windows = history();
    std::erase_if(windows, [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
    windows.emplace_back(window);
    if (windows.size() > kRemembered)
        windows.erase(windows.begin());
}

// The window active last (none while the application has none) and whether
// it was a box; whether the one active before it, other than it, was a box.
struct Activations {
    QPointer<QWidget> window;
    bool known = false;
    bool box = false;
    bool fromBox = false;
};

Activations& activations()
{
    static Activations state;
    return state;
}

bool isBox(const QWidget* window)
{
    return qobject_cast<const QMessageBox*>(window) || qobject_cast<const QInputDialog*>(window)
           || qobject_cast<const QFileDialog*>(window);
}

void activated(QWidget* window)
{
    Activations& state = activations();
    if (state.known && state.window == window) {
        // The same window again (back from another application).
        state.fromBox = false;
        return;
    }
    state.fromBox = state.known && state.box;
    state.window = window;
    state.known = true;
    state.box = isBox(window);
}

} // namespace

void trackActiveWindows()
{
    static bool tracking = false;
    if (tracking || !qApp)
        return;
    tracking = true;
    // QApplication has taken the new active window when this is emitted.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] {
        if (QWidget* active = QApplication::activeWindow()) {
            remember(active);
            activated(active);
        }
    });
    if (QWidget* active = QApplication::activeWindow()) {
        remember(active);
        activated(active);
    }
}

bool activatedFromBox()
{
    const Activations& state = activations();
    // Asked as the window's activation is delivered, before it is watched.
    QWidget* active = QApplication::activeWindow();
    if (active && state.known && state.window != active)
        return state.box;
    return state.fromBox;
}

QWidget* lastActiveWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const auto& windows = history();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (QWidget* window = it->data(); window && window->isWindow() && window->isVisible())
            return window;
    // Shown and not yet activated (a box asked for as the program's window
    // appears): the one plain window shown, if there is just one.
    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() != Qt::Window)
            continue;
        if (shown)
            return nullptr;
        shown = window;
    }
    return shown;
}

} // namespace platform
