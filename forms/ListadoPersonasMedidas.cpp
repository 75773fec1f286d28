/*
 * Works out a person list's size: the last size on the restore width, else the asked size held to
 * the minimums.
 */
#include "forms/ListadoPersonasMedidas.h"

#include <algorithm>

namespace forms {

QSize medidaListado(QSize pedida, QSize anterior)
{
    if (pedida.width() == kAnchoRestaura && anterior.isValid())
        return anterior;
    return {std::max(pedida.width(), kAnchoMinimoListado), std::max(pedida.height(), kAltoMinimoListado)};
}

} // namespace forms
