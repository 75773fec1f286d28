#include "tarvolib/clsFGen.h"

#include "tarvolib/LibraryTitle.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/Prompts.h"
#include "platform/StringFunctions.h"
#include "platform/VbError.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace tarvolib {

using platform::Variant;
using platform::VbError;
namespace mb = platform::mb;

namespace {

const QString kClassName = QStringLiteral("clsFGen");
const QString kModuleName = QStringLiteral("FGen");

const platform::ErrorContext kErrorContext{platform::OwnerKind::ClassModule, kClassName};
const platform::ErrorContext kModuleContext{platform::OwnerKind::Module, kModuleName};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

// The value of a digit character; a type mismatch for anything else.
int digitOf(QChar c)
{
    if (!isDigit(c))
        throw VbError(platform::vberr::TypeMismatch);
    return c.unicode() - u'0';
}

// The number written by a text of digits only; a type mismatch for any
// other text (an empty one, signs, separators, letters).
std::int32_t digitsNumber(const QString& text)
{
    if (text.isEmpty() || !allDigits(text))
        throw VbError(platform::vberr::TypeMismatch);
    return platform::CLng(Variant(text));
}

// The identifier without the separators people type into it.
QString withoutSeparators(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (c != u'-' && c != u'/' && c != u' ' && c != u'.')
            result += c;
    return result;
}

const QString kAttention = QStringLiteral("ATENCIÓN");

void attention(const QString& text)
{
    platform::MsgBox(text, mb::Critical + mb::OKOnly, kAttention);
}

// The control character of a CIF from its characters 2 to 8 ("D ó 4").
QString digitoCIF(const QString& cif)
{
    static const QString doubled = QStringLiteral("0246813579");
    auto digitAt = [&](int position) {
        const QChar c = position <= cif.size() ? cif.at(position - 1) : QChar(u'0');
        return isDigit(c) ? c.unicode() - u'0' : 0;
    };
    int sum = 0;
    for (int position : {2, 4, 6, 8})
        sum += doubled.at(digitAt(position)).unicode() - u'0';
    for (int position : {3, 5, 7})
        sum += digitAt(position);
    const int control = 10 - sum % 10;
    if (control == 10)
        return QStringLiteral("J ó 0");
    return QChar(64 + control) + QStringLiteral(" ó ") + QString::number(control);
}

// The check digit of a group of a CCC: weights from left to right, a
// non-digit (or a missing character) counting as 0.
template <std::size_t N>
int checkDigit(const QString& group, const std::array<int, N>& weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const int index = static_cast<int>(i);
        if (index < group.size() && isDigit(group.at(index)))
            sum += (group.at(index).unicode() - u'0') * weights[i];
    }
    const int digit = 11 - sum % 11;
    return digit == 10 ? 1 : digit == 11 ? 0 : digit;
}

// Words of numbers.
const std::array<QString, 10> kUnits = {
    QString(), QStringLiteral("un"), QStringLiteral("dos"), QStringLiteral("tres"), QStringLiteral("cuatro"),
    QStringLiteral("cinco"), QStringLiteral("seis"), QStringLiteral("siete"), QStringLiteral("ocho"),
    QStringLiteral("nueve")};
const std::array<QString, 10> kTeens = {
    QStringLiteral("diez"), QStringLiteral("once"), QStringLiteral("doce"), QStringLiteral("trece"),
    QStringLiteral("catorce"), QStringLiteral("quince"), QStringLiteral("dieciséis"),
    QStringLiteral("diecisiete"), QStringLiteral("dieciocho"), QStringLiteral("diecinueve")};
const std::array<QString, 10> kTens = {
    QString(), QString(), QStringLiteral("veinte"), QStringLiteral("treinta"), QStringLiteral("cuarenta"),
    QStringLiteral("cincuenta"), QStringLiteral("sesenta"), QStringLiteral("setenta"), QStringLiteral("ochenta"),
    QStringLiteral("noventa")};
