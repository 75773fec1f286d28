// The contract window's grids: concepts with their group list, counters
// and options, their navigators, their reload and their row checks.

#include "masterdata/frmCONTRATOS.h"
#include "masterdata/ConsultasMaestros.h"

#include "forms/CellKeys.h"
#include "forms/GridRowCheck.h"
#include "forms/ImportesLinea.h"
#include "forms/Libreria.h"

#include "app/AppTitle.h"
#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "regista/RegistaReg2.h"
#include "shell/GridMenu.h"
#include "platform/ValueText.h"
#include "platform/db/SqlLiteral.h"
#include "app/FBDatos.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace masterdata {

namespace db = platform::db;
using platform::Variant;
using platform::controls::BoundWidget;
using platform::controls::DataGrid;
using platform::controls::DataList;

namespace {

// Indexes of the tabbed pages that followPage and followPageWithin bring forward: the counters sit
// on the billing page, while the concepts and the options each have a page of their own.
constexpr int kPaginaFacturacion = 1;
constexpr int kPaginaConceptos = 3;
constexpr int kPaginaOpciones = 4;

// Key codes that limitLength always lets through, so a full cell can still be shortened or left
// with Tab.
constexpr int kBackspace = 8;
constexpr int kTab = 9;

DataGrid* makeGrid(QWidget* parent, const QString& name)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    return grid;
}

// A designed column: caption, width (twips), alignment.
void addColumn(DataGrid& grid, const QString& field, const QString& caption, double width,
               int alignment = platform::controls::dbgLeft, const QString& format = {})
{
    // Columns are numbered in the order they are added, so a column's index is its place among
    // these calls. ValidadoNUMFACT and the counters' key filter rely on that order.
    auto& column = grid.Columns().Add(field, caption, width);
    column.setAlignment(alignment);
    if (!format.isEmpty())
        column.setNumberFormat(format);
}

void addKeyColumns(DataGrid& grid)
{
    for (const QString& field : {QStringLiteral("COD_EMPRESA"), QStringLiteral("COD_CTO")}) {
        // The key columns have zero width and stay hidden. The clerk never types them; fillKey
        // writes company and contract into them when a row is checked.
        auto& column = grid.Columns().Add(field, field, 0);
        column.setVisible(false);
    }
}

regista::RegistaReg2* makeNavigator(QWidget* parent, const QString& name)
{
    auto* nav = new regista::RegistaReg2(parent);
    nav->setObjectName(name);
    return nav;
}

// A page holding a grid over its navigator.
void layOutGridPage(QWidget& page, DataGrid& grid, QWidget& navigator)
{
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(&grid, 1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(&navigator);
    bar->addStretch(1);
    layout->addLayout(bar);
}

// Drops a typed key once the cell being edited holds limit characters.
void limitLength(DataGrid& grid, int limit, int& keyAscii)
{
    // Setting keyAscii to 0 drops the key. This only happens while a cell editor is open. Example:
    // with COD_CONCEPTO limited to 5 and "ABCDE" in the editor, a sixth letter is dropped, but
    // Backspace still passes.
    if (keyAscii == kBackspace || keyAscii == kTab)
        return;
    if (grid.EditActive() && grid.cellEditor() && grid.cellEditor()->text().size() >= limit)
        keyAscii = 0;
}

// The refusal of a group typed into the group list that no group matches.
QString grupoNoEncontrado(const QString& listField, const QString& typed)
{
    // The list field picks the word in the message. When the list searches NOMBRE_CONCEPTOGR it
    // says "nombre"; any other list field, meaning the code column, says "código".
    const QString what = listField == QLatin1String("NOMBRE_CONCEPTOGR") ? QStringLiteral("nombre")
                                                                           : QStringLiteral("código");
    return QStringLiteral("Ningún grupo de conceptos del contrato tiene un %1 que empiece por \"%2\": no se ha "
                          "elegido ningún grupo.\rEscriba el %1 de un grupo de la lista o elíjalo con el ratón.")
        .arg(what, typed);
}

} // namespace

