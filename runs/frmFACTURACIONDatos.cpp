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

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace runs {

namespace {

namespace mb = platform::mb;
namespace ctl = platform::controls;
namespace campos = forms::campos;

// Rule handlers and the save check report their failures under this window's name.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmFACTURACION")};

// These are compared with the lists' shown text, not their bound codes. They must match the list
// entries exactly, including case.
const QString kAnual = QStringLiteral("ANUAL");
const QString kMensual = QStringLiteral("MENSUAL");
const QString kCerrada = QStringLiteral("Cerrada");

const Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;

// The run's own controls, unlike the shared makers' (no width from the
// length, no empty date): a drop-down list only, a date of 1700 twips, a
// text box; each line's label with its text on the right. A list narrows
// below its longest entry (shown whole when dropped down), so that at the
// window's smallest size the captions beside the lists stay whole.
campos::Field lista(const char* name, const char* listField, const char* boundColumn)
{
    // Dropdown-list style lets the user pick only entries from the list; nothing can be typed in.
    return campos::own([=](QWidget* parent) {
               auto* c = new ctl::DataCombo(parent);
               c->setObjectName(QString::fromUtf8(name));
               c->setStyle(ctl::dbcDropdownList);
               c->setListField(QString::fromUtf8(listField));
               c->setBoundColumn(QString::fromUtf8(boundColumn));
               // The list may shrink to about 8 characters of content, which is what lets the
               // captions next to it stay whole at the window's smallest size.
               c->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
               c->comboBox()->setMinimumContentsLength(8);
               return c;
           })
        .labelText(kDerecha);
}

// The tooltip is empty unless one is given. The width of 1700 twips is converted to pixels on the
// horizontal axis.
campos::Field fecha(const char* name, const QString& tag, const QString& tooltip = {})
{
    return campos::own([=](QWidget* parent) {
               auto* d = new ctl::DatePicker(parent);
               d->setObjectName(QString::fromUtf8(name));
               // The date is shown as day/month/four-digit year.
               d->setCustomFormat(QStringLiteral("dd/MM/yyyy"));
               d->setTag(tag);
               d->setToolTip(tooltip);
               // A fixed width keeps every date picker the same size whatever the layout offers.
               d->setFixedWidth(platform::twipsToPixelsX(1700));
               return d;
           })
        .labelText(kDerecha);
}

campos::Field caja(const char* name, int maxLength, bool multiLine = false)
{
    return campos::own([=](QWidget* parent) {
               auto* box = new ctl::BoundTextBox(parent);
               box->setObjectName(QString::fromUtf8(name));
               // Only the exemption text and the notes use multi-line mode.
               if (multiLine)
                   box->setMultiLine(true);
               box->setMaxLength(maxLength);
               return box;
           })
        .labelText(kDerecha);
}

// The invoice numbers: shown only (Tab stops on them), 900 twips.
campos::Field numero(const char* name, const QString& tooltip)
{
    return campos::own([=](QWidget* parent) {
               auto* box = new ctl::BoundTextBox(parent);
               box->setObjectName(QString::fromUtf8(name));
               // The box accepts at most 5 characters.
               box->setMaxLength(5);
               box->setToolTip(tooltip);
               box->setFixedWidth(platform::twipsToPixelsX(900));
               return box;
           })
        .readOnly()
        .labelText(kDerecha);
}

// A hidden copy of a key column, under its mask.
campos::Field copiaOculta(const char* name, const char* mask)
{
    // The box is never shown. It exists so that ValidadoRegistro can check the key columns' exact
    // length against their masks.
    return campos::own([=](QWidget* parent) {
               auto* box = new ctl::MaskedEdit(parent);
               box->setObjectName(QString::fromUtf8(name));
               box->setMask(QString::fromUtf8(mask));
               // NoFocus keeps Tab from ever landing on the hidden copy.
               box->setFocusPolicy(Qt::NoFocus);
               return box;
           })
        .hidden();
}

// Every frame of the tab uses the same tight margins and spacing.
QGridLayout* rejilla(QWidget* frame)
{
    auto* g = new QGridLayout(frame);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    return g;
}

// A list checked by its text, as a plain list is: its value is Null, and
// so passes, when nothing is chosen.
class PorTexto : public ctl::InputControl {
public:
    // The wrapper holds a reference, so it must not outlive the wrapped control; ValidadoRegistro
    // uses it as a local. The tag is copied so that messages name the field the same way the
    // wrapped control would.
    explicit PorTexto(ctl::InputControl& control) : control_(control) { setTag(control.Tag()); }
    // The value is taken from the text rather than the bound value, which is what makes the year
    // list checkable as a plain list.
    platform::Variant Value() const override { return control_.Text(); }
    QString Text() const override { return control_.Text(); }
    void SetFocus() override { control_.SetFocus(); }
    QWidget* widget() override { return control_.widget(); }

private:
    ctl::InputControl& control_;
};

} // namespace

// The tab is built as three frames, named FrameDatosFact1 to FrameDatosFact3 because of i + 1,
// then a notes row and the hidden key copies. The into() calls fill the member pointers that
// connectRules and the rule methods use later, so this must run before them.
void frmFACTURACION::buildDatosTab(QWidget* page)
{
    using campos::check;
    for (int i = 0; i < 3; ++i) {
        frameDatos_[i] = new QGroupBox(page);
        frameDatos_[i]->setObjectName(QStringLiteral("FrameDatosFact") + QString::number(i + 1));
    }
    // The data combos keep what is typed.
    keepDataComboCase();

    // Period and description.
    QGroupBox* f1 = frameDatos_[0];
    QGridLayout* g1 = rejilla(f1);
    addFields(f1, *g1, {
        check("ChkGENFACTUSUS", QStringLiteral("¿Facturas Pagadores generadas?"))
            .setUp<ctl::BoundCheckBox>([](ctl::BoundCheckBox& generadas) { generadas.setEnabled(false); })
            .into(chkGenFactUsus_)
            .bind("GENFACTUSUS_FACT").pageless().at(2, campos::inColumn(4), 3).aligned(Qt::AlignRight),
        campos::own([](QWidget* parent) {
            auto* anyo = new ctl::FormsComboBox(parent);
            anyo->setObjectName(QStringLiteral("CmbAÑOP_FACT"));
            anyo->setStyle(ctl::fmStyleDropDownList);
            return anyo;
        }).into(cmbAnyo_).bind("AÑOP_FACT").label("Año:").labelText(kDerecha).at(0),
        lista("DCmTPERFACT_FACT", "LIT_PERFACT", "COD_PERFACT").into(dcmPerFact_).bind("TPERFACT_FACT")
            .label("Período Facturación:").at(0, 1),
        lista("DCmN_MES", "NOMBRE_MES", "N_MES").into(dcmMes_).bind("MES_FACT").label("Mes:")
            .labelInto(lblMes_, QStringLiteral("lblMes")).at(0, 2),
        caja("txtDESCRIPCION_FACT", 150).into(txtDescripcion_).bind("DESCRIPCION_FACT").label("Descripción:")
            .at(1, 0, 6),
        fecha("DTP_FINI", QStringLiteral("Fecha de Inicio"), QStringLiteral("Fecha de Inicio del Periodo de Facturación"))
            .into(dtpIni_).bind("FECINI_FACT").label("Fecha de Inicio:").at(2),
        fecha("DTP_FFIN", QStringLiteral("Fecha de Finalización"),
              QStringLiteral("Fecha de Finalización del Periodo de Facturación"))
            .into(dtpFin_).bind("FECFIN_FACT").label("Fecha Fin:").at(2, 1),
    }, 0);
    // Column 6 takes all extra width, so the fields keep their sizes and stay to the left.
    g1->setColumnStretch(6, 1);

    // Numbering, state and document kinds. The document kinds show the
    // notes when focused, so they bring the page forward themselves.
    QGroupBox* f2 = frameDatos_[1];
    QGridLayout* g2 = rejilla(f2);
    // labelInto fills this pointer while the fields are built. It is dereferenced right after
    // addFields, so that field must keep its labelInto call.
    QLabel* lblTipoNumUsus = nullptr;
    addFields(f2, *g2, {
        numero("txtNUMFACTCLI_FACT", QStringLiteral("Nº de Factura asignada a la Factura del Cliente"))
            .into(txtNumFactCli_).bind("NUMFACTCLI_FACT").pageless().label("Nº Fact. Cliente:").at(0),
        numero("txtNUMFACTPAG_FACT", QStringLiteral("Nº de Factura asignada a las Facturas de los Pagadores"))
            .into(txtNumFactPag_).bind("NUMFACTPAG_FACT").pageless().label("Nº Fact. Pagadores:")
            .labelInto(lblNumFactPag_, QStringLiteral("lblNUMFACTPAG_FACT")).at(0, 1),
        lista("DCmESTADO", "ESTADO_FACT", "ESTADO_FACT").into(dcmEstado_).bind("ESTADO_FACT").label("Estado:")
            .at(0, 2),
        fecha("DTP_FECEMI_FACT", QStringLiteral("Fecha Emisión")).into(dtpEmision_).bind("FECEMI_FACT")
            .label("Fecha Emisión:").at(1, 0, 3),
        lista("DCmTIPONUMFACTUSUS_FACT", "LIT_TIPONUMFACT", "COD_TIPONUMFACT").into(dcmTipoNumUsus_)
            .bind("TIPONUMFACTUSUS_FACT").label("Tipo Num. Facts. Pag.:")
            .labelInto(lblTipoNumUsus, QStringLiteral("lblTIPONUMFACTUSUS_FACT")).at(1, 2),
        check("chkGENFACTCERO_FACT", QStringLiteral("¿Generar Facturas de Importe Cero?")).into(chkGenFactCero_)
            .bind("GENFACTCERO_FACT").at(2, campos::inColumn(0), 4),
        lista("DCmTIPONUMFACT_CTO", "LIT_TIPONUMFACTCTO", "COD_TIPONUMFACTCTO").into(dcmTipoNum_)
            .bind("TIPONUMFACT_FACT").pageless().label("Numeración General Facturas:").at(2, 2),
        lista("DCmTIPODOCUMENTOCLI_CTO", "LIT_TIPODOCFACT", "COD_TIPODOCFACT").into(dcmDocCli_)
            .bind("TIPODOCUMENTOCLI_FACT").pageless().label("Tipo Docum. Cliente:").at(3, 0, 3),
        lista("DCmTIPODOCUMENTOUSU_CTO", "LIT_TIPODOCFACT", "COD_TIPODOCFACT").into(dcmDocUsu_)
            .bind("TIPODOCUMENTOUSU_FACT").pageless().label("Tipo Docum. Usuarios:").at(3, 2),
    }, 0);
    // The label only gets a tooltip, because its caption is abbreviated.
    lblTipoNumUsus->setToolTip(QStringLiteral("Tipo de Numeración de las Facturas de los Pagadores"));
    g2->setColumnStretch(5, 1);
    // Column 4 is kept at least 2900 twips wide, and column 5 takes the extra width.
    g2->setColumnMinimumWidth(4, platform::twipsToPixelsX(2900));

    // Value-added tax.
    QGroupBox* f3 = frameDatos_[2];
    QGridLayout* g3 = rejilla(f3);
    addFields(f3, *g3, {
        check("chkEXENTOIVA_FACT", QStringLiteral("¿Exento del IVA?")).into(chkExento_).bind("EXENTOIVA_FACT")
            .at(0, campos::inColumn(0)),
        lista("DCmTIVA_FACT", "Lit_Iva", "Tipo_Iva").into(dcmTiva_).bind("TIVA_FACT").label("Tipo del IVA:")
            .labelInto(lblTiva_, QStringLiteral("lblTIVA_FACT")).at(0, campos::inColumn(2)),
        check("chkPRECIOIVAINC_FACT", QStringLiteral("¿Precios con el IVA incluido?"))
            .setUp<ctl::BoundCheckBox>([](ctl::BoundCheckBox& incluido) {
                incluido.setToolTip(QStringLiteral("¿Los precios llevan el  impuesto indirecto (IVA) incluido?"));
            })
            .into(chkIvaIncluido_).bind("PRECIOIVAINC_FACT").at(0, campos::inColumn(3)),
        caja("txtTEXTEXENTOIVA_CTO", 100, true).into(txtExencion_).bind("TEXTEXENTOIVA_FACT")
            .label("Texto de la Exención:").labelText(Qt::AlignRight | Qt::AlignTop)
            .labelInto(lblExencion_, QStringLiteral("lblTEXTEXENTOIVA_CTO")).labelSpanning(2)
            .at(1, campos::inColumn(2), 3),
    }, 0);
    g3->setColumnStretch(4, 1);

    // Notes below the frames, and the hidden copies of the key the check
    // reads.
    auto* notas = new QWidget(page);
    notas->setObjectName(QStringLiteral("Observaciones"));
    auto* row = new QGridLayout(notas);
    row->setContentsMargins(0, 0, 0, 0);
    // The notes box spans the rest of its row because column 1 stretches.
    addFields(notas, *row, {
        caja("txtOBSV1", 0, true).into(txtObsv_).bind("OBSV1_FACT").label("Observaciones:")
            .labelText(Qt::AlignLeft | Qt::AlignTop).at(0),
    }, 0);
    row->setColumnStretch(1, 1);
    // The hidden copies are added through the same row layout, but with the page as parent and
    // without the trailing 0 argument.
    addFields(page, *row, {
        copiaOculta("MkANYO_FACT", "##").into(mkAnyo_).bind("ANYO_FACT"),
        copiaOculta("MkNUM_FACT", "####").into(mkNum_).bind("NUM_FACT"),
    });
}

// Each rule fires on userChanged, so it runs on user edits. After a record loads,
// aplicaReglasDelRegistro applies the rules instead.
void frmFACTURACION::connectRules()
{
    connect(chkExento_, &ctl::BoundWidget::userChanged, this, [this] { ControlIvaVisible(); });
    connect(cmbAnyo_, &ctl::BoundWidget::userChanged, this, [this] { ActualizaPeriodo(); });
    connect(dcmMes_, &ctl::BoundWidget::userChanged, this, [this] { ActualizaPeriodo(); });
    // ControlPeriodoFact runs first so that any month it fills in already appears in the period
    // text that ActualizaPeriodo then composes.
    connect(dcmPerFact_, &ctl::BoundWidget::userChanged, this, [this] {
        ControlPeriodoFact();
        ActualizaPeriodo();
    });
    connect(dcmEstado_, &ctl::BoundWidget::userChanged, this, [this] { EstadoFacturacion(); });
    onUserChangeBeforeMark(*dcmTipoNumUsus_, [this] { ControlTipoNumFactUsuarios(); });

    // The document kinds reached while the second tab is shown: the first
    // one forward, with the notes focused.
    for (ctl::BoundWidget* field : std::initializer_list<ctl::BoundWidget*>{dcmTipoNum_, dcmDocCli_, dcmDocUsu_})
        connect(field, &ctl::BoundWidget::GotFocus, this, [this] {
            if (SSTab1()->Tab() != 0)
                shell::FForm::SSTabVerFicha(*SSTab1(), 0, txtObsv_);
        });
}

// This brings tab 0 forward with the given control focused. The save check uses it to show a
// failing field.
void frmFACTURACION::verFicha(QWidget* control)
{
    shell::FForm::SSTabVerFicha(*SSTab1(), 0, control);
}

// Unlike ControlPeriodoFact, this never fills an empty month. It only shows or hides the month
// list, so the loaded record is left unchanged.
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
    // Exactly one set is visible at a time: the VAT rate and the included-price box when the run
    // is not exempt, or the exemption text when it is.
    kErrorContext.guarded(QStringLiteral("ControlIvaVisible"), app::appTitle(), [&] {
        const bool exento = chkExento_->value() == ctl::vbChecked;
        lblTiva_->setHidden(exento);
        dcmTiva_->setHidden(exento);
        chkIvaIncluido_->setHidden(exento);
        lblExencion_->setHidden(!exento);
        txtExencion_->setHidden(!exento);
    });
}

