/*
 * Edits the CLIENTES records of one company. That company is CodEmpresa, or the global EMPRESA
 * when CodEmpresa is empty. The constructor lays out bound fields in two label-and-field pairs per
 * row, with the navigator, a contracts button and Close below. The administration type is shown
 * only for public clients: it is refreshed on load, when the check box is clicked and after each
 * move to a row. On losing focus, the NIF box is checked for length and its stored value replaced
 * by the corrected form. The contracts button opens frmCONTRATOS as a dependent window for the
 * shown company and NIF.
 */
#include "masterdata/frmCLIENTES.h"
#include "masterdata/ConsultasMaestros.h"

#include "app/AppTitle.h"
#include "app/FGenerales.h"
#include "app/Globales.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/RefusedLeave.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "shell/AvisosContexto.h"
#include "platform/ValueText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace masterdata {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::Variant;
using namespace forms::campos;
using forms::campos::text;

frmCLIENTES::frmCLIENTES(QWidget* parent) : forms::RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Clientes"));

    auto* grid = new QGridLayout;
    // Each entry names the control, binds its field, sets the caption and places it by row and
    // pair. The notes box spans the full width on the last row.
    addFields(this, *grid, {
        text("txtCOD_EMPRESA", 3).readOnly({.tinted = true}).into(txtCOD_EMPRESA_).bind("COD_EMPRESA")
            .label("Empresa:").at(0),
        masked("MkCIF", kMascaraNIF).into(MkCIF_).bind("NIF_CLIENTE").label("NIF/CIF:").at(0, 1),
        text("TxtNOMBRE_CLIENTE", 40).into(TxtNOMBRE_CLIENTE_).bind("NOMBRE_CLIENTE")
            .label("Nombre del Cliente:").at(1),
        date("DTP_FALTA_CLIENTE", "Fecha de Alta").into(DTP_FALTA_CLIENTE_).bind("FALTA_CLIENTE")
            .label("Fecha de Alta:").at(1, 1),
        text("txtDOMICILIO_CLIENTE", 50).into(txtDOMICILIO_CLIENTE_).bind("DOMICILIO_CLIENTE")
            .label("Domicilio:").at(2),
        text("txtLOCALIDAD_CLIENTE", 40).into(txtLOCALIDAD_CLIENTE_).bind("LOCALIDAD_CLIENTE")
            .label("Localidad:").at(2, 1),
        masked("MkCPCliente", kMascaraCP, "00000").into(MkCPCliente_).bind("CP_CLIENTE")
            .label("Código Postal:").at(3),
        list("DCmPROVINCIA", "NOMBRE_PROVINCIA", "CODIGO_PROVINCIA").into(DCmPROVINCIA_)
            .bind("PROVINCIA_CLIENTE").label("Provincia:").at(3, 1),
        masked("MkTLF1", kMascaraTelefono).into(MkTLF1_).bind("TLF1_CLIENTE").label("Teléfono 1:").at(4),
        masked("MkTLF2", kMascaraTelefono).into(MkTLF2_).bind("TLF2_CLIENTE").label("Teléfono 2:").at(4, 1),
        masked("MkFAX", kMascaraTelefono).into(MkFAX_).bind("FAX_CLIENTE").label("Fax:").at(5),
        check("chkPUBLICO", "¿Es Público?").into(chkPUBLICO_).bind("PUBLICO_CLIENTE").at(5, 1),
        list("DCmbTIPOADMON", "NOM_TIPADMON", "COD_TIPADMON").into(DCmbTIPOADMON_).bind("TIPO_ADMON")
            .label("Tipo Administración:").labelInto(lblTipoAdmon_, "lblTipoAdmon").at(6),
        masked("MkCCC", kMascaraCCC).into(MkCCC_).bind("CCC_CLIENTE").label("Cód. Cuenta Bancaria:").at(6, 1),
        text("txtEMAIL", 150).into(txtEMAIL_).bind("EMAIL_CLIENTE").label("e-mail:").at(7),
        text("txtWEB", 150).into(txtWEB_).bind("WEB_CLIENTE").label("web:").at(7, 1),
        notes("OBSV1").into(OBSV1_).bind("OBSV1_CLIENTE").label("Observaciones:").at(8, 0, 3),
    });
    // Columns 1 and 3, the field columns, take the extra width; the label columns keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The administration type keeps its place while hidden: private and
    // public clients share one layout, which the window's size holds.
    for (QWidget* publicOnly : {static_cast<QWidget*>(DCmbTIPOADMON_), static_cast<QWidget*>(lblTipoAdmon_)}) {
        QSizePolicy policy = publicOnly->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        publicOnly->setSizePolicy(policy);
    }

    // The button shows only an icon and a tooltip, with no text.
    CmdContratos_ = new QPushButton(this);
    CmdContratos_->setObjectName(QStringLiteral("CmdContratos"));
    CmdContratos_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    CmdContratos_->setToolTip(QStringLiteral("Contratos del cliente"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NavegadorReg1());
    bottom->addStretch(1);
    bottom->addWidget(CmdContratos_);
    bottom->addWidget(cmdClose());

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(bottom);

    // frmCONTRATOS is the dependent window that windowActivated may hand over to.
    setDependentWindow(QStringLiteral("frmCONTRATOS"), true);
    connectEvents();
}

