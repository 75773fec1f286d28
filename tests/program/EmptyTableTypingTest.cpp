// A record window with no row (its table empty, or the new row it opened on
// undone): a click in a field and the keys typed there start a new row, as
// "Nuevo" does, with what was typed; so does whatever else enters text (the
// field's menu "Pegar", the paste keys, a drop, an input method, a middle
// click, a list's or a date's choice), while keys that enter nothing start
// nothing. No data-error box, no text left with no row behind it, not even
// after the row is undone.

#include "program/WindowCatalog.h"

#include "app/Globales.h"
#include "app/Sesion.h"

#include "forms/RecordWindow.h"
#include "masterdata/frmCONTRATOS.h"
#include "platform/controls/TabbedPages.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundWidget.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "shell/AvisosContexto.h"
#include "shell/frmMain.h"
#include "platform/QtTranslations.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/TextEntry.h"
#include "tests/support/WindowHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <vector>

namespace mb = platform::mb;
using platform::controls::BoundWidget;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");

// The record windows that add rows, each with fields of every kind it has.
struct RecordWindowCase {
    const char* window;
    const char* table;
    std::function<void(QWidget&)> prepare;
    const char* field;  // a field the clerk types into first
    const char* typed;  // what the clerk types there
    const char* text;   // a text box
    const char* masked; // a masked box and a value for it, or null
    const char* maskedValue;
    const char* date;  // a date picker, or null
    const char* combo; // a data combo, or null
};

std::vector<RecordWindowCase> recordWindows()
{
    const auto contract = [](QWidget& w) {
        w.setProperty("CodEmpresa", testsupport::kCompany);
        w.setProperty("CodContrato", testsupport::kContract);
    };
    return {
        {"frmEMPRESAS", "EMPRESAS", {}, "MkCódigoEmpresa", "NOR", "txtNOMBRE_EMPRESA", "MkCIF", "B12345678", nullptr,
         "DCmPROVINCIA_EMPRESA"},
        {"frmCLIENTES", "CLIENTES", {}, "TxtNOMBRE_CLIENTE", "AYUNTAMIENTO", "TxtNOMBRE_CLIENTE", "MkTLF1", "912345678",
         "DTP_FALTA_CLIENTE", "DCmPROVINCIA"},
        {"frmCONTRATOS", "CONTRATOS",
         [](QWidget& w) {
             w.setProperty("CodEmpresa", testsupport::kCompany);
             w.setProperty("NifCliente", testsupport::kClient);
         },
         "MkCOD_CTO", "C0009", "txtOBJ_CTO", "MkCOD_CTO", "C0009", "DTP_FECINI_CTO", "DCmESTADO_CTO"},
        {"frmPAGADORES", "PAGADORES", {}, "MkNIF", "11111111H", "txtAPELLIDOS_0", "MkNIF", "12345678Z", nullptr, "DCmPROVINCIA"},
        {"frmUSUARIOS", "USUARIOS", {}, "txtAPELLIDOS_0", "GARCIA", "txtAPELLIDOS_0", "MkTLF1", "600111222", "DTP_FALTA",
         "DCmPROVINCIA"},
        {"frmPERFILES", "PERFILES", contract, "txtCOD_PERFIL", "TARDE", "txtNOMBRE_PERFIL", nullptr, nullptr, nullptr, nullptr},
    };
}

// Opens the window on its empty table, with the new row it may open on
// undone; null (and a failure) when it has a row all the same.
forms::RecordWindow* openWithNoRow(WindowHarness& harness, const RecordWindowCase& c)
{
    EXPECT_EQ(harness.db().count(QString::fromLatin1(c.table)), 0);
    program::registerWindows();
    auto* window = dynamic_cast<forms::RecordWindow*>(harness.open(QString::fromLatin1(c.window), c.prepare));
    if (!window) {
        ADD_FAILURE() << "the window did not open";
        return nullptr;
    }
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    if (window->hasCurrentRow()) {
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        window->NavegadorReg1()->RecordUndo();
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        harness.prompts().clear();
    }
    if (window->hasCurrentRow()) {
        ADD_FAILURE() << "the window keeps a row";
        return nullptr;
    }
    return window;
}

