#include "platform/LastActiveWindow.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using platform::lastActiveWindow;

namespace {

std::unique_ptr<QWidget> activeWindow(const char* name)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QString::fromLatin1(name));
    window->resize(200, 100);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get())) << name;
    return window;
}

} // namespace

// A box closed and the activation not back yet: what was active before it
// and is still shown is the owner for the next box.
TEST(LastActiveWindowTest, WithNoActiveWindowTheLastOneStillShownIsGiven)
{
    platform::trackActiveWindows();
    auto main = activeWindow("main");
    auto other = activeWindow("other");
    auto box = activeWindow("box");
    EXPECT_EQ(lastActiveWindow(), box.get());

    box.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
    EXPECT_EQ(lastActiveWindow(), other.get());

    other->hide();
    EXPECT_EQ(lastActiveWindow(), main.get());
    main.reset();
    EXPECT_EQ(lastActiveWindow(), nullptr);

    // Never active yet: the one plain window shown, not a dialog; two
    // shown leave the owner unknown.
    QWidget dialog(nullptr, Qt::Dialog);
    dialog.show();
    QWidget first;
    first.show();
    EXPECT_EQ(lastActiveWindow(), &first);
    QWidget second;
    second.show();
    EXPECT_EQ(lastActiveWindow(), nullptr);
    second.hide();
    first.hide();
    dialog.hide();

    // An active window is always the one given.
    auto again = activeWindow("again");
    EXPECT_EQ(lastActiveWindow(), again.get());
}
