// After "Deshacer", by each of the clerk's routes (the navigator's button
// clicked, Escape, the main window's "Edición" > "Deshacer", Tab to the
// button and Space), the keys typed next, all at once as a hurried clerk
// types them:
// - after the record's changes were undone, replace the stored value of the
//   field the clerk was typing in, shown selected as Tab leaves it;
// - after "Nuevo" was undone, begin a new record again, never changing the
//   record shown again;
// - in a grid whose new row was undone, begin another row, never changing
//   a saved one.
// Never on a button, where a blank would act. The pages and grids of the
// window show the row shown again at once. Nor, just opened, after a click
// on a page's tab, after a save or a refusal whose box the clerk closed, or
// after "Eliminar", done or refused, do the keys reach a field of a saved
// record the clerk did not choose. A press slid off a button gives the
// focus back to what was being typed.

#include "program/WindowCatalog.h"

#include "app/SecuritySettings.h"
#include "app/Sesion.h"
#include "appusers/UsuariosApli.h"
#include "appusers/frmUsuariosApli.h"
#include "forms/GridEditor.h"
#include "forms/RecordWindow.h"
#include "invoices/frmFACTURASPAGADOR.h"
#include "invoices/frmFACTURASPAGADORDETALLES.h"
#include "masterdata/frmCONTRATOS.h"
#include "payers/PaginaUsuariosPagador.h"
#include "payers/frmPagadores.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/LastActiveWindow.h"
#include "platform/Prompts.h"
#include "platform/QtPromptService.h"
#include "platform/ValueText.h"
#include "platform/controls/BoundWidget.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg.h"
#include "regista/RegistaReg1.h"
#include "regista/RegistaReg2.h"
#include "shell/VentanasPorNombre.h"
#include "shell/frmMain.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/WindowHarness.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace mb = platform::mb;
using platform::controls::BoundWidget;
using platform::controls::DataGrid;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");
const QString kSaved = QStringLiteral("Registro guardado.");

// The rows of a table, as text, in a fixed order.
QString tableText(testsupport::DatabaseFixture& db, const QString& table)
{
    const QString columns = platform::CStr(db.scalar(
        QStringLiteral("SELECT group_concat('quote(' || name || ')', ' || ''|'' || ') FROM pragma_table_info('")
        + table + QStringLiteral("')")));
    return platform::textOrEmpty(db.scalar(QStringLiteral("SELECT group_concat(r, char(10)) FROM (SELECT ")
                                           + columns + QStringLiteral(" AS r FROM ") + table
                                           + QStringLiteral(" ORDER BY 1)")));
}

QString focusedName()
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return QStringLiteral("nothing");
    QString name = focused->objectName();
    for (QWidget* w = focused->parentWidget(); w && name.isEmpty(); w = w->parentWidget())
        name = w->objectName() + QStringLiteral("'s part");
    return name;
}

// The bound field of the window's record the focus is in; null elsewhere.
BoundWidget* recordFieldFocused(forms::RecordWindow& window)
{
    for (QWidget* w = QApplication::focusWidget(); w && w != &window; w = w->parentWidget()) {
        if (auto* field = qobject_cast<BoundWidget*>(w))
            return field->DataSource() == &window.DatPrimaryRs() && !field->Locked() ? field : nullptr;
    }
    return nullptr;
}

// The program's main window, with the record windows inside its area, as
// the clerk has them: its "Edición" menu undoes the active one.
class MainWindow {
public:
    MainWindow()
    {
        previousHome_ = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home_.path().toUtf8());
        program::registerWindows();
        app::Sesion::Inicia(QStringLiteral("Admin"), QStringLiteral("ADMIN"));
        main_ = &platform::form<shell::frmMain>();
        main_->copiaSeguridad = [](std::int16_t, bool) {};
        platform::loadForm(*main_);
        main_->show();
        QApplication::setActiveWindow(main_);
        QApplication::processEvents();
    }
    ~MainWindow()
    {
        if (main_)
            platform::unloadForm(main_);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::Sesion::Termina();
        qputenv("TARVO_HOME", previousHome_);
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The window of that name opened in the main window's area, as the
    // toolbar and the other windows open it; null (and a failure) when not.
    forms::RecordWindow* open(WindowHarness& harness, const QString& name,
                              const std::function<void(QWidget&)>& prepare)
    {
        QWidget* window = shell::ventanaPorNombre(name);
        if (!window) {
            ADD_FAILURE() << "no window " << name.toStdString();
            return nullptr;
        }
        if (prepare)
            prepare(*window);
        if (!platform::showMdiChild(*window)) {
            ADD_FAILURE() << name.toStdString() << " did not open";
            return nullptr;
        }
        harness.adopt(window);
        QApplication::setActiveWindow(main_);
        QApplication::processEvents();
        return dynamic_cast<forms::RecordWindow*>(window);
    }

    void undoFromMenu()
    {
        QAction* item = main_->findChild<QAction*>(QStringLiteral("mnuEditUndo"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
    }

private:
    QTemporaryDir home_;
    QByteArray previousHome_;
    QPointer<shell::frmMain> main_;
};

enum class Route { Click, Escape, Menu, TabSpace, PressSlidBack };

const char* nameOf(Route route)
{
    switch (route) {
    case Route::Click: return "\"Deshacer\" clicked";
    case Route::Escape: return "Escape";
    case Route::Menu: return "the menu's \"Deshacer\"";
    case Route::TabSpace: return "Tab to \"Deshacer\" and Space";
    case Route::PressSlidBack: return "\"Deshacer\" pressed, slid off and back, released on it";
    }
    return "";
}

const Route kRoutes[] = {Route::Click, Route::Escape, Route::Menu, Route::TabSpace};

// Undoes by route what the navigator navigator holds (a path for the
// harness: "NavegadorReg1", "NavegadorReg2NumFact"); main's menu is needed
// for Route::Menu only.
void undoBy(Route route, WindowHarness& harness, MainWindow* main, const QString& navigator)
{
    switch (route) {
    case Route::Click: harness.click(navigator + QStringLiteral("/CmdUndo")); break;
    case Route::Escape: ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Escape)); break;
    case Route::Menu:
        ASSERT_NE(main, nullptr);
        main->undoFromMenu();
        break;
    case Route::TabSpace: {
        auto* undo = harness.control<QWidget>(navigator + QStringLiteral("/CmdUndo"));
        ASSERT_NE(undo, nullptr);
        ASSERT_TRUE(testsupport::focusAsClerk(*undo));
        ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Space));
        break;
    }
    case Route::PressSlidBack: {
        auto* undo = harness.control<QWidget>(navigator + QStringLiteral("/CmdUndo"));
        ASSERT_NE(undo, nullptr);
        const QPoint on = undo->rect().center();
        const QPoint off(on.x(), undo->height() * 4);
        QTest::mousePress(undo, Qt::LeftButton, Qt::NoModifier, on);
        QTest::mouseMove(undo, off);
        QTest::mouseMove(undo, on);
        QTest::mouseRelease(undo, Qt::LeftButton, Qt::NoModifier, on);
        break;
    }
    }
    QApplication::processEvents();
}

void undoBy(Route route, WindowHarness& harness, MainWindow& main, const QString& navigator)
{
    undoBy(route, harness, &main, navigator);
}

// Presses by route the button at path: clicked, or reached by Tab and
// pressed with Space.
void pressBy(Route route, WindowHarness& harness, const QString& path)
{
    if (route == Route::TabSpace) {
        auto* button = harness.control<QWidget>(path);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(testsupport::focusAsClerk(*button));
        ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Space));
    } else {
        ASSERT_TRUE(harness.click(path));
    }
    QApplication::processEvents();
}

// Saves by route what the navigator holds: its "Guardar" pressed.
void saveBy(Route route, WindowHarness& harness, const QString& navigator)
{
    pressBy(route, harness, navigator + QStringLiteral("/CmdSave"));
}

// A box "Eliminar" shows: its text, its buttons and icon, the clerk's
// answer and its title (empty: the program's).
struct Asked {
    QString text;
    int flags;
    int answer = mb::Yes;
    QString title = {};
};

// The navigator's question, answered Sí and No.
const Asked kDeleteAsked = {"¿Desea eliminar el registro actual?", mb::YesNo + mb::Question + mb::DefaultButton2};
const Asked kDeleteRefused = {kDeleteAsked.text, kDeleteAsked.flags, mb::No};

// The navigator's question answered Sí, and the database's refusal: the
// table holds rows of the record.
std::vector<Asked> relatedRows(const char* table)
{
    return {kDeleteAsked,
            {QStringLiteral("Nº -2147467259\rNo se puede eliminar o cambiar el registro porque la tabla '")
                 + QLatin1String(table) + QStringLiteral("' incluye registros relacionados."),
             mb::Critical, mb::OK, QStringLiteral("Error al Eliminar")}};
}

// "Eliminar" refused: the boxes it shows, the last answered No or closed
// on a refusal, once rows (where given) are added to those of the case.
struct DeleteRefusal {
    const char* name;
    std::vector<Asked> asked;
    std::function<void(testsupport::DatabaseFixture&)> rows = {};
};

// A record window of the table: its field of a saved record the clerk
// retypes, and the first field of a new record.
struct RecordCase {
    const char* window;
    std::function<void(QWidget&)> prepare;
    const char* table;    // the window's table
    const char* field;    // a field of the saved record the clerk types into
    const char* typed;    // what is typed there first (then undone, or saved)
    const char* keys;     // a whole value typed at once into it afterwards
    const char* stored;   // what the table holds once that value is saved
    const char* first;    // the first field of a new record
    const char* newKeys;  // a whole value typed at once into that first field
    // The questions "Eliminar" asks in turn, each answered Sí; none: not tried.
    std::vector<Asked> deleteAsked = {};
    bool adds = true;       // false: the window adds no records
    // Rows the window needs besides those every case has.
    std::function<void(testsupport::DatabaseFixture&)> rows = {};
    // A field on the first of its pages, hidden when another is shown; null
    // where the window has no pages or field is above them.
    const char* pageField = nullptr;
    // The ways its "Eliminar" is refused.
    std::vector<DeleteRefusal> deleteRefusals = {};
    // What makes the record shown deletable, where the rows of the case
    // keep it (null: they do not).
    std::function<void(testsupport::DatabaseFixture&)> deletable = {};
};

