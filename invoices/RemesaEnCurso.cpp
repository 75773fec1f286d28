#include "invoices/RemesaEnCurso.h"

#include "invoices/ActualizaEstadoRecibos.h"
#include "invoices/AvisosRemesa.h"
#include "invoices/DecisionRemesa.h"
#include "invoices/EquipoDeRemesa.h"
#include "invoices/EtiquetaTemporales.h"
#include "invoices/FicheroRemesa.h"
#include "invoices/ReclamaRemesa.h"
#include "invoices/RecibosEnCurso.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/FileDigest.h"
#include "platform/Format.h"
#include "platform/Money.h"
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
#include <QSaveFile>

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

QString textoDevueltos(const DecisionRemesa& d);

// Its file already stood under its final name, whole: completed earlier
// (a copy of the database from before its record was cleared put back, or
// the program closed once the name was given): it may have been sent.
QString textoYaCompletada(const RegistroRemesa& registro, std::int32_t recibos)
{
    const bool varios = registro.archivo.has_value();
    const QString carpeta = QFileInfo(registro.fichero.final).absolutePath();
    return QStringLiteral("Una remesa generada en esta base de datos figuraba sin terminar, pero ") + nombres(registro) +
           (varios ? QStringLiteral(" ya tenían su nombre definitivo") : QStringLiteral(" ya tenía su nombre definitivo")) +
           QStringLiteral(", en la carpeta \"") + carpeta +
           QStringLiteral("\": se completó antes (por ejemplo, antes de volver a poner una copia de seguridad de la base "
                          "de datos, o justo antes de cerrarse el programa). No se ha cambiado nada.") +
           u'\r' + u'\r' + QStringLiteral("Si ya ") + (varios ? QStringLiteral("los envió") : QStringLiteral("lo envió")) +
           QStringLiteral(" al banco, no ") + (varios ? QStringLiteral("los envíe") : QStringLiteral("lo envíe")) +
           QStringLiteral(" otra vez: ") +
           (recibos == 1 ? QStringLiteral("su recibo figura como emitido y el banco lo cobraría dos veces.")
                         : QStringLiteral("sus ") + QString::number(recibos) +
                               QStringLiteral(" recibos figuran como emitidos y el banco los cobraría dos veces.")) +
           (varios ? QStringLiteral(" Si no los envió, están listos para enviarlos.")
                   : QStringLiteral(" Si no lo envió, está listo para enviarlo."));
}

// Not completed: a file of its own missing or cut short, every receipt
// still marked by it.
QString textoDeshecha(const RegistroRemesa& registro, const DecisionRemesa& d)
{
    const QString carpeta = QFileInfo(registro.fichero.final).absolutePath();
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se ha podido completar: falta ") +
           (registro.archivo ? QStringLiteral("o está incompleto alguno de ") : QStringLiteral("o está incompleto ")) +
           nombres(registro) + QStringLiteral(" en la carpeta \"") + carpeta + QStringLiteral("\". ") +
           textoDevueltos(d) + u'\r' + u'\r' + QStringLiteral("Genere la remesa de nuevo.");
}

// The name it was to take, `ocupado`, holds another file, made after it.
QString textoNombreOcupado(const QString& ocupado, const DecisionRemesa& d)
{
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se ha podido completar: en la carpeta \"") +
           QFileInfo(ocupado).absolutePath() + QStringLiteral("\" hay ya otro fichero \"") + QFileInfo(ocupado).fileName() +
           QStringLiteral("\", generado después de esta remesa (por ejemplo, desde otra base de datos), que se conserva "
                          "tal como está. ") +
           textoDevueltos(d) + u'\r' + u'\r' +
           QStringLiteral("Genere la remesa de nuevo, con otro nombre de fichero.");
}

// The keys of `facturas` (ClavesJson) as ClaveDeFactura gives them.
QString claveDe(const QJsonArray& k)
{
    return ClaveDeFactura(k[0].toString(), k[1].toString(), k[2].toString(), k[3].toString(), k[4].toString(),
                          k[5].toString(), k[6].toString());
}

QSet<QString> clavesDe(const QString& facturas)
{
    QSet<QString> claves;
    for (const QJsonValue& f : QJsonDocument::fromJson(facturas.toUtf8()).array())
        claves.insert(claveDe(f.toArray()));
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

// Another computer's record whose remittance claimed it at `cuando` to
// give its files their names and has not done so long since: its program
// stopped there. What Sí then means for that computer (`d` the decision).
QString textoReclamacionParada(const Pendiente& p, const QDateTime& cuando, const DecisionRemesa& d)
{
    const QString quien = equipoDe(p);
    QString texto = quien.left(1).toUpper() + quien.mid(1) + QStringLiteral(" empezó a darle su nombre definitivo el ") +
                    cuando.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a las ") +
                    cuando.toString(QStringLiteral("HH:mm:ss")) +
                    QStringLiteral(" y no ha terminado: una remesa lo hace en un momento, así que el programa se cerró "
                                   "o dejó de responder allí mientras lo hacía.");
    if (d.fichero == DestinoFichero::Retirar)
        texto += QStringLiteral(" Si responde Sí y ese equipo vuelve a abrir el programa con esta base de datos, "
                                "apartará el fichero que hubiera llegado a nombrar allí, para que no se envíe al banco.");
    return texto;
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

// Why a file is not completed for what its receipts became.
QString porQueNoSeCompleta(const DecisionRemesa& d)
{
    QStringList motivos;
    if (d.recibosFuera)
        motivos << QStringLiteral("algunos de sus recibos han cambiado desde entonces (se han devuelto a pendientes o "
                                  "cambiado de estado a mano, se han enviado en otra remesa o se han eliminado sus "
                                  "facturas)");
    if (d.cobrosCambiados)
        motivos << QStringLiteral("algunos de sus recibos deben ahora otro importe, o se cargan a otra cuenta o a otro "
                                  "NIF, que los que cobraría su fichero");
    if (d.sinComprobar)
        motivos << QStringLiteral("la dejó una versión anterior del programa, que no anotaba lo que cobraba cada "
                                  "recibo, y no puede comprobarse que su fichero cobre lo que deben");
    return motivos.join(QStringLiteral("; y ")) + u'.';
}

// Whether the file is not completed for what its receipts became (not
// only for what stands of it).
bool porSusRecibos(const DecisionRemesa& d)
{
    return d.recibosFuera || d.cobrosCambiados || d.sinComprobar;
}

QString euros(std::int64_t centimos)
{
    return platform::Format(platform::Variant(platform::Money::eurosOfCents(centimos)), QStringLiteral("#,##0.00")) +
           QStringLiteral(" €");
}

// "3 recibos", "1 recibo".
QString recibosN(std::int64_t n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" recibo") : QStringLiteral(" recibos"));
}

