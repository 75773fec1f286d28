// A remittance belongs to the computer, the program and the database that
// made it. Desks are processes: desk A's remittance stops once its marks
// are committed, its file still under its temporary name, while desk B
// starts the program or remits. Another computer is a process that stands
// for one (its own computer identity), with its own receipts folder of the
// same path (a mount namespace with another folder bound over it) or the
// same folder with locks that do not reach (A lets go of its files' locks).
// A record of another computer (or of an earlier build, which does not
// say whose it is) is settled on another desk only once its clerk says
// that computer cannot be finishing it (closed, or gone for good).
// At the end every receipt charged by a file is shown sent, every receipt
// shown sent is charged by a file, and each clerk was told what happened.

#include "tests/support/CarpetaDeRed.h"
#include "tests/support/GeneraRemesaPrueba.h"
#include "tests/support/Inmutable.h"
#include "tests/support/InvarianteRemesa.h"
#include "tests/support/Tuberias.h"

#include "platform/Clock.h"

#include "invoices/PuntosRemesa.h"
#include "invoices/RemesaEnCurso.h"

#include "app/DataEnv.h"

#include "platform/ProcessIdentity.h"
#include "platform/ScriptedPromptService.h"
#include "platform/db/Connection.h"

#include <QDataStream>
#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace generaremesa;
using invoices::Recibos::PuntoRemesa;

namespace {

const QString kGroupedName = QStringLiteral("00123_REC20120405.PR1");

const platform::ComputerIdentity kEquipoA{QStringLiteral("PUESTO-A"), QStringLiteral("maquina-a")};
const platform::ComputerIdentity kEquipoB{QStringLiteral("PUESTO-B"), QStringLiteral("maquina-b")};

QString textoCompletada(const QString& carpeta)
{
    return QStringLiteral("Una remesa generada en esta base de datos quedó sin terminar (el programa se cerró o no pudo "
                          "terminar de guardar su fichero) cuando sus recibos ya estaban marcados como emitidos.\r\rSe ha "
                          "completado ahora: el fichero de remesa \"") +
           kFileName + QStringLiteral("\" está listo para enviarlo al banco, en la carpeta \"") + carpeta +
           QStringLiteral("\".");
}

// Desk A's remittance as another desk names it: on its computer, at the
// fixture's clock.
const QString kDeA = QStringLiteral(" en el equipo \"PUESTO-A\" el 05/04/2012 a las 09:00");

// The first paragraph of the box of another computer's remittance: whose
// (`quien`, empty for a record of an earlier build), `mismoNombre` when
// that computer has this one's name; `cuando` for a record of an earlier
// build (" el ... a las ...", or empty when its file is not seen here).
QString deQuien(const QString& quien, const QString& mismoNombre = QString(), const QString& cuando = QString())
{
    const bool sinDueno = quien.isEmpty();
    return QStringLiteral("Una remesa generada en esta base de datos") +
           (sinDueno ? cuando + QStringLiteral(" por una versión anterior del programa, que no anotaba en qué equipo,")
                     : quien) +
           QStringLiteral(" tiene sus 3 recibos marcados como emitidos, pero el fichero de remesa \"") + kFileName +
           QStringLiteral("\" aún no tiene su nombre definitivo: puede que ") +
           (sinDueno ? QStringLiteral("el equipo que la generó") : QStringLiteral("ese equipo")) +
           QStringLiteral(" la esté terminando ahora, o que el programa se cerrara allí antes de terminarla.") +
           (mismoNombre.isEmpty() ? QString()
                                  : QStringLiteral(" Ese equipo no es éste, aunque también se llama \"") + mismoNombre +
                                        QStringLiteral("\"."));
}

QString textoDeOtroEquipo(const QString& carpeta)
{
    return deQuien(kDeA) + QStringLiteral("\r\rNo se puede completar ni deshacer desde este puesto: su fichero está en "
                                          "la carpeta \"") +
           carpeta +
           QStringLiteral("\" de ese equipo.\r\rSi en el equipo \"PUESTO-A\" no se está generando ninguna remesa, abra "
                          "allí el programa con esta base de datos para completarla.");
}

// What the way out says it will do, as the asking desk sees the folder.
QString seCompleta(const QString& carpeta)
{
    return QStringLiteral("En la carpeta \"") + carpeta + QStringLiteral("\" de este puesto está completo el fichero de "
                                                                        "remesa \"") +
           kFileName +
           QStringLiteral("\": si responde Sí, quedará con su nombre definitivo, listo para enviarlo al banco, y sus 3 "
                          "recibos seguirán figurando como emitidos.");
}
QString seDeshace(const QString& carpeta)
{
    return QStringLiteral("En la carpeta \"") + carpeta +
           QStringLiteral("\" de este puesto falta o está incompleto el fichero de remesa \"") + kFileName +
           QStringLiteral("\": si responde Sí, se retirará lo que quedó y sus 3 recibos volverán a estar pendientes de "
                          "enviar al banco, con su marca de \"Próx. Remesa\", para generar la remesa de nuevo.");
}
QString seDeshaceSinCarpeta(const QString& carpeta)
{
    return QStringLiteral("Desde este puesto no se llega a la carpeta \"") + carpeta +
           QStringLiteral("\" de su fichero: si responde Sí, sus 3 recibos volverán a estar pendientes de enviar al "
                          "banco, con su marca de \"Próx. Remesa\", para generar la remesa de nuevo; lo que quedara de "
                          "su fichero en esa carpeta no se enviará al banco, porque no llegó a tener su nombre "
                          "definitivo.");
}

// The way out of another computer's remittance: `primero` its first
// paragraph (deQuien), `equipo` that computer as named in the box ("el
// equipo \"X\"", or "el equipo que la generó"), `queHara` what Sí does.
QString preguntaDeOtroEquipo(const QString& primero, const QString& equipo, const QString& queHara)
{
    return primero + QStringLiteral("\r\rLo seguro es terminarla en ") + equipo +
           QStringLiteral(": si en él no se está generando ninguna remesa, abra allí el programa con esta base de "
                          "datos.\r\rSi ese equipo ya no puede estar terminándola (está apagado, o no va a volver: "
                          "averiado, sustituido, o la base de datos se ha traído a otro equipo), puede terminarla este "
                          "puesto. ") +
           queHara +
           QStringLiteral("\r\r¿Está seguro de que ese equipo no la está terminando, y desea terminarla desde este "
                          "puesto?");
}
const QString kElEquipoA = QStringLiteral("el equipo \"PUESTO-A\"");
const QString kElQueLaGenero = QStringLiteral("el equipo que la generó");

// The way out is a risky question: No by default.
constexpr int kBotonesSalida = mb::YesNo + mb::Exclamation + mb::DefaultButton2;

QString textoDeshecha(const QString& carpeta)
{
    return QStringLiteral("Una remesa generada en esta base de datos quedó sin terminar (el programa se cerró o no "
                          "pudo terminar de guardar su fichero) cuando sus recibos ya estaban marcados como emitidos."
                          "\r\rNo se ha podido completar: falta o está incompleto el fichero de remesa \"") +
           kFileName + QStringLiteral("\" en la carpeta \"") + carpeta +
           QStringLiteral("\". Los 3 recibos que incluía, por 40,75 €, vuelven a estar pendientes de enviar al banco, "
                          "con su marca de \"Próx. Remesa\".\r\rGenere la remesa de nuevo.");
}

const QString kInterrumpida = QStringLiteral(
    "Una remesa generada en esta base de datos quedó sin terminar (el programa se cerró o no pudo terminar de guardar "
    "su fichero) cuando sus recibos ya estaban marcados como emitidos.");

// The next day's file of March's run: the receipts remitted again.
const QString kNextDayName = QStringLiteral("00123_REC20120406_MAR2012.PR1");

// Why a file is not completed: its receipts changed since its marks, or
// its record, of an earlier build, does not say what its file charged.
const QString kRecibosCambiados = QStringLiteral(
    "algunos de sus recibos han cambiado desde entonces (se han devuelto a pendientes o cambiado de estado a mano, se "
    "han enviado en otra remesa o se han eliminado sus facturas).");

const QString kSinComprobar = QStringLiteral(
    "la dejó una versión anterior del programa, que no anotaba lo que cobraba cada recibo, y no puede comprobarse que "
    "su fichero cobre lo que deben.");

// What becomes of the 3 receipts once the file is not completed: freed by
// hand (left as they stand), sent by another remittance, or still marked by
// it (back to pending, their amount unknown in a record of an earlier build).
const QString kTresLiberados = QStringLiteral(
    "Quedan 3 recibos, por 40,75 €, tal como figuran ahora en la base de datos: 3 se habían devuelto a pendientes o "
    "cambiado de estado a mano.\r\rCompruebe en la facturación los recibos que se cambiaron a mano.");
const QString kTresEnOtraRemesa = QStringLiteral(
    "Quedan 3 recibos, por 40,75 €, tal como figuran ahora en la base de datos: 3 se han enviado en otra remesa, cuyo "
    "fichero es el que los cobra.");
const QString kTresDevueltosSinImporte = QStringLiteral(
    "Los 3 recibos que incluía vuelven a estar pendientes de enviar al banco, con su marca de \"Próx. Remesa\".\r\r"
    "Genere la remesa de nuevo: cobrará cada recibo pendiente una sola vez, por lo que deba entonces.");

// What the way out says of a record whose file it would not complete.
QString seAparta(const QString& carpeta, const QString& porque,
                 const QString& recibos = QStringLiteral("sus 3 recibos quedarán tal como figuran ahora en la base de "
                                                         "datos"))
{
    return QStringLiteral("Pero no se completará: ") + porque +
           QStringLiteral(" Si responde Sí, lo que quede de su fichero en la carpeta \"") + carpeta +
           QStringLiteral("\" se apartará, sin registros que un banco admita, y ") + recibos + u'.';
}
const QString kVuelvenLos3 = QStringLiteral(
    "sus 3 recibos volverán a estar pendientes de enviar al banco, con su marca de \"Próx. Remesa\", para generar la "
    "remesa de nuevo");

// The box of a file not completed: what stood of it set aside as
// `apartado` (none when empty), `recibos` what became of its receipts.
QString textoApartada(const QString& carpeta, const QString& apartado, const QString& porque = kRecibosCambiados,
                      const QString& recibos = kTresEnOtraRemesa)
{
    return kInterrumpida + QStringLiteral("\r\rNo se ha completado: ") + porque + QStringLiteral("\r\r") +
           (apartado.isEmpty()
                ? QStringLiteral("No queda nada del fichero de remesa \"") + kFileName +
                      QStringLiteral("\" en la carpeta \"") + carpeta + QStringLiteral("\".")
                : QStringLiteral("Lo que quedaba del fichero de remesa \"") + kFileName +
                      QStringLiteral("\" se ha apartado como \"") + apartado + QStringLiteral("\", en la carpeta \"") +
                      carpeta +
                      QStringLiteral("\", como copia para consultarla, sin registros que un banco admita: no lo envíe "
                                     "al banco.")) +
           u' ' + recibos;
}

// Whether `ruta` is a set-aside copy no bank takes: its first line says so
// and none of its lines is a Norma 19 record.
bool esCopiaApartada(const QString& ruta)
{
    const QByteArray bytes = bytesOf(ruta);
    if (!bytes.startsWith("NO ENVIAR AL BANCO"))
        return false;
    for (const QByteArray& linea : bytes.split('\n'))
        if (linea.startsWith("5"))
            return false;
    return bytes.count("NO ENVIAR|56") > 0;
}

// A desk's clerk: keeps the proposed name, marks the receipts, reads every
// other box (recorded, with its buttons and icon) and accepts it; asked
// whether to settle another computer's remittance (recorded too), it
// answers `salida`.
class Oficinista : public platform::ScriptedPromptService {
public:
    Oficinista(int salida, std::function<void()> antesDeResponder)
        : salida_(salida), antesDeResponder_(std::move(antesDeResponder))
    {
    }
    QStringList avisos;
    QList<int> botones;

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        const bool salida = request.text.endsWith(QStringLiteral("desea terminarla desde este puesto?"));
        if ((request.flags & 7) == mb::YesNo && !salida)
            return request.text == kUpdateQuestion ? mb::Yes : mb::No;
        if (request.text == kUpdateNotice)
            return mb::OK;
        avisos << request.text;
        botones << request.flags;
        if (salida && antesDeResponder_)
            antesDeResponder_();
        return salida ? salida_ : mb::OK;
    }

private:
    int salida_;
    std::function<void()> antesDeResponder_;
};

// How a desk is run in its own process.
struct Puesto {
    std::optional<platform::ComputerIdentity> equipo; // another computer's, or this one
    QString carpetaPropia; // bound over the receipts folder: its own folder of that path
    bool paraTrasMarcas = false; // waits once its marks are committed
    bool paraAlReclamar = false; // waits once its record is claimed, before its rename
    bool sueltaBloqueos = false; // there, its locks stop reaching other desks
    int salida = mb::No; // its clerk's answer to another computer's remittance
    std::function<void()> antesDeResponder; // what happens while the clerk thinks
    std::function<int()> trabajo;
};

// What a desk said, and its result.
struct Informe {
    int resultado = -1;
    QStringList avisos;
    QList<int> botones;
};

