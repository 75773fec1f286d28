// The tab "&Datos Facturación" of the billing-run window: the run's fields,
// the rules that tie them together and the check before saving.

#include "runs/frmFACTURACION.h"

#include "app/AppTitle.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "regista/RegistaReg1.h"
#include "runs/FacturacionConsulta.h"
#include "shell/FForm.h"
#include "tarvolib/clsFGen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace runs {

namespace {

namespace mb = platform::mb;
namespace ctl = platform::controls;

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmFACTURACION")};

const QString kAnual = QStringLiteral("ANUAL");
const QString kMensual = QStringLiteral("MENSUAL");
const QString kCerrada = QStringLiteral("Cerrada");

ctl::DataCombo* combo(QWidget* parent, const char* name, const char* listField, const char* boundColumn)
{
    auto* c = new ctl::DataCombo(parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setStyle(ctl::dbcDropdownList);
    c->setListField(QString::fromUtf8(listField));
    c->setBoundColumn(QString::fromUtf8(boundColumn));
    return c;
}

ctl::DatePicker* fecha(QWidget* parent, const char* name, const QString& tag, const QString& tooltip = {})
{
    auto* d = new ctl::DatePicker(parent);
    d->setObjectName(QString::fromUtf8(name));
    d->setCustomFormat(QStringLiteral("dd/MM/yyyy"));
    d->setTag(tag);
    d->setToolTip(tooltip);
    d->setFixedWidth(platform::twipsToPixelsX(1700));
    return d;
}

ctl::BoundCheckBox* casilla(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new ctl::BoundCheckBox(caption, parent);
    c->setObjectName(QString::fromUtf8(name));
    return c;
}

QGridLayout* rejilla(QGroupBox* frame)
{
    auto* g = new QGridLayout(frame);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    return g;
}

QLabel* etiqueta(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A list checked by its text, as a plain list is: its value is Null, and
// so passes, when nothing is chosen.
class PorTexto : public ctl::InputControl {
public:
    explicit PorTexto(ctl::InputControl& control) : control_(control) { setTag(control.Tag()); }
    platform::Variant Value() const override { return control_.Text(); }
    QString Text() const override { return control_.Text(); }
    void SetFocus() override { control_.SetFocus(); }
    QWidget* widget() override { return control_.widget(); }

private:
    ctl::InputControl& control_;
};

} // namespace

void frmFACTURACION::buildDatosTab(QWidget* page)
{
    for (int i = 0; i < 3; ++i) {
        frameDatos_[i] = new QGroupBox(page);
        frameDatos_[i]->setObjectName(QStringLiteral("FrameDatosFact") + QString::number(i + 1));
    }

    // Period and description.
    QGroupBox* f1 = frameDatos_[0];
    chkGenFactUsus_ = casilla(f1, "ChkGENFACTUSUS", QStringLiteral("¿Facturas Pagadores generadas?"));
    chkGenFactUsus_->setEnabled(false);
    cmbAnyo_ = new ctl::FormsComboBox(f1);
    cmbAnyo_->setObjectName(QStringLiteral("CmbAÑOP_FACT"));
    cmbAnyo_->setStyle(ctl::fmStyleDropDownList);
    dcmPerFact_ = combo(f1, "DCmTPERFACT_FACT", "LIT_PERFACT", "COD_PERFACT");
    dcmMes_ = combo(f1, "DCmN_MES", "NOMBRE_MES", "N_MES");
    lblMes_ = etiqueta(QStringLiteral("Mes:"), f1);
    lblMes_->setObjectName(QStringLiteral("lblMes"));
    txtDescripcion_ = new ctl::BoundTextBox(f1);
    txtDescripcion_->setObjectName(QStringLiteral("txtDESCRIPCION_FACT"));
    txtDescripcion_->setMaxLength(150);
    dtpIni_ = fecha(f1, "DTP_FINI", QStringLiteral("Fecha de Inicio"),
                    QStringLiteral("Fecha de Inicio del Periodo de Facturación"));
    dtpFin_ = fecha(f1, "DTP_FFIN", QStringLiteral("Fecha de Finalización"),
                    QStringLiteral("Fecha de Finalización del Periodo de Facturación"));
    QGridLayout* g1 = rejilla(f1);
    g1->addWidget(etiqueta(QStringLiteral("Año:"), f1), 0, 0);
    g1->addWidget(cmbAnyo_, 0, 1);
    g1->addWidget(etiqueta(QStringLiteral("Período Facturación:"), f1), 0, 2);
    g1->addWidget(dcmPerFact_, 0, 3);
    g1->addWidget(lblMes_, 0, 4);
    g1->addWidget(dcmMes_, 0, 5);
    g1->addWidget(etiqueta(QStringLiteral("Descripción:"), f1), 1, 0);
    g1->addWidget(txtDescripcion_, 1, 1, 1, 6);
    g1->addWidget(etiqueta(QStringLiteral("Fecha de Inicio:"), f1), 2, 0);
    g1->addWidget(dtpIni_, 2, 1);
    g1->addWidget(etiqueta(QStringLiteral("Fecha Fin:"), f1), 2, 2);
    g1->addWidget(dtpFin_, 2, 3);
    g1->addWidget(chkGenFactUsus_, 2, 4, 1, 3, Qt::AlignRight);
    g1->setColumnStretch(6, 1);

    // Numbering, state and document kinds.
    QGroupBox* f2 = frameDatos_[1];
    chkGenFactCero_ = casilla(f2, "chkGENFACTCERO_FACT", QStringLiteral("¿Generar Facturas de Importe Cero?"));
    txtNumFactCli_ = new ctl::BoundTextBox(f2);
    txtNumFactCli_->setObjectName(QStringLiteral("txtNUMFACTCLI_FACT"));
    txtNumFactCli_->setMaxLength(5);
    txtNumFactCli_->setLocked(true);
    txtNumFactCli_->setToolTip(QStringLiteral("Nº de Factura asignada a la Factura del Cliente"));
    txtNumFactPag_ = new ctl::BoundTextBox(f2);
    txtNumFactPag_->setObjectName(QStringLiteral("txtNUMFACTPAG_FACT"));
    txtNumFactPag_->setMaxLength(5);
    txtNumFactPag_->setLocked(true);
    txtNumFactPag_->setToolTip(QStringLiteral("Nº de Factura asignada a las Facturas de los Pagadores"));
    for (ctl::BoundTextBox* box : {txtNumFactCli_, txtNumFactPag_})
        box->setFixedWidth(platform::twipsToPixelsX(900));
    lblNumFactPag_ = etiqueta(QStringLiteral("Nº Fact. Pagadores:"), f2);
    lblNumFactPag_->setObjectName(QStringLiteral("lblNUMFACTPAG_FACT"));
    dcmTipoNumUsus_ = combo(f2, "DCmTIPONUMFACTUSUS_FACT", "LIT_TIPONUMFACT", "COD_TIPONUMFACT");
    dcmEstado_ = combo(f2, "DCmESTADO", "ESTADO_FACT", "ESTADO_FACT");
    dtpEmision_ = fecha(f2, "DTP_FECEMI_FACT", QStringLiteral("Fecha Emisión"));
    dcmTipoNum_ = combo(f2, "DCmTIPONUMFACT_CTO", "LIT_TIPONUMFACTCTO", "COD_TIPONUMFACTCTO");
    dcmDocCli_ = combo(f2, "DCmTIPODOCUMENTOCLI_CTO", "LIT_TIPODOCFACT", "COD_TIPODOCFACT");
    dcmDocUsu_ = combo(f2, "DCmTIPODOCUMENTOUSU_CTO", "LIT_TIPODOCFACT", "COD_TIPODOCFACT");
    auto* lblTipoNumUsus = etiqueta(QStringLiteral("Tipo Num. Facts. Pag.:"), f2);
    lblTipoNumUsus->setObjectName(QStringLiteral("lblTIPONUMFACTUSUS_FACT"));
    lblTipoNumUsus->setToolTip(QStringLiteral("Tipo de Numeración de las Facturas de los Pagadores"));
    QGridLayout* g2 = rejilla(f2);
    g2->addWidget(etiqueta(QStringLiteral("Nº Fact. Cliente:"), f2), 0, 0);
    g2->addWidget(txtNumFactCli_, 0, 1);
    g2->addWidget(lblNumFactPag_, 0, 2);
    g2->addWidget(txtNumFactPag_, 0, 3);
    g2->addWidget(etiqueta(QStringLiteral("Estado:"), f2), 0, 4);
    g2->addWidget(dcmEstado_, 0, 5);
    g2->addWidget(etiqueta(QStringLiteral("Fecha Emisión:"), f2), 1, 0);
    g2->addWidget(dtpEmision_, 1, 1, 1, 3);
    g2->addWidget(lblTipoNumUsus, 1, 4);
    g2->addWidget(dcmTipoNumUsus_, 1, 5);
    g2->addWidget(chkGenFactCero_, 2, 0, 1, 4);
    g2->addWidget(etiqueta(QStringLiteral("Numeración General Facturas:"), f2), 2, 4);
    g2->addWidget(dcmTipoNum_, 2, 5);
    g2->addWidget(etiqueta(QStringLiteral("Tipo Docum. Cliente:"), f2), 3, 0);
    g2->addWidget(dcmDocCli_, 3, 1, 1, 3);
    g2->addWidget(etiqueta(QStringLiteral("Tipo Docum. Usuarios:"), f2), 3, 4);
    g2->addWidget(dcmDocUsu_, 3, 5);
    g2->setColumnStretch(5, 1);
    g2->setColumnMinimumWidth(4, platform::twipsToPixelsX(2900));

    // Value-added tax.
    QGroupBox* f3 = frameDatos_[2];
    chkExento_ = casilla(f3, "chkEXENTOIVA_FACT", QStringLiteral("¿Exento del IVA?"));
    chkIvaIncluido_ = casilla(f3, "chkPRECIOIVAINC_FACT", QStringLiteral("¿Precios con el IVA incluido?"));
    chkIvaIncluido_->setToolTip(QStringLiteral("¿Los precios llevan el  impuesto indirecto (IVA) incluido?"));
    dcmTiva_ = combo(f3, "DCmTIVA_FACT", "Lit_Iva", "Tipo_Iva");
    lblTiva_ = etiqueta(QStringLiteral("Tipo del IVA:"), f3);
    lblTiva_->setObjectName(QStringLiteral("lblTIVA_FACT"));
    txtExencion_ = new ctl::BoundTextBox(f3);
    txtExencion_->setObjectName(QStringLiteral("txtTEXTEXENTOIVA_CTO"));
    txtExencion_->setMultiLine(true);
    txtExencion_->setMaxLength(100);
    lblExencion_ = etiqueta(QStringLiteral("Texto de la Exención:"), f3);
    lblExencion_->setObjectName(QStringLiteral("lblTEXTEXENTOIVA_CTO"));
    lblExencion_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QGridLayout* g3 = rejilla(f3);
    g3->addWidget(chkExento_, 0, 0);
    g3->addWidget(lblTiva_, 0, 1);
    g3->addWidget(dcmTiva_, 0, 2);
    g3->addWidget(chkIvaIncluido_, 0, 3);
    g3->addWidget(lblExencion_, 1, 0, 1, 2);
    g3->addWidget(txtExencion_, 1, 2, 1, 3);
    g3->setColumnStretch(4, 1);

    // Notes below the frames.
    auto* notas = new QWidget(page);
    notas->setObjectName(QStringLiteral("Observaciones"));
    txtObsv_ = new ctl::BoundTextBox(notas);
    txtObsv_->setObjectName(QStringLiteral("txtOBSV1"));
    txtObsv_->setMultiLine(true);
    auto* row = new QHBoxLayout(notas);
    row->setContentsMargins(0, 0, 0, 0);
    auto* lblObsv = new QLabel(QStringLiteral("Observaciones:"), notas);
    lblObsv->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(lblObsv);
    row->addWidget(txtObsv_, 1);

    // Hidden copies of the key the check reads.
    mkAnyo_ = new ctl::MaskedEdit(page);
    mkAnyo_->setObjectName(QStringLiteral("MkANYO_FACT"));
    mkAnyo_->setMask(QStringLiteral("##"));
    mkNum_ = new ctl::MaskedEdit(page);
    mkNum_->setObjectName(QStringLiteral("MkNUM_FACT"));
    mkNum_->setMask(QStringLiteral("####"));
    for (ctl::MaskedEdit* hidden : {mkAnyo_, mkNum_}) {
        hidden->setHidden(true);
        hidden->setFocusPolicy(Qt::NoFocus);
    }
}

void frmFACTURACION::bindFields()
{
    const std::pair<ctl::BoundWidget*, const char*> fields[] = {
        {txtEmpresa_, "COD_EMPRESA"},
        {txtCto0_, "COD_CTO"},
        {txtCto1_, "COD_CTO"},
        {txtAnyo_, "ANYO_FACT"},
        {txtNum_, "NUM_FACT"},
        {chkGenFactUsus_, "GENFACTUSUS_FACT"},
        {cmbAnyo_, "AÑOP_FACT"},
        {dcmPerFact_, "TPERFACT_FACT"},
        {dcmMes_, "MES_FACT"},
        {txtDescripcion_, "DESCRIPCION_FACT"},
        {dtpIni_, "FECINI_FACT"},
        {dtpFin_, "FECFIN_FACT"},
        {chkGenFactCero_, "GENFACTCERO_FACT"},
        {txtNumFactCli_, "NUMFACTCLI_FACT"},
        {txtNumFactPag_, "NUMFACTPAG_FACT"},
        {dcmTipoNumUsus_, "TIPONUMFACTUSUS_FACT"},
        {dcmEstado_, "ESTADO_FACT"},
        {dtpEmision_, "FECEMI_FACT"},
        {dcmTipoNum_, "TIPONUMFACT_FACT"},
        {dcmDocCli_, "TIPODOCUMENTOCLI_FACT"},
        {dcmDocUsu_, "TIPODOCUMENTOUSU_FACT"},
        {chkExento_, "EXENTOIVA_FACT"},
        {chkIvaIncluido_, "PRECIOIVAINC_FACT"},
        {dcmTiva_, "TIVA_FACT"},
        {txtExencion_, "TEXTEXENTOIVA_FACT"},
        {txtObsv_, "OBSV1_FACT"},
        {mkAnyo_, "ANYO_FACT"},
        {mkNum_, "NUM_FACT"},
    };
    for (const auto& [control, field] : fields) {
        control->setDataSource(&DatPrimaryRs());
        control->setDataField(QString::fromUtf8(field));
    }
}

void frmFACTURACION::connectRules()
{
    auto marca = [this] { NavegadorReg1()->Deshacer(true); };
    // Every field the user may change marks the run changed.
    for (ctl::BoundWidget* field : std::initializer_list<ctl::BoundWidget*>{
             txtDescripcion_, dtpIni_, dtpFin_, chkGenFactCero_, dcmEstado_, dtpEmision_, dcmTipoNum_, dcmDocCli_,
             dcmDocUsu_, chkIvaIncluido_, dcmTiva_, txtExencion_, txtObsv_, cmbAnyo_, dcmMes_, dcmPerFact_,
             chkExento_})
        connect(field, &ctl::BoundWidget::userChanged, this, marca);
    // The per-user numbering kind runs its rule before the marking.
    connect(dcmTipoNumUsus_, &ctl::BoundWidget::userChanged, this, [this, marca] {
        ControlTipoNumFactUsuarios();
        marca();
    });
    connect(chkExento_, &ctl::BoundWidget::userChanged, this, [this] { ControlIvaVisible(); });
    connect(cmbAnyo_, &ctl::BoundWidget::userChanged, this, [this] { ActualizaPeriodo(); });
    connect(dcmMes_, &ctl::BoundWidget::userChanged, this, [this] { ActualizaPeriodo(); });
    connect(dcmPerFact_, &ctl::BoundWidget::userChanged, this, [this] {
        ControlPeriodoFact();
        ActualizaPeriodo();
    });
    connect(dcmEstado_, &ctl::BoundWidget::userChanged, this, [this] { EstadoFacturacion(); });

    // A field of the first tab reached while the second one is shown.
    for (ctl::BoundWidget* field : std::initializer_list<ctl::BoundWidget*>{
             cmbAnyo_, dcmPerFact_, dcmMes_, txtDescripcion_, dtpIni_, dtpFin_, chkGenFactCero_, dcmTipoNumUsus_,
             dcmEstado_, dtpEmision_, chkExento_, chkIvaIncluido_, dcmTiva_, txtExencion_, txtObsv_})
        connect(field, &ctl::BoundWidget::GotFocus, this, [this, field] {
            if (SSTab1()->Tab() != 0)
                shell::FForm::SSTabVerFicha(*SSTab1(), 0, field);
        });
    for (ctl::BoundWidget* field : std::initializer_list<ctl::BoundWidget*>{dcmTipoNum_, dcmDocCli_, dcmDocUsu_})
        connect(field, &ctl::BoundWidget::GotFocus, this, [this] {
            if (SSTab1()->Tab() != 0)
                shell::FForm::SSTabVerFicha(*SSTab1(), 0, txtObsv_);
        });
}

void frmFACTURACION::verFicha(QWidget* control)
{
    shell::FForm::SSTabVerFicha(*SSTab1(), 0, control);
}

void frmFACTURACION::aplicaReglasDelRegistro()
{
    ActualizaPeriodo();
    // Only what is shown: a loaded run keeps its month.
    const bool anual = dcmPerFact_->Text() == kAnual;
    lblMes_->setHidden(anual);
    dcmMes_->setHidden(anual);
    ControlTipoNumFactUsuarios();
    EstadoFacturacion();
}

// --- Rules ------------------------------------------------------------------------

void frmFACTURACION::ControlIvaVisible()
{
    kErrorContext.guarded(QStringLiteral("ControlIvaVisible"), app::appTitle(), [&] {
        const bool exento = chkExento_->value() == ctl::vbChecked;
        lblTiva_->setHidden(exento);
        dcmTiva_->setHidden(exento);
        chkIvaIncluido_->setHidden(exento);
        lblExencion_->setHidden(!exento);
        txtExencion_->setHidden(!exento);
    });
}

bool frmFACTURACION::ControlIvaValor()
{
    return kErrorContext.guarded(false, QStringLiteral("ControlIvaValor"), app::appTitle(), [&](bool& refused) {
        ControlIvaVisible();
        if (chkExento_->value() == ctl::vbChecked) {
            if (dcmTiva_->BoundText() != QLatin1String("0"))
                dcmTiva_->setBoundText(QStringLiteral("0"));
            if (chkIvaIncluido_->value() == ctl::vbChecked)
                chkIvaIncluido_->setValue(ctl::vbUnchecked);
            return;
        }
        if (!txtExencion_->Text().isEmpty())
            txtExencion_->setText(QString());
        if (dcmTiva_->BoundText().isEmpty()) {
            platform::MsgBox(kIvaIncorrecto, mb::Exclamation, app::appTitle());
            verFicha(dcmTiva_);
            refused = true;
        }
    });
}

void frmFACTURACION::ActualizaPeriodo()
{
    kErrorContext.guarded(QStringLiteral("ActualizaPeriodo"), app::appTitle(), [&] {
        txtPeriodo_->setText(textoPeriodo(dcmPerFact_->Text(), dcmMes_->Text(), cmbAnyo_->Text()));
    });
}

void frmFACTURACION::ControlPeriodoFact()
{
    kErrorContext.guarded(QStringLiteral("ControlPeriodoFact"), app::appTitle(), [&] {
        if (dcmPerFact_->Text() == kAnual) {
            lblMes_->setHidden(true);
            dcmMes_->setHidden(true);
            return;
        }
        if (dcmMes_->Text().isEmpty()) {
            // An empty start date counts as 01/01/2000: January.
            const int mes = dtpIni_->date() ? dtpIni_->date()->month() : 1;
            dcmMes_->setBoundText(QString::number(mes));
        }
        lblMes_->setHidden(false);
        dcmMes_->setHidden(false);
    });
}

void frmFACTURACION::ControlTipoNumFactUsuarios()
{
    kErrorContext.guarded(QStringLiteral("ControlTipoNumFactUsuarios"), app::appTitle(), [&] {
        const bool mostrar = dcmTipoNumUsus_->BoundText() == QLatin1String("3");
        if (lblNumFactPag_->isHidden() == mostrar)
            lblNumFactPag_->setHidden(!mostrar);
        if (txtNumFactPag_->isHidden() == mostrar)
            txtNumFactPag_->setHidden(!mostrar);
    });
}

void frmFACTURACION::EstadoFacturacion()
{
    kErrorContext.guarded(QStringLiteral("EstadoFacturacion"), app::appTitle(), [&] {
        const bool cerrada = dcmEstado_->Text() == kCerrada;
        for (ctl::BoundWidget* field : std::initializer_list<ctl::BoundWidget*>{
                 dtpIni_, dtpFin_, dtpEmision_, dcmPerFact_, dcmMes_, dcmTipoNumUsus_, dcmTiva_, cmbAnyo_,
                 txtDescripcion_, txtExencion_})
            field->setLocked(cerrada);
        chkExento_->setEnabled(!cerrada);
        cmdEditarFacturas_->setEnabled(!cerrada);
        cmAccion_->setLocked(cerrada);
        cmAccion_->setEnabled(!cerrada);
        cmdHacer_->setEnabled(!cerrada);
    });
}

// --- The check before saving ---------------------------------------------------------

bool frmFACTURACION::ValidadoRegistro()
{
    return kErrorContext.guarded(false, QStringLiteral("ValidadoRegistro"), app::appTitle(), [&](bool& valido) {
        tarvolib::clsFGen fgen;
        fgen.setAppOrigen(app::appTitle());
        // A failed check has shown its message; its field comes forward.
        auto falla = [this](bool failed, QWidget* field) {
            if (failed)
                verFicha(field);
            return failed;
        };
        PorTexto anyo(*cmbAnyo_);
        if (fgen.LongitudExacta(*mkAnyo_, false) || fgen.LongitudExacta(*mkNum_, false))
            return;
        if (falla(fgen.Requerido(*txtDescripcion_), txtDescripcion_) ||
            falla(fgen.Requerido(*dcmPerFact_), dcmPerFact_) || falla(fgen.Requerido(anyo), cmbAnyo_))
            return;
        if (dcmPerFact_->Text() == kMensual && falla(fgen.Requerido(*dcmMes_), dcmMes_))
            return;
        if (falla(fgen.Requerido(*dtpIni_), dtpIni_) || falla(fgen.Requerido(*dtpFin_), dtpFin_) ||
            falla(fgen.FechaMayorIgualQue(*dtpFin_, *dtpIni_), dtpFin_) ||
            falla(fgen.Requerido(*dcmEstado_), dcmEstado_) || falla(fgen.Requerido(*dtpEmision_), dtpEmision_) ||
            falla(fgen.Requerido(*dcmTipoNumUsus_), dcmTipoNumUsus_))
            return;
        if (ControlIvaValor())
            return;
        valido = true;
    });
}

} // namespace runs
