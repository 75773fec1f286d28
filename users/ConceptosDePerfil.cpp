/*
 * Copies a profile's concept lines to one user. It checks that the profile has lines, replaces the
 * user's rows for those concepts inside a transaction, and then sets the user's profile code after
 * the commit. Each statement goes through ejecuta, which clears the connection's error list,
 * swallows the thrown error and judges success by what the connection recorded. A failing
 * statement therefore returns false instead of leaving by exception.
 */
#include "users/ConceptosDePerfil.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "forms/Libreria.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

namespace users {

namespace db = platform::db;
namespace mb = platform::mb;
using forms::mensajes;

namespace {

// Runs statement with its error kept on the connection, not raised; true
// when the connection recorded no error.
bool ejecuta(db::Connection& connection, const QString& statement, bool showErrors)
{
    // Clearing first keeps errors left by an earlier statement from being counted against this
    // one.
    connection.Errors().Clear();
    platform::ignoringErrors(platform::anyError, [&] { connection.executeAction(statement); });
    // showErrors decides whether the recorded errors are shown. The PERFIL_USU update passes false
    // so that only its own message appears.
    return mensajes().ExistenErroresADO(connection, showErrors) == 0;
}

} // namespace

bool copiaConceptosDePerfil(db::Connection& connection, const UsuarioDePerfil& target)
{
    // The leading space lets the same criterion serve both as DCount's criterion and after " WHERE
    // ". The profile code enters only as a text literal.
    const QString criterion = QStringLiteral(" ") + app::FBDatos::CriterioEmpresaContrato(target.company, target.contract)
                              + QStringLiteral(" AND COD_PERFIL=") + platform::db::textLiteral(target.profile);
    const QString profileFilter = QStringLiteral(" WHERE ") + criterion;
    // A profile without lines stops here, before any transaction, and leaves the user's concepts
    // untouched.
    if (app::FBDatos::DCount(QStringLiteral("*"), QStringLiteral("PERFILES_CONCEPTOS"), criterion) == 0) {
        platform::MsgBox(QStringLiteral("El Perfil \"") + target.profile
                             + QStringLiteral("\" no tiene ningún Concepto asociado."),
                         mb::Exclamation, app::appTitle());
        return false;
    }
    // The user's code is formatted once as a number and used in all three statements.
    const QString user = QString::number(target.user);
    {
        // The guard lives until the closing brace. Returning early on a failed statement leaves
        // its scope without a commit.
        db::TransactionGuard transaction(connection);
        // Only the user's rows whose concept is in the profile are deleted. Applying the same
        // profile again therefore replaces those rows instead of adding a second copy.
        const QString removal = QStringLiteral("DELETE FROM USUARIOS_CONCEPTOS WHERE ") + app::FBDatos::CriterioEmpresaContrato(target.company, target.contract) + QStringLiteral(" AND COD_USU=") + user
                                + QStringLiteral(" AND COD_CONCEPTO IN (SELECT COD_CONCEPTO  FROM PERFILES_CONCEPTOS")
                                + profileFilter + QStringLiteral(")");
        if (!ejecuta(connection, removal, true))
            return false;
        // The user's code enters as a constant column, and the profile's NUNI_CONCEPTO becomes the
        // line's units. Dates and own price are not listed, so the insert does not set them.
        const QString copy = QStringLiteral("INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, COD_USU, "
                                            "COD_CONCEPTO, NUNID_CONCEPTOUSU) SELECT COD_EMPRESA, COD_CTO, ")
                             + user
                             + QStringLiteral(" AS COD_USU, COD_CONCEPTO, NUNI_CONCEPTO FROM PERFILES_CONCEPTOS")
                             + profileFilter + QStringLiteral(" ORDER BY COD_CONCEPTO");
        if (!ejecuta(connection, copy, true))
            return false;
        // The commit runs only after both the delete and the insert have recorded no error.
        transaction.commit();
    }
    const QString profileCode = QStringLiteral("UPDATE USUARIOS SET PERFIL_USU=") + platform::db::textLiteral(target.profile)
                                + QStringLiteral(" WHERE ") + app::FBDatos::CriterioEmpresaContrato(target.company, target.contract)
                                + QStringLiteral(" AND COD_USU=") + user;
    // This runs after the commit, so a failure here shows a message but keeps the copied concepts
    // and still returns true.
    if (!ejecuta(connection, profileCode, false))
        platform::MsgBox(QStringLiteral("Error al actualizar el Código del Perfil en la tabla \"USUARIOS\"."),
                         mb::Critical, app::appTitle());
    return true;
}

} // namespace users
