// A remittance that fails while its file is written: the step's message,
// result 0, nothing under the final name but the file the user agreed to
// replace, no update offered and no receipt state changed; and one whose
// file cannot take its name once the receipts are marked.

#include "tests/support/CarpetaCerrada.h"
#include "tests/support/CarpetaDeRed.h"
#include "tests/support/DiarioDelFichero.h"
#include "tests/support/GeneraRemesaPrueba.h"
#include "tests/support/MontajeSoloLectura.h"

#include "invoices/RemesaEnCurso.h"

#include "invoices/FacturasRemesa.h"

#include "platform/VbError.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace generaremesa;

namespace {

// Fails the n-th record written (1-based), the close or the rename.
class FicheroQueFalla : public invoices::FicheroRemesa {
public:
    FicheroQueFalla(const QString& ruta, int registro, bool cierre, bool renombre)
        : FicheroRemesa(ruta), registro_(registro), cierre_(cierre), renombre_(renombre)
    {
    }

protected:
    bool escribeBytes(const QByteArray& bytes) override
    {
        return ++escritos_ != registro_ && FicheroRemesa::escribeBytes(bytes);
    }
    bool cierra() override { return FicheroRemesa::cierra() && !cierre_; }
    bool renombra(const QString& desde, const QString& hasta) override
    {
        return !renombre_ && FicheroRemesa::renombra(desde, hasta);
    }

private:
    int registro_;
    bool cierre_;
    bool renombre_;
    int escritos_ = 0;
};

// The same failures on a disk with no room left.
class FicheroEnDiscoLleno : public FicheroQueFalla {
public:
    using FicheroQueFalla::FicheroQueFalla;

protected:
    bool discoLleno() const override { return true; }
};

// Refuses the name, and before that runs `antes` (which may break what
// comes next).
class FicheroSinNombre : public invoices::FicheroRemesa {
public:
    FicheroSinNombre(const QString& ruta, std::function<void()> antes) : FicheroRemesa(ruta), antes_(std::move(antes)) {}

protected:
    bool renombra(const QString&, const QString&) override
    {
        antes_();
        return false;
    }

private:
    std::function<void()> antes_;
};

QString replaceByName(const QString& name)
{
    return QStringLiteral("¡El fichero \"") + name + QStringLiteral("\" ya existe.") + u'\r' + u'\r' +
           QStringLiteral("¿Desea reemplazarlo?");
}

class RemesaFallosTest : public GeneraRemesaTest {
protected:
    // Receipts "PE" and "D1" of two payers.
    void twoReceipts()
    {
        addPayer(QStringLiteral("11111111H"), QStringLiteral("ALONSO"), 10001);
        addPayer(QStringLiteral("22222222J"), QStringLiteral("MUÑOZ"), 10002);
        addInvoice({.number = QStringLiteral("00001"), .payer = QStringLiteral("11111111H"), .user = 10001});
        addInvoice({.number = QStringLiteral("00002"), .receipt = QStringLiteral("D1"), .payer = QStringLiteral("22222222J"),
                    .user = 10002});
        numbers = {QStringLiteral("00001"), QStringLiteral("00002")};
    }

    // No connection of the test's or the program's left open on the file.
    void cierraConexiones()
    {
        if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
            app::DataEnv::TARVO().Close();
        db.connection().Close();
    }

