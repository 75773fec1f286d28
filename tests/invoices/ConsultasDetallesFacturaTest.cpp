// The queries over one payer invoice's lines: amounts by the run's VAT
// flags, the totals row, invoices that differ only in their document text,
// lines left out, and the line window's selection.

#include "invoices/ConsultasDetallesFactura.h"

#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using invoices::ClaveFacturaPagador;
using platform::Variant;
using testsupport::DatabaseFixture;

namespace {

// Key of invoice 00001 of year 12, letter U, user number 0000; only the document varies. Tests
// that call it with no argument find the fixture's lines, so FACT must be the document those lines
// get by default.
ClaveFacturaPagador clave(const QString& documento = QStringLiteral("FACT"))
{
    return {testsupport::kCompany, testsupport::kContract, documento, QStringLiteral("12"),
            QStringLiteral("00001"),  QStringLiteral("U"),            QStringLiteral("0000")};
}

double numero(platform::db::Recordset& rs, const char* campo)
{
    // A null field becomes NaN, which fails every EXPECT_EQ and EXPECT_NEAR, so a missing amount
    // is never read as zero.
    const Variant v = rs.value(QString::fromLatin1(campo));
    return v.isNull() ? NAN : platform::CDbl(v);
}

// "concept/user name" of every row, in order.
QStringList lineas(DatabaseFixture& db, const QString& sql)
{
    QStringList filas;
    auto rs = db.connection().Execute(sql);
    // Rows are collected in the order the query returns them, so the expectations check its ORDER
    // BY. The concept is joined as returned, trailing padding included, which is why expected
    // strings such as "B2   /ANA" keep their spaces.
    for (; !rs->isEOF(); rs->MoveNext())
        filas << platform::CStr(rs->value(QStringLiteral("COD_CONCEPTO"))) + QLatin1Char('/') +
                     platform::CStr(rs->value(QStringLiteral("NOMBRE_USU")));
    return filas;
}

} // namespace

TEST(ConsultasDetallesFactura, EachLineTakesItsAmountsFromTheRunsFlagsAndTheTotalsFollow)
{
    struct Case {
        const char* name;
        bool exento, ivaIncluido;
        double importe, iva, total;
    };
    // Each line is 12.10 × 2 = 24.2 at 21 %. With VAT included the base is 24.2 / 1.21 = 20 and
    // the VAT is 4.2. With VAT added the base stays 24.2 and the VAT is 24.2 × 0.21 = 5.082, for a
    // total of 29.282. Exempt lines carry no VAT under either flag.
    const Case cases[] = {
        {"VAT included", false, true, 20, 4.2, 24.2},
        {"VAT added", false, false, 24.2, 5.082, 29.282},
        {"exempt, VAT included", true, true, 24.2, 0, 24.2},
        {"exempt", true, false, 24.2, 0, 24.2},
    };
    DatabaseFixture db;
    db.addInvoice({.vatRate = 21});
    db.addInvoiceLine({.order = 1, .unitPrice = 12.10, .units = 2});
    db.addInvoiceLine({.order = 2, .conceptCode = QStringLiteral("DES"), .description = QStringLiteral("DESAYUNO"),
                       .unitPrice = 12.10, .units = 2});
    // The same two lines are read under each pair of flags, so only the flags explain a
    // difference.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = db.connection().Execute(invoices::consultaLineasFactura(clave(), c.exento, c.ivaIncluido));
        ASSERT_EQ(rs->RecordCount(), 2);
        EXPECT_NEAR(numero(*rs, "IMPORTE"), c.importe, 1e-9);
        EXPECT_NEAR(numero(*rs, "IVA"), c.iva, 1e-9);
        EXPECT_NEAR(numero(*rs, "TOTAL"), c.total, 1e-9);

        auto totales = db.connection().Execute(invoices::consultaTotalesFactura(clave(), c.exento, c.ivaIncluido));
        ASSERT_EQ(totales->RecordCount(), 1);
        // Two lines of 2 units each.
        EXPECT_NEAR(numero(*totales, "SumaDeNUNID_FACTPAGDET"), 4, 1e-9);
        // The base and VAT sums, each rounded to cents, and those added.
        const auto cents = [](double v) { return std::round(v * 100.0) / 100.0; };
        // With VAT added, for example, 2 × 24.2 = 48.4 and 2 × 5.082 = 10.164, which rounds to
        // 10.16. The total is then 48.4 + 10.16 = 58.56.
        EXPECT_NEAR(numero(*totales, "SumaDeIMPORTE"), cents(2 * c.importe), 1e-9);
        EXPECT_NEAR(numero(*totales, "SumaDeIVA"), cents(2 * c.iva), 1e-9);
        EXPECT_NEAR(numero(*totales, "SumaDeTOTAL"), cents(2 * c.importe) + cents(2 * c.iva), 1e-9);
        // The totals row also carries the invoice's payer.
        EXPECT_EQ(platform::CStr(totales->value(QStringLiteral("NIF_PAG"))), testsupport::kPayer);
    }
}

