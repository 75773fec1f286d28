// The receipt-state dialog as the billing engine opens it on a run's
// invoices: which receipts change, which lose their next-remittance mark,
// and the messages.

#include "runs/EstadosReciboReglas.h"
#include "runs/RunsWindows.h"
#include "runs/frmESTADOSRECIBO.h"

#include "billing/FacturasPagadorAcciones.h"
#include "billing/RecibosEnviados.h"
#include "schema/RemesasEnCurso.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/UserSettings.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/WindowHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>

namespace mb = platform::mb;
using platform::Variant;
using runs::frmESTADOSRECIBO;

namespace {

// Title that every message box in these tests is expected to carry; a box with any other title
// fails its scripted expectation.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Filter for the one run whose invoices the engine works on, by company, contract, year and run
// number, passed to ActualizaEstadosRecibos in open().
const QString kRun = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'");
// Closing question asked after each pass: Yes unloads the dialog, No keeps it open for another
// pass.
const QString kClose = QStringLiteral("¿Desea cerrar esta ventana y volver a \"Facturación\"?");
// Result message used instead of changed(n) when no receipt qualifies, so a count of zero never
// reads as "0 Facturas".
const QString kNoneChanged = QStringLiteral("NO se ha actualizado el \"Estado del Recibo\" a ninguna Factura.");

// Wording comes from billing::RecibosEnviados for the receipt-change operation, so these
// expectations follow the wording the engine itself uses for n receipts the bank has charged.
QString kSent(int n)
{
    return billing::RecibosEnviados::pregunta(n, billing::RecibosEnviados::Operacion::CambiarRecibos);
}

// Result message for a pass that changed n receipts; for example, changed(4) ends in "en 4
// Facturas.".
QString changed(int n)
{
    return QStringLiteral("Se ha actualizado el \"Estado del Recibo\" en %1 Facturas.").arg(n);
}

// Receipt state and mark of one invoice.
using Receipt = std::pair<QString, bool>;

// Each test gets a temporary settings folder, the program's database connection, the run windows
// registered by name and a second connection, grid, on the same database, which the engine
// receives as its grid.
class frmESTADOSRECIBOTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Points user settings at the temporary directory, which is removed along with the
        // fixture.
        platform::setUserSettingsFolder(settings.path());
        testsupport::connectProgram(db);
        // Makes the run windows loadable by name; TearDown unregisters the four names this
        // registers.
        runs::registerRunsWindows();
        // Opened on the fixture's own database, so grid and db see the same rows.
        grid.Open(db.connectionString());
    }
    void TearDown() override
    {
        // Unloads a dialog left open, for example by a failed expectation, before the connections
        // it uses are closed below.
        if (QWidget* w = platform::findForm(QStringLiteral("frmESTADOSRECIBO")))
            platform::unloadForm(w);
        // Flushes widgets queued with deleteLater so they are destroyed now, while the connections
        // are still open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* name :
             {"frmESTADOSFACTURA", "frmESTADOSRECIBO", "frmFACTURACION_RESUMEN", "frmFACTURACION_RESUMEN_ESTADOS"})
            platform::unregisterFormMaker(QString::fromLatin1(name));
        // Done in the reverse order of SetUp: grid, then the program connection, then the settings
        // folder.
        grid.Close();
        testsupport::disconnectProgram();
        platform::setUserSettingsFolder(QString());
    }
    // Invoices 00001 up: payment form, receipt state, all marked.
    void addInvoices(const std::vector<std::pair<const char*, const char*>>& rows)
    {
        // Empties the table on each call, so the cases of a loop each start from the same rows.
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        int n = 0;
        for (const auto& [form, receipt] : rows) {
            ++n;
            // Numbers are zero-padded to five digits (n = 1 gives "00001"), so that ordering by
            // number in receipts() returns the rows in the order they were given.
            db.addInvoice({.number = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')),
                           .paymentForm = QString::fromLatin1(form),
                           .receiptState = QString::fromLatin1(receipt),
                           .nextRemittance = true});
        }
    }
    // One pair per invoice, ordered by invoice number, so index i matches the i-th row passed to
    // addInvoices.
    std::vector<Receipt> receipts()
    {
        std::vector<Receipt> result;
        auto rs = db.connection().Execute(
            "SELECT ESTRECIBO_FACTPAG, PROXREM_FACTPAG FROM FACTURAS_PAGADORES ORDER BY NUMFACT_FACTPAG");
        for (; !rs->isEOF(); rs->MoveNext())
            result.emplace_back(platform::CStr(rs->value(0)), platform::CBool(rs->value(1)));
        return result;
    }
    // The action runs when the modal dialog is shown, and ActualizaEstadosRecibos returns only
    // after the dialog is gone; every script must therefore end with Yes to kClose or with Cancel,
    // or the last check fails.
    void open(std::function<void(frmESTADOSRECIBO&)> act)
    {
        whenShown<frmESTADOSRECIBO>(std::move(act));
        EXPECT_TRUE(billing::ActualizaEstadosRecibos(kRun, grid));
        EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmESTADOSRECIBO")));
    }

    // The run's sent receipts made pending again, by their state.
    void emitidosAPendiente()
    {
        // Uses the chosen-state option, from EMITIDO to PENDIENTE, which the next two tests share.
        open([](frmESTADOSRECIBO& w) {
            w.optSelEstado()->setChecked(true);
            w.cmbEstadoIni()->setText(QStringLiteral("EMITIDO"));
            w.cmbEstadoFin()->setText(QStringLiteral("PENDIENTE"));
            w.cmdOK()->click();
        });
    }

    QTemporaryDir settings;
    testsupport::DatabaseFixture db;
    platform::db::Connection grid;
};

