#include "regista/RegistaReg2.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/DataControl.h"
#include "regista/GridTypingStartsRow.h"
#include "regista/HostContract.h"

#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>

namespace regista {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::MsgBox;
using platform::Variant;
using platform::VbError;
using Grid = platform::controls::DataGrid;

namespace {

const QString kClassName = QStringLiteral("RegistaReg2");

StripGeometry stripGeometry()
{
    StripGeometry g;
    g.width = 3360;
    g.height = 405;
    g.pictureHeight = 390;
    g.buttonSize = 300;
    g.buttonLeft = {30, 330, 1440, 1740, 2070, 2380, 2690, 3000};
    g.labelLeft = 645;
    g.labelTop = 45;
    g.labelWidth = 780;
    g.labelHeight = 240;
    return g;
}

// Persisted keys (the shared ones are NavigatorProperties').
const QString kDataGridEnlazado = QStringLiteral("DataGridEnlazado");
const QString kDataControlADOEnlazado = QStringLiteral("DataControlADOEnlazado");
const QString kFrmParent = QStringLiteral("FrmParent");

VbError noObject()
{
    return VbError(platform::vberr::ObjectVariableNotSet);
}

// The grid's key codes from PageUp to Down: PageUp, PageDown, End, Home,
// Left, Up, Right, Down.
constexpr int kKeyPageUp = 33;
constexpr int kKeyDown = 40;

// Grid data errors that the navigator passes over in silence.
bool silentGridError(int code)
{
    return code == 6153 || code == 6154 || code == 7007 || code == 7011;
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and ending

RegistaReg2::RegistaReg2(QWidget* parent, Creation creation)
    : NavigatorControl({.className = kClassName,
                        .methodBoxSaysDel = true,
                        .connectionBeforeOpen = true,
                        .endKeepsRowsUntilClosed = false},
                       parent, kButtonCount, kClassName, false)
{
    setObjectName(kClassName);
    buildStrip(stripGeometry(), QStringLiteral("lblCaption"));
    // The moves start disabled, the other four enabled.
    for (NavButton which : {NavButton::First, NavButton::Prev, NavButton::Next, NavButton::Last})
        enableButton(which, false);
    if (creation == Creation::Loaded)
        ReadProperties(platform::PropertyBag());
}

RegistaReg2::~RegistaReg2()
{
    Terminate();
}

QStringList RegistaReg2::interfaceMembers()
{
    return {
        QStringLiteral("RegModif"),
        QStringLiteral("RegNuevo"),
        QStringLiteral("BoRequeryRs"),
        QStringLiteral("BoRsyncRs"),
        QStringLiteral("Cn"),
        QStringLiteral("AppOrigen"),
        QStringLiteral("AllowAñadir"),
        QStringLiteral("AllowDelete"),
        QStringLiteral("ActualizarEnRegistroNuevo"),
        QStringLiteral("Controls"),
        QStringLiteral("Dirty"),
        QStringLiteral("Caption"),
        QStringLiteral("RecordSource"),
        QStringLiteral("BOFAction"),
        QStringLiteral("EOFAction"),
        QStringLiteral("ConnectionString"),
        QStringLiteral("Recordset"),
        QStringLiteral("DataGrid"),
        QStringLiteral("DataGridEnlazado"),
        QStringLiteral("DataControlADO"),
        QStringLiteral("DataControlADOEnlazado"),
        QStringLiteral("FrmParent"),
        QStringLiteral("FrmParentEnlazado"),
        QStringLiteral("CompartidoRs"),
        QStringLiteral("TipoFormulario"),
        QStringLiteral("Deshacer"),
        QStringLiteral("GuardarCambios"),
        QStringLiteral("Renovar"),
        QStringLiteral("RecordUndo"),
        QStringLiteral("RecordSave"),
        QStringLiteral("RecordNew"),
        QStringLiteral("ControlesNav"),
        QStringLiteral("SetFocus"),
    };
}

void RegistaReg2::releaseWindows()
{
    disconnectGrid();
    grid_ = nullptr;
    dataControl_ = nullptr;
}

void RegistaReg2::connectGrid()
{
    Grid* g = grid_;
    if (!g)
        return;
    const auto direct = Qt::DirectConnection;
    gridConnections_ << connect(g, &Grid::AfterUpdate, this, [this] { gridAfterUpdate(); }, direct)
                     << connect(g, &Grid::BeforeColEdit, this,
                                [this](int col, int key, bool& cancel) { gridBeforeColEdit(col, key, cancel); },
                                direct)
                     << connect(g, &Grid::BeforeUpdate, this, [this](bool& cancel) { gridBeforeUpdate(cancel); },
                                direct)
                     << connect(g, &Grid::Validate, this, [this](bool& cancel) { gridValidate(cancel); }, direct)
                     << connect(g, &Grid::Error, this,
                                [this](int code, int& response) { gridError(code, response); }, direct)
                     << connect(g, &Grid::KeyPress, this, [this](int& key) { gridKeyPress(key); }, direct)
                     << connect(g, &Grid::RowColChange, this,
                                [this](const Variant&, int) { gridRowColChange(); }, direct)
                     << connect(g, &Grid::MouseDown, this,
                                [this](int, int, double, double) { recordForKeys(GridKeyRule::Action::CellChosen); },
                                direct)
                     << connect(g, &Grid::KeyDown, this, [this](int& keyCode, int) { gridKeyDown(keyCode); }, direct)
                     << connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget* old, QWidget* now) { focusHandedOn(old, now); });
    // The clerk's click on the tab of the grid's page, until the focus has
    // moved for it.
    for (QWidget* w = g->parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            gridConnections_ << connect(tabs, &QTabWidget::tabBarClicked, this, [this, tabs](int index) {
                QWidget* page = tabs->widget(index);
                pageChosen_ = grid_ && page && page->isAncestorOf(grid_);
                if (pageChosen_)
                    QTimer::singleShot(0, this, [this] { pageChosen_ = false; });
            });
            break;
        }
    }
    typingStartsRow_ = std::make_unique<GridTypingStartsRow>(
        *g, [this] { return gridForKeys(); }, [this] { return startRowForKey(); });
}

