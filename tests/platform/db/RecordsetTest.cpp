// Reading and moving through a recordset: positions, bookmarks across
// Requery and clones, Filter, Sort and Find.

#include "tests/platform/db/RecordsetTestDb.h"
#include "tests/support/ErrorOf.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::db;
using recordset_test::TestDb;

namespace {

using testsupport::errorOf;

// The IDs of the rows, in the recordset's order, from its first row.
std::vector<int> ids(Recordset& rs)
{
    // Collects each row's ID in the recordset's current order, so Filter and Sort results can be
    // compared as a plain list. With no rows it returns at once without moving. Otherwise the loop
    // leaves the recordset at EOF, so a caller that reads the current row afterwards must move
    // first.
    std::vector<int> out;
    if (rs.RecordCount() == 0)
        return out;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        out.push_back(rs.value("ID").isNull() ? -1 : rs.value("ID").longValue());
    return out;
}

} // namespace

// Field names are looked up regardless of case ("nombre" and "ID" both work), values come back
// typed (date, double, boolean), and CODIGO keeps its leading zeros as text. Source is returned
// exactly as it was passed in.
TEST(Recordset, OpensWithEveryRowAndTypedValues)
{
    TestDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn, "select * from clientes order by id");
    EXPECT_EQ(rs->State(), adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_FALSE(rs->isBOF());
    EXPECT_FALSE(rs->isEOF());
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(rs->Status(), adRecUnmodified);
    EXPECT_EQ(rs->value("nombre"), Variant("García"));
    EXPECT_EQ(rs->value("ALTA"), Variant(DateValue(QDate(2012, 3, 5))));
    EXPECT_EQ(rs->value("SALDO"), Variant(100.5));
    EXPECT_EQ(rs->value("ACTIVO"), Variant(true));
    EXPECT_EQ(rs->value("CODIGO"), Variant("0001"));
    EXPECT_EQ(rs->ActiveConnection(), cn.get());
    EXPECT_EQ(rs->Source(), "select * from clientes order by id");

    // With no rows, BOF and EOF are both true and the position is unknown. Reading, moving and
    // asking for a bookmark all fail with the same error number.
    auto empty = db.open(*cn, "SELECT * FROM CLIENTES WHERE ID > 100");
    EXPECT_TRUE(empty->isBOF());
    EXPECT_TRUE(empty->isEOF());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(empty->AbsolutePosition(), adPosUnknown);
    EXPECT_EQ(errorOf([&] { empty->value("ID"); }), 3021);
    EXPECT_EQ(errorOf([&] { empty->MoveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { empty->Bookmark(); }), 3021);

    // A closed recordset fails on moves with a different number from the empty one, while a second
    // Close must not throw.
    rs->Close();
    EXPECT_EQ(rs->State(), adStateClosed);
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3704);
    rs->Close(); // closing twice does nothing
}

TEST(Recordset, MovesAndPositions)
{
    TestDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn, "SELECT * FROM CLIENTES ORDER BY ID");
    struct Step {
        std::function<void()> move;
        int position; // AbsolutePosition after
    };
    // Traced over 5 rows starting at 1: Move(2) gives 3, MovePrevious gives 2, and Move(-5) runs
    // past the start to BOF. MoveNext from BOF gives 1, Move(10) gives EOF, and MovePrevious from
    // EOF gives 5. Move(1) counted from the first row gives 2, and Move(-1) counted from the last
    // gives 4.
    const std::vector<Step> steps = {
        {[&] { rs->Move(2); }, 3},
        {[&] { rs->MovePrevious(); }, 2},
        {[&] { rs->Move(-5); }, adPosBOF},
        {[&] { rs->MoveNext(); }, 1},
        {[&] { rs->Move(10); }, adPosEOF},
        {[&] { rs->MovePrevious(); }, 5},
        {[&] { rs->Move(1, Variant(int(adBookmarkFirst))); }, 2},
        {[&] { rs->Move(-1, Variant(int(adBookmarkLast))); }, 4},
        {[&] { rs->setAbsolutePosition(5); }, 5},
        {[&] { rs->MoveNext(); }, adPosEOF},
        {[&] { rs->MoveFirst(); }, 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].move();
        EXPECT_EQ(rs->AbsolutePosition(), steps[i].position);
    }
    // A position past the 5 rows and a bookmark value the recordset never handed out are both
    // rejected.
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(6); }), 3001);
    EXPECT_EQ(errorOf([&] { rs->setBookmark(Variant(12345.0)); }), vberr::ProviderBadBookmark);
}

