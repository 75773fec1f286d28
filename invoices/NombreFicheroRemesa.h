#pragma once
// The path of the remittance file: the receipts folder, the generated name
// and the user's confirmation or own name. Nothing is written here: the
// file object creates or replaces the file once it is complete.

#include "invoices/FacturasRemesa.h"

#include <QString>

namespace invoices::Recibos {

// The path last settled (module state).
QString& RutaFicheroRemesa();

// "_" + the run's short month + period year ("_MAR2012"), "_" + the year
// when the month has no name, empty for a run 0, a yearly run or a run
// without a period year.
QString ParteDelPeriodo(const ClaveFacturacion& clave);

// A name typed in the rename box that stays a bare file name: not empty,
// no "/", "\", ":", ".." nor control characters, nor any other character a
// file name cannot hold.
bool nombreFicheroAdmitido(const QString& nombre);

// The receipts folder as NombreFicheroRemesa takes it (PATHRECIBOS re-read
// from the settings, or "RECIBOS" beside the program), made one level deep
// when missing and kept in the working state; with a trailing separator.
// Error 52 for a name with characters a path cannot hold, 76 when the
// folder above it is missing, 75 when it cannot be made or is a file.
// carpeta, when given, receives the folder as set, even on an error.
QString CarpetaRecibos(QString* carpeta = nullptr);

// Settles the path (folder + inicio + today "YYYYMMDD" + fin + "." +
// extension, or the user's own name) with the user; an empty extension
// becomes "PR1". The folder is PATHRECIBOS re-read from the settings, or
// "RECIBOS" beside the program when empty, created one level deep and kept
// in the working state. An existing file is only replaced after two
// confirmations. A generated name that is no safe file name (a code or a
// setting with "/", "..", ...) is refused with error 52. Gives the path,
// also kept in RutaFicheroRemesa, or an empty text after its error box.
QString NombreFicheroRemesa(const QString& inicio, const QString& fin, QString& extension);

} // namespace invoices::Recibos