// Lets go of the locks this process holds on files of `carpeta`.
void sueltaBloqueosEn(const QString& carpeta)
{
    QDirIterator fds(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    while (fds.hasNext()) {
        const QString enlace = fds.next();
        if (QFile::symLinkTarget(enlace).startsWith(carpeta + u'/'))
            ::flock(fds.fileName().toInt(), LOCK_UN);
    }
}

class ProcesoPuesto {
public:
    ProcesoPuesto() = default;
    ProcesoPuesto(const ProcesoPuesto&) = delete;
    ProcesoPuesto& operator=(const ProcesoPuesto&) = delete;
    ~ProcesoPuesto() { mata(); }

    // Kills the desk (SIGKILL) if it still runs, and reaps it.
    void mata()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        for (int* fd : {&seguir_, &parado_, &informe_})
            if (*fd >= 0)
                close(std::exchange(*fd, -1));
    }

    // Forks the desk; `receipts` is the receipts folder's path.
    void arranca(const Puesto& puesto, const QString& receipts)
    {
        int seguir[2];
        int parado[2];
        int informe[2];
        ASSERT_EQ(pipe(seguir), 0);
        ASSERT_EQ(pipe(parado), 0);
        ASSERT_EQ(pipe(informe), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            close(seguir[1]);
            close(parado[0]);
            close(informe[0]);
            if (!puesto.carpetaPropia.isEmpty() &&
                (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 mount(QFile::encodeName(puesto.carpetaPropia).constData(), QFile::encodeName(receipts).constData(),
                       nullptr, MS_BIND, nullptr) != 0))
                _exit(5);
            platform::setComputerIdentityForTesting(puesto.equipo);
            const QString real = QFileInfo(receipts).canonicalFilePath();
            invoices::Recibos::setAlLlegarA([&puesto, seguir, parado, real](PuntoRemesa punto) {
                if (!(punto == PuntoRemesa::MarcasConfirmadas && puesto.paraTrasMarcas) &&
                    !(punto == PuntoRemesa::Reclamada && puesto.paraAlReclamar))
                    return;
                if (puesto.sueltaBloqueos)
                    sueltaBloqueosEn(real);
                char c = 0;
                if (write(parado[1], "m", 1) != 1 || read(seguir[0], &c, 1) != 1)
                    _exit(4);
            });
            auto oficinista = std::make_shared<Oficinista>(puesto.salida, puesto.antesDeResponder);
            platform::setPrompts(oficinista);
            Informe visto;
            visto.resultado = puesto.trabajo();
            QByteArray datos;
            QDataStream salida(&datos, QIODevice::WriteOnly);
            salida << visto.resultado << oficinista->avisos << oficinista->botones;
            _exit(testsupport::escribeTodo(informe[1], datos) ? 0 : 3);
        }
        close(seguir[0]);
        close(parado[1]);
        close(informe[1]);
        seguir_ = seguir[1];
        parado_ = parado[0];
        informe_ = informe[0];
    }

    // Until the desk ends by itself; whether it was killed (SIGKILL).
    bool muere()
    {
        int status = 0;
        waitpid(std::exchange(pid_, -1), &status, 0);
        mata();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Until the desk waits after its marks.
    bool esperaTrasMarcas()
    {
        pollfd espera{parado_, POLLIN, 0};
        char c = 0;
        parado = poll(&espera, 1, 60000) == 1 && read(parado_, &c, 1) == 1;
        return parado;
    }

    // Lets the desk waiting at one point run until it waits at the next;
    // whether it got there. Also from another desk's process (forked
    // after this one, it holds these pipes too).
    bool sigueHastaLaSiguienteParada()
    {
        if (write(seguir_, "g", 1) != 1)
            return false;
        pollfd espera{parado_, POLLIN, 0};
        char c = 0;
        return poll(&espera, 1, 60000) == 1 && read(parado_, &c, 1) == 1;
    }

    // Lets the desk run to its end; what it said.
    Informe termina()
    {
        Informe visto;
        // Only a desk that waits reads it (else the write would find no reader).
        if (std::exchange(parado, false)) {
            EXPECT_EQ(write(seguir_, "g", 1), 1);
        }
        const QByteArray datos = testsupport::leeHastaElFinal(informe_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the desk ended with status " << status;
        QDataStream entrada(datos);
        entrada >> visto.resultado >> visto.avisos >> visto.botones;
        return visto;
    }

private:
    bool parado = false;
    pid_t pid_ = -1;
    int seguir_ = -1;
    int parado_ = -1;
    int informe_ = -1;
};

// Whether this test run may give a desk its own folder of a path as a
// desk does: a mount namespace of its own whose mounts stay its own (not
// where "/" is no mount point, as in a chroot), and a folder bound there.
bool separaCarpetas()
{
    QTemporaryDir una;
    QTemporaryDir otra;
    const QByteArray origen = QFile::encodeName(una.path());
    const QByteArray destino = QFile::encodeName(otra.path());
    const pid_t hijo = fork();
    if (hijo == 0)
        _exit(unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                      mount(origen.constData(), destino.constData(), nullptr, MS_BIND, nullptr) == 0
                  ? 0
                  : 1);
    int status = 0;
    waitpid(hijo, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const QStringList kMarzoPendiente{"PE/1", "D2/1", "D3/1", "PE/1", "PE/1"};
const QStringList kMarzoEnviado{"EM/0", "R2/0", "R3/0", "PE/1", "PE/1"};
const QStringList kTodoEnviado{"EM/0", "R2/0", "R3/0", "EM/0", "EM/0"};

// With the database on a local disk (WAL), and in a folder of a network
// share (the rollback journal).
class RemesaDuenos : public GeneraRemesaTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            enRed_.emplace();
        GeneraRemesaTest::SetUp();
        ASSERT_TRUE(otraCarpeta.isValid());
        threeReceipts();
        // A remittance of all the contract's runs has something to send once
        // March's receipts are marked.
        aprilRun();
    }

    // No SQLite connection crosses a fork: closed here, opened again after.
    void arranca(ProcesoPuesto& proceso, const Puesto& puesto)
    {
        if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
            app::DataEnv::TARVO().Close();
        db.connection().Close();
        proceso.arranca(puesto, receipts.path());
        db.connection().Open();
    }

    // Desk A: March's run remittance, waiting after its marks.
    Puesto puestoA(std::optional<platform::ComputerIdentity> equipo = kEquipoA)
    {
        Puesto a;
        a.equipo = std::move(equipo);
        a.paraTrasMarcas = true;
        a.trabajo = [this] { return static_cast<int>(remit()); };
        return a;
    }
    // Desk B, on another computer: a remittance the next day.
    Puesto remesaDeBManana()
    {
        Puesto b;
        b.equipo = kEquipoB;
        b.trabajo = [this] {
            platform::ScopedClock manana{DateValue(QDate(2012, 4, 6), QTime(9, 0))};
            return static_cast<int>(remit());
        };
        return b;
    }
    // The program's start on the database.
    static int arranque()
    {
        app::DataEnv::openTARVO();
        return invoices::Recibos::TerminaRemesasEnCurso() ? 1 : 0;
    }
    // A remittance of all the contract's runs.
    int remesaAgrupada() { return invoices::Recibos::FicheroRecibosUsuarios(true, run(), services()); }

    // Every receipt pending again, both folders empty; false (the case
    // left out, and said) when it needs a folder of its own that cannot be
    // made here.
    bool deNuevo(bool carpetaPropia)
    {
        if (carpetaPropia && !separaCarpetas()) {
            std::cerr << "[ OMITIDO  ] a desk's own folder: no mount namespace can be made here\n";
            return false;
        }
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = CASE NUMFACT_FACTPAG WHEN '00002' "
                                  "THEN 'D2' WHEN '00003' THEN 'D3' ELSE 'PE' END, PROXREM_FACTPAG = -1"));
        for (const QString& carpeta : {receipts.path(), otraCarpeta.path()})
            for (const QString& f : ficheros(carpeta))
                QFile::remove(carpeta + u'/' + f);
        return true;
    }

    // Receipt state and mark of each invoice of `numbers`, empty for one
    // deleted.
    QStringList estadosConBorradas()
    {
        QStringList estados;
        for (const QString& n : numbers)
            estados << platform::textOrEmpty(db.scalar(QStringLiteral("SELECT ESTRECIBO_FACTPAG || '/' || "
                                                                      "(PROXREM_FACTPAG <> 0) FROM FACTURAS_PAGADORES "
                                                                      "WHERE NUMFACT_FACTPAG = ?1"),
                                                       {Variant(n)}));
        return estados;
    }
    int registros() { return platform::CLng(db.scalar(QStringLiteral("SELECT COUNT(*) FROM REMESAS_EN_CURSO"))); }
    // When the one temporary among `temporal` was saved, as a box says it.
    QString cuandoSeGuardo(const QStringList& temporal) const
    {
        EXPECT_EQ(temporal.size(), 1);
        const QDateTime guardado = QFileInfo(folder() + temporal.value(0)).lastModified();
        return QStringLiteral(" el ") + guardado.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a las ") +
               guardado.toString(QStringLiteral("HH:mm"));
    }
    QStringList temporales(const QString& carpeta) const
    {
        return QDir(carpeta).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    }
    static QStringList ficheros(const QString& carpeta)
    {
        return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // Whether `path` is a whole Norma 19 file of `recibos` receipts (two
    // records each, the file's headers and totals).
    static bool cobra(const QString& path, int recibos)
    {
        const QByteArray bytes = bytesOf(path);
        return bytes.size() == (4 + 2 * recibos) * 164 && bytes.startsWith("5180") &&
               bytes.mid(bytes.size() - 164, 4) == QByteArray("5980");
    }

    // The bank files in `carpetas` (those under a final name, which a bank
    // upload takes) against the database, receipt by receipt: no receipt
    // charged by two files, none charged while it stands pending, none
    // shown sent without a file that charges it.
    void cadaReciboEnUnFichero(const QStringList& carpetas)
    {
        static const QRegularExpression factura(QStringLiteral("FACT\\d{2}(\\d{5})"));
        QMap<QString, QStringList> cobrados;
        for (const QString& carpeta : carpetas) {
            for (const QString& f : ficheros(carpeta)) {
                // Only files told ready for the bank: not a temporary, nor
                // one set aside.
                if (!f.endsWith(QStringLiteral(".PR1")))
                    continue;
                const QByteArray bytes = bytesOf(carpeta + u'/' + f);
                for (qsizetype i = 0; i + 164 <= bytes.size(); i += 164) {
                    const QString registro = QString::fromLatin1(bytes.mid(i, 162));
                    if (!registro.startsWith(QStringLiteral("568")))
                        continue;
                    for (auto m = factura.globalMatch(registro); m.hasNext();)
                        cobrados[m.next().captured(1)] << carpeta + u'/' + f;
                }
            }
        }
        for (auto it = cobrados.cbegin(); it != cobrados.cend(); ++it) {
            EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " charged by "
                                             << it.value().join(QStringLiteral(", ")).toStdString();
        }
        for (const QString& n : numbers) {
            const QString estado = receiptOf(n);
            const bool enviado = !estado.startsWith(QStringLiteral("PE")) && !estado.startsWith(u'D');
            EXPECT_EQ(enviado, cobrados.contains(n))
                << "invoice " << n.toStdString() << " stands " << estado.toStdString()
                << (cobrados.contains(n) ? " and is charged by a bank file" : " and no bank file charges it");
        }
    }

    // Everything as new (deNuevo), then desk A of this computer, waiting
    // after its marks, its record as an earlier build writes it (no owner,
    // no date); in one folder with B (its locks let go), or B in a folder
    // of its own. False when the case is left out, or A did not get there.
    bool aDeUnaVersionAnterior(ProcesoPuesto& a, bool carpetaPropiaDeB)
    {
        if (!deNuevo(carpetaPropiaDeB))
            return false;
        Puesto deA = puestoA(std::nullopt);
        deA.sueltaBloqueos = !carpetaPropiaDeB;
        arranca(a, deA);
        if (!a.esperaTrasMarcas()) {
            ADD_FAILURE() << "desk A did not reach its marks";
            return false;
        }
        db.execute(QStringLiteral("UPDATE REMESAS_EN_CURSO SET EQUIPO_REMCUR = NULL, MAQUINA_REMCUR = NULL, "
                                  "ARRANQUE_REMCUR = NULL, PROCESO_REMCUR = NULL, INICIO_REMCUR = NULL, "
                                  "FECHA_REMCUR = NULL"));
        return true;
    }
    // Desk A's remittance killed after its marks, its record as an earlier
    // build wrote it: in a table without the owner's columns, and no rows
    // of its receipts.
    void aMatadaEnUnaVersionAnterior()
    {
        ProcesoPuesto a;
        arranca(a, puestoA(std::nullopt));
        ASSERT_TRUE(a.esperaTrasMarcas());
        a.mata();
        db.execute(QStringLiteral("CREATE TABLE VIEJA (ID_REMCUR INTEGER PRIMARY KEY, FICHERO_REMCUR TEXT NOT NULL, "
                                  "TEMPORAL_REMCUR TEXT NOT NULL, BYTES_REMCUR INTEGER NOT NULL, HUELLA_REMCUR TEXT NOT "
                                  "NULL, ARCHIVO_REMCUR TEXT, TEMPARCHIVO_REMCUR TEXT, BYTESARCHIVO_REMCUR INTEGER, "
                                  "HUELLAARCHIVO_REMCUR TEXT, FACTURAS_REMCUR TEXT NOT NULL)"));
        db.execute(QStringLiteral("INSERT INTO VIEJA SELECT ID_REMCUR, FICHERO_REMCUR, TEMPORAL_REMCUR, BYTES_REMCUR, "
                                  "HUELLA_REMCUR, ARCHIVO_REMCUR, TEMPARCHIVO_REMCUR, BYTESARCHIVO_REMCUR, "
                                  "HUELLAARCHIVO_REMCUR, FACTURAS_REMCUR FROM REMESAS_EN_CURSO"));
        db.execute(QStringLiteral("DROP TABLE REMESAS_EN_CURSO"));
        db.execute(QStringLiteral("DROP TABLE RECIBOS_EN_CURSO"));
        db.execute(QStringLiteral("ALTER TABLE VIEJA RENAME TO REMESAS_EN_CURSO"));
    }

    // What another desk asks of that record: its file not in the desk's own
    // folder of that path, or seen in one folder (dated by the file).
    // Where its receipts changed since its marks, `porque` says why it is
    // then set aside.
    QString preguntaSinDueno(bool carpetaPropia, const QString& porque = QString(),
                             const QString& recibos = QStringLiteral("sus 3 recibos quedarán tal como figuran ahora en "
                                                                     "la base de datos")) const
    {
        const QString carpeta = receipts.path();
        if (carpetaPropia)
            return preguntaDeOtroEquipo(deQuien(QString()), kElQueLaGenero,
                                        porque.isEmpty() ? seDeshace(carpeta) : seAparta(carpeta, porque, recibos));
        const QString cuando = cuandoSeGuardo(temporales(receipts.path()));
        return preguntaDeOtroEquipo(deQuien(QString(), QString(), cuando), kElQueLaGenero,
                                    porque.isEmpty() ? seCompleta(carpeta) : seAparta(carpeta, porque, recibos));
    }

    // Desk A, let go after its marks, names its file and says so; its
    // receipts are charged by that file alone.
    void aTerminaConSuFichero(ProcesoPuesto& a)
    {
        const Informe deA = a.termina();
        EXPECT_EQ(deA.avisos, (QStringList{createdBox(finalPath()), updatedBox(3)}));
        EXPECT_EQ(ficheros(receipts.path()), QStringList{kFileName});
        EXPECT_EQ(receiptStates(), kMarzoEnviado);
        EXPECT_EQ(registros(), 0);
    }

    // A copy of the database as it stands beside it (a test copy); its
    // connection string.
    QString copiaDeLaBase()
    {
        const QString ruta = otraBase.filePath(QStringLiteral("copia.mdb"));
        if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
            app::DataEnv::TARVO().Close();
        db.connection().Close();
        EXPECT_TRUE(QFile::copy(db.path(), ruta));
        if (QFile::exists(db.path() + QStringLiteral("-wal"))) {
            EXPECT_TRUE(QFile::copy(db.path() + QStringLiteral("-wal"), ruta + QStringLiteral("-wal")));
        }
        db.connection().Open();
        QString cadena = db.connectionString();
        cadena.replace(db.path(), ruta);
        EXPECT_NE(cadena, db.connectionString());
        return cadena;
    }
    // The run's remittance on the database of `cadena`, in a process of
    // its own killed at `punto`.
    void matadaEn(const QString& cadena, PuntoRemesa punto)
    {
        ProcesoPuesto p;
        Puesto puesto;
        puesto.trabajo = [&, cadena, punto] {
            app::Globales::CadenaConexion = cadena;
            app::DataEnv::TARVO().setConnectionString(cadena);
            invoices::Recibos::setAlLlegarA([punto](PuntoRemesa aqui) {
                if (aqui == punto)
                    std::raise(SIGKILL);
            });
            return static_cast<int>(remit());
        };
        arranca(p, puesto);
        EXPECT_TRUE(p.muere());
    }
    // Desk A's remittance on `equipo`, killed once its marks are committed.
    void matadaTrasMarcas(const platform::ComputerIdentity& equipo)
    {
        ProcesoPuesto a;
        arranca(a, puestoA(equipo));
        ASSERT_TRUE(a.esperaTrasMarcas());
        a.mata();
    }
    // The program started on the database of `cadena`.
    int arranqueEn(const QString& cadena)
    {
        app::Globales::CadenaConexion = cadena;
        return arranque();
    }
    // The program's own database again.
    void vuelveALaBase()
    {
        app::DataEnv::TARVO().Close();
        app::Globales::CadenaConexion = db.connectionString();
        app::DataEnv::TARVO().setConnectionString(db.connectionString());
    }

    // The clerk frees March's receipts by hand: back to pending (or
    // returned) with the "Próx. Remesa" mark, invoice by invoice, as the
    // bulk receipt-state change and the mark write them.
    void liberaAMano()
    {
        for (const auto& [de, a] : {std::pair{"EM", "PE"}, {"R2", "D2"}, {"R3", "D3"}})
            db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = ?1 WHERE NUM_FACT = '0001' "
                                      "AND ESTRECIBO_FACTPAG = ?2"),
                       {Variant(QString::fromLatin1(a)), Variant(QString::fromLatin1(de))});
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = -1 WHERE NUM_FACT = '0001' AND "
                                  "ESTRECIBO_FACTPAG IN ('PE', 'D1', 'D2', 'D3')"));
        EXPECT_EQ(receiptStates(), kMarzoPendiente);
    }

    QTemporaryDir otraBase;    // a second database's folder
    QTemporaryDir otraCarpeta; // desk B's own folder of the receipts folder's path
    std::optional<testsupport::CarpetaDeRed> enRed_;
};

