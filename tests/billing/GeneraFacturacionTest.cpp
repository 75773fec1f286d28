// The run driver: the checks before a run, the billed period, the numbering,
// the all-or-nothing run and the duplicate guard, the run window afterwards.

#include "billing/GeneraFacturacion.h"

#include "billing/Facturacion.h"
#include "billing/PideNumFacturacion.h"
#include "billing/NumeracionDialogo.h"
#include "billing/RegistroFacturacion.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "tarvolib/clsFGen.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Connection.h"
#include "tests/support/CarpetaCerrada.h"
#include "tests/support/CarpetaDeRed.h"
#include "tests/support/DiarioDelFichero.h"
#include "tests/support/MontajeSoloLectura.h"
#include "tests/support/ModalScript.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace B = billing;
using platform::DateSerial;
using platform::Variant;
using testsupport::DatabaseFixture;
using testsupport::kCompany;
using testsupport::kContract;

namespace {

// Title of every box the driver shows, compared with each expected prompt.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// Shown when the contract already has a run for the billed period, whatever that run's numbering
// year or number.
const QString kRunExists =
    QStringLiteral("Ya existe una \"facturación\" para este contrato correspondiente al mismo periodo.\r\r"
                   "Si desea volver a generar esta facturación debe eliminarla antes de realizar esta operación");
const QString kSummaryQuestion =
    QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?");
// A Yes/No question that defaults to its second button, No.
const int kSummaryFlags = platform::mb::YesNo + platform::mb::Question + platform::mb::DefaultButton2;
const QString kEditQuestion = QStringLiteral("¿Desea editar la facturación generada?");

// Stand-in for the billing-run window; refuses to close while `refuse`.
class RunWindow : public QWidget {
public:
    // Static and shared by every RunWindow, so SetUp and TearDown set it back to false.
    static inline bool refuse = false;

protected:
    // Ignoring the close leaves the window open, which is how the replacement test makes the
    // driver keep an earlier run window.
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }
};

class GeneraFacturacionTest : public ::testing::Test {
public:
    void SetUp() override
    {
        testsupport::connectProgram(db);
        db.addContract({});
        db.addConcept({});
        // Forms open as subwindows of area, which is shown so a run window opened in it can be
        // visible.
        platform::setMdiArea(&area);
        area.show();
        // The driver's run window is built as a RunWindow in these tests.
        platform::registerFormMakerAs<RunWindow>("frmFACTURACION");
        RunWindow::refuse = false;
        // By default the numbering dialog accepts its proposals unchanged.
        answerDialog();
    }
    void TearDown() override
    {
        // An empty hook returns the driver to its own numbering dialog for later tests.
        B::setDialogoNumeracion({});
        RunWindow::refuse = false;
        // Any run window left open is unloaded before its maker is unregistered and the area
        // detached.
        if (QWidget* w = platform::findForm("frmFACTURACION"))
            platform::unloadForm(w);
        platform::unregisterFormMaker("frmFACTURACION");
        platform::setMdiArea(nullptr);
        testsupport::disconnectProgram();
    }

    // The numbering dialog answers with its proposals, changed by `change`.
    void answerDialog(std::function<void(B::PeticionNumeracion&)> change = {})
    {
        // The hook takes the numbering dialog's place. It keeps the request in asked, lets change
        // edit a copy, and writes the answer to the Globales selection the driver reads after the
        // dialog.
        B::setDialogoNumeracion([this, change](const B::PeticionNumeracion& request) {
            asked = request;
            B::PeticionNumeracion answer = request;
            if (change)
                change(answer);
            app::Globales::AnyoFacturaSeleccionado = answer.anyo;
            app::Globales::NumFacturaSeleccionado = answer.numFactura;
            // Under per-user kind 1 the per-user base is -1, whatever the answer holds.
            app::Globales::NumFacturaUsuarioSeleccionado =
                request.tipoNumFactUsuarios == 1 ? QStringLiteral("-1") : answer.numFacturaUsuario;
        });
    }
    void threeUsers()
    {
        // Users 1 and 2 have the default payer and user 3 the payer ZAPATA; each gets one concept,
        // so a run holds three invoices. In the order seen here ABAD (2) and CANO (1) come first,
        // and BRAVO (3) gets 00003.
        db.addUser({.code = 1, .surname1 = "CANO"});
        db.addUser({.code = 2, .surname1 = "ABAD"});
        db.addPayer({.nif = "00000001R", .surname1 = "ZAPATA"});
        db.addUser({.code = 3, .payer = "00000001R", .surname1 = "BRAVO"});
        for (int user : {1, 2, 3})
            db.addUserConcept({.user = user});
    }
    // Every row of the billing tables and the counters, as text.
    QStringList snapshot()
    {
        // Each row becomes TABLE|value|..., with NULL spelled out, ordered by its first five
        // columns. Two snapshots are equal only if no row of the billing tables or counters
        // changed.
        QStringList rows;
        for (const char* table : {"FACTURACION", "FACTURAS_PAGADORES", "FACTURAS_PAGADORES_DETALLES", "NUMFACT"}) {
            const auto result = db.connection().query(QString("SELECT * FROM %1 ORDER BY 1, 2, 3, 4, 5").arg(table));
            for (int r = 0; r < result.rowCount(); ++r) {
                QString line = table;
                for (int c = 0; c < result.columnCount(); ++c)
                    line += "|" + (result.value(r, c).isNull() ? QString("NULL") : platform::CStr(result.value(r, c)));
                rows << line;
            }
        }
        return rows;
    }
    Variant runValue(const char* column, const QString& number = "0001")
    {
        // Reads one column of a run, run 0001 unless another number is given.
        return db.scalar(QString("SELECT %1 FROM FACTURACION WHERE NUM_FACT = ?1").arg(column), {Variant(number)});
    }
    // year and month are locals passed on, so the driver's writes to them stay here; the defaults
    // bill January 2012, monthly.
    bool generate(std::int16_t year = 2012, std::uint8_t month = 1, const QString& period = "MENSUAL")
    {
        return B::GeneraFacturacion(kCompany, kContract, period, year, month);
    }

    // Fixed clock at 5 February 2012, 10:30, from which the run's emission date comes; declared
    // first, so it outlives the other members.
    platform::ScopedClock clock{platform::DateValue(QDate(2012, 2, 5), QTime(10, 30))};
    DatabaseFixture db;
    QMdiArea area;
    // Empty until the numbering hook runs; tests reset it to tell whether the driver reached the
    // dialog.
    std::optional<B::PeticionNumeracion> asked;
};

