#include "invoices/frmFACTURASPAGADOR.h"

#include "invoices/ConsultaFacturasPagador.h"
#include "invoices/FechasFacturaPagador.h"
#include "invoices/LineasFacturaPagador.h"
#include "invoices/NumeroFacturaPagador.h"
#include "invoices/RecibosEnviados.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "masterdata/Libreria.h"
#include "masterdata/RecordFields.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundLabel.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "shell/FForm.h"

#include <QCloseEvent>
#include <algorithm>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace invoices {

namespace db = platform::db;
namespace mb = platform::mb;
namespace ctl = platform::controls;
using masterdata::fgen;
using masterdata::mensajes;
using platform::Variant;
using namespace masterdata::campos;

namespace {

const QString kDetalles = QStringLiteral("frmFACTURASPAGADORDETALLES");
const QString kCierreDetalles = QStringLiteral(
    "Cierre la ventana \"DETALLES DE FACTURA PAGADOR\" antes de salir de \"FACTURAS PAGADOR\".");

ctl::BoundTextBox* lockedBox(QWidget* parent, const QString& name, int maxLength = 0)
{
    ctl::BoundTextBox* box = textBox(parent, name, maxLength);
    box->setLocked(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// "Nº " + number + CR + description, the box of ActualizaForm.
void muestraErrorNumerado(const std::exception& failure)
{
    const platform::VbError error = platform::asVbError(failure);
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r') + error.description(),
                     mb::Exclamation, app::appTitle());
}

} // namespace

frmFACTURASPAGADOR::frmFACTURASPAGADOR(QWidget* parent) : RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Facturas de Pagador"));
    setDependentWindow(kDetalles);
    buildFields();
    layOut();
    resize(platform::twipsToPixelsX(12000), platform::twipsToPixelsY(9000));
    connectRules();
}

frmFACTURASPAGADOR::~frmFACTURASPAGADOR()
{
    // The grids go before the data controls they show.
    delete lineas_;
}