TEST(EmptyTableTyping, TypingIntoEveryRecordWindowWithNoRowStartsANewRowWithWhatIsTyped)
{
    for (const RecordWindowCase& c : recordWindows()) {
        SCOPED_TRACE(c.window);
        WindowHarness harness;
        forms::RecordWindow* window = openWithNoRow(harness, c);
        ASSERT_NE(window, nullptr);

        auto* field = harness.control<BoundWidget>(QString::fromUtf8(c.field));
        ASSERT_NE(field, nullptr);
        auto* box = field->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
        EXPECT_FALSE(window->hasCurrentRow()) << "a click alone starts no row";
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QApplication::processEvents();

        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        ASSERT_TRUE(window->hasCurrentRow());
        EXPECT_EQ(window->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
        EXPECT_EQ(platform::CStr(window->DatPrimaryRs().Recordset()->value(field->DataField())),
                  QString::fromLatin1(c.typed));
        EXPECT_TRUE(field->isAncestorOf(QApplication::focusWidget()));
        EXPECT_TRUE(window->rowChanged());
        EXPECT_TRUE(harness.control<QAbstractButton>(QStringLiteral("NavegadorReg1/CmdSave"))->isEnabled());
        for (const auto& shown : harness.prompts().messageBoxes())
            ADD_FAILURE() << "a box: " << shown.text.toStdString();
    }
}

// One way text may enter a field: what it enters (nothing for a key that
// enters nothing into an empty field), given the field's line edit.
struct Way {
    const char* what;
    std::function<void(QLineEdit&, const QString&)> enter;
};

void pasteKeys(QLineEdit& line, const QString& text, QKeyCombination keys)
{
    QGuiApplication::clipboard()->setText(text);
    ASSERT_TRUE(testsupport::focusAsClerk(line));
    QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
    QApplication::processEvents();
}

std::vector<Way> enteringWays()
{
    return {
        {"the field's menu \"Pegar\"",
         [](QLineEdit& line, const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             EXPECT_TRUE(testsupport::focusAsClerk(line));
             EXPECT_TRUE(testsupport::chooseFromMenu(line, QStringLiteral("Pegar")));
         }},
        {"Ctrl+V", [](QLineEdit& line, const QString& text) { pasteKeys(line, text, Qt::CTRL | Qt::Key_V); }},
        {"Shift+Insert",
         [](QLineEdit& line, const QString& text) { pasteKeys(line, text, Qt::SHIFT | Qt::Key_Insert); }},
        {"a drop", [](QLineEdit& line, const QString& text) { testsupport::dropText(line, text); }},
        {"a middle click", [](QLineEdit& line, const QString& text) { testsupport::middleClickText(line, text); }},
    };
}

// A value as text; empty for Null and Empty.
QString textOf(const platform::Variant& value)
{
    return value.isNull() || value.isEmpty() ? QString() : platform::CStr(value);
}

// The keys and menu items that change nothing in an empty field.
void enterNothing(BoundWidget& field)
{
    QLineEdit& line = *field.findChild<QLineEdit*>();
    ASSERT_TRUE(testsupport::focusAsClerk(field));
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_X),
          QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        QTest::keySequence(QApplication::focusWidget(), keys);
    // Items the menu offers (a masked box's undo of such a key) are chosen.
    for (const char* item : {"Deshacer", "Rehacer", "Cortar", "Borrar"})
        testsupport::chooseFromMenu(line, QString::fromUtf8(item));
    QApplication::processEvents();
}

QLineEdit& lineOf(WindowHarness& harness, const char* field)
{
    auto* control = harness.control<BoundWidget>(QString::fromUtf8(field));
    EXPECT_NE(control, nullptr) << field;
    auto* line = control ? control->findChild<QLineEdit*>() : nullptr;
    EXPECT_NE(line, nullptr) << field;
    return *line;
}

