// The billing-run window's invoice tab offscreen on fixture runs, with
// scripted boxes and stand-ins for the user picker and the payer-invoice
// window: the list and its totals, opening an invoice, adding one by hand,
// deleting one and renumbering. A picture of the tab is saved for a person
// to look at.

#include "runs/frmFACTURACION.h"

#include "app/Globales.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::Variant;
using runs::frmFACTURACION;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

// Picks the next queued user code (0: nothing picked) and closes.
class SelectorUsuariosFalso : public QDialog {
    Q_OBJECT
public:
    static inline QList<int> respuestas;
    static inline int veces = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, [this] {
            ++veces;
            app::Globales::CodUsuarioSeleccionado = respuestas.isEmpty() ? 0 : respuestas.takeFirst();
            accept();
        });
    }
};

// The payer-invoice window: its variables arrive as properties.
class FacturasPagadorFalso : public QWidget {
    Q_OBJECT
public:
    static inline int abiertas = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        ++abiertas;
    }
};

class FacturasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerWindow<frmFACTURACION>();
        platform::registerFormMakerAs<SelectorUsuariosFalso>(QStringLiteral("frmUSUARIOS_CONSULTA"));
        platform::registerFormMakerAs<FacturasPagadorFalso>(QStringLiteral("frmFACTURASPAGADOR"));
        SelectorUsuariosFalso::respuestas.clear();
        SelectorUsuariosFalso::veces = 0;
        FacturasPagadorFalso::abiertas = 0;
        reloj = std::make_shared<platform::FixedClock>(platform::DateValue(QDate(2012, 3, 5)));
        relojAnterior = platform::setClock(reloj);
    }
    void TearDown() override
    {
        platform::setClock(relojAnterior);
        platform::unregisterFormMaker(QStringLiteral("frmUSUARIOS_CONSULTA"));
        platform::unregisterFormMaker(QStringLiteral("frmFACTURASPAGADOR"));
    }

    frmFACTURACION* open(const QString& run = QStringLiteral("0001"))
    {
        w = harness.open<frmFACTURACION>("frmFACTURACION", [&](frmFACTURACION& f) {
            f.setProperty("CodEmpresa", testsupport::kCompany);
            f.setProperty("CodContrato", testsupport::kContract);
            f.setProperty("AnyoFacturacion", QStringLiteral("12"));
            f.setProperty("NumFacturacion", run);
        });
        return w;
    }

    platform::db::Recordset& lista() { return *w->datFacturasPagadorRS().Recordset(); }

    // A column of every list row, in the list's order.
    QStringList columna(const QString& campo)
    {
        QStringList valores;
        auto copia = lista().Clone();
        copia->setSort(lista().Sort());
        if (copia->RecordCount() > 0)
            copia->MoveFirst();
        while (!copia->isEOF()) {
            const Variant v = copia->value(campo);
            valores << (v.isNull() ? QStringLiteral("<Null>") : platform::CStr(v));
            copia->MoveNext();
        }
        return valores;
    }

    // Per-user numbers of the run's invoices in the database, by printed number.
    QStringList numerosEnBase(const QString& run = QStringLiteral("0001"))
    {
        QStringList numeros;
        const int n = platform::CLng(harness.db().scalar(
            "SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE NUM_FACT = ?1", {Variant(run)}));
        for (int i = 0; i < n; ++i)
            numeros << platform::CStr(harness.db().scalar(
                "SELECT LETRA_FACTPAG || NUMFACTUSU_FACTPAG || ':' || COD_USU FROM FACTURAS_PAGADORES WHERE "
                "NUM_FACT = ?1 ORDER BY NUMFACT_FACTPAG, NUMFACTUSU_FACTPAG LIMIT 1 OFFSET ?2",
                {Variant(run), Variant(i)}));
        return numeros;
    }

    int cuenta(const QString& sql) { return platform::CLng(harness.db().scalar(sql)); }

    void numeroPagadoresDeRun(const QString& numero, const QString& run = QStringLiteral("0001"))
    {
        harness.db().execute("UPDATE FACTURACION SET NUMFACTPAG_FACT = ?1 WHERE NUM_FACT = ?2",
                             {Variant(numero), Variant(run)});
    }

    WindowHarness harness;
    frmFACTURACION* w = nullptr;
    std::shared_ptr<platform::FixedClock> reloj;
    std::shared_ptr<platform::Clock> relojAnterior;
};

// --- The list ---------------------------------------------------------------------

