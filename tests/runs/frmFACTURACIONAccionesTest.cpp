// The billing-run window's action list on a fixture run: the entries as it
// opens, the focus back on the list without a choice, and the
// generate / refuse / delete-all cycle through the button, and a bulk
// change that reads the list once.

#include "runs/frmFACTURACION.h"
#include "runs/EstadosReciboReglas.h"
#include "runs/frmESTADOSRECIBO.h"

#include "app/Globales.h"
#include "billing/PideNumFacturacion.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

namespace mb = platform::mb;
using runs::frmFACTURACION;

// Title that every message box in these tests is expected to carry.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// SetUp builds a contract, a concept, two users with one user concept each and one run, then opens
// the run window on run 12/0001.
class frmFACTURACIONAccionesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        db.addContract({});
        db.addConcept({});
        db.addUser({.code = 1, .surname1 = "CANO"});
        db.addUser({.code = 2, .surname1 = "ABAD"});
        for (int user : {1, 2})
            db.addUserConcept({.user = user});
        db.addRun({});
        harness.registerWindow<frmFACTURACION>();
        // Answers the engine's numbering request without showing a dialog: it copies the requested
        // year and number and sets the user number to "-1". TearDown clears it so later tests use
        // the default.
        billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
            app::Globales::AnyoFacturaSeleccionado = request.anyo;
            app::Globales::NumFacturaSeleccionado = request.numFactura;
            app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
        });
        // Properties are set in the callback, before the window has loaded its run.
        w = harness.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& f) {
            f.setProperty("CodEmpresa", testsupport::kCompany);
            f.setProperty("CodContrato", testsupport::kContract);
            f.setProperty("AnyoFacturacion", QStringLiteral("12"));
            f.setProperty("NumFacturacion", QStringLiteral("0001"));
        });
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override { billing::setDialogoNumeracion({}); }

    int invoices() { return platform::CLng(harness.db().scalar("SELECT COUNT(*) FROM FACTURAS_PAGADORES")); }
    // Picks the entry by index and calls the button's handler directly, without a click.
    void act(int action)
    {
        w->CmAccion()->setListIndex(action);
        w->CmdHacer_Click();
    }

    testsupport::WindowHarness harness;
    frmFACTURACION* w = nullptr;
};

