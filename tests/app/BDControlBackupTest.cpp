// Database backups in temporary folders with a clock that moves on 100 ms at
// every reading: when a backup is made, what the archive holds, how the
// automatic archives are rotated, and what a failed packing leaves.

#include "app/BDControl.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "app/SecuritySettings.h"
#include "app/SignIn.h"
#include "app/SoloLectura.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/WaitCursor.h"
#include "platform/ErrorReport.h"
#include "platform/ZipArchive.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseFileCopy.h"
#include "platform/db/DatabasePassword.h"
#include "platform/db/SqliteDatabase.h"
#include "tarvolib/frmBarraProgreso.h"

#include "tests/support/DatabaseFixture.h"
#include "tests/support/DiscoLleno.h"
#include "tests/support/ComoEmpleado.h"
#include "tests/support/DiarioDelFichero.h"
#include "tests/support/MontajeSoloLectura.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace mb = platform::mb;
namespace BD = app::BDControl;
namespace G = app::Globales;

namespace {

const QString kStamp = QStringLiteral("20260305102030");
const QString kClosingCopia = QStringLiteral(") en procedimiento CopiaDeSeguridadBD del Módulo BDControl.");
const QString kMissingFolder = QStringLiteral(
    "Imposible hacer la copia de seguridad de la Base de Datos: La carpeta de destino (Backup) no existe o no es "
    "accesible.");

platform::DateValue start() { return platform::DateValue(QDate(2026, 3, 5), QTime(10, 20, 30)); }

// Moves on 100 ms at every reading and notes what the progress window shows
// at that moment.
class ProgressClock : public platform::Clock {
public:
    platform::DateValue now() const override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<tarvolib::frmBarraProgreso*>(widget);
            if (window && window->isVisible()) {
                const QString seen = window->windowTitle() + QLatin1Char('|') + window->lbl_mensaje()->text();
                if (seen_.isEmpty() || seen_.back() != seen)
                    seen_ << seen;
            }
        }
        current_ += 100;
        return platform::fromMilliseconds(current_);
    }
    void set(platform::DateValue value) { current_ = platform::toMilliseconds(value); }
    // Each distinct "caption|message" of the progress window, in order.
    const QStringList& seen() const { return seen_; }

private:
    mutable qint64 current_ = 0;
    mutable QStringList seen_;
};

bool progressWindowOpen()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<tarvolib::frmBarraProgreso*>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

QString successText(const QString& first, const QString& path)
{
    return first + QStringLiteral("\r\rFichero creado: \r\r    ") + path;
}

class BDControlBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(backups_.isValid());
        previousHome_ = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home_.path().toUtf8());
        G::ResetWorkingState();
        G::PATHBD = db_.path();
        G::PATHBACKUP = backups_.path();
        G::CSAUTOMATICA = true;
        G::CSMOMENTO = 2;
        G::CSNUMMAX = 0;
        clock_->set(start());
        previousClock_ = platform::setClock(clock_);
        previousPacker_ = BD::setArchivePacker(nullptr);
    }

    void TearDown() override
    {
        BD::setArchivePacker(previousPacker_);
        platform::setClock(previousClock_);
        G::ResetWorkingState();
        qputenv("TARVO_HOME", previousHome_);
        EXPECT_FALSE(progressWindowOpen());
        EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
    }

    // Everything in a folder, hidden files included.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList entries() const { return entries(backups_.path()); }
    // A listing as one printable line.
    static std::string line(const QStringList& names) { return names.join(QStringLiteral(" ")).toStdString(); }

    // A file in folder with the modification time given.
    static void makeFile(const QString& folder, const QString& name, const QDateTime& modified,
                         const QByteArray& contents = QByteArray("PK"))
    {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        ASSERT_TRUE(file.flush()); // a write at close would move the time on again
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    static QString archivePath(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

    // The archive holds one entry, the copy under its bare name, that is a
    // sound, compacted database without the password gate and with the live
    // database's rows.
    void expectCompactedCopyInside(const QString& archive, const QString& entry)
    {
        EXPECT_EQ(platform::zipEntryNames(archive), QStringList{entry});
        const QByteArray bytes = platform::readZipEntry(archive, entry);
        ASSERT_FALSE(bytes.isNull());
        QTemporaryDir out;
        const QString extracted = out.filePath(entry);
        {
            QFile file(extracted);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QString problem;
        EXPECT_TRUE(platform::db::quickCheckDatabaseFile(extracted, &problem)) << problem.toStdString();
        platform::db::SqliteDatabase copy;
        copy.open(extracted, platform::db::OpenMode::ReadOnly);
        EXPECT_FALSE(platform::db::hasDatabasePassword(copy.handle()));
        EXPECT_TRUE(platform::db::checkDatabasePassword(copy.handle(), QStringLiteral("cualquiera")));
        EXPECT_EQ(platform::CLng(copy.query(QStringLiteral("PRAGMA freelist_count")).value(0, 0)), 0);
        EXPECT_EQ(platform::CStr(copy.query(QStringLiteral("SELECT NOMBRE_EMPRESA FROM EMPRESAS WHERE "
                                                           "COD_EMPRESA='E77'"))
                                     .value(0, 0)),
                  QStringLiteral("COPIA VIVA"));
    }

    QTemporaryDir home_;
    QTemporaryDir backups_;
    QByteArray previousHome_;
    testsupport::DatabaseFixture db_{{.databasePassword = app::defaultDatabasePassword()}};
    std::shared_ptr<ProgressClock> clock_ = std::make_shared<ProgressClock>();
    std::shared_ptr<platform::Clock> previousClock_;
    BD::EmpaquetadorZip previousPacker_;
    ScriptedPrompts prompts_;
};

} // namespace

TEST_F(BDControlBackup, SettingsThatDoNotAskForTheBackupDoNothing)
{
    struct Case {
        const char* what;
        bool automatic;
        std::int16_t moment;
        std::int16_t csMomento;
    };
    const std::vector<Case> cases = {
        {"automatic backups off, asked at their moment", false, 2, 2},
        {"moment 2 set, asked when the main window loads", true, 1, 2},
        {"moment 1 set, asked when it unloads", true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G::CSAUTOMATICA = c.automatic;
        G::CSMOMENTO = c.csMomento;
        G::PATHBACKUP = backups_.path();
        BD::GestionCopiaSeguridad(c.moment, true);
        EXPECT_TRUE(prompts_->shown().empty());
        EXPECT_TRUE(entries().isEmpty());
        EXPECT_EQ(G::PATHBACKUP, backups_.path()); // not even normalised
    }
}

TEST_F(BDControlBackup, ManualBackupAsksPacksAVerifiedCompactedCopyAndNotesTheDate)
{
    db_.addCompany(QStringLiteral("E77"), QStringLiteral("COPIA VIVA"));
    // Free pages in the live database, for the compaction to drop.
    db_.execute(QStringLiteral("CREATE TABLE RELLENO (X BLOB)"));
    for (int i = 0; i < 40; ++i)
        db_.execute(QStringLiteral("INSERT INTO RELLENO VALUES (zeroblob(4000))"));
    db_.execute(QStringLiteral("DROP TABLE RELLENO"));

    const QString name = QStringLiteral("CSMTARVO_") + kStamp + QStringLiteral("001.mdb");
    const QString archive = archivePath(backups_.path(), name + QStringLiteral(".zip"));
    const QString title = app::appTitle();
    prompts_->expect(QStringLiteral("A continuación se procederá a realizar una Copia de Seguridad\rde la Base de "
                                    "Datos en la siguiente carpeta: \r\r")
                         + backups_.path() + QStringLiteral("\\\r\r\t¿Desea continuar?"),
                     mb::YesNo + mb::Question + mb::DefaultButton1, title, mb::Yes);
    prompts_->expect(successText(QStringLiteral("¡Copia de Seguridad realizada!"), archive),
                     mb::OKOnly + mb::Information, title, mb::OK);

    BD::GestionCopiaSeguridad(0, false);

    ASSERT_EQ(prompts_->shown().size(), 3u);
    EXPECT_EQ(prompts_->shown()[0].kind, platform::ShownPrompt::Kind::Beep);
    EXPECT_EQ(G::PATHBACKUP, backups_.path() + QStringLiteral("\\"));
    EXPECT_EQ(line(entries()), line(QStringList{name + QStringLiteral(".zip")}));
    expectCompactedCopyInside(archive, name);

    const QString caption = QStringLiteral(" Realizando Copia de Seguridad de la Base de Datos...|");
    EXPECT_EQ(clock_->seen(), QStringList({caption + QStringLiteral(" Copiando..."),
                                           caption + QStringLiteral(" Compactando..."),
                                           caption + QStringLiteral(" Comprimiendo (.zip)..."),
                                           caption + QStringLiteral(" ¡Proceso terminado!")}));

    // The date of this backup, in the working state and in the ini file.
    const qint64 notedAt = platform::toMilliseconds(G::CSULTIMAFECHA);
    EXPECT_GE(notedAt, platform::toMilliseconds(start()));
    EXPECT_LE(notedAt, platform::toMilliseconds(start()) + 5000);
    const platform::DateValue noted = G::CSULTIMAFECHA;
    G::CSULTIMAFECHA = platform::DateValue();
    G::LeerIniCSULTIMAFECHA();
    EXPECT_EQ(G::CSULTIMAFECHA, noted);
}

TEST_F(BDControlBackup, NoToTheQuestionWritesNothing)
{
    const platform::DateValue before(QDate(2025, 12, 1), QTime(9, 0));
    G::CSULTIMAFECHA = before;
    prompts_->answer(mb::No);

    BD::GestionCopiaSeguridad(0, false);

    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(G::CSULTIMAFECHA, before);
    EXPECT_FALSE(QFile::exists(G::IniFilePath()));
    EXPECT_TRUE(clock_->seen().isEmpty());
}

TEST_F(BDControlBackup, MissingFolderOrDatabaseStopsWithItsMessage)
{
    const QString missingFolder = backups_.filePath(QStringLiteral("NO_EXISTE"));
    const QString missingDatabase = home_.filePath(QStringLiteral("perdida.mdb"));
    struct Case {
        const char* what;
        bool automatic;
        QString folder;
        QString database;
        QString text;
    };
    const std::vector<Case> cases = {
        {"automatic, no backup folder", true, missingFolder, db_.path(), kMissingFolder},
        {"manual, no backup folder: not offered for creation", false, missingFolder, db_.path(), kMissingFolder},
        {"manual, no database file", false, backups_.path(), missingDatabase,
         QStringLiteral("Imposible hacer la copia de seguridad de la Base de Datos.\rNo se encuentra el fichero de "
                        "la Base de Datos: ")
             + missingDatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G::PATHBACKUP = c.folder;
        G::PATHBD = c.database;
        prompts_->expect(c.text, mb::OKOnly + mb::Critical, app::appTitle(), mb::OK);
        BD::GestionCopiaSeguridad(c.automatic ? 2 : 0, c.automatic);
        EXPECT_EQ(prompts_->pendingAnswers(), 0u);
        EXPECT_EQ(G::PATHBACKUP, c.folder + QStringLiteral("\\"));
        EXPECT_TRUE(entries().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(missingFolder));
    }
}

TEST_F(BDControlBackup, AutomaticArchivesAreRotatedByAgeAfterTheNewOneIsVerified)
{
    // Seven automatic archives whose names run in another order than their
    // ages (day of February = age), and two older manual ones.
    const std::vector<std::pair<QString, int>> automatic = {
        {QStringLiteral("CSATARVO_20260201000000001.mdb.zip"), 7},
        {QStringLiteral("CSATARVO_20260202000000001.mdb.zip"), 1},
        {QStringLiteral("CSATARVO_20260203000000001.mdb.zip"), 6},
        {QStringLiteral("CSATARVO_20260204000000001.mdb.zip"), 2},
        {QStringLiteral("CSATARVO_20260205000000001.mdb.zip"), 5},
        {QStringLiteral("CSATARVO_20260206000000001.mdb.zip"), 3},
        {QStringLiteral("CSATARVO_20260207000000001.mdb.zip"), 4},
    };
    const QStringList manual = {QStringLiteral("CSMTARVO_20260101000000001.mdb.zip"),
                                QStringLiteral("CSMTARVO_20260102000000001.mdb.zip")};
    const QString fresh = QStringLiteral("CSATARVO_") + kStamp + QStringLiteral("001.mdb.zip");
    const auto byAge = [&](std::initializer_list<int> days) {
        QStringList names;
        for (const auto& [name, day] : automatic) {
            if (std::find(days.begin(), days.end(), day) != days.end())
                names << name;
        }
        return names;
    };

    struct Case {
        const char* what;
        std::int16_t kept;
        QStringList automaticLeft;
    };
    const std::vector<Case> cases = {
        {"five kept: the three oldest go", 5, byAge({4, 5, 6, 7})},
        {"one kept: only the new one stays", 1, {}},
        {"seven kept: the oldest goes", 7, byAge({2, 3, 4, 5, 6, 7})},
        {"eight kept: room for all", 8, byAge({1, 2, 3, 4, 5, 6, 7})},
        {"none kept means no limit", 0, byAge({1, 2, 3, 4, 5, 6, 7})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        for (const auto& [name, day] : automatic)
            makeFile(folder.path(), name, QDateTime(QDate(2026, 2, day), QTime(12, 0)));
        for (int i = 0; i < manual.size(); ++i)
            makeFile(folder.path(), manual[i], QDateTime(QDate(2025, 1, 1 + i), QTime(12, 0)));
        G::PATHBACKUP = folder.path();
        G::CSNUMMAX = c.kept;
        G::CSULTIMAFECHA = platform::DateValue();
        clock_->set(start());
        prompts_->expect(successText(QStringLiteral("¡Copia de Seguridad Automática realizada!"),
                                     archivePath(folder.path(), fresh)),
                         mb::OKOnly + mb::Information, app::appTitle(), mb::OK);

        BD::GestionCopiaSeguridad(2, true);

        QStringList expected = c.automaticLeft + manual;
        expected << fresh;
        expected.sort();
        EXPECT_EQ(line(entries(folder.path())), line(expected));
        EXPECT_EQ(G::CSULTIMAFECHA, platform::DateValue());
    }
}

TEST_F(BDControlBackup, CopyNamesNeverReuseAnExistingCopyOrArchive)
{
    const QString base = QStringLiteral("CSATARVO_") + kStamp;
    struct Case {
        const char* what;
        QStringList present;
        QString made;
    };
    const std::vector<Case> cases = {
        {"empty folder", {}, base + QStringLiteral("001.mdb.zip")},
        {"archive 001 present", {base + QStringLiteral("001.mdb.zip")}, base + QStringLiteral("002.mdb.zip")},
        {"loose copy 001 present", {base + QStringLiteral("001.mdb")}, base + QStringLiteral("002.mdb.zip")},
        {"archive 001 and copy 002 present",
         {base + QStringLiteral("001.mdb.zip"), base + QStringLiteral("002.mdb")},
         base + QStringLiteral("003.mdb.zip")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        for (const QString& name : c.present)
            makeFile(folder.path(), name, QDateTime(QDate(2026, 1, 1), QTime(8, 0)), QByteArray("antiguo"));
        G::PATHBACKUP = folder.path();
        clock_->set(start());
        prompts_->expect(successText(QStringLiteral("¡Copia de Seguridad Automática realizada!"),
                                     archivePath(folder.path(), c.made)),
                         mb::OKOnly + mb::Information, app::appTitle(), mb::OK);

        BD::GestionCopiaSeguridad(2, true);

        // Archives stay untouched; a loose copy goes once the new archive is made.
        QStringList expected;
        for (const QString& name : c.present)
            if (name.endsWith(QStringLiteral(".zip")))
                expected << name;
        expected << c.made;
        expected.sort();
        EXPECT_EQ(line(entries(folder.path())), line(expected));
        for (const QString& name : expected) {
            if (name == c.made)
                continue;
            QFile old(QDir(folder.path()).filePath(name));
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("antiguo"));
        }
    }
}

TEST_F(BDControlBackup, TwoBackupsInOneSecondMakeTwoArchives)
{
    db_.addCompany(QStringLiteral("E77"), QStringLiteral("COPIA VIVA"));
    const QString base = QStringLiteral("CSMTARVO_") + kStamp;
    for (const QString& made : {base + QStringLiteral("001.mdb"), base + QStringLiteral("002.mdb")}) {
        SCOPED_TRACE(made.toStdString());
        clock_->set(start());
        prompts_->answer(mb::Yes);
        prompts_->expect(successText(QStringLiteral("¡Copia de Seguridad realizada!"),
                                     archivePath(backups_.path(), made + QStringLiteral(".zip"))),
                         mb::OKOnly + mb::Information, app::appTitle(), mb::OK);
        BD::GestionCopiaSeguridad(0, false);
        EXPECT_EQ(prompts_->pendingAnswers(), 0u);
        expectCompactedCopyInside(archivePath(backups_.path(), made + QStringLiteral(".zip")), made);
    }
    EXPECT_EQ(line(entries()),
              line(QStringList({base + QStringLiteral("001.mdb.zip"), base + QStringLiteral("002.mdb.zip")})));
}

TEST_F(BDControlBackup, AFailedOrUnverifiedPackingDeletesNothingAndKeepsTheCopy)
{
    const QString copyName = QStringLiteral("CSATARVO_") + kStamp + QStringLiteral("001.mdb");
    const QStringList old = {QStringLiteral("CSATARVO_20260201000000001.mdb.zip"),
                             QStringLiteral("CSATARVO_20260202000000001.mdb.zip"),
                             QStringLiteral("CSATARVO_20260203000000001.mdb.zip")};
    QTemporaryDir scratch;
    const QString stranger = scratch.filePath(copyName);
    {
        QFile file(stranger);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no es la copia");
    }
    const QString extra = scratch.filePath(QStringLiteral("LEEME.txt"));
    {
        QFile file(extra);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("de más");
    }

    struct Case {
        const char* what;
        BD::EmpaquetadorZip packer;
        bool reported; // the unverified archive is reported as an error
    };
    const std::vector<Case> cases = {
        {"the packing fails", [](const QString&, const QString&) { return QString(); }, false},
        {"a path is answered but nothing was written",
         [](const QString& archive, const QString&) { return archive; }, false},
        {"the entry is another file of the same name",
         [&](const QString& archive, const QString&) {
             return platform::writeZipArchive(archive, {stranger}) ? archive : QString();
         },
         true},
        {"a second entry beside the copy",
         [&](const QString& archive, const QString& file) {
             return platform::writeZipArchive(archive, {file, extra}) ? archive : QString();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        for (int i = 0; i < old.size(); ++i)
            makeFile(folder.path(), old[i], QDateTime(QDate(2026, 2, 1 + i), QTime(12, 0)));
        G::PATHBACKUP = folder.path();
        G::CSNUMMAX = 1;
        clock_->set(start());
        BD::setArchivePacker(c.packer);
        if (c.reported)
            prompts_->answer(mb::OK);

        BD::GestionCopiaSeguridad(2, true);

        const auto boxes = prompts_->messageBoxes();
        if (c.reported) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].flags, mb::OKOnly + mb::Critical);
            EXPECT_EQ(boxes[0].title, app::appTitle());
            EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Error 75\r (El fichero comprimido ")))
                << boxes[0].text.toStdString();
            EXPECT_TRUE(boxes[0].text.endsWith(kClosingCopia)) << boxes[0].text.toStdString();
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        prompts_->clear();

        QStringList expected = old;
        expected << copyName;
        expected.sort();
        EXPECT_EQ(line(entries(folder.path())), line(expected));
        QString problem;
        EXPECT_TRUE(platform::db::quickCheckDatabaseFile(QDir(folder.path()).filePath(copyName), &problem))
            << problem.toStdString();
    }
}

TEST_F(BDControlBackup, AFailedCompactionStillPacksTheCopy)
{
    // A database under another password: the compaction refuses it.
    testsupport::DatabaseFixture other;
    QString folder = backups_.path();
    prompts_->expect(QStringLiteral("Error -2147217843\r (No es una contraseña válida.) en procedimiento CompactaBD "
                                    "del Módulo BDControl."),
                     mb::OKOnly + mb::Critical, app::appTitle(), mb::OK);

    const QString made = BD::CopiaDeSeguridadBD(other.path(), folder, QStringLiteral("PRUEBA_"), true, true);

    const QString name = QStringLiteral("PRUEBA_") + kStamp + QStringLiteral("001.mdb");
    EXPECT_EQ(made, archivePath(backups_.path(), name + QStringLiteral(".zip")));
    EXPECT_EQ(folder, backups_.path() + QStringLiteral("\\"));
    EXPECT_EQ(line(entries()), line(QStringList{name + QStringLiteral(".zip")}));
    // The uncompacted copy keeps the password gate.
    QTemporaryDir out;
    const QString extracted = out.filePath(name);
    {
        QFile file(extracted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(platform::readZipEntry(made, name));
    }
    platform::db::SqliteDatabase copy;
    copy.open(extracted, platform::db::OpenMode::ReadOnly);
    EXPECT_TRUE(platform::db::hasDatabasePassword(copy.handle()));
}

// A backup folder whose disk has no room for the copy, or fails to write it
// (an I/O error on every write and sync), met while the copy is written or
// while it is compacted: one plain box naming the folder and what to do,
// nothing of the copy left to fill the disk further, no success and no date
// noted. Before, the engine's number and text for a full disk, and the box
// of a failing disk under the database (its drive, not the backup folder's)
// for a failing one.
TEST_F(BDControlBackup, ABackupFolderWhoseDiskIsFullOrFailsIsSaidPlainlyAndLeavesNothing)
{
    // Fills, or fails, the backup folder's disk once the progress window
    // says step.
    class FillingClock : public ProgressClock {
    public:
        testsupport::DiscoLleno* disk = nullptr;
        QString folder;
        QString step;
        bool fails = false;
        platform::DateValue now() const override
        {
            const platform::DateValue value = ProgressClock::now();
            if (!seen().isEmpty() && seen().back().endsWith(step)) {
                if (fails)
                    disk->averia(folder);
                else
                    disk->llena(folder);
            }
            return value;
        }
    };
    testsupport::DiscoLleno disk;
    const platform::DateValue before(QDate(2025, 12, 1), QTime(9, 0));
    const QString title = app::appTitle();
    const QString folder = backups_.path() + QStringLiteral("\\");
    const QString advice = QStringLiteral(" elija otra carpeta en \"Carpeta Backup\" de \"Configuración\" > "
                                          "\"Opciones...\", y repita la copia. No se ha hecho la copia de seguridad; "
                                          "la base de datos no ha cambiado.");
    const QString full = QStringLiteral("No queda espacio libre en el disco de la carpeta de copias de seguridad \"") +
                         folder +
                         QStringLiteral("\": la copia de la base de datos no cabe en ella.\r\rLibere espacio en ese "
                                        "disco, o") +
                         advice;
    const QString failing =
        QStringLiteral("No se ha podido escribir la copia de la base de datos en el disco de la carpeta de copias de "
                       "seguridad \"") +
        folder +
        QStringLiteral("\": puede que haya fallado esa unidad o la conexión de red con ella.\r\rCompruebe que la "
                       "unidad de esa carpeta está conectada y funciona, o") +
        advice;
    const struct {
        const char* step;
        bool fails;
        QString box;
    } cases[] = {
        {" Copiando...", false, full},
        {" Compactando...", false, full},
        {" Copiando...", true, failing},
        {" Compactando...", true, failing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.fails ? " (failing disk)" : " (full disk)"));
        auto clock = std::make_shared<FillingClock>();
        clock->disk = &disk;
        clock->folder = backups_.path();
        clock->step = QString::fromUtf8(c.step);
        clock->fails = c.fails;
        clock->set(start());
        platform::setClock(clock);
        G::PATHBACKUP = backups_.path();
        G::CSULTIMAFECHA = before;
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("A continuación se procederá a realizar una Copia de Seguridad\rde la Base de "
                                       "Datos en la siguiente carpeta: \r\r")
                            + folder + QStringLiteral("\r\r\t¿Desea continuar?"),
                        mb::YesNo + mb::Question + mb::DefaultButton1, title, mb::Yes);
        prompts->expect(c.box, mb::OKOnly + mb::Exclamation, title, mb::OK);

        BD::GestionCopiaSeguridad(0, false);

        disk.vacia();
        EXPECT_GT(disk.escriturasRechazadas(), 0);
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(prompts->messageBoxes().size(), 2u);
        EXPECT_TRUE(entries().isEmpty()) << line(entries());
        EXPECT_EQ(G::CSULTIMAFECHA, before);
        EXPECT_FALSE(progressWindowOpen());
    }
}

TEST_F(BDControlBackup, CopyStepsThatFindNothingToCopyProduceNothing)
{
    const QString notADatabase = home_.filePath(QStringLiteral("texto.mdb"));
    {
        QFile file(notADatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("ni una página de base de datos").repeated(100));
    }

    {
        SCOPED_TRACE("no database file");
        QString folder = backups_.path();
        prompts_->expect(QStringLiteral("No se encuentra el fichero de la B.D. para hacer la Copia de Seguridad."),
                         mb::OKOnly + mb::Critical, app::appTitle(), mb::OK);
        EXPECT_EQ(BD::CopiaDeSeguridadBD(home_.filePath(QStringLiteral("no.mdb")), folder,
                                         BD::kPrefijoManual, true, true),
                  QString());
        EXPECT_EQ(folder, backups_.path()); // stopped before the folder was normalised
    }
    {
        SCOPED_TRACE("a file that is no database: the copy fails and is removed");
        QString folder = backups_.path();
        prompts_->answer(mb::OK);
        EXPECT_EQ(BD::CopiaDeSeguridadBD(notADatabase, folder, BD::kPrefijoManual, true, true), QString());
        const auto boxes = prompts_->messageBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Error -2147467259\r ("))) << boxes[1].text.toStdString();
        EXPECT_TRUE(boxes[1].text.endsWith(kClosingCopia));
        EXPECT_FALSE(progressWindowOpen());
        EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(BDControlBackup, CompactionInPlaceLeavesNoTemporaryFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("copia.mdb"));
    platform::db::backupDatabaseFile(db_.path(), file);

    BD::CompactaBD(file, app::defaultDatabasePassword());

    EXPECT_EQ(line(entries(folder.path())), line(QStringList{QStringLiteral("copia.mdb")}));
    EXPECT_TRUE(platform::db::quickCheckDatabaseFile(file));
    platform::db::SqliteDatabase copy;
    copy.open(file, platform::db::OpenMode::ReadOnly);
    EXPECT_FALSE(platform::db::hasDatabasePassword(copy.handle()));
    EXPECT_EQ(platform::CStr(copy.query(QStringLiteral("SELECT VALOR FROM VERSION_TARVO WHERE TITULO='VERSION'"))
                                 .value(0, 0)),
              QStringLiteral("3.3.1"));
}

TEST_F(BDControlBackup, WhatAnInterruptedBackupLeftIsGoneAfterTheNextOne)
{
    db_.addCompany(QStringLiteral("E77"), QStringLiteral("COPIA VIVA"));
    const QDateTime earlier(QDate(2026, 3, 1), QTime(10, 10, 10));
    // Killed while compacting: the loose copy, the partial target, their journals.
    const QStringList leftovers = {
        QStringLiteral("CSATARVO_20260301101010001.mdb"),         QStringLiteral("CSATARVO_20260301101010001.mdb-journal"),
        QStringLiteral("CSMTARVO_20260228090000012.mdb"),         QStringLiteral("~tmp20260301101011.mdb"),
        QStringLiteral("~tmp20260301101011.mdb-journal"),         QStringLiteral("~tmp20260301101011.mdb-wal"),
        QStringLiteral("~tmp20260301101011.mdb-shm"),
    };
    // Not made by an interrupted backup: these stay.
    const QStringList others = {
        QStringLiteral("CSATARVO_20260201000000001.mdb.zip"), QStringLiteral("CSMTARVO_20260202000000001.mdb.zip"),
        QStringLiteral("CSATARVO_copia.mdb"), QStringLiteral("~tmpmio.mdb"), QStringLiteral("notas.txt"),
    };
    const QString newName = QStringLiteral("CSATARVO_") + kStamp + QStringLiteral("001.mdb");
    const auto fill = [&](const QString& folder) {
        for (const QString& name : leftovers + others)
            makeFile(folder, name, earlier);
    };

    {
        SCOPED_TRACE("the next backup succeeds");
        fill(backups_.path());
        prompts_->answer(mb::OK);
        BD::GestionCopiaSeguridad(2, true);
        QStringList expected = others;
        expected << newName + QStringLiteral(".zip");
        expected.sort();
        EXPECT_EQ(line(entries()), line(expected));
        expectCompactedCopyInside(archivePath(backups_.path(), newName + QStringLiteral(".zip")), newName);
    }
    {
        // Without a new archive the loose copies are still the newest backups.
        SCOPED_TRACE("the next backup makes no archive");
        QTemporaryDir folder;
        fill(folder.path());
        G::PATHBACKUP = folder.path();
        clock_->set(start());
        BD::setArchivePacker([](const QString&, const QString&) { return QString(); });
        BD::GestionCopiaSeguridad(2, true);
        QStringList expected = others;
        expected << newName;
        for (const QString& name : leftovers)
            if (!name.startsWith(QLatin1Char('~')))
                expected << name;
        expected.sort();
        EXPECT_EQ(line(entries(folder.path())), line(expected));
    }
}

// The database in WAL (as every file written on a local disk is) in a
// folder that takes no new file, the file itself writable: a writing
// action's check blames the folder, not a read-only file, and the backup is
// made from the file as it stands. With a commit waiting in its -wal file
// the file cannot be read whole: the backup is refused in one plain box
// that says why, and nothing is left in the backup folder. Permissions do
// not bind the superuser: then it runs as "nobody".
TEST_F(BDControlBackup, AWalDatabaseInAFolderThatTakesNoNewFileIsBackedUpOrRefusedPlainly)
{
    db_.addCompany(QStringLiteral("E77"), QStringLiteral("COPIA VIVA"));
    const QString base = db_.path();
    db_.connection().Close(); // its -wal and -shm files go with it
    const QString folder = QFileInfo(base).absolutePath();
    ASSERT_FALSE(QFileInfo::exists(base + QStringLiteral("-shm")));

    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                          QFile::ReadOther | QFile::WriteOther;
    const auto passable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions folderBefore = QFile::permissions(folder);
    const QFile::Permissions backupsBefore = QFile::permissions(backups_.path());
    QFile::setPermissions(base, everyone);
    QFile::setPermissions(backups_.path(), everyone | passable);

    // Runs check in a process that permissions bind, with the folder closed.
    const auto asAClerk = [&](const std::function<QStringList()>& check) {
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | passable));
        testsupport::comoEmpleado(check, {folder, backups_.path()});
        QFile::setPermissions(folder, folderBefore);
    };

    asAClerk([&] {
        QStringList problems;
        prompts_->answer(mb::OK);
        platform::db::Connection cn;
        cn.Open(app::SignIn::CadenaConexionDe(base));
        if (!app::RechazaSoloLectura(QStringLiteral("no se puede generar la remesa"), {}, &cn))
            problems << QStringLiteral("the check lets the action start");
        QString carpeta = backups_.path();
        const QString made = BD::CopiaDeSeguridadBD(base, carpeta, BD::kPrefijoManual, true, true);
        if (made.isEmpty() || !QFileInfo::exists(made))
            problems << QStringLiteral("no backup made");
        const auto boxes = prompts_->messageBoxes();
        if (boxes.size() != 1 || boxes[0].text != platform::folderRefusesFilesText(QStringLiteral(
                                                       "no se puede generar la remesa")))
            for (const auto& box : boxes)
                problems << QStringLiteral("box: ") + box.text;
        return problems;
    });
    for (const QString& name : entries())
        QFile::remove(QDir(backups_.path()).filePath(name));

    // Its program ended without closing it: a commit waits in the -wal file.
    testsupport::dejaUnCommitEnElWal(base, "UPDATE EMPRESAS SET NOMBRE_EMPRESA = 'OTRA'");
    QFile::setPermissions(base + QStringLiteral("-wal"), everyone);

    asAClerk([&] {
        QStringList problems;
        prompts_->answer(mb::OK);
        QString carpeta = backups_.path();
        if (!BD::CopiaDeSeguridadBD(base, carpeta, BD::kPrefijoManual, true, true).isEmpty())
            problems << QStringLiteral("a backup of a file not read whole");
        const auto boxes = prompts_->messageBoxes();
        const QString expected = platform::folderRefusesFilesText(
            QStringLiteral("no se puede leer entera para hacer la copia de seguridad"),
            QStringLiteral("No se ha hecho ninguna copia de seguridad; la base de datos sigue como estaba."));
        if (boxes.size() != 1 || boxes[0].text != expected || boxes[0].flags != mb::OKOnly + mb::Exclamation)
            for (const auto& box : boxes)
                problems << QStringLiteral("box: ") + box.text;
        if (!entries(backups_.path()).isEmpty())
            problems << QStringLiteral("left: ") + entries(backups_.path()).join(u' ');
        return problems;
    });
    QFile::setPermissions(backups_.path(), backupsBefore);
}

// The database on a read-only medium (a write-protected stick, a share
// mounted read-only), in WAL with no -shm file: the backup is made from the
// file as it stands. With a commit waiting in its -wal file it cannot be
// read whole there: one box says the database is read-only, not that its
// folder takes no new file, and nothing is left in the backup folder.
TEST_F(BDControlBackup, OnAReadOnlyMediumTheBackupIsMadeOrRefusedAsReadOnly)
{
    db_.addCompany(QStringLiteral("E77"), QStringLiteral("COPIA VIVA"));
    const QString base = db_.path();
    db_.connection().Close(); // its -wal and -shm files go with it
    ASSERT_TRUE(testsupport::enWal(base));
    const auto backUp = [&] {
        QString carpeta = backups_.path();
        const QString made = BD::CopiaDeSeguridadBD(base, carpeta, BD::kPrefijoManual, true, true);
        return QStringList{made.isEmpty() ? QStringLiteral("no copy") : QStringLiteral("copy made"),
                           entries(backups_.path()).join(u' ')};
    };
    const auto visto = testsupport::enSoloLectura(QFileInfo(base).absolutePath(), backUp);
    if (!visto)
        return;
    EXPECT_TRUE(visto->cajas.isEmpty());
    ASSERT_EQ(visto->dicho.size(), 2);
    EXPECT_EQ(visto->dicho[0], QStringLiteral("copy made"));
    EXPECT_FALSE(visto->dicho[1].isEmpty());
    for (const QString& name : entries())
        QFile::remove(QDir(backups_.path()).filePath(name));

    // Its program ended without closing it: a commit waits in the -wal file.
    testsupport::dejaUnCommitEnElWal(base, "UPDATE EMPRESAS SET NOMBRE_EMPRESA = 'OTRA'");
    const auto refused = testsupport::enSoloLectura(QFileInfo(base).absolutePath(), backUp);
    ASSERT_TRUE(refused.has_value());
    const QString box = QStringLiteral(
        "La base de datos es de sólo lectura: no se puede leer entera para hacer la copia de seguridad.\r\rCompruebe "
        "que el archivo de la base de datos y su carpeta admiten cambios (permisos, unidad protegida contra escritura) "
        "y repita la operación.\r\rNo se ha hecho ninguna copia de seguridad; la base de datos sigue como estaba.");
    EXPECT_EQ(refused->cajas, QStringList{testsupport::caja(mb::OKOnly + mb::Exclamation, box)});
    EXPECT_EQ(refused->dicho, (QStringList{QStringLiteral("no copy"), QString()}));
    EXPECT_TRUE(entries(backups_.path()).isEmpty());
}
