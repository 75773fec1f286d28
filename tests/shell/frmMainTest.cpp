/*
 * Tests for the main window: its menus, toolbar and status bar, loading and closing, exit, opening
 * windows by name, permissions and panel texts. SetUp points settings and the ini at a temporary
 * home, fills the test database, signs in an admin and registers recording windows under every
 * name the main window opens. These windows, and lambdas replacing the backup, printer dialog and
 * verifier, append lines to the shared events() log, which tests compare in order. whenShown()
 * runs a test's step inside a window as it appears, and childrenRefuseToClose() makes children
 * veto closing. TearDown deletes every loaded form and unregisters the makers.
 */
#include "shell/frmMain.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "program/WindowCatalog.h"
#include "app/LibraryObjects.h"
#include "app/Sesion.h"
#include "platform/Clock.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "shell/AvisosContexto.h"
#include "shell/GridMenu.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace G = app::Globales;
namespace mb = platform::mb;
using shell::frmMain;

namespace {

// Used both as the expected message-box title and as the application name under which window
// positions are saved.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// What the stand-in windows and the replaced services did, in order.
std::vector<QString>& events()
{
    // A function-local static, so one log is shared by every recording window and replaced
    // service. SetUp clears it, and tests clear it again just before the action under check.
    static std::vector<QString> log;
    return log;
}

// Runs when a stand-in window is shown (a test's own step).
std::function<void(QWidget&)>& whenShown()
{
    // Empty unless a test sets it. SetUp and TearDown reset it so a step never runs in another
    // test.
    static std::function<void(QWidget&)> step;
    return step;
}

bool& childrenRefuseToClose()
{
    // Read by ChildWindow::closeEvent. While true every child ignores its close, so closing the
    // main window must fail.
    static bool refuse = false;
    return refuse;
}

// Records the Escape keys it gets.
class EscapeRecorder : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Escape presses received, read by the undo test when the window has no navigator.
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Counted first, then handed to QLineEdit so the field still reacts to the key.
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        QLineEdit::keyPressEvent(event);
    }
};

// A stand-in record window: a text box, logged when first shown.
class ChildWindow : public QWidget {
public:
    ChildWindow()
    {
        auto* layout = new QVBoxLayout(this);
        // Given the object name txtDato, and the target of the edit-menu and undo tests.
        text = new EscapeRecorder(this);
        text->setObjectName(QStringLiteral("txtDato"));
        layout->addWidget(new QLabel(QStringLiteral("Ventana de prueba"), this));
        layout->addWidget(text);
        resize(360, 160);
    }
    EscapeRecorder* text = nullptr;

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // Logs only the first show, so later shows from tiling, minimising or restoring add
        // nothing to events().
        if (logged_)
            return;
        logged_ = true;
        // The title becomes the registered name, which is what the Window menu lists, as in "&1
        // frmEMPRESAS".
        setWindowTitle(objectName());
        // Inside the MDI area the parent is a QMdiSubWindow and the log says "hija". Any other
        // placement logs "suelta".
        const bool child = qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr;
        events().push_back(objectName() + (child ? QStringLiteral(" hija") : QStringLiteral(" suelta")));
        if (whenShown())
            whenShown()(*this);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event makes close() on this window, and on the main window that closes it,
        // return false.
        if (childrenRefuseToClose())
            event->ignore();
        else
            QWidget::closeEvent(event);
    }

private:
    bool logged_ = false;
};

// A stand-in navigator.
class FakeNavigator : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int undos = 0;
    // Q_INVOKABLE puts it in the meta-object, so the main window can call it by name on the
    // control named NavegadorReg1. The test counts the calls.
    Q_INVOKABLE void RecordUndo() { ++undos; }
};

class NavigatorWindow : public ChildWindow {
public:
    // Registered as frmPagadores, so the payer editor key opens a window that has a navigator.
    NavigatorWindow()
    {
        navigator = new FakeNavigator(this);
        navigator->setObjectName(QStringLiteral("NavegadorReg1"));
        // StrongFocus lets the navigator take focus, which gives meaning to the undo test's check
        // that focus stays on the text field.
        navigator->setFocusPolicy(Qt::StrongFocus);
        layout()->addWidget(navigator);
    }
    FakeNavigator* navigator = nullptr;
};

// A stand-in dialog: logs how it was shown, runs the test's step and closes.
class ModalWindow : public QDialog {
protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        QWidget* owner = parentWidget();
        // Owned by the main window logs "propia". No parent, or another parent, logs "sin
        // propietario".
        const QString how = owner && owner->objectName() == QStringLiteral("frmMain")
            ? QStringLiteral(" propia")
            : QStringLiteral(" sin propietario");
        events().push_back(objectName() + (isModal() ? QStringLiteral(" modal") : QStringLiteral(" no modal")) + how);
        if (whenShown())
            whenShown()(*this);
        // Queued rather than called, so exec() has started and the test's step has run before the
        // dialog rejects. Without it each modal would block the test.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// Names opened as MDI children, each registered to build a ChildWindow.
const QStringList kChildNames = {
    QStringLiteral("frmEMPRESAS"),         QStringLiteral("frmCLIENTES"),         QStringLiteral("frmCONTRATOS"),
    QStringLiteral("frmPAGADORES_LISTADO"), QStringLiteral("frmUSUARIOS"),         QStringLiteral("frmUSUARIOS_LISTADO"),
};
// Names opened as dialogs, each registered to build a ModalWindow.
const QStringList kModalNames = {
    QStringLiteral("frmMENU_FACTURACION"),   QStringLiteral("frmGENERACIONFACTURAS"),
    QStringLiteral("frmFACTURACION_LISTA"),  QStringLiteral("frmINFORMES"),
    QStringLiteral("FrmPAGADORES_MOTIVOBAJA"), QStringLiteral("FrmUSUARIOS_MOTIVOBAJA"),
    QStringLiteral("FrmTIPOS_IVA"),          QStringLiteral("frmUsuariosApliLista"),
    QStringLiteral("frmOptions"),            QStringLiteral("frmAcerca_de"),
    QStringLiteral("frmCONTRATOS_CONSULTA"),
};

// Positions and sizes in settings and expectations are in twips, so comparisons go through the
// platform's own conversion.
int px(int twips) { return platform::twipsToPixelsX(twips); }
int py(int twips) { return platform::twipsToPixelsY(twips); }

class frmMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        // The previous TARVO_HOME is kept so TearDown can restore it after pointing it at the
        // temporary home.
        previousHome_ = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home_.path().toUtf8());
        // A fresh settings folder means no stored window position exists, so setting() returns
        // "<ninguno>" until the main window writes one.
        platform::setUserSettingsFolder(home_.filePath(QStringLiteral("settings")));
        events().clear();
        whenShown() = {};
        childrenRefuseToClose() = false;

        G::ResetWorkingState();
        app::DataEnv::Reset();
        G::CadenaConexion = db_.connectionString();
        app::DataEnv::TARVO().setConnectionString(db_.connectionString());
        // One company, one contract, and two application users: ANA in group admin and PEPE in
        // group USUARIO.
        db_.addCompany();
        db_.addContract({});
        db_.addApplicationUser(QStringLiteral("ANA"), QStringLiteral("clave"), QStringLiteral("admin"));
        db_.addApplicationUser(QStringLiteral("PEPE"), QStringLiteral("clave"), QStringLiteral("USUARIO"));
        G::USER = QStringLiteral("ANA");
        // The session group, not G::USER, is what the configuration gates check, as the later
        // tests show.
        app::Sesion::Inicia(QStringLiteral("ANA"), QStringLiteral("admin"));
        G::EMPRESA = testsupport::kCompany;
        G::CLIENTE = testsupport::kClient;
        G::CONTRATO = testsupport::kContract;
        // Default windows for the payer and user buttons when the ini holds no Formularios entry.
        G::USUARIOSFORMDEFECTO = QStringLiteral("frmUSUARIOS_LISTADO");
        G::PAGADORESFORMDEFECTO = QStringLiteral("frmPAGADORES_LISTADO");

        for (const QString& name : kChildNames)
            platform::registerFormMakerAs<ChildWindow>(name);
        platform::registerFormMakerAs<NavigatorWindow>(QStringLiteral("frmPagadores"));
        for (const QString& name : kModalNames)
            platform::registerFormMakerAs<ModalWindow>(name);
    }

    void TearDown() override
    {
        childrenRefuseToClose() = false;
        whenShown() = {};
        // Collected as QPointers first, because deleting the main window can destroy loaded
        // children, and a destroyed one then reads as null.
        QList<QPointer<QWidget>> windows;
        if (main_)
            windows.append(main_.data());
        for (QWidget* window : platform::loadedForms())
            windows.append(window);
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Every maker is removed, including any a test overrode, so the next test registers from
        // scratch.
        for (const QString& name : kChildNames + kModalNames)
            platform::unregisterFormMaker(name);
        platform::unregisterFormMaker(QStringLiteral("frmPagadores"));
        app::DataEnv::Reset();
        app::Objetos::LiberaObjetosLibreria();
        G::ResetWorkingState();
        platform::setUserSettingsFolder(QString());
        qputenv("TARVO_HOME", previousHome_);
    }

    // The main window made, its services replaced, loaded (and shown).
    frmMain& openMain(bool show = true)
    {
        // form<frmMain>() builds the window without loading it, so the services can be replaced
        // first.
        main_ = &platform::form<frmMain>();
        // Logs the backup moment, automatic or manual, and whether the TARVO connection was open
        // at that time. This lets tests check the order of the backup and the connection close.
        main_->copiaSeguridad = [](std::int16_t momento, bool automatica) {
            const bool open = app::DataEnv::TARVO().State() == platform::db::adStateOpen;
            events().push_back(QStringLiteral("copia %1 %2, TARVO %3")
                                   .arg(momento)
                                   .arg(automatica ? QStringLiteral("automática") : QStringLiteral("manual"),
                                        open ? QStringLiteral("abierta") : QStringLiteral("cerrada")));
        };
        main_->dialogoImpresora = [](const QString& titulo) { events().push_back(QStringLiteral("impresora ") + titulo); };
        main_->verificadorNIFyCCC = [] { events().push_back(QStringLiteral("verificador")); };
        // Loading already runs an automatic backup (moment 1), which is why the replacements must
        // be installed before this call.
        platform::loadForm(*main_);
        // The load test passes false, to check the geometry and maximised state set by loading
        // alone.
        if (show) {
            main_->show();
            QApplication::processEvents();
        }
        return *main_;
    }

    QAction* item(const char* name)
    {
        QAction* action = main_->menuItem(QString::fromUtf8(name));
        EXPECT_NE(action, nullptr) << name;
        // A static fallback, so a missing name fails the EXPECT but the caller's trigger() still
        // has an action to act on.
        static QAction missing;
        return action ? action : &missing;
    }

    QString panelText(const char* key) { return main_->panel(QString::fromLatin1(key))->text(); }

    QString setting(const char* key)
    {
        // "<ninguno>" is the default, so a missing key is told apart from an empty one.
        return platform::getSetting(kTitle, QStringLiteral("Settings"), QString::fromLatin1(key), QStringLiteral("<ninguno>"));
    }

    QString ini(const char* section, const char* key)
    {
        return platform::readIniValue(G::IniFilePath(), QString::fromLatin1(section), QString::fromLatin1(key),
                                      QStringLiteral("<ninguno>"));
    }

    QByteArray iniBytes()
    {
        QFile file(G::IniFilePath());
        // "<sin fichero>" stands for a missing ini, so before-and-after byte comparisons still
        // work when no file was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<sin fichero>");
    }

    // Makes the six library objects, so their release shows.
    static void makeLibraryObjects()
    {
        // Each accessor creates its object on first use, so after this libraryObjectsMade()
        // reports 6.
        app::Objetos::clsCSQL();
        app::Objetos::clsFFechas();
        app::Objetos::clsFGen();
        app::Objetos::clsFZip();
        app::Objetos::clsProfile();
        app::Objetos::clsMensajes();
    }

    static int libraryObjectsMade()
    {
        // Counts from 0 to 6, giving 0 after the objects are released.
        int made = 0;
        for (const char* name : {"clsCSQL", "clsFFechas", "clsFGen", "clsFZip", "clsProfile", "clsMensajes"})
            made += app::Objetos::estaCreado(name) ? 1 : 0;
        return made;
    }

    void openChild(const QString& key = QStringLiteral("Empresa"))
    {
        // Calls the toolbar handler directly with the button key, then processes events so the new
        // window's show is logged.
        main_->Toolbar1_ButtonClick(key);
        QApplication::processEvents();
    }

    QTemporaryDir home_;
    QByteArray previousHome_;
    testsupport::DatabaseFixture db_;
    ScriptedPrompts prompts_;
    QPointer<frmMain> main_;
};

