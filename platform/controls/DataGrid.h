#pragma once
// The data grid: a table of a recordset's rows bound to a data control (its
// Recordset, followed across Refresh and reassignment) or to a recordset
// directly, edited through that recordset.
//
// Rows are read on demand (DataGridModel.h): no widget per row or cell; the
// one cell editor exists only while a cell is being edited.
//
// Position. The grid's current row and the recordset's current row follow
// each other: moving in the grid (keys, clicks, Row/Col/Bookmark) moves the
// recordset (Move from the first row, reason adRsnMove); a move of the
// recordset made elsewhere (a navigator) moves the grid and scrolls to the
// row. The add-new row stands for the recordset at EOF: going there moves
// the recordset past its last row.
//
// Editing cycle (each step raises the events named, in this order):
// - A cell enters edit mode on a typed character (the editor starts with
//   it), F2, a click on the current cell, a double click or EditActive =
//   True: BeforeColEdit(col, KeyAscii (0 when not typed), Cancel) — a
//   cancel leaves the cell as it was and drops the key —, then ColEdit.
//   Locked columns, and rows other than the add-new row while AllowUpdate
//   is off, do not enter edit mode. A character typed on a locked column
//   with a button (after KeyPress) presses the button instead: ButtonClick,
//   then the character goes to whatever took the focus for it (a list the
//   handler opened, to pick by typing); with the focus still in the grid
//   it is dropped.
// - The first change of text on the add-new row starts a new row:
//   BeforeInsert(Cancel), then the recordset's AddNew (its events), then
//   AfterInsert. AddNewMode is dbgAddNewPending from then on, and a fresh
//   add-new row shows below.
// - Leaving a changed cell (another cell, Enter, Tab, the focus leaving the
//   grid, EditActive = False): BeforeColUpdate(col, OldValue, Cancel) — a
//   cancel keeps the cell in edit mode —, the
//   value is assigned to the field through the recordset (the first
//   assignment of a row raises the recordset's first-change events), then
//   AfterColUpdate and AfterColEdit. Empty text assigns Null. A text
//   field's cell takes no more characters than the field holds: a key past
//   them is dropped, and a longer paste is refused whole with the box
//     El texto pegado tiene N caracteres y la columna "X" admite como
//     máximo M: no se ha pegado.
//   (N the pasted text's length, X the column's caption, else its field;
//   when the cell keeps K characters of its own beside the paste, " (la
//   celda ya tiene K)" before the colon), titled with the application's
//   name, and the cell as it was. A text the field's type does not take, or a number of more decimals than
//   the cell shows (its NumberFormat's, none in a whole-number field: ShownDecimals.h), raises Error with
//   data error 13: the cell stays in edit mode with the text typed and the row keeps its edit.
// - Leaving a row with changes (another row, Enter on the last column, the
//   Update method): BeforeUpdate(Cancel) — a cancel keeps the cursor on the
//   row with its edit and nothing is written —, the recordset's Update,
//   AfterUpdate. Going to another row, the Update is the one the
//   recordset's move makes after its WillMove (a WillMove that cancels keeps
//   the row with its edit: data error 6154), and AfterUpdate follows the
//   move. A new row to which nothing was assigned is dropped (CancelUpdate)
//   without BeforeUpdate.
// - Esc: with a changed cell, the cell gets its value back (and a new row
//   with nothing else in it is dropped); otherwise the row's changes are
//   cancelled (CancelUpdate).
// Keys: Up/Down/PageUp/PageDown/Ctrl+Home/Ctrl+End move between rows,
// Left/Right/Home/End between columns, Enter and Tab to the next cell
// (wrapping to the next row; Tab past the last cell leaves the grid). Enter
// and Tab pass over read-only columns (locked, no button, beside columns
// that take keys: DataGridModel::readOnlyColumn), shown on the window's
// background colour; the arrows and the mouse still reach them.
// Key events come first: KeyDown(KeyCode, Shift) with the run time's key
// codes (Shift 1, Ctrl 2, Alt 4), then KeyPress(KeyAscii) for the keys
// KeyAscii.h names (characters, Enter 13, Esc 27, Backspace 8; not Ctrl+key);
// a handler that sets the code to 0 swallows the key, one that changes
// KeyAscii changes the character typed. KeyUp follows on release. They fire
// also while the cell editor has the keyboard, once per key (a key the
// editor leaves goes on to the window without raising them again).
//
// Focus: when the focus leaves the grid (not for its own editor, popups or
// another window) the changed cell is committed as above, then
// Validate(Cancel) fires; a failed commit or a cancel brings the focus back.
// Focus moved by code is no leaving: while a modal box stands over the
// grid's window, while the check itself runs (its refusal box), or to the
// window holding the grid (brought forward again, as when a box closes)
// nothing is checked; in the last case the grid takes the focus back. Going
// to a control that throws the edit away (ControlEvents.h: an undo button)
// is no leaving yet (HeldLeave.h): the cell stays as typed, and the grid is
// left (commit, Validate, LostFocus) only once the focus goes on from there
// to anything but the grid; the edit thrown away there (the undo run), it
// is left with LostFocus alone.
// The row itself is not written on leaving: it stays pending until the
// cursor leaves the row, Update is called or the recordset is saved.
// GotFocus and LostFocus fire when the focus enters and leaves the grid.
//
// Data errors (Error(DataError, Response)): Response starts at 1; left at
// 1 the grid shows its own message (an exclamation box, text ErrorText());
// set to 0 it shows nothing. The numbers:
//   13    a value the field's type does not take (the recordset's
//         &H80040E21);
//   6152  the recordset refused a new row (AddNew failed: read-only source);
//   6153  writing the row failed (the database refused the Update; the
//         recordset's own events report it as well);
//   6154  a recordset event handler cancelled the operation (&H80040E4E);
//   6160  any other failure of the data source while assigning a cell;
//   7007  the recordset could not move to the row chosen;
//   7011  the current row is no longer available (deleted elsewhere).
// Member errors are thrown as VbError: 6148 for a bad column index, 6160
// for a bookmark that names no row, 9 for a split other than 0, 13 for a
// value assigned by code that the field does not take.
//
// Geometry in twips (Left, Top, Width, Height, RowHeight, column widths,
// mouse X/Y, RowContaining/ColContaining) through platform/Twips.h.
//
// AddNewMode: dbgNoAddNew (0) the current row is not the add-new row and no
// row is being added there; dbgAddNewCurrent (1) the current row is the
// add-new row and nothing has been typed in it; dbgAddNewPending (2) the
// current row is a row being added (typed into the add-new row, or a row
// the recordset is adding).
//
// The data control must outlive its binding to the grid while the grid is
// rebound elsewhere (see RecordsetLink.h); the grid may outlive it.

