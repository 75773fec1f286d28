// A new user's road through the payers, offscreen and scripted: the payer
// window opened from the contract window's payers button, a payer added,
// found again by surname through the navigator's search, and the deletion
// of a payer with service users refused.

#include "payers/frmBUSCAPAGADOR.h"
#include "payers/frmPagadores.h"

#include "app/Globales.h"
#include "masterdata/frmCONTRATOS.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/MaskedEdit.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using payers::frmPagadores;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kMainWindowsName = QStringLiteral("frmPagadores");

TEST(PayerRoadTest, FromTheContractAddSearchAndTryToDeleteAPayerWithUsers)
{
    WindowHarness harness;
    harness.db().addPayer({}); // PÉREZ GIL, ANA, paying for two users
    harness.db().addUser({.code = 10001});
    harness.db().addUser({.code = 10002});
    harness.registerWindow<masterdata::frmCONTRATOS>();
    harness.registerWindow<frmPagadores>();
    harness.registerWindow<payers::frmBUSCAPAGADOR>();
    platform::registerFormMaker(kMainWindowsName,
                                [] { return static_cast<QWidget*>(&platform::form<frmPagadores>()); });
    app::Globales::PROVINCIA = 28;

    ASSERT_NE(harness.open(QStringLiteral("frmCONTRATOS")), nullptr);
    harness.click(QStringLiteral("CmdEditarPagadores"));
    QApplication::processEvents();
    auto* window = dynamic_cast<frmPagadores*>(platform::findForm(frmPagadores::formName()));
    ASSERT_NE(window, nullptr);
    harness.adopt(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->MkNIF()->ClipText(), testsupport::kPayer);

    // A new payer.
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    harness.type(QStringLiteral("MkNIF"), QStringLiteral("11111111H"));
    harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("ZAPATA"));
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("JUAN"));
    harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"),
                                 QStringLiteral("NIF_PAG='11111111H' AND APELLIDO1_PAG='ZAPATA' AND COD_CTO='C0001'")),
              1);

    // Found by surname, from the payer the window shows and back.
    for (const auto& [surname, nif] : {std::pair{QStringLiteral("ZAPA"), QStringLiteral("11111111H")},
                                       std::pair{QStringLiteral("PÉR"), testsupport::kPayer}}) {
        harness.whenShown(payers::frmBUSCAPAGADOR::formName(), [&] {
            harness.type(QStringLiteral("txtAPELLIDOS_0"), surname);
            harness.click(QStringLiteral("CmdBusq"));
        });
        harness.click(QStringLiteral("NavegadorReg1/CmdBusq"));
        QApplication::processEvents();
        EXPECT_EQ(window->MkNIF()->ClipText(), nif);
        EXPECT_FALSE(window->rowChanged());
    }

    // The payer of two users stays.
    harness.expect(QStringLiteral("No es posible eliminar el Pagador seleccionado porque la Base de Datos tiene:\r\r"
                                  "    2 Usuarios vinculados"),
                   mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG='12345678Z'")), 1);
    EXPECT_FALSE(harness.picture(QStringLiteral("payer-road.png")).isEmpty());

    platform::unloadForm(window);
    platform::unregisterFormMaker(kMainWindowsName);
}

} // namespace
