/*
 * Builds and runs the application's main MDI window: a menu bar, a toolbar of eight buttons (three
 * with drop-down menus), and a status bar whose six panels sit in a PanelStrip. Menu items and
 * toolbar clicks are mapped by MainDispatch to destinations that end in abreVentana. It checks the
 * current contract, gets the window by name, opens it as an MDI child or modal, then cascades or
 * refreshes status panels. formLoad restores the frame from settings, loads initial values, runs
 * the start backup and opens the database. closeEvent closes the child windows before descarga
 * saves the frame and runs the closing backup.
 */
#include "shell/frmMain.h"

#include "app/AppTitle.h"
#include "app/BDControl.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Sesion.h"
#include "app/FGenerales.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "platform/VbError.h"
#include "platform/WindowFrame.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/MenuBarSelection.h"
#include "platform/db/Connection.h"
#include "shell/AvisosContexto.h"
#include "shell/BarraEstado.h"
#include "shell/EditCommands.h"
#include "shell/GridMenu.h"
#include "shell/MainDispatch.h"
#include "shell/PanelStrip.h"
#include "shell/VentanasPorNombre.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

// The pictures live in the program's static library: register them by hand.
static void initShellResources()
{
    // Must run before any ":/shell/..." path is used; the constructor calls it before loading the
    // window icon.
    Q_INIT_RESOURCE(shell);
}

namespace shell {

namespace G = app::Globales;
namespace mb = platform::mb;
using platform::VbError;
using namespace MainDispatch;

namespace {

// Settings section, under the application title, holding the four frame values in twips.
const QString kSettings = QStringLiteral("Settings");

// Shared by every handler(); closing() adds the procedure name to each report.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmMain")};

// The widget is a grid, or its open cell, holding a row being typed or
// added.
bool rowBeingTypedIn(QWidget* widget)
{
    // Walks up from the widget through its parents, so a cell editor inside a grid counts as that
    // grid; the first grid found decides, and a null widget gives false.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<platform::controls::DataGrid*>(w))
            return grid->EditActive() || grid->DataChanged()
                   || grid->AddNewMode() != platform::controls::dbgNoAddNew;
    }
    return false;
}

// Runs a handler with the window's standard error box.
template <class F>
void handler(const char* procedure, F&& body)
{
    // The procedure name is read as Latin-1; the error box is titled with the application title.
    platform::guarded(kErrorContext.closing(QString::fromLatin1(procedure)), app::appTitle(), std::forward<F>(body));
}

// Reads the stored text, or the default written as text, and converts it through CDbl: nothing
// stored for MainLeft gives "1000", which becomes 1000.0f.
float readSingle(const QString& key, int defaultTwips)
{
    const QString text = platform::getSetting(app::appTitle(), kSettings, key, QString::number(defaultTwips));
    return static_cast<float>(platform::CDbl(platform::Variant(text)));
}

bool positionStored()
{
    // Any one of the four keys holding text counts as a stored position; only all four empty means
    // a first start.
    for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"}) {
        if (!platform::getSetting(app::appTitle(), kSettings, QString::fromLatin1(key), QString()).isEmpty())
            return true;
    }
    return false;
}

void saveSingle(const QString& key, double twips)
{
    // Rounded through float before formatting, so the stored text is that of a single-precision
    // value, as readSingle reads it back.
    platform::saveSetting(app::appTitle(), kSettings, key,
                          platform::CStr(platform::Variant(static_cast<double>(static_cast<float>(twips)))));
}

// Rounded to the nearest whole twip before conversion: 1000.4 becomes 1000, 1000.5 becomes 1001.
int pixelsX(float twips) { return platform::twipsToPixelsX(static_cast<int>(std::lround(twips))); }
int pixelsY(float twips) { return platform::twipsToPixelsY(static_cast<int>(std::lround(twips))); }

// One toolbar button: key is what the dispatch receives, the texts are its caption, tooltip and
// accessible description, and items, when present, make a drop-down menu.
struct Boton {
    const char* key;
    const char* caption;
    const char* tooltip;
    const char* description;
    struct Item {
        const char* text;
        const char* key;
        const char* tag;
    };
    std::vector<Item> items; // drop-down buttons
};

