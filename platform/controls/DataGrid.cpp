#include "platform/controls/DataGrid.h"

#include "platform/Prompts.h"
#include "platform/ShownDecimals.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/controls/CellLengthLimit.h"
#include "platform/controls/ControlEvents.h"
#include "platform/controls/DataGridModel.h"
#include "platform/controls/HeldLeave.h"
#include "platform/controls/KeyAscii.h"
#include "platform/controls/KeyGoesOn.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace platform::controls {

namespace {

constexpr int kSelectorWidth = 18;
// Pixels of the line between rows, outside RowHeight.
constexpr int kGridLine = 1;
constexpr int kCellButtonWidth = 16;

class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = old_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
    bool old_;
};

int shiftState(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

// The run time's key codes (vbKeyX); 0 for keys it has none for.
int vbKeyCode(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key; // 65..90
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key; // 48..57
    if (key >= Qt::Key_F1 && key <= Qt::Key_F16)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

int vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int vbButtons(Qt::MouseButtons buttons)
{
    int result = 0;
    if (buttons & Qt::LeftButton)
        result |= 1;
    if (buttons & Qt::RightButton)
        result |= 2;
    if (buttons & Qt::MiddleButton)
        result |= 4;
    return result;
}

// The decimals a cell shows of a number typed into field: its column's
// NumberFormat's, none in a whole-number field whose pattern shows none
// either; nothing for other fields or a pattern that shows any number whole.
std::optional<int> shownDecimals(const DataGridColumn& column, db::Recordset& rs, int field)
{
    int type = 0;
    try {
        type = rs.Fields(field).Type();
    } catch (const VbError&) {
        return std::nullopt;
    }
    const std::optional<int> shown = patternDecimals(column.NumberFormat());
    switch (type) {
    case db::adUnsignedTinyInt:
    case db::adSmallInt:
    case db::adInteger: return shown ? shown : std::optional<int>(0);
    case db::adDouble: return shown;
    default: return std::nullopt; // text, dates, yes/no
    }
}

QString dataErrorText(int dataError)
{
    switch (dataError) {
    case dbgerr::TypeMismatch: return QStringLiteral("El valor no es válido para el tipo de datos de la columna.");
    case dbgerr::InsertFailed: return QStringLiteral("No se puede añadir una fila nueva.");
    case dbgerr::UpdateFailed: return QStringLiteral("No se pudo guardar la fila.");
    case dbgerr::Cancelled: return QStringLiteral("La operación se ha cancelado.");
    case dbgerr::MoveFailed: return QStringLiteral("No se puede ir a la fila elegida.");
    case dbgerr::RowUnavailable: return QStringLiteral("La fila actual ya no está disponible.");
    default: return QStringLiteral("Error de acceso a los datos.");
    }
}

// The box of a paste refused for its length: the pasted text's own length,
// and the characters the cell keeps beside it when there are any.
QString pasteRefusalText(int inserted, int kept, const QString& column, int limit)
{
    const QString length = inserted == 1 ? QStringLiteral("1 carácter") : QStringLiteral("%1 caracteres").arg(inserted);
    return QStringLiteral("El texto pegado tiene %1 y la columna \"%2\" admite como máximo %3")
               .arg(length)
               .arg(column)
               .arg(limit)
        + (kept > 0 ? QStringLiteral(" (la celda ya tiene %1)").arg(kept) : QString())
        + QStringLiteral(": no se ha pegado.");
}

QRect cellButtonRect(const QRect& cell)
{
    const int width = std::min(kCellButtonWidth, cell.height());
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

} // namespace

// ---------------------------------------------------------------------------
// The delegate: one line editor per edit, whose keys and focus the grid
// handles itself; the drop-down button of Button columns.

class DataGridDelegate : public QStyledItemDelegate {
public:
    explicit DataGridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        grid_->editorCreated(editor);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The text typed stays while the cell is changed.
        if (grid_->cellModified_)
            return;
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override
    {
        // Values go to the recordset through the grid (DataGrid::commitCell).
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        grid_->editorReleased(editor);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const int column = index.column();
        if (column < 0 || column >= grid_->columns_.Count() || !grid_->columns_.Item(column).Button())
            return;
        if (index != grid_->currentIndex())
            return;
        QStyle* style = grid_->style();
        QStyleOptionButton button;
        button.rect = cellButtonRect(option.rect);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButton, &button, painter, grid_);
        QStyleOption arrow;
        arrow.rect = button.rect.adjusted(3, 3, -3, -3);
        arrow.state = QStyle::State_Enabled;
        arrow.palette = option.palette;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, grid_);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != grid_->editor_.data())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: return grid_->editorKeyPress(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: return grid_->editorKeyRelease(static_cast<QKeyEvent*>(event));
        case QEvent::ShortcutOverride: {
            // Keys the grid handles must reach the editor before any
            // shortcut of the window.
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Escape:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab: event->accept(); break;
            default: break;
            }
            return false;
        }
        case QEvent::FocusOut:
            grid_->editorFocusOut(static_cast<QFocusEvent*>(event)->reason());
            return false;
        default: return false;
        }
    }

private:
    DataGrid* grid_;
};

