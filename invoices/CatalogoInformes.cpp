#include "invoices/CatalogoInformes.h"

namespace invoices {

namespace {

const QString kTodos = QStringLiteral("<Todos>");
const QString kFacturacion = QStringLiteral("Facturación");
const QString kPagadores = QStringLiteral("Pagadores");
const QString kUsuarios = QStringLiteral("Usuarios");

} // namespace

const std::vector<EntradaInforme>& catalogoInformes()
{
    // A function-local static, built on the first call and returned by reference, so every caller
    // sees the same vector in the same order.
    static const std::vector<EntradaInforme> catalogo = {
        {QStringLiteral("DRFacturasPagador"), QStringLiteral("Facturas Pagador"), kFacturacion},
        {QStringLiteral("DRFacturasPagadorLista"), QStringLiteral("Relación de Facturas de Pagador"), kFacturacion},
        {QStringLiteral("DRPagadoresListaGeneral"), QStringLiteral("Relación de Pagadores General"), kPagadores},
        {QStringLiteral("DRPagadoresConUsuarios"), QStringLiteral("Relación de Pagadores con Usuarios"), kPagadores},
        {QStringLiteral("DRUsuariosListaGeneral"), QStringLiteral("Relación de Usuarios General"), kUsuarios},
        {QStringLiteral("DRFacturasCliente"), QStringLiteral("Facturas Cliente"), kFacturacion},
    };
    return catalogo;
}

QStringList gruposInformes()
{
    return {kTodos, kFacturacion, kPagadores, kUsuarios};
}

std::vector<EntradaInforme> informesDeGrupo(const QString& grupo)
{
    std::vector<EntradaInforme> out;
    // The catalogue order is kept; a group matching no entry, including an unknown text, gives an
    // empty list.
    for (const EntradaInforme& e : catalogoInformes())
        if (grupo == kTodos || e.grupo == grupo)
            out.push_back(e);
    return out;
}

QString ventanaDeGrupo(const QString& grupo)
{
    if (grupo == kFacturacion)
        return QStringLiteral("frmFACTURACION_LISTA");
    if (grupo == kPagadores)
        return QStringLiteral("frmPAGADORES_PARAMINF");
    if (grupo == kUsuarios)
        return QStringLiteral("frmUSUARIOS_PARAMINF");
    return {};
}

} // namespace invoices
