// The payer-invoice window's lower half and its ways out, offscreen with
// scripted boxes: the lines and totals by the run's VAT flags and the amount
// to collect, invoices that differ only in their document text, opening the
// line window (refusal, placement, one line), adding lines as a user would,
// printing, and opening the payer and the service user.

#include "invoices/AbreDesdeFactura.h"
#include "invoices/ImprimeFacturaPagador.h"
#include "invoices/LineasFacturaPagador.h"
#include "invoices/frmFACTURASPAGADOR.h"
#include "invoices/frmFACTURASPAGADORDETALLES.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "shell/frmMain.h"
#include "tests/support/InformesPrueba.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
namespace ctl = platform::controls;
using invoices::frmFACTURASPAGADOR;
using invoices::frmFACTURASPAGADORDETALLES;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

// These are the caption and texts given to harness.expect for the boxes the windows raise.
// kSaveFirst answers any action tried with changes pending, and kAgain is the question asked when
// a window is already open.
const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kInvoiceWindow = QStringLiteral("frmFACTURASPAGADOR");
const QString kLineWindow = QStringLiteral("frmFACTURASPAGADORDETALLES");
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");
const QString kAgain = QStringLiteral("El formulario ya está abierto.\r\r¿Desea volver a abrirlo ahora?");

// The payer and service-user windows as the invoice window sees them.
class PayerStandIn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString NifPagador MEMBER NifPagador)
    Q_PROPERTY(bool LlamadoDesdeFacturas MEMBER LlamadoDesdeFacturas)
public:
    static QString formName() { return QStringLiteral("frmPAGADORES"); }
    // The tests read these fields, exposed by name through Qt's property system, to see what the
    // invoice window passed when it opened this window.
    QString CodEmpresa;
    QString CodContrato;
    QString NifPagador;
    bool LlamadoDesdeFacturas = false;
    bool refuses = false; // as while a payer-invoice window is open

protected:
    // While refuses is set the close is ignored and the window stays loaded; the payer test uses
    // this to check that the invoice window then reuses it.
    void closeEvent(QCloseEvent* event) override
    {
        if (refuses)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }
};

class UserStandIn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(qint32 CodUsuario MEMBER CodUsuario)
    Q_PROPERTY(bool LlamadoDesdeFacturas MEMBER LlamadoDesdeFacturas)
public:
    // registerFormMaker<UserStandIn>() is given no name, and the test later unregisters it by
    // invoices::kVentanaUsuarios, so this name has to match that one.
    static QString formName() { return QStringLiteral("frmUSUARIOS"); }
    QString CodEmpresa;
    QString CodContrato;
    qint32 CodUsuario = 0;
    bool LlamadoDesdeFacturas = false;
};

