// The four list layouts laid out over fixture data: the run list printed
// through the billing engine, the payer and user lists fed directly through
// their commands of the data environment.

#include "tests/invoices/ImpresionPrueba.h"

#include "invoices/DRPagadoresConUsuarios.h"
#include "invoices/DRPagadoresListaGeneral.h"
#include "invoices/DRUsuariosListaGeneral.h"

#include "app/DataEnv.h"

#include "platform/Clock.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/report/Report.h"

#include <algorithm>

namespace {

using platform::Variant;
using platform::report::Document;
using pruebas::Mostrado;

// Checks four list layouts against fixture data: the invoice run list and its collection-list
// twin, printed through print() with kRunList as the filter that picks run 0001, plus the general
// payer list, the payers-with-users list and the general user list, each laid out by opening its
// grouping command. The helpers textos and enOrden flatten a page into its texts in reading order,
// so tests can assert on row order and compare whole pages. The fixture opens the data environment
// before each test and unloads the three list forms after it.
const QString kRunList = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACT='12' AND NUM_FACT='0001'");

// Every text of a page as "control=text", top to bottom, left to right.
QStringList textos(const Document& doc, int page)
{
    // Only text items are kept, as pointers into the document's own page, so the document must
    // outlive this call.
    std::vector<const platform::report::PageItem*> items;
    for (const auto& item : doc.page(page).items)
        if (item.kind() == platform::report::PageItem::Kind::Text)
            items.push_back(&item);
    // A stable sort orders by top, then left; items at the same position keep the order the page
    // holds them in, so the result is repeatable.
    std::stable_sort(items.begin(), items.end(), [](const auto* a, const auto* b) {
        return std::pair(a->rect().top(), a->rect().left()) < std::pair(b->rect().top(), b->rect().left());
    });
    QStringList out;
    for (const auto* item : items)
        out << item->control->name + QLatin1Char('=') + item->text();
    return out;
}

// The names of `wanted` in the order a page prints them.
QStringList enOrden(const Document& doc, int page, const QStringList& wanted)
{
    QStringList out;
    for (const QString& t : textos(doc, page)) {
        // The control name is whatever comes before the first '='; a text that itself holds '='
        // does not disturb it.
        const QString name = t.section(QLatin1Char('='), 0, 0);
        if (wanted.contains(name))
            out << name;
    }
    return out;
}

// Each test builds its rows through db and either prints through ImpresionPrueba or lays out a
// form directly through listado.
class ListadosTest : public pruebas::ImpresionPrueba {
protected:
    void SetUp() override
    {
        ImpresionPrueba::SetUp();
        // Called after the base SetUp, so the data environment opens over the fixture database it
        // prepared.
        app::DataEnv::openTARVO();
    }
    void TearDown() override
    {
        // These are the forms that listado and the direct layouts may load; unloading them keeps a
        // laid-out form from carrying into the next test.
        for (const char* nombre : {"DRPagadoresListaGeneral", "DRPagadoresConUsuarios", "DRUsuariosListaGeneral"})
            platform::unloadForm(platform::findForm(QString::fromLatin1(nombre)));
        ImpresionPrueba::TearDown();
    }
    // Three invoices of run 0001: 1, 2 and 1 lines.
    void tresFacturas(double vatRate = 7)
    {
        db.addUser({.code = 10001});
        db.addUser({.code = 10002, .name = QStringLiteral("LUIS")});
        db.addInvoice({.number = QStringLiteral("00001"), .user = 10001, .vatRate = vatRate});
        db.addInvoiceLine({.number = QStringLiteral("00001"), .vatRate = vatRate});
        db.addInvoice({.number = QStringLiteral("00002"), .user = 10002, .vatRate = vatRate});
        db.addInvoiceLine({.number = QStringLiteral("00002"), .user = 10002, .vatRate = vatRate});
        // Invoice 2's second line is 1.25 × 4 = 5, so its base is the default line's 110 plus 5 =
        // 115.
        db.addInvoiceLine({.number = QStringLiteral("00002"), .order = 2, .user = 10002,
                           .description = QStringLiteral("MERIENDA"), .unitPrice = 1.25, .units = 4,
                           .vatRate = vatRate});
        db.addInvoice({.number = QStringLiteral("00003"), .user = 10001, .vatRate = vatRate});
        // Invoice 3's single line is 4 × 5 = 20; with invoice 1's 110 the run's bases total 110 +
        // 115 + 20 = 245.
        db.addInvoiceLine({.number = QStringLiteral("00003"), .unitPrice = 4, .units = 5, .vatRate = vatRate});
    }
    // A layout of the payer and user lists laid out over its command, its
    // level-2 statement `inner`.
    template <class R>
    const Document& listado(const QString& comando, const QString& inner)
    {
        // The inner statement must be set before Open, since opening the command runs it; refresh
        // then lays the form out over the open data.
        app::DataEnv::setHierarchySource(comando, inner);
        app::DataEnv::Open(comando);
        R& report = platform::form<R>();
        report.refresh();
        return report.document();
    }

