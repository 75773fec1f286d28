/*
 * Edits one user's concept lines. The grid and the bound fields share DatPrimaryRs, and the
 * navigator drives add, save, undo and move. Deletes go through EliminaRegistro and
 * cmd2EliminarTodos_Click as direct SQL, and after any delete, save or undo ActualizaGrid rebinds
 * the data and restores sort and position. Each change to concept, units, price or the own-price
 * check recomputes the line amount through ActualizaTotal, while TotalConceptos sums all lines.
 * CodEmpresa, CodContrato and CodUsuario must be set before formLoad, which refuses to open
 * without a work contract.
 */
#include "users/frmUSUARIOS_CONCEPTOS.h"

#include "users/ConceptosDePerfil.h"
#include "users/ColumnasConceptosUsuario.h"
#include "users/ConceptosUsuario.h"
#include "users/DatosConceptosUsuario.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "forms/ImporteCajasLinea.h"
#include "forms/ImportesLinea.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "forms/RowToWrite.h"
#include "forms/NumeroEnCaja.h"
#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/HostContract.h"
#include "regista/RegistaReg1.h"
#include "shell/FForm.h"
#include "shell/GridMenu.h"
#include "shell/VentanasPorNombre.h"
#include "platform/ValueText.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace users {

namespace db = platform::db;
namespace mb = platform::mb;
using forms::fgen;
using forms::mensajes;
using platform::Variant;
using platform::controls::BoundTextBox;
using platform::controls::BoundWidget;
using platform::controls::DataGrid;
using platform::controls::FormsComboBox;
using namespace forms::campos;
using namespace conceptos;

namespace {

// The grid's "no current row" while it is being rebound.
constexpr int kErrorSinFila = 6152;

} // namespace

// Order matters: buildGrid inserts into the layout buildFields created, and connectEvents needs
// every widget to exist.
frmUSUARIOS_CONCEPTOS::frmUSUARIOS_CONCEPTOS(QWidget* parent) : RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Conceptos del Usuario"));
    buildFields();
    buildGrid();
    connectEvents();
    resize(760, 520);
}

