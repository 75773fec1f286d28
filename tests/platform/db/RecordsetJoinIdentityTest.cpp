// One-to-many joins: a table whose key repeats in the result (the "one"
// side) does not identify the rows, so each row keeps its own bookmark and
// writes go to a table whose key is unique there, or nowhere.

#include "tests/platform/db/RecordsetTestDb.h"
#include "tests/support/ErrorOf.h"

#include "platform/Conversions.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/DataGridModel.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowStore.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;
using namespace platform::db;
using recordset_test::TestDb;

namespace {

using testsupport::errorOf;

// The article's whole key and more of its columns than of the line's.
const QString kLinesWithoutTheirKey = QStringLiteral(
    "SELECT ARTICULOS.COD_EMPRESA, ARTICULOS.COD_ART, ARTICULOS.DESCRIPCION, LINEAS.CANTIDAD "
    "FROM ARTICULOS INNER JOIN LINEAS ON ARTICULOS.COD_EMPRESA = LINEAS.COD_EMPRESA AND "
    "ARTICULOS.COD_ART = LINEAS.COD_ART ORDER BY LINEAS.CANTIDAD");
const QString kLinesWithTheirKey = QStringLiteral(
    "SELECT ARTICULOS.COD_EMPRESA, ARTICULOS.COD_ART, ARTICULOS.DESCRIPCION, ARTICULOS.PRECIO, "
    "ARTICULOS.UNIDADES, LINEAS.* FROM ARTICULOS INNER JOIN LINEAS ON ARTICULOS.COD_EMPRESA = LINEAS.COD_EMPRESA AND "
    "ARTICULOS.COD_ART = LINEAS.COD_ART ORDER BY LINEAS.CANTIDAD");

// Each row's quantity, walking the recordset from the first row.
std::vector<double> quantities(Recordset& rs)
{
    std::vector<double> out;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        out.push_back(CDbl(rs.value("CANTIDAD")));
    return out;
}

// The current row's values as "a|b|c", Nulls as "-".
QString rowText(Recordset& rs)
{
    QStringList cells;
    for (int c = 0; c < rs.fieldCount(); ++c)
        cells << (rs.value(c).isNull() ? QStringLiteral("-") : CStr(rs.value(c)));
    return cells.join(u'|');
}

// Every row has its own bookmark and going to it, in the recordset or a
// clone, lands on that row.
void expectOwnBookmarks(Recordset& rs)
{
    std::vector<std::pair<Variant, QString>> marks;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        marks.emplace_back(rs.Bookmark(), rowText(rs));
    std::set<double> distinct;
    for (const auto& [mark, row] : marks)
        distinct.insert(CDbl(mark));
    EXPECT_EQ(distinct.size(), marks.size());
    auto clone = rs.Clone();
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        rs.setBookmark(it->first);
        EXPECT_EQ(rowText(rs), it->second);
        clone->setBookmark(it->first);
        EXPECT_EQ(rowText(*clone), it->second);
    }
}

} // namespace

TEST(RecordsetJoinIdentity, RowsOfTheOneSideKeepTheirOwnBookmarksAndTheJoinIsReadOnly)
{
    struct Case {
        QString source;
        int rows;
    };
    const Case cases[] = {
        {kLinesWithoutTheirKey, 4},
        // A table without a primary key, found by its row id, on the "one" side.
        {QStringLiteral("SELECT NOTAS.*, LINEAS.CANTIDAD FROM NOTAS INNER JOIN LINEAS ON "
                        "NOTAS.COD_EMPRESA = LINEAS.COD_EMPRESA AND NOTAS.COD_ART = LINEAS.COD_ART"),
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        TestDb db;
        auto cn = db.connect();
        auto rs = db.open(*cn, c.source);
        EXPECT_EQ(rs->RecordCount(), c.rows);
        expectOwnBookmarks(*rs);

        // No table tells the rows apart: nothing can be written.
        EXPECT_EQ(rs->baseTable(), QString());
        rs->MoveFirst();
        EXPECT_EQ(errorOf([&] { rs->setValue("CANTIDAD", 2); }), rserr::ReadOnly);
        EXPECT_EQ(errorOf([&] { rs->Delete(); }), rserr::ReadOnly);

        rs->Requery();
        expectOwnBookmarks(*rs);
    }
    // A clone, as a grid reads it, shows every line once.
    TestDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn, kLinesWithoutTheirKey);
    EXPECT_EQ(quantities(*rs->Clone()), (std::vector<double>{1, 3, 5, 7}));
}

