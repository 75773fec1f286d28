/*
 * Exercises the window registry. form<T>() creates one hidden instance per window class, named
 * after the class or its formName(); findForm, isFormLoaded and loadedForms see it until it is
 * closed, unloaded or destroyed. The load step, formLoad from FormBase, runs once on the first
 * showing, after the opener has set its fields. showModeless, showModal, openModal and
 * showMdiChild each show a window, and a window that unloads itself or throws while loading is not
 * left loaded. Children of the area given to setMdiArea get one frame each, and closing one
 * returns activation to the child it was opened from.
 */
#include "platform/Forms.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// A record window: the opener sets CodEmpresa, the load step reads it.
class frmPrueba : public QWidget, public FormBase {
    Q_OBJECT
public:
    // Set by the opener between form<>() and the showing. formLoad copies it into empresaAlCargar,
    // so a test can see what the load step saw.
    QString CodEmpresa;
    QString empresaAlCargar;
    // Counts formLoad runs; tests expect 1 however many times the window is shown.
    int cargas = 0;

protected:
    void formLoad() override
    {
        ++cargas;
        empresaAlCargar = CodEmpresa;
    }
};

class frmOtra : public QWidget {
    Q_OBJECT
};

class frmFactura : public QWidget {
    Q_OBJECT
};

class frmTercera : public QWidget {
    Q_OBJECT
};

// Its load step starts a new record: the focus goes to its first field.
class frmFicha : public QWidget, public FormBase {
    Q_OBJECT
public:
    // campo is parented to the window, so it is destroyed with it.
    frmFicha() : campo(new QLineEdit(this)) {}
    QLineEdit* campo;

protected:
    // Taking the focus while loading makes this window the area's current child before
    // showMdiChild returns, which the ChildWindows tests depend on.
    void formLoad() override { campo->setFocus(Qt::OtherFocusReason); }
};

// Hands the focus back to the invoice as it closes, as a line window does.
class frmDetalle : public QWidget {
    Q_OBJECT

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The base close handling runs first, then the invoice is looked up by name. It is brought
        // forward only if still loaded, so closing a detail with no invoice open does nothing
        // more.
        QWidget::closeEvent(event);
        if (QWidget* factura = findForm(QStringLiteral("frmFactura")))
            bringToFront(*factura);
    }
};

class frmDialogo : public QDialog {
    Q_OBJECT
public:
    // Read by the opener after showModal returns, which works because the closed dialog is deleted
    // only when deferred deletes run.
    bool LoginCorrecto = false;
};

// Refuses to close while it has unsaved changes.
class frmConCambios : public QWidget {
    Q_OBJECT
public:
    bool cambios = true;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event makes close() return false and unloadForm report failure, leaving the
        // window visible and registered.
        if (cambios)
            event->ignore();
        else
            event->accept();
    }
};

// Counts the closings it runs (its unload step).
class frmCuentaCierres : public QWidget {
    Q_OBJECT
public:
    int cierres = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Counted before the base handling, so a second run of the unload step would show as 2.
        ++cierres;
        QWidget::closeEvent(event);
    }
};

// Finds nothing to show and unloads itself while loading.
class frmSinDatos : public QWidget, public FormBase {
    Q_OBJECT
protected:
    // Unloads itself in the middle of loading. Every way of showing must then return false and
    // leave it hidden.
    void formLoad() override { unloadForm(this); }
};

// Its load step fails.
class frmFallaAlCargar : public QWidget, public FormBase {
    Q_OBJECT
protected:
    // The showing rethrows this, and the window must not stay in the registry.
    void formLoad() override { throw VbError(vberr::InvalidProcedureCall); }
};

class Named : public QWidget {
public:
    // Static formName supplies the registry name in place of the class name, as the first test
    // shows.
    static QString formName() { return QStringLiteral("frmNombrado"); }
};

