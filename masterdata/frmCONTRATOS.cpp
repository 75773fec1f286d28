#include "masterdata/frmCONTRATOS.h"
#include "masterdata/ConsultasMaestros.h"

#include "masterdata/CodigoEnNombreFichero.h"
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
#include "platform/VbError.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundComboBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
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
#include <QMouseEvent>
#include <QTabBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::Variant;
using platform::controls::BoundCheckBox;
using platform::controls::BoundComboBox;
using platform::controls::BoundTextBox;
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

constexpr std::int64_t kColorEstadoActivo = 8388608;
constexpr std::int64_t kColorEstadoBaja = 176;

BoundTextBox* taggedBox(QWidget* parent, const QString& name, int maxLength, const QString& tag)
{
    BoundTextBox* box = forms::campos::textBox(parent, name, maxLength);
    box->setTag(tag);
    return box;
}

BoundComboBox* fixedCombo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* combo = new BoundComboBox(parent);
    combo->setObjectName(name);
    for (const QString& item : items)
        combo->AddItem(item);
    return combo;
}

void filterKeys(BoundWidget& field, std::function<void(int&)> filter)
{
    QObject::connect(&field, &BoundWidget::KeyPress, &field, [filter](int& keyAscii) { filter(keyAscii); });
}

} // namespace

frmCONTRATOS::frmCONTRATOS(QWidget* parent) : forms::RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Contratos"));
    buildHeader();

    auto* tab = makeTabControl();
    QWidget* general = buildGeneralPage(tab->addPage(QStringLiteral(" Datos &Generales")));
    buildBillingPage(tab->addPage(QStringLiteral(" &IVA/Facturación")));
    buildProfilesPage(tab->addPage(QStringLiteral("&Pefiles")));
    buildConceptsPage(tab->addPage(QStringLiteral("&Conceptos")));
    buildOptionsPage(tab->addPage(QStringLiteral("&Opciones")));

    cmdRefresh_ = new QPushButton(QStringLiteral("&Refrescar"), this);
    cmdRefresh_->setObjectName(QStringLiteral("cmdRefresh"));

    auto* header = new QGridLayout;
    int row = 0;
    addRow(*header, row, QStringLiteral("Empresa:"), txtCOD_EMPRESA_);
    auto* client = new QHBoxLayout;
    client->addWidget(txtNIF_CLIENTE_);
    client->addWidget(TxtNOMBRE_CLIENTE_, 1);
    header->addWidget(new QLabel(QStringLiteral("Cliente:")), row, 2);
    header->addLayout(client, row++, 3);
    addRow(*header, row, QStringLiteral("Código:"), MkCOD_CTO_);
    addRow(*header, row++, QStringLiteral("Objeto:"), txtOBJ_CTO_, 1);
    addRow(*header, row++, QStringLiteral("Prefijo COD_USU:"), txtPREFIJOCODUSU_CTO_);
    header->setColumnStretch(3, 1);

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
    resize(900, 620);

    // A click on a tab first runs the check of the control being left.
    tab->tabBar()->installEventFilter(this);

    conceptos_ = {&datConceptosRS_, grdDataGridCONCEPTOS_, NavegadorReg2Conceptos_};
    numFact_ = {&datNumFactRS_, grdDataGridNUMFACT_, NavegadorReg2NumFact_};
    opciones_ = {&datContratosOpciones_, grDataGridContratosOpciones_, NavegadorReg2CtosOpciones_};

    bindFields();
    connectRecordEvents();
    // The window's grid handlers come before the navigators' (bound on loading).
    connectConceptsGrid();
    connectCountersGrid();
    connectOptionsGrid();
    connect(cmdRefresh_, &QPushButton::clicked, this, [this] {
        errorContext().guarded("cmdRefresh_Click", app::appTitle(), [this] { cmdRefresh_Click(); });
    });
}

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

void frmCONTRATOS::buildHeader()
{
    txtCOD_EMPRESA_ = textBox(this, QStringLiteral("txtCOD_EMPRESA"), 3);
    txtCOD_EMPRESA_->setLocked(true);
    txtNIF_CLIENTE_ = textBox(this, QStringLiteral("txtNIF_CLIENTE"), 9);
    txtNIF_CLIENTE_->setLocked(true);
    TxtNOMBRE_CLIENTE_ = textBox(this, QStringLiteral("TxtNOMBRE_CLIENTE"), 40);
    TxtNOMBRE_CLIENTE_->setLocked(true);
    MkCOD_CTO_ = new MaskedEdit(this);
    MkCOD_CTO_->setObjectName(QStringLiteral("MkCOD_CTO"));
    MkCOD_CTO_->setMaxLength(5);
    MkCOD_CTO_->setTag(QStringLiteral("Código del Contrato, Nº de Obra, etc."));
    txtOBJ_CTO_ = taggedBox(this, QStringLiteral("txtOBJ_CTO"), 60,
                          QStringLiteral("Objeto del Contrato (breve descripción del objeto)"));
    txtPREFIJOCODUSU_CTO_ = taggedBox(this, QStringLiteral("txtPREFIJOCODUSU_CTO"), 0, QStringLiteral("Prefijo COD_USU"));
}

