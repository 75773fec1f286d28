// The payer window's "&Usuarios" and "&Facturas" pages offscreen on a
// fixture database: the payer's users in every state, the sort kept from
// payer to payer, the invoices loaded on demand and emptied by a move to
// another payer, the invoices' amounts through the billing engine's rule
// (also for the user window's list), and the openings of the service-user
// and payer-invoice windows (stand-ins) with their refusals.

#include "payers/PaginaUsuariosPagador.h"
#include "payers/frmPagadores.h"
#include "billing/ConsultaFacturasPersona.h"
#include "forms/PaginaFacturas.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>

namespace mb = platform::mb;
using payers::frmPagadores;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kNif2 = QStringLiteral("87654321X");
const QString kNoInvoice = QStringLiteral("No existe ninguna factura a editar.");

// Stands in for the payer-invoice window.
class FacturasSustituto : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString NifPagador MEMBER NifPagador)
    Q_PROPERTY(int CodUsuario MEMBER CodUsuario)
    Q_PROPERTY(QString AnyoFactura MEMBER AnyoFactura)
    Q_PROPERTY(QString NumFactura MEMBER NumFactura)
    Q_PROPERTY(QString LetraFactura MEMBER LetraFactura)
    Q_PROPERTY(QString NumFacturaUsuario MEMBER NumFacturaUsuario)
    Q_PROPERTY(int PosIzquierda MEMBER PosIzquierda)
    Q_PROPERTY(int PosSuperior MEMBER PosSuperior)
public:
    // Each field is bound by a MEMBER property, so the payer window's setProperty calls write
    // straight into it and the tests can read back what was handed over.
    QString CodEmpresa, CodContrato, NifPagador, AnyoFactura, NumFactura, LetraFactura, NumFacturaUsuario;
    int CodUsuario = 0;
    // PosIzquierda starts at 0, so the later check of at least 300 proves a left position was
    // actually set.
    int PosIzquierda = 0;
    // PosSuperior starts at -1, so reading 0 afterwards proves the top was set.
    int PosSuperior = -1;
};

// Stands in for the service-user window.
class UsuariosSustituto : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString NifPagador MEMBER NifPagador)
    Q_PROPERTY(int CodUsuario MEMBER CodUsuario)
    Q_PROPERTY(bool LlamadoDesdePagadores MEMBER LlamadoDesdePagadores)
public:
    QString CodEmpresa, CodContrato, NifPagador;
    // CodUsuario starts at -1, so both 10001 and 0 can be told apart from an untouched window.
    int CodUsuario = -1;
    // The flag starts false, so reading true proves the payer window set it.
    bool LlamadoDesdePagadores = false;
};

// The fixture seeds two payers, gives three users (in default, B and P states) to the first payer,
// and gives user 10004 to kNif2.
class PaginasPagadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        db.addPayer({.nif = testsupport::kPayer, .surname1 = QStringLiteral("ALONSO"), .name = QStringLiteral("ANA")});
        db.addPayer({.nif = kNif2, .surname1 = QStringLiteral("BLANCO"), .name = QStringLiteral("LUIS")});
        db.addUser({.code = 10001, .surname1 = QStringLiteral("PÉREZ"), .surname2 = QStringLiteral("GIL"),
                    .name = QStringLiteral("LUCÍA")});
        // surname2 is given here as an empty string, unlike user 10003, which takes the harness
        // default; the USUARIO column then reads "ABAD, JUAN" with no second surname.
        db.addUser({.code = 10002, .surname1 = QStringLiteral("ABAD"), .surname2 = QString(),
                    .name = QStringLiteral("JUAN"), .state = QStringLiteral("B"),
                    .left = QStringLiteral("2012-06-30")});
        db.addUser({.code = 10003, .surname1 = QStringLiteral("CANO"), .name = QStringLiteral("EVA"),
                    .state = QStringLiteral("P")});
        db.addUser({.code = 10004, .payer = kNif2, .surname1 = QStringLiteral("DÍAZ"), .name = QStringLiteral("RAÚL")});
        harness.registerWindow<frmPagadores>();
    }
    // Makers that individual tests register in place of the real windows are removed, so none of
    // them carries over into the next test.
    void TearDown() override
    {
        platform::unregisterFormMaker(QStringLiteral("frmFACTURASPAGADOR"));
        platform::unregisterFormMaker(QStringLiteral("frmUSUARIOS"));
    }

    frmPagadores* open()
    {
        return harness.open<frmPagadores>(QStringLiteral("frmPAGADORES"));
    }

    // Each invoice gets one line of 5 × 2, so every helper-made invoice has a nonzero amount.
    void addInvoice(const QString& number, const QString& year, const QString& run, const QString& payer, int user)
    {
        harness.db().addInvoice({.year = year, .number = number, .run = run, .payer = payer, .user = user});
        harness.db().addInvoiceLine({.year = year, .number = number, .user = user, .unitPrice = 5, .units = 2});
    }

    // The helper returns an empty list for an empty set. For any other set it walks every row and
    // then rewinds, leaving the cursor on the first record instead of past the end.
    static QStringList column(platform::db::Recordset& rs, const QString& field)
    {
        QStringList out;
        if (rs.RecordCount() == 0)
            return out;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            out << platform::CStr(rs.value(field));
        rs.MoveFirst();
        return out;
    }

    WindowHarness harness;
};