void frmFACTURASPAGADOR::buildFields()
{
    txtCOD_EMPRESA_ = lockedBox(this, QStringLiteral("txtCOD_EMPRESA"), 3);
    txtCOD_CTO0_ = lockedBox(this, QStringLiteral("txtCOD_CTO_0"), 5);
    txtOBJ_CTO_ = lockedBox(this, QStringLiteral("txtOBJ_CTO"), 60);
    // The contract's description shows from its beginning.
    connect(txtOBJ_CTO_, &ctl::BoundWidget::Change, this, [this] { txtOBJ_CTO_->lineEdit()->setCursorPosition(0); });
    txtNUMEROFACTURA_ = lockedBox(this, QStringLiteral("txtNUMEROFACTURA"));

    // The number box: the key pieces behind the composed number.
    lblNumFact_ = new QFrame(this);
    lblNumFact_->setObjectName(QStringLiteral("lblNumFact"));
    lblNumFact_->setFrameShape(QFrame::Box);
    txtCOD_CTO1_ = lockedBox(lblNumFact_, QStringLiteral("txtCOD_CTO_1"), 5);
    txtNUM_FACTPAG_ = lockedBox(lblNumFact_, QStringLiteral("txtNUM_FACTPAG"), 5);
    txtANYO_FACTPAG_ = lockedBox(lblNumFact_, QStringLiteral("txtANYO_FACTPAG"), 2);
    Label2_ = namedLabel(lblNumFact_, QStringLiteral("Label2"), QString());
    txtLETRA_FACTPAG_ = lockedBox(lblNumFact_, QStringLiteral("txtLETRA_FACTPAG"), 1);
    txtNUMFACTUSU_FACTPAG_ = lockedBox(lblNumFact_, QStringLiteral("txtNUMFACTUSU_FACTPAG"), 4);

    cmbTFACT_FACTPAG_ = new ctl::FormsComboBox(this);
    cmbTFACT_FACTPAG_->setObjectName(QStringLiteral("cmbTFACT_FACTPAG"));
    cmbTFACT_FACTPAG_->setStyle(2); // a choice of the list only
    for (const char* texto : {"FACT", "ABON", "FAC", "ABO", "REC"})
        cmbTFACT_FACTPAG_->AddItem(QString::fromLatin1(texto));
    txtTFACT_FACTPAG_ = lockedBox(this, QStringLiteral("txtTFACT_FACTPAG"), 10);
    txtTFACT_FACTPAG_->hide(); // lies under the list

    lblPeriodo_ = new ctl::BoundLabel(QString(), this);
    lblPeriodo_->setObjectName(QStringLiteral("lblPeriodo"));
    txtCOD_USU_ = lockedBox(this, QStringLiteral("txtCOD_USU"), 9);
    txtUSUARIO_ = lockedBox(this, QStringLiteral("txtUSUARIO"));
    txtPAGADOR_ = lockedBox(this, QStringLiteral("txtPAGADOR"));
    txtNIF_PAG_ = lockedBox(this, QStringLiteral("txtNIF_PAG"), 9);
    txtCODCONT_PAG_ = textBox(this, QStringLiteral("txtCODCONT_PAG"), 10);

    DCmESTADO_FACTPAG_ = dataCombo(this, QStringLiteral("DCmESTADO_FACTPAG"), QStringLiteral("LIT_ESTADOFACT"),
                                   QStringLiteral("COD_ESTADOFACT"));
    dtpFECEMI_FACTPAG_ = datePicker(this, QStringLiteral("dtpFECEMI_FACTPAG"), nombreFecha(FechaFactura::Emision));
    dtpFECEMI_FACTPAG_->setAllowEmpty(false);
    DCmFORPAGO_FACTPAG_ = dataCombo(this, QStringLiteral("DCmFORPAGO_FACTPAG"), QStringLiteral("NOMBRE_FORPAGO"),
                                    QStringLiteral("COD_FORPAGO"));
    DCmTIVA_CTO_ = dataCombo(this, QStringLiteral("DCmTIVA_CTO"), QStringLiteral("Lit_Iva"),
                             QStringLiteral("Tipo_Iva"));
    dtpFECPRE_FACTPAG_ =
        datePicker(this, QStringLiteral("dtpFECPRE_FACTPAG"), nombreFecha(FechaFactura::Presentacion));
    dtpFECVENC_FACTPAG_ =
        datePicker(this, QStringLiteral("dtpFECVENC_FACTPAG"), nombreFecha(FechaFactura::Vencimiento));
    dtpFECCOBR_FACTPAG_ = datePicker(this, QStringLiteral("dtpFECCOBR_FACTPAG"), nombreFecha(FechaFactura::Cobro));
    lblFechaPres_ = namedLabel(this, QStringLiteral("lblFechaPres"), QStringLiteral("F. Present.:"));
    lblFechaVenc_ = namedLabel(this, QStringLiteral("lblFechaVenc"), QStringLiteral("F. Vencimiento:"));
    lblFechaCobro_ = namedLabel(this, QStringLiteral("lblFechaCobro"), QStringLiteral("F. Cobro:"));

    DCmESTRECIBO_FACTPAG_ = dataCombo(this, QStringLiteral("DCmESTRECIBO_FACTPAG"), QStringLiteral("LIT_ESTADOREC"),
                                      QStringLiteral("COD_ESTADOREC"));
    lblEstadoRecibo_ = namedLabel(this, QStringLiteral("lblEstadoRecibo"), QStringLiteral("Estado Recibo:"));
    chkPROXREM_FACTPAG_ = checkBox(this, QStringLiteral("chkPROXREM_FACTPAG"), QString());
    lblProxRemesa_ = namedLabel(this, QStringLiteral("lblProxRemesa"), QStringLiteral("¿Póx. Remesa?:"));
    txtCUENTA_PAG_ = lockedBox(this, QStringLiteral("txtCUENTA_PAG"));
    txtCUENTA_PAG_->setDataFormat(QStringLiteral("@@@@-@@@@-@@-@@@@@@@@@@"));
    lblCUENTA_PAG_ = namedLabel(this, QStringLiteral("lblCUENTA_PAG"), QStringLiteral("Nº Cuenta:"));

    txtDESCRIPCION_FACTPAGDET_ = textBox(this, QStringLiteral("txtDESCRIPCION_FACTPAGDET"), 50);
    txtACUENTAIMP_FACTPAG_ = textBox(this, QStringLiteral("txtACUENTAIMP_FACTPAG"), 0);
    txtACUENTAIMP_FACTPAG_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtACUENTAIMP_FACTPAG_->setDataFormat(QStringLiteral("#,##0.00 €"));
    txtImpACobrar_ = lockedBox(this, QStringLiteral("txtImpACobrar"));
    txtImpACobrar_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    OBSV1_ = notesBox(this, QStringLiteral("OBSV1"));

    PicturePrecioIvaInc_ = new QFrame(this);
    PicturePrecioIvaInc_->setObjectName(QStringLiteral("PicturePrecioIvaInc"));
    auto* aviso = new QHBoxLayout(PicturePrecioIvaInc_);
    auto* lblPrecioIVAinc =
        namedLabel(PicturePrecioIvaInc_, QStringLiteral("lblPrecioIVAinc"), QStringLiteral("¡Precio del Detalle con IVA incluido!"));
    lblPrecioIVAinc->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    aviso->addWidget(lblPrecioIVAinc);
    PicturePrecioIvaInc_->hide();

    // Hidden fields the rules read.
    PictureOcultos_ = new QFrame(this);
    PictureOcultos_->setObjectName(QStringLiteral("PictureOcultos"));
    PictureOcultos_->hide();
    txtTIPONUMFACT_FACT_ = lockedBox(PictureOcultos_, QStringLiteral("txtTIPONUMFACT_FACT"));
    txtTIPONUMFACTUSUS_FACT_ = lockedBox(PictureOcultos_, QStringLiteral("txtTIPONUMFACTUSUS_FACT"));
    txtMES_FACT_ = lockedBox(PictureOcultos_, QStringLiteral("txtMES_FACT"));
    txtANOP_FACT_ = lockedBox(PictureOcultos_, QStringLiteral("txtAÑOP_FACT"));
    txtTPERFACT_FACT_ = lockedBox(PictureOcultos_, QStringLiteral("txtTPERFACT_FACT"));
    chkPRECIOIVAINC_FACT_ = checkBox(PictureOcultos_, QStringLiteral("chkPRECIOIVAINC_FACT"), QString());
    chkEXENTOIVA_FACT_ = checkBox(PictureOcultos_, QStringLiteral("chkEXENTOIVA_FACT"), QString());
    txtESTADO_FACTPAG_ = lockedBox(PictureOcultos_, QStringLiteral("txtESTADO_FACTPAG"));
    txtESTRECIBO_FACTPAG_ = lockedBox(PictureOcultos_, QStringLiteral("txtESTRECIBO_FACTPAG"));

    const std::pair<ctl::BoundWidget*, const char*> campos[] = {
        {txtCOD_EMPRESA_, "COD_EMPRESA"},
        {txtCOD_CTO0_, "COD_CTO"},
        {txtOBJ_CTO_, "OBJ_CTO"},
        {txtCOD_CTO1_, "COD_CTO"},
        {txtNUM_FACTPAG_, "NUMFACT_FACTPAG"},
        {txtANYO_FACTPAG_, "ANYO_FACTPAG"},
        {txtLETRA_FACTPAG_, "LETRA_FACTPAG"},
        {txtNUMFACTUSU_FACTPAG_, "NUMFACTUSU_FACTPAG"},
        {txtTFACT_FACTPAG_, "TFACT_FACTPAG"},
        {txtCOD_USU_, "COD_USU"},
        {txtUSUARIO_, "USUARIO"},
        {txtPAGADOR_, "PAGADOR"},
        {txtNIF_PAG_, "NIF_PAG"},
        {txtCODCONT_PAG_, "CODCONT_PAG"},
        {DCmESTADO_FACTPAG_, "ESTADO_FACTPAG"},
        {dtpFECEMI_FACTPAG_, "FECEMI_FACTPAG"},
        {DCmFORPAGO_FACTPAG_, "FORPAGO_FACTPAG"},
        {DCmTIVA_CTO_, "TIPOIVA_FACTPAG"},
        {dtpFECPRE_FACTPAG_, "FECPRE_FACTPAG"},
        {dtpFECVENC_FACTPAG_, "FECVENC_FACTPAG"},
        {dtpFECCOBR_FACTPAG_, "FECCOBR_FACTPAG"},
        {DCmESTRECIBO_FACTPAG_, "ESTRECIBO_FACTPAG"},
        {chkPROXREM_FACTPAG_, "PROXREM_FACTPAG"},
        {txtCUENTA_PAG_, "CUENTA_PAG"},
        {txtDESCRIPCION_FACTPAGDET_, "ACUENTADESC_FACTPAG"},
        {txtACUENTAIMP_FACTPAG_, "ACUENTAIMP_FACTPAG"},
        {OBSV1_, "OBSV1_FACTPAG"},
        {txtTIPONUMFACT_FACT_, "TIPONUMFACT_FACT"},
        {txtTIPONUMFACTUSUS_FACT_, "TIPONUMFACTUSUS_FACT"},
        {txtMES_FACT_, "MES_FACT"},
        {txtANOP_FACT_, "AÑOP_FACT"},
        {txtTPERFACT_FACT_, "TPERFACT_FACT"},
        {chkPRECIOIVAINC_FACT_, "PRECIOIVAINC_FACT"},
        {chkEXENTOIVA_FACT_, "EXENTOIVA_FACT"},
        {txtESTADO_FACTPAG_, "ESTADO_FACTPAG"},
        {txtESTRECIBO_FACTPAG_, "ESTRECIBO_FACTPAG"},
    };
    for (const auto& [campo, columna] : campos)
        bindField(*campo, QString::fromUtf8(columna));
    lblPeriodo_->setDataSource(&DatPrimaryRs());
    lblPeriodo_->setDataField(QStringLiteral("PERIODO"));
}

