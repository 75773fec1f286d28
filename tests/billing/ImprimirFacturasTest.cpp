/*
 * Tests for billing::ImprimirFacturas, which picks a report layout from the document type, fills
 * empty arguments with defaults and writes them back, applies the criterion as the filter and
 * shows the layout, or reports through message boxes when nothing can be shown. SetUp seeds one
 * company, contract C0001, two users, run 0001 with invoices 00001 and 00002, and run 0002 with
 * invoice 00003. Each test calls print(), which runs the function and returns the showing that
 * InformesPrueba recorded. A ScriptedPrompts object made in the test records the message boxes and
 * supplies the answers. The suite name is a macro, so the same tests can be compiled under another
 * name.
 */
#include "billing/ImprimirFacturas.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "platform/db/Recordset.h"
#include "platform/report/Render.h"
#include "tests/support/InformesPrueba.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>

#include <gtest/gtest.h>
#include <iostream>

namespace B = billing;
namespace mb = platform::mb;
using platform::Variant;
using platform::report::Orientation;
using pruebas::InformesPrueba;
using pruebas::Mostrado;
using testsupport::DatabaseFixture;

// The invoices' tests compile these again, on the program's own invoice
// layouts, under another suite name.
#ifndef IMPRIMIR_FACTURAS_TEST
#define IMPRIMIR_FACTURAS_TEST ImprimirFacturasTest
#endif

