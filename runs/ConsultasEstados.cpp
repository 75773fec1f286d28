/*
 * Builds the SQL of the invoice-state lists and looks up state codes by their list text. The two
 * lists come back as query text for the caller to open, while the two lookups run DLookup at once
 * on the state tables.
 */
#include "runs/ConsultasEstados.h"

#include "runs/EstadosFacturaReglas.h"

#include "app/FBDatos.h"
#include "platform/Conversions.h"
#include "platform/ValueText.h"

namespace runs::consultasEstados {

QString estadosFactura()
{
    return QStringLiteral("SELECT * FROM ESTADOS_FACTURAS ORDER BY ORDEN_ESTADOFACT;");
}

QString estadosFinDe(const QString& estadoActual)
{
    // The filter is a chain of COD_ESTADOFACT tests joined by OR, so a current text outside the
    // five known ones lets every state through.
    return QStringLiteral("SELECT * FROM ESTADOS_FACTURAS WHERE ") + EstadosFactura::filtroEstadosFin(estadoActual)
           + QStringLiteral(" ORDER BY ORDEN_ESTADOFACT;");
}

platform::Variant codigoEstadoFactura(const QString& texto)
{
    return app::FBDatos::DLookup(QStringLiteral("COD_ESTADOFACT"), QStringLiteral("ESTADOS_FACTURAS"),
                                 QStringLiteral("LIT_ESTADOFACT='") + texto + QStringLiteral("'"));
}

QString codigoEstadoRecibo(const QString& texto)
{
    const platform::Variant codigo = app::FBDatos::DLookup(
        QStringLiteral("COD_ESTADOREC"), QStringLiteral("ESTADOS_RECIBOS"),
        QStringLiteral("LIT_ESTADOREC='") + texto + QStringLiteral("'"));
    return platform::textOrEmpty(codigo);
}

} // namespace runs::consultasEstados
