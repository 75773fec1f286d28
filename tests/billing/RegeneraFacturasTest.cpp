/*
 * Checks the deletion of a billing run's payer invoices and their regeneration against a fixture
 * database, reading back the invoices, their lines and the year-2012 counters in NUMFACT. SetUp
 * points both the global connection string and the DataEnv TARVO connection at that database, adds
 * a contract, a concept and run 0001, and opens `grid` as a separate connection passed to the
 * deletion. The numbering dialog is replaced through setDialogoNumeracion, and ScriptedPrompts
 * checks each expected box's text, flags and title and gives its answer. TearDown empties the
 * dialog hook, closes `grid`, then resets DataEnv and the globals.
 */
#include "billing/RegeneraFacturas.h"

#include "billing/PideNumFacturacion.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "platform/db/Connection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace B = billing;
namespace G = app::Globales;
namespace mb = platform::mb;
using platform::Variant;
using testsupport::DatabaseFixture;
using testsupport::kCompany;
using testsupport::kContract;

namespace {

// Every expected prompt in these tests carries this title.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// The question shown after invoices are generated; the regeneration test answers No to it.
const QString kSummaryQuestion = QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?");

class RegeneraFacturasTest : public ::testing::Test {
public:
    void SetUp() override
    {
        G::ResetWorkingState();
        app::DataEnv::Reset();
        // Both the global string and TARVO are set to the fixture's string, so code using either
        // reaches the same database.
        G::CadenaConexion = db.connectionString();
        app::DataEnv::TARVO().setConnectionString(db.connectionString());
        db.addContract({});
        db.addConcept({});
        db.addRun({});
        // `grid` is opened after the rows are added and is the connection whose Errors() the
        // refused-deletion test reads.
        grid.Open(db.connectionString());
    }
    void TearDown() override
    {
        B::setDialogoNumeracion({});
        grid.Close();
        app::DataEnv::Reset();
        G::ResetWorkingState();
    }

    // Deletes before inserting so NUMFACT holds one row, which counters() reads back by year 2012
    // alone; the parameters fill company, contract, invoice counter and per-user counter in that
    // order.
    void storeCounters(int invoice, int user)
    {
        db.execute("DELETE FROM NUMFACT");
        db.execute("INSERT INTO NUMFACT VALUES (?1, ?2, 2012, ?3, ?4)",
                   {Variant(kCompany), Variant(kContract), Variant(invoice), Variant(user)});
    }
    // (invoice counter, per-user counter) of 2012.
    std::pair<int, int> counters()
    {
        // Reads each counter as its own scalar and converts the Variant with CLng.
        return {platform::CLng(db.scalar("SELECT ULTNUMFACT_NUMFACT FROM NUMFACT WHERE ANYOFACT_NUMFACT = 2012")),
                platform::CLng(db.scalar("SELECT ULTNUMFACTUSU_NUMFACT FROM NUMFACT WHERE ANYOFACT_NUMFACT = 2012"))};
    }
    // Quotes the run number itself, e.g. invoicesOf("0001") counts rows with NUM_FACT = '0001'.
    int invoicesOf(const char* run) { return db.count("FACTURAS_PAGADORES", QStringLiteral("NUM_FACT = '%1'").arg(run)); }
    // Expects an already-quoted, comma-separated list such as "'00010', '00011'", placed inside IN
    // (...).
    int linesOf(const QString& invoices)
    {
        return db.count("FACTURAS_PAGADORES_DETALLES", "NUMFACT_FACTPAG IN (" + invoices + ")");
    }