// --- Layout -----------------------------------------------------------------

TEST_F(frmMainTest, MenuBarHoldsTheItemsExactly)
{
    frmMain& main = openMain();
    EXPECT_EQ(main.windowTitle(), QStringLiteral(" Tarvo - Gestión de Facturación"));
    struct Item {
        const char* name;
        const char* caption; // "" for a separator
        bool visible = true;
        bool enabled = true;
        bool checked = false;
        const char* shortcut = "";
    };
    const std::vector<std::pair<const char*, std::vector<Item>>> menus = {
        {"mnuFile",
         {{"Empresas", "&Empresas"},
          {"Clientes", "&Clientes"},
          {"Contratos", "C&ontratos"},
          {"Pagadores", "&Pagadores"},
          {"Usuarios", "&Usuarios"},
          {"Facturación", "&Facturación"},
          {"Informes", "&Informes"},
          {"mnuFileBar1", ""},
          {"mnuFilePageSetup", "Co&nfigurar página..."},
          {"mnuFilePrint", "I&mprimir..."},
          {"mnuFileBar2", ""},
          {"mnuFileExit", "&Salir"}}},
        {"mnuEdit",
         {{"mnuEditUndo", "&Deshacer"},
          {"mnuEditBar0", ""},
          {"mnuEditCut", "Cor&tar", true, true, false, "Ctrl+X"},
          {"mnuEditCopy", "&Copiar", true, true, false, "Ctrl+C"},
          {"mnuEditPaste", "&Pegar", true, true, false, "Ctrl+V"},
          {"mnuEditPasteSpecial", "Peg&ado especial...", false}}},
        {"mnuView",
         {{"mnuViewToolbar", "&Barra de herramientas", true, true, true},
          {"mnuViewStatusBar", "B&arra de estado", true, true, true},
          {"mnuViewBar0", "", false},
          {"mnuViewRefresh", "&Renovar", false, false},
          {"mnuViewWebBrowser", "Explorador de &Web", false, false}}},
        {"mnuConfiguracion",
         {{"mnuMotBajaPagadores", "Motivos Baja &Pagadores"},
          {"mnuMotBajaUsuarios", "Motivos Baja &Usuarios"},
          {"mnuTiposIVa", "&Tipos de IVA"},
          {"mnuConfBar0", ""},
          {"mnuUsuariosApli", "Usuarios &Aplicación"},
          {"mnuConfBar1", ""},
          {"mnuViewOptions", "&Opciones..."},
          {"mnuConfBar2", ""},
          {"mnuCopiaSegBD", "&Copia Seguridad de BD"}}},
        {"mnuWindow",
         {{"mnuWindowCascade", "Casca&da"},
          {"mnuWindowTileHorizontal", "Mosaico &horizontal"},
          {"mnuWindowTileVertical", "Mosaico &vertical"},
          {"mnuWindowArrangeIcons", "&Organizar iconos"}}},
        {"mnuHelp",
         {{"mnuHelpContents", "&Contenido"},
          {"mnuHelpSearchForHelpOn", "&Buscar Ayuda acerca de...", false},
          {"mnuHelpBar0", ""},
          {"mnuHelpVerificadorNIFyCCC", "&Verificador NIF/NIE y CCC"},
          {"mnuHelpBar1", ""},
          {"mnuHelpAbout", "&Acerca de Tarvo..."}}},
    };
    const QStringList titles = {QStringLiteral("&Archivo"), QStringLiteral("&Edición"), QStringLiteral("&Ver"),
                                QStringLiteral("&Configuración"), QStringLiteral("Ve&ntana"), QStringLiteral("Ay&uda")};
    const QList<QAction*> bar = main.menuBar()->actions();
    // Six top-level menus. The grid popup exists but is never added to the bar.
    ASSERT_EQ(bar.size(), 6) << "mnuGrid never joins the menu bar";
    for (std::size_t m = 0; m < menus.size(); ++m) {
        const auto& [menuName, items] = menus[m];
        SCOPED_TRACE(menuName);
        EXPECT_EQ(bar.at(int(m))->objectName(), QString::fromLatin1(menuName));
        EXPECT_EQ(bar.at(int(m))->text(), titles.at(int(m)));
        const QList<QAction*> actions = bar.at(int(m))->menu()->actions();
        ASSERT_EQ(actions.size(), int(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& expected = items[i];
            QAction* action = actions.at(int(i));
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(action->objectName(), QString::fromUtf8(expected.name));
            // An empty caption in the table marks a separator, and its text is not compared.
            EXPECT_EQ(action->isSeparator(), QString::fromUtf8(expected.caption).isEmpty());
            if (!action->isSeparator()) {
                EXPECT_EQ(action->text(), QString::fromUtf8(expected.caption));
            }
            EXPECT_EQ(action->isVisible(), expected.visible);
            // Qt reports every hidden action as disabled.
            EXPECT_EQ(action->isEnabled(), expected.enabled && expected.visible);
            EXPECT_EQ(action->isChecked(), expected.checked);
            // Items without a shortcut must have an empty key sequence, not merely a different
            // one.
            EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(expected.shortcut));
        }
    }
    // The grid popup is the form framework's menu, owned here.
    EXPECT_EQ(shell::FForm::gridMenu(), main.mnuGrid());
    EXPECT_EQ(main.mnuGrid()->parent(), &main);
    EXPECT_EQ(main.mnuGrid()->objectName(), QStringLiteral("mnuGrid"));
    // The grid popup carries 15 actions.
    EXPECT_EQ(main.mnuGrid()->actions().size(), 15);
}

