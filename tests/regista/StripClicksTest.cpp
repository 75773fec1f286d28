// Clicks on the parts of a navigator strip that do nothing: a greyed
// button, the position label, the strip's own surface. The focus stays in
// the field being typed, for every kind of navigator; an enabled button
// still takes it.

#include "regista/RegistaReg2.h"
#include "tests/regista/NavigatorTestSupport.h"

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