    // The texts of the boxes shown, in order.
    QStringList shownTexts() const
    {
        QStringList shown;
        for (const platform::MessageBoxRequest& box : prompts->messageBoxes())
            shown << box.text;
        return shown;
    }
};

TEST_F(RemesaFallosTest, EveryFailureEndsWithoutFileUpdateOrSuccess)
{
    twoReceipts();
    const QString diskFull = QStringLiteral("Nº 57");
    const QString ioError = platform::VbError(platform::vberr::DeviceIOError).description();

    struct Case {
        const char* what;
        int failingRecord; // headers 1-2, receipts 3-4 and 5-6, totals 7-8
        bool failingClose;
        bool failingRename;
        QString breakIt;                 // SQL run before, undone after
        QString mendIt;
        QStringList boxes;               // after the name's questions
    } cases[] = {
        {"disk full at the first header", 1, false, false, {}, {},
         {QStringLiteral("Error al cargar la cabecera del fichero (presentador)")}},
        {"disk full at the second header", 2, false, false, {}, {},
         {QStringLiteral("Error al cargar la cabecera del fichero (ordenante)")}},
        {"disk full at the second receipt", 5, false, false, {}, {},
         {QStringLiteral("Error al generar siguiente recibo: \rNIF: 22222222J - PAGADOR: MUÑOZ, ANA\r\rNº 57 - ") + ioError,
          kWriteFailed}},
        {"disk full at the totals", 7, false, false, {}, {}, {diskFull + u'\r' + ioError, kWriteFailed}},
        {"an invoice without its payer", 0, false, false,
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET NIF_PAG = NULL WHERE NUMFACT_FACTPAG = '00002'"),
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET NIF_PAG = '22222222J' WHERE NUMFACT_FACTPAG = '00002'"),
         {QStringLiteral("Revise la Factura Nº 00002 (Nº usuario 0000): falta el dato \"NIF del pagador\" (NIF_PAG)."),
          kWriteFailed}},
        {"a failing close", 0, true, false, {}, {}, {kWriteFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The user agreed to replace last month's file of the same name.
        QFile previous(finalPath());
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("remesa anterior");
        previous.close();
        if (!c.breakIt.isEmpty())
            db.execute(c.breakIt);
        makeFile = [&c](const QString& path) {
            return std::make_unique<FicheroQueFalla>(path, c.failingRecord, c.failingClose, c.failingRename);
        };
        summaries.clear();
        prompts->clear();
        prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
        prompts->expect(replaceByName(kFileName), mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
        prompts->answer(mb::Yes); // the question with size and date
        for (int i = 0; i < c.boxes.size(); ++i)
            prompts->answer(mb::OK);

        EXPECT_EQ(remit(), 0);

        const QStringList shown = shownTexts();
        EXPECT_EQ(shown.mid(3), c.boxes);
        EXPECT_TRUE(summaries.empty());
        EXPECT_EQ(bytesOf(finalPath()), QByteArray("remesa anterior"));
        EXPECT_EQ(QDir(receipts.path()).entryList(QDir::Files), QStringList{kFileName});
        EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D1/1"}));
        if (!c.mendIt.isEmpty())
            db.execute(c.mendIt);
    }

    // A new name and a failure: no file of that name is left.
    makeFile = [](const QString& path) { return std::make_unique<FicheroQueFalla>(path, 5, false, false); };
    QFile::remove(finalPath());
    prompts->clear();
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->answer(mb::OK);
    prompts->expect(kWriteFailed, mb::Critical, kTitle, mb::OK);
    EXPECT_EQ(remit(), 0);
    EXPECT_TRUE(QDir(receipts.path()).isEmpty());
}

// A receipts folder that takes no file when the remittance is written: one
// that went away after the name was chosen, or one that cannot be written
// (said before the name is asked). The box says which, where and what to
// do; no file, no receipt changed.
TEST_F(RemesaFallosTest, AReceiptsFolderThatTakesNoFileIsNamedWithWhatHappened)
{
    twoReceipts();
    const QString tail = QStringLiteral("\r\rElija otra carpeta de recibos en \"Configuración\" > \"Opciones...\" y "
                                        "genere la remesa de nuevo. No se ha generado ningún fichero ni se ha cambiado "
                                        "ningún recibo.");
    const QString gone = receipts.path() + QStringLiteral("/MARZO");
    struct Case {
        const char* what;
        QString folder;
        bool removed; // the folder goes away once the name is chosen
        QString why;
    } cases[] = {
        {"a folder gone", gone, true,
         QStringLiteral("la carpeta no existe (se ha borrado, se ha movido o su unidad no está conectada).")},
        {"a folder that cannot be written", QStringLiteral("/proc"), false,
         QStringLiteral("la carpeta no admite cambios (es de sólo lectura o falta permiso para escribir en ella).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(!c.removed || QDir().mkpath(c.folder));
        app::Globales::PATHRECIBOS = c.folder + u'/';
        makeFile = [&c](const QString& path) {
            if (c.removed)
                QDir(c.folder).removeRecursively();
            return std::make_unique<invoices::FicheroRemesa>(path);
        };
        prompts->clear();
        if (c.removed)
            prompts->expect(nameQuestion(c.folder + u'/' + kFileName), mb::YesNo + mb::Question, kTitle, mb::No);
        prompts->expect(QStringLiteral("No se puede crear el fichero de remesa en la carpeta de recibos \"") + c.folder +
                            QStringLiteral("\": ") + c.why + tail,
                        mb::Critical, kTitle, mb::OK);
        EXPECT_EQ(remit(), 0);
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_TRUE(summaries.empty());
        EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D1/1"}));
    }
}

// Whoever calls the remittance, of a run or grouped: a database that
// cannot be written, or a receipts folder that is gone and cannot be made
// again or that takes no file, is said before anything is asked; no file,
// no receipt changed.
TEST_F(RemesaFallosTest, ARemittanceThatCouldNotBeMadeSaysWhyBeforeAnythingIsAsked)
{
    twoReceipts();
    const auto folderBox = [](const QString& folder, const QString& why) {
        return QStringLiteral("No se puede crear el fichero de remesa en la carpeta de recibos \"") + folder +
               QStringLiteral("\": ") + why +
               QStringLiteral("\r\rElija otra carpeta de recibos en \"Configuración\" > \"Opciones...\" y genere la "
                              "remesa de nuevo. No se ha generado ningún fichero ni se ha cambiado ningún recibo.");
    };
    const QString gone = receipts.path() + QStringLiteral("/UNIDAD/RECIBOS");
    struct Case {
        const char* what;
        bool readOnly;
        QString folder;
        QString box;
        int icon;
    } cases[] = {
        {"a database that cannot be written", true, receipts.path(),
         QStringLiteral("La base de datos es de sólo lectura: no se puede generar la remesa.\r\rCompruebe que el archivo "
                        "de la base de datos y su carpeta admiten cambios (permisos, unidad protegida contra escritura) y "
                        "repita la operación.\r\rNo se ha generado ningún fichero ni se ha cambiado ningún recibo."),
         mb::OKOnly + mb::Exclamation},
        {"a receipts folder gone", false, gone,
         folderBox(gone, QStringLiteral("la carpeta no existe y no se puede crear (se ha borrado o movido la carpeta "
                                        "que la contiene, o su unidad no está conectada).")),
         mb::Critical},
        {"a receipts folder that takes no file", false, QStringLiteral("/proc"),
         folderBox(QStringLiteral("/proc"),
                   QStringLiteral("la carpeta no admite cambios (es de sólo lectura o falta permiso para escribir en ella).")),
         mb::Critical},
    };
    for (const bool grouped : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(grouped ? "grouped: " : "run: ") + c.what);
            app::Globales::PATHRECIBOS = c.folder + u'/';
            readOnlyDatabase(c.readOnly);
            prompts->clear();
            prompts->expect(c.box, c.icon, kTitle, mb::OK);
            EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(grouped, run(), services()), 0);
            readOnlyDatabase(false);
            EXPECT_EQ(prompts->pendingAnswers(), 0u);
            EXPECT_EQ(prompts->messageBoxes().size(), 1u) << shownTexts().join(u'\n').toStdString();
            EXPECT_TRUE(defaults.empty());
            EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
            EXPECT_FALSE(QFileInfo::exists(gone));
            EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D1/1"}));
        }
    }
}

// The database on a share that lets its file change but takes no new file
// beside it, so that no write can make its journal: the remittance says so
// before anything is asked, as it says a read-only database; no file, no
// receipt changed.
class RemesaCarpetaCerradaTest : public RemesaFallosTest {
protected:
    testsupport::CarpetaDeRed enRed;
    testsupport::CarpetaCerrada carpeta;
};

TEST_F(RemesaCarpetaCerradaTest, ADatabaseFolderThatTakesNoNewFileIsSaidBeforeAnythingIsAsked)
{
    twoReceipts();
    carpeta.cierra(QFileInfo(db.path()).absolutePath());
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "run");
        prompts->clear();
        prompts->expect(QStringLiteral("La carpeta de la base de datos no deja crear en ella los archivos que el "
                                       "programa necesita junto a la base de datos: no se puede generar la remesa.\r\r"
                                       "Pida a quien administre esa carpeta (o el recurso compartido de la red donde "
                                       "está) que permita crear y borrar archivos en ella, o quite lo que ocupe el lugar "
                                       "de esos archivos, y repita la operación.\r\rNo se ha generado ningún fichero ni "
                                       "se ha cambiado ningún recibo."),
                        mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(grouped, run(), services()), 0);
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(prompts->messageBoxes().size(), 1u) << shownTexts().join(u'\n').toStdString();
        EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
    }
    carpeta.abre();
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D1/1"}));
}

// A folder under the name of the database's journal, met by the
// remittance's own check before anything is asked: its box names it.
TEST_F(RemesaCarpetaCerradaTest, AFolderInTheWayOfTheJournalIsNamed)
{
    twoReceipts();
    const QString enMedio = db.path() + QStringLiteral("-journal");
    ASSERT_TRUE(QDir().mkdir(enMedio));
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "run");
        prompts->clear();
        prompts->expect(QStringLiteral("No se puede escribir en la base de datos '") + db.path()
                            + QStringLiteral("': junto a ella hay una carpeta llamada '") + QFileInfo(enMedio).fileName()
                            + QStringLiteral("' donde se tiene que crear un archivo de trabajo de la base de datos. "
                                             "Quite esa carpeta o cámbiele el nombre.\r\rNo se ha generado ningún "
                                             "fichero ni se ha cambiado ningún recibo."),
                        mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(grouped, run(), services()), 0);
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(prompts->messageBoxes().size(), 1u) << shownTexts().join(u'\n').toStdString();
        EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
    }
    ASSERT_TRUE(QDir().rmdir(enMedio));
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D1/1"}));
}

