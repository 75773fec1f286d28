#include "app/BDControl.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/SecuritySettings.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/ZipArchive.h"
#include "platform/db/DatabaseFileCopy.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FilesBesideDatabase.h"
#include "schema/ChangeLogTrim.h"
#include "tarvolib/clsFGen.h"
#include "tarvolib/clsFZip.h"
#include "tarvolib/clsMensajes.h"
#include "tarvolib/clsProfile.h"

#include "Versions.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace app::BDControl {

namespace {

namespace mb = platform::mb;

const QString kCr = QStringLiteral("\r");
const QString kCr2 = QStringLiteral("\r\r");
// Sequence numbers tried for a free name.
constexpr int kSecuenciaMaxima = 50000;
// Progress window: message height (twips) and bar colour (red 0, green 90,
// blue 0).
constexpr std::int32_t kAltoMensaje = 400;
constexpr std::int32_t kColorBarra = 0 + 90 * 256 + 0 * 65536;

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("BDControl")};

tarvolib::clsProfile& profile()
{
    static tarvolib::clsProfile instance;
    instance.setAppOrigen(appTitle());
    return instance;
}

tarvolib::clsFGen& fgen()
{
    static tarvolib::clsFGen instance;
    instance.setAppOrigen(appTitle());
    return instance;
}

QString defaultPacker(const QString& archivo, const QString& fichero)
{
    tarvolib::clsFZip zip;
    zip.setAppOrigen(appTitle());
    tarvolib::ZIPnames names;
    names.s[0] = fichero;
    return zip.GenerarZip(archivo, QString(), names);
}

EmpaquetadorZip& packer()
{
    static EmpaquetadorZip current = defaultPacker;
    return current;
}

ActualizacionBD& upgrade()
{
    static ActualizacionBD current = ActualizaVersionBD;
    return current;
}

// "yyyymmddhhnnss" of the installed clock.
QString sello() { return platform::clock().now().toDateTime().toString(QStringLiteral("yyyyMMddHHmmss")); }

bool existe(const QString& path) { return QFileInfo::exists(platform::nativePath(path)); }

// The first free copy name in carpeta (which ends with a separator): neither
// the copy nor its archive may exist.
QString nombreLibre(const QString& carpeta, const QString& prefijo)
{
    for (int secuencia = 1; secuencia < kSecuenciaMaxima; ++secuencia) {
        const QString nombre =
            prefijo + sello() + QStringLiteral("%1").arg(secuencia, 3, 10, QLatin1Char('0')) + QStringLiteral(".mdb");
        if (!existe(carpeta + nombre) && !existe(carpeta + nombre + QStringLiteral(".zip")))
            return nombre;
    }
    throw platform::VbError(platform::vberr::FileAlreadyExists);
}

// The archive holds exactly the copy: one entry under its bare name, with its
// size and CRC-32, readable to the end. "" when it does, else what is wrong.
QString problemaDelArchivo(const QString& archivo, const QString& copia)
{
    QString problema;
    const auto entradas = platform::checkedZipEntries(archivo, &problema);
    if (!entradas)
        return problema;
    const QFileInfo info(copia);
    if (entradas->size() != 1)
        return QStringLiteral("contiene %1 ficheros en lugar de uno").arg(entradas->size());
    const platform::ZipEntryInfo& entrada = entradas->front();
    if (entrada.name != info.fileName())
        return QStringLiteral("contiene \"") + entrada.name + QStringLiteral("\" en lugar de \"") + info.fileName()
            + QLatin1Char('"');
    const auto crc = platform::fileCrc32(copia);
    if (!crc)
        return QStringLiteral("no se puede leer la copia ") + copia;
    if (entrada.size != info.size() || entrada.crc32 != *crc)
        return QStringLiteral("su contenido no coincide con la copia");
    return QString();
}

