// The database version check against the program's 3.3.1: each version text
// of VERSION_TARVO with the one box it gives, or none.

#include "app/BDControl.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "platform/Conversions.h"

#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include "Versions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace mb = platform::mb;
namespace BD = app::BDControl;

namespace {

// Expected text for every case where no usable version can be read: a missing 'VERSION' row, an
// empty value or a Null value.
const QString kReadError = QStringLiteral(
    "Error al comprobar la Base de Datos: la versión No existe o No se ha podido leer (en el procedimiento "
    "VerificaVersiones del módulo BDControl).");

// Builds the expected warning box. With older true it says ANTERIOR and advises updating the
// database; otherwise it says POSTERIOR and advises updating the client. The client version is
// written in as 3.3.1 to match the check in SetUp.
QString warning(bool older, const QString& databaseText)
{
    return QStringLiteral("¡¡Atención!!\r\rLa versión de la Base de Datos es ")
        + (older ? QStringLiteral("ANTERIOR") : QStringLiteral("POSTERIOR"))
        + QStringLiteral(" a la versión del programa Cliente. Esta situación puede causar problemas y/o errores en "
                         "el Programa.\r\r       Versión Base de Datos.: ")
        + databaseText + QStringLiteral("\r       Versión Cliente..........: 3.3.1\r\r\r")
        + QStringLiteral("Consulte con el proveedor/administrador de la aplicación a fin de actualizar ")
        + (older ? QStringLiteral("la Base de Datos") : QStringLiteral("el programa Cliente"))
        + QStringLiteral(" a una versión correcta.");
}

// Each test gets its own database fixture and a recorder in place of the database upgrade hook, so
// it can check whether VerificaVersiones handed off to the upgrade and with which parts.
class BDControlVersion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Version 3.3.1 gives 3*10000 + 3*100 + 1 = 30301. Any other program version would make
        // every expected box text wrong, so the test stops here first.
        ASSERT_EQ(versions::kProgramMajor * 10000 + versions::kProgramMinor * 100 + versions::kProgramRevision, 30301)
            << "the expected boxes below name the program as 3.3.1";
        // Working state is reset before the connection string is pointed at the fixture, so
        // nothing from an earlier test is carried over.
        app::Globales::ResetWorkingState();
        app::Globales::CadenaConexion = db_.connectionString();
        // Captures this so each upgrade call appends the database and program parts it was given
        // to upgrades_.
        const auto record = [this](const BD::PartesVersion& bd, const BD::PartesVersion& cliente) {
            upgrades_.push_back({bd, cliente});
        };
        // The hook that was in place is kept and put back in TearDown, so later tests see the
        // original upgrade.
        previousUpgrade_ = BD::setDatabaseUpgrade(record);
    }

    void TearDown() override
    {
        BD::setDatabaseUpgrade(previousUpgrade_);
        app::DataEnv::Reset();
        app::Globales::ResetWorkingState();
    }

    struct Upgrade {
        BD::PartesVersion database;
        BD::PartesVersion program;
    };

    testsupport::DatabaseFixture db_;
    BD::ActualizacionBD previousUpgrade_;
    std::vector<Upgrade> upgrades_;
    ScriptedPrompts prompts_;
};

} // namespace

