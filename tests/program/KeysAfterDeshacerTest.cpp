// After "Deshacer", by each of the clerk's three routes (the navigator's
// button clicked, Escape, the main window's "Edición" > "Deshacer"), the
// keys typed next land in the record: in the field the clerk was typing in,
// or the record's first field when "Nuevo" was undone; in the grid of a
// grid navigator undone. Never on a button, where a blank would act. And
// the pages and grids of the window show the row shown again at once.

#include "program/WindowCatalog.h"

#include "app/Sesion.h"
#include "forms/RecordWindow.h"
#include "masterdata/frmCONTRATOS.h"
#include "payers/PaginaUsuariosPagador.h"
#include "payers/frmPagadores.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundWidget.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "regista/RegistaReg2.h"
#include "shell/VentanasPorNombre.h"
#include "shell/frmMain.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/WindowHarness.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace mb = platform::mb;
using platform::controls::BoundWidget;
using platform::controls::DataGrid;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");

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

enum class Route { Click, Escape, Menu };

const char* nameOf(Route route)
{
    switch (route) {
    case Route::Click: return "\"Deshacer\" clicked";
    case Route::Escape: return "Escape";
    case Route::Menu: return "the menu's \"Deshacer\"";
    }
    return "";
}

// Undoes by route what the navigator navigator holds (a path for the
// harness: "NavegadorReg1", "NavegadorReg2NumFact").
void undoBy(Route route, WindowHarness& harness, MainWindow& main, const QString& navigator)
{
    switch (route) {
    case Route::Click: harness.click(navigator + QStringLiteral("/CmdUndo")); break;
    case Route::Escape: ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Escape)); break;
    case Route::Menu: main.undoFromMenu(); break;
    }
    QApplication::processEvents();
}

struct RecordCase {
    const char* window;
    std::function<void(QWidget&)> prepare;
    const char* field; // a field of an existing row the clerk types into
    const char* typed; // what is typed there, then undone
    char key;          // the key typed after the undo
};

std::vector<RecordCase> recordWindows()
{
    const auto contract = [](QWidget& w) {
        w.setProperty("CodEmpresa", testsupport::kCompany);
        w.setProperty("CodContrato", testsupport::kContract);
    };
    return {
        {"frmEMPRESAS", {}, "txtNOMBRE_EMPRESA", "OTRO NOMBRE", 'Z'},
        {"frmCLIENTES", {}, "TxtNOMBRE_CLIENTE", "OTRO NOMBRE", 'Z'},
        {"frmCONTRATOS",
         [](QWidget& w) {
             w.setProperty("CodEmpresa", testsupport::kCompany);
             w.setProperty("NifCliente", testsupport::kClient);
         },
         "txtOBJ_CTO", "OTRO OBJETO", 'Z'},
        {"frmPAGADORES", {}, "txtAPELLIDOS_0", "OTRO", 'Z'},
        {"frmUSUARIOS", {}, "txtAPELLIDOS_0", "OTRO", 'Z'},
        {"frmPERFILES", contract, "txtNOMBRE_PERFIL", "OTRO NOMBRE", 'Z'},
        {"frmUSUARIOS_CONCEPTOS",
         [contract](QWidget& w) {
             contract(w);
             w.setProperty("CodUsuario", 10001);
         },
         "txtNUNID_CONCEPTO", "3", '5'},
    };
}

// Each record window open on a row in the main window, for each route.
void forEachWindowAndRoute(
    const std::function<void(WindowHarness&, MainWindow&, forms::RecordWindow&, const RecordCase&, Route)>& act)
{
    for (const Route route : {Route::Click, Route::Escape, Route::Menu}) {
        for (const RecordCase& c : recordWindows()) {
            SCOPED_TRACE(std::string(c.window) + ", " + nameOf(route));
            WindowHarness harness;
            harness.db().addUser({});
            harness.db().addProfile({});
            harness.db().addUserConcept({});
            MainWindow main;
            forms::RecordWindow* window = main.open(harness, QString::fromLatin1(c.window), c.prepare);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->hasCurrentRow());
            act(harness, main, *window, c, route);
        }
    }
}

// The keys typed now land in field of the window's record: a letter goes
// into it and the row is changed; no box comes.
void expectKeysLandIn(WindowHarness& harness, forms::RecordWindow& window, BoundWidget& field, char key)
{
    auto* line = field.findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    const QString before = line->text();
    ASSERT_TRUE(testsupport::typeInFocused(QString(QLatin1Char(key))));
    EXPECT_NE(line->text(), before) << "the key went to " << focusedName().toStdString();
    EXPECT_TRUE(line->text().contains(QLatin1Char(key))) << line->text().toStdString();
    EXPECT_TRUE(window.rowChanged());
    // Given up, so that closing asks nothing.
    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    window.deshacerCambios();
}

