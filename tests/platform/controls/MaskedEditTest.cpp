// Masks (positions, literals, the Qt translation, laying values out and
// taking them back) and the masked box typed into and bound.

#include "tests/platform/controls/ControlsTestSupport.h"

#include "platform/controls/EditMask.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::controls;
using namespace platform::db;
using controls_test::TestDb;

TEST(EditMask, PositionsLiteralsAndTheQtMask)
{
    struct Case {
        const char* mask;
        int length;
        int literals;
        const char* qtMask;
        const char* empty;
    };
    const std::vector<Case> cases = {
        {">A#######A", 9, 0, ">N9999999N;_", "_________"},
        {"####\\ ####\\ ##\\ ##########", 23, 3, "9999 9999 99 9999999999;_", "____ ____ __ __________"},
        {"###\\-###\\ ###", 11, 2, "999-999 999;_", "___-___ ___"},
        {"#####", 5, 0, "99999;_", "_____"},
        {">AAA", 3, 0, ">NNN;_", "___"},
        {"###", 3, 0, "999;_", "___"},
        {"##/##/####", 10, 2, "99/99/9999;_", "__/__/____"},
        {"99.99", 5, 1, "00,00;_", "__,__"},
        {"?a&C<??", 6, 0, "AnXx<AA;_", "______"},
        {"\\A\\#9", 3, 2, "\\A\\#0;_", "A#_"},
        {"", 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const EditMask mask(QString::fromUtf8(c.mask));
        EXPECT_EQ(mask.length(), c.length);
        EXPECT_EQ(mask.literalCount(), c.literals);
        EXPECT_EQ(mask.qtInputMask(QLatin1Char('_')), QString::fromUtf8(c.qtMask));
        EXPECT_EQ(mask.emptyText(QLatin1Char('_')), QString::fromUtf8(c.empty));
    }
}

TEST(EditMask, LaysValuesOutAndTakesThemBack)
{
    struct Case {
        const char* mask;
        const char* value;
        const char* shown;
        const char* clip;
    };
    const std::vector<Case> cases = {
        {"###\\-###\\ ###", "912345678", "912-345 678", "912345678"},
        {"###\\-###\\ ###", "912-345 678", "912-345 678", "912345678"},     // the shown text lays out as itself
        {"###\\-###\\ ###", "9123", "912-3__ ___", "9123"},
        {"####\\ ####\\ ##\\ ##########", "12345678061234567890", "1234 5678 06 1234567890", "12345678061234567890"},
        {">A#######A", "x1234567l", "X1234567L", "X1234567L"},
        {">A#######A", "12.345.678-z", "12345678Z", "12345678Z"},         // characters no position takes are dropped
        {">AAA", "ab", "AB_", "AB"},
        {"#####", "", "_____", ""},
        {"##/##/####", "05/03/2012", "05/03/2012", "05032012"},
        {"", "libre", "libre", "libre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.value);
        const EditMask mask(QString::fromUtf8(c.mask));
        const QString shown = mask.layout(QString::fromUtf8(c.value), QLatin1Char('_'));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(mask.clipText(shown, QLatin1Char('_')), QString::fromUtf8(c.clip));
    }
}

TEST(MaskedEdit, TypingFillsThePositionsAndTheValueLeavesTheLiteralsOut)
{
    QWidget window;
    auto* phone = new MaskedEdit(&window);
    phone->setMask("###\\-###\\ ###");
    auto* nif = new MaskedEdit(&window);
    nif->setMask(">A#######A");
    controls_test::showActive(window);

    EXPECT_EQ(phone->Text(), "___-___ ___");
    EXPECT_EQ(phone->ClipText(), "");
    EXPECT_EQ(phone->MaxLength(), 11);
    phone->SetFocus();
    phone->lineEdit()->setCursorPosition(0);
    controls_test::typeText(phone, "91a2345678");
    EXPECT_EQ(phone->Text(), "912-345 678");
    EXPECT_EQ(phone->Value(), Variant("912345678"));

    nif->SetFocus();
    nif->lineEdit()->setCursorPosition(0);
    controls_test::typeText(nif, "x1234567l");
    EXPECT_EQ(nif->Text(), "X1234567L");
    EXPECT_EQ(nif->ClipText(), "X1234567L");
    EXPECT_EQ(nif->MaxLength(), 9);

    // The prompt character.
    phone->setPromptChar(QLatin1Char('#'));
    EXPECT_EQ(phone->Text(), "912-345 678");
    phone->setValue("91");
    EXPECT_EQ(phone->Text(), "91#-### ###");
    EXPECT_EQ(phone->ClipText(), "91");
}

// An empty box whose caret stood after its blanks (where setting a text
// leaves it) takes what is typed once it gets the focus, by code, by a key
// or by a click anywhere in it; a filled box keeps the caret where it goes.
TEST(MaskedEdit, AnEmptyBoxKeepsWhatIsTypedHoweverItGetsTheFocus)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {">A#######A", "g50123454", "G50123454"},
        {"#####", "28001", "28001"},
        {"###\\-###\\ ###", "912345678", "912-345 678"},
        {"####\\ ####\\ ##\\ ##########", "12345678061234567890", "1234 5678 06 1234567890"},
        {"\\A\\#99", "12", "A#12"}, // literals first
    };
    enum class Route { Code, Tab, Click };
    for (const Case& c : cases) {
        for (const Route route : {Route::Code, Route::Tab, Route::Click}) {
            SCOPED_TRACE(std::string(c.mask) + " route " + std::to_string(int(route)));
            QWidget window;
            auto* before = new QLineEdit(&window);
            auto* box = new MaskedEdit(&window);
            box->setGeometry(0, 30, 300, 24);
            box->setMask(QString::fromUtf8(c.mask));
            box->setText(QString());
            box->lineEdit()->setCursorPosition(box->MaxLength());
            controls_test::showActive(window);
            before->setFocus();
            QApplication::processEvents();

            if (route == Route::Code)
                box->SetFocus();
            else if (route == Route::Tab)
                QTest::keyClick(before, Qt::Key_Tab);
            else
                QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {},
                                  QPoint(box->lineEdit()->width() - 4, box->lineEdit()->height() / 2));
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), box->lineEdit());
            QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
            EXPECT_EQ(box->Text(), QString::fromUtf8(c.shown));
        }
    }

    // A click in a filled box leaves the caret where it was clicked.
    QWidget window;
    auto* phone = new MaskedEdit(&window);
    phone->setGeometry(0, 0, 300, 24);
    phone->setMask("###\\-###\\ ###");
    phone->setValue("912");
    controls_test::showActive(window);
    QTest::mouseClick(phone->lineEdit(), Qt::LeftButton, {},
                      QPoint(phone->lineEdit()->width() - 4, phone->lineEdit()->height() / 2));
    EXPECT_GT(phone->lineEdit()->cursorPosition(), 4);
}

