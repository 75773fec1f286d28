// The service user's record in its window: the codes of new users, the
// checks before saving, the leaving data of a registered user, and the
// reactions of the postal code, the account, the NIF and the sex options.

#include "users/CodigoUsuarioNuevo.h"
#include "users/FichaUsuario.h"
#include "users/frmUSUARIOS.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/FieldMessages.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::Variant;
using testsupport::WindowHarness;
using users::frmUSUARIOS;
using testsupport::emptyDatum;
using testsupport::focusedField;
using testsupport::wrongDatum;

namespace {

// Caption of every box these tests expect.
const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSaved = QStringLiteral("Registro guardado.");
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");
// Message shown when a list box holds a value that is not in its list.
const QString kList = QStringLiteral("Seleccione un elemento de la lista.");
// An account the save accepts; new users are given it.
const QString kAccount = QStringLiteral("21000418450200051332"); // CAIXABANK
// Same digits except the last, so the account check refuses it.
const QString kWrongAccount = QStringLiteral("21000418450200051333");

class frmUSUARIOSFichaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::Globales::USUARIOSFILTROESTADO = QStringLiteral("TODOS");
        // The province new users get by default, as the first test checks.
        app::Globales::PROVINCIA = 28;
        harness.db().addUserLeavingReason({});
        harness.db().addGroup({});
        // The joining date is the lower bound the leaving date is checked against.
        harness.db().addUser({.code = 10001, .joined = QStringLiteral("2012-03-15")});
        harness.registerWindow<frmUSUARIOS>();
    }

    // The callback sets company E01 and the given contract on the window.
    frmUSUARIOS* open(const QString& contract = QStringLiteral("C0001"))
    {
        return harness.open<frmUSUARIOS>(QStringLiteral("frmUSUARIOS"), [&](frmUSUARIOS& w) {
            w.CodEmpresa = QStringLiteral("E01");
            w.CodContrato = contract;
        });
    }

    // Shows the page, then lets the queued events of the switch run before anything is typed.
    void page(frmUSUARIOS& window, int index)
    {
        window.SSTab1()->setTab(index);
        QApplication::processEvents();
    }

    // The saved box is scripted before the click so that it gets its answer.
    void save()
    {
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    }

    void undo(frmUSUARIOS& window)
    {
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        window.NavegadorReg1()->RecordUndo();
    }

    // Fills a new row with what the checks need; the payer is one the
    // contract has.
    void fillNewUser(frmUSUARIOS& window, const QString& surname)
    {
        // The required fields sit on pages 0 and 1, so each group is typed while its page is
        // shown.
        page(window, 0);
        harness.type(QStringLiteral("txtAPELLIDOS_0"), surname);
        harness.type(QStringLiteral("txtNombre"), QStringLiteral("EVA"));
        harness.type(QStringLiteral("MkNIF_PAG"), QStringLiteral("12345678Z"));
        harness.type(QStringLiteral("txtDOMICILIO"), QStringLiteral("MAYOR 1"));
        harness.type(QStringLiteral("txtLOCALIDAD"), QStringLiteral("MADRID"));
        page(window, 1);
        // The checks also need a joining date and an account that passes.
        harness.type(QStringLiteral("DTP_FALTA"), QStringLiteral("01/02/2012"));
        harness.type(QStringLiteral("MkCCC"), kAccount);
    }

    WindowHarness harness;
};