// ---------------------------------------------------------------------------
// Construction and binding

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent),
      columns_(this),
      splits_(this),
      model_(new DataGridModel(&columns_, this)),
      delegate_(new DataGridDelegate(this)),
      link_(nullptr, [this] { rebind(); })
{
    model_->setEventSink(this);
    setModel(model_);
    setItemDelegate(delegate_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    QHeaderView* head = horizontalHeader();
    setHeadFont(font());
    head->setSectionsMovable(false);
    head->setSectionsClickable(true);
    head->setHighlightSections(false);
    head->setStretchLastSection(false);
    head->setMinimumSectionSize(0);
    head->setSectionResizeMode(QHeaderView::Interactive);
    // A header click (a sort, usually) first puts the typed cell in the row.
    connect(head, &QHeaderView::sectionPressed, this, [this](int) { commitCell(); });
    connect(head, &QHeaderView::sectionClicked, this, [this](int column) { emit HeadClick(column); });
    connect(head, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (applyingGeometry_ || column < 0 || column >= columns_.Count())
            return;
        DataGridColumn& c = columns_.Item(column);
        if (c.Visible())
            c.width_ = pixelsToTwipsX(size);
    });

    QHeaderView* selectors = verticalHeader();
    selectors->setHighlightSections(false);
    selectors->setSectionsClickable(true);
    selectors->setMinimumSectionSize(1);
    selectors->setDefaultAlignment(Qt::AlignCenter);
    selectors->setFixedWidth(kSelectorWidth);
    selectors->setSectionResizeMode(QHeaderView::Interactive);
    connect(selectors, &QHeaderView::sectionClicked, this, [this](int row) {
        int column = currentColumn();
        if (column < 0)
            column = firstVisibleColumn();
        if (column >= 0)
            goToCell(row, column);
    });
    connect(selectors, &QHeaderView::sectionResized, this, [this](int, int, int size) {
        if (!applyingGeometry_ && size > 0)
            setRowHeight(pixelsToTwipsY(std::max(1, size - kGridLine)));
    });

    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { applyingGeometry_ = true; });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyingGeometry_ = false;
        applyAllColumnGeometry();
        followRecordset();
    });

    setRowHeight(pixelsToTwipsY(fontMetrics().height() + 5));
}

DataGrid::~DataGrid()
{
    // No events while going.
    blockSignals(true);
    disconnect(model_, nullptr, this, nullptr);
    model_->setEventSink(nullptr);
    model_->setRecordset(nullptr);
}

void DataGrid::setDataSource(db::DataControl* dataControl)
{
    finishEditor();
    link_.setDataControl(dataControl);
}

void DataGrid::setDataSource(std::shared_ptr<db::Recordset> recordset)
{
    finishEditor();
    link_.setRecordset(std::move(recordset));
}

void DataGrid::setDataSource(std::nullptr_t)
{
    finishEditor();
    link_.setRecordset(nullptr);
}

db::DataControl* DataGrid::DataSource() const
{
    return link_.dataControl();
}

std::shared_ptr<db::Recordset> DataGrid::Recordset() const
{
    return link_.recordset();
}

void DataGrid::rebind()
{
    finishEditor();
    addAssigned_ = false;
    model_->setAllowAddNew(allowAddNew_);
    model_->setRecordset(link_.recordset());
    if (columns_.Count() == 0 && model_->isOpen())
        makeColumnsFromFields();
}

void DataGrid::makeColumnsFromFields()
{
    const auto rs = link_.recordset();
    if (!rs || rs->State() != db::adStateOpen)
        return;
    for (int f = 0; f < rs->fieldCount(); ++f) {
        auto column = std::make_unique<DataGridColumn>(this);
        column->dataField_ = rs->fieldName(f);
        column->caption_ = column->dataField_;
        columns_.columns_.push_back(std::move(column));
    }
    columnsChanged();
}

void DataGrid::ClearFields()
{
    finishEditor();
    columns_.columns_.clear();
    if (model_->isOpen())
        makeColumnsFromFields();
    else
        columnsChanged();
}

void DataGrid::Refresh()
{
    model_->reconcile(true);
    followRecordset();
    viewport()->update();
}

void DataGrid::columnsChanged()
{
    finishEditor();
    model_->columnsChanged();
}

void DataGrid::columnChanged(int column)
{
    model_->columnChanged(column);
}

void DataGrid::applyColumnGeometry(int column)
{
    if (column < 0 || column >= columns_.Count() || column >= model_->columnCount())
        return;
    FlagGuard guard(applyingGeometry_);
    const DataGridColumn& c = columns_.Item(column);
    setColumnHidden(column, !c.Visible());
    if (c.Visible()) {
        const int pixels = twipsToPixelsX(static_cast<int>(std::lround(c.Width())));
        horizontalHeader()->resizeSection(column, std::max(0, pixels));
    }
}

void DataGrid::applyAllColumnGeometry()
{
    for (int c = 0; c < columns_.Count(); ++c)
        applyColumnGeometry(c);
}

// ---------------------------------------------------------------------------
// Recordset events (after the model)

void DataGrid::MoveComplete(db::EventReasonEnum adReason, const VbError*, db::EventStatusEnum&, db::Recordset&)
{
    if (adReason == db::adRsnAddNew)
        addAssigned_ = false;
    if (movingRecordset_)
        return;
    followRecordset();
}

void DataGrid::RecordChangeComplete(db::EventReasonEnum adReason, int, const VbError*, db::EventStatusEnum&,
                                    db::Recordset&)
{
    if ((adReason == db::adRsnUndoUpdate || adReason == db::adRsnUndoAddNew || adReason == db::adRsnDelete) &&
        editor_) {
        // The row's values changed under the editor.
        finishEditor();
    }
    if (adReason == db::adRsnAddNew)
        addAssigned_ = false;
    if (movingRecordset_)
        updateSelector();
    else
        followRecordset();
}

void DataGrid::FieldChangeComplete(int, const std::vector<db::Field>&, const VbError* pError, db::EventStatusEnum&,
                                   db::Recordset& pRecordset)
{
    if (!pError && pRecordset.EditMode() == db::adEditAdd)
        addAssigned_ = true;
    updateSelector();
}

void DataGrid::RecordsetChangeComplete(db::EventReasonEnum, const VbError*, db::EventStatusEnum&, db::Recordset&)
{
    followRecordset();
}

// ---------------------------------------------------------------------------
// Position

int DataGrid::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

int DataGrid::currentColumn() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() : -1;
}

int DataGrid::nextVisibleColumn(int column, int step) const
{
    for (int c = column + step; c >= 0 && c < columns_.Count(); c += step)
        if (!isColumnHidden(c))
            return c;
    return -1;
}

