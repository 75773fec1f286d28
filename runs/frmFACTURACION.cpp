/*
 * Shows billing runs one at a time in a record window: a header with the run's key, a data tab and
 * a tab with the run's invoice grid, moved through by NavegadorReg1. formLoad takes the run
 * context (CodEmpresa, CodContrato and the year and number fields, falling back to the globals),
 * fills the lookup lists and opens the run query. It then creates the deletion helper. Each
 * completed move calls alMoverRegistro, which refreshes the contract text, the run number label
 * and the invoice list. Deleting takes two steps around the navigator's delete: eliminarAntes
 * confirms and remembers the key, and eliminarDespues renumbers or requeries. Sizes are worked in
 * twips, and recordado_ holds the outer size restored on activation and kept by Form_Resize.
 */
#include "runs/frmFACTURACION.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "billing/Facturacion.h"
#include "billing/RecibosEnviados.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "runs/BorradoFacturacion.h"
#include "runs/ConsultasFacturacion.h"
#include "runs/FacturacionConsulta.h"
#include "shell/FForm.h"
#include "tarvolib/clsMensajes.h"
#include "platform/ValueText.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace runs {

namespace {

using platform::Variant;
namespace mb = platform::mb;
namespace db = platform::db;
namespace ctl = platform::controls;

// Each guarded block below reports its errors under this form's name and the block name it passes.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmFACTURACION")};

// Design sizes, in twips.
constexpr int kAnchoDiseno = 11535;
// The constructor resizes to this design size and lays out once, before formLoad measures the
// window.
constexpr int kAltoDiseno = 7800;

// px and py turn twips into pixels along each axis; tx and ty turn pixels back, so the layout
// rules can work in twips.
int px(int twips) { return platform::twipsToPixelsX(twips); }
int py(int twips) { return platform::twipsToPixelsY(twips); }
int tx(int pixels) { return platform::pixelsToTwipsX(pixels); }
int ty(int pixels) { return platform::pixelsToTwipsY(pixels); }

// A box of maxLength without the room a text box sets aside for it.
ctl::BoundTextBox* cajaLlana(QWidget* parent, const char* name, int maxLength)
{
    // A maxLength of 0 is passed for the boxes that only display computed text, such as the period
    // and the invoice count.
    auto* box = new ctl::BoundTextBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setMaxLength(maxLength);
    return box;
}

// A plain box of maxLength that only shows (Tab stops on it); fixed to
// width twips when given.
forms::campos::Field soloLectura(const char* name, int maxLength, int width = 0)
{
    // Captures by value because the factory runs later, when addFields creates the widget inside
    // its parent.
    return forms::campos::own([=](QWidget* parent) {
               ctl::BoundTextBox* box = cajaLlana(parent, name, maxLength);
               // A width of 0 leaves the width to the layout; for example, the company box is
               // fixed at px(600).
               if (width > 0)
                   box->setFixedWidth(px(width));
               return box;
           })
        .readOnly();
}

} // namespace

