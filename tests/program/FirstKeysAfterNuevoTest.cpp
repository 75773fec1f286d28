// A clerk's first keys on a new row: "Nuevo" clicked with the mouse (the
// navigator's, or the payer list's), then typed straight into the focused
// widget, without a click, then Tab. The focus is in the window's first
// field, the keys land there and the row holds them.

#include "program/WindowCatalog.h"

#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/controls/BoundWidget.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "tests/support/WindowHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using platform::controls::BoundWidget;
using testsupport::WindowHarness;

namespace {

// Describes the focused widget for a failure message as "name in window", or "nothing" when no
// widget holds the focus.
QString focusedName()
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() + QStringLiteral(" in ") + focused->window()->objectName()
                   : QStringLiteral("nothing");
}

TEST(FirstKeysAfterNuevo, TheKeysTypedAfterNuevoLandInTheFirstFieldOfEveryRecordWindow)
{
    // One window to try: the window opened, an optional set-up run on it before it opens, the
    // button path clicked, the window expected to hold the new row, the field that must get the
    // focus and the text typed there.
    struct Case {
        const char* window;
        std::function<void(QWidget&)> prepare;
        const char* nuevo; // the button clicked
        const char* opened; // the window of the new row
        const char* field;
        const char* typed;
    };
    // Gives the company and contract to windows that need them; frmPERFILES uses it as it is and
    // frmUSUARIOS_CONCEPTOS adds a user code to it.
    const auto contract = [](QWidget& w) {
        w.setProperty("CodEmpresa", testsupport::kCompany);
        w.setProperty("CodContrato", testsupport::kContract);
    };
    const std::vector<Case> cases = {
        {"frmCLIENTES", {}, "NavegadorReg1/CmdNew", "frmCLIENTES", "MkCIF", "G50123454"},
        {"frmPAGADORES", {}, "NavegadorReg1/CmdNew", "frmPAGADORES", "MkNIF", "11111111H"},
        {"frmPAGADORES_LISTADO", {}, "cmdNueva", "frmPAGADORES", "MkNIF", "33333333P"},
        {"frmUSUARIOS", {}, "NavegadorReg1/CmdNew", "frmUSUARIOS", "txtAPELLIDOS_0", "GARCIA"},
        {"frmEMPRESAS", {}, "NavegadorReg1/CmdNew", "frmEMPRESAS", "MkCódigoEmpresa", "XYZ"},
        {"frmCONTRATOS",
         [](QWidget& w) {
             // The contracts window is given a company and a client instead of a contract.
             w.setProperty("CodEmpresa", testsupport::kCompany);
             w.setProperty("NifCliente", testsupport::kClient);
         },
         "NavegadorReg1/CmdNew", "frmCONTRATOS", "MkCOD_CTO", "C0009"},
        {"frmPERFILES", contract, "NavegadorReg1/CmdNew", "frmPERFILES", "txtCOD_PERFIL", "TARDE"},
        {"frmUSUARIOS_CONCEPTOS",
         [contract](QWidget& w) {
             contract(w);
             w.setProperty("CodUsuario", 10001);
         },
         "NavegadorReg1/CmdNew", "frmUSUARIOS_CONCEPTOS", "CmbF_COD_CONCEPTO", "DES"},
    };
    // A harness is built for each case, so the rows and windows of one case are not those of the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        WindowHarness harness;
        harness.db().addUser({});
        harness.db().addProfile({});
        // The concepts case types "DES" into its concept list, so that concept must be stored
        // before the window opens.
        harness.db().addConcept({.code = QStringLiteral("DES"), .name = QStringLiteral("DESAYUNO")});
        program::registerWindows();
        QWidget* window = harness.open(QString::fromLatin1(c.window), c.prepare);
        ASSERT_NE(window, nullptr);
        // The window is made active and the events run, so the click and keys below reach it as a
        // clerk's would.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();

        auto* nuevo = harness.control<QAbstractButton>(QString::fromLatin1(c.nuevo));
        ASSERT_NE(nuevo, nullptr);
        QTest::mouseClick(nuevo, Qt::LeftButton);
        QApplication::processEvents();
        // The new row may open in another window: the payer list's "cmdNueva" opens frmPAGADORES,
        // so the window is looked up by name, not taken to be window.
        QWidget* opened = platform::findForm(QString::fromLatin1(c.opened));
        ASSERT_NE(opened, nullptr);
        if (opened != window) {
            // A window the click opened is adopted by the harness, which the field lookup below
            // goes through, and made active so the keys reach it.
            harness.adopt(opened);
            opened->activateWindow();
            QApplication::setActiveWindow(opened);
            QApplication::processEvents();
        }
        auto* field = harness.control<BoundWidget>(QString::fromUtf8(c.field));
        ASSERT_NE(field, nullptr);
        // The focus may be in a child editor of the bound widget, such as the line edit inside a
        // masked field, so ancestry is checked rather than equality.
        ASSERT_TRUE(QApplication::focusWidget() && field->isAncestorOf(QApplication::focusWidget()))
            << "the focus is on " << focusedName().toStdString();

        // The keys go to whatever holds the focus, with no click first, so the test passes only if
        // "Nuevo" itself put the caret in the field.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        // Tab must take the focus out of the field, as the clerk's Tab does, before the stored
        // value is read.
        EXPECT_FALSE(field->isAncestorOf(QApplication::focusWidget()));
        // The record's column bound to the field must hold exactly the typed text, read through
        // the field's data source rather than from the widget.
        EXPECT_EQ(platform::CStr(field->DataSource()->Recordset()->value(field->DataField())),
                  QString::fromLatin1(c.typed));
    }
}

} // namespace
