// The user report parameters: loading, the date checks, the report name,
// the empty result and the launch of the user list.

#include "users/UserWindows.h"
#include "users/frmUSUARIOS_PARAMINF.h"

#include "invoices/ReportWindows.h"

#include "app/AppTitle.h"
#include "app/Globales.h"

#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionGroup.h"
#include "tests/support/InformesPrueba.h"
#include "tests/support/WindowHarness.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

namespace mb = platform::mb;
using platform::Variant;
using users::frmUSUARIOS_PARAMINF;

// Caption that every expected message box carries.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Shown when the checks pass but no user matches the chosen state and dates.
const QString kSinRegistros = QStringLiteral("No existe ningún registro que cumpla las condiciones establecidas.");

class frmUSUARIOS_PARAMINFTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerWindow<frmUSUARIOS_PARAMINF>();
        // Report windows are registered so that a launch has a report to show, which informes
        // records.
        invoices::registerReportWindows();
        auto& db = harness.db();
        db.addUser({.code = 10001});
        // A leaver who left on 20 November, and below, an active user who joined on 3 November,
        // inside the default month range.
        db.addUser({.code = 10002, .name = QStringLiteral("LUIS"), .state = QStringLiteral("B"),
                    .left = QStringLiteral("2026-11-20")});
        db.addUser({.code = 10003, .name = QStringLiteral("ANA"), .joined = QStringLiteral("2026-11-03")});
    }
    // A launch leaves the report window loaded, so each test unloads it.
    void TearDown() override { platform::unloadForm(platform::findForm(QStringLiteral("DRUsuariosListaGeneral"))); }

    // The three fields are set in the callback given to open; the title and heading checked in the
    // first test are built from TituloInforme.
    frmUSUARIOS_PARAMINF* abre(const QString& informe = QStringLiteral("DRUsuariosListaGeneral"))
    {
        return harness.open<frmUSUARIOS_PARAMINF>(QStringLiteral("frmUSUARIOS_PARAMINF"),
                                                  [&](frmUSUARIOS_PARAMINF& w) {
                                                      w.GrupoInforme = QStringLiteral("Usuarios");
                                                      w.Informe = informe;
                                                      w.TituloInforme = QStringLiteral("Relación de Usuarios General");
                                                  });
    }
    void fechas(frmUSUARIOS_PARAMINF& w, QDate inicio, QDate fin)
    {
        w.dtpFECHAINI()->setValue(Variant(platform::DateValue(inicio)));
        w.dtpFECHAFIN()->setValue(Variant(platform::DateValue(fin)));
    }

    // The fixed date of 5 November 2026 gives the default range of 1 to 30 November.
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 11, 5), QTime(10, 0))};
    testsupport::WindowHarness harness;
    // Records each report shown, with its name, title and the texts of its fields.
    pruebas::InformesPrueba informes;
};

TEST_F(frmUSUARIOS_PARAMINFTest, LoadsTheCurrentContractAndTheMonthsDatesHidden)
{
    frmUSUARIOS_PARAMINF* w = abre();
    ASSERT_NE(w, nullptr);
    // The title begins with a space, and the heading upper-cases the report's title.
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Parámetros Informe: Relación de Usuarios General"));
    EXPECT_EQ(w->lblCabecera()->text(), QStringLiteral("Informe: RELACIÓN DE USUARIOS GENERAL"));
    EXPECT_EQ(w->CodEmpresa, QStringLiteral("E01"));
    EXPECT_EQ(w->CodContrato, QStringLiteral("C0001"));
    EXPECT_EQ(w->txtCOD_EMPRESA()->Text(), QStringLiteral("E01"));
    EXPECT_EQ(w->txtCTO()->Text(), QStringLiteral("C0001"));
    EXPECT_EQ(w->txtOBJ_CTO()->Text(), QStringLiteral("COMEDOR ESCOLAR"));
    EXPECT_EQ(w->optEstado()->selectedIndex(), 0);
    EXPECT_EQ(w->optFechas()->selectedIndex(), 0);
    EXPECT_EQ(w->dtpFECHAINI()->date(), QDate(2026, 11, 1));
    EXPECT_EQ(w->dtpFECHAFIN()->date(), QDate(2026, 11, 30));
    EXPECT_EQ(w->optFechas()->option(1)->text(), QStringLiteral("\"Alta\" entre fechas"));
    // The date pickers and their labels stay hidden while option 0 is chosen.
    for (QWidget* rango : {static_cast<QWidget*>(w->dtpFECHAINI()), static_cast<QWidget*>(w->dtpFECHAFIN()),
                           static_cast<QWidget*>(w->lblFechas(0)), static_cast<QWidget*>(w->lblFechas(1))})
        EXPECT_TRUE(rango->isHidden()) << rango->objectName().toStdString();

    // Option 2 shows the range with the labels "Entre" and "y"; option 0 hides it again.
    harness.click(QStringLiteral("optFechas2"));
    EXPECT_FALSE(w->dtpFECHAINI()->isHidden());
    EXPECT_EQ(w->lblFechas(0)->text(), QStringLiteral("Entre"));
    EXPECT_EQ(w->lblFechas(1)->text(), QStringLiteral("y"));
    harness.click(QStringLiteral("optFechas0"));
    EXPECT_TRUE(w->dtpFECHAFIN()->isHidden());
    harness.picture(QStringLiteral("frmUSUARIOS_PARAMINF.png"));
}

