// The invoice writer of a billing run: payer invoices, their lines, the
// numbering, the summary, and all-or-nothing writing.

#include "billing/GeneraFacturasPagador.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"

#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "tarvolib/frmBarraProgreso.h"
#include "tarvolib/frmDialogo.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace B = billing;
using platform::Variant;
using testsupport::DatabaseFixture;
using testsupport::kCompany;
using testsupport::kContract;
using testsupport::kPayer;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

// Each test gets a fresh DatabaseFixture. SetUp adds one contract, one concept and one run with
// their default values, and run() refers to those through kCompany, kContract and run number
// "0001".
class GeneraFacturasPagadorTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The program is connected to this fixture's database before any row is added. TearDown
        // disconnects it.
        testsupport::connectProgram(db);
        db.addContract({});
        db.addConcept({});
        db.addRun({});
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
    }

    // Builds the billing run the writer receives: the fixture's company and contract, run
    // "12"/"0001", the January 2012 period, issue date 2012-02-01, VAT 7 and method 1. userKind
    // picks the per-user numbering: kind 1 leaves the per-user number at 0000, kind 2 continues
    // the per-user counter under a fixed base, and kind 3 starts it at 0001.
    static B::RegistroFacturacion run(int userKind = 1)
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
        // The field holds one byte; the tests only pass kinds 1 to 3.
        r.TIPONUMFACTUSUS_FACT = static_cast<std::uint8_t>(userKind);
        r.FECEMI_FACT = platform::DateSerial(2012, 2, 1);
        r.TIVA_FACT = 7;
        r.METODOFACTURA_FACT = 1;
        r.TIPONUMFACT_FACT = 1;
        return r;
    }
    // The numbering record passed with the run. first is the dialog's answer: "0" or "" takes the
    // stored invoice counter plus one, and any other number is used as given. base is the fixed
    // invoice number for kinds 2 and 3; kind 1 runs with "-1".
    static B::RegistroNumeracion numbers(const QString& first = "0", const QString& base = "-1")
    {
        return {"12", "0001", first, base, "FACT"};
    }
    // Clears what the per-case loops rebuild. NUMFACT is emptied too, so each case inserts its own
    // counter row.
    void clearPeople()
    {
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        db.execute("DELETE FROM USUARIOS_CONCEPTOS");
        db.execute("DELETE FROM USUARIOS");
        db.execute("DELETE FROM PAGADORES");
        db.execute("DELETE FROM NUMFACT");
    }
    // "COD_USU:NUMFACT_FACTPAG/NUMFACTUSU_FACTPAG" of every invoice, in key order.
    QStringList invoiceNumbers()
    {
        // Every invoice is checked to be of type FACT with letter U while the list is built.
        // Ordering by invoice number, then per-user number, makes the list follow the numbering.
        QStringList list;
        const auto rows = db.connection().query(
            "SELECT COD_USU, NUMFACT_FACTPAG, NUMFACTUSU_FACTPAG, TFACT_FACTPAG, LETRA_FACTPAG FROM "
            "FACTURAS_PAGADORES ORDER BY NUMFACT_FACTPAG, NUMFACTUSU_FACTPAG");
        for (int r = 0; r < rows.rowCount(); ++r) {
            EXPECT_EQ(platform::CStr(rows.value(r, 3)), "FACT");
            EXPECT_EQ(platform::CStr(rows.value(r, 4)), "U");
            list << platform::CStr(rows.value(r, 0)) + ":" + platform::CStr(rows.value(r, 1)) + "/" +
                        platform::CStr(rows.value(r, 2));
        }
        return list;
    }
    // Every value of the rows of table under where, in column order, as
    // SQLite's quote() writes them: texts quoted, numbers by their storage
    // class, NULL.
    QStringList storedRows(const QString& table, const QString& where)
    {
        const QString values = platform::CStr(
            db.scalar("SELECT group_concat('quote(\"' || name || '\")', '||'',''||') FROM pragma_table_info(?1)",
                      {Variant(table)}));
        // Rows are joined with '|' in rowid order and split back, giving one string per stored
        // row. table and where are pasted into the SQL as given.
        return platform::CStr(db.scalar("SELECT group_concat(r, '|') FROM (SELECT " + values + " AS r FROM " +
                                        table + " WHERE " + where + " ORDER BY rowid)"))
            .split('|');
    }

    // Runs the writer expecting it to stop: -1, nothing kept, one critical
    // box titled with the application's title, whose text it gives.
    QString stoppedRunText()
    {
        // The critical box is answered OK in advance so the writer's stop does not wait on a
        // prompt.
        ScriptedPrompts prompts;
        prompts->answer(platform::mb::OK);
        B::ResumenGeneracion summary;
        EXPECT_EQ(B::GeneraFacturasPagador(run(), numbers(), &summary), -1);
        EXPECT_FALSE(summary.completa);
        EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 0);
        EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), 0);
        // A level of 0 shows that the writer closed its own transaction on the way out.
        EXPECT_EQ(app::DataEnv::TARVO().transactionLevel(), 0);
        const auto boxes = prompts->messageBoxes();
        // An empty text is returned when the box count is wrong, so the caller's comparison fails
        // instead of indexing past the list.
        if (boxes.size() != 1u) {
            ADD_FAILURE() << boxes.size() << " boxes";
            return {};
        }
        EXPECT_EQ(boxes[0].flags, platform::mb::OKOnly + platform::mb::Critical);
        EXPECT_EQ(boxes[0].title, kTitle);
        return boxes[0].text;
    }

    DatabaseFixture db;
};