// Two lines at 10 % VAT included whose bases never end (0,0001 / 1,1 and
// 0,0054 / 1,1) but add up to exactly half a cent: the totals row rounds that
// exact sum, as the run window and the receipts do, not the lines' doubles.
TEST(ConsultasDetallesFactura, TheTotalsRoundTheLinesExactSumNotTheirDoubles)
{
    DatabaseFixture db;
    db.addInvoice({.vatRate = 10});
    db.addInvoiceLine({.order = 1, .unitPrice = 0.0001, .units = 1, .vatRate = 10});
    db.addInvoiceLine({.order = 2, .conceptCode = QStringLiteral("DES"), .description = QStringLiteral("DESAYUNO"),
                       .unitPrice = 0.0054, .units = 1, .vatRate = 10});
    auto totales = db.connection().Execute(invoices::consultaTotalesFactura(clave(), false, true));
    ASSERT_EQ(totales->RecordCount(), 1);
    // The exact base is 0.0055 / 1.1 = 0.005, which rounds up to 0.01. The VAT is 0.0055 − 0.005 =
    // 0.0005, which rounds to 0.00. Exact equality holds only if the query rounds that exact sum.
    EXPECT_EQ(numero(*totales, "SumaDeIMPORTE"), 0.01);
    EXPECT_EQ(numero(*totales, "SumaDeIVA"), 0.0);
    EXPECT_EQ(numero(*totales, "SumaDeTOTAL"), 0.01);
    EXPECT_EQ(numero(*totales, "SumaDeNUNID_FACTPAGDET"), 2.0);
}

TEST(ConsultasDetallesFactura, AnInvoiceAndACreditInvoiceOfOneNumberKeepTheirOwnLines)
{
    DatabaseFixture db;
    // Both invoices share every key column except the document, so the queries must filter on it.
    db.addInvoice({.document = QStringLiteral("FAC")});
    db.addInvoice({.document = QStringLiteral("ABO")});
    db.addInvoiceLine({.document = QStringLiteral("FAC"), .order = 1, .unitPrice = 10, .units = 1});
    db.addInvoiceLine({.document = QStringLiteral("FAC"), .order = 2, .conceptCode = QStringLiteral("DES"),
                       .unitPrice = 10, .units = 2});
    db.addInvoiceLine({.document = QStringLiteral("ABO"), .order = 1, .conceptCode = QStringLiteral("MER"),
                       .unitPrice = -4, .units = 1});
    struct Case {
        const char* documento;
        QStringList lineas;
        double total;
    };
    // The totals imply 7 % VAT added. FAC is 10 + 2 × 10 = 30, plus 2.10, giving 32.10. ABO is −4
    // − 0.28 = −4.28.
    const Case cases[] = {
        {"FAC", {"COM  /LUCÍA", "DES  /LUCÍA"}, 32.1},
        {"ABO", {"MER  /LUCÍA"}, -4.28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.documento);
        const ClaveFacturaPagador k = clave(QString::fromLatin1(c.documento));
        EXPECT_EQ(lineas(db, invoices::consultaLineasFactura(k, false, false)), c.lineas);
        auto totales = db.connection().Execute(invoices::consultaTotalesFactura(k, false, false));
        ASSERT_EQ(totales->RecordCount(), 1);
        EXPECT_NEAR(numero(*totales, "SumaDeTOTAL"), c.total, 1e-9);
    }
}