QString textoSinEspacioParaCopia(const QString& carpeta)
{
    return QStringLiteral("No queda espacio libre en el disco de la carpeta de copias de seguridad \"") + carpeta +
           QStringLiteral("\": la copia de la base de datos no cabe en ella.") + kCr2 +
           QStringLiteral("Libere espacio en ese disco, o elija otra carpeta en \"Carpeta Backup\" de \"Configuración\" > "
                          "\"Opciones...\", y repita la copia. No se ha hecho la copia de seguridad; la base de datos "
                          "no ha cambiado.");
}

QString textoFalloEscrituraCopia(const QString& carpeta)
{
    return QStringLiteral("No se ha podido escribir la copia de la base de datos en el disco de la carpeta de copias de "
                          "seguridad \"") +
           carpeta + QStringLiteral("\": puede que haya fallado esa unidad o la conexión de red con ella.") + kCr2 +
           QStringLiteral("Compruebe que la unidad de esa carpeta está conectada y funciona, o elija otra carpeta en "
                          "\"Carpeta Backup\" de \"Configuración\" > \"Opciones...\", y repita la copia. No se ha "
                          "hecho la copia de seguridad; la base de datos no ha cambiado.");
}

// Failures to write a file: its data, its size, its sync to the disk.
bool esEscritura(int codigoMotor)
{
    switch (codigoMotor) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_DELETE:
    case SQLITE_IOERR_DIR_CLOSE:
    case SQLITE_IOERR_CLOSE:
        return true;
    default:
        return false;
    }
}

// A failure of the backup folder's disk while the copy is made or
// compacted: "" for any other, else what the box says. While the copy is
// made only the copy is written, the database only read: the engine's full
// disk (SQLITE_FULL) and a failed write are the backup folder's; a failed
// read, or a database that cannot even be opened, is the database's (the
// standard report says so). While the copy is compacted every file read or
// written lies in the backup folder.
QString falloDeLaCarpeta(const std::exception& error, const QString& carpeta, bool compactando)
{
    const platform::VbError vb = platform::asVbError(error);
    const platform::db::DatabaseFailure fallo = platform::db::databaseFailureOf(vb);
    if (fallo == platform::db::DatabaseFailure::DiskFull && (vb.nativeError() & 0xff) == SQLITE_FULL)
        return textoSinEspacioParaCopia(carpeta);
    if (fallo == platform::db::DatabaseFailure::DiskError && (compactando || esEscritura(vb.nativeError())))
        return textoFalloEscrituraCopia(carpeta);
    return {};
}

// Deletes the oldest automatic archives of carpeta, never nueva, until at most
// maximo remain counting nueva; 0 (or less) deletes nothing.
void rotaCopiasAutomaticas(const QString& carpeta, const QString& nueva, std::int16_t maximo)
{
    if (maximo < 1)
        return;
    const QDir dir(platform::nativePath(carpeta));
    const QString nuevaAbs = QFileInfo(platform::nativePath(nueva)).absoluteFilePath();
    for (;;) {
        QFileInfoList archivos;
        for (const QFileInfo& info : dir.entryInfoList({kPrefijoAutomatica + QStringLiteral("*.zip")}, QDir::Files,
                                                       QDir::Name)) {
            if (info.absoluteFilePath() != nuevaAbs)
                archivos << info;
        }
        if (archivos.size() + 1 <= maximo || archivos.isEmpty())
            return;
        const QFileInfo* masAntiguo = &archivos.front();
        for (const QFileInfo& info : archivos) {
            if (info.lastModified() < masAntiguo->lastModified())
                masAntiguo = &info;
        }
        if (!QFile::remove(masAntiguo->absoluteFilePath()))
            throw platform::VbError(platform::vberr::PathFileAccessError,
                                    QStringLiteral("No se puede eliminar el archivo ")
                                        + masAntiguo->absoluteFilePath());
    }
}

// What an interrupted backup leaves in the backup folder, with the journal
// files beside each: the partial compaction target "~tmp" + stamp + ".mdb"
// and the loose copy prefix + stamp + sequence + ".mdb".
const QRegularExpression& restoCompactacion()
{
    static const QRegularExpression re(QStringLiteral("^~tmp\\d{14}\\.mdb(-journal|-wal|-shm)?$"));
    return re;
}

