#pragma once
// Keys as the clerk types them: the widget gets the focus in its active
// window, and the key goes to whatever widget then has the focus. The
// window is activated before the focus is set: off screen, a pending
// activation would otherwise take the focus away again.

#include "platform/ScriptedPromptService.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <utility>

namespace testsupport {

// True when the focus is then in the widget.
inline bool focusAsClerk(QWidget& widget)
{
    QWidget* top = widget.window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QApplication::processEvents();
    widget.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &widget || widget.isAncestorOf(focused));
}

// Presses key in the focused widget; false when nothing had the focus.
inline bool pressInFocused(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return false;
    QTest::keyClick(focused, key, modifiers);
    QApplication::processEvents();
    return true;
}

// Types text key by key, each key to whatever has the focus when it comes
// (a grid, then its cell editor); false when nothing had the focus.
inline bool typeInFocused(const QString& text)
{
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            return false;
        QTest::keyClick(focused, c.toLatin1());
    }
    QApplication::processEvents();
    return true;
}

// Keys as a hurried clerk types them: all of them reach the window before
// the program handles the first, and each goes to what has the focus when
// it is handled. A tab character is Tab; letters, digits and blanks go as
// their keys.
inline void typeQueued(const QString& keys)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QWindow* window = focused->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    for (const QChar c : keys) {
        int key = Qt::Key_Tab;
        QString text;
        if (c != QLatin1Char('\t')) {
            key = c.toUpper().unicode();
            text = QString(c);
        }
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    QApplication::processEvents();
}

// The clerk presses the button with the mouse, thinks again and slides off
// before letting go: nothing is clicked; a navigator's button gives the
// focus back where it came from.
inline void pressAndSlideOff(QWidget& button)
{
    const QPoint off(button.width() / 2, button.height() * 4);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, button.rect().center());
    QTest::mouseMove(&button, off);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, off);
    QApplication::processEvents();
}

// The focus on the button without its click, as Tab brings it there.
inline void focusWithoutClick(QWidget& button)
{
    button.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// The two Enters of the keyboard.
inline const std::pair<Qt::Key, Qt::KeyboardModifiers> kEnterKeys[] = {
    {Qt::Key_Return, Qt::NoModifier},
    {Qt::Key_Enter, Qt::KeypadModifier},
};

// A window's boxes, named for the failure messages.
using NamedBoxes = std::vector<std::pair<const char*, QWidget*>>;

// In each box, with each Enter: Escape asks nothing and leaves the window
// up; Enter asks what scriptEnter scripts, all of it, and leaves it up too.
// Nothing here stops a test, so a modal window is still there to close.
inline void escapeThenEnterInEachBox(const QWidget& window, const NamedBoxes& boxes,
                                     const platform::ScriptedPromptService& prompts,
                                     const std::function<void()>& scriptEnter)
{
    for (const auto& [enter, modifiers] : kEnterKeys) {
        for (const auto& [name, box] : boxes) {
            SCOPED_TRACE(std::string(name) + (enter == Qt::Key_Return ? " Return" : " keypad Enter"));
            const std::size_t seen = prompts.messageBoxes().size();
            EXPECT_TRUE(focusAsClerk(*box) && pressInFocused(Qt::Key_Escape));
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(prompts.messageBoxes().size(), seen);
            scriptEnter();
            EXPECT_TRUE(focusAsClerk(*box) && pressInFocused(enter, modifiers));
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(prompts.pendingAnswers(), 0u);
        }
    }
}

} // namespace testsupport
