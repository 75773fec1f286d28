// What the remittance of one run reads: its receipts found through the run's
// invoices, read once for the file and once more to check them against the
// file before it is kept, however many runs of the contract wait in the
// file with their receipts still pending. A remittance of every run still
// takes them all, and the grouped one every payer's invoices in one read.

#include "tests/support/GeneraRemesaPrueba.h"

#include "invoices/FacturasRemesa.h"

#include "app/DataEnv.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/QueryPlan.h"
#include "tests/support/StatementLog.h"

#include <QRegularExpression>

#include <algorithm>

using namespace generaremesa;

namespace {

const QString kRecibos = QStringLiteral("CONS_RECIBO_DETALLES-AGRUPADO");

// The steps of a statement's plan that read invoices or lines by anything
// less than a run (NUM_FACT) or an invoice's key (NUMFACT_FACTPAG): the
// contract's whole history.
QStringList stepsOverTheHistory(sqlite3* db, const QString& sql)
{
    static const QRegularExpression invoiceIndex(
        QStringLiteral("INDEX (sqlite_autoindex_FACTURAS_PAGADORES(_DETALLES)?_1|FACTURAS_PAGADORES_FACTURACION)\\b"));
    QStringList steps;
    for (const QString& step : testsupport::queryPlan(db, sql).split(u'\n'))
        if (step.contains(invoiceIndex) &&
            !(step.startsWith(QStringLiteral("SEARCH")) &&
              (step.contains(QStringLiteral("NUM_FACT=?")) || step.contains(QStringLiteral("NUMFACT_FACTPAG=?")))))
            steps << step + QStringLiteral("  <- ") + sql.left(160);
    return steps;
}

// The three receipts of run 12/0001 and, in run 12/0002 of the same
// contract, one more still pending and marked.
class RemesaConOtraFacturacion : public GeneraRemesaTest {
protected:
    void SetUp() override
    {
        GeneraRemesaTest::SetUp();
        threeReceipts();
        db.addRun({.contract = kCto, .number = QStringLiteral("0002"), .month = 2, .pricesIncludeVat = true});
        addPayer(QStringLiteral("44444444A"), QStringLiteral("PÉREZ"), 10004);
        db.addInvoice({.contract = kCto, .number = QStringLiteral("00004"), .run = QStringLiteral("0002"),
                       .payer = QStringLiteral("44444444A"), .user = 10004});
        db.addInvoiceLine({.contract = kCto, .number = QStringLiteral("00004"), .user = 10004, .unitPrice = 7, .units = 1});
        numbers << QStringLiteral("00004");
        app::DataEnv::openTARVO();
    }

    sqlite3* tarvo() const { return app::DataEnv::TARVO().handle(); }
};

} // namespace

TEST_F(RemesaConOtraFacturacion, TheRunsReceiptsAreReadThroughTheRunsInvoices)
{
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    prompts->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
    prompts->expect(updatedBox(3), mb::Information, kTitle, mb::OK);

    QStringList statements;
    {
        testsupport::StatementLog log(tarvo());
        EXPECT_EQ(remit(), 2);
        // For the file alone: no desk wrote meanwhile, so the marks read
        // nothing of it again.
        EXPECT_EQ(log.naming(kRecibos), 1) << log.statements().join(u'\n').toStdString();
        statements = log.statements();
    }
    QStringList overTheHistory;
    for (const QString& sql : statements)
        overTheHistory << stepsOverTheHistory(tarvo(), sql);
    EXPECT_TRUE(overTheHistory.isEmpty()) << overTheHistory.join(u'\n').toStdString();
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0", "PE/1"}));
    EXPECT_EQ(summaries, (std::vector<std::pair<std::int32_t, std::int64_t>>{{3, 4075}}));
}

// The grouped remittance reads the contract's receipts once, for the file
// (no desk wrote meanwhile: nothing is read again before it is kept),
// without a pass of its own over the stored values, and every payer's
// invoices, with the payer's data, in one read: its time grows with the
// invoices it carries, not with the payers times the contract's history.
TEST_F(RemesaConOtraFacturacion, TheGroupedRemittanceReadsTheReceiptsAndThePayersInvoicesOnce)
{
    db.execute(QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '21000418450200051332'"));
    const QString path = folder() + QStringLiteral("00123_REC20120405.PR1");
    prompts->expect(nameQuestion(path), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(createdBox(path), mb::Information, kTitle, mb::OK);

    // Every statement run, the commented commands' included.
    QStringList statements;
    sqlite3_trace_v2(
        tarvo(), SQLITE_TRACE_STMT,
        [](unsigned, void* list, void* stmt, void*) {
            if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)))
                static_cast<QStringList*>(list)->append(QString::fromUtf8(sql));
            return 0;
        },
        &statements);
    EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(true, run(), services()), 1);
    sqlite3_trace_v2(tarvo(), 0, nullptr, nullptr);

    const auto naming = [&](const QString& text) {
        return std::count_if(statements.cbegin(), statements.cend(),
                             [&](const QString& sql) { return sql.contains(text); });
    };
    EXPECT_EQ(naming(kRecibos), 1) << statements.join(u'\n').toStdString();
    EXPECT_EQ(naming(QStringLiteral("typeof(")), 0);
    EXPECT_EQ(naming(QStringLiteral("-- One row per payer and group")), 0);
    EXPECT_EQ(naming(QStringLiteral("-- One row per invoice of one payer")), 1);
    // Four payers, one receipt each.
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries.front().first, 4);
}

TEST_F(RemesaConOtraFacturacion, TheReceiptsOfTheRunOrOfEveryRun)
{
    struct Case {
        bool todas;
        QStringList numbers;
    };
    for (const Case& c : {Case{false, {"00001", "00002", "00003"}}, Case{true, {"00001", "00002", "00003", "00004"}}}) {
        SCOPED_TRACE(c.todas);
        testsupport::StatementLog log(tarvo());
        const auto rs = invoices::Recibos::LeeRecibos(c.todas, run());
        QStringList numbers;
        for (; !rs->isEOF(); rs->MoveNext())
            numbers << platform::CStr(rs->value(QStringLiteral("NUMFACT_FACTPAG")));
        EXPECT_EQ(numbers, c.numbers);
        ASSERT_EQ(log.naming(kRecibos), 1);
        const auto read = std::find_if(log.statements().cbegin(), log.statements().cend(),
                                       [](const QString& sql) { return sql.contains(kRecibos); });
        // The invoices by the run (every run: by the contract), each one's
        // lines by its key.
        const QString plan = testsupport::queryPlan(tarvo(), *read);
        EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH P USING INDEX FACTURAS_PAGADORES_FACTURACION (COD_EMPRESA=? AND "
                                                 "COD_CTO=?") +
                                  (c.todas ? QStringLiteral(")") : QStringLiteral(" AND ANYO_FACTPAG=? AND NUM_FACT=?)"))))
            << plan.toStdString();
        EXPECT_TRUE(plan.contains(QStringLiteral(
            "SEARCH D USING INDEX sqlite_autoindex_FACTURAS_PAGADORES_DETALLES_1 (COD_EMPRESA=? AND COD_CTO=? AND "
            "TFACT_FACTPAG=? AND ANYO_FACTPAG=? AND NUMFACT_FACTPAG=? AND LETRA_FACTPAG=? AND NUMFACTUSU_FACTPAG=?)")))
            << plan.toStdString();
    }
}
