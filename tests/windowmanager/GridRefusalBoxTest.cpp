// A grid's refusal box on a real screen: real message boxes, whose closing
// hands the focus back through the window manager, answered with Return on
// the focused button. The contract window is opened from the client window
// (which stays open behind it and brings it forward again each time the
// main window is activated): the refused row shows its box once, the focus
// lands on the first refused column and the row stays for correction.

#include "app/Globales.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/frmCONTRATOS.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/QtPromptService.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "shell/frmMain.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/windowmanager/ScreenSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace G = app::Globales;
using platform::controls::DataGrid;
using screensession::click;
using screensession::focusIn;
using screensession::processFor;
using screensession::waitFor;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

// Real boxes on the screen, every one recorded; once the watch is over a
// box is recorded and answered without showing it, so that a box that kept
// coming back ends with the test.
class BoxesOnScreen : public platform::PromptService {
public:
    QList<platform::MessageBoxRequest> boxes;
    bool onScreen = true;

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        boxes.append(request);
        return onScreen ? screen_.messageBox(request) : platform::mb::OK;
    }
    QString inputBox(const platform::InputBoxRequest& request) override
    {
        ADD_FAILURE() << platform::describe(request).toStdString();
        return {};
    }
    QString openFile(const platform::FileDialogRequest& request) override
    {
        ADD_FAILURE() << platform::describe(request, false).toStdString();
        return {};
    }
    QString saveFile(const platform::FileDialogRequest& request) override
    {
        ADD_FAILURE() << platform::describe(request, true).toStdString();
        return {};
    }
    QString browseForFolder(const platform::FolderRequest& request) override
    {
        ADD_FAILURE() << platform::describe(request).toStdString();
        return {};
    }
    void beep() override {}

private:
    platform::QtPromptService screen_;
};

// Presses Return on each box once the window manager has made it the
// active window, on the widget that has the focus there (its default
// button), as a person at the keyboard does.
class ReturnOnEveryBox : public QObject {
public:
    ReturnOnEveryBox()
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == answered_)
            return;
        if (box != waitingFor_) {
            waitingFor_ = box;
            clock_.start();
        }
        if (!box->isActiveWindow() && clock_.elapsed() < 3000)
            return;
        answered_ = box;
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && box->isAncestorOf(focused) ? focused : box, Qt::Key_Return);
    }

    QTimer timer_;
    QPointer<QMessageBox> answered_;
    QPointer<QMessageBox> waitingFor_;
    QElapsedTimer clock_;
};

void typeToFocused(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

void tabToFocused()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// One grid of the contract window with a row typed that leaves a column
// empty.
struct RefusedRow {
    const char* name;
    int tab;                 // the page of the contract window
    const char* grid;
    const char* navigator;
    QStringList typed;       // cell by cell from the first, Tab after each
    QString chosenGroup;     // picked from the group list of "Grupo"; none when empty
    QString refusal;         // the box's lines after "No es posible guardar el registro: "
    int firstRefused;        // the column the focus must land on
    QString stored;          // counts such rows in the database
};

void PrintTo(const RefusedRow& row, std::ostream* out)
{
    *out << row.name;
}

class GridRefusalBox : public ::testing::TestWithParam<RefusedRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        screensession::begin(home_, db_);
        G::EMPRESA = QStringLiteral("SAB");
        masterdata::registerMasterDataWindows();
        previous_ = platform::setPrompts(boxes_);
    }

    void TearDown() override
    {
        boxes_->onScreen = false;
        screensession::deleteLoadedWindows();
        platform::setPrompts(previous_);
        screensession::end();
    }

    // The clerk's road: the main window, "Clientes", the client's contracts
    // button; the contract window in front of the client window.
    masterdata::frmCONTRATOS* openContractFromClient()
    {
        shell::frmMain& main = screensession::showMain();
        main.Toolbar1_ButtonClick(QStringLiteral("Clientes"));
        QWidget* clients = platform::findForm(QStringLiteral("frmCLIENTES"));
        if (!clients)
            return nullptr;
        waitFor([&] { return clients->isVisible(); });
        click(clients->findChild<QPushButton*>(QStringLiteral("CmdContratos")));
        auto* contract = dynamic_cast<masterdata::frmCONTRATOS*>(platform::findForm(QStringLiteral("frmCONTRATOS")));
        if (contract)
            waitFor([&] { return contract->isVisible() && contract->isActiveWindow(); });
        processFor(300);
        return contract;
    }

    QTemporaryDir home_;
    testsupport::DatabaseFixture db_{testsupport::DatabaseFixture::Options{.demoData = true}};
    std::shared_ptr<BoxesOnScreen> boxes_ = std::make_shared<BoxesOnScreen>();
    std::shared_ptr<platform::PromptService> previous_;
};

