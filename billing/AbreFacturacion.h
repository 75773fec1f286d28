#pragma once
// Opens the billing-run window "frmFACTURACION" on the runs its opener chose
// (found by name through the window registry, platform/FormFactory.h). A
// window already open, on whatever run, is unloaded first: it may refuse
// (its own question or box says why), and then it stays on its run and comes
// to the front. The new window gets the run's key as the Qt properties
// "CodEmpresa", "CodContrato", "AnyoPeriodo", "AnyoFacturacion" and
// "NumFacturacion" before it is loaded, and is shown as a child window of
// the main window. Throws VbError 5 when no such window can be made.

#include <QString>

namespace billing {

struct SeleccionFacturacion {
    QString CodEmpresa;
    QString CodContrato;
    QString AnyoPeriodo;
    QString AnyoFacturacion;
    QString NumFacturacion;
};

enum class AperturaFacturacion {
    Abierta,
    // The new window unloaded itself while loading (it found no run).
    SinFacturas,
    // The window open on another run refused to close.
    Rechazada,
};

AperturaFacturacion AbreFacturacion(const SeleccionFacturacion& seleccion);

} // namespace billing
