#include "forms/NumeroEnCaja.h"

#include "forms/Libreria.h"

#include "platform/IgnoringErrors.h"
#include "platform/ShownDecimals.h"
#include "platform/controls/BoundTextBox.h"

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
    platform::ignoringErrors(platform::anyError, [&] { caja.SetFocus(); });
    mensajes().MsjEscribaElDatoCorrectamente();
    return false;
}

void compruebaNumeroAlSalir(BoundTextBox& caja)
{
    QObject::connect(&caja, &BoundTextBox::Validate, &caja, [&caja](bool& cancel) {
        if (cancel || caja.Text().trimmed().isEmpty() || muestraElNumero(caja))
            return;
        mensajes().MsjEscribaElDatoCorrectamente();
        // Back in the box at once: the button pressed finds the leave refused.
        platform::ignoringErrors(platform::anyError, [&] { caja.SetFocus(); });
        cancel = true;
    });
}

} // namespace forms
