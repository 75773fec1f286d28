// The invoice-state dialog as the billing engine opens it on a run's
// invoices: its opening layout, the passes over a fixture run (clock fixed)
// and the messages of each way through.

#include "runs/EstadosFacturaReglas.h"
#include "runs/RunsWindows.h"
#include "runs/frmESTADOSFACTURA.h"

#include "billing/RecibosEnviados.h"
#include "billing/FacturasPagadorAcciones.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateValue.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/UserSettings.h"
#include "platform/WaitCursor.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>

namespace E = runs::EstadosFactura;
namespace mb = platform::mb;
using platform::Variant;
using runs::frmESTADOSFACTURA;

namespace {

// Tests the invoice-state dialog as billing::ActualizaEstadosFacturas opens it on a fixture
// database, with the clock fixed at 10 March 2026, 09:00. ScriptedPrompts scripts each expected
// message box by its text, flags, title and answer. Each test fills FACTURAS_PAGADORES through
// addInvoices and setDates, then calls open with an act that drives the dialog and must close it.
// It then reads the rows back through invoices() as Invoice values keyed by number. Message texts
// use \r as the line break and must match the dialog's text character for character.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Condition naming the fixture run; open hands it to the engine, with 30 as the due-day count.
const QString kRun = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'");
// First question on each Aceptar that gets past the field checks; every pass that writes goes
// through it.
const QString kGoOn = QStringLiteral("A continuación se realizarán los cambios solicitados.\r\r¿Desea continuar?");
// Closing question after a pass; answering Yes lets the dialog close, which open requires before
// it returns.
const QString kClose = QStringLiteral("¿Desea cerrar esta ventana y volver a \"Facturación\"?");
// Shown when the run has no invoice in the chosen current state; the pass still ends with the
// closing question.
const QString kNone =
    QStringLiteral("Actualización NO realizada\r¡No se ha encontrado ninguna Factura para actualizar!");

// Count message after a pass that wrote rows, e.g. updated(10) after ten EMITIDA invoices move to
// PRESENTADA.
QString updated(int n)
{
    return QStringLiteral("Se han actualizado con los nuevos valores %1 Facturas.").arg(n);
}

// Warning before a move whose new state erases the three dates; the state name is inserted as
// given, e.g. clearing("PENDIENTE").
QString clearing(const char* state)
{
    return QStringLiteral("Ha elegido cambiar el \"Estado de las Facturas\" al nuevo valor: \"") +
           QString::fromLatin1(state) +
           QStringLiteral("\". Las fechas de \"Vencimiento, Presentación y Cobro\" de las facturas afectadas por el "
                          "cambio serán borradas.\r\r          ¿Desea continuar?");
}

// Warning before a move to COBRADA; the tests answer Yes and then check direct-debit receipts for
// "CO" with no mark.
const QString kCollecting =
    QStringLiteral("En las facturas cuya forma de pago sea \"Adeudo en Cuenta\" se actualizará el \"Estado del "
                   "Recibo\" a \"Pagado\" y se eliminará la marca de \"Próxima Remesa\"\r\r       ¿Desea continuar?");

// Dates are built in 2026, the fixed clock's year, so date(10, 3) equals the proposal for today.
Variant date(int day, int month)
{
    return Variant(platform::DateValue(QDate(2026, month, day)));
}

// One invoice as read back: state, the three dates ("dd/MM", "" for
// none), receipt state and mark.
struct Invoice {
    // State and receipt hold the stored codes ("EM", "PR", "CO", "VE", "PE"); the dates are
    // "dd/MM" or empty.
    QString state, presented, due, collected, receipt;
    // Read from PROXREM_FACTPAG through CBool; brace-built expectations that leave it out mean
    // unmarked.
    bool marked = false;
    // The defaulted comparison covers all six fields, so one EXPECT_EQ checks a whole row.
    bool operator==(const Invoice&) const = default;
};

// Lets gtest print an Invoice when a comparison fails; " marked" is appended only when the mark is
// set.
std::ostream& operator<<(std::ostream& out, const Invoice& i)
{
    return out << i.state.toStdString() << " " << i.presented.toStdString() << " " << i.due.toStdString() << " "
               << i.collected.toStdString() << " " << i.receipt.toStdString() << (i.marked ? " marked" : "");
}

// Null or empty values give an empty string, others "dd/MM". The year is dropped, so the
// expectations only hold because every date used is in 2026.
QString dayMonth(const Variant& value)
{
    return value.isNull() || value.isEmpty() ? QString() : platform::CDate(value).date().toString("dd/MM");
}

// Fixture shared by all tests: temporary user settings, program connection, registered runs
// windows and a grid connection on the fixture database.
class frmESTADOSFACTURATest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Settings go to the temporary folder first, so nothing a test does is written to the real
        // user settings.
        platform::setUserSettingsFolder(settings.path());
        testsupport::connectProgram(db);
        runs::registerRunsWindows();
        // The grid connection uses the same connection string as the fixture; open passes it to
        // the engine.
        grid.Open(db.connectionString());
    }
    void TearDown() override
    {
        // A test that failed inside its act can leave the dialog loaded; it is unloaded here so
        // the next test starts without it.
        if (QWidget* w = platform::findForm(QStringLiteral("frmESTADOSFACTURA")))
            platform::unloadForm(w);
        // Flushes deferred deletions, so widgets of this test are gone before the makers are
        // unregistered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Undoes the form makers that registerRunsWindows added, in reverse of SetUp, so every
        // test registers them afresh.
        for (const char* name :
             {"frmESTADOSFACTURA", "frmESTADOSRECIBO", "frmFACTURACION_RESUMEN", "frmFACTURACION_RESUMEN_ESTADOS"})
            platform::unregisterFormMaker(QString::fromLatin1(name));
        grid.Close();
        testsupport::disconnectProgram();
        // An empty folder ends the redirection set in SetUp.
        platform::setUserSettingsFolder(QString());
    }

    // Invoices 00001 up of run 0001: state and payment form.
    void addInvoices(int count, const QString& state, const QString& form = QStringLiteral("AC"))
    {
        // Numbers continue from numbered, zero-padded to five digits; the third invoice added
        // becomes "00003". Tests that empty the table reset numbered to 0 as well.
        for (int i = 0; i < count; ++i) {
            ++numbered;
            db.addInvoice({.number = QStringLiteral("%1").arg(numbered, 5, 10, QLatin1Char('0')),
                           .state = state,
                           .paymentForm = form});
        }
    }
    // A null pointer stores SQL NULL; the texts are ISO dates such as "2026-02-01".
    void setDates(int number, const char* presented, const char* due, const char* collected)
    {
        // Keeps a missing date NULL instead of an empty string, which the "only without date"
        // option depends on.
        auto value = [](const char* text) { return text ? Variant(QString::fromLatin1(text)) : Variant::null(); };
        // The row is found by its number padded the same way addInvoices pads it, so setDates(11,
        // ...) updates "00011".
        db.execute("UPDATE FACTURAS_PAGADORES SET FECPRE_FACTPAG = ?1, FECVENC_FACTPAG = ?2, FECCOBR_FACTPAG = ?3 "
                   "WHERE NUMFACT_FACTPAG = ?4",
                   {value(presented), value(due), value(collected),
                    Variant(QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0')))});
    }
    std::map<int, Invoice> invoices()
    {
        std::map<int, Invoice> result;
        // Rows come in number order and are keyed by the integer value, so "00002" is read back as
        // 2.
        auto rs = db.connection().Execute(
            "SELECT NUMFACT_FACTPAG, ESTADO_FACTPAG, FECPRE_FACTPAG, FECVENC_FACTPAG, FECCOBR_FACTPAG, "
            "ESTRECIBO_FACTPAG, PROXREM_FACTPAG FROM FACTURAS_PAGADORES ORDER BY NUMFACT_FACTPAG");
        for (; !rs->isEOF(); rs->MoveNext())
            result[platform::CInt(rs->value(0))] = {platform::CStr(rs->value(1)), dayMonth(rs->value(2)),
                                                    dayMonth(rs->value(3)), dayMonth(rs->value(4)),
                                                    platform::CStr(rs->value(5)), platform::CBool(rs->value(6))};
        return result;
    }
    // Opens the dialog through the engine; act drives it and must close it.
    void open(std::function<void(frmESTADOSFACTURA&)> act)
    {
        // Registered before the call, because the dialog is driven from inside the engine call and
        // the call ends only once the dialog is gone.
        whenShown<frmESTADOSFACTURA>(std::move(act));
        EXPECT_TRUE(billing::ActualizaEstadosFacturas(kRun, 30, grid));
        EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmESTADOSFACTURA")));
    }

    QTemporaryDir settings;
    // The fixed clock makes "today" 10/03, and today plus the 30 due days 09/04, as several
    // expectations rely on.
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 3, 10), QTime(9, 0))};
    testsupport::DatabaseFixture db;
    platform::db::Connection grid;
    // Last invoice number used by addInvoices.
    int numbered = 0;
};

