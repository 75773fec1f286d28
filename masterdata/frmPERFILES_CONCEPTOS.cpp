/*
 * Lays out the line's fields in one row, fills the concept list and loads the chosen lines on
 * load, and keeps the shown description, unit price and amount in step through Change handlers and
 * navigator moves. Only the concept, the units and the three hidden keys are bound; description,
 * price and amount are computed for display. ValoresPorDefecto writes the window's keys and 1 unit
 * into the bound fields, and ValidadoRegistro decides whether the line may be saved.
 */
#include "masterdata/frmPERFILES_CONCEPTOS.h"

#include "forms/ImporteCajasLinea.h"
#include "forms/Libreria.h"
#include "masterdata/ProfileQueries.h"
#include "forms/RecordFields.h"
#include "forms/RowToWrite.h"
#include "forms/NumeroEnCaja.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"
#include "regista/RegistaReg1.h"
#include "shell/FForm.h"
#include "platform/ValueText.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

namespace mb = platform::mb;
using platform::Variant;
using platform::controls::BoundWidget;
using platform::controls::FormsComboBox;
using namespace perfiles;
using namespace forms::campos;

frmPERFILES_CONCEPTOS::frmPERFILES_CONCEPTOS(QWidget* parent) : forms::RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Conceptos del Perfil"));

    // The line's fields in one row under their captions, the key hidden.
    auto* fields = new QGridLayout;
    // Description, price and amount have no bind, so nothing shown in them is stored;
    // ActualizaDescripcion and ActualizaTotal refill them. The hidden key boxes are bound, so a
    // line is saved under the company, contract and profile they hold.
    addFields(this, *fields, {
        own([](QWidget* parent) { return conceptCombo(parent, platform::controls::fmStyleDropDownList); })
            .into(CmbF_COD_CONCEPTO_).bind("COD_CONCEPTO").named("Concepto").label("Concepto")
            .at(1, underLabel(0)),
        text("txtDESCRIPCION", 35).readOnly(kShownOnly).into(txtDESCRIPCION_).label("Descripción")
            .at(1, underLabel(1)),
        own([](QWidget* parent) { return unitsBox(parent, QStringLiteral("txtNUNID_CONCEPTO")); })
            .into(txtNUNID_CONCEPTO_).bind("NUNI_CONCEPTO").label("Nº Un.").at(1, underLabel(2)),
        text("txtPRECUNID", 0).readOnly({.skipsFocus = true, .right = true}).into(txtPRECUNID_).label("Precio")
            .at(1, underLabel(3)),
        text("txtIMPORTE", 0).readOnly({.skipsFocus = true, .right = true}).into(txtIMPORTE_).label("Importe")
            .at(1, underLabel(4)),
        text("txtCOD_EMPRESA", 3).into(txtCOD_EMPRESA_).bind("COD_EMPRESA").hidden(),
        text("txtCOD_CTO", 5).into(txtCOD_CTO_).bind("COD_CTO").hidden(),
        text("txtCOD_PERFIL", 5).into(txtCOD_PERFIL_).bind("COD_PERFIL").hidden(),
    });
    fields->setColumnStretch(1, 1);
    cmdClose()->setText(QStringLiteral(" Cerrar"));

    auto* bottom = new QHBoxLayout;
    addNavigatorBar(*bottom);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(fields);
    outer->addLayout(bottom);
    resize(640, 110);
    // Runs after addFields has filled the member pointers through into(); connecting earlier would
    // connect null widgets.
    connectEvents();
}

void frmPERFILES_CONCEPTOS::connectEvents()
{
    // The description goes first because it sets the unit price that ActualizaTotal then reads.
    connect(CmbF_COD_CONCEPTO_, &BoundWidget::Change, this, [this] {
        ActualizaDescripcion();
        ActualizaTotal();
    });
    connect(txtNUNID_CONCEPTO_, &BoundWidget::Change, this, [this] { ActualizaTotal(); });
    connect(txtPRECUNID_, &BoundWidget::Change, this, [this] { ActualizaTotal(); });
    // The key code is passed by reference, so Solo_Numero can change or drop it before it reaches
    // the box.
    connect(txtNUNID_CONCEPTO_, &BoundWidget::KeyPress, this,
            [](int& keyAscii) { forms::fgen().Solo_Numero(keyAscii, false, true); });
    forms::compruebaNumeroAlSalir(*txtNUNID_CONCEPTO_);
    // The amount is not bound, so after every move it is recomputed for the new current line.
    connect(NavegadorReg1(), &regista::RecordNavigator::rsMoveComplete, this,
            [this](platform::db::EventReasonEnum, const platform::VbError*, platform::db::EventStatusEnum&,
                   platform::db::Recordset&) { ActualizaTotal(); });
}

