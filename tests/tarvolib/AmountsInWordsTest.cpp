// Numbers and euro amounts in Spanish words.

#include "tarvolib/clsFGen.h"

#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

using namespace tarvolib;
using platform::Variant;

namespace {

// One input for ConvNumeroALetra and the words expected. The input is an int, a double for values
// past the int range, or a string for digit runs too long for a double and for text with numbers
// inside.
struct WordsCase {
    Variant number;
    QString expected;
};

} // namespace

TEST(AmountsInWords, NumbersWithoutCurrency)
{
    // It is in scope for the whole test, so a message box shown during any conversion is caught;
    // the last line checks that none was shown.
    ScriptedPrompts prompts;
    clsFGen gen;
    // Strings read a comma as the decimal point and a dot as the thousands separator: "1.000"
    // gives "mil" and "12,5" gives "doce con cinco". In "0,05" the decimals are read as the number
    // 5, giving "cero con cinco". Digits inside text are converted in place and the rest is kept,
    // so "abc" comes back unchanged. A 1 followed by 120 zeros is one vigintillón; 126 zeros or
    // more give "?".
    const std::vector<WordsCase> cases = {
        // units and teens
        {0, "cero"},
        {1, "uno"},
        {2, "dos"},
        {9, "nueve"},
        {10, "diez"},
        {11, "once"},
        {15, "quince"},
        {16, "dieciséis"},
        {17, "diecisiete"},
        {19, "diecinueve"},
        // twenties and tens
        {20, "veinte"},
        {21, "veintiuno"},
        {22, "veintidós"},
        {23, "veintitrés"},
        {26, "veintiseis"},
        {29, "veintinueve"},
        {30, "treinta"},
        {31, "treinta y uno"},
        {45, "cuarenta y cinco"},
        {99, "noventa y nueve"},
        // hundreds
        {100, "cien"},
        {101, "ciento uno"},
        {110, "ciento diez"},
        {116, "ciento dieciséis"},
        {121, "ciento veintiuno"},
        {200, "doscientos"},
        {555, "quinientos cincuenta y cinco"},
        {999, "novecientos noventa y nueve"},
        // thousands
        {1000, "mil"},
        {1001, "mil uno"},
        {1100, "mil cien"},
        {2000, "dos mil"},
        {21000, "veintiun mil"},
        {21001, "veintiun mil uno"},
        {100000, "cien mil"},
        {101000, "ciento un mil"},
        {999999, "novecientos noventa y nueve mil novecientos noventa y nueve"},
        // millions and up
        {1000000, "un millón"},
        {1000001, "un millón uno"},
        {2500000, "dos millones quinientos mil"},
        {21000000, "veintiun millones"},
        // 10^9 and up: deliberately proper Spanish ("mil millones", "un
        // billón quinientos mil millones") rather than what the plain
        // three-digit grouping with its scale words would give.
        {1000000000, "mil millones"},
        {3000000000.0, "tres mil millones"},
        {3002000000.0, "tres mil dos millones"},
        {1001000000.0, "mil un millones"},
        {1500000000000.0, "un billón quinientos mil millones"},
        {2000000000000.0, "dos billones"},
        {1e18, "un trillón"},
        {QStringLiteral("1") + QString(120, u'0'), "un vigintillón"},
        {QStringLiteral("25") + QString(120, u'0'), "veinticinco vigintillones"},
        {QStringLiteral("1") + QString(125, u'0'), "cien mil vigintillones"},
        // beyond the last scale word
        {QStringLiteral("1") + QString(126, u'0'), "?"},
        {QStringLiteral("1") + QString(129, u'0'), "?"},
        // signs, decimals and words around numbers
        {QStringLiteral("-5"), "menos cinco"},
        {QStringLiteral("12,5"), "doce con cinco"},
        {QStringLiteral("0,05"), "cero con cinco"},
        {QStringLiteral("-3,25"), "menos tres con veinticinco"},
        {QStringLiteral("1.000"), "mil"},
        {QStringLiteral("pagado 3 recibos"), "pagado tres recibos"},
        {QStringLiteral("  21 y 1  "), "veintiuno y uno"},
        {QStringLiteral("abc"), "abc"},
        {QString(), ""},
    };
    for (const WordsCase& c : cases) {
        // The input is printed with any failure, since the loop runs all the cases inside one
        // test.
        SCOPED_TRACE(::testing::PrintToString(c.number));
        EXPECT_EQ(gen.ConvNumeroALetra(c.number), c.expected);
    }
    EXPECT_TRUE(prompts->shown().empty());
}

