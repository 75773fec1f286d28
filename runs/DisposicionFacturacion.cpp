#include "runs/DisposicionFacturacion.h"

#include <algorithm>

namespace runs {

AjusteVentana ajustaVentana(TamanoVentana actual, TamanoVentana recordado)
{
    if (actual.ancho == kAnchoRestaurar)
        return {recordado, true};
    actual.alto = std::max(actual.alto, kAltoMinimo);
    actual.ancho = std::max(actual.ancho, kAnchoMinimo);
    return {actual, false};
}

int ladoGrid(int contenedor, int margen)
{
    return std::max(contenedor - margen, 100);
}

DisposicionFacturacion disponFacturacion(int anchoInterior, int altoInterior, const MedidasDiseno& m)
{
    DisposicionFacturacion d;
    // Window: the details panel takes what the header and the bar leave.
    d.altoDetalles = std::max(altoInterior - m.altoCabecera - m.altoBase, 0);

    // Header: the same margin on both sides.
    d.anchoFrame1 = anchoInterior - 2 * m.izquierdaFrame1;
    d.anchoFrame4 = anchoInterior - 2 * m.izquierdaFrame4;

    // Details: the tab control, its field groups, the grid down to the
    // totals panel and that panel below it.
    d.anchoTab = anchoInterior - 2 * m.izquierdaTab;
    d.altoTab = std::max(d.altoDetalles - 100, 0);
    d.anchoFramesDatos = d.anchoTab - 240;
    d.anchoGrid = ladoGrid(d.anchoTab, 170);
    d.altoGrid = ladoGrid(d.altoTab, m.arribaGrid + m.altoDetallesBase + 80);
    d.arribaDetallesBase = m.arribaGrid + d.altoGrid + 10;
    d.anchoDetallesBase = d.anchoTab - 100;

    // Bottom bar: the navigator centred, the close button 20 from the edge.
    d.izquierdaNavegador = (anchoInterior - m.anchoNavegador) / 2;
    d.izquierdaCerrar = anchoInterior - m.anchoCerrar - 20;
    return d;
}

} // namespace runs