const std::array<QString, 10> kHundreds = {
    QString(), QStringLiteral("cien"), QStringLiteral("doscientos"), QStringLiteral("trescientos"),
    QStringLiteral("cuatrocientos"), QStringLiteral("quinientos"), QStringLiteral("seiscientos"),
    QStringLiteral("setecientos"), QStringLiteral("ochocientos"), QStringLiteral("novecientos")};
// Singular and plural scale words alternate: 0 mil, 1 millón, 2 millones,
// 3 billón, ... up to 40 vigintillones (10^120).
const std::array<QString, 41> kScales = {
    QStringLiteral("mil"), QStringLiteral("millón"), QStringLiteral("millones"), QStringLiteral("billón"),
    QStringLiteral("billones"), QStringLiteral("trillón"), QStringLiteral("trillones"),
    QStringLiteral("cuatrillón"), QStringLiteral("cuatrillones"), QStringLiteral("quintillón"),
    QStringLiteral("quintillones"), QStringLiteral("sextillón"), QStringLiteral("sextillones"),
    QStringLiteral("septillón"), QStringLiteral("septillones"), QStringLiteral("octillón"),
    QStringLiteral("octillones"), QStringLiteral("nonillón"), QStringLiteral("nonillones"),
    QStringLiteral("decillón"), QStringLiteral("decillones"), QStringLiteral("undecillón"),
    QStringLiteral("undecillones"), QStringLiteral("duodecillón"), QStringLiteral("duodecillones"),
    QStringLiteral("tredecillón"), QStringLiteral("tredecillones"), QStringLiteral("cuatordecillón"),
    QStringLiteral("cuatordecillones"), QStringLiteral("quindecillón"), QStringLiteral("quindecillones"),
    QStringLiteral("sexdecillón"), QStringLiteral("sexdecillones"), QStringLiteral("septendecillón"),
    QStringLiteral("septendecillones"), QStringLiteral("octodecillón"), QStringLiteral("octodecillones"),
    QStringLiteral("novendecillón"), QStringLiteral("novendecillones"), QStringLiteral("vigintillón"),
    QStringLiteral("vigintillones")};
// Groups of three digits that have words: six per scale up to the last
// scale word (under 10^126).
constexpr int kMaxGroups = static_cast<int>(kScales.size()) + 1;

// Words of a group of three digits (hundreds, tens, units); shorter texts
// are taken as having leading zeros. Empty for "000".
QString groupWords(const QString& digits)
{
    const QString group = QString(std::max<qsizetype>(0, 3 - digits.size()), u'0') + digits;
    const int c = digitOf(group.at(group.size() - 3));
    const int d = digitOf(group.at(group.size() - 2));
    const int u = digitOf(group.at(group.size() - 1));

    QString units = kUnits[u];
    QString tens;
    if (d == 1) {
        tens = kTeens[u];
        units.clear();
    } else if (d == 2) {
        if (u == 0)
            tens = kTens[2];
        else
            tens = QStringLiteral("veinti")
                + (u == 2 ? QStringLiteral("dós") : u == 3 ? QStringLiteral("trés") : kUnits[u]);
        units.clear();
    } else if (d >= 3) {
        tens = u == 0 ? kTens[d] : kTens[d] + QStringLiteral(" y ") + units;
        units.clear();
    }

    QString hundreds;
    if (c == 1)
        hundreds = d == 0 && u == 0 ? kHundreds[1] : QStringLiteral("ciento ");
    else if (c >= 2)
        hundreds = kHundreds[c] + (d != 0 || u != 0 ? QStringLiteral(" ") : QString());
    return hundreds + tens + units;
}

// Single blanks between the words, none around them.
QString singleBlanks(const QString& text)
{
    return text.split(u' ', Qt::SkipEmptyParts).join(u' ');
}

} // namespace

clsFGen::clsFGen() : mensajes_(std::make_shared<clsMensajes>())
{
    mensajes_->setAppOrigen(appOrigen_);
}

clsFGen::~clsFGen() = default;

void clsFGen::setAppOrigen(const QString& strAppNombre)
{
    appOrigen_ = strAppNombre;
    if (mensajes_)
        mensajes_->setAppOrigen(strAppNombre);
}