void flushDeletes()
{
    // Runs the deletions queued by deleteLater. Closed and unloaded windows are queued this way,
    // so QPointer guards only turn null after this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList loadedNames()
{
    // Names in registry order, used for comparisons and readable failure messages.
    QStringList names;
    for (QWidget* window : loadedForms())
        names << window->objectName();
    return names;
}

// Runs `act` once the event loop of a modal showing is running.
void soon(std::function<void()> act)
{
    // A zero timer fires only when an event loop runs. For a modal showing that is the loop inside
    // the showing, so act runs while the window is up.
    QTimer::singleShot(0, std::move(act));
}

class Forms : public ::testing::Test {
protected:
    // Each test must start with an empty registry; otherwise the message names the windows left
    // over.
    void SetUp() override { ASSERT_TRUE(loadedForms().isEmpty()) << loadedNames().join(',').toStdString(); }

    void TearDown() override
    {
        // Deleting directly rather than closing also removes windows that would refuse to close.
        for (QWidget* window : loadedForms())
            delete window;
        flushDeletes();
        // Clears the area so no later test sees one its own test destroyed.
        setMdiArea(nullptr);
    }
};

} // namespace

TEST_F(Forms, OneInstancePerWindowCreatedHiddenOnFirstReference)
{
    // A second call returns the same instance. Creating neither shows the window nor runs its load
    // step.
    frmPrueba& first = form<frmPrueba>();
    frmPrueba& second = form<frmPrueba>();

    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.objectName(), QStringLiteral("frmPrueba"));
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(first.cargas, 0) << "creating does not load";
    EXPECT_EQ(findForm<frmPrueba>(), &first);
    EXPECT_EQ(form<Named>().objectName(), QStringLiteral("frmNombrado"));
}

TEST_F(Forms, NamesAreMatchedExactly)
{
    QWidget& window = form<frmPrueba>();
    EXPECT_EQ(findForm(QStringLiteral("frmPrueba")), &window);
    EXPECT_TRUE(isFormLoaded(QStringLiteral("frmPrueba")));
    // Lookup is exact and case-sensitive: other case, a trailing space, a prefix and the empty
    // name all miss.
    for (const char* other : {"frmprueba", "FRMPRUEBA", "frmPrueba ", "frmPrueb", ""}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(findForm(QString::fromLatin1(other)), nullptr);
        EXPECT_FALSE(isFormLoaded(QString::fromLatin1(other)));
    }
    EXPECT_EQ(findForm<frmOtra>(), nullptr) << "looking a window up does not create it";
}

TEST_F(Forms, UnloadingLetsTheNextReferenceCreateAFreshWindow)
{
    frmPrueba& old = form<frmPrueba>();
    old.CodEmpresa = QStringLiteral("01");
    showModeless(old);
    QPointer<QWidget> oldGuard(&old);

    // Unloading hides the window and unregisters it at once, but the object lives until deferred
    // deletes run, so oldGuard is still usable below.
    EXPECT_TRUE(unloadForm(&old));
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmPrueba")));
    EXPECT_FALSE(oldGuard->isVisible());

    // The next reference builds a new instance whose fields start empty.
    frmPrueba& fresh = form<frmPrueba>();
    EXPECT_NE(&fresh, oldGuard.data());
    EXPECT_TRUE(fresh.CodEmpresa.isEmpty());
    flushDeletes();
    EXPECT_TRUE(oldGuard.isNull());
    EXPECT_EQ(loadedForms(), QList<QWidget*>{&fresh});
}

