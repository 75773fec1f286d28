/*
 * Edits the detail lines of one payer invoice, one row at a time, through a recordset that
 * formLoad opens from the invoice key and the optional concept and text filters. The constructor
 * builds the hidden key boxes, buildLayout builds and binds the visible fields, and connectEvents
 * wires the concept combo, the units and price boxes and the navigator. Choosing a concept fills
 * the text and price through ActualizaDescripcion, and any change of units or price recomputes the
 * amount through ActualizaTotal. CompruebaBloqueo enables the fields after loading and after each
 * move. Before a save, ValidadoRegistro checks the fields and limits, numbers a new line and asks
 * for confirmation once receipts are involved; ConceptoCambiado_ is the state shared by the
 * combo's Change, Click, LostFocus and Validate handlers.
 */
#include "invoices/frmFACTURASPAGADORDETALLES.h"

#include "invoices/ConsultasDetallesFactura.h"
#include "billing/RecibosEnviados.h"
#include "invoices/ReciboEnRemesaSinTerminar.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "billing/Facturacion.h"
#include "forms/Libreria.h"
#include "forms/ImporteCajasLinea.h"
#include "forms/ImportesLinea.h"
#include "invoices/LimitesFactura.h"
#include "forms/RecordFields.h"
#include "forms/NumeroEnCaja.h"
#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/IgnoringErrors.h"
#include "platform/LineAmounts.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Field.h"
#include "platform/db/Recordset.h"
#include "regista/NavigatorControl.h"
#include "regista/RegistaReg1.h"
#include "shell/FForm.h"
#include "platform/ValueText.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace invoices {

namespace mb = platform::mb;
namespace db = platform::db;
using forms::fgen;
using forms::mensajes;
using forms::importes::euros;
using forms::importes::importeLinea;
using forms::importes::unidades;
using forms::importes::valorDeCaja;
using platform::Variant;
using platform::controls::BoundTextBox;
using platform::controls::BoundWidget;
using platform::controls::FormsComboBox;
using namespace forms::campos;

namespace {

// Form name of the payer-invoice window, handed to closeAsLineWindow in closeEvent.
const QString kVentanaFactura = QStringLiteral("frmFACTURASPAGADOR");

// Right-aligned bound box with a display format; buildLayout uses it for units, price and amount.
BoundTextBox* cajaNumero(QWidget* parent, const QString& name, const QString& format)
{
    BoundTextBox* box = forms::campos::textBox(parent, name, 0);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setDataFormat(format);
    return box;
}

} // namespace

frmFACTURASPAGADORDETALLES::frmFACTURASPAGADORDETALLES(QWidget* parent) : RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Detalles de Factura"));

    // The key first: its boxes are bound before the line's fields.
    PictureBase_ = new QWidget(this);
    PictureBase_->setObjectName(QStringLiteral("PictureBase"));
    // Column name and length for each key box, in the order that buildLayout's captions and
    // ValoresPorDefecto's values follow by index. A length above 0 gives 250 + 110 × min(length,
    // 5) twips, so COD_EMPRESA (3) is 580 and TFACT_FACTPAG (10) is capped at 800; COD_USU (0)
    // takes 800.
    const std::pair<const char*, int> claves[] = {{"COD_EMPRESA", 3},     {"COD_CTO", 5},         {"TFACT_FACTPAG", 10},
                                                  {"ANYO_FACTPAG", 2},    {"NUMFACT_FACTPAG", 5}, {"LETRA_FACTPAG", 1},
                                                  {"NUMFACTUSU_FACTPAG", 4}, {"COD_USU", 0}};
    for (const auto& [columna, largo] : claves) {
        BoundTextBox* box = shownBox(PictureBase_, QStringLiteral("txt") + QLatin1String(columna), largo, false);
        box->setFixedWidth(platform::twipsToPixelsX(largo > 0 ? 250 + 110 * std::min(largo, 5) : 800));
        // Bound to its column, so a new row's key is written from these boxes.
        bindField(*box, QLatin1String(columna));
        clave_ << box;
    }
    cmdClose()->setText(QStringLiteral(" Cerrar"));
    // buildLayout must run first: it fills the member pointers that connectEvents connects to.
    buildLayout();
    connectEvents();
}

