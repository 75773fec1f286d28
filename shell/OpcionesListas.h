#pragma once
// The queries behind the options window's lists and look-ups. Values go in
// as bound parameters, never spliced into the text, so a quote in a name or
// code cannot change the statement.

#include "platform/Variant.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace shell::opciones {

struct Consulta {
    QString sql;
    std::vector<platform::Variant> parametros;
};

using Filas = std::vector<std::vector<platform::Variant>>;

// COD_EMPRESA, NOMBRE_EMPRESA of every company, by name.
Consulta consultaEmpresas();
// COD_EMPRESA, NIF_CLIENTE, NOMBRE_CLIENTE of the company's clients, by
// name; nullopt for an empty code.
std::optional<Consulta> consultaClientes(const QString& empresa);
// COD_EMPRESA, NIF_CLIENTE, COD_CTO, OBJ_CTO of the client's contracts, by
// OBJ_CTO; nullopt when either argument is empty.
std::optional<Consulta> consultaContratos(const QString& empresa, const QString& nif);

// One value: the client's name, the contract's object, the province's name.
Consulta consultaNombreCliente(const QString& empresa, const QString& nif);
Consulta consultaObjetoContrato(const QString& empresa, const QString& nif, const QString& contrato);
Consulta consultaNombreProvincia(std::int32_t provincia);

// The record source of the municipality list of a province: its
// municipalities plus one empty row, by name.
QString fuenteMunicipios(std::int32_t provincia);

// Runs the query on the connection TARVO (opened with its own string when
// closed, and left open). Errors reach the caller.
Filas filasDe(const Consulta& consulta);
// The first value of the first row; Null without rows.
platform::Variant valorDe(const Consulta& consulta);

} // namespace shell::opciones
