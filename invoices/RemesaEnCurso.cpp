#include "invoices/RemesaEnCurso.h"

#include "invoices/ActualizaEstadoRecibos.h"
#include "invoices/EquipoDeRemesa.h"
#include "invoices/EtiquetaTemporales.h"
#include "invoices/FicheroRemesa.h"
#include "invoices/ReclamaRemesa.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/FileDigest.h"
#include "platform/ProcessIdentity.h"
#include "platform/Prompts.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/DurableCommits.h"
#include "platform/db/SharedFileSystem.h"
#include "platform/db/SqliteDatabase.h"

#include "schema/ChangeLog.h"
#include "schema/RemesasEnCurso.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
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

// The desk that made a record (schema/RemesasEnCurso.h).
const QString kColumnasDueno =
    QStringLiteral("EQUIPO_REMCUR, MAQUINA_REMCUR, ARRANQUE_REMCUR, PROCESO_REMCUR, INICIO_REMCUR");

struct Pendiente {
    std::int64_t id = 0;
    RegistroRemesa registro;
    std::optional<platform::ProcessIdentity> dueno; // none in a record of an earlier build
    QDateTime fecha; // when it was made; invalid in a record of an earlier build
};

std::vector<Pendiente> pendientes(platform::db::Connection& tarvo)
{
    std::vector<Pendiente> lista;
    const bool conDueno = schema::hasRemittanceOwners(tarvo.database());
    const bool conFecha = conDueno && schema::hasRemittanceDates(tarvo.database());
    const platform::db::ResultTable filas = tarvo.database().query(
        QStringLiteral("SELECT ") + kColumnas + (conDueno ? QStringLiteral(", ") + kColumnasDueno : QString()) +
        (conFecha ? QStringLiteral(", FECHA_REMCUR") : QString()) +
        QStringLiteral(" FROM REMESAS_EN_CURSO ORDER BY ID_REMCUR"));
    for (int i = 0; i < filas.rowCount(); ++i) {
        const auto texto = [&](int col) { return platform::textOrEmpty(filas.value(i, col)); };
        const auto numero = [&](int col) { return static_cast<std::int64_t>(platform::CDbl(filas.value(i, col))); };
        Pendiente p;
        p.id = numero(0);
        p.registro.fichero = {texto(1), texto(2), numero(3), texto(4)};
        if (!filas.value(i, 5).isNull())
            p.registro.archivo = FicheroAnotado{texto(5), texto(6), numero(7), texto(8)};
        p.registro.facturas = texto(9);
        if (conDueno && !filas.value(i, 13).isNull())
            p.dueno = platform::ProcessIdentity{{texto(10), texto(11)}, texto(12), numero(13), numero(14)};
        if (conFecha)
            p.fecha = QDateTime::fromString(texto(15), Qt::ISODate);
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

// Whether a record is another computer's for this desk: one made on
// another computer, or one of an earlier build (which does not say whose
// it is) or of a computer that carries this one's identity under another
// name and boot (this one renamed, or a copy of it: EquipoDeRemesa.h)
// unless this desk finds its file in a folder of its own computer, where
// the lock of a program still writing it reaches (tomaFicheros then tells
// whether one is).
bool esDeOtroEquipo(const Pendiente& p)
{
    if (p.dueno && EquipoDe(*p.dueno) != EquipoDelRegistro::EsteOCopia)
        return EquipoDe(*p.dueno) == EquipoDelRegistro::Otro;
    const FicheroAnotado& f = p.registro.fichero;
    const bool aqui = QFileInfo::exists(f.temporal) || contiene(f.final, f);
    return !aqui || platform::db::onSharedFileSystem(f.final);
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

// What became of the receipts of a remittance whose marks were taken back.
QString textoDevueltos(std::int32_t devueltos)
{
    return devueltos == 1 ? QStringLiteral("El recibo que incluía vuelve a estar pendiente de enviar al banco, con su "
                                           "marca de \"Próx. Remesa\".")
                          : QStringLiteral("Los ") + QString::number(devueltos) +
                                QStringLiteral(" recibos que incluía vuelven a estar pendientes de enviar al banco, con "
                                               "su marca de \"Próx. Remesa\".");
}

QString textoDeshecha(const RegistroRemesa& registro, std::int32_t devueltos)
{
    const QString carpeta = QFileInfo(registro.fichero.final).absolutePath();
    const QString recibos = textoDevueltos(devueltos);
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se ha podido completar: falta ") +
           (registro.archivo ? QStringLiteral("o está incompleto alguno de ") : QStringLiteral("o está incompleto ")) +
           nombres(registro) + QStringLiteral(" en la carpeta \"") + carpeta + QStringLiteral("\". ") + recibos + u'\r' +
           u'\r' + QStringLiteral("Genere la remesa de nuevo.");
}

// The name it was to take, `ocupado`, holds another file, made after it.
QString textoNombreOcupado(const QString& ocupado, std::int32_t devueltos)
{
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se ha podido completar: en la carpeta \"") +
           QFileInfo(ocupado).absolutePath() + QStringLiteral("\" hay ya otro fichero \"") + QFileInfo(ocupado).fileName() +
           QStringLiteral("\", generado después de esta remesa (por ejemplo, desde otra base de datos), que se conserva "
                          "tal como está. ") +
           textoDevueltos(devueltos) + u'\r' + u'\r' +
           QStringLiteral("Genere la remesa de nuevo, con otro nombre de fichero.");
}

// The keys of `facturas` (ClavesJson) as ClaveDeFactura gives them.
QSet<QString> clavesDe(const QString& facturas)
{
    QSet<QString> claves;
    for (const QJsonValue& f : QJsonDocument::fromJson(facturas.toUtf8()).array()) {
        const QJsonArray k = f.toArray();
        claves.insert(ClaveDeFactura(k[0].toString(), k[1].toString(), k[2].toString(), k[3].toString(),
                                     k[4].toString(), k[5].toString(), k[6].toString()));
    }
    return claves;
}

// How many receipts its marks changed.
qsizetype recibosDe(const RegistroRemesa& registro)
{
    return QJsonDocument::fromJson(registro.facturas.toUtf8()).array().size();
}

// The computer that made a record, as its boxes name it.
QString nombreDe(const platform::ComputerIdentity& equipo)
{
    return u'"' + (equipo.hostName.isEmpty() ? equipo.machineId : equipo.hostName) + u'"';
}
QString equipoDe(const Pendiente& p)
{
    return p.dueno ? QStringLiteral("el equipo ") + nombreDe(p.dueno->computer)
                   : QStringLiteral("el equipo que la generó");
}
QString eseEquipo(const Pendiente& p)
{
    return p.dueno ? QStringLiteral("ese equipo") : QStringLiteral("el equipo que la generó");
}

// Who made a record this desk takes for another computer's, and when, as
// the clerk can tell it: the computer's name (and, where this one has the
// same name, that it is not this one), the day and time.
QString textoDeQuien(const Pendiente& p)
{
    const qsizetype recibos = recibosDe(p.registro);
    QDateTime fecha = p.fecha;
    if (!fecha.isValid() && QFileInfo::exists(p.registro.fichero.temporal))
        fecha = QFileInfo(p.registro.fichero.temporal).lastModified();
    const QString cuando = fecha.isValid() ? QStringLiteral(" el ") + fecha.toString(QStringLiteral("dd/MM/yyyy")) +
                                                 QStringLiteral(" a las ") + fecha.toString(QStringLiteral("HH:mm"))
                                           : QString();
    QString quien;
    QString mismoNombre;
    if (p.dueno) {
        quien = QStringLiteral(" en ") + equipoDe(p) + cuando;
        mismoNombre = textoMismoEquipo(*p.dueno);
    } else {
        quien = cuando + QStringLiteral(" por una versión anterior del programa, que no anotaba en qué equipo,");
    }
    return QStringLiteral("Una remesa generada en esta base de datos") + quien +
           (recibos == 1 ? QStringLiteral(" tiene su recibo marcado como emitido")
                         : QStringLiteral(" tiene sus ") + QString::number(recibos) +
                               QStringLiteral(" recibos marcados como emitidos")) +
           QStringLiteral(", pero ") + nombres(p.registro) +
           (p.registro.archivo ? QStringLiteral(" aún no tienen") : QStringLiteral(" aún no tiene")) +
           QStringLiteral(" su nombre definitivo: puede que ") + eseEquipo(p) +
           QStringLiteral(" la esté terminando ahora, o que el programa se cerrara allí antes de terminarla.") +
           mismoNombre;
}

// Another computer's record that this desk cannot settle now: the
// database cannot be written, or a remittance holds its files.
QString textoDeOtroEquipo(const Pendiente& p)
{
    return textoDeQuien(p) + u'\r' + u'\r' +
           QStringLiteral("No se puede completar ni deshacer desde este puesto: su fichero está en la carpeta \"") +
           QFileInfo(p.registro.fichero.final).absolutePath() +
           (p.dueno ? QStringLiteral("\" de ese equipo.") : QStringLiteral("\" del equipo que la generó.")) +
           u'\r' + u'\r' + QStringLiteral("Si en ") + equipoDe(p) +
           QStringLiteral(" no se está generando ninguna remesa, abra allí el programa con esta base de datos para "
                          "completarla.");
}

// Another computer's record that its remittance claimed to give its files
// their names (ReclamaRemesa.h), at `cuando`: that remittance finishes it.
QString textoReclamada(const Pendiente& p, const QDateTime& cuando)
{
    const qsizetype recibos = recibosDe(p.registro);
    return textoDeQuien(p) + u'\r' + u'\r' + QStringLiteral("No se ha completado ni deshecho desde este puesto: ") +
           equipoDe(p) + QStringLiteral(" ya estaba dándole su nombre definitivo") +
           (cuando.isValid() ? QStringLiteral(" (desde el ") + cuando.toString(QStringLiteral("dd/MM/yyyy")) +
                                   QStringLiteral(" a las ") + cuando.toString(QStringLiteral("HH:mm:ss")) + u')'
                             : QString()) +
           QStringLiteral(", en la carpeta \"") + QFileInfo(p.registro.fichero.final).absolutePath() +
           QStringLiteral("\" de ese equipo, y es él quien la termina: ") +
           (recibos == 1 ? QStringLiteral("su recibo sigue figurando como emitido, y lo cobra ese fichero.")
                         : QStringLiteral("sus ") + QString::number(recibos) +
                               QStringLiteral(" recibos siguen figurando como emitidos, y los cobra ese fichero.")) +
           u'\r' + u'\r' + QStringLiteral("Si el programa se cerró allí en ese momento, abra en ") + equipoDe(p) +
           QStringLiteral(" el programa con esta base de datos para completarla.");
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

// What stands of one file of a remittance, read once its locks are taken.
struct Hallado {
    FicheroAnotado anotado;
    bool enTemporal = false; // whole under its temporary name
    bool enFinal = false;    // whole under its final name
    // Whole under its temporary name while another file, made after it,
    // stands under its final one: another remittance (of another database)
    // took the name meanwhile. (One older than it is a file the clerk
    // agreed to replace.)
    bool ocupado = false;
};

std::vector<Hallado> busca(const RegistroRemesa& registro)
{
    std::vector<Hallado> hallados;
    for (const FicheroAnotado& f : ficheros(registro)) {
        Hallado h{f, contiene(f.temporal, f), contiene(f.final, f)};
        const QFileInfo final(f.final);
        h.ocupado = h.enTemporal && !h.enFinal && final.exists() &&
                    final.lastModified() > QFileInfo(f.temporal).lastModified();
        hallados.push_back(std::move(h));
    }
    return hallados;
}

// Whether settling the remittance changes its folder: a file whole under
// its temporary name takes its final one (when all are whole and their
// names free, `*completa`), or a file of its own that took its name goes
// (when one is not).
bool cambiaLaCarpeta(const std::vector<Hallado>& hallados, bool* completa)
{
    bool enTemporal = false;
    bool conNombre = false;
    bool enteros = true;
    for (const Hallado& h : hallados) {
        // Its name taken by another file: it is not to be named.
        const bool temporal = h.enTemporal && !h.ocupado;
        const bool nombrado = !temporal && h.enFinal;
        enTemporal = enTemporal || temporal;
        conNombre = conNombre || nombrado;
        enteros = enteros && (temporal || nombrado);
    }
    *completa = enteros;
    return enteros ? enTemporal : conNombre;
}

// Why a record is set aside rather than completed or undone.
QString porQueSeAparta(RecibosDeRemesa recibos)
{
    if (recibos == RecibosDeRemesa::Cambiados)
        return QStringLiteral("sus recibos han cambiado desde entonces (se han devuelto a pendientes a mano, se han "
                              "vuelto a marcar para la próxima remesa o se han enviado en otra remesa, o se han "
                              "eliminado o generado de nuevo sus facturas), y su fichero ya no se corresponde con "
                              "ellos.");
    return QStringLiteral("no se puede comprobar que sus recibos sigan como ella los dejó (la dejó una versión "
                          "anterior del programa, o el registro de cambios de la base de datos ya no llega hasta "
                          "ella), y su fichero podría cobrar recibos que ya cobra otra remesa.");
}

// What stands of the receipts of a record set aside.
QString textoRecibosComoEstan(qsizetype recibos)
{
    return (recibos == 1 ? QStringLiteral("Su recibo queda") : QStringLiteral("Sus ") + QString::number(recibos) +
                                                                   QStringLiteral(" recibos quedan")) +
           QStringLiteral(" tal como figuran ahora en la base de datos: compruebe en la facturación cuáles están "
                          "pendientes de enviar al banco y genere la remesa de los que falten.");
}

// What settling another computer's record here does, as `hallados` and
// its receipts stand.
QString textoQueHara(const Pendiente& p, const std::vector<Hallado>& hallados, RecibosDeRemesa comoEstan)
{
    const qsizetype recibos = recibosDe(p.registro);
    const QString carpeta = QFileInfo(p.registro.fichero.final).absolutePath();
    if (comoEstan != RecibosDeRemesa::ComoLosDejo)
        return QStringLiteral("Pero no se completará ni se deshará: ") + porQueSeAparta(comoEstan) +
               QStringLiteral(" Si responde Sí, lo que quede de su fichero en la carpeta \"") + carpeta +
               QStringLiteral("\" se apartará con un nombre que no se envía al banco, sin devolver ningún recibo a "
                              "pendiente. ") +
               textoRecibosComoEstan(recibos);
    const QString devueltos =
        recibos == 1 ? QStringLiteral("su recibo volverá a estar pendiente de enviar al banco, con su marca de \"Próx. "
                                      "Remesa\", para generar la remesa de nuevo")
                     : QStringLiteral("sus ") + QString::number(recibos) +
                           QStringLiteral(" recibos volverán a estar pendientes de enviar al banco, con su marca de "
                                          "\"Próx. Remesa\", para generar la remesa de nuevo");
    const bool varios = p.registro.archivo.has_value();
    if (!QFileInfo(carpeta).isDir())
        return QStringLiteral("Desde este puesto no se llega a la carpeta \"") + carpeta +
               QStringLiteral("\" de su fichero: si responde Sí, ") + devueltos +
               QStringLiteral("; lo que quedara de su fichero en esa carpeta no se enviará al banco, porque no llegó a "
                              "tener su nombre definitivo.");
    bool completable = false;
    cambiaLaCarpeta(hallados, &completable);
    if (completable)
        return QStringLiteral("En la carpeta \"") + carpeta +
               (varios ? QStringLiteral("\" de este puesto están completos ")
                       : QStringLiteral("\" de este puesto está completo ")) +
               nombres(p.registro) +
               (varios ? QStringLiteral(": si responde Sí, quedarán con su nombre definitivo, listos para enviarlos al "
                                        "banco, y ")
                       : QStringLiteral(": si responde Sí, quedará con su nombre definitivo, listo para enviarlo al "
                                        "banco, y ")) +
               (recibos == 1 ? QStringLiteral("su recibo seguirá figurando como emitido.")
                             : QStringLiteral("sus ") + QString::number(recibos) +
                                   QStringLiteral(" recibos seguirán figurando como emitidos."));
    for (const Hallado& h : hallados) {
        if (h.ocupado)
            return QStringLiteral("En la carpeta \"") + carpeta +
                   QStringLiteral("\" de este puesto hay ya otro fichero \"") + QFileInfo(h.anotado.final).fileName() +
                   QStringLiteral("\", generado después de esta remesa, que se conserva tal como está: si responde "
                                  "Sí, ") +
                   devueltos + u'.';
    }
    return QStringLiteral("En la carpeta \"") + carpeta +
           (varios ? QStringLiteral("\" de este puesto falta o está incompleto alguno de ")
                   : QStringLiteral("\" de este puesto falta o está incompleto ")) +
           nombres(p.registro) + QStringLiteral(": si responde Sí, se retirará lo que quedó y ") + devueltos + u'.';
}

// The way out of another computer's record: once that computer cannot be
// finishing it, this desk settles it as it settles one whose program is
// gone.
QString preguntaDeOtroEquipo(const Pendiente& p, const std::vector<Hallado>& hallados, RecibosDeRemesa comoEstan)
{
    return textoDeQuien(p) + u'\r' + u'\r' + QStringLiteral("Lo seguro es terminarla en ") + equipoDe(p) +
           QStringLiteral(": si en él no se está generando ninguna remesa, abra allí el programa con esta base de "
                          "datos.") +
           u'\r' + u'\r' +
           QStringLiteral("Si ese equipo ya no puede estar terminándola (está apagado, o no va a volver: averiado, "
                          "sustituido, o la base de datos se ha traído a otro equipo), puede terminarla este puesto. ") +
           textoQueHara(p, hallados, comoEstan) + u'\r' + u'\r' +
           QStringLiteral("¿Está seguro de que ese equipo no la está terminando, y desea terminarla desde este puesto?");
}

QString textoSinPermiso(const RegistroRemesa& registro, bool completa)
{
    const bool varios = registro.archivo.has_value();
    const QString espera =
        completa ? (varios ? QStringLiteral("En ella esperan, completos con un nombre provisional, ")
                           : QStringLiteral("En ella espera, completo con un nombre provisional, ")) +
                       nombres(registro) +
                       (varios ? QStringLiteral(": falta darles su nombre para enviarlos al banco.")
                               : QStringLiteral(": falta darle su nombre para enviarlo al banco.")) +
                       QStringLiteral(" Sus recibos ya figuran como emitidos.")
                 : (varios ? QStringLiteral("En ella quedaron a medias ") : QStringLiteral("En ella quedó a medias ")) +
                       nombres(registro) +
                       QStringLiteral(", y sus recibos figuran como emitidos sin un fichero completo que los cobre: al "
                                      "retirar lo que quedó, volverán a estar pendientes de enviar al banco, con su "
                                      "marca de \"Próx. Remesa\".");
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se puede completar desde este puesto: la carpeta \"") +
           QFileInfo(registro.fichero.final).absolutePath() +
           QStringLiteral("\" no admite cambios (es de sólo lectura o falta permiso para escribir en ella). ") + espera +
           u'\r' + u'\r' +
           QStringLiteral("Dé a este puesto permiso para escribir en esa carpeta, o abra la base de datos en un puesto "
                          "que lo tenga: se completará la próxima vez que se abra la base de datos o se genere una "
                          "remesa.");
}

QString textoSoloLectura(const RegistroRemesa& registro)
{
    const bool varios = registro.archivo.has_value();
    return kInterrumpida + u'\r' + u'\r' +
           QStringLiteral("No se puede completar ahora: la base de datos es de sólo lectura. Mientras tanto sus recibos "
                          "figuran como emitidos, pero ") +
           nombres(registro) + QStringLiteral(", en la carpeta \"") + QFileInfo(registro.fichero.final).absolutePath() +
           (varios ? QStringLiteral("\", no están listos para enviarlos al banco.")
                   : QStringLiteral("\", no está listo para enviarlo al banco.")) +
           u'\r' + u'\r' +
           QStringLiteral("Se completará en cuanto se abra la base de datos con permiso para escribir en ella: compruebe "
                          "que el archivo de la base de datos y su carpeta admiten cambios (permisos, unidad protegida "
                          "contra escritura) y ábrala de nuevo.");
}

QString textoApartada(const RegistroRemesa& registro, RecibosDeRemesa recibos, const QStringList& apartados)
{
    const QString carpeta = QFileInfo(registro.fichero.final).absolutePath();
    QStringList comoApartados;
    for (const QString& a : apartados)
        comoApartados << u'"' + QFileInfo(a).fileName() + u'"';
    // "de el fichero" is "del fichero".
    const QString deSusFicheros = registro.archivo ? QStringLiteral("de ") + nombres(registro)
                                                   : QStringLiteral("d") + nombres(registro);
    QString donde;
    if (apartados.isEmpty())
        donde = QStringLiteral("No queda nada ") + deSusFicheros + QStringLiteral(" en la carpeta \"") + carpeta +
                QStringLiteral("\".");
    else
        donde = QStringLiteral("Lo que quedaba ") + deSusFicheros + QStringLiteral(" se ha apartado como ") +
                comoApartados.join(QStringLiteral(" y ")) + QStringLiteral(", en la carpeta \"") + carpeta +
                QStringLiteral("\": no ") + (apartados.size() == 1 ? QStringLiteral("lo") : QStringLiteral("los")) +
                QStringLiteral(" envíe al banco.");
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se ha completado ni deshecho: ") +
           porQueSeAparta(recibos) + u'\r' + u'\r' + donde +
           QStringLiteral(" No se ha devuelto ningún recibo a pendiente. ") + textoRecibosComoEstan(recibosDe(registro));
}

// Its files are to be set aside, in a folder this desk cannot change.
QString textoSinPermisoParaApartar(const RegistroRemesa& registro, RecibosDeRemesa recibos)
{
    const bool varios = registro.archivo.has_value();
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se completará ") + nombres(registro) +
           QStringLiteral(": ") + porQueSeAparta(recibos) + u'\r' + u'\r' +
           (varios ? QStringLiteral("Sus ficheros deben apartarse") : QStringLiteral("Su fichero debe apartarse")) +
           QStringLiteral(", pero la carpeta \"") + QFileInfo(registro.fichero.final).absolutePath() +
           QStringLiteral("\" no admite cambios (es de sólo lectura o falta permiso para escribir en ella): no ") +
           (varios ? QStringLiteral("los") : QStringLiteral("lo")) +
           QStringLiteral(" envíe al banco.") + u'\r' + u'\r' +
           QStringLiteral("Dé a este puesto permiso para escribir en esa carpeta, o abra la base de datos en un puesto "
                          "que lo tenga: se apartará la próxima vez que se abra la base de datos o se genere una "
                          "remesa.");
}

// Its files are to be set aside, on a database that cannot be written.
QString textoSoloLecturaParaApartar(const RegistroRemesa& registro, RecibosDeRemesa recibos)
{
    const bool varios = registro.archivo.has_value();
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se completará ") + nombres(registro) +
           QStringLiteral(": ") + porQueSeAparta(recibos) + u'\r' + u'\r' +
           (varios ? QStringLiteral("Sus ficheros, en la carpeta \"") : QStringLiteral("Su fichero, en la carpeta \"")) +
           QFileInfo(registro.fichero.final).absolutePath() +
           (varios ? QStringLiteral("\", se apartarán") : QStringLiteral("\", se apartará")) +
           QStringLiteral(" en cuanto se abra la base de datos con permiso para escribir en ella (ahora es de sólo "
                          "lectura): mientras tanto, no ") +
           (varios ? QStringLiteral("los") : QStringLiteral("lo")) + QStringLiteral(" envíe al banco.");
}

// Whether every file of the remittance stands whole under its final name.
bool nombrados(const std::vector<Hallado>& hallados)
{
    return std::all_of(hallados.begin(), hallados.end(), [](const Hallado& h) { return h.enFinal; });
}

// Another computer's record found settled once the clerk said Sí: its
// remittance, or another desk, finished it meanwhile; `hallados` as its
// files stand now.
QString textoTerminadaMientras(const RegistroRemesa& registro, const std::vector<Hallado>& hallados)
{
    QString texto = QStringLiteral("No se ha hecho nada desde este puesto: mientras respondía, esa remesa se ha "
                                   "terminado en otro puesto.");
    if (nombrados(hallados)) {
        const QString quienes = nombres(registro);
        texto += u' ' + quienes.left(1).toUpper() + quienes.mid(1) +
                 (registro.archivo ? QStringLiteral(" ya tienen su nombre definitivo, listos para enviarlos al banco, "
                                                    "en la carpeta \"")
                                   : QStringLiteral(" ya tiene su nombre definitivo, listo para enviarlo al banco, en "
                                                    "la carpeta \"")) +
                 QFileInfo(registro.fichero.final).absolutePath() + QStringLiteral("\".");
    }
    return texto;
}

// Clears the record `id`; whether it was there.
bool borra(platform::db::Connection& tarvo, std::int64_t id)
{
    return tarvo.database().execute(QStringLiteral("DELETE FROM REMESAS_EN_CURSO WHERE ID_REMCUR = ?1"),
                                    {platform::Variant(static_cast<double>(id))}) == 1;
}

bool existe(platform::db::Connection& tarvo, std::int64_t id)
{
    return tarvo.database()
               .query(QStringLiteral("SELECT 1 FROM REMESAS_EN_CURSO WHERE ID_REMCUR = ?1"),
                      {platform::Variant(static_cast<double>(id))})
               .rowCount() != 0;
}

// Clears the record `id` and takes back the marks of `facturas`, in one
// transaction, while its receipts stand as those marks left them; the
// receipts given back, -1, changing nothing, when the record was gone
// (settled meanwhile on another desk), or kRecibosCambiados when they did
// not stand so (the record cleared, no mark taken back).
std::int32_t quitaMarcas(platform::db::Connection& tarvo, std::int64_t id, const QString& facturas)
{
    platform::db::TransactionGuard transaccion(tarvo);
    if (!existe(tarvo, id))
        return -1;
    const bool intactos = RecibosComoLosDejoSuRemesa(tarvo, id) == RecibosDeRemesa::ComoLosDejo;
    borra(tarvo, id);
    const std::int32_t devueltos = intactos ? DevuelveEstadoRecibos(tarvo, facturas) : kRecibosCambiados;
    transaccion.commit();
    return devueltos;
}

// Moves `desde` over `hasta` in one step; false when it could not.
bool renombra(const QString& desde, const QString& hasta)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(desde.toStdU16String()), std::filesystem::path(hasta.toStdU16String()),
                            error);
    return !error;
}