std::vector<RecordCase> recordWindows()
{
    const auto contract = [](QWidget& w) {
        w.setProperty("CodEmpresa", testsupport::kCompany);
        w.setProperty("CodContrato", testsupport::kContract);
    };
    // The payer's users gone.
    const auto withoutUsers = [](testsupport::DatabaseFixture& db) {
        for (const char* table : {"USUARIOS_CONCEPTOS", "PERFILES_CONCEPTOS", "USUARIOS"})
            db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    };
    // Every row that names a record of these tables gone, and those of the
    // tables named last: nothing keeps the record shown from "Eliminar".
    const auto withoutRowsUnder = [](QStringList parents, QStringList tooTables) {
        return [parents, tooTables](testsupport::DatabaseFixture& db) {
            const QStringList tables =
                platform::CStr(db.scalar(QStringLiteral("SELECT group_concat(m.name) FROM sqlite_master m "
                                                        "WHERE m.type = 'table' AND EXISTS (SELECT 1 FROM "
                                                        "pragma_foreign_key_list(m.name) f WHERE f.\"table\" IN ('")
                                         + parents.join(QStringLiteral("', '")) + QStringLiteral("'))")))
                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
            db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
            for (const QString& table : tables + tooTables)
                db.execute(QStringLiteral("DELETE FROM ") + table);
            db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        };
    };
    const QStringList underContracts = {QStringLiteral("CONTRATOS"),          QStringLiteral("PERFILES"),
                                        QStringLiteral("CONCEPTOS"),          QStringLiteral("PAGADORES"),
                                        QStringLiteral("USUARIOS"),           QStringLiteral("FACTURACION"),
                                        QStringLiteral("FACTURAS_PAGADORES"), QStringLiteral("FACTURAS_CLIENTES")};
    // The invoice's receipt charged by the bank.
    const auto sentReceipts = [](testsupport::DatabaseFixture& db) {
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM'"));
    };
    const Asked runDeleteAsked = {"Si elimina la Facturación también se eliminarán todas las Facturas de Pagadores "
                                  "vinculadas.\r\r\t¿Desea eliminar esta Facturación?",
                                  mb::YesNo + mb::Question + mb::DefaultButton2};
    return {
        {"frmEMPRESAS", {}, "EMPRESAS", "txtNOMBRE_EMPRESA", "OTRO NOMBRE", "NORTE", "NOMBRE_EMPRESA = 'NORTE'",
         "MkCódigoEmpresa", "XYZ", {kDeleteAsked}, true, {}, nullptr,
         {{"its question answered No", {kDeleteRefused}},
          {"the database's rows of clientes kept", relatedRows("CLIENTES")}},
         withoutRowsUnder(underContracts + QStringList{QStringLiteral("EMPRESAS")}, {QStringLiteral("CONTRATOS")})},
        {"frmCLIENTES", {}, "CLIENTES", "TxtNOMBRE_CLIENTE", "OTRO NOMBRE", "AYUNTAMIENTO",
         "NOMBRE_CLIENTE = 'AYUNTAMIENTO'", "MkCIF", "G50123454", {kDeleteAsked}, true, {}, nullptr,
         {{"its question answered No", {kDeleteRefused}},
          {"the database's rows of contratos kept", relatedRows("CONTRATOS")}},
         withoutRowsUnder(underContracts, {QStringLiteral("CONTRATOS")})},
        {"frmCONTRATOS",
         [](QWidget& w) {
             w.setProperty("CodEmpresa", testsupport::kCompany);
             w.setProperty("NifCliente", testsupport::kClient);
         },
         "CONTRATOS", "txtOBJ_CTO", "OTRO OBJETO", "COMEDOR", "OBJ_CTO = 'COMEDOR'", "MkCOD_CTO", "C0009",
         {kDeleteAsked}, true, {}, nullptr,
         {{"its question answered No", {kDeleteRefused}},
          {"the database's rows of conceptos kept", relatedRows("CONCEPTOS")}},
         withoutRowsUnder(underContracts, {})},
        {"frmPAGADORES", {}, "PAGADORES", "txtAPELLIDOS_0", "OTRO", "RUIZ", "APELLIDO1_PAG = 'RUIZ'", "MkNIF",
         "11111111H", {kDeleteAsked}, true, {}, "txtLOCALIDAD",
         {{"its users",
           {{"No es posible eliminar el Pagador seleccionado porque la Base de Datos tiene:\r\r    1 Usuario vinculado",
             mb::Critical, mb::OK}}},
          {"its question answered No", {kDeleteRefused}, withoutUsers}},
         withoutUsers},
        {"frmUSUARIOS", {}, "USUARIOS", "txtAPELLIDOS_0", "OTRO", "RUIZ", "APELLIDO1_USU = 'RUIZ'",
         "txtAPELLIDOS_0", "GARCIA", {kDeleteAsked}, true, {}, "txtLOCALIDAD",
         {{"its question answered No", {kDeleteRefused}}}},
        {"frmPERFILES", contract, "PERFILES", "txtNOMBRE_PERFIL", "OTRO NOMBRE", "TARDE", "NOMBRE_PERFIL = 'TARDE'",
         "txtCOD_PERFIL", "TARDE", {kDeleteAsked}, true, {}, nullptr,
         {{"its question answered No", {kDeleteRefused}}}},
        {"frmUSUARIOS_CONCEPTOS",
         [contract](QWidget& w) {
             contract(w);
             w.setProperty("CodUsuario", 10001);
         },
         "USUARIOS_CONCEPTOS", "txtNUNID_CONCEPTO", "2", "3", "NUNID_CONCEPTOUSU = 3",
         "CmbF_COD_CONCEPTO", "DES",
         {{"¿Desea eliminar el registro actual?", mb::YesNo + mb::Exclamation + mb::DefaultButton2}}},
        {"frmPERFILES_CONCEPTOS",
         [contract](QWidget& w) {
             contract(w);
             w.setProperty("CodPerfil", QStringLiteral("COMP"));
             w.setProperty("CodConcepto", QStringLiteral("COM"));
         },
         "PERFILES_CONCEPTOS", "txtNUNID_CONCEPTO", "2", "19", "NUNI_CONCEPTO = 19", "CmbF_COD_CONCEPTO",
         "DES", {kDeleteAsked}, true, {}, nullptr, {{"its question answered No", {kDeleteRefused}}}},
        {"frmPAGADORES_CORTO", contract, "PAGADORES", "txtAPELLIDOS_0", "OTRO", "RUIZ", "APELLIDO1_PAG = 'RUIZ'",
         "txtAPELLIDOS_0", "GARCIA", {kDeleteAsked}, true, {}, nullptr,
         {{"its question answered No", {kDeleteRefused}},
          {"the database's rows of usuarios kept", relatedRows("USUARIOS")}},
         withoutUsers},
        {"frmFACTURASPAGADOR",
         [](QWidget& w) {
             auto& invoice = dynamic_cast<invoices::frmFACTURASPAGADOR&>(w);
             invoice.CodEmpresa = testsupport::kCompany;
             invoice.CodContrato = testsupport::kContract;
             invoice.AnyoFactura = QStringLiteral("12");
             invoice.NumFacturacion = QStringLiteral("0001");
         },
         "FACTURAS_PAGADORES", "txtCODCONT_PAG", "43", "4300009", "CODCONT_PAG = '4300009'", "", "", {}, false,
         [](testsupport::DatabaseFixture& db) {
             db.addRun({});
             db.addInvoice({});
         }},
        {"frmFACTURASPAGADORDETALLES",
         [](QWidget& w) {
             auto& lines = dynamic_cast<invoices::frmFACTURASPAGADORDETALLES&>(w);
             lines.CodEmpresa = testsupport::kCompany;
             lines.CodContrato = testsupport::kContract;
             lines.TipoFactura = QStringLiteral("FACT");
             lines.AnyoFactura = QStringLiteral("12");
             lines.NumFactura = QStringLiteral("00001");
             lines.LetraFactura = QStringLiteral("U");
             lines.NumFacturaUsuario = QStringLiteral("0000");
             lines.CodUsuario = 10001;
         },
         "FACTURAS_PAGADORES_DETALLES", "txtNUNID_FACTPAGDET", "2", "3", "NUNID_FACTPAGDET = 3",
         "CmbF_COD_CONCEPTO", "DES", {kDeleteAsked}, true,
         [](testsupport::DatabaseFixture& db) {
             db.addRun({});
             db.addInvoice({});
             db.addInvoiceLine({});
             // A second line, shown once the first is deleted.
             db.addInvoiceLine({.order = 2, .conceptCode = QStringLiteral("DES"),
                                .description = QStringLiteral("DESAYUNO")});
         },
         nullptr,
         {{"its question answered No", {kDeleteRefused}},
          {"its invoice's receipt sent to the bank",
           {{"¡Atención! Recibos de esta factura que ya se han enviado al banco: 1.\r"
             "El banco ya ha cargado su importe al pagador.\r"
             "Si cambia los importes, el IVA, el tipo o los detalles de la factura, ya no coincidirá con lo "
             "cargado.\r\r¿Desea continuar de todas maneras?",
             mb::YesNo + mb::Exclamation + mb::DefaultButton2, mb::No}},
           sentReceipts}}},
        // Every run of the contract (no run named), the first shown.
        {"frmFACTURACION",
         [](QWidget& w) {
             w.setProperty("CodEmpresa", testsupport::kCompany);
             w.setProperty("CodContrato", testsupport::kContract);
         },
         "FACTURACION", "txtDESCRIPCION_FACT", "OTRA", "ENERO", "DESCRIPCION_FACT = 'ENERO'", "", "",
         {runDeleteAsked, kDeleteAsked}, false,
         [](testsupport::DatabaseFixture& db) {
             db.addRun({});
             db.addInvoice({});
             // A second run, shown once the first is deleted.
             db.addRun({.number = QStringLiteral("0002"), .month = 2, .start = QStringLiteral("2012-02-01"),
                        .end = QStringLiteral("2012-02-29"), .issued = QStringLiteral("2012-03-01")});
         },
         "txtDESCRIPCION_FACT",
         {{"its own question answered No", {{runDeleteAsked.text, runDeleteAsked.flags, mb::No}}},
          {"the navigator's question answered No", {runDeleteAsked, kDeleteRefused}},
          {"its invoice's receipt sent to the bank",
           {runDeleteAsked,
            {"¡Atención! Recibos de esta facturación que ya se han enviado al banco: 1.\r"
             "El banco ya ha cargado su importe al pagador.\r"
             "Si elimina la facturación, esos cargos quedarán sin factura y sus números podrán volver a "
             "emitirse.\r\r¿Desea eliminar la facturación de todas maneras?",
             mb::YesNo + mb::Exclamation + mb::DefaultButton2, mb::No}},
           sentReceipts}}},
    };
}

// The case of the window of that name; null when none.
const RecordCase* recordCase(const std::vector<RecordCase>& cases, const char* window)
{
    const auto found = std::find_if(cases.begin(), cases.end(),
                                    [window](const RecordCase& c) { return qstrcmp(c.window, window) == 0; });
    return found == cases.end() ? nullptr : &*found;
}

using RecordAct =
    std::function<void(WindowHarness&, MainWindow&, forms::RecordWindow&, const RecordCase&, Route)>;

// The record window of case c open on a row in the main window.
void openOnARow(const RecordCase& c, Route route, const RecordAct& act)
{
    WindowHarness harness;
    harness.db().addUser({});
    harness.db().addProfile({});
    harness.db().addUserConcept({.start = QStringLiteral("2012-01-01")});
    // A second concept of the user, shown once the first is deleted.
    harness.db().addUserConcept({.conceptCode = QStringLiteral("CEN"), .start = QStringLiteral("2012-01-01")});
    harness.db().addConcept({.code = QStringLiteral("DES"), .name = QStringLiteral("DESAYUNO")});
    // A user's hours in a profile.
    harness.db().addProfileConcept({.units = 18});
    // What the windows require before a save.
    harness.db().execute(QStringLiteral(
        "UPDATE EMPRESAS SET NOMBLARG_EMPRESA='SERVICIOS DEL NORTE, SOCIEDAD LIMITADA', "
        "DOMICILIO_EMPRESA='CALLE MAYOR, 1', LOCALIDAD_EMPRESA='MADRID', CP_EMPRESA='28001', "
        "PROVINCIA_EMPRESA=28, CIF_EMPRESA='B1234567J', TLF1_EMPRESA='912345678', "
        "CCC_EMPRESA='21000418450200051332', SUFIJOREC_EMPRESA='000', REGMERC_EMPRESA='MADRID', "
        "NOMBREP_EMPRESA='ANA PÉREZ', DNIREP_EMPRESA='12345678Z', CARGOREP_EMPRESA='GERENTE', "
        "ACTIVIDAD_EMPRESA='SERVICIOS', TIPODOMICILIO2_EMPRESA='CALLE', DOMICILIO2_EMPRESA='MAYOR, 1', "
        "LOCALIDAD2_EMPRESA='MADRID', CP2_EMPRESA='28001', PROVINCIA2_EMPRESA=28, "
        "TLF2_1_EMPRESA='912345678'"));
    harness.db().execute(QStringLiteral("UPDATE CONTRATOS SET FECFIN_CTO='2030-12-31'"));
    if (c.rows)
        c.rows(harness.db());
    MainWindow main;
    forms::RecordWindow* window = main.open(harness, QString::fromLatin1(c.window), c.prepare);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->hasCurrentRow());
    act(harness, main, *window, c, route);
}

// Each record window open on a row in the main window, for each route.
void forEachWindowAndRoute(const RecordAct& act,
                           const std::vector<Route>& routes = {std::begin(kRoutes), std::end(kRoutes)})
{
    for (const Route route : routes) {
        for (const RecordCase& c : recordWindows()) {
            if (!c.adds)
                continue;
            SCOPED_TRACE(std::string(c.window) + ", " + nameOf(route));
            openOnARow(c, route, act);
        }
    }
}

void expectNoBox(WindowHarness& harness)
{
    for (const auto& box : harness.prompts().messageBoxes())
        ADD_FAILURE() << "a box: " << box.text.toStdString();
    harness.prompts().clear();
}

// ---------------------------------------------------------------------------
// One table: every record window with a navigator, from every state the
// clerk's actions leave it in, a whole value typed at once and saved. What
// is stored is what the clerk meant: the value retyped replacing the one
// stored, or a new record; never a value appended to a stored one, never a
// saved record changed that the clerk did not choose.

enum class Start {
    Opened,
    Nuevo,
    NuevoTwice,
    NuevoAfterQuestion,
    UndoneNew,
    UndoneEdit,
    Saved,
    SavedBoxClosedByKey,
    SavedOnAnotherPage,
    PageClicked,
    RefusedBoxClosed,
    Deleted,
    DeleteRefused,
    ABoxClosed
};

// What the keys typed next must do.
enum class Meant {
    Replace,   // replace the value of the field retyped
    NewRecord, // begin a new record, the saved ones kept as stored
    Untouched  // begin a new record or go nowhere: no saved record changes
};

struct StartCase {
    Start start;
    Route route; // of the undo, or of the save
    Meant meant;
    const char* name;
};

std::vector<StartCase> startCases()
{
    std::vector<StartCase> starts = {
        {Start::Opened, Route::Click, Meant::Untouched, "just opened on a saved record"},
        {Start::Nuevo, Route::Click, Meant::NewRecord, "after \"Nuevo\""},
        {Start::NuevoTwice, Route::Click, Meant::NewRecord,
         "after \"Nuevo\" pressed again on the new record, nothing typed in it"},
        {Start::NuevoAfterQuestion, Route::Click, Meant::NewRecord,
         "after \"Nuevo\" with a change, saved at its question"},
        {Start::Saved, Route::Click, Meant::Replace, "after a save by a click"},
        {Start::Saved, Route::TabSpace, Meant::Replace, "after a save by Tab and Space"},
        {Start::SavedBoxClosedByKey, Route::Click, Meant::Replace,
         "after a save whose box the clerk closed with Return"},
        {Start::SavedBoxClosedByKey, Route::TabSpace, Meant::Replace,
         "after a save whose box the clerk closed with Space"},
        {Start::SavedOnAnotherPage, Route::Click, Meant::Untouched,
         "after a save clicked with another page shown"},
        {Start::PageClicked, Route::Click, Meant::Untouched, "after a click on another page's tab"},
        {Start::RefusedBoxClosed, Route::Click, Meant::Replace,
         "after the box refusing an emptied field closed"},
        {Start::Deleted, Route::Click, Meant::NewRecord, "after \"Eliminar\" clicked"},
        {Start::Deleted, Route::TabSpace, Meant::NewRecord, "after \"Eliminar\" by Tab and Space"},
        {Start::DeleteRefused, Route::Click, Meant::Untouched, "after \"Eliminar\" clicked and refused"},
        {Start::DeleteRefused, Route::TabSpace, Meant::Untouched, "after \"Eliminar\" by Tab and Space, refused"},
        {Start::ABoxClosed, Route::Click, Meant::Untouched, "just opened, a box shown over it and closed"},
    };
    for (const Route route : {Route::Click, Route::Escape, Route::Menu, Route::TabSpace, Route::PressSlidBack}) {
        starts.push_back({Start::UndoneNew, route, Meant::NewRecord, "after the undo of \"Nuevo\""});
        starts.push_back({Start::UndoneEdit, route, Meant::Replace, "after the undo of an edit"});
    }
    return starts;
}

// The value of the record's column that field is bound to, as text (empty
// for Null).
QString rowValue(BoundWidget& field)
{
    return platform::textOrEmpty(field.DataSource()->Recordset()->value(field.DataField()));
}

// The page after the one shown that may come forward; -1 when the window
// has no other.
int anotherPage(forms::RecordWindow& window)
{
    platform::controls::TabbedPages* tab = window.SSTab1();
    if (!tab || !tab->isVisible())
        return -1;
    for (int i = 1; i < tab->count(); ++i) {
        const int page = (tab->Tab() + i) % tab->count();
        if (tab->TabEnabled(page) && tab->tabBar()->isTabVisible(page))
            return page;
    }
    return -1;
}

// The clerk clicks the tab of page; false when it did not come forward.
bool clickTab(forms::RecordWindow& window, int page)
{
    QTabBar* tabs = window.SSTab1()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QApplication::processEvents();
    return window.SSTab1()->Tab() == page;
}

// "Guardar" clicked with the program's boxes on the screen: its box is
// closed as the clerk closes it, key (Return, Space) typed once it is up,
// and the window is active again. The text of the box closed.
QString saveClosingItsBoxBy(Qt::Key key, WindowHarness& harness, QWidget& window,
                            const QString& navigator = QStringLiteral("NavegadorReg1"))
{
    const auto scripted = platform::setPrompts(std::make_shared<platform::QtPromptService>());
    QString shown;
    QTimer clerk;
    clerk.setInterval(10);
    QObject::connect(&clerk, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        clerk.stop();
        box->activateWindow();
        QApplication::setActiveWindow(box);
        QApplication::processEvents();
        shown = box->text();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && box->isAncestorOf(focused) ? focused : box, key);
    });
    clerk.start();
    harness.click(navigator + QStringLiteral("/CmdSave"));
    platform::setPrompts(scripted);
    QWidget* top = window.window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QApplication::processEvents();
    return shown;
}

// The clerk clicks the field (choosing it) and types text there.
void typeAsClerk(WindowHarness& harness, const QString& field, const QString& text)
{
    auto* control = harness.control<QWidget>(field);
    if (!control)
        return;
    QWidget* editor = control->findChild<QLineEdit*>();
    if (!editor)
        editor = control;
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
    QApplication::processEvents();
    harness.type(field, text);
}

// A box of the program's own shown over the window and closed: the window
// gets the activation back from it, as on a screen.
void closeABoxOver(QWidget& window)
{
    platform::trackActiveWindows();
    QWidget* top = window.window();
    {
        QMessageBox box(QMessageBox::Information, kTitle, kSaved, QMessageBox::Ok, top);
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    }
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    QApplication::processEvents();
}