frmFACTURACION::frmFACTURACION(QWidget* parent) : RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Facturación"));

    // The three strips are placed by aplicaDisposicion in absolute geometry rather than by
    // layouts: the header at the top, the details below it and the base at the bottom.
    pictureCabecera_ = new QWidget(this);
    pictureCabecera_->setObjectName(QStringLiteral("PictureCabecera"));
    pictureDetalles_ = new QWidget(this);
    pictureDetalles_->setObjectName(QStringLiteral("PictureDetalles"));
    pictureBase_ = new QWidget(this);
    pictureBase_->setObjectName(QStringLiteral("PictureBase"));

    buildHeader();

    // The tab control comes from makeTabControl and is reparented into the details strip; the
    // pages are added in order, so "&Datos Facturación" is the first one.
    makeTabControl()->setParent(pictureDetalles_);
    buildDatosTab(SSTab1()->addPage(QStringLiteral("&Datos Facturación")));
    buildFacturasTab(SSTab1()->addPage(QStringLiteral("Facturas Usuarios")));

    // The navigator and the close button go to the foot, and to the end of
    // the tab order: out of the window and back in.
    for (QWidget* part : std::initializer_list<QWidget*>{NavegadorReg1(), cmdClose()}) {
        part->setParent(nullptr);
        part->setParent(pictureBase_);
    }
    // Fixed positions in twips; aplicaDisposicion later moves both parts sideways to follow the
    // window width.
    cmdClose()->setGeometry(px(10950), py(15), px(510), py(495));
    NavegadorReg1()->move(px(3630), py(45));

    connectRules();
    connectNavigator();
    activateAtOnce();

    // Giving the children a geometry now means tamanoExterior and the layout rules have real sizes
    // to read in formLoad.
    resize(px(kAnchoDiseno), py(kAltoDiseno));
    aplicaDisposicion();
}

void frmFACTURACION::connectNavigator()
{
    // The reason, error, status and recordset arguments are dropped; each completed move just
    // refreshes whatever depends on the current run.
    connect(NavegadorReg1(), &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                alMoverRegistro();
            });
    // eliminarAntes can set continuar to false to stop the navigator's delete.
    connect(NavegadorReg1(), &regista::RecordNavigator::ClickDelBefore, this, [this](bool& continuar) { eliminarAntes(continuar); });
    connect(NavegadorReg1(), &regista::RecordNavigator::ClickDelAfter, this, [this](bool) { eliminarDespues(); });
}

