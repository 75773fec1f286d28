#pragma once
// The company window: every company of EMPRESAS, one at a time, on three
// pages (company data with the logo, representation, joint venture), and
// the way to each company's clients.
//
// The logo box shows the current company's logo (EMPRESAS_LOGOS). "Cargar"
// loads a PNG, JPEG or BMP file, "Pegar" the clipboard's picture, "Borrar"
// empties the box; each marks the row changed, and the navigator's save
// writes, replaces or deletes the logo row in the same transaction as the
// company row. The UTE page is enabled only for a joint venture.

#include "forms/RecordWindow.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace platform::controls {
class BoundCheckBox;
class BoundTextBox;
class DataCombo;
class DatePicker;
class MaskedEdit;
} // namespace platform::controls

namespace masterdata {

class frmEMPRESAS : public forms::RecordWindow {
    Q_OBJECT
public:
    explicit frmEMPRESAS(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmEMPRESAS"); }

    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override;

    // The client button.
    void CmdClientes_Click();
    // The logo buttons: 0 "Cargar", 1 "Pegar", 2 "Borrar".
    void CmdLogo_Click(int index);
    // Brings the UTE page into line with "¿Es U.T.E?".
    void ControlUTE();
    // "¿Usar Logo?" needs a logo.
    void ChkUsarLogo_Validate();
    // The representative's NIF corrected on leaving.
    void MkDNIREP_EMPRESA_LostFocus();

    // The logo the row holds now (pending ones included); empty when none.
    QByteArray logo();
    QLabel* ole_logo() const { return ole_logo_; }
    platform::controls::BoundCheckBox* chkESUTE_EMPRESA() const { return chkESUTE_EMPRESA_; }
    platform::controls::BoundCheckBox* ChkUsarLogo() const { return ChkUsarLogo_; }
    platform::controls::MaskedEdit* MkCodigoEmpresa() const { return MkCodigoEmpresa_; }

protected:
    void formLoad() override;

private:
    QGridLayout* buildHeader();
    QWidget* buildCompanyPage();
    QWidget* buildRepresentationPage();
    QWidget* buildUtePage();
    void addKeyFilters();
    void connectEvents();
    // Shows the row's logo in the box.
    void showLogo();
    // Puts a logo (empty: none) into the row's buffer.
    void setLogo(const QByteArray& bytes);
    void saveStarting(bool& boContinuar);
    void saveEnded(bool ok);

    // Header
    platform::controls::MaskedEdit* MkCodigoEmpresa_ = nullptr;
    platform::controls::MaskedEdit* MkCIF_ = nullptr;
    platform::controls::BoundTextBox* txtNOMBRE_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtNOMBLARG_EMPRESA_ = nullptr;
    // Page 0
    platform::controls::BoundTextBox* txtDOMICILIO_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtLOCALIDAD_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkCPEmpresa_ = nullptr;
    platform::controls::DataCombo* DCmPROVINCIA_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkTLF1_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkTLF2_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkFAX_EMPRESA_ = nullptr;
    platform::controls::BoundCheckBox* chkESUTE_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtNSS_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkCCC_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkSUFIJOREC_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtEMAIL_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtWEB_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* OBSV1_EMPRESA_ = nullptr;
    platform::controls::BoundCheckBox* ChkUsarLogo_ = nullptr;
    QLabel* ole_logo_ = nullptr;
    QPushButton* CmdLogo_[3] = {};
    // Page 1
    platform::controls::BoundTextBox* TxtREGMERC_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* TxtNOMBREP_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkDNIREP_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* TxtCARGOREP_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* TxtACTIVIDAD_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* TxtTIPODOMICILIO2_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* TxtDOMICILIO2_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* TxtLOCALIDAD2_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkCP2_EMPRESA_ = nullptr;
    platform::controls::DataCombo* DCmPROVINCIA2_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkTLF2_1_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkTLF2_2_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkFAX2_EMPRESA_ = nullptr;
    // Page 2
    platform::controls::BoundTextBox* txtEMPR_GEST_UTE_EMPRESA_ = nullptr;
    platform::controls::DatePicker* DTP_FINIUTE_EMPRESA_ = nullptr;
    platform::controls::DatePicker* DTP_FFINUTE_EMPRESA_ = nullptr;

    QPushButton* CmdClientes_ = nullptr;

    // The logo a save writes with the company row; none when unchanged.
    std::optional<QByteArray> logoToWrite_;
    bool inTransaction_ = false;
};

} // namespace masterdata