// The boxes expected in turn, with the clerk's answers.
void expectBoxes(WindowHarness& harness, const std::vector<Asked>& boxes)
{
    for (const Asked& box : boxes)
        harness.expect(box.text, box.flags, box.title.isEmpty() ? kTitle : box.title, box.answer);
}

// Brings the window to the state s from a saved record shown; false when a
// step failed (the test failed with it).
bool bringTo(const StartCase& s, WindowHarness& harness, MainWindow& main, forms::RecordWindow& window,
             const RecordCase& c)
{
    const QString field = QString::fromLatin1(c.field);
    // A save leaves the page shown as it was.
    const auto samePageAfter = [&window](const std::function<bool()>& save) {
        const int page = window.SSTab1() ? window.SSTab1()->Tab() : -1;
        const bool ok = save();
        if (page >= 0) {
            EXPECT_EQ(window.SSTab1()->Tab(), page) << "the save turned the page";
        }
        return ok;
    };
    switch (s.start) {
    case Start::Opened: return true;
    case Start::Nuevo: return harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    case Start::NuevoTwice: {
        // No box: there is nothing of the clerk's to save or to refuse. (A
        // window that offers no "Nuevo" while adding is not pressed again.)
        if (!harness.click(QStringLiteral("NavegadorReg1/CmdNew")))
            return false;
        auto* again = harness.control<QWidget>(QStringLiteral("NavegadorReg1/CmdNew"));
        return again && (!again->isEnabled() || harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
    }
    case Start::NuevoAfterQuestion:
        typeAsClerk(harness, field, QString::fromLatin1(c.typed));
        harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                       mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."),
                       mb::Yes);
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        return harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    case Start::UndoneNew:
        if (!harness.click(QStringLiteral("NavegadorReg1/CmdNew")))
            return false;
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        undoBy(s.route, harness, main, QStringLiteral("NavegadorReg1"));
        return true;
    case Start::UndoneEdit:
        typeAsClerk(harness, field, QString::fromLatin1(c.typed));
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        undoBy(s.route, harness, main, QStringLiteral("NavegadorReg1"));
        return !window.rowChanged();
    case Start::Saved:
        typeAsClerk(harness, field, QString::fromLatin1(c.typed));
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        return samePageAfter([&] {
            saveBy(s.route, harness, QStringLiteral("NavegadorReg1"));
            return !window.rowChanged();
        });
    case Start::SavedBoxClosedByKey:
        typeAsClerk(harness, field, QString::fromLatin1(c.typed));
        return samePageAfter([&] {
            const Qt::Key key = s.route == Route::TabSpace ? Qt::Key_Space : Qt::Key_Return;
            EXPECT_EQ(saveClosingItsBoxBy(key, harness, window), kSaved);
            return !window.rowChanged();
        });
    case Start::SavedOnAnotherPage:
        typeAsClerk(harness, QString::fromLatin1(c.pageField ? c.pageField : c.field), QString::fromLatin1(c.typed));
        if (!clickTab(window, anotherPage(window)))
            return false;
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        return samePageAfter([&] {
            saveBy(Route::Click, harness, QStringLiteral("NavegadorReg1"));
            return !window.rowChanged();
        });
    case Start::PageClicked: {
        auto* chosen = harness.control<QWidget>(QString::fromLatin1(c.pageField ? c.pageField : c.field));
        return chosen && testsupport::focusAsClerk(*chosen) && clickTab(window, anotherPage(window));
    }
    case Start::RefusedBoxClosed:
        // Emptied and saved: the box that refuses it (or the save's own,
        // where the field may stay empty), closed.
        typeAsClerk(harness, field, QString());
        harness.prompts().answer(mb::OK);
        saveBy(Route::Click, harness, QStringLiteral("NavegadorReg1"));
        return harness.prompts().messageBoxes().size() == 1;
    case Start::Deleted:
        expectBoxes(harness, c.deleteAsked);
        harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
        pressBy(s.route, harness, QStringLiteral("NavegadorReg1/CmdDel"));
        return !::testing::Test::HasFatalFailure();
    case Start::ABoxClosed:
        closeABoxOver(window);
        return !::testing::Test::HasFatalFailure();
    case Start::DeleteRefused: {
        // The case holds the one refusal tried (refusedBy).
        expectBoxes(harness, c.deleteRefusals.front().asked);
        const QString before = tableText(harness.db(), QString::fromLatin1(c.table));
        pressBy(s.route, harness, QStringLiteral("NavegadorReg1/CmdDel"));
        if (::testing::Test::HasFatalFailure())
            return false;
        EXPECT_EQ(tableText(harness.db(), QString::fromLatin1(c.table)), before);
        EXPECT_EQ(qobject_cast<QAbstractButton*>(QApplication::focusWidget()), nullptr)
            << "the focus is on " << focusedName().toStdString();
        return window.hasCurrentRow() && !window.rowChanged();
    }
    }
    return false;
}

// The case c with the rows that keep its record from "Eliminar" gone.
RecordCase deletable(const RecordCase& c)
{
    RecordCase freed = c;
    freed.rows = [c](testsupport::DatabaseFixture& db) {
        if (c.rows)
            c.rows(db);
        c.deletable(db);
    };
    return freed;
}

// The case c whose "Eliminar" is refused by r alone, r's rows added.
RecordCase refusedBy(const RecordCase& c, const DeleteRefusal& r)
{
    RecordCase refused = c;
    refused.deleteRefusals = {r};
    if (r.rows) {
        refused.rows = [c, r](testsupport::DatabaseFixture& db) {
            if (c.rows)
                c.rows(db);
            r.rows(db);
        };
    }
    return refused;
}

// The cases of the table for the start s: a window whose "Eliminar" is
// refused once for each way.
std::vector<RecordCase> casesFor(const StartCase& s)
{
    std::vector<RecordCase> cases;
    for (const RecordCase& c : recordWindows()) {
        if (s.start == Start::DeleteRefused) {
            for (const DeleteRefusal& r : c.deleteRefusals)
                cases.push_back(refusedBy(c, r));
        } else if (s.start == Start::Deleted && c.deletable) {
            cases.push_back(deletable(c));
        } else if (s.start != Start::Deleted || !c.deleteAsked.empty()) {
            cases.push_back(c);
        }
    }
    return cases;
}

// The names of the windows of the table.
std::vector<const char*> recordWindowNames()
{
    std::vector<const char*> names;
    for (const RecordCase& c : recordWindows())
        names.push_back(c.window);
    return names;
}

class RecordKeysTable : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordKeysTable, AfterEachActionAWholeValueTypedAtOnceIsStoredAsTheClerkMeantIt)
{
    for (const StartCase& s : startCases()) {
        for (const RecordCase& c : casesFor(s)) {
            if (qstrcmp(c.window, GetParam()) != 0)
                continue;
            // A window that adds no records begins none: after a deletion
            // the keys change nothing (judged below).
            if (s.meant == Meant::NewRecord && !c.adds && s.start != Start::Deleted)
                continue;
            SCOPED_TRACE(std::string(c.window) + ", " + s.name
                         + (s.start == Start::UndoneNew || s.start == Start::UndoneEdit
                                ? std::string(" by ") + nameOf(s.route)
                                : std::string())
                         + (s.start == Start::DeleteRefused ? std::string(": ") + c.deleteRefusals.front().name
                                                            : std::string()));
            openOnARow(c, s.route, [&](WindowHarness& harness, MainWindow& main, forms::RecordWindow& window,
                                       const RecordCase&, Route) {
                const QString table = QString::fromLatin1(c.table);
                // Pages: only where the window has another to click.
                if ((s.start == Start::PageClicked || s.start == Start::SavedOnAnotherPage) && anotherPage(window) < 0)
                    return;
                // A field above the pages stays shown: the save leaves it the
                // clerk's, as any save does.
                const Meant meant = s.start == Start::SavedOnAnotherPage && !c.pageField ? Meant::Replace
                                    : s.start == Start::Deleted && !c.adds                ? Meant::Untouched
                                                                                          : s.meant;
                ASSERT_TRUE(bringTo(s, harness, main, window, c));
                EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                    << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
                harness.prompts().clear();
                const QString before = tableText(harness.db(), table);
                auto rs = window.DatPrimaryRs().Recordset();

                if (meant == Meant::Replace) {
                    testsupport::typeQueued(QString::fromUtf8(c.keys));
                    expectNoBox(harness);
                    EXPECT_TRUE(window.rowChanged()) << "the focus is on " << focusedName().toStdString();
                    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
                    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdSave")));
                    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
                    EXPECT_EQ(harness.db().count(table, QString::fromUtf8(c.stored)), 1)
                        << tableText(harness.db(), table).toStdString();
                    EXPECT_EQ(harness.db().count(table), before.count(QLatin1Char('\n')) + 1);
                    return;
                }
                if (meant == Meant::Untouched) {
                    // A record begun takes the whole value in the field
                    // typed into; none begun, the keys went nowhere.
                    testsupport::typeQueued(QString::fromUtf8(c.adds ? c.newKeys : c.keys) + QLatin1Char('\t'));
                    harness.prompts().clear();
                    rs = window.DatPrimaryRs().Recordset();
                    if (window.rowChanged() && rs->EditMode() != platform::db::adEditAdd) {
                        ADD_FAILURE() << "the keys changed the saved record; the focus is on "
                                      << focusedName().toStdString();
                        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
                        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
                        harness.prompts().clear();
                    }
                    if (s.start == Start::Opened && rs->EditMode() == platform::db::adEditAdd) {
                        auto* first = harness.control<BoundWidget>(QString::fromUtf8(c.first));
                        ASSERT_NE(first, nullptr);
                        EXPECT_EQ(rowValue(*first).toStdString(), c.newKeys);
                    }
                    EXPECT_EQ(tableText(harness.db(), table).toStdString(), before.toStdString());
                    if (window.rowChanged()) {
                        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
                        window.deshacerCambios();
                        harness.prompts().clear();
                    }
                    EXPECT_EQ(tableText(harness.db(), table), before);
                    return;
                }
                // A new record, begun by "Nuevo" or by the first key, takes
                // the whole value in its first field; the saved records stay
                // as stored.
                testsupport::typeQueued(QString::fromUtf8(c.newKeys) + QLatin1Char('\t'));
                auto* first = harness.control<BoundWidget>(QString::fromUtf8(c.first));
                ASSERT_NE(first, nullptr);
                ASSERT_TRUE(window.hasCurrentRow()) << "the focus is on " << focusedName().toStdString();
                rs = window.DatPrimaryRs().Recordset();
                EXPECT_EQ(rs->EditMode(), platform::db::adEditAdd) << "the focus is on " << focusedName().toStdString();
                EXPECT_EQ(rowValue(*first), QString::fromUtf8(c.newKeys));
                EXPECT_EQ(tableText(harness.db(), table), before);
                harness.prompts().clear();
                harness.expect(kUndone, mb::Information, kTitle, mb::OK);
                window.deshacerCambios();
                harness.prompts().clear();
                EXPECT_EQ(tableText(harness.db(), table), before);
            });
        }
    }
}


