#include "invoices/InformeLista.h"

#include <utility>

namespace invoices {

// After the invoice layout's setup forces portrait, a list restores its own design orientation
// unless verticalAlCrear_ keeps portrait.
InformeLista::InformeLista(platform::report::Layout layout, bool verticalAlCrear)
    : InformeFactura(std::move(layout)), verticalAlCrear_(verticalAlCrear)
{
}

void InformeLista::initialize()
{
    InformeFactura::initialize();
    if (!verticalAlCrear_)
        setOrientation(design().orientation);
}

} // namespace invoices
