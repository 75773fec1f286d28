#include "platform/LastActiveWindow.h"

#include <QApplication>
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

} // namespace

void trackActiveWindows()
{
    static bool tracking = false;
    if (tracking || !qApp)
        return;
    tracking = true;
    // QApplication has taken the new active window when this is emitted.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] {
        if (QWidget* active = QApplication::activeWindow())
            remember(active);
    });
    if (QWidget* active = QApplication::activeWindow())
        remember(active);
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
