// A user's edit that reaches a bound control with no current row behind it
// (an empty recordset): not only typed keys but a paste, a drop, an input
// method's text, a list's choice. With a row starter the control asks it for
// a row first and writes what was entered there; with no row given, or
// nothing entered, the edit is taken back. Never a DataError, never text
// shown with no row.

#include "tests/platform/controls/ControlsTestSupport.h"
#include "tests/support/TextEntry.h"

#include "platform/DateValue.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;
using namespace platform::controls;
using namespace platform::db;
using controls_test::TestDb;
using testsupport::composeText;
using testsupport::dropText;

namespace {

const char* kNobody = "SELECT * FROM PERSONAS WHERE ID = 0";

// The line edit's paste, as its menu's item and the paste keys run it.
void pasteText(QLineEdit& line, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    line.paste();
}

struct Window {
    TestDb db;
    DataControl dc;
    QWidget widget;
    BoundTextBox* name = new BoundTextBox(&widget);
    MaskedEdit* nif = new MaskedEdit(&widget);
    DatePicker* since = new DatePicker(&widget);
    DataCombo* province = new DataCombo(&widget);
    DataControl provinces;
    std::vector<BoundWidget*> fields{name, nif, since, province};
    int errors = 0;
    int userChanges = 0;

    Window()
    {
        db.setUp(dc, kNobody);
        db.setUp(provinces, "SELECT * FROM PROVINCIAS ORDER BY NOMBRE_PROVINCIA");
        new QVBoxLayout(&widget);
        nif->setMask(">A#######A");
        province->setRowSource(&provinces);
        province->setListField("NOMBRE_PROVINCIA");
        province->setBoundColumn("CODIGO_PROVINCIA");
        const char* columns[] = {"NOMBRE", "NIF", "FALTA", "PROVINCIA"};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            widget.layout()->addWidget(fields[i]);
            fields[i]->setDataSource(&dc);
            fields[i]->setDataField(QString::fromLatin1(columns[i]));
            QObject::connect(fields[i], &BoundWidget::DataError, [this] { ++errors; });
            QObject::connect(fields[i], &BoundWidget::userChanged, [this] { ++userChanges; });
        }
        controls_test::showActive(widget);
    }

    int asked = 0;

    // Every field's starter: counts the requests and gives what gives does.
    void setRowStarter(const std::function<bool()>& gives)
    {
        for (BoundWidget* field : fields)
            field->setRowStarter([this, gives] {
                ++asked;
                return gives();
            });
    }
};

struct Case {
    const char* what;
    std::function<BoundWidget*(Window&)> field;
    std::function<void(Window&)> enter;
    const char* column;
    Variant written;
    QString shown; // the control's text once written
};

std::vector<Case> cases()
{
    const auto name = [](Window& w) -> BoundWidget* { return w.name; };
    const auto nameLine = [](Window& w) -> QLineEdit& { return *w.name->findChild<QLineEdit*>(); };
    return {
        {"paste into a text box", name, [=](Window& w) { pasteText(nameLine(w), "GARCÍA"); }, "NOMBRE",
         Variant("GARCÍA"), "GARCÍA"},
        {"drop on a text box", name, [=](Window& w) { dropText(nameLine(w), "PÉREZ"); }, "NOMBRE",
         Variant("PÉREZ"), "PÉREZ"},
        {"composed letter", name, [=](Window& w) { composeText(nameLine(w), "é"); }, "NOMBRE", Variant("é"), "é"},
        {"emoji", name, [=](Window& w) { composeText(nameLine(w), "😀"); }, "NOMBRE", Variant("😀"), "😀"},
        {"paste into a masked box", [](Window& w) -> BoundWidget* { return w.nif; },
         [](Window& w) {
             // An empty masked box takes text from its first position on.
             w.nif->setFocus();
             pasteText(*w.nif->findChild<QLineEdit*>(), "x1234567l");
         },
         "NIF", Variant("X1234567L"),
         "X1234567L"},
        {"paste into a date picker", [](Window& w) -> BoundWidget* { return w.since; },
         [](Window& w) { pasteText(*w.since->findChild<QLineEdit*>(), "05/03/2012"); }, "FALTA",
         Variant(DateValue(QDate(2012, 3, 5))), "05/03/2012"},
        {"a list's choice", [](Window& w) -> BoundWidget* { return w.province; },
         [](Window& w) { w.province->findChild<QComboBox*>()->setCurrentIndex(3); }, "PROVINCIA",
         Variant(std::int16_t(28)), "MADRID"},
    };
}

