/*
 * Builds a short payer window: a header with the company, the contract and the contract
 * description, the payer's names, NIF, notes and mark bound to the payers query, and the record
 * navigator beside OK and Cancel. formLoad takes the working contract, opens that contract's
 * payers for NifPagador, links the navigator's search window, and may start a new row. OK goes
 * through ValidadoRegistro, saves, then reads the payer back by NIF before it publishes the NIF
 * and sets accepted_. closeEvent reads accepted_ to decide whether pending edits must be
 * cancelled. shown_ lets only the first showing schedule the deferred activation.
 */
#include "payers/frmPAGADORES_CORTO.h"
#include "payers/ConsultasFichaPagador.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/FGenerales.h"
#include "app/Globales.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "payers/PayerWindowParts.h"
#include "forms/BuscaPersonas.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace payers {

namespace db = platform::db;
namespace mb = platform::mb;
namespace G = app::Globales;
using forms::fgen;
using forms::mensajes;
using namespace forms::campos;
using forms::campos::text;

namespace {

// The form the navigator's search opens; frmPagadores uses the same name for its search.
const QString kBuscaPagador = QStringLiteral("frmBUSCAPAGADOR");

// Loading passes over these and goes on with its next step.
template <class F>
void loadStep(F&& step)
{
    // Errors outside this list are not swallowed here, so they reach the catch in formLoad, which
    // reports them and unloads the window.
    platform::ignoringErrors({2448, 2455, 2478, 3021, 7951}, std::forward<F>(step));
}

} // namespace

frmPAGADORES_CORTO::frmPAGADORES_CORTO(QWidget* parent) : RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Pagadores"));

    // Company and contract are bound to COD_EMPRESA and COD_CTO, so a new row stores what these
    // boxes hold. The description box is left unbound and is filled only by CargaOBJ_CTO.
    txtCOD_EMPRESA_ = headerBox(this, QStringLiteral("txtCOD_EMPRESA"), 3, true);
    txtCOD_CTO_ = headerBox(this, QStringLiteral("txtCOD_CTO"), 5, true);
    txtObjContrato_ = headerBox(this, QStringLiteral("txtObjContrato"), 60, true);
    bindField(*txtCOD_EMPRESA_, QStringLiteral("COD_EMPRESA"));
    bindField(*txtCOD_CTO_, QStringLiteral("COD_CTO"));

    // Row 0 holds company and contract, and row 1 the description across columns 1 to 3. addFields
    // places the payer fields in rows 2 to 5.
    auto* grid = new QGridLayout;
    addRow(*grid, 0, QStringLiteral("Empresa:"), txtCOD_EMPRESA_);
    addRow(*grid, 0, QStringLiteral("Nº Obra:"), txtCOD_CTO_, 1);
    grid->addWidget(txtObjContrato_, 1, 1, 1, 3);
    addFields(this, *grid, {
        text("txtAPELLIDOS_0", 35).into(txtAPELLIDOS0_).bind("APELLIDO1_PAG").named("Primer Apellido")
            .label("1º Apellido:").at(2),
        text("txtAPELLIDOS_1", 35).into(txtAPELLIDOS1_).bind("APELLIDO2_PAG").named("Segundo Apellido")
            .label("2º Apellido:").at(2, 1),
        text("txtNombre", 35).into(txtNombre_).bind("NOMBRE_PAG").named("Nombre del Pagador").label("Nombre:").at(3),
        masked("MkNIF", kMascaraNIF).into(MkNIF_).bind("NIF_PAG").named("N.I.F. del Pagador").label("N.I.F.:")
            .at(3, 1),
        notes("OBSV1").into(OBSV1_).bind("OBSV1_PAG").label("Observaciones:").at(4, 0, 3),
        check("ChkMARCA", QString()).into(ChkMARCA_).bind("MARCA1_PAG").label("Marca:").at(5),
    });
    // The input columns 1 and 3 take the extra width, and the label columns keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* cmdOK = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The generic close button is hidden, so OK and Cancel are the only buttons that leave the
    // window.
    cmdClose()->hide();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NavegadorReg1());
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(bottom);
    // Must run after addFields, because it dereferences the member pointers that addFields fills.
    connectEvents(*cmdOK, *cmdCancel);
    // The window adds one payer and hands it back: "Nuevo" starts no
    // second one while it is typed.
    NavegadorReg1()->setOffersNewWhileAdding(false);
}

