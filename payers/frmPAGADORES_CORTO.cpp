#include "payers/frmPAGADORES_CORTO.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/FGenerales.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "masterdata/Libreria.h"
#include "masterdata/RecordFields.h"
#include "payers/PayerWindowParts.h"
#include "users/BuscaPersonas.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "platform/ValueText.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace payers {

namespace db = platform::db;
namespace mb = platform::mb;
namespace G = app::Globales;
using masterdata::fgen;
using masterdata::mensajes;
using platform::Variant;
using namespace masterdata::campos;

namespace {

const QString kBuscaPagador = QStringLiteral("frmBUSCAPAGADOR");

// Loading passes over these and goes on with its next step.
template <class F>
void loadStep(F&& step)
{
    platform::ignoringErrors({2448, 2455, 2478, 3021, 7951}, std::forward<F>(step));
}

} // namespace

frmPAGADORES_CORTO::frmPAGADORES_CORTO(QWidget* parent) : RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Pagadores"));

    const CamposPagador campos{txtCOD_EMPRESA_, txtCOD_CTO_,    txtObjContrato_, MkNIF_,
                               txtAPELLIDOS0_,  txtAPELLIDOS1_, txtNombre_};
    creaCamposPagador(this, true, OrdenNIF::TrasLosNombres, campos);
    OBSV1_ = notesBox(this, QStringLiteral("OBSV1"));
    ChkMARCA_ = checkBox(this, QStringLiteral("ChkMARCA"), QString());

    auto* cmdOK = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdClose()->hide();

    auto* grid = new QGridLayout;
    int row = 0;
    addRow(*grid, row, QStringLiteral("Empresa:"), txtCOD_EMPRESA_);
    addRow(*grid, row++, QStringLiteral("Nº Obra:"), txtCOD_CTO_, 1);
    grid->addWidget(txtObjContrato_, row++, 1, 1, 3);
    addRow(*grid, row++, QStringLiteral("N.I.F.:"), MkNIF_);
    addRow(*grid, row, QStringLiteral("1º Apellido:"), txtAPELLIDOS0_);
    addRow(*grid, row++, QStringLiteral("2º Apellido:"), txtAPELLIDOS1_, 1);
    addRow(*grid, row, QStringLiteral("Nombre:"), txtNombre_);
    addRow(*grid, row++, QStringLiteral("Marca:"), ChkMARCA_, 1);
    grid->addWidget(new QLabel(QStringLiteral("Observaciones:")), row, 0);
    grid->addWidget(OBSV1_, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NavegadorReg1());
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(bottom);

    enlazaCamposPagador(campos, [this](platform::controls::BoundWidget& field, const QString& column) {
        bindField(field, column);
    });
    bindField(*OBSV1_, QStringLiteral("OBSV1_PAG"));
    bindField(*ChkMARCA_, QStringLiteral("MARCA1_PAG"));

    using platform::controls::BoundWidget;
    connect(MkNIF_, &BoundWidget::LostFocus, this, [this] { MkNIF_LostFocus(); });
    connect(txtCOD_CTO_, &BoundWidget::Change, this, [this] { CargaOBJ_CTO(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        errorContext().guarded("cmdOK_Click", app::appTitle(), [this] { cmdOK_Click(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(NavegadorReg1(), &regista::RecordNavigator::ClickBusqAfter, this, [this](bool shown) {
        if (shown)
            Form_Activate();
    });
}

void frmPAGADORES_CORTO::formLoad()
{
    try {
        accepted_ = false;
        if (!masterdata::tomaContratoDeTrabajo(CodEmpresa, CodContrato)) {
            // Without a contract a payer has nowhere to go.
            mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }
        const auto& sql = app::Objetos::clsCSQL();
        QString criterion = app::FBDatos::CriterioEmpresaContrato(CodEmpresa, CodContrato);
        if (!NifPagador.isEmpty())
            criterion += QStringLiteral(" AND NIF_PAG=") + sql.Conv_String(NifPagador);
        loadStep([&] {
            loadRecordSource(QStringLiteral(" SELECT * FROM PAGADORES WHERE ") + criterion
                                 + QStringLiteral(" ORDER BY APELLIDO1_PAG ASC, APELLIDO2_PAG ASC, NOMBRE_PAG ASC"),
                             false);
        });
        loadStep([&] {
            NavegadorReg1()->setAllowBuscar(true);
            NavegadorReg1()->setBuscarConCambios(true);
            users::buscaCon(*NavegadorReg1(), kBuscaPagador);
            NavegadorReg1()->ControlesNav();
        });
        loadStep([&] {
            auto rs = DatPrimaryRs().Recordset();
            const bool fromUsers = NuevoRegistro && LlamadoDesdeUsuarios;
            if (rs->RecordCount() == 0 || fromUsers)
                empiezaPagadorNuevo(fromUsers);
        });
    } catch (const std::exception& failure) {
        muestraErrorDeCarga(failure);
        platform::unloadForm(this);
    }
}

void frmPAGADORES_CORTO::empiezaPagadorNuevo(bool paraUsuarios)
{
    DatPrimaryRs().Recordset()->AddNew();
    ValoresPorDefecto();
    if (paraUsuarios) {
        if (!NifPagador.isEmpty())
            MkNIF_->setText(NifPagador);
        G::NifPagadorSeleccionado.clear();
    }
    NavegadorReg1()->ControlesNav();
    markChanged();
}

void frmPAGADORES_CORTO::deshacerCambios()
{
    auto rs = DatPrimaryRs().Recordset();
    const bool adding = rs && rs->State() == db::adStateOpen && rs->EditMode() == db::adEditAdd;
    RecordWindow::deshacerCambios();
    if (!adding || !(NuevoRegistro && LlamadoDesdeUsuarios))
        return;
    errorContext().guarded("Form_KeyDown", app::appTitle(), [this] {
        auto rs = DatPrimaryRs().Recordset();
        if (rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditAdd)
            empiezaPagadorNuevo(true);
    });
}

void frmPAGADORES_CORTO::CargaOBJ_CTO()
{
    errorContext().guarded("CargaOBJ_CTO", app::appTitle(), [this] {
        muestraDescripcionContrato(*txtObjContrato_, txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text());
    });
}

void frmPAGADORES_CORTO::MkNIF_LostFocus()
{
    errorContext().guarded("MkNIF_LostFocus", app::appTitle(), [this] {
        if (fgen().LongitudExacta(*MkNIF_, true, 0))
            return;
        const QString typed = MkNIF_->ClipText();
        if (typed.isEmpty())
            return;
        const QString corrected = fgen().Verifica_NIF(platform::CStr(MkNIF_->Value()), true);
        if (corrected != typed) {
            MkNIF_->setText(corrected);
            markChanged();
        }
    });
}

void frmPAGADORES_CORTO::ActualizaForm()
{
    errorContext().guarded("ActualizaForm", app::appTitle(), [this] {
        auto rs = DatPrimaryRs().Recordset();
        if (!rs || rowChanged() || !hasCurrentRow() || rs->EditMode() != db::adEditNone)
            return;
        requeryKeepingRow(*rs);
        platform::ignoringErrors(platform::anyError, [this] { NavegadorReg1()->Deshacer(false); });
    });
}

void frmPAGADORES_CORTO::Form_Activate()
{
    errorContext().guarded("Form_Activate", app::appTitle(), [this] {
        if (!platform::isFormLoaded(formName()))
            return;
        txtAPELLIDOS0_->SetFocus();
        ActualizaForm();
    });
}

void frmPAGADORES_CORTO::showEvent(QShowEvent* event)
{
    RecordWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

bool frmPAGADORES_CORTO::ValidadoRegistro()
{
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = fgen();
        if (f.Requerido(*txtAPELLIDOS0_) || f.Requerido(*txtNombre_) || f.LongitudExacta(*MkNIF_, false))
            return;
        const std::int32_t n = app::FBDatos::DCount(
            QStringLiteral("*"), QStringLiteral("PAGADORES"),
            app::FBDatos::CriterioEmpresaContrato(txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text())
                + QStringLiteral(" AND NIF_PAG=") + app::Objetos::clsCSQL().Conv_String(MkNIF_->ClipText()));
        const bool adding = DatPrimaryRs().Recordset()->EditMode() == db::adEditAdd;
        if (n > (adding ? 0 : 1)) {
            platform::MsgBox(
                QStringLiteral("No es posible guardar los datos porque el NIF del Pagador ya existe en la base de datos."),
                mb::Exclamation, app::appTitle());
            MkNIF_->SetFocus();
            return;
        }
        result = true;
    });
}

void frmPAGADORES_CORTO::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        if (!platform::nzText(Variant(CodEmpresa)).isEmpty()) {
            txtCOD_EMPRESA_->setText(CodEmpresa);
            txtCOD_CTO_->setText(CodContrato);
        } else {
            txtCOD_EMPRESA_->setText(G::EMPRESA);
            txtCOD_CTO_->setText(G::CONTRATO);
        }
        if (!NifPagador.isEmpty() && MkNIF_->ClipText().isEmpty())
            MkNIF_->setText(NifPagador);
        ChkMARCA_->setValue(platform::controls::vbUnchecked);
    });
}

void frmPAGADORES_CORTO::cmdOK_Click()
{
    if (!ValidadoRegistro())
        return;
    auto rs = DatPrimaryRs().Recordset();
    if (rs->EditMode() != db::adEditNone)
        rs->Update();
    NavegadorReg1()->Deshacer(false);
    const QString nif = MkNIF_->ClipText();
    // Read back once: a payer that cannot be read was not stored.
    if (app::FBDatos::PagadorDeNIF(txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text(), nif).isEmpty()) {
        mensajes().MsjNoEsPosibleRealizarOperacionMasTexto(
            QStringLiteral("El Pagador no se ha guardado en la base de datos."));
        return;
    }
    G::NifPagadorSeleccionado = nif;
    accepted_ = true;
    close();
}

void frmPAGADORES_CORTO::cmdCancel_Click()
{
    close();
}

void frmPAGADORES_CORTO::clearContext()
{
    CodEmpresa.clear();
    CodContrato.clear();
    NifPagador.clear();
    LlamadoDesdeUsuarios = false;
}

void frmPAGADORES_CORTO::closeEvent(QCloseEvent* event)
{
    if (!accepted_) {
        // Cancel and the frame store nothing.
        NavegadorReg1()->Deshacer(false);
        platform::ignoringErrors(platform::anyError, [&] {
            auto rs = DatPrimaryRs().Recordset();
            if (rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone)
                rs->CancelUpdate();
        });
    }
    RecordWindow::closeEvent(event);
}

} // namespace payers
