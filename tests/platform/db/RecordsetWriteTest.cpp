// Writing back through the recordset: the base table, the optimistic check,
// the database's refusals, transactions, read-only sources, conversions.

#include "tests/platform/db/RecordsetTestDb.h"
#include "tests/support/ErrorOf.h"

#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::db;
using recordset_test::TestDb;

namespace {

using testsupport::errorOf;

// Returns the first column of the first row, or an empty Variant when there are no rows, so tests
// can read stored values through a connection directly rather than through the recordset.
Variant lookup(Connection& cn, const QString& sql)
{
    const ResultTable t = cn.query(sql);
    return t.rowCount() > 0 ? t.value(0, 0) : Variant();
}

// ARTICULOS.* supplies the columns that can be written; NOMBRE_GRUPO comes from the left join and
// TOTAL from an expression.
const char* kJoined = "SELECT ARTICULOS.*, GRUPOS.NOMBRE_GRUPO, [PRECIO]*[UNIDADES] AS TOTAL "
                      "FROM ARTICULOS LEFT JOIN GRUPOS ON ARTICULOS.COD_GRUPO = GRUPOS.COD_GRUPO "
                      "ORDER BY ARTICULOS.COD_EMPRESA, ARTICULOS.COD_ART";

} // namespace

TEST(RecordsetWrite, SingleTableEditAddAndDelete)
{
    TestDb db;
    auto cn = db.connect();
    auto other = db.connect();
    // The checks run through other, a second connection, so they see only what reached the
    // database, not the recordset's buffer.
    auto rs = db.open(*cn, "SELECT * FROM CLIENTES ORDER BY ID");
    EXPECT_EQ(rs->baseTable(), "CLIENTES");

    rs->Move(3); // O'Brien
    rs->setValue("CIUDAD", "Lugo");
    // While the edit is pending, OriginalValue keeps the value that was read; after Update it
    // holds the written value.
    EXPECT_EQ(rs->Fields("CIUDAD").OriginalValue(), Variant("León"));
    EXPECT_EQ(rs->Status(), adRecModified);
    rs->Update();
    EXPECT_EQ(rs->Fields("CIUDAD").OriginalValue(), Variant("Lugo"));
    EXPECT_EQ(lookup(*other, "SELECT CIUDAD FROM CLIENTES WHERE ID = 4"), Variant("Lugo"));
    // The name with a quote was the key's neighbour, not part of the SQL.
    EXPECT_EQ(lookup(*other, "SELECT NOMBRE FROM CLIENTES WHERE ID = 4"), Variant("O'Brien"));

    // A new row: the key and the defaults come back from the database.
    rs->AddNew();
    EXPECT_EQ(rs->Status(), adRecNew);
    rs->setValue("NOMBRE", "D'Artagnan");
    // Text with a comma as the decimal separator is converted to the column's number, so "12,5"
    // reads back as 12.5.
    rs->setValue("SALDO", "12,5");
    rs->Update();
    // ID and ACTIVO were never assigned; after the insert the row holds the generated key 6 and
    // the default true, read back from the database.
    EXPECT_EQ(rs->value("ID"), Variant(6));
    EXPECT_EQ(rs->value("ACTIVO"), Variant(true));
    EXPECT_EQ(rs->value("SALDO"), Variant(12.5));
    // The saved row is counted and placed last, at position 6.
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_EQ(rs->AbsolutePosition(), 6);
    EXPECT_EQ(lookup(*other, "SELECT NOMBRE FROM CLIENTES WHERE ID = 6"), Variant("D'Artagnan"));

    // Delete: the row stays current, deleted, until the next move.
    rs->MoveFirst();
    rs->Delete();
    // The deleted row stays current: its status shows the deletion and the count is already 5, but
    // reading a value or the position raises ProviderDeletedRow.
    EXPECT_EQ(rs->Status(), adRecDBDeleted);
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_FALSE(rs->isBOF());
    EXPECT_EQ(errorOf([&] { rs->value("NOMBRE"); }), vberr::ProviderDeletedRow);
    EXPECT_EQ(errorOf([&] { rs->AbsolutePosition(); }), vberr::ProviderDeletedRow);
    // Moving on leaves the deleted row behind; ID 2 is now first, so its position is 1.
    rs->MoveNext();
    EXPECT_EQ(rs->value("ID"), Variant(2));
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(lookup(*other, "SELECT COUNT(*) FROM CLIENTES WHERE ID = 1"), Variant(0));
}

