#pragma once
// The criteria of the user and payer report windows, from the company, the
// contract and the chosen options:
// - usuarios: "COD_EMPRESA='…' AND COD_CTO='…'" then the state, then the
//   date range (the user list);
// - pagadores: "PAGADORES.COD_EMPRESA='…' AND PAGADORES.COD_CTO='…'";
// - usuariosDePagadores: "1=1" then the state, then the date range (the
//   users under each payer).
// State: " AND EST_USU = 'A'" or " AND EST_USU = 'B'"; range:
// " AND FALTA_USU BETWEEN #m/d/y# AND #m/d/y#" (FBAJA_USU for leaving).
// The codes are quoted as SQL text literals.

#include <QDate>
#include <QString>

namespace forms {

enum class EstadoUsuario { Todos = 0, Alta = 1, Baja = 2 };
enum class FechasUsuario { Todas = 0, Alta = 1, Baja = 2 };

struct OpcionesInforme {
    QString empresa;
    QString contrato;
    EstadoUsuario estado = EstadoUsuario::Todos;
    FechasUsuario fechas = FechasUsuario::Todas;
    QDate inicio;
    QDate fin;
};

namespace criterio {

QString usuarios(const OpcionesInforme& opciones);
QString pagadores(const OpcionesInforme& opciones);
QString usuariosDePagadores(const OpcionesInforme& opciones);

} // namespace criterio

} // namespace forms
