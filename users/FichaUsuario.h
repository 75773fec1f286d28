#pragma once
// The rules of the service-user window that need no window: the SELECT of
// the users of a context, the payer list and the two lookup lists of a
// contract, the state filter and its starting choice, the bank name shown
// beside an account, and the sizes the window keeps.

#include <QString>
#include <cstdint>

namespace users {

// What a window opener hands over.
struct ContextoUsuarios {
    QString company;
    QString contract;
    QString payer;          // only this payer's users when not empty
    std::int32_t user = 0;  // only this user when not 0
};

// Users joined to their payer (PAGADOR: surnames and name), by surnames and
// name. Every context value reaches the SQL as a literal.
QString consultaUsuarios(const ContextoUsuarios& context);
// The contract's payers with PAGADOR (no blank for a missing second
// surname), by surnames and name.
QString consultaPagadores(const QString& company, const QString& contract);
QString consultaMotivosBaja(const QString& company, const QString& contract);
// The empty group first (a user without group), then the contract's groups.
QString consultaGrupos(const QString& company, const QString& contract);
// Whether the contract has a payer with that NIF (DCount on the shared
// connection).
bool existePagador(const QString& company, const QString& contract, const QString& nif);

// The state filter: "ALTA", "BAJA" or "TODOS".
inline const QString kFiltroAlta = QStringLiteral("ALTA");
inline const QString kFiltroBaja = QStringLiteral("BAJA");
inline const QString kFiltroTodos = QStringLiteral("TODOS");
// The option a filter text selects: an empty text takes the setting
// (default "ALTA"); anything but "BAJA" and "TODOS" is "ALTA".
QString filtroEstadoInicial(const QString& text, const QString& setting);
// The recordset filter of a state filter ("" for "TODOS").
QString condicionEstado(const QString& filtro);

// "short (full)", the full name once when both are equal, "" without a
// full name.
QString nombreBancoMostrado(const QString& full, const QString& shortName);
// The bank name of an account: only for a 20-character account whose
// first four characters, trimmed, are a 4-character code.
QString nombreBancoDeCuenta(const QString& account);

// Sizes in twips.
inline constexpr int kAnchoMinimo = 11655;
inline constexpr int kAltoMinimo = 8310;
// A width that gives back the last size instead of laying out.
inline constexpr int kAnchoRestaurar = 25440;

} // namespace users