TEST_F(BDControlVersion, EachVersionTextGivesItsBoxOrNone)
{
    struct Case {
        const char* what;
        std::optional<platform::Variant> stored; // nullopt: no 'VERSION' row; Empty: Null
        QString box; // empty: no box
    };
    const auto stored = [](const char* text) {
        return std::optional<platform::Variant>(platform::Variant(QString::fromUtf8(text)));
    };
    const auto older = [](const char* text) { return warning(true, QString::fromUtf8(text)); };
    const auto newer = [](const char* text) { return warning(false, QString::fromUtf8(text)); };
    const std::vector<Case> cases = {
        {"the same version", stored("3.3.1"), {}},
        {"two parts that agree", stored("3.3"), {}},
        {"newer revision", stored("3.3.2"), newer("3.3.2")},
        {"newer major alone", stored("4"), newer("4")},
        {"older minor decides before the revision", stored("3.2.9"), older("3.2.9")},
        {"older major 1 is warned about", stored("1.9.9"), older("1.9.9")},
        {"letters after the digits", stored("3b.3.1"), {}},
        {"a part that begins with no number counts 0", stored("3.x.1"), older("3.x.1")},
        {"an empty part counts 0", stored("3..1"), older("3..1")},
        {"the third part keeps further points: 1.4 rounds to 1", stored("3.3.1.4"), {}},
        {"1.5 rounds to even 2", stored("3.3.1.5"), newer("3.3.1.5")},
        {"0.5 rounds to even 0", stored("3.3.0.5"), older("3.3.0.5")},
        {"no 'VERSION' row", std::nullopt, kReadError},
        {"an empty value", stored(""), kReadError},
        {"a Null value", platform::Variant(), kReadError},
        {"a part too big for a version number", stored("3.70000"),
         QStringLiteral("Error 6\r (Desbordamiento) en procedimiento VerificaVersiones del Módulo BDControl")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no 'VERSION' row. The nullopt case then leaves it missing.
        db_.execute(QStringLiteral("DELETE FROM VERSION_TARVO WHERE TITULO='VERSION'"));
        if (c.stored)
            db_.execute(QStringLiteral("INSERT INTO VERSION_TARVO (TITULO, VALOR) VALUES ('VERSION', ?1)"),
                        {*c.stored});
        // A box is expected only when the case names one. The count check below catches any box
        // that was not expected.
        if (!c.box.isEmpty())
            prompts_->expect(c.box, mb::OKOnly + mb::Critical, app::appTitle(), mb::OK);

        BD::VerificaVersiones();

        EXPECT_EQ(prompts_->messageBoxes().size(), c.box.isEmpty() ? 0u : 1u);
        // None of these versions has major 2, so none may reach the upgrade hook.
        EXPECT_TRUE(upgrades_.empty());
        // Clears the recorded prompts so the next case counts from zero.
        prompts_->clear();
    }
}

TEST_F(BDControlVersion, AnOlderMajorTwoIsHandedSilentlyToTheUpgrade)
{
    struct Case {
        QString stored;
        BD::PartesVersion database;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("2.0.5"), {2, 0, 5}},
        {QStringLiteral("2.9"), {2, 9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        upgrades_.clear();
        // UPDATE only changes an existing row, so this relies on the fixture already holding a
        // 'VERSION' row.
        db_.execute(QStringLiteral("UPDATE VERSION_TARVO SET VALOR=?1 WHERE TITULO='VERSION'"), {c.stored});

        BD::VerificaVersiones();

        EXPECT_TRUE(prompts_->shown().empty());
        // An older database whose major part is 2 goes to the upgrade exactly once and shows no
        // box.
        ASSERT_EQ(upgrades_.size(), 1u);
        // For "2.9", the missing revision is passed as 0, giving {2, 9, 0}.
        EXPECT_EQ(upgrades_[0].database, c.database);
        EXPECT_EQ(upgrades_[0].program, (BD::PartesVersion{3, 3, 1}));
    }

    // The upgrade the program ships does nothing: the check ends quietly.
    BD::setDatabaseUpgrade(nullptr);
    // With the hook cleared, the shipped upgrade runs. It neither shows a box nor rewrites the
    // stored version.
    BD::VerificaVersiones();
    EXPECT_TRUE(prompts_->shown().empty());
    // "2.9" is what the last loop case left, so an unchanged value proves nothing was written.
    EXPECT_EQ(platform::CStr(db_.scalar(QStringLiteral("SELECT VALOR FROM VERSION_TARVO WHERE TITULO='VERSION'"))),
              QStringLiteral("2.9"));
}

TEST_F(BDControlVersion, ADatabaseThatCannotBeOpenedGivesTheStandardMessage)
{
    QTemporaryDir empty;
    // Swaps the database path for a file in an empty temporary directory, so opening the database
    // must fail.
    app::Globales::CadenaConexion = QString(db_.connectionString()).replace(db_.path(), empty.filePath("no.mdb"));
    prompts_->expect(QStringLiteral("No es posible acceder a la base de datos. Intente enlazar la aplicación al "
                                    "fichero de base de datos."),
                     mb::OKOnly + mb::Critical, app::appTitle(), mb::OK);

    BD::VerificaVersiones();

    // No pending answers means the scripted box was actually shown and answered.
    EXPECT_EQ(prompts_->pendingAnswers(), 0u);
}

TEST_F(BDControlVersion, TheStoredVersionTextIsReadAsItIs)
{
    const struct {
        const char* what;
        std::optional<platform::Variant> stored; // nullopt: no 'VERSION' row
        QString text;
    } cases[] = {
        {"a version", platform::Variant(QStringLiteral("3.3.1")), QStringLiteral("3.3.1")},
        {"blanks kept", platform::Variant(QStringLiteral(" 3.3 ")), QStringLiteral(" 3.3 ")},
        {"a Null value", platform::Variant::null(), QString()},
        {"no 'VERSION' row", std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db_.execute(QStringLiteral("DELETE FROM VERSION_TARVO WHERE TITULO='VERSION'"));
        if (c.stored)
            db_.execute(QStringLiteral("INSERT INTO VERSION_TARVO (TITULO, VALOR) VALUES ('VERSION', ?1)"),
                        {*c.stored});
        // The data environment must be open before VersionBaseDatos can read. ASSERT ends the test
        // if opening fails.
        ASSERT_TRUE(app::FBDatos::AbreTARVODataEnv(false));
        // The text comes back untrimmed. A Null value and a missing row both give a null QString.
        EXPECT_EQ(BD::VersionBaseDatos(), c.text);
        // Resets so the next case reopens the environment and reads the new row.
        app::DataEnv::Reset();
    }
    // Reading the version never shows a box, even when the row is missing or Null.
    EXPECT_TRUE(prompts_->messageBoxes().empty());
}
