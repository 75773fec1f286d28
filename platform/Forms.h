#pragma once
// The window registry: every window exists at most once, is created when
// first referred to and is found by its exact name.
//
// - A window is a QWidget whose objectName is its name ("frmMain"). form<W>()
//   gives the one instance of W, creating it (hidden) on first reference;
//   the name is W's class name (W needs Q_OBJECT) unless W has
//   `static QString formName()`. Windows made elsewhere join with
//   registerForm().
// - loadedForms() lists the registered windows in load (creation) order;
//   findForm() and isFormLoaded() compare names exactly, case-sensitively.
// - Closing is unloading: windows made by form<W>() get Qt::WA_DeleteOnClose,
//   so an accepted close takes the window out of the registry at once and
//   deletes it when control returns to the event loop. hide() only hides.
//   A QDialog's accept() and reject() close it as well (Qt 6): shown through
//   showModal() it leaves the registry when the showing returns, shown
//   modelessly when it is deleted.
//   A window may clear the attribute (in formLoad, say) to survive a close.
//   Closed again before it is deleted (its frame in an MDI area closing),
//   an unloaded window accepts at once: its closeEvent does not run twice.
//   A window deleted in any other way (its parent went) leaves on its own.
//   (A `final` window class cannot be watched for its close: it leaves the
//   registry only when it is deleted. W must keep closeEvent and showEvent
//   overrides protected, not private.)
// - Loading: a window deriving from FormBase gets formLoad() once, before it
//   is first shown (or at loadForm()), so an opener can set the window's
//   public members between form<W>() and showing it.
// - unloadForm() closes the window (it may refuse) and deletes it later;
//   the next form<W>() makes a fresh one.
// - A window that unloads itself while loading (it told the user why) is not
//   opened: the show calls say so by their result and raise nothing, so an
//   opener adds no box of its own. Showing a window that was unloaded
//   before the call throws VbError 364 (object unloaded).
// - A showing that fails (the load step throws, or VbError 401 below)
//   before the window was ever shown discards the window, so no hidden
//   window stays loaded; the error reaches the caller.
// - Showing a window modelessly while one of our modal windows is up throws
//   VbError 401, as the run time did.
// User-interface thread only.

#include <QCloseEvent>
#include <QList>
#include <QShowEvent>
#include <QString>
#include <QWidget>

#include <concepts>
#include <optional>
#include <stdexcept>
#include <type_traits>

class QMdiArea;

namespace platform {

bool loadForm(QWidget& window);

// Mix-in for windows with a load step: class frmX : public QDialog, public FormBase.
class FormBase {
public:
    virtual ~FormBase();

protected:
    // Runs once per window object, before its first showing; may unload the
    // window (unloadForm(this)).
    virtual void formLoad();

private:
    friend bool loadForm(QWidget& window);
};

QList<QWidget*> loadedForms();
QWidget* findForm(const QString& name);
bool isFormLoaded(const QString& name);

// Adds a window made elsewhere (named by its objectName); nothing when it is
// registered already.
void registerForm(QWidget& window);

// Runs formLoad() unless it ran already. False when the window has been
// unloaded (before or while loading).
bool loadForm(QWidget& window);

// Closes the window; false when it refused to close (it stays loaded).
// Otherwise it leaves the registry and is deleted later. Null is fine.
bool unloadForm(QWidget* window);

// Loads when needed, shows, raises and activates the window. False when it
// unloaded itself while loading (not shown).
bool showModeless(QWidget& window);

// Loads when needed and shows the window application-modal (over `owner`,
// which becomes its parent, when given), returning when it is hidden, closed
// or deleted: a QDialog's result(), else 0. The wait cursor is lifted
// meanwhile. No value when the window unloaded itself while loading (not
// shown).
std::optional<int> openModal(QWidget& window, QWidget* owner = nullptr);

// openModal() for callers that need only the result: 0 when not opened.
int showModal(QWidget& window, QWidget* owner = nullptr);

// Multi-document children: the frame's area, and showing a window inside it
// (wrapped in a QMdiSubWindow the first time, which takes the place and
// size the load step asked for the window; closing the sub-window closes
// the window, and the sub-window goes with the window).
//
// A child shown (showMdiChild) while another child is the area's current
// one was opened from that one: when the child closes as the current one (a
// window made by form<W>()), its opener becomes the current one again, in
// front of the others. A child brought forward again (bringToFront: its own
// child closed, a hand-over) keeps the opener it has while that one is up;
// one that has none takes the current child. A window closing (inside its
// closeEvent) is nobody's opener. When the opener was closed or hidden
// meanwhile, the area activates as it would.
void setMdiArea(QMdiArea* area);
QMdiArea* mdiArea();
// False when the window unloaded itself while loading (not shown).
bool showMdiChild(QWidget& window);
// Gives a loaded window the focus, bringing it forward: its sub-window
// activated when it is a multi-document child, else raised and activated.
// The focus goes back to the window's own focus widget (a field being
// typed) when it has one that is shown and enabled, else to the window.
void bringToFront(QWidget& window);

namespace detail {
void adoptCreated(QWidget& window, const QString& name);
void closeAccepted(QWidget& window);
bool unloadedAlready(const QWidget& window);

// Marks the window as closing while its closeEvent runs.
class ClosingScope {
public:
    explicit ClosingScope(QWidget& window);
    ~ClosingScope();
    ClosingScope(const ClosingScope&) = delete;
    ClosingScope& operator=(const ClosingScope&) = delete;

private:
    QWidget& window_;
};
void loadOnShow(QWidget& window);

// What form<W>() creates: W, told when a close was accepted and when it is
// about to be shown.
template <class W>
class Registered final : public W {
protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (unloadedAlready(*this)) {
            event->accept();
            return;
        }
        {
            const ClosingScope closing(*this);
            W::closeEvent(event);
        }
        if (event->isAccepted())
            closeAccepted(*this);
    }

    void showEvent(QShowEvent* event) override
    {
        loadOnShow(*this);
        W::showEvent(event);
    }
};
} // namespace detail

template <class W>
QString formName()
{
    if constexpr (requires {
                      { W::formName() } -> std::convertible_to<QString>;
                  }) {
        return W::formName();
    } else {
        static_assert(QtPrivate::HasQ_OBJECT_Macro<W>::Value,
                      "a window class needs Q_OBJECT or a static formName()");
        return QString::fromLatin1(W::staticMetaObject.className());
    }
}

// The loaded instance of W, or null.
template <class W>
W* findForm()
{
    return dynamic_cast<W*>(findForm(formName<W>()));
}

template <class W>
W& form()
{
    static_assert(std::is_base_of_v<QWidget, W>, "windows are QWidgets");
    const QString name = formName<W>();
    if (QWidget* existing = findForm(name)) {
        if (W* window = dynamic_cast<W*>(existing))
            return *window;
        throw std::logic_error("another kind of window is loaded as " + name.toStdString());
    }
    W* window = nullptr;
    if constexpr (std::is_final_v<W>)
        window = new W();
    else
        window = new detail::Registered<W>();
    detail::adoptCreated(*window, name);
    return *window;
}

} // namespace platform
