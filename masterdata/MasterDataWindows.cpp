/*
 * Registers a maker with the window factory for each of the nine master-data window classes, so
 * they can be created by their names. A window whose maker is not registered here cannot be opened
 * through the factory.
 */
#include "masterdata/MasterDataWindows.h"

#include "masterdata/frmCLIENTES.h"
#include "masterdata/frmCONTRATOS.h"
#include "masterdata/FrmCONCEPTOS_GRUPOS.h"
#include "masterdata/FrmTIPOS_IVA.h"
#include "masterdata/frmCONTRATOS_CONSULTA.h"
#include "masterdata/frmEMPRESAS.h"
#include "masterdata/frmPERFILES.h"
#include "masterdata/frmPERFILES_CONCEPTOS.h"
#include "masterdata/frmPERFILES_SELECCION.h"

#include "platform/FormFactory.h"

namespace masterdata {

void registerMasterDataWindows()
{
    platform::registerFormMaker<frmEMPRESAS>();
    platform::registerFormMaker<frmCLIENTES>();
    platform::registerFormMaker<frmCONTRATOS>();
    platform::registerFormMaker<frmCONTRATOS_CONSULTA>();
    platform::registerFormMaker<FrmTIPOS_IVA>();
    platform::registerFormMaker<FrmCONCEPTOS_GRUPOS>();
    platform::registerFormMaker<frmPERFILES>();
    platform::registerFormMaker<frmPERFILES_CONCEPTOS>();
    platform::registerFormMaker<frmPERFILES_SELECCION>();
}

} // namespace masterdata
