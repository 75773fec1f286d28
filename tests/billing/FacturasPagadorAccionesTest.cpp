/*
 * Tests of the actions on a run's payer invoices. ActualizaRecibosProxRemesa asks whether to set
 * or clear the "Próx. Rem." mark, confirms, and writes the mark through ProximaRemesaValor over
 * the run's selection. ActualizaEstadosRecibos and ActualizaEstadosFacturas open a state dialog on
 * that selection. The fixture registers ReceiptStatesStandIn and InvoiceStatesStandIn under the
 * two dialog form names; when shown, they record what they received into the shared Seen::last()
 * and accept themselves. Every routine gets the fixture's grid connection, and marks() reads each
 * invoice's mark back through the fixture's own connection.
 */
#include "billing/EstadosDialogo.h"
#include "billing/FacturasPagadorAcciones.h"

#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace B = billing;
namespace mb = platform::mb;
using platform::Variant;
using platform::db::Recordset;
using testsupport::DatabaseFixture;
using testsupport::InvoiceRow;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
// Selects run 0001 of year 12 for company E01 and contract C0001. The invoice 00099 that
// addInvoices adds under run 0002 never matches it, which is how the tests check that other runs
// stay untouched.
const QString kRunCriterion =
    QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'");
const QString kNothingToUpdate =
    QStringLiteral("No existe ninguna factura para actualizar. No se han efectuado cambios.");
const QString kCancelled = QStringLiteral("Operación cancelada por el usuario.");
const QString kMarkTitle = QStringLiteral("Valor de la marca \"Próx. Rem.\"");
// Lines are broken with \r, as in the texts the routines show; the box offers Yes to set the mark,
// No to clear it and Cancel.
const QString kMarkQuestion = QStringLiteral("Marca \"Próx. Rem.\":\r\r"
                                             "· Para \"ACTIVARLA\" pulse \"Sí\"\r"
                                             "· Para \"DESACTIVARLA\" pulse \"No\"\r"
                                             "· Para Cancelar la operación pulse \"Cancelar\"");

// Confirmation text with the verb put in, ACTIVARÁ for setting and DESACTIVARÁ for clearing; the
// rest is fixed, so only the verb tells the two confirmations apart.
QString confirmation(const char* word)
{
    return QStringLiteral("Esta operación ") + QString::fromUtf8(word) +
           QStringLiteral(" la marca \"Póx.Rem.\" en todas las facturas cuya forma de pago sea \"ADEUDO EN CUENTA\" y "
                          "el estado del recibo sea \"Pendiente o Devuelto(nº vez)\".\r\r"
                          "Una vez realizada, esta operación no podrá ser deshecha.\r\r\r"
                          "¿Desea continuar con el proceso?");
}

// Closing report: report("ACTIVADO", 2) gives "Se ha ACTIVADO la marca "Póx.Rem." en 2 facturas.",
// where the count is the number the routine returns.
QString report(const char* word, int count)
{
    return QStringLiteral("Se ha ") + QString::fromUtf8(word) + QStringLiteral(" la marca \"Póx.Rem.\" en ") +
           QString::number(count) + QStringLiteral(" facturas.");
}

// What a stand-in state dialog saw while it was shown.
struct Seen {
    // How many times showEvent ran; the action tests expect exactly one show, the no-invoice test
    // none.
    int shown = 0;
    // A copy of the dialog's RsFacturas, kept so the test can see after the call that the routine
    // closed it and that no one else holds it.
    std::shared_ptr<Recordset> recordset;
    // The -1 defaults stay when RsFacturas is null or never open, which the expectations would
    // catch.
    int state = -1;
    int rows = -1;
    int fields = -1;
    bool updatable = false;
    int days = -1;
    // Starts true, so a dialog that was never shown cannot pass the no-parent check.
    bool hadParent = true;
    // The wait-cursor pointer while the dialog was up, compared with 0, the value the tests also
    // expect after every routine returns.
    int pointer = -1;
    // Runs while shown, on the recordset handed over.
    std::function<void(Recordset&)> act;