// The return value is inverted: true means the value was refused. The guarded default is false,
// and refused becomes true only when a non-exempt run has no VAT rate. ValidadoRegistro stops on
// true.
bool frmFACTURACION::ControlIvaValor()
{
    return kErrorContext.guarded(false, QStringLiteral("ControlIvaValor"), app::appTitle(), [&](bool& refused) {
        ControlIvaVisible();
        // An exempt run is forced to rate "0" with prices not VAT-inclusive, and is accepted
        // without further checks. Fields are written only when they differ from those values.
        if (chkExento_->value() == ctl::vbChecked) {
            if (dcmTiva_->BoundText() != QLatin1String("0"))
                dcmTiva_->setBoundText(QStringLiteral("0"));
            if (chkIvaIncluido_->value() == ctl::vbChecked)
                chkIvaIncluido_->setValue(ctl::vbUnchecked);
            return;
        }
        // A run that is not exempt keeps no exemption text.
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

// An annual period hides the month. Any other period shows it, and an empty month is set from the
// start date: a start of 15/03 gives "3".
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
        // Only numbering type code "3" shows the payer-invoice number and its label.
        const bool mostrar = dcmTipoNumUsus_->BoundText() == QLatin1String("3");
        // Visibility is changed only when it differs from the wanted state, so unchanged widgets
        // are not touched again.
        if (lblNumFactPag_->isHidden() == mostrar)
            lblNumFactPag_->setHidden(!mostrar);
        if (txtNumFactPag_->isHidden() == mostrar)
            txtNumFactPag_->setHidden(!mostrar);
    });
}