TEST_F(frmUSUARIOS_PARAMINFTest, AnEndBeforeTheStartIsRefusedAndEqualDatesPass)
{
    frmUSUARIOS_PARAMINF* w = abre();
    ASSERT_NE(w, nullptr);
    harness.click(QStringLiteral("optFechas2"));
    // An end one day before the start is refused; the window stays loaded and no report is shown.
    fechas(*w, QDate(2026, 11, 10), QDate(2026, 11, 9));
    harness.expect(QStringLiteral("La Fecha de Finalización debe ser posterior o igual a la Fecha Inicio."),
                   mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("OKButton"));
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS_PARAMINF")));
    EXPECT_TRUE(informes.mostrados().empty());

    // Equal dates pass the check; nobody left that day.
    fechas(*w, QDate(2026, 11, 10), QDate(2026, 11, 10));
    harness.expect(kSinRegistros, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("OKButton"));
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS_PARAMINF")));

    // A second Emitir with the day the departed user left.
    harness.click(QStringLiteral("optEstado2"));
    // Under option 2 of both groups, LUIS's leaving date matches, so one report is shown with only
    // him.
    fechas(*w, QDate(2026, 11, 20), QDate(2026, 11, 20));
    harness.click(QStringLiteral("OKButton"));
    ASSERT_EQ(informes.mostrados().size(), 1u);
    EXPECT_EQ(informes.mostrados().back().textos(QStringLiteral("txtUSUARIO")), QStringList{"PÉREZ GIL, LUIS"});
}

TEST_F(frmUSUARIOS_PARAMINFTest, AnUnknownReportNameIsReportedAfterTheDateChecks)
{
    // Both a blank name and a report outside this group fail only after the default dates pass
    // their checks.
    for (const QString& nombre : {QString(), QStringLiteral("DRPagadoresListaGeneral")}) {
        SCOPED_TRACE(nombre.toStdString());
        frmUSUARIOS_PARAMINF* w = abre(nombre);
        ASSERT_NE(w, nullptr);
        harness.expect(QStringLiteral("No se encuentra el Informe."), mb::OKOnly | mb::Critical, kTitle, mb::OK);
        harness.click(QStringLiteral("OKButton"));
        EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS_PARAMINF")));
        // Closing the window lets the next pass open a fresh one.
        harness.click(QStringLiteral("cmdClose"));
    }
    EXPECT_TRUE(informes.mostrados().empty());
}

TEST_F(frmUSUARIOS_PARAMINFTest, ALaunchUnloadsTheWindowAndShowsTheContractsActiveUsers)
{
    harness.db().addContract({.code = QStringLiteral("C0002")});
    // A user of another contract, which the report must leave out.
    harness.db().addUser({.contract = QStringLiteral("C0002"), .code = 20001, .name = QStringLiteral("OTRA")});
    frmUSUARIOS_PARAMINF* w = abre();
    ASSERT_NE(w, nullptr);
    QPointer<frmUSUARIOS_PARAMINF> ventana(w);
    // Option 1 keeps the active users, 10001 LUCÍA and 10003 ANA; LUIS has state B and is left
    // out.
    harness.click(QStringLiteral("optEstado1"));
    harness.click(QStringLiteral("OKButton"));
    ASSERT_EQ(informes.mostrados().size(), 1u);
    const pruebas::Mostrado& shown = informes.mostrados().back();
    EXPECT_EQ(shown.informe, QStringLiteral("DRUsuariosListaGeneral"));
    EXPECT_EQ(shown.titulo, QStringLiteral(" Relación de Usuarios General"));
    EXPECT_EQ(shown.textos(QStringLiteral("txtUSUARIO")), QStringList({"PÉREZ GIL, ANA", "PÉREZ GIL, LUCÍA"}));
    EXPECT_EQ(shown.textos(QStringLiteral("txtCOD_CTO")), QStringList{"C0001"});
    // The launch unloads the window, and once deferred deletions run the QPointer shows it
    // destroyed.
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS_PARAMINF")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull());
}

TEST_F(frmUSUARIOS_PARAMINFTest, ClosingEmptiesTheFiveVariables)
{
    frmUSUARIOS_PARAMINF* w = abre();
    ASSERT_NE(w, nullptr);
    harness.click(QStringLiteral("cmdClose"));
    // No posted events run between the click and this read, so w still points at the window, whose
    // five fields the close has emptied.
    EXPECT_EQ(QStringList({w->CodEmpresa, w->CodContrato, w->GrupoInforme, w->Informe, w->TituloInforme}),
              QStringList({"", "", "", "", ""}));
}

} // namespace
