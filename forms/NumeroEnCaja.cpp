/*
 * Guards number boxes at three moments: at saving, on leaving through Validate, and on LostFocus,
 * where a number the field took is shown again from the field. All three judge the text with
 * platform::isShownNumber against the box's DataFormat.
 */
#include "forms/NumeroEnCaja.h"

#include "forms/Libreria.h"

#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/ShownDecimals.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

#include <QObject>

namespace forms {

using platform::controls::BoundTextBox;

namespace {

bool muestraElNumero(const BoundTextBox& caja)
{
    return platform::isShownNumber(caja.Text(), caja.DataFormat());
}

} // namespace

bool numeroEnCaja(BoundTextBox& caja)
{
    if (muestraElNumero(caja))
        return true;
    // Focus errors are ignored, so a box that cannot take the focus still gets the message and a
    // false answer.
    platform::ignoringErrors(platform::anyError, [&] { caja.SetFocus(); });
    mensajes().MsjEscribaElDatoCorrectamente();
    return false;
}

void compruebaNumeroAlSalir(BoundTextBox& caja)
{
    QObject::connect(&caja, &BoundTextBox::Validate, &caja, [&caja](bool& cancel) {
        // A cancel already set by an earlier handler is left alone, and an empty box passes here.
        if (cancel || caja.Text().trimmed().isEmpty() || muestraElNumero(caja))
            return;
        mensajes().MsjEscribaElDatoCorrectamente();
        // Back in the box at once: the button pressed finds the leave refused.
        platform::ignoringErrors(platform::anyError, [&] { caja.SetFocus(); });
        cancel = true;
    });
}

void muestraConFormatoAlSalir(BoundTextBox& caja)
{
    QObject::connect(&caja, &BoundTextBox::LostFocus, &caja, [&caja] {
        // Only a box whose format has a decimal pattern, whose text is a number it shows whole,
        // and that is bound to a data source is shown again.
        if (!platform::patternDecimals(caja.DataFormat()) || !muestraElNumero(caja) || !caja.DataSource())
            return;
        const auto rs = caja.DataSource()->Recordset();
        if (!rs || rs->isBOF() || rs->isEOF())
            return;
        const platform::Variant guardado = rs->value(caja.DataField());
        bool tomado = false;
        platform::ignoringErrors(platform::anyError, [&] {
            // The field counts as having taken the text only when its stored value converts to the
            // same double as the text. A conversion error leaves tomado false, and the box keeps
            // what was typed.
            tomado = !guardado.isNull() && platform::CDbl(guardado) == platform::CDbl(platform::Variant(caja.Text()));
        });
        if (tomado)
            caja.binding().reload();
    });
}

} // namespace forms
