// The criteria of the user and payer report windows for each state and
// date option.

#include "forms/CriteriosInforme.h"

#include <gtest/gtest.h>

namespace {

using forms::EstadoUsuario;
using forms::FechasUsuario;
using forms::OpcionesInforme;

TEST(CriteriosInformeTest, StateFirstThenTheRangeAsJetDateLiterals)
{
    const QString rangoAlta = QStringLiteral(" AND FALTA_USU BETWEEN #03/01/2012# AND #03/31/2012#");
    const QString rangoBaja = QStringLiteral(" AND FBAJA_USU BETWEEN #03/01/2012# AND #03/31/2012#");
    const QString alta = QStringLiteral(" AND EST_USU = 'A'");
    const QString baja = QStringLiteral(" AND EST_USU = 'B'");
    struct Case {
        EstadoUsuario estado;
        FechasUsuario fechas;
        QString condiciones;
    };
    const Case cases[] = {
        {EstadoUsuario::Todos, FechasUsuario::Todas, {}},
        {EstadoUsuario::Todos, FechasUsuario::Alta, rangoAlta},
        {EstadoUsuario::Todos, FechasUsuario::Baja, rangoBaja},
        {EstadoUsuario::Alta, FechasUsuario::Todas, alta},
        {EstadoUsuario::Alta, FechasUsuario::Alta, alta + rangoAlta},
        {EstadoUsuario::Alta, FechasUsuario::Baja, alta + rangoBaja},
        {EstadoUsuario::Baja, FechasUsuario::Todas, baja},
        {EstadoUsuario::Baja, FechasUsuario::Alta, baja + rangoAlta},
        {EstadoUsuario::Baja, FechasUsuario::Baja, baja + rangoBaja},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condiciones.toStdString());
        const OpcionesInforme o{.empresa = QStringLiteral("E01"), .contrato = QStringLiteral("C0001"), .estado = c.estado,
                                .fechas = c.fechas, .inicio = QDate(2012, 3, 1), .fin = QDate(2012, 3, 31)};
        // usuarios starts with the company and contract.
        EXPECT_EQ(forms::criterio::usuarios(o), QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001'") + c.condiciones);
        // usuariosDePagadores starts with 1=1, so every condition can be added with its leading
        // AND.
        EXPECT_EQ(forms::criterio::usuariosDePagadores(o), QStringLiteral("1=1") + c.condiciones);
        // pagadores stays the same across all nine cases: no state or date part, and its columns
        // are qualified with the table name.
        EXPECT_EQ(forms::criterio::pagadores(o),
                  QStringLiteral("PAGADORES.COD_EMPRESA='E01' AND PAGADORES.COD_CTO='C0001'"));
    }
}

TEST(CriteriosInformeTest, AQuoteInACodeStaysInsideItsLiteral)
{
    // Only the two codes are set, and the expected text shows the default state and date options
    // add nothing.
    OpcionesInforme o;
    o.empresa = QStringLiteral("E'1");
    o.contrato = QStringLiteral("C0001");
    // The quote in the company code is doubled, so it stays inside its literal.
    EXPECT_EQ(forms::criterio::usuarios(o), QStringLiteral("COD_EMPRESA='E''1' AND COD_CTO='C0001'"));
}

} // namespace
