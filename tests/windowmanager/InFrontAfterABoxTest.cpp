// What is in front once a box or a modal window closes, on a real screen,
// where the closing hands the activation back through the window manager.
// - The window the clerk works in stays in front: the client window, whose
//   contract window is open, does not bring that contract window forward
//   again each time the main window is activated. The road: the contract
//   window opened from the client window, a month generated from
//   "Facturación" > "Generar Facturación", "Sí" to editing it (the run
//   window opens while the generation window is still up), then a box of
//   the main window; or the run window's invoices printed and their preview
//   closed; or its remittance, with its date window, its closing summary
//   and its boxes answered through to the last one.
// - A company refused for an empty field of a page behind: the box names
//   the field, and its page comes forward with the focus in it.

#include "app/Globales.h"
#include "billing/BillingWindows.h"
#include "billing/PideNumFacturacion.h"
#include "billing/frmGENERACIONFACTURAS.h"
#include "invoices/ReportWindows.h"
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
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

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
        invoices::registerReportWindows();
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

    // Once the window manager handed the activation back and what followed
    // on it ran: the window is the active one of the main area, the
    // topmost, and holds the focus.
    static void expectInFront(shell::frmMain& main, QWidget* window)
    {
        EXPECT_TRUE(waitFor("the window in front again", [&] { return inFront(main, window); }));
        handleQueuedEvents();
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

    // "Facturación" > "Generar Facturación": January generated, then "Sí"
    // to editing it (Return on each box); the run window once in front, or
    // null.
    QWidget* generateJanuaryAndEditIt(shell::frmMain& main)
    {
        // The generation window, modal: January, then "Generar" clicked.
        QTimer::singleShot(0, [] {
            auto* generation = platform::findForm<billing::frmGENERACIONFACTURAS>();
            if (!generation) {
                ADD_FAILURE() << "the generation window is not loaded";
                return;
            }
            const auto up = waitFor("the generation window active",
                                    [&] { return generation->isVisible() && generation->isActiveWindow(); });
            if (!up) {
                ADD_FAILURE() << up.message();
                platform::unloadForm(generation);
                return;
            }
            generation->CmbAño()->setText(QStringLiteral("2026"));
            generation->DCmMes()->setBoundText(QStringLiteral("1"));
            handleQueuedEvents();
            click(generation->CmdGenerar());
        });
        QToolButton* billingButton = main.toolbarButton(QStringLiteral("Facturación"));
        QAction* generate = billingButton && billingButton->menu()
            ? billingButton->menu()->findChild<QAction*>(QStringLiteral("FGEN"))
            : nullptr;
        if (!generate)
            return nullptr;
        generate->trigger();
        EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmGENERACIONFACTURAS")));
        EXPECT_EQ(boxes_->boxes.size(), 2);
        if (boxes_->boxes.isEmpty() || boxes_->boxes.last().text != QStringLiteral("¿Desea editar la facturación generada?"))
            return nullptr;
        QWidget* run = platform::findForm(QStringLiteral("frmFACTURACION"));
        if (run) {
            EXPECT_TRUE(waitFor("the run window in front", [&] { return inFront(main, run); }));
            handleQueuedEvents();
        }
        return run;
    }

    platform::ScopedClock clock_{platform::DateValue(QDate(2026, 2, 10), QTime(9, 0))};
};

TEST_F(InFrontAfterABox, TheRunWindowOpenedFromTheGenerationStaysInFrontOfTheContractWindow)
{
    ReturnOnEveryBox keyboard;
    QWidget* contract = openContractFromClient();
    ASSERT_NE(contract, nullptr);
    auto& main = platform::form<shell::frmMain>();
    QWidget* run = generateJanuaryAndEditIt(main);
    ASSERT_NE(run, nullptr);
    expectInFront(main, run);

    // A box over the run window: once it closes, the run window is still
    // the one in front.
    main.menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    expectInFront(main, run);
    ASSERT_EQ(boxes_->boxes.size(), 3);
    EXPECT_EQ(boxes_->boxes.last().text, QStringLiteral("No se puede mostrar el contenido de la Ayuda."));
    EXPECT_TRUE(contract->isVisible());
}

// An action of the run window whose modal windows and boxes close over it.
struct RunAction {
    const char* name;
    int action;
    std::function<QString(const QString&)> captionFor; // the button clicked on a box; none: Return
    QStringList windowsClosed;                 // the modal windows left on the way, in order
    const char* lastBox;                       // null: no box
};

void PrintTo(const RunAction& c, std::ostream* out)
{
    *out << c.name;
}

class InFrontAfterARunAction : public InFrontAfterABox, public ::testing::WithParamInterface<RunAction> {};