void frmUSUARIOS_CONCEPTOS::buildFields()
{
    auto* header = new QGridLayout;
    addFields(this, *header, {
        text("txtEMPRESA", 0).readOnly(kShownOnly).into(txtEMPRESA_).label("Empresa:").at(0),
        text("txtOBRA", 0).readOnly(kShownOnly).into(txtOBRA_).label("Nº Obra:").at(0, 1),
        text("txtUsuario", 0).readOnly(kShownOnly).into(txtUsuario_).label("Usuario:").at(1, 0, 3),
    });

    // The line under its captions; the own-price box lies over the
    // standard-price box (one shows at a time); the key hidden.
    auto* fields = new QGridLayout;
    // Concept, name, units, price and amount share row 1; the dates go on row 4 and the notes on
    // row 6, spanning 5 columns.
    addFields(this, *fields, {
        own([](QWidget* parent) {
            auto* combo = new FormsComboBox(parent);
            combo->setObjectName(QStringLiteral("CmbF_COD_CONCEPTO"));
            combo->setStyle(platform::controls::fmStyleDropDownList);
            combo->setMatchEntry(platform::controls::fmMatchEntryComplete);
            combo->setMaxLength(5);
            return combo;
        }).into(CmbF_COD_CONCEPTO_).bind("COD_CONCEPTO").label("Concepto").at(1, underLabel(0)),
        text("txtDESCRIPCION", 0).readOnly(kShownOnly).into(txtDESCRIPCION_).label("Nombre")
            .at(1, underLabel(1)),
        own([](QWidget* parent) { return unitsBox(parent, QStringLiteral("txtNUNID_CONCEPTO")); })
            .into(txtNUNID_CONCEPTO_).bind("NUNID_CONCEPTOUSU").label("Nº Un.").at(1, underLabel(2)),
        text("txtPRECUNID", 0).readOnly({.skipsFocus = true, .right = true}).into(txtPRECUNID_).label("Precio")
            .at(1, underLabel(3)),
        text("txtPRECUNID_USUARIO", 0).setUp<BoundTextBox>([](BoundTextBox& box) {
            box.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            box.setDataFormat(QStringLiteral("#,##0.00 €"));
        }).into(txtPRECUNID_USUARIO_).bind("PRECIO_CONCEPTOUSU").at(1, inColumn(3)),
        check("chkESPREUSU_CONCEPTOUSU", "¿Es precio de Usuario?").into(chkESPREUSU_).bind("ESPREUSU_CONCEPTOUSU")
            .at(2, inColumn(3), 2),
        text("txtIMPORTE", 0).readOnly({.skipsFocus = true, .right = true}).into(txtIMPORTE_).label("Importe")
            .at(1, underLabel(4)),
        date("DTP_FINI", "Fecha de Inicio").into(DTP_FINI_).bind("FECHAINI_CONCEPTOUSU").label("Fecha de Inicio")
            .at(4, underLabel(0)),
        date("DTP_FFIN", "Fecha de Finalización").into(DTP_FFIN_).bind("FECHAFIN_CONCEPTOUSU")
            .label("Fecha de Finaliz.").at(4, underLabel(1)),
        notes("txtOBSV_FACTPAGDET").into(txtOBSV_).bind("OBSV1_CONCEPTOUSU").label("Observaciones:")
            .at(6, underLabel(0), 5),
        text("txtCOD_EMPRESA", 3).into(txtCOD_EMPRESA_).bind("COD_EMPRESA").hidden(),
        text("txtCOD_CTO", 5).into(txtCOD_CTO_).bind("COD_CTO").hidden(),
        text("txtCOD_USU", 0).into(txtCOD_USU_).bind("COD_USU").hidden(),
    });
    fields->setColumnStretch(1, 1);
    txtOBSV_->setMaximumHeight(60);

    txtIMPTOT_ = shownBox(this, QStringLiteral("txtIMPTOT"), 0, true);
    cmd2AnadirPerfil_ = new QPushButton(QStringLiteral(" Añadir de Perfil"), this);
    cmd2AnadirPerfil_->setObjectName(QStringLiteral("cmd2AñadirPerfil"));
    cmd2EliminarTodos_ = new QPushButton(QStringLiteral("Eliminar Todos"), this);
    cmd2EliminarTodos_->setObjectName(QStringLiteral("cmd2EliminarTodos"));
    cmdClose()->setText(QStringLiteral(" Cerrar"));

    auto* totals = new QHBoxLayout;
    totals->addWidget(cmd2AnadirPerfil_);
    totals->addWidget(cmd2EliminarTodos_);
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("Importe Total:"), this));
    totals->addWidget(txtIMPTOT_);

    auto* bottom = new QHBoxLayout;
    addNavigatorBar(*bottom);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(header);
    outer->addLayout(fields);
    outer->addLayout(totals);
    outer->addLayout(bottom);
}

void frmUSUARIOS_CONCEPTOS::buildGrid()
{
    grdDataGridCONCEPTOS_ = new DataGrid(this);
    grdDataGridCONCEPTOS_->setObjectName(QStringLiteral("grdDataGridCONCEPTOS"));
    DataGrid& grid = *grdDataGridCONCEPTOS_;
    columnasConceptosUsuario(grid, VistaConceptos::Ventana);
    // The outer layout holds header, fields, totals and bottom at indices 0–3, so index 2 puts the
    // grid between fields and totals, and stretch 1 gives it any extra height.
    qobject_cast<QVBoxLayout*>(layout())->insertWidget(2, &grid, 1);
}

