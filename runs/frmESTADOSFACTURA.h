#pragma once
// " Estados de las Facturas de Pagador": moves the invoices of one billing
// run from one invoice state to another and sets, clears or keeps their
// dates (rules in EstadosFacturaReglas.h). Opened only by the billing
// engine (billing::ActualizaEstadosFacturas), which hands it the run's
// invoices and the payment term; it writes through that recordset, all the
// invoices of a pass in one transaction.

#include "billing/EstadosDialogo.h"
#include "runs/EstadosFacturaReglas.h"

#include "platform/Forms.h"
#include "platform/db/DataControl.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform::controls {
class DataCombo;
class DatePicker;
class FormsComboBox;
} // namespace platform::controls

namespace runs {

class frmESTADOSFACTURA : public QDialog, public platform::FormBase, public billing::DialogoEstadosFactura {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmESTADOSFACTURA"); }
    explicit frmESTADOSFACTURA(QWidget* parent = nullptr);

    // Checks the choices and dates; shows the first failure and moves the
    // focus to the field at fault.
    bool CompruebaDatos();
    // "&Aceptar": checks, asks, changes the invoices, reports.
    void ActualizaFacturas();

    platform::controls::FormsComboBox* cmbEstadoIni() const { return cmbEstadoIni_; }
    platform::controls::DataCombo* cmbEstadoFin() const { return cmbEstadoFin_; }
    platform::db::DataControl& datEstadoFinRS() { return datEstadoFin_; }
    QCheckBox* casilla(EstadosFactura::Grupo grupo) const { return grupos_[grupo].casilla; }
    QLabel* etiqueta(EstadosFactura::Grupo grupo) const { return grupos_[grupo].etiqueta; }
    platform::controls::DatePicker* fecha(EstadosFactura::Grupo grupo) const { return grupos_[grupo].fecha; }
    // Null for the issue date, which has no options.
    QFrame* marco(EstadosFactura::Grupo grupo) const { return grupos_[grupo].marco; }
    QRadioButton* opcTodas(EstadosFactura::Grupo grupo) const { return grupos_[grupo].todas; }
    QRadioButton* opcSoloNulos(EstadosFactura::Grupo grupo) const { return grupos_[grupo].soloNulos; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct GrupoFecha {
        QCheckBox* casilla = nullptr;
        QLabel* etiqueta = nullptr;
        platform::controls::DatePicker* fecha = nullptr;
        QFrame* marco = nullptr;
        QRadioButton* todas = nullptr;
        QRadioButton* soloNulos = nullptr;
    };

    void FiltraEstadosFin();
    void cmbEstadoFin_Change();
    void ver_FechaEmision_Click();
    // The focus handlers of the dates (the collection date has none).
    void fechaGotFocus(EstadosFactura::Grupo grupo);
    // Moves the focus to the date, running its focus handler once.
    void enfocaFecha(EstadosFactura::Grupo grupo);
    void borraGrupo(EstadosFactura::Grupo grupo);
    void fuerzaGrupo(EstadosFactura::Grupo grupo);
    std::optional<QDate> valorFecha(EstadosFactura::Grupo grupo) const;
    void ponFecha(EstadosFactura::Grupo grupo, const std::optional<QDate>& fecha);
    EstadosFactura::FechaNueva fechaNueva(EstadosFactura::Grupo grupo) const;
    void cmdCancel_Click();

    platform::db::DataControl datEstadoFin_;
    QGroupBox* frame1_;
    QGroupBox* frame2_;
    platform::controls::FormsComboBox* cmbEstadoIni_;
    platform::controls::DataCombo* cmbEstadoFin_;
    std::array<GrupoFecha, EstadosFactura::kGrupos> grupos_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    int focosAtendidos_ = 0;
};

} // namespace runs
