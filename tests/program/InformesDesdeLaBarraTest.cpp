// A user's way through the reports on the demo data: the toolbar's
// "Informes" opens the launcher over the main window; "Relación de
// Usuarios General" with "Alta" shows the contract's active users, and
// "Facturas Pagador" prints a generated run's invoices from the list of runs.

#include "program/WindowCatalog.h"

#include "billing/GeneraFacturacion.h"
#include "billing/PideNumFacturacion.h"
#include "shell/MainDispatch.h"

#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "tests/support/InformesPrueba.h"
#include "tests/support/WindowHarness.h"

#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the launcher from the toolbar's destination, picks the users' general list and its active
// state, and checks that the report lists exactly the active users of SAB and C0101.
TEST(InformesDesdeLaBarra, TheActiveUsersOfTheCurrentContract)
{
    testsupport::WindowHarness harness(
        {.database = {.demoData = true}, .company = QStringLiteral("SAB"), .contract = QStringLiteral("C0101")});
    pruebas::InformesPrueba informes;
    program::registerWindows();

    // The toolbar button must open frmINFORMES modally over its caller; the test then opens that
    // same window in that way below.
    const shell::MainDispatch::Destino destino = shell::MainDispatch::destinoBoton(QStringLiteral("Informes"));
    ASSERT_EQ(destino.accion, shell::MainDispatch::Accion::Abre);
    EXPECT_EQ(destino.apertura.ventana, QStringLiteral("frmINFORMES"));
    EXPECT_EQ(destino.apertura.como, shell::MainDispatch::Como::ModalPropia);

    // openModal blocks until the launcher closes, so every click inside it is scripted in this
    // handler before it is opened.
    harness.whenShown(QStringLiteral("frmINFORMES"), [&] {
        // The fourth group is chosen; its report list must hold a single entry, which is then
        // selected.
        harness.control<QListWidget>(QStringLiteral("ListGrupo"))->setCurrentRow(3);
        auto* lista = harness.control<QTreeWidget>(QStringLiteral("ListViewInformes"));
        ASSERT_EQ(lista->topLevelItemCount(), 1);
        lista->setCurrentItem(lista->topLevelItem(0));
        // The launcher's OK opens the parameter window, so its handler is registered before that
        // OK is clicked.
        harness.whenShown(QStringLiteral("frmUSUARIOS_PARAMINF"), [&] {
            // The expected rows below are filtered by EST_USU = 'A', so this option must restrict
            // the report to active users.
            harness.click(QStringLiteral("optEstado1"));
            harness.picture(QStringLiteral("frmUSUARIOS_PARAMINF-demo.png"));
            harness.click(QStringLiteral("OKButton"));
        });
        harness.picture(QStringLiteral("frmINFORMES-demo.png"));
        harness.click(QStringLiteral("OKButton"));
    });
    // A bare widget named frmMain is the parent the launcher opens over.
    QWidget principal;
    principal.setObjectName(QStringLiteral("frmMain"));
    platform::openModal(*platform::formByName(destino.apertura.ventana), &principal);

    ASSERT_EQ(informes.mostrados().size(), 1u);
    const pruebas::Mostrado& shown = informes.mostrados().back();
    EXPECT_EQ(shown.informe, QStringLiteral("DRUsuariosListaGeneral"));
    QStringList activos;
    // The expected users come from CONS_INF_USUARIOS_BASE with the same company, contract and
    // active state, sorted by USUARIO to match the report's order.
    const auto rows = harness.db().connection().query(
        QStringLiteral("SELECT USUARIO FROM CONS_INF_USUARIOS_BASE WHERE COD_EMPRESA = 'SAB' AND COD_CTO = 'C0101' "
                       "AND EST_USU = 'A' ORDER BY USUARIO"));
    for (int r = 0; r < rows.rowCount(); ++r)
        activos << platform::CStr(rows.value(r, 0));
    // Guards against a pass with nothing checked: with no active users, both lists would be empty
    // and equal.
    ASSERT_FALSE(activos.isEmpty());
    EXPECT_EQ(shown.textos(QStringLiteral("txtUSUARIO")), activos);
    EXPECT_EQ(shown.textos(QStringLiteral("txtCOD_CTO")), QStringList{"C0101"});
    for (const char* ventana : {"frmINFORMES", "frmUSUARIOS_PARAMINF"})
        EXPECT_FALSE(platform::isFormLoaded(QString::fromLatin1(ventana))) << ventana;
    // The report window is still loaded after being shown, so it is unloaded here.
    platform::unloadForm(platform::findForm(QStringLiteral("DRUsuariosListaGeneral")));
}