void frmUSUARIOS_CONCEPTOS::connectEvents()
{
    // Description runs first because it refreshes txtPRECUNID, which ActualizaTotal then reads as
    // the standard price.
    connect(CmbF_COD_CONCEPTO_, &BoundWidget::Change, this, [this] {
        ActualizaDescripcion();
        ActualizaTotal();
    });
    // Any input to the line amount recomputes it; txtPRECUNID is included because
    // ActualizaDescripcion rewrites it.
    for (BoundWidget* amount : std::initializer_list<BoundWidget*>{txtNUNID_CONCEPTO_, txtPRECUNID_,
                                                                     txtPRECUNID_USUARIO_, chkESPREUSU_})
        connect(amount, &BoundWidget::Change, this, [this] { ActualizaTotal(); });
    // Both numeric boxes filter keys as typed and are checked again when focus leaves.
    for (BoundTextBox* number : {txtNUNID_CONCEPTO_, txtPRECUNID_USUARIO_}) {
        connect(number, &BoundWidget::KeyPress, this, [](int& keyAscii) { fgen().Solo_Numero(keyAscii, false, true); });
        forms::compruebaNumeroAlSalir(*number);
    }

    regista::RegistaReg1* nav = NavegadorReg1();
    // The navigator's own delete is cancelled; EliminaRegistro deletes by key with SQL and reloads
    // the grid itself.
    connect(nav, &regista::NavigatorControl::ClickDelBefore, this, [this](bool& boContinuar) {
        boContinuar = false;
        EliminaRegistro();
    });
    // Reloads only when the navigator reports success, so a failed save keeps the user's edits on
    // screen.
    for (auto after : {&regista::NavigatorControl::ClickDelAfter, &regista::NavigatorControl::ClickSaveAfter,
                       &regista::NavigatorControl::ClickUndoAfter}) {
        connect(nav, after, this, [this](bool ok) {
            if (ok)
                ActualizaGrid();
        });
    }
    // Only a provider-unspecified error whose source is not the cursor engine is read as a
    // duplicate concept key. It replaces the navigator's message and returns focus to the combo.
    connect(nav, &regista::NavigatorControl::OnError, this,
            [this](int number, const QString&, const QString& source, const QString&, const QString&, bool& mostrar) {
                if (number != platform::vberr::ProviderUnspecified
                    || source == QStringLiteral("Microsoft Cursor Engine"))
                    return;
                mostrar = false;
                platform::MsgBox(
                    QStringLiteral("El \"Concepto\" ya existe. No es posible añadir un concepto duplicado."),
                    mb::Exclamation, app::appTitle());
                platform::ignoringErrors(platform::anyError, [this] { CmbF_COD_CONCEPTO_->SetFocus(); });
            });
    // A pending edit blocks leaving the row: the move is cancelled after the save-first message.
    connect(nav, &regista::RecordNavigator::rsWillMove, this,
            [this](db::EventReasonEnum, db::EventStatusEnum& adStatus, db::Recordset& rs) {
                errorContext().guarded("datPrimaryRS_WillMove", app::appTitle(), [&] {
                    // The navigator's own moves come after the row was written.
                    if (rowChanged() && rs.EditMode() != db::adEditNone) {
                        mensajes().MsjGuardarCambiosAntesdeOperacion();
                        adStatus = db::adStatusCancel;
                    }
                });
            });
    // Cancelled or failed moves keep the current enable state; others re-evaluate it for the new
    // row.
    connect(nav, &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum& adStatus, db::Recordset&) {
                if (adStatus == db::adStatusErrorsOccurred || adStatus == db::adStatusCancel)
                    return;
                RevisaControles();
            });

    connect(cmd2EliminarTodos_, &QPushButton::clicked, this, [this] { cmd2EliminarTodos_Click(); });
    connect(cmd2AnadirPerfil_, &QPushButton::clicked, this, [this] { ConceptosDePerfil(); });

    DataGrid& grid = *grdDataGridCONCEPTOS_;
    shell::FForm::ConectaGrid(grid);
    // Button 2 (right) focuses the grid before anything else handles the click.
    connect(&grid, &DataGrid::MouseDown, this, [&grid](int button, int, double, double) {
        if (button == 2)
            grid.SetFocus();
    });
    // The grid writes no line by itself (the Enter past its last cell
    // would): lines are saved by the navigator, through ValidadoRegistro.
    connect(&grid, &DataGrid::BeforeUpdate, this, [this](bool& cancel) {
        errorContext().guarded("grdDataGridCONCEPTOS_BeforeUpdate", app::appTitle(), [&] {
            mensajes().MsjGuardarCambiosAntesdeOperacion();
        });
        cancel = true;
    });
    // Response 0 silences the grid's own message for these two errors.
    connect(&grid, &DataGrid::Error, this, [](int dataError, int& response) {
        // A move the window refused has had its message already.
        if (dataError == kErrorSinFila || dataError == platform::controls::dbgerr::Cancelled)
            response = 0;
    });
}