const std::vector<Boton>& botones()
{
    // Order matters: buildMenus pairs the first seven entries with the Archivo items by index, and
    // buildToolbar numbers the icons 1 to 8 in this order.
    static const std::vector<Boton> table = {
        {"Empresa", "Empresa", "Datos de Empresas", "Datos de Empresas", {}},
        {"Clientes", "Clientes", "Datos de Clientes", "Datos de Clientes", {}},
        {"Contratos", "Contratos", "Datos de Contratos", "Datos de Contratos", {}},
        {"Pagadores", "Pagadores", "Datos de Pagadores", "Datos de Pagadores",
         {{"Listado de Pagadores", "PAGLIST", "PL"}, {"Editar Pagadores", "PAGEDIT", "PE"}}},
        {"Usuarios", "Usuarios", "Datos de Usuarios", "Datos de Usuarios",
         {{"Listado de Usuarios", "USULIST", "UL"}, {"Editar Usuarios", "USUEDIT", "UE"}}},
        {"Facturación", "Facturación", "Facturación", "Facturación",
         {{"Generar Facturación", "FGEN", "FG"}, {"Editar Facturación", "FEDIT", "FE"}}},
        {"Informes", "Informes", "Informes y listados", "Informes", {}},
        {"Salir", "Salir", "Salir de Tarvo", "Salir de Tarvo", {}},
    };
    return table;
}

// One status-bar panel: key becomes its object name, which panel() looks up.
struct Panel {
    const char* key;
    const char* text;
    const char* tooltip;
    int widthTwips;
    bool fixed; // else a minimum
};

// Widths are in twips, converted to pixels in buildStatusBar; "General" becomes the spring panel,
// and "Usuario" is the only fixed one.
const Panel kPanels[] = {
    {"General", "Estado", "", 2500, false},
    {"Fecha", "", "Fecha Actual", 1000, false},
    {"Hora", "", "Hora Actual", 550, false},
    // The company's and contract's names are not cut: at least their width.
    {"Empresa", "**Empresa", "Empresa Actual", 3000, false},
    {"Contrato", "**Contrato Actual", "Contrato ctual", 4000, false},
    {"Usuario", "**Usuario", "Usuario de la Aplicación", 2000, true},
};

void defaultPrinterDialog(QWidget* owner, const QString& title)
{
    // A dialog over the default printer, with the page-range and current-page options turned off.
    QPrinter printer;
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(title);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Cancelling throws DialogCancelled; imprime runs this dialog inside ignoringErrors with
    // anyError.
    if (dialog.exec() != QDialog::Accepted)
        throw VbError(platform::vberr::DialogCancelled);
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    // Registers the resources before the window icon below reads one of them.
    initShellResources();
    setWindowTitle(QStringLiteral(" Tarvo - Gestión de Facturación"));
    setWindowIcon(QIcon(QStringLiteral(":/shell/tarvo.png")));

    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(area_);
    // Publishes this area to platform; the destructor clears it only if it is still this one.
    platform::setMdiArea(area_);

    // Replaceable services. The backup receives momento 1 at load, 2 at unload and 0 from the
    // menu, with automatica true for load and unload and false for the menu.
    copiaSeguridad = [](std::int16_t momento, bool automatica) {
        app::BDControl::GestionCopiaSeguridad(momento, automatica);
    };
    dialogoImpresora = [this](const QString& titulo) { defaultPrinterDialog(this, titulo); };
    verificadorNIFyCCC = [] { app::Objetos::clsFGen().LanzaVerificadorNIFyCCC(); };

    // The status bar is built last; its first refreshClock needs the date and time panels to
    // exist.
    buildMenus();
    buildToolbar();
    buildStatusBar();

    // The grid context menu is owned by this window, filled by FForm and made the shared grid
    // menu.
    gridMenu_ = new QMenu(this);
    FForm::buildGridMenu(*gridMenu_);
    FForm::setGridMenu(gridMenu_);
}

frmMain::~frmMain()
{
    // Cleared only when it still points to this window's menu, so a menu set by another owner is
    // left alone.
    if (FForm::gridMenu() == gridMenu_)
        FForm::setGridMenu(nullptr);
    if (platform::mdiArea() == area_)
        platform::setMdiArea(nullptr);
}

// --- Building ---------------------------------------------------------------

