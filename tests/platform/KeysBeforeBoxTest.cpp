// Keys typed before a box is shown: dropped, not taken as its answer nor
// handed to the window after it closes; keys typed once it is up answer it.

#include "platform/KeyBurst.h"
#include "platform/KeysBeforeBox.h"
#include "platform/QtPromptService.h"
#include "tests/support/KeysAtOnce.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;

namespace {

// A window with one line edit that has the focus, as the clerk's field.
struct Field {
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);

    Field()
    {
        (new QVBoxLayout(&window))->addWidget(edit);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        edit->setFocus();
        QApplication::processEvents();
    }
};

// Once a dialog of type T is up and active, act on it (from a timer, as a
// person who sees it).
template <typename T>
void whenUp(std::function<void(T&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // Off screen nothing activates it by itself.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
        act(*dialog);
    });
    timer->start();
}

} // namespace

TEST(KeysBeforeBox, DropsKeyboardAndMouseButtonsOnly)
{
    struct Case {
        QEvent::Type type;
        bool input;
    };
    const std::vector<Case> cases = {
        {QEvent::KeyPress, true},          {QEvent::KeyRelease, true},
        {QEvent::ShortcutOverride, true},  {QEvent::Shortcut, true},
        {QEvent::InputMethod, true},       {QEvent::MouseButtonPress, true},
        {QEvent::MouseButtonRelease, true}, {QEvent::MouseButtonDblClick, true},
        {QEvent::Wheel, true},             {QEvent::MouseMove, false},
        {QEvent::Timer, false},            {QEvent::Paint, false},
        {QEvent::FocusIn, false},          {QEvent::User, false},
        {QEvent::MetaCall, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeysBeforeBox::isInput(c.type), c.input) << "event type " << c.type;
}

TEST(KeysBeforeBox, WaitingKeysAreDroppedAndTheRestOfTheQueueIsHandled)
{
    Field field;
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    QCoreApplication::postEvent(field.edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    testsupport::queueKeys(QStringLiteral("bc"));

    {
        const KeysBeforeBox::Shown shown;
        EXPECT_EQ(field.edit->text(), "");
        EXPECT_TRUE(timerRan);
    }

    QApplication::processEvents();
    EXPECT_EQ(field.edit->text(), "") << "nothing typed before is left for later";
    QTest::keyClicks(field.edit, QStringLiteral("d"));
    EXPECT_EQ(field.edit->text(), "d") << "keys typed afterwards go on as ever";
}

TEST(KeysBeforeBox, AMessageBoxAnswersOnlyKeysTypedOnceItIsUp)
{
    QtPromptService service;
    Field field;
    // Typed at once before the box: a blank would press its default "Sí".
    testsupport::queueKeys(QStringLiteral(" JOSE"));
    bool typedBeforeReachedTheBox = false;
    whenUp<QMessageBox>([&](QMessageBox& box) {
        typedBeforeReachedTheBox = field.edit->text() != "";
        // Read, then answered: Tab to "No", Space.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        (void)box;
    });

    const int answer = service.messageBox(
        MessageBoxRequest{QStringLiteral("¿Desea eliminar el registro actual?"), {}, mb::YesNo + mb::Question});
    QApplication::processEvents();

    EXPECT_EQ(answer, mb::No);
    EXPECT_FALSE(typedBeforeReachedTheBox);
    EXPECT_EQ(field.edit->text(), "") << "the keys typed before the box never reach the field";
    QTest::keyClicks(field.edit, QStringLiteral("ANA"));
    EXPECT_EQ(field.edit->text(), "ANA");
}

TEST(KeysBeforeBox, AnInputBoxTakesOnlyWhatIsTypedOnceItIsUp)
{
    QtPromptService service;
    Field field;
    testsupport::queueKeys(QStringLiteral("123\n"));
    whenUp<QInputDialog>([](QInputDialog&) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });

    EXPECT_EQ(service.inputBox(InputBoxRequest{QStringLiteral("Número:"), {}, {}}), "7");
    QApplication::processEvents();
    EXPECT_EQ(field.edit->text(), "");
}

TEST(KeyBurst, KeysWithinTheGapOfTheOneBeforeAreTypedOnTheFirstPauseEndsIt)
{
    struct Case {
        const char* name;
        unsigned long lastInput;
        std::vector<unsigned long> keys;
        std::vector<bool> typedOn;
    };
    const std::vector<Case> cases = {
        {"a word typed at once", 1000, {1012, 1024, 1036}, {true, true, true}},
        {"typed on, then a pause, then an answer", 1000, {1150, 1300, 1700, 1710}, {true, true, false, false}},
        {"the gap itself still types on", 1000, {1250, 1501}, {true, false}},
        {"no input before: no burst", 0, {5, 10}, {false, false}},
        {"keys made up by a program neither type on nor end it", 1000, {0, 1100}, {false, true}},
        {"a clock gone back ends it", 1000, {900, 1010}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyBurst burst(c.lastInput);
        std::vector<bool> typedOn;
        for (const unsigned long key : c.keys)
            typedOn.push_back(burst.typedOn(key));
        EXPECT_EQ(typedOn, c.typedOn);
    }
}

// Keys whose time says they were typed on behind the input that led to the
// box never answer it; the first after a pause does.
TEST(KeysBeforeBox, KeysTypedOnInABurstDoNotAnswerTheBox)
{
    QtPromptService service;
    Field field;
    const auto key = [](QWidget* target, Qt::Key code, const QString& text, unsigned long time) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, code, Qt::NoModifier, text);
            event.setTimestamp(time);
            QApplication::sendEvent(target, &event);
        }
    };
    key(field.edit, Qt::Key_X, QStringLiteral("x"), 50000);
    ASSERT_EQ(field.edit->text(), "x");
    bool stillUp = false;
    whenUp<QMessageBox>([&](QMessageBox& box) {
        key(QApplication::focusWidget(), Qt::Key_Space, QStringLiteral(" "), 50100);
        key(QApplication::focusWidget(), Qt::Key_J, QStringLiteral("j"), 50200);
        stillUp = box.isVisible();
        key(QApplication::focusWidget(), Qt::Key_Space, QStringLiteral(" "), 51000);
    });

    EXPECT_EQ(service.messageBox(MessageBoxRequest{QStringLiteral("¡Cambios deshechos por el usuario!"), {},
                                                   mb::Information}),
              mb::OK);
    EXPECT_TRUE(stillUp) << "the blank typed on did not close the box";
    EXPECT_EQ(field.edit->text(), "x");
}
