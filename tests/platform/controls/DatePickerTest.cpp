// The date picker that may be empty: its value, typing, the calendar's
// "Hoy" and "Ninguna", locking, and its binding (empty is Null).

#include "tests/platform/controls/ControlsTestSupport.h"

#include "platform/Clock.h"
#include "platform/VbError.h"
#include "platform/controls/DatePicker.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "tests/support/ScriptedPrompts.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::controls;
using namespace platform::db;
using controls_test::TestDb;

namespace {

Variant day(int d, int m, int y)
{
    return Variant(DateValue(QDate(y, m, d)));
}

} // namespace

TEST(DatePicker, ValueIsADateOrEmptyAndTakesDatesAndDayFirstTexts)
{
    DatePicker picker;
    EXPECT_EQ(picker.Value(), Variant());
    EXPECT_EQ(picker.Text(), "");
    EXPECT_EQ(picker.CustomFormat(), "dd/MM/yyyy");
    EXPECT_EQ(picker.NoneCaption(), "Ninguna");
    EXPECT_EQ(picker.TodayCaption(), "Hoy");
    int changes = 0;
    int userChanges = 0;
    QObject::connect(&picker, &BoundWidget::Change, [&] { ++changes; });
    QObject::connect(&picker, &BoundWidget::userChanged, [&] { ++userChanges; });

    struct Case {
        Variant value;
        Variant expected;
        const char* text;
    };
    const std::vector<Case> cases = {
        {Variant("05/03/2012"), day(5, 3, 2012), "05/03/2012"},
        {Variant("5-3-12"), day(5, 3, 2012), "05/03/2012"},
        {Variant(DateValue(QDate(2011, 12, 25), QTime(10, 30))), day(25, 12, 2011), "25/12/2011"},
        {Variant::null(), Variant(), ""},
        {Variant(40973.0), day(5, 3, 2012), "05/03/2012"},
        {Variant(""), Variant(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        picker.setValue(c.value);
        EXPECT_EQ(picker.Value(), c.expected);
        EXPECT_EQ(picker.Text(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(changes, 5); // "5-3-12" is the date it already held
    EXPECT_EQ(userChanges, 0);

    try {
        picker.setValue("31/02/2012");
        ADD_FAILURE() << "an impossible date was taken";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), 380);
    }
    EXPECT_EQ(picker.Value(), Variant());
}

TEST(DatePicker, TypingAndTheCalendar)
{
    ScopedClock clock(DateValue(QDate(2012, 10, 8), QTime(9, 0)));
    QWidget window;
    auto* picker = new DatePicker(&window);
    new DatePicker(&window); // another control in the window
    std::vector<std::string> events;
    QObject::connect(picker, &BoundWidget::GotFocus, [&] { events.push_back("GotFocus"); });
    QObject::connect(picker, &BoundWidget::userChanged, [&] { events.push_back("userChanged"); });
    controls_test::showActive(window);

    // A whole date in the format is taken as it is typed.
    picker->SetFocus();
    controls_test::typeText(picker, "01/10/201");
    EXPECT_EQ(picker->Value(), Variant());
    controls_test::typeText(picker, "2");
    EXPECT_EQ(picker->Value(), day(1, 10, 2012));
    EXPECT_EQ(events, (std::vector<std::string>{"GotFocus", "userChanged"}));

    // Another shape is taken on Enter (or leaving) and shown in the format.
    picker->lineEdit()->selectAll();
    controls_test::typeText(picker, "7-3-12");
    EXPECT_EQ(picker->Value(), day(1, 10, 2012));
    controls_test::pressKey(picker, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(picker->Value(), day(7, 3, 2012));
    EXPECT_EQ(picker->Text(), "07/03/2012");

    // Eight digits are a whole date: day, month, year.
    picker->lineEdit()->selectAll();
    controls_test::typeText(picker, "3112201");
    EXPECT_EQ(picker->Value(), day(7, 3, 2012));
    controls_test::typeText(picker, "2");
    EXPECT_EQ(picker->Value(), day(31, 12, 2012));
    controls_test::pressKey(picker, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(picker->Text(), "31/12/2012");
    picker->lineEdit()->selectAll();
    controls_test::typeText(picker, "07/03/2012");
    EXPECT_EQ(picker->Value(), day(7, 3, 2012));

    // The calendar: a day, "Hoy", "Ninguna".
    picker->DropDown();
    ASSERT_TRUE(picker->isDroppedDown());
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2012, 3, 7));
    emit picker->calendar()->clicked(QDate(2012, 3, 20));
    EXPECT_FALSE(picker->isDroppedDown());
    EXPECT_EQ(picker->Value(), day(20, 3, 2012));
    picker->dropButton()->click();
    picker->todayButton()->click();
    EXPECT_EQ(picker->Value(), day(8, 10, 2012));
    picker->DropDown();
    picker->noneButton()->click();
    EXPECT_EQ(picker->Value(), Variant());
    EXPECT_EQ(picker->Text(), "");

    // Without the empty value: no "Ninguna", a cleared box comes back.
    picker->setAllowEmpty(false);
    picker->setValue(day(1, 1, 2012));
    EXPECT_TRUE(picker->noneButton()->isHidden());
    picker->SetFocus();
    picker->lineEdit()->selectAll();
    controls_test::pressKey(picker, Qt::Key_Delete);
    controls_test::pressKey(picker, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(picker->Value(), day(1, 1, 2012));
    EXPECT_EQ(picker->Text(), "01/01/2012");

    // Locked: shown, not changeable.
    picker->setLocked(true);
    picker->DropDown();
    EXPECT_FALSE(picker->isDroppedDown());
    EXPECT_TRUE(picker->lineEdit()->isReadOnly());
    EXPECT_FALSE(picker->dropButton()->isEnabled());
}

// A click leaves the caret inside a full box, nothing selected: the digits
// typed then are a new date, not dropped one by one with the old date kept.
TEST(DatePicker, DigitsTypedAfterAClickIntoAFullBoxAreTheNewDate)
{
    QWidget window;
    auto* picker = new DatePicker(&window);
    controls_test::showActive(window);
    for (const int caret : {0, 3, 10}) {
        SCOPED_TRACE(caret);
        picker->setValue(day(1, 9, 2025));
        picker->SetFocus();
        picker->lineEdit()->deselect();
        picker->lineEdit()->setCursorPosition(caret);
        controls_test::typeText(picker, "31122027");
        EXPECT_EQ(picker->Value(), day(31, 12, 2027));
    }
    // Other keys still move the caret or delete as usual.
    picker->setValue(day(1, 9, 2025));
    picker->lineEdit()->deselect();
    picker->lineEdit()->setCursorPosition(10);
    controls_test::pressKey(picker, Qt::Key_Backspace);
    EXPECT_EQ(picker->Text(), "01/09/202");
}

TEST(DatePicker, BoundPickerStoresNullWhenEmptied)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, "SELECT * FROM PERSONAS ORDER BY ID");
    QWidget window;
    auto* joined = new DatePicker(&window);
    auto* left = new DatePicker(&window);
    joined->setDataSource(&dc);
    joined->setDataField("FALTA");
    left->setDataSource(&dc);
    left->setDataField("FBAJA");
    controls_test::showActive(window);
    EXPECT_EQ(joined->Value(), day(5, 3, 2012));
    EXPECT_EQ(left->Value(), Variant());
    dc.Recordset()->MoveNext();
    EXPECT_EQ(left->Text(), "30/06/2012");

    left->SetFocus();
    left->lineEdit()->selectAll();
    controls_test::pressKey(left, Qt::Key_Delete);
    EXPECT_EQ(left->Value(), Variant());
    EXPECT_EQ(dc.Recordset()->value("FBAJA"), Variant::null());
    joined->setValue("01/01/2011");
    EXPECT_EQ(dc.Recordset()->value("FALTA"), day(1, 1, 2011));
    dc.Recordset()->Update();
    EXPECT_EQ(db.read("SELECT FBAJA FROM PERSONAS WHERE ID = 2"), Variant::null());
    EXPECT_EQ(db.read("SELECT FALTA FROM PERSONAS WHERE ID = 2"), day(1, 1, 2011));

    dc.Recordset()->MoveNext();
    EXPECT_EQ(joined->Value(), Variant());
    EXPECT_EQ(joined->Text(), "");
    EXPECT_FALSE(joined->DataChanged());
}

// What reads as no date is refused with a box naming the field, and stays to
// be mended: the focus kept in the picker on its way out, the value as it was.
TEST(DatePicker, ATextThatIsNoDateIsRefusedWithABoxAndKept)
{
    ScriptedPrompts prompts;
    const QString title = QCoreApplication::applicationName();
    QWidget window;
    auto* picker = new DatePicker(&window);
    auto* other = new DatePicker(&window);
    picker->setTag(QStringLiteral("Fecha de Finalización"));
    picker->setValue(day(1, 1, 2027));
    int validates = 0;
    QObject::connect(picker, &BoundWidget::Validate, [&](bool&) { ++validates; });
    controls_test::showActive(window);

    struct Case {
        const char* typed;
        bool leaveByTab; // else Enter
    };
    for (const Case c : {Case{"31022027", true}, Case{"99999999", false}, Case{"311227", true}}) {
        SCOPED_TRACE(c.typed);
        picker->SetFocus();
        QApplication::processEvents();
        picker->lineEdit()->selectAll();
        controls_test::typeText(picker, c.typed);
        prompts->expect(QStringLiteral("\"") + c.typed
                            + QStringLiteral("\" no es una fecha.\r\rEscriba el dato \"Fecha de Finalización\" "
                                             "correctamente: día, mes y año, como 31/12/2027 o 31122027."),
                        mb::Exclamation, title, mb::OK);
        if (c.leaveByTab)
            other->SetFocus();
        else
            controls_test::pressKey(picker, Qt::Key_Return, QStringLiteral("\r"));
        QApplication::processEvents();
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_TRUE(picker->lineEdit()->hasFocus());
        EXPECT_EQ(picker->Text(), c.typed);
        EXPECT_EQ(picker->Value(), day(1, 1, 2027));
    }
    EXPECT_EQ(validates, 0) << "a refused leave raises no Validate";
    EXPECT_EQ(prompts->messageBoxes().size(), 3u);

    // Mended, it is taken on the way out.
    picker->lineEdit()->selectAll();
    controls_test::typeText(picker, "28-2-27");
    other->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(picker->Value(), day(28, 2, 2027));
    EXPECT_EQ(picker->Text(), "28/02/2027");
    EXPECT_EQ(validates, 1);

    // Without a name the box speaks of the date.
    other->SetFocus();
    controls_test::typeText(other, "1/13/2027");
    prompts->expect(QStringLiteral("\"1/13/2027\" no es una fecha.\r\rEscriba la fecha correctamente: día, mes y "
                                   "año, como 31/12/2027 o 31122027."),
                    mb::Exclamation, title, mb::OK);
    EXPECT_FALSE(other->validate());
}