QWidget* frmCONTRATOS::buildCountersFrame(QWidget* parent)
{
    // The invoice counters, one row per year, for the current contract's customer and payer
    // invoices.
    auto* numeros = new QGroupBox(QStringLiteral("Numeros últimas facturas:"), parent);
    grdDataGridNUMFACT_ = makeGrid(numeros, QStringLiteral("grdDataGridNUMFACT"));
    addColumn(*grdDataGridNUMFACT_, QStringLiteral("ANYOFACT_NUMFACT"), QStringLiteral("Año"), 675,
              platform::controls::dbgRight);
    addColumn(*grdDataGridNUMFACT_, QStringLiteral("ULTNUMFACT_NUMFACT"), QStringLiteral("F. Cliente"), 1125,
              platform::controls::dbgRight);
    addColumn(*grdDataGridNUMFACT_, QStringLiteral("ULTNUMFACTUSU_NUMFACT"), QStringLiteral("F. Pagad."), 1125,
              platform::controls::dbgRight);
    // The key columns come after the three visible ones. With five columns in all,
    // ValidadoNUMFACT's end of Count() - 3 = 2 covers only year, customer and payer.
    addKeyColumns(*grdDataGridNUMFACT_);
    NavegadorReg2NumFact_ = makeNavigator(numeros, QStringLiteral("NavegadorReg2NumFact"));
    auto* numerosLayout = new QVBoxLayout(numeros);
    numerosLayout->addWidget(grdDataGridNUMFACT_, 1);
    numerosLayout->addWidget(NavegadorReg2NumFact_);
    return numeros;
}

void frmCONTRATOS::buildConceptsPage(QWidget* page)
{
    grdDataGridCONCEPTOS_ = makeGrid(page, QStringLiteral("grdDataGridCONCEPTOS"));
    DataGrid& grid = *grdDataGridCONCEPTOS_;
    const QString euros = QStringLiteral("#,##0.00 €");
    addColumn(grid, QStringLiteral("COD_CONCEPTO"), QStringLiteral("Código"), 795);
    addColumn(grid, QStringLiteral("NOMBRE_CONCEPTO"), QStringLiteral("Nombre Concepto"), 2190);
    addColumn(grid, QStringLiteral("DESCRIPCION_CONCEPTO"), QStringLiteral("Descripción"), 2985);
    addColumn(grid, QStringLiteral("PRECIOCLIENTE_CONCEPTO"), QStringLiteral("Precio-Cli."), 1110,
              platform::controls::dbgRight, euros);
    addColumn(grid, QStringLiteral("PRECIO_CONCEPTO"), QStringLiteral("Precio-Usu."), 1110,
              platform::controls::dbgRight, euros);
    addColumn(grid, QStringLiteral("COD_CONCEPTOGR"), QStringLiteral("Grupo"), 1515);
    addColumn(grid, QStringLiteral("NOMBRE_CONCEPTOGR"), QStringLiteral("Nombre Grupo"), 1875);
    // Both group cells are locked and carry a button. They are never typed into: the button opens
    // the group list. DLstCOD_CONCEPTOGR_Click unlocks the code cell only for the moment it writes
    // the chosen group.
    for (const QString& field : {QStringLiteral("COD_CONCEPTOGR"), QStringLiteral("NOMBRE_CONCEPTOGR")}) {
        grid.Columns(field).setLocked(true);
        grid.Columns(field).setButton(true);
    }
    addColumn(grid, QStringLiteral("ORDEN_CONCEPTO"), QStringLiteral("Orden"), 630, platform::controls::dbgRight);
    addColumn(grid, QStringLiteral("OBSV_CONCEPTO"), QStringLiteral("Observaciones"), 1740);
    addKeyColumns(grid);
    NavegadorReg2Conceptos_ = makeNavigator(page, QStringLiteral("NavegadorReg2Conceptos"));

    // The group list is hidden until a group cell's button shows it over that cell. It is fed by
    // the groups data control and bound to COD_CONCEPTOGR. It hides again on a choice, on Escape
    // or when it loses the focus.
    DLstCOD_CONCEPTOGR_ = new DataList(page);
    DLstCOD_CONCEPTOGR_->setObjectName(QStringLiteral("DLstCOD_CONCEPTOGR"));
    DLstCOD_CONCEPTOGR_->setBoundColumn(QStringLiteral("COD_CONCEPTOGR"));
    DLstCOD_CONCEPTOGR_->setListField(QStringLiteral("COD_CONCEPTOGR"));
    DLstCOD_CONCEPTOGR_->setRowSource(&datCONCEPTOS_GRUPOSrs_);
    DLstCOD_CONCEPTOGR_->hide();

    layOutGridPage(*page, *grdDataGridCONCEPTOS_, *NavegadorReg2Conceptos_);
}