void frmFACTURASPAGADORDETALLES::connectEvents()
{
    connect(CmbF_COD_CONCEPTO_, &BoundWidget::Change, this, [this] { conceptoCambiado(); });
    // A Click fills the line only after a change the user made in the combo, so picking the same
    // row or a programmatic Click leaves the text and price alone.
    connect(CmbF_COD_CONCEPTO_, &FormsComboBox::Click, this, [this] {
        if (ConceptoCambiado_)
            ActualizaDescripcion();
    });
    // Leaving or validating the combo drops the flag, so a later Click does not refill the line
    // from an old edit.
    connect(CmbF_COD_CONCEPTO_, &BoundWidget::LostFocus, this, [this] { ConceptoCambiado_ = false; });
    connect(CmbF_COD_CONCEPTO_, &BoundWidget::Validate, this, [this](bool&) { ConceptoCambiado_ = false; });
    for (BoundTextBox* box : {txtNUNID_, txtPRECUNID_}) {
        connect(box, &BoundWidget::Change, this, [this] { ActualizaTotal(); });
        // keyAscii is passed by reference, so Solo_Numero can replace or drop the key before it
        // reaches the box.
        connect(box, &BoundWidget::KeyPress, this, [](int& keyAscii) { fgen().Solo_Numero(keyAscii, false, true); });
        forms::compruebaNumeroAlSalir(*box);
    }
    // A line of an invoice already charged through the bank goes only on Yes.
    connect(NavegadorReg1(), &regista::NavigatorControl::ClickDelBefore, this, [this](bool& continuar) {
        // If an error escapes, continuar keeps the navigator's value; only a refused confirmation
        // cancels the delete.
        errorContext().guarded("NavegadorReg1_ClickDelBefore", app::appTitle(), [&] {
            if (!confirmaCambioDeLoCargado())
                continuar = false;
        });
    });
    // After every move, the lock and the amount follow the new row; on a row being added, the
    // focus goes to the concept, and errors in that step are ignored.
    connect(NavegadorReg1(), &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                CompruebaBloqueo();
                ActualizaTotal();
                platform::ignoringErrors(platform::anyError, [this] {
                    const auto rs = DatPrimaryRs().Recordset();
                    if (hasCurrentRow() && rs->EditMode() == db::adEditAdd && CmbF_COD_CONCEPTO_->isEnabled())
                        CmbF_COD_CONCEPTO_->SetFocus();
                });
            });
}