// What became of the receipts of a file not completed: how many (and how
// much) went back to pending, how many stay as they stand, and why.
// Amounts only where the record says them (not in one of an earlier build).
QString textoDevueltos(const DecisionRemesa& d)
{
    const bool importes = !d.sinComprobar;
    const std::int32_t total = d.devueltos + d.comoEstan();
    QString texto;
    if (d.devueltos > 0) {
        if (d.comoEstan() == 0)
            texto = d.devueltos == 1 ? QStringLiteral("El recibo que incluía")
                                     : QStringLiteral("Los ") + QString::number(d.devueltos) +
                                           QStringLiteral(" recibos que incluía");
        else
            texto = QString::number(d.devueltos) + QStringLiteral(" de sus ") + recibosN(total);
        if (importes)
            texto += QStringLiteral(", por ") + euros(d.centimosDevueltos) + u',';
        texto += d.devueltos == 1 ? QStringLiteral(" vuelve a estar pendiente de enviar al banco, con su marca de "
                                                   "\"Próx. Remesa\".")
                                  : QStringLiteral(" vuelven a estar pendientes de enviar al banco, con su marca de "
                                                   "\"Próx. Remesa\".");
    }
    if (d.comoEstan() > 0) {
        QStringList porque;
        const auto parte = [&](std::int32_t n, const QString& uno, const QString& varios) {
            if (n > 0)
                porque << QString::number(n) + u' ' + (n == 1 ? uno : varios);
        };
        parte(d.liberados, QStringLiteral("se había devuelto a pendiente o cambiado de estado a mano"),
              QStringLiteral("se habían devuelto a pendientes o cambiado de estado a mano"));
        parte(d.deOtraRemesa, QStringLiteral("se ha enviado en otra remesa, cuyo fichero es el que lo cobra"),
              QStringLiteral("se han enviado en otra remesa, cuyo fichero es el que los cobra"));
        parte(d.eliminados, QStringLiteral("tiene su factura eliminada"), QStringLiteral("tienen su factura eliminada"));
        if (!texto.isEmpty())
            texto += u' ';
        texto += (d.comoEstan() == 1 ? QStringLiteral("Queda 1 recibo") : QStringLiteral("Quedan ") + recibosN(d.comoEstan())) +
                 (importes ? QStringLiteral(", por ") + euros(d.centimosComoEstan) + u',' : QString()) +
                 QStringLiteral(" tal como figura") + (d.comoEstan() == 1 ? QString() : QStringLiteral("n")) +
                 QStringLiteral(" ahora en la base de datos: ") + porque.join(QStringLiteral(", ")) + u'.';
    }
    return texto;
}

// What the clerk is to do once the file was not completed.
QString queHacer(const DecisionRemesa& d)
{
    QStringList pasos;
    if (d.devueltos > 0)
        pasos << QStringLiteral("Genere la remesa de nuevo: cobrará cada recibo pendiente una sola vez, por lo que deba "
                                "entonces.");
    if (d.liberados > 0)
        pasos << QStringLiteral("Compruebe en la facturación los recibos que se cambiaron a mano.");
    return pasos.join(u' ');
}

