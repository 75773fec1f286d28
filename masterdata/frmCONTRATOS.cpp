/*
 * Builds and runs the contracts window, which shows one contract of a client at a time with a
 * header, five tabbed pages and three sub-grids (concepts, invoice counters, options), each
 * sub-grid driven by its own secondary navigator. Loading takes the company and client from the
 * opener's properties, or from the working state when both are empty, opens that client's
 * contracts and fills the lookup lists. Before the primary navigator moves, it refuses to leave a
 * contract while the counters or concepts grid holds unsaved changes; after a move it refreshes
 * the state-date and VAT fields and refilters the sub-grids. Validation runs the field checks in a
 * fixed order and stops at the first failure, then saves the secondary grids. Closing saves, then
 * detaches each grid before closing its recordset.
 */
#include "masterdata/frmCONTRATOS.h"
#include "masterdata/ConsultasMaestros.h"

#include "masterdata/CodigoEnNombreFichero.h"
#include "shell/AvisosContexto.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FGenerales.h"
#include "app/Globales.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/LastActiveWindow.h"
#include "platform/VbError.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundComboBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/HeldLeave.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "regista/RegistaReg2.h"
#include "shell/FForm.h"
#include "platform/ValueText.h"
#include "platform/db/SqlLiteral.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace masterdata {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::Variant;
using platform::controls::BoundCheckBox;
using platform::controls::BoundComboBox;
using platform::controls::BoundWidget;
using platform::controls::DataCombo;
using platform::controls::DataGrid;
using platform::controls::DatePicker;
using platform::controls::MaskedEdit;
using namespace forms::campos;

