// The catalogue makes the invoice layouts that the invoice printing opens
// by name.

#include "program/WindowCatalog.h"

#include "invoices/DRFacturasCliente.h"
#include "invoices/DRFacturasPagador.h"

#include "platform/FormFactory.h"
#include "platform/Forms.h"

#include <gtest/gtest.h>

namespace {

// Each layout is checked two ways: its object name must equal the name asked for, and a
// dynamic_cast to the matching invoices class must succeed. A name wired to the wrong class fails
// even when the object name is right.
TEST(WindowCatalog, TheInvoiceLayoutsAreMadeByName)
{
    // Registration comes first in every test, so the lookups do not depend on which test ran
    // before.
    program::registerWindows();
    // Plain function pointers work here because none of the lambdas captures anything.
    const std::pair<const char*, bool (*)(QWidget*)> layouts[] = {
        {"DRFacturasPagador", [](QWidget* w) { return dynamic_cast<invoices::DRFacturasPagador*>(w) != nullptr; }},
        {"DRFacturasPagador2", [](QWidget* w) { return dynamic_cast<invoices::DRFacturasPagador2*>(w) != nullptr; }},
        {"DRFacturasCliente", [](QWidget* w) { return dynamic_cast<invoices::DRFacturasCliente*>(w) != nullptr; }},
    };
    for (const auto& [name, isIt] : layouts) {
        SCOPED_TRACE(name);
        QWidget* window = platform::formByName(QString::fromLatin1(name));
        // ASSERT_NE ends the whole test at the first name that yields null, so the names after it
        // go unchecked in that run.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName(), QString::fromLatin1(name));
        EXPECT_TRUE(isIt(window));
        // Each window is unloaded before the next name is made.
        platform::unloadForm(window);
    }
}

// For these seven names only creation and the object name are checked, not the class.
TEST(WindowCatalog, TheListLayoutsTheLauncherAndTheReportParameterWindowsAreMadeByName)
{
    program::registerWindows();
    for (const char* name : {"DRFacturasPagadorLista", "DRPagadoresListaGeneral", "DRPagadoresConUsuarios",
                             "DRUsuariosListaGeneral", "frmINFORMES", "frmUSUARIOS_PARAMINF", "frmPAGADORES_PARAMINF"}) {
        SCOPED_TRACE(name);
        QWidget* window = platform::formByName(QString::fromLatin1(name));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName(), QString::fromLatin1(name));
        platform::unloadForm(window);
    }
}

} // namespace

namespace {

TEST(WindowCatalog, ThePayerInvoiceWindowIsMadeByNameWithItsOpenersMembers)
{
    program::registerWindows();
    QWidget* window = platform::formByName(QStringLiteral("frmFACTURASPAGADOR"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("frmFACTURASPAGADOR"));
    // property() gives an invalid QVariant for a name that is neither a declared property nor set
    // dynamically, so each check fails for a member the window does not expose under that exact
    // name.
    for (const char* member : {"CodEmpresa", "CodContrato", "AnyoFactura", "NumFacturacion", "NumFactura",
                               "LetraFactura", "NumFacturaUsuario", "NifPagador", "CodUsuario", "OrdenFacturas",
                               "PosIzquierda", "PosSuperior"})
        EXPECT_TRUE(window->property(member).isValid()) << member;
    delete window; // never loaded
}

} // namespace