void frmPAGADORES_CORTO::connectEvents(QPushButton& cmdOK, QPushButton& cmdCancel)
{
    keyFilter(*txtAPELLIDOS0_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtAPELLIDOS1_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtNombre_, &app::FGenerales::MayusculasNombre);

    using platform::controls::BoundWidget;
    connect(MkNIF_, &BoundWidget::LostFocus, this, [this] { MkNIF_LostFocus(); });
    // Only a change of contract code reloads the description here. The company box has no such
    // connection in this window.
    connect(txtCOD_CTO_, &BoundWidget::Change, this, [this] { CargaOBJ_CTO(); });
    connect(&cmdOK, &QPushButton::clicked, this, [this] {
        // Validation, Update and the read-back all run inside this guarded call, so an exception
        // from any of them is reported under "cmdOK_Click" and does not leave the slot.
        errorContext().guarded("cmdOK_Click", app::appTitle(), [this] { cmdOK_Click(); });
    });
    connect(&cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The navigator reports whether the search window was shown. Only then is activation rerun to
    // move the focus and requery.
    connect(NavegadorReg1(), &regista::RecordNavigator::ClickBusqAfter, this, [this](bool shown) {
        if (shown)
            Form_Activate();
    });
}

void frmPAGADORES_CORTO::formLoad()
{
    try {
        // Reset on every load: a window reused after an earlier OK would otherwise keep accepted_
        // set, and closeEvent would skip cancelling its edits.
        accepted_ = false;
        if (!forms::tomaContratoDeTrabajo(CodEmpresa, CodContrato)) {
            // Without a contract a payer has nowhere to go.
            mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }
        // The query is limited to CodEmpresa, CodContrato and NifPagador. When it finds nothing,
        // the next step starts a new row.
        loadStep([&] { loadRecordSource(consultaFichaPagadores(CodEmpresa, CodContrato, NifPagador), false); });
        loadStep([&] {
            NavegadorReg1()->setAllowBuscar(true);
            NavegadorReg1()->setBuscarConCambios(true);
            forms::buscaCon(*NavegadorReg1(), kBuscaPagador);
            NavegadorReg1()->ControlesNav();
        });
        // A new row starts when nothing was found, or when NuevoRegistro and LlamadoDesdeUsuarios
        // are both set. NuevoRegistro alone with rows found adds nothing. Example: a user window
        // passes a NIF that already exists; a new row still starts, and ValidadoRegistro will then
        // refuse to save the duplicate.
        loadStep([&] {
            auto rs = DatPrimaryRs().Recordset();
            const bool fromUsers = NuevoRegistro && LlamadoDesdeUsuarios;
            if (rs->RecordCount() == 0 || fromUsers)
                empiezaPagadorNuevo(fromUsers);
        });
    } catch (const std::exception& failure) {
        // Any error that loadStep does not ignore, or one thrown outside a step, is shown, and the
        // window is unloaded rather than left half loaded.
        muestraErrorDeCarga(failure);
        platform::unloadForm(this);
    }
}

void frmPAGADORES_CORTO::empiezaPagadorNuevo(bool paraUsuarios)
{
    // AddNew must come first, so that ValoresPorDefecto writes its defaults into the new row and
    // not into the row shown before.
    DatPrimaryRs().Recordset()->AddNew();
    ValoresPorDefecto();
    if (paraUsuarios) {
        // ValoresPorDefecto only fills an empty NIF box. For the user windows, the passed NIF
        // overwrites whatever the box holds.
        if (!NifPagador.isEmpty())
            MkNIF_->setText(NifPagador);
        // Cleared so that an earlier selection is not handed back if this new payer is then
        // cancelled.
        G::NifPagadorSeleccionado.clear();
    }
    NavegadorReg1()->ControlesNav();
    // Counts the new row as changed, so the navigator's search first asks whether to save it.
    markChanged();
}

void frmPAGADORES_CORTO::deshacerCambios()
{
    auto rs = DatPrimaryRs().Recordset();
    // Read before the base undo, because undoing leaves add mode and the earlier state would be
    // lost.
    const bool adding = rs && rs->State() == db::adStateOpen && rs->EditMode() == db::adEditAdd;
    RecordWindow::deshacerCambios();
    if (!adding || !(NuevoRegistro && LlamadoDesdeUsuarios))
        return;
    errorContext().guarded("Form_KeyDown", app::appTitle(), [this] {
        auto rs = DatPrimaryRs().Recordset();
        // A new row is added again only when the base undo really left add mode. If the undo kept
        // the row in add mode, no second AddNew is made.
        if (rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditAdd)
            empiezaPagadorNuevo(true);
    });
}

void frmPAGADORES_CORTO::CargaOBJ_CTO()
{
    errorContext().guarded("CargaOBJ_CTO", app::appTitle(), [this] {
        muestraDescripcionContrato(*txtObjContrato_, txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text());
    });
}

void frmPAGADORES_CORTO::MkNIF_LostFocus()
{
    errorContext().guarded("MkNIF_LostFocus", app::appTitle(), [this] {
        // A true result from the length check stops the correction; the check itself reports the
        // problem.
        if (fgen().LongitudExacta(*MkNIF_, true, 0))
            return;
        const QString typed = MkNIF_->ClipText();
        if (typed.isEmpty())
            return;
        // The box's Value is corrected and then compared with the clipped text. The box is
        // rewritten, and the row marked changed, only when the two differ, so leaving a NIF that
        // is already correct does not dirty the row.
        const QString corrected = fgen().Verifica_NIF(platform::CStr(MkNIF_->Value()), true);
        if (corrected != typed) {
            MkNIF_->setText(corrected);
            markChanged();
        }
    });
}

void frmPAGADORES_CORTO::ActualizaForm()
{
    errorContext().guarded("ActualizaForm", app::appTitle(), [this] {
        auto rs = DatPrimaryRs().Recordset();
        // A requery would drop unsaved edits or a row being added, so it runs only on a saved,
        // unchanged current row.
        if (!rs || rowChanged() || !hasCurrentRow() || rs->EditMode() != db::adEditNone)
            return;
        requeryKeepingRow(*rs);
        // The navigator's Deshacer(false) follows the requery, and any error it raises is ignored.
        platform::ignoringErrors(platform::anyError, [this] { NavegadorReg1()->Deshacer(false); });
    });
}

void frmPAGADORES_CORTO::Form_Activate()
{
    errorContext().guarded("Form_Activate", app::appTitle(), [this] {
        // Both deferred calls and navigator signals reach this method, and the form may be
        // unloaded by then, so nothing runs unless it is loaded.
        if (!platform::isFormLoaded(formName()))
            return;
        QWidget* focused = QApplication::focusWidget();
        // Decided before SetFocus moves the caret. This is true when nothing had focus, or when
        // focus was outside the first surname box and its children.
        const bool moved = !focused || (focused != txtAPELLIDOS0_ && !txtAPELLIDOS0_->isAncestorOf(focused));
        txtAPELLIDOS0_->SetFocus();
        // The caret put in a saved payer's surname the clerk did not choose:
        // what is typed begins a new payer.
        if (moved && hasCurrentRow() && !rowChanged()
            && DatPrimaryRs().Recordset()->EditMode() != db::adEditAdd)
            keepShownRecordFromKeys();
        ActualizaForm();
    });
}

void frmPAGADORES_CORTO::showEvent(QShowEvent* event)
{
    RecordWindow::showEvent(event);
    // Only the first showing schedules activation. Later re-showings rely on the navigator's
    // search signal.
    if (shown_)
        return;
    shown_ = true;
    // A zero-delay timer runs once the event loop has processed the showing, so the focus move
    // lands on a visible window.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

bool frmPAGADORES_CORTO::ValidadoRegistro()
{
    // The result stays false unless every check passes; a thrown error also yields false.
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = fgen();
        if (f.Requerido(*txtAPELLIDOS0_) || f.Requerido(*txtNombre_) || f.LongitudExacta(*MkNIF_, false))
            return;
        // The count includes the stored row itself when its NIF is unchanged, so adding allows 0
        // matches and editing allows 1. For example, adding NIF X while X exists gives n = 1 > 0,
        // which is refused. Editing payer X gives n = 1, which passes. A second stored X while
        // editing gives n = 2, which is refused.
        const std::int32_t n = pagadoresConNif(txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text(), MkNIF_->ClipText());
        const bool adding = DatPrimaryRs().Recordset()->EditMode() == db::adEditAdd;
        if (n > (adding ? 0 : 1)) {
            platform::MsgBox(
                QStringLiteral("No es posible guardar los datos porque el NIF del Pagador ya existe en la base de datos."),
                mb::Exclamation, app::appTitle());
            MkNIF_->SetFocus();
            return;
        }
        result = true;
    });
}

