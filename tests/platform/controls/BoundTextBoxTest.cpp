// The bound text box as a record window uses it: typing writes the row,
// moving saves it, undo restores it; loads are told apart from edits; key
// and focus events.

#include "tests/platform/controls/ControlsTestSupport.h"

#include "platform/Twips.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/HeldLeave.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

#include <QClipboard>
#include <QTest>
#include <QTextCursor>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::controls;
using namespace platform::db;
using controls_test::EventLog;
using controls_test::TestDb;

namespace {

struct Counts {
    int change = 0;
    int user = 0;
};

void count(BoundTextBox& box, Counts& counts)
{
    QObject::connect(&box, &BoundWidget::Change, [&counts] { ++counts.change; });
    QObject::connect(&box, &BoundWidget::userChanged, [&counts] { ++counts.user; });
}

const char* kSource = "SELECT * FROM PERSONAS ORDER BY ID";

} // namespace

TEST(BoundTextBox, TypingAndMovingWriteTheRowInTheContractsOrderAndUndoRestores)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, kSource);
    QWidget window;
    auto* name = new BoundTextBox(&window);
    auto* postcode = new BoundTextBox(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(name);
    window.layout()->addWidget(postcode);
    for (BoundTextBox* box : {name, postcode})
        box->setDataSource(&dc);
    name->setDataField("NOMBRE");
    postcode->setDataField("CP");
    name->setMaxLength(35);
    Counts counts;
    count(*name, counts);
    controls_test::showActive(window);
    EXPECT_EQ(name->Text(), "GARCÍA LÓPEZ, ANA");

    EventLog log;
    dc.Recordset()->addListener(&log);
    name->SetFocus();
    name->setSelection(0, 35);
    controls_test::typeText(name, "Ana");
    EXPECT_EQ(name->Text(), "Ana");
    EXPECT_EQ(dc.Recordset()->value("NOMBRE"), Variant("Ana"));
    EXPECT_EQ(counts.user, 3);
    EXPECT_TRUE(name->DataChanged());

    dc.Recordset()->MoveNext();
    const std::vector<std::string> expected = {
        // "A" replaces the selection: the first change of the row.
        "WillChangeRecord(11)", "WillChangeField", "FieldChangeComplete", "RecordChangeComplete(11)",
        "WillChangeField", "FieldChangeComplete",  // "n"
        "WillChangeField", "FieldChangeComplete",  // "a"
        "WillMove(13)", "WillChangeRecord(3)", "RecordChangeComplete(3)", "MoveComplete(13)",
    };
    EXPECT_EQ(log.events, expected);
    EXPECT_EQ(db.read("SELECT NOMBRE FROM PERSONAS WHERE ID = 1"), Variant("Ana"));
    EXPECT_EQ(name->Text(), "PÉREZ RUIZ, LUIS");
    EXPECT_EQ(postcode->Text(), "08001");
    EXPECT_EQ(counts.user, 3); // the load of the next row is no edit
    EXPECT_FALSE(name->DataChanged());

    // Undo (the navigator's CancelUpdate) puts the row back in every box.
    postcode->SetFocus();
    controls_test::typeText(postcode, "9");
    name->setText("OTRO NOMBRE"); // by code: written, but not the user's
    EXPECT_EQ(counts.user, 3);
    EXPECT_EQ(dc.Recordset()->value("NOMBRE"), Variant("OTRO NOMBRE"));
    dc.Recordset()->CancelUpdate();
    EXPECT_EQ(name->Text(), "PÉREZ RUIZ, LUIS");
    EXPECT_EQ(postcode->Text(), "08001");
    EXPECT_EQ(dc.Recordset()->EditMode(), adEditNone);
    EXPECT_EQ(db.read("SELECT CP FROM PERSONAS WHERE ID = 2"), Variant("08001"));
    dc.Recordset()->removeListener(&log);
}

