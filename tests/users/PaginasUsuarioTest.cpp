// The service-user window's " C&onceptos Fijos" and "&Facturas" pages
// offscreen on a fixture database: the lines at their effective price, the
// totals to bill and to collect, the sort kept by "&Refrescar", the concept
// editor's refusals and a whole editing session through it (two lines and
// a profile), the invoices on demand and the payer-invoice window
// (a stand-in) with its refusals.

#include "users/PaginaConceptosUsuario.h"
#include "forms/PaginaFacturas.h"
#include "users/frmUSUARIOS.h"
#include "users/frmUSUARIOS_CONCEPTOS.h"

#include "app/Globales.h"
#include "masterdata/frmPERFILES_SELECCION.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::Variant;
using testsupport::WindowHarness;
using users::frmUSUARIOS;

namespace {

// Caption of every message box these tests expect. Each harness.expect call pairs it with the
// text, the icon flags and the button that answers the box.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Text expected after each line the concept editor saves.
const QString kSaved = QStringLiteral("Registro guardado.");
// Refusal that EditaConceptos shows while the user row holds unsaved changes, for example after an
// amount on account has been typed.
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");
// Refusal that EditarFacturas shows, from the button and from the grid alike, when the current
// user has no invoice loaded.
const QString kNoInvoice = QStringLiteral("No existe ninguna factura a editar.");

// Stands in for the payer-invoice window.
class FacturasSustituto : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(int CodUsuario MEMBER CodUsuario)
    Q_PROPERTY(QString AnyoFactura MEMBER AnyoFactura)
    Q_PROPERTY(QString NumFactura MEMBER NumFactura)
    Q_PROPERTY(QString LetraFactura MEMBER LetraFactura)
    Q_PROPERTY(QString NumFacturaUsuario MEMBER NumFacturaUsuario)
    Q_PROPERTY(int PosIzquierda MEMBER PosIzquierda)
    Q_PROPERTY(int PosSuperior MEMBER PosSuperior)
public:
    // Q_PROPERTY with MEMBER lets these fields be written by property name. Whatever the invoices
    // page sets on the window it opens under frmFACTURASPAGADOR can therefore be read back here.
    QString CodEmpresa, CodContrato, AnyoFactura, NumFactura, LetraFactura, NumFacturaUsuario;
    int CodUsuario = 0;
    int PosIzquierda = 0;
    // Starts at -1, so the final test's check for 0 shows that the page really set the top
    // position and did not leave a default.
    int PosSuperior = -1;
};

// Each test starts from three priced concepts in this order (COM at 5, DES at 2, MER at 1,5) and
// two users, 10001 and 10002. frmUSUARIOS is registered so that the harness can open it.
class PaginasUsuarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::Globales::USUARIOSFILTROESTADO = QStringLiteral("TODOS");
        auto& db = harness.db();
        db.addConcept({.code = QStringLiteral("COM"), .name = QStringLiteral("COMIDA"), .price = 5, .order = 1});
        db.addConcept({.code = QStringLiteral("DES"), .name = QStringLiteral("DESAYUNO"), .price = 2, .order = 2});
        db.addConcept({.code = QStringLiteral("MER"), .name = QStringLiteral("MERIENDA"), .price = 1.5, .order = 3});
        db.addUser({.code = 10001, .surname1 = QStringLiteral("ALBA")});
        db.addUser({.code = 10002, .surname1 = QStringLiteral("BUENO")});
        harness.registerWindow<frmUSUARIOS>();
    }
    // The invoices test registers FacturasSustituto under this name. Unregistering it after every
    // test keeps later tests from creating that class when they ask for the window.
    void TearDown() override { platform::unregisterFormMaker(QStringLiteral("frmFACTURASPAGADOR")); }

    // Opens the window and moves it to page 2, the concepts page; the captions checked in the
    // first test show that index 2 is concepts and 3 is invoices. Returns null if the window did
    // not open, and every caller asserts on that.
    frmUSUARIOS* open()
    {
        frmUSUARIOS* w = harness.open<frmUSUARIOS>(QStringLiteral("frmUSUARIOS"));
        if (w)
            w->SSTab1()->setTab(2);
        return w;
    }

    static users::PaginaConceptosUsuario& conceptos(frmUSUARIOS& w) { return *w.paginaConceptos(); }
    static forms::PaginaFacturas& facturas(frmUSUARIOS& w) { return *w.paginaFacturas(); }
    // The recordset behind the concepts page's data control. It holds the lines of the current
    // user and follows moves of the primary recordset.
    static platform::db::Recordset& lineas(frmUSUARIOS& w)
    {
        return *conceptos(w).datConceptosRS().Recordset();
    }

    // Holds the fixture database, the registered windows and the scripted prompt answers used by
    // every test.
    WindowHarness harness;
};