// A null widget counts as hidden. Only the widget's own hidden flag is read, so a group counts as
// shown even before its window is visible.
bool shown(QWidget* widget)
{
    return widget && !widget->isHidden();
}

// The current state is set before the new one, because a change of current state empties the new
// state.
void choose(frmESTADOSFACTURA& w, const char* current, const char* next)
{
    w.cmbEstadoIni()->setText(QString::fromLatin1(current));
    w.cmbEstadoFin()->setText(QString::fromLatin1(next));
}

// Checks the layout the dialog opens with, then how each choice of state shows or hides the date
// groups.
TEST_F(frmESTADOSFACTURATest, OpensAtPendienteToEmitidaAndLaysOutTheGroupsOfTheNewState)
{
    addInvoices(1, "EM");
    ScriptedPrompts prompts;
    // Choosing VENCIDA below, with no presentation date.
    prompts->expect(E::kEscribaPresentacion, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    open([&](frmESTADOSFACTURA& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral(" Estados de las Facturas de Pagador"));
        EXPECT_EQ(w.DiasVencimiento, 30);
        EXPECT_EQ(w.cmbEstadoIni()->Text(), QStringLiteral("PENDIENTE"));
        EXPECT_EQ(w.cmbEstadoFin()->Text(), QStringLiteral("EMITIDA"));
        // From PENDIENTE there is a single target, EMITIDA.
        EXPECT_EQ(w.cmbEstadoFin()->ListCount(), 1);
        EXPECT_TRUE(shown(w.casilla(E::Emision)));
        EXPECT_FALSE(w.casilla(E::Emision)->isChecked());
        for (E::Grupo g : {E::Emision, E::Presentacion, E::Vencimiento, E::Cobro})
            EXPECT_FALSE(shown(w.fecha(g))) << g;
        for (E::Grupo g : {E::Presentacion, E::Vencimiento, E::Cobro}) {
            EXPECT_FALSE(shown(w.casilla(g))) << g;
            EXPECT_FALSE(shown(w.marco(g))) << g;
            // "Only invoices without a date" is the default option of every date group.
            EXPECT_TRUE(w.opcSoloNulos(g)->isChecked()) << g;
        }

        // PRESENTADA offers four new states and leaves the new one empty.
        w.cmbEstadoIni()->setText(QStringLiteral("PRESENTADA"));
        QStringList texts;
        // Each name set on the new-state combo reads back unchanged, so all four are in its list.
        for (const char* t : {"PENDIENTE", "EMITIDA", "COBRADA", "VENCIDA"}) {
            w.cmbEstadoFin()->setText(QString::fromLatin1(t));
            texts << w.cmbEstadoFin()->Text();
        }
        EXPECT_EQ(texts, QStringList({"PENDIENTE", "EMITIDA", "COBRADA", "VENCIDA"}));
        EXPECT_EQ(w.cmbEstadoFin()->ListCount(), 4);
        // The current state moves away from PRESENTADA, so the new state empties and the issue box
        // hides.
        w.cmbEstadoIni()->setText(QStringLiteral("EMITIDA"));
        EXPECT_EQ(w.cmbEstadoFin()->Text(), QString());
        EXPECT_FALSE(shown(w.casilla(E::Emision)));

        // PR forces presentation and due, proposes today as presentation date.
        w.cmbEstadoFin()->setText(QStringLiteral("PRESENTADA"));
        for (E::Grupo g : {E::Presentacion, E::Vencimiento}) {
            // A forced group is shown checked and disabled, so the clerk cannot leave its date
            // out.
            EXPECT_TRUE(shown(w.casilla(g)) && w.casilla(g)->isChecked() && !w.casilla(g)->isEnabled()) << g;
            EXPECT_TRUE(shown(w.fecha(g)) && shown(w.marco(g)) && shown(w.etiqueta(g))) << g;
        }
        EXPECT_FALSE(shown(w.casilla(E::Cobro)));
        EXPECT_EQ(w.fecha(E::Presentacion)->Value(), date(10, 3));

        // The issue box shows its date with today's.
        w.casilla(E::Emision)->setChecked(true);
        EXPECT_TRUE(shown(w.fecha(E::Emision)));
        EXPECT_EQ(w.fecha(E::Emision)->Value(), date(10, 3));
        // Unchecking hides the issue date and clears its value; checking it again would propose
        // today anew.
        w.casilla(E::Emision)->setChecked(false);
        EXPECT_FALSE(shown(w.fecha(E::Emision)));
        EXPECT_TRUE(w.fecha(E::Emision)->isEmptyValue());

        w.cmdCancel()->click();
    });
    // Cancel writes nothing: the invoice stays EMITIDA.
    EXPECT_EQ(invoices().at(1).state, QStringLiteral("EM"));
}

