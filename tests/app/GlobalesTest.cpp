/*
 * Tests how app::Globales loads, saves and migrates the program settings kept in tarvo.ini.
 * CargarValoresIniDefecto sets defaults, some derived from the database path, and
 * CargarValoresIniciales then reads the file over them, migrating an older layout and rewriting
 * VERSIONINI; GuardarValoresIniciales writes values back. Each test points TARVO_HOME at a
 * temporary folder so the file lives there, and resets the working state before and after. The
 * origin "Config" leaves the database path and user alone, and a bad value falls back to its
 * default without a box.
 */
#include "app/Globales.h"
#include "app/Sesion.h"

#include "platform/Conversions.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <map>

namespace G = app::Globales;

namespace {

// A program folder of its own for each test, and a fresh working state.
class GlobalesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder must exist before TARVO_HOME is pointed at it.
        ASSERT_TRUE(dir_.isValid());
        // Kept so TearDown can restore it for later tests.
        previousHome_ = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", dir_.path().toUtf8());
        G::ResetWorkingState();
    }
    void TearDown() override
    {
        qputenv("TARVO_HOME", previousHome_);
        G::ResetWorkingState();
    }

    QString iniFile() const { return dir_.path() + QStringLiteral("/tarvo.ini"); }
    QString read(const QString& section, const QString& key) const
    {
        return platform::readIniValue(iniFile(), section, key, QStringLiteral("<none>"));
    }
    void write(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(platform::writeIniValue(iniFile(), section, key, value));
    }

    QTemporaryDir dir_;
    QByteArray previousHome_;
};

TEST_F(GlobalesTest, MissingFileGivesEveryDefault)
{
    // An existing database file gives the folder from which the other paths are derived.
    G::PATHBD = dir_.path() + QStringLiteral("/datos.mdb");
    QFile db(G::PATHBD);
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.close();
    G::USER = QStringLiteral("ana");

    // Defaults first, then the file; with no file the defaults stand.
    G::CargarValoresIniDefecto();
    G::CargarValoresIniciales(QString());

    const QString folder = dir_.path() + QStringLiteral("/");
    // Each folder is a subfolder of the database's folder, with a trailing slash.
    EXPECT_EQ(G::PATHRECIBOS, folder + QStringLiteral("RECIBOS/"));
    EXPECT_EQ(G::PATHEXPORT, folder + QStringLiteral("EXPORT/"));
    EXPECT_EQ(G::PATHBACKUP, folder + QStringLiteral("BACKUP/"));
    EXPECT_EQ(G::PATHBD, dir_.path() + QStringLiteral("/datos.mdb"));
    EXPECT_EQ(G::USER, QStringLiteral("ana"));
    // VERSIONINI holds the current layout version even though no file was read.
    EXPECT_EQ(G::VERSIONINI, QStringLiteral("2.0.03"));
    EXPECT_FALSE(G::COMPRIMIR_REMESA);
    EXPECT_TRUE(G::MAY_APE && G::MAY_NOM && G::MAY_DOM && G::COMPROBAR_VERSION && G::CSAUTOMATICA);
    EXPECT_EQ(G::PROVINCIA, 1);
    EXPECT_EQ(G::MUNICIPIO, QString());
    EXPECT_EQ(G::CSMOMENTO, 2);
    EXPECT_EQ(G::CSNUMMAX, 5);
    // No last date is held: its serial is 0.
    EXPECT_EQ(G::CSULTIMAFECHA.serial(), 0.0);
    EXPECT_EQ(G::PAGADORESFORMDEFECTO, QStringLiteral("frmPAGADORES_LISTADO"));
    EXPECT_EQ(G::USUARIOSFORMDEFECTO, QStringLiteral("frmUSUARIOS_LISTADO"));
    EXPECT_EQ(G::USUARIOSFILTROESTADO, QStringLiteral("ALTA"));
    EXPECT_EQ(G::COLORFONDOGRIDBLOQ, 16777152);
    EXPECT_EQ(G::COLORFONDOCONTROLBLOQ, 16777152);
    EXPECT_EQ(G::ARCHIVO_PREFIJO, QStringLiteral("REC"));
    EXPECT_EQ(G::ARCHIVO_SUFIJO, QString());
    EXPECT_EQ(G::ARCHIVO_EXTENSION, QStringLiteral("PR1"));
    EXPECT_EQ(G::PLAZO_FECHA_CARGO, 5);
}