// Generates a monthly run for October 2026 first, then prints "Facturas Pagador" from the launcher
// through the list of runs.
TEST(InformesDesdeLaBarra, TheInvoicesOfAGeneratedRunFromTheListOfRuns)
{
    namespace mb = platform::mb;
    const QString title = QStringLiteral("Gestión de Facturación");
    testsupport::WindowHarness harness(
        {.database = {.demoData = true}, .company = QStringLiteral("SAB"), .contract = QStringLiteral("C0101")});
    pruebas::InformesPrueba informes;
    program::registerWindows();

    // The numbering dialog is replaced by a callback that takes the request's year and number; a
    // tipoNumFactUsuarios of 1 stores "-1" as the user number, any other type stores the
    // request's.
    billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
        app::Globales::AnyoFacturaSeleccionado = request.anyo;
        app::Globales::NumFacturaSeleccionado = request.numFactura;
        app::Globales::NumFacturaUsuarioSeleccionado =
            request.tipoNumFactUsuarios == 1 ? QStringLiteral("-1") : request.numFacturaUsuario;
    });
    // Both questions asked at the end of the generation are answered No, so neither the summary
    // nor the editing of the run follows.
    harness.expect(QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?"),
                   mb::YesNo | mb::Question | mb::DefaultButton2, title, mb::No);
    harness.expect(QStringLiteral("¿Desea editar la facturación generada?"), mb::YesNo | mb::Question, title, mb::No);
    std::int16_t year = 2026;
    std::uint8_t month = 10;
    ASSERT_TRUE(billing::GeneraFacturacion(QStringLiteral("SAB"), QStringLiteral("C0101"), QStringLiteral("MENSUAL"),
                                           year, month));
    // The default dialog is restored so that later code does not reach this callback.
    billing::setDialogoNumeracion({});
    const auto count = harness.db().connection().query(
        QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE COD_EMPRESA = 'SAB' AND COD_CTO = 'C0101'"));
    const int invoices = static_cast<int>(platform::CLng(count.value(0, 0)));
    // At least one invoice must exist, or the printed report would be checked against nothing.
    ASSERT_GT(invoices, 0);

    bool listShown = false;
    harness.whenShown(QStringLiteral("frmINFORMES"), [&] {
        auto* lista = harness.control<QTreeWidget>(QStringLiteral("ListViewInformes"));
        QTreeWidgetItem* facturas = nullptr;
        // The report is found by the text of its second column rather than by position; the last
        // match wins.
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(1) == QStringLiteral("Facturas Pagador"))
                facturas = lista->topLevelItem(i);
        ASSERT_NE(facturas, nullptr);
        lista->setCurrentItem(facturas);
        // The launcher hands the report to the list of runs in report mode,
        // which prints the chosen run.
        harness.whenShown(QStringLiteral("frmFACTURACION_LISTA"), [&] {
            // Records that the launcher went through the list of runs, checked once openModal
            // returns.
            listShown = true;
            harness.click(QStringLiteral("cmdImprimir"));
            // If printing left the list open, it is closed with cmdClose so the modal launcher can
            // return.
            if (platform::isFormLoaded(QStringLiteral("frmFACTURACION_LISTA")))
                harness.click(QStringLiteral("cmdClose"));
        });
        harness.click(QStringLiteral("OKButton"));
    });
    QWidget principal;
    principal.setObjectName(QStringLiteral("frmMain"));
    platform::openModal(*platform::formByName(QStringLiteral("frmINFORMES")), &principal);

    EXPECT_TRUE(listShown);
    ASSERT_EQ(informes.mostrados().size(), 1u);
    const pruebas::Mostrado& shown = informes.mostrados().back();
    EXPECT_EQ(shown.informe, QStringLiteral("DRFacturasPagador"));
    // The run's invoices, chosen by the printing's filter.
    EXPECT_TRUE(shown.filtro.contains(QStringLiteral("C0101"))) << shown.filtro.toStdString();
    for (const char* ventana : {"frmINFORMES", "frmFACTURACION_LISTA"})
        EXPECT_FALSE(platform::isFormLoaded(QString::fromLatin1(ventana))) << ventana;
    platform::unloadForm(platform::findForm(QStringLiteral("DRFacturasPagador")));
}

} // namespace