// The number's frame at its stored width, or wider when its shown pieces
// need more in this font.
void frmFACTURASPAGADOR::ajustaAnchoNumero(bool conUsuario)
{
    lblNumFact_->layout()->invalidate();
    lblNumFact_->setFixedWidth(std::max(platform::twipsToPixelsX(conUsuario ? kAnchoNumeroConUsuario : kAnchoNumeroSinUsuario),
                                        lblNumFact_->layout()->minimumSize().width()));
}

void frmFACTURASPAGADOR::layOut()
{
    auto* numero = new QHBoxLayout(lblNumFact_);
    numero->setContentsMargins(2, 2, 2, 2);
    numero->setSpacing(2);
    for (QWidget* pieza : std::initializer_list<QWidget*>{txtCOD_CTO1_, txtNUM_FACTPAG_, txtANYO_FACTPAG_, Label2_,
                                                           txtLETRA_FACTPAG_, txtNUMFACTUSU_FACTPAG_})
        numero->addWidget(pieza);
    // Each piece wide enough for its longest value in this font.
    for (ctl::BoundTextBox* pieza : {txtCOD_CTO1_, txtNUM_FACTPAG_, txtANYO_FACTPAG_, txtLETRA_FACTPAG_,
                                     txtNUMFACTUSU_FACTPAG_})
        pieza->setMinimumWidth(pieza->fontMetrics().horizontalAdvance(QString(pieza->MaxLength(), QLatin1Char('0')))
                               + 12);
    ajustaAnchoNumero(true);
    txtNUMEROFACTURA_->setMinimumWidth(txtNUMEROFACTURA_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24);

    // PictureCabecera: the invoice and who it is for.
    auto* cabecera = new QGridLayout;
    addRow(*cabecera, 0, QStringLiteral("Empresa:"), txtCOD_EMPRESA_);
    addRow(*cabecera, 0, QStringLiteral("Nº de Obra:"), txtCOD_CTO0_, 1);
    cabecera->addWidget(txtOBJ_CTO_, 0, 4, 1, 2);
    addRow(*cabecera, 1, QStringLiteral("Nº Factura:"), txtNUMEROFACTURA_);
    addRow(*cabecera, 1, QStringLiteral("Tipo Factura:"), cmbTFACT_FACTPAG_, 1);
    cabecera->addWidget(lblNumFact_, 1, 4);
    cabecera->addWidget(new QLabel(QStringLiteral("Período:")), 1, 5, Qt::AlignRight);
    cabecera->addWidget(lblPeriodo_, 1, 6);
    addRow(*cabecera, 2, QStringLiteral("Cód. Usu.:"), txtCOD_USU_);
    cabecera->addWidget(new QLabel(QStringLiteral("Usuario:")), 2, 2);
    cabecera->addWidget(txtUSUARIO_, 2, 3, 1, 4);
    addRow(*cabecera, 3, QStringLiteral("NIF:"), txtNIF_PAG_);
    cabecera->addWidget(new QLabel(QStringLiteral("Pagador:")), 3, 2);
    cabecera->addWidget(txtPAGADOR_, 3, 3, 1, 4);
    cabecera->setColumnStretch(3, 1);

    // PictureCabecera2: the invoice's own fields.
    auto* datos = new QGridLayout;
    addRow(*datos, 0, QStringLiteral("Cód. Contable:"), txtCODCONT_PAG_);
    addRow(*datos, 0, QStringLiteral("Estado Fact.:"), DCmESTADO_FACTPAG_, 1);
    addRow(*datos, 0, QStringLiteral("F. Emisión:"), dtpFECEMI_FACTPAG_, 2);
    addRow(*datos, 1, QStringLiteral("Forma Pago:"), DCmFORPAGO_FACTPAG_);
    addRow(*datos, 1, QStringLiteral("Tipo del IVA:"), DCmTIVA_CTO_, 1);
    datos->addWidget(lblFechaPres_, 1, 4);
    datos->addWidget(dtpFECPRE_FACTPAG_, 1, 5);
    datos->addWidget(lblEstadoRecibo_, 2, 0);
    datos->addWidget(DCmESTRECIBO_FACTPAG_, 2, 1);
    datos->addWidget(lblProxRemesa_, 2, 2);
    datos->addWidget(chkPROXREM_FACTPAG_, 2, 3);
    datos->addWidget(lblFechaVenc_, 2, 4);
    datos->addWidget(dtpFECVENC_FACTPAG_, 2, 5);
    datos->addWidget(lblCUENTA_PAG_, 3, 0);
    datos->addWidget(txtCUENTA_PAG_, 3, 1, 1, 3);
    datos->addWidget(lblFechaCobro_, 3, 4);
    datos->addWidget(dtpFECCOBR_FACTPAG_, 3, 5);
    datos->addWidget(new QLabel(QStringLiteral("Descripción:")), 4, 0);
    datos->addWidget(txtDESCRIPCION_FACTPAGDET_, 4, 1, 1, 3);
    addRow(*datos, 4, QStringLiteral("Imp. a Cuenta:"), txtACUENTAIMP_FACTPAG_, 2);
    addRow(*datos, 5, QStringLiteral("Imp. a Cobrar:"), txtImpACobrar_, 2);
    datos->addWidget(PicturePrecioIvaInc_, 5, 0, 1, 4);
    datos->addWidget(new QLabel(QStringLiteral("Observaciones:")), 6, 0, Qt::AlignTop);
    datos->addWidget(OBSV1_, 6, 1, 1, 5);
    OBSV1_->setMaximumHeight(platform::twipsToPixelsY(700));
    datos->setColumnStretch(1, 1);
    datos->setColumnStretch(3, 1);
    datos->setColumnStretch(5, 1);

    // PictureDetalles: lines and totals, with their buttons.
    PictureDetalles_ = new QWidget(this);
    PictureDetalles_->setObjectName(QStringLiteral("PictureDetalles"));
    layoutDetalles_ = new QVBoxLayout(PictureDetalles_);
    layoutDetalles_->setContentsMargins(0, 0, 0, 0);

    // PicturePie: the navigator and the close button.
    layoutPie_ = new QHBoxLayout;
    layoutPie_->addWidget(NavegadorReg1());
    layoutPie_->addStretch(1);
    layoutPie_->addWidget(cmdClose());

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(cabecera);
    outer->addLayout(datos);
    outer->addWidget(PictureDetalles_, 1);
    outer->addLayout(layoutPie_);
    outer->addWidget(PictureOcultos_);
    buildDetalles();
}