TEST(KeysAfterDeshacer, AfterAFieldTypedAndUndoneByEveryRouteTheKeysLandInThatField)
{
    forEachWindowAndRoute([](WindowHarness& harness, MainWindow& main, forms::RecordWindow& shownWindow,
                             const RecordCase& c, Route route) {
        forms::RecordWindow* window = &shownWindow;

        auto* field = harness.control<BoundWidget>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        const QString shown = field->findChild<QLineEdit*>()->text();
        harness.type(QString::fromLatin1(c.field), QString::fromLatin1(c.typed));
        ASSERT_TRUE(window->rowChanged());

        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        undoBy(route, harness, main, QStringLiteral("NavegadorReg1"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_FALSE(window->rowChanged());
        EXPECT_EQ(field->findChild<QLineEdit*>()->text(), shown);

        ASSERT_EQ(recordFieldFocused(*window), field) << "the focus is on " << focusedName().toStdString();
        expectKeysLandIn(harness, *window, *field, c.key);
    });
}

TEST(KeysAfterDeshacer, AfterNuevoUndoneByEveryRouteTheKeysLandInTheRecordShown)
{
    forEachWindowAndRoute([](WindowHarness& harness, MainWindow& main, forms::RecordWindow& shownWindow,
                             const RecordCase&, Route route) {
        forms::RecordWindow* window = &shownWindow;
        auto rs = window->DatPrimaryRs().Recordset();
        const int shownPosition = rs->AbsolutePosition();

        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
        ASSERT_EQ(rs->EditMode(), platform::db::adEditAdd);
        ASSERT_NE(recordFieldFocused(*window), nullptr);
        for (const auto& box : harness.prompts().messageBoxes())
            ADD_FAILURE() << "a box: " << box.text.toStdString();
        harness.prompts().clear();

        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        undoBy(route, harness, main, QStringLiteral("NavegadorReg1"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        ASSERT_TRUE(window->hasCurrentRow());
        // A window may read its rows again after the undo.
        rs = window->DatPrimaryRs().Recordset();
        EXPECT_EQ(rs->EditMode(), platform::db::adEditNone);
        EXPECT_EQ(rs->AbsolutePosition(), shownPosition);

        // The caret in the first field, as "Nuevo" left it: a blank typed
        // there (a full code takes no more) does nothing else.
        BoundWidget* field = recordFieldFocused(*window);
        ASSERT_NE(field, nullptr) << "the focus is on " << focusedName().toStdString();
        const int rows = rs->RecordCount();
        harness.prompts().clear();
        ASSERT_TRUE(testsupport::typeInFocused(QStringLiteral(" ")));
        for (const auto& box : harness.prompts().messageBoxes())
            ADD_FAILURE() << "a box: " << box.text.toStdString();
        harness.prompts().clear();
        EXPECT_EQ(recordFieldFocused(*window), field) << "the focus is on " << focusedName().toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(rs->RecordCount(), rows);
        if (window->rowChanged()) {
            harness.expect(kUndone, mb::Information, kTitle, mb::OK);
            window->deshacerCambios();
        }
    });
}

// The contract window's grids, each with its own navigator: a row started
// with its "Nuevo" and undone leaves the caret in that grid, where the next
// keys go, be it left empty or not.
TEST(KeysAfterDeshacer, AGridsRowUndoneLeavesTheCaretInThatGrid)
{
    struct GridCase {
        const char* grid;
        const char* navigator;
        int page;
        const char* typed;
        bool withRows;
    };
    const std::vector<GridCase> grids = {
        {"grdDataGridNUMFACT", "NavegadorReg2NumFact", 1, "2013", false},
        {"grdDataGridNUMFACT", "NavegadorReg2NumFact", 1, "2013", true},
        {"grdDataGridCONCEPTOS", "NavegadorReg2Conceptos", 3, "DES", true},
        {"grDataGridContratosOpciones", "NavegadorReg2CtosOpciones", 4, "OPCION", false},
    };
    for (const Route route : {Route::Click, Route::Escape}) {
        for (const GridCase& g : grids) {
            SCOPED_TRACE(std::string(g.grid) + (g.withRows ? " with rows, " : " empty, ") + nameOf(route));
            WindowHarness harness;
            harness.db().addContract({});
            if (g.withRows) {
                harness.db().addCounter({});
                harness.db().addConcept({});
            }
            MainWindow main;
            auto* window = dynamic_cast<masterdata::frmCONTRATOS*>(main.open(harness, QStringLiteral("frmCONTRATOS"), [](QWidget& w) {
                w.setProperty("CodEmpresa", testsupport::kCompany);
                w.setProperty("NifCliente", testsupport::kClient);
            }));
            ASSERT_NE(window, nullptr);
            window->SSTab1()->setTab(g.page);
            QApplication::processEvents();
            auto* grid = harness.control<DataGrid>(QString::fromLatin1(g.grid));
            ASSERT_NE(grid, nullptr);
            const int rows = grid->Recordset()->RecordCount();

            ASSERT_TRUE(harness.click(QString::fromLatin1(g.navigator) + QStringLiteral("/CmdNew")));
            ASSERT_TRUE(testsupport::typeInFocused(QString::fromLatin1(g.typed)));
            ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));

            undoBy(route, harness, main, QString::fromLatin1(g.navigator));
            for (const auto& box : harness.prompts().messageBoxes())
                ADD_FAILURE() << "a box: " << box.text.toStdString();
            EXPECT_EQ(grid->Recordset()->RecordCount(), rows);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_TRUE(focused && (focused == grid || grid->isAncestorOf(focused)))
                << "the focus is on " << focusedName().toStdString();

            // The next key goes into the grid's current cell; into an
            // emptied grid it starts the row again, as "Nuevo" does.
            ASSERT_TRUE(testsupport::typeInFocused(QStringLiteral("7")));
            ASSERT_TRUE(grid->EditActive()) << "the focus is on " << focusedName().toStdString();
            EXPECT_TRUE(grid->cellEditor()->text().contains(QLatin1Char('7'))) << grid->cellEditor()->text().toStdString();
            EXPECT_EQ(grid->Recordset()->RecordCount(), rows > 0 ? rows : 1);
            for (const auto& box : harness.prompts().messageBoxes())
                ADD_FAILURE() << "a box: " << box.text.toStdString();
            harness.prompts().clear();
            // Given up: nothing is left to save at the teardown.
            ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Escape));
            if (grid->Recordset()->RecordCount() != rows || grid->EditActive())
                testsupport::pressInFocused(Qt::Key_Escape);
            EXPECT_EQ(grid->Recordset()->RecordCount(), rows);
        }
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

} // namespace
