// A user's way through the reports on the demo data: the toolbar's
// "Informes" opens the launcher over the main window; "Relación de
// Usuarios General" with "Alta" shows the contract's active users.

#include "program/WindowCatalog.h"

#include "shell/MainDispatch.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "tests/support/InformesPrueba.h"
#include "tests/support/WindowHarness.h"

#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(InformesDesdeLaBarra, TheActiveUsersOfTheCurrentContract)
{
    testsupport::WindowHarness harness(
        {.database = {.demoData = true}, .company = QStringLiteral("SAB"), .contract = QStringLiteral("C0101")});
    pruebas::InformesPrueba informes;
    program::registerWindows();

    const shell::MainDispatch::Destino destino = shell::MainDispatch::destinoBoton(QStringLiteral("Informes"));
    ASSERT_EQ(destino.accion, shell::MainDispatch::Accion::Abre);
    EXPECT_EQ(destino.apertura.ventana, QStringLiteral("frmINFORMES"));
    EXPECT_EQ(destino.apertura.como, shell::MainDispatch::Como::ModalPropia);

    harness.whenShown(QStringLiteral("frmINFORMES"), [&] {
        harness.control<QListWidget>(QStringLiteral("ListGrupo"))->setCurrentRow(3);
        auto* lista = harness.control<QTreeWidget>(QStringLiteral("ListViewInformes"));
        ASSERT_EQ(lista->topLevelItemCount(), 1);
        lista->setCurrentItem(lista->topLevelItem(0));
        harness.whenShown(QStringLiteral("frmUSUARIOS_PARAMINF"), [&] {
            harness.click(QStringLiteral("optEstado1"));
            harness.picture(QStringLiteral("frmUSUARIOS_PARAMINF-demo.png"));
            harness.click(QStringLiteral("OKButton"));
        });
        harness.picture(QStringLiteral("frmINFORMES-demo.png"));
        harness.click(QStringLiteral("OKButton"));
    });
    QWidget principal;
    principal.setObjectName(QStringLiteral("frmMain"));
    platform::openModal(*platform::formByName(destino.apertura.ventana), &principal);

    ASSERT_EQ(informes.mostrados().size(), 1u);
    const pruebas::Mostrado& shown = informes.mostrados().back();
    EXPECT_EQ(shown.informe, QStringLiteral("DRUsuariosListaGeneral"));
    QStringList activos;
    const auto rows = harness.db().connection().query(
        QStringLiteral("SELECT USUARIO FROM CONS_INF_USUARIOS_BASE WHERE COD_EMPRESA = 'SAB' AND COD_CTO = 'C0101' "
                       "AND EST_USU = 'A' ORDER BY USUARIO"));
    for (int r = 0; r < rows.rowCount(); ++r)
        activos << platform::CStr(rows.value(r, 0));
    ASSERT_FALSE(activos.isEmpty());
    EXPECT_EQ(shown.textos(QStringLiteral("txtUSUARIO")), activos);
    EXPECT_EQ(shown.textos(QStringLiteral("txtCOD_CTO")), QStringList{"C0101"});
    for (const char* ventana : {"frmINFORMES", "frmUSUARIOS_PARAMINF"})
        EXPECT_FALSE(platform::isFormLoaded(QString::fromLatin1(ventana))) << ventana;
    platform::unloadForm(platform::findForm(QStringLiteral("DRUsuariosListaGeneral")));
}

} // namespace
