// A grid's refusal box on a real screen: real message boxes, whose closing
// hands the focus back through the window manager, answered with Return on
// the focused button. The contract window is opened from the client window,
// which stays open behind it: the refused row shows its box once, the focus
// lands on the first refused column and the row stays for correction.

#include "masterdata/frmCONTRATOS.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "tests/windowmanager/DemoOnScreen.h"
#include "tests/windowmanager/ScreenPerson.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

using platform::controls::DataGrid;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

using screensession::click;
using screensession::focusIn;
using screensession::handleQueuedEvents;
using screensession::ReturnOnEveryBox;
using screensession::waitFor;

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

class GridRefusalBox : public screensession::DemoOnScreen, public ::testing::WithParamInterface<RefusedRow> {
protected:
    masterdata::frmCONTRATOS* openContractFromClient()
    {
        return dynamic_cast<masterdata::frmCONTRATOS*>(DemoOnScreen::openContractFromClient());
    }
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
    ASSERT_TRUE(waitFor("a new row in the grid, with the focus", [&] {
        return focusIn(*grid) && grid->AddNewMode() == platform::controls::dbgAddNewCurrent;
    }));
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
        ASSERT_TRUE(waitFor("the group list shown", [&] { return list->isVisible(); }));
        const QList<QListWidgetItem*> items = list->listWidget()->findItems(c.chosenGroup, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        click(list->listWidget()->viewport(), list->listWidget()->visualItemRect(items.first()).center());
        ASSERT_TRUE(waitFor("the group list gone and the focus back in the grid",
                            [&] { return !list->isVisible() && focusIn(*grid); }));
        EXPECT_EQ(grid->Columns(QStringLiteral("COD_CONCEPTOGR")).Text(), c.chosenGroup);
    }
    handleQueuedEvents();

    // The Save of the grid's navigator clicked with the mouse; the box
    // answered with Return, then the window active again with the focus
    // back in the grid; a box that came back after that is counted.
    const int storedBefore = platform::CLng(db_.scalar(c.stored));
    boxes_->boxes.clear();
    click(navigator->findChild<QWidget*>(QStringLiteral("CmdSave")));
    EXPECT_TRUE(waitFor("the box answered and the focus back in the grid", [&] {
        return !boxes_->boxes.isEmpty() && !QApplication::activeModalWidget() && window->isActiveWindow()
            && focusIn(*grid);
    }));
    boxes_->onScreen = false;
    handleQueuedEvents();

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