int DataGrid::nextTabStop(int column, int step) const
{
    for (int c = nextVisibleColumn(column, step); c >= 0; c = nextVisibleColumn(c, step))
        if (!model_->readOnlyColumn(c))
            return c;
    return -1;
}

int DataGrid::firstVisibleColumn() const
{
    return nextVisibleColumn(-1, 1);
}

int DataGrid::lastVisibleColumn() const
{
    return nextVisibleColumn(columns_.Count(), -1);
}

void DataGrid::placeCursor(int row, int column)
{
    FlagGuard guard(placing_);
    if (row < 0 || column < 0 || row >= model_->rowCount() || column >= model_->columnCount())
        setCurrentIndex(QModelIndex());
    else
        setCurrentIndex(model_->index(row, column));
    updateSelector();
}

void DataGrid::updateSelector()
{
    model_->setSelector(currentRow(), DataChanged());
}

void DataGrid::followRecordset()
{
    if (model_->resetting())
        return;
    int row = model_->recordsetRow();
    int column = currentColumn();
    if (column < 0 || isColumnHidden(column))
        column = firstVisibleColumn();
    const int addRow = model_->addNewRow();
    if (row < 0) {
        // At BOF/EOF: the add-new row stands for EOF; an empty grid with an
        // add-new row has its cursor there.
        if (addRow >= 0 && (currentRow() == addRow || model_->dataRowCount() == 0))
            row = addRow;
        else
            row = currentRow() < model_->rowCount() ? currentRow() : -1;
    }
    if (row == currentRow() && column == currentColumn()) {
        updateSelector();
        return;
    }
    const Variant lastRow = model_->bookmarkOfRow(currentRow());
    const int lastCol = currentColumn();
    if (editor_)
        finishEditor();
    placeCursor(row, column);
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    emit RowColChange(lastRow, lastCol);
}

void DataGrid::moveRecordsetTo(int row)
{
    const auto rs = model_->recordset();
    if (!model_->isOpen())
        return;
    FlagGuard guard(movingRecordset_);
    if (model_->isDataRow(row)) {
        if (model_->recordsetRow() == row && rs->EditMode() != db::adEditAdd && !rs->isBOF() && !rs->isEOF())
            return;
        rs->Move(row, Variant(static_cast<int>(db::adBookmarkFirst)));
    } else if (row >= 0 && row == model_->addNewRow()) {
        // The add-new row stands for EOF.
        if (rs->EditMode() == db::adEditAdd || !rs->isEOF()) {
            const int count = rs->RecordCount();
            if (count > 0)
                rs->Move(count, Variant(static_cast<int>(db::adBookmarkFirst)));
        }
    }
}

bool DataGrid::goToCell(int row, int column)
{
    if (row < 0 || column < 0 || row >= model_->rowCount() || column >= model_->columnCount())
        return false;
    const int fromRow = currentRow();
    const int fromCol = currentColumn();
    if (row == fromRow && column == fromCol)
        return true;
    if (!commitCell())
        return false;
    if (row == fromRow) {
        placeCursor(row, column);
        emit RowColChange(model_->bookmarkOfRow(row), fromCol);
        return true;
    }
    const bool toAddRow = row == model_->addNewRow();
    const Variant lastRow = model_->bookmarkOfRow(fromRow);
    // The row's changes are written by the move itself, after the
    // recordset's WillMove: a handler that keeps a changed row from being
    // left sees it changed, and nothing is written when it refuses.
    bool writes = false;
    if (fromRow >= 0 && !readyToLeaveRow(writes))
        return false;
    if (toAddRow)
        row = model_->addNewRow();
    if (row < 0 || row >= model_->rowCount())
        return false;
    try {
        moveRecordsetTo(row);
    } catch (const VbError& error) {
        const bool unwritten = writes && model_->isOpen() && model_->recordset()->EditMode() != db::adEditNone;
        raiseDataError(dataErrorOf(error, unwritten ? dbgerr::UpdateFailed : dbgerr::MoveFailed),
                       error.description());
        updateSelector();
        followRecordset();
        return false;
    }
    if (writes) {
        updateSelector();
        emit AfterUpdate();
        // A handler may have re-read the rows: the recordset's row is the
        // one moved to.
        row = toAddRow || model_->recordsetRow() < 0 ? model_->addNewRow() : model_->recordsetRow();
        if (row < 0)
            return false;
    }
    placeCursor(row, column);
    scrollTo(currentIndex());
    emit RowColChange(lastRow, fromCol);
    return true;
}

int DataGrid::AddNewMode() const
{
    const int row = currentRow();
    if (row >= 0 && row == model_->addNewRow())
        return dbgAddNewCurrent;
    if (row >= 0 && row == model_->pendingRow())
        return dbgAddNewPending;
    return dbgNoAddNew;
}

int DataGrid::FirstRow() const
{
    const int row = rowAt(0);
    return row < 0 ? 0 : row;
}

int DataGrid::VisibleRows() const
{
    const int first = rowAt(0);
    if (first < 0)
        return 0;
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = model_->rowCount() - 1;
    return last - first + 1;
}

int DataGrid::Row() const
{
    const int row = currentRow();
    return row < 0 ? -1 : row - FirstRow();
}

void DataGrid::setRow(int row)
{
    int column = currentColumn();
    if (column < 0)
        column = firstVisibleColumn();
    goToCell(FirstRow() + row, column);
}

int DataGrid::Col() const
{
    return currentColumn();
}

void DataGrid::setCol(int column)
{
    if (column < 0 || column >= columns_.Count())
        throw VbError(dbgerr::InvalidColumn);
    const int row = currentRow();
    if (row >= 0)
        goToCell(row, column);
}

int DataGrid::LeftCol() const
{
    const int column = columnAt(0);
    return column < 0 ? std::max(0, firstVisibleColumn()) : column;
}

