/*
 * Tests of one contract's NUMFACT counters. ActualizaNumerosFactura rebuilds the 2012 invoice
 * counter and per-user counter from the runs and invoices stored. SiguientesNumerosFact proposes
 * the next run, invoice and per-user numbers. Each test connects the program to a fresh
 * DatabaseFixture holding one contract; storeCounters seeds a NUMFACT row and counters() reads it
 * back. The table-driven tests empty the billing tables before every case, so a case sees only
 * what its arrange step adds, and each call runs under its own ScriptedPrompts, which captures the
 * boxes it shows.
 */
#include "billing/Facturacion.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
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

const QString kTitle = QStringLiteral("Gestión de Facturación");

class ContadoresTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The program connects before the contract row is added: every test relies on kContract
        // existing, and the missing-contract test relies on no other contract existing.
        testsupport::connectProgram(db);
        db.addContract({});
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
    }
    void storeCounters(int invoice, int user)
    {
        // Only the two counters vary; company, contract and the year 2012 are fixed, matching what
        // counters() filters on.
        db.execute("INSERT INTO NUMFACT (COD_EMPRESA, COD_CTO, ANYOFACT_NUMFACT, ULTNUMFACT_NUMFACT, "
                   "ULTNUMFACTUSU_NUMFACT) VALUES (?1, ?2, 2012, ?3, ?4)",
                   {Variant(kCompany), Variant(kContract), Variant(invoice), Variant(user)});
    }
    // (invoice counter, per-user counter) of 2012; (-1, -1) without a row.
    std::pair<int, int> counters()
    {
        const QString where = "FROM NUMFACT WHERE ANYOFACT_NUMFACT = 2012";
        // Counting first lets a missing row come back as (-1, -1) instead of converting an empty
        // scalar; both reads filter by year only, which is enough while the fixture holds one
        // contract.
        if (db.count("NUMFACT", "ANYOFACT_NUMFACT = 2012") == 0)
            return {-1, -1};
        return {platform::CLng(db.scalar("SELECT ULTNUMFACT_NUMFACT " + where)),
                platform::CLng(db.scalar("SELECT ULTNUMFACTUSU_NUMFACT " + where))};
    }

    DatabaseFixture db;
};

