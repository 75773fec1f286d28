// The data grid offscreen, driven by key and mouse events: the add-new row,
// BeforeUpdate, data errors, Esc, the position kept in step with the
// recordset, columns, hit testing, AddNewMode and the order of events.

#include "tests/platform/controls/ModelChecker.h"

#include "platform/Format.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/controls/ControlEvents.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridModel.h"
#include "platform/controls/HeldLeave.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteDatabase.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using namespace platform::controls;
using namespace platform::db;

namespace {

const char* kGridSchema = R"(
CREATE TABLE ARTICULOS (
  ID INTEGER PRIMARY KEY,
  NOMBRE VARCHAR(40) COLLATE JETTEXT,
  PRECIO DOUBLE,
  ALTA DATE
);
CREATE TABLE VACIA (
  ID INTEGER PRIMARY KEY,
  NOMBRE VARCHAR(40) COLLATE JETTEXT,
  PRECIO DOUBLE
);
INSERT INTO ARTICULOS VALUES (1, 'Agua', 0.5, '2012-03-05');
INSERT INTO ARTICULOS VALUES (2, 'Pan', 1234.5, NULL);
INSERT INTO ARTICULOS VALUES (3, 'Sal', 2, '2011-12-25');
INSERT INTO ARTICULOS VALUES (4, 'Zumo', 3, NULL);
)";

const QString kBoxTitle = QStringLiteral("Programa de prueba");

class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("rejilla.db"));
        SqliteDatabase db;
        db.open(path_, OpenMode::Create);
        db.executeScript(QString::fromUtf8(kGridSchema));
        connection_.Open(connectionString());
    }

    QString connectionString() const { return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path_; }

    std::shared_ptr<Recordset> open(const QString& sql)
    {
        auto rs = std::make_shared<Recordset>();
        rs->Open(sql, connection_, adOpenStatic, adLockOptimistic, adCmdText);
        return rs;
    }

    Variant read(const QString& sql)
    {
        auto rs = connection_.Execute(sql);
        return rs->isEOF() ? Variant() : rs->value(0);
    }

    // A grid of NOMBRE and PRECIO over rs, shown and focused.
    DataGrid& grid(std::shared_ptr<Recordset> rs)
    {
        checker_.reset();
        grid_ = std::make_unique<DataGrid>();
        checker_ = std::make_unique<controls_test::ModelChecker>(grid_->gridModel());
        grid_->resize(480, 240);
        grid_->Columns().Add(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"));
        grid_->Columns().Add(QStringLiteral("PRECIO"), QStringLiteral("Precio"));
        grid_->setDataSource(std::move(rs));
        showFocused(*grid_);
        return *grid_;
    }

    static void showFocused(QWidget& widget)
    {
        widget.show();
        widget.activateWindow();
        QApplication::setActiveWindow(widget.window());
        widget.setFocus();
        QApplication::processEvents();
    }

    // In window, a grid over rs above a text box; shown, the grid focused.
    static std::pair<DataGrid*, QLineEdit*> gridAndBox(QWidget& window, std::shared_ptr<Recordset> rs)
    {
        auto* layout = new QVBoxLayout(&window);
        auto* grid = new DataGrid(&window);
        auto* box = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(box);
        grid->setDataSource(std::move(rs));
        window.resize(480, 300);
        showFocused(window);
        grid->setFocus();
        QApplication::processEvents();
        return {grid, box};
    }

    // Where keys go: the cell editor while one is open, else the grid.
    QWidget* keyTarget() const
    {
        if (grid_->cellEditor())
            return grid_->cellEditor();
        return grid_.get();
    }

    void key(int qtKey, const QString& text = {}, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
        QApplication::sendEvent(keyTarget(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
        QApplication::sendEvent(keyTarget(), &release);
    }

    void type(const QString& text)
    {
        for (const QChar c : text) {
            const char16_t u = c.toUpper().unicode();
            const int qtKey = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ? int(u) : int(Qt::Key_unknown);
            key(qtKey, QString(c));
        }
    }

    // A click in the middle of a cell.
    void click(int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint at = grid_->visualRect(grid_->gridModel()->index(row, column)).center();
        QWidget* viewport = grid_->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }

    int currentRow() const { return grid_->currentIndex().row(); }

    // A grid over the articles, the name column's cell open with text typed
    // in it; the application, whose name titles the grid's boxes, named
    // kBoxTitle until the test ends.
    DataGrid& typedNameCell(const QString& text)
    {
        programName_ = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(kBoxTitle);
        DataGrid& g = grid(open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID")));
        g.setCol(0);
        type(text);
        return g;
    }

    void TearDown() override
    {
        if (programName_)
            QCoreApplication::setApplicationName(*programName_);
    }

    // The grid's data errors from now on, kept instead of shown.
    const std::vector<int>& keepErrors(DataGrid& g)
    {
        QObject::connect(&g, &DataGrid::Error, [this](int dataError, int& response) {
            errors_.push_back(dataError);
            response = 0;
        });
        return errors_;
    }

    std::vector<int> errors_;
    std::optional<QString> programName_;
    QTemporaryDir dir_;
    QString path_;
    Connection connection_;
    std::unique_ptr<DataGrid> grid_;
    // Qt's model tester on the grid's model while the grid lives.
    std::unique_ptr<controls_test::ModelChecker> checker_;
};

// Writes the grid's events and the recordset's into one list.
class EventTrail : public RecordsetListener {
public:
    std::vector<std::string> events;

    void watch(DataGrid& grid)
    {
        QObject::connect(&grid, &DataGrid::BeforeColEdit, [this](int c, int k, bool&) {
            add("BeforeColEdit(" + std::to_string(c) + "," + std::to_string(k) + ")");
        });
        QObject::connect(&grid, &DataGrid::ColEdit, [this](int c) { add("ColEdit(" + std::to_string(c) + ")"); });
        QObject::connect(&grid, &DataGrid::BeforeColUpdate, [this](int c, Variant&, bool&) {
            add("BeforeColUpdate(" + std::to_string(c) + ")");
        });
        QObject::connect(&grid, &DataGrid::AfterColUpdate,
                         [this](int c) { add("AfterColUpdate(" + std::to_string(c) + ")"); });
        QObject::connect(&grid, &DataGrid::AfterColEdit,
                         [this](int c) { add("AfterColEdit(" + std::to_string(c) + ")"); });
        QObject::connect(&grid, &DataGrid::BeforeInsert, [this](bool&) { add("BeforeInsert"); });
        QObject::connect(&grid, &DataGrid::AfterInsert, [this] { add("AfterInsert"); });
        QObject::connect(&grid, &DataGrid::BeforeUpdate, [this](bool&) { add("BeforeUpdate"); });
        QObject::connect(&grid, &DataGrid::AfterUpdate, [this] { add("AfterUpdate"); });
        QObject::connect(&grid, &DataGrid::RowColChange, [this](const Variant&, int c) {
            add("RowColChange(" + std::to_string(c) + ")");
        });
        QObject::connect(&grid, &DataGrid::KeyDown,
                         [this](int& k, int) { add("KeyDown(" + std::to_string(k) + ")"); });
        QObject::connect(&grid, &DataGrid::KeyPress,
                         [this](int& k) { add("KeyPress(" + std::to_string(k) + ")"); });
        QObject::connect(&grid, &DataGrid::KeyUp, [this](int& k, int) { add("KeyUp(" + std::to_string(k) + ")"); });
        QObject::connect(&grid, &DataGrid::Error, [this](int e, int&) { add("Error(" + std::to_string(e) + ")"); });
    }

    void add(const std::string& event) { events.push_back(event); }

    void WillMove(EventReasonEnum r, EventStatusEnum&, Recordset&) override
    {
        add("WillMove(" + std::to_string(r) + ")");
    }
    void MoveComplete(EventReasonEnum r, const VbError*, EventStatusEnum&, Recordset&) override
    {
        add("MoveComplete(" + std::to_string(r) + ")");
    }
    void WillChangeRecord(EventReasonEnum r, int, EventStatusEnum&, Recordset&) override
    {
        add("WillChangeRecord(" + std::to_string(r) + ")");
    }
    void RecordChangeComplete(EventReasonEnum r, int, const VbError*, EventStatusEnum&, Recordset&) override
    {
        add("RecordChangeComplete(" + std::to_string(r) + ")");
    }
    void WillChangeField(int, const std::vector<Field>&, EventStatusEnum&, Recordset&) override
    {
        add("WillChangeField");
    }
    void FieldChangeComplete(int, const std::vector<Field>&, const VbError*, EventStatusEnum&, Recordset&) override
    {
        add("FieldChangeComplete");
    }
};

} // namespace

TEST_F(DataGridTest, TypingIntoTheAddNewRowOfAnEmptyTable)
{
    auto rs = open(QStringLiteral("SELECT * FROM VACIA"));
    DataGrid& g = grid(rs);
    g.setAllowAddNew(true);
    ASSERT_EQ(g.gridModel()->rowCount(), 1);
    EXPECT_EQ(g.AddNewMode(), dbgAddNewCurrent);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(g.ApproxCount(), 0);

    bool refuse = true;
    int beforeUpdates = 0;
    QObject::connect(&g, &DataGrid::BeforeUpdate, [&](bool& cancel) {
        ++beforeUpdates;
        cancel = refuse;
    });

    type(QStringLiteral("Tornillo"));
    EXPECT_EQ(g.AddNewMode(), dbgAddNewPending);
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    EXPECT_EQ(g.gridModel()->rowCount(), 2); // the new row and a fresh add-new row
    ASSERT_NE(g.cellEditor(), nullptr);
    EXPECT_EQ(g.cellEditor()->text(), QStringLiteral("Tornillo"));
    EXPECT_TRUE(g.CurrentCellModified());
    key(Qt::Key_Tab);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("NOMBRE")), Variant(QStringLiteral("Tornillo")));
    type(QStringLiteral("2,5"));

    // Enter on the last column goes to the next row: BeforeUpdate refuses,
    // the row keeps its edit and nothing is written.
    key(Qt::Key_Return);
    EXPECT_EQ(beforeUpdates, 1);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM VACIA")), Variant(0));
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(g.AddNewMode(), dbgAddNewPending);
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    EXPECT_EQ(rs->value(QStringLiteral("PRECIO")), Variant(2.5));
    EXPECT_TRUE(g.DataChanged());

    // Allowed: one row written, the cursor on the add-new row.
    refuse = false;
    key(Qt::Key_Return);
    EXPECT_EQ(beforeUpdates, 2);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM VACIA")), Variant(1));
    EXPECT_EQ(read(QStringLiteral("SELECT NOMBRE FROM VACIA")), Variant(QStringLiteral("Tornillo")));
    EXPECT_EQ(read(QStringLiteral("SELECT PRECIO FROM VACIA")), Variant(2.5));
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(g.AddNewMode(), dbgAddNewCurrent);
    EXPECT_TRUE(rs->isEOF());
    EXPECT_EQ(g.ApproxCount(), 1);
    EXPECT_FALSE(g.DataChanged());
}

