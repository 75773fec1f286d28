// The billing-run list window's choice lists read on a fixture database:
// the company's contracts as "code - object" and the period years with runs.

#include "runs/ConsultasListaFacturacion.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <gtest/gtest.h>

namespace {

namespace L = runs::consultasLista;

class ConsultasListaFacturacionTest : public ::testing::Test {
protected:
    // SetUp connects the program to this test's fixture database, so the queries built by the
    // consultasLista functions run against it; TearDown disconnects so that the next test starts
    // on a fresh fixture.
    void SetUp() override { testsupport::connectProgram(db); }
    void TearDown() override { testsupport::disconnectProgram(); }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasListaFacturacionTest, TheCompanysContractsAsCodeAndObject)
{
    // The fixture's own company ends up with C0001 and C0002, and a second company E02 with one
    // contract whose object is left to its default. E03 has no contracts, and a code containing a
    // quote must still run and match nothing.
    db.addContract({.code = QStringLiteral("C0002"), .object = QStringLiteral("TRANSPORTE")});
    db.addContract({});
    db.addCompany(QStringLiteral("E02"));
    db.addContract({.company = QStringLiteral("E02"), .code = QStringLiteral("C0009")});
    const struct {
        QString company;
        QStringList contracts;
    } cases[] = {
        {testsupport::kCompany, {"C0001 - COMEDOR ESCOLAR", "C0002 - TRANSPORTE"}},
        {QStringLiteral("E02"), {"C0009 - COMEDOR ESCOLAR"}},
        {QStringLiteral("E03"), {}},
        {QStringLiteral("E'1"), {}},
    };
    for (const auto& c : cases) {
        QStringList contracts;
        // Each case runs the list query for its company and collects the CONTRATO column row by
        // row until EOF, then compares the result to the expected "code - object" texts in order.
        auto rs = db.connection().Execute(L::contratosEmpresa(c.company));
        for (; !rs->isEOF(); rs->MoveNext())
            contracts << platform::CStr(rs->value(QStringLiteral("CONTRATO")));
        EXPECT_EQ(contracts, c.contracts) << c.company.toStdString();
    }
}

TEST_F(ConsultasListaFacturacionTest, EachPeriodYearWithRunsOnceInOrder)
{
    // With no runs stored the year list is empty, not an error.
    EXPECT_TRUE(L::anyosFacturacion().isEmpty());
    // Two runs in 2013 must give one entry. The 2012 run, on a different contract, still counts.
    // The result is ascending, so the insertion order 2013, 2011, 2013, 2012 comes back as 2011,
    // 2012, 2013.
    db.addRun({.number = QStringLiteral("0001"), .periodYear = 2013});
    db.addRun({.number = QStringLiteral("0002"), .periodYear = 2011});
    db.addRun({.number = QStringLiteral("0003"), .periodYear = 2013});
    db.addContract({.code = QStringLiteral("C0002")});
    db.addRun({.contract = QStringLiteral("C0002"), .periodYear = 2012});
    EXPECT_EQ(L::anyosFacturacion(), (QList<int>{2011, 2012, 2013}));
}

} // namespace