namespace {

// Pages of SSTab1.
constexpr int kPaginaGeneral = 0;
constexpr int kPaginaFacturacion = 1;

// The data provider's "operation cancelled".
constexpr std::int32_t kOperacionCancelada = static_cast<std::int32_t>(0x80040E4E);

// Passed to colorFromVb for the state combo's text: states "A" and "P" share the first colour and
// "B" takes the second.
constexpr std::int64_t kColorEstadoActivo = 8388608;
constexpr std::int64_t kColorEstadoBaja = 176;

// The connection's context is the field itself, so the lambda and its copy of filter are dropped
// when the field is destroyed.
void filterKeys(BoundWidget& field, std::function<void(int&)> filter)
{
    QObject::connect(&field, &BoundWidget::KeyPress, &field, [filter](int& keyAscii) { filter(keyAscii); });
}

// Digits only, around blanks: "1,5" and "1.2.3" are no whole number.
bool esNumeroEntero(const QString& texto)
{
    // Only ASCII '0'..'9' count after trimming. " 42 " gives true; "", "   ", "-3" and "1,5" give
    // false.
    const QString numero = texto.trimmed();
    return !numero.isEmpty() && std::all_of(numero.begin(), numero.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// The triples at 220-222 copy the grid and navigator pointers by value, so a later reassignment of
// those members would not reach them.
frmCONTRATOS::frmCONTRATOS(QWidget* parent) : forms::RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Contratos"));
    // Unlike other record windows, this one's data combos take text as typed.
    keepDataComboCase();
    auto* header = buildHeader();

    auto* tab = makeTabControl();
    // The general page is kept because buildDependentButtons receives it together with the bottom
    // row.
    QWidget* general = buildGeneralPage(tab->addPage(QStringLiteral(" Datos &Generales")));
    buildBillingPage(tab->addPage(QStringLiteral(" &IVA/Facturación")));
    buildProfilesPage(tab->addPage(QStringLiteral("&Pefiles")));
    buildConceptsPage(tab->addPage(QStringLiteral("&Conceptos")));
    buildOptionsPage(tab->addPage(QStringLiteral("&Opciones")));

    cmdRefresh_ = new QPushButton(QStringLiteral("&Refrescar"), this);
    cmdRefresh_->setObjectName(QStringLiteral("cmdRefresh"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdRefresh_);
    bottom->addStretch(1);
    bottom->addWidget(NavegadorReg1());
    bottom->addWidget(cmdClose());
    buildDependentButtons(general, *bottom);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(header);
    outer->addWidget(tab, 1);
    outer->addLayout(bottom);
    // This is only the starting size; closeEvent stores the window's positions through
    // GuardaPosicionesIniciales.
    resize(900, 620);

    // A click on a tab first runs the check of the control being left.
    tab->tabBar()->installEventFilter(this);

    conceptos_ = {&datConceptosRS_, grdDataGridCONCEPTOS_, NavegadorReg2Conceptos_};
    numFact_ = {&datNumFactRS_, grdDataGridNUMFACT_, NavegadorReg2NumFact_};
    opciones_ = {&datContratosOpciones_, grDataGridContratosOpciones_, NavegadorReg2CtosOpciones_};

    connectFields();
    connectRecordEvents();
    // The window's grid handlers come before the navigators' (bound on loading).
    connectConceptsGrid();
    connectCountersGrid();
    connectOptionsGrid();
    // guarded runs the handler under the window's error context, tagged with the handler name and
    // the application title.
    connect(cmdRefresh_, &QPushButton::clicked, this, [this] {
        errorContext().guarded("cmdRefresh_Click", app::appTitle(), [this] { cmdRefresh_Click(); });
    });
}

// The body runs before the members are destroyed, so the navigators are deleted while the data
// controls they point at still exist.
frmCONTRATOS::~frmCONTRATOS()
{
    // The application's focus changes must not reach a window being taken
    // down.
    disconnect(qApp, nullptr, this, nullptr);
    // The navigators close their recordsets and the connections under them,
    // which the data controls own: they go while the data controls are there.
    for (const SubGrid* sub : {&conceptos_, &numFact_, &opciones_})
        delete sub->nav;
}

// Row 0 holds the company and, in column 3, a nested grid with the client's NIF and name. Rows 1-2
// hold the code, object and prefix. The returned layout is handed to the outer layout, which takes
// it over.
QGridLayout* frmCONTRATOS::buildHeader()
{
    // The client's NIF and name share the cell beside its label.
    auto* header = new QGridLayout;
    auto* client = new QGridLayout;
    addFields(this, *header, {
        text("txtCOD_EMPRESA", 3).readOnly().into(txtCOD_EMPRESA_).bind("COD_EMPRESA").label("Empresa:").at(0),
    });
    addFields(this, *client, {
        text("txtNIF_CLIENTE", 9).readOnly().into(txtNIF_CLIENTE_).bind("NIF_CLIENTE").at(0, inColumn(0)),
        text("TxtNOMBRE_CLIENTE", 40).readOnly().into(TxtNOMBRE_CLIENTE_).bind("NOMBRE_CLIENTE")
            .at(0, inColumn(1)),
    });
    header->addWidget(new QLabel(QStringLiteral("Cliente:")), 0, 2);
    header->addLayout(client, 0, 3);
    addFields(this, *header, {
        masked("MkCOD_CTO", 5).into(MkCOD_CTO_).bind("COD_CTO")
            .named("Código del Contrato, Nº de Obra, etc.").label("Código:").at(1),
        text("txtOBJ_CTO", 60).into(txtOBJ_CTO_).bind("OBJ_CTO")
            .named("Objeto del Contrato (breve descripción del objeto)").label("Objeto:").at(1, 1),
        text("txtPREFIJOCODUSU_CTO", 0).into(txtPREFIJOCODUSU_CTO_).bind("PREFIJOCODUSU_CTO")
            .named("Prefijo COD_USU").label("Prefijo COD_USU:").at(2),
    });
    // Column 1 of the client grid (the name) and column 3 of the header take the spare width.
    client->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    return header;
}

QWidget* frmCONTRATOS::buildGeneralPage(QWidget* page)
{
    // Choices "1" to "12", twelve entries, for the maximum number of extensions.
    QStringList prorrogas;
    for (int n = 1; n <= 12; ++n)
        prorrogas << QString::number(n);
    auto* grid = new QGridLayout(page);
    addFields(page, *grid, {
        date("DTP_FECINI_CTO", "Fecha de Inicio").into(DTP_FECINI_CTO_).bind("FECINI_CTO").label("Fecha Inicio:").at(0),
        date("DTP_FECFIN_CTO", "Fecha de Finalización").into(DTP_FECFIN_CTO_).bind("FECFIN_CTO")
            .label("Fecha Fin:").at(0, 1),
        list("DCmESTADO_CTO", "LIT_ESTADO", "COD_ESTADO").into(DCmESTADO_CTO_).bind("ESTADO_CTO")
            .label("Estado:").at(1),
        date("DTPFECEST_CTO", "Fecha de Baja").into(DTPFECEST_CTO_).bind("FECEST_CTO").label("Fecha Baja:")
            .labelInto(lblFechaBaja_, "lblFechaBaja").at(1, 1),
        combo("CmbNPROMAX_CTO", prorrogas).into(CmbNPROMAX_CTO_).bind("NPROMAX_CTO")
            .label("Nº Máximo de Prórrogas:").at(2),
        notes("txtOBSV").into(txtOBSV_).bind("OBSV1_CTO").label("Observaciones:").at(4, underLabel(0), 4),
    }, kPaginaGeneral);
    // The groups button sits at row 5, under the notes field that starts at row 4 and spans 4
    // columns.
    cmdGruposConceptos_ = new QPushButton(QStringLiteral("Grupos de &Conceptos"), page);
    cmdGruposConceptos_->setObjectName(QStringLiteral("cmdGruposConceptos"));
    grid->addWidget(cmdGruposConceptos_, 5, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    followPage(*cmdGruposConceptos_, kPaginaGeneral);
    return page;
}

// Stretch factors 1 and 2 split spare width one to two between the VAT and billing boxes; with 300
// spare pixels that is 100 and 200.
QWidget* frmCONTRATOS::buildBillingPage(QWidget* page)
{
    auto* iva = new QGroupBox(QStringLiteral("IVA"), page);
    auto* ivaGrid = new QGridLayout(iva);
    addFields(iva, *ivaGrid, {
        // Bound without a page: it brings its page forward as a plain widget.
        check("chkEXENTOIVA_CTO", "¿Exento del IVA?").into(chkEXENTOIVA_CTO_).bind("EXENTOIVA_CTO").pageless()
            .at(0, inColumn(0), 2),
        list("DCmTIVA_CTO", "Lit_Iva", "Tipo_Iva").into(DCmTIVA_CTO_).bind("TIVA_CTO").label("Tipo del IVA:")
            .labelInto(lblTipoIva_, "lblTipoIva").at(1),
        check("chkPRECIOIVAINC_CTO", "¿Precios con el IVA incluido?").into(chkPRECIOIVAINC_CTO_)
            .bind("PRECIOIVAINC_CTO").at(2, inColumn(0), 2),
        notes("txtTEXTEXENTOIVA_CTO").into(txtTEXTEXENTOIVA_CTO_).bind("TEXTEXENTOIVA_CTO")
            .label("Texto de la Exención:").labelInto(lblTextoExencion_, "lblTextoExencion").at(3),
    }, kPaginaFacturacion);
    followPage(*chkEXENTOIVA_CTO_, kPaginaFacturacion);
    chkPRECIOIVAINC_CTO_->setToolTip(QStringLiteral("¿Los precios llevan el  impuesto indirecto (IVA) incluido?"));
    txtTEXTEXENTOIVA_CTO_->setMaxLength(100);
    // The stretch on the empty row 4 keeps the four VAT rows at the top of their box.
    ivaGrid->setRowStretch(4, 1);

    auto* facturacion = new QGroupBox(QStringLiteral("Facturación"), page);
    auto* factGrid = new QGridLayout(facturacion);
    addFields(facturacion, *factGrid, {
        combo("CmbINFDETFACT_CTO", {QStringLiteral("DRFacturasPagador"), QStringLiteral("DRFacturasPagador2")})
            .into(CmbINFDETFACT_CTO_).bind("INFDETFACT_CTO").label("Nombre Informe \"Factura\":").at(0),
        check("chkGENFACTCERO_CTO", "Generar Facturas con Importe Cero").into(chkGENFACTCERO_CTO_)
            .bind("GENFACTCERO_CTO").at(1, inColumn(0), 2),
        combo("CmbVENCPAG_CTO", {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("25"),
                                 QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90"),
                                 QStringLiteral("120"), QStringLiteral("150"), QStringLiteral("180")})
            .into(CmbVENCPAG_CTO_).bind("VENCPAG_CTO").label("Vencimiento (días):").at(2),
        list("DCmFORPAG_CTO", "NOMBRE_FORPAGO", "COD_FORPAGO").into(DCmFORPAG_CTO_).bind("FORPAG_CTO")
            .label("Forma de Pago:").at(3),
        list("DCmPERFACT_CTO", "LIT_PERFACT", "COD_PERFACT").into(DCmPERFACT_CTO_).bind("PERFACT_CTO")
            .label("Periodo de Facturación:").at(4),
        list("DCmTIPONUMFACTUSUS_CTO", "LIT_TIPONUMFACT", "COD_TIPONUMFACT").into(DCmTIPONUMFACTUSUS_CTO_)
            .bind("TIPONUMFACTUSUS_CTO").label("Tipo Numeración Facts. Usuarios:").at(5),
        list("DCmTIPONUMFACT_CTO", "LIT_TIPONUMFACTCTO", "COD_TIPONUMFACTCTO").into(DCmTIPONUMFACT_CTO_)
            .bind("TIPONUMFACT_CTO").label("Numeración General Facturas:").at(6),
        list("DCmTIPODOCUMENTOCLI_CTO", "LIT_TIPODOCFACT", "COD_TIPODOCFACT").into(DCmTIPODOCUMENTOCLI_CTO_)
            .bind("TIPODOCUMENTOCLI_CTO").label("Tipo docum. a generar al Cliente:").at(7),
        list("DCmTIPODOCUMENTOUSU_CTO", "LIT_TIPODOCFACT", "COD_TIPODOCFACT").into(DCmTIPODOCUMENTOUSU_CTO_)
            .bind("TIPODOCUMENTOUSU_CTO").label("Tipo docum. a generar a Usuarios:").at(8),
    }, kPaginaFacturacion);
    // The counters frame fills column 2 across rows 0 to 8, next to the nine billing rows.
    factGrid->addWidget(buildCountersFrame(facturacion), 0, 2, 9, 1);
    factGrid->setColumnStretch(1, 1);
    factGrid->setColumnStretch(2, 1);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(iva, 1);
    layout->addWidget(facturacion, 2);
    return page;
}

void frmCONTRATOS::connectFields()
{
    // Shared by the due-days and VAT-type combos; the extensions combo calls Solo_Numero with
    // false instead.
    auto positiveNumber = [](int& keyAscii) { forms::fgen().Solo_Numero(keyAscii, true); };
    // The prefix is a whole number: digits only; a pasted text that is none
    // waits in the box for the check at save, without the field's error.
    filterKeys(*txtPREFIJOCODUSU_CTO_, [](int& keyAscii) {
        // A typed comma or point is cleared here and never reaches Solo_Numero.
        if (keyAscii == ',' || keyAscii == '.')
            keyAscii = 0;
        else
            forms::fgen().Solo_Numero(keyAscii, true);
    });
    // With a null slot this removes every connection from the prefix box's DataError to this
    // window; connections to other receivers remain.
    disconnect(txtPREFIJOCODUSU_CTO_, &BoundWidget::DataError, this, nullptr);
    filterKeys(*CmbVENCPAG_CTO_, positiveNumber);
    filterKeys(*DCmTIVA_CTO_, positiveNumber);
    filterKeys(*CmbNPROMAX_CTO_, [](int& keyAscii) { forms::fgen().Solo_Numero(keyAscii, false); });
    keyFilter(*txtOBJ_CTO_, &app::FGenerales::MayusculasApellidos);

    // Ticking the exemption box switches between the VAT-type fields and the exemption text at
    // once.
    connect(chkEXENTOIVA_CTO_, &BoundCheckBox::Click, this, [this] {
        errorContext().guarded("ControlIvaVisible", app::appTitle(), [this] { ControlIvaVisible(); });
    });
    connect(DCmESTADO_CTO_, &BoundWidget::Change, this, [this] {
        errorContext().guarded("ControlESTADOVisible", app::appTitle(), [this] { ControlESTADOVisible(); });
    });
}

void frmCONTRATOS::connectRecordEvents()
{
    regista::RegistaReg1* nav = NavegadorReg1();
    connect(nav, &regista::RecordNavigator::rsWillMove, this,
            [this](db::EventReasonEnum, db::EventStatusEnum& adStatus, db::Recordset&) {
                errorContext().guarded("datPrimaryRS_WillMove", app::appTitle(), [&] {
                    // Counters are checked before concepts, so with both modified only the
                    // counters message appears. Either way adStatusCancel keeps the navigator on
                    // the current contract.
                    if (NavegadorReg2NumFact_->RegModif()) {
                        forms::mensajes().MsjGuardarCambiosRegistroSecundario(QStringLiteral("Números Facturas"));
                        adStatus = db::adStatusCancel;
                    } else if (NavegadorReg2Conceptos_->RegModif()) {
                        forms::mensajes().MsjGuardarCambiosRegistroSecundario(QStringLiteral("Conceptos"));
                        adStatus = db::adStatusCancel;
                    }
                });
            });
    connect(nav, &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError* pError, db::EventStatusEnum&, db::Recordset& rs) {
                // Under ADO a move cancelled in WillMove reaches MoveComplete with this error, and
                // nothing is redrawn for it.
                if (pError && pError->number() == kOperacionCancelada)
                    return;
                errorContext().guarded("datPrimaryRS_MoveComplete", app::appTitle(), [&] {
                    ControlESTADOVisible();
                    ControlIvaVisible();
                    // Visibility is refreshed even with no current row; the sub-grids are
                    // refiltered only when the recordset sits on a real row.
                    if (rs.State() == db::adStateOpen && !rs.isBOF() && !rs.isEOF())
                        FiltraSubforms();
                });
            });
}

void frmCONTRATOS::formLoad()
{
    errorContext().guarded("Form_Load", app::appTitle(), [this] {
        // The working state replaces the properties only when both are empty. When just one is
        // set, neither is overwritten.
        if (platform::nzText(Variant(NifCliente)).isEmpty() && platform::nzText(Variant(CodEmpresa)).isEmpty()) {
            CodEmpresa = app::Globales::EMPRESA;
            NifCliente = app::Globales::CLIENTE;
        }
        // Grid layouts are loaded before the navigators are set up and before the record source
        // opens.
        shell::FForm::CargarConfiguracionGrid(*this, *grdDataGridCONCEPTOS_, true, false);
        shell::FForm::CargarConfiguracionGrid(*this, *grdDataGridNUMFACT_, true, false);
        shell::FForm::CargarConfiguracionGrid(*this, *grdDataGridPERFILES_, true, false);
        for (const SubGrid* sub : {&numFact_, &conceptos_, &opciones_})
            setUpNavigator(*sub);

        loadRecordSource(consultas::contratosCliente(CodEmpresa, NifCliente));
        listFromCommand(*DCmESTADO_CTO_, QStringLiteral("ESTADOS"));
        listFromCommand(*DCmTIVA_CTO_, QStringLiteral("TIPOS_IVA"));
        listFromCommand(*DCmFORPAG_CTO_, QStringLiteral("FORMAPAGOS"));
        listFromCommand(*DCmPERFACT_CTO_, QStringLiteral("PERIODOS_FACT"));
        listFromCommand(*DCmTIPONUMFACTUSUS_CTO_, QStringLiteral("TIPOSNUMFACT"));
        listFromCommand(*DCmTIPONUMFACT_CTO_, QStringLiteral("TIPOSNUMFACTCTO"));
        listFromCommand(*DCmTIPODOCUMENTOCLI_CTO_, QStringLiteral("TIPOSDOCUMENTOSFACT"));
        listFromCommand(*DCmTIPODOCUMENTOUSU_CTO_, QStringLiteral("TIPOSDOCUMENTOSFACT"));

        // A client without contracts opens on a new row.
        if (DatPrimaryRs().Recordset()->RecordCount() == 0)
            addRowWithDefaults();
        ControlESTADOVisible();
        ControlIvaVisible();
        ActualizaForm();
        // Set last, so the first activation after loading only clears the flag in
        // rereadOnComingBack instead of rereading.
        recienCargado_ = true;
    });
}

// A press on a tab is swallowed when the focused control fails its check: returning true keeps the
// press from the tab bar, so the page does not change.
bool frmCONTRATOS::eventFilter(QObject* watched, QEvent* event)
{
    if (SSTab1() && watched == SSTab1()->tabBar() && event->type() == QEvent::MouseButtonPress
        && !validateFocusedControl())
        return true;
    return forms::RecordWindow::eventFilter(watched, event);
}

// Walks up from the focused widget to the window, and the nearest DataGrid or bound field decides.
// A field editor that is itself a BoundWidget is checked before its grid. Focus outside the
// window, or none at all, passes.
bool frmCONTRATOS::validateFocusedControl()
{
    QWidget* focused = platform::controls::typingWidget();
    if (!focused || !isAncestorOf(focused))
        return true;
    for (QWidget* w = focused; w && w != this; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<DataGrid*>(w))
            return grid->validateNow();
        if (auto* field = qobject_cast<BoundWidget*>(w))
            return field->validate();
    }
    return true;
}

bool frmCONTRATOS::event(QEvent* event)
{
    // The dependent window is chosen before the base class handles the activation; taking the
    // client and rereading happen after it.
    if (event->type() == QEvent::WindowActivate)
        chooseDependentWindow();
    const bool handled = forms::RecordWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        tomaClienteActual();
        // One of the program's own boxes closing is no coming back to the
        // window: the rows under the pointer stay where they are.
        if (!platform::activatedFromBox())
            rereadOnComingBack();
    }
    return handled;
}

// Activation handled by the base class's hook. When handOverToDependent takes over, this window
// neither takes the client nor rereads.
void frmCONTRATOS::windowActivated()
{
    chooseDependentWindow();
    if (handOverToDependent())
        return;
    tomaClienteActual();
    // Inside the main window's area: back from another of its windows.
    if (qobject_cast<QMdiSubWindow*>(parentWidget()))
        rereadOnComingBack();
}

// The first call after loading only clears recienCargado_. Later calls reread only with an open
// primary source and with none of the three secondary navigators (counters, concepts, options)
// holding changes.
void frmCONTRATOS::rereadOnComingBack()
{
    if (recienCargado_) {
        recienCargado_ = false;
    } else if (DatPrimaryRs().Recordset() && !NavegadorReg2NumFact_->RegModif()
               && !NavegadorReg2Conceptos_->RegModif() && !NavegadorReg2CtosOpciones_->RegModif()) {
        // A grid row being edited is not thrown away by a reload.
        errorContext().guarded("Form_Activate", app::appTitle(), [this] { ActualizaForm(); });
    }
}

// Deshacer is called only when the primary row holds no change, so an edit in progress is never
// discarded by a reread.
void frmCONTRATOS::ActualizaForm()
{
    FiltraSubforms();
    if (!rowChanged())
        NavegadorReg1()->Deshacer(false);
}

// Acts only on an open recordset in add mode whose NIF box is still empty. Example: NifCliente
// empty and the working client "B123" fill the company and NIF boxes from the working state. With
// an empty working client nothing is written.
void frmCONTRATOS::tomaClienteActual()
{
    errorContext().guarded("Form_Activate", app::appTitle(), [this] {
        // The client the client window handed over ("Contratos del
        // cliente"), else the current one.
        const bool entregado = !NifCliente.isEmpty();
        // A handed-over client brings CodEmpresa with it, even when CodEmpresa is empty.
        const QString empresa = entregado ? CodEmpresa : app::Globales::EMPRESA;
        const QString cliente = entregado ? NifCliente : app::Globales::CLIENTE;
        const auto rs = DatPrimaryRs().Recordset();
        if (!rs || rs->State() != db::adStateOpen || rs->EditMode() != db::adEditAdd
            || !txtNIF_CLIENTE_->Text().isEmpty() || cliente.isEmpty())
            return;
        txtCOD_EMPRESA_->setText(empresa);
        txtNIF_CLIENTE_->setText(cliente);
    });
}

// Returns an empty string when there is no open recordset or it sits before the first or after the
// last row. The const_cast lets this const member reach DatPrimaryRs.
QString frmCONTRATOS::currentValue(const QString& column) const
{
    auto rs = const_cast<frmCONTRATOS*>(this)->DatPrimaryRs().Recordset();
    if (!rs || rs->State() != db::adStateOpen || rs->isBOF() || rs->isEOF())
        return {};
    return platform::nzText(rs->Fields(column).Value());
}

// Callers compare this bound text with "A", "P" and "B".
QString frmCONTRATOS::estado() const
{
    return DCmESTADO_CTO_->BoundText();
}

// "A" hides the date; "P" shows it labelled as an extension date in the first colour; "B" shows it
// labelled as a withdrawal date in the second colour. Any other value, empty included, leaves
// label, visibility and colour as they were.
void frmCONTRATOS::ControlESTADOVisible()
{
    const QString state = estado();
    QColor colour;
    if (state == QLatin1String("A")) {
        colour = platform::controls::colorFromVb(kColorEstadoActivo);
        lblFechaBaja_->hide();
        DTPFECEST_CTO_->hide();
    } else if (state == QLatin1String("P") || state == QLatin1String("B")) {
        colour = platform::controls::colorFromVb(state == QLatin1String("B") ? kColorEstadoBaja : kColorEstadoActivo);
        lblFechaBaja_->setText(state == QLatin1String("B") ? QStringLiteral("Fecha Baja:")
                                                           : QStringLiteral("Fecha Prórr.:"));
        lblFechaBaja_->show();
        DTPFECEST_CTO_->show();
    } else {
        return;
    }
    // The colour is written only when it differs.
    if (DCmESTADO_CTO_->ForeColor() != colour)
        DCmESTADO_CTO_->setForeColor(colour);
}

// Exactly one of two sets is visible: the VAT type and the price-includes-VAT box when not exempt,
// the exemption text when exempt.
void frmCONTRATOS::ControlIvaVisible()
{
    const bool exento = forms::fgen().CBolNum(chkEXENTOIVA_CTO_->Value()) != 0;
    lblTipoIva_->setVisible(!exento);
    DCmTIVA_CTO_->setVisible(!exento);
    chkPRECIOIVAINC_CTO_->setVisible(!exento);
    lblTextoExencion_->setVisible(exento);
    txtTEXTEXENTOIVA_CTO_->setVisible(exento);
}

// Returns true to stop the save, like the other checks chained with || in ValidadoRegistro. When
// exempt, it forces the VAT type to "0", unticks the included box and passes. Otherwise it clears
// the exemption text and fails when the VAT type is empty.
bool frmCONTRATOS::ControlIvaValor()
{
    bool shown = false;
    const bool failed = errorContext().guarded(false, "ControlIvaValor", app::appTitle(), [&](bool& result) {
        ControlIvaVisible();
        if (forms::fgen().CBolNum(chkEXENTOIVA_CTO_->Value()) != 0) {
            if (DCmTIVA_CTO_->BoundText() != QLatin1String("0"))
                DCmTIVA_CTO_->setBoundText(QStringLiteral("0"));
            if (forms::fgen().CBolNum(chkPRECIOIVAINC_CTO_->Value()) != 0)
                chkPRECIOIVAINC_CTO_->setValue(platform::controls::vbUnchecked);
            return;
        }
        if (!txtTEXTEXENTOIVA_CTO_->Text().isEmpty())
            txtTEXTEXENTOIVA_CTO_->setText(QString());
        if (DCmTIVA_CTO_->BoundText().isEmpty()) {
            shown = true;
            result = true;
            platform::MsgBox(QStringLiteral("Marque la casilla \"Exento del IVA\" o seleccione un valor correcto para "
                                            "el IVA."),
                             mb::Exclamation, app::appTitle());
            // The VAT combo sits on the billing page, which must be brought forward before it can
            // take focus.
            SSTab1()->setTab(kPaginaFacturacion);
            DCmTIVA_CTO_->SetFocus();
        }
    });
    return failed || shown;
}

// True means a failure, and the first failing check stops the rest. The order is: end date
// required, end date not before start, withdrawal date required unless the state is "A",
// withdrawal date not before start.
bool frmCONTRATOS::ControlFechas()
{
    return errorContext().guarded(true, "ControlFechas", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = forms::fgen();
        result = f.Requerido(*DTP_FECFIN_CTO_) || f.FechaMayorIgualQue(*DTP_FECFIN_CTO_, *DTP_FECINI_CTO_)
                 || (estado() != QLatin1String("A") && f.Requerido(*DTPFECEST_CTO_))
                 || f.FechaMayorIgualQue(*DTPFECEST_CTO_, *DTP_FECINI_CTO_);
    });
}