TEST_F(frmESTADOSFACTURATest, VencidaWithoutPresentationDateSendsTheFocusOnAfterTheMessage)
{
    addInvoices(1, "EM");
    ScriptedPrompts prompts;
    // The message comes as VENCIDA is chosen, from PRESENTADA with no presentation date.
    prompts->expect(E::kEscribaPresentacion, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    open([&](frmESTADOSFACTURA& w) {
        w.cmbEstadoIni()->setText(QStringLiteral("PRESENTADA"));
        w.cmbEstadoFin()->setText(QStringLiteral("VENCIDA"));
        // The presentation date then got its own proposal, the due date none.
        EXPECT_EQ(w.fecha(E::Presentacion)->Value(), date(10, 3));
        // No due date is proposed here; AFailedCheckFocusesTheFieldAndProposesTheDueDate shows
        // where that happens instead.
        EXPECT_TRUE(w.fecha(E::Vencimiento)->isEmptyValue());
        w.cmdCancel()->click();
    });
}

TEST_F(frmESTADOSFACTURATest, EmitidaToPresentadaChangesOnlyTheTenEmittedInvoices)
{
    // Ten EMITIDA invoices (1 to 10) and five PRESENTADA ones (11 to 15) with dates, to show that
    // only the current state is touched.
    addInvoices(10, "EM");
    addInvoices(5, "PR");
    for (int n = 11; n <= 15; ++n)
        setDates(n, "2026-02-01", "2026-03-03", nullptr);
    const auto before = invoices();
    ScriptedPrompts prompts;
    // DefaultButton2 makes No the default answer of the confirmation.
    prompts->expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    prompts->expect(updated(10), mb::OKOnly | mb::Information, kTitle, mb::OK);
    prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
    open([&](frmESTADOSFACTURA& w) {
        choose(w, "EMITIDA", "PRESENTADA");
        w.fecha(E::Vencimiento)->setValue(date(1, 4));
        w.cmdOK()->click();
    });
    const auto after = invoices();
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(after.at(n), (Invoice{"PR", "10/03", "01/04", "", "PE", true})) << n;
    for (int n = 11; n <= 15; ++n)
        EXPECT_EQ(after.at(n), before.at(n)) << n;
}

// A due date typed that is no date is refused by its picker as "Aceptar" is
// pressed, and the press changes nothing; mended as eight digits, it is the
// date the invoices take.
TEST_F(frmESTADOSFACTURATest, ADateTypedThatIsNoDateStopsAceptarAndEightDigitsAreTheDate)
{
    addInvoices(2, "EM");
    ScriptedPrompts prompts;
    // Gives the picker focus and processes events so the focus arrives, then types into its line
    // edit.
    const auto typeThenAceptar = [](frmESTADOSFACTURA& w, const QString& typed) {
        platform::controls::DatePicker* due = w.fecha(E::Vencimiento);
        due->SetFocus();
        QApplication::processEvents();
        due->lineEdit()->setText(typed);
        // Pressed, then released.
        w.cmdOK()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        w.cmdOK()->click();
    };
    open([&](frmESTADOSFACTURA& w) {
        activate(w);
        choose(w, "EMITIDA", "PRESENTADA");
        // The picker's box uses the application name as title, not kTitle; April has no 31st day.
        prompts->expect(QStringLiteral("\"31042026\" no es una fecha.\r\rEscriba la fecha correctamente: día, mes y "
                                       "año, como 31/12/2027 o 31122027."),
                        mb::Exclamation, QCoreApplication::applicationName(), mb::OK);
        typeThenAceptar(w, QStringLiteral("31042026"));
        // All scripted answers were used and only one box came, so neither the confirmation nor
        // any write followed.
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(prompts->messageBoxes().size(), 1u) << "the press went no further";

        prompts->expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        prompts->expect(updated(2), mb::OKOnly | mb::Information, kTitle, mb::OK);
        prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        // Eight digits that make a real date are read as 30/04, and the pass runs through to the
        // end.
        typeThenAceptar(w, QStringLiteral("30042026"));
    });
    for (const auto& [number, invoice] : invoices())
        EXPECT_EQ(invoice, (Invoice{"PR", "10/03", "30/04", "", "PE", true})) << number;
}

// Choosing PRESENTADA puts the caret in the presentation date, proposed
// today: the date the clerk types at once there replaces the proposal and
// is the date the invoices take.
TEST_F(frmESTADOSFACTURATest, DatesTypedAtOnceAfterChoosingTheNewStateAreTheDatesStored)
{
    addInvoices(2, "EM");
    ScriptedPrompts prompts;
    prompts->expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    prompts->expect(updated(2), mb::OKOnly | mb::Information, kTitle, mb::OK);
    prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
    open([&](frmESTADOSFACTURA& w) {
        activate(w);
        choose(w, "EMITIDA", "PRESENTADA");
        QApplication::processEvents();
        // Choosing PRESENTADA puts the focus in the presentation date's line edit, holding the
        // proposal 10/03.
        ASSERT_EQ(QApplication::focusWidget(), w.fecha(E::Presentacion)->lineEdit());
        // Typing straight away replaces the proposal: "20032026" is stored as 20/03.
        testsupport::typeAtOnce(QStringLiteral("20032026"));
        w.fecha(E::Vencimiento)->setValue(date(15, 4));
        w.cmdOK()->click();
    });
    for (const auto& [number, invoice] : invoices())
        EXPECT_EQ(invoice, (Invoice{"PR", "20/03", "15/04", "", "PE", true})) << number;
}

// A state step is routine after a remittance: not asked. A new issue date
// for invoices whose receipt went to the bank (collected ones too) changes
// what was charged: asked, counting those, No the default.
TEST_F(frmESTADOSFACTURATest, OnlyANewIssueDateOfInvoicesSentToTheBankIsAsked)
{
    struct Case {
        const char* name;
        bool issueDate;
        // Answers are mb values, which are nonzero, so 0 can mean that no question is asked.
        int answer; // to the sent-receipt question; 0: not asked
    };
    const Case cases[] = {
        {"EMITIDA -> PRESENTADA", false, 0},
        {"with a new issue date, No", true, mb::No},
        {"with a new issue date, Yes", true, mb::Yes},
    };
    // The count of 2 is invoices 00001 and 00002: EMITIDA invoices whose receipt is "EM" or "CO".
    // Invoice 00004 is PRESENTADA and is not counted.
    const QString sent = billing::RecibosEnviados::pregunta(2, billing::RecibosEnviados::Operacion::CambiarEmision);
    EXPECT_EQ(sent, "¡Atención! Recibos de esta facturación que ya se han enviado al banco: 2.\r"
                    "El banco ya ha cargado su importe a los pagadores.\r"
                    "Si cambia su fecha de emisión, esas facturas dejarán de coincidir con lo cargado.\r\r"
                    "¿Desea continuar de todas maneras?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table and restarts the numbering, so the invoice numbers
        // match the updates below.
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        numbered = 0;
        addInvoices(3, "EM");
        addInvoices(1, "PR");
        // All four invoices start with the same issue date, so the count at the end shows which
        // invoices got a new one.
        db.execute("UPDATE FACTURAS_PAGADORES SET FECEMI_FACTPAG = '2026-03-01'");
        db.execute("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM' WHERE NUMFACT_FACTPAG IN ('00001', '00004')");
        db.execute("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'CO' WHERE NUMFACT_FACTPAG = '00002'");
        const auto before = invoices();
        ScriptedPrompts prompts;
        prompts->expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        if (c.answer)
            prompts->expect(sent, mb::YesNo | mb::Exclamation | mb::DefaultButton2, kTitle, c.answer);
        // Cases that are not asked (answer 0) and the Yes case both apply the change.
        const bool applied = c.answer != mb::No;
        if (applied) {
            prompts->expect(updated(3), mb::OKOnly | mb::Information, kTitle, mb::OK);
            prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        }
        open([&](frmESTADOSFACTURA& w) {
            choose(w, "EMITIDA", "PRESENTADA");
            w.casilla(E::Emision)->setChecked(c.issueDate);
            w.fecha(E::Vencimiento)->setValue(date(1, 4));
            w.cmdOK()->click();
            // After No the dialog stays open, so the act has to cancel it itself for open's check
            // to hold.
            if (!applied) { // the window stays for another choice
                EXPECT_TRUE(w.isVisible());
                w.cmdCancel()->click();
            }
        });
        const auto after = invoices();
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(after.at(n).state, applied ? "PR" : "EM") << n;
        // Invoice 4, PRESENTADA already, is untouched in every case.
        EXPECT_EQ(after.at(4), before.at(4));
        // A new issue date on the three EMITIDA invoices leaves only invoice 4 on 2026-03-01,
        // giving "1"; otherwise all four keep it, giving "4".
        EXPECT_EQ(platform::CStr(db.scalar("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE FECEMI_FACTPAG = '2026-03-01'")),
                  c.issueDate && applied ? "1" : "4");
    }
}

TEST_F(frmESTADOSFACTURATest, NewDatesGoToInvoicesWithoutOneOrToAll)
{
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "Todas:" : "Facturas sin fecha:");
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        numbered = 0;
        // Three VENCIDA invoices; only invoice 1 has presentation and due dates, and none has a
        // collection date.
        addInvoices(3, "VE");
        setDates(1, "2026-02-01", "2026-03-03", nullptr);
        ScriptedPrompts prompts;
        prompts->expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        prompts->expect(kCollecting, mb::YesNo | mb::Information, kTitle, mb::Yes);
        prompts->expect(updated(3), mb::OKOnly | mb::Information, kTitle, mb::OK);
        prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        open([&](frmESTADOSFACTURA& w) {
            choose(w, "VENCIDA", "COBRADA");
            w.fecha(E::Presentacion)->setValue(date(10, 3));
            w.fecha(E::Vencimiento)->setValue(date(9, 4));
            w.fecha(E::Cobro)->setValue(date(15, 4));
            for (E::Grupo g : {E::Presentacion, E::Vencimiento, E::Cobro})
                (all ? w.opcTodas(g) : w.opcSoloNulos(g))->setChecked(true);
            w.cmdOK()->click();
        });
        const auto after = invoices();
        // With "only without a date", invoice 1 keeps its 01/02 and 03/03; with "all", it takes
        // the new dates. The collection date reaches every invoice because none had one.
        EXPECT_EQ(after.at(1), (Invoice{"CO", all ? "10/03" : "01/02", all ? "09/04" : "03/03", "15/04", "CO"}));
        for (int n = 2; n <= 3; ++n)
            EXPECT_EQ(after.at(n), (Invoice{"CO", "10/03", "09/04", "15/04", "CO"})) << n;
    }
}