TEST_F(DataGridTest, TextInANumericColumnRaisesDataError13)
{
    struct Case {
        const char* name;
        int response;
        bool gridMessage;
    };
    const std::vector<Case> cases = {
        {"handler hides the grid's message", 0, false},
        {"grid shows its own message", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
        DataGrid& g = grid(rs);
        std::vector<int> errors;
        QObject::connect(&g, &DataGrid::Error, [&](int dataError, int& response) {
            errors.push_back(dataError);
            EXPECT_EQ(response, 1);
            response = c.response;
        });
        ScriptedPrompts prompts;
        if (c.gridMessage)
            prompts->expect(QStringLiteral("El valor no es válido para el tipo de datos de la columna."),
                            mb::Exclamation, QString(), mb::OK);

        type(QStringLiteral("Agua fría"));
        key(Qt::Key_Tab);
        type(QStringLiteral("abc"));
        key(Qt::Key_Down);

        EXPECT_EQ(errors, std::vector<int>({dbgerr::TypeMismatch}));
        EXPECT_EQ(g.ErrorText(), QStringLiteral("El valor no es válido para el tipo de datos de la columna."));
        // The cell keeps what was typed, the row its edit, the cursor its place.
        ASSERT_NE(g.cellEditor(), nullptr);
        EXPECT_EQ(g.cellEditor()->text(), QStringLiteral("abc"));
        EXPECT_EQ(currentRow(), 0);
        EXPECT_EQ(g.Col(), 1);
        EXPECT_EQ(rs->EditMode(), adEditInProgress);
        EXPECT_EQ(rs->value(QStringLiteral("NOMBRE")), Variant(QStringLiteral("Agua fría")));
        EXPECT_EQ(read(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ID = 1")), Variant(QStringLiteral("Agua")));

        // Corrected, the row is written on leaving it.
        g.setCurrentCellModified(false);
        g.cellEditor()->setText(QString());
        type(QStringLiteral("0,75"));
        key(Qt::Key_Down);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(currentRow(), 1);
        EXPECT_EQ(read(QStringLiteral("SELECT PRECIO FROM ARTICULOS WHERE ID = 1")), Variant(0.75));
        EXPECT_EQ(read(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ID = 1")),
                  Variant(QStringLiteral("Agua fría")));
        grid_.reset();
        connection_.Execute(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = 'Agua', PRECIO = 0.5 WHERE ID = 1"));
    }
}

// A number of more decimals than its cell shows would be kept unseen: it is
// refused as a text the field does not take, the cell keeping it for
// correction. Two decimals where the column's format shows two, none in a
// whole-number field; a stored value of more is shown whole in the editor
// and kept while its cell is not changed.
TEST_F(DataGridTest, ANumberOfMoreDecimalsThanItsCellShowsRaisesDataError13)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    g.Columns(1).setNumberFormat(QStringLiteral("#,##0.00 €"));
    g.Columns().Add(QStringLiteral("ID"), QStringLiteral("Id"));
    const std::vector<int>& errors = keepErrors(g);
    g.setCol(1);
    type(QStringLiteral("0,755"));
    key(Qt::Key_Tab);
    EXPECT_EQ(errors, std::vector<int>({dbgerr::TypeMismatch}));
    ASSERT_NE(g.cellEditor(), nullptr);
    EXPECT_EQ(g.cellEditor()->text(), QStringLiteral("0,755"));
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("PRECIO")), Variant(0.5));

    g.cellEditor()->selectAll();
    type(QStringLiteral("1.234,50"));
    key(Qt::Key_Tab);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(g.Col(), 2);
    type(QStringLiteral("6,5"));
    key(Qt::Key_Down);
    EXPECT_EQ(errors.size(), 2u);
    ASSERT_NE(g.cellEditor(), nullptr);
    EXPECT_EQ(g.cellEditor()->text(), QStringLiteral("6,5"));
    EXPECT_EQ(currentRow(), 0);
    g.cellEditor()->selectAll();
    type(QStringLiteral("6"));
    key(Qt::Key_Down);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(read(QStringLiteral("SELECT PRECIO FROM ARTICULOS WHERE ID = 6")), Variant(1234.5));

    // Stored with more decimals than shown: opened and left as it is, kept.
    const std::size_t seen = errors.size();
    connection_.Execute(QStringLiteral("UPDATE ARTICULOS SET PRECIO = 2.125 WHERE ID = 3"));
    rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& again = grid(rs);
    again.Columns(1).setNumberFormat(QStringLiteral("#,##0.00 €"));
    const std::vector<int>& later = keepErrors(again);
    again.setRow(1);
    again.setCol(1);
    key(Qt::Key_F2);
    ASSERT_NE(again.cellEditor(), nullptr);
    EXPECT_EQ(again.cellEditor()->text(), QStringLiteral("2,125"));
    key(Qt::Key_Tab);
    key(Qt::Key_Down);
    EXPECT_EQ(later.size(), seen);
    EXPECT_EQ(read(QStringLiteral("SELECT PRECIO FROM ARTICULOS WHERE ID = 3")), Variant(2.125));
}

TEST_F(DataGridTest, GridAndRecordsetFollowEachOther)
{
    DataControl dc;
    dc.setConnectionString(connectionString());
    dc.setRecordSource(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    dc.Refresh();
    grid_ = std::make_unique<DataGrid>();
    checker_ = std::make_unique<controls_test::ModelChecker>(grid_->gridModel());
    grid_->resize(480, 240);
    grid_->setDataSource(&dc);
    showFocused(*grid_);
    DataGrid& g = *grid_;
    std::vector<int> rowColChanges;
    QObject::connect(&g, &DataGrid::RowColChange, [&](const Variant&, int) { rowColChanges.push_back(currentRow()); });

    // Bound with no columns: one per field.
    ASSERT_EQ(g.Columns().Count(), 4);
    EXPECT_EQ(g.Columns(1).DataField(), QStringLiteral("NOMBRE"));
    EXPECT_EQ(g.Columns(1).Caption(), QStringLiteral("NOMBRE"));
    EXPECT_EQ(currentRow(), 0);

    // The recordset moves the grid.
    dc.MoveLast();
    EXPECT_EQ(currentRow(), 3);
    dc.Recordset()->MovePrevious();
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(rowColChanges, std::vector<int>({3, 2}));

    // The grid moves the recordset: keys, a click, Row, Bookmark.
    key(Qt::Key_Up);
    EXPECT_EQ(dc.Recordset()->AbsolutePosition(), 2);
    key(Qt::Key_End, {}, Qt::ControlModifier);
    EXPECT_EQ(dc.Recordset()->AbsolutePosition(), 4);
    click(0, 2);
    EXPECT_EQ(dc.Recordset()->AbsolutePosition(), 1);
    EXPECT_EQ(g.Col(), 2);
    g.setRow(2);
    EXPECT_EQ(dc.Recordset()->value(QStringLiteral("NOMBRE")), Variant(QStringLiteral("Sal")));
    const Variant bookmark = g.GetBookmark(-1);
    g.setBookmark(bookmark);
    EXPECT_EQ(dc.Recordset()->value(QStringLiteral("NOMBRE")), Variant(QStringLiteral("Pan")));
    EXPECT_EQ(g.Bookmark(), dc.Recordset()->Bookmark());

    // Sorting and Refresh of the data control rebind; the columns stay.
    dc.Recordset()->setSort(QStringLiteral("NOMBRE DESC"));
    EXPECT_EQ(g.gridModel()->text(0, 1), QStringLiteral("Zumo"));
    EXPECT_EQ(currentRow(), 0);
    connection_.Execute(QStringLiteral("INSERT INTO ARTICULOS (ID, NOMBRE) VALUES (5, 'Miel')"));
    dc.setRecordSource(QStringLiteral("SELECT * FROM ARTICULOS WHERE ID > 2 ORDER BY ID"));
    dc.Refresh();
    EXPECT_EQ(g.Recordset(), dc.Recordset());
    EXPECT_EQ(g.gridModel()->rowCount(), 3);
    EXPECT_EQ(g.gridModel()->text(2, 1), QStringLiteral("Miel"));
    EXPECT_EQ(g.Columns().Count(), 4);
    key(Qt::Key_Down);
    EXPECT_EQ(dc.Recordset()->value(QStringLiteral("ID")), Variant(4));

    // Unbound: empty.
    g.setDataSource(nullptr);
    EXPECT_EQ(g.gridModel()->rowCount(), 0);
    EXPECT_EQ(g.ApproxCount(), 0);
}

TEST_F(DataGridTest, EscUndoesTheCellThenTheRow)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    g.setAllowAddNew(true);

    // First Esc: the cell's text goes, nothing was assigned.
    type(QStringLiteral("Nuevo"));
    EXPECT_TRUE(g.EditActive());
    key(Qt::Key_Escape);
    EXPECT_FALSE(g.EditActive());
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(g.gridModel()->text(0, 0), QStringLiteral("Agua"));

    // A committed cell: Esc cancels the row's edit.
    type(QStringLiteral("Otro"));
    key(Qt::Key_Tab);
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    EXPECT_EQ(g.gridModel()->text(0, 0), QStringLiteral("Otro"));
    EXPECT_TRUE(g.DataChanged());
    key(Qt::Key_Escape);
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(g.gridModel()->text(0, 0), QStringLiteral("Agua"));
    EXPECT_FALSE(g.DataChanged());

    // Typing into the add-new row and Esc: the new row goes.
    key(Qt::Key_End, {}, Qt::ControlModifier);
    EXPECT_EQ(g.AddNewMode(), dbgAddNewCurrent);
    type(QStringLiteral("x"));
    EXPECT_EQ(g.gridModel()->rowCount(), 6);
    key(Qt::Key_Escape);
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(g.gridModel()->rowCount(), 5);
    EXPECT_EQ(g.AddNewMode(), dbgAddNewCurrent);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS")), Variant(4));
}

TEST_F(DataGridTest, ColumnProperties)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    DataGridColumn& price = g.Columns(QStringLiteral("PRECIO"));
    EXPECT_EQ(price.ColIndex(), 1);
    EXPECT_EQ(&g.Columns(QStringLiteral("Nombre")), &g.Columns(0));

    price.setCaption(QStringLiteral("^·Precio"));
    EXPECT_EQ(g.gridModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("^·Precio"));

    price.setWidth(1440);
    EXPECT_EQ(g.columnWidth(1), twipsToPixelsX(1440));
    g.horizontalHeader()->resizeSection(1, 150); // as the mouse does
    EXPECT_EQ(price.Width(), pixelsToTwipsX(150));
    price.setWidth(0);
    EXPECT_EQ(g.columnWidth(1), 0);
    EXPECT_TRUE(price.Visible());
    price.setWidth(1000);

    price.setNumberFormat(QStringLiteral("#,##0.00 €"));
    EXPECT_EQ(g.gridModel()->data(g.gridModel()->index(1, 1)).toString(), QStringLiteral("1.234,50 €"));
    g.setRow(1);
    EXPECT_EQ(price.Text(), QStringLiteral("1.234,50 €"));
    EXPECT_EQ(price.Value(), Variant(1234.5));
    EXPECT_EQ(price.CellText(g.RowBookmark(0)), QStringLiteral("0,50 €"));
    EXPECT_EQ(price.CellValue(g.RowBookmark(2)), Variant(2.0));

    // Hidden: out of the view, skipped by the keys; shown again.
    g.Columns(0).setVisible(false);
    EXPECT_TRUE(g.isColumnHidden(0));
    g.Columns(0).setVisible(true);
    EXPECT_FALSE(g.isColumnHidden(0));
    EXPECT_EQ(g.columnWidth(0), twipsToPixelsX(1440));

    // Locked: typing does not edit; code still writes.
    g.setCol(1);
    price.setLocked(true);
    int beforeColEdits = 0;
    QObject::connect(&g, &DataGrid::BeforeColEdit, [&](int, int, bool&) { ++beforeColEdits; });
    type(QStringLiteral("9"));
    EXPECT_FALSE(g.EditActive());
    EXPECT_EQ(beforeColEdits, 0);
    price.setValue(Variant(7.0));
    EXPECT_EQ(rs->value(QStringLiteral("PRECIO")), Variant(7.0));
    EXPECT_THROW(price.setValue(Variant(QStringLiteral("siete"))), VbError);
    price.setLocked(false);
    type(QStringLiteral("9"));
    EXPECT_TRUE(g.EditActive());
    EXPECT_EQ(beforeColEdits, 1);

    // Column errors and the split.
    try {
        g.Columns(7);
        ADD_FAILURE() << "no error for column 7";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), dbgerr::InvalidColumn);
    }
    EXPECT_EQ(g.Splits().Count(), 1);
    EXPECT_EQ(&g.Splits(0).Columns(), &g.Columns());
    g.Splits(0).setSelStartCol(1);
    EXPECT_EQ(g.Splits(0).SelEndCol(), 1);
    g.Splits(0).ClearSelCols();
    EXPECT_EQ(g.Splits(0).SelStartCol(), -1);
    EXPECT_THROW(g.Splits(1), VbError);
}