TEST(RecordsetJoinIdentity, AGridOverTheJoinShowsEachLineOnceAndFindsItByBookmark)
{
    TestDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn, kLinesWithoutTheirKey);
    controls::DataGridColumns columns{nullptr};
    columns.Add(QStringLiteral("CANTIDAD"));
    controls::DataGridModel model(&columns);
    model.setRecordset(rs);
    ASSERT_EQ(model.rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(model.text(row, 0), QStringList({"1", "3", "5", "7"})[row]);
        EXPECT_EQ(model.rowOfBookmark(model.bookmarkOfRow(row)), row);
    }
    rs->setBookmark(model.bookmarkOfRow(2));
    EXPECT_EQ(model.recordsetRow(), 2);
    EXPECT_EQ(CDbl(rs->value("CANTIDAD")), 5);
}

TEST(RecordsetJoinIdentity, TheLineTableIsWrittenWhenItsKeyIsInTheResult)
{
    TestDb db;
    auto cn = db.connect();
    auto other = db.connect();
    auto rs = db.open(*cn, kLinesWithTheirKey);
    EXPECT_EQ(rs->baseTable(), "LINEAS");
    expectOwnBookmarks(*rs);

    // The second line of article A1 (quantity 5), found by its bookmark.
    rs->MoveFirst();
    rs->Find("CANTIDAD = 5");
    const Variant mark = rs->Bookmark();
    rs->MoveFirst();
    rs->setBookmark(mark);
    rs->setValue("CANTIDAD", 6);
    rs->Update();
    const ResultTable lines = other->query(
        QStringLiteral("SELECT NUM, CANTIDAD FROM LINEAS WHERE COD_EMPRESA = '001' AND COD_ART = 'A1' ORDER BY NUM"));
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(CDbl(lines.value(0, 1)), 6);
    EXPECT_EQ(CDbl(lines.value(1, 1)), 3);

    // The article's columns are not written.
    rs->setValue("DESCRIPCION", "Cambiada");
    rs->Update();
    EXPECT_EQ(other->query(QStringLiteral("SELECT DESCRIPCION FROM ARTICULOS WHERE COD_EMPRESA = '001' AND "
                                          "COD_ART = 'A1'"))
                  .value(0, 0),
              Variant("Agua"));

    rs->Requery();
    rs->setBookmark(mark);
    EXPECT_EQ(CDbl(rs->value("CANTIDAD")), 6);
    expectOwnBookmarks(*rs);
}

TEST(RecordsetJoinIdentity, AKeyThatRepeatsOnlyAfterRequeryStopsIdentifyingTheRows)
{
    TestDb db;
    auto cn = db.connect();
    // One line per article when opened: the article's key is unique.
    cn->Execute(QStringLiteral("DELETE FROM LINEAS WHERE NUM = 2"));
    auto rs = db.open(*cn, kLinesWithoutTheirKey);
    EXPECT_EQ(rs->baseTable(), "ARTICULOS");
    cn->Execute(QStringLiteral("INSERT INTO LINEAS VALUES ('001', 'A1', 2, 3)"));
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(quantities(*rs), (std::vector<double>{1, 3, 5, 7}));
    expectOwnBookmarks(*rs);
    EXPECT_EQ(rs->baseTable(), QString());
    rs->MoveFirst();
    EXPECT_EQ(errorOf([&] { rs->setValue("DESCRIPCION", "Otra"); }), rserr::ReadOnly);
}

TEST(RecordsetJoinIdentity, AStoreGivesRowsSharingAKeyBookmarksOfTheirOwn)
{
    std::vector<ColumnInfo> columns(2);
    columns[0].name = QStringLiteral("K");
    columns[1].name = QStringLiteral("V");
    ResultTable table(std::move(columns));
    for (const char* v : {"a", "b", "c"})
        table.appendRow({Variant(QStringLiteral("k")), Variant(QString::fromLatin1(v))});
    RowStore store(std::move(table));
    EXPECT_TRUE(store.keysRepeat({0}));
    EXPECT_FALSE(store.keysRepeat({0, 1}));
    store.setKeyColumns({0}, QStringLiteral("prueba|T"));
    const double first = store.bookmarkOf(2); // asked out of order
    EXPECT_NE(store.bookmarkOf(0), first);
    EXPECT_NE(store.bookmarkOf(1), first);
    EXPECT_NE(store.bookmarkOf(0), store.bookmarkOf(1));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(store.slotOfBookmark(store.bookmarkOf(slot)), slot);
}
