#pragma once
// The grid editor: the rows of one small table in an editable data grid
// grdDataGrid bound to the window's data control DatPrimaryRs, moved
// through, added, saved, undone and deleted with the grid navigator
// NavegadorReg1, closed with cmdClose. The VAT-rate table and the
// contract's group and leaving-reason editors derive from it.
//
// What a derived window does:
// - In its constructor: its columns (addColumn, with the most characters
//   typed into each), anything above the grid (header()).
// - In formLoad(): builds its SELECT and calls loadRecordSource(), inside
//   its own error handling.
// - ValidadoRegistro() and ValoresPorDefecto(): the host contract the
//   navigator calls by name (the navigator never asks for defaults: the
//   window's check fills a new row itself).
// - filterKey(): its own key filter, before the length limit.
// - clearContext(): clears its context variables when it closes.
//
// What the base does:
// - Loading: the remembered position (not the size: the window is fixed)
//   and grid view, TARVO opened when closed, DatPrimaryRs given the record
//   windows' settings and refreshed, the navigator set up for a table
//   (adding and deleting allowed, BOF to the first row, EOF adds a row),
//   the grid bound to the navigator's data control.
// - Typing: Escape, Return, and keys with no cell to go to, pass untouched
//   (neither the window's filter nor the limit sees them); any
//   other key is dropped while the cell is in edit mode and already holds
//   its column's most characters, unless it is Backspace. F2 released
//   starts editing the current cell.
// - Escape reaching the window: the grid takes the focus, then RecordUndo
//   (the navigator leaves the grid ready for the next key, as for Escape
//   typed in the grid); the navigator's strip when the grid is disabled.
// - Grid: header sort, cell tooltips, the grid menu on the right button,
//   a repaint on every change of row or column.
// - Closing (cmdClose or the frame): the grid's pending check, the
//   navigator's GuardarCambios (False keeps the window open), then, with
//   errors ignored, the default pointer, clearContext(), the recordset
//   closed and the position saved. A window that refused to load closes
//   without asking.
// User-interface thread only.

#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/db/DataControl.h"

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace platform::controls {
class DataGrid;
}

namespace regista {
class RegistaReg2;
}

namespace forms {

class GridEditor : public QWidget, public platform::FormBase {
    Q_OBJECT
public:
    ~GridEditor() override;

    // --- Host contract (called by the navigator by name) ------------------
    Q_INVOKABLE virtual bool ValidadoRegistro() = 0;
    Q_INVOKABLE virtual void ValoresPorDefecto() = 0;

    // --- Parts -------------------------------------------------------------
    regista::RegistaReg2* NavegadorReg1() const { return nav_; }
    platform::db::DataControl& DatPrimaryRs() { return dat_; }
    platform::controls::DataGrid* grdDataGrid() const { return grid_; }
    QPushButton* cmdClose() const { return cmdClose_; }

    // The most characters typed into a column; 0 for no limit.
    int typingLimit(int column) const;

    // --- Actions -----------------------------------------------------------
    void cmdClose_Click();
    // Escape: undoes the row's changes; the caret goes back into the grid.
    void deshacerCambios();

protected:
    // name: the window's name, also the owner named by its error boxes.
    GridEditor(const QString& name, const QString& caption, QWidget* parent = nullptr);

    const platform::ErrorContext& errorContext() const { return errorContext_; }

    // --- Building ------------------------------------------------------------
    // A column of the grid; maxTyped 0 for no limit.
    void addColumn(const QString& field, const QString& caption, double widthTwips, int maxTyped,
                   int alignment = -1, bool visible = true);
    // The row above the grid.
    QHBoxLayout* header() const { return header_; }
    // A fixed frame of that size without maximise and minimise buttons: a
    // dialog's, or a plain window's with singleBorder.
    void setFixedFrame(int width, int height, bool singleBorder = false);
    // A key typed into column (Escape never reaches it); set it to 0 to drop it.
    virtual void filterKey(int column, int& keyAscii);

    // --- Loading -------------------------------------------------------------
    // windowState: the default state given to the remembered position.
    // Errors reach the caller.
    void loadRecordSource(const QString& recordSource, int windowState = 0);
    // The window refused to open: it closes without its closing steps.
    void refuseToOpen();

    // --- Closing -------------------------------------------------------------
    virtual void clearContext() {}

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectGrid();
    void gridKeyPress(int& keyAscii);

    platform::ErrorContext errorContext_;
    platform::db::DataControl dat_;
    platform::controls::DataGrid* grid_ = nullptr;
    regista::RegistaReg2* nav_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QHBoxLayout* header_ = nullptr;
    QList<int> limits_;
    bool refused_ = false;
};

} // namespace forms
