/*
 * Opens the billing-run window by name on a chosen run, first unloading any copy already open. The
 * new window receives the run's key as properties before it is shown.
 */
#include "billing/AbreFacturacion.h"

#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/VbError.h"

#include <QWidget>

namespace billing {

AperturaFacturacion AbreFacturacion(const SeleccionFacturacion& seleccion)
{
    const QString name = QStringLiteral("frmFACTURACION");
    if (QWidget* open = platform::findForm(name)) {
        // If the open window refuses to unload, it stays on its run and is brought forward instead
        // of being replaced.
        if (!platform::unloadForm(open)) {
            platform::bringToFront(*open);
            return AperturaFacturacion::Rechazada;
        }
    }
    QWidget* window = platform::formByName(name);
    if (!window)
        throw platform::VbError(platform::vberr::InvalidProcedureCall, name);
    window->setProperty("CodEmpresa", seleccion.CodEmpresa);
    window->setProperty("CodContrato", seleccion.CodContrato);
    window->setProperty("AnyoPeriodo", seleccion.AnyoPeriodo);
    window->setProperty("AnyoFacturacion", seleccion.AnyoFacturacion);
    window->setProperty("NumFacturacion", seleccion.NumFacturacion);
    // If showing the window fails, it is reported as a run with no invoices.
    return platform::showMdiChild(*window) ? AperturaFacturacion::Abierta : AperturaFacturacion::SinFacturas;
}

} // namespace billing
