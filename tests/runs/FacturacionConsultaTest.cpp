// The run query of the billing-run window's openers, its label and period
// texts, the period years offered and the run record of a row.

#include "runs/FacturacionConsulta.h"

#include "platform/DateFunctions.h"
#include "platform/VbError.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

using namespace runs;

// Each case gives the five selection texts in the order company, contract, period year, run year
// and run number, and expects only the non-empty ones to reach the condition, each in that order.
TEST(FacturacionConsulta, TheConditionHoldsWhatTheOpenerGave)
{
    struct Case {
        const char* name;
        SeleccionFacturacion seleccion;
        const char* condicion;
    };
    // The "billing engine" and "list of runs" cases differ only in the period year, which adds an
    // AÑOP_FACT clause between the contract and the run year when present.
    const Case cases[] = {
        {"billing engine", {"E01", "C0001", "", "12", "0003"},
         "COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND ANYO_FACT = '12' AND NUM_FACT = '0003'"},
        {"list of runs", {"E01", "C0001", "2012", "12", "0003"},
         "COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND AÑOP_FACT = 2012 AND ANYO_FACT = '12' AND NUM_FACT = '0003'"},
        {"the whole contract", {"E01", "C0001", "", "", ""}, "COD_EMPRESA = 'E01' AND COD_CTO = 'C0001'"},
        {"period year as a number", {"E01", "C0001", " 0212", "", ""},
         "COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND AÑOP_FACT = 212"},
        {"a quote stays inside its text", {"E01", "C'01", "", "", "0'1"},
         "COD_EMPRESA = 'E01' AND COD_CTO = 'C''01' AND NUM_FACT = '0''1'"},
    };
    // SCOPED_TRACE names the case, so a failing expectation shows which selection produced the
    // wrong condition.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The period year is compared as a number, unquoted: " 0212" loses its space and leading
        // zero and gives AÑOP_FACT = 212, while quotes inside texts are doubled, so "C'01" becomes
        // 'C''01'.
        EXPECT_EQ(condicionFacturacion(c.seleccion), QString::fromUtf8(c.condicion));
    }
    // consultaFacturacion puts the condition unchanged after WHERE and orders by the four key
    // columns, company first and run number last.
    EXPECT_EQ(consultaFacturacion(QStringLiteral("COD_EMPRESA = 'E01' AND COD_CTO = 'C0001'")),
              "SELECT * FROM FACTURACION WHERE COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' ORDER BY COD_EMPRESA ASC, "
              "COD_CTO ASC, ANYO_FACT ASC, NUM_FACT ASC");
    // A period year with a letter in it, "2O12", is not turned into a number; errorOf runs the
    // lambda and returns the error code it raised, here TypeMismatch.
    EXPECT_EQ(testsupport::errorOf([] { condicionFacturacion({"E01", "C0001", "2O12", "", ""}); }),
              platform::vberr::TypeMismatch);
}

TEST(FacturacionConsulta, LabelAndPeriodTexts)
{
    // The label joins contract, "FACT", run year and run number with no separator: "00012" +
    // "FACT" + "12" + "0003".
    EXPECT_EQ(numeroFacturacion("00012", "12", "0003"), "00012FACT120003");
    // For "ANUAL" the month is ignored whether given or not; any other kind gives month/year.
    EXPECT_EQ(textoPeriodo("ANUAL", "", "2012"), "AÑO -> 2012");
    EXPECT_EQ(textoPeriodo("ANUAL", "MARZO", "2012"), "AÑO -> 2012");
    EXPECT_EQ(textoPeriodo("MENSUAL", "MARZO", "2012"), "MARZO/2012");
    // With all texts empty the non-annual form still applies, leaving only the slash.
    EXPECT_EQ(textoPeriodo("", "", ""), "/");
}

TEST(FacturacionConsulta, ThePeriodYearsRunFrom2000ToNextYearWithTheRunsOwn)
{
    const QStringList years = anyosPeriodo(2026);
    ASSERT_EQ(years.size(), 28);
    EXPECT_EQ(years.first(), "2000");
    EXPECT_EQ(years.last(), "2027");
    EXPECT_FALSE(years.contains("<Todos>"));
    // A run year already inside that span adds nothing, so the list is unchanged.
    EXPECT_EQ(anyosPeriodo(2026, {2012}), years);
    // Years outside the span are added one by one rather than widening it, and a repeated year
    // counts once: 28 plus 1999 and 2031 gives 30, still in order from 1999 to 2031.
    const QStringList outside = anyosPeriodo(2026, {1999, 2031, 1999});
    ASSERT_EQ(outside.size(), 30);
    EXPECT_EQ(outside.first(), "1999");
    EXPECT_EQ(outside.last(), "2031");
}

// The run is added with VAT exemption and user numbering 3, and the record is read from the
// recordset's current row.
TEST(FacturacionConsulta, TheRunRecordTakesTheRowAndAnEmptyExemptionText)
{
    testsupport::DatabaseFixture db;
    db.addRun({.number = "0003", .vatExempt = true, .userNumbering = 3});
    // Setting the exemption text to NULL after the run is added checks that a NULL text is read as
    // an empty string.
    db.execute("UPDATE FACTURACION SET TEXTEXENTOIVA_FACT = NULL");
    auto rs = db.connection().Execute(QStringLiteral("SELECT * FROM FACTURACION"));
    const billing::RegistroFacturacion r = registroFacturacion(*rs);
    EXPECT_EQ(r.COD_EMPRESA.text(), "E01");
    EXPECT_EQ(r.COD_CTO.text(), "C0001");
    EXPECT_EQ(r.ANYO_FACT.text(), "12");
    EXPECT_EQ(r.NUM_FACT.text(), "0003");
    EXPECT_EQ(r.TPERFACT_FACT, 1);
    EXPECT_EQ(r.AÑOP_FACT, 2012);
    EXPECT_EQ(r.MES_FACT, 1);
    EXPECT_EQ(r.FECINI_FACT, platform::DateSerial(2012, 1, 1));
    EXPECT_EQ(r.FECFIN_FACT, platform::DateSerial(2012, 1, 31));
    EXPECT_EQ(r.FECEMI_FACT, platform::DateSerial(2012, 2, 1));
    EXPECT_EQ(r.TIPONUMFACTUSUS_FACT, 3);
    EXPECT_EQ(r.ESTADO_FACT, "Pendiente");
    EXPECT_TRUE(r.EXENTOIVA_FACT);
    EXPECT_FLOAT_EQ(r.TIVA_FACT, 7);
    EXPECT_EQ(r.TEXTEXENTOIVA_FACT, "");
    EXPECT_EQ(r.NUMFACTCLI_FACT, "0001");
    EXPECT_EQ(r.TIPONUMFACT_FACT, 1);
}
