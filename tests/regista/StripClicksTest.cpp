// Clicks on the parts of a navigator strip that do nothing: a greyed
// button, the position label, the strip's own surface. The focus stays in
// the field being typed, for every kind of navigator; an enabled button
// still takes it. A press slid off a button, and an undo asked by code,
// leave the field being typed as the clerk had it.

#include "platform/controls/ControlEvents.h"
#include "regista/RegistaReg2.h"
#include "tests/regista/NavigatorTestSupport.h"
#include "tests/support/ClerkKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace navtest;
using regista::NavButton;

namespace {

struct Navigator {
    const char* name;
    std::function<std::unique_ptr<regista::NavigatorControl>(QWidget*)> make;
    QString label;
};

const Navigator kNavigators[] = {
    {"RegistaReg1", [](QWidget* parent) { return makeNavigator(Kind::Reg1, parent); }, "lblCaption"},
    {"RegistaReg", [](QWidget* parent) { return makeNavigator(Kind::Reg, parent); }, "LblCaption"},
    {"RegistaReg2", [](QWidget* parent) { return std::make_unique<regista::RegistaReg2>(parent); }, "lblCaption"},
};

void typeInFocused(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QApplication::processEvents();
}

} // namespace

TEST(StripClicks, AClickThatDoesNothingLeavesTheFocusInTheFieldBeingTyped)
{
    for (const bool child : {false, true})
    for (const Navigator& kind : kNavigators) {
        SCOPED_TRACE(std::string(kind.name) + (child ? " in a child window" : " in a window"));
        QMdiArea area;
        auto* host = new QWidget;
        auto* layout = new QVBoxLayout(host);
        auto* field = new QLineEdit(host);
        layout->addWidget(field);
        std::unique_ptr<regista::NavigatorControl> nav = kind.make(host);
        layout->addWidget(nav.get());
        QWidget* top = host;
        if (child) {
            area.addSubWindow(host)->show();
            area.resize(600, 400);
            top = &area;
        }
        top->show();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        typeInFocused(QStringLiteral("OTR"));
        ASSERT_EQ(QApplication::focusWidget(), field);

        // The movement buttons start greyed; the others are greyed here.
        for (QToolButton* button : nav->findChildren<QToolButton*>())
            if (button->objectName() != QLatin1String("cmdFirst") && button->objectName() != QLatin1String("cmdPrev")
                && button->objectName() != QLatin1String("cmdNext") && button->objectName() != QLatin1String("cmdLast"))
                button->setEnabled(false);

        QString expected = QStringLiteral("OTR");
        QList<QWidget*> inert;
        for (QToolButton* button : nav->findChildren<QToolButton*>())
            inert << button;
        inert << nav->findChild<QWidget*>(kind.label) << nav->findChild<QWidget*>(QStringLiteral("Picture1"));
        for (QWidget* clicked : inert) {
            ASSERT_NE(clicked, nullptr);
            SCOPED_TRACE(clicked->objectName().toStdString());
            // The strip's surface is clicked at its right end, beside the buttons.
            const QPoint where = clicked->objectName() == QLatin1String("Picture1")
                                     ? QPoint(clicked->width() - 2, clicked->height() / 2)
                                     : clicked->rect().center();
            ASSERT_EQ(clicked->childAt(where), nullptr);
            QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, where);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), field);
            typeInFocused(QStringLiteral("X"));
            expected += QLatin1Char('X');
            EXPECT_EQ(field->text(), expected);
        }

        // An enabled button takes the focus as before.
        QToolButton* save = nav->findChild<QToolButton*>(QStringLiteral("CmdSave"));
        save->setEnabled(true);
        QTest::mousePress(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
        EXPECT_EQ(QApplication::focusWidget(), save);
        // Let go outside the button: no save is run.
        QTest::mouseRelease(save, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
        QApplication::processEvents();
        nav.reset();
        if (!child)
            delete host;
    }
}

// A press on an enabled button that ends off it clicks nothing and gives
// the focus back to the field it took it from, the caret where it was: the
// keys typed next go on there. A button that had the focus before the press
// keeps it.
TEST(StripClicks, APressSlidOffAButtonGivesTheFocusBackToTheFieldWithTheCaretWhereItWas)
{
    for (const Navigator& kind : kNavigators) {
        SCOPED_TRACE(kind.name);
        auto host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        auto* field = new QLineEdit(host.get());
        layout->addWidget(field);
        std::unique_ptr<regista::NavigatorControl> nav = kind.make(host.get());
        layout->addWidget(nav.get());
        int actions = 0;
        for (auto before : {&regista::NavigatorControl::ClickNewBefore, &regista::NavigatorControl::ClickUndoBefore,
                            &regista::NavigatorControl::ClickSaveBefore})
            QObject::connect(nav.get(), before, [&actions](bool& boContinuar) {
                ++actions;
                boContinuar = false;
            });
        host->show();
        QApplication::setActiveWindow(host.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        field->setFocus(Qt::TabFocusReason);
        field->setText(QStringLiteral("ABCDEF"));
        field->setCursorPosition(2);
        QApplication::processEvents();

        QString expected = QStringLiteral("ABCDEF");
        int caret = 2;
        for (const char* name : {"CmdNew", "CmdUndo", "CmdSave"}) {
            SCOPED_TRACE(name);
            auto* button = nav->findChild<QToolButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr);
            button->setEnabled(true);
            testsupport::pressAndSlideOff(*button);
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(field->cursorPosition(), caret);
            typeInFocused(QStringLiteral("X"));
            expected.insert(caret++, QLatin1Char('X'));
            EXPECT_EQ(field->text(), expected);
        }
        EXPECT_EQ(actions, 0);

        auto* save = nav->findChild<QToolButton*>(QStringLiteral("CmdSave"));
        testsupport::focusWithoutClick(*save);
        testsupport::pressAndSlideOff(*save);
        EXPECT_EQ(QApplication::focusWidget(), save);
        EXPECT_EQ(actions, 0);
        nav.reset();
    }
}

// An undo asked by code (Escape in the window, the main window's menu)
// while a field is being typed in throws its edit away as the undo
// button's click does: the field's leave is neither checked nor run, not
// then and not when the focus goes on. What is typed in it afterwards is
// a new edit, checked on leaving as ever.
TEST(StripClicks, AnUndoAskedByCodeThrowsTheFieldsEditAwayUnchecked)
{
    for (const Kind kind : {Kind::Reg1, Kind::Reg}) {
        SCOPED_TRACE(kindName(kind));
        auto host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        auto* field = new QLineEdit(host.get());
        auto* other = new QLineEdit(host.get());
        layout->addWidget(field);
        layout->addWidget(other);
        int validated = 0;
        int left = 0;
        auto* events = new platform::controls::ControlEvents(field);
        events->watch(field);
        events->setValidateHandler([&validated](bool&) { ++validated; });
        events->setLostFocusHandler([&left] { ++left; });
        std::unique_ptr<regista::RecordNavigator> nav = makeNavigator(kind, host.get());
        layout->addWidget(nav.get());
        host->show();
        QApplication::setActiveWindow(host.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        auto* undo = nav->findChild<QToolButton*>(QStringLiteral("CmdUndo"));
        ASSERT_NE(undo, nullptr);

        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        typeInFocused(QStringLiteral("B12"));
        undo->setEnabled(true);
        nav->RecordUndo();
        QApplication::processEvents();
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(validated, 0);
        EXPECT_EQ(left, 0);

        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        typeInFocused(QStringLiteral("4"));
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(validated, 1);
        EXPECT_EQ(left, 1);
        nav.reset();
    }
}
