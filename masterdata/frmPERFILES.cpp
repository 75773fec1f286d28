/*
 * The profile window of one work contract: a header bound to the profile rows, and a grid of the
 * current profile's concept lines with their total. Form load takes the working company and
 * contract, or unloads at once, loads the profiles and fills the grid through FiltraSubforms.
 * FiltraSubforms runs again on each move to a real row, on each activation but the first, and
 * after units typed in the grid are written. Only the units column can be typed in; lines are
 * edited in frmPERFILES_CONCEPTOS, opened modally by the button or a double click. Grid edits are
 * refused while the profile row itself has unsaved changes.
 */
#include "masterdata/frmPERFILES.h"

#include "forms/Libreria.h"
#include "masterdata/ProfileQueries.h"
#include "forms/RecordFields.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"
#include "regista/HostContract.h"
#include "regista/RegistaReg1.h"
#include "shell/FForm.h"
#include "shell/GridMenu.h"
#include "shell/VentanasPorNombre.h"
#include "platform/ValueText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace masterdata {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::Variant;
using platform::controls::BoundTextBox;
using platform::controls::DataGrid;
using namespace forms::campos;
using namespace perfiles;

namespace {

// The grid's "object required" while it is being rebound.
constexpr int kObjetoNoValido = 6160;

// Indices into the grid's columns as buildGrid adds them: the three hidden keys take 0 to 2, so 2
// is COD_PERFIL, 3 is COD_CONCEPTO and 5 is NUNI_CONCEPTO; reordering buildGrid's lists shifts
// them.
constexpr int kColPerfil = 2;
constexpr int kColConcepto = 3;
constexpr int kColUnidades = 5;

// One name serves three purposes: the dependent window, the open-window test in event() and the
// window EditarConceptos loads.
const QString kLineWindow = QStringLiteral("frmPERFILES_CONCEPTOS");

void bold(QWidget& widget)
{
    QFont font = widget.font();
    font.setBold(true);
    widget.setFont(font);
}

} // namespace

frmPERFILES::frmPERFILES(QWidget* parent) : forms::RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Perfiles"));
    setDependentWindow(kLineWindow);

    auto* header = new QGridLayout;
    addFields(this, *header, {
        text("txtCOD_EMPRESA", 3).readOnly().into(txtCOD_EMPRESA_).label("Empresa:").at(0),
        text("txtCOD_CTO", 5).readOnly().into(txtCOD_CTO_).label("Nº de Obra:").at(0, 1),
        text("txtCOD_PERFIL", 5).into(txtCOD_PERFIL_).bind("COD_PERFIL").label("Código:").at(1),
        text("txtNOMBRE_PERFIL", 35).into(txtNOMBRE_PERFIL_).bind("NOMBRE_PERFIL").label("Nombre:").at(2),
        notes("txtOBSV_PERFIL").into(txtOBSV_PERFIL_).bind("OBSV_PERFIL").label("Observaciones:").at(3, 0, 3),
    });
    header->setColumnStretch(3, 1);
    bold(*txtCOD_PERFIL_);
    bold(*txtNOMBRE_PERFIL_);
    txtOBSV_PERFIL_->setMaximumHeight(70);

    // The group holds the lines grid, the edit button and the total, which TotalPerfil writes; the
    // total box is not bound to any field.
    marco_ = new QGroupBox(QStringLiteral("Conceptos del Perfil:"), this);
    buildGrid(marco_);
    CmdEditarConceptos_ = new QPushButton(QStringLiteral(" Editar Conceptos"), marco_);
    CmdEditarConceptos_->setObjectName(QStringLiteral("CmdEditarConceptos"));
    CmdEditarConceptos_->setToolTip(QStringLiteral("Editar los Conceptos del Perfil"));
    txtIMPTOT_ = textBox(marco_, QStringLiteral("txtIMPTOT"), 0);
    makeReadOnly(*txtIMPTOT_, {.right = true});
    bold(*txtIMPTOT_);
    auto* marcoLayout = new QVBoxLayout(marco_);
    marcoLayout->addWidget(grdDataGridPC_, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(CmdEditarConceptos_);
    pie->addStretch(1);
    pie->addWidget(new QLabel(QStringLiteral("Total Perfil:"), marco_));
    pie->addWidget(txtIMPTOT_);
    marcoLayout->addLayout(pie);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(NavegadorReg1());
    bottom->addWidget(cmdClose());
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(header);
    outer->addWidget(marco_, 1);
    outer->addLayout(bottom);
    resize(640, 480);

    connectGrid();
    connectEvents();
}

