// The payer list's query and the customer-master query built on it, on a
// fixture database without windows: one row per payer of the contract with
// the number of its users, the users' state and dates in the SQL, the
// names in the Filter, and the customer columns of each payer.

#include "payers/ConsultaPagadores.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/FiltrosListadoPrueba.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using forms::FiltrosListado;
using testsupport::filtros;
using testsupport::kCompany;
using testsupport::kContract;
using testsupport::kPayer;

// Runs payers::consultaPagadores and payers::consultaClientesAlta against a DatabaseFixture and
// reads the rows back, with no window involved. Each query gives SQL plus a Filter string. The
// open helper executes the SQL and then applies the Filter, so a case passes only when both parts
// are right. The fixture holds two payers on the tested contract: kPayer with users, and kOther,
// the second payer, with none. Users on another contract and on another company must never be
// counted. The customer-master check reuses the payer query's where clause and filter, so it needs
// consultaPagadores built first.
const QString kOther = QStringLiteral("22222222J");


class ConsultaPagadoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default payer is kPayer; the second payer, kOther, gets no user at all, so it is the
        // row that the users' criteria must drop.
        db.addPayer({});
        db.addPayer({.nif = kOther, .surname1 = QStringLiteral("RUIZ"), .surname2 = {}, .name = QStringLiteral("LUIS")});
        db.addUser({});
        // User 10002 is in state B, joined 2012-03-15 and left 2012-06-30. The date-range cases
        // are measured against these dates.
        db.addUser({.code = 10002, .state = QStringLiteral("B"), .joined = QStringLiteral("2012-03-15"),
                    .left = QStringLiteral("2012-06-30"), .paymentForm = QStringLiteral("TR")});
        db.addContract({.code = QStringLiteral("C0002")});
        // Users on contract C0002 and on company E02 belong to the default payer too. None of them
        // may be counted for kContract.
        db.addUser({.contract = QStringLiteral("C0002"), .code = 20001});
        db.addUser({.company = QStringLiteral("E02"), .code = 30001});
    }

    // Executes the SQL first and sets the Filter on the open recordset afterwards. A case that is
    // wrong in either part changes the rows read back.
    std::shared_ptr<platform::db::Recordset> open(const forms::ConsultaListado& consulta)
    {
        auto rs = db.connection().Execute(consulta.sql);
        rs->setFilter(platform::Variant(consulta.filtro));
        return rs;
    }

    // "NIF|PAGADOR|users" per payer, sorted.
    QStringList pagadores(const FiltrosListado& filtros)
    {
        QStringList out;
        for (auto rs = open(payers::consultaPagadores(kCompany, kContract, filtros)); !rs->isEOF(); rs->MoveNext())
            out << platform::CStr(rs->value(QStringLiteral("NIF_PAG"))) + QLatin1Char('|')
                       + platform::CStr(rs->value(QStringLiteral("PAGADOR"))) + QLatin1Char('|')
                       + platform::CStr(rs->value(QStringLiteral("CuentaUsuarios")));
        // Sorted so that the comparison does not depend on the order in which the query returns
        // payers.
        out.sort();
        return out;
    }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultaPagadoresTest, APayerOfTheContractIsOneRowWithItsUsersCounted)
{
    // kPayer's count is left off and appended in each case. kOther's row always carries 0 because
    // it has no users.
    const QString ana = kPayer + QStringLiteral("|PÉREZ GIL, ANA|");
    const QString luis = kOther + QStringLiteral("|RUIZ, LUIS|0");
    // Worked case: with "T", kPayer's two users on kContract give 2, and the C0002 and E02 users
    // stay out. With "B" only 10002 is left, giving 1. For "left in the range", 10002 left on
    // 2012-06-30, before the July–December range, so no row is expected.
    const struct {
        const char* name;
        FiltrosListado filtros;
        QStringList rows;
    } cases[] = {
        {"every payer, one without users", filtros("T"), {ana + "2", luis}},
        // The users' criteria leave out a payer without users.
        {"active users", filtros("A"), {ana + "1"}},
        {"users that left", filtros("B"), {ana + "1"}},
        {"users that joined in a range",
         filtros("T", "A", QDate(2012, 3, 1), QDate(2012, 12, 31)), {ana + "1"}},
        {"no user left in the range",
         filtros("T", "B", QDate(2012, 7, 1), QDate(2012, 12, 31)), {}},
        {"a surname trimmed and upper-cased",
         filtros("T", "N", {}, {}, {{QStringLiteral("APELLIDO1_PAG"), QStringLiteral(" ruiz "), true}}), {luis}},
        {"a name with a quote", filtros("T", "N", {}, {}, {{QStringLiteral("NOMBRE_PAG"), QStringLiteral("AN'A")}}), {}},
    };
    for (const auto& c : cases) {
        // The loop runs every case in one test, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pagadores(c.filtros), c.rows);
    }
}

TEST_F(ConsultaPagadoresTest, TheCustomerMasterHoldsTheListsColumnsThenTheSheets)
{
    // The active-users filter leaves only kPayer, so the master query is expected to give exactly
    // one row.
    const auto consulta = payers::consultaPagadores(kCompany, kContract, filtros("A"));
    // The master query is given only the where clause; the same Filter string is then applied on
    // top, as it is for the list.
    auto rs = db.connection().Execute(payers::consultaClientesAlta(consulta.where));
    rs->setFilter(platform::Variant(consulta.filtro));
    ASSERT_EQ(rs->RecordCount(), 1);
    // A column added to or dropped from either part of the master query changes this total. Spot
    // values follow.
    EXPECT_EQ(rs->fieldCount(), 23 + 25);
    const struct {
        const char* column;
        const char* value;
    } columns[] = {
        {"CuentaUsuarios", "1"},        {"Id Set", "SERVI"},
        {"ID Cliente", "12345678Z"},    {"Nombre 1", "PÉREZ GIL ANA"},
        {"Método Pago", "RECIBO"},      {"cuenta", "21000418450200051332"},
        {"País", "ESP"},                {"Subtipo Cliente", "09"},
    };
    // Values are compared as strings through CStr, and each mismatch names its column in the
    // streamed message.
    for (const auto& c : columns)
        EXPECT_EQ(platform::CStr(rs->value(QString::fromUtf8(c.column))), QString::fromUtf8(c.value)) << c.column;
}

} // namespace
