/*
 * A report-parameters dialog. It shows company and contract in locked boxes and looks up the
 * contract's object whenever the contract text changes. It also has a user-state option group and
 * a date filter whose range pickers show only for a choice other than the first. formLoad fills
 * defaults from the globals and the title from TituloInforme. Emitir validates the range and then
 * calls LanzaInforme. abreYMuestra opens a DataEnv command, unloads this dialog and shows the
 * named report modally over its recordset. Closing clears the public members and saves the
 * window's position.
 */
#include "forms/ParametrosInforme.h"

#include "forms/Libreria.h"
#include "forms/WindowParts.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "shell/FForm.h"

#include "platform/FormFactory.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionGroup.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/report/Report.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

namespace {

namespace ctl = platform::controls;
using platform::Variant;

// Each picker refuses an empty value, and its tag carries the text given, such as "Fecha Inicio".
ctl::DatePicker* fecha(QWidget* parent, const char* name, const QString& tag)
{
    auto* picker = new ctl::DatePicker(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setAllowEmpty(false);
    picker->setTag(tag);
    return picker;
}

// Options get the values 0, 1, 2… in caption order and object names made of the group's name plus
// the index, such as optEstado0. The first option starts chosen, so selectedIndex begins at 0.
ctl::OptionGroup* grupoOpciones(QWidget* parent, const char* name, const QString& caption, const QStringList& captions)
{
    auto* group = new ctl::OptionGroup(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < captions.size(); ++i) {
        QRadioButton* option = group->addOption(captions[i], Variant(i));
        option->setObjectName(QString::fromLatin1(name) + QString::number(i));
        // As wide as its caption, so a click beside the caption does not choose it.
        option->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    group->setSelectedIndex(0);
    return group;
}

} // namespace

ParametrosInforme::ParametrosInforme(const QString& formName, QWidget* parent)
    : QDialog(parent),
      errorContext_{platform::OwnerKind::Form, formName},
      lblCabecera_(new QLabel(QStringLiteral("INFORME: "), this)),
      txtCodEmpresa_(lockedBox("txtCOD_EMPRESA", 3, this)),
      txtCto_(lockedBox("txtCTO", 0, this)),
      txtObjCto_(lockedBox("txtOBJ_CTO", 60, this)),
      optEstado_(grupoOpciones(this, "optEstado", QStringLiteral("Estado Usuario"),
                          {QStringLiteral("Todos"), QStringLiteral("Alta"), QStringLiteral("Baja")})),
      optFechas_(grupoOpciones(this, "optFechas", QStringLiteral("Filtro por Fechas"),
                          {QStringLiteral("Todos"), QStringLiteral("\"Alta\" entre fechas"),
                           QStringLiteral("\"Baja\" entre fechas")})),
      lblEntre_(new QLabel(QStringLiteral("Entre"), this)),
      lblY_(new QLabel(QStringLiteral("y"), this)),
      dtpInicio_(fecha(this, "dtpFECHAINI", QStringLiteral("Fecha Inicio"))),
      dtpFin_(fecha(this, "dtpFECHAFIN", QStringLiteral("Fecha de Finalización"))),
      okButton_(new QPushButton(QStringLiteral("&Emitir"), this)),
      cmdClose_(closeButton(this))
{
    setWindowTitle(QStringLiteral(" Parámetros Informe"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lblCabecera_->setObjectName(QStringLiteral("lblCabecera"));
    QFont cabecera = lblCabecera_->font();
    cabecera.setBold(true);
    lblCabecera_->setFont(cabecera);
    lblEntre_->setObjectName(QStringLiteral("lblFechas0"));
    lblY_->setObjectName(QStringLiteral("lblFechas1"));
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setMinimumHeight(30);
    txtCodEmpresa_->setMaximumWidth(60);
    txtCto_->setMaximumWidth(80);
    txtObjCto_->setMinimumWidth(280);

    auto* empresa = new QGroupBox(this);
    auto* datos = new QGridLayout(empresa);
    datos->addWidget(new QLabel(QStringLiteral("Empresa:"), empresa), 0, 0);
    datos->addWidget(txtCodEmpresa_, 0, 1);
    datos->addWidget(new QLabel(QStringLiteral("Contrato:"), empresa), 1, 0);
    datos->addWidget(txtCto_, 1, 1);
    datos->addWidget(txtObjCto_, 1, 2);
    datos->setColumnStretch(2, 1);

    auto* rango = new QHBoxLayout;
    rango->addWidget(lblEntre_);
    rango->addWidget(dtpInicio_);
    rango->addWidget(lblY_);
    rango->addWidget(dtpFin_);
    rango->addStretch(1);
    auto* filtros = new QGroupBox(QStringLiteral("Filtros del Informe"), this);
    auto* filtrosLayout = new QGridLayout(filtros);
    filtrosLayout->addWidget(optEstado_, 0, 0, 2, 1);
    filtrosLayout->addWidget(optFechas_, 0, 1);
    filtrosLayout->addLayout(rango, 1, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(okButton_);
    botones->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCabecera_);
    layout->addWidget(empresa);
    layout->addWidget(filtros);
    layout->addLayout(botones);
    // The dialog is fixed to its layout's size hint, and that size follows when the range row
    // hides or shows.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(okButton_, &QPushButton::clicked, this, &ParametrosInforme::OKButton_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &ParametrosInforme::cmdClose_Click);
    // A click on the date filter shows or hides the range, and each change of the contract text
    // looks up its object again.
    connect(optFechas_, &ctl::OptionGroup::Click, this, [this] { ControlFechas(); });
    connect(txtCto_, &ctl::BoundWidget::Change, this, [this] { ObjetoDeCto(); });
}

ParametrosInforme::~ParametrosInforme() = default;

void ParametrosInforme::formLoad()
{
    platform::guarded(errorContext_.closing("Form_Load"), app::appTitle(), [&] {
        shell::FForm::CargaPosicionesIniciales(*this);
        app::FBDatos::AbreTARVODataEnv(false);
        // An empty company or contract falls back to the global one, while values a caller set
        // before load are kept.
        if (CodEmpresa.isEmpty())
            CodEmpresa = app::Globales::EMPRESA;
        if (CodContrato.isEmpty())
            CodContrato = app::Globales::CONTRATO;
        // The title is appended to, so a second formLoad on the same dialog would append
        // TituloInforme twice.
        setWindowTitle(windowTitle() + QStringLiteral(": ") + TituloInforme);
        lblCabecera_->setText(QStringLiteral("Informe: ") + TituloInforme.toUpper());
        txtCodEmpresa_->setText(CodEmpresa);
        txtCto_->setText(CodContrato);
        // The object and the range's visibility are set for the loaded values before the pickers
        // get the current month's first and last day.
        ObjetoDeCto();
        ControlFechas();
        const tarvolib::clsFFechas& fechas = app::Objetos::clsFFechas();
        dtpInicio_->setValue(Variant(fechas.PrimerDiaMesActual()));
        dtpFin_->setValue(Variant(fechas.UltimoDiaMesActual()));
    });
}

void ParametrosInforme::ObjetoDeCto()
{
    // The object follows the boxes' texts, not CodEmpresa and CodContrato.
    txtObjCto_->setText(app::FBDatos::OBJ_CTOdeContrato(txtCodEmpresa_->Text(), txtCto_->Text()));
}

void ParametrosInforme::ControlFechas()
{
    const bool rango = optFechas_->selectedIndex() != 0;
    lblEntre_->setVisible(rango);
    lblY_->setVisible(rango);
    dtpInicio_->setVisible(rango);
    dtpFin_->setVisible(rango);
}

bool ParametrosInforme::ValidadoRegistro()
{
    return platform::guarded(false, errorContext_.closing("ValidadoRegistro"), app::appTitle(), [&](bool& ok) {
        if (optFechas_->selectedIndex() != 0) {
            tarvolib::clsFGen& f = fgen();
            if (f.Requerido(*dtpInicio_) || f.Requerido(*dtpFin_) || f.FechaMayorIgualQue(*dtpFin_, *dtpInicio_))
                return;
        }
        ok = true;
    });
}

OpcionesInforme ParametrosInforme::opciones() const
{
    OpcionesInforme o;
    o.empresa = CodEmpresa;
    o.contrato = CodContrato;
    // A negative index, where nothing is chosen, reads as 0. The index maps straight onto the
    // enums, so their order must follow the captions.
    o.estado = static_cast<EstadoUsuario>(std::max(0, optEstado_->selectedIndex()));
    o.fechas = static_cast<FechasUsuario>(std::max(0, optFechas_->selectedIndex()));
    // A picker without a date leaves the option's own default value.
    if (dtpInicio_->date())
        o.inicio = *dtpInicio_->date();
    if (dtpFin_->date())
        o.fin = *dtpFin_->date();
    return o;
}

void ParametrosInforme::OKButton_Click()
{
    if (ValidadoRegistro())
        LanzaInforme();
}

bool ParametrosInforme::abreYMuestra(
    const QString& comando, QString informe,
    const std::function<void(platform::report::Report&, platform::db::Recordset&)>& prepara)
{
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    // The connection is opened when closed, and the command is closed first so that Open runs it
    // afresh.
    if (tarvo.State() == platform::db::adStateClosed)
        app::DataEnv::openTARVO();
    app::DataEnv::Close(comando);
    try {
        app::DataEnv::Open(comando);
    } catch (const std::exception& error) {
        const platform::VbError vb = platform::asVbError(error);
        mensajes().MsjNoEsPosibleRealizarOperacionConsulteProveeedor(QString::number(vb.number()) +
                                                                            QStringLiteral(" ") + vb.description());
        return false;
    }
    platform::db::Recordset& rs = app::DataEnv::rs(comando);
    // An empty result tells the clerk and keeps the dialog open.
    if (rs.RecordCount() == 0) {
        mensajes().MsjFiltro_NoExistenResgistrosParaFiltro();
        return false;
    }
    // The dialog is unloaded before the report is found. informe is a by-value parameter, so
    // clearing this dialog's members on unload cannot change it.
    platform::unloadForm(this);
    auto* report = dynamic_cast<platform::report::Report*>(platform::formByName(informe));
    // A name that gives no report raises ObjectRequired carrying the name.
    if (!report)
        throw platform::runtimeError(platform::vberr::ObjectRequired, informe);
    // prepara gets the report and the recordset at its first row before the refresh and the modal
    // show. The answer is true once the report has been shown.
    rs.MoveFirst();
    if (prepara)
        prepara(*report, rs);
    report->refresh();
    report->showModal();
    return true;
}

void ParametrosInforme::cmdClose_Click()
{
    platform::unloadForm(this);
}

void ParametrosInforme::closeEvent(QCloseEvent* event)
{
    platform::guarded(errorContext_.closing("Form_Unload"), app::appTitle(), [&] {
        // The members are cleared so that the next formLoad falls back to the global company and
        // contract.
        CodEmpresa.clear();
        CodContrato.clear();
        GrupoInforme.clear();
        Informe.clear();
        TituloInforme.clear();
        shell::FForm::GuardaPosicionesIniciales(*this);
    });
    // The base close runs even when the guarded block above failed, since its errors are reported
    // there.
    QDialog::closeEvent(event);
}

} // namespace forms