// The window's row is new and holds what the field shows; "Deshacer" then
// leaves no row and no text, nor does the field's own undo after it.
void expectNewRowThenUndo(WindowHarness& harness, forms::RecordWindow& window, const char* name)
{
    auto* field = harness.control<BoundWidget>(QString::fromUtf8(name));
    ASSERT_NE(field, nullptr);
    for (const auto& shown : harness.prompts().messageBoxes())
        ADD_FAILURE() << "a box: " << shown.text.toStdString();
    harness.prompts().clear();
    ASSERT_TRUE(window.hasCurrentRow()) << textOf(field->Value()).toStdString() << " with no row";
    const auto rs = window.DatPrimaryRs().Recordset();
    EXPECT_EQ(rs->EditMode(), platform::db::adEditAdd);
    EXPECT_FALSE(textOf(field->Value()).isEmpty());
    EXPECT_EQ(textOf(rs->value(field->DataField())), textOf(field->Value()));
    EXPECT_TRUE(window.rowChanged());

    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdUndo")));
    QApplication::processEvents();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    harness.prompts().clear();
    EXPECT_FALSE(window.hasCurrentRow());
    EXPECT_EQ(textOf(field->Value()), QString());
    enterNothing(*field);
    EXPECT_FALSE(window.hasCurrentRow());
    EXPECT_EQ(textOf(field->Value()), QString());
    for (const auto& shown : harness.prompts().messageBoxes())
        ADD_FAILURE() << "a box: " << shown.text.toStdString();
    harness.prompts().clear();
}

TEST(EmptyTableTyping, WhateverEntersAFieldWithNoRowStartsTheRowWithItAndNothingElseDoes)
{
    ASSERT_TRUE(platform::installQtSpanishTranslations());
    // Off screen there is no X11 selection to paste: tried on a real screen.
    if (!testsupport::middleClickPastes())
        std::cout << "[ NOTE ] no X11 selection off screen: the middle click is left out\n";
    for (const RecordWindowCase& c : recordWindows()) {
        SCOPED_TRACE(c.window);
        WindowHarness harness;
        forms::RecordWindow* window = openWithNoRow(harness, c);
        ASSERT_NE(window, nullptr);

        // Keys and items that enter nothing start nothing.
        for (const char* name : {c.text, c.masked}) {
            if (!name)
                continue;
            SCOPED_TRACE(name);
            enterNothing(*harness.control<BoundWidget>(QString::fromUtf8(name)));
            EXPECT_FALSE(window->hasCurrentRow());
            for (const auto& shown : harness.prompts().messageBoxes())
                ADD_FAILURE() << "a box: " << shown.text.toStdString();
        }

        for (const Way& way : enteringWays()) {
            if (QByteArray(way.what) == "a middle click" && !testsupport::middleClickPastes())
                continue;
            SCOPED_TRACE(way.what);
            way.enter(lineOf(harness, c.text), QStringLiteral("ENTRADA"));
            EXPECT_EQ(textOf(harness.control<BoundWidget>(QString::fromUtf8(c.text))->Value()),
                      QStringLiteral("ENTRADA"));
            expectNewRowThenUndo(harness, *window, c.text);
        }
        for (const QString& composed : {QStringLiteral("é"), QStringLiteral("😀")}) {
            SCOPED_TRACE(composed.toStdString());
            testsupport::composeText(lineOf(harness, c.text), composed);
            EXPECT_EQ(textOf(harness.control<BoundWidget>(QString::fromUtf8(c.text))->Value()), composed);
            expectNewRowThenUndo(harness, *window, c.text);
        }
        if (c.masked) {
            SCOPED_TRACE(c.masked);
            enteringWays().front().enter(lineOf(harness, c.masked), QString::fromUtf8(c.maskedValue));
            EXPECT_EQ(textOf(harness.control<BoundWidget>(QString::fromUtf8(c.masked))->Value()),
                      QString::fromUtf8(c.maskedValue));
            expectNewRowThenUndo(harness, *window, c.masked);
        }
        if (c.date) {
            SCOPED_TRACE(c.date);
            enteringWays().front().enter(lineOf(harness, c.date), QStringLiteral("05/03/2012"));
            expectNewRowThenUndo(harness, *window, c.date);
        }
        if (c.combo) {
            SCOPED_TRACE(c.combo);
            auto* combo = harness.control<BoundWidget>(QString::fromUtf8(c.combo))->findChild<QComboBox*>();
            ASSERT_NE(combo, nullptr);
            ASSERT_TRUE(testsupport::focusAsClerk(*combo));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QApplication::processEvents();
            expectNewRowThenUndo(harness, *window, c.combo);
        }
    }
    platform::removeQtSpanishTranslations();
}

} // namespace