// Desk B, on another computer, starts the program or remits all the runs
// while desk A is between its marks and its file's name: B says whose
// remittance it is and asks whether that computer cannot be finishing it,
// as it sees A's file (not at all in its own folder); its clerk's No
// leaves it as it is; A names its file and says so.
TEST_P(RemesaDuenos, AnotherComputersDeskLeavesARemittanceStillFinishingAndSaysWhose)
{
    struct Case {
        const char* what;
        bool carpetaPropia; // else one folder whose locks do not reach
        bool remite;        // else B starts the program
    } cases[] = {
        {"B's own folder of that path, B starting", true, false},
        {"B's own folder of that path, B remitting", true, true},
        {"one folder, locks not reaching, B starting", false, false},
        {"one folder, locks not reaching, B remitting", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!deNuevo(c.carpetaPropia))
            continue;

        ProcesoPuesto a;
        Puesto deA = puestoA();
        deA.sueltaBloqueos = !c.carpetaPropia;
        arranca(a, deA);
        ASSERT_TRUE(a.esperaTrasMarcas());
        ASSERT_EQ(temporales(receipts.path()).size(), 1u);
        EXPECT_EQ(receiptStates(), kMarzoEnviado);

        ProcesoPuesto b;
        Puesto deB;
        deB.equipo = kEquipoB;
        if (c.carpetaPropia)
            deB.carpetaPropia = otraCarpeta.path();
        deB.trabajo = c.remite ? std::function<int()>([this] { return remesaAgrupada(); }) : &arranque;
        arranca(b, deB);
        const Informe deB_ = b.termina();
        QStringList esperado{preguntaDeOtroEquipo(
            deQuien(kDeA), kElEquipoA, c.carpetaPropia ? seDeshace(receipts.path()) : seCompleta(receipts.path()))};
        if (c.remite)
            esperado << createdBox(folder() + kGroupedName) << updatedBox(2);
        EXPECT_EQ(deB_.avisos, esperado);
        EXPECT_EQ(deB_.botones.value(0), kBotonesSalida);
        EXPECT_EQ(deB_.resultado, c.remite ? 2 : 1);
        // A's remittance as it was: its marks, its record, its temporary.
        EXPECT_EQ(receiptStates(), c.remite ? kTodoEnviado : kMarzoEnviado);
        EXPECT_EQ(registros(), 1);
        EXPECT_EQ(temporales(receipts.path()).size(), 1u) << ficheros(receipts.path()).join(u' ').toStdString();

        const Informe deA_ = a.termina();
        EXPECT_EQ(deA_.avisos, (QStringList{createdBox(finalPath()), updatedBox(3)}));
        EXPECT_EQ(deA_.resultado, 2);
        EXPECT_EQ(registros(), 0);
        EXPECT_TRUE(cobra(finalPath(), 3));
        // Every receipt shown sent is charged by one file.
        const QString carpetaDeB = c.carpetaPropia ? otraCarpeta.path() : receipts.path();
        if (c.remite) {
            EXPECT_EQ(receiptStates(), kTodoEnviado);
            EXPECT_TRUE(cobra(carpetaDeB + u'/' + kGroupedName, 2));
        } else {
            EXPECT_EQ(receiptStates(), kMarzoEnviado);
        }
        EXPECT_TRUE(temporales(receipts.path()).isEmpty());
        EXPECT_TRUE(temporales(otraCarpeta.path()).isEmpty());
        cadaReciboEnUnFichero({receipts.path(), otraCarpeta.path()});
    }
}

// On one computer: a desk starting while another program of that computer
// is between its marks and its file's name leaves it, even where it cannot
// see the file nor its lock (a folder of its own of that path).
TEST_P(RemesaDuenos, TheSameComputersDeskLeavesARemittanceWhoseProgramStillRuns)
{
    if (!separaCarpetas())
        GTEST_SKIP() << "no mount namespace can be made here";
    ProcesoPuesto a;
    arranca(a, puestoA(std::nullopt));
    ASSERT_TRUE(a.esperaTrasMarcas());

    ProcesoPuesto b;
    Puesto deB;
    deB.carpetaPropia = otraCarpeta.path();
    deB.trabajo = &arranque;
    arranca(b, deB);
    const Informe deB_ = b.termina();
    EXPECT_TRUE(deB_.avisos.isEmpty()) << deB_.avisos.join(u'\n').toStdString();
    EXPECT_EQ(deB_.resultado, 1);
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(temporales(receipts.path()).size(), 1u);
    EXPECT_EQ(receiptStates(), kMarzoEnviado);

    const Informe deA_ = a.termina();
    EXPECT_EQ(deA_.avisos, (QStringList{createdBox(finalPath()), updatedBox(3)}));
    EXPECT_EQ(ficheros(receipts.path()), QStringList{kFileName});
    EXPECT_EQ(registros(), 0);
}

// The same where this desk does not reach that folder at all (a drive
// mapped for each session of a shared computer): still at work, nothing
// is said of it.
TEST_P(RemesaDuenos, TheSameComputersDeskSaysNothingOfARemittanceStillRunningInAFolderItCannotReach)
{
    ProcesoPuesto a;
    arranca(a, puestoA(std::nullopt));
    ASSERT_TRUE(a.esperaTrasMarcas());

    const QString aparte = receipts.path() + QStringLiteral("-de-otra-sesion");
    ASSERT_TRUE(QDir().rename(receipts.path(), aparte));
    prompts->clear();
    EXPECT_EQ(arranque(), 1);
    EXPECT_TRUE(prompts->messageBoxes().empty()) << prompts->messageBoxes().size();
    ASSERT_TRUE(QDir().rename(aparte, receipts.path()));
    EXPECT_EQ(registros(), 1);
    aTerminaConSuFichero(a);
}

// A desk that opens the database read-only while desk A is between its
// marks and its file's name says what a writable desk says: A's computer
// for another computer's remittance, nothing for one whose program still
// runs on this computer; never that it will be completed here.
TEST_P(RemesaDuenos, ARemittanceStillFinishingIsToldTrulyOnAReadOnlyDatabase)
{
    struct Case {
        const char* what;
        std::optional<platform::ComputerIdentity> equipoDeA;
        QStringList avisos;
    } cases[] = {
        {"A on another computer", kEquipoA, {textoDeOtroEquipo(receipts.path())}},
        {"A on this computer, still running", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!deNuevo(false))
            continue;
        ProcesoPuesto a;
        arranca(a, puestoA(c.equipoDeA));
        ASSERT_TRUE(a.esperaTrasMarcas());

        prompts->clear();
        for (const QString& aviso : c.avisos)
            prompts->expect(aviso, mb::Exclamation, kTitle, mb::OK);
        readOnlyDatabase();
        EXPECT_TRUE(invoices::Recibos::TerminaRemesasEnCurso());
        readOnlyDatabase(false);
        EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
        EXPECT_EQ(prompts->messageBoxes().size(), static_cast<std::size_t>(c.avisos.size()));
        EXPECT_EQ(registros(), 1);
        aTerminaConSuFichero(a);
    }
}