    // A fixed clock, so the footer date and time can be asserted exactly.
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 11, 5), QTime(9, 7))};
};

TEST_F(ListadosTest, ARunOfThreeInvoicesWithTheirLinesSubtotalsAndASummaryPage)
{
    tresFacturas();
    ScriptedPrompts prompts;
    const Mostrado* shown = print(QStringLiteral("relacion"), kRunList);
    ASSERT_NE(shown, nullptr);
    const Document& doc = shown->documento;
    // Page 1 holds the three invoices and page 2 only the summary, as the footer "Pag. n de 2"
    // checks below confirm.
    ASSERT_EQ(doc.pageCount(), 2);

    // Page 1: the report header, then each invoice's yellow row, its lines
    // and its subtotal row.
    EXPECT_EQ(doc.textsOf(0, "lblTituloInforme"), QStringList{"RELACIÓN DE FACTURAS"});
    EXPECT_EQ(doc.textsOf(0, "lblNOMBRE_EMPRESA"), QStringList{pruebas::kEmpresaNombre});
    const QStringList fila = {"txtNUMFACTUR", "txtDESCRIPCION_FACTPAGDET", "Función7"};
    // The expected order follows the 1, 2 and 1 lines of tresFacturas: number, one description per
    // line, then the subtotal.
    EXPECT_EQ(enOrden(doc, 0, fila),
              QStringList({"txtNUMFACTUR", "txtDESCRIPCION_FACTPAGDET", "Función7", "txtNUMFACTUR",
                           "txtDESCRIPCION_FACTPAGDET", "txtDESCRIPCION_FACTPAGDET", "Función7", "txtNUMFACTUR",
                           "txtDESCRIPCION_FACTPAGDET", "Función7"}));
    // One yellow shape per invoice row, hence three.
    EXPECT_EQ(doc.itemsOf(0, "Forma5").size(), 3u);
    EXPECT_EQ(doc.itemsOf(0, "Forma5").front()->control->fillColor, QColor(0xFF, 0xFF, 0xC0));
    // The 7% VAT runs 110 → 7,70, 115 → 8,05 and 20 → 1,40, and Función7 adds it to the base row
    // by row.
    EXPECT_EQ(doc.textsOf(0, "Función5"), QStringList({"110,00 €", "115,00 €", "20,00 €"}));
    EXPECT_EQ(doc.textsOf(0, "Función6"), QStringList({"7,70 €", "8,05 €", "1,40 €"}));
    EXPECT_EQ(doc.textsOf(0, "Función7"), QStringList({"117,70 €", "123,05 €", "21,40 €"}));
    EXPECT_EQ(doc.textsOf(0, "Texto1"), QStringList({"7", "7", "7"}));
    // One amount per invoice line, four in all, printed with three decimals where the subtotals
    // use two.
    EXPECT_EQ(doc.textsOf(0, "txtIMPORTE"), QStringList({"110,000 €", "110,000 €", "5,000 €", "20,000 €"}));
    // The summary heading must not leak onto the invoice page.
    EXPECT_TRUE(doc.textsOf(0, "Etiqueta36").isEmpty());

    // Page 2: the summary alone.
    EXPECT_EQ(doc.textsOf(1, "Etiqueta36"), QStringList{"RESUMEN FACTURACIÓN"});
    EXPECT_TRUE(doc.textsOf(1, "txtNUMFACTUR").isEmpty());
    EXPECT_EQ(doc.textsOf(1, "Etiqueta10"), QStringList{"Nº de Facturas Pagador:"});
    // The summary totals are 245 + 17,15 = 262,15 over 3 invoices.
    EXPECT_EQ(doc.textsOf(1, "Función4"), QStringList{"3"});
    EXPECT_EQ(doc.textsOf(1, "Función1"), QStringList{"245,00 €"});
    EXPECT_EQ(doc.textsOf(1, "Función2"), QStringList{"17,15 €"});
    EXPECT_EQ(doc.textsOf(1, "Función3"), QStringList{"262,15 €"});
    EXPECT_EQ(doc.textsOf(1, "txtTIPOIVA"), QStringList{"7%"});
    EXPECT_EQ(doc.textsOf(1, "Texto2"), QStringList{"C0001"});

    // Every page: the page header and the footer with its page, date and time.
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(doc.textsOf(p, "lblNumeroDocumento"), QStringList{"Nº Factura"});
        EXPECT_EQ(doc.textsOf(p, "Etiqueta12"), QStringList{QStringLiteral("Pag. %1 de 2").arg(p + 1)});
        EXPECT_EQ(doc.textsOf(p, "Etiqueta13"), QStringList{"05/11/2026"});
        EXPECT_EQ(doc.textsOf(p, "Etiqueta11"), QStringList{"9:07"});
    }
    // A clean print raises no message box.
    EXPECT_TRUE(prompts->messageBoxes().empty());
}

