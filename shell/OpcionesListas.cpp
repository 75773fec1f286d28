#include "shell/OpcionesListas.h"

#include "app/DataEnv.h"
#include "platform/db/Connection.h"

namespace shell::opciones {

using platform::Variant;

Consulta consultaEmpresas()
{
    return {QStringLiteral("Select COD_EMPRESA, NOMBRE_EMPRESA from EMPRESAS ORDER BY NOMBRE_EMPRESA;"), {}};
}

std::optional<Consulta> consultaClientes(const QString& empresa)
{
    if (empresa.isEmpty())
        return std::nullopt;
    return Consulta{QStringLiteral("PARAMETERS pEmpresa Text; "
                                   "Select COD_EMPRESA, NIF_CLIENTE, NOMBRE_CLIENTE from CLIENTES "
                                   "WHERE COD_EMPRESA = [pEmpresa] ORDER BY NOMBRE_CLIENTE;"),
                    {Variant(empresa)}};
}

std::optional<Consulta> consultaContratos(const QString& empresa, const QString& nif)
{
    if (empresa.isEmpty() || nif.isEmpty())
        return std::nullopt;
    return Consulta{QStringLiteral("PARAMETERS pEmpresa Text, pNif Text; "
                                   "Select COD_EMPRESA, NIF_CLIENTE, COD_CTO, OBJ_CTO from CONTRATOS "
                                   "WHERE COD_EMPRESA = [pEmpresa] AND NIF_CLIENTE = [pNif] ORDER BY OBJ_CTO;"),
                    {Variant(empresa), Variant(nif)}};
}

Consulta consultaNombreCliente(const QString& empresa, const QString& nif)
{
    return {QStringLiteral("PARAMETERS pEmpresa Text, pNif Text; "
                           "Select NOMBRE_CLIENTE from CLIENTES "
                           "WHERE COD_EMPRESA = [pEmpresa] AND NIF_CLIENTE = [pNif];"),
            {Variant(empresa), Variant(nif)}};
}

Consulta consultaObjetoContrato(const QString& empresa, const QString& nif, const QString& contrato)
{
    return {QStringLiteral("PARAMETERS pEmpresa Text, pNif Text, pContrato Text; "
                           "Select OBJ_CTO from CONTRATOS "
                           "WHERE COD_EMPRESA = [pEmpresa] AND NIF_CLIENTE = [pNif] AND COD_CTO = [pContrato];"),
            {Variant(empresa), Variant(nif), Variant(contrato)}};
}

Consulta consultaNombreProvincia(std::int32_t provincia)
{
    return {QStringLiteral("PARAMETERS pProvincia Long; "
                           "Select NOMBRE_PROVINCIA from PROVINCIAS WHERE CODIGO_PROVINCIA = [pProvincia];"),
            {Variant(provincia)}};
}

QString fuenteMunicipios(std::int32_t provincia)
{
    return QStringLiteral("SELECT COD_MUNICIPIO, NOMBRE_MUNICIPIO ") + QStringLiteral("FROM MUNICIPIOS WHERE COD_PROVINCIA=")
        + QString::number(provincia) + QStringLiteral(" UNION ")
        + QStringLiteral("SELECT '', '' FROM VERSION_TARVO WHERE TITULO='VERSION' ")
        + QStringLiteral("ORDER BY NOMBRE_MUNICIPIO;");
}

Filas filasDe(const Consulta& consulta)
{
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    if (tarvo.State() == platform::db::adStateClosed)
        tarvo.Open();
    const platform::db::ResultTable tabla = tarvo.query(consulta.sql, consulta.parametros);
    Filas filas;
    filas.reserve(static_cast<size_t>(tabla.rowCount()));
    for (int r = 0; r < tabla.rowCount(); ++r) {
        std::vector<Variant> fila;
        fila.reserve(static_cast<size_t>(tabla.columnCount()));
        for (int c = 0; c < tabla.columnCount(); ++c)
            fila.push_back(tabla.value(r, c));
        filas.push_back(std::move(fila));
    }
    return filas;
}

Variant valorDe(const Consulta& consulta)
{
    const Filas filas = filasDe(consulta);
    if (filas.empty() || filas.front().empty())
        return Variant::null();
    return filas.front().front();
}

} // namespace shell::opciones