TEST_F(GeneraFacturacionTest, GeneratesTheRunAndOpensIt)
{
    threeUsers();
    ScriptedPrompts prompts;
    prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
    prompts->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::Yes);
    EXPECT_TRUE(generate());

    // The request carries the driver's proposals: run 0001 of numbering year 12, document type
    // FACT.
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->titulo, "Numeración de la Facturación");
    EXPECT_EQ(asked->anyo, "12");
    EXPECT_EQ(asked->tipoDocumento, "FACT");
    EXPECT_EQ(asked->numFactura, "0001");
    EXPECT_EQ(asked->numFacturaUsuario, "2"); // a client document: one above the first number
    EXPECT_FALSE(asked->ocultarNumFactura);

    EXPECT_EQ(db.count("FACTURACION"), 1);
    EXPECT_EQ(platform::CStr(runValue("ANYO_FACT")), "12");
    // The numbering year is stored as two digits while the billed year is stored whole.
    EXPECT_EQ(platform::CLng(runValue("AÑOP_FACT")), 2012);
    EXPECT_EQ(platform::CLng(runValue("MES_FACT")), 1);
    // 1 for this monthly run; the yearly run in MonthIsZeroUnlessMonthly stores 0.
    EXPECT_EQ(platform::CLng(runValue("TPERFACT_FACT")), 1);
    EXPECT_EQ(platform::CDate(runValue("FECINI_FACT")), DateSerial(2012, 1, 1));
    EXPECT_EQ(platform::CDate(runValue("FECFIN_FACT")), DateSerial(2012, 1, 31));
    // The emission date is the fixed clock's day, not the end of the billed period.
    EXPECT_EQ(platform::CDate(runValue("FECEMI_FACT")), DateSerial(2012, 2, 5));
    EXPECT_EQ(platform::CStr(runValue("DESCRIPCION_FACT")), "C0001 - COMEDOR ESCOLAR");
    EXPECT_EQ(platform::CStr(runValue("ESTADO_FACT")), "Pendiente");
    EXPECT_TRUE(platform::CBool(runValue("GENFACTUSUS_FACT")));
    EXPECT_EQ(platform::CStr(runValue("NUMFACTCLI_FACT")), "0001");
    EXPECT_EQ(platform::CStr(runValue("NUMFACTPAG_FACT")), "-1"); // per-user kind 1 asks no base number
    // 7 is the contract's VAT rate as the fixture sets it.
    EXPECT_DOUBLE_EQ(platform::CDbl(runValue("TIVA_FACT")), 7.0);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 3);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), 3);
    // Payer PÉREZ (users ABAD, CANO) before ZAPATA (BRAVO).
    EXPECT_EQ(platform::CStr(db.scalar("SELECT NUMFACT_FACTPAG FROM FACTURAS_PAGADORES WHERE COD_USU = 3")), "00003");
    // The counter ends at the last of the three invoice numbers.
    EXPECT_EQ(platform::CLng(db.scalar("SELECT ULTNUMFACT_NUMFACT FROM NUMFACT WHERE ANYOFACT_NUMFACT = 2012")), 3);

    // After a Yes to the edit question the run window is open, visible and set to the new run.
    QWidget* window = platform::findForm("frmFACTURACION");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->property("CodEmpresa").toString(), kCompany);
    EXPECT_EQ(window->property("CodContrato").toString(), kContract);
    EXPECT_EQ(window->property("AnyoFacturacion").toString(), "12");
    EXPECT_EQ(window->property("NumFacturacion").toString(), "0001");
    // One subwindow: the run window opened once.
    EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST_F(GeneraFacturacionTest, BilledPeriod)
{
    struct Case {
        const char* name;
        std::int16_t year;
        std::uint8_t month;
        const char* period;
        platform::DateValue contractStart;
        bool notActive;
        platform::DateValue contractEnd;
        platform::DateValue start;
        platform::DateValue end;
    };
    // d builds the dates. 1 January 1900 is the contract end passed for active contracts, and with
    // notActive false the period ignores it.
    const auto d = [](int y, int m, int day) { return DateSerial(y, m, day); };
    // The period is the whole month or year, clipped to the contract. A contract starting 10
    // January starts the period on the 10th, and an ended contract with end 20 January ends it on
    // the 20th. February 2012 ends on the 29th.
    const std::vector<Case> cases = {
        {"a month", 2012, 1, "MENSUAL", d(2011, 5, 1), false, d(1900, 1, 1), d(2012, 1, 1), d(2012, 1, 31)},
        {"February of a leap year", 2012, 2, "MENSUAL", d(2011, 5, 1), false, d(1900, 1, 1), d(2012, 2, 1),
         d(2012, 2, 29)},
        {"a contract starting on the 10th", 2012, 1, "MENSUAL", d(2012, 1, 10), false, d(1900, 1, 1),
         d(2012, 1, 10), d(2012, 1, 31)},
        {"an ended contract ending on the 20th", 2012, 1, "MENSUAL", d(2011, 5, 1), true, d(2012, 1, 20),
         d(2012, 1, 1), d(2012, 1, 20)},
        {"a year", 2012, 0, "ANUAL", d(2011, 5, 1), false, d(1900, 1, 1), d(2012, 1, 1), d(2012, 12, 31)},
        {"a year of a contract starting in March", 2012, 0, "ANUAL", d(2012, 3, 1), false, d(1900, 1, 1),
         d(2012, 3, 1), d(2012, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        const auto [start, end] =
            B::FechasIniFinFact(c.year, c.month, c.period, c.contractStart, c.notActive, c.contractEnd);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    // A period that is neither yearly nor monthly (month 0) cannot be built.
    ScriptedPrompts prompts;
    prompts->answer(platform::mb::OK);
    // Month 0 with an empty period gives a null start and one box naming FechasIniFinFact,
    // answered OK.
    const auto [start, end] = B::FechasIniFinFact(2012, 0, "", d(2011, 5, 1), false, d(1900, 1, 1));
    EXPECT_EQ(start, platform::DateValue());
    ASSERT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_TRUE(prompts->messageBoxes()[0].text.endsWith(") en procedimiento FechasIniFinFact del Módulo Facturacion."));
}

TEST_F(GeneraFacturacionTest, RunsThatAreRefusedWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(GeneraFacturacionTest&)> arrange;
        std::uint8_t month;
        const char* period;
        QString message;
        int icon;
        bool dialogAsked;
    };
    // Shown when the contract's dates leave nothing of the month to bill.
    const QString badPeriod = "No es posible facturar este periodo. Revise las fechas de Alta y Baja del Contrato o "
                              "seleccione un periodo activo para la facturación.";
    // The cases before the dialog stop without asking; the cancelled dialog and the missing fiscal
    // year stop after it. Under numbering year 13, a run for January 2012 still blocks January
    // 2012. A yearly run blocks a yearly request made with month 5.
    const std::vector<Case> cases = {
        {"the same period billed before", [](GeneraFacturacionTest& t) { t.db.addRun({.number = "0004"}); }, 1,
         "MENSUAL", kRunExists, platform::mb::Critical, false},
        {"the same period under another numbering year",
         [](GeneraFacturacionTest& t) { t.db.addRun({.year = "13", .number = "0001"}); }, 1, "MENSUAL", kRunExists,
         platform::mb::Critical, false},
        {"a second yearly run", [](GeneraFacturacionTest& t) { t.db.addRun({.month = 0}); }, 5, "ANUAL", kRunExists,
         platform::mb::Critical, false},
        {"a contract starting after the month",
         [](GeneraFacturacionTest& t) { t.db.execute("UPDATE CONTRATOS SET FECINI_CTO = '2012-02-01'"); }, 1,
         "MENSUAL", badPeriod, platform::mb::Critical, false},
        {"a contract ended before the month",
         [](GeneraFacturacionTest& t) {
             t.db.execute("UPDATE CONTRATOS SET ESTADO_CTO = 'B', FECFIN_CTO = '2011-12-31'");
         },
         1, "MENSUAL", badPeriod, platform::mb::Critical, false},
        {"nobody to bill", [](GeneraFacturacionTest& t) { t.db.execute("DELETE FROM USUARIOS_CONCEPTOS"); }, 1,
         "MENSUAL", "No existen Pagadores candidatos para generar esta facturación.", platform::mb::Critical,
         false},
        {"the dialog cancelled",
         [](GeneraFacturacionTest& t) {
             t.answerDialog([](B::PeticionNumeracion& a) {
                 a.anyo = "-1";
                 a.numFactura = "-1";
             });
         },
         1, "MENSUAL", "Proceso de facturación cancelado por el usuario.", platform::mb::Exclamation, true},
        {"no fiscal year",
         [](GeneraFacturacionTest& t) { t.db.execute("UPDATE CONTRATOS SET COD_CEJER = NULL"); }, 1, "MENSUAL",
         "¡Proceso cancelado!\r\rEl Contrato no tiene asignado un \"Ejercicio Actual\".\r"
         "Corrija esta situación e intente generar de nuevo la facturación.",
         platform::mb::Critical, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restores the contract's start, state and fiscal year and the three users, so
        // only its own arrangement differs.
        db.execute("DELETE FROM FACTURACION");
        db.execute("DELETE FROM USUARIOS_CONCEPTOS");
        db.execute("DELETE FROM USUARIOS");
        db.execute("DELETE FROM PAGADORES");
        db.execute("UPDATE CONTRATOS SET FECINI_CTO = '2012-01-01', ESTADO_CTO = 'A', COD_CEJER = 1");
        threeUsers();
        answerDialog();
        // asked is cleared after answerDialog, so it shows whether this case reached the dialog.
        asked.reset();
        c.arrange(*this);
        const QStringList before = snapshot();
        ScriptedPrompts prompts;
        // Every refusal is one OKOnly box with the case's icon, answered OK.
        prompts->expect(c.message, platform::mb::OKOnly + c.icon, kTitle, platform::mb::OK);
        std::int16_t year = 2012;
        std::uint8_t month = c.month;
        EXPECT_FALSE(B::GeneraFacturacion(kCompany, kContract, c.period, year, month));
        EXPECT_EQ(asked.has_value(), c.dialogAsked);
        EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 0);
        // A stop before the dialog changes nothing at all; once the dialog was reached, only the
        // run and invoice counts are compared.
        if (!c.dialogAsked) {
            EXPECT_EQ(snapshot(), before);
        }
        // As many FACTURACION rows as before, so the refused run added none.
        EXPECT_EQ(db.count("FACTURACION"), before.filter("FACTURACION|").size());
    }
}

TEST_F(GeneraFacturacionTest, MonthIsZeroUnlessMonthly)
{
    threeUsers();
    db.execute("UPDATE CONTRATOS SET PERFACT_CTO = 0");
    db.addRun({.month = 3}); // a monthly run does not block the year
    ScriptedPrompts prompts;
    prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
    prompts->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::No);
    std::int16_t year = 2012;
    std::uint8_t month = 7;
    // The yearly run becomes 0002, since run 0001 already exists for March.
    EXPECT_TRUE(B::GeneraFacturacion(kCompany, kContract, "ANUAL", year, month));
    // month is passed by reference, and the driver sets it to 0 for a yearly run.
    EXPECT_EQ(month, 0);
    EXPECT_EQ(platform::CLng(runValue("MES_FACT", "0002")), 0);
    // With PERFACT_CTO at 0 the run is stored with period type 0.
    EXPECT_EQ(platform::CLng(runValue("TPERFACT_FACT", "0002")), 0);
    EXPECT_EQ(platform::CDate(runValue("FECFIN_FACT", "0002")), DateSerial(2012, 12, 31));
    // A No to the edit question opens no run window.
    EXPECT_EQ(platform::findForm("frmFACTURACION"), nullptr);
}

TEST_F(GeneraFacturacionTest, UsersBaseProposalFollowsTheClientDocument)
{
    struct Case {
        int clientDocument;
        const char* base;
        bool hidden;
    };
    threeUsers();
    // Client document kind 0 proposes base 1 and hides the invoice number; kinds 1 and 2 propose 2
    // and show it.
    for (const Case& c : std::vector<Case>{{0, "1", true}, {1, "2", false}, {2, "2", false}}) {
        SCOPED_TRACE(c.clientDocument);
        db.execute("UPDATE CONTRATOS SET TIPODOCUMENTOCLI_CTO = ?1", {Variant(c.clientDocument)});
        // Answering -1 for the run's number cancels the run right after the dialog, which is
        // enough to read the request; the OK answers the cancellation box.
        answerDialog([](B::PeticionNumeracion& a) { a.numFactura = "-1"; });
        ScriptedPrompts prompts;
        prompts->answer(platform::mb::OK);
        EXPECT_FALSE(generate());
        ASSERT_TRUE(asked.has_value());
        EXPECT_EQ(asked->numFacturaUsuario, c.base);
        EXPECT_EQ(asked->ocultarNumFactura, c.hidden);
    }
}

// A refused invoice stops the run at once with one box: neither the run
// nor any of its invoices nor the counters are left, and no "generadas
// correctamente" follows.
TEST_F(GeneraFacturacionTest, ARefusedInvoiceStopsTheRunAndLeavesNothing)
{
    threeUsers();
    // User 1 (CANO) is the second invoice in order, so the box names invoice C0001FACT1200002.
    db.execute("CREATE TRIGGER refuse BEFORE INSERT ON FACTURAS_PAGADORES WHEN NEW.COD_USU = 1 BEGIN "
               "SELECT RAISE(ABORT, 'refused'); END");
    // The counters as the driver brings them up to date before its dialog.
    db.execute("INSERT INTO NUMFACT VALUES ('E01', 'C0001', 2012, 0, 0)");
    // before includes the counters row, so after the refusal the counters must be as stored.
    const QStringList before = snapshot();
    ScriptedPrompts prompts;
    prompts->expect("No se ha generado la facturación: no se ha guardado ningún dato.\r\rCausa: no se ha podido "
                    "grabar la factura C0001FACT1200002 en la tabla FACTURAS_PAGADORES: Error no especificado "
                    "(Error -2147467259)\r\r"
                    "Puede volver a generarla cuando se haya corregido.",
                    platform::mb::OKOnly + platform::mb::Critical, kTitle, platform::mb::OK);
    EXPECT_FALSE(generate());
    // Exactly one box, so no success question followed.
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(db.count("FACTURACION"), 0);
    // No transaction is left open on the program's connection.
    EXPECT_EQ(app::DataEnv::TARVO().transactionLevel(), 0);
}

// An older or imported database may hold a service user without an amount
// on account: the run is generated whole, that invoice with 0 on account.
TEST_F(GeneraFacturacionTest, AUserWithoutAmountOnAccountIsBilledWithZero)
{
    // 74 users, each with one concept; surnames padded to two digits keep them in code order.
    for (int user = 1; user <= 74; ++user) {
        db.addUser({.code = user, .surname1 = QString("APELLIDO%1").arg(user, 2, 10, QLatin1Char('0'))});
        db.addUserConcept({.user = user});
    }
    db.execute("UPDATE USUARIOS SET ACUENTAIMP_USU = 2.5");
    // User 40 alone has no amount on account.
    db.execute("UPDATE USUARIOS SET ACUENTAIMP_USU = NULL WHERE COD_USU = 40");
    ScriptedPrompts prompts;
    prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
    prompts->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::No);
    EXPECT_TRUE(generate());
    // Only the two closing questions: the missing amount brought no box of its own.
    EXPECT_EQ(prompts->messageBoxes().size(), 2u);
    EXPECT_TRUE(platform::CBool(runValue("GENFACTUSUS_FACT")));
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 74);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES", "ACUENTAIMP_FACTPAG = 2.5"), 73);
    // quote shows the stored value: 0.0 is a real zero, not NULL.
    EXPECT_EQ(platform::CStr(db.scalar("SELECT quote(ACUENTAIMP_FACTPAG) FROM FACTURAS_PAGADORES WHERE COD_USU = 40")),
              "0.0");
}

