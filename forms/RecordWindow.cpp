#include "forms/RecordWindow.h"

#include "forms/NumeroEnCaja.h"

#include "forms/CaretAfterAction.h"
#include "forms/Libreria.h"
#include "forms/RecordKeptAfterUndo.h"
#include "forms/WindowParts.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/BoundWidget.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/HeldLeave.h"
#include "platform/controls/RefusedLeave.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/HostContract.h"
#include "regista/RegistaReg1.h"
#include "shell/FForm.h"
#include "shell/VentanasPorNombre.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTimer>

#include <utility>

namespace forms {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::controls::BoundWidget;

namespace {

// The frame that places a window: its sub-window inside the main window's
// area, else the window itself.
QWidget& frameOf(QWidget& window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
        return *frame;
    return window;
}

// Runs a callback when the watched widget gets the focus.
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject* parent, std::function<void()> onFocus) : QObject(parent), onFocus_(std::move(onFocus)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            onFocus_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onFocus_;
};

} // namespace

void configureDataControl(db::DataControl& dat, const QString& recordSource)
{
    dat.setConnectionString(app::Globales::CadenaConexion);
    dat.setCursorLocation(db::adUseClient);
    dat.setCursorType(db::adOpenStatic);
    dat.setLockType(db::adLockOptimistic);
    dat.setMode(3); // read and write
    dat.setBOFAction(db::adDoMoveFirst);
    dat.setEOFAction(db::adDoMoveLast);
    dat.setCommandType(db::adCmdText);
    dat.setRecordSource(recordSource);
}

QString dataErrorText(int number, const QString& description)
{
    return QStringLiteral("Error de datos nº") + QString::number(number) + QStringLiteral(": ") + description;
}

RecordWindow::RecordWindow(const QString& name, QWidget* parent)
    : QWidget(parent), errorContext_(platform::OwnerKind::Form, name)
{
    setObjectName(name);

    nav_ = new regista::RegistaReg1(this);
    nav_->setObjectName(QStringLiteral("NavegadorReg1"));

    // Before the window's own handling of the undo: it arms first.
    kept_ = std::make_unique<RecordKeptAfterUndo>(
        *this, *nav_, [this](QWidget* widget) -> QWidget* { return typingFieldOf(widget); },
        [this](QWidget& field) { return startRowForTyping(field); });

    // Where the focus rests in no field: inside the window, so that its
    // frame gives it back there, out of the reach of clicks and of Tab.
    noField_ = new QWidget(this);
    noField_->setObjectName(QStringLiteral("noField"));
    noField_->setFocusPolicy(Qt::ClickFocus);
    noField_->setGeometry(0, 0, 0, 0);

    cmdClose_ = closeButton(this);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // On a screen the refusal's box holds the activation: the field takes
    // the focus only when the window is active again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now) && !now->isVisible())
            showPageOfRefusedField();
        if (QWidget* place = typingPlaceOf(now))
            typingPlace_ = place;
    });

    dat_.addErrorHandler([](int number, const QString& description, bool& fCancelDisplay) {
        platform::MsgBox(dataErrorText(number, description), mb::Critical, app::appTitle());
        fCancelDisplay = true;
    });

    // The window sees Escape before its fields.
    escape_ = std::make_unique<platform::EscapeOwner>(*this, [this] { deshacerCambios(); });
    typing_ = std::make_unique<TypingStartsRow>(
        *this, [this](QWidget* widget) -> QWidget* { return typingFieldOf(widget); },
        [this] {
            const auto rs = dat_.Recordset();
            return rs && rs->State() == db::adStateOpen && !hasCurrentRow();
        },
        [this](QWidget& field) { return startRowForTyping(field); });
}

