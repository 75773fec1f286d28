/*
 * Runs the payer-invoice record window. The constructor builds the bound fields, lays them out and
 * connects the rules, in that order. formLoad builds the query once from the public selection
 * members. ActualizaForm then re-reads the rows, or keeps them when the database has not changed
 * since anotaLectura. Each row move runs datPrimaryRS_MoveComplete, which applies the
 * payment-form, number and date rules, refills the lines through FiltraSubforms and recomputes the
 * amount to collect. The cargando_ flag, shared by these methods, keeps refills from running
 * mid-load. ValidadoRegistro gates every save, and closing is refused while the line window is
 * open.
 */
#include "invoices/frmFACTURASPAGADOR.h"
#include "invoices/ImporteACobrar.h"

#include "forms/ImporteACuenta.h"
#include "forms/ImportesLinea.h"
#include "invoices/DatosFacturaPagador.h"

#include "invoices/ConsultaFacturasPagador.h"
#include "invoices/FechasFacturaPagador.h"
#include "invoices/LineasFacturaPagador.h"
#include "invoices/NumeroFacturaPagador.h"
#include "billing/RecibosEnviados.h"
#include "invoices/ReciboEnRemesaSinTerminar.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/LineAmounts.h"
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
#include <cmath>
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
using forms::fgen;
using forms::mensajes;
using platform::Variant;
using namespace forms::campos;

namespace {

// The line window's form name. While that window is open, closeEvent refuses to close this one.
const QString kDetalles = QStringLiteral("frmFACTURASPAGADORDETALLES");
// The field caption used in the refusal texts for the amount on account.
const QString kImpACuenta = QStringLiteral("Imp. a Cuenta");
const QString kCierreDetalles = QStringLiteral(
    "Cierre la ventana \"DETALLES DE FACTURA PAGADOR\" antes de salir de \"FACTURAS PAGADOR\".");

// The label belongs to its parent, and its object name lets it be found by name.
QLabel* namedLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// "Nº " + number + CR + description, the box of ActualizaForm; a failure of
// the database as a whole (a full or failing disk, another desk's lock) gets
// its plain box instead.
void muestraErrorNumerado(const std::exception& failure)
{
    // A failure that showDatabaseFailure handles (when it returns true) gets no numbered box. Any
    // other failure shows its number and description.
    const platform::VbError error = platform::asVbError(failure);
    if (platform::showDatabaseFailure(error, app::appTitle()))
        return;
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r') + error.description(),
                     mb::Exclamation, app::appTitle());
}

} // namespace

// buildFields must come before layOut, because layOut puts the number pieces into their frame and
// fills PictureDetalles. connectRules comes last because it connects to widgets created in both
// steps.
frmFACTURASPAGADOR::frmFACTURASPAGADOR(QWidget* parent) : RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Facturas de Pagador"));
    // Registers the line window as dependent, so that handOverToDependent can pass the focus to
    // it.
    setDependentWindow(kDetalles);
    auto* cabecera = new QGridLayout;
    auto* datos = new QGridLayout;
    buildFields(*cabecera, *datos);
    layOut(cabecera, datos);
    // The size is kept in twips, 12000 by 9000, and converted to pixels for the current screen.
    resize(platform::twipsToPixelsX(12000), platform::twipsToPixelsY(9000));
    connectRules();
}