void frmFACTURASPAGADORDETALLES::buildLayout()
{
    // Returns a factory, so each number box is made only when addFields gives it its parent.
    auto number = [](const char* name, const char* format) {
        return [name, format](QWidget* parent) {
            return cajaNumero(parent, QString::fromLatin1(name), QString::fromUtf8(format));
        };
    };
    // The line under its captions, its notes and mark below.
    auto* campos = new QGridLayout;
    // Each field is made, stored in its member, bound to its column and placed in row 1, in the
    // column that underLabel gives its caption index.
    addFields(this, *campos, {
        // Typing allowed, so the concept can be cleared.
        own([](QWidget* parent) { return conceptCombo(parent, platform::controls::fmStyleDropDownCombo); })
            .into(CmbF_COD_CONCEPTO_).bind("COD_CONCEPTO").label("Concepto").at(1, underLabel(0)),
        text("txtDESCRIPCION_FACTPAGDET", 40).into(txtDESCRIPCION_).bind("DESCRIPCION_FACTPAGDET")
            .label("Descripción").at(1, underLabel(1)),
        own(number("txtNUNID_FACTPAGDET", "#,##0.00")).into(txtNUNID_).bind("NUNID_FACTPAGDET").label("Nº Un.")
            .at(1, underLabel(2)),
        own(number("txtPRECUNID_FACTPAGDET", "#,##0.0000 €")).into(txtPRECUNID_).bind("PRECUNID_FACTPAGDET")
            .label("Precio").at(1, underLabel(3)),
        own(number("txtIMPORTE", "")).readOnly(kShownOnly).into(txtIMPORTE_).label("Importe").at(1, underLabel(4)),
    });
    auto* notas = new QGridLayout;
    addFields(this, *notas, {
        text("txtOBSV_FACTPAGDET", 150).into(txtOBSV_).bind("OBSV_FACTPAGDET").label("Observaciones:").at(0),
        check("chkNORECIBO_FACTPAGDET", QString()).into(chkNORECIBO_).bind("NORECIBO_FACTPAGDET")
            .label("No incluir en Recibo:").at(0, 1),
    });
    campos->setColumnStretch(1, 1);
    notas->setColumnStretch(1, 1);
    // Widths in twips: 1100 for the concept, 1300 for each number box.
    CmbF_COD_CONCEPTO_->setFixedWidth(platform::twipsToPixelsX(1100));
    for (QWidget* numero : {static_cast<QWidget*>(txtNUNID_), static_cast<QWidget*>(txtPRECUNID_),
                            static_cast<QWidget*>(txtIMPORTE_)})
        numero->setFixedWidth(platform::twipsToPixelsX(1300));

    auto* base = new QHBoxLayout(PictureBase_);
    base->setContentsMargins(0, 0, 0, 0);
    base->setSpacing(3);
    // Caption text for each key box, matched to clave_ by index, so it must keep the order of the
    // constructor's table.
    const QStringList nombres = {QStringLiteral("COD_EMPRESA"),   QStringLiteral("COD_CTO"),
                                 QStringLiteral("TFACT_FACTPAG"), QStringLiteral("ANYO_FACTPAG"),
                                 QStringLiteral("NUMFACT_FACTPAG"), QStringLiteral("LETRA_FACTPAG"),
                                 QStringLiteral("NUMFACTUSU_FACTPAG"), QStringLiteral("COD_USU")};
    for (int i = 0; i < clave_.size(); ++i) {
        auto* etiqueta = new QLabel(nombres[i] + QLatin1Char(':'), PictureBase_);
        QFont pequena = etiqueta->font();
        // Captions and key boxes take 80% of the label's font size.
        pequena.setPointSizeF(pequena.pointSizeF() * 0.8);
        etiqueta->setFont(pequena);
        clave_[i]->setFont(pequena);
        base->addWidget(etiqueta);
        base->addWidget(clave_[i]);
    }
    base->addStretch(1);
    // The key boxes carry the line's key; the window never shows them.
    PictureBase_->setVisible(false);

    auto* pie = new QHBoxLayout;
    addNavigatorBar(*pie);

    // Top to bottom: fields, notes, the hidden key strip, stretch, then the navigator bar.
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(notas);
    todo->addWidget(PictureBase_);
    // A larger window keeps the fields under their labels.
    todo->addStretch(1);
    todo->addLayout(pie);
    resize(760, 170);
}