void RecordWindow::connectCaretRule()
{
    // Where the caret goes after each action of the navigator (by its
    // buttons, the menu, Escape or the save question): CaretAfterAction.h.
    // Connected once the window is shown, so that it runs after what the
    // window itself does at the action's end (reading its rows or grids
    // again, showing or hiding fields), which would undo the selection.
    // "Nuevo" on a new record the clerk has typed nothing into (the one a
    // window opened on no rows proposes, or one "Nuevo" just began) has no
    // record to save first: the record stays, begun again at its first field.
    connect(nav_, &regista::NavigatorControl::ClickNewBefore, this, [this](bool& boContinuar) {
        if (!boContinuar || rowStartedByTyping_ || lastEdited_ || !hasCurrentRow()
            || dat_.Recordset()->EditMode() != db::adEditAdd)
            return;
        boContinuar = false;
        putCaret(caretAfter(RecordAction::Nuevo, fieldsNow()));
    });
    connect(nav_, &regista::NavigatorControl::ClickNewAfter, this, [this](bool added) {
        if (!added)
            return;
        // Nothing of the new record is the clerk's yet.
        lastEdited_ = nullptr;
        // A record begun by typing goes on in the field typed into.
        if (!rowStartedByTyping_)
            putCaret(caretAfter(RecordAction::Nuevo, fieldsNow()));
        newRecordField_ = typingFieldOf(focusWidget());
    });
    connect(nav_, &regista::NavigatorControl::ClickUndoAfter, this, [this](bool) { focusAfterUndo(); });
    connect(nav_, &regista::NavigatorControl::ClickSaveAfter, this, [this](bool saved) {
        if (!saved) {
            showPageOfRefusedField();
            return;
        }
        const CaretTarget target = caretAfter(RecordAction::Saved, fieldsNow());
        lastEdited_ = nullptr;
        putCaret(target);
    });
    // A window that deletes the record itself (and so stops the
    // navigator's deletion), or refuses it, leaves the focus on the strip;
    // so do the navigator's question answered No and the database's
    // refusal. The caret goes as after a deletion: no key typed next acts
    // on the strip's buttons.
    const auto afterRefusedDeletion = [this] {
        QWidget* focused = focusWidget();
        const bool onStrip = !focused || focused == nav_ || nav_->isAncestorOf(focused);
        if (rowChanged()) {
            // The record's edit goes on where the clerk was typing.
            if (onStrip && lastEdited_ && takesTyping(lastEdited_))
                lastEdited_->setFocus(Qt::OtherFocusReason);
            return;
        }
        lastEdited_ = nullptr;
        if (awaitsTyping())
            putCaret(caretAfter(RecordAction::UndoneToNoRows, fieldsNow()));
        else if (hasCurrentRow() && onStrip)
            putCaret(caretAfter(RecordAction::Deleted, fieldsNow()));
    };
    connect(nav_, &regista::NavigatorControl::ClickDelBefore, this, [afterRefusedDeletion](bool& boContinuar) {
        if (!boContinuar)
            afterRefusedDeletion();
    });
    connect(nav_, &regista::NavigatorControl::ClickDelAfter, this, [this, afterRefusedDeletion](bool deleted) {
        if (!deleted) {
            afterRefusedDeletion();
            return;
        }
        lastEdited_ = nullptr;
        if (awaitsTyping())
            putCaret(caretAfter(RecordAction::UndoneToNoRows, fieldsNow()));
        else if (hasCurrentRow())
            putCaret(caretAfter(RecordAction::Deleted, fieldsNow()));
    });
}

RecordWindow::~RecordWindow()
{
    // The derived window is gone: its fields must not call it back while
    // they are taken down (a focused field's LostFocus, say).
    escape_.reset();
    typing_.reset();
    kept_.reset();
    const QList<QObject*> parts = findChildren<QObject*>();
    for (QObject* part : parts)
        QObject::disconnect(part, nullptr, this, nullptr);
    // The navigator closes its recordset and the connection under it, which
    // the data control owns: it goes while the data control is there.
    delete nav_;
    nav_ = nullptr;
}

bool RecordWindow::hasCurrentRow() const
{
    const auto rs = dat_.Recordset();
    return rs && rs->State() == db::adStateOpen && !rs->isBOF() && !rs->isEOF();
}

bool RecordWindow::rowChanged() const
{
    return nav_->RegModif();
}

