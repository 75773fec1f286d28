// The main window's child windows as the clerk leaves them: "Listado de
// Usuarios" open behind, the run window opened afterwards, an invoice
// opened from the run window and closed again, by its button or by its
// frame, also after its own line window, a preview or a box came and went.
// The run window comes back in front, not the list. Likewise a user window
// opened from its list comes back to that list, not to the payers' list.

#include "program/WindowCatalog.h"

#include "app/Globales.h"
#include "app/Sesion.h"
#include "billing/AbreFacturacion.h"
#include "platform/Forms.h"
#include "platform/controls/TabbedPages.h"
#include "regista/RegistaReg1.h"
#include "runs/frmFACTURACION.h"
#include "shell/frmMain.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace G = app::Globales;
using testsupport::WindowHarness;

namespace {

class OpenerComesBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home.path().toUtf8());
        harness.db().addRun({});
        for (const char* number : {"00001", "00002"}) {
            harness.db().addInvoice({.number = QString::fromLatin1(number)});
            harness.db().addInvoiceLine({.number = QString::fromLatin1(number)});
        }
        program::registerWindows();
        app::Sesion::Inicia(QStringLiteral("Admin"), QStringLiteral("ADMIN"));
        G::USUARIOSFORMDEFECTO = QStringLiteral("frmUSUARIOS_LISTADO");
        main = &platform::form<shell::frmMain>();
        main->copiaSeguridad = [](std::int16_t, bool) {};
        platform::loadForm(*main);
        main->show();
        main->activateWindow();
        QApplication::setActiveWindow(main);
        QApplication::processEvents();
    }

    void TearDown() override
    {
        if (main)
            platform::unloadForm(main);
        QApplication::processEvents();
        app::Sesion::Termina();
        qputenv("TARVO_HOME", previousHome);
    }

    QMdiArea& area() const { return *platform::mdiArea(); }
    static QMdiSubWindow* frameOf(const QString& name)
    {
        QWidget* window = platform::findForm(name);
        return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    }
    QMdiSubWindow* front() const
    {
        const QList<QMdiSubWindow*> stacked = area().subWindowList(QMdiArea::StackingOrder);
        return stacked.isEmpty() ? nullptr : stacked.last();
    }

    // The list from the toolbar, then the run window, then invoice 00001
    // from the run window's button.
    void listRunAndInvoice()
    {
        main->Toolbar1_ButtonMenuClick(QStringLiteral("USULIST"));
        QApplication::processEvents();
        ASSERT_NE(frameOf(QStringLiteral("frmUSUARIOS_LISTADO")), nullptr);
        ASSERT_EQ(billing::AbreFacturacion({testsupport::kCompany, testsupport::kContract, QStringLiteral("2012"),
                                            QStringLiteral("12"), QStringLiteral("0001")}),
                  billing::AperturaFacturacion::Abierta);
        QApplication::processEvents();
        auto* run = dynamic_cast<runs::frmFACTURACION*>(platform::findForm(QStringLiteral("frmFACTURACION")));
        ASSERT_NE(run, nullptr);
        harness.adopt(run);
        run->SSTab1()->setTab(1);
        harness.click(QStringLiteral("CmdEditarFacturas"));
        QApplication::processEvents();
        ASSERT_NE(frameOf(QStringLiteral("frmFACTURASPAGADOR")), nullptr);
        harness.adopt(platform::findForm(QStringLiteral("frmFACTURASPAGADOR")));
        ASSERT_EQ(area().currentSubWindow(), frameOf(QStringLiteral("frmFACTURASPAGADOR")));
    }

    // Closes the window of that name once a click shows it modally.
    void closeWhenShown(const QString& name)
    {
        harness.whenShown(name, [name] {
            if (QWidget* shown = platform::findForm(name))
                shown->close();
        });
    }

    // The window the clerk closed, and its frame, are gone; a modal window
    // closed gives the main window back its activation, as the window
    // manager does.
    void settle() const
    {
        QApplication::processEvents();
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(main);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    QTemporaryDir home;
    QByteArray previousHome;
    WindowHarness harness;
    QPointer<shell::frmMain> main;
};

TEST_F(OpenerComesBackTest, ClosingTheInvoiceBringsBackTheRunWindowItWasOpenedFrom)
{
    listRunAndInvoice();
    QMdiSubWindow* run = frameOf(QStringLiteral("frmFACTURACION"));
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    // The closed window and its frame go, as the event loop would see to.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));
    EXPECT_EQ(area().currentSubWindow(), run);
    EXPECT_EQ(front(), run);
    EXPECT_TRUE(run->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(OpenerComesBackTest, ClosedByItsFrameTheInvoiceAlsoBringsBackTheRunWindow)
{
    listRunAndInvoice();
    QMdiSubWindow* run = frameOf(QStringLiteral("frmFACTURACION"));
    frameOf(QStringLiteral("frmFACTURASPAGADOR"))->close();
    QApplication::processEvents();
    ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));
    EXPECT_EQ(area().currentSubWindow(), run);
    EXPECT_EQ(front(), run);
}

