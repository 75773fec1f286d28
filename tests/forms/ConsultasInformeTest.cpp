// The record sources of the user and payer list reports, run on a fixture
// database: which rows each option keeps and in which order.

#include "forms/ConsultasInforme.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"

#include <gtest/gtest.h>

namespace {

using forms::EstadoUsuario;
using forms::FechasUsuario;
using forms::OpcionesInforme;
using testsupport::kCompany;
using testsupport::kContract;
namespace consulta = forms::consulta;

// A second contract, whose payer BAEZ and user must stay out of the default contract's lists.
const QString kOtherContract = QStringLiteral("C0002");

class ConsultasInformeTest : public ::testing::Test {
protected:
    // Every test starts from the same people: payers ZAPATA and ALONSO and users MORA, CANO and
    // ABAD in the default contract, plus one payer and one user in C0002. The C0002 user reuses
    // code 10001, so keys repeat across contracts.
    void SetUp() override
    {
        db.addContract({.code = kOtherContract});
        db.addPayer({.nif = QStringLiteral("22222222J"), .surname1 = QStringLiteral("ZAPATA")});
        db.addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("ALONSO")});
        db.addPayer({.contract = kOtherContract, .nif = QStringLiteral("33333333P"), .surname1 = QStringLiteral("BAEZ")});
        db.addUser({.code = 10001, .payer = QStringLiteral("22222222J"), .surname1 = QStringLiteral("MORA")});
        db.addUser({.code = 10002, .payer = QStringLiteral("11111111H"), .surname1 = QStringLiteral("CANO"),
                    .state = QStringLiteral("B"), .joined = QStringLiteral("2012-03-10"),
                    .left = QStringLiteral("2012-05-31")});
        db.addUser({.code = 10003, .payer = QStringLiteral("11111111H"), .surname1 = QStringLiteral("ABAD"),
                    .joined = QStringLiteral("2012-03-20")});
        db.addUser({.contract = kOtherContract, .code = 10001, .payer = QStringLiteral("33333333P"),
                    .surname1 = QStringLiteral("BAEZ")});
    }

    // Reads one column of every row and keeps the text before the first comma; a value with no
    // comma is kept whole. The expected names below are compared after that cut.
    QStringList column(const QString& sql, const QString& name)
    {
        QStringList out;
        auto rs = db.connection().Execute(sql);
        for (; !rs->isEOF(); rs->MoveNext())
            out << platform::CStr(rs->value(name)).section(QLatin1Char(','), 0, 0);
        return out;
    }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasInformeTest, TheUserListKeepsTheContractStateAndRangeByName)
{
    const struct {
        const char* name;
        EstadoUsuario estado;
        FechasUsuario fechas;
        QStringList users;
    } cases[] = {
        {"all", EstadoUsuario::Todos, FechasUsuario::Todas, {"ABAD GIL", "CANO GIL", "MORA GIL"}},
        {"active", EstadoUsuario::Alta, FechasUsuario::Todas, {"ABAD GIL", "MORA GIL"}},
        {"left", EstadoUsuario::Baja, FechasUsuario::Todas, {"CANO GIL"}},
        {"joined in March", EstadoUsuario::Todos, FechasUsuario::Alta, {"ABAD GIL", "CANO GIL"}},
        {"active, joined in March", EstadoUsuario::Alta, FechasUsuario::Alta, {"ABAD GIL"}},
        {"left in March", EstadoUsuario::Todos, FechasUsuario::Baja, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The range is March 2012. CANO joined on 10 March and ABAD on 20 March, so both appear
        // under "joined in March". CANO left on 31 May, so "left in March" is empty. CANO has
        // state B, so "active" drops him.
        const OpcionesInforme o{kCompany, kContract, c.estado, c.fechas, QDate(2012, 3, 1), QDate(2012, 3, 31)};
        EXPECT_EQ(column(consulta::usuarios(o), QStringLiteral("USUARIO")), c.users);
    }
}

TEST_F(ConsultasInformeTest, ThePayerListsKeepTheContractAndTheUsersFollowTheOptions)
{
    // Null dates are passed because these options take all dates.
    const OpcionesInforme todos{kCompany, kContract, EstadoUsuario::Todos, FechasUsuario::Todas, QDate(), QDate()};
    // Payers come back by name, ALONSO before ZAPATA, and C0002's BAEZ is left out.
    EXPECT_EQ(column(consulta::pagadores(todos), QStringLiteral("PAGADOR")),
              (QStringList{"ALONSO GIL", "ZAPATA GIL"}));
    EXPECT_EQ(column(consulta::pagadoresConUsuarios(todos), QStringLiteral("PAGADOR")),
              (QStringList{"ALONSO GIL", "ZAPATA GIL"}));
    const OpcionesInforme otro{kCompany, kOtherContract, EstadoUsuario::Todos, FechasUsuario::Todas, QDate(), QDate()};
    EXPECT_EQ(column(consulta::pagadores(otro), QStringLiteral("PAGADOR")), QStringList{"BAEZ GIL"});

    // The users under the payers: every contract's (the report links them
    // to their payer), by name, after the state and range.
    EXPECT_EQ(column(consulta::usuariosDePagadores(todos), QStringLiteral("USUARIO")),
              (QStringList{"ABAD GIL", "BAEZ GIL", "CANO GIL", "MORA GIL"}));
    // Active and joined in March leaves ABAD alone: CANO joined in March but has state B, and MORA
    // is not returned for the March range.
    const OpcionesInforme altas{kCompany, kContract, EstadoUsuario::Alta, FechasUsuario::Alta, QDate(2012, 3, 1),
                                QDate(2012, 3, 31)};
    EXPECT_EQ(column(consulta::usuariosDePagadores(altas), QStringLiteral("USUARIO")), QStringList{"ABAD GIL"});
}

TEST_F(ConsultasInformeTest, TheContractsOfTheCompanyByCode)
{
    // Company E02 gets one contract, to show that each company's contracts are kept apart. The
    // default company has C0001 from the fixture and C0002 from SetUp.
    db.addCompany(QStringLiteral("E02"));
    db.addContract({.company = QStringLiteral("E02"), .code = QStringLiteral("C0009")});
    const struct {
        QString company;
        QStringList contracts;
    } cases[] = {
        {kCompany, {"C0001", "C0002"}},
        {QStringLiteral("E02"), {"C0009"}},
        {QStringLiteral("E'1"), {}},
    };
    // E'1 holds a quote and names no company, so its list must be empty.
    for (const auto& c : cases)
        EXPECT_EQ(column(consulta::contratos(c.company), QStringLiteral("COD_CTO")), c.contracts)
            << c.company.toStdString();
}

} // namespace
