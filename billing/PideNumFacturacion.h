#pragma once
// Asking the user for the numbers a run's invoices will carry: the dialog
// frmNumFact (numbering kind 1) or frmNumFact2 (kinds 2 to 4).

#include "billing/Facturacion.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace billing {

// What the dialog is shown with.
struct PeticionNumeracion {
    std::int16_t tipoNumFact = 0;
    QString codContrato;
    QString anyo;
    QString tipoDocumento;
    std::int32_t tipoNumFactUsuarios = 0;
    QString titulo;
    QString numFactura;
    QString numFacturaUsuario;
    bool ocultarNumFactura = false;
};

// Shows the dialog of the numbering kind and answers (year, run number,
// first invoice number, users' base number, document text); a first invoice
// number of "-1" is Cancel (also when the dialog is closed by its frame, or
// closes itself for an undefined per-user kind). A kind outside 1 to 4 shows
// nothing and answers empty numbers.
RegistroNumeracion PideNumFacturacion(QString& numFacturacion, std::int16_t& tipoNumFact, QString& codContrato,
                                      QString& anyo, QString& tipoDocumento, std::int32_t& tipoNumFactUsuarios,
                                      QString& titulo, QString& numFactura, QString& numFacturaUsuario,
                                      bool& ocultarNumFactura);

// The dialog step, for tests: called in place of showing a dialog; it sets the
// three answer texts of the working state (AnyoFacturaSeleccionado,
// NumFacturaSeleccionado, NumFacturaUsuarioSeleccionado) as the dialog would.
// An empty function restores the dialogs.
using DialogoNumeracion = std::function<void(const PeticionNumeracion&)>;
void setDialogoNumeracion(DialogoNumeracion dialogo);

} // namespace billing
