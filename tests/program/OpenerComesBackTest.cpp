// The main window's child windows as the clerk leaves them: "Listado de
// Usuarios" open behind, the run window opened afterwards, an invoice
// opened from the run window and closed again, by its button or by its
// frame. The run window comes back in front, not the list.

#include "program/WindowCatalog.h"

#include "app/Globales.h"
#include "app/Sesion.h"
#include "billing/AbreFacturacion.h"
#include "platform/Forms.h"
#include "platform/controls/TabbedPages.h"
#include "runs/frmFACTURACION.h"
#include "shell/frmMain.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        for (const char* number : {"00001", "00002"})
            harness.db().addInvoice({.number = QString::fromLatin1(number)});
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

} // namespace
