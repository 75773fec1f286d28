// The plain combo box with its own fixed list: its value is its text,
// whether the list holds it or not; the user's edits are told apart from
// code and loads.

#include "tests/platform/controls/ControlsTestSupport.h"

#include "platform/controls/BoundComboBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/LockableComboBox.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::controls;
using namespace platform::db;
using controls_test::TestDb;

TEST(BoundComboBox, StoresItsTextTypedOrChosenAndShowsTheField)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, "SELECT * FROM PERSONAS ORDER BY ID");
    QWidget window;
    auto* combo = new BoundComboBox(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(combo);
    for (const QString& item : {QStringLiteral("8"), QStringLiteral("28")})
        combo->AddItem(item);
    combo->setDataSource(&dc);
    combo->setDataField("PROVINCIA");
    int user = 0;
    int clicks = 0;
    QObject::connect(combo, &BoundWidget::userChanged, [&user] { ++user; });
    QObject::connect(combo, &BoundComboBox::Click, [&clicks] { ++clicks; });
    controls_test::showActive(window);

    EXPECT_EQ(combo->Text(), "28");
    EXPECT_EQ(combo->ListIndex(), 1);
    EXPECT_EQ(combo->ListCount(), 2);
    EXPECT_EQ(user, 0) << "a load is no edit";

    // A text the list does not hold is the value all the same.
    combo->SetFocus();
    combo->comboBox()->lineEdit()->selectAll();
    controls_test::typeText(combo, "50");
    EXPECT_EQ(combo->Value(), Variant("50"));
    EXPECT_EQ(combo->ListIndex(), -1);
    EXPECT_GT(user, 0);
    dc.Recordset()->MoveNext();
    EXPECT_EQ(db.read("SELECT PROVINCIA FROM PERSONAS WHERE ID = 1"), Variant(std::int16_t(50)));
    EXPECT_EQ(combo->Text(), "8");

    // Chosen from the list.
    const int typed = user;
    combo->comboBox()->setCurrentIndex(1);
    emit combo->comboBox()->activated(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(user, typed);
    dc.Recordset()->MoveNext();
    EXPECT_EQ(db.read("SELECT PROVINCIA FROM PERSONAS WHERE ID = 2"), Variant(std::int16_t(28)));

    // By code: written, not the user's; empty is Null.
    const int before = user;
    combo->setText(QString());
    EXPECT_EQ(user, before);
    dc.Recordset()->MoveFirst();
    EXPECT_TRUE(db.read("SELECT PROVINCIA FROM PERSONAS WHERE ID = 3").isNull());
}

TEST(EditableComboBoxes, DropTypedOrPastedControlCharactersAsTheTextBoxesDo)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, "SELECT * FROM PERSONAS ORDER BY ID");
    QWidget window;
    new QVBoxLayout(&window);
    auto* plain = new BoundComboBox(&window);
    auto* data = new DataCombo(&window);
    auto* forms = new FormsComboBox(&window);
    const std::vector<std::pair<const char*, BoundWidget*>> combos = {
        {"BoundComboBox", plain}, {"DataCombo", data}, {"FormsComboBox", forms}};
    const std::vector<LockableComboBox*> inner = {plain->comboBox(), data->comboBox(), forms->comboBox()};
    for (const auto& [name, combo] : combos)
        window.layout()->addWidget(combo);
    plain->setDataSource(&dc);
    plain->setDataField("NOMBRE");
    controls_test::showActive(window);

    for (size_t i = 0; i < combos.size(); ++i) {
        SCOPED_TRACE(combos[i].first);
        QLineEdit* editor = inner[i]->lineEdit();
        ASSERT_NE(editor, nullptr);
        combos[i].second->SetFocus();
        editor->setText(QStringLiteral("PÉREZ "));
        editor->setCursorPosition(6);
        // Pasted: CR LF, a tab, a NUL, 0x1A, DEL and a C1 code.
        QGuiApplication::clipboard()->setText(QStringLiteral("GIL\r\nDE\tLA") + QChar(0) + QChar(0x1A) +
                                              QStringLiteral("\x7F") + QChar(0x85) + QStringLiteral("X"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(editor->text(), QStringLiteral("PÉREZ GILDELAX"));
        EXPECT_EQ(editor->cursorPosition(), editor->text().size());
        // Typed: Ctrl+J and a key event carrying a NUL add nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
        QKeyEvent nul(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0)));
        QApplication::sendEvent(QApplication::focusWidget(), &nul);
        EXPECT_EQ(editor->text(), QStringLiteral("PÉREZ GILDELAX"));
    }
    dc.Recordset()->MoveNext();
    EXPECT_EQ(db.read("SELECT NOMBRE FROM PERSONAS WHERE ID = 1"), Variant(QStringLiteral("PÉREZ GILDELAX")));
}