TEST(AmountsInWords, CurrencyWords)
{
    clsFGen gen;
    const QString euro = QStringLiteral("Euro"), euros = QStringLiteral("Euros");
    const QString cent = QStringLiteral("Céntimo"), cents = QStringLiteral("Céntimos");
    // The singular word goes only with one, and the plural with everything else, zero included.
    // One before the unit word is "un", and 21 is "veintiun".
    EXPECT_EQ(gen.ConvNumeroALetra(QStringLiteral("1"), euro, euros), QStringLiteral("un Euro"));
    EXPECT_EQ(gen.ConvNumeroALetra(QStringLiteral("21"), euro, euros), QStringLiteral("veintiun Euros"));
    EXPECT_EQ(gen.ConvNumeroALetra(QStringLiteral("0"), euro, euros), QStringLiteral("cero Euros"));
    EXPECT_EQ(gen.ConvNumeroALetra(QStringLiteral("1,01"), euro, euros, cent, cents),
              QStringLiteral("un Euro con un Céntimo"));
    // Each number in the text gets the unit words and its decimals get the cent words, so 3,50
    // gives "tres Euros con cincuenta Céntimos".
    EXPECT_EQ(gen.ConvNumeroALetra(QStringLiteral("2 cuotas de 3,50"), euro, euros, cent, cents),
              QStringLiteral("dos Euros cuotas de tres Euros con cincuenta Céntimos"));
    // The function's own steps.
    EXPECT_EQ(gen.ConvNumeroALetra(QStringLiteral("-1000"), euro, euros, {}, {}, 1), QStringLiteral("mil Euros"));
    // The last argument picks a step. With 1, the "-1000" above loses its sign; with 2 and no unit
    // words, 121 ends in "veintiun", the form used before a noun.
    EXPECT_EQ(gen.ConvNumeroALetra(QStringLiteral("121"), {}, {}, {}, {}, 2), QStringLiteral("ciento veintiun"));
}

TEST(AmountsInWords, EurosInCapitals)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    // The amounts are doubles, so 2.675 checks rounding to whole cents: it gives sesenta y ocho.
    // One million takes no "de" before EUROS, and one cent is singular.
    const std::vector<std::pair<double, QString>> cases = {
        {1234.5, "MIL DOSCIENTOS TREINTA Y CUATRO EUROS CON CINCUENTA CÉNTIMOS"},
        {1, "UN EURO"},
        {2, "DOS EUROS"},
        {21, "VEINTIUN EUROS"},
        {0, "CERO EUROS"},
        {0.5, "CERO EUROS CON CINCUENTA CÉNTIMOS"},
        {0.01, "CERO EUROS CON UN CÉNTIMO"},
        {3.05, "TRES EUROS CON CINCO CÉNTIMOS"},
        {16.16, "DIECISÉIS EUROS CON DIECISÉIS CÉNTIMOS"},
        {22.22, "VEINTIDÓS EUROS CON VEINTIDÓS CÉNTIMOS"},
        {2.675, "DOS EUROS CON SESENTA Y OCHO CÉNTIMOS"},
        {1000000, "UN MILLÓN EUROS"},
        {-3.5, "MENOS TRES EUROS CON CINCUENTA CÉNTIMOS"},
        {1234567.89, "UN MILLÓN DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE EUROS CON OCHENTA Y "
                     "NUEVE CÉNTIMOS"},
    };
    for (const auto& [amount, words] : cases) {
        // The amount is printed with any failure.
        SCOPED_TRACE(amount);
        EXPECT_EQ(gen.ConvEurosALetra(amount), words);
    }
    EXPECT_TRUE(prompts->shown().empty());
}