void frmFACTURACION::EstadoFacturacion()
{
    kErrorContext.guarded(QStringLiteral("EstadoFacturacion"), app::appTitle(), [&] {
        // A Cerrada run locks its editable fields and disables the actions, the action button and
        // the invoice-edit button. Any other state unlocks them all.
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
    // Checks run in a fixed order and stop at the first failure, which leaves valido at its
    // default of false. Each fgen check returns true on failure.
    return kErrorContext.guarded(false, QStringLiteral("ValidadoRegistro"), app::appTitle(), [&](bool& valido) {
        tarvolib::clsFGen fgen;
        fgen.setAppOrigen(app::appTitle());
        // A failed check has shown its message; its field comes forward.
        auto falla = [this](bool failed, QWidget* field) {
            if (failed)
                verFicha(field);
            return failed;
        };
        // The year list is checked through its text, so an empty choice gives the Null value that
        // Requerido looks for.
        PorTexto anyo(*cmbAnyo_);
        // No field is brought forward here because the key copies are hidden.
        if (fgen.LongitudExacta(*mkAnyo_, false) || fgen.LongitudExacta(*mkNum_, false))
            return;
        if (falla(fgen.Requerido(*txtDescripcion_), txtDescripcion_) ||
            falla(fgen.Requerido(*dcmPerFact_), dcmPerFact_) || falla(fgen.Requerido(anyo), cmbAnyo_))
            return;
        // The month is required only for a MENSUAL period.
        if (dcmPerFact_->Text() == kMensual && falla(fgen.Requerido(*dcmMes_), dcmMes_))
            return;
        // The end-date comparison runs only after both dates have passed Requerido. The end date
        // must be on or after the start date.
        if (falla(fgen.Requerido(*dtpIni_), dtpIni_) || falla(fgen.Requerido(*dtpFin_), dtpFin_) ||
            falla(fgen.FechaMayorIgualQue(*dtpFin_, *dtpIni_), dtpFin_) ||
            falla(fgen.Requerido(*dcmEstado_), dcmEstado_) || falla(fgen.Requerido(*dtpEmision_), dtpEmision_) ||
            falla(fgen.Requerido(*dcmTipoNumUsus_), dcmTipoNumUsus_))
            return;
        // The VAT check comes last and may itself rewrite the rate, the included-price box or the
        // exemption text.
        if (ControlIvaValor())
            return;
        valido = true;
    });
}

} // namespace runs
