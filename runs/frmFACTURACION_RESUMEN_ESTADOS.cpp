/*
 * Lays out the grid of the per-invoice-state summary. The base window runs the kEstados query, and
 * this class only picks the columns. Key and period-part columns are hidden; description and
 * period are shown. These are followed by the run's total and one amount column per invoice state,
 * in a fixed order.
 */
#include "runs/frmFACTURACION_RESUMEN_ESTADOS.h"

#include "runs/ResumenFacturacionReglas.h"

#include "platform/controls/DataGrid.h"

namespace runs {

frmFACTURACION_RESUMEN_ESTADOS::frmFACTURACION_RESUMEN_ESTADOS(QWidget* parent)
    : VentanaResumen(formName(), QStringLiteral(" Resumen Anual de Facturación por Estados de Factura"),
                     ResumenFacturacion::kEstados,
                     QStringLiteral("RESUMEN ANUAL DE LA FACTURACIÓN POR ESTADOS DE FACTURA"), parent)
{
    resize(1000, 360);
}

frmFACTURACION_RESUMEN_ESTADOS::~frmFACTURACION_RESUMEN_ESTADOS() = default;

void frmFACTURACION_RESUMEN_ESTADOS::defineColumnas(platform::controls::DataGrid& grid)
{
    for (const char* field : {"COD_EMPRESA", "NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "COD_CTO"})
        columnaOculta(grid, QString::fromLatin1(field), QString::fromLatin1(field));
    grid.Columns().Add(QStringLiteral("DESCRIPCION_FACT"), QStringLiteral("Descripción"), 3000);
    // AÑOP_FACT contains a non-ASCII letter, so these names are read as UTF-8, unlike the
    // plain-ASCII names read as Latin-1 above.
    for (const char* field : {"AÑOP_FACT", "ANYO_FACTPAG", "MES_FACT"})
        columnaOculta(grid, QString::fromUtf8(field), QString::fromUtf8(field));
    grid.Columns().Add(QStringLiteral("PERIODOFACT"), QStringLiteral("Período"), 1500);
    columnaOculta(grid, QStringLiteral("NUM_FACT"), QStringLiteral("NUM_FACT"));
    columnaImporte(grid, QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 1005);
    // Each pair is a result field and its caption, and they are added left to right in this order.
    const std::pair<const char*, const char*> estados[] = {{"PENDIENTE", "Pendiente"},
                                                           {"EMITIDA", "Emitida"},
                                                           {"PRESENTADA", "Presentada"},
                                                           {"COBRADA", "Cobrada"},
                                                           {"VENCIDA", "Vencida"}};
    for (const auto& [field, caption] : estados)
        columnaImporte(grid, QString::fromLatin1(field), QString::fromLatin1(caption), 1005);
}

} // namespace runs
