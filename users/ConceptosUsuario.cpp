/*
 * Builds the SQL texts for a user's concept lines and sums and formats their amounts. Both line
 * queries join CONCEPTOS to USUARIOS_CONCEPTOS on concept, contract and company. They take the
 * user's own price when ESPREUSU_CONCEPTOUSU is true and the concept's price otherwise, compute
 * TOTAL_CONCEPTO through LineAmount, and order by the concept's order and then its name.
 * sumaTotalConceptos adds up the TOTAL_CONCEPTO column of such a recordset, and totalACobrar and
 * euros derive the figures shown from it.
 */
#include "users/ConceptosUsuario.h"

#include "app/LibraryObjects.h"
#include "platform/ExactDecimal.h"
#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/LineAmounts.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlLiteral.h"
#include "app/FBDatos.h"

namespace users::conceptos {

namespace db = platform::db;
using platform::Variant;

namespace {

// Matching on all three keys ties each line to the concept of its own company and contract.
const QString kUnion = QStringLiteral(
    " FROM CONCEPTOS INNER JOIN USUARIOS_CONCEPTOS ON (CONCEPTOS.COD_CONCEPTO = USUARIOS_CONCEPTOS.COD_CONCEPTO) "
    "AND (CONCEPTOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) AND (CONCEPTOS.COD_EMPRESA = "
    "USUARIOS_CONCEPTOS.COD_EMPRESA)");
// The trailing semicolon ends the statement, so kOrden must be the last piece appended.
const QString kOrden = QStringLiteral(" ORDER BY CONCEPTOS.ORDEN_CONCEPTO, CONCEPTOS.NOMBRE_CONCEPTO;");

// Null, empty and blank text such as "  " are rejected before IsNumeric, so a blank amount is
// skipped rather than converted.
bool esNumero(const Variant& value)
{
    return !value.isNull() && !value.isEmpty() && !platform::CStr(value).trimmed().isEmpty()
           && platform::IsNumeric(value);
}

} // namespace

// The table name qualifies the company and contract criterion because both joined tables carry
// COD_EMPRESA and COD_CTO. The user's code enters as a number.
QString consultaConceptosUsuario(const QString& company, const QString& contract, std::int32_t user)
{
    return QStringLiteral(
               "SELECT USUARIOS_CONCEPTOS.COD_EMPRESA, USUARIOS_CONCEPTOS.COD_CTO, USUARIOS_CONCEPTOS.COD_CONCEPTO, "
               "CONCEPTOS.NOMBRE_CONCEPTO,USUARIOS_CONCEPTOS.FECHAINI_CONCEPTOUSU, "
               "USUARIOS_CONCEPTOS.FECHAFIN_CONCEPTOUSU, USUARIOS_CONCEPTOS.NUNID_CONCEPTOUSU, "
               "IIf(ESPREUSU_CONCEPTOUSU=True,USUARIOS_CONCEPTOS.PRECIO_CONCEPTOUSU,CONCEPTOS.PRECIO_CONCEPTO) AS "
               "PRECIO, LineAmount([PRECIO], [NUNID_CONCEPTOUSU]) AS TOTAL_CONCEPTO, USUARIOS_CONCEPTOS.ESPREUSU_CONCEPTOUSU")
           + kUnion + QStringLiteral(" WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract, QStringLiteral("USUARIOS_CONCEPTOS"))
           + QStringLiteral(" AND USUARIOS_CONCEPTOS.COD_USU=") + QString::number(user) + kOrden;
}

// Only the WHERE clause, beginning with a space, in the form consultaVentanaConceptos expects for
// its filter.
QString filtroConceptosUsuario(const QString& company, const QString& contract, std::int32_t user)
{
    return QStringLiteral(" WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract, QStringLiteral("USUARIOS_CONCEPTOS"))
           + QStringLiteral(" AND USUARIOS_CONCEPTOS.COD_USU = ") + QString::number(user);
}

// filter is placed as given between the join and the ORDER BY, so it must be empty or a whole
// clause beginning with a space. USUARIOS_CONCEPTOS.* brings every column of the line, the user's
// own price included.
QString consultaVentanaConceptos(const QString& filter)
{
    return QStringLiteral(
               "SELECT USUARIOS_CONCEPTOS.*, CONCEPTOS.NOMBRE_CONCEPTO, CONCEPTOS.DESCRIPCION_CONCEPTO, "
               "IIf([ESPREUSU_CONCEPTOUSU]=True,[PRECIO_CONCEPTOUSU],[PRECIO_CONCEPTO]) AS PRECIO, "
               "LineAmount([PRECIO], [NUNID_CONCEPTOUSU]) AS TOTAL_CONCEPTO")
           + kUnion + filter + kOrden;
}

QString consultaListaConceptos(const QString& company, const QString& contract)
{
    // The price comes back already formatted as text by the query, not as a number.
    return QStringLiteral("SELECT COD_CONCEPTO, NOMBRE_CONCEPTO, DESCRIPCION_CONCEPTO, "
                          "Format(PRECIO_CONCEPTO,'#,##0.00 €') FROM CONCEPTOS WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract)
           + QStringLiteral(" ORDER BY ORDEN_CONCEPTO, COD_CONCEPTO;");
}

double sumaTotalConceptos(const std::shared_ptr<db::Recordset>& rs)
{
    // A missing, closed or empty recordset gives 0 without moving any cursor.
    if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0)
        return 0;
    // Amounts accumulate in ExactDecimal, and only the final total is converted back to double.
    platform::ExactDecimal total;
    // Walking a clone leaves the caller's recordset on its current row. The clone is closed once
    // the loop ends.
    const auto copy = rs->Clone();
    for (copy->MoveFirst(); !copy->isEOF(); copy->MoveNext()) {
        const Variant amount = copy->value(QStringLiteral("TOTAL_CONCEPTO"));
        if (esNumero(amount))
            total += platform::ExactDecimal::fromDouble(platform::CDbl(amount));
    }
    copy->Close();
    return total.toDouble();
}

double totalACobrar(double total, const Variant& aCuenta)
{
    // With no usable payment on account the total is returned unchanged; otherwise amountToCollect
    // works from the total and that payment.
    if (!esNumero(aCuenta))
        return total;
    return platform::amountToCollect(total, platform::CDbl(aCuenta)).toDouble();
}

QString euros(double amount)
{
    // Uses the same currency pattern as the two-decimal price and amount columns.
    return platform::Format(Variant(amount), QStringLiteral("#,##0.00 €"));
}

} // namespace users::conceptos
