// A record window with no row (its table empty, or the new row it opened on
// undone): a click in a field and the keys typed there start a new row, as
// "Nuevo" does, with what was typed; no data-error box, no text left with
// no row behind it.

#include "program/WindowCatalog.h"

#include "forms/RecordWindow.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundWidget.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace mb = platform::mb;
using platform::controls::BoundWidget;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");

TEST(EmptyTableTyping, TypingIntoEveryRecordWindowWithNoRowStartsANewRowWithWhatIsTyped)
{
    struct Case {
        const char* window;
        const char* table;
        std::function<void(QWidget&)> prepare;
        const char* field;
        const char* typed;
    };
    const auto contract = [](QWidget& w) {
        w.setProperty("CodEmpresa", testsupport::kCompany);
        w.setProperty("CodContrato", testsupport::kContract);
    };
    const std::vector<Case> cases = {
        {"frmEMPRESAS", "EMPRESAS", {}, "MkCódigoEmpresa", "NOR"},
        {"frmCLIENTES", "CLIENTES", {}, "TxtNOMBRE_CLIENTE", "AYUNTAMIENTO"},
        {"frmCONTRATOS", "CONTRATOS",
         [](QWidget& w) {
             w.setProperty("CodEmpresa", testsupport::kCompany);
             w.setProperty("NifCliente", testsupport::kClient);
         },
         "MkCOD_CTO", "C0009"},
        {"frmPAGADORES", "PAGADORES", {}, "MkNIF", "11111111H"},
        {"frmUSUARIOS", "USUARIOS", {}, "txtAPELLIDOS_0", "GARCIA"},
        {"frmPERFILES", "PERFILES", contract, "txtCOD_PERFIL", "TARDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        WindowHarness harness;
        ASSERT_EQ(harness.db().count(QString::fromLatin1(c.table)), 0);
        program::registerWindows();
        auto* window = dynamic_cast<forms::RecordWindow*>(harness.open(QString::fromLatin1(c.window), c.prepare));
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        // A window that opens on a new row: that row undone.
        if (window->hasCurrentRow()) {
            harness.expect(kUndone, mb::Information, kTitle, mb::OK);
            window->NavegadorReg1()->RecordUndo();
            QApplication::processEvents();
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
            harness.prompts().clear();
        }
        ASSERT_FALSE(window->hasCurrentRow());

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

} // namespace
