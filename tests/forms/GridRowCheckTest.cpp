// The check of an editable grid's row before it is written, on a fixture
// table: the empty and non-numeric columns named in order, the one box
// that lists them, the first failing column made current, the key filled
// on a new row only, and nothing checked off a row.

#include "forms/GridRowCheck.h"

#include "app/AppTitle.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/Variant.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::Variant;
using testsupport::kCompany;
using testsupport::kContract;

// Four option rows of the fixture contract: A is valid (12, type N), B has a NULL value, C has an
// empty value and an empty type, and D has the non-numeric value 1,5x. ?1 and ?2 are bound to the
// company and contract codes.
class GridRowCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.addContract({});
        db.execute(QStringLiteral("INSERT INTO CONTRATOS_OPCIONES (COD_EMPRESA, COD_CTO, COD_CTOOPC, VALOR_CTOOPC, "
                                  "TIPODATO_CTOOPC) VALUES (?1, ?2, 'A', '12', 'N'), (?1, ?2, 'B', NULL, 'N'), "
                                  "(?1, ?2, 'C', '', ''), (?1, ?2, 'D', '1,5x', 'N')"),
                   {kCompany, kContract});
        rs = std::make_shared<platform::db::Recordset>();
        // The recordset is opened static with optimistic locking, so the last test can add a row
        // and Update it.
        rs->Open(QStringLiteral("SELECT COD_CTOOPC, VALOR_CTOOPC, TIPODATO_CTOOPC, COD_EMPRESA, COD_CTO "
                                "FROM CONTRATOS_OPCIONES ORDER BY COD_CTOOPC"),
                 db.connection(), platform::db::adOpenStatic, platform::db::adLockOptimistic, platform::db::adCmdText);
        // Grid column 0 is the code, 1 is the value and 2 is the type. The captions, Valor and
        // Tipo, are the names used in the messages.
        grid.Columns().Add(QStringLiteral("COD_CTOOPC"), QStringLiteral("Código"));
        grid.Columns().Add(QStringLiteral("VALOR_CTOOPC"), QStringLiteral("Valor"));
        grid.Columns().Add(QStringLiteral("TIPODATO_CTOOPC"), QStringLiteral("Tipo"));
        grid.setDataSource(rs);
    }

    // Checks the row of the given code: value numeric, type not.
    forms::RowCheckResult check(const QString& code)
    {
        // The recordset is moved to the row with the given code, or to EOF if there is none,
        // before checking. Columns 0 and 2 are checked for emptiness only, and column 1 must also
        // be a number.
        rs->MoveFirst();
        while (!rs->isEOF() && platform::CStr(rs->value(QStringLiteral("COD_CTOOPC"))) != code)
            rs->MoveNext();
        return forms::checkRow(grid, {{0, false}, {1, true}, {2, false}});
    }

    testsupport::DatabaseFixture db;
    std::shared_ptr<platform::db::Recordset> rs;
    platform::controls::DataGrid grid;
};

const QString kVacio = QStringLiteral("El dato de la columna \"%1\" no puede quedar vacío.");
const QString kNumero = QStringLiteral("El dato de la columna \"%1\" debe ser un número válido.");

// C fails on both its value and its type, with the value listed first. Every failing case reports
// grid column 1 as the first failing column, and a passing row gives -1.
TEST_F(GridRowCheckTest, EachEmptyOrNonNumericColumnIsNamedInOrder)
{
    const struct {
        const char* code;
        QStringList lines;
        int firstFailing;
    } cases[] = {
        {"A", {}, -1},
        {"B", {kVacio.arg("Valor")}, 1},
        {"C", {kVacio.arg("Valor"), kVacio.arg("Tipo")}, 1},
        {"D", {kNumero.arg("Valor")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto result = check(QString::fromLatin1(c.code));
        EXPECT_EQ(result.lines, c.lines);
        EXPECT_EQ(result.firstFailing, c.firstFailing);
    }
    // The column range includes both ends, and with true as the third argument both columns must
    // be numeric.
    const auto columns = forms::checkedColumns(1, 2, true);
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].column, 1);
    EXPECT_EQ(columns[1].column, 2);
    EXPECT_TRUE(columns[0].numeric && columns[1].numeric);
}

TEST_F(GridRowCheckTest, AFailingRowIsRefusedWithOneBoxAndItsFirstColumnMadeCurrent)
{
    ScriptedPrompts prompts;
    // The single box lists all failing lines after its heading, each separated by \r, with the
    // exclamation icon and the application's title, and it is answered with OK.
    prompts->expect(QStringLiteral("No es posible guardar el registro: \r\r") + kVacio.arg("Valor") + QLatin1Char('\r')
                        + kVacio.arg("Tipo"),
                    platform::mb::Exclamation, app::appTitle(), platform::mb::OK);
    // This only moves to row C; the column is then set to 0, so that a move to column 1 can be
    // seen.
    check(QStringLiteral("C"));
    grid.setCol(0);
    int filled = 0;
    // The row is refused, and the key callback is not called for a failing row.
    EXPECT_FALSE(forms::ValidaFilaGrid(grid, forms::checkedColumns(0, 2),
                                       [&](platform::db::Recordset&) { ++filled; }));
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
}

TEST_F(GridRowCheckTest, ARowThatPassesGetsItsKeyOnlyWhenNew)
{
    // Nothing is expected here, so any box that appears is recorded and caught by the check at the
    // end of the test.
    ScriptedPrompts prompts; // no box expected
    const auto fillKey = [&](platform::db::Recordset& row) {
        row.setValue(QStringLiteral("COD_EMPRESA"), Variant(kCompany));
        row.setValue(QStringLiteral("COD_CTO"), Variant(kContract));
    };
    check(QStringLiteral("A"));
    // Row A is an existing row. Its edit mode staying adEditNone shows the key callback did not
    // write to it.
    EXPECT_TRUE(forms::ValidaFilaGrid(grid, forms::checkedColumns(0, 1), fillKey));
    EXPECT_EQ(rs->EditMode(), platform::db::adEditNone);

    // A new row E with only a value. Its empty type is outside the checked columns 0 to 1.
    rs->AddNew();
    rs->setValue(QStringLiteral("COD_CTOOPC"), Variant(QStringLiteral("E")));
    rs->setValue(QStringLiteral("VALOR_CTOOPC"), Variant(QStringLiteral("7")));
    EXPECT_TRUE(forms::ValidaFilaGrid(grid, forms::checkedColumns(0, 1), fillKey));
    EXPECT_EQ(platform::CStr(rs->value(QStringLiteral("COD_EMPRESA"))), kCompany);
    EXPECT_EQ(platform::CStr(rs->value(QStringLiteral("COD_CTO"))), kContract);
    // The Update saves the new row with the key filled in by the callback, and the count confirms
    // it is stored as E01/C0001.
    rs->Update();
    EXPECT_EQ(platform::CLng(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CONTRATOS_OPCIONES WHERE COD_CTOOPC='E' "
                                                      "AND COD_EMPRESA='E01' AND COD_CTO='C0001'"))),
              1);

    // Off a row nothing is checked, not even an empty grid's.
    rs->MoveLast();
    // Moving past the last row leaves the recordset at EOF, with no current row.
    rs->MoveNext();
    ASSERT_TRUE(rs->isEOF());
    // With no current row, nothing is checked: true comes back without a box and without a key
    // callback.
    EXPECT_TRUE(forms::ValidaFilaGrid(grid, forms::checkedColumns(0, 2)));
    EXPECT_TRUE(prompts->messageBoxes().empty());
}

} // namespace