TEST_F(ListadosTest, TheCollectionListDiffersOnlyInCaptionTitleAndFirstColumn)
{
    tresFacturas();
    ScriptedPrompts prompts;
    const Mostrado* primero = print(QStringLiteral("relacion"), kRunList);
    ASSERT_NE(primero, nullptr);
    // Copied: the next showing may move the list of showings.
    const Mostrado relacion = *primero;
    const Mostrado* facturas = &relacion;
    const Mostrado* cobros = print(QStringLiteral("recibos-relacion"), kRunList);
    ASSERT_NE(cobros, nullptr);
    EXPECT_EQ(facturas->titulo, QStringLiteral(" Facturación: Relación de Facturas de Pagador"));
    EXPECT_EQ(cobros->titulo, QStringLiteral(" Facturación: Relación de Cobros"));
    ASSERT_EQ(cobros->documento.pageCount(), facturas->documento.pageCount());
    for (int p = 0; p < facturas->documento.pageCount(); ++p) {
        SCOPED_TRACE(p);
        QStringList a = textos(facturas->documento, p);
        QStringList b = textos(cobros->documento, p);
        // cambia rewrites only the first match, and only in the invoice list's texts, so every
        // remaining line of both documents must be equal.
        const auto cambia = [](QStringList& list, const QString& from, const QString& to) {
            const qsizetype i = list.indexOf(from);
            if (i >= 0)
                list[i] = to;
        };
        cambia(a, QStringLiteral("lblTituloInforme=RELACIÓN DE FACTURAS"), QStringLiteral("lblTituloInforme=RELACIÓN DE COBROS"));
        cambia(a, QStringLiteral("lblNumeroDocumento=Nº Factura"), QStringLiteral("lblNumeroDocumento=Número"));
        EXPECT_EQ(a, b);
    }
    EXPECT_EQ(cobros->documento.textsOf(0, "lblTituloInforme"), QStringList{"RELACIÓN DE COBROS"});
    // The first column heading is checked on page 2 as well, since the page header repeats on
    // every page.
    EXPECT_EQ(cobros->documento.textsOf(1, "lblNumeroDocumento"), QStringList{"Número"});
}