TEST_F(frmUSUARIOSFichaTest, NewUsersTakeTheContractsPrefixThenTheNextCode)
{
    // Contract C0002 gives new users the prefix 12 and has a payer of its own.
    harness.db().addContract({.code = QStringLiteral("C0002"), .userCodePrefix = 12});
    harness.db().addPayer({.contract = QStringLiteral("C0002")});
    frmUSUARIOS* window = open(QStringLiteral("C0002"));
    ASSERT_NE(window, nullptr);
    auto rs = window->DatPrimaryRs().Recordset();
    // With this contract, the window starts on a new row.
    ASSERT_EQ(rs->EditMode(), platform::db::adEditAdd);
    // The defaults of a new user.
    EXPECT_EQ(window->txtCOD_CTO()->Text(), "C0002");
    EXPECT_EQ(window->DCmESTADO()->BoundText(), "A");
    EXPECT_EQ(window->DCmFORMAPAGO()->BoundText(), "AC");
    EXPECT_EQ(window->DCmPROVINCIA()->BoundText(), "28");
    EXPECT_TRUE(window->OptHombre()->isChecked());
    EXPECT_EQ(window->txtACUENTAIMP_FACTPAG()->Text(), "0,00 €");
    EXPECT_TRUE(window->MkNIF_PAG()->isVisibleTo(window));
    EXPECT_FALSE(window->txtNIFPAGADOR()->isVisibleTo(window));

    fillNewUser(*window, QStringLiteral("PRIMERO"));
    save();
    // Prefix 12 followed by the first number gives 120001. Sex 1 comes from the Hombre default,
    // and the amount is 0.
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("COD_CTO='C0002' AND COD_USU=120001 AND APELLIDO1_USU='PRIMERO' "
                                                "AND FORPAGO_USU='AC' AND SEXO_USU='1' AND ACUENTAIMP_USU=0")),
              1);
    // The save's transaction is closed once the save ends.
    EXPECT_EQ(rs->ActiveConnection()->transactionLevel(), 0);
    EXPECT_FALSE(window->MkNIF_PAG()->isVisibleTo(window)); // a stored user's payer is read-only
    EXPECT_TRUE(window->cmdCambioPagador()->isVisibleTo(window));

    // The next new user gets the next code, 120002.
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    fillNewUser(*window, QStringLiteral("SEGUNDO"));
    save();
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("COD_CTO='C0002' AND COD_USU=120002 AND APELLIDO1_USU='SEGUNDO'")),
              1);
    EXPECT_EQ(rs->ActiveConnection()->transactionLevel(), 0);
}

TEST_F(frmUSUARIOSFichaTest, TheCodeIsHeldByTheSavesTransaction)
{
    platform::db::Connection writer;
    writer.Open(app::Globales::CadenaConexion);
    users::CodigoUsuarioNuevo code;
    // reserve opens a transaction on writer and returns the next free code. 10001 exists, so it
    // returns 10002.
    EXPECT_EQ(code.reserve(writer, QStringLiteral("E01"), QStringLiteral("C0001")), "10002");
    EXPECT_TRUE(code.pending());
    EXPECT_EQ(writer.transactionLevel(), 1);
    writer.executeAction(QStringLiteral("UPDATE USUARIOS SET NOMBRE_USU='X' WHERE COD_USU=10001"));
    // saved(false) rolls the transaction back, so the update made inside it is lost.
    code.saved(false);
    EXPECT_EQ(writer.transactionLevel(), 0);
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("NOMBRE_USU='X'")), 0);

    code.reserve(writer, QStringLiteral("E01"), QStringLiteral("C0001"));
    writer.executeAction(QStringLiteral("UPDATE USUARIOS SET NOMBRE_USU='X' WHERE COD_USU=10001"));
    // saved(true) commits the update, and the code is no longer pending.
    code.saved(true);
    EXPECT_FALSE(code.pending());
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("NOMBRE_USU='X'")), 1);
}