INSTANTIATE_TEST_SUITE_P(EveryRecordWindow, RecordKeysTable, ::testing::ValuesIn(recordWindowNames()),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The application users' window, from the same states, after the clerk
// typed into the name box or into the password box: a whole name (or a new
// user's name, Tab and password) typed at once and saved. Judged by the
// sign-in's own check: every user signs in with the password typed for it
// into a password box, and with no other.
TEST(KeysAfterDeshacer, InTheApplicationUsersWindowNoKeyBecomesAPasswordNobodyTypedIntoItsBox)
{
    struct Typed {
        const char* box;  // the box typed into first
        const char* text; // what is typed there
    };
    const Typed boxes[] = {{"txtNombre", "ANAS"}, {"txtClave", "Otra-Clave-1"}};
    const QString users = QStringLiteral("USUS_APLI");
    for (const StartCase& s : startCases()) {
        // Modal over the main window: its menu cannot be reached while the
        // window is open. No pages either.
        if (s.route == Route::Menu || s.start == Start::PageClicked || s.start == Start::SavedOnAnotherPage)
            continue;
        for (const Typed& t : boxes) {
            const bool password = qstrcmp(t.box, "txtClave") == 0;
            if (password
                && (s.start == Start::Opened || s.start == Start::RefusedBoxClosed || s.start == Start::Deleted
                    || s.start == Start::DeleteRefused || s.start == Start::ABoxClosed))
                continue; // nothing typed before; an emptied password box keeps the stored one
            // After a password saved the keys begin a new user.
            const Meant meant =
                password && (s.start == Start::Saved || s.start == Start::SavedBoxClosedByKey) ? Meant::NewRecord
                                                                                              : s.meant;
            SCOPED_TRACE(std::string(t.box) + ", " + s.name + " (" + nameOf(s.route) + ")");
            WindowHarness::Options options;
            options.database.controlValue = app::controlValue();
            WindowHarness harness(options);
            harness.db().addApplicationUser("Admin", "Clave-Admin", "ADMIN");
            harness.db().addApplicationUser("ANA", "Clave-Ana", "USUARIO");
            harness.db().addApplicationUser("LUIS", "Clave-Luis", "ADMIN");
            app::Sesion::Inicia(QStringLiteral("Admin"), QStringLiteral("ADMIN"));
            harness.registerWindow<app::frmUsuariosApli>();
            auto* window = harness.open<app::frmUsuariosApli>(QStringLiteral("frmUsuariosApli"),
                                                              [](app::frmUsuariosApli& w) {
                                                                  w.VerTodos = true;
                                                                  w.UsuarioApli = QStringLiteral("ANA");
                                                              });
            ASSERT_NE(window, nullptr);
            QApplication::setActiveWindow(window);
            QApplication::processEvents();
            // The password each user signs in with.
            QHash<QString, QString> passwords = {{QStringLiteral("Admin"), QStringLiteral("Clave-Admin")},
                                                 {QStringLiteral("ANA"), QStringLiteral("Clave-Ana")},
                                                 {QStringLiteral("LUIS"), QStringLiteral("Clave-Luis")}};
            const QString box = QString::fromLatin1(t.box);
            const QString typed = QString::fromLatin1(t.text);
            const auto savedFirst = [&] {
                if (password)
                    passwords[QStringLiteral("ANA")] = typed;
                else
                    passwords[typed] = passwords.take(QStringLiteral("ANA"));
            };
            const QString nav = QStringLiteral("NavegadorReg");
            switch (s.start) {
            case Start::Opened: break;
            case Start::Nuevo: ASSERT_TRUE(harness.click(nav + QStringLiteral("/CmdNew"))); break;
            case Start::NuevoTwice:
                ASSERT_TRUE(harness.click(nav + QStringLiteral("/CmdNew")));
                ASSERT_TRUE(harness.click(nav + QStringLiteral("/CmdNew")));
                break;
            case Start::NuevoAfterQuestion:
                harness.type(box, typed);
                harness.expect(
                    QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                    mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."),
                    mb::Yes);
                harness.expect(kSaved, mb::Information, kTitle, mb::OK);
                ASSERT_TRUE(harness.click(nav + QStringLiteral("/CmdNew")));
                savedFirst();
                break;
            case Start::UndoneNew:
            case Start::UndoneEdit:
                if (s.start == Start::UndoneNew) {
                    ASSERT_TRUE(harness.click(nav + QStringLiteral("/CmdNew")));
                } else {
                    harness.type(box, typed);
                }
                // Its box, where the undo shows one.
                harness.prompts().answer(mb::OK);
                undoBy(s.route, harness, nullptr, nav);
                break;
            case Start::Saved:
            case Start::SavedBoxClosedByKey:
                harness.type(box, typed);
                if (s.start == Start::Saved) {
                    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
                    saveBy(s.route, harness, nav);
                } else {
                    EXPECT_EQ(saveClosingItsBoxBy(s.route == Route::TabSpace ? Qt::Key_Space : Qt::Key_Return,
                                                  harness, *window, nav),
                              kSaved);
                }
                savedFirst();
                break;
            case Start::RefusedBoxClosed:
                harness.type(box, QString());
                harness.prompts().answer(mb::OK);
                saveBy(Route::Click, harness, nav);
                break;
            case Start::ABoxClosed: closeABoxOver(*window); break;
            case Start::Deleted:
            case Start::DeleteRefused: {
                // ANA deleted (the window then shows the administrator, whose
                // boxes are closed to the keys), or kept at the question.
                const bool deleted = s.start == Start::Deleted;
                harness.expect(kDeleteAsked.text, kDeleteAsked.flags, kTitle,
                               deleted ? mb::Yes : mb::No);
                if (deleted) {
                    harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
                    passwords.remove(QStringLiteral("ANA"));
                }
                const QString before = tableText(harness.db(), users);
                pressBy(s.route, harness, nav + QStringLiteral("/CmdDel"));
                EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                    << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(harness.db().count(users, QStringLiteral("Usuario='ANA'")), deleted ? 0 : 1);
                EXPECT_EQ(qobject_cast<QAbstractButton*>(QApplication::focusWidget()), nullptr)
                    << "the focus is on " << focusedName().toStdString();
                EXPECT_EQ(harness.db().count(users), before.count(QLatin1Char('\n')) + (deleted ? 0 : 1));
                break;
            }
            default: break;
            }
            harness.prompts().clear();

            // The name retyped for the user shown, or a new user.
            const bool retyped = meant == Meant::Replace;
            const QString keys = retyped ? QStringLiteral("ANABEL") : QStringLiteral("MARTA\tClave-Marta");
            if (retyped) {
                passwords[QStringLiteral("ANABEL")] = passwords.contains(QStringLiteral("ANA"))
                                                          ? passwords.take(QStringLiteral("ANA"))
                                                          : passwords.take(typed);
            } else {
                passwords[QStringLiteral("MARTA")] = QStringLiteral("Clave-Marta");
            }
            if (meant == Meant::Untouched) {
                // A name alone: a user begun by it is given up.
                testsupport::typeQueued(QStringLiteral("MARTA"));
                auto rs = window->datPrimaryRS().Recordset();
                EXPECT_FALSE(window->NavegadorReg()->RegModif() && rs->EditMode() != platform::db::adEditAdd)
                    << "the keys changed the saved user; the focus is on " << focusedName().toStdString();
                harness.prompts().answer(mb::OK);
                window->deshacerCambios();
                harness.prompts().clear();
            } else {
                testsupport::typeQueued(keys);
            }
            if (meant != Meant::Untouched
                && window->datPrimaryRS().Recordset()->EditMode() != platform::db::adEditNone) {
                harness.prompts().answer(mb::OK);
                saveBy(Route::Click, harness, nav);
                harness.prompts().clear();
            }
            const std::string stored = tableText(harness.db(), users).toStdString();
            if (meant == Meant::NewRecord) {
                EXPECT_EQ(harness.db().count(users, QStringLiteral("Usuario='MARTA'")), 1) << stored;
            }
            if (retyped) {
                EXPECT_EQ(harness.db().count(users, QStringLiteral("Usuario='ANABEL'")), 1) << stored;
            }
            // Every user stored signs in with its own password only.
            for (auto user = passwords.cbegin(); user != passwords.cend(); ++user) {
                const platform::Variant hash = harness.db().scalar(
                    QStringLiteral("SELECT Clave FROM USUS_APLI WHERE Usuario=?1"), {platform::Variant(user.key())});
                if (hash.isNull() && (user.key() == QStringLiteral("MARTA") || user.key() == QStringLiteral("ANABEL")))
                    continue; // not begun: the keys went nowhere
                EXPECT_TRUE(app::UsuariosApli::verifyPassword(hash, user.value()))
                    << user.key().toStdString() << " does not sign in with " << user.value().toStdString();
            }
            const QStringList names = platform::CStr(harness.db().scalar(
                                          QStringLiteral("SELECT group_concat(Usuario) FROM USUS_APLI")))
                                          .split(QLatin1Char(','));
            for (const QString& name : names)
                EXPECT_TRUE(passwords.contains(name)) << "a user nobody meant: " << stored;
            window->cmdClose_Click();
            QApplication::processEvents();
            harness.prompts().clear();
            app::Sesion::Termina();
        }
    }
}

// The keys a hurried clerk types after "Nuevo" was undone were meant for a
// new record: they begin one again, in the first field, and the record
// shown again is never changed by them.
TEST(KeysAfterDeshacer, AfterNuevoUndoneByEveryRouteTheKeysBeginANewRecordAndTheShownOneIsKept)
{
    forEachWindowAndRoute([](WindowHarness& harness, MainWindow& main, forms::RecordWindow& window,
                             const RecordCase& c, Route route) {
        const QString table = QString::fromLatin1(c.table);
        const QString before = tableText(harness.db(), table);
        ASSERT_FALSE(before.isEmpty());
        auto rs = window.DatPrimaryRs().Recordset();
        const int shownPosition = rs->AbsolutePosition();

        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
        ASSERT_EQ(rs->EditMode(), platform::db::adEditAdd);
        BoundWidget* first = recordFieldFocused(window);
        ASSERT_NE(first, nullptr);
        expectNoBox(harness);

        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        undoBy(route, harness, main, QStringLiteral("NavegadorReg1"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        harness.prompts().clear();
        ASSERT_TRUE(window.hasCurrentRow());
        // A window may read its rows again after the undo.
        rs = window.DatPrimaryRs().Recordset();
        EXPECT_EQ(rs->EditMode(), platform::db::adEditNone);
        EXPECT_EQ(rs->AbsolutePosition(), shownPosition);
        EXPECT_FALSE(window.rowChanged());
        EXPECT_EQ(recordFieldFocused(window), first) << "the focus is on " << focusedName().toStdString();

        // The same keys again, at once: a new record, the shown one as stored.
        const int rows = rs->RecordCount();
        testsupport::typeQueued(QStringLiteral("7Q"));
        expectNoBox(harness);
        EXPECT_EQ(rs->EditMode(), platform::db::adEditAdd);
        BoundWidget* typedInto = recordFieldFocused(window);
        ASSERT_EQ(typedInto, first) << "the focus is on " << focusedName().toStdString();
        // A text box shows what was typed (a list shows what the keys chose).
        if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()); line && !line->inputMask().isEmpty()) {
            EXPECT_TRUE(line->text().startsWith(QStringLiteral("7Q"))) << line->text().toStdString();
        } else if (line && !qobject_cast<QComboBox*>(line->parentWidget())) {
            EXPECT_TRUE(line->text().contains(QStringLiteral("7Q"))) << line->text().toStdString();
        }
        EXPECT_EQ(tableText(harness.db(), table), before);

        // Given up: nothing was changed, so closing asks nothing.
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        window.deshacerCambios();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(window.DatPrimaryRs().Recordset()->RecordCount(), rows);
        EXPECT_FALSE(window.rowChanged());
        EXPECT_EQ(tableText(harness.db(), table), before);
    });
}

// A masked field half typed (a NIF, a postal code, a phone, an account) is
// thrown away by the undo as it stands: by every route (a press slid off
// "Deshacer" and back onto it before its release too), in a new record and
// in a saved one, no box checks it; only the undo's own is shown. After a
// new record undone the keys typed at once begin a new one again.
TEST(KeysAfterDeshacer, AHalfTypedMaskedFieldIsThrownAwayUncheckedByEveryRoute)
{
    struct MaskedCase {
        const char* window;
        const char* field;
        const char* halfTyped;
    };
    const MaskedCase masked[] = {
        {"frmCLIENTES", "MkCIF", "B12"},        {"frmCLIENTES", "MkCPCliente", "280"},
        {"frmCLIENTES", "MkTLF1", "91"},        {"frmCLIENTES", "MkCCC", "2100"},
        {"frmPAGADORES", "MkNIF", "123"},       {"frmPAGADORES", "MkCP", "28"},
        {"frmUSUARIOS", "MkNIF", "123"},        {"frmUSUARIOS", "MkCP", "28"},
        {"frmEMPRESAS", "MkDNIREP_EMPRESA", "123"}, {"frmEMPRESAS", "MkCIF", "B1"},
    };
    const std::vector<RecordCase> windows = recordWindows();
    for (const bool newRecord : {true, false}) {
        for (const Route route : {Route::Click, Route::Escape, Route::Menu, Route::TabSpace, Route::PressSlidBack}) {
            for (const MaskedCase& m : masked) {
                SCOPED_TRACE(std::string(m.window) + " " + m.field + ", " + nameOf(route)
                             + (newRecord ? ", a new record" : ", the saved record"));
                const RecordCase* c = recordCase(windows, m.window);
                ASSERT_NE(c, nullptr);
                openOnARow(*c, route, [&](WindowHarness& harness, MainWindow& main, forms::RecordWindow& window,
                                          const RecordCase&, Route) {
                    const QString table = QString::fromLatin1(c->table);
                    const QString before = tableText(harness.db(), table);
                    auto* field = harness.control<BoundWidget>(QString::fromLatin1(m.field));
                    ASSERT_NE(field, nullptr);
                    QLineEdit* line = field->findChild<QLineEdit*>();
                    ASSERT_NE(line, nullptr);
                    const QString shown = line->text();
                    if (newRecord) {
                        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
                        ASSERT_EQ(window.DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
                    }
                    if (!field->isVisible() && window.SSTab1())
                        window.SSTab1()->showPageOf(field);
                    harness.type(QString::fromLatin1(m.field), QString::fromLatin1(m.halfTyped));
                    expectNoBox(harness);
                    ASSERT_TRUE(window.rowChanged());
                    ASSERT_TRUE(line->hasFocus()) << "the focus is on " << focusedName().toStdString();

                    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
                    undoBy(route, harness, main, QStringLiteral("NavegadorReg1"));
                    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
                    ASSERT_EQ(harness.prompts().messageBoxes().size(), 1u)
                        << harness.prompts().messageBoxes().back().text.toStdString();
                    harness.prompts().clear();
                    auto rs = window.DatPrimaryRs().Recordset();
                    EXPECT_EQ(rs->EditMode(), platform::db::adEditNone);
                    EXPECT_FALSE(window.rowChanged());
                    EXPECT_EQ(line->text(), shown);
                    EXPECT_EQ(tableText(harness.db(), table), before);
                    if (!newRecord)
                        return;
                    // The keys typed on were meant for the new record.
                    testsupport::typeQueued(QStringLiteral("7Q"));
                    expectNoBox(harness);
                    EXPECT_EQ(rs->EditMode(), platform::db::adEditAdd);
                    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
                    window.deshacerCambios();
                    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
                    EXPECT_EQ(tableText(harness.db(), table), before);
                });
            }
        }
    }
}

// Keys typed at once straight after "Nuevo" (the click still waiting with
// them, or handled just before) go whole and in order into the new record:
// a masked first field takes all its characters, Tab goes on to the next
// field, and the record is stored as typed beside the saved ones, which
// keep what they held.
TEST(KeysAfterDeshacer, KeysTypedAtOnceAfterNuevoGoWholeIntoTheMaskedFirstField)
{
    struct TypedCase {
        const char* window;
        const char* masked; // the first field "Nuevo" puts the caret in
        const char* next;   // the field Tab goes on to
        const char* keys;
        const char* maskedHolds;
        const char* nextHolds;
        const char* stored; // what the table holds once it is saved
    };
    const TypedCase cases[] = {
        {"frmCLIENTES", "MkCIF", "TxtNOMBRE_CLIENTE", "A12345674\tASOCIACION VIVIR", "A12345674",
         "ASOCIACION VIVIR", "NIF_CLIENTE = 'A12345674' AND NOMBRE_CLIENTE = 'ASOCIACION VIVIR'"},
        {"frmPAGADORES", "MkNIF", "txtAPELLIDOS_0", "12345678Z\tRUIZ", "12345678Z", "RUIZ", nullptr},
    };
    const std::vector<RecordCase> windows = recordWindows();
    for (const bool clickWaits : {false, true}) {
        for (const TypedCase& t : cases) {
            SCOPED_TRACE(std::string(t.window) + (clickWaits ? ", the click waiting with the keys" : ""));
            const RecordCase* c = recordCase(windows, t.window);
            ASSERT_NE(c, nullptr);
            openOnARow(*c, Route::Click, [&](WindowHarness& harness, MainWindow&, forms::RecordWindow& window,
                                             const RecordCase&, Route) {
                const QString table = QString::fromLatin1(c->table);
                const QString before = tableText(harness.db(), table);
                const int rows = harness.db().count(table);
                auto* nuevo = harness.control<QAbstractButton>(QStringLiteral("NavegadorReg1/CmdNew"));
                ASSERT_NE(nuevo, nullptr);
                if (clickWaits) {
                    QMetaObject::invokeMethod(
                        nuevo, [nuevo] { QTest::mouseClick(nuevo, Qt::LeftButton, {}, nuevo->rect().center()); },
                        Qt::QueuedConnection);
                    testsupport::typeAtOnce(QString::fromLatin1(t.keys));
                } else {
                    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
                    testsupport::typeQueued(QString::fromLatin1(t.keys));
                }
                expectNoBox(harness);
                EXPECT_EQ(window.DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
                auto* masked = harness.control<platform::controls::MaskedEdit>(QString::fromLatin1(t.masked));
                auto* next = harness.control<BoundWidget>(QString::fromLatin1(t.next));
                ASSERT_TRUE(masked && next);
                EXPECT_EQ(masked->ClipText(), QString::fromLatin1(t.maskedHolds));
                EXPECT_EQ(platform::CStr(next->Value()), QString::fromLatin1(t.nextHolds));
                EXPECT_TRUE(next->isAncestorOf(QApplication::focusWidget()))
                    << "the focus is on " << focusedName().toStdString();
                EXPECT_EQ(tableText(harness.db(), table), before);
                if (!t.stored) {
                    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
                    window.deshacerCambios();
                    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
                    EXPECT_EQ(tableText(harness.db(), table), before);
                    return;
                }
                harness.expect(kSaved, mb::Information, kTitle, mb::OK);
                ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdSave")));
                EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                    << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(harness.db().count(table, QString::fromLatin1(t.stored)), 1);
                EXPECT_EQ(harness.db().count(table), rows + 1);
                const QString after = tableText(harness.db(), table);
                for (const QString& row : before.split(QLatin1Char('\n')))
                    EXPECT_TRUE(after.contains(row)) << "changed: " << row.toStdString();
            });
        }
    }
}

// The rows of a contract grid's table in the database, one text.
QString storedRows(WindowHarness& harness, const QString& table, const QString& fields, const QString& order)
{
    return platform::CStr(harness.db().scalar(QStringLiteral("SELECT IFNULL(group_concat(r, ';'), '') FROM (SELECT ") + fields
                                              + QStringLiteral(" AS r FROM ") + table
                                              + QStringLiteral(" WHERE COD_CTO = 'C0001' ORDER BY ") + order
                                              + QLatin1Char(')')));
}

// A row of each contract grid's table as one text.
const char* const kCounterRow = "ANYOFACT_NUMFACT || '|' || ULTNUMFACT_NUMFACT || '|' || ULTNUMFACTUSU_NUMFACT";
const char* const kConceptRow =
    "COD_CONCEPTO || '|' || NOMBRE_CONCEPTO || '|' || IFNULL(DESCRIPCION_CONCEPTO, '') || '|' || "
    "PRECIOCLIENTE_CONCEPTO || '|' || PRECIO_CONCEPTO || '|' || IFNULL(COD_CONCEPTOGR, '') || '|' || ORDEN_CONCEPTO";
const char* const kOptionRow = "COD_CTOOPC || '|' || VALOR_CTOOPC || '|' || TIPODATO_CTOOPC";

// The contract window of the fixture's contract, on that page.
masterdata::frmCONTRATOS* openContractOnPage(WindowHarness& harness, MainWindow& main, int page)
{
    auto* window = dynamic_cast<masterdata::frmCONTRATOS*>(main.open(harness, QStringLiteral("frmCONTRATOS"), [](QWidget& w) {
        w.setProperty("CodEmpresa", testsupport::kCompany);
        w.setProperty("NifCliente", testsupport::kClient);
    }));
    if (window) {
        window->SSTab1()->setTab(page);
        QApplication::processEvents();
    }
    return window;
}

// The concept's group chosen by mouse in the group list its cell opens.
void chooseGroup(masterdata::frmCONTRATOS& window, const QString& group)
{
    DataGrid& grid = *window.grdDataGridCONCEPTOS();
    const QRect cell = grid.visualRect(grid.currentIndex());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    QApplication::processEvents();
    QListWidget* list = window.DLstCOD_CONCEPTOGR()->listWidget();
    ASSERT_TRUE(list->isVisible());
    const QList<QListWidgetItem*> items = list->findItems(group, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    QApplication::processEvents();
}

// The contract window's grids, each with its own navigator: a row begun
// with its "Nuevo" and undone leaves the caret in that grid with no saved
// cell chosen to be replaced. The row the clerk types at once straight
// after goes into a new row, be the grid left empty or not, and is stored
// beside the saved rows, which keep what they held.
TEST(KeysAfterDeshacer, AGridsRowUndoneLeavesTheCaretInThatGrid)
{
    struct GridCase {
        const char* grid;
        const char* navigator;
        int page;
        const char* typed;   // the row begun, then undone
        const char* retyped; // typed at once after the undo
        const char* group;   // the group then chosen by mouse, and the order typed
        bool withRows;
        const char* table;
        const char* fields; // one text per row
        const char* before; // the rows stored before
        const char* after;  // the rows stored once the row typed is saved
    };
    const std::vector<GridCase> grids = {
        {"grdDataGridNUMFACT", "NavegadorReg2NumFact", 1, "2013\t5", "2014\t9\t3", nullptr, false, "NUMFACT",
         kCounterRow, "", "2014|9|3"},
        {"grdDataGridNUMFACT", "NavegadorReg2NumFact", 1, "2027\t5", "2028\t9\t3", nullptr, true, "NUMFACT",
         kCounterRow, "2012|0|0", "2012|0|0;2028|9|3"},
        {"grdDataGridCONCEPTOS", "NavegadorReg2Conceptos", 3, "H02\tHORA\tEXTRA\t7\t1", "H03\tHORA\tDE MAS\t3\t4\t",
         "G1", true, "CONCEPTOS", kConceptRow, "COM|COMIDA||5.0|5.5||1", "COM|COMIDA||5.0|5.5||1;H03|HORA|DE MAS|3.0|4.0|G1|2"},
        {"grDataGridContratosOpciones", "NavegadorReg2CtosOpciones", 4, "OPCION\t7", "MARGEN\t1440\tTwips",
         nullptr, false, "CONTRATOS_OPCIONES", kOptionRow, "", "MARGEN|1440|Twips"},
    };
    for (const Route route : {Route::Click, Route::Escape, Route::Menu, Route::TabSpace}) {
        for (const GridCase& g : grids) {
            SCOPED_TRACE(std::string(g.grid) + (g.withRows ? " with rows, " : " empty, ") + nameOf(route));
            WindowHarness harness;
            harness.db().addContract({});
            harness.db().execute(
                QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES ('E01', 'C0001', 'G1', 'GRUPO UNO')"));
            if (g.withRows) {
                harness.db().addCounter({});
                harness.db().addConcept({});
            }
            const auto stored = [&] {
                return storedRows(harness, QString::fromLatin1(g.table), QString::fromLatin1(g.fields),
                                  QStringLiteral("1"));
            };
            ASSERT_EQ(stored(), QString::fromUtf8(g.before));
            MainWindow main;
            auto* window = openContractOnPage(harness, main, g.page);
            ASSERT_NE(window, nullptr);
            auto* grid = harness.control<DataGrid>(QString::fromLatin1(g.grid));
            ASSERT_NE(grid, nullptr);
            const int rows = grid->Recordset()->RecordCount();

            ASSERT_TRUE(harness.click(QString::fromLatin1(g.navigator) + QStringLiteral("/CmdNew")));
            testsupport::typeAtOnce(QString::fromLatin1(g.typed));
            ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));
            ASSERT_EQ(grid->AddNewMode(), platform::controls::dbgAddNewPending);

            undoBy(route, harness, main, QString::fromLatin1(g.navigator));
            for (const auto& box : harness.prompts().messageBoxes())
                ADD_FAILURE() << "a box: " << box.text.toStdString();
            EXPECT_EQ(grid->Recordset()->RecordCount(), rows);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_TRUE(focused && (focused == grid || grid->isAncestorOf(focused)))
                << "the focus is on " << focusedName().toStdString();
            // No saved cell in edit or chosen to be replaced.
            EXPECT_FALSE(grid->EditActive());
            EXPECT_FALSE(grid->selectionModel()->hasSelection());

            // The row typed at once goes into a new row, as after "Nuevo".
            testsupport::typeAtOnce(QString::fromLatin1(g.retyped));
            if (g.group) {
                chooseGroup(*window, QString::fromLatin1(g.group));
                testsupport::typeAtOnce(QStringLiteral("\t\t2"));
            }
            for (const auto& box : harness.prompts().messageBoxes())
                ADD_FAILURE() << "a box: " << box.text.toStdString();
            EXPECT_EQ(grid->AddNewMode(), platform::controls::dbgAddNewPending);
            EXPECT_EQ(grid->Recordset()->RecordCount(), rows + 1);
            EXPECT_EQ(stored(), QString::fromUtf8(g.before));

            harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
            ASSERT_TRUE(harness.click(QString::fromLatin1(g.navigator) + QStringLiteral("/CmdSave")));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(stored(), QString::fromUtf8(g.after));
        }
    }
}

// The window activated, as the window system does when it comes forward.
void activate(QWidget& window)
{
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activation);
    QApplication::processEvents();
}

// The contract window's grids: a row saved by its navigator's "Guardar",
// then the next row typed at once, once the window is active again. It
// goes into a new row; the saved rows keep what was stored.
TEST(KeysAfterDeshacer, AGridsRowSavedByItsGuardarLeavesTheNextKeysToANewRow)
{
    struct GridCase {
        const char* grid;
        const char* navigator;
        int page;
        const char* first;  // typed after "Nuevo", then saved
        const char* second; // typed at once after the save
        const char* table;
        const char* fields;
        bool withRows; // the fixture's counter and option stored first
        const char* after;
    };
    const std::vector<GridCase> grids = {
        {"grdDataGridNUMFACT", "NavegadorReg2NumFact", 1, "2026\t4\t5", "2027\t1\t2", "NUMFACT", kCounterRow, false,
         "2026|4|5;2027|1|2"},
        {"grdDataGridNUMFACT", "NavegadorReg2NumFact", 1, "2028\t7\t8", "2029\t1\t1", "NUMFACT", kCounterRow, true,
         "2012|0|0;2028|7|8;2029|1|1"},
        {"grDataGridContratosOpciones", "NavegadorReg2CtosOpciones", 4, "MARGEN\t1440\tTwips", "ALTO\t20\tPuntos",
         "CONTRATOS_OPCIONES", kOptionRow, false, "ALTO|20|Puntos;MARGEN|1440|Twips"},
    };
    for (const GridCase& g : grids) {
        SCOPED_TRACE(std::string(g.grid) + (g.withRows ? " with a row" : " empty"));
        WindowHarness harness;
        harness.db().addContract({});
        if (g.withRows)
            harness.db().addCounter({});
        MainWindow main;
        auto* window = openContractOnPage(harness, main, g.page);
        ASSERT_NE(window, nullptr);
        auto* grid = harness.control<DataGrid>(QString::fromLatin1(g.grid));
        ASSERT_NE(grid, nullptr);
        activate(*window); // as it opens
        const auto save = [&] {
            harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
            ASSERT_TRUE(harness.click(QString::fromLatin1(g.navigator) + QStringLiteral("/CmdSave")));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        };

        ASSERT_TRUE(harness.click(QString::fromLatin1(g.navigator) + QStringLiteral("/CmdNew")));
        testsupport::typeAtOnce(QString::fromLatin1(g.first));
        save();
        // The box's closing activates the window again, which reloads its
        // grids: the caret may then stand on another saved row.
        activate(*window);
        harness.prompts().clear();
        testsupport::typeAtOnce(QString::fromLatin1(g.second));
        for (const auto& box : harness.prompts().messageBoxes())
            ADD_FAILURE() << "a box: " << box.text.toStdString();
        EXPECT_EQ(grid->AddNewMode(), platform::controls::dbgAddNewPending);
        save();
        EXPECT_EQ(storedRows(harness, QString::fromLatin1(g.table), QString::fromLatin1(g.fields), QStringLiteral("1"))
                      .toStdString(),
                  g.after);
    }
}

// "Nuevo" then "Deshacer" on a row with pages: the pages and grids show
// the row shown again at once, without moving away and back.
TEST(KeysAfterDeshacer, NuevoUndoneShowsThePagesAndGridsOfTheRowShownAgainAtOnce)
{
    for (const Route route : {Route::Click, Route::Escape, Route::Menu}) {
        SCOPED_TRACE(nameOf(route));
        WindowHarness harness;
        harness.db().addUser({.code = 10001});
        harness.db().addUser({.code = 10002, .name = QStringLiteral("LUIS")});
        harness.db().addProfile({});
        harness.db().execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES ('E01', 'C0001', 'G1', 'GRUPO UNO')"));
        harness.db().addConcept({.group = QStringLiteral("G1")});
        harness.db().addCounter({});
        harness.db().addOption({});
        MainWindow main;

        {
            SCOPED_TRACE("frmPAGADORES");
            auto* window = dynamic_cast<payers::frmPagadores*>(main.open(harness, QStringLiteral("frmPAGADORES"), {}));
            ASSERT_NE(window, nullptr);
            DataGrid& users = *window->paginaUsuarios()->grdDataGridUSUARIOS();
            ASSERT_EQ(users.ApproxCount(), 2);
            ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
            ASSERT_EQ(users.ApproxCount(), 0);
            harness.expect(kUndone, mb::Information, kTitle, mb::OK);
            undoBy(route, harness, main, QStringLiteral("NavegadorReg1"));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
            EXPECT_EQ(users.ApproxCount(), 2);
        }
        {
            SCOPED_TRACE("frmCONTRATOS");
            auto* window = dynamic_cast<masterdata::frmCONTRATOS*>(main.open(harness, QStringLiteral("frmCONTRATOS"), [](QWidget& w) {
                w.setProperty("CodEmpresa", testsupport::kCompany);
                w.setProperty("NifCliente", testsupport::kClient);
            }));
            ASSERT_NE(window, nullptr);
            const std::vector<std::pair<const char*, DataGrid*>> grids = {
                {"concepts", window->grdDataGridCONCEPTOS()},
                {"profiles", window->grdDataGridPERFILES()},
                {"counters", window->grdDataGridNUMFACT()},
                {"options", window->grDataGridContratosOpciones()},
            };
            for (const auto& [name, grid] : grids) {
                ASSERT_EQ(grid->Recordset()->RecordCount(), 1) << name;
                ASSERT_EQ(grid->ApproxCount(), 1) << name;
            }
            ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
            harness.prompts().clear();
            harness.expect(kUndone, mb::Information, kTitle, mb::OK);
            undoBy(route, harness, main, QStringLiteral("NavegadorReg1"));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
            for (const auto& [name, grid] : grids) {
                EXPECT_EQ(grid->ApproxCount(), 1) << name;
            }
        }
    }
}

// A click on a page grid that only shows rows (the payer's users), then
// "Deshacer": the caret goes back to the field, never to that grid, where
// the keys would be lost.
TEST(KeysAfterDeshacer, AClickOnAPageGridThatOnlyShowsRowsLeavesTheKeysToTheRecord)
{
    for (const bool added : {false, true}) {
        SCOPED_TRACE(added ? "a new payer undone" : "the payer's changes undone");
        WindowHarness harness;
        harness.db().addUser({});
        MainWindow main;
        auto* window = dynamic_cast<payers::frmPagadores*>(main.open(harness, QStringLiteral("frmPAGADORES"), {}));
        ASSERT_NE(window, nullptr);
        const QString before = tableText(harness.db(), QStringLiteral("PAGADORES"));
        auto* field = harness.control<BoundWidget>(QStringLiteral("txtAPELLIDOS_0"));
        ASSERT_NE(field, nullptr);
        QLineEdit* line = field->findChild<QLineEdit*>();
        if (added) {
            ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
            expectNoBox(harness);
            harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("RUIZ"));
        } else {
            harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("OTRO"));
        }
        ASSERT_TRUE(window->rowChanged());
        DataGrid& users = *window->paginaUsuarios()->grdDataGridUSUARIOS();
        window->SSTab1()->showPageOf(&users);
        QApplication::processEvents();
        QTest::mouseClick(users.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QApplication::processEvents();
        ASSERT_TRUE(users.hasFocus() || users.isAncestorOf(QApplication::focusWidget()));

        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdUndo")));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        harness.prompts().clear();
        ASSERT_NE(recordFieldFocused(*window), nullptr) << "the focus is on " << focusedName().toStdString();
        testsupport::typeQueued(QStringLiteral("ZA"));
        expectNoBox(harness);
        if (added) {
            EXPECT_EQ(window->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
        } else {
            // The stored surname was shown selected: the keys replace it.
            ASSERT_EQ(recordFieldFocused(*window), field);
            EXPECT_EQ(line->text(), QStringLiteral("ZA"));
        }
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        window->deshacerCambios();
        EXPECT_FALSE(window->rowChanged());
        EXPECT_EQ(tableText(harness.db(), QStringLiteral("PAGADORES")), before);
    }
}

// A new profile typed again after its "Nuevo" was undone, without pressing
// "Nuevo" again: stored as a new profile; the profile shown again keeps its
// code and name.
TEST(KeysAfterDeshacer, AProfileRetypedAfterItsNuevoWasUndoneIsStoredAsANewOne)
{
    for (const Route route : kRoutes) {
        SCOPED_TRACE(nameOf(route));
        WindowHarness harness;
        harness.db().addProfile({});
        MainWindow main;
        forms::RecordWindow* window = main.open(harness, QStringLiteral("frmPERFILES"), [](QWidget& w) {
            w.setProperty("CodEmpresa", testsupport::kCompany);
            w.setProperty("CodContrato", testsupport::kContract);
        });
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
        expectNoBox(harness);
        testsupport::typeQueued(QStringLiteral("NUE\tPERFIL"));
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        undoBy(route, harness, main, QStringLiteral("NavegadorReg1"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        harness.prompts().clear();
        EXPECT_FALSE(window->rowChanged());
        testsupport::typeQueued(QStringLiteral("NUE\tPERFIL NUEVO"));
        expectNoBox(harness);
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdSave")));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(harness.db().count(QStringLiteral("PERFILES"),
                                     QStringLiteral("COD_PERFIL='NUE' AND NOMBRE_PERFIL='PERFIL NUEVO'")),
                  1);
        EXPECT_EQ(harness.db().count(QStringLiteral("PERFILES"),
                                     QStringLiteral("COD_PERFIL='COMP' AND NOMBRE_PERFIL='COMEDOR COMPLETO'")),
                  1);
        EXPECT_EQ(harness.db().count(QStringLiteral("PERFILES")), 2);
    }
}

// The client's contract window opened from the main window, its concepts
// grid in front with the focus as a clerk's Tab leaves it; null when it
// could not be had.
masterdata::frmCONTRATOS* contractOnItsConcepts(WindowHarness& harness, MainWindow& main)
{
    auto* window = dynamic_cast<masterdata::frmCONTRATOS*>(main.open(harness, QStringLiteral("frmCONTRATOS"), [](QWidget& w) {
        w.setProperty("CodEmpresa", testsupport::kCompany);
        w.setProperty("NifCliente", testsupport::kClient);
    }));
    if (window == nullptr)
        return nullptr;
    DataGrid* grid = window->grdDataGridCONCEPTOS();
    window->SSTab1()->showPageOf(grid);
    QApplication::processEvents();
    if (!testsupport::focusAsClerk(*grid))
        return nullptr;
    QApplication::processEvents();
    return window;
}

// A press on a navigator's button slid off before its release clicks
// nothing: the focus goes back to the field or cell being typed, its edit
// there and the caret where it was, and the keys typed next go on there.
// Every enabled button of the record's strip and of a grid's strip.
TEST(KeysAfterDeshacer, APressSlidOffAButtonGivesTheFocusBackToTheEditWhereItWas)
{
    WindowHarness harness;
    harness.db().addPayer({});
    harness.db().addConcept({});
    MainWindow main;
    {
        SCOPED_TRACE("a field of the record");
        forms::RecordWindow* window = main.open(harness, QStringLiteral("frmPAGADORES"), {});
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(testsupport::focusAsClerk(*harness.control(QStringLiteral("txtAPELLIDOS_0"))));
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(line, nullptr);
        QApplication::processEvents();
        line->deselect();
        line->end(false);
        testsupport::typeQueued(QStringLiteral("ZA"));
        ASSERT_EQ(line->text(), QStringLiteral("PÉREZZA"));
        line->setCursorPosition(2); // PÉ|REZZA
        QString expected = QStringLiteral("PÉREZZA");
        int caret = 2;
        for (const char* button : {"CmdUndo", "CmdSave", "CmdNew"}) {
            SCOPED_TRACE(button);
            QWidget* pressed = harness.control(QStringLiteral("NavegadorReg1/") + QLatin1String(button));
            ASSERT_TRUE(pressed && pressed->isEnabled());
            testsupport::pressAndSlideOff(*pressed);
            expectNoBox(harness);
            ASSERT_EQ(QApplication::focusWidget(), line) << "the focus is on " << focusedName().toStdString();
            EXPECT_EQ(line->text(), expected);
            EXPECT_EQ(line->cursorPosition(), caret);
            testsupport::typeQueued(QStringLiteral("K"));
            expected.insert(caret++, QLatin1Char('K'));
            EXPECT_EQ(line->text(), expected);
            EXPECT_TRUE(window->rowChanged());
        }
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdSave")));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("APELLIDO1_PAG='PÉKKKREZZA'")), 1);
    }
    {
        SCOPED_TRACE("a cell of a contract's grid");
        harness.prompts().clear();
        auto* window = contractOnItsConcepts(harness, main);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGridCONCEPTOS();
        ASSERT_TRUE(testsupport::typeInFocused(QStringLiteral("C")));
        testsupport::typeQueued(QStringLiteral("O"));
        ASSERT_NE(grid->cellEditor(), nullptr);
        ASSERT_EQ(grid->cellEditor()->text(), QStringLiteral("CO"));
        const QString column = grid->Columns(grid->Col()).DataField();
        grid->cellEditor()->setCursorPosition(1); // C|O
        QString expected = QStringLiteral("CO");
        int caret = 1;
        for (const char* button : {"CmdUndo", "CmdSave", "CmdNew"}) {
            SCOPED_TRACE(button);
            QWidget* pressed = harness.control(QStringLiteral("NavegadorReg2Conceptos/") + QLatin1String(button));
            ASSERT_TRUE(pressed && pressed->isEnabled());
            testsupport::pressAndSlideOff(*pressed);
            expectNoBox(harness);
            ASSERT_NE(grid->cellEditor(), nullptr) << "the focus is on " << focusedName().toStdString();
            ASSERT_EQ(QApplication::focusWidget(), grid->cellEditor()) << "the focus is on " << focusedName().toStdString();
            EXPECT_EQ(grid->cellEditor()->text(), expected);
            EXPECT_EQ(grid->cellEditor()->cursorPosition(), caret);
            testsupport::typeQueued(QStringLiteral("K"));
            expected.insert(caret++, QLatin1Char('K'));
            EXPECT_EQ(grid->cellEditor()->text(), expected);
        }
        // The row was begun by the typing (the grid stood on its add-new
        // row): its undo drops it, and the table is as it was.
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdUndo")));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS")), 1);
        EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS"), column + QStringLiteral(" LIKE 'C%KO'")), 0);
    }
}

