#include "invoices/RemesaEnCurso.h"

#include "invoices/ActualizaEstadoRecibos.h"
#include "invoices/FicheroRemesa.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/FileDigest.h"
#include "platform/Prompts.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/DurableCommits.h"

#include "schema/RemesasEnCurso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <memory>
#include <system_error>

namespace invoices::Recibos {

namespace mb = platform::mb;
namespace G = app::Globales;

namespace {

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("Recibos")};

const QString kColumnas = QStringLiteral(
    "ID_REMCUR, FICHERO_REMCUR, TEMPORAL_REMCUR, BYTES_REMCUR, HUELLA_REMCUR, ARCHIVO_REMCUR, TEMPARCHIVO_REMCUR, "
    "BYTESARCHIVO_REMCUR, HUELLAARCHIVO_REMCUR, FACTURAS_REMCUR");

// The size and SHA-256 of the file at `ruta`; nullopt when it cannot be read.
std::optional<std::pair<std::int64_t, QString>> medida(const QString& ruta)
{
    const auto leido = platform::fileDigest(ruta);
    if (!leido)
        return std::nullopt;
    return std::pair{leido->bytes, leido->sha256};
}

FicheroAnotado anotado(const QString& final, const QString& temporal)
{
    const auto leido = medida(temporal);
    if (!leido)
        throw platform::runtimeError(platform::vberr::DeviceIOError, QFileInfo(temporal).fileName());
    return {final, temporal, leido->first, leido->second};
}

// Whether `ruta` holds the recorded file.
bool contiene(const QString& ruta, const FicheroAnotado& anotado)
{
    const auto leido = medida(ruta);
    return leido && leido->first == anotado.bytes && leido->second == anotado.huella;
}

struct Pendiente {
    std::int64_t id = 0;
    RegistroRemesa registro;
};

std::vector<Pendiente> pendientes(platform::db::Connection& tarvo)
{
    std::vector<Pendiente> lista;
    const platform::db::ResultTable filas =
        tarvo.database().query(QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM REMESAS_EN_CURSO ORDER BY ID_REMCUR"));
    for (int i = 0; i < filas.rowCount(); ++i) {
        const auto texto = [&](int col) { return platform::textOrEmpty(filas.value(i, col)); };
        const auto numero = [&](int col) { return static_cast<std::int64_t>(platform::CDbl(filas.value(i, col))); };
        Pendiente p;
        p.id = numero(0);
        p.registro.fichero = {texto(1), texto(2), numero(3), texto(4)};
        if (!filas.value(i, 5).isNull())
            p.registro.archivo = FicheroAnotado{texto(5), texto(6), numero(7), texto(8)};
        p.registro.facturas = texto(9);
        lista.push_back(std::move(p));
    }
    return lista;
}

std::vector<FicheroAnotado> ficheros(const RegistroRemesa& registro)
{
    std::vector<FicheroAnotado> lista{registro.fichero};
    if (registro.archivo)
        lista.push_back(*registro.archivo);
    return lista;
}

// Takes the locks of the remittance's file, under either name, into
// `tomados`; false when another remittance holds one (it is still at work).
bool tomaFicheros(const RegistroRemesa& registro, std::vector<std::unique_ptr<QFile>>& tomados)
{
    for (const QString& ruta : {registro.fichero.temporal, registro.fichero.final}) {
        if (!QFileInfo::exists(ruta))
            continue;
        auto fichero = std::make_unique<QFile>(ruta);
        if (!FicheroRemesa::tomaSiLibre(*fichero))
            return false;
        tomados.push_back(std::move(fichero));
    }
    return true;
}

QString nombres(const RegistroRemesa& registro)
{
    const QString fichero = QFileInfo(registro.fichero.final).fileName();
    if (!registro.archivo)
        return QStringLiteral("el fichero de remesa \"") + fichero + u'"';
    return QStringLiteral("los ficheros de remesa \"") + fichero + QStringLiteral("\" y \"") +
           QFileInfo(registro.archivo->final).fileName() + u'"';
}

const QString kInterrumpida = QStringLiteral(
    "Una remesa generada en esta base de datos quedó sin terminar (el programa se cerró o no pudo terminar de guardar "
    "su fichero) cuando sus recibos ya estaban marcados como emitidos.");

QString textoCompletada(const RegistroRemesa& registro)
{
    const QString carpeta = QFileInfo(registro.fichero.final).absolutePath();
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("Se ha completado ahora: ") + nombres(registro) +
           (registro.archivo ? QStringLiteral(" están listos para enviarlos al banco, en la carpeta \"")
                             : QStringLiteral(" está listo para enviarlo al banco, en la carpeta \"")) +
           carpeta + QStringLiteral("\".");
}

QString textoDeshecha(const RegistroRemesa& registro, std::int32_t devueltos)
{
    const QString carpeta = QFileInfo(registro.fichero.final).absolutePath();
    const QString recibos =
        devueltos == 1 ? QStringLiteral("El recibo que incluía vuelve a estar pendiente de enviar al banco, con su marca de "
                                        "\"Próx. Remesa\".")
                       : QStringLiteral("Los ") + QString::number(devueltos) +
                             QStringLiteral(" recibos que incluía vuelven a estar pendientes de enviar al banco, con su "
                                            "marca de \"Próx. Remesa\".");
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se ha podido completar: falta ") +
           (registro.archivo ? QStringLiteral("o está incompleto alguno de ") : QStringLiteral("o está incompleto ")) +
           nombres(registro) + QStringLiteral(" en la carpeta \"") + carpeta + QStringLiteral("\". ") + recibos + u'\r' +
           u'\r' + QStringLiteral("Genere la remesa de nuevo.");
}

QString textoInaccesible(const RegistroRemesa& registro)
{
    return kInterrumpida + u'\r' + u'\r' +
           QStringLiteral("No se puede completar desde este puesto: no se llega a la carpeta de su fichero, \"") +
           QFileInfo(registro.fichero.final).absolutePath() +
           QStringLiteral("\" (su unidad no está conectada, o es una carpeta de otro puesto).") + u'\r' +
           u'\r' + QStringLiteral("Abra la base de datos en el puesto que generó la remesa, o conecte esa carpeta, para "
                                   "completarla.");
}

// Clears the record `id`; whether it was there.
bool borra(platform::db::Connection& tarvo, std::int64_t id)
{
    return tarvo.database().execute(QStringLiteral("DELETE FROM REMESAS_EN_CURSO WHERE ID_REMCUR = ?1"),
                                    {platform::Variant(static_cast<double>(id))}) == 1;
}

// Clears the record `id` and takes back the marks of `facturas`, in one
// transaction; the receipts given back, or -1, changing nothing, when the
// record was gone (settled meanwhile on another desk).
std::int32_t quitaMarcas(platform::db::Connection& tarvo, std::int64_t id, const QString& facturas)
{
    platform::db::TransactionGuard transaccion(tarvo);
    if (!borra(tarvo, id))
        return -1;
    const std::int32_t devueltos = DevuelveEstadoRecibos(tarvo, facturas);
    transaccion.commit();
    return devueltos;
}

// The files stand complete under their final names, or under their
// temporary ones: the latter are renamed and the record cleared. False,
// having changed nothing, when one of them is not complete anywhere.
bool completa(platform::db::Connection& tarvo, const Pendiente& p, bool* hecha)
{
    std::vector<FicheroAnotado> porRenombrar;
    for (const FicheroAnotado& f : ficheros(p.registro)) {
        const bool enTemporal = contiene(f.temporal, f);
        if (!enTemporal && !contiene(f.final, f))
            return false;
        if (enTemporal)
            porRenombrar.push_back(f);
    }
    for (const FicheroAnotado& f : porRenombrar) {
        // Over the name in one step, as the remittance does.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(f.temporal.toStdU16String()),
                                std::filesystem::path(f.final.toStdU16String()), error);
        if (error)
            throw platform::runtimeError(platform::vberr::PathFileAccessError, QFileInfo(f.final).fileName());
    }
    FicheroRemesa::sincronizaCarpeta(p.registro.fichero.final);
    *hecha = borra(tarvo, p.id);
    return true;
}

// Removes what the remittance left of its files and takes its marks back;
// the receipts given back, or -1 when another desk settled it meanwhile.
std::int32_t deshaz(platform::db::Connection& tarvo, const Pendiente& p)
{
    const std::int32_t devueltos = quitaMarcas(tarvo, p.id, p.registro.facturas);
    if (devueltos < 0)
        return devueltos;
    for (const FicheroAnotado& f : ficheros(p.registro)) {
        QFile::remove(f.temporal);
        // A file of its own that took its name, its companion lost.
        if (contiene(f.final, f))
            QFile::remove(f.final);
    }
    return devueltos;
}

} // namespace

