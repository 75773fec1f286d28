// The window-wide keys, sent as the user types them (to the focused
// widget): Escape taken by the window (EscapeOwner) unless an open drop-down
// list or a widget that claims it comes first, and Enter clicking the
// window's default button (DefaultButton) before a box's own key filter.

#include "platform/DefaultButton.h"
#include "platform/EscapeOwner.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A box that claims Escape for an edit of its own, as a data grid does.
class ClaimingBox : public QLineEdit {
public:
    int escapes = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            ++escapes;
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// Drops every key it is given, Return included, as a box's key filter may.
class KeyDropper : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::KeyPress; }
};

class KeyRoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        box = new QLineEdit(&window);
        claiming = new ClaimingBox;
        combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("ADMIN"), QStringLiteral("USUARIO")});
        undo = new QPushButton(QStringLiteral("Deshacer"), &window);
        undo->setShortcut(QKeySequence(Qt::Key_Escape));
        search = new QPushButton(QStringLiteral("Buscar"), &window);
        other = new QPushButton(QStringLiteral("Cerrar"), &window);
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(claiming), static_cast<QWidget*>(combo),
                           static_cast<QWidget*>(undo), static_cast<QWidget*>(search), static_cast<QWidget*>(other)})
            layout->addWidget(w);
        QObject::connect(undo, &QPushButton::clicked, [this] { ++undoClicks; });
        QObject::connect(search, &QPushButton::clicked, [this] { ++searches; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++otherClicks; });
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        target->setFocus();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }

    QWidget window;
    QLineEdit* box = nullptr;
    ClaimingBox* claiming = nullptr;
    QComboBox* combo = nullptr;
    QPushButton* undo = nullptr;
    QPushButton* search = nullptr;
    QPushButton* other = nullptr;
    int undoClicks = 0;
    int searches = 0;
    int otherClicks = 0;
};

TEST_F(KeyRoutingTest, EscapeIsTheWindowsUnlessAListIsOpenOrTheFocusedWidgetClaimsIt)
{
    int actions = 0;
    platform::EscapeOwner owner(window, [&] { ++actions; });

    press(box, Qt::Key_Escape);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(undoClicks, 0) << "no shortcut takes it";

    press(claiming, Qt::Key_Escape);
    EXPECT_EQ(claiming->escapes, 1);
    EXPECT_EQ(actions, 1);

    combo->setFocus();
    combo->showPopup();
    QApplication::processEvents();
    ASSERT_TRUE(combo->view()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(undoClicks, 0);

    // Another window's Escape is none of this one's.
    QLineEdit elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    press(&elsewhere, Qt::Key_Escape);
    EXPECT_EQ(actions, 1);
}

TEST_F(KeyRoutingTest, EnterClicksTheDefaultButtonBeforeTheBoxsKeyFilter)
{
    new platform::DefaultButton(window, *search);
    KeyDropper dropper;
    box->installEventFilter(&dropper);

    press(box, Qt::Key_Return);
    press(box, Qt::Key_Enter, Qt::KeypadModifier);
    press(claiming, Qt::Key_Return);
    EXPECT_EQ(searches, 3);

    // A focused button is the one clicked; Shift+Return is no Enter.
    press(other, Qt::Key_Return);
    EXPECT_EQ(otherClicks, 1);
    press(box, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(searches, 3);

    // An open list keeps its Enter.
    combo->setFocus();
    combo->showPopup();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(searches, 3);

    search->setEnabled(false);
    press(box, Qt::Key_Return);
    EXPECT_EQ(searches, 3);
}

} // namespace
