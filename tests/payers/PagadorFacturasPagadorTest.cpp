// The payer window and the payer-invoice window together: the invoice
// window opened with the payer window's values (placed at its left + 300
// twips, at the top) shows that payer's invoice only, and the payer window
// then stays open.

#include "payers/frmPagadores.h"
#include "users/frmUSUARIOS.h"

#include "invoices/frmFACTURASPAGADOR.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "forms/PaginaFacturas.h"
#include "tests/support/DiscoLleno.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <functional>

namespace mb = platform::mb;
using invoices::frmFACTURASPAGADOR;
using payers::frmPagadores;
using testsupport::WindowHarness;

namespace {

TEST(PagadorFacturasPagador, TheInvoiceOfThePayerOpensBesideThePayerWindowWhichThenStaysOpen)
{
    WindowHarness harness;
    const QString otherPayer = QStringLiteral("87654321X");
    // Invoices reference a run, so a run with all default fields is seeded before any invoice.
    harness.db().addRun({});
    harness.db().addInvoice({.number = QStringLiteral("00005")});
    harness.db().addPayer({.nif = otherPayer, .surname1 = QStringLiteral("ALONSO")});
    harness.db().addUser({.code = 10002, .payer = otherPayer});
    // Both invoices carry number 00005 but belong to different payers, so the single row expected
    // later shows the invoice window keeps only the payer it is handed.
    harness.db().addInvoice({.document = QStringLiteral("FAC"), .number = QStringLiteral("00005"), .payer = otherPayer,
                             .user = 10002});
    // Registering both window types lets harness.open create each one by its form name.
    harness.registerWindow<frmPagadores>();
    harness.registerWindow<frmFACTURASPAGADOR>();

    // The callback sets NifPagador on the new window, so it shows testsupport::kPayer instead of
    // whichever payer would come first.
    frmPagadores* payer = harness.open<frmPagadores>(QStringLiteral("frmPAGADORES"), [](frmPagadores& w) {
        w.NifPagador = testsupport::kPayer;
    });
    ASSERT_NE(payer, nullptr);
    // Moving the frame to a known corner makes the derived left predictable: at 96 dpi, where a
    // pixel is 15 twips, x = 150 gives 2250 twips, and adding 300 gives 2550.
    platform::moveFrame(*payer, QPoint(150, 40));
    const int left = platform::pixelsToTwipsX(platform::frameCornerOf(*payer).x()) + 300;

    // What the payer window hands over for one invoice of its list.
    auto* invoices = harness.open<frmFACTURASPAGADOR>(QStringLiteral("frmFACTURASPAGADOR"), [&](frmFACTURASPAGADOR& w) {
        // Each value is set by name through Qt's property system, the same way the payer window
        // hands them over, so only names the invoice window declares take effect.
        w.setProperty("CodEmpresa", testsupport::kCompany);
        w.setProperty("CodContrato", testsupport::kContract);
        // Number 00005, letter U and user number 0000 together pick out one invoice of kPayer.
        w.setProperty("NumFactura", QStringLiteral("00005"));
        w.setProperty("LetraFactura", QStringLiteral("U"));
        w.setProperty("NumFacturaUsuario", QStringLiteral("0000"));
        w.setProperty("NifPagador", testsupport::kPayer);
        w.setProperty("PosIzquierda", left);
        w.setProperty("PosSuperior", 0);
    });
    ASSERT_NE(invoices, nullptr);
    // A count of 1 rather than 2 confirms the other payer's invoice 00005 is filtered out.
    EXPECT_EQ(invoices->DatPrimaryRs().Recordset()->RecordCount(), 1);
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>("txtNIF_PAG")->Text(), testsupport::kPayer);
    // Kept inside the screen's right edge.
    EXPECT_EQ(platform::frameCornerOf(*invoices),
              QPoint(platform::leftKeepingInside(*invoices, platform::twipsToPixelsX(left)), 0));

    // The expected box must be registered before close() is called, because close() raises it and
    // the harness answers it with OK.
    harness.expect(QStringLiteral("Cierre la ventana \"FACTURAS PAGADOR\" antes de salir de \"PAGADORES\"."),
                   mb::Exclamation, QStringLiteral("Gestión de Facturación"), mb::OK);
    // close() returns false because the payer window refuses to close while the invoice window
    // opened from it is still loaded.
    EXPECT_FALSE(payer->close());
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmPAGADORES")));
}