TEST_F(frmMainTest, ToolbarHoldsEightButtonsWithPicturesAndDropDowns)
{
    frmMain& main = openMain();
    struct Button {
        const char* key;
        const char* tooltip;
        // For each drop-down item: its text, object name and the data string the handler receives.
        std::vector<std::tuple<const char*, const char*, const char*>> items;
    };
    const std::vector<Button> buttons = {
        {"Empresa", "Datos de Empresas", {}},
        {"Clientes", "Datos de Clientes", {}},
        {"Contratos", "Datos de Contratos", {}},
        {"Pagadores",
         "Datos de Pagadores",
         {{"Listado de Pagadores", "PAGLIST", "PL"}, {"Editar Pagadores", "PAGEDIT", "PE"}}},
        {"Usuarios", "Datos de Usuarios", {{"Listado de Usuarios", "USULIST", "UL"}, {"Editar Usuarios", "USUEDIT", "UE"}}},
        {"Facturación",
         "Facturación",
         {{"Generar Facturación", "FGEN", "FG"}, {"Editar Facturación", "FEDIT", "FE"}}},
        {"Informes", "Informes y listados", {}},
        {"Salir", "Salir de Tarvo", {}},
    };
    // Direct children only, so buttons inside nested widgets are not counted.
    const QList<QToolButton*> found = main.Toolbar1()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    QStringList order;
    for (QToolButton* b : found)
        if (!b->objectName().startsWith(QStringLiteral("qt_")))
            order << b->objectName();
    QStringList expectedOrder;
    for (const Button& b : buttons)
        expectedOrder << QString::fromUtf8(b.key);
    EXPECT_EQ(order, expectedOrder);
    QList<QImage> pictures;
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.key);
        QToolButton* button = main.toolbarButton(QString::fromUtf8(b.key));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.key)); // captions equal the keys
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tooltip));
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        ASSERT_FALSE(button->icon().isNull());
        // Rendered at 32 by 32, so the pairwise check below compares pictures pixel by pixel.
        pictures << button->icon().pixmap(32, 32).toImage();
        if (b.items.empty()) {
            EXPECT_EQ(button->menu(), nullptr);
            continue;
        }
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
        ASSERT_NE(button->menu(), nullptr);
        const QList<QAction*> actions = button->menu()->actions();
        ASSERT_EQ(actions.size(), int(b.items.size()));
        for (std::size_t i = 0; i < b.items.size(); ++i) {
            EXPECT_EQ(actions.at(int(i))->text(), QString::fromUtf8(std::get<0>(b.items[i])));
            EXPECT_EQ(actions.at(int(i))->objectName(), QString::fromLatin1(std::get<1>(b.items[i])));
            EXPECT_EQ(actions.at(int(i))->data().toString(), QString::fromLatin1(std::get<2>(b.items[i])));
        }
    }
    // One picture of its own per button.
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures.at(i), pictures.at(j)) << i + 1 << " and " << j + 1;
}

TEST_F(frmMainTest, StatusBarPanelsBeforeTheFirstRefresh)
{
    platform::ScopedClock clock(platform::DateValue(QDate(2031, 5, 4), QTime(9, 5, 30)));
    // Built without loadForm, so the panels hold only what the constructor put there.
    frmMain fresh;
    // The date is day/month/year and the hour has no leading zero: 9:05 at 9:05:30.
    EXPECT_EQ(fresh.panel(QStringLiteral("Fecha"))->text(), QStringLiteral("04/05/2031"));
    EXPECT_EQ(fresh.panel(QStringLiteral("Hora"))->text(), QStringLiteral("9:05"));
    struct Panel {
        const char* key;
        const char* text;
        const char* tooltip;
        int width;
        bool fixed;
    };
    // Widths are in twips. Only the user panel is fixed, with its maximum equal to its minimum.
    const std::vector<Panel> panels = {
        {"General", "Estado", "", 2500, false},
        {"Fecha", nullptr, "Fecha Actual", 1000, false},
        {"Hora", nullptr, "Hora Actual", 550, false},
        {"Empresa", "**Empresa", "Empresa Actual", 3000, false},
        {"Contrato", "**Contrato Actual", "Contrato ctual", 4000, false},
        {"Usuario", "**Usuario", "Usuario de la Aplicación", 2000, true},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.key);
        QLabel* label = fresh.panel(QString::fromLatin1(p.key));
        ASSERT_NE(label, nullptr);
        if (p.text)
            EXPECT_EQ(label->text(), QString::fromUtf8(p.text));
        else
            EXPECT_FALSE(label->text().isEmpty());
        EXPECT_EQ(label->toolTip(), QString::fromUtf8(p.tooltip));
        EXPECT_EQ(label->minimumWidth(), px(p.width));
        if (p.fixed) {
            EXPECT_EQ(label->maximumWidth(), px(p.width));
        }
        EXPECT_EQ(label->frameShadow(), QFrame::Sunken);
    }
    // An unknown key gives null rather than a panel.
    EXPECT_EQ(fresh.panel(QStringLiteral("Otro")), nullptr);
}

// --- Load and unload ------------------------------------------------------

TEST_F(frmMainTest, LoadPlacesTheWindowBacksUpAndFillsThePanelsBeforeOpeningTheConnection)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        int left, top, width, height;
        bool maximised; // shown so, from the corner above
    };
    // With no stored keys the window starts at 1000,1000 twips and maximised. Stored keys restore
    // the exact frame.
    const std::vector<Case> cases = {
        {"first start", {}, 1000, 1000, 6500, 6500, true},
        {"stored position",
         {{"MainLeft", "1500"}, {"MainTop", "750"}, {"MainWidth", "15000"}, {"MainHeight", "9750"}},
         1500, 750, 15000, 9750, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events().clear();
        // Closing the connection left open by the previous case makes "TARVO cerrada" prove that
        // the backup runs before loading opens the connection.
        if (app::DataEnv::TARVO().State() == platform::db::adStateOpen)
            app::DataEnv::TARVO().Close();
        for (const auto& [key, value] : c.stored)
            platform::saveSetting(kTitle, QStringLiteral("Settings"), QString::fromLatin1(key), QString::fromLatin1(value));

        frmMain& main = openMain(false);
        EXPECT_EQ(main.pos(), QPoint(px(c.left), py(c.top)));
        EXPECT_EQ(main.isMaximized(), c.maximised);
        if (!c.maximised) {
            EXPECT_EQ(main.frameGeometry().size(), QSize(px(c.width), py(c.height)));
        }
        // Exactly one event: the automatic backup at moment 1, taken while the connection was
        // still closed.
        EXPECT_EQ(events(), std::vector<QString>{QStringLiteral("copia 1 automática, TARVO cerrada")});
        EXPECT_EQ(panelText("General"), QString());
        EXPECT_EQ(panelText("Empresa"), QStringLiteral("Empresa: SERVICIOS DEL NORTE, S.L."));
        EXPECT_EQ(panelText("Contrato"), QStringLiteral("Cto.: C0001 - COMEDOR ESCOLAR"));
        EXPECT_EQ(panelText("Usuario"), QStringLiteral("Usuario apli.: ANA"));
        // Only after the backup and the panels is the connection open.
        EXPECT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateOpen);
        delete main_.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(frmMainTest, LoadRereadsTheSettingsFileButNotWhoIsSignedIn)
{
    // The ini names an unknown company E99 and the user PEPE, while the session stays with the
    // admin.
    ASSERT_TRUE(platform::writeIniValue(G::IniFilePath(), QStringLiteral("General"), QStringLiteral("EMPRESA"),
                                        QStringLiteral("E99")));
    ASSERT_TRUE(platform::writeIniValue(G::IniFilePath(), QStringLiteral("General"), QStringLiteral("USER"),
                                        QStringLiteral("PEPE")));
    openMain();
    // Loading rereads the company from the ini. E99 has no row, so the name after the colon is
    // empty.
    EXPECT_EQ(panelText("Empresa"), QStringLiteral("Empresa: "));
    // The user panel keeps the signed-in user instead of taking USER from the ini.
    EXPECT_EQ(panelText("Usuario"), QStringLiteral("Usuario apli.: ANA"));
}

// Signed in as a user of group USUARIO while the ini names ADMIN (another
// session, an edited line): the buttons that reload the settings first do
// not change whose rights count.
TEST_F(frmMainTest, TheIniNamingAdminNeverOpensTheConfigurationItems)
{
    app::Sesion::Inicia(QStringLiteral("PEPE"), QStringLiteral("USUARIO"));
    G::USER = QStringLiteral("PEPE");
    openMain();
    // Written after loading, so only the buttons that reread the ini could pick it up.
    ASSERT_TRUE(platform::writeIniValue(G::IniFilePath(), QStringLiteral("General"), QStringLiteral("USER"),
                                        QStringLiteral("ANA")));
    for (const char* button : {"Usuarios", "Pagadores"}) {
        SCOPED_TRACE(button);
        openChild(QString::fromLatin1(button));
        // Rereading the ini must not replace the signed-in user with the one it names.
        EXPECT_EQ(G::USER, QStringLiteral("PEPE"));
        for (const char* gated :
             {"mnuMotBajaPagadores", "mnuMotBajaUsuarios", "mnuTiposIVa", "mnuUsuariosApli", "mnuViewOptions"}) {
            SCOPED_TRACE(gated);
            events().clear();
            prompts_->expect(QStringLiteral("No tiene permiso para acceder a estos datos.\rConsulte con el "
                                            "Administrador de la aplicación."),
                             mb::Critical, kTitle, mb::OK);
            item(gated)->trigger();
            EXPECT_TRUE(events().empty());
        }
    }
    EXPECT_EQ(panelText("Usuario"), QStringLiteral("Usuario apli.: PEPE"));
}

TEST_F(frmMainTest, FrameCloseWritesPositionAndSettingsThenClosesTheConnectionBeforeTheBackup)
{
    frmMain& main = openMain();
    main.showNormal(); // the first start is maximised
    main.move(px(1500), py(750));
    // The difference between frame and client size lets the frame, not the client area, measure
    // exactly 15000 by 9750 twips.
    const QSize frame = main.frameGeometry().size() - main.size();
    main.resize(QSize(px(15000), py(9750)) - frame);
    events().clear();

    // Closing by the frame succeeds and runs without any prompt.
    EXPECT_TRUE(main.close());
    QApplication::processEvents();

    EXPECT_EQ(setting("MainLeft"), QStringLiteral("1500"));
    EXPECT_EQ(setting("MainTop"), QStringLiteral("750"));
    EXPECT_EQ(setting("MainWidth"), QStringLiteral("15000"));
    EXPECT_EQ(setting("MainHeight"), QStringLiteral("9750"));
    EXPECT_EQ(ini("General", "EMPRESA"), testsupport::kCompany);
    EXPECT_EQ(ini("General", "USER"), QStringLiteral("ANA"));
    // One event, the automatic backup at moment 2, taken after the connection was already closed.
    EXPECT_EQ(events(), std::vector<QString>{QStringLiteral("copia 2 automática, TARVO cerrada")});
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmMain")));
    EXPECT_TRUE(prompts_->messageBoxes().empty()) << "closing by the frame asks nothing";
}

TEST_F(frmMainTest, ClosingWhileMinimisedWritesNothingButStillClosesAndBacksUp)
{
    frmMain& main = openMain();
    // Snapshot of the ini bytes, compared after closing to prove nothing was written.
    const QByteArray iniBefore = iniBytes();
    main.setWindowState(Qt::WindowMinimized);
    events().clear();

    EXPECT_TRUE(main.close());

    EXPECT_EQ(setting("MainLeft"), QStringLiteral("<ninguno>"));
    EXPECT_EQ(setting("MainHeight"), QStringLiteral("<ninguno>"));
    EXPECT_EQ(iniBytes(), iniBefore);
    // A minimised close still closes the connection and takes the backup, but stores no position
    // or settings.
    EXPECT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateClosed);
    EXPECT_EQ(events(), std::vector<QString>{QStringLiteral("copia 2 automática, TARVO cerrada")});
}

