// The program killed (SIGKILL, a crash or a power cut) at each step between
// a remittance's marks and its file's final name: a child process runs the
// remittance as the program does and is killed there; the parent then opens
// the database as the program does at its start. Either the file under its
// final name and the marks both stand, or neither does; a file whose marks
// were committed is finished (or, when it is not whole, its marks taken
// back) with one box; the database stays sound and no leftover stays.

#include "tests/support/GeneraRemesaPrueba.h"

#include "invoices/PuntosRemesa.h"
#include "invoices/RemesaEnCurso.h"

#include "app/DataEnv.h"

#include "platform/ScriptedPromptService.h"
#include "platform/db/Connection.h"
#include "tests/support/Inmutable.h"

#include <QRegularExpression>

#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace generaremesa;
using invoices::Recibos::PuntoRemesa;

namespace {

const QString kGroupedName = QStringLiteral("00123_REC20120405.PR1");

const QString kInterrumpida = QStringLiteral(
    "Una remesa generada en esta base de datos quedó sin terminar (el programa se cerró o no pudo terminar de guardar "
    "su fichero) cuando sus recibos ya estaban marcados como emitidos.");

class RemesaInterrumpida : public GeneraRemesaTest {
protected:
    void SetUp() override
    {
        GeneraRemesaTest::SetUp();
        threeReceipts();
        db.addCounter({.contract = kCto, .lastNumber = 3, .lastUserNumber = 3});
    }

    QString pathOf(bool grouped) const { return folder() + (grouped ? kGroupedName : kFileName); }

    // What must not move: the invoice counters, the invoices' amounts.
    QString counters()
    {
        return platform::CStr(db.scalar(QStringLiteral(
            "SELECT (SELECT group_concat(COD_CTO || '/' || ANYOFACT_NUMFACT || '/' || ULTNUMFACT_NUMFACT || '/' || ULTNUMFACTUSU_NUMFACT, ' ') FROM NUMFACT) || ' ' || "
            "(SELECT COUNT(*) FROM FACTURAS_PAGADORES) || ' ' || (SELECT SUM(PRECUNID_FACTPAGDET) FROM "
            "FACTURAS_PAGADORES_DETALLES)")));
    }

    // A child process runs the remittance as the clerk does (keeps the
    // name, marks the receipts) and kills itself at `punto`; true when it
    // died so.
    bool remesaMatadaEn(bool grouped, PuntoRemesa punto)
    {
        // No SQLite connection crosses the fork.
        if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
            app::DataEnv::TARVO().Close();
        db.connection().Close();
        const pid_t hijo = fork();
        if (hijo == 0) {
            auto guion = std::make_shared<platform::ScriptedPromptService>();
            guion->setUnexpectedHandler([](const QString&) {});
            guion->expect(nameQuestion(pathOf(grouped)), mb::YesNo + mb::Question, kTitle, mb::No);
            guion->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
            guion->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
            platform::setPrompts(guion);
            invoices::Recibos::setAlLlegarA([punto](PuntoRemesa aqui) {
                if (aqui == punto)
                    std::raise(SIGKILL);
            });
            invoices::Recibos::FicheroRecibosUsuarios(grouped, run(), services());
            _exit(1);
        }
        int status = 0;
        waitpid(hijo, &status, 0);
        db.connection().Open();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The program's start on that database.
    void abreComoElPrograma()
    {
        app::DataEnv::openTARVO();
        EXPECT_TRUE(invoices::Recibos::TerminaRemesasEnCurso());
    }

    QString integridad() { return platform::CStr(db.scalar(QStringLiteral("PRAGMA integrity_check"))); }
    int registros() { return platform::CLng(db.scalar(QStringLiteral("SELECT COUNT(*) FROM REMESAS_EN_CURSO"))); }

    // The Norma 19 file of the three receipts, whole: headers, three
    // receipts of two records, totals.
    static void esCompleto(const QByteArray& bytes)
    {
        ASSERT_EQ(bytes.size(), 10 * 164);
        EXPECT_TRUE(bytes.startsWith("5180"));
        EXPECT_EQ(bytes.mid(9 * 164, 4), QByteArray("5980"));
        // 10,00 + 25,50 + 5,25 charged, in cents.
        EXPECT_EQ(bytes.mid(9 * 164 + 88, 10), QByteArray("0000004075"));
    }

    // The receipts as they were, and a remittance of the run (packed or
    // not) killed once its marks are committed.
    bool matadaTrasLasMarcas(bool packed)
    {
        resetReceipts();
        app::Globales::COMPRIMIR_REMESA = packed;
        const bool muerta = remesaMatadaEn(false, PuntoRemesa::MarcasConfirmadas);
        app::Globales::COMPRIMIR_REMESA = false;
        return muerta;
    }

    void resetReceipts()
    {
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = CASE NUMFACT_FACTPAG WHEN '00002' "
                                  "THEN 'D2' WHEN '00003' THEN 'D3' ELSE 'PE' END, PROXREM_FACTPAG = -1"));
        for (const QString& f : folderFiles())
            QFile::remove(folder() + f);
    }
};