// A fault that stops the run in the middle of the invoices (a full disk, a
// trigger that takes the transaction with it, a stored value it cannot read) leaves
// the run, the invoices and the counters as they were, says so once, and
// the same run can be generated again once the fault is gone.
TEST_F(GeneraFacturacionTest, AFaultMidRunSavesNothingAndSaysSo)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> repair;
        QString cause;
        QString text{}; // the whole box's, when not the cause's
    };
    // The program's own connection, whose page limit the full-disk case lowers and raises again.
    platform::db::Connection& cn = app::DataEnv::TARVO();
    const auto limitPages = [&] {
        if (cn.State() == platform::db::adStateClosed)
            cn.Open();
        const int pages = platform::CLng(cn.database().query("PRAGMA page_count").value(0, 0));
        // Four pages above the current size: enough to start the run, too few for 400 invoices.
        cn.database().execute(QString("PRAGMA max_page_count = %1").arg(pages + 4));
    };
    // Three ways to stop mid-run. The full disk ends in a plain whole text with Exclamation. The
    // trigger on user 250's detail ends the transaction from inside. A NULL payment form for user
    // 250 is named with the user and the field. Each repair restores what its arrange broke.
    const std::vector<Case> cases = {
        {"a full disk", limitPages, [&] { cn.database().execute("PRAGMA max_page_count = 1073741823"); }, "",
         "No queda espacio libre en el disco donde está la base de datos, y sin él no se puede trabajar con ella.\r\r"
         "Libere espacio en esa unidad (borre o lleve a otra unidad lo que no necesite) y repita la operación.\r\r"
         "No se ha generado la facturación: no se ha guardado ningún dato."},
        {"a trigger's rollback",
         [&] {
             // RAISE(ROLLBACK) ends the driver's whole transaction, unlike ABORT, which only
             // undoes the failing statement.
             db.execute("CREATE TRIGGER refuse BEFORE INSERT ON FACTURAS_PAGADORES_DETALLES WHEN NEW.COD_USU = 250 "
                        "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END");
         },
         [&] { db.execute("DROP TRIGGER refuse"); }, ""},
        {"a stored value it cannot read",
         [&] { db.execute("UPDATE USUARIOS SET FORPAGO_USU = NULL WHERE COD_USU = 250"); },
         [&] { db.execute("UPDATE USUARIOS SET FORPAGO_USU = 'AC'"); },
         "Causa: el usuario 250 (USUARIO00250, UNA PERSONA CON NOMBRE LARGO) tiene vacío el campo \"Forma de Pago "
         "principal\" (FORPAGO_USU). Corrija ese dato en la ficha del usuario.\r\r"},
    };
    // Counters that agree with the year's earlier run, and enough users for
    // the invoices to need new pages.
    db.addRun({.number = "0001", .month = 12, .start = "2012-12-01", .end = "2012-12-31"});
    db.addInvoice({.number = "00005"});
    db.execute("INSERT INTO NUMFACT VALUES ('E01', 'C0001', 2012, 5, 0)");
    // The recursive CTE adds users 1 to 400 under one NIF, named USUARIO00001 to USUARIO00400, all
    // active from 1 January 2012 with payment form AC.
    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
               "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, NOMBRE_USU, FALTA_USU, "
               "EST_USU, FORPAGO_USU) SELECT 'E01', 'C0001', i, '12345678Z', printf('USUARIO%05d', i), "
               "'UNA PERSONA CON NOMBRE LARGO', '2012-01-01', 'A', 'AC' FROM n");
    // Each user gets concept COM at one unit and price 0.
    db.execute("INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, COD_USU, COD_CONCEPTO, NUNID_CONCEPTOUSU, "
               "PRECIO_CONCEPTOUSU, ESPREUSU_CONCEPTOUSU) SELECT COD_EMPRESA, COD_CTO, COD_USU, 'COM', 1, 0, 0 "
               "FROM USUARIOS");
    // Prefix of every composed failure box.
    const QString notGenerated = "No se ha generado la facturación: no se ha guardado ningún dato.\r\rCausa: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The snapshot is taken after arrange, so it is compared with the billing tables as the
        // failed run found them.
        c.arrange();
        const QStringList before = snapshot();
        {
            ScriptedPrompts prompts;
            prompts->answer(platform::mb::OK);
            EXPECT_FALSE(generate());
            const auto boxes = prompts->messageBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            const auto& box = boxes[0];
            // Empty text means a composed box: the prefix, the case's cause and the Critical icon.
            if (c.text.isEmpty()) {
                EXPECT_TRUE(box.text.startsWith(notGenerated)) << box.text.toStdString();
                EXPECT_TRUE(box.text.contains(c.cause)) << box.text.toStdString();
                EXPECT_EQ(box.flags, platform::mb::OKOnly + platform::mb::Critical);
            } else {
                // The database as a whole: in plain words.
                EXPECT_EQ(box.text, c.text);
                EXPECT_EQ(box.flags, platform::mb::OKOnly + platform::mb::Exclamation);
            }
            EXPECT_EQ(box.title, kTitle);
        }
        c.repair();
        // After the repair the billing tables and counters match the snapshot: nothing of the
        // failed run stayed.
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(cn.transactionLevel(), 0);
        // The progress window is gone after the failure.
        ASSERT_EQ(app::Objetos::clsFGen().progressWindow(), nullptr);

        // With the cause gone the same run generates, answering No to both closing questions.
        ScriptedPrompts again;
        again->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
        again->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::No);
        EXPECT_TRUE(generate());
        EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 1 + 401); // the 400 and the earlier invoice's user
        // The new run is removed and the counter set back to 5, so the next case starts from the
        // same state.
        db.execute("DELETE FROM FACTURACION WHERE NUM_FACT <> '0001'");
        db.execute("UPDATE NUMFACT SET ULTNUMFACT_NUMFACT = 5");
    }
}

