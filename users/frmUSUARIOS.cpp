/*
 * The service-user record window. The constructor builds the header, the user and payer frames,
 * the tabs and the bottom bar, then connects signals. formLoad opens the connection, picks the
 * state filter, takes the working contract, fills the lookup lists and loads users through
 * consultaUsuarios. After that, navigator events and the state and sort buttons drive the
 * recordset's Filter and Sort, and the pages follow through conceptosPorFiltrar and
 * facturasPorFiltrar. cargando_ keeps the state handlers idle while the window sets options
 * itself.
 */
#include "users/frmUSUARIOS.h"

#include "forms/ConsultaMunicipios.h"
#include "forms/BuscaPersonas.h"
#include "users/FichaUsuario.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "shell/FForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace users {

namespace db = platform::db;
using forms::mensajes;
using platform::Variant;
using namespace forms::campos;

namespace {

// These window names are looked up in the window registry: the payer window and the user search.
const QString kPagadores = QStringLiteral("frmPAGADORES");
const QString kBuscaUsuario = QStringLiteral("frmBUSCAUSUARIO");

platform::controls::BoundTextBox* headerBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = textBox(parent, name, maxLength);
    // Header boxes are read-only, skipped by focus moves and tinted.
    makeReadOnly(*box, {.skipsFocus = true, .tinted = true});
    return box;
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

frmUSUARIOS::frmUSUARIOS(QWidget* parent) : RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Usuarios"));
    setMinimumSize(platform::twipsToPixelsX(kAnchoMinimo), platform::twipsToPixelsY(kAltoMinimo));
    // The order matters. buildBottomBar places FrameUsuario_, FramePagador_ and SSTab1(), so it
    // runs after the frames and pages exist. The connect steps come last, once every widget they
    // use exists.
    buildHeader();
    buildUserFrame();
    buildPayerFrame();
    bindRecord();
    auto* tab = makeTabControl();
    buildPersonalPage(tab->addPage(QStringLiteral("&Datos Personales")));
    buildContractPage(tab->addPage(QStringLiteral("Datos &Contrato")));
    instalaPaginas();
    buildBottomBar();
    filterKeys();
    connectRecord();
    connectPayer();
    connectWindow();
}

frmUSUARIOS::~frmUSUARIOS() = default;

QPushButton* frmUSUARIOS::botonOrden(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // The width is that of "WW" plus 8 pixels. NoFocus leaves the keyboard focus where it was when
    // the button is clicked.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 8);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void frmUSUARIOS::buildHeader()
{
    txtCOD_EMPRESA_ = headerBox(this, QStringLiteral("txtCOD_EMPRESA"), 3);
    txtCOD_CTO_ = headerBox(this, QStringLiteral("txtCOD_CTO"), 5);
    txtObjContrato_ = headerBox(this, QStringLiteral("txtObjContrato"), 0);
}

void frmUSUARIOS::buildBottomBar()
{
    optEstadoTodos_ = option(this, QStringLiteral("optEstadoTodos"), QStringLiteral("Todos"));
    optEstadoAlta_ = option(this, QStringLiteral("optEstadoAlta"), QStringLiteral("Ata"));
    optEstadoBaja_ = option(this, QStringLiteral("optEstadoBaja"), QStringLiteral("Baja"));

    auto* filter = new QGroupBox(QStringLiteral("Filtro por Estado:"), this);
    filter->setObjectName(QStringLiteral("frameFiltroEstado"));
    auto* options = new QHBoxLayout(filter);
    options->addWidget(optEstadoTodos_);
    options->addWidget(optEstadoAlta_);
    options->addWidget(optEstadoBaja_);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("PictureCabecera"));
    auto* headerRow = new QGridLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    addRow(*headerRow, 0, QStringLiteral("Empresa:"), txtCOD_EMPRESA_);
    addRow(*headerRow, 0, QStringLiteral("Nº Obra:"), txtCOD_CTO_, 1);
    headerRow->addWidget(txtObjContrato_, 0, 4);
    headerRow->setColumnStretch(4, 1);

    auto* detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("PictureDetalle"));
    auto* frames = new QHBoxLayout(detail);
    frames->setContentsMargins(0, 0, 0, 0);
    // The user frame gets 3 parts of the width and the payer frame 2.
    frames->addWidget(FrameUsuario_, 3);
    frames->addWidget(FramePagador_, 2);

    auto* base = new QWidget(this);
    base->setObjectName(QStringLiteral("PictureBase"));
    auto* bottom = new QHBoxLayout(base);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(filter);
    addNavigatorBar(*bottom);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(header);
    outer->addWidget(detail);
    // The tab control takes the window's extra height.
    outer->addWidget(SSTab1(), 1);
    outer->addWidget(base);
}

