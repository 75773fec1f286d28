// The service user's payer in its window, with stand-ins for the payer
// windows it opens by name: a typed NIF looked up and offered as a new
// payer, the picker, the change of payer and the payer's own window.

#include "users/frmUSUARIOS.h"

#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::Variant;
using testsupport::WindowHarness;
using users::frmUSUARIOS;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSaved = QStringLiteral("Registro guardado.");
const QString kReminder = QStringLiteral("Revise la Forma de Pago y la cuenta bancaria en su caso.");
const QString kNewNif = QStringLiteral("11111111H");
const QString kHint = QStringLiteral("Escriba un NIF existente o seleccione un Pagador existente.");
const QString kSaveQuestion = QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?");

QString offer(const QString& nif)
{
    return QStringLiteral("El NIF \"") + nif
           + QStringLiteral("\" no corresponde a ningún Pagador de la base de datos.\r¿Desea dar de alta al nuevo "
                            "Pagador?");
}

// Stands in for the payer windows opened by name: keeps what it was given.
class PagadorSustituto : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString NifPagador MEMBER NifPagador)
    Q_PROPERTY(QString NombrePagador MEMBER NombrePagador)
    Q_PROPERTY(bool NuevoRegistro MEMBER NuevoRegistro)
    Q_PROPERTY(bool LlamadoDesdeUsuarios MEMBER LlamadoDesdeUsuarios)
public:
    QString CodEmpresa;
    QString CodContrato;
    QString NifPagador;
    QString NombrePagador;
    bool NuevoRegistro = false;
    bool LlamadoDesdeUsuarios = false;
};

class frmUSUARIOSPagadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::Globales::USUARIOSFILTROESTADO = QStringLiteral("TODOS");
        app::Globales::PROVINCIA = 28; // a new user's province
        harness.db().addPayer({.nif = QStringLiteral("12345678Z"), .surname1 = QStringLiteral("GARCÍA"),
                               .surname2 = QStringLiteral("LÓPEZ"), .name = QStringLiteral("ANA")});
        harness.db().addPayer({.nif = QStringLiteral("87654321X"), .surname1 = QStringLiteral("ALONSO"),
                               .surname2 = QStringLiteral("RUIZ"), .name = QStringLiteral("LUIS")});
        harness.db().addUser({.code = 10001, .payer = QStringLiteral("12345678Z")});
        harness.db().addUserConcept({.user = 10001});
        harness.db().execute(QStringLiteral("UPDATE USUARIOS_CONCEPTOS SET NIF_PAG='12345678Z'"));
        harness.registerWindow<frmUSUARIOS>();
        for (const QString& name : {QStringLiteral("frmPAGADORES_CORTO"), QStringLiteral("frmPAGADORES_CONSULTA"),
                                    QStringLiteral("frmUSUARIOS_CAMBIOPAGADOR"), QStringLiteral("frmPAGADORES")})
            platform::registerFormMakerAs<PagadorSustituto>(name);
        // The payer window is opened as "frmPagadores" and found loaded as "frmPAGADORES".
        platform::registerFormMaker(QStringLiteral("frmPagadores"),
                                    [] { return platform::formByName(QStringLiteral("frmPAGADORES")); });
    }

    void TearDown() override
    {
        for (const QString& name : {QStringLiteral("frmPAGADORES_CORTO"), QStringLiteral("frmPAGADORES_CONSULTA"),
                                    QStringLiteral("frmUSUARIOS_CAMBIOPAGADOR"), QStringLiteral("frmPAGADORES"),
                                    QStringLiteral("frmPagadores")})
            platform::unregisterFormMaker(name);
        app::Globales::NifPagadorSeleccionado.clear();
    }

    frmUSUARIOS* open(bool newUser, const std::function<void(frmUSUARIOS&)>& prepare = {})
    {
        return harness.open<frmUSUARIOS>(QStringLiteral("frmUSUARIOS"), [&](frmUSUARIOS& w) {
            w.NuevoRegistro = newUser;
            if (prepare)
                prepare(w);
        });
    }

    // Answers the stand-in of that name when it shows: what it was given,
    // then closes it after handing back nif (none when empty).
    void answer(const QString& name, const QString& nif, PagadorSustituto* given = nullptr)
    {
        harness.whenShown(name, [this, name, nif, given] {
            auto* shown = dynamic_cast<PagadorSustituto*>(platform::findForm(name));
            ASSERT_NE(shown, nullptr);
            if (given) {
                given->CodEmpresa = shown->CodEmpresa;
                given->CodContrato = shown->CodContrato;
                given->NifPagador = shown->NifPagador;
                given->NombrePagador = shown->NombrePagador;
                given->NuevoRegistro = shown->NuevoRegistro;
                given->LlamadoDesdeUsuarios = shown->LlamadoDesdeUsuarios;
            }
            if (!nif.isEmpty())
                app::Globales::NifPagadorSeleccionado = nif;
            shown->close();
        });
    }

    // A new user the checks let through but for its payer: everything
    // typed, the payer's NIF last, the caret left in it.
    void fillNewUser(frmUSUARIOS& window, const QString& payer)
    {
        window.SSTab1()->setTab(1);
        harness.type(QStringLiteral("DTP_FALTA"), QStringLiteral("01/02/2012"));
        harness.type(QStringLiteral("MkCCC"), QStringLiteral("21000418450200051332"));
        window.SSTab1()->setTab(0);
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("NUEVA"));
        harness.type(QStringLiteral("txtNombre"), QStringLiteral("EVA"));
        harness.type(QStringLiteral("txtDOMICILIO"), QStringLiteral("MAYOR 1"));
        harness.type(QStringLiteral("txtLOCALIDAD"), QStringLiteral("MADRID"));
        harness.type(QStringLiteral("MkNIF_PAG"), payer);
    }

    // The offer to add the payer of nif, answered No, and its hint.
    void decline(const QString& nif)
    {
        harness.expect(offer(nif), mb::YesNo + mb::Question, kTitle, mb::No);
        harness.expect(kHint, mb::OKOnly, kTitle, mb::OK);
    }

    // The new user still as fillNewUser typed it, unsaved, the caret in the
    // payer's NIF box, and no box left to come.
    void expectKeptUnsaved(frmUSUARIOS& window, const QString& payer)
    {
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.focusWidget(), window.MkNIF_PAG()->lineEdit());
        EXPECT_EQ(window.DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
        EXPECT_TRUE(window.rowChanged());
        EXPECT_EQ(rowPayer(window), payer);
        EXPECT_EQ(window.txtCOD_USU()->Text(), "");
        EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtAPELLIDOS_0"))->Text(), "NUEVA");
        EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtDOMICILIO"))->Text(),
                  "MAYOR 1");
        EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS")), 1);
    }

    QString rowPayer(frmUSUARIOS& window)
    {
        const Variant nif = window.DatPrimaryRs().Recordset()->value(QStringLiteral("NIF_PAG"));
        return nif.isNull() ? QString() : platform::CStr(nif);
    }

    WindowHarness harness;
};