// A move away from a new row saves it when a value was assigned; a new row with nothing assigned
// is dropped, leaving six rows both in the recordset and in the table.
TEST(RecordsetWrite, MovingOffANewRowSavesItUnlessNothingWasAssigned)
{
    TestDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn, "SELECT * FROM CLIENTES ORDER BY ID");
    rs->MoveLast();
    rs->AddNew();
    rs->setValue("NOMBRE", "Nuevo");
    // Moving back from the added row saves it and lands on ID 5, the row before it.
    rs->MovePrevious();
    EXPECT_EQ(rs->value("ID"), Variant(5));
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_EQ(lookup(*cn, "SELECT NOMBRE FROM CLIENTES WHERE ID = 6"), Variant("Nuevo"));

    rs->AddNew();
    rs->MoveFirst();
    // The empty new row was discarded, so no edit is open and the count stays 6.
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_EQ(lookup(*cn, "SELECT COUNT(*) FROM CLIENTES"), Variant(6));

    // Deleted rows are stepped over by every kind of move.
    rs->Move(2); // ID 3
    rs->Delete();
    rs->MovePrevious();
    EXPECT_EQ(rs->value("ID"), Variant(2));
    rs->MoveNext();
    EXPECT_EQ(rs->value("ID"), Variant(4));
    rs->Delete();
    // The rows left are IDs 1, 2, 5 and 6; the deleted 3 and 4 are not counted, so position 3 is
    // ID 5.
    rs->setAbsolutePosition(3);
    EXPECT_EQ(rs->value("ID"), Variant(5));
    EXPECT_EQ(rs->RecordCount(), 4);
}

TEST(RecordsetWrite, JoinedSourceWritesOnlyTheStarTableAndRereadsNewRows)
{
    TestDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn, kJoined);
    EXPECT_EQ(rs->baseTable(), "ARTICULOS");
    // Only the columns from ARTICULOS are updatable, and COD_ART is flagged as part of the key.
    EXPECT_TRUE(rs->Fields("PRECIO").Attributes() & adFldUpdatable);
    EXPECT_FALSE(rs->Fields("NOMBRE_GRUPO").Attributes() & adFldUpdatable);
    EXPECT_FALSE(rs->Fields("TOTAL").Attributes() & adFldUpdatable);
    EXPECT_TRUE(rs->Fields("COD_ART").Attributes() & adFldKeyColumn);

    // Edit: the joined column changes in the buffer only.
    rs->setValue("PRECIO", 0.75);
    rs->setValue("NOMBRE_GRUPO", "Otro nombre");
    rs->Update();
    // The current row is the first in the ORDER BY, '001'/'A1', and the check looks it up by that
    // key.
    EXPECT_EQ(lookup(*cn, "SELECT PRECIO FROM ARTICULOS WHERE COD_EMPRESA='001' AND COD_ART='A1'"), Variant(0.75));
    EXPECT_EQ(lookup(*cn, "SELECT NOMBRE_GRUPO FROM GRUPOS WHERE COD_GRUPO='G1'"), Variant("Bebidas"));

    // A new row goes into ARTICULOS; joined and computed columns are read again.
    rs->AddNew();
    rs->setValue("COD_EMPRESA", "001");
    rs->setValue("COD_ART", "A9");
    rs->setValue("COD_GRUPO", "G2");
    rs->setValue("PRECIO", 2.5);
    rs->Update();
    // After the insert the row is read again through the join: G2 gives "Comidas", UNIDADES takes
    // its default 1 as a 16-bit integer, and TOTAL is 2.5 × 1 = 2.5.
    EXPECT_EQ(rs->value("NOMBRE_GRUPO"), Variant("Comidas"));
    EXPECT_EQ(rs->value("UNIDADES"), Variant(std::int16_t(1)));
    EXPECT_EQ(rs->value("TOTAL"), Variant(2.5));
    EXPECT_EQ(lookup(*cn, "SELECT COUNT(*) FROM ARTICULOS WHERE COD_ART='A9'"), Variant(1));
}

