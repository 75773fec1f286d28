// The numbering dialogs shown for real (offscreen) by PideNumFacturacion and
// driven while they wait modally.

#include "billing/NumeracionDialogo.h"
#include "billing/PideNumFacturacion.h"
#include "billing/frmNumFact.h"
#include "billing/frmNumFact2.h"

#include "app/Globales.h"

#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/MaskedEdit.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace B = billing;
namespace mb = platform::mb;
namespace G = app::Globales;

namespace {

// Title that every message box expected by these tests carries.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Text of the exclamation box the cases expect whenever a year or number is refused: a four-digit
// invoice number, a four-digit users' number or a one-digit year.
const QString kWrongLength = QStringLiteral("Escriba el dato correctamente.");
// Critical box expected when frmNumFact2 is asked with per-user kind 0 or 4; no dialog comes up
// and the call answers as a cancel.
const QString kUndefinedUserKind =
    QStringLiteral("Error en \"frmNumFact2\": no se ha definido el tipo de numeración de los usuarios.");

// Runs act on the numbering dialog once it is up; act must close it.
void whenDialogShown(std::function<void(B::NumeracionDialogo&)> act, int attempts = 500)
{
    // The dialog is modal, so the timer must be queued before ask() blocks; it then fires inside
    // the dialog's own event loop. The first look happens at once, and each retry waits 2 ms, for
    // up to 501 looks in all.
    QTimer::singleShot(attempts == 500 ? 0 : 2, [act = std::move(act), attempts]() mutable {
        // Only a visible NumeracionDialogo counts, so a hidden one left over from an earlier case
        // is skipped.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<B::NumeracionDialogo*>(widget); dialog && dialog->isVisible()) {
                // act must close the dialog, or the modal call in ask() never returns and the test
                // hangs.
                act(*dialog);
                return;
            }
        }
        // If no dialog is found yet, look again with one fewer attempt left; once none remain, the
        // failure is recorded and the loop stops.
        if (attempts > 0)
            whenDialogShown(std::move(act), attempts - 1);
        else
            ADD_FAILURE() << "the numbering dialog was never shown";
    });
}

// Types through real key events instead of setText, so the edit's own key handling runs on each
// character as it would for a clerk.
void typeInto(platform::controls::MaskedEdit& box, const QString& text)
{
    // Focus first, so that a later move of focus to another box is a real leave of this one.
    box.SetFocus();
    // Selecting everything makes the first typed character replace the whole proposal instead of
    // being inserted into it.
    box.lineEdit()->selectAll();
    for (QChar c : text) {
        // Key_unknown carries no key code, so the character reaches the edit only through the
        // event's text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box.lineEdit(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box.lineEdit(), &release);
    }
}

// The defaults ask numbering kind 1 with per-user kind 1 (no users' numbers) and four-digit
// proposals; each case overrides only what it tests.
struct Request {
    std::int16_t kind = 1;
    std::int32_t userKind = 1;
    // In the cases, this hides the year and invoice-number boxes, except in frmNumFact2 without
    // users' numbers, where they stay in sight.
    bool hide = false;
    QString year = QStringLiteral("12");
    QString number = QStringLiteral("0007");
    QString userNumber = QStringLiteral("0009");
    QString document = QStringLiteral("FACT");
};

// Run "0003", contract "C0001" and the caption are fixed. The run comes back as NumFacturacion,
// the contract shows in the dialog's labels, and the caption becomes the window title.
B::RegistroNumeracion ask(Request r)
{
    QString run = QStringLiteral("0003");
    QString contract = QStringLiteral("C0001");
    QString caption = QStringLiteral("Numeración de la facturación 0003");
    return B::PideNumFacturacion(run, r.kind, contract, r.year, r.document, r.userKind, caption, r.number,
                                 r.userNumber, r.hide);
}

class NumFactDialogosTest : public ::testing::Test {
public:
    // The selected-number globals are reset on both sides of each test, so one test's answers
    // cannot satisfy another's emptiness checks.
    void SetUp() override { G::ResetWorkingState(); }
    void TearDown() override { G::ResetWorkingState(); }
};

