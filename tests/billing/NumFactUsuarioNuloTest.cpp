// Recomputing the counters when an invoice's per-user number is Null: it
// counts as 0. Our schema does not let the column be Null, so the test
// gives the fixture a copy of the invoice table that does (as an older
// database may hold).

#include "billing/Facturacion.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <functional>
#include <gtest/gtest.h>

namespace B = billing;
using platform::Variant;
using testsupport::DatabaseFixture;
using testsupport::kCompany;
using testsupport::kContract;

namespace {

// SetUp swaps FACTURAS_PAGADORES for a copy whose per-user number column allows Null, keeping the
// rest of its definition.
class NumFactUsuarioNuloTest : public ::testing::Test {
public:
    void SetUp() override
    {
        testsupport::connectProgram(db);
        db.addContract({});
        db.addRun({.number = "0001"});

        // SQLite keeps each table's CREATE statement in sqlite_master; it is read here so it can
        // be rewritten.
        const QString create =
            platform::CStr(db.scalar("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'FACTURAS_PAGADORES'"));
        const QString notNull = "NUMFACTUSU_FACTPAG      VARCHAR(4) COLLATE JETTEXT NOT NULL";
        // The declaration must match exactly, spacing included, or replace() would silently leave
        // NOT NULL in place; a change to the schema stops the test here.
        ASSERT_TRUE(create.contains(notNull)) << qPrintable(create);
        db.execute("DROP TABLE FACTURAS_PAGADORES");
        db.execute(QString(create).replace(notNull, "NUMFACTUSU_FACTPAG VARCHAR(4) COLLATE JETTEXT"));
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
    }
    void addInvoice(const QString& number, const QString& userNumber)
    {
        // A value is always written first, then swapped for Null. "XXXX" only marks the row for
        // the UPDATE and must not be a real per-user number.
        db.addInvoice({.number = number, .letter = "U", .userNumber = userNumber.isEmpty() ? "XXXX" : userNumber});
        if (userNumber.isEmpty())
            db.execute("UPDATE FACTURAS_PAGADORES SET NUMFACTUSU_FACTPAG = NULL WHERE NUMFACTUSU_FACTPAG = 'XXXX'");
    }
    std::pair<int, int> counters()
    {
        // Year "12" is stored as 2012. The counters read back are the last invoice number and the
        // last per-user number.
        const QString where = "FROM NUMFACT WHERE ANYOFACT_NUMFACT = 2012";
        return {platform::CLng(db.scalar("SELECT ULTNUMFACT_NUMFACT " + where)),
                platform::CLng(db.scalar("SELECT ULTNUMFACTUSU_NUMFACT " + where))};
    }

    DatabaseFixture db;
};

TEST_F(NumFactUsuarioNuloTest, NullPerUserNumberCountsZero)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> invoices; // number, per-user number ("" for Null)
        std::pair<int, int> expected;
    };
    const std::vector<Case> cases = {
        {"only a Null per-user number", {{"00005", ""}}, {5, 0}},
        {"a Null beside a numbered one", {{"00005", ""}, {"00006", "0003"}}, {6, 3}},
        {"a Null read after a numbered one", {{"00004", "0007"}, {"00009", ""}}, {9, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied so that each case counts only its own invoices.
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        db.execute("DELETE FROM NUMFACT");
        for (const auto& [number, userNumber] : c.invoices)
            addInvoice(number, userNumber);
        // Each case holds exactly one Null, which proves the "XXXX" marker was replaced.
        ASSERT_EQ(db.count("FACTURAS_PAGADORES", "NUMFACTUSU_FACTPAG IS NULL"), 1);
        ScriptedPrompts prompts;
        // With a Null read after "0007", the counters are 9 and 7: the Null counts as 0 and never
        // lowers the users' counter below 7.
        EXPECT_TRUE(B::ActualizaNumerosFactura(kCompany, kContract, "12", false));
        EXPECT_EQ(counters(), c.expected);
    }
}

} // namespace
