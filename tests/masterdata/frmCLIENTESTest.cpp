// The client window offscreen on a fixture database with scripted message
// boxes: the company it shows, the checks before saving, the NIF corrected on
// leaving, the administration type, the contracts button (a stand-in
// contract window), closing with unsaved changes, Escape, "Nuevo" while a
// client is typed, "Deshacer" from a half-typed field, the remembered
// position, and a client's new NIF carried to its contracts.

#include "masterdata/frmCLIENTES.h"

#include "app/Globales.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tarvolib/clsFGen.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/ControlsApart.h"
#include "tests/support/ScopedDesignFont.h"
#include "tests/support/WindowHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace mb = platform::mb;
using masterdata::frmCLIENTES;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kEmpty = QStringLiteral("El dato  no puede quedar vacío.");
const QString kWrong = QStringLiteral("Escriba el dato correctamente.");
const QString kList = QStringLiteral("Seleccione un elemento de la lista.");
const QString kSaved = QStringLiteral("Registro guardado.");
// The advice that ends both boxes of a client with no company.
const QString kComoElegirEmpresa = QStringLiteral(
    "Abra los clientes desde la ventana \"Empresas\" con el botón \"Clientes de la empresa\" (si aún no hay "
    "ninguna empresa, créela antes en esa ventana), o elija la Empresa Actual en \"Configuración\" > "
    "\"Opciones...\" (con uno de sus clientes, si ya tiene alguno).");
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");
const QString kSaveQuestion =
    QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?");
const QString kSaveTitle = QStringLiteral("Guardar cambios...");
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");
const QString kCannotOpen = QStringLiteral("No es posible abrir el formulario en este momento.");
const QString kNif = QStringLiteral("12345678Z");

// Stands in for the contract window.
class ContratosSustituto : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString NifCliente MEMBER NifCliente)
public:
    QString CodEmpresa;
    QString NifCliente;
};

// A bank account with right check digits.
QString goodAccount()
{
    tarvolib::clsFGen fgen;
    return QStringLiteral("2085") + QStringLiteral("2066") + fgen.DC(QStringLiteral("2085"), QStringLiteral("2066"),
                                                                   QStringLiteral("0623456789"))
           + QStringLiteral("0623456789");
}

// The bound field that has the window's focus.
QString focusedField(QWidget& window)
{
    for (QWidget* w = window.focusWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<platform::controls::BoundWidget*>(w))
            return w->objectName();
    }
    return {};
}

class frmCLIENTESTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.db().addClient({.nif = kNif, .name = QStringLiteral("CLIENTE UNO"), .isPublic = false});
        harness.db().execute(QStringLiteral("UPDATE CLIENTES SET FALTA_CLIENTE='2012-03-01', CP_CLIENTE='28001', "
                                            "PROVINCIA_CLIENTE=28, TLF1_CLIENTE='912345678' WHERE NIF_CLIENTE=?1"),
                             {Variant(kNif)});
        harness.registerWindow<frmCLIENTES>();
    }

    frmCLIENTES* open(const QString& company = {})
    {
        return harness.open<frmCLIENTES>(QStringLiteral("frmCLIENTES"),
                                         [&](frmCLIENTES& w) { w.CodEmpresa = company; });
    }

    Variant stored(const QString& column, const QString& nif = kNif)
    {
        return harness.db().scalar(QStringLiteral("SELECT ") + column
                                       + QStringLiteral(" FROM CLIENTES WHERE NIF_CLIENTE=?1"),
                                   {Variant(nif)});
    }

    void undo(frmCLIENTES& window)
    {
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        window.NavegadorReg1()->RecordUndo();
    }

    WindowHarness harness;
};

TEST_F(frmCLIENTESTest, ShowsTheClientsOfItsCompanyOrOfTheCurrentOne)
{
    harness.db().addClient({.company = QStringLiteral("E02"), .nif = QStringLiteral("B22222222"),
                            .name = QStringLiteral("OTRA EMPRESA")});
    frmCLIENTES* window = open(QStringLiteral("E02"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), " Clientes");
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 1);
    EXPECT_EQ(window->MkCIF()->ClipText(), "B22222222");
    EXPECT_FALSE(window->NavegadorReg1()->ActualizarEnRegistroNuevo());
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();

    // Closing cleared CodEmpresa: the next opening without one shows the
    // current company's clients.
    window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CodEmpresa, "E01");
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 1);
    EXPECT_EQ(window->MkCIF()->ClipText(), kNif);
}