const QRegularExpression& copiaSuelta()
{
    static const QRegularExpression re(QStringLiteral("^(") + QRegularExpression::escape(kPrefijoAutomatica)
                                       + QLatin1Char('|') + QRegularExpression::escape(kPrefijoManual)
                                       + QStringLiteral(")\\d{17,}\\.mdb(-journal|-wal|-shm)?$"));
    return re;
}

// Deletes the files of carpeta whose names match patron. One that cannot be
// deleted stays: it is tried again by the next backup.
void borraRestos(const QString& carpeta, const QRegularExpression& patron)
{
    const QDir dir(platform::nativePath(carpeta));
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (patron.match(info.fileName()).hasMatch())
            QFile::remove(info.absoluteFilePath());
    }
}

// Splits a version text into at most three parts, each the whole number it
// begins with (halves to even); an empty part is 0.
std::vector<std::int16_t> partesDeVersion(const QString& texto)
{
    QStringList partes;
    QString resto = texto;
    while (partes.size() < 2) {
        const qsizetype punto = resto.indexOf(QLatin1Char('.'));
        if (punto < 0)
            break;
        partes << resto.left(punto);
        resto = resto.mid(punto + 1);
    }
    partes << resto;
    std::vector<std::int16_t> numeros;
    for (const QString& parte : partes)
        numeros.push_back(parte.isEmpty() ? std::int16_t(0)
                                          : platform::CInt(platform::Variant(platform::Val(parte))));
    return numeros;
}

// Compacts the database at rutaBD in place: a compacted copy beside it,
// checked, takes its name.
void compacta(const QString& rutaBD, const QString& password)
{
    platform::processEvents();
    const QString carpeta = profile().RutadeArchivo(rutaBD);
    if (!profile().ExisteCarpeta(carpeta, false, true))
        return;
    const QString destino =
        platform::nativePath(carpeta + QStringLiteral("~tmp") + sello() + QStringLiteral(".mdb"));
    const QString origen = platform::nativePath(rutaBD);
    // A leftover of an interrupted compaction under this very name.
    QFile::remove(destino);
    platform::db::compactDatabaseFile(origen, password, destino);

    QString problema;
    if (!platform::db::quickCheckDatabaseFile(destino, &problema)) {
        QFile::remove(destino);
        throw platform::VbError(platform::db::dberr::Unspecified,
                                QStringLiteral("La Base de Datos compactada no supera la comprobación: ")
                                    + problema);
    }
    if (QFileInfo::exists(destino)) {
        if (!QFile::remove(origen)) {
            QFile::remove(destino);
            throw platform::VbError(platform::vberr::PathFileAccessError,
                                    QStringLiteral("No se puede eliminar el archivo ") + rutaBD);
        }
        if (!QFile::rename(destino, origen))
            throw platform::VbError(platform::vberr::PathFileAccessError,
                                    QStringLiteral("No se puede cambiar el nombre del archivo ") + destino);
    }
}

} // namespace

QString VersionBaseDatos()
{
    return platform::CStr(fgen().Nz(
        FBDatos::DLookup(QStringLiteral("VALOR"), QStringLiteral("VERSION_TARVO"), QStringLiteral("TITULO='VERSION'")),
        platform::Variant(QString())));
}

void ActualizaVersionBD(const PartesVersion& versionBD, const PartesVersion& versionCliente)
{
    (void)versionBD;
    (void)versionCliente;
}

ActualizacionBD setDatabaseUpgrade(ActualizacionBD nueva)
{
    ActualizacionBD previa = std::move(upgrade());
    upgrade() = nueva ? std::move(nueva) : ActualizacionBD(ActualizaVersionBD);
    return previa;
}

EmpaquetadorZip setArchivePacker(EmpaquetadorZip nuevo)
{
    EmpaquetadorZip previo = std::move(packer());
    packer() = nuevo ? std::move(nuevo) : EmpaquetadorZip(defaultPacker);
    return previo;
}

