/*
 * Implements the grid editor base. The constructor builds the header row, the grid, the navigator
 * strip and the close button, and wires the grid's key events. loadRecordSource binds the data
 * control, the navigator and the grid, in that order, once a derived formLoad has decided to open.
 * A typed key passes through the shared cell filters, then the derived filterKey, then the
 * per-column length limit kept in limits_. Closing asks the grid and the navigator to save unless
 * refuseToOpen marked the window refused, then releases the cursor, the context and the recordset.
 */
#include "forms/GridEditor.h"

#include "forms/CellKeys.h"
#include "forms/GridHabits.h"
#include "forms/RecordWindow.h"
#include "forms/WindowParts.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "platform/IgnoringErrors.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/HeldLeave.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg2.h"
#include "shell/FForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

namespace db = platform::db;
using platform::Variant;
using platform::controls::DataGrid;

namespace {

// F2 is compared with KeyUp's key code; Backspace and Tab with KeyPress's character code.
constexpr int kKeyF2 = 113;
constexpr int kBackspace = 8;
constexpr int kTab = 9;

} // namespace

GridEditor::GridEditor(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), errorContext_(platform::OwnerKind::Form, name)
{
    setObjectName(name);
    setWindowTitle(caption);

    // Placed above the grid below; derived constructors fill it through header().
    header_ = new QHBoxLayout;

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdDataGrid"));

    nav_ = new regista::RegistaReg2(this);
    nav_->setObjectName(QStringLiteral("NavegadorReg1"));

    cmdClose_ = closeButton(this);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Picture1"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addWidget(nav_);
    stripLayout->addStretch(1);
    stripLayout->addWidget(cmdClose_);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(header_);
    outer->addWidget(grid_, 1);
    outer->addWidget(strip);

    connectGrid();
}

GridEditor::~GridEditor()
{
    // The navigator closes its recordset and the connection under it, which
    // the data control owns: it goes while the data control is there.
    delete nav_;
}

void GridEditor::addColumn(const QString& field, const QString& caption, double widthTwips, int maxTyped,
                           int alignment, bool visible)
{
    // limits_ grows in step with Columns().Add, so a column's grid index is also its index in
    // limits_. This holds only while columns are added solely through addColumn.
    auto& column = grid_->Columns().Add(field, caption, widthTwips);
    if (alignment >= 0)
        column.setAlignment(alignment);
    column.setVisible(visible);
    limits_.append(maxTyped);
}

int GridEditor::typingLimit(int column) const
{
    // Out-of-range columns, such as -1 when there is no current cell, get 0, meaning no limit.
    return column >= 0 && column < limits_.size() ? limits_.at(column) : 0;
}

// By default every key passes.
void GridEditor::filterKey(int, int&) {}