Variant clsFGen::Nz(const Variant& Value, const Variant& ValueNull) const
{
    return platform::guarded(Variant(), kErrorContext.closing("Nz"), libraryTitle(), [&](Variant& result) {
        result = Value.isNull() || Value.isEmpty() || Value.isError() ? ValueNull : Value;
    });
}

std::int16_t clsFGen::CBolNum(const Variant& Value) const
{
    return platform::guarded(std::int16_t(1), kErrorContext.closing("CBolNum"), libraryTitle(),
                             [&](std::int16_t& result) {
        result = 1;
        if (platform::IsNumeric(Value)) {
            if (platform::CLng(Value) == 0)
                result = 0;
        } else if (Value.type() == platform::VarType::String) {
            const QString& text = Value.stringValue();
            if (text == QLatin1String("Verdadero") || text == QLatin1String("True"))
                result = 1;
            else if (text == QLatin1String("Falso") || text == QLatin1String("False"))
                result = 0;
        }
    });
}

namespace {

QString rounded(const Variant& cantidad, const QString& pattern, const char* procedure)
{
    return platform::guarded(QString(), kModuleContext.closing(procedure), libraryTitle(), [&](QString& result) {
        if (!platform::IsNumeric(cantidad)) {
            platform::MsgBox(QStringLiteral("Error en la función de redondeo: el dato no es numérico"),
                             mb::Critical + mb::OKOnly, libraryTitle());
            return;
        }
        const double value = platform::CDbl(cantidad);
        // Infinities and NaN have no digits to write.
        if (!std::isfinite(value))
            throw VbError(platform::vberr::Overflow);
        result = platform::Format(Variant(value), pattern);
    });
}

} // namespace

QString clsFGen::redondeoa2(const Variant& Cantidad) const
{
    return rounded(Cantidad, QStringLiteral("0.00"), "redondeoa2");
}

QString clsFGen::redondeoa4(const Variant& Cantidad) const
{
    return rounded(Cantidad, QStringLiteral("0.0000"), "redondeoa4");
}

QString clsFGen::Verifica_NIF(const QString& Nif, bool Mensajes) const
{
    return platform::guarded(QString(), kErrorContext.closing("Verifica_NIF"), libraryTitle(), [&](QString& result) {
        QString text = withoutSeparators(platform::UCase(Nif));
        const QChar first = text.isEmpty() ? QChar() : text.front();
        const QChar last = text.isEmpty() ? QChar() : text.back();

        // The control letter of a NIF or NIE, corrected after a notice.
        auto checkLetter = [&](std::int32_t number, const QString& kind) {
            const QString letter = LetraNIF(number);
            if (letter == QString(last)) {
                result = text;
                return;
            }
            if (Mensajes)
                platform::MsgBox(QStringLiteral("La letra del ") + kind + QStringLiteral(" '") + last
                                     + QStringLiteral("' es incorrecta y será sustituida por la correcta: '")
                                     + letter + QStringLiteral("'"),
                                 mb::Exclamation + mb::OKOnly, QStringLiteral("Error en la letra del ") + kind);
            result = text.left(text.size() - 1) + letter;
        };

        if (isDigit(first)) {
            // A NIF has at most nine characters; a longer text holds no number
            // we could check.
            if (text.size() > 9) {
                if (Mensajes)
                    attention(QStringLiteral("N.I.F. incorrecto, máximo 9 caracteres."));
                return;
            }
            if (text.size() < 9) {
                if (isDigit(last))
                    text += u'-'; // came without its letter
                text = QString(9 - text.size(), u'0') + text;
            }
            checkLetter(digitsNumber(text.left(8)), QStringLiteral("N.I.F."));
            return;
        }

        if (first == u'X' || first == u'Y' || first == u'Z') {
            // The number is read from the last eight characters, whatever
            // the length.
            const QString prefix = first == u'X' ? QStringLiteral("0") : first == u'Y' ? QStringLiteral("1")
                                                                                      : QStringLiteral("2");
            const QString number = prefix + platform::Right(text, 8);
            checkLetter(digitsNumber(number.left(number.size() - 1)), QStringLiteral("N.I.E."));
            return;
        }

        if (text.size() < 8) {
            if (Mensajes)
                attention(QStringLiteral("CIF incompleto, mínimo 8 carácteres."));
            return;
        }
        if (text.size() > 9) {
            if (Mensajes)
                attention(QStringLiteral("CIF incorrecto, máximo 9 caracteres."));
            return;
        }
        if (!QStringLiteral("ABCDEFGHJKLMNPQRSUVW").contains(first)) {
            if (Mensajes)
                attention(QStringLiteral("La Primera letra no corresponde a un CIF."));
            return;
        }
        const QString control = digitoCIF(text);
        if (last == control.front() || last == control.back()) {
            result = text;
            return;
        }
        if (Mensajes)
            attention(isDigit(last) ? QStringLiteral("El último número no corresponde a un CIF correcto.")
                                    : QStringLiteral("La última letra no corresponde a un CIF correcto."));
    });
}