void DataGrid::setLeftCol(int column)
{
    if (column < 0 || column >= columns_.Count())
        throw VbError(dbgerr::InvalidColumn);
    // Scrolling goes by shown columns.
    int value = 0;
    const int visual = horizontalHeader()->visualIndex(column);
    for (int v = 0; v < visual; ++v)
        if (!horizontalHeader()->isSectionHidden(horizontalHeader()->logicalIndex(v)))
            ++value;
    horizontalScrollBar()->setValue(value);
}

int DataGrid::ApproxCount() const
{
    if (!model_->isOpen())
        return 0;
    try {
        return model_->recordset()->RecordCount();
    } catch (const VbError&) {
        return 0;
    }
}

Variant DataGrid::Bookmark() const
{
    return model_->bookmarkOfRow(currentRow());
}

void DataGrid::setBookmark(const Variant& bookmark)
{
    const int row = model_->rowOfBookmark(bookmark);
    if (row < 0)
        throw VbError(dbgerr::DataAccess, dataErrorText(dbgerr::DataAccess));
    int column = currentColumn();
    if (column < 0)
        column = firstVisibleColumn();
    goToCell(row, column);
}

void DataGrid::Scroll(int columns, int rows)
{
    if (rows != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
    if (columns != 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + columns);
}

void DataGrid::setAllowAddNew(bool allow)
{
    allowAddNew_ = allow;
    model_->setAllowAddNew(allow);
    if (allow && currentRow() < 0)
        followRecordset();
    updateSelector();
}

void DataGrid::setAllowUpdate(bool allow)
{
    allowUpdate_ = allow;
}

void DataGrid::setAllowRowResizing(bool allow)
{
    allowRowResizing_ = allow;
    verticalHeader()->setSectionResizeMode(allow ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// ---------------------------------------------------------------------------
// Editing

bool DataGrid::canEdit(int row, int column) const
{
    if (!model_->isOpen() || column < 0 || column >= columns_.Count())
        return false;
    const DataGridColumn& c = columns_.Item(column);
    if (!c.Visible() || c.Locked() || model_->fieldOf(column) < 0)
        return false;
    if (row >= 0 && (row == model_->addNewRow() || row == model_->pendingRow()))
        return true;
    return allowUpdate_ && model_->isDataRow(row);
}

bool DataGrid::EditActive() const
{
    return editor_ != nullptr;
}

void DataGrid::setEditActive(bool active)
{
    if (active)
        startEditing(0);
    else
        commitCell();
}

bool DataGrid::startEditing(int keyAscii)
{
    const int row = currentRow();
    const int column = currentColumn();
    if (editor_)
        return true;
    if (!canEdit(row, column))
        return false;
    bool cancel = false;
    emit BeforeColEdit(column, keyAscii, cancel);
    if (cancel || editor_ || currentRow() != row || currentColumn() != column)
        return false;
    editRow_ = row;
    editColumn_ = column;
    const bool typed = keyAscii >= 32;
    if (typed && !beginCellChange()) {
        editRow_ = editColumn_ = -1;
        return false;
    }
    editRow_ = currentRow();
    edit(currentIndex());
    if (!editor_) {
        editRow_ = editColumn_ = -1;
        cellModified_ = false;
        return false;
    }
    if (typed) {
        editor_->setText(QString(QChar(static_cast<char16_t>(keyAscii))));
    } else {
        editor_->deselect();
        editor_->end(false);
    }
    emit ColEdit(column);
    updateSelector();
    return true;
}

// The first change of text in the cell: starts a new row on the add-new row.
bool DataGrid::beginCellChange()
{
    if (cellModified_)
        return true;
    const int row = editRow_ >= 0 ? editRow_ : currentRow();
    if (row >= 0 && row == model_->addNewRow()) {
        if (!startNewRow())
            return false;
        editRow_ = model_->pendingRow();
    }
    cellModified_ = true;
    updateSelector();
    return true;
}

bool DataGrid::startNewRow()
{
    bool cancel = false;
    emit BeforeInsert(cancel);
    if (cancel || !model_->isOpen())
        return false;
    const int column = currentColumn();
    try {
        FlagGuard guard(movingRecordset_);
        model_->recordset()->AddNew();
    } catch (const VbError& error) {
        raiseDataError(dataErrorOf(error, dbgerr::InsertFailed), error.description());
        return false;
    }
    addAssigned_ = false;
    const int pending = model_->pendingRow();
    if (pending >= 0 && currentRow() != pending)
        placeCursor(pending, column);
    emit AfterInsert();
    return true;
}

void DataGrid::finishEditor()
{
    QLineEdit* editor = editor_;
    editor_ = nullptr;
    cellModified_ = false;
    editRow_ = editColumn_ = -1;
    if (editor) {
        FlagGuard guard(closingEditor_);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    updateSelector();
}

bool DataGrid::commitCell()
{
    if (!editor_)
        return true;
    if (!cellModified_) {
        finishEditor();
        return true;
    }
    const int row = editRow_;
    const int column = editColumn_;
    const QString text = editor_->text();
    Variant oldValue = model_->value(row, column);
    bool cancel = false;
    emit BeforeColUpdate(column, oldValue, cancel);
    if (cancel)
        return false;
    if (!editor_)
        return true;
    const int field = model_->fieldOf(column);
    if (field >= 0 && model_->isOpen()) {
        // A number the cell would show cut is refused as a text the field's
        // type does not take.
        if (keepsMoreThan(text, shownDecimals(columns_.Item(column), *model_->recordset(), field))) {
            raiseDataError(dbgerr::TypeMismatch);
            if (editor_)
                editor_->setFocus();
            return false;
        }
        try {
            if (model_->isDataRow(row) && model_->recordsetRow() != row)
                moveRecordsetTo(row);
            model_->recordset()->setFieldValue(field, text.isEmpty() ? Variant::null() : Variant(text));
        } catch (const VbError& error) {
            raiseDataError(dataErrorOf(error, dbgerr::DataAccess), error.description());
            if (editor_)
                editor_->setFocus();
            return false;
        }
    }
    finishEditor();
    model_->rowChanged(row);
    emit AfterColUpdate(column);
    emit AfterColEdit(column);
    updateSelector();
    return true;
}

void DataGrid::revertCell()
{
    const bool newRowUntouched = model_->isOpen() && currentRow() >= 0 && currentRow() == model_->pendingRow() &&
                                 !addAssigned_;
    finishEditor();
    if (newRowUntouched)
        cancelRow();
}

bool DataGrid::readyToLeaveRow(bool& writes)
{
    writes = false;
    if (!commitCell())
        return false;
    if (!model_->isOpen())
        return true;
    const auto rs = model_->recordset();
    const int mode = rs->EditMode();
    if (mode == db::adEditNone)
        return true;
    if (mode == db::adEditAdd && !addAssigned_) {
        // Nothing was put in the new row: it goes.
        cancelRow();
        return true;
    }
    bool cancel = false;
    emit BeforeUpdate(cancel);
    if (cancel)
        return false;
    writes = model_->isOpen() && rs->EditMode() != db::adEditNone;
    return true;
}

bool DataGrid::commitRow()
{
    bool writes = false;
    if (!readyToLeaveRow(writes))
        return false;
    if (!writes)
        return true;
    const auto rs = model_->recordset();
    try {
        FlagGuard guard(movingRecordset_);
        rs->Update();
    } catch (const VbError& error) {
        raiseDataError(dataErrorOf(error, dbgerr::UpdateFailed), error.description());
        updateSelector();
        return false;
    }
    updateSelector();
    emit AfterUpdate();
    return true;
}

bool DataGrid::Update()
{
    return commitRow();
}

void DataGrid::rowWritten()
{
    updateSelector();
    emit AfterUpdate();
}

void DataGrid::cancelRow()
{
    finishEditor();
    if (!model_->isOpen())
        return;
    const auto rs = model_->recordset();
    if (rs->EditMode() == db::adEditNone)
        return;
    try {
        rs->CancelUpdate();
    } catch (const VbError& error) {
        raiseDataError(dataErrorOf(error, dbgerr::DataAccess), error.description());
    }
    updateSelector();
}

void DataGrid::escape()
{
    if (editor_) {
        if (cellModified_)
            revertCell();
        else
            finishEditor();
        return;
    }
    if (DataChanged())
        cancelRow();
}

void DataGrid::enterKey(bool backwards)
{
    const int row = currentRow();
    const int column = currentColumn();
    if (row < 0 || column < 0)
        return;
    const int step = backwards ? -1 : 1;
    const int next = nextTabStop(column, step);
    if (next >= 0) {
        goToCell(row, next);
        return;
    }
    const int nextRow = row + step;
    if (nextRow >= 0 && nextRow < model_->rowCount()) {
        goToCell(nextRow, nextTabStop(backwards ? columns_.Count() : -1, step));
        return;
    }
    // Past the last cell: the row is written where it is.
    if (commitCell())
        commitRow();
}

bool DataGrid::DataChanged() const
{
    if (cellModified_)
        return true;
    if (!model_->isOpen())
        return false;
    const int row = currentRow();
    return row >= 0 && row == model_->recordsetRow() && model_->recordset()->EditMode() != db::adEditNone;
}

void DataGrid::setDataChanged(bool changed)
{
    if (!changed)
        cancelRow();
}

void DataGrid::setCurrentCellModified(bool modified)
{
    if (!editor_)
        return;
    if (modified) {
        beginCellChange();
        return;
    }
    cellModified_ = false;
    editor_->setText(model_->editText(editRow_, editColumn_));
    updateSelector();
}

void DataGrid::editorCreated(QLineEdit* editor)
{
    editor_ = editor;
    const int column = editColumn_ >= 0 ? editColumn_ : currentColumn();
    if (const int limit = cellLengthLimit(column); limit > 0) {
        QString name = columns_.Item(column).Caption();
        if (name.isEmpty())
            name = columns_.Item(column).DataField();
        new CellLengthLimit(*editor, limit, [name, limit](int inserted, int kept) {
            MsgBox(pasteRefusalText(inserted, kept, name, limit), mb::Exclamation,
                   QCoreApplication::applicationName());
        });
    }
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
        // Changes that came without a key the grid saw (paste, cut).
        if (editor != editor_ || cellModified_)
            return;
        if (!beginCellChange() && editor_ == editor)
            editor->setText(model_->editText(editRow_, editColumn_));
    });
}

int DataGrid::cellLengthLimit(int column) const
{
    const int field = model_->fieldOf(column);
    if (field < 0 || !model_->isOpen())
        return 0;
    try {
        const auto rs = model_->recordset();
        return rs->fieldType(field) == db::adVarWChar ? rs->fieldDefinedSize(field) : 0;
    } catch (const VbError&) {
        return 0;
    }
}

void DataGrid::editorReleased(QWidget* editor)
{
    if (editor == editor_.data()) {
        editor_ = nullptr;
        cellModified_ = false;
        editRow_ = editColumn_ = -1;
    }
}

bool DataGrid::editorKeyPress(QKeyEvent* event)
{
    int keyCode = vbKeyCode(event->key());
    if (keyCode != 0) {
        emit KeyDown(keyCode, shiftState(event->modifiers()));
        if (keyCode == 0)
            return true;
    }
    const int row = currentRow();
    const int column = currentColumn();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        int ascii = 13;
        emit KeyPress(ascii);
        if (ascii != 0)
            enterKey(false);
        return true;
    }
    case Qt::Key_Escape: {
        int ascii = 27;
        emit KeyPress(ascii);
        if (ascii != 0)
            escape();
        return true;
    }
    case Qt::Key_Tab: enterKey(false); return true;
    case Qt::Key_Backtab: enterKey(true); return true;
    case Qt::Key_Up:
        if (row > 0)
            goToCell(row - 1, column);
        return true;
    case Qt::Key_Down:
        if (row + 1 < model_->rowCount())
            goToCell(row + 1, column);
        return true;
    case Qt::Key_PageUp: goToCell(std::max(0, row - std::max(1, VisibleRows() - 1)), column); return true;
    case Qt::Key_PageDown:
        goToCell(std::min(model_->rowCount() - 1, row + std::max(1, VisibleRows() - 1)), column);
        return true;
    default: break;
    }
    int ascii = keyAsciiOf(*event);
    if (ascii != 0) {
        const int typed = ascii;
        emit KeyPress(ascii);
        if (ascii == 0 || !editor_)
            return true;
        const bool changesText = ascii >= 32 || ascii == 8;
        if (changesText && !beginCellChange())
            return true;
        if (ascii != typed && ascii >= 32) {
            if (editor_)
                editor_->insert(QString(QChar(static_cast<char16_t>(ascii))));
            return true;
        }
        return false;
    }
    if (event->key() == Qt::Key_Delete && !beginCellChange())
        return true;
    return false;
}