TEST_F(Forms, ClosedOrDestroyedWindowsLeaveTheRegistry)
{
    frmPrueba& closed = form<frmPrueba>();
    showModeless(closed);
    QPointer<QWidget> guard(&closed);
    // Windows from form<>() carry WA_DeleteOnClose, so a successful close both unregisters them
    // and queues their deletion.
    ASSERT_TRUE(closed.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(closed.close());
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmPrueba"))) << "gone at once, though deleted later";
    flushDeletes();
    EXPECT_TRUE(guard.isNull());

    // A window made elsewhere goes with its parent.
    auto* parent = new QWidget;
    auto* child = new QWidget(parent, Qt::Window);
    child->setObjectName(QStringLiteral("frmHija"));
    // registerForm tracks a window not made by form<>(). Destroying its parent removes it from the
    // registry without any close.
    registerForm(*child);
    EXPECT_TRUE(isFormLoaded(QStringLiteral("frmHija")));
    delete parent;
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmHija")));
}

TEST_F(Forms, WindowThatRefusesToCloseStaysLoaded)
{
    frmConCambios& window = form<frmConCambios>();
    showModeless(window);
    // unloadForm returns false when the close event is ignored.
    EXPECT_FALSE(unloadForm(&window));
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(isFormLoaded(QStringLiteral("frmConCambios")));
    EXPECT_TRUE(window.isVisible());

    window.cambios = false;
    EXPECT_TRUE(unloadForm(&window));
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmConCambios")));
}

TEST_F(Forms, LoadedFormsAreListedInLoadOrder)
{
    form<frmOtra>();
    form<frmPrueba>();
    form<frmDialogo>();
    form<frmOtra>(); // already loaded: keeps its place
    // The registry keeps first-load order. Asking again for a loaded window does not move it,
    // while one unloaded and created again goes to the end.
    EXPECT_EQ(loadedNames(), (QStringList{"frmOtra", "frmPrueba", "frmDialogo"}));

    unloadForm(findForm(QStringLiteral("frmOtra")));
    form<frmOtra>();
    EXPECT_EQ(loadedNames(), (QStringList{"frmPrueba", "frmDialogo", "frmOtra"}));
}

TEST_F(Forms, LoadStepRunsOnceAfterTheOpenerSetItsContext)
{
    frmPrueba& window = form<frmPrueba>();
    window.CodEmpresa = QStringLiteral("07");
    showModeless(window);
    EXPECT_EQ(window.cargas, 1);
    EXPECT_EQ(window.empresaAlCargar, QStringLiteral("07"));

    window.hide();
    showModeless(window);
    window.hide();
    window.show();
    // Hiding and reshowing, a plain show() or loadForm on an already loaded window (which returns
    // true) never run the load step again.
    EXPECT_TRUE(loadForm(window));
    EXPECT_EQ(window.cargas, 1);
}

TEST_F(Forms, PlainShowAlsoRunsTheLoadStep)
{
    frmPrueba& window = form<frmPrueba>();
    // A plain QWidget::show also triggers the load step, not only the registry's showing
    // functions.
    window.show();
    EXPECT_EQ(window.cargas, 1);
}

TEST_F(Forms, WindowUnloadingItselfWhileLoadingIsNotOpenedAndRaisesNothing)
{
    QMdiArea area;
    setMdiArea(&area);
    // Each entry reduces its showing to a bool: openModal yields an empty optional and showModal
    // yields 0 when nothing was opened.
    const std::vector<std::pair<const char*, std::function<bool(QWidget&)>>> showings = {
        {"modeless", [](QWidget& w) { return showModeless(w); }},
        {"modal", [](QWidget& w) { return openModal(w).has_value(); }},
        {"modal, result only", [](QWidget& w) { return showModal(w) != 0; }},
        {"child", [](QWidget& w) { return showMdiChild(w); }},
    };
    for (const auto& [how, show] : showings) {
        SCOPED_TRACE(how);
        // A fresh instance each iteration, since the previous one unloaded itself.
        QPointer<QWidget> window = &form<frmSinDatos>();
        // Starts true, so a false afterwards proves the showing returned false.
        bool opened = true;
        EXPECT_NO_THROW(opened = show(*window));
        EXPECT_FALSE(opened);
        EXPECT_TRUE(loadedForms().isEmpty()) << loadedNames().join(',').toStdString();
        // The object survives until deferred deletes run, then it and any frame are gone.
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->isVisible());
        flushDeletes();
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
}

// Closed in the main window's area, the window waits for the event loop to
// be deleted; its frame closed meanwhile (the area closing every window)
// closes it again without running its unload a second time.
TEST_F(Forms, AChildClosedAndClosedAgainByItsFrameUnloadsOnce)
{
    QMdiArea area;
    setMdiArea(&area);
    const std::vector<std::pair<const char*, std::function<void(QWidget&)>>> closings = {
        {"closed", [](QWidget& w) { w.close(); }},
        {"unloaded", [](QWidget& w) { unloadForm(&w); }},
    };
    for (const auto& [how, close] : closings) {
        SCOPED_TRACE(how);
        QPointer<frmCuentaCierres> window = &form<frmCuentaCierres>();
        ASSERT_TRUE(showMdiChild(*window));
        // Closing queues the window's deletion. closeAllSubWindows then closes its frame while the
        // window still exists, and cierres staying 1 shows the unload step did not run twice.
        close(*window);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->cierres, 1);
        area.closeAllSubWindows();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->cierres, 1);
        flushDeletes();
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(area.subWindowList().isEmpty());
        EXPECT_TRUE(loadedForms().isEmpty()) << loadedNames().join(',').toStdString();
    }
}