// What settling another computer's record here does, as `hallados`, its
// receipts and the decision stand.
QString textoQueHara(const Pendiente& p, const std::vector<Hallado>& hallados, const DecisionRemesa& d)
{
    const QString carpeta = QFileInfo(p.registro.fichero.final).absolutePath();
    const std::int32_t total = d.devueltos + d.comoEstan();
    QString devueltos;
    if (d.comoEstan() == 0)
        devueltos = d.devueltos == 1 ? QStringLiteral("su recibo volverá a estar pendiente de enviar al banco, con su "
                                                      "marca de \"Próx. Remesa\", para generar la remesa de nuevo")
                                     : QStringLiteral("sus ") + QString::number(d.devueltos) +
                                           QStringLiteral(" recibos volverán a estar pendientes de enviar al banco, con "
                                                          "su marca de \"Próx. Remesa\", para generar la remesa de nuevo");
    else if (d.devueltos == 0)
        devueltos = (total == 1 ? QStringLiteral("su recibo quedará tal como figura")
                                : QStringLiteral("sus ") + recibosN(total) + QStringLiteral(" quedarán tal como figuran")) +
                    QStringLiteral(" ahora en la base de datos");
    else
        devueltos = QString::number(d.devueltos) + QStringLiteral(" de sus ") + recibosN(total) +
                    (d.devueltos == 1 ? QStringLiteral(" volverá a estar pendiente") : QStringLiteral(" volverán a estar pendientes")) +
                    QStringLiteral(" de enviar al banco, con su marca de \"Próx. Remesa\", y ") +
                    (d.comoEstan() == 1 ? QStringLiteral("el otro quedará tal como figura")
                                        : QStringLiteral("los otros ") + QString::number(d.comoEstan()) +
                                              QStringLiteral(" quedarán tal como figuran")) +
                    QStringLiteral(" ahora en la base de datos");
    const bool varios = p.registro.archivo.has_value();
    if (!QFileInfo(carpeta).isDir())
        return QStringLiteral("Desde este puesto no se llega a la carpeta \"") + carpeta +
               QStringLiteral("\" de su fichero: si responde Sí, ") + devueltos +
               QStringLiteral("; lo que quedara de su fichero en esa carpeta no se enviará al banco, porque no llegó a "
                              "tener su nombre definitivo.");
    if (porSusRecibos(d))
        return QStringLiteral("Pero no se completará: ") + porQueNoSeCompleta(d) +
               QStringLiteral(" Si responde Sí, lo que quede de su fichero en la carpeta \"") + carpeta +
               QStringLiteral("\" se apartará, sin registros que un banco admita, y ") + devueltos + u'.';
    if (d.fichero != DestinoFichero::Retirar) {
        const std::int32_t recibos = d.enElFichero;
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
    }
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
// `reclamada`: when its remittance claimed it, long since (ReclamaRemesa.h).
QString preguntaDeOtroEquipo(const Pendiente& p, const std::vector<Hallado>& hallados, const DecisionRemesa& d,
                             const std::optional<QDateTime>& reclamada = std::nullopt)
{
    return textoDeQuien(p) +
           (reclamada ? QStringLiteral("\r\r") + textoReclamacionParada(p, *reclamada, d) : QString()) + u'\r' +
           u'\r' + QStringLiteral("Lo seguro es terminarla en ") + equipoDe(p) +
           QStringLiteral(": si en él no se está generando ninguna remesa, abra allí el programa con esta base de "
                          "datos.") +
           u'\r' + u'\r' +
           QStringLiteral("Si ese equipo ya no puede estar terminándola (está apagado, o no va a volver: averiado, "
                          "sustituido, o la base de datos se ha traído a otro equipo), puede terminarla este puesto. ") +
           textoQueHara(p, hallados, d) + u'\r' + u'\r' +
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

// Not completed for what its receipts became.
QString textoApartada(const RegistroRemesa& registro, const DecisionRemesa& d, const QStringList& apartados)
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
                QStringLiteral("\", como copia para consultarla, sin registros que un banco admita: no ") +
                (apartados.size() == 1 ? QStringLiteral("lo") : QStringLiteral("los")) +
                QStringLiteral(" envíe al banco.");
    QString texto = kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se ha completado: ") + porQueNoSeCompleta(d) +
                    u'\r' + u'\r' + donde + u' ' + textoDevueltos(d);
    if (const QString pasos = queHacer(d); !pasos.isEmpty())
        texto += u'\r' + QString(u'\r') + pasos;
    return texto;
}

// Its files are to be set aside, in a folder this desk cannot change.
QString textoSinPermisoParaApartar(const RegistroRemesa& registro, const DecisionRemesa& d)
{
    const bool varios = registro.archivo.has_value();
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se completará ") + nombres(registro) +
           QStringLiteral(": ") + porQueNoSeCompleta(d) + u'\r' + u'\r' +
           (varios ? QStringLiteral("Sus ficheros deben apartarse") : QStringLiteral("Su fichero debe apartarse")) +
           QStringLiteral(", pero la carpeta \"") + QFileInfo(registro.fichero.final).absolutePath() +
           QStringLiteral("\" no admite cambios (es de sólo lectura o falta permiso para escribir en ella): no ") +
           (varios ? QStringLiteral("los") : QStringLiteral("lo")) +
           QStringLiteral(" envíe al banco. Mientras tanto no se ha cambiado ningún recibo.") + u'\r' + u'\r' +
           QStringLiteral("Dé a este puesto permiso para escribir en esa carpeta, o abra la base de datos en un puesto "
                          "que lo tenga: se apartará, y sus recibos se resolverán uno a uno, la próxima vez que se abra "
                          "la base de datos o se genere una remesa.");
}

// Its files are to be set aside, on a database that cannot be written.
QString textoSoloLecturaParaApartar(const RegistroRemesa& registro, const DecisionRemesa& d)
{
    const bool varios = registro.archivo.has_value();
    return kInterrumpida + u'\r' + u'\r' + QStringLiteral("No se completará ") + nombres(registro) +
           QStringLiteral(": ") + porQueNoSeCompleta(d) + u'\r' + u'\r' +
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
    if (schema::hasRemittanceReceipts(tarvo.database()))
        tarvo.database().execute(QStringLiteral("DELETE FROM RECIBOS_EN_CURSO WHERE ID_REMCUR = ?1"),
                                 {platform::Variant(static_cast<double>(id))});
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

// What stands of the files, for the decision.
FicherosEnCurso estadoDe(const std::vector<Hallado>& hallados)
{
    FicherosEnCurso f{true, true};
    for (const Hallado& h : hallados) {
        f.enteros = f.enteros && ((h.enTemporal && !h.ocupado) || h.enFinal);
        f.nombrados = f.nombrados && h.enFinal;
    }
    return f;
}

// The decision on the record `id` as TARVO and its folder stand.
DecisionRemesa decide(platform::db::Connection& tarvo, const Pendiente& p, const std::vector<Hallado>& hallados,
                      RecibosLeidos* leidos = nullptr)
{
    RecibosLeidos recibos = LeeRecibosEnCurso(tarvo, p.id, p.registro.facturas);
    DecisionRemesa d = DecideRemesa(recibos.recibos, estadoDe(hallados));
    if (leidos)
        *leidos = std::move(recibos);
    return d;
}

// Clears the record `id` and takes back the marks of its receipts still
// marked by it, in one transaction; the receipts given back, -1, changing
// nothing, when the record was gone (settled meanwhile on another desk),
// or kRecibosCambiados when none was still marked by it.
std::int32_t quitaMarcas(platform::db::Connection& tarvo, std::int64_t id, const QString& facturas)
{
    platform::db::TransactionGuard transaccion(tarvo);
    if (!existe(tarvo, id))
        return -1;
    RecibosLeidos leidos = LeeRecibosEnCurso(tarvo, id, facturas);
    const DecisionRemesa d = DecideRemesa(leidos.recibos, FicherosEnCurso{});
    const std::int32_t devueltos = DevuelveRecibos(tarvo, d, leidos);
    borra(tarvo, id);
    transaccion.commit();
    return devueltos == 0 && d.comoEstan() > 0 ? kRecibosCambiados : devueltos;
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

// The first line of a file set aside: no bank takes a file that begins so,
// nor one whose records follow kPrefijoApartado; it names the file's
// SHA-256, to be told apart.
const QByteArray kCabeceraApartado = QByteArrayLiteral("NO ENVIAR AL BANCO: copia para consultar de una remesa que no se "
                                                       "completo. Fichero ");
const QByteArray kPrefijoApartado = QByteArrayLiteral("NO ENVIAR|");

QByteArray cabeceraApartado(const FicheroAnotado& f)
{
    return kCabeceraApartado + u'"' + QFileInfo(f.final).fileName().toUtf8() + QByteArrayLiteral("\", SHA-256 ") +
           f.huella.toLatin1() + QByteArrayLiteral("\r\n");
}

// Whether the file at `ruta` is the set-aside copy of `f` (rewritten, or
// still as it was: an earlier try stopped before rewriting it).
bool esApartadoDe(const QString& ruta, const FicheroAnotado& f)
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly))
        return false;
    const QByteArray primera = fichero.readLine(4096);
    fichero.close();
    return primera == cabeceraApartado(f) || contiene(ruta, f);
}

