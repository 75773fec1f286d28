/*
 * Sorts a typed NIF against the current payer's NIF and the contract's PAGADORES rows, and looks
 * up a payer's name. The company and contract given at construction scope both database reads.
 */
#include "users/CambioPagador.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"

namespace users {

CambioPagador::CambioPagador(QString company, QString contract, QString currentNif)
    : company_(std::move(company)), contract_(std::move(contract)), currentNif_(std::move(currentNif))
{
}

CambioPagador::Decision CambioPagador::decide(const QString& newNif) const
{
    // An empty entry returns before any query, so Vacio wins even when the current NIF is empty
    // too.
    if (newNif.isEmpty())
        return Decision::Vacio;
    // The comparison is exact: "b12" against a current "B12" is not Identicos and goes on to the
    // count.
    if (newNif == currentNif_)
        return Decision::Identicos;
    const std::int32_t payers = app::FBDatos::DCount(
        QStringLiteral("NIF_PAG"), QStringLiteral("PAGADORES"),
        app::FBDatos::CriterioEmpresaContrato(company_, contract_) + QStringLiteral(" AND NIF_PAG=")
            + app::Objetos::clsCSQL().Conv_String(newNif));
    // Any count above zero gives Existente, so duplicate rows with that NIF still count as one
    // known payer.
    return payers > 0 ? Decision::Existente : Decision::Desconocido;
}

QString CambioPagador::nombreDe(const QString& nif) const
{
    // An empty NIF returns empty without querying the database.
    if (nif.isEmpty())
        return {};
    return app::FBDatos::PagadorDeNIF(company_, contract_, nif);
}

} // namespace users