// "Eliminar" pressed while the record has an edit, its question answered
// No (by a click and by Tab and Space): the edit goes on where the clerk
// was typing, never on the strip, where a blank would ask again.
TEST(KeysAfterDeshacer, EliminarRefusedWithAnEditPendingGivesTheFocusBackToTheEdit)
{
    for (const Route route : {Route::Click, Route::TabSpace}) {
        SCOPED_TRACE(nameOf(route));
        WindowHarness harness;
        harness.db().addPayer({});
        MainWindow main;
        forms::RecordWindow* window = main.open(harness, QStringLiteral("frmPAGADORES"), {});
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(testsupport::focusAsClerk(*harness.control(QStringLiteral("txtAPELLIDOS_0"))));
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(line, nullptr);
        line->deselect();
        line->end(false);
        testsupport::typeQueued(QStringLiteral("ZA"));
        harness.expect(kDeleteRefused.text, kDeleteRefused.flags, kTitle, mb::No);
        pressBy(route, harness, QStringLiteral("NavegadorReg1/CmdDel"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        ASSERT_EQ(QApplication::focusWidget(), line) << "the focus is on " << focusedName().toStdString();
        testsupport::typeQueued(QStringLiteral("K"));
        EXPECT_EQ(line->text(), QStringLiteral("PÉREZZAK"));
        harness.prompts().clear();
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdSave")));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("APELLIDO1_PAG='PÉREZZAK'")), 1);
    }
}

// A word typed at once into a grid standing on its add-new row (rows above
// it saved) begins the row with every key, in the order typed: by the
// window system's queue and by keys each handled on its own turn.
TEST(KeysAfterDeshacer, AWordTypedAtOnceIntoAGridsNewRowArrivesWhole)
{
    WindowHarness harness;
    harness.db().addPayer({});
    harness.db().addConcept({});
    MainWindow main;
    for (const bool byWindow : {true, false}) {
        SCOPED_TRACE(byWindow ? "queued to the window" : "each key on its turn");
        auto* window = contractOnItsConcepts(harness, main);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGridCONCEPTOS();
        if (byWindow)
            testsupport::typeQueued(QStringLiteral("COMER"));
        else
            testsupport::typeAtOnce(QStringLiteral("COMER"));
        ASSERT_NE(grid->cellEditor(), nullptr);
        EXPECT_EQ(grid->cellEditor()->text(), QStringLiteral("COMER"));
        harness.prompts().clear();
        harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdUndo"));
        EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS")), 1);
        harness.prompts().clear();
        window->close();
        QApplication::processEvents();
    }
}

// A row of one of the contract window's grids saved by its navigator's
// "Guardar" (clicked, or reached by Tab and pressed with Space): the row
// the clerk types at once next begins another row, as after "Nuevo", and
// is stored beside it; the row just saved, whose cell the caret was in,
// keeps what was stored, also once the window has read its grids again.
TEST(KeysAfterDeshacer, AfterAGridsRowIsSavedTheRowTypedAtOnceBeginsAnotherOne)
{
    struct GridCase {
        const char* grid;
        const char* navigator;
        int page;
        const char* typed;   // the row typed, then saved
        const char* retyped; // typed at once after the save
        const char* group;   // the group chosen by mouse for each concept
        const char* table;
        const char* fields; // one text per row
        const char* saved;  // the rows stored by the first save
        const char* after;  // the rows stored once the row retyped is saved
    };
    const std::vector<GridCase> grids = {
        {"grdDataGridNUMFACT", "NavegadorReg2NumFact", 1, "2027\t9\t3", "2028\t1\t2", nullptr, "NUMFACT", kCounterRow,
         "2027|9|3", "2027|9|3;2028|1|2"},
        {"grdDataGridCONCEPTOS", "NavegadorReg2Conceptos", 3, "H02\tHORA\tEXTRA\t12\t7\t", "H03\tOTRA\tDE MAS\t3\t4\t",
         "G1", "CONCEPTOS", kConceptRow, "H02|HORA|EXTRA|12.0|7.0|G1|2", "H02|HORA|EXTRA|12.0|7.0|G1|2;H03|OTRA|DE MAS|3.0|4.0|G1|2"},
        {"grDataGridContratosOpciones", "NavegadorReg2CtosOpciones", 4, "MARGEN\t1440\tTwips", "ALTO\t720\tTwips",
         nullptr, "CONTRATOS_OPCIONES", kOptionRow, "MARGEN|1440|Twips", "ALTO|720|Twips;MARGEN|1440|Twips"},
    };
    for (const Route route : {Route::Click, Route::TabSpace}) {
        for (const GridCase& g : grids) {
            SCOPED_TRACE(std::string(g.grid) + ", " + (route == Route::Click ? "clicked" : "Tab and Space"));
            WindowHarness harness;
            harness.db().addContract({});
            harness.db().execute(
                QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES ('E01', 'C0001', 'G1', 'GRUPO UNO')"));
            const auto stored = [&] {
                return storedRows(harness, QString::fromLatin1(g.table), QString::fromLatin1(g.fields),
                                  QStringLiteral("1"));
            };
            MainWindow main;
            auto* window = openContractOnPage(harness, main, g.page);
            ASSERT_NE(window, nullptr);
            auto* grid = harness.control<DataGrid>(QString::fromLatin1(g.grid));
            ASSERT_NE(grid, nullptr);
            const QString navigator = QString::fromLatin1(g.navigator);
            const auto typeRow = [&](const char* keys) {
                testsupport::typeAtOnce(QString::fromLatin1(keys));
                if (g.group) {
                    chooseGroup(*window, QString::fromLatin1(g.group));
                    testsupport::typeAtOnce(QStringLiteral("\t\t2"));
                }
            };

            // As on a screen, where the window opening is activated.
            activate(*window);
            ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdNew")));
            typeRow(g.typed);
            harness.expect(kSaved, mb::Information, kTitle, mb::OK);
            saveBy(route, harness, navigator);
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
            harness.prompts().clear();
            ASSERT_EQ(stored(), QString::fromUtf8(g.saved));
            // On a screen the box's closing activates the window again,
            // which reads its grids again.
            activate(*window);
            const int rows = grid->Recordset()->RecordCount();

            // The next row, typed at once with no click in between.
            typeRow(g.retyped);
            expectNoBox(harness);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_TRUE(focused && (focused == grid || grid->isAncestorOf(focused)))
                << "the focus is on " << focusedName().toStdString();
            EXPECT_EQ(grid->AddNewMode(), platform::controls::dbgAddNewPending);
            EXPECT_EQ(grid->Recordset()->RecordCount(), rows + 1);

            harness.expect(kSaved, mb::Information, kTitle, mb::OK);
            ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdSave")));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(stored(), QString::fromUtf8(g.after));
        }
    }
}

// A click on another page's tab while a grid has the focus hands the focus
// to the grid of the page brought forward: no cell of its saved rows is
// the clerk's, so the word typed at once begins a new row there, and the
// saved rows keep what they hold.
TEST(KeysAfterDeshacer, AfterAClickOnAnotherPagesTabTheKeysBeginARowInItsGrid)
{
    WindowHarness harness;
    harness.db().addConcept({});
    harness.db().addOption({});
    const QString before = tableText(harness.db(), QStringLiteral("CONTRATOS_OPCIONES"));
    MainWindow main;
    auto* window = contractOnItsConcepts(harness, main);
    ASSERT_NE(window, nullptr);
    DataGrid* options = window->grDataGridContratosOpciones();
    const int rows = options->Recordset()->RecordCount();
    QTabBar* tabs = window->SSTab1()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
    QApplication::processEvents();
    ASSERT_EQ(window->SSTab1()->Tab(), 4);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && (focused == options || options->isAncestorOf(focused)))
        << "the focus is on " << focusedName().toStdString();
    EXPECT_FALSE(options->selectionModel()->hasSelection());

    testsupport::typeQueued(QStringLiteral("ALTO\t720"));
    expectNoBox(harness);
    EXPECT_EQ(options->AddNewMode(), platform::controls::dbgAddNewPending);
    EXPECT_EQ(options->Recordset()->RecordCount(), rows + 1);
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg2CtosOpciones/CmdUndo")));
    expectNoBox(harness);
    EXPECT_EQ(tableText(harness.db(), QStringLiteral("CONTRATOS_OPCIONES")), before);
}

// Another window of the program worked in, then the clerk back in window's.
void comeBackFromAnotherWindow(QWidget& window)
{
    platform::trackActiveWindows();
    QWidget* top = window.window();
    {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    QApplication::processEvents();
}

// One grid with a navigator, as the table of cases below sees it.
struct GridWithNavigator {
    const char* name;
    const char* editor;    // the grid editor's window; null for a contract grid
    int page;              // the contract window's page of the grid
    const char* grid;      // a contract grid's name
    const char* navigator; // its navigator
    const char* table;
    const char* rowText; // one text per row
    const char* keys;    // a whole row typed at once
    const char* stored;  // how it reads once stored
    const char* otherKeys;
    const char* otherStored;
    int editColumn;         // the saved cell an edit retypes
    const char* keyField;   // the grid's first column
    const char* editField;  // the field of editColumn
    const char* retyped;    // typed there after the undo of an edit, then Tab
    const char* retypedSql; // the field's value then
    bool inContract() const { return editor == nullptr; }
};

const std::vector<GridWithNavigator>& gridsWithNavigator()
{
    static const std::vector<GridWithNavigator> all = {
        {"VAT rates", "FrmTIPOS_IVA", 0, nullptr, "NavegadorReg1", "TIPOS_IVA",
         "printf('%g', Tipo_Iva) || '|' || Lit_Iva", "5\t5%", "5|5%", "6\t6%", "6|6%", 1, "Tipo_Iva", "Lit_Iva",
         "9%", "'9%'"},
        {"user groups", "FrmUSUARIOS_GRUPOS", 0, nullptr, "NavegadorReg1", "USUARIOS_GRUPOS",
         "COD_USUGRUPO || '|' || NOMBRE_USUGRUPO", "LIM\tLIMPIEZA", "LIM|LIMPIEZA", "LAV\tLAVANDERIA",
         "LAV|LAVANDERIA", 1, "COD_USUGRUPO", "NOMBRE_USUGRUPO", "OTRO", "'OTRO'"},
        {"users' leaving reasons", "FrmUSUARIOS_MOTIVOBAJA", 0, nullptr, "NavegadorReg1", "USUARIOS_MOTIVOSBAJA",
         "COD_MOTBAJA || '|' || LIT_MOTBAJA", "02\tFALLECIMIENTO", "02|FALLECIMIENTO", "03\tTRASLADO",
         "03|TRASLADO", 1, "COD_MOTBAJA", "LIT_MOTBAJA", "OTRO", "'OTRO'"},
        {"payers' leaving reasons", "FrmPAGADORES_MOTIVOBAJA", 0, nullptr, "NavegadorReg1", "PAGADORES_MOTIVOSBAJA",
         "COD_MOTBAJA || '|' || LIT_MOTBAJA", "02\tFALLECIMIENTO", "02|FALLECIMIENTO", "03\tTRASLADO",
         "03|TRASLADO", 1, "COD_MOTBAJA", "LIT_MOTBAJA", "OTRO", "'OTRO'"},
        {"concept groups", "FrmCONCEPTOS_GRUPOS", 0, nullptr, "NavegadorReg1", "CONCEPTOS_GRUPOS",
         "COD_CONCEPTOGR || '|' || NOMBRE_CONCEPTOGR", "G2\tGRUPO DOS", "G2|GRUPO DOS", "G3\tGRUPO TRES",
         "G3|GRUPO TRES", 1, "COD_CONCEPTOGR", "NOMBRE_CONCEPTOGR", "OTRO", "'OTRO'"},
        {"contract counters", nullptr, 1, "grdDataGridNUMFACT", "NavegadorReg2NumFact", "NUMFACT", kCounterRow,
         "2028\t9\t3", "2028|9|3", "2029\t1\t2", "2029|1|2", 1, "ANYOFACT_NUMFACT", "ULTNUMFACT_NUMFACT", "7", "7"},
        {"contract concepts", nullptr, 3, "grdDataGridCONCEPTOS", "NavegadorReg2Conceptos", "CONCEPTOS", kConceptRow,
         "H03\tHORA\tDE MAS\t3\t4\tG1\t\t2", "H03|HORA|DE MAS|3.0|4.0|G1|2", "H04\tOTRA\tMAS\t1\t2\tg\t\t2",
         "H04|OTRA|MAS|1.0|2.0|G1|2", 4, "COD_CONCEPTO", "PRECIO_CONCEPTO", "5", "5"},
        {"contract options", nullptr, 4, "grDataGridContratosOpciones", "NavegadorReg2CtosOpciones",
         "CONTRATOS_OPCIONES", kOptionRow, "ALTO\t720\tTwips", "ALTO|720|Twips", "ANCHO\t20\tPuntos",
         "ANCHO|20|Puntos", 1, "COD_CTOOPC", "VALOR_CTOOPC", "720", "'720'"},
    };
    return all;
}

// Where the grid stands when the clerk types on.
enum class GridStart {
    Opened,
    AfterNuevo,
    AfterNuevosQuestion,
    NewRowUndone,
    EditUndone,
    SavedByClick,
    SavedByTabSpace,
    SavedAndItsBoxClosed,
    Deleted,
    DeleteAnsweredNo,
    PageTabClicked,
    ABoxClosed,
};

struct GridStartCase {
    GridStart start;
    Route route; // of the undo
    const char* name;
};

const GridStartCase kStarts[] = {
    {GridStart::Opened, Route::Click, "just opened with rows"},
    {GridStart::AfterNuevo, Route::Click, "after \"Nuevo\""},
    {GridStart::AfterNuevosQuestion, Route::Click, "after \"Nuevo\" with an edit, saved at its question"},
    {GridStart::NewRowUndone, Route::Click, "a new row undone by a click"},
    {GridStart::NewRowUndone, Route::Escape, "a new row undone by Escape"},
    {GridStart::NewRowUndone, Route::Menu, "a new row undone by the menu"},
    {GridStart::NewRowUndone, Route::TabSpace, "a new row undone by Tab and Space"},
    {GridStart::NewRowUndone, Route::PressSlidBack, "a new row undone by a press slid off and back"},
    {GridStart::EditUndone, Route::Click, "an edit undone by a click"},
    {GridStart::EditUndone, Route::Escape, "an edit undone by Escape"},
    {GridStart::EditUndone, Route::Menu, "an edit undone by the menu"},
    {GridStart::EditUndone, Route::TabSpace, "an edit undone by Tab and Space"},
    {GridStart::EditUndone, Route::PressSlidBack, "an edit undone by a press slid off and back"},
    {GridStart::SavedByClick, Route::Click, "after \"Guardar\" clicked"},
    {GridStart::SavedByTabSpace, Route::TabSpace, "after \"Guardar\" by Tab and Space"},
    {GridStart::SavedAndItsBoxClosed, Route::Click, "after \"Guardar\" and its box closed"},
    {GridStart::Deleted, Route::Click, "after \"Eliminar\""},
    {GridStart::DeleteAnsweredNo, Route::Click, "after \"Eliminar\" answered No"},
    {GridStart::PageTabClicked, Route::Click, "after a click on its page's tab"},
    {GridStart::ABoxClosed, Route::Click, "after a box closed"},
};

// A click on the cell of the grid's row shown at row (the first by
// default) in that column.
void clickCell(DataGrid& grid, int column, int row = 0)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
}

// Two saved rows in each grid of the table.
void seedGridRows(testsupport::DatabaseFixture& db)
{
    db.addContract({});
    db.execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES ('E01', 'C0001', 'G1', 'GRUPO UNO')"));
    db.execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES ('E01', 'C0001', 'GC', 'COMIDAS')"));
    db.addCounter({});
    db.addCounter({.year = 2027, .lastNumber = 6});
    db.addConcept({.group = QStringLiteral("GC")});
    db.addConcept({.code = QStringLiteral("CEN"), .name = QStringLiteral("CENA"), .group = QStringLiteral("GC"),
                   .order = 2});
    db.execute(QStringLiteral("UPDATE CONCEPTOS SET DESCRIPCION_CONCEPTO = 'MENU DEL DIA'"));
    db.addOption({});
    db.addOption({.code = QStringLiteral("DRFacturasPagador_MARGENIZQ"), .value = QStringLiteral("720")});
    db.addGroup({});
    db.addGroup({.code = QStringLiteral("ADU"), .name = QStringLiteral("ADULTOS")});
    db.addUserLeavingReason({});
    db.addUserLeavingReason({.code = QStringLiteral("01"), .literal = QStringLiteral("FIN SERVICIO")});
    db.addPayerLeavingReason({});
    db.addPayerLeavingReason({.code = QStringLiteral("01"), .literal = QStringLiteral("FIN SERVICIO")});
}

// The stored rows of g's table that meet where, one text each, sorted.
QStringList storedGridRows(testsupport::DatabaseFixture& db, const GridWithNavigator& g, const QString& where)
{
    const QString filter = QString::fromLatin1(g.table) == QLatin1String("TIPOS_IVA")
                               ? QStringLiteral("1 = 1")
                               : QStringLiteral("COD_CTO = 'C0001'");
    QStringList list = platform::CStr(db.scalar(QStringLiteral("SELECT IFNULL(group_concat(r, ';'), '') FROM (SELECT ")
                                                + QLatin1String(g.rowText) + QStringLiteral(" AS r FROM ")
                                                + QLatin1String(g.table) + QStringLiteral(" WHERE ") + filter
                                                + QStringLiteral(" AND ") + where + QLatin1Char(')')))
                           .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    list.sort();
    return list;
}

// The grid of a window open as the clerk has it.
struct OpenGrid {
    QWidget* window = nullptr;
    DataGrid* grid = nullptr;
    masterdata::frmCONTRATOS* contract = nullptr; // the window, for a contract grid

    // A whole row typed at once, its cells parted by Tab or by Return (a
    // concept's group picked in its list by typing its code).
    static void typeRow(const char* keys, QChar between = QLatin1Char('\t'))
    {
        testsupport::typeAtOnce(QString::fromUtf8(keys).replace(QLatin1Char('\t'), between));
    }
    void close() const
    {
        if (!contract)
            platform::unloadForm(window);
    }
};

// g's window opened, its grid showing at least rows saved rows, the caret
// brought into it by Tab.
void openGridOf(const GridWithNavigator& g, WindowHarness& harness, MainWindow& main, OpenGrid& open, int rows = 2)
{
    if (g.inContract()) {
        open.contract = openContractOnPage(harness, main, g.page);
        ASSERT_NE(open.contract, nullptr);
        open.window = open.contract;
        open.grid = harness.control<DataGrid>(QString::fromLatin1(g.grid));
    } else {
        auto* editor = harness.open<forms::GridEditor>(QString::fromLatin1(g.editor), [](forms::GridEditor& w) {
            w.setProperty("CodEmpresa", testsupport::kCompany);
            w.setProperty("CodContrato", testsupport::kContract);
        });
        ASSERT_NE(editor, nullptr);
        open.window = editor;
        open.grid = editor->grdDataGrid();
    }
    ASSERT_NE(open.grid, nullptr);
    ASSERT_GE(open.grid->Recordset()->RecordCount(), rows);
    // The clerk's Tab brings the caret into the grid.
    ASSERT_TRUE(testsupport::focusAsClerk(*open.grid));
}

class GridKeysTable : public ::testing::TestWithParam<GridWithNavigator> {};

// Every grid with a navigator, from every starting state: a whole row typed
// at once, then "Guardar", then the database read. What is stored is a new
// row beside the saved ones, untouched; after the undo of an edit, the value
// retyped replaces the stored one, never appended to it.
TEST_P(GridKeysTable, ARowTypedAtOnceIsStoredAsTheClerkMeantIt)
{
    const GridWithNavigator& g = GetParam();
    for (const GridStartCase& c : kStarts) {
        if (!g.inContract() && (c.route == Route::Menu || c.start == GridStart::PageTabClicked))
            continue; // the editors are modal: no menu, no pages
        SCOPED_TRACE(std::string(g.name) + ", " + c.name);
        WindowHarness harness;
        auto& db = harness.db();
        seedGridRows(db);
        const auto rows = [&](const QString& where) { return storedGridRows(db, g, where); };
        MainWindow main;
        OpenGrid open;
        openGridOf(g, harness, main, open);
        if (::testing::Test::HasFatalFailure())
            return;
        QWidget* window = open.window;
        DataGrid* grid = open.grid;
        const QString navigator = QString::fromLatin1(g.navigator);
        masterdata::frmCONTRATOS* contract = open.contract;
        const auto typeRow = [](const char* keys) { OpenGrid::typeRow(keys); };
        const auto save = [&](Route route) {
            harness.expect(kSaved, mb::Information, kTitle, mb::OK);
            saveBy(route, harness, navigator);
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
            harness.prompts().clear();
        };

        QString editedKey;
        switch (c.start) {
        case GridStart::Opened: break;
        case GridStart::AfterNuevo: ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdNew"))); break;
        case GridStart::AfterNuevosQuestion:
            clickCell(*grid, g.editColumn);
            testsupport::typeAtOnce(QString::fromLatin1(g.retyped));
            ASSERT_TRUE(grid->EditActive());
            harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                           mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."),
                           mb::Yes);
            harness.expect(kSaved, mb::Information, kTitle, mb::OK);
            editedKey = platform::CStr(grid->Recordset()->Fields(QString::fromLatin1(g.keyField)).Value());
            ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdNew")));
            // The value typed over the cell clicked, as the clerk meant it.
            EXPECT_EQ(db.count(QString::fromLatin1(g.table),
                               QLatin1String(g.keyField) + QStringLiteral(" = '") + editedKey + QStringLiteral("' AND ")
                                   + QLatin1String(g.editField) + QStringLiteral(" = ") + QLatin1String(g.retypedSql)),
                      1);
            break;
        case GridStart::NewRowUndone:
            ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdNew")));
            testsupport::typeAtOnce(QStringLiteral("12\t"));
            undoBy(c.route, harness, main, navigator);
            break;
        case GridStart::EditUndone:
            clickCell(*grid, g.editColumn);
            editedKey = platform::CStr(grid->Recordset()->Fields(QString::fromLatin1(g.keyField)).Value());
            testsupport::typeAtOnce(QStringLiteral("9"));
            ASSERT_TRUE(grid->EditActive());
            undoBy(c.route, harness, main, navigator);
            break;
        case GridStart::SavedByClick:
        case GridStart::SavedByTabSpace:
        case GridStart::SavedAndItsBoxClosed:
            ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdNew")));
            typeRow(g.otherKeys);
            save(c.route);
            if (c.start == GridStart::SavedAndItsBoxClosed)
                closeABoxOver(*window);
            break;
        case GridStart::Deleted:
            harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"),
                           mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
            harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
            ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdDel")));
            break;
        case GridStart::DeleteAnsweredNo:
            harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"),
                           mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
            ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdDel")));
            break;
        case GridStart::PageTabClicked: {
            // From another page's grid, a click on this grid's page's tab.
            DataGrid* other = g.page == 3 ? contract->grDataGridContratosOpciones() : contract->grdDataGridCONCEPTOS();
            contract->SSTab1()->showPageOf(other);
            ASSERT_TRUE(testsupport::focusAsClerk(*other));
            QTabBar* tabs = contract->SSTab1()->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(g.page).center());
            QApplication::processEvents();
            break;
        }
        case GridStart::ABoxClosed: closeABoxOver(*window); break;
        }
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        harness.prompts().clear();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused && (focused == grid || grid->isAncestorOf(focused)))
            << "the focus is on " << focusedName().toStdString();
        const QStringList before = rows(QStringLiteral("1 = 1"));

        if (c.start == GridStart::EditUndone) {
            const QString keyIs = QLatin1String(g.keyField) + QStringLiteral(" = '") + editedKey + QLatin1Char('\'');
            const QStringList others = rows(QStringLiteral("NOT (") + keyIs + QLatin1Char(')'));
            testsupport::typeAtOnce(QString::fromLatin1(g.retyped) + QLatin1Char('\t'));
            // Tab past the last cell writes the row as the grid leaves it.
            auto* saveButton = harness.control<QWidget>(navigator + QStringLiteral("/CmdSave"));
            ASSERT_NE(saveButton, nullptr);
            if (saveButton->isEnabled())
                save(Route::Click);
            EXPECT_EQ(db.count(QString::fromLatin1(g.table), keyIs + QStringLiteral(" AND ") + QLatin1String(g.editField)
                                                               + QStringLiteral(" = ") + QLatin1String(g.retypedSql)),
                      1)
                << rows(keyIs).join(QLatin1Char(';')).toStdString();
            EXPECT_EQ(others.size(), before.size() - 1);
            EXPECT_EQ(rows(QStringLiteral("NOT (") + keyIs + QLatin1Char(')')), others);
        } else {
            typeRow(g.keys);
            for (const auto& box : harness.prompts().messageBoxes())
                ADD_FAILURE() << "a box: " << box.text.toStdString();
            save(Route::Click);
            QStringList expected = before;
            expected << QString::fromUtf8(g.stored);
            expected.sort();
            EXPECT_EQ(rows(QStringLiteral("1 = 1")).join(QLatin1Char(';')).toStdString(),
                      expected.join(QLatin1Char(';')).toStdString());
        }
        open.close();
    }
}