platform::controls::TabbedPages* RecordWindow::makeTabControl()
{
    if (!tab_) {
        tab_ = new platform::controls::TabbedPages(this);
        tab_->setObjectName(QStringLiteral("SSTab1"));
        // A page brought forward by a click on its tab: no field of the
        // record on it is the clerk's yet.
        connect(tab_->tabBar(), &QTabBar::tabBarClicked, this, [this](int page) {
            if (page < 0 || page == tab_->Tab() || !tab_->TabEnabled(page))
                return;
            QTimer::singleShot(0, this, [this, page] {
                if (shown_ && tab_->Tab() == page)
                    caretOnPageChosen();
            });
        });
    }
    return tab_;
}

void RecordWindow::bindField(BoundWidget& field, const QString& column, int page)
{
    field.setDataSource(&dat_);
    field.setDataField(column);
    // Whatever the clerk enters with no row (a paste, a drop, a choice)
    // starts one, as typing does.
    QPointer<BoundWidget> entered(&field);
    field.setRowStarter([this, entered] { return entered && startRowForTyping(*entered); });
    changeMarks_.insert(&field, connect(&field, &BoundWidget::userChanged, this, [this] { markChanged(); }));
    connect(&field, &BoundWidget::userChanged, this, [this, entered] { lastEdited_ = entered.data(); });
    connect(&field, &BoundWidget::DataError, this, [](int number, const QString& description) {
        platform::MsgBox(dataErrorText(number, description), mb::Critical, app::appTitle());
    });
    // A number shows in its field's format once the clerk leaves it.
    if (auto* box = qobject_cast<platform::controls::BoundTextBox*>(&field))
        muestraConFormatoAlSalir(*box);
    if (dataCombosUpperCase_ && qobject_cast<platform::controls::DataCombo*>(&field)) {
        connect(&field, &BoundWidget::KeyPress, this, [](int& keyAscii) {
            fgen().Convierte_May(keyAscii);
        });
    }
    if (page >= 0) {
        QPointer<BoundWidget> guard(&field);
        connect(&field, &BoundWidget::GotFocus, this, [this, guard, page] {
            if (guard)
                showPageFor(*guard, page);
        });
    }
}

void RecordWindow::onUserChangeBeforeMark(BoundWidget& field, std::function<void()> rule)
{
    // The binding's mark is connected again after the rule.
    disconnect(changeMarks_.value(&field));
    connect(&field, &BoundWidget::userChanged, this, std::move(rule));
    changeMarks_.insert(&field, connect(&field, &BoundWidget::userChanged, this, [this] { markChanged(); }));
}

void RecordWindow::addFields(QWidget* parent, QGridLayout& grid, const campos::FieldTable& table, int page)
{
    for (const campos::Field& line : table) {
        BoundWidget* field = campos::makeField(parent, line);
        campos::placeField(grid, line, field);
        if (!line.column.isEmpty())
            bindField(*field, line.column, line.followsPage ? page : -1);
    }
}

void RecordWindow::followPage(QWidget& widget, int page)
{
    QPointer<QWidget> guard(&widget);
    widget.installEventFilter(new FocusWatcher(&widget, [this, guard, page] {
        if (guard)
            showPageFor(*guard, page);
    }));
}

void RecordWindow::showPageFor(QWidget& widget, int page)
{
    if (!tab_ || tab_->Tab() == page || !tab_->TabEnabled(page))
        return;
    tab_->setTab(page);
    // Bringing the page forward may move the focus: it stays on the field.
    widget.setFocus();
}

void RecordWindow::showPageOfRefusedField()
{
    if (!tab_)
        return;
    QWidget* field = focusWidget();
    if (!field || !isAncestorOf(field) || field->isVisible())
        return;
    const int page = tab_->pageOf(field);
    if (page < 0 || !tab_->TabEnabled(page))
        return;
    tab_->showPageOf(field);
}

void RecordWindow::markChanged()
{
    nav_->Deshacer(true);
}

void RecordWindow::addNavigatorBar(QBoxLayout& bar) const
{
    bar.addWidget(nav_);
    bar.addStretch(1);
    bar.addWidget(cmdClose_);
}

