/*
 * First checks the invoice rule through FBDatos. Then it counts USUARIOS rows with the payer's
 * company, contract and NIF, and turns a count above zero into a critical box built by
 * textoPagadorConUsuarios.
 */
#include "payers/PayerDeletion.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"

#include <optional>

namespace payers {

namespace {

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("PayerDeletion")};

} // namespace

QString textoPagadorConUsuarios(int users)
{
    // The text is singular only for exactly one user; for example, 3 gives "3 Usuarios
    // vinculados".
    return QStringLiteral("No es posible eliminar el Pagador seleccionado porque la Base de Datos tiene:\r\r    ")
           + QString::number(users)
           + (users == 1 ? QStringLiteral(" Usuario vinculado") : QStringLiteral(" Usuarios vinculados"));
}

bool EsPosibleEliminarPagadorConUsuarios(const QString& company, const QString& contract, const QString& nif)
{
    // An invoice refusal returns at once, before the users are counted.
    if (!app::FBDatos::EsPosibleEliminarPagador(company, contract, nif))
        return false;
    const QString criterion = app::FBDatos::CriterioEmpresaContrato(company, contract) + QStringLiteral(" AND NIF_PAG=")
                              + app::Objetos::clsCSQL().Conv_String(nif);
    const std::optional<std::int32_t> users =
        app::FBDatos::CuentaFilas(QStringLiteral("COD_USU"), QStringLiteral("USUARIOS"), criterion,
                                  kErrorContext.closing("EsPosibleEliminarPagadorConUsuarios", platform::Article::De, false));
    // An empty result means the count failed, which refuses the deletion; exactly 0 allows it.
    if (!users)
        return false;
    if (*users == 0)
        return true;
    platform::MsgBox(textoPagadorConUsuarios(*users), platform::mb::Critical | platform::mb::OKOnly,
                     app::appTitle());
    return false;
}

} // namespace payers