TEST_F(frmUSUARIOSPagadorTest, AnUnknownNifIsOfferedAsANewPayer)
{
    frmUSUARIOS* window = open(true);
    ASSERT_NE(window, nullptr);

    // Answering No.
    harness.type(QStringLiteral("MkNIF_PAG"), kNewNif);
    harness.expect(offer(kNewNif), mb::YesNo + mb::Question, kTitle, mb::No);
    harness.expect(QStringLiteral("Escriba un NIF existente o seleccione un Pagador existente."), mb::OKOnly, kTitle,
                   mb::OK);
    harness.focus(QStringLiteral("txtNombre"));
    EXPECT_EQ(window->focusWidget(), window->MkNIF_PAG()->lineEdit());

    // Yes, and the short window cancelled.
    harness.expect(offer(kNewNif), mb::YesNo + mb::Question, kTitle, mb::Yes);
    answer(QStringLiteral("frmPAGADORES_CORTO"), {});
    harness.focus(QStringLiteral("txtNombre"));
    EXPECT_EQ(window->focusWidget(), window->MkNIF_PAG()->lineEdit());
    EXPECT_EQ(window->txtPagadorApeNom()->Text(), "");

    // Yes, and the short window stores the payer.
    PagadorSustituto given;
    harness.expect(offer(kNewNif), mb::YesNo + mb::Question, kTitle, mb::Yes);
    harness.whenShown(QStringLiteral("frmPAGADORES_CORTO"), [&] {
        auto* shown = dynamic_cast<PagadorSustituto*>(platform::findForm(QStringLiteral("frmPAGADORES_CORTO")));
        ASSERT_NE(shown, nullptr);
        given.NuevoRegistro = shown->NuevoRegistro;
        given.LlamadoDesdeUsuarios = shown->LlamadoDesdeUsuarios;
        given.CodEmpresa = shown->CodEmpresa;
        given.CodContrato = shown->CodContrato;
        given.NifPagador = shown->NifPagador;
        harness.db().addPayer({.nif = kNewNif, .surname1 = QStringLiteral("NUEVO"), .surname2 = QString(),
                               .name = QStringLiteral("PEDRO")});
        harness.db().execute(QStringLiteral("UPDATE PAGADORES SET APELLIDO2_PAG=NULL WHERE NIF_PAG=?1"), {kNewNif});
        app::Globales::NifPagadorSeleccionado = kNewNif;
        shown->close();
    });
    harness.focus(QStringLiteral("txtNombre"));
    EXPECT_TRUE(given.NuevoRegistro);
    EXPECT_TRUE(given.LlamadoDesdeUsuarios);
    EXPECT_EQ(given.CodEmpresa, "E01");
    EXPECT_EQ(given.CodContrato, "C0001");
    EXPECT_EQ(given.NifPagador, kNewNif);
    EXPECT_EQ(rowPayer(*window), kNewNif);
    EXPECT_EQ(window->txtNIFPAGADOR()->Text(), kNewNif);
    EXPECT_EQ(window->txtPagadorApeNom()->Text(), "NUEVO, PEDRO"); // no blank for a missing second surname
    EXPECT_TRUE(app::Globales::NifPagadorSeleccionado.isEmpty());
}

