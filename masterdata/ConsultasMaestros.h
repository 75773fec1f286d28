#pragma once
// The record sources of the master-data windows: the companies with their
// logo, a company's clients, a client's contracts and the grids of a
// contract (concepts with their group's name, invoice counters, options,
// concept groups), the contract picker's list and the VAT rates. Codes go
// in as quoted literals.

#include <QString>

namespace masterdata::consultas {

// Every company with LOGO_EMPRESA (Null without a logo), by name.
QString empresas();
// The company's clients; every client for an empty code.
QString clientes(const QString& company);
// The client's contracts with NOMBRE_CLIENTE; every contract of every
// client for an empty client.
QString contratosCliente(const QString& company, const QString& client);
// The contract's concepts that have a group, with NOMBRE_CONCEPTOGR, by
// order and code.
QString conceptosContrato(const QString& company, const QString& contract);
// The contract's invoice counters, the latest year first.
QString numeracionesContrato(const QString& company, const QString& contract);
// The contract's options, by code.
QString opcionesContrato(const QString& company, const QString& contract);
// The contract's concept groups, by code.
QString gruposConceptosContrato(const QString& company, const QString& contract);
// The contracts of a company (every company when empty) with their client
// and their state's name (ESTADO), by code.
QString listaContratos(const QString& company);
// The VAT rates.
QString tiposIva();

} // namespace masterdata::consultas