TEST_F(frmUSUARIOSFichaTest, ChecksBeforeSaving)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    struct Case {
        int page;
        QString field;
        QString input;
        QString message;
        int icon = mb::Exclamation;
        QString title = kTitle;
        int times = 1; // leaving the NIF box on the click checks it first
    };
    // Each case spoils one field of an otherwise valid user. The save must refuse with that
    // field's message, put the caret in the field and keep the row changed. A NIF without its
    // letter, a four-digit postal code, an eight-digit phone and a one-digit phone are all
    // refused.
    const std::vector<Case> cases = {
        {0, "txtAPELLIDOS_0", "", emptyDatum(QStringLiteral("Primer Apellido"))},
        {0, "txtNombre", "", emptyDatum(QStringLiteral("Nombre del Usuario"))},
        {0, "MkNIF", "12345678", wrongDatum(QStringLiteral("NIF Pagador")), mb::Exclamation, kTitle, 2},
        {1, "DCmFORMAPAGO", "XYZ", emptyDatum(QStringLiteral("Forma de Pago principal"))},
        {1, "MkCCC", "", emptyDatum(QStringLiteral("Código de la Cuenta Bancaria"))},
        {1, "MkCCC", kWrongAccount,
         QStringLiteral("Datos bancarios incorrectos. Por favor revise el 'Código de Cuenta Cliente'\r\r"
                        "          D.C. Correcto.......: 41"),
         mb::Exclamation, QStringLiteral("Datos bancarios incorrectos")},
        {0, "txtDOMICILIO", "", emptyDatum(QStringLiteral("Domicilio"))},
        {0, "txtLOCALIDAD", "", emptyDatum(QStringLiteral("Localidad"))},
        {0, "DCmMUNICIPIO", "NINGUNO", kList},
        {0, "MkCP", "2800", wrongDatum(QStringLiteral("Cód.Postal"))},
        {0, "DCmPROVINCIA", "XYZ", emptyDatum(QStringLiteral("Provincia"))},
        {0, "MkTLF1", "91234567", wrongDatum(QStringLiteral("Teléfono 1"))},
        {0, "MkTLF2", "9", wrongDatum(QStringLiteral("Teléfono 2"))},
        {1, "DTP_FALTA", "", emptyDatum(QStringLiteral("Fecha de Alta"))},
        {1, "DCmESTADO", "XYZ", emptyDatum(QStringLiteral("Estado"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString() + " <- " + c.input.toStdString());
        page(*window, c.page);
        harness.type(c.field, c.input);
        for (int i = 0; i < c.times; ++i)
            harness.expect(c.message, c.icon, c.title, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        while (QWidget* popup = QApplication::activePopupWidget()) // a list the check dropped down
            popup->close();
        // The caret lands on the refused field.
        EXPECT_EQ(focusedField(*window), c.field);
        EXPECT_TRUE(window->rowChanged());
        // Undo restores the row for the next case.
        undo(*window);
    }

    // Correct phones and postal code pass.
    page(*window, 0);
    // Nine phone digits and five postal digits pass.
    harness.type(QStringLiteral("MkTLF1"), QStringLiteral("912345678"));
    harness.type(QStringLiteral("MkCP"), QStringLiteral("28001"));
    save();
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("TLF1_USU='912345678' AND CP_USU='28001'")),
              1);
}

// The amount on account shows "0,00 €" while typed in: a key typed after
// the "€" (the caret stands at the end after an undo) leaves no number. It
// is told once, with the caret kept in the amount, by the leave and by a
// click on "Guardar", never with the engine's box; the row keeps its amount.
TEST_F(frmUSUARIOSFichaTest, AnAmountOnAccountThatIsNoNumberIsToldOnceWithTheCaretInIt)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    const QString refused = QStringLiteral("Escriba un valor correcto para Imp. a Cuenta");
    for (const bool bySave : {false, true}) {
        SCOPED_TRACE(bySave ? "\"Guardar\" clicked" : "Tab");
        page(*window, 2);
        auto* amount = window->txtACUENTAIMP_FACTPAG();
        // Focuses the amount as a clerk would, then moves the caret past "€" with nothing
        // selected.
        ASSERT_TRUE(testsupport::focusAsClerk(*amount));
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(line, nullptr);
        line->deselect();
        line->end(false);
        testsupport::typeQueued(QStringLiteral("7"));
        // The 7 lands after the currency sign, so the text is no number.
        ASSERT_EQ(line->text(), QStringLiteral("0,00 €7"));
        // Clears the logged boxes so the count below sees only this round's.
        harness.prompts().clear();
        harness.expect(refused, mb::Exclamation, kTitle, mb::OK);
        if (bySave)
            harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        else
            testsupport::pressInFocused(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        // Exactly one box: the field's own refusal. On failure, the last box's text is printed.
        ASSERT_EQ(harness.prompts().messageBoxes().size(), 1u) << harness.prompts().messageBoxes().back().text.toStdString();
        EXPECT_EQ(focusedField(*window), QStringLiteral("txtACUENTAIMP_FACTPAG"));
        // The stored amount stays 0.
        EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("ACUENTAIMP_USU = 0")), 1);
        undo(*window);
        // After the undo, the row is unchanged for the next round.
        EXPECT_FALSE(window->rowChanged());
    }
}