// Desk B settles A's record while A is about to name its file: B of an
// earlier build (the record read as one that does not say whose it is),
// in A's folder with A's locks let go (it names A's file), or in a folder
// of its own (it finds no file and takes the marks back); where B cannot
// tell the record for its own computer's (not in its folder, or a folder
// on a share), only once its clerk says Sí. A then finds what B did: the
// file and the marks agree, and A says which.
TEST_P(RemesaDuenos, ARemittanceWhoseRecordAnotherDeskSettledMeanwhileSaysWhatStands)
{
    struct Case {
        const char* what;
        bool carpetaPropia;
        QString deB;
        QStringList deA;
        int resultado;
        QStringList recibos;
        QStringList enCarpeta;
        bool liberados = false; // its receipts freed by hand meanwhile
    } cases[] = {
        {"B named A's file", false, textoCompletada(receipts.path()), {createdBox(finalPath()), updatedBox(3)}, 2,
         kMarzoEnviado, {kFileName}},
        {"B took the marks back", true, textoDeshecha(receipts.path()),
         {QStringLiteral("Mientras se guardaba el fichero de remesa \"") + kFileName +
          QStringLiteral("\", otro puesto ha dado esta remesa por interrumpida y ha devuelto sus 3 recibos a pendientes "
                         "de enviar al banco, con su marca de \"Próx. Remesa\".\r\rNo se ha generado el fichero de remesa "
                         "\"") +
          kFileName + QStringLiteral("\". Genere la remesa de nuevo.")},
         0, kMarzoPendiente, {}},
        {"B set A's file aside, its receipts freed meanwhile", false,
         textoApartada(receipts.path(), kFileName + QStringLiteral(".NO_ENVIAR"), kRecibosCambiados, kTresLiberados),
         {QStringLiteral("Mientras se guardaba el fichero de remesa \"") + kFileName +
          QStringLiteral("\", otro puesto ha dado esta remesa por interrumpida y, como algunos de sus 3 recibos habían "
                         "cambiado desde que se marcaron, ha apartado su fichero con un nombre que no se envía al banco "
                         "(\"") +
          kFileName +
          QStringLiteral(".NO_ENVIAR\"): ha devuelto a pendientes de enviar al banco, con su marca de \"Próx. Remesa\", "
                         "los que seguían como esta remesa los dejó, y los demás quedan tal como figuran ahora en la "
                         "base de datos.\r\rGenere la remesa de nuevo: cobrará una sola vez cada recibo pendiente.")},
         0, kMarzoPendiente, {kFileName + QStringLiteral(".NO_ENVIAR")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcesoPuesto a;
        if (!aDeUnaVersionAnterior(a, c.carpetaPropia))
            continue;

        if (c.liberados)
            liberaAMano();
        // B asks first where it cannot tell the file its own computer's.
        QStringList deB_;
        if (c.carpetaPropia || GetParam())
            deB_ << preguntaSinDueno(c.carpetaPropia, c.liberados ? kRecibosCambiados : QString());
        deB_ << c.deB;

        ProcesoPuesto b;
        Puesto deB;
        if (c.carpetaPropia)
            deB.carpetaPropia = otraCarpeta.path();
        deB.salida = mb::Yes;
        deB.trabajo = &arranque;
        arranca(b, deB);
        EXPECT_EQ(b.termina().avisos, deB_);
        EXPECT_EQ(registros(), 0);

        const Informe deA_ = a.termina();
        EXPECT_EQ(deA_.avisos, c.deA);
        EXPECT_EQ(deA_.resultado, c.resultado);
        EXPECT_EQ(receiptStates(), c.recibos);
        EXPECT_EQ(ficheros(receipts.path()), c.enCarpeta);
        if (!c.enCarpeta.isEmpty()) {
            if (c.liberados)
                EXPECT_TRUE(esCopiaApartada(folder() + c.enCarpeta.first()));
            else
                EXPECT_TRUE(cobra(folder() + c.enCarpeta.first(), 3));
        }
        cadaReciboEnUnFichero({receipts.path()});
        EXPECT_EQ(registros(), 0);
        cadaReciboEnUnFichero({receipts.path(), otraCarpeta.path()});
    }
}

// A record of an earlier build, in a table without the owner's columns
// and without its receipts' rows: the program gains them as it opens the
// file. Nothing tells what its file charged each receipt: its file is set
// aside as a copy no bank takes, never completed over receipts whose amount
// or account may have changed, and its receipts still as its marks left
// them go back to pending; on a share, whose locks may not reach another
// computer still finishing it, once the clerk says Sí. The next remittance
// charges them once.
TEST_P(RemesaDuenos, ARecordOfAnEarlierBuildIsNeverCompletedAndItsReceiptsStillMarkedGoBackToPending)
{
    aMatadaEnUnaVersionAnterior();
    const QString columnaDueno =
        QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('REMESAS_EN_CURSO') WHERE name = 'PROCESO_REMCUR'");
    ASSERT_EQ(platform::CLng(db.scalar(columnaDueno)), 0);

    const QString apartado = kFileName + QStringLiteral(".NO_ENVIAR");
    prompts->clear();
    if (GetParam())
        prompts->expect(preguntaSinDueno(false, kSinComprobar, kVuelvenLos3), kBotonesSalida, kTitle, mb::Yes);
    prompts->expect(textoApartada(receipts.path(), apartado, kSinComprobar, kTresDevueltosSinImporte),
                    mb::Exclamation, kTitle, mb::OK);
    if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
        app::DataEnv::TARVO().Close();
    EXPECT_EQ(arranque(), 1);
    EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(platform::CLng(db.scalar(columnaDueno)), 1);
    EXPECT_EQ(ficheros(receipts.path()), QStringList{apartado});
    EXPECT_TRUE(esCopiaApartada(folder() + apartado));
    EXPECT_EQ(receiptStates(), kMarzoPendiente);
    EXPECT_EQ(registros(), 0);
    testsupport::compruebaCadaReciboUnaVez(db, {receipts.path()}, numbers);

    // The clerk remits them again: charged once.
    prompts->clear();
    expectNamedAndMarked(finalPath(), 3);
    EXPECT_EQ(remit(), 2);
    EXPECT_EQ(receiptStates(), kMarzoEnviado);
    testsupport::compruebaCadaReciboUnaVez(db, {receipts.path()}, numbers);
}

// A record of an earlier build waits, its computer away: desk B, in a
// folder of its own, leaves it (its clerk answers No) and remits one of
// its receipts, freed by hand, the next day. When the record is settled,
// that receipt is B's remittance's: it stays sent, charged by B's file
// alone; the others go back to pending and the next remittance charges
// them once.
TEST_P(RemesaDuenos, AReceiptOfAnEarlierBuildsRecordRemittedAgainStaysWithTheLaterRemittance)
{
    if (!separaCarpetas())
        GTEST_SKIP() << "no mount namespace can be made here";
    aMatadaEnUnaVersionAnterior();
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'PE', PROXREM_FACTPAG = -1 WHERE "
                              "NUMFACT_FACTPAG = '00001'"));
    ProcesoPuesto b;
    Puesto deB = remesaDeBManana();
    deB.carpetaPropia = otraCarpeta.path();
    // Its receipt freed, and its record does not say what its file charged.
    const QString porque = kRecibosCambiados.chopped(1) + QStringLiteral("; y ") + kSinComprobar;
    const QString vuelvenDos = QStringLiteral(
        "2 de sus 3 recibos volverán a estar pendientes de enviar al banco, con su marca de \"Próx. Remesa\", y el "
        "otro quedará tal como figura ahora en la base de datos");
    arranca(b, deB);
    const Informe deB_ = b.termina();
    EXPECT_EQ(deB_.avisos, (QStringList{preguntaSinDueno(true, porque, vuelvenDos), createdBox(folder() + kNextDayName),
                                        updatedBox(1)}));
    EXPECT_EQ(registros(), 1);
    EXPECT_TRUE(cobra(otraCarpeta.path() + u'/' + kNextDayName, 1));
    EXPECT_EQ(receiptStates(), kMarzoEnviado);
    // The windows that warn of it see its two receipts, and no amount.
    const auto sinTerminar = invoices::Recibos::RemesasSinTerminar(true);
    ASSERT_EQ(sinTerminar.size(), 1u);
    EXPECT_EQ(sinTerminar[0].facturas.size(), 2);
    EXPECT_EQ(sinTerminar[0].marcadas.size(), 2);
    EXPECT_FALSE(sinTerminar[0].conImportes);
    for (const QString& clave : sinTerminar[0].facturas)
        EXPECT_FALSE(clave.contains(u'\x1f' + QStringLiteral("00001") + u'\x1f')) << "B's receipt";

    const QString apartado = kFileName + QStringLiteral(".NO_ENVIAR");
    const QString recibos = QStringLiteral(
        "2 de sus 3 recibos vuelven a estar pendientes de enviar al banco, con su marca de \"Próx. Remesa\". Queda 1 "
        "recibo tal como figura ahora en la base de datos: 1 se ha enviado en otra remesa, cuyo fichero es el que lo "
        "cobra.\r\rGenere la remesa de nuevo: cobrará cada recibo pendiente una sola vez, por lo que deba entonces.");
    prompts->clear();
    if (GetParam())
        prompts->expect(preguntaSinDueno(false, porque, vuelvenDos), kBotonesSalida, kTitle, mb::Yes);
    prompts->expect(textoApartada(receipts.path(), apartado, porque, recibos), mb::Exclamation, kTitle, mb::OK);
    if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
        app::DataEnv::TARVO().Close();
    EXPECT_EQ(arranque(), 1);
    EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(registros(), 0);
    EXPECT_TRUE(esCopiaApartada(folder() + apartado));
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "D2/1", "D3/1", "PE/1", "PE/1"}));
    const QStringList carpetas{receipts.path(), otraCarpeta.path()};
    testsupport::compruebaCadaReciboUnaVez(db, carpetas, numbers);

    // The clerk remits the run again: the two pending, once.
    prompts->clear();
    expectNamedAndMarked(finalPath(), 2);
    EXPECT_EQ(remit(), 2);
    EXPECT_EQ(receiptStates(), kMarzoEnviado);
    EXPECT_TRUE(cobra(finalPath(), 2));
    testsupport::compruebaCadaReciboUnaVez(db, carpetas, numbers);
}

// Desk A's remittance is killed after its marks, its file whole under its
// temporary name, and its computer does not come back as it was: renamed
// (the same machine id), or gone (the database and its receipts folder
// taken to computer B; or only the database, its folder not reached from
// B), or another computer of the same name. The renamed computer settles
// it as its own, without asking; another computer names A's and asks, No
// by default: No leaves everything as it was (asked again at the next
// start), Sí settles it as for a program that is gone. Every receipt ends
// charged by one file, or pending with no file charging it.
TEST_P(RemesaDuenos, ARemittanceOfAComputerThatDoesNotComeBackIsSettledOnceTheClerkSaysSo)
{
    const platform::ComputerIdentity kVmA{QStringLiteral("vm"), QStringLiteral("maquina-a")};
    const QString carpeta = receipts.path();
    const QString preguntaMovida = preguntaDeOtroEquipo(deQuien(kDeA), kElEquipoA, seCompleta(carpeta));
    // One start of B: its clerk's answer, whether B asks, what B says.
    struct Arranque {
        int salida;
        bool pregunta;
        QStringList avisos;
    };
    struct Case {
        const char* what;
        platform::ComputerIdentity equipoA;
        platform::ComputerIdentity equipoB;
        bool carpetaFuera; // B does not reach the receipts folder
        std::vector<Arranque> arranques;
        QStringList recibos;
    } cases[] = {
        {"A's computer renamed", kEquipoA, {QStringLiteral("PUESTO-A-NUEVO"), QStringLiteral("maquina-a")}, false,
         {{mb::No, false, {textoCompletada(carpeta)}}}, kMarzoEnviado},
        {"the database and its folder moved to B, No and then Sí", kEquipoA, kEquipoB, false,
         {{mb::No, true, {preguntaMovida}}, {mb::Yes, true, {preguntaMovida, textoCompletada(carpeta)}}}, kMarzoEnviado},
        {"another computer of the same name, Sí", kVmA, {QStringLiteral("vm"), QStringLiteral("maquina-b")}, false,
         {{mb::Yes, true,
           {preguntaDeOtroEquipo(deQuien(QStringLiteral(" en el equipo \"vm\" el 05/04/2012 a las 09:00"),
                                         QStringLiteral("vm")),
                                 QStringLiteral("el equipo \"vm\""), seCompleta(carpeta)),
            textoCompletada(carpeta)}}},
         kMarzoEnviado},
        {"the database moved to B without its folder, Sí", kEquipoA, kEquipoB, true,
         {{mb::Yes, true,
           {preguntaDeOtroEquipo(deQuien(kDeA), kElEquipoA, seDeshaceSinCarpeta(carpeta)), textoDeshecha(carpeta)}}},
         kMarzoPendiente},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!deNuevo(false))
            continue;
        matadaTrasMarcas(c.equipoA);
        ASSERT_EQ(temporales(carpeta).size(), 1u);

        for (std::size_t i = 0; i < c.arranques.size(); ++i) {
            SCOPED_TRACE(i);
            const Arranque& arranque_ = c.arranques[i];
            const QString aparte = carpeta + QStringLiteral("-en-el-equipo-de-A");
            if (c.carpetaFuera) {
                ASSERT_TRUE(QDir().rename(carpeta, aparte));
            }
            ProcesoPuesto b;
            Puesto deB;
            deB.equipo = c.equipoB;
            deB.salida = arranque_.salida;
            deB.trabajo = &arranque;
            arranca(b, deB);
            const Informe deB_ = b.termina();
            if (c.carpetaFuera) {
                ASSERT_TRUE(QDir().rename(aparte, carpeta));
            }
            EXPECT_EQ(deB_.resultado, 1);
            EXPECT_EQ(deB_.avisos, arranque_.avisos);
            // The question, where there is one, comes first.
            if (arranque_.pregunta) {
                EXPECT_EQ(deB_.botones.value(0), kBotonesSalida);
            }
            if (arranque_.pregunta && arranque_.salida == mb::No) {
                // As it was: the record, the marks, the temporary.
                EXPECT_EQ(registros(), 1);
                EXPECT_EQ(receiptStates(), kMarzoEnviado);
                EXPECT_EQ(temporales(carpeta).size(), 1u);
            }
        }
        EXPECT_EQ(registros(), 0);
        EXPECT_EQ(receiptStates(), c.recibos);
        if (c.recibos == kMarzoEnviado) {
            EXPECT_EQ(ficheros(carpeta), QStringList{kFileName});
            EXPECT_TRUE(cobra(finalPath(), 3));
        } else {
            // What was left in the folder not reached: a temporary, which
            // no bank upload takes.
            EXPECT_EQ(ficheros(carpeta), temporales(carpeta));
        }
        cadaReciboEnUnFichero({carpeta});
    }
}

