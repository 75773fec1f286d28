#include "runs/ExportaFacturacion.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "billing/DatosIlegibles.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Spreadsheet.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridModel.h"
#include "platform/db/Connection.h"
#include "shell/modExport.h"

#include <QDesktopServices>
#include <QUrl>

#include <exception>
#include <vector>

namespace runs {

namespace {

namespace mb = platform::mb;
namespace xl = platform::spreadsheet;
using platform::Variant;

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmFACTURACION")};

// The automation colour value FF0000: blue.
constexpr std::int32_t kColorCabecera = 0xFF0000;
constexpr int kFilasPorEvento = 20;

const QString kErrorCrear = QStringLiteral("Ha habido un error al intentar crear el documento de \"Excel\".");
const QString kErrorGenerar = QStringLiteral("Error al generar el fichero de exportarcion a excel.");

AtiendeEventos& atiendeEventos()
{
    static AtiendeEventos rutina;
    return rutina;
}

void sirveEventos(int posicion)
{
    if (atiendeEventos())
        atiendeEventos()(posicion);
    else
        platform::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Creates the workbook, lets rellena fill the sheet, formats row 1, asks
// for the name and saves. Every failure is reported; the application is
// always quit. A sheet rellena gives up on (false) is dropped without a
// word: rellena has said why, if anything.
QString escribeLibro(const ClaveFacturacion& clave, int intTipoPeriodo, const QString& strPrefijo,
                     const char* procedimiento, const std::function<bool(xl::Worksheet&)>& rellena)
{
    std::shared_ptr<xl::Application> xlApp;
    std::shared_ptr<xl::Workbook> xlBook;
    std::shared_ptr<xl::Worksheet> xlSheet;
    platform::WaitCursor relojArena;
    const QString titulo = app::appTitle();
    QString resultado;
    QString strExtension;

    bool relleno = false;
    bool abandonado = false;
    try {
        if (shell::modExport::CreaDocumentoExcel(xlApp, xlBook, xlSheet, strExtension)) {
            abandonado = !rellena(*xlSheet);
            if (!abandonado) {
                xlSheet->setRowBold(1, true);
                xlSheet->setRowColor(1, kColorCabecera);
                xlSheet->autoFitColumns(QStringLiteral("A:Z"));
                relleno = true;
            }
        }
    } catch (const std::exception& error) {
        // The writer's own failures (1004) get the creation message alone.
        const platform::VbError vb = platform::asVbError(error);
        if (vb.number() != xl::kAppError)
            platform::showErrorReport(vb, kErrorContext.closing(procedimiento), titulo);
    }

    if (abandonado) {
        // Nothing to write.
    } else if (!relleno) {
        relojArena.restore();
        platform::MsgBox(kErrorCrear, mb::Exclamation + mb::OKOnly, titulo);
    } else {
        const QString nombre = shell::modExport::CreaNombreFicheroFacturacionExcel(
            clave.empresa, clave.contrato, clave.anyo, clave.numero, intTipoPeriodo, strPrefijo, strExtension);
        if (nombre.isEmpty()) {
            relojArena.restore();
            platform::MsgBox(kErrorGenerar, mb::Exclamation + mb::OKOnly, titulo);
        } else {
            try {
                xlBook->close(true, nombre);
                resultado = nombre;
            } catch (const std::exception& error) {
                // The writer leaves no file behind.
                relojArena.restore();
                if (!shell::modExport::MsjFicheroNoGuardado(nombre, error))
                    platform::MsgBox(kErrorGenerar, mb::Exclamation + mb::OKOnly, titulo);
            }
        }
    }

    relojArena.restore();
    try {
        if (xlBook && xlBook->isOpen())
            xlBook->close(false);
    } catch (const std::exception&) {
        // Cleaning up; the outcome is reported above.
    }
    try {
        if (xlApp && xlApp->running())
            xlApp->quit();
    } catch (const std::exception&) {
        // Cleaning up; the outcome is reported above.
    }
    return resultado;
}

// The lines export's rows written to the sheet as they are read: the
// columns' names on row 1, then each line but the last four columns. A line
// whose amount, VAT or total is Null (the money functions give Null for a
// value they cannot read or compute) stops it: no file then.
struct LineasALaHoja {
    explicit LineasALaHoja(xl::Worksheet& h) : hoja(h) {}

    // False to stop reading.
    bool anade(const platform::db::ResultTable& campos, const std::vector<Variant>& valores)
    {
        if (fila == 1) {
            for (int k = 0; k < campos.columnCount(); ++k) {
                const QString& nombre = campos.column(k).name;
                if (nombre == QLatin1String("IMPORTE") || nombre == QLatin1String("IVE") || nombre == QLatin1String("TOTAL"))
                    cifras.push_back(k);
            }
        }
        for (const int k : cifras)
            ilegible = ilegible || valores[static_cast<size_t>(k)].isNull();
        if (ilegible)
            return false;
        try {
            if (fila == 1) {
                columnas = campos.columnCount() - 4;
                for (int k = 0; k < columnas; ++k)
                    hoja.setValue(1, k + 1, Variant(campos.column(k).name));
                ++fila;
            }
            if (const int posicion = fila - 1; posicion % kFilasPorEvento == 0)
                sirveEventos(posicion);
            for (int k = 0; k < columnas; ++k)
                hoja.setValue(fila, k + 1, valores[static_cast<size_t>(k)]);
            ++fila;
        } catch (...) {
            fallo = std::current_exception(); // the sheet's, thrown again once the rows are let go
            return false;
        }
        return true;
    }

    xl::Worksheet& hoja;
    std::vector<int> cifras;
    int columnas = 0;
    int fila = 1; // the next to write
    bool ilegible = false;
    std::exception_ptr fallo;
};

AbreFichero& abreFichero()
{
    static AbreFichero rutina;
    return rutina;
}

} // namespace

AbreFichero setAbreFichero(AbreFichero rutina)
{
    AbreFichero anterior = std::move(abreFichero());
    abreFichero() = std::move(rutina);
    return anterior;
}

void AbreFicheroExportado(const QString& ruta)
{
    if (abreFichero())
        abreFichero()(ruta);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

AtiendeEventos setAtiendeEventos(AtiendeEventos rutina)
{
    AtiendeEventos anterior = std::move(atiendeEventos());
    atiendeEventos() = std::move(rutina);
    return anterior;
}

QString ExportaListaAExcel(platform::controls::DataGrid& grid, const ClaveFacturacion& clave,
                           const QString& strPeriodo, int intTipoPeriodo, bool boSoloVisibles)
{
    return escribeLibro(clave, intTipoPeriodo, shell::modExport::kPrefijoFacturas, "ExportaListaAExcel",
                        [&](xl::Worksheet& hoja) {
        const int n = grid.ApproxCount();
        const platform::controls::DataGridModel& modelo = *grid.gridModel();
        hoja.setValue(1, 1, Variant(QStringLiteral("Empresa")));
        hoja.setValue(1, 2, Variant(QStringLiteral("Contrato")));
        hoja.setValue(1, 3, Variant(QStringLiteral("Período")));
        for (int i = 0; i < n; ++i) {
            hoja.setValue(i + 2, 1, Variant(clave.empresa));
            hoja.setValue(i + 2, 2, Variant(clave.contrato));
            hoja.setValue(i + 2, 3, Variant(strPeriodo));
        }
        int c = 3;
        for (int s = 0; s < grid.Splits().Count(); ++s) {
            const int columnas = grid.Splits(s).Columns().Count();
            for (int k = 0; k < columnas; ++k) {
                const platform::controls::DataGridColumn& columna = grid.Splits(s).Columns().Item(k);
                if (shell::modExport::EstaEnLaListaDeCampos(columna.DataField(), kCamposNoExportados))
                    continue;
                if (boSoloVisibles && (!columna.Visible() || columna.Width() == 0))
                    continue;
                ++c;
                hoja.setValue(1, c, Variant(columna.Caption()));
                const int indice = columna.ColIndex();
                for (int i = 0; i < n; ++i)
                    hoja.setValue(i + 2, c, modelo.value(i, indice));
            }
        }
        return true;
    });
}

QString ExportaDetallesAExcel(const ClaveFacturacion& clave, int intTipoPeriodo, bool* rechazada)
{
    QString resultado;
    bool ilegible = false;
    platform::guarded(kErrorContext.closing("ExportaDetallesAExcel"), app::appTitle(), [&] {
        if (app::DataEnv::TARVO().State() != platform::db::adStateOpen)
            app::FBDatos::AbreTARVODataEnv(false);
        const auto& sql = app::Objetos::clsCSQL();
        const QString consulta = QStringLiteral("SELECT * FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT WHERE ")
            + app::FBDatos::CriterioEmpresaContrato(clave.empresa, clave.contrato) + QStringLiteral(" AND ANYO_FACT=")
            + sql.Conv_String(clave.anyo) + QStringLiteral(" AND NUM_FACT=") + sql.Conv_String(clave.numero);
        // The lines go to the sheet as they are read, none kept besides.
        resultado = escribeLibro(clave, intTipoPeriodo, shell::modExport::kPrefijoDetalles, "ExportaDetallesAExcel",
                                 [&](xl::Worksheet& hoja) {
            LineasALaHoja lineas(hoja);
            const bool leido = app::FBDatos::LeeFilasADO(
                consulta, app::DataEnv::TARVO(),
                [&](const platform::db::ResultTable& campos, std::vector<Variant>& valores) {
                    return lineas.anade(campos, valores);
                });
            if (lineas.fallo)
                std::rethrow_exception(lineas.fallo);
            ilegible = lineas.ilegible;
            // No file without lines, with a figure that cannot be read (said
            // below) or after a failed read (LeeFilasADO has said why).
            return leido && !ilegible && lineas.fila > 1;
        });
    });
    if (ilegible) {
        billing::DatosIlegibles::avisaIlegible(clave.empresa, clave.contrato, clave.anyo, clave.numero,
                                               billing::DatosIlegibles::Operacion::Exportacion);
        if (rechazada)
            *rechazada = true;
    }
    return resultado;
}

} // namespace runs
