// Spanish tax identifiers (NIF, NIE, CIF) and bank account codes (CCC).

#include "tarvolib/clsFGen.h"

#include "tests/tarvolib/ExpectedBoxes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tarvolib;
namespace mb = platform::mb;

namespace {

// Checks clsFGen's tax identifier and bank account routines through tables of inputs, expected
// results and the boxes each input must raise. Helpers build the letter-correction and ATTENTION
// boxes. expectBoxes queues them on a fresh ScriptedPrompts for each case, and the number of boxes
// seen is compared afterwards so an extra box is caught. Verifica_NIF takes a messages flag and
// Verifica_CC two flags, and rows vary them to show the same verdict with and without boxes.
// LetraNIF, DescripNIFCIF, DC and the CCC extractors return plain values and are checked by value.
const QString kApp = QStringLiteral("Gestión de Facturación");

// Box for a NIF whose last character is not its control letter. "wrong" is that character, so for
// "1234567" it is the digit "7".
ExpectedBox nifLetterBox(const QString& wrong, const QString& right)
{
    return {QStringLiteral("La letra del N.I.F. '") + wrong
                + QStringLiteral("' es incorrecta y será sustituida por la correcta: '") + right + QStringLiteral("'"),
            mb::Exclamation + mb::OKOnly, QStringLiteral("Error en la letra del N.I.F.")};
}

ExpectedBox nieLetterBox(const QString& wrong, const QString& right)
{
    return {QStringLiteral("La letra del N.I.E. '") + wrong
                + QStringLiteral("' es incorrecta y será sustituida por la correcta: '") + right + QStringLiteral("'"),
            mb::Exclamation + mb::OKOnly, QStringLiteral("Error en la letra del N.I.E.")};
}

// Box for a refused CIF or an over-long NIF; its title is ATENCIÓN and its icon Critical.
ExpectedBox attentionBox(const char* text)
{
    return {QString::fromUtf8(text), mb::Critical + mb::OKOnly, QStringLiteral("ATENCIÓN")};
}

} // namespace

TEST(TaxIdentifiers, VerificaNIF)
{
    struct Case {
        QString input;
        bool messages;
        QString expected;
        std::vector<ExpectedBox> boxes;
    };
    // Each row gives the input, whether boxes are allowed, the returned text ("" when refused) and
    // the boxes expected in order. Repeated inputs with messages false must return the same text
    // silently.
    const std::vector<Case> cases = {
        // NIF: upper-cased, separators removed, wrong letters corrected.
        {"12345678Z", true, "12345678Z", {}},
        {"12345678z", true, "12345678Z", {}},
        {"12.345.678-Z", true, "12345678Z", {}},
        {" 12/345 678 z", true, "12345678Z", {}},
        {"12345678A", true, "12345678Z", {nifLetterBox("A", "Z")}},
        {"12345678A", false, "12345678Z", {}},
        {"1234567", true, "01234567L", {nifLetterBox("7", "L")}},  // padded, letter added
        {"1234567L", true, "01234567L", {}},
        {"12345678", true, "12345678Z", {nifLetterBox("8", "Z")}}, // eight digits, no letter
        // NIE: X, Y, Z count as 0, 1, 2.
        {"X1234567L", true, "X1234567L", {}},
        {"x-1234567-l", true, "X1234567L", {}},
        {"Y1234567A", true, "Y1234567X", {nieLetterBox("A", "X")}},
        {"Y1234567A", false, "Y1234567X", {}},
        {"Z1234567R", true, "Z1234567R", {}},
        // A longer NIE: the number comes from the last eight characters.
        {"X12345678Z", true, "X12345678T", {nieLetterBox("Z", "T")}},
        {"X12345678T", false, "X12345678T", {}},
        // CIF: control letter or digit, whatever the entity type.
        {"A12345674", true, "A12345674", {}},
        {"A1234567D", true, "A1234567D", {}},
        {"b-1234567-4", true, "B12345674", {}},
        {"A00000000", true, "A00000000", {}}, // control 10: "J ó 0"
        {"A0000000J", true, "A0000000J", {}},
        {"B1234567", true, "", {attentionBox("El último número no corresponde a un CIF correcto.")}},
        {"B1234567X", true, "", {attentionBox("La última letra no corresponde a un CIF correcto.")}},
        {"B1234567X", false, "", {}},
        {"B123", true, "", {attentionBox("CIF incompleto, mínimo 8 carácteres.")}},
        {"B123", false, "", {}},
        {"", true, "", {attentionBox("CIF incompleto, mínimo 8 carácteres.")}},
        {"I12345678", true, "", {attentionBox("La Primera letra no corresponde a un CIF.")}},
        // A NIF of more than nine characters holds no number to check.
        {"1234567890", true, "", {attentionBox("N.I.F. incorrecto, máximo 9 caracteres.")}},
        {"0012345678Z", false, "", {}},
        // Deliberately stricter than comparing the last character with the
        // control computed from characters 2 to 8: a CIF has nine at most.
        {"A123456789", true, "", {attentionBox("CIF incorrecto, máximo 9 caracteres.")}},
    };
    // One object serves all rows; its title is only seen in the error boxes of the other tests, as
    // the letter boxes carry their own titles.
    clsFGen gen;
    gen.setAppOrigen(kApp);
    for (const Case& c : cases) {
        SCOPED_TRACE((c.input + (c.messages ? " (mensajes)" : "")).toStdString());
        ScriptedPrompts prompts;
        expectBoxes(prompts, c.boxes);
        EXPECT_EQ(gen.Verifica_NIF(c.input, c.messages), c.expected);
        // Compares the count too, since expectBoxes alone may not notice a box beyond those
        // queued.
        EXPECT_EQ(prompts->messageBoxes().size(), c.boxes.size());
    }
}