    // A function-local static shared by every dialog and test, so SetUp and TearDown reset it, and
    // the state test resets it per case.
    static Seen& last()
    {
        static Seen seen;
        return seen;
    }
};

// Base supplies the members the routines fill in before showing: RsFacturas and, for
// DialogoEstadosFactura, DiasVencimiento. QDialog supplies the show and the accept that end the
// routine's modal wait.
template <class Base>
class StandInDialog : public QDialog, public Base {
protected:
    // Records everything at show time, runs act on the open recordset as a user's edits would,
    // then closes itself.
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        Seen& seen = Seen::last();
        ++seen.shown;
        seen.recordset = this->RsFacturas;
        seen.hadParent = parentWidget() != nullptr;
        seen.pointer = platform::WaitCursor::mousePointer();
        // A null recordset leaves state, rows and fields at -1.
        if (this->RsFacturas) {
            Recordset& rs = *this->RsFacturas;
            seen.state = rs.State();
            if (rs.State() == platform::db::adStateOpen) {
                seen.rows = rs.RecordCount();
                seen.fields = rs.fieldCount();
                // A recordset with a base table counts as one the dialog can write through, as act
                // does with Update.
                seen.updatable = !rs.baseTable().isEmpty();
                if (seen.act)
                    seen.act(rs);
            }
        }
        // Only DialogoEstadosFactura has DiasVencimiento; the receipt dialog leaves days at -1,
        // the value its case expects.
        if constexpr (std::is_base_of_v<B::DialogoEstadosFactura, Base>)
            seen.days = this->DiasVencimiento;
        // Accepting through a zero-time timer lets the show finish first and closes the dialog on
        // the next turn of its event loop, so the routine's wait returns accepted.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

class ReceiptStatesStandIn : public StandInDialog<B::DialogoEstados> {};
class InvoiceStatesStandIn : public StandInDialog<B::DialogoEstadosFactura> {};

class EstadosAccionesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        testsupport::connectProgram(db);
        Seen::last() = Seen{};
        // Registered under the form names the routines create, so the routines get these dialog
        // classes; TearDown undoes the registration.
        platform::registerFormMakerAs<ReceiptStatesStandIn>(QStringLiteral("frmESTADOSRECIBO"));
        platform::registerFormMakerAs<InvoiceStatesStandIn>(QStringLiteral("frmESTADOSFACTURA"));
        // Opened on the same database file the fixture writes.
        grid.Open(db.connectionString());
    }
    void TearDown() override
    {
        // The makers go before the connections close, and Seen is cleared again so a later test
        // starts from the defaults.
        platform::unregisterFormMaker(QStringLiteral("frmESTADOSRECIBO"));
        platform::unregisterFormMaker(QStringLiteral("frmESTADOSFACTURA"));
        Seen::last() = Seen{};
        grid.Close();
        testsupport::disconnectProgram();
    }

    // Invoices of run 0001, numbered 00001 up, with payment form and receipt
    // state; a last invoice of run 0002 that no criterion of run 0001 selects.
    void addInvoices(const std::vector<std::pair<QString, QString>>& forms, bool marked)
    {
        // n counts from 1 and is padded to five digits: the third pair becomes invoice 00003.
        int n = 0;
        for (const auto& [form, receipt] : forms) {
            ++n;
            db.addInvoice({.number = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')),
                           .paymentForm = form,
                           .receiptState = receipt,
                           .nextRemittance = marked});
        }
        // Always added last, under run 0002 and with the same mark as the others.
        db.addInvoice({.number = QStringLiteral("00099"), .run = QStringLiteral("0002"), .nextRemittance = marked});
    }
    void setMark(const QString& number, bool marked)
    {
        // Matches by number alone across runs; the numbers are distinct in every arrangement here.
        db.execute("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = ?1 WHERE NUMFACT_FACTPAG = ?2",
                   {Variant(marked), Variant(number)});
    }
    // NUMFACT_FACTPAG -> PROXREM_FACTPAG of every invoice.
    std::map<QString, bool> marks()
    {
        std::map<QString, bool> result;
        // Read through the fixture's connection rather than grid, after the routine has returned.
        auto rs = db.connection().Execute(
            "SELECT NUMFACT_FACTPAG, PROXREM_FACTPAG FROM FACTURAS_PAGADORES ORDER BY NUMFACT_FACTPAG");
        for (; !rs->isEOF(); rs->MoveNext())
            result[platform::CStr(rs->value(0))] = platform::CBool(rs->value(1));
        return result;
    }

    DatabaseFixture db;
    // The run window's grid connection, which the window hands over.
    platform::db::Connection grid;
};