void frmUSUARIOS_CONCEPTOS::formLoad()
{
    errorContext().guarded("Form_Load", app::appTitle(), [this] {
        // Grid layout configuration is loaded before data is bound.
        shell::FForm::CargarConfiguracionGrid(*this, *grdDataGridCONCEPTOS_, true, false);
        FormsComboBox& combo = *CmbF_COD_CONCEPTO_;
        forms::campos::columnasListaConceptos(combo);
        // Closes the form at once without a work contract; closeEvent's no-recordset branch then
        // clears the context.
        if (!forms::tomaContratoDeTrabajo(CodEmpresa, CodContrato)) {
            // A user's concepts belong to one contract.
            mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }
        cargaListaConceptos(combo, consultaListaConceptos(CodEmpresa, CodContrato));

        // filtro_ selects this user's lines and is kept for cmd2EliminarTodos_Click.
        filtro_ = filtroConceptosUsuario(CodEmpresa, CodContrato, CodUsuario);
        recordSource_ = consultaVentanaConceptos(filtro_);
        txtEMPRESA_->setText(CodEmpresa);
        txtOBRA_->setText(CodContrato);
        // The caller may pass the name; it is looked up only when missing.
        if (NombreUsuario.isEmpty()) {
            NombreUsuario = nombreUsuario(CodEmpresa, CodContrato, CodUsuario);
        }
        txtUsuario_->setText(NombreUsuario);

        loadRecordSource(recordSource_, false);
        NavegadorReg1()->setTipoFormulario(regista::FrmTabla);
        // The grid is bound only after the navigator has its table mode.
        grdDataGridCONCEPTOS_->setDataSource(&DatPrimaryRs());
        // Reset before reading, so a failed read leaves the contract default as standard price.
        precioUsuarioDefecto_ = false;
        CargaPrecioUsuarioDefecto();
        // Fills total, description, line amount and enable state for the first row shown.
        TotalConceptos();
        ActualizaDescripcion();
        ActualizaTotal();
        RevisaControles();
    });
}

QString frmUSUARIOS_CONCEPTOS::current(const QString& column) const
{
    // const_cast is needed because DatPrimaryRs is non-const; a null column value reads as empty
    // text.
    auto rs = const_cast<frmUSUARIOS_CONCEPTOS*>(this)->DatPrimaryRs().Recordset();
    return platform::textOrEmpty(rs->value(column));
}

void frmUSUARIOS_CONCEPTOS::CargaPrecioUsuarioDefecto()
{
    errorContext().guarded("CargaPrecioUsuarioDefecto", app::appTitle(), [this] {
        Variant value;
        // Any failure reading the option leaves value empty, which means standard price.
        platform::ignoringErrors(platform::anyError, [&] {
            value = opcionPrecioPorDefecto(txtEMPRESA_->Text(), txtOBRA_->Text());
        });
        // Compared after toUpper, so "usuario" and "Usuario" both set own price as default; any
        // other text, such as an empty one, does not.
        precioUsuarioDefecto_ = platform::textOrEmpty(value).toUpper() == QStringLiteral("USUARIO");
    });
}