void frmPERFILES::connectEvents()
{
    connect(CmdEditarConceptos_, &QPushButton::clicked, this, [this] {
        errorContext().guarded("CmdEditarConceptos_Click", app::appTitle(), [this] { CmdEditarConceptos_Click(); });
    });
    // Lines are refiltered only when the primary recordset is open on a real row; at BOF or EOF
    // the grid keeps what it had.
    connect(NavegadorReg1(), &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset& rs) {
                errorContext().guarded("datPrimaryRS_MoveComplete", app::appTitle(), [&] {
                    if (rs.State() == db::adStateOpen && !rs.isBOF() && !rs.isEOF())
                        FiltraSubforms();
                });
            });
}

// The three key columns are added hidden with zero width, so BeforeUpdate can fill them for a new
// line without the clerk seeing them.
void frmPERFILES::buildGrid(QWidget* parent)
{
    grdDataGridPC_ = new DataGrid(parent);
    grdDataGridPC_->setObjectName(QStringLiteral("grdDataGridPC"));
    DataGrid& grid = *grdDataGridPC_;
    for (const QString& field : {QStringLiteral("COD_EMPRESA"), QStringLiteral("COD_CTO"), QStringLiteral("COD_PERFIL")})
        grid.Columns().Add(field, field, 0).setVisible(false);
    const QString eurosFormat = QStringLiteral("#,##0.00 €");
    struct Shown {
        const char* field;
        const char* caption;
        double width;
        bool right;
        const char* format;
    };
    for (const Shown& c : {Shown{"COD_CONCEPTO", "Código", 795, false, ""},
                           Shown{"NOMBRE_CONCEPTO", "Concepto", 3495, false, ""},
                           Shown{"NUNI_CONCEPTO", "Nº Unid.", 795, true, "#,##0.00"},
                           Shown{"PRECIO_CONCEPTO", "Precio", 855, true, "#,##0.00 €"},
                           Shown{"TOTAL_CONCEPTO", "Total", 1005, true, "#,##0.00 €"}}) {
        auto& column = grid.Columns().Add(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
        if (c.right)
            column.setAlignment(platform::controls::dbgRight);
        // An empty format string means the column keeps the grid's default format.
        if (*c.format)
            column.setNumberFormat(QString::fromUtf8(c.format));
    }
    // Every column but kColUnidades is locked, so NUNI_CONCEPTO is the only value a clerk can
    // type.
    for (int i = 0; i < grid.Columns().Count(); ++i)
        grid.Columns(i).setLocked(i != kColUnidades);
    grid.setAllowAddNew(false);
}

// The guard every grid edit passes through: when the profile row has unsaved changes it shows the
// save-first message and returns true, and the caller cancels.
bool frmPERFILES::refusesWhileProfileChanged()
{
    if (!rowChanged())
        return false;
    forms::mensajes().MsjGuardarCambiosRegistroPrincipal();
    return true;
}

void frmPERFILES::connectGrid()
{
    DataGrid& grid = *grdDataGridPC_;
    // A cancel already set by another handler is left alone; the profile check only runs while
    // cancel is still false.
    connect(&grid, &DataGrid::BeforeColEdit, this, [this](int, int, bool& cancel) {
        if (!cancel && refusesWhileProfileChanged())
            cancel = true;
    });
    connect(&grid, &DataGrid::BeforeInsert, this, [this, &grid](bool& cancel) {
        if (refusesWhileProfileChanged()) {
            cancel = true;
            grid.setAllowAddNew(false);
        }
    });
    connect(&grid, &DataGrid::BeforeUpdate, this, [this, &grid](bool& cancel) {
        errorContext().guarded("grdDataGridPC_BeforeUpdate", app::appTitle(), [&] {
            if (refusesWhileProfileChanged()) {
                grid.setAllowAddNew(false);
                cancel = true;
                return;
            }
            const auto rs = grid.Recordset();
            // Only a row being added gets its keys from the header boxes and a default of 1 unit;
            // edits of existing lines keep their keys.
            if (rs && rs->EditMode() == db::adEditAdd) {
                grid.Columns(0).setValue(Variant(txtCOD_EMPRESA_->Text()));
                grid.Columns(1).setValue(Variant(txtCOD_CTO_->Text()));
                grid.Columns(kColPerfil).setValue(Variant(txtCOD_PERFIL_->Text()));
                grid.Columns(kColUnidades).setValue(Variant(1));
            }
        });
    });
    connect(&grid, &DataGrid::Validate, this, [this, &grid](bool& cancel) {
        // While a new row is being added nothing is checked here; BeforeUpdate fills its keys.
        if (grid.AddNewMode() != platform::controls::dbgNoAddNew)
            return;
        try {
            // Profile, concept and units are checked in that order; the first empty one shows the
            // message, puts the cursor in that column and cancels. The recordset is checked on
            // each pass, and without a current line the check ends without cancelling.
            for (int column : {kColPerfil, kColConcepto, kColUnidades}) {
                const auto rs = grid.Recordset();
                if (!rs || rs->State() != db::adStateOpen || rs->isBOF() || rs->isEOF())
                    return;
                if (grid.Columns(column).Text().isEmpty()) {
                    forms::mensajes().MsjDatoNoVacio();
                    grid.setCol(column);
                    cancel = true;
                    return;
                }
            }
        } catch (const std::exception& failure) {
            const platform::VbError error = platform::asVbError(failure);
            // Error 6160 is raised while the grid is rebound: it cancels quietly. Any other error
            // is shown with its number and description and leaves cancel unset.
            if (error.number() == kObjetoNoValido) {
                cancel = true;
                return;
            }
            platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r')
                                 + error.description(),
                             mb::Exclamation, app::appTitle());
        }
    });
    // The grid holds the lines of one profile, often one line: its row is
    // seldom left for another. The units typed are written once the clerk
    // goes on from the grid, so that no reload or closing drops them, and
    // the lines are read again for their totals once the focus has moved.
    connect(&grid, &DataGrid::LostFocus, this, [this, &grid] {
        errorContext().guarded("grdDataGridPC_LostFocus", app::appTitle(), [&] {
            // Update runs only when a value changed, and the reload only after a successful write;
            // the zero-delay timer runs ActualizaForm from the event loop, after this handler has
            // returned.
            if (grid.DataChanged() && grid.Update())
                QTimer::singleShot(0, this, [this] { ActualizaForm(); });
        });
    });
    connect(&grid, &DataGrid::DblClick, this, [this] {
        errorContext().guarded("grdDataGridPC_DblClick", app::appTitle(), [this] { grdDataGridPC_DblClick(); });
    });
    shell::FForm::ConectaGrid(grid);
    // A right click (button 2) moves the focus to the grid.
    connect(&grid, &DataGrid::MouseDown, this, [&grid](int button, int, double, double) {
        if (button == 2)
            grid.SetFocus();
    });
}