// The empty windows that open with no row (the companies from the main
// window's toolbar, the profiles from the contract window's button): the
// keys the clerk types straight away, before any click, start the row in
// the first field; Tab and the next field follow, and the profile is saved.
TEST(EmptyTableTyping, AWindowOpenedOnNoRowsTakesTheKeysTypedStraightAway)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray previousHome = qgetenv("TARVO_HOME");
    qputenv("TARVO_HOME", home.path().toUtf8());
    program::registerWindows();

    // The companies, from the toolbar of the main window.
    {
        WindowHarness harness;
        app::Sesion::Inicia(QStringLiteral("Admin"), QStringLiteral("ADMIN"));
        QPointer<shell::frmMain> main = &platform::form<shell::frmMain>();
        main->copiaSeguridad = [](std::int16_t, bool) {};
        platform::loadForm(*main);
        main->show();
        QApplication::setActiveWindow(main);
        QApplication::processEvents();
        main->Toolbar1_ButtonClick(QStringLiteral("Empresa"));
        QApplication::processEvents();
        auto* empresas = dynamic_cast<forms::RecordWindow*>(platform::findForm(QStringLiteral("frmEMPRESAS")));
        ASSERT_NE(empresas, nullptr);
        harness.adopt(empresas);
        ASSERT_FALSE(empresas->hasCurrentRow());

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("NOR"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("B12345678"));
        QApplication::processEvents();
        ASSERT_TRUE(empresas->hasCurrentRow());
        const auto rs = empresas->DatPrimaryRs().Recordset();
        EXPECT_EQ(rs->EditMode(), platform::db::adEditAdd);
        EXPECT_EQ(textOf(rs->value(QStringLiteral("COD_EMPRESA"))), QStringLiteral("NOR"));
        EXPECT_EQ(textOf(rs->value(QStringLiteral("CIF_EMPRESA"))), QStringLiteral("B12345678"));
        for (const auto& shown : harness.prompts().messageBoxes())
            ADD_FAILURE() << "a box: " << shown.text.toStdString();
        harness.prompts().clear();
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        empresas->deshacerCambios();
        platform::unloadForm(empresas);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::unloadForm(main);
        QApplication::processEvents();
        app::Sesion::Termina();
    }

    // The profiles, from the contract window's "Editar Perfiles".
    {
        WindowHarness harness;
        harness.db().addContract({});
        ASSERT_EQ(harness.db().count(QStringLiteral("PERFILES")), 0);
        auto* contrato = dynamic_cast<forms::RecordWindow*>(harness.open(QStringLiteral("frmCONTRATOS")));
        ASSERT_NE(contrato, nullptr);
        contrato->SSTab1()->setTab(2);
        bool typed = false;
        harness.whenShown(QStringLiteral("frmPERFILES"), [&] {
            auto* perfiles = dynamic_cast<forms::RecordWindow*>(platform::findForm(QStringLiteral("frmPERFILES")));
            ASSERT_NE(perfiles, nullptr);
            ASSERT_FALSE(perfiles->hasCurrentRow());
            // The window manager gives the modal window the activation.
            QApplication::setActiveWindow(perfiles);
            QApplication::processEvents();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TARDE"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TARDES"));
            QApplication::processEvents();
            EXPECT_TRUE(perfiles->hasCurrentRow());
            harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
            harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            typed = true;
            harness.click(QStringLiteral("cmdClose"));
        });
        harness.click(QStringLiteral("CmdEditarPerfil"));
        EXPECT_TRUE(typed);
        EXPECT_EQ(harness.db().count(QStringLiteral("PERFILES"),
                                     QStringLiteral("COD_PERFIL='TARDE' AND NOMBRE_PERFIL='TARDES'")),
                  1);
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    }
    qputenv("TARVO_HOME", previousHome);
}

