/*
 * Tests the invoice-total arithmetic. CalculaTotalesFactura splits an amount into base, VAT and
 * total, using the exempt flag, the rate and whether prices include VAT. AcumulaTotalesFactura
 * adds the same split to running sums, and on failure both show one message box and leave their
 * outputs unchanged. The file also checks the exact SQL text of two column builders: one takes
 * fixed flags and the other reads them from the run row. Both builders are then run against
 * fixture data to compare the database's rounded figures with the unrounded in-memory totals, and
 * kTotalsCases is shared by the single and the accumulating tests.
 */
#include "billing/Facturacion.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/Variant.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <cmath>

#include <limits>

namespace B = billing;
using testsupport::DatabaseFixture;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

// One split case: amount, exempt, rate and included are the inputs, and base, VAT and total are
// the outputs expected.
struct TotalsCase {
    const char* name;
    double amount;
    bool exempt;
    float rate;
    bool included;
    double base;
    double vat;
    double total;
};

// With VAT included, 121 at 21 % splits into base 121 / 1.21 = 100 and VAT 21. With VAT added, the
// base stays 121, VAT is 121 * 0.21 = 25.41 and the total is 146.41. Exempt or rate 0 gives no VAT
// and a base equal to the total, and exempt ignores the included flag. A negative amount splits
// symmetrically, -121 giving -100 and -21.
const std::vector<TotalsCase> kTotalsCases = {
    {"included", 121, false, 21, true, 100, 21, 121},
    {"added", 121, false, 21, false, 121, 25.41, 146.41},
    {"exempt, included ignored", 121, true, 21, true, 121, 0, 121},
    {"exempt, added", 121, true, 21, false, 121, 0, 121},
    {"rate 0, included", 121, false, 0, true, 121, 0, 121},
    {"rate 0, added", 121, false, 0, false, 121, 0, 121},
    {"rate 0, exempt", 121, true, 0, false, 121, 0, 121},
    {"negative amount", -121, false, 21, true, -100, -21, -121},
};

TEST(TotalesFactura, CalculaSplitsByFlagsAndRate)
{
    for (const auto& c : kTotalsCases) {
        SCOPED_TRACE(c.name);
        // Outputs start at -1, so any output the function fails to write shows up as a mismatch.
        double base = -1, vat = -1, total = -1;
        ASSERT_TRUE(B::CalculaTotalesFactura(c.amount, c.exempt, c.rate, c.included, base, vat, total));
        EXPECT_NEAR(base, c.base, 1e-9);
        EXPECT_NEAR(vat, c.vat, 1e-9);
        EXPECT_NEAR(total, c.total, 1e-9);
    }
}

TEST(TotalesFactura, NothingIsRounded)
{
    // The included split is compared with the plain double expressions 10 / 1.21 and 21 * base /
    // 100, so no rounding to cents may be applied. The exact-equality checks after the existing
    // note require decimal results such as 1.995 and 6.615.
    double base = 0, vat = 0, total = 0;
    ASSERT_TRUE(B::CalculaTotalesFactura(10, false, 21, true, base, vat, total));
    EXPECT_DOUBLE_EQ(base, 10 / 1.21);
    EXPECT_DOUBLE_EQ(vat, 21 * (10 / 1.21) / 100);
    EXPECT_DOUBLE_EQ(total, 10);
    // Exact decimals, not binary products: 9,50 at 21 % carries 1,995 of
    // VAT (9.5 * 21 / 100 is 1.9949999999999999 in binary) and 7 x 4,50 is
    // 31,5.
    ASSERT_TRUE(B::CalculaTotalesFactura(9.5, false, 21, false, base, vat, total));
    EXPECT_EQ(vat, 1.995);
    EXPECT_EQ(total, 11.495);
    ASSERT_TRUE(B::CalculaTotalesFactura(31.5, false, 21, false, base, vat, total));
    EXPECT_EQ(vat, 6.615);
}