// The disk of the receipts folder fills up while the file is written: one
// box names the disk and the folder, instead of the supplier or the payer
// whose receipt was being written.
TEST_F(RemesaFallosTest, AFullDiskIsNamedAndNothingIsKeptOrChanged)
{
    twoReceipts();
    const QString full = QStringLiteral("No queda espacio en el disco de la carpeta de recibos \"") + receipts.path() +
                         QStringLiteral("\": el fichero de remesa no se ha podido grabar entero.\r\rLibere espacio en "
                                        "ese disco, o elija otra carpeta de recibos en \"Configuración\" > "
                                        "\"Opciones...\", y genere la remesa de nuevo. No se ha generado ningún fichero "
                                        "ni se ha cambiado ningún recibo.");
    struct Case {
        const char* what;
        int failingRecord;
        bool failingClose;
        QStringList boxes;
    } cases[] = {
        {"at the first header", 1, false, {full}},
        // Before, a box blaming that payer's receipt came first.
        {"at the second receipt", 5, false, {full}},
        {"at the totals", 7, false, {full}},
        {"at the close", 0, true, {full}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeFile = [&c](const QString& path) {
            return std::make_unique<FicheroEnDiscoLleno>(path, c.failingRecord, c.failingClose, false);
        };
        summaries.clear();
        prompts->clear();
        prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
        for (int i = 0; i < c.boxes.size(); ++i)
            prompts->answer(mb::OK);
        EXPECT_EQ(remit(), 0);
        const QStringList shown = shownTexts();
        EXPECT_EQ(shown.mid(1), c.boxes);
        EXPECT_EQ(prompts->messageBoxes().back().flags, mb::Critical);
        EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
        EXPECT_TRUE(summaries.empty());
        EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D1/1"}));
    }
}

TEST_F(RemesaFallosTest, AFileThatCannotTakeItsNameLeavesTheReceiptsAsTheyWere)
{
    twoReceipts();
    makeFile = [](const QString& path) { return std::make_unique<FicheroQueFalla>(path, 0, false, true); };
    const QString noName =
        QStringLiteral("No se ha podido dar su nombre al fichero de remesa en la carpeta \"") + receipts.path() + u'"' + u'.';

    // Marked, then refused its name: the marks are undone.
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    prompts->expect(noFileBox(noName + QStringLiteral("\r\rLos recibos vuelven a su estado anterior y a tener la marca de "
                                                      "\"Próx. Remesa\".")),
                    mb::Critical, kTitle, mb::OK);
    EXPECT_EQ(remit(), 0);
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D1/1"}));
    // Both qualify again for the next remittance.
    EXPECT_EQ(invoices::Recibos::NumFacturasReciboActivo(false, run()), 2);
    EXPECT_TRUE(folderFiles().isEmpty());

    // Kept unmarked, and refused its name.
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(rows({noName, QString(), QStringLiteral("No se ha generado ningún fichero de remesa.")}), mb::Critical,
                    kTitle, mb::OK);
    EXPECT_EQ(remit(), 0);
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D1/1"}));
    EXPECT_TRUE(folderFiles().isEmpty());
    EXPECT_TRUE(summaries.empty());

    // Nor can the marks be undone: the next opening of the database does it.
    makeFile = [this](const QString& path) {
        return std::make_unique<FicheroSinNombre>(path, [this] { readOnlyDatabase(); });
    };
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    prompts->expect(rows({noName, QString(),
                          QStringLiteral("Los 2 recibos de la remesa han quedado como emitidos sin fichero que los cobre: "
                                         "volverán a su estado anterior, con su marca de \"Próx. Remesa\", la próxima vez "
                                         "que se abra la base de datos o se genere una remesa.")}),
                    mb::Critical, kTitle, mb::OK);
    EXPECT_EQ(remit(), 0);
    readOnlyDatabase(false);
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R1/0"}));
    EXPECT_TRUE(folderFiles().isEmpty());

    prompts->expect(QStringLiteral("Una remesa generada en esta base de datos quedó sin terminar (el programa se cerró o "
                                   "no pudo terminar de guardar su fichero) cuando sus recibos ya estaban marcados como "
                                   "emitidos.\r\rNo se ha podido completar: falta o está incompleto el fichero de remesa \"") +
                        kFileName + QStringLiteral("\" en la carpeta \"") + receipts.path() +
                        QStringLiteral("\". Los 2 recibos que incluía, por 20,00 €, vuelven a estar pendientes de enviar al "
                                       "banco, con su marca de \"Próx. Remesa\".\r\rGenere la remesa de nuevo."),
                    mb::Exclamation, kTitle, mb::OK);
    app::DataEnv::openTARVO();
    EXPECT_TRUE(invoices::Recibos::TerminaRemesasEnCurso());
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D1/1"}));
}

// The database's journal, and a folder beside the file under the name of a
// file that journal never makes (the rollback journal makes no -wal or -shm
// file, WAL no -journal file): the remittance, per run and grouped, is made
// and its receipts marked; the file keeps its journal.
TEST_F(RemesaFallosTest, AFolderUnderTheNameOfAFileTheJournalNeverMakesStopsNothing)
{
    twoReceipts();
    for (const bool grouped : {false, true}) {
        for (const testsupport::CasoCarpetaAjena& c : testsupport::kCarpetasAjenas) {
            SCOPED_TRACE(std::string(grouped ? "grouped: " : "run: ") + c.que);
            db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = CASE NUMFACT_FACTPAG WHEN "
                                      "'00002' THEN 'D1' ELSE 'PE' END, PROXREM_FACTPAG = -1"));
            for (const QString& f : folderFiles())
                QFile::remove(receipts.filePath(f));
            // Every connection opened again after the folder is made.
            cierraConexiones();
            {
                const testsupport::CarpetaAjena carpeta(db.path(), c);
                db.connection().Open();
                const QString path = grouped ? receipts.filePath(QStringLiteral("00123_REC20120405.PR1")) : finalPath();
                prompts->clear();
                expectNamedAndMarked(path, 2);
                EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(grouped, run(), services()), 2);
                EXPECT_EQ(prompts->pendingAnswers(), 0u);
                EXPECT_EQ(prompts->messageBoxes().size(), 5u) << shownTexts().join(u'\n').toStdString();
                EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R1/0"}));
                EXPECT_EQ(folderFiles(), QStringList{QFileInfo(path).fileName()});
                cierraConexiones();
                EXPECT_EQ(testsupport::enWal(db.path()), c.wal);
            }
            db.connection().Open();
        }
    }
}

