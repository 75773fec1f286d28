// The user-concept window's units and own price keep no more decimals than
// they show: more are refused with the box a text that is no number gets,
// once, by every way out of the box (Tab, a click elsewhere, "Guardar", a
// move, closing), the caret left in the box; what the box shows is what
// is saved; a stored value of more decimals is kept as it is.

#include "users/frmUSUARIOS_CONCEPTOS.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/FocusedField.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::Variant;
using testsupport::WindowHarness;
using users::frmUSUARIOS_CONCEPTOS;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSaved = QStringLiteral("Registro guardado.");
const QString kEscriba = QStringLiteral("Escriba el dato correctamente.");

class frmUSUARIOS_CONCEPTOSDecimalesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        db.addConcept({.code = QStringLiteral("COM"), .name = QStringLiteral("COMIDA"), .price = 9.5, .order = 1});
        db.addUser({.code = 10001, .joined = QStringLiteral("2012-03-05")});
        db.addUserConcept({.conceptCode = QStringLiteral("COM"), .units = 1, .start = QStringLiteral("2012-01-01")});
        harness.registerWindow<frmUSUARIOS_CONCEPTOS>();
        openWindow();
    }

    // The user's concepts, as the user window opens them.
    void openWindow()
    {
        window = harness.open<frmUSUARIOS_CONCEPTOS>(QStringLiteral("frmUSUARIOS_CONCEPTOS"),
                                                     [](frmUSUARIOS_CONCEPTOS& w) {
                                                         w.CodEmpresa = testsupport::kCompany;
                                                         w.CodContrato = testsupport::kContract;
                                                         w.CodUsuario = 10001;
                                                     });
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }

    // The box focused, its text selected, and keys typed at once.
    void retype(platform::controls::BoundTextBox& box, const QString& keys)
    {
        harness.focus(box.objectName());
        box.lineEdit()->selectAll();
        testsupport::typeAtOnce(keys);
    }

    // Each route out of the box: one box, the caret kept, nothing saved.
    void expectRefusedByEveryRoute(platform::controls::BoundTextBox& box, const QString& typed, const QString& stored)
    {
        auto& notes = *harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtOBSV_FACTPAGDET"));
        retype(box, typed);
        for (const char* route : {"Tab", "click on the notes", "Guardar", "Nuevo", "cmdClose", "frame"}) {
            SCOPED_TRACE(route);
            harness.expect(kEscriba, mb::Exclamation, kTitle, mb::OK);
            const QString name(QString::fromLatin1(route));
            if (name == QLatin1String("Tab"))
                testsupport::typeAtOnce(QStringLiteral("\t"));
            else if (name == QLatin1String("click on the notes"))
                QTest::mouseClick(notes.textEdit()->viewport(), Qt::LeftButton);
            else if (name == QLatin1String("Guardar"))
                harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            else if (name == QLatin1String("Nuevo"))
                harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
            else if (name == QLatin1String("cmdClose"))
                harness.click(QStringLiteral("cmdClose"));
            else
                window->close();
            QApplication::processEvents();
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(testsupport::focusedField(), box.objectName());
            EXPECT_EQ(box.Text(), typed);
            EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS_CONCEPTOS"), stored), 1);
        }
    }

    WindowHarness harness;
    frmUSUARIOS_CONCEPTOS* window = nullptr;
};

// Units typed as 1,003 (shown 1,00, billed 9,53 € beside 9,50 €) are
// refused; 1,5 is saved and shown as what it is.
TEST_F(frmUSUARIOS_CONCEPTOSDecimalesTest, UnitsOfMoreDecimalsThanShownAreRefusedAndWhatIsShownIsSaved)
{
    platform::controls::BoundTextBox& units = *window->txtNUNID_CONCEPTO();
    ASSERT_EQ(units.Text(), "1,00");
    expectRefusedByEveryRoute(units, QStringLiteral("1,003"), QStringLiteral("NUNID_CONCEPTOUSU = 1"));

    retype(units, QStringLiteral("1,5\t"));
    EXPECT_NE(testsupport::focusedField(), "txtNUNID_CONCEPTO");
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS_CONCEPTOS"), QStringLiteral("NUNID_CONCEPTOUSU = 1.5")), 1);
    EXPECT_EQ(units.Text(), "1,50");
    EXPECT_EQ(window->txtIMPORTE()->Text(), "14,25 €");
}

// The own price shows two decimals here: a third is refused the same way.
TEST_F(frmUSUARIOS_CONCEPTOSDecimalesTest, AnOwnPriceOfMoreDecimalsThanShownIsRefused)
{
    window->chkESPREUSU_CONCEPTOUSU()->setValue(platform::controls::vbChecked);
    platform::controls::BoundTextBox& price = *window->txtPRECUNID_USUARIO();
    ASSERT_TRUE(price.isVisible());
    expectRefusedByEveryRoute(price, QStringLiteral("9,555"), QStringLiteral("PRECIO_CONCEPTOUSU = 0"));

    retype(price, QStringLiteral("9,55\t"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS_CONCEPTOS"),
                                 QStringLiteral("PRECIO_CONCEPTOUSU = 9.55 AND ESPREUSU_CONCEPTOUSU <> 0")),
              1);
}

// Units stored with more decimals than shown (before this check) are kept as
// they are when the line is saved for another change.
TEST_F(frmUSUARIOS_CONCEPTOSDecimalesTest, AStoredValueOfMoreDecimalsIsKeptAsItIs)
{
    harness.db().execute(QStringLiteral("UPDATE USUARIOS_CONCEPTOS SET NUNID_CONCEPTOUSU = 1.003"));
    window->close();
    QApplication::processEvents();
    openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->txtNUNID_CONCEPTO()->Text(), "1,00");
    harness.type(QStringLiteral("txtOBSV_FACTPAGDET"), QStringLiteral("NOTA"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS_CONCEPTOS"),
                                 QStringLiteral("NUNID_CONCEPTOUSU = 1.003 AND OBSV1_CONCEPTOUSU = 'NOTA'")),
              1);
}

} // namespace