TEST(ConsultasDetallesFactura, LinesGoByUserNameThenOrderAndALineWithoutItsUserIsLeftOut)
{
    DatabaseFixture db;
    db.addUser({.code = 10001, .name = QStringLiteral("MARTA")});
    db.addUser({.code = 10002, .name = QStringLiteral("ANA")});
    db.addInvoice({});
    db.addInvoiceLine({.order = 1, .conceptCode = QStringLiteral("A1"), .user = 10001});
    db.addInvoiceLine({.order = 2, .conceptCode = QStringLiteral("B2"), .user = 10002});
    db.addInvoiceLine({.order = 3, .conceptCode = QStringLiteral("A3"), .user = 10001});
    db.addInvoiceLine({.order = 4, .conceptCode = QStringLiteral("B0"), .user = 10002});
    db.addInvoiceLine({.order = 5, .conceptCode = QStringLiteral("SIN"), .unitPrice = 100});
    // The user is cleared after insertion, so this line has no user to join with.
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET COD_USU = NULL WHERE COD_CONCEPTO = 'SIN'"));

    // Lines are ordered by user name, so ANA comes before MARTA, and then by line order, so B2
    // (order 2) comes before B0 (order 4).
    EXPECT_EQ(lineas(db, invoices::consultaLineasFactura(clave(), false, false)),
              QStringList({"B2   /ANA", "B0   /ANA", "A1   /MARTA", "A3   /MARTA"}));
    auto totales = db.connection().Execute(invoices::consultaTotalesFactura(clave(), true, false));
    // Only the four lines with a user are summed: 4 × 5.5 × 20 = 440. The user-less line, priced
    // at 100, would push the sum above that.
    EXPECT_NEAR(numero(*totales, "SumaDeIMPORTE"), 4 * 5.5 * 20, 1e-9);

    // The invoice without lines: no totals row.
    db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES_DETALLES"));
    // An invoice with no lines yields no row, rather than a row of null sums.
    EXPECT_EQ(db.connection().Execute(invoices::consultaTotalesFactura(clave(), false, false))->RecordCount(), 0);
}

TEST(ConsultasDetallesFactura, TheLineWindowNarrowsByWhatItIsGivenAndQuotesIt)
{
    DatabaseFixture db;
    db.addInvoice({});
    db.addInvoiceLine({.order = 2, .description = QStringLiteral("COMIDA D'ANA")});
    db.addInvoiceLine({.order = 1, .conceptCode = QStringLiteral("DES"), .description = QStringLiteral("DESAYUNO")});
    db.addInvoiceLine({.order = 3, .description = QStringLiteral("COMIDA")});

    auto orden = [&](const QString& sql) {
        QStringList filas;
        for (auto rs = db.connection().Execute(sql); !rs->isEOF(); rs->MoveNext())
            filas << platform::CStr(rs->value(QStringLiteral("ORDEN_FACTPAGDET")));
        return filas;
    };
    // With no concept and no description, every line of the invoice comes back, ordered by line
    // order.
    EXPECT_EQ(orden(invoices::consultaDetallesLinea(clave(), {}, {})), QStringList({"1", "2", "3"}));
    EXPECT_EQ(orden(invoices::consultaDetallesLinea(clave(), QStringLiteral("COM"), QStringLiteral("COMIDA D'ANA"))),
              QStringList({"2"}));
    // The concept alone selects both COM lines and leaves out DESAYUNO.
    EXPECT_EQ(orden(invoices::consultaDetallesLinea(clave(), QStringLiteral("COM"), {})), QStringList({"2", "3"}));
    // A different document matches none of the lines.
    EXPECT_EQ(orden(invoices::consultaDetallesLinea(clave(QStringLiteral("ABON")), {}, {})), QStringList());
    // A value containing quotes is matched as a literal and selects nothing, instead of widening
    // the filter.
    EXPECT_EQ(orden(invoices::consultaDetallesLinea(clave(), {}, QStringLiteral("X' OR '1'='1"))), QStringList());
}

TEST(ConsultasDetallesFactura, TheTotalsRowAddsManyHalfCentLinesExactly)
{
    // 101 lines of 0,50 € at 21 %: 50,50 + 10,605 = 61,105, shown 61,11.
    DatabaseFixture db;
    db.addInvoice({.vatRate = 21});
    for (int line = 1; line <= 101; ++line)
        db.addInvoiceLine({.order = line, .unitPrice = 0.5, .units = 1, .vatRate = 21});
    auto totales = db.connection().Execute(invoices::consultaTotalesFactura(clave(), false, false));
    ASSERT_EQ(totales->RecordCount(), 1);
    EXPECT_EQ(numero(*totales, "SumaDeIMPORTE"), 50.5);
    // 101 × 0.105 = 10.605 exactly. Adding 101 per-line doubles could land just below .605 and
    // round down to 10.60.
    EXPECT_EQ(numero(*totales, "SumaDeIVA"), 10.61); // 10,605 rounded once
    EXPECT_EQ(numero(*totales, "SumaDeTOTAL"), 61.11); // 50,50 + 10,61
    const QString shown = QStringLiteral("#,##0.00 €");
    // The format puts a decimal comma and the euro sign on the rounded sums.
    EXPECT_EQ(platform::Format(totales->value(QStringLiteral("SumaDeIVA")), shown), QStringLiteral("10,61 €"));
    EXPECT_EQ(platform::Format(totales->value(QStringLiteral("SumaDeTOTAL")), shown), QStringLiteral("61,11 €"));
}