#include "platform/Variant.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/RecordsetLink.h"
#include "platform/db/RecordsetEvents.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <memory>

namespace platform::db {
class DataControl;
class Recordset;
} // namespace platform::db

namespace platform::controls {

class DataGridModel;
class DataGridDelegate;

enum DataGridAddNewMode : int {
    dbgNoAddNew = 0,
    dbgAddNewCurrent = 1,
    dbgAddNewPending = 2,
};

// Data error numbers of the Error event (see above).
namespace dbgerr {
inline constexpr int TypeMismatch = 13;
inline constexpr int InsertFailed = 6152;
inline constexpr int UpdateFailed = 6153;
inline constexpr int Cancelled = 6154;
inline constexpr int DataAccess = 6160;
inline constexpr int MoveFailed = 7007;
inline constexpr int RowUnavailable = 7011;
inline constexpr int InvalidColumn = 6148;
} // namespace dbgerr

class DataGrid : public QTableView, private db::RecordsetListener {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // --- Data source -------------------------------------------------------------
    // A data control: the grid shows its Recordset and rebinds when it is
    // replaced (Refresh, Recordset =). Null unbinds.
    void setDataSource(db::DataControl* dataControl);
    // A recordset without a data control; null unbinds.
    void setDataSource(std::shared_ptr<db::Recordset> recordset);
    // Unbinds.
    void setDataSource(std::nullptr_t);
    db::DataControl* DataSource() const;
    std::shared_ptr<db::Recordset> Recordset() const;
    // Re-reads the rows and the current row from the data source.
    void Refresh();
    // Drops the columns and makes one per field of the recordset.
    void ClearFields();

    // --- Columns and splits --------------------------------------------------------
    DataGridColumns& Columns() { return columns_; }
    DataGridColumn& Columns(int index) { return columns_.Item(index); }
    DataGridColumn& Columns(const QString& name) { return columns_.Item(name); }
    DataGridSplits& Splits() { return splits_; }
    DataGridSplit& Splits(int index) { return splits_.Item(index); }

    // --- Behaviour -------------------------------------------------------------------
    bool AllowAddNew() const { return allowAddNew_; }
    void setAllowAddNew(bool allow);
    bool AllowUpdate() const { return allowUpdate_; }
    void setAllowUpdate(bool allow);
    bool AllowRowResizing() const { return allowRowResizing_; }
    void setAllowRowResizing(bool allow);
    int AddNewMode() const;

