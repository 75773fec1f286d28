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

#include "masterdata/RecordWindow.h"

#include "platform/db/DataControl.h"

#include <QHash>
#include <QString>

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

namespace masterdata {

class frmCONTRATOS : public RecordWindow {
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
    bool rereadPending() const { return releer_; }

protected:
    void formLoad() override;
    void clearContext() override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // One grid of the window with its data control and navigator.
    struct SubGrid {
        platform::db::DataControl* dat = nullptr;
        platform::controls::DataGrid* grid = nullptr;
        regista::RegistaReg2* nav = nullptr;
    };

    void buildHeader();
    QWidget* buildGeneralPage(QWidget* page);
    QWidget* buildBillingPage(QWidget* page);
    void buildConceptsPage(QWidget* page);
    void buildOptionsPage(QWidget* page);
    void bindFields();
    void connectRecordEvents();
    void connectConceptsGrid();
    void connectCountersGrid();
    void connectOptionsGrid();
    // The refusal shared by every sub-grid: true (after the message) while
    // the contract has unsaved changes.
    bool refusesWhileContractChanged();
    // The before-update and leave checks of a grid with its row check.
    void connectRowCheck(platform::controls::DataGrid& grid, QWidget& navigator, bool (frmCONTRATOS::*check)());
    void setUpNavigator(const SubGrid& sub);
    void reloadGrid(const SubGrid& sub, const QString& source);
    void reloadGroups(const QString& company, const QString& contract);
    // Company and contract of the current contract row.
    QString currentValue(const QString& column) const;
    void fillKey(platform::db::Recordset& rs);
    void reread();
    // Before the write: an active contract keeps no state date.
    void clearActiveStateDate();
    void discardAndClose(platform::db::DataControl& dat);
    QString estado() const;

    platform::db::DataControl datConceptosRS_;
    platform::db::DataControl datCONCEPTOS_GRUPOSrs_;
    platform::db::DataControl datNumFactRS_;
    platform::db::DataControl datContratosOpciones_;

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

    SubGrid conceptos_;
    SubGrid numFact_;
    SubGrid opciones_;
    // Group names by code, of the current contract.
    QHash<QString, QString> nombresGrupo_;
    bool releer_ = false;      // the concept rows are read again after the next write
    bool recienCargado_ = false;
};

} // namespace masterdata