void frmPAGADORES_CORTO::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        empresaContratoPorDefecto(*txtCOD_EMPRESA_, *txtCOD_CTO_, CodEmpresa, CodContrato);
        // Only an empty box takes NifPagador, so a NIF that was already typed survives.
        if (!NifPagador.isEmpty() && MkNIF_->ClipText().isEmpty())
            MkNIF_->setText(NifPagador);
        ChkMARCA_->setValue(platform::controls::vbUnchecked);
    });
}

void frmPAGADORES_CORTO::cmdOK_Click()
{
    if (!ValidadoRegistro())
        return;
    auto rs = DatPrimaryRs().Recordset();
    // Update runs only when the row is being edited or added, so an unchanged row is not saved
    // again.
    if (rs->EditMode() != db::adEditNone)
        rs->Update();
    NavegadorReg1()->Deshacer(false);
    // Read after Update, so the NIF that is searched for and handed back is the one that was
    // stored.
    const QString nif = MkNIF_->ClipText();
    // Read back once: a payer that cannot be read was not stored.
    if (app::FBDatos::PagadorDeNIF(txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text(), nif).isEmpty()) {
        mensajes().MsjNoEsPosibleRealizarOperacionMasTexto(
            QStringLiteral("El Pagador no se ha guardado en la base de datos."));
        return;
    }
    // The global is set only after a successful read-back. accepted_ is set before close() so that
    // closeEvent does not cancel what was just saved.
    G::NifPagadorSeleccionado = nif;
    accepted_ = true;
    close();
}

void frmPAGADORES_CORTO::cmdCancel_Click()
{
    close();
}

void frmPAGADORES_CORTO::clearContext()
{
    // Clears the values the opener set before loading.
    CodEmpresa.clear();
    CodContrato.clear();
    NifPagador.clear();
    LlamadoDesdeUsuarios = false;
}

void frmPAGADORES_CORTO::closeEvent(QCloseEvent* event)
{
    if (!accepted_) {
        // Cancel and the frame store nothing.
        NavegadorReg1()->Deshacer(false);
        platform::ignoringErrors(platform::anyError, [&] {
            auto rs = DatPrimaryRs().Recordset();
            // CancelUpdate runs only on an open recordset that is in edit mode. Its errors are
            // ignored so that they cannot stop the window from closing.
            if (rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone)
                rs->CancelUpdate();
        });
    }
    RecordWindow::closeEvent(event);
}

} // namespace payers
