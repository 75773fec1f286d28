// The payer window offscreen on a fixture database with scripted message
// boxes: which payers it shows, the new row of a contract without payers,
// the checks before saving, the NIF and postal code on leaving, the
// deletion refusals and the closing refusals.

#include "payers/frmPagadores.h"

#include "app/Globales.h"
#include "payers/PayerDeletion.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/FieldMessages.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using payers::frmPagadores;
using platform::Variant;
using testsupport::WindowHarness;
using testsupport::emptyDatum;
using testsupport::focusedField;
using testsupport::wrongDatum;

namespace {

// Tests the payer maintenance window opened offscreen through WindowHarness on a fixture database,
// with each expected message box queued by expect before the action that raises it. SetUp adds two
// payers to the default contract, ALONSO and GARCÍA, and open lets a test set the window's
// properties before the window shows. Saving, undoing and deleting go through the buttons of the
// NavegadorReg1 navigator, clicked by path, and rowChanged tells whether the current row holds
// unsaved edits. The undo helper queues the undone message and calls RecordUndo, so every case of
// a loop starts again from the stored row.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Raised when a list combo holds text that matches none of its entries.
const QString kList = QStringLiteral("Seleccione un elemento de la lista.");
const QString kSaved = QStringLiteral("Registro guardado.");
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");
// Raised when the window is opened while no contract is set.
const QString kCannotOpen = QStringLiteral("No es posible abrir el formulario en este momento.");
// GARCÍA's NIF, the second row once the payers are ordered by surname.
const QString kNif = QStringLiteral("12345678Z");

// Stands in for the service-user window.
class UsuariosSustituto : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool LlamadoDesdePagadores MEMBER LlamadoDesdePagadores)
public:
    // Declared as a Qt property so it can be set and read by name through the QWidget property
    // system; it starts true.
    bool LlamadoDesdePagadores = true;
};

// Each test has its own harness and database, filled in SetUp before the window type is
// registered.
class frmPagadoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.db().addPayer({.nif = kNif, .surname1 = QStringLiteral("GARCÍA"), .name = QStringLiteral("ANA")});
        harness.db().addPayer({.nif = QStringLiteral("87654321X"), .surname1 = QStringLiteral("ALONSO"),
                               .name = QStringLiteral("LUIS")});
        harness.registerWindow<frmPagadores>();
    }

    frmPagadores* open(const std::function<void(frmPagadores&)>& prepare = {})
    {
        return harness.open<frmPagadores>(QStringLiteral("frmPAGADORES"), [&](frmPagadores& w) {
            // The callback runs on every open; a test that gives no prepare function opens the
            // window with default properties.
            if (prepare)
                prepare(w);
        });
    }

    void undo(frmPagadores& window)
    {
        // Queued before RecordUndo, because the undo itself raises the information box.
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        window.NavegadorReg1()->RecordUndo();
    }

    WindowHarness harness;
};

TEST_F(frmPagadoresTest, ShowsTheContractsPayersOrOnlyTheOneAsked)
{
    // This payer belongs to contract C0002, so the count of 2 shows that the window lists only the
    // current contract's payers.
    harness.db().addContract({.code = QStringLiteral("C0002")});
    harness.db().addPayer({.contract = QStringLiteral("C0002"), .nif = QStringLiteral("11111111H")});
    frmPagadores* window = open();
    ASSERT_NE(window, nullptr);
    // The title keeps its leading space.
    EXPECT_EQ(window->windowTitle(), " Pagadores");
    auto rs = window->DatPrimaryRs().Recordset();
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(window->MkNIF()->ClipText(), "87654321X"); // ALONSO before GARCÍA
    EXPECT_EQ(window->txtCOD_CTO()->Text(), "C0001");
    EXPECT_FALSE(window->txtObjContrato()->Text().isEmpty());
    // A long contract object must show from its start, not scrolled to its end.
    EXPECT_EQ(window->txtObjContrato()->lineEdit()->cursorPosition(), 0); // shown from its beginning
    EXPECT_TRUE(window->NavegadorReg1()->AllowBuscar());
    harness.click(QStringLiteral("cmdClose"));
    // Lets the close finish before the window is opened again under the same name.
    QApplication::processEvents();

    // With company, contract and NIF set, the window opens on that single payer.
    window = open([](frmPagadores& w) {
        w.CodEmpresa = QStringLiteral("E01");
        w.CodContrato = QStringLiteral("C0001");
        w.NifPagador = kNif;
    });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 1);
    EXPECT_EQ(window->MkNIF()->ClipText(), kNif);
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();

    // A quote stays inside its literal: no such payer, a new row.
    window = open([](frmPagadores& w) {
        w.CodEmpresa = QStringLiteral("E01");
        w.CodContrato = QStringLiteral("C0001");
        w.NifPagador = QStringLiteral("X' OR '1'='1");
    });
    ASSERT_NE(window, nullptr);
    // In add mode the one record counted is the new, unsaved row.
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 1);
}

