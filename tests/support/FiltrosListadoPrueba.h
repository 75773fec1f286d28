#pragma once
// The filter controls of a person list as a test sets them: the users'
// state (T, A, B), a date range (N, A joining, B leaving) and name boxes.

#include "forms/CriteriosListado.h"

#include <utility>
#include <vector>

namespace testsupport {

inline forms::FiltrosListado filtros(const char* estado, const char* fechas = "N", QDate desde = {},
                                     QDate hasta = {}, std::vector<forms::FiltrosListado::Nombre> nombres = {})
{
    forms::FiltrosListado hechos;
    hechos.estado = QString::fromLatin1(estado);
    hechos.fechas = QString::fromLatin1(fechas);
    hechos.desde = desde;
    hechos.hasta = hasta;
    hechos.nombres = std::move(nombres);
    return hechos;
}

} // namespace testsupport
