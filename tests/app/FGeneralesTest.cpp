/*
 * Tests general form helpers in app::FGenerales: key filters that uppercase typed characters
 * according to Globales settings, the check that no window but the main one is open, and the text
 * window MsgForm shows. Forms take part in the window check once passed to platform::registerForm;
 * it counts shown and minimised ones, and hidden ones whose navigator holds a changed row.
 * Globales settings are reset around the filter test so they do not reach other tests.
 */
#include "app/FGenerales.h"
#include "app/Globales.h"

#include "platform/Forms.h"
#include "regista/RegistaReg1.h"
#include "tarvolib/frmDialogo.h"
#include "tests/support/ModalScript.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace G = app::Globales;
namespace FG = app::FGenerales;

namespace {

TEST(FGenerales, UpperCaseFiltersFollowTheirSettings)
{
    struct Case {
        const char* name;
        void (*filter)(int&);
        bool* setting;
    };
    // Each filter takes a key code by reference and is tied to its own setting.
    const std::vector<Case> cases = {
        {"surnames", &FG::MayusculasApellidos, &G::MAY_APE},
        {"names", &FG::MayusculasNombre, &G::MAY_NOM},
        {"addresses", &FG::MayusculasDomicilio, &G::MAY_DOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G::ResetWorkingState();
        // Off, a key passes unchanged; on, lower-case letters including ñ (0xF1 to 0xD1) become
        // capitals, while digits and backspace stay as they are.
        for (bool on : {false, true}) {
            *c.setting = on;
            int key = 'a';
            c.filter(key);
            EXPECT_EQ(key, on ? 'A' : 'a');
            key = 0xF1; // ñ
            c.filter(key);
            EXPECT_EQ(key, on ? 0xD1 : 0xF1);
            key = '7';
            c.filter(key);
            EXPECT_EQ(key, '7');
            key = 8; // backspace
            c.filter(key);
            EXPECT_EQ(key, 8);
        }
    }
    // Reset again so the last setting written does not reach later tests.
    G::ResetWorkingState();
}

TEST(FGenerales, CerradasVentanasCountsShownWindowsAndHiddenOnesWithUnsavedData)
{
    // The flag says whether an open options form is ignored: false counts it, true leaves it out.
    bool noOptions = false;
    bool exceptOptions = true;
    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));
    platform::registerForm(main);
    // With only the main form registered, the windows count as closed.
    EXPECT_TRUE(FG::CerradasVentanas(noOptions));

    {
        QDialog options;
        options.setObjectName(QStringLiteral("frmOptions"));
        platform::registerForm(options);
        options.show();
        EXPECT_FALSE(FG::CerradasVentanas(noOptions));
        EXPECT_TRUE(FG::CerradasVentanas(exceptOptions));
    }
    {
        QDialog hidden; // loaded, never shown: made for a later use
        hidden.setObjectName(QStringLiteral("frmBUSCAPAGADOR"));
        platform::registerForm(hidden);
        // A hidden form with nothing pending is not counted.
        EXPECT_TRUE(FG::CerradasVentanas(noOptions));
        // Holding a changed row it counts, shown or not.
        auto* navigator = new regista::RegistaReg1(&hidden);
        // A navigator child with a modified row makes the hidden form count, whatever the flag.
        navigator->setRegModif(true);
        EXPECT_FALSE(FG::CerradasVentanas(noOptions));
        EXPECT_FALSE(FG::CerradasVentanas(exceptOptions));
        navigator->setRegModif(false);
        EXPECT_TRUE(FG::CerradasVentanas(noOptions));
        // With the row no longer modified, the form counts once shown, and still when minimised.
        hidden.show();
        EXPECT_FALSE(FG::CerradasVentanas(noOptions));
        hidden.showMinimized();
        EXPECT_FALSE(FG::CerradasVentanas(noOptions));
    }
    {
        // A minimised child of the main area still counts.
        QMdiArea area;
        area.show();
        // The child is reparented into the area's sub-window and destroyed with the area at the
        // end of the block.
        auto* child = new QWidget;
        child->setObjectName(QStringLiteral("frmPagadores"));
        platform::registerForm(*child);
        QMdiSubWindow* frame = area.addSubWindow(child);
        frame->show();
        frame->showMinimized();
        EXPECT_FALSE(FG::CerradasVentanas(noOptions));
    }
    // Every form made in the blocks above is gone, so the check passes again.
    EXPECT_TRUE(FG::CerradasVentanas(noOptions));
}

TEST(FGenerales, MsgFormShowsTheTextWindow)
{
    QString caption;
    QString text;
    // Registered before MsgForm runs: when the window appears it records caption and text and
    // clicks OK to close it.
    whenShown<tarvolib::frmDialogo>([&](tarvolib::frmDialogo& window) {
        caption = window.windowTitle();
        text = window.TxtMensaje()->toPlainText();
        window.OKButton()->click();
    });
    FG::MsgForm(QStringLiteral("Proceso finalizado"), QStringLiteral("Recibos: 3"), true);
    EXPECT_EQ(caption, QStringLiteral("Proceso finalizado"));
    EXPECT_EQ(text, QStringLiteral("Recibos: 3"));
}

} // namespace
