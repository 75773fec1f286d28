#include "masterdata/frmCLIENTES.h"

#include "app/AppTitle.h"
#include "app/FGenerales.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "masterdata/Libreria.h"
#include "masterdata/RecordFields.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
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
using namespace campos;

namespace {

// The data provider's multiple-step error, passed over by the close button.
constexpr std::int32_t kMultipleStep = static_cast<std::int32_t>(0x80040E21);

} // namespace

frmCLIENTES::frmCLIENTES(QWidget* parent) : RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Clientes"));

    txtCOD_EMPRESA_ = textBox(this, QStringLiteral("txtCOD_EMPRESA"), 3);
    txtCOD_EMPRESA_->setLocked(true);
    txtCOD_EMPRESA_->setBackColor(platform::controls::colorFromVb(0xFFFFC0));
    MkCIF_ = maskedBox(this, QStringLiteral("MkCIF"), kMascaraNIF);
    TxtNOMBRE_CLIENTE_ = textBox(this, QStringLiteral("TxtNOMBRE_CLIENTE"), 40);
    DTP_FALTA_CLIENTE_ = datePicker(this, QStringLiteral("DTP_FALTA_CLIENTE"), QStringLiteral("Fecha de Alta"));
    txtDOMICILIO_CLIENTE_ = textBox(this, QStringLiteral("txtDOMICILIO_CLIENTE"), 50);
    txtLOCALIDAD_CLIENTE_ = textBox(this, QStringLiteral("txtLOCALIDAD_CLIENTE"), 40);
    MkCPCliente_ = maskedBox(this, QStringLiteral("MkCPCliente"), kMascaraCP, QStringLiteral("00000"));
    DCmPROVINCIA_ = dataCombo(this, QStringLiteral("DCmPROVINCIA"), QStringLiteral("NOMBRE_PROVINCIA"),
                              QStringLiteral("CODIGO_PROVINCIA"));
    MkTLF1_ = maskedBox(this, QStringLiteral("MkTLF1"), kMascaraTelefono);
    MkTLF2_ = maskedBox(this, QStringLiteral("MkTLF2"), kMascaraTelefono);
    MkFAX_ = maskedBox(this, QStringLiteral("MkFAX"), kMascaraTelefono);
    chkPUBLICO_ = checkBox(this, QStringLiteral("chkPUBLICO"), QStringLiteral("¿Es Público?"));
    DCmbTIPOADMON_ = dataCombo(this, QStringLiteral("DCmbTIPOADMON"), QStringLiteral("NOM_TIPADMON"),
                               QStringLiteral("COD_TIPADMON"));
    MkCCC_ = maskedBox(this, QStringLiteral("MkCCC"), kMascaraCCC);
    txtEMAIL_ = textBox(this, QStringLiteral("txtEMAIL"), 150);
    txtWEB_ = textBox(this, QStringLiteral("txtWEB"), 150);
    OBSV1_ = notesBox(this, QStringLiteral("OBSV1"));

    CmdContratos_ = new QPushButton(this);
    CmdContratos_->setObjectName(QStringLiteral("CmdContratos"));
    CmdContratos_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    CmdContratos_->setToolTip(QStringLiteral("Contratos del cliente"));

    auto* grid = new QGridLayout;
    int row = 0;
    addRow(*grid, row, QStringLiteral("Empresa:"), txtCOD_EMPRESA_);
    addRow(*grid, row++, QStringLiteral("NIF/CIF:"), MkCIF_, 1);
    addRow(*grid, row, QStringLiteral("Nombre del Cliente:"), TxtNOMBRE_CLIENTE_);
    addRow(*grid, row++, QStringLiteral("Fecha de Alta:"), DTP_FALTA_CLIENTE_, 1);
    addRow(*grid, row, QStringLiteral("Domicilio:"), txtDOMICILIO_CLIENTE_);
    addRow(*grid, row++, QStringLiteral("Localidad:"), txtLOCALIDAD_CLIENTE_, 1);
    addRow(*grid, row, QStringLiteral("Código Postal:"), MkCPCliente_);
    addRow(*grid, row++, QStringLiteral("Provincia:"), DCmPROVINCIA_, 1);
    addRow(*grid, row, QStringLiteral("Teléfono 1:"), MkTLF1_);
    addRow(*grid, row++, QStringLiteral("Teléfono 2:"), MkTLF2_, 1);
    addRow(*grid, row, QStringLiteral("Fax:"), MkFAX_);
    grid->addWidget(chkPUBLICO_, row++, 3);
    lblTipoAdmon_ = addRow(*grid, row, QStringLiteral("Tipo Administración:"), DCmbTIPOADMON_, 1);
    lblTipoAdmon_->setObjectName(QStringLiteral("lblTipoAdmon"));
    addRow(*grid, row++, QStringLiteral("Cód. Cuenta Bancaria:"), MkCCC_);
    addRow(*grid, row, QStringLiteral("e-mail:"), txtEMAIL_);
    addRow(*grid, row++, QStringLiteral("web:"), txtWEB_, 1);
    grid->addWidget(new QLabel(QStringLiteral("Observaciones:")), row, 0);
    grid->addWidget(OBSV1_, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NavegadorReg1());
    bottom->addStretch(1);
    bottom->addWidget(CmdContratos_);
    bottom->addWidget(cmdClose());

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(bottom);

    bindField(*txtCOD_EMPRESA_, QStringLiteral("COD_EMPRESA"));
    bindField(*MkCIF_, QStringLiteral("NIF_CLIENTE"));
    bindField(*TxtNOMBRE_CLIENTE_, QStringLiteral("NOMBRE_CLIENTE"));
    bindField(*DTP_FALTA_CLIENTE_, QStringLiteral("FALTA_CLIENTE"));
    bindField(*txtDOMICILIO_CLIENTE_, QStringLiteral("DOMICILIO_CLIENTE"));
    bindField(*txtLOCALIDAD_CLIENTE_, QStringLiteral("LOCALIDAD_CLIENTE"));
    bindField(*MkCPCliente_, QStringLiteral("CP_CLIENTE"));
    bindField(*DCmPROVINCIA_, QStringLiteral("PROVINCIA_CLIENTE"));
    bindField(*MkTLF1_, QStringLiteral("TLF1_CLIENTE"));
    bindField(*MkTLF2_, QStringLiteral("TLF2_CLIENTE"));
    bindField(*MkFAX_, QStringLiteral("FAX_CLIENTE"));
    bindField(*chkPUBLICO_, QStringLiteral("PUBLICO_CLIENTE"));
    bindField(*DCmbTIPOADMON_, QStringLiteral("TIPO_ADMON"));
    bindField(*MkCCC_, QStringLiteral("CCC_CLIENTE"));
    bindField(*txtEMAIL_, QStringLiteral("EMAIL_CLIENTE"));
    bindField(*txtWEB_, QStringLiteral("WEB_CLIENTE"));
    bindField(*OBSV1_, QStringLiteral("OBSV1_CLIENTE"));

    keyFilter(*TxtNOMBRE_CLIENTE_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtDOMICILIO_CLIENTE_, &app::FGenerales::MayusculasDomicilio);
    keyFilter(*txtLOCALIDAD_CLIENTE_, &app::FGenerales::MayusculasDomicilio);

    setDependentWindow(QStringLiteral("frmCONTRATOS"));

    connect(chkPUBLICO_, &platform::controls::BoundCheckBox::Click, this, [this] { ControlTIPOADMONVisible(); });
    connect(MkCIF_, &platform::controls::BoundWidget::LostFocus, this, [this] { MkCIF_LostFocus(); });
    connect(CmdContratos_, &QPushButton::clicked, this, [this] {
        platform::guarded(errorContext().closing("CmdContratos_Click"), app::appTitle(),
                          [this] { CmdContratos_Click(); });
    });
    connect(NavegadorReg1(), &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset& rs) {
                platform::ignoringErrors(platform::anyError, [&] {
                    if (rs.AbsolutePosition() != -2 && rs.AbsolutePosition() != -3)
                        ControlTIPOADMONVisible();
                });
            });
}

