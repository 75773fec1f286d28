#pragma once
// The contract window: the contracts of one client of one company
// (CONTRATOS), one at a time, with the contract's billable concepts and
// their groups (CONCEPTOS, CONCEPTOS_GRUPOS), its invoice counters per year
// (NUMFACT) and its named options (CONTRATOS_OPCIONES) in grids on its
// pages, each grid with its own navigator.
//
// CodEmpresa and NifCliente (properties, set by the opener before showing)
// name the client; both empty means the working state's EMPRESA and
// CLIENTE. Without a company and a client the window says it cannot open
// and unloads itself. A client without contracts opens on a new contract.
// Closing clears both.
//
// The contract is saved only after the counters and the concepts
// navigators have saved their pending rows; the contract does not move
// while either has unsaved changes. The options grid writes its row when
// the grid leaves it or its navigator saves; nothing else asks it.

#include "forms/RecordWindow.h"

#include "platform/Variant.h"
#include "platform/db/DataControl.h"

#include <QHash>
#include <QString>

#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace platform::controls {
class BoundCheckBox;
class BoundComboBox;
class BoundTextBox;
class DataCombo;
class DataGrid;
class DataList;
class DatePicker;
class MaskedEdit;
} // namespace platform::controls

namespace regista {
class RegistaReg2;
}

namespace forms {
struct UniqueCode;
}

namespace masterdata {

class frmCONTRATOS : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString NifCliente MEMBER NifCliente)
public:
    explicit frmCONTRATOS(QWidget* parent = nullptr);
    ~frmCONTRATOS() override;

    static QString formName() { return QStringLiteral("frmCONTRATOS"); }

    // The company and client whose contracts are shown.
    QString CodEmpresa;
    QString NifCliente;

    // Reloads the sub-grids; the navigator shows an unchanged record as such.
    Q_INVOKABLE void ActualizaForm();
    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override;

    // --- Display rules and checks ---------------------------------------------
    // Colour of the state and the state date shown for "A", "P" and "B".
    void ControlESTADOVisible();
    // The rate or the exemption text, as the exemption box says.
    void ControlIvaVisible();
    // True when the VAT settings stopped the save (after the message).
    bool ControlIvaValor();
    // True when a date stopped the save (after the library's message).
    bool ControlFechas();

    // Reloads profiles, concepts, groups, counters and options of the
    // current contract, each grid kept on its row and sort when it can.
    bool FiltraSubforms();
    // The row checks of the three grids.
    bool ValidadoCONCEPTOS();
    bool ValidadoNUMFACT();
    bool ValidadoCONTRATOS_OPCIONES();

    // The profiles of the current contract with their amounts.
    bool FiltraPerfiles();
    // The openers: the profiles window (modal, on profile when not empty),
    // the users and payers windows (child windows), the user groups and
    // leaving reasons (modal, without owner), each handed the company and
    // contract shown; none opens while the contract has unsaved changes.
    void EditarPerfil(const QString& profile);
    void EditarUsuarios();
    void EditarPagadores();
    void EditarGruposUsuarios();
    void EditarMotBajaUsus();
    // "Grupos de &Conceptos": the contract's concept groups, as the user
    // groups are opened, for an application user of the group "ADMIN" only.
    void EditarGruposConceptos();

    // The refresh button: the record read again, then the sub-grids.
    void cmdRefresh_Click();
    // The group list over the concept's "Grupo" or "Nombre Grupo" cell.
    void grdDataGridCONCEPTOS_ButtonClick(int colIndex);
    void DLstCOD_CONCEPTOGR_Click();

    // --- Parts ----------------------------------------------------------------
    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtCOD_EMPRESA_; }
    platform::controls::MaskedEdit* MkCOD_CTO() const { return MkCOD_CTO_; }
    platform::controls::DataCombo* DCmESTADO_CTO() const { return DCmESTADO_CTO_; }
    platform::controls::DataCombo* DCmTIVA_CTO() const { return DCmTIVA_CTO_; }
    platform::controls::DatePicker* DTPFECEST_CTO() const { return DTPFECEST_CTO_; }
    QLabel* lblFechaBaja() const { return lblFechaBaja_; }
    QLabel* lblTipoIva() const { return lblTipoIva_; }
    QLabel* lblTextoExencion() const { return lblTextoExencion_; }
    platform::controls::DataGrid* grdDataGridCONCEPTOS() const { return grdDataGridCONCEPTOS_; }
    platform::controls::DataGrid* grdDataGridNUMFACT() const { return grdDataGridNUMFACT_; }
    platform::controls::DataGrid* grDataGridContratosOpciones() const { return grDataGridContratosOpciones_; }
    regista::RegistaReg2* NavegadorReg2Conceptos() const { return NavegadorReg2Conceptos_; }
    regista::RegistaReg2* NavegadorReg2NumFact() const { return NavegadorReg2NumFact_; }
    regista::RegistaReg2* NavegadorReg2CtosOpciones() const { return NavegadorReg2CtosOpciones_; }
    platform::controls::DataList* DLstCOD_CONCEPTOGR() const { return DLstCOD_CONCEPTOGR_; }
    platform::controls::DataGrid* grdDataGridPERFILES() const { return grdDataGridPERFILES_; }
    bool rereadPending() const { return releer_; }