TEST(BoundTextBox, EmptyTextIsNullAndANumberIsHeldUntilItConverts)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, kSource);
    QWidget window;
    new QVBoxLayout(&window);
    auto* balance = new BoundTextBox(&window);
    auto* other = new BoundTextBox(&window);
    window.layout()->addWidget(balance);
    window.layout()->addWidget(other);
    balance->setDataFormat("#,##0.00 €");
    balance->setDataSource(&dc);
    balance->setDataField("SALDO");
    std::vector<int> errors;
    QObject::connect(balance, &BoundWidget::DataError, [&errors](int number, const QString&) { errors.push_back(number); });
    controls_test::showActive(window);
    EXPECT_EQ(balance->Text(), "100,50 €");

    balance->SetFocus();
    balance->setSelection(0, 20);
    controls_test::pressKey(balance, Qt::Key_Delete);
    EXPECT_EQ(dc.Recordset()->value("SALDO"), Variant::null());
    controls_test::typeText(balance, "-");
    EXPECT_EQ(dc.Recordset()->value("SALDO"), Variant::null()); // "-" is no number yet
    EXPECT_TRUE(balance->DataChanged());
    controls_test::typeText(balance, "1.234,5");
    EXPECT_EQ(dc.Recordset()->value("SALDO"), Variant(-1234.5));
    controls_test::typeText(balance, "x");
    EXPECT_EQ(dc.Recordset()->value("SALDO"), Variant(-1234.5));
    EXPECT_TRUE(errors.empty());

    // Leaving the box with a text that never converts: DataError.
    other->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], rserr::MultipleStep);
    EXPECT_EQ(balance->Text(), "-1.234,5x");

    // The next row is loaded with the format.
    dc.Recordset()->CancelUpdate();
    dc.Recordset()->MoveNext();
    EXPECT_EQ(balance->Text(), "");

    // A held value alone starts the row's edit, so undoing the row clears it.
    balance->SetFocus();
    controls_test::typeText(balance, "-");
    EXPECT_EQ(dc.Recordset()->EditMode(), adEditInProgress);
    EXPECT_EQ(dc.Recordset()->value("SALDO"), Variant::null());
    dc.Recordset()->CancelUpdate();
    EXPECT_EQ(balance->Text(), "");
    EXPECT_FALSE(balance->DataChanged());

    // Geometry in twips.
    balance->setWidth(1500);
    EXPECT_EQ(balance->width(), twipsToPixelsX(1500));
    EXPECT_NEAR(balance->Width(), 1500, 15);
}

TEST(BoundTextBox, KeyPressChangesOrDropsKeysAndValidateKeepsTheFocus)
{
    QWidget window;
    new QVBoxLayout(&window);
    auto* name = new BoundTextBox(&window);
    auto* next = new BoundTextBox(&window);
    window.layout()->addWidget(name);
    window.layout()->addWidget(next);
    // Upper-case letters, drop digits.
    QObject::connect(name, &BoundWidget::KeyPress, [](int& keyAscii) {
        const QChar c(static_cast<char16_t>(keyAscii));
        if (c.isDigit())
            keyAscii = 0;
        else
            keyAscii = c.toUpper().unicode();
    });
    std::vector<std::string> focus;
    bool refuse = true;
    QObject::connect(name, &BoundWidget::GotFocus, [&] { focus.push_back("GotFocus"); });
    QObject::connect(name, &BoundWidget::LostFocus, [&] { focus.push_back("LostFocus"); });
    QObject::connect(name, &BoundWidget::Validate, [&](bool& cancel) {
        focus.push_back("Validate");
        cancel = refuse;
    });
    Counts counts;
    count(*name, counts);
    controls_test::showActive(window);

    name->SetFocus();
    controls_test::typeText(name, "ñu1é");
    EXPECT_EQ(name->Text(), "ÑUÉ");
    EXPECT_EQ(counts.user, 3);

    next->SetFocus();
    QApplication::processEvents(); // the focus is put back
    EXPECT_TRUE(name->lineEdit()->hasFocus());
    refuse = false;
    next->SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(next->lineEdit()->hasFocus());
    EXPECT_EQ(focus, (std::vector<std::string>{"GotFocus", "Validate", "Validate", "LostFocus"}));
    EXPECT_TRUE(name->validate());
}

