#pragma once
// " Estados de los Recibos": sets the receipt state of the direct-debit
// invoices of one billing run, of all of them or of those in a chosen
// receipt state (rules in EstadosReciboReglas.h). Opened only by the
// billing engine (billing::ActualizaEstadosRecibos), which hands it the
// run's invoices; it writes through that recordset, all the invoices of a
// pass in one transaction.

#include "billing/EstadosDialogo.h"

#include "platform/Forms.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace platform::controls {
class FormsComboBox;
}

namespace runs {

class frmESTADOSRECIBO : public QDialog, public platform::FormBase, public billing::DialogoEstados {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmESTADOSRECIBO"); }
    explicit frmESTADOSRECIBO(QWidget* parent = nullptr);
    ~frmESTADOSRECIBO() override;

    platform::controls::FormsComboBox* cmbEstadoIni() const { return cmbEstadoIni_; }
    platform::controls::FormsComboBox* cmbEstadoFin() const { return cmbEstadoFin_; }
    QRadioButton* optTodos() const { return optTodos_; }
    QRadioButton* optSelEstado() const { return optSelEstado_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    void formLoad() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOK_Click();
    // One pass; errors are shown here.
    void ActualizaRecibos();

    QGroupBox* frame1_;
    QGroupBox* frame2_;
    platform::controls::FormsComboBox* cmbEstadoIni_;
    QRadioButton* optSelEstado_;
    QRadioButton* optTodos_;
    platform::controls::FormsComboBox* cmbEstadoFin_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

} // namespace runs