TEST_F(frmMainTest, FrameCloseClosesChildWindowsUnlessOneRefuses)
{
    frmMain& main = openMain();
    openChild(QStringLiteral("Empresa"));
    openChild(QStringLiteral("Clientes"));
    events().clear();

    // With children refusing, the close fails before anything is written, backed up or closed.
    childrenRefuseToClose() = true;
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmMain")));
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmEMPRESAS")));
    EXPECT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateOpen);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(setting("MainLeft"), QStringLiteral("<ninguno>"));

    childrenRefuseToClose() = false;
    // Once children accept, they are closed first and then the main window goes through its usual
    // close path.
    EXPECT_TRUE(main.close());
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmEMPRESAS")));
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmMain")));
    EXPECT_EQ(events(), std::vector<QString>{QStringLiteral("copia 2 automática, TARVO cerrada")});
}

// --- Exit -------------------------------------------------------------------

TEST_F(frmMainTest, ExitWithAWindowOpenOnlyAsksToCloseIt)
{
    frmMain& main = openMain();
    openChild();
    makeLibraryObjects();
    events().clear();
    // The menu item and the toolbar button must behave the same while a child window is open.
    for (const char* via : {"menu", "button"}) {
        SCOPED_TRACE(via);
        // Any open child stops the exit with this warning, before the confirmation is ever asked.
        prompts_->expect(QStringLiteral("Antes de salir de Gestión de Facturación cierre todas las ventanas."),
                         mb::Exclamation, kTitle, mb::OK);
        if (QString::fromLatin1(via) == QStringLiteral("menu"))
            item("mnuFileExit")->trigger();
        else
            main.toolbarButton(QStringLiteral("Salir"))->click();
        EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmMain")));
        EXPECT_EQ(libraryObjectsMade(), 6) << "nothing is released";
    }
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateOpen);
}

TEST_F(frmMainTest, ExitConfirmedClosesTheConnectionWritesSettingsBacksUpAndReleasesTheObjects)
{
    frmMain& main = openMain();
    main.showNormal(); // the first start is maximised
    main.move(px(1500), py(750));
    makeLibraryObjects();
    events().clear();
    // Confirming exit closes the connection, writes position and ini, takes the moment 2 backup
    // and releases the library objects.
    prompts_->expect(QStringLiteral("¿Desea abandonar la aplicación?"), mb::YesNo + mb::Question, QStringLiteral("Salir de Tarvo"),
                     mb::Yes);

    main.toolbarButton(QStringLiteral("Salir"))->click();
    QApplication::processEvents();

    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmMain")));
    EXPECT_EQ(events(), std::vector<QString>{QStringLiteral("copia 2 automática, TARVO cerrada")});
    EXPECT_EQ(setting("MainLeft"), QStringLiteral("1500"));
    EXPECT_EQ(ini("General", "CONTRATO"), testsupport::kContract);
    EXPECT_EQ(libraryObjectsMade(), 0);
}

TEST_F(frmMainTest, ExitDeclinedKeepsRunningAndTheObjectsComeBackFresh)
{
    openMain();
    makeLibraryObjects();
    // Marks the message object, so the check after the declined exit can tell a new instance from
    // the old one.
    app::Objetos::clsMensajes().setAppOrigen(kTitle);
    events().clear();
    prompts_->expect(QStringLiteral("¿Desea abandonar la aplicación?"), mb::YesNo + mb::Question, QStringLiteral("Salir de Tarvo"),
                     mb::No);

    item("mnuFileExit")->trigger();

    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmMain")));
    EXPECT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateOpen);
    EXPECT_TRUE(events().empty());
    // Even a declined exit releases the six objects, and the next access makes a fresh one with an
    // empty AppOrigen.
    EXPECT_EQ(libraryObjectsMade(), 0);
    EXPECT_EQ(app::Objetos::clsMensajes().AppOrigen(), QString()) << "a fresh instance";
    EXPECT_EQ(setting("MainLeft"), QStringLiteral("<ninguno>"));
}

// --- Windows that do not open ----------------------------------------------------

namespace {

// Finds nothing to show: says so and unloads itself while loading.
class RefusingWindow : public QWidget, public platform::FormBase {
protected:
    // Shows a message and unloads itself from inside its own load, as a window with nothing to
    // show does.
    void formLoad() override
    {
        platform::MsgBox(QStringLiteral("No se encuentran facturas a editar"), mb::Exclamation, kTitle);
        platform::unloadForm(this);
    }
};

// Object names of every loaded form, compared as one list so any leftover window shows up.
QStringList loadedNames()
{
    QStringList names;
    for (QWidget* window : platform::loadedForms())
        names << window->objectName();
    return names;
}

} // namespace

TEST_F(frmMainTest, AWindowThatRefusesToOpenShowsOnlyItsOwnMessageAndLeavesNothingLoaded)
{
    frmMain& main = openMain();
    struct Case {
        const char* window;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"frmEMPRESAS", [&] { main.toolbarButton(QStringLiteral("Empresa"))->click(); }},
        {"FrmTIPOS_IVA", [&] { item("mnuTiposIVa")->trigger(); }},
        {"frmFACTURACION_LISTA", [&] { main.Toolbar1_ButtonMenuClick(QStringLiteral("FEDIT")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // Replaces the recording maker for this one name with the refusing window.
        platform::registerFormMakerAs<RefusingWindow>(QString::fromLatin1(c.window));
        prompts_->expect(QStringLiteral("No se encuentran facturas a editar"), mb::Exclamation, kTitle, mb::OK);
        c.open();
        QApplication::processEvents();
        // Only the main window remains, and no empty MDI frame is left behind.
        EXPECT_EQ(loadedNames(), QStringList{QStringLiteral("frmMain")});
        EXPECT_TRUE(main.areaMdi()->subWindowList().isEmpty());

        // Declining exit works as a probe: pendingAnswers 0 means every scripted answer was used,
        // and no extra prompt appeared.
        prompts_->expect(QStringLiteral("¿Desea abandonar la aplicación?"), mb::YesNo + mb::Question,
                         QStringLiteral("Salir de Tarvo"), mb::No);
        item("mnuFileExit")->trigger();
        EXPECT_EQ(prompts_->pendingAnswers(), 0U);
    }
}

// A new firm has no current contract yet: the windows of the current
// contract say how to choose one and do not open; the others open.
TEST_F(frmMainTest, WithoutACurrentContractItsWindowsSayHowToChooseOne)
{
    frmMain& main = openMain();
    // The contract is cleared after loading, so the panels were filled with it but the dispatch
    // sees none.
    G::CONTRATO.clear();
    // Every drop-down key belongs to the current contract and must show the information box and
    // open nothing.
    for (const char* key : {"USUEDIT", "USULIST", "PAGEDIT", "PAGLIST", "FGEN", "FEDIT"}) {
        SCOPED_TRACE(key);
        prompts_->expect(shell::avisos::textoSinContratoActual(), mb::Information, kTitle, mb::OK);
        main.Toolbar1_ButtonMenuClick(QString::fromLatin1(key));
        QApplication::processEvents();
        EXPECT_EQ(prompts_->pendingAnswers(), 0U);
        EXPECT_EQ(loadedNames(), QStringList{QStringLiteral("frmMain")});
    }
    prompts_->expect(shell::avisos::textoSinContratoActual(), mb::Information, kTitle, mb::OK);
    main.Toolbar1_ButtonClick(QStringLiteral("Facturación"));
    EXPECT_EQ(loadedNames(), QStringList{QStringLiteral("frmMain")});

    // A window that does not depend on the contract still opens.
    openChild(QStringLiteral("Clientes"));
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));
}

// The program's own window catalog in place of the stand-ins.
class WindowsOfThisVersionTest : public frmMainTest {
protected:
    void SetUp() override
    {
        frmMainTest::SetUp();
        // The recording makers are removed so the program catalog can register its real windows
        // under those names.
        for (const QString& name : kChildNames + kModalNames + QStringList{QStringLiteral("frmPagadores")})
            platform::unregisterFormMaker(name);
        // Remembers which names had no maker before the catalog, so TearDown unregisters only what
        // the catalog added.
        for (const QString& name : kCatalogNames)
            if (!platform::hasFormMaker(name))
                addedByCatalog_ << name;
        program::registerWindows();
        // Names the catalog did not register after all are dropped from the list.
        for (const QString& name : std::as_const(addedByCatalog_))
            if (!platform::hasFormMaker(name))
                addedByCatalog_.removeAll(name);
    }