void frmFACTURASPAGADORDETALLES::formLoad()
{
    errorContext().guarded("Form_Load", app::appTitle(), [this] {
        if (!forms::tomaContratoDeTrabajo(CodEmpresa, CodContrato)) {
            // Lines belong to an invoice of a contract.
            mensajes().MsjNoEsPosibleAbrirFormulario();
            // The window unloads and nothing else in formLoad runs.
            platform::unloadForm(this);
            return;
        }
        FormsComboBox& combo = *CmbF_COD_CONCEPTO_;
        combo.setColumnCount(4);
        combo.setBoundColumn(1);
        combo.setTextColumn(1);
        // The zero width hides the third column; ActualizaDescripcion reads Column(1) as the text
        // and Column(3) as the list price.
        combo.setColumnWidths(QStringLiteral("47; 200; 0; 65"));
        combo.setListWidth(312);
        // A failed load shows a message but the window stays open with an empty list.
        if (!shell::FForm::cargaComboMSFormsDeSQL(combo, consultaConceptosLinea(CodEmpresa, CodContrato), 4))
            platform::MsgBox(QStringLiteral("Error al cargar los datos en el control desplegable \"Concepto\"."),
                             mb::Critical, app::appTitle());

        const ClaveFacturaPagador clave{CodEmpresa, CodContrato, TipoFactura, AnyoFactura,
                                        NumFactura, LetraFactura, NumFacturaUsuario};
        // Only lines of this invoice, narrowed by CodConcepto and DescripcionLinea when they are
        // given.
        loadRecordSource(consultaDetallesLinea(clave, CodConcepto, DescripcionLinea));
        // The sort is applied only when one is given; if it fails, the loaded order stays.
        if (!OrdenDetalles.isEmpty())
            platform::ignoringErrors(platform::anyError,
                                     [this] { DatPrimaryRs().Recordset()->setSort(OrdenDetalles); });
        if (NuevoRegistro)
            NavegadorReg1()->RecordNew();
        // The lock and amount are set for the first row here; the flag is cleared last, so nothing
        // raised while loading counts as the user's change.
        CompruebaBloqueo();
        ActualizaTotal();
        ConceptoCambiado_ = false;
    });
}

void frmFACTURASPAGADORDETALLES::showEvent(QShowEvent* event)
{
    RecordWindow::showEvent(event);
    // Placed on the first show only, so later shows keep the place the user gave the window.
    if (!colocada_) {
        colocada_ = true;
        colocaVentana();
    }
}

void frmFACTURASPAGADORDETALLES::colocaVentana()
{
    platform::ignoringErrors(platform::anyError, [this] {
        QWidget* marco = this;
        // Inside an MDI area, the subwindow frame is moved, not the inner widget.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            marco = sub;
        // The lower edge at PosSuperior; never above the area's top.
        const int arriba = std::max(0, platform::twipsToPixelsY(PosSuperior) - platform::outerSizeOf(*marco).height());
        platform::moveFrame(*marco,
                            QPoint(platform::leftKeepingInside(*marco, platform::twipsToPixelsX(PosIzquierda)), arriba));
    });
}

void frmFACTURASPAGADORDETALLES::conceptoCambiado()
{
    errorContext().guarded("CmbF_COD_CONCEPTO_Change", app::appTitle(), [this] {
        QWidget* activo = QApplication::focusWidget();
        // Only a change made while the focus is in the combo or inside it (its edit line) marks
        // the row changed; changes from navigation or code do not.
        if (activo && (activo == CmbF_COD_CONCEPTO_ || CmbF_COD_CONCEPTO_->isAncestorOf(activo))) {
            markChanged();
            ConceptoCambiado_ = true;
        }
        // Cleared by the user: no row is chosen, so no Click follows.
        if (ConceptoCambiado_ && platform::textOrEmpty(CmbF_COD_CONCEPTO_->Value()).isEmpty())
            ActualizaDescripcion();
    });
}

void frmFACTURASPAGADORDETALLES::ActualizaDescripcion()
{
    errorContext().guarded("ActualizaDescripcion", app::appTitle(), [this] {
        const auto rs = DatPrimaryRs().Recordset();
        // Without an open recordset, rows and a current row, nothing changes and the flag stays
        // set.
        if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0 || !hasCurrentRow())
            return;
        if (!platform::textOrEmpty(CmbF_COD_CONCEPTO_->Value()).isEmpty()) {
            // Text and list price come from the selected row of the combo.
            txtDESCRIPCION_->setText(platform::textOrEmpty(CmbF_COD_CONCEPTO_->Column(1)));
            txtPRECUNID_->setText(forms::importes::precioDeLista(CmbF_COD_CONCEPTO_->Column(3)));
        } else {
            txtDESCRIPCION_->setText(QString());
            txtPRECUNID_->setText(euros(Variant(0.0)));
            // A cleared concept also resets the units to 1.
            txtNUNID_->setText(unidades(1));
        }
        // Both price and units may have changed, so the amount follows.
        ActualizaTotal();
        ConceptoCambiado_ = false;
    });
}

