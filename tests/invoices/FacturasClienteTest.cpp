/*
 * Prints client invoices through the ImpresionPrueba fixture and checks the pages of the
 * DRFacturasCliente report it shows. Each test fills the fixture database with runs, invoices and
 * lines. printClients then prints "FacturaCliente" for a criterion and returns what was shown, or
 * null. The tests read texts and item positions by control name on each page. They expect one
 * invoice per set of pages, ordered by year and number; lines grouped by dining room; totals
 * rounded as they show; and no line split across a page end.
 */
#include "tests/invoices/ImpresionPrueba.h"

namespace {

using platform::Variant;
using platform::report::Document;
using pruebas::Mostrado;

// The criterion printClients uses unless given another: run 0001 of year 12 of contract C0001 in
// company E01.
const QString kClientesRemesa1 =
    QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTCLI='12' AND NUM_FACT='0001'");

class FacturasClienteTest : public pruebas::ImpresionPrueba {
protected:
    // Reads an invoice's composed number from the report's view, so the expectations follow the
    // database instead of repeating its format.
    QString numero(const QString& year, const QString& invoice)
    {
        return platform::CStr(db.scalar("SELECT NUMFACTUR FROM CONS_INF_FACTURASCLIENTE WHERE ANYO_FACTCLI = ?1 "
                                        "AND NUMFACT_FACTCLI = ?2",
                                        {Variant(year), Variant(invoice)}));
    }
    // Fails the test when nothing is shown or when another report is shown. It returns null in the
    // first case, so callers can stop with ASSERT_NE.
    const Mostrado* printClients(const QString& criterio = kClientesRemesa1)
    {
        const Mostrado* shown = print(QStringLiteral("FacturaCliente"), criterio);
        EXPECT_NE(shown, nullptr);
        if (shown) {
            EXPECT_EQ(shown->informe, QStringLiteral("DRFacturasCliente"));
        }
        return shown;
    }
};

// Invoices are added out of order: 12/00002, then 11/00009, then 12/00001. The criterion names no
// year or run, so both runs print, and the pages are expected in the order 11/00009, 12/00001,
// 12/00002.
TEST_F(FacturasClienteTest, EachInvoiceOnItsOwnPagesInOrderOfYearAndNumber)
{
    db.addRun({.year = QStringLiteral("11"), .periodYear = 2011, .start = QStringLiteral("2011-12-01"),
               .end = QStringLiteral("2011-12-31"), .issued = QStringLiteral("2012-01-02")});
    db.addRun({});
    db.addClientInvoice({.number = QStringLiteral("00002")});
    db.addClientInvoiceLine({.number = QStringLiteral("00002")});
    db.addClientInvoice({.year = QStringLiteral("11"), .number = QStringLiteral("00009")});
    db.addClientInvoiceLine({.year = QStringLiteral("11"), .number = QStringLiteral("00009")});
    db.addClientInvoice({.number = QStringLiteral("00001"), .note = QStringLiteral("Pago a 30 días")});
    db.addClientInvoiceLine({.number = QStringLiteral("00001")});
    ScriptedPrompts prompts;

    const Mostrado* shown = printClients(QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001'"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->titulo, QStringLiteral(" Factura de Clientes"));
    const Document& doc = shown->documento;
    ASSERT_EQ(doc.pageCount(), 3);
    const QStringList expected = {numero("11", "00009"), numero("12", "00001"), numero("12", "00002")};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(doc.textsOf(p, "txtNUMFACTUR"), QStringList{expected[p]});
        EXPECT_EQ(doc.textsOf(p, "Etiqueta1"), QStringList{"FACTURA"});
        EXPECT_EQ(doc.textsOf(p, "Función1"), QStringList{"100,00 €"});
        EXPECT_EQ(doc.textsOf(p, "Función3"), QStringList{"107,00 €"});
        EXPECT_EQ(doc.textsOf(p, "lblPIE"), QStringList{pie});
        EXPECT_EQ(doc.textsOf(p, "lblRegistro"), QStringList{pruebas::kRegistro});
        EXPECT_EQ(doc.textsOf(p, "txtPAGADOR"), QStringList{"AYUNTAMIENTO DE PRUEBA"});
    }
    // Page 1 holds invoice 12/00001, the one added with a note.
    EXPECT_EQ(doc.textsOf(1, "txtNOTA_FACTCLI"), QStringList{"Pago a 30 días"});
    EXPECT_EQ(doc.textsOf(1, "txtFECEMI_FACTPAG"), QStringList{"01/02/2012"});
    // The company's texts the invoice carries itself are not printed.
    EXPECT_TRUE(doc.find(QStringLiteral("txtPIE")).empty());
    EXPECT_TRUE(doc.find(QStringLiteral("txtREGMERC_EMPRESA")).empty());
    EXPECT_TRUE(doc.find(QStringLiteral("txtST_TOTAL")).empty());
}

// Subtotals show three decimals, while base, VAT and total show two. On the second page, COMEDOR
// A's 10,125 + 5,25 = 15,375 shows as a base of 15,38. Its VAT, at the rate that turned a base of
// 100,00 into a total of 107,00, is 1,07625, shown as 1,08. The total is 15,38 + 1,08 = 16,46.
TEST_F(FacturasClienteTest, LinesGroupedByDiningRoomWithSubtotalsInThreeDecimals)
{
    db.addClientInvoice({});
    db.addClientInvoiceLine({.order = 1, .diningRoom = QStringLiteral("COMEDOR A"), .unitPrice = 10.125, .units = 1});
    db.addClientInvoiceLine({.order = 2, .diningRoom = QStringLiteral("COMEDOR A"), .description = QStringLiteral("DESAYUNO"),
                             .unitPrice = 5.25, .units = 1});
    db.addClientInvoiceLine({.order = 3, .diningRoom = QStringLiteral("COMEDOR B"), .unitPrice = 2, .units = 3});
    db.addClientInvoice({.number = QStringLiteral("00002")});
    db.addClientInvoiceLine({.number = QStringLiteral("00002"), .diningRoom = QStringLiteral("COMEDOR A"),
                             .unitPrice = 10.125, .units = 1});
    db.addClientInvoiceLine({.number = QStringLiteral("00002"), .order = 2, .diningRoom = QStringLiteral("COMEDOR A"),
                             .unitPrice = 5.25, .units = 1});
    ScriptedPrompts prompts;

    const Mostrado* shown = printClients();
    ASSERT_NE(shown, nullptr);
    const Document& doc = shown->documento;
    ASSERT_EQ(doc.pageCount(), 2);
    struct Page {
        QStringList rooms, subtotals, amounts;
        const char *base, *vat, *total;
    };
    // The total is base and VAT as they show, added (21,38 + 1,50, where the
    // exact 22,87125 alone would show 22,87).
    const Page pages[] = {
        {{"COMEDOR A", "COMEDOR B"}, {"15,375 €", "6,000 €"}, {"10,125 €", "5,250 €", "6,000 €"}, "21,38 €", "1,50 €",
         "22,88 €"},
        {{"COMEDOR A"}, {"15,375 €"}, {"10,125 €", "5,250 €"}, "15,38 €", "1,08 €", "16,46 €"},
    };
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(doc.textsOf(p, "Texto1"), pages[p].rooms);
        EXPECT_EQ(doc.textsOf(p, "Etiqueta9"), QStringList(pages[p].rooms.size(), QStringLiteral("Subtotal:")));
        EXPECT_EQ(doc.textsOf(p, "txtST_IMPORTE"), pages[p].subtotals);
        EXPECT_EQ(doc.textsOf(p, "txtIMPORTE"), pages[p].amounts);
        EXPECT_EQ(doc.textsOf(p, "Función1"), QStringList{pages[p].base});
        EXPECT_EQ(doc.textsOf(p, "Función2"), QStringList{pages[p].vat});
        EXPECT_EQ(doc.textsOf(p, "Función3"), QStringList{pages[p].total});
    }
    EXPECT_EQ(doc.textsOf(0, "txtPRECUNID_FACTPAGDET"), QStringList({"10,125 €", "5,250 €", "2,000 €"}));
    // Units show two decimals and unit prices show three.
    EXPECT_EQ(doc.textsOf(0, "txtNUNID_FACTPAGDET"), QStringList({"1,00", "1,00", "3,00"}));
}

