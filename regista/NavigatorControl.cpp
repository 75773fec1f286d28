#include "regista/NavigatorControl.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/StringFunctions.h"
#include "platform/Twips.h"
#include "platform/controls/ControlEvents.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/HeldLeave.h"
#include "platform/controls/RefusedLeave.h"
#include "regista/NavigatorPictures.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace regista {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::MsgBox;
using platform::VbError;

namespace {

struct ButtonText {
    const char* name;
    const char* toolTip;
    const char* errorTitle; // of the action's number box
};

const std::array<ButtonText, kNavButtonCount> kButtons = {{
    {"cmdFirst", "Ir al primer registro", "Error al mover al primer registro"},
    {"cmdPrev", "Ir al registro anterior", "Error al mover al registro anterior"},
    {"cmdNext", "Ir al registro siguiente", "Error al mover al registro siguiente"},
    {"cmdLast", "Ir al último registro", "Error al mover al último registro"},
    {"CmdNew", "Agregar registro", "Error al intentar añadir un registro nuevo"},
    {"CmdUndo", "Deshacer cambios en el registro", "Error al deshacer los cambios"},
    {"CmdSave", "Guardar cambios", "Error al Guardar"},
    {"CmdDel", "Eliminar el registro", "Error al Eliminar"},
    {"CmdBusq", "Buscar registro", nullptr},
    {"CmdPrint", "Imprimir registro", nullptr},
}};

const ButtonText& textOf(NavButton which)
{
    return kButtons[static_cast<std::size_t>(which)];
}

// Errors after which the move-complete handler ends without a box.
bool harmlessOnMove(std::int32_t number)
{
    switch (number) {
    case 2448:
    case 2455:
    case 2478:
    case platform::vberr::NoCurrentRecord:
    case 7951:
    case platform::vberr::ProviderDeletedRow:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// A press slid off a button

// Where the focus a press on a button took came from: the widget (a field's
// part, a grid's cell editor), the grid it is part of and its cell, and the
// caret of a text.
struct NavigatorControl::PressOrigin {
    QPointer<QToolButton> button;
    QPointer<QWidget> widget;
    QPointer<platform::controls::DataGrid> grid;
    int row = -1;
    int column = -1;
    bool editing = false; // the widget is the grid's cell editor
    bool pressed = false; // the press reached the button
    int caret = -1;
    int selectionStart = -1;
    int selectionLength = 0;
};

// A press on a button that ends off it clicks nothing: the focus the press
// took goes back where it came from, with its edit there and the caret
// where it was, so the keys typed next go on with it. A leave held while
// the focus stood on "Deshacer" (HeldLeave.h) is no leave then; a field
// left for another button keeps what its leave made of it, and a grid cell
// committed by the leave is opened again.
class NavigatorControl::SlideOffWatcher : public QObject {
public:
    explicit SlideOffWatcher(NavigatorControl& strip) : QObject(&strip), strip_(strip)
    {
        qApp->installEventFilter(this);
    }
    ~SlideOffWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && watched->isWidgetType())
                focusTaken(*static_cast<QWidget*>(watched));
            break;
        case QEvent::MouseButtonPress:
            // The press that took the focus reaches its button after the
            // focus moved; any other press forgets where it came from.
            if (!watched->isWidgetType())
                break;
            if (origin_.button == watched
                && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                origin_.pressed = true;
            else if (origin_.button != watched)
                origin_ = {};
            break;
        case QEvent::MouseButtonRelease:
            if (QToolButton* button = stripButton(watched))
                released(*button, *static_cast<QMouseEvent*>(event));
            break;
        default:
            break;
        }
        return false;
    }

private:
    QToolButton* stripButton(QObject* object) const
    {
        for (std::size_t i = 0; i < strip_.buttons_.size(); ++i) {
            if (strip_.buttons_[i] && strip_.buttons_[i] == object)
                return strip_.buttons_[i];
        }
        return nullptr;
    }

    // The focus leaves left for a button of the strip, by a press.
    void focusTaken(QWidget& left)
    {
        QToolButton* button = stripButton(QApplication::focusWidget());
        if (!button || strip_.isAncestorOf(&left))
            return;
        origin_ = {};
        origin_.button = button;
        origin_.widget = &left;
        for (QWidget* w = &left; w && !w->isWindow(); w = w->parentWidget()) {
            if (auto* grid = qobject_cast<platform::controls::DataGrid*>(w)) {
                origin_.grid = grid;
                origin_.row = grid->Row();
                origin_.column = grid->Col();
                origin_.editing = grid->cellEditor() && grid->cellEditor() == &left;
                break;
            }
        }
        if (auto* line = qobject_cast<QLineEdit*>(&left)) {
            origin_.caret = line->cursorPosition();
            if (line->hasSelectedText()) {
                origin_.selectionStart = line->selectionStart();
                origin_.selectionLength = static_cast<int>(line->selectedText().size());
            }
        }
    }

    void released(QToolButton& button, const QMouseEvent& mouse)
    {
        const PressOrigin origin = std::exchange(origin_, PressOrigin{});
        // Slid off, the button is up again already: no click comes.
        if (mouse.button() != Qt::LeftButton || !origin.pressed || origin.button != &button
            || button.rect().contains(mouse.position().toPoint()) || QApplication::focusWidget() != &button)
            return;
        giveBack(origin);
    }

    static void restoreCaret(QLineEdit* line, const PressOrigin& origin)
    {
        if (!line || origin.caret < 0)
            return;
        const int length = static_cast<int>(line->text().size());
        if (origin.selectionStart >= 0 && origin.selectionStart + origin.selectionLength <= length)
            line->setSelection(origin.selectionStart, origin.selectionLength);
        else
            line->setCursorPosition(std::min(origin.caret, static_cast<int>(line->displayText().size())));
    }

    static void giveBack(const PressOrigin& origin)
    {
        if (origin.widget && origin.widget->isVisible() && origin.widget->isEnabled()) {
            origin.widget->setFocus(Qt::OtherFocusReason);
            restoreCaret(qobject_cast<QLineEdit*>(origin.widget.data()), origin);
            return;
        }
        // A grid cell whose edit the leave committed: the grid, and the
        // cell's edit opened again.
        platform::controls::DataGrid* grid = origin.grid;
        if (!grid || !grid->isVisible() || !grid->isEnabled())
            return;
        grid->setFocus(Qt::OtherFocusReason);
        if (!origin.editing || grid->Row() != origin.row || grid->Col() != origin.column)
            return;
        grid->setEditActive(true);
        restoreCaret(grid->cellEditor(), origin);
    }

    NavigatorControl& strip_;
    PressOrigin origin_;
};

// ---------------------------------------------------------------------------
// Creation and ending

NavigatorControl::NavigatorControl(NavigatorTraits traits, QWidget* parent, int buttonCount, QString appOrigen,
                                   bool actualizarEnRegistroNuevo)
    : QWidget(parent),
      NavigatorProperties(static_cast<QObject&>(*this), *this, buttonCount, std::move(appOrigen),
                          actualizarEnRegistroNuevo),
      traits_(std::move(traits))
{
}

NavigatorControl::~NavigatorControl() = default;

void NavigatorControl::buildStrip(const StripGeometry& g, const QString& labelName)
{
    using platform::twipsToPixelsX;
    using platform::twipsToPixelsY;

    setFixedSize(twipsToPixelsX(g.width), twipsToPixelsY(g.height));
    picture_ = new QWidget(this);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setGeometry(0, 0, twipsToPixelsX(g.width), twipsToPixelsY(g.pictureHeight));
    // Tab and SetFocus only: a click on the strip's surface, the label or a
    // greyed button leaves the focus where the user was typing.
    picture_->setFocusPolicy(Qt::TabFocus);
    picture_->installEventFilter(this);
    installEventFilter(this);

    const int side = twipsToPixelsX(g.buttonSize);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const auto which = static_cast<NavButton>(i);
        auto* b = new QToolButton(picture_);
        b->setObjectName(QString::fromLatin1(kButtons[i].name));
        b->setGeometry(twipsToPixelsX(g.buttonLeft[i]), twipsToPixelsY(g.buttonTop), side,
                       twipsToPixelsY(g.buttonSize));
        b->setIcon(navigatorPicture(which));
        b->setIconSize(QSize(side - 6, side - 6));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(QString::fromUtf8(kButtons[i].toolTip));
        b->setCursor(navigatorCursor());
        b->setFocusPolicy(Qt::StrongFocus);
        // Undo throws away what is being typed: the field or grid cell
        // left for it neither writes nor checks it.
        if (which == NavButton::Undo)
            platform::controls::setDiscardsEdits(*b);
        connect(b, &QToolButton::clicked, this, [this, which, b] {
            // The field left for the button refused what it holds: its box
            // said so, and the action waits for it to be mended.
            if (platform::controls::takeRefusedLeave(b))
                return;
            try {
                runButton(which);
            } catch (const std::exception& error) {
                // A host handler failed while the action reported an error.
                qWarning() << className() << textOf(which).name << error.what();
            }
        });
        buttons_[i] = b;
    }
    for (std::size_t i = 0; i + 1 < buttons_.size(); ++i)
        QWidget::setTabOrder(buttons_[i], buttons_[i + 1]);
    slideOff_ = new SlideOffWatcher(*this);