void frmCONTRATOS::buildOptionsPage(QWidget* page)
{
    grDataGridContratosOpciones_ = makeGrid(page, QStringLiteral("grDataGridContratosOpciones"));
    addColumn(*grDataGridContratosOpciones_, QStringLiteral("COD_CTOOPC"), QStringLiteral("Título"), 4695);
    addColumn(*grDataGridContratosOpciones_, QStringLiteral("VALOR_CTOOPC"), QStringLiteral("Valor"), 3540);
    addColumn(*grDataGridContratosOpciones_, QStringLiteral("TIPODATO_CTOOPC"), QStringLiteral("Tipo dato"), 1920);
    addKeyColumns(*grDataGridContratosOpciones_);
    NavegadorReg2CtosOpciones_ = makeNavigator(page, QStringLiteral("NavegadorReg2CtosOpciones"));
    layOutGridPage(*page, *grDataGridContratosOpciones_, *NavegadorReg2CtosOpciones_);
}

// rowChanged is the contract record itself. While it has unsaved changes, every sub-grid refuses
// to edit, insert or add, and shows the save-first message once per refusal.
bool frmCONTRATOS::refusesWhileContractChanged()
{
    if (!rowChanged())
        return false;
    forms::mensajes().MsjGuardarCambiosRegistroPrincipal();
    return true;
}

void frmCONTRATOS::connectRowCheck(DataGrid& grid, regista::RegistaReg2& navigator, bool (frmCONTRATOS::*check)())
{
    // Going from the grid to its own navigator, or to the group list, runs
    // no leave check.
    auto exempt = [this, &navigator](QWidget* now) {
        // Focus moving to the navigator's buttons or to the group list is treated as staying
        // inside the grid. Without this, pressing Save or opening the list would fire the leave
        // check before the button could act.
        for (QWidget* w : {static_cast<QWidget*>(&navigator), static_cast<QWidget*>(DLstCOD_CONCEPTOGR_)}) {
            if (now && (now == w || w->isAncestorOf(now)))
                return true;
        }
        return false;
    };
    // "Nuevo" (its button, or a key typed into the empty grid) is refused
    // before the row is begun: one box, and the strip as it was.
    connect(&navigator, &regista::RegistaReg2::ClickNewBefore, this, [this](bool& boContinuar) {
        // Refused only while Nuevo would still go ahead, so an earlier handler's refusal is not
        // repeated with a second box.
        if (boContinuar && refusesWhileContractChanged())
            boContinuar = false;
    });
    // Connected after a grid's own key filter: a dropped key shows nothing.
    connect(&grid, &DataGrid::BeforeColEdit, this, [this](int, int, bool& cancel) {
        // A cancel already set, such as the counters' dropped non-digit, is left alone, so no
        // message follows a key that was only filtered.
        if (!cancel && refusesWhileContractChanged())
            cancel = true;
    });
    connect(&grid, &DataGrid::BeforeInsert, this, [this](bool& cancel) {
        if (refusesWhileContractChanged())
            cancel = true;
    });
    // A row being edited or added, or holding a cell not yet written (one
    // the field refused), must pass the check before it is written.
    auto refusedRow = [this, &grid, check] {
        // With no current row (BOF or EOF) there is nothing to check. Otherwise the check runs
        // only for a row being edited, a row being added, or a row whose current cell holds an
        // unwritten value.
        const auto rs = grid.Recordset();
        if (!rs || rs->isBOF() || rs->isEOF())
            return false;
        const int mode = rs->EditMode();
        return (mode == db::adEditInProgress || mode == db::adEditAdd || grid.CurrentCellModified())
               && !(this->*check)();
    };
    // Cancelling here stops the grid's own write of the row, leaving it in edit until it passes
    // the check.
    connect(&grid, &DataGrid::BeforeUpdate, this, [refusedRow](bool& cancel) {
        if (refusedRow())
            cancel = true;
    });
    connect(&grid, &DataGrid::Validate, this, [this, &grid, exempt, check](bool& cancel) {
        // The leave check runs when focus goes anywhere outside the grid, its navigator and the
        // group list.
        if (exempt(QApplication::focusWidget()))
            return;
        // The empty add-new row the cursor rests on, and rows the clerk did not change, leave
        // freely.
        if (grid.AddNewMode() != platform::controls::dbgAddNewCurrent && grid.DataChanged() && !(this->*check)())
            cancel = true;
    });
    // The navigator writes the recordset itself: the row is checked (and a
    // new row given its key) first.
    connect(&navigator, &regista::RegistaReg2::ClickSaveBefore, this, [refusedRow, &grid](bool& boContinuar) {
        if (refusedRow()) {
            boContinuar = false;
            return;
        }
        // The cell typed goes into the row before it is written.
        if (grid.CurrentCellModified()) {
            // Closing the editor pushes the typed text into the row. If the cell still counts as
            // modified, the field refused the value, so the save is stopped and the row is not
            // written.
            grid.setEditActive(false);
            if (grid.CurrentCellModified())
                boContinuar = false;
        }
    });
    shell::FForm::ConectaGrid(grid);
    // A right click (button 2) first moves the focus into the grid. That runs the leave check of
    // whatever control held it, and what follows the click acts on this grid.
    connect(&grid, &DataGrid::MouseDown, this, [&grid](int button, int, double, double) {
        if (button == 2)
            grid.SetFocus();
    });
}