// Where Tab or Return begins a row (after a new row undone, after a row
// saved from the strip), the row begins at its first cell: the row typed on
// after that key is stored whole, none of its values shifted into the next
// column (a hurried clerk's Return for a box that did not come included).
TEST_P(GridKeysTable, ARowBegunByTabOrReturnIsTypedFromItsFirstCell)
{
    const GridWithNavigator& g = GetParam();
    struct Lead {
        const char* key;
        const char* name;
    };
    const Lead leads[] = {{"\t", "Tab"}, {"\n", "Return"}};
    for (const Lead& lead : leads) {
        for (const GridStart start : {GridStart::NewRowUndone, GridStart::SavedByClick}) {
            SCOPED_TRACE(std::string(g.name) + ", " + lead.name
                         + (start == GridStart::NewRowUndone ? " after a new row undone" : " after a save"));
            WindowHarness harness;
            auto& db = harness.db();
            seedGridRows(db);
            MainWindow main;
            OpenGrid open;
            openGridOf(g, harness, main, open);
            if (::testing::Test::HasFatalFailure())
                return;
            const QString navigator = QString::fromLatin1(g.navigator);
            const auto save = [&] {
                harness.expect(kSaved, mb::Information, kTitle, mb::OK);
                saveBy(Route::Click, harness, navigator);
                EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
                harness.prompts().clear();
            };
            ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdNew")));
            if (start == GridStart::NewRowUndone) {
                testsupport::typeAtOnce(QStringLiteral("12\t"));
                undoBy(Route::Click, harness, main, navigator);
                harness.prompts().clear();
            } else {
                OpenGrid::typeRow(g.otherKeys);
                save();
            }
            QStringList expected = storedGridRows(db, g, QStringLiteral("1 = 1"));
            testsupport::typeAtOnce(QString::fromLatin1(lead.key));
            OpenGrid::typeRow(g.keys);
            save();
            expected << QString::fromUtf8(g.stored);
            expected.sort();
            EXPECT_EQ(storedGridRows(db, g, QStringLiteral("1 = 1")).join(QLatin1Char(';')).toStdString(),
                      expected.join(QLatin1Char(';')).toStdString());
            open.close();
        }
    }
}