void frmCLIENTES::connectEvents()
{
    // These filters upper-case the client's name and address as they are typed.
    keyFilter(*TxtNOMBRE_CLIENTE_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtDOMICILIO_CLIENTE_, &app::FGenerales::MayusculasDomicilio);
    keyFilter(*txtLOCALIDAD_CLIENTE_, &app::FGenerales::MayusculasDomicilio);

    // Clicking the check box shows or hides the administration type at once, before the row is
    // saved.
    connect(chkPUBLICO_, &platform::controls::BoundCheckBox::Click, this, [this] { ControlTIPOADMONVisible(); });
    connect(MkCIF_, &platform::controls::BoundWidget::LostFocus, this, [this] { MkCIF_LostFocus(); });
    connect(CmdContratos_, &QPushButton::clicked, this, [this] {
        platform::guarded(errorContext().closing("CmdContratos_Click"), app::appTitle(),
                          [this] { CmdContratos_Click(); });
    });
    // After every move the visibility follows the new row's public flag.
    connect(NavegadorReg1(), &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset& rs) {
                platform::ignoringErrors(platform::anyError, [&] {
                    // -2 and -3 are ADO's BOF and EOF positions, where there is no row to read.
                    // Any error in this handler is ignored.
                    if (rs.AbsolutePosition() != -2 && rs.AbsolutePosition() != -3)
                        ControlTIPOADMONVisible();
                });
            });
}

void frmCLIENTES::formLoad()
{
    errorContext().guarded("Form_Load", app::appTitle(), [this] {
        // An empty CodEmpresa falls back to the global company; if both are empty, the clients of
        // every company are loaded.
        if (platform::nzText(Variant(CodEmpresa)).isEmpty())
            CodEmpresa = app::Globales::EMPRESA;
        // Without a company, the clients of every company.
        loadRecordSource(consultas::clientes(CodEmpresa), false);
        listFromCommand(*DCmPROVINCIA_, QStringLiteral("PROVINCIAS"));
        listFromCommand(*DCmbTIPOADMON_, QStringLiteral("TIPO_ADMON"));
        // An empty list either closes the window, when there is no company, or starts a new row so
        // the user can type a client at once.
        if (DatPrimaryRs().Recordset()->RecordCount() == 0) {
            if (CodEmpresa.isEmpty()) {
                // No client to show and no company for a new one.
                shell::avisos::clientesSinEmpresa();
                platform::unloadForm(this);
                return;
            }
            addRowWithDefaults();
        }
        // Sets the administration type's visibility for the first row shown.
        ControlTIPOADMONVisible();
    });
}

void frmCLIENTES::windowActivated()
{
    // When the dependent window takes the activation, the company is not touched.
    if (handOverToDependent())
        return;
    tomaEmpresaActual();
}

void frmCLIENTES::tomaEmpresaActual()
{
    errorContext().guarded("Form_Activate", app::appTitle(), [this] {
        const QString empresa = CodEmpresa.isEmpty() ? app::Globales::EMPRESA : CodEmpresa;
        const auto rs = DatPrimaryRs().Recordset();
        // Only a new row in an open recordset whose company box is still empty gets a company. For
        // example, a row started while no company was set is filled once one exists and the window
        // is activated again.
        if (!rs || rs->State() != db::adStateOpen || rs->EditMode() != db::adEditAdd
            || !txtCOD_EMPRESA_->Text().isEmpty() || empresa.isEmpty())
            return;
        txtCOD_EMPRESA_->setText(empresa);
    });
}

void frmCLIENTES::ControlTIPOADMONVisible()
{
    // CBolNum turns the check box value into a number; anything but 0 means public.
    const bool publico = forms::fgen().CBolNum(chkPUBLICO_->Value()) != 0;
    DCmbTIPOADMON_->setVisible(publico);
    lblTipoAdmon_->setVisible(publico);
}