void frmCONTRATOS::connectConceptsGrid()
{
    DataGrid& grid = *grdDataGridCONCEPTOS_;
    connectRowCheck(grid, *NavegadorReg2Conceptos_, &frmCONTRATOS::ValidadoCONCEPTOS);
    connect(&grid, &DataGrid::KeyPress, this, [this, &grid](int& keyAscii) {
        // Keys the shared cell filters take care of, and keys typed with no current column, are
        // not limited here.
        if (forms::passesCellFilters(keyAscii) || grid.Col() < 0)
            return;
        const QString field = grid.Columns(grid.Col()).DataField();
        // Length limits per column: code 5, name 35, description 50, group 13 characters. The
        // prices and the order accept number keys only.
        if (field == QLatin1String("COD_CONCEPTO"))
            limitLength(grid, 5, keyAscii);
        else if (field == QLatin1String("NOMBRE_CONCEPTO"))
            limitLength(grid, 35, keyAscii);
        else if (field == QLatin1String("DESCRIPCION_CONCEPTO"))
            limitLength(grid, 50, keyAscii);
        else if (field == QLatin1String("COD_CONCEPTOGR"))
            limitLength(grid, 13, keyAscii);
        else if (field == QLatin1String("PRECIO_CONCEPTO") || field == QLatin1String("PRECIOCLIENTE_CONCEPTO")
                 || field == QLatin1String("ORDEN_CONCEPTO"))
            forms::fgen().Solo_Numero(keyAscii, false, true);
    });
    // Any edited or written cell marks the concepts for reading again after the next row write.
    connect(&grid, &DataGrid::AfterColEdit, this, [this](int) { releer_ = true; });
    connect(&grid, &DataGrid::AfterColUpdate, this, [this](int) { releer_ = true; });
    connect(&grid, &DataGrid::AfterUpdate, this, [this] {
        // After each write the concepts are read again (only if releer_ is set), so values the
        // database gave the row show at once. Errors are reported under the application title
        // rather than thrown.
        errorContext().guarded("grdDataGridCONCEPTOS_AfterUpdate", app::appTitle(), [this] { reread(); });
    });
    connect(&grid, &DataGrid::ButtonClick, this, [this](int colIndex) {
        errorContext().guarded("grdDataGridCONCEPTOS_ButtonClick", app::appTitle(),
                               [&] { grdDataGridCONCEPTOS_ButtonClick(colIndex); });
    });
    connect(DLstCOD_CONCEPTOGR_, &DataList::Click, this, [this] {
        errorContext().guarded("DLstCOD_CONCEPTOGR_Click", app::appTitle(), [this] { DLstCOD_CONCEPTOGR_Click(); });
    });
    // Leaving the list by any route hides it, so it never stays floating over a row it no longer
    // belongs to.
    connect(DLstCOD_CONCEPTOGR_, &BoundWidget::LostFocus, DLstCOD_CONCEPTOGR_, &QWidget::hide);
    // Fires when the typed text matches no group's code or name, depending on the list field
    // currently searched.
    connect(DLstCOD_CONCEPTOGR_, &DataList::NoMatch, this, [this](const QString& typed) {
        platform::MsgBox(grupoNoEncontrado(DLstCOD_CONCEPTOGR_->ListField(), typed), platform::mb::Exclamation,
                         app::appTitle());
    });
    // Escape in the list: back to the cell, nothing chosen.
    connect(DLstCOD_CONCEPTOGR_, &BoundWidget::KeyPress, this, [this](int& keyAscii) {
        // Every key except Escape goes to the list's own search.
        if (keyAscii != forms::kCellEscape)
            return;
        keyAscii = 0;
        grdDataGridCONCEPTOS_->SetFocus();
        DLstCOD_CONCEPTOGR_->hide();
    });

    regista::RegistaReg2* nav = NavegadorReg2Conceptos_;
    // After an undo nothing was written, so any pending re-read and remembered row are dropped.
    connect(nav, &regista::RegistaReg2::ClickUndoAfter, this, [this](bool) {
        // Left for the undo button, the group list is not told it lost the focus.
        DLstCOD_CONCEPTOGR_->hide();
        releer_ = false;
        filaEscrita_.reset();
    });
    // A concept the database keeps (other rows use it): the navigator shows
    // no box for that refusal, so the window says why, naming the table. A
    // database another desk holds, or that cannot be written, the navigator
    // says itself.
    connect(nav, &regista::NavigatorControl::OnError, this,
            [nav](int number, const QString& description, const QString&, const QString&, const QString& procedure,
                  bool&) {
                // Only a provider error raised by the delete button, with no database failure the
                // navigator reports itself, gets this box, showing the database's own description.
                if (number == platform::vberr::ProviderUnspecified && procedure == QLatin1String("CmdDel_Click")
                    && db::databaseFailureOf(nav->reportedError()) == db::DatabaseFailure::None)
                    platform::MsgBox(description, platform::mb::Critical, QStringLiteral("Error al Eliminar"));
            });
    connect(nav, &regista::RegistaReg2::rsRecordChangeComplete, this,
            [this](db::EventReasonEnum adReason, int, const platform::VbError* pError, db::EventStatusEnum&,
                   db::Recordset& rs) {
                // A write without error, while a re-read is pending, remembers that row's
                // bookmark. If the bookmark cannot be taken, filaEscrita_ stays empty.
                if (adReason == db::adRsnUpdate && !pError && releer_)
                    platform::ignoringErrors(platform::anyError, [&] { filaEscrita_ = rs.Bookmark(); });
            });
    connect(nav, &regista::RegistaReg2::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                // A move that wrote no row clears the pending re-read. Trace: edit a cell (releer_
                // set), click another row; the write records filaEscrita_ before the move
                // completes, so the flag survives to AfterUpdate's reread.
                if (!filaEscrita_)
                    releer_ = false;
            });
    // Focus in the grid or its navigator brings the concepts page forward.
    followPage(grid, kPaginaConceptos);
    followPageWithin(*nav, kPaginaConceptos);
}