    void TearDown() override
    {
        frmMainTest::TearDown();
        for (const QString& name : std::as_const(addedByCatalog_))
            platform::unregisterFormMaker(name);
    }

    inline static const QStringList kCatalogNames = kChildNames + kModalNames
        + QStringList{QStringLiteral("frmPagadores"), QStringLiteral("frmPAGADORES_LISTADO"),
                      QStringLiteral("frmMain"), QStringLiteral("frmUsuariosApli")};
    QStringList addedByCatalog_;
};

TEST_F(WindowsOfThisVersionTest, EveryEntryOpensAWindowOfThisVersionAndOneLeftOutSaysSoOnce)
{
    // Each entry's maker taken out in turn, as in a version built without
    // that window; the catalogue's put back after the test.
    struct PutBack {
        ~PutBack() { program::registerWindows(); }
    } putBack;
    frmMain& main = openMain();
    // Each helper returns a callable that opens one entry through a toolbar face, a menu item or a
    // drop-down key.
    auto face = [&](const char* key) { return [&main, key] { main.toolbarButton(QString::fromUtf8(key))->click(); }; };
    auto menu = [&](const char* name) { return [this, name] { item(name)->trigger(); }; };
    auto dropDown = [&](const char* key) {
        return [&main, key] { main.Toolbar1_ButtonMenuClick(QString::fromLatin1(key)); };
    };
    struct Entry {
        const char* what;
        const char* window;
        std::function<void()> open;
    };
    const std::vector<Entry> entries = {
        {"botón Empresa", "frmEMPRESAS", face("Empresa")},
        {"botón Clientes", "frmCLIENTES", face("Clientes")},
        {"botón Contratos", "frmCONTRATOS", face("Contratos")},
        {"botón Pagadores", "frmPAGADORES_LISTADO", face("Pagadores")},
        {"botón Usuarios", "frmUSUARIOS_LISTADO", face("Usuarios")},
        {"botón Facturación", "frmMENU_FACTURACION", face("Facturación")},
        {"botón Informes", "frmINFORMES", face("Informes")},
        {"menú Empresas", "frmEMPRESAS", menu("Empresas")},
        {"menú Clientes", "frmCLIENTES", menu("Clientes")},
        {"menú Contratos", "frmCONTRATOS", menu("Contratos")},
        {"menú Pagadores", "frmPAGADORES_LISTADO", menu("Pagadores")},
        {"menú Usuarios", "frmUSUARIOS_LISTADO", menu("Usuarios")},
        {"menú Facturación", "frmMENU_FACTURACION", menu("Facturación")},
        {"menú Informes", "frmINFORMES", menu("Informes")},
        {"Editar Facturación", "frmFACTURACION_LISTA", dropDown("FEDIT")},
        {"Generar Facturación", "frmGENERACIONFACTURAS", dropDown("FGEN")},
        {"Listado de Usuarios", "frmUSUARIOS_LISTADO", dropDown("USULIST")},
        {"Editar Usuarios", "frmUSUARIOS", dropDown("USUEDIT")},
        {"Listado de Pagadores", "frmPAGADORES_LISTADO", dropDown("PAGLIST")},
        {"Editar Pagadores", "frmPagadores", dropDown("PAGEDIT")},
        {"Motivos Baja Pagadores", "FrmPAGADORES_MOTIVOBAJA", menu("mnuMotBajaPagadores")},
        {"Motivos Baja Usuarios", "FrmUSUARIOS_MOTIVOBAJA", menu("mnuMotBajaUsuarios")},
        {"Tipos de IVA", "FrmTIPOS_IVA", menu("mnuTiposIVa")},
        {"Usuarios Aplicación", "frmUsuariosApliLista", menu("mnuUsuariosApli")},
        {"Opciones", "frmOptions", menu("mnuViewOptions")},
        {"panel del contrato", "frmCONTRATOS_CONSULTA",
         [&main] { main.sbStatusBar_PanelClick(QStringLiteral("Contrato")); }},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.what);
        const QString window = QString::fromLatin1(entry.window);
        EXPECT_TRUE(platform::hasFormMaker(window));
        // With the entry's maker removed, opening it must give exactly one "not available in this
        // version" box and leave only the main window loaded.
        platform::unregisterFormMaker(window);
        prompts_->expect(QStringLiteral("La ventana ") + window + QStringLiteral(" no está disponible en esta versión."),
                         mb::Information + mb::OKOnly, kTitle, mb::OK);
        entry.open();
        QApplication::processEvents();
        EXPECT_EQ(prompts_->pendingAnswers(), 0U);
        EXPECT_EQ(loadedNames(), QStringList{QStringLiteral("frmMain")});

        prompts_->expect(QStringLiteral("¿Desea abandonar la aplicación?"), mb::YesNo + mb::Question,
                         QStringLiteral("Salir de Tarvo"), mb::No);
        // The declined exit confirms no prompt is still pending after the entry.
        item("mnuFileExit")->trigger();
        EXPECT_EQ(prompts_->pendingAnswers(), 0U);
        // Puts all makers back, so the next entry starts from the full catalog.
        program::registerWindows();
    }
}

TEST_F(WindowsOfThisVersionTest, ThePayerAndUserEditorsLeaveNothingLoadedOnceClosed)
{
    // The real editors need a payer and a user row to load.
    db_.addPayer({});
    db_.addUser({});
    frmMain& main = openMain();
    for (const char* key : {"PAGEDIT", "USUEDIT"}) {
        SCOPED_TRACE(key);
        main.Toolbar1_ButtonMenuClick(QString::fromLatin1(key));
        QApplication::processEvents();
        // Each editor opens as exactly one MDI sub-window.
        ASSERT_EQ(main.areaMdi()->subWindowList().size(), 1);
        main.areaMdi()->closeActiveSubWindow();
        QApplication::processEvents();
        // The closed sub-window and its form go through deleteLater, so they are flushed before
        // checking that nothing stays loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(loadedNames(), QStringList{QStringLiteral("frmMain")});

        prompts_->expect(QStringLiteral("¿Desea abandonar la aplicación?"), mb::YesNo + mb::Question,
                         QStringLiteral("Salir de Tarvo"), mb::No);
        item("mnuFileExit")->trigger();
        EXPECT_EQ(prompts_->pendingAnswers(), 0U);
    }
}

