/*
 * Tests the billing-run record in four parts. Text fields have a fixed width and pad or cut on
 * assignment. SQLGrabaFacturacion builds an INSERT text from a record, and GrabaFacturacion writes
 * that row and reports a duplicate key in one message box.
 * ActualizaFacturacion_GeneradaFacturasUsus sets the generated flag only for a run that has
 * invoices. The fixture connects the program to a fresh database with one contract before each
 * test and disconnects after it, so each test starts without runs of its own, and monthlyRun gives
 * the baseline record that the cases vary.
 */
#include "billing/Facturacion.h"
#include "billing/RegistroFacturacion.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDate>
#include <gtest/gtest.h>

namespace B = billing;
using platform::Variant;
using testsupport::DatabaseFixture;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

// Baseline monthly run for February 2012, copied and varied by the insert cases; its NUM_FACT 0003
// is the key the duplicate test inserts twice.
B::RegistroFacturacion monthlyRun()
{
    B::RegistroFacturacion r;
    r.COD_EMPRESA = "E01";
    r.COD_CTO = "C0001";
    r.ANYO_FACT = "12";
    r.NUM_FACT = "0003";
    r.COD_CEJER = 4;
    r.TPERFACT_FACT = 1;
    r.AÑOP_FACT = 2012;
    r.MES_FACT = 2;
    r.FECINI_FACT = platform::DateValue(QDate(2012, 2, 1));
    r.FECFIN_FACT = platform::DateValue(QDate(2012, 2, 29));
    r.TIPONUMFACTUSUS_FACT = 1;
    r.DESCRIPCION_FACT = "COMEDOR ESCOLAR";
    r.ESTADO_FACT = "Pendiente";
    r.FECEMI_FACT = platform::DateValue(QDate(2012, 3, 5));
    r.EXENTOIVA_FACT = false;
    r.TIVA_FACT = 7.5f;
    r.TEXTEXENTOIVA_FACT = "";
    r.GENFACTUSUS_FACT = false;
    r.GENFACTCERO_FACT = true;
    r.NUMFACTCLI_FACT = "0001";
    r.NUMFACTPAG_FACT = "0002";
    r.PRECIOIVAINC_FACT = true;
    r.METODOFACTURA_FACT = 1;
    r.TIPONUMFACT_FACT = 1;
    r.TIPODOCUMENTOCLI_FACT = 1;
    r.TIPODOCUMENTOUSU_FACT = 2;
    return r;
}

// Assigning to a fixed-width field pads it with spaces or cuts it to the width. The two-character
// company code gains one trailing space, so its width is 3. The six-character contract loses its
// last character, so its width is 5. A run number never assigned reads as four spaces.
TEST(RegistroFacturacion, FixedTextsArePaddedOrCut)
{
    B::RegistroFacturacion r;
    r.COD_EMPRESA = "E1";
    r.COD_CTO = "C00012";
    EXPECT_EQ(r.COD_EMPRESA.text(), "E1 ");
    EXPECT_EQ(r.COD_CTO.text(), "C0001");
    EXPECT_EQ(r.NUM_FACT.text(), "    ");
}

class RegistroFacturacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::connectProgram(db);
        db.addContract({});
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
    }
    // Reads one column of the run whose NUM_FACT equals run, with the number bound as parameter
    // ?1; the column name is spliced into the SQL text, so it must name a real column.
    Variant column(const QString& name, const QString& run)
    {
        return db.scalar(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM FACTURACION WHERE NUM_FACT=?1"),
                         {Variant(run)});
    }

    DatabaseFixture db;
};