void RecordWindow::addRowWithDefaults()
{
    dat_.Recordset()->AddNew();
    ValoresPorDefecto();
    nav_->ControlesNav();
    markChanged();
    focusFirstField();
}

bool RecordWindow::awaitsTyping() const
{
    const auto rs = dat_.Recordset();
    return nav_->AllowAnadir() && rs && rs->State() == db::adStateOpen && !hasCurrentRow();
}

bool RecordWindow::startRowForTyping(QWidget& field)
{
    if (!nav_->AllowAnadir())
        return false;
    const QScopedValueRollback<bool> typing(rowStartedByTyping_, true);
    nav_->RecordNew();
    if (!hasCurrentRow() || dat_.Recordset()->EditMode() != db::adEditAdd)
        return false;
    // The typing goes on where the clerk is: in an empty box, from its
    // start (a mask's first position), wherever its caret had been.
    field.setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        line && field.isAncestorOf(line) && line->text().isEmpty())
        line->home(false);
    return true;
}

BoundWidget* RecordWindow::typingFieldOf(QWidget* widget) const
{
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (w == nav_)
            return nullptr;
        if (auto* field = qobject_cast<BoundWidget*>(w))
            return field->DataSource() == &dat_ && !field->Locked() ? field : nullptr;
    }
    return nullptr;
}

void RecordWindow::focusFirstField()
{
    // The window's own defaults may have chosen the field already.
    if (QWidget* focused = focusWidget(); focused && focused->isEnabled() && typingFieldOf(focused))
        return;
    focusFirstTypingField();
}

void RecordWindow::focusFirstTypingField()
{
    QWidget* field = firstTypingField(true);
    if (!field)
        field = firstTypingField(false);
    if (!field)
        return;
    if (!field->isVisibleTo(this))
        tab_->showPageOf(field);
    else
        field->setFocus(Qt::OtherFocusReason);
}

QWidget* RecordWindow::firstTypingField(bool shownOnly) const
{
    // In the tab order; a field on a page behind counts while its page may
    // come forward.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy()
            || !w->isEnabled() || !typingFieldOf(w) || isPasswordBox(w))
            continue;
        if (w->isVisibleTo(this))
            return w;
        if (!shownOnly && tab_ && tab_->pageOf(w) >= 0 && tab_->TabEnabled(tab_->pageOf(w))
            && w->isVisibleTo(tab_->widget(tab_->pageOf(w))))
            return w;
    }
    return nullptr;
}

void RecordWindow::loadRecordSource(const QString& recordSource, bool actualizarEnRegistroNuevo)
{
    shell::FForm::CargaPosicionesIniciales(*this, 0, tab_);
    openRecordSource(recordSource);
    setUpNavigator(actualizarEnRegistroNuevo);
}

void RecordWindow::openRecordSource(const QString& recordSource)
{
    db::Connection& tarvo = app::DataEnv::TARVO();
    if (tarvo.State() == db::adStateClosed)
        tarvo.Open(QString(), QString(), QString(), -1);

    configureDataControl(dat_, recordSource);
    dat_.Refresh();
}

void RecordWindow::setUpNavigator(bool actualizarEnRegistroNuevo, bool allowAnadir)
{
    nav_->setAppOrigen(app::appTitle());
    if (!actualizarEnRegistroNuevo)
        nav_->setActualizarEnRegistroNuevo(false);
    nav_->setRecordset(dat_.Recordset());
    nav_->setFrmParent(this);
    nav_->setFrmParentEnlazado(true);
    nav_->setTipoFormulario(regista::FrmRegistro);
    nav_->setAllowAnadir(allowAnadir);
    nav_->setAllowDelete(true);
    nav_->setAllowBuscar(false);
    nav_->setAllowPrint(false);
    nav_->ControlesNav();
    nav_->Deshacer(false);
}

bool RecordWindow::refusesWhileChanged()
{
    if (!nav_->RegModif())
        return false;
    mensajes().MsjGuardarCambiosAntesdeOperacion();
    return true;
}