    label_ = new QLabel(kInitialCaption, picture_);
    label_->setObjectName(labelName);
    label_->setGeometry(twipsToPixelsX(g.labelLeft), twipsToPixelsY(g.labelTop), twipsToPixelsX(g.labelWidth),
                        twipsToPixelsY(g.labelHeight));
    dressCaptionLabel(label_, this);
}

void NavigatorControl::Terminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    releaseWindows();
    frmParent_ = nullptr;
    RecordsetPtr rs = rs_;
    detach();
    if (compartidoRs_) {
        rs_.reset();
        cn_.reset();
        return;
    }
    // A clone keeps the rows' store, and with it a connection the recordset
    // holds, alive until the connection is closed.
    RecordsetPtr keeper;
    if (rs) {
        if (traits_.endKeepsRowsUntilClosed) {
            platform::ignoringErrors(platform::anyError, [&] {
                if (rs->State() != db::adStateClosed)
                    keeper = rs->Clone();
            });
        }
        platform::ignoringErrors(platform::anyError, [&] {
            if (rs->State() != db::adStateClosed)
                rs->Close();
        });
        rs_.reset();
    }
    if (cn_) {
        platform::ignoringErrors(platform::anyError, [&] {
            if (cn_->State() != db::adStateClosed)
                cn_->Close();
        });
        cn_.reset();
    }
    if (keeper)
        platform::ignoringErrors(platform::anyError, [&] { keeper->Close(); });
}