// Inputs whose number part cannot be read make Verifica_NIF report a caught error naming itself
// and clsFGen, and return an empty text even with messages off.
TEST(TaxIdentifiers, UnreadableNumberIsACaughtError)
{
    const QString closing = QStringLiteral(") en procedimiento Verifica_NIF del Módulo de clase clsFGen.");
    clsFGen gen;
    // A short NIE, letters or a decimal comma inside the number.
    for (const QString& input : {QStringLiteral("X123"), QStringLiteral("Y123456L"), QStringLiteral("1234A678Z"),
                                 QStringLiteral("1234,678Z")}) {
        SCOPED_TRACE(input.toStdString());
        ScriptedPrompts prompts;
        expectBoxes(prompts, {errorReport(13, QStringLiteral("No coinciden los tipos"), closing)});
        EXPECT_EQ(gen.Verifica_NIF(input, false), QString());
    }
}

TEST(TaxIdentifiers, LetraNIF)
{
    clsFGen gen;
    // The letter repeats every 23 numbers: 23 gives T as 0 does. Negative numbers wrap upward, so
    // -1 gives E as 22 does and -23 gives T. The int32 limits are included to show no overflow
    // changes the pattern.
    const std::vector<std::pair<std::int32_t, QString>> cases = {
        {0, "T"},
        {1, "R"},
        {22, "E"},
        {23, "T"},
        {12345678, "Z"},
        {1234567, "L"},
        {-1, "E"},
        {-23, "T"},
        {std::numeric_limits<std::int32_t>::max(), "M"},
        {std::numeric_limits<std::int32_t>::min(), "V"},
    };
    for (const auto& [number, letter] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(gen.LetraNIF(number), letter);
    }
}

TEST(TaxIdentifiers, DescripNIFCIF)
{
    clsFGen gen;
    // Only the first character's kind is looked at. Digits mean NIF, letters map to an entity type
    // with lower case accepted, and an empty text, two characters or an unlisted letter give
    // "ERROR".
    const std::vector<std::pair<QString, QString>> cases = {
        {"5", "NIF - Número de Identificación Fiscal"},
        {"0", "NIF - Número de Identificación Fiscal"},
        {"A", "A - Sociedad Anónima"},
        {"b", "B - Sociedad de Responsabilidad Limitada"},
        {"G", "G - Asociación"},
        {"J", "J - Sociedad Civil"},
        {"M", "M - Formato antiguo"},
        {"P", "P - Corporación local"},
        {"S", "S - Organo de la administración"},
        {"U", "U - Unión Temporal de Empresas"},
        {"W", "W - Entidad No Residente"},
        {"x", "X - NIE: Número Identificador de Extranjero"},
        {"Y", "Y - NIE: Número Identificador de Extranjero"},
        {"Z", "ERROR"},
        {"I", "ERROR"},
        {"Ñ", "ERROR"},
        {"", "ERROR"},
        {"AB", "ERROR"},
    };
    for (const auto& [letter, description] : cases) {
        SCOPED_TRACE(letter.toStdString());
        EXPECT_EQ(gen.DescripNIFCIF(letter), description);
    }
}

TEST(BankAccounts, DCWeighsBothGroups)
{
    clsFGen gen;
    struct Case {
        QString bank, branch, account, expected;
    };
    // The first check digit comes from bank and branch, the second from the account, so each group
    // can be wrong alone. Missing account digits are treated as zeros.
    const std::vector<Case> cases = {
        {"1234", "5678", "1234567890", "06"}, // first sum 231: a multiple of 11
        {"2100", "0418", "0200051332", "45"},
        {"0000", "0002", "0000000000", "10"}, // 11 - 1 = 10 becomes 1; 11 becomes 0
        {"12A4", "5678", "", "40"},           // a non-digit or a missing one counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.bank + c.branch + c.account).toStdString());
        EXPECT_EQ(gen.DC(c.bank, c.branch, c.account), c.expected);
    }
}