// What the invoice opens and closes again while it is open (its line
// window, the preview of the printed invoice, a box) leaves it the run
// window as the one it was opened from.
TEST_F(OpenerComesBackTest, WhatTheInvoiceOpenedAndClosedMeanwhileLeavesTheRunWindowToComeBack)
{
    const auto lineWindow = [&] {
        harness.click(QStringLiteral("cmdEditarDetalles"));
        QApplication::processEvents();
        QWidget* lines = platform::findForm(QStringLiteral("frmFACTURASPAGADORDETALLES"));
        ASSERT_NE(lines, nullptr);
        ASSERT_EQ(area().currentSubWindow(), frameOf(QStringLiteral("frmFACTURASPAGADORDETALLES")));
        harness.adopt(lines);
        harness.click(QStringLiteral("cmdClose")); // nothing changed
        settle();
        ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADORDETALLES")));
        ASSERT_EQ(area().currentSubWindow(), frameOf(QStringLiteral("frmFACTURASPAGADOR")));
    };
    const auto preview = [&] {
        closeWhenShown(QStringLiteral("DRFacturasPagador"));
        harness.click(QStringLiteral("cmdImprimirFactura"));
        settle();
        ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("DRFacturasPagador")));
    };
    const auto box = [&] {
        harness.expect(QStringLiteral("Cierre la ventana \"DETALLES DE FACTURA PAGADOR\" antes de salir de "
                                      "\"FACTURAS PAGADOR\"."),
                       platform::mb::Exclamation, QStringLiteral("Gestión de Facturación"), platform::mb::OK);
        frameOf(QStringLiteral("frmFACTURASPAGADOR"))->close();
        settle();
        ASSERT_TRUE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"its line window opened and closed", lineWindow},
        {"the preview of the printed invoice", preview},
        {"a preview, then its line window twice", [&] { preview(); lineWindow(); lineWindow(); }},
        {"its line window, refused closing with it open, closed", [&] {
             harness.click(QStringLiteral("cmdEditarDetalles"));
             QApplication::processEvents();
             harness.adopt(platform::findForm(QStringLiteral("frmFACTURASPAGADORDETALLES")));
             box();
             harness.click(QStringLiteral("cmdClose"));
             settle();
         }},
    };
    listRunAndInvoice();
    QMdiSubWindow* run = frameOf(QStringLiteral("frmFACTURACION"));
    for (const auto& [what, between] : cases) {
        SCOPED_TRACE(what);
        if (!platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR"))) {
            harness.click(QStringLiteral("CmdEditarFacturas"));
            QApplication::processEvents();
            harness.adopt(platform::findForm(QStringLiteral("frmFACTURASPAGADOR")));
        }
        ASSERT_EQ(area().currentSubWindow(), frameOf(QStringLiteral("frmFACTURASPAGADOR")));
        between();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);

        harness.click(QStringLiteral("cmdClose"));
        settle();
        ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));
        EXPECT_EQ(area().currentSubWindow(), run);
        EXPECT_EQ(front(), run);
        EXPECT_TRUE(run->isAncestorOf(QApplication::focusWidget()));
    }
}

// Both lists open, the payers' first: a user window opened from the users'
// list ("Nuevo" or "Editar", with the navigator's search window opened and
// closed meanwhile) and closed brings back the users' list.
TEST_F(OpenerComesBackTest, AUserWindowClosedBringsBackTheListItWasOpenedFrom)
{
    const QString userWindow = QStringLiteral("frmUSUARIOS");
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a new user, nothing typed", [&] { harness.click(QStringLiteral("cmdNueva")); }},
        {"a user edited, searched for meanwhile", [&] {
             harness.click(QStringLiteral("cmdEditar"));
             QApplication::processEvents();
             harness.adopt(platform::findForm(userWindow));
             closeWhenShown(QStringLiteral("frmBUSCAUSUARIO"));
             harness.click(QStringLiteral("NavegadorReg1/CmdBusq"));
             settle();
         }},
    };
    main->Toolbar1_ButtonMenuClick(QStringLiteral("PAGLIST"));
    QApplication::processEvents();
    ASSERT_NE(frameOf(QStringLiteral("frmPAGADORES_LISTADO")), nullptr);
    main->Toolbar1_ButtonMenuClick(QStringLiteral("USULIST"));
    QApplication::processEvents();
    QMdiSubWindow* list = frameOf(QStringLiteral("frmUSUARIOS_LISTADO"));
    ASSERT_NE(list, nullptr);
    for (const auto& [what, open] : cases) {
        SCOPED_TRACE(what);
        harness.adopt(platform::findForm(QStringLiteral("frmUSUARIOS_LISTADO")));
        ASSERT_EQ(area().currentSubWindow(), list);
        open();
        QApplication::processEvents();
        QWidget* user = platform::findForm(userWindow);
        ASSERT_NE(user, nullptr);
        ASSERT_EQ(area().currentSubWindow(), frameOf(userWindow));
        harness.adopt(user);
        // The new user's defaults are not kept.
        if (user->findChild<regista::RegistaReg1*>(QStringLiteral("NavegadorReg1"))->Dirty()) {
            harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                           platform::mb::YesNoCancel + platform::mb::Question + platform::mb::DefaultButton1,
                           QStringLiteral("Guardar cambios..."), platform::mb::No);
            harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), platform::mb::Information,
                           QStringLiteral("Gestión de Facturación"), platform::mb::OK);
        }

        harness.click(QStringLiteral("cmdClose"));
        settle();
        ASSERT_FALSE(platform::isFormLoaded(userWindow));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(area().currentSubWindow(), list);
        EXPECT_EQ(front(), list);
    }
}

} // namespace