// ---------------------------------------------------------------------------
// Data source

std::shared_ptr<db::Recordset> NavigatorControl::GetDataMember(const QString& /*dataMember*/)
{
    try {
        if (!rs_ || !cn_) {
            if (platform::Trim(connectionString_).isEmpty()) {
                MsgBox(QStringLiteral("¡No se especificó ConnectionString!"), mb::Information, ambientDisplayName());
                return {};
            }
            if (platform::Trim(recordSource_).isEmpty()) {
                MsgBox(QStringLiteral("No se especificó RecordSource!"), mb::Information, ambientDisplayName());
                return {};
            }
            auto connection = std::make_shared<db::Connection>();
            if (traits_.connectionBeforeOpen)
                cn_ = connection;
            connection->setConnectionString(connectionString_);
            connection->Open(QString(), QString(), QString(), -1);
            cn_ = connection;
            auto recordset = std::make_shared<db::Recordset>();
            attach(recordset);
            recordset->Open(recordSource_, *connection, db::adOpenKeyset, db::adLockPessimistic,
                            db::adCmdUnspecified);
            recordset->holdConnection(connection);
            recordset->MoveFirst();
        }
        return rs_;
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        if (report(error, QStringLiteral("UserControl_GetDataMember"))) {
            MsgBox(QStringLiteral("Error: ") + QString::number(error.number()) + QStringLiteral("\r\n\r\n")
                       + error.description(),
                   mb::OKOnly, ambientDisplayName());
        }
        return {};
    }
}