void frmFACTURASPAGADOR::buildFields(QGridLayout& cabecera, QGridLayout& datos)
{
    // PictureCabecera: the invoice and who it is for.
    addFields(this, cabecera, {
        text("txtCOD_EMPRESA", 3).readOnly(kShownOnly).into(txtCOD_EMPRESA_).bind("COD_EMPRESA").label("Empresa:")
            .at(0),
        text("txtCOD_CTO_0", 5).readOnly(kShownOnly).into(txtCOD_CTO0_).bind("COD_CTO").label("Nº de Obra:").at(0, 1),
        text("txtOBJ_CTO", 60).readOnly(kShownOnly).into(txtOBJ_CTO_).bind("OBJ_CTO").at(0, inColumn(4), 2),
        text("txtNUMEROFACTURA", 0).readOnly(kShownOnly).into(txtNUMEROFACTURA_).label("Nº Factura:").at(1),
    });

    // The number box: the key pieces behind the composed number, side by
    // side.
    lblNumFact_ = new QFrame(this);
    lblNumFact_->setObjectName(QStringLiteral("lblNumFact"));
    lblNumFact_->setFrameShape(QFrame::Box);
    // These pieces belong to the number frame. layOut puts them side by side in that frame's own
    // layout.
    txtCOD_CTO1_ = shownBox(lblNumFact_, QStringLiteral("txtCOD_CTO_1"), 5, false);
    txtNUM_FACTPAG_ = shownBox(lblNumFact_, QStringLiteral("txtNUM_FACTPAG"), 5, false);
    txtANYO_FACTPAG_ = shownBox(lblNumFact_, QStringLiteral("txtANYO_FACTPAG"), 2, false);
    Label2_ = namedLabel(lblNumFact_, QStringLiteral("Label2"), QString());
    txtLETRA_FACTPAG_ = shownBox(lblNumFact_, QStringLiteral("txtLETRA_FACTPAG"), 1, false);
    txtNUMFACTUSU_FACTPAG_ = shownBox(lblNumFact_, QStringLiteral("txtNUMFACTUSU_FACTPAG"), 4, false);
    // Each piece is bound to its own column. COD_CTO is also bound to txtCOD_CTO0_, so the
    // contract shows in both places.
    const std::pair<ctl::BoundWidget*, const char*> piezas[] = {
        {txtCOD_CTO1_, "COD_CTO"},
        {txtNUM_FACTPAG_, "NUMFACT_FACTPAG"},
        {txtANYO_FACTPAG_, "ANYO_FACTPAG"},
        {txtLETRA_FACTPAG_, "LETRA_FACTPAG"},
        {txtNUMFACTUSU_FACTPAG_, "NUMFACTUSU_FACTPAG"},
    };
    for (const auto& [pieza, columna] : piezas)
        bindField(*pieza, QString::fromUtf8(columna));

    addFields(this, cabecera, {
        own([](QWidget* parent) {
            auto* lista = new ctl::FormsComboBox(parent);
            lista->setObjectName(QStringLiteral("cmbTFACT_FACTPAG"));
            lista->setStyle(2); // a choice of the list only
            // The list starts with these five fixed texts and is bound to no column. The stored
            // value lives in the hidden txtTFACT_FACTPAG, and the two are linked through
            // cmbTFACT_FACTPAG_Click and txtTFACT_FACTPAG_Change.
            for (const char* texto : {"FACT", "ABON", "FAC", "ABO", "REC"})
                lista->AddItem(QString::fromLatin1(texto));
            return lista;
        }).into(cmbTFACT_FACTPAG_).label("Tipo Factura:").at(1, 1),
        // Lies under the list.
        text("txtTFACT_FACTPAG", 10).readOnly(kShownOnly).into(txtTFACT_FACTPAG_).bind("TFACT_FACTPAG").hidden(),
        text("txtCOD_USU", 9).readOnly(kShownOnly).into(txtCOD_USU_).bind("COD_USU").label("Cód. Usu.:").at(2),
        text("txtUSUARIO", 0).readOnly(kShownOnly).into(txtUSUARIO_).bind("USUARIO").label("Usuario:").at(2, 1, 4),
        text("txtPAGADOR", 0).readOnly(kShownOnly).into(txtPAGADOR_).bind("PAGADOR").label("Pagador:").at(3, 1, 4),
        text("txtNIF_PAG", 9).readOnly(kShownOnly).into(txtNIF_PAG_).bind("NIF_PAG").label("NIF:").at(3),
    });
    lblPeriodo_ = new ctl::BoundLabel(QString(), this);
    lblPeriodo_->setObjectName(QStringLiteral("lblPeriodo"));
    // The number frame sits in header row 1, column 4, and the period label in column 6. Column 3
    // takes the spare width.
    cabecera.addWidget(lblNumFact_, 1, 4);
    cabecera.addWidget(new QLabel(QStringLiteral("Período:")), 1, 5, Qt::AlignRight);
    cabecera.addWidget(lblPeriodo_, 1, 6);
    cabecera.setColumnStretch(3, 1);

    // PictureCabecera2: the invoice's own fields.
    addFields(this, datos, {
        text("txtCODCONT_PAG", 10).into(txtCODCONT_PAG_).bind("CODCONT_PAG").label("Cód. Contable:").at(0),
        list("DCmESTADO_FACTPAG", "LIT_ESTADOFACT", "COD_ESTADOFACT").into(DCmESTADO_FACTPAG_)
            .bind("ESTADO_FACTPAG").label("Estado Fact.:").at(0, 1),
        date("dtpFECEMI_FACTPAG", nombreFecha(FechaFactura::Emision))
            .setUp<ctl::DatePicker>([](ctl::DatePicker& fecha) { fecha.setAllowEmpty(false); })
            .into(dtpFECEMI_FACTPAG_).bind("FECEMI_FACTPAG").label("F. Emisión:").at(0, 2),
        list("DCmFORPAGO_FACTPAG", "NOMBRE_FORPAGO", "COD_FORPAGO").into(DCmFORPAGO_FACTPAG_)
            .bind("FORPAGO_FACTPAG").label("Forma Pago:").at(1),
        list("DCmTIVA_CTO", "Lit_Iva", "Tipo_Iva").into(DCmTIVA_CTO_).bind("TIPOIVA_FACTPAG").label("Tipo del IVA:")
            .at(1, 1),
        date("dtpFECPRE_FACTPAG", nombreFecha(FechaFactura::Presentacion)).into(dtpFECPRE_FACTPAG_)
            .bind("FECPRE_FACTPAG").label("F. Present.:").labelInto(lblFechaPres_, "lblFechaPres").at(1, 2),
        date("dtpFECVENC_FACTPAG", nombreFecha(FechaFactura::Vencimiento)).into(dtpFECVENC_FACTPAG_)
            .bind("FECVENC_FACTPAG").label("F. Vencimiento:").labelInto(lblFechaVenc_, "lblFechaVenc").at(2, 2),
        date("dtpFECCOBR_FACTPAG", nombreFecha(FechaFactura::Cobro)).into(dtpFECCOBR_FACTPAG_)
            .bind("FECCOBR_FACTPAG").label("F. Cobro:").labelInto(lblFechaCobro_, "lblFechaCobro").at(3, 2),
        list("DCmESTRECIBO_FACTPAG", "LIT_ESTADOREC", "COD_ESTADOREC").into(DCmESTRECIBO_FACTPAG_)
            .bind("ESTRECIBO_FACTPAG").label("Estado Recibo:").labelInto(lblEstadoRecibo_, "lblEstadoRecibo").at(2),
        check("chkPROXREM_FACTPAG", QString()).into(chkPROXREM_FACTPAG_).bind("PROXREM_FACTPAG")
            .label("¿Póx. Remesa?:").labelInto(lblProxRemesa_, "lblProxRemesa").at(2, 1),
        text("txtCUENTA_PAG", 0).readOnly(kShownOnly).setUp<ctl::BoundTextBox>([](ctl::BoundTextBox& cuenta) {
            // The mask shows the account in groups of 4, 4, 2 and 10 characters.
            cuenta.setDataFormat(QStringLiteral("@@@@-@@@@-@@-@@@@@@@@@@"));
        }).into(txtCUENTA_PAG_).bind("CUENTA_PAG").label("Nº Cuenta:").labelInto(lblCUENTA_PAG_, "lblCUENTA_PAG").at(3, 0, 3),
        text("txtDESCRIPCION_FACTPAGDET", 50).into(txtDESCRIPCION_FACTPAGDET_).bind("ACUENTADESC_FACTPAG")
            .label("Descripción:").at(4, 0, 3),
        text("txtACUENTAIMP_FACTPAG", 0).setUp<ctl::BoundTextBox>([](ctl::BoundTextBox& importe) {
            importe.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The amount is shown right-aligned, with thousands separators, two decimals and the
            // euro sign.
            importe.setDataFormat(QStringLiteral("#,##0.00 €"));
        }).into(txtACUENTAIMP_FACTPAG_).bind("ACUENTAIMP_FACTPAG").label("Imp. a Cuenta:").at(4, 2),
        text("txtImpACobrar", 0).readOnly({.skipsFocus = true, .right = true}).into(txtImpACobrar_)
            .label("Imp. a Cobrar:").at(5, 2),
        notes("OBSV1").into(OBSV1_).bind("OBSV1_FACTPAG").label("Observaciones:", Qt::AlignTop).at(6, 0, 5),
    });

    PicturePrecioIvaInc_ = new QFrame(this);
    PicturePrecioIvaInc_->setObjectName(QStringLiteral("PicturePrecioIvaInc"));
    auto* aviso = new QHBoxLayout(PicturePrecioIvaInc_);
    auto* lblPrecioIVAinc =
        namedLabel(PicturePrecioIvaInc_, QStringLiteral("lblPrecioIVAinc"), QStringLiteral("¡Precio del Detalle con IVA incluido!"));
    lblPrecioIVAinc->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    aviso->addWidget(lblPrecioIVAinc);
    PicturePrecioIvaInc_->hide();
    // The VAT-included notice takes row 5, columns 0 to 3, and starts hidden.
    datos.addWidget(PicturePrecioIvaInc_, 5, 0, 1, 4);
    // Why "Imp. a Cobrar" shows nothing, when it does not.
    lblAvisoCobro_ = namedLabel(this, QStringLiteral("lblAvisoCobro"), QString());
    lblAvisoCobro_->setWordWrap(true);
    lblAvisoCobro_->setStyleSheet(QStringLiteral("color: red;"));
    // Room for the notice's three lines, taken from the lines' grid below.
    lblAvisoCobro_->setMinimumHeight(lblAvisoCobro_->fontMetrics().lineSpacing() * 3 + 4);
    lblAvisoCobro_->hide();
    datos.addWidget(lblAvisoCobro_, 7, 0, 1, 6);
    // The observations box is capped at 700 twips, so it cannot take height from the lines panel.
    OBSV1_->setMaximumHeight(platform::twipsToPixelsY(700));
    datos.setColumnStretch(1, 1);
    datos.setColumnStretch(3, 1);
    datos.setColumnStretch(5, 1);

    // Hidden fields the rules read, in a frame never shown.
    PictureOcultos_ = new QFrame(this);
    PictureOcultos_->setObjectName(QStringLiteral("PictureOcultos"));
    PictureOcultos_->hide();
    auto* ocultos = new QGridLayout(PictureOcultos_);
    addFields(PictureOcultos_, *ocultos, {
        text("txtTIPONUMFACT_FACT", 0).readOnly(kShownOnly).into(txtTIPONUMFACT_FACT_)
            .bind("TIPONUMFACT_FACT").at(0, inColumn(0)),
        text("txtTIPONUMFACTUSUS_FACT", 0).readOnly(kShownOnly).into(txtTIPONUMFACTUSUS_FACT_)
            .bind("TIPONUMFACTUSUS_FACT").at(0, inColumn(1)),
        text("txtMES_FACT", 0).readOnly(kShownOnly).into(txtMES_FACT_).bind("MES_FACT").at(0, inColumn(2)),
        text("txtAÑOP_FACT", 0).readOnly(kShownOnly).into(txtANOP_FACT_).bind("AÑOP_FACT").at(0, inColumn(3)),
        text("txtTPERFACT_FACT", 0).readOnly(kShownOnly).into(txtTPERFACT_FACT_)
            .bind("TPERFACT_FACT").at(0, inColumn(4)),
        check("chkPRECIOIVAINC_FACT", QString()).into(chkPRECIOIVAINC_FACT_)
            .bind("PRECIOIVAINC_FACT").at(0, inColumn(5)),
        check("chkEXENTOIVA_FACT", QString()).into(chkEXENTOIVA_FACT_).bind("EXENTOIVA_FACT").at(0, inColumn(6)),
        text("txtESTADO_FACTPAG", 0).readOnly(kShownOnly).into(txtESTADO_FACTPAG_)
            .bind("ESTADO_FACTPAG").at(0, inColumn(7)),
        text("txtESTRECIBO_FACTPAG", 0).readOnly(kShownOnly).into(txtESTRECIBO_FACTPAG_)
            .bind("ESTRECIBO_FACTPAG").at(0, inColumn(8)),
    });
    // The period label is not built through a field table, so it is bound by hand to the PERIODO
    // column of the primary source.
    lblPeriodo_->setDataSource(&DatPrimaryRs());
    lblPeriodo_->setDataField(QStringLiteral("PERIODO"));
}