void frmUSUARIOS_CONCEPTOS::ActualizaDescripcion()
{
    errorContext().guarded("ActualizaDescripcion", app::appTitle(), [this] {
        // Column 1 of the selected combo row is the name and column 3 the standard price; a
        // concept without a price shows 0 €.
        if (!platform::textOrEmpty(CmbF_COD_CONCEPTO_->Value()).isEmpty()) {
            txtDESCRIPCION_->setText(platform::textOrEmpty(CmbF_COD_CONCEPTO_->Column(1)));
            // A long name shows its beginning.
            txtDESCRIPCION_->lineEdit()->setCursorPosition(0);
            const QString price = platform::textOrEmpty(CmbF_COD_CONCEPTO_->Column(3));
            txtPRECUNID_->setText(price.isEmpty() ? euros(0) : price);
        } else {
            txtDESCRIPCION_->setText(QString());
            txtPRECUNID_->setText(euros(0));
            // With no concept chosen on a row being written, units reset to 1.00 so a new line
            // starts with one unit.
            if (forms::onRowToWrite(DatPrimaryRs()))
                txtNUNID_CONCEPTO_->setText(platform::Format(Variant(1.0), QStringLiteral("#,##0.00")));
        }
    });
}

void frmUSUARIOS_CONCEPTOS::ActualizaTotal()
{
    errorContext().guarded("ActualizaTotal", app::appTitle(), [this] {
        // Only unchecked or checked compute an amount; any other check state shows 0 €.
        const int state = chkESPREUSU_->value();
        if (state == platform::controls::vbUnchecked || state == platform::controls::vbChecked) {
            using namespace forms::importes;
            const auto units = valorDeCaja(*txtNUNID_CONCEPTO_);
            // Checked uses the typed own price; otherwise precioConcepto is asked for the
            // concept's price, given the standard price text.
            const auto price = state == platform::controls::vbChecked
                                   ? valorDeCaja(*txtPRECUNID_USUARIO_)
                                   : precioConcepto(txtEMPRESA_->Text(), txtOBRA_->Text(),
                                                    platform::textOrEmpty(CmbF_COD_CONCEPTO_->Value()),
                                                    txtPRECUNID_->Text());
            // If either value is missing, the previous amount text stays as it was.
            if (units && price)
                txtIMPORTE_->setText(importeLinea(units, price));
        } else {
            txtIMPORTE_->setText(euros(0));
        }
        ControlPrecioVisible();
    });
}

void frmUSUARIOS_CONCEPTOS::ControlPrecioVisible()
{
    // Own price shows only when checked, standard price otherwise; both occupy one cell.
    const bool own = chkESPREUSU_->value() == platform::controls::vbChecked;
    txtPRECUNID_USUARIO_->setVisible(own);
    txtPRECUNID_->setVisible(!own);
}

void frmUSUARIOS_CONCEPTOS::TotalConceptos()
{
    errorContext().guarded("TotalConceptos", app::appTitle(), [this] {
        const auto rs = DatPrimaryRs().Recordset();
        // A missing, closed or empty recordset shows a 0 € total.
        if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0) {
            txtIMPTOT_->setText(euros(0));
            return;
        }
        // At BOF or EOF, or while adding, the last total is left unchanged.
        if (rs->isBOF() || rs->isEOF() || rs->EditMode() == db::adEditAdd)
            return;
        txtIMPTOT_->setText(euros(sumaTotalConceptos(rs)));
    });
}

void frmUSUARIOS_CONCEPTOS::ActualizaGrid()
{
    // Re-entry guard: the outer call sees 1 and runs; a nested call sees 2 or more and returns.
    // The counter goes back to 0 whether or not the reload succeeded.
    if (++recargas_ != 1)
        return;
    const bool ok = errorContext().guarded("ActualizaGrid", app::appTitle(), [this] {
        QString sort;
        Variant bookmark;
        // Sort and position are captured before the rebind; if reading fails they stay empty.
        platform::ignoringErrors(platform::anyError, [&] {
            auto rs = DatPrimaryRs().Recordset();
            sort = rs->Sort();
            bookmark = rs->Bookmark();
        });
        // The grid is detached while the data control is reconfigured and refreshed, and
        // reattached only after sort and position are restored.
        grdDataGridCONCEPTOS_->setDataSource(nullptr);
        forms::configureDataControl(DatPrimaryRs(), recordSource_);
        DatPrimaryRs().Refresh();
        NavegadorReg1()->setRecordset(DatPrimaryRs().Recordset());
        NavegadorReg1()->ControlesNav();
        NavegadorReg1()->Deshacer(false);
        platform::ignoringErrors(platform::anyError, [&] {
            auto rs = DatPrimaryRs().Recordset();
            // An empty sort or "0" counts as no sort and is not reapplied.
            if (!sort.isEmpty() && sort != QStringLiteral("0"))
                rs->setSort(sort);
        });
        // The saved row may have been deleted, so a failed bookmark restore is ignored.
        platform::ignoringErrors(platform::anyError, [&] { DatPrimaryRs().Recordset()->setBookmark(bookmark); });
        grdDataGridCONCEPTOS_->setDataSource(&DatPrimaryRs());
        TotalConceptos();
        RevisaControles();
    });
    Q_UNUSED(ok);
    recargas_ = 0;
}

