#pragma once
// Data-access routines on the connection TARVO of the data environment, and
// the domain lookups and deletion checks built on them.
//
// DLookup, DCount and DMax open TARVO when it is closed (with the string it
// already holds) and close it again before returning; after an error of
// their own they leave it open. Results when nothing matches: DLookup Null,
// DCount 0, DMax Null. After an error (reported in the standard box):
// DLookup Null (or the value already read), DCount 0, DMax 0; a failure of
// the database as a whole ends, once told, the action that asked instead
// (platform::guarded), so no caller takes that answer for the data's.

#include "platform/Variant.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
class Recordset;
class ResultTable;
} // namespace platform::db

namespace app::FBDatos {

// --- Data-access routines --------------------------------------------------

// True when TARVO is open afterwards and, when this call opened it, no
// provider error was recorded (those are shown). A failed open answers
// false silently. reopen closes an open connection first.
bool AbreTARVODataEnv(bool reopen);

// Opens the named command of the data environment (closing it first when
// open), retrying up to maxAttempts times with a time-out that grows by
// increasePercent (halves to even) up to maxTimeout. On failure shows
// "Falló al abrir el comando: " + name + CR + CR + number + " " +
// description and answers false.
bool AbreComandoPorNombreTARVODataEnv(const QString& name, std::int16_t maxAttempts, std::int16_t initialTimeout,
                                      std::int16_t increasePercent, std::int16_t maxTimeout);

// A new client-side static recordset over sql on connection (opened with
// its own string when closed); null after an error.
std::shared_ptr<platform::db::Recordset> CreaRecordsetADO(const QString& sql, platform::db::Connection& connection);
// The rows of sql on connection handed to fila one at a time as they are
// read, none kept (fila gets the result's columns and the row; false
// stops). A failed read is reported as CreaRecordsetADO reports it and
// answers false.
using LectorFilas = std::function<bool(const platform::db::ResultTable& columnas, std::vector<platform::Variant>& fila)>;
bool LeeFilasADO(const QString& sql, platform::db::Connection& connection, const LectorFilas& fila);

platform::Variant DLookup(const QString& field, const QString& table, const QString& criterion);
// Rows counted by fetching them.
std::int32_t DCount(const QString& field, const QString& table, const QString& criterion);
platform::Variant DMax(const QString& field, const QString& table, const QString& criterion);

// 1 when a row of table has field = value, else 0. typeName: "Long",
// "Integer", "Double", "Single", "String" or "Date", compared exactly.
std::int32_t IdExiste(const platform::Variant& value, const QString& table, const QString& field,
                      const QString& typeName);

// Counts the rows of recordset (within its current filter) that meet
// criterion and walks them by bookmark, asking before each step.
std::int16_t BuscarEnRs(const QString& criterion, platform::db::Recordset& recordset);

// The row count of "Select field from table [WHERE criterion];", telling a
// failure (nullopt, after the standard report with closing) from zero.
std::optional<std::int32_t> CuentaFilas(const QString& field, const QString& table, const QString& criterion,
                                        const QString& closing);

// --- Domain lookups and checks ---------------------------------------------

// "COD_EMPRESA='E01' AND COD_CTO='C0001'" (text literals); with a table,
// "T.COD_EMPRESA='E01' AND T.COD_CTO='C0001'".
QString CriterioEmpresaContrato(const QString& company, const QString& contract, const QString& table = {});

QString OBJ_CTOdeContrato(const QString& company, const QString& contract);
QString NIF_CLIENTEdeCOD_CTO(const QString& company, const QString& contract);
std::int16_t TIPONUMFACT_FACTdeContrato(const QString& company, const QString& contract);
QString NOMBRE_EMPRESAdeCOD_EMPRESA(const QString& company);
// The group of the signed-in user (Sesion), as sign-in read it; raises 94
// when nobody is signed in. Never follows Globales::USER.
QString GrupoDeUsuario();
QString BancoNombreDeCódigo(const QString& bank);
QString BancoNombreCortoDeCódigo(const QString& bank);
QString PagadorDeNIF(const QString& company, const QString& contract, const QString& nif);

// The next service-user code of a contract: highest + 1, or prefix × 10000
// + 1 without users; formatted with format when not empty.
QString SiguienteCOD_USU(const QString& table, const QString& codeColumn, const QString& company,
                         const QString& contract, const QString& format);

// The defaults first; for "DRFacturasPagador2" the contract's options
// "DRFacturasPagador2_MARGENSUP" and "_MARGENIZQ" when present.
void CargaMargenesInformeDeContrato(const QString& layout, const QString& company, const QString& contract,
                                    std::int32_t& topMargin, std::int32_t& leftMargin, std::int32_t defaultTop,
                                    std::int32_t defaultLeft);

// Payer invoices (lines) of a contract; year 0, an empty NIF and code 0
// mean any. Counts are 32-bit.
std::int32_t ExistenFacturas(const QString& company, const QString& contract, std::int16_t year, const QString& nif,
                             std::int32_t userCode);
std::int32_t ExistenFacturasDetalles(const QString& company, const QString& contract, std::int16_t year,
                                     std::int32_t userCode);

// True when nothing refers to the payer (user); otherwise the refusal box
// and false. A count that fails is reported and refuses too.
bool EsPosibleEliminarPagador(const QString& company, const QString& contract, const QString& nif);
bool EsPosibleEliminarUsuario(const QString& company, const QString& contract, std::int32_t userCode);

} // namespace app::FBDatos