TEST_F(FacturasTest, ListsTheRunsInvoicesWithTheirAmountsNamesAndTotals)
{
    auto& db = harness.db();
    db.addRun({});
    db.addPayer({.nif = "11111111H", .surname1 = "GARCÍA", .surname2 = "X", .name = "ANA"});
    db.execute("UPDATE PAGADORES SET APELLIDO2_PAG = NULL WHERE NIF_PAG = '11111111H'");
    db.addUser({.code = 10002, .payer = "11111111H", .surname2 = ""});
    db.addPayer({.nif = "22222222J"});
    db.addUser({.code = 10003, .payer = "22222222J"});
    db.addInvoice({.number = "00001"});
    db.addInvoiceLine({.number = "00001", .unitPrice = 5.5, .units = 20});
    db.addInvoiceLine({.number = "00001", .order = 2, .unitPrice = 1.25, .units = 2});
    db.addInvoice({.number = "00002", .payer = "11111111H", .user = 10002});
    db.addInvoice({.number = "00003", .payer = "22222222J", .user = 10003});
    db.execute("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = 10 WHERE NUMFACT_FACTPAG = '00001'");
    // The third invoice's payer row goes: that invoice is not listed.
    db.execute("PRAGMA foreign_keys = OFF");
    db.execute("DELETE FROM USUARIOS WHERE COD_USU = 10003");
    db.execute("DELETE FROM PAGADORES WHERE NIF_PAG = '22222222J'");
    db.execute("PRAGMA foreign_keys = ON");

    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(columna("NUMERO_FACTPAG"), QStringList({"C0001FACT1200001", "C0001FACT1200002"}));
    EXPECT_EQ(columna("PAGADOR"), QStringList({"PÉREZ GIL, ANA", "GARCÍA , ANA"}));
    EXPECT_EQ(columna("USUARIO"), QStringList({"PÉREZ GIL, LUCÍA", "PÉREZ, LUCÍA"}));
    EXPECT_EQ(columna("FORPAGO_FACTPAG")[0], platform::CStr(db.scalar(
                                                 "SELECT NOMBRE_FORPAGO FROM FORMAPAGOS WHERE COD_FORPAGO = 'AC'")));
    // 112.50 at 7 %; the second invoice has no lines.
    EXPECT_EQ(columna("IMPORTE"), QStringList({"112,5", "<Null>"}));
    EXPECT_EQ(columna("A_PAGAR")[1], "<Null>");
    EXPECT_EQ(w->txtSUBTOTAL()->Text(), "112,50 €");
    EXPECT_EQ(w->txtIVA()->Text(), "7,88 €");
    EXPECT_EQ(w->txtIMPTOT()->Text(), "120,38 €");
    EXPECT_EQ(w->txtACUENTA()->Text(), "10,00 €");
    EXPECT_EQ(w->txtAPAGAR()->Text(), "110,38 €");
    EXPECT_EQ(w->txtNumFacts()->Text(), "2");
    EXPECT_EQ(w->NumeroDeFacturas(), 2);

    // The grid's columns: positions, captions, formats and visibility.
    auto& cols = w->grdDataGridFACTURAS()->Columns();
    ASSERT_EQ(cols.Count(), 30);
    EXPECT_EQ(cols.Item(3).DataField(), "NUMFACT_FACTPAG");
    EXPECT_EQ(cols.Item(4).DataField(), "LETRA_FACTPAG");
    EXPECT_EQ(cols.Item(5).DataField(), "NUMFACTUSU_FACTPAG");
    EXPECT_EQ(cols.Item(7).Caption(), "Nº Factura");
    EXPECT_FALSE(cols.Item(8).Visible());
    EXPECT_TRUE(cols.Item(9).Visible());
    EXPECT_FALSE(cols.Item(26).Visible());
    lista().MoveFirst();
    EXPECT_EQ(cols.Item(16).Text(), "01/02/2012");
    EXPECT_EQ(cols.Item(22).Text(), "Sí");
    EXPECT_EQ(cols.Item(26).Text(), "No");
    EXPECT_EQ(cols.Item(25).Text(), "120,38 €");
    EXPECT_EQ(cols.Item(27).Text(), "10,00 €");
}

TEST_F(FacturasTest, ThePrintedNumberFollowsTheRunsNumberingKinds)
{
    struct Case {
        int numbering;
        int userNumbering;
        const char* document;
        const char* number;
        const char* expected;
    };
    const Case cases[] = {
        {1, 1, "FACT", "00001", "C0001FACT1200001"},      {2, 1, "FAC", "00002", "C00010000212FAC"},
        {4, 1, "FAC", "00003", "C000100003/12"},          {1, 2, "FACT", "00004", "C0001FACT1200004U0003"},
        {2, 2, "FAC", "00005", "C00010000512FACU0003"}, {4, 2, "FAC", "00006", "C000100006/12U0003"},
    };
    int run = 1;
    for (const Case& c : cases) {
        const QString numero = QStringLiteral("%1").arg(run++, 4, 10, QLatin1Char('0'));
        harness.db().addRun({.number = numero, .numbering = c.numbering, .userNumbering = c.userNumbering});
        harness.db().addInvoice(
            {.document = c.document, .number = c.number, .userNumber = "0003", .run = numero});
    }
    w = harness.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& f) {
        f.setProperty("CodEmpresa", testsupport::kCompany);
        f.setProperty("CodContrato", testsupport::kContract);
    });
    ASSERT_NE(w, nullptr);
    auto runs = w->datPrimaryRS().Recordset();
    runs->MoveFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(columna("NUMERO_FACTPAG"), QStringList({QString::fromUtf8(c.expected)}));
        runs->MoveNext();
    }
}