// ---------------------------------------------------------------------------
// Button states

void NavigatorControl::enableForCount(int count, const std::function<int()>& position)
{
    auto moves = [&](bool back, bool forward) {
        enableButton(NavButton::First, back);
        enableButton(NavButton::Prev, back);
        enableButton(NavButton::Next, forward);
        enableButton(NavButton::Last, forward);
    };
    if (count <= 0) {
        moves(false, false);
        enableButton(NavButton::New, allowAnadir_);
        enableButton(NavButton::Del, false);
        return;
    }
    enableButton(NavButton::New, true);
    enableButton(NavButton::Del, true);
    if (count == 1) {
        moves(false, false);
        return;
    }
    const int p = position();
    if (p == 1)
        moves(false, true);
    else if (p < count)
        moves(true, true);
    else
        moves(true, false);
}

// ---------------------------------------------------------------------------
// Methods

bool NavigatorControl::GuardarCambios()
{
    bool result = true;
    try {
        if (Dirty()) {
            const int answer =
                MsgBox(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                       mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."));
            if (answer == mb::Yes) {
                runButton(NavButton::Save);
                if (Dirty())
                    result = false;
            } else if (answer == mb::No) {
                runButton(NavButton::Undo);
            } else {
                result = false;
            }
        }
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        const QString name = QStringLiteral("GuardarCambios");
        const bool del = traits_.methodBoxSaysDel;
        if (report(error, name))
            MsgBox(reportText(error, name, del, del), mb::Critical, kLibraryTitle);
    }
    return result;
}

void NavigatorControl::Renovar()
{
    if (!rs_)
        throw VbError(platform::vberr::ObjectVariableNotSet);
    rs_->Resync(db::adAffectAll, db::adResyncAllValues);
}

void NavigatorControl::RecordUndo()
{
    leaveTypingForUndo();
    runButton(NavButton::Undo);
}

void NavigatorControl::RecordSave()
{
    runButton(NavButton::Save);
}

void NavigatorControl::RecordNew()
{
    runButton(NavButton::New);
}

void NavigatorControl::SetFocus()
{
    picture_->setFocus();
}

void NavigatorControl::clickButton(NavButton which)
{
    runButton(which);
}

bool NavigatorControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label_ && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
        platform::ignoringErrors(platform::anyError, [&] { updateCaptionToolTip(); });
    } else if ((watched == picture_ || watched == this) && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
            emit Click();
            return true; // not again from the parent
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Error report

bool NavigatorControl::report(const VbError& error, const QString& procedure)
{
    reportedError_ = error;
    mostrar_ = true;
    try {
        emit OnError(error.number(), error.description(), error.source(), className(), procedure, mostrar_);
    } catch (const std::exception& failure) {
        qWarning() << className() << "OnError handler failed:" << failure.what();
    }
    return mostrar_;
}

QString NavigatorControl::reportText(const VbError& error, const QString& procedure, bool del, bool finalPoint) const
{
    const platform::Article article = del ? platform::Article::Del : platform::Article::De;
    return platform::errorReportText(error.number(), error.description(),
                                     errorContext_.closing(procedure, article, finalPoint));
}

void NavigatorControl::handler(const QString& procedure, const QString& closing, const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        if (report(error, procedure))
            MsgBox(platform::errorReportText(error.number(), error.description(), closing), mb::Critical,
                   kLibraryTitle);
    }
}

// ---------------------------------------------------------------------------
// Recordset events

void NavigatorControl::forward(const QString& name, const std::function<void()>& body)
{
    handler(name, errorContext_.closing(name, platform::Article::Del, false), body);
}