TEST_F(WindowsOfThisVersionTest, BillingMenuStaysUpWhenTheRunListIsMissing)
{
    ASSERT_TRUE(platform::hasFormMaker(QStringLiteral("frmMENU_FACTURACION")));
    // A version built without the run list: its maker taken out for this
    // test, the catalogue's put back after it.
    platform::unregisterFormMaker(QStringLiteral("frmFACTURACION_LISTA"));
    struct PutBack {
        ~PutBack() { program::registerWindows(); }
    } putBack;
    frmMain& main = openMain();
    bool menuStayedUp = false;
    // No context object, so it runs inside the billing menu's modal loop. It presses Editar, which
    // must give the not-available box, notes whether the menu is still visible, and closes it.
    QTimer::singleShot(0, [&] {
        QWidget* menu = platform::findForm(QStringLiteral("frmMENU_FACTURACION"));
        ASSERT_NE(menu, nullptr);
        prompts_->expect(QStringLiteral("La ventana frmFACTURACION_LISTA no está disponible en esta versión."),
                         mb::Information + mb::OKOnly, kTitle, mb::OK);
        menu->findChild<QPushButton*>(QStringLiteral("cmdEditar"))->click();
        menuStayedUp = menu->isVisible();
        menu->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    });
    // Opens the billing menu modally. The timer above runs while this call is inside that menu.
    main.toolbarButton(QStringLiteral("Facturación"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(menuStayedUp);
    EXPECT_EQ(loadedNames(), QStringList{QStringLiteral("frmMain")});

    prompts_->expect(QStringLiteral("¿Desea abandonar la aplicación?"), mb::YesNo + mb::Question,
                     QStringLiteral("Salir de Tarvo"), mb::No);
    item("mnuFileExit")->trigger();
}

// --- Dispatch -----------------------------------------------------------------

TEST_F(frmMainTest, ButtonsDropDownsAndFileItemsOpenTheirWindowsByName)
{
    frmMain& main = openMain();
    // Face is the toolbar button, DropDown one of its menu actions, FileItem the File menu entry,
    // and Handler the two handlers called with a key directly.
    enum class Via { Face, DropDown, FileItem, Handler };
    struct Case {
        const char* name;
        Via via;
        const char* key; // button key, drop-down key or file item
        std::optional<std::pair<const char*, const char*>> setting{}; // key, value written to the ini file
        std::optional<QString> variable{};                              // the setting's variable, set directly
        std::vector<QString> expected{};
    };
    // Payer and user buttons pick the editor only when the ini holds the exact upper-case name.
    // Any other value, including an empty variable, opens the list. Drop-down keys ignore the
    // setting.
    const std::vector<Case> cases = {
        {"companies", Via::Face, "Empresa", {}, {}, {"frmEMPRESAS hija"}},
        {"clients from the file menu", Via::FileItem, "Clientes", {}, {}, {"frmCLIENTES hija"}},
        {"contracts", Via::Face, "Contratos", {}, {}, {"frmCONTRATOS hija"}},
        {"billing menu", Via::Face, "Facturación", {}, {}, {"frmMENU_FACTURACION modal propia"}},
        {"billing from the file menu", Via::FileItem, "Facturación", {}, {}, {"frmMENU_FACTURACION modal propia"}},
        {"reports", Via::FileItem, "Informes", {}, {}, {"frmINFORMES modal propia"}},
        {"payers: editor by setting", Via::Face, "Pagadores", std::pair{"PAGADORESFORMDEFECTO", "frmPAGADORES"}, {},
         {"frmPagadores hija"}},
        {"payers from the file menu opens the same", Via::FileItem, "Pagadores",
         std::pair{"PAGADORESFORMDEFECTO", "frmPAGADORES"}, {}, {"frmPagadores hija"}},
        {"payers: unexpected empty setting", Via::Face, "Pagadores", {}, QString(), {"frmPAGADORES_LISTADO hija"}},
        {"payers: comparison is exact", Via::Face, "Pagadores", std::pair{"PAGADORESFORMDEFECTO", "frmPagadores"}, {},
         {"frmPAGADORES_LISTADO hija"}},
        {"users: editor by setting", Via::FileItem, "Usuarios", std::pair{"USUARIOSFORMDEFECTO", "frmUSUARIOS"}, {},
         {"frmUSUARIOS hija"}},
        {"users: list by setting", Via::Face, "Usuarios", std::pair{"USUARIOSFORMDEFECTO", "frmUSUARIOS_LISTADO"}, {},
         {"frmUSUARIOS_LISTADO hija"}},
        {"users: unexpected value", Via::Face, "Usuarios", {}, QStringLiteral("frmUsuarios"),
         {"frmUSUARIOS_LISTADO hija"}},
        {"drop-down payer list regardless of setting", Via::DropDown, "PAGLIST",
         std::pair{"PAGADORESFORMDEFECTO", "frmPAGADORES"}, {}, {"frmPAGADORES_LISTADO hija"}},
        {"drop-down payer editor", Via::DropDown, "PAGEDIT", {}, {}, {"frmPagadores hija"}},
        {"drop-down user list", Via::DropDown, "USULIST", {}, {}, {"frmUSUARIOS_LISTADO hija"}},
        {"drop-down user editor", Via::DropDown, "USUEDIT", {}, {}, {"frmUSUARIOS hija"}},
        {"drop-down generation", Via::DropDown, "FGEN", {}, {}, {"frmGENERACIONFACTURAS modal propia"}},
        {"drop-down run list", Via::DropDown, "FEDIT", {}, {}, {"frmFACTURACION_LISTA modal propia"}},
        {"unknown button key", Via::Handler, "Otra", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events().clear();
        // Passing nullopt removes both entries, so each case sees only its own setting.
        for (const char* key : {"PAGADORESFORMDEFECTO", "USUARIOSFORMDEFECTO"})
            platform::writeIniValue(G::IniFilePath(), QStringLiteral("Formularios"), QString::fromLatin1(key), std::nullopt);
        if (c.setting)
            platform::writeIniValue(G::IniFilePath(), QStringLiteral("Formularios"), QString::fromLatin1(c.setting->first),
                                    QString::fromLatin1(c.setting->second));
        // Sets the globals directly to check values the ini would not hold, such as an empty name.
        if (c.variable) {
            G::PAGADORESFORMDEFECTO = *c.variable;
            G::USUARIOSFORMDEFECTO = *c.variable;
        }
        const QString key = QString::fromUtf8(c.key);
        switch (c.via) {
        case Via::Face:
            main.toolbarButton(key)->click();
            break;
        case Via::DropDown: {
            QAction* action = nullptr;
            for (const char* button : {"Pagadores", "Usuarios", "Facturación"})
                for (QAction* a : main.toolbarButton(QString::fromUtf8(button))->menu()->actions())
                    if (a->objectName() == key)
                        action = a;
            ASSERT_NE(action, nullptr);
            action->trigger();
            break;
        }
        case Via::FileItem:
            item(c.key)->trigger();
            break;
        case Via::Handler:
            // An unknown key sent to both handlers must open nothing.
            main.Toolbar1_ButtonClick(key);
            main.Toolbar1_ButtonMenuClick(key);
            break;
        }
        QApplication::processEvents();
        EXPECT_EQ(events(), c.expected);
        // Unloads every other window, so the next case's log starts from the main window alone.
        for (QWidget* window : platform::loadedForms())
            if (window != &main)
                platform::unloadForm(window);
        QApplication::processEvents();
    }
}

TEST_F(frmMainTest, ChildWindowsOpenedFromTheFirstThreeButtonsAreCascaded)
{
    frmMain& main = openMain();
    openChild(QStringLiteral("Empresa"));
    QMdiSubWindow* first = main.areaMdi()->subWindowList().value(0);
    ASSERT_NE(first, nullptr);
    // Moved off the corner, so the cascade after the second window has to put the first back at
    // 0,0.
    first->move(200, 150);
    openChild(QStringLiteral("Contratos"));
    const QList<QMdiSubWindow*> windows = main.areaMdi()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows.at(0)->pos(), QPoint(0, 0));
    // The second window is placed below and to the right of the first.
    EXPECT_GT(windows.at(1)->pos().x(), 0);
    EXPECT_GT(windows.at(1)->pos().y(), 0);
}

TEST_F(frmMainTest, ConfigurationItemsAreForAdministratorsOnly)
{
    struct Item {
        const char* name;
        std::vector<QString> opened;
    };
    const std::vector<Item> items = {
        {"mnuMotBajaPagadores", {"FrmPAGADORES_MOTIVOBAJA modal propia"}},
        {"mnuMotBajaUsuarios", {"FrmUSUARIOS_MOTIVOBAJA modal propia"}},
        {"mnuTiposIVa", {"FrmTIPOS_IVA modal propia"}},
        {"mnuUsuariosApli", {"frmUsuariosApliLista modal propia"}},
        {"mnuViewOptions", {"frmOptions modal propia"}},
    };
    openMain();

    // "USUARIO": the permission box for each, nothing opens.
    app::Sesion::Inicia(QStringLiteral("PEPE"), QStringLiteral("USUARIO"));
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        events().clear();
        prompts_->expect(QStringLiteral("No tiene permiso para acceder a estos datos.\rConsulte con el Administrador de la "
                                        "aplicación."),
                         mb::Critical, kTitle, mb::OK);
        item(i.name)->trigger();
        EXPECT_TRUE(events().empty());
    }
    // The manual backup is open to everyone.
    events().clear();
    // The manual backup is moment 0 and runs with the connection open, whatever the group.
    item("mnuCopiaSegBD")->trigger();
    EXPECT_EQ(events(), std::vector<QString>{QStringLiteral("copia 0 manual, TARVO abierta")});

    // "admin" in any letter case passes.
    app::Sesion::Inicia(QStringLiteral("ANA"), QStringLiteral("admin"));
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        events().clear();
        item(i.name)->trigger();
        EXPECT_EQ(events(), i.opened);
    }

    // Nobody signed in: the item's error box, nothing opens.
    app::Sesion::Termina();
    events().clear();
    prompts_->expect(QStringLiteral("Error 94\r (Uso no válido de Null) en procedimiento mnuTiposIVa_Click del Formulario "
                                    "frmMain."),
                     mb::Critical, kTitle, mb::OK);
    item("mnuTiposIVa")->trigger();
    EXPECT_TRUE(events().empty());
}

TEST_F(frmMainTest, OptionsAndApplicationUsersRefreshThePanelsWhenTheyClose)
{
    openMain();
    // Runs inside each dialog as it shows, changing state that the main window must pick up once
    // the dialog closes.
    whenShown() = [](QWidget& window) {
        if (window.objectName() == QStringLiteral("frmOptions")) {
            G::EMPRESA.clear();
        } else if (window.objectName() == QStringLiteral("frmUsuariosApliLista")) {
            G::USER = QStringLiteral("LUIS");
        }
    };
    item("mnuViewOptions")->trigger();
    // After Options closes the company and contract panels are refreshed. No company gives
    // "(ninguna)" and "--".
    EXPECT_EQ(panelText("Empresa"), QStringLiteral("Empresa: (ninguna)"));
    EXPECT_EQ(panelText("Contrato"), QStringLiteral("Cto.: --"));
    EXPECT_EQ(panelText("Usuario"), QStringLiteral("Usuario apli.: ANA"));

    G::EMPRESA = testsupport::kCompany;
    item("mnuUsuariosApli")->trigger(); // LUIS has no row, but the gate ran before
    EXPECT_EQ(panelText("Usuario"), QStringLiteral("Usuario apli.: LUIS"));
    // Closing the application-users dialog refreshes only the user panel.
    EXPECT_EQ(panelText("Empresa"), QStringLiteral("Empresa: (ninguna)")) << "only the user panel";
}