TEST_F(RegistroFacturacionTest, InsertTextsAndRowsReadBack)
{
    struct Case {
        const char* name;
        B::RegistroFacturacion run;
        QString expected;
    };
    B::RegistroFacturacion yearly = monthlyRun();
    yearly.NUM_FACT = "0004";
    yearly.TPERFACT_FACT = 0;
    yearly.MES_FACT = 0;
    yearly.FECINI_FACT = platform::DateValue(QDate(2012, 1, 1));
    yearly.FECFIN_FACT = platform::DateValue(QDate(2012, 12, 31));
    yearly.EXENTOIVA_FACT = true;
    yearly.TIVA_FACT = 0;
    yearly.TEXTEXENTOIVA_FACT = "EXENTO";
    yearly.PRECIOIVAINC_FACT = false;
    B::RegistroFacturacion quote = monthlyRun();
    quote.NUM_FACT = "0005";
    quote.DESCRIPCION_FACT = "COMEDOR D'ORS";
    quote.TEXTEXENTOIVA_FACT = "ART. 20 'EXENTO'";
    // The expected texts show how values are written: booleans as -1 or 0, dates as
    // #month/day/year#, the VAT rate with two decimals, NULL for OBSV1_FACT, and a single quote
    // inside a text doubled, as in D''ORS.
    const std::vector<Case> cases = {
        {"monthly", monthlyRun(),
         "INSERT INTO FACTURACION VALUES ('E01','C0001','12','0003',4,1,2012,2,#02/01/2012#,#02/29/2012#,1,"
         "'COMEDOR ESCOLAR','Pendiente',#03/05/2012#,0,7.50,'',0,-1,NULL,'0001','0002',-1,1,1,1,2)"},
        {"yearly", yearly,
         "INSERT INTO FACTURACION VALUES ('E01','C0001','12','0004',4,0,2012,0,#01/01/2012#,#12/31/2012#,1,"
         "'COMEDOR ESCOLAR','Pendiente',#03/05/2012#,-1,0.00,'EXENTO',0,-1,NULL,'0001','0002',0,1,1,1,2)"},
        {"quotes", quote,
         "INSERT INTO FACTURACION VALUES ('E01','C0001','12','0005',4,1,2012,2,#02/01/2012#,#02/29/2012#,1,"
         "'COMEDOR D''ORS','Pendiente',#03/05/2012#,0,7.50,'ART. 20 ''EXENTO''',0,-1,NULL,'0001','0002',-1,1,1,1,"
         "2)"},
    };
    app::DataEnv::openTARVO();
    ScriptedPrompts prompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The built text is checked before anything is written; the row is then read back column
        // by column through its run number, and OBSV1_FACT, written as NULL in every case, must
        // come back null.
        EXPECT_EQ(B::SQLGrabaFacturacion(c.run).toStdString(), c.expected.toStdString());
        ASSERT_TRUE(B::GrabaFacturacion(c.run));
        const QString num = c.run.NUM_FACT;
        EXPECT_EQ(platform::CLng(column("MES_FACT", num)), c.run.MES_FACT);
        EXPECT_EQ(platform::CLng(column("TPERFACT_FACT", num)), c.run.TPERFACT_FACT);
        EXPECT_EQ(platform::CStr(column("DESCRIPCION_FACT", num)), c.run.DESCRIPCION_FACT);
        EXPECT_EQ(platform::CStr(column("TEXTEXENTOIVA_FACT", num)), c.run.TEXTEXENTOIVA_FACT);
        EXPECT_NEAR(platform::CDbl(column("TIVA_FACT", num)), c.run.TIVA_FACT, 1e-6);
        EXPECT_TRUE(column("OBSV1_FACT", num).isNull());
        EXPECT_EQ(platform::CStr(column("NUMFACTPAG_FACT", num)), "0002");
        EXPECT_EQ(platform::CLng(column("TIPODOCUMENTOUSU_FACT", num)), 2);
    }
}

// Inserting the same run twice makes the second write collide on the key: GrabaFacturacion must
// answer false, the table must keep one row, and exactly one box must appear, its text starting
// with the database-error heading and dismissed with the queued OK.
TEST_F(RegistroFacturacionTest, DuplicateKeyIsReportedAndAnswersFalse)
{
    app::DataEnv::openTARVO();
    ScriptedPrompts prompts;
    ASSERT_TRUE(B::GrabaFacturacion(monthlyRun()));
    prompts->answer(platform::mb::OK);
    EXPECT_FALSE(B::GrabaFacturacion(monthlyRun()));
    EXPECT_EQ(db.count("FACTURACION"), 1);
    ASSERT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_TRUE(prompts->messageBoxes()[0].text.startsWith("Errores al acceder a la Base de Datos."));
}

// Two runs exist, and only 0002 has an invoice.
TEST_F(RegistroFacturacionTest, MarkingTheGeneratedRun)
{
    db.addRun({.number = "0001"});
    db.addRun({.number = "0002"});
    db.addInvoice({.run = "0002"});
    auto mark = [&](const QString& run) {
        return db.scalar("SELECT GENFACTUSUS_FACT FROM FACTURACION WHERE NUM_FACT=?1", {Variant(run)});
    };
    // The flag of 0001 is captured before the call, so the test shows the call left it as it was
    // without assuming any stored value.
    const Variant before = mark("0001");
    ScriptedPrompts prompts;
    {
        SCOPED_TRACE("a run without invoices");
        // A run with no invoices yields false and leaves its flag untouched.
        EXPECT_FALSE(B::ActualizaFacturacion_GeneradaFacturasUsus(testsupport::kCompany, testsupport::kContract,
                                                                  "12", "0001"));
        EXPECT_EQ(mark("0001"), before);
    }
    {
        // A failing query leaves entries in the connection's Errors collection, and the update of
        // 0002 must still succeed and set a nonzero flag despite those leftover entries.
        SCOPED_TRACE("an earlier error left on the connection");
        auto& cn = app::DataEnv::TARVO();
        // Opened only when closed, so Execute can reach the database and throw VbError for the
        // unknown table.
        if (cn.State() == platform::db::adStateClosed)
            cn.Open();
        EXPECT_THROW(cn.Execute("SELECT * FROM NO_SUCH_TABLE"), platform::VbError);
        ASSERT_GT(cn.Errors().Count(), 0);
        EXPECT_TRUE(B::ActualizaFacturacion_GeneradaFacturasUsus(testsupport::kCompany, testsupport::kContract,
                                                                 "12", "0002"));
        EXPECT_NE(platform::CLng(mark("0002")), 0);
    }
}

} // namespace