void RegistaReg2::disconnectGrid()
{
    for (const QMetaObject::Connection& c : gridConnections_)
        disconnect(c);
    gridConnections_.clear();
    typingStartsRow_.reset();
}

void RegistaReg2::recordsetTaken(const RecordsetPtr& recordset)
{
    // Rows read anew: no saved cell of them is the clerk's yet.
    if (recordset != keysRecordset_.lock())
        recordForKeys(GridKeyRule::Action::Shown);
    keysRecordset_ = recordset;
}

void RegistaReg2::recordForKeys(GridKeyRule::Action action)
{
    if (typingStartsRow_)
        typingStartsRow_->rule().after(action);
}

bool RegistaReg2::cellChosenForKeys() const
{
    return typingStartsRow_ && typingStartsRow_->rule().cellChosen();
}

// ---------------------------------------------------------------------------
// Properties

Grid& RegistaReg2::grid() const
{
    if (!grid_)
        throw noObject();
    return *grid_;
}

QObject* RegistaReg2::DataGridObject() const
{
    return grid_.data();
}

void RegistaReg2::setDataGrid(QObject* object)
{
    requireRunTime();
    Grid* g = nullptr;
    if (object) {
        g = qobject_cast<Grid*>(object);
        if (!g)
            throw VbError(platform::vberr::TypeMismatch);
    }
    disconnectGrid();
    grid_ = g;
    connectGrid();
    setDataGridEnlazado(g != nullptr);
    PropertyChanged(QStringLiteral("DataGrid"));
}

bool RegistaReg2::DataGridEnlazado()
{
    dataGridEnlazado_ = !grid_.isNull();
    return dataGridEnlazado_;
}

void RegistaReg2::setDataGridEnlazado(bool linked)
{
    dataGridEnlazado_ = linked;
    PropertyChanged(kDataGridEnlazado);
}

void RegistaReg2::setDataControlADO(db::DataControl* dataControl)
{
    requireRunTime();
    dataControl_ = dataControl;
    setDataControlADOEnlazado(dataControl != nullptr);
    PropertyChanged(QStringLiteral("DataControlADO"));
}

bool RegistaReg2::DataControlADOEnlazado()
{
    dataControlADOEnlazado_ = dataControl_ != nullptr;
    return dataControlADOEnlazado_;
}

void RegistaReg2::setDataControlADOEnlazado(bool linked)
{
    dataControlADOEnlazado_ = linked;
    PropertyChanged(kDataControlADOEnlazado);
}

// ---------------------------------------------------------------------------
// Persistence

void RegistaReg2::InitProperties()
{
    try {
        initSharedProperties(kClassName);
        if (parentWidget())
            setFont(parentWidget()->font());
        allowAnadir_ = true;
        allowDelete_ = true;
        actualizarEnRegistroNuevo_ = false;
        setCompartidoRs(false);
        setDataGridEnlazado(false);
        setDataControlADOEnlazado(false);
        tipoFormulario_ = FrmRegistro;
        frmParentEnlazado_ = false;
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        const QString name = QStringLiteral("UserControl_InitProperties");
        if (report(error, name))
            MsgBox(platform::errorReportText(error.number(), error.description(),
                                             errorContext_.closing(name, platform::Article::Del, true)),
                   mb::Critical, ambientDisplayName());
    }
}