// The number's frame at its stored width, or wider when its shown pieces
// need more in this font.
void frmFACTURASPAGADOR::ajustaAnchoNumero(bool conUsuario)
{
    // Invalidating first makes minimumSize reflect the pieces as they are now. Without it, a
    // hidden or shown piece would leave the old width.
    lblNumFact_->layout()->invalidate();
    // For example, if the stored width comes to 133 px and the shown pieces need 150 px, the frame
    // gets 150 px. If they need 120 px, it keeps 133 px.
    lblNumFact_->setFixedWidth(std::max(platform::twipsToPixelsX(conUsuario ? kAnchoNumeroConUsuario : kAnchoNumeroSinUsuario),
                                        lblNumFact_->layout()->minimumSize().width()));
}

void frmFACTURASPAGADOR::layOut(QGridLayout* cabecera, QGridLayout* datos)
{
    // The layout is created here because the pieces it holds exist only after buildFields.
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
    // The frame starts at the with-user width. A later call with false can narrow it.
    ajustaAnchoNumero(true);
    // Room for 24 digit widths, the widest composed number the box is sized for.
    txtNUMEROFACTURA_->setMinimumWidth(txtNUMEROFACTURA_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24);

    // PictureDetalles: lines and totals, with their buttons.
    PictureDetalles_ = new QWidget(this);
    PictureDetalles_->setObjectName(QStringLiteral("PictureDetalles"));
    layoutDetalles_ = new QVBoxLayout(PictureDetalles_);
    layoutDetalles_->setContentsMargins(0, 0, 0, 0);

    // PicturePie: the navigator and the close button.
    layoutPie_ = new QHBoxLayout;
    // The navigator's buttons go into the footer row.
    addNavigatorBar(*layoutPie_);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(cabecera);
    outer->addLayout(datos);
    outer->addWidget(PictureDetalles_, 1);
    outer->addLayout(layoutPie_);
    // The hidden frame goes last, so it takes no visible room.
    outer->addWidget(PictureOcultos_);
    // buildDetalles needs PictureDetalles_ and layoutDetalles_, which are created just above.
    buildDetalles();
}

