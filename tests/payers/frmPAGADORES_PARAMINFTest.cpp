// The payer report parameters: the general payer list, the payers with
// their users, the report name, empty results and the launch's error box.

#include "payers/PayerWindows.h"
#include "payers/frmPAGADORES_PARAMINF.h"

#include "invoices/ReportWindows.h"

#include "platform/Clock.h"
#include "platform/FormFactory.h"
#include "platform/Prompts.h"
#include "platform/controls/DatePicker.h"
#include "tests/support/InformesPrueba.h"
#include "tests/support/WindowHarness.h"

#include <gtest/gtest.h>

namespace {

namespace mb = platform::mb;
using payers::frmPAGADORES_PARAMINF;
using platform::Variant;

// Drives the payer report parameter window through a test harness with a fixture database and
// scripted message boxes, and checks what reaches the report collector. Each test opens the window
// through abre, which sets the contract, report group, report name and title before the window
// shows, then picks options and dates and clicks OK. The collector in informes records every
// report shown, so the size of its list tells whether a launch happened, and each entry gives the
// texts of named report fields. TearDown unloads both report forms by name so that a report shown
// by one test is not still loaded in the next.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Report names passed as Informe; the same strings are the form names unloaded in TearDown and
// compared with each Mostrado's informe.
const QString kGeneral = QStringLiteral("DRPagadoresListaGeneral");
const QString kConUsuarios = QStringLiteral("DRPagadoresConUsuarios");
// Expected when the chosen contract has no payers; the case table pairs it with contract C0003,
// which is added without any.
const QString kSinRegistros = QStringLiteral("No existe ningún registro que cumpla las condiciones establecidas.");

// Fixture data: three payers of contract C0001 sorted by surname as ABAD, PÉREZ and ZAPATA, plus
// one departed user in another contract.
class frmPAGADORES_PARAMINFTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerWindow<frmPAGADORES_PARAMINF>();
        // Registers the makers for the report forms; the launch-error test removes kGeneral's
        // maker afterwards to make the launch fail.
        invoices::registerReportWindows();
        auto& db = harness.db();
        // Payer ANA: one active user and one who left on the 20th; payer
        // EVA: one who left earlier; payer LUIS: none.
        db.addUser({.code = 10001});
        // PABLO's departure on 2026-11-20 lies inside the 1 to 30 November range used later, so
        // for ANA he is the only user in that report, which gives 1 in Función2 for her and 0 for
        // EVA and LUIS.
        db.addUser({.code = 10002, .name = QStringLiteral("PABLO"), .state = QStringLiteral("B"),
                    .left = QStringLiteral("2026-11-20")});
        db.addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("ABAD"), .name = QStringLiteral("EVA")});
        db.addUser({.code = 10003, .payer = QStringLiteral("11111111H"), .name = QStringLiteral("RUTH"),
                    .state = QStringLiteral("B"), .left = QStringLiteral("2026-10-02")});
        db.addPayer({.nif = QStringLiteral("22222222J"), .surname1 = QStringLiteral("ZAPATA"), .name = QStringLiteral("LUIS")});
        // Another contract's departed user of the same NIF stays out.
        db.addContract({.code = QStringLiteral("C0002"), .object = QStringLiteral("TRANSPORTE")});
        db.addUser({.contract = QStringLiteral("C0002"), .code = 20001, .name = QStringLiteral("OTRO"),
                    .state = QStringLiteral("B"), .left = QStringLiteral("2026-11-20")});
    }
    void TearDown() override
    {
        // Runs after every test, including tests that never showed one of these reports.
        for (const QString& nombre : {kGeneral, kConUsuarios})
            platform::unloadForm(platform::findForm(nombre));
    }

    // The contract defaults to empty; with it the reports in these tests come out for contract
    // C0001, as the page header checks show.
    frmPAGADORES_PARAMINF* abre(const QString& informe, const QString& contrato = {})
    {
        return harness.open<frmPAGADORES_PARAMINF>(QStringLiteral("frmPAGADORES_PARAMINF"),
                                                   [&](frmPAGADORES_PARAMINF& w) {
                                                       w.CodContrato = contrato;
                                                       w.GrupoInforme = QStringLiteral("Pagadores");
                                                       w.Informe = informe;
                                                       w.TituloInforme = QStringLiteral("Relación de Pagadores");
                                                   });
    }
    // Clicks the named date option first and only then sets both pickers, so the dates go into the
    // pickers the option leaves in use.
    void rango(frmPAGADORES_PARAMINF& w, const char* opcion, QDate inicio, QDate fin)
    {
        harness.click(QString::fromLatin1(opcion));
        w.dtpFECHAINI()->setValue(Variant(platform::DateValue(inicio)));
        w.dtpFECHAFIN()->setValue(Variant(platform::DateValue(fin)));
    }

    // Fixes the current time to 5 November 2026 at 10:00; declared before harness, so it is
    // constructed first and the window sees this clock.
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 11, 5), QTime(10, 0))};
    testsupport::WindowHarness harness;
    pruebas::InformesPrueba informes;
};