TEST_F(PaginasPagadorTest, ListsThePayersUsersInEveryStateByName)
{
    frmPagadores* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SSTab1()->TabCaption(1), "&Usuarios");
    EXPECT_EQ(w->SSTab1()->TabCaption(2), "&Facturas");
    auto rs = w->paginaUsuarios()->datUsuariosRS().Recordset();
    ASSERT_TRUE(rs);
    // The rows come sorted by USUARIO, so ABAD, CANO and PÉREZ appear in name order and not in
    // code order.
    EXPECT_EQ(column(*rs, QStringLiteral("USUARIO")),
              (QStringList{QStringLiteral("ABAD, JUAN"), QStringLiteral("CANO GIL, EVA"),
                           QStringLiteral("PÉREZ GIL, LUCÍA")}));
    // State B reads as BAJA and P as PRORROGADO, while a user given no state reads as ALTA.
    EXPECT_EQ(column(*rs, QStringLiteral("EST_USU")),
              (QStringList{QStringLiteral("BAJA"), QStringLiteral("PRORROGADO"), QStringLiteral("ALTA")}));
    // Grid column 3 is bound to COD_USU, the user code.
    EXPECT_EQ(w->paginaUsuarios()->grdDataGridUSUARIOS()->Columns(3).DataField(), "COD_USU");
    w->SSTab1()->setTab(1);
    harness.picture(QStringLiteral("frmPagadores-usuarios.png"));

    // The next payer's users, in the sort chosen on the first.
    rs = w->paginaUsuarios()->datUsuariosRS().Recordset();
    // The sort is set on the current payer's recordset. Moving the payer rebuilds that recordset,
    // so it has to be fetched again before the carried-over Sort can be checked.
    rs->setSort(QStringLiteral("USUARIO DESC"));
    w->DatPrimaryRs().Recordset()->MoveNext();
    rs = w->paginaUsuarios()->datUsuariosRS().Recordset();
    // "DÍAZ GIL" shows that 10004 took the harness's default second surname.
    EXPECT_EQ(column(*rs, QStringLiteral("USUARIO")), QStringList{QStringLiteral("DÍAZ GIL, RAÚL")});
    EXPECT_EQ(rs->Sort(), "USUARIO DESC");
    // Back on the first payer, the DESC sort that was kept puts PÉREZ first instead of ABAD.
    w->DatPrimaryRs().Recordset()->MovePrevious();
    EXPECT_EQ(column(*w->paginaUsuarios()->datUsuariosRS().Recordset(), QStringLiteral("USUARIO")).first(),
              "PÉREZ GIL, LUCÍA");
}

TEST_F(PaginasPagadorTest, InvoicesAreLoadedOnDemandAndEmptiedByAnotherPayer)
{
    harness.db().addRun({});
    addInvoice(QStringLiteral("00001"), QStringLiteral("12"), QStringLiteral("0001"), testsupport::kPayer, 10001);
    addInvoice(QStringLiteral("00002"), QStringLiteral("12"), QStringLiteral("0001"), kNif2, 10004);
    frmPagadores* w = open();
    ASSERT_NE(w, nullptr);
    forms::PaginaFacturas& page = *w->paginaFacturas();
    // The invoice page starts unloaded: rows are fetched only when cmdCargarFacturas is clicked.
    EXPECT_FALSE(page.cargada());
    EXPECT_EQ(page.lblInstruccion()->text(), "Utilice el botón para visualiza las facturas....");
    EXPECT_EQ(page.cmdCargarFacturas()->text(), "&Carga Facturas");

    w->SSTab1()->setTab(2);
    harness.click(QStringLiteral("cmdCargarFacturas"));
    ASSERT_TRUE(page.cargada());
    // Only 00001 is listed, because 00002 belongs to kNif2.
    EXPECT_EQ(column(*page.datFacturasRS().Recordset(), QStringLiteral("NUMFACT_FACTPAG")),
              QStringList{QStringLiteral("00001")});

    // Another payer: empty until asked again; activation keeps it empty.
    w->DatPrimaryRs().Recordset()->MoveNext();
    EXPECT_FALSE(page.cargada());
    // Refreshing the pages after a payer move does not load invoices that were not asked for on
    // this payer.
    w->RefrescaPaginas();
    EXPECT_FALSE(page.cargada());
    // Returning to the earlier payer does not bring back its earlier load; the rows must be
    // requested again.
    w->DatPrimaryRs().Recordset()->MovePrevious();
    EXPECT_FALSE(page.cargada());
    harness.click(QStringLiteral("cmdCargarFacturas"));
    ASSERT_TRUE(page.cargada());
    // Activation reloads what was asked for.
    w->RefrescaPaginas();
    EXPECT_TRUE(page.cargada());
}