void frmFACTURASPAGADOR::connectRules()
{
    using ctl::BoundWidget;
    connect(DCmESTADO_FACTPAG_, &BoundWidget::userChanged, this, [this] { ControlFechasVisible(); });
    connect(DCmFORPAGO_FACTPAG_, &BoundWidget::userChanged, this, [this] { ControlFormaPago(); });
    connect(txtACUENTAIMP_FACTPAG_, &BoundWidget::userChanged, this, [this] { ActualizaImportesCobro(false); });
    connect(txtACUENTAIMP_FACTPAG_, &BoundWidget::Validate, this, [this](bool&) { ActualizaImportesCobro(false); });
    connect(txtACUENTAIMP_FACTPAG_, &BoundWidget::KeyPress, this,
            [](int& keyAscii) { fgen().Solo_Numero(keyAscii, false, true); });
    connect(cmbTFACT_FACTPAG_, &ctl::FormsComboBox::Click, this, [this] { cmbTFACT_FACTPAG_Click(); });
    connect(txtTFACT_FACTPAG_, &BoundWidget::Change, this, [this] { txtTFACT_FACTPAG_Change(); });
    connect(txtTIPONUMFACTUSUS_FACT_, &BoundWidget::Change, this, [this] { txtTIPONUMFACTUSUS_FACT_Change(); });
    connect(NavegadorReg1(), &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                datPrimaryRS_MoveComplete();
            });
}

