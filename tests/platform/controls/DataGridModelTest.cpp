// The grid's model without a view: rows read on demand through a clone, the
// row being added and the add-new row, and keeping up with the recordset
// (moves, additions, deletions, sort, filter, requery, close), with Qt's
// model tester watching every change.

#include "tests/platform/controls/ModelChecker.h"

#include "platform/controls/DataGridColumn.h"
#include "platform/controls/DataGridModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using namespace platform::controls;
using namespace platform::db;

namespace {

// Fixture for the model tests: each test gets a fresh SQLite file holding 1000 ARTICULOS rows and
// a static, optimistic recordset over it ordered by ID. Its two columns are NOMBRE and PRECIO.
// Tests build the model through model(), which also attaches Qt's model checker.
class DataGridModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        const QString path = dir_.filePath(QStringLiteral("modelo.db"));
        SqliteDatabase db;
        db.open(path, OpenMode::Create);
        // Row i gets NOMBRE "Art " plus i padded to four digits, and PRECIO i × 1.5. For example,
        // i = 4 gives "Art 0004" at 6.0, which later tests read back as row 3.
        db.executeScript(QStringLiteral(R"(
CREATE TABLE ARTICULOS (
  ID INTEGER PRIMARY KEY,
  NOMBRE VARCHAR(40) COLLATE JETTEXT,
  PRECIO DOUBLE
);)"));
        // BEGIN and COMMIT make the thousand inserts one SQLite transaction instead of one
        // transaction per statement.
        db.execute(QStringLiteral("BEGIN"));
        for (int i = 1; i <= 1000; ++i)
            db.execute(QStringLiteral("INSERT INTO ARTICULOS VALUES (?, ?, ?)"),
                       {Variant(i), Variant(QStringLiteral("Art %1").arg(i, 4, 10, QLatin1Char('0'))),
                        Variant(i * 1.5)});
        db.execute(QStringLiteral("COMMIT"));
        connection_.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        rs_ = std::make_shared<Recordset>();
        rs_->Open(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY ID"), connection_, adOpenStatic, adLockOptimistic,
                  adCmdText);
        // Column 0 is NOMBRE and column 1 is PRECIO; name() and the texts the tests expect depend
        // on this order.
        columns_.Add(QStringLiteral("NOMBRE"));
        columns_.Add(QStringLiteral("PRECIO"));
    }

    // The checker is reset before the model because it was built over model_.get(), so it never
    // outlives the model it watches.
    void TearDown() override
    {
        checker_.reset();
        model_.reset();
    }

    // Each call replaces the model and its checker. The add-new setting goes in before the
    // recordset is bound, and the checker is attached to the model once it is bound.
    DataGridModel& model(bool allowAddNew = false)
    {
        model_ = std::make_unique<DataGridModel>(&columns_);
        model_->setAllowAddNew(allowAddNew);
        model_->setRecordset(rs_);
        checker_ = std::make_unique<controls_test::ModelChecker>(model_.get());
        return *model_;
    }

    // Text of column 0, the NOMBRE column, with the grid's formatting applied.
    QString name(int row) const { return model_->text(row, 0); }

    QTemporaryDir dir_;
    Connection connection_;
    std::shared_ptr<Recordset> rs_;
    // Columns without a grid: the model only reads them.
    DataGridColumns columns_{nullptr};
    std::unique_ptr<DataGridModel> model_;
    std::unique_ptr<controls_test::ModelChecker> checker_;
};

} // namespace

