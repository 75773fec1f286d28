// The person lists' criteria on a fixture database, without a window: the
// users' state and date range as SQL criteria, the contract and the typed
// names as the recordset's Filter, each character typed taken as itself.

#include "forms/CriteriosListado.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/FiltrosListadoPrueba.h"

#include <gtest/gtest.h>

namespace {

using forms::FiltrosListado;
using testsupport::filtros;
using testsupport::kCompany;
using testsupport::kContract;

// User 10001 has every default. 10002 has left (state B), joined 2012-03-15 and left 2012-06-30.
// 10003 joined 2012-06-30 and has brackets in its second surname. 20001 belongs to contract C0002,
// so the contract Filter drops it in every case.
class CriteriosListadoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.addUser({});
        db.addUser({.code = 10002, .surname1 = QStringLiteral("O'NEIL"), .name = QStringLiteral("MARÍA"),
                    .state = QStringLiteral("B"), .joined = QStringLiteral("2012-03-15"),
                    .left = QStringLiteral("2012-06-30")});
        db.addUser({.code = 10003, .surname1 = QStringLiteral("RUIZ"), .surname2 = QStringLiteral("DE LA [O]"),
                    .name = QStringLiteral("PEDRO"), .joined = QStringLiteral("2012-06-30")});
        db.addContract({.code = QStringLiteral("C0002")});
        db.addUser({.contract = QStringLiteral("C0002"), .code = 20001});
    }

    // The codes the list keeps: the criteria in the SQL, then the Filter.
    QStringList codigos(const FiltrosListado& filtros)
    {
        // The state and date criteria are appended straight after the closing quote of the
        // company. For the SQL to be valid, each must give either nothing or text that starts with
        // its own conjunction.
        const QString sql = QStringLiteral("SELECT * FROM USUARIOS WHERE COD_EMPRESA='") + kCompany
                            + QLatin1Char('\'') + forms::criterioEstado(filtros) + forms::criterioFechas(filtros)
                            + QStringLiteral(" ORDER BY COD_USU");
        auto rs = db.connection().Execute(sql);
        // The contract and the typed names go into the recordset's Filter, not into the SQL.
        rs->setFilter(platform::Variant(forms::filtroNombres(kContract, filtros)));
        QStringList out;
        for (; !rs->isEOF(); rs->MoveNext())
            out << platform::CStr(rs->value(QStringLiteral("COD_USU")));
        return out;
    }

    testsupport::DatabaseFixture db;
};

// The field name is read as Latin-1 and the typed text as UTF-8, so accented input survives;
// trimming is off unless asked for.
FiltrosListado::Nombre nombre(const char* campo, const char* texto, bool recorta = false)
{
    return {QString::fromLatin1(campo), QString::fromUtf8(texto), recorta};
}


// Both ends of a range are included: 10002 joined on marzo and 10003 joined on junio, so both are
// kept. The option "N" ignores the dates even when the start comes after the end.
TEST_F(CriteriosListadoTest, StateDatesAndNamesKeepTheirUsersOfTheContract)
{
    const QDate marzo(2012, 3, 15);
    const QDate junio(2012, 6, 30);
    const struct {
        const char* name;
        FiltrosListado filtros;
        QStringList codigos;
    } cases[] = {
        {"everything", filtros("T"), {"10001", "10002", "10003"}},
        {"active", filtros("A"), {"10001", "10003"}},
        {"left", filtros("B"), {"10002"}},
        {"joined in a range, both ends included",
         filtros("T", "A", marzo, junio), {"10002", "10003"}},
        {"left on one day", filtros("T", "B", junio, junio), {"10002"}},
        {"joined, active", filtros("A", "A", marzo, junio), {"10003"}},
        {"the dates ignored when N", filtros("T", "N", junio, marzo),
         {"10001", "10002", "10003"}},
        // The first surname trimmed and upper-cased; a quote stays a quote.
        {"first surname as typed", filtros("T", "N", {}, {}, {nombre("APELLIDO1_USU", "  o'n ", true)}), {"10002"}},
        {"a part of a name", filtros("T", "N", {}, {}, {nombre("NOMBRE_USU", "ED")}), {"10003"}},
        {"brackets as themselves", filtros("T", "N", {}, {}, {nombre("APELLIDO2_USU", "[O]")}), {"10003"}},
        {"a star as itself", filtros("T", "N", {}, {}, {nombre("NOMBRE_USU", "*")}), {}},
        {"empty boxes left out, the others together",
         filtros("T", "N", {}, {},
                 {nombre("APELLIDO1_USU", "", true), nombre("APELLIDO2_USU", "GIL"), nombre("NOMBRE_USU", "")}),
         {"10001", "10002"}},
    };
    // Each case's name is traced, so a failure shows which case it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codigos(c.filtros), c.codigos);
    }
}

} // namespace