QWidget* frmCONTRATOS::buildGeneralPage(QWidget* page)
{
    DTP_FECINI_CTO_ = datePicker(page, QStringLiteral("DTP_FECINI_CTO"), QStringLiteral("Fecha de Inicio"));
    DTP_FECFIN_CTO_ = datePicker(page, QStringLiteral("DTP_FECFIN_CTO"), QStringLiteral("Fecha de Finalización"));
    DCmESTADO_CTO_ = dataCombo(page, QStringLiteral("DCmESTADO_CTO"), QStringLiteral("LIT_ESTADO"),
                               QStringLiteral("COD_ESTADO"));
    DTPFECEST_CTO_ = datePicker(page, QStringLiteral("DTPFECEST_CTO"), QStringLiteral("Fecha de Baja"));
    QStringList prorrogas;
    for (int n = 1; n <= 12; ++n)
        prorrogas << QString::number(n);
    CmbNPROMAX_CTO_ = fixedCombo(page, QStringLiteral("CmbNPROMAX_CTO"), prorrogas);
    CmbNPROMAX_CTO_->setText(QStringLiteral("0"));
    txtOBSV_ = notesBox(page, QStringLiteral("txtOBSV"));
    cmdGruposConceptos_ = new QPushButton(QStringLiteral("Grupos de &Conceptos"), page);
    cmdGruposConceptos_->setObjectName(QStringLiteral("cmdGruposConceptos"));

    auto* grid = new QGridLayout(page);
    int row = 0;
    addRow(*grid, row, QStringLiteral("Fecha Inicio:"), DTP_FECINI_CTO_);
    addRow(*grid, row++, QStringLiteral("Fecha Fin:"), DTP_FECFIN_CTO_, 1);
    addRow(*grid, row, QStringLiteral("Estado:"), DCmESTADO_CTO_);
    lblFechaBaja_ = addRow(*grid, row++, QStringLiteral("Fecha Baja:"), DTPFECEST_CTO_, 1);
    lblFechaBaja_->setObjectName(QStringLiteral("lblFechaBaja"));
    addRow(*grid, row++, QStringLiteral("Nº Máximo de Prórrogas:"), CmbNPROMAX_CTO_);
    grid->addWidget(new QLabel(QStringLiteral("Observaciones:")), row++, 0);
    grid->addWidget(txtOBSV_, row++, 0, 1, 4);
    grid->addWidget(cmdGruposConceptos_, row++, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    followPage(*cmdGruposConceptos_, kPaginaGeneral);
    return page;
}

QWidget* frmCONTRATOS::buildBillingPage(QWidget* page)
{
    auto* iva = new QGroupBox(QStringLiteral("IVA"), page);
    chkEXENTOIVA_CTO_ = checkBox(iva, QStringLiteral("chkEXENTOIVA_CTO"), QStringLiteral("¿Exento del IVA?"));
    DCmTIVA_CTO_ = dataCombo(iva, QStringLiteral("DCmTIVA_CTO"), QStringLiteral("Lit_Iva"), QStringLiteral("Tipo_Iva"));
    chkPRECIOIVAINC_CTO_ =
        checkBox(iva, QStringLiteral("chkPRECIOIVAINC_CTO"), QStringLiteral("¿Precios con el IVA incluido?"));
    chkPRECIOIVAINC_CTO_->setToolTip(QStringLiteral("¿Los precios llevan el  impuesto indirecto (IVA) incluido?"));
    txtTEXTEXENTOIVA_CTO_ = notesBox(iva, QStringLiteral("txtTEXTEXENTOIVA_CTO"));
    txtTEXTEXENTOIVA_CTO_->setMaxLength(100);
    auto* ivaGrid = new QGridLayout(iva);
    ivaGrid->addWidget(chkEXENTOIVA_CTO_, 0, 0, 1, 2);
    lblTipoIva_ = addRow(*ivaGrid, 1, QStringLiteral("Tipo del IVA:"), DCmTIVA_CTO_);
    ivaGrid->addWidget(chkPRECIOIVAINC_CTO_, 2, 0, 1, 2);
    lblTextoExencion_ = addRow(*ivaGrid, 3, QStringLiteral("Texto de la Exención:"), txtTEXTEXENTOIVA_CTO_);
    lblTipoIva_->setObjectName(QStringLiteral("lblTipoIva"));
    lblTextoExencion_->setObjectName(QStringLiteral("lblTextoExencion"));
    ivaGrid->setRowStretch(4, 1);

    auto* facturacion = new QGroupBox(QStringLiteral("Facturación"), page);
    CmbINFDETFACT_CTO_ = fixedCombo(facturacion, QStringLiteral("CmbINFDETFACT_CTO"),
                                    {QStringLiteral("DRFacturasPagador"), QStringLiteral("DRFacturasPagador2")});
    chkGENFACTCERO_CTO_ =
        checkBox(facturacion, QStringLiteral("chkGENFACTCERO_CTO"), QStringLiteral("Generar Facturas con Importe Cero"));
    CmbVENCPAG_CTO_ = fixedCombo(facturacion, QStringLiteral("CmbVENCPAG_CTO"),
                                 {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("25"),
                                  QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90"), QStringLiteral("120"),
                                  QStringLiteral("150"), QStringLiteral("180")});
    DCmFORPAG_CTO_ = dataCombo(facturacion, QStringLiteral("DCmFORPAG_CTO"), QStringLiteral("NOMBRE_FORPAGO"),
                               QStringLiteral("COD_FORPAGO"));
    DCmPERFACT_CTO_ = dataCombo(facturacion, QStringLiteral("DCmPERFACT_CTO"), QStringLiteral("LIT_PERFACT"),
                                QStringLiteral("COD_PERFACT"));
    DCmTIPONUMFACTUSUS_CTO_ = dataCombo(facturacion, QStringLiteral("DCmTIPONUMFACTUSUS_CTO"),
                                        QStringLiteral("LIT_TIPONUMFACT"), QStringLiteral("COD_TIPONUMFACT"));
    DCmTIPONUMFACT_CTO_ = dataCombo(facturacion, QStringLiteral("DCmTIPONUMFACT_CTO"),
                                    QStringLiteral("LIT_TIPONUMFACTCTO"), QStringLiteral("COD_TIPONUMFACTCTO"));
    DCmTIPODOCUMENTOCLI_CTO_ = dataCombo(facturacion, QStringLiteral("DCmTIPODOCUMENTOCLI_CTO"),
                                         QStringLiteral("LIT_TIPODOCFACT"), QStringLiteral("COD_TIPODOCFACT"));
    DCmTIPODOCUMENTOUSU_CTO_ = dataCombo(facturacion, QStringLiteral("DCmTIPODOCUMENTOUSU_CTO"),
                                         QStringLiteral("LIT_TIPODOCFACT"), QStringLiteral("COD_TIPODOCFACT"));

    QWidget* numeros = buildCountersFrame(facturacion);

    auto* factGrid = new QGridLayout(facturacion);
    int row = 0;
    addRow(*factGrid, row++, QStringLiteral("Nombre Informe \"Factura\":"), CmbINFDETFACT_CTO_);
    factGrid->addWidget(chkGENFACTCERO_CTO_, row++, 0, 1, 2);
    addRow(*factGrid, row++, QStringLiteral("Vencimiento (días):"), CmbVENCPAG_CTO_);
    addRow(*factGrid, row++, QStringLiteral("Forma de Pago:"), DCmFORPAG_CTO_);
    addRow(*factGrid, row++, QStringLiteral("Periodo de Facturación:"), DCmPERFACT_CTO_);
    addRow(*factGrid, row++, QStringLiteral("Tipo Numeración Facts. Usuarios:"), DCmTIPONUMFACTUSUS_CTO_);
    addRow(*factGrid, row++, QStringLiteral("Numeración General Facturas:"), DCmTIPONUMFACT_CTO_);
    addRow(*factGrid, row++, QStringLiteral("Tipo docum. a generar al Cliente:"), DCmTIPODOCUMENTOCLI_CTO_);
    addRow(*factGrid, row++, QStringLiteral("Tipo docum. a generar a Usuarios:"), DCmTIPODOCUMENTOUSU_CTO_);
    factGrid->addWidget(numeros, 0, 2, row, 1);
    factGrid->setColumnStretch(1, 1);
    factGrid->setColumnStretch(2, 1);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(iva, 1);
    layout->addWidget(facturacion, 2);
    return page;
}

void frmCONTRATOS::bindFields()
{
    // Unlike other record windows, this one's data combos take text as typed.
    keepDataComboCase();
    bindField(*txtCOD_EMPRESA_, QStringLiteral("COD_EMPRESA"));
    bindField(*txtNIF_CLIENTE_, QStringLiteral("NIF_CLIENTE"));
    bindField(*TxtNOMBRE_CLIENTE_, QStringLiteral("NOMBRE_CLIENTE"));
    bindField(*MkCOD_CTO_, QStringLiteral("COD_CTO"));
    bindField(*txtOBJ_CTO_, QStringLiteral("OBJ_CTO"));
    bindField(*txtPREFIJOCODUSU_CTO_, QStringLiteral("PREFIJOCODUSU_CTO"));
    bindField(*DTP_FECINI_CTO_, QStringLiteral("FECINI_CTO"), kPaginaGeneral);
    bindField(*DTP_FECFIN_CTO_, QStringLiteral("FECFIN_CTO"), kPaginaGeneral);
    bindField(*DCmESTADO_CTO_, QStringLiteral("ESTADO_CTO"), kPaginaGeneral);
    bindField(*DTPFECEST_CTO_, QStringLiteral("FECEST_CTO"), kPaginaGeneral);
    bindField(*CmbNPROMAX_CTO_, QStringLiteral("NPROMAX_CTO"), kPaginaGeneral);
    bindField(*txtOBSV_, QStringLiteral("OBSV1_CTO"), kPaginaGeneral);
    bindField(*chkEXENTOIVA_CTO_, QStringLiteral("EXENTOIVA_CTO"));
    followPage(*chkEXENTOIVA_CTO_, kPaginaFacturacion);
    bindField(*DCmTIVA_CTO_, QStringLiteral("TIVA_CTO"), kPaginaFacturacion);
    bindField(*chkPRECIOIVAINC_CTO_, QStringLiteral("PRECIOIVAINC_CTO"), kPaginaFacturacion);
    bindField(*txtTEXTEXENTOIVA_CTO_, QStringLiteral("TEXTEXENTOIVA_CTO"), kPaginaFacturacion);
    bindField(*CmbINFDETFACT_CTO_, QStringLiteral("INFDETFACT_CTO"), kPaginaFacturacion);
    bindField(*chkGENFACTCERO_CTO_, QStringLiteral("GENFACTCERO_CTO"), kPaginaFacturacion);
    bindField(*CmbVENCPAG_CTO_, QStringLiteral("VENCPAG_CTO"), kPaginaFacturacion);
    bindField(*DCmFORPAG_CTO_, QStringLiteral("FORPAG_CTO"), kPaginaFacturacion);
    bindField(*DCmPERFACT_CTO_, QStringLiteral("PERFACT_CTO"), kPaginaFacturacion);
    bindField(*DCmTIPONUMFACTUSUS_CTO_, QStringLiteral("TIPONUMFACTUSUS_CTO"), kPaginaFacturacion);
    bindField(*DCmTIPONUMFACT_CTO_, QStringLiteral("TIPONUMFACT_CTO"), kPaginaFacturacion);
    bindField(*DCmTIPODOCUMENTOCLI_CTO_, QStringLiteral("TIPODOCUMENTOCLI_CTO"), kPaginaFacturacion);
    bindField(*DCmTIPODOCUMENTOUSU_CTO_, QStringLiteral("TIPODOCUMENTOUSU_CTO"), kPaginaFacturacion);

    auto positiveNumber = [](int& keyAscii) { forms::fgen().Solo_Numero(keyAscii, true); };
    filterKeys(*txtPREFIJOCODUSU_CTO_, positiveNumber);
    filterKeys(*CmbVENCPAG_CTO_, positiveNumber);
    filterKeys(*DCmTIVA_CTO_, positiveNumber);
    filterKeys(*CmbNPROMAX_CTO_, [](int& keyAscii) { forms::fgen().Solo_Numero(keyAscii, false); });
    keyFilter(*txtOBJ_CTO_, &app::FGenerales::MayusculasApellidos);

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
                if (pError && pError->number() == kOperacionCancelada)
                    return;
                errorContext().guarded("datPrimaryRS_MoveComplete", app::appTitle(), [&] {
                    ControlESTADOVisible();
                    ControlIvaVisible();
                    if (rs.State() == db::adStateOpen && !rs.isBOF() && !rs.isEOF())
                        FiltraSubforms();
                });
            });
}