void GestionCopiaSeguridad(std::int16_t momento, bool automatica)
{
    using Globales::CSAUTOMATICA;
    using Globales::CSMOMENTO;
    using Globales::PATHBACKUP;
    using Globales::PATHBD;
    const QString titulo = appTitle();
    platform::guarded(kErrorContext.closing("GestionCopiaSeguridad"), titulo, [&] {
        if (automatica && (!CSAUTOMATICA || CSMOMENTO != momento))
            return;

        PATHBACKUP = profile().AñadirBackSlash(PATHBACKUP);
        if (PATHBACKUP.isEmpty() || !QFileInfo(platform::nativePath(PATHBACKUP)).isDir()) {
            platform::MsgBox(QStringLiteral("Imposible hacer la copia de seguridad de la Base de Datos: La carpeta de "
                                            "destino (Backup) no existe o no es accesible."),
                             mb::OKOnly + mb::Critical, titulo);
            return;
        }
        if (PATHBD.isEmpty() || !QFileInfo(platform::nativePath(PATHBD)).isFile()) {
            platform::MsgBox(QStringLiteral("Imposible hacer la copia de seguridad de la Base de Datos.") + kCr
                                 + QStringLiteral("No se encuentra el fichero de la Base de Datos: ") + PATHBD,
                             mb::OKOnly + mb::Critical, titulo);
            return;
        }

        const auto realizada = [&](const QString& path) {
            return !path.isEmpty() && QFileInfo(platform::nativePath(path)).isFile();
        };
        const auto ficheroCreado = [](const QString& path) {
            return kCr2 + QStringLiteral("Fichero creado: ") + kCr2 + QStringLiteral("    ") + path;
        };

        if (!automatica) {
            platform::Beep();
            const int respuesta = platform::MsgBox(
                QStringLiteral("A continuación se procederá a realizar una Copia de Seguridad") + kCr
                    + QStringLiteral("de la Base de Datos en la siguiente carpeta: ") + kCr2 + PATHBACKUP + kCr2
                    + QStringLiteral("\t¿Desea continuar?"),
                mb::YesNo + mb::Question + mb::DefaultButton1, titulo);
            if (respuesta == mb::No)
                return;
            QString carpeta = PATHBACKUP;
            const QString path = CopiaDeSeguridadBD(PATHBD, carpeta, kPrefijoManual, true, true);
            if (!realizada(path))
                return;
            platform::MsgBox(QStringLiteral("¡Copia de Seguridad realizada!") + ficheroCreado(path),
                             mb::OKOnly + mb::Information, titulo);
            Globales::CSULTIMAFECHA = platform::Now();
            Globales::GuardarIniCSULTIMAFECHA();
            return;
        }

        QString carpeta = PATHBACKUP;
        const QString path = CopiaDeSeguridadBD(PATHBD, carpeta, kPrefijoAutomatica, true, true);
        if (!realizada(path))
            return;
        platform::MsgBox(QStringLiteral("¡Copia de Seguridad Automática realizada!") + ficheroCreado(path),
                         mb::OKOnly + mb::Information, titulo);
        rotaCopiasAutomaticas(carpeta, path, Globales::CSNUMMAX);
    });
}

