// Writing back to tables without a primary key: rows found by their row id
// or by a unique index, and bookmarks that stay on their row.

#include "tests/platform/db/RecordsetTestDb.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "platform/db/SelectWithRowId.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::db;
using recordset_test::TestDb;

namespace {

std::int32_t errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

// Every row of a query as "a|b|c" lines, Nulls as "-".
QStringList rowsOf(Connection& cn, const QString& sql)
{
    const ResultTable t = cn.query(sql);
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columnCount(); ++c)
            cells << (t.value(r, c).isNull() ? QStringLiteral("-") : CStr(t.value(r, c)));
        out << cells.join(u'|');
    }
    return out;
}

const QString kNotes = QStringLiteral("SELECT COD_ART, TEXTO, ORDEN FROM NOTAS ORDER BY COD_ART, TEXTO");

} // namespace

TEST(RecordsetKeylessWrite, EditAddAndDeleteByRowId)
{
    TestDb db;
    auto cn = db.connect();
    auto other = db.connect();
    int statements = 0;
    cn->events().willExecute = [&](const QString&) { ++statements; };
    auto rs = db.open(*cn, "SELECT * FROM NOTAS ORDER BY ORDEN");
    EXPECT_EQ(statements, 1); // read once, the row ids with the rows
    cn->events().willExecute = nullptr;
    EXPECT_EQ(rs->baseTable(), "NOTAS");
    EXPECT_EQ(rs->fieldCount(), 5); // the row id is not a field
    EXPECT_EQ(rs->fieldIndex(kRowIdColumn), -1);
    EXPECT_TRUE(rs->Fields("TEXTO").Attributes() & adFldUpdatable);

    // The row whose date is Null: its unique index cannot tell it apart.
    EXPECT_EQ(rs->value("TEXTO"), Variant("Sin fecha"));
    rs->setValue("TEXTO", "Cambiada");
    rs->Update();

    rs->AddNew();
    rs->setValue("COD_EMPRESA", "001");
    rs->setValue("COD_ART", "A3");
    rs->setValue("TEXTO", "Nueva");
    rs->Update();
    EXPECT_EQ(CLng(rs->value("ORDEN")), 9); // the default, read back
    EXPECT_EQ(rs->RecordCount(), 4);

    rs->MoveFirst();
    rs->Find("TEXTO = 'Otra'");
    rs->Delete();
    rs->MoveNext();

    EXPECT_EQ(rowsOf(*other, kNotes), QStringList({"A1|Cambiada|1", "A1|Primera|2", "A3|Nueva|9"}));

    // A change made elsewhere since the read is not overwritten.
    rs->MoveFirst();
    other->executeAction("UPDATE NOTAS SET TEXTO = 'Otro cambio' WHERE ORDEN = 1");
    rs->setValue("TEXTO", "Pisada");
    EXPECT_EQ(errorOf([&] { rs->Update(); }), rserr::RowNotFound);
    rs->CancelUpdate();
    rs->Requery();
    rs->Delete();
    EXPECT_EQ(rowsOf(*other, kNotes), QStringList({"A1|Primera|2", "A3|Nueva|9"}));
}

TEST(RecordsetKeylessWrite, BookmarksStayOnTheirRowAcrossRequeryAndNewRecordsets)
{
    TestDb db;
    auto cn = db.connect();
    auto other = db.connect();
    const QString source = QStringLiteral("SELECT * FROM NOTAS ORDER BY TEXTO");
    auto rs = db.open(*cn, source);
    rs->Find("TEXTO = 'Primera'");
    const Variant primera = rs->Bookmark();
    rs->MoveFirst();
    const Variant otra = rs->Bookmark();
    EXPECT_NE(primera, otra);

    // A row that sorts before both.
    other->executeAction("INSERT INTO NOTAS (COD_EMPRESA, COD_ART, TEXTO) VALUES ('001', 'A9', 'Antes')");
    rs->Requery();
    EXPECT_EQ(rs->value("TEXTO"), Variant("Antes"));
    rs->setBookmark(primera);
    EXPECT_EQ(rs->value("TEXTO"), Variant("Primera"));
    rs->setBookmark(otra);
    EXPECT_EQ(rs->value("TEXTO"), Variant("Otra"));

    auto again = db.open(*other, source);
    again->setBookmark(primera);
    EXPECT_EQ(again->value("TEXTO"), Variant("Primera"));

    // A row added through the recordset has its own lasting bookmark.
    rs->AddNew();
    rs->setValue("COD_EMPRESA", "001");
    rs->setValue("COD_ART", "A5");
    rs->setValue("TEXTO", "Borrador");
    rs->Update();
    const Variant borrador = rs->Bookmark();
    rs->Requery();
    rs->setBookmark(borrador);
    EXPECT_EQ(rs->value("TEXTO"), Variant("Borrador"));

    // A deleted row's bookmark finds nothing.
    other->executeAction("DELETE FROM NOTAS WHERE TEXTO = 'Otra'");
    rs->Requery();
    EXPECT_EQ(errorOf([&] { rs->setBookmark(otra); }), rserr::BadBookmark);
}