void frmCLIENTES::MkCIF_LostFocus()
{
    errorContext().guarded("MkCIF_LostFocus", app::appTitle(), [this] {
        // LongitudExacta returns true for a wrong length, here with empty allowed.
        if (forms::fgen().LongitudExacta(*MkCIF_, true, 0)) {
            // Said once: no save or close follows the click that left it.
            platform::controls::refuseLeave(*MkCIF_);
            return;
        }
        // An empty NIF has nothing to check (and nothing would be written).
        if (MkCIF_->ClipText().isEmpty())
            return;
        // Verifica_NIF returns the corrected NIF that is compared with the stored one below.
        const QString corrected = forms::fgen().Verifica_NIF(platform::CStr(MkCIF_->Value()), true);
        if (!hasCurrentRow())
            return;
        const db::Field nif = DatPrimaryRs().Recordset()->Fields(QStringLiteral("NIF_CLIENTE"));
        const Variant stored = nif.Value();
        // Only a NIF already stored in the row is corrected; the field is compared, not the box's
        // text.
        if (stored.isNull() || stored.isEmpty())
            return;
        if (platform::CStr(stored) != corrected)
            nif.setValue(Variant(corrected));
    });
}

// Checks the fields in screen order and stops at the first failure. Company and NIF must have
// their exact length, while the postal code, phones and account may stay empty. The administration
// type is required only for a public client.
bool frmCLIENTES::ValidadoRegistro()
{
    tarvolib::clsFGen& f = forms::fgen();
    if (f.LongitudExacta(*txtCOD_EMPRESA_, false))
        return false;
    if (f.LongitudExacta(*MkCIF_, false))
        return false;
    if (f.Requerido(*TxtNOMBRE_CLIENTE_))
        return false;
    if (f.Requerido(*DTP_FALTA_CLIENTE_))
        return false;
    if (f.LongitudExacta(*MkCPCliente_, true))
        return false;
    if (f.ValidateDataComboALista(*DCmPROVINCIA_, false))
        return false;
    for (platform::controls::MaskedEdit* phone : {MkTLF1_, MkTLF2_, MkFAX_}) {
        if (f.LongitudExacta(*phone, true, 2))
            return false;
    }
    if (f.CBolNum(chkPUBLICO_->Value()) != 0 && f.ValidateDataComboALista(*DCmbTIPOADMON_, false))
        return false;
    if (f.LongitudExacta(*MkCCC_, true, 3))
        return false;
    // The account number goes through Verifica_CC last; on failure, focus returns to its box.
    if (!f.Verifica_CC(platform::CStr(MkCCC_->Value()), false, true)) {
        MkCCC_->SetFocus();
        return false;
    }
    return true;
}

void frmCLIENTES::ValoresPorDefecto()
{
    const QString company = platform::nzText(Variant(CodEmpresa));
    // A new row takes CodEmpresa, or the global company when that is empty.
    txtCOD_EMPRESA_->setText(company.isEmpty() ? app::Globales::EMPRESA : company);
    chkPUBLICO_->setValue(platform::controls::vbUnchecked);
    DTP_FALTA_CLIENTE_->setValue(Variant(platform::Date()));
    // The warning is skipped when the row was started by typing, so keystrokes are not interrupted
    // by a box.
    if (txtCOD_EMPRESA_->Text().isEmpty() && !rowStartedByTyping())
        shell::avisos::clienteSinEmpresa();
    // Setting focus can fail, for example while the window is not shown, and that is ignored.
    platform::ignoringErrors(platform::anyError, [&] { MkCIF_->SetFocus(); });
}

void frmCLIENTES::CmdContratos_Click()
{
    // Unsaved changes stop the contracts window from opening.
    if (refusesWhileChanged())
        return;
    // Both the company and the NIF are needed, because frmCONTRATOS is opened filtered by them.
    if (platform::nzText(txtCOD_EMPRESA_->Value()).isEmpty() || platform::nzText(MkCIF_->Value()).isEmpty()) {
        forms::mensajes().MsjNoEsPosibleAbrirFormulario();
        return;
    }
    openDependent(QStringLiteral("frmCONTRATOS"), {{QStringLiteral("CodEmpresa"), txtCOD_EMPRESA_->Text()},
                                                   {QStringLiteral("NifCliente"), MkCIF_->ClipText()}});
}

void frmCLIENTES::clearContext()
{
    // Forgetting CodEmpresa makes the next load fall back to the global company.
    CodEmpresa.clear();
}

void frmCLIENTES::closeFailed(const platform::VbError& error)
{
    // A provider multiple-step error closes without a message. Any other error is shown as "Nº",
    // its number, a carriage return and its description.
    if (error.number() == platform::vberr::ProviderMultipleStep)
        return;
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r')
                         + error.description(),
                     mb::Exclamation, app::appTitle());
}

} // namespace masterdata
