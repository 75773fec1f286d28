// The check of a box a number is typed into: what its format shows whole
// passes, more decimals than it shows are refused with the box a text that
// is no number gets, at saving and on leaving the box.

#include "forms/NumeroEnCaja.h"

#include "app/AppTitle.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {

using platform::controls::BoundTextBox;

const QString kEscriba = QStringLiteral("Escriba el dato correctamente.");

TEST(NumeroEnCajaTest, TheBoxsFormatDecidesWhatIsRefused)
{
    const struct {
        const char* format;
        const char* typed;
        bool passes;
    } cases[] = {
        {"#,##0.00", "1,5", true},          {"#,##0.00", "1,003", false},
        {"#,##0.00", "1.234,50", true},     {"#,##0.00", "1,2,3", false},
        {"#,##0.00 €", "9,55 €", true},     {"#,##0.00 €", "9,555", false},
        {"#,##0.0000 €", "9,5555", true},   {"#,##0.0000 €", "9,55555", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in \"" + c.format + "\"");
        BoundTextBox caja;
        caja.setDataFormat(QString::fromUtf8(c.format));
        caja.setText(QString::fromUtf8(c.typed));
        forms::compruebaNumeroAlSalir(caja);
        ScriptedPrompts prompts;
        if (!c.passes) {
            prompts->expect(kEscriba, platform::mb::Exclamation, app::appTitle(), platform::mb::OK);
            prompts->expect(kEscriba, platform::mb::Exclamation, app::appTitle(), platform::mb::OK);
        }
        EXPECT_EQ(forms::numeroEnCaja(caja), c.passes);
        EXPECT_EQ(caja.validate(), c.passes) << "leaving the box";
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
    }
}

// An empty box may be left: the save's required check names it.
TEST(NumeroEnCajaTest, AnEmptyBoxIsLeftFreely)
{
    BoundTextBox caja;
    caja.setDataFormat(QStringLiteral("#,##0.00"));
    forms::compruebaNumeroAlSalir(caja);
    ScriptedPrompts prompts;
    EXPECT_TRUE(caja.validate());
}

} // namespace
