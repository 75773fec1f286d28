#pragma once
// The shape of the user and payer report-parameter windows (" Parámetros
// Informe" + ": " + title): the company and contract of the report, the
// user state ("Todos", "Alta", "Baja") and a date range on the joining or
// the leaving date, and "&Emitir".
//
// The launcher sets CodEmpresa, CodContrato, GrupoInforme, Informe and
// TituloInforme before showing it; at load an empty company becomes the
// current one and, separately, an empty contract the current one. Every
// end of the window empties the five.
//
// "&Emitir" checks the range (when one is chosen) and runs the subclass's
// launch. abreYMuestra opens a report command of the data environment
// whose sources the subclass set; without rows it says so and the window
// stays open; with rows the window unloads and the report shows modally.

#include "forms/CriteriosInforme.h"

#include "platform/ErrorReport.h"
#include "platform/Forms.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace platform::controls {
class BoundTextBox;
class DatePicker;
class OptionGroup;
} // namespace platform::controls

namespace platform::db {
class Recordset;
}

namespace platform::report {
class Report;
}

namespace forms {

class ParametrosInforme : public QDialog, public platform::FormBase {
    Q_OBJECT
    // The report launcher sets them by name.
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString GrupoInforme MEMBER GrupoInforme)
    Q_PROPERTY(QString Informe MEMBER Informe)
    Q_PROPERTY(QString TituloInforme MEMBER TituloInforme)
public:
    QString CodEmpresa;
    QString CodContrato;
    QString GrupoInforme;
    QString Informe;
    QString TituloInforme;

    QLabel* lblCabecera() const { return lblCabecera_; }
    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtCodEmpresa_; }
    platform::controls::BoundTextBox* txtCTO() const { return txtCto_; }
    platform::controls::BoundTextBox* txtOBJ_CTO() const { return txtObjCto_; }
    platform::controls::OptionGroup* optEstado() const { return optEstado_; }
    platform::controls::OptionGroup* optFechas() const { return optFechas_; }
    QLabel* lblFechas(int index) const { return index == 0 ? lblEntre_ : lblY_; }
    platform::controls::DatePicker* dtpFECHAINI() const { return dtpInicio_; }
    platform::controls::DatePicker* dtpFECHAFIN() const { return dtpFin_; }
    QPushButton* OKButton() const { return okButton_; }
    QPushButton* cmdClose() const { return cmdClose_; }

    // The options as chosen, with the company and contract of the window.
    OpcionesInforme opciones() const;

public slots:
    void OKButton_Click();
    void cmdClose_Click();

protected:
    explicit ParametrosInforme(const QString& formName, QWidget* parent = nullptr);
    ~ParametrosInforme() override;

    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;

    // "&Emitir" after the range passed its checks.
    virtual void LanzaInforme() = 0;

    // Opens `comando`; false (and the window stays open) when it does not
    // open (MsjNoEsPosibleRealizarOperacionConsulteProveeedor with the
    // error's number and description) or has no rows
    // (MsjFiltro_NoExistenResgistrosParaFiltro). Otherwise unloads the
    // window, lets `prepara` set the layout `informe` up from the first
    // row, refreshes it and shows it modally; errors from there on reach the
    // caller, the window already gone.
    bool abreYMuestra(const QString& comando, QString informe,
                      const std::function<void(platform::report::Report&, platform::db::Recordset&)>& prepara = {});

    const platform::ErrorContext errorContext_;

private:
    bool ValidadoRegistro();
    void ControlFechas();
    void ObjetoDeCto();

    QLabel* lblCabecera_;
    platform::controls::BoundTextBox* txtCodEmpresa_;
    platform::controls::BoundTextBox* txtCto_;
    platform::controls::BoundTextBox* txtObjCto_;
    platform::controls::OptionGroup* optEstado_;
    platform::controls::OptionGroup* optFechas_;
    QLabel* lblEntre_;
    QLabel* lblY_;
    platform::controls::DatePicker* dtpInicio_;
    platform::controls::DatePicker* dtpFin_;
    QPushButton* okButton_;
    QPushButton* cmdClose_;
};

} // namespace forms