// Registers both invoice windows with the harness and adds two concepts: COM at 5,50 and DES at
// 2,25 with order 2. Each test adds its own run, invoices and lines.
class InvoiceLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerWindow<frmFACTURASPAGADOR>();
        harness.registerWindow<frmFACTURASPAGADORDETALLES>();
        harness.db().addConcept({.code = QStringLiteral("COM"), .name = QStringLiteral("COMIDA"), .price = 5.5});
        harness.db().addConcept({.code = QStringLiteral("DES"), .name = QStringLiteral("DESAYUNO"), .price = 2.25,
                                 .order = 2});
    }

    // The run's invoices with that number, as the run window opens one.
    frmFACTURASPAGADOR* openInvoice(const QString& number = QStringLiteral("00001"))
    {
        // The key fields are set before the harness opens the window, so it loads that invoice
        // number of year 12, run 0001. The default 00001 is the number the database helpers give
        // when none is passed.
        return harness.open<frmFACTURASPAGADOR>(kInvoiceWindow, [&](frmFACTURASPAGADOR& w) {
            w.CodEmpresa = testsupport::kCompany;
            w.CodContrato = testsupport::kContract;
            w.AnyoFactura = QStringLiteral("12");
            w.NumFacturacion = QStringLiteral("0001");
            w.NumFactura = number;
        });
    }

    // Walks the grid's recordset from its first row, reading the column's text by bookmark, then
    // returns to the row that was current so that reading does not move the selection. With no
    // recordset or no rows the list is empty.
    static QStringList column(ctl::DataGrid& grid, int index)
    {
        QStringList cells;
        const auto rs = grid.Recordset();
        if (!rs || rs->RecordCount() == 0)
            return cells;
        // A cursor on EOF or BOF has no bookmark to return to, so after the walk it is left at
        // EOF.
        const Variant current = rs->isEOF() || rs->isBOF() ? Variant::null() : rs->Bookmark();
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            cells << grid.Columns(index).CellText(rs->Bookmark());
        if (!current.isNull())
            rs->setBookmark(current);
        return cells;
    }

    static QString totalsCell(frmFACTURASPAGADOR& w, int index)
    {
        const QStringList cells = column(*w.lineas()->grdDataGridTOTALES(), index);
        return cells.isEmpty() ? QStringLiteral("<none>") : cells.first();
    }

    // This is the box's shown text, with euro formatting; with no lines it reads 0, as the end of
    // the line-button test checks.
    QString toCollect() { return harness.control<ctl::BoundTextBox>(QStringLiteral("txtImpACobrar"))->Text(); }

    // Finds the line window by name and hands it to the harness with adopt; after that the tests
    // click and type into its controls by name.
    frmFACTURASPAGADORDETALLES* lineWindow()
    {
        auto* window = dynamic_cast<frmFACTURASPAGADORDETALLES*>(platform::findForm(kLineWindow));
        if (window)
            harness.adopt(window);
        return window;
    }

    // The line window closed by its button and gone.
    void closeLineWindow()
    {
        // Deferred deletes are flushed and events processed so that the window is destroyed before
        // isFormLoaded is checked.
        harness.click(QStringLiteral("cmdClose"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    WindowHarness harness;
};

} // namespace

TEST_F(InvoiceLinesTest, TheLinesShowTheirAmountsByTheRunsFlagsAndTheTotalsFeedTheAmountToCollect)
{
    struct Case {
        const char* name;
        bool exempt, included;
        QStringList amounts; // Importe, IVA, TOTAL
        const char* total;
        const char* toCollect; // 4,00 paid on account
    };
    // Each line is 2 × 12,10 = 24,20 at 21%. With VAT included, the base is 24,20 / 1,21 = 20,00
    // and VAT 4,20. With VAT added, VAT is 24,20 × 0,21 = 5,082 → 5,08, each line comes to 29,28
    // and both lines to 58,56, which less the 4,00 on account leaves 54,56. Exempt runs show no
    // VAT, so both lines are 48,40, leaving 44,40.
    const Case cases[] = {
        {"VAT included", false, true, {"20,00 €", "4,20 €", "24,20 €"}, "48,40 €", "44,40 €"},
        {"VAT added", false, false, {"24,20 €", "5,08 €", "29,28 €"}, "58,56 €", "54,56 €"},
        {"exempt, VAT included", true, true, {"24,20 €", "0,00 €", "24,20 €"}, "48,40 €", "44,40 €"},
        {"exempt", true, false, {"24,20 €", "0,00 €", "24,20 €"}, "48,40 €", "44,40 €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The run table is emptied each pass so that the next addRun holds only this case's flags.
        harness.db().execute(QStringLiteral("DELETE FROM FACTURACION"));
        harness.db().addRun({.vatRate = 21, .vatExempt = c.exempt, .pricesIncludeVat = c.included});
        harness.db().addInvoice({.vatRate = 21});
        harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = 4"));
        harness.db().addInvoiceLine({.order = 1, .unitPrice = 12.10, .units = 2});
        harness.db().addInvoiceLine({.order = 2, .conceptCode = QStringLiteral("DES"), .unitPrice = 12.10, .units = 2});
        frmFACTURASPAGADOR* window = openInvoice();
        ASSERT_NE(window, nullptr);
        ctl::DataGrid& lines = *window->lineas()->grdDataGridDETALLES();
        // Column 9 is the concept code padded to five characters, 11 the units and 12 the unit
        // price at four decimals.
        EXPECT_EQ(column(lines, 9), QStringList({"COM  ", "DES  "}));
        EXPECT_EQ(column(lines, 11), QStringList({"2,00", "2,00"}));
        EXPECT_EQ(column(lines, 12), QStringList({"12,1000 €", "12,1000 €"}));
        // Only the first line's Importe, IVA and TOTAL are compared, since both lines have equal
        // amounts.
        EXPECT_EQ(QStringList({column(lines, 13).value(0), column(lines, 14).value(0), column(lines, 15).value(0)}),
                  c.amounts);
        // Totals column 7 holds the amount on account and column 10 the invoice total.
        EXPECT_EQ(totalsCell(*window, 7), "4,00");
        EXPECT_EQ(totalsCell(*window, 10), c.total);
        EXPECT_EQ(toCollect(), c.toCollect);
        // The window is unloaded and deferred deletes flushed before the next case opens the same
        // invoice again.
        platform::unloadForm(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The totals are each document's own line totals added up: 10,70 + 21,40 = 32,10 for FAC, and
// -4,28 for the single ABO line. A line leaking across would change both figures.
TEST_F(InvoiceLinesTest, AnInvoiceAndACreditInvoiceOfOneNumberEachShowTheirOwnLinesAndTotals)
{
    harness.db().addInvoice({.document = QStringLiteral("FAC")});
    harness.db().addInvoice({.document = QStringLiteral("ABO")});
    harness.db().addInvoiceLine({.document = QStringLiteral("FAC"), .order = 1, .unitPrice = 10, .units = 1});
    harness.db().addInvoiceLine({.document = QStringLiteral("FAC"), .order = 2, .conceptCode = QStringLiteral("DES"),
                                 .unitPrice = 10, .units = 2});
    harness.db().addInvoiceLine({.document = QStringLiteral("ABO"), .order = 1, .unitPrice = -4, .units = 1});
    frmFACTURASPAGADOR* window = openInvoice();
    ASSERT_NE(window, nullptr);
    // Both documents share the number, so the window's recordset holds two invoices and cmdNext
    // reaches the second. The map is keyed by the document text read from txtTFACT_FACTPAG, not by
    // order.
    ASSERT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 2);
    std::map<QString, std::pair<QStringList, QString>> seen;
    for (int i = 0; i < 2; ++i) {
        if (i == 1)
            harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
        const QString document = window->findChild<ctl::BoundTextBox*>(QStringLiteral("txtTFACT_FACTPAG"))->Text();
        seen[document] = {column(*window->lineas()->grdDataGridDETALLES(), 15), totalsCell(*window, 10)};
    }
    EXPECT_EQ(seen[QStringLiteral("FAC")].first, QStringList({"10,70 €", "21,40 €"}));
    EXPECT_EQ(seen[QStringLiteral("FAC")].second, "32,10 €");
    EXPECT_EQ(seen[QStringLiteral("ABO")].first, QStringList({"-4,28 €"}));
    EXPECT_EQ(seen[QStringLiteral("ABO")].second, "-4,28 €");
}

TEST_F(InvoiceLinesTest, TheLineButtonsOpenTheLineWindowBesideTheGridUnlessTheInvoiceIsChanged)
{
    harness.db().addInvoice({});
    harness.db().addInvoiceLine({.order = 1, .description = QStringLiteral("COMIDA D'ANA")});
    harness.db().addInvoiceLine({.order = 2, .conceptCode = QStringLiteral("DES"),
                                 .description = QStringLiteral("DESAYUNO")});
    frmFACTURASPAGADOR* window = openInvoice();
    ASSERT_NE(window, nullptr);

    // Typing into the on-account box leaves a pending change, so each line button has to answer
    // with kSaveFirst and open nothing.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("3"));
    for (const char* button : {"cmdAñadirDetalles", "cmdEditarDetalles"}) {
        harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
        harness.click(QString::fromUtf8(button));
        EXPECT_FALSE(platform::isFormLoaded(kLineWindow)) << button;
    }
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // The change is undone, with its own information box, so that the buttons work in the cases
    // below.
    window->deshacerCambios();

    struct Case {
        const char* name;
        std::function<void()> act;
        bool nuevo;
        int lines;
        const char* text;
    };
    ctl::DataGrid& grid = *window->lineas()->grdDataGridDETALLES();
    // lines is the record count expected in the line window; a new record adds one more, and its
    // description starts empty.
    const Case cases[] = {
        {"add", [&] { harness.click(QStringLiteral("cmdAñadirDetalles")); }, true, 2, ""},
        {"edit", [&] { harness.click(QStringLiteral("cmdEditarDetalles")); }, false, 2, "COMIDA D'ANA"},
        {"double-click on the second line",
         [&] {
             grid.Recordset()->MoveLast();
             emit grid.DblClick();
         },
         false, 1, "DESAYUNO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        frmFACTURASPAGADORDETALLES* lines = lineWindow();
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->NuevoRegistro, c.nuevo);
        EXPECT_EQ(lines->NumFactura, "00001");
        EXPECT_EQ(lines->TipoFactura, "FACT");
        EXPECT_EQ(lines->CodUsuario, 10001);
        EXPECT_EQ(lines->DatPrimaryRs().Recordset()->RecordCount(), c.lines + (c.nuevo ? 1 : 0));
        EXPECT_EQ(lines->txtDESCRIPCION_FACTPAGDET()->Text(), c.text);
        // Lower edges level; the left edge past the grid's "Usuario" column.
        EXPECT_EQ(lines->PosSuperior, platform::pixelsToTwipsY(platform::frameCornerOf(*window).y() +
                                                               platform::outerSizeOf(*window).height()));
        // PosSuperior is the invoice window's lower frame edge converted to twips, and the line
        // window's own lower edge has to end within one pixel of that same place.
        EXPECT_NEAR(platform::frameCornerOf(*lines).y() + platform::outerSizeOf(*lines).height(),
                    platform::frameCornerOf(*window).y() + platform::outerSizeOf(*window).height(), 1);
        // Expected left edge in twips: the frame corner plus the grid's x within the window, then
        // column 8's width added on, allowing a difference of one twip.
        const double left = platform::pixelsToTwipsX(platform::frameCornerOf(*window).x() +
                                                     grid.mapTo(window, QPoint(0, 0)).x()) +
                            grid.Columns(8).Width();
        EXPECT_NEAR(lines->PosIzquierda, left, 1);
        // A new record is undone first, with its box scripted, so that closing leaves no pending
        // line behind.
        if (c.nuevo) {
            harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
            lines->deshacerCambios();
        }
        closeLineWindow();
        EXPECT_FALSE(platform::isFormLoaded(kLineWindow));
    }
    // A header click sorts the lines; a refresh keeps the sort and the line.
    emit grid.HeadClick(10);
    // After two clicks on the description header the lines read in reverse alphabetical order. The
    // refresh has to keep that order and keep the last row current, whose concept is the padded
    // COM.
    emit grid.HeadClick(10);
    EXPECT_EQ(column(grid, 10), QStringList({"DESAYUNO", "COMIDA D'ANA"}));
    grid.Recordset()->MoveLast();
    harness.click(QStringLiteral("cmdRefrescarConceptos"));
    EXPECT_EQ(column(grid, 10), QStringList({"DESAYUNO", "COMIDA D'ANA"}));
    EXPECT_EQ(platform::CStr(grid.Recordset()->value(QStringLiteral("COD_CONCEPTO"))), "COM  ");

    // No line to double-click.
    harness.db().execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES_DETALLES"));
    // With every line deleted, the refresh empties the grid, the totals grid has no row and the
    // amount to collect reads 0; a double-click then opens nothing.
    harness.click(QStringLiteral("cmdRefrescarConceptos"));
    EXPECT_EQ(grid.Recordset()->RecordCount(), 0);
    EXPECT_EQ(totalsCell(*window, 10), "<none>");
    EXPECT_EQ(toCollect(), "0");
    emit grid.DblClick();
    EXPECT_FALSE(platform::isFormLoaded(kLineWindow));
}

TEST_F(InvoiceLinesTest, AUserAddsTwoLinesAndTheInvoiceWindowFollowsWhenTheLineWindowCloses)
{
    // With the concept prices set in SetUp, COM 2 × 5,50 = 11,00 and DES 4 × 2,25 = 9,00 make
    // 20,00, which with the run's 10% is the 22,00 checked below.
    harness.db().addRun({.vatRate = 10});
    harness.db().addInvoice({.vatRate = 10});
    frmFACTURASPAGADOR* window = openInvoice();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(totalsCell(*window, 10), "<none>");

    harness.click(QStringLiteral("cmdAñadirDetalles"));
    ASSERT_NE(lineWindow(), nullptr);
    harness.type(QStringLiteral("CmbF_COD_CONCEPTO"), QStringLiteral("COM"));
    harness.type(QStringLiteral("txtNUNID_FACTPAGDET"), QStringLiteral("2"));
    // Each prompt is scripted before the click that raises it, because the box comes up during the
    // click.
    harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    harness.type(QStringLiteral("CmbF_COD_CONCEPTO"), QStringLiteral("DES"));
    harness.type(QStringLiteral("txtNUNID_FACTPAGDET"), QStringLiteral("4"));
    harness.type(QStringLiteral("txtOBSV_FACTPAGDET"), QStringLiteral("SIN RECIBO"));
    harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_FALSE(harness.picture(QStringLiteral("frmFACTURASPAGADORDETALLES-nueva.png")).isEmpty());

    // While the line window is open the invoice window does not close.
    harness.expect(QStringLiteral("Cierre la ventana \"DETALLES DE FACTURA PAGADOR\" antes de salir de \"FACTURAS "
                                  "PAGADOR\"."),
                   mb::Exclamation, kTitle, mb::OK);
    window->close();
    // The refusal keeps the invoice window loaded; the line window has to close first.
    ASSERT_TRUE(platform::isFormLoaded(kInvoiceWindow));

    // Closing the line window alone has to refresh the invoice window's lines, totals and amount
    // to collect.
    closeLineWindow();
    EXPECT_EQ(column(*window->lineas()->grdDataGridDETALLES(), 10), QStringList({"COMIDA", "DESAYUNO"}));
    EXPECT_EQ(totalsCell(*window, 10), "22,00 €");
    EXPECT_EQ(toCollect(), "22,00 €");
    // The two lines are numbered 1 and 2 in the order they were saved.
    EXPECT_EQ(platform::CStr(harness.db().scalar(
                  QStringLiteral("SELECT group_concat(ORDEN_FACTPAGDET) FROM FACTURAS_PAGADORES_DETALLES"))),
              "1,2");
    // The invoice window is adopted again, since the harness was last working in the line window.
    harness.adopt(window);
    EXPECT_FALSE(harness.picture(QStringLiteral("frmFACTURASPAGADOR-lineas.png")).isEmpty());
}

TEST_F(InvoiceLinesTest, PrintShowsTheInvoiceWithTheStatusBarMessageAndRefusesWhileChanged)
{
    // InvoiceLinesTest has no main window, so this test builds its own to have the General label,
    // and removes it at the end.
    QTemporaryDir home;
    qputenv("TARVO_HOME", home.path().toUtf8());
    QPointer<shell::frmMain> principal = &platform::form<shell::frmMain>();
    principal->copiaSeguridad = [](std::int16_t, bool) {};
    ASSERT_TRUE(platform::loadForm(*principal));
    auto mensaje = [&] { return principal->findChild<QLabel*>(QStringLiteral("General"))->text(); };

    harness.db().addRun({});
    // Document type 2 makes the run's invoices print as pro-forma, which the caption check
    // confirms.
    harness.db().execute(QStringLiteral("UPDATE FACTURACION SET TIPODOCUMENTOUSU_FACT = 2"));
    harness.db().addInvoice({});
    harness.db().addInvoiceLine({});
    pruebas::InformesPrueba informes;
    frmFACTURASPAGADOR* window = openInvoice();
    ASSERT_NE(window, nullptr);

    harness.click(QStringLiteral("cmdImprimirFactura"));
    ASSERT_EQ(informes.mostrados().size(), 1u);
    const pruebas::Mostrado& shown = informes.mostrados().back();
    EXPECT_EQ(shown.informe, "DRFacturasPagador");
    EXPECT_EQ(shown.etiqueta("CONS_INF_FACTURASPAGADOR_Header", "lbNombreDocumento"), "FACTURA PROFORMA");
    EXPECT_EQ(shown.filtro, "COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND "
                            "NUMFACT_FACTPAG='00001' AND LETRA_FACTPAG='U' AND NUMFACTUSU_FACTPAG='0000'");
    EXPECT_EQ(shown.barraEstado, "Imprimiendo factura...");
    EXPECT_EQ(mensaje(), "");

    // With a pending change the print button raises kSaveFirst and no further report is recorded.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("3"));
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("cmdImprimirFactura"));
    EXPECT_EQ(informes.mostrados().size(), 1u);
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    window->deshacerCambios();
    platform::unloadForm(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // No invoice to print.
    window = openInvoice(QStringLiteral("09999"));
    // Number 09999 has no invoice, so the window opens empty and printing refuses with its own
    // box.
    ASSERT_NE(window, nullptr);
    harness.expect(QStringLiteral("No existe un documento a imprimir."), mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("cmdImprimirFactura"));
    EXPECT_EQ(informes.mostrados().size(), 1u);

    platform::ignoringErrors(platform::anyError, [&] { delete principal.data(); });
    qunsetenv("TARVO_HOME");
}

TEST_F(InvoiceLinesTest, DoubleClicksOpenThePayerAndTheUserWithTheQuestionWhenAlreadyOpen)
{
    // Registering these classes under the window names makes the invoice window's double-clicks
    // create them.
    platform::registerFormMaker(invoices::kVentanaPagadores,
                                [] { return static_cast<QWidget*>(&platform::form<PayerStandIn>()); });
    platform::registerFormMaker<UserStandIn>();
    harness.db().addInvoice({});
    frmFACTURASPAGADOR* window = openInvoice();
    ASSERT_NE(window, nullptr);
    // The double-click goes to the box's inner line edit, and events are processed so that any
    // window it opens exists before the checks.
    auto doubleClick = [&](const char* box) {
        QTest::mouseDClick(harness.control<ctl::BoundTextBox>(QString::fromLatin1(box))->lineEdit(), Qt::LeftButton);
        QApplication::processEvents();
    };

    // The user window closed: opened on the invoice's user, no question.
    doubleClick("txtUSUARIO");
    UserStandIn* user = platform::findForm<UserStandIn>();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->CodUsuario, 10001);
    EXPECT_EQ(user->CodContrato, testsupport::kContract);
    EXPECT_TRUE(user->LlamadoDesdeFacturas);

    // The payer window open: No leaves it as it was.
    auto& payer = platform::form<PayerStandIn>();
    // A different NIF marks the window already open, so a No answer can be seen to leave it
    // untouched.
    payer.NifPagador = QStringLiteral("OTRO");
    platform::showModeless(payer);
    for (const char* box : {"txtPAGADOR", "txtNIF_PAG"}) {
        harness.expect(kAgain, mb::YesNo + mb::Question, kTitle, mb::No);
        doubleClick(box);
        EXPECT_EQ(payer.NifPagador, "OTRO") << box;
        EXPECT_FALSE(payer.LlamadoDesdeFacturas) << box;
    }
    // Yes closes the open window and opens a new one; deferred deletes are flushed so that
    // findForm returns the new window and not the old one.
    harness.expect(kAgain, mb::YesNo + mb::Question, kTitle, mb::Yes);
    doubleClick("txtNIF_PAG");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PayerStandIn* reopened = platform::findForm<PayerStandIn>();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->NifPagador, testsupport::kPayer);
    EXPECT_TRUE(reopened->LlamadoDesdeFacturas);

    // A payer window that will not close stays, takes the invoice's payer
    // and comes forward.
    reopened->refuses = true;
    // The NIF is changed again so that the next double-click can be seen to overwrite it on the
    // window that stayed open.
    reopened->NifPagador = QStringLiteral("OTRO");
    harness.expect(kAgain, mb::YesNo + mb::Question, kTitle, mb::Yes);
    doubleClick("txtPAGADOR");
    EXPECT_EQ(platform::findForm<PayerStandIn>(), reopened);
    EXPECT_EQ(reopened->NifPagador, testsupport::kPayer);
    EXPECT_TRUE(reopened->LlamadoDesdeFacturas);
    reopened->refuses = false;

    // Changes pending: nothing opens.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("3"));
    // The pending change blocks the user window too: kSaveFirst is raised and nothing opens.
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    doubleClick("txtUSUARIO");
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    window->deshacerCambios();

    // Both windows are unloaded and both makers unregistered, so that later tests no longer get
    // these classes.
    for (QWidget* w : {static_cast<QWidget*>(reopened), static_cast<QWidget*>(user)})
        platform::unloadForm(w);
    platform::unregisterFormMaker(invoices::kVentanaPagadores);
    platform::unregisterFormMaker(invoices::kVentanaUsuarios);
}

#include "LineasFacturaPagadorTest.moc"