void frmFACTURACION::buildHeader()
{
    frame1_ = new QGroupBox(pictureCabecera_);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame4_ = new QGroupBox(pictureCabecera_);
    frame4_->setObjectName(QStringLiteral("Frame4"));

    // The run's key, shown only.
    auto* row1 = new QGridLayout(frame1_);
    row1->setContentsMargins(6, 8, 6, 2);
    // Bound by column name; the object text is unbound and filled by MuestraObjetoContrato, and it
    // sits in column 5, which is the only stretching column.
    addFields(frame1_, *row1, {
        soloLectura("txtCOD_EMPRESA", 3, 600).into(txtEmpresa_).bind("COD_EMPRESA").label("Empresa:").at(0),
        soloLectura("txtCOD_CTO_0", 5, 900).into(txtCto0_).bind("COD_CTO").label("Nº de Obra:")
            .at(0, forms::campos::inColumn(4)),
        soloLectura("txtOBJ_CTO", 60).into(txtObjCto_).at(0, forms::campos::inColumn(5)),
    });
    // Room between the company and the contract.
    row1->addItem(new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    row1->setColumnStretch(5, 1);

    lblNumFact_ = new QLabel(frame4_);
    lblNumFact_->setObjectName(QStringLiteral("lblNumFact"));
    lblNumFact_->setAutoFillBackground(true);
    QPalette light = lblNumFact_->palette();
    light.setColor(QPalette::Window, QColor(255, 255, 225));
    lblNumFact_->setPalette(light);
    lblNumFact_->setFrameShape(QFrame::Panel);
    lblNumFact_->setFrameShadow(QFrame::Sunken);
    lblNumFact_->setMinimumWidth(px(2000));
    // Filled elsewhere and never typed into, so no maximum length is set.
    txtPeriodo_ = cajaLlana(frame4_, "txtPeriodo", 0);
    forms::campos::makeReadOnly(*txtPeriodo_);
    txtPeriodo_->setFixedWidth(px(2400));
    // Hidden copies of the key the run's actions read (on no grid).
    addFields(frame4_, *row1, {
        soloLectura("txtCOD_CTO_1", 5).into(txtCto1_).bind("COD_CTO").hidden(),
        soloLectura("txtANYO_FACT", 2).into(txtAnyo_).bind("ANYO_FACT").hidden(),
        soloLectura("txtNUM_FACT", 4).into(txtNum_).bind("NUM_FACT").hidden(),
    });
    lblFact_ = new QLabel(QStringLiteral("FACT"), frame4_);
    lblFact_->setObjectName(QStringLiteral("lblFACT"));
    lblFact_->setHidden(true);
    auto* row4 = new QHBoxLayout(frame4_);
    row4->setContentsMargins(6, 4, 6, 4);
    row4->addWidget(new QLabel(QStringLiteral("Nº Facturación:"), frame4_));
    row4->addWidget(lblNumFact_);
    row4->addSpacing(12);
    row4->addWidget(new QLabel(QStringLiteral("Período:"), frame4_));
    row4->addWidget(txtPeriodo_);
    row4->addWidget(lblFact_);
    row4->addStretch(1);
}

void frmFACTURACION::buildFacturasTab(QWidget* page)
{
    grid_ = new ctl::DataGrid(page);
    grid_->setObjectName(QStringLiteral("grdDataGridFACTURAS"));
    // The grid reads the invoice data control, whose connection and cursor settings are set in
    // formLoad.
    grid_->setDataSource(&datFacturas_);

    pictureDetallesBase_ = new QWidget(page);
    pictureDetallesBase_->setObjectName(QStringLiteral("PictureDetallesBase"));
    auto* filas = new QVBoxLayout(pictureDetallesBase_);
    filas->setContentsMargins(4, 2, 4, 2);
    filas->setSpacing(2);
    auto* row = new QHBoxLayout;
    filas->addLayout(row);
    cmAccion_ = new ctl::FormsComboBox(pictureDetallesBase_);
    cmAccion_->setObjectName(QStringLiteral("CmAccion"));
    cmAccion_->setStyle(ctl::fmStyleDropDownList);
    cmAccion_->setMinimumWidth(px(3600));
    cmAccion_->setToolTip(QStringLiteral("Seleccione una acción..."));
    cmdHacer_ = new QPushButton(QStringLiteral("&Hacer"), pictureDetallesBase_);
    cmdHacer_->setObjectName(QStringLiteral("CmdHacer"));
    cmdHacer_->setToolTip(QStringLiteral("Efectua la acción seleccionada"));
    // The action list is filled only after both the combo and the "&Hacer" button exist.
    llenaAcciones();
    cmdEditarFacturas_ = new QPushButton(pictureDetallesBase_);
    cmdEditarFacturas_->setObjectName(QStringLiteral("CmdEditarFacturas"));
    cmdEditarFacturas_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdEditarFacturas_->setToolTip(QStringLiteral("Editar las Facturas del Pagador"));
    txtNumFacts_ = cajaLlana(pictureDetallesBase_, "txtNumFacts", 0);
    // The count is right-aligned and read-only.
    forms::campos::makeReadOnly(*txtNumFacts_, {.right = true});
    txtNumFacts_->setFixedWidth(px(900));
    row->addWidget(cmdEditarFacturas_);
    auto* etiquetaAccion = new QLabel(QStringLiteral("Acción:"), pictureDetallesBase_);
    etiquetaAccion->setBuddy(cmAccion_);
    row->addWidget(etiquetaAccion);
    row->addWidget(cmAccion_);
    row->addWidget(cmdHacer_);
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("Nº de Facturas:"), pictureDetallesBase_));
    row->addWidget(txtNumFacts_);
    // The totals rows go under the action row in the same strip.
    buildTotalesFacturas(pictureDetallesBase_, filas);
    connectFacturas();
}

QGroupBox* frmFACTURACION::FrameDatosFact(int index) const
{
    // The index is 1-based: 1 to 3 map to frameDatos_[0] to [2], so 3 gives frameDatos_[2], while
    // 0 or 4 give null.
    return index >= 1 && index <= 3 ? frameDatos_[index - 1] : nullptr;
}

// --- Opening ------------------------------------------------------------------