// Three users of one payer: ABAD (2), BRAVO (3), CANO (1) in surname order.
void threeUsers(DatabaseFixture& db)
{
    // The codes are inserted out of surname order, so the expected numbering 2, 3, 1 shows that
    // surname order, not code order, drives it.
    db.addUser({.code = 1, .surname1 = "CANO"});
    db.addUser({.code = 2, .surname1 = "ABAD"});
    db.addUser({.code = 3, .surname1 = "BRAVO"});
    for (int user : {1, 2, 3})
        db.addUserConcept({.user = user});
}

TEST_F(GeneraFacturasPagadorTest, NumbersByPerUserKind)
{
    struct Case {
        const char* name;
        int kind;
        QString first;
        QString base;
        int invoiceCounter;
        int userCounter;
        QStringList expected;
    };
    // Worked cases. With kind 1 and counter 40, a dialog answer of 0 gives 41 to 43, and an empty
    // answer with counter 7 gives 8 to 10. An answer of 120 overrides the counter. Kind 2 keeps
    // base 00007 for every invoice and counts users on from 15 (0016 to 0018). Kind 3 ignores the
    // per-user counter and starts at 0001.
    const std::vector<Case> cases = {
        {"kind 1 from the counter (40, dialog 0)", 1, "0", "-1", 40, 0,
         {"2:00041/0000", "3:00042/0000", "1:00043/0000"}},
        {"kind 1 from an empty answer", 1, "", "-1", 7, 0, {"2:00008/0000", "3:00009/0000", "1:00010/0000"}},
        {"kind 1 from the dialog's 120, whatever the counter", 1, "120", "-1", 40, 0,
         {"2:00120/0000", "3:00121/0000", "1:00122/0000"}},
        {"kind 2: base 00007, per-user counter 15", 2, "0", "00007", 40, 15,
         {"2:00007/0016", "3:00007/0017", "1:00007/0018"}},
        {"kind 3 starts at 0001", 3, "0", "00009", 40, 15, {"2:00009/0001", "3:00009/0002", "1:00009/0003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearPeople();
        threeUsers(db);
        // Counter row: company, contract, year 2012, the last invoice number, and the per-user
        // counter.
        db.execute("INSERT INTO NUMFACT VALUES (?1, ?2, 2012, ?3, ?4)",
                   {Variant(kCompany), Variant(kContract), Variant(c.invoiceCounter), Variant(c.userCounter)});
        ScriptedPrompts prompts;
        B::ResumenGeneracion summary;
        // Each of the three users gets one invoice, so the writer returns 3.
        EXPECT_EQ(B::GeneraFacturasPagador(run(c.kind), numbers(c.first, c.base), &summary), 3);
        EXPECT_EQ(invoiceNumbers(), c.expected);
        EXPECT_TRUE(summary.completa);
        EXPECT_EQ(summary.facturas, 3);
        // The counters are the caller's business.
        EXPECT_EQ(platform::CLng(db.scalar("SELECT ULTNUMFACT_NUMFACT FROM NUMFACT")), c.invoiceCounter);
    }
}

TEST_F(GeneraFacturasPagadorTest, ReceiptStateAndMarkFollowTheWayOfPayment)
{
    struct Case {
        int user;
        const char* paymentForm;
        const char* receipt;
        bool mark;
    };
    // Only the exact uppercase "AC" gives receipt state PE and a nonzero next-remittance mark.
    // Lowercase "ac", "TR" and an empty form all give NR and 0.
    const std::vector<Case> cases = {{1, "AC", "PE", true}, {2, "ac", "NR", false}, {3, "TR", "NR", false},
                                     {4, "", "NR", false}};
    for (const Case& c : cases) {
        // Each user needs at least one user concept to be billed.
        db.addUser({.code = c.user, .name = QString("U%1").arg(c.user), .paymentForm = c.paymentForm});
        db.addUserConcept({.user = c.user});
    }
    ScriptedPrompts prompts;
    // All four users share the default payer, and each gets an invoice of its own.
    ASSERT_EQ(B::GeneraFacturasPagador(run(), numbers()), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paymentForm);
        const QString where = QString("COD_USU = %1").arg(c.user);
        EXPECT_EQ(platform::CStr(db.scalar("SELECT ESTRECIBO_FACTPAG FROM FACTURAS_PAGADORES WHERE " + where)),
                  c.receipt);
        EXPECT_EQ(platform::CLng(db.scalar("SELECT PROXREM_FACTPAG FROM FACTURAS_PAGADORES WHERE " + where)) != 0,
                  c.mark);
        // The way of payment is copied as stored, keeping its case.
        EXPECT_EQ(platform::CStr(db.scalar("SELECT FORPAGO_FACTPAG FROM FACTURAS_PAGADORES WHERE " + where)),
                  c.paymentForm);
    }
}

TEST_F(GeneraFacturasPagadorTest, InvoiceRowCarriesTheRunAndThePayer)
{
    // Only this payer has an accounting code. User 2 stays on the default payer, which has none,
    // so its invoice takes the NIF instead.
    db.addPayer({.nif = "00000001R", .surname1 = "ABAD"});
    db.execute("UPDATE PAGADORES SET CODCONT_PAG = '4300012' WHERE NIF_PAG = '00000001R'");
    db.addUser({.code = 1, .payer = "00000001R"});
    db.addUser({.code = 2});
    // The amount on account has five decimals; the invoice keeps it rounded to four, so 12.34567
    // becomes 12.3457.
    db.execute("UPDATE USUARIOS SET ACUENTAIMP_USU = 12.34567, ACUENTADESC_USU = 'ANTICIPO', "
               "ACUENTAFORPAGO_USU = 'TR' WHERE COD_USU = 2");
    db.addUserConcept({.user = 1});
    db.addUserConcept({.user = 2});
    ScriptedPrompts prompts;
    // Numbering starts from the dialog's 5, so the two payers' invoices are 00005 and 00006.
    ASSERT_EQ(B::GeneraFacturasPagador(run(), numbers("5")), 2);

    const auto row = [&](int user, const char* column) {
        return db.scalar(QString("SELECT %1 FROM FACTURAS_PAGADORES WHERE COD_USU = %2").arg(column).arg(user));
    };
    EXPECT_EQ(platform::CStr(row(1, "CODCONT_PAG")), "4300012");
    EXPECT_EQ(platform::CStr(row(2, "CODCONT_PAG")), kPayer); // no accounting code: the NIF
    EXPECT_EQ(platform::CStr(row(1, "NUMFACT_FACTPAG")), "00005"); // payer ABAD first
    EXPECT_EQ(platform::CStr(row(2, "NUMFACT_FACTPAG")), "00006");
    EXPECT_EQ(platform::CStr(row(2, "ESTADO_FACTPAG")), "EM");
    EXPECT_EQ(platform::CStr(row(2, "NUM_FACT")), "0001");
    EXPECT_DOUBLE_EQ(platform::CDbl(row(2, "TIPOIVA_FACTPAG")), 7.0);
    EXPECT_DOUBLE_EQ(platform::CDbl(row(2, "ACUENTAIMP_FACTPAG")), 12.3457);
    EXPECT_EQ(platform::CStr(row(2, "ACUENTADESC_FACTPAG")), "ANTICIPO");
    EXPECT_EQ(platform::CStr(row(2, "ACUENTAFORPAGO_FACTPAG")), "TR");
    EXPECT_TRUE(row(2, "FECPRE_FACTPAG").isNull());
    EXPECT_TRUE(row(2, "OBSV1_FACTPAG").isNull());

    // Stored as the positional insert's literals give them.
    EXPECT_EQ(storedRows("FACTURAS_PAGADORES", "COD_USU = 2"),
              QStringList{"'E01','C0001','FACT','12','00006','U','0000','0001','12345678Z','12345678Z','EM',"
                          "'2012-02-01',NULL,NULL,NULL,'AC',7.0,'PE',-1,0,NULL,2,12.3457,'ANTICIPO','TR'"});
}

TEST_F(GeneraFacturasPagadorTest, LinesInConceptOrderWithTheirLiterals)
{
    // Concept order 2 comes last. B and C share order 1 and come out B, then C. Line numbers 1 to
    // 3 follow that order.
    db.addConcept({.code = "A", .name = "ALFA", .price = 3, .order = 2, .vatRate = 4});
    db.addConcept({.code = "B", .name = "BETA", .price = 10, .order = 1, .vatRate = 21});
    db.addConcept({.code = "C", .name = "GAMMA", .price = 2, .order = 1, .vatRate = 0.5});
    db.addUser({});
    db.addUserConcept({.conceptCode = "A", .units = 2});
    db.addUserConcept({.conceptCode = "C", .units = 3});
    // The user's own price of 12.5 replaces B's concept price of 10 on the line.
    db.addUserConcept({.conceptCode = "B", .units = 1.5, .ownPrice = 12.5});
    ScriptedPrompts prompts;
    B::ResumenGeneracion summary;
    ASSERT_EQ(B::GeneraFacturasPagador(run(), numbers("1"), &summary), 1);

    // Concept codes are stored padded to five characters ('B    '), which is why the query trims
    // them.
    const auto lines = db.connection().query("SELECT TRIM(COD_CONCEPTO), ORDEN_FACTPAGDET, PRECUNID_FACTPAGDET, "
                                             "NUNID_FACTPAGDET, TIVA_FACTPAGDET FROM FACTURAS_PAGADORES_DETALLES "
                                             "ORDER BY ORDEN_FACTPAGDET");
    ASSERT_EQ(lines.rowCount(), 3);
    const char* expectedCodes[] = {"B", "C", "A"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(platform::CStr(lines.value(r, 0)), expectedCodes[r]);
        EXPECT_EQ(platform::CLng(lines.value(r, 1)), r + 1);
    }
    // Each line keeps its concept's own VAT rate (21, 0.5, 4), while the summary taxes the base at
    // the run's 7 %.
    EXPECT_EQ(storedRows("FACTURAS_PAGADORES_DETALLES", "1 = 1"),
              (QStringList{
                  "'E01','C0001','FACT','12','00001','U','0000','B    ',10001,'BETA',12.5,1.5,0,NULL,0.0,1,21.0",
                  "'E01','C0001','FACT','12','00001','U','0000','C    ',10001,'GAMMA',2.0,3.0,0,NULL,0.0,2,0.5",
                  "'E01','C0001','FACT','12','00001','U','0000','A    ',10001,'ALFA',3.0,2.0,0,NULL,0.0,3,4.0"}));
    // 12.5 × 1.5 + 2 × 3 + 3 × 2 at the run's 7 %: the invoice's figures,
    // VAT 2,1525 rounded once to 2,15.
    EXPECT_EQ(summary.base.toString(), QStringLiteral("30.75"));
    EXPECT_EQ(summary.iva.toString(), QStringLiteral("2.15"));
    // The total is the base plus the rounded VAT: 30.75 + 2.15 = 32.90, which toString writes as
    // 32.9.
    EXPECT_EQ(summary.total.toString(), QStringLiteral("32.9"));
}

TEST_F(GeneraFacturasPagadorTest, MethodWindowAndZeroAmounts)
{
    struct Case {
        const char* name;
        std::int16_t method;
        bool zeroAmounts;
        // "user:lines" of the invoices written.
        QStringList expected;
    };
    // Method 1 bills user 1's concepts even though they ended in 2011; method 2 drops that user. A
    // user whose lines all come to 0, like user 4, gets no invoice unless GENFACTCERO_FACT is set.
    // User 2's 0-unit concept still becomes a line, because that invoice is not zero.
    const std::vector<Case> cases = {
        {"method 1 bills every concept of the user", 1, false, {"1:2", "2:2", "3:1"}},
        {"method 2 leaves out the user without a concept in the window", 2, false, {"2:2", "3:1"}},
        {"zero amounts billed: the 0-unit user too", 1, true, {"1:2", "2:2", "3:1", "4:1"}},
    };
    db.addConcept({.code = "OLD", .name = "ANTIGUO", .price = 8});
    db.addConcept({.code = "TRN", .name = "TRANSPORTE", .price = 30});
    // 1: concepts ended before the period; 2: one of 30 and one of 0 units;
    // 3: one current concept; 4: only 0 units.
    db.addUser({.code = 1, .surname1 = "A"});
    // OLD ended in 2011, and so did user 1's default concept: neither falls inside the January
    // 2012 period.
    db.addUserConcept({.user = 1, .conceptCode = "OLD", .start = "2011-01-01", .end = "2011-12-31"});
    db.addUserConcept({.user = 1, .start = "2011-01-01", .end = "2011-06-30"});
    db.addUser({.code = 2, .surname1 = "B"});
    db.addUserConcept({.user = 2, .conceptCode = "TRN", .start = "2012-01-01"});
    db.addUserConcept({.user = 2, .units = 0, .start = "2012-01-01"});
    db.addUser({.code = 3, .surname1 = "C"});
    db.addUserConcept({.user = 3, .start = "2011-09-01"});
    db.addUser({.code = 4, .surname1 = "D"});
    db.addUserConcept({.user = 4, .units = 0, .start = "2011-09-01"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the invoices are deleted between cases. Each case numbers again from "1".
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        B::RegistroFacturacion r = run();
        r.METODOFACTURA_FACT = c.method;
        r.GENFACTCERO_FACT = c.zeroAmounts;
        ScriptedPrompts prompts;
        // The writer's result equals the number of invoices written, which is one per expected
        // entry.
        EXPECT_EQ(B::GeneraFacturasPagador(r, numbers("1")), c.expected.size());
        QStringList got;
        const auto rows = db.connection().query(
            "SELECT F.COD_USU, (SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES D WHERE "
            "D.NUMFACT_FACTPAG = F.NUMFACT_FACTPAG) FROM FACTURAS_PAGADORES F ORDER BY F.COD_USU");
        for (int i = 0; i < rows.rowCount(); ++i)
            got << platform::CStr(rows.value(i, 0)) + ":" + platform::CStr(rows.value(i, 1));
        EXPECT_EQ(got, c.expected);
    }
    // User 2's 0-unit concept is still a line, of amount 0.
    EXPECT_EQ(platform::CLng(db.scalar("SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES WHERE COD_USU = 2 AND "
                                       "PRECUNID_FACTPAGDET * NUNID_FACTPAGDET = 0")),
              1);
}

// The invoices and lines are exactly those of the per-payer and per-user
// selections, in their order.
TEST_F(GeneraFacturasPagadorTest, RowsMatchThePerPayerAndPerUserSelections)
{
    // Payers ABAD, the default payer and ZAPATA are mixed with users who left (state B, with
    // leaving dates) and with concepts whose windows start or end around the period. This lets the
    // two methods select different rows.
    db.addConcept({.code = "TRN", .name = "TRANSPORTE", .price = 30, .order = 0});
    db.addConcept({.code = "LAV", .name = "LAVANDERIA", .price = 0, .order = 3});
    db.addPayer({.nif = "00000001R", .surname1 = "ZAPATA"});
    db.addPayer({.nif = "00000002W", .surname1 = "ABAD"});
    const struct {
        int code;
        const char* payer;
        const char* surname;
        const char* state;
        const char* left;
    } users[] = {{1, "00000001R", "MORA", "A", ""},     {2, "00000001R", "LUNA", "B", "2012-01-20"},
                 {3, "00000002W", "SOTO", "A", ""},     {4, "00000002W", "ARIAS", "B", "2011-12-01"},
                 {5, "12345678Z", "GIL", "A", ""},      {6, "12345678Z", "BENITO", "A", ""}};
    for (const auto& u : users)
        db.addUser({.code = u.code, .payer = u.payer, .surname1 = u.surname, .state = u.state, .left = u.left});
    db.addUserConcept({.user = 1, .start = "2011-01-01"});
    db.addUserConcept({.user = 1, .conceptCode = "LAV", .start = "2011-01-01", .ownPrice = 4.0});
    db.addUserConcept({.user = 2, .conceptCode = "TRN", .start = "2012-01-05", .end = "2012-01-19"});
    db.addUserConcept({.user = 3, .start = "2012-02-01"});
    db.addUserConcept({.user = 3, .conceptCode = "TRN", .units = 2, .start = "2011-05-01"});
    db.addUserConcept({.user = 4, .start = "2011-01-01"});
    db.addUserConcept({.user = 5, .conceptCode = "LAV", .start = "2011-01-01"});
    db.addUserConcept({.user = 6, .start = "2011-01-01", .end = "2011-12-31"});
    db.addUserConcept({.user = 6, .conceptCode = "TRN", .start = "2011-01-01"});

    for (std::int16_t method : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "method " << method);
        // Each method's run starts with no invoices.
        db.execute("DELETE FROM FACTURAS_PAGADORES");
        B::RegistroFacturacion r = run();
        r.METODOFACTURA_FACT = method;
        // Expected: payers by surname, their users by the writer's selection,
        // each user's lines by the concept selection.
        QStringList expected;
        platform::db::Connection& cn = db.connection();
        // The expected list is built the way the writer must walk the data: payers by surname1,
        // surname2 and name; each payer's users by SQLUsuariosAFacturarPagador; and each user's
        // lines by SQLConceptosUsuario, numbered from 1.
        const auto payers = cn.query("SELECT NIF_PAG FROM PAGADORES ORDER BY APELLIDO1_PAG, APELLIDO2_PAG, NOMBRE_PAG");
        for (int p = 0; p < payers.rowCount(); ++p) {
            const auto us = cn.query(B::SQLUsuariosAFacturarPagador(r, platform::CStr(payers.value(p, 0))));
            for (int u = 0; u < us.rowCount(); ++u) {
                // Columns are looked up by name, so the check does not depend on the builders'
                // column positions.
                const std::int32_t code = platform::CLng(us.value(u, us.columnIndex("COD_USU")));
                const auto lines = cn.query(B::SQLConceptosUsuario(r, code));
                for (int l = 0; l < lines.rowCount(); ++l)
                    expected << QString("%1/%2/%3")
                                    .arg(code)
                                    .arg(platform::CStr(lines.value(l, lines.columnIndex("COD_CONCEPTO"))))
                                    .arg(l + 1);
            }
        }
        ScriptedPrompts prompts;
        ASSERT_GT(B::GeneraFacturasPagador(r, numbers("1")), 0);
        QStringList written;
        // Written lines are read by invoice number, then line order. Because numbers rise in
        // payer-then-user order, this matches the expected walk.
        const auto rows = cn.query("SELECT COD_USU, TRIM(COD_CONCEPTO), ORDEN_FACTPAGDET FROM "
                                   "FACTURAS_PAGADORES_DETALLES ORDER BY NUMFACT_FACTPAG, ORDEN_FACTPAGDET");
        for (int i = 0; i < rows.rowCount(); ++i)
            written << QString("%1/%2/%3")
                           .arg(platform::CStr(rows.value(i, 0)), platform::CStr(rows.value(i, 1)),
                                platform::CStr(rows.value(i, 2)));
        EXPECT_EQ(written, expected);
        // Guards against a comparison of two empty lists passing without testing anything.
        EXPECT_FALSE(expected.isEmpty());
    }
}

TEST_F(GeneraFacturasPagadorTest, SummaryOfThreeInvoicesOf100At21)
{
    db.addConcept({.code = "SRV", .name = "SERVICIO", .price = 100});
    for (int user : {1, 2, 3}) {
        db.addUser({.code = user, .name = QString("U%1").arg(user)});
        db.addUserConcept({.user = user, .conceptCode = "SRV"});
    }
    B::RegistroFacturacion r = run();
    // Three invoices of 100 at 21 % give 300 base, 63 VAT and 363 total. The summary text writes
    // these with comma decimals and dot thousands.
    r.TIVA_FACT = 21;
    ScriptedPrompts prompts;
    B::ResumenGeneracion summary;
    ASSERT_EQ(B::GeneraFacturasPagador(r, numbers("1"), &summary), 3);
    EXPECT_TRUE(prompts->messageBoxes().empty()); // the question is the caller's, after its commit
    const QString expected = QStringLiteral("FACTURACIÓN GENERADA:\r\n"
                                            "=====================\r\n"
                                            "\r\n"
                                            "   · Nº Facturas Generadas:    3\r\n"
                                            "   · Subtotal Facturas ...:  300,00 Euros\r\n"
                                            "   · Importe IVA .........:   63,00 Euros\r\n"
                                            "   · TOTAL ...............:  363,00 Euros");
    // Amounts are right-aligned to the widest amount, and the count's last digit lines up with the
    // amounts' units before the comma: "    3" sits over "  300".
    EXPECT_EQ(B::TextoResumenGeneracion(summary), expected);

    // No shows nothing more; Yes shows the text in the fixed-pitch window.
    prompts->expect("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?",
                    platform::mb::YesNo + platform::mb::Question + platform::mb::DefaultButton2, kTitle,
                    platform::mb::No);
    B::OfreceResumenGeneracion(summary);
    prompts->answer(platform::mb::Yes);
    QString caption;
    QString shown;
    // whenShown acts on the frmDialogo as it opens: it captures its caption and the plain-text
    // contents, then closes the dialog with OK so the call returns.
    whenShown<tarvolib::frmDialogo>([&](tarvolib::frmDialogo& window) {
        caption = window.windowTitle();
        shown = window.findChild<QPlainTextEdit*>() ? window.findChild<QPlainTextEdit*>()->toPlainText() : QString();
        window.OKButton()->click();
    });
    B::OfreceResumenGeneracion(summary);
    EXPECT_EQ(caption, "Resumen Generación \"Facturas Pagadores\"");
    // The window holds the same text with \n where the summary uses \r\n.
    EXPECT_EQ(shown, QString(expected).replace("\r\n", "\n"));
}

TEST_F(GeneraFacturasPagadorTest, SummaryFillersAlignTheAmounts)
{
    // Amounts are made with ExactDecimal::fromDouble, the type the summary carries.
    const auto money = [](double value) { return platform::ExactDecimal::fromDouble(value); };
    struct Case {
        B::ResumenGeneracion summary;
        QStringList lines; // lines 4 to 7
    };
    // Summary fields in order: invoice count, base, VAT, total, and whether the run completed. In
    // the first case the widest amount is 1.234.567,50, so 259.259,18 gets two extra spaces. The
    // count 1234 ends under the 7 of 1.234.567.
    const std::vector<Case> cases = {
        {{1234, money(1234567.5), money(259259.18), money(1493826.68), true},
         {"   · Nº Facturas Generadas:       1234", "   · Subtotal Facturas ...:  1.234.567,50 Euros",
          "   · Importe IVA .........:    259.259,18 Euros", "   · TOTAL ...............:  1.493.826,68 Euros"}},
        {{0, money(0), money(0), money(0), true},
         {"   · Nº Facturas Generadas:  0", "   · Subtotal Facturas ...:  0,00 Euros",
          "   · Importe IVA .........:  0,00 Euros", "   · TOTAL ...............:  0,00 Euros"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0].toStdString());
        // The text always has seven lines: title, underline, blank line and four figures. Only the
        // figures are compared.
        const QStringList lines = B::TextoResumenGeneracion(c.summary).split("\r\n");
        ASSERT_EQ(lines.size(), 7);
        EXPECT_EQ(lines.mid(3), c.lines);
    }
}

TEST_F(GeneraFacturasPagadorTest, NoPayersAndNobodyToBill)
{
    // With no payer at all, the writer warns with an exclamation box, returns 0 and leaves
    // completa false.
    ScriptedPrompts prompts;
    prompts->expect("No existen ningún Pagador de alta en el periodo a facturar.",
                    platform::mb::OKOnly + platform::mb::Exclamation, kTitle, platform::mb::OK);
    B::ResumenGeneracion summary;
    EXPECT_EQ(B::GeneraFacturasPagador(run(), numbers(), &summary), 0);
    EXPECT_FALSE(summary.completa); // no closing question

    // A user who left before the period yields no invoice. Here completa is true and no progress
    // window stays open.
    db.addUser({.state = "B", .left = "2011-01-31"});
    db.addUserConcept({});
    EXPECT_EQ(B::GeneraFacturasPagador(run(), numbers(), &summary), 0);
    EXPECT_TRUE(summary.completa); // the closing question is still due
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 0);
    EXPECT_EQ(app::Objetos::clsFGen().progressWindow(), nullptr);
}