QWidget* RecordWindow::openDependent(const QString& name, const WindowMembers& members)
{
    QWidget* window = shell::ventanaPorNombre(name);
    if (!window)
        return nullptr;
    for (const auto& [member, value] : members)
        regista::setWindowMember(window, member, value);
    const bool opened = platform::mdiArea() ? platform::showMdiChild(*window) : platform::showModeless(*window);
    if (!opened)
        return nullptr;
    if (name == dependentWindow_)
        openedDependent_ = window;
    const QPoint corner = platform::frameCornerOf(frameOf(*this));
    platform::moveFrame(frameOf(*window),
                        corner + QPoint(platform::twipsToPixelsX(330), platform::twipsToPixelsY(330)));
    return window;
}

void RecordWindow::deshacerCambios()
{
    // The undo's end puts the caret (ClickUndoAfter).
    nav_->RecordUndo();
}

QWidget* RecordWindow::typingPlaceOf(QWidget* widget) const
{
    if (!widget || !isAncestorOf(widget))
        return nullptr;
    if (typingFieldOf(widget))
        return widget;
    // A grid the clerk types in; not one that only shows rows.
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<platform::controls::DataGrid*>(w))
            return grid->AllowUpdate() || grid->AllowAddNew() ? grid : nullptr;
    }
    return nullptr;
}

bool RecordWindow::takesTyping(QWidget* place) const
{
    if (!place || !place->isEnabled() || typingPlaceOf(place) != place)
        return false;
    if (place->isVisibleTo(this))
        return true;
    const int page = tab_ ? tab_->pageOf(place) : -1;
    return page >= 0 && tab_->TabEnabled(page) && place->isVisibleTo(tab_->widget(page));
}

RecordFieldsNow RecordWindow::fieldsNow() const
{
    RecordFieldsNow now;
    now.focused = typingPlaceOf(focusWidget());
    now.edited = lastEdited_;
    now.lastPlace = typingPlace_;
    now.newRecordField = newRecordField_;
    now.takesCaret = [this](QWidget* place) { return takesTyping(place); };
    now.isShown = [this](QWidget* place) { return place->isVisibleTo(this); };
    now.isPassword = [](QWidget* place) { return isPasswordBox(place); };
    now.firstField = [this](bool shownOnly) { return firstTypingField(shownOnly); };
    return now;
}

void RecordWindow::putCaret(const CaretTarget& target)
{
    if (target.key == NextKey::BeginsRecord)
        kept_->keepShownRecord();
    if (!target.field) {
        // No field takes it: the keys go into none.
        noField_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!target.field->isVisibleTo(this) && tab_)
        tab_->showPageOf(target.field);
    placeCaret(target);
}

void RecordWindow::keepShownRecordFromKeys()
{
    kept_->keepShownRecord();
}

void RecordWindow::caretOnPageChosen()
{
    // A grid of the page took the focus: its own rule says what typing does.
    if (QWidget* place = typingPlaceOf(focusWidget()); place && !typingFieldOf(place))
        return;
    // No field of the page is the clerk's until they choose one.
    tab_->tabBar()->setFocus(Qt::MouseFocusReason);
}

void RecordWindow::focusAfterUndo()
{
    const RecordAction action = awaitsTyping()    ? RecordAction::UndoneToNoRows
                                : kept_->keeping() ? RecordAction::UndoneNew
                                                   : RecordAction::UndoneEdit;
    const CaretTarget target = caretAfter(action, fieldsNow());
    lastEdited_ = nullptr;
    putCaret(target);
}

bool RecordWindow::handOverToDependent()
{
    if (dependentWindow_.isEmpty() || !shell::FForm::FormularioAbierto(dependentWindow_))
        return false;
    QWidget* window = platform::findForm(dependentWindow_);
    if (!window || !window->isVisible() || (dependentOpenedHereOnly_ && window != openedDependent_))
        return false;
    platform::bringToFront(*window);
    return true;
}