// The invoice button of the payer's and of the service user's invoice page
// on a full disk: the invoice window cannot open its rows; one plain box
// says so and what to do, and no invoice window is left. Before, «Nº
// -2147467259» and «Error de disco o de red.».
TEST(PagadorFacturasPagador, OnAFullDiskTheInvoiceButtonsSayItPlainly)
{
    testsupport::DiscoLleno disk; // before any connection is opened
    WindowHarness harness;
    harness.db().addUser({.code = 10001});
    harness.db().addRun({});
    harness.db().addInvoice({});
    harness.registerWindow<frmPagadores>();
    harness.registerWindow<users::frmUSUARIOS>();
    harness.registerWindow<frmFACTURASPAGADOR>();
    // Each case leaves its window on the invoice page with invoices already loaded, so the edit
    // button has rows to act on when the disk fills.
    const struct {
        const char* page;
        std::function<QWidget*()> open; // the window, on its invoice page, the invoices loaded
    } cases[] = {
        {"the payer's",
         [&]() -> QWidget* {
             frmPagadores* w = harness.open<frmPagadores>(QStringLiteral("frmPAGADORES"), [](frmPagadores& p) {
                 p.NifPagador = testsupport::kPayer;
             });
             if (w) {
                 // Tab 2 is the payer window's "&Facturas" page, so cmdCargarFacturas is the
                 // button on that page.
                 w->SSTab1()->setTab(2);
                 harness.click(QStringLiteral("cmdCargarFacturas"));
                 EXPECT_TRUE(w->paginaFacturas()->cargada());
             }
             return w;
         }},
        {"the service user's",
         [&]() -> QWidget* {
             auto* w = harness.open<users::frmUSUARIOS>(QStringLiteral("frmUSUARIOS"));
             if (w) {
                 // Tab 3 is the invoice page of the user window.
                 w->SSTab1()->setTab(3);
                 harness.click(QStringLiteral("cmdCargarFacturas"));
                 EXPECT_TRUE(w->paginaFacturas()->cargada());
             }
             return w;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        QWidget* opener = c.open();
        ASSERT_NE(opener, nullptr);
        // The disk is filled only after the opener has loaded its rows, so the rejected write hits
        // the invoice window's opening rather than the setup.
        disk.llena();
        harness.expect(QStringLiteral("No queda espacio libre en el disco donde está la base de datos, y sin él no se "
                                      "puede trabajar con ella.\r\rLibere espacio en esa unidad (borre o lleve a otra "
                                      "unidad lo que no necesite) y repita la operación.\r\rNo se ha cambiado nada."),
                       mb::Exclamation, QStringLiteral("Gestión de Facturación"), mb::OK);
        harness.click(QStringLiteral("CmdEditarFacturas"));
        // The disk is emptied again before the checks, so unloading the opener and the next case
        // run with writes accepted.
        disk.vacia();
        // A count above zero shows the full disk really refused a write and that the message was
        // not raised for another reason.
        EXPECT_GT(disk.escriturasRechazadas(), 0);
        // No answers left pending means the plain box was shown, and no other box appeared in its
        // place.
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));
        // The opener is unloaded so that the next case opens its own window from a clean state.
        platform::unloadForm(opener);
    }
}

TEST(PagadorFacturasPagador, InsideTheMainWindowsAreaTheSubWindowIsPlaced)
{
    WindowHarness harness;
    harness.db().addRun({});
    harness.db().addInvoice({});
    harness.registerWindow<frmFACTURASPAGADOR>();
    // The area is made large enough that the requested left needs no pulling in, so the frame
    // should sit exactly where it was asked.
    QMdiArea area;
    area.resize(1200, 900);
    platform::setMdiArea(&area);
    area.show();
    // The form is taken directly from platform::form instead of harness.open, so the test deletes
    // it itself at the end.
    auto& w = platform::form<frmFACTURASPAGADOR>();
    w.setProperty("CodEmpresa", testsupport::kCompany);
    w.setProperty("CodContrato", testsupport::kContract);
    w.setProperty("NifPagador", testsupport::kPayer);
    w.setProperty("PosIzquierda", 1500);
    w.setProperty("PosSuperior", 0);
    ASSERT_TRUE(platform::showMdiChild(w));
    // Processing events lets the sub-window's pending placement take effect before its position is
    // read.
    QApplication::processEvents();
    // Once shown as an MDI child, the form's parent is the QMdiSubWindow frame, whose position is
    // measured inside the area.
    auto* frame = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    ASSERT_NE(frame, nullptr);
    // At 15 twips per pixel, 1500 twips gives x = 100, with the top at 0.
    EXPECT_EQ(frame->pos(), QPoint(platform::twipsToPixelsX(1500), 0));
    delete &w;
    // The area is a local that is destroyed when the test ends, so it is unset to keep later forms
    // from being shown into a dangling area.
    platform::setMdiArea(nullptr);
}

} // namespace