void NavigatorControl::EndOfRecordset(bool& fMoreData, db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    forward(QStringLiteral("rs_EndOfRecordset"), [&] { emit rsEndOfRecordset(fMoreData, adStatus, pRecordset); });
}

void NavigatorControl::FetchComplete(const VbError* pError, db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    forward(QStringLiteral("rs_FetchComplete"), [&] { emit rsFetchComplete(pError, adStatus, pRecordset); });
}

void NavigatorControl::FetchProgress(long progress, long maxProgress, db::EventStatusEnum& adStatus,
                                     db::Recordset& pRecordset)
{
    forward(QStringLiteral("rs_FetchProgress"),
            [&] { emit rsFetchProgress(progress, maxProgress, adStatus, pRecordset); });
}

void NavigatorControl::FieldChangeComplete(int cFields, const std::vector<db::Field>& fields, const VbError* pError,
                                           db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    forward(QStringLiteral("rs_FieldChangeComplete"),
            [&] { emit rsFieldChangeComplete(cFields, fields, pError, adStatus, pRecordset); });
}

void NavigatorControl::RecordsetChangeComplete(db::EventReasonEnum adReason, const VbError* pError,
                                               db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    handler(QStringLiteral("Rs_RecordsetChangeComplete"),
            errorContext_.closing(QStringLiteral("rs_RecordsetChangeComplete"), platform::Article::Del, false),
            [&] { emit rsRecordsetChangeComplete(adReason, pError, adStatus, pRecordset); });
}

void NavigatorControl::WillChangeField(int cFields, const std::vector<db::Field>& fields,
                                       db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    forward(QStringLiteral("rs_WillChangeField"),
            [&] { emit rsWillChangeField(cFields, fields, adStatus, pRecordset); });
}

void NavigatorControl::WillChangeRecordset(db::EventReasonEnum adReason, db::EventStatusEnum& adStatus,
                                           db::Recordset& pRecordset)
{
    forward(QStringLiteral("rs_WillChangeRecordset"),
            [&] { emit rsWillChangeRecordset(adReason, adStatus, pRecordset); });
}

void NavigatorControl::WillMove(db::EventReasonEnum adReason, db::EventStatusEnum& adStatus,
                                db::Recordset& pRecordset)
{
    forward(QStringLiteral("rs_WillMove"), [&] { emit rsWillMove(adReason, adStatus, pRecordset); });
}

void NavigatorControl::WillChangeRecord(db::EventReasonEnum adReason, int cRecords, db::EventStatusEnum& adStatus,
                                        db::Recordset& pRecordset)
{
    forward(QStringLiteral("rs_WillChangeRecord"), [&] {
        willChangeRecord(adReason);
        emit rsWillChangeRecord(adReason, cRecords, adStatus, pRecordset);
    });
}

void NavigatorControl::willChangeRecord(db::EventReasonEnum adReason)
{
    if (adReason == db::adRsnFirstChange)
        Deshacer(true);
}

void NavigatorControl::RecordChangeComplete(db::EventReasonEnum adReason, int cRecords, const VbError* pError,
                                            db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    const QString name = QStringLiteral("rs_RecordChangeComplete");
    handler(name, errorContext_.closing(name, platform::Article::De, false), [&] {
        if (recordChanged(adReason, pError, adStatus))
            emit rsRecordChangeComplete(adReason, cRecords, pError, adStatus, pRecordset);
    });
}

bool NavigatorControl::recordChanged(db::EventReasonEnum adReason, const VbError* pError,
                                     db::EventStatusEnum& /*adStatus*/)
{
    switch (adReason) {
    case db::adRsnAddNew:
        regNuevo_ = true;
        Deshacer(true);
        break;
    case db::adRsnDelete:
        if (!pError)
            Deshacer(false);
        break;
    case db::adRsnUndoUpdate: Deshacer(true); break;
    case db::adRsnUndoAddNew: Deshacer(false); break;
    case db::adRsnMove: Deshacer(false); break;
    case db::adRsnFirstChange: Deshacer(true); break;
    default: break;
    }
    return true;
}