// The focus going to a control that throws the edit away (an undo
// button): no Validate, no LostFocus, and the held text is not tried
// there. Back in the box nothing happened; the focus going on to any other
// control leaves the box then, as though it had gone there straight; the
// edit thrown away there, nothing is raised at all.
TEST(BoundTextBox, GoingToAControlThatDiscardsTheEditHoldsTheLeaveUntilTheFocusGoesOn)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, kSource);
    QWidget window;
    new QVBoxLayout(&window);
    auto* balance = new BoundTextBox(&window);
    auto* undo = new QPushButton(&window);
    auto* save = new QPushButton(&window);
    window.layout()->addWidget(balance);
    window.layout()->addWidget(undo);
    window.layout()->addWidget(save);
    platform::controls::setDiscardsEdits(*undo);
    balance->setDataSource(&dc);
    balance->setDataField("SALDO");
    std::vector<std::string> events;
    bool refuse = true;
    QObject::connect(balance, &BoundWidget::DataError, [&](int, const QString&) { events.push_back("DataError"); });
    QObject::connect(balance, &BoundWidget::GotFocus, [&] { events.push_back("GotFocus"); });
    QObject::connect(balance, &BoundWidget::LostFocus, [&] { events.push_back("LostFocus"); });
    QObject::connect(balance, &BoundWidget::Validate, [&](bool& cancel) {
        events.push_back("Validate");
        cancel = refuse;
    });
    controls_test::showActive(window);
    const auto focusOn = [](QWidget* w, Qt::FocusReason reason) {
        w->setFocus(reason);
        QApplication::processEvents();
        QApplication::processEvents();
    };

    balance->SetFocus();
    QApplication::processEvents();
    events.clear();
    balance->setSelection(0, 20);
    controls_test::typeText(balance, "1x");
    focusOn(undo, Qt::MouseFocusReason);
    EXPECT_TRUE(undo->hasFocus());
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_EQ(platform::controls::controlWithHeldLeave(), balance);

    focusOn(balance, Qt::MouseFocusReason);
    EXPECT_TRUE(events.empty()) << "back in the box: " << events.front();
    focusOn(undo, Qt::TabFocusReason);
    focusOn(save, Qt::MouseFocusReason);
    EXPECT_EQ(events, (std::vector<std::string>{"Validate"}));
    EXPECT_TRUE(balance->hasFocus()) << "the refusal keeps the box";

    refuse = false;
    events.clear();
    focusOn(undo, Qt::MouseFocusReason);
    focusOn(save, Qt::TabFocusReason);
    EXPECT_EQ(events, (std::vector<std::string>{"Validate", "DataError", "LostFocus"}));

    // The edit thrown away on the undo control: nothing raised.
    events.clear();
    focusOn(balance, Qt::MouseFocusReason);
    focusOn(undo, Qt::MouseFocusReason);
    platform::controls::editThrownAway(*undo);
    dc.Recordset()->CancelUpdate();
    focusOn(save, Qt::TabFocusReason);
    EXPECT_EQ(events, (std::vector<std::string>{"GotFocus"}));
    EXPECT_EQ(balance->Text(), "100,5");
    EXPECT_FALSE(balance->DataChanged());
}

TEST(BoundTextBox, NotesBoxAndLockedBox)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, kSource);
    BoundTextBox notes;
    notes.setMultiLine(true);
    notes.setDataSource(&dc);
    notes.setDataField("NOTAS");
    EXPECT_EQ(notes.Text(), "Primera línea");
    ASSERT_NE(notes.textEdit(), nullptr);
    EXPECT_EQ(notes.lineEdit(), nullptr);
    notes.setText("Primera línea\nSegunda");
    EXPECT_EQ(dc.Recordset()->value("NOTAS"), Variant("Primera línea\nSegunda"));
    dc.Recordset()->MoveNext();
    EXPECT_EQ(notes.Text(), "");

    BoundTextBox locked;
    locked.setLocked(true);
    locked.setText("fijo");
    EXPECT_TRUE(locked.lineEdit()->isReadOnly());
    EXPECT_EQ(locked.Value(), Variant("fijo"));
    locked.setTag("Código");
    InputControl& asInput = locked;
    EXPECT_EQ(asInput.Tag(), "Código");
    EXPECT_EQ(asInput.MaxLength(), 0);
}

TEST(BoundTextBox, ANotesBoxKeepsToItsMaxLength)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, kSource);
    QWidget window;
    auto* notes = new BoundTextBox(&window);
    notes->setMultiLine(true);
    notes->setMaxLength(15);
    notes->setDataSource(&dc);
    notes->setDataField("NOTAS");
    controls_test::showActive(window);
    // A longer loaded value is shown as it is.
    dc.Recordset()->setValue("NOTAS", Variant("Primera línea larga"));
    dc.Recordset()->Update();
    dc.Recordset()->MoveNext();
    dc.Recordset()->MovePrevious();
    EXPECT_EQ(notes->Text(), "Primera línea larga");

    // Typing stops at the limit, wherever the cursor is.
    notes->setText("Hola");
    notes->textEdit()->moveCursor(QTextCursor::Start);
    controls_test::typeText(notes->textEdit(), "¡Ya! Buenos días");
    EXPECT_EQ(notes->Text(), "¡Ya! BuenosHola");
    EXPECT_EQ(dc.Recordset()->value("NOTAS"), Variant("¡Ya! BuenosHola"));

    // A text set by code loses its end.
    notes->setText("Una nota demasiado larga");
    EXPECT_EQ(notes->Text(), "Una nota demasi");
    EXPECT_EQ(dc.Recordset()->value("NOTAS"), Variant("Una nota demasi"));
}

