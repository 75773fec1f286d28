// Recordsets over the program's tables that have no primary key (a user's
// concepts, an invoice's detail lines) write their rows back.

#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"

#include <QString>
#include <gtest/gtest.h>

using platform::CLng;
using platform::CStr;
using platform::Variant;
using platform::db::Recordset;
using testsupport::DatabaseFixture;

namespace {

// Opens a static recordset with optimistic locking on the fixture's connection, so edits are held
// on the current row and written only when Update is called.
std::shared_ptr<Recordset> openOn(DatabaseFixture& db, const QString& sql)
{
    auto rs = std::make_shared<Recordset>();
    rs->Open(sql, db.connection(), platform::db::adOpenStatic, platform::db::adLockOptimistic);
    return rs;
}

TEST(KeylessTablesRecordset, UserConceptsTakeAnEditANewRowAndADelete)
{
    DatabaseFixture db;
    db.addConcept({.code = "COM", .name = "COMIDA", .price = 5.5});
    db.addConcept({.code = "DES", .name = "DESAYUNO", .price = 1.25, .order = 2});
    db.addUser({.code = 10001});
    db.addUserConcept({.user = 10001, .conceptCode = "DES", .units = 18});
    db.addUserConcept({.user = 10001, .conceptCode = "COM", .units = 20, .start = "2012-01-01"});
    const QString source = QStringLiteral("SELECT * FROM USUARIOS_CONCEPTOS WHERE COD_USU = 10001 "
                                          "ORDER BY COD_CONCEPTO");
    auto rs = openOn(db, source);
    // The table the recordset writes back to is taken from the FROM clause of the SELECT; the test
    // checks it before editing because the table has no primary key.
    EXPECT_EQ(rs->baseTable(), "USUARIOS_CONCEPTOS");
    ASSERT_EQ(rs->RecordCount(), 2);

    // Ordered by COD_CONCEPTO, the two rows are COM then DES, so the last row is DES.
    rs->MoveLast(); // DES, whose start date is Null
    const Variant desayuno = rs->Bookmark();
    // The edit reaches the database only at Update; the assertion further down reads 19 back as a
    // double.
    rs->setValue("NUNID_CONCEPTOUSU", 19);
    rs->Update();

    rs->AddNew();
    rs->setValue("COD_EMPRESA", "E01");
    rs->setValue("COD_CTO", "C0001");
    rs->setValue("COD_USU", 10001);
    rs->setValue("COD_CONCEPTO", "COM");
    // The start date is typed as day/month/year; the count below expects it stored as 2012-02-01.
    rs->setValue("FECHAINI_CONCEPTOUSU", "01/02/2012");
    rs->setValue("NUNID_CONCEPTOUSU", 21);
    rs->Update();
    // The column was never set, so after Update the recordset holds the value the database filled
    // in.
    EXPECT_EQ(rs->value("ESPREUSU_CONCEPTOUSU"), Variant(false)); // the default, read back

    // The new COM row ties with the January one on COD_CONCEPTO; deleting the first row must
    // remove the January row, which the count of 2012-01-01 rows then confirms is zero.
    rs->MoveFirst(); // COM from January
    rs->Delete();
    rs->MoveNext();

    EXPECT_EQ(db.scalar("SELECT NUNID_CONCEPTOUSU FROM USUARIOS_CONCEPTOS WHERE COD_CONCEPTO = 'DES'"), Variant(19.0));
    EXPECT_EQ(db.count("USUARIOS_CONCEPTOS", "COD_CONCEPTO = 'COM' AND FECHAINI_CONCEPTOUSU = '2012-02-01' "
                                             "AND NUNID_CONCEPTOUSU = 21"),
              1);
    EXPECT_EQ(db.count("USUARIOS_CONCEPTOS", "FECHAINI_CONCEPTOUSU = '2012-01-01'"), 0);
    // The rows left are the edited DES and the new February COM.
    EXPECT_EQ(db.count("USUARIOS_CONCEPTOS"), 2);

    // A concept that sorts first, added elsewhere: the bookmark keeps its row.
    db.addConcept({.code = "AAA", .name = "ALMUERZO", .price = 3});
    db.addUserConcept({.user = 10001, .conceptCode = "AAA", .units = 1});
    // After Requery the cursor sits on the first row, which is now AAA, so the bookmark saved
    // earlier must still find DES even though its position has moved from 2 to 3.
    rs->Requery();
    EXPECT_EQ(CStr(rs->value("COD_CONCEPTO")), "AAA");
    rs->setBookmark(desayuno);
    EXPECT_EQ(CStr(rs->value("COD_CONCEPTO")), "DES");
    // A bookmark taken from one recordset also finds the same row in a fresh one opened on the
    // same SQL.
    auto rebuilt = openOn(db, source);
    rebuilt->setBookmark(desayuno);
    EXPECT_EQ(CStr(rebuilt->value("COD_CONCEPTO")), "DES");
}

TEST(KeylessTablesRecordset, InvoiceDetailLinesTakeAnEditANewRowAndADelete)
{
    DatabaseFixture db;
    db.addUser({.code = 10001});
    db.addRun({});
    db.addInvoice({.number = "00001"});
    db.addInvoiceLine({.number = "00001", .order = 2});
    db.addInvoiceLine({.number = "00001", .order = 3, .description = "MERIENDA"});
    const QString source =
        QStringLiteral("SELECT * FROM FACTURAS_PAGADORES_DETALLES WHERE NUMFACT_FACTPAG = '00001' "
                       "ORDER BY ORDEN_FACTPAGDET");
    auto rs = openOn(db, source);
    EXPECT_EQ(rs->baseTable(), "FACTURAS_PAGADORES_DETALLES");
    ASSERT_EQ(rs->RecordCount(), 2);
    rs->MoveLast();
    const Variant merienda = rs->Bookmark();

    // The first line is order 2, and the assertion at the end checks it now holds 22 units.
    rs->MoveFirst();
    rs->setValue("NUNID_FACTPAGDET", 22);
    rs->Update();

    rs->AddNew();
    for (const auto& [name, value] : std::vector<std::pair<QString, Variant>>{
             {"COD_EMPRESA", "E01"}, {"COD_CTO", "C0001"}, {"TFACT_FACTPAG", "FACT"}, {"ANYO_FACTPAG", "12"},
             {"NUMFACT_FACTPAG", "00001"}, {"LETRA_FACTPAG", "U"}, {"NUMFACTUSU_FACTPAG", "0000"},
             {"ORDEN_FACTPAGDET", 1}, {"COD_CONCEPTO", "COM"}, {"DESCRIPCION_FACTPAGDET", "DESAYUNO"}}) {
        rs->setValue(name, value);
    }
    rs->Update();
    EXPECT_EQ(rs->value("NORECIBO_FACTPAGDET"), Variant(false)); // the default, read back

    rs->MoveFirst();
    // Find searches from the current row and lands on order 3, the line whose bookmark was saved.
    rs->Find("DESCRIPCION_FACTPAGDET = 'MERIENDA'");
    rs->Delete();
    rs->MoveNext();

    EXPECT_EQ(db.scalar("SELECT NUNID_FACTPAGDET FROM FACTURAS_PAGADORES_DETALLES WHERE ORDEN_FACTPAGDET = 2"),
              Variant(22.0));
    EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES", "ORDEN_FACTPAGDET = 1 AND DESCRIPCION_FACTPAGDET = 'DESAYUNO'"),
              1);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES", "DESCRIPCION_FACTPAGDET = 'MERIENDA'"), 0);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), 2);

    // A line that sorts first, added elsewhere: an old bookmark keeps its row.
    db.addInvoiceLine({.number = "00001", .order = 0, .description = "ANTES"});
    db.addInvoiceLine({.number = "00001", .order = 4, .description = "MERIENDA"});
    rs->Requery();
    EXPECT_EQ(CStr(rs->value("DESCRIPCION_FACTPAGDET")), "ANTES");
    rs->MoveLast();
    const Variant last = rs->Bookmark();
    // The deleted order-3 line and the new order-4 line share their description, yet they get
    // different bookmarks.
    EXPECT_NE(last, merienda); // the deleted line's bookmark is not reused
    rs->MoveFirst();
    rs->setBookmark(last);
    // Jumping from the first row to the saved bookmark lands on order 4, not on a row at the same
    // position.
    EXPECT_EQ(CLng(rs->value("ORDEN_FACTPAGDET")), 4);
}

} // namespace