QString clsFGen::LetraNIF(std::int32_t DNI) const
{
    return platform::guarded(QString(), kErrorContext.closing("LetraNIF"), libraryTitle(), [&](QString& result) {
        static const QString letters = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");
        const double quotient = std::floor(static_cast<double>(DNI) / 23.0);
        const auto remainder = static_cast<int>(static_cast<double>(DNI) - 23.0 * quotient);
        result = letters.at(remainder);
    });
}

bool clsFGen::Verifica_CC(const QString& CCC, bool BoRequerido, bool BoMsj) const
{
    return platform::guarded(false, kErrorContext.closing("Verifica_CC"), libraryTitle(), [&](bool& result) {
        if (CCC.isEmpty()) {
            if (!BoRequerido) {
                result = true;
                return;
            }
            result = false;
            if (BoMsj) {
                if (!mensajes_)
                    throw VbError(platform::vberr::ObjectVariableNotSet);
                mensajes_->MsjDatoNoVacio(QString());
            }
            return;
        }

        const PartesCC partes = compruebaCC(CCC);
        if (partes.bancoSucursal && partes.cuenta) {
            result = true;
            return;
        }

        result = false;
        QString detail;
        if (BoMsj)
            detail = QStringLiteral("          D.C. Correcto.......: ") + partes.dc;
        else if (!partes.bancoSucursal && !partes.cuenta)
            detail = QStringLiteral("Errores localizados en los 8 primeros dígitos (Banco-Sucursal) y en en los 10 "
                                    "últimos dígitos (Nº de Cuenta)");
        else if (!partes.bancoSucursal)
            detail = QStringLiteral("Error localizado en los 8 primeros dígitos (Banco-Sucursal)");
        else
            detail = QStringLiteral("Error localizado en los 10 últimos dígitos (Nº de Cuenta)");
        platform::MsgBox(QStringLiteral("Datos bancarios incorrectos. Por favor revise el 'Código de Cuenta "
                                        "Cliente'")
                             + platform::vbCr + platform::vbCr + detail,
                         mb::Exclamation + mb::OKOnly, QStringLiteral("Datos bancarios incorrectos"));
    });
}

clsFGen::PartesCC clsFGen::compruebaCC(const QString& CCC) const
{
    const QString given = DC_CC(CCC);
    const QString computed = DC(Banco_CC(CCC), Sucursal_CC(CCC), Cuenta_CC(CCC));
    // A code is 20 digits: letters, missing digits or extra characters
    // make their part wrong whatever the check digits say.
    return {platform::Mid(given, 1, 1) == platform::Mid(computed, 1, 1) && platform::Left(CCC, 8).size() == 8
                && allDigits(platform::Left(CCC, 8)),
            platform::Mid(given, 2, 1) == platform::Mid(computed, 2, 1) && CCC.size() == 20
                && allDigits(platform::Mid(CCC, 11)),
            computed};
}

bool clsFGen::CC_Correcto(const QString& CCC) const
{
    const PartesCC partes = compruebaCC(CCC);
    return partes.bancoSucursal && partes.cuenta;
}