TEST_F(frmPAGADORES_PARAMINFTest, TheGeneralListIgnoresTheUserOptionsButChecksTheRange)
{
    frmPAGADORES_PARAMINF* w = abre(kGeneral);
    ASSERT_NE(w, nullptr);
    // A user-state option is picked here to show that the general list does not depend on it.
    harness.click(QStringLiteral("optEstado1"));
    // Start 2 January 2030 is after end 1 January 2030, so OK must refuse with the date-order
    // message and launch nothing.
    rango(*w, "optFechas1", QDate(2030, 1, 2), QDate(2030, 1, 1));
    harness.expect(QStringLiteral("La Fecha de Finalización debe ser posterior o igual a la Fecha Inicio."),
                   mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("OKButton"));
    EXPECT_TRUE(informes.mostrados().empty());

    // A range nobody joined in lists every payer all the same.
    w->dtpFECHAFIN()->setValue(Variant(platform::DateValue(QDate(2030, 1, 3))));
    harness.picture(QStringLiteral("frmPAGADORES_PARAMINF.png"));
    harness.click(QStringLiteral("OKButton"));
    ASSERT_EQ(informes.mostrados().size(), 1u);
    const pruebas::Mostrado& shown = informes.mostrados().back();
    EXPECT_EQ(shown.informe, kGeneral);
    // Payers are listed by surname then name, each as "SURNAMES, NAME".
    EXPECT_EQ(shown.textos(QStringLiteral("txtPAGADOR")),
              QStringList({"ABAD GIL, EVA", "PÉREZ GIL, ANA", "ZAPATA GIL, LUIS"}));
    // The report's total counts the three listed payers.
    EXPECT_EQ(shown.textos(QStringLiteral("Función1")), QStringList{"3"});
    // A successful launch unloads the parameter window.
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPAGADORES_PARAMINF")));
}

TEST_F(frmPAGADORES_PARAMINFTest, PayersWithTheirUsersWhoLeftInTheRange)
{
    frmPAGADORES_PARAMINF* w = abre(kConUsuarios);
    ASSERT_NE(w, nullptr);
    // The second state option with the second date option limits each payer's users to those who
    // left within the range.
    harness.click(QStringLiteral("optEstado2"));
    rango(*w, "optFechas2", QDate(2026, 11, 1), QDate(2026, 11, 30));
    harness.click(QStringLiteral("OKButton"));
    ASSERT_EQ(informes.mostrados().size(), 1u);
    const pruebas::Mostrado& shown = informes.mostrados().back();
    EXPECT_EQ(shown.informe, kConUsuarios);
    EXPECT_EQ(shown.textos(QStringLiteral("txtPAGADOR")),
              QStringList({"ABAD GIL, EVA", "PÉREZ GIL, ANA", "ZAPATA GIL, LUIS"}));
    EXPECT_EQ(shown.textos(QStringLiteral("Texto8")), QStringList{"PÉREZ GIL, PABLO"});
    EXPECT_EQ(shown.textos(QStringLiteral("Texto11")), QStringList{"20/11/2026"});
    // One count per payer in listed order, EVA, ANA and LUIS: only ANA has a user who left in
    // November.
    EXPECT_EQ(shown.textos(QStringLiteral("Función2")), QStringList({"0", "1", "0"}));
    // The page header from the listed contract.
    const QString cabecera = QStringLiteral("PageHeader");
    // The header labels come from contract C0001's record and its company and client.
    EXPECT_EQ(shown.etiqueta(cabecera, QStringLiteral("lblNOMBRE_EMPRESA")), QStringLiteral("SERVICIOS DEL NORTE, S.L."));
    EXPECT_EQ(shown.etiqueta(cabecera, QStringLiteral("lblNOMBRE_CLIENTE")), QStringLiteral("AYUNTAMIENTO DE PRUEBA"));
    EXPECT_EQ(shown.etiqueta(cabecera, QStringLiteral("lblCOD_CTO")), QStringLiteral("C0001"));
    EXPECT_EQ(shown.etiqueta(cabecera, QStringLiteral("lblOBJ_CTO")), QStringLiteral("COMEDOR ESCOLAR"));

    // With "Todos" every user of each payer.
    w = abre(kConUsuarios);
    ASSERT_NE(w, nullptr);
    harness.click(QStringLiteral("OKButton"));
    ASSERT_EQ(informes.mostrados().size(), 2u);
    // Users follow the payer order: EVA's RUTH first, then ANA's two, where LUCÍA is the user
    // added with only a code.
    EXPECT_EQ(informes.mostrados().back().textos(QStringLiteral("Texto8")),
              QStringList({"PÉREZ GIL, RUTH", "PÉREZ GIL, LUCÍA", "PÉREZ GIL, PABLO"}));
}