    // The record of run 0001: January 2012, issued on 2012-02-01, with client numbering starting
    // at "0005"; the regeneration test finds invoices 00005 to 00007 from it.
    static B::RegistroFacturacion run()
    {
        B::RegistroFacturacion r;
        r.COD_EMPRESA = kCompany;
        r.COD_CTO = kContract;
        r.ANYO_FACT = "12";
        r.NUM_FACT = "0001";
        r.COD_CEJER = 1;
        r.TPERFACT_FACT = 1;
        r.AÑOP_FACT = 2012;
        r.MES_FACT = 1;
        r.FECINI_FACT = platform::DateSerial(2012, 1, 1);
        r.FECFIN_FACT = platform::DateSerial(2012, 1, 31);
        r.TIPONUMFACTUSUS_FACT = 1;
        r.FECEMI_FACT = platform::DateSerial(2012, 2, 1);
        r.TIVA_FACT = 7;
        r.METODOFACTURA_FACT = 1;
        r.TIPONUMFACT_FACT = 1;
        r.NUMFACTCLI_FACT = "0005";
        r.NUMFACTPAG_FACT = "-1";
        return r;
    }
    // Holds the same values that the regeneration and cancel tests find in it after the call: year
    // "12", run "0001", client number "0005", user number "-1", document "FACT".
    static B::RegistroNumeracion numbering() { return {"12", "0001", "0005", "-1", "FACT"}; }

    // Three billed users of the run's payer.
    void threeUsers()
    {
        // Each user gets the default concept and a distinct surname, APELLIDO1 to APELLIDO3;
        // regeneration then writes three invoices.
        for (int user : {1, 2, 3}) {
            db.addUser({.code = user, .surname1 = QStringLiteral("APELLIDO%1").arg(user)});
            db.addUserConcept({.user = user});
        }
    }