namespace {

// Title expected on every message box the function raises, whether a warning or an error.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Selects run 0001 through the invoice-side year column ANYO_FACTPAG; the invoice types are given
// criteria in this form.
const QString kRun1 =
    QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'");
// Run 0007 has no seeded invoices, so this criterion matches nothing.
const QString kEmptyRun =
    QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0007'");
// Same run as kRun1, but keyed on ANYO_FACT, the column the list types filter on.
const QString kRun1List = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACT='12' AND NUM_FACT='0001'");
// Sort that the invoice types write back into orden when it is given empty.
const QString kInvoiceSort = QStringLiteral("ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG");
// Section whose lblPIE and lblRegistro labels carry the company footer on layouts that fill it.
const QString kFooter = QStringLiteral("PieDePagina");
// Stored in REGMERC_EMPRESA by SetUp, so the tests can find it in lblRegistro.
const QString kRegistry = QStringLiteral("Inscrita en el Registro Mercantil de Madrid, Tomo 1, Folio 2");

// Arguments of ImprimirFacturas, kept by the test so it can read what the function writes back
// into them; company and contract default to the same values SetUp puts into the globals.
struct Args {
    QString tipo{};
    QString empresa = QStringLiteral("E01");
    QString contrato = QStringLiteral("C0001");
    QString criterio{};
    QString orden{};
};

// Fixture that seeds the database, runs the function and finds the resulting showing.
class IMPRIMIR_FACTURAS_TEST : public ::testing::Test {
public:
    // The globals name the seeded company and contract, so empty arguments resolve to the rows
    // that exist.
    void SetUp() override
    {
        testsupport::connectProgram(db);
        app::Globales::EMPRESA = QStringLiteral("E01");
        app::Globales::CONTRATO = QStringLiteral("C0001");

        db.addCompany();
        // These company columns feed the run header checked in TheListsOfARun; the registry text
        // is bound as parameter ?1.
        db.execute("UPDATE EMPRESAS SET CIF_EMPRESA = 'B12345674', DOMICILIO_EMPRESA = 'C/ Real, 5', "
                   "LOCALIDAD_EMPRESA = 'ALCALÁ DE HENARES', CP_EMPRESA = '28801', PROVINCIA_EMPRESA = 28, "
                   "TLF1_EMPRESA = '918880000', TIPODOMICILIO2_EMPRESA = 'Delegación', "
                   "DOMICILIO2_EMPRESA = 'C/ Mayor, 1', CP2_EMPRESA = '28001', LOCALIDAD2_EMPRESA = 'MADRID', "
                   "REGMERC_EMPRESA = ?1",
                   {Variant(kRegistry)});
        db.addContract({});
        db.addUser({.code = 10001});
        db.addUser({.code = 10002, .name = QStringLiteral("LUIS")});
        // Run 0001: two invoices with lines; run 0002: one.
        db.addInvoice({.number = QStringLiteral("00001"), .user = 10001});
        // The first line keeps the helper's default description, which the page-one test expects
        // before MERIENDA.
        db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 1});
        db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 2, .description = QStringLiteral("MERIENDA"),
                           .unitPrice = 1.25, .units = 20});
        // Invoice 00002 belongs to the second user, so run 0001 holds one invoice per user.
        db.addInvoice({.number = QStringLiteral("00002"), .user = 10002});
        db.addInvoiceLine({.number = QStringLiteral("00002"), .user = 10002});
        // Run 0002 covers February 2012; run 0001's header shows 01/01/2012 to 31/01/2012.
        db.addRun({.number = QStringLiteral("0002"), .month = 2, .start = QStringLiteral("2012-02-01"),
                   .end = QStringLiteral("2012-02-29")});
        db.addInvoice({.number = QStringLiteral("00003"), .run = QStringLiteral("0002")});
        db.addInvoiceLine({.number = QStringLiteral("00003")});
        // Footer text read back from the company view, so lblPIE is compared with the stored value
        // rather than a literal.
        pie = platform::CStr(db.scalar("SELECT PIE FROM CONS_INF_EMPRESA_ENCPIE WHERE COD_EMPRESA = 'E01'"));
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
    }

    // Prints and answers the showing it gave (null when nothing was shown).
    const Mostrado* print(Args& a)
    {
        // A call that shows nothing leaves the count of showings unchanged, and that is how a null
        // result is detected.
        const size_t before = informes.mostrados().size();
        B::ImprimirFacturas(a.tipo, a.empresa, a.contrato, a.criterio, a.orden);
        // Checked on every path, including early returns and reported errors.
        EXPECT_EQ(platform::WaitCursor::mousePointer(), 0) << "the pointer is the normal one afterwards";
        if (informes.mostrados().size() == before)
            return nullptr;
        // One call should add exactly one showing.
        EXPECT_EQ(informes.mostrados().size(), before + 1);
        return &informes.mostrados().back();
    }
    // Convenience overload: the company and contract keep their defaults, and anything written
    // back into the local Args is discarded.
    const Mostrado* print(const QString& tipo, const QString& criterio, const QString& orden = {})
    {
        Args a{.tipo = tipo, .criterio = criterio, .orden = orden};
        return print(a);
    }
    void setLayout(const Variant& value)
    {
        // No WHERE clause, so every contract row takes the value.
        db.execute("UPDATE CONTRATOS SET INFDETFACT_CTO = ?1", {value});
    }
    void setOption(const QString& option, const QString& value)
    {
        // Adds one contract option row; nothing here removes rows, so callers clear the table
        // first when options must not pile up.
        db.execute("INSERT INTO CONTRATOS_OPCIONES (COD_CTOOPC, VALOR_CTOOPC, TIPODATO_CTOOPC, COD_EMPRESA, COD_CTO) "
                   "VALUES (?1, ?2, 'Long', 'E01', 'C0001')",
                   {Variant(option), Variant(value)});
    }
    // The printed numbers of the invoices with these NUMFACT_FACTPAG, in order.
    QStringList numbers(const QStringList& invoices)
    {
        // One query per number keeps the given order, so comparing against this list checks the
        // print order too.
        QStringList result;
        for (const QString& n : invoices)
            result << platform::CStr(db.scalar("SELECT NUMFACTUR FROM CONS_INF_FACTURASPAGADOR WHERE NUMFACT_FACTPAG = ?1",
                                               {Variant(n)}));
        return result;
    }

    // Test database, shared by SetUp, the helpers and the tests.
    DatabaseFixture db;
    // Collects every showing made while the fixture lives; print() reads the most recent one.
    InformesPrueba informes;
    // Company footer read in SetUp.
    QString pie;
};

