#pragma once
// What the two numbering dialogs share: the user confirms or corrects the
// year, the first invoice number and the users' base invoice number of a
// run. frmNumFact (numbering kind 1) and frmNumFact2 (kinds 2 to 4, the
// parts in the order of their printed number) are this window in its two
// shapes. Both boxes hold five digits, the stored invoice number's width; a
// proposal that does not fit is never cut: the box stays empty after a
// message that names the limit.
//
// The opener sets the seven inputs, then shows the dialog modally. The
// answers go to the working state (app::Globales::AnyoFacturaSeleccionado,
// NumFacturaSeleccionado, NumFacturaUsuarioSeleccionado):
// - Aceptar, once every field has its exact length (hidden ones too): the
//   year, the first invoice number and the users' number, or "-1" for the
//   users' number when the contract has none (TipoNumFactUsuarios 1).
//   frmNumFact answers the numbers in its kind's pattern "0000" (a fifth
//   digit when there is one), frmNumFact2 as typed.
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

    // Digits of the two number boxes and their pattern ("00000").
    static constexpr int kDigitos = 5;
    static QString formato() { return QString(kDigitos, QLatin1Char('0')); }

protected:
    enum class Forma { Tipo1, Tipos2a4 };
    // nombre: the window's name; forma: the parts laid out as frmNumFact
    // (Tipo1) or frmNumFact2 (Tipos2a4).
    NumeracionDialogo(const QString& nombre, Forma forma, QWidget* parent);

    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    bool dosPartes() const { return forma_ == Forma::Tipos2a4; }
    // A proposal in its box; an empty box, and with avisa the message that
    // names the limit, when it has more digits than the box holds.
    void proponeNumero(platform::controls::MaskedEdit& caja, const QString& propuesta, bool avisa);
    // The focus in the first box shown, its proposal selected.
    void seleccionaPrimeraCaja();
    QString respuesta(const QString& numero) const;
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
    Forma forma_;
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