// "Guardar" clicked straight from a payer NIF no payer has, on a new user
// whose surname is still empty: the offer once, answered No, its hint, and
// the save stops there, with the caret in the NIF box (no refusal of the
// surname after it). A NIF of the wrong length is told once, by its own
// check, with the caret left in it.
TEST_F(frmUSUARIOSPagadorTest, GuardarFromAnUnknownNifAsksOnceAndTheCaretStaysInIt)
{
    frmUSUARIOS* window = open(true);
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("MkNIF_PAG"), kNewNif);
    harness.expect(offer(kNewNif), mb::YesNo + mb::Question, kTitle, mb::No);
    harness.expect(QStringLiteral("Escriba un NIF existente o seleccione un Pagador existente."), mb::OKOnly, kTitle,
                   mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    QApplication::processEvents();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u); // and no other box: the prompts are strict
    EXPECT_EQ(window->focusWidget(), window->MkNIF_PAG()->lineEdit());
    EXPECT_TRUE(window->rowChanged());

    harness.type(QStringLiteral("MkNIF_PAG"), QStringLiteral("1234"));
    harness.expect(QStringLiteral("Escriba el dato \"NIF Pagador\" correctamente."), mb::Exclamation, kTitle,
                   mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    QApplication::processEvents();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_EQ(window->focusWidget(), window->MkNIF_PAG()->lineEdit());
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS")), 1);
}