QString textoCompletada(const QString& ficheros, const QString& carpeta, bool varios = false)
{
    return kInterrumpida + QStringLiteral("\r\rSe ha completado ahora: ") + ficheros +
           (varios ? QStringLiteral(" están listos para enviarlos al banco, en la carpeta \"")
                   : QStringLiteral(" está listo para enviarlo al banco, en la carpeta \"")) +
           carpeta + QStringLiteral("\".");
}

// Its file stood already under its final name: completed earlier, and it
// may have been sent.
QString textoYaCompletada(const QString& fichero, const QString& carpeta)
{
    return QStringLiteral("Una remesa generada en esta base de datos figuraba sin terminar, pero el fichero de remesa "
                          "\"") +
           fichero + QStringLiteral("\" ya tenía su nombre definitivo, en la carpeta \"") + carpeta +
           QStringLiteral("\": se completó antes (por ejemplo, antes de volver a poner una copia de seguridad de la "
                          "base de datos, o justo antes de cerrarse el programa). No se ha cambiado nada.\r\rSi ya lo "
                          "envió al banco, no lo envíe otra vez: sus 3 recibos figuran como emitidos y el banco los "
                          "cobraría dos veces. Si no lo envió, está listo para enviarlo.");
}

TEST_F(RemesaInterrumpida, KilledAtAnyStepTheFileAndTheMarksStandTogetherOrNeither)
{
    const QStringList sinMarcar{"PE/1", "D2/1", "D3/1"};
    const QStringList marcadas{"EM/0", "R2/0", "R3/0"};
    struct Case {
        const char* what;
        PuntoRemesa punto;
        bool marked; // the marks and the file stand afterwards
    } cases[] = {
        {"before the marks", PuntoRemesa::AntesDeMarcar, false},
        {"after the marks' statement, before its commit", PuntoRemesa::MarcasSinConfirmar, false},
        {"after the commit, before the rename", PuntoRemesa::MarcasConfirmadas, true},
        {"after the rename, before the record is cleared", PuntoRemesa::Renombrada, true},
    };
    const QString antes = counters();
    for (const bool grouped : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (grouped ? ", grouped" : ", per run"));
            resetReceipts();
            ASSERT_TRUE(remesaMatadaEn(grouped, c.punto));
            EXPECT_EQ(receiptStates(), c.marked ? marcadas : sinMarcar) << "as the kill left them";

            prompts->clear();
            // Killed once its file had its name: told as completed
            // earlier, never as completed now.
            if (c.punto == PuntoRemesa::Renombrada)
                prompts->expect(textoYaCompletada(grouped ? kGroupedName : kFileName, receipts.path()),
                                mb::Exclamation, kTitle, mb::OK);
            else if (c.marked)
                prompts->expect(textoCompletada(QStringLiteral("el fichero de remesa \"") +
                                                    (grouped ? kGroupedName : kFileName) + u'"',
                                                receipts.path()),
                                mb::Information, kTitle, mb::OK);
            abreComoElPrograma();
            EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();

            if (c.marked) {
                EXPECT_EQ(folderFiles(), QStringList{grouped ? kGroupedName : kFileName});
                esCompleto(bytesOf(pathOf(grouped)));
            } else {
                EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
            }
            EXPECT_EQ(receiptStates(), c.marked ? marcadas : sinMarcar);
            EXPECT_EQ(registros(), 0);
            EXPECT_EQ(integridad(), QStringLiteral("ok"));
            EXPECT_EQ(counters(), antes);

            // Opened again: nothing more to settle, nothing said.
            prompts->clear();
            abreComoElPrograma();
            EXPECT_TRUE(prompts->messageBoxes().empty());
        }
    }
}