RegistroRemesa RegistroDe(const FicheroRemesa& fichero, const std::vector<ClaveFactura>& facturas)
{
    RegistroRemesa registro;
    registro.fichero = anotado(fichero.rutaFinal(), fichero.rutaTemporal());
    if (!fichero.rutaTemporalArchivo().isEmpty())
        registro.archivo = anotado(fichero.rutaArchivo(), fichero.rutaTemporalArchivo());
    registro.facturas = ClavesJson(facturas);
    return registro;
}

std::int64_t AnotaRemesa(platform::db::Connection& tarvo, const RegistroRemesa& registro)
{
    using platform::Variant;
    const auto nulo = [](bool hay, const Variant& valor) { return hay ? valor : Variant::null(); };
    const bool archivo = registro.archivo.has_value();
    const FicheroAnotado a = registro.archivo.value_or(FicheroAnotado{});
    tarvo.database().execute(
        QStringLiteral("INSERT INTO REMESAS_EN_CURSO (") + kColumnas.mid(kColumnas.indexOf(u',') + 2) +
            QStringLiteral(") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
        {Variant(registro.fichero.final), Variant(registro.fichero.temporal),
         Variant(static_cast<double>(registro.fichero.bytes)), Variant(registro.fichero.huella),
         nulo(archivo, Variant(a.final)), nulo(archivo, Variant(a.temporal)),
         nulo(archivo, Variant(static_cast<double>(a.bytes))), nulo(archivo, Variant(a.huella)),
         Variant(registro.facturas)});
    return tarvo.database().lastInsertRowId();
}

bool DaPorTerminadaRemesa(std::int64_t registro)
{
    try {
        borra(app::DataEnv::openedTARVO(), registro);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::int32_t DeshazRemesa(std::int64_t registro, const QString& facturas)
{
    try {
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        const platform::db::DurableCommits duradero(tarvo.database());
        return quitaMarcas(tarvo, registro, facturas);
    } catch (const std::exception&) {
        return -1;
    }
}

bool HayRemesaEnCursoDe(const QString& rutaFinal)
{
    try {
        return platform::CDbl(app::DataEnv::openedTARVO()
                                  .database()
                                  .query(QStringLiteral("SELECT COUNT(*) FROM REMESAS_EN_CURSO WHERE FICHERO_REMCUR = ?1"),
                                         {platform::Variant(rutaFinal)})
                                  .value(0, 0)) > 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool TerminaRemesasEnCurso()
{
    return kErrorContext.guarded(true, "TerminaRemesasEnCurso", app::appTitle(), [&](bool& terminadas) {
        // Settled where the program has the database open.
        platform::db::Connection& tarvo = app::DataEnv::TARVO();
        if (tarvo.State() == platform::db::adStateClosed)
            return;
        if (!schema::hasRemittanceRecords(tarvo.database()) || tarvo.database().isReadOnly())
            return;
        for (const Pendiente& p : pendientes(tarvo)) {
            // Its files cannot be judged from here: left for a desk that
            // reaches them.
            if (!QFileInfo(QFileInfo(p.registro.fichero.final).absolutePath()).isDir()) {
                platform::MsgBox(textoInaccesible(p.registro), mb::Exclamation, app::appTitle());
                continue;
            }
            std::vector<std::unique_ptr<QFile>> tomados;
            if (!tomaFicheros(p.registro, tomados))
                continue; // its remittance is still at work
            const platform::db::DurableCommits duradero(tarvo.database());
            bool hecha = false;
            try {
                if (completa(tarvo, p, &hecha)) {
                    tomados.clear();
                    if (hecha)
                        platform::MsgBox(textoCompletada(p.registro), mb::Information, app::appTitle());
                    continue;
                }
                const std::int32_t devueltos = deshaz(tarvo, p);
                tomados.clear();
                if (devueltos >= 0)
                    platform::MsgBox(textoDeshecha(p.registro, devueltos), mb::Exclamation, app::appTitle());
            } catch (const platform::VbError& error) {
                terminadas = false;
                if (!platform::showDatabaseFailure(error, app::appTitle(), QString()))
                    throw;
                return;
            }
        }
        // And what remittances killed before their marks left.
        const QString carpeta = G::PATHRECIBOS;
        if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir())
            FicheroRemesa::eliminaRestos(QDir(carpeta).filePath(
                QStringLiteral("remesa.") +
                (G::ARCHIVO_EXTENSION.isEmpty() ? QStringLiteral("PR1") : G::ARCHIVO_EXTENSION)));
    });
}

} // namespace invoices::Recibos
