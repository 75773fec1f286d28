/*
 * A dialog that lists the billing runs of one company and contract, filtered by year, and from
 * which the user opens a run for editing or prints a report on it. formLoad takes the company and
 * contract from the globals when none were preset. It binds the grid to the shared
 * CONS_FACTURACIONLISTA recordset and fills the contract combo from its own query. It then fills
 * the year combo and applies the first filter, and a non-empty Informe switches the form into
 * report mode. Changing the year or the contract only re-filters that one recordset.
 * EditaFacturacion turns the choice into a selection and either prints it or closes the form and
 * opens billing, while closeEvent clears the public fields and unbinds and closes the data.
 */
#include "runs/frmFACTURACION_LISTA.h"
#include "runs/ConsultasListaFacturacion.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "billing/AbreFacturacion.h"
#include "billing/DatosIlegibles.h"
#include "billing/ImprimirFacturas.h"
#include "forms/RecordFields.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/DateFunctions.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "runs/FacturacionListaReglas.h"
#include "shell/FForm.h"
#include "shell/GridMenu.h"
#include "tarvolib/clsMensajes.h"
#include "platform/ValueText.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace runs {

namespace {

namespace ctl = platform::controls;
namespace db = platform::db;
namespace mb = platform::mb;
using platform::Variant;

// The guarded calls use this to tag their error reports with the form name.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmFACTURACION_LISTA")};
// This is the DataEnv command whose shared recordset backs the grid, and cargaDatos and closeEvent
// open and close it by this name.
const QString kComando = QStringLiteral("CONS_FACTURACIONLISTA");
// This background marks the contract combo while report mode has it locked.
const QColor kFondoBloqueado(0xC0, 0xFF, 0xFF); // &HFFFFC0

// "Nº " + number + CR + description, with the exclamation icon.
void avisaError(const std::exception& error)
{
    // The exception is converted to a number and description pair, so any std::exception can be
    // reported in the same message shape.
    const platform::VbError vb = platform::asVbError(error);
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(vb.number()) + QStringLiteral("\r") + vb.description(),
                     mb::Exclamation, app::appTitle());
}

} // namespace

