/*
 * Checks the version text and the information line of clsRgtMensajes. The version drops one part
 * of the build number. The information line joins that version with a library folder and a fixed
 * file name. A folder source that throws ends in the class error box and empty text. Each test
 * that needs a folder installs its own source through setLibraryFolderSource, and FolderSource's
 * destructor clears it again, so one case's source never reaches the next.
 */
#include "regista/clsRgtMensajes.h"

#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <vector>

using regista::clsRgtMensajes;

namespace {

// Puts the loader back as the folder source when the test ends.
struct FolderSource {
    // The source is installed in the constructor and an empty function is passed in the
    // destructor, so a failing expectation or a throwing source still clears it when the scope
    // ends.
    explicit FolderSource(std::function<QString()> source) { regista::setLibraryFolderSource(std::move(source)); }
    ~FolderSource() { regista::setLibraryFolderSource({}); }
};

TEST(clsRgtMensajesTest, VersionComesFromTheBuildWithoutTheThirdPart)
{
    const clsRgtMensajes version;
    // The top-level build sets REGISTA_VERSION 1.0.0.9.
    EXPECT_EQ(version.ArchiVersion(), QStringLiteral("1.0.9"));
}

TEST(clsRgtMensajesTest, InformationLineAddsTheSeparatorOnlyWhenMissing)
{
    struct Case {
        const char* name;
        QString folder;
        QString expected;
    };
    // A slash goes between folder and file only when the folder does not already end in one:
    // "/usr/lib/" gives "/usr/lib/Regista.ocx" with no doubled slash, and an empty folder leaves
    // just the file name.
    const std::vector<Case> cases = {
        {"plain folder", QStringLiteral("/opt/tarvo/lib"),
         QStringLiteral("Regista - Versión: 1.0.9 (/opt/tarvo/lib/Regista.ocx)")},
        {"folder already ending in the separator", QStringLiteral("/"),
         QStringLiteral("Regista - Versión: 1.0.9 (/Regista.ocx)")},
        {"folder with a trailing separator", QStringLiteral("/usr/lib/"),
         QStringLiteral("Regista - Versión: 1.0.9 (/usr/lib/Regista.ocx)")},
        {"empty folder adds nothing", QString(), QStringLiteral("Regista - Versión: 1.0.9 (Regista.ocx)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop, so each case's source is in place for its own ArchiInformacion
        // call and gone before the next case.
        FolderSource source([&] { return c.folder; });
        EXPECT_EQ(clsRgtMensajes().ArchiInformacion(), c.expected);
    }
}

TEST(clsRgtMensajesTest, InformationLineNamesTheFolderTheLibraryWasLoadedFrom)
{
    // No source is installed here, so this is the folder the running build actually loaded the
    // library from.
    const QString folder = regista::loadedLibraryFolder();
    // The library file of this build lives in that folder.
    const QStringList files = QDir(folder).entryList({QStringLiteral("libRegista.so*")}, QDir::Files);
    // Guards the expectation below, so it names a folder that really holds the built library.
    EXPECT_FALSE(files.isEmpty()) << folder.toStdString();
    EXPECT_EQ(clsRgtMensajes().ArchiInformacion(),
              QStringLiteral("Regista - Versión: 1.0.9 (") + folder + QStringLiteral("/Regista.ocx)"));
}

TEST(clsRgtMensajesTest, FailureShowsTheClassErrorBoxAndGivesEmptyText)
{
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Error 5\r (Carpeta ilegible) en procedimiento ArchiInformacion del Módulo de "
                                   "clase clsRgtMensajes."),
                    platform::mb::Critical, QStringLiteral("Regista"), platform::mb::OK);
    // The source throws VbError 5. The box text carries that number and description, the method
    // and the class, and the box title stays "Regista" although an origin is set.
    FolderSource source([]() -> QString { throw platform::VbError(5, QStringLiteral("Carpeta ilegible")); });
    clsRgtMensajes version;
    version.setAppOrigen(QStringLiteral("Gestión de Facturación"));
    EXPECT_EQ(version.ArchiInformacion(), QString());
}

TEST(clsRgtMensajesTest, AppOrigenStartsEmptyAndIsKeptAsGiven)
{
    clsRgtMensajes version;
    EXPECT_EQ(version.AppOrigen(), QString());
    // Leading and trailing spaces and accented letters must come back unchanged.
    version.setAppOrigen(QStringLiteral(" Título con ñ "));
    EXPECT_EQ(version.AppOrigen(), QStringLiteral(" Título con ñ "));
}

} // namespace