// --- Loading --------------------------------------------------------------------------

void frmFACTURASPAGADOR::formLoad()
{
    try {
        cargando_ = true;
        if (!masterdata::tomaContratoDeTrabajo(CodEmpresa, CodContrato)) {
            // Without a contract the query would show any company's invoices.
            mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }
        SeleccionFacturas seleccion{CodEmpresa, CodContrato,  AnyoFactura, NumFacturacion, NumFactura,
                                    LetraFactura, NumFacturaUsuario, NifPagador,  CodUsuario};
        loadRecordSource(consultaFacturasPagador(filtroFacturasPagador(seleccion)));
        for (db::DataControl* dat : {&datDetallesRS_, &datTotalesRS_})
            dat->setConnectionString(app::Globales::CadenaConexion);
        listFromCommand(*DCmESTADO_FACTPAG_, QStringLiteral("ESTADOS_FACTURAS"));
        listFromCommand(*DCmESTRECIBO_FACTPAG_, QStringLiteral("ESTADOS_RECIBOS"));
        listFromCommand(*DCmFORPAGO_FACTPAG_, QStringLiteral("FORMAPAGOS"));
        listFromCommand(*DCmTIVA_CTO_, QStringLiteral("TIPOS_IVA"));

        regista::RegistaReg1* nav = NavegadorReg1();
        nav->setAllowAnadir(false);
        nav->setAllowDelete(false);
        nav->setAllowBuscar(false);
        nav->setAllowPrint(false);
        nav->ControlesNav();
        nav->Deshacer(false);

        colocacionPendiente_ = PosSuperior != 0 || PosIzquierda != 0;
        if (colocacionPendiente_)
            colocaEnPosicion();
        cargando_ = false;
        ActualizaForm();
    } catch (const std::exception& failure) {
        muestraErrorNumerado(failure);
        platform::unloadForm(this);
    }
}