// A registered user given a leaving date and reason, then "Deshacer": the
// leaving fields the clerk was typing in are hidden again, so the caret goes to the
// first field, what it holds selected as Tab leaves it. The keys typed on at
// once replace the stored surname, never go before or after it.
TEST_F(frmUSUARIOSFichaTest, AnUndoThatHidesTheFieldBeingTypedLeavesTheFirstFieldSelected)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    page(*window, 1);
    // Choosing BAJA shows the leaving date and reason.
    harness.type(QStringLiteral("DCmESTADO"), QStringLiteral("BAJA"));
    ASSERT_TRUE(window->DTP_FBAJA()->isVisible());
    harness.type(QStringLiteral("DTP_FBAJA"), QStringLiteral("15/12/2026"));
    harness.type(QStringLiteral("DCmMOTBAJA"), QStringLiteral("TRASLADO"));
    // The caret is in the reason box when Undo is clicked.
    ASSERT_EQ(focusedField(*window), QStringLiteral("DCmMOTBAJA"));
    ASSERT_TRUE(window->rowChanged());

    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdUndo")));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    // Undo hides the leaving fields again.
    EXPECT_FALSE(window->DTP_FBAJA()->isVisible());
    ASSERT_EQ(focusedField(*window), QStringLiteral("txtAPELLIDOS_0"));
    auto* surname = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(surname, nullptr);
    const QString stored = surname->text();
    // The first surname holds the caret with its whole stored text selected.
    EXPECT_EQ(surname->selectedText(), stored);
    testsupport::typeQueued(QStringLiteral("Z"));
    // The typed Z replaces the selection.
    EXPECT_EQ(surname->text(), QStringLiteral("Z"));
    undo(*window);
    // The second undo leaves the stored row as it was: state A, no leaving date, same surname.
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("APELLIDO1_USU = '") + stored
                                                                 + QStringLiteral("' AND EST_USU = 'A' AND FBAJA_USU IS NULL")),
              1);
}

// "Guardar" clicked while another page is shown than the page of the field
// last typed: the page stays as the clerk sees it, and the caret is in none
// of the user's fields, which the clerk did not choose: a word typed next
// changes nothing stored. Clicked into a field, the word typed goes there.
TEST_F(frmUSUARIOSFichaTest, ASaveLeavesThePageShownAsItWas)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    page(*window, 0);
    harness.type(QStringLiteral("txtLOCALIDAD"), QStringLiteral("TOLEDO"));
    QTabBar* tabs = window->SSTab1()->tabBar();
    // The locality is typed on page 0, then page 1 is shown by a mouse click on its tab.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QApplication::processEvents();
    ASSERT_EQ(window->SSTab1()->Tab(), 1);
    save();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("LOCALIDAD_USU = 'TOLEDO'")), 1);
    EXPECT_EQ(window->SSTab1()->Tab(), 1);
    // No field of the user holds the caret.
    EXPECT_EQ(focusedField(*window), QString());
    // Keys typed with no field focused.
    testsupport::typeQueued(QStringLiteral("RUIZ"));
    EXPECT_FALSE(window->rowChanged());

    auto* surname = harness.control<QWidget>(QStringLiteral("txtAPELLIDOS_0"));
    ASSERT_NE(surname, nullptr);
    // Clicks the inner line edit if the control has one, since that is where typed text goes.
    QWidget* box = surname->findChild<QLineEdit*>() ? surname->findChild<QLineEdit*>() : surname;
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("RUIZ"));
    save();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_EQ(window->SSTab1()->Tab(), 1);
    // Both changes are stored.
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("APELLIDO1_USU = 'RUIZ' AND LOCALIDAD_USU = 'TOLEDO'")),
              1);
}

TEST_F(frmUSUARIOSFichaTest, AWrongAccountOfAnotherPaymentFormIsShown)
{
    // Every user gets payment form EF together with the wrong account.
    harness.db().execute(QStringLiteral("UPDATE USUARIOS SET FORPAGO_USU='EF', CCCPAG_USU=?1"), {Variant(kWrongAccount)});
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    // For this payment form the account box starts hidden.
    EXPECT_TRUE(window->MkCCC()->isHidden());
    page(*window, 0);
    // Any change, so that the save runs its checks.
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("EVA"));
    harness.expect(QStringLiteral("Datos bancarios incorrectos. Por favor revise el 'Código de Cuenta Cliente'\r\r"
                                  "          D.C. Correcto.......: 41"),
                   mb::Exclamation, QStringLiteral("Datos bancarios incorrectos"), mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    // The wrong account is refused anyway; its box is shown and takes the caret.
    EXPECT_TRUE(window->MkCCC()->isVisible());
    EXPECT_EQ(focusedField(*window), "MkCCC");
    undo(*window);

    // Without an account any other payment form passes.
    harness.db().execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU=NULL"));
    // Requery rereads the row, now without an account.
    window->DatPrimaryRs().Recordset()->Requery();
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("EVA"));
    save();
}

