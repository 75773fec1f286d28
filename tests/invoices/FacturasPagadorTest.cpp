/*
 * Tests that the payer-invoice report lays out each invoice's page, groups, totals, roundings,
 * margins and report design correctly. The fixture derives from pruebas::ImpresionPrueba and adds
 * two users in SetUp. Each test fills db with runs, invoices and invoice lines, then calls print
 * with a document type and the criterion kRemesa1. print hands back a Mostrado* holding the report
 * name, the rendered Document and the margins used. Assertions read the texts or rectangles of
 * named controls page by page, through textsOf, itemsOf, find or inPageOrder.
 */
#include "tests/invoices/ImpresionPrueba.h"

#include "billing/GeneraFacturacion.h"
#include "billing/PideNumFacturacion.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "tests/support/ContratosImportes.h"

#include "platform/FormFactory.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "platform/report/Report.h"
#include "app/AppTitle.h"

#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

using platform::Variant;
using platform::report::Document;
using platform::report::Orientation;
using pruebas::kRemesa1;
using pruebas::Mostrado;

// setLayout and numero are the fixture's only helpers. setLayout picks which report definition the
// contract prints with, and numero looks up the invoice number as the printed report shows it.
class FacturasPagadorTest : public pruebas::ImpresionPrueba {
protected:
    void SetUp() override
    {
        // The base SetUp runs before the users are added, so its own preparation is in place
        // first.
        ImpresionPrueba::SetUp();
        // Invoice lines that name no user belong to 10001, which prints as "PÉREZ GIL, LUCÍA".
        // User 10002 prints as "PÉREZ GIL, LUIS", and the two-user tests rely on that name.
        db.addUser({.code = 10001});
        db.addUser({.code = 10002, .name = QStringLiteral("LUIS")});
    }
    // Updates every CONTRATOS row with no WHERE clause, so all contracts switch layout together.
    // shown->informe then reports the definition that was chosen.
    void setLayout(const QString& name) { db.execute("UPDATE CONTRATOS SET INFDETFACT_CTO = ?1", {Variant(name)}); }
    // The printed number is not the stored invoice key. It is NUMFACTUR from the report's query
    // view for that NUMFACT_FACTPAG, so the expectations follow whatever the view composes.
    QString numero(const QString& invoice)
    {
        return platform::CStr(db.scalar("SELECT NUMFACTUR FROM CONS_INF_FACTURASPAGADOR WHERE NUMFACT_FACTPAG = ?1",
                                        {Variant(invoice)}));
    }
};

// The controls printed on a page, top to bottom, among `names`.
QStringList inPageOrder(const Document& doc, int page, const QStringList& names)
{
    // Duplicate names are kept. A control that is printed three times appears three times, which
    // lets the group test check the repeating line rows.
    std::vector<std::pair<int, QString>> found;
    for (const auto& item : doc.page(page).items)
        if (item.control && names.contains(item.control->name))
            found.emplace_back(item.rect().top(), item.control->name);
    // stable_sort keeps items that share a top in their original page order, so ties never
    // reorder.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList result;
    for (const auto& [top, name] : found)
        result << name;
    return result;
}