void frmCONTRATOS::formLoad()
{
    errorContext().guarded("Form_Load", app::appTitle(), [this] {
        if (platform::nzText(Variant(NifCliente)).isEmpty() && platform::nzText(Variant(CodEmpresa)).isEmpty()) {
            CodEmpresa = app::Globales::EMPRESA;
            NifCliente = app::Globales::CLIENTE;
        }
        if (CodEmpresa.isEmpty() || NifCliente.isEmpty()) {
            // Without a client there are no contracts to show or to add.
            forms::mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }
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

        auto rs = DatPrimaryRs().Recordset();
        if (rs->RecordCount() == 0) {
            rs->AddNew();
            ValoresPorDefecto();
            NavegadorReg1()->ControlesNav();
            markChanged();
        }
        ControlESTADOVisible();
        ControlIvaVisible();
        ActualizaForm();
        recienCargado_ = true;
    });
}

bool frmCONTRATOS::eventFilter(QObject* watched, QEvent* event)
{
    if (SSTab1() && watched == SSTab1()->tabBar() && event->type() == QEvent::MouseButtonPress
        && !validateFocusedControl())
        return true;
    return forms::RecordWindow::eventFilter(watched, event);
}

bool frmCONTRATOS::validateFocusedControl()
{
    QWidget* focused = QApplication::focusWidget();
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
    if (event->type() == QEvent::WindowActivate)
        chooseDependentWindow();
    const bool handled = forms::RecordWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        if (recienCargado_) {
            recienCargado_ = false;
        } else if (DatPrimaryRs().Recordset() && !NavegadorReg2NumFact_->RegModif()
                   && !NavegadorReg2Conceptos_->RegModif() && !NavegadorReg2CtosOpciones_->RegModif()) {
            // A grid row being edited is not thrown away by a reload.
            errorContext().guarded("Form_Activate", app::appTitle(), [this] { ActualizaForm(); });
        }
    }
    return handled;
}