    DatabaseFixture db;
    // The run window's own data connection.
    platform::db::Connection grid;
};

// Run 0001: invoices 00010 and 00011 with lines; run 0002: invoice 00020.
void twoRuns(DatabaseFixture& db)
{
    db.addRun({.number = "0002", .month = 2, .start = "2012-02-01", .end = "2012-02-29"});
    db.addInvoice({.number = "00010", .userNumber = "0001"});
    db.addInvoiceLine({.number = "00010", .userNumber = "0001", .order = 1});
    db.addInvoiceLine({.number = "00010", .userNumber = "0001", .order = 2});
    db.addInvoice({.number = "00011", .userNumber = "0002"});
    db.addInvoiceLine({.number = "00011", .userNumber = "0002"});
    db.addInvoice({.number = "00020", .userNumber = "0009", .run = "0002"});
    db.addInvoiceLine({.number = "00020", .userNumber = "0009"});
}

// Each case starts from counters (50, 50). Deleting a run recomputes them from the invoices that
// remain. A refusal deletes nothing, returns 0 and keeps (50, 50). Run 0003 has no invoices, so it
// deletes nothing but still recomputes to (20, 9).
TEST_F(RegeneraFacturasTest, DeletingARunsInvoices)
{
    struct Case {
        const char* name;
        const char* run;
        bool ask;
        int answer; // 0: not asked
        int expected;
        std::pair<int, int> counters;
        int run1Left, run2Left;
    };
    const std::vector<Case> cases = {
        {"without asking; lines go by the cascade, counters fall back", "0002", false, 0, 1, {11, 2}, 2, 0},
        {"asked and confirmed", "0001", true, mb::Yes, 2, {20, 9}, 0, 1},
        {"asked and refused", "0001", true, mb::No, 0, {50, 50}, 2, 1},
        {"a run without invoices deletes nothing but recomputes", "0003", false, 0, 0, {20, 9}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each iteration removes all invoices and every run except 0001, then rebuilds runs 0002
        // and 0003 and their invoices, so cases do not see each other's deletions.
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        db.execute("DELETE FROM FACTURACION WHERE NUM_FACT <> '0001'");
        twoRuns(db);
        db.addRun({.number = "0003", .month = 3, .start = "2012-03-01", .end = "2012-03-31"});
        storeCounters(50, 50);
        // All three runs are marked -1 so the check below can show the deletion leaves the run
        // rows untouched.
        db.execute("UPDATE FACTURACION SET GENFACTUSUS_FACT = -1");
        ScriptedPrompts prompts;
        if (c.ask)
            prompts->expect(QStringLiteral("Se van a eliminar definitivamente %1 Facturas de Pagador de la base de "
                                           "datos.\r\r¿Desea continuar?")
                                .arg(c.answer == mb::No ? 2 : c.expected),
                            mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, c.answer);
        // A refusal is followed by a "Proceso cancelado." box.
        if (c.answer == mb::No)
            prompts->expect(QStringLiteral("Proceso cancelado."), mb::OKOnly | mb::Exclamation, kTitle, mb::OK);

        EXPECT_EQ(B::EliminaFacturasPag(kCompany, kContract, "12", QString::fromLatin1(c.run), grid, c.ask),
                  c.expected);

        EXPECT_EQ(invoicesOf("0001"), c.run1Left);
        EXPECT_EQ(invoicesOf("0002"), c.run2Left);
        EXPECT_EQ(linesOf("'00010', '00011'"), c.run1Left == 0 ? 0 : 3);
        EXPECT_EQ(linesOf("'00020'"), c.run2Left == 0 ? 0 : 1);
        EXPECT_EQ(counters(), c.counters);
        EXPECT_EQ(db.count("FACTURACION", "GENFACTUSUS_FACT <> 0"), 3) << "the run rows stay as they were";
        const auto& shown = prompts->shown();
        // A beep is the first thing shown exactly when the question is asked.
        EXPECT_EQ(!shown.empty() && shown.front().kind == platform::ShownPrompt::Kind::Beep, c.ask);
    }
}

// The trigger makes the database abort the delete. The first box names the table; the second shows
// `grid`'s first error as "number - description". All invoices and lines stay, and counters are
// still recomputed from them to (20, 9).
TEST_F(RegeneraFacturasTest, ADeletionTheDatabaseRefusesLeavesEveryInvoice)
{
    twoRuns(db);
    storeCounters(50, 50);
    db.execute("CREATE TRIGGER refuse BEFORE DELETE ON FACTURAS_PAGADORES BEGIN SELECT RAISE(ABORT, 'bloqueada'); END");
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("No ha sido posible eliminar las Facturas de Pagador de la tabla "
                                   "\"FACTURAS_PAGADORES\"."),
                    mb::OKOnly | mb::Critical, kTitle, mb::OK);
    // Answers the second box, whose text comes from the database error and so is not fixed in
    // advance.
    prompts->answer(mb::OK);

    EXPECT_EQ(B::EliminaFacturasPag(kCompany, kContract, "12", "0001", grid, false), 0);

    const auto boxes = prompts->messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Asserted first so Item(0) is read only when an error exists.
    ASSERT_GT(grid.Errors().Count(), 0);
    EXPECT_EQ(boxes[1].text,
              QString::number(grid.Errors().Item(0).number) + " - " + grid.Errors().Item(0).description);
    EXPECT_EQ(boxes[1].flags, mb::OKOnly | mb::Critical);
    EXPECT_EQ(invoicesOf("0001"), 2);
    EXPECT_EQ(linesOf("'00010', '00011'"), 3);
    EXPECT_EQ(counters(), std::make_pair(20, 9)) << "recomputed all the same";
}

// The deletion and the counters go in together: counters that cannot be
// stored leave every invoice and every counter as it was.
TEST_F(RegeneraFacturasTest, CountersThatCannotBeStoredLeaveEveryInvoice)
{
    twoRuns(db);
    storeCounters(50, 50);
    // The trigger refuses any NUMFACT update, so both counter messages appear; invoices, lines and
    // the (50, 50) counters stay as they were, and transactionLevel() of 0 shows no transaction is
    // left open on `grid`.
    db.execute("CREATE TRIGGER refuse BEFORE UPDATE ON NUMFACT BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Error al actualizar la tabla NUMFACT."), mb::OKOnly | mb::Critical, kTitle, mb::OK);
    prompts->expect(QStringLiteral("No ha sido posible actualizar los números de facturas en la tabla \"CONTRATOS\"."),
                    mb::OKOnly | mb::Critical, kTitle, mb::OK);

