// The main window's "Edición" menu reached by the keyboard (Alt+E, then the
// item's letter) acts on the selection the clerk made in the company
// window's name, as it does when reached by the mouse: "Pegar" replaces it,
// "Cortar" and "Copiar" take it, and the focus is back in the field.

#include "program/WindowCatalog.h"

#include "app/Sesion.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundWidget.h"
#include "shell/VentanasPorNombre.h"
#include "shell/frmMain.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using testsupport::WindowHarness;

namespace {

class EditMenuByKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home.path().toUtf8());
        program::registerWindows();
        app::Sesion::Inicia(QStringLiteral("Admin"), QStringLiteral("ADMIN"));
        main = &platform::form<shell::frmMain>();
        main->copiaSeguridad = [](std::int16_t, bool) {};
        platform::loadForm(*main);
        main->show();
        QApplication::setActiveWindow(main);
        QApplication::processEvents();
    }

    void TearDown() override
    {
        if (main)
            platform::unloadForm(main);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::Sesion::Termina();
        qputenv("TARVO_HOME", previousHome);
    }

    // The company window open in the main window's area on its row.
    bool openCompanies()
    {
        harness.db().addCompany();
        QWidget* window = shell::ventanaPorNombre(QStringLiteral("frmEMPRESAS"));
        if (!window || !platform::showMdiChild(*window))
            return false;
        harness.adopt(window);
        QApplication::setActiveWindow(main);
        QApplication::processEvents();
        return true;
    }

    // Alt+E, then the item's letter, in whatever has the focus.
    static void chooseByKeys(Qt::Key letter)
    {
        ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_E, Qt::AltModifier));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->objectName(), QStringLiteral("mnuEdit"));
        QTest::keyClick(menu, letter);
        QApplication::processEvents();
    }

    QTemporaryDir home;
    QByteArray previousHome;
    WindowHarness harness;
    QPointer<shell::frmMain> main;
};

TEST_F(EditMenuByKeysTest, OrdersActOnTheSelectionOfTheField)
{
    ASSERT_TRUE(openCompanies());
    auto* field = harness.control<platform::controls::BoundWidget>(QStringLiteral("txtNOMBRE_EMPRESA"));
    ASSERT_NE(field, nullptr);
    QLineEdit* line = field->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    const QString name = line->text();
    ASSERT_EQ(name, QStringLiteral("SERVICIOS DEL NORTE, S.L."));

    struct Case {
        const char* name;
        Qt::Key letter;
        int start;
        int length;
        QString text;      // the field's afterwards
        QString clipboard; // afterwards
    };
    const std::vector<Case> cases = {
        {"Copiar", Qt::Key_C, 10, 3, name, QStringLiteral("DEL")},
        {"Cortar", Qt::Key_T, 9, 4, QStringLiteral("SERVICIOS NORTE, S.L."), QStringLiteral(" DEL")},
        {"Pegar", Qt::Key_P, 0, 21, QStringLiteral("ZZ"), QStringLiteral("ZZ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::focusAsClerk(*line));
        line->setSelection(c.start, c.length);
        QApplication::clipboard()->setText(QStringLiteral("ZZ"));
        chooseByKeys(c.letter);
        EXPECT_EQ(line->text(), c.text);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(QApplication::focusWidget(), line);
    }

    // The record holds the change: closing asks to save it.
    harness.prompts().expect(
        QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"), 35,
        QStringLiteral("Guardar cambios..."), platform::mb::No);
    harness.prompts().expect(QStringLiteral("¡Cambios deshechos por el usuario!"), 64,
                             QStringLiteral("Gestión de Facturación"), platform::mb::OK);
}

} // namespace