    // --- Position ----------------------------------------------------------------------
    // Current row counted from the first row shown (0 first); -1 without a
    // current row. Setting it moves to that displayed row.
    int Row() const;
    void setRow(int row);
    // Current column (index into Columns); -1 without one.
    int Col() const;
    void setCol(int column);
    // First column shown at the left.
    int LeftCol() const;
    void setLeftCol(int column);
    // Index of the first row shown.
    int FirstRow() const;
    int VisibleRows() const;
    // Rows of the recordset (the row being added counted); 0 unbound.
    int ApproxCount() const;
    // The current row's bookmark (Null on the add-new row and while adding).
    Variant Bookmark() const;
    void setBookmark(const Variant& bookmark);
    // Scrolls by columns and rows without moving the current cell.
    void Scroll(int columns, int rows);

    // --- Editing state ------------------------------------------------------------------
    bool EditActive() const;
    void setEditActive(bool active);
    // The text in the cell editor differs from the cell's value.
    bool CurrentCellModified() const { return cellModified_; }
    void setCurrentCellModified(bool modified);
    // The current row has changes not yet written (the cell's, or the
    // recordset's edit of the row). Setting False cancels them.
    bool DataChanged() const;
    void setDataChanged(bool changed);
    // Writes the current row as leaving it would (BeforeUpdate, Update,
    // AfterUpdate); false when it was cancelled or failed.
    bool Update();
    // The current row was written by its recordset's owner (a navigator's
    // Save): AfterUpdate, as after a write of the grid's own.
    void rowWritten();
    // The text of the data error being reported.
    QString ErrorText() const { return errorText_; }
    // The check made when the focus leaves, on demand (before a window
    // closes): commits the changed cell, then raises Validate. False when
    // the cell's value was refused or a handler cancelled.
    bool validateNow();

    // --- Hit testing (twips, grid coordinates) -------------------------------------------
    // Displayed row (from the first shown, 0 first) at Y; -1 on the headers
    // or below the rows.
    int RowContaining(double y) const;
    // Column index at X; -1 on the record selectors or right of the columns.
    int ColContaining(double x) const;
    // Bookmark of a displayed row; Null for the add-new row, a row being
    // added, or no row.
    Variant RowBookmark(int displayedRow) const;
    // Bookmark of the row n rows after the current one (n may be negative).
    Variant GetBookmark(int n) const;

    // --- Appearance ---------------------------------------------------------------------
    QFont Font() const { return font(); }
    void setGridFont(const QFont& font);
    double FontSize() const { return font().pointSizeF(); }
    void setFontSize(double points);
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool bold);
    QFont HeadFont() const;
    void setHeadFont(const QFont& font);
    double HeadFontSize() const { return HeadFont().pointSizeF(); }
    void setHeadFontSize(double points);
    // Twips; every row has this height, plus the one-pixel grid line under
    // it (15 twips at 96 DPI): a row starts (RowHeight + 15) × n below the
    // first row shown.
    double RowHeight() const { return rowHeight_; }
    void setRowHeight(double twips);
    bool RecordSelectors() const { return recordSelectors_; }
    void setRecordSelectors(bool show);
    bool ColumnHeaders() const { return columnHeaders_; }
    void setColumnHeaders(bool show);
    QColor BackColor() const;
    void setBackColor(const QColor& color);
    QString ToolTipText() const { return toolTipText_; }
    void setToolTipText(const QString& text);

    // Geometry in twips.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    void SetFocus();

    DataGridModel* gridModel() const { return model_; }
    // The open cell editor, or null.
    QLineEdit* cellEditor() const { return editor_; }

signals:
    void BeforeColEdit(int colIndex, int keyAscii, bool& cancel);
    void ColEdit(int colIndex);
    void AfterColEdit(int colIndex);
    void BeforeColUpdate(int colIndex, platform::Variant& oldValue, bool& cancel);
    void AfterColUpdate(int colIndex);
    void BeforeInsert(bool& cancel);
    void AfterInsert();
    void BeforeUpdate(bool& cancel);
    void AfterUpdate();
    void ButtonClick(int colIndex);
    void Validate(bool& cancel);
    // lastRow: the bookmark of the row left (Null when none).
    void RowColChange(const platform::Variant& lastRow, int lastCol);
    void HeadClick(int colIndex);
    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    // Buttons 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt;
    // X and Y in twips from the grid's top-left corner.
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void Click();
    void DblClick();
    void Error(int dataError, int& response);
    void GotFocus();
    void LostFocus();

protected:
    // Escape with an edit to undo (a cell editor open, a changed row) is
    // claimed for the grid: its ShortcutOverride is accepted.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class DataGridColumn;
    friend class DataGridColumns;
    friend class DataGridSplit;
    friend class DataGridDelegate;