// Three invoices over two users must give exactly three pages. Worked totals at 7 %: the default
// line is 20 units at 5,500, giving 110,00 base, 7,70 VAT and 117,70 total. Then 3 × 10 = 30,00,
// 2,10 and 32,10. Then 4 × 5 = 20,00, 1,40 and 21,40.
TEST_F(FacturasPagadorTest, EachInvoiceStartsAPageWithItsOwnTotalsAndTheCompanyFooter)
{
    db.addInvoice({.number = QStringLiteral("00001"), .user = 10001});
    db.addInvoiceLine({.number = QStringLiteral("00001")});
    db.addInvoice({.number = QStringLiteral("00002"), .user = 10002});
    db.addInvoiceLine({.number = QStringLiteral("00002"), .user = 10002, .unitPrice = 3, .units = 10});
    db.addInvoice({.number = QStringLiteral("00003"), .user = 10001});
    db.addInvoiceLine({.number = QStringLiteral("00003"), .unitPrice = 4, .units = 5});
    ScriptedPrompts prompts;

    const Mostrado* shown = print(QStringLiteral("factura"), kRemesa1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->informe, QStringLiteral("DRFacturasPagador"));
    const Document& doc = shown->documento;
    // This is an ASSERT because the loop below indexes pages 0 to 2 and the expected table has
    // three rows.
    ASSERT_EQ(doc.pageCount(), 3);
    struct Page {
        const char* invoice;
        const char* base;
        const char* vat;
        const char* total;
    };
    const Page pages[] = {{"00001", "110,00 €", "7,70 €", "117,70 €"},
                          {"00002", "30,00 €", "2,10 €", "32,10 €"},
                          {"00003", "20,00 €", "1,40 €", "21,40 €"}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(doc.textsOf(p, "txtNUMFACTUR"), QStringList{numero(pages[p].invoice)});
        EXPECT_EQ(doc.textsOf(p, "Función1"), QStringList{pages[p].base});
        EXPECT_EQ(doc.textsOf(p, "Función2"), QStringList{pages[p].vat});
        EXPECT_EQ(doc.textsOf(p, "Función3"), QStringList{pages[p].total});
        // Texto5, the amount to pay, must equal the invoice total on every page.
        EXPECT_EQ(doc.textsOf(p, "Texto5"), QStringList{pages[p].total}) << "the amount to pay";
        EXPECT_EQ(doc.textsOf(p, "lbNombreDocumento"), QStringList{"FACTURA"});
        EXPECT_EQ(doc.textsOf(p, "lblTOTAL"), QStringList{"Total Factura:"});
        EXPECT_EQ(doc.textsOf(p, "txtNOMBRE_EMPRESA"), QStringList{pruebas::kEmpresaNombre});
        EXPECT_EQ(doc.textsOf(p, "lblPIE"), QStringList{pie});
        EXPECT_EQ(doc.textsOf(p, "lblRegistro"), QStringList{pruebas::kRegistro});
        EXPECT_EQ(doc.textsOf(p, "txtFECEMI_FACTPAG"), QStringList{"01/02/2012"});
        EXPECT_EQ(doc.textsOf(p, "txtTIPOIVA"), QStringList{"7%"});
    }
    // The line's formats: units with two decimals, price and amount with three.
    EXPECT_EQ(doc.textsOf(0, "txtNUNID_FACTPAGDET"), QStringList{"20,00"});
    // The price has three decimals, and 20,00 × 5,500 gives the 110,000 amount.
    EXPECT_EQ(doc.textsOf(0, "txtPRECUNID_FACTPAGDET"), QStringList{"5,500 €"});
    EXPECT_EQ(doc.textsOf(0, "txtIMPORTE"), QStringList{"110,000 €"});
    // The account number is printed as the query gives it, with no grouping or masking.
    EXPECT_EQ(doc.textsOf(0, "txtCCC_PAG"), QStringList{"21000418450200051332"}) << "the account as the query gives it";
    // The page footer stands at the bottom margin.
    const auto footer = doc.itemsOf(0, "lblPIE");
    ASSERT_EQ(footer.size(), 1u);
    // The footer's top is the A4 height less 750 (the bottom margin asserted elsewhere as
    // margenInferior) less 795. Its left, 1000, is the design's left margin.
    EXPECT_EQ(footer[0]->rect().top(), platform::report::A4HeightTwips - 750 - 795);
    EXPECT_EQ(footer[0]->rect().left(), 1000);
    // Printing must not raise any message box.
    EXPECT_TRUE(prompts->messageBoxes().empty());
}

