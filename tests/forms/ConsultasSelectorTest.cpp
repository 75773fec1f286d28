// The pickers' reads on a fixture database: their rows read on TARVO
// (opened when closed), the Filter their boxes make and the rows it keeps;
// and the municipality list of a province.

#include "forms/ConsultaMunicipios.h"
#include "forms/ConsultasSelector.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <gtest/gtest.h>

namespace {

namespace S = forms::consultasSelector;

// Before each test the fixture database is handed to connectProgram, so the selector's reads
// through the program's connection see the rows added here; disconnectProgram after each test
// leaves the next one to start over.
class ConsultasSelectorTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::connectProgram(db); }
    void TearDown() override { testsupport::disconnectProgram(); }

    // Rewinds with MoveFirst before reading, so the same recordset can be read again after each
    // new Filter; the values come back in the recordset's order.
    QStringList columna(platform::db::Recordset& rs, const QString& nombre)
    {
        QStringList out;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            out << platform::CStr(rs.value(nombre));
        return out;
    }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasSelectorTest, TheBoxesFilterTheRowsReadOnTarvo)
{
    // This payer gives no NIF and still reads back as 12345678Z. The quote in O'NEIL and the star
    // in GIL* are there to show that typed characters are matched as themselves.
    db.addPayer({.surname1 = QStringLiteral("PÉREZ"), .name = QStringLiteral("ANA")});
    db.addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("O'NEIL"), .name = QStringLiteral("ANA")});
    db.addPayer({.nif = QStringLiteral("22222222J"), .surname1 = QStringLiteral("GIL*"), .name = QStringLiteral("LUIS")});
    db.addCompany(QStringLiteral("E02"));
    db.addContract({.company = QStringLiteral("E02")});
    // The only payer of company E02: leeFilas reads it, but the company part of every Filter drops
    // it.
    db.addPayer({.company = QStringLiteral("E02"), .nif = QStringLiteral("33333333P"), .name = QStringLiteral("ANA")});

    // TARVO starts closed, so this shows that leeFilas opens it itself rather than needing an open
    // connection.
    ASSERT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateClosed);
    auto rs = S::leeFilas(QStringLiteral("SELECT * FROM PAGADORES ORDER BY NIF_PAG"));
    EXPECT_EQ(columna(*rs, QStringLiteral("NIF_PAG")),
              (QStringList{"11111111H", "12345678Z", "22222222J", "33333333P"}));

    const QString empresa = S::filtroEmpresa(testsupport::kCompany);
    EXPECT_EQ(empresa, "COD_EMPRESA='E01'");
    using C = S::CriterioFiltro;
    // The third member of CriterioFiltro picks the match: true keeps only equal values (ANA keeps
    // ANA, AN keeps nothing), false keeps values that contain the text ('NE is found in O'NEIL).
    // With no criteria, only the company part applies.
    const struct {
        QList<C> criterios;
        QStringList nifs;
    } cases[] = {
        {{}, {"11111111H", "12345678Z", "22222222J"}},
        {{C{QStringLiteral("NOMBRE_PAG"), QStringLiteral("ANA"), true}}, {"11111111H", "12345678Z"}},
        {{C{QStringLiteral("NOMBRE_PAG"), QStringLiteral("AN"), true}}, {}},
        {{C{QStringLiteral("NOMBRE_PAG"), QStringLiteral("AN"), false},
          C{QStringLiteral("APELLIDO1_PAG"), QStringLiteral("'NE"), false}},
         {"11111111H"}},
        {{C{QStringLiteral("APELLIDO1_PAG"), QStringLiteral("L*"), false}}, {"22222222J"}},
        {{C{QStringLiteral("APELLIDO1_PAG"), QStringLiteral("O'NEIL"), true}}, {"11111111H"}},
    };
    // The same recordset is filtered again for each case, and the Filter text is printed when a
    // case fails.
    for (const auto& c : cases) {
        const QString filtro = S::filtro(empresa, c.criterios);
        rs->setFilter(platform::Variant(filtro));
        EXPECT_EQ(columna(*rs, QStringLiteral("NIF_PAG")), c.nifs) << filtro.toStdString();
    }
    // An exact criterion doubles the quote (O'NEIL becomes 'O''NEIL') and is joined to the company
    // part with AND.
    EXPECT_EQ(S::filtro(empresa, {C{QStringLiteral("NOMBRE_PAG"), QStringLiteral("O'NEIL"), true}}),
              "COD_EMPRESA='E01' AND NOMBRE_PAG='O''NEIL'");
}

// Each case builds its own query from consultaMunicipios and runs it on the fixture connection.
// The names must come back sorted, and province 99, which has no rows, gives an empty list.
TEST_F(ConsultasSelectorTest, AProvincesMunicipalitiesByName)
{
    const struct {
        int provincia;
        QStringList municipios;
    } cases[] = {
        {3, {"ALICANTE/ALACANT", "ELCHE/ELX"}},
        {8, {"BADALONA", "BARCELONA", "L'HOSPITALET DE LLOBREGAT", "SABADELL", "TERRASSA"}},
        {99, {}},
    };
    for (const auto& c : cases) {
        auto rs = db.connection().Execute(forms::campos::consultaMunicipios(c.provincia));
        QStringList nombres;
        for (; !rs->isEOF(); rs->MoveNext())
            nombres << platform::CStr(rs->value(QStringLiteral("NOMBRE_MUNICIPIO")));
        EXPECT_EQ(nombres, c.municipios) << c.provincia;
    }
}

} // namespace