// A filled box entered by Tab, Shift+Tab or its access key shows what it
// holds selected: a shorter entry typed then is the whole value, with none
// of the old characters after it. A click keeps the caret where it fell.
TEST(MaskedEdit, AFilledBoxEnteredByTabIsReplacedByWhatIsTyped)
{
    struct Case {
        const char* mask;
        const char* held;
        const char* typed;
        const char* clip;
    };
    const std::vector<Case> cases = {
        {"#####", "50001", "5002", "5002"},
        {"###\\-###\\ ###", "976123456", "91", "91"},
        {">A#######A", "12345678Z", "X1", "X1"},
    };
    enum class Route { Tab, Backtab, AccessKey };
    for (const Case& c : cases) {
        for (const Route route : {Route::Tab, Route::Backtab, Route::AccessKey}) {
            SCOPED_TRACE(std::string(c.mask) + " route " + std::to_string(int(route)));
            QWidget window;
            auto* before = new QLineEdit(&window);
            auto* label = new QLabel(QStringLiteral("&Postal"), &window);
            label->setGeometry(0, 60, 80, 24);
            auto* box = new MaskedEdit(&window);
            box->setGeometry(0, 30, 300, 24);
            label->setBuddy(box);
            auto* after = new QLineEdit(&window);
            after->setGeometry(0, 90, 100, 24);
            box->setMask(QString::fromUtf8(c.mask));
            box->setValue(QString::fromUtf8(c.held));
            controls_test::showActive(window);
            (route == Route::Backtab ? after : before)->setFocus();
            QApplication::processEvents();

            if (route == Route::Tab)
                QTest::keyClick(before, Qt::Key_Tab);
            else if (route == Route::Backtab)
                QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(before, Qt::Key_P, Qt::AltModifier);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), box->lineEdit());
            QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
            EXPECT_EQ(box->ClipText(), QString::fromUtf8(c.clip));
        }
    }
}

TEST(MaskedEdit, BoundBoxWritesTheValueWithoutLiteralsAndShowsTheFormat)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, "SELECT * FROM PERSONAS ORDER BY ID");
    QWidget window;
    auto* account = new MaskedEdit(&window);
    account->setMask("####\\ ####\\ ##\\ ##########");
    account->setDataSource(&dc);
    account->setDataField("CCC");
    auto* postcode = new MaskedEdit(&window);
    postcode->setMask("#####");
    postcode->setFormat("00000");
    postcode->setDataSource(&dc);
    postcode->setDataField("CP");
    int userChanges = 0;
    QObject::connect(account, &BoundWidget::userChanged, [&] { ++userChanges; });
    controls_test::showActive(window);

    EXPECT_EQ(account->Text(), "1234 5678 06 1234567890");
    account->SetFocus();
    account->lineEdit()->setCursorPosition(23);
    controls_test::pressKey(account, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(account->Text(), "1234 5678 06 123456789_");
    EXPECT_EQ(dc.Recordset()->value("CCC"), Variant("1234567806123456789"));
    controls_test::typeText(account, "1");
    EXPECT_EQ(dc.Recordset()->value("CCC"), Variant("12345678061234567891"));
    EXPECT_EQ(userChanges, 2);

    // An emptied box writes Null.
    account->setSelection(0, 23);
    controls_test::pressKey(account, Qt::Key_Delete);
    EXPECT_EQ(account->Text(), "____ ____ __ __________");
    EXPECT_EQ(dc.Recordset()->value("CCC"), Variant::null());
    dc.Recordset()->Update();
    EXPECT_EQ(db.read("SELECT CCC FROM PERSONAS WHERE ID = 1"), Variant::null());

    // A four-digit postal code of the database shows with the format.
    dc.Recordset()->setValue("CP", "8001");
    EXPECT_EQ(postcode->Text(), "08001");
    dc.Recordset()->MoveLast();
    EXPECT_EQ(postcode->Text(), "_____");
    EXPECT_EQ(account->Text(), "____ ____ __ __________");
    EXPECT_EQ(userChanges, 3);
}