void frmFACTURACION::formLoad()
{
    // abierta lets the guarded block report that the form cannot open; the unload happens outside
    // the block.
    bool abierta = true;
    kErrorContext.guarded(QStringLiteral("Form_Load"), app::appTitle(), [&] {
        shell::FForm::CargaPosicionesIniciales(*this, 0, SSTab1());
        shell::FForm::CargarConfiguracionGrid(*this, *grid_, true, false);
        // Taken after the saved positions are loaded, so later activations bring back that outer
        // size.
        recordado_ = tamanoExterior();
        // The shared data environment is opened only if it is not open already.
        if (app::DataEnv::TARVO().State() != db::adStateOpen)
            app::FBDatos::AbreTARVODataEnv(false);

        // The invoice data control uses a client-side, static, optimistically locked cursor over
        // text commands.
        datFacturas_.setConnectionString(app::Globales::CadenaConexion);
        datFacturas_.setCursorLocation(db::adUseClient);
        datFacturas_.setCursorType(db::adOpenStatic);
        datFacturas_.setLockType(db::adLockOptimistic);
        datFacturas_.setCommandType(db::adCmdText);

        // The globals are used only when both the company and the contract are empty; if just one
        // was given it is kept, and the check below then refuses to open.
        if (CodContrato.isEmpty() && CodEmpresa.isEmpty()) {
            CodEmpresa = app::Globales::EMPRESA;
            CodContrato = app::Globales::CONTRATO;
        }
        // Without a contract there is no run to show.
        if (CodContrato.isEmpty() || CodEmpresa.isEmpty()) {
            tarvolib::clsMensajes mensajes;
            mensajes.setAppOrigen(app::appTitle());
            mensajes.MsjNoEsPosibleAbrirFormulario();
            abierta = false;
            return;
        }
        // Builds the run filter from all five context values.
        const QString condicion = condicionFacturacion(
            {CodEmpresa, CodContrato, AnyoPeriodo, AnyoFacturacion, NumFacturacion});

        // The lookup lists get their rows before the run query opens.
        loadLists();
        openRecordSource(consultaFacturacion(condicion));
        // The deletion helper is created only once and then kept for the life of the window.
        if (!borrado_)
            borrado_ = std::make_unique<BorradoFacturacion>(DatPrimaryRs());
        // Filled after the query opens because it reads the period years of the loaded runs.
        rellenaAnyos();
        setUpNavigator(true, false);
    });
    // On refusal, all five context values are cleared so the next opening falls back to the
    // globals again, and alMoverRegistro never runs.
    if (!abierta) {
        CodEmpresa.clear();
        CodContrato.clear();
        AnyoPeriodo.clear();
        AnyoFacturacion.clear();
        NumFacturacion.clear();
        platform::unloadForm(this);
        return;
    }
    // loaded_ is set last; windowActivated, the size handling in Form_Resize and clearContext's
    // renumbering all wait for it.
    alMoverRegistro();
    loaded_ = true;
}

frmFACTURACION::~frmFACTURACION() = default;

void frmFACTURACION::loadLists()
{
    // Opens a data environment command's recordset when it is missing or closed and returns it;
    // TIPOSDOCUMENTOSFACT feeds two combos through the same command.
    auto filas = [](const char* name) {
        const QString command = QString::fromUtf8(name);
        app::DataEnv::Command& c = app::DataEnv::command(command);
        if (!c.recordset || c.recordset->State() == db::adStateClosed)
            app::DataEnv::Open(command);
        return app::DataEnv::command(command).recordset;
    };
    dcmPerFact_->setRowSource(filas("PERIODOS_FACT"));
    dcmMes_->setRowSource(filas("CONS_MESES"));
    dcmTipoNumUsus_->setRowSource(filas("TIPOSNUMFACT"));
    dcmEstado_->setRowSource(filas("FACTURACION_ESTADOS"));
    dcmTipoNum_->setRowSource(filas("TIPOSNUMFACTCTO"));
    dcmDocCli_->setRowSource(filas("TIPOSDOCUMENTOSFACT"));
    dcmDocUsu_->setRowSource(filas("TIPOSDOCUMENTOSFACT"));
    dcmTiva_->setRowSource(filas("TIPOS_IVA"));
}