bool DataGrid::editorKeyRelease(QKeyEvent* event)
{
    int keyCode = vbKeyCode(event->key());
    if (keyCode == 0)
        return false;
    emit KeyUp(keyCode, shiftState(event->modifiers()));
    return keyCode == 0;
}

void DataGrid::editorFocusOut(Qt::FocusReason reason)
{
    focusLeaving(reason);
}

namespace {
// True while a grid that refused to be left takes its focus back: the
// control that had the focus meanwhile is not being left by the user, so it
// runs no check of its own (two refusing grids would pass the focus back and
// forth for ever).
bool anyGridRefocusing = false;

// True while a grid's leave check runs (its refusal box may be up): a focus
// change meanwhile is the box's doing, not the user's.
bool anyGridCheckingLeave = false;

// Eats the mouse press being delivered: the click that tried to take the
// focus from a grid that refused to be left is not carried out (a button
// clicked there would run its action on the refused row and show the
// refusal again). Gone by the next turn of the event loop.
class RefusedClick : public QObject {
public:
    RefusedClick()
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        qApp->removeEventFilter(this);
        return true;
    }
};
} // namespace

void DataGrid::focusLeaving(Qt::FocusReason reason)
{
    if (refocusing_ || anyGridRefocusing || anyGridCheckingLeave || reason == Qt::PopupFocusReason ||
        reason == Qt::ActiveWindowFocusReason || reason == Qt::MenuBarFocusReason)
        return;
    QWidget* now = QApplication::focusWidget();
    if (!now || now == this || isAncestorOf(now))
        return;
    // While a box stands over the grid's window (a refusal being shown),
    // the focus moves by code: nobody is leaving the grid.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !modal->isAncestorOf(this))
        return;
    // Gives the focus back to the grid (its open editor) once the focus
    // change under way is over. With whileUp, only while the focus is still
    // up there: when the grid was put away meanwhile (its page changed) or
    // the focus went on to another control, the grid was left after all.
    auto takeFocusBack = [this](bool whileUp) {
        QTimer::singleShot(0, this, [this, whileUp] {
            QWidget* focused = QApplication::focusWidget();
            if (whileUp && focused && (focused == this || isAncestorOf(focused)))
                return;
            if (whileUp && (!isVisible() || (focused && !focused->isAncestorOf(this)))) {
                hadFocus_ = false;
                emit LostFocus();
                return;
            }
            FlagGuard guard(refocusing_);
            FlagGuard anyGuard(anyGridRefocusing);
            if (editor_)
                editor_->setFocus(Qt::OtherFocusReason);
            else
                setFocus(Qt::OtherFocusReason);
        });
    };
    // The focus went up to the window holding the grid, brought forward by
    // code (as the opener of the window does each time the main window is
    // activated again, a box's closing included): the grid is not left, it
    // takes the focus back without checking the row again.
    if (now->isAncestorOf(this)) {
        if (isVisible())
            takeFocusBack(true);
        return;
    }
    // Not left yet: the leave waits for where the focus goes from there.
    if (discardsEdits(now)) {
        QPointer<DataGrid> self(this);
        holdLeave(
            *this, *now,
            [self](Qt::FocusReason held) {
                if (self)
                    self->focusLeaving(held);
            },
            [self] {
                if (self && self->hadFocus_) {
                    self->hadFocus_ = false;
                    emit self->LostFocus();
                }
            });
        return;
    }
    bool keep = false;
    {
        FlagGuard guard(anyGridCheckingLeave);
        keep = !commitCell();
        if (!keep) {
            bool cancel = false;
            emit Validate(cancel);
            keep = cancel;
        }
        // The cell or the row was refused: the click that would leave it is
        // not made (a button's action would refuse it again).
        if (keep && reason == Qt::MouseFocusReason)
            new RefusedClick;
    }
    if (keep) {
        takeFocusBack(false);
        return;
    }
    hadFocus_ = false;
    emit LostFocus();
}

