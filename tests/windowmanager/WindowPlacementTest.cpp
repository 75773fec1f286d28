// Window geometry as a round trip under a window manager that draws frames:
// start, show, exit, three times; the main window's size and a remembered
// dialog's place must come back to the pixel every time.

#include "app/Globales.h"
#include "billing/BillingWindows.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "shell/FForm.h"
#include "shell/frmMain.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/windowmanager/ScreenSession.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << list.join(QStringLiteral(", ")).toStdString();
}

namespace G = app::Globales;
using shell::frmMain;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

QMargins frameOf(const QWidget& window)
{
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

bool framed(const QWidget& window)
{
    return window.isVisible() && !frameOf(window).isNull();
}

// The frame's rectangle, from the inner one and the frame the window
// manager declares.
QRect outerRect(const QWidget& window)
{
    return window.geometry().marginsAdded(frameOf(window));
}

// Waits for the window manager to frame the window and for the placement
// asked of it to be over.
void settle(const QWidget& window)
{
    EXPECT_TRUE(screensession::waitFor("the window framed and placed", [&] {
        return framed(window) && !platform::framePlacementPending(window);
    }));
    screensession::handleQueuedEvents();
}

// Waits for the window's frame to come to `wanted`.
void settleAt(const QWidget& window, const QRect& wanted)
{
    settle(window);
    EXPECT_TRUE(screensession::waitFor("the frame in its place", [&] { return outerRect(window) == wanted; }));
    screensession::handleQueuedEvents();
}

bool fillsTheScreen(const QWidget& window)
{
    return outerRect(window).contains(window.screen()->availableGeometry().adjusted(8, 8, -8, -8));
}

// Once the modal showing that follows runs: waits for the window `name` to
// be framed and placed, runs `step` on it and unloads it.
void whileUp(const QString& name, std::function<void(QWidget&)> step)
{
    QTimer::singleShot(0, [name, step] {
        QWidget* window = platform::findForm(name);
        if (!window || !window->isVisible()) {
            ADD_FAILURE() << name.toStdString() << " is not up";
            return;
        }
        settle(*window);
        step(*window);
        platform::unloadForm(window);
    });
}

// A sizable dialog that remembers its place as the program's windows do.
class RememberedDialog : public QDialog, public platform::FormBase {
public:
    RememberedDialog()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Diálogo de prueba"), this));
        resize(320, 180);
    }

protected:
    void formLoad() override { shell::FForm::CargaPosicionesIniciales(*this, 0); }
    void closeEvent(QCloseEvent* event) override
    {
        shell::FForm::GuardaPosicionesIniciales(*this);
        QDialog::closeEvent(event);
    }
};

// A child of the main area that remembers its place as the program's
// child windows do.
class RememberedChild : public QWidget, public platform::FormBase {
public:
    RememberedChild()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Ventana hija de prueba"), this));
        resize(360, 200);
    }

protected:
    void formLoad() override { shell::FForm::CargaPosicionesIniciales(*this, 0); }
    void closeEvent(QCloseEvent* event) override
    {
        shell::FForm::GuardaPosicionesIniciales(*this);
        QWidget::closeEvent(event);
    }
};

class WindowPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        db_.addContract({});
        db_.addConcept({});
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        screensession::begin(home_, db_);
        G::EMPRESA = testsupport::kCompany;
        G::CONTRATO = testsupport::kContract;
        platform::registerFormMakerAs<RememberedDialog>(QStringLiteral("FrmTIPOS_IVA"));
        platform::registerFormMakerAs<RememberedChild>(QStringLiteral("frmPagadores"));
        billing::registerBillingWindows();
    }

    void TearDown() override
    {
        screensession::deleteLoadedWindows();
        platform::unregisterFormMaker(QStringLiteral("FrmTIPOS_IVA"));
        platform::unregisterFormMaker(QStringLiteral("frmPagadores"));
        platform::unregisterFormMaker(QStringLiteral("frmGENERACIONFACTURAS"));
        platform::unregisterFormMaker(QStringLiteral("frmMENU_FACTURACION"));
        screensession::end();
    }

    // A start: the main window loaded, shown and framed.
    frmMain& start()
    {
        frmMain& main = platform::form<frmMain>();
        main.copiaSeguridad = [](std::int16_t, bool) {};
        platform::loadForm(main);
        main.show();
        settle(main);
        return main;
    }

    // The exit by the frame: the main window saves its place and goes.
    static void exit(frmMain& main)
    {
        QPointer<frmMain> guard(&main);
        main.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(guard.isNull());
    }

    static QString setting(const QString& key)
    {
        return platform::getSetting(kTitle, QStringLiteral("Settings"), key, QStringLiteral("<ninguno>"));
    }

    static QStringList settings(const QStringList& keys)
    {
        QStringList values;
        for (const QString& key : keys)
            values << key + QLatin1Char('=') + setting(key);
        return values;
    }

    QTemporaryDir home_;
    testsupport::DatabaseFixture db_;
    ScriptedPrompts prompts_;
};

} // namespace