void frmPERFILES::formLoad()
{
    errorContext().guarded("Form_Load", app::appTitle(), [this] {
        shell::FForm::CargarConfiguracionGrid(*this, *grdDataGridPC_, true, false);
        // tomaContratoDeTrabajo fills CodEmpresa and CodContrato; when it returns false the form
        // is unloaded before any recordset is opened.
        if (!forms::tomaContratoDeTrabajo(CodEmpresa, CodContrato)) {
            // Profiles belong to one contract.
            forms::mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }
        // The lines data control is set up with no source, so it exists before the first
        // FiltraSubforms binds it.
        forms::configureDataControl(datPerfilesConceptosRS_, QString());
        txtCOD_EMPRESA_->setText(CodEmpresa);
        txtCOD_CTO_->setText(CodContrato);
        loadRecordSource(consultaPerfiles(CodEmpresa, CodContrato, CodPerfil), false);
        FiltraSubforms();
        // Marks the load, so the WindowActivate that follows it does not reload the lines a second
        // time.
        primeraActivacion_ = true;
    });
}

// Reads a field of the current profile row as text, empty for a null; the primary recordset must
// exist, as nothing here checks for it.
QString frmPERFILES::currentValue(const QString& column) const
{
    auto rs = const_cast<frmPERFILES*>(this)->DatPrimaryRs().Recordset();
    return platform::textOrEmpty(rs->Fields(column).Value());
}

