#pragma once
// The queries of the payer record windows (the full and the short one):
// the payers of a contract, or one of them, by surnames and name; how many
// payers of a contract carry a NIF; and the service users of a payer with
// their state's name. Codes go in as quoted literals.

#include <QString>
#include <cstdint>

namespace payers {

// " SELECT * FROM PAGADORES WHERE " company and contract, then the NIF when
// not empty, by APELLIDO1_PAG, APELLIDO2_PAG, NOMBRE_PAG.
QString consultaFichaPagadores(const QString& company, const QString& contract, const QString& nif);

// Payers of the contract with that NIF (DCount on the shared connection).
std::int32_t pagadoresConNif(const QString& company, const QString& contract, const QString& nif);

// The users of a payer: key, USUARIO ("APELLIDO1 APELLIDO2, NOMBRE", no
// blank for a Null second surname), FALTA_USU, EST_USU as the state's name,
// FBAJA_USU and PERFIL_USU, by USUARIO.
QString consultaUsuariosPagador(const QString& company, const QString& contract, const QString& nif);

} // namespace payers