void frmUSUARIOS_CONCEPTOS::RevisaControles()
{
    errorContext().guarded("RevisaControles", app::appTitle(), [this] {
        const auto rs = DatPrimaryRs().Recordset();
        // Enabled needs an open recordset. With zero records it also needs a row in progress: not
        // at BOF or EOF, and the edit mode neither none nor delete.
        bool enabled = rs && rs->State() == db::adStateOpen;
        if (enabled && rs->RecordCount() == 0) {
            const int mode = rs->EditMode();
            if (rs->isBOF() || rs->isEOF() || mode == db::adEditNone || mode == db::adEditDelete)
                enabled = false;
        }
        BloqueaControles(enabled);
    });
}

void frmUSUARIOS_CONCEPTOS::BloqueaControles(bool enabled)
{
    // Only the editable inputs are toggled; read-only displays and the navigator keep their state.
    for (QWidget* control : std::initializer_list<QWidget*>{CmbF_COD_CONCEPTO_, DTP_FINI_, DTP_FFIN_,
                                                            txtNUNID_CONCEPTO_, txtPRECUNID_USUARIO_, chkESPREUSU_,
                                                            txtOBSV_})
        control->setEnabled(enabled);
}

bool frmUSUARIOS_CONCEPTOS::precioDeUsuario() const
{
    // Every state other than unchecked counts as own price here, while ActualizaTotal computes an
    // amount only for checked or unchecked.
    return chkESPREUSU_->value() != platform::controls::vbUnchecked;
}

bool frmUSUARIOS_CONCEPTOS::ValidadoRegistro()
{
    // result starts false and becomes true only at the end; each check helper returning true means
    // a failed check and stops validation.
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = fgen();
        if (conceptoSinElegir(*CmbF_COD_CONCEPTO_) || f.Requerido(*DTP_FINI_)
            || f.FechaMayorIgualQue(*DTP_FFIN_, *DTP_FINI_) || f.Requerido(*txtNUNID_CONCEPTO_))
            return;
        if (!forms::numeroEnCaja(*txtNUNID_CONCEPTO_))
            return;
        // The own price is required and must be numeric only when own price is in use.
        if (precioDeUsuario()) {
            if (f.Requerido(*txtPRECUNID_USUARIO_))
                return;
            if (!forms::numeroEnCaja(*txtPRECUNID_USUARIO_))
                return;
        }
        const QString precio = precioDeUsuario() ? txtPRECUNID_USUARIO_->Text() : txtPRECUNID_->Text();
        // A rejection focuses the price box when porPrecio is set, otherwise the units box, before
        // showing its text.
        if (const auto rechazo = forms::importes::rechazoLinea(txtNUNID_CONCEPTO_->Text(), precio, precioDeUsuario())) {
            if (rechazo->porPrecio)
                txtPRECUNID_USUARIO_->SetFocus();
            else
                txtNUNID_CONCEPTO_->SetFocus();
            platform::MsgBox(rechazo->texto, platform::mb::Exclamation, app::appTitle());
            return;
        }
        result = true;
    });
}