void frmCONTRATOS::connectCountersGrid()
{
    DataGrid& grid = *grdDataGridNUMFACT_;
    connect(&grid, &DataGrid::BeforeColEdit, this, [this](int colIndex, int keyAscii, bool& cancel) {
        // Only in the first three columns, and only for an edit begun by a typed key (keyAscii not
        // 0). A copy is filtered, so the key itself is untouched. If Solo_Numero returns 0 the
        // edit is cancelled: a letter typed into "Año" opens no editor.
        if (colIndex < 3 && keyAscii != 0) {
            int key = keyAscii;
            if (forms::fgen().Solo_Numero(key, true) == 0)
                cancel = true;
        }
    });
    // Connected after the filter above, so connectRowCheck's refusal never shows for a key already
    // dropped.
    connectRowCheck(grid, *NavegadorReg2NumFact_, &frmCONTRATOS::ValidadoNUMFACT);
    connect(&grid, &DataGrid::KeyPress, this, [&grid](int& keyAscii) {
        if (forms::passesCellFilters(keyAscii))
            return;
        // Column 0 is the year, limited to 4 characters. Columns 1 and 2 are the last invoice
        // numbers, digits only.
        if (grid.Col() == 0)
            limitLength(grid, 4, keyAscii);
        else if (grid.Col() == 1 || grid.Col() == 2)
            forms::fgen().Solo_Numero(keyAscii, true);
    });
    followPage(grid, kPaginaFacturacion);
    followPageWithin(*NavegadorReg2NumFact_, kPaginaFacturacion);
}

void frmCONTRATOS::connectOptionsGrid()
{
    DataGrid& grid = *grDataGridContratosOpciones_;
    connectRowCheck(grid, *NavegadorReg2CtosOpciones_, &frmCONTRATOS::ValidadoCONTRATOS_OPCIONES);
    // The options grid has no key filter: only the row check and the page following.
    followPage(grid, kPaginaOpciones);
}