TEST_F(PaginasUsuarioTest, TheConceptsAtTheirPriceAndTheTotals)
{
    auto& db = harness.db();
    // 10001: COM at the concept's 5 × 4 = 20, DES at its own 7,5 × 4 = 30;
    // a MER line without units has no amount.
    db.addUserConcept({.conceptCode = QStringLiteral("COM"), .units = 4, .start = QStringLiteral("2012-01-01")});
    // DES carries its own price of 7,5, which takes the place of the concept's price of 2.
    db.addUserConcept({.conceptCode = QStringLiteral("DES"), .units = 4, .start = QStringLiteral("2012-01-01"),
                       .ownPrice = 7.5});
    db.addUserConcept({.conceptCode = QStringLiteral("MER"), .start = QStringLiteral("2012-01-01")});
    // Clears the units of the MER line directly in the table. The line still lists at MER's price
    // but has no amount.
    db.execute(QStringLiteral("UPDATE USUARIOS_CONCEPTOS SET NUNID_CONCEPTOUSU=NULL WHERE COD_CONCEPTO='MER'"));
    // 10002: no concepts, 15 on account.
    db.execute(QStringLiteral("UPDATE USUARIOS SET ACUENTAIMP_USU=15 WHERE COD_USU=10002"));

    frmUSUARIOS* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SSTab1()->TabCaption(2), " C&onceptos Fijos");
    EXPECT_EQ(w->SSTab1()->TabCaption(3), "&Facturas");
    ASSERT_EQ(w->txtCOD_USU()->Text(), "10001");
    platform::db::Recordset& rs = lineas(*w);
    // The MER line without units is still listed, so there are three rows.
    ASSERT_EQ(rs.RecordCount(), 3);
    struct Line {
        const char* code;
        double price;
    };
    rs.MoveFirst();
    // Rows arrive as COM, DES, MER. PRECIO is the line's own price where one is set (DES 7,5) and
    // the concept's price otherwise (COM 5, MER 1,5).
    for (const Line& line : {Line{"COM", 5}, Line{"DES", 7.5}, Line{"MER", 1.5}}) {
        EXPECT_EQ(platform::CStr(rs.value(QStringLiteral("COD_CONCEPTO"))), QString::fromLatin1(line.code));
        EXPECT_DOUBLE_EQ(platform::CDbl(rs.value(QStringLiteral("PRECIO"))), line.price);
        rs.MoveNext();
    }
    // The line without amount counts 0.
    EXPECT_EQ(conceptos(*w).txtIMPTOT()->Text(), "50,00 €");
    // With nothing on account, the total to collect equals the total to bill: 50 − 0.
    EXPECT_EQ(conceptos(*w).txtTotalCobrar()->Text(), "50,00 €");
    harness.picture(QStringLiteral("frmUSUARIOS-conceptos.png"));

    // 10 on account typed, not saved.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("10"));
    // The typed, unsaved amount already counts: 50 − 10 = 40. The total to bill does not move.
    EXPECT_EQ(conceptos(*w).txtTotalCobrar()->Text(), "40,00 €");
    EXPECT_EQ(conceptos(*w).txtIMPTOT()->Text(), "50,00 €");
    // An amount on account counts at its cents: 0,005 is 0,01.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("0,005"));
    // 50,00 − 0,01 = 49,99.
    EXPECT_EQ(conceptos(*w).txtTotalCobrar()->Text(), "49,99 €");
    // The box is scripted before RecordUndo, which discards the typed amount and shows the undone
    // message.
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    w->NavegadorReg1()->RecordUndo();

    // The user without concepts: 0 and minus the amount on account.
    w->DatPrimaryRs().Recordset()->MoveNext();
    ASSERT_EQ(w->txtCOD_USU()->Text(), "10002");
    EXPECT_EQ(lineas(*w).RecordCount(), 0);
    EXPECT_EQ(conceptos(*w).txtIMPTOT()->Text(), "0,00 €");
    // Nothing to bill, minus the stored 15 on account, gives −15.
    EXPECT_EQ(conceptos(*w).txtTotalCobrar()->Text(), "-15,00 €");
}