// A contract value the run reads and cannot use (nothing, a text in a
// number or a date, a value no such field takes) stops it before anything
// is asked, naming the contract, the field, the value and where to correct
// it, as a user's value is named; nothing is saved.
TEST_F(GeneraFacturacionTest, AContractValueTheRunCannotReadIsNamedBeforeAnythingIsAsked)
{
    threeUsers();
    // Parts shared by the expected causes: the contract's name, and the tab or note saying where
    // to correct the value.
    const QString contract = "el contrato C0001 (COMEDOR ESCOLAR) tiene ";
    const QString billingTab = " Corrija ese dato en la ficha del contrato, pestaña \"IVA/Facturación\".";
    const QString generalTab = " Corrija ese dato en la ficha del contrato, pestaña \"Datos Generales\".";
    const QString notShown =
        " La ficha del contrato no muestra ese dato: pida a quien administra la base de datos que lo corrija.";
    struct Case {
        const char* set;      // SQL assignments to the contract
        QString period;       // the generation window's period
        QString cause;
        bool dialogAsked;     // read after the numbering dialog, as before
    } cases[] = {
        {"TIVA_CTO = NULL", "MENSUAL", "vacío el campo \"Tipo del IVA\" (TIVA_CTO)." + billingTab, false},
        {"TIVA_CTO = 'siete'", "MENSUAL",
         "en el campo \"Tipo del IVA\" (TIVA_CTO) un valor que no es un número: \"siete\"." + billingTab, false},
        // A rate the VAT-rate table would not take: before, the engine's overflow and a false
        // syntax error (VAT added), or a division by zero (VAT included).
        {"TIVA_CTO = 1e308", "MENSUAL",
         "en el campo \"Tipo del IVA\" (TIVA_CTO) un valor que no es un porcentaje de 0 a 100: \"1E+308\"." +
             billingTab,
         false},
        {"TIVA_CTO = -100, PRECIOIVAINC_CTO = -1", "MENSUAL",
         "en el campo \"Tipo del IVA\" (TIVA_CTO) un valor que no es un porcentaje de 0 a 100: \"-100\"." +
             billingTab,
         false},
        {"TIVA_CTO = 100.5", "MENSUAL",
         "en el campo \"Tipo del IVA\" (TIVA_CTO) un valor que no es un porcentaje de 0 a 100: \"100,5\"." +
             billingTab,
         false},
        // Before, the engine's type mismatch.
        {"PRECIOIVAINC_CTO = 'tal vez'", "MENSUAL",
         "en el campo \"¿Precios con el IVA incluido?\" (PRECIOIVAINC_CTO) un valor que no es Sí ni No: "
         "\"tal vez\"." + billingTab,
         false},
        {"EXENTOIVA_CTO = 'no lo se'", "MENSUAL",
         "en el campo \"¿Exento del IVA?\" (EXENTOIVA_CTO) un valor que no es Sí ni No: \"no lo se\"." + billingTab,
         false},
        {"FECINI_CTO = NULL", "MENSUAL", "vacío el campo \"Fecha Inicio\" (FECINI_CTO)." + generalTab, false},
        {"ESTADO_CTO = 'B', FECFIN_CTO = 'pronto'", "MENSUAL",
         "en el campo \"Fecha Fin\" (FECFIN_CTO) un valor que no es una fecha: \"pronto\"." + generalTab, false},
        {"PERFACT_CTO = NULL", "", "vacío el campo \"Periodo de Facturación\" (PERFACT_CTO)." + billingTab, false},
        {"METODOFACTURA_CTO = NULL", "MENSUAL",
         "vacío el campo \"Método de Facturación\" (METODOFACTURA_CTO)." + notShown, false},
        {"METODOFACTURA_CTO = 7", "MENSUAL",
         "en el campo \"Método de Facturación\" (METODOFACTURA_CTO) un valor que no es válido para ese campo: "
         "\"7\"." + notShown,
         false},
        {"TIPONUMFACT_CTO = NULL", "MENSUAL",
         "vacío el campo \"Numeración General Facturas\" (TIPONUMFACT_CTO)." + billingTab, false},
        {"TIPODOCUMENTOCLI_CTO = NULL", "MENSUAL",
         "vacío el campo \"Tipo docum. a generar al Cliente\" (TIPODOCUMENTOCLI_CTO)." + billingTab, false},
        {"TIPODOCUMENTOUSU_CTO = ' '", "MENSUAL",
         "vacío el campo \"Tipo docum. a generar a Usuarios\" (TIPODOCUMENTOUSU_CTO)." + billingTab, false},
        {"TIPONUMFACTUSUS_CTO = 300", "MENSUAL",
         "en el campo \"Tipo Numeración Facts. Usuarios\" (TIPONUMFACTUSUS_CTO) un valor que no es válido para ese "
         "campo: \"300\"." + billingTab,
         false},
        {"COD_CEJER = 'uno'", "MENSUAL",
         "en el campo \"Ejercicio Actual\" (COD_CEJER) un valor que no es un número: \"uno\"." + notShown, true},
    };
    // Numbers in the causes appear as the program formats them: 1e308 as 1E+308 and 100.5 as
    // 100,5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // The case's SQL assignments break the contract; they are undone after the checks.
        db.execute("UPDATE CONTRATOS SET " + QString::fromLatin1(c.set));
        asked.reset();
        {
            ScriptedPrompts prompts;
            prompts->expect("No se ha generado la facturación: no se ha guardado ningún dato.\r\rCausa: " + contract +
                                c.cause + "\r\rPuede volver a generarla cuando se haya corregido.",
                            platform::mb::OKOnly + platform::mb::Critical, kTitle, platform::mb::OK);
            // stopped is the out parameter the driver sets when it stops on a contract value.
            bool stopped = false;
            std::int16_t year = 2012;
            std::uint8_t month = 1;
            // Values read before the dialog stop with asked still empty; only COD_CEJER is read
            // after the dialog.
            EXPECT_FALSE(B::GeneraFacturacion(kCompany, kContract, c.period, year, month, &stopped));
            EXPECT_TRUE(stopped) << "the generation window comes back";
            EXPECT_EQ(prompts->pendingAnswers(), 0u);
            EXPECT_EQ(prompts->messageBoxes().size(), 1u);
        }
        EXPECT_EQ(asked.has_value(), c.dialogAsked);
        // No run row and no counters row after any stop.
        EXPECT_EQ(db.count("FACTURACION"), 0);
        EXPECT_EQ(db.count("NUMFACT"), 0);
        // Every field a case may change goes back to a usable value, so the next case breaks only
        // one thing.
        db.execute("UPDATE CONTRATOS SET TIVA_CTO = 7, FECINI_CTO = '2012-01-01', ESTADO_CTO = 'A', FECFIN_CTO = NULL, "
                   "PERFACT_CTO = 1, METODOFACTURA_CTO = 1, TIPONUMFACT_CTO = 1, TIPODOCUMENTOCLI_CTO = 1, "
                   "TIPODOCUMENTOUSU_CTO = 1, TIPONUMFACTUSUS_CTO = 1, COD_CEJER = 1, PRECIOIVAINC_CTO = 0, "
                   "EXENTOIVA_CTO = 0");
    }

    // An exempt contract charges no VAT: a missing rate is no matter.
    db.execute("UPDATE CONTRATOS SET EXENTOIVA_CTO = -1, TIVA_CTO = NULL");
    ScriptedPrompts prompts;
    prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
    prompts->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::No);
    EXPECT_TRUE(generate());
    // An exempt contract's run stores a 0 rate.
    EXPECT_EQ(platform::CDbl(runValue("TIVA_FACT")), 0.0);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 3);
}