void frmFACTURACION::rellenaAnyos()
{
    QList<int> propios;
    // The years are read through a clone, so the primary recordset's current row does not move;
    // non-numeric years are skipped.
    if (const auto rs = DatPrimaryRs().Recordset(); rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0) {
        const auto copia = rs->Clone();
        for (copia->MoveFirst(); !copia->isEOF(); copia->MoveNext()) {
            const Variant anyo = copia->value(QStringLiteral("AÑOP_FACT"));
            if (platform::IsNumeric(anyo))
                propios << platform::CLng(anyo);
        }
    }
    cmbAnyo_->Clear();
    // The list is rebuilt from the current year and the years of the loaded runs.
    for (const QString& anyo : anyosPeriodo(platform::Year(platform::Date()), propios))
        cmbAnyo_->AddItem(anyo);
}

// --- Activation ---------------------------------------------------------------

void frmFACTURACION::windowActivated()
{
    // Activations that arrive before formLoad finishes are ignored.
    if (loaded_)
        Form_Activate();
}

void frmFACTURACION::Form_Activate()
{
    kErrorContext.guarded(QStringLiteral("Form_Activate"), app::appTitle(), [&] {
        bool otra = false;
        // If either invoice form is open, it is brought to the front, and this activation does
        // nothing more.
        for (const char* name : {"frmFACTURASPAGADOR", "frmFACTURASPAGADORDETALLES"}) {
            if (shell::FForm::FormularioAbierto(QString::fromLatin1(name))) {
                if (QWidget* window = platform::findForm(QString::fromLatin1(name)))
                    platform::bringToFront(*window);
                otra = true;
            }
        }
        if (otra)
            return;
        // Otherwise the invoice list is refreshed and the remembered outer size is put back.
        ControlFacturas();
        setTamanoExterior(recordado_);
    });
}

// --- After each move ------------------------------------------------------------

void frmFACTURACION::alMoverRegistro()
{
    kErrorContext.guarded(QStringLiteral("datPrimaryRS_MoveComplete"), app::appTitle(), [&] {
        // The VAT visibility is set even when there is no current row; everything after it needs a
        // row.
        ControlIvaVisible();
        if (!hasCurrentRow())
            return;
        MuestraObjetoContrato();
        NumeroFacturacionAEtiqueta();
        ControlFacturas();
        aplicaReglasDelRegistro();
    });
}

void frmFACTURACION::MuestraObjetoContrato()
{
    // Errors are ignored, and a null result leaves the previous object text in place.
    platform::ignoringErrors(platform::anyError, [&] {
        const auto rs = DatPrimaryRs().Recordset();
        const Variant objeto = consultasFacturacion::objetoContrato(
            platform::textOrEmpty(rs->value(QStringLiteral("COD_EMPRESA"))),
            platform::textOrEmpty(rs->value(QStringLiteral("COD_CTO"))));
        if (!objeto.isNull())
            txtObjCto_->setText(platform::CStr(objeto));
    });
}

void frmFACTURACION::NumeroFacturacionAEtiqueta()
{
    kErrorContext.guarded(QStringLiteral("NumeroFacturacionAEtiqueta"), app::appTitle(), [&] {
        // Cleared first, so with no current row the label stays empty.
        lblNumFact_->clear();
        if (!hasCurrentRow())
            return;
        const auto rs = DatPrimaryRs().Recordset();
        lblNumFact_->setText(numeroFacturacion(platform::textOrEmpty(rs->value(QStringLiteral("COD_CTO"))),
                                               platform::textOrEmpty(rs->value(QStringLiteral("ANYO_FACT"))),
                                               platform::textOrEmpty(rs->value(QStringLiteral("NUM_FACT")))));
    });
}

