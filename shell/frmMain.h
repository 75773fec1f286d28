#pragma once
// The program's multi-document main window: menus, toolbar Toolbar1, status
// bar sbStatusBar and the grid popup mnuGrid. Record windows open inside it
// as child windows; dialogs open modally over it. It opens the first window
// of every road by name (platform::formByName), gates the configuration
// items to the group "ADMIN", keeps its position in the settings store
// ("Settings": MainLeft, MainTop, MainWidth, MainHeight, twips), runs the
// automatic backups and owns the exit.
//
// Loading (formLoad, before the first showing or at platform::loadForm):
// position (maximised when none is stored), settings reloaded, backup at moment 1, status-bar panels, the
// connection TARVO opened when closed. Closing (by Salir_Tarvo or by the
// frame, which asks nothing): the child windows close first, and one that
// refuses keeps everything open; then, unless minimised, position and
// settings are written, TARVO is closed and the moment-2 backup runs.
//
// Other windows call the status-bar procedures by name on the loaded frmMain:
//   QMetaObject::invokeMethod(platform::findForm("frmMain"), "BarraEstadoActualizaEmprActual");

#include "platform/Forms.h"
#include "shell/MainDispatch.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace shell {

class frmMain : public QMainWindow, public platform::FormBase {
    Q_OBJECT
public:
    // The window's name in the window registry.
    static QString formName() { return QStringLiteral("frmMain"); }

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // --- Replaceable services (tests record calls through them) ----------
    // BDControl.GestionCopiaSeguridad(moment, automatic).
    std::function<void(std::int16_t momento, bool automatica)> copiaSeguridad;
    // The printer dialog titled `titulo`; throws when the user cancels.
    std::function<void(const QString& titulo)> dialogoImpresora;
    // The library's NIF and bank-account checker (modal).
    std::function<void()> verificadorNIFyCCC;

    // --- Parts of the window ----------------------------------------------
    QMdiArea* areaMdi() const { return area_; }
    QToolBar* Toolbar1() const { return toolbar_; }
    QStatusBar* sbStatusBar() const { return statusBar_; }
    QMenu* mnuGrid() const { return gridMenu_; }
    // A status-bar panel by its key ("General", "Fecha", "Hora", "Empresa",
    // "Contrato", "Usuario"); null for another key.
    QLabel* panel(const QString& key) const;
    // A menu item by its name ("mnuEditCut"); a menu's own action by the
    // menu's name ("mnuFile"); null when none.
    QAction* menuItem(const QString& name) const;
    // A toolbar button by its key ("Pagadores").
    QToolButton* toolbarButton(const QString& key) const;

    // --- Handlers ------------------------------------------------------------
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(const QString& key);
    void Salir_Tarvo();
    // A click on a status-bar panel.
    void sbStatusBar_PanelClick(const QString& key);

public slots:
    // Status bar: the message panel, the company, contract and user panels,
    // and the choice of the current contract.
    void BarraEstadoBorraMsj();
    void BarraEstadoEscribeMsj(const QString& msg);
    void BarraEstadoActualizaEmprActual();
    void BarraEstadoActualizaCtoActual();
    void BarraEstadoActualizaUsuarioActual();
    void SeleccionaContratoActual();

protected:
    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    void refreshClock();
    void fillWindowMenu();

    // Opens a window of the tables by name.
    void abreVentana(const QString& nombre, MainDispatch::Como como, MainDispatch::Despues despues);
    void CargaFormularioUsuariosDefecto();
    void CargaFormularioPagadoresDefecto();
    void menuConfiguracion(const QString& item);
    // "Edición" > "Deshacer": the grid row being typed in the active window
    // (its grid's Escape), else its record navigator's undo, else Escape in
    // its focused control.
    void mnuEditUndo_Click();
    void mnuHelpContents_Click();
    void imprime(const QString& titulo, bool requiereVentanaHija);
    void mosaico(Qt::Orientation orientacion);
    void organizaIconos();
    QWidget* ventanaActiva() const;
    void descarga();

    QMdiArea* area_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QTimer* clock_ = nullptr;
    QList<QAction*> windowListActions_;
};

} // namespace shell