TEST_F(frmPAGADORES_PARAMINFTest, AContractObjectMissingGivesAnEmptyCaption)
{
    // A null contract object must give an empty label rather than a failure, while the code label
    // stays filled.
    harness.db().execute("UPDATE CONTRATOS SET OBJ_CTO = NULL WHERE COD_CTO = 'C0001'");
    ASSERT_NE(abre(kConUsuarios), nullptr);
    harness.click(QStringLiteral("OKButton"));
    ASSERT_EQ(informes.mostrados().size(), 1u);
    EXPECT_EQ(informes.mostrados().back().etiqueta(QStringLiteral("PageHeader"), QStringLiteral("lblOBJ_CTO")), QString());
    EXPECT_EQ(informes.mostrados().back().etiqueta(QStringLiteral("PageHeader"), QStringLiteral("lblCOD_CTO")),
              QStringLiteral("C0001"));
}

TEST_F(frmPAGADORES_PARAMINFTest, UnknownNamesAndContractsWithoutPayersKeepTheWindowOpen)
{
    harness.db().addContract({.code = QStringLiteral("C0003"), .object = QStringLiteral("VACÍO")});
    // Each case gives the report name and contract to open with, and the message and icon OK must
    // raise.
    struct Case {
        QString informe;
        QString contrato;
        QString mensaje;
        int icono;
    };
    const Case cases[] = {
        {QStringLiteral("DRUsuariosListaGeneral"), {}, QStringLiteral("No se encuentra el Informe"), mb::Critical},
        {{}, {}, QStringLiteral("No se encuentra el Informe"), mb::Critical},
        {kGeneral, QStringLiteral("C0003"), kSinRegistros, mb::Exclamation},
        {kConUsuarios, QStringLiteral("C0003"), kSinRegistros, mb::Exclamation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.informe.toStdString());
        // Each case opens the window anew; after the message it stays loaded, so cmdClose closes
        // it before the next case.
        ASSERT_NE(abre(c.informe, c.contrato), nullptr);
        harness.expect(c.mensaje, mb::OKOnly | c.icono, kTitle, mb::OK);
        harness.click(QStringLiteral("OKButton"));
        EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmPAGADORES_PARAMINF")));
        harness.click(QStringLiteral("cmdClose"));
    }
    // None of the four cases launched a report.
    EXPECT_TRUE(informes.mostrados().empty());
}

TEST_F(frmPAGADORES_PARAMINFTest, AnErrorOfTheLaunchShowsItsNumberAndDescription)
{
    // Without a maker for kGeneral the launch fails, and the message carries the error number, a
    // carriage return and the description with the report name.
    platform::unregisterFormMaker(kGeneral);
    ASSERT_NE(abre(kGeneral), nullptr);
    harness.expect(QStringLiteral("Nº 424\rSe requiere un objeto: DRPagadoresListaGeneral"), mb::OKOnly | mb::Exclamation,
                   kTitle, mb::OK);
    harness.click(QStringLiteral("OKButton"));
    // After the error box the parameter window is unloaded all the same, and nothing reaches the
    // collector.
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPAGADORES_PARAMINF")));
    EXPECT_TRUE(informes.mostrados().empty());
}

} // namespace
