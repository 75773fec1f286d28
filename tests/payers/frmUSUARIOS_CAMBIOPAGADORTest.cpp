// The change-of-payer dialog with the real payer picker and short add-payer
// window: the new payer's name as its NIF is typed, OK's three refusals and
// its success, the offer to add a payer, the picker, Cancel, and typed
// quotes that stay literals.

#include "users/frmUSUARIOS_CAMBIOPAGADOR.h"

#include "app/Globales.h"
#include "payers/frmPAGADORES_CONSULTA.h"
#include "payers/frmPAGADORES_CORTO.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/MaskedEdit.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace mb = platform::mb;
namespace G = app::Globales;
using testsupport::WindowHarness;
using users::frmUSUARIOS_CAMBIOPAGADOR;

namespace {

// Tests the change-of-payer dialog together with the real payer picker and the short add-payer
// window, all registered in SetUp on a fixture with three payers. SetUp puts a non-empty value in
// the global NifPagadorSeleccionado before opening the dialog, and the tests check that it is
// emptied on open and filled only when OK accepts a payer. The dialog gets company, contract and
// current payer before it shows, and whenShown scripts what a child window does once it appears,
// ahead of the click that opens it.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Taken from the dialog class, so loaded-state checks use the same name the dialog registers
// under.
const QString kDialog = frmUSUARIOS_CAMBIOPAGADOR::formName();
const QString kOther = QStringLiteral("22222222J");
const QString kElsewhere = QStringLiteral("33333333P"); // a payer of another contract only
// The offer asks Yes or No with its first button as the default.
constexpr int kOfferFlags = mb::YesNo + mb::Question + mb::DefaultButton1;

// Builds the offer text with the typed NIF in double quotes and a carriage return before the
// question.
QString offer(const QString& nif)
{
    return QStringLiteral("El NIF \"") + nif
           + QStringLiteral("\" no corresponde a ningún Pagador de la base de datos.\r¿Desea dar de alta al nuevo "
                            "Pagador?");
}

class frmUSUARIOS_CAMBIOPAGADORTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        db.addPayer({}); // PÉREZ GIL, ANA, the current payer
        // With no second surname the name shows as "RUIZ, LUIS", with no trailing space before the
        // comma.
        db.addPayer({.nif = kOther, .surname1 = QStringLiteral("RUIZ"), .surname2 = {},
                     .name = QStringLiteral("LUIS")});
        db.addContract({.code = QStringLiteral("C0002")});
        db.addPayer({.contract = QStringLiteral("C0002"), .nif = kElsewhere});
        harness.registerWindow<frmUSUARIOS_CAMBIOPAGADOR>();
        harness.registerWindow<payers::frmPAGADORES_CONSULTA>();
        harness.registerWindow<payers::frmPAGADORES_CORTO>();
        // Any leftover value must be cleared when the dialog opens.
        G::NifPagadorSeleccionado = QStringLiteral("STALE");
        dialog = harness.open<frmUSUARIOS_CAMBIOPAGADOR>(kDialog, [](frmUSUARIOS_CAMBIOPAGADOR& w) {
            w.CodEmpresa = testsupport::kCompany;
            w.CodContrato = testsupport::kContract;
            w.NifPagador = testsupport::kPayer;
            w.NombrePagador = QStringLiteral("PÉREZ GIL, ANA");
        });
        ASSERT_NE(dialog, nullptr);
    }

    QString newName() const { return dialog->txtPagadorApeNomNuevo()->Text(); }
    bool open() const { return platform::isFormLoaded(kDialog); }

    WindowHarness harness;
    frmUSUARIOS_CAMBIOPAGADOR* dialog = nullptr;
};

TEST_F(frmUSUARIOS_CAMBIOPAGADORTest, ShowsTheCurrentPayerAndTheNewOnesNameAsItIsTyped)
{
    EXPECT_EQ(dialog->windowTitle(), "Cambio de Pagador/a...");
    EXPECT_EQ(dialog->txtNIFPAGADORAnt()->Text(), testsupport::kPayer);
    EXPECT_EQ(dialog->txtPagadorApeNomAnt()->Text(), "PÉREZ GIL, ANA");
    EXPECT_TRUE(dialog->txtNIFPAGADORNuevo()->Text().isEmpty());
    // Cleared on open, before anything is typed.
    EXPECT_EQ(G::NifPagadorSeleccionado, "");
    harness.type(QStringLiteral("txtNIFPAGADORNuevo"), kOther);
    EXPECT_EQ(newName(), "RUIZ, LUIS");
    // A partial NIF matches no payer, and the name box empties again.
    harness.type(QStringLiteral("txtNIFPAGADORNuevo"), QStringLiteral("2222"));
    EXPECT_EQ(newName(), "");
    harness.type(QStringLiteral("txtNIFPAGADORNuevo"), kElsewhere);
    EXPECT_EQ(newName(), ""); // of another contract
    harness.type(QStringLiteral("txtNIFPAGADORNuevo"), QStringLiteral("X' OR 'A'='A"));
    EXPECT_EQ(newName(), ""); // a literal: no error, no payer
    EXPECT_TRUE(harness.picture(QStringLiteral("frmUSUARIOS_CAMBIOPAGADOR.png")).size() > 0);
}