TEST_F(DataGridTest, RowAndColumnContainingAPoint)
{
    connection_.Execute(QStringLiteral("INSERT INTO ARTICULOS (ID, NOMBRE, PRECIO) VALUES (10, 'Miel', 4)"));
    for (int id = 11; id <= 40; ++id)
        connection_.Execute(QStringLiteral("INSERT INTO ARTICULOS (ID, NOMBRE) VALUES (%1, 'Art %1')").arg(id));
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    g.Scroll(0, 3);
    EXPECT_EQ(g.FirstRow(), 3);

    // Twips of the centre of a cell, in the grid's coordinates.
    auto centre = [&](int row, int column) {
        const QPoint p = g.viewport()->mapTo(&g, g.visualRect(g.gridModel()->index(row, column)).center());
        return std::pair<double, double>(pixelsToTwipsX(p.x()), pixelsToTwipsY(p.y()));
    };
    const auto [x, y] = centre(4, 1);
    EXPECT_EQ(g.RowContaining(y), 1); // counted from the first row shown
    EXPECT_EQ(g.ColContaining(x), 1);
    EXPECT_EQ(g.Columns(g.ColContaining(x)).CellText(g.RowBookmark(g.RowContaining(y))), QStringLiteral("4"));
    const auto [x0, y0] = centre(3, 0);
    EXPECT_EQ(g.RowContaining(y0), 0);
    EXPECT_EQ(g.ColContaining(x0), 0);
    EXPECT_EQ(g.Columns(0).CellText(g.RowBookmark(0)), QStringLiteral("Zumo"));

    // Headers, record selectors and the space right of the columns.
    EXPECT_EQ(g.RowContaining(pixelsToTwipsY(2)), -1);
    EXPECT_EQ(g.ColContaining(pixelsToTwipsX(2)), -1);
    EXPECT_EQ(g.ColContaining(pixelsToTwipsX(g.width() - 25)), -1);
    EXPECT_TRUE(g.RowBookmark(100).isNull());

    // Mouse events report twips in the same coordinates.
    double reportedX = -1;
    double reportedY = -1;
    QObject::connect(&g, &DataGrid::MouseUp, [&](int button, int, double mx, double my) {
        EXPECT_EQ(button, 2);
        reportedX = mx;
        reportedY = my;
    });
    click(4, 1, Qt::RightButton);
    EXPECT_EQ(g.RowContaining(reportedY), 1);
    EXPECT_EQ(g.ColContaining(reportedX), 1);
    EXPECT_EQ(currentRow(), 0); // the right button does not move
}