// --- The invoice list -------------------------------------------------------------

void frmFACTURACION::ControlFacturas()
{
    platform::ignoringErrors(platform::anyError, [&] {
        // A rebuilt list has summed its totals already.
        if (!FiltraSubforms())
            CalculaTotalesFacturas();
    });
}

void frmFACTURACION::ActualizaCampoFacturasGeneradas()
{
    kErrorContext.guarded(QStringLiteral("ActualizaCampoFacturasGeneradas"), app::appTitle(), [&] {
        const auto rs = DatPrimaryRs().Recordset();
        // Needs an open, non-empty recordset with a current row.
        if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0 || !hasCurrentRow())
            return;
        const bool generadas = NumeroDeFacturas() > 0;
        const Variant actual = rs->value(QStringLiteral("GENFACTUSUS_FACT"));
        // A null or empty stored value counts as false. The field is written only when it differs:
        // for example, a stored true with 0 invoices writes false and updates.
        const bool guardado = !(actual.isNull() || actual.isEmpty()) && platform::CBool(actual);
        if (guardado == generadas)
            return;
        rs->setValue(QStringLiteral("GENFACTUSUS_FACT"), Variant(generadas));
        rs->Update();
        NavegadorReg1()->Deshacer(false);
    });
}

void frmFACTURACION::CargaRegistroFacturacion(billing::RegistroFacturacion& registro)
{
    kErrorContext.guarded(QStringLiteral("CargaRegistroFacturacion"), app::appTitle(), [&] {
        // With no current row, registro is left as the caller passed it.
        if (hasCurrentRow())
            registro = registroFacturacion(*DatPrimaryRs().Recordset());
    });
}

// --- Deleting the run -------------------------------------------------------------

void frmFACTURACION::eliminarAntes(bool& continuar)
{
    kErrorContext.guarded(QStringLiteral("NavegadorReg1_ClickDelBefore"), app::appTitle(), [&] {
        // DefaultButton2 makes "No" the default; answering No stops the delete.
        platform::Beep();
        if (platform::MsgBox(preguntaEliminarFacturacion(), mb::YesNo + mb::Question + mb::DefaultButton2,
                             app::appTitle()) == mb::No) {
            continuar = false;
            return;
        }
        // A second confirmation, based on the number of sent receipts for this run, can also stop
        // the delete.
        if (!billing::RecibosEnviados::confirma(RecibosEnviadosDeLaFacturacion(),
                                                 billing::RecibosEnviados::Operacion::EliminarFacturacion)) {
            continuar = false;
            return;
        }
        // The key is taken from the text boxes before the row goes, because eliminarDespues needs
        // it to renumber.
        borrandoEmpresa_ = txtEmpresa_->Text();
        borrandoContrato_ = txtCto1_->Text();
        borrandoAnyo_ = txtAnyo_->Text();
    });
}

int frmFACTURACION::RecibosEnviadosDeLaFacturacion() const
{
    // Counts the sent receipts that match a criterion built from the four key boxes.
    return billing::RecibosEnviados::cuenta(consultasFacturacion::criterioRecibosEnviados(
        txtEmpresa_->Text(), txtCto1_->Text(), txtAnyo_->Text(), txtNum_->Text()));
}

