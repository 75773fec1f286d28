// A new user's road on the demo database: a monthly run generated through
// the generation window opens in the billing-run window on exactly that run.

#include "runs/frmFACTURACION.h"

#include "app/Globales.h"
#include "billing/PideNumFacturacion.h"
#include "billing/frmGENERACIONFACTURAS.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mb = platform::mb;

TEST(GeneracionAbreFacturacion, AMonthlyRunOfTheDemoDataOpensOnThatRun)
{
    // The harness opens the demo database with company SAB, client P5029700A and contract C0101 as
    // the session's selection.
    testsupport::WindowHarness harness(
        {.database = {.demoData = true}, .company = "SAB", .client = "P5029700A", .contract = "C0101"});
    // With the clock fixed in February 2026, the run year "26" shows in the expected label
    // "C0101FACT260001".
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 2, 10), QTime(9, 0))};
    harness.registerWindow<billing::frmGENERACIONFACTURAS>();
    harness.registerWindow<runs::frmFACTURACION>();
    // The MDI area is set before any window opens and cleared at the end.
    QMdiArea area;
    platform::setMdiArea(&area);
    area.show();
    // The numbering dialog is replaced by a function that accepts the requested year and number
    // and sets the user number to "-1", so no window waits for input.
    billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
        app::Globales::AnyoFacturaSeleccionado = request.anyo;
        app::Globales::NumFacturaSeleccionado = request.numFactura;
        app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
    });

    auto* generation = harness.open<billing::frmGENERACIONFACTURAS>("frmGENERACIONFACTURAS");
    ASSERT_NE(generation, nullptr);
    // Year 2026 and month 1 select the run whose period is shown as "ENERO/2026".
    generation->CmbAño()->setText("2026");
    generation->DCmMes()->setBoundText("1");
    // The two questions are answered by script: No to the summary, then Yes to editing the run,
    // which leads to the billing-run window being found below.
    harness.expect("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?",
                   mb::YesNo + mb::Question + mb::DefaultButton2, "Gestión de Facturación", mb::No);
    harness.expect("¿Desea editar la facturación generada?", mb::YesNo + mb::Question, "Gestión de Facturación",
                   mb::Yes);
    generation->CmdGenerar()->click();
    // Pending events are processed before the window is looked up.
    QApplication::processEvents();

    auto* run = platform::findForm<runs::frmFACTURACION>();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->isVisible());
    // The run window's recordset holds exactly one run.
    EXPECT_EQ(run->datPrimaryRS().Recordset()->RecordCount(), 1);
    EXPECT_EQ(run->lblNumFact()->text(), "C0101FACT260001");
    EXPECT_EQ(run->txtOBJ_CTO()->Text(), "COMEDOR ESCOLAR C.P. SAN BRAULIO");
    EXPECT_EQ(run->txtPeriodo()->Text(), "ENERO/2026");
    EXPECT_EQ(run->DCmESTADO()->Text(), "Pendiente");
    // The invoice count shown must equal the FACTURAS_PAGADORES rows of the contract as counted in
    // the database.
    EXPECT_EQ(run->txtNumFacts()->Text(),
              QString::number(harness.db().count("FACTURAS_PAGADORES", "COD_CTO = 'C0101'")));
    EXPECT_TRUE(run->grab().save(QDir(testsupport::WindowHarness::picturesFolder()).filePath("frmFACTURACION-generada.png")));

    // The window is unloaded and the numbering dialog and MDI area are reset so later tests start
    // without them.
    platform::unloadForm(run);
    QApplication::processEvents();
    billing::setDialogoNumeracion({});
    platform::setMdiArea(nullptr);
}
