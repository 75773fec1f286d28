#include "shell/OpcionesValores.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "platform/Prompts.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace op = shell::opciones;
namespace G = app::Globales;
namespace mb = platform::mb;
using platform::Variant;

namespace {

// What a filled-in window holds: every check passes.
op::EntradaOpciones entradaValida()
{
    op::EntradaOpciones e;
    e.empresaTexto = QStringLiteral("SERVICIOS DEL NORTE, S.L.");
    e.empresaCodigo = Variant(QStringLiteral("E01"));
    e.clienteTexto = QStringLiteral("AYUNTAMIENTO DE PRUEBA");
    e.clienteNif = Variant(QStringLiteral("P2800000H"));
    e.contratoTexto = QStringLiteral("COMEDOR ESCOLAR");
    e.contratoCodigo = Variant(QStringLiteral("C0001"));
    e.provinciaTexto = QStringLiteral("MADRID");
    e.provinciaCodigo = QStringLiteral("28");
    e.municipioCodigo = QStringLiteral("28079");
    e.pathExport = QStringLiteral("/datos/export/");
    e.pathRecibos = QStringLiteral("/datos/recibos/");
    e.pathBackup = QStringLiteral("/no/existe/backup/");
    e.mayNom = true;
    e.mayApe = false;
    e.mayDom = true;
    e.pagadoresForm = 1;
    e.usuariosForm = 0;
    e.usuariosEstado = 2;
    e.comprimirRemesa = true;
    e.prefijo = QStringLiteral("REC");
    e.sufijo = QStringLiteral("X");
    e.extension = QStringLiteral("PR1");
    e.plazoFechaCargo = QStringLiteral("7");
    e.comprobarVersion = false;
    e.csAutomatica = true;
    e.csMomento = 0;
    e.numMaxCS = QStringLiteral("99");
    return e;
}

class OptionsValuesTest : public ::testing::Test {
protected:
    void SetUp() override { G::ResetWorkingState(); }
    void TearDown() override { G::ResetWorkingState(); }

    // Folder check that records what it was asked and answers `answer`.
    op::CompruebaCarpeta carpetas(bool answer = true)
    {
        return [this, answer](const QString& carpeta) {
            asked.push_back(carpeta);
            return answer;
        };
    }