void frmUSUARIOS_CONCEPTOS::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        // A new line starts on the user's sign-up date, or an empty date when none is found.
        fechaAlta_ = fechaAltaUsuario(CodEmpresa, CodContrato, CodUsuario);
        txtCOD_EMPRESA_->setText(CodEmpresa);
        txtCOD_CTO_->setText(CodContrato);
        txtCOD_USU_->setText(QString::number(CodUsuario));
        DTP_FINI_->setValue(fechaAlta_.isNull() ? Variant() : Variant(platform::CDate(fechaAlta_)));
        txtNUNID_CONCEPTO_->setText(platform::Format(Variant(1.0), QStringLiteral("#,##0.00")));
        txtPRECUNID_USUARIO_->setText(euros(0));
        // The contract's default decides whether a new line starts with its own price.
        chkESPREUSU_->setValue(precioUsuarioDefecto_ ? platform::controls::vbChecked : platform::controls::vbUnchecked);
        ActualizaTotal();
    });
}

void frmUSUARIOS_CONCEPTOS::EliminaRegistro()
{
    // Reported under the navigator event's name, since it replaces that event's delete.
    errorContext().guarded("NavegadorReg1_ClickDelBefore", app::appTitle(), [this] {
        if (refusesWhileChanged())
            return;
        auto rs = DatPrimaryRs().Recordset();
        // Needs a current row to identify the line.
        if (!rs || rs->RecordCount() == 0 || !hasCurrentRow())
            return;
        // DefaultButton2 makes No the default answer.
        if (platform::MsgBox(QStringLiteral("¿Desea eliminar el registro actual?"),
                             mb::YesNo | mb::Exclamation | mb::DefaultButton2, app::appTitle())
            != mb::Yes)
            return;
        // The line's key is company, contract, user, concept and start date; the date is passed as
        // the raw field value.
        const LineaConceptoUsuario linea{CodEmpresa, CodContrato, current(QStringLiteral("COD_USU")),
                                         current(QStringLiteral("COD_CONCEPTO")),
                                         rs->value(QStringLiteral("FECHAINI_CONCEPTOUSU"))};
        db::Connection& connection = *rs->ActiveConnection();
        // Errors are cleared first and exceptions swallowed, so failure is judged only by this
        // delete's entries in the connection's error list.
        connection.Errors().Clear();
        int deleted = 0;
        platform::ignoringErrors(platform::anyError, [&] { deleted = borraLineaConcepto(connection, linea); });
        if (connection.Errors().Count() > 0) {
            mensajes().MsjNoEsPosibleRealizarOperacionMasTexto(QString());
            return;
        }
        // Reloads even when no row was deleted; the confirmation shows only when at least one row
        // went.
        ActualizaGrid();
        if (deleted > 0)
            platform::MsgBox(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, app::appTitle());
    });
}

void frmUSUARIOS_CONCEPTOS::cmd2EliminarTodos_Click()
{
    errorContext().guarded("cmd2EliminarTodos_Click", app::appTitle(), [this] {
        if (refusesWhileChanged())
            return;
        auto rs = DatPrimaryRs().Recordset();
        if (!rs || rs->RecordCount() == 0)
            return;
        platform::Beep();
        const int answer = platform::MsgBox(
            QStringLiteral("¿Desea eliminar todos los \"Conceptos\" del Usuario?\r\r¡Si continúa con esta acción los "
                           "cambios no podrán deshacerse!"),
            mb::YesNo | mb::Question | mb::DefaultButton2, app::appTitle());
        if (answer == mb::Yes) {
            db::Connection& connection = *rs->ActiveConnection();
            connection.Errors().Clear();
            platform::ignoringErrors(platform::anyError, [&] {
                // Deletes every line matching filtro_, meaning all of this user's concepts, not
                // only the rows shown.
                borraConceptosDeFiltro(connection, filtro_);
            });
            // Any recorded connection error counts as a failed delete.
            if (mensajes().ExistenErroresADO(connection, true) > 0) {
                platform::MsgBox(QStringLiteral("No ha sido posible eliminar todos los registros."), mb::Exclamation,
                                 app::appTitle());
            } else {
                recargas_ = 0;
                ActualizaGrid();
                platform::MsgBox(QStringLiteral("Los Conceptos han sido eliminados."), mb::Information,
                                 app::appTitle());
            }
        }
        // Reloads after every outcome, including a No answer.
        recargas_ = 0;
        ActualizaGrid();
    });
}

