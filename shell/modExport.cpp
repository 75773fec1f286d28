#include "shell/modExport.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"
#include "platform/Spreadsheet.h"
#include "platform/StringFunctions.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridModel.h"

#include <QDir>
#include <QFileInfo>
#include <QScrollBar>

#include <cerrno>

#include <optional>

namespace shell::modExport {

namespace {

using platform::MsgBox;
using platform::Variant;
using platform::VbError;
namespace mb = platform::mb;
namespace xl = platform::spreadsheet;

// Font colour of the heading row: the automation colour value FF0000
// (red in the low byte), which is blue.
constexpr std::int32_t kColorCabecera = 0xFF0000;

const QString kNombreFueraDeCarpeta = QStringLiteral(
    "El nombre del fichero no puede contener los caracteres \"/\" ni \"\\\" ni ser \"..\": el fichero se "
    "graba siempre en la carpeta de exportación.");

const QString kModulo = QStringLiteral("modExport");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, kModulo};

void informa(const std::exception& error, const char* procedimiento)
{
    platform::showErrorReport(platform::asVbError(error), kErrorContext.closing(procedimiento), app::appTitle());
}

QString dosCifras(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// YYYYMMDD-HHMMSS: the date and the time read separately.
QString marcaDeTiempo()
{
    const QDate dia = platform::Date().date();
    const QTime hora = platform::Time().time();
    return QStringLiteral("%1%2%3-%4%5%6")
        .arg(dia.year(), 4, 10, QLatin1Char('0'))
        .arg(dosCifras(dia.month()), dosCifras(dia.day()), dosCifras(hora.hour()), dosCifras(hora.minute()),
             dosCifras(hora.second()));
}

// "xlsx" when the version text starts with 12 or more.
QString extensionDeVersion(const QString& version)
{
    try {
        if (platform::Val(version) >= 12)
            return QStringLiteral("xlsx");
    } catch (const std::exception&) {
        // An unreadable version is an old one.
    }
    return QStringLiteral("xls");
}

// The export folder with a trailing separator, made one level deep when
// missing; nullopt after reporting the error with the procedure's closing.
std::optional<QString> carpetaExportacion(QString& strExtension, const char* procedimiento)
{
    if (strExtension.isEmpty())
        strExtension = QStringLiteral("xls");
    try {
        app::Globales::LeerIniPATHEXPORT();
        QString carpeta = app::Globales::PATHEXPORT;
        if (carpeta.isEmpty())
            carpeta = platform::appendSeparator(platform::programFolder()) + QStringLiteral("EXPORT/");
        const QString ruta = platform::nativePath(carpeta);
        const QFileInfo info(ruta);
        if (!info.isDir()) {
            if (info.exists())
                throw VbError(platform::vberr::PathFileAccessError);
            const QString limpia = QDir::cleanPath(ruta);
            if (!QFileInfo(QFileInfo(limpia).absolutePath()).isDir())
                throw VbError(platform::vberr::PathNotFound);
            if (!QDir().mkdir(limpia))
                throw VbError(platform::vberr::PathFileAccessError);
        }
        app::Globales::PATHEXPORT = carpeta;
        return platform::appendSeparator(ruta);
    } catch (const std::exception& error) {
        informa(error, procedimiento);
        return std::nullopt;
    }
}

// A file (not a folder, not hidden) named nombre in carpeta. A name a file
// cannot have, or one that would leave the folder, raises 52.
bool existeFichero(const QString& carpeta, const QString& nombre, QString& nombreEncontrado)
{
    if (!nombre.isEmpty() && !platform::isSafeFileName(nombre))
        throw VbError(platform::vberr::BadFileNameOrNumber);
    const QString ruta = carpeta + nombre;
    const QFileInfo info(ruta);
    if (!info.isFile() || info.isHidden())
        return false;
    nombreEncontrado = info.fileName();
    return true;
}

// The name dialogue of CreaNombreFicheroBase. Reporting: errors go up to the
// caller. Otherwise a failed existence test keeps the previous answer.
QString dialogoNombre(const QString& strCarpeta, const QString& strNombre, const QString& strExtension,
                      bool conErrores)
{
    const QString titulo = app::appTitle();
    QString nombre = strNombre;
    QString nombreCorto;

    const auto pideNombre = [&] {
        if (nombreCorto.isEmpty())
            nombreCorto = platform::Left(strNombre, std::max(0, static_cast<int>(strNombre.size())
                                                                    - static_cast<int>(strExtension.size()) - 1));
        for (;;) {
            nombreCorto = platform::Trim(platform::InputBox(
                QStringLiteral("Escriba un nombre correcto de fichero sin la extensión (ej.: \"nombre_fichero\")"),
                QStringLiteral("Nombre del Fichero"), nombreCorto));
            if (nombreCorto.isEmpty())
                continue;
            if (!platform::staysInFolder(nombreCorto)) {
                MsgBox(kNombreFueraDeCarpeta, mb::Exclamation + mb::OKOnly, titulo);
                continue;
            }
            nombre = nombreCorto + QLatin1Char('.') + strExtension;
            break;
        }
    };
    const auto ruta = [&] { return strCarpeta + nombre; };

    const QString pregunta = QStringLiteral("El fichero de exportación a Excel será grabado con el siguiente nombre: ")
        + QStringLiteral("\r\r") + ruta() + QStringLiteral("\r\r") + QStringLiteral("¿Desea modificar el nombre del fichero?");
    if (MsgBox(pregunta, mb::YesNo + mb::Question + mb::DefaultButton2, titulo) == mb::Yes)
        pideNombre();

    bool existe = false;
    QString encontrado;
    for (;;) {
        // Never a file outside the folder, whatever the mode.
        if (!platform::staysInFolder(nombre))
            throw VbError(platform::vberr::BadFileNameOrNumber);
        try {
            existe = existeFichero(strCarpeta, nombre, encontrado);
        } catch (const std::exception&) {
            if (conErrores)
                throw;
        }
        if (!existe)
            break;
        const QString aviso = QStringLiteral("¡El fichero \"") + encontrado + QStringLiteral("\" ya existe.")
            + QStringLiteral("\r\r") + QStringLiteral("¿Desea reemplazarlo?");
        if (MsgBox(aviso, mb::YesNo + mb::Exclamation + mb::DefaultButton2, titulo) == mb::Yes)
            break;
        pideNombre();
    }
    return ruta();
}

// Absolute index of the grid's current row; -1 without one.
int filaActual(const platform::controls::DataGrid& grid)
{
    const int fila = grid.Row();
    return fila < 0 ? -1 : grid.FirstRow() + fila;
}

// The text of MsjFicheroNoGuardado; empty for a failure of another kind.
QString textoFicheroNoGuardado(const QString& fichero, const std::exception& error)
{
    const QFileInfo info(platform::nativePath(fichero));
    const QString carpeta = info.absolutePath();
    const int sistema = platform::asVbError(error).nativeError();
    QString motivo;
    if (sistema == ENOSPC)
        motivo = QStringLiteral("no queda espacio libre en su disco.");
    else if (!QFileInfo(carpeta).isDir())
        motivo = QStringLiteral("la carpeta no existe (se ha borrado, se ha movido o su unidad no está conectada).");
    else if (sistema == EIO)
        motivo = QStringLiteral("ha fallado la escritura en su disco (puede que haya fallado la unidad o la conexión de "
                                "red con ella).");
    else
        return {};
    return QStringLiteral("No se ha podido guardar el fichero \"") + info.fileName() +
           QStringLiteral("\" en la carpeta de exportación \"") + carpeta + QStringLiteral("\": ") + motivo +
           QStringLiteral("\r\r") +
           (sistema == ENOSPC ? QStringLiteral("Libere espacio en ese disco, o elija") : QStringLiteral("Elija")) +
           QStringLiteral(" otra carpeta en \"Carpeta Export\" de \"Configuración\" > \"Opciones...\", y repita la "
                          "exportación. No se ha guardado ningún fichero.");
}

} // namespace

bool MsjFicheroNoGuardado(const QString& fichero, const std::exception& error)
{
    const QString texto = textoFicheroNoGuardado(fichero, error);
    if (texto.isEmpty())
        return false;
    MsgBox(texto, mb::Exclamation + mb::OKOnly, app::appTitle());
    return true;
}

bool EstaEnLaListaDeCampos(const QString& strCampo, const QString& strListaCampos)
{
    bool resultado = false;
    try {
        if (strListaCampos.isEmpty())
            return false;
        const QStringList campos = strListaCampos.split(QLatin1Char(' '));
        for (const QString& campo : campos) {
            if (campo == strCampo) {
                resultado = true;
                break;
            }
        }
    } catch (const std::exception& error) {
        informa(error, "EstaEnLaListaDeCampos");
    }
    return resultado;
}

bool CreaDocumentoExcel(std::shared_ptr<xl::Application>& xlApp, std::shared_ptr<xl::Workbook>& xlBook,
                        std::shared_ptr<xl::Worksheet>& xlSheet, QString& strExtension)
{
    bool resultado = false;
    QString version;
    try {
        xlApp = xl::createApplication();
        version = xlApp->Version();
        xlBook = xlApp->addWorkbook();
        if (xlBook->sheetCount() > 0)
            xlSheet = xlBook->sheet(1);
        else
            xlSheet = xlBook->addWorksheet();
        resultado = true;
        strExtension = QStringLiteral("xls");
    } catch (const std::exception& error) {
        informa(error, "CreaDocumentoExcel");
        return false;
    }
    strExtension = extensionDeVersion(version);
    return resultado;
}

QString ExportaGridAExcel(platform::controls::DataGrid& grid, const QString& strEmpresa,
                          const QString& strContrato, const QString& strPrefijo, const QString& strListaCampos,
                          bool boSoloVisibles)
{
    QString resultado;
    std::shared_ptr<xl::Application> xlApp;
    std::shared_ptr<xl::Workbook> xlBook;
    std::shared_ptr<xl::Worksheet> xlSheet;
    platform::WaitCursor relojArena;
    const QString titulo = app::appTitle();

    try {
        QString strExtension;
        if (!CreaDocumentoExcel(xlApp, xlBook, xlSheet, strExtension)) {
            MsgBox(QStringLiteral("Ha habido un error al intentar crear el documento de \"Excel\"."),
                   mb::Exclamation + mb::OKOnly, titulo);
        } else {
            // Every row from the grid's first one: the current row goes there
            // for the export and comes back afterwards.
            const int filaAnterior = filaActual(grid);
            const int desplazamiento = grid.verticalScrollBar()->value();
            if (grid.ApproxCount() > 0 && filaAnterior != 0)
                grid.setRow(-grid.FirstRow());
            const int n = grid.ApproxCount();
            const platform::controls::DataGridModel& modelo = *grid.gridModel();

            xlSheet->setValue(1, 1, Variant(QStringLiteral("Empresa")));
            xlSheet->setValue(1, 2, Variant(QStringLiteral("Contrato")));
            for (int i = 0; i < n; ++i) {
                xlSheet->setValue(i + 2, 1, Variant(strEmpresa));
                xlSheet->setValue(i + 2, 2, Variant(strContrato));
            }

            int c = 2;
            const int splits = grid.Splits().Count();
            for (int s = 0; s < splits; ++s) {
                const int columnas = grid.Splits(s).Columns().Count();
                for (int k = 0; k < columnas; ++k) {
                    const platform::controls::DataGridColumn& columna = grid.Splits(s).Columns().Item(k);
                    if (EstaEnLaListaDeCampos(columna.DataField(), strListaCampos))
                        continue;
                    if (boSoloVisibles && (!columna.Visible() || columna.Width() == 0))
                        continue;
                    ++c;
                    xlSheet->setValue(1, c, Variant(columna.Caption()));
                    // The cells by row position: a bookmark lookup per cell
                    // would cost a search of the rows each.
                    const int indice = columna.ColIndex();
                    for (int i = 0; i < n; ++i)
                        xlSheet->setValue(i + 2, c, modelo.value(i, indice));
                }
            }

            try {
                if (filaAnterior >= 0 && filaActual(grid) != filaAnterior)
                    grid.setRow(filaAnterior - grid.FirstRow());
                grid.verticalScrollBar()->setValue(desplazamiento);
            } catch (const std::exception&) {
                // The grid may have changed meanwhile; the export is done.
            }

            xlSheet->setRowBold(1, true);
            xlSheet->setRowColor(1, kColorCabecera);
            xlSheet->autoFitColumns(QStringLiteral("A:Z"));

            const QString nombre = CreaNombreFicheroGeneralExcel(strEmpresa, strContrato, strPrefijo, strExtension);
            if (!nombre.isEmpty()) {
                try {
                    xlBook->close(true, nombre);
                } catch (const std::exception& error) {
                    relojArena.restore();
                    MsjFicheroNoGuardado(nombre, error);
                    throw;
                }
                xlApp->quit();
                resultado = nombre;
            } else {
                relojArena.restore();
                MsgBox(QStringLiteral("Error al generar el fichero de exportarcion a excel."),
                       mb::Exclamation + mb::OKOnly, titulo);
            }
        }
    } catch (const VbError& error) {
        if (error.number() != xl::kAppError)
            informa(error, "ExportaGridAExcel");
    } catch (const std::exception& error) {
        informa(error, "ExportaGridAExcel");
    }

    relojArena.restore();
    try {
        if (xlBook && xlBook->isOpen())
            xlBook->close(false);
    } catch (const std::exception&) {
        // Cleaning up after the export; its outcome is reported above.
    }
    try {
        if (xlApp && xlApp->running())
            xlApp->quit();
    } catch (const std::exception&) {
        // Cleaning up after the export; its outcome is reported above.
    }
    xlSheet.reset();
    xlBook.reset();
    xlApp.reset();
    return resultado;
}

QString CreaNombreFicheroGeneralExcel(const QString& strEmpresa, const QString& strContrato,
                                      const QString& strPrefijo, QString& strExtension)
{
    const std::optional<QString> carpeta = carpetaExportacion(strExtension, "CreaNombreFicheroGeneralExcel");
    if (!carpeta)
        return {};
    QString resultado;
    try {
        const QString nombre = strPrefijo + strEmpresa + QLatin1Char('_') + strContrato + QLatin1Char('_')
            + marcaDeTiempo() + QLatin1Char('.') + strExtension;
        resultado = CreaNombreFicheroBase(*carpeta, nombre, strExtension);
    } catch (const std::exception&) {
        // No name: the empty result says so to the caller.
    }
    return resultado;
}

QString CreaNombreFicheroFacturacionExcel(const QString& strEmpresa, const QString& strContrato,
                                          const QString& strAnyoFact, const QString& strNumFact,
                                          int intTipoPeriodo, const QString& strPrefijo, QString& strExtension)
{
    const std::optional<QString> carpeta = carpetaExportacion(strExtension, "CreaNombreFicheroFacturacionExcel");
    if (!carpeta)
        return {};

    // From here a failing step is passed over.
    QString periodo;
    try {
        if (platform::Val(strNumFact) != 0) {
            auto& sql = app::Objetos::clsCSQL();
            auto& fgen = app::Objetos::clsFGen();
            const QString criterio = app::FBDatos::CriterioEmpresaContrato(strEmpresa, strContrato)
                + QStringLiteral(" AND ANYO_FACT=") + sql.Conv_String(strAnyoFact)
                + QStringLiteral(" AND NUM_FACT =") + sql.Conv_String(strNumFact);
            const QString anyo = platform::CStr(fgen.Nz(
                app::FBDatos::DLookup(QStringLiteral("AÑOP_FACT"), QStringLiteral("FACTURACION"), criterio),
                Variant(QString())));
            if (intTipoPeriodo == 1) {
                if (!anyo.isEmpty()) {
                    periodo = anyo;
                    const std::int32_t mes = platform::CLng(fgen.Nz(
                        app::FBDatos::DLookup(QStringLiteral("MES_FACT"), QStringLiteral("FACTURACION"), criterio),
                        Variant(0)));
                    const QString nombreMes = (mes >= 0 && mes <= 255)
                        ? platform::Trim(platform::Left(
                              app::Objetos::clsFFechas().mes_letra(static_cast<std::uint8_t>(mes)), 3))
                        : QStringLiteral("---");
                    if (!nombreMes.isEmpty() && nombreMes != QStringLiteral("---"))
                        periodo = nombreMes + anyo;
                }
            } else {
                periodo = anyo;
            }
        }
    } catch (const std::exception&) {
        // The name goes without its period.
    }
    if (!periodo.isEmpty())
        periodo.prepend(QLatin1Char('_'));

    QString resultado;
    QString nombre;
    try {
        nombre = strPrefijo + strContrato + periodo + QLatin1Char('_') + marcaDeTiempo() + QLatin1Char('.')
            + strExtension;
    } catch (const std::exception&) {
        // The dialog starts with no suggested name.
    }
    try {
        resultado = dialogoNombre(*carpeta, nombre, strExtension, false);
    } catch (const std::exception&) {
        // No name: the empty result says so to the caller.
    }
    return resultado;
}

QString CreaNombreFicheroBase(const QString& strCarpeta, const QString& strNombre, const QString& strExtension)
{
    QString resultado;
    try {
        resultado = dialogoNombre(strCarpeta, strNombre, strExtension, true);
    } catch (const std::exception& error) {
        informa(error, "CreaNombreFicheroBase");
        return {};
    }
    return resultado;
}

} // namespace shell::modExport