TEST_F(DataGridTest, AddNewModeThroughTheAddCycle)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    std::vector<int> modesAtRowColChange;
    QObject::connect(&g, &DataGrid::RowColChange,
                     [&](const Variant&, int) { modesAtRowColChange.push_back(g.AddNewMode()); });

    // As the grid navigator adds: to the last row, open the add-new row,
    // Down into it.
    rs->MoveLast();
    EXPECT_EQ(g.AddNewMode(), dbgNoAddNew);
    g.setAllowAddNew(true);
    EXPECT_EQ(g.AddNewMode(), dbgNoAddNew);
    key(Qt::Key_Down);
    EXPECT_EQ(g.AddNewMode(), dbgAddNewCurrent);
    EXPECT_TRUE(rs->isEOF());
    EXPECT_EQ(g.ApproxCount(), 4);

    type(QStringLiteral("Miel"));
    EXPECT_EQ(g.AddNewMode(), dbgAddNewPending);
    EXPECT_EQ(g.ApproxCount(), 5);
    key(Qt::Key_Tab);
    type(QStringLiteral("8"));
    key(Qt::Key_Return);
    // Written; the cursor on the new add-new row.
    EXPECT_EQ(read(QStringLiteral("SELECT PRECIO FROM ARTICULOS WHERE NOMBRE = 'Miel'")), Variant(8.0));
    EXPECT_EQ(g.AddNewMode(), dbgAddNewCurrent);
    EXPECT_EQ(currentRow(), 5);
    key(Qt::Key_Up);
    EXPECT_EQ(g.AddNewMode(), dbgNoAddNew);
    EXPECT_EQ(rs->value(QStringLiteral("NOMBRE")), Variant(QStringLiteral("Miel")));
    // Moves: to the last row, into the add-new row, Tab along the new row,
    // Enter into the next add-new row, Up.
    EXPECT_EQ(modesAtRowColChange,
              std::vector<int>({dbgNoAddNew, dbgAddNewCurrent, dbgAddNewPending, dbgAddNewCurrent, dbgNoAddNew}));

    // A row the recordset adds by itself is a pending row too.
    rs->AddNew();
    EXPECT_EQ(g.AddNewMode(), dbgAddNewPending);
    EXPECT_EQ(currentRow(), 5);
    rs->CancelUpdate();
    EXPECT_EQ(g.AddNewMode(), dbgNoAddNew);
    EXPECT_EQ(currentRow(), 4);

    // EditActive on the add-new row of an empty grid, then typing.
    auto empty = open(QStringLiteral("SELECT * FROM VACIA"));
    g.setDataSource(empty);
    EXPECT_EQ(g.AddNewMode(), dbgAddNewCurrent);
    g.setEditActive(true);
    EXPECT_TRUE(g.EditActive());
    EXPECT_EQ(g.AddNewMode(), dbgAddNewCurrent);
    type(QStringLiteral("a"));
    EXPECT_EQ(g.AddNewMode(), dbgAddNewPending);
    g.setCurrentCellModified(false);
    g.setEditActive(false);
    EXPECT_FALSE(g.EditActive());
    g.setDataChanged(false);
    EXPECT_EQ(g.AddNewMode(), dbgAddNewCurrent);
    EXPECT_EQ(empty->EditMode(), adEditNone);

    // Switched off: the add-new row goes.
    g.setAllowAddNew(false);
    EXPECT_EQ(g.gridModel()->rowCount(), 0);
    EXPECT_EQ(g.AddNewMode(), dbgNoAddNew);
}