TEST_F(frmFACTURACIONAccionesTest, TheListOpensOnItsFirstEntryAndTakesTheFocusBackWithoutAChoice)
{
    // 17 entries, with the placeholder shown first.
    EXPECT_EQ(w->CmAccion()->ListCount(), 17);
    EXPECT_EQ(w->CmAccion()->Text(), "<Elija Acción>");
    EXPECT_EQ(w->CmAccion()->toolTip(), "Seleccione una acción...");
    EXPECT_EQ(w->CmdHacer()->toolTip(), "Efectua la acción seleccionada");
    bool labelled = false;
    // The label counts only if its buddy is the list, which is what gives the list its label.
    for (const QLabel* label : w->findChildren<QLabel*>())
        labelled = labelled || (label->text() == "Acción:" && label->buddy() == w->CmAccion());
    EXPECT_TRUE(labelled) << "the list has its label";
    w->SSTab1()->setTab(1);

    // Pressing the button with the placeholder selected only warns.
    harness.expect(QStringLiteral("Elija una acción válida"), mb::Exclamation, kTitle, mb::OK);
    w->CmdHacer()->setFocus();
    w->CmdHacer()->click();
    // Processes pending events so that a focus change queued by the handler has taken effect.
    QApplication::processEvents();
    // Either the list itself or a widget inside it, such as its edit box, counts as having the
    // focus.
    EXPECT_TRUE(w->CmAccion()->hasFocus() || w->CmAccion()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(frmFACTURACIONAccionesTest, GeneratingThenRefusingThenDeletingEveryInvoice)
{
    harness.expect(QStringLiteral("Se van a generar las facturas de los Pagadores\r\r¿Desea continuar?"),
                   mb::YesNo + mb::Question, kTitle, mb::Yes);
    harness.expect(QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?"),
                   mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);
    act(7);
    // One invoice per user, matching the two user concepts from SetUp.
    ASSERT_EQ(invoices(), 2);
    EXPECT_EQ(w->txtNumFacts()->Text(), "2");
    EXPECT_TRUE(platform::CBool(harness.db().scalar("SELECT GENFACTUSUS_FACT FROM FACTURACION")));

    harness.expect(QStringLiteral("Existen 2 Facturas Pagador generadas.\r\rElimine todas las facturas existentes "
                                  "antes de realizar esta operación"),
                   mb::Exclamation, kTitle, mb::OK);
    // Generating again is refused while invoices exist, and the count stays at 2.
    act(7);
    EXPECT_EQ(invoices(), 2);

    harness.expect(QStringLiteral("Esta acción elimina TODAS las Facturas de Pagador dependientes de esta "
                                  "Facturación...\r\r¿Desea continuar?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("\t¡Atención!\r\rSe van a eliminar 2 Facturas de Pagador..."),
                   mb::OKCancel + mb::Exclamation + mb::DefaultButton2, kTitle, mb::OK);
    harness.expect(QStringLiteral("2 Facturas de Pagador han si eliminadas definitivamente."), mb::Information, kTitle,
                   mb::OK);
    // Deleting takes three messages: the Yes/No warning, the OK/Cancel count and the result.
    act(6);
    EXPECT_EQ(invoices(), 0);
    EXPECT_EQ(w->txtNumFacts()->Text(), "0");
    // The run's generated flag goes back to false along with the invoices.
    EXPECT_FALSE(platform::CBool(harness.db().scalar("SELECT GENFACTUSUS_FACT FROM FACTURACION")));
}

// Counts the statements on a connection that read the run window's list.
int countListReads(unsigned, void* count, void*, void* sql)
{
    // For SQLITE_TRACE_STMT the fourth argument is the statement's SQL text; any statement naming
    // A_PAGAR counts as one read of the list.
    if (QByteArray(static_cast<const char*>(sql)).contains("A_PAGAR"))
        ++*static_cast<int*>(count);
    // SQLite ignores the callback's return value, so 0 is returned.
    return 0;
}

TEST_F(frmFACTURACIONAccionesTest, ABulkReceiptChangeReadsTheListOnceAndShowsTheNewStates)
{
    harness.registerWindow<runs::frmESTADOSRECIBO>();
    auto& db = harness.db();
    db.addInvoice({.number = QStringLiteral("00001"), .user = 1});
    db.addInvoice({.number = QStringLiteral("00002"), .user = 2});
    // Loads the list so that it holds both invoices before the count is checked.
    w->ControlFacturas();
    ASSERT_EQ(w->NumeroDeFacturas(), 2);
    const platform::db::Connection* list = w->datFacturasPagadorRS().connection();
    ASSERT_NE(list, nullptr);
    int reads = 0;
    // Tracing starts after the initial load, so only reads caused by action 13 are counted.
    sqlite3_trace_v2(list->handle(), SQLITE_TRACE_STMT, countListReads, &reads);

    harness.expect(runs::EstadosRecibo::pregunta(true, QStringLiteral("PENDIENTE")),
                   mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("Se ha actualizado el \"Estado del Recibo\" en 2 Facturas."),
                   mb::OKOnly | mb::Information, kTitle, mb::OK);
    harness.expect(QStringLiteral("¿Desea cerrar esta ventana y volver a \"Facturación\"?"), mb::YesNo | mb::Question,
                   kTitle, mb::Yes);
    // The dialog changes every receipt from PENDIENTE to DEVUELTO 1ª.
    whenShown<runs::frmESTADOSRECIBO>([](runs::frmESTADOSRECIBO& dialog) {
        dialog.optTodos()->setChecked(true);
        dialog.cmbEstadoIni()->setText(QStringLiteral("PENDIENTE"));
        dialog.cmbEstadoFin()->setText(QStringLiteral("DEVUELTO 1ª"));
        dialog.cmdOK()->click();
    });
    act(13);
    // Tracing is removed while reads is still in scope, so the callback never writes to a variable
    // that no longer exists.
    sqlite3_trace_v2(list->handle(), 0, nullptr, nullptr);

    // The list keeps the same connection, and the action made exactly one read through it.
    EXPECT_EQ(w->datFacturasPagadorRS().connection(), list);
    EXPECT_EQ(reads, 1);
    auto rows = w->datFacturasPagadorRS().Recordset();
    ASSERT_EQ(rows->RecordCount(), 2);
    // The states shown come from the list's own recordset after that single read.
    for (rows->MoveFirst(); !rows->isEOF(); rows->MoveNext())
        EXPECT_EQ(platform::CStr(rows->value(QStringLiteral("LIT_ESTADOREC"))), "DEVUELTO 1ª");
}

} // namespace