void RegistaReg2::ReadProperties(const platform::PropertyBag& bag)
{
    using platform::CBool;
    using platform::CLng;
    readSharedProperties(bag, kClassName);
    allowAnadir_ = CBool(bag.ReadProperty(kAllowAnadir, true));
    allowDelete_ = CBool(bag.ReadProperty(kAllowDelete, true));
    actualizarEnRegistroNuevo_ = CBool(bag.ReadProperty(kActualizar, false));
    button(NavButton::New)->setVisible(allowAnadir_);
    button(NavButton::Del)->setVisible(allowDelete_);
    compartidoRs_ = CBool(bag.ReadProperty(kCompartidoRs, false));
    dataGridEnlazado_ = CBool(bag.ReadProperty(kDataGridEnlazado, false));
    dataControlADOEnlazado_ = CBool(bag.ReadProperty(kDataControlADOEnlazado, false));
    tipoFormulario_ = static_cast<TipoForm>(CLng(bag.ReadProperty(kTipoForm, 0)));
    frmParentEnlazado_ = CBool(bag.ReadProperty(kFrmParentEnlazado, false));
    enableButton(NavButton::Undo, CBool(bag.ReadProperty(kDirty, false)));
    // The bag keeps no objects: both come back empty.
    bag.ReadProperty(kRecordset, Variant());
    attach(nullptr);
    bag.ReadProperty(kFrmParent, Variant());
    frmParent_ = nullptr;
}

void RegistaReg2::WriteProperties(platform::PropertyBag& bag)
{
    writeSharedProperties(bag, kClassName);
    bag.WriteProperty(kAllowAnadir, allowAnadir_, true);
    bag.WriteProperty(kAllowDelete, allowDelete_, true);
    bag.WriteProperty(kActualizar, actualizarEnRegistroNuevo_, false);
    bag.WriteProperty(kCompartidoRs, compartidoRs_, false);
    bag.WriteProperty(kDataGridEnlazado, dataGridEnlazado_, false);
    bag.WriteProperty(kDataControlADOEnlazado, dataControlADOEnlazado_, false);
    bag.WriteProperty(kTipoForm, static_cast<int>(tipoFormulario_), 0);
    bag.WriteProperty(kDirty, buttonEnabled(NavButton::Undo), false);
    bag.WriteProperty(kFrmParentEnlazado, frmParentEnlazado_, false);
    bag.WriteProperty(kCaption, label_->text(), kInitialCaption);
    // The key is written; a recordset never comes back from a stored layout.
    bag.WriteProperty(kRecordset, Variant(), Variant());
}

// ---------------------------------------------------------------------------
// Editing state

void RegistaReg2::Deshacer(bool BoDeshacer)
{
    regModif_ = BoDeshacer;
    enableButton(NavButton::Undo, BoDeshacer);
    enableButton(NavButton::Save, BoDeshacer);
}

bool RegistaReg2::Dirty()
{
    try {
        if (!rs_) {
            Deshacer(false);
            return false;
        }
        const int mode = rs_->EditMode();
        if (mode == db::adEditInProgress || mode == db::adEditAdd) {
            regModif_ = true;
            return true;
        }
        regModif_ = false;
        return false;
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        const bool show = report(error, QStringLiteral("Dirty"));
        if (error.number() == platform::vberr::NoCurrentRecord)
            regModif_ = false;
        else if (show)
            numberBox(error, kLibraryTitle, mb::Critical);
        return false;
    }
}

void RegistaReg2::ControlesNav()
{
    RecordsetPtr rs = rs_;
    if (!rs)
        return;
    try {
        auto deleted = [&] {
            bool d = false;
            platform::ignoringErrors(platform::anyError, [&] { d = rs->Status() == db::adRecDBDeleted; });
            return d;
        };
        auto adding = [&] { return !rs->isBOF() && !rs->isEOF() && rs->EditMode() == db::adEditAdd; };

        // 1. Position text.
        QString text;
        if (!deleted()) {
            const int p = rs->AbsolutePosition();
            text = p < 0 ? QStringLiteral("*") : QString::number(p);
        } else {
            platform::ignoringErrors(platform::anyError,
                                     [&] { text = rs->RecordCount() == 0 ? QStringLiteral("0") : QStringLiteral("?"); });
        }
        // 2.
        try {
            if (adding())
                text = QStringLiteral("*");
        } catch (const std::exception&) {
            // The label keeps the count.
        }
        // 3.
        const int n = rs->RecordCount();
        label_->setText(text + QLatin1Char('/') + QString::number(n));

        // 4.
        if (n == 0) {
            enableButton(NavButton::New, allowAnadir_);
            enableButton(NavButton::Del, false);
            enableButton(NavButton::Undo, true);
            enableButton(NavButton::Save, true);
        } else if (adding()) {
            for (NavButton which : {NavButton::First, NavButton::Prev, NavButton::Next, NavButton::Last,
                                    NavButton::Del})
                enableButton(which, false);
            enableButton(NavButton::New, offersNewWhileAdding());
            enableButton(NavButton::Undo, true);
            enableButton(NavButton::Save, true);
            return;
        } else {
            regNuevo_ = false;
        }

        // 5.
        enableForCount(n, [&] { return rs->AbsolutePosition(); });

        // 6. No position known.
        if (!deleted() && rs->AbsolutePosition() == db::adPosUnknown) {
            const bool bof = rs->isBOF();
            const bool eof = rs->isEOF();
            const QString count = QString::number(rs->RecordCount());
            if (!bof && !eof) {
                label_->setText((rs->EditMode() == db::adEditAdd ? QStringLiteral("*/") : QStringLiteral("0/"))
                                + count);
                enableButton(NavButton::New, false);
            } else if (eof && !bof) {
                label_->setText(QStringLiteral("*/") + count);
                enableButton(NavButton::New, false);
            } else if (bof && eof && rs->RecordCount() == 0 && DataGridEnlazado()) {
                if (!grid().AllowAddNew()) {
                    label_->setText(QStringLiteral("0/") + count);
                    enableButton(NavButton::New, true);
                } else {
                    label_->setText(QStringLiteral("*/") + count);
                    enableButton(NavButton::New, false);
                }
            }
        }

        // 7.
        try {
            if (adding())
                enableButton(NavButton::New, offersNewWhileAdding());
        } catch (const std::exception&) {
            // The button keeps its state.
        }
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        if (error.number() == platform::vberr::ProviderDeletedRow)
            return;
        const QString name = QStringLiteral("ControlesNav");
        if (report(error, name))
            MsgBox(platform::errorReportText(error.number(), error.description(),
                                             errorContext_.closing(name, platform::Article::De, false)),
                   mb::Critical, kLibraryTitle);
    }
}