void frmCONTRATOS::followPageWithin(QWidget& container, int page)
{
    // The QPointer makes the handler do nothing once the container is gone. The connection on qApp
    // lasts as long as this window.
    QPointer<QWidget> guard(&container);
    connect(qApp, &QApplication::focusChanged, this, [this, guard, page](QWidget*, QWidget* now) {
        // The page is changed only when the new focus lies inside the container and another page
        // is showing.
        if (!guard || !now || !guard->isAncestorOf(now) || !SSTab1() || SSTab1()->Tab() == page)
            return;
        SSTab1()->setTab(page);
        // Bringing the page forward may move the focus: it stays where it went.
        now->setFocus();
    });
}

void frmCONTRATOS::setUpNavigator(const SubGrid& sub)
{
    // Configured without its contract query here. reloadGrid later gives each grid the query for
    // the contract shown.
    forms::configureDataControl(*sub.dat, QString());
    sub.nav->setAppOrigen(app::appTitle());
    sub.nav->setDataGrid(sub.grid);
    sub.nav->setDataControlADO(sub.dat);
    sub.nav->setTipoFormulario(regista::FrmTabla);
    sub.nav->setAllowAnadir(true);
    sub.nav->setAllowDelete(true);
    sub.nav->setBOFAction(regista::adDoMoveFirst);
    // Moving past the last row begins a new one; moving before the first goes back to it.
    sub.nav->setEOFAction(regista::adDoAddNew);
    sub.nav->Deshacer(false);
}

bool frmCONTRATOS::FiltraSubforms()
{
    return errorContext().guarded(false, "FiltraSubforms", app::appTitle(), [this](bool& result) {
        // Company and contract come from the current contract row. Profiles, concepts, groups,
        // counters and options are then reloaded in that order. Any error returns false through
        // guarded, after its message.
        const QString company = currentValue(QStringLiteral("COD_EMPRESA"));
        const QString contract = currentValue(QStringLiteral("COD_CTO"));
        FiltraPerfiles();
        reloadGrid(conceptos_, consultas::conceptosContrato(company, contract));
        reloadGroups(company, contract);
        reloadGrid(numFact_, consultas::numeracionesContrato(company, contract));
        reloadGrid(opciones_, consultas::opcionesContrato(company, contract));
        result = true;
    });
}

void frmCONTRATOS::reloadGrid(const SubGrid& sub, const QString& source)
{
    Variant mark;
    QString sort;
    // The sort and position are saved before the refresh. If the recordset is closed or the
    // bookmark fails, the saved mark stays empty.
    platform::ignoringErrors(platform::anyError, [&] {
        auto rs = sub.dat->Recordset();
        if (rs && rs->State() == db::adStateOpen) {
            sort = rs->Sort();
            mark = rs->Bookmark();
        }
    });
    // The grid is detached while its data control is reconfigured and refreshed, then attached to
    // the new recordset. The navigator is pointed at the same recordset in between.
    sub.grid->setDataSource(nullptr);
    forms::configureDataControl(*sub.dat, source);
    sub.dat->Refresh();
    sub.nav->setRecordset(sub.dat->Recordset());
    sub.nav->ControlesNav();
    sub.nav->Deshacer(false);
    sub.grid->setDataSource(sub.dat);
    // The grid itself never adds rows. New rows come only through the navigator: its Nuevo, or
    // moving past the end.
    sub.grid->setAllowAddNew(false);
    platform::ignoringErrors(platform::anyError, [&] {
        auto rs = sub.dat->Recordset();
        // A bookmark from before the refresh may not exist in the new rows. That error is ignored
        // and the grid stays where the refresh left it.
        if (!sort.isEmpty() && rs->Sort() != sort)
            rs->setSort(sort);
        if (!mark.isEmpty() && !mark.isNull())
            rs->setBookmark(mark);
    });
}

void frmCONTRATOS::reloadGroups(const QString& company, const QString& contract)
{
    // Reads the contract's groups and rebuilds the code-to-name table the list click uses.
    forms::configureDataControl(datCONCEPTOS_GRUPOSrs_, consultas::gruposConceptosContrato(company, contract));
    datCONCEPTOS_GRUPOSrs_.Refresh();
    nombresGrupo_.clear();
    // A clone is walked so the list's own recordset keeps its position. QHash::insert keeps the
    // last name read for a repeated code, and null fields become text through nzText.
    auto rs = datCONCEPTOS_GRUPOSrs_.Recordset()->Clone();
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        nombresGrupo_.insert(platform::nzText(rs->Fields(QStringLiteral("COD_CONCEPTOGR")).Value()),
                             platform::nzText(rs->Fields(QStringLiteral("NOMBRE_CONCEPTOGR")).Value()));
    DLstCOD_CONCEPTOGR_->ReFill();
}

