// What is in front once a box or a modal window closes, on a real screen,
// where the closing hands the activation back through the window manager.
// - The window the clerk works in stays in front: the client window, whose
//   contract window is open, does not bring that contract window forward
//   again each time the main window is activated. The road: the contract
//   window opened from the client window, a month generated from
//   "Facturación" > "Generar Facturación", "Sí" to editing it (the run
//   window opens while the generation window is still up), then a box of
//   the main window.
// - A company refused for an empty field of a page behind: the box names
//   the field, and its page comes forward with the focus in it.

#include "app/Globales.h"
#include "billing/BillingWindows.h"
#include "billing/PideNumFacturacion.h"
#include "billing/frmGENERACIONFACTURAS.h"
#include "masterdata/frmEMPRESAS.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "regista/RegistaReg1.h"
#include "runs/RunsWindows.h"
#include "shell/frmMain.h"
#include "tests/windowmanager/DemoOnScreen.h"
#include "tests/windowmanager/ScreenPerson.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace G = app::Globales;
using namespace screensession;

namespace {

class InFrontAfterABox : public DemoOnScreen {
protected:
    void SetUp() override
    {
        DemoOnScreen::SetUp();
        G::CLIENTE = QStringLiteral("P5029700A");
        G::CONTRATO = QStringLiteral("C0101");
        billing::registerBillingWindows();
        runs::registerRunsWindows();
        billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
            G::AnyoFacturaSeleccionado = request.anyo;
            G::NumFacturaSeleccionado = request.numFactura;
            G::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
        });
    }

    void TearDown() override
    {
        billing::setDialogoNumeracion({});
        DemoOnScreen::TearDown();
    }

    static QMdiSubWindow* frameOf(QWidget* window)
    {
        return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    }

    // The window is the active one of the main area, the topmost, and holds
    // the focus.
    static void expectInFront(shell::frmMain& main, QWidget* window)
    {
        QMdiSubWindow* frame = frameOf(window);
        ASSERT_NE(frame, nullptr);
        QMdiArea* area = main.areaMdi();
        EXPECT_EQ(area->activeSubWindow(), frame)
            << "the active one is " << (area->activeSubWindow() && area->activeSubWindow()->widget()
                                            ? area->activeSubWindow()->widget()->objectName().toStdString()
                                            : std::string("none"));
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), frame);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused && window->isAncestorOf(focused))
            << "the focus is on " << (focused ? focused->objectName().toStdString() : std::string("nothing"));
    }

    platform::ScopedClock clock_{platform::DateValue(QDate(2026, 2, 10), QTime(9, 0))};
};

TEST_F(InFrontAfterABox, TheRunWindowOpenedFromTheGenerationStaysInFrontOfTheContractWindow)
{
    ReturnOnEveryBox keyboard;
    QWidget* contract = openContractFromClient();
    ASSERT_NE(contract, nullptr);
    auto& main = platform::form<shell::frmMain>();

    // The generation window, modal: January, then "Generar" clicked.
    QTimer::singleShot(0, [] {
        auto* generation = platform::findForm<billing::frmGENERACIONFACTURAS>();
        if (!generation || !waitFor([&] { return generation->isVisible() && generation->isActiveWindow(); })) {
            ADD_FAILURE() << "the generation window is not up";
            if (generation)
                platform::unloadForm(generation);
            return;
        }
        generation->CmbAño()->setText(QStringLiteral("2026"));
        generation->DCmMes()->setBoundText(QStringLiteral("1"));
        processFor(200);
        click(generation->CmdGenerar());
    });
    QToolButton* billingButton = main.toolbarButton(QStringLiteral("Facturación"));
    ASSERT_TRUE(billingButton && billingButton->menu());
    QAction* generate = billingButton->menu()->findChild<QAction*>(QStringLiteral("FGEN"));
    ASSERT_NE(generate, nullptr);
    generate->trigger();
    ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmGENERACIONFACTURAS")));
    processFor(1500);

    ASSERT_EQ(boxes_->boxes.size(), 2);
    EXPECT_EQ(boxes_->boxes.last().text, QStringLiteral("¿Desea editar la facturación generada?"));
    QWidget* run = platform::findForm(QStringLiteral("frmFACTURACION"));
    ASSERT_NE(run, nullptr);
    expectInFront(main, run);

    // A box over the run window: once it closes, the run window is still
    // the one in front.
    main.menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    processFor(1500);
    ASSERT_EQ(boxes_->boxes.size(), 3);
    EXPECT_EQ(boxes_->boxes.last().text, QStringLiteral("No se puede mostrar el contenido de la Ayuda."));
    expectInFront(main, run);
    EXPECT_TRUE(contract->isVisible());
}

// The demo company has no second address on its representation page.
TEST_F(InFrontAfterABox, ACompanyRefusedForAFieldOfAPageBehindShowsThatPageWithTheFocusInIt)
{
    ReturnOnEveryBox keyboard;
    shell::frmMain& main = showMainWindow();
    main.Toolbar1_ButtonClick(QStringLiteral("Empresa"));
    auto* company = dynamic_cast<masterdata::frmEMPRESAS*>(platform::findForm(QStringLiteral("frmEMPRESAS")));
    ASSERT_NE(company, nullptr);
    ASSERT_TRUE(waitFor([&] { return company->isVisible() && company->isActiveWindow(); }));
    ASSERT_EQ(company->SSTab1()->Tab(), 0);

    // A change on the first page, typed at the end of the field, then Save.
    auto* nss = company->findChild<QWidget*>(QStringLiteral("txtNSS_EMPRESA"));
    ASSERT_NE(nss, nullptr);
    QWidget* editor = nss->focusProxy() ? nss->focusProxy() : nss;
    click(editor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    processFor(200);
    click(company->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdSave")));
    processFor(2000);

    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes.first().text, QStringLiteral("El dato  \"Tipo de Domicilio\" no puede quedar vacío."));
    EXPECT_EQ(company->SSTab1()->Tab(), 1);
    auto* refused = company->findChild<QWidget*>(QStringLiteral("TxtTIPODOMICILIO2_EMPRESA"));
    ASSERT_NE(refused, nullptr);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && (focused == refused || refused->isAncestorOf(focused)))
        << "the focus is on " << (focused ? focused->objectName().toStdString() : std::string("nothing"));
    EXPECT_TRUE(company->rowChanged());
}

} // namespace