// Returns false only when the guarded body fails. The lines' current sort is kept, the grid is
// unbound, the query is rebuilt for the current profile's keys, refreshed and bound again, and the
// sort is put back if it differs. With no current profile the lines are closed; the total is
// recomputed in both cases.
bool frmPERFILES::FiltraSubforms()
{
    return errorContext().guarded(false, "FiltraSubforms", app::appTitle(), [this](bool& result) {
        QString sort;
        platform::ignoringErrors(platform::anyError, [&] {
            auto rs = datPerfilesConceptosRS_.Recordset();
            if (rs && rs->State() == db::adStateOpen)
                sort = rs->Sort();
        });
        // The grid is unbound before the data control gets its new query, so it never reads a
        // recordset that is being replaced.
        grdDataGridPC_->setDataSource(nullptr);
        if (hasCurrentRow()) {
            forms::configureDataControl(datPerfilesConceptosRS_,
                                 consultaLineasPerfil(currentValue(QStringLiteral("COD_EMPRESA")),
                                                      currentValue(QStringLiteral("COD_CTO")),
                                                      currentValue(QStringLiteral("COD_PERFIL"))));
            datPerfilesConceptosRS_.Refresh();
            grdDataGridPC_->setDataSource(&datPerfilesConceptosRS_);
            platform::ignoringErrors(platform::anyError, [&] {
                auto rs = datPerfilesConceptosRS_.Recordset();
                if (!sort.isEmpty() && rs->Sort() != sort)
                    rs->setSort(sort);
            });
        } else {
            platform::ignoringErrors(platform::anyError, [&] {
                auto rs = datPerfilesConceptosRS_.Recordset();
                if (rs && rs->State() == db::adStateOpen)
                    rs->Close();
            });
        }
        TotalPerfil();
        result = true;
    });
}

// Sums TOTAL_CONCEPTO over every line, skipping nulls: lines of 10.50, null and 4 give 14.50. A
// closed or empty recordset shows 0. The recordset is left on its first line, so the grid's
// current line moves there.
void frmPERFILES::TotalPerfil()
{
    errorContext().guarded("TotalPerfil", app::appTitle(), [this] {
        double total = 0;
        auto rs = datPerfilesConceptosRS_.Recordset();
        if (rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0) {
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                const Variant value = rs->Fields(QStringLiteral("TOTAL_CONCEPTO")).Value();
                if (!value.isNull())
                    total += platform::CDbl(value);
            }
            rs->MoveFirst();
        }
        txtIMPTOT_->setText(euros(Variant(total)));
    });
}

void frmPERFILES::ActualizaForm()
{
    errorContext().guarded("ActualizaForm", app::appTitle(), [this] { FiltraSubforms(); });
}

// The base class handles the event first. On a WindowActivate, with the primary recordset loaded
// and the line window no longer open, the lines are refiltered, except on the first activation
// after formLoad.
bool frmPERFILES::event(QEvent* event)
{
    const bool handled = forms::RecordWindow::event(event);
    if (event->type() == QEvent::WindowActivate && DatPrimaryRs().Recordset()
        && !shell::FForm::FormularioAbierto(kLineWindow)) {
        if (primeraActivacion_)
            primeraActivacion_ = false;
        else
            errorContext().guarded("Form_Activate", app::appTitle(), [this] { ActualizaForm(); });
    }
    return handled;
}

bool frmPERFILES::ValidadoRegistro()
{
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        // The row passes only when neither the code nor the name fails forms::fgen().Requerido.
        result = !forms::fgen().Requerido(*txtCOD_PERFIL_) && !forms::fgen().Requerido(*txtNOMBRE_PERFIL_);
    });
}

// A new profile takes the company and contract shown in the header; the code box is cleared, and a
// failure to focus it is ignored.
void frmPERFILES::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        auto rs = DatPrimaryRs().Recordset();
        rs->Fields(QStringLiteral("COD_EMPRESA")).setValue(Variant(txtCOD_EMPRESA_->Text()));
        rs->Fields(QStringLiteral("COD_CTO")).setValue(Variant(txtCOD_CTO_->Text()));
        txtCOD_PERFIL_->setText(QString());
        platform::ignoringErrors(platform::anyError, [&] { txtCOD_PERFIL_->SetFocus(); });
    });
}

void frmPERFILES::CmdEditarConceptos_Click()
{
    EditarConceptos(txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text(), txtCOD_PERFIL_->Text(), QString());
}