bool frmUSUARIOS_CONCEPTOS::ConceptosDePerfil()
{
    // result is true only when the copy succeeded; picked records that a profile was chosen.
    bool result = false;
    bool picked = false;
    errorContext().guarded("ConceptosDePerfil", app::appTitle(), [&] {
        if (refusesWhileChanged())
            return;
        // CodPerfil is the picker's answer channel: cleared before, read after the modal show, and
        // cleared again on exit.
        CodPerfil.clear();
        QWidget* picker = shell::ventanaPorNombre(QStringLiteral("frmPERFILES_SELECCION"));
        if (!picker)
            return;
        regista::setWindowMember(picker, QStringLiteral("CodEmpresa"), CodEmpresa);
        regista::setWindowMember(picker, QStringLiteral("CodContrato"), CodContrato);
        // Loaded before positioning so its outer size can be read.
        if (!platform::loadForm(*picker))
            return;
        // Over the window's lower edge, from the navigator's left.
        const QPoint corner = platform::frameCornerOf(*this);
        const QSize size = platform::outerSizeOf(*this);
        const QSize pickerSize = platform::outerSizeOf(*picker);
        // For example, with the frame at y 50, this window 500 high and the picker 200 high, the
        // picker's top goes to 350 minus 10 twips in pixels.
        platform::moveFrame(*picker, QPoint(corner.x() + NavegadorReg1()->x() + platform::twipsToPixelsX(40),
                                            corner.y() + size.height() - pickerSize.height()
                                                - platform::twipsToPixelsY(10)));
        // Shown modally, owned by the main window.
        platform::showModal(*picker, platform::findForm(QStringLiteral("frmMain")));
        if (CodPerfil.isEmpty())
            return;
        picked = true;
        auto rs = DatPrimaryRs().Recordset();
        const int count = rs ? rs->RecordCount() : 0;
        // Existing lines trigger a warning that matching concepts will be replaced; declining
        // cancels with a message.
        if (count > 0) {
            platform::Beep();
            const int answer = platform::MsgBox(
                QStringLiteral("El usuario tiene ") + QString::number(count)
                    + QStringLiteral(" Conceptos asignados actualmente.\rSi alguno de éstos coincide con los conceptos "
                                     "del Perfil serán reemplazados.\r\r¿Desea continuar?"),
                mb::YesNo | mb::Question | mb::DefaultButton2, app::appTitle());
            if (answer != mb::Yes) {
                mensajes().MsjOperacionCanceladaUsuario();
                return;
            }
        }
        // Copies the profile's concepts into this user's lines; on failure no reload or message
        // follows here.
        result = copiaConceptosDePerfil(*rs->ActiveConnection(), {CodEmpresa, CodContrato, CodUsuario, CodPerfil});
        if (!result)
            return;
        recargas_ = 0;
        ActualizaGrid();
        platform::MsgBox(QStringLiteral("¡Conceptos del Perfil añadidos!"), mb::Information, app::appTitle());
    });
    // Clears the profile on every exit, including early returns after the picker set it.
    if (picked || !CodPerfil.isEmpty())
        CodPerfil.clear();
    return result;
}

// Resets the caller-set context and detaches the grid, ignoring a failure from a grid that is
// already unbound.
void frmUSUARIOS_CONCEPTOS::clearContext()
{
    CodEmpresa.clear();
    CodContrato.clear();
    CodUsuario = 0;
    NombreUsuario.clear();
    CodPerfil.clear();
    fechaAlta_ = Variant();
    platform::ignoringErrors(platform::anyError, [&] { grdDataGridCONCEPTOS_->setDataSource(nullptr); });
}

void frmUSUARIOS_CONCEPTOS::closeEvent(QCloseEvent* event)
{
    if (!DatPrimaryRs().Recordset()) {
        // Unloaded while loading: nothing was opened.
        clearContext();
        event->accept();
        return;
    }
    // With data open, closing follows RecordWindow's handling.
    RecordWindow::closeEvent(event);
}

} // namespace users