void NavigatorControl::MoveComplete(db::EventReasonEnum adReason, const VbError* pError,
                                    db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    if (adStatus != db::adStatusOK)
        return;
    bool ended = false;
    // Each statement: a failure is reported, then the handler either ends
    // (the harmless numbers) or goes on with the next statement.
    auto s = [&](const std::function<void()>& statement) {
        if (ended)
            return;
        try {
            statement();
        } catch (const std::exception& failure) {
            const VbError error = platform::asVbError(failure);
            const bool show = report(error, QStringLiteral("rs_MoveComplete"));
            if (harmlessOnMove(error.number()))
                ended = true;
            else if (show)
                showMoveError(error);
        }
    };

    s([&] { ControlesNav(); });
    bool onRecord = false;
    int mode = db::adEditNone;
    s([&] {
        onRecord = !pRecordset.isEOF() && !pRecordset.isBOF();
        if (onRecord)
            mode = pRecordset.EditMode();
    });
    if (onRecord) {
        if (mode == db::adEditNone) {
            s([&] {
                if (!buttonEnabled(NavButton::Del))
                    enableButton(NavButton::Del, true);
            });
            s([&] {
                if (adReason == db::adRsnMove && buttonEnabled(NavButton::Undo))
                    enableButton(NavButton::Undo, false);
            });
        } else if (mode == db::adEditAdd) {
            s([&] {
                if (buttonEnabled(NavButton::New) != offersNewWhileAdding())
                    enableButton(NavButton::New, offersNewWhileAdding());
            });
        }
    }
    s([&] { recordMoved(adReason); });
    s([&] { emit rsMoveComplete(adReason, pError, adStatus, pRecordset); });
}

void NavigatorControl::showMoveError(const VbError& error)
{
    numberBox(error, kLibraryTitle, mb::OKOnly);
}

