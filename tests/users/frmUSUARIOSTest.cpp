// The service-user window offscreen on a fixture database with scripted
// message boxes: which users it shows and how it refuses to open, the state
// filter and the sorts, the deletion guard, Escape, closing and resizing.

#include "users/frmUSUARIOS.h"
#include "users/FichaUsuario.h"

#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::Variant;
using testsupport::WindowHarness;
using users::frmUSUARIOS;

namespace {

// The title every scripted message box in these tests carries; each harness.expect call gives the
// box's text, buttons and icon, title and the answer to return, and is set up before the action
// that raises the box.
const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kCannotOpen = QStringLiteral("No es posible abrir el formulario en este momento.");
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");

// Each test gets a new harness with its own fixture database. SetUp seeds two payers and three
// users, and one of the users has left.
class frmUSUARIOSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state filter is set to "ALTA" before any window opens, so a window opened without a
        // caller context shows only the two current users out of the three.
        app::Globales::USUARIOSFILTROESTADO = QStringLiteral("ALTA");
        harness.db().addPayer({.nif = QStringLiteral("12345678Z"), .surname1 = QStringLiteral("GARCÍA"),
                               .surname2 = QStringLiteral("LÓPEZ"), .name = QStringLiteral("ANA")});
        harness.db().addPayer({.nif = QStringLiteral("87654321X"), .surname1 = QStringLiteral("ALONSO"),
                               .surname2 = QStringLiteral("RUIZ"), .name = QStringLiteral("LUIS")});
        // Users 10001 and 10003 share the payer GARCÍA LÓPEZ and 10002 has ALONSO RUIZ, which is
        // why a payer sort puts 10001 and 10003 together.
        harness.db().addUser({.code = 10001, .payer = QStringLiteral("12345678Z"), .surname1 = QStringLiteral("BLANCO")});
        harness.db().addUser({.code = 10002, .payer = QStringLiteral("87654321X"), .surname1 = QStringLiteral("ARIAS")});
        // The only user with state "B" and a leaving date: the ALTA filter hides this user, and
        // the Baja filter and every caller context show it.
        harness.db().addUser({.code = 10003,
                              .payer = QStringLiteral("12345678Z"),
                              .surname1 = QStringLiteral("CANO"),
                              .state = QStringLiteral("B"),
                              .left = QStringLiteral("2012-06-30")});
        // The window type is registered before open, which creates the window by the name
        // "frmUSUARIOS".
        harness.registerWindow<frmUSUARIOS>();
    }

    // Returns the window, or nullptr when it refuses to open. The optional prepare sets the
    // caller's context fields on the window inside harness.open, and an empty function leaves the
    // window's own defaults.
    frmUSUARIOS* open(const std::function<void(frmUSUARIOS&)>& prepare = {})
    {
        return harness.open<frmUSUARIOS>(QStringLiteral("frmUSUARIOS"), [&](frmUSUARIOS& w) {
            // An empty std::function must not be called, so the caller's prepare runs only when
            // one was given.
            if (prepare)
                prepare(w);
        });
    }

    // Reads the first surname of the primary recordset's current row, which tells which user the
    // window is on after a sort, a filter or a move.
    static QString surname(frmUSUARIOS& window)
    {
        return platform::CStr(window.DatPrimaryRs().Recordset()->value(QStringLiteral("APELLIDO1_USU")));
    }

    // Owns the fixture database, the scripted prompts and the opened windows for a single test.
    WindowHarness harness;
};

