#pragma once
// What the two numbering dialogs share: the user confirms or corrects the
// year, the first invoice number and the users' base invoice number of a
// run. frmNumFact (four-digit numbers) and frmNumFact2 (five digits, the
// parts in the order of the printed number) are this window in its two
// shapes.
//
// The opener sets the seven inputs, then shows the dialog modally. The
// answers go to the working state (app::Globales::AnyoFacturaSeleccionado,
// NumFacturaSeleccionado, NumFacturaUsuarioSeleccionado):
// - Aceptar, once every field has its exact length (hidden ones too): the
//   year, the first invoice number and the users' number, or "-1" for the
//   users' number when the contract has none (TipoNumFactUsuarios 1).
// - Cancelar, Escape, the window's frame, and frmNumFact2 closing itself
//   for an undefined per-user kind: "-1" in all three.
//
// Handlers report a caught error in the standard box titled with the
// application's title (") en procedimiento cmdOK_Click del Formulario
// frmNumFact.").

#include "platform/ErrorReport.h"
#include "platform/Forms.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;

namespace platform::controls {
class MaskedEdit;
}

namespace billing {

class NumeracionDialogo : public QDialog, public platform::FormBase {
    Q_OBJECT
public:
    ~NumeracionDialogo() override;

    // --- Inputs, set before showing --------------------------------------------
    QString CodContrato;
    QString AnyoFactura;
    QString TipoDocumento;
    QString NumFactura;
    QString NumFacturaUsuario;
    // 1 no per-user number; 2 and 3 with one.
    std::int32_t TipoNumFactUsuarios = 0;
    // Hides the year and the first invoice number (they are still checked
    // and answered).
    bool OcultarNumFactura = false;

    // --- Controls --------------------------------------------------------------
    QLabel* lblMensaje() const { return lblMensaje_; }
    QLabel* lblNumFactCli() const { return lblNumFactCli_; }
    // frmNumFact has one (index 0); frmNumFact2 two (contract code, document).
    QLabel* lblNumFactCliB(int index = 0) const { return lblNumFactCliB_.at(index); }
    platform::controls::MaskedEdit* MkAnyo() const { return mkAnyo_; }
    platform::controls::MaskedEdit* MkNumFactCli() const { return mkNumFactCli_; }
    QLabel* lblNumFactUsus() const { return lblNumFactUsus_; }
    QLabel* lblNumFactUsuB(int index = 0) const { return lblNumFactUsuB_.at(index); }
    QLabel* lblAnyoUsu() const { return lblAnyoUsu_; }
    platform::controls::MaskedEdit* MkNumFactUsu() const { return mkNumFactUsu_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // Digits of the two numbers (4 or 5) and their pattern ("0000", "00000").
    int digitos() const { return digitos_; }
    QString formato() const { return QString(digitos_, QLatin1Char('0')); }

protected:
    // nombre: the window's name; digitos 4 lays the parts out as frmNumFact,
    // 5 as frmNumFact2.
    NumeracionDialogo(const QString& nombre, int digitos, QWidget* parent);

    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    bool anchoLargo() const { return digitos_ == 5; }
    void colocaPartes();
    void muestraFilaFactura(bool visible);
    void muestraFilaUsuarios(bool visible);

    void mkAnyoChange();
    void mkNumFactCliValidate(bool& cancel);
    bool VerificaEntradas();
    void cmdOKClick();
    void cmdCancelClick();
    static void responde(const QString& anyo, const QString& numero, const QString& numeroUsuario);

    QString nombre_;
    platform::ErrorContext errorContext_;
    int digitos_;
    bool respondido_ = false;

    QLabel* lblMensaje_;
    QLabel* lblNumFactCli_;
    std::vector<QLabel*> lblNumFactCliB_;
    platform::controls::MaskedEdit* mkAnyo_;
    platform::controls::MaskedEdit* mkNumFactCli_;
    QLabel* lblNumFactUsus_;
    std::vector<QLabel*> lblNumFactUsuB_;
    QLabel* lblAnyoUsu_;
    platform::controls::MaskedEdit* mkNumFactUsu_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

} // namespace billing