// The insert of 'Aaron' sorts first and ID 3 goes, so after Requery the count stays at 5 and the
// position resets to 1. The old bookmark still lands on ID 4 at its new place and reads back
// unchanged.
TEST(Recordset, BookmarksSurviveRequeryAndRebuildAndAreSharedWithClones)
{
    TestDb db;
    auto cn = db.connect();
    auto other = db.connect();
    auto rs = db.open(*cn, "SELECT * FROM CLIENTES ORDER BY NOMBRE");
    rs->Find("ID = 4");
    const Variant mark = rs->Bookmark();
    EXPECT_EQ(mark.type(), VarType::Double);

    other->executeAction("INSERT INTO CLIENTES (ID, NOMBRE) VALUES (9, 'Aaron')");
    other->executeAction("DELETE FROM CLIENTES WHERE ID = 3");
    rs->Requery();
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->setBookmark(mark);
    EXPECT_EQ(rs->value("ID"), Variant(4));
    EXPECT_EQ(rs->Bookmark(), mark);

    // A new recordset on the same source knows the bookmark too.
    auto rebuilt = db.open(*cn, "SELECT * FROM CLIENTES ORDER BY NOMBRE");
    // A separate recordset over the same source accepts the earlier bookmark, so bookmarks follow
    // the row, not its position.
    rebuilt->setBookmark(mark);
    EXPECT_EQ(rebuilt->value("ID"), Variant(4));

    // The search pattern: filter a clone by the existing filter and a
    // criterion, then move the original by the clone's bookmark.
    rs->setFilter("ACTIVO = -1");
    auto clone = rs->Clone();
    // The clone does not inherit the original's filter, which is why the filter text is read from
    // rs and combined by hand.
    EXPECT_EQ(clone->Filter(), Variant(0));
    const QString existing = CStr(rs->Filter());
    clone->setFilter(existing + " AND " + "NOMBRE LIKE '*a*'");
    EXPECT_EQ(clone->RecordCount(), 4); // Aaron, álamo, García, ñandú
    rs->setBookmark(clone->Bookmark());
    EXPECT_EQ(rs->value("ID"), clone->value("ID"));

    // Changes through one are seen through the other.
    clone->setValue("CIUDAD", "Zamora");
    clone->Update();
    EXPECT_EQ(rs->value("CIUDAD"), Variant("Zamora"));
    const int before = rs->RecordCount();
    clone->Delete();
    EXPECT_EQ(rs->RecordCount(), before - 1);
    EXPECT_EQ(rs->Status(), adRecDBDeleted);
    rs->MoveFirst();
    EXPECT_EQ(errorOf([&] { rs->setBookmark(clone->Bookmark()); }), vberr::ProviderBadBookmark);
}

TEST(Recordset, FilterSortAndFind)
{
    TestDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn, "SELECT * FROM CLIENTES ORDER BY ID");

    EXPECT_EQ(rs->Filter(), Variant(0));
    EXPECT_EQ(CStr(rs->Filter()), "0");
    // Comparisons ignore case ('madrid' matches Madrid). LIKE with * works on the numeric NUMERO,
    // matching 12, 120 and 312 but not 7 or Null. A doubled quote stands for one quote.
    rs->setFilter("CIUDAD = 'madrid' AND ACTIVO = -1");
    EXPECT_EQ(rs->Filter(), Variant("CIUDAD = 'madrid' AND ACTIVO = -1"));
    EXPECT_EQ(ids(*rs), std::vector<int>({1}));
    rs->setFilter("NUMERO LIKE '*12*'");
    EXPECT_EQ(ids(*rs), std::vector<int>({1, 2, 4}));
    rs->setFilter("NOMBRE = 'O''Brien'");
    EXPECT_EQ(ids(*rs), std::vector<int>({4}));
    rs->setFilter("NOMBRE = 'nadie'");
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->isEOF() && rs->isBOF());
    // An empty string and adFilterNone both clear the filter. A malformed criterion and an unknown
    // column raise the same error number.
    rs->setFilter("");
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->setFilter(Variant(int(adFilterNone)));
    EXPECT_EQ(rs->Filter(), Variant(0));
    EXPECT_EQ(errorOf([&] { rs->setFilter("NOMBRE = "); }), 3001);
    EXPECT_EQ(errorOf([&] { rs->setFilter("NADA = 1"); }), 3001);

    // Spanish order, accents next to their letter, ñ after n, Null first.
    rs->setSort("NOMBRE ASC");
    EXPECT_EQ(ids(*rs), std::vector<int>({5, 1, 3, 2, 4}));
    EXPECT_EQ(rs->Sort(), "NOMBRE ASC");
    rs->setSort("CIUDAD, ID DESC");
    // CIUDAD ascending puts Null (5) first, then Ávila (2), León (4), and Madrid with the higher
    // ID first (3, 1). Descending gives Madrid 1, 3 in their earlier order, then 4, 2 and Null
    // last.
    EXPECT_EQ(ids(*rs), std::vector<int>({5, 2, 4, 3, 1}));
    rs->setSort("CIUDAD DESC");
    EXPECT_EQ(ids(*rs), std::vector<int>({1, 3, 4, 2, 5}));
    // An unknown sort column fails with a different number than an unknown filter column.
    EXPECT_EQ(errorOf([&] { rs->setSort("NADA"); }), 3265);

    // Filter and sort together, both kept by Requery.
    rs->setFilter("ACTIVO = True");
    // The CIUDAD DESC sort is still active here, so the active rows come out as 1, 4, 2, 5, with 3
    // dropped.
    EXPECT_EQ(ids(*rs), std::vector<int>({1, 4, 2, 5}));
    rs->Requery();
    EXPECT_EQ(ids(*rs), std::vector<int>({1, 4, 2, 5}));
    // Both are cleared so that Find below walks all rows in ID order.
    rs->setSort("");
    rs->setFilter("");

    // Find: forward from the first row, from a bookmark, backward, none.
    rs->Find("CIUDAD = 'Madrid'", 0, adSearchForward, Variant(int(adBookmarkFirst)));
    EXPECT_EQ(rs->value("ID"), Variant(1));
    rs->Find("CIUDAD = 'Madrid'", 1);
    EXPECT_EQ(rs->value("ID"), Variant(3));
    rs->Find("CIUDAD = 'Madrid'", 1, adSearchBackward);
    EXPECT_EQ(rs->value("ID"), Variant(1));
    rs->Find("NOMBRE = 'Nadie'");
    EXPECT_TRUE(rs->isEOF());
    rs->MoveLast();
    rs->Find("ALTA > #01/01/2013#", 0, adSearchBackward);
    EXPECT_TRUE(rs->isBOF());
}