TEST_P(GridRefusalBox, TheBoxShowsOnceAndTheFocusStaysOnTheFirstRefusedColumn)
{
    const RefusedRow& c = GetParam();
    ReturnOnEveryBox keyboard;
    masterdata::frmCONTRATOS* window = openContractFromClient();
    ASSERT_NE(window, nullptr);
    QTabBar* tabs = window->SSTab1()->tabBar();
    click(tabs, tabs->tabRect(c.tab).center());
    auto* grid = window->findChild<DataGrid*>(QString::fromLatin1(c.grid));
    auto* navigator = window->findChild<QWidget*>(QString::fromLatin1(c.navigator));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(navigator, nullptr);

    // The grid navigator's New, then the row typed cell by cell with Tab.
    click(navigator->findChild<QWidget*>(QStringLiteral("CmdNew")));
    ASSERT_TRUE(waitFor([&] { return focusIn(*grid) && grid->AddNewMode() == platform::controls::dbgAddNewCurrent; }));
    for (const QString& cell : c.typed) {
        typeToFocused(cell);
        tabToFocused();
    }
    if (!c.chosenGroup.isEmpty()) {
        // The drop-down button of the "Grupo" cell, then the group in the list.
        grid->setCol(grid->Columns().indexOf(&grid->Columns(QStringLiteral("COD_CONCEPTOGR"))));
        const QRect cell = grid->visualRect(grid->currentIndex());
        click(grid->viewport(), QPoint(cell.right() - 4, cell.center().y()));
        auto* list = window->DLstCOD_CONCEPTOGR();
        ASSERT_TRUE(waitFor([&] { return list->isVisible(); }));
        const QList<QListWidgetItem*> items = list->listWidget()->findItems(c.chosenGroup, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        click(list->listWidget()->viewport(), list->listWidget()->visualItemRect(items.first()).center());
        ASSERT_TRUE(waitFor([&] { return !list->isVisible() && focusIn(*grid); }));
        EXPECT_EQ(grid->Columns(QStringLiteral("COD_CONCEPTOGR")).Text(), c.chosenGroup);
    }
    processFor(200);

    // The Save of the grid's navigator clicked with the mouse; every box
    // answered with Return while the screen settles.
    const int storedBefore = platform::CLng(db_.scalar(c.stored));
    boxes_->boxes.clear();
    click(navigator->findChild<QWidget*>(QStringLiteral("CmdSave")));
    processFor(2500);
    boxes_->onScreen = false;
    processFor(300);

    ASSERT_FALSE(boxes_->boxes.isEmpty());
    EXPECT_EQ(boxes_->boxes.size(), 1) << "the refusal came back " << boxes_->boxes.size() - 1 << " times";
    EXPECT_EQ(boxes_->boxes.first().text, QStringLiteral("No es posible guardar el registro: \r") + c.refusal);
    EXPECT_EQ(boxes_->boxes.first().flags, platform::mb::Exclamation);
    EXPECT_EQ(boxes_->boxes.first().title, kTitle);
    EXPECT_TRUE(focusIn(*grid)) << "the focus is on "
                                << (QApplication::focusWidget()
                                        ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));
    EXPECT_EQ(grid->Col(), c.firstRefused);
    // The row stays as typed, for correction, and nothing was written.
    const auto rs = grid->Recordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(grid->Columns(0).Text(), c.typed.first());
    EXPECT_EQ(platform::CLng(db_.scalar(c.stored)), storedBefore);
    grid->setDataChanged(false);
}

const QString kEmptyGroup = QStringLiteral("\rEl dato de la columna \"Grupo\" no puede quedar vacío.");
const QString kEmptyOrder = QStringLiteral("\rEl dato de la columna \"Orden\" no puede quedar vacío.");
const QStringList kConcept = {QStringLiteral("HORA"), QStringLiteral("HORA DE AUXILIAR"),
                              QStringLiteral("HORA A DOMICILIO"), QStringLiteral("15,50"), QStringLiteral("15,50")};
const QString kConceptStored = QStringLiteral("SELECT COUNT(*) FROM CONCEPTOS WHERE COD_CONCEPTO='HORA'");

INSTANTIATE_TEST_SUITE_P(
    ContractGrids, GridRefusalBox,
    ::testing::Values(
        RefusedRow{"ConceptsGroupAndOrderEmpty", 3, "grdDataGridCONCEPTOS", "NavegadorReg2Conceptos", kConcept, {},
                   kEmptyGroup + kEmptyOrder, 5, kConceptStored},
        RefusedRow{"ConceptsGroupEmpty", 3, "grdDataGridCONCEPTOS", "NavegadorReg2Conceptos",
                   kConcept + QStringList{QString(), QString(), QStringLiteral("9")}, {}, kEmptyGroup, 5,
                   kConceptStored},
        RefusedRow{"ConceptsOrderEmptyGroupChosen", 3, "grdDataGridCONCEPTOS", "NavegadorReg2Conceptos", kConcept,
                   QStringLiteral("IDIOMAS"), kEmptyOrder, 7, kConceptStored},
        RefusedRow{"CountersLastEmpty", 1, "grdDataGridNUMFACT", "NavegadorReg2NumFact",
                   {QStringLiteral("2031"), QStringLiteral("7")}, {},
                   QStringLiteral("\rEl dato de la columna \"F. Pagad.\" no puede quedar vacío."), 2,
                   QStringLiteral("SELECT COUNT(*) FROM NUMFACT WHERE ANYOFACT_NUMFACT=2031")}),
    [](const ::testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

} // namespace