TEST_F(ListadosTest, AVatExemptRunListsNoVat)
{
    // The run is flagged exempt, so its 21% rate must not produce any VAT.
    db.addRun({.vatRate = 21, .vatExempt = true});
    tresFacturas(21);
    ScriptedPrompts prompts;
    const Mostrado* shown = print(QStringLiteral("relacion"), kRunList);
    ASSERT_NE(shown, nullptr);
    const Document& doc = shown->documento;
    EXPECT_EQ(doc.textsOf(0, "Función6"), QStringList({"0,00 €", "0,00 €", "0,00 €"}));
    // With zero VAT, each invoice total equals its base.
    EXPECT_EQ(doc.textsOf(0, "Función7"), doc.textsOf(0, "Función5"));
    // The summary is taken from the last page rather than a fixed index, since this test does not
    // pin the page count.
    const int resumen = doc.pageCount() - 1;
    EXPECT_EQ(doc.textsOf(resumen, "Función2"), QStringList{"0,00 €"});
    EXPECT_EQ(doc.textsOf(resumen, "Función1"), QStringList{"245,00 €"});
    EXPECT_EQ(doc.textsOf(resumen, "Función3"), doc.textsOf(resumen, "Función1"));
}

TEST_F(ListadosTest, TheGeneralPayerListPrintsABlockPerContractEachOnItsOwnPage)
{
    // The first payer uses fixture defaults and is expected as "PÉREZ GIL, ANA" under contract
    // C0001.
    db.addPayer({});
    db.addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("ABAD"), .name = QStringLiteral("EVA")});
    db.addContract({.code = QStringLiteral("C0002"), .object = QStringLiteral("TRANSPORTE")});
    db.addPayer({.contract = QStringLiteral("C0002"), .surname1 = QStringLiteral("ZAPATA")});
    // A locality that reads like a date prints as it is.
    db.execute("UPDATE PAGADORES SET LOCALIDAD_PAG = '1-2-03' WHERE COD_CTO = 'C0002'");

    const Document& doc = listado<invoices::DRPagadoresListaGeneral>(
        QStringLiteral("CONS_INF_PAGADORES_GENERAL_Grouping"),
        QStringLiteral("SELECT * FROM CONS_INF_PAGADORES_BASE WHERE COD_EMPRESA = 'E01' ORDER BY COD_CTO, PAGADOR"));
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList porPagina[] = {{"ABAD GIL, EVA", "PÉREZ GIL, ANA"}, {"ZAPATA GIL, ANA"}};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(doc.textsOf(p, "Etiqueta1"), QStringList{"LISTADO GENERAL DE PAGADORES"});
        EXPECT_EQ(doc.textsOf(p, "txtCOD_CTO"), QStringList{p == 0 ? "C0001" : "C0002"});
        EXPECT_EQ(doc.textsOf(p, "Texto1"), QStringList{p == 0 ? "COMEDOR ESCOLAR" : "TRANSPORTE"});
        EXPECT_EQ(doc.textsOf(p, "txtPAGADOR"), porPagina[p]);
        EXPECT_EQ(doc.textsOf(p, "Etiqueta4"), QStringList{"Nº de Pagadores:"});
        // The per-page count follows the block: 2 payers on page 1, 1 on page 2.
        EXPECT_EQ(doc.textsOf(p, "Función1"), QStringList{QString::number(porPagina[p].size())});
        EXPECT_EQ(doc.textsOf(p, "Etiqueta12"), QStringList{QStringLiteral("Pag. %1 de 2").arg(p + 1)});
        EXPECT_EQ(doc.textsOf(p, "Etiqueta13"), QStringList{"05/11/2026"});
    }
    // The ZAPATA payer under C0002 is on page 2, where the altered locality prints.
    EXPECT_EQ(doc.textsOf(1, "txtLOCALIDAD_PAG"), QStringList{"1-2-03"});
}