// Only an exact "DRFacturasPagador2" selects the second layout; null, empty, short, differently
// cased or unknown names all fall back to the first.
TEST_F(IMPRIMIR_FACTURAS_TEST, TheContractsLayoutChoice)
{
    // One stored layout name, with its options, and the layout and margins expected from them.
    struct Case {
        const char* name;
        Variant stored; // INFDETFACT_CTO
        std::vector<std::pair<const char*, const char*>> options;
        const char* layout;
        int top, left, right;
    };
    // Right margin is 1500 minus the left, floored at zero: left 400 gives 1100, left 700 gives
    // 800, and left 1500 or 1600 gives 0. The defaults are top 500, left 1000, right 500.
    const std::vector<Case> cases = {
        {"Null", Variant::null(), {}, "DRFacturasPagador", 500, 1000, 500},
        {"empty", Variant(""), {}, "DRFacturasPagador", 500, 1000, 500},
        {"too short", Variant("DR"), {}, "DRFacturasPagador", 500, 1000, 500},
        {"another letter case", Variant("drfacturaspagador2"), {}, "DRFacturasPagador", 500, 1000, 500},
        {"not beginning with DRF", Variant("FacturasPagador2"), {}, "DRFacturasPagador", 500, 1000, 500},
        {"an unknown DRF layout", Variant("DRFacturasPagador3"), {}, "DRFacturasPagador", 500, 1000, 500},
        {"the first by name", Variant("DRFacturasPagador"), {}, "DRFacturasPagador", 500, 1000, 500},
        {"the second without options keeps its design", Variant("DRFacturasPagador2"), {}, "DRFacturasPagador2", 500,
         1000, 500},
        {"left 400", Variant("DRFacturasPagador2"), {{"DRFacturasPagador2_MARGENIZQ", "400"}}, "DRFacturasPagador2",
         500, 400, 1100},
        {"left 1600", Variant("DRFacturasPagador2"), {{"DRFacturasPagador2_MARGENIZQ", "1600"}}, "DRFacturasPagador2",
         500, 1600, 0},
        {"left 1500", Variant("DRFacturasPagador2"), {{"DRFacturasPagador2_MARGENIZQ", "1500"}}, "DRFacturasPagador2",
         500, 1500, 0},
        {"top and left", Variant("DRFacturasPagador2"),
         {{"DRFacturasPagador2_MARGENSUP", "250"}, {"DRFacturasPagador2_MARGENIZQ", "700"}}, "DRFacturasPagador2", 250,
         700, 800},
        {"options do not move the first layout", Variant("DRFacturasPagador"),
         {{"DRFacturasPagador2_MARGENIZQ", "400"}}, "DRFacturasPagador", 500, 1000, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLayout(c.stored);
        // Clears the options left by the previous case before adding this case's own.
        db.execute("DELETE FROM CONTRATOS_OPCIONES");
        for (const auto& [option, value] : c.options)
            setOption(QString::fromLatin1(option), QString::fromLatin1(value));
        // A fresh recorder per case, so the empty check at the end covers only this case.
        ScriptedPrompts prompts;

        const Mostrado* shown = print(QStringLiteral("factura"), kRun1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->informe, QString::fromLatin1(c.layout));
        EXPECT_EQ(shown->titulo, QStringLiteral(" Factura de Pagador"));
        EXPECT_EQ(shown->margenSuperior, c.top);
        EXPECT_EQ(shown->margenIzquierdo, c.left);
        EXPECT_EQ(shown->margenDerecho, c.right);
        // The bottom margin and the orientation are the same in every case.
        EXPECT_EQ(shown->margenInferior, 750);
        EXPECT_EQ(shown->orientacion, Orientation::Portrait);
        // The expectations differ only between the first layout and any other.
        const bool first = shown->informe == QLatin1String("DRFacturasPagador");
        // The first layout carries the company's footer; the second keeps its
        // (empty, hidden) design texts.
        EXPECT_EQ(shown->etiqueta(kFooter, "lblPIE"), first ? pie : QString());
        EXPECT_EQ(shown->etiqueta(kFooter, "lblRegistro"), first ? kRegistry : QString());
        EXPECT_EQ(shown->textos("lblRegistro"), first ? QStringList({kRegistry, kRegistry}) : QStringList());
        // The run's two invoices, one a page, in the default order.
        EXPECT_EQ(shown->textos("txtNUMFACTUR"), numbers({"00001", "00002"}));
        // Two pages, one for each invoice of run 0001.
        EXPECT_EQ(shown->documento.pageCount(), 2);
        EXPECT_EQ(shown->filtro, kRun1);
        EXPECT_EQ(shown->orden, kInvoiceSort);
        // Records the mouse pointer at the time the layout was shown; 0 is expected here.
        EXPECT_EQ(shown->puntero, 0);
        EXPECT_TRUE(prompts->messageBoxes().empty());
    }
}

// Each empty argument is replaced by its default and written back into the caller's variables.
TEST_F(IMPRIMIR_FACTURAS_TEST, EmptyArgumentsTakeTheirDefaultsAndAreWrittenBack)
{
    // An invoice on another contract, so the all-empty case shows that the default criterion keeps
    // to C0001.
    db.addInvoice({.contract = QStringLiteral("C0002"), .number = QStringLiteral("00009")});
    struct Case {
        const char* name;
        Args given;
        Args written;
        QStringList printed;
    };
    // Criterion built from the company and contract alone when none is given.
    const QString contractCriterion = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001'");
    // For "relacion", kInvoiceSort is still written back into orden, although TheListsOfARun shows
    // that a list is shown unsorted.
    const std::vector<Case> cases = {
        {"all empty: every invoice of the current contract", {.empresa = "", .contrato = ""},
         {.tipo = "factura", .empresa = "E01", .contrato = "C0001", .criterio = contractCriterion,
          .orden = kInvoiceSort},
         numbers({"00001", "00002", "00003"})},
        {"a sort order given is applied", {.tipo = "factura", .criterio = kRun1, .orden = "NUMFACT_FACTPAG DESC"},
         {.tipo = "factura", .criterio = kRun1, .orden = "NUMFACT_FACTPAG DESC"}, numbers({"00002", "00001"})},
        {"a criterion given is kept", {.tipo = "factura_proforma", .criterio = kRun1},
         {.tipo = "factura_proforma", .criterio = kRun1, .orden = kInvoiceSort}, numbers({"00001", "00002"})},
        {"a list fills the invoices' sort", {.tipo = "relacion", .criterio = kRun1List},
         {.tipo = "relacion", .criterio = kRun1List, .orden = kInvoiceSort}, numbers({"00001", "00002"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        // Copied because print takes the Args by non-const reference and writes back into them.
        Args a = c.given;
        const Mostrado* shown = print(a);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(a.tipo, c.written.tipo);
        EXPECT_EQ(a.empresa, c.written.empresa);
        EXPECT_EQ(a.contrato, c.written.contrato);
        EXPECT_EQ(a.criterio, c.written.criterio);
        EXPECT_EQ(a.orden, c.written.orden);
        // Whatever criterion was written back is the filter applied to the report.
        EXPECT_EQ(shown->filtro, c.written.criterio);
        EXPECT_EQ(shown->textos("txtNUMFACTUR"), c.printed);
    }
}

// A pro-forma always uses the first layout, with its own texts, and those texts do not carry over
// to the next showing of that layout.
TEST_F(IMPRIMIR_FACTURAS_TEST, TheProFormaTextsHoldForThatShowingOnly)
{
    // The contract names the second layout, which the pro-forma ignores.
    setLayout(Variant("DRFacturasPagador2"));
    ScriptedPrompts prompts;
    const QString header = QStringLiteral("CONS_INF_FACTURASPAGADOR_Header");
    const QString footer = QStringLiteral("CONS_INF_FACTURASPAGADOR_Footer");

    // Always the first layout, whatever the contract's.
    const Mostrado* proforma = print(QStringLiteral("factura_proforma"), kRun1);
    ASSERT_NE(proforma, nullptr);
    EXPECT_EQ(proforma->informe, QStringLiteral("DRFacturasPagador"));
    EXPECT_EQ(proforma->etiqueta(header, "lbNombreDocumento"), QStringLiteral("FACTURA PROFORMA"));
    EXPECT_EQ(proforma->etiqueta(header, "lblNUMFACTUR"), QStringLiteral("NÚMERO: "));
    EXPECT_EQ(proforma->etiqueta(footer, "lblTOTAL"), QStringLiteral("Total "));
    EXPECT_EQ(proforma->etiqueta(kFooter, "lblPIE"), pie);
    EXPECT_EQ(proforma->etiqueta(kFooter, "lblRegistro"), kRegistry);
    // The document name is printed once on each of the two pages.
    EXPECT_EQ(proforma->textos("lbNombreDocumento"), QStringList({"FACTURA PROFORMA", "FACTURA PROFORMA"}));
    EXPECT_EQ(proforma->orden, kInvoiceSort);

    // The contract now names the first layout, so the ordinary invoice reuses the layout the
    // pro-forma just changed.
    setLayout(Variant("DRFacturasPagador"));
    const Mostrado* ordinary = print(QStringLiteral("factura"), kRun1);
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->informe, QStringLiteral("DRFacturasPagador"));
    EXPECT_EQ(ordinary->etiqueta(header, "lbNombreDocumento"), QStringLiteral("FACTURA"));
    EXPECT_EQ(ordinary->etiqueta(header, "lblNUMFACTUR"), QStringLiteral("Nº FACTURA:"));
    EXPECT_EQ(ordinary->etiqueta(footer, "lblTOTAL"), QStringLiteral("Total Factura:"));
    // The design texts are back on both pages.
    EXPECT_EQ(ordinary->textos("lbNombreDocumento"), QStringList({"FACTURA", "FACTURA"}));
}

// A criterion naming whole runs or whole invoice keys narrows what the grouping command reads; any
// other criterion reads everything and is filtered after.
TEST_F(IMPRIMIR_FACTURAS_TEST, OnlyTheInvoicesTheCriterionNamesAreRead)
{
    const QString command = QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping");
    // The invoices and the groups of lines (one per invoice here) the command
    // read, whatever its filter.
    const auto read = [&] {
        // Walks the command's hierarchy down to the invoice chapter and its child line groups,
        // counting stored rows at each level.
        const auto top = app::DataEnv::hierarchy(command);
        const auto invoices = top.chapter(QStringLiteral("CONS_INF_FACTURASPAGADOR"));
        const auto lines = invoices.chapter(QStringLiteral("CONS_INF_FACTURASPAGADO_GroupUSUARIO"));
        return std::make_pair(invoices.recordset().storeRows().rowCount(), lines.recordset().storeRows().rowCount());
    };
    // Number of invoices expected to be read for each criterion.
    const struct {
        QString criterio;
        int invoices; // read
    } cases[] = {
        {kRun1, 2},
        {QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUMFACT_FACTPAG='00003' "
                        "AND LETRA_FACTPAG='U' AND NUMFACTUSU_FACTPAG='0000'"),
         1},
        // Anything else is read whole and filtered, as before.
        {QStringLiteral("NUM_FACT='0001' OR NUM_FACT='0002'"), 3},
        {QStringLiteral("COD_EMPRESA='E01' AND NIF_PAG='12345678Z'"), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criterio.toStdString());
        ASSERT_NE(print(QStringLiteral("factura"), c.criterio), nullptr);
        const auto [invoices, lines] = read();
        EXPECT_EQ(invoices, c.invoices);
        // Each invoice's lines form a single group here, so the group count matches the invoice
        // count.
        EXPECT_EQ(lines, c.invoices);
        // The narrowing does not stick: the command's source is its plain SELECT after every
        // print.
        EXPECT_EQ(app::DataEnv::command(command).source, QStringLiteral("SELECT * FROM CONS_INF_FACTURASPAGADOR"));
    }
}

// With no match the invoice types warn without a final period, while the client and list types use
// the period; unknown types warn about nothing.
TEST_F(IMPRIMIR_FACTURAS_TEST, NothingToPrint)
{
    struct Case {
        const char* tipo;
        QString criterio;
        // Empty means no message box is expected.
        QString message; // empty: none
    };
    const QString noStop = QStringLiteral("No existe ninguna factura para imprimir");
    const QString stop = QStringLiteral("No existe ninguna factura para imprimir.");
    const QString emptyList = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACT='12' AND NUM_FACT='0007'");
    const std::vector<Case> cases = {
        {"factura", kEmptyRun, noStop},
        {"factura_proforma", kEmptyRun, noStop},
        {"FacturaCliente", QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTCLI='12' AND NUM_FACT='0001'"),
         stop},
        {"relacion", emptyList, stop},
        {"recibos-relacion", emptyList, stop},
        {"Factura", kRun1, {}},
        {"listado", kRun1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        ScriptedPrompts prompts;
        // The message box must match this text, these flags and this title, and is answered OK.
        if (!c.message.isEmpty())
            prompts->expect(c.message, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
        Args a{.tipo = QString::fromLatin1(c.tipo), .criterio = c.criterio};
        EXPECT_EQ(print(a), nullptr);
        EXPECT_EQ(prompts->messageBoxes().size(), c.message.isEmpty() ? 0u : 1u);
        // The type is not rewritten on any of these paths.
        EXPECT_EQ(a.tipo, QString::fromLatin1(c.tipo));
    }
}

// Client invoices use their own layout, title and sort, and carry the same company footer.
TEST_F(IMPRIMIR_FACTURAS_TEST, ClientInvoicesCarryTheCompanyFooter)
{
    // Inserted directly, because the fixture seeds only payer invoices.
    db.execute("INSERT INTO FACTURAS_CLIENTES (COD_EMPRESA, COD_CTO, TFACT_FACTCLI, ANYO_FACTCLI, NUMFACT_FACTCLI, "
               "NUM_FACT, NIF_FACTCLI, FECEMI_FACTCLI) VALUES ('E01', 'C0001', 'FACT', '12', '00001', '0001', ?1, "
               "'2012-02-01')",
               {Variant(testsupport::kClient)});
    ScriptedPrompts prompts;
    Args a{.tipo = QStringLiteral("FacturaCliente"),
           .criterio = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTCLI='12' AND NUM_FACT='0001'")};
    const Mostrado* shown = print(a);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->informe, QStringLiteral("DRFacturasCliente"));
    EXPECT_EQ(shown->titulo, QStringLiteral(" Factura de Clientes"));
    EXPECT_EQ(shown->etiqueta(kFooter, "lblPIE"), pie);
    EXPECT_EQ(shown->etiqueta(kFooter, "lblRegistro"), kRegistry);
    // The client sort is both applied to the report and written back into orden.
    EXPECT_EQ(shown->orden, QStringLiteral("ANYO_FACTCLI, NUMFACT_FACTCLI"));
    EXPECT_EQ(a.orden, QStringLiteral("ANYO_FACTCLI, NUMFACT_FACTCLI"));
}

// Both list types share one layout and differ in title and texts; the header is filled from the
// run's row.
TEST_F(IMPRIMIR_FACTURAS_TEST, TheListsOfARun)
{
    const QString header = QStringLiteral("ReportHeader");
    const QString pageHeader = QStringLiteral("PageHeader");
    ScriptedPrompts prompts;

    // A sort order given is not applied to the lists.
    const Mostrado* cobros = print(QStringLiteral("recibos-relacion"), kRun1List, QStringLiteral("NUM_FACT DESC"));
    ASSERT_NE(cobros, nullptr);
    EXPECT_EQ(cobros->informe, QStringLiteral("DRFacturasPagadorLista"));
    EXPECT_EQ(cobros->orientacion, Orientation::Portrait);
    EXPECT_EQ(cobros->titulo, QStringLiteral(" Facturación: Relación de Cobros"));
    EXPECT_EQ(cobros->etiqueta(header, "lblTituloInforme"), QStringLiteral("RELACIÓN DE COBROS"));
    EXPECT_EQ(cobros->etiqueta(pageHeader, "lblNumeroDocumento"), QStringLiteral("Número"));
    EXPECT_EQ(cobros->orden, QString());
    EXPECT_EQ(cobros->filtro, kRun1List);
    EXPECT_EQ(cobros->textos("txtNUMFACTUR"), numbers({"00001", "00002"}));

    // The run header, from the run's row.
    const auto value = [this](const char* column) {
        return platform::CStr(db.scalar(QStringLiteral("SELECT %1 FROM CONS_INF_FACTURACION WHERE NUM_FACT = '0001'")
                                            .arg(QString::fromLatin1(column))));
    };
    const std::vector<std::pair<const char*, QString>> runHeader = {
        {"lblNOMBRE_EMPRESA", QStringLiteral("SERVICIOS DEL NORTE, S.L.")},
        {"lblCIF_Empresa", QStringLiteral("B12345674")},
        {"lblDOMICILIO_EMPRESA", QStringLiteral("C/ Real, 5")},
        {"lblLOCALIDAD_EMPRESA", QStringLiteral("28801 - ALCALÁ DE HENARES")},
        {"lblCP_Y_PROVINCIA", value("PROV_EMPRESA")},
        {"lblTFNOS_EMPR", QStringLiteral("918880000")},
        {"lblNOMBRE_CLIENTE", QStringLiteral("AYUNTAMIENTO DE PRUEBA")},
        {"lblCOD_CTO", QStringLiteral("C0001")},
        {"lblDESCRIPCION_FACT", value("DESCRIPCION_FACT")},
        {"lblPERIODOFACT", value("PERIODOFACT")},
        {"lblFECINI_FACT", QStringLiteral("01/01/2012")},
        {"lblFECFIN_FACT", QStringLiteral("31/01/2012")},
    };
    // Each header label shows its expected value and is printed once in the document.
    for (const auto& [label, expected] : runHeader) {
        SCOPED_TRACE(label);
        EXPECT_EQ(cobros->etiqueta(header, label), expected);
        EXPECT_EQ(cobros->textos(label), QStringList{expected});
    }
    // The province value read from the view must not be empty; otherwise the comparison above
    // would prove nothing.
    EXPECT_FALSE(cobros->etiqueta(header, "lblCP_Y_PROVINCIA").isEmpty());

    // The next list of the same run shows the design texts again.
    const Mostrado* relacion = print(QStringLiteral("relacion"), kRun1List, QStringLiteral("NUM_FACT DESC"));
    ASSERT_NE(relacion, nullptr);
    EXPECT_EQ(relacion->informe, QStringLiteral("DRFacturasPagadorLista"));
    EXPECT_EQ(relacion->orientacion, Orientation::Portrait);
    EXPECT_EQ(relacion->titulo, QStringLiteral(" Facturación: Relación de Facturas de Pagador"));
    EXPECT_EQ(relacion->etiqueta(header, "lblTituloInforme"), QStringLiteral("RELACIÓN DE FACTURAS"));
    EXPECT_EQ(relacion->etiqueta(pageHeader, "lblNumeroDocumento"), QStringLiteral("Nº Factura"));
    // The run header is filled again for this showing.
    EXPECT_EQ(relacion->etiqueta(header, "lblCOD_CTO"), QStringLiteral("C0001"));
    EXPECT_EQ(relacion->orden, QString());

    // Both runs of the contract, in the command's own order.
    const Mostrado* both = print(QStringLiteral("relacion"), QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001'"),
                                 QStringLiteral("NUM_FACT DESC"));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->textos("txtNUMFACTUR"), numbers({"00001", "00002", "00003"}));
    EXPECT_TRUE(prompts->messageBoxes().empty());
}

// A layout that cannot be created ends in error 424, reported with the critical icon, and nothing
// is shown.
TEST_F(IMPRIMIR_FACTURAS_TEST, AMissingLayoutIsReportedWithTheNormalPointer)
{
    // Removes the maker, so this layout cannot be created.
    platform::unregisterFormMaker(QStringLiteral("DRFacturasPagadorLista"));
    ScriptedPrompts prompts;
    // Answer queued for the error box.
    prompts->answer(mb::OK);
    EXPECT_EQ(print(QStringLiteral("relacion"), kRun1List), nullptr);
    const auto boxes = prompts->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The message is "Error " and the number, a carriage return, the description in brackets, then
    // the procedure and module names.
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Error 424\r (")));
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(") en procedimiento ImprimirFacturas del Módulo Facturacion.")));
    EXPECT_EQ(boxes[0].flags, mb::OKOnly | mb::Critical);
    EXPECT_EQ(boxes[0].title, kTitle);
}

// Error 401 raised while the layout is prepared skips only the failing step and is not reported.
TEST_F(IMPRIMIR_FACTURAS_TEST, Error401WhilePreparingALayoutIsLetPass)
{
    ScriptedPrompts prompts;
    // The failing step (the orientation, which first used the layout) is
    // skipped; the rest goes on and the layout is shown.
    informes.usaSustituto(QStringLiteral("DRFacturasPagadorLista"));
    InformesPrueba::fallaAlCrear(401);
    const Mostrado* shown = print(QStringLiteral("relacion"), kRun1List);
    ASSERT_NE(shown, nullptr);
    // Landscape shows that the orientation step was the one skipped.
    EXPECT_EQ(shown->orientacion, Orientation::Landscape);
    EXPECT_EQ(shown->etiqueta(QStringLiteral("ReportHeader"), "lblCOD_CTO"), QStringLiteral("C0001"));
    EXPECT_EQ(shown->textos("txtNUMFACTUR"), numbers({"00001", "00002"}));
    EXPECT_TRUE(prompts->messageBoxes().empty());
}

// A refresh failure ends in error 3265; the half-prepared layout is dropped.
TEST_F(IMPRIMIR_FACTURAS_TEST, AnyOtherErrorWhilePreparingIsReportedAndNothingShown)
{
    ScriptedPrompts prompts;
    prompts->answer(mb::OK);
    informes.usaSustituto(QStringLiteral("DRFacturasPagadorLista"));
    InformesPrueba::fallaAlRefrescar();
    EXPECT_EQ(print(QStringLiteral("recibos-relacion"), kRun1List), nullptr);
    const auto boxes = prompts->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Error 3265\r (")));
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(") en procedimiento ImprimirFacturas del Módulo Facturacion.")));

    // The layout left half prepared (retitled, its refresh failed) is not
    // kept: the next showing starts from its design.
    const Mostrado* next = print(QStringLiteral("relacion"), kRun1List);
    ASSERT_NE(next, nullptr);
    // Orientation, title and texts are back at their design values.
    EXPECT_EQ(next->orientacion, Orientation::Portrait);
    EXPECT_EQ(next->titulo, QStringLiteral(" Facturación: Relación de Facturas de Pagador"));
    EXPECT_EQ(next->etiqueta(QStringLiteral("ReportHeader"), "lblTituloInforme"), QStringLiteral("RELACIÓN DE FACTURAS"));
    EXPECT_EQ(next->etiqueta(QStringLiteral("PageHeader"), "lblNumeroDocumento"), QStringLiteral("Nº Factura"));
}

// Renders the first page and saves it as an image, to be looked at by hand.
TEST_F(IMPRIMIR_FACTURAS_TEST, PictureOfTheFirstInvoicePage)
{
    ScriptedPrompts prompts;
    const Mostrado* shown = print(QStringLiteral("factura"), kRun1);
    ASSERT_NE(shown, nullptr);
    ASSERT_GE(shown->documento.pageCount(), 1);
    // Both lines of invoice 00001 appear on page 1, in their order.
    const QStringList page1 = shown->documento.textsOf(0, QStringLiteral("txtDESCRIPCION_FACTPAGDET"));
    EXPECT_EQ(page1, QStringList({"COMIDA", "MERIENDA"}));
    // The footer appears once on that page.
    EXPECT_EQ(shown->documento.textsOf(0, QStringLiteral("lblPIE")), QStringList{pie});

    // Page 0 is rendered at 96 dots per inch.
    const QImage image = platform::report::pageImage(shown->documento, 0, 96.0);
    ASSERT_FALSE(image.isNull());
    // The folder is created under the system temporary directory if it does not exist.
    const QString folder = QDir::temp().filePath(QStringLiteral("tarvo-screens"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("imprimir-facturas-pagina1.png"));
    ASSERT_TRUE(image.save(path));
    // Prints the file path so the image can be found after the run.
    std::cout << "Invoice page 1: " << path.toStdString() << std::endl;
}

} // namespace