TEST_F(PaginasUsuarioTest, RefreshKeepsTheSort)
{
    // Neither line has units; only the concept codes matter to the sort.
    harness.db().addUserConcept({.conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-01-01")});
    harness.db().addUserConcept({.conceptCode = QStringLiteral("DES"), .start = QStringLiteral("2012-01-01")});
    frmUSUARIOS* w = open();
    ASSERT_NE(w, nullptr);
    // Sorts the lines by concept code, descending, before the refresh.
    lineas(*w).setSort(QStringLiteral("COD_CONCEPTO DESC"));
    // The refresh reloads the lines, and the sort set before it must survive.
    harness.click(QStringLiteral("cmdRefrescarConceptos"));
    EXPECT_EQ(lineas(*w).Sort(), "COD_CONCEPTO DESC");
    lineas(*w).MoveFirst();
    // In descending order DES comes before COM.
    EXPECT_EQ(platform::CStr(lineas(*w).value(QStringLiteral("COD_CONCEPTO"))), "DES");
}

TEST_F(PaginasUsuarioTest, TheConceptEditorIsRefusedWhenItMayNotOpen)
{
    harness.registerWindow<users::frmUSUARIOS_CONCEPTOS>();
    frmUSUARIOS* w = open();
    ASSERT_NE(w, nullptr);
    // Typing the amount changes the user row without saving it.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("3"));
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    // With the row changed, the editor is refused and does not open.
    conceptos(*w).EditaConceptos();
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    w->NavegadorReg1()->RecordUndo();

    // No users at all.
    harness.db().execute(QStringLiteral("DELETE FROM USUARIOS"));
    // All users were deleted, so the requery leaves the window with no current record.
    w->DatPrimaryRs().Recordset()->Requery();
    harness.expect(QStringLiteral("No es posible realizar la operación.\r\rSe necesita al menos un registro activo."),
                   mb::Critical, kTitle, mb::OK);
    // This time the refusal is the critical box asking for an active record, and the editor form
    // is never loaded.
    conceptos(*w).EditaConceptos();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS_CONCEPTOS")));
}

// A user adds two concepts and a profile's in the concept editor, closes
// it and sees them in the page and its totals.
TEST_F(PaginasUsuarioTest, EditingTheConceptsAsAUserWould)
{
    auto& db = harness.db();
    // Profile MERI holds MER with 10 units. It is added later through the profile picker.
    db.addProfile({.code = QStringLiteral("MERI"), .name = QStringLiteral("MERIENDAS")});
    db.addProfileConcept({.profile = QStringLiteral("MERI"), .conceptCode = QStringLiteral("MER"), .units = 10});
    harness.registerWindow<users::frmUSUARIOS_CONCEPTOS>();
    harness.registerWindow<masterdata::frmPERFILES_SELECCION>();
    frmUSUARIOS* w = open();
    ASSERT_NE(w, nullptr);

    // Registered before the click that opens the editor. The block drives the editor as a clerk
    // would and closes it at its end.
    harness.whenShown(QStringLiteral("frmUSUARIOS_CONCEPTOS"), [&] {
        auto* editor = qobject_cast<users::frmUSUARIOS_CONCEPTOS*>(
            platform::findForm(QStringLiteral("frmUSUARIOS_CONCEPTOS")));
        ASSERT_NE(editor, nullptr);
        // The editor receives the code of the user current in the main window.
        EXPECT_EQ(editor->CodUsuario, 10001);
        // Each pass adds one line: a new row, the concept picked in the combo, the units typed,
        // then a save whose message is answered.
        for (const auto& [code, units] : {std::pair{"COM", "20"}, std::pair{"DES", "5"}}) {
            harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
            editor->CmbF_COD_CONCEPTO()->setValue(Variant(QString::fromLatin1(code)));
            harness.type(QStringLiteral("txtNUNID_CONCEPTO"), QString::fromLatin1(units));
            harness.expect(kSaved, mb::Information, kTitle, mb::OK);
            harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        }
        // 5 × 20 + 2 × 5 = 110, the two lines just saved.
        EXPECT_EQ(editor->txtIMPTOT()->Text(), "110,00 €");
        // Runs when the profile picker opens: it chooses MERI and confirms.
        harness.whenShown(QStringLiteral("frmPERFILES_SELECCION"), [&] {
            auto* picker = qobject_cast<masterdata::frmPERFILES_SELECCION*>(
                platform::findForm(QStringLiteral("frmPERFILES_SELECCION")));
            ASSERT_NE(picker, nullptr);
            picker->CmbF_PERFIL()->setValue(Variant(QStringLiteral("MERI")));
            picker->cmdOK_Click();
        });
        // The user already has 2 lines, so adding the profile asks for confirmation first. It is
        // answered Yes, and then the added message is expected.
        harness.expect(QStringLiteral("El usuario tiene 2 Conceptos asignados actualmente.\rSi alguno de éstos "
                                      "coincide con los conceptos del Perfil serán reemplazados.\r\r¿Desea continuar?"),
                       mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        harness.expect(QStringLiteral("¡Conceptos del Perfil añadidos!"), mb::Information, kTitle, mb::OK);
        // This click opens the picker; the block above picks the profile, and the question and
        // message scripted above follow.
        harness.click(QStringLiteral("cmd2AñadirPerfil"));
        harness.picture(QStringLiteral("frmUSUARIOS_CONCEPTOS-sesion.png"));
        harness.click(QStringLiteral("cmdClose"));
    });
    harness.click(QStringLiteral("CmdEditarConceptos"));

    // 5 × 20 + 2 × 5 + 1,5 × 10
    EXPECT_EQ(lineas(*w).RecordCount(), 3);
    EXPECT_EQ(conceptos(*w).txtIMPTOT()->Text(), "125,00 €");
    // Nothing is on account for 10001, so the total to collect equals the total to bill.
    EXPECT_EQ(conceptos(*w).txtTotalCobrar()->Text(), "125,00 €");
    // Adding the profile also stores the profile's code on the user.
    EXPECT_EQ(platform::CStr(db.scalar(QStringLiteral("SELECT PERFIL_USU FROM USUARIOS WHERE COD_USU=10001"))),
              "MERI");
}

// "Nuevo", then "Deshacer": the window is back on the user it showed, and so
// are its pages: the user's concept lines and totals, not the empty page of
// the row given up; the concept editor opens on that user.
TEST_F(PaginasUsuarioTest, AfterNuevoAndDeshacerThePagesShowTheUserAgain)
{
    auto& db = harness.db();
    db.addUserConcept({.conceptCode = QStringLiteral("COM"), .units = 4, .start = QStringLiteral("2012-01-01")});
    db.addUserConcept({.conceptCode = QStringLiteral("DES"), .units = 4, .start = QStringLiteral("2012-01-01"),
                       .ownPrice = 7.5});
    db.execute(QStringLiteral("UPDATE USUARIOS SET ACUENTAIMP_USU=10 WHERE COD_USU=10001"));
    // In cents: 4 × 500 + 4 × 750 to bill, 1000 of it on account.
    const auto euros = [](int cents) {
        // Formats cents the way the page shows amounts. 5000 gives "50,00 €", 4000 gives "40,00 €"
        // and 0 gives "0,00 €".
        return QStringLiteral("%1,%2 €").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    };
    // 2000 + 3000 = 5000 cents, that is 50,00 €.
    const int billed = 4 * 500 + 4 * 750;
    harness.registerWindow<users::frmUSUARIOS_CONCEPTOS>();
    frmUSUARIOS* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->txtCOD_USU()->Text(), "10001");
    ASSERT_EQ(conceptos(*w).txtIMPTOT()->Text(), euros(billed));

    // A new row has no concept lines, so the total shows 0,00 €.
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
    EXPECT_EQ(conceptos(*w).txtIMPTOT()->Text(), euros(0));
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // Undo gives up the new row; the undone message is scripted first.
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdUndo")));
    // No scripted answer was left over, so the undone message was shown.
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);

    ASSERT_EQ(w->txtCOD_USU()->Text(), "10001");
    // After the undo, the page must again have a recordset bound to its grid and holding the
    // user's two lines.
    ASSERT_NE(conceptos(*w).datConceptosRS().Recordset(), nullptr);
    EXPECT_EQ(lineas(*w).RecordCount(), 2);
    EXPECT_EQ(conceptos(*w).grdDataGridCONCEPTOS()->DataSource(), &conceptos(*w).datConceptosRS());
    EXPECT_EQ(conceptos(*w).txtIMPTOT()->Text(), euros(billed));
    // 5000 − 1000 on account = 4000 cents, shown as "40,00 €".
    EXPECT_EQ(conceptos(*w).txtTotalCobrar()->Text(), euros(billed - 1000));

    // Set inside the editor block, so a refused or unopened editor fails the check after the
    // click.
    bool edited = false;
    harness.whenShown(QStringLiteral("frmUSUARIOS_CONCEPTOS"), [&] {
        auto* editor = qobject_cast<users::frmUSUARIOS_CONCEPTOS*>(
            platform::findForm(QStringLiteral("frmUSUARIOS_CONCEPTOS")));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->CodUsuario, 10001);
        // The editor shows the same 50,00 € total as the page.
        EXPECT_EQ(editor->txtIMPTOT()->Text(), euros(billed));
        edited = true;
        harness.click(QStringLiteral("cmdClose"));
    });
    harness.click(QStringLiteral("CmdEditarConceptos"));
    EXPECT_TRUE(edited);
    // Closing the editor without changes leaves the page's total as it was.
    EXPECT_EQ(conceptos(*w).txtIMPTOT()->Text(), euros(billed));
}