TEST_F(frmPagadoresTest, WithoutAContractItRefusesToOpen)
{
    // With no contract the window refuses: open returns null after the message, and no form is
    // left loaded.
    app::Globales::CONTRATO.clear();
    harness.expect(kCannotOpen, mb::Exclamation, kTitle, mb::OK);
    EXPECT_EQ(open(), nullptr);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPAGADORES")));
}

TEST_F(frmPagadoresTest, AContractWithoutPayersOpensOnANewPayer)
{
    harness.db().addContract({.code = QStringLiteral("C0002")});
    // A new payer takes its province and municipality defaults from these globals, and company and
    // contract from the window's properties.
    app::Globales::PROVINCIA = 28;
    app::Globales::MUNICIPIO = QStringLiteral("28079");
    frmPagadores* window = open([](frmPagadores& w) {
        w.CodEmpresa = QStringLiteral("E01");
        w.CodContrato = QStringLiteral("C0002");
    });
    ASSERT_NE(window, nullptr);
    auto rs = window->DatPrimaryRs().Recordset();
    EXPECT_EQ(rs->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(window->txtCOD_EMPRESA()->Text(), "E01");
    EXPECT_EQ(window->txtCOD_CTO()->Text(), "C0002");
    EXPECT_EQ(window->DCmPROVINCIA()->BoundText(), "28");
    EXPECT_EQ(window->DCmMUNICIPIO()->BoundText(), "28079");
    EXPECT_EQ(window->ChkMARCA()->value(), 0);
    // The new row counts as changed before any typing, so leaving it would ask about unsaved data.
    EXPECT_TRUE(window->rowChanged());

    harness.type(QStringLiteral("MkNIF"), QStringLiteral("11111111H"));
    harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("NUEVO"));
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("PEDRO"));
    harness.type(QStringLiteral("MkTLF1"), QStringLiteral("912345678")); // all nine digits pass the length check
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    // The stored row must carry the defaults and the typed values, with the unchecked mark stored
    // as 0.
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"),
                                 QStringLiteral("COD_CTO='C0002' AND NIF_PAG='11111111H' AND PROVINCIA_PAG=28 "
                                                "AND MUNICIPIO_PAG=28079 AND MARCA1_PAG=0 AND TLF1_PAG='912345678'")),
              1);
}