QString clsFGen::DC(const QString& banco, const QString& sucursal, const QString& cuenta) const
{
    return platform::guarded(QString(), kModuleContext.closing("DC"), libraryTitle(), [&](QString& result) {
        static constexpr std::array<int, 8> headWeights = {4, 8, 5, 10, 9, 7, 3, 6};
        static constexpr std::array<int, 10> accountWeights = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
        result = QString::number(checkDigit(banco + sucursal, headWeights))
            + QString::number(checkDigit(cuenta, accountWeights));
    });
}

QString clsFGen::Banco_CC(const QString& CCC) const
{
    return platform::guarded(QString(), kErrorContext.closing("Banco_CC"), libraryTitle(),
                             [&](QString& result) { result = platform::Mid(CCC, 1, 4); });
}

QString clsFGen::Sucursal_CC(const QString& CCC) const
{
    return platform::guarded(QString(), kErrorContext.closing("Sucursal_CC"), libraryTitle(),
                             [&](QString& result) { result = platform::Mid(CCC, 5, 4); });
}

QString clsFGen::DC_CC(const QString& CCC) const
{
    return platform::guarded(QString(), kErrorContext.closing("DC_CC"), libraryTitle(),
                             [&](QString& result) { result = platform::Mid(CCC, 9, 2); });
}

QString clsFGen::Cuenta_CC(const QString& CCC) const
{
    return platform::guarded(QString(), kErrorContext.closing("Cuenta_CC"), libraryTitle(),
                             [&](QString& result) { result = platform::Mid(CCC, 11, 10); });
}

namespace {

// The words of one number (its sign dropped, rounded to a whole number),
// followed by the singular or plural currency word.
QString numberWords(const QString& word, const QString& singular, const QString& plural)
{
    const bool noCurrency = singular.isEmpty() && plural.isEmpty();
    QString digits = word;
    if (!digits.isEmpty() && !isDigit(digits.front()))
        digits.remove(0, 1);
    digits = platform::Format(Variant(digits), QStringLiteral("0"));
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    digits = QString((3 - digits.size() % 3) % 3, u'0') + digits;
    const int groups = static_cast<int>(digits.size() / 3);

    if (groups > kMaxGroups)
        return QStringLiteral("?");
    auto group = [&](int k) {
        return k < groups ? groupWords(digits.mid(digits.size() - 3 * (k + 1), 3)) : QString();
    };

    // Six digits at a time: the thousands and the units of one scale
    // ("quinientos mil un millones"), so a scale is named once whichever of
    // its two groups holds digits ("tres mil millones").
    QString text;
    for (int scale = 0; 2 * scale < groups; ++scale) {
        QString low = group(2 * scale);
        const QString high = group(2 * scale + 1);
        if (scale == 0 && noCurrency && low.endsWith(QLatin1String("un")))
            low += u'o';
        QString words;
        if (!high.isEmpty())
            words = (high == QLatin1String("un") ? QString() : high) + QStringLiteral(" mil ");
        words += low;
        if (scale > 0 && !(high.isEmpty() && low.isEmpty())) {
            const bool single = high.isEmpty() && low == QLatin1String("un");
            words += QLatin1Char(' ') + kScales[single ? 2 * scale - 1 : 2 * scale];
        }
        text = words + QLatin1Char(' ') + text;
    }
    if (text.trimmed().isEmpty())
        text = QStringLiteral("cero");
    const bool one = platform::Format(Variant(digits), QStringLiteral("#0")) == QLatin1String("1");
    return singleBlanks(text + QLatin1Char(' ') + (one ? singular : plural));
}

} // namespace