// Here true means valid, the reverse of the helpers, each of which reports true on failure.
// Counters are saved before concepts, and a refused save puts focus on that navigator.
bool frmCONTRATOS::ValidadoRegistro()
{
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = forms::fgen();
        if (f.LongitudExacta(*txtCOD_EMPRESA_, false) || f.LongitudExacta(*txtNIF_CLIENTE_, false)
            || f.Requerido(*MkCOD_CTO_) || CodigoNoAdmitidoEnNombreFichero(*MkCOD_CTO_)
            || f.Requerido(*txtPREFIJOCODUSU_CTO_))
            return;
        // A pasted "1.2" gets past the key filter and is stopped here, with a message naming the
        // field's Tag; "12" passes.
        if (!esNumeroEntero(txtPREFIJOCODUSU_CTO_->Text())) {
            forms::mensajes().MsjEscribaElDatoCorrectamente(txtPREFIJOCODUSU_CTO_->Tag());
            return;
        }
        if (f.Requerido(*txtOBJ_CTO_) || f.ValidateDataComboALista(*DCmESTADO_CTO_, true) || ControlFechas()
            || f.ValidateComboALista(*CmbNPROMAX_CTO_, true) || f.ValidateDataComboALista(*DCmTIVA_CTO_, true)
            || ControlIvaValor() || f.ValidateDataComboALista(*DCmPERFACT_CTO_, true)
            || f.ValidateDataComboALista(*DCmFORPAG_CTO_, true) || f.ValidateComboALista(*CmbVENCPAG_CTO_, true)
            || f.ValidateDataComboALista(*DCmTIPONUMFACTUSUS_CTO_, true)
            || f.ValidateDataComboALista(*DCmTIPODOCUMENTOCLI_CTO_, true)
            || f.ValidateDataComboALista(*DCmTIPODOCUMENTOUSU_CTO_, true)
            || f.ValidateComboALista(*CmbINFDETFACT_CTO_, true))
            return;
        for (regista::RegistaReg2* nav : {NavegadorReg2NumFact_, NavegadorReg2Conceptos_}) {
            if (!nav->GuardarCambios()) {
                nav->SetFocus();
                return;
            }
        }
        // Runs only after every check and both grid saves have passed, so a rejected save leaves
        // the date untouched.
        clearActiveStateDate();
        result = true;
    });
}