TEST_F(frmCLIENTESTest, AQuoteInTheCompanyCodeStaysInsideItsLiteral)
{
    frmCLIENTES* window = open(QStringLiteral("E'1"));
    ASSERT_NE(window, nullptr);
    // No such company: the window opens on a new client of that company.
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 1);
    EXPECT_EQ(window->txtCOD_EMPRESA()->Text(), "E'1");
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES")), 1);
}

// No company named and none current: the clients of every company; a new
// client has no company, and one box says how to choose it, leading with
// the way that works on a first day. The company handed over meanwhile (by
// the company window's "Clientes de la empresa", or chosen in the options)
// reaches the new client when the window comes forward again.
TEST_F(frmCLIENTESTest, WithoutAnyCompanyItShowsEveryClientAndSaysHowToChooseOne)
{
    app::Globales::EMPRESA.clear();
    harness.db().addClient({.company = QStringLiteral("E02"), .nif = QStringLiteral("B22222222"),
                            .name = QStringLiteral("OTRA EMPRESA")});
    frmCLIENTES* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 2);

    harness.expect(QStringLiteral("No hay una Empresa Actual: el cliente nuevo no tiene empresa y no se puede "
                                  "guardar.\r\r")
                       + kComoElegirEmpresa,
                   mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    EXPECT_EQ(window->txtCOD_EMPRESA()->Text(), "");
    harness.type(QStringLiteral("MkCIF"), kNif);
    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("NUEVO"));
    harness.expect(kEmpty, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES")), 2);

    window->CodEmpresa = QStringLiteral("E02");
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activation);
    QApplication::processEvents();
    EXPECT_EQ(window->txtCOD_EMPRESA()->Text(), "E02");
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES"), QStringLiteral("COD_EMPRESA='E02'")), 2);
}

// No current company and the only client deleted: the window is back to no
// rows, and the keys typed next start the new client with no box between
// them (the box comes at "Nuevo"); once the company is chosen the client is
// saved as typed.
TEST_F(frmCLIENTESTest, WithoutAnyCompanyAClientTypedAfterTheLastOneWentMeetsNoBoxBetweenTheKeys)
{
    app::Globales::EMPRESA.clear();
    frmCLIENTES* window = open();
    ASSERT_NE(window, nullptr);
    harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Question + mb::DefaultButton2,
                   kTitle, mb::Yes);
    harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdDel")));
    ASSERT_FALSE(window->hasCurrentRow());
    ASSERT_EQ(harness.prompts().pendingAnswers(), 0u);
    harness.prompts().clear();

    ASSERT_TRUE(testsupport::focusAsClerk(*harness.control(QStringLiteral("MkCIF"))));
    ASSERT_TRUE(testsupport::typeInFocused(kNif));
    ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Tab));
    ASSERT_TRUE(testsupport::typeInFocused(QStringLiteral("NUEVO CLIENTE")));
    for (const auto& shown : harness.prompts().messageBoxes())
        ADD_FAILURE() << "a box between the keys: " << shown.text.toStdString();
    ASSERT_TRUE(window->hasCurrentRow());
    EXPECT_EQ(window->txtCOD_EMPRESA()->Text(), "");

    window->CodEmpresa = testsupport::kCompany;
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activation);
    QApplication::processEvents();
    EXPECT_EQ(window->txtCOD_EMPRESA()->Text(), testsupport::kCompany);
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("NOMBRE_CLIENTE"))), "NUEVO CLIENTE");
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
}

// A new firm's database: no client at all and no company for a new one;
// the box says how to choose one and the window does not open, so no new
// client without a company is left behind.
TEST_F(frmCLIENTESTest, WithoutAnyCompanyOrClientTheBoxSaysHowToChooseOneAndTheWindowDoesNotOpen)
{
    app::Globales::EMPRESA.clear();
    harness.db().execute(QStringLiteral("DELETE FROM CLIENTES"));
    harness.expect(QStringLiteral("No hay una Empresa Actual ni ningún cliente que mostrar: la ventana \"Clientes\" "
                                  "no se abre hasta que haya una empresa para el cliente nuevo.\r\r")
                       + kComoElegirEmpresa,
                   mb::Information, kTitle, mb::OK);
    EXPECT_EQ(open(), nullptr);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));
}