// Rewrites the set-aside file at `ruta`, as `f` was written, so that no
// bank upload takes it: its first line says what it is, every record
// follows "NO ENVIAR|". Nothing when it is so already. Errors throw.
void neutraliza(const QString& ruta, const FicheroAnotado& f)
{
    QFile leido(ruta);
    if (!leido.open(QIODevice::ReadOnly))
        throw platform::runtimeError(platform::vberr::PathFileAccessError, QFileInfo(ruta).fileName());
    const QByteArray original = leido.readAll();
    leido.close();
    const QByteArray cabecera = cabeceraApartado(f);
    if (original.startsWith(cabecera))
        return;
    QByteArray copia = cabecera;
    for (const QByteArray& registro : original.split('\n')) {
        const QByteArray limpio = registro.endsWith('\r') ? registro.chopped(1) : registro;
        if (!limpio.isEmpty())
            copia += kPrefijoApartado + limpio + QByteArrayLiteral("\r\n");
    }
    QSaveFile escrito(ruta);
    if (!escrito.open(QIODevice::WriteOnly) || escrito.write(copia) != copia.size() || !escrito.commit())
        throw platform::runtimeError(platform::vberr::PathFileAccessError, QFileInfo(ruta).fileName());
}

// The file set aside of `f`; empty when none is.
QString apartado(const FicheroAnotado& f)
{
    for (int n = 1; QFileInfo::exists(apartadoEn(f, n)); ++n) {
        if (esApartadoDe(apartadoEn(f, n), f))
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

// The notice of `tipo` on the record of `p` (AvisosRemesa.h), read inside
// the caller's transaction before the record is cleared.
AvisoRemesa avisoDe(platform::db::Connection& tarvo, const Pendiente& p, AvisoRemesa::Tipo tipo)
{
    AvisoRemesa a;
    a.tipo = tipo;
    a.fichero = p.registro.fichero.final;
    a.bytes = p.registro.fichero.bytes;
    a.huella = p.registro.fichero.huella;
    if (p.registro.archivo) {
        a.archivo = p.registro.archivo->final;
        a.huellaArchivo = p.registro.archivo->huella;
    }
    a.dueno = p.dueno;
    a.fecha = p.fecha;
    a.recibos = static_cast<std::int32_t>(recibosDe(p.registro));
    if (schema::hasRemittanceReceipts(tarvo.database())) {
        const platform::db::ResultTable suma = tarvo.database().query(
            QStringLiteral("SELECT COUNT(*), total(CENTIMOS_RECCUR) FROM RECIBOS_EN_CURSO WHERE ID_REMCUR = ?1"),
            {platform::Variant(static_cast<double>(p.id))});
        if (platform::CDbl(suma.value(0, 0)) > 0)
            a.centimos = static_cast<std::int64_t>(platform::CDbl(suma.value(0, 1)));
    }
    return a;
}

// How a record was settled.
struct Liquidacion {
    enum Tipo { YaLiquidada, Completada, YaCompletada, Retirada, Reclamada } tipo = YaLiquidada;
    DecisionRemesa decision;
    QString ocupado;       // Retirada: the name another file had taken
    QStringList apartados; // Retirada: the copies set aside
    QDateTime reclamada;   // Reclamada: when its remittance claimed it
};

// Settles the record of `p` in one transaction that holds the write lock
// from the reading of its receipts to its end, so that no desk changes
// them in between, as DecideRemesa says: its files whole under their
// temporary names (and theirs free) take them, or stood already there;
// or its files are taken off their final names, the bank file kept, when
// whole and not completed for what its receipts became, as a copy no bank
// takes (its archive goes), and its receipts still marked by it are given
// back. The record is cleared either way. YaLiquidada, changing nothing,
// when another desk settled it meanwhile. The files are renamed (and their
// folder synced) before the commit: one that fails leaves the record,
// which the next opening settles from what it then finds (no longer
// whole: not completed). `vista`: the claim of another computer's
// remittance, long stopped, that the clerk was asked about. Where such a
// record's receipts go back, a Liquidada notice tells that computer.
Liquidacion liquida(platform::db::Connection& tarvo, const Pendiente& p, const std::vector<Hallado>& hallados,
                    const std::optional<QDateTime>& vista = std::nullopt)
{
    Liquidacion hecho;
    platform::db::TransactionGuard transaccion(tarvo);
    if (!existe(tarvo, p.id))
        return hecho;
    // Its remittance, which may still be running on its computer, has
    // claimed it to give its files their names: it finishes it, unless
    // the clerk was asked about that very claim, stopped long since.
    const bool deOtroEquipo = esDeOtroEquipo(p);
    const std::optional<QDateTime> cuando = deOtroEquipo ? Reclamacion(tarvo, p.id) : std::nullopt;
    if (cuando && !(vista && *vista == *cuando && !ReclamacionViva(*cuando, platform::Now().toDateTime()))) {
        hecho.tipo = Liquidacion::Reclamada;
        hecho.reclamada = *cuando;
        return hecho;
    }
    RecibosLeidos leidos;
    hecho.decision = decide(tarvo, p, hallados, &leidos);
    const DecisionRemesa& d = hecho.decision;
    if (d.fichero != DestinoFichero::Retirar) {
        hecho.tipo = d.fichero == DestinoFichero::Completar ? Liquidacion::Completada : Liquidacion::YaCompletada;
        // Over the name in one step, as the remittance does.
        for (const Hallado& h : hallados)
            if (h.enTemporal)
                renombraOFalla(h.anotado.temporal, h.anotado.final);
        FicheroRemesa::sincronizaCarpeta(p.registro.fichero.final);
        borra(tarvo, p.id);
        transaccion.commit();
        return hecho;
    }
    hecho.tipo = Liquidacion::Retirada;
    // A copy for the office of a bank file whole but not completed for what
    // its receipts became; taken off its final name first, on the disk: no
    // moment shows its receipts pending while it stands there.
    const bool copia = porSusRecibos(d);
    bool cambiada = false;
    for (std::size_t i = 0; i < hallados.size(); ++i) {
        const Hallado& h = hallados[i];
        if (h.ocupado)
            hecho.ocupado = h.anotado.final;
        if (copia && i == 0) {
            if (const QString ya = apartado(h.anotado); !ya.isEmpty()) {
                // Set aside by an earlier try stopped before its commit.
                neutraliza(ya, h.anotado);
                hecho.apartados << ya;
            } else if (h.enFinal || h.enTemporal) {
                const QString destino = nombreApartado(h.anotado);
                renombraOFalla(h.enFinal ? h.anotado.final : h.anotado.temporal, destino);
                neutraliza(destino, h.anotado);
                hecho.apartados << destino;
                cambiada = true;
                continue;
            }
        }
        if (h.enFinal) {
            renombraOFalla(h.anotado.final, h.anotado.temporal);
            cambiada = true;
        }
    }
    if (cambiada)
        FicheroRemesa::sincronizaCarpeta(p.registro.fichero.final);
    DevuelveRecibos(tarvo, d, leidos);
    // Its computer may have named its file there meanwhile, or come back
    // to do so: it is to set that file aside.
    if (cuando) {
        AvisoRemesa aviso = avisoDe(tarvo, p, AvisoRemesa::Tipo::Liquidada);
        aviso.devueltos = d.devueltos;
        aviso.centimosDevueltos = d.sinComprobar ? -1 : d.centimosDevueltos;
        AnotaAviso(tarvo, aviso);
    }
    borra(tarvo, p.id);
    transaccion.commit();
    for (const Hallado& h : hallados)
        QFile::remove(h.anotado.temporal);
    return hecho;
}

// The files a notice names, as a record names them.
RegistroRemesa registroDe(const AvisoRemesa& a)
{
    RegistroRemesa r;
    r.fichero = {a.fichero, QString(), a.bytes, a.huella};
    if (!a.archivo.isEmpty())
        r.archivo = FicheroAnotado{a.archivo, QString(), 0, a.huellaArchivo};
    return r;
}

// " el 05/04/2012 a las 09:00", empty when unknown.
QString elDia(const QDateTime& fecha)
{
    return fecha.isValid() ? QStringLiteral(" el ") + fecha.toString(QStringLiteral("dd/MM/yyyy")) +
                                 QStringLiteral(" a las ") + fecha.toString(QStringLiteral("HH:mm"))
                           : QString();
}

// ", por 1.234,00 €," where known.
QString porImporte(std::int64_t centimos)
{
    return centimos < 0 ? QString() : QStringLiteral(", por ") + euros(centimos) + u',';
}

// A remittance completed whose program was gone before it said so.
QString textoTerminadaSinDecir(const AvisoRemesa& a)
{
    const RegistroRemesa r = registroDe(a);
    const bool varios = r.archivo.has_value();
    const QString carpeta = QFileInfo(a.fichero).absolutePath();
    const bool ahi = contiene(a.fichero, r.fichero);
    QString texto = QStringLiteral("Una remesa generada en este equipo") + elDia(a.fecha) +
                    QStringLiteral(" se completó, pero el programa se cerró antes de decirlo: ") + nombres(r);
    if (ahi)
        texto += (varios ? QStringLiteral(" tienen su nombre definitivo, listos para enviarlos al banco, en la carpeta \"")
                         : QStringLiteral(" tiene su nombre definitivo, listo para enviarlo al banco, en la carpeta \"")) +
                 carpeta + QStringLiteral("\".");
    else
        texto += (varios ? QStringLiteral(" tuvieron") : QStringLiteral(" tuvo")) +
                 QStringLiteral(" su nombre definitivo en la carpeta \"") + carpeta +
                 QStringLiteral("\", pero ya no está allí tal como se guardó (puede que ya se haya enviado al banco, o "
                                "que se haya movido o cambiado).");
    texto += a.recibos == 1 ? QStringLiteral(" Su recibo") + porImporte(a.centimos) +
                                  QStringLiteral(" figura como emitido: lo cobra ese fichero.")
                            : QStringLiteral(" Sus ") + QString::number(a.recibos) + QStringLiteral(" recibos") +
                                  porImporte(a.centimos) +
                                  QStringLiteral(" figuran como emitidos: los cobra ese fichero.");
    return texto + QStringLiteral("\r\rSi ya ") + (varios ? QStringLiteral("los envió") : QStringLiteral("lo envió")) +
           QStringLiteral(" al banco, no ") + (varios ? QStringLiteral("los envíe") : QStringLiteral("lo envíe")) +
           QStringLiteral(" otra vez: el banco cobraría ") +
           (a.recibos == 1 ? QStringLiteral("su recibo dos veces.") : QStringLiteral("sus recibos dos veces."));
}

// What became of the receipts of a remittance settled by another desk
// while its computer named its files.
QString textoDevueltosPorOtro(const AvisoRemesa& a)
{
    const QString importe = porImporte(a.centimosDevueltos);
    if (a.devueltos == 0)
        return a.recibos == 1 ? QStringLiteral("su recibo quedó tal como figuraba en la base de datos")
                              : QStringLiteral("sus ") + QString::number(a.recibos) +
                                    QStringLiteral(" recibos quedaron tal como figuraban en la base de datos");
    QString texto;
    if (a.devueltos == a.recibos)
        texto = a.recibos == 1 ? QStringLiteral("su recibo") + importe
                               : QStringLiteral("sus ") + QString::number(a.recibos) + QStringLiteral(" recibos") + importe;
    else
        texto = QString::number(a.devueltos) + QStringLiteral(" de sus ") + recibosN(a.recibos) + importe;
    texto += a.devueltos == 1 ? QStringLiteral(" volvió a estar pendiente de enviar al banco, con su marca de \"Próx. "
                                               "Remesa\"")
                              : QStringLiteral(" volvieron a estar pendientes de enviar al banco, con su marca de \"Próx. "
                                               "Remesa\"");
    if (a.devueltos < a.recibos)
        texto += QStringLiteral(", y los demás quedaron tal como figuraban en la base de datos");
    return texto;
}

// A remittance settled by another desk while this computer named its
// files (AvisosRemesa.h): what this computer did with what stood of them
// (`apartado` the copy set aside; `fallo` when that failed), and what to
// do. `enMarcha`: told by that remittance itself, else at the next start.
QString textoLiquidadaPorOtro(const AvisoRemesa& a, const QString& apartado, bool fallo, bool enMarcha)
{
    const RegistroRemesa r = registroDe(a);
    const QString carpeta = QFileInfo(a.fichero).absolutePath();
    QString texto =
        enMarcha ? QStringLiteral("Mientras se guardaba ") + nombres(r) +
                       QStringLiteral(", otro puesto ha dado esta remesa por interrumpida, porque llevaba más de ") +
                       QString::number(kSegundosReclamacionViva / 60) +
                       QStringLiteral(" minutos sin terminar de darle su nombre: ")
                 : QStringLiteral("Una remesa generada en este equipo") + elDia(a.fecha) +
                       QStringLiteral(" no terminó de guardar ") + nombres(r) +
                       QStringLiteral(" (el programa se cerró o dejó de responder mientras le daba su nombre "
                                      "definitivo), y desde otro puesto se dio por interrumpida: ");
    texto += textoDevueltosPorOtro(a) + QStringLiteral(".\r\r");
    if (fallo)
        texto += nombres(r).left(1).toUpper() + nombres(r).mid(1) + QStringLiteral(", en la carpeta \"") + carpeta +
                 QStringLiteral("\" de este equipo, no se ha podido apartar: no lo envíe al banco. Se apartará la "
                                "próxima vez que se abra el programa en este equipo.");
    else if (!apartado.isEmpty())
        texto += QStringLiteral("Lo que llegó a tener su nombre definitivo en la carpeta \"") + carpeta +
                 QStringLiteral("\" de este equipo se ha apartado como \"") + QFileInfo(apartado).fileName() +
                 QStringLiteral("\", sin registros que un banco admita: no lo envíe al banco.");
    else
        texto += QStringLiteral("En la carpeta \"") + carpeta +
                 QStringLiteral("\" de este equipo no quedó con su nombre definitivo nada de esa remesa: no hay nada "
                                "suyo que enviar al banco.");
    if (a.devueltos > 0)
        texto += QStringLiteral("\r\rSi sus recibos siguen pendientes, genere la remesa de nuevo: cobrará cada uno una "
                                "sola vez.");
    return texto;
}

// Sets aside what stands under its final name of a remittance settled by
// another desk while it named its files: its bank file as settling sets
// one aside, its archive removed. The copy set aside (also one set aside
// by an earlier try), empty when nothing stood there. Errors throw.
QString apartaLiquidada(const AvisoRemesa& a)
{
    const FicheroAnotado f{a.fichero, QString(), a.bytes, a.huella};
    QString destino;
    bool cambiada = false;
    if (contiene(f.final, f)) {
        destino = nombreApartado(f);
        renombraOFalla(f.final, destino);
        cambiada = true;
    } else {
        destino = apartado(f);
    }
    if (!destino.isEmpty())
        neutraliza(destino, f);
    if (!a.archivo.isEmpty()) {
        const auto leido = medida(a.archivo);
        if (leido && leido->second == a.huellaArchivo) {
            if (!QFile::remove(a.archivo))
                throw platform::runtimeError(platform::vberr::PathFileAccessError, QFileInfo(a.archivo).fileName());
            cambiada = true;
        }
    }
    if (cambiada)
        FicheroRemesa::sincronizaCarpeta(f.final);
    return destino;
}

// Whether a notice is this computer's to act on, its program gone: made
// here, or under this computer's identity with another name where its
// file is in a folder of this computer's own. One whose folder this desk
// does not reach now (a drive not connected) waits.
bool esAvisoDeEsteEquipo(const AvisoRemesa& a)
{
    if (!a.dueno || !QFileInfo(QFileInfo(a.fichero).absolutePath()).isDir())
        return false;
    switch (EquipoDe(*a.dueno)) {
    case EquipoDelRegistro::Otro:
        return false;
    case EquipoDelRegistro::EsteOCopia: {
        const FicheroAnotado f{a.fichero, QString(), a.bytes, a.huella};
        if (platform::db::onSharedFileSystem(a.fichero) || (!contiene(a.fichero, f) && apartado(f).isEmpty()))
            return false;
        break;
    }
    case EquipoDelRegistro::Este:
        break;
    }
    return !platform::isRunning(*a.dueno);
}

// Tells this computer's notices left behind, and acts on them: one box
// each, then the notice goes.
void avisaRemesas(platform::db::Connection& tarvo)
{
    for (const AvisoRemesa& a : AvisosRemesa(tarvo)) {
        if (!esAvisoDeEsteEquipo(a))
            continue;
        if (a.tipo == AvisoRemesa::Tipo::Terminada) {
            platform::MsgBox(textoTerminadaSinDecir(a), mb::Information, app::appTitle());
        } else {
            QString apartado;
            bool fallo = false;
            try {
                apartado = apartaLiquidada(a);
            } catch (const platform::VbError&) {
                fallo = true;
            }
            platform::MsgBox(textoLiquidadaPorOtro(a, apartado, fallo, false), mb::Exclamation, app::appTitle());
            if (fallo)
                continue;
        }
        BorraAviso(tarvo, a.id);
    }
}

} // namespace

RegistroRemesa RegistroDe(const FicheroRemesa& fichero, const RecibosGrabados& grabados, bool agrupada)
{
    RegistroRemesa registro;
    registro.fichero = anotado(fichero.rutaFinal(), fichero.rutaTemporal());
    if (!fichero.rutaTemporalArchivo().isEmpty())
        registro.archivo = anotado(fichero.rutaArchivo(), fichero.rutaTemporalArchivo());
    registro.facturas = ClavesJson(grabados.facturas);
    registro.claves = grabados.facturas;
    registro.cobros = grabados.cobros;
    registro.agrupada = agrupada;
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
        "'REGISTRO_CAMBIOS'), EXISTS (SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = "
        "'RECIBOS_EN_CURSO')"));
    if (platform::CDbl(hay.value(0, 0)) < 3 || platform::CDbl(hay.value(0, 2)) == 0)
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
    const std::int64_t id = tarvo.database().lastInsertRowId();
    AnotaRecibos(tarvo, id, registro.claves, registro.cobros, registro.agrupada);
    return id;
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
    // (its receipts had changed), or its marks were taken back. The
    // remittance says so itself: the notice left for its computer goes.
    try {
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        if (const std::optional<AvisoRemesa> aviso = AvisoLiquidada(tarvo, anotado.fichero.final, anotado.fichero.huella))
            BorraAviso(tarvo, aviso->id);
    } catch (const std::exception&) {
        // Told again at its computer's next start.
    }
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