bool DataGrid::validateNow()
{
    if (!commitCell())
        return false;
    bool cancel = false;
    emit Validate(cancel);
    return !cancel;
}

void DataGrid::commitData(QWidget*)
{
    // Cell values go to the recordset through commitCell only.
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (closingEditor_ || editor != editor_.data()) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    if (hint == QAbstractItemDelegate::RevertModelCache)
        escape();
    else
        commitCell();
}

// ---------------------------------------------------------------------------
// Data errors

int DataGrid::dataErrorOf(const VbError& error, int fallback) const
{
    switch (error.number()) {
    case vberr::ProviderMultipleStep:
    case vberr::TypeMismatch: return dbgerr::TypeMismatch;
    case vberr::ProviderCancelled: return dbgerr::Cancelled;
    case vberr::NoCurrentRecord:
    case vberr::ProviderDeletedRow: return dbgerr::RowUnavailable;
    default: return fallback;
    }
}

void DataGrid::raiseDataError(int dataError, const QString& detail)
{
    errorText_ = dataErrorText(dataError);
    if (!detail.isEmpty() && dataError != dbgerr::TypeMismatch && dataError != dbgerr::Cancelled)
        errorText_ += QLatin1Char('\r') + detail;
    int response = 1;
    emit Error(dataError, response);
    if (response != 0)
        MsgBox(errorText_, mb::Exclamation);
}

