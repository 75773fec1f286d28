// The payer search through the navigators of the payer window and the short
// add-payer window: the criteria rules, stepping through three matches, and
// which navigator is reset after a find.

#include "payers/frmBUSCAPAGADOR.h"
#include "payers/frmPAGADORES_CORTO.h"
#include "payers/frmPagadores.h"

#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using payers::frmBUSCAPAGADOR;
using payers::frmPAGADORES_CORTO;
using payers::frmPagadores;
using testsupport::WindowHarness;

namespace {

// Every box in these tests carries this caption, except the save question, which has its own.
const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSearch = QStringLiteral("frmBUSCAPAGADOR");
// These are the flags of the question asked at each match while more remain; Yes is its default
// button.
constexpr int kQuestion = mb::Question + mb::YesNo + mb::DefaultButton1;
// This is asked when a navigator step would leave a changed row. It uses the flags below and the
// caption "Guardar cambios...".
const QString kSaveQuestion = QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?");
constexpr int kSaveFlags = mb::YesNoCancel + mb::Question + mb::DefaultButton1;

// Builds the question asked at match i of n. With three GARCÍA payers it is asked at 1 and 2;
// answering Yes to both ends on the third, and no question is asked at 3 of 3.
QString step(int i, int n)
{
    return QStringLiteral("Registro %1 de %2 registros encontrados.\r\r¿Ir al siguiente?").arg(i).arg(n);
}

// Three payers share the surname GARCÍA and differ in name and NIF, so a "GARC" search steps
// through three matches and ends on 33333333P. RUIZ matches only 44444444A.
class frmBUSCAPAGADORTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        db.addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("GARCÍA"),
                     .name = QStringLiteral("ANA")});
        db.addPayer({.nif = QStringLiteral("22222222J"), .surname1 = QStringLiteral("GARCÍA"),
                     .name = QStringLiteral("BEA")});
        db.addPayer({.nif = QStringLiteral("33333333P"), .surname1 = QStringLiteral("GARCÍA"),
                     .name = QStringLiteral("CARMEN")});
        db.addPayer({.nif = QStringLiteral("44444444A"), .surname1 = QStringLiteral("RUIZ"),
                     .name = QStringLiteral("LUIS")});
        harness.registerWindow<frmPagadores>();
        harness.registerWindow<frmPAGADORES_CORTO>();
        harness.registerWindow<frmBUSCAPAGADOR>();
    }

    // Returns null when the search window is not loaded. It unloads after a find, so it is looked
    // up each time instead of being kept.
    frmBUSCAPAGADOR* search() { return dynamic_cast<frmBUSCAPAGADOR*>(platform::findForm(kSearch)); }

    WindowHarness harness;
};