// Two new rows typed on at once, the first ended by Tab past its last cell,
// in a grid with saved rows and in an empty one (a new contract's first
// concepts): Tab goes on to a row of its own, so both are stored as typed
// and no saved row takes the second one's keys.
TEST_P(GridKeysTable, TwoRowsTypedOnByTabAreStoredAsTwoRows)
{
    const GridWithNavigator& g = GetParam();
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(std::string(g.name) + (empty ? ", an empty grid" : ", a grid with saved rows"));
        WindowHarness harness;
        auto& db = harness.db();
        seedGridRows(db);
        if (empty)
            db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(g.table));
        MainWindow main;
        OpenGrid open;
        openGridOf(g, harness, main, open, empty ? 0 : 2);
        if (::testing::Test::HasFatalFailure())
            return;
        DataGrid& grid = *open.grid;
        const QString navigator = QString::fromLatin1(g.navigator);
        QStringList expected = storedGridRows(db, g, QStringLiteral("1 = 1"));
        ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdNew")));
        OpenGrid::typeRow(g.otherKeys);
        // Tab on through the row's last cell.
        const int row = grid.Row();
        for (int col = grid.Col(), i = 0; i <= grid.Columns().Count() && grid.Row() == row; ++i) {
            testsupport::typeAtOnce(QStringLiteral("\t"));
            if (grid.Col() <= col)
                break;
            col = grid.Col();
        }
        OpenGrid::typeRow(g.keys);
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        saveBy(Route::Click, harness, navigator);
        for (const auto& box : harness.prompts().messageBoxes())
            if (box.text != kSaved)
                ADD_FAILURE() << "a box: " << box.text.toStdString();
        harness.prompts().clear();
        expected << QString::fromUtf8(g.otherStored) << QString::fromUtf8(g.stored);
        expected.sort();
        EXPECT_EQ(storedGridRows(db, g, QStringLiteral("1 = 1")).join(QLatin1Char(';')).toStdString(),
                  expected.join(QLatin1Char(';')).toStdString());
        open.close();
    }
}