void frmCONTRATOS::ActualizaForm()
{
    FiltraSubforms();
    if (!rowChanged())
        NavegadorReg1()->Deshacer(false);
}

QString frmCONTRATOS::currentValue(const QString& column) const
{
    auto rs = const_cast<frmCONTRATOS*>(this)->DatPrimaryRs().Recordset();
    if (!rs || rs->State() != db::adStateOpen || rs->isBOF() || rs->isEOF())
        return {};
    return platform::nzText(rs->Fields(column).Value());
}

QString frmCONTRATOS::estado() const
{
    return DCmESTADO_CTO_->BoundText();
}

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
    if (DCmESTADO_CTO_->ForeColor() != colour)
        DCmESTADO_CTO_->setForeColor(colour);
}

void frmCONTRATOS::ControlIvaVisible()
{
    const bool exento = forms::fgen().CBolNum(chkEXENTOIVA_CTO_->Value()) != 0;
    lblTipoIva_->setVisible(!exento);
    DCmTIVA_CTO_->setVisible(!exento);
    chkPRECIOIVAINC_CTO_->setVisible(!exento);
    lblTextoExencion_->setVisible(exento);
    txtTEXTEXENTOIVA_CTO_->setVisible(exento);
}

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
            SSTab1()->setTab(kPaginaFacturacion);
            DCmTIVA_CTO_->SetFocus();
        }
    });
    return failed || shown;
}