TEST_F(GlobalesTest, FoldersStayWithoutDatabasePath)
{
    // Without a database path the defaults keep an already set folder and leave the others empty.
    G::PATHRECIBOS = QStringLiteral("/r/");
    G::CargarValoresIniDefecto();
    EXPECT_EQ(G::PATHRECIBOS, QStringLiteral("/r/"));
    EXPECT_EQ(G::PATHEXPORT, QString());
}

TEST_F(GlobalesTest, SavedValuesReadBackWithTheirTypes)
{
    G::CargarValoresIniDefecto();
    G::PATHBD = QStringLiteral("/d/x.mdb");
    G::USER = QStringLiteral("luis");
    G::COMPRIMIR_REMESA = true;
    G::MAY_NOM = false;
    G::PROVINCIA = 46;
    G::CSNUMMAX = 12;
    G::CSULTIMAFECHA = platform::CDate(platform::Variant("03/02/2012"));
    G::COLORFONDOCONTROLBLOQ = 255;
    G::ARCHIVO_SUFIJO = QStringLiteral("B");
    // An empty origin saves the path and user along with the rest.
    G::GuardarValoresIniciales(QString());

    // Booleans are written as True or False, and the date as text in the form it was given.
    EXPECT_EQ(read("General", "COMPRIMIR_REMESA"), QStringLiteral("True"));
    EXPECT_EQ(read("Seguridad", "CSULTIMAFECHA"), QStringLiteral("03/02/2012"));
    EXPECT_EQ(read("Formularios", "COLORFONDOGRIDBLOQ"), QStringLiteral("16777152"));
    EXPECT_EQ(read("General", "VERSIONINI"), QStringLiteral("<none>")); // not among the saved keys

    // After a reset, loading restores each value with its type.
    G::ResetWorkingState();
    G::CargarValoresIniDefecto();
    G::CargarValoresIniciales(QString());
    EXPECT_EQ(G::PATHBD, QStringLiteral("/d/x.mdb"));
    EXPECT_EQ(G::USER, QStringLiteral("luis"));
    EXPECT_TRUE(G::COMPRIMIR_REMESA);
    EXPECT_FALSE(G::MAY_NOM);
    EXPECT_EQ(G::PROVINCIA, 46);
    EXPECT_EQ(G::CSNUMMAX, 12);
    EXPECT_EQ(platform::dateText(G::CSULTIMAFECHA), QStringLiteral("03/02/2012"));
    EXPECT_EQ(G::COLORFONDOCONTROLBLOQ, 255);
    EXPECT_EQ(G::ARCHIVO_SUFIJO, QStringLiteral("B"));
}

TEST_F(GlobalesTest, ConfigOriginNeverTouchesDatabasePathOrUser)
{
    // The file holds a path and user different from the ones in memory.
    write("General", "PATHBD", "/ini/db.mdb");
    write("General", "USER", "pepe");
    G::CargarValoresIniDefecto();
    G::PATHBD = QStringLiteral("/mem/db.mdb");
    G::USER = QStringLiteral("ana");

    // "Config" loads the other settings but keeps the path and user in memory.
    G::CargarValoresIniciales(QStringLiteral("Config"));
    EXPECT_EQ(G::PATHBD, QStringLiteral("/mem/db.mdb"));
    EXPECT_EQ(G::USER, QStringLiteral("ana"));

    // Saving with "Config" leaves those two keys in the file untouched.
    G::GuardarValoresIniciales(QStringLiteral("Config"));
    EXPECT_EQ(read("General", "PATHBD"), QStringLiteral("/ini/db.mdb"));
    EXPECT_EQ(read("General", "USER"), QStringLiteral("pepe"));
    EXPECT_EQ(read("General", "EMPRESA"), QStringLiteral("<none>")); // saved empty

    // An empty origin reads them from the file.
    G::CargarValoresIniciales(QString());
    EXPECT_EQ(G::PATHBD, QStringLiteral("/ini/db.mdb"));
    EXPECT_EQ(G::USER, QStringLiteral("pepe"));
}