void frmFACTURACION::eliminarDespues()
{
    kErrorContext.guarded(QStringLiteral("NavegadorReg1_ClickDelAfter"), app::appTitle(), [&] {
        // When the helper reports the delete as undone, the remembered key is dropped and the runs
        // are requeried instead of renumbered.
        if (borrado_ && borrado_->deshecho()) {
            // Rolled back with its counters: the run is shown again.
            borrandoEmpresa_.clear();
            borrandoContrato_.clear();
            borrandoAnyo_.clear();
            DatPrimaryRs().Recordset()->Requery();
            return;
        }
        // Renumbers the company and contract of the deleted run when a key was remembered.
        if (!borrandoEmpresa_.isEmpty() || !borrandoContrato_.isEmpty())
            billing::ActualizaNumerosFactura(borrandoEmpresa_, borrandoContrato_, borrandoAnyo_, false);
        borrandoEmpresa_.clear();
        borrandoContrato_.clear();
        borrandoAnyo_.clear();
        const auto rs = DatPrimaryRs().Recordset();
        // If any run remains, the window stays open; if none does, it clears the header, warns and
        // closes.
        if (rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0)
            return;
        txtObjCto_->setText(QString());
        txtPeriodo_->setText(QString());
        platform::MsgBox(kNingunaFacturaVisible, mb::Exclamation, app::appTitle());
        close();
    });
}

// --- Closing ------------------------------------------------------------------------

void frmFACTURACION::closeEvent(QCloseEvent* event)
{
    // Starts from true; the close is refused only when the payer invoices form is open, and that
    // form is brought forward.
    const bool puede = kErrorContext.guarded(true, QStringLiteral("Form_Unload"), app::appTitle(), [&](bool& result) {
        if (shell::FForm::FormularioAbierto(QStringLiteral("frmFACTURASPAGADOR"))) {
            platform::MsgBox(kCierreFacturasPagador, mb::Exclamation, app::appTitle());
            if (QWidget* invoices = platform::findForm(QStringLiteral("frmFACTURASPAGADOR")))
                platform::bringToFront(*invoices);
            result = false;
        }
    });
    if (!puede) {
        event->ignore();
        return;
    }
    // loaded_ is cleared only when the base class accepted the close, so a refused close keeps
    // activation working.
    RecordWindow::closeEvent(event);
    if (event->isAccepted())
        loaded_ = false;
}

void frmFACTURACION::clearContext()
{
    // Renumbers from the visible company and contract boxes only after loading, and only when both
    // are filled; errors are ignored.
    platform::ignoringErrors(platform::anyError, [&] {
        const QString empresa = txtEmpresa_->Text();
        const QString contrato = txtCto0_->Text();
        if (loaded_ && !empresa.isEmpty() && !contrato.isEmpty())
            billing::ActualizaNumerosFactura(empresa, contrato, txtAnyo_->Text(), false);
    });
    CodEmpresa.clear();
    CodContrato.clear();
    AnyoPeriodo.clear();
    NumFacturacion.clear();
    platform::ignoringErrors(platform::anyError, [&] {
        // Closes the invoice recordset if it is open, ignoring errors.
        if (const auto rs = datFacturas_.Recordset(); rs && rs->State() == db::adStateOpen)
            rs->Close();
    });
}

// --- Layout -------------------------------------------------------------------------

TamanoVentana frmFACTURACION::tamanoExterior() const
{
    // Measures the MDI subwindow when hosted in one, otherwise the window's own frame, and returns
    // the size in twips.
    const QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const QRect outer = frame == this ? frameGeometry() : frame->geometry();
    return {tx(outer.width()), ty(outer.height())};
}

void frmFACTURACION::setTamanoExterior(TamanoVentana tamano)
{
    // A zero or negative size, such as a recordado_ never measured, is ignored.
    if (tamano.ancho <= 0 || tamano.alto <= 0)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // A maximised or minimised window keeps the size its state gives it.
    if ((sub ? sub->windowState() : windowState()) & (Qt::WindowMaximized | Qt::WindowMinimized))
        return;
    if (sub) {
        sub->resize(px(tamano.ancho), py(tamano.alto));
        return;
    }
    // resize sets the client size, so the frame border is taken off: an outer width of 800 px with
    // a 16 px border becomes resize(784, ...).
    const QSize border = frameGeometry().size() - size();
    resize(px(tamano.ancho) - border.width(), py(tamano.alto) - border.height());
}