TEST_F(frmCLIENTESTest, ACompanyWithoutClientsOpensOnANewClient)
{
    harness.db().addCompany(QStringLiteral("E09"), QStringLiteral("SIN CLIENTES"));
    platform::ScopedClock clock(platform::DateSerial(2024, 5, 17));
    frmCLIENTES* window = open(QStringLiteral("E09"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(window->txtCOD_EMPRESA()->Text(), "E09");
    EXPECT_EQ(window->chkPUBLICO()->value(), 0);
    EXPECT_FALSE(window->DCmbTIPOADMON()->isVisible());
    EXPECT_EQ(platform::CStr(window->DatPrimaryRs().Recordset()->value(QStringLiteral("FALTA_CLIENTE"))),
              "17/05/2024");
    EXPECT_TRUE(window->rowChanged());

    harness.type(QStringLiteral("MkCIF"), kNif);
    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("NUEVO"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES"), QStringLiteral("COD_EMPRESA='E09'")), 1);
}

TEST_F(frmCLIENTESTest, ChecksBeforeSaving)
{
    frmCLIENTES* window = open();
    ASSERT_NE(window, nullptr);
    tarvolib::clsFGen fgen;
    QString badAccount = goodAccount();
    badAccount[8] = badAccount[8] == QLatin1Char('9') ? QLatin1Char('0') : QChar(badAccount[8].unicode() + 1);
    const QString accountMessage =
        QStringLiteral("Datos bancarios incorrectos. Por favor revise el 'Código de Cuenta Cliente'\r\r          "
                       "D.C. Correcto.......: ")
        + goodAccount().mid(8, 2);

    struct Case {
        QString field;
        QString input;
        QString message;
        int flags;
        QString title;
        QString focused;
    };
    const std::vector<Case> cases = {
        {"MkCIF", "", kEmpty, mb::Exclamation, kTitle, "MkCIF"},
        {"TxtNOMBRE_CLIENTE", "", kEmpty, mb::Exclamation, kTitle, "TxtNOMBRE_CLIENTE"},
        {"DTP_FALTA_CLIENTE", "", QStringLiteral("El dato  \"Fecha de Alta\" no puede quedar vacío."),
         mb::Exclamation, kTitle, "DTP_FALTA_CLIENTE"},
        {"MkCPCliente", "2800", kWrong, mb::Exclamation, kTitle, "MkCPCliente"},
        {"DCmPROVINCIA", "XYZ", kList, mb::Exclamation, kTitle, "DCmPROVINCIA"},
        {"MkTLF1", "91234567", kWrong, mb::Exclamation, kTitle, "MkTLF1"},
        {"MkTLF2", "91234", kWrong, mb::Exclamation, kTitle, "MkTLF2"},
        {"MkFAX", "9", kWrong, mb::Exclamation, kTitle, "MkFAX"},
        {"MkCCC", "2085206662345678901", kWrong, mb::Exclamation, kTitle, "MkCCC"},
        {"MkCCC", badAccount, accountMessage, mb::Exclamation, QStringLiteral("Datos bancarios incorrectos"),
         "MkCCC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString() + " <- " + c.input.toStdString());
        harness.type(c.field, c.input);
        harness.expect(c.message, c.flags, c.title, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(focusedField(*window), c.focused);
        EXPECT_TRUE(window->rowChanged());
        undo(*window);
    }
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("TLF1_CLIENTE"))), "912345678");

    // The company code of a row (check 1) and the administration type of a
    // public client (check 10); a hidden type is not checked.
    window->txtCOD_EMPRESA()->setText(QStringLiteral("E0"));
    harness.expect(kWrong, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(focusedField(*window), "txtCOD_EMPRESA");
    undo(*window);

    window->chkPUBLICO()->checkBox()->click();
    ASSERT_TRUE(window->DCmbTIPOADMON()->isVisible());
    EXPECT_TRUE(window->lblTipoAdmon()->isVisible());
    harness.type(QStringLiteral("DCmbTIPOADMON"), QStringLiteral("NINGUNA"));
    harness.expect(kList, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(focusedField(*window), "DCmbTIPOADMON");
    while (QWidget* popup = QApplication::activePopupWidget()) // the list the check dropped down
        popup->close();
    window->chkPUBLICO()->checkBox()->click();
    EXPECT_FALSE(window->DCmbTIPOADMON()->isVisible());
    EXPECT_FALSE(window->lblTipoAdmon()->isVisible());

    // Empty optional fields and a right account save.
    for (const char* optional : {"MkTLF2", "MkFAX", "MkCPCliente", "DCmPROVINCIA"})
        harness.type(QString::fromLatin1(optional), QString());
    harness.type(QStringLiteral("MkCCC"), goodAccount());
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_FALSE(window->rowChanged());
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("CCC_CLIENTE"))), goodAccount());
    EXPECT_TRUE(stored(QStringLiteral("CP_CLIENTE")).isNull());
    EXPECT_EQ(platform::CLng(stored(QStringLiteral("PUBLICO_CLIENTE"))), 0);
}

TEST_F(frmCLIENTESTest, LeavingTheNifChecksItsLengthAndCorrectsItsLetter)
{
    frmCLIENTES* window = open();
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("MkCIF"), QStringLiteral("12345678"));
    harness.expect(kWrong, mb::Exclamation, kTitle, mb::OK);
    harness.focus(QStringLiteral("TxtNOMBRE_CLIENTE"));
    EXPECT_EQ(focusedField(*window), "MkCIF");
    EXPECT_EQ(window->MkCIF()->ClipText(), "12345678");

    harness.type(QStringLiteral("MkCIF"), QStringLiteral("87654321A"));
    harness.expect(QStringLiteral("La letra del N.I.F. 'A' es incorrecta y será sustituida por la correcta: 'X'"),
                   mb::Exclamation, QStringLiteral("Error en la letra del N.I.F."), mb::OK);
    harness.focus(QStringLiteral("TxtNOMBRE_CLIENTE"));
    EXPECT_EQ(window->MkCIF()->ClipText(), "87654321X");
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES"), QStringLiteral("NIF_CLIENTE='87654321X'")), 1);
}