TEST(RecordsetWrite, ConcurrentChangeIsRefusedAndTheEditStaysPending)
{
    TestDb db;
    auto cn = db.connect();
    auto other = db.connect();
    auto rs = db.open(*cn, "SELECT * FROM CLIENTES ORDER BY ID");

    // A change to another column does not conflict.
    other->executeAction("UPDATE CLIENTES SET SALDO = 1 WHERE ID = 1");
    // The other connection changed only SALDO, a column this edit does not touch, so the Update
    // succeeds.
    rs->setValue("CIUDAD", "Soria");
    rs->Update();

    // A change to the same column does.
    other->executeAction("UPDATE CLIENTES SET CIUDAD = 'Cuenca' WHERE ID = 1");
    // Errors is cleared first, so the count of 1 below is the one error the refused Update added.
    cn->Errors().Clear();
    rs->setValue("CIUDAD", "Teruel");
    try {
        rs->Update();
        FAIL() << "no conflict";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), -2147217864);
        EXPECT_EQ(e.description(), "No se encuentra la fila para actualizar. Puede que algunos valores hayan "
                                   "cambiado desde la última lectura.");
    }
    // The refused Update keeps the edit open with the assigned value, while the database keeps
    // "Cuenca".
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    EXPECT_EQ(rs->value("CIUDAD"), Variant("Teruel"));
    EXPECT_EQ(cn->Errors().Count(), 1);
    EXPECT_EQ(lookup(*other, "SELECT CIUDAD FROM CLIENTES WHERE ID = 1"), Variant("Cuenca"));

    // Undo, re-read, retry.
    rs->CancelUpdate();
    // With the pending value cancelled, Resync rereads the row, so the retry starts from "Cuenca"
    // and is accepted.
    rs->Resync(adAffectCurrent, adResyncAllValues);
    EXPECT_EQ(rs->value("CIUDAD"), Variant("Cuenca"));
    rs->setValue("CIUDAD", "Teruel");
    rs->Update();
    EXPECT_EQ(lookup(*other, "SELECT CIUDAD FROM CLIENTES WHERE ID = 1"), Variant("Teruel"));

    // A row deleted by another connection.
    rs->MoveNext();
    other->executeAction("DELETE FROM CLIENTES WHERE ID = 2");
    // Deleting a row already removed elsewhere fails with the same number as the conflicting
    // Update; only after Resync does the row show as deleted.
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), -2147217864);
    rs->Resync();
    EXPECT_EQ(rs->Status(), adRecDBDeleted);
}

TEST(RecordsetWrite, DatabaseRefusalsKeepTheirNumbers)
{
    TestDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn, "SELECT * FROM ARTICULOS ORDER BY COD_EMPRESA, COD_ART");

    rs->AddNew();
    rs->setValue("COD_EMPRESA", "001");
    // "a1" clashes with the existing "A1", which the database's key comparison treats as the same
    // value.
    rs->setValue("COD_ART", "a1"); // the same key to Jet's comparison
    try {
        rs->Update();
        FAIL() << "duplicate accepted";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), -2147467259);
        // The source is not kCursorEngineSource, so the error is the database's refusal passed on.
        EXPECT_NE(e.source(), kCursorEngineSource);
    }
    // The new row stays pending after the refusal until CancelUpdate drops it.
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    rs->CancelUpdate();

    // Lines refer to the first article: the delete is refused.
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), -2147467259);
    // The refused delete leaves the row unmodified and all 4 rows counted.
    EXPECT_EQ(rs->Status(), adRecUnmodified);
    EXPECT_EQ(rs->RecordCount(), 4);
}

TEST(RecordsetWrite, TransactionOfTheConnectionCoversTheWrites)
{
    TestDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn, "SELECT * FROM CLIENTES ORDER BY ID");
    // The recordset writes through cn, so the transaction begun on cn covers both the Update and
    // the Delete.
    cn->BeginTrans();
    rs->setValue("CIUDAD", "Lugo");
    rs->Update();
    rs->MoveNext();
    rs->Delete();
    cn->RollbackTrans();
    EXPECT_EQ(lookup(*cn, "SELECT CIUDAD FROM CLIENTES WHERE ID = 1"), Variant("Madrid"));
    // The rollback undoes both: ID 1 has its old city back and all 5 rows are present.
    EXPECT_EQ(lookup(*cn, "SELECT COUNT(*) FROM CLIENTES"), Variant(5));
}