TEST(TotalesFactura, AcumulaAddsEveryCaseToTheSums)
{
    // The sums start at 1, 2 and 3, so the test proves the function adds to them and does not
    // overwrite them; after each case every sum must equal its start plus all expected outputs so
    // far.
    double sumBase = 1, sumVat = 2, sumTotal = 3;
    double expBase = 1, expVat = 2, expTotal = 3;
    for (const auto& c : kTotalsCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(B::AcumulaTotalesFactura(c.amount, c.exempt, c.rate, c.included, sumBase, sumVat, sumTotal));
        expBase += c.base;
        expVat += c.vat;
        expTotal += c.total;
        EXPECT_NEAR(sumBase, expBase, 1e-9);
        EXPECT_NEAR(sumVat, expVat, 1e-9);
        EXPECT_NEAR(sumTotal, expTotal, 1e-9);
    }
}

// Two inputs divide by zero: a rate of -100 with VAT included makes the divisor 1 + (-100) / 100 =
// 0, for the single and the accumulating call alike. The largest double with 21 % added overflows.
// The expected message names CalculaTotalesFactura in all three cases.
TEST(TotalesFactura, ErrorsAreReportedAndLeaveTheSums)
{
    const QString closing = QStringLiteral(") en procedimiento CalculaTotalesFactura del Módulo Facturacion.");
    {
        SCOPED_TRACE("rate -100 with VAT included");
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("Error 11\r (División por cero") + closing, 16, kTitle, platform::mb::OK);
        // Outputs preset to 7, 8 and 9 must come back unchanged after a failed call.
        double base = 7, vat = 8, total = 9;
        EXPECT_FALSE(B::CalculaTotalesFactura(121, false, -100, true, base, vat, total));
        EXPECT_EQ(base, 7);
        EXPECT_EQ(vat, 8);
        EXPECT_EQ(total, 9);
    }
    {
        SCOPED_TRACE("Acumula keeps the sums");
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("Error 11\r (División por cero") + closing, 16, kTitle, platform::mb::OK);
        double base = 7, vat = 8, total = 9;
        EXPECT_FALSE(B::AcumulaTotalesFactura(121, false, -100, true, base, vat, total));
        EXPECT_EQ(base, 7);
        EXPECT_EQ(vat, 8);
        EXPECT_EQ(total, 9);
    }
    {
        SCOPED_TRACE("overflow");
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("Error 6\r (Desbordamiento") + closing, 16, kTitle, platform::mb::OK);
        double base = 7, vat = 8, total = 9;
        // The largest double plus 21 % VAT exceeds the double range; only the total is checked
        // against its preset.
        EXPECT_FALSE(B::CalculaTotalesFactura(std::numeric_limits<double>::max(), false, 21, false, base, vat,
                                              total));
        EXPECT_EQ(total, 9);
    }
}

// Argument prefix passed to each money function: unit price and units from the line alias, and VAT
// type from the invoice alias, each in brackets.
const QString kLine = QStringLiteral("[L].[PRECUNID_FACTPAGDET], [L].[NUNID_FACTPAGDET], [F].[TIPOIVA_FACTPAG], ");