TEST_F(frmUSUARIOSTest, ShowsTheContractsRegisteredUsersWithTheirPages)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), " Usuarios");
    // Three users exist, so a count of 2 shows that the "ALTA" filter from SetUp was applied at
    // load.
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 2); // the departed one filtered out
    EXPECT_EQ(surname(*window), "ARIAS");
    EXPECT_EQ(window->txtCOD_USU()->Text(), "10002");
    // The payer's display name is built as "surname1 surname2, name" from the payers table through
    // the user's NIF.
    EXPECT_EQ(window->txtPagadorApeNom()->Text(), "ALONSO RUIZ, LUIS");
    EXPECT_EQ(window->txtNIFPAGADOR()->Text(), "87654321X");
    EXPECT_TRUE(window->optEstadoAlta()->isChecked());
    EXPECT_EQ(window->filtroEstado(), "ALTA");
    // The window remembers the user it is positioned on, here the first row shown.
    EXPECT_EQ(window->ultimoUsuario(), 10002);
    EXPECT_FALSE(window->txtObjContrato()->Text().isEmpty());
    ASSERT_NE(window->SSTab1(), nullptr);
    EXPECT_EQ(window->SSTab1()->TabCaption(0), "&Datos Personales");
    EXPECT_EQ(window->SSTab1()->TabCaption(1), "Datos &Contrato");
    EXPECT_TRUE(window->NavegadorReg1()->AllowBuscar());
    // A freshly loaded row counts as unchanged, so nothing prompts on closing.
    EXPECT_FALSE(window->rowChanged());
}

