// The payer record windows' queries on a fixture database, without
// windows: the payers shown, the NIF count behind the duplicate check, and
// a payer's service users.

#include "payers/ConsultasFichaPagador.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <gtest/gtest.h>

namespace {

using testsupport::kCompany;
using testsupport::kContract;

// Calls the three query builders in payers/ConsultasFichaPagador and checks what they return on a
// DatabaseFixture, with no window. consultaFichaPagadores and consultaUsuariosPagador return SQL,
// which rows() executes. pagadoresConNif returns a count and is given no connection, so SetUp
// connects the program to the fixture and TearDown disconnects it. Three payers sit on the default
// contract and one on kOtherContract, so the cases also check that the other contract's payer
// stays out.
const QString kOtherContract = QStringLiteral("C0002");

class ConsultasFichaPagadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // pagadoresConNif is given no connection; connectProgram links the program to this fixture
        // for it, and TearDown undoes that.
        testsupport::connectProgram(db);
        db.addContract({.code = kOtherContract});
        // The two RUIZ payers differ only in second surname and name, so the expected order shows
        // that the sort goes past the first surname.
        db.addPayer({.nif = QStringLiteral("22222222J"), .surname1 = QStringLiteral("RUIZ"),
                     .surname2 = QStringLiteral("SANZ"), .name = QStringLiteral("ANA")});
        db.addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("RUIZ"),
                     .surname2 = QStringLiteral("ABAD"), .name = QStringLiteral("PEDRO")});
        db.addPayer({.nif = QStringLiteral("33333333P"), .surname1 = QStringLiteral("ALONSO")});
        // The only payer of kOtherContract.
        db.addPayer({.contract = kOtherContract, .nif = QStringLiteral("44444444A"),
                     .surname1 = QStringLiteral("BAEZ")});
    }
    void TearDown() override { testsupport::disconnectProgram(); }

    // Keeps the recordset's own order, with no sort, so the order is part of every expectation.
    QStringList rows(const QString& sql, const QString& column)
    {
        QStringList out;
        auto rs = db.connection().Execute(sql);
        for (; !rs->isEOF(); rs->MoveNext())
            out << platform::CStr(rs->value(column));
        return out;
    }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasFichaPagadorTest, TheContractsPayersOrOneBySurnamesAndName)
{
    // Without a NIF, every payer of the contract comes back: ALONSO, then RUIZ ABAD, then RUIZ
    // SANZ. With a NIF, only that payer comes back, and only within the contract. A NIF holding a
    // quote matches nothing instead of failing.
    const struct {
        QString contract;
        QString nif;
        QStringList payers;
    } cases[] = {
        {kContract, QString(), {"33333333P", "11111111H", "22222222J"}},
        {kContract, QStringLiteral("22222222J"), {"22222222J"}},
        {kContract, QStringLiteral("44444444A"), {}},
        {kOtherContract, QString(), {"44444444A"}},
        {kContract, QStringLiteral("2222'222J"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(payers::consultaFichaPagadores(kCompany, c.contract, c.nif), QStringLiteral("NIF_PAG")),
                  c.payers)
            << c.contract.toStdString() << ' ' << c.nif.toStdString();
}

TEST_F(ConsultasFichaPagadorTest, PayersWithANifCountWithinTheContract)
{
    // An empty NIF counts 0, not every payer. 44444444A counts only under its own contract.
    const struct {
        QString contract;
        QString nif;
        int count;
    } cases[] = {
        {kContract, QStringLiteral("22222222J"), 1},
        {kContract, QStringLiteral("44444444A"), 0},
        {kOtherContract, QStringLiteral("44444444A"), 1},
        {kContract, QString(), 0},
        {kContract, QStringLiteral("2222'222J"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(payers::pagadoresConNif(kCompany, c.contract, c.nif), c.count) << c.nif.toStdString();
}

TEST_F(ConsultasFichaPagadorTest, APayersUsersByNameWithTheirStatesName)
{
    db.addUser({.code = 10001, .payer = QStringLiteral("11111111H"), .surname1 = QStringLiteral("RUIZ"),
                .surname2 = QStringLiteral("ABAD"), .name = QStringLiteral("MARTA")});
    // 10002 has no second surname. Its display name is expected as "RUIZ, ELENA", with no extra
    // space before the comma.
    db.addUser({.code = 10002, .payer = QStringLiteral("11111111H"), .surname1 = QStringLiteral("RUIZ"),
                .surname2 = QString(), .name = QStringLiteral("ELENA"), .state = QStringLiteral("B"),
                .left = QStringLiteral("2012-05-31")});
    db.addUser({.code = 10003, .payer = QStringLiteral("22222222J"), .surname1 = QStringLiteral("ARCE")});
    // This user has the same code and the same payer but is on kOtherContract. It must not appear,
    // so the code alone does not pick a user.
    db.addUser({.contract = kOtherContract, .code = 10001, .payer = QStringLiteral("11111111H")});

    const QString sql = payers::consultaUsuariosPagador(kCompany, kContract, QStringLiteral("11111111H"));
    // The same SQL runs once per column, so the three lists line up only if the query gives the
    // same order each time.
    EXPECT_EQ(rows(sql, QStringLiteral("USUARIO")), (QStringList{"RUIZ ABAD, MARTA", "RUIZ, ELENA"}));
    EXPECT_EQ(rows(sql, QStringLiteral("COD_USU")), (QStringList{"10001", "10002"}));
    // States come back as words: B as BAJA, and the default user state as ALTA.
    EXPECT_EQ(rows(sql, QStringLiteral("EST_USU")), (QStringList{"ALTA", "BAJA"}));
    // A NIF holding a quote returns no user and no error.
    EXPECT_TRUE(rows(payers::consultaUsuariosPagador(kCompany, kContract, QStringLiteral("1111'111H")),
                     QStringLiteral("USUARIO"))
                    .isEmpty());
}

} // namespace