QAction* frmMain::addItem(QMenu* menu, const char* name, const QString& caption)
{
    // An empty caption gives a separator; either way the action gets the object name.
    QAction* action = caption.isEmpty() ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Names both the menu and its menu action, so menuItem can find top-level menus by name too.
    auto menu = [&](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // Hidden items still exist and carry their names; the disabled flag is optional.
    auto hidden = [](QAction* action, bool disabled = false) {
        action->setVisible(false);
        action->setEnabled(!disabled);
    };

    QMenu* file = menu("mnuFile", QStringLiteral("&Archivo"));
    const std::pair<const char*, const char*> fileItems[] = {
        {"Empresas", "&Empresas"},   {"Clientes", "&Clientes"},       {"Contratos", "C&ontratos"},
        {"Pagadores", "&Pagadores"}, {"Usuarios", "&Usuarios"},       {"Facturación", "&Facturación"},
        {"Informes", "&Informes"},
    };
    // Item i sends the key of botones()[i], so the Archivo items dispatch exactly as the toolbar
    // buttons: "Empresas" sends "Empresa".
    for (std::size_t i = 0; i < std::size(fileItems); ++i) {
        const QString key = QString::fromUtf8(botones().at(i).key);
        QAction* item = addItem(file, fileItems[i].first, QString::fromUtf8(fileItems[i].second));
        // addItem reads names as Latin-1; setting the name again from UTF-8 keeps "Facturación"
        // intact.
        item->setObjectName(QString::fromUtf8(fileItems[i].first));
        connect(item, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    addItem(file, "mnuFileBar1", {});
    // Page setup works with no child window open; printing needs one (see imprime).
    connect(addItem(file, "mnuFilePageSetup", QStringLiteral("Co&nfigurar página...")), &QAction::triggered, this,
            [this] { imprime(QStringLiteral("Configurar página"), false); });
    connect(addItem(file, "mnuFilePrint", QStringLiteral("I&mprimir...")), &QAction::triggered, this,
            [this] { imprime(QStringLiteral("Imprimir"), true); });
    addItem(file, "mnuFileBar2", {});
    connect(addItem(file, "mnuFileExit", QStringLiteral("&Salir")), &QAction::triggered, this,
            [this] { Salir_Tarvo(); });

    QMenu* edit = menu("mnuEdit", QStringLiteral("&Edición"));
    // Its orders reached by the keyboard act on the selection the field had.
    platform::controls::MenuBarSelection::install();
    connect(addItem(edit, "mnuEditUndo", QStringLiteral("&Deshacer")), &QAction::triggered, this,
            [this] { mnuEditUndo_Click(); });
    addItem(edit, "mnuEditBar0", {});
    const std::tuple<const char*, const char*, QKeySequence, EditCommands::Orden> editItems[] = {
        {"mnuEditCut", "Cor&tar", QKeySequence(Qt::CTRL | Qt::Key_X), EditCommands::Orden::Cortar},
        {"mnuEditCopy", "&Copiar", QKeySequence(Qt::CTRL | Qt::Key_C), EditCommands::Orden::Copiar},
        {"mnuEditPaste", "&Pegar", QKeySequence(Qt::CTRL | Qt::Key_V), EditCommands::Orden::Pegar},
    };
    for (const auto& [name, caption, keys, orden] : editItems) {
        QAction* item = addItem(edit, name, QString::fromUtf8(caption));
        item->setShortcut(keys);
        // Copied into a plain variable because a structured binding cannot be captured by a lambda
        // in C++17.
        const EditCommands::Orden o = orden;
        // Acts on the active child's widget at trigger time, or on null when no child is open.
        connect(item, &QAction::triggered, this, [this, o] { EditCommands::ejecuta(o, ventanaActiva()); });
    }
    hidden(addItem(edit, "mnuEditPasteSpecial", QStringLiteral("Peg&ado especial...")));

    QMenu* view = menu("mnuView", QStringLiteral("&Ver"));
    QAction* viewToolbar = addItem(view, "mnuViewToolbar", QStringLiteral("&Barra de herramientas"));
    viewToolbar->setCheckable(true);
    viewToolbar->setChecked(true);
    // The check state drives the toolbar's visibility; the status-bar item below does the same for
    // the status bar.
    connect(viewToolbar, &QAction::triggered, this, [this](bool on) { toolbar_->setVisible(on); });
    QAction* viewStatus = addItem(view, "mnuViewStatusBar", QStringLiteral("B&arra de estado"));
    viewStatus->setCheckable(true);
    viewStatus->setChecked(true);
    connect(viewStatus, &QAction::triggered, this, [this](bool on) { statusBar_->setVisible(on); });
    hidden(addItem(view, "mnuViewBar0", {}));
    hidden(addItem(view, "mnuViewRefresh", QStringLiteral("&Renovar")), true);
    hidden(addItem(view, "mnuViewWebBrowser", QStringLiteral("Explorador de &Web")), true);

    QMenu* conf = menu("mnuConfiguracion", QStringLiteral("&Configuración"));
    // Each item goes through menuConfiguracion, which needs administrator access before opening
    // anything.
    auto gated = [&](const char* name, const char* caption) {
        const QString item = QString::fromLatin1(name);
        connect(addItem(conf, name, QString::fromUtf8(caption)), &QAction::triggered, this,
                [this, item] { menuConfiguracion(item); });
    };
    gated("mnuMotBajaPagadores", "Motivos Baja &Pagadores");
    gated("mnuMotBajaUsuarios", "Motivos Baja &Usuarios");
    gated("mnuTiposIVa", "&Tipos de IVA");
    addItem(conf, "mnuConfBar0", {});
    gated("mnuUsuariosApli", "Usuarios &Aplicación");
    addItem(conf, "mnuConfBar1", {});
    gated("mnuViewOptions", "&Opciones...");
    addItem(conf, "mnuConfBar2", {});
    connect(addItem(conf, "mnuCopiaSegBD", QStringLiteral("&Copia Seguridad de BD")), &QAction::triggered, this,
            [this] { handler("mnuCopiaSegBD_Click", [this] { copiaSeguridad(0, false); }); });

    windowMenu_ = menu("mnuWindow", QStringLiteral("Ve&ntana"));
    // Cascading needs no checks, so it is connected straight to the area.
    connect(addItem(windowMenu_, "mnuWindowCascade", QStringLiteral("Casca&da")), &QAction::triggered, area_,
            &QMdiArea::cascadeSubWindows);
    connect(addItem(windowMenu_, "mnuWindowTileHorizontal", QStringLiteral("Mosaico &horizontal")),
            &QAction::triggered, this, [this] { mosaico(Qt::Horizontal); });
    connect(addItem(windowMenu_, "mnuWindowTileVertical", QStringLiteral("Mosaico &vertical")), &QAction::triggered,
            this, [this] { mosaico(Qt::Vertical); });
    connect(addItem(windowMenu_, "mnuWindowArrangeIcons", QStringLiteral("&Organizar iconos")), &QAction::triggered,
            this, [this] { organizaIconos(); });
    // The window list is rebuilt every time the menu is about to show, so it always matches the
    // open children.
    connect(windowMenu_, &QMenu::aboutToShow, this, [this] { fillWindowMenu(); });

    QMenu* help = menu("mnuHelp", QStringLiteral("Ay&uda"));
    connect(addItem(help, "mnuHelpContents", QStringLiteral("&Contenido")), &QAction::triggered, this,
            [this] { mnuHelpContents_Click(); });
    hidden(addItem(help, "mnuHelpSearchForHelpOn", QStringLiteral("&Buscar Ayuda acerca de...")));
    addItem(help, "mnuHelpBar0", {});
    connect(addItem(help, "mnuHelpVerificadorNIFyCCC", QStringLiteral("&Verificador NIF/NIE y CCC")),
            &QAction::triggered, this,
            [this] { handler("mnuHelpVerificadorNIFyCCC_Click", [this] { verificadorNIFyCCC(); }); });
    addItem(help, "mnuHelpBar1", {});
    connect(addItem(help, "mnuHelpAbout", QStringLiteral("&Acerca de Tarvo...")), &QAction::triggered, this, [this] {
        // The about dialog opens modal over this window, with no follow-up.
        handler("mnuHelpAbout_Click",
                [this] { abreVentana(QStringLiteral("frmAcerca_de"), Como::ModalPropia, Despues::Nada); });
    });
}

void frmMain::buildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(32, 32));
    // Icons are numbered from 1 in table order: Empresa uses 1.png and Salir 8.png.
    int image = 1;
    for (const Boton& b : botones()) {
        const QString key = QString::fromUtf8(b.key);
        auto* button = new QToolButton(toolbar_);
        button->setObjectName(key);
        button->setText(QString::fromUtf8(b.caption));
        button->setToolTip(QString::fromUtf8(b.tooltip));
        button->setAccessibleDescription(QString::fromUtf8(b.description));
        button->setIcon(QIcon(QStringLiteral(":/shell/toolbar/%1.png").arg(image++)));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // A click on the button's main part dispatches the button's own key.
        connect(button, &QToolButton::clicked, this, [this, key] { Toolbar1_ButtonClick(key); });
        if (!b.items.empty()) {
            auto* menu = new QMenu(button);
            for (const Boton::Item& item : b.items) {
                QAction* action = menu->addAction(QString::fromUtf8(item.text));
                // The item key goes to Toolbar1_ButtonMenuClick; the tag, e.g. "PL", is kept as
                // the action's data.
                const QString itemKey = QString::fromLatin1(item.key);
                action->setObjectName(itemKey);
                action->setData(QString::fromLatin1(item.tag));
                connect(action, &QAction::triggered, this, [this, itemKey] { Toolbar1_ButtonMenuClick(itemKey); });
            }
            button->setMenu(menu);
            // The arrow opens the menu, while the main part still clicks the button.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        toolbar_->addWidget(button);
    }
}

void frmMain::buildStatusBar()
{
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(statusBar_);
    // The panels share one strip that may be narrower than they are (those
    // at the right are cut off then), so they never hold the window wide.
    auto* strip = new PanelStrip(statusBar_);
    strip->setObjectName(QStringLiteral("sbPanels"));
    for (const Panel& p : kPanels) {
        auto* label = new QLabel(QString::fromUtf8(p.text), strip);
        label->setObjectName(QString::fromLatin1(p.key));
        label->setToolTip(QString::fromUtf8(p.tooltip));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(3, 0, 3, 0);
        // Lets eventFilter see mouse clicks on each panel.
        label->installEventFilter(this);
        // Only "General" is the spring; the fixed flag is tested first, and every other panel gets
        // a minimum width.
        const bool spring = QString::fromLatin1(p.key) == QStringLiteral("General");
        strip->addPanel(label,
                        p.fixed  ? PanelStrip::Width::Fixed
                        : spring ? PanelStrip::Width::Spring
                                 : PanelStrip::Width::Minimum,
                        platform::twipsToPixelsX(p.widthTwips));
    }
    // Stretch 1: the strip takes all the width the status bar has for widgets.
    statusBar_->addWidget(strip, 1);
    clock_ = new QTimer(this);
    // One-second ticks; the direct call below fills date and time before the first tick.
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, [this] { refreshClock(); });
    clock_->start();
    refreshClock();
}

void frmMain::refreshClock()
{
    const platform::DateValue now = platform::Now();
    panel(QStringLiteral("Fecha"))->setText(BarraEstado::textoFecha(now));
    panel(QStringLiteral("Hora"))->setText(BarraEstado::textoHora(now));
}

void frmMain::fillWindowMenu()
{
    // Removes and deletes the previous separator and window entries; the fixed arrangement items
    // stay.
    for (QAction* action : std::as_const(windowListActions_))
        windowMenu_->removeAction(action);
    qDeleteAll(windowListActions_);
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = area_->subWindowList();
    // With no child open, the menu shows only the arrangement items, without a separator.
    if (windows.isEmpty())
        return;
    QAction* separator = windowMenu_->addSeparator();
    windowListActions_.append(separator);
    int number = 1;
    for (QMdiSubWindow* sub : windows) {
        // Entries read "&1 title", "&2 title", so the digit works as the mnemonic; the current
        // window is checked.
        QAction* action = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(number++).arg(sub->windowTitle()));
        action->setCheckable(true);
        action->setChecked(sub == area_->currentSubWindow());
        connect(action, &QAction::triggered, area_, [this, sub] { area_->setActiveSubWindow(sub); });
        windowListActions_.append(action);
    }
}