TEST_F(frmUSUARIOSTest, OpenedForOneUserOrPayerShowsThemWhateverTheirState)
{
    struct Case {
        const char* opener;
        std::function<void(frmUSUARIOS&)> prepare;
        int rows;
        QString first;
    };
    // Expected counts: the invoice caller sees only user 10003 even though that user left; the
    // payer caller sees the two users of 12345678Z, BLANCO first; the list caller sees all three.
    const std::vector<Case> cases = {
        // The payer-invoice window on a departed user: that user, not a new row.
        {"payer invoice",
         [](frmUSUARIOS& w) {
             w.CodEmpresa = QStringLiteral("E01");
             w.CodContrato = QStringLiteral("C0001");
             w.CodUsuario = 10003;
             w.LlamadoDesdeFacturas = true;
         },
         1, "CANO"},
        {"payer window",
         [](frmUSUARIOS& w) {
             w.CodEmpresa = QStringLiteral("E01");
             w.CodContrato = QStringLiteral("C0001");
             w.NifPagador = QStringLiteral("12345678Z");
             w.LlamadoDesdePagadores = true;
         },
         2, "BLANCO"},
        {"user list",
         [](frmUSUARIOS& w) {
             w.CodEmpresa = QStringLiteral("E01");
             w.CodContrato = QStringLiteral("C0001");
             w.LlamadoDesdeListado = true;
         },
         3, "ARIAS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        frmUSUARIOS* window = open(c.prepare);
        ASSERT_NE(window, nullptr);
        auto rs = window->DatPrimaryRs().Recordset();
        EXPECT_EQ(rs->RecordCount(), c.rows);
        // When opened on a given user, the recordset must not be left adding a new row.
        EXPECT_NE(rs->EditMode(), platform::db::adEditAdd);
        EXPECT_EQ(surname(*window), c.first);
        EXPECT_TRUE(window->optEstadoTodos()->isChecked());
        EXPECT_EQ(window->filtroEstado(), "TODOS");
        // The user list holds "Todos".
        if (window->LlamadoDesdeListado) {
            harness.click(QStringLiteral("optEstadoBaja"));
            EXPECT_TRUE(window->optEstadoTodos()->isChecked());
            EXPECT_EQ(rs->RecordCount(), 3);
        }
        // Closing and pumping events unloads the window, so the next case opens a new one with its
        // own context.
        harness.click(QStringLiteral("cmdClose"));
        QApplication::processEvents();
        EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS")));
    }
}

// In both cases the window shows the "cannot open" box and never loads.
TEST_F(frmUSUARIOSTest, WithoutACompanyAndContractItRefusesToOpen)
{
    struct Case {
        const char* name;
        QString company; // the working state's
        QString contract;
        QString codEmpresa; // the context
    };
    // In the second case the context names company E01 but its CodContrato stays empty.
    const std::vector<Case> cases = {
        {"no current contract", QStringLiteral("E01"), QString(), QString()},
        {"a company without contract", QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("E01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::Globales::EMPRESA = c.company;
        app::Globales::CONTRATO = c.contract;
        // The box appears during open, so its answer is scripted beforehand.
        harness.expect(kCannotOpen, mb::Exclamation, kTitle, mb::OK);
        EXPECT_EQ(open([&](frmUSUARIOS& w) { w.CodEmpresa = c.codEmpresa; }), nullptr);
        QApplication::processEvents();
        EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS")));
    }
}

// While the row has unsaved edits, both the filter options and the sort buttons are refused with
// the same box. Once the edits are undone, the sort is kept across filter changes.
TEST_F(frmUSUARIOSTest, TheStateFilterIsRefusedOnAChangedRowAndKeepsTheSort)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    auto rs = window->DatPrimaryRs().Recordset();

    // Typing into a bound field marks the row changed, which arms the save-first guard.
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("PEPA"));
    ASSERT_TRUE(window->rowChanged());
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    // The refused click must leave the radio buttons, the filter and the row count as they were.
    harness.click(QStringLiteral("optEstadoBaja"));
    EXPECT_TRUE(window->optEstadoAlta()->isChecked());
    EXPECT_FALSE(window->optEstadoBaja()->isChecked());
    EXPECT_EQ(window->filtroEstado(), "ALTA");
    EXPECT_EQ(rs->RecordCount(), 2);
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    // The refused sort leaves the recordset's Sort empty.
    harness.click(QStringLiteral("cmdOrdenPagadorDes"));
    EXPECT_EQ(rs->Sort(), "");
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // The undo shows its information box and clears the changed flag, so the clicks that follow
    // are accepted.
    window->deshacerCambios();

    harness.click(QStringLiteral("cmdOrdenPagadorDes"));
    EXPECT_EQ(surname(*window), "BLANCO"); // GARCÍA's user before ALONSO's
    harness.click(QStringLiteral("optEstadoTodos"));
    EXPECT_EQ(window->filtroEstado(), "TODOS");
    ASSERT_EQ(rs->RecordCount(), 3);
    QStringList payers;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        payers << platform::CStr(rs->value(QStringLiteral("PAGADOR")));
    // Both GARCÍA users come before the ALONSO user, confirming the descending payer order after
    // the requery.
    EXPECT_EQ(payers, (QStringList{"GARCÍA LÓPEZ, ANA", "GARCÍA LÓPEZ, ANA", "ALONSO RUIZ, LUIS"}));

    // The Baja filter leaves only CANO and shows the leaving-date picker.
    harness.click(QStringLiteral("optEstadoBaja"));
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(surname(*window), "CANO");
    EXPECT_FALSE(window->DTP_FBAJA()->isHidden());
    harness.click(QStringLiteral("cmdOrdenCodUsuAsc"));
    harness.click(QStringLiteral("optEstadoAlta"));
    // With code-ascending order, returning to Alta puts 10001 first and hides the leaving date
    // again.
    EXPECT_EQ(window->txtCOD_USU()->Text(), "10001");
    EXPECT_TRUE(window->DTP_FBAJA()->isHidden());
}

// Deletion is refused with a count of the invoices and invoice lines linked to the user, and the
// row stays. A user with no invoices is deleted after a confirmation.
TEST_F(frmUSUARIOSTest, DeletingAUserWithInvoicesShowsTheGuardsText)
{
    // A run, an invoice and two detail lines are tied to user 10002, which the guard reports as 1
    // and 2.
    harness.db().addRun({});
    harness.db().addInvoice({.payer = QStringLiteral("87654321X"), .user = 10002});
    harness.db().addInvoiceLine({.user = 10002});
    harness.db().addInvoiceLine({.order = 2, .user = 10002});
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->txtCOD_USU()->Text(), "10002");
    // The whole text is matched exactly, including the "\r" separators and the plural wording for
    // two details.
    harness.expect(QStringLiteral("No es posible eliminar el Usuario seleccionado porque la Base de Datos tiene:\r\r"
                                  "    1 Factura viculada\r    2 Detalles de Factura viculados"),
                   mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
    // The refused delete leaves exactly one row for 10002.
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("COD_USU=10002")), 1);

    // A user without invoices goes.
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    // The next row is the other current user, who has no invoices.
    ASSERT_EQ(window->txtCOD_USU()->Text(), "10001");
    // The confirmation defaults to its second button, No, and the script answers Yes, so deletion
    // proceeds and an information box follows.
    harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Question + mb::DefaultButton2,
                   kTitle, mb::Yes);
    harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("COD_USU=10001")), 0);
}