TEST_F(frmBUSCAPAGADORTest, TheRulesThenStepsThroughThreeMatches)
{
    frmPagadores* window = harness.open<frmPagadores>(QStringLiteral("frmPAGADORES"));
    ASSERT_NE(window, nullptr);
    // The whole dialog is driven inside this handler. The navigator's search button shows it, and
    // the click below returns only after it has closed.
    harness.whenShown(kSearch, [&] {
        frmBUSCAPAGADOR* s = search();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->windowTitle(), " Bucar Pagador/a...");
        harness.expect(QStringLiteral("Escriba un texto en alguno de los campos de búsqueda."), mb::Exclamation,
                       kTitle, mb::OK);
        // With every box empty, the search is refused and nothing is looked up.
        harness.click(QStringLiteral("CmdBusq"));

        // A NIF too short for its format is refused, and the window stays loaded.
        harness.type(QStringLiteral("MkNIF"), QStringLiteral("1234"));
        harness.expect(QStringLiteral("Escriba el dato correctamente."), mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("CmdBusq"));
        EXPECT_TRUE(platform::isFormLoaded(kSearch));

        // Typed text is taken as it stands.
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("'*"));
        // Typing in the surname box empties the NIF box, so the criteria never mix.
        EXPECT_TRUE(s->MkNIF()->ClipText().isEmpty());
        harness.expect(QStringLiteral("No se ha encontrado ningún registro."), mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("CmdBusq"));

        harness.type(QStringLiteral("MkNIF"), QStringLiteral("44444444A"));
        // The reverse also holds: typing a NIF empties the surname box.
        EXPECT_TRUE(s->txtApellido1()->Text().isEmpty());
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("GARC"));
        EXPECT_TRUE(s->MkNIF()->ClipText().isEmpty());
        harness.expect(step(1, 3), kQuestion, kTitle, mb::Yes);
        harness.expect(step(2, 3), kQuestion, kTitle, mb::Yes);
        harness.click(QStringLiteral("CmdBusq"));
    });
    harness.click(QStringLiteral("NavegadorReg1/CmdBusq"));
    QApplication::processEvents();
    // After the find the window unloads, and the payer window shows the third match with no
    // pending change, since moving the row does not count as an edit.
    EXPECT_FALSE(platform::isFormLoaded(kSearch));
    EXPECT_EQ(window->MkNIF()->ClipText(), "33333333P");
    EXPECT_FALSE(window->rowChanged());

    // The window unloaded; the next search makes it afresh.
    harness.whenShown(kSearch, [&] {
        // The surname typed in the first dialog is gone because the form was made afresh.
        EXPECT_TRUE(search()->txtApellido1()->Text().isEmpty());
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("RUIZ"));
        harness.click(QStringLiteral("CmdBusq"));
    });
    harness.click(QStringLiteral("NavegadorReg1/CmdBusq"));
    QApplication::processEvents();
    EXPECT_EQ(window->MkNIF()->ClipText(), "44444444A");
}

