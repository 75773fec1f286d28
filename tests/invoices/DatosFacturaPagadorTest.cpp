// What the payer-invoice window reads from other tables, on a fixture
// database: a user's bank account, a contract's payment term and a run's
// numbering and document types, each kept to its own company and contract.

#include "invoices/DatosFacturaPagador.h"

#include "platform/Conversions.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <gtest/gtest.h>

namespace {

using platform::Variant;
using testsupport::kCompany;
using testsupport::kContract;

// A second contract, added in SetUp, so each lookup can be shown to stay within the contract it is
// asked for.
const QString kOtherContract = QStringLiteral("C0002");

// Renders a Variant as text and turns a null into the word "Null", so the tables can compare null
// and present results as plain strings.
QString texto(const Variant& value)
{
    return value.isNull() ? QStringLiteral("Null") : platform::CStr(value);
}

class DatosFacturaPagadorTest : public ::testing::Test {
protected:
    // Connects the program to the fixture database before the second contract is added. TearDown
    // disconnects it after each test.
    void SetUp() override
    {
        testsupport::connectProgram(db);
        db.addContract({.code = kOtherContract});
    }
    void TearDown() override { testsupport::disconnectProgram(); }

    testsupport::DatabaseFixture db;
};

// A user's account is read only under that user's own contract. User 10003 belongs to
// kOtherContract, so asking for it under kContract gives Null. User 10002 was saved with an empty
// account and also reads Null. The contract code "C'001" holds a quote, and it is expected to give
// Null like any unknown code.
TEST_F(DatosFacturaPagadorTest, TheUsersAccountAndTheContractsTerm)
{
    db.addUser({.code = 10001});
    db.addUser({.code = 10002, .account = QString()});
    db.addUser({.contract = kOtherContract, .code = 10003, .account = QStringLiteral("20850103960300123456")});
    // Only kContract gets a payment term of 30. kOtherContract was added without one and reads 0.
    // C0009 has no row and reads Null.
    db.execute(QStringLiteral("UPDATE CONTRATOS SET VENCPAG_CTO = 30 WHERE COD_CTO = ?1"), {kContract});

    const struct {
        QString contract;
        int user;
        QString account;
    } accounts[] = {
        {kContract, 10001, QStringLiteral("21000418450200051332")},
        {kContract, 10002, QStringLiteral("Null")},
        {kContract, 10003, QStringLiteral("Null")},
        {kOtherContract, 10003, QStringLiteral("20850103960300123456")},
        {QStringLiteral("C'001"), 10001, QStringLiteral("Null")},
    };
    for (const auto& a : accounts)
        EXPECT_EQ(texto(invoices::cuentaUsuario(kCompany, a.contract, a.user)), a.account) << a.user;

    EXPECT_EQ(texto(invoices::plazoVencimientoContrato(kCompany, kContract)), QStringLiteral("30"));
    EXPECT_EQ(texto(invoices::plazoVencimientoContrato(kCompany, kOtherContract)), QStringLiteral("0"));
    EXPECT_EQ(texto(invoices::plazoVencimientoContrato(kCompany, QStringLiteral("C0009"))), QStringLiteral("Null"));
}

// Run 0003 has both types set to NULL, and year 13 has no run at all; both read as 0. Run 0004
// belongs to kOtherContract, so under kContract it gives 0 for each type. Under its own contract
// it gives numbering 3 and document type 1.
TEST_F(DatosFacturaPagadorTest, TheRunsNumberingAndDocumentTypes)
{
    db.addRun({.number = QStringLiteral("0001"), .numbering = 2});
    db.addRun({.number = QStringLiteral("0002"), .numbering = 1});
    db.execute(QStringLiteral("UPDATE FACTURACION SET TIPODOCUMENTOUSU_FACT = 2 WHERE NUM_FACT = '0002'"));
    db.addRun({.number = QStringLiteral("0003")});
    db.execute(QStringLiteral(
        "UPDATE FACTURACION SET TIPONUMFACT_FACT = NULL, TIPODOCUMENTOUSU_FACT = NULL WHERE NUM_FACT = '0003'"));
    db.addRun({.contract = kOtherContract, .number = QStringLiteral("0004"), .numbering = 3});

    const struct {
        QString contract;
        QString year;
        QString run;
        int numeracion;
        int documento;
    } cases[] = {
        {kContract, QStringLiteral("12"), QStringLiteral("0001"), 2, 1},
        {kContract, QStringLiteral("12"), QStringLiteral("0002"), 1, 2},
        {kContract, QStringLiteral("12"), QStringLiteral("0003"), 0, 0},
        {kContract, QStringLiteral("13"), QStringLiteral("0001"), 0, 0},
        {kContract, QStringLiteral("12"), QStringLiteral("0004"), 0, 0},
        {kOtherContract, QStringLiteral("12"), QStringLiteral("0004"), 3, 1},
    };
    for (const auto& c : cases) {
        // Names the contract, year and run of a failing row.
        SCOPED_TRACE((c.contract + QLatin1Char('/') + c.year + QLatin1Char('/') + c.run).toStdString());
        const invoices::TiposFacturacion tipos = invoices::tiposFacturacion(kCompany, c.contract, c.year, c.run);
        EXPECT_EQ(tipos.numeracion, c.numeracion);
        EXPECT_EQ(tipos.documento, c.documento);
    }
}

} // namespace