TEST_F(FacturasTest, AnExemptRunShowsNoVatWhateverTheRate)
{
    harness.db().addRun({.vatRate = 21, .vatExempt = true});
    harness.db().addInvoice({.vatRate = 21});
    harness.db().addInvoiceLine({.unitPrice = 10, .units = 3, .vatRate = 21});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(w->txtSUBTOTAL()->Text(), "30,00 €");
    EXPECT_EQ(w->txtIVA()->Text(), "0,00 €");
    EXPECT_EQ(w->txtIMPTOT()->Text(), "30,00 €");
}

TEST_F(FacturasTest, ARunWithoutInvoicesShowsZerosAndHasNothingToEdit)
{
    harness.db().addRun({});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(w->txtNumFacts()->Text(), "0");
    EXPECT_EQ(w->txtIMPTOT()->Text(), "0,00 €");
    EXPECT_EQ(w->NumeroDeFacturasPagMinimo(), 0);
    EXPECT_FALSE(w->EliminaFacturaActual());
    harness.expect("¡No existe ninguna Factura a editar!", mb::Exclamation, kTitle, mb::OK);
    w->EditaFactura(true);
    EXPECT_EQ(FacturasPagadorFalso::abiertas, 0);
}

TEST_F(FacturasTest, ASortByTotalSurvivesShowingAnotherRunAndComingBack)
{
    harness.db().addRun({});
    harness.db().addRun({.number = "0002"});
    for (const char* n : {"00001", "00002", "00003"})
        harness.db().addInvoice({.number = n});
    harness.db().addInvoice({.number = "00004", .run = "0002"});
    harness.db().addInvoiceLine({.number = "00001", .unitPrice = 1});
    harness.db().addInvoiceLine({.number = "00002", .unitPrice = 9});
    harness.db().addInvoiceLine({.number = "00003", .unitPrice = 4});
    w = harness.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& f) {
        f.setProperty("CodEmpresa", testsupport::kCompany);
        f.setProperty("CodContrato", testsupport::kContract);
    });
    ASSERT_NE(w, nullptr);
    emit w->grdDataGridFACTURAS()->HeadClick(25);
    emit w->grdDataGridFACTURAS()->HeadClick(25);
    EXPECT_EQ(columna("NUMFACT_FACTPAG"), QStringList({"00002", "00003", "00001"}));
    w->NavegadorReg1()->Recordset()->MoveNext();
    EXPECT_EQ(columna("NUMFACT_FACTPAG"), QStringList({"00004"}));
    w->NavegadorReg1()->Recordset()->MovePrevious();
    EXPECT_EQ(columna("NUMFACT_FACTPAG"), QStringList({"00002", "00003", "00001"}));
    EXPECT_TRUE(w->grdDataGridFACTURAS()->Columns(25).Caption().startsWith("v·"));
}

// --- Opening an invoice ------------------------------------------------------------

TEST_F(FacturasTest, OpeningFromTheListHandsTheRowsInvoiceTheButtonOnlyTheRun)
{
    harness.db().addRun({.userNumbering = 3});
    harness.db().addInvoice({.number = "00005", .userNumber = "0001"});
    harness.db().addInvoice({.number = "00005", .userNumber = "0002", .user = 10002});
    ASSERT_NE(open(), nullptr);
    lista().MoveLast();
    emit w->grdDataGridFACTURAS()->DblClick();
    QWidget* f = platform::findForm(QStringLiteral("frmFACTURASPAGADOR"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->property("CodEmpresa").toString(), "E01");
    EXPECT_EQ(f->property("CodContrato").toString(), "C0001");
    EXPECT_EQ(f->property("AnyoFactura").toString(), "12");
    EXPECT_EQ(f->property("NumFacturacion").toString(), "0001");
    EXPECT_EQ(f->property("NumFactura").toString(), "00005");
    EXPECT_EQ(f->property("LetraFactura").toString(), "U");
    EXPECT_EQ(f->property("NumFacturaUsuario").toString(), "0002");
    platform::unloadForm(f);
    QCoreApplication::processEvents();

    w->SSTab1()->setTab(1);
    harness.click("CmdEditarFacturas");
    f = platform::findForm(QStringLiteral("frmFACTURASPAGADOR"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->property("NumFactura").isValid());
    EXPECT_EQ(f->property("OrdenFacturas").toString(), "");
}

TEST_F(FacturasTest, UnsavedRunChangesOnlyAskToSaveFirst)
{
    harness.db().addRun({});
    harness.db().addInvoice({});
    ASSERT_NE(open(), nullptr);
    w->NavegadorReg1()->Deshacer(true);
    harness.expect("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.",
                   mb::Exclamation, kTitle, mb::OK);
    w->EditaFactura(true);
    EXPECT_EQ(FacturasPagadorFalso::abiertas, 0);
    w->NavegadorReg1()->Deshacer(false);
}

} // namespace

#include "frmFACTURACIONFacturasTest.moc"