TEST_F(ListadosTest, ThePayersWithUsersRunOnAndRepeatTheFirstContractInEveryPageHeader)
{
    db.addContract({.code = QStringLiteral("C0002"), .object = QStringLiteral("TRANSPORTE")});
    // Enough users for more than one page.
    for (int i = 0; i < 70; ++i)
        db.addUser({.code = 10001 + i, .name = QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0'))});
    // One user under C0002 gives the second contract a block of its own.
    db.addUser({.contract = QStringLiteral("C0002"), .code = 20001});

    // Two inner statements are set: the payers and, below them, the users of each payer.
    app::DataEnv::setHierarchySources(
        QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS_Grouping"),
        QStringLiteral("SELECT * FROM CONS_INF_PAGADORES_BASE WHERE COD_EMPRESA = 'E01' ORDER BY COD_CTO, PAGADOR"),
        QStringLiteral("SELECT * FROM CONS_INF_USUARIOS_PARAPAGADORES ORDER BY USUARIO"));
    app::DataEnv::Open(QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS_Grouping"));
    auto& report = platform::form<invoices::DRPagadoresConUsuarios>();
    // Each header label gets its own name as its caption, so the assertions see which label
    // printed on a page without depending on its data.
    for (const char* label : {"lblNOMBRE_EMPRESA", "lblNOMBRE_CLIENTE", "lblCOD_CTO", "lblOBJ_CTO"})
        report.control(QStringLiteral("PageHeader"), QString::fromLatin1(label)).caption = QString::fromLatin1(label);
    report.refresh();
    const Document& doc = report.document();
    ASSERT_GE(doc.pageCount(), 2);
    for (int p = 0; p < doc.pageCount(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(doc.textsOf(p, "lblCOD_CTO"), QStringList{"lblCOD_CTO"});
        EXPECT_EQ(doc.textsOf(p, "Etiqueta1"), QStringList{"LISTADO GENERAL DE PAGADORES"});
    }
    // The second contract's payer follows the first block's counts on the
    // same page.
    const int last = doc.pageCount() - 1;
    const QStringList orden = enOrden(doc, last, {"Función1", "txtPAGADOR", "Texto8"});
    // The last four entries show the first block's payer count, then the C0002 payer with its
    // Texto8, then that block's own count, all on one page.
    EXPECT_EQ(orden.mid(orden.size() - 4), QStringList({"Función1", "txtPAGADOR", "Texto8", "Función1"}));
    EXPECT_EQ(doc.textsOf(last, "Función1"), QStringList({"1", "1"}));
    // Users per block: 70 under C0001 and 1 under C0002.
    EXPECT_EQ(doc.textsOf(last, "Función3"), QStringList({"70", "1"}));
    EXPECT_EQ(doc.textsOf(last, "Función2").last(), QStringLiteral("1"));
    // The account prints unformatted here.
    EXPECT_EQ(doc.textsOf(0, "Texto6").first(), QStringLiteral("21000418450200051332"));
}

TEST_F(ListadosTest, UserListDatesAndAccounts)
{
    db.addUser({.code = 10001});
    db.addUser({.code = 10002, .name = QStringLiteral("LUIS"), .state = QStringLiteral("B"),
                .left = QStringLiteral("2012-03-15")});
    // An empty account gives this user a blank account cell.
    db.addUser({.code = 10003, .name = QStringLiteral("MARTA"), .account = QString()});

    const Document& doc = listado<invoices::DRUsuariosListaGeneral>(
        QStringLiteral("CONS_INF_USUARIOS_GENERAL_Grouping"),
        QStringLiteral("SELECT * FROM CONS_INF_USUARIOS_BASE WHERE COD_EMPRESA = 'E01' ORDER BY USUARIO"));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.textsOf(0, "txtUSUARIO"), QStringList({"PÉREZ GIL, LUCÍA", "PÉREZ GIL, LUIS", "PÉREZ GIL, MARTA"}));
    EXPECT_EQ(doc.textsOf(0, "txtESTADOUSU"), QStringList({"ALTA", "BAJA", "ALTA"}));
    EXPECT_EQ(doc.textsOf(0, "txtFALTA_USU"), QStringList({"01/01/2012", "01/01/2012", "01/01/2012"}));
    // Only the departed user has a leaving date.
    QStringList bajas = doc.textsOf(0, "txtFBAJAUSU");
    // Blank cells are dropped, so only real leaving dates are compared.
    bajas.removeAll(QString());
    EXPECT_EQ(bajas, QStringList{"15/03/2012"});
    QStringList cuentas = doc.textsOf(0, "txtCCCPAG_USU");
    cuentas.removeAll(QString());
    // Two formatted accounts remain once MARTA's blank cell is removed.
    EXPECT_EQ(cuentas, QStringList({"2100-0418-45-0200051332", "2100-0418-45-0200051332"}));
    EXPECT_EQ(doc.textsOf(0, "Etiqueta4"), QStringList{"Nº de Usuarios:"});
    EXPECT_EQ(doc.textsOf(0, "Función1"), QStringList{"3"});
    EXPECT_EQ(doc.textsOf(0, "Etiqueta1"), QStringList{"LISTADO GENERAL DE USUARIOS"});
}

TEST_F(ListadosTest, TheLayoutsProperties)
{
    struct Case {
        const char* name;
        const char* caption;
        int width;
        int left, top, right, bottom;
        platform::report::Orientation orientation;
        int windowWidth, windowHeight;
    };
    using O = platform::report::Orientation;
    // One row per layout: caption, width, the four margins, orientation and window size; every
    // window is expected at left and top 1000.
    const Case cases[] = {
        {"DRFacturasPagadorLista", " Facturación: Relación de Facturas de Pagador", 10215, 1000, 300, 500, 500,
         O::PrinterDefault, 15240, 11010},
        {"DRPagadoresListaGeneral", " Relación de Pagadores General", 10005, 1000, 500, 500, 500, O::Portrait, 11685, 6195},
        {"DRPagadoresConUsuarios", " Relación de Pagadores con Usuarios", 9990, 1000, 500, 500, 500, O::PrinterDefault,
         11685, 6195},
        {"DRUsuariosListaGeneral", " Relación de Usuarios General", 11130, 400, 1440, 300, 500, O::Portrait, 15240,
         11010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* report = dynamic_cast<platform::report::Report*>(platform::formByName(QString::fromLatin1(c.name)));
        ASSERT_NE(report, nullptr);
        const platform::report::Layout& l = report->design();
        // validate() must accept the design before its properties are read.
        EXPECT_NO_THROW(l.validate());
        EXPECT_EQ(l.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(std::tuple(l.leftMargin, l.topMargin, l.rightMargin, l.bottomMargin),
                  std::tuple(c.left, c.top, c.right, c.bottom));
        EXPECT_EQ(l.orientation, c.orientation);
        // The form's own orientation must agree with its design's.
        EXPECT_EQ(report->orientation(), c.orientation);
        EXPECT_EQ(std::tuple(l.windowLeft, l.windowTop, l.windowWidth, l.windowHeight),
                  std::tuple(1000, 1000, c.windowWidth, c.windowHeight));
        // Each form is unloaded as soon as it is checked, so the next case starts without it.
        platform::unloadForm(report);
    }
}

} // namespace
