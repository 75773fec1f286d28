// The list of billing runs without its window: the year combo, the filter
// by company, contract and year, the run handed on and the report printed.

#include "runs/FacturacionListaReglas.h"

#include <gtest/gtest.h>

namespace {

namespace L = runs::FacturacionLista;

TEST(FacturacionListaReglas, TheCurrentYearJoinsTheBilledYearsOnceInOrder)
{
    struct Caso {
        QList<int> anyos;
        QStringList esperado;
    };
    // 2012 is slotted between 2011 and 2013 in the first case, is not repeated when already
    // billed, and still appears alone when no year has been billed.
    const std::vector<Caso> casos = {
        {{2010, 2011, 2013}, {"<Todos>", "2010", "2011", "2012", "2013"}},
        {{2010, 2012}, {"<Todos>", "2010", "2012"}},
        {{2013}, {"<Todos>", "2012", "2013"}},
        {{}, {"<Todos>", "2012"}},
        {{2008, 2009}, {"<Todos>", "2008", "2009", "2012"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(L::anyosDelCombo(c.anyos, 2012), c.esperado);
}

// Unlike condicionFacturacion, filtro writes no spaces around "=".
TEST(FacturacionListaReglas, TheFilterHoldsTheCompanyTheContractAndAYearOnly)
{
    // A numeric year adds an unquoted AÑOP_FACT clause.
    EXPECT_EQ(L::filtro("001", "00042", "2012"), "COD_EMPRESA='001' AND COD_CTO='00042' AND AÑOP_FACT=2012");
    EXPECT_EQ(L::filtro("001", "00042", "<Todos>"), "COD_EMPRESA='001' AND COD_CTO='00042'");
    EXPECT_EQ(L::filtro("001", "00042", ""), "COD_EMPRESA='001' AND COD_CTO='00042'");
    // A quote in the company is doubled: "0'1" becomes '0''1'.
    EXPECT_EQ(L::filtro("0'1", "00042", "1 OR 1=1"), "COD_EMPRESA='0''1' AND COD_CTO='00042'");
}

// With the first argument true, only the period year is passed and the run's year and number are
// emptied.
TEST(FacturacionListaReglas, AllRunsPassThePeriodYearAndOneRunItsKey)
{
    const auto todas = L::seleccion(true, "<Todos>", "12", "0001");
    EXPECT_EQ(todas.anyoPeriodo, "");
    EXPECT_EQ(todas.anyoFacturacion, "");
    EXPECT_EQ(todas.numFacturacion, "");
    EXPECT_EQ(L::seleccion(true, "2011", "", "").anyoPeriodo, "2011");
    EXPECT_EQ(L::seleccion(true, "0", "", "").anyoPeriodo, "");
    // With false, the run's key is passed and the period year is dropped even though one was
    // given.
    const auto una = L::seleccion(false, "2011", "12", "0003");
    EXPECT_EQ(una.anyoPeriodo, "");
    EXPECT_EQ(una.anyoFacturacion, "12");
    EXPECT_EQ(una.numFacturacion, "0003");
}

// Each of the three reports maps to its print kind and to its own year column in the criterion,
// while the number column stays NUM_FACT.
TEST(FacturacionListaReglas, EachReportPrintsItsKindWithItsYearClause)
{
    struct Caso {
        const char* informe;
        const char* tipo;
        const char* campo;
    };
    for (const Caso& c : {Caso{"DRFacturasPagador", "factura", "ANYO_FACTPAG"},
                          Caso{"DRFacturasPagadorLista", "relacion", "ANYO_FACT"},
                          Caso{"DRFacturasCliente", "FacturaCliente", "ANYO_FACTCLI"}}) {
        const auto imp = L::impresion(c.informe, "E01", "C0001", "12", "0002");
        ASSERT_TRUE(imp.has_value()) << c.informe;
        EXPECT_EQ(imp->tipo, c.tipo);
        EXPECT_EQ(imp->criterio, QStringLiteral("COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND %1 = '12' AND "
                                                "NUM_FACT = '0002'").arg(c.campo));
    }
    // A report outside those three gives no print at all.
    EXPECT_FALSE(L::impresion("DRUsuariosListaGeneral", "E01", "C0001", "12", "0002").has_value());
}

} // namespace