TEST_F(FacturasClienteTest, ADiningRoomsSubtotalRoundsTheExactSumOfItsLinesBases)
{
    // With 10 % included, 86,615 × 0,25 and 11,0872 × 1 have the bases
    // 19,6852272… and 10,0792727…: exactly 29,7645 together, 29,7644999…
    // when the lines' bases are added as doubles.
    db.addRun({.vatRate = 10, .pricesIncludeVat = true});
    db.addClientInvoice({});
    db.addClientInvoiceLine({.order = 1, .diningRoom = QStringLiteral("COMEDOR A"), .unitPrice = 86.615, .units = 0.25});
    db.addClientInvoiceLine({.order = 2, .diningRoom = QStringLiteral("COMEDOR A"), .unitPrice = 11.0872, .units = 1});
    db.addClientInvoiceLine({.order = 3, .diningRoom = QStringLiteral("COMEDOR B"), .unitPrice = 1.7, .units = 1});
    ScriptedPrompts prompts;

    const Mostrado* shown = printClients();
    ASSERT_NE(shown, nullptr);
    const Document& doc = shown->documento;
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.textsOf(0, "txtIMPORTE"), QStringList({"19,685 €", "10,079 €", "1,545 €"}));
    // The first subtotal rounds the exact 29,7645 up to 29,765, where rounding the sum of the
    // doubles would give 29,764. COMEDOR B's single line, 1,7 divided by 1,10, is 1,5454… and
    // shows as 1,545.
    EXPECT_EQ(doc.textsOf(0, "txtST_IMPORTE"), QStringList({"29,765 €", "1,545 €"}));
}