void frmFACTURASPAGADORDETALLES::ActualizaTotal()
{
    errorContext().guarded("ActualizaTotal", app::appTitle(), [this] {
        // Units and price as they stand in the boxes; for example, 2 units at 10.5000 give 21
        // through importeLinea.
        txtIMPORTE_->setText(importeLinea(valorDeCaja(*txtNUNID_), valorDeCaja(*txtPRECUNID_)));
    });
}

void frmFACTURASPAGADORDETALLES::CompruebaBloqueo()
{
    errorContext().guarded("CompruebaBloqueo", app::appTitle(), [this] {
        const auto rs = DatPrimaryRs().Recordset();
        // Locked unless shown otherwise: no recordset or a closed one stays locked. Any row count
        // above 0 unlocks. A count of 0 or −1 away from BOF and EOF locks only when no edit or add
        // is in progress.
        bool bloquear = true;
        if (rs && rs->State() == db::adStateOpen) {
            if (rs->RecordCount() > 0)
                bloquear = false;
            else if (!rs->isBOF() && !rs->isEOF())
                bloquear = rs->EditMode() == db::adEditNone;
        }
        BloqueaCampos(bloquear);
    });
}

void frmFACTURASPAGADORDETALLES::BloqueaCampos(bool bloquear)
{
    errorContext().guarded("BloqueaCampos", app::appTitle(), [this, bloquear] {
        // The six editable fields; the amount and the key boxes are not touched.
        for (QWidget* campo : {static_cast<QWidget*>(CmbF_COD_CONCEPTO_), static_cast<QWidget*>(chkNORECIBO_),
                               static_cast<QWidget*>(txtDESCRIPCION_), static_cast<QWidget*>(txtNUNID_),
                               static_cast<QWidget*>(txtOBSV_), static_cast<QWidget*>(txtPRECUNID_)})
            campo->setEnabled(!bloquear);
        update();
    });
}

bool frmFACTURASPAGADORDETALLES::ValidadoRegistro()
{
    // The result starts false, and each failed check returns early, so an error or any refusal
    // blocks the save. The order is concept, text, units required and numeric, price required and
    // numeric, limits, order number, then confirmation.
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = fgen();
        if (forms::campos::conceptoSinElegir(*CmbF_COD_CONCEPTO_))
            return;
        if (f.Requerido(*txtDESCRIPCION_) || f.Requerido(*txtNUNID_))
            return;
        if (!forms::numeroEnCaja(*txtNUNID_))
            return;
        if (f.Requerido(*txtPRECUNID_))
            return;
        if (!forms::numeroEnCaja(*txtPRECUNID_))
            return;
        const auto rs = DatPrimaryRs().Recordset();
        // The line's current ORDEN_FACTPAGDET (null on a new line) goes with the invoice key to
        // the total check.
        if (!dentroDeLosLimites(rs->Fields(QStringLiteral("ORDEN_FACTPAGDET")).Value()))
            return;
        const db::Field orden = rs->Fields(QStringLiteral("ORDEN_FACTPAGDET"));
        // Only a new line gets an order. A result of 0 or less leaves it null with a message, and
        // the checks go on.
        if (orden.Value().isNull()) {
            const std::int32_t siguiente = billing::SiguienteNumeroDeOrdenDetalleFactura(
                CodEmpresa, CodContrato, TipoFactura, AnyoFactura, NumFactura, LetraFactura, NumFacturaUsuario);
            if (siguiente > 0)
                orden.setValue(Variant(siguiente));
            else
                platform::MsgBox(QStringLiteral("Error al asignar el siguiente número de orden del Detalle"),
                                 mb::Information, app::appTitle());
        }
        // Asked last, so the user is never asked about a line that a field check would refuse.
        if (!confirmaCambioDeLoCargado())
            return;
        result = true;
    });
}