// The clerk answers Sí only after the remittance was finished meanwhile
// (its file given its name, its record cleared, as its computer does when
// it comes back): this desk then leaves it as it stands, and says that it
// did nothing and what stands.
TEST_P(RemesaDuenos, TheWayOutAnsweredAfterTheRemittanceWasFinishedMeanwhileChangesNothing)
{
    matadaTrasMarcas(kEquipoA);
    const QStringList temporal = temporales(receipts.path());
    ASSERT_EQ(temporal.size(), 1u);
    const QString pregunta = preguntaDeOtroEquipo(deQuien(kDeA), kElEquipoA, seCompleta(receipts.path()));

    ProcesoPuesto b;
    Puesto deB;
    deB.equipo = kEquipoB;
    deB.salida = mb::Yes;
    const QString cadena = db.connectionString();
    deB.antesDeResponder = [this, cadena, temporal] {
        platform::db::Connection otra(cadena);
        otra.Open();
        otra.executeAction(QStringLiteral("DELETE FROM REMESAS_EN_CURSO"));
        QFile::rename(folder() + temporal.first(), finalPath());
    };
    deB.trabajo = &arranque;
    arranca(b, deB);
    const Informe deB_ = b.termina();
    EXPECT_EQ(deB_.avisos,
              (QStringList{pregunta, QStringLiteral("No se ha hecho nada desde este puesto: mientras respondía, esa "
                                                    "remesa se ha terminado en otro puesto. El fichero de remesa \"") +
                                         kFileName +
                                         QStringLiteral("\" ya tiene su nombre definitivo, listo para enviarlo al "
                                                        "banco, en la carpeta \"") +
                                         receipts.path() + QStringLiteral("\".")}));
    EXPECT_EQ(deB_.botones.value(1), mb::Information);
    EXPECT_EQ(deB_.resultado, 1);
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(receiptStates(), kMarzoEnviado);
    EXPECT_EQ(ficheros(receipts.path()), QStringList{kFileName});
    EXPECT_TRUE(cobra(finalPath(), 3));
    cadaReciboEnUnFichero({receipts.path()});
}

// A remittance of an earlier build (its record does not say whose it is)
// still at work on another computer, between its marks and its file's
// name, as desk B of this build starts: B, which cannot tell it for its
// own computer's (its file not in B's own folder of that path, or in a
// folder on a share, whose locks may not reach), asks, and its clerk's No
// leaves it to finish: its file then charges its receipts, shown sent.
TEST_P(RemesaDuenos, ARemittanceOfAnEarlierBuildStillAtWorkElsewhereIsLeftToFinish)
{
    struct Case {
        const char* what;
        bool carpetaPropia; // else one folder on a share, locks not reaching
    } cases[] = {
        {"B's own folder of that path", true},
        {"one folder on a share whose locks do not reach", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of a local disk, found with its lock free, is this
        // computer's: that case is ARemittanceWhoseRecordAnotherDesk...
        if (!c.carpetaPropia && !GetParam())
            continue;
        ProcesoPuesto a;
        if (!aDeUnaVersionAnterior(a, c.carpetaPropia))
            continue;
        const QString pregunta = preguntaSinDueno(c.carpetaPropia);

        ProcesoPuesto b;
        Puesto deB;
        deB.equipo = kEquipoB;
        if (c.carpetaPropia)
            deB.carpetaPropia = otraCarpeta.path();
        deB.trabajo = &arranque;
        arranca(b, deB);
        const Informe deB_ = b.termina();
        EXPECT_EQ(deB_.avisos, QStringList{pregunta});
        EXPECT_EQ(deB_.botones, QList<int>{kBotonesSalida});
        EXPECT_EQ(registros(), 1);
        EXPECT_EQ(receiptStates(), kMarzoEnviado);
        EXPECT_EQ(temporales(receipts.path()).size(), 1u);

        aTerminaConSuFichero(a);
        EXPECT_TRUE(cobra(finalPath(), 3));
        cadaReciboEnUnFichero({receipts.path(), otraCarpeta.path()});
    }
}

// Two databases beside one receipts folder (a second company's file, a
// test copy). Y's remittance killed after its marks leaves its whole
// temporary; X's killed before its marks leaves a leftover. X's start and
// X's remittance remove X's own leftover and never Y's file; Y's next
// opening finishes Y's file.
TEST_P(RemesaDuenos, TwoDatabasesBesideOneFolderKeepEachOthersFiles)
{
    const QString cadenaY = copiaDeLaBase();
    matadaEn(cadenaY, PuntoRemesa::MarcasConfirmadas);
    const QStringList deY = temporales(receipts.path());
    ASSERT_EQ(deY.size(), 1u);
    matadaEn(db.connectionString(), PuntoRemesa::AntesDeMarcar);
    ASSERT_EQ(temporales(receipts.path()).size(), 2u);
    EXPECT_EQ(receiptStates(), kMarzoPendiente) << "X's marks never committed";

    // X's start: nothing to say; its own leftover gone, Y's file kept.
    prompts->clear();
    EXPECT_EQ(arranque(), 1);
    EXPECT_TRUE(prompts->messageBoxes().empty());
    EXPECT_EQ(temporales(receipts.path()), deY);

    // X's remittance of all its runs: its own file; Y's kept.
    prompts->clear();
    expectNamedAndMarked(folder() + kGroupedName, 5);
    EXPECT_EQ(remesaAgrupada(), 2);
    EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(receiptStates(), kTodoEnviado);
    EXPECT_EQ(ficheros(receipts.path()), (QStringList{kGroupedName, deY.first()}));

    // Y's next opening finishes Y's file.
    prompts->clear();
    prompts->expect(textoCompletada(receipts.path()), mb::Information, kTitle, mb::OK);
    EXPECT_EQ(arranqueEn(cadenaY), 1);
    EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(ficheros(receipts.path()), (QStringList{kGroupedName, kFileName}));
    EXPECT_TRUE(cobra(finalPath(), 3));
    // Its five invoices in four receipts (one payer's two pending ones in one).
    EXPECT_TRUE(cobra(folder() + kGroupedName, 4)) << bytesOf(folder() + kGroupedName).size();
    vuelveALaBase();
}

// Y's remittance killed after its marks; X then writes a file of the very
// name Y's was to take (the same contract's run, the same day). Y's next
// opening keeps X's file as it is and takes Y's marks back, and says so;
// also where the folder cannot be changed (nothing there is to be named).
TEST_P(RemesaDuenos, AFileOfAnotherDatabaseUnderItsNameIsKeptAndTheMarksTakenBack)
{
    const QString ocupado =
        QStringLiteral("Una remesa generada en esta base de datos quedó sin terminar (el programa se cerró o no pudo "
                       "terminar de guardar su fichero) cuando sus recibos ya estaban marcados como emitidos.\r\rNo se "
                       "ha podido completar: en la carpeta \"") +
        receipts.path() + QStringLiteral("\" hay ya otro fichero \"") + kFileName +
        QStringLiteral("\", generado después de esta remesa (por ejemplo, desde otra base de datos), que se conserva "
                       "tal como está. Los 3 recibos que incluía, por 40,75 €, vuelven a estar pendientes de enviar "
                       "al banco, con "
                       "su marca de \"Próx. Remesa\".\r\rGenere la remesa de nuevo, con otro nombre de fichero.");
    const QString pendientesDeY = QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE PROXREM_FACTPAG <> 0 "
                                                 "AND ESTRECIBO_FACTPAG IN ('PE', 'D2', 'D3')");
    for (const bool carpetaCerrada : {false, true}) {
        SCOPED_TRACE(carpetaCerrada ? "a folder that cannot be changed" : "a folder that can");
        if (!deNuevo(false))
            continue;
        for (const QString& f : ficheros(otraBase.path()))
            QFile::remove(otraBase.filePath(f));
        // Y: another firm's file, its payers named otherwise.
        const QString cadenaY = copiaDeLaBase();
        {
            platform::db::Connection y(cadenaY);
            y.Open();
            y.executeAction(QStringLiteral("UPDATE PAGADORES SET NOMBRE_PAG = 'LUISA'"));
        }
        matadaEn(cadenaY, PuntoRemesa::MarcasConfirmadas);
        const QStringList deY = temporales(receipts.path());
        ASSERT_EQ(deY.size(), 1u);

        prompts->clear();
        expectNamedAndMarked(finalPath(), 3);
        EXPECT_EQ(remit(), 2);
        const QByteArray deX = bytesOf(finalPath());
        EXPECT_TRUE(cobra(finalPath(), 3));
        ASSERT_NE(bytesOf(folder() + deY.first()), deX);

        std::optional<testsupport::CarpetaInmutable> cerrada;
        if (carpetaCerrada) {
            cerrada.emplace(receipts.path());
            if (!cerrada->puesta()) {
                vuelveALaBase();
                GTEST_SKIP() << "the file system does not let a folder be made immutable here";
            }
        }
        prompts->clear();
        prompts->expect(ocupado, mb::Exclamation, kTitle, mb::OK);
        EXPECT_EQ(arranqueEn(cadenaY), 1);
        EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
        EXPECT_EQ(platform::CLng(app::DataEnv::TARVO().database().query(pendientesDeY).value(0, 0)), 5)
            << "Y's receipts pending again";
        // Y's temporary stays where the folder cannot lose it, a leftover.
        const QStringList quedan = carpetaCerrada ? QStringList{kFileName, deY.first()} : QStringList{kFileName};
        EXPECT_EQ(ficheros(receipts.path()), quedan);
        EXPECT_EQ(bytesOf(finalPath()), deX);
        cerrada.reset();
        vuelveALaBase();
        EXPECT_EQ(receiptStates(), kMarzoEnviado) << "X's, charged by X's file";
    }
}