// The five invoices of the marking cases.
const std::vector<std::pair<QString, QString>> kFive = {
    {"AC", "PE"}, {"AC", "D2"}, {"TR", "PE"}, {"AC", "CO"}, {"AC", "NR"}};

TEST_F(EstadosAccionesTest, MarkingTheRunsInvoices)
{
    struct Case {
        const char* name;
        bool initiallyMarked;
        std::vector<QString> alsoMarked; // of run 0001, before the call
        int first;                       // answer to the Yes/No/Cancel box
        int confirm;                     // answer to the confirmation (0: not asked)
        int expected;
        std::vector<QString> markedAfter; // of run 0001
    };
    // Worked from kFive: only 00001 (AC/PE) and 00002 (AC/D2) get the mark, so setting counts 2.
    // With 00001 and 00003 already marked only 00002 changes, so 1. Clearing counts only rows that
    // were marked: five when all are, two when 00003 and 00004 are. Cancel, or a No to the
    // confirmation, returns 0 and changes nothing.
    const std::vector<Case> cases = {
        {"setting marks direct debits pending or returned", false, {}, mb::Yes, mb::Yes, 2, {"00001", "00002"}},
        {"setting leaves marked rows uncounted", false, {"00001", "00003"}, mb::Yes, mb::Yes, 1,
         {"00001", "00002", "00003"}},
        {"setting with nothing to mark reports 0", false, {"00001", "00002"}, mb::Yes, mb::Yes, 0,
         {"00001", "00002"}},
        {"clearing counts every marked row", true, {}, mb::No, mb::Yes, 5, {}},
        {"clearing counts only marked rows", false, {"00003", "00004"}, mb::No, mb::Yes, 2, {}},
        {"Cancel changes nothing", false, {"00004"}, mb::Cancel, 0, 0, {"00004"}},
        {"No to the confirmation of setting", false, {}, mb::Yes, mb::No, 0, {}},
        {"No to the confirmation of clearing", true, {}, mb::No, mb::No, 0,
         {"00001", "00002", "00003", "00004", "00005"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        addInvoices(kFive, c.initiallyMarked);
        for (const QString& number : c.alsoMarked)
            setMark(number, true);
        // 00099 is created with the initial mark and lies outside kRunCriterion, so its mark must
        // survive every case unchanged.
        const bool otherRunMarked = c.initiallyMarked;

        ScriptedPrompts prompts;
        // The first box defaults to its third button, Cancel.
        prompts->expect(kMarkQuestion, mb::YesNoCancel | mb::Question | mb::DefaultButton3, kMarkTitle, c.first);
        // In the Cancel case the word is never used, since no confirmation is expected.
        const char* word = c.first == mb::Yes ? "ACTIVARÁ" : "DESACTIVARÁ";
        // The expected boxes follow the routine's path: the confirmation only after Yes or No, the
        // report only after a Yes to it, and the cancellation notice after Cancel or a No to the
        // confirmation.
        if (c.confirm != 0)
            prompts->expect(confirmation(word), mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, c.confirm);
        if (c.confirm == mb::Yes)
            prompts->expect(report(c.first == mb::Yes ? "ACTIVADO" : "DESACTIVADO", c.expected),
                            mb::OKOnly | mb::Information, kTitle, mb::OK);
        else
            prompts->expect(kCancelled, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);

        // The routine returns the number of invoices whose mark changed.
        EXPECT_EQ(B::ActualizaRecibosProxRemesa(kRunCriterion, grid), c.expected);

        // Every invoice of run 0001 starts unmarked in the expectation; markedAfter lists the
        // exceptions.
        std::map<QString, bool> expected;
        for (const char* number : {"00001", "00002", "00003", "00004", "00005"})
            expected[QString::fromLatin1(number)] = false;
        for (const QString& number : c.markedAfter)
            expected[number] = true;
        expected[QStringLiteral("00099")] = otherRunMarked;
        EXPECT_EQ(marks(), expected);
        // The wait cursor is back to 0 on every path, the cancelled ones included.
        EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
    }
}

TEST_F(EstadosAccionesTest, OnlyPendingOrReturnedDirectDebitsGetTheMark)
{
    struct Case {
        const char* form;
        const char* receipt;
        bool marked;
    };
    // Only payment form AC with receipt state PE or D1 to D3 gets the mark, 4 of the 15 rows;
    // every other receipt state and every other payment form is skipped.
    const std::vector<Case> cases = {
        {"AC", "PE", true},  {"AC", "D1", true},  {"AC", "D2", true},  {"AC", "D3", true},
        {"AC", "NR", false}, {"AC", "EM", false}, {"AC", "PR", false}, {"AC", "CO", false},
        {"AC", "R1", false}, {"AC", "R2", false}, {"AC", "R3", false}, {"AC", "AN", false},
        {"TR", "PE", false}, {"EF", "D1", false}, {"CH", "D3", false},
    };
    std::vector<std::pair<QString, QString>> rows;
    for (const Case& c : cases)
        rows.emplace_back(QString::fromLatin1(c.form), QString::fromLatin1(c.receipt));
    addInvoices(rows, false);

    // The selection is built on grid in invoice order and handed to ProximaRemesaValor directly,
    // with true for setting.
    auto selection = app::FBDatos::CreaRecordsetADO(
        "SELECT * FROM FACTURAS_PAGADORES WHERE " + kRunCriterion + " ORDER BY NUMFACT_FACTPAG", grid);
    ASSERT_TRUE(selection);
    ScriptedPrompts prompts;
    // A plain Yes is queued ahead of the expected report for a box whose text the test leaves
    // unchecked.
    prompts->answer(mb::Yes);
    prompts->expect(report("ACTIVADO", 4), mb::OKOnly | mb::Information, kTitle, mb::OK);
    EXPECT_EQ(B::ProximaRemesaValor(*selection, true), 4);

    const std::map<QString, bool> after = marks();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].form) + "/" + cases[i].receipt);
        // Case i is invoice i + 1 padded to five digits: the fifth case is 00005.
        EXPECT_EQ(after.at(QStringLiteral("%1").arg(int(i) + 1, 5, 10, QLatin1Char('0'))), cases[i].marked);
    }
    EXPECT_FALSE(after.at(QStringLiteral("00099")));
    // The test opened the selection, so the test closes it.
    selection->Close();
}