TEST_F(frmMainTest, HelpPrintViewAndWindowItems)
{
    frmMain& main = openMain();
    events().clear();

    // This box's title is the window title, with its leading space, not kTitle.
    prompts_->expect(QStringLiteral("No se puede mostrar el contenido de la Ayuda."), mb::Information,
                     QStringLiteral(" Tarvo - Gestión de Facturación"), mb::OK);
    item("mnuHelpContents")->trigger();
    item("mnuHelpVerificadorNIFyCCC")->trigger();
    item("mnuHelpAbout")->trigger();
    // With no child window, Print does nothing, not even a printer dialog.
    item("mnuFilePrint")->trigger(); // no child window: nothing
    item("mnuFilePageSetup")->trigger();
    EXPECT_EQ(events(), (std::vector<QString>{QStringLiteral("verificador"), QStringLiteral("frmAcerca_de modal propia"),
                                              QStringLiteral("impresora Configurar página")}));

    openChild();
    events().clear();
    item("mnuFilePrint")->trigger();
    // A cancel thrown from the printer dialog is swallowed, with no error box and no log entry.
    main.dialogoImpresora = [](const QString&) { throw platform::VbError(platform::vberr::DialogCancelled); };
    item("mnuFilePrint")->trigger(); // cancelled: no box
    EXPECT_EQ(events(), std::vector<QString>{QStringLiteral("impresora Imprimir")});

    // View items toggle the bars.
    for (const char* name : {"mnuViewToolbar", "mnuViewStatusBar"}) {
        SCOPED_TRACE(name);
        QWidget* bar = QString::fromLatin1(name) == QStringLiteral("mnuViewToolbar") ? static_cast<QWidget*>(main.Toolbar1())
                                                                                   : main.sbStatusBar();
        item(name)->trigger();
        EXPECT_FALSE(item(name)->isChecked());
        EXPECT_TRUE(bar->isHidden());
        item(name)->trigger();
        EXPECT_TRUE(item(name)->isChecked());
        EXPECT_FALSE(bar->isHidden());
    }

    // Window items.
    openChild(QStringLiteral("Clientes"));
    const QList<QMdiSubWindow*> windows = main.areaMdi()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    // Horizontal tiling stacks the two children, same width and x, one above the other.
    item("mnuWindowTileHorizontal")->trigger();
    EXPECT_EQ(windows.at(0)->width(), windows.at(1)->width());
    EXPECT_EQ(windows.at(0)->x(), windows.at(1)->x());
    EXPECT_LT(windows.at(0)->y(), windows.at(1)->y());
    // Vertical tiling puts them side by side, same height and y.
    item("mnuWindowTileVertical")->trigger();
    EXPECT_EQ(windows.at(0)->height(), windows.at(1)->height());
    EXPECT_EQ(windows.at(0)->y(), windows.at(1)->y());
    EXPECT_LT(windows.at(0)->x(), windows.at(1)->x());
    for (QMdiSubWindow* w : windows)
        w->showMinimized();
    // Arranging icons lines the minimised windows up along the bottom of the MDI viewport.
    item("mnuWindowArrangeIcons")->trigger();
    EXPECT_EQ(windows.at(0)->y(), windows.at(1)->y());
    EXPECT_EQ(windows.at(0)->geometry().bottom(), main.areaMdi()->viewport()->rect().bottom());
    EXPECT_NE(windows.at(0)->x(), windows.at(1)->x());

    // The window menu lists the open child windows below its items.
    QMenu* windowMenu = main.menuItem(QStringLiteral("mnuWindow"))->menu();
    // Emitting aboutToShow rebuilds the window list, numbered from 1 with the titles set in
    // showEvent.
    emit windowMenu->aboutToShow();
    QStringList listed;
    for (QAction* a : windowMenu->actions())
        if (a->text().startsWith(QLatin1Char('&')) && a->text().at(1).isDigit())
            listed << a->text();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 frmEMPRESAS"), QStringLiteral("&2 frmCLIENTES")}));
}

// --- Edit menu -------------------------------------------------------------

