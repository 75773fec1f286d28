#pragma once
// modExport: lists written to spreadsheet files in the export folder, under
// names the user confirms.
//
// - ExportaGridAExcel writes a whole data grid: row 1 "Empresa", "Contrato"
//   and the captions of the exported columns (bold, blue); below, the
//   company and contract on every row and each cell's value of its own
//   type. Every row of the grid is written, from its first row in the
//   grid's current order, whatever part of it is on screen. The hourglass
//   shows throughout; the spreadsheet application is always closed before
//   it returns.
// - CreaDocumentoExcel, CreaNombreFicheroGeneralExcel and
//   CreaNombreFicheroFacturacionExcel are the building blocks of an export a window
//   fills itself: the caller owns the three handles, closes the workbook
//   (saving it under the name when one came back), quits the application
//   and releases the handles.
// - CreaNombreFicheroBase is the dialogue confirming the name: a question
//   whether to change it, the name prompt, and whether to replace a file
//   that already exists.
//
// The export folder is the ini setting PATHEXPORT, re-read on every name
// request, else the program folder's "EXPORT" (created one level deep when
// missing); the folder used stays in Globales::PATHEXPORT (the ini file is
// not written). File names carry the extension of the application's version
// ("xlsx" from version 12 on, else "xls").
//
// Every procedure reports its own errors in the standard box (titled with
// the application title) and returns its neutral result: empty text or
// false. User-interface thread only.

#include <QString>
#include <exception>
#include <memory>

namespace platform::controls {
class DataGrid;
} // namespace platform::controls

namespace platform::spreadsheet {
class Application;
class Workbook;
class Worksheet;
} // namespace platform::spreadsheet

namespace shell::modExport {

// The exclamation box of a file the export folder did not take (the
// workbook's save failed with `error`): the file, the folder, why (no room
// left on its disk, its disk or network failing, the folder gone) and what
// to do. False, showing nothing, for a failure of another kind.
bool MsjFicheroNoGuardado(const QString& fichero, const std::exception& error);

// Prefixes of the callers' files.
inline const QString kPrefijoPagadores = QStringLiteral("PAGAD_LIS_");
inline const QString kPrefijoUsuarios = QStringLiteral("USUS_LIS_");
inline const QString kPrefijoFacturas = QStringLiteral("FAC_LIS_");
inline const QString kPrefijoDetalles = QStringLiteral("FAC_DET_");

// The full path of the saved file, or "" when nothing was saved. Columns
// come split by split, in each split's order; one whose DataField is in
// strListaCampos is left out, and with boSoloVisibles so is one that is
// hidden or has width 0. A file the export folder does not take ends the
// export after MsjFicheroNoGuardado, without a file; any other writer
// failure (error 1004) ends it without a report and without a file.
QString ExportaGridAExcel(platform::controls::DataGrid& grid, const QString& strEmpresa,
                          const QString& strContrato, const QString& strPrefijo, const QString& strListaCampos,
                          bool boSoloVisibles);

// strCampo is one of the entries of strListaCampos, which are separated by
// single spaces and compared whole, exactly and with case; "" lists nothing.
bool EstaEnLaListaDeCampos(const QString& strCampo, const QString& strListaCampos);

// A new application, a workbook and its first sheet (a new one when the
// workbook has none) into the caller's handles, and the extension of the
// application's version into strExtension. False after a reported error
// (the handles then hold what was made).
bool CreaDocumentoExcel(std::shared_ptr<platform::spreadsheet::Application>& xlApp,
                        std::shared_ptr<platform::spreadsheet::Workbook>& xlBook,
                        std::shared_ptr<platform::spreadsheet::Worksheet>& xlSheet, QString& strExtension);

// strPrefijo + company + "_" + contract + "_" + YYYYMMDD + "-" + HHMMSS + "."
// + extension in the export folder, through CreaNombreFicheroBase. An empty
// strExtension becomes "xls" (in the caller's variable too). "" when the
// folder is missing and cannot be made, or the dialogue failed.
QString CreaNombreFicheroGeneralExcel(const QString& strEmpresa, const QString& strContrato,
                                      const QString& strPrefijo, QString& strExtension);

// strPrefijo + contract + period + "_" + YYYYMMDD + "-" + HHMMSS + "." +
// extension, the company left out. The period of run (strAnyoFact,
// strNumFact) comes from FACTURACION: "_ENE2012" for a monthly run
// (intTipoPeriodo 1) of January 2012, "_2012" for another kind of run or a
// month without a name, none for run number 0 or a run not found. The
// dialogue is the same as CreaNombreFicheroBase's, but its errors are not
// reported: a name that cannot be tested counts as the test's previous
// answer (at first: no such file).
QString CreaNombreFicheroFacturacionExcel(const QString& strEmpresa, const QString& strContrato,
                                          const QString& strAnyoFact, const QString& strNumFact,
                                          int intTipoPeriodo, const QString& strPrefijo, QString& strExtension);

// The dialogue on strCarpeta (ending in a separator) + strNombre (with its
// extension): asks whether to change the name; on Yes asks for the name
// without extension (proposing strNombre without it, again while the answer
// is empty); when a file of that name exists asks whether to replace it,
// and No asks for the name again proposing the last one typed. A typed name
// with "/" or "\", or "." or "..", is refused with a notice and asked for
// again: the file is always written in strCarpeta. The full path, or "" after
// a reported error (a name with characters a file name cannot hold:
// \ / : * ? " < > | or control characters).
QString CreaNombreFicheroBase(const QString& strCarpeta, const QString& strNombre, const QString& strExtension);

} // namespace shell::modExport
