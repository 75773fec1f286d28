#include "platform/AltLetters.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with an edit box and a button with access key G.
struct Window {
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("&Guardar"), &window);
    int clicks = 0;

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QApplication::processEvents();
    }
};

TEST(AltLetters, AnAltLetterNoAccessKeyTakesTypesNothingAndTheAccessKeysStillAct)
{
    platform::AltLetters::install();
    platform::AltLetters::install();
    Window w;
    QTest::keyClicks(w.edit, QStringLiteral("ANA"));
    QTest::keyClick(w.edit, 'e', Qt::AltModifier, 20);
    QTest::keyClick(w.edit, 'd', Qt::AltModifier, 20);
    QTest::qWait(300);
    EXPECT_EQ(w.edit->text(), QStringLiteral("ANA"));
    EXPECT_EQ(w.clicks, 0);

    // An access key clicks its button after the button's press is shown.
    QTest::keyClick(w.edit, 'g', Qt::AltModifier, 20);
    QTest::qWait(300);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.edit->text(), QStringLiteral("ANA"));

    // AltGr as Ctrl+Alt, and plain and shifted letters, type as ever.
    QTest::keyClick(w.edit, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, 20);
    QTest::keyClick(w.edit, 'Z', Qt::ShiftModifier, 20);
    QTest::keyClick(w.edit, 'x', Qt::NoModifier, 20);
    EXPECT_EQ(w.edit->text(), QStringLiteral("ANA@Zx"));
}

} // namespace
