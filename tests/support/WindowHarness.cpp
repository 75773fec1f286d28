/*
 * Sets up and tears down one window test, and drives its windows through the widgets' own events.
 * The constructor records the forms already loaded, points user settings at a temporary folder,
 * puts in the program's title, connects the fixture database and fills the working-state globals.
 * The destructor deletes the forms loaded since then and puts those settings back. open(),
 * whenShown() and adopt() append to opened_, which window() and control() walk newest first, so
 * later windows shadow earlier ones. Problems are reported with ADD_FAILURE and a null or false
 * result, so a test keeps running after a failed step.
 */
#include "tests/support/WindowHarness.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "platform/UserSettings.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/TestScope.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <iostream>

namespace testsupport {

namespace {

// The descendants of parent named name, at any depth.
QList<QWidget*> named(QWidget& parent, const QString& name)
{
    // The search is recursive, so a name reused in nested containers gives several widgets, which
    // control() reports as ambiguous.
    return parent.findChildren<QWidget*>(name, Qt::FindChildrenRecursively);
}

// What takes the keys of a control: the control when it is an editor, else
// its first editor inside.
QWidget* editorOf(QWidget& control)
{
    // An editable combo box counts as an editor and a non-editable one does not, so a text box
    // inside the control is preferred to a plain list.
    const auto isEditor = [](QWidget* w) {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->isEditable();
        return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)
            || qobject_cast<QAbstractSpinBox*>(w);
    };
    if (isEditor(&control))
        return &control;
    const QList<QWidget*> inside = control.findChildren<QWidget*>();
    for (QWidget* widget : inside)
        if (isEditor(widget) && widget->isVisibleTo(&control))
            return widget;
    // A drop-down list without a text box picks its row by the keys.
    if (qobject_cast<QComboBox*>(&control))
        return &control;
    for (QWidget* widget : inside)
        if (qobject_cast<QComboBox*>(widget) && widget->isVisibleTo(&control))
            return widget;
    return nullptr;
}

void selectAll(QWidget& editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(&editor))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(&editor))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(&editor))
        rich->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(&editor); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&editor))
        spin->selectAll();
}