void GridEditor::setFixedFrame(int width, int height, bool singleBorder)
{
    // A dialog or a plain window with only a title and a close button. The size hint and
    // setFixedSize stop resizing.
    setWindowFlags((singleBorder ? Qt::Window : Qt::Dialog) | Qt::MSWindowsFixedSizeDialogHint
                   | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(width, height);
}

void GridEditor::connectGrid()
{
    connect(grid_, &DataGrid::KeyPress, this, [this](int& keyAscii) { gridKeyPress(keyAscii); });
    connect(grid_, &DataGrid::KeyUp, this, [this](int& keyCode, int) {
        // A released F2 only turns editing on; a cell already in edit mode is left as it is.
        if (keyCode == kKeyF2 && !grid_->EditActive())
            grid_->setEditActive(true);
    });
    // The recordset is fetched through a callback on each use, since the navigator may not have
    // one until loadRecordSource.
    connectGridHabits(*this, *grid_,
                      {[this] { return nav_->Recordset(); },
                       [this](const QString& procedure) { return errorContext_.closing(procedure); }});
}

void GridEditor::gridKeyPress(int& keyAscii)
{
    platform::guarded(errorContext_.closing("grdDataGrid_KeyPress"), app::appTitle(), [&] {
        if (passesCellFilters(keyAscii))
            return;
        // No cell (a grid with no rows): the key begins the row and comes
        // back from its first cell.
        const int column = grid_->Col();
        if (column < 0)
            return;
        // The derived filter runs first, so a key it sets to 0 stops at the next check.
        filterKey(column, keyAscii);
        const int limit = typingLimit(column);
        if (keyAscii == 0 || limit <= 0 || !grid_->EditActive() || !grid_->cellEditor())
            return;
        // Example: limit 4 and cell text "ABCD". A fifth letter becomes 0 and is dropped, while
        // Backspace and Tab still pass. The check is on length only, so typing over a selected
        // part of a full cell is refused too.
        if (grid_->cellEditor()->text().size() >= limit && keyAscii != kBackspace && keyAscii != kTab)
            keyAscii = 0;
    });
}

void GridEditor::loadRecordSource(const QString& recordSource, int windowState)
{
    // Position and grid layout are restored before the data is bound.
    shell::FForm::CargaPosicionesIniciales(*this, windowState);
    shell::FForm::CargarConfiguracionGrid(*this, *grid_, true, false);
    db::Connection& tarvo = app::DataEnv::TARVO();
    // Opened only when closed, so an already open shared connection is reused.
    if (tarvo.State() == db::adStateClosed)
        app::DataEnv::openTARVO();

    // Refreshed before setRecordset, which takes dat_.Recordset() as it is at that moment.
    configureDataControl(dat_, recordSource);
    dat_.Refresh();

    nav_->setAppOrigen(app::appTitle());
    nav_->setRecordset(dat_.Recordset());
    nav_->setDataGrid(grid_);
    nav_->setFrmParent(this);
    nav_->setDataControlADO(&dat_);
    nav_->setTipoFormulario(regista::FrmTabla);
    nav_->setAllowAnadir(true);
    nav_->setAllowDelete(true);
    nav_->setBOFAction(regista::adDoMoveFirst);
    nav_->setEOFAction(regista::adDoAddNew);
    nav_->ControlesNav();
    nav_->Deshacer(false);

    // The grid binds to the navigator's data control last, once the navigator is fully set up.
    grid_->setDataSource(nav_->DataControlADO());
    grid_->Refresh();
}

void GridEditor::refuseToOpen()
{
    // Set before unloading, so closeEvent skips the save checks and the position save.
    refused_ = true;
    platform::unloadForm(this);
}

void GridEditor::deshacerCambios()
{
    // The typing goes on in the grid, never on a button: the grid has the
    // focus when the undo leaves it as the clerk finds it. From the
    // navigator the navigator itself hands it over.
    const QWidget* focused = QApplication::focusWidget();
    // True when the focus is on w or inside it; false when no widget has the focus.
    const auto within = [focused](const QWidget* w) { return focused && (focused == w || w->isAncestorOf(focused)); };
    if (grid_->isEnabled() && !within(grid_) && !within(nav_))
        grid_->SetFocus();
    nav_->RecordUndo();
    // After the undo, a disabled grid hands the focus to the navigator; otherwise the grid takes
    // it back if the undo moved it elsewhere.
    if (!grid_->isEnabled())
        nav_->SetFocus();
    else if (!grid_->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != grid_)
        grid_->SetFocus();
}

void GridEditor::cmdClose_Click()
{
    // Errors from close() are ignored; a close that closeEvent refuses just leaves the window
    // open.
    platform::ignoringErrors(platform::anyError, [this] { close(); });
}

void GridEditor::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape; Escape with any modifier goes to the base handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        deshacerCambios();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GridEditor::closeEvent(QCloseEvent* event)
{
    if (!refused_) {
        const bool mayClose = platform::guarded(true, errorContext_.closing("Form_Unload"), app::appTitle(),
                                                [this](bool& result) {
            QWidget* typing = platform::controls::typingWidget();
            // The grid's pending check runs only when typing focus is in the grid, and
            // GuardarCambios runs only if that check passed.
            const bool gridFocused = typing == grid_ || grid_->isAncestorOf(typing);
            result = (!gridFocused || grid_->validateNow()) && nav_->GuardarCambios();
        });
        if (!mayClose) {
            event->ignore();
            return;
        }
    }
    platform::ignoringErrors(platform::anyError, [] {
        // Override cursors stack and each restore removes one, so two busy cursors need two
        // passes.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
    // Each step has its own guard, so a failure in one does not skip the others.
    platform::ignoringErrors(platform::anyError, [this] { clearContext(); });
    platform::ignoringErrors(platform::anyError, [this] {
        const auto rs = dat_.Recordset();
        if (rs && rs->State() == db::adStateOpen)
            rs->Close();
    });
    // A refused window leaves the remembered position as it was.
    if (!refused_)
        platform::ignoringErrors(platform::anyError, [this] { shell::FForm::GuardaPosicionesIniciales(*this); });
    event->accept();
}

} // namespace forms