void frmFACTURASPAGADOR::ActualizaForm()
{
    try {
        cargando_ = true;
        const auto rs = DatPrimaryRs().Recordset();
        Variant marcador;
        Variant filtro;
        platform::ignoringErrors(platform::anyError, [&] {
            filtro = rs->Filter();
            if (!rs->isBOF() && !rs->isEOF())
                marcador = rs->Bookmark();
        });
        rs->Requery();
        NavegadorReg1()->setRecordset(rs);
        const QString textoFiltro = platform::CStr(fgen().Nz(filtro, Variant(QString())));
        if (!textoFiltro.isEmpty() && textoFiltro != QLatin1String("0"))
            rs->setFilter(filtro);
        if (!marcador.isEmpty() && !marcador.isNull())
            rs->setBookmark(marcador);
        cargando_ = false;
        if (FiltraSubforms())
            ActualizaImportesCobro(true);
        ControlPrecioIVAIncluido();
        // Showing a row whose dates did not fit its state changed it.
        NavegadorReg1()->Deshacer(hasCurrentRow() && rs->EditMode() != db::adEditNone);
    } catch (const std::exception& failure) {
        muestraErrorNumerado(failure);
    }
}

bool frmFACTURASPAGADOR::FiltraSubforms()
{
    return errorContext().guarded(false, "FiltraSubforms", app::appTitle(), [this](bool& hecho) {
        if (cargando_)
            return;
        CargaComboTFACT_FACTPAG();
        lineas_->filtra(claveActual(), chkEXENTOIVA_FACT_->value() != 0, chkPRECIOIVAINC_FACT_->value() != 0);
        hecho = true;
    });
}