// Forty-five lines do not fit on one page. Every line's concept, amount and rule are expected on
// the same page, and all 45 lines print once across the two pages.
TEST_F(FacturasClienteTest, ALineAtThePageEndMovesWholeToTheNextPage)
{
    db.addClientInvoice({});
    const int lines = 45;
    for (int order = 1; order <= lines; ++order)
        db.addClientInvoiceLine({.order = order, .units = 1});
    ScriptedPrompts prompts;

    const Mostrado* shown = printClients();
    ASSERT_NE(shown, nullptr);
    const Document& doc = shown->documento;
    ASSERT_EQ(doc.pageCount(), 2);
    int printed = 0;
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const qsizetype concepts = doc.textsOf(p, "txtCOD_CONCEPTO").size();
        // Each line's amount and rule print on the page of its concept.
        EXPECT_EQ(doc.itemsOf(p, "txtIMPORTE").size(), size_t(concepts));
        EXPECT_EQ(doc.itemsOf(p, "Línea3").size(), size_t(concepts));
        printed += int(concepts);
        // No line crosses the page footer.
        for (const auto* rule : doc.itemsOf(p, "Línea3"))
            EXPECT_LE(rule->rect().top(), platform::report::A4HeightTwips - 750 - 690);
    }
    EXPECT_EQ(printed, lines);
    // The first line of the second page opens it, whole.
    const auto* first = doc.itemsOf(1, "txtCOD_CONCEPTO").at(0);
    // Both items of the first moved line sit at fixed offsets from the top of the second page,
    // which shows the line starts there whole.
    EXPECT_EQ(first->rect().top(), 500 + 30);
    EXPECT_EQ(doc.itemsOf(1, "Línea3").at(0)->rect().top(), 500 + 260);
    EXPECT_EQ(doc.textsOf(1, "Función1"), QStringList{"225,00 €"});
}

} // namespace