TEST_F(WindowPlacement, WindowManagerDrawsFrames)
{
    QWidget probe;
    probe.resize(200, 100);
    probe.show();
    settle(probe);
    EXPECT_TRUE(framed(probe)) << "no window manager framed the window";
}

// The first start, with no place stored, is maximised: every toolbar
// button and the whole status bar show. Its place is stored at the exit and
// the next starts come back to it to the pixel.
TEST_F(WindowPlacement, TheFirstStartIsMaximisedAndTheNextStartsKeepItsPlace)
{
    const QStringList keys = {QStringLiteral("MainLeft"), QStringLiteral("MainTop"), QStringLiteral("MainWidth"),
                              QStringLiteral("MainHeight")};
    QRect first;
    QStringList firstStored;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        frmMain& main = start();
        ASSERT_TRUE(framed(main));
        EXPECT_EQ(main.isMaximized(), round == 1);
        if (round == 1) {
            EXPECT_TRUE(screensession::waitFor("the window filling the screen", [&] { return fillsTheScreen(main); }));
            screensession::handleQueuedEvents();
            first = outerRect(main);
        } else {
            settleAt(main, first);
            EXPECT_EQ(outerRect(main), first);
        }
        for (const char* key :
             {"Empresa", "Clientes", "Contratos", "Pagadores", "Usuarios", "Facturación", "Informes", "Salir"}) {
            QToolButton* button = main.toolbarButton(QString::fromUtf8(key));
            ASSERT_NE(button, nullptr) << key;
            EXPECT_TRUE(button->isVisible()) << key << " is behind the toolbar's chevron";
        }
        const QRect bar(main.sbStatusBar()->mapToGlobal(QPoint(0, 0)), main.sbStatusBar()->size());
        EXPECT_TRUE(outerRect(main).contains(bar)) << "the status bar is inside the window";
        exit(main);
        const QStringList stored = settings(keys);
        if (round == 1)
            firstStored = stored;
        EXPECT_EQ(stored, firstStored);
    }
}

TEST_F(WindowPlacement, MainWindowAndItsStatusBarStayWhereTheUserLeftThem)
{
    const QRect chosen(97, 61, 1003, 702);
    QRect screen;
    QMargins ordinaryFrame;
    {
        QWidget plain;
        plain.show();
        settle(plain);
        ordinaryFrame = frameOf(plain);
    }
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        frmMain& main = start();
        if (round == 1) {
            // The user restores the first start's maximised window, then
            // moves and sizes it by its frame, once it has a window's
            // ordinary frame again (it may come after the new size).
            main.showNormal();
            EXPECT_TRUE(screensession::waitFor("the window restored with an ordinary frame", [&] {
                return !fillsTheScreen(main) && frameOf(main) == ordinaryFrame;
            }));
            settle(main);
            main.setGeometry(chosen.marginsRemoved(frameOf(main)));
        }
        settleAt(main, chosen);
        EXPECT_EQ(outerRect(main), chosen);
        screen = main.screen()->availableGeometry();
        const QRect bar(main.sbStatusBar()->mapToGlobal(QPoint(0, 0)), main.sbStatusBar()->size());
        EXPECT_TRUE(outerRect(main).contains(bar)) << "the status bar is inside the window";
        exit(main);
    }
    EXPECT_TRUE(screen.contains(chosen));
}