std::optional<double> frmFACTURASPAGADOR::totalFactura() const
{
    return lineas_->totalFactura();
}

void frmFACTURASPAGADOR::datPrimaryRS_MoveComplete()
{
    errorContext().guarded("datPrimaryRS_MoveComplete", app::appTitle(), [this] {
        if (!DatPrimaryRs().Recordset())
            return;
        ControlFormaPago();
        ControlNumeroFactura();
        if (!hasCurrentRow())
            return;
        ControlFechasVisible();
        if (FiltraSubforms())
            ActualizaImportesCobro(true);
    });
}

void frmFACTURASPAGADOR::colocaEnPosicion()
{
    // Inside the main window's area the sub-window is what is placed.
    // Its right edge kept inside the area.
    QWidget* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget& marco = sub ? *sub : *this;
    platform::moveFrame(marco, QPoint(platform::leftKeepingInside(marco, platform::twipsToPixelsX(PosIzquierda)),
                                      platform::twipsToPixelsY(PosSuperior)));
}

void frmFACTURASPAGADOR::showEvent(QShowEvent* event)
{
    RecordWindow::showEvent(event);
    if (colocacionPendiente_) {
        colocacionPendiente_ = false;
        colocaEnPosicion();
    }
}

void frmFACTURASPAGADOR::windowActivated()
{
    Form_Activate();
}

void frmFACTURASPAGADOR::Form_Activate()
{
    errorContext().guarded("Form_Activate", app::appTitle(), [this] {
        if (handOverToDependent())
            return;
        // A re-query would drop the changes not yet saved; a closed window
        // has nothing to show.
        const auto rs = DatPrimaryRs().Recordset();
        if (!rs || rs->State() != db::adStateOpen || rowChanged())
            return;
        ActualizaForm();
    });
}