TEST_F(PaginasPagadorTest, OpensThePayerInvoiceWindowOnTheChosenInvoice)
{
    platform::registerFormMakerAs<FacturasSustituto>(QStringLiteral("frmFACTURASPAGADOR"));
    harness.db().addRun({});
    // A second run in year 13 lets two invoices share number 00007 and differ only in year, so the
    // year handed over decides which one opens.
    harness.db().addRun({.year = QStringLiteral("13"), .number = QStringLiteral("0001"), .periodYear = 2013});
    addInvoice(QStringLiteral("00007"), QStringLiteral("12"), QStringLiteral("0001"), testsupport::kPayer, 10001);
    addInvoice(QStringLiteral("00007"), QStringLiteral("13"), QStringLiteral("0001"), testsupport::kPayer, 10001);
    frmPagadores* w = open();
    ASSERT_NE(w, nullptr);
    forms::PaginaFacturas& page = *w->paginaFacturas();

    // The button: every invoice of the payer.
    page.EditarFacturas(false);
    auto* invoices = qobject_cast<FacturasSustituto*>(platform::findForm(QStringLiteral("frmFACTURASPAGADOR")));
    ASSERT_NE(invoices, nullptr);
    EXPECT_TRUE(invoices->isVisible());
    EXPECT_EQ(invoices->CodEmpresa, testsupport::kCompany);
    EXPECT_EQ(invoices->CodContrato, testsupport::kContract);
    EXPECT_EQ(invoices->NifPagador, testsupport::kPayer);
    EXPECT_TRUE(invoices->NumFactura.isEmpty());
    EXPECT_GE(invoices->PosIzquierda, 300);
    EXPECT_EQ(invoices->PosSuperior, 0);

    // The grid: the second row's invoice, its year with it.
    page.cmdCargarFacturas_Click();
    auto rs = page.datFacturasRS().Recordset();
    ASSERT_EQ(rs->RecordCount(), 2);
    // The second row is expected to hold the year-13 invoice, and EditarFacturas(true) reuses the
    // window that is already open, updating its fields.
    rs->MoveLast();
    page.EditarFacturas(true);
    EXPECT_EQ(invoices->AnyoFactura, "13");
    EXPECT_EQ(invoices->NumFactura, "00007");
    EXPECT_EQ(invoices->LetraFactura, "U");
    EXPECT_EQ(invoices->NumFacturaUsuario, "0000");
}

TEST_F(PaginasPagadorTest, RefusesToOpenInvoicesOrUsersWhenItMayNot)
{
    platform::registerFormMakerAs<FacturasSustituto>(QStringLiteral("frmFACTURASPAGADOR"));
    frmPagadores* w = open();
    ASSERT_NE(w, nullptr);
    forms::PaginaFacturas& page = *w->paginaFacturas();
    // No invoices: from the button and from the (empty) grid.
    harness.expect(kNoInvoice, mb::Exclamation, kTitle, mb::OK);
    page.EditarFacturas(false);
    harness.expect(kNoInvoice, mb::Exclamation, kTitle, mb::OK);
    page.EditarFacturas(true);
    // Loading the page proves that the grid itself is empty too, not merely unloaded.
    page.cmdCargarFacturas_Click();
    EXPECT_EQ(page.datFacturasRS().Recordset()->RecordCount(), 0);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));

    // Opened from a payer invoice.
    w->LlamadoDesdeFacturas = true;
    for (bool fromGrid : {false, true}) {
        harness.expect(QStringLiteral("El formulario ya está abierto desde otra ubicación."), mb::Exclamation, kTitle,
                       mb::OK);
        page.EditarFacturas(fromGrid);
    }
    // The flag is cleared so the following refusals come from the unsaved-change check alone.
    w->LlamadoDesdeFacturas = false;

    // Unsaved changes: both pages' actions.
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("ANABEL"));
    const QString saveFirst = QStringLiteral(
        "Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");
    // Four boxes are registered for the four actions that follow: the two invoice paths and the
    // two user paths.
    for (int i = 0; i < 4; ++i)
        harness.expect(saveFirst, mb::Exclamation, kTitle, mb::OK);
    page.EditarFacturas(false);
    page.EditarFacturas(true);
    w->paginaUsuarios()->EditarUsuarios(0);
    w->paginaUsuarios()->grdDataGridUSUARIOS_DblClick();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS")));
    // Undoing the typed change raises an information box, which is expected so the test ends with
    // no pending edit and no unanswered prompt.
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    w->NavegadorReg1()->RecordUndo();
}