TEST_F(GeneraFacturacionTest, ARunOfNobodyCommitsItsRow)
{
    // Counted as a candidate (zero amounts billed), but the writer's own
    // selection under method 2 needs a concept start date.
    db.execute("UPDATE CONTRATOS SET METODOFACTURA_CTO = 2");
    // One user with one concept under METODOFACTURA_CTO 2: counted as a candidate, yet billed with
    // no invoice.
    db.addUser({});
    db.addUserConcept({});
    ScriptedPrompts prompts;
    // Only the summary question: with no invoices written, no edit question follows.
    prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
    EXPECT_TRUE(generate());
    EXPECT_EQ(db.count("FACTURACION"), 1);
    // GENFACTUSUS_FACT is false here, true in the runs that wrote invoices.
    EXPECT_FALSE(platform::CBool(runValue("GENFACTUSUS_FACT")));
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 0);
}

// A database that cannot be written is said before the numbering dialog or
// any question: nothing is asked and nothing written.
TEST_F(GeneraFacturacionTest, OnAReadOnlyDatabaseNothingIsAskedAndTheBoxSaysWhy)
{
    db.addUser({});
    db.addUserConcept({});
    QString lectura = db.connectionString();
    // Only the program's TARVO connection gets Mode=Read; the fixture's connection still writes
    // and does the counting afterwards.
    lectura.replace(QStringLiteral("Mode=ReadWrite"), QStringLiteral("Mode=Read"));
    app::DataEnv::TARVO().setConnectionString(lectura);
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("La base de datos es de sólo lectura: no se puede generar la facturación.\r\r"
                                   "Compruebe que el archivo de la base de datos y su carpeta admiten cambios (permisos, "
                                   "unidad protegida contra escritura) y repita la operación.\r\rNo se ha cambiado "
                                   "nada."),
                    platform::mb::OKOnly + platform::mb::Exclamation, kTitle, platform::mb::OK);
    EXPECT_FALSE(generate());
    // The one expected box used the one answer: no other question was asked.
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_FALSE(asked.has_value()) << "the numbering dialog was not opened";
    EXPECT_EQ(db.count("FACTURACION"), 0);
}

// The database on a share that lets its file change but takes no new file
// beside it, so that no write can make its journal: said as a read-only
// database is, before the numbering dialog or any question.
class GeneraFacturacionCarpetaCerradaTest : public GeneraFacturacionTest {
protected:
    testsupport::CarpetaDeRed enRed;
    testsupport::CarpetaCerrada carpeta;
};

TEST_F(GeneraFacturacionCarpetaCerradaTest, InAFolderThatTakesNoNewFileNothingIsAskedAndTheBoxSaysWhy)
{
    db.addUser({});
    db.addUserConcept({});
    carpeta.cierra(QFileInfo(db.path()).absolutePath());
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("La carpeta de la base de datos no deja crear en ella los archivos que el programa "
                                   "necesita junto a la base de datos: no se puede generar la facturación.\r\rPida a "
                                   "quien administre esa carpeta (o el recurso compartido de la red donde está) que "
                                   "permita crear y borrar archivos en ella, o quite lo que ocupe el lugar de esos "
                                   "archivos, y repita la operación.\r\rNo se ha cambiado nada."),
                    platform::mb::OKOnly + platform::mb::Exclamation, kTitle, platform::mb::OK);
    EXPECT_FALSE(generate());
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_FALSE(asked.has_value()) << "the numbering dialog was not opened";
    // The folder is opened again before the fixture reads the count.
    carpeta.abre();
    EXPECT_EQ(db.count("FACTURACION"), 0);
}

// No connection of the test's or the program's left open on the file.
void cierraConexiones(DatabaseFixture& db)
{
    // TARVO is closed only when open, and the fixture's connection is closed as well, so no
    // connection holds the file while its journal or folder changes.
    if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
        app::DataEnv::TARVO().Close();
    db.connection().Close();
}

