#include "shell/OpcionesCarpeta.h"

#include "app/AppTitle.h"
#include "platform/Prompts.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace op = shell::opciones;
namespace mb = platform::mb;

namespace {

class OptionsFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile file(path(QStringLiteral("fichero.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString path(const QString& name) const { return dir.path() + QStringLiteral("/") + name; }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
};

TEST_F(OptionsFolderTest, ProbeTellsFoldersMissingPathsAndPathsThatCannotBeFolders)
{
    struct Case {
        const char* name;
        QString path;
        op::EstadoCarpeta estado;
    };
    const std::vector<Case> cases = {
        {"existing folder", dir.path(), op::EstadoCarpeta::Existe},
        {"existing folder with a trailing backslash", dir.path() + QStringLiteral("\\"), op::EstadoCarpeta::Existe},
        {"backslashes as separators", QString(dir.path()).replace(QLatin1Char('/'), QLatin1Char('\\')),
         op::EstadoCarpeta::Existe},
        {"missing folder", path(QStringLiteral("nueva")), op::EstadoCarpeta::NoExiste},
        {"missing parent too", path(QStringLiteral("a/b/c")), op::EstadoCarpeta::NoExiste},
        {"a file", path(QStringLiteral("fichero.txt")), op::EstadoCarpeta::RutaIncorrecta},
        {"a folder under a file", path(QStringLiteral("fichero.txt/sub")), op::EstadoCarpeta::RutaIncorrecta},
        {"a name too long", path(QString(300, QLatin1Char('x'))), op::EstadoCarpeta::RutaIncorrecta},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(op::sondeaCarpeta(c.path).estado, c.estado);
    }
}

TEST_F(OptionsFolderTest, MissingFolderIsCreatedWhenTheUserAgrees)
{
    const QString nueva = path(QStringLiteral("EXPORT"));
    prompts->expect(QStringLiteral("La carpeta \"") + nueva + QStringLiteral("\" no existe.\r\r¿Desea crearla?"),
                    mb::OKCancel + mb::Question, app::appTitle(), mb::OK);
    prompts->expect(QStringLiteral("Carpeta creada con éxito."), mb::Information, app::appTitle(), mb::OK);
    EXPECT_TRUE(op::compruebaCarpeta(nueva));
    EXPECT_TRUE(QFileInfo(nueva).isDir());
}

TEST_F(OptionsFolderTest, RefusalsAndOtherFailures)
{
    const QString nueva = path(QStringLiteral("EXPORT"));
    prompts->answer(mb::Cancel);
    prompts->expect(QStringLiteral("¡Seleccione o escriba una carpeta correcta!"), mb::Critical, app::appTitle(),
                    mb::OK);
    EXPECT_FALSE(op::compruebaCarpeta(nueva));
    EXPECT_FALSE(QFileInfo::exists(nueva));

    for (const QString& incorrecta : {path(QStringLiteral("fichero.txt")), path(QStringLiteral("fichero.txt/x"))}) {
        SCOPED_TRACE(incorrecta.toStdString());
        prompts->expect(QStringLiteral("¡Ruta de red o nombre de carpeta incorrecto!"), mb::Critical,
                        app::appTitle(), mb::OK);
        EXPECT_FALSE(op::compruebaCarpeta(incorrecta));
    }

    // Any other failure is told and the save goes on.
    prompts->expect(QStringLiteral("Error 70 - Permiso denegado"), mb::Critical,
                    QStringLiteral("Error al guardar valores..."), mb::OK);
    EXPECT_TRUE(op::compruebaCarpeta(nueva, [](const QString&) {
        return op::SondeoCarpeta{op::EstadoCarpeta::Error, 70, QStringLiteral("Permiso denegado")};
    }));
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
}

} // namespace