void renombraOFalla(const QString& desde, const QString& hasta)
{
    if (!renombra(desde, hasta))
        throw platform::runtimeError(platform::vberr::PathFileAccessError, QFileInfo(hasta).fileName());
}

// The names a file set aside of `f` takes: "<final>.NO_ENVIAR", then
// "<final>.NO_ENVIAR-2", ... (no bank upload takes them, and no leftover
// sweep removes them).
QString apartadoEn(const FicheroAnotado& f, int n)
{
    return f.final + QStringLiteral(".NO_ENVIAR") + (n > 1 ? u'-' + QString::number(n) : QString());
}

// The first name free for a file set aside of `f`.
QString nombreApartado(const FicheroAnotado& f)
{
    int n = 1;
    while (QFileInfo::exists(apartadoEn(f, n)))
        ++n;
    return apartadoEn(f, n);
}

// The file set aside of `f` that holds it, whole; empty when none does.
QString apartado(const FicheroAnotado& f)
{
    for (int n = 1; QFileInfo::exists(apartadoEn(f, n)); ++n) {
        if (contiene(apartadoEn(f, n), f))
            return apartadoEn(f, n);
    }
    return QString();
}

// What stands of the remittance's files, whole or not: its temporaries,
// and a file of its own under its final name.
std::vector<std::pair<QString, FicheroAnotado>> queQueda(const std::vector<Hallado>& hallados)
{
    std::vector<std::pair<QString, FicheroAnotado>> quedan;
    for (const Hallado& h : hallados) {
        if (QFileInfo::exists(h.anotado.temporal))
            quedan.emplace_back(h.anotado.temporal, h.anotado);
        if (h.enFinal)
            quedan.emplace_back(h.anotado.final, h.anotado);
    }
    return quedan;
}