TEST(BoundTextBox, ALongTextSetByCodeShowsItsBeginningUnlessTheBoxHasTheFocus)
{
    QWidget window;
    auto* shown = new BoundTextBox(&window);
    auto* typed = new BoundTextBox(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(shown);
    window.layout()->addWidget(typed);
    shown->setFixedWidth(60);
    controls_test::showActive(window);
    typed->setFocus();
    const QString longText = QStringLiteral("ALONSO BERNAL, ENCARNACIÓN DE LA SANTÍSIMA TRINIDAD");
    shown->setText(longText);
    typed->setText(longText);
    EXPECT_EQ(shown->lineEdit()->cursorPosition(), 0);
    EXPECT_EQ(typed->lineEdit()->cursorPosition(), longText.size());

    // A message box over the window holds its activation: the box the focus
    // comes back to keeps its cursor all the same.
    QWidget message;
    controls_test::showActive(message);
    ASSERT_FALSE(typed->lineEdit()->hasFocus());
    ASSERT_EQ(window.focusWidget(), typed->lineEdit());
    shown->setText(QStringLiteral("PÉREZ"));
    typed->setText(QStringLiteral("PÉREZ"));
    EXPECT_EQ(shown->lineEdit()->cursorPosition(), 0);
    EXPECT_EQ(typed->lineEdit()->cursorPosition(), 5);
}

TEST(BoundTextBox, ControlCharactersArePastedTypedOrSetByCodeNever)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, kSource);
    QWidget window;
    auto* name = new BoundTextBox(&window);
    auto* notes = new BoundTextBox(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(name);
    window.layout()->addWidget(notes);
    notes->setMultiLine(true);
    name->setDataSource(&dc);
    name->setDataField("NOMBRE");
    notes->setDataSource(&dc);
    notes->setDataField("NOTAS");
    Counts counts;
    count(*name, counts);
    controls_test::showActive(window);

    // Pasted into a surname: line breaks, a tab, a NUL, DEL and a C1 code.
    const QString pasted = QStringLiteral("GIL\r\nDE\tLA") + QChar(0) + QStringLiteral("\x7F") + QChar(0x85) +
                           QStringLiteral("\nSIERRA");
    name->SetFocus();
    name->setText(QString());
    name->lineEdit()->setText(QStringLiteral("PÉREZ "));
    name->lineEdit()->setCursorPosition(6);
    QGuiApplication::clipboard()->setText(pasted);
    const int userBefore = counts.user;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->Text(), QStringLiteral("PÉREZ GILDELASIERRA"));
    EXPECT_EQ(name->lineEdit()->cursorPosition(), name->Text().size());
    EXPECT_EQ(counts.user, userBefore + 1);
    EXPECT_EQ(dc.Recordset()->value("NOMBRE"), Variant(QStringLiteral("PÉREZ GILDELASIERRA")));

    // Typed: Ctrl+J and a key event carrying a NUL add nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
    QKeyEvent nul(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0)));
    QApplication::sendEvent(QApplication::focusWidget(), &nul);
    EXPECT_EQ(name->Text(), QStringLiteral("PÉREZ GILDELASIERRA"));

    // Set by code, as a value read from a file would be.
    name->setText(QStringLiteral("RUIZ\nSOTO\r"));
    EXPECT_EQ(name->Text(), QStringLiteral("RUIZSOTO"));
    EXPECT_EQ(dc.Recordset()->value("NOMBRE"), Variant(QStringLiteral("RUIZSOTO")));

    // A notes box keeps its line breaks and drops the rest.
    notes->setText(QStringLiteral("Línea 1\r\nLínea 2\tfin") + QChar(0));
    EXPECT_EQ(notes->Text(), QStringLiteral("Línea 1\nLínea 2fin"));
    EXPECT_EQ(dc.Recordset()->value("NOTAS"), Variant(QStringLiteral("Línea 1\nLínea 2fin")));
    notes->SetFocus();
    notes->textEdit()->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QStringLiteral("\r\nmás\x1B"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(notes->Text(), QStringLiteral("Línea 1\nLínea 2fin\nmás"));
    EXPECT_EQ(notes->textEdit()->textCursor().position(), notes->Text().size());

    // A value loaded with them is shown as it is: loads never write.
    dc.Recordset()->MoveNext();
    dc.Recordset()->setValue("NOMBRE", Variant(QStringLiteral("ÑÚÑEZ\nSOTO")));
    dc.Recordset()->Update();
    dc.Recordset()->MovePrevious();
    dc.Recordset()->MoveNext();
    EXPECT_EQ(name->Text(), QStringLiteral("ÑÚÑEZ\nSOTO"));
    EXPECT_FALSE(name->DataChanged());
}
