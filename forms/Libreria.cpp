/*
 * Gives the windows the process-wide library objects, stamping fgen's origin with the application
 * title on each call. It also fills a window's company and contract from the working state.
 */
#include "forms/Libreria.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"

namespace forms {

tarvolib::clsFGen& fgen()
{
    tarvolib::clsFGen& instance = app::Objetos::clsFGen();
    // The origin is written only when it differs, but every call returns the object titled with
    // the current application title.
    if (instance.AppOrigen() != app::appTitle())
        instance.setAppOrigen(app::appTitle());
    return instance;
}

tarvolib::clsMensajes& mensajes()
{
    return *fgen().Mensajes();
}

bool tomaContratoDeTrabajo(QString& empresa, QString& contrato)
{
    // The globals apply only when both codes are empty. A window given just one of them keeps the
    // gap and gets false.
    if (empresa.isEmpty() && contrato.isEmpty()) {
        empresa = app::Globales::EMPRESA;
        contrato = app::Globales::CONTRATO;
    }
    return !empresa.isEmpty() && !contrato.isEmpty();
}

} // namespace forms