TEST_F(frmUSUARIOSFichaTest, LeavingDatesAndReasons)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    page(*window, 1);
    // Hidden while the user is active.
    EXPECT_TRUE(window->DTP_FBAJA()->isHidden());
    harness.type(QStringLiteral("DCmESTADO"), QStringLiteral("BAJA"));
    EXPECT_TRUE(window->DTP_FBAJA()->isVisible());
    EXPECT_EQ(window->lblEstado()->text(), "BAJA");

    struct Case {
        QString left;
        QString reason;
        QString message; // empty: saved
    };
    // The cases act on the same row in order: 15/03 with no reason; 14/03, before the 15/03/2012
    // joining date; no date at all; then a valid pair, which is saved.
    const std::vector<Case> cases = {
        {"15/03/2012", "", emptyDatum(QStringLiteral("Motivo de la Baja"))},
        {"14/03/2012", "TRASLADO",
         QStringLiteral("La Fecha de Baja debe ser posterior o igual a la Fecha de Alta.")},
        {"", "TRASLADO", emptyDatum(QStringLiteral("Fecha de Baja"))},
        {"15/03/2012", "TRASLADO", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left.toStdString() + " " + c.reason.toStdString());
        harness.type(QStringLiteral("DTP_FBAJA"), c.left);
        // A reason is typed only where one is given; otherwise the earlier one stays.
        if (!c.reason.isEmpty())
            harness.type(QStringLiteral("DCmMOTBAJA"), c.reason);
        if (c.message.isEmpty()) {
            save();
        } else {
            harness.expect(c.message, mb::Exclamation, kTitle, mb::OK);
            harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            EXPECT_TRUE(window->rowChanged());
        }
    }
    // The reason TRASLADO is stored as its code TRAS.
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("EST_USU='B' AND FBAJA_USU='2012-03-15' AND COD_MOTBAJA='TRAS'")),
              1);

    // Back to "A": saved without the leaving date and reason, in one save.
    page(*window, 1);
    // ALTA hides the leaving fields.
    harness.type(QStringLiteral("DCmESTADO"), QStringLiteral("ALTA"));
    EXPECT_TRUE(window->DTP_FBAJA()->isHidden());
    save();
    // The single save cleared both leaving columns.
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("EST_USU='A' AND FBAJA_USU IS NULL AND COD_MOTBAJA IS NULL")),
              1);
    EXPECT_FALSE(window->rowChanged());
    // After the save, the recordset is no longer editing.
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditNone);
}

TEST_F(frmUSUARIOSFichaTest, TheAmountOnAccount)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    page(*window, 2); // on the concepts page
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("25"));
    // An amount needs a description. The save refuses, and the caret goes to the description.
    harness.expect(emptyDatum(QStringLiteral("Descripción del Imp. a Cuenta")), mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(focusedField(*window), "txtACUENTADESC_USU");
    harness.type(QStringLiteral("txtACUENTADESC_USU"), QStringLiteral("FIANZA"));
    save();
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("ACUENTAIMP_USU=25 AND ACUENTADESC_USU='FIANZA'")),
              1);

    // Letters are not typed; what is not a number is refused.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("abc-"));
    // The letters are dropped and the minus is kept.
    EXPECT_EQ(window->txtACUENTAIMP_FACTPAG()->Text(), "-");
    // Leaving the box for the save button: refused once, before the column
    // could refuse it with the engine's box.
    harness.expect(QStringLiteral("Escriba un valor correcto para Imp. a Cuenta"), mb::Exclamation, kTitle, mb::OK);
    // Leaving the amount for the save button runs the refusal.
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    // The caret goes back to the amount.
    EXPECT_EQ(focusedField(*window), "txtACUENTAIMP_FACTPAG");
    undo(*window);
}

