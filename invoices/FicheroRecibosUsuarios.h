#pragma once
// The remittance of one billing run: counts, file name, charge date, the
// receipts checked (accounts, total) before any record is written, the
// records written under a temporary name, the optional ZIP archive and, when
// the user agrees, the receipt-state update of exactly the invoices written.
// The file and its archive take their final names only once the receipts
// are marked (or the user keeps them unmarked); when marking fails, or
// another desk has changed some of its invoices (deleted, cancelled,
// unmarked, another amount or account, or sent) since they were read, they
// are discarded. Nothing is asked when the file could not be made or its
// receipts marked (RemesaPosible).

#include "invoices/FacturasRemesa.h"

#include "platform/DateValue.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace invoices {
class FicheroRemesa;
}

namespace invoices::Recibos {

// What the remittance shows or makes outside the message boxes; an empty
// member takes the program's own (the date prompt of clsFFechas, the
// closing summary window, a FicheroRemesa).
struct ServiciosRemesa {
    std::function<platform::DateValue(const QString& mensaje, const QString& titulo, platform::DateValue& defecto)> pideFecha;
    std::function<void(std::int32_t recibos, std::int64_t sumaCentimos)> muestraResumen;
    std::function<std::unique_ptr<FicheroRemesa>(const QString& ruta)> creaFichero;
};

// Whether the receipts folder is there (or could be made) and takes a
// file; false after a box naming it, saying why not and sending the user
// to "Configuración" > "Opciones..." when it is gone and cannot be made
// again (a drive no longer connected) or takes no file.
bool CarpetaRecibosDisponible();

// Whether a remittance could be made at all: false after its box when the
// database cannot be written (no receipt could be marked) or the receipts
// folder takes no file. Asks nothing; the driver checks it before its
// first question, and so may whoever asks before calling it.
bool RemesaPosible();

// 0: no usable file (refused, cancelled, failed, or the packing failed);
// 1: the file was written, the receipt states not changed; 2: written and
// the receipt states updated. `todas` takes every run of the contract with
// one receipt per payer.
std::uint8_t FicheroRecibosUsuarios(bool todas, const ClaveFacturacion& clave, const ServiciosRemesa& servicios = {});

// Packs the complete file into its archive (still under a temporary name);
// false, with the file discarded, after the box telling why not.
bool GeneraZipRemesa(FicheroRemesa& fichero);

} // namespace invoices::Recibos