void frmCONTRATOS::reread()
{
    // Nothing happens unless an edit or write set releer_. Both flags are cleared at the end
    // whatever path was taken.
    if (!releer_)
        return;
    auto rs = datConceptosRS_.Recordset();
    if (rs && (filaEscrita_ || (!rs->isBOF() && !rs->isEOF()))) {
        // The row the clerk moved to, when the move wrote the row left (a
        // click on another row): the next keys are meant for it. Off the
        // rows (the add-new row), the row written.
        const bool onRow = !rs->isBOF() && !rs->isEOF();
        const Variant mark = onRow ? rs->Bookmark() : *filaEscrita_;
        const QString sort = rs->Sort();
        // Requery reads the rows again. The bookmark and sort are then put back, with errors
        // ignored. Example: the clerk clicks from row 3 to row 5; the move writes row 3, and after
        // the requery the grid is put back on row 5.
        rs->Requery();
        platform::ignoringErrors(platform::anyError, [&] {
            if (rs->isBOF() || rs->isEOF() || rs->Bookmark() != mark)
                rs->setBookmark(mark);
            if (rs->Sort() != sort)
                rs->setSort(sort);
        });
        // The clerk had gone on to a new row: what they type next begins it
        // and never changes the row shown again.
        if (!onRow)
            NavegadorReg2Conceptos_->rowWrittenShownAgain();
    }
    releer_ = false;
    filaEscrita_.reset();
}

// Only the two group columns open the list. Their buttons show it below the current row, searching
// the column clicked.
void frmCONTRATOS::grdDataGridCONCEPTOS_ButtonClick(int colIndex)
{
    DataGrid& grid = *grdDataGridCONCEPTOS_;
    const QString field = grid.Columns(colIndex).DataField();
    if (field != QLatin1String("COD_CONCEPTOGR") && field != QLatin1String("NOMBRE_CONCEPTOGR"))
        return;
    DLstCOD_CONCEPTOGR_->setListField(field);
    // Groups are read again on each opening, so a group added in the groups window meanwhile can
    // be chosen.
    reloadGroups(currentValue(QStringLiteral("COD_EMPRESA")), currentValue(QStringLiteral("COD_CTO")));
    const auto& column = grid.Columns(colIndex);
    // The list opens under the current row, with a negative row counted as 0. Example: for row 2,
    // its top is grid top plus column top plus three times (RowHeight() + 15).
    const int row = std::max(0, grid.Row());
    const double top = grid.Top() + column.Top() + (grid.RowHeight() + 15) * (row + 1);
    DLstCOD_CONCEPTOGR_->setLeft(grid.Left() + column.Left());
    DLstCOD_CONCEPTOGR_->setWidth(column.Width());
    DLstCOD_CONCEPTOGR_->setTop(top);
    DLstCOD_CONCEPTOGR_->setHeight(1500);
    // The list starts on the row's current group.
    DLstCOD_CONCEPTOGR_->setBoundText(grid.Columns(QStringLiteral("COD_CONCEPTOGR")).Text());
    DLstCOD_CONCEPTOGR_->show();
    DLstCOD_CONCEPTOGR_->raise();
    DLstCOD_CONCEPTOGR_->SetFocus();
}

void frmCONTRATOS::DLstCOD_CONCEPTOGR_Click()
{
    DataGrid& grid = *grdDataGridCONCEPTOS_;
    const QString code = DLstCOD_CONCEPTOGR_->BoundText();
    auto& grupo = grid.Columns(QStringLiteral("COD_CONCEPTOGR"));
    // An empty bound text means nothing was chosen, and the row is left alone.
    if (code.isEmpty())
        return;
    // Choosing the group the row already has writes nothing. A mouse click on it leaves the list
    // open.
    if (code == grupo.Text()) {
        // Chosen by Return or Tab, the group kept: back to the grid, where
        // the key moves on.
        if (DLstCOD_CONCEPTOGR_->ChoosingByKey()) {
            grid.SetFocus();
            DLstCOD_CONCEPTOGR_->hide();
        }
        return;
    }
    // The code cell is unlocked only for this write, then locked again, so typing into it stays
    // refused.
    grupo.setLocked(false);
    grupo.setValue(Variant(code));
    grupo.setLocked(true);
    // The name shows at once, so the new row can pass its check.
    grid.Columns(QStringLiteral("NOMBRE_CONCEPTOGR")).setValue(Variant(nombresGrupo_.value(code)));
    // The group change counts as an edit: the concepts are read again after the row is written.
    releer_ = true;
    grid.viewport()->update();
    grid.SetFocus();
    DLstCOD_CONCEPTOGR_->hide();
}