TEST_F(GlobalesTest, MigrationOfTheOlderLayout)
{
    struct Case {
        const char* name;
        std::vector<std::tuple<QString, QString, QString>> before;
        std::vector<std::tuple<QString, QString, QString>> after; // "<none>" for a missing key
        std::function<void()> check;
    };
    // Files older than 2.0.03, or with no version, are migrated: COMPROBAR_VERSION and PATHBACKUP
    // move from General to Seguridad with their values, a numeric province is kept, and a named
    // one is removed with its municipality so the defaults 1 and empty return.
    const std::vector<Case> cases = {
        {"checking moved to Seguridad",
         {{"General", "VERSIONINI", "1.0.00"}, {"General", "COMPROBAR_VERSION", "False"}},
         {{"Seguridad", "COMPROBAR_VERSION", "False"}, {"General", "COMPROBAR_VERSION", "<none>"},
          {"General", "VERSIONINI", "2.0.03"}},
         [] { EXPECT_FALSE(G::COMPROBAR_VERSION); }},
        {"backup folder moved to Seguridad",
         {{"General", "PATHBACKUP", "/copias/"}},
         {{"Seguridad", "PATHBACKUP", "/copias/"}, {"General", "PATHBACKUP", "<none>"}},
         [] { EXPECT_EQ(G::PATHBACKUP, QStringLiteral("/copias/")); }},
        {"numeric province kept",
         {{"General", "PROVINCIA", "28"}, {"General", "MUNICIPIO", "28079"}},
         {{"General", "PROVINCIA", "28"}, {"General", "MUNICIPIO", "28079"}},
         [] {
             EXPECT_EQ(G::PROVINCIA, 28);
             EXPECT_EQ(G::MUNICIPIO, QStringLiteral("28079"));
         }},
        {"named province removed",
         {{"General", "PROVINCIA", "Madrid"}, {"General", "MUNICIPIO", "Getafe"}},
         {{"General", "PROVINCIA", "<none>"}, {"General", "MUNICIPIO", "<none>"}},
         [] {
             EXPECT_EQ(G::PROVINCIA, 1);
             EXPECT_EQ(G::MUNICIPIO, QString());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no file and a fresh state.
        QFile::remove(iniFile());
        G::ResetWorkingState();
        for (const auto& [section, key, value] : c.before)
            write(section, key, value);
        G::CargarValoresIniDefecto();
        G::CargarValoresIniciales(QString());
        for (const auto& [section, key, value] : c.after)
            EXPECT_EQ(read(section, key), value) << section.toStdString() << "/" << key.toStdString();
        // Every migration ends with the version rewritten to the current one.
        EXPECT_EQ(G::VERSIONINI, QStringLiteral("2.0.03"));
        c.check();
    }
}

TEST_F(GlobalesTest, MigratedFileIsNotMigratedAgain)
{
    // A file already at the current version keeps PATHBACKUP under General and copies nothing to
    // Seguridad.
    write("General", "VERSIONINI", "2.0.03");
    write("General", "PATHBACKUP", "/viejo/");
    G::CargarValoresIniDefecto();
    G::CargarValoresIniciales(QString());
    EXPECT_EQ(read("General", "PATHBACKUP"), QStringLiteral("/viejo/"));
    EXPECT_EQ(read("Seguridad", "PATHBACKUP"), QStringLiteral("<none>"));
}

// Every loaded variable as text, by key.
std::map<QString, QString> loadedValues()
{
    // Booleans as True or False, as the file stores them, so loaded states compare as text.
    const auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    const auto n = [](auto v) { return QString::number(v); };
    return {
        {"PATHBD", G::PATHBD}, {"PATHRECIBOS", G::PATHRECIBOS}, {"PATHEXPORT", G::PATHEXPORT},
        {"COMPRIMIR_REMESA", b(G::COMPRIMIR_REMESA)}, {"USER", G::USER}, {"EMPRESA", G::EMPRESA},
        {"CLIENTE", G::CLIENTE}, {"CONTRATO", G::CONTRATO}, {"MAY_APE", b(G::MAY_APE)},
        {"MAY_NOM", b(G::MAY_NOM)}, {"MAY_DOM", b(G::MAY_DOM)}, {"PROVINCIA", n(G::PROVINCIA)},
        {"MUNICIPIO", G::MUNICIPIO}, {"COMPROBAR_VERSION", b(G::COMPROBAR_VERSION)},
        {"PATHBACKUP", G::PATHBACKUP}, {"CSAUTOMATICA", b(G::CSAUTOMATICA)}, {"CSMOMENTO", n(G::CSMOMENTO)},
        {"CSNUMMAX", n(G::CSNUMMAX)}, {"CSULTIMAFECHA", platform::dateText(G::CSULTIMAFECHA)},
        {"PAGADORESFORMDEFECTO", G::PAGADORESFORMDEFECTO}, {"USUARIOSFORMDEFECTO", G::USUARIOSFORMDEFECTO},
        {"USUARIOSFILTROESTADO", G::USUARIOSFILTROESTADO}, {"COLORFONDOGRIDBLOQ", n(G::COLORFONDOGRIDBLOQ)},
        {"COLORFONDOCONTROLBLOQ", n(G::COLORFONDOCONTROLBLOQ)}, {"ARCHIVO_PREFIJO", G::ARCHIVO_PREFIJO},
        {"ARCHIVO_SUFIJO", G::ARCHIVO_SUFIJO}, {"ARCHIVO_EXTENSION", G::ARCHIVO_EXTENSION},
        {"PLAZO_FECHA_CARGO", n(G::PLAZO_FECHA_CARGO)},
    };
}

TEST_F(GlobalesTest, ABadValueFallsBackToItsDefaultAndTheRestLoads)
{
    // A value other than the default for every key.
    const std::vector<std::array<const char*, 3>> good = {
        {"General", "VERSIONINI", "2.0.03"},         {"General", "PATHBD", "/d/x.mdb"},
        {"General", "PATHRECIBOS", "/d/R/"},         {"General", "PATHEXPORT", "/d/E/"},
        {"General", "COMPRIMIR_REMESA", "True"},     {"General", "USER", "luis"},
        {"General", "EMPRESA", "E01"},               {"General", "CLIENTE", "B12345674"},
        {"General", "CONTRATO", "C0001"},            {"General", "MAY_APE", "False"},
        {"General", "MAY_NOM", "False"},             {"General", "MAY_DOM", "False"},
        {"General", "PROVINCIA", "46"},              {"General", "MUNICIPIO", "250"},
        {"Seguridad", "COMPROBAR_VERSION", "False"}, {"Seguridad", "PATHBACKUP", "/d/B/"},
        {"Seguridad", "CSAUTOMATICA", "False"},      {"Seguridad", "CSMOMENTO", "1"},
        {"Seguridad", "CSNUMMAX", "9"},              {"Seguridad", "CSULTIMAFECHA", "03/02/2012"},
        {"Formularios", "PAGADORESFORMDEFECTO", "frmPAGADORES"},
        {"Formularios", "USUARIOSFORMDEFECTO", "frmUSUARIOS"},
        {"Formularios", "USUARIOSFILTROESTADO", "TODOS"},
        {"Formularios", "COLORFONDOGRIDBLOQ", "255"}, {"Formularios", "COLORFONDOCONTROLBLOQ", "65280"},
        {"Remesa", "ARCHIVO_PREFIJO", "XYZ"},        {"Remesa", "ARCHIVO_SUFIJO", "B"},
        {"Remesa", "ARCHIVO_EXTENSION", "TXT"},      {"Remesa", "PLAZO_FECHA_CARGO", "8"},
    };
    // Rewrites the file from the lines, resets, loads, and returns every variable as text.
    const auto load = [this](const std::vector<std::array<const char*, 3>>& lines) {
        QFile::remove(iniFile());
        for (const auto& [section, key, value] : lines)
            write(section, key, QString::fromUtf8(value));
        G::ResetWorkingState();
        G::CargarValoresIniDefecto();
        G::CargarValoresIniciales(QString());
        return loadedValues();
    };
    // A file holding only the current version yields the defaults without the migration.
    const std::map<QString, QString> defaults = load({{"General", "VERSIONINI", "2.0.03"}});
    const std::map<QString, QString> loaded = load(good);

    struct Case {
        const char* section;
        const char* key;
        const char* bad;
    };
    // Bad values are text where a number, boolean or date is expected, and numbers too large for
    // the variable: 300 for PROVINCIA, 99999 for CSNUMMAX, 9999999999 for COLORFONDOCONTROLBLOQ.
    const Case cases[] = {
        {"General", "COMPRIMIR_REMESA", "abc"},   {"General", "MAY_APE", "quizá"},
        {"General", "MAY_NOM", "2x"},             {"General", "MAY_DOM", "sí"},
        {"General", "PROVINCIA", "abc"},          {"General", "PROVINCIA", "300"}, // beyond a byte
        {"Seguridad", "COMPROBAR_VERSION", "abc"}, {"Seguridad", "CSAUTOMATICA", "abc"},
        {"Seguridad", "CSMOMENTO", "abc"},        {"Seguridad", "CSNUMMAX", "99999"}, // beyond 16 bits
        {"Seguridad", "CSULTIMAFECHA", "abc"},    {"Formularios", "COLORFONDOGRIDBLOQ", "abc"},
        {"Formularios", "COLORFONDOCONTROLBLOQ", "9999999999"}, {"Remesa", "PLAZO_FECHA_CARGO", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.bad);
        const QString key = QString::fromLatin1(c.key);
        ASSERT_NE(loaded.at(key), defaults.at(key)) << "the good value must differ from the default";
        std::vector<std::array<const char*, 3>> lines = good;
        // Writing the same key again replaces its value, so the bad value takes the good one's
        // place.
        lines.push_back({c.section, c.key, c.bad}); // written over the good value
        ScriptedPrompts prompts;
        std::map<QString, QString> expected = loaded;
        // Only the bad key reverts to its default; every other key keeps its good value.
        expected[key] = defaults.at(key);
        EXPECT_EQ(load(lines), expected);
        // The fallback shows no box.
        EXPECT_TRUE(prompts->shown().empty());
    }
}

TEST_F(GlobalesTest, UserIsNotReadBackWhileSomeoneIsSignedIn)
{
    write("General", "VERSIONINI", "2.0.03");
    // The file's USER differs from the signed-in user, to show which one wins.
    write("General", "USER", "ADMIN");
    G::USER = QStringLiteral("pepe");
    app::Sesion::Inicia(QStringLiteral("pepe"), QStringLiteral("USUARIO"));
    G::CargarValoresIniciales(QString());
    EXPECT_EQ(G::USER, QStringLiteral("pepe"));

    G::ResetWorkingState(); // nobody signed in: the name the sign-in box proposes
    EXPECT_FALSE(app::Sesion::Iniciada());
    // With nobody signed in, USER is read from the file.
    G::CargarValoresIniciales(QString());
    EXPECT_EQ(G::USER, QStringLiteral("ADMIN"));
}

TEST_F(GlobalesTest, WholeNumberPartOfTheChargeDelay)
{
    write("General", "VERSIONINI", "2.0.03");
    // Decimal commas: PLAZO_FECHA_CARGO keeps the whole part, 7,9 giving 7, while CSNUMMAX rounds,
    // 2,5 giving 2.
    write("Remesa", "PLAZO_FECHA_CARGO", "7,9");
    write("Seguridad", "CSNUMMAX", "2,5");
    G::CargarValoresIniDefecto();
    G::CargarValoresIniciales(QString());
    EXPECT_EQ(G::PLAZO_FECHA_CARGO, 7);
    EXPECT_EQ(G::CSNUMMAX, 2); // halves to even
}

TEST_F(GlobalesTest, BorraIniDeletesKeyOrSection)
{
    write("General", "A", "1");
    write("General", "B", "2");
    write("Remesa", "C", "3");
    // A key name deletes only that key.
    app::bdini::BorraIni(G::IniFilePath(), QStringLiteral("General"), QStringLiteral("A"));
    EXPECT_EQ(read("General", "A"), QStringLiteral("<none>"));
    EXPECT_EQ(read("General", "B"), QStringLiteral("2"));
    // An empty key deletes the whole section; other sections stay.
    app::bdini::BorraIni(G::IniFilePath(), QStringLiteral("General"), QString());
    EXPECT_EQ(read("General", "B"), QStringLiteral("<none>"));
    EXPECT_EQ(read("Remesa", "C"), QStringLiteral("3"));
}

TEST_F(GlobalesTest, VersionAndInformationLine)
{
    const QString version = G::VersionAplicacion();
    // The version has three dotted parts.
    EXPECT_EQ(version.split(QLatin1Char('.')).size(), 3);
    const QString info = G::ArchiInformacion();
    // Starts with the title, the version, the revision in brackets and the TARVO_HOME folder, and
    // ends with the executable's name closing the brackets.
    EXPECT_TRUE(info.startsWith(QStringLiteral("Gestión de Facturación - Versión: ") + version
                                + QStringLiteral(" [Rev. 002] (") + dir_.path() + QStringLiteral("/")))
        << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral(".exe)")));
}

} // namespace
