// The rules of the invoice shown in the payer-invoice window: its dates by
// state, the receipt fields by payment form, the VAT notice, the amount to
// collect, the document texts and the composed number.

#include "invoices/frmFACTURASPAGADOR.h"
#include "invoices/DatosFacturaPagador.h"

#include "invoices/FechasFacturaPagador.h"
#include "invoices/ImporteACobrarFactura.h"
#include "invoices/LineasFacturaPagador.h"
#include "invoices/NumeroFacturaPagador.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "forms/Libreria.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateValue.h"
#include "platform/Twips.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "platform/ValueText.h"

#include <QFrame>
#include <QLabel>

namespace invoices {

namespace db = platform::db;
namespace ctl = platform::controls;
using forms::fgen;
using platform::Variant;

namespace {

// The three date columns of the invoice row that follow its state. The issue date is not among
// them, so nothing in this file clears or fills it.
const QString kPresentacion = QStringLiteral("FECPRE_FACTPAG");
const QString kVencimiento = QStringLiteral("FECVENC_FACTPAG");
const QString kCobro = QStringLiteral("FECCOBR_FACTPAG");

// Turns a column value into a date, with null and empty both giving no date, so that a missing
// date compares equal whichever form it is stored in.
std::optional<QDate> fechaDe(const Variant& valor)
{
    if (valor.isNull() || valor.isEmpty())
        return std::nullopt;
    return platform::CDate(valor).date();
}

// The reverse of fechaDe: no date becomes a null Variant, and a date becomes a DateValue Variant
// ready to store in the row.
Variant valorDe(const std::optional<QDate>& fecha)
{
    return fecha ? Variant(platform::DateValue(*fecha)) : Variant::null();
}

} // namespace

// Reads a column of the primary recordset's current row, or null when there is no current row, so
// callers can read without their own check. DatPrimaryRs is reached through a const_cast so that
// this reader can stay const.
Variant frmFACTURASPAGADOR::valorActual(const QString& columna) const
{
    if (!hasCurrentRow())
        return Variant::null();
    return const_cast<frmFACTURASPAGADOR*>(this)->DatPrimaryRs().Recordset()->value(columna);
}

// Writes the value only when its date differs from the stored one, and reports whether it wrote.
// The comparison goes through fechaDe, so it suits date columns only. Null and empty count as
// equal, so clearing a date that is already empty writes nothing and returns false.
bool frmFACTURASPAGADOR::asignaSiDistinto(const QString& columna, const Variant& valor)
{
    const Variant actual = valorActual(columna);
    if (fechaDe(actual) == fechaDe(valor))
        return false;
    DatPrimaryRs().Recordset()->Fields(columna).setValue(valor);
    return true;
}

// Maps each invoice date to its picker. The nullptr after the switch is reached only by a value
// outside the enumeration.
ctl::DatePicker* frmFACTURASPAGADOR::campoFecha(FechaFactura fecha) const
{
    switch (fecha) {
    case FechaFactura::Emision:
        return dtpFECEMI_FACTPAG_;
    case FechaFactura::Presentacion:
        return dtpFECPRE_FACTPAG_;
    case FechaFactura::Vencimiento:
        return dtpFECVENC_FACTPAG_;
    case FechaFactura::Cobro:
        return dtpFECCOBR_FACTPAG_;
    }
    return nullptr;
}

// Only the three state-driven dates have a label. The issue date gives nullptr, so a caller that
// passes it must not dereference the result.
QLabel* frmFACTURASPAGADOR::etiquetaFecha(FechaFactura fecha) const
{
    switch (fecha) {
    case FechaFactura::Presentacion:
        return lblFechaPres_;
    case FechaFactura::Vencimiento:
        return lblFechaVenc_;
    case FechaFactura::Cobro:
        return lblFechaCobro_;
    case FechaFactura::Emision:
        break;
    }
    return nullptr;
}

// --- States and dates ------------------------------------------------------------------

void frmFACTURASPAGADOR::ControlFechasVisible()
{
    // First shows or hides the three pickers and their labels as visibilidadFechas says for the
    // state; no answer leaves them as they are. Then, with a current row, it recomputes the three
    // dates from the state and today's date, and writes back only the dates that differ.
    errorContext().guarded("ControlFechasVisible", app::appTitle(), [this] {
        const QString estado = platform::nzText(valorActual(QStringLiteral("ESTADO_FACTPAG")));
        if (const auto visibles = visibilidadFechas(estado)) {
            const std::pair<FechaFactura, bool> fechas[] = {{FechaFactura::Presentacion, visibles->presentacion},
                                                            {FechaFactura::Vencimiento, visibles->vencimiento},
                                                            {FechaFactura::Cobro, visibles->cobro}};
            for (const auto& [fecha, visible] : fechas) {
                campoFecha(fecha)->setVisible(visible);
                etiquetaFecha(fecha)->setVisible(visible);
            }
        }
        if (!hasCurrentRow())
            return;
        const FechasFactura antes{fechaDe(valorActual(kPresentacion)), fechaDe(valorActual(kVencimiento)),
                                  fechaDe(valorActual(kCobro))};
        // The due term is passed as a lambda, so the contract lookup runs only if fechasPorEstado
        // calls it. Nz and CLng turn the term into an int.
        const FechasFactura despues = fechasPorEstado(estado, antes, platform::Date().date(), [this] {
            const Variant plazo = plazoVencimientoContrato(txtCOD_EMPRESA_->Text(), txtCOD_CTO0_->Text());
            return static_cast<int>(platform::CLng(fgen().Nz(plazo)));
        });
        // Cleared first, then filled, in the order of the dates.
        bool cambiado = false;
        // A date that fechasPorEstado left empty is cleared here. A date already empty makes
        // asignaSiDistinto return false, so it does not set cambiado.
        for (const auto& [columna, fecha] : {std::pair{kCobro, despues.cobro}, std::pair{kPresentacion, despues.presentacion},
                                             std::pair{kVencimiento, despues.vencimiento}}) {
            if (!fecha)
                cambiado |= asignaSiDistinto(columna, Variant::null());
        }
        for (const auto& [columna, fecha] : {std::pair{kPresentacion, despues.presentacion},
                                             std::pair{kVencimiento, despues.vencimiento}, std::pair{kCobro, despues.cobro}}) {
            if (fecha)
                cambiado |= asignaSiDistinto(columna, valorDe(fecha));
        }
        // markChanged runs once, and only when at least one column got a new value. A record whose
        // dates already fit its state is therefore not marked as edited.
        if (cambiado)
            markChanged();
    });
}

bool frmFACTURASPAGADOR::CotrolEstado()
{
    // guarded starts with true, meaning the state is rejected, and the lambda sets rechaza to
    // false only after every required date has passed. A state without dates has all three cleared
    // first. If any date from fechasRequeridas makes Requerido return true, the lambda returns
    // early and true stays the result.
    return errorContext().guarded(true, "CotrolEstado", app::appTitle(), [this](bool& rechaza) {
        const QString estado = platform::nzText(valorActual(QStringLiteral("ESTADO_FACTPAG")));
        if (estadoSinFechas(estado)) {
            for (const QString& columna : {kPresentacion, kVencimiento, kCobro})
                asignaSiDistinto(columna, Variant::null());
        }
        for (FechaFactura fecha : fechasRequeridas(estado)) {
            if (fgen().Requerido(*campoFecha(fecha)))
                return;
        }
        rechaza = false;
    });
}

bool frmFACTURASPAGADOR::ControlFechas()
{
    // Each pair from ordenFechas names a later date and an earlier one. If FechaMayorIgualQue
    // returns true for any pair, the lambda stops with rechaza still true. The result is false
    // only when every pair passes.
    return errorContext().guarded(true, "ControlFechas", app::appTitle(), [this](bool& rechaza) {
        const QString estado = platform::nzText(valorActual(QStringLiteral("ESTADO_FACTPAG")));
        for (const auto& [posterior, anterior] : ordenFechas(estado)) {
            if (fgen().FechaMayorIgualQue(*campoFecha(posterior), *campoFecha(anterior)))
                return;
        }
        rechaza = false;
    });
}

// --- Payment form, VAT notice and amount to collect ------------------------------------------

void frmFACTURASPAGADOR::ControlFormaPago()
{
    // With a current row, the stored payment form decides. Without one, the combo's bound text
    // decides, so the fields follow the combo before a row exists.
    errorContext().guarded("ControlFormaPago", app::appTitle(), [this] {
        const QString forma = hasCurrentRow() ? platform::nzText(valorActual(QStringLiteral("FORPAGO_FACTPAG")))
                                              : DCmFORPAGO_FACTPAG_->BoundText();
        // Only the payment form "AC" shows six controls: the receipt state, the next-remittance
        // box, the payer account and their labels. Any other form, the empty one included, hides
        // all six.
        const bool domiciliado = forma == QLatin1String("AC");
        for (QWidget* control : std::initializer_list<QWidget*>{DCmESTRECIBO_FACTPAG_, lblEstadoRecibo_,
                                                                chkPROXREM_FACTPAG_, lblProxRemesa_, txtCUENTA_PAG_,
                                                                lblCUENTA_PAG_})
            control->setVisible(domiciliado);
    });
}

void frmFACTURASPAGADOR::ControlPrecioIVAIncluido()
{
    errorContext().guarded("ControlPrecioIVAIncluido", app::appTitle(), [this] {
        // The VAT-included notice shows only when the VAT-included box is checked and the exempt
        // box is unchecked. Any other value of either box hides it.
        PicturePrecioIvaInc_->setVisible(chkPRECIOIVAINC_FACT_->value() == ctl::vbChecked
                                         && chkEXENTOIVA_FACT_->value() == ctl::vbUnchecked);
    });
}

// DesdeRegistro picks where the amount paid on account comes from: the stored column when true,
// the text box when false. The last field passed to importeACobrarMostrado is its negation.
void frmFACTURASPAGADOR::ActualizaImportesCobro(bool DesdeRegistro)
{
    errorContext().guarded("ActualizaImportesCobro", app::appTitle(), [&] {
        const Variant aCuenta = DesdeRegistro ? valorActual(QStringLiteral("ACUENTAIMP_FACTPAG"))
                                              : Variant(txtACUENTAIMP_FACTPAG_->Text());
        const ImporteACobrarMostrado cobro = importeACobrarMostrado(
            {claveActual(), platform::textOrEmpty(valorActual(QStringLiteral("COD_USU"))), lineas_->conLineas(),
             totalFactura(), aCuenta, !DesdeRegistro});
        txtImpACobrar_->setText(cobro.importe);
        // The notice uses "\r\r" as its separator, and each pair becomes a line break for the
        // label. An empty notice hides the label.
        lblAvisoCobro_->setText(QString(cobro.aviso).replace(QStringLiteral("\r\r"), QStringLiteral("\n")));
        lblAvisoCobro_->setVisible(!cobro.aviso.isEmpty());
    });
}

// --- Document text and number ------------------------------------------------------------

void frmFACTURASPAGADOR::CargaComboTFACT_FACTPAG()
{
    // Both types are zeroed before the lookup. If tiposFacturacion throws, they stay at zero
    // instead of keeping the previous invoice's values.
    errorContext().guarded("CargaComboTFACT_FACTPAG", app::appTitle(), [this] {
        tipoNumeracion_ = 0;
        tipoDocumento_ = 0;
        const TiposFacturacion tipos = tiposFacturacion(CodEmpresa, CodContrato, AnyoFactura, NumFacturacion);
        tipoNumeracion_ = tipos.numeracion;
        tipoDocumento_ = tipos.documento;
        cmbTFACT_FACTPAG_->Clear();
        const QStringList entradas = entradasTipoFactura(tipoDocumento_, tipoNumeracion_);
        for (const QString& entrada : entradas)
            cmbTFACT_FACTPAG_->AddItem(entrada);
        // The stored text stays chosen when it is one of the entries.
        cmbTFACT_FACTPAG_->setListIndex(static_cast<int>(entradas.indexOf(txtTFACT_FACTPAG_->Text())));
    });
}

void frmFACTURASPAGADOR::cmbTFACT_FACTPAG_Click()
{
    // The chosen text is written to TFACT_FACTPAG only with a current row and only when it
    // differs, with markChanged before the write. The text box is set only when it differs. If
    // that raises txtTFACT_FACTPAG_Change, the combo already matches, so only the number is
    // recomposed.
    errorContext().guarded("cmbTFACT_FACTPAG_Click", app::appTitle(), [this] {
        const QString elegido = cmbTFACT_FACTPAG_->Text();
        if (hasCurrentRow() && platform::nzText(valorActual(QStringLiteral("TFACT_FACTPAG"))) != elegido) {
            markChanged();
            DatPrimaryRs().Recordset()->Fields(QStringLiteral("TFACT_FACTPAG")).setValue(Variant(elegido));
        }
        if (txtTFACT_FACTPAG_->Text() != elegido)
            txtTFACT_FACTPAG_->setText(elegido);
        Label2_->setText(elegido);
    });
}

void frmFACTURASPAGADOR::txtTFACT_FACTPAG_Change()
{
    errorContext().guarded("txtTFACT_FACTPAG_Change", app::appTitle(), [this] {
        const QString guardado = txtTFACT_FACTPAG_->Text();
        if (cmbTFACT_FACTPAG_->Text() != guardado) {
            // A linear search of column 0 of the combo list for the stored text, giving -1 when
            // the text is not among the entries. Label2_ shows the stored text either way.
            const int fila = [&] {
                for (int i = 0; i < cmbTFACT_FACTPAG_->ListCount(); ++i) {
                    if (platform::CStr(cmbTFACT_FACTPAG_->List(i, 0)) == guardado)
                        return i;
                }
                return -1;
            }();
            cmbTFACT_FACTPAG_->setListIndex(fila);
            Label2_->setText(guardado);
        }
        // The composed number is refreshed on every change of the stored text, whether or not the
        // combo had to move.
        ControlNumeroFactura();
    });
}

void frmFACTURASPAGADOR::txtTIPONUMFACTUSUS_FACT_Change()
{
    errorContext().guarded("txtTIPONUMFACTUSUS_FACT_Change", app::appTitle(), [this] {
        // No answer leaves the letter and user-number fields as they are. Otherwise both take the
        // same visibility, and the number's width is adjusted to match.
        const std::optional<bool> visibles = piezasUsuarioVisibles(txtTIPONUMFACTUSUS_FACT_->Text());
        if (!visibles)
            return;
        txtLETRA_FACTPAG_->setVisible(*visibles);
        txtNUMFACTUSU_FACTPAG_->setVisible(*visibles);
        ajustaAnchoNumero(*visibles);
    });
}

void frmFACTURASPAGADOR::ControlNumeroFactura()
{
    errorContext().guarded("ControlNumeroFactura", app::appTitle(), [this] {
        const auto rs = DatPrimaryRs().Recordset();
        // A missing or closed recordset, no records, or a cursor outside the records leaves no row
        // to read. The number box is then blanked instead.
        if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0 || rs->isBOF() || rs->isEOF()) {
            txtNUMEROFACTURA_->setText(QString());
            return;
        }
        const PiezasNumeroFactura piezas{rs->value(QStringLiteral("COD_CTO")),
                                         rs->value(QStringLiteral("TFACT_FACTPAG")),
                                         rs->value(QStringLiteral("ANYO_FACTPAG")),
                                         rs->value(QStringLiteral("NUMFACT_FACTPAG")),
                                         rs->value(QStringLiteral("LETRA_FACTPAG")),
                                         rs->value(QStringLiteral("NUMFACTUSU_FACTPAG"))};
        // The two numbering types go through nzText, so a null becomes empty text; the six pieces
        // are passed as raw Variants.
        txtNUMEROFACTURA_->setText(numeroFacturaCompuesto(platform::nzText(rs->value(QStringLiteral("TIPONUMFACT_FACT"))),
                                                          platform::nzText(rs->value(QStringLiteral("TIPONUMFACTUSUS_FACT"))),
                                                          piezas));
    });
}

} // namespace invoices