QString CopiaDeSeguridadBD(const QString& rutaBD, QString& carpeta, const QString& prefijo, bool compactar,
                           bool comprimir)
{
    const QString titulo = appTitle();
    QString resultado;
    std::optional<platform::WaitCursor> relojArena;
    platform::guarded(kErrorContext.closing("CopiaDeSeguridadBD"), titulo, [&] {
        if (!QFileInfo(platform::nativePath(rutaBD)).isFile()) {
            platform::MsgBox(QStringLiteral("No se encuentra el fichero de la B.D. para hacer la Copia de Seguridad."),
                             mb::OKOnly + mb::Critical, titulo);
            return;
        }
        if (!profile().ExisteCarpeta(carpeta, true, true)) {
            platform::MsgBox(QStringLiteral("No se puede acceder a la carpeta destino (") + carpeta
                                 + QStringLiteral(") para hacer la Copia de Seguridad."),
                             mb::OKOnly + mb::Critical, titulo);
            return;
        }
        carpeta = profile().AñadirBackSlash(carpeta);

        fgen().BarraProgresoInicia(QStringLiteral(" Realizando Copia de Seguridad de la Base de Datos..."),
                                   QStringLiteral("Copia de Seguridad BD"), false, kAltoMensaje, -1, -1, -1,
                                   kColorBarra);
        relojArena.emplace();

        // A compaction target left by an interrupted backup is never of use.
        borraRestos(carpeta, restoCompactacion());

        fgen().BarraProgresoActualiza(25, QStringLiteral(" Copiando..."));
        const QString nombre = nombreLibre(carpeta, prefijo);
        const QString copia = carpeta + nombre;
        // A copy the backup folder's disk cannot hold or write stops the
        // backup; nothing of it stays to fill the disk further.
        const auto noSeGraba = [&](const QString& texto) {
            QFile::remove(platform::nativePath(copia));
            borraRestos(carpeta, restoCompactacion());
            fgen().BarraProgresoFinaliza();
            relojArena.reset();
            platform::MsgBox(texto, mb::OKOnly + mb::Exclamation, titulo);
        };
        // The change log's trim, writing the file meanwhile, stops for the
        // copy; a later opening starts it again.
        schema::ChangeLogTrim::stop();
        try {
            platform::db::backupDatabaseFile(platform::nativePath(rutaBD), platform::nativePath(copia));
        } catch (const std::exception& error) {
            QString texto = falloDeLaCarpeta(error, carpeta, false);
            // The database's folder refused the file it needs beside a WAL
            // file that has changes waiting, or the file is on a read-only
            // medium: it cannot be read whole.
            const platform::db::DatabaseFailure fallo = platform::db::databaseFailureOf(platform::asVbError(error));
            const QString noLeida = QStringLiteral("no se puede leer entera para hacer la copia de seguridad");
            const QString nada =
                QStringLiteral("No se ha hecho ninguna copia de seguridad; la base de datos sigue como estaba.");
            if (texto.isEmpty() && fallo == platform::db::DatabaseFailure::FolderRefusesFiles)
                texto = platform::folderRefusesFilesText(noLeida, nada);
            else if (texto.isEmpty() && fallo == platform::db::DatabaseFailure::ReadOnly
                     && platform::db::fileCannotBeWritten(platform::nativePath(rutaBD)))
                texto = platform::readOnlyDatabaseText(noLeida, nada);
            if (texto.isEmpty())
                throw;
            noSeGraba(texto);
            return;
        }

        fgen().BarraProgresoActualiza(50, QStringLiteral(" Compactando..."));
        if (compactar) {
            // Any other failure of the compaction is reported as CompactaBD
            // reports it, and the copy is packed as it is.
            try {
                compacta(copia, defaultDatabasePassword());
            } catch (const std::exception& error) {
                const QString texto = falloDeLaCarpeta(error, carpeta, true);
                if (!texto.isEmpty()) {
                    noSeGraba(texto);
                    return;
                }
                platform::showErrorReport(platform::asVbError(error), kErrorContext.closing("CompactaBD"), appTitle());
            }
        }

        fgen().BarraProgresoActualiza(75, QStringLiteral(" Comprimiendo (.zip)..."));
        if (comprimir) {
            QString problema;
            if (!platform::db::quickCheckDatabaseFile(platform::nativePath(copia), &problema))
                throw platform::VbError(platform::db::dberr::Unspecified,
                                        QStringLiteral("La copia ") + copia
                                            + QStringLiteral(" no supera la comprobación de la Base de Datos: ")
                                            + problema);
            const QString archivo =
                packer()(platform::nativePath(copia + QStringLiteral(".zip")), platform::nativePath(copia));
            if (!archivo.isEmpty() && existe(archivo)) {
                problema = problemaDelArchivo(platform::nativePath(archivo), platform::nativePath(copia));
                if (!problema.isEmpty()) {
                    // Not a backup: the loose copy stays in its place.
                    QFile::remove(platform::nativePath(archivo));
                    throw platform::VbError(platform::vberr::PathFileAccessError,
                                            QStringLiteral("El fichero comprimido ") + archivo
                                                + QStringLiteral(" no se ha podido verificar (") + problema
                                                + QStringLiteral("); se conserva la copia ") + copia);
                }
                if (!QFile::remove(platform::nativePath(copia)))
                    throw platform::VbError(platform::vberr::PathFileAccessError,
                                            QStringLiteral("No se puede eliminar el archivo ") + copia);
                resultado = archivo;
                // Loose copies of interrupted backups: this archive is newer.
                borraRestos(carpeta, copiaSuelta());
            }
        } else {
            resultado = copia;
        }

        fgen().BarraProgresoActualiza(100, QStringLiteral(" ¡Proceso terminado!"));
        fgen().Espera(0.25f);
    });
    // Closing, on every way out.
    try {
        fgen().BarraProgresoFinaliza();
    } catch (...) {
        // The bar may be gone already; the outcome is reported above.
    }
    relojArena.reset();
    return resultado;
}

