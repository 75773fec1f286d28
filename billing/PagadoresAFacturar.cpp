/*
 * Decides which users and payers a billing run covers for a company, contract, period, zero-amount
 * option and method 0 to 4. conditions builds the WHERE fragments once;
 * SQLUsuariosCandidatosPagador joins them into one query listing a payer's candidate users, and
 * NumPagadoresYUsuariosAFacturar applies the same fragments in two queries and matches payers in
 * memory. Both return nothing usable for a method outside 0 to 4.
 */
#include "billing/PagadoresAFacturar.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/LibraryObjects.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/db/JetCollation.h"
#include "app/FBDatos.h"

#include <QSet>

namespace billing {

namespace {

// Used both as the select list and as the GROUP BY list, so a user with several passing concept
// rows still appears once.
const QString kUserColumns = QStringLiteral(
    "USUARIOS.COD_EMPRESA, USUARIOS.COD_CTO, USUARIOS.NIF_PAG, USUARIOS.COD_USU, USUARIOS.APELLIDO1_USU, "
    "USUARIOS.APELLIDO2_USU, USUARIOS.NOMBRE_USU, USUARIOS.NIF_USU, USUARIOS.FALTA_USU, USUARIOS.EST_USU, "
    "USUARIOS.FBAJA_USU, USUARIOS.CODUSUCLI_USU, USUARIOS.PERFIL_USU");

const QString kUsersAndConcepts = QStringLiteral(
    "CONCEPTOS INNER JOIN (USUARIOS INNER JOIN USUARIOS_CONCEPTOS ON (USUARIOS.COD_USU = USUARIOS_CONCEPTOS.COD_USU) "
    "AND (USUARIOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) AND (USUARIOS.COD_EMPRESA = USUARIOS_CONCEPTOS.COD_EMPRESA)) "
    "ON (CONCEPTOS.COD_CONCEPTO = USUARIOS_CONCEPTOS.COD_CONCEPTO) AND (CONCEPTOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) "
    "AND (CONCEPTOS.COD_EMPRESA = USUARIOS_CONCEPTOS.COD_EMPRESA)");

const QString kConceptRows = QStringLiteral(
    "CONCEPTOS INNER JOIN USUARIOS_CONCEPTOS ON (CONCEPTOS.COD_CONCEPTO = USUARIOS_CONCEPTOS.COD_CONCEPTO) AND "
    "(CONCEPTOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) AND (CONCEPTOS.COD_EMPRESA = USUARIOS_CONCEPTOS.COD_EMPRESA)");

// Methods outside 0 to 4 make the candidate query empty and the count fail with a syntax error.
bool knownMethod(std::int16_t metodo) { return metodo >= 0 && metodo <= 4; }

struct Conditions {
    QString companyContract; // the user's company and contract
    QString registered;      // registered by the period's end
    QString active;          // active, or left on or after the period's start
    QString conceptRows;     // the concept row's date window and amount
};

Conditions conditions(const QString& empresa, const QString& contrato, platform::DateValue inicio,
                      platform::DateValue fin, bool generaCero, std::int16_t metodo)
{
    const tarvolib::clsCSQL& sql = app::Objetos::clsCSQL();
    // Both period ends become SQL date literals through the library's conversion, so the fragments
    // embed them directly.
    const QString start = sql.Conv_Date_Date(inicio);
    const QString end = sql.Conv_Date_Date(fin);
    Conditions c;
    c.companyContract = QStringLiteral(" WHERE ") + app::FBDatos::CriterioEmpresaContrato(empresa, contrato, QStringLiteral("USUARIOS"));
    c.registered = QStringLiteral(" AND USUARIOS.FALTA_USU <= ") + end;
    c.active = QStringLiteral(" AND (USUARIOS.EST_USU = 'A' OR USUARIOS.FBAJA_USU >= ") + start + QStringLiteral(")");
    // Methods 2 to 4 keep only concept rows whose date window overlaps the period: a null start or
    // end is open, so a row with no dates always passes, and one starting after the period's end
    // fails.
    if (metodo >= 2 && metodo <= 4)
        c.conceptRows += QStringLiteral(" AND (USUARIOS_CONCEPTOS.FECHAINI_CONCEPTOUSU is null OR "
                                        "USUARIOS_CONCEPTOS.FECHAINI_CONCEPTOUSU <= ") +
                         end +
                         QStringLiteral(") AND (USUARIOS_CONCEPTOS.FECHAFIN_CONCEPTOUSU is null OR "
                                        "USUARIOS_CONCEPTOS.FECHAFIN_CONCEPTOUSU >= ") +
                         start + QStringLiteral(")");
    // Without generaCero a row needs nonzero units and a nonzero price in use: the row's own price
    // when ESPREUSU is nonzero, otherwise the concept's price.
    if (!generaCero)
        c.conceptRows += QStringLiteral(
            " AND USUARIOS_CONCEPTOS.NUNID_CONCEPTOUSU<>0 AND ((USUARIOS_CONCEPTOS.ESPREUSU_CONCEPTOUSU <> 0 AND "
            "USUARIOS_CONCEPTOS.PRECIO_CONCEPTOUSU<>0) OR (USUARIOS_CONCEPTOS.ESPREUSU_CONCEPTOUSU = 0 AND "
            "CONCEPTOS.PRECIO_CONCEPTO<>0))");
    return c;
}

} // namespace

QString SQLUsuariosCandidatosPagador(const QString& empresa, const QString& contrato, platform::DateValue inicio,
                                     platform::DateValue fin, const QString& nifPagador, bool generaCero,
                                     std::int16_t metodo)
{
    if (!knownMethod(metodo))
        return QString();
    const Conditions c = conditions(empresa, contrato, inicio, fin, generaCero, metodo);
    // The payer's NIF is quoted through Conv_String before being put into the SQL text.
    return QStringLiteral("SELECT DISTINCT ") + kUserColumns + QStringLiteral(" FROM ") + kUsersAndConcepts +
           c.companyContract + c.registered + QStringLiteral(" AND USUARIOS.NIF_PAG = ") +
           app::Objetos::clsCSQL().Conv_String(nifPagador) + c.active + c.conceptRows + QStringLiteral(" GROUP BY ") +
           kUserColumns +
           QStringLiteral(" ORDER BY USUARIOS.APELLIDO1_USU, USUARIOS.APELLIDO2_USU, USUARIOS.NOMBRE_USU;");
}

PagadoresYUsuarios NumPagadoresYUsuariosAFacturar(const QString& empresa, const QString& contrato,
                                                  platform::DateValue inicio, platform::DateValue fin,
                                                  bool generaCero, std::int16_t metodo)
{
    PagadoresYUsuarios counts;
    const QString closing = platform::procedureClosing(QStringLiteral("NumPagadoresYUsuariosAFacturar"),
                                                       platform::OwnerKind::Module, QStringLiteral("Facturacion"));
    platform::guarded(closing, app::appTitle(), [&] {
        platform::db::Connection& cn = app::DataEnv::TARVO();
        // A closed connection is opened here and left open afterwards.
        if (cn.State() == platform::db::adStateClosed)
            cn.Open();
        // The selection in two plain queries: the payers, and the users by
        // their own conditions with a concept row that passes; a candidate is
        // in both.
        const platform::db::ResultTable payers =
            cn.query(QStringLiteral("SELECT NIF_PAG FROM PAGADORES WHERE ") + app::FBDatos::CriterioEmpresaContrato(empresa, contrato));
        // With no payers the counts are returned as they were built, without running the users'
        // query.
        if (payers.rowCount() == 0)
            return;
        if (!knownMethod(metodo))
            throw platform::db::syntaxError(); // no user query can be built
        QSet<QString> payerKeys;
        // Keys are folded with the database's text collation so a payer matches a user's NIF as
        // the database would compare them, not by exact QString equality.
        for (int row = 0; row < payers.rowCount(); ++row)
            payerKeys.insert(platform::db::jetTextFoldKey(platform::CStr(payers.value(row, 0))));
        const Conditions c = conditions(empresa, contrato, inicio, fin, generaCero, metodo);
        // The payers of the users who pass their own conditions and have a
        // concept row that passes: one row per candidate user. Each user's
        // rows are sought through the concept rows' key, not all read first.
        const platform::db::ResultTable users = cn.query(
            QStringLiteral("SELECT USUARIOS.NIF_PAG FROM USUARIOS") + c.companyContract + c.registered + c.active +
            QStringLiteral(" AND EXISTS (SELECT USUARIOS_CONCEPTOS.COD_USU FROM ") + kConceptRows +
            QStringLiteral(" WHERE USUARIOS_CONCEPTOS.COD_EMPRESA = USUARIOS.COD_EMPRESA AND "
                           "USUARIOS_CONCEPTOS.COD_CTO = USUARIOS.COD_CTO AND "
                           "USUARIOS_CONCEPTOS.COD_USU = USUARIOS.COD_USU") +
            c.conceptRows + QStringLiteral(")"));
        QSet<QString> countedPayers;
        for (int row = 0; row < users.rowCount(); ++row) {
            const platform::Variant nif = users.value(row, 0);
            // A user with no payer NIF cannot match any payer and is not counted.
            if (nif.isNull())
                continue;
            const QString key = platform::db::jetTextFoldKey(platform::CStr(nif));
            if (!payerKeys.contains(key))
                continue;
            countedPayers.insert(key);
            // The users' query returns one row per user, since concept rows are only tested by
            // EXISTS, so each match counts one user.
            ++counts.usuarios;
        }
        // Payers are counted once each, however many of their users passed.
        counts.pagadores = static_cast<std::int32_t>(countedPayers.size());
    });
    return counts;
}

} // namespace billing