// A file under the name older than the remittance's own is one the clerk
// agreed to replace: the remittance is finished over it.
TEST_P(RemesaDuenos, AnOlderFileUnderItsNameIsReplacedAsTheClerkAgreed)
{
    matadaEn(db.connectionString(), PuntoRemesa::MarcasConfirmadas);
    {
        QFile viejo(finalPath());
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("5180 remesa anterior\r\n");
        ASSERT_TRUE(viejo.flush());
        ASSERT_TRUE(viejo.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    prompts->clear();
    prompts->expect(textoCompletada(receipts.path()), mb::Information, kTitle, mb::OK);
    EXPECT_EQ(arranque(), 1);
    EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(ficheros(receipts.path()), QStringList{kFileName});
    EXPECT_TRUE(cobra(finalPath(), 3));
    EXPECT_EQ(receiptStates(), kMarzoEnviado);
}

// The receipts of a remittance left half done by another computer (killed
// after its marks) are freed by hand, as the bulk receipt-state change and
// the "Próx. Remesa" mark leave them, and remitted again the next day from
// desk B; then that computer comes back. Its old file is never completed
// (two files would charge the receipts) and, where its temporary is gone,
// the new remittance's marks are never taken back (its file would charge
// receipts shown pending): what stood of it is set aside and one box says
// so. Receipt by receipt, each sent receipt is charged by one file told
// ready, and no such file charges one shown pending.
TEST_P(RemesaDuenos, AHalfDoneRemittanceWhoseReceiptsWereFreedAndRemittedAgainIsNeverCompletedNorUndone)
{
    struct Case {
        const char* what;
        bool sinTemporal; // its disk replaced meanwhile
    } cases[] = {{"its temporary still there", false}, {"its temporary gone", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!deNuevo(false))
            continue;
        ProcesoPuesto a;
        arranca(a, puestoA());
        ASSERT_TRUE(a.esperaTrasMarcas());
        a.mata();
        const QStringList deA = temporales(receipts.path());
        ASSERT_EQ(deA.size(), 1u);
        EXPECT_EQ(receiptStates(), kMarzoEnviado);

        liberaAMano();
        ProcesoPuesto b;
        Puesto deB = remesaDeBManana();
        arranca(b, deB);
        const Informe deB_ = b.termina();
        // B is asked whether to settle A's record, which it would set aside
        // (its receipts freed): the clerk answers No and remits.
        EXPECT_EQ(deB_.avisos,
                  (QStringList{preguntaDeOtroEquipo(deQuien(kDeA), kElEquipoA,
                                                    seAparta(receipts.path(), kRecibosCambiados)),
                               createdBox(folder() + kNextDayName), updatedBox(3)}));
        EXPECT_EQ(receiptStates(), kMarzoEnviado);
        if (c.sinTemporal) {
            ASSERT_TRUE(QFile::remove(folder() + deA.first()));
        }

        ProcesoPuesto vuelta;
        Puesto deAOtraVez;
        deAOtraVez.equipo = kEquipoA;
        deAOtraVez.trabajo = &arranque;
        arranca(vuelta, deAOtraVez);
        const QString apartado = c.sinTemporal ? QString() : kFileName + QStringLiteral(".NO_ENVIAR");
        EXPECT_EQ(vuelta.termina().avisos, QStringList{textoApartada(receipts.path(), apartado)});
        EXPECT_EQ(registros(), 0);
        EXPECT_EQ(receiptStates(), kMarzoEnviado) << "B's marks stand";
        QStringList quedan{kNextDayName};
        if (!c.sinTemporal)
            quedan.prepend(apartado);
        EXPECT_EQ(ficheros(receipts.path()), quedan);
        EXPECT_TRUE(cobra(folder() + kNextDayName, 3));
        if (!c.sinTemporal) {
            EXPECT_TRUE(esCopiaApartada(folder() + apartado)) << "kept for the office, no bank taking it";
        }
        cadaReciboEnUnFichero({receipts.path()});
        testsupport::compruebaCadaReciboUnaVez(db, {receipts.path()}, numbers);

        // A later start has nothing to say.
        ProcesoPuesto otra;
        arranca(otra, deAOtraVez);
        EXPECT_TRUE(otra.termina().avisos.isEmpty());
    }
}

// On one computer: the receipts folder refuses changes as the program
// starts (its box: the record stays), the clerk frees the receipts and
// remits them into another folder, and the first folder is given back.
// The next start sets the old file aside there instead of completing it.
TEST_P(RemesaDuenos, AFileLeftInAFolderGivenBackAfterItsReceiptsWereRemittedElsewhereIsSetAside)
{
    matadaEn(db.connectionString(), PuntoRemesa::MarcasConfirmadas);
    ASSERT_EQ(temporales(receipts.path()).size(), 1u);
    Puesto puesto;
    puesto.trabajo = &arranque;
    {
        testsupport::CarpetaInmutable cerrada(receipts.path());
        if (!cerrada.puesta())
            GTEST_SKIP() << "the file system does not let a folder be made immutable here";
        ProcesoPuesto arranqueCerrada;
        arranca(arranqueCerrada, puesto);
        EXPECT_EQ(arranqueCerrada.termina().avisos,
                  QStringList{kInterrumpida + QStringLiteral("\r\rNo se puede completar desde este puesto: la carpeta \"") +
                              receipts.path() +
                              QStringLiteral("\" no admite cambios (es de sólo lectura o falta permiso para escribir en "
                                             "ella). En ella espera, completo con un nombre provisional, el fichero de "
                                             "remesa \"") +
                              kFileName +
                              QStringLiteral("\": falta darle su nombre para enviarlo al banco. Sus recibos ya figuran "
                                             "como emitidos.\r\rDé a este puesto permiso para escribir en esa carpeta, "
                                             "o abra la base de datos en un puesto que lo tenga: se completará la próxima "
                                             "vez que se abra la base de datos o se genere una remesa.")});
        EXPECT_EQ(registros(), 1);

        // Freed by hand and remitted into another folder, the first one
        // still closed: the remittance says again what waits there.
        liberaAMano();
        const QString otra = otraCarpeta.path() + u'/';
        ProcesoPuesto remesa;
        Puesto enOtra;
        enOtra.trabajo = [this, otra] {
            app::Globales::PATHRECIBOS = otra;
            return static_cast<int>(remit());
        };
        arranca(remesa, enOtra);
        const Informe visto = remesa.termina();
        EXPECT_EQ(visto.avisos,
                  (QStringList{kInterrumpida + QStringLiteral("\r\rNo se completará el fichero de remesa \"") + kFileName +
                                   QStringLiteral("\": ") + kRecibosCambiados +
                                   QStringLiteral("\r\rSu fichero debe apartarse, pero la carpeta \"") + receipts.path() +
                                   QStringLiteral("\" no admite cambios (es de sólo lectura o falta permiso para "
                                                  "escribir en ella): no lo envíe al banco. Mientras tanto no se ha "
                                                  "cambiado ningún recibo.\r\rDé a este puesto permiso para escribir en "
                                                  "esa carpeta, o abra la base de datos en un puesto que lo tenga: se "
                                                  "apartará, y sus recibos se resolverán uno a uno, la próxima vez que se "
                                                  "abra la base de datos o se genere una remesa."),
                               createdBox(otra + kFileName), updatedBox(3)}));
        EXPECT_EQ(receiptStates(), kMarzoEnviado);
    }
    ProcesoPuesto devuelta;
    arranca(devuelta, puesto);
    const QString apartado = kFileName + QStringLiteral(".NO_ENVIAR");
    EXPECT_EQ(devuelta.termina().avisos, QStringList{textoApartada(receipts.path(), apartado)});
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(ficheros(receipts.path()), QStringList{apartado});
    EXPECT_EQ(ficheros(otraCarpeta.path()), QStringList{kFileName});
    EXPECT_EQ(receiptStates(), kMarzoEnviado);
    cadaReciboEnUnFichero({receipts.path(), otraCarpeta.path()});
    testsupport::compruebaCadaReciboUnaVez(db, {receipts.path(), otraCarpeta.path()}, numbers);
}

// On a database opened read-only nothing can be settled: a record whose
// receipts were freed since its marks is told as one that will never be
// completed, its file not to be sent, never as one waiting to be.
TEST_P(RemesaDuenos, OnAReadOnlyDatabaseAFileWhoseReceiptsChangedIsToldNotToBeSent)
{
    matadaEn(db.connectionString(), PuntoRemesa::MarcasConfirmadas);
    liberaAMano();
    prompts->clear();
    prompts->expect(kInterrumpida + QStringLiteral("\r\rNo se completará el fichero de remesa \"") + kFileName +
                        QStringLiteral("\": ") + kRecibosCambiados + QStringLiteral("\r\rSu fichero, en la carpeta \"") +
                        receipts.path() +
                        QStringLiteral("\", se apartará en cuanto se abra la base de datos con permiso para escribir en "
                                       "ella (ahora es de sólo lectura): mientras tanto, no lo envíe al banco."),
                    mb::Exclamation, kTitle, mb::OK);
    readOnlyDatabase();
    EXPECT_TRUE(invoices::Recibos::TerminaRemesasEnCurso());
    readOnlyDatabase(false);
    EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(temporales(receipts.path()).size(), 1u);
    EXPECT_EQ(receiptStates(), kMarzoPendiente);
}

// What a desk says of another computer's record claimed by its remittance
// to name its file (`quien` as deQuien takes it, `equipo` as the box
// names it, `copia` the sentence on a computer that carries this one's
// identity): it leaves the record to that computer.
QString textoReclamada(const QString& primero, const QString& equipo, const QString& carpeta)
{
    return primero + QStringLiteral("\r\rNo se ha completado ni deshecho desde este puesto: ") + equipo +
           QStringLiteral(" ya estaba dándole su nombre definitivo (desde el 05/04/2012 a las 09:00:00), en la carpeta "
                          "\"") +
           carpeta +
           QStringLiteral("\" de ese equipo, y es él quien la termina: sus 3 recibos siguen figurando como emitidos, y "
                          "los cobra ese fichero.\r\rSi el programa se cerró allí en ese momento, abra en ") +
           equipo + QStringLiteral(" el programa con esta base de datos para completarla.");
}

const QString kCopia = QStringLiteral(
    " Ese equipo lleva la identificación de éste con otro nombre: puede ser este mismo equipo antes de cambiarle el "
    "nombre, o una copia suya (una máquina virtual o una imagen de disco copiadas) que funciona aparte, con su propia "
    "carpeta de recibos.");

// Desk A finishes its remittance on a copy of this computer (the same
// machine id, another name and boot, its own receipts folder of the same
// path) or on another computer, while this computer's desk B starts: B
// never takes A for this computer with its program gone. Where A has not
// yet claimed its record, B asks (No leaves it; Sí takes the marks back,
// and A, finding that, names no file); where A has claimed it to name its
// file, before B's start or while B's clerk thinks, B leaves it to A and
// says so. Every receipt ends charged by one file, or pending with none.
TEST_P(RemesaDuenos, ARemittanceFinishingOnACopyOfThisComputerOrAnotherIsNeverTakenBackUnderIt)
{
    const QString maquina = platform::currentProcess().computer.machineId;
    if (maquina.isEmpty())
        GTEST_SKIP() << "this computer has no machine id";
    const platform::ComputerIdentity kCopiaDeEste{QStringLiteral("PUESTO-COPIA"), maquina};
    const QString carpeta = receipts.path();
    const QString deLaCopia =
        deQuien(QStringLiteral(" en el equipo \"PUESTO-COPIA\" el 05/04/2012 a las 09:00")) + kCopia;
    const QString laCopia = QStringLiteral("el equipo \"PUESTO-COPIA\"");
    const QString deshechaPorOtro =
        QStringLiteral("Mientras se guardaba el fichero de remesa \"") + kFileName +
        QStringLiteral("\", otro puesto ha dado esta remesa por interrumpida y ha devuelto sus 3 recibos a pendientes "
                       "de enviar al banco, con su marca de \"Próx. Remesa\".\r\rNo se ha generado el fichero de remesa "
                       "\"") +
        kFileName + QStringLiteral("\". Genere la remesa de nuevo.");
    enum class Parada { TrasMarcas, AlReclamar, ReclamaMientrasPregunta };
    struct Case {
        const char* what;
        platform::ComputerIdentity equipoA;
        bool carpetaPropia; // else one folder, A's locks let go
        Parada parada;
        int salida;
        QStringList deB;
        bool deshecha; // B took the marks back before A's claim
    } cases[] = {
        {"the copy after its marks, No", kCopiaDeEste, true, Parada::TrasMarcas, mb::No,
         {preguntaDeOtroEquipo(deLaCopia, laCopia, seDeshace(carpeta))}, false},
        {"the copy after its marks, Sí", kCopiaDeEste, true, Parada::TrasMarcas, mb::Yes,
         {preguntaDeOtroEquipo(deLaCopia, laCopia, seDeshace(carpeta)), textoDeshecha(carpeta)}, true},
        {"the copy at its rename", kCopiaDeEste, true, Parada::AlReclamar, mb::Yes,
         {textoReclamada(deLaCopia, laCopia, carpeta)}, false},
        {"the copy reaching its rename while B's clerk thinks, Sí", kCopiaDeEste, true,
         Parada::ReclamaMientrasPregunta, mb::Yes,
         {preguntaDeOtroEquipo(deLaCopia, laCopia, seDeshace(carpeta)), textoReclamada(deLaCopia, laCopia, carpeta)},
         false},
        {"another computer reaching its rename while B's clerk thinks, its own folder, Sí", kEquipoA, true,
         Parada::ReclamaMientrasPregunta, mb::Yes,
         {preguntaDeOtroEquipo(deQuien(kDeA), kElEquipoA, seDeshace(carpeta)),
          textoReclamada(deQuien(kDeA), kElEquipoA, carpeta)},
         false},
        {"another computer reaching its rename while B's clerk thinks, one folder, Sí", kEquipoA, false,
         Parada::ReclamaMientrasPregunta, mb::Yes,
         {preguntaDeOtroEquipo(deQuien(kDeA), kElEquipoA, seCompleta(carpeta)),
          textoReclamada(deQuien(kDeA), kElEquipoA, carpeta)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!deNuevo(true))
            continue;
        // A, in its own folder of that path, or in B's with its locks let go.
        ProcesoPuesto a;
        Puesto deA = puestoA(c.equipoA);
        if (c.carpetaPropia)
            deA.carpetaPropia = otraCarpeta.path();
        deA.sueltaBloqueos = !c.carpetaPropia;
        deA.paraTrasMarcas = c.parada != Parada::AlReclamar;
        deA.paraAlReclamar = c.parada != Parada::TrasMarcas;
        arranca(a, deA);
        ASSERT_TRUE(a.esperaTrasMarcas());
        EXPECT_EQ(receiptStates(), kMarzoEnviado);

        // B: this computer, the receipts folder.
        ProcesoPuesto b;
        Puesto deB;
        deB.salida = c.salida;
        if (c.parada == Parada::ReclamaMientrasPregunta)
            deB.antesDeResponder = [&a] {
                if (!a.sigueHastaLaSiguienteParada())
                    _exit(6);
            };
        deB.trabajo = &arranque;
        arranca(b, deB);
        const Informe deB_ = b.termina();
        EXPECT_EQ(deB_.avisos, c.deB);
        EXPECT_EQ(deB_.resultado, 1);

        const Informe deA_ = a.termina();
        const QString carpetaDeA = c.carpetaPropia ? otraCarpeta.path() : carpeta;
        if (c.deshecha) {
            EXPECT_EQ(deA_.avisos, QStringList{deshechaPorOtro});
            EXPECT_EQ(deA_.resultado, 0);
            EXPECT_EQ(receiptStates(), kMarzoPendiente);
            EXPECT_TRUE(ficheros(carpetaDeA).isEmpty()) << ficheros(carpetaDeA).join(u' ').toStdString();
        } else {
            EXPECT_EQ(deA_.avisos, (QStringList{createdBox(finalPath()), updatedBox(3)}));
            EXPECT_EQ(deA_.resultado, 2);
            EXPECT_EQ(receiptStates(), kMarzoEnviado);
            EXPECT_EQ(ficheros(carpetaDeA), QStringList{kFileName});
            EXPECT_TRUE(cobra(carpetaDeA + u'/' + kFileName, 3));
        }
        EXPECT_EQ(registros(), 0);
        cadaReciboEnUnFichero({carpeta, otraCarpeta.path()});
    }
}

// A remittance killed right after its record was cleared, its boxes not
// yet shown: its file stands under its final name and charges its
// receipts, shown sent. The next start on the computer that made it says
// so, once: the file is ready for the bank, and not to be sent twice.
// Another computer's start has nothing of it to say.
TEST_P(RemesaDuenos, ARemittanceKilledJustAfterItsRecordWasClearedIsToldAtItsComputersNextStart)
{
    const QString dicho =
        QStringLiteral("Una remesa generada en este equipo el 05/04/2012 a las 09:00 se completó, pero el programa se "
                       "cerró antes de decirlo: el fichero de remesa \"") +
        kFileName + QStringLiteral("\" tiene su nombre definitivo, listo para enviarlo al banco, en la carpeta \"") +
        receipts.path() +
        QStringLiteral("\". Sus 3 recibos, por 40,75 €, figuran como emitidos: los cobra ese fichero.\r\rSi ya lo envió "
                       "al banco, no lo envíe otra vez: el banco cobraría sus recibos dos veces.");
    // One start: on which computer (none: this one), and whether it tells.
    struct Arranque {
        std::optional<platform::ComputerIdentity> equipo;
        bool dice;
    };
    struct Case {
        const char* what;
        std::optional<platform::ComputerIdentity> equipoA;
        std::vector<Arranque> arranques;
    } cases[] = {
        {"this computer", std::nullopt, {{std::nullopt, true}, {std::nullopt, false}}},
        {"another computer", kEquipoA, {{kEquipoB, false}, {kEquipoA, true}, {kEquipoA, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!deNuevo(false))
            continue;
        ProcesoPuesto a;
        Puesto deA;
        deA.equipo = c.equipoA;
        deA.trabajo = [this] {
            invoices::Recibos::setAlLlegarA([](PuntoRemesa aqui) {
                if (aqui == PuntoRemesa::Terminada)
                    std::raise(SIGKILL);
            });
            return static_cast<int>(remit());
        };
        arranca(a, deA);
        EXPECT_TRUE(a.muere());
        EXPECT_EQ(registros(), 0);
        EXPECT_EQ(receiptStates(), kMarzoEnviado);

        for (std::size_t i = 0; i < c.arranques.size(); ++i) {
            SCOPED_TRACE(i);
            ProcesoPuesto inicio;
            Puesto puesto;
            puesto.equipo = c.arranques[i].equipo;
            puesto.trabajo = &arranque;
            arranca(inicio, puesto);
            const Informe visto = inicio.termina();
            EXPECT_EQ(visto.resultado, 1);
            EXPECT_EQ(visto.avisos, c.arranques[i].dice ? QStringList{dicho} : QStringList{});
            if (c.arranques[i].dice) {
                EXPECT_EQ(visto.botones.value(0), mb::Information);
            }
        }
        EXPECT_EQ(ficheros(receipts.path()), QStringList{kFileName});
        EXPECT_TRUE(cobra(finalPath(), 3));
        EXPECT_EQ(receiptStates(), kMarzoEnviado);
        testsupport::compruebaCadaReciboUnaVez(db, {receipts.path()}, numbers);
    }
}

// Desk A, on another computer with a receipts folder of its own, claims
// its record to name its file and stops there: killed before its rename
// or just after it, or hung before it. Once the claim is older than any
// rename takes (its time set back here), this computer's desk B asks the
// way-out question, saying when A began naming its file: No leaves
// everything; Sí sends the receipts back (B's folder holds nothing of
// A's), and the clerk's new remittance charges each once. A hung, going on,
// names its file and finds its receipts sent back: it sets the file aside
// and says so; killed, its computer's next start does.
TEST_P(RemesaDuenos, AClaimLongStoppedGetsTheWayOutAndTheFileItsComputerNamedIsSetAside)
{
    const QString carpeta = receipts.path();
    const QString pregunta = preguntaDeOtroEquipo(
        deQuien(kDeA) +
            QStringLiteral("\r\rEl equipo \"PUESTO-A\" empezó a darle su nombre definitivo el 05/04/2012 a las 08:40:00 y "
                           "no ha terminado: una remesa lo hace en un momento, así que el programa se cerró o dejó de "
                           "responder allí mientras lo hacía. Si responde Sí y ese equipo vuelve a abrir el programa con "
                           "esta base de datos, apartará el fichero que hubiera llegado a nombrar allí, para que no se "
                           "envíe al banco."),
        kElEquipoA, seDeshace(carpeta));
    const QString alVolver =
        QStringLiteral("Una remesa generada en este equipo el 05/04/2012 a las 09:00 no terminó de guardar el fichero de "
                       "remesa \"") +
        kFileName +
        QStringLiteral("\" (el programa se cerró o dejó de responder mientras le daba su nombre definitivo), y desde otro "
                       "puesto se dio por interrumpida: sus 3 recibos, por 40,75 €, volvieron a estar pendientes de "
                       "enviar al banco, con su marca de \"Próx. Remesa\".\r\r");
    const QString siguenPendientes =
        QStringLiteral("\r\rSi sus recibos siguen pendientes, genere la remesa de nuevo: cobrará cada uno una sola vez.");
    const QString apartado = kFileName + QStringLiteral(".NO_ENVIAR");
    const QString apartadoDeA = QStringLiteral("Lo que llegó a tener su nombre definitivo en la carpeta \"") + carpeta +
                                QStringLiteral("\" de este equipo se ha apartado como \"") + apartado +
                                QStringLiteral("\", sin registros que un banco admita: no lo envíe al banco.");
    struct Case {
        const char* what;
        std::optional<PuntoRemesa> muerte; // none: it hangs at its claim, and goes on after B's Sí
        QString deAAlVolver;
        QStringList enCarpetaDeA; // once it came back
    } cases[] = {
        {"killed before its rename", PuntoRemesa::Reclamada,
         alVolver + QStringLiteral("En la carpeta \"") + carpeta +
             QStringLiteral("\" de este equipo no quedó con su nombre definitivo nada de esa remesa: no hay nada suyo que "
                            "enviar al banco.") +
             siguenPendientes,
         {}},
        {"killed once its file was named", PuntoRemesa::Renombrada,
         alVolver + apartadoDeA + siguenPendientes, {apartado}},
        {"hung at its claim", std::nullopt,
         QStringLiteral("Mientras se guardaba el fichero de remesa \"") + kFileName +
             QStringLiteral("\", otro puesto ha dado esta remesa por interrumpida, porque llevaba más de 10 minutos sin "
                            "terminar de darle su nombre: sus 3 recibos, por 40,75 €, volvieron a estar pendientes de "
                            "enviar al banco, con su marca de \"Próx. Remesa\".\r\r") +
             apartadoDeA + siguenPendientes,
         {apartado}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!deNuevo(true))
            continue;
        ProcesoPuesto a;
        Puesto deA;
        deA.equipo = kEquipoA;
        deA.carpetaPropia = otraCarpeta.path();
        if (c.muerte) {
            deA.trabajo = [this, muerte = *c.muerte] {
                invoices::Recibos::setAlLlegarA([muerte](PuntoRemesa aqui) {
                    if (aqui == muerte)
                        std::raise(SIGKILL);
                });
                return static_cast<int>(remit());
            };
        } else {
            deA.paraAlReclamar = true;
            deA.trabajo = [this] { return static_cast<int>(remit()); };
        }
        arranca(a, deA);
        if (c.muerte) {
            ASSERT_TRUE(a.muere());
        } else {
            ASSERT_TRUE(a.esperaTrasMarcas());
        }
        ASSERT_EQ(registros(), 1);
        db.execute(QStringLiteral("UPDATE REMESAS_EN_CURSO SET RECLAMADA_REMCUR = '2012-04-05T08:40:00'"));

        for (const int salida : {mb::No, mb::Yes}) {
            SCOPED_TRACE(salida);
            ProcesoPuesto b;
            Puesto deB;
            deB.equipo = kEquipoB;
            deB.salida = salida;
            deB.trabajo = &arranque;
            arranca(b, deB);
            const Informe deB_ = b.termina();
            EXPECT_EQ(deB_.resultado, 1);
            EXPECT_EQ(deB_.botones.value(0), kBotonesSalida);
            if (salida == mb::No) {
                EXPECT_EQ(deB_.avisos, QStringList{pregunta});
                EXPECT_EQ(registros(), 1);
                EXPECT_EQ(receiptStates(), kMarzoEnviado);
            } else {
                EXPECT_EQ(deB_.avisos, (QStringList{pregunta, textoDeshecha(carpeta)}));
                EXPECT_EQ(registros(), 0);
                EXPECT_EQ(receiptStates(), kMarzoPendiente);
            }
        }
        testsupport::compruebaCadaReciboUnaVez(db, {carpeta}, numbers);
        if (!c.muerte) {
            const Informe deA_ = a.termina();
            EXPECT_EQ(deA_.resultado, 0);
            EXPECT_EQ(deA_.avisos, QStringList{c.deAAlVolver});
            EXPECT_EQ(deA_.botones.value(0), mb::Critical);
            EXPECT_EQ(ficheros(otraCarpeta.path()), c.enCarpetaDeA);
            EXPECT_EQ(receiptStates(), kMarzoPendiente);
            testsupport::compruebaCadaReciboUnaVez(db, {carpeta, otraCarpeta.path()}, numbers);
        }

        // The clerk's way out, the next day on B: March's receipts remitted
        // again, each charged once.
        ProcesoPuesto remesa;
        Puesto deNuevoB = remesaDeBManana();
        arranca(remesa, deNuevoB);
        EXPECT_EQ(remesa.termina().resultado, 2);
        EXPECT_EQ(receiptStates(), kMarzoEnviado);
        testsupport::compruebaCadaReciboUnaVez(db, {carpeta}, numbers);

        // A's computer comes back: its start sets aside what it had named.
        ProcesoPuesto vuelta;
        Puesto deAOtraVez;
        deAOtraVez.equipo = kEquipoA;
        deAOtraVez.carpetaPropia = otraCarpeta.path();
        deAOtraVez.trabajo = &arranque;
        arranca(vuelta, deAOtraVez);
        const Informe deA_ = vuelta.termina();
        if (c.muerte) {
            EXPECT_EQ(deA_.avisos, QStringList{c.deAAlVolver});
            EXPECT_EQ(deA_.botones.value(0), mb::Exclamation);
        } else {
            EXPECT_TRUE(deA_.avisos.isEmpty()) << deA_.avisos.join(u'\n').toStdString();
        }
        EXPECT_EQ(ficheros(otraCarpeta.path()), c.enCarpetaDeA);
        if (!c.enCarpetaDeA.isEmpty()) {
            EXPECT_TRUE(esCopiaApartada(otraCarpeta.path() + u'/' + apartado));
        }
        EXPECT_EQ(receiptStates(), kMarzoEnviado);
        testsupport::compruebaCadaReciboUnaVez(db, {carpeta, otraCarpeta.path()}, numbers);

        // Told once.
        ProcesoPuesto otraVez;
        arranca(otraVez, deAOtraVez);
        EXPECT_TRUE(otraVez.termina().avisos.isEmpty());
    }
}

// The same hang in one folder, A's locks not reaching B: B's Sí completes
// A's file, or sets it aside where its receipts were freed by hand
// meanwhile. A, going on, finds its file gone from its temporary name and
// says what B did; its computer's next start has nothing more to say.
TEST_P(RemesaDuenos, AClaimLongStoppedInOneFolderIsSettledThereAndItsRemittanceSaysWhatStands)
{
    const QString carpeta = receipts.path();
    const QString parada = QStringLiteral(
        "\r\rEl equipo \"PUESTO-A\" empezó a darle su nombre definitivo el 05/04/2012 a las 08:40:00 y no ha terminado: "
        "una remesa lo hace en un momento, así que el programa se cerró o dejó de responder allí mientras lo hacía.");
    const QString apartado = kFileName + QStringLiteral(".NO_ENVIAR");
    struct Case {
        const char* what;
        bool liberados; // March's receipts freed by hand while A hangs
        QStringList deB;
        QStringList deA;
        int resultadoDeA;
        QStringList recibos;
        QStringList enCarpeta;
    } cases[] = {
        {"its receipts as it marked them", false,
         {preguntaDeOtroEquipo(deQuien(kDeA) + parada, kElEquipoA, seCompleta(carpeta)),
          textoCompletada(carpeta)},
         {createdBox(finalPath()), updatedBox(3)},
         2,
         kMarzoEnviado,
         {kFileName}},
        {"its receipts freed by hand", true,
         {preguntaDeOtroEquipo(deQuien(kDeA) + parada +
                                   QStringLiteral(" Si responde Sí y ese equipo vuelve a abrir el programa con esta base "
                                                  "de datos, apartará el fichero que hubiera llegado a nombrar allí, para "
                                                  "que no se envíe al banco."),
                               kElEquipoA, seAparta(carpeta, kRecibosCambiados)),
          textoApartada(carpeta, apartado, kRecibosCambiados, kTresLiberados)},
         {QStringLiteral("Mientras se guardaba el fichero de remesa \"") + kFileName +
          QStringLiteral("\", otro puesto ha dado esta remesa por interrumpida y, como algunos de sus 3 recibos habían "
                         "cambiado desde que se marcaron, ha apartado su fichero con un nombre que no se envía al banco "
                         "(\"") +
          apartado +
          QStringLiteral("\"): ha devuelto a pendientes de enviar al banco, con su marca de \"Próx. Remesa\", los que "
                         "seguían como esta remesa los dejó, y los demás quedan tal como figuran ahora en la base de "
                         "datos.\r\rGenere la remesa de nuevo: cobrará una sola vez cada recibo pendiente.")},
         0,
         kMarzoPendiente,
         {apartado}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!deNuevo(false))
            continue;
        ProcesoPuesto a;
        Puesto deA = puestoA();
        deA.paraTrasMarcas = false;
        deA.paraAlReclamar = true;
        deA.sueltaBloqueos = true;
        arranca(a, deA);
        ASSERT_TRUE(a.esperaTrasMarcas());
        db.execute(QStringLiteral("UPDATE REMESAS_EN_CURSO SET RECLAMADA_REMCUR = '2012-04-05T08:40:00'"));
        if (c.liberados)
            liberaAMano();

        ProcesoPuesto b;
        Puesto deB;
        deB.equipo = kEquipoB;
        deB.salida = mb::Yes;
        deB.trabajo = &arranque;
        arranca(b, deB);
        const Informe deB_ = b.termina();
        EXPECT_EQ(deB_.avisos, c.deB);

        const Informe deA_ = a.termina();
        EXPECT_EQ(deA_.avisos, c.deA);
        EXPECT_EQ(deA_.resultado, c.resultadoDeA);
        EXPECT_EQ(registros(), 0);
        EXPECT_EQ(receiptStates(), c.recibos);
        EXPECT_EQ(ficheros(carpeta), c.enCarpeta);
        testsupport::compruebaCadaReciboUnaVez(db, {carpeta}, numbers);

        ProcesoPuesto vuelta;
        Puesto deAOtraVez;
        deAOtraVez.equipo = kEquipoA;
        deAOtraVez.trabajo = &arranque;
        arranca(vuelta, deAOtraVez);
        EXPECT_TRUE(vuelta.termina().avisos.isEmpty());
        EXPECT_EQ(ficheros(carpeta), c.enCarpeta);
    }
}

// A desk of an earlier build knows no claim: it settles A's record while A
// has claimed it and is about to name its file, naming A's file itself or
// taking the marks back (and A's temporary with them). A's rename then
// fails, and A says what that desk left: its file made, or its receipts
// pending again; never that they will go back at the next opening.
TEST_P(RemesaDuenos, ARemittanceWhoseRecordADeskOfAnEarlierBuildSettledAtItsRenameSaysWhatStands)
{
    struct Case {
        const char* what;
        bool nombra; // the earlier build names A's file, else takes the marks back
        QStringList deA;
        int resultado;
        QStringList recibos;
        QStringList enCarpeta;
    } cases[] = {
        {"its file named", true, {createdBox(finalPath()), updatedBox(3)}, 2, kMarzoEnviado, {kFileName}},
        {"its marks taken back", false,
         {QStringLiteral("Mientras se guardaba el fichero de remesa \"") + kFileName +
          QStringLiteral("\", otro puesto ha dado esta remesa por interrumpida y ha devuelto sus 3 recibos a pendientes "
                         "de enviar al banco, con su marca de \"Próx. Remesa\".\r\rNo se ha generado el fichero de remesa "
                         "\"") +
          kFileName + QStringLiteral("\". Genere la remesa de nuevo.")},
         0, kMarzoPendiente, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!deNuevo(false))
            continue;
        ProcesoPuesto a;
        Puesto deA = puestoA(std::nullopt);
        deA.paraTrasMarcas = false;
        deA.paraAlReclamar = true;
        arranca(a, deA);
        ASSERT_TRUE(a.esperaTrasMarcas());
        const QStringList temporal = temporales(receipts.path());
        ASSERT_EQ(temporal.size(), 1u);
        if (c.nombra) {
            ASSERT_TRUE(QFile::rename(folder() + temporal.first(), finalPath()));
            db.execute(QStringLiteral("DELETE FROM REMESAS_EN_CURSO"));
        } else {
            db.execute(QStringLiteral("DELETE FROM REMESAS_EN_CURSO"));
            deNuevo(false);
        }

        const Informe deA_ = a.termina();
        EXPECT_EQ(deA_.avisos, c.deA);
        EXPECT_EQ(deA_.resultado, c.resultado);
        EXPECT_EQ(receiptStates(), c.recibos);
        EXPECT_EQ(ficheros(receipts.path()), c.enCarpeta);
        EXPECT_EQ(registros(), 0);
        cadaReciboEnUnFichero({receipts.path()});
    }
}

// Desk A's remittance (of another computer, so that this desk leaves its
// record while it waits) is killed after its marks; while its record
// waits, the office goes on: another remittance of other receipts of the
// run, one receipt freed by hand, a mark taken off other invoices, an
// invoice deleted, a line corrected or added, a user's or payer's account
// changed. When A's computer comes back, each receipt is judged on its own:
// the file is completed only while every receipt it charges owes what it
// charges; otherwise the receipts still marked by it go back to pending and
// the next remittance charges each once, at what it then owes.
TEST_P(RemesaDuenos, AfterAnySettlingEveryReceiptIsChargedOnceAtWhatItOwes)
{
    const QString otraCuenta = QStringLiteral("20381111461234567890");
    const QString terceraCuenta = QStringLiteral("20850103990330115040");
    struct Ruta {
        const char* what;
        bool agrupada;                   // A's remittance of all the runs
        std::function<void()> mientras;  // done on this desk while A's record waits
        bool otraRemesa = false;         // then B remits the next day what is pending
        bool completada = false;         // A's file completed when it comes back
        QStringList recibos;             // the receipts as A's return leaves them
        QStringList enElTexto{};         // said in A's box
    };
    const QStringList devueltas{"PE/1", "D2/1", "D3/1", "PE/1", "PE/1"};
    const Ruta rutas[] = {
        {"another remittance of another receipt of the run", false,
         [this] { db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = -1 WHERE NUMFACT_FACTPAG = "
                                            "'00006'")); },
         true, true, {"EM/0", "R2/0", "R3/0", "PE/1", "PE/1", "EM/0"}},
        {"a mark taken off, and a state changed, of other invoices", false,
         [this] {
             db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUM_FACT = '0002'"));
             db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'D1' WHERE NUMFACT_FACTPAG = "
                                       "'00006'"));
         },
         false, true, {"EM/0", "R2/0", "R3/0", "PE/0", "PE/0", "D1/0"}},
        {"one receipt freed by hand", false,
         [this] { db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'PE', PROXREM_FACTPAG = -1 "
                                            "WHERE NUMFACT_FACTPAG = '00001'")); },
         false, false, {"PE/1", "D2/1", "D3/1", "PE/1", "PE/1", "PE/0"},
         {QStringLiteral("2 de sus 3 recibos, por 30,75 €, vuelven a estar pendientes de enviar al banco, con su marca "
                         "de \"Próx. Remesa\". Queda 1 recibo, por 10,00 €, tal como figura ahora en la base de datos: 1 "
                         "se había devuelto a pendiente o cambiado de estado a mano.")}},
        {"one invoice deleted", false,
         [this] {
             db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES_DETALLES WHERE NUMFACT_FACTPAG = '00003'"));
             db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00003'"));
         },
         false, false, {"PE/1", "D2/1", "", "PE/1", "PE/1", "PE/0"},
         {QStringLiteral("2 de sus 3 recibos, por 35,50 €, vuelven"),
          QStringLiteral("Queda 1 recibo, por 5,25 €, tal como figura ahora en la base de datos: 1 tiene su factura "
                         "eliminada.")}},
        {"a line's units corrected, 1 to 3", false,
         [this] { db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET NUNID_FACTPAGDET = 3 WHERE "
                                            "NUMFACT_FACTPAG = '00001'")); },
         false, false, devueltas + QStringList{"PE/0"},
         {QStringLiteral("algunos de sus recibos deben ahora otro importe, o se cargan a otra cuenta o a otro NIF, que "
                         "los que cobraría su fichero."),
          QStringLiteral("Los 3 recibos que incluía, por 40,75 €, vuelven a estar pendientes de enviar al banco")}},
        {"a line added", false,
         [this] {
             db.addInvoiceLine({.contract = kCto, .number = QStringLiteral("00002"), .order = 2,
                                .unitPrice = 4, .units = 1});
         },
         false, false, devueltas + QStringList{"PE/0"}},
        {"a service user's account changed", false,
         [&] { db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = ?1 WHERE COD_USU = 10002"), {Variant(otraCuenta)}); },
         false, false, devueltas + QStringList{"PE/0"}},
        {"a payer's account changed: a run's file charges its user's", false,
         [&] { db.execute(QStringLiteral("UPDATE PAGADORES SET CCC_PAG = ?1 WHERE NIF_PAG = '22222222J'"), {Variant(otraCuenta)}); },
         false, true, {"EM/0", "R2/0", "R3/0", "PE/1", "PE/1", "PE/0"}},
        {"a payer's account changed, grouped", true,
         [&] { db.execute(QStringLiteral("UPDATE PAGADORES SET CCC_PAG = ?1 WHERE NIF_PAG = '22222222J'"), {Variant(terceraCuenta)}); },
         false, false, devueltas + QStringList{"PE/0"}},
        {"a line corrected, grouped", true,
         [this] { db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET NUNID_FACTPAGDET = 2 WHERE "
                                            "NUMFACT_FACTPAG = '00004'")); },
         false, false, devueltas + QStringList{"PE/0"}},
    };
    for (const Ruta& r : rutas) {
        SCOPED_TRACE(r.what);
        if (!deNuevo(false))
            continue;
        db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES_DETALLES WHERE NUMFACT_FACTPAG = '00006'"));
        db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00006'"));
        // Another receipt of March's run, not marked for A's remittance.
        addInvoice({.number = QStringLiteral("00006"), .amount = 12, .mark = false, .payer = QStringLiteral("11111111H"),
                    .user = 10001});
        // And the invoice a case before deleted.
        if (estadosConBorradas().value(2).isEmpty())
            addInvoice({.number = QStringLiteral("00003"), .amount = 5.25, .receipt = QStringLiteral("D3"),
                        .payer = QStringLiteral("33333333P"), .user = 10003});
        numbers.removeAll(QStringLiteral("00006"));
        numbers << QStringLiteral("00006");

        ProcesoPuesto a;
        Puesto deA = puestoA();
        if (r.agrupada)
            deA.trabajo = [this] { return remesaAgrupada(); };
        arranca(a, deA);
        ASSERT_TRUE(a.esperaTrasMarcas());
        a.mata();
        r.mientras();
        if (r.otraRemesa) {
            ProcesoPuesto b;
            Puesto deB = remesaDeBManana();
            arranca(b, deB);
            EXPECT_EQ(b.termina().resultado, 2);
        }

        ProcesoPuesto vuelta;
        Puesto deAOtraVez;
        deAOtraVez.equipo = kEquipoA;
        deAOtraVez.trabajo = &arranque;
        arranca(vuelta, deAOtraVez);
        const QStringList avisos = vuelta.termina().avisos;
        ASSERT_EQ(avisos.size(), 1) << avisos.join(u'\n').toStdString();
        EXPECT_EQ(avisos.first().contains(QStringLiteral("Se ha completado ahora")), r.completada)
            << avisos.first().toStdString();
        for (const QString& dicho : r.enElTexto)
            EXPECT_TRUE(avisos.first().contains(dicho)) << avisos.first().toStdString();
        EXPECT_EQ(registros(), 0);
        EXPECT_EQ(estadosConBorradas(), r.recibos);
        const QString apartado = (r.agrupada ? kGroupedName : kFileName) + QStringLiteral(".NO_ENVIAR");
        if (!r.completada && r.recibos != QStringList{}) {
            EXPECT_TRUE(esCopiaApartada(folder() + apartado)) << ficheros(receipts.path()).join(u' ').toStdString();
        }
        testsupport::compruebaCadaReciboUnaVez(db, {receipts.path()}, numbers);

        // The clerk's way out: the pending receipts remitted two days
        // later, each charged once at what it owes.
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = -1 WHERE ESTRECIBO_FACTPAG IN ('PE', "
                                  "'D1', 'D2', 'D3')"));
        ProcesoPuesto remesa;
        Puesto deNuevoA;
        deNuevoA.equipo = kEquipoA;
        deNuevoA.trabajo = [this, agrupada = r.agrupada] {
            platform::ScopedClock pasado{DateValue(QDate(2012, 4, 7), QTime(9, 0))};
            return agrupada ? remesaAgrupada() : static_cast<int>(remit());
        };
        const bool queda =
            platform::CLng(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE ESTRECIBO_FACTPAG IN "
                                                    "('PE', 'D1', 'D2', 'D3') AND (?1 OR NUM_FACT = '0001')"),
                                     {Variant(r.agrupada)})) > 0;
        arranca(remesa, deNuevoA);
        EXPECT_EQ(remesa.termina().resultado, queda ? 2 : 0);
        testsupport::compruebaCadaReciboUnaVez(db, {receipts.path()}, numbers);
    }
}

INSTANTIATE_TEST_SUITE_P(Diarios, RemesaDuenos, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("CarpetaDeRed") : std::string("DiscoLocal");
                         });

} // namespace