// For state "A", FECEST_CTO is set to null, and only when it holds a value.
void frmCONTRATOS::clearActiveStateDate()
{
    if (estado() != QLatin1String("A"))
        return;
    const db::Field date = DatPrimaryRs().Recordset()->Fields(QStringLiteral("FECEST_CTO"));
    if (!date.Value().isNull())
        date.setValue(Variant::null());
}

void frmCONTRATOS::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        // A non-empty CodEmpresa brings NifCliente along, even when NifCliente is empty; otherwise
        // both come from the working state.
        if (!platform::nzText(Variant(CodEmpresa)).isEmpty()) {
            txtCOD_EMPRESA_->setText(CodEmpresa);
            txtNIF_CLIENTE_->setText(NifCliente);
        } else {
            txtCOD_EMPRESA_->setText(app::Globales::EMPRESA);
            txtNIF_CLIENTE_->setText(app::Globales::CLIENTE);
        }
        DTP_FECINI_CTO_->setValue(Variant(platform::Date()));
        DCmESTADO_CTO_->setBoundText(QStringLiteral("A"));
        CmbNPROMAX_CTO_->setText(QStringLiteral("0"));
        chkEXENTOIVA_CTO_->setValue(platform::controls::vbUnchecked);
        chkPRECIOIVAINC_CTO_->setValue(platform::controls::vbUnchecked);
        DCmTIVA_CTO_->setBoundText(QStringLiteral("7"));
        DCmPERFACT_CTO_->setBoundText(QStringLiteral("1"));
        DCmFORPAG_CTO_->setBoundText(QStringLiteral("TR"));
        DCmTIPODOCUMENTOCLI_CTO_->setBoundText(QStringLiteral("1"));
        DCmTIPODOCUMENTOUSU_CTO_->setBoundText(QStringLiteral("1"));
        CmbINFDETFACT_CTO_->setText(QStringLiteral("DRFacturasPagador"));
        MkCOD_CTO_->setText(QString());
        // The warning about a missing company or client is skipped when the row was started by
        // typing into a field.
        if ((txtCOD_EMPRESA_->Text().isEmpty() || txtNIF_CLIENTE_->Text().isEmpty()) && !rowStartedByTyping())
            shell::avisos::contratoSinCliente();
        platform::ignoringErrors(platform::anyError, [&] { MkCOD_CTO_->SetFocus(); });
    });
}

