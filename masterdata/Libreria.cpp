/*
 * Hands out the shared library objects, making sure fgen carries the application title as its
 * origin.
 */
#include "masterdata/Libreria.h"

#include "app/AppTitle.h"
#include "app/LibraryObjects.h"

namespace masterdata {

tarvolib::clsFGen& fgen()
{
    tarvolib::clsFGen& instance = app::Objetos::clsFGen();
    // The title is written only when it differs.
    if (instance.AppOrigen() != app::appTitle())
        instance.setAppOrigen(app::appTitle());
    return instance;
}

tarvolib::clsMensajes& mensajes()
{
    return *fgen().Mensajes();
}

} // namespace masterdata