// A new user complete but for its payer, a NIF no payer of the contract
// has, the caret in its box: every way off the record that would save it
// asks the offer once; No gives its hint and nothing more (no save, no
// database refusal), the record kept as typed, the caret in the NIF box. A
// payer's NIF typed in its place, the same record is saved.
TEST_F(frmUSUARIOSPagadorTest, AnUnknownPayerDeclinedStopsEveryWayOffTheNewUserOnce)
{
    frmUSUARIOS* window = open(true);
    ASSERT_NE(window, nullptr);
    fillNewUser(*window, kNewNif);
    struct Route {
        const char* name;
        std::function<void()> take;
    };
    const auto press = [this](const char* button) { return [this, button] { harness.click(QLatin1String(button)); }; };
    const Route routes[] = {
        {"Guardar", press("NavegadorReg1/CmdSave")},
        {"Nuevo", press("NavegadorReg1/CmdNew")},
        {"close button", press("cmdClose")},
        {"window frame closed", [window] { window->close(); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        decline(kNewNif);
        route.take();
        expectKeptUnsaved(*window, kNewNif);
    }

    harness.type(QStringLiteral("MkNIF_PAG"), QStringLiteral("87654321X"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("APELLIDO1_USU='NUEVA' AND NOMBRE_USU='EVA' AND NIF_PAG='87654321X' "
                                                "AND DOMICILIO_USU='MAYOR 1'")),
              1);
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS")), 2);
}

// The payer chosen, then deleted at another desk, the caret in another
// field: the save's own check asks the offer, by every route that saves
// ("Guardar"; "Nuevo", which saves the user being added first; the save
// question of closing, answered Sí), and No stops it there, told once.
// With the payer back, the same record is saved; a payer added from the
// offer lets the save it came from go on.
TEST_F(frmUSUARIOSPagadorTest, APayerGoneBeforeTheSaveIsOfferedByTheSave)
{
    const QString gone = QStringLiteral("87654321X");
    const auto payerBack = [&] {
        harness.db().addPayer({.nif = gone, .surname1 = QStringLiteral("ALONSO"), .surname2 = QStringLiteral("RUIZ"),
                               .name = QStringLiteral("LUIS")});
    };
    frmUSUARIOS* window = open(true);
    ASSERT_NE(window, nullptr);
    fillNewUser(*window, gone);
    struct Route {
        const char* button;
        bool asksToSave;
    };
    for (const Route route : {Route{"NavegadorReg1/CmdSave", false}, Route{"NavegadorReg1/CmdNew", false},
                              Route{"cmdClose", true}}) {
        SCOPED_TRACE(route.button);
        harness.focus(QStringLiteral("txtNombre"));
        harness.db().execute(QStringLiteral("DELETE FROM PAGADORES WHERE NIF_PAG=?1"), {gone});
        if (route.asksToSave)
            harness.expect(kSaveQuestion, mb::YesNoCancel + mb::Question + mb::DefaultButton1,
                           QStringLiteral("Guardar cambios..."), mb::Yes);
        decline(gone);
        harness.click(QLatin1String(route.button));
        expectKeptUnsaved(*window, gone);
        payerBack();
    }
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("APELLIDO1_USU='NUEVA' AND NIF_PAG='87654321X'")),
              1);

    // A second new user, its payer gone too; closing, Sí, and Sí to the
    // offer: the short window stores the payer and the close's save goes on.
    const QString added = QStringLiteral("22222222J");
    harness.db().addPayer({.nif = added});
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    fillNewUser(*window, added);
    harness.focus(QStringLiteral("txtNombre"));
    harness.db().execute(QStringLiteral("DELETE FROM PAGADORES WHERE NIF_PAG=?1"), {added});
    harness.expect(kSaveQuestion, mb::YesNoCancel + mb::Question + mb::DefaultButton1,
                   QStringLiteral("Guardar cambios..."), mb::Yes);
    harness.expect(offer(added), mb::YesNo + mb::Question, kTitle, mb::Yes);
    harness.whenShown(QStringLiteral("frmPAGADORES_CORTO"), [&] {
        harness.db().addPayer({.nif = added});
        app::Globales::NifPagadorSeleccionado = added;
        platform::findForm(QStringLiteral("frmPAGADORES_CORTO"))->close();
    });
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    QPointer<frmUSUARIOS> closing = window;
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    EXPECT_TRUE(!closing || !closing->isVisible());
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("APELLIDO1_USU='NUEVA' AND NIF_PAG='22222222J'")),
              1);
}

TEST_F(frmUSUARIOSPagadorTest, AKnownNifShowsItsPayerAfterItsLetterIsCorrected)
{
    frmUSUARIOS* window = open(true);
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("MkNIF_PAG"), QStringLiteral("87654321A"));
    harness.expect(QStringLiteral("La letra del N.I.F. 'A' es incorrecta y será sustituida por la correcta: 'X'"),
                   mb::Exclamation, QStringLiteral("Error en la letra del N.I.F."), mb::OK);
    harness.focus(QStringLiteral("txtNombre"));
    EXPECT_EQ(rowPayer(*window), "87654321X");
    EXPECT_EQ(window->txtPagadorApeNom()->Text(), "ALONSO RUIZ, LUIS");

    // A NIF only another contract has is a new one here.
    harness.db().addContract({.code = QStringLiteral("C0002")});
    harness.db().addPayer({.contract = QStringLiteral("C0002"), .nif = kNewNif});
    harness.type(QStringLiteral("MkNIF_PAG"), kNewNif);
    harness.expect(offer(kNewNif), mb::YesNo + mb::Question, kTitle, mb::No);
    harness.expect(QStringLiteral("Escriba un NIF existente o seleccione un Pagador existente."), mb::OKOnly, kTitle,
                   mb::OK);
    harness.focus(QStringLiteral("txtNombre"));
}

TEST_F(frmUSUARIOSPagadorTest, ThePickerWritesTheChosenPayerAndCancelChangesNothing)
{
    frmUSUARIOS* window = open(true);
    ASSERT_NE(window, nullptr);
    app::Globales::NifPagadorSeleccionado = QStringLiteral("99999999R"); // cleared before the picker
    answer(QStringLiteral("frmPAGADORES_CONSULTA"), {});
    harness.click(QStringLiteral("CmdSelPagador"));
    EXPECT_EQ(rowPayer(*window), "");

    PagadorSustituto given;
    answer(QStringLiteral("frmPAGADORES_CONSULTA"), QStringLiteral("87654321X"), &given);
    harness.click(QStringLiteral("CmdSelPagador"));
    EXPECT_EQ(given.CodEmpresa, "E01");
    EXPECT_EQ(given.CodContrato, "C0001");
    EXPECT_EQ(rowPayer(*window), "87654321X");
    EXPECT_EQ(window->txtPagadorApeNom()->Text(), "ALONSO RUIZ, LUIS");
    EXPECT_TRUE(app::Globales::NifPagadorSeleccionado.isEmpty());
}