TEST(BankAccounts, Extractors)
{
    clsFGen gen;
    // The 20 digits split as bank 1–4, branch 5–8, check digits 9–10 and account 11–20. A short
    // code yields what is there: "12345" gives "1234", "5", and empty check digits.
    const QString ccc = QStringLiteral("21000418450200051332");
    EXPECT_EQ(gen.Banco_CC(ccc), QStringLiteral("2100"));
    EXPECT_EQ(gen.Sucursal_CC(ccc), QStringLiteral("0418"));
    EXPECT_EQ(gen.DC_CC(ccc), QStringLiteral("45"));
    EXPECT_EQ(gen.Cuenta_CC(ccc), QStringLiteral("0200051332"));
    EXPECT_EQ(gen.Banco_CC(QStringLiteral("12345")), QStringLiteral("1234"));
    EXPECT_EQ(gen.Sucursal_CC(QStringLiteral("12345")), QStringLiteral("5"));
    EXPECT_EQ(gen.DC_CC(QStringLiteral("12345")), QString());
    EXPECT_EQ(gen.Cuenta_CC(QString()), QString());
}

TEST(BankAccounts, VerificaCC)
{
    // Every refusal box starts with this text; the detail after the two \r names the wrong part,
    // or gives the correct check digits when Verifica_CC's third argument is true.
    const QString head = QStringLiteral("Datos bancarios incorrectos. Por favor revise el 'Código de Cuenta Cliente'\r\r");
    auto wrong = [&](const char* detail) {
        return ExpectedBox{head + QString::fromUtf8(detail), mb::Exclamation + mb::OKOnly,
                           QStringLiteral("Datos bancarios incorrectos")};
    };
    const char* both = "Errores localizados en los 8 primeros dígitos (Banco-Sucursal) y en en los 10 últimos "
                       "dígitos (Nº de Cuenta)";
    const char* first = "Error localizado en los 8 primeros dígitos (Banco-Sucursal)";
    const char* second = "Error localizado en los 10 últimos dígitos (Nº de Cuenta)";

    struct Case {
        QString ccc;
        bool required;
        bool withDigits;
        bool expected;
        std::vector<ExpectedBox> boxes;
    };
    // An empty code is accepted unless required; if required, a box comes only when the third
    // argument is true. "21000418460200051332" changes the second check digit only, so just the
    // account part is blamed, and 55 blames the bank part.
    const std::vector<Case> cases = {
        {"", false, false, true, {}},
        {"", true, false, false, {}},
        {"", true, true, false,
         {{QStringLiteral("El dato  no puede quedar vacío."), mb::Exclamation + mb::OKOnly, kApp}}},
        {"21000418450200051332", false, false, true, {}},
        {"21000418450200051332", true, true, true, {}},
        {"12345678061234567890", false, false, true, {}},
        {"21000418460200051332", false, false, false, {wrong(second)}},
        {"21000418550200051332", false, false, false, {wrong(first)}},
        {"21000418560200051332", false, false, false, {wrong(both)}},
        {"21000418560200051332", false, true, false, {wrong("          D.C. Correcto.......: 45")}},
        // Deliberately stricter than comparing the check digits alone: a
        // code that is not twenty digits is refused.
        // Not twenty digits: the part that is not made of digits is wrong
        // whatever the check digits say.
        {"AAAAAAAA00AAAAAAAAAA", false, false, false, {wrong(both)}},
        {"2100041845020005133A", false, false, false, {wrong(second)}},
        {"210004184502000513320", false, false, false, {wrong(second)}},
        {"2100041", false, true, false, {wrong("          D.C. Correcto.......: 80")}},
        {"2100 0418 45 0200051332", false, false, false, {wrong(both)}},
    };
    clsFGen gen;
    gen.setAppOrigen(kApp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ccc.toStdString());
        ScriptedPrompts prompts;
        expectBoxes(prompts, c.boxes);
        EXPECT_EQ(gen.Verifica_CC(c.ccc, c.required, c.withDigits), c.expected);
        // The same verdict without a box, an empty code refused.
        EXPECT_EQ(gen.CC_Correcto(c.ccc), c.expected && !c.ccc.isEmpty());
        EXPECT_EQ(prompts->messageBoxes().size(), c.boxes.size());
    }
}
