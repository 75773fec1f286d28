// The invoice's line window on a real screen: the note that an edit was
// thrown away comes at once, while the line window is the one in front, and
// the window manager puts it in front of everything; answered, it leaves the
// next click to the button it was meant for (" Cerrar" closes the window at
// the first click). Routes: a press and release on "Deshacer" after the
// notes typed; Escape in the units; a line started by "Añadir Detalles" and
// given up; "Deshacer" pressed as soon as the box that refused " Cerrar" is
// answered, before the window manager has handed the activation back (the
// note then had no owner and came centred on the screen).

#include "app/Globales.h"
#include "invoices/InvoiceWindows.h"
#include "invoices/frmFACTURASPAGADOR.h"
#include "invoices/frmFACTURASPAGADORDETALLES.h"
#include "platform/Forms.h"
#include "platform/controls/BoundTextBox.h"
#include "regista/HostContract.h"
#include "regista/RegistaReg1.h"
#include "shell/VentanasPorNombre.h"
#include "shell/frmMain.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/windowmanager/ScreenPerson.h"
#include "tests/windowmanager/ScreenSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

using namespace screensession;
using invoices::frmFACTURASPAGADOR;
using invoices::frmFACTURASPAGADORDETALLES;

namespace {

const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");
const QString kInvoiceWindow = QStringLiteral("frmFACTURASPAGADOR");
const QString kLineWindow = QStringLiteral("frmFACTURASPAGADORDETALLES");

QMdiSubWindow* frameOf(QWidget* window)
{
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

// The window is the active one of the main area and the topmost.
bool inFrontOfTheArea(QWidget* window)
{
    QMdiSubWindow* frame = frameOf(window);
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    return area && area->activeSubWindow() == frame && area->subWindowList(QMdiArea::StackingOrder).last() == frame;
}

// What the screen showed of a box: where the program stood when it asked
// for it, and whether the window manager gave it the activation (a box put
// under another window never gets it).
struct NoteSeen {
    QString text;
    bool lineWindowInFront = false;
    bool boxOverTheMainWindow = false; // its parent is the main window
    std::optional<qint64> activeAfterMs;
};

// Real boxes on the screen; each one watched until the window manager makes
// it the active window, then answered with Return as a person does.
class WatchedBoxes : public BoxesOnScreen {
public:
    QList<NoteSeen> seen;
    QElapsedTimer sinceAction;

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        NoteSeen note;
        note.text = request.text;
        QWidget* lines = platform::findForm(kLineWindow);
        note.lineWindowInFront = lines && lines->isVisible() && inFrontOfTheArea(lines);
        seen.append(note);
        const qsizetype index = seen.size() - 1;

        QTimer watch;
        watch.setInterval(10);
        QElapsedTimer shown;
        shown.start();
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            const bool active = box->isActiveWindow();
            if (!active && shown.elapsed() < kPatienceMs)
                return;
            watch.stop();
            NoteSeen& n = seen[index];
            n.boxOverTheMainWindow = box->parentWidget() == &platform::form<shell::frmMain>();
            if (active)
                n.activeAfterMs = sinceAction.elapsed();
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused && box->isAncestorOf(focused) ? focused : box, Qt::Key_Return);
        });
        watch.start();
        return BoxesOnScreen::messageBox(request);
    }
};

// A press and a release at the middle of the widget, as the mouse gives
// them.
void pressAndRelease(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled());
    const QPoint middle = widget->rect().center();
    QTest::mousePress(widget, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, middle, 30);
}

void typeInto(platform::controls::BoundTextBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    QWidget* editor = box->lineEdit() ? static_cast<QWidget*>(box->lineEdit()) : box;
    pressAndRelease(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, text);
}

// One way of throwing the line's edit away, from the line window in front
// with the first line shown.
struct UndoRoute {
    const char* name;
    bool newLine; // the window opened by "Añadir Detalles"
    std::function<void(frmFACTURASPAGADORDETALLES&, WatchedBoxes&)> act;
    QStringList boxes; // every box on the way, the note last
};

void PrintTo(const UndoRoute& c, std::ostream* out)
{
    *out << c.name;
}

QWidget* undoButton(frmFACTURASPAGADORDETALLES& lines)
{
    return lines.NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdUndo"));
}