QString ClaveDeFactura(const QString& empresa, const QString& contrato, const QString& tipo, const QString& anyo,
                       const QString& numero, const QString& letra, const QString& numeroUsuario)
{
    return empresa + u'\x1f' + contrato + u'\x1f' + tipo + u'\x1f' + anyo + u'\x1f' + numero + u'\x1f' + letra +
           u'\x1f' + numeroUsuario;
}

namespace {

// The keys of the invoices of record `id` whose receipts a later
// remittance marked again.
QSet<QString> retomadas(platform::db::Connection& tarvo, std::int64_t id)
{
    QSet<QString> claves;
    const platform::db::ResultTable filas = tarvo.database().query(
        QStringLiteral("SELECT COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, "
                       "NUMFACTUSU_FACTPAG FROM RECIBOS_EN_CURSO WHERE ID_REMCUR = ?1 AND OTRA_RECCUR IS NOT NULL"),
        {platform::Variant(static_cast<double>(id))});
    for (int i = 0; i < filas.rowCount(); ++i) {
        const auto texto = [&](int c) { return platform::textOrEmpty(filas.value(i, c)); };
        claves.insert(ClaveDeFactura(texto(0), texto(1), texto(2), texto(3), texto(4), texto(5), texto(6)));
    }
    return claves;
}

} // namespace