TEST_F(PaginasPagadorTest, OpensTheServiceUserWindowOnThePayerOrOnTheUser)
{
    platform::registerFormMakerAs<UsuariosSustituto>(QStringLiteral("frmUSUARIOS"));
    frmPagadores* w = open();
    ASSERT_NE(w, nullptr);
    auto rs = w->paginaUsuarios()->datUsuariosRS().Recordset();
    // The last row in name order is "PÉREZ GIL, LUCÍA", user 10001, which the double-click then
    // hands over.
    rs->MoveLast();
    w->paginaUsuarios()->grdDataGridUSUARIOS_DblClick();
    auto* users = qobject_cast<UsuariosSustituto*>(platform::findForm(QStringLiteral("frmUSUARIOS")));
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(users->isVisible());
    EXPECT_EQ(users->CodUsuario, 10001);
    EXPECT_EQ(users->NifPagador, testsupport::kPayer);
    EXPECT_EQ(users->CodEmpresa, testsupport::kCompany);
    EXPECT_EQ(users->CodContrato, testsupport::kContract);
    EXPECT_TRUE(users->LlamadoDesdePagadores);
    // Passing 0 reopens the same window with CodUsuario 0, that is, on the payer instead of one
    // user.
    w->paginaUsuarios()->EditarUsuarios(0);
    EXPECT_EQ(users->CodUsuario, 0);
}

// IMPORTE, IVA and TOTAL of one invoice of 121 in one line, by the run's
// VAT flags and the invoice's rate, in both the payer's and the user's list.
TEST_F(PaginasPagadorTest, InvoiceAmountsFollowTheRunsVatRule)
{
    // Each case gives the run's two VAT flags, the rate, and the amounts expected for one line of
    // 60.5 × 2 = 121.
    struct Case {
        const char* name;
        bool pricesIncludeVat;
        bool exempt;
        double rate;
        double importe, iva, total;
    };
    // With VAT included at 21, 121 / 1.21 gives an IMPORTE of 100 and an IVA of 21. With VAT added
    // at 10, 121 gives an IVA of 12.1 and a TOTAL of 133.1. An exempt run leaves the IVA at 0 even
    // though prices are marked VAT-included.
    const Case cases[] = {
        {"VAT included, not exempt", true, false, 21, 100, 21, 121},
        {"VAT added", false, false, 10, 121, 12.1, 133.1},
        {"exempt, prices marked VAT-included", true, true, 21, 121, 0, 121},
    };
    auto& db = harness.db();
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        // Run numbers 0001 to 0003 and invoice numbers 00001 to 00003 keep the three cases apart,
        // and each run gets its own month.
        const QString run = QStringLiteral("000") + QString::number(n);
        const QString number = QStringLiteral("0000") + QString::number(n);
        db.addRun({.number = run, .month = n, .vatRate = c.rate, .vatExempt = c.exempt,
                   .pricesIncludeVat = c.pricesIncludeVat});
        db.addInvoice({.number = number, .run = run, .vatRate = c.rate});
        db.addInvoiceLine({.number = number, .unitPrice = 60.5, .units = 2, .vatRate = c.rate});
    }
    const QStringList queries = {
        billing::facturas::consultaFacturasPagador(testsupport::kCompany, testsupport::kContract, testsupport::kPayer),
        billing::facturas::consultaFacturasUsuario(testsupport::kCompany, testsupport::kContract, 10001)};
    // Both the payer query and the user query are expected to return the three invoices in the
    // cases' order, since rows are compared one after another.
    for (const QString& sql : queries) {
        auto rs = db.connection().Execute(sql);
        ASSERT_EQ(rs->RecordCount(), 3);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_FALSE(rs->isEOF());
            // A 1e-9 tolerance absorbs the floating-point error of dividing by 1.21 or multiplying
            // by 0.1.
            EXPECT_NEAR(platform::CDbl(rs->value(QStringLiteral("IMPORTE"))), c.importe, 1e-9);
            EXPECT_NEAR(platform::CDbl(rs->value(QStringLiteral("IVA"))), c.iva, 1e-9);
            EXPECT_NEAR(platform::CDbl(rs->value(QStringLiteral("TOTAL"))), c.total, 1e-9);
            rs->MoveNext();
        }
    }
}

} // namespace

#include "PaginasPagadorTest.moc"