void frmPERFILES_CONCEPTOS::formLoad()
{
    errorContext().guarded("Form_Load", app::appTitle(), [this] {
        FormsComboBox& combo = *CmbF_COD_CONCEPTO_;
        forms::campos::columnasListaConceptos(combo);
        if (!forms::tomaContratoDeTrabajo(CodEmpresa, CodContrato)) {
            // A line belongs to a profile of a contract.
            forms::mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }
        // The list is filled before the lines load because ActualizaDescripcion reads the name and
        // price from the combo's columns.
        forms::campos::cargaListaConceptos(combo, consultaListaConceptos(CodEmpresa, CodContrato));
        loadRecordSource(consultaLineas(CodEmpresa, CodContrato, CodPerfil, CodConcepto), false);
        ActualizaDescripcion();
        ActualizaTotal();
        if (DatPrimaryRs().Recordset()->RecordCount() == 0)
            NavegadorReg1()->RecordNew();
    });
}

void frmPERFILES_CONCEPTOS::ActualizaDescripcion()
{
    errorContext().guarded("ActualizaDescripcion", app::appTitle(), [this] {
        // With a concept chosen, the name comes from list column 1 and the price from column 3
        // through precioDeLista.
        if (!platform::textOrEmpty(CmbF_COD_CONCEPTO_->Value()).isEmpty()) {
            txtDESCRIPCION_->setText(platform::textOrEmpty(CmbF_COD_CONCEPTO_->Column(1)));
            txtPRECUNID_->setText(precioDeLista(CmbF_COD_CONCEPTO_->Column(3)));
        } else {
            txtDESCRIPCION_->setText(QString());
            txtPRECUNID_->setText(euros(Variant(0)));
            // Units are reset to 1 only when onRowToWrite holds for the record set, so browsing
            // saved lines does not change their units.
            if (forms::onRowToWrite(DatPrimaryRs()))
                txtNUNID_CONCEPTO_->setText(unidades(1));
        }
    });
}

void frmPERFILES_CONCEPTOS::ActualizaTotal()
{
    errorContext().guarded("ActualizaTotal", app::appTitle(), [this] {
        using namespace forms::importes;
        // The units come from the box's value through valorDeCaja; the price is resolved by
        // precioConcepto from company, contract and concept, with the shown price text as its last
        // argument.
        txtIMPORTE_->setText(importeLinea(
            valorDeCaja(*txtNUNID_CONCEPTO_),
            precioConcepto(CodEmpresa, CodContrato, platform::textOrEmpty(CmbF_COD_CONCEPTO_->Value()),
                           txtPRECUNID_->Text())));
    });
}

bool frmPERFILES_CONCEPTOS::ValidadoRegistro()
{
    // result starts false, so every early return refuses the line. The checks run in order:
    // concept chosen, units given, units numeric, then rechazoLinea on units and price.
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = forms::fgen();
        if (conceptoSinElegir(*CmbF_COD_CONCEPTO_) || f.Requerido(*txtNUNID_CONCEPTO_))
            return;
        if (!forms::numeroEnCaja(*txtNUNID_CONCEPTO_))
            return;
        // The focus goes back to the units before the message, so the user can correct them at
        // once.
        if (const auto rechazo = forms::importes::rechazoLinea(txtNUNID_CONCEPTO_->Text(), txtPRECUNID_->Text(), false)) {
            txtNUNID_CONCEPTO_->SetFocus();
            platform::MsgBox(rechazo->texto, platform::mb::Exclamation, app::appTitle());
            return;
        }
        result = true;
    });
}

void frmPERFILES_CONCEPTOS::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        // Copies the window's keys into the hidden bound fields, so the line is saved under the
        // opened profile, and starts the units at 1.
        txtCOD_EMPRESA_->setText(CodEmpresa);
        txtCOD_CTO_->setText(CodContrato);
        txtCOD_PERFIL_->setText(CodPerfil);
        txtNUNID_CONCEPTO_->setText(unidades(1));
    });
}

void frmPERFILES_CONCEPTOS::clearContext()
{
    CodEmpresa.clear();
    CodContrato.clear();
    CodPerfil.clear();
    CodConcepto.clear();
}

void frmPERFILES_CONCEPTOS::closeEvent(QCloseEvent* event)
{
    closeAsLineWindow(event, QStringLiteral("frmPERFILES"));
}

} // namespace masterdata