// "Guardar", " Cerrar" or the frame's close straight from a NIF its own
// check refuses: the check's box once, the caret back in the NIF, the
// window open with the change, and no save question after it.
TEST_F(frmCLIENTESTest, ANifItsOwnCheckRefusesIsToldOnceByEveryWayOut)
{
    const struct {
        const char* name;
        std::function<void(frmCLIENTES&)> leave;
    } cases[] = {
        {"Guardar", [&](frmCLIENTES&) { harness.click(QStringLiteral("NavegadorReg1/CmdSave")); }},
        {"Cerrar", [&](frmCLIENTES&) { harness.click(QStringLiteral("cmdClose")); }},
        {"the frame", [](frmCLIENTES& window) { EXPECT_FALSE(window.close()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmCLIENTES* window = open();
        ASSERT_NE(window, nullptr);
        harness.type(QStringLiteral("MkCIF"), QStringLiteral("12345678"));
        harness.expect(kWrong, mb::Exclamation, kTitle, mb::OK);
        c.leave(*window);
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u); // and no other box: the prompts are strict
        ASSERT_TRUE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));
        EXPECT_EQ(focusedField(*window), "MkCIF");
        EXPECT_TRUE(window->rowChanged());
        EXPECT_EQ(window->MkCIF()->ClipText(), "12345678");

        undo(*window);
        harness.click(QStringLiteral("cmdClose"));
        QApplication::processEvents();
        ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));
    }
}

TEST_F(frmCLIENTESTest, ClosingWithUnsavedChanges)
{
    struct Case {
        const char* name;
        const char* typed;
        int answer;
        bool closes;
        const char* storedName;
    };
    const std::vector<Case> cases = {
        {"Cancel keeps the window and the changes", "CAMBIO", mb::Cancel, false, "CLIENTE UNO"},
        {"No closes and leaves the row", "CAMBIO", mb::No, true, "CLIENTE UNO"},
        {"Yes with a failing check keeps the window", "", mb::Yes, false, "CLIENTE UNO"},
        {"Yes saves and closes", "GUARDADO", mb::Yes, true, "GUARDADO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmCLIENTES* window = open(QStringLiteral("E01"));
        ASSERT_NE(window, nullptr);
        harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QString::fromUtf8(c.typed));
        harness.expect(kSaveQuestion, mb::YesNoCancel + mb::Question, kSaveTitle, c.answer);
        if (c.answer == mb::No)
            harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        if (c.answer == mb::Yes && c.closes)
            harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        if (c.answer == mb::Yes && !c.closes)
            harness.expect(kEmpty, mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("cmdClose"));
        QApplication::processEvents();
        EXPECT_EQ(platform::isFormLoaded(QStringLiteral("frmCLIENTES")), !c.closes);
        EXPECT_EQ(platform::CStr(stored(QStringLiteral("NOMBRE_CLIENTE"))), QString::fromUtf8(c.storedName));
        if (!c.closes) {
            EXPECT_TRUE(window->rowChanged());
            EXPECT_EQ(window->CodEmpresa, "E01") << "a cancelled close keeps the company";
            undo(*window);
            harness.click(QStringLiteral("cmdClose"));
            QApplication::processEvents();
        }
        ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));
    }
}