QLabel* frmMain::panel(const QString& key) const
{
    // Direct children only: the strip sits under the status bar and the labels under the strip.
    QWidget* strip = statusBar_->findChild<QWidget*>(QStringLiteral("sbPanels"), Qt::FindDirectChildrenOnly);
    return strip ? strip->findChild<QLabel*>(key, Qt::FindDirectChildrenOnly) : nullptr;
}

QAction* frmMain::menuItem(const QString& name) const
{
    // Searches the whole menu bar recursively and returns the first action with that name, or
    // null.
    const QList<QAction*> found = menuBar()->findChildren<QAction*>(name);
    return found.isEmpty() ? nullptr : found.first();
}

QToolButton* frmMain::toolbarButton(const QString& key) const
{
    return toolbar_->findChild<QToolButton*>(key, Qt::FindDirectChildrenOnly);
}

// --- Load and unload --------------------------------------------------------

void frmMain::formLoad()
{
    handler("MDIForm_Load", [this] {
        // Defaults in twips: left and top 1000, width and height 6500.
        const float left = readSingle(QStringLiteral("MainLeft"), 1000);
        const float top = readSingle(QStringLiteral("MainTop"), 1000);
        const float width = readSingle(QStringLiteral("MainWidth"), 6500);
        const float height = readSingle(QStringLiteral("MainHeight"), 6500);
        // Outer corner and size: the frame is taken off once it is known.
        platform::moveFrame(*this, QPoint(pixelsX(left), pixelsY(top)));
        platform::resizeFrame(*this, pixelsX(width), pixelsY(height));
        // The first start, with no position stored, shows the window
        // maximised (the defaults above are its normal place).
        if (!positionStored())
            setWindowState(windowState() | Qt::WindowMaximized);

        // Initial values are loaded before the start backup (momento 1, automatic), then the
        // panels are refreshed.
        G::CargarValoresIniciales(QString());
        copiaSeguridad(1, true);

        BarraEstadoBorraMsj();
        BarraEstadoActualizaEmprActual();
        BarraEstadoActualizaCtoActual();
        BarraEstadoActualizaUsuarioActual();

        // The database is opened here only if it is still closed.
        if (app::DataEnv::TARVO().State() == platform::db::adStateClosed)
            app::DataEnv::openTARVO();
    });
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The child windows go first; one that refuses keeps everything open.
    area_->closeAllSubWindows();
    // A child still visible after closeAllSubWindows refused to close; ignoring the event keeps
    // the main window open.
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (!sub->isHidden()) {
            event->ignore();
            return;
        }
    }
    // Reached only when no child remains visible, so the frame is saved once per real close.
    descarga();
    event->accept();
}