// The database on a read-only medium (a write-protected stick, a share
// mounted read-only), in either journal: said as a read-only database, not
// as its folder's doing, before the numbering dialog or any question;
// nothing written.
TEST_F(GeneraFacturacionTest, OnAReadOnlyMediumTheBoxSaysTheDatabaseIsReadOnly)
{
    db.addUser({});
    db.addUserConcept({});
    // Both journal modes are tried, each starting from closed connections with the mode set on the
    // file.
    for (const bool wal : {true, false}) {
        SCOPED_TRACE(wal ? "WAL" : "the rollback journal");
        cierraConexiones(db);
        testsupport::poneDiario(db.path(), wal);
        // The generation runs while the folder is read-only. The boxes and two words (whether it
        // generated, whether it asked) come back in visto.
        const auto visto = testsupport::enSoloLectura(QFileInfo(db.path()).absolutePath(), [this] {
            const bool generated = generate();
            return QStringList{generated ? QStringLiteral("generated") : QStringLiteral("not generated"),
                               asked ? QStringLiteral("asked") : QStringLiteral("not asked")};
        });
        // The fixture reopens before any check, since the count reads through it.
        db.connection().Open();
        // When enSoloLectura yields nothing, the test ends here with nothing checked.
        if (!visto)
            return;
        const QString box = QStringLiteral(
            "La base de datos es de sólo lectura: no se puede generar la facturación.\r\rCompruebe que el archivo de la "
            "base de datos y su carpeta admiten cambios (permisos, unidad protegida contra escritura) y repita la "
            "operación.\r\rNo se ha cambiado nada.");
        EXPECT_EQ(visto->cajas, QStringList{testsupport::caja(platform::mb::OKOnly + platform::mb::Exclamation, box)});
        EXPECT_EQ(visto->dicho, (QStringList{QStringLiteral("not generated"), QStringLiteral("not asked")}));
        EXPECT_EQ(db.count("FACTURACION"), 0);
        // The file keeps the journal mode set for this pass.
        EXPECT_EQ(testsupport::enWal(db.path()), wal);
    }
}

// A folder beside the database under the name of a file its journal never
// makes (the rollback journal makes no -wal or -shm file, WAL no -journal
// file): the run is generated, and the file keeps its journal.
TEST_F(GeneraFacturacionTest, AFolderUnderTheNameOfAFileTheJournalNeverMakesStopsNothing)
{
    threeUsers();
    // Each case bills the next month, so no run blocks another and invoices accumulate: three per
    // month, 3 * month in all.
    std::uint8_t month = 0;
    for (const testsupport::CasoCarpetaAjena& c : testsupport::kCarpetasAjenas) {
        SCOPED_TRACE(c.que);
        ++month;
        // Every connection opened again after the folder is made.
        cierraConexiones(db);
        {
            // The folder exists only within this block; every connection is opened after it is
            // made and closed before it goes.
            const testsupport::CarpetaAjena carpeta(db.path(), c);
            db.connection().Open();
            ScriptedPrompts prompts;
            prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
            prompts->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::No);
            EXPECT_TRUE(generate(2012, month));
            EXPECT_EQ(prompts->pendingAnswers(), 0u);
            EXPECT_EQ(prompts->messageBoxes().size(), 2u);
            EXPECT_EQ(db.count("FACTURACION", QStringLiteral("MES_FACT = %1").arg(month)), 1);
            EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 3 * month);
            cierraConexiones(db);
            // The journal mode stayed as the case set it up.
            EXPECT_EQ(testsupport::enWal(db.path()), c.wal);
        }
        db.connection().Open();
    }
}

TEST_F(GeneraFacturacionTest, AFailedCheckStopsTheDriver)
{
    threeUsers();
    // The check reads the billed period's year; the run row itself is
    // written by position and would still go in.
    db.execute("PRAGMA legacy_alter_table = ON");
    db.execute("ALTER TABLE FACTURACION RENAME COLUMN AÑOP_FACT TO ANYOP_OTRO");
    ScriptedPrompts prompts;
    prompts->answer(platform::mb::OK);
    // The duplicate check fails before the dialog: one box naming ExisteFacturacionAñoMes, no run
    // and no counters.
    EXPECT_FALSE(generate());
    EXPECT_FALSE(asked.has_value());
    EXPECT_EQ(db.count("FACTURACION"), 0);
    EXPECT_EQ(db.count("NUMFACT"), 0);
    ASSERT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_TRUE(
        prompts->messageBoxes()[0].text.endsWith(") en procedimiento ExisteFacturacionAñoMes del Módulo Facturacion."));
}

// Two generations of one period on two connections: the one that commits
// first wins; the other sees it inside its own transaction and leaves nothing.
TEST_F(GeneraFacturacionTest, TwoConnectionsCommitOneRun)
{
    threeUsers();
    // The hook runs where the numbering dialog would be up, and there another connection commits
    // run 0009 for January 2012 in its own transaction.
    answerDialog([this](B::PeticionNumeracion&) {
        // Meanwhile, another program writes the same period as run 0009.
        platform::db::Connection other(db.connectionString());
        other.Open();
        platform::db::TransactionGuard transaction(other);
        B::RegistroFacturacion run;
        run.COD_EMPRESA = kCompany;
        run.COD_CTO = kContract;
        run.ANYO_FACT = "12";
        run.NUM_FACT = "0009";
        run.AÑOP_FACT = 2012;
        run.MES_FACT = 1;
        run.TPERFACT_FACT = 1;
        run.FECINI_FACT = DateSerial(2012, 1, 1);
        run.FECFIN_FACT = DateSerial(2012, 1, 31);
        run.ESTADO_FACT = "Pendiente";
        // SQLGrabaFacturacion builds the INSERT from the record, executed on the other connection.
        other.executeAction(B::SQLGrabaFacturacion(run));
        transaction.commit();
    });
    ScriptedPrompts prompts;
    prompts->expect(kRunExists, platform::mb::OKOnly + platform::mb::Critical, kTitle, platform::mb::OK);
    // The driver finds 0009 inside its own transaction and refuses with kRunExists.
    EXPECT_FALSE(generate());
    EXPECT_EQ(db.count("FACTURACION"), 1);
    // Only the other connection's run remains, with no invoices.
    EXPECT_EQ(platform::CStr(db.scalar("SELECT NUM_FACT FROM FACTURACION")), "0009");
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 0);
}

// Another instance writing meanwhile holds the database: the run gives up
// at once, saves nothing and says so in plain words; once the other is done
// the run goes through.
TEST_F(GeneraFacturacionTest, AnotherInstancesLockStopsTheRunAtOnceAndSavesNothing)
{
    threeUsers();
    std::unique_ptr<platform::db::Connection> other;
    // The lock is taken in the hook, after the driver's early checks and before its writes.
    answerDialog([&](B::PeticionNumeracion&) {
        other = std::make_unique<platform::db::Connection>(db.connectionString());
        other->Open();
        other->BeginTrans();
        // An update that changes nothing is enough to hold a write transaction open.
        other->executeAction("UPDATE CONTRATOS SET OBJ_CTO = OBJ_CTO");
    });
    QElapsedTimer clock;
    {
        ScriptedPrompts prompts;
        prompts->answer(platform::mb::OK);
        clock.start();
        EXPECT_FALSE(generate());
        const auto boxes = prompts->messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  "Otro puesto está guardando cambios en la base de datos en este momento y no se ha podido "
                  "escribir en ella.\r\rEspere un momento y repita la operación.\r\rNo se ha generado la "
                  "facturación: no se ha guardado ningún dato.");
        EXPECT_EQ(boxes[0].flags, platform::mb::OKOnly + platform::mb::Exclamation);
    }
    // Not the connection's whole wait for a lock.
    EXPECT_LT(clock.elapsed(), platform::db::SqliteDatabase::kBusyTimeoutMs);
    // The program's connection still has its usual busy timeout after the run.
    EXPECT_EQ(app::DataEnv::TARVO().database().busyTimeout(), platform::db::SqliteDatabase::kBusyTimeoutMs);
    // The lock and the other connection are released before counting and retrying.
    other->RollbackTrans();
    other.reset();
    for (const char* table : {"FACTURACION", "FACTURAS_PAGADORES", "FACTURAS_PAGADORES_DETALLES"})
        EXPECT_EQ(db.count(table), 0) << table;

    // The hook is reset, so the retry takes no lock.
    answerDialog();
    ScriptedPrompts again;
    again->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
    again->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::No);
    EXPECT_TRUE(generate());
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 3);
}