void frmCLIENTES::formLoad()
{
    errorContext().guarded("Form_Load", app::appTitle(), [this] {
        if (platform::nzText(Variant(CodEmpresa)).isEmpty())
            CodEmpresa = app::Globales::EMPRESA;
        if (CodEmpresa.isEmpty()) {
            // Without a company there are no clients to show.
            mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }
        const QString source = QStringLiteral("SELECT * FROM CLIENTES WHERE COD_EMPRESA = ")
                               + app::Objetos::clsCSQL().Conv_String(CodEmpresa);
        loadRecordSource(source, false);
        listFromCommand(*DCmPROVINCIA_, QStringLiteral("PROVINCIAS"));
        listFromCommand(*DCmbTIPOADMON_, QStringLiteral("TIPO_ADMON"));
        auto rs = DatPrimaryRs().Recordset();
        if (rs->RecordCount() == 0) {
            rs->AddNew();
            ValoresPorDefecto();
            NavegadorReg1()->ControlesNav();
            markChanged();
        }
        ControlTIPOADMONVisible();
    });
}

void frmCLIENTES::ControlTIPOADMONVisible()
{
    const bool publico = fgen().CBolNum(chkPUBLICO_->Value()) != 0;
    DCmbTIPOADMON_->setVisible(publico);
    lblTipoAdmon_->setVisible(publico);
}