// Opens the line window on the double-clicked line's concept; with no current line, or an empty
// concept, nothing opens.
void frmPERFILES::grdDataGridPC_DblClick()
{
    DataGrid& grid = *grdDataGridPC_;
    const auto rs = grid.Recordset();
    if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0 || rs->isBOF() || rs->isEOF())
        return;
    const QString concepto = grid.Columns(kColConcepto).Text();
    if (!concepto.isEmpty())
        EditarConceptos(txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text(), txtCOD_PERFIL_->Text(), concepto);
}

// Needs at least one profile row and no unsaved changes in it. Company, contract, profile and,
// when given, the concept are set on the line window before it loads.
void frmPERFILES::EditarConceptos(const QString& company, const QString& contract, const QString& profile,
                                  const QString& concepto)
{
    errorContext().guarded("EditarConceptos", app::appTitle(), [&] {
        auto rs = DatPrimaryRs().Recordset();
        if (!rs || rs->RecordCount() == 0) {
            forms::mensajes().MsjNoEsPosibleRealizarOperacionMasTexto(QStringLiteral("Se necesita al menos un registro activo."));
            return;
        }
        if (refusesWhileChanged())
            return;
        QWidget* window = shell::ventanaPorNombre(kLineWindow);
        if (!window)
            return;
        regista::setWindowMember(window, QStringLiteral("CodEmpresa"), company);
        regista::setWindowMember(window, QStringLiteral("CodContrato"), contract);
        regista::setWindowMember(window, QStringLiteral("CodPerfil"), profile);
        if (!concepto.isEmpty())
            regista::setWindowMember(window, QStringLiteral("CodConcepto"), concepto);
        // Loaded first, so it is placed after its own loading.
        if (!platform::loadForm(*window))
            return;
        // Places the line window's left edge 40 twips right of the grid's left edge and its bottom
        // on the grid's bottom: with the grid's bottom at y 600 and the window's outer height 300,
        // its top is at 300.
        const QPoint corner = grdDataGridPC_->mapToGlobal(QPoint(0, grdDataGridPC_->height()));
        platform::moveFrame(*window, QPoint(corner.x() + platform::twipsToPixelsX(40),
                                            corner.y() - platform::outerSizeOf(*window).height()));
        platform::showModal(*window, platform::findForm(QStringLiteral("frmMain")));
    });
}

// Clears the working codes, unbinds the grid and closes the lines; each step ignores its own
// errors, so a failure in one does not stop the others.
void frmPERFILES::clearContext()
{
    CodEmpresa.clear();
    CodContrato.clear();
    CodPerfil.clear();
    platform::ignoringErrors(platform::anyError, [&] { grdDataGridPC_->setDataSource(nullptr); });
    platform::ignoringErrors(platform::anyError, [&] {
        auto rs = datPerfilesConceptosRS_.Recordset();
        if (rs && rs->State() == db::adStateOpen)
            rs->Close();
    });
}

void frmPERFILES::closeFailed(const platform::VbError& error)
{
    // ProviderMultipleStep errors end the close without a message; any other error is shown with
    // its number and description.
    if (error.number() == platform::vberr::ProviderMultipleStep)
        return;
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r') + error.description(),
                     mb::Exclamation, app::appTitle());
}

void frmPERFILES::closeEvent(QCloseEvent* event)
{
    // Without a primary recordset the form was unloaded from formLoad, so it only clears its
    // context and closes.
    if (!DatPrimaryRs().Recordset()) {
        // Unloaded while loading: nothing was opened.
        clearContext();
        event->accept();
        return;
    }
    // The grid's leave check first, as leaving it would.
    QWidget* focused = QApplication::focusWidget();
    // The grid's validation runs only when the focus is inside the grid; if it fails, the window
    // stays open.
    if (focused && (focused == grdDataGridPC_ || grdDataGridPC_->isAncestorOf(focused))
        && !grdDataGridPC_->validateNow()) {
        event->ignore();
        return;
    }
    // A line's units still unwritten are written, as leaving the grid does.
    bool unwritten = false;
    platform::ignoringErrors(platform::anyError, [&] { unwritten = grdDataGridPC_->DataChanged(); });
    // If writing the pending units fails, the window stays open; the base close runs only once the
    // grid holds nothing unwritten.
    if (unwritten && !grdDataGridPC_->Update()) {
        event->ignore();
        return;
    }
    forms::RecordWindow::closeEvent(event);
}

} // namespace masterdata