TEST_F(GeneraFacturacionTest, OpenRunWindowIsReplacedUnlessItRefuses)
{
    threeUsers();
    for (bool refusing : {false, true}) {
        SCOPED_TRACE(refusing ? "refusing" : "closing");
        // The run is deleted each pass, so the new run is 0001 again.
        db.execute("DELETE FROM FACTURACION");
        // formByName yields the run window; 0077 marks it so a kept window can be told from a new
        // one.
        QWidget* earlier = platform::formByName("frmFACTURACION");
        ASSERT_NE(earlier, nullptr);
        earlier->setProperty("NumFacturacion", "0077");
        platform::showMdiChild(*earlier);
        QPointer<QWidget> watch(earlier);
        // Another window in front of it.
        QMdiSubWindow* other = area.addSubWindow(new QWidget);
        other->show();
        area.setActiveSubWindow(other);
        ASSERT_EQ(area.currentSubWindow(), other);
        // While refusing, closing the earlier window fails, and the driver keeps that window on
        // its own run.
        RunWindow::refuse = refusing;
        ScriptedPrompts prompts;
        prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
        prompts->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::Yes);
        EXPECT_TRUE(generate());
        QWidget* now = platform::findForm("frmFACTURACION");
        ASSERT_NE(now, nullptr);
        if (refusing) {
            EXPECT_EQ(now, earlier);
            EXPECT_EQ(now->property("NumFacturacion").toString(), "0077");
            // It comes to the front, on its run.
            EXPECT_EQ(area.currentSubWindow(), now->parentWidget());
            EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), now->parentWidget());
        } else {
            // Otherwise a new window opens on run 0001.
            EXPECT_NE(now, earlier);
            EXPECT_EQ(now->property("NumFacturacion").toString(), "0001");
        }
        RunWindow::refuse = false;
        // Unloading with refuse false, deleting the extra subwindow and flushing deferred deletes
        // leave no window for the next pass.
        platform::unloadForm(now);
        delete other;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The counters are stored with the run or not at all. Counters that cannot
// be stored: the numbering is asked, the failure said once, and nothing of
// the run stays.
TEST_F(GeneraFacturacionTest, CountersThatCannotBeStored)
{
    threeUsers();
    // Every insert into NUMFACT fails, so no counters can be stored for a first run of the year.
    db.execute("CREATE TRIGGER refuse BEFORE INSERT ON NUMFACT BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ScriptedPrompts prompts;
    prompts->expect("Error al actualizar la tabla NUMFACT.", platform::mb::OKOnly + platform::mb::Critical, kTitle,
                    platform::mb::OK);
    EXPECT_FALSE(generate());
    // The numbering is asked before the counters fail.
    EXPECT_TRUE(asked.has_value());
    EXPECT_EQ(db.count("FACTURACION"), 0);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 0);
    EXPECT_EQ(db.count("NUMFACT"), 0);
}

// Numbers in use that cannot be read (a run number that is no number): the
// question before the numbering; going on, the run stops at the counters
// all the same, and nothing of it stays.
TEST_F(GeneraFacturacionTest, NumbersInUseThatCannotBeRead)
{
    threeUsers();
    // An existing December run numbered 00A1, whose number cannot be read, so the counter update
    // fails.
    db.addRun({.number = "00A1", .month = 12, .start = "2012-12-01", .end = "2012-12-31"});
    const QString closing = ") en procedimiento ActualizaNumerosFactura del Módulo Facturacion.";
    const int critical = platform::mb::OKOnly + platform::mb::Critical;
    for (int answer : {platform::mb::No, platform::mb::Yes}) {
        SCOPED_TRACE(answer == platform::mb::Yes ? "going on" : "stopping");
        asked.reset();
        ScriptedPrompts prompts;
        // The expected boxes in order: the procedure error, answered OK; the notice about
        // CONTRATOS; the question whether to go on; and, when going on, one more procedure error
        // answered OK.
        prompts->answer(platform::mb::OK);
        prompts->expect("No ha sido posible actualizar los números de facturas en la tabla \"CONTRATOS\".", critical,
                        kTitle, platform::mb::OK);
        prompts->expect("Se ha producido un error previo al actualizar los Números de Facturas.\r\r"
                        "¿Desea continuar con el proceso de todas maneras?",
                        platform::mb::YesNo + platform::mb::Question + platform::mb::DefaultButton2, kTitle, answer);
        if (answer == platform::mb::Yes)
            prompts->answer(platform::mb::OK);
        EXPECT_FALSE(generate());
        // Stopping ends before the dialog; going on reaches it and then stops at the counters.
        EXPECT_EQ(asked.has_value(), answer == platform::mb::Yes);
        const auto boxes = prompts->messageBoxes();
        ASSERT_EQ(boxes.size(), answer == platform::mb::Yes ? 4u : 3u);
        EXPECT_TRUE(boxes.front().text.endsWith(closing)) << boxes.front().text.toStdString();
        EXPECT_TRUE(boxes.back().text.endsWith(answer == platform::mb::Yes ? closing : QString("?")));
        // The only run is the 00A1 run arranged above.
        EXPECT_EQ(db.count("FACTURACION"), 1);
        EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 0);
        EXPECT_EQ(db.count("NUMFACT"), 0);
    }
}

// A year whose invoices have reached 32,767 bills its next month: numbers,
// counters and counts are 32-bit.
TEST_F(GeneraFacturacionTest, NumbersGoPast32767)
{
    threeUsers();
    db.addRun({.number = "0001"});
    // Invoice 32767 in run 0001 makes the next proposal 32768.
    db.addInvoice({.number = "32767", .run = "0001"});
    ScriptedPrompts prompts;
    prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
    prompts->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::No);
    EXPECT_TRUE(generate(2012, 2));

    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->numFactura, "32768");
    const auto numbers = db.connection().query(
        "SELECT NUMFACT_FACTPAG FROM FACTURAS_PAGADORES WHERE NUM_FACT = '0002' ORDER BY NUMFACT_FACTPAG");
    QStringList written;
    for (int r = 0; r < numbers.rowCount(); ++r)
        written << platform::CStr(numbers.value(r, 0));
    // Three invoices follow it, 32768 to 32770, and the counter stands at the last.
    EXPECT_EQ(written, (QStringList{"32768", "32769", "32770"}));
    EXPECT_EQ(platform::CLng(db.scalar("SELECT ULTNUMFACT_NUMFACT FROM NUMFACT WHERE ANYOFACT_NUMFACT = 2012")),
              32770);
    EXPECT_TRUE(platform::CBool(runValue("GENFACTUSUS_FACT", "0002")));
}