// ---------------------------------------------------------------------------
// Keyboard and mouse

bool DataGrid::passedOnByEditor(QKeyEvent* event)
{
    const bool passedOn = event == editorKeyGoingUp_;
    editorKeyGoingUp_ = nullptr;
    if (passedOn)
        event->ignore();
    return passedOn;
}

bool DataGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && (editor_ || DataChanged())) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    if (passedOnByEditor(event))
        return;
    event->accept();
    int keyCode = vbKeyCode(event->key());
    if (keyCode != 0) {
        emit KeyDown(keyCode, shiftState(event->modifiers()));
        if (keyCode == 0)
            return;
    }
    int ascii = keyAsciiOf(*event);
    if (ascii != 0) {
        emit KeyPress(ascii);
        if (ascii == 0)
            return;
    }
    const int rows = model_->rowCount();
    int row = currentRow();
    int column = currentColumn();
    if (column < 0)
        column = firstVisibleColumn();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int page = std::max(1, VisibleRows() - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        if (row > 0)
            goToCell(row - 1, column);
        else if (row < 0 && rows > 0)
            goToCell(0, column);
        return;
    case Qt::Key_Down:
        if (row + 1 < rows)
            goToCell(row + 1, column);
        return;
    case Qt::Key_PageUp:
        if (rows > 0)
            goToCell(std::max(0, row - page), column);
        return;
    case Qt::Key_PageDown:
        if (rows > 0)
            goToCell(std::min(rows - 1, std::max(0, row) + page), column);
        return;
    case Qt::Key_Home:
        if (ctrl && rows > 0)
            goToCell(0, column);
        else if (row >= 0)
            goToCell(row, firstVisibleColumn());
        return;
    case Qt::Key_End:
        if (ctrl && rows > 0)
            goToCell(rows - 1, column);
        else if (row >= 0)
            goToCell(row, lastVisibleColumn());
        return;
    case Qt::Key_Left: {
        const int previous = nextVisibleColumn(currentColumn(), -1);
        if (row >= 0 && previous >= 0)
            goToCell(row, previous);
        return;
    }
    case Qt::Key_Right: {
        const int next = nextVisibleColumn(currentColumn(), 1);
        if (row >= 0 && next >= 0)
            goToCell(row, next);
        return;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool backwards = event->key() == Qt::Key_Backtab;
        const bool atEnd = backwards ? (row <= 0 && nextTabStop(currentColumn(), -1) < 0)
                                     : (row + 1 >= rows && nextTabStop(currentColumn(), 1) < 0);
        if (row < 0 || atEnd) {
            // Off the grid: the focus moves on.
            event->ignore();
            return;
        }
        enterKey(backwards);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: enterKey(false); return;
    case Qt::Key_Escape: escape(); return;
    case Qt::Key_F2: startEditing(0); return;
    default: break;
    }
    if (ascii >= 32 && buttonTakesKeys(row, column))
        handToButton(*event, ascii, column);
    else if (ascii >= 32)
        startEditing(ascii);
    else
        event->ignore();
}

bool DataGrid::buttonTakesKeys(int row, int column) const
{
    if (row < 0 || column < 0 || column >= columns_.Count() || !model_->isOpen())
        return false;
    const DataGridColumn& c = columns_.Item(column);
    return c.Visible() && c.Locked() && c.Button() && model_->fieldOf(column) >= 0;
}

void DataGrid::handToButton(const QKeyEvent& event, int keyAscii, int column)
{
    emit ButtonClick(column);
    if (QWidget* now = focusOutside(*this))
        sendKeyAgain(*now, event, QString(QChar(static_cast<char16_t>(keyAscii))));
}

void DataGrid::keyReleaseEvent(QKeyEvent* event)
{
    if (passedOnByEditor(event))
        return;
    int keyCode = vbKeyCode(event->key());
    if (keyCode != 0)
        emit KeyUp(keyCode, shiftState(event->modifiers()));
    event->accept();
}

double DataGrid::twipsX(int viewportX) const
{
    return pixelsToTwipsX(viewport()->mapTo(this, QPoint(viewportX, 0)).x());
}

double DataGrid::twipsY(int viewportY) const
{
    return pixelsToTwipsY(viewport()->mapTo(this, QPoint(0, viewportY)).y());
}

bool DataGrid::cellButtonHit(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || index != currentIndex() || !columns_.Item(index.column()).Button())
        return false;
    return cellButtonRect(visualRect(index)).contains(pos);
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit MouseDown(vbButton(event->button()), shiftState(event->modifiers()), twipsX(pos.x()), twipsY(pos.y()));
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    if (index == currentIndex()) {
        if (cellButtonHit(pos)) {
            emit ButtonClick(index.column());
            return;
        }
        if (!editor_)
            startEditing(0);
        return;
    }
    goToCell(index.row(), index.column());
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit MouseUp(vbButton(event->button()), shiftState(event->modifiers()), twipsX(pos.x()), twipsY(pos.y()));
    if (event->button() == Qt::LeftButton)
        emit Click();
    event->accept();
}

void DataGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit MouseMove(vbButtons(event->buttons()), shiftState(event->modifiers()), twipsX(pos.x()), twipsY(pos.y()));
    event->accept();
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    emit DblClick();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index == currentIndex() && !editor_)
        startEditing(0);
}

void DataGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    if (!hadFocus_) {
        hadFocus_ = true;
        emit GotFocus();
    }
    // With a cell in edit mode the keys go to its editor.
    if (editor_ && hasFocus())
        editor_->setFocus(event->reason());
}

void DataGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    focusLeaving(event->reason());
}

bool DataGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // Only keys the cell editor did not take come through the viewport.
        editorKeyGoingUp_ = event;
        return false;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (toolTipText_.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), toolTipText_, viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
}