namespace {

// Types text key by key into whatever has the focus, Tab moving on as the
// clerk's Tab key does; false when nothing had the focus.
bool typeAsClerk(const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0 && !testsupport::pressInFocused(Qt::Key_Tab))
            return false;
        if (!testsupport::typeInFocused(fields.at(i)))
            return false;
    }
    return true;
}

QString focusedField(const QWidget& window)
{
    for (QWidget* w = QApplication::focusWidget(); w && w != &window; w = w->parentWidget())
        if (qobject_cast<BoundWidget*>(w))
            return w->objectName();
    QWidget* focused = QApplication::focusWidget();
    return focused ? QStringLiteral("not a field: ") + focused->objectName() : QStringLiteral("nothing");
}

} // namespace

// "Deshacer" clicked on the only row (the new one the window opened on, or
// one "Nuevo" began), and Escape in a field after the keys typed next: the
// window is back to no rows with the caret in its first field, as on
// opening, so the keys typed straight away start the row there (none goes
// to the close button, where a blank would close the window).
TEST(EmptyTableTyping, UndoneBackToNoRowsEveryRecordWindowTakesTheKeysTypedStraightAway)
{
    for (const RecordWindowCase& c : recordWindows()) {
        SCOPED_TRACE(c.window);
        // The client window's first field is its NIF.
        const bool clientes = QLatin1String(c.window) == QLatin1String("frmCLIENTES");
        const QString first = clientes ? QStringLiteral("MkCIF") : QString::fromUtf8(c.field);
        const QString typed = clientes ? QStringLiteral("G50123454") : QString::fromLatin1(c.typed);
        WindowHarness harness;
        program::registerWindows();
        QPointer<forms::RecordWindow> window =
            dynamic_cast<forms::RecordWindow*>(harness.open(QString::fromLatin1(c.window), c.prepare));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(testsupport::focusAsClerk(*window->NavegadorReg1()));
        if (!window->hasCurrentRow()) {
            ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
        }
        ASSERT_TRUE(window->hasCurrentRow());

        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdUndo")));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        ASSERT_FALSE(window->hasCurrentRow());
        EXPECT_EQ(focusedField(*window), first);

        for (const bool escapeAfter : {true, false}) {
            ASSERT_TRUE(testsupport::typeInFocused(typed));
            ASSERT_TRUE(window);
            EXPECT_TRUE(window->isVisible());
            ASSERT_TRUE(window->hasCurrentRow());
            auto* field = harness.control<BoundWidget>(first);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(textOf(window->DatPrimaryRs().Recordset()->value(field->DataField())), typed);
            if (!escapeAfter)
                break;
            // Escape in the field typed: the same undo, the same caret.
            harness.expect(kUndone, mb::Information, kTitle, mb::OK);
            ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Escape));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
            ASSERT_FALSE(window->hasCurrentRow());
            EXPECT_EQ(focusedField(*window), first);
        }
        for (const auto& shown : harness.prompts().messageBoxes())
            if (shown.text != kUndone)
                ADD_FAILURE() << "a box: " << shown.text.toStdString();
    }
}