// The database on a read-only medium (a write-protected stick, a share
// mounted read-only), in either journal: the remittance, per run and
// grouped, says before anything is asked that the database is read-only,
// not that its folder takes no new file; no file, no receipt changed.
TEST_F(RemesaFallosTest, OnAReadOnlyMediumTheRemittanceSaysTheDatabaseIsReadOnly)
{
    twoReceipts();
    for (const bool wal : {true, false}) {
        SCOPED_TRACE(wal ? "WAL" : "the rollback journal");
        cierraConexiones();
        testsupport::poneDiario(db.path(), wal);
        const auto visto = testsupport::enSoloLectura(QFileInfo(db.path()).absolutePath(), [this] {
            QStringList dicho;
            for (const bool grouped : {false, true})
                dicho << QString::number(invoices::Recibos::FicheroRecibosUsuarios(grouped, run(), services()));
            return dicho;
        });
        db.connection().Open();
        if (!visto)
            return;
        const QString box = QStringLiteral(
            "La base de datos es de sólo lectura: no se puede generar la remesa.\r\rCompruebe que el archivo de la base "
            "de datos y su carpeta admiten cambios (permisos, unidad protegida contra escritura) y repita la "
            "operación.\r\rNo se ha generado ningún fichero ni se ha cambiado ningún recibo.");
        const QString shown = testsupport::caja(mb::OKOnly + mb::Exclamation, box);
        EXPECT_EQ(visto->cajas, (QStringList{shown, shown}));
        EXPECT_EQ(visto->dicho, (QStringList{"0", "0"}));
        EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
        EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D1/1"}));
        EXPECT_EQ(testsupport::enWal(db.path()), wal);
    }
}

} // namespace