void DataGrid::keyboardSearch(const QString&)
{
    // Typing edits cells; it never searches.
}

// ---------------------------------------------------------------------------
// Hit testing and bookmarks

int DataGrid::RowContaining(double y) const
{
    const int py = twipsToPixelsY(static_cast<int>(std::lround(y)));
    const int vy = viewport()->mapFrom(this, QPoint(0, py)).y();
    if (vy < 0 || vy >= viewport()->height())
        return -1;
    const int row = rowAt(vy);
    return row < 0 ? -1 : row - FirstRow();
}

int DataGrid::ColContaining(double x) const
{
    const int px = twipsToPixelsX(static_cast<int>(std::lround(x)));
    const int vx = viewport()->mapFrom(this, QPoint(px, 0)).x();
    if (vx < 0 || vx >= viewport()->width())
        return -1;
    return columnAt(vx);
}

Variant DataGrid::RowBookmark(int displayedRow) const
{
    return model_->bookmarkOfRow(FirstRow() + displayedRow);
}

Variant DataGrid::GetBookmark(int n) const
{
    const int row = currentRow();
    if (row < 0)
        return Variant::null();
    return model_->bookmarkOfRow(row + n);
}

// ---------------------------------------------------------------------------
// Appearance

void DataGrid::setGridFont(const QFont& newFont)
{
    setFont(newFont);
    const int needed = QFontMetrics(newFont).height() + 3;
    if (twipsToPixelsY(static_cast<int>(std::lround(rowHeight_))) < needed)
        setRowHeight(pixelsToTwipsY(needed));
}

void DataGrid::setFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setGridFont(f);
}

void DataGrid::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setGridFont(f);
}

QFont DataGrid::HeadFont() const
{
    return horizontalHeader()->font();
}

void DataGrid::setHeadFont(const QFont& headFont)
{
    // A font of its own in every respect: the cells' font does not reach it.
    QFont f = headFont;
    f.setResolveMask(QFont::AllPropertiesResolved);
    horizontalHeader()->setFont(f);
}

void DataGrid::setHeadFontSize(double points)
{
    QFont f = HeadFont();
    f.setPointSizeF(points);
    setHeadFont(f);
}

void DataGrid::setRowHeight(double twips)
{
    rowHeight_ = twips;
    // Each row takes its height plus the grid line under it.
    const int pixels = std::max(1, twipsToPixelsY(static_cast<int>(std::lround(twips)))) + kGridLine;
    FlagGuard guard(applyingGeometry_);
    verticalHeader()->setDefaultSectionSize(pixels);
}

void DataGrid::setRecordSelectors(bool show)
{
    recordSelectors_ = show;
    verticalHeader()->setVisible(show);
}

void DataGrid::setColumnHeaders(bool show)
{
    columnHeaders_ = show;
    horizontalHeader()->setVisible(show);
}

QColor DataGrid::BackColor() const
{
    return palette().color(QPalette::Base);
}

void DataGrid::setBackColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void DataGrid::setToolTipText(const QString& text)
{
    toolTipText_ = text;
    if (QToolTip::isVisible() && underMouse()) {
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, viewport());
    }
}

double DataGrid::Left() const
{
    return pixelsToTwipsX(x());
}

double DataGrid::Top() const
{
    return pixelsToTwipsY(y());
}

double DataGrid::Width() const
{
    return pixelsToTwipsX(width());
}

double DataGrid::Height() const
{
    return pixelsToTwipsY(height());
}

void DataGrid::setLeft(double twips)
{
    move(twipsToPixelsX(static_cast<int>(std::lround(twips))), y());
}

void DataGrid::setTop(double twips)
{
    move(x(), twipsToPixelsY(static_cast<int>(std::lround(twips))));
}

void DataGrid::setWidth(double twips)
{
    resize(twipsToPixelsX(static_cast<int>(std::lround(twips))), height());
}

void DataGrid::setHeight(double twips)
{
    resize(width(), twipsToPixelsY(static_cast<int>(std::lround(twips))));
}

void DataGrid::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Column values

Variant DataGrid::columnValue(int column) const
{
    if (editor_ && editColumn_ == column && cellModified_)
        return Variant(editor_->text());
    return model_->value(currentRow(), column);
}

QString DataGrid::columnText(int column) const
{
    if (editor_ && editColumn_ == column)
        return editor_->text();
    return model_->text(currentRow(), column);
}

void DataGrid::setColumnValue(int column, const Variant& value)
{
    int row = currentRow();
    if (row < 0 || !model_->isOpen())
        throw VbError(dbgerr::RowUnavailable, dataErrorText(dbgerr::RowUnavailable));
    if (editor_ && editColumn_ == column)
        finishEditor();
    const int field = model_->fieldOf(column);
    if (field < 0)
        return;
    if (row == model_->addNewRow()) {
        if (!startNewRow())
            return;
        row = model_->pendingRow();
    } else if (model_->isDataRow(row) && model_->recordsetRow() != row) {
        moveRecordsetTo(row);
    }
    try {
        model_->recordset()->setFieldValue(field, value);
    } catch (const VbError& error) {
        if (error.number() == vberr::ProviderMultipleStep)
            throw VbError(vberr::TypeMismatch);
        throw;
    }
    model_->rowChanged(row);
    updateSelector();
}

Variant DataGrid::cellValue(int column, const Variant& bookmark) const
{
    if (bookmark.isEmpty() || bookmark.isNull())
        return {};
    const int row = model_->rowOfBookmark(bookmark);
    if (row < 0)
        throw VbError(dbgerr::DataAccess, dataErrorText(dbgerr::DataAccess));
    return model_->value(row, column);
}

QString DataGrid::cellText(int column, const Variant& bookmark) const
{
    return model_->formatValue(column, cellValue(column, bookmark));
}

void DataGrid::selectionChangedFor(int first, int last)
{
    model_->setSelectedColumns(first, last);
}

} // namespace platform::controls