// ---------------------------------------------------------------------------
// Recordset events

void RegistaReg2::willChangeRecord(db::EventReasonEnum adReason)
{
    if (adReason == db::adRsnUndoAddNew) {
        if (rs_ && !rs_->isBOF() && !rs_->isEOF() && rs_->EditMode() == db::adEditAdd)
            enableButton(NavButton::New, allowAnadir_);
        return;
    }
    NavigatorControl::willChangeRecord(adReason);
}

bool RegistaReg2::recordChanged(db::EventReasonEnum adReason, const VbError* pError, db::EventStatusEnum& adStatus)
{
    switch (adReason) {
    case db::adRsnUpdate:
        if (adStatus == db::adStatusErrorsOccurred) {
            const std::int32_t n = pError ? pError->number() : 0;
            const QString description = pError ? pError->description() : QString();
            if (n == platform::vberr::ProviderUnspecified) {
                if (!boDeshaciendo_
                    && !platform::showDatabaseFailure(*pError, appOrigen_,
                                                      QStringLiteral("No se ha guardado el registro.")))
                    MsgBox(description, mb::Critical, appOrigen_);
            } else if (n != platform::vberr::ProviderCancelled) {
                MsgBox(platform::errorReportText(n, description,
                                                 errorContext_.closing(QStringLiteral("rs_RecordChangeComplete"),
                                                                       platform::Article::De, false)),
                       mb::Critical, kLibraryTitle);
            }
            adStatus = db::adStatusCancel;
            return false;
        }
        return true;
    case db::adRsnUndoAddNew: {
        // No current row after the undo: its status counts as not deleted.
        bool deleted = false;
        platform::ignoringErrors(platform::anyError, [&] { deleted = rs_ && rs_->Status() == db::adRecDBDeleted; });
        if (DataGridEnlazado() && DataControlADOEnlazado() && deleted && rs_->RecordCount() == 1) {
            rs_->Resync(db::adAffectAll, db::adResyncAllValues);
            grid().Refresh();
        }
        Deshacer(false);
        return true;
    }
    default: return NavigatorControl::recordChanged(adReason, pError, adStatus);
    }
}

void RegistaReg2::recordMoved(db::EventReasonEnum adReason)
{
    NavigatorControl::recordMoved(adReason);
    // Moved onto a record being added: its changes are pending.
    if (adReason == db::adRsnMove && rs_ && !rs_->isBOF() && !rs_->isEOF() && rs_->EditMode() == db::adEditAdd)
        Deshacer(true);
}

// ---------------------------------------------------------------------------
// Grid events

bool RegistaReg2::atRecord() const
{
    return rs_ && !rs_->isBOF() && !rs_->isEOF();
}

void RegistaReg2::gridAfterUpdate()
{
    const QString name = QStringLiteral("DataGridParent_AfterUpdate");
    handler(name, errorContext_.closing(name, platform::Article::Del, true), [&] {
        if (BoRequeryRs()) {
            if (!rs_)
                throw noObject();
            const Variant mark = rs_->Bookmark();
            rs_->Requery(-1);
            platform::ignoringErrors(platform::anyError, [&] { rs_->setBookmark(mark); });
        } else if (BoRsyncRs()) {
            if (!rs_)
                throw noObject();
            rs_->Resync(db::adAffectCurrent, db::adResyncAllValues);
        }
    });
}

void RegistaReg2::gridBeforeColEdit(int /*colIndex*/, int /*keyAscii*/, bool& cancel)
{
    if (!cancel)
        Deshacer(true);
}

void RegistaReg2::gridBeforeUpdate(bool& cancel)
{
    const QString name = QStringLiteral("DataGridParent_BeforeUpdate");
    handler(name, errorContext_.closing(name, platform::Article::Del, true), [&] {
        if (FrmParentEnlazado() && atRecord()) {
            const int mode = rs_->EditMode();
            if (mode == db::adEditAdd || mode == db::adEditInProgress)
                cancel = !callHostFunction(FrmParent(), QStringLiteral("ValidadoRegistro"));
        }
    });
}