QString clsFGen::ConvNumeroALetra(const Variant& Numero, const QString& TipoCambioSingular,
                                  const QString& TipoCambioPlural, const QString& subTipoCambioSingular,
                                  const QString& subTipoCambioPlural, std::int32_t xInternal) const
{
    return platform::guarded(QString(), kErrorContext.closing("ConvNumeroALetra"), libraryTitle(),
                             [&](QString& result) {
        if (xInternal == 1) {
            result = numberWords(platform::CStr(Numero), TipoCambioSingular, TipoCambioPlural);
            return;
        }
        if (xInternal == 2) {
            result = groupWords(platform::CStr(Numero));
            return;
        }

        QString built;
        for (const QString& word : platform::Split(platform::Trim(platform::CStr(Numero)))) {
            const Variant value(word);
            if (!platform::IsNumeric(value)) {
                built += word + QLatin1Char(' ');
                continue;
            }
            const double number = platform::CDbl(value);
            const QString sign = number < 0 ? QStringLiteral("menos ") : QString();
            const double whole = std::trunc(number);
            const qsizetype separator = word.indexOf(u',');
            if (std::fabs(number) > std::fabs(whole) && separator >= 0) {
                // Whole part and the digits typed after the decimal comma,
                // each in words with its own currency words.
                const QString wholeDigits = platform::Format(Variant(std::fabs(whole)), QStringLiteral("0"));
                built += sign + numberWords(wholeDigits, TipoCambioSingular, TipoCambioPlural)
                    + QStringLiteral(" con ")
                    + numberWords(word.mid(separator + 1), subTipoCambioSingular, subTipoCambioPlural)
                    + QLatin1Char(' ');
            } else {
                built += sign + numberWords(word, TipoCambioSingular, TipoCambioPlural) + QLatin1Char(' ');
            }
        }
        result = platform::Trim(built);
    });
}

QString clsFGen::ConvEurosALetra(double dblNumero) const
{
    return platform::guarded(QString(), kErrorContext.closing("ConvEurosALetra"), libraryTitle(), [&](QString& result) {
        const QString amount = platform::Format(Variant(dblNumero), QStringLiteral("0.00"));
        const QString words = ConvNumeroALetra(Variant(amount), QStringLiteral("Euro"), QStringLiteral("Euros"),
                                               QStringLiteral("Céntimo"), QStringLiteral("Céntimos"));
        if (!words.isEmpty())
            result = platform::UCase(words);
    });
}

QString clsFGen::DescripNIFCIF(const QString& strLetra) const
{
    return platform::guarded(QString(), kErrorContext.closing("DescripNIFCIF"), libraryTitle(), [&](QString& result) {
        static const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSUVWXY");
        static const std::array<QString, 22> descriptions = {
            QStringLiteral("A - Sociedad Anónima"),
            QStringLiteral("B - Sociedad de Responsabilidad Limitada"),
            QStringLiteral("C - Sociedad Colectiva"),
            QStringLiteral("D - Sociedad Comanditaria"),
            QStringLiteral("E - Comunidad de Bienes"),
            QStringLiteral("F - Sociedad Cooperativa"),
            QStringLiteral("G - Asociación"),
            QStringLiteral("H - Comunidad de Propietarios"),
            QStringLiteral("J - Sociedad Civil"),
            QStringLiteral("K - Formato antiguo"),
            QStringLiteral("L - Formato antiguo"),
            QStringLiteral("M - Formato antiguo"),
            QStringLiteral("N - Entidad Extranjera"),
            QStringLiteral("P - Corporación local"),
            QStringLiteral("Q - Organismo público"),
            QStringLiteral("R - Institución Religiosa"),
            QStringLiteral("S - Organo de la administración"),
            QStringLiteral("U - Unión Temporal de Empresas"),
            QStringLiteral("V - Otro Tipo"),
            QStringLiteral("W - Entidad No Residente"),
            QStringLiteral("X - NIE: Número Identificador de Extranjero"),
            QStringLiteral("Y - NIE: Número Identificador de Extranjero")};

        if (platform::IsNumeric(Variant(strLetra))) {
            result = QStringLiteral("NIF - Número de Identificación Fiscal");
            return;
        }
        // One letter names one kind; an empty or longer text names none.
        const qsizetype position = strLetra.size() == 1 ? letters.indexOf(strLetra, 0, Qt::CaseInsensitive) : -1;
        result = position < 0 ? QStringLiteral("ERROR") : descriptions[static_cast<std::size_t>(position)];
    });
}

} // namespace tarvolib