void frmCLIENTES::MkCIF_LostFocus()
{
    errorContext().guarded("MkCIF_LostFocus", app::appTitle(), [this] {
        if (fgen().LongitudExacta(*MkCIF_, true, 0))
            return;
        // An empty NIF has nothing to check (and nothing would be written).
        if (MkCIF_->ClipText().isEmpty())
            return;
        const QString corrected = fgen().Verifica_NIF(platform::CStr(MkCIF_->Value()), true);
        if (!hasCurrentRow())
            return;
        const db::Field nif = DatPrimaryRs().Recordset()->Fields(QStringLiteral("NIF_CLIENTE"));
        const Variant stored = nif.Value();
        if (stored.isNull() || stored.isEmpty())
            return;
        if (platform::CStr(stored) != corrected)
            nif.setValue(Variant(corrected));
    });
}

bool frmCLIENTES::ValidadoRegistro()
{
    tarvolib::clsFGen& f = fgen();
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
    if (!f.Verifica_CC(platform::CStr(MkCCC_->Value()), false, true)) {
        MkCCC_->SetFocus();
        return false;
    }
    return true;
}

void frmCLIENTES::ValoresPorDefecto()
{
    const QString company = platform::nzText(Variant(CodEmpresa));
    txtCOD_EMPRESA_->setText(company.isEmpty() ? app::Globales::EMPRESA : company);
    chkPUBLICO_->setValue(platform::controls::vbUnchecked);
    DTP_FALTA_CLIENTE_->setValue(Variant(platform::Date()));
    platform::ignoringErrors(platform::anyError, [&] { MkCIF_->SetFocus(); });
}

void frmCLIENTES::CmdContratos_Click()
{
    if (refusesWhileChanged())
        return;
    if (platform::nzText(txtCOD_EMPRESA_->Value()).isEmpty() || platform::nzText(MkCIF_->Value()).isEmpty()) {
        mensajes().MsjNoEsPosibleAbrirFormulario();
        return;
    }
    openDependent(QStringLiteral("frmCONTRATOS"), {{QStringLiteral("CodEmpresa"), txtCOD_EMPRESA_->Text()},
                                                   {QStringLiteral("NifCliente"), MkCIF_->ClipText()}});
}

void frmCLIENTES::clearContext()
{
    CodEmpresa.clear();
}

void frmCLIENTES::closeFailed(const platform::VbError& error)
{
    if (error.number() == kMultipleStep)
        return;
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r')
                         + error.description(),
                     mb::Exclamation, app::appTitle());
}

} // namespace masterdata
