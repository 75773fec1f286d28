/*
 * Pure rules of the billing-run list: the year combo's entries, the list's SQL filter, what the
 * edit and print actions hand on, and the report kind and criterion for a printed run. Nothing
 * here touches a window or the database. The filter builds on
 * app::FBDatos::CriterioEmpresaContrato, and the print criterion quotes each value with
 * platform::db::quotesDoubled.
 */
#include "runs/FacturacionListaReglas.h"

#include "app/LibraryObjects.h"
#include "app/FBDatos.h"
#include "billing/ImprimirFacturas.h"
#include "platform/db/SqlLiteral.h"

#include <algorithm>

namespace runs::FacturacionLista {

namespace {

// A year as the combo writes it: digits only.
std::optional<int> anyoDeTexto(const QString& texto)
{
    bool ok = false;
    const int anyo = texto.trimmed().toInt(&ok);
    if (!ok || texto.trimmed().isEmpty())
        return std::nullopt;
    return anyo;
}

} // namespace

QStringList anyosDelCombo(const QList<int>& anyosFacturados, int anyoActual)
{
    QList<int> anyos = anyosFacturados;
    if (!anyos.contains(anyoActual))
        anyos.append(anyoActual);
    std::sort(anyos.begin(), anyos.end());
    anyos.erase(std::unique(anyos.begin(), anyos.end()), anyos.end());
    QStringList lista{kTodos};
    for (const int anyo : anyos)
        lista.append(QString::number(anyo));
    return lista;
}

QString filtro(const QString& empresa, const QString& contrato, const QString& strAnyo)
{
    QString resultado = app::FBDatos::CriterioEmpresaContrato(empresa, contrato);
    if (strAnyo != kTodos && !strAnyo.isEmpty()) {
        // A text that is no year adds no year condition, so the filter stays on the whole
        // contract.
        if (const std::optional<int> anyo = anyoDeTexto(strAnyo))
            resultado += QStringLiteral(" AND AÑOP_FACT=") + QString::number(*anyo);
    }
    return resultado;
}

Seleccion seleccion(bool todas, const QString& textoAnyo, const QString& anyoFila, const QString& numFila)
{
    if (todas) {
        const std::optional<int> anyo = anyoDeTexto(textoAnyo);
        // A combo showing "0", or anything that is not a year, hands on an empty period year.
        return {anyo && *anyo != 0 ? QString::number(*anyo) : QString(), {}, {}};
    }
    return {{}, anyoFila, numFila};
}

std::optional<Impresion> impresion(const QString& strInforme, const QString& empresa, const QString& contrato,
                                   const QString& anyo, const QString& numero)
{
    QString tipo;
    QString campoAnyo;
    // Each known layout picks its printing kind and the year column that the criterion compares
    // against.
    if (strInforme == QStringLiteral("DRFacturasPagador")) {
        tipo = QStringLiteral("factura");
        campoAnyo = QStringLiteral("ANYO_FACTPAG");
    } else if (strInforme == QStringLiteral("DRFacturasPagadorLista")) {
        tipo = QStringLiteral("relacion");
        campoAnyo = QStringLiteral("ANYO_FACT");
    } else if (strInforme == QStringLiteral("DRFacturasCliente")) {
        tipo = billing::kTipoFacturaCliente;
        campoAnyo = QStringLiteral("ANYO_FACTCLI");
    } else {
        return std::nullopt;
    }
    // All four values are compared as quoted text literals, the year included.
    return Impresion{tipo, QStringLiteral("COD_EMPRESA = '") + platform::db::quotesDoubled(empresa) + QStringLiteral("'")
                               + QStringLiteral(" AND COD_CTO = '") + platform::db::quotesDoubled(contrato) + QStringLiteral("'")
                               + QStringLiteral(" AND ") + campoAnyo + QStringLiteral(" = '") + platform::db::quotesDoubled(anyo)
                               + QStringLiteral("'") + QStringLiteral(" AND NUM_FACT = '") + platform::db::quotesDoubled(numero)
                               + QStringLiteral("'")};
}

} // namespace runs::FacturacionLista
