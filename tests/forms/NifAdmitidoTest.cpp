// A stored NIF checked as the payer window checks what is typed: the NIF
// field's mask and the library's NIF, NIE and CIF check, without a box.

#include "forms/NifAdmitido.h"

#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {

TEST(NifAdmitidoTest, TakesWhatThePayerWindowTakesInCapitalsAndSaysWhyNotElse)
{
    struct Case {
        QString guardado;
        QString nif;    // as taken
        QString motivo; // why not
    };
    const std::vector<Case> cases = {
        {"32448418H", "32448418H", ""},
        {"32448418h", "32448418H", ""},
        {"x1234567l", "X1234567L", ""},
        {"B12345674", "B12345674", ""},
        {"32448418G", "", "su letra de control no corresponde a su número (con ese número es la «H»)"},
        {"32448418\tH", "", "lleva un carácter de control (un tabulador o un salto de línea) en la posición 9"},
        {"32448418\n", "", "lleva un carácter de control (un tabulador o un salto de línea) en la posición 9"},
        {"3244841" + QString::fromUtf8("\xF0\x9F\x98\x80") + "H", "",
         "lleva «" + QString::fromUtf8("\xF0\x9F\x98\x80") + "» en la posición 8, donde solo puede ir un número"},
        {"32448418" + QString::fromUtf8("\xF0\x9F\x98\x80"), "",
         "lleva «" + QString::fromUtf8("\xF0\x9F\x98\x80") + "» en la posición 9, donde solo puede ir una letra o un número"},
        {"3244841-H", "", "lleva «-» en la posición 8, donde solo puede ir un número"},
        {"Ñ2448418H", "", "lleva «Ñ» en la posición 1, donde solo puede ir una letra o un número"},
        {"2448418H", "", "tiene 8 caracteres y un NIF tiene 9"},
        {"32448418H ", "", "tiene 10 caracteres y un NIF tiene 9"},
        {"I1234567J", "", "no es un NIF, NIE ni CIF válido"},
        {"B12345675", "", "no es un NIF, NIE ni CIF válido"},
    };
    ScriptedPrompts prompts; // no box: an unexpected one fails
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guardado.toStdString());
        const forms::NifRevisado r = forms::revisaNif(c.guardado);
        EXPECT_EQ(r.nif, c.nif);
        EXPECT_EQ(r.motivo.toStdString(), c.motivo.toStdString());
    }
}

} // namespace