bool frmCONTRATOS::ControlFechas()
{
    return errorContext().guarded(true, "ControlFechas", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = forms::fgen();
        result = f.Requerido(*DTP_FECFIN_CTO_) || f.FechaMayorIgualQue(*DTP_FECFIN_CTO_, *DTP_FECINI_CTO_)
                 || (estado() != QLatin1String("A") && f.Requerido(*DTPFECEST_CTO_))
                 || f.FechaMayorIgualQue(*DTPFECEST_CTO_, *DTP_FECINI_CTO_);
    });
}

bool frmCONTRATOS::ValidadoRegistro()
{
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = forms::fgen();
        if (f.LongitudExacta(*txtCOD_EMPRESA_, false) || f.LongitudExacta(*txtNIF_CLIENTE_, false)
            || f.Requerido(*MkCOD_CTO_) || CodigoNoAdmitidoEnNombreFichero(*MkCOD_CTO_)
            || f.Requerido(*txtPREFIJOCODUSU_CTO_))
            return;
        if (!platform::IsNumeric(Variant(txtPREFIJOCODUSU_CTO_->Text()))) {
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
        clearActiveStateDate();
        result = true;
    });
}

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
        platform::ignoringErrors(platform::anyError, [&] { MkCOD_CTO_->SetFocus(); });
    });
}

void frmCONTRATOS::cmdRefresh_Click()
{
    NavegadorReg1()->Renovar();
    FiltraSubforms();
}

void frmCONTRATOS::clearContext()
{
    CodEmpresa.clear();
    NifCliente.clear();
}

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
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
    clearContext();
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