TEST_F(frmPagadoresTest, ChecksBeforeSaving)
{
    frmPagadores* window = open();
    ASSERT_NE(window, nullptr);
    struct Case {
        QString field;
        QString input;
        QString message;
    };
    // Each case breaks one field of an otherwise valid row; the undo at the end of each case
    // restores the row for the next.
    const std::vector<Case> cases = {
        {"txtAPELLIDOS_0", "", emptyDatum(QStringLiteral("Primer Apellido"))},
        {"txtNombre", "", emptyDatum(QStringLiteral("Nombre del Pagador"))},
        {"MkNIF", "", emptyDatum(QStringLiteral("N.I.F. del Pagador"))},
        {"DCmMUNICIPIO", "NINGUNO", kList},
        {"MkCP", "2800", wrongDatum(QStringLiteral("Código Postal"))},
        {"DCmPROVINCIA", "XYZ", kList},
        {"MkTLF1", "91234567", wrongDatum(QStringLiteral("Teléfono 1"))},
        {"MkTLF2", "9", wrongDatum(QStringLiteral("Teléfono 2"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString() + " <- " + c.input.toStdString());
        harness.type(c.field, c.input);
        harness.expect(c.message, mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        while (QWidget* popup = QApplication::activePopupWidget()) // a list the check dropped down
            popup->close();
        // The refused save moves the focus to the field at fault, and the row stays changed.
        EXPECT_EQ(focusedField(*window), c.field);
        EXPECT_TRUE(window->rowChanged());
        undo(*window);
    }
    // No case reached the database: only the two fixture payers remain.
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES")), 2);
}

TEST_F(frmPagadoresTest, LeavingTheNifAndThePostalCode)
{
    frmPagadores* window = open();
    ASSERT_NE(window, nullptr);
    // Seven characters fail as soon as the NIF is left, and the focus goes back to it.
    harness.type(QStringLiteral("MkNIF"), QStringLiteral("1234567"));
    harness.expect(wrongDatum(QStringLiteral("N.I.F. del Pagador")), mb::Exclamation, kTitle, mb::OK);
    harness.focus(QStringLiteral("txtNombre"));
    EXPECT_EQ(focusedField(*window), "MkNIF");

    // The wrong check letter is replaced on leaving: 87654321 with 'A' becomes 87654321X, with a
    // titled warning first.
    harness.type(QStringLiteral("MkNIF"), QStringLiteral("87654321A"));
    harness.expect(QStringLiteral("La letra del N.I.F. 'A' es incorrecta y será sustituida por la correcta: 'X'"),
                   mb::Exclamation, QStringLiteral("Error en la letra del N.I.F."), mb::OK);
    harness.focus(QStringLiteral("txtNombre"));
    EXPECT_EQ(window->MkNIF()->ClipText(), "87654321X");
    // Throws the corrected NIF away so the next part starts from the stored row.
    undo(*window);

    // A province that disagrees with the postal code typed next: leaving the code with 28001 sets
    // the province to 28 and marks the row changed.
    window->DCmPROVINCIA()->setBoundText(QStringLiteral("8"));
    harness.type(QStringLiteral("MkCP"), QStringLiteral("28001"));
    harness.focus(QStringLiteral("txtEMAIL"));
    EXPECT_EQ(window->DCmPROVINCIA()->BoundText(), "28");
    EXPECT_TRUE(window->rowChanged());
    // The municipality list is filtered again to the new province, so every entry has province 28.
    auto municipalities = window->DatMunicipiosRs().Recordset();
    ASSERT_GT(municipalities->RecordCount(), 0);
    for (municipalities->MoveFirst(); !municipalities->isEOF(); municipalities->MoveNext())
        EXPECT_EQ(platform::CLng(municipalities->value(QStringLiteral("COD_PROVINCIA"))), 28);
}

// The NIF and the postal code left for "Deshacer" without its click: the
// click on "Guardar" leaves them first, as leaving for any other control
// does, so what is said saved is the corrected NIF and the postal code's
// province.
TEST_F(frmPagadoresTest, FieldsLeftOnDeshacerWithoutItsClickAreCorrectedBeforeTheSave)
{
    frmPagadores* window = open();
    ASSERT_NE(window, nullptr);
    // Deshacer is found by object name inside the navigator.
    auto* undo = window->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdUndo"));
    ASSERT_NE(undo, nullptr);

    // 11111111 with the wrong letter 'A'; the correct one is 'H', as the expected message says.
    harness.type(QStringLiteral("MkNIF"), QStringLiteral("11111111A"));
    // Slid off, the press gives the focus back; by keys it stands there.
    testsupport::pressAndSlideOff(*undo);
    ASSERT_FALSE(undo->hasFocus());
    testsupport::focusWithoutClick(*undo);
    ASSERT_TRUE(undo->hasFocus());
    // Standing on Deshacer did not run the NIF check: the wrong letter is still there.
    EXPECT_EQ(window->MkNIF()->ClipText(), "11111111A");
    // Two messages queued in order: the save first leaves the NIF, which corrects the letter, and
    // only then reports the save.
    harness.expect(QStringLiteral("La letra del N.I.F. 'A' es incorrecta y será sustituida por la correcta: 'H'"),
                   mb::Exclamation, QStringLiteral("Error en la letra del N.I.F."), mb::OK);
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    // No queued answer is left, so both messages came; otherwise the leftover ones are printed.
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window->MkNIF()->ClipText(), "11111111H");
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG='11111111H'")), 1);
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG='11111111A'")), 0);

    // By keys this time: Tab on from "Deshacer" to "Guardar", and Space.
    window->DCmPROVINCIA()->setBoundText(QStringLiteral("8"));
    harness.type(QStringLiteral("MkCP"), QStringLiteral("28001"));
    // Slid off, the press gives the focus back; by keys it stands there.
    testsupport::pressAndSlideOff(*undo);
    ASSERT_FALSE(undo->hasFocus());
    testsupport::focusWithoutClick(*undo);
    ASSERT_TRUE(undo->hasFocus());
    // Tab moves the focus from Deshacer to Guardar and leaves the postal code on the way.
    ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Tab));
    ASSERT_TRUE(harness.control(QStringLiteral("NavegadorReg1/CmdSave"))->hasFocus());
    EXPECT_EQ(window->DCmPROVINCIA()->BoundText(), "28") << "left on the way, before the save";
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    // Space on the focused Guardar saves, the same as a click.
    ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Space));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"),
                                 QStringLiteral("NIF_PAG='11111111H' AND CP_PAG='28001' AND PROVINCIA_PAG=28")),
              1);
    // After the save the row has no unsaved edits.
    EXPECT_FALSE(window->rowChanged());

    // The undo itself still throws the typing away, with no check.
    harness.type(QStringLiteral("MkNIF"), QStringLiteral("22222222A"));
    testsupport::pressAndSlideOff(*undo);
    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdUndo"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    // The NIF returns to the value saved above.
    EXPECT_EQ(window->MkNIF()->ClipText(), "11111111H");
}

