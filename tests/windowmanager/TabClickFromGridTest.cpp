// A click on another tab while a grid of a tabbed window has the focus, on
// a real screen, the window inside the main window as the program shows it:
// a saved row of the grid clicked, then another tab of the window clicked.
// The page changes at once and stays, in every tabbed window with grids.

#include "app/Globales.h"
#include "masterdata/MasterDataWindows.h"
#include "payers/PayerWindows.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/TabbedPages.h"
#include "runs/RunsWindows.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/windowmanager/ScreenSession.h"
#include "users/UserWindows.h"

#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace G = app::Globales;
using platform::controls::DataGrid;
using platform::controls::TabbedPages;
using screensession::click;
using screensession::focusIn;
using screensession::handleQueuedEvents;
using screensession::waitFor;

namespace {

// One case: window is looked up by name with formByName, prepare runs on it before it loads,
// gridPage and otherPage are tab indexes of its SSTab1 pages, grid is the DataGrid's object name,
// and load names a button clicked first when the grid starts empty.
struct GridOnATab {
    const char* name;
    const char* window;
    std::function<void(QWidget&)> prepare; // the opener's variables
    int gridPage;
    const char* grid;
    int otherPage;
    const char* load = nullptr; // the page's button that fills the grid, when it has one
};

// googletest prints a parameter through this, so a failing case is shown by its name rather than
// as raw bytes.
void PrintTo(const GridOnATab& c, std::ostream* out)
{
    *out << c.name;
}

class TabClickFromGrid : public ::testing::TestWithParam<GridOnATab> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        // The test refuses any platform plugin but xcb, so the clicks, activation and focus go
        // through a real X screen and its window manager.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The fixture's rows go in before begin(), which ScreenSession requires.
        db_.addUserConcept({.conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-01-01")});
        db_.addUserConcept({.conceptCode = QStringLiteral("DES"), .start = QStringLiteral("2012-01-01")});
        db_.addInvoice({});
        db_.addInvoiceLine({});
        db_.addCounter({});
        db_.addOption({});
        db_.addProfileConcept({});
        // A concept group G1 for the fixture's company and contract, then every concept moved into
        // it.
        db_.execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES (?1, ?2, 'G1', 'GRUPO UNO')"),
                    {testsupport::kCompany, testsupport::kContract});
        db_.execute(QStringLiteral("UPDATE CONCEPTOS SET COD_CONCEPTOGR = 'G1'"));
        screensession::begin(home_, db_);
        // Set after begin(), which has already run ResetWorkingState by this point.
        G::EMPRESA = testsupport::kCompany;
        G::CLIENTE = testsupport::kClient;
        G::CONTRATO = testsupport::kContract;
        // Each window named in the cases is registered before any open() looks it up by name.
        masterdata::registerMasterDataWindows();
        users::registerUserWindows();
        payers::registerPayerWindows();
        runs::registerRunsWindows();
    }

    void TearDown() override
    {
        // Windows are deleted before end() tears down the session, the order ScreenSession asks
        // for.
        screensession::deleteLoadedWindows();
        screensession::end();
    }

    // The window inside the main window's area, in front.
    QWidget* open(const GridOnATab& c)
    {
        // The main window comes first, because the case's window is shown as a child inside its
        // area.
        screensession::showMain();
        QWidget* window = platform::formByName(QString::fromLatin1(c.window));
        if (!window)
            return nullptr;
        // The properties are set before loadForm, so they are already there while the window
        // loads.
        if (c.prepare)
            c.prepare(*window);
        // A nullptr return, on an unknown name or a failed load or show, is caught by the test's
        // ASSERT_NE.
        if (!platform::loadForm(*window) || !platform::showMdiChild(*window))
            return nullptr;
        EXPECT_TRUE(waitFor("the window active with the focus in it", [&] {
            return window->isVisible() && window->isActiveWindow() && focusIn(*window);
        }));
        // Focus moves still queued are handled here, so they cannot land after the test's first
        // click.
        handleQueuedEvents();
        return window;
    }

    QTemporaryDir home_;
    testsupport::DatabaseFixture db_;
};