void frmUSUARIOS::connectWindow()
{
    const QList<QPair<QRadioButton*, QString>> options = {
        {optEstadoTodos_, kFiltroTodos}, {optEstadoAlta_, kFiltroAlta}, {optEstadoBaja_, kFiltroBaja}};
    for (const auto& [button, filter] : options) {
        // Only the option being turned on calls eligeEstado, so one change of state filters once.
        connect(button, &QRadioButton::toggled, this, [this, filter](bool on) {
            if (on)
                eligeEstado(filter);
        });
    }
    // PAGADOR sorts on the computed payer name of the SELECT.
    const QList<QPair<QPushButton*, QString>> sorts = {{cmdOrdenCodUsuAsc_, QStringLiteral("COD_USU ASC")},
                                                       {cmdOrdenCodUsuDes_, QStringLiteral("COD_USU DESC")},
                                                       {cmdOrdenPagadorAsc_, QStringLiteral("PAGADOR ASC")},
                                                       {cmdOrdenPagadorDes_, QStringLiteral("PAGADOR DESC")}};
    for (const auto& [button, order] : sorts)
        connect(button, &QPushButton::clicked, this, [this, order] { OrdenaUsuarios(order); });

    using platform::controls::BoundWidget;
    // The contract description is reloaded when either the company box or the contract box
    // changes.
    connect(txtCOD_EMPRESA_, &BoundWidget::Change, this, [this] { CargaOBJ_CTO(); });
    connect(txtCOD_CTO_, &BoundWidget::Change, this, [this] { CargaOBJ_CTO(); });
    connect(NavegadorReg1(), &regista::NavigatorControl::ClickDelBefore, this,
            [this](bool& continuar) { antesDeEliminar(continuar); });
    connect(NavegadorReg1(), &regista::NavigatorControl::rsMoveComplete, this,
            [this](db::EventReasonEnum reason, const platform::VbError*, db::EventStatusEnum&, db::Recordset& rs) {
                registroMovido(reason, rs);
            });
    connect(NavegadorReg1(), &regista::NavigatorControl::ClickUndoAfter, this, [this](bool) { fichasTrasDeshacer(); });
    // The code of a new user is taken inside the save's write transaction;
    // the insert ends it.
    connect(NavegadorReg1(), &regista::NavigatorControl::rsRecordChangeComplete, this,
            [this](db::EventReasonEnum reason, int, const platform::VbError* error, db::EventStatusEnum&,
                   db::Recordset& rs) {
                // Only an update that ends while a new code is pending is handled. The code is
                // reported saved when no error came. On an error during an add, COD_USU goes back
                // to Null.
                if (reason != db::adRsnUpdate || !codigoNuevo_.pending())
                    return;
                codigoNuevo_.saved(error == nullptr);
                if (error && rs.EditMode() == db::adEditAdd)
                    rs.Fields(QStringLiteral("COD_USU")).setValue(Variant::null());
            });
    // Every save click then reports saved(false) to codigoNuevo_ as well.
    connect(NavegadorReg1(), &regista::NavigatorControl::ClickSaveAfter, this,
            [this](bool) { codigoNuevo_.saved(false); });
}