void frmFACTURASPAGADOR::connectRules()
{
    using ctl::BoundWidget;
    // The contract's description shows from its beginning.
    connect(txtOBJ_CTO_, &BoundWidget::Change, this, [this] { txtOBJ_CTO_->lineEdit()->setCursorPosition(0); });
    // Only user edits re-run the date rules here. Rows that are loaded run them through
    // datPrimaryRS_MoveComplete.
    connect(DCmESTADO_FACTPAG_, &BoundWidget::userChanged, this, [this] { ControlFechasVisible(); });
    connect(DCmFORPAGO_FACTPAG_, &BoundWidget::userChanged, this, [this] { ControlFormaPago(); });
    // Both the change and the validation recompute from the typed text (false), not from the
    // stored row.
    connect(txtACUENTAIMP_FACTPAG_, &BoundWidget::userChanged, this, [this] { ActualizaImportesCobro(false); });
    connect(txtACUENTAIMP_FACTPAG_, &BoundWidget::Validate, this, [this](bool&) { ActualizaImportesCobro(false); });
    connect(txtACUENTAIMP_FACTPAG_, &BoundWidget::KeyPress, this,
            [](int& keyAscii) { fgen().Solo_Numero(keyAscii, false, true); });
    connect(cmbTFACT_FACTPAG_, &ctl::FormsComboBox::Click, this, [this] { cmbTFACT_FACTPAG_Click(); });
    connect(txtTFACT_FACTPAG_, &BoundWidget::Change, this, [this] { txtTFACT_FACTPAG_Change(); });
    connect(txtTIPONUMFACTUSUS_FACT_, &BoundWidget::Change, this, [this] { txtTIPONUMFACTUSUS_FACT_Change(); });
    // The event's arguments are ignored, so every move runs the same row rules.
    connect(NavegadorReg1(), &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                datPrimaryRS_MoveComplete();
            });
}