void RegistaReg2::gridValidate(bool& cancel)
{
    const QString name = QStringLiteral("DataGridParent_Validate");
    try {
        Grid& g = grid();
        if (g.AddNewMode() != platform::controls::dbgAddNewCurrent && FrmParentEnlazado() && g.ApproxCount() != 0
            && g.DataChanged())
            cancel = !callHostFunction(FrmParent(), QStringLiteral("ValidadoRegistro"));
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        if (report(error, name) && error.number() != platform::vberr::ProviderUnspecified)
            MsgBox(platform::errorReportText(error.number(), error.description(),
                                             errorContext_.closing(name, platform::Article::Del, true)),
                   mb::Critical, kLibraryTitle);
    }
}

void RegistaReg2::gridError(int dataError, int& response)
{
    response = 0;
    if (dataError == platform::vberr::TypeMismatch)
        MsgBox(QStringLiteral("Escriba el dato correctamente"), mb::Exclamation, AppOrigen());
    else if (!silentGridError(dataError))
        response = 1;
}

void RegistaReg2::gridKeyPress(int& keyAscii)
{
    if (keyAscii == 27) {
        RecordUndo();
        // The caret stays in the grid, on the cell the clerk was in.
        if (!focusGridAfterUndo())
            SetFocus();
        // The cell chosen again on its stored value stays as the undo left it.
        if (undone_ == Undone::SavedRowChanges)
            keyAscii = 0;
        return;
    }
    // The first key typed into a cell opened on its stored value changes the row.
    if ((keyAscii >= 32 || keyAscii == 8) && grid_ && grid_->EditActive() && !grid_->CurrentCellModified()
        && !RegModif())
        Deshacer(true);
}

void RegistaReg2::focusHandedOn(QWidget* old, QWidget* now)
{
    if (!grid_ || !now || (now != grid_ && !grid_->isAncestorOf(now)) || grid_->EditActive())
        return;
    // Handed to the grid as the clerk brought its page forward by its tab:
    // no cell of the saved rows is the clerk's.
    if (pageChosen_) {
        pageChosen_ = false;
        recordForKeys(GridKeyRule::Action::PageChosen);
    }
    // Coming into the grid with no cell chosen: none shows chosen.
    if (!cellChosenForKeys() && (!old || (old != grid_ && !grid_->isAncestorOf(old))))
        grid_->clearSelection();
}

GridKeyRule::Grid RegistaReg2::gridForKeys() const
{
    GridKeyRule::Grid state;
    state.editing = !grid_ || !rs_ || grid_->AddNewMode() != platform::controls::dbgNoAddNew || addingRecord();
    platform::ignoringErrors(platform::anyError, [&] {
        state.empty = rs_ && rs_->State() == db::adStateOpen && rs_->RecordCount() == 0;
    });
    return state;
}

bool RegistaReg2::startRowForKey()
{
    if (!AllowAnadir())
        return false;
    // Refused as "Nuevo" is (the host's record has changes, say): the box
    // said why, and the key begins nothing.
    RecordNew();
    return grid_ && grid_->AddNewMode() != platform::controls::dbgNoAddNew;
}

void RegistaReg2::settleAfterUndo(Undone undone, int column)
{
    if (!grid_)
        return;
    Grid& g = *grid_;
    if (undone == Undone::AddedRow) {
        // The saved row now current is not the clerk's: no cell of it is
        // chosen, and a key begins another row.
        recordForKeys(GridKeyRule::Action::NewRowUndone);
        g.clearSelection();
        return;
    }
    if (undone != Undone::SavedRowChanges || !atRecord())
        return;
    recordForKeys(GridKeyRule::Action::EditUndone);
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != &g && !g.isAncestorOf(focused)))
        return;
    // The cell the clerk was typing in, its stored value chosen as Tab
    // leaves a cell: a key typed replaces it.
    platform::ignoringErrors(platform::anyError, [&] {
        if (column >= 0 && column != g.Col())
            g.setCol(column);
        if (g.selectionModel())
            g.selectionModel()->select(g.currentIndex(), QItemSelectionModel::ClearAndSelect);
    });
}

void RegistaReg2::gridKeyDown(int keyCode)
{
    // The clerk moves the caret by keys (arrows, pages, Home, End): the keys
    // then go where it is. A move the grid makes to follow its recordset (a
    // reload when the window is activated again) changes nothing of that.
    if (keyCode >= kKeyPageUp && keyCode <= kKeyDown)
        recordForKeys(GridKeyRule::Action::CellChosen);
}

void RegistaReg2::gridRowColChange()
{
    if (inRowColChange_ || openingAddRow_)
        return;
    inRowColChange_ = true;
    const QString name = QStringLiteral("DataGridParent_RowColChange");
    handler(name, errorContext_.closing(name, platform::Article::Del, true), [&] {
        Grid& g = grid();
        if (g.AddNewMode() == platform::controls::dbgNoAddNew) {
            g.setAllowAddNew(false);
            g.Refresh();
        }
    });
    inRowColChange_ = false;
}