void frmUSUARIOS::formLoad()
{
    try {
        shell::FForm::CargaPosicionesIniciales(*this, 0, SSTab1());
        cargaVistasPaginas();
        // The size is remembered in twips for the restore width that resizeEvent handles.
        altoRecordado_ = platform::pixelsToTwipsY(height());
        anchoRecordado_ = platform::pixelsToTwipsX(width());
        // While cargando_ is set, radio toggles and FiltraEstado do nothing, because the recordset
        // is not loaded yet.
        cargando_ = true;
        db::Connection& tarvo = app::DataEnv::TARVO();
        if (tarvo.State() == db::adStateClosed)
            tarvo.Open(QString(), QString(), QString(), -1);

        // A window opened for one payer or one user shows it whatever its
        // state; the user list holds it at "Todos".
        QString filter = (LlamadoDesdePagadores || CodUsuario != 0 || LlamadoDesdeListado) ? kFiltroTodos : QString();
        CargaFiltroEstadoDefecto(filter);

        if (!forms::tomaContratoDeTrabajo(CodEmpresa, CodContrato)) {
            // Without a contract there are no users to show.
            cargando_ = false;
            mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }

        // Lookup lists: municipalities through a data control; leaving reasons and groups from the
        // contract queries on TARVO; provinces, states and payment forms from named commands.
        forms::configureDataControl(datMunicipiosRS_, consultaTodosMunicipios());
        datMunicipiosRS_.Refresh();
        DCmMOTBAJA_->setRowSource(
            app::FBDatos::CreaRecordsetADO(consultaMotivosBaja(CodEmpresa, CodContrato), app::DataEnv::TARVO()));
        dcmGrupo_->setRowSource(
            app::FBDatos::CreaRecordsetADO(consultaGrupos(CodEmpresa, CodContrato), app::DataEnv::TARVO()));
        listFromCommand(*DCmPROVINCIA_, QStringLiteral("PROVINCIAS"));
        listFromCommand(*DCmESTADO_, QStringLiteral("CONS_ESTADOS"));
        listFromCommand(*DCmFORMAPAGO_, QStringLiteral("FORMAPAGOS"));

        CargaPagador();
        ControlPAGADOREditable(false);

        // NifPagador and CodUsuario narrow the users only when they are set (non-empty and
        // non-zero).
        loadRecordSource(consultaUsuarios({CodEmpresa, CodContrato, NifPagador, CodUsuario}), false);
        NavegadorReg1()->setAllowBuscar(true);
        forms::buscaCon(*NavegadorReg1(), kBuscaUsuario);
        NavegadorReg1()->ControlesNav();
        DCmMUNICIPIO_->ReFill();

        // cargando_ is cleared first because FiltraEstado returns at once while it is set.
        cargando_ = false;
        FiltraEstado();

        auto rs = DatPrimaryRs().Recordset();
        // A new row with defaults is added when one was asked for or when the contract has no
        // users.
        if (NuevoRegistro || rs->RecordCount() == 0) {
            addRowWithDefaults();
        }
        emit conceptosPorFiltrar();
    } catch (const std::exception& failure) {
        // On any failure during loading the flag is reset, the error is reported as from
        // Form_Load, and the window is unloaded.
        cargando_ = false;
        platform::showErrorReport(platform::asVbError(failure), errorContext().closing("Form_Load"),
                                  app::appTitle());
        platform::unloadForm(this);
    }
}

void frmUSUARIOS::CargaFiltroEstadoDefecto(QString& filtro)
{
    filtro = filtroEstadoInicial(filtro, app::Globales::USUARIOSFILTROESTADO);
    QRadioButton* button = filtro == kFiltroTodos ? optEstadoTodos_
                           : filtro == kFiltroBaja ? optEstadoBaja_
                                                   : optEstadoAlta_;
    button->setChecked(true);
    filtroEstado_ = filtro;
}

void frmUSUARIOS::eligeEstado(const QString& filtro)
{
    // The window's own option changes are ignored.
    if (cargando_)
        return;
    if (FiltraEstado()) {
        filtroEstado_ = LlamadoDesdeListado ? kFiltroTodos : filtro;
        return;
    }
    cargando_ = true;
    QString remembered = filtroEstado_;
    CargaFiltroEstadoDefecto(remembered);
    cargando_ = false;
}