TEST_P(InFrontAfterARunAction, TheRunWindowStaysInFrontOfTheContractWindow)
{
    const RunAction& c = GetParam();
    QWidget* contract = nullptr;
    QWidget* run = nullptr;
    auto& main = platform::form<shell::frmMain>();
    {
        ReturnOnEveryBox keyboard;
        contract = openContractFromClient();
        ASSERT_NE(contract, nullptr);
        run = generateJanuaryAndEditIt(main);
        ASSERT_NE(run, nullptr);
    }
    boxes_->boxes.clear();

    ReturnOnEveryBox person(c.captionFor, {QStringLiteral("btnClose"), QStringLiteral("cmdOK"), QStringLiteral("OKButton")});
    // "Facturas Usuarios", the action chosen, "Hacer".
    auto* pages = run->findChild<platform::controls::TabbedPages*>(QStringLiteral("SSTab1"));
    ASSERT_NE(pages, nullptr);
    click(pages->tabBar(), pages->tabBar()->tabRect(1).center());
    ASSERT_TRUE(waitFor("the page of the invoices", [&] { return pages->Tab() == 1; }));
    auto* actions = run->findChild<platform::controls::FormsComboBox*>(QStringLiteral("CmAccion"));
    ASSERT_NE(actions, nullptr);
    actions->setListIndex(c.action);
    click(run->findChild<QPushButton*>(QStringLiteral("CmdHacer")));
    expectInFront(main, run);

    EXPECT_EQ(person.closed.join(u',').toStdString(), c.windowsClosed.join(u',').toStdString());
    if (c.lastBox) {
        ASSERT_FALSE(boxes_->boxes.isEmpty());
        EXPECT_EQ(boxes_->boxes.last().text.toStdString(), c.lastBox);
    } else {
        EXPECT_TRUE(boxes_->boxes.isEmpty()) << boxes_->boxes.first().text.toStdString();
    }
    EXPECT_TRUE(contract->isVisible());
}

QString noToRenaming(const QString& text)
{
    return text.endsWith(QStringLiteral("¿Desea modificar el nombre del fichero?")) ? QStringLiteral("No") : QString();
}

INSTANTIATE_TEST_SUITE_P(
    RunActions, InFrontAfterARunAction,
    ::testing::Values(RunAction{"PrintPreviewClosed", 8, {}, {QStringLiteral("DRFacturasPagador")}, nullptr},
                      RunAction{"Remittance", 14, noToRenaming,
                                {QStringLiteral("frmFECHA1"), QStringLiteral("frmDialogo")},
                                "Actualización \"Facturas de Pagadores\" realizada con éxito.\r\rNº de registos actualizados: 17"}),
    [](const ::testing::TestParamInfo<RunAction>& info) { return std::string(info.param.name); });

// The demo company has no second address on its representation page.
TEST_F(InFrontAfterABox, ACompanyRefusedForAFieldOfAPageBehindShowsThatPageWithTheFocusInIt)
{
    ReturnOnEveryBox keyboard;
    shell::frmMain& main = showMain();
    main.Toolbar1_ButtonClick(QStringLiteral("Empresa"));
    auto* company = dynamic_cast<masterdata::frmEMPRESAS*>(platform::findForm(QStringLiteral("frmEMPRESAS")));
    ASSERT_NE(company, nullptr);
    ASSERT_TRUE(waitFor("the company window active", [&] { return company->isVisible() && company->isActiveWindow(); }));
    ASSERT_EQ(company->SSTab1()->Tab(), 0);

    // A change on the first page, typed at the end of the field, then Save.
    auto* nss = company->findChild<QWidget*>(QStringLiteral("txtNSS_EMPRESA"));
    ASSERT_NE(nss, nullptr);
    QWidget* editor = nss->focusProxy() ? nss->focusProxy() : nss;
    click(editor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    handleQueuedEvents();
    auto* refused = company->findChild<QWidget*>(QStringLiteral("TxtTIPODOMICILIO2_EMPRESA"));
    ASSERT_NE(refused, nullptr);
    click(company->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdSave")));
    EXPECT_TRUE(waitFor("the box answered and the focus in the refused field", [&] {
        return !boxes_->boxes.isEmpty() && !QApplication::activeModalWidget() && company->isActiveWindow()
            && focusIn(*refused);
    }));
    handleQueuedEvents();

    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes.first().text, QStringLiteral("El dato  \"Tipo de Domicilio\" no puede quedar vacío."));
    EXPECT_EQ(company->SSTab1()->Tab(), 1);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && (focused == refused || refused->isAncestorOf(focused)))
        << "the focus is on " << (focused ? focused->objectName().toStdString() : std::string("nothing"));
    EXPECT_TRUE(company->rowChanged());
}

} // namespace
