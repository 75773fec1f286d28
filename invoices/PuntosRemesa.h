#pragma once
// The steps between a remittance's marks and its file's final name, named
// so that a test can stop the program at one of them (a hook set for the
// whole process; none by default).

#include <functional>

namespace invoices::Recibos {

enum class PuntoRemesa {
    AntesDeMarcar,      // the file complete, nothing marked yet
    MarcasSinConfirmar, // the marks and the file's record written, not committed
    MarcasConfirmadas,  // committed; the file still under its temporary name
    Reclamada,          // its record claimed for the rename; the file not yet renamed
    Renombrada,         // the file under its final name; its record not yet cleared
    Terminada,          // its record cleared; nothing yet said
};

// Sets the hook; returns the one it replaces.
std::function<void(PuntoRemesa)> setAlLlegarA(std::function<void(PuntoRemesa)> hook);
// Called by the remittance at each point.
void llegaA(PuntoRemesa punto);

} // namespace invoices::Recibos