bool frmFACTURASPAGADORDETALLES::dentroDeLosLimites(const Variant& orden)
{
    using namespace forms::importes;
    const QString u = txtNUNID_->Text();
    const QString p = txtPRECUNID_->Text();
    // First the typed units and price on their own. If they pass but either cannot be read as an
    // exact number, the line is accepted.
    std::optional<RechazoLinea> rechazo = rechazoLinea(u, p, true);
    if (!rechazo) {
        const auto unidades = numeroExacto(u);
        const auto precio = numeroExacto(p);
        if (!unidades || !precio)
            return true;
        const auto total = invoices::limites::totalConLinea(
            {CodEmpresa, CodContrato, TipoFactura, AnyoFactura, NumFactura, LetraFactura, NumFacturaUsuario}, orden,
            invoices::limites::LineaTecleada{*precio, *unidades});
        // Accepted when no total comes back or the invoice total with this line stays within the
        // money limit; otherwise, the refusal names the invoice total.
        if (!total || platform::withinMoneyLimit(*total))
            return true;
        rechazo = rechazoPor(*precio, *unidades, true, QStringLiteral("el total de la factura"));
    }
    // The focus goes to the box the refusal is about before the message shows.
    if (rechazo->porPrecio)
        txtPRECUNID_->SetFocus();
    else
        txtNUNID_->SetFocus();
    platform::MsgBox(rechazo->texto, mb::Exclamation, app::appTitle());
    return false;
}

bool frmFACTURASPAGADORDETALLES::confirmaCambioDeLoCargado() const
{
    // Marked by a remittance left half done: the bank has charged nothing.
    if (const QString remesa = invoices::Recibos::RemesaSinTerminarDeLaFactura(
            CodEmpresa, CodContrato, TipoFactura, AnyoFactura, NumFactura, LetraFactura, NumFacturaUsuario);
        !remesa.isEmpty())
        return invoices::Recibos::confirmaReciboSinTerminar(remesa, invoices::Recibos::CorreccionFactura::Detalles);
    return billing::RecibosEnviados::confirma(
        billing::RecibosEnviados::cuenta(billing::RecibosEnviados::criterioFactura(CodEmpresa, CodContrato, TipoFactura, AnyoFactura,
                                                                 NumFactura, LetraFactura, NumFacturaUsuario)),
        billing::RecibosEnviados::Operacion::CambiarFactura);
}

void frmFACTURASPAGADORDETALLES::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        // Same order as the key table in the constructor; COD_USU takes CodUsuario as a number.
        const QStringList valores = {CodEmpresa, CodContrato, TipoFactura, AnyoFactura,
                                     NumFactura, LetraFactura, NumFacturaUsuario, QString::number(CodUsuario)};
        for (int i = 0; i < clave_.size(); ++i)
            clave_[i]->setText(valores[i]);
        txtNUNID_->setText(unidades(1));
        chkNORECIBO_->setValue(0);
    });
}

void frmFACTURASPAGADORDETALLES::clearContext()
{
    // Every public property back to its declared default; ConceptoCambiado_ and colocada_ are not
    // reset.
    CodEmpresa.clear();
    CodContrato.clear();
    TipoFactura.clear();
    AnyoFactura.clear();
    NumFactura.clear();
    LetraFactura.clear();
    NumFacturaUsuario.clear();
    CodUsuario = 0;
    CodConcepto.clear();
    DescripcionLinea.clear();
    NuevoRegistro = false;
    OrdenDetalles.clear();
    PosIzquierda = 0;
    PosSuperior = 0;
}

void frmFACTURASPAGADORDETALLES::closeEvent(QCloseEvent* event)
{
    // Closing is handled as for a line window of the payer-invoice window.
    closeAsLineWindow(event, kVentanaFactura);
}

} // namespace invoices