TEST_F(DataGridModelTest, ReadsRowsWhereTheRecordsetIsWithoutMovingIt)
{
    DataGridModel& m = model();
    EXPECT_EQ(m.rowCount(), 1000);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NOMBRE"));
    // Move(9) lands on row 9, which holds ID 10.
    rs_->Move(9); // the tenth row
    EXPECT_EQ(m.recordsetRow(), 9);
    EXPECT_EQ(name(0), QStringLiteral("Art 0001"));
    EXPECT_EQ(name(999), QStringLiteral("Art 1000"));
    // Row 3 is ID 4, so its PRECIO is 4 × 1.5 = 6: the text shows "6" and the value is 6.0.
    EXPECT_EQ(m.text(3, 1), QStringLiteral("6"));
    EXPECT_EQ(m.value(3, 1), Variant(6.0));
    // AbsolutePosition is 1-based, so row 9 reports 10, unchanged by the reads of rows 0, 999 and
    // 3.
    EXPECT_EQ(rs_->AbsolutePosition(), 10);
    // A row past the last one, or a column past the last one, reads as an empty Variant rather
    // than failing.
    EXPECT_EQ(m.value(1000, 0), Variant());
    EXPECT_EQ(m.value(0, 5), Variant());

    // The row being edited shows its edit buffer.
    rs_->setValue(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Cambiado")));
    // Row 9 is the current record, so the model shows the unsaved value. After CancelUpdate it
    // shows the stored "Art 0010" again.
    EXPECT_EQ(name(9), QStringLiteral("Cambiado"));
    EXPECT_EQ(m.value(9, 0), Variant(QStringLiteral("Cambiado")));
    rs_->CancelUpdate();
    EXPECT_EQ(name(9), QStringLiteral("Art 0010"));

    // Bookmarks both ways.
    const Variant bookmark = m.bookmarkOfRow(500);
    // The bookmark of row 500 belongs to ID 501; it maps back to row 500, and setting it on the
    // recordset moves the recordset there.
    EXPECT_EQ(m.rowOfBookmark(bookmark), 500);
    rs_->setBookmark(bookmark);
    EXPECT_EQ(rs_->value(QStringLiteral("ID")), Variant(501));
    EXPECT_EQ(m.recordsetRow(), 500);
    EXPECT_TRUE(m.bookmarkOfRow(-1).isNull());
    EXPECT_EQ(m.rowOfBookmark(Variant::null()), -1);
}

TEST_F(DataGridModelTest, RowBeingAddedAndAddNewRow)
{
    DataGridModel& m = model(true);
    // With add-new allowed, the 1000 data rows are followed by the add-new row at index 1000,
    // marked in the vertical header.
    EXPECT_EQ(m.rowCount(), 1001);
    EXPECT_EQ(m.addNewRow(), 1000);
    EXPECT_EQ(m.pendingRow(), -1);
    EXPECT_EQ(m.headerData(1000, Qt::Vertical).toString(), DataGridModel::kAddNewMarker);

    rs_->AddNew();
    // AddNew puts the pending row at 1000 and pushes the add-new row to 1001, making 1002 rows.
    // The pending row has no bookmark until it is written.
    EXPECT_EQ(m.rowCount(), 1002);
    EXPECT_EQ(m.pendingRow(), 1000);
    EXPECT_EQ(m.addNewRow(), 1001);
    EXPECT_EQ(m.recordsetRow(), 1000);
    rs_->setValue(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Nuevo")));
    EXPECT_EQ(name(1000), QStringLiteral("Nuevo"));
    EXPECT_TRUE(m.bookmarkOfRow(1000).isNull());

    // Written: a row of the recordset like the others.
    rs_->Update();
    // Once Update writes it, the pending row becomes data row 1000: dataRowCount is 1001, and the
    // total stays at 1002 because the add-new row remains.
    EXPECT_EQ(m.rowCount(), 1002);
    EXPECT_EQ(m.dataRowCount(), 1001);
    EXPECT_EQ(m.pendingRow(), -1);
    EXPECT_EQ(m.addNewRow(), 1001);
    EXPECT_EQ(name(1000), QStringLiteral("Nuevo"));
    EXPECT_EQ(m.recordsetRow(), 1000);
    EXPECT_FALSE(m.bookmarkOfRow(1000).isNull());

    // Dropped: gone again, and the recordset back where it was.
    rs_->AddNew();
    // This AddNew is cancelled. The pending row goes away and the recordset goes back to row 1000,
    // the row that was current before.
    EXPECT_EQ(m.rowCount(), 1003);
    rs_->CancelUpdate();
    EXPECT_EQ(m.rowCount(), 1002);
    EXPECT_EQ(m.recordsetRow(), 1000);

    // A new row nothing was put in is dropped by a move, without events.
    rs_->AddNew();
    // The untouched new row is dropped by the move, so the count stays 1002.
    rs_->MoveFirst();
    EXPECT_EQ(m.rowCount(), 1002);
    EXPECT_EQ(m.recordsetRow(), 0);

    m.setAllowAddNew(false);
    // Turning add-new off removes the add-new row: 1001 rows remain, and addNewRow reports -1.
    EXPECT_EQ(m.rowCount(), 1001);
    EXPECT_EQ(m.addNewRow(), -1);
}

TEST_F(DataGridModelTest, DeletedRowsLeaveAtTheirPlace)
{
    DataGridModel& m = model();
    // Row 4 holds ID 5. Deleting it removes row 4, and "Art 0006" moves up into its place.
    rs_->Move(4);
    int removedAt = -1;
    QObject::connect(&m, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int) { removedAt = first; });
    rs_->Delete();
    EXPECT_EQ(removedAt, 4);
    EXPECT_EQ(m.rowCount(), 999);
    EXPECT_EQ(name(4), QStringLiteral("Art 0006"));
    // After the delete, MoveNext lands on ID 6, now at row 4.
    rs_->MoveNext();
    EXPECT_EQ(m.recordsetRow(), 4);
    EXPECT_EQ(rs_->value(QStringLiteral("ID")), Variant(6));

    // Rows added through another view of the same rows come in at the end
    // at the next reconcile; a deletion there (place unknown) starts the
    // rows again.
    int inserted = 0;
    int resets = 0;
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // The clone works on the same rows. Its additions reach the model only at reconcile(), as one
    // insert at the end: 999 + 1 = 1000 rows.
    auto other = rs_->Clone();
    other->AddNew();
    other->setValue(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Otro")));
    other->Update();
    m.reconcile();
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(m.rowCount(), 1000);
    EXPECT_EQ(name(999), QStringLiteral("Otro"));
    other->MoveFirst();
    // The clone deletes ID 1 and adds a row. The model cannot place the deletion, so reconcile()
    // resets once: 1000 − 1 + 1 = 1000 rows, with "Art 0002" now first.
    other->Delete();
    other->AddNew();
    other->setValue(QStringLiteral("NOMBRE"), Variant(QStringLiteral("De otro")));
    other->Update();
    m.reconcile();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(m.rowCount(), 1000);
    EXPECT_EQ(name(0), QStringLiteral("Art 0002"));
    EXPECT_EQ(name(999), QStringLiteral("De otro"));
}

TEST_F(DataGridModelTest, FollowsSortFilterRequeryAndClose)
{
    DataGridModel& m = model(true);
    int resets = 0;
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++resets; });

    // A new sort triggers one reset and puts the recordset on row 0. PRECIO DESC puts "Art 1000"
    // (1500) first and "Art 0001" last.
    rs_->setSort(QStringLiteral("PRECIO DESC"));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(name(0), QStringLiteral("Art 1000"));
    EXPECT_EQ(m.recordsetRow(), 0);
    rs_->MoveLast();
    EXPECT_EQ(m.recordsetRow(), 999);
    EXPECT_EQ(name(999), QStringLiteral("Art 0001"));

    // A row added under a sort stays at the end, as in the recordset.
    rs_->AddNew();
    // At 99999 this row would sort first, but it stays at row 1000, where the recordset put it.
    rs_->setValue(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Caro")));
    rs_->setValue(QStringLiteral("PRECIO"), Variant(99999.0));
    rs_->Update();
    EXPECT_EQ(name(1000), QStringLiteral("Caro"));
    EXPECT_EQ(m.recordsetRow(), 1000);

    // A filter; a row added that the filter would hide still shows at the end.
    rs_->setFilter(Variant(QStringLiteral("PRECIO < 10")));
    // PRECIO < 10 keeps prices 1.5 through 9, that is IDs 1 to 6, so 6 rows; under DESC, "Art
    // 0006" at 9.0 comes first. "Caro" does not pass the filter.
    EXPECT_EQ(m.dataRowCount(), 6);
    EXPECT_EQ(name(0), QStringLiteral("Art 0006"));
    // "Fuera" at 500 fails the filter, yet it stays visible as the seventh row, and its bookmark
    // maps back to row 6.
    rs_->AddNew();
    rs_->setValue(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Fuera")));
    rs_->setValue(QStringLiteral("PRECIO"), Variant(500.0));
    rs_->Update();
    EXPECT_EQ(m.dataRowCount(), 7);
    EXPECT_EQ(name(6), QStringLiteral("Fuera"));
    EXPECT_EQ(m.recordsetRow(), 6);
    EXPECT_EQ(m.rowOfBookmark(m.bookmarkOfRow(6)), 6);

    rs_->setFilter(Variant(QString()));
    // With the filter cleared, Requery gives 1000 rows plus "Caro" and "Fuera", 1002 in all. The
    // sort still applies, so "Caro" comes first.
    rs_->Requery();
    EXPECT_EQ(m.dataRowCount(), 1002);
    EXPECT_EQ(name(0), QStringLiteral("Caro"));

    rs_->Close();
    // Closing empties the model, even though add-new is allowed; reconcile() on the closed
    // recordset keeps it empty.
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.recordsetRow(), -1);
    EXPECT_FALSE(m.isOpen());
    m.reconcile();
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(DataGridModelTest, FormatsAlignsAndMarks)
{
    DataGridModel& m = model(true);
    columns_.Item(1).setNumberFormat(QStringLiteral("#,##0.00 €"));
    rs_->MoveLast();
    // Row 999 is ID 1000, so its price is 1500. The number format turns that into "1.500,00 €",
    // while editText keeps the raw "1500".
    EXPECT_EQ(m.text(999, 1), QStringLiteral("1.500,00 €"));
    EXPECT_EQ(m.editText(999, 1), QStringLiteral("1500"));
    // With no alignment set, the number column aligns right and the text column aligns left;
    // dbgCenter changes the text column to centred.
    EXPECT_EQ(m.data(m.index(999, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(m.data(m.index(999, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    columns_.Item(0).setAlignment(dbgCenter);
    EXPECT_EQ(m.data(m.index(999, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);

    // The second argument picks the marker: false shows kCurrentMarker and true shows kEditMarker.
    // Every other row's header stays empty.
    m.setSelector(2, false);
    EXPECT_EQ(m.headerData(2, Qt::Vertical).toString(), DataGridModel::kCurrentMarker);
    m.setSelector(2, true);
    EXPECT_EQ(m.headerData(2, Qt::Vertical).toString(), DataGridModel::kEditMarker);
    EXPECT_EQ(m.headerData(1, Qt::Vertical).toString(), QString());
    // Selecting columns 1 through 1 gives a background to column 1 only.
    m.setSelectedColumns(1, 1);
    EXPECT_TRUE(m.data(m.index(5, 1), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m.data(m.index(5, 0), Qt::BackgroundRole).isValid());
}

TEST_F(DataGridModelTest, RowsKeepTheirPlaceUntilAnnounced)
{
    // A listener that hears of each change before the model does: the
    // model still shows the rows as the view knows them.
    struct Reader : RecordsetListener {
        // The reader is added before model() binds the recordset, so the test relies on it hearing
        // each change before the model does.
        DataGridModel* model = nullptr;
        std::vector<QString> seen;
        void RecordChangeComplete(EventReasonEnum reason, int, const VbError*, EventStatusEnum&, Recordset&) override
        {
            // On a delete, or an undone AddNew, the reader takes rows 3, 4 and 5 plus the last
            // row, at a moment when the model still shows them as they were.
            if (reason == adRsnDelete || reason == adRsnUndoAddNew)
                seen = {model->text(3, 0), model->text(4, 0), model->text(5, 0), model->text(model->rowCount() - 1, 0)};
        }
        void WillChangeRecord(EventReasonEnum reason, int, EventStatusEnum& status, Recordset&) override
        {
            if (reason == adRsnDelete && refuse)
                status = adStatusCancel;
        }
        bool refuse = false;
    } reader;
    rs_->addListener(&reader);
    DataGridModel& m = model();
    reader.model = &m;
    int removed = 0;
    QObject::connect(&m, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });

    rs_->Move(4);
    rs_->Delete();
    // When row 4 ("Art 0005") is deleted, the reader still sees it in place and "Art 1000" still
    // last. Only afterwards is the single removal signalled.
    EXPECT_EQ(reader.seen, (std::vector<QString>{"Art 0004", "Art 0005", "Art 0006", "Art 1000"}));
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(name(4), QStringLiteral("Art 0006"));

    // Refused: nothing leaves.
    rs_->MoveNext();
    reader.refuse = true;
    // The cancel in WillChangeRecord makes Delete throw; no removal is signalled, and the model
    // keeps 999 rows.
    EXPECT_THROW(rs_->Delete(), VbError);
    reader.refuse = false;
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(m.rowCount(), 999);
    EXPECT_EQ(name(4), QStringLiteral("Art 0006"));

    // The last row.
    rs_->MoveLast();
    // Deleting "Art 1000", the last row, leaves 998 rows, ending with "Art 0999".
    rs_->Delete();
    EXPECT_EQ(m.rowCount(), 998);
    EXPECT_EQ(name(997), QStringLiteral("Art 0999"));

    // Additions one after another without an add-new row: the written row
    // keeps its values, the new one below it shows its edit buffer.
    rs_->AddNew();
    rs_->setValue(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Uno")));
    rs_->AddNew();
    // The second AddNew writes "Uno", giving 998 + 2 = 1000 rows. The new row sits below it with
    // an empty name.
    EXPECT_EQ(m.rowCount(), 1000);
    EXPECT_EQ(name(998), QStringLiteral("Uno"));
    EXPECT_EQ(name(999), QString());
    rs_->setValue(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Dos")));
    rs_->CancelUpdate();
    // CancelUpdate drops the second new row, leaving 999.
    EXPECT_EQ(m.rowCount(), 999);
    EXPECT_EQ(reader.seen.back(), QString()); // the dropped row, already empty
    EXPECT_EQ(name(998), QStringLiteral("Uno"));

    // An edit undone.
    rs_->MoveFirst();
    rs_->setValue(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Cambio")));
    EXPECT_EQ(name(0), QStringLiteral("Cambio"));
    rs_->CancelUpdate();
    EXPECT_EQ(name(0), QStringLiteral("Art 0001"));

    // A row added under a filter that hides it, then deleted.
    rs_->setFilter(Variant(QStringLiteral("PRECIO < 5")));
    // PRECIO < 5 keeps 1.5, 3 and 4.5, so IDs 1 to 3 remain.
    EXPECT_EQ(m.dataRowCount(), 3);
    rs_->AddNew();
    rs_->setValue(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Oculto")));
    rs_->setValue(QStringLiteral("PRECIO"), Variant(50.0));
    rs_->Update();
    EXPECT_EQ(m.dataRowCount(), 4);
    EXPECT_EQ(name(3), QStringLiteral("Oculto"));
    rs_->Delete();
    EXPECT_EQ(m.dataRowCount(), 3);
    // Four removals so far: row 4, the last row, the cancelled "Dos" and "Oculto".
    EXPECT_EQ(removed, 4);
    rs_->MoveFirst();
    EXPECT_EQ(m.recordsetRow(), 0);
    // Under the filter, DESC puts 4.5 first, which is "Art 0003".
    rs_->setSort(QStringLiteral("PRECIO DESC"));
    EXPECT_EQ(name(0), QStringLiteral("Art 0003"));
    // The listener is removed before reader goes out of scope, because rs_ lives on in the
    // fixture.
    rs_->removeListener(&reader);
}