TEST_P(TabClickFromGrid, TheOtherTabComesForwardAtOnceAndStays)
{
    const GridOnATab& c = GetParam();
    QWidget* window = open(c);
    ASSERT_NE(window, nullptr);
    auto* tab = window->findChild<TabbedPages*>(QStringLiteral("SSTab1"));
    ASSERT_NE(tab, nullptr);
    QTabBar* tabs = tab->tabBar();
    // The tab is clicked at the centre of its rectangle, as a person would click it.
    click(tabs, tabs->tabRect(c.gridPage).center());
    ASSERT_TRUE(waitFor("the grid's page", [&] { return tab->Tab() == c.gridPage; }));

    // A saved row, clicked in its first shown column.
    auto* grid = window->findChild<DataGrid*>(QString::fromLatin1(c.grid));
    ASSERT_NE(grid, nullptr);
    // The button is looked up on the current page, which is the grid's page, and click() fails the
    // test if it is missing or hidden.
    if (c.load)
        click(tab->currentWidget()->findChild<QWidget*>(QString::fromLatin1(c.load)));
    ASSERT_GT(grid->model()->rowCount(), 0);
    // This finds the first shown column: with column 0 hidden and column 1 shown, column ends at
    // 1.
    int column = 0;
    while (grid->isColumnHidden(column))
        ++column;
    // The click uses viewport coordinates, because a grid's mouse events go to its viewport.
    click(grid->viewport(), grid->visualRect(grid->model()->index(0, column)).center());
    ASSERT_TRUE(waitFor("the focus in the grid", [&] { return focusIn(*grid); }));
    // Whatever the grid's focus change queued runs here, before the tab click.
    handleQueuedEvents();

    // The page changes on the click; what the focus change queued (a grid
    // taking its focus back) brings no page back.
    click(tabs, tabs->tabRect(c.otherPage).center());
    // This waits, handles the queued events, then checks again, so a page that changes and is
    // later pulled back still fails.
    EXPECT_TRUE(waitFor("the other page", [&] { return tab->Tab() == c.otherPage; }))
        << "the page stayed at " << tab->Tab();
    handleQueuedEvents();
    EXPECT_EQ(tab->Tab(), c.otherPage);
    EXPECT_FALSE(focusIn(*grid));
}

void contractOfTheClient(QWidget& window)
{
    window.setProperty("CodEmpresa", testsupport::kCompany);
    window.setProperty("NifCliente", testsupport::kClient);
}

void firstRun(QWidget& window)
{
    window.setProperty("CodEmpresa", testsupport::kCompany);
    window.setProperty("CodContrato", testsupport::kContract);
    window.setProperty("AnyoFacturacion", QStringLiteral("12"));
    window.setProperty("NumFacturacion", QStringLiteral("0001"));
}

// The lambda names each instantiated test after its case's name, so every name must be unique and
// usable in a test name.
INSTANTIATE_TEST_SUITE_P(
    TabbedWindows, TabClickFromGrid,
    ::testing::Values(GridOnATab{"ContractConcepts", "frmCONTRATOS", contractOfTheClient, 3, "grdDataGridCONCEPTOS", 0},
                      GridOnATab{"ContractCounters", "frmCONTRATOS", contractOfTheClient, 1, "grdDataGridNUMFACT", 3},
                      GridOnATab{"ContractProfiles", "frmCONTRATOS", contractOfTheClient, 2, "grdDataGridPERFILES", 4},
                      GridOnATab{"ContractOptions", "frmCONTRATOS", contractOfTheClient, 4,
                                 "grDataGridContratosOpciones", 1},
                      GridOnATab{"UserConcepts", "frmUSUARIOS", {}, 2, "grdDataGridCONCEPTOS", 0},
                      GridOnATab{"UserInvoices", "frmUSUARIOS", {}, 3, "grdDataGridFACTURAS", 1, "cmdCargarFacturas"},
                      GridOnATab{"PayerUsers", "frmPAGADORES", {}, 1, "grdDataGridUSUARIOS", 0},
                      GridOnATab{"PayerInvoices", "frmPAGADORES", {}, 2, "grdDataGridFACTURAS", 1, "cmdCargarFacturas"},
                      GridOnATab{"RunInvoices", "frmFACTURACION", firstRun, 1, "grdDataGridFACTURAS", 0}),
    [](const ::testing::TestParamInfo<GridOnATab>& info) { return std::string(info.param.name); });

} // namespace