// --- Loading --------------------------------------------------------------------------

void frmFACTURASPAGADOR::formLoad()
{
    try {
        // cargando_ stays true while the sources and lists are set up, so FiltraSubforms refills
        // nothing yet. It is cleared before ActualizaForm, which does the first refill.
        cargando_ = true;
        if (!forms::tomaContratoDeTrabajo(CodEmpresa, CodContrato)) {
            // Without a contract the query would show any company's invoices.
            mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }
        SeleccionFacturas seleccion{CodEmpresa, CodContrato,  AnyoFactura, NumFacturacion, NumFactura,
                                    LetraFactura, NumFacturaUsuario, NifPagador,  CodUsuario};
        // The query text is fixed from the selection now. Later refreshes only re-run it.
        loadRecordSource(consultaFacturasPagador(filtroFacturasPagador(seleccion)));
        // Recording the read straight away lets the ActualizaForm below find it current and keep
        // these rows.
        anotaLectura();
        // The lines and totals open on the global connection string.
        for (db::DataControl* dat : {&datDetallesRS_, &datTotalesRS_})
            dat->setConnectionString(app::Globales::CadenaConexion);
        listFromCommand(*DCmESTADO_FACTPAG_, QStringLiteral("ESTADOS_FACTURAS"));
        listFromCommand(*DCmESTRECIBO_FACTPAG_, QStringLiteral("ESTADOS_RECIBOS"));
        listFromCommand(*DCmFORPAGO_FACTPAG_, QStringLiteral("FORMAPAGOS"));
        listFromCommand(*DCmTIVA_CTO_, QStringLiteral("TIPOS_IVA"));

        regista::RegistaReg1* nav = NavegadorReg1();
        // The navigator can only move, edit and undo. Adding, deleting, searching and printing are
        // turned off.
        nav->setAllowAnadir(false);
        nav->setAllowDelete(false);
        nav->setAllowBuscar(false);
        nav->setAllowPrint(false);
        nav->ControlesNav();
        nav->Deshacer(false);

        // A position of 0, 0 leaves the window where it opens. Otherwise it is placed now and
        // again on first show, when the sub-window frame exists.
        colocacionPendiente_ = PosSuperior != 0 || PosIzquierda != 0;
        if (colocacionPendiente_)
            colocaEnPosicion();
        cargando_ = false;
        ActualizaForm();
    } catch (const std::exception& failure) {
        // Any failure while loading shows the numbered box and unloads the window.
        muestraErrorNumerado(failure);
        platform::unloadForm(this);
    }
}