// One invoice with lines for two users prints on a single page, with a group for each user. User
// 10001 has 110 + 1,25 × 20 = 135, and user 10002 has 30. The base is 165, VAT is 11,55 and the
// total is 176,55.
TEST_F(FacturasPagadorTest, AnInvoiceOfTwoUsersPrintsTwoGroupsAndTheirSum)
{
    db.addInvoice({.number = QStringLiteral("00001"), .user = 10001});
    db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 1});
    db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 2, .description = QStringLiteral("MERIENDA"),
                       .unitPrice = 1.25, .units = 20});
    db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 3, .user = 10002, .unitPrice = 3, .units = 10});
    ScriptedPrompts prompts;

    const Mostrado* shown = print(QStringLiteral("factura"), kRemesa1);
    ASSERT_NE(shown, nullptr);
    const Document& doc = shown->documento;
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.textsOf(0, "Etiqueta14"), QStringList({"USUARIO/A:", "USUARIO/A:"}));
    EXPECT_EQ(doc.textsOf(0, "Texto1"), QStringList({"PÉREZ GIL, LUCÍA", "PÉREZ GIL, LUIS"}));
    EXPECT_EQ(doc.textsOf(0, "Etiqueta9"), QStringList({"Subtotal Usuario:", "Subtotal Usuario:"}));
    EXPECT_EQ(doc.textsOf(0, "txtST_IMPORTE"), QStringList({"135,000 €", "30,000 €"}));
    EXPECT_EQ(doc.textsOf(0, "Etiqueta13"), QStringList{"Total (base imp.):"});
    EXPECT_EQ(doc.textsOf(0, "Función1"), QStringList{"165,00 €"});
    EXPECT_EQ(doc.textsOf(0, "Función2"), QStringList{"11,55 €"});
    EXPECT_EQ(doc.textsOf(0, "Función3"), QStringList{"176,55 €"});
    // Each user's lines between its heading and its subtotal.
    EXPECT_EQ(inPageOrder(doc, 0, {"Etiqueta14", "txtDESCRIPCION_FACTPAGDET", "Etiqueta9", "Etiqueta13"}),
              QStringList({"Etiqueta14", "txtDESCRIPCION_FACTPAGDET", "txtDESCRIPCION_FACTPAGDET", "Etiqueta9",
                           "Etiqueta14", "txtDESCRIPCION_FACTPAGDET", "Etiqueta9", "Etiqueta13"}));
}

TEST_F(FacturasPagadorTest, AUsersSubtotalRoundsTheExactSumOfItsLinesBases)
{
    // With 10 % included, 86,615 × 0,25 and 11,0872 × 1 have the bases
    // 19,6852272… and 10,0792727…: exactly 29,7645 together, 29,7644999…
    // when the lines' bases are added as doubles. A second user of one line.
    db.addRun({.vatRate = 10, .pricesIncludeVat = true});
    db.addInvoice({.number = QStringLiteral("00001"), .user = 10001, .vatRate = 10});
    db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 1, .unitPrice = 86.615, .units = 0.25, .vatRate = 10});
    db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 2, .unitPrice = 11.0872, .units = 1, .vatRate = 10});
    db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 3, .user = 10002, .unitPrice = 1.7, .units = 1,
                       .vatRate = 10});
    ScriptedPrompts prompts;

    const Mostrado* shown = print(QStringLiteral("factura"), kRemesa1);
    ASSERT_NE(shown, nullptr);
    const Document& doc = shown->documento;
    ASSERT_EQ(doc.pageCount(), 1);
    // The third line is 1,7 with 10 % included, so its base is 1,5454… and it prints as 1,545.
    // That line is also user 10002's whole subtotal.
    EXPECT_EQ(doc.textsOf(0, "txtIMPORTE"), QStringList({"19,685 €", "10,079 €", "1,545 €"}));
    // 29,765 proves the subtotal rounds the exact 29,7645. Adding the printed line amounts or
    // their doubles would give 29,764.
    EXPECT_EQ(doc.textsOf(0, "txtST_IMPORTE"), QStringList({"29,765 €", "1,545 €"}));
    // The invoice's base: 31,30995… rounded once.
    EXPECT_EQ(doc.textsOf(0, "Función1"), QStringList{"31,31 €"});
}

