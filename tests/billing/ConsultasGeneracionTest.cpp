// What the generation window reads, on a fixture database: the company's
// contract codes in order and a contract's billing period.

#include "billing/ConsultasGeneracion.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <gtest/gtest.h>

namespace {

namespace G = billing::consultasGeneracion;
using testsupport::kCompany;

class ConsultasGeneracionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::connectProgram(db);
        // Inserted ahead of the default contract, so the ordering case below only passes if the
        // query sorts by code rather than by insertion.
        db.addContract({.code = QStringLiteral("C0003"), .period = 0});
        db.addContract({});
        // A second company with its own contract checks that both queries filter by company.
        db.addCompany(QStringLiteral("E02"));
        db.addContract({.company = QStringLiteral("E02"), .code = QStringLiteral("C0002")});
    }
    void TearDown() override { testsupport::disconnectProgram(); }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasGeneracionTest, TheCompanysContractCodesInOrder)
{
    // The apostrophe in "E'1" must not break the generated SQL, and an unknown company must yield
    // an empty list.
    const struct {
        QString company;
        QStringList codes;
    } cases[] = {
        {kCompany, {"C0001", "C0003"}},
        {QStringLiteral("E02"), {"C0002"}},
        {QStringLiteral("E'1"), {}},
    };
    for (const auto& c : cases) {
        QStringList codes;
        auto rs = db.connection().Execute(G::contratosEmpresa(c.company));
        // Reads rows until EOF, collecting each COD_CTO as a string.
        for (; !rs->isEOF(); rs->MoveNext())
            codes << platform::CStr(rs->value(QStringLiteral("COD_CTO")));
        EXPECT_EQ(codes, c.codes) << c.company.toStdString();
    }
}

TEST_F(ConsultasGeneracionTest, AContractsBillingPeriod)
{
    // With E02's period nulled, periodoContrato is expected to return a null QString.
    db.execute(QStringLiteral("UPDATE CONTRATOS SET PERFACT_CTO = NULL WHERE COD_EMPRESA = 'E02'"));
    const struct {
        QString company;
        QString contract;
        QString period;
    } cases[] = {
        {kCompany, QStringLiteral("C0001"), QStringLiteral("1")},
        {kCompany, QStringLiteral("C0003"), QStringLiteral("0")},
        {QStringLiteral("E02"), QStringLiteral("C0002"), QString()},
        {kCompany, QStringLiteral("C0002"), QString()},
        {kCompany, QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(G::periodoContrato(c.company, c.contract), c.period)
            << c.company.toStdString() << '/' << c.contract.toStdString();
}

} // namespace