// How the clerk ends a row in a grid: by leaving it, which writes it.
enum class RowEnd { TabThenClickAnotherRow, Return, ArrowDown };

struct RowEndCase {
    RowEnd end;
    const char* name;
};

const RowEndCase kRowEnds[] = {
    {RowEnd::TabThenClickAnotherRow, "Tab, then a click on another row"},
    {RowEnd::Return, "Return through the row's last cell"},
    {RowEnd::ArrowDown, "the arrow down"},
};

// The row the caret is on left by end; clicked, the row shown at other.
void endRow(RowEnd end, DataGrid& grid, int other)
{
    switch (end) {
    case RowEnd::TabThenClickAnotherRow:
        testsupport::typeAtOnce(QStringLiteral("\t"));
        clickCell(grid, 1, other);
        break;
    case RowEnd::Return: {
        // Return moves to the next cell, and from the last to the next row.
        const int row = grid.Row();
        for (int i = 0; i < grid.Columns().Count() && grid.Row() == row; ++i)
            testsupport::typeAtOnce(QStringLiteral("\n"));
        break;
    }
    case RowEnd::ArrowDown: ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Down)); break;
    }
    QApplication::processEvents();
}

// Every grid with a navigator: a row ended by leaving it (Tab and a click
// on another row, Return to the next row, the arrow down) is written as the
// clerk typed it. After the undo of an edit, by every route, the value
// retyped replaces the stored one, never appended to it; a new row is
// stored whole. The row clicked, and every other row, keep what they held,
// and no row begins that the clerk did not type.
TEST_P(GridKeysTable, ARowEndedByLeavingItIsStoredAsTheClerkMeantIt)
{
    const GridWithNavigator& g = GetParam();
    struct Begun {
        bool edit;
        Route route; // of the undo, for an edit
        const char* name;
    };
    std::vector<Begun> begun = {{false, Route::Click, "a new row after \"Nuevo\""}};
    for (const Route route : {Route::Click, Route::Escape, Route::Menu, Route::TabSpace, Route::PressSlidBack})
        begun.push_back({true, route, nameOf(route)});
    for (const RowEndCase& e : kRowEnds) {
        for (const Begun& b : begun) {
            if (!g.inContract() && b.route == Route::Menu)
                continue; // the editors are modal: no menu
            SCOPED_TRACE(std::string(g.name) + ", " + (b.edit ? "an edit undone by " : "") + b.name + ", " + e.name);
            WindowHarness harness;
            auto& db = harness.db();
            seedGridRows(db);
            MainWindow main;
            OpenGrid open;
            openGridOf(g, harness, main, open);
            if (::testing::Test::HasFatalFailure())
                return;
            DataGrid& grid = *open.grid;
            const QString navigator = QString::fromLatin1(g.navigator);
            const QStringList before = storedGridRows(db, g, QStringLiteral("1 = 1"));
            QStringList expected = before;
            QString keyIs = QStringLiteral("1 = 0");
            if (b.edit) {
                // The counter at 6: "9" typed, undone, "7" typed as meant.
                clickCell(grid, g.editColumn);
                keyIs = QLatin1String(g.keyField) + QStringLiteral(" = '")
                        + platform::CStr(grid.Recordset()->Fields(QString::fromLatin1(g.keyField)).Value())
                        + QLatin1Char('\'');
                testsupport::typeAtOnce(QStringLiteral("9"));
                ASSERT_TRUE(grid.EditActive());
                undoBy(b.route, harness, main, navigator);
                harness.prompts().clear();
                testsupport::typeAtOnce(QString::fromLatin1(g.retyped));
                const QString clicked = grid.model()->index(1, 0).data().toString();
                endRow(e.end, grid, 1);
                // The caret on the row clicked, where the next keys go.
                if (e.end == RowEnd::TabThenClickAnotherRow) {
                    EXPECT_EQ(grid.model()->index(grid.currentIndex().row(), 0).data().toString().toStdString(),
                              clicked.toStdString());
                }
            } else {
                ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdNew")));
                // Ended by Return, the row is typed with Return between its cells.
                OpenGrid::typeRow(g.otherKeys, e.end == RowEnd::Return ? QLatin1Char('\n') : QLatin1Char('\t'));
                endRow(e.end, grid, 0);
                expected << QString::fromUtf8(g.otherStored);
                expected.sort();
            }
            for (const auto& box : harness.prompts().messageBoxes())
                ADD_FAILURE() << "a box: " << box.text.toStdString();
            harness.prompts().clear();

            const QStringList others = storedGridRows(db, g, QStringLiteral("NOT (") + keyIs + QLatin1Char(')'));
            if (b.edit) {
                EXPECT_EQ(db.count(QString::fromLatin1(g.table), keyIs + QStringLiteral(" AND ")
                                                                   + QLatin1String(g.editField) + QStringLiteral(" = ")
                                                                   + QLatin1String(g.retypedSql)),
                          1)
                    << storedGridRows(db, g, keyIs).join(QLatin1Char(';')).toStdString();
                EXPECT_EQ(others.size(), before.size() - 1);
                for (const QString& row : others)
                    EXPECT_TRUE(before.contains(row)) << row.toStdString();
            } else {
                EXPECT_EQ(others.join(QLatin1Char(';')).toStdString(), expected.join(QLatin1Char(';')).toStdString());
            }
            open.close();
        }
    }
}

// Every grid with a navigator holding one row: "Eliminar" and Sí deletes
// it with the question and «¡El registro ha sido eliminado!», no other box;
// the grid is empty and the row typed next at once is stored as a new one.
TEST_P(GridKeysTable, TheLastRowDeletedLeavesTheGridEmptyAndReadyForANewRow)
{
    const GridWithNavigator& g = GetParam();
    WindowHarness harness;
    auto& db = harness.db();
    seedGridRows(db);
    const QString table = QString::fromLatin1(g.table);
    if (table == QLatin1String("TIPOS_IVA"))
        db.execute(QStringLiteral("DELETE FROM CONCEPTOS")); // the rates in use stay
    db.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE rowid <> (SELECT min(rowid) FROM ")
               + table + QLatin1Char(')'));
    ASSERT_EQ(storedGridRows(db, g, QStringLiteral("1 = 1")).size(), 1);
    MainWindow main;
    OpenGrid open;
    openGridOf(g, harness, main, open, 1);
    if (::testing::Test::HasFatalFailure())
        return;
    const QString navigator = QString::fromLatin1(g.navigator);
    harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
                   kTitle, mb::Yes);
    harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdDel")));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    QStringList boxes;
    for (const auto& box : harness.prompts().messageBoxes())
        boxes << box.text;
    EXPECT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('\n')).toStdString();
    harness.prompts().clear();
    EXPECT_TRUE(storedGridRows(db, g, QStringLiteral("1 = 1")).isEmpty());
    EXPECT_EQ(open.grid->Recordset()->RecordCount(), 0);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && (focused == open.grid || open.grid->isAncestorOf(focused)))
        << "the focus is on " << focusedName().toStdString();

    OpenGrid::typeRow(g.keys);
    for (const auto& box : harness.prompts().messageBoxes())
        ADD_FAILURE() << "a box: " << box.text.toStdString();
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(navigator + QStringLiteral("/CmdSave")));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedGridRows(db, g, QStringLiteral("1 = 1")), QStringList{QString::fromUtf8(g.stored)});
    open.close();
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, GridKeysTable, ::testing::ValuesIn(gridsWithNavigator()),
                         [](const ::testing::TestParamInfo<GridWithNavigator>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QLatin1Char(' ')).remove(QLatin1Char('\''));
                             return name.toStdString();
                         });

// The contract's counters: closing one of the program's boxes reads nothing
// again and sorts nothing, so the rows stay under the pointer; coming back
// from another window reads them again, latest year first.
TEST(KeysAfterDeshacer, ABoxClosedLeavesTheContractsRowsWhereTheyStood)
{
    WindowHarness harness;
    harness.db().addContract({});
    harness.db().addCounter({.year = 2027, .lastNumber = 6});
    harness.db().addCounter({.year = 2028, .lastNumber = 2});
    MainWindow main;
    auto* window = openContractOnPage(harness, main, 1);
    ASSERT_NE(window, nullptr);
    DataGrid* grid = window->grdDataGridNUMFACT();
    const auto years = [grid] {
        QStringList list;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            list << grid->model()->index(row, 0).data().toString();
        list.removeAll(QString());
        return list.join(QLatin1Char(' ')).toStdString();
    };
    ASSERT_EQ(years(), "2028 2027");
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg2NumFact/CmdNew")));
    testsupport::typeAtOnce(QStringLiteral("2029\t1\t1"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg2NumFact/CmdSave")));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    const std::string shown = years();
    EXPECT_EQ(shown, "2028 2027 2029");

    closeABoxOver(*window);
    EXPECT_EQ(years(), shown);
    comeBackFromAnotherWindow(*window);
    EXPECT_EQ(years(), "2029 2028 2027");
}

} // namespace