TEST_F(DataGridTest, EventsOfAnEditAndLeaveCycle)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    EventTrail trail;
    trail.watch(g);
    rs->addListener(&trail);

    type(QStringLiteral("P"));
    key(Qt::Key_Down);

    const std::vector<std::string> expected = {
        "KeyDown(80)", "KeyPress(80)", "BeforeColEdit(0,80)", "ColEdit(0)", "KeyUp(80)",
        "KeyDown(40)", "BeforeColUpdate(0)",
        "WillChangeRecord(11)", "WillChangeField", "FieldChangeComplete", "RecordChangeComplete(11)",
        "AfterColUpdate(0)", "AfterColEdit(0)", "BeforeUpdate",
        "WillMove(10)", "WillChangeRecord(3)", "RecordChangeComplete(3)", "MoveComplete(10)",
        "AfterUpdate", "RowColChange(0)", "KeyUp(40)",
    };
    EXPECT_EQ(trail.events, expected);
    EXPECT_EQ(read(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ID = 1")), Variant(QStringLiteral("P")));
    rs->removeListener(&trail);

    // A new row: BeforeInsert and the recordset's AddNew come with the
    // first character, before the editor opens.
    g.setAllowAddNew(true);
    key(Qt::Key_End, {}, Qt::ControlModifier);
    trail.events.clear();
    rs->addListener(&trail);
    type(QStringLiteral("Q"));
    rs->removeListener(&trail);
    const std::vector<std::string> adding = {
        "KeyDown(81)", "KeyPress(81)", "BeforeColEdit(0,81)", "BeforeInsert",
        "WillMove(1)", "WillChangeRecord(1)", "RecordChangeComplete(1)", "MoveComplete(1)",
        "AfterInsert", "ColEdit(0)", "KeyUp(81)",
    };
    EXPECT_EQ(trail.events, adding);
}

// Leaving a changed row, the recordset's WillMove comes before the row is
// written and sees it changed: a listener that refuses keeps the grid on
// the row with its edit, writes nothing and raises Cancelled.
TEST_F(DataGridTest, AMoveRefusedInWillMoveKeepsTheChangedRowUnwritten)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    struct Refuser : RecordsetListener {
        void WillMove(EventReasonEnum, EventStatusEnum& status, Recordset& rs) override
        {
            seen.push_back(rs.EditMode());
            if (refuse && rs.EditMode() != adEditNone)
                status = adStatusCancel;
        }
        bool refuse = true;
        std::vector<int> seen;
    } refuser;
    rs->addListener(&refuser);
    const std::vector<int>& errors = keepErrors(g);
    type(QStringLiteral("P"));
    key(Qt::Key_Down);
    EXPECT_EQ(refuser.seen, std::vector<int>({adEditInProgress}));
    EXPECT_EQ(errors, std::vector<int>({dbgerr::Cancelled}));
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    EXPECT_NE(read(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ID = 1")), Variant(QStringLiteral("P")));

    refuser.refuse = false;
    key(Qt::Key_Down);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(read(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ID = 1")), Variant(QStringLiteral("P")));
    rs->removeListener(&refuser);
}

TEST_F(DataGridTest, HandlersCancelAndChangeKeys)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    g.setAllowAddNew(true);

    // KeyPress upper-cases what is typed, also inside the editor.
    QObject::connect(&g, &DataGrid::KeyPress, [](int& ascii) {
        if (ascii >= 'a' && ascii <= 'z')
            ascii -= 32;
    });
    type(QStringLiteral("té"));
    ASSERT_TRUE(g.EditActive());
    EXPECT_EQ(g.cellEditor()->text(), QStringLiteral("Té"));
    key(Qt::Key_Escape);

    // BeforeColEdit refuses: no editor, the key is dropped.
    bool refuseEdit = true;
    QObject::connect(&g, &DataGrid::BeforeColEdit, [&](int, int, bool& cancel) { cancel = refuseEdit; });
    type(QStringLiteral("x"));
    EXPECT_FALSE(g.EditActive());
    refuseEdit = false;

    // BeforeInsert refuses: no new row.
    bool refuseInsert = true;
    QObject::connect(&g, &DataGrid::BeforeInsert, [&](bool& cancel) { cancel = refuseInsert; });
    key(Qt::Key_End, {}, Qt::ControlModifier);
    type(QStringLiteral("x"));
    EXPECT_FALSE(g.EditActive());
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(g.gridModel()->rowCount(), 5);

    // A key code set to 0 in KeyDown is swallowed.
    bool swallowUp = true;
    QObject::connect(&g, &DataGrid::KeyDown, [&](int& code, int) {
        if (code == 38 && swallowUp)
            code = 0;
    });
    key(Qt::Key_Up);
    EXPECT_EQ(currentRow(), 4);
    swallowUp = false;

    // A recordset listener that cancels the update: Cancelled, the row
    // keeps its edit.
    refuseInsert = false;
    struct Refuser : RecordsetListener {
        void WillChangeRecord(EventReasonEnum reason, int, EventStatusEnum& status, Recordset&) override
        {
            if (reason == adRsnUpdate)
                status = adStatusCancel;
        }
    } refuser;
    rs->addListener(&refuser);
    const std::vector<int>& errors = keepErrors(g);
    type(QStringLiteral("miel"));
    key(Qt::Key_Up);
    EXPECT_EQ(errors, std::vector<int>({dbgerr::Cancelled}));
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    EXPECT_EQ(g.AddNewMode(), dbgAddNewPending);
    rs->removeListener(&refuser);
    key(Qt::Key_Up);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS WHERE NOMBRE = 'MIEL'")), Variant(1));
}

TEST_F(DataGridTest, HeaderClicksRaiseHeadClickWithoutMoving)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    g.setRow(2);
    std::vector<int> heads;
    QObject::connect(&g, &DataGrid::HeadClick, [&](int column) { heads.push_back(column); });
    QHeaderView* header = g.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
    EXPECT_EQ(heads, std::vector<int>({1}));
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(rs->AbsolutePosition(), 3);
}

TEST_F(DataGridTest, TwoRefusingGridsDoNotPassTheFocusBackAndForth)
{
    auto first = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    auto second = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* a = new DataGrid(&window);
    auto* b = new DataGrid(&window);
    layout->addWidget(a);
    layout->addWidget(b);
    a->setDataSource(first);
    b->setDataSource(second);
    window.resize(480, 400);
    showFocused(window);

    int validatesA = 0;
    int validatesB = 0;
    QObject::connect(a, &DataGrid::Validate, [&](bool& cancel) {
        ++validatesA;
        cancel = true;
    });
    QObject::connect(b, &DataGrid::Validate, [&](bool& cancel) {
        ++validatesB;
        cancel = true;
    });

    // Each grid refuses to be left: leaving the first for the second brings
    // the focus back to the first, and the second, left only by that, does
    // not take it again.
    a->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(a->hasFocus());
    b->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(validatesA, 1);
    EXPECT_EQ(validatesB, 0);
}

TEST_F(DataGridTest, ValidateKeepsTheFocus)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    QWidget window;
    auto [g, other] = gridAndBox(window, rs);
    ASSERT_TRUE(g->hasFocus());

    bool refuse = true;
    int validates = 0;
    int lostFocus = 0;
    QObject::connect(g, &DataGrid::Validate, [&](bool& cancel) {
        ++validates;
        cancel = refuse;
    });
    QObject::connect(g, &DataGrid::LostFocus, [&] { ++lostFocus; });

    // The cell's text is committed first; the refusal brings the focus back.
    g->setCol(1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(g, &press);
    ASSERT_TRUE(g->EditActive());
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(validates, 1);
    EXPECT_EQ(rs->value(QStringLiteral("NOMBRE")), Variant(QStringLiteral("x")));
    EXPECT_FALSE(g->EditActive());
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(lostFocus, 0);

    refuse = false;
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(validates, 2);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(lostFocus, 1);
    // Leaving the grid does not write the row.
    EXPECT_EQ(rs->EditMode(), adEditInProgress);

    // On demand, as before a window closes.
    refuse = true;
    EXPECT_FALSE(g->validateNow());
    refuse = false;
    EXPECT_TRUE(g->validateNow());
    EXPECT_EQ(validates, 4);
}

// The focus going to a control that throws the edit away (an undo
// button): the changed cell is neither committed nor checked there. Back
// in the grid nothing happened; the focus going on to any other control
// leaves the grid then (commit, Validate, LostFocus), as though it had gone
// there straight; the edit thrown away there, nothing is committed or
// checked at all.
TEST_F(DataGridTest, GoingToAControlThatDiscardsTheEditHoldsTheLeaveUntilTheFocusGoesOn)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    QWidget window;
    auto [g, undo] = gridAndBox(window, rs);
    auto* other = new QLineEdit(&window);
    window.layout()->addWidget(other);
    platform::controls::setDiscardsEdits(*undo);
    const Variant before = rs->value(QStringLiteral("NOMBRE"));
    std::vector<std::string> events;
    QObject::connect(g, &DataGrid::Validate, [&](bool&) { events.push_back("Validate"); });
    QObject::connect(g, &DataGrid::BeforeColUpdate, [&](int, Variant&, bool&) { events.push_back("BeforeColUpdate"); });
    QObject::connect(g, &DataGrid::GotFocus, [&] { events.push_back("GotFocus"); });
    QObject::connect(g, &DataGrid::LostFocus, [&] { events.push_back("LostFocus"); });
    const auto typeX = [&] {
        g->setFocus();
        g->setCol(1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(g, &press);
        ASSERT_TRUE(g->CurrentCellModified());
    };
    const auto focusOn = [](QWidget* w, Qt::FocusReason reason) {
        w->setFocus(reason);
        QApplication::processEvents();
        EXPECT_TRUE(w->hasFocus());
    };

    typeX();
    focusOn(undo, Qt::MouseFocusReason);
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_EQ(rs->value(QStringLiteral("NOMBRE")), before);
    ASSERT_NE(g->cellEditor(), nullptr);
    EXPECT_EQ(g->cellEditor()->text(), QStringLiteral("x"));
    EXPECT_EQ(platform::controls::controlWithHeldLeave(), g);

    focusOn(g->cellEditor(), Qt::MouseFocusReason);
    EXPECT_TRUE(events.empty()) << "back in the grid: " << events.front();
    focusOn(undo, Qt::TabFocusReason);
    focusOn(other, Qt::TabFocusReason);
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeColUpdate", "Validate", "LostFocus"}));
    EXPECT_EQ(rs->value(QStringLiteral("NOMBRE")), Variant(QStringLiteral("x")));
    EXPECT_EQ(platform::controls::controlWithHeldLeave(), nullptr);
    rs->CancelUpdate();

    // The edit thrown away on the undo control: LostFocus alone.
    events.clear();
    typeX();
    focusOn(undo, Qt::MouseFocusReason);
    platform::controls::editThrownAway(*undo);
    EXPECT_EQ(events, (std::vector<std::string>{"GotFocus", "LostFocus"}));
    g->setCurrentCellModified(false);
    g->setEditActive(false);
    focusOn(other, Qt::TabFocusReason);
    EXPECT_EQ(events, (std::vector<std::string>{"GotFocus", "LostFocus"}));
    EXPECT_EQ(rs->value(QStringLiteral("NOMBRE")), before);
}

// A text field's cell takes no more characters than the field holds (40
// here): keys typed past them are dropped; a paste that would make it
// longer is refused whole, naming the column, its length and the pasted
// text's own (and what the cell keeps beside it), under the application's
// name, the cell as it was; one that fits is taken. Nothing is ever cut on
// its way to the row.
TEST_F(DataGridTest, ATextCellTakesNoMoreThanItsFieldHolds)
{
    const QString title = kBoxTitle;
    DataGrid& g = typedNameCell(QString(41, QLatin1Char('a')));
    ASSERT_NE(g.cellEditor(), nullptr);
    EXPECT_EQ(g.cellEditor()->text(), QString(40, QLatin1Char('a')));

    struct Case {
        int length;
        bool taken;
    };
    for (const Case c : {Case{41, false}, Case{36, true}, Case{40, true}}) {
        SCOPED_TRACE(c.length);
        const QString before = g.cellEditor()->text();
        const QString pasted(c.length, QLatin1Char('b'));
        QApplication::clipboard()->setText(pasted);
        ScriptedPrompts prompts;
        if (!c.taken)
            prompts->expect(QStringLiteral("El texto pegado tiene %1 caracteres y la columna \"Nombre\" admite como "
                                           "máximo 40: no se ha pegado.")
                                .arg(c.length),
                            mb::Exclamation, title, mb::OK);
        g.cellEditor()->selectAll();
        key(Qt::Key_V, QString(), Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(g.cellEditor()->text(), c.taken ? pasted : before);
    }
    // Pasted at the end of 40 characters, two more are refused too: the box
    // counts the two pasted and the 40 the cell keeps.
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("El texto pegado tiene 2 caracteres y la columna \"Nombre\" admite como máximo 40 "
                                   "(la celda ya tiene 40): no se ha pegado."),
                    mb::Exclamation, title, mb::OK);
    QApplication::clipboard()->setText(QStringLiteral("cc"));
    g.cellEditor()->end(false);
    key(Qt::Key_V, QString(), Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(g.cellEditor()->text(), QString(40, QLatin1Char('b')));

    key(Qt::Key_Down);
    EXPECT_EQ(read(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ID = 1")), Variant(QString(40, QLatin1Char('b'))));
}

// The box of a refused paste counts the pasted text itself, however much of
// it the cell's text begins with, and is shown once: "COMIDA" over the
// selected "COM" of a full cell is 6 characters, the cell keeping 37; a
// single character is "1 carácter".
TEST_F(DataGridTest, ARefusedPastesBoxCountsThePastedText)
{
    const QString title = kBoxTitle;
    const QString typed = QStringLiteral("COM") + QString(37, QLatin1Char('x'));
    DataGrid& g = typedNameCell(typed);
    ASSERT_NE(g.cellEditor(), nullptr);

    struct Case {
        int start;
        int length;
        QString pasted;
        QString box;
    };
    const Case cases[] = {
        {0, 3, QStringLiteral("COMIDA"),
         QStringLiteral("El texto pegado tiene 6 caracteres y la columna \"Nombre\" admite como máximo 40 (la celda ya "
                        "tiene 37): no se ha pegado.")},
        {40, 0, QStringLiteral("x"),
         QStringLiteral("El texto pegado tiene 1 carácter y la columna \"Nombre\" admite como máximo 40 (la celda ya "
                        "tiene 40): no se ha pegado.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        QApplication::clipboard()->setText(c.pasted);
        ScriptedPrompts prompts;
        prompts->expect(c.box, mb::Exclamation, title, mb::OK);
        g.cellEditor()->setSelection(c.start, c.length);
        key(Qt::Key_V, QString(), Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(g.cellEditor()->text(), typed);
    }
    key(Qt::Key_Down);
    EXPECT_EQ(read(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ID = 1")), Variant(typed));
}

// Focus moved by code is no leaving: to the grid's own window (brought
// forward again, as a window's opener does when a box closes), while a
// modal box is up, or by the leave check itself (its box's closing).
TEST_F(DataGridTest, FocusMovedByCodeRunsNoLeaveCheck)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    QWidget window;
    auto [g, other] = gridAndBox(window, rs);
    auto* third = new QLineEdit(&window);
    window.layout()->addWidget(third);
    ASSERT_TRUE(g->hasFocus());

    int validates = 0;
    QWidget* movedByCheck = nullptr;
    QObject::connect(g, &DataGrid::Validate, [&](bool& cancel) {
        ++validates;
        if (movedByCheck)
            movedByCheck->setFocus(Qt::OtherFocusReason);
        cancel = true;
    });
    g->setCol(1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(g, &press);
    ASSERT_TRUE(g->EditActive());

    window.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(validates, 0) << "the focus went up to the grid's own window";
    EXPECT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget())) << "the grid takes it back";

    QDialog box(&window);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    other->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(validates, 0) << "a box stands over the grid's window";
    box.hide();
    showFocused(window);
    g->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));

    movedByCheck = third;
    other->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(validates, 1) << "the check's own focus change starts no second check";
    EXPECT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(g->Columns(1).Text(), "x") << "the row stays for correction";
}

TEST_F(DataGridTest, ButtonColumnReadOnlyRowsAndPicture)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    g.Columns().Add(QStringLiteral("ALTA"), QStringLiteral("Alta"), 1200);
    g.Columns(1).setNumberFormat(QStringLiteral("#,##0.00 €"));
    g.Columns(1).setAlignment(dbgRight);
    g.Columns(0).setButton(true);
    g.setAllowAddNew(true);
    g.setRow(1);

    // A click on the current cell's button raises ButtonClick, not editing.
    std::vector<int> buttons;
    QObject::connect(&g, &DataGrid::ButtonClick, [&](int column) { buttons.push_back(column); });
    const QRect cell = g.visualRect(g.gridModel()->index(1, 0));
    const QPoint at(cell.right() - 4, cell.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, at, g.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &press);
    EXPECT_EQ(buttons, std::vector<int>({0}));
    EXPECT_FALSE(g.EditActive());

    // A list dropped from the button goes right under the current cell at
    // column left, column top + (row height + 15) × (Row + 1).
    const double listLeft = g.Columns(0).Left();
    const double listTop = g.Columns(0).Top() + (g.RowHeight() + pixelsToTwipsY(1)) * (g.Row() + 1);
    const QPoint below = g.viewport()->mapTo(&g, QPoint(cell.left(), g.rowViewportPosition(2)));
    EXPECT_EQ(twipsToPixelsX(static_cast<int>(std::lround(listLeft))), below.x());
    EXPECT_EQ(twipsToPixelsY(static_cast<int>(std::lround(listTop))), below.y());

    const QString folder = QDir::tempPath() + QStringLiteral("/tarvo-grid-pictures");
    QDir().mkpath(folder);
    const QString browsing = folder + QStringLiteral("/datagrid-current-row.png");
    QApplication::processEvents();
    ASSERT_TRUE(g.grab().save(browsing));
    std::printf("Grid picture: %s\n", qPrintable(browsing));

    // AllowUpdate off: rows of the recordset take no typing, the add-new
    // row still does.
    g.setAllowUpdate(false);
    type(QStringLiteral("z"));
    EXPECT_FALSE(g.EditActive());
    key(Qt::Key_End, {}, Qt::ControlModifier);
    type(QStringLiteral("Té"));
    EXPECT_TRUE(g.EditActive());
    EXPECT_EQ(g.AddNewMode(), dbgAddNewPending);

    g.setToolTipText(QStringLiteral("Pan"));
    EXPECT_EQ(g.ToolTipText(), QStringLiteral("Pan"));
    g.setRowHeight(300);
    EXPECT_EQ(g.verticalHeader()->sectionSize(0), twipsToPixelsY(300) + 1);
    EXPECT_EQ(g.RowHeight(), 300);
    g.setFontBold(true);
    EXPECT_TRUE(g.FontBold());
    EXPECT_FALSE(g.HeadFont().bold());

    // For a person to look at: record selectors (current, edited, add-new),
    // formats, the button, the cell being typed into.
    const QString file = folder + QStringLiteral("/datagrid-new-row.png");
    QApplication::processEvents();
    ASSERT_TRUE(g.grab().save(file));
    std::printf("Grid picture: %s\n", qPrintable(file));
    key(Qt::Key_Escape);
}

// A character typed on a locked cell: with a button it presses the button
// and goes to what the handler focused (a list to pick from); the focus
// left in the grid, or no button, it is dropped and nothing is edited.
TEST_F(DataGridTest, ACharacterOnALockedButtonCellPressesTheButtonAndGoesOn)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    QWidget window;
    auto [g, box] = gridAndBox(window, rs);
    const int nombre = g->Columns().indexOf(&g->Columns(QStringLiteral("NOMBRE")));
    const int precio = g->Columns().indexOf(&g->Columns(QStringLiteral("PRECIO")));
    g->Columns(nombre).setLocked(true);
    g->Columns(nombre).setButton(true);
    g->Columns(precio).setLocked(true);
    std::vector<int> buttons;
    bool opensBox = true;
    QObject::connect(g, &DataGrid::ButtonClick, [&](int column) {
        buttons.push_back(column);
        if (opensBox)
            box->setFocus();
    });
    std::vector<int> pressed;
    QObject::connect(g, &DataGrid::KeyPress, [&](int& keyAscii) {
        pressed.push_back(keyAscii);
        keyAscii = QChar(static_cast<char16_t>(keyAscii)).toUpper().unicode();
    });
    g->setRow(0);
    g->setCol(nombre);
    const auto typeOn = [](QWidget* target, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    };

    typeOn(g, QStringLiteral("p"));
    EXPECT_EQ(buttons, std::vector<int>({nombre}));
    EXPECT_EQ(pressed, std::vector<int>({'p'})) << "KeyPress first, once";
    EXPECT_EQ(box->text(), "P") << "the character as KeyPress left it, in what the button focused";
    EXPECT_FALSE(g->EditActive());

    g->setFocus();
    opensBox = false;
    typeOn(g, QStringLiteral("q"));
    EXPECT_EQ(buttons, std::vector<int>({nombre, nombre}));
    EXPECT_EQ(box->text(), "P") << "the focus stayed in the grid: dropped";
    EXPECT_FALSE(g->EditActive());

    g->setCol(precio);
    typeOn(g, QStringLiteral("r"));
    EXPECT_EQ(buttons.size(), 2u) << "no button: nothing pressed";
    EXPECT_FALSE(g->EditActive());
    EXPECT_EQ(read(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ID = 1")), Variant("Agua"));
}

// Tab and Enter pass over read-only columns (locked, no button, beside a
// column that takes keys), which show on the window's colour; a locked
// column with a button is a stop, and in a list (every column locked)
// every column is.
TEST_F(DataGridTest, TabAndEnterPassOverReadOnlyColumnsOnly)
{
    struct Case {
        const char* name;
        std::vector<int> locked;
        std::vector<int> buttons;
        std::vector<int> stops; // from the first cell, Tab after Tab, on the first row
    };
    const Case cases[] = {
        {"nothing locked", {}, {}, {0, 1, 2, 3}},
        {"a read-only column", {1}, {}, {0, 2, 3}},
        {"a locked column with a button", {1}, {1}, {0, 1, 2, 3}},
        {"read-only columns at both ends", {0, 3}, {}, {1, 2}},
        {"a list: every column locked", {0, 1, 2, 3}, {}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataGrid& g = grid(open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID")));
        g.Columns().Add(QStringLiteral("ALTA"), QStringLiteral("Alta"));
        g.Columns().Add(QStringLiteral("ID"), QStringLiteral("Id"));
        ASSERT_EQ(g.Columns().Count(), 4);
        for (int column : c.locked)
            g.Columns(column).setLocked(true);
        for (int column : c.buttons)
            g.Columns(column).setButton(true);
        for (int column = 0; column < 4; ++column) {
            const bool readOnly = std::find(c.stops.begin(), c.stops.end(), column) == c.stops.end();
            EXPECT_EQ(g.gridModel()->index(1, column).data(Qt::BackgroundRole).isValid(), readOnly) << column;
        }
        g.setRow(0);
        g.setCol(c.stops.front());
        std::vector<int> tabs{g.Col()};
        for (std::size_t i = 1; i < c.stops.size() + 1; ++i) {
            key(Qt::Key_Tab);
            tabs.push_back(g.Col());
        }
        std::vector<int> expected = c.stops;
        expected.push_back(c.stops.front()); // the next row's first stop
        EXPECT_EQ(tabs, expected);
        EXPECT_EQ(g.Row(), 1);
        key(Qt::Key_Backtab, {}, Qt::ShiftModifier);
        EXPECT_EQ(g.Col(), c.stops.back()) << "back to the last stop of the row above";
        EXPECT_EQ(g.Row(), 0);
        key(Qt::Key_Return);
        EXPECT_EQ(g.Col(), c.stops.front()) << "Enter as Tab";
        key(Qt::Key_Left);
        key(Qt::Key_Home);
        EXPECT_EQ(g.Col(), 0) << "the arrows and Home still reach every column";
    }
}

TEST_F(DataGridTest, DrivenAsTheGridNavigatorAddsAndUndoes)
{
    auto rs = open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"));
    DataGrid& g = grid(rs);
    // The navigator closes the add-new row whenever the cursor is off it.
    QObject::connect(&g, &DataGrid::RowColChange, [&](const Variant&, int) {
        if (g.AddNewMode() == dbgNoAddNew) {
            g.setAllowAddNew(false);
            g.Refresh();
        }
    });
    g.setRow(1);

    // Add: last row, add-new row on, Down into it, first column.
    g.Refresh();
    rs->MoveLast();
    g.Scroll(0, g.ApproxCount());
    if (!g.AllowAddNew()) {
        g.setAllowAddNew(true);
        g.Refresh();
    }
    g.setCol(g.LeftCol());
    g.SetFocus();
    key(Qt::Key_Down);
    g.setLeftCol(0);
    g.setCol(g.LeftCol());
    g.Scroll(0, g.ApproxCount());
    g.Refresh();
    EXPECT_EQ(g.AddNewMode(), dbgAddNewCurrent);
    EXPECT_TRUE(g.AllowAddNew());
    EXPECT_TRUE(rs->isEOF());

    type(QStringLiteral("Miel"));
    EXPECT_EQ(rs->EditMode(), adEditAdd);

    // Undo of a row being added in a table window.
    g.Refresh();
    rs->CancelUpdate();
    rs->CancelBatch();
    g.Refresh();
    if (rs->RecordCount() > 0)
        rs->MoveLast();
    if (g.AllowAddNew())
        g.setAllowAddNew(false);
    EXPECT_FALSE(g.EditActive());
    EXPECT_EQ(g.gridModel()->rowCount(), 4);
    EXPECT_EQ(currentRow(), 3);
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    EXPECT_EQ(g.AddNewMode(), dbgNoAddNew);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS")), Variant(4));

    // Add again, leave the new row for another row: it is written and the
    // add-new row closes.
    rs->MoveLast();
    g.setAllowAddNew(true);
    key(Qt::Key_Down);
    type(QStringLiteral("Miel"));
    click(0, 0);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS")), Variant(5));
    EXPECT_FALSE(g.AllowAddNew());
    EXPECT_EQ(g.gridModel()->rowCount(), 5);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
}