TEST_F(frmCLIENTESTest, EscapeRestoresTheRowAndLeavesTheCaretInTheField)
{
    frmCLIENTES* window = open();
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("OTRO NOMBRE"));
    harness.type(QStringLiteral("MkTLF1"), QStringLiteral("600000000"));
    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    QTest::keyClick(window->findChild<platform::controls::MaskedEdit*>(QStringLiteral("MkTLF1"))->lineEdit(),
                    Qt::Key_Escape);
    EXPECT_FALSE(window->rowChanged());
    EXPECT_EQ(window->findChild<platform::controls::BoundTextBox*>(QStringLiteral("TxtNOMBRE_CLIENTE"))->Text(),
              "CLIENTE UNO");
    EXPECT_EQ(window->focusWidget(),
              window->findChild<platform::controls::MaskedEdit*>(QStringLiteral("MkTLF1"))->lineEdit());
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("NOMBRE_CLIENTE"))), "CLIENTE UNO");
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("TLF1_CLIENTE"))), "912345678");
}

// "Nuevo" clicked while a new client is typed: that client is saved as
// "Guardar" saves it, without the box, and the next client starts with the
// caret in the first field; refused, the check's one box and no second
// client.
TEST_F(frmCLIENTESTest, NuevoWhileAClientIsTypedSavesItAndTheNextIsTypedIntoANewClient)
{
    frmCLIENTES* window = open(QStringLiteral("E01"));
    ASSERT_NE(window, nullptr);
    const auto rs = window->DatPrimaryRs().Recordset();
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    EXPECT_EQ(focusedField(*window), "MkCIF");
    EXPECT_TRUE(testsupport::typeInFocused(QStringLiteral("87654321X")));
    harness.expect(kEmpty, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_EQ(focusedField(*window), "TxtNOMBRE_CLIENTE") << "the caret waits in the refused field";
    EXPECT_EQ(rs->RecordCount(), 2) << "one client being added, not two";
    EXPECT_EQ(window->MkCIF()->ClipText(), "87654321X");
    EXPECT_TRUE(testsupport::typeInFocused(QStringLiteral("SEGUNDO")));
    harness.click(QStringLiteral("NavegadorReg1/CmdNew")); // no box: the strict prompts fail on any
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("NOMBRE_CLIENTE"), QStringLiteral("87654321X"))), "SEGUNDO");
    EXPECT_EQ(rs->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(focusedField(*window), "MkCIF");

    EXPECT_TRUE(testsupport::typeInFocused(QStringLiteral("11111111H")));
    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("TERCERO"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES")), 3);
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("NOMBRE_CLIENTE"), QStringLiteral("87654321X"))), "SEGUNDO");
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("NOMBRE_CLIENTE"), QStringLiteral("11111111H"))), "TERCERO");
}

// "Deshacer" clicked from a field that would refuse what it holds (a NIF
// half typed): the field's check does not run, the record is undone.
TEST_F(frmCLIENTESTest, DeshacerFromAFieldHalfTypedUndoesWithoutCheckingIt)
{
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "a new client" : "a saved client");
        frmCLIENTES* window = open(QStringLiteral("E01"));
        ASSERT_NE(window, nullptr);
        if (adding)
            harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        harness.type(QStringLiteral("MkCIF"), QStringLiteral("1234"));
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdUndo"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_FALSE(window->rowChanged());
        EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 1);
        EXPECT_EQ(window->MkCIF()->ClipText(), kNif);
        harness.click(QStringLiteral("cmdClose"));
        QApplication::processEvents();
        EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));
    }
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES")), 1);
}

