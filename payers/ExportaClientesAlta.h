#pragma once
// The customer-master export: the payers the payer list selects (its WHERE
// text and Filter) written one row each, under 25 headers, in the layout of
// a client firm's accounting import, to "CLIENTES_ALTA_" + company + "_" +
// contract + "_" + date-time in the export folder.
//
// Every value is written as a text cell, so codes such as "0015" and the
// date "01/01/1900" stay as they are. Row 1 is bold and blue; the columns
// are fitted to the widest value. The event loop is served each time the
// record reached is a multiple of 20.
//
// Nothing selected: no file and no message. A document that cannot be made:
// "Ha habido un error al intentar crear el documento de "Excel"."; no name
// or a file the writer cannot save: "Error al generar el fichero de
// exportarcion a excel." and no file left; any other error: the standard
// box. The workbook is always closed and the application quit.

#include <QString>
#include <functional>

namespace payers {

inline const QString kPrefijoClientesAlta = QStringLiteral("CLIENTES_ALTA_");

// The saved file's full name, or "" when nothing was saved.
QString ExportaPagadoresAExcelDeVorne(const QString& empresa, const QString& contrato, const QString& where,
                                      const QString& filtro);

// What serves the event loop during the export, given the record reached
// (processEvents by default); an empty routine puts the default back.
using AtiendeEventosClientes = std::function<void(int registro)>;
AtiendeEventosClientes setAtiendeEventosClientes(AtiendeEventosClientes rutina);

} // namespace payers
