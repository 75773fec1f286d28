// The NIF/NIE and bank-account checker window opened by
// clsFGen::LanzaVerificadorNIFyCCC, scripted as a user would drive it.

#include "tarvolib/clsFGen.h"
#include "tarvolib/frmNIFCCC.h"

#include "platform/controls/MaskedEdit.h"

#include "tests/tarvolib/ExpectedBoxes.h"
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tarvolib;
using platform::controls::MaskedEdit;
namespace mb = platform::mb;

namespace {

// This is passed as the application of origin, and the window keeps it in Titulo.
const QString kApp = QStringLiteral("Gestión de Facturación");

// Which of a field's two images, right or wrong, is shown; None when neither is.
enum class Mark { None, Ok, No };

Mark nifMark(const frmNIFCCC& window)
{
    const bool ok = !window.img_nifok()->isHidden();
    const bool no = !window.img_nifno()->isHidden();
    // Both images shown at once fails the test, though Ok is still returned.
    EXPECT_FALSE(ok && no);
    return ok ? Mark::Ok : no ? Mark::No : Mark::None;
}

Mark cccMark(const frmNIFCCC& window)
{
    const bool ok = !window.img_cccok()->isHidden();
    const bool no = !window.img_cccno()->isHidden();
    EXPECT_FALSE(ok && no);
    return ok ? Mark::Ok : no ? Mark::No : Mark::None;
}

// Moves the focus from one field to the other as the user would, letting a
// refused change of focus come back.
void leave(MaskedEdit* from, MaskedEdit* to)
{
    // Focusing from first makes the move start there, whatever had the focus before. So from's
    // leaving checks run, and any box they show comes during this call.
    from->SetFocus();
    to->SetFocus();
    QCoreApplication::processEvents();
}

bool focusIn(QWidget* control)
{
    QWidget* focus = QApplication::focusWidget();
    // isAncestorOf also accepts a widget inside the control that holds the focus.
    return focus && (focus == control || control->isAncestorOf(focus));
}

// Runs the checker, with `script` acting on the shown window; the window is
// closed by its OK button afterwards.
void runChecker(clsFGen& gen, const std::function<void(frmNIFCCC&)>& script)
{
    whenShown<frmNIFCCC>([&](frmNIFCCC& window) {
        // The window is made active before the script so that its focus changes take effect.
        activate(window);
        script(window);
        // OK closes the modal window and lets LanzaVerificadorNIFyCCC return; the test expects it
        // to return empty.
        window.cmdOK()->click();
    });
    EXPECT_TRUE(gen.LanzaVerificadorNIFyCCC().isEmpty());
}

} // namespace

TEST(CheckerWindow, WrongNifLetterIsCorrectedAndMarkedOk)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    gen.setAppOrigen(kApp);
    runChecker(gen, [&](frmNIFCCC& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Verificador de NIF/NIE y Cuentas Bancarias"));
        EXPECT_EQ(window.Titulo, kApp);
        EXPECT_EQ(nifMark(window), Mark::None);
        EXPECT_EQ(window.MkNIF()->ClipText(), QString());

        window.MkNIF()->SetFocus();
        window.MkNIF()->setText(QStringLiteral("12345678A"));
        EXPECT_EQ(nifMark(window), Mark::No); // any change
        // The box is scripted before leaving the field, because the check runs only when the focus
        // moves.
        prompts->expect(QStringLiteral("La letra del N.I.F. 'A' es incorrecta y será sustituida por la correcta: 'Z'"),
                        mb::Exclamation + mb::OKOnly, QStringLiteral("Error en la letra del N.I.F."), mb::OK);
        leave(window.MkNIF(), window.MkCCC());

        // No scripted answer is left unused, so the box did appear.
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(window.MkNIF()->ClipText(), QStringLiteral("12345678Z"));
        EXPECT_EQ(nifMark(window), Mark::Ok);
        EXPECT_TRUE(window.identifierValid());
        EXPECT_EQ(window.MkNIF()->toolTip(), QStringLiteral("NIF - Número de Identificación Fiscal"));
        EXPECT_TRUE(focusIn(window.MkCCC()));

        // A right identifier passes silently.
        window.MkNIF()->setText(QStringLiteral("X1234567L"));
        leave(window.MkNIF(), window.MkCCC());
        EXPECT_EQ(nifMark(window), Mark::Ok);
        EXPECT_EQ(window.MkNIF()->toolTip(), QStringLiteral("X - NIE: Número Identificador de Extranjero"));
    });
}