std::vector<RemesaSinTerminar> RemesasSinTerminar(bool conMarcadas)
{
    std::vector<RemesaSinTerminar> remesas;
    try {
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        if (!schema::hasRemittanceRecords(tarvo.database()))
            return remesas;
        const bool porRecibo = schema::hasRemittanceReceipts(tarvo.database());
        for (const Pendiente& p : pendientes(tarvo)) {
            RemesaSinTerminar r;
            r.fichero = QFileInfo(p.registro.fichero.final).fileName();
            r.facturas = clavesDe(p.registro.facturas);
            // Freed and marked since by a later remittance: that one's.
            if (porRecibo)
                for (const QString& clave : retomadas(tarvo, p.id))
                    r.facturas.remove(clave);
            const RecibosLeidos leidos =
                conMarcadas ? LeeRecibosEnCurso(tarvo, p.id, p.registro.facturas) : RecibosLeidos{};
            for (std::size_t i = 0; i < leidos.recibos.size(); ++i) {
                const ReciboEnCurso& recibo = leidos.recibos[i];
                r.conImportes = r.conImportes && recibo.anotado;
                if (recibo.estado == ReciboEnCurso::Estado::Marcado)
                    r.marcadas.insert(
                        claveDe(QJsonDocument::fromJson(leidos.claves[static_cast<qsizetype>(i)].toUtf8()).array()),
                        recibo.centimos);
            }
            remesas.push_back(std::move(r));
        }
    } catch (const std::exception&) {
        remesas.clear();
    }
    return remesas;
}