TEST_F(frmPagadoresTest, DeletingAPayerWithUsersOrInvoicesIsRefused)
{
    const QString shown = QStringLiteral("87654321X"); // ALONSO, the first row
    const QString question = QStringLiteral("¿Desea eliminar el registro actual?");
    struct Case {
        int users;
        int invoices;
        QString refusal; // empty: deleted
    };
    // Each case gives the payer's user and invoice counts and the refusal it should get; no users
    // and no invoices must allow deletion.
    const std::vector<Case> cases = {
        {2, 0, payers::textoPagadorConUsuarios(2)},
        {0, 3,
         QStringLiteral("No es posible eliminar el Usuario seleccionado porque la Base de Datos tiene:\r\r    3 "
                        "Facturas viculadas")},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        // The trace tag reads 20, 3 and 0 for the three cases.
        SCOPED_TRACE(c.users * 10 + c.invoices);
        // A fresh harness per case, so users and invoices of one case do not reach the next.
        WindowHarness h;
        h.db().addPayer({.nif = shown, .surname1 = QStringLiteral("ALONSO")});
        h.db().addPayer({.nif = kNif, .surname1 = QStringLiteral("GARCÍA")});
        for (int i = 0; i < c.users; ++i)
            h.db().addUser({.code = 10001 + i, .payer = shown});
        if (c.invoices)
            h.db().addRun({});
        for (int i = 0; i < c.invoices; ++i)
            h.db().addInvoice({.number = QStringLiteral("0000") + QString::number(i + 1), .payer = shown});
        h.registerWindow<frmPagadores>();
        frmPagadores* window = h.open<frmPagadores>(QStringLiteral("frmPAGADORES"));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->MkNIF()->ClipText(), shown);
        if (c.refusal.isEmpty()) {
            // The confirmation defaults to its second button and is answered Yes, then a second
            // box confirms the deletion.
            h.expect(question, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
            h.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
        } else {
            // A refusal comes as a single critical box with no question, and the row stays.
            h.expect(c.refusal, mb::Critical, kTitle, mb::OK);
        }
        h.click(QStringLiteral("NavegadorReg1/CmdDel"));
        EXPECT_EQ(h.db().count(QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG='87654321X'")),
                  c.refusal.isEmpty() ? 0 : 1);
    }
    // With one user the wording is singular.
    EXPECT_EQ(payers::textoPagadorConUsuarios(1),
              "No es posible eliminar el Pagador seleccionado porque la Base de Datos tiene:\r\r    1 Usuario "
              "vinculado");
}

TEST_F(frmPagadoresTest, ActualizaFormRereadsThePayersKeepingFilterAndRow)
{
    frmPagadores* window = open();
    ASSERT_NE(window, nullptr);
    auto rs = window->DatPrimaryRs().Recordset();
    // Moves to the second row, GARCÍA, so the reread must keep this row and not return to the
    // first.
    window->NavegadorReg1()->clickButton(regista::NavButton::Next);
    ASSERT_EQ(window->MkNIF()->ClipText(), kNif);
    auto* name = harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtNombre"));
    // Changes the name in the database behind the window, passing the values as parameters.
    auto rename = [&](const QString& to) {
        harness.db().execute(QStringLiteral("UPDATE PAGADORES SET NOMBRE_PAG=? WHERE NIF_PAG=?"),
                             {Variant(to), Variant(kNif)});
    };

    rename(QStringLiteral("MARTA"));
    window->ActualizaForm();
    EXPECT_EQ(window->MkNIF()->ClipText(), kNif);
    EXPECT_EQ(name->Text(), "MARTA");
    EXPECT_FALSE(window->rowChanged());

    // A filter set on the recordset must still be in place, with its single row, after the reread.
    rs->setFilter(Variant(QStringLiteral("NIF_PAG='12345678Z'")));
    rename(QStringLiteral("ROSA"));
    window->ActualizaForm();
    EXPECT_EQ(platform::CStr(rs->Filter()), "NIF_PAG='12345678Z'");
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(name->Text(), "ROSA");

    // A changed row is left alone.
    harness.type(QStringLiteral("txtDOMICILIO"), QStringLiteral("CALLE NUEVA"));
    rename(QStringLiteral("EVA"));
    window->ActualizaForm();
    EXPECT_EQ(name->Text(), "ROSA");
    EXPECT_TRUE(window->rowChanged());
    undo(*window);
}

TEST_F(frmPagadoresTest, ClosingWaitsForTheServiceUserWindowItDidNotComeFrom)
{
    // A bare widget registered under the service-user form name takes the place of that window.
    platform::registerFormMakerAs<UsuariosSustituto>(QStringLiteral("frmUSUARIOS"));
    frmPagadores* window = open();
    ASSERT_NE(window, nullptr);
    QWidget* users = platform::formByName(QStringLiteral("frmUSUARIOS"));
    ASSERT_NE(users, nullptr);
    platform::showModeless(*users);
    // While that window is shown and this one was not opened from it, closing is refused with this
    // message.
    harness.expect(QStringLiteral("Cierre la ventana \"USUARIOS\" antes de salir de \"PAGADORES\"."),
                   mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmPAGADORES")));

    // Opened from that window it closes, and its names were locked meanwhile.
    window->LlamadoDesdeUsuarios = true;
    window->Form_Activate();
    EXPECT_FALSE(window->MkNIF()->isEnabled());
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPAGADORES")));
    platform::unloadForm(users);
    platform::unregisterFormMaker(QStringLiteral("frmUSUARIOS"));
}

// Renders the window on a fixture with one default payer and expects a non-empty picture.
TEST(frmPagadoresPicture, OnTheFixture)
{
    WindowHarness harness;
    harness.db().addPayer({});
    harness.registerWindow<frmPagadores>();
    ASSERT_NE(harness.open(QStringLiteral("frmPAGADORES")), nullptr);
    EXPECT_FALSE(harness.picture(QStringLiteral("frmPAGADORES.png")).isEmpty());
}

} // namespace

#include "frmPagadoresTest.moc"
