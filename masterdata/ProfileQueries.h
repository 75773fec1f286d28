#pragma once
// The queries over the profiles of a contract (PERFILES) and their concepto
// lines (PERFILES_CONCEPTOS), with the amounts read from the concepts'
// service-user price (CONCEPTOS.PRECIO_CONCEPTO). Values go in as quoted
// literals, so a quote in a code cannot break the statement.

#include "forms/ImportesLinea.h"

#include <QString>

namespace masterdata::perfiles {

// The profiles of a contract with IMPORTE, the sum of units × price of
// their lines (Null for a profile without lines), by code.
QString consultaPerfilesContrato(const QString& company, const QString& contract);

// The profiles of a contract, only profile when it is not empty, by code.
QString consultaPerfiles(const QString& company, const QString& contract, const QString& profile);

// The lines of a profile with the concepto's name, price and TOTAL_CONCEPTO,
// by concepto; lines of a concepto that no longer exists are left out.
QString consultaLineasPerfil(const QString& company, const QString& contract, const QString& profile);

// The rows of PERFILES_CONCEPTOS of a profile, only concepto when it is not
// empty, by concepto.
QString consultaLineas(const QString& company, const QString& contract, const QString& profile,
                       const QString& concepto);

// The concepts of a contract for the line window's list: code, name,
// description and price formatted "#,##0.00 €".
QString consultaListaConceptos(const QString& company, const QString& contract);

// The profiles of a contract that have lines, with TOTAL_PERFIL, by name.
QString consultaSeleccionPerfiles(const QString& company, const QString& contract);

// The texts of the concept-line boxes.
using forms::importes::euros;
using forms::importes::precioDeLista;
using forms::importes::unidades;

} // namespace masterdata::perfiles
