/*
 * Checks a stored NIF in the order the window would. It looks for control characters first, then
 * compares the character count with the NIF mask, then tests each character against its mask
 * position, then runs the library's check. Each failure returns an empty nif and a reason that
 * names the first offending position, counted from one.
 */
#include "forms/NifAdmitido.h"

#include "forms/Libreria.h"
#include "forms/RecordFields.h"

#include "platform/controls/EditMask.h"

#include <QList>

namespace forms {

namespace {

using platform::controls::EditMask;

// Positions are counted from one, so index 0 reads "en la posición 1".
QString posicion(qsizetype indice) { return QStringLiteral("en la posición ") + QString::number(indice + 1); }

} // namespace

NifRevisado revisaNif(const QString& guardado)
{
    const EditMask mascara(campos::kMascaraNIF);
    // By characters as a person counts them (an emoji is one).
    const QList<uint> caracteres = guardado.toUcs4();
    // Control characters are sought over the whole text before the length is checked, so a tab is
    // reported as a tab rather than as a wrong count.
    for (qsizetype i = 0; i < caracteres.size(); ++i) {
        const uint c = caracteres[i];
        if (c < 0x20 || c == 0x7f)
            return {{}, QStringLiteral("lleva un carácter de control (un tabulador o un salto de línea) ") +
                            posicion(i)};
    }
    if (caracteres.size() != mascara.length())
        return {{}, QStringLiteral("tiene ") + QString::number(caracteres.size()) +
                        QStringLiteral(" caracteres y un NIF tiene ") + QString::number(mascara.length())};
    QString nif;
    for (qsizetype i = 0; i < caracteres.size(); ++i) {
        const int indice = static_cast<int>(i);
        // The code point is turned back into UTF-16. A character outside the basic plane becomes
        // two units, which leaves c empty and is refused at its position.
        const QString caracter = QString::fromUcs4(reinterpret_cast<const char32_t*>(&caracteres[i]), 1);
        const QChar c = caracter.size() == 1 ? mascara.cased(indice, caracter.front()) : QChar();
        if (caracter.size() != 1 || !mascara.accepts(indice, c)) {
            // The index is in range because the count already equals the mask length. The message
            // says whether the position takes only digits or a letter or a digit.
            const bool digito = mascara.positions()[static_cast<std::size_t>(i)].kind == EditMask::Kind::Digit;
            return {{}, QStringLiteral("lleva «") + caracter + QStringLiteral("» ") + posicion(i) +
                            (digito ? QStringLiteral(", donde solo puede ir un número")
                                    : QStringLiteral(", donde solo puede ir una letra o un número"))};
        }
        nif += c;
    }
    // An empty answer means no valid NIF, NIE or CIF. An answer that differs means only the
    // control letter differs, and its last character is the letter the number calls for.
    const QString comprobado = fgen().Verifica_NIF(nif, false);
    if (comprobado.isEmpty())
        return {{}, QStringLiteral("no es un NIF, NIE ni CIF válido")};
    if (comprobado != nif)
        return {{}, QStringLiteral("su letra de control no corresponde a su número (con ese número es la «") +
                        comprobado.right(1) + QStringLiteral("»)")};
    return {nif, {}};
}

} // namespace forms