TEST_F(FacturasPagadorTest, HalfCentTotalsRoundUpHoweverManyLinesMakeThem)
{
    // Lines of 0,50 € at 21 %: 0,105 € of VAT and 0,605 € each. Every total
    // ends in half a cent and rounds up, so base plus VAT is the total and
    // the amount to pay is the total.
    struct Case {
        const char* invoice;
        int lines;
        const char* base;
        const char* vat;
        const char* total;
    };
    // Worked rows: 3 lines give 1,50 base and 0,315 → 0,32 VAT, with total 1,815 → 1,82. 101 lines
    // give 50,50, then 10,605 → 10,61 and 61,105 → 61,11. 151 lines give 75,50, 15,855 → 15,86 and
    // 91,355 → 91,36.
    const std::vector<Case> cases = {{"00001", 1, "0,50 €", "0,11 €", "0,61 €"},
                                     {"00002", 3, "1,50 €", "0,32 €", "1,82 €"},
                                     {"00003", 5, "2,50 €", "0,53 €", "3,03 €"},
                                     {"00004", 101, "50,50 €", "10,61 €", "61,11 €"},
                                     {"00005", 151, "75,50 €", "15,86 €", "91,36 €"}};
    db.addRun({.vatRate = 21});
    for (const Case& c : cases) {
        // These invoices name no user, so every line goes to the fixture's default user.
        db.addInvoice({.number = c.invoice, .vatRate = 21});
        for (int line = 1; line <= c.lines; ++line)
            db.addInvoiceLine({.number = c.invoice, .order = line, .unitPrice = 0.5, .units = 1, .vatRate = 21});
    }
    ScriptedPrompts prompts;

    const Mostrado* shown = print(QStringLiteral("factura"), kRemesa1);
    ASSERT_NE(shown, nullptr);
    const Document& doc = shown->documento;
    int page = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invoice);
        // Pages without Función3 are skipped, so the check lands on the next page that carries
        // totals. A long invoice, such as the one with 151 lines, can span several pages before
        // its totals appear. ASSERT_LT stops the test if the totals for an invoice never appear.
        while (page < doc.pageCount() && doc.textsOf(page, "Función3").isEmpty())
            ++page;
        ASSERT_LT(page, doc.pageCount());
        EXPECT_EQ(doc.textsOf(page, "Función1"), QStringList{c.base});
        EXPECT_EQ(doc.textsOf(page, "Función2"), QStringList{c.vat});
        EXPECT_EQ(doc.textsOf(page, "Función3"), QStringList{c.total});
        EXPECT_EQ(doc.textsOf(page, "Texto5"), QStringList{c.total}) << "the amount to pay";
        ++page;
    }
}