void frmCONTRATOS::fillKey(db::Recordset& rs)
{
    // The company comes from the header text box and the contract from the masked edit, the same
    // values codigoDeLaRejilla filters by.
    rs.Fields(QStringLiteral("COD_EMPRESA")).setValue(Variant(txtCOD_EMPRESA_->Text()));
    rs.Fields(QStringLiteral("COD_CTO")).setValue(MkCOD_CTO_->Value());
}

bool frmCONTRATOS::ValidadoCONCEPTOS()
{
    return errorContext().guarded(false, "ValidadoCONCEPTOS", app::appTitle(), [this](bool& result) {
        DataGrid& grid = *grdDataGridCONCEPTOS_;
        QList<forms::CheckedColumn> columns;
        // Seven columns are checked; the observations column is not. The flag after the index is
        // true for the two prices and the order, the columns that take numbers.
        for (const char* field : {"COD_CONCEPTO", "NOMBRE_CONCEPTO", "DESCRIPCION_CONCEPTO", "PRECIOCLIENTE_CONCEPTO",
                                  "PRECIO_CONCEPTO", "COD_CONCEPTOGR", "ORDEN_CONCEPTO"}) {
            const QString name = QString::fromLatin1(field);
            const int index = grid.Columns().indexOf(&grid.Columns(name));
            forms::CheckedColumn column{index, name.startsWith(QLatin1String("PRECIO")) || name == QLatin1String("ORDEN_CONCEPTO")};
            // A price is a unit's amount: within what a line may reach.
            if (name.startsWith(QLatin1String("PRECIO"))) {
                // Each price is bounded to plus or minus kImporteMaximo.
                column.minimum = -forms::importes::kImporteMaximo;
                column.maximum = forms::importes::kImporteMaximo;
            }
            columns.append(column);
        }
        // fillKey gives a new row its company and contract. COD_CONCEPTO must not repeat within
        // the contract's CONCEPTOS.
        result = forms::ValidaFilaGrid(grid, columns, [this](db::Recordset& rs) { fillKey(rs); },
                                       codigoDeLaRejilla(grid, QStringLiteral("CONCEPTOS"),
                                                         QStringLiteral("COD_CONCEPTO")));
    });
}

bool frmCONTRATOS::ValidadoNUMFACT()
{
    return errorContext().guarded(false, "ValidadoNUMFACT", app::appTitle(), [this](bool& result) {
        DataGrid& grid = *grdDataGridNUMFACT_;
        forms::UniqueCode year = codigoDeLaRejilla(grid, QStringLiteral("NUMFACT"), QStringLiteral("ANYOFACT_NUMFACT"));
        // The year is unique among the contract's counters and is compared as a number.
        year.numeric = true;
        result = forms::ValidaFilaGrid(grid, forms::checkedColumns(0, grid.Columns().Count() - 3, true),
                                       [this](db::Recordset& rs) { fillKey(rs); }, year);
    });
}

bool frmCONTRATOS::ValidadoCONTRATOS_OPCIONES()
{
    return errorContext().guarded(false, "ValidadoCONTRATOS_OPCIONES", app::appTitle(), [this](bool& result) {
        DataGrid& grid = *grDataGridContratosOpciones_;
        // Checks Título and Valor (columns 0 to 1) and leaves Tipo dato unchecked. COD_CTOOPC must
        // not repeat within the contract.
        result = forms::ValidaFilaGrid(grid, forms::checkedColumns(0, 1), [this](db::Recordset& rs) { fillKey(rs); },
                                       codigoDeLaRejilla(grid, QStringLiteral("CONTRATOS_OPCIONES"),
                                                         QStringLiteral("COD_CTOOPC")));
    });
}

forms::UniqueCode frmCONTRATOS::codigoDeLaRejilla(DataGrid& grid, const QString& table, const QString& field) const
{
    // The column is found by its field name. The uniqueness criterion is built from the header's
    // company and contract, not from the grid row, so it matches the key fillKey writes.
    return {.column = static_cast<int>(grid.Columns().indexOf(&grid.Columns(field))),
            .table = table,
            .field = field,
            .criterion = app::FBDatos::CriterioEmpresaContrato(txtCOD_EMPRESA_->Text(),
                                                               platform::CStr(MkCOD_CTO_->Value())),
            .numeric = false};
}

} // namespace masterdata