bool frmUSUARIOS::FiltraEstado()
{
    // result stays false unless the whole filter completes, so every early return reports false.
    return errorContext().guarded(false, "FiltraEstado", app::appTitle(), [this](bool& result) {
        if (cargando_)
            return;
        if (refusesWhileChanged())
            return;
        QString condition;
        if (LlamadoDesdeListado) {
            cargando_ = true;
            optEstadoTodos_->setChecked(true);
            cargando_ = false;
        } else if (optEstadoAlta_->isChecked()) {
            condition = condicionEstado(kFiltroAlta);
        } else if (optEstadoBaja_->isChecked()) {
            condition = condicionEstado(kFiltroBaja);
        }
        auto rs = DatPrimaryRs().Recordset();
        rs->setFilter(Variant(condition));
        // With more than one row, MoveFirst raises a move that refreshes the pages through
        // registroMovido. Otherwise the pages are refreshed here.
        if (rs->RecordCount() > 1)
            rs->MoveFirst();
        else
            refrescaFichas(false);
        result = true;
        NavegadorReg1()->Deshacer(false);
    });
}

void frmUSUARIOS::refrescaFichas(bool mantener)
{
    // Only the invoices page receives mantener.
    emit conceptosPorFiltrar();
    emit facturasPorFiltrar(mantener);
}

void frmUSUARIOS::OrdenaUsuarios(const QString& orden)
{
    errorContext().guarded("OrdenaUsuarios", app::appTitle(), [&] {
        if (refusesWhileChanged())
            return;
        // Sorting is refused while the row has unsaved changes.
        DatPrimaryRs().Recordset()->setSort(orden);
    });
}

void frmUSUARIOS::resizeEvent(QResizeEvent* event)
{
    RecordWindow::resizeEvent(event);
    errorContext().guarded("Form_Resize", app::appTitle(), [this] {
        const int width = platform::pixelsToTwipsX(this->width());
        const int height = platform::pixelsToTwipsY(this->height());
        // A width of exactly kAnchoRestaurar restores the remembered size. A smaller size is
        // raised to the minimum, so width 10000 with height 9000 becomes 11655 by 9000. Any other
        // size is remembered. The size is compared in twips.
        if (width == kAnchoRestaurar) {
            if (anchoRecordado_ > 0 && altoRecordado_ > 0)
                resize(platform::twipsToPixelsX(anchoRecordado_), platform::twipsToPixelsY(altoRecordado_));
            return;
        }
        if (width < kAnchoMinimo || height < kAltoMinimo) {
            resize(platform::twipsToPixelsX(std::max(width, kAnchoMinimo)),
                   platform::twipsToPixelsY(std::max(height, kAltoMinimo)));
            return;
        }
        altoRecordado_ = height;
        anchoRecordado_ = width;
    });
}

void frmUSUARIOS::Form_Activate()
{
    errorContext().guarded("Form_Activate", app::appTitle(), [this] {
        // When the payer window is open, visible and was opened from this window, it is brought to
        // the front and the pages are left alone. Otherwise the pages refresh, keeping the invoice
        // state (true).
        if (shell::FForm::FormularioAbierto(kPagadores)) {
            QWidget* payers = platform::findForm(kPagadores);
            if (payers && payers->isVisible() && payers->property("LlamadoDesdeUsuarios").toBool()) {
                platform::bringToFront(*payers);
                return;
            }
        }
        refrescaFichas(true);
    });
}

void frmUSUARIOS::windowActivated()
{
    Form_Activate();
}

void frmUSUARIOS::registroMovido(db::EventReasonEnum reason, db::Recordset& rs)
{
    errorContext().guarded("datPrimaryRS_MoveComplete", app::appTitle(), [&] {
        // The state and payment-form controls are updated on every move, even off a row. The rest
        // needs an open recordset standing on a row.
        ControlESTADOVisible();
        ControlFORMAPAGOVisible();
        if (rs.State() != db::adStateOpen || rs.isBOF() || rs.isEOF())
            return;
        // A user whose sex box stays empty from the start raises no change.
        MuestraSexo();
        emit conceptosPorFiltrar();
        // Nz turns a Null COD_USU, as on a new row, into 0. A different user clears
        // FacturasCargadas before the invoices page is told, and ultimoUsuario_ is updated after
        // that.
        const std::int32_t user = platform::CLng(forms::fgen().Nz(rs.value(QStringLiteral("COD_USU")), Variant(0)));
        if (user != ultimoUsuario_)
            FacturasCargadas = false;
        emit facturasPorFiltrar(false);
        ultimoUsuario_ = user;
        ControlPAGADOREditable(false);
        // Only an AddNew move fills the defaults of the new row.
        if (reason == db::adRsnAddNew)
            ValoresPorDefecto();
    });
}