TEST(CheckerWindow, WrongCifIsEmptiedAndIncompleteOneKeepsTheFocus)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    runChecker(gen, [&](frmNIFCCC& window) {
        // B1234567 has the control digit 4 (or the letter D): 5 is wrong.
        window.MkNIF()->SetFocus();
        // The box comes on leaving the field. The wrong identifier is emptied rather than
        // corrected, and the tooltip is set to ERROR.
        window.MkNIF()->setText(QStringLiteral("B12345675"));
        prompts->expect(QStringLiteral("El último número no corresponde a un CIF correcto."), mb::Critical + mb::OKOnly,
                        QStringLiteral("ATENCIÓN"), mb::OK);
        leave(window.MkNIF(), window.MkCCC());
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(window.MkNIF()->ClipText(), QString());
        EXPECT_EQ(nifMark(window), Mark::No);
        EXPECT_FALSE(window.identifierValid());
        EXPECT_EQ(window.MkNIF()->toolTip(), QStringLiteral("ERROR"));

        // Four positions: no message, no mark, and the focus stays.
        window.MkNIF()->setText(QStringLiteral("B123"));
        leave(window.MkNIF(), window.MkCCC());
        EXPECT_EQ(nifMark(window), Mark::None);
        EXPECT_TRUE(focusIn(window.MkNIF()));

        // Emptied: no marks, the focus may go.
        window.MkNIF()->setText(QString());
        leave(window.MkNIF(), window.MkCCC());
        EXPECT_EQ(nifMark(window), Mark::None);
        EXPECT_TRUE(focusIn(window.MkCCC()));
    });
}

TEST(CheckerWindow, WrongAccountGivesTheRightCheckDigitsOnce)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    // The typed twenty digits split into 1234, 5678, the check digits 90 and 1234567890. The
    // assert makes sure 90 is really wrong for these, so the message must appear.
    const QString rightDigits = gen.DC(QStringLiteral("1234"), QStringLiteral("5678"), QStringLiteral("1234567890"));
    ASSERT_NE(rightDigits, QStringLiteral("90"));
    runChecker(gen, [&](frmNIFCCC& window) {
        window.MkCCC()->SetFocus();
        window.MkCCC()->setText(QStringLiteral("12345678901234567890"));
        EXPECT_EQ(cccMark(window), Mark::No);
        // The exact text, with its two carriage returns and its padding, must match the box.
        prompts->expect(QStringLiteral("Datos bancarios incorrectos. Por favor revise el 'Código de Cuenta Cliente'"
                                       "\r\r          D.C. Correcto.......: ")
                            + rightDigits,
                        mb::Exclamation + mb::OKOnly, QStringLiteral("Datos bancarios incorrectos"), mb::OK);
        leave(window.MkCCC(), window.MkNIF());
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(cccMark(window), Mark::No);
        EXPECT_TRUE(window.accountVerified());
        EXPECT_FALSE(window.accountValid());
        // The twenty digits fill the field with its three blanks: no length
        // complaint, and the focus has gone on.
        EXPECT_TRUE(focusIn(window.MkNIF()));

        // Leaving it again unchanged does not repeat the message.
        leave(window.MkCCC(), window.MkNIF());
        EXPECT_EQ(cccMark(window), Mark::No);

        // A right account: OK, and the copy gives its digits.
        window.MkCCC()->setText(QStringLiteral("2100 0418 45 0200051332"));
        leave(window.MkCCC(), window.MkNIF());
        EXPECT_EQ(cccMark(window), Mark::Ok);
        EXPECT_TRUE(window.accountValid());
        // The copy gives the twenty digits without the spaces that were typed.
        window.cmd_copiaCCC()->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("21000418450200051332"));
        EXPECT_TRUE(focusIn(window.MkCCC()));

        // Nineteen digits: marks hidden, the focus stays.
        window.MkCCC()->setText(QStringLiteral("2100041845020005133"));
        leave(window.MkCCC(), window.MkNIF());
        EXPECT_EQ(cccMark(window), Mark::None);
        EXPECT_TRUE(focusIn(window.MkCCC()));
        window.MkCCC()->setText(QString());
    });
}

TEST(CheckerWindow, CopyingAnEmptyFieldCopiesNothingAndAsksForIt)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    runChecker(gen, [&](frmNIFCCC& window) {
        // A text is set first, to show that copying an empty field clears the clipboard instead of
        // leaving it as it was.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        // The box is scripted before the click, because it shows while clicked() runs.
        prompts->expect(QStringLiteral("Escriba el NIF"), mb::Information + mb::OKOnly,
                        QStringLiteral("Dato incorrecto o falta"), mb::OK);
        window.cmd_copiaNIF()->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
        // After the box, the focus is put in the field that is missing.
        EXPECT_TRUE(focusIn(window.MkNIF()));

        prompts->expect(QStringLiteral("Escriba el Código de la Cuenta Bancaria (20 dígitos)"),
                        mb::Information + mb::OKOnly, QStringLiteral("Dato incorrecto o falta"), mb::OK);
        window.cmd_copiaCCC()->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
        EXPECT_TRUE(focusIn(window.MkCCC()));
    });
}