TEST_F(FacturasPagadorTest, AGeneratedRunPrintsBaseAndVatRoundedOnceAndTheirSumAsTheTotal)
{
    // Prices with 21 % VAT included (0,49 / 1,70 / 2,91 / 4,12, ten lines
    // of 0,17 and a credit): the base is no four-place amount. VAT added to
    // three-decimal amounts (0,595, 0,605, 1,5 h at 15,55, credits): base
    // and VAT round up apart. Base and VAT print their exact sums rounded
    // once; the total and the amount to pay print the two added.
    testsupport::anadeContratosImportes(db);
    billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
        app::Globales::AnyoFacturaSeleccionado = request.anyo;
        app::Globales::NumFacturaSeleccionado = request.numFactura;
        app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
    });
    // The clock is pinned for the whole test, so the generation and the printed dates do not
    // depend on the real date.
    platform::ScopedClock clock{platform::DateValue(QDate(2012, 2, 5), QTime(10, 30))};
    const auto& runs = testsupport::importesEsperados();
    // Only the first two expected runs are generated and checked.
    for (const auto& expected : {runs[0], runs[1]}) {
        SCOPED_TRACE(expected.contrato.toStdString());
        {
            // The inner scope ends this ScriptedPrompts before printing. Its two No answers are
            // used in order: first for the summary question, then for the run-window question.
            ScriptedPrompts prompts;
            prompts->answer(platform::mb::No); // the summary
            prompts->answer(platform::mb::No); // the run window
            std::int16_t year = 2012;
            std::uint8_t month = 1;
            ASSERT_TRUE(billing::GeneraFacturacion(testsupport::kCompany, expected.contrato,
                                                   QStringLiteral("MENSUAL"), year, month));
        }
        ScriptedPrompts prompts;
        // The criterion is kRemesa1 with the test contract key replaced by this run's contract.
        // The contract is also passed as the third argument.
        const Mostrado* shown = print(QStringLiteral("factura"),
                                      QString(kRemesa1).replace(testsupport::kContract, expected.contrato),
                                      expected.contrato);
        ASSERT_NE(shown, nullptr);
        const Document& doc = shown->documento;
        int page = 0;
        for (const auto& invoice : expected.facturas) {
            SCOPED_TRACE(invoice[2]);
            while (page < doc.pageCount() && doc.textsOf(page, "Función3").isEmpty())
                ++page;
            ASSERT_LT(page, doc.pageCount());
            // Each expected invoice holds base, VAT and total as text without the euro sign, in
            // indexes 0, 1 and 2.
            const QString total = QString::fromUtf8(invoice[2]) + " €";
            EXPECT_EQ(doc.textsOf(page, "Función1"), QStringList{QString::fromUtf8(invoice[0]) + " €"});
            EXPECT_EQ(doc.textsOf(page, "Función2"), QStringList{QString::fromUtf8(invoice[1]) + " €"});
            EXPECT_EQ(doc.textsOf(page, "Función3"), QStringList{total});
            EXPECT_EQ(doc.textsOf(page, "Texto5"), QStringList{total}) << "the amount to pay";
            ++page;
        }
    }
    // Clears the hook so later tests do not inherit the scripted numbering answers.
    billing::setDialogoNumeracion({});
}

// The stationery layout DRFacturasPagador2 must leave out the letterhead and footer texts and
// place its blocks at fixed offsets from the margins.
TEST_F(FacturasPagadorTest, TheStationeryTwinPrintsNoLetterheadNorFooterTexts)
{
    setLayout(QStringLiteral("DRFacturasPagador2"));
    db.addInvoice({.number = QStringLiteral("00001")});
    db.addInvoiceLine({.number = QStringLiteral("00001")});
    db.addInvoice({.number = QStringLiteral("00002")});
    db.addInvoiceLine({.number = QStringLiteral("00002")});
    ScriptedPrompts prompts;

    const Mostrado* shown = print(QStringLiteral("factura"), kRemesa1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->informe, QStringLiteral("DRFacturasPagador2"));
    const Document& doc = shown->documento;
    ASSERT_EQ(doc.pageCount(), 2);
    // The list includes the fixture's footer text pie and the registry text, so neither may appear
    // anywhere.
    const QStringList company = {pruebas::kEmpresaNombre, "B12345674", "C/ Real, 5", "ALCALÁ DE HENARES", "28801",
                                 pie, pruebas::kRegistro};
    // Every item on every page is compared by its text, whatever control printed it.
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const auto& item : doc.page(p).items)
            EXPECT_FALSE(company.contains(item.text())) << item.control->name.toStdString() << " on page " << p;
    // doc.find must give no hits for these controls on any page.
    for (const char* name : {"txtNOMBRE_EMPRESA", "Línea1", "Etiqueta2", "txtCIF_EMPRESA", "Etiqueta3", "lblPIE",
                             "lblRegistro"})
        EXPECT_TRUE(doc.find(QString::fromUtf8(name)).empty()) << name;
    // The blocks sit higher: the invoice number at 1950, the column band at
    // 3450 below the top margin.
    EXPECT_EQ(doc.textsOf(1, "txtNUMFACTUR"), QStringList{numero("00002")});
    // Worked position: 1000 left margin + 120 and 500 top margin + 1950 give the point (1120,
    // 2450).
    EXPECT_EQ(doc.itemsOf(0, "lblNUMFACTUR").at(0)->rect().topLeft(), QPoint(1000 + 120, 500 + 1950));
    EXPECT_EQ(doc.itemsOf(0, "lblConcepto").at(0)->rect().top(), 500 + 3465);
    EXPECT_EQ(doc.itemsOf(0, "Etiqueta14").at(0)->rect().top(), 500 + 3705 + 10);
    EXPECT_EQ(doc.textsOf(0, "txtPAGADOR"), QStringList{"PÉREZ GIL, ANA"});
}