void NavigatorControl::recordMoved(db::EventReasonEnum adReason)
{
    switch (adReason) {
    case db::adRsnAddNew:
        Deshacer(true);
        regNuevo_ = true;
        enableButton(NavButton::New, offersNewWhileAdding() && addingRecord());
        break;
    case db::adRsnDelete:
    case db::adRsnUndoAddNew:
        regNuevo_ = false;
        Deshacer(false);
        break;
    case db::adRsnUpdate:
        regNuevo_ = false;
        Deshacer(false);
        MsgBox(QStringLiteral("¡Registro guardado correctamente!"), mb::Information, appOrigen_);
        break;
    case db::adRsnUndoUpdate:
        MsgBox(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, appOrigen_);
        Deshacer(true);
        break;
    case db::adRsnUndoDelete:
    case db::adRsnRequery:
    case db::adRsnMove:
    case db::adRsnMoveFirst:
    case db::adRsnMoveNext:
    case db::adRsnMovePrevious:
    case db::adRsnMoveLast: Deshacer(false); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Button actions

void NavigatorControl::raiseBefore(NavButton which)
{
    boContinuar_ = true;
    switch (which) {
    case NavButton::First: emit ClickFirstBefore(boContinuar_); break;
    case NavButton::Prev: emit ClickPrevBefore(boContinuar_); break;
    case NavButton::Next: emit ClickNextBefore(boContinuar_); break;
    case NavButton::Last: emit ClickLastBefore(boContinuar_); break;
    case NavButton::New: emit ClickNewBefore(boContinuar_); break;
    case NavButton::Undo: emit ClickUndoBefore(boContinuar_); break;
    case NavButton::Save: emit ClickSaveBefore(boContinuar_); break;
    case NavButton::Del: emit ClickDelBefore(boContinuar_); break;
    default: break;
    }
}

void NavigatorControl::raiseAfter(NavButton which, bool ok)
{
    switch (which) {
    case NavButton::First: emit ClickFirstAfter(ok); break;
    case NavButton::Prev: emit ClickPrevAfter(ok); break;
    case NavButton::Next: emit ClickNextAfter(ok); break;
    case NavButton::Last: emit ClickLastAfter(ok); break;
    case NavButton::New: emit ClickNewAfter(ok); break;
    case NavButton::Undo: emit ClickUndoAfter(ok); break;
    case NavButton::Save: emit ClickSaveAfter(ok); break;
    case NavButton::Del: emit ClickDelAfter(ok); break;
    default: break;
    }
}

void NavigatorControl::step(NavButton which, const std::function<void()>& body)
{
    try {
        body();
    } catch (const ActionEnded&) {
        throw;
    } catch (const std::exception& failure) {
        if (!actionFailed(which, platform::asVbError(failure)))
            throw ActionEnded{};
    }
}

QString NavigatorControl::procedureOf(NavButton which)
{
    return QString::fromLatin1(textOf(which).name) + QStringLiteral("_Click");
}

QString NavigatorControl::errorTitleOf(NavButton which) const
{
    const char* title = textOf(which).errorTitle;
    return title ? QString::fromUtf8(title) : QString();
}

bool NavigatorControl::saveFailed(const VbError& error, bool show)
{
    const std::int32_t n = error.number();
    if (n == platform::vberr::ProviderBadBookmark)
        return true;
    const QString title = errorTitleOf(NavButton::Save);
    if (n == platform::vberr::ProviderRowChanged) {
        if (show)
            MsgBox(QStringLiteral("Error al guardar el registro.\rNº ") + QString::number(n) + QLatin1Char('\r')
                       + error.description(),
                   mb::Critical, title);
        Deshacer(true);
    } else if (n != platform::vberr::ProviderMultipleStep && show
               && !platform::showDatabaseFailure(error, appOrigen_.isEmpty() ? title : appOrigen_,
                                                 QStringLiteral("No se ha guardado el registro."))) {
        numberBox(error, title);
    }
    raiseAfter(NavButton::Save, false);
    return false;
}

void NavigatorControl::rowShownAgain(db::Recordset& rs)
{
    if (rs.isBOF() || rs.isEOF())
        return;
    db::EventStatusEnum status = db::adStatusOK;
    forward(QStringLiteral("rs_MoveComplete"), [&] { emit rsMoveComplete(db::adRsnUndoAddNew, nullptr, status, rs); });
}

bool NavigatorControl::standsOnStrip(const QWidget* focused) const
{
    return !focused || focused == this || focused == picture() || focused == button(NavButton::Undo);
}

void NavigatorControl::throwHeldEditAway()
{
    if (QToolButton* undo = button(NavButton::Undo))
        platform::controls::editThrownAway(*undo);
}

bool NavigatorControl::addingRecord() const
{
    bool adding = false;
    platform::ignoringErrors(platform::anyError, [&] {
        adding = rs_ && !rs_->isBOF() && !rs_->isEOF() && rs_->EditMode() == db::adEditAdd;
    });
    return adding;
}

bool NavigatorControl::saveRecordBeingAdded()
{
    {
        const QScopedValueRollback<bool> quiet(quietSave_, true);
        runButton(NavButton::Save);
    }
    return !Dirty();
}

bool NavigatorControl::moveRecord(NavButton which)
{
    if (!rs_ || !GuardarCambios())
        return false;
    // The answer's save or undo may have handed the navigator a new
    // recordset (a host that reloads its rows): the move is made on it.
    RecordsetPtr rs = rs_;
    if (!rs)
        return false;
    switch (which) {
    case NavButton::First: rs->MoveFirst(); break;
    case NavButton::Last: rs->MoveLast(); break;
    case NavButton::Prev:
        if (rs->isBOF()) {
            if (bofAction_ != adDoMoveFirst)
                return false;
            rs->MoveFirst();
            return true;
        }
        rs->MovePrevious();
        break;
    case NavButton::Next:
        if (rs->isEOF()) {
            if (eofAction_ == adDoMoveLast)
                rs->MoveLast();
            else if (eofAction_ == adDoAddNew)
                rs->AddNew();
            else
                return false;
            return true;
        }
        rs->MoveNext();
        break;
    default: return false;
    }
    Deshacer(false);
    ControlesNav();
    return true;
}

} // namespace regista