TEST_F(ContadoresTest, RecomputedCounters)
{
    struct Case {
        const char* name;
        std::function<void(ContadoresTest&)> arrange;
        bool onlyRaise;
        std::pair<int, int> expected;
    };
    // In these cases the invoice counter follows the largest number found in the year. Run 0012
    // over invoice 00007 gives 12, and invoice 00480 over run 0001 gives 480. The run of year 11
    // is ignored, so run 0002 gives 2. With onlyRaise a stored 500 above the recomputed 480 is
    // kept; without it 480 overwrites it. With nothing in the year the counters become zeros.
    const std::vector<Case> cases = {
        {"no run in the year inserts zeros", [](ContadoresTest&) {}, false, {0, 0}},
        {"no run sets existing counters to 0", [](ContadoresTest& t) { t.storeCounters(40, 9); }, false, {0, 0}},
        {"run number above every invoice",
         [](ContadoresTest& t) {
             t.db.addRun({.number = "0012"});
             t.db.addInvoice({.number = "00007", .userNumber = "0003", .run = "0012"});
         },
         false, {12, 3}},
        {"only-raise keeps 500 above 480",
         [](ContadoresTest& t) {
             t.storeCounters(500, 0);
             t.db.addRun({.number = "0001"});
             t.db.addInvoice({.number = "00480", .run = "0001"});
         },
         true, {500, 0}},
        {"without only-raise 480 is written",
         [](ContadoresTest& t) {
             t.storeCounters(500, 0);
             t.db.addRun({.number = "0001"});
             t.db.addInvoice({.number = "00480", .run = "0001"});
         },
         false, {480, 0}},
        {"other years do not count",
         [](ContadoresTest& t) {
             t.db.addRun({.year = "11", .number = "0009"});
             t.db.addRun({.number = "0002"});
         },
         false, {2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Invoices go before runs and counters, so each case starts with none of them, whatever
        // earlier cases arranged.
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        db.execute("DELETE FROM FACTURACION");
        db.execute("DELETE FROM NUMFACT");
        c.arrange(*this);
        ScriptedPrompts prompts;
        // The numbering year goes in as the two-digit text "12", while the counters are stored and
        // read under 2012.
        EXPECT_TRUE(B::ActualizaNumerosFactura(kCompany, kContract, "12", c.onlyRaise));
        EXPECT_EQ(counters(), c.expected);
    }
}

TEST_F(ContadoresTest, MissingContractTouchesNothing)
{
    ScriptedPrompts prompts;
    // C9999 is no contract of the fixture: the call answers false and writes no NUMFACT row.
    EXPECT_FALSE(B::ActualizaNumerosFactura(kCompany, "C9999", "12", false));
    EXPECT_EQ(db.count("NUMFACT"), 0);
}

TEST_F(ContadoresTest, FailedStoreAnswersFalse)
{
    db.addRun({.number = "0003"});
    // With no row stored the call must insert, and this trigger makes that insert fail; the box is
    // expected as Critical, answered OK.
    db.execute("CREATE TRIGGER refuse_numfact BEFORE INSERT ON NUMFACT BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ScriptedPrompts prompts;
    prompts->expect("Error al actualizar la tabla NUMFACT.", platform::mb::Critical, kTitle, platform::mb::OK);
    EXPECT_FALSE(B::ActualizaNumerosFactura(kCompany, kContract, "12", false));

    db.execute("DROP TRIGGER refuse_numfact");
    // A stored row turns the second call into an update, refused by the second trigger, so the
    // insert failure and the update failure give the same box and false.
    storeCounters(0, 0);
    db.execute("CREATE TRIGGER refuse_update BEFORE UPDATE ON NUMFACT BEGIN SELECT RAISE(ABORT, 'refused'); END");
    prompts->expect("Error al actualizar la tabla NUMFACT.", platform::mb::Critical, kTitle, platform::mb::OK);
    EXPECT_FALSE(B::ActualizaNumerosFactura(kCompany, kContract, "12", false));
}

TEST_F(ContadoresTest, NonNumericRunNumberIsReported)
{
    // A run number that is not numeric makes the call report through one box, answered OK without
    // fixing its text; the box's end names the procedure, and no counter row is written.
    db.addRun({.number = "00A1"});
    ScriptedPrompts prompts;
    prompts->answer(platform::mb::OK);
    EXPECT_FALSE(B::ActualizaNumerosFactura(kCompany, kContract, "12", false));
    ASSERT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_TRUE(prompts->messageBoxes()[0].text.endsWith(
        ") en procedimiento ActualizaNumerosFactura del Módulo Facturacion."));
    EXPECT_EQ(db.count("NUMFACT"), 0);
}

TEST_F(ContadoresTest, NextNumbers)
{
    struct Case {
        const char* name;
        std::function<void(ContadoresTest&)> arrange;
        const char* run;
        const char* invoice;
        const char* user;
    };
    // Worked case: highest run 0011 gives run 0012, and stored counters 125 and 7 give 0126 and
    // 0008, all four digits. A non-numeric run number AB yields run 0000, while the absent
    // counters start at 0001.
    const std::vector<Case> cases = {
        {"nothing stored", [](ContadoresTest&) {}, "0001", "0001", "0001"},
        {"runs and counters",
         [](ContadoresTest& t) {
             t.db.addRun({.number = "0004"});
             t.db.addRun({.number = "0011"});
             t.storeCounters(125, 7);
         },
         "0012", "0126", "0008"},
        {"non-numeric run number", [](ContadoresTest& t) { t.db.addRun({.number = "AB"}); }, "0000", "0001",
         "0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM FACTURACION");
        db.execute("DELETE FROM NUMFACT");
        c.arrange(*this);
        ScriptedPrompts prompts;
        // Here the year is the full 2012, not the two-digit text the counter update takes.
        const B::RegistroNumeracion n = B::SiguientesNumerosFact(kCompany, kContract, 2012);
        EXPECT_EQ(n.NumFacturacion, QString::fromUtf8(c.run));
        EXPECT_EQ(n.NumFacturaCli, QString::fromUtf8(c.invoice));
        EXPECT_EQ(n.NumFacturaUsu, QString::fromUtf8(c.user));
    }
}

} // namespace