TEST_F(frmESTADOSRECIBOTest, WhichReceiptsChangeAndWhichKeepTheirMark)
{
    // Seven invoices; in every case below the TR and EF rows (5 and 7) keep their state and mark,
    // and only the AC rows change.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"AC", "PE"}, {"AC", "NR"}, {"AC", "D1"}, {"AC", "D1"}, {"TR", "D1"}, {"AC", "CO"}, {"EF", "PE"}};
    struct Case {
        const char* name;
        bool all;
        const char* current;
        const char* next;
        // Number in the result message; for example, the first case has five AC rows, one already
        // NR, which gives 4.
        int count;
        std::vector<Receipt> expected;
        int sent = 0; // receipts the bank holds a charge for going back to pending: asked first, Yes
    };
    // Worked counts: DEVUELTO 1ª matches rows 3 and 4 only (row 5 is TR), giving 2; PENDIENTE to
    // EMITIDO matches row 1 only, since row 7 is EF; ANULADO matches nothing, so kNoneChanged is
    // shown.
    const std::vector<Case> cases = {
        {"Todos to NO RECIBO: only those not NR, marks kept", true, "NO RECIBO", "NO RECIBO", 4,
         {{"NR", true}, {"NR", true}, {"NR", true}, {"NR", true}, {"D1", true}, {"NR", true}, {"PE", true}}},
        {"Todos to PENDIENTE: PE receipts not counted, the collected one asked", true, "NO RECIBO", "PENDIENTE", 4,
         {{"PE", true}, {"PE", true}, {"PE", true}, {"PE", true}, {"D1", true}, {"PE", true}, {"PE", true}}, 1},
        {"DEVUELTO 1ª to REEMITIDO 1ª clears the marks", false, "DEVUELTO 1ª", "REEMITIDO 1ª", 2,
         {{"PE", true}, {"NR", true}, {"R1", false}, {"R1", false}, {"D1", true}, {"CO", true}, {"PE", true}}},
        {"PENDIENTE to EMITIDO keeps them", false, "PENDIENTE", "EMITIDO", 1,
         {{"EM", true}, {"NR", true}, {"D1", true}, {"D1", true}, {"D1", true}, {"CO", true}, {"PE", true}}},
        {"the same state in both lists counts every match", false, "DEVUELTO 1ª", "DEVUELTO 1ª", 2,
         {{"PE", true}, {"NR", true}, {"D1", true}, {"D1", true}, {"D1", true}, {"CO", true}, {"PE", true}}},
        {"COBRADO to COBRADO clears the mark", false, "COBRADO", "COBRADO", 1,
         {{"PE", true}, {"NR", true}, {"D1", true}, {"D1", true}, {"D1", true}, {"CO", false}, {"PE", true}}},
        {"no receipt qualifies", false, "ANULADO", "PENDIENTE", 0,
         {{"PE", true}, {"NR", true}, {"D1", true}, {"D1", true}, {"D1", true}, {"CO", true}, {"PE", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addInvoices(rows);
        // Expectations are consumed in order: the warning, the optional question about charged
        // receipts, the result and the closing question.
        ScriptedPrompts prompts;
        prompts->expect(runs::EstadosRecibo::pregunta(c.all, QString::fromUtf8(c.current)),
                        mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        if (c.sent)
            prompts->expect(kSent(c.sent), mb::YesNo | mb::Exclamation | mb::DefaultButton2, kTitle, mb::Yes);
        // A count of zero picks kNoneChanged instead of changed(0).
        prompts->expect(c.count ? changed(c.count) : kNoneChanged, mb::OKOnly | mb::Information, kTitle, mb::OK);
        prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        open([&](frmESTADOSRECIBO& w) {
            (c.all ? w.optTodos() : w.optSelEstado())->setChecked(true);
            w.cmbEstadoIni()->setText(QString::fromUtf8(c.current));
            w.cmbEstadoFin()->setText(QString::fromUtf8(c.next));
            w.cmdOK()->click();
        });
        // Checked after each case, because addInvoices resets the rows before the next one.
        EXPECT_EQ(receipts(), c.expected);
    }
}

// Setting a receipt that went to the bank back to pending would charge it
// again: asked first, saying how many, No the default and nothing changed.
TEST_F(frmESTADOSRECIBOTest, SentReceiptsChangeOnlyAfterTheQuestionSayingHowMany)
{
    // No is tried first, so the Yes pass also shows that a refused pass left every row as it was.
    for (int answer : {mb::No, mb::Yes}) {
        SCOPED_TRACE(answer);
        // Only rows 1 and 2 qualify: row 3 is TR, and rows 4 and 5 are not EMITIDO, so the
        // question says 2.
        addInvoices({{"AC", "EM"}, {"AC", "EM"}, {"TR", "EM"}, {"AC", "PE"}, {"AC", "R2"}});
        ScriptedPrompts prompts;
        prompts->expect(runs::EstadosRecibo::pregunta(false, QStringLiteral("EMITIDO")),
                        mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        prompts->expect(kSent(2), mb::YesNo | mb::Exclamation | mb::DefaultButton2, kTitle, answer);
        // After No there is no result message; the closing question follows at once.
        if (answer == mb::Yes)
            prompts->expect(changed(2), mb::OKOnly | mb::Information, kTitle, mb::OK);
        prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        emitidosAPendiente();
        // Both qualifying rows move together: both PE after Yes, both EM after No.
        const char* now = answer == mb::Yes ? "PE" : "EM";
        EXPECT_EQ(receipts(), (std::vector<Receipt>{{now, true}, {now, true}, {"EM", true}, {"PE", true}, {"R2", true}}));
    }
}

// Receipts that a remittance left half done marked as sent (its file never
// reached the bank, still under a temporary name): freeing them is asked
// saying so and what becomes of that remittance and of its other receipts
// (how many, and for how much where its record says), not that the bank
// charged them; receipts the bank did charge are told apart in the same
// question.
TEST_F(frmESTADOSRECIBOTest, FreeingReceiptsOfAHalfDoneRemittanceSaysWhatBecomesOfThatRemittance)
{
    // Both strings are fixed for every case; only the middle part, c.otros, varies between cases.
    const QString cabecera = QStringLiteral(
        "¡Atención! Recibos de esta facturación que una remesa sin terminar ha marcado como emitidos: 2.\r"
        "Su fichero de remesa, \"C0001_REC20120405.PR1\", aún no tiene su nombre definitivo y no se ha enviado al "
        "banco: el banco no ha cargado su importe.\r"
        "Si cambia sus estados o su marca \"Próx. Rem.\", esa remesa ya no se completará: su fichero se apartará sin "
        "enviarlo al banco, y esos recibos quedarán como los deje esta operación");
    const QString pie = QStringLiteral(
        ".\rOtros recibos de esta facturación ya se han enviado al banco: 1. El banco ya ha cargado su importe; si "
        "cambia sus estados o su marca \"Próx. Rem.\", podrán volver a cargarse o dejar de coincidir con lo cargado."
        "\r\r¿Desea continuar de todas maneras?");
    struct Case {
        const char* what;
        // Invoice numbers written to the remittance record; their marks are cleared below, as a
        // remittance would leave them.
        QStringList marcadas;  // the invoices its marks took
        bool porRecibo;        // its record keeps what its file charges each (this build's)
        QString otros;         // what the question says of the rest
    } cases[] = {
        {"every receipt it marked changed now", {"00001", "00002"}, false, QString()},
        {"one receipt left, its amount recorded", {"00001", "00002", "00005"}, true,
         QStringLiteral("; el otro recibo que marcó, por 30,00 €, volverá a estar pendiente de enviar al banco, con su "
                        "marca de \"Próx. Remesa\", cuando se termine esa remesa, y la próxima remesa lo cobrará")},
        {"two left, of an earlier build (no amounts)", {"00001", "00002", "00005", "00006"}, false,
         QStringLiteral("; los otros 2 recibos que marcó volverán a estar pendientes de enviar al banco, con su marca "
                        "de \"Próx. Remesa\", cuando se termine esa remesa, y la próxima remesa los cobrará")},
    };
    for (const Case& c : cases) {
        for (int answer : {mb::No, mb::Yes}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(answer);
            // Rows 1 to 3 are AC EMITIDO, so all three change on Yes; any of them not in marcadas
            // counts as a receipt the bank charged, which is the 1 in pie.
            addInvoices({{"AC", "EM"}, {"AC", "EM"}, {"AC", "EM"}, {"AC", "PE"}, {"AC", "R2"}, {"AC", "R2"}});
            // Called before the two DELETEs, which need the remittance-in-progress tables on this
            // database.
            schema::useRemittanceRecords(db.connection().database());
            db.execute("DELETE FROM REMESAS_EN_CURSO");
            db.execute("DELETE FROM RECIBOS_EN_CURSO");
            // JSON text such as ["00001","00002"], bound as ?1 and expanded row by row with
            // json_each.
            const Variant marcadas(QStringLiteral("[\"") + c.marcadas.join(QStringLiteral("\",\"")) +
                                   QStringLiteral("\"]"));
            // As its marks left them: sent, without the mark.
            db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG IN "
                                      "(SELECT value FROM json_each(?1))"),
                       {marcadas});
            // One remittance with its final and temporary names, zero bytes, an empty HUELLA and,
            // in FACTURAS_REMCUR, a JSON array of each marked invoice's key columns built by
            // json_group_array.
            db.execute(QStringLiteral(
                           "INSERT INTO REMESAS_EN_CURSO (FICHERO_REMCUR, TEMPORAL_REMCUR, BYTES_REMCUR, HUELLA_REMCUR, "
                           "FACTURAS_REMCUR) SELECT '/recibos/C0001_REC20120405.PR1', "
                           "'/recibos/C0001_REC20120405.PR1.x.tmp', 0, '', json_group_array(json_array(COD_EMPRESA, "
                           "COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG)) "
                           "FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG IN (SELECT value FROM json_each(?1))"),
                       {marcadas});
            // Per-receipt records are added only when porRecibo is true. ID_REMCUR is taken from
            // MAX so it points at the row just inserted, ANTES_RECCUR is PE for EM rows and D2
            // otherwise, and CENTIMOS is 1000 × number − 2000: invoice 00005 gives 3000 cents, the
            // 30,00 € named in the second case.
            if (c.porRecibo)
                db.execute(QStringLiteral(
                               "INSERT INTO RECIBOS_EN_CURSO (ID_REMCUR, COD_EMPRESA, COD_CTO, TFACT_FACTPAG, "
                               "ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, ANTES_RECCUR, "
                               "CENTIMOS_RECCUR, NIF_RECCUR, CCC_RECCUR, AGRUPADO_RECCUR) SELECT (SELECT "
                               "MAX(ID_REMCUR) FROM REMESAS_EN_CURSO), COD_EMPRESA, COD_CTO, TFACT_FACTPAG, "
                               "ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, CASE "
                               "ESTRECIBO_FACTPAG WHEN 'EM' THEN 'PE' ELSE 'D2' END, 1000 * NUMFACT_FACTPAG - 2000, "
                               "'', '', 0 FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG IN (SELECT value FROM "
                               "json_each(?1))"),
                           {marcadas});
            ScriptedPrompts prompts;
            prompts->expect(runs::EstadosRecibo::pregunta(false, QStringLiteral("EMITIDO")),
                            mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
            // In the first case c.otros is empty, because every receipt the remittance marked is
            // one this pass changes.
            prompts->expect(cabecera + c.otros + pie, mb::YesNo | mb::Exclamation | mb::DefaultButton2, kTitle,
                            answer);
            if (answer == mb::Yes)
                prompts->expect(changed(3), mb::OKOnly | mb::Information, kTitle, mb::OK);
            prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
            emitidosAPendiente();
            const char* now = answer == mb::Yes ? "PE" : "EM";
            // An R2 row keeps its mark unless the remittance marked it, because setup cleared
            // those marks and this pass does not touch R2 rows.
            const auto marca = [&](const char* n) { return !c.marcadas.contains(QString::fromLatin1(n)); };
            // Rows 1 and 2 keep the cleared mark even after Yes, since this pass changes states
            // and does not set marks back.
            EXPECT_EQ(receipts(), (std::vector<Receipt>{{now, false}, {now, false}, {now, true}, {"PE", true},
                                                        {"R2", marca("00005")}, {"R2", marca("00006")}}));
        }
    }
}

TEST_F(frmESTADOSRECIBOTest, OpensAtNoReciboForAllAndTheWarningNamesTheChosenState)
{
    addInvoices({{"AC", "PE"}});
    EXPECT_EQ(runs::EstadosRecibo::pregunta(true, QStringLiteral("PENDIENTE")),
              QStringLiteral("Esta operación cambiará el estado del recibo en todas las facturas cuya forma de pago "
                             "sea \"ADEUDO EN CUENTA\"\r\rUna vez realizada, esta operación no podrá ser deshecha."
                             "\r\r\r¿Desea continuar con el proceso?"));
    EXPECT_EQ(runs::EstadosRecibo::pregunta(false, QStringLiteral("DEVUELTO 2ª")),
              QStringLiteral("Esta operación cambiará el estado del recibo en todas las facturas cuya forma de pago "
                             "sea \"ADEUDO EN CUENTA\" y el estado del recibo sea DEVUELTO 2ª\r\rUna vez realizada, "
                             "esta operación no podrá ser deshecha.\r\r\r¿Desea continuar con el proceso?"));

    ScriptedPrompts prompts;
    // No to the warning: cancelled, and still the closing question (No keeps
    // the dialog for another pass).
    prompts->expect(runs::EstadosRecibo::pregunta(true, QStringLiteral("NO RECIBO")),
                    mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);
    // After No to the warning the pass is reported as cancelled, and the closing question is still
    // asked.
    prompts->expect(QStringLiteral("Operación cancelada por el usuario."), mb::OKOnly | mb::Exclamation, kTitle,
                    mb::OK);
    prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::No);
    open([&](frmESTADOSRECIBO& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral(" Estados de los Recibos"));
        EXPECT_EQ(w.cmbEstadoIni()->Text(), QStringLiteral("NO RECIBO"));
        EXPECT_EQ(w.cmbEstadoFin()->Text(), QStringLiteral("NO RECIBO"));
        // The new-state list holds 12 entries.
        EXPECT_EQ(w.cmbEstadoFin()->ListCount(), 12);
        EXPECT_TRUE(w.optTodos()->isChecked());
        EXPECT_EQ(w.optTodos()->text(), QStringLiteral("Todos......................"));
        w.cmdOK()->click();
        // Still visible because kClose was answered No.
        EXPECT_TRUE(w.isVisible());
        // Saves a picture of the dialog into the harness's pictures folder; the test fails if it
        // cannot be written.
        EXPECT_TRUE(w.grab().save(
            QDir(testsupport::WindowHarness::picturesFolder()).filePath(QStringLiteral("estados-recibo.png"))));
        // Cancel closes the dialog with no further message, since none is left in the script.
        w.cmdCancel()->click();
    });
    // Cancelled, so the single receipt is unchanged.
    EXPECT_EQ(receipts(), (std::vector<Receipt>{{"PE", true}}));
}

// The clerk's keys, to the focused widget: Enter in any box of the dialog
// is Aceptar; no button answers Escape, so it asks nothing and the dialog
// stays.
TEST_F(frmESTADOSRECIBOTest, EnterInAnyBoxIsAceptarAndEscapeIsNoButtons)
{
    addInvoices({{"AC", "PE"}, {"AC", "NR"}});
    // One warning text serves every pass, because the chosen state stays PENDIENTE throughout.
    const QString warning = runs::EstadosRecibo::pregunta(false, QStringLiteral("PENDIENTE"));
    ScriptedPrompts prompts;
    open([&](frmESTADOSRECIBO& w) {
        w.optSelEstado()->setChecked(true);
        w.cmbEstadoIni()->setText(QStringLiteral("PENDIENTE"));
        w.cmbEstadoFin()->setText(QStringLiteral("EMITIDO"));
        const testsupport::NamedBoxes boxes = {
            {"current state", w.cmbEstadoIni()},
            {"chosen state", w.optSelEstado()},
            {"all", w.optTodos()},
            {"new state", w.cmbEstadoFin()},
        };
        // The callback queues one cancelled pass (No, the cancelled message, No to closing) for
        // the Enter in each box; Escape must use up no expectation.
        testsupport::escapeThenEnterInEachBox(w, boxes, prompts.service(), [&] {
            prompts->expect(warning, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);
            prompts->expect(QStringLiteral("Operación cancelada por el usuario."), mb::OKOnly | mb::Exclamation,
                            kTitle, mb::OK);
            prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::No);
        });
        EXPECT_TRUE(w.optSelEstado()->isChecked());
        prompts->expect(warning, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
        prompts->expect(changed(1), mb::OKOnly | mb::Information, kTitle, mb::OK);
        prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
        // If focus or the key press fails, the dialog is cancelled so that open() still finds it
        // unloaded.
        if (!testsupport::focusAsClerk(*w.cmbEstadoFin()) || !testsupport::pressInFocused(Qt::Key_Return)) {
            ADD_FAILURE() << "no focus for the last Enter";
            w.cmdCancel()->click();
        }
    });
    // Only invoice 00001 was PENDIENTE; the NR row did not qualify.
    EXPECT_EQ(receipts(), (std::vector<Receipt>{{"EM", true}, {"NR", true}}));
}

TEST_F(frmESTADOSRECIBOTest, ARowChangedMeanwhileEndsThePassWithNothingChanged)
{
    addInvoices({{"AC", "PE"}, {"AC", "PE"}, {"AC", "PE"}});
    ScriptedPrompts prompts;
    // Unscripted answers, taken in order, for the warning and for the error box; their texts are
    // checked afterwards from messageBoxes().
    prompts->answer(mb::Yes);
    prompts->answer(mb::OK);
    prompts->expect(kClose, mb::YesNo | mb::Question, kTitle, mb::Yes);
    open([&](frmESTADOSRECIBO& w) {
        // Another user changes the second receipt after the run was read.
        db.execute("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'D1' WHERE NUMFACT_FACTPAG = '00002'");
        w.cmbEstadoFin()->setText(QStringLiteral("EMITIDO"));
        w.cmdOK()->click();
    });
    const auto boxes = prompts->messageBoxes();
    // Three boxes: the warning, the error and the closing question, with no result message in
    // between.
    ASSERT_EQ(boxes.size(), 3u);
    // What failed and on which invoice, with an icon.
    EXPECT_TRUE(boxes[1].text.startsWith(
        QStringLiteral("No se ha podido cambiar el \"Estado del Recibo\" de la factura Nº 00002: ")))
        << boxes[1].text.toStdString();
    EXPECT_TRUE(boxes[1].text.endsWith(QStringLiteral(
        " (error -2147217864).\r\rActualización NO realizada: no se ha cambiado ninguna factura.")))
        << boxes[1].text.toStdString();
    EXPECT_EQ(boxes[1].flags, mb::OKOnly | mb::Critical);
    // Invoices 00001 and 00003 are still PE, so none of the pass's changes stayed, and 00002 keeps
    // the other user's D1.
    EXPECT_EQ(receipts(), (std::vector<Receipt>{{"PE", true}, {"D1", true}, {"PE", true}}));
}

} // namespace