    std::vector<QString> asked;
    ScriptedPrompts prompts;
};

const int kWarning = mb::Exclamation + mb::OKOnly + mb::SystemModal;
const QString kFileNamePartRefusal = QStringLiteral(
    "El prefijo, el sufijo y la extensión del archivo de remesa no pueden contener los caracteres \"/\" ni \"\\\": "
    "el archivo se graba siempre en la carpeta de recibos.");

TEST_F(OptionsValuesTest, RefusesInOrderWithTheMessageOfTheFirstFault)
{
    struct Case {
        const char* name;
        std::function<void(op::EntradaOpciones&)> spoil;
        op::CampoOpciones campo;
        QString message; // empty: a folder refusal, no box of its own
        int flags;
    };
    const std::vector<Case> cases = {
        {"empty company", [](op::EntradaOpciones& e) { e.empresaTexto.clear(); e.empresaCodigo = Variant::null(); },
         op::CampoOpciones::Empresa, QStringLiteral("Seleccione una Empresa Actual..."), kWarning},
        {"company text with no row, client empty too",
         [](op::EntradaOpciones& e) {
             e.empresaCodigo = Variant::null();
             e.clienteTexto.clear();
         },
         op::CampoOpciones::Empresa, QStringLiteral("Seleccione una Empresa Actual..."), kWarning},
        {"client with no row", [](op::EntradaOpciones& e) { e.clienteNif = Variant::null(); },
         op::CampoOpciones::Cliente, QStringLiteral("Seleccione un Cliente Actual..."), kWarning},
        {"empty contract", [](op::EntradaOpciones& e) { e.contratoTexto.clear(); },
         op::CampoOpciones::Contrato, QStringLiteral("Seleccione un Contrato Actual..."), kWarning},
        {"placeholder province",
         [](op::EntradaOpciones& e) {
             e.provinciaTexto = QStringLiteral("<Seleccione una Provincia>");
             e.provinciaCodigo.clear();
         },
         op::CampoOpciones::Provincia, QStringLiteral("Seleccione una Provincia Actual..."), kWarning},
        {"empty province", [](op::EntradaOpciones& e) { e.provinciaTexto.clear(); e.provinciaCodigo.clear(); },
         op::CampoOpciones::Provincia, QStringLiteral("Seleccione una Provincia Actual..."), kWarning},
        // The remittance file is always written in the receipts folder.
        {"prefix with a folder", [](op::EntradaOpciones& e) { e.prefijo = QStringLiteral("../REC"); },
         op::CampoOpciones::Prefijo, kFileNamePartRefusal, kWarning},
        {"suffix with a back-slash", [](op::EntradaOpciones& e) { e.sufijo = QStringLiteral("a\\b"); },
         op::CampoOpciones::Sufijo, kFileNamePartRefusal, kWarning},
        {"extension with a slash", [](op::EntradaOpciones& e) { e.extension = QStringLiteral("/x"); },
         op::CampoOpciones::Extension, kFileNamePartRefusal, kWarning},
        {"empty backup count", [](op::EntradaOpciones& e) { e.numMaxCS.clear(); }, op::CampoOpciones::NumMaxCS,
         QStringLiteral("Escriba el dato \"Nº máximo de Copias en carpeta\" correctamente."),
         mb::Exclamation + mb::OKOnly},
        {"backup count not a number", [](op::EntradaOpciones& e) { e.numMaxCS = QStringLiteral("a1"); },
         op::CampoOpciones::NumMaxCS,
         QStringLiteral("Escriba el dato \"Nº máximo de Copias en carpeta\" correctamente."),
         mb::Exclamation + mb::OKOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        op::EntradaOpciones e = entradaValida();
        c.spoil(e);
        prompts->expect(c.message, c.flags, app::appTitle(), mb::OK);
        const op::ResultadoOpciones r = op::compruebaOpciones(e, op::opcionesActuales(), carpetas());
        EXPECT_EQ(r.rechazo, c.campo);
        EXPECT_FALSE(r.opciones.has_value());
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        prompts->clear();
    }
}

TEST_F(OptionsValuesTest, FoldersAreAskedAfterTheCombosAndARefusedFolderStopsTheRest)
{
    op::EntradaOpciones e = entradaValida();
    e.numMaxCS.clear(); // would be refused later, but the folder comes first

    op::ResultadoOpciones r = op::compruebaOpciones(e, op::opcionesActuales(), carpetas(false));
    EXPECT_EQ(r.rechazo, op::CampoOpciones::Export);
    EXPECT_EQ(asked, std::vector<QString>{e.pathExport});

    asked.clear();
    const op::CompruebaCarpeta soloExport = [this](const QString& carpeta) {
        asked.push_back(carpeta);
        return carpeta == QStringLiteral("/datos/export/");
    };
    r = op::compruebaOpciones(e, op::opcionesActuales(), soloExport);
    EXPECT_EQ(r.rechazo, op::CampoOpciones::Recibos);
    EXPECT_EQ(asked, (std::vector<QString>{e.pathExport, e.pathRecibos}));

    // Empty folders and the backup folder are never asked about.
    asked.clear();
    e = entradaValida();
    e.pathExport.clear();
    r = op::compruebaOpciones(e, op::opcionesActuales(), carpetas());
    ASSERT_TRUE(r.opciones.has_value());
    EXPECT_EQ(asked, std::vector<QString>{e.pathRecibos});
    EXPECT_EQ(r.opciones->PATHBACKUP, QStringLiteral("/no/existe/backup/"));
}

TEST_F(OptionsValuesTest, AcceptedValuesAreConvertedAndNothingIsCopiedYet)
{
    const op::Opciones antes = op::opcionesActuales();
    const op::ResultadoOpciones r = op::compruebaOpciones(entradaValida(), antes, carpetas());
    ASSERT_TRUE(r.opciones.has_value());
    EXPECT_EQ(r.rechazo, op::CampoOpciones::Ninguno);
    EXPECT_EQ(op::opcionesActuales(), antes);

    const op::Opciones& o = *r.opciones;
    EXPECT_EQ(o.EMPRESA, QStringLiteral("E01"));
    EXPECT_EQ(o.CLIENTE, QStringLiteral("P2800000H"));
    EXPECT_EQ(o.CONTRATO, QStringLiteral("C0001"));
    EXPECT_EQ(o.PROVINCIA, 28);
    EXPECT_EQ(o.MUNICIPIO, QStringLiteral("28079"));
    EXPECT_TRUE(o.MAY_NOM);
    EXPECT_FALSE(o.MAY_APE);
    EXPECT_TRUE(o.MAY_DOM);
    EXPECT_EQ(o.PAGADORESFORMDEFECTO, QStringLiteral("frmPAGADORES"));
    EXPECT_EQ(o.USUARIOSFORMDEFECTO, QStringLiteral("frmUSUARIOS_LISTADO"));
    EXPECT_EQ(o.USUARIOSFILTROESTADO, QStringLiteral("TODOS"));
    EXPECT_TRUE(o.COMPRIMIR_REMESA);
    EXPECT_EQ(o.ARCHIVO_SUFIJO, QStringLiteral("X"));
    EXPECT_EQ(o.PLAZO_FECHA_CARGO, 7);
    EXPECT_FALSE(o.COMPROBAR_VERSION);
    EXPECT_TRUE(o.CSAUTOMATICA);
    EXPECT_EQ(o.CSMOMENTO, 1);
    EXPECT_EQ(o.CSNUMMAX, 99);
}

// A new firm's company has no client yet, a new client no contract: that
// part is saved empty. A list that holds rows still needs its choice.
TEST_F(OptionsValuesTest, AnEmptyClientOrContractListIsSavedEmpty)
{
    const auto sinCliente = [](op::EntradaOpciones& e) {
        e.clienteTexto.clear();
        e.clienteNif = Variant::null();
        e.hayClientes = false;
        e.contratoTexto.clear();
        e.contratoCodigo = Variant::null();
        e.hayContratos = false;
    };
    const auto sinContrato = [](op::EntradaOpciones& e) {
        e.contratoTexto.clear();
        e.contratoCodigo = Variant::null();
        e.hayContratos = false;
    };
    struct Case {
        const char* name;
        std::function<void(op::EntradaOpciones&)> spoil;
        const char* client;
        const char* refusal; // empty: saved
    };
    const std::vector<Case> cases = {
        {"company without clients", sinCliente, "", ""},
        {"client without contracts", sinContrato, "P2800000H", ""},
        {"clients listed, none chosen",
         [&](op::EntradaOpciones& e) {
             sinCliente(e);
             e.hayClientes = true;
         },
         "", "Seleccione un Cliente Actual..."},
        {"contracts listed, none chosen",
         [&](op::EntradaOpciones& e) {
             sinContrato(e);
             e.hayContratos = true;
         },
         "", "Seleccione un Contrato Actual..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        op::EntradaOpciones e = entradaValida();
        c.spoil(e);
        if (*c.refusal)
            prompts->expect(QString::fromUtf8(c.refusal), kWarning, app::appTitle(), mb::OK);
        const op::ResultadoOpciones r = op::compruebaOpciones(e, op::opcionesActuales(), carpetas());
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        prompts->clear();
        if (*c.refusal) {
            EXPECT_FALSE(r.opciones.has_value());
            continue;
        }
        ASSERT_TRUE(r.opciones.has_value());
        EXPECT_EQ(r.opciones->EMPRESA, QStringLiteral("E01"));
        EXPECT_EQ(r.opciones->CLIENTE, QString::fromUtf8(c.client));
        EXPECT_EQ(r.opciones->CONTRATO, QString());
    }
}

TEST_F(OptionsValuesTest, OptionGroupsWithNothingOnKeepTheCurrentSetting)
{
    op::Opciones actuales;
    actuales.PAGADORESFORMDEFECTO = QStringLiteral("frmPAGADORES");
    actuales.USUARIOSFORMDEFECTO = QStringLiteral("frmUSUARIOS");
    actuales.USUARIOSFILTROESTADO = QStringLiteral("BAJA");
    op::EntradaOpciones e = entradaValida();
    e.pagadoresForm = e.usuariosForm = e.usuariosEstado = e.csMomento = -1;
    const op::ResultadoOpciones r = op::compruebaOpciones(e, actuales, carpetas());
    ASSERT_TRUE(r.opciones.has_value());
    EXPECT_EQ(r.opciones->PAGADORESFORMDEFECTO, QStringLiteral("frmPAGADORES"));
    EXPECT_EQ(r.opciones->USUARIOSFORMDEFECTO, QStringLiteral("frmUSUARIOS"));
    EXPECT_EQ(r.opciones->USUARIOSFILTROESTADO, QStringLiteral("BAJA"));
    EXPECT_EQ(r.opciones->CSMOMENTO, 0);
}

TEST_F(OptionsValuesTest, SettingsAndOptionsMapBothWays)
{
    struct Case {
        QString setting;
        int pagadores;
        int usuarios;
        int estado;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("frmPAGADORES"), 1, 0, 0},
        {QStringLiteral("frmUSUARIOS"), 0, 1, 0},
        {QStringLiteral("frmpagadores"), 0, 0, 0}, // exact comparison
        {QStringLiteral("BAJA"), 0, 0, 1},
        {QStringLiteral("TODOS"), 0, 0, 2},
        {QStringLiteral("baja"), 0, 0, 0},
        {QString(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        EXPECT_EQ(op::indiceFormularioPagadores(c.setting), c.pagadores);
        EXPECT_EQ(op::indiceFormularioUsuarios(c.setting), c.usuarios);
        EXPECT_EQ(op::indiceFiltroEstado(c.setting), c.estado);
    }
    for (const QString& valor : {QStringLiteral("frmPAGADORES"), QStringLiteral("frmPAGADORES_LISTADO")})
        EXPECT_EQ(op::formularioPagadores(op::indiceFormularioPagadores(valor), QString()), valor);
    for (const QString& valor : {QStringLiteral("frmUSUARIOS"), QStringLiteral("frmUSUARIOS_LISTADO")})
        EXPECT_EQ(op::formularioUsuarios(op::indiceFormularioUsuarios(valor), QString()), valor);
    for (const QString& valor : {QStringLiteral("ALTA"), QStringLiteral("BAJA"), QStringLiteral("TODOS")})
        EXPECT_EQ(op::filtroEstado(op::indiceFiltroEstado(valor), QString()), valor);

    const std::vector<std::pair<std::int16_t, int>> momentos = {{1, 0}, {2, 1}, {0, -1}, {3, -1}};
    for (const auto& [valor, indice] : momentos) {
        SCOPED_TRACE(valor);
        EXPECT_EQ(op::indiceMomentoCopia(valor), indice);
        EXPECT_EQ(op::momentoCopia(indice), indice < 0 ? 0 : valor);
    }
}

TEST_F(OptionsValuesTest, NumericCombosReadTheirTexts)
{
    const std::vector<std::pair<QString, std::int16_t>> plazos = {
        {QString(), 0}, {QStringLiteral("7"), 7}, {QStringLiteral("30"), 30}, {QStringLiteral("ab"), 0},
        {QStringLiteral("9x"), 9}, {QStringLiteral("2.5"), 2}, {QStringLiteral("3.5"), 4}};
    for (const auto& [texto, valor] : plazos) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(op::plazoDeTexto(texto), valor);
    }
    const std::vector<std::pair<QString, std::optional<std::int16_t>>> maximos = {
        {QString(), std::nullopt}, {QStringLiteral("x"), std::nullopt}, {QStringLiteral("9x"), std::nullopt},
        {QStringLiteral("0"), 0}, {QStringLiteral("99"), 99}, {QStringLiteral(" 5"), 5}};
    for (const auto& [texto, valor] : maximos) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(op::numeroMaximoDeTexto(texto), valor);
    }
}

TEST_F(OptionsValuesTest, CopyTouchesOnlyTheEditedSettings)
{
    G::PATHBD = QStringLiteral("/datos/tarvo.mdb");
    G::USER = QStringLiteral("ana");
    G::VERSIONINI = QStringLiteral("2.0.03");
    G::COLORFONDOGRIDBLOQ = 123;

    op::Opciones o = *op::compruebaOpciones(entradaValida(), op::opcionesActuales(), carpetas()).opciones;
    op::aplicaOpciones(o);
    EXPECT_EQ(op::opcionesActuales(), o);
    EXPECT_EQ(G::EMPRESA, QStringLiteral("E01"));
    EXPECT_EQ(G::CSNUMMAX, 99);
    EXPECT_EQ(G::PATHBD, QStringLiteral("/datos/tarvo.mdb"));
    EXPECT_EQ(G::USER, QStringLiteral("ana"));
    EXPECT_EQ(G::VERSIONINI, QStringLiteral("2.0.03"));
    EXPECT_EQ(G::COLORFONDOGRIDBLOQ, 123);
}

} // namespace