// The key a character is typed with: its own for letters and digits, none
// for the rest (the text carries it).
Qt::Key keyOf(QChar c)
{
    // Qt::Key codes for A to Z, 0 to 9 and space equal their uppercase character codes, so 'b'
    // gives Qt::Key_B with the text "b". 'é' upper-cases to 'É', which is outside A to Z, so it
    // gets Qt::Key_unknown.
    const QChar upper = c.toUpper();
    if ((upper >= QLatin1Char('A') && upper <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || c == QLatin1Char(' '))
        return static_cast<Qt::Key>(upper.unicode());
    return Qt::Key_unknown;
}

void focusOn(QWidget& widget)
{
    // Activating the top window as well lets setFocus take effect while the test process is not
    // the foreground application. processEvents then delivers the focus-out and focus-in events,
    // so the previous control's leaving handlers run before anything else.
    QWidget* top = widget.window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    widget.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

} // namespace

WindowHarness::WindowHarness() : WindowHarness(Options{}) {}

WindowHarness::WindowHarness(const Options& options) : options_(options), db_(options.database)
{
    for (QWidget* window : platform::loadedForms())
        before_ << window;
    platform::setUserSettingsFolder(settings_.path());
    applicationName_ = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(app::appTitle());
    connectProgram(db_);
    app::Globales::PATHBD = db_.path();
    app::Globales::EMPRESA = options_.company;
    app::Globales::CLIENTE = options_.client;
    app::Globales::CONTRATO = options_.contract;
    app::Globales::USER = options_.user;
}

WindowHarness::~WindowHarness()
{
    // Every window loaded meanwhile goes, without its questions on closing.
    QList<QPointer<QWidget>> loaded;
    for (QWidget* window : platform::loadedForms())
        if (!before_.contains(window))
            loaded << window;
    for (const QPointer<QWidget>& window : std::as_const(loaded))
        delete window.data(); // null when its parent took it already
    QApplication::processEvents();
    // Posted deletions, such as deleteLater calls made while the windows went, run now, before the
    // makers and the database connection are removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QString& name : std::as_const(registered_))
        platform::unregisterFormMaker(name);
    disconnectProgram();
    platform::setUserSettingsFolder(QString());
    QCoreApplication::setApplicationName(applicationName_);
}

void WindowHarness::expect(const QString& text, int buttons, const QString& title, int answer)
{
    prompts_->expect(text, buttons, title, answer);
}

QWidget* WindowHarness::open(const QString& name, const std::function<void(QWidget&)>& prepare)
{
    if (!platform::hasFormMaker(name)) {
        ADD_FAILURE() << "no window is registered as " << name.toStdString();
        return nullptr;
    }
    // It is held in a QPointer so that a window which deletes itself in prepare or while loading
    // reads as null instead of dangling.
    QPointer<QWidget> window = platform::formByName(name);
    if (!window) {
        ADD_FAILURE() << "the maker of " << name.toStdString() << " made no window";
        return nullptr;
    }
    opened_ << window;
    if (prepare)
        prepare(*window);
    // A failed load, or a window gone during it, gives null without a failure of its own.
    if (!platform::loadForm(*window) || !window)
        return nullptr;
    platform::showModeless(*window);
    QApplication::processEvents();
    return window;
}

void WindowHarness::whenShown(const QString& name, std::function<void()> act, int attempts)
{
    // Waiting while the test runs: its end stops the timer (TestScope.h).
    QPointer<QObject> waiting = scriptWaiting(QStringLiteral("whenShown ") + name);
    waitForShown(name, std::move(act), attempts, waiting);
}

void WindowHarness::waitForShown(const QString& name, std::function<void()> act, int attempts,
                                 QPointer<QObject> waiting)
{
    // The first try, with the default count, fires on the next event-loop pass, and later ones 2
    // ms apart; 500 attempts give up to 501 tries. With waiting as the context, a try still
    // pending is dropped once waiting is deleted.
    QTimer::singleShot(attempts == 500 ? 0 : 2, waiting, [this, name, act = std::move(act), attempts, waiting]() mutable {
        QWidget* shown = platform::findForm(name);
        if (shown && shown->isVisible()) {
            // The wait ends before act runs, so the test's end does not count this script as still
            // waiting while act drives the window.
            delete waiting.data();
            opened_ << shown;
            act();
        } else if (attempts > 0) {
            waitForShown(name, std::move(act), attempts - 1, waiting);
        } else {
            delete waiting.data();
            ADD_FAILURE() << "the window " << name.toStdString() << " was never shown";
        }
    });
}

QWidget* WindowHarness::window() const
{
    for (auto it = opened_.crbegin(); it != opened_.crend(); ++it)
        if (*it && platform::loadedForms().contains(it->data()))
            return *it;
    return nullptr;
}

void WindowHarness::adopt(QWidget* window)
{
    if (window)
        opened_ << QPointer<QWidget>(window);
}

QWidget* WindowHarness::control(const QString& name) const
{
    const QStringList path = name.split(QLatin1Char('/'));
    // Windows are searched newest first, and the first with exactly one match wins. Two matches in
    // a newer window fail at once, even if an older window has just one.
    for (auto it = opened_.crbegin(); it != opened_.crend(); ++it) {
        if (!*it)
            continue;
        // The window itself is the start, so the first step matches among its descendants and
        // never the window's own name. For "NavegadorReg/CmdSave", every NavegadorReg under the
        // window is found, then every CmdSave under each of them.
        QList<QWidget*> found{it->data()};
        for (const QString& step : path) {
            QList<QWidget*> next;
            for (QWidget* parent : std::as_const(found))
                next << named(*parent, step);
            found = next;
        }
        if (found.size() > 1) {
            ADD_FAILURE() << found.size() << " controls are named " << name.toStdString() << " in "
                          << (*it)->objectName().toStdString();
            return nullptr;
        }
        if (found.size() == 1)
            return found.front();
    }
    ADD_FAILURE() << "no control is named " << name.toStdString();
    return nullptr;
}

void WindowHarness::type(const QString& controlName, const QString& text)
{
    QWidget* found = control(controlName);
    if (!found)
        return;
    QWidget* editor = editorOf(*found);
    if (!editor) {
        ADD_FAILURE() << controlName.toStdString() << " takes no typing";
        return;
    }
    if (!editor->isVisible() || !editor->isEnabled()) {
        ADD_FAILURE() << controlName.toStdString() << " is hidden or disabled";
        return;
    }
    focusOn(*editor);
    selectAll(*editor);
    // Selected text plus Delete clears an editor. A combo box gets no key here, so an empty text
    // leaves it as it was.
    if (text.isEmpty() && !qobject_cast<QComboBox*>(editor))
        QTest::keyClick(editor, Qt::Key_Delete);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, editor, keyOf(c), QString(c), Qt::NoModifier);
    QApplication::processEvents();
}

void WindowHarness::focus(const QString& controlName)
{
    if (QWidget* found = control(controlName)) {
        QWidget* editor = editorOf(*found);
        focusOn(editor ? *editor : *found);
    }
}

bool WindowHarness::click(const QString& buttonName)
{
    QWidget* found = control(buttonName);
    if (!found)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(found);
    if (!button) {
        ADD_FAILURE() << buttonName.toStdString() << " is no button";
        return false;
    }
    if (!button->isVisible() || !button->isEnabled()) {
        ADD_FAILURE() << buttonName.toStdString() << " is hidden or disabled";
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    QApplication::processEvents();
    return true;
}

QString WindowHarness::picturesFolder()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("tarvo-screens"));
    if (!QDir().mkpath(folder))
        ADD_FAILURE() << "cannot make " << folder.toStdString();
    return folder;
}

QString WindowHarness::picture(const QString& fileName)
{
    QWidget* shown = window();
    if (!shown) {
        ADD_FAILURE() << "no window is open to take " << fileName.toStdString();
        return {};
    }
    const QString path = QDir(picturesFolder()).filePath(fileName);
    // The window is shown first so that grab() paints even a window that was hidden, with its
    // pending events handled.
    shown->show();
    QApplication::processEvents();
    if (!shown->grab().save(path)) {
        ADD_FAILURE() << "cannot save " << path.toStdString();
        return {};
    }
    std::cout << "Picture: " << path.toStdString() << std::endl;
    return path;
}

} // namespace testsupport