class LineWindowUndoNote : public ::testing::TestWithParam<UndoRoute> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        db_.addConcept({.code = QStringLiteral("COM"), .name = QStringLiteral("COMIDA"), .price = 5.5});
        db_.addInvoice({});
        db_.addInvoiceLine({.order = 1});
        db_.addInvoiceLine({.order = 2, .description = QStringLiteral("COMIDA DE TARDE")});
        begin(home_, db_);
        app::Globales::EMPRESA = testsupport::kCompany;
        app::Globales::CONTRATO = testsupport::kContract;
        invoices::registerInvoiceWindows();
        previous_ = platform::setPrompts(boxes_);
    }

    void TearDown() override
    {
        deleteLoadedWindows();
        platform::setPrompts(previous_);
        end();
    }

    // The main window, the invoice as the run window opens it, and its line
    // window from "Editar Detalles" or "Añadir Detalles", in front.
    frmFACTURASPAGADORDETALLES* openLineWindow(bool newLine)
    {
        showMain();
        QWidget* invoice = shell::ventanaPorNombre(kInvoiceWindow);
        if (!invoice)
            return nullptr;
        regista::setWindowMember(invoice, QStringLiteral("CodEmpresa"), testsupport::kCompany);
        regista::setWindowMember(invoice, QStringLiteral("CodContrato"), testsupport::kContract);
        regista::setWindowMember(invoice, QStringLiteral("AnyoFactura"), QStringLiteral("12"));
        regista::setWindowMember(invoice, QStringLiteral("NumFacturacion"), QStringLiteral("0001"));
        regista::setWindowMember(invoice, QStringLiteral("NumFactura"), QStringLiteral("00001"));
        if (!platform::showMdiChild(*invoice))
            return nullptr;
        EXPECT_TRUE(waitFor("the invoice window in front", [&] { return invoice->isVisible() && inFrontOfTheArea(invoice); }));
        handleQueuedEvents();
        pressAndRelease(invoice->findChild<QPushButton*>(newLine ? QStringLiteral("cmdAñadirDetalles")
                                                                  : QStringLiteral("cmdEditarDetalles")));
        auto* lines = dynamic_cast<frmFACTURASPAGADORDETALLES*>(platform::findForm(kLineWindow));
        if (!lines)
            return nullptr;
        EXPECT_TRUE(waitFor("the line window in front with the focus in it", [&] {
            return lines->isVisible() && inFrontOfTheArea(lines) && platform::form<shell::frmMain>().isActiveWindow()
                && focusIn(*lines);
        }));
        handleQueuedEvents();
        return lines;
    }

    QTemporaryDir home_;
    testsupport::DatabaseFixture db_;
    std::shared_ptr<WatchedBoxes> boxes_ = std::make_shared<WatchedBoxes>();
    std::shared_ptr<platform::PromptService> previous_;
};

TEST_P(LineWindowUndoNote, TheNoteComesAtOnceInFrontAndTheNextClickOnCerrarClosesTheWindow)
{
    const UndoRoute& c = GetParam();
    frmFACTURASPAGADORDETALLES* lines = openLineWindow(c.newLine);
    ASSERT_NE(lines, nullptr);
    QPointer<QWidget> alive(lines);
    auto& main = platform::form<shell::frmMain>();

    boxes_->sinceAction.start();
    c.act(*lines, *boxes_);

    // The note was asked for inside the action, with the line window in
    // front of the area; it stands over the main window (even when the
    // activation is not back yet from the box before) and the window manager
    // gave it the activation.
    QStringList texts;
    for (const NoteSeen& n : boxes_->seen)
        texts << n.text;
    ASSERT_EQ(texts.join(QStringLiteral(" | ")).toStdString(), c.boxes.join(QStringLiteral(" | ")).toStdString());
    const NoteSeen& note = boxes_->seen.last();
    EXPECT_TRUE(note.lineWindowInFront);
    EXPECT_TRUE(note.boxOverTheMainWindow);
    EXPECT_TRUE(note.activeAfterMs.has_value()) << "the note never became the active window";

    // The clerk's next step: " Cerrar", once.
    EXPECT_TRUE(waitFor("the line window in front again", [&] {
        return !QApplication::activeModalWidget() && main.isActiveWindow() && inFrontOfTheArea(lines);
    }));
    handleQueuedEvents();
    EXPECT_FALSE(lines->rowChanged());
    const qsizetype before = boxes_->seen.size();
    pressAndRelease(lines->cmdClose());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    handleQueuedEvents();
    EXPECT_TRUE(alive.isNull() || !platform::isFormLoaded(kLineWindow)) << "the line window is still open";
    EXPECT_EQ(boxes_->seen.size(), before) << boxes_->seen.last().text.toStdString();
    QWidget* invoice = platform::findForm(kInvoiceWindow);
    ASSERT_NE(invoice, nullptr);
    EXPECT_TRUE(waitFor("the invoice window in front", [&] { return inFrontOfTheArea(invoice); }));
}

INSTANTIATE_TEST_SUITE_P(
    Routes, LineWindowUndoNote,
    ::testing::Values(
        UndoRoute{"NotesTypedThenDeshacerClicked", false,
                  [](frmFACTURASPAGADORDETALLES& lines, WatchedBoxes& boxes) {
                      typeInto(lines.txtOBSV_FACTPAGDET(), QStringLiteral("SIN POSTRE"));
                      boxes.sinceAction.start();
                      pressAndRelease(undoButton(lines));
                  },
                  {kUndone}},
        UndoRoute{"UnitsTypedThenEscape", false,
                  [](frmFACTURASPAGADORDETALLES& lines, WatchedBoxes& boxes) {
                      typeInto(lines.txtNUNID_FACTPAGDET(), QStringLiteral("5"));
                      boxes.sinceAction.start();
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                  },
                  {kUndone}},
        UndoRoute{"LineAddedThenDeshacerClicked", true,
                  [](frmFACTURASPAGADORDETALLES& lines, WatchedBoxes& boxes) {
                      typeInto(lines.txtOBSV_FACTPAGDET(), QStringLiteral("EXTRA"));
                      boxes.sinceAction.start();
                      pressAndRelease(undoButton(lines));
                  },
                  {kUndone}},
        UndoRoute{"CerrarRefusedThenDeshacerClicked", false,
                  [](frmFACTURASPAGADORDETALLES& lines, WatchedBoxes& boxes) {
                      typeInto(lines.txtOBSV_FACTPAGDET(), QStringLiteral("SIN POSTRE"));
                      pressAndRelease(lines.cmdClose());
                      EXPECT_TRUE(waitFor("the refusal answered", [&] {
                          return !QApplication::activeModalWidget() && lines.isVisible();
                      }));
                      boxes.sinceAction.start();
                      pressAndRelease(undoButton(lines));
                  },
                  {kSaveFirst, kUndone}}),
    [](const ::testing::TestParamInfo<UndoRoute>& info) { return std::string(info.param.name); });

} // namespace