// How a record was settled.
struct Liquidacion {
    enum Tipo { YaLiquidada, Completada, Deshecha, Apartada, Reclamada } tipo = YaLiquidada;
    std::int32_t devueltos = 0;  // Deshecha: the receipts given back
    QString ocupado;             // Deshecha: the name another file had taken
    RecibosDeRemesa recibos = RecibosDeRemesa::ComoLosDejo; // Apartada: why
    QStringList apartados;       // Apartada: the names its files took
    QDateTime reclamada;         // Reclamada: when its remittance claimed it
};

// Settles the record of `p` in one transaction that holds the write lock
// from the check of its receipts to its end, so that no desk changes them
// in between: while they stand as its marks left them, its files whole
// under their temporary names (and theirs free) take them, else its marks
// are taken back and what it left of its files goes; otherwise what stands
// of its files is set aside and nothing else changes. The record is
// cleared either way. YaLiquidada, changing nothing, when another desk
// settled it meanwhile. The files are renamed (and their folder synced)
// before the commit: one that fails leaves the record, which the next
// opening settles from what it then finds.
Liquidacion liquida(platform::db::Connection& tarvo, const Pendiente& p, const std::vector<Hallado>& hallados)
{
    Liquidacion hecho;
    platform::db::TransactionGuard transaccion(tarvo);
    if (!existe(tarvo, p.id))
        return hecho;
    // Its remittance, which may still be running on its computer, has
    // claimed it to give its files their names: it finishes it.
    if (esDeOtroEquipo(p)) {
        if (const std::optional<QDateTime> cuando = Reclamacion(tarvo, p.id)) {
            hecho.tipo = Liquidacion::Reclamada;
            hecho.reclamada = *cuando;
            return hecho;
        }
    }
    hecho.recibos = RecibosComoLosDejoSuRemesa(tarvo, p.id);
    if (hecho.recibos != RecibosDeRemesa::ComoLosDejo) {
        hecho.tipo = Liquidacion::Apartada;
        for (const auto& [ruta, anotado] : queQueda(hallados)) {
            const QString destino = nombreApartado(anotado);
            renombraOFalla(ruta, destino);
            hecho.apartados << destino;
        }
        if (!hecho.apartados.isEmpty()) {
            FicheroRemesa::sincronizaCarpeta(p.registro.fichero.final);
        } else {
            // Set aside by an earlier try whose commit failed.
            for (const FicheroAnotado& f : ficheros(p.registro))
                if (const QString ya = apartado(f); !ya.isEmpty())
                    hecho.apartados << ya;
        }
        borra(tarvo, p.id);
        transaccion.commit();
        return hecho;
    }
    bool completable = true;
    for (const Hallado& h : hallados) {
        // Not whole anywhere, or its name taken by another file meanwhile.
        if (!h.enTemporal && !h.enFinal) {
            completable = false;
            break;
        }
        if (h.ocupado) {
            hecho.ocupado = h.anotado.final;
            completable = false;
            break;
        }
    }
    if (completable) {
        hecho.tipo = Liquidacion::Completada;
        // Over the name in one step, as the remittance does.
        for (const Hallado& h : hallados)
            if (h.enTemporal)
                renombraOFalla(h.anotado.temporal, h.anotado.final);
        FicheroRemesa::sincronizaCarpeta(p.registro.fichero.final);
        borra(tarvo, p.id);
        transaccion.commit();
        return hecho;
    }
    // A file of its own that took its name (its companion lost) leaves it
    // first, on the disk: no moment shows its receipts pending while it
    // stands under its final name.
    hecho.tipo = Liquidacion::Deshecha;
    bool retirados = false;
    for (const Hallado& h : hallados) {
        if (h.enFinal) {
            renombraOFalla(h.anotado.final, h.anotado.temporal);
            retirados = true;
        }
    }
    if (retirados)
        FicheroRemesa::sincronizaCarpeta(p.registro.fichero.final);
    borra(tarvo, p.id);
    hecho.devueltos = DevuelveEstadoRecibos(tarvo, p.registro.facturas);
    transaccion.commit();
    for (const Hallado& h : hallados)
        QFile::remove(h.anotado.temporal);
    return hecho;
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
    // A table of an earlier build gains the columns of the desk that made
    // the record, when it was made and the change log's position first.
    // One read: those columns, and whether the file has the log.
    const platform::db::ResultTable hay = tarvo.database().query(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM pragma_table_info('REMESAS_EN_CURSO') WHERE name IN ('INICIO_REMCUR', "
        "'FECHA_REMCUR', 'CAMBIO_REMCUR')), EXISTS (SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = "
        "'REGISTRO_CAMBIOS')"));
    if (platform::CDbl(hay.value(0, 0)) < 3)
        schema::useRemittanceRecords(tarvo.database());
    // Where the log stands after the marks (their own changes included):
    // the changes after it are those made since.
    const QString posicion = platform::CDbl(hay.value(0, 1)) != 0
                                 ? QStringLiteral("(SELECT max(NUM_CAMBIO) FROM main.REGISTRO_CAMBIOS)")
                                 : QStringLiteral("NULL");
    const platform::ProcessIdentity yo = platform::currentProcess();
    tarvo.database().execute(
        QStringLiteral("INSERT INTO REMESAS_EN_CURSO (") + kColumnas.mid(kColumnas.indexOf(u',') + 2) +
            QStringLiteral(", ") + kColumnasDueno +
            QStringLiteral(", FECHA_REMCUR, CAMBIO_REMCUR) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                           "?13, ?14, ?15, ") +
            posicion + u')',
        {Variant(registro.fichero.final), Variant(registro.fichero.temporal),
         Variant(static_cast<double>(registro.fichero.bytes)), Variant(registro.fichero.huella),
         nulo(archivo, Variant(a.final)), nulo(archivo, Variant(a.temporal)),
         nulo(archivo, Variant(static_cast<double>(a.bytes))), nulo(archivo, Variant(a.huella)),
         Variant(registro.facturas), Variant(yo.computer.hostName), Variant(yo.computer.machineId), Variant(yo.bootId),
         Variant(static_cast<double>(yo.processId)), Variant(static_cast<double>(yo.startTime)),
         Variant(platform::Now().toDateTime().toString(Qt::ISODate))});
    return tarvo.database().lastInsertRowId();
}

EstadoRegistro CompruebaRegistro(std::int64_t registro, const RegistroRemesa& anotado)
{
    try {
        if (ReclamaRegistro(app::DataEnv::openedTARVO(), registro, anotado.fichero.temporal))
            return EstadoRegistro::Propio;
    } catch (const std::exception&) {
        return EstadoRegistro::Desconocido;
    }
    // Settled: its files then stand under their final names, or set aside
    // (its receipts had changed), or its marks were taken back.
    bool nombrados = true;
    bool apartados = false;
    for (const FicheroAnotado& f : ficheros(anotado)) {
        nombrados = nombrados && contiene(f.final, f);
        apartados = apartados || !apartado(f).isEmpty();
    }
    if (nombrados)
        return EstadoRegistro::CompletadoPorOtro;
    return apartados ? EstadoRegistro::ApartadoPorOtro : EstadoRegistro::DeshechoPorOtro;
}

RecibosDeRemesa RecibosComoLosDejoSuRemesa(platform::db::Connection& tarvo, std::int64_t registro)
{
    platform::db::SqliteDatabase& db = tarvo.database();
    if (!schema::hasRemittanceChangePosition(db))
        return RecibosDeRemesa::SinComprobar;
    const platform::db::ResultTable fila =
        db.query(QStringLiteral("SELECT CAMBIO_REMCUR, FACTURAS_REMCUR FROM REMESAS_EN_CURSO WHERE ID_REMCUR = ?1"),
                 {platform::Variant(static_cast<double>(registro))});
    if (fila.rowCount() == 0 || fila.value(0, 0).isNull())
        return RecibosDeRemesa::SinComprobar;
    const auto desde = static_cast<qint64>(platform::CDbl(fila.value(0, 0)));
    const QString facturas = platform::textOrEmpty(fila.value(0, 1));
    // Every invoice there, its receipt as the marks leave it.
    const EstadoDeLasMarcas estado = LeeEstadoDeLasMarcas(tarvo, facturas);
    if (estado.halladas != estado.nombradas || estado.comoLasMarcas != estado.nombradas)
        return RecibosDeRemesa::Cambiados;
    // And none of them written since, alone or with its whole run (a later
    // remittance's marks, the run's invoices deleted): the log whole, and
    // every change after the marks still in it (its last row is never
    // deleted, and numbers only grow).
    const schema::ChangeLogMark ahora = schema::changeLogMark(db);
    if (!ahora.whole || ahora.last < desde || ahora.first > desde + 1)
        return RecibosDeRemesa::SinComprobar;
    const auto juntos = [](std::initializer_list<QString> partes) {
        QString clave;
        for (const QString& parte : partes)
            clave += parte + u'\x1f';
        return clave;
    };
    const QSet<QString> claves = clavesDe(facturas);
    QSet<QString> facturaciones;
    for (const schema::WholeRun& r : estado.facturaciones)
        facturaciones.insert(juntos({r.company, r.contract, r.year, r.number}));
    bool cambiados = false;
    schema::readChanges(db, desde, ahora.last, [&](const schema::LoggedChange& c) {
        const auto t = [](const platform::Variant& v) { return platform::textOrEmpty(v); };
        if (c.table == 'F')
            cambiados = cambiados || claves.contains(ClaveDeFactura(t(c.company), t(c.contract), t(c.key[0]),
                                                                    t(c.key[1]), t(c.key[2]), t(c.key[3]),
                                                                    t(c.key[4])));
        else if (c.table == 'R')
            cambiados =
                cambiados || facturaciones.contains(juntos({t(c.company), t(c.contract), t(c.key[0]), t(c.key[1])}));
    });
    return cambiados ? RecibosDeRemesa::Cambiados : RecibosDeRemesa::ComoLosDejo;
}

QString ClaveDeFactura(const QString& empresa, const QString& contrato, const QString& tipo, const QString& anyo,
                       const QString& numero, const QString& letra, const QString& numeroUsuario)
{
    return empresa + u'\x1f' + contrato + u'\x1f' + tipo + u'\x1f' + anyo + u'\x1f' + numero + u'\x1f' + letra +
           u'\x1f' + numeroUsuario;
}

std::vector<RemesaSinTerminar> RemesasSinTerminar()
{
    std::vector<RemesaSinTerminar> remesas;
    try {
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        if (!schema::hasRemittanceRecords(tarvo.database()))
            return remesas;
        for (const Pendiente& p : pendientes(tarvo)) {
            RemesaSinTerminar r;
            r.fichero = QFileInfo(p.registro.fichero.final).fileName();
            r.facturas = clavesDe(p.registro.facturas);
            remesas.push_back(std::move(r));
        }
    } catch (const std::exception&) {
        remesas.clear();
    }
    return remesas;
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
        if (!schema::hasRemittanceRecords(tarvo.database()))
            return;
        const bool soloLectura = tarvo.database().isReadOnly();
        for (const Pendiente& p : pendientes(tarvo)) {
            std::vector<std::unique_ptr<QFile>> tomados;
            // Another computer's: its files are in that computer's folder
            // (and its locks may not reach this one). Said, and settled
            // here only once the clerk says that computer cannot be
            // finishing it.
            const bool deOtroEquipo = esDeOtroEquipo(p);
            if (deOtroEquipo) {
                // Its remittance is giving its files their names there.
                if (const std::optional<QDateTime> cuando = Reclamacion(tarvo, p.id)) {
                    platform::MsgBox(textoReclamada(p, *cuando), mb::Exclamation, app::appTitle());
                    continue;
                }
            }
            if (deOtroEquipo && (soloLectura || !tomaFicheros(p.registro, tomados))) {
                platform::MsgBox(textoDeOtroEquipo(p), mb::Exclamation, app::appTitle());
                continue;
            }
            if (!deOtroEquipo) {
                // Still at work in another program of this computer (this
                // one is not inside a remittance while it settles),
                // wherever its folder is.
                if (p.dueno && p.dueno->processId != platform::currentProcess().processId &&
                    platform::isRunning(*p.dueno))
                    continue;
                // Its files cannot be judged from here: left for a desk
                // that reaches them.
                if (!QFileInfo(QFileInfo(p.registro.fichero.final).absolutePath()).isDir()) {
                    platform::MsgBox(textoInaccesible(p.registro), mb::Exclamation, app::appTitle());
                    continue;
                }
                if (!tomaFicheros(p.registro, tomados))
                    continue; // its remittance is still at work
            }
            std::vector<Hallado> hallados = busca(p.registro);
            if (deOtroEquipo) {
                if (platform::MsgBox(preguntaDeOtroEquipo(p, hallados, RecibosComoLosDejoSuRemesa(tarvo, p.id)),
                                     mb::YesNo + mb::Exclamation + mb::DefaultButton2, app::appTitle()) != mb::Yes)
                    continue;
                // The answer may have been long in coming: as things stand
                // now (settled meanwhile by another desk, whose record is
                // then gone: nothing is done).
                hallados = busca(p.registro);
            }
            // Nothing can be settled: what waits is said (and, where its
            // receipts changed since, that it is not to be sent).
            if (soloLectura) {
                const RecibosDeRemesa recibos = RecibosComoLosDejoSuRemesa(tarvo, p.id);
                if (recibos != RecibosDeRemesa::ComoLosDejo && !queQueda(hallados).empty())
                    platform::MsgBox(textoSoloLecturaParaApartar(p.registro, recibos), mb::Exclamation,
                                     app::appTitle());
                else if (recibos == RecibosDeRemesa::ComoLosDejo && !nombrados(hallados))
                    platform::MsgBox(textoSoloLectura(p.registro), mb::Exclamation, app::appTitle());
                continue;
            }
            // Receipts changed since its marks: what stands of its files
            // is to be set aside, nothing completed nor undone (read again
            // as it is settled).
            const RecibosDeRemesa recibos = RecibosComoLosDejoSuRemesa(tarvo, p.id);
            const QString carpeta = QFileInfo(p.registro.fichero.final).absolutePath();
            if (recibos != RecibosDeRemesa::ComoLosDejo) {
                if (!queQueda(hallados).empty() && !FicheroRemesa::carpetaAdmiteCambios(carpeta)) {
                    platform::MsgBox(textoSinPermisoParaApartar(p.registro, recibos), mb::Exclamation,
                                     app::appTitle());
                    continue;
                }
            } else {
                // A folder this desk cannot change: left for one that can.
                bool completable = false;
                if (cambiaLaCarpeta(hallados, &completable) && !FicheroRemesa::carpetaAdmiteCambios(carpeta)) {
                    platform::MsgBox(textoSinPermiso(p.registro, completable), mb::Exclamation, app::appTitle());
                    continue;
                }
            }
            const platform::db::DurableCommits duradero(tarvo.database());
            try {
                const Liquidacion hecho = liquida(tarvo, p, hallados);
                tomados.clear();
                switch (hecho.tipo) {
                case Liquidacion::YaLiquidada:
                    // Asked, the clerk learns that nothing was done here.
                    if (deOtroEquipo)
                        platform::MsgBox(textoTerminadaMientras(p.registro, busca(p.registro)), mb::Information,
                                         app::appTitle());
                    break;
                case Liquidacion::Completada:
                    platform::MsgBox(textoCompletada(p.registro), mb::Information, app::appTitle());
                    break;
                case Liquidacion::Deshecha:
                    platform::MsgBox(hecho.ocupado.isEmpty() ? textoDeshecha(p.registro, hecho.devueltos)
                                                             : textoNombreOcupado(hecho.ocupado, hecho.devueltos),
                                     mb::Exclamation, app::appTitle());
                    break;
                case Liquidacion::Apartada:
                    platform::MsgBox(textoApartada(p.registro, hecho.recibos, hecho.apartados), mb::Exclamation,
                                     app::appTitle());
                    break;
                case Liquidacion::Reclamada:
                    platform::MsgBox(textoReclamada(p, hecho.reclamada), mb::Exclamation, app::appTitle());
                    break;
                }
            } catch (const platform::VbError& error) {
                terminadas = false;
                if (!platform::showDatabaseFailure(error, app::appTitle(), QString()))
                    throw;
                return;
            }
        }
        // Nothing is removed while nothing could be settled: a whole file
        // recorded may be among the temporaries.
        if (soloLectura)
            return;
        // And what remittances killed before their marks left.
        const QString carpeta = G::PATHRECIBOS;
        if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir())
            FicheroRemesa::eliminaRestos(
                QDir(carpeta).filePath(QStringLiteral("remesa.") +
                                       (G::ARCHIVO_EXTENSION.isEmpty() ? QStringLiteral("PR1") : G::ARCHIVO_EXTENSION)),
                EtiquetaTemporales());
    });
}

} // namespace invoices::Recibos