    // db::RecordsetListener (through the model, after it).
    void MoveComplete(db::EventReasonEnum adReason, const VbError* pError, db::EventStatusEnum& adStatus,
                      db::Recordset& pRecordset) override;
    void RecordChangeComplete(db::EventReasonEnum adReason, int cRecords, const VbError* pError,
                              db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;
    void FieldChangeComplete(int cFields, const std::vector<db::Field>& fields, const VbError* pError,
                             db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;
    void RecordsetChangeComplete(db::EventReasonEnum adReason, const VbError* pError,
                                 db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;

    // Binding.
    void rebind();
    void makeColumnsFromFields();
    void columnsChanged();
    void columnChanged(int column);
    void applyColumnGeometry(int column);
    void applyAllColumnGeometry();

    // Moving.
    int currentRow() const;
    int currentColumn() const;
    int firstVisibleColumn() const;
    int lastVisibleColumn() const;
    int nextVisibleColumn(int column, int step) const;
    // The next column Tab and Enter stop on: shown, not read only
    // (DataGridModel::readOnlyColumn); -1 past the last.
    int nextTabStop(int column, int step) const;
    // Goes to a cell: commits the cell; to another row, moves the recordset,
    // which writes the row's changes after its WillMove; raises
    // RowColChange. False when refused.
    bool goToCell(int row, int column);
    // Puts the view's cursor on a cell without any of that.
    void placeCursor(int row, int column);
    void moveRecordsetTo(int row);
    void followRecordset();
    void updateSelector();

    // Editing.
    bool canEdit(int row, int column) const;
    bool startEditing(int keyAscii);
    bool beginCellChange();
    bool startNewRow();
    bool commitCell();
    void revertCell();
    void finishEditor();
    // Leaving the row: commits the cell, drops a new row nothing was put
    // in, raises BeforeUpdate for a row with changes. writes: the row has
    // changes to write. False when refused.
    bool readyToLeaveRow(bool& writes);
    bool commitRow();
    void cancelRow();
    void escape();
    void enterKey(bool backwards);
    void editorCreated(QLineEdit* editor);
    // The most characters column's field holds (a text field); 0 for no limit.
    int cellLengthLimit(int column) const;
    void editorReleased(QWidget* editor);
    bool editorKeyPress(QKeyEvent* event);
    bool editorKeyRelease(QKeyEvent* event);
    // A key the editor left on its way up to the grid: its events were
    // raised already.
    bool passedOnByEditor(QKeyEvent* event);
    void editorFocusOut(Qt::FocusReason reason);
    void focusLeaving(Qt::FocusReason reason);
    bool cellButtonHit(const QPoint& pos) const;
    // A character typed on this cell presses its button (see above).
    bool buttonTakesKeys(int row, int column) const;
    void handToButton(const QKeyEvent& event, int keyAscii, int column);

    // Errors.
    void raiseDataError(int dataError, const QString& detail = {});
    int dataErrorOf(const VbError& error, int fallback) const;

    // Events of the mouse in grid coordinates.
    double twipsX(int viewportX) const;
    double twipsY(int viewportY) const;

    // Column value access for DataGridColumn.
    Variant columnValue(int column) const;
    QString columnText(int column) const;
    void setColumnValue(int column, const Variant& value);
    Variant cellValue(int column, const Variant& bookmark) const;
    QString cellText(int column, const Variant& bookmark) const;
    void selectionChangedFor(int first, int last);

    DataGridColumns columns_;
    DataGridSplits splits_;
    DataGridModel* model_;
    DataGridDelegate* delegate_;
    RecordsetLink link_;

    bool allowAddNew_ = false;
    bool allowUpdate_ = true;
    bool allowRowResizing_ = true;
    bool recordSelectors_ = true;
    bool columnHeaders_ = true;
    double rowHeight_ = 0;
    QString toolTipText_;
    QString errorText_;

    // Editing state.
    QPointer<QLineEdit> editor_;
    int editRow_ = -1;
    int editColumn_ = -1;
    bool cellModified_ = false;
    // The key event going up from the editor through the viewport.
    const QEvent* editorKeyGoingUp_ = nullptr;
    bool columnEditRaised_ = false;
    // Something was assigned to the row being added.
    bool addAssigned_ = false;

    // Guards.
    bool placing_ = false;
    bool movingRecordset_ = false;
    bool closingEditor_ = false;
    bool applyingGeometry_ = false;
    bool refocusing_ = false;
    bool hadFocus_ = false;
};

} // namespace platform::controls