QString shownText(BoundWidget& field)
{
    if (auto* masked = qobject_cast<MaskedEdit*>(&field))
        return masked->ClipText();
    if (auto* picker = qobject_cast<DatePicker*>(&field))
        return picker->Text();
    if (auto* combo = qobject_cast<DataCombo*>(&field))
        return combo->Text();
    return static_cast<BoundTextBox&>(field).Text();
}

} // namespace

TEST(RowStarter, WhateverIsEnteredWithNoRowGoesToTheRowTheStarterGives)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        Window w;
        w.setRowStarter([&] {
            w.dc.Recordset()->AddNew();
            // Defaults, in the field and in a control, that what was
            // entered wins over.
            w.dc.Recordset()->setFieldValue(w.dc.Recordset()->fieldIndex(c.column), Variant());
            w.name->setText("POR DEFECTO");
            return true;
        });
        BoundWidget& field = *c.field(w);
        c.enter(w);

        EXPECT_EQ(w.asked, 1);
        EXPECT_EQ(w.errors, 0);
        EXPECT_EQ(w.userChanges, 1);
        const auto rs = w.dc.Recordset();
        ASSERT_FALSE(rs->isEOF());
        EXPECT_EQ(rs->EditMode(), adEditAdd);
        EXPECT_EQ(rs->value(QString::fromLatin1(c.column)), c.written);
        EXPECT_EQ(shownText(field), c.shown);

        // Undoing the new row leaves nothing behind, the field's own undo
        // included.
        rs->CancelUpdate();
        EXPECT_TRUE(shownText(field).isEmpty());
        if (auto* line = field.findChild<QLineEdit*>()) {
            line->undo();
            EXPECT_TRUE(shownText(field).isEmpty());
        }
        EXPECT_EQ(w.asked, 1);
        EXPECT_EQ(w.errors, 0);
    }
}

TEST(RowStarter, WithNoRowGivenOrNothingEnteredTheEditIsTakenBack)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        Window w;
        w.setRowStarter([] { return false; });
        BoundWidget& field = *c.field(w);
        c.enter(w);
        EXPECT_EQ(w.asked, 1);
        EXPECT_TRUE(shownText(field).isEmpty());
        EXPECT_TRUE(w.dc.Recordset()->isEOF());
        EXPECT_EQ(w.errors, 0);
        EXPECT_EQ(w.userChanges, 0);
    }

    // Keys that leave a box empty ask for nothing.
    Window w;
    w.setRowStarter([] { return true; });
    for (BoundWidget* field : {static_cast<BoundWidget*>(w.nif), static_cast<BoundWidget*>(w.name)}) {
        field->setFocus();
        for (const auto& key : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace),
                                QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Z)})
            QTest::keySequence(field->findChild<QLineEdit*>(), key);
    }
    EXPECT_EQ(w.asked, 0);
    EXPECT_TRUE(w.dc.Recordset()->isEOF());
    EXPECT_EQ(w.errors, 0);
    EXPECT_EQ(w.userChanges, 0);
}

// Without a starter a control still reports the missing row, as any write.
TEST(RowStarter, WithoutAStarterAPasteWithNoRowIsADataError)
{
    Window w;
    int number = 0;
    QObject::connect(w.name, &BoundWidget::DataError, [&number](int n, const QString&) { number = n; });
    pasteText(*w.name->findChild<QLineEdit*>(), "GARCÍA");
    EXPECT_EQ(number, 3021);
}