TEST_F(frmUSUARIOSPagadorTest, ChangingAStoredUsersPayer)
{
    frmUSUARIOS* window = open(false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->cmdCambioPagador()->isVisible());
    EXPECT_FALSE(window->CmdSelPagador()->isVisible());

    // Cancelled: nothing changes, no reminder.
    answer(QStringLiteral("frmUSUARIOS_CAMBIOPAGADOR"), {});
    harness.click(QStringLiteral("cmdCambioPagador"));
    EXPECT_EQ(rowPayer(*window), "12345678Z");
    EXPECT_FALSE(window->rowChanged());

    PagadorSustituto given;
    answer(QStringLiteral("frmUSUARIOS_CAMBIOPAGADOR"), QStringLiteral("87654321X"), &given);
    harness.expect(kReminder, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("cmdCambioPagador"));
    EXPECT_EQ(given.NifPagador, "12345678Z");
    EXPECT_EQ(given.NombrePagador, "GARCÍA LÓPEZ, ANA");
    EXPECT_EQ(given.CodContrato, "C0001");
    EXPECT_EQ(rowPayer(*window), "87654321X");
    EXPECT_EQ(window->txtNIFPAGADOR()->Text(), "87654321X");
    EXPECT_EQ(window->txtPagadorApeNom()->Text(), "ALONSO RUIZ, LUIS");
    EXPECT_EQ(app::Globales::NifPagadorSeleccionado, "87654321X"); // kept until the next choice

    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("NIF_PAG='87654321X'")), 1);
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS_CONCEPTOS"), QStringLiteral("NIF_PAG='12345678Z'")), 1);
}

TEST_F(frmUSUARIOSPagadorTest, OpeningThePayerWindow)
{
    const QString cannotOpen = QStringLiteral("No es posible abrir el formulario en este momento.");
    const QString reopen = QStringLiteral("El formulario ya está abierto.\r\r¿Desea volver a abrirlo ahora?");
    auto doubleClickName = [](frmUSUARIOS& window) {
        QTest::mouseDClick(window.txtPagadorApeNom()->lineEdit(), Qt::LeftButton);
        QApplication::processEvents();
    };

    frmUSUARIOS* window = open(false, [](frmUSUARIOS& w) { w.LlamadoDesdePagadores = true; });
    ASSERT_NE(window, nullptr);
    harness.expect(cannotOpen, mb::Exclamation, kTitle, mb::OK);
    doubleClickName(*window);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPAGADORES")));
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();

    window = open(false);
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("EVA"));
    harness.expect(QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en "
                                  "el registro."),
                   mb::Exclamation, kTitle, mb::OK);
    doubleClickName(*window);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPAGADORES")));
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    window->deshacerCambios();

    doubleClickName(*window);
    auto* payers = dynamic_cast<PagadorSustituto*>(platform::findForm(QStringLiteral("frmPAGADORES")));
    ASSERT_NE(payers, nullptr);
    EXPECT_TRUE(payers->isVisible());
    EXPECT_TRUE(payers->LlamadoDesdeUsuarios);
    EXPECT_EQ(payers->NifPagador, "12345678Z");
    EXPECT_EQ(payers->CodContrato, "C0001");

    // While it is open, activating the user window hands the focus over.
    int refreshed = 0;
    QObject::connect(window, &frmUSUARIOS::conceptosPorFiltrar, [&] { ++refreshed; });
    window->Form_Activate();
    EXPECT_EQ(refreshed, 0);

    // Open already: asked whether to open it again; Yes reopens it.
    harness.expect(reopen, mb::YesNo + mb::Question, kTitle, mb::No);
    doubleClickName(*window);
    EXPECT_EQ(platform::findForm(QStringLiteral("frmPAGADORES")), payers);
    harness.expect(reopen, mb::YesNo + mb::Question, kTitle, mb::Yes);
    doubleClickName(*window);
    QApplication::processEvents();
    auto* again = dynamic_cast<PagadorSustituto*>(platform::findForm(QStringLiteral("frmPAGADORES")));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->NifPagador, "12345678Z");
    platform::unloadForm(again);
    window->Form_Activate();
    EXPECT_EQ(refreshed, 1);
}

} // namespace

#include "frmUSUARIOSPagadorTest.moc"