// The amount is copied onto the user's next invoices: more than two
// decimals, or past the largest amount, are refused as the invoice's own
// amount on account is, on the field, and nothing is saved.
TEST_F(frmUSUARIOSFichaTest, AnAmountOnAccountNoInvoiceCouldTakeIsRefused)
{
    // Message for amounts beyond 999.999.999,99 in either direction.
    const QString largest = QStringLiteral("Escriba el dato \"Imp. a Cuenta\" correctamente: con él, el importe a "
                                           "cuenta pasaría de 999.999.999,99 €.");
    // 0,005 has three decimals. The other values exceed 999999999,99 in size, the negative one
    // included.
    const struct {
        QString typed;
        QString box;
    } cases[] = {
        {QStringLiteral("0,005"), QStringLiteral("El \"Imp. a Cuenta\" (0,005) tiene más de dos decimales.\rUn "
                                                 "importe se cobra en euros y céntimos: escríbalo con dos decimales "
                                                 "como mucho.")},
        {QStringLiteral("99999999999999999999"), largest},
        {QStringLiteral("1000000000"), largest},
        {QStringLiteral("-1000000000"), largest},
    };
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    page(*window, 2);
    // The description is typed first, so that only the amount is refused.
    harness.type(QStringLiteral("txtACUENTADESC_USU"), QStringLiteral("FIANZA"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), c.typed);
        harness.expect(c.box, mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(focusedField(*window), "txtACUENTAIMP_FACTPAG");
        // No amount was stored.
        EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("ACUENTAIMP_USU<>0")), 0);
    }
    // The negative limit itself passes and is stored.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("-999999999,99"));
    save();
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("ACUENTAIMP_USU=-999999999.99")), 1);
}

TEST_F(frmUSUARIOSFichaTest, FieldReactions)
{
    // Sex 1, so the Hombre option starts checked.
    harness.db().execute(QStringLiteral("UPDATE USUARIOS SET SEXO_USU='1'"));
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    // The bank name, short and full.
    page(*window, 1);
    // The short name, then the full name in brackets, as nombreBancoMostrado builds it.
    EXPECT_EQ(window->txtBancoNombre()->Text(), "CAIXABANK (CAIXABANK, S.A.)");
    // A partial account matches no bank, so the name empties.
    harness.type(QStringLiteral("MkCCC"), QStringLiteral("9999"));
    EXPECT_EQ(window->txtBancoNombre()->Text(), "");
    undo(*window);

    // The postal code's province.
    page(*window, 0);
    harness.type(QStringLiteral("MkCP"), QStringLiteral("8001"));
    // Leaving the postal code 8001 sets province 8.
    harness.focus(QStringLiteral("txtEMAIL"));
    EXPECT_EQ(window->DCmPROVINCIA()->BoundText(), "8");
    auto municipalities = window->DatMunicipiosRs().Recordset();
    // Every municipality listed belongs to province 8.
    for (municipalities->MoveFirst(); !municipalities->isEOF(); municipalities->MoveNext())
        EXPECT_EQ(platform::CLng(municipalities->value(QStringLiteral("COD_PROVINCIA"))), 8);
    undo(*window);

    // The user's NIF, its letter corrected.
    harness.type(QStringLiteral("MkNIF"), QStringLiteral("87654321A"));
    harness.expect(QStringLiteral("La letra del N.I.F. 'A' es incorrecta y será sustituida por la correcta: 'X'"),
                   mb::Exclamation, QStringLiteral("Error en la letra del N.I.F."), mb::OK);
    // Leaving the NIF box shows the correction box and puts the right letter in place.
    harness.focus(QStringLiteral("txtNombre"));
    EXPECT_EQ(window->MkNIF()->ClipText(), "87654321X");
    undo(*window);

    // Sex: "Mujer" stores 2; an empty sex shows "Mujer".
    EXPECT_TRUE(window->OptHombre()->isChecked());
    harness.click(QStringLiteral("OptMujer"));
    EXPECT_TRUE(window->rowChanged());
    save();
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("SEXO_USU='2'")), 1);
    // With the sex set to null, the Mujer option shows.
    harness.db().execute(QStringLiteral("UPDATE USUARIOS SET SEXO_USU=NULL"));
    window->DatPrimaryRs().Recordset()->Requery();
    EXPECT_TRUE(window->OptMujer()->isChecked());
}