protected:
    void formLoad() override;
    void clearContext() override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // Its sub-window brought forward in the main window's area.
    void windowActivated() override;
    // The activation when the clerk comes back from another window: the
    // sub-grids read again (none the first time, after loading).
    void rereadOnComingBack();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A new contract begun without a client (none current then) takes the
    // client the client window's "Contratos del cliente" hands over, else
    // the current company and client once the working state names one: the
    // window runs it whenever it is activated, so a client chosen meanwhile
    // reaches the contract being typed.
    void tomaClienteActual();
    // One grid of the window with its data control and navigator.
    struct SubGrid {
        platform::db::DataControl* dat = nullptr;
        platform::controls::DataGrid* grid = nullptr;
        regista::RegistaReg2* nav = nullptr;
    };

    // The header's fields on their grid.
    QGridLayout* buildHeader();
    QWidget* buildGeneralPage(QWidget* page);
    QWidget* buildBillingPage(QWidget* page);
    // The counters grid with its navigator, in their frame.
    QWidget* buildCountersFrame(QWidget* parent);
    void buildConceptsPage(QWidget* page);
    void buildOptionsPage(QWidget* page);
    void buildProfilesPage(QWidget* page);
    // The groups and leaving-reasons buttons on the general page, the users
    // and payers buttons on the bottom bar.
    void buildDependentButtons(QWidget* generalPage, QHBoxLayout& bottomBar);
    forms::WindowMembers contractMembers() const;
    // The window of that name with the contract's members set; null after
    // the save-or-undo refusal or when this version has none.
    QWidget* contractWindow(const QString& name);
    void showChild(const QString& procedure, const QString& name);
    void showModalEditor(const QString& procedure, const QString& name);
    // The window the activation hands over to: profiles, else payers, else
    // users, when loaded.
    void chooseDependentWindow();
    // True (after the message) while the profiles window is loaded.
    bool refusesCloseWhileProfilesOpen();
    // Key filters and display rules of the fields.
    void connectFields();
    void connectRecordEvents();
    void connectConceptsGrid();
    void connectCountersGrid();
    void connectOptionsGrid();
    // The refusal shared by every sub-grid: true (after the message) while
    // the contract has unsaved changes.
    bool refusesWhileContractChanged();
    // The before-update and leave checks of a grid with its row check.
    void connectRowCheck(platform::controls::DataGrid& grid, regista::RegistaReg2& navigator,
                         bool (frmCONTRATOS::*check)());
    // Focus on any control inside container brings page forward (the
    // navigators' buttons).
    void followPageWithin(QWidget& container, int page);
    void setUpNavigator(const SubGrid& sub);
    void reloadGrid(const SubGrid& sub, const QString& source);
    void reloadGroups(const QString& company, const QString& contract);
    // Company and contract of the current contract row.
    QString currentValue(const QString& column) const;
    void fillKey(platform::db::Recordset& rs);
    // The grid's code column (field of table), which no other row of the
    // contract may hold.
    forms::UniqueCode codigoDeLaRejilla(platform::controls::DataGrid& grid, const QString& table,
                                        const QString& field) const;
    void reread();
    // Before the write: an active contract keeps no state date.
    void clearActiveStateDate();
    void discardAndClose(platform::db::DataControl& dat);
    QString estado() const;
    // The leave check of the focused grid or field; false when it refused.
    bool validateFocusedControl();

    platform::db::DataControl datConceptosRS_;
    platform::db::DataControl datCONCEPTOS_GRUPOSrs_;
    platform::db::DataControl datNumFactRS_;
    platform::db::DataControl datContratosOpciones_;
    platform::db::DataControl datPerfilesRS_;

    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtNIF_CLIENTE_ = nullptr;
    platform::controls::BoundTextBox* TxtNOMBRE_CLIENTE_ = nullptr;
    platform::controls::MaskedEdit* MkCOD_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtOBJ_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtPREFIJOCODUSU_CTO_ = nullptr;

    platform::controls::DatePicker* DTP_FECINI_CTO_ = nullptr;
    platform::controls::DatePicker* DTP_FECFIN_CTO_ = nullptr;
    platform::controls::DataCombo* DCmESTADO_CTO_ = nullptr;
    QLabel* lblFechaBaja_ = nullptr;
    platform::controls::DatePicker* DTPFECEST_CTO_ = nullptr;
    platform::controls::BoundComboBox* CmbNPROMAX_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtOBSV_ = nullptr;
    QPushButton* cmdGruposConceptos_ = nullptr;

    platform::controls::BoundCheckBox* chkEXENTOIVA_CTO_ = nullptr;
    QLabel* lblTipoIva_ = nullptr;
    platform::controls::DataCombo* DCmTIVA_CTO_ = nullptr;
    platform::controls::BoundCheckBox* chkPRECIOIVAINC_CTO_ = nullptr;
    QLabel* lblTextoExencion_ = nullptr;
    platform::controls::BoundTextBox* txtTEXTEXENTOIVA_CTO_ = nullptr;
    platform::controls::BoundComboBox* CmbINFDETFACT_CTO_ = nullptr;
    platform::controls::BoundCheckBox* chkGENFACTCERO_CTO_ = nullptr;
    platform::controls::BoundComboBox* CmbVENCPAG_CTO_ = nullptr;
    platform::controls::DataCombo* DCmFORPAG_CTO_ = nullptr;
    platform::controls::DataCombo* DCmPERFACT_CTO_ = nullptr;
    platform::controls::DataCombo* DCmTIPONUMFACTUSUS_CTO_ = nullptr;
    platform::controls::DataCombo* DCmTIPONUMFACT_CTO_ = nullptr;
    platform::controls::DataCombo* DCmTIPODOCUMENTOCLI_CTO_ = nullptr;
    platform::controls::DataCombo* DCmTIPODOCUMENTOUSU_CTO_ = nullptr;

    platform::controls::DataGrid* grdDataGridNUMFACT_ = nullptr;
    regista::RegistaReg2* NavegadorReg2NumFact_ = nullptr;
    platform::controls::DataGrid* grdDataGridCONCEPTOS_ = nullptr;
    regista::RegistaReg2* NavegadorReg2Conceptos_ = nullptr;
    platform::controls::DataList* DLstCOD_CONCEPTOGR_ = nullptr;
    platform::controls::DataGrid* grDataGridContratosOpciones_ = nullptr;
    regista::RegistaReg2* NavegadorReg2CtosOpciones_ = nullptr;
    QPushButton* cmdRefresh_ = nullptr;
    platform::controls::DataGrid* grdDataGridPERFILES_ = nullptr;
    QPushButton* CmdEditarPerfil_ = nullptr;
    QPushButton* CmdEditarUsuarios_ = nullptr;
    QPushButton* CmdEditarPagadores_ = nullptr;
    QPushButton* CmdMotBajaPag_ = nullptr;
    QPushButton* CmdMotBajaUsu_ = nullptr;
    bool frameWatched_ = false;

    SubGrid conceptos_;
    SubGrid numFact_;
    SubGrid opciones_;
    // Group names by code, of the current contract.
    QHash<QString, QString> nombresGrupo_;
    bool releer_ = false;      // the concept rows are read again after the next write
    // The concept row written since the last re-read: the moves up to the
    // grid's after-update (the move off the row writes it) keep the flag;
    // the re-read stays on the row moved to, or comes back to this one when
    // the move left the rows.
    std::optional<platform::Variant> filaEscrita_;
    bool recienCargado_ = false;
};

} // namespace masterdata