void CompactaBD(const QString& rutaBD, const QString& password)
{
    platform::guarded(kErrorContext.closing("CompactaBD"), appTitle(), [&] {
        schema::ChangeLogTrim::stop(); // no write to the file while it is replaced
        compacta(rutaBD, password);
    });
}

void VerificaVersiones()
{
    const QString titulo = appTitle();
    platform::guarded(kErrorContext.closing("VerificaVersiones", platform::Article::Del, false), titulo, [&] {
        if (!FBDatos::AbreTARVODataEnv(false)) {
            tarvolib::clsMensajes mensajes;
            mensajes.setAppOrigen(titulo);
            mensajes.MsjBD_ErrorAlAbrirBaseDatos(QString());
            return;
        }
        const PartesVersion cliente = {static_cast<std::int16_t>(versions::kProgramMajor),
                                       static_cast<std::int16_t>(versions::kProgramMinor),
                                       static_cast<std::int16_t>(versions::kProgramRevision)};

        const QString texto = VersionBaseDatos();
        if (texto.isEmpty()) {
            platform::MsgBox(QStringLiteral("Error al comprobar la Base de Datos: la versión No existe o No se ha "
                                            "podido leer (en el procedimiento VerificaVersiones del módulo "
                                            "BDControl)."),
                             mb::OKOnly + mb::Critical, titulo);
            return;
        }

        const std::vector<std::int16_t> partes = partesDeVersion(texto);
        PartesVersion baseDatos = {0, 0, 0};
        int diferencia = 0;
        for (std::size_t i = 0; i < partes.size(); ++i) {
            baseDatos[i] = partes[i];
            if (diferencia == 0 && partes[i] != cliente[i])
                diferencia = partes[i] < cliente[i] ? -1 : 1;
        }
        if (diferencia == 0)
            return;
        if (diferencia < 0 && baseDatos[0] == 2) {
            upgrade()(baseDatos, cliente);
            return;
        }

        const QString situacion = diferencia < 0 ? QStringLiteral("ANTERIOR") : QStringLiteral("POSTERIOR");
        const QString actualizar =
            diferencia < 0 ? QStringLiteral("la Base de Datos") : QStringLiteral("el programa Cliente");
        platform::MsgBox(QStringLiteral("¡¡Atención!!") + kCr2
                             + QStringLiteral("La versión de la Base de Datos es ") + situacion
                             + QStringLiteral(" a la versión del programa Cliente. Esta situación puede causar "
                                              "problemas y/o errores en el Programa.")
                             + kCr2 + QStringLiteral("       Versión Base de Datos.: ") + texto + kCr
                             + QStringLiteral("       Versión Cliente..........: ") + QString::number(cliente[0])
                             + QLatin1Char('.') + QString::number(cliente[1]) + QLatin1Char('.')
                             + QString::number(cliente[2]) + QStringLiteral("\r\r\r")
                             + QStringLiteral("Consulte con el proveedor/administrador de la aplicación a fin de "
                                              "actualizar ")
                             + actualizar + QStringLiteral(" a una versión correcta."),
                         mb::OKOnly + mb::Critical, titulo);
    });
}

} // namespace app::BDControl