// The option buttons, the edit button, the print button and the report label are parented to the
// two group boxes, so aplicaModo shows or hides each set by toggling its frame.
frmFACTURACION_LISTA::frmFACTURACION_LISTA(QWidget* parent)
    : QDialog(parent),
      txtEmpresa_(new ctl::BoundTextBox(this)),
      dcmContrato_(new ctl::DataCombo(this)),
      cmbAnyo_(new ctl::FormsComboBox(this)),
      grid_(new ctl::DataGrid(this)),
      frameEditar_(new QGroupBox(this)),
      optTodas_(new QRadioButton(QStringLiteral("Todas"), frameEditar_)),
      optSeleccionada_(new QRadioButton(QStringLiteral("Seleccionada"), frameEditar_)),
      cmdEditar_(new QPushButton(QStringLiteral(" Editar"), frameEditar_)),
      frameImprimir_(new QGroupBox(this)),
      cmdImprimir_(new QPushButton(QStringLiteral("Imprimir"), frameImprimir_)),
      lblInforme_(new QLabel(frameImprimir_)),
      cmdClose_(new QPushButton(QStringLiteral("Cerrar"), this))
{
    setObjectName(formName());
    txtEmpresa_->setObjectName(QStringLiteral("txtCOD_EMPRESA"));
    forms::campos::makeReadOnly(*txtEmpresa_);
    dcmContrato_->setObjectName(QStringLiteral("DCmCODCTO"));
    dcmContrato_->setStyle(ctl::dbcDropdownList);
    cmbAnyo_->setObjectName(QStringLiteral("CmbAño"));
    cmbAnyo_->setStyle(ctl::fmStyleDropDownList);
    grid_->setObjectName(QStringLiteral("grdDataGridFACTURACION"));
    frameEditar_->setObjectName(QStringLiteral("FrameEditar"));
    optTodas_->setObjectName(QStringLiteral("OptSel0"));
    optSeleccionada_->setObjectName(QStringLiteral("OptSel1"));
    // Because "Todas" starts checked, pressing Editar without touching the options selects every
    // run of the chosen year.
    optTodas_->setChecked(true);
    cmdEditar_->setObjectName(QStringLiteral("CmdEditar"));
    frameImprimir_->setObjectName(QStringLiteral("FrameImprimir"));
    cmdImprimir_->setObjectName(QStringLiteral("cmdImprimir"));
    lblInforme_->setObjectName(QStringLiteral("lblInforme"));
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));

    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    filtros->addWidget(txtEmpresa_);
    filtros->addWidget(new QLabel(QStringLiteral("Nº de Obra:"), this));
    filtros->addWidget(dcmContrato_, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Año:"), this));
    filtros->addWidget(cmbAnyo_);
    layout->addLayout(filtros);
    layout->addWidget(grid_, 1);
    auto* editar = new QHBoxLayout(frameEditar_);
    editar->addWidget(optTodas_);
    editar->addWidget(optSeleccionada_);
    editar->addWidget(cmdEditar_);
    auto* imprimir = new QHBoxLayout(frameImprimir_);
    imprimir->addWidget(cmdImprimir_);
    imprimir->addWidget(new QLabel(QStringLiteral("Informe:"), frameImprimir_));
    imprimir->addWidget(lblInforme_, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(frameEditar_);
    botones->addWidget(frameImprimir_);
    botones->addStretch(1);
    botones->addWidget(cmdClose_);
    layout->addLayout(botones);

    resize(760, 420);
    defineColumnas();
    // The grid is read-only, and runs change only through EditaFacturacion.
    grid_->setAllowAddNew(false);
    grid_->setAllowUpdate(false);

    // formLoad calls FiltraFacturacion itself after loading, and these connections re-filter when
    // the user later picks a year or a contract.
    connect(cmbAnyo_, &ctl::FormsComboBox::Click, this, [this] { FiltraFacturacion(); });
    connect(dcmContrato_, &ctl::DataCombo::userChanged, this, [this] { FiltraFacturacion(); });
    connect(cmdEditar_, &QPushButton::clicked, this, [this] { EditaFacturacion(false); });
    // Imprimir goes through EditaFacturacion as well, and in report mode that call always uses the
    // current row and sends it to ImprimeInforme.
    connect(cmdImprimir_, &QPushButton::clicked, this, [this] { EditaFacturacion(false); });
    // A double click passes desdeGrid, which selects the clicked row even when "Todas" is checked.
    connect(grid_, &ctl::DataGrid::DblClick, this, [this] { EditaFacturacion(true); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { platform::unloadForm(this); });
    // Sort failures from a header click are swallowed, so the grid simply stays in its current
    // order.
    connect(grid_, &ctl::DataGrid::HeadClick, this, [this](int col) {
        platform::ignoringErrors(platform::anyError,
                                 [&] { shell::FForm::OrdenaDataGrid(col, *grid_, datLista_.Recordset(), 0); });
    });
    connect(grid_, &ctl::DataGrid::MouseMove, this,
            [this](int, int, double x, double y) { shell::FForm::GridToolTipTextdeCelda(*grid_, x, y); });
    connect(grid_, &ctl::DataGrid::MouseDown, this, [this](int button, int, double, double) {
        // Button code 2 focuses the grid before MouseUp hands the same button to the grid
        // configuration menu.
        if (button == 2)
            grid_->SetFocus();
    });
    connect(grid_, &ctl::DataGrid::MouseUp, this, [this](int button, int shift, double x, double y) {
        platform::ignoringErrors(platform::anyError,
                                 [&] { shell::FForm::MenuConfiguracionGrid(button, shift, x, y, grid_); });
    });
}

// The four key columns stay in the grid but are hidden, and they are followed by the visible
// display columns. Clearing first lets this run again without duplicating columns.
void frmFACTURACION_LISTA::defineColumnas()
{
    grid_->Columns().Clear();
    for (const char* oculta : {"COD_EMPRESA", "COD_CTO", "ANYO_FACT", "NUM_FACT"})
        grid_->Columns().Add(QString::fromLatin1(oculta), QString::fromLatin1(oculta)).setVisible(false);
    grid_->Columns().Add(QStringLiteral("NUMERO_FACT"), QStringLiteral("Nº Facturación"), 1665);
    grid_->Columns().Add(QStringLiteral("AÑOP_FACT"), QStringLiteral("Año"), 570);
    grid_->Columns().Add(QStringLiteral("NUMNOMBRE_MES"), QStringLiteral("Mes"), 1740);
    grid_->Columns().Add(QStringLiteral("ESTADO_FACT"), QStringLiteral("Estado"), 1230);
    grid_->Columns().Add(QStringLiteral("FECEMI_FACT"), QStringLiteral("Fec. Emisión"), 1125).setAlignment(ctl::dbgRight);
    ctl::DataGridColumn& iva = grid_->Columns().Add(QStringLiteral("TIVA_FACT"), QStringLiteral("% IVA"), 555);
    iva.setAlignment(ctl::dbgRight);
    // The quoted "%" is a literal suffix in this format, so a value of 21 is displayed as 21.00%.
    iva.setNumberFormat(QStringLiteral("#0.00\"%\""));
    ctl::DataGridColumn& generadas =
        grid_->Columns().Add(QStringLiteral("GENFACTUSUS_FACT"), QStringLiteral("¿Fact. Pagadores?"));
    generadas.setNumberFormat(QStringLiteral("Yes/No"));
    generadas.setVisible(false);
}

// Positions and grid configuration are loaded before the data. If cargaDatos fails, it has already
// unloaded the form, so nothing else runs. The year combo must be filled before FiltraFacturacion,
// which reads its text.
void frmFACTURACION_LISTA::formLoad()
{
    kErrorContext.guarded("Form_Load", app::appTitle(), [&] {
        shell::FForm::CargaPosicionesIniciales(*this);
        shell::FForm::CargarConfiguracionGrid(*this, *grid_, true, false);
        if (!cargaDatos())
            return;
        CargaComboAño(platform::Year(platform::Date()));
        FiltraFacturacion();
        // Report mode depends only on whether Informe was set by the caller before the form
        // loaded.
        modoInforme_ = !Informe.isEmpty();
        aplicaModo();
    });
}

bool frmFACTURACION_LISTA::cargaDatos()
{
    // The globals are used only when no company was preset. A preset company with an empty
    // contract therefore fails the check below.
    if (CodEmpresa.isEmpty()) {
        CodEmpresa = app::Globales::EMPRESA;
        CodContrato = app::Globales::CONTRATO;
    }
    // Without both the list would hold every run of the database.
    if (CodEmpresa.isEmpty() || CodContrato.isEmpty()) {
        tarvolib::clsMensajes& mensajes = app::Objetos::clsMensajes();
        mensajes.setAppOrigen(app::appTitle());
        mensajes.MsjNoEsPosibleAbrirFormulario();
        platform::unloadForm(this);
        return false;
    }
    txtEmpresa_->setText(CodEmpresa);

    // The connection is opened on demand when the data environment is not already open.
    if (app::DataEnv::TARVO().State() != db::adStateOpen)
        app::FBDatos::AbreTARVODataEnv(false);
    std::shared_ptr<db::Recordset> rs = app::DataEnv::command(kComando).recordset;
    // An open recordset from the shared command is reused. Otherwise it is opened here, and
    // abrioLista_ records that so closeEvent closes the command only in that case.
    if (!rs || rs->State() == db::adStateClosed) {
        app::DataEnv::Open(kComando);
        rs = app::DataEnv::command(kComando).recordset;
        abrioLista_ = true;
    }
    datLista_.setRecordset(rs);
    grid_->setDataSource(&datLista_);

    // The contract list is a separate static, read-only, client-side query for the company,
    // independent of the shared list recordset.
    datContratos_.setConnectionString(app::Globales::CadenaConexion);
    datContratos_.setCursorLocation(db::adUseClient);
    datContratos_.setCursorType(db::adOpenStatic);
    datContratos_.setLockType(db::adLockReadOnly);
    datContratos_.setCommandType(db::adCmdText);
    datContratos_.setRecordSource(consultasLista::contratosEmpresa(CodEmpresa));
    datContratos_.Refresh();
    dcmContrato_->setListField(QStringLiteral("CONTRATO"));
    dcmContrato_->setBoundColumn(QStringLiteral("COD_CTO"));
    dcmContrato_->setRowSource(&datContratos_);
    // The combo shows CONTRATO but binds COD_CTO, so setBoundText selects the starting contract by
    // its code.
    dcmContrato_->setBoundText(CodContrato);
    return true;
}

// In report mode the contract combo is locked and tinted while the year stays selectable, and the
// print frame replaces the edit frame. Edit mode restores the unlocked combo with the palette's
// button colour.
void frmFACTURACION_LISTA::aplicaModo()
{
    if (modoInforme_) {
        setWindowTitle(QStringLiteral("Informe: ") + TituloInforme);
        lblInforme_->setText(TituloInforme);
        frameImprimir_->setVisible(true);
        frameEditar_->setVisible(false);
        dcmContrato_->setLocked(true);
        dcmContrato_->setBackColor(kFondoBloqueado);
    } else {
        setWindowTitle(QStringLiteral("Listado de Facturación"));
        lblInforme_->clear();
        frameEditar_->setVisible(true);
        frameImprimir_->setVisible(false);
        dcmContrato_->setLocked(false);
        dcmContrato_->setBackColor(palette().color(QPalette::Button));
    }
}

bool frmFACTURACION_LISTA::CargaComboAño(int anyo)
{
    // The result is false when an error is reported through guarded, and true once the combo is
    // filled.
    return kErrorContext.guarded(false, "CargaComboAño", app::appTitle(), [&](bool& hecho) {
        cmbAnyo_->Clear();
        const QList<int> anyos = consultasLista::anyosFacturacion();
        // The entries come from FacturacionLista::anyosDelCombo, given the years that have billing
        // and the requested year. The combo text is then set to that requested year.
        for (const QString& entrada : FacturacionLista::anyosDelCombo(anyos, anyo))
            cmbAnyo_->AddItem(entrada);
        cmbAnyo_->setText(QString::number(anyo));
        hecho = true;
    });
}

void frmFACTURACION_LISTA::FiltraFacturacion()
{
    kErrorContext.guarded("FiltraFacturacion", app::appTitle(), [&] {
        // Nothing is filtered until a contract is chosen or while there is no recordset, and the
        // grid keeps whatever it showed.
        const QString contrato = dcmContrato_->BoundText();
        if (contrato.isEmpty())
            return;
        const auto rs = datLista_.Recordset();
        if (!rs)
            return;
        // The filter is built from the company text, the bound contract code and the year text,
        // and rebinding the grid makes it show the filtered rows.
        rs->setFilter(Variant(FacturacionLista::filtro(txtEmpresa_->Text(), contrato, cmbAnyo_->Text())));
        grid_->setDataSource(&datLista_);
    });
}

void frmFACTURACION_LISTA::ActualizaFacturacionLista()
{
    try {
        const auto rs = datLista_.Recordset();
        if (!rs)
            return;
        // The filter is saved and then reapplied after Requery, so the refreshed rows keep the
        // current selection. The grid is detached while the requery runs and rebound afterwards.
        const Variant filtro = rs->Filter();
        grid_->setDataSource(nullptr);
        rs->Requery();
        rs->setFilter(filtro);
        grid_->setDataSource(&datLista_);
    } catch (const std::exception& error) {
        avisaError(error);
    }
}

void frmFACTURACION_LISTA::EditaFacturacion(bool desdeGrid)
{
    try {
        const auto rs = datLista_.Recordset();
        // An empty list does nothing, with no message.
        if (!rs || rs->RecordCount() == 0)
            return;
        // All runs of the year are chosen only in edit mode, from the Editar button, with "Todas"
        // checked. For example, a double click with "Todas" checked still selects just the current
        // row.
        const bool todas = !modoInforme_ && !desdeGrid && optTodas_->isChecked();
        QString anyoFila;
        QString numFila;
        // Row keys are read only when the cursor is on a record, and otherwise empty strings go to
        // seleccion.
        if (!todas && !rs->isBOF() && !rs->isEOF()) {
            anyoFila = platform::textOrEmpty(rs->value(QStringLiteral("ANYO_FACT")));
            numFila = platform::textOrEmpty(rs->value(QStringLiteral("NUM_FACT")));
        }
        const FacturacionLista::Seleccion sel =
            FacturacionLista::seleccion(todas, cmbAnyo_->Text(), anyoFila, numFila);
        // In report mode the form stays open after printing.
        if (modoInforme_) {
            ImprimeInforme(sel.anyoFacturacion, sel.numFacturacion);
            return;
        }
        // The selection is built from the controls before unloadForm, because closeEvent unbinds
        // the contract combo and clears the public fields.
        const billing::SeleccionFacturacion eleccion{.CodEmpresa = txtEmpresa_->Text(),
                                                     .CodContrato = dcmContrato_->BoundText(),
                                                     .AnyoPeriodo = sel.anyoPeriodo,
                                                     .AnyoFacturacion = sel.anyoFacturacion,
                                                     .NumFacturacion = sel.numFacturacion};
        // The form is gone before AbreFacturacion runs, so the "no invoices" and "rejected"
        // messages appear after the list has closed.
        platform::unloadForm(this);
        switch (billing::AbreFacturacion(eleccion)) {
        case billing::AperturaFacturacion::Abierta:
            break;
        case billing::AperturaFacturacion::SinFacturas:
            platform::MsgBox(QStringLiteral("No se encuentran facturas a editar"), mb::Exclamation, app::appTitle());
            break;
        case billing::AperturaFacturacion::Rechazada:
            platform::MsgBox(FacturacionLista::kFacturacionAbiertaNoCerrada, mb::Exclamation, app::appTitle());
            break;
        }
    } catch (const std::exception& error) {
        avisaError(error);
    }
}

void frmFACTURACION_LISTA::ImprimeInforme(const QString& anyo, const QString& numero)
{
    try {
        const std::optional<FacturacionLista::Impresion> imp = FacturacionLista::impresion(
            Informe, txtEmpresa_->Text(), dcmContrato_->BoundText(), anyo, numero);
        // When impresion returns nothing for the current Informe, a critical message is shown and
        // nothing is printed.
        if (!imp) {
            platform::MsgBox(QStringLiteral("No se encuentra el Informe"), mb::Critical, app::appTitle());
            return;
        }
        QString tipo = imp->tipo;
        QString empresa = txtEmpresa_->Text();
        QString contrato = dcmContrato_->BoundText();
        // Client invoices are not made of the payer invoices' stored values.
        if (tipo != billing::kTipoFacturaCliente &&
            billing::DatosIlegibles::rechaza(empresa, contrato, anyo, numero,
                                             billing::DatosIlegibles::Operacion::Impresion))
            return;
        QString criterio = imp->criterio;
        // The order is passed empty, so ImprimirFacturas gets only the criterion from impresion.
        QString orden;
        billing::ImprimirFacturas(tipo, empresa, contrato, criterio, orden);
    } catch (const std::exception& error) {
        avisaError(error);
    }
}

// Clearing CodEmpresa makes the next load take the company and contract from the globals again.
// The grid and combo are unbound before their recordsets close. The shared command is closed only
// if this form opened it. Errors are ignored, so positions are still saved and QDialog::closeEvent
// still runs.
void frmFACTURACION_LISTA::closeEvent(QCloseEvent* event)
{
    platform::ignoringErrors(platform::anyError, [&] {
        CodEmpresa.clear();
        CodContrato.clear();
        GrupoInforme.clear();
        Informe.clear();
        TituloInforme.clear();
        grid_->setDataSource(nullptr);
        dcmContrato_->setRowSource(static_cast<db::DataControl*>(nullptr));
        if (abrioLista_)
            app::DataEnv::Close(kComando);
        if (auto rs = datContratos_.Recordset(); rs && rs->State() != db::adStateClosed)
            rs->Close();
        if (auto rs = datLista_.Recordset(); rs && rs->State() != db::adStateClosed)
            rs->Close();
        datLista_.setRecordset(nullptr);
        shell::FForm::GuardaPosicionesIniciales(*this);
    });
    QDialog::closeEvent(event);
}

} // namespace runs
