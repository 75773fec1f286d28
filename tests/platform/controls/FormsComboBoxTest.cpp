// The multi-column combo: columns and widths, value of the bound column,
// Null for text that matches no row, list-only style, completion, binding.

#include "tests/platform/controls/ControlsTestSupport.h"

#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::controls;
using namespace platform::db;
using controls_test::TestDb;

namespace {

std::vector<std::vector<Variant>> concepts()
{
    return {
        {"01", "CUOTA MENSUAL", "Cuota", "30,00 €"},
        {"02", "COMEDOR", Variant::null(), "4,50 €"},
        {"10", "TRANSPORTE", "Ruta", "12,25 €"},
    };
}

// The concept combo of the profile line window.
void setUpConceptCombo(FormsComboBox& combo)
{
    combo.setColumnCount(4);
    combo.setBoundColumn(1);
    combo.setTextColumn(1);
    combo.setColumnWidths("42; 225; 0; 65");
    combo.setListWidth(337);
    combo.setListRows(12);
    combo.setStyle(fmStyleDropDownList);
    combo.setMaxLength(5);
    combo.setList(concepts());
}

int thrownNumber(const std::function<void()>& work)
{
    try {
        work();
    } catch (const VbError& error) {
        return error.number();
    }
    return 0;
}

} // namespace

TEST(FormsComboBox, ColumnWidthsAreReadInPoints)
{
    struct Case {
        const char* text;
        std::vector<std::optional<double>> widths;
    };
    const std::vector<Case> cases = {
        {"47; 200; 0; 65", {47.0, 200.0, 0.0, 65.0}},
        {"0;53", {0.0, 53.0}},
        {"5", {5.0}},
        {"1 in;2,54 cm; ;20pt", {72.0, 72.0, std::nullopt, 20.0}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto widths = parseColumnWidths(QString::fromUtf8(c.text));
        ASSERT_EQ(widths.size(), c.widths.size());
        for (size_t i = 0; i < widths.size(); ++i) {
            ASSERT_EQ(widths[i].has_value(), c.widths[i].has_value());
            if (widths[i]) {
                EXPECT_NEAR(*widths[i], *c.widths[i], 1e-9);
            }
        }
    }
}

TEST(FormsComboBox, ListOnlyComboGivesTheBoundColumnAndItsRowsColumns)
{
    FormsComboBox combo;
    setUpConceptCombo(combo);
    std::vector<std::string> events;
    QObject::connect(&combo, &FormsComboBox::Click, [&] { events.push_back("Click"); });
    QObject::connect(&combo, &BoundWidget::Change, [&] { events.push_back("Change"); });

    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Value(), Variant::null());
    EXPECT_EQ(combo.Column(1), Variant::null());
    combo.setValue("02");
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.Text(), "02");
    EXPECT_EQ(combo.Column(1), Variant("COMEDOR"));
    EXPECT_EQ(combo.Column(3), Variant("4,50 €"));
    EXPECT_EQ(combo.Column(2), Variant::null());
    EXPECT_EQ(combo.Column(1, 2), Variant("TRANSPORTE"));
    EXPECT_EQ(combo.List(0, 1), Variant("CUOTA MENSUAL"));
    EXPECT_EQ(events, (std::vector<std::string>{"Change", "Click"}));

    // A value no row has, in the list-only style: error 380, nothing changes.
    EXPECT_EQ(thrownNumber([&] { combo.setValue("99"); }), 380);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(thrownNumber([&] { combo.Column(4); }), 381);
    EXPECT_EQ(thrownNumber([&] { combo.List(3, 0); }), 381);

    // Typed letters search the shown column.
    combo.SetFocus();
    controls_test::typeText(&combo, "1");
    EXPECT_EQ(combo.Value(), Variant("10"));

    // The drop-down: hidden zero-width column, widths in points, list width.
    QTableView* view = combo.listView();
    EXPECT_TRUE(view->isColumnHidden(2));
    EXPECT_FALSE(view->isColumnHidden(3));
    EXPECT_GT(view->columnWidth(1), 4 * view->columnWidth(0));
    EXPECT_EQ(view->minimumWidth(), twipsToPixelsX(337 * 20));
    EXPECT_EQ(combo.comboBox()->maxVisibleItems(), 12);

    // The list changed by the loaders.
    combo.AddItem("20");
    combo.setList(3, 1, "NUEVO");
    EXPECT_EQ(combo.ListCount(), 4);
    EXPECT_EQ(combo.List(3, 1), Variant("NUEVO"));
    combo.RemoveItem(0);
    EXPECT_EQ(combo.ListIndex(), 1); // "10" moved up
    EXPECT_EQ(combo.Value(), Variant("10"));
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_EQ(combo.Value(), Variant::null());
}