void frmMain::descarga()
{
    handler("MDIForm_Unload", [this] {
        // While minimised, neither the frame nor the initial values are saved; the last stored
        // ones remain.
        if (!isMinimized()) {
            const QPoint corner = platform::frameCornerOf(*this);
            const QSize outer = platform::outerSizeOf(*this);
            saveSingle(QStringLiteral("MainLeft"), platform::pixelsToTwipsX(corner.x()));
            saveSingle(QStringLiteral("MainTop"), platform::pixelsToTwipsY(corner.y()));
            saveSingle(QStringLiteral("MainWidth"), platform::pixelsToTwipsX(outer.width()));
            saveSingle(QStringLiteral("MainHeight"), platform::pixelsToTwipsY(outer.height()));
            G::GuardarValoresIniciales(QString());
        }
        // The database is closed before the closing backup (momento 2, automatic).
        app::DataEnv::closeTARVO();
        copiaSeguridad(2, true);
    });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* label = qobject_cast<QLabel*>(watched);
        // A panel's parent is the strip and the strip's parent is the status bar; only left-button
        // releases count, and returning true consumes them.
        if (label && label->parent() && label->parent()->parent() == statusBar_
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            sbStatusBar_PanelClick(label->objectName());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Dispatch -----------------------------------------------------------------

void frmMain::abreVentana(const QString& nombre, Como como, Despues despues)
{
    // Windows that work on the current contract need both EMPRESA and CONTRATO set; otherwise the
    // user is told and nothing opens.
    if (trabajaConContratoActual(nombre) && (G::EMPRESA.isEmpty() || G::CONTRATO.isEmpty())) {
        avisos::sinContratoActual();
        return;
    }
    QWidget* window = ventanaPorNombre(nombre);
    // Null means ventanaPorNombre has already told the user.
    if (!window)
        return;
    // A window that refuses to open has said why: nothing more to do.
    bool abierta = false;
    switch (como) {
    case Como::Hija:
        abierta = platform::showMdiChild(*window);
        break;
    case Como::ModalPropiaOculta:
        // Hidden before the modal open.
        window->setVisible(false);
        // An empty optional from openModal means the window did not open.
        abierta = platform::openModal(*window, this).has_value();
        break;
    case Como::ModalPropia:
        abierta = platform::openModal(*window, this).has_value();
        break;
    }
    if (!abierta)
        return;
    // The follow-up runs only after a successful open.
    switch (despues) {
    case Despues::Nada:
        break;
    case Despues::Cascada:
        area_->cascadeSubWindows();
        break;
    case Despues::RefrescaUsuario:
        BarraEstadoActualizaUsuarioActual();
        break;
    case Despues::RefrescaEmpresaContrato:
        BarraEstadoActualizaEmprActual();
        BarraEstadoActualizaCtoActual();
        break;
    }
}

void frmMain::Toolbar1_ButtonClick(const QString& key)
{
    handler("Toolbar1_ButtonClick", [&] {
        // The key is turned into a destination by MainDispatch; each action is handled inside this
        // one guarded handler.
        const Destino destino = destinoBoton(key);
        switch (destino.accion) {
        case Accion::Ninguna:
            break;
        case Accion::Abre:
            abreVentana(destino.apertura.ventana, destino.apertura.como, destino.apertura.despues);
            break;
        case Accion::PagadoresDefecto:
            CargaFormularioPagadoresDefecto();
            break;
        case Accion::UsuariosDefecto:
            CargaFormularioUsuariosDefecto();
            break;
        case Accion::Salir:
            Salir_Tarvo();
            break;
        }
    });
}

void frmMain::Toolbar1_ButtonMenuClick(const QString& key)
{
    handler("Toolbar1_ButtonMenuClick", [&] {
        const Destino destino = destinoMenuBoton(key);
        // Only destinations that open a window act here; any other action from a drop-down item
        // does nothing.
        if (destino.accion == Accion::Abre)
            abreVentana(destino.apertura.ventana, destino.apertura.como, destino.apertura.despues);
    });
}

void frmMain::CargaFormularioUsuariosDefecto()
{
    handler("CargaFormularioUsuariosDefecto", [this] {
        // Initial values are reloaded first, so the stored default form choice is current when the
        // window name is picked.
        G::CargarValoresIniciales(QString());
        abreVentana(ventanaUsuariosDefecto(G::USUARIOSFORMDEFECTO), Como::Hija, Despues::Nada);
    });
}

void frmMain::CargaFormularioPagadoresDefecto()
{
    handler("CargaFormularioPagadoresDefecto", [this] {
        G::CargarValoresIniciales(QString());
        abreVentana(ventanaPagadoresDefecto(G::PAGADORESFORMDEFECTO), Como::Hija, Despues::Nada);
    });
}

void frmMain::menuConfiguracion(const QString& item)
{
    // An item with no destination returns before any handler or access check.
    const std::optional<Apertura> apertura = aperturaConfiguracion(item);
    if (!apertura)
        return;
    // The procedure name is the item name plus "_Click", e.g. "mnuTiposIVa_Click".
    handler((item + QStringLiteral("_Click")).toLatin1().constData(), [&] {
        // Without administrator access nothing opens.
        if (!app::Sesion::AccesoAdministrador())
            return;
        abreVentana(apertura->ventana, apertura->como, apertura->despues);
    });
}

void frmMain::Salir_Tarvo()
{
    handler("Salir_Tarvo", [this] {
        bool exceptoOpciones = false;
        // CerradasVentanas is asked with exceptoOpciones false; while windows are open the user is
        // told to close them and nothing else happens.
        if (!app::FGenerales::CerradasVentanas(exceptoOpciones)) {
            platform::MsgBox(QStringLiteral("Antes de salir de ") + app::appTitle()
                                 + QStringLiteral(" cierre todas las ventanas."),
                             mb::Exclamation + mb::OKOnly, app::appTitle());
            return;
        }
        // Only Yes closes the database and unloads this form.
        if (platform::MsgBox(QStringLiteral("¿Desea abandonar la aplicación?"),
                             mb::YesNo + mb::Question + mb::DefaultButton1, QStringLiteral("Salir de Tarvo"))
            == mb::Yes) {
            app::DataEnv::closeTARVO();
            platform::unloadForm(this);
        }
        // Library objects are released after the question, with any error ignored.
        platform::ignoringErrors(platform::anyError, [] { app::Objetos::LiberaObjetosLibreria(); });
    });
}

// --- Edit, print, windows, help ------------------------------------------------

QWidget* frmMain::ventanaActiva() const
{
    // The current child is preferred, then the active one; with no child the result is null.
    QMdiSubWindow* sub = area_->currentSubWindow();
    if (!sub)
        sub = area_->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void frmMain::mnuEditUndo_Click()
{
    handler("mnuEditUndo_Click", [this] {
        QWidget* window = ventanaActiva();
        // With no child open, ObjectVariableNotSet is raised and reported through the handler's
        // error box.
        if (!window)
            throw VbError(platform::vberr::ObjectVariableNotSet);
        // A grid row being typed or added is what the clerk undoes: the
        // grid's own Escape undoes it through its navigator.
        QWidget* typing = window->focusWidget();
        // Escape is sent as a press and a release to the focused widget, as a keystroke would be.
        if (rowBeingTypedIn(typing)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(typing, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(typing, &release);
            return;
        }
        // The navigator leaves what is being typed for its undo button, so
        // it is thrown away unchecked, as the button's click does.
        if (auto* navegador = window->findChild<QWidget*>(QStringLiteral("NavegadorReg1"))) {
            // RecordUndo is called by name through the meta-object system; if the navigator has no
            // such invokable member, ObjectDoesNotSupportMember is raised.
            if (!QMetaObject::invokeMethod(navegador, "RecordUndo", Qt::DirectConnection))
                throw VbError(platform::vberr::ObjectDoesNotSupportMember);
            return;
        }
        QWidget* control = window->focusWidget();
        if (!control)
            throw VbError(platform::vberr::ObjectVariableNotSet);
        // Last resort: the focused control gets focus and an Escape press and release.
        control->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &release);
    });
}

void frmMain::imprime(const QString& titulo, bool requiereVentanaHija)
{
    platform::ignoringErrors(platform::anyError, [&] {
        // Printing needs an open child; page setup does not, so it always shows the dialog.
        if (requiereVentanaHija && !ventanaActiva())
            return;
        dialogoImpresora(titulo);
    });
}

void frmMain::mosaico(Qt::Orientation orientacion)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area_->subWindowList())
        if (!sub->isHidden() && !sub->isMinimized())
            windows.append(sub);
    if (windows.isEmpty())
        return;
    // The viewport rectangle is the room the child windows share.
    const QRect room = area_->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* sub = windows.at(i);
        // A maximised child is restored to normal first, so it takes the geometry set below.
        if (sub->isMaximized())
            sub->showNormal();
        if (orientacion == Qt::Horizontal) {
            // One above the other, each as wide as the frame.
            const int h = room.height() / count;
            // Example: 601 pixels high, 3 windows: h = 200, tops at 0, 200 and 400; the last gets
            // 601 - 400 = 201, absorbing the remainder.
            sub->setGeometry(0, i * h, room.width(), i == count - 1 ? room.height() - i * h : h);
        } else {
            // Side by side, each as tall as the frame.
            const int w = room.width() / count;
            // The same split across the width, the last window absorbing the remainder.
            sub->setGeometry(i * w, 0, i == count - 1 ? room.width() - i * w : w, room.height());
        }
    }
}