// ---------------------------------------------------------------------------
// Button actions

void RegistaReg2::runButton(NavButton which)
{
    switch (which) {
    case NavButton::First:
    case NavButton::Prev:
    case NavButton::Next:
    case NavButton::Last:
        // The clerk's own move: the row moved to is theirs.
        recordForKeys(GridKeyRule::Action::CellChosen);
        runAction(which, [this, which] { return moveRecord(which); });
        break;
    case NavButton::New: runAction(which, [this] { return actionNew(); }); break;
    case NavButton::Undo: {
        // Not asked by the clerk when another action runs it (the answer
        // "No" to saving before a move).
        const bool asked = actionsRunning_ == 0;
        undone_ = Undone::Nothing;
        runAction(which, [this] { return actionUndo(); });
        // Asked from the strip (its button, the menu) or by Escape in the
        // grid: the typing goes on in the grid.
        if (focusOnStrip())
            focusGridAfterUndo();
        // An undo with nothing to undo (Escape again) leaves things as they were.
        if (asked)
            settleAfterUndo(undone_, undoneColumn_);
        break;
    }
    case NavButton::Save:
    case NavButton::Del: {
        const bool saving = which == NavButton::Save;
        if (saving && !RegModif()) {
            runAction(which, [this] { return actionSave(); });
            break;
        }
        const bool done = runAction(which, [this, saving] { return saving ? actionSave() : actionDel(); });
        // Saved, or deleted or not: a key begins the next row and changes no
        // saved one; from the strip the caret goes back to the grid for it.
        // A refused save keeps the caret on the row for its correction.
        if (done || !saving) {
            recordForKeys(GridKeyRule::Action::SavedOrDeleted);
            if (focusInStrip() && focusGridAfterUndo() && grid_)
                grid_->clearSelection();
        }
        break;
    }
    default: break;
    }
}

bool RegistaReg2::focusInStrip() const
{
    const QWidget* focused = window()->focusWidget();
    return standsOnStrip(focused) || isAncestorOf(focused);
}

bool RegistaReg2::runAction(NavButton which, const std::function<bool()>& body)
{
    const QScopedValueRollback<int> running(actionsRunning_, actionsRunning_ + 1);
    raiseBefore(which);
    if (!boContinuar_)
        return false;
    bool ok = false;
    try {
        ok = body();
    } catch (const ActionEnded&) {
        return false;
    } catch (const std::exception& failure) {
        actionFailed(which, platform::asVbError(failure));
        return false;
    }
    // The save action without a recordset raises nothing.
    if (which == NavButton::Save && !rs_ && !ok)
        return false;
    raiseAfter(which, ok);
    return ok;
}

bool RegistaReg2::actionFailed(NavButton which, const VbError& error)
{
    const QString title = errorTitleOf(which);
    const std::int32_t n = error.number();
    const bool show = report(error, procedureOf(which));
    switch (which) {
    case NavButton::Undo:
        if (show && n != platform::vberr::ProviderUnspecified && n != platform::vberr::NoCurrentRecord)
            numberBox(error, title);
        undoExit();
        break;
    case NavButton::Save:
        if (n == platform::vberr::ProviderUnspecified)
            break;
        return saveFailed(error, show);
    case NavButton::Del:
        if (n == platform::vberr::ProviderCancelled)
            break;
        if (n == platform::vberr::ProviderUnspecified) {
            if (show)
                platform::showDatabaseFailure(error, appOrigen_.isEmpty() ? title : appOrigen_,
                                              QStringLiteral("No se ha eliminado el registro."));
            platform::ignoringErrors(platform::anyError, [&] {
                if (rs_)
                    rs_->CancelBatch(db::adAffectAll);
            });
            platform::ignoringErrors(platform::anyError, [&] {
                if (rs_)
                    rs_->Requery();
            });
            break;
        }
        if (show)
            numberBox(error, title);
        break;
    default:
        if (show)
            numberBox(error, title);
        break;
    }
    raiseAfter(which, false);
    return false;
}

bool RegistaReg2::offersNewWhileAdding() const
{
    return NavigatorControl::offersNewWhileAdding() && grid_;
}