TEST_F(Forms, ShowingAWindowUnloadedBeforehandRaises364)
{
    frmPrueba& window = form<frmPrueba>();
    // The reference kept after unloading points to a window no longer registered. Showing it
    // raises ObjectUnloaded instead of reloading it.
    unloadForm(&window);
    try {
        showModeless(window);
        ADD_FAILURE() << "no error raised";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), vberr::ObjectUnloaded);
    }
}

TEST_F(Forms, WindowWhoseLoadStepFailsIsNotLeftLoaded)
{
    QPointer<QWidget> window = &form<frmFallaAlCargar>();
    // The load error propagates to the caller, and the failed window is removed and later deleted.
    EXPECT_THROW(showModeless(*window), VbError);
    EXPECT_TRUE(loadedForms().isEmpty());
    flushDeletes();
    EXPECT_TRUE(window.isNull());
}

TEST_F(Forms, ModalDialogAnswersThroughItsMembersAfterItCloses)
{
    frmDialogo& dialog = form<frmDialogo>();
    QPointer<QWidget> guard(&dialog);
    // These start at values the later checks reject, so a callback that never ran fails them.
    bool modalWhileUp = false;
    int pointerWhileUp = -1;
    int modelessError = 0;

    // Holds the wait cursor for the whole test. Inside the modal loop the pointer must read 0, and
    // after showModal returns it must read 11 again.
    WaitCursor busy;
    soon([&] {
        modalWhileUp = dialog.isModal() || dialog.windowModality() == Qt::ApplicationModal;
        pointerWhileUp = WaitCursor::mousePointer();
        try {
            // A modeless showing while a modal window is up must be refused with
            // NonModalWhileModal, and the window created for it must not stay loaded.
            showModeless(form<frmOtra>());
        } catch (const VbError& error) {
            modelessError = error.number();
        }
        dialog.LoginCorrecto = true;
        // Accepting closes the dialog, which ends showModal's loop with Accepted.
        dialog.accept();
    });
    const int result = showModal(dialog);

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(modalWhileUp);
    EXPECT_EQ(pointerWhileUp, 0) << "the hourglass is lifted while a modal window is up";
    EXPECT_EQ(WaitCursor::mousePointer(), 11);
    EXPECT_EQ(modelessError, vberr::NonModalWhileModal);
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmOtra"))) << "the window made for the refused showing goes";
    ASSERT_FALSE(guard.isNull()) << "still readable right after the showing";
    EXPECT_TRUE(dialog.LoginCorrecto);
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmDialogo"))) << "accept() closed it, so it is unloaded";
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(Forms, ModalWindowThatHidesItselfStaysLoaded)
{
    frmPrueba& window = form<frmPrueba>();
    // Hiding ends the modal loop with 0 without unloading. Modality is reset to NonModal, and the
    // load step is not run again.
    soon([&] { window.hide(); });
    EXPECT_EQ(showModal(window), 0);
    EXPECT_TRUE(isFormLoaded(QStringLiteral("frmPrueba")));
    EXPECT_EQ(window.cargas, 1);
    EXPECT_EQ(window.windowModality(), Qt::NonModal);

    // Closing during a second modal showing unloads the window as well.
    soon([&] { window.close(); });
    showModal(window);
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmPrueba")));
}

TEST_F(Forms, MdiChildIsWrappedOnceAndFoundByItsOwnName)
{
    QMdiArea area;
    setMdiArea(&area);
    frmPrueba& window = form<frmPrueba>();
    showMdiChild(window);
    // A second showMdiChild reuses the existing frame rather than wrapping the window again.
    showMdiChild(window);

    EXPECT_EQ(area.subWindowList().size(), 1);
    auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->widget(), &window);
    EXPECT_EQ(findForm(QStringLiteral("frmPrueba")), &window);
    // The frame is not counted as a loaded window of its own.
    EXPECT_EQ(loadedForms(), QList<QWidget*>{&window}) << "the frame is not a window of its own";
    EXPECT_EQ(window.cargas, 1);

    QPointer<QMdiSubWindow> frameGuard(frame);
    frame->close();
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmPrueba"))) << "closing the frame closes the window";
    flushDeletes();
    EXPECT_TRUE(frameGuard.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(Forms, MdiChildThatClosesItselfTakesItsFrameAlong)
{
    QMdiArea area;
    setMdiArea(&area);
    frmConCambios& window = form<frmConCambios>();
    showMdiChild(window);
    QPointer<QMdiSubWindow> frame(qobject_cast<QMdiSubWindow*>(window.parentWidget()));

    // The frame's close is refused because the window inside refuses, so both stay.
    frame->close();
    EXPECT_TRUE(isFormLoaded(QStringLiteral("frmConCambios"))) << "the window refused";
    EXPECT_FALSE(frame.isNull());

    window.cambios = false;
    EXPECT_TRUE(unloadForm(&window));
    flushDeletes();
    // A second pass picks up deletions queued while the first pass ran.
    flushDeletes();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

// Three children as a clerk opens them: a list, a run window in front of
// it, and a window opened from the run window.
class ChildWindows : public Forms {
protected:
    void SetUp() override
    {
        Forms::SetUp();
        // The area is shown and made active so that activation and focus behave as in a running
        // program.
        setMdiArea(&area);
        area.resize(900, 700);
        area.show();
        area.activateWindow();
        QApplication::setActiveWindow(&area);
        lista = &form<frmPrueba>();
        run = &form<frmOtra>();
        // lista is shown first and run second, so run is current when each test begins.
        showMdiChild(*lista);
        showMdiChild(*run);
    }

    static QMdiSubWindow* frameOf(QWidget& window) { return qobject_cast<QMdiSubWindow*>(window.parentWidget()); }
    QMdiSubWindow* front() const
    {
        // The last entry in stacking order is the topmost frame.
        const QList<QMdiSubWindow*> stacked = area.subWindowList(QMdiArea::StackingOrder);
        return stacked.isEmpty() ? nullptr : stacked.last();
    }

    QMdiArea area;
    frmPrueba* lista = nullptr;
    frmOtra* run = nullptr;
};

TEST_F(ChildWindows, ClosingAWindowBringsBackTheOneItWasOpenedFrom)
{
    const std::vector<std::pair<const char*, std::function<void(QWidget&)>>> closings = {
        {"its own close", [](QWidget& w) { w.close(); }},
        {"the frame's close", [](QWidget& w) { frameOf(w)->close(); }},
        {"unloaded", [](QWidget& w) { unloadForm(&w); }},
    };
    // Each closing way starts with run current, because the previous iteration's closing returned
    // to it.
    for (const auto& [how, close] : closings) {
        SCOPED_TRACE(how);
        frmFactura& factura = form<frmFactura>();
        ASSERT_EQ(area.currentSubWindow(), frameOf(*run));
        showMdiChild(factura);
        ASSERT_EQ(area.currentSubWindow(), frameOf(factura));

        close(factura);
        // processEvents lets the area settle its activation before the checks, and flushDeletes
        // removes the closed window.
        QApplication::processEvents();
        flushDeletes();
        EXPECT_FALSE(isFormLoaded(QStringLiteral("frmFactura")));
        EXPECT_EQ(area.currentSubWindow(), frameOf(*run));
        EXPECT_EQ(front(), frameOf(*run));
    }
}

// Brought forward again (its own child closing hands it the focus, another
// child hands over to it), a window keeps the one it was opened from; one
// whose opener is gone takes the child it was brought forward from.
TEST_F(ChildWindows, AWindowBroughtForwardAgainKeepsTheOneItWasOpenedFrom)
{
    struct Case {
        const char* what;
        std::function<void(frmFactura&)> between;
        // True when closing factura must return to the list, false when it must return to run.
        bool toList; // else back to the run window
    };
    const Case cases[] = {
        {"its own child closed",
         [&](frmFactura&) {
             // The detail is opened from factura, and its closeEvent brings factura forward again;
             // factura's opener must stay run.
             frmDetalle& detalle = form<frmDetalle>();
             showMdiChild(detalle);
             ASSERT_EQ(area.currentSubWindow(), frameOf(detalle));
             detalle.close();
             QApplication::processEvents();
             flushDeletes();
         },
         false},
        {"handed over from the list",
         [&](frmFactura& factura) {
             // Activating the list and then bringing factura forward must not make the list its
             // opener.
             area.setActiveSubWindow(frameOf(*lista));
             bringToFront(factura);
         },
         false},
        {"its opener gone, handed over from the list",
         [&](frmFactura& factura) {
             // tercera is shown from factura, and factura is shown again while tercera is current.
             // After tercera is unloaded, bringing factura forward from the list makes closing it
             // return to the list.
             frmTercera& tercera = form<frmTercera>();
             showMdiChild(tercera);
             showMdiChild(factura);
             unloadForm(&tercera);
             QApplication::processEvents();
             flushDeletes();
             area.setActiveSubWindow(frameOf(*lista));
             bringToFront(factura);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case opens factura while run is current.
        area.setActiveSubWindow(frameOf(*run));
        frmFactura& factura = form<frmFactura>();
        showMdiChild(factura);
        c.between(factura);
        ASSERT_EQ(area.currentSubWindow(), frameOf(factura));

        factura.close();
        QApplication::processEvents();
        flushDeletes();
        QMdiSubWindow* expected = c.toList ? frameOf(*lista) : frameOf(*run);
        EXPECT_EQ(area.currentSubWindow(), expected);
        EXPECT_EQ(front(), expected);
    }
}

// A window made current by its own loading (the focus in its first field)
// was still opened from the child current before.
TEST_F(ChildWindows, AWindowThatTakesTheFocusWhileLoadingGoesBackToTheOneItWasOpenedFrom)
{
    // ficha is opened from the list. Its load step moves the focus into campo, which must not
    // change that opener.
    area.setActiveSubWindow(frameOf(*lista));
    frmFicha& ficha = form<frmFicha>();
    showMdiChild(ficha);
    ASSERT_EQ(area.currentSubWindow(), frameOf(ficha));

    ficha.close();
    QApplication::processEvents();
    flushDeletes();
    EXPECT_EQ(area.currentSubWindow(), frameOf(*lista));
    EXPECT_EQ(front(), frameOf(*lista));
}

// Brought forward, a window's focus goes back to the field it was in, not
// to the window itself (where typed keys would go nowhere); a window with no
// such field takes the focus itself.
TEST_F(ChildWindows, BroughtForwardAWindowGivesTheFocusBackToItsField)
{
    for (const bool child : {true, false}) {
        SCOPED_TRACE(child ? "a child window" : "a window of its own");
        frmFicha& ficha = form<frmFicha>();
        child ? showMdiChild(ficha) : showModeless(ficha);
        // Activates the top-level window that holds ficha, so the application's focus widget
        // reflects it.
        QApplication::setActiveWindow(child ? static_cast<QWidget*>(&area) : &ficha);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), ficha.campo);
        // Moves the focus away to run; a separate ficha also has its window deactivated.
        area.setActiveSubWindow(frameOf(*run));
        run->setFocus(Qt::OtherFocusReason);
        if (!child)
            QApplication::setActiveWindow(&area);

        bringToFront(ficha);
        if (!child)
            QApplication::setActiveWindow(&ficha);
        QApplication::processEvents();
        // Bringing ficha forward must restore the focus to campo, both application-wide and as
        // ficha's own focus widget.
        EXPECT_EQ(QApplication::focusWidget(), ficha.campo);
        EXPECT_EQ(ficha.focusWidget(), ficha.campo);
        unloadForm(&ficha);
        flushDeletes();
    }
    bringToFront(*run);
    // run has no focusable field, so bringing it forward focuses run itself.
    EXPECT_EQ(run->focusWidget(), run);
}

TEST_F(ChildWindows, WithItsOpenerClosedMeanwhileTheAreaActivatesAsItWould)
{
    frmFactura& factura = form<frmFactura>();
    showMdiChild(factura);
    // factura's opener, run, is gone before factura closes. The test only checks which windows and
    // frames survive.
    unloadForm(run);
    QApplication::processEvents();
    flushDeletes();
    area.setActiveSubWindow(frameOf(factura));

    factura.close();
    QApplication::processEvents();
    flushDeletes();
    flushDeletes();
    EXPECT_EQ(loadedForms(), QList<QWidget*>{lista});
    EXPECT_EQ(area.subWindowList(), QList<QMdiSubWindow*>{frameOf(*lista)});
}

TEST_F(ChildWindows, AWindowClosedBehindLeavesTheCurrentOneAlone)
{
    frmFactura& factura = form<frmFactura>();
    showMdiChild(factura);
    area.setActiveSubWindow(frameOf(*lista));

    // factura is closed while behind the list, so the current child must stay the list.
    factura.close();
    QApplication::processEvents();
    EXPECT_EQ(area.currentSubWindow(), frameOf(*lista));
    EXPECT_EQ(front(), frameOf(*lista));
}

#include "FormsTest.moc"