// A whole address typed at once, field after field with Tab as the page
// reads (the province comes from the postal code: one Tab passes it), and
// saved: each part in its own column.
TEST_F(frmUSUARIOSFichaTest, AnAddressTypedAtOnceWithTabsStoresEachPartInItsColumn)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    page(*window, 0);
    // The caret starts in the address, the first of the parts typed.
    ASSERT_TRUE(testsupport::focusAsClerk(*harness.control(QStringLiteral("txtDOMICILIO"))));
    testsupport::typeAtOnce(QStringLiteral("CALLE SOL 3\tGETAFE\t28901\t\tGETAFE\tana@correo.es\t916000001\t916000002"));
    save();
    QStringList columns;
    // IFNULL turns each null column into empty text. The columns are then joined with "|" into one
    // value for the comparison.
    for (const char* column : {"DOMICILIO_USU", "LOCALIDAD_USU", "CP_USU", "PROVINCIA_USU", "MUNICIPIO_USU",
                               "EMAIL_USU", "TLF1_USU", "TLF2_USU"})
        columns << QStringLiteral("IFNULL(%1, '')").arg(QLatin1String(column));
    const QString stored = QStringLiteral("SELECT %1 FROM USUARIOS WHERE COD_USU=10001")
                               .arg(columns.join(QStringLiteral(" || '|' || ")));
    // Province 28 comes from postal code 28901.
    EXPECT_EQ(platform::CStr(harness.db().scalar(stored)),
              "CALLE SOL 3|GETAFE|28901|28|28065|ana@correo.es|916000001|916000002");
}

// The user's NIF left for "Deshacer" without its click: the click on
// "Guardar" leaves it first, so the letter is corrected before the save
// says the user is saved.
TEST_F(frmUSUARIOSFichaTest, TheNifLeftOnDeshacerWithoutItsClickIsCorrectedBeforeTheSave)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    page(*window, 0);
    harness.type(QStringLiteral("MkNIF"), QStringLiteral("11111111A"));
    auto* undo = window->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdUndo"));
    ASSERT_NE(undo, nullptr);
    // Slid off, the press gives the focus back; by keys it stands there.
    testsupport::pressAndSlideOff(*undo);
    ASSERT_FALSE(undo->hasFocus());
    // Moves the focus to Undo without a click, so no undo runs.
    testsupport::focusWithoutClick(*undo);
    ASSERT_TRUE(undo->hasFocus());
    // The letter check runs when the save click leaves the NIF box. Its box is therefore scripted
    // before the saved box.
    harness.expect(QStringLiteral("La letra del N.I.F. 'A' es incorrecta y será sustituida por la correcta: 'H'"),
                   mb::Exclamation, QStringLiteral("Error en la letra del N.I.F."), mb::OK);
    save();
    // On failure, prints any scripted answers left unused.
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    // The corrected letter is shown and stored.
    EXPECT_EQ(window->MkNIF()->ClipText(), "11111111H");
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("COD_USU=10001 AND NIF_USU='11111111H'")),
              1);
    EXPECT_FALSE(window->rowChanged());
}