// The profile of the clerk's report: "Nuevo", "Deshacer", then the code and
// the name typed at once, blanks included, and saved: the profile holds both
// and the window stays open.
TEST(EmptyTableTyping, AProfileTypedRightAfterTheUndoIsSavedAsTyped)
{
    WindowHarness harness;
    harness.db().addContract({});
    program::registerWindows();
    auto* perfiles = dynamic_cast<forms::RecordWindow*>(
        harness.open(QStringLiteral("frmPERFILES"), recordWindows().back().prepare));
    ASSERT_NE(perfiles, nullptr);
    ASSERT_TRUE(testsupport::focusAsClerk(*perfiles));
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdUndo")));

    ASSERT_TRUE(typeAsClerk({QStringLiteral("TARDE"), QStringLiteral("TURNO DE TARDE")}));
    harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdSave")));
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmPERFILES")));
    EXPECT_EQ(harness.db().count(QStringLiteral("PERFILES"),
                                 QStringLiteral("COD_PERFIL='TARDE' AND NOMBRE_PERFIL='TURNO DE TARDE'")),
              1);
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
}

// The contract window opened with no current client says so as it opens.
// Brought back to no rows, the keys typed start the new contract with no
// box between them (it would take the keys that follow, and a blank would
// close it): every key lands where it was typed, and once the client is
// chosen the contract is saved as typed.
TEST(EmptyTableTyping, ABoxThatRefusesTheNewContractComesAtTheOpeningNeverBetweenTwoKeys)
{
    WindowHarness::Options options;
    options.client.clear();
    WindowHarness harness(options);
    harness.db().addClient({});
    program::registerWindows();
    harness.expect(shell::avisos::textoContratoSinCliente(), mb::Information, kTitle, mb::OK);
    auto* contrato = harness.open<masterdata::frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
    ASSERT_NE(contrato, nullptr);
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u) << "the box comes as the window opens";
    ASSERT_TRUE(testsupport::focusAsClerk(*contrato->NavegadorReg1()));

    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdUndo")));
    ASSERT_FALSE(contrato->hasCurrentRow());
    harness.prompts().clear();
    ASSERT_TRUE(typeAsClerk({QStringLiteral("C01"), QStringLiteral("AYUDA A DOMICILIO"), QStringLiteral("1")}));
    for (const auto& shown : harness.prompts().messageBoxes())
        ADD_FAILURE() << "a box between the keys: " << shown.text.toStdString();
    EXPECT_EQ(harness.control<BoundWidget>(QStringLiteral("MkCOD_CTO"))->Text(), "C01");
    EXPECT_EQ(harness.control<BoundWidget>(QStringLiteral("txtOBJ_CTO"))->Text(), "AYUDA A DOMICILIO");
    EXPECT_EQ(harness.control<BoundWidget>(QStringLiteral("txtPREFIJOCODUSU_CTO"))->Text(), "1");

    // The client chosen in the options meanwhile reaches the contract when
    // its window is activated again; the contract is saved.
    app::Globales::CLIENTE = testsupport::kClient;
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    ASSERT_TRUE(testsupport::focusAsClerk(*contrato));
    harness.type(QStringLiteral("DTP_FECFIN_CTO"), QStringLiteral("31/12/2099"));
    contrato->SSTab1()->setTab(1);
    harness.type(QStringLiteral("CmbVENCPAG_CTO"), QStringLiteral("30"));
    harness.type(QStringLiteral("DCmTIPONUMFACTUSUS_CTO"), QStringLiteral("UN NÚMERO DE FACTURA POR USUARIO"));
    harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdSave")));
    EXPECT_EQ(harness.db().count(QStringLiteral("CONTRATOS"),
                                 QStringLiteral("COD_CTO='C01' AND OBJ_CTO='AYUDA A DOMICILIO' AND "
                                                "PREFIJOCODUSU_CTO=1 AND NIF_CLIENTE='")
                                     + testsupport::kClient + QLatin1Char('\'')),
              1);
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
}