void RecordWindow::cmdClose_Click()
{
    // The field left for the button refused what it holds: its box said so,
    // and the window stays, with the caret there.
    if (platform::controls::takeRefusedLeave(cmdClose_))
        return;
    try {
        close();
    } catch (const std::exception& failure) {
        closeFailed(platform::asVbError(failure));
    }
}

void RecordWindow::closeFailed(const platform::VbError& error)
{
    platform::showErrorReport(error, errorContext_.closing("cmdClose_Click"), app::appTitle());
}

bool RecordWindow::validatePendingField()
{
    QWidget* focused = QApplication::focusWidget();
    QWidget* typing = platform::controls::typingWidget();
    if (!focused || !typing || !isAncestorOf(typing))
        return true;
    for (QWidget* w = typing; w && w != this; w = w->parentWidget()) {
        if (auto* field = qobject_cast<BoundWidget*>(w)) {
            if (!field->validate())
                return false;
            break;
        }
    }
    // Leaving the field runs its LostFocus corrections; a check there that
    // refuses what it holds (its box shown) keeps the window open.
    focused->clearFocus();
    return !platform::controls::takeRefusedLeave(nullptr);
}

void RecordWindow::closeEvent(QCloseEvent* event)
{
    const bool mayClose = platform::guarded(true, errorContext_.closing("Form_Unload"), app::appTitle(),
                                            [this](bool& result) {
        result = validatePendingField() && (!savesOnClosing() || nav_->GuardarCambios());
    });
    if (!mayClose) {
        event->ignore();
        return;
    }
    platform::ignoringErrors(platform::anyError, [&] { clearContext(); });
    platform::ignoringErrors(platform::anyError, [&] {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
    platform::ignoringErrors(platform::anyError, [&] {
        auto rs = dat_.Recordset();
        if (rs && rs->State() == db::adStateOpen)
            rs->Close();
    });
    platform::ignoringErrors(platform::anyError, [&] { shell::FForm::GuardaPosicionesIniciales(*this, tab_); });
    event->accept();
}

void RecordWindow::closeAsLineWindow(QCloseEvent* event, const QString& opener)
{
    if (!dat_.Recordset()) {
        // Unloaded while loading: nothing was opened.
        clearContext();
        event->accept();
        return;
    }
    if (rowChanged()) {
        mensajes().MsjGuardarCambiosAntesdeOperacion();
        event->ignore();
        return;
    }
    RecordWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    platform::ignoringErrors(platform::anyError, [&opener] {
        if (QWidget* window = platform::findForm(opener))
            platform::bringToFront(*window);
    });
}

bool RecordWindow::event(QEvent* event)
{
    // Inside the main window's area the window's own activation is its
    // sub-window's (watchFrame()); the main window's, which every box's
    // closing brings, is not.
    if (event->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (!activateAtOnce_)
            QTimer::singleShot(0, this, [this] { windowActivated(); });
        else if (isWindow())
            windowActivated();
    }
    return QWidget::event(event);
}

void RecordWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchFrame();
    if (shown_)
        return;
    shown_ = true;
    connectCaretRule();
    // Opened on no rows, the window takes typing at once: what is typed into
    // its first field starts the row. Opened on a new record, its first
    // field.
    if (awaitsTyping()) {
        focusFirstField();
    } else if (hasCurrentRow() && dat_.Recordset()->EditMode() == db::adEditAdd) {
        focusFirstField();
        newRecordField_ = typingFieldOf(focusWidget());
    } else if (hasCurrentRow() && !rowChanged()) {
        // Opened on a saved record: no field of it is the clerk's yet.
        putCaret(caretAfter(RecordAction::Opened, fieldsNow()));
    }
}

void RecordWindow::watchFrame()
{
    // Inside the main window's area the sub-window is what gets activated.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || frameWatched_)
        return;
    frameWatched_ = true;
    connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                    QTimer::singleShot(0, this, [this] { windowActivated(); });
            });
    // Opened active while its dependent window is open (from the toolbar,
    // say): that window comes forward at once.
    if (frame->windowState().testFlag(Qt::WindowActive))
        QTimer::singleShot(0, this, [this] { handOverToDependent(); });
}

} // namespace forms