// Renovar reloads the primary source, and the sub-grids are then refiltered to its current row.
void frmCONTRATOS::cmdRefresh_Click()
{
    NavegadorReg1()->Renovar();
    FiltraSubforms();
}

// Closing runs this, so the next opening does not inherit the company and client, and formLoad
// falls back to the working state.
void frmCONTRATOS::clearContext()
{
    CodEmpresa.clear();
    NifCliente.clear();
}

// Only a pending new row is cancelled before closing. Errors are swallowed so that one failing
// source does not stop the others from closing.
void frmCONTRATOS::discardAndClose(db::DataControl& dat)
{
    platform::ignoringErrors(platform::anyError, [&] {
        auto rs = dat.Recordset();
        if (!rs || rs->State() != db::adStateOpen)
            return;
        if (rs->EditMode() == db::adEditAdd)
            rs->CancelUpdate();
        rs->Close();
    });
}

// A refusal from the profiles check, from the primary save or from a secondary save keeps the
// window open. A secondary save that throws leaves keepOpen false, and closing goes on.
void frmCONTRATOS::closeEvent(QCloseEvent* event)
{
    if (!DatPrimaryRs().Recordset()) {
        // Unloaded while loading: nothing was opened.
        clearContext();
        event->accept();
        return;
    }
    const bool mayClose = errorContext().guarded(true, "Form_Unload", app::appTitle(), [this](bool& result) {
        result = !refusesCloseWhileProfilesOpen() && NavegadorReg1()->GuardarCambios();
    });
    if (!mayClose) {
        event->ignore();
        return;
    }
    for (regista::RegistaReg2* nav : {NavegadorReg2NumFact_, NavegadorReg2Conceptos_}) {
        bool keepOpen = false;
        platform::ignoringErrors(platform::anyError, [&] { keepOpen = !nav->GuardarCambios(); });
        if (keepOpen) {
            event->ignore();
            return;
        }
    }
    platform::ignoringErrors(platform::anyError, [&] {
        // Override cursors stack, so restoring until none is left removes every level.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
    clearContext();
    // Each grid is detached from its data before its recordset is closed, and the primary source
    // is closed last.
    platform::ignoringErrors(platform::anyError, [&] { grdDataGridPERFILES_->setDataSource(nullptr); });
    discardAndClose(datPerfilesRS_);
    for (const SubGrid* sub : {&opciones_, &numFact_, &conceptos_}) {
        platform::ignoringErrors(platform::anyError, [&] { sub->grid->setDataSource(nullptr); });
        discardAndClose(*sub->dat);
    }
    discardAndClose(datCONCEPTOS_GRUPOSrs_);
    discardAndClose(DatPrimaryRs());
    platform::ignoringErrors(platform::anyError, [&] { shell::FForm::GuardaPosicionesIniciales(*this, SSTab1()); });
    event->accept();
}

} // namespace masterdata