TEST_F(frmESTADOSFACTURATest, BackToEmitidaClearsTheDatesAndCollectionSetsDirectDebitReceipts)
{
    struct Case {
        const char* name;
        const char* current;
        const char* next;
        QString warning;
        int warningFlags;
        std::vector<Invoice> expected; // invoices 1 (AC) and 2 (TR)
        bool reminder;
    };
    const std::vector<Case> cases = {
        {"PRESENTADA to EMITIDA", "PRESENTADA", "EMITIDA", clearing("EMITIDA"),
         mb::YesNo | mb::Information | mb::DefaultButton2,
         {{"EM", "", "", "", "PE", true}, {"EM", "", "", "", "PE", true}}, false},
        {"PRESENTADA to COBRADA", "PRESENTADA", "COBRADA", kCollecting, mb::YesNo | mb::Information,
         {{"CO", "01/02", "03/03", "15/04", "CO", false}, {"CO", "01/02", "03/03", "15/04", "PE", true}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        numbered = 0;
        // One invoice with payment form "AC" and one with "TR", both PRESENTADA, so the two forms
        // can be compared.
        addInvoices(1, "PR", "AC");
        addInvoices(1, "PR", "TR");
        setDates(1, "2026-02-01", "2026-03-03", "2026-03-04");
        setDates(2, "2026-02-01", "2026-03-03", nullptr);
        ScriptedPrompts prompts;
        prompts->expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        prompts->expect(c.warning, c.warningFlags, kTitle, mb::Yes);
        prompts->expect(updated(2), mb::OKOnly | mb::Information, kTitle, mb::OK);
        prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        open([&](frmESTADOSFACTURA& w) {
            choose(w, c.current, c.next);
            if (QString::fromLatin1(c.next) == QLatin1String("COBRADA")) {
                // Presentation and due kept (both invoices have them).
                w.fecha(E::Presentacion)->setValue(date(10, 3));
                w.fecha(E::Vencimiento)->setValue(date(9, 4));
                w.fecha(E::Cobro)->setValue(date(15, 4));
                w.opcTodas(E::Cobro)->setChecked(true);
            }
            w.cmdOK()->click();
        });
        const auto after = invoices();
        EXPECT_EQ(after.at(1), c.expected[0]);
        EXPECT_EQ(after.at(2), c.expected[1]);
    }
}

TEST_F(frmESTADOSFACTURATest, RefusalsAndPassesThatChangeNothing)
{
    struct Case {
        const char* name;
        const char* current;
        const char* next;
        // Each tuple is a box in the order it must come: text, flags and the scripted answer.
        std::vector<std::tuple<QString, int, int>> boxes; // text, flags, answer
        bool closes;                                      // the closing question came and was Yes
    };
    const QString cancelled = QStringLiteral("Operación cancelada por el usuario.");
    const QString reminder = QStringLiteral(
        "Revise el \"Estado del Recibo\" y la marca \"Próx. Remesa\" de las facturas actualizadas.");
    // A No to either question ends in the cancellation message with the dialog left open. Finding
    // no invoice ends in kNone and the closing question.
    const std::vector<Case> cases = {
        {"No to the question", "EMITIDA", "PENDIENTE",
         {{kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, mb::No},
          {cancelled, mb::OKOnly | mb::Exclamation, mb::OK}},
         false},
        {"No to the clearing warning", "EMITIDA", "PENDIENTE",
         {{kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, mb::Yes},
          {clearing("PENDIENTE"), mb::YesNo | mb::Information | mb::DefaultButton2, mb::No},
          {cancelled, mb::OKOnly | mb::Exclamation, mb::OK}},
         false},
        {"no invoice in the current state", "VENCIDA", "PENDIENTE",
         {{kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, mb::Yes},
          {clearing("PENDIENTE"), mb::YesNo | mb::Information | mb::DefaultButton2, mb::Yes},
          {kNone, mb::OKOnly | mb::Exclamation, mb::OK},
          {kClose, mb::YesNo | mb::Question, mb::Yes}},
         true},
        {"out of COBRADA: the reminder even without changes", "COBRADA", "EMITIDA",
         {{kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, mb::Yes},
          {clearing("EMITIDA"), mb::YesNo | mb::Information | mb::DefaultButton2, mb::Yes},
          {kNone, mb::OKOnly | mb::Exclamation, mb::OK},
          {reminder, mb::OKOnly | mb::Information, mb::OK},
          {kClose, mb::YesNo | mb::Question, mb::Yes}},
         true},
    };
    // The same two EMITIDA invoices serve every case, and the last check proves no case wrote to
    // them.
    addInvoices(2, "EM");
    const auto before = invoices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        for (const auto& [text, flags, answer] : c.boxes)
            prompts->expect(text, flags, kTitle, answer);
        open([&](frmESTADOSFACTURA& w) {
            choose(w, c.current, c.next);
            w.cmdOK()->click();
            if (!c.closes) {
                EXPECT_TRUE(w.isVisible());
                w.cmdCancel()->click();
            }
        });
        EXPECT_EQ(invoices(), before);
    }
}

TEST_F(frmESTADOSFACTURATest, AFailedCheckFocusesTheFieldAndProposesTheDueDate)
{
    addInvoices(1, "EM");
    ScriptedPrompts prompts;
    // First Aceptar: the due date is empty, so only this message comes, and the confirmation waits
    // for the second press.
    prompts->expect(QStringLiteral("Escriba la nueva \"Fecha de Vencimiento\" de las facturas"),
                    mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    prompts->expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    prompts->expect(updated(1), mb::OKOnly | mb::Information, kTitle, mb::OK);
    prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
    open([&](frmESTADOSFACTURA& w) {
        choose(w, "EMITIDA", "PRESENTADA");
        w.cmdOK()->click();
        // The second Aceptar finds the due date filled: 10/03 + 30 days.
        EXPECT_EQ(w.fecha(E::Vencimiento)->Value(), date(9, 4));
        w.cmdOK()->click();
    });
    EXPECT_EQ(invoices().at(1), (Invoice{"PR", "10/03", "09/04", "", "PE", true}));
}

TEST_F(frmESTADOSFACTURATest, ARowChangedMeanwhileEndsThePassWithNothingChanged)
{
    addInvoices(3, "EM");
    ScriptedPrompts prompts;
    prompts->expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    // The next box is answered OK without a scripted text; its text is checked below from
    // messageBoxes.
    prompts->answer(mb::OK);
    open([&](frmESTADOSFACTURA& w) {
        // Another user presents the second invoice after the run was read.
        db.execute("UPDATE FACTURAS_PAGADORES SET ESTADO_FACTPAG = 'PR' WHERE NUMFACT_FACTPAG = '00002'");
        choose(w, "EMITIDA", "PRESENTADA");
        w.fecha(E::Vencimiento)->setValue(date(9, 4));
        w.cmdOK()->click();
        // No count and no closing question: the dialog stays.
        EXPECT_TRUE(w.isVisible());
        w.cmdCancel()->click();
    });
    const auto boxes = prompts->messageBoxes();
    // Only the confirmation and the error box came: no count and no closing question.
    ASSERT_EQ(boxes.size(), 2u);
    // The error box begins with the error number and a line break, and ends saying that nothing
    // changed.
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Nº -2147217864\r"))) << boxes[1].text.toStdString();
    EXPECT_TRUE(boxes[1].text.endsWith(
        QStringLiteral("\r\rActualización NO realizada: no se ha cambiado ninguna factura.")))
        << boxes[1].text.toStdString();
    EXPECT_EQ(boxes[1].flags, mb::OKOnly | mb::Critical);
    // The invoice written before the refused one went back with the rest.
    const auto after = invoices();
    EXPECT_EQ(after.at(1).state, QStringLiteral("EM"));
    EXPECT_EQ(after.at(1).presented, QString());
    EXPECT_EQ(after.at(2).state, QStringLiteral("PR"));
    EXPECT_EQ(after.at(3).state, QStringLiteral("EM"));
    // The wait cursor is back to the normal pointer after the failed pass.
    EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
}

// The clerk chooses PRESENTADA as new state (its dates shown, the focus in
// the presentation date), then another current state with the keys: the
// new state empties, every date group hides and no box comes up, whether
// PRESENTADA is still a target of the new current state or not; the focus
// stays on a control the clerk sees.
TEST_F(frmESTADOSFACTURATest, AnotherCurrentStateEmptiesTheNewOneWithoutABox)
{
    addInvoices(1, "EM");
    ScriptedPrompts prompts;
    open([&](frmESTADOSFACTURA& w) {
        struct Case {
            const char* from;
            Qt::Key key;
            const char* to;
        };
        // To PRESENTADA: no longer a target; to VENCIDA or COBRADA: a
        // target still.
        for (const Case& c : {Case{"EMITIDA", Qt::Key_Down, "PRESENTADA"}, Case{"COBRADA", Qt::Key_Down, "VENCIDA"},
                              Case{"VENCIDA", Qt::Key_Up, "COBRADA"}}) {
            SCOPED_TRACE(c.to);
            w.cmbEstadoIni()->setText(QString::fromLatin1(c.from));
            w.cmbEstadoFin()->setText(QStringLiteral("PRESENTADA"));
            // The bound code confirms that PRESENTADA really took before the key press.
            ASSERT_EQ(w.cmbEstadoFin()->BoundText(), QStringLiteral("PR"));
            ASSERT_TRUE(shown(w.fecha(E::Presentacion)));
            // The key goes to the focused widget, as the clerk's would, so the combo must hold the
            // focus first.
            ASSERT_TRUE(testsupport::focusAsClerk(*w.cmbEstadoIni()));
            ASSERT_TRUE(testsupport::pressInFocused(c.key));
            ASSERT_EQ(w.cmbEstadoIni()->Text(), QString::fromLatin1(c.to));

            EXPECT_EQ(w.cmbEstadoFin()->Text(), QString());
            EXPECT_EQ(w.cmbEstadoFin()->BoundText(), QString());
            for (E::Grupo g : {E::Emision, E::Presentacion, E::Vencimiento, E::Cobro}) {
                EXPECT_FALSE(shown(w.fecha(g))) << g;
                EXPECT_FALSE(shown(w.etiqueta(g))) << g;
                EXPECT_FALSE(shown(w.casilla(g))) << g;
                // Some groups have no frame, so a null frame is skipped instead of counted as
                // hidden.
                if (w.marco(g)) {
                    EXPECT_FALSE(shown(w.marco(g))) << g;
                }
            }
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_TRUE(focused->isVisible()) << focused->objectName().toStdString();
            // The focus ends in the current-state combo or one of its children, not in a date that
            // was just hidden.
            EXPECT_TRUE(w.cmbEstadoIni()->isAncestorOf(focused) || focused == w.cmbEstadoIni())
                << focused->objectName().toStdString();
        }
        w.cmdCancel()->click();
    });
    // No box at all came during the three changes, and cancelling wrote nothing.
    EXPECT_TRUE(prompts->messageBoxes().empty());
    EXPECT_EQ(invoices().at(1).state, QStringLiteral("EM"));
}

// The clerk's keys, to the focused widget: Enter in any box of the dialog
// is Aceptar; no button answers Escape, so it asks nothing and the dialog
// stays.
TEST_F(frmESTADOSFACTURATest, EnterInAnyBoxIsAceptarAndEscapeIsNoButtons)
{
    addInvoices(2, "EM");
    const QString cancelled = QStringLiteral("Operación cancelada por el usuario.");
    ScriptedPrompts prompts;
    open([&](frmESTADOSFACTURA& w) {
        choose(w, "EMITIDA", "PRESENTADA");
        w.fecha(E::Vencimiento)->setValue(date(9, 4));
        // The boxes checked in turn: both combos, two date pickers and two option buttons.
        const testsupport::NamedBoxes boxes = {
            {"current state", w.cmbEstadoIni()},
            {"new state", w.cmbEstadoFin()},
            {"presentation date", w.fecha(E::Presentacion)},
            {"due date", w.fecha(E::Vencimiento)},
            {"all invoices", w.opcTodas(E::Presentacion)},
            {"invoices without a date", w.opcSoloNulos(E::Vencimiento)},
        };
        // Before each Enter, the callback scripts the confirmation answered No and then the
        // cancellation message, so every Enter leaves the dialog open. Escape alone brings no box.
        testsupport::escapeThenEnterInEachBox(w, boxes, prompts.service(), [&] {
            prompts->expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);
            prompts->expect(cancelled, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
        });
        prompts->expect(kGoOn, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        prompts->expect(updated(2), mb::OKOnly | mb::Information, kTitle, mb::OK);
        prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        // The last Enter is answered Yes and closes the dialog; if the focus or the press fails,
        // the dialog is cancelled so open's check still holds.
        if (!testsupport::focusAsClerk(*w.fecha(E::Vencimiento)) || !testsupport::pressInFocused(Qt::Key_Return)) {
            ADD_FAILURE() << "no focus for the last Enter";
            w.cmdCancel()->click();
        }
    });
    // The Enter pass wrote the same values as pressing Aceptar: presented today, due 09/04,
    // receipt "PE", marked.
    EXPECT_EQ(invoices().at(2), (Invoice{"PR", "10/03", "09/04", "", "PE", true}));
}

TEST_F(frmESTADOSFACTURATest, PictureOfTheDialog)
{
    addInvoices(1, "EM");
    ScriptedPrompts prompts;
    open([&](frmESTADOSFACTURA& w) {
        choose(w, "PRESENTADA", "COBRADA");
        // Grabs the dialog with the COBRADA layout and saves it in the harness's pictures folder;
        // a failed save fails the test.
        EXPECT_TRUE(w.grab().save(QDir(testsupport::WindowHarness::picturesFolder())
                                      .filePath(QStringLiteral("estados-factura.png"))));
        w.cmdCancel()->click();
    });
}

} // namespace