// Enter (Return or the keypad's) in any box runs the search with its
// messages; a find closes the window.
TEST_F(frmBUSCAPAGADORTest, EnterInAnyBoxRunsTheSearch)
{
    frmPagadores* window = harness.open<frmPagadores>(QStringLiteral("frmPAGADORES"));
    ASSERT_NE(window, nullptr);
    const QString notFound = QStringLiteral("No se ha encontrado ningún registro.");
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {QStringLiteral("txtAPELLIDOS_0"), {}, QStringLiteral("Escriba un texto en alguno de los campos de búsqueda.")},
        {QStringLiteral("txtAPELLIDOS_1"), QStringLiteral("ZZ"), notFound},
        {QStringLiteral("txtNOMBRE"), QStringLiteral("ZZ"), notFound},
        {QStringLiteral("MkNIF"), QStringLiteral("1234"), QStringLiteral("Escriba el dato correctamente.")},
    };
    harness.whenShown(kSearch, [&] {
        // Both Return and keypad Enter run all four cases. The NIF box is emptied first because
        // the last case of the earlier pass left 1234 in it, and a NIF clears the name boxes.
        for (const auto& [enter, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
                                               std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
            harness.type(QStringLiteral("MkNIF"), {});
            for (const auto& [box, text, message] : cases) {
                SCOPED_TRACE(box.toStdString() + " " + std::to_string(enter));
                harness.type(box, text);
                harness.expect(message, mb::Exclamation, kTitle, mb::OK);
                // The key is sent to the widget that has the focus after typing. Each case keeps
                // the window loaded, since each ends in a box.
                QTest::keyClick(QApplication::focusWidget(), enter, modifiers);
                EXPECT_TRUE(platform::isFormLoaded(kSearch));
            }
        }
        // A full NIF with Return is a find, so the window closes and the handler returns.
        harness.type(QStringLiteral("MkNIF"), QStringLiteral("44444444A"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    harness.click(QStringLiteral("NavegadorReg1/CmdBusq"));
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(kSearch));
    EXPECT_EQ(window->MkNIF()->ClipText(), "44444444A");
}

TEST_F(frmBUSCAPAGADORTest, FromTheShortWindowItResetsThatWindowsNavigatorOnly)
{
    // The test runs once without and once with the full payer window open, holding an unsaved
    // address change. A find from the short window must leave that window's row and edit
    // untouched.
    for (bool payerWindowOpen : {false, true}) {
        SCOPED_TRACE(payerWindowOpen);
        frmPagadores* payerWindow = nullptr;
        if (payerWindowOpen) {
            payerWindow = harness.open<frmPagadores>(QStringLiteral("frmPAGADORES"));
            ASSERT_NE(payerWindow, nullptr);
            harness.type(QStringLiteral("txtDOMICILIO"), QStringLiteral("CALLE NUEVA"));
            ASSERT_TRUE(payerWindow->rowChanged());
        }
        frmPAGADORES_CORTO* shortWindow =
            harness.open<frmPAGADORES_CORTO>(frmPAGADORES_CORTO::formName(), [](frmPAGADORES_CORTO& w) {
                // The short window opens on a new row, as when called from users with the test
                // company and contract.
                w.NuevoRegistro = true;
                w.LlamadoDesdeUsuarios = true;
                w.CodEmpresa = testsupport::kCompany;
                w.CodContrato = testsupport::kContract;
            });
        ASSERT_NE(shortWindow, nullptr);
        // The new row is saved or dropped first: a search moves the rows.
        harness.expect(kSaveQuestion, kSaveFlags, QStringLiteral("Guardar cambios..."), mb::No);
        harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
        harness.whenShown(kSearch, [&] {
            harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("RUIZ"));
            harness.click(QStringLiteral("CmdBusq"));
        });
        harness.click(QStringLiteral("NavegadorReg1/CmdBusq"));
        QApplication::processEvents();
        EXPECT_FALSE(platform::isFormLoaded(kSearch));
        EXPECT_EQ(shortWindow->MkNIF()->ClipText(), "44444444A");
        EXPECT_FALSE(shortWindow->rowChanged());
        // The find from the short window neither opens nor closes the full payer window.
        EXPECT_EQ(platform::isFormLoaded(QStringLiteral("frmPAGADORES")), payerWindowOpen);
        if (payerWindow) {
            EXPECT_TRUE(payerWindow->rowChanged());
            // The full window's record stays in the middle of its edit; only the short window's
            // navigator was reset.
            EXPECT_EQ(payerWindow->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditInProgress);
        }
        // The short window is unloaded between passes, so the second pass opens a new one with the
        // same settings.
        platform::unloadForm(shortWindow);
        QApplication::processEvents();
    }
}

TEST_F(frmBUSCAPAGADORTest, SearchingFromAChangedRowAsksFirst)
{
    // Cancel keeps the typed change and opens nothing; Yes stores it, then
    // the search runs.
    frmPagadores* window = harness.open<frmPagadores>(QStringLiteral("frmPAGADORES"));
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("txtDOMICILIO"), QStringLiteral("CALLE NUEVA 1"));
    // Cancel keeps the typed address and the changed row, and no search window is shown.
    harness.expect(kSaveQuestion, kSaveFlags, QStringLiteral("Guardar cambios..."), mb::Cancel);
    harness.click(QStringLiteral("NavegadorReg1/CmdBusq")); // a search window shown would wait here
    QApplication::processEvents();
    EXPECT_TRUE(window->rowChanged());

    // Yes stores the address before the search, and the save's own information box comes before
    // the search window.
    harness.expect(kSaveQuestion, kSaveFlags, QStringLiteral("Guardar cambios..."), mb::Yes);
    harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    harness.whenShown(kSearch, [&] {
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("RUIZ"));
        harness.click(QStringLiteral("CmdBusq"));
    });
    harness.click(QStringLiteral("NavegadorReg1/CmdBusq"));
    QApplication::processEvents();
    // The address is stored once in the database, and the window then moves to RUIZ with a clean
    // row.
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("DOMICILIO_PAG='CALLE NUEVA 1'")), 1);
    EXPECT_EQ(window->MkNIF()->ClipText(), "44444444A");
    EXPECT_FALSE(window->rowChanged());
}

TEST(frmBUSCAPAGADORPicture, Empty)
{
    WindowHarness harness;
    harness.registerWindow<frmBUSCAPAGADOR>();
    ASSERT_NE(harness.open(QStringLiteral("frmBUSCAPAGADOR")), nullptr);
    // Only checks that a picture of the empty search window was taken.
    EXPECT_FALSE(harness.picture(QStringLiteral("frmBUSCAPAGADOR.png")).isEmpty());
}

} // namespace