// Killed between the commit and the rename, with the file's temporary then
// lost or cut short (a disk that failed, a clerk who cleared the folder):
// the marks are taken back and the clerk told; a packed remittance whose
// two files are whole gets both names.
TEST_F(RemesaInterrumpida, AFileNotWholeAfterTheKillTakesItsMarksBack)
{
    const QString deshecha =
        kInterrumpida + QStringLiteral("\r\rNo se ha podido completar: falta o está incompleto el fichero de remesa \"") +
        kFileName + QStringLiteral("\" en la carpeta \"") + receipts.path() +
        QStringLiteral("\". Los 3 recibos que incluía, por 40,75 €, vuelven a estar pendientes de enviar al banco, con su marca de "
                       "\"Próx. Remesa\".\r\rGenere la remesa de nuevo.");
    struct Case {
        const char* what;
        std::function<void(const QString& temporal)> dano;
        bool packed;
        QString box;
        int icon;
        QStringList after;
        QStringList files;
    } cases[] = {
        {"the temporary deleted", [](const QString& t) { QFile::remove(t); }, false, deshecha, mb::Exclamation,
         {"PE/1", "D2/1", "D3/1"}, {}},
        {"the temporary cut short", [](const QString& t) { QFile(t).resize(5 * 164); }, false, deshecha,
         mb::Exclamation, {"PE/1", "D2/1", "D3/1"}, {}},
        {"packed, both whole", [](const QString&) {}, true,
         textoCompletada(QStringLiteral("los ficheros de remesa \"") + kFileName + QStringLiteral("\" y \"") + kFileName +
                             QStringLiteral(".zip\""),
                         receipts.path(), true),
         mb::Information, {"EM/0", "R2/0", "R3/0"}, {kFileName, kFileName + QStringLiteral(".zip")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(matadaTrasLasMarcas(c.packed));
        // The bank file's temporary (not the archive's).
        const QStringList temporales =
            folderFiles().filter(QRegularExpression(QStringLiteral("\\.PR1\\.[0-9a-f]{12}\\.[A-Za-z0-9]{6}\\.tmp$")));
        ASSERT_EQ(temporales.size(), 1) << folderFiles().join(u' ').toStdString();
        c.dano(folder() + temporales.first());

        prompts->clear();
        prompts->expect(c.box, c.icon, kTitle, mb::OK);
        abreComoElPrograma();
        EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
        EXPECT_EQ(receiptStates(), c.after);
        EXPECT_EQ(folderFiles(), c.files);
        EXPECT_EQ(registros(), 0);
        EXPECT_EQ(integridad(), QStringLiteral("ok"));
    }
}

// A remittance begun on another desk before this program's start finished
// the record is left alone while that remittance still holds its file, and
// a remittance begun here settles a record left behind before its own.
TEST_F(RemesaInterrumpida, ARecordLeftBehindIsSettledBeforeTheNextRemittanceAndNotWhileItsFileIsHeld)
{
    ASSERT_TRUE(remesaMatadaEn(false, PuntoRemesa::MarcasConfirmadas));
    const QStringList temporales = folderFiles();
    ASSERT_EQ(temporales.size(), 1);

    // Still held (its remittance at work): nothing done, nothing said.
    {
        QFile enUso(folder() + temporales.first());
        ASSERT_TRUE(invoices::FicheroRemesa::tomaSiLibre(enUso));
        prompts->clear();
        abreComoElPrograma();
        EXPECT_TRUE(prompts->messageBoxes().empty());
        EXPECT_EQ(folderFiles(), temporales);
        EXPECT_EQ(registros(), 1);
    }

    // The next remittance of the run settles it first, then finds nothing
    // left to send.
    prompts->clear();
    prompts->expect(textoCompletada(QStringLiteral("el fichero de remesa \"") + kFileName + u'"', receipts.path()),
                    mb::Information, kTitle, mb::OK);
    prompts->expect(QStringLiteral("La operación no se puede realizar: No existe ninguna factura que cumpla los requisitos "
                                   "para incluirse en el fichero de remesa de recibos."),
                    mb::Critical, kTitle, mb::OK);
    EXPECT_EQ(remit(), 0);
    EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(folderFiles(), QStringList{kFileName});
    esCompleto(bytesOf(finalPath()));
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0"}));
}

// A record whose folder this desk cannot reach (a drive not connected, a
// folder of another desk) is left as it is, and said; once the folder is
// back it is finished.
TEST_F(RemesaInterrumpida, ARecordWhoseFolderCannotBeReachedIsLeftAndSaid)
{
    ASSERT_TRUE(remesaMatadaEn(false, PuntoRemesa::MarcasConfirmadas));
    const QString aparte = receipts.path() + QStringLiteral("-desconectada");
    ASSERT_TRUE(QDir().rename(receipts.path(), aparte));

    prompts->expect(kInterrumpida +
                        QStringLiteral("\r\rNo se puede completar desde este puesto: no se llega a la carpeta de su "
                                       "fichero, \"") +
                        receipts.path() +
                        QStringLiteral("\" (su unidad no está conectada, o es una carpeta de otro puesto).\r\rAbra la "
                                       "base de datos en el puesto que generó la remesa, o conecte esa carpeta, para "
                                       "completarla."),
                    mb::Exclamation, kTitle, mb::OK);
    abreComoElPrograma();
    EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0"}));

    ASSERT_TRUE(QDir().rename(aparte, receipts.path()));
    prompts->expect(textoCompletada(QStringLiteral("el fichero de remesa \"") + kFileName + u'"', receipts.path()),
                    mb::Information, kTitle, mb::OK);
    abreComoElPrograma();
    EXPECT_EQ(folderFiles(), QStringList{kFileName});
    EXPECT_EQ(registros(), 0);
}

// Where the settling cannot act: a database opened read-only, or a
// receipts folder this desk cannot change (immutable, for root too). The
// record stays where settling would change what it cannot, one box says
// what waits there and what to do, and a remittance goes on past it; once
// the desk can act, the next opening settles it. A file cut short needs
// no change to the folder: its marks are taken back at once.
TEST_F(RemesaInterrumpida, WhereTheSettlingCannotActOneBoxSaysWhatWaitsAndTheRecordStays)
{
    const QString carpeta = receipts.path();
    const QString zip = kFileName + QStringLiteral(".zip");
    const QString ambos = QStringLiteral("los ficheros de remesa \"") + kFileName + QStringLiteral("\" y \"") + zip + u'"';
    const QString sinPermiso = kInterrumpida + QStringLiteral("\r\rNo se puede completar desde este puesto: la carpeta \"") +
                               carpeta +
                               QStringLiteral("\" no admite cambios (es de sólo lectura o falta permiso para escribir en "
                                              "ella). ");
    const QString queHacer = QStringLiteral(
        "\r\rDé a este puesto permiso para escribir en esa carpeta, o abra la base de datos en un puesto que lo tenga: se "
        "completará la próxima vez que se abra la base de datos o se genere una remesa.");
    const QString deshecha = [&](const QString& ficheros) {
        return kInterrumpida + QStringLiteral("\r\rNo se ha podido completar: falta o está incompleto ") + ficheros +
               QStringLiteral(" en la carpeta \"") + carpeta +
               QStringLiteral("\". Los 3 recibos que incluía, por 40,75 €, vuelven a estar pendientes de enviar al banco, con su marca "
                              "de \"Próx. Remesa\".\r\rGenere la remesa de nuevo.");
    }(QStringLiteral("el fichero de remesa \"") + kFileName + u'"');
    const QStringList sinMarcar{"PE/1", "D2/1", "D3/1"};
    const QStringList marcadas{"EM/0", "R2/0", "R3/0"};
    const auto temporales = [&](const QString& patron) {
        return folderFiles().filter(QRegularExpression(patron));
    };
    enum class Bloqueo { SoloLectura, Carpeta };
    struct Case {
        const char* what;
        Bloqueo bloqueo;
        bool packed;
        std::function<void()> dano; // what became of the files after the kill
        QString box;                // while blocked
        QStringList blocked;        // the receipts meanwhile
        int record;                 // the records meanwhile
        QString after;              // once unblocked; none when empty
        QStringList receiptsAfter;
        QStringList filesAfter;
    } cases[] = {
        {"a database opened read-only, the file whole", Bloqueo::SoloLectura, false, [] {},
         kInterrumpida +
             QStringLiteral("\r\rNo se puede completar ahora: la base de datos es de sólo lectura. Mientras tanto sus "
                            "recibos figuran como emitidos, pero el fichero de remesa \"") +
             kFileName + QStringLiteral("\", en la carpeta \"") + carpeta +
             QStringLiteral("\", no está listo para enviarlo al banco.\r\rSe completará en cuanto se abra la base de "
                            "datos con permiso para escribir en ella: compruebe que el archivo de la base de datos y su "
                            "carpeta admiten cambios (permisos, unidad protegida contra escritura) y ábrala de nuevo."),
         marcadas, 1,
         textoCompletada(QStringLiteral("el fichero de remesa \"") + kFileName + u'"', carpeta), marcadas, {kFileName}},
        {"a database opened read-only, packed, both already named", Bloqueo::SoloLectura, true,
         [&] {
             const QRegularExpression sufijo(QStringLiteral("\\.[0-9a-f]{12}\\.[A-Za-z0-9]{6}\\.tmp$"));
             for (const QString& t : temporales(QStringLiteral("\\.tmp$")))
                 QFile::rename(folder() + t, folder() + QString(t).remove(sufijo));
         },
         QString(), marcadas, 1,
         QStringLiteral("Una remesa generada en esta base de datos figuraba sin terminar, pero ") + ambos +
             QStringLiteral(" ya tenían su nombre definitivo, en la carpeta \"") + carpeta +
             QStringLiteral("\": se completó antes (por ejemplo, antes de volver a poner una copia de seguridad de la "
                            "base de datos, o justo antes de cerrarse el programa). No se ha cambiado nada.\r\rSi ya los "
                            "envió al banco, no los envíe otra vez: sus 3 recibos figuran como emitidos y el banco los "
                            "cobraría dos veces. Si no los envió, están listos para enviarlos."),
         marcadas, {kFileName, zip}},
        {"a folder that cannot be changed, the file whole", Bloqueo::Carpeta, false, [] {},
         sinPermiso +
             QStringLiteral("En ella espera, completo con un nombre provisional, el fichero de remesa \"") + kFileName +
             QStringLiteral("\": falta darle su nombre para enviarlo al banco. Sus recibos ya figuran como emitidos.") +
             queHacer,
         marcadas, 1,
         textoCompletada(QStringLiteral("el fichero de remesa \"") + kFileName + u'"', carpeta), marcadas, {kFileName}},
        {"a folder that cannot be changed, packed, the file named and its archive lost", Bloqueo::Carpeta, true,
         [&] {
             const QString t = temporales(QStringLiteral("\\.PR1\\.[0-9a-f]{12}\\.[A-Za-z0-9]{6}\\.tmp$")).value(0);
             QFile::rename(folder() + t, folder() + kFileName);
             for (const QString& a : temporales(QStringLiteral("\\.zip\\.[0-9a-f]{12}\\.[A-Za-z0-9]{6}\\.tmp$")))
                 QFile::remove(folder() + a);
         },
         sinPermiso + QStringLiteral("En ella quedaron a medias ") + ambos +
             QStringLiteral(", y sus recibos figuran como emitidos sin un fichero completo que los cobre: al retirar lo "
                            "que quedó, volverán a estar pendientes de enviar al banco, con su marca de \"Próx. Remesa\".") +
             queHacer,
         marcadas, 1,
         kInterrumpida + QStringLiteral("\r\rNo se ha podido completar: falta o está incompleto alguno de ") + ambos +
             QStringLiteral(" en la carpeta \"") + carpeta +
             QStringLiteral("\". Los 3 recibos que incluía, por 40,75 €, vuelven a estar pendientes de enviar al banco, con su marca "
                            "de \"Próx. Remesa\".\r\rGenere la remesa de nuevo."),
         sinMarcar, {}},
        {"a folder that cannot be changed, the file cut short", Bloqueo::Carpeta, false,
         [&] {
             const QString t = temporales(QStringLiteral("\\.tmp$")).value(0);
             QFile(folder() + t).resize(5 * 164);
         },
         deshecha, sinMarcar, 0, QString(), sinMarcar, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(matadaTrasLasMarcas(c.packed));
        c.dano();
        const QStringList dejados = folderFiles();
        {
            std::optional<testsupport::CarpetaInmutable> cerrada;
            if (c.bloqueo == Bloqueo::Carpeta) {
                cerrada.emplace(carpeta);
                if (!cerrada->puesta())
                    GTEST_SKIP() << "the file system does not let a folder be made immutable here";
            }
            prompts->clear();
            if (!c.box.isEmpty())
                prompts->expect(c.box, mb::Exclamation, kTitle, mb::OK);
            app::DataEnv::openTARVO();
            if (c.bloqueo == Bloqueo::SoloLectura)
                readOnlyDatabase();
            EXPECT_TRUE(invoices::Recibos::TerminaRemesasEnCurso());
            EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
            EXPECT_EQ(prompts->messageBoxes().size(), c.box.isEmpty() ? 0u : 1u);
            if (c.bloqueo == Bloqueo::SoloLectura)
                readOnlyDatabase(false);
            EXPECT_EQ(receiptStates(), c.blocked);
            EXPECT_EQ(registros(), c.record);
            // Nothing in the folder changed: what stays there is said.
            EXPECT_EQ(folderFiles(), dejados);

            // A remittance on this desk goes on past the box: to the check
            // of what is left to send.
            if (c.bloqueo == Bloqueo::Carpeta && c.record == 1) {
                QTemporaryDir otra;
                app::Globales::PATHRECIBOS = otra.path() + u'/';
                prompts->clear();
                prompts->expect(c.box, mb::Exclamation, kTitle, mb::OK);
                prompts->expect(QStringLiteral("La operación no se puede realizar: No existe ninguna factura que cumpla "
                                               "los requisitos para incluirse en el fichero de remesa de recibos."),
                                mb::Critical, kTitle, mb::OK);
                EXPECT_EQ(remit(), 0);
                EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
                app::Globales::PATHRECIBOS = folder();
                EXPECT_EQ(registros(), 1);
            }
        }

        // Unblocked, the next opening settles it.
        prompts->clear();
        if (!c.after.isEmpty())
            prompts->expect(c.after,
                            c.receiptsAfter == marcadas && c.after.startsWith(kInterrumpida) ? mb::Information
                                                                                             : mb::Exclamation,
                            kTitle, mb::OK);
        abreComoElPrograma();
        EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
        EXPECT_EQ(prompts->messageBoxes().size(), c.after.isEmpty() ? 0u : 1u);
        EXPECT_EQ(receiptStates(), c.receiptsAfter);
        EXPECT_EQ(registros(), 0);
        EXPECT_EQ(folderFiles(), c.filesAfter);
    }
}

// A packed remittance whose file took its name while its archive was lost
// is undone: at no moment are its receipts pending again while that file
// still stands whole under its final name (killed there, it would charge
// them a second time).
TEST_F(RemesaInterrumpida, TakingTheMarksBackNeverLeavesTheirFileUnderItsName)
{
    ASSERT_TRUE(matadaTrasLasMarcas(true));
    const QStringList temporales = folderFiles();
    ASSERT_EQ(temporales.size(), 2);
    for (const QString& t : temporales) {
        if (t.contains(QStringLiteral(".zip.")))
            ASSERT_TRUE(QFile::remove(folder() + t));
        else
            ASSERT_TRUE(QFile::rename(folder() + t, finalPath()));
    }

    app::DataEnv::openTARVO();
    struct Visto {
        QString final;
        int commits = 0;
        int conFichero = 0;
    } visto{finalPath()};
    sqlite3_commit_hook(
        app::DataEnv::TARVO().handle(),
        [](void* datos) {
            auto* v = static_cast<Visto*>(datos);
            ++v->commits;
            if (QFileInfo::exists(v->final))
                ++v->conFichero;
            return 0;
        },
        &visto);
    prompts->clear();
    prompts->expect(kInterrumpida + QStringLiteral("\r\rNo se ha podido completar: falta o está incompleto alguno de los "
                                                   "ficheros de remesa \"") +
                        kFileName + QStringLiteral("\" y \"") + kFileName +
                        QStringLiteral(".zip\" en la carpeta \"") + receipts.path() +
                        QStringLiteral("\". Los 3 recibos que incluía, por 40,75 €, vuelven a estar pendientes de enviar al banco, "
                                       "con su marca de \"Próx. Remesa\".\r\rGenere la remesa de nuevo."),
                    mb::Exclamation, kTitle, mb::OK);
    EXPECT_TRUE(invoices::Recibos::TerminaRemesasEnCurso());
    sqlite3_commit_hook(app::DataEnv::TARVO().handle(), nullptr, nullptr);
    EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(visto.commits, 1);
    EXPECT_EQ(visto.conFichero, 0) << "the receipts were pending again while their file stood under its name";
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"}));
    EXPECT_EQ(registros(), 0);
    EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
}

// The marks' commit is synced, the journal's deletion included, whatever the
// connection's own setting, which comes back afterwards; the file's record
// is written with the marks.
TEST_F(RemesaInterrumpida, TheMarksCommitIsDurableAndCarriesTheFilesRecord)
{
    std::vector<int> vistos;
    int anotados = -1;
    invoices::Recibos::setAlLlegarA([&](PuntoRemesa punto) {
        const auto sincronia = [] {
            return platform::CLng(
                app::DataEnv::TARVO().database().query(QStringLiteral("PRAGMA synchronous")).value(0, 0));
        };
        if (punto == PuntoRemesa::MarcasSinConfirmar) {
            vistos.push_back(sincronia());
            anotados = platform::CLng(app::DataEnv::TARVO().database()
                                          .query(QStringLiteral("SELECT COUNT(*) FROM REMESAS_EN_CURSO"))
                                          .value(0, 0));
        }
        if (punto == PuntoRemesa::Renombrada)
            vistos.push_back(sincronia());
    });
    expectNamedAndMarked(finalPath(), 3);
    EXPECT_EQ(remit(), 2);
    invoices::Recibos::setAlLlegarA(nullptr);
    EXPECT_EQ(vistos, (std::vector<int>{3, 1})); // EXTRA, then NORMAL again
    EXPECT_EQ(anotados, 1);
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(folderFiles(), QStringList{kFileName});
}

} // namespace