    EXPECT_EQ(B::EliminaFacturasPag(kCompany, kContract, "12", "0001", grid, false), 0);

    EXPECT_EQ(invoicesOf("0001"), 2);
    EXPECT_EQ(linesOf("'00010', '00011'"), 3);
    EXPECT_EQ(counters(), std::make_pair(50, 50));
    EXPECT_EQ(grid.transactionLevel(), 0);
}

// Counters start at (40, 0) and the hook records them while the dialog is shown, proving nothing
// is stored before it. Afterwards they are (7, 0): recomputed from invoices 00005 to 00007, not
// advanced from 40. The summary question is answered No.
TEST_F(RegeneraFacturasTest, RegenerationAsksWithYearAndNumberHiddenAndWritesTheRunsInvoices)
{
    threeUsers();
    storeCounters(40, 0);
    std::optional<B::PeticionNumeracion> asked;
    std::pair<int, int> countersWhenAsked;
    B::setDialogoNumeracion([&](const B::PeticionNumeracion& p) {
        asked = p;
        countersWhenAsked = counters();
        // Hidden year and number: the dialog answers what it was given.
        G::AnyoFacturaSeleccionado = p.anyo;
        G::NumFacturaSeleccionado = p.numFactura;
        G::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
    });
    ScriptedPrompts prompts;
    prompts->expect(kSummaryQuestion, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);

    B::RegistroFacturacion r = run();
    B::RegistroNumeracion n = numbering();
    EXPECT_EQ(B::GeneraFacturasPagadorDeFacturacion(r, n), 3);

    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->ocultarNumFactura);
    EXPECT_EQ(asked->titulo, QStringLiteral("Numeración de Facturas"));
    EXPECT_EQ(asked->anyo, QStringLiteral("12"));
    EXPECT_EQ(asked->numFactura, QStringLiteral("0005"));
    EXPECT_EQ(asked->numFacturaUsuario, QStringLiteral("-1"));
    EXPECT_EQ(asked->tipoNumFact, 1);
    EXPECT_EQ(asked->codContrato, kContract);
    EXPECT_EQ(asked->tipoDocumento, QStringLiteral("FACT"));
    EXPECT_EQ(asked->tipoNumFactUsuarios, 1);
    EXPECT_EQ(countersWhenAsked, std::make_pair(40, 0)) << "nothing stored before the dialog";

    EXPECT_EQ(n.Anyo, QStringLiteral("12"));
    EXPECT_EQ(n.NumFacturacion, QStringLiteral("0001"));
    EXPECT_EQ(n.NumFacturaCli, QStringLiteral("0005"));
    EXPECT_EQ(n.NumFacturaUsu, QStringLiteral("-1"));
    EXPECT_EQ(n.TipoDocumento, QStringLiteral("FACT"));

    EXPECT_EQ(invoicesOf("0001"), 3);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES", "NUMFACT_FACTPAG IN ('00005', '00006', '00007')"), 3);
    EXPECT_EQ(linesOf("'00005', '00006', '00007'"), 3);
    EXPECT_EQ(counters(), std::make_pair(7, 0)) << "recomputed afterwards";
    EXPECT_EQ(platform::CLng(db.scalar("SELECT GENFACTUSUS_FACT FROM FACTURACION WHERE NUM_FACT = '0001'")), 0)
        << "the run is not marked";
    // The wait cursor is back to 0 and TARVO has no open transaction after the call.
    EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
    EXPECT_EQ(app::DataEnv::TARVO().transactionLevel(), 0);
}