// The sex options show the user the window opens on: "1" Hombre, any other
// value, empty or Null included, Mujer; one option always shows. A click
// on the other option stores it.
TEST_F(frmUSUARIOSFichaTest, TheSexOptionsShowTheUserTheWindowOpensOn)
{
    struct Case {
        const char* stored; // SQL
        bool hombre;
        const char* afterClick;
    };
    // Each case gives the stored value, whether Hombre shows, and what a click on the other option
    // stores.
    const Case cases[] = {
        {"NULL", false, "1"},
        {"''", false, "1"},
        {"'2'", false, "1"},
        {"'X'", false, "1"},
        {"'1'", true, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        harness.db().execute(QStringLiteral("UPDATE USUARIOS SET SEXO_USU=%1").arg(QString::fromLatin1(c.stored)));
        frmUSUARIOS* window = open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->OptHombre()->isChecked(), c.hombre);
        EXPECT_EQ(window->OptMujer()->isChecked(), !c.hombre);
        EXPECT_FALSE(window->rowChanged());

        // Clicks the option that is not shown.
        harness.click(c.hombre ? QStringLiteral("OptMujer") : QStringLiteral("OptHombre"));
        save();
        EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                     QStringLiteral("SEXO_USU='%1'").arg(QString::fromLatin1(c.afterClick))),
                  1);
        // Unloads the window and runs its deferred deletion, so the next pass opens a new window
        // that reads the new value.
        platform::unloadForm(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(FichaUsuario, BankNames)
{
    // Short and full names differ, so the full one follows in brackets.
    EXPECT_EQ(users::nombreBancoMostrado(QStringLiteral("BANCA MARCH, S.A."), QStringLiteral("BANCA MARCH")),
              "BANCA MARCH (BANCA MARCH, S.A.)");
    // Identical names are shown once.
    EXPECT_EQ(users::nombreBancoMostrado(QStringLiteral("BANCO PRUEBA"), QStringLiteral("BANCO PRUEBA")),
              "BANCO PRUEBA");
    // An empty full name gives an empty text.
    EXPECT_EQ(users::nombreBancoMostrado(QString(), QStringLiteral("CORTO")), "");
}

TEST(FichaUsuario, StartingStateFilter)
{
    struct Case {
        QString text;
        QString setting;
        QString filter;
    };
    const std::vector<Case> cases = {
        {"", "", "ALTA"},     {"", "BAJA", "BAJA"},       {"", "TODOS", "TODOS"},
        {"", "OTRO", "ALTA"}, {"TODOS", "BAJA", "TODOS"}, {"baja", "", "ALTA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(users::filtroEstadoInicial(c.text, c.setting), c.filter) << c.text.toStdString() << "/"
                                                                           << c.setting.toStdString();
    EXPECT_EQ(users::condicionEstado(QStringLiteral("ALTA")), "EST_USU='A'");
    EXPECT_EQ(users::condicionEstado(QStringLiteral("BAJA")), "EST_USU='B'");
    EXPECT_EQ(users::condicionEstado(QStringLiteral("TODOS")), "");
}

} // namespace

// Dates typed at once as digits, as a date picker takes them: each one is the
// date the save stores; one that is no date is refused on its way out.
TEST_F(frmUSUARIOSFichaTest, DatesTypedAsDigitsAreStoredAndOneThatIsNoDateIsRefused)
{
    frmUSUARIOS* window = open();
    ASSERT_NE(window, nullptr);
    page(*window, 1);
    ASSERT_TRUE(testsupport::focusAsClerk(*window->DTP_FALTA()->lineEdit()));
    window->DTP_FALTA()->lineEdit()->selectAll();
    // Month 13 makes this no date.
    harness.expect(QStringLiteral("\"31132012\" no es una fecha.\r\rEscriba el dato \"Fecha de Alta\" correctamente: "
                                  "día, mes y año, como 31/12/2027 o 31122027."),
                   mb::Exclamation, kTitle, mb::OK);
    // The Tab after 31132012 is refused, and the keys typed after it leave the text as it was
    // typed.
    testsupport::typeAtOnce(QStringLiteral("31132012\t0103"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    // The caret stays in the date.
    EXPECT_TRUE(window->DTP_FALTA()->lineEdit()->hasFocus());
    EXPECT_EQ(window->DTP_FALTA()->Text(), "31132012");

    window->DTP_FALTA()->lineEdit()->selectAll();
    // Eight digits read as day, month and year: 1 March 2012.
    testsupport::typeAtOnce(QStringLiteral("01032012\t"));
    EXPECT_FALSE(window->DTP_FALTA()->lineEdit()->hasFocus());
    page(*window, 0);
    auto* birth = harness.control<platform::controls::DatePicker>(QStringLiteral("DTP_FNACIM"));
    ASSERT_NE(birth, nullptr);
    ASSERT_TRUE(testsupport::focusAsClerk(*birth->lineEdit()));
    birth->lineEdit()->selectAll();
    // 1940 is a leap year, so 29 February is a valid date.
    testsupport::typeAtOnce(QStringLiteral("29021940\t"));
    save();
    // Both dates are stored in year-month-day form.
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("COD_USU=10001 AND FALTA_USU='2012-03-01' AND FNAC_USU='1940-02-29'")),
              1);
}