void frmFACTURACION::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first, then the form's own layout runs.
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmFACTURACION::Form_Resize()
{
    // disponiendo_ stops re-entry, because setTamanoExterior below can cause another resize while
    // this one is running.
    if (disponiendo_)
        return;
    disponiendo_ = true;
    kErrorContext.guarded(QStringLiteral("Form_Resize"), app::appTitle(), [&] {
        const TamanoVentana exterior = tamanoExterior();
        // ajustaVentana compares the current outer size with the remembered one; when it reports a
        // restore, the size is set and no layout is done in this pass.
        const AjusteVentana ajuste = ajustaVentana(exterior, recordado_);
        if (ajuste.restaurado) {
            setTamanoExterior(ajuste.tamano);
            return;
        }
        // Before loading, only the layout is applied. recordado_ is updated only after loading, so
        // sizes seen during construction do not overwrite the remembered size.
        if (loaded_ && (ajuste.tamano.ancho != exterior.ancho || ajuste.tamano.alto != exterior.alto))
            setTamanoExterior(ajuste.tamano);
        aplicaDisposicion();
        if (loaded_)
            recordado_ = tamanoExterior();
    });
    disponiendo_ = false;
}

void frmFACTURACION::aplicaDisposicion()
{
    MedidasDiseno medidas;
    // The navigator's pixel width is turned into twips for disponFacturacion.
    medidas.anchoNavegador = tx(NavegadorReg1()->width());
    const int ancho = tx(width());
    const DisposicionFacturacion d = disponFacturacion(ancho, ty(height()), medidas);

    // The header sits at the top, the details strip lies directly under it and the base strip is
    // anchored to the bottom edge.
    pictureCabecera_->setGeometry(0, 0, width(), py(medidas.altoCabecera));
    pictureDetalles_->setGeometry(0, py(medidas.altoCabecera), width(), py(d.altoDetalles));
    pictureBase_->setGeometry(0, height() - py(medidas.altoBase), width(), py(medidas.altoBase));

    frame1_->setGeometry(px(medidas.izquierdaFrame1), py(-45), px(d.anchoFrame1), py(555));
    frame4_->setGeometry(px(medidas.izquierdaFrame4), py(465), px(d.anchoFrame4), py(540));

    SSTab1()->setGeometry(px(medidas.izquierdaTab), py(60), px(d.anchoTab), py(d.altoTab));
    // Tops on the pages are measured from the tab control's top, above
    // its tab strip.
    const int desplazamiento = ty(SSTab1()->tabBar()->sizeHint().height());
    // Fixed tops and heights in twips, taken from the tab control's top and shifted by the tab
    // strip height: with a 300-twip strip, the first frame lands at 120.
    const int tops[3] = {420, 1850, 3590};
    const int heights[3] = {1380, 1690, 1060};
    for (int i = 0; i < 3; ++i)
        frameDatos_[i]->setGeometry(px(120), py(tops[i] - desplazamiento), px(d.anchoFramesDatos), py(heights[i]));
    // The observations box's parent frame is placed below the third data frame, at the same left
    // edge and width.
    txtObsv_->parentWidget()->setGeometry(px(120), py(4700 - desplazamiento), px(d.anchoFramesDatos), py(1300));

    grid_->setGeometry(px(90), py(medidas.arribaGrid - desplazamiento), px(d.anchoGrid), py(d.altoGrid));
    pictureDetallesBase_->setGeometry(px(45), py(d.arribaDetallesBase - desplazamiento), px(d.anchoDetallesBase),
                                      py(medidas.altoDetallesBase));

    // The navigator and the close button move only sideways; their tops stay fixed.
    NavegadorReg1()->move(px(d.izquierdaNavegador), py(45));
    cmdClose()->move(px(d.izquierdaCerrar), py(15));
}

} // namespace runs
