/*
 * Keeps one process-wide hook in a function-local static: setAlLlegarA swaps it in and returns the
 * old one, and llegaA calls it only when one is set.
 */
#include "invoices/PuntosRemesa.h"

#include <utility>

namespace invoices::Recibos {

namespace {

std::function<void(PuntoRemesa)>& alLlegar()
{
    static std::function<void(PuntoRemesa)> hook;
    return hook;
}

} // namespace

std::function<void(PuntoRemesa)> setAlLlegarA(std::function<void(PuntoRemesa)> hook)
{
    return std::exchange(alLlegar(), std::move(hook));
}

void llegaA(PuntoRemesa punto)
{
    if (alLlegar())
        alLlegar()(punto);
}

} // namespace invoices::Recibos