void frmMain::organizaIconos()
{
    const QRect room = area_->viewport()->rect();
    int x = 0;
    int row = 0;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        // Only visible, minimised windows are placed; every other window keeps its place.
        if (sub->isHidden() || !sub->isMinimized())
            continue;
        const QSize icon = sub->size();
        // Wraps to a new row only after the first icon of a row: with 160-wide icons in 400
        // pixels, the third icon starts row 1 at x = 0.
        if (x > 0 && x + icon.width() > room.width()) {
            x = 0;
            ++row;
        }
        // Rows stack upward from the bottom: row 0 sits one icon height above the bottom edge, row
        // 1 two.
        sub->move(x, room.height() - (row + 1) * icon.height());
        x += icon.width();
    }
}

void frmMain::mnuHelpContents_Click()
{
    handler("mnuHelpContents_Click", [this] {
        // Titled with this window's title, not the application title.
        platform::MsgBox(QStringLiteral("No se puede mostrar el contenido de la Ayuda."), mb::Information + mb::OKOnly,
                         windowTitle());
    });
}

// --- Status bar -----------------------------------------------------------------

void frmMain::BarraEstadoBorraMsj() { panel(QStringLiteral("General"))->setText(QString()); }

// Writes to the spring panel, which takes the width the other panels leave.
void frmMain::BarraEstadoEscribeMsj(const QString& msg) { panel(QStringLiteral("General"))->setText(msg); }