TEST_F(WindowPlacement, RememberedDialogsComeBackToThePixel)
{
    struct Opening {
        const char* name;
        std::function<void(frmMain&)> open;
    };
    const std::vector<Opening> openings = {
        {"FrmTIPOS_IVA", [](frmMain& main) { main.menuItem(QStringLiteral("mnuTiposIVa"))->trigger(); }},
        {"frmGENERACIONFACTURAS", [](frmMain& main) { main.Toolbar1_ButtonMenuClick(QStringLiteral("FGEN")); }},
    };
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        const QString name = QString::fromLatin1(opening.name);
        std::vector<QRect> seen;
        QStringList firstStored;
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            frmMain& main = start();
            whileUp(name, [&](QWidget& dialog) {
                EXPECT_TRUE(framed(dialog));
                if (round == 1) {
                    // Placed by the user away from the default corner.
                    const QPoint by = QPoint(333, 222) - outerRect(dialog).topLeft();
                    const QRect wanted = outerRect(dialog).translated(by);
                    dialog.setGeometry(dialog.geometry().translated(by));
                    settleAt(dialog, wanted);
                } else if (!seen.empty()) {
                    settleAt(dialog, seen.front());
                }
                seen.push_back(outerRect(dialog));
            });
            opening.open(main);
            exit(main);
            const QStringList stored = settings({name + "Left", name + "Top", name + "Width", name + "Height"});
            if (round == 1)
                firstStored = stored;
            EXPECT_EQ(stored, firstStored);
        }
        ASSERT_EQ(seen.size(), 3U);
        EXPECT_EQ(seen[0].topLeft(), QPoint(333, 222));
        EXPECT_EQ(seen[1], seen[0]);
        EXPECT_EQ(seen[2], seen[0]);
    }
}

TEST_F(WindowPlacement, AChildWindowComesBackWhereItWasLeftInTheMainArea)
{
    const QString name = QStringLiteral("frmPagadores");
    const QPoint chosen(200, 200);
    const QStringList stored = {
        name + QStringLiteral("Left=") + QString::number(platform::pixelsToTwipsX(chosen.x())),
        name + QStringLiteral("Top=") + QString::number(platform::pixelsToTwipsY(chosen.y())),
    };
    QSize firstSize;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        frmMain& main = start();
        main.Toolbar1_ButtonMenuClick(QStringLiteral("PAGEDIT"));
        QApplication::processEvents();
        QWidget* child = platform::findForm(name);
        ASSERT_NE(child, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        ASSERT_NE(frame, nullptr) << "a child of the main area";
        settle(main);
        if (round == 1) {
            // Moved by the user by its frame inside the area.
            frame->move(chosen);
            firstSize = frame->size();
        }
        EXPECT_EQ(frame->pos(), chosen);
        EXPECT_EQ(frame->size(), firstSize);
        exit(main);
        EXPECT_EQ(settings({name + "Left", name + "Top"}), stored);
    }
}

TEST_F(WindowPlacement, FramePlacementHoldsForWindowsMadeNativeEarly)
{
    // A framed window on screen, whose frame serves as the first guess.
    QWidget other;
    other.show();
    settle(other);
    enum class Way { Plain, NativeFirst, NativeFirstModalOwned };
    for (Way way : {Way::Plain, Way::NativeFirst, Way::NativeFirstModalOwned}) {
        SCOPED_TRACE(static_cast<int>(way));
        auto* dialog = new QDialog;
        QPointer<QDialog> guard(dialog);
        if (way != Way::Plain)
            (void)dialog->winId();
        platform::moveFrame(*dialog, QPoint(333, 222));
        platform::resizeFrame(*dialog, 322, 205);
        EXPECT_EQ(platform::frameCornerOf(*dialog), QPoint(333, 222));
        QRect shown;
        auto check = [&] {
            settleAt(*dialog, QRect(333, 222, 322, 205));
            shown = outerRect(*dialog);
            EXPECT_EQ(platform::frameCornerOf(*dialog), QPoint(333, 222));
            EXPECT_EQ(platform::outerSizeOf(*dialog), QSize(322, 205));
            // Framed: a later placement is exact at once.
            platform::moveFrame(*dialog, 400, std::nullopt);
            platform::resizeFrame(*dialog, std::nullopt, 300);
            settleAt(*dialog, QRect(400, 222, 322, 300));
            EXPECT_EQ(outerRect(*dialog), QRect(400, 222, 322, 300));
        };
        if (way == Way::NativeFirstModalOwned) {
            QTimer::singleShot(0, [&] {
                check();
                dialog->reject();
            });
            platform::showModal(*dialog, &other);
        } else {
            dialog->show();
            check();
        }
        EXPECT_EQ(shown, QRect(333, 222, 322, 205));
        delete guard.data();
    }
}