bool RegistaReg2::actionNew()
{
    // A row being typed into the grid is done: the cell typed goes into it,
    // then it is saved; a refusal keeps the caret in the row.
    if (grid_ && addingRecord()) {
        Grid& g = grid();
        if (g.EditActive())
            g.setEditActive(false);
        if (g.EditActive() || !saveRecordBeingAdded()) {
            if (grid_ && !grid_->isAncestorOf(QApplication::focusWidget()))
                grid_->SetFocus();
            // The caret at the end of what was typed: a key adds to it.
            if (grid_ && !grid_->EditActive())
                grid_->setEditActive(true);
            return false;
        }
    }
    RecordsetPtr rs = rs_;
    if (!rs || !GuardarCambios())
        return false;
    if (!grid_) {
        rs->AddNew();
    } else {
        Grid& g = grid();
        const QScopedValueRollback<bool> opening(openingAddRow_, true);
        g.Refresh();
        setEOFAction(adDoAddNew);
        if (rs->RecordCount() > 0) {
            rs->MoveLast();
            platform::ignoringErrors(platform::anyError, [&] { g.Scroll(0, g.ApproxCount()); });
        }
        if (!g.AllowAddNew()) {
            g.setAllowAddNew(AllowAnadir());
            g.Refresh();
        }
        g.setCol(g.LeftCol());
        g.SetFocus();
        // Down to the add-new row at once: a key typed straight after goes
        // into the new row, never into the last saved one.
        if (rs->RecordCount() != 0) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(&g, &down);
        } else
            g.setEditActive(true);
        g.setLeftCol(0);
        g.setCol(g.LeftCol());
        platform::ignoringErrors(platform::anyError, [&] { g.Scroll(0, g.ApproxCount()); });
        g.Refresh();
        g.SetFocus();
    }
    Deshacer(true);
    ControlesNav();
    return true;
}

bool RegistaReg2::focusOnStrip() const
{
    return standsOnStrip(window()->focusWidget());
}

bool RegistaReg2::focusGridAfterUndo()
{
    if (!grid_ || !grid_->isVisible() || !grid_->isEnabled())
        return false;
    const QWidget* focused = window()->focusWidget();
    if (focused != grid_ && !grid_->isAncestorOf(focused))
        grid_->SetFocus();
    return true;
}

void RegistaReg2::undoExit()
{
    boDeshaciendo_ = false;
    platform::ignoringErrors(platform::anyError, [&] { enableButton(NavButton::New, AllowAnadir()); });
    platform::ignoringErrors(platform::anyError, [&] {
        bool empty = true;
        try {
            empty = !rs_ || rs_->RecordCount() == 0;
        } catch (const std::exception&) {
            // An unreadable count is taken as empty.
        }
        if (empty)
            label_->setText(kInitialCaption);
    });
}

bool RegistaReg2::actionUndo()
{
    RecordsetPtr rs = rs_;
    // Runs one cancel with boDeshaciendo raised.
    auto cancelling = [&](const std::function<void()>& cancel) {
        boDeshaciendo_ = true;
        try {
            cancel();
        } catch (...) {
            boDeshaciendo_ = false;
            throw;
        }
        boDeshaciendo_ = false;
    };
    auto exit = [&] {
        undoExit();
        return false;
    };

    // What the clerk was typing, before the held edit is thrown away.
    undoneColumn_ = grid_ ? grid_->Col() : -1;
    const bool cellTyped = grid_ && grid_->EditActive() && grid_->CurrentCellModified();
    throwHeldEditAway();
    if (!rs)
        return exit();

    // The cell being typed is thrown away first: nothing of it is written
    // or checked while the row is undone.
    if (grid_ && grid_->EditActive()) {
        grid_->setCurrentCellModified(false);
        grid_->setEditActive(false);
    }

    // Empty: no rows, or only the one being typed into the grid's add-new
    // row (the recordset counts it, the table does not hold it yet).
    bool empty = rs->RecordCount() == 0;
    if (!empty && grid_ && rs->RecordCount() == 1 && grid_->AddNewMode() == platform::controls::dbgAddNewPending) {
        platform::ignoringErrors(platform::anyError, [&] { empty = rs->EditMode() == db::adEditAdd; });
    }
    if (empty) {
        Grid& g = grid();
        const int mode = g.AddNewMode();
        if (mode != platform::controls::dbgNoAddNew)
            undone_ = Undone::AddedRow;
        if (mode == platform::controls::dbgAddNewCurrent) {
            cancelling([&] { rs->CancelBatch(db::adAffectAll); });
            g.setCurrentCellModified(false);
            g.setEditActive(false);
        } else if (mode == platform::controls::dbgAddNewPending) {
            cancelling([&] { rs->CancelUpdate(); });
            g.setDataSource(rs);
            g.Refresh();
            cancelling([&] { rs->CancelBatch(db::adAffectAll); });
            rs->MoveFirst();
        }
        if (g.AllowAddNew())
            g.setAllowAddNew(false);
        g.Refresh();
        if (rs->isEOF())
            rs->Requery();
        Deshacer(false);
        return exit();
    }

    if (rs->isEOF()) {
        undone_ = Undone::AddedRow;
        cancelling([&] { rs->CancelBatch(db::adAffectAll); });
        Grid& g = grid();
        if (g.AllowAddNew())
            g.setAllowAddNew(false);
        platform::ignoringErrors(platform::anyError, [&] { rs->MoveLast(); });
        platform::ignoringErrors(platform::anyError, [&] { Deshacer(false); });
        return exit();
    }

    const int mode = rs->EditMode();
    undone_ = mode == db::adEditAdd                            ? Undone::AddedRow
              : mode == db::adEditInProgress || cellTyped ? Undone::SavedRowChanges
                                                           : Undone::Nothing;
    if (mode == db::adEditAdd) {
        if (tipoFormulario_ == FrmTabla) {
            if (grid_)
                grid_->Refresh();
            platform::ignoringErrors(platform::anyError, [&] {
                try {
                    cancelling([&] { rs->CancelUpdate(); });
                } catch (const VbError& e) {
                    if (e.number() == platform::vberr::ProviderMultipleStep && rs->Status() == db::adRecDBDeleted)
                        cancelling([&] { rs->CancelUpdate(); });
                }
            });
            platform::ignoringErrors(platform::anyError,
                                     [&] { cancelling([&] { rs->CancelBatch(db::adAffectAll); }); });
            platform::ignoringErrors(platform::anyError, [&] {
                if (grid_) {
                    if (rs->RecordCount() == 0 && rs->Status() == db::adRecDBDeleted) {
                        rs->Requery();
                        if (dataControl_)
                            dataControl_->setRecordset(rs);
                        else
                            throw noObject();
                    }
                    grid_->Refresh();
                }
            });
            ControlesNav();
        } else {
            cancelling([&] { rs->CancelUpdate(); });
        }
        if (rs->RecordCount() > 0)
            rs->MoveLast();
        Grid& g = grid();
        if (g.AllowAddNew())
            g.setAllowAddNew(false);
    } else if (mode == db::adEditInProgress) {
        const Variant mark = rs->Bookmark();
        cancelling([&] { rs->CancelUpdate(); });
        cancelling([&] { rs->CancelBatch(db::adAffectAll); });
        rs->setBookmark(mark);
    }

    Deshacer(false);
    if (!rs->isBOF() && !rs->isEOF()) {
        const int now = rs->EditMode();
        Deshacer(now == db::adEditAdd || now == db::adEditInProgress);
    }
    if (DataGridEnlazado())
        grid().Refresh();
    return true;
}