// Any invoice or line that cannot be written (a trigger's refusal, a
// number another run of the year holds) stops the call at once: nothing of
// it stays, and the one message names the invoice, the table and the cause.
TEST_F(GeneraFacturasPagadorTest, ARefusedRowStopsTheCallAndKeepsNothing)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString cause;
    };
    // In every case the second invoice is the one that fails: user 3 (BRAVO) is second in surname
    // order, and 00002 is the number the other run holds.
    const QString second = "no se ha podido grabar la factura C0001FACT1200002 en la tabla ";
    const std::vector<Case> cases = {
        {"a refused invoice",
         [&] {
             db.execute("CREATE TRIGGER refuse BEFORE INSERT ON FACTURAS_PAGADORES WHEN NEW.COD_USU = 3 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         second + "FACTURAS_PAGADORES: "},
        {"a refused second line",
         [&] {
             // User 3 has the default concept plus LIM with order 2, so the second line is LIM's.
             db.execute("CREATE TRIGGER refuse BEFORE INSERT ON FACTURAS_PAGADORES_DETALLES WHEN NEW.COD_USU = 3 "
                        "AND NEW.ORDEN_FACTPAGDET = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         second + "FACTURAS_PAGADORES_DETALLES: "},
        {"a number another run holds",
         [&] {
             db.addRun({.number = "0002", .month = 2, .start = "2012-02-01", .end = "2012-02-29"});
             // Another run of the year already holds invoice 00002, for user 2.
             db.addInvoice({.number = "00002", .run = "0002", .user = 2});
         },
         second + "FACTURAS_PAGADORES: "},
    };
    db.addConcept({.code = "LIM", .name = "LIMPIEZA", .order = 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearPeople();
        // Removes the trigger an earlier case created.
        db.execute("DROP TRIGGER IF EXISTS refuse");
        // Removes any run an earlier case added, along with what it holds.
        db.execute("DELETE FROM FACTURACION WHERE NUM_FACT <> '0001'");
        threeUsers(db);
        // The LIM concept gives user 3 a second line.
        db.addUserConcept({.user = 3, .conceptCode = "LIM"});
        c.arrange();
        // Counts what was there before the call. In the third case that is the other run's
        // invoice, which must survive.
        const int invoicesBefore = db.count("FACTURAS_PAGADORES");
        ScriptedPrompts prompts;
        prompts->answer(platform::mb::OK);
        B::ResumenGeneracion summary;
        EXPECT_EQ(B::GeneraFacturasPagador(run(), numbers(), &summary), -1);
        EXPECT_FALSE(summary.completa);
        EXPECT_EQ(summary.facturas, 0);
        // The first invoice, 00001 for ABAD, was written before the failure and is gone too.
        EXPECT_EQ(db.count("FACTURAS_PAGADORES"), invoicesBefore);
        EXPECT_EQ(db.count("FACTURAS_PAGADORES", "NUM_FACT = '0001'"), 0);
        EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), 0);
        ASSERT_EQ(prompts->messageBoxes().size(), 1u);
        const QString text = prompts->messageBoxes()[0].text;
        EXPECT_TRUE(text.startsWith("No se ha generado la facturación: no se ha guardado ningún dato.\r\rCausa: " +
                                    c.cause))
            << text.toStdString();
        EXPECT_EQ(prompts->messageBoxes()[0].flags, platform::mb::OKOnly + platform::mb::Critical);
        EXPECT_EQ(app::DataEnv::TARVO().transactionLevel(), 0);
    }
}

// An error that is no refused row stops the call: nothing of it stays, and
// the one message says so with the cause.
// A database made elsewhere may hold no amount on account: it counts 0, as
// in "Añadir Factura" and every window, and the run goes on.
TEST_F(GeneraFacturasPagadorTest, ANullAmountOnAccountCountsZero)
{
    threeUsers(db);
    // A NULL amount on account is stored as real 0.0, while 1.5 is kept.
    db.execute("UPDATE USUARIOS SET ACUENTAIMP_USU = NULL WHERE COD_USU = 2");
    db.execute("UPDATE USUARIOS SET ACUENTAIMP_USU = 1.5 WHERE COD_USU = 3");
    ScriptedPrompts prompts;
    B::ResumenGeneracion summary;
    ASSERT_EQ(B::GeneraFacturasPagador(run(), numbers(), &summary), 3);
    EXPECT_TRUE(prompts->messageBoxes().empty());
    EXPECT_TRUE(summary.completa);
    const auto onAccount = [&](int user) {
        return db.scalar(QString("SELECT quote(ACUENTAIMP_FACTPAG) FROM FACTURAS_PAGADORES WHERE COD_USU = %1")
                             .arg(user));
    };
    EXPECT_EQ(platform::CStr(onAccount(2)), "0.0");
    EXPECT_EQ(platform::CStr(onAccount(3)), "1.5");
    // One line per user, all from the default concept.
    EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), 3);
}

// Any other stored value the writer cannot read stops the run, with nothing
// kept, naming the user, the field and the value; the user who is not billed
// is not read.
TEST_F(GeneraFacturasPagadorTest, AnUnreadableValueIsNamedWithItsUser)
{
    struct Case {
        const char* name;
        const char* arrange;
        QString cause;
    };
    // Most cases break a value of user 3 (BRAVO). The messages name the user, the field's label,
    // its column and the value, then say where to correct it.
    const QString bravo = "el usuario 3 (BRAVO GIL, LUCÍA) tiene ";
    const QString ofBravo = "el concepto \"COM\" del usuario 3 (BRAVO GIL, LUCÍA) tiene ";
    // A blank text counts as empty rather than as a non-number. The own-price case sets
    // ESPREUSU_CONCEPTOUSU to -1 so the text price is actually read. Broken concept fields affect
    // every user, so they are reported for user 2 (ABAD), the first user billed, and 1e16 is
    // written as "1E+16".
    const std::vector<Case> cases = {
        {"no way of payment", "UPDATE USUARIOS SET FORPAGO_USU = NULL WHERE COD_USU = 3",
         bravo + "vacío el campo \"Forma de Pago principal\" (FORPAGO_USU). Corrija ese dato en la ficha del usuario."},
        {"a text on account", "UPDATE USUARIOS SET ACUENTAIMP_USU = 'doce' WHERE COD_USU = 3",
         bravo + "en el campo \"Imp. a Cuenta\" (ACUENTAIMP_USU) un valor que no es un número: \"doce\". Corrija "
                 "ese dato en la ficha del usuario."},
        {"a blank text on account", "UPDATE USUARIOS SET ACUENTAIMP_USU = ' ' WHERE COD_USU = 3",
         bravo + "vacío el campo \"Imp. a Cuenta\" (ACUENTAIMP_USU). Corrija ese dato en la ficha del usuario."},
        {"a second concept without units",
         "UPDATE USUARIOS_CONCEPTOS SET NUNID_CONCEPTOUSU = NULL WHERE COD_USU = 3 AND COD_CONCEPTO = 'LIM'",
         "el concepto \"LIM\" del usuario 3 (BRAVO GIL, LUCÍA) tiene vacío el campo \"Nº Unidades\" "
         "(NUNID_CONCEPTOUSU). Corrija ese dato en los conceptos del usuario."},
        {"a text as the user's own price",
         "UPDATE USUARIOS_CONCEPTOS SET ESPREUSU_CONCEPTOUSU = -1, PRECIO_CONCEPTOUSU = 'cinco' WHERE COD_USU = 3",
         ofBravo + "en el campo \"Precio de Usuario\" (PRECIO_CONCEPTOUSU) un valor que no es un número: \"cinco\". "
                   "Corrija ese dato en los conceptos del usuario."},
        {"a price no invoice can carry", "UPDATE CONCEPTOS SET PRECIO_CONCEPTO = 1e16",
         "el concepto \"COM\" del usuario 2 (ABAD GIL, LUCÍA) tiene en el campo \"Precio\" (PRECIO_CONCEPTO) un "
         "valor demasiado grande: \"1E+16\". Corrija ese dato en los conceptos del contrato."},
        {"a concept without a name", "UPDATE CONCEPTOS SET NOMBRE_CONCEPTO = NULL",
         "el concepto \"COM\" del usuario 2 (ABAD GIL, LUCÍA) tiene vacío el campo \"Nombre Concepto\" "
         "(NOMBRE_CONCEPTO). Corrija ese dato en los conceptos del contrato."},
        {"a concept without a VAT rate", "UPDATE CONCEPTOS SET TIVA_CONCEPTO = NULL",
         "el concepto \"COM\" del usuario 2 (ABAD GIL, LUCÍA) tiene vacío el campo \"Tipo IVA\" (TIVA_CONCEPTO). "
         "Corrija ese dato en los conceptos del contrato."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearPeople();
        // The concepts are rebuilt each time because the concept cases change CONCEPTOS.
        db.execute("DELETE FROM CONCEPTOS");
        db.addConcept({});
        db.addConcept({.code = "LIM", .name = "LIMPIEZA", .order = 2});
        threeUsers(db);
        db.addUserConcept({.user = 3, .conceptCode = "LIM"});
        // Registered after the period: never billed, never read.
        db.addUser({.code = 4, .surname1 = "DIAZ", .joined = "2012-02-01"});
        db.addUserConcept({.user = 4});
        // User 4's broken values must never appear in a message, because that user is outside the
        // period.
        db.execute("UPDATE USUARIOS SET FORPAGO_USU = NULL, ACUENTAIMP_USU = 'nada' WHERE COD_USU = 4");
        db.execute(c.arrange);
        EXPECT_EQ(stoppedRunText().toStdString(),
                  ("No se ha generado la facturación: no se ha guardado ningún dato.\r\rCausa: " + c.cause +
                   "\r\rPuede volver a generarla cuando se haya corregido.")
                      .toStdString());
    }
}

TEST_F(GeneraFacturasPagadorTest, AnUnexpectedErrorLeavesNothingOfTheCall)
{
    threeUsers(db);
    // A database whose concepts lack a column the writer reads.
    db.execute("ALTER TABLE CONCEPTOS RENAME COLUMN TIVA_CONCEPTO TO TIVA_OTRO");
    const QString text = stoppedRunText();
    EXPECT_TRUE(text.startsWith("No se ha generado la facturación: no se ha guardado ningún dato.\r\rCausa: "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("(Error ")) << text.toStdString();
    EXPECT_EQ(app::Objetos::clsFGen().progressWindow(), nullptr);
}

// Inside a caller's transaction the writer's rows go with the caller's
// decision.
TEST_F(GeneraFacturasPagadorTest, WritesInsideTheCallersTransaction)
{
    threeUsers(db);
    platform::db::Connection& cn = app::DataEnv::TARVO();
    // The outer guard runs on the same connection, app::DataEnv::TARVO, so it is opened first.
    cn.Open();
    ScriptedPrompts prompts;
    {
        // The writer nests inside this transaction and does not end it, so the level stays 1 and
        // its three invoices are visible through this connection until the guard goes out of
        // scope.
        platform::db::TransactionGuard outer(cn);
        EXPECT_EQ(B::GeneraFacturasPagador(run(), numbers()), 3);
        EXPECT_EQ(cn.transactionLevel(), 1);
        EXPECT_EQ(platform::CLng(cn.query("SELECT COUNT(*) FROM FACTURAS_PAGADORES").value(0, 0)), 3);
    } // rolled back
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 0);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), 0);
}

// The progress window while the payers are written: its texts, no Cancel
// button, and a message per payer; the loop lets events run every 50th payer.
TEST_F(GeneraFacturasPagadorTest, ProgressWindowPerPayer)
{
    // Sixty payers with one user each. Zero-padded surnames APELLIDO01 to APELLIDO60 make surname
    // order the same as number order.
    for (int p = 1; p <= 60; ++p) {
        // For example, p = 7 gives NIF "00000007X".
        const QString nif = QString("%1").arg(p, 8, 10, QChar('0')) + "X";
        db.addPayer({.nif = nif, .surname1 = QString("APELLIDO%1").arg(p, 2, 10, QChar('0')), .surname2 = "",
                     .name = "ANA"});
        db.addUser({.code = p, .payer = nif});
        db.addUserConcept({.user = p});
    }
    QStringList seen;
    int yields = 0;
    // look counts its calls and records every visible progress bar's title, message and whether
    // Cancel shows.
    std::function<void()> look = [&] {
        ++yields;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* bar = qobject_cast<tarvolib::frmBarraProgreso*>(widget); bar && bar->isVisible()) {
                seen << bar->windowTitle() << bar->lbl_mensaje()->text()
                     << (bar->cmdCancel()->isVisible() ? "cancel" : "no cancel");
            }
        }
    };
    // The zero-delay timer fires only when events are processed. A single call over 60 payers
    // shows that the loop let events run exactly once.
    QTimer::singleShot(0, look);
    ScriptedPrompts prompts;
    EXPECT_EQ(B::GeneraFacturasPagador(run(), numbers("1")), 60);
    // Seen at the 50th payer, with the 49th payer's message.
    EXPECT_EQ(seen, (QStringList{"Generando Facturas...", "Pagador: APELLIDO49 , ANA", "no cancel"}));
    EXPECT_EQ(yields, 1);
    EXPECT_EQ(app::Objetos::clsFGen().progressWindow(), nullptr);
}

} // namespace