// The fixed builder writes the given flags after the line arguments as -1 for true and 0 for
// false. It aliases its three calls as IMPORTE, IVA and TOTAL, separated by commas, with a
// trailing space after TOTAL.
TEST(TotalesFacturaSQL, FixedBuilderCallsTheMoneyFunctionsWithTheFlagsGiven)
{
    struct Case {
        const char* name;
        std::int16_t exempt;
        std::int16_t included;
        const char* flags;
    };
    const std::vector<Case> cases = {
        {"included", 0, -1, "0, -1)"},
        {"added", 0, 0, "0, 0)"},
        {"exempt", -1, 0, "-1, 0)"},
        {"exempt, included", -1, -1, "-1, -1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString args = kLine + c.flags;
        EXPECT_EQ(B::GeneraSQLTotalesDetallesFactura(c.exempt, c.included, "F", "L").toStdString(),
                  ("LineBase(" + args + " AS IMPORTE, LineVat(" + args + " AS IVA, LineTotal(" + args + " AS TOTAL ")
                      .toStdString());
    }
}

// Both texts take the flags from the run alias's EXENTOIVA_FACT and PRECIOIVAINC_FACT and separate
// items with carriage returns. With true, base and VAT go through the SumLine functions and the
// total is their sum rounded half away from zero to two places. With false, the per-line functions
// are used.
TEST(TotalesFacturaSQL, PerRowBuilderReadsTheRunsFlagsAndSumsEachInvoiceRoundedOnce)
{
    const QString args = kLine + "[K].[EXENTOIVA_FACT], [K].[PRECIOIVAINC_FACT])";
    EXPECT_EQ(B::GeneraSQLTotalesDetallesFacturaPorSQL("K", "F", "L", true).toStdString(),
              ("SumLineBase(" + args + " AS IMPORTE, \rSumLineVat(" + args + " AS IVA, \rRoundHalfAway(SumLineBase(" +
               args + "+SumLineVat(" + args + ", 2) AS TOTAL")
                  .toStdString());
    EXPECT_EQ(B::GeneraSQLTotalesDetallesFacturaPorSQL("K", "F", "L", false).toStdString(),
              ("LineBase(" + args + " AS IMPORTE, \rLineVat(" + args + " AS IVA, \rLineTotal(" + args + " AS TOTAL")
                  .toStdString());
}

// Both builders, run on fixture lines, give the in-memory totals for each
// combination of the run's flags.
TEST(TotalesFacturaSQL, SqlSumsEqualInMemoryTotals)
{
    // One run per flag combination, numbered 0001 to 0004, each with one invoice, 00001 to 00004,
    // holding three lines at 21 %.
    DatabaseFixture db;
    struct Flags {
        bool exempt;
        bool included;
    };
    const std::vector<Flags> flags = {{false, false}, {false, true}, {true, false}, {true, true}};
    const std::vector<std::pair<double, double>> lines = {{5.5, 20}, {12.1, 3}, {0.35, 7}};
    const float rate = 21;
    int run = 0;
    for (const auto& f : flags) {
        ++run;
        // Zero-padded to the key widths: run 1 becomes 0001 and its invoice 00001.
        const QString number = QStringLiteral("%1").arg(run, 4, 10, QLatin1Char('0'));
        const QString invoice = QStringLiteral("%1").arg(run, 5, 10, QLatin1Char('0'));
        db.addRun({.number = number, .vatRate = rate, .vatExempt = f.exempt, .pricesIncludeVat = f.included});
        db.addInvoice({.number = invoice, .run = number, .vatRate = rate});
        int order = 0;
        for (const auto& [price, units] : lines)
            db.addInvoiceLine({.number = invoice, .order = ++order, .unitPrice = price, .units = units,
                               .vatRate = rate});
    }
    auto& cn = db.connection();
    // Joins runs to invoices and invoices to lines on company, contract, year and numbers, so the
    // SELECT reaches the lines of the chosen run's invoice.
    const QString from = QStringLiteral(
        " FROM (FACTURACION INNER JOIN FACTURAS_PAGADORES ON FACTURACION.COD_EMPRESA = "
        "FACTURAS_PAGADORES.COD_EMPRESA AND FACTURACION.COD_CTO = FACTURAS_PAGADORES.COD_CTO AND "
        "FACTURACION.ANYO_FACT = FACTURAS_PAGADORES.ANYO_FACTPAG AND FACTURACION.NUM_FACT = "
        "FACTURAS_PAGADORES.NUM_FACT) INNER JOIN FACTURAS_PAGADORES_DETALLES ON "
        "FACTURAS_PAGADORES.COD_EMPRESA = FACTURAS_PAGADORES_DETALLES.COD_EMPRESA AND "
        "FACTURAS_PAGADORES.COD_CTO = FACTURAS_PAGADORES_DETALLES.COD_CTO AND "
        "FACTURAS_PAGADORES.TFACT_FACTPAG = FACTURAS_PAGADORES_DETALLES.TFACT_FACTPAG AND "
        "FACTURAS_PAGADORES.ANYO_FACTPAG = FACTURAS_PAGADORES_DETALLES.ANYO_FACTPAG AND "
        "FACTURAS_PAGADORES.NUMFACT_FACTPAG = FACTURAS_PAGADORES_DETALLES.NUMFACT_FACTPAG");
    run = 0;
    for (const auto& f : flags) {
        ++run;
        SCOPED_TRACE(QStringLiteral("exempt %1, included %2").arg(f.exempt).arg(f.included).toStdString());
        double base = 0, vat = 0, total = 0;
        // In-memory reference: the line amounts 5.5 * 20 = 110, 12.1 * 3 = 36.3 and 0.35 * 7 =
        // 2.45, accumulated without rounding.
        for (const auto& [price, units] : lines)
            ASSERT_TRUE(B::AcumulaTotalesFactura(price * units, f.exempt, rate, f.included, base, vat, total));
        const QString where = QStringLiteral(" WHERE FACTURACION.NUM_FACT='%1'")
                                  .arg(run, 4, 10, QLatin1Char('0'));
        const QString perRow = B::GeneraSQLTotalesDetallesFacturaPorSQL(
            "FACTURACION", "FACTURAS_PAGADORES", "FACTURAS_PAGADORES_DETALLES", true);
        const QString fixed = B::GeneraSQLTotalesDetallesFactura(f.exempt ? -1 : 0, f.included ? -1 : 0,
                                                                 "FACTURAS_PAGADORES",
                                                                 "FACTURAS_PAGADORES_DETALLES");
        // The same FROM and WHERE are used with both builders; the database rows are summed
        // whatever their count, and at least one row is required.
        for (const QString& sql : {QStringLiteral("SELECT ") + perRow + from + where,
                                   QStringLiteral("SELECT ") + fixed + from + where}) {
            SCOPED_TRACE(sql.toStdString());
            auto rs = cn.Execute(sql);
            ASSERT_TRUE(rs);
            double sb = 0, sv = 0, st = 0;
            int rows = 0;
            while (!rs->isEOF()) {
                sb += platform::CDbl(rs->Fields("IMPORTE").Value());
                sv += platform::CDbl(rs->Fields("IVA").Value());
                st += platform::CDbl(rs->Fields("TOTAL").Value());
                ++rows;
                rs->MoveNext();
            }
            EXPECT_GE(rows, 1);
            // Rounds to cents with a tiny nudge away from zero, so a value like 1.995 that is held
            // just below its decimal still rounds to 2.00, and -1.995 to -2.00.
            const auto cents = [](double v) { return std::round(v * 100.0 + (v < 0 ? -1e-9 : 1e-9)) / 100.0; };
            // With VAT included (not exempt) the total is the prices rounded
            // once and the VAT what remains of it after the rounded base.
            const bool charged = f.included && !f.exempt;
            if (sql.startsWith(QStringLiteral("SELECT ") + perRow)) {
                // Summed: base and VAT each rounded to cents, the total the two added.
                EXPECT_NEAR(sb, cents(base), 1e-9);
                EXPECT_NEAR(sv, charged ? cents(total) - cents(base) : cents(vat), 1e-9);
                EXPECT_NEAR(st, charged ? cents(total) : cents(base) + cents(vat), 1e-9);
            } else {
                // The fixed builder's base and total may differ from the unrounded sums by 0.00005
                // per line, 0.00015 for the three lines here.
                const double currency = 0.00005 * static_cast<double>(lines.size());
                EXPECT_NEAR(sb, base, currency);
                EXPECT_NEAR(st, total, currency);
                // Each line's VAT is then its own rounded total less its rounded base.
                double lineVats = 0;
                for (const auto& [price, units] : lines) {
                    double b = 0, v = 0, t = 0;
                    ASSERT_TRUE(B::CalculaTotalesFactura(price * units, f.exempt, rate, f.included, b, v, t));
                    // When VAT is charged on included prices, each line's VAT is its rounded total
                    // less its rounded base; otherwise the unrounded line VAT is used.
                    lineVats += charged ? cents(t) - cents(b) : v;
                }
                EXPECT_NEAR(sv, charged ? lineVats : vat, currency);
            }
        }
    }
}

} // namespace