// The numbering's own width is the limit: five digits of invoice number,
// four of per-user number. A run that does not fit is refused before
// anything is written; one that ends on the last number is generated.
TEST_F(GeneraFacturacionTest, RunsMustFitTheNumberingWidth)
{
    const QString cancelled = QStringLiteral("¡Proceso cancelado!\r\r");
    const QString retry = QStringLiteral("\rCorrija esta situación e intente generar de nuevo la facturación.");
    struct Case {
        const char* name;
        int userKind;
        const char* highest; // the year's highest invoice (kind 1) or per-user (kind 2) number
        QString refusal;     // empty when the run is generated
    };
    // Worked: with 99996 the three invoices run 99997 to 99999 and fit; with 99997 they would run
    // 99998 to 100000 and are refused. Under per-user kind 2, 9996 fits up to 9999, while 9998
    // would need 9999 to 10001.
    const std::vector<Case> cases = {
        {"invoice numbers up to 99999", 1, "99996", {}},
        {"invoice numbers past 99999", 1, "99997",
         cancelled +
             "No hay números suficientes para esta facturación: sus 3 facturas irían del 99998 al 100000, y el número "
             "de factura tiene cinco cifras (hasta el 99999)." +
             retry},
        {"per-user numbers up to 9999", 2, "9996", {}},
        {"per-user numbers past 9999", 2, "9998",
         cancelled +
             "No hay números suficientes para esta facturación: sus 3 facturas irían del 9999 al 10001, y el número "
             "de factura de usuario tiene cuatro cifras (hasta el 9999)." +
             retry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds runs, counters and users from empty.
        db.execute("DELETE FROM FACTURACION");
        db.execute("DELETE FROM NUMFACT");
        db.execute("DELETE FROM USUARIOS_CONCEPTOS");
        db.execute("DELETE FROM USUARIOS");
        db.execute("DELETE FROM PAGADORES");
        // TIPONUMFACTUSUS_CTO picks which number is limited: 1 the five-digit invoice number, 2
        // the four-digit per-user number.
        db.execute("UPDATE CONTRATOS SET TIPONUMFACTUSUS_CTO = ?1", {Variant(c.userKind)});
        threeUsers();
        // The earlier run has the same per-user kind as the contract.
        db.addRun({.number = "0001", .userNumbering = c.userKind});
        if (c.userKind == 1)
            db.addInvoice({.number = c.highest, .run = "0001"});
        else
            db.addInvoice({.number = "00001", .userNumber = c.highest, .run = "0001"});
        answerDialog([](B::PeticionNumeracion& a) { a.numFacturaUsuario = "00002"; });
        // No counters stored: the run counts from the numbers in use.
        const QStringList before = snapshot();
        ScriptedPrompts prompts;
        if (c.refusal.isEmpty()) {
            prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
            prompts->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::No);
            EXPECT_TRUE(generate(2012, 2));
            EXPECT_EQ(db.count("FACTURAS_PAGADORES", "NUM_FACT = '0002'"), 3);
            const int last = platform::CLng(db.scalar(c.userKind == 1
                                                          ? "SELECT ULTNUMFACT_NUMFACT FROM NUMFACT"
                                                          : "SELECT ULTNUMFACTUSU_NUMFACT FROM NUMFACT"));
            // A run that fits leaves the counter on the last possible number.
            EXPECT_EQ(last, c.userKind == 1 ? 99999 : 9999);
        } else {
            prompts->expect(c.refusal, platform::mb::OKOnly + platform::mb::Critical, kTitle, platform::mb::OK);
            EXPECT_FALSE(generate(2012, 2));
            // A refused run changes nothing in the billing tables or counters.
            EXPECT_EQ(snapshot(), before);
        }
    }
}

// Kind 1 through the real numbering dialog: its box holds the stored
// number's five digits, so a year goes past 9,999 invoices with every
// proposal shown whole and every number in order.
TEST_F(GeneraFacturacionTest, KindOneGoesPast9999ThroughTheRealDialog)
{
    // The empty hook makes the driver show its own NumeracionDialogo, which whenShown handles.
    B::setDialogoNumeracion({});
    // Five payers with one user each: five invoices per run.
    for (int p = 1; p <= 5; ++p) {
        const QString nif = QStringLiteral("0000000%1R").arg(p);
        db.addPayer({.nif = nif, .surname1 = QStringLiteral("PAGADOR%1").arg(p)});
        db.addUser({.code = p, .payer = nif, .surname1 = QStringLiteral("USUARIO%1").arg(p)});
        db.addUserConcept({.user = p});
    }
    db.addRun({.number = "0001"});
    // Invoice 09998 makes the February proposal 09999.
    db.addInvoice({.number = "09998", .run = "0001"});
    QStringList shown;
    for (std::uint8_t month : {2, 3}) {
        SCOPED_TRACE(month);
        // The handler records the proposal the box shows and presses OK.
        whenShown<B::NumeracionDialogo>([&](B::NumeracionDialogo& d) {
            shown << d.MkNumFactCli()->Text();
            d.cmdOK()->click();
        });
        ScriptedPrompts prompts;
        prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
        prompts->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::No);
        EXPECT_TRUE(generate(2012, month));
    }
    // March's proposal 10004 follows February's five invoices, 09999 to 10003, and both proposals
    // show all five digits.
    EXPECT_EQ(shown, (QStringList{"09999", "10004"}));
    const auto numbers = db.connection().query(
        "SELECT NUM_FACT & ':' & NUMFACT_FACTPAG FROM FACTURAS_PAGADORES WHERE NUM_FACT <> '0001' "
        "ORDER BY NUMFACT_FACTPAG");
    QStringList written;
    for (int r = 0; r < numbers.rowCount(); ++r)
        written << platform::CStr(numbers.value(r, 0));
    EXPECT_EQ(written, (QStringList{"0002:09999", "0002:10000", "0002:10001", "0002:10002", "0002:10003",
                                    "0003:10004", "0003:10005", "0003:10006", "0003:10007", "0003:10008"}));
    // The counter ends at March's last invoice, 10008, and run 0003 stores 10004 as its first
    // client number.
    EXPECT_EQ(platform::CLng(db.scalar("SELECT ULTNUMFACT_NUMFACT FROM NUMFACT")), 10008);
    EXPECT_EQ(platform::CStr(runValue("NUMFACTCLI_FACT", "0003")), "10004");
}

// At the 99,999 edge through the real dialog: a run that ends on 99999 is
// written; the next proposal, 100000, is never cut to fit the box (the box
// stays empty and a message names the limit), and a typed number whose run
// would pass the limit is refused before anything is written.
TEST_F(GeneraFacturacionTest, KindOneStopsAt99999ThroughTheRealDialog)
{
    B::setDialogoNumeracion({});
    threeUsers();
    db.addRun({.number = "0001"});
    // 99996 leaves room for exactly three invoices, 99997 to 99999.
    db.addInvoice({.number = "99996", .run = "0001"});
    {
        whenShown<B::NumeracionDialogo>([](B::NumeracionDialogo& d) {
            EXPECT_EQ(d.MkNumFactCli()->Text(), "99997");
            d.cmdOK()->click();
        });
        ScriptedPrompts prompts;
        prompts->expect(kSummaryQuestion, kSummaryFlags, kTitle, platform::mb::No);
        prompts->expect(kEditQuestion, platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::No);
        EXPECT_TRUE(generate(2012, 2));
    }
    EXPECT_EQ(db.count("FACTURAS_PAGADORES", "NUM_FACT = '0002'"), 3);
    EXPECT_EQ(platform::CLng(db.scalar("SELECT MAX(NUMFACT_FACTPAG) FROM FACTURAS_PAGADORES")), 99999);

    const QStringList before = snapshot();
    // Set before the dialog, so a dialog that never shows leaves a text that fails the check.
    QString proposal = "<not shown>";
    whenShown<B::NumeracionDialogo>([&](B::NumeracionDialogo& d) {
        // ClipText reads the box's raw text: the proposal 100000 does not fit five digits and is
        // not put in.
        proposal = d.MkNumFactCli()->ClipText();
        // A typed 99998 would need 99998 to 100000 for three invoices.
        d.MkNumFactCli()->setText("99998");
        d.cmdOK()->click();
    });
    ScriptedPrompts prompts;
    // First a notice that the proposal does not fit, then, after OK, the refusal, both before
    // anything is written.
    prompts->expect("No hay números suficientes para esta facturación: el número propuesto, 100000, no cabe en las "
                    "cinco cifras del número de factura (hasta el 99999).",
                    platform::mb::OKOnly + platform::mb::Exclamation, kTitle, platform::mb::OK);
    prompts->expect("¡Proceso cancelado!\r\rNo hay números suficientes para esta facturación: sus 3 facturas irían "
                    "del 99998 al 100000, y el número de factura tiene cinco cifras (hasta el 99999).\rCorrija esta "
                    "situación e intente generar de nuevo la facturación.",
                    platform::mb::OKOnly + platform::mb::Critical, kTitle, platform::mb::OK);
    EXPECT_FALSE(generate(2012, 3));
    // The box was left empty.
    EXPECT_EQ(proposal, "");
    EXPECT_EQ(snapshot(), before);
}

} // namespace
