#include "billing/frmGENERACIONFACTURAS.h"
#include "billing/ConsultasGeneracion.h"

#include "billing/GeneraFacturacion.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "shell/FForm.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataList.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ValueText.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace billing {

namespace {

using platform::Variant;
namespace ctl = platform::controls;

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmGENERACIONFACTURAS")};

// The year combo as the required-value check reads it: its text, "" when
// no year is chosen.
class ChosenText final : public ctl::InputControl {
public:
    explicit ChosenText(ctl::FormsComboBox& combo) : combo_(combo) { setTag(combo.Tag()); }
    Variant Value() const override { return combo_.Text(); }
    QString Text() const override { return combo_.Text(); }
    void SetFocus() override { combo_.SetFocus(); }
    QWidget* widget() override { return &combo_; }

private:
    ctl::FormsComboBox& combo_;
};

ctl::BoundTextBox* readOnlyBox(QWidget* parent, const char* name)
{
    auto* box = new ctl::BoundTextBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setLocked(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// The recordset of a data-environment command, opened when closed.
std::shared_ptr<platform::db::Recordset> commandRows(const QString& name)
{
    app::DataEnv::Command& command = app::DataEnv::command(name);
    if (!command.recordset || command.recordset->State() == platform::db::adStateClosed)
        app::DataEnv::Open(name);
    return app::DataEnv::command(name).recordset;
}

} // namespace

frmGENERACIONFACTURAS::frmGENERACIONFACTURAS(QWidget* parent)
    : QDialog(parent),
      txtCodEmpresa_(readOnlyBox(this, "txtCOD_EMPRESA")),
      txtNombreEmpresa_(readOnlyBox(this, "txtNombreEmpresa")),
      dcmCodCto_(new ctl::DataCombo(this)),
      txtObjCto_(readOnlyBox(this, "txtOBJ_CTO")),
      dlistPerfact_(new ctl::DataList(this)),
      txtPeriodo_(readOnlyBox(this, "txtPeriodo")),
      cmbAnyo_(new ctl::FormsComboBox(this)),
      dcmMes_(new ctl::DataCombo(this)),
      lblMes_(new QLabel(QStringLiteral("Mes:"), this)),
      cmdGenerar_(new QPushButton(QStringLiteral("Generar"), this)),
      cmdClose_(new QPushButton(this))
{
    setWindowTitle(QStringLiteral(" Generar Facturación"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    dcmCodCto_->setObjectName(QStringLiteral("DCmCOD_CTO"));
    dcmCodCto_->setStyle(ctl::dbcDropdownList);
    dcmCodCto_->setListField(QStringLiteral("COD_CTO"));
    dcmCodCto_->setBoundColumn(QStringLiteral("COD_CTO"));
    dlistPerfact_->setObjectName(QStringLiteral("DListPERFACT_CTO"));
    dlistPerfact_->setListField(QStringLiteral("LIT_PERFACT"));
    dlistPerfact_->setBoundColumn(QStringLiteral("COD_PERFACT"));
    dlistPerfact_->setVisible(false);
    cmbAnyo_->setObjectName(QStringLiteral("CmbAño"));
    cmbAnyo_->setStyle(ctl::fmStyleDropDownList);
    cmbAnyo_->setTag(QStringLiteral("Año"));
    dcmMes_->setObjectName(QStringLiteral("DCmMes"));
    dcmMes_->setStyle(ctl::dbcDropdownList);
    dcmMes_->setListField(QStringLiteral("NOMBRE_MES"));
    dcmMes_->setBoundColumn(QStringLiteral("N_MES"));
    dcmMes_->setTag(QStringLiteral("Mes"));
    lblMes_->setObjectName(QStringLiteral("lblMes"));
    cmdGenerar_->setObjectName(QStringLiteral("CmdGenerar"));
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdClose_->setToolTip(QStringLiteral("Cerrar"));
    cmdGenerar_->setMinimumHeight(30);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Empresa emisora de la Facturación:"), this), row++, 0, 1, 3);
    grid->addWidget(txtCodEmpresa_, row, 0);
    grid->addWidget(txtNombreEmpresa_, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Contrato a facturar:"), this), row++, 0, 1, 3);
    grid->addWidget(dcmCodCto_, row, 0);
    grid->addWidget(txtObjCto_, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Periodo de Facturación:"), this), row, 0);
    grid->addWidget(txtPeriodo_, row++, 1);
    grid->addWidget(dlistPerfact_, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Año:"), this), row, 0);
    grid->addWidget(cmbAnyo_, row++, 1);
    grid->addWidget(lblMes_, row, 0);
    grid->addWidget(dcmMes_, row++, 1);
    grid->setColumnStretch(2, 1);
    txtCodEmpresa_->setMaximumWidth(70);
    dcmCodCto_->setMinimumWidth(90);
    txtNombreEmpresa_->setMinimumWidth(260);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdGenerar_);
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border

    connect(cmdGenerar_, &QPushButton::clicked, this, &frmGENERACIONFACTURAS::CmdGenerar_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &frmGENERACIONFACTURAS::cmdClose_Click);
    connect(dcmCodCto_, &ctl::BoundWidget::Change, this, [this] {
        MuestraObjetoContrato();
        MuestraPeriodoContrato();
    });
    connect(txtPeriodo_, &ctl::BoundWidget::Change, this, [this] { MuestraMes(); });
}

frmGENERACIONFACTURAS::~frmGENERACIONFACTURAS() = default;

void frmGENERACIONFACTURAS::formLoad()
{
    platform::guarded(kErrorContext.closing("Form_Load"), app::appTitle(), [&] {
        shell::FForm::CargaPosicionesIniciales(*this);
        app::FBDatos::AbreTARVODataEnv(false);
        if (CodContrato.isEmpty() && CodEmpresa.isEmpty()) {
            CodEmpresa = app::Globales::EMPRESA;
            CodContrato = app::Globales::CONTRATO;
        }
        txtCodEmpresa_->setText(CodEmpresa);
        MuestraNombreEmpresa();

        datContratos_.setConnectionString(app::Globales::CadenaConexion);
        datContratos_.setRecordSource(consultasGeneracion::contratosEmpresa(CodEmpresa));
        datContratos_.Refresh();
        dlistPerfact_->setRowSource(commandRows(QStringLiteral("PERIODOS_FACT")));
        dcmMes_->setRowSource(commandRows(QStringLiteral("CONS_MESES")));
        dcmCodCto_->setRowSource(&datContratos_);
        dcmCodCto_->Refresh();
        dcmCodCto_->setBoundText(CodContrato);
        MuestraObjetoContrato();
        MuestraPeriodoContrato();

        const int year = platform::Year(platform::Date());
        cmbAnyo_->Clear();
        for (int y = 2000; y <= year + 1; ++y)
            cmbAnyo_->AddItem(QString::number(y));
        cmbAnyo_->setText(QString::number(year));
        dcmMes_->setBoundText(QString::number(platform::Month(platform::Date())));
    });
}

void frmGENERACIONFACTURAS::MuestraNombreEmpresa()
{
    txtNombreEmpresa_->setText(app::FBDatos::NOMBRE_EMPRESAdeCOD_EMPRESA(txtCodEmpresa_->Text()));
}

void frmGENERACIONFACTURAS::MuestraObjetoContrato()
{
    txtObjCto_->setText(app::FBDatos::OBJ_CTOdeContrato(txtCodEmpresa_->Text(), dcmCodCto_->BoundText()));
    // A long object is read from its beginning.
    txtObjCto_->lineEdit()->setCursorPosition(0);
}

void frmGENERACIONFACTURAS::MuestraPeriodoContrato()
{
    dlistPerfact_->setBoundText(
        consultasGeneracion::periodoContrato(txtCodEmpresa_->Text(), dcmCodCto_->BoundText()));
    txtPeriodo_->setText(dlistPerfact_->Text());
    MuestraMes();
}

void frmGENERACIONFACTURAS::MuestraMes()
{
    const bool monthly = dlistPerfact_->BoundText() != QLatin1String("0");
    dcmMes_->setVisible(monthly);
    lblMes_->setVisible(monthly);
}

void frmGENERACIONFACTURAS::CmdGenerar_Click()
{
    platform::guarded(kErrorContext.closing("CmdGenerar_Click"), app::appTitle(), [&] {
        tarvolib::clsFGen& fgen = app::Objetos::clsFGen();
        fgen.setAppOrigen(app::appTitle());
        ChosenText year(*cmbAnyo_);
        if (fgen.Requerido(year))
            return;
        const QString period = txtPeriodo_->Text();
        if (period == QLatin1String("MENSUAL") && fgen.Requerido(*dcmMes_))
            return;
        hide();
        std::int16_t anyo = platform::CInt(Variant(cmbAnyo_->Text()));
        const QString monthText = dcmMes_->BoundText();
        std::uint8_t mes = monthText.isEmpty() ? 0 : platform::CByte(Variant(monthText));
        bool interrupted = false;
        GeneraFacturacion(txtCodEmpresa_->Text(), dcmCodCto_->BoundText(), period, anyo, mes, &interrupted);
        // A run stopped by a fault saved nothing: the window comes back,
        // modal again, with the same choices, to try again.
        if (interrupted) {
            platform::showModal(*this, parentWidget());
            return;
        }
        platform::unloadForm(this);
    });
}

void frmGENERACIONFACTURAS::cmdClose_Click()
{
    try {
        platform::unloadForm(this);
    } catch (const std::exception& e) {
        const platform::VbError error = platform::asVbError(e);
        platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QStringLiteral("\r") +
                             error.description(),
                         platform::mb::OKOnly + platform::mb::Exclamation, app::appTitle());
    }
}

void frmGENERACIONFACTURAS::closeEvent(QCloseEvent* event)
{
    platform::guarded(kErrorContext.closing("Form_Unload"), app::appTitle(), [&] {
        CodEmpresa.clear();
        CodContrato.clear();
        try {
            if (auto rs = datContratos_.Recordset(); rs && rs->State() != platform::db::adStateClosed)
                rs->Close();
        } catch (const std::exception&) {
            // The window is going away; nothing to report.
        }
        dcmCodCto_->setRowSource(static_cast<platform::db::DataControl*>(nullptr));
        shell::FForm::GuardaPosicionesIniciales(*this);
    });
    QDialog::closeEvent(event);
}

} // namespace billing
