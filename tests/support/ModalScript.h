#pragma once
// Acting on a library window while the call that shows it modally waits:
//
//   whenShown<frmDialogo>([](frmDialogo& window) { ...; window.OKButton()->click(); });
//   mensajes.MsgFormA(...);
//
// The action runs once the window is visible (the modal showing's event
// loop is running); it must close the window, or the call never returns.
// A script still waiting when its test ends is a failure of that test's,
// and never runs in the next (TestScope.h).

#include "tests/support/TestScope.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

template <class W>
void whenShown(std::function<void(W&)> act, int attempts = 500, QPointer<QObject> waiting = {})
{
    // Waiting while the test runs: its end stops the timer (TestScope.h).
    if (!waiting)
        waiting = testsupport::scriptWaiting(QStringLiteral("whenShown<") + QString::fromLatin1(W::staticMetaObject.className())
                                             + QLatin1Char('>'));
    QTimer::singleShot(attempts == 500 ? 0 : 2, waiting, [act = std::move(act), attempts, waiting]() mutable {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<W*>(widget); window && window->isVisible()) {
                delete waiting.data();
                act(*window);
                return;
            }
        }
        if (attempts > 0) {
            whenShown<W>(std::move(act), attempts - 1, waiting);
            return;
        }
        delete waiting.data();
        ADD_FAILURE() << "the window was never shown";
    });
}

// The window given the focus and made the active one, so focus moves
// between its controls as they would on screen.
inline void activate(QWidget& window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
}
