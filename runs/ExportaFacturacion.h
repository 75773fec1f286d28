#pragma once
// The two spreadsheet files of a billing run, written through the export
// module and named by its run naming dialogue:
//
// - ExportaListaAExcel: the invoice grid as it shows, in its current order;
//   columns A-C "Empresa", "Contrato", "Período" on every row, then the
//   grid's columns split by split (never the seven key and flag fields;
//   with boSoloVisibles only shown columns wider than 0). Prefix "FAC_LIS_".
// - ExportaDetallesAExcel: the run's invoice lines from
//   CONS_FACTURAS_PAGADORES_DETALLES_EXPORT, every column but the last four
//   (the filter columns). Prefix "FAC_DET_". The event loop is served every
//   20th record.
//
// Both: cells take the values of their own type, row 1 bold and blue,
// columns A-Z fitted. Nothing to export gives "" without a word. A workbook
// that cannot be created or filled shows "Ha habido un error al intentar
// crear el documento de "Excel"."; no name, or a save that fails, shows
// "Error al generar el fichero de exportarcion a excel.". Then "" and no
// file; the spreadsheet application is always quit. The full path of the
// saved file otherwise.

#include <QString>

#include <functional>

namespace platform::controls {
class DataGrid;
}

namespace runs {

// The run's key, as text.
struct ClaveFacturacion {
    QString empresa;
    QString contrato;
    QString anyo;
    QString numero;
};

// Fields of the invoice grid never exported.
inline const QString kCamposNoExportados = QStringLiteral(
    "ANYO_FACTPAG NUMFACT_FACTPAG LETRA_FACTPAG NUMFACTUSU_FACTPAG TFACT_FACTPAG NUM_FACT MODIF_FACTPAG");

// strPeriodo: the run's period text; intTipoPeriodo: its period kind (1
// monthly), for the file name.
QString ExportaListaAExcel(platform::controls::DataGrid& grid, const ClaveFacturacion& clave,
                           const QString& strPeriodo, int intTipoPeriodo, bool boSoloVisibles);

// A line whose amount, VAT or total the money functions cannot give refuses
// the export before the workbook is made, naming the value
// (DatosIlegibles.h), and sets `rechazada`.
QString ExportaDetallesAExcel(const ClaveFacturacion& clave, int intTipoPeriodo, bool* rechazada = nullptr);

// Serves the event loop during the lines export; called with the record's
// position (20, 40, ...). Returns the previous routine; an empty one puts
// the default back.
using AtiendeEventos = std::function<void(int posicion)>;
AtiendeEventos setAtiendeEventos(AtiendeEventos rutina);

// Opens a written file in the program associated with its type (the
// desktop's); replaceable. Returns the previous routine; an empty one puts
// the default back.
using AbreFichero = std::function<void(const QString& ruta)>;
AbreFichero setAbreFichero(AbreFichero rutina);
void AbreFicheroExportado(const QString& ruta);

} // namespace runs
