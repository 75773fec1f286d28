/*
 * These tests wire connectGridHabits to a DataGrid in a shown, active window and check its
 * behaviour. A header click sorts the recordset returned by the first callback, on the clicked
 * column's field, first ascending and then descending. A mouse-down event with first argument 2
 * moves the focus into the grid, while 1 leaves it where it is. If fetching the recordset throws,
 * the error becomes a single message box, built with the closing text that the second callback
 * makes from the procedure name. ScriptedPrompts records the boxes and answers them.
 */
#include "forms/GridHabits.h"

#include "platform/ErrorReport.h"
#include "platform/VbError.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using platform::controls::DataGrid;

namespace {

// When closing is given the procedure name, the Article::De option and false, it produces " en
// procedimiento <name> de Formulario frmLISTA", as the expected text below shows.
const platform::ErrorContext kContext{platform::OwnerKind::Form, QStringLiteral("frmLISTA")};

// An in-memory recordset named USUARIOS. Its rows are out of order (00002 before 00001), so a sort
// has something to change.
std::shared_ptr<platform::db::Recordset> personas()
{
    platform::db::ResultTable table([] {
        std::vector<platform::db::ColumnInfo> columns(2);
        columns[0].name = QStringLiteral("COD_USU");
        columns[1].name = QStringLiteral("NOMBRE");
        return columns;
    }());
    table.appendRow({QStringLiteral("00002"), QStringLiteral("Zapata, Luis")});
    table.appendRow({QStringLiteral("00001"), QStringLiteral("Álvarez, Ana")});
    return platform::db::Recordset::fromRows(QStringLiteral("USUARIOS"), std::move(table));
}

class GridHabitsTest : public ::testing::Test {
protected:
    // other_ can take the focus, so a change of focus can be seen. The window is shown, activated
    // and its events processed so that setFocus calls take effect.
    void SetUp() override
    {
        window_.setObjectName(QStringLiteral("frmLISTA"));
        auto* layout = new QVBoxLayout(&window_);
        other_ = new QWidget(&window_);
        other_->setFocusPolicy(Qt::StrongFocus);
        grid_ = new DataGrid(&window_);
        layout->addWidget(other_);
        layout->addWidget(grid_);
        grid_->Columns().Add(QStringLiteral("COD_USU"), QStringLiteral("Código"), 1200);
        grid_->Columns().Add(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"), 2500);
        window_.show();
        window_.activateWindow();
        QApplication::setActiveWindow(&window_);
        QApplication::processEvents();
    }

    // A widget inside the grid, such as a cell editor, also counts as the grid having the focus.
    bool gridFocused() const
    {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == grid_ || grid_->isAncestorOf(focused));
    }

    ScriptedPrompts prompts_;
    QWidget window_;
    QWidget* other_ = nullptr;
    DataGrid* grid_ = nullptr;
};

TEST_F(GridHabitsTest, HeaderSortsTheGivenRowsAndOnlyTheRightButtonFocusesTheGrid)
{
    const auto rows = personas();
    grid_->setDataSource(rows);
    // The first callback returns the same rows the grid shows, so the sort can be read back from
    // rows.
    forms::connectGridHabits(window_, *grid_,
                             {[rows] { return rows; }, [](const QString& p) { return kContext.closing(p); }});
    // Column 1 is NOMBRE. The first click sorts ascending and the second on the same column flips
    // it to descending.
    emit grid_->HeadClick(1);
    EXPECT_EQ(rows->Sort(), QStringLiteral("NOMBRE ASC"));
    emit grid_->HeadClick(1);
    EXPECT_EQ(rows->Sort(), QStringLiteral("NOMBRE DESC"));

    other_->setFocus();
    // With 1 as the first argument, the focus stays on other_; only 2 moves it into the grid.
    emit grid_->MouseDown(1, 0, 10, 10);
    EXPECT_FALSE(gridFocused());
    emit grid_->MouseDown(2, 0, 10, 10);
    EXPECT_TRUE(gridFocused());
}

TEST_F(GridHabitsTest, AFailingSortIsReportedWithTheWindowsClosing)
{
    // The throw happens while the header click is handled. It is reported in a box and does not
    // escape the emit.
    forms::connectGridHabits(window_, *grid_,
                             {[]() -> std::shared_ptr<platform::db::Recordset> {
                                  throw platform::VbError(3265, QStringLiteral("Elemento no encontrado."));
                              },
                              [](const QString& p) { return kContext.closing(p, platform::Article::De, false); }});
    // The scripted answer closes the box the error raises.
    prompts_->answer(platform::mb::OK);
    emit grid_->HeadClick(1);
    const auto boxes = prompts_->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The text is "Error <number>\r (<description>)" followed by the closing text, with
    // grdDataGrid_HeadClick as the procedure name.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Error 3265\r (Elemento no encontrado.) en procedimiento "
                                            "grdDataGrid_HeadClick de Formulario frmLISTA"));
}

} // namespace