// --- Saving ----------------------------------------------------------------------------

bool frmFACTURASPAGADOR::ValidadoRegistro()
{
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& valido) {
        tarvolib::clsFGen& f = fgen();
        for (ctl::InputControl* campo : std::initializer_list<ctl::InputControl*>{
                 txtTFACT_FACTPAG_, txtCODCONT_PAG_, DCmESTADO_FACTPAG_, dtpFECEMI_FACTPAG_, DCmTIVA_CTO_}) {
            if (f.Requerido(*campo))
                return;
        }
        if (CotrolEstado() || ControlFechas())
            return;
        if (f.Requerido(*DCmFORPAGO_FACTPAG_))
            return;
        if (DCmFORPAGO_FACTPAG_->BoundText() == QLatin1String("AC")) {
            const Variant cuenta = app::FBDatos::DLookup(
                QStringLiteral("CCCPAG_USU"), QStringLiteral("USUARIOS"),
                app::FBDatos::CriterioEmpresaContrato(txtCOD_EMPRESA_->Text(), txtCOD_CTO0_->Text())
                    + QStringLiteral(" AND COD_USU=") + QString::number(platform::CLng(Variant(txtCOD_USU_->Text()))));
            if (platform::CStr(f.Nz(cuenta, Variant(QString()))).isEmpty()) {
                platform::MsgBox(QStringLiteral("El Pagador NO tiene asignada ninguna \"Cuenta Bancaria\".\r"
                                                "Actualice los datos del Pagador antes de cambiar la forma de pago "
                                                "en la factura."),
                                 mb::Exclamation, app::appTitle());
                return;
            }
        }
        if (f.Requerido(*txtACUENTAIMP_FACTPAG_))
            return;
        if (!platform::IsNumeric(Variant(txtACUENTAIMP_FACTPAG_->Text()))) {
            txtACUENTAIMP_FACTPAG_->SetFocus();
            mensajes().MsjEscribaElDatoCorrectamente();
            return;
        }
        // An invoice already charged through the bank changes only on Yes.
        if (const auto rs = DatPrimaryRs().Recordset();
            rs && rs->EditMode() == db::adEditInProgress && RecibosEnviados::cambiaLoCargado(*rs)) {
            const Variant recibo = rs->originalValue(rs->fieldIndex(QStringLiteral("ESTRECIBO_FACTPAG")));
            if (RecibosEnviados::enviado(recibo.isNull() ? QString() : platform::CStr(recibo)) &&
                !RecibosEnviados::confirma(1, RecibosEnviados::Operacion::CambiarFactura))
                return;
        }
        valido = true;
    });
}

// --- Closing ---------------------------------------------------------------------------

void frmFACTURASPAGADOR::closeEvent(QCloseEvent* event)
{
    if (shell::FForm::FormularioAbierto(kDetalles)) {
        platform::MsgBox(kCierreDetalles, mb::Exclamation, app::appTitle());
        event->ignore();
        handOverToDependent();
        return;
    }
    RecordWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    platform::ignoringErrors(platform::anyError, [&] {
        for (db::DataControl* dat : {&datDetallesRS_, &datTotalesRS_}) {
            auto rs = dat->Recordset();
            if (rs && rs->State() == db::adStateOpen)
                rs->Close();
        }
    });
}

void frmFACTURASPAGADOR::clearContext()
{
    CodEmpresa.clear();
    CodContrato.clear();
    AnyoFactura.clear();
    NumFacturacion.clear();
    NumFactura.clear();
    LetraFactura.clear();
    NumFacturaUsuario.clear();
    NifPagador.clear();
    CodUsuario = 0;
    OrdenFacturas.clear();
    PosIzquierda = 0;
    PosSuperior = 0;
}

} // namespace invoices