bool RegistaReg2::actionSave()
{
    RecordsetPtr rs = rs_;
    if (!rs)
        return false;
    if (rs->isBOF() || rs->isEOF()) {
        MsgBox(QStringLiteral("Añada datos al registro o deshaga los cambios."), mb::Information, appOrigen_);
        return false;
    }
    if (frmParent_ && !callHostFunction(frmParent_, QStringLiteral("ValidadoRegistro")))
        return false;
    const NavButton s = NavButton::Save;
    if (rs->EditMode() == db::adEditAdd) {
        step(s, [&] { rs->Update(); });
        step(s, [&] { rs->UpdateBatch(db::adAffectAll); });
        if (rs->RecordCount() < 2) {
            step(s, [&] { rs->Requery(); });
        } else if (actualizarEnRegistroNuevo_) {
            Variant mark;
            step(s, [&] { rs->MoveLast(); });
            step(s, [&] { mark = rs->Bookmark(); });
            step(s, [&] { rs->Requery(); });
            step(s, [&] { rs->setBookmark(mark); });
        }
    } else {
        step(s, [&] { rs->Update(); });
        step(s, [&] { rs->UpdateBatch(db::adAffectAll); });
    }
    if (!Dirty()) {
        // The counter shows the saved row before the box tells it is saved.
        step(s, [&] { ControlesNav(); });
        if (!quietSave_)
            MsgBox(QStringLiteral("Registro guardado."), mb::Information, appOrigen_);
        Deshacer(false);
        if (DataGridEnlazado()) {
            step(s, [&] { grid().Refresh(); });
            step(s, [&] { grid().rowWritten(); });
        }
        return true;
    }
    MsgBox(QStringLiteral("Error al guardar el registro."), mb::Critical, appOrigen_);
    Deshacer(true);
    return false;
}

bool RegistaReg2::actionDel()
{
    RecordsetPtr rs = rs_;
    if (!rs) {
        enableButton(NavButton::Del, false);
        return false;
    }
    if (MsgBox(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
               appOrigen_)
        == mb::No)
        return false;
    rs->Delete(db::adAffectCurrent);
    platform::ignoringErrors(platform::anyError, [&] {
        if (rs->RecordCount() > 0) {
            if (rs->isEOF())
                rs->MoveLast();
            else if (rs->isBOF())
                rs->MoveFirst();
            else {
                // The grid marks the row that took the deleted one's place:
                // a second "Eliminar" must find the recordset on it.
                rs->MoveNext();
                if (rs->isEOF())
                    rs->MoveLast();
            }
        } else {
            rs->Requery();
        }
    });
    platform::ignoringErrors(platform::anyError, [&] { ControlesNav(); });
    platform::ignoringErrors(platform::anyError, [&] { Deshacer(false); });
    platform::ignoringErrors(platform::anyError,
                             [&] { MsgBox(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information,
                                          appOrigen_); });
    platform::ignoringErrors(platform::anyError, [&] { ControlesNav(); });
    platform::ignoringErrors(platform::anyError, [&] { Deshacer(false); });
    return true;
}

} // namespace regista