TEST_F(NumFactDialogosTest, AnswersByWhatTheUserDoes)
{
    // The expected year and numbers are "-1" each when the dialog is cancelled, and empty when no
    // dialog comes up.
    struct Case {
        const char* name;
        Request request;
        std::function<void(B::NumeracionDialogo&)> act; // null: no dialog comes up
        std::vector<QString> boxes;                      // exclamation boxes answered OK, in order
        QString year, number, userNumber;
    };
    const std::vector<Case> cases = {
        {"kind 1 without users' numbers answers -1 for them",
         {},
         [](B::NumeracionDialogo& d) {
             // objectName tells which form came up: kind 1 gives frmNumFact, while kinds 2 and 3
             // give frmNumFact2.
             EXPECT_EQ(d.objectName(), "frmNumFact");
             EXPECT_FALSE(d.MkNumFactUsu()->isVisible());
             EXPECT_FALSE(d.lblNumFactUsus()->isVisible());
             EXPECT_FALSE(d.lblAnyoUsu()->isVisible());
             EXPECT_TRUE(d.MkNumFactCli()->isVisible());
             // frmNumFact shows contract and document joined in one label; frmNumFact2 splits them
             // over the indexed labels.
             EXPECT_EQ(d.lblNumFactCliB()->text(), "C0001FACT");
             // The stored number's five digits; answered in kind 1's "0000".
             EXPECT_EQ(d.MkNumFactCli()->Text(), "00007");
             d.cmdOK()->click();
         },
         {}, "12", "0007", "-1"},
        {"kind 1 shows and answers a fifth digit",
         {.number = "12345"},
         [](B::NumeracionDialogo& d) {
             // A five-digit proposal in kind 1 is shown as it is, and answered unchanged despite
             // the four-digit format.
             EXPECT_EQ(d.MkNumFactCli()->Text(), "12345");
             d.cmdOK()->click();
         },
         {}, "12", "12345", "-1"},
        {"kind 1 never cuts a proposal that does not fit",
         {.number = "100000"},
         [](B::NumeracionDialogo& d) {
             // "100000" does not fit the five-digit mask, so the box is left empty instead of
             // showing a cut "10000". The box names the limit, and the clerk types 99999.
             EXPECT_EQ(d.MkNumFactCli()->ClipText(), "");
             d.MkNumFactCli()->setText("99999");
             d.cmdOK()->click();
         },
         {"No hay números suficientes para esta facturación: el número propuesto, 100000, no cabe en las cinco "
          "cifras del número de factura (hasta el 99999)."},
         "12", "99999", "-1"},
        {"kind 3 widens its proposals to five digits",
         {.kind = 3, .userKind = 2, .number = "0001", .userNumber = "0002", .document = "REC"},
         [](B::NumeracionDialogo& d) {
             EXPECT_EQ(d.objectName(), "frmNumFact2");
             // Kind 3 shows the four-digit proposals "0001" and "0002" as "00001" and "00002", and
             // answers them in five digits.
             EXPECT_EQ(d.MkNumFactCli()->Text(), "00001");
             EXPECT_EQ(d.MkNumFactUsu()->Text(), "00002");
             EXPECT_EQ(d.lblNumFactCliB(0)->text(), "C0001");
             EXPECT_EQ(d.lblNumFactCliB(1)->text(), "REC");
             EXPECT_EQ(d.lblNumFactUsuB(1)->text(), "REC");
             EXPECT_TRUE(d.MkNumFactUsu()->isVisible());
             d.cmdOK()->click();
         },
         {}, "12", "00001", "00002"},
        {"0150 raises a users' 0100 to 0151",
         {.userKind = 2, .number = "0140", .userNumber = "0100"},
         [](B::NumeracionDialogo& d) {
             // setText alone runs no check; validate() does. Invoice 150 reaches the users' 100
             // with per-user kind 2, so the users' number becomes 150 + 1 = 151. The invoice
             // number is still answered as "0150" in kind 1.
             d.MkNumFactCli()->setText("00150");
             EXPECT_TRUE(d.MkNumFactCli()->validate());
             EXPECT_EQ(d.MkNumFactUsu()->Text(), "00151");
             d.cmdOK()->click();
         },
         {}, "12", "0150", "0151"},
        {"0150 leaves a users' 0200",
         {.userKind = 3, .number = "0140", .userNumber = "0200"},
         [](B::NumeracionDialogo& d) {
             // With per-user kind 3 and a users' number of 200, already above 150, the users'
             // number is left as it is.
             d.MkNumFactCli()->setText("00150");
             EXPECT_TRUE(d.MkNumFactCli()->validate());
             EXPECT_EQ(d.MkNumFactUsu()->Text(), "00200");
             d.cmdOK()->click();
         },
         {}, "12", "0150", "0200"},
        {"an equal users' number is raised in frmNumFact2",
         {.kind = 2, .userKind = 2, .number = "00150", .userNumber = "00150", .document = "FAC"},
         [](B::NumeracionDialogo& d) {
             // No edit is made: the proposals 150 and 150 are equal, and validating raises the
             // users' number to 151.
             EXPECT_TRUE(d.MkNumFactCli()->validate());
             EXPECT_EQ(d.MkNumFactUsu()->Text(), "00151");
             d.cmdOK()->click();
         },
         {}, "12", "00150", "00151"},
        {"four digits refused in frmNumFact",
         {.userKind = 2, .userNumber = "0100"},
         [](B::NumeracionDialogo& d) {
             // "0015" has only four digits, so validate() refuses it with the first box and the
             // users' 00100 is not raised. OK then refuses it again with the second box and keeps
             // the dialog open.
             d.MkNumFactCli()->setText("0015");
             EXPECT_FALSE(d.MkNumFactCli()->validate());
             EXPECT_EQ(d.MkNumFactUsu()->Text(), "00100");
             d.cmdOK()->click();
             EXPECT_TRUE(d.isVisible());
             // Invoice 15 is below the users' 100, so nothing is raised, and the answer is "0015"
             // in kind 1's format.
             d.MkNumFactCli()->setText("00015");
             d.cmdOK()->click();
         },
         {kWrongLength, kWrongLength}, "12", "0015", "0100"},
        {"four digits refused in frmNumFact2",
         {.kind = 4, .userKind = 2, .userNumber = "0100", .document = "FAC"},
         [](B::NumeracionDialogo& d) {
             // frmNumFact2 refuses "0150" the same way, twice, and Cancel then answers "-1" for
             // all three.
             d.MkNumFactCli()->setText("0150");
             EXPECT_FALSE(d.MkNumFactCli()->validate());
             d.cmdOK()->click();
             EXPECT_TRUE(d.isVisible());
             d.cmdCancel()->click();
         },
         {kWrongLength, kWrongLength}, "-1", "-1", "-1"},
        {"a short users' number is refused",
         {.userKind = 2, .userNumber = "0100"},
         [](B::NumeracionDialogo& d) {
             // The users' box is checked on OK: "1000" is refused, while "01000" passes and is
             // answered as "1000".
             d.MkNumFactUsu()->setText("1000");
             d.cmdOK()->click();
             EXPECT_TRUE(d.isVisible());
             d.MkNumFactUsu()->setText("01000");
             d.cmdOK()->click();
         },
         {kWrongLength}, "12", "0007", "1000"},
        {"a short users' number is not checked without users' numbers",
         {.userKind = 1},
         [](B::NumeracionDialogo& d) {
             // Per-user kind 1 hides the users' box, so even "10" passes unchecked and the users'
             // number is answered as "-1".
             d.MkNumFactUsu()->setText("10");
             d.cmdOK()->click();
         },
         {}, "12", "0007", "-1"},
        {"hidden year and number are answered as proposed",
         {.userKind = 2, .hide = true},
         [](B::NumeracionDialogo& d) {
             // With hide, only the users' row is in sight; the year and invoice number come back
             // as proposed.
             EXPECT_FALSE(d.MkAnyo()->isVisible());
             EXPECT_FALSE(d.MkNumFactCli()->isVisible());
             EXPECT_FALSE(d.lblNumFactCli()->isVisible());
             EXPECT_FALSE(d.lblNumFactCliB()->isVisible());
             EXPECT_TRUE(d.MkNumFactUsu()->isVisible());
             d.cmdOK()->click();
         },
         {}, "12", "0007", "0009"},
        {"a hidden one-digit year is still checked",
         {.userKind = 2, .hide = true, .year = "1"},
         [](B::NumeracionDialogo& d) {
             // A one-digit year is refused on OK even though its box is hidden, so only Cancel can
             // close the dialog.
             d.cmdOK()->click();
             EXPECT_TRUE(d.isVisible());
             d.cmdCancel()->click();
         },
         {kWrongLength}, "-1", "-1", "-1"},
        {"frmNumFact2 without users' numbers keeps the invoice row in sight",
         {.kind = 2, .userKind = 1, .hide = true, .document = "FAC"},
         [](B::NumeracionDialogo& d) {
             // Without users' numbers, frmNumFact2 ignores hide and shows the year and invoice
             // number.
             EXPECT_TRUE(d.MkAnyo()->isVisible());
             EXPECT_TRUE(d.MkNumFactCli()->isVisible());
             EXPECT_FALSE(d.MkNumFactUsu()->isVisible());
             d.cmdOK()->click();
         },
         {}, "12", "00007", "-1"},
        {"frmNumFact takes an undefined per-user kind as 3",
         {.userKind = 0},
         [](B::NumeracionDialogo& d) {
             // Per-user kind 0 is taken as 3, so the users' box shows and the proposal "0009" is
             // answered.
             EXPECT_EQ(d.TipoNumFactUsuarios, 3);
             EXPECT_TRUE(d.MkNumFactUsu()->isVisible());
             d.cmdOK()->click();
         },
         {}, "12", "0007", "0009"},
        {"the typed year is repeated in the users' row and answered",
         {.userKind = 2},
         [](B::NumeracionDialogo& d) {
             // The year typed in its box is echoed into the users' row label and answered.
             d.MkAnyo()->setText("13");
             EXPECT_EQ(d.lblAnyoUsu()->text(), "13");
             d.cmdOK()->click();
         },
         {}, "13", "0007", "0009"},
        {"kind 7 shows no dialog", {.kind = 7}, nullptr, {}, "", "", ""},
        {"kind 0 shows no dialog", {.kind = 0}, nullptr, {}, "", "", ""},
        {"Cancelar", {.userKind = 2}, [](B::NumeracionDialogo& d) { d.cmdCancel()->click(); }, {}, "-1", "-1", "-1"},
        {"closed by its frame", {.userKind = 2}, [](B::NumeracionDialogo& d) { d.close(); }, {}, "-1", "-1", "-1"},
        {"closed by its frame in frmNumFact2",
         {.kind = 3, .userKind = 3},
         [](B::NumeracionDialogo& d) { d.close(); },
         {}, "-1", "-1", "-1"},
        {"Escape",
         {.userKind = 1},
         [](B::NumeracionDialogo& d) {
             // Escape answers like Cancel and the frame: "-1" for all three.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         },
         {}, "-1", "-1", "-1"},
        {"OK after a refusal and then the frame answers Cancel",
         {.year = "1"},
         [](B::NumeracionDialogo& d) {
             // The refused one-digit year leaves the dialog open, and closing it by the frame then
             // answers as a cancel.
             d.cmdOK()->click();
             d.close();
         },
         {kWrongLength}, "-1", "-1", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scripted prompts, so box expectations never carry from one case
        // to the next.
        ScriptedPrompts prompts;
        for (const QString& box : c.boxes)
            prompts->expect(box, mb::Exclamation + mb::OKOnly, kTitle, mb::OK);
        // Queued before ask(), because ask() blocks until the dialog closes.
        if (c.act)
            whenDialogShown(c.act);
        const B::RegistroNumeracion answer = ask(c.request);
        EXPECT_EQ(answer.Anyo, c.year);
        EXPECT_EQ(answer.NumFacturaCli, c.number);
        EXPECT_EQ(answer.NumFacturaUsu, c.userNumber);
        // The run is echoed back in every case, even when no dialog comes up.
        EXPECT_EQ(answer.NumFacturacion, "0003");
        EXPECT_EQ(answer.TipoDocumento, c.request.document);
        // The answers live only until the call returns.
        EXPECT_TRUE(G::AnyoFacturaSeleccionado.isEmpty());
        EXPECT_TRUE(G::NumFacturaSeleccionado.isEmpty());
        EXPECT_TRUE(G::NumFacturaUsuarioSeleccionado.isEmpty());
        // Neither form stays loaded after the call returns.
        EXPECT_FALSE(platform::isFormLoaded("frmNumFact"));
        EXPECT_FALSE(platform::isFormLoaded("frmNumFact2"));
        // Lets events queued by the closed dialog run before the next case starts.
        QApplication::processEvents();
    }
}

TEST_F(NumFactDialogosTest, CaptionAndTextsOfTheDialog)
{
    ScriptedPrompts prompts;
    whenDialogShown([](B::NumeracionDialogo& d) {
        EXPECT_EQ(d.windowTitle(), "Numeración de la facturación 0003");
        EXPECT_EQ(d.lblMensaje()->text(), "Escriba los nuevos números de factura y pulse \"Aceptar\"...");
        EXPECT_EQ(d.lblNumFactCli()->text(), "Nº Facturación (cliente):");
        EXPECT_EQ(d.lblNumFactUsus()->text(), "Nº Factura Base Usuarios:");
        EXPECT_EQ(d.cmdOK()->text(), "&Aceptar");
        EXPECT_EQ(d.cmdCancel()->text(), "&Cancelar");
        // The year takes two digits and both numbers five, with '_' shown for each empty place.
        EXPECT_EQ(d.MkAnyo()->Mask(), "##");
        EXPECT_EQ(d.MkNumFactCli()->Mask(), "#####");
        EXPECT_EQ(d.MkNumFactUsu()->Mask(), "#####");
        EXPECT_EQ(d.MkNumFactCli()->PromptChar(), QLatin1Char('_'));
        d.cmdCancel()->click();
    });
    // Only the texts matter here; the answer of the cancelled dialog is ignored.
    ask({.kind = 2, .userKind = 2});

    // Kind 1 holds the stored number's five digits too.
    whenDialogShown([](B::NumeracionDialogo& d) {
        EXPECT_EQ(d.MkNumFactCli()->Mask(), "#####");
        EXPECT_EQ(d.MkNumFactUsu()->Mask(), "#####");
        d.cmdCancel()->click();
    });
    ask({});
}

// "Escriba los nuevos números": what the clerk types at once as the dialog
// comes up replaces the proposals, box by box, and is what the run takes;
// none of it is dropped at the end of a full box, and a shorter number
// leaves none of the old digits after it.
TEST_F(NumFactDialogosTest, NumbersTypedAtOnceAreTheNumbersAnswered)
{
    struct Case {
        const char* name;
        Request request;
        QString typed;
        QString year, number, userNumber;
    };
    const std::vector<Case> cases = {
        {"kind 3, the invoice number first", {.kind = 3, .userKind = 2, .number = "0001", .userNumber = "0002"},
         "00012\t\t00120", "12", "00012", "00120"},
        {"kind 1, the year first", {}, "27\t00012", "27", "0012", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        whenDialogShown([&c](B::NumeracionDialogo& d) {
            QApplication::setActiveWindow(&d); // as the screen makes it
            testsupport::typeAtOnce(c.typed);
            d.cmdOK()->click();
        });
        const B::RegistroNumeracion answer = ask(c.request);
        EXPECT_EQ(answer.Anyo, c.year);
        EXPECT_EQ(answer.NumFacturaCli, c.number);
        EXPECT_EQ(answer.NumFacturaUsu, c.userNumber);
    }
}

// A shorter number typed over a proposal by Tab is refused by its length,
// never completed with the proposal's last digit.
TEST_F(NumFactDialogosTest, AShorterNumberTypedOverTheProposalIsRefused)
{
    ScriptedPrompts prompts;
    prompts->expect(kWrongLength, mb::Exclamation, kTitle, mb::OK);
    whenDialogShown([](B::NumeracionDialogo& d) {
        QApplication::setActiveWindow(&d);
        // The trailing Tab leaves the invoice box holding "0012", which is refused with the one
        // expected box.
        testsupport::typeAtOnce(QStringLiteral("27\t0012\t"));
        // The box keeps exactly what was typed, with no "7" from the proposal "0007" left after
        // it.
        EXPECT_EQ(d.MkNumFactCli()->ClipText(), "0012");
        d.cmdCancel()->click();
    });
    ask({});
}

// The users' number is raised when the user leaves the invoice number for
// another field, and a wrong length keeps the focus in the field.
TEST_F(NumFactDialogosTest, LeavingTheInvoiceNumber)
{
    ScriptedPrompts prompts;
    prompts->expect(kWrongLength, mb::Exclamation + mb::OKOnly, kTitle, mb::OK);
    whenDialogShown([](B::NumeracionDialogo& d) {
        // The window is activated both ways, so that focus moves offscreen produce the focus-out
        // the dialog checks on.
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        // "0150" has four digits, so leaving the box must be refused.
        typeInto(*d.MkNumFactCli(), "0150");
        d.MkNumFactUsu()->SetFocus();
        // Runs the focus change and its check before the assertions below.
        QApplication::processEvents();
        // The refusal keeps the focus in the invoice box and does not raise the users' 00100.
        EXPECT_TRUE(d.MkNumFactCli()->lineEdit()->hasFocus());
        EXPECT_EQ(d.MkNumFactUsu()->Text(), "00100");

        typeInto(*d.MkNumFactCli(), "00150");
        d.MkNumFactUsu()->SetFocus();
        QApplication::processEvents();
        // Leaving after "00150" raises the users' number from 100 to 151.
        EXPECT_EQ(d.MkNumFactUsu()->Text(), "00151");
        d.cmdOK()->click();
    });
    const B::RegistroNumeracion answer = ask({.userKind = 2, .number = "0140", .userNumber = "0100"});
    EXPECT_EQ(answer.NumFacturaCli, "0150");
    EXPECT_EQ(answer.NumFacturaUsu, "0151");
}

TEST_F(NumFactDialogosTest, UndefinedUserKindClosesFrmNumFact2AsCancel)
{
    // Both kinds are undefined for frmNumFact2; no act is queued because the call must return
    // without any dialog left waiting.
    for (std::int32_t userKind : {0, 4}) {
        SCOPED_TRACE(userKind);
        ScriptedPrompts prompts;
        prompts->expect(kUndefinedUserKind, mb::Critical + mb::OKOnly, kTitle, mb::OK);
        const B::RegistroNumeracion answer = ask({.kind = 2, .userKind = userKind});
        EXPECT_EQ(answer.Anyo, "-1");
        EXPECT_EQ(answer.NumFacturaCli, "-1");
        EXPECT_EQ(answer.NumFacturaUsu, "-1");
        // Only the critical box is shown, and no length box follows it.
        EXPECT_EQ(prompts->messageBoxes().size(), 1u);
        EXPECT_FALSE(platform::isFormLoaded("frmNumFact2"));
        EXPECT_TRUE(G::NumFacturaSeleccionado.isEmpty());
    }
}

TEST_F(NumFactDialogosTest, PicturesOfBothDialogs)
{
    // Pictures go to a folder in the temp directory and their paths are printed, so they can be
    // looked at after the run.
    const QString folder = QDir::temp().filePath("tarvo-screens");
    QDir().mkpath(folder);
    struct Shot {
        const char* file;
        Request request;
    };
    const std::vector<Shot> shots = {
        {"frmNumFact.png", {.userKind = 2, .number = "0126", .userNumber = "0311"}},
        {"frmNumFact2.png", {.kind = 3, .userKind = 3, .number = "0126", .userNumber = "0311", .document = "REC"}},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        ScriptedPrompts prompts;
        const QString path = QDir(folder).filePath(shot.file);
        whenDialogShown([path](B::NumeracionDialogo& d) {
            // grab() renders the offscreen dialog, and the save must succeed.
            EXPECT_TRUE(d.grab().save(path));
            d.cmdCancel()->click();
        });
        ask(shot.request);
        std::printf("numbering dialog picture: %s\n", qPrintable(path));
    }
}

} // namespace