TEST_F(frmMainTest, UndoReachesTheNavigatorOrSendsEscape)
{
    frmMain& main = openMain();
    struct Case {
        const char* name;
        const char* window; // toolbar drop-down key that opens it
        int undos;
        int escapes;
    };
    // A window with NavegadorReg1 gets RecordUndo. One without it gets an Escape key in the
    // focused field.
    const std::vector<Case> cases = {
        {"window with NavegadorReg1", "PAGEDIT", 1, 0},
        {"window without a navigator", "USULIST", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.Toolbar1_ButtonMenuClick(QString::fromLatin1(c.window));
        QApplication::processEvents();
        auto* window = dynamic_cast<ChildWindow*>(main.areaMdi()->currentSubWindow()->widget());
        ASSERT_NE(window, nullptr);
        // Focus is put in the text field first, so the Escape case has a target.
        window->text->setFocus();
        item("mnuEditUndo")->trigger();
        auto* navigator = window->findChild<FakeNavigator*>(QStringLiteral("NavegadorReg1"));
        EXPECT_EQ(navigator ? navigator->undos : 0, c.undos);
        EXPECT_EQ(window->text->escapes, c.escapes);
        // The menu moves no focus itself: leaving the field being typed
        // first would check what the undo throws away. The navigator's
        // undo decides where the caret goes.
        if (navigator) {
            EXPECT_EQ(window->focusWidget(), window->text);
        }
        platform::unloadForm(window);
        // Two passes also process deletions that were posted while the first pass ran.
        for (int pass = 0; pass < 2; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(main.areaMdi()->subWindowList().isEmpty());

    // No child window: the handler's error box.
    prompts_->expect(QStringLiteral("Error 91\r (Variable de objeto o bloque With no establecido) en procedimiento "
                                    "mnuEditUndo_Click del Formulario frmMain."),
                     mb::Critical, kTitle, mb::OK);
    item("mnuEditUndo")->trigger();
}

TEST_F(frmMainTest, CutAndPasteItemsActOnTheSelectionOfTheActiveChild)
{
    openMain();
    openChild();
    auto* window = dynamic_cast<ChildWindow*>(main_->areaMdi()->currentSubWindow()->widget());
    ASSERT_NE(window, nullptr);
    window->text->setText(QStringLiteral("hola mundo"));
    // Selects the five characters from index 5, "mundo", which Cut moves to the clipboard.
    window->text->setSelection(5, 5);
    window->text->setFocus();

    item("mnuEditCut")->trigger();
    EXPECT_EQ(window->text->text(), QStringLiteral("hola "));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("mundo"));

    // Pasting at position 0 puts the clipboard text before what is left: "mundohola ".
    window->text->setCursorPosition(0);
    item("mnuEditPaste")->trigger();
    EXPECT_EQ(window->text->text(), QStringLiteral("mundohola "));
}

// --- Status bar -------------------------------------------------------------

TEST_F(frmMainTest, TheCompanyAndContractPanelsShowTheirWholeNames)
{
    // Names longer than the panels' minimum widths.
    db_.execute(QStringLiteral("UPDATE EMPRESAS SET NOMBRE_EMPRESA = 'SERVICIOS SOCIALES DE ARAGÓN, S.L.'"));
    db_.execute(QStringLiteral("UPDATE CONTRATOS SET OBJ_CTO = 'COMEDORES ESCOLARES DE LOS COLEGIOS PÚBLICOS'"));
    frmMain& main = openMain();
    main.BarraEstadoActualizaEmprActual();
    main.BarraEstadoActualizaCtoActual();
    main.resize(1400, 400);
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    for (const char* key : {"Empresa", "Contrato"}) {
        SCOPED_TRACE(key);
        QLabel* panel = main.panel(QString::fromLatin1(key));
        EXPECT_TRUE(panel->text().contains(QStringLiteral("PÚBLICOS")) || panel->text().contains(QStringLiteral("ARAGÓN")));
        // A panel is never narrower than its text needs.
        EXPECT_GE(panel->width(), panel->sizeHint().width());
    }
    // The company panel takes its minimum or its text's width, whichever is larger.
    EXPECT_EQ(main.panel(QStringLiteral("Empresa"))->width(),
              std::max(px(3000), main.panel(QStringLiteral("Empresa"))->sizeHint().width()));
}

TEST_F(frmMainTest, StatusBarPanelsNeverOverlapWhateverTheWidth)
{
    frmMain& main = openMain();
    G::EMPRESA.clear();
    main.BarraEstadoActualizaEmprActual();
    main.BarraEstadoActualizaCtoActual();
    // The panels' order from left to right, used to check that none starts before the previous one
    // ends.
    const char* keys[] = {"General", "Fecha", "Hora", "Empresa", "Contrato", "Usuario"};
    for (int width : {1400, 700, 300}) {
        SCOPED_TRACE(width);
        main.resize(width, 400);
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        int right = -1;
        for (const char* key : keys) {
            SCOPED_TRACE(key);
            QLabel* panel = main.panel(QString::fromLatin1(key));
            const QRect r = panel->geometry();
            // Each panel starts right after the previous panel's right edge.
            EXPECT_GT(r.left(), right) << "drawn over the panel before it";
            EXPECT_GE(r.width(), panel->minimumWidth());
            right = r.right();
        }
        QWidget* strip = main.panel(QStringLiteral("General"))->parentWidget();
        if (width == 1400) {
            // At 1400 pixels the message panel grows to fill the strip up to its last pixel.
            EXPECT_EQ(right, strip->width() - 1) << "the message panel takes the room that is left";
            EXPECT_GT(main.panel(QStringLiteral("General"))->width(), px(2500));
        } else {
            // When narrower, panels keep their minimum widths and run past the strip's right edge
            // instead of overlapping.
            EXPECT_GT(right, strip->width()) << "the panels at the right are cut off";
        }
    }
    EXPECT_EQ(panelText("Empresa"), QStringLiteral("Empresa: (ninguna)"));
    EXPECT_EQ(panelText("Contrato"), QStringLiteral("Cto.: --"));
}

TEST_F(frmMainTest, StatusBarTextsFollowTheWorkingState)
{
    db_.addContract({.code = QStringLiteral("C0002"), .object = QStringLiteral("AYUDA A DOMICILIO")});
    // A contract whose object is NULL, so its panel shows "?" in place of a name.
    db_.execute(QStringLiteral("UPDATE CONTRATOS SET OBJ_CTO = NULL WHERE COD_CTO = 'C0002'"));
    frmMain& main = openMain();
    struct Case {
        const char* name;
        QString empresa;
        QString contrato;
        QString user;
        QString company;
        QString contract;
        QString userText;
    };
    // No company forces "--" for the contract whatever its code. An unknown company gives an empty
    // name. An unknown contract or a NULL object gives "?". Tooltips equal the texts.
    const std::vector<Case> cases = {
        {"current company and contract", QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("ANA"),
         QStringLiteral("Empresa: SERVICIOS DEL NORTE, S.L."), QStringLiteral("Cto.: C0001 - COMEDOR ESCOLAR"),
         QStringLiteral("Usuario apli.: ANA")},
        {"no company, whatever the contract", QString(), QStringLiteral("C0001"), QStringLiteral("PEPE"),
         QStringLiteral("Empresa: (ninguna)"), QStringLiteral("Cto.: --"), QStringLiteral("Usuario apli.: PEPE")},
        {"company not in EMPRESAS", QStringLiteral("E99"), QStringLiteral("C0001"), QString(),
         QStringLiteral("Empresa: "), QStringLiteral("Cto.: C0001 - ?"), QStringLiteral("Usuario apli.: ")},
        {"no contract", QStringLiteral("E01"), QString(), QStringLiteral("ANA"),
         QStringLiteral("Empresa: SERVICIOS DEL NORTE, S.L."), QStringLiteral("Cto.: --"),
         QStringLiteral("Usuario apli.: ANA")},
        {"contract not in CONTRATOS", QStringLiteral("E01"), QStringLiteral("C0009"), QStringLiteral("ANA"),
         QStringLiteral("Empresa: SERVICIOS DEL NORTE, S.L."), QStringLiteral("Cto.: C0009 - ?"),
         QStringLiteral("Usuario apli.: ANA")},
        {"contract without an object", QStringLiteral("E01"), QStringLiteral("C0002"), QStringLiteral("ANA"),
         QStringLiteral("Empresa: SERVICIOS DEL NORTE, S.L."), QStringLiteral("Cto.: C0002 - ?"),
         QStringLiteral("Usuario apli.: ANA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G::EMPRESA = c.empresa;
        G::CONTRATO = c.contrato;
        G::USER = c.user;
        // Called by name, as the other windows call them.
        QObject* loaded = platform::findForm(QStringLiteral("frmMain"));
        ASSERT_EQ(loaded, &main);
        for (const char* method : {"BarraEstadoActualizaEmprActual", "BarraEstadoActualizaCtoActual",
                                   "BarraEstadoActualizaUsuarioActual"})
            ASSERT_TRUE(QMetaObject::invokeMethod(loaded, method));
        EXPECT_EQ(panelText("Empresa"), c.company);
        EXPECT_EQ(main.panel(QStringLiteral("Empresa"))->toolTip(), c.company);
        EXPECT_EQ(panelText("Contrato"), c.contract);
        EXPECT_EQ(main.panel(QStringLiteral("Contrato"))->toolTip(), c.contract);
        EXPECT_EQ(panelText("Usuario"), c.userText);
        EXPECT_EQ(main.panel(QStringLiteral("Usuario"))->toolTip(), c.userText);
    }

    // The message panel.
    ASSERT_TRUE(QMetaObject::invokeMethod(&main, "BarraEstadoEscribeMsj",
                                          Q_ARG(QString, QStringLiteral("Imprimiendo factura..."))));
    EXPECT_EQ(panelText("General"), QStringLiteral("Imprimiendo factura..."));
    main.BarraEstadoEscribeMsj(QString());
    EXPECT_EQ(panelText("General"), QString());
    main.BarraEstadoEscribeMsj(QStringLiteral("Otro"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&main, "BarraEstadoBorraMsj"));
    EXPECT_EQ(panelText("General"), QString());
}

class ContractChoiceTest : public frmMainTest {
protected:
    void SetUp() override
    {
        frmMainTest::SetUp();
        // A second client and contract, so choosing C0002 changes both the contract and the
        // client.
        db_.addClient({.nif = QStringLiteral("B12345674"), .name = QStringLiteral("RESIDENCIA SOL")});
        db_.addContract({.client = QStringLiteral("B12345674"), .code = QStringLiteral("C0002"),
                         .object = QStringLiteral("AYUDA A DOMICILIO")});
        openMain();
        // Snapshot taken after loading, so the tests can prove nothing else was written to the
        // ini.
        iniBefore_ = iniBytes();
    }

    // A click on a status-bar panel.
    void click(const char* key)
    {
        QLabel* label = main_->panel(QString::fromLatin1(key));
        const QPointF at(4, 4);
        QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(label, &press);
        QCoreApplication::sendEvent(label, &release);
    }

    QByteArray iniBefore_;
};

TEST_F(ContractChoiceTest, ChoosingAContractChangesItInMemoryAndInTheSettingsFile)
{
    QString companyGiven;
    QString selectedOnShow = QStringLiteral("<sin ver>");
    // Records the company the picker got and the selection seen on show, then chooses C0002 as the
    // picker would.
    whenShown() = [&](QWidget& picker) {
        companyGiven = picker.property("CodEmpresa").toString();
        selectedOnShow = G::CodContratoSeleccionado;
        G::CodContratoSeleccionado = QStringLiteral("C0002");
    };
    // Set beforehand to prove the selection is cleared both before the picker shows and after it
    // returns.
    G::CodContratoSeleccionado = QStringLiteral("RESTO");
    events().clear();
    // The hint box comes before the picker opens.
    prompts_->expect(QStringLiteral("Seleccione un Contrato..."), mb::Information, kTitle, mb::OK);

    click("Contrato");

    // The picker is shown modal with no owner.
    EXPECT_EQ(events(), std::vector<QString>{QStringLiteral("frmCONTRATOS_CONSULTA modal sin propietario")});
    EXPECT_EQ(companyGiven, testsupport::kCompany);
    EXPECT_EQ(selectedOnShow, QString());
    EXPECT_EQ(G::CONTRATO, QStringLiteral("C0002"));
    // The client follows the chosen contract, while the company stays the same.
    EXPECT_EQ(G::CLIENTE, QStringLiteral("B12345674"));
    EXPECT_EQ(G::EMPRESA, testsupport::kCompany);
    EXPECT_EQ(ini("General", "CONTRATO"), QStringLiteral("C0002"));
    EXPECT_EQ(ini("General", "CLIENTE"), QStringLiteral("B12345674"));
    EXPECT_EQ(panelText("Contrato"), QStringLiteral("Cto.: C0002 - AYUDA A DOMICILIO"));
    EXPECT_EQ(G::CodContratoSeleccionado, QString());
}

TEST_F(ContractChoiceTest, CancellingThePickerChangesNothing)
{
    events().clear();
    prompts_->expect(QStringLiteral("Seleccione un Contrato..."), mb::Information, kTitle, mb::OK);
    click("Contrato");
    EXPECT_EQ(events(), std::vector<QString>{QStringLiteral("frmCONTRATOS_CONSULTA modal sin propietario")});
    EXPECT_EQ(G::CONTRATO, testsupport::kContract);
    EXPECT_EQ(G::CLIENTE, testsupport::kClient);
    // The picker rejected without a choice, so the ini is byte for byte as it was.
    EXPECT_EQ(iniBytes(), iniBefore_);
    EXPECT_EQ(panelText("Contrato"), QStringLiteral("Cto.: C0001 - COMEDOR ESCOLAR"));
    EXPECT_EQ(G::CodContratoSeleccionado, QString());
}

TEST_F(ContractChoiceTest, AnotherWindowOpenGivesOnlyTheMessage)
{
    openChild();
    events().clear();
    // With any child window open, the panel gives only this warning and no picker.
    prompts_->expect(QStringLiteral("Para cambiar el Contrato actual deben estar cerradas todas las ventanas de la "
                                    "aplicación."),
                     mb::Exclamation, kTitle, mb::OK);
    click("Contrato");
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(G::CONTRATO, testsupport::kContract);
    EXPECT_EQ(iniBytes(), iniBefore_);
}

TEST_F(ContractChoiceTest, OtherPanelsIgnoreClicks)
{
    events().clear();
    // Clicks on every panel other than the contract panel open nothing.
    for (const char* key : {"General", "Fecha", "Hora", "Empresa", "Usuario"})
        click(key);
    EXPECT_TRUE(events().empty());
}

// --- Pictures ----------------------------------------------------------------

TEST_F(frmMainTest, SavesPicturesOfTheMainWindowAndItsMenus)
{
    frmMain& main = openMain();
    main.resize(1000, 640);
    openChild(QStringLiteral("Empresa"));
    main.areaMdi()->subWindowList().value(0)->resize(460, 220);
    main.BarraEstadoEscribeMsj(QStringLiteral("Listo"));
    QApplication::processEvents();

    const QString folder = QDir::temp().filePath(QStringLiteral("tarvo-screens"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString windowFile = QDir(folder).filePath(QStringLiteral("frmMain.png"));
    ASSERT_TRUE(main.grab().save(windowFile));

    // The menus side by side, each as it drops down, and the grid popup.
    QList<QPixmap> menus;
    // Each menu is popped up, grabbed and hidden in turn, then the grid popup, to build one sheet.
    for (QAction* top : main.menuBar()->actions()) {
        QMenu* menu = top->menu();
        menu->popup(main.mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        menus << menu->grab();
        menu->hide();
    }
    main.mnuGrid()->popup(main.mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    menus << main.mnuGrid()->grab();
    main.mnuGrid()->hide();
    // Width adds each grab plus an 8-pixel gap, and height is the tallest. Two grabs 100 and 120
    // wide give 236.
    int width = 0;
    int height = 0;
    for (const QPixmap& m : menus) {
        width += m.width() + 8;
        height = std::max(height, m.height());
    }
    QPixmap sheet(width, height);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int x = 0;
    for (const QPixmap& m : menus) {
        painter.drawPixmap(x, 0, m);
        x += m.width() + 8;
    }
    painter.end();
    const QString menusFile = QDir(folder).filePath(QStringLiteral("frmMain-menus.png"));
    ASSERT_TRUE(sheet.save(menusFile));
    std::printf("Main window: %s\nMenus: %s\n", qPrintable(windowFile), qPrintable(menusFile));
}

} // namespace

#include "frmMainTest.moc"