// Contract options named after the layout override its margins. The bottom margin stays at 750 in
// every case.
TEST_F(FacturasPagadorTest, TheStationeryMarginsComeFromTheContract)
{
    setLayout(QStringLiteral("DRFacturasPagador2"));
    db.addInvoice({});
    db.addInvoiceLine({});
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> options;
        int left, top, right;
    };
    // The designed margins are 1000/500/500. With a left option of 1800 the right margin becomes
    // 0, and a top option of 300 changes only the top.
    const std::vector<Case> cases = {
        {"no options: as designed", {}, 1000, 500, 500},
        {"left 1800: no right margin", {{"DRFacturasPagador2_MARGENIZQ", "1800"}}, 1800, 500, 0},
        {"top 300", {{"DRFacturasPagador2_MARGENSUP", "300"}}, 1000, 300, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are deleted at the start of each case, so a previous case's option cannot
        // leak into the next.
        db.execute("DELETE FROM CONTRATOS_OPCIONES");
        for (const auto& [option, value] : c.options)
            db.addOption({.code = QString::fromLatin1(option), .value = QString::fromLatin1(value)});
        ScriptedPrompts prompts;
        const Mostrado* shown = print(QStringLiteral("factura"), kRemesa1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->margenIzquierdo, c.left);
        EXPECT_EQ(shown->margenSuperior, c.top);
        EXPECT_EQ(shown->margenDerecho, c.right);
        EXPECT_EQ(shown->margenInferior, 750);
        // The title follows the margins at a fixed 6980 from the left. For example, left 1800 puts
        // it at (8780, 500).
        EXPECT_EQ(shown->documento.itemsOf(0, "lbNombreDocumento").at(0)->rect().topLeft(),
                  QPoint(c.left + 6980, c.top));
    }
}

// An exempt run still prints the 21 % rate, but its VAT is 0. The base is 110 + 1,25 × 4 = 115,00,
// and the total equals the base.
TEST_F(FacturasPagadorTest, AVatExemptRunPrintsNoVatAndItsExemptionText)
{
    const QString exenta = QStringLiteral("Operación exenta de IVA (art. 20.Uno.8º de la Ley 37/1992)");
    db.addRun({.vatRate = 21, .vatExempt = true});
    db.execute("UPDATE FACTURACION SET TEXTEXENTOIVA_FACT = ?1", {Variant(exenta)});
    db.addInvoice({.vatRate = 21});
    db.addInvoiceLine({.vatRate = 21});
    db.addInvoiceLine({.order = 2, .unitPrice = 1.25, .units = 4, .vatRate = 21});
    ScriptedPrompts prompts;

    const Mostrado* shown = print(QStringLiteral("factura"), kRemesa1);
    ASSERT_NE(shown, nullptr);
    const Document& doc = shown->documento;
    EXPECT_EQ(doc.textsOf(0, "txtTIPOIVA"), QStringList{"21%"});
    EXPECT_EQ(doc.textsOf(0, "Función1"), QStringList{"115,00 €"});
    EXPECT_EQ(doc.textsOf(0, "Función2"), QStringList{"0,00 €"});
    EXPECT_EQ(doc.textsOf(0, "Función3"), QStringList{"115,00 €"});
    EXPECT_EQ(doc.textsOf(0, "txtTEXTOEXENTOIVA"), QStringList{exenta});
}

