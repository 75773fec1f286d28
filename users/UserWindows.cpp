/*
 * Registers a maker with platform::registerFormMaker for each of the nine service-user window
 * types, so each can later be created by its name. It has to run before any of these windows is
 * asked for by name.
 */
#include "users/UserWindows.h"

#include "users/FrmUSUARIOS_GRUPOS.h"
#include "users/FrmUSUARIOS_MOTIVOBAJA.h"
#include "users/frmUSUARIOS_CONCEPTOS.h"
#include "users/frmBUSCAUSUARIO.h"
#include "users/frmUSUARIOS_CAMBIOPAGADOR.h"
#include "users/frmUSUARIOS_CONSULTA.h"
#include "users/frmUSUARIOS_LISTADO.h"
#include "users/frmUSUARIOS.h"
#include "users/frmUSUARIOS_PARAMINF.h"

#include "platform/FormFactory.h"

namespace users {

void registerUserWindows()
{
    platform::registerFormMaker<FrmUSUARIOS_GRUPOS>();
    platform::registerFormMaker<FrmUSUARIOS_MOTIVOBAJA>();
    platform::registerFormMaker<frmUSUARIOS_PARAMINF>();
    platform::registerFormMaker<frmUSUARIOS_CONSULTA>();
    platform::registerFormMaker<frmUSUARIOS>();
    platform::registerFormMaker<frmBUSCAUSUARIO>();
    platform::registerFormMaker<frmUSUARIOS_CAMBIOPAGADOR>();
    platform::registerFormMaker<frmUSUARIOS_LISTADO>();
    platform::registerFormMaker<frmUSUARIOS_CONCEPTOS>();
}

} // namespace users