TEST_F(PaginasUsuarioTest, InvoicesOnDemandAndThePayerInvoiceWindow)
{
    // The page opens the payer-invoice window by the name frmFACTURASPAGADOR. This maker makes it
    // a FacturasSustituto, whose properties the test reads back.
    platform::registerFormMakerAs<FacturasSustituto>(QStringLiteral("frmFACTURASPAGADOR"));
    auto& db = harness.db();
    // The default run, plus one for year "13" of 2013.
    db.addRun({});
    db.addRun({.year = QStringLiteral("13"), .periodYear = 2013});
    // Invoice 00003 with one line in each year for user 10001, so the grid gets two rows that
    // differ only in their year.
    for (const QString& year : {QStringLiteral("12"), QStringLiteral("13")}) {
        db.addInvoice({.year = year, .number = QStringLiteral("00003"), .user = 10001});
        db.addInvoiceLine({.year = year, .number = QStringLiteral("00003"), .user = 10001});
    }
    frmUSUARIOS* w = open();
    ASSERT_NE(w, nullptr);
    forms::PaginaFacturas& page = facturas(*w);
    w->SSTab1()->setTab(3);
    // The invoices page loads only when asked to, not when it is shown.
    EXPECT_FALSE(page.cargada());
    harness.click(QStringLiteral("cmdCargarFacturas"));
    ASSERT_TRUE(page.cargada());
    // The window's FacturasCargadas flag follows the page's loaded state.
    EXPECT_TRUE(w->FacturasCargadas);
    EXPECT_EQ(page.datFacturasRS().Recordset()->RecordCount(), 2);

    // Another user empties it, also when coming back.
    w->DatPrimaryRs().Recordset()->MoveNext();
    EXPECT_FALSE(page.cargada());
    // A user without invoices: refused from the button and the grid.
    harness.expect(kNoInvoice, mb::Exclamation, kTitle, mb::OK);
    // With nothing loaded, both calls are refused and no invoice window opens.
    page.EditarFacturas(false);
    harness.expect(kNoInvoice, mb::Exclamation, kTitle, mb::OK);
    page.EditarFacturas(true);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));
    // Back on 10001, the page stays unloaded until the button is clicked again.
    w->DatPrimaryRs().Recordset()->MovePrevious();
    EXPECT_FALSE(page.cargada());
    harness.click(QStringLiteral("cmdCargarFacturas"));
    ASSERT_TRUE(page.cargada());

    // The grid's second invoice, with its year.
    page.datFacturasRS().Recordset()->MoveLast();
    page.EditarFacturas(true);
    auto* invoices = qobject_cast<FacturasSustituto*>(platform::findForm(QStringLiteral("frmFACTURASPAGADOR")));
    ASSERT_NE(invoices, nullptr);
    EXPECT_EQ(invoices->CodUsuario, 10001);
    // kCompany is the fixture's company code.
    EXPECT_EQ(invoices->CodEmpresa, testsupport::kCompany);
    EXPECT_EQ(invoices->AnyoFactura, "13");
    EXPECT_EQ(invoices->NumFactura, "00003");
    // The page moved this from -1 to 0.
    EXPECT_EQ(invoices->PosSuperior, 0);

    // Opened from a payer invoice: refused.
    w->LlamadoDesdeFacturas = true;
    // While the user window is itself marked as opened from a payer invoice, opening invoices from
    // it is refused. The flag is cleared right after.
    harness.expect(QStringLiteral("El formulario ya está abierto desde otra ubicación."), mb::Exclamation, kTitle,
                   mb::OK);
    page.EditarFacturas(false);
    w->LlamadoDesdeFacturas = false;
}

} // namespace

#include "PaginasUsuarioTest.moc"