std::int64_t DaPorTerminadaRemesa(std::int64_t registro)
{
    try {
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        platform::db::TransactionGuard transaccion(tarvo);
        for (const Pendiente& p : pendientes(tarvo)) {
            if (p.id != registro)
                continue;
            const std::int64_t aviso = AnotaAviso(tarvo, avisoDe(tarvo, p, AvisoRemesa::Tipo::Terminada));
            borra(tarvo, registro);
            transaccion.commit();
            return aviso;
        }
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

void DaPorAvisadaRemesa(std::int64_t aviso)
{
    try {
        BorraAviso(app::DataEnv::openedTARVO(), aviso);
    } catch (const std::exception&) {
        // Said again at the next start.
    }
}

std::optional<QString> ApartaSiLiquidada(const RegistroRemesa& anotado)
{
    std::optional<AvisoRemesa> aviso;
    try {
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        aviso = AvisoLiquidada(tarvo, anotado.fichero.final, anotado.fichero.huella);
        if (!aviso)
            return std::nullopt;
        const QString apartado = apartaLiquidada(*aviso);
        BorraAviso(tarvo, aviso->id);
        return textoLiquidadaPorOtro(*aviso, apartado, false, true);
    } catch (const std::exception&) {
        if (!aviso)
            return std::nullopt;
        return textoLiquidadaPorOtro(*aviso, QString(), true, true);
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
            std::optional<QDateTime> reclamada;
            if (deOtroEquipo) {
                // Its remittance is giving its files their names there,
                // unless it stopped doing so long since.
                reclamada = Reclamacion(tarvo, p.id);
                if (reclamada && ReclamacionViva(*reclamada, platform::Now().toDateTime())) {
                    platform::MsgBox(textoReclamada(p, *reclamada), mb::Exclamation, app::appTitle());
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
                if (platform::MsgBox(preguntaDeOtroEquipo(p, hallados, decide(tarvo, p, hallados), reclamada),
                                     mb::YesNo + mb::Exclamation + mb::DefaultButton2, app::appTitle()) != mb::Yes)
                    continue;
                // The answer may have been long in coming: as things stand
                // now (settled meanwhile by another desk, whose record is
                // then gone: nothing is done).
                hallados = busca(p.registro);
            }
            // What settling it would do, as things stand (decided again
            // as it is settled).
            const DecisionRemesa decision = decide(tarvo, p, hallados);
            // Nothing can be settled: what waits is said (and, where the
            // file is not to be completed for what its receipts became,
            // that it is not to be sent).
            if (soloLectura) {
                if (porSusRecibos(decision) && !queQueda(hallados).empty())
                    platform::MsgBox(textoSoloLecturaParaApartar(p.registro, decision), mb::Exclamation,
                                     app::appTitle());
                else if (!porSusRecibos(decision) && !nombrados(hallados))
                    platform::MsgBox(textoSoloLectura(p.registro), mb::Exclamation, app::appTitle());
                continue;
            }
            // A folder this desk cannot change: left for one that can.
            const QString carpeta = QFileInfo(p.registro.fichero.final).absolutePath();
            if (porSusRecibos(decision)) {
                if (!queQueda(hallados).empty() && !FicheroRemesa::carpetaAdmiteCambios(carpeta)) {
                    platform::MsgBox(textoSinPermisoParaApartar(p.registro, decision), mb::Exclamation,
                                     app::appTitle());
                    continue;
                }
            } else {
                bool completable = false;
                if (cambiaLaCarpeta(hallados, &completable) && !FicheroRemesa::carpetaAdmiteCambios(carpeta)) {
                    platform::MsgBox(textoSinPermiso(p.registro, completable), mb::Exclamation, app::appTitle());
                    continue;
                }
            }
            const platform::db::DurableCommits duradero(tarvo.database());
            try {
                const Liquidacion hecho = liquida(tarvo, p, hallados, reclamada);
                tomados.clear();
                const DecisionRemesa& d = hecho.decision;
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
                case Liquidacion::YaCompletada:
                    platform::MsgBox(textoYaCompletada(p.registro, d.enElFichero), mb::Exclamation, app::appTitle());
                    break;
                case Liquidacion::Retirada:
                    if (porSusRecibos(d))
                        platform::MsgBox(textoApartada(p.registro, d, hecho.apartados), mb::Exclamation,
                                         app::appTitle());
                    else
                        platform::MsgBox(hecho.ocupado.isEmpty() ? textoDeshecha(p.registro, d)
                                                                 : textoNombreOcupado(hecho.ocupado, d),
                                         mb::Exclamation, app::appTitle());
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
        avisaRemesas(tarvo);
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