TEST_F(RegeneraFacturasTest, CancelWritesNothing)
{
    threeUsers();
    db.addRun({.number = "0002", .month = 2, .start = "2012-02-01", .end = "2012-02-29"});
    // Invoice 00009 of run 0002 would make recomputed counters at least 9, so counters that stay
    // at (0, 0) show nothing was recomputed on cancel.
    db.addInvoice({.number = "00009", .userNumber = "0004", .run = "0002", .user = 1});
    storeCounters(0, 0);
    struct Case {
        const char* name;
        QString year; // what the dialog answers
    };
    // Both answers, "-1" and an empty string, cancel the same way with the same message.
    const std::vector<Case> cases = {{"Cancel", "-1"}, {"a dialog that closed itself", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook writes the case's answer into all three globals, the year and both numbers.
        B::setDialogoNumeracion([&](const B::PeticionNumeracion&) {
            G::AnyoFacturaSeleccionado = c.year;
            G::NumFacturaSeleccionado = c.year;
            G::NumFacturaUsuarioSeleccionado = c.year;
        });
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("Operación cancelada por el usuario."), mb::OKOnly | mb::Exclamation, kTitle,
                        mb::OK);
        B::RegistroFacturacion r = run();
        B::RegistroNumeracion n = numbering();
        EXPECT_EQ(B::GeneraFacturasPagadorDeFacturacion(r, n), 0);
        EXPECT_EQ(invoicesOf("0001"), 0);
        EXPECT_EQ(n.Anyo, QStringLiteral("12"));
        EXPECT_EQ(n.NumFacturaCli, QStringLiteral("0005"));
        // Stored only with invoices: as they were.
        EXPECT_EQ(counters(), std::make_pair(0, 0));
        EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
    }
}

TEST_F(RegeneraFacturasTest, AFailureLeavesTheRunWithoutInvoices)
{
    // Counters start at (2, 0) in each case, and each failure must leave them there with no
    // invoices or lines, one message box, the cursor reset and no open transaction.
    threeUsers();
    struct Case {
        const char* name;
        const char* trigger;
        QString messageStart;
    };
    const std::vector<Case> cases = {
        {"the counters refused once the invoices were written",
         "CREATE TRIGGER refuse BEFORE UPDATE ON NUMFACT WHEN EXISTS (SELECT 1 FROM FACTURAS_PAGADORES) "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
         "Error al actualizar la tabla NUMFACT."},
        // Last: the user stays without a way of payment.
        {"an error that stops the writing", "UPDATE USUARIOS SET FORPAGO_USU = NULL WHERE COD_USU = 3",
         "No se ha generado la facturación: no se ha guardado ningún dato."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case's trigger is dropped before each case; the second case's statement is an
        // UPDATE, not a trigger, so its change stays.
        db.execute("DROP TRIGGER IF EXISTS refuse");
        db.execute(QString::fromUtf8(c.trigger));
        storeCounters(2, 0);
        B::setDialogoNumeracion([](const B::PeticionNumeracion& p) {
            G::AnyoFacturaSeleccionado = p.anyo;
            G::NumFacturaSeleccionado = p.numFactura;
            G::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
        });
        ScriptedPrompts prompts;
        // Answers OK to whichever box appears; its text is then checked only by prefix.
        prompts->answer(mb::OK);
        B::RegistroFacturacion r = run();
        B::RegistroNumeracion n = numbering();
        EXPECT_EQ(B::GeneraFacturasPagadorDeFacturacion(r, n), 0);

        ASSERT_EQ(prompts->messageBoxes().size(), 1u);
        EXPECT_TRUE(prompts->messageBoxes()[0].text.startsWith(c.messageStart))
            << prompts->messageBoxes()[0].text.toStdString();
        EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 0);
        EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), 0);
        EXPECT_EQ(counters(), std::make_pair(2, 0));
        EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
        EXPECT_EQ(app::DataEnv::TARVO().transactionLevel(), 0);
    }
}

} // namespace