TEST_F(frmUSUARIOS_CAMBIOPAGADORTest, OkRefusesUntilAKnownOtherPayerIsGiven)
{
    struct Case {
        QString typed;
        QString message;
        int flags;
        int answer;
    };
    // Each case leaves the dialog open with the typed text kept and the global still empty:
    // nothing typed, the current payer again, a payer of another contract, and an unknown NIF with
    // a quote.
    const QList<Case> cases = {
        {{}, QStringLiteral("Seleccione un Pagador existente o añada un Pagador nuevo."), mb::Exclamation, mb::OK},
        {testsupport::kPayer, QStringLiteral("El NIF anterior y el nuevo son idénticos!"), mb::Exclamation, mb::OK},
        {kElsewhere, offer(kElsewhere), kOfferFlags, mb::No},
        {QStringLiteral("O'BRIEN"), offer(QStringLiteral("O'BRIEN")), kOfferFlags, mb::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        harness.type(QStringLiteral("txtNIFPAGADORNuevo"), c.typed);
        harness.expect(c.message, c.flags, kTitle, c.answer);
        harness.click(QStringLiteral("cmdOK"));
        EXPECT_TRUE(open());
        EXPECT_EQ(dialog->txtNIFPAGADORNuevo()->Text(), c.typed);
        EXPECT_EQ(G::NifPagadorSeleccionado, "");
    }
    harness.type(QStringLiteral("txtNIFPAGADORNuevo"), kOther);
    // A known payer of this contract other than the current one closes the dialog and hands its
    // NIF back in the global.
    harness.click(QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_FALSE(open());
    EXPECT_EQ(G::NifPagadorSeleccionado, kOther);
}

TEST_F(frmUSUARIOS_CAMBIOPAGADORTest, YesToTheOfferAddsThePayerWithTheTypedNif)
{
    const QString added = QStringLiteral("11111111H");
    harness.type(QStringLiteral("txtNIFPAGADORNuevo"), added);
    // Yes opens the short window, which must arrive with the typed NIF already in it.
    harness.expect(offer(added), kOfferFlags, kTitle, mb::Yes);
    harness.whenShown(payers::frmPAGADORES_CORTO::formName(), [&] {
        auto* shortWindow =
            dynamic_cast<payers::frmPAGADORES_CORTO*>(platform::findForm(payers::frmPAGADORES_CORTO::formName()));
        ASSERT_NE(shortWindow, nullptr);
        EXPECT_EQ(shortWindow->MkNIF()->ClipText(), added);
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("NUEVO"));
        harness.type(QStringLiteral("txtNombre"), QStringLiteral("PEDRO"));
        harness.click(QStringLiteral("cmdOK"));
    });
    harness.click(QStringLiteral("cmdOK"));
    QApplication::processEvents();
    // After the short window's OK the dialog stays open, showing the new payer's name; only a
    // second OK hands the NIF back.
    ASSERT_TRUE(open());
    EXPECT_EQ(dialog->txtNIFPAGADORNuevo()->Text(), added);
    EXPECT_EQ(newName(), "NUEVO, PEDRO");
    EXPECT_EQ(G::NifPagadorSeleccionado, "");
    harness.click(QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_EQ(G::NifPagadorSeleccionado, added);
}

TEST_F(frmUSUARIOS_CAMBIOPAGADORTest, ThePickerAndTheAddButtonFillTheNewNifOnlyWhenTheyChose)
{
    // Cancel in the picker changes nothing; OK on a filtered row takes it.
    harness.type(QStringLiteral("txtNIFPAGADORNuevo"), QStringLiteral("9"));
    harness.whenShown(QStringLiteral("frmPAGADORES_CONSULTA"), [&] { harness.click(QStringLiteral("cmdCancel")); });
    harness.click(QStringLiteral("CmdSelPagador"));
    QApplication::processEvents();
    EXPECT_EQ(dialog->txtNIFPAGADORNuevo()->Text(), "9");

    harness.whenShown(QStringLiteral("frmPAGADORES_CONSULTA"), [&] {
        // Typing the start of a surname filters the picker to RUIZ, and its OK fills the NIF and
        // the name.
        harness.type(QStringLiteral("txtApellido1"), QStringLiteral("RUI"));
        harness.click(QStringLiteral("cmdOK"));
    });
    harness.click(QStringLiteral("CmdSelPagador"));
    QApplication::processEvents();
    EXPECT_EQ(dialog->txtNIFPAGADORNuevo()->Text(), kOther);
    EXPECT_EQ(newName(), "RUIZ, LUIS");
    EXPECT_EQ(G::NifPagadorSeleccionado, "");

    // The add button opens the short window without the typed NIF.
    harness.whenShown(payers::frmPAGADORES_CORTO::formName(), [&] {
        auto* shortWindow =
            dynamic_cast<payers::frmPAGADORES_CORTO*>(platform::findForm(payers::frmPAGADORES_CORTO::formName()));
        ASSERT_NE(shortWindow, nullptr);
        EXPECT_TRUE(shortWindow->MkNIF()->ClipText().isEmpty());
        harness.click(QStringLiteral("cmdCancel"));
    });
    harness.click(QStringLiteral("cmdPagadorNuevo"));
    QApplication::processEvents();
    // Cancelling the short window leaves the NIF picked before.
    EXPECT_EQ(dialog->txtNIFPAGADORNuevo()->Text(), kOther);
}

TEST_F(frmUSUARIOS_CAMBIOPAGADORTest, CancelHandsNothingBackAndClearsTheContext)
{
    harness.type(QStringLiteral("txtNIFPAGADORNuevo"), kOther);
    // Cancel closes the dialog with a valid NIF typed, yet the global stays empty.
    harness.click(QStringLiteral("cmdCancel"));
    QApplication::processEvents();
    EXPECT_FALSE(open());
    EXPECT_EQ(G::NifPagadorSeleccionado, "");
}

} // namespace
