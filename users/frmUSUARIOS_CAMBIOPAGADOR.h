#pragma once
// The change-of-payer dialog "Cambio de Pagador/a...": the service-user
// window sets CodEmpresa, CodContrato, NifPagador and NombrePagador (the
// user's current payer) by name and shows it modally. The new payer's NIF
// is typed (its name shown as it changes), taken from the payer picker or
// added through the short add-payer window, both opened by name. OK hands
// a known NIF other than the current one to the working state's
// NifPagadorSeleccionado and closes; Cancel and the frame hand back nothing.
// It writes nothing itself; closing clears the four members.

#include "platform/ErrorReport.h"
#include "platform/Forms.h"

#include <QString>
#include <QWidget>

namespace platform::controls {
class BoundTextBox;
}

namespace users {

class frmUSUARIOS_CAMBIOPAGADOR : public QWidget, public platform::FormBase {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString NifPagador MEMBER NifPagador)
    Q_PROPERTY(QString NombrePagador MEMBER NombrePagador)
public:
    explicit frmUSUARIOS_CAMBIOPAGADOR(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmUSUARIOS_CAMBIOPAGADOR"); }

    QString CodEmpresa;
    QString CodContrato;
    QString NifPagador;
    QString NombrePagador;

    void cmdOK_Click();
    void cmdCancel_Click();
    // The payer picker; its choice goes into the new NIF box.
    void SeleccionaPagador();
    // The short add-payer window, given the typed NIF when conNIF; the
    // payer it stored goes into the new NIF box.
    void AnadePagador(bool conNIF);

    platform::controls::BoundTextBox* txtNIFPAGADORAnt() const { return txtNIFPAGADORAnt_; }
    platform::controls::BoundTextBox* txtPagadorApeNomAnt() const { return txtPagadorApeNomAnt_; }
    platform::controls::BoundTextBox* txtNIFPAGADORNuevo() const { return txtNIFPAGADORNuevo_; }
    platform::controls::BoundTextBox* txtPagadorApeNomNuevo() const { return txtPagadorApeNomNuevo_; }

protected:
    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The new payer's name, on every change of its NIF.
    void txtNIFPAGADORNuevo_Change();
    // A chosen or added payer: its NIF and name.
    void muestraNuevo(const QString& nif);

    platform::ErrorContext errorContext_;
    platform::controls::BoundTextBox* txtNIFPAGADORAnt_ = nullptr;
    platform::controls::BoundTextBox* txtPagadorApeNomAnt_ = nullptr;
    platform::controls::BoundTextBox* txtNIFPAGADORNuevo_ = nullptr;
    platform::controls::BoundTextBox* txtPagadorApeNomNuevo_ = nullptr;
};

} // namespace users