TEST_F(frmCLIENTESTest, TheContractsButtonWaitsForASavedClientAndOpensItsContracts)
{
    platform::registerFormMakerAs<ContratosSustituto>(QStringLiteral("frmCONTRATOS"));
    frmCLIENTES* window = open();
    ASSERT_NE(window, nullptr);
    platform::moveFrame(*window, QPoint(50, 40));

    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("CAMBIADO"));
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("CmdContratos"));
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmCONTRATOS")));
    undo(*window);

    const QString shown = window->MkCIF()->ClipText();
    ASSERT_EQ(shown, kNif);
    harness.click(QStringLiteral("CmdContratos"));
    auto* contratos = dynamic_cast<ContratosSustituto*>(platform::findForm(QStringLiteral("frmCONTRATOS")));
    ASSERT_NE(contratos, nullptr);
    EXPECT_EQ(contratos->CodEmpresa, "E01");
    EXPECT_EQ(contratos->NifCliente, shown);
    EXPECT_TRUE(contratos->isVisible());
    EXPECT_EQ(platform::frameCornerOf(*contratos),
              QPoint(50 + platform::twipsToPixelsX(330), 40 + platform::twipsToPixelsY(330)));
    EXPECT_TRUE(window->handOverToDependent());
    delete contratos;
    platform::unregisterFormMaker(QStringLiteral("frmCONTRATOS"));
}

TEST_F(frmCLIENTESTest, TheContractsButtonNeedsAClientShown)
{
    harness.db().addCompany(QStringLiteral("E09"), QStringLiteral("SIN CLIENTES"));
    frmCLIENTES* window = open(QStringLiteral("E09"));
    ASSERT_NE(window, nullptr);
    // The new client undone: no company and no NIF shown.
    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    window->NavegadorReg1()->RecordUndo();
    harness.expect(kCannotOpen, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("CmdContratos"));
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmCONTRATOS")));
}

TEST_F(frmCLIENTESTest, ReopeningRestoresThePosition)
{
    frmCLIENTES* window = open();
    ASSERT_NE(window, nullptr);
    platform::moveFrame(*window, QPoint(140, 70));
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(platform::frameCornerOf(*window), QPoint(140, 70));
}

TEST_F(frmCLIENTESTest, ANewNifIsCarriedToTheClientsContracts)
{
    harness.db().addContract({.client = kNif, .code = QStringLiteral("C0002")});
    frmCLIENTES* window = open();
    ASSERT_NE(window, nullptr);
    while (window->MkCIF()->ClipText() != kNif)
        harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    harness.type(QStringLiteral("MkCIF"), QStringLiteral("87654321X"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(platform::CStr(harness.db().scalar(
                  QStringLiteral("SELECT NIF_CLIENTE FROM CONTRATOS WHERE COD_CTO='C0002'"))),
              "87654321X");
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES"), QStringLiteral("NIF_CLIENTE='12345678Z'")), 0);
}

// As the program shows it, in a frame of the main window at the size it
// opens with, on the demo clients: the private one first, then the public
// one with its administration type; every field and label whole and apart
// inside the window for both.
TEST(frmCLIENTESLayout, EveryFieldAndLabelWholeAndApartForPrivateAndPublicClients)
{
    testsupport::ScopedDesignFont font;
    WindowHarness demo({.database = {.demoData = true}, .company = QStringLiteral("SAB")});
    demo.registerWindow<frmCLIENTES>();
    QMdiArea area;
    area.resize(1600, 900);
    area.show();
    platform::setMdiArea(&area);
    auto* window = &platform::form<frmCLIENTES>();
    ASSERT_TRUE(platform::showMdiChild(*window));
    QApplication::processEvents();
    ASSERT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 2);
    for (const bool isPublic : {false, true}) {
        SCOPED_TRACE(isPublic ? "public client" : "private client");
        ASSERT_EQ(platform::CInt(window->chkPUBLICO()->Value()) != 0, isPublic);
        EXPECT_EQ(window->DCmbTIPOADMON()->isVisible(), isPublic);
        EXPECT_EQ(testsupport::crowdedControls(*window).join(QStringLiteral("; ")).toStdString(), "");
        window->NavegadorReg1()->findChild<QAbstractButton*>(QStringLiteral("cmdNext"))->click();
        QApplication::processEvents();
    }
    platform::unloadForm(window);
    QApplication::processEvents();
    platform::setMdiArea(nullptr);
}

TEST(frmCLIENTESPicture, OnTheDemoData)
{
    WindowHarness demo({.database = {.demoData = true}, .company = QStringLiteral("SAB")});
    demo.registerWindow<frmCLIENTES>();
    ASSERT_NE(demo.open(QStringLiteral("frmCLIENTES")), nullptr);
    EXPECT_FALSE(demo.picture(QStringLiteral("frmCLIENTES.png")).isEmpty());
}

} // namespace

#include "frmCLIENTESTest.moc"