void frmUSUARIOS::fichasTrasDeshacer()
{
    errorContext().guarded("NavegadorReg1_ClickUndoAfter", app::appTitle(), [this] {
        const auto rs = DatPrimaryRs().Recordset();
        // An undo that leaves no current row raises no move, so the pages are refreshed here.
        if (!rs || rs->State() != db::adStateOpen)
            return;
        // Back on a row, the navigator raised the move the pages follow.
        if (!hasCurrentRow())
            refrescaFichas(false);
    });
}

void frmUSUARIOS::CargaOBJ_CTO()
{
    errorContext().guarded("CargaOBJ_CTO", app::appTitle(), [this] {
        const QString company = txtCOD_EMPRESA_->Text();
        const QString contract = txtCOD_CTO_->Text();
        // The description is blank when either the company box or the contract box is empty.
        txtObjContrato_->setText(company.isEmpty() || contract.isEmpty()
                                     ? QString()
                                     : app::FBDatos::OBJ_CTOdeContrato(company, contract));
        // A long description shows its beginning.
        txtObjContrato_->lineEdit()->setCursorPosition(0);
    });
}

void frmUSUARIOS::antesDeEliminar(bool& continuar)
{
    // continuar starts false, so an error, a closed or empty recordset, or no current row cancels
    // the deletion. Otherwise FBDatos::EsPosibleEliminarUsuario decides.
    continuar = false;
    errorContext().guarded("NavegadorReg1_ClickDelBefore", app::appTitle(), [&] {
        const auto rs = DatPrimaryRs().Recordset();
        if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0 || !hasCurrentRow())
            return;
        const std::int32_t user = platform::CLng(forms::fgen().Nz(rs->value(QStringLiteral("COD_USU")), Variant(0)));
        continuar = app::FBDatos::EsPosibleEliminarUsuario(txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text(), user);
    });
}

void frmUSUARIOS::clearContext()
{
    // Resets every context member to its default and releases a pending new code. It then closes
    // the municipality and payer recordsets, ignoring errors on each.
    CodEmpresa.clear();
    CodContrato.clear();
    NifPagador.clear();
    CodUsuario = 0;
    LlamadoDesdePagadores = false;
    LlamadoDesdeFacturas = false;
    LlamadoDesdeListado = false;
    NuevoRegistro = false;
    cargando_ = false;
    filtroEstado_.clear();
    FacturasCargadas = false;
    codigoNuevo_.saved(false);
    for (db::DataControl* control : {&datMunicipiosRS_, &datPagadoresRS_}) {
        platform::ignoringErrors(platform::anyError, [&] {
            auto rs = control->Recordset();
            if (rs && rs->State() == db::adStateOpen)
                rs->Close();
        });
    }
}

void frmUSUARIOS::closeFailed(const platform::VbError& error)
{
    // A value the bound field could not take is left behind as the window goes.
    if (error.number() == platform::vberr::ProviderMultipleStep)
        return;
    // Every error other than ProviderMultipleStep goes to the base handling.
    RecordWindow::closeFailed(error);
}

QString frmUSUARIOS::valorActual(const QString& column) const
{
    // With no current row the result is "". A Null value also gives "". The const_cast is needed
    // because DatPrimaryRs is not const.
    if (!hasCurrentRow())
        return {};
    const auto rs = const_cast<frmUSUARIOS*>(this)->DatPrimaryRs().Recordset();
    return platform::CStr(forms::fgen().Nz(rs->value(column), Variant(QString())));
}

void frmUSUARIOS::escribeEnFila(const QString& column, const Variant& value)
{
    // With no current row nothing is written.
    if (!hasCurrentRow())
        return;
    DatPrimaryRs().Recordset()->Fields(column).setValue(value);
}

} // namespace users
