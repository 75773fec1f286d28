// A number typed into a record window's number field shows in the field's
// format as soon as the clerk leaves the field ("12,5" -> "12,50"), as a
// stored one does, not only after the save; the row holds what was typed.

#include "program/WindowCatalog.h"

#include "platform/Conversions.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/WindowContexts.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>

using platform::controls::BoundTextBox;
using testsupport::WindowHarness;

namespace {

TEST(NumbersShownInTheirFormat, ANumberTypedShowsInItsFieldsFormatOnceTheClerkLeavesIt)
{
    const auto contract = testsupport::contractContext;
    const auto invoice = testsupport::invoiceContext;
    struct Case {
        const char* window;
        std::function<void(QWidget&)> prepare;
        const char* field;
        const char* typed;
        const char* shown;
        double held;
    };
    const std::vector<Case> cases = {
        {"frmUSUARIOS_CONCEPTOS",
         [contract](QWidget& w) {
             contract(w);
             w.setProperty("CodUsuario", 10001);
         },
         "txtNUNID_CONCEPTO", "12,5", "12,50", 12.5},
        {"frmPERFILES_CONCEPTOS",
         [contract](QWidget& w) {
             contract(w);
             w.setProperty("CodPerfil", QStringLiteral("COMP"));
             w.setProperty("CodConcepto", QStringLiteral("COM"));
         },
         "txtNUNID_CONCEPTO", "3,5", "3,50", 3.5},
        {"frmFACTURASPAGADORDETALLES", invoice, "txtNUNID_FACTPAGDET", "2,5", "2,50", 2.5},
        {"frmFACTURASPAGADORDETALLES", invoice, "txtPRECUNID_FACTPAGDET", "5,25", "5,2500 €", 5.25},
        {"frmUSUARIOS", contract, "txtACUENTAIMP_FACTPAG", "1234,5", "1.234,50 €", 1234.5},
        {"frmFACTURASPAGADOR", invoice, "txtACUENTAIMP_FACTPAG", "1,5", "1,50 €", 1.5},
    };
    for (const Case& c : cases) {
        // The trace names the window and field, so a failure says which case broke.
        SCOPED_TRACE(std::string(c.window) + " " + c.field);
        // Each case gets a fresh harness and database, so no window, focus or row carries over
        // from the case before.
        WindowHarness harness;
        // One row of each kind is stored, with default values, before the windows are registered
        // and the case's window is opened.
        harness.db().addProfileConcept({});
        harness.db().addUserConcept({});
        harness.db().addInvoice({});
        harness.db().addInvoiceLine({});
        program::registerWindows();
        QWidget* window = harness.open(QString::fromLatin1(c.window), c.prepare);
        ASSERT_NE(window, nullptr);
        auto* box = harness.control<BoundTextBox>(QString::fromLatin1(c.field));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(testsupport::focusAsClerk(*box));
        // Selecting all makes the typed keys replace the field's current text instead of adding to
        // it.
        box->lineEdit()->selectAll();
        // The trailing tab moves focus out of the field, which is the moment the format must be
        // applied.
        testsupport::typeAtOnce(QString::fromLatin1(c.typed) + QLatin1Char('\t'));
        EXPECT_FALSE(box->isAncestorOf(QApplication::focusWidget())) << "the field was left";
        // The shown text carries the field's own format: "5,25" in the unit price becomes "5,2500
        // €", and "1234,5" gains a grouping point as "1.234,50 €".
        EXPECT_EQ(box->Text(), QString::fromUtf8(c.shown));
        // The bound row keeps the number as typed. For example, 5.25 stays 5.25 and does not
        // become the text shown.
        EXPECT_DOUBLE_EQ(platform::CDbl(box->DataSource()->Recordset()->value(box->DataField())), c.held);
    }
}

} // namespace