TEST_F(EstadosAccionesTest, AFailedMarkingNamesTheInvoiceAndWhatFailedAndChangesNoMark)
{
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        QString failing; // the invoice being written
        QString cause;   // the text's end: the cause and its number
        // When set, the failure concerns the database as a whole, and the box text is compared
        // whole instead of by its parts.
        QString plain{}; // the whole text, for a failure of the database as a whole
    } cases[] = {
        {"another user marked the second invoice after it was read", [&] { setMark(QStringLiteral("00002"), true); },
         QStringLiteral("00002"), QStringLiteral(" (error -2147217864).")},
        {"a full disk",
         [&] {
             // Every written invoice needs new pages; the file may grow by one.
             grid.database().execute(QStringLiteral("CREATE TABLE RELLENO (B BLOB)"));
             grid.database().execute(QStringLiteral("CREATE TRIGGER CRECE AFTER UPDATE ON FACTURAS_PAGADORES BEGIN "
                                                    "INSERT INTO RELLENO VALUES (ZEROBLOB(3000)); END"));
             const int pages = platform::CLng(grid.database().query(QStringLiteral("PRAGMA page_count")).value(0, 0));
             // page_count is read after the table and trigger exist, so the limit is one page
             // above the file as it stands when the marking starts.
             grid.database().execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1));
         },
         QStringLiteral("00002"), QString(),
         QStringLiteral("No queda espacio libre en el disco donde está la base de datos, y sin él no se puede trabajar "
                        "con ella.\r\rLibere espacio en esa unidad (borre o lleve a otra unidad lo que no necesite) y "
                        "repita la operación.\r\rActualización NO realizada: no se ha cambiado ninguna factura.")},
    };
    // Three markable invoices, 00001 to 00003, so a failure at 00002 comes after 00001 has been
    // written.
    addInvoices({{"AC", "PE"}, {"AC", "D1"}, {"AC", "D2"}}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh selection per case, read before breakIt, so it holds the values from before the
        // other user's change.
        auto selection = app::FBDatos::CreaRecordsetADO(
            "SELECT * FROM FACTURAS_PAGADORES WHERE " + kRunCriterion + " ORDER BY NUMFACT_FACTPAG", grid);
        ASSERT_TRUE(selection);
        c.breakIt();
        // before is taken after breakIt, so it includes the other user's mark on 00002.
        const auto before = marks();

        ScriptedPrompts prompts;
        // Yes and then OK are queued for the routine's question and the failure box.
        prompts->answer(mb::Yes);
        prompts->answer(mb::OK);
        EXPECT_EQ(B::ProximaRemesaValor(*selection, true), 0);

        const auto boxes = prompts->messageBoxes();
        ASSERT_FALSE(boxes.empty());
        // A one-row failure names the invoice, the cause with its number and the all-or-nothing
        // ending; the full-disk case has its whole text instead.
        if (!c.plain.isEmpty()) {
            EXPECT_EQ(boxes.back().text, c.plain);
            EXPECT_EQ(boxes.back().flags, mb::OKOnly | mb::Critical);
        } else {
            EXPECT_TRUE(boxes.back().text.startsWith(
                QStringLiteral("No se ha podido cambiar la marca \"Próx. Rem.\" de la factura Nº ") + c.failing +
                QStringLiteral(": ")))
                << boxes.back().text.toStdString();
            EXPECT_TRUE(boxes.back().text.contains(c.cause)) << boxes.back().text.toStdString();
            EXPECT_TRUE(boxes.back().text.endsWith(
                QStringLiteral(".\r\rActualización NO realizada: no se ha cambiado ninguna factura.")));
            EXPECT_EQ(boxes.back().flags, mb::OKOnly | mb::Critical);
        }
        EXPECT_EQ(boxes.back().title, kTitle);
        EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
        // All or nothing: the first row, written before the error, lost its
        // mark again.
        EXPECT_EQ(marks(), before);
        selection->Close();
        // The first case's mark on 00002 is cleared, so the next case starts with all three
        // invoices unmarked.
        setMark(QStringLiteral("00002"), false);
    }
}