TEST(RecordsetKeylessWrite, JoinedAndAliasedSourcesWriteTheKeylessTable)
{
    TestDb db;
    auto cn = db.connect();
    auto other = db.connect();
    auto rs = db.open(*cn, "SELECT N.*, A.DESCRIPCION FROM NOTAS AS N INNER JOIN ARTICULOS AS A "
                           "ON (N.COD_EMPRESA = A.COD_EMPRESA) AND (N.COD_ART = A.COD_ART) "
                           "WHERE N.COD_EMPRESA = '001' ORDER BY N.ORDEN");
    EXPECT_EQ(rs->baseTable(), "NOTAS");
    EXPECT_EQ(rs->fieldCount(), 6);
    rs->setValue("TEXTO", "Editada");
    rs->setValue("DESCRIPCION", "Solo en pantalla");
    rs->Update();

    rs->AddNew();
    rs->setValue("COD_EMPRESA", "001");
    rs->setValue("COD_ART", "A2");
    rs->setValue("FECHA", "05/03/2012");
    rs->setValue("TEXTO", "Con pan");
    rs->Update();
    EXPECT_EQ(rs->value("DESCRIPCION"), Variant("Pan")); // the joined column, read back

    EXPECT_EQ(rowsOf(*other, kNotes), QStringList({"A1|Editada|1", "A1|Primera|2", "A2|Con pan|9", "A2|Otra|3"}));
    EXPECT_EQ(rowsOf(*other, "SELECT DESCRIPCION FROM ARTICULOS WHERE COD_ART = 'A1' AND COD_EMPRESA = '001'"),
              QStringList({"Agua"}));
}

TEST(RecordsetKeylessWrite, SourcesWithoutAWayToTheRowStayReadOnly)
{
    TestDb db;
    auto cn = db.connect();
    const char* sources[] = {
        "SELECT DISTINCT COD_ART, TEXTO FROM NOTAS",
        "SELECT COD_ART, Count(*) AS N FROM NOTAS GROUP BY COD_ART",
        "SELECT COD_ART, TEXTO FROM NOTAS UNION SELECT COD_ART, DESCRIPCION FROM ARTICULOS",
        "SELECT N1.TEXTO, N2.TEXTO FROM NOTAS AS N1, NOTAS AS N2",
        "SELECT * FROM (SELECT * FROM NOTAS) AS N",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        auto rs = db.open(*cn, source);
        EXPECT_EQ(rs->baseTable(), "");
        EXPECT_EQ(errorOf([&] { rs->AddNew(); }), rserr::ReadOnly);
    }
}

TEST(RecordsetKeylessWrite, UniqueIndexFindsRowsWhereTheRowIdCannotBeRead)
{
    TestDb db;
    auto cn = db.connect();
    auto other = db.connect();
    // Through a view the row id is out of reach: the unique index of
    // COD_TARIFA and ANYO finds the rows, except one with a Null there.
    auto rs = db.open(*cn, "SELECT * FROM VISTA_TARIFAS ORDER BY COD_TARIFA");
    EXPECT_EQ(rs->baseTable(), "TARIFAS");
    EXPECT_TRUE(rs->Fields("ANYO").Attributes() & adFldKeyColumn);
    rs->setValue("IMPORTE", 11);
    rs->Update();
    rs->MoveNext();
    rs->setValue("IMPORTE", 21);
    EXPECT_EQ(errorOf([&] { rs->Update(); }), rserr::RowNotFound);
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    rs->CancelUpdate();
    EXPECT_EQ(rowsOf(*other, "SELECT COD_TARIFA, IMPORTE FROM TARIFAS ORDER BY 1"),
              QStringList({"T1|11", "T2|20"}));

    // Read directly, the same table is written by row id, Null or not.
    auto direct = db.open(*cn, "SELECT * FROM TARIFAS ORDER BY COD_TARIFA");
    direct->MoveLast();
    direct->setValue("IMPORTE", 22);
    direct->Update();
    EXPECT_EQ(rowsOf(*other, "SELECT COD_TARIFA, IMPORTE FROM TARIFAS ORDER BY 1"),
              QStringList({"T1|11", "T2|22"}));
}