void frmMain::BarraEstadoActualizaEmprActual()
{
    handler("BarraEstadoActualizaEmprActual", [this] {
        const QString text = BarraEstado::textoEmpresa();
        QLabel* p = panel(QStringLiteral("Empresa"));
        p->setText(text);
        // The tooltip repeats the text, so a name cut off at the strip's edge can still be read.
        p->setToolTip(text);
    });
}

void frmMain::BarraEstadoActualizaCtoActual()
{
    handler("BarraEstadoActualizaCtoActual", [this] {
        const QString text = BarraEstado::textoContrato();
        QLabel* p = panel(QStringLiteral("Contrato"));
        p->setText(text);
        p->setToolTip(text);
    });
}

void frmMain::BarraEstadoActualizaUsuarioActual()
{
    handler("BarraEstadoActualizaUsuarioActual", [this] {
        QLabel* p = panel(QStringLiteral("Usuario"));
        p->setText(BarraEstado::textoUsuario());
        p->setToolTip(p->text());
    });
}

void frmMain::SeleccionaContratoActual()
{
    handler("SeleccionaContratoActual", [this] {
        bool exceptoOpciones = false;
        // The contract may change only with every window closed.
        if (!app::FGenerales::CerradasVentanas(exceptoOpciones)) {
            platform::MsgBox(QStringLiteral("Para cambiar el Contrato actual deben estar cerradas todas las ventanas de "
                                            "la aplicación."),
                             mb::Exclamation + mb::OKOnly, app::appTitle());
            return;
        }
        // Without the picker the user is told so instead of asked to choose.
        const QString pickerName = QStringLiteral("frmCONTRATOS_CONSULTA");
        // Checked before the "Seleccione" prompt, so the user is never asked to choose when the
        // picker cannot open.
        if (!platform::hasFormMaker(pickerName)) {
            avisaVentanaNoDisponible(pickerName);
            return;
        }
        platform::MsgBox(QStringLiteral("Seleccione un Contrato..."), mb::Information + mb::OKOnly, app::appTitle());

        // The company is copied and the selection cleared, so an earlier choice cannot be mistaken
        // for this one.
        const QString empresa = G::EMPRESA;
        G::CodContratoSeleccionado.clear();
        QWidget* picker = ventanaPorNombre(pickerName);
        if (!picker)
            return;
        // The picker gets the company before it is shown modally.
        picker->setProperty("CodEmpresa", empresa);
        platform::showModal(*picker);

        // Read, then cleared; empty means nothing was chosen and the current contract stays.
        const QString elegido = G::CodContratoSeleccionado;
        G::CodContratoSeleccionado.clear();
        if (elegido.isEmpty())
            return;
        G::CONTRATO = elegido;
        // The client is looked up from the company and the chosen contract; both are saved before
        // the panel is refreshed.
        G::CLIENTE = app::FBDatos::NIF_CLIENTEdeCOD_CTO(empresa, elegido);
        G::GuardarIniCLIENTE();
        G::GuardarIniCONTRATO();
        BarraEstadoActualizaCtoActual();
    });
}

void frmMain::sbStatusBar_PanelClick(const QString& key)
{
    // Only the Contrato panel responds to clicks.
    if (key != QStringLiteral("Contrato"))
        return;
    SeleccionaContratoActual();
    BarraEstadoActualizaCtoActual();
}

} // namespace shell