TEST(RecordsetWrite, ReadOnlySourcesAndConversions)
{
    TestDb db;
    auto cn = db.connect();
    // The number expected from every write attempt on a source that cannot be written.
    const std::int32_t readOnly = -2147217911;

    auto grouped = db.open(*cn, "SELECT CIUDAD, COUNT(ID) AS N FROM CLIENTES GROUP BY CIUDAD");
    // A GROUP BY result has no base table, so assigning, adding and deleting all fail.
    EXPECT_EQ(grouped->baseTable(), "");
    EXPECT_EQ(errorOf([&] { grouped->setValue("CIUDAD", "x"); }), readOnly);
    EXPECT_EQ(errorOf([&] { grouped->AddNew(); }), readOnly);
    EXPECT_EQ(errorOf([&] { grouped->Delete(); }), readOnly);

    auto locked = std::make_shared<Recordset>();
    // CLIENTES can be written, yet opening it with adLockReadOnly is enough to refuse the
    // assignment.
    locked->Open("CLIENTES", *cn, adOpenStatic, adLockReadOnly);
    EXPECT_EQ(errorOf([&] { locked->setValue("CIUDAD", "x"); }), readOnly);

    // A saved query (view) by its bare name writes to its table.
    auto view = db.open(*cn, "VISTA_CLIENTES");
    EXPECT_EQ(view->RecordCount(), 4);
    EXPECT_EQ(view->baseTable(), "CLIENTES");
    view->setValue("CIUDAD", "Burgos");
    view->Update();
    EXPECT_EQ(lookup(*cn, "SELECT CIUDAD FROM CLIENTES WHERE ID = 1"), Variant("Burgos"));

    // Values are converted to the column's type.
    view->setValue("ALTA", "25/12/2012");
    EXPECT_EQ(view->value("ALTA").type(), VarType::Date);
    view->setValue("NUMERO", 7.5);
    EXPECT_EQ(view->value("NUMERO"), Variant(8));
    view->setValue("ACTIVO", 1);
    EXPECT_EQ(view->value("ACTIVO"), Variant(true));
    view->setValue("CODIGO", 12);
    EXPECT_EQ(view->value("CODIGO"), Variant("12"));
    view->setValue("SALDO", Variant());
    EXPECT_TRUE(view->value("SALDO").isNull());
    // Text that cannot become a number fails with ProviderMultipleStep, and the Update that
    // follows still succeeds.
    EXPECT_EQ(errorOf([&] { view->setValue("SALDO", "abc"); }), vberr::ProviderMultipleStep);
    view->Update();
    // "25/12/2012" was read as day, month, year.
    EXPECT_EQ(lookup(*cn, "SELECT ALTA FROM CLIENTES WHERE ID = 1"), Variant(DateValue(QDate(2012, 12, 25))));
    EXPECT_EQ(lookup(*cn, "SELECT ACTIVO FROM CLIENTES WHERE ID = 1"), Variant(true));
}

TEST(RecordsetWrite, FieldsDescribeTheirColumns)
{
    TestDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn, kJoined);
    struct Expect {
        const char* name;
        int type;
        int definedSize;
    };
    // DefinedSize is the character limit for text (3 and 30) and the byte size for numbers: 8 for
    // a double, 2 for a small integer.
    const std::vector<Expect> expected = {
        {"COD_EMPRESA", adVarWChar, 3}, {"PRECIO", adDouble, 8},    {"UNIDADES", adSmallInt, 2},
        {"NOMBRE_GRUPO", adVarWChar, 30}, {"TOTAL", adDouble, 8},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(rs->Fields(e.name).Type(), e.type);
        EXPECT_EQ(rs->Fields(e.name).DefinedSize(), e.definedSize);
    }
    auto clients = db.open(*cn, "CLIENTES");
    // Field names are matched regardless of case.
    EXPECT_EQ(clients->Fields("id").Type(), adInteger);
    EXPECT_EQ(clients->Fields("Alta").Type(), adDate);
    EXPECT_EQ(clients->Fields("ACTIVO").Type(), adBoolean);
    // ActualSize measures the current row's value, not the column's limit.
    EXPECT_EQ(clients->Fields("NOMBRE").ActualSize(), 6);
    EXPECT_EQ(clients->Fields().Count(), 8);
    // Fields by number counts from 0.
    EXPECT_EQ(clients->Fields(1).Name(), "NOMBRE");
    EXPECT_EQ(errorOf([&] { clients->Fields("NADA"); }), 3265);
}