TEST(FormsComboBox, TextOfNoRowGivesNullAndTypingCompletes)
{
    QWidget window;
    auto* company = new FormsComboBox(&window);
    company->setColumnCount(2);
    company->setColumnWidths("0;153");
    company->setListWidth(154);
    company->setList({{"001", "EMPRESA UNO"}, {"002", "SEGUNDA EMPRESA"}, {"003", "TERCERA"}});
    int userChanges = 0;
    QObject::connect(company, &BoundWidget::userChanged, [&] { ++userChanges; });
    controls_test::showActive(window);

    company->setValue("002");
    EXPECT_EQ(company->Text(), "SEGUNDA EMPRESA"); // the first column of width
    company->setText("nada");
    EXPECT_EQ(company->ListIndex(), -1);
    EXPECT_EQ(company->Value(), Variant::null());
    EXPECT_EQ(userChanges, 0);

    company->SetFocus();
    company->comboBox()->lineEdit()->selectAll();
    controls_test::typeText(company, "te");
    EXPECT_EQ(company->Text().toUpper(), "TERCERA");
    EXPECT_EQ(company->Value(), Variant("003"));
    EXPECT_GT(userChanges, 0);

    // The completion typed over: the text matches no row.
    company->comboBox()->lineEdit()->selectAll();
    controls_test::typeText(company, "zz");
    EXPECT_EQ(company->Text(), "zz");
    EXPECT_EQ(company->Value(), Variant::null());
    EXPECT_FALSE(company->MatchedWithList());

    // Without completion, a prefix stays a prefix.
    company->setMatchEntry(fmMatchEntryNone);
    company->comboBox()->lineEdit()->selectAll();
    controls_test::typeText(company, "te");
    EXPECT_EQ(company->Text(), "te");
    EXPECT_EQ(company->Value(), Variant::null());

    // An unmatched value in the drop-down-combo style becomes the text.
    company->setValue("999");
    EXPECT_EQ(company->Text(), "999");
    EXPECT_EQ(company->Value(), Variant::null());
}

TEST(FormsComboBox, BoundToAField)
{
    TestDb db;
    DataControl dc;
    db.setUp(dc, "SELECT * FROM PERSONAS ORDER BY ID");
    FormsComboBox combo;
    setUpConceptCombo(combo);
    combo.setDataSource(&dc);
    combo.setDataField("CONCEPTO");
    EXPECT_EQ(combo.Value(), Variant("01"));
    EXPECT_EQ(combo.Column(1), Variant("CUOTA MENSUAL"));

    combo.comboBox()->setCurrentIndex(2); // the user's choice
    EXPECT_EQ(dc.Recordset()->value("CONCEPTO"), Variant("10"));
    dc.Recordset()->MoveNext();
    EXPECT_EQ(db.read("SELECT CONCEPTO FROM PERSONAS WHERE ID = 1"), Variant("10"));
    EXPECT_EQ(combo.Value(), Variant("02"));
    dc.Recordset()->MoveNext(); // Null: nothing chosen
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    combo.setListIndex(0); // by code: written
    EXPECT_EQ(dc.Recordset()->value("CONCEPTO"), Variant("01"));
    combo.setListIndex(-1);
    EXPECT_EQ(dc.Recordset()->value("CONCEPTO"), Variant::null());
}

TEST(FormsComboBox, AValuePaddedWithBlanksIsItsRow)
{
    // Codes written padded ("02   ") are the list's codes, as the
    // database's text comparison has it; other differences are no match.
    FormsComboBox combo;
    setUpConceptCombo(combo);
    combo.setStyle(fmStyleDropDownCombo);
    struct Case {
        const char* value;
        int row;
    };
    for (const Case& c : {Case{"02   ", 1}, Case{"10 ", 2}, Case{"01", 0}, Case{" 02", -1}, Case{"0 2", -1}}) {
        SCOPED_TRACE(c.value);
        combo.setValue(Variant(c.value));
        EXPECT_EQ(combo.ListIndex(), c.row);
        EXPECT_EQ(combo.Value().isNull(), c.row < 0);
    }
}
