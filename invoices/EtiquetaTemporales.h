#pragma once
// The etiqueta of the remittance files' temporaries (FicheroRemesa.h) made
// by this program: one per database and computer, so that leftovers are
// removed only by the database, and the computer, that left them.

#include <QString>

namespace invoices::Recibos {

// Twelve hex digits of the SHA-256 of this computer's identity and the
// canonical path of the database the program has open.
QString EtiquetaTemporales();

} // namespace invoices::Recibos