void frmFACTURASPAGADOR::ActualizaForm()
{
    try {
        // cargando_ is true across the re-query and restore, so moves fired by Requery or
        // setBookmark do not refill the lines. It is cleared before the single refill below.
        cargando_ = true;
        const auto rs = DatPrimaryRs().Recordset();
        Variant marcador;
        Variant filtro;
        // The bookmark is taken only on a row, not at BOF or EOF. A read that fails leaves the
        // filter or bookmark empty, and then nothing is restored.
        platform::ignoringErrors(platform::anyError, [&] {
            filtro = rs->Filter();
            if (!rs->isBOF() && !rs->isEOF())
                marcador = rs->Bookmark();
        });
        // The rows are kept only when the recordset is open, nothing is being edited, and the
        // connection and its change mark match the last read.
        if (rs->State() == db::adStateOpen && rs->EditMode() == db::adEditNone && lecturaAlDia()) {
            // The rows read are what the query gives: the row's own rules
            // run again as after a re-read, without reading.
            datPrimaryRS_MoveComplete();
        } else {
            rs->Requery();
            anotaLectura();
            // The navigator is handed the re-queried recordset.
            NavegadorReg1()->setRecordset(rs);
            const QString textoFiltro = platform::CStr(fgen().Nz(filtro, Variant(QString())));
            // Nz maps a null filter to empty. An empty filter or "0" means no filter, so neither
            // is reapplied.
            if (!textoFiltro.isEmpty() && textoFiltro != QLatin1String("0"))
                rs->setFilter(filtro);
            if (!marcador.isEmpty() && !marcador.isNull())
                rs->setBookmark(marcador);
        }
        cargando_ = false;
        // Amounts are taken from the stored row only after the lines were really refilled.
        // FiltraSubforms returns false while loading or on failure.
        if (FiltraSubforms())
            ActualizaImportesCobro(true);
        ControlPrecioIVAIncluido();
        // Showing a row whose dates did not fit its state changed it.
        NavegadorReg1()->Deshacer(hasCurrentRow() && rs->EditMode() != db::adEditNone);
    } catch (const std::exception& failure) {
        muestraErrorNumerado(failure);
    }
}