TEST_F(frmUSUARIOSTest, EscapeRestoresAndCancelOnClosingKeepsTheWindow)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("PEPA"));
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // Escape on a changed row undoes the edit with an information box instead of closing the
    // window.
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    // The field goes back to its stored value, not to an empty one.
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtNombre"))->Text(), "LUCÍA");
    EXPECT_FALSE(window->rowChanged());
    // The caret stays in the field typed in.
    EXPECT_TRUE(harness.control<QWidget>(QStringLiteral("txtNombre"))->isAncestorOf(QApplication::focusWidget()));

    harness.type(QStringLiteral("txtNombre"), QStringLiteral("PEPA"));
    // Closing with unsaved edits asks Yes/No/Cancel, and the script answers Cancel.
    harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                   mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."),
                   mb::Cancel);
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    // After Cancel the window stays loaded with the typed text, and its context is still intact.
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS")));
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtNombre"))->Text(), "PEPA");
    EXPECT_EQ(window->CodContrato, "C0001");
}

// Escape typed in the open "Grupo" list closes the list and nothing else:
// the user keeps the changes; the next Escape is the window's.
TEST_F(frmUSUARIOSTest, EscapeInAnOpenListOnlyClosesIt)
{
    // A group row is added so that the Grupo list has an entry to drop down.
    harness.db().addGroup({});
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    // The window is made active so that the synthetic key presses reach its focused widget
    // offscreen.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("PEPA"));
    // Grupo sits on the second page, Datos Contrato, which must be shown before it can take focus.
    window->SSTab1()->setTab(1);
    harness.focus(QStringLiteral("dcmGrupo"));
    auto* grupo = harness.control<platform::controls::DataCombo>(QStringLiteral("dcmGrupo"));
    ASSERT_NE(grupo, nullptr);
    // F4 opens the combo's drop-down list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(grupo->comboBox()->view()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(grupo->comboBox()->view()->isVisible());
    EXPECT_TRUE(window->rowChanged());
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtNombre"))->Text(), "PEPA");

    // (Offscreen, the focus does not come back by itself from the list.)
    harness.focus(QStringLiteral("dcmGrupo"));
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->rowChanged());
}

TEST_F(frmUSUARIOSTest, ResizingBelowTheMinimumSnapsBack)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    // The window is first made larger than its minimum, so the shrink below really changes its
    // size.
    window->resize(platform::twipsToPixelsX(15000), platform::twipsToPixelsY(9000));
    QApplication::processEvents();
    window->resize(platform::twipsToPixelsX(5000), platform::twipsToPixelsY(4000));
    QApplication::processEvents();
    // An allowance of 15 twips, one pixel at 96 DPI, absorbs rounding in the twip-pixel
    // conversion.
    EXPECT_GE(platform::pixelsToTwipsX(window->width()), users::kAnchoMinimo - 15);
    EXPECT_GE(platform::pixelsToTwipsY(window->height()), users::kAltoMinimo - 15);
    // After snapping back, the page control is still laid out with a nonzero height.
    EXPECT_GT(window->SSTab1()->height(), 0);
}

} // namespace