// Another desk holds the write lock longer than the wait: one plain box,
// and no invoice's mark changed.
TEST_F(EstadosAccionesTest, WhileAnotherDeskWritesTheMarkingSaysSoPlainlyAndChangesNoMark)
{
    addInvoices({{"AC", "PE"}, {"AC", "D1"}}, false);
    auto selection = app::FBDatos::CreaRecordsetADO(
        "SELECT * FROM FACTURAS_PAGADORES WHERE " + kRunCriterion + " ORDER BY NUMFACT_FACTPAG", grid);
    ASSERT_TRUE(selection);
    const auto before = marks();
    // A second connection on the same file opens a write transaction and keeps it, as another desk
    // would.
    platform::db::Connection otherDesk(db.connectionString());
    otherDesk.Open();
    otherDesk.BeginTrans();
    otherDesk.executeAction(QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = 'OTRO PUESTO'"));
    // A 20 ms busy wait on grid makes the marking give up quickly instead of waiting on the other
    // transaction.
    grid.database().setBusyTimeout(20);

    ScriptedPrompts prompts;
    prompts->answer(mb::Yes);
    prompts->expect(QStringLiteral("Otro puesto está guardando cambios en la base de datos en este momento y no se ha "
                                   "podido escribir en ella.\r\rEspere un momento y repita la operación.\r\r"
                                   "Actualización NO realizada: no se ha cambiado ninguna factura."),
                    mb::OKOnly | mb::Critical, kTitle, mb::OK);
    EXPECT_EQ(B::ProximaRemesaValor(*selection, true), 0);
    // No pending answers shows the queued Yes was used, so the question came before the failure.
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    // The other transaction is rolled back before the marks are read back.
    otherDesk.RollbackTrans();
    EXPECT_EQ(marks(), before);
    selection->Close();
}

// The mark goes on pending and returned receipts only (presenting a return
// again is what it is for) and clearing it charges nothing: neither way
// brings the sent-receipt question, whatever went to the bank.
TEST_F(EstadosAccionesTest, TheMarkNeverAsksTheSentReceiptQuestion)
{
    struct Case {
        const char* name;
        bool valor;
        int changed;
        std::vector<QString> markedAfter;
    };
    // Setting changes 00001 to 00003, the three pending or returned receipts, while 00004 (EM)
    // stays clear and 00011 to 00014 stay marked. Clearing changes exactly those four marked
    // invoices, whatever their receipt state.
    const Case cases[] = {
        {"setting: pending and the two returned receipts", true, 3,
         {"00001", "00002", "00003", "00011", "00012", "00013", "00014"}},
        {"clearing: the sent receipts as well", false, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty invoice table.
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        // Unmarked: PE, D1, D3, EM (not markable); marked: EM, PR, CO, R1.
        addInvoices({{"AC", "PE"}, {"AC", "D1"}, {"AC", "D3"}, {"AC", "EM"}}, false);
        for (const auto& [number, receipt] : std::vector<std::pair<const char*, const char*>>{
                 {"00011", "EM"}, {"00012", "PR"}, {"00013", "CO"}, {"00014", "R1"}})
            db.addInvoice({.number = QString::fromLatin1(number), .receiptState = QString::fromLatin1(receipt),
                           .nextRemittance = true});

        ScriptedPrompts prompts;
        prompts->expect(kMarkQuestion, mb::YesNoCancel | mb::Question | mb::DefaultButton3, kMarkTitle,
                        c.valor ? mb::Yes : mb::No);
        prompts->expect(confirmation(c.valor ? "ACTIVARÁ" : "DESACTIVARÁ"), mb::YesNo | mb::Question | mb::DefaultButton2,
                        kTitle, mb::Yes);
        prompts->expect(report(c.valor ? "ACTIVADO" : "DESACTIVADO", c.changed), mb::OKOnly | mb::Information, kTitle,
                        mb::OK);
        EXPECT_EQ(B::ActualizaRecibosProxRemesa(kRunCriterion, grid), c.changed);
        std::map<QString, bool> expected;
        // Every invoice found, 00099 included, is expected unmarked unless markedAfter lists it.
        for (const auto& [number, marked] : marks())
            expected[number] = false;
        for (const QString& number : c.markedAfter)
            expected[number] = true;
        EXPECT_EQ(marks(), expected);
        // Exactly three boxes (the question, the confirmation and the report), so no other
        // question came in between.
        EXPECT_EQ(prompts->messageBoxes().size(), 3u);
    }
}

TEST_F(EstadosAccionesTest, TheStateDialogsReceiveTheRunsInvoicesAndTheyAreClosedAfterwards)
{
    addInvoices(kFive, false);
    // The column count of the whole table, to check the dialog got every column in its selection.
    const int columns = db.connection().Execute("SELECT * FROM FACTURAS_PAGADORES")->fieldCount();

    struct Case {
        const char* name;
        std::function<bool(platform::db::Connection&)> call;
        int days; // -1: no payment term
    };
    const std::vector<Case> cases = {
        {"receipt states", [](platform::db::Connection& cn) { return B::ActualizaEstadosRecibos(kRunCriterion, cn); },
         -1},
        {"invoice states",
         [](platform::db::Connection& cn) { return B::ActualizaEstadosFacturas(kRunCriterion, 30, cn); }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen::last() = Seen{};
        // The dialog saves a change through the recordset, row by row.
        Seen::last().act = [](Recordset& rs) {
            rs.MoveFirst();
            rs.setValue(QStringLiteral("ESTRECIBO_FACTPAG"), Variant(QStringLiteral("EM")));
            rs.Update();
        };
        // The previous case's dialog set 00001 to EM, so it goes back to PE before each call.
        db.execute("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'PE' WHERE NUMFACT_FACTPAG = '00001'");
        ScriptedPrompts prompts;

        // The call returns true once the dialog has been accepted.
        EXPECT_TRUE(c.call(grid));

        const Seen& seen = Seen::last();
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.state, platform::db::adStateOpen);
        // Five rows: run 0001's invoices, without 00099.
        EXPECT_EQ(seen.rows, 5);
        EXPECT_EQ(seen.fields, columns);
        EXPECT_TRUE(seen.updatable);
        EXPECT_EQ(seen.days, c.days);
        EXPECT_FALSE(seen.hadParent);
        EXPECT_EQ(seen.pointer, 0);
        ASSERT_TRUE(seen.recordset);
        // After the call the routine has closed the recordset it handed over, and the Seen copy is
        // its only remaining holder.
        EXPECT_EQ(seen.recordset->State(), platform::db::adStateClosed);
        EXPECT_EQ(seen.recordset.use_count(), 1) << "nobody else holds the selection";
        // EM read back through the fixture's connection shows the dialog's Update reached the
        // database.
        EXPECT_EQ(platform::CStr(db.scalar(
                      "SELECT ESTRECIBO_FACTPAG FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00001'")),
                  QStringLiteral("EM"));
        EXPECT_TRUE(prompts->messageBoxes().empty());
    }
}

TEST_F(EstadosAccionesTest, ASelectionWithoutInvoicesChangesNothing)
{
    addInvoices({{"AC", "PE"}}, true);
    // Run 0007 has no invoices, so every routine stops at the nothing-to-update notice, returns 0
    // or false and shows no dialog.
    const QString none =
        QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0007'");
    struct Case {
        const char* name;
        std::function<int()> call;
    };
    const std::vector<Case> cases = {
        {"receipt states", [&] { return int(B::ActualizaEstadosRecibos(none, grid)); }},
        {"invoice states", [&] { return int(B::ActualizaEstadosFacturas(none, 30, grid)); }},
        {"next-remittance mark", [&] { return int(B::ActualizaRecibosProxRemesa(none, grid)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        prompts->expect(kNothingToUpdate, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(Seen::last().shown, 0);
    }
    // 00001 was created marked and stays so: the mark routine changed nothing.
    EXPECT_TRUE(marks().at(QStringLiteral("00001")));
}

TEST_F(EstadosAccionesTest, AMissingDialogIsReportedAndAnswersFalse)
{
    addInvoices({{"AC", "PE"}}, false);
    // Without a maker for frmESTADOSRECIBO the dialog cannot be made; the routine reports that in
    // one box, starting with Error 424 and ending with its own name, and answers false.
    platform::unregisterFormMaker(QStringLiteral("frmESTADOSRECIBO"));
    ScriptedPrompts prompts;
    prompts->answer(mb::OK);
    EXPECT_FALSE(B::ActualizaEstadosRecibos(kRunCriterion, grid));
    const auto boxes = prompts->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Error 424\r (")));
    EXPECT_TRUE(
        boxes[0].text.endsWith(QStringLiteral(") en procedimiento ActualizaEstadosRecibos del Módulo Facturacion.")));
}

} // namespace