void frmFACTURASPAGADOR::anotaLectura()
{
    // With no connection, the old mark stays, and lecturaAlDia returns false because it checks for
    // a connection.
    lector_ = DatPrimaryRs().connection();
    if (lector_)
        leidasEn_ = lector_->database().changeMark();
}

bool frmFACTURASPAGADOR::lecturaAlDia()
{
    const db::Connection* lector = DatPrimaryRs().connection();
    // The connections are compared by pointer, so a reconnect counts as a new read even if the
    // data is unchanged.
    return lector && lector == lector_ && lector->database().changeMark() == leidasEn_;
}

bool frmFACTURASPAGADOR::FiltraSubforms()
{
    // The result starts false, and hecho is set only after the document list and the lines are
    // both refilled. An early return or a failure in the body returns false.
    return errorContext().guarded(false, "FiltraSubforms", app::appTitle(), [this](bool& hecho) {
        if (cargando_)
            return;
        CargaComboTFACT_FACTPAG();
        // The lines are filtered by the current row's key and by the row's VAT-exempt and
        // VAT-included flags, read from the hidden checkboxes.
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
        // The payment-form and number rules run even when no row is current. The date rules and
        // the refill need a row.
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
    // Only the left edge is clamped. The top is used as given.
    platform::moveFrame(marco, QPoint(platform::leftKeepingInside(marco, platform::twipsToPixelsX(PosIzquierda)),
                                      platform::twipsToPixelsY(PosSuperior)));
}

void frmFACTURASPAGADOR::showEvent(QShowEvent* event)
{
    RecordWindow::showEvent(event);
    if (colocacionPendiente_) {
        // The flag is cleared first, so later shows keep wherever the user moved the window.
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
        // The window is not re-queried when there is no recordset, when it is not open, or when
        // the row has unsaved edits.
        if (!rs || rs->State() != db::adStateOpen || rowChanged())
            return;
        ActualizaForm();
    });
}

// --- Saving ----------------------------------------------------------------------------

QString frmFACTURASPAGADOR::aCuentaFueraDeLimites() const
{
    using namespace forms::importes;
    const QString escrito = txtACUENTAIMP_FACTPAG_->Text();
    // Format refusals come first. Text that does not parse as an exact number gives no refusal
    // here; ValidadoRegistro's IsNumeric check rejects it.
    if (QString rechazo = rechazoImporteACuenta(kImpACuenta, escrito); !rechazo.isEmpty())
        return rechazo;
    const auto aCuenta = numeroExacto(escrito);
    if (!aCuenta)
        return {};
    const std::optional<double> total = totalFactura();
    // The check is skipped when the invoice has no lines or its total is not finite. For example,
    // total 100.00 less an on-account amount is refused once the result leaves the money limit.
    if (total && std::isfinite(*total) && !platform::withinMoneyLimit(platform::ExactDecimal::fromDouble(*total) - *aCuenta))
        return pasaDelMaximo(kImpACuenta, QStringLiteral("el importe a pagar"));
    return {};
}

bool frmFACTURASPAGADOR::ValidadoRegistro()
{
    // valido stays false on every early return, and the first failing check stops the rest.
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& valido) {
        tarvolib::clsFGen& f = fgen();
        for (ctl::InputControl* campo : std::initializer_list<ctl::InputControl*>{
                 txtTFACT_FACTPAG_, txtCODCONT_PAG_, DCmESTADO_FACTPAG_, dtpFECEMI_FACTPAG_, DCmTIVA_CTO_}) {
            // Requerido returning true means the field fails the requirement, and the save is
            // refused.
            if (f.Requerido(*campo))
                return;
        }
        if (CotrolEstado() || ControlFechas())
            return;
        if (f.Requerido(*DCmFORPAGO_FACTPAG_))
            return;
        // The "AC" payment form needs the payer's bank account, looked up by company, contract and
        // service-user code. A null or empty account refuses the save.
        if (DCmFORPAGO_FACTPAG_->BoundText() == QLatin1String("AC")) {
            const Variant cuenta = cuentaUsuario(txtCOD_EMPRESA_->Text(), txtCOD_CTO0_->Text(),
                                                 platform::CLng(Variant(txtCOD_USU_->Text())));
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
        // The amount must be present, numeric and within limits, in that order. Each refusal puts
        // the focus back on the field.
        if (!platform::IsNumeric(Variant(txtACUENTAIMP_FACTPAG_->Text()))) {
            txtACUENTAIMP_FACTPAG_->SetFocus();
            mensajes().MsjEscribaElDatoCorrectamente();
            return;
        }
        if (const QString pasa = aCuentaFueraDeLimites(); !pasa.isEmpty()) {
            txtACUENTAIMP_FACTPAG_->SetFocus();
            platform::MsgBox(pasa, mb::Exclamation, app::appTitle());
            return;
        }
        // An invoice already charged through the bank changes only on Yes. Its
        // receipt is read again: another instance may have remitted it since.
        namespace enviados = billing::RecibosEnviados;
        // The receipt is re-read only while the row is being edited. A receipt with no stored
        // state, or one whose change needs no question, passes without asking.
        if (const auto rs = DatPrimaryRs().Recordset(); rs && rs->EditMode() == db::adEditInProgress) {
            const auto ahora = enviados::guardado(enviados::criterioLeido(*rs));
            if (ahora && enviados::preguntarEnLaFactura(enviados::cambioPendiente(*rs, *ahora))) {
                // What a remittance left half done marked was never charged.
                const bool deLoCargado = enviados::cambiaLoCargado(*rs);
                // When the change touches what was charged and a remittance left this row's
                // receipt unfinished, that receipt's own confirmation replaces the general one.
                // Answering No to either leaves the save refused.
                const QString sinTerminar = deLoCargado ? invoices::Recibos::RemesaSinTerminarDeLaFila(*rs) : QString();
                if (!sinTerminar.isEmpty()
                        ? !invoices::Recibos::confirmaReciboSinTerminar(sinTerminar,
                                                                        invoices::Recibos::CorreccionFactura::Detalles)
                        : !enviados::confirma(1, deLoCargado ? enviados::Operacion::CambiarFactura
                                                             : enviados::Operacion::CambiarCobro))
                    return;
            }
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
        // The close is ignored and the focus goes to the line window.
        handOverToDependent();
        return;
    }
    RecordWindow::closeEvent(event);
    // The base close handling may still ignore the event. Then the lines and totals stay open.
    if (!event->isAccepted())
        return;
    platform::ignoringErrors(platform::anyError, [&] {
        // Only open recordsets are closed. Errors are ignored, so a failing close does not stop
        // the window from closing.
        for (db::DataControl* dat : {&datDetallesRS_, &datTotalesRS_}) {
            auto rs = dat->Recordset();
            if (rs && rs->State() == db::adStateOpen)
                rs->Close();
        }
    });
}

// Each public selection and placement member goes back to empty or 0, so the next opening starts
// only from what its opener sets.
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