// Pro-forma and ordinary invoices alternate twice on the same report, DRFacturasPagador. Every
// showing must give its own captions, so captions set for one showing never carry into the next.
TEST_F(FacturasPagadorTest, EachShowingStartsFromTheDefinition)
{
    db.addInvoice({});
    db.addInvoiceLine({});
    ScriptedPrompts prompts;
    struct Case {
        const char* tipo;
        const char* documento;
        const char* numero;
        const char* total;
    };
    for (const Case& c : {Case{"factura_proforma", "FACTURA PROFORMA", "NÚMERO: ", "Total "},
                          Case{"factura", "FACTURA", "Nº FACTURA:", "Total Factura:"},
                          Case{"factura_proforma", "FACTURA PROFORMA", "NÚMERO: ", "Total "},
                          Case{"factura", "FACTURA", "Nº FACTURA:", "Total Factura:"}}) {
        SCOPED_TRACE(c.tipo);
        const Mostrado* shown = print(QString::fromLatin1(c.tipo), kRemesa1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->informe, QStringLiteral("DRFacturasPagador"));
        EXPECT_EQ(shown->documento.textsOf(0, "lbNombreDocumento"), QStringList{QString::fromUtf8(c.documento)});
        EXPECT_EQ(shown->documento.textsOf(0, "lblNUMFACTUR"), QStringList{QString::fromUtf8(c.numero)});
        EXPECT_EQ(shown->documento.textsOf(0, "lblTOTAL"), QStringList{QString::fromUtf8(c.total)});
    }
}

// The user settings go to a temporary folder, and the left position is saved as 150 before each
// form is created. The form must restore that position, and it must save its width only when the
// preview closes.
TEST_F(FacturasPagadorTest, TheLayoutsWindowsAndDesign)
{
    QTemporaryDir settings;
    platform::setUserSettingsFolder(settings.path());
    struct Case {
        const char* name;
        const char* caption;
        const char* title;
        int width, windowWidth, windowHeight;
    };
    const Case cases[] = {
        {"DRFacturasPagador", " Factura de Pagador", "Facturas de Pagador", 9990, 10845, 11895},
        {"DRFacturasPagador2", " Factura de Pagador", "Facturas de Pagador", 9960, 10710, 11010},
        {"DRFacturasCliente", " Factura de Clientes", "Facturas de Cliente", 9990, 10845, 11895},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const auto setting = [&name](const char* key) {
            return platform::getSetting(app::appTitle(), QStringLiteral("Reports"), name + QString::fromLatin1(key),
                                        QStringLiteral("<absent>"));
        };
        platform::saveSetting(app::appTitle(), QStringLiteral("Reports"), name + QStringLiteral("Left"),
                              QStringLiteral("150"));
        // formByName builds the report from its name, and the dynamic_cast checks that the form is
        // a report.
        auto* report = dynamic_cast<platform::report::Report*>(platform::formByName(name));
        ASSERT_NE(report, nullptr);
        const platform::report::Layout& design = report->layout();
        EXPECT_EQ(design.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(design.title, QString::fromUtf8(c.title));
        EXPECT_EQ(design.width, c.width);
        EXPECT_EQ(std::vector<int>({design.leftMargin, design.topMargin, design.rightMargin, design.bottomMargin}),
                  std::vector<int>({1000, 500, 500, 750}));
        EXPECT_EQ(design.windowWidth, c.windowWidth);
        EXPECT_EQ(design.windowHeight, c.windowHeight);
        EXPECT_EQ(report->orientation(), Orientation::Portrait);
        EXPECT_EQ(report->windowTitle(), QString::fromUtf8(c.caption));
        // The saved 150 is in twips, so the comparison converts it to pixels.
        EXPECT_EQ(report->pos().x(), platform::twipsToPixelsX(150)) << "restored from the settings";
        EXPECT_EQ(setting("Width"), QStringLiteral("<absent>"));
        report->showModal();
        EXPECT_NE(setting("Width"), QStringLiteral("<absent>")) << "saved when the preview closed";
        EXPECT_EQ(setting("Left"), QStringLiteral("150"));
    }
    // Clears the override so later tests use the normal settings folder.
    platform::setUserSettingsFolder(QString());
}

} // namespace
