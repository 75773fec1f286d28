/*
 * Registers a maker with the form factory for each of the seven payer window classes. It then adds
 * an extra name, "frmPagadores", whose maker returns the window that
 * platform::form<frmPagadores>() gives, so both names reach that same window.
 */
#include "payers/PayerWindows.h"

#include "payers/FrmPAGADORES_MOTIVOBAJA.h"
#include "payers/frmBUSCAPAGADOR.h"
#include "payers/frmPAGADORES_CONSULTA.h"
#include "payers/frmPAGADORES_CORTO.h"
#include "payers/frmPAGADORES_LISTADO.h"
#include "payers/frmPAGADORES_PARAMINF.h"
#include "payers/frmPagadores.h"

#include "platform/FormFactory.h"

namespace payers {

void registerPayerWindows()
{
    platform::registerFormMaker<FrmPAGADORES_MOTIVOBAJA>();
    platform::registerFormMaker<frmPAGADORES_PARAMINF>();
    platform::registerFormMaker<frmPagadores>();
    platform::registerFormMaker<frmPAGADORES_CONSULTA>();
    platform::registerFormMaker<frmPAGADORES_CORTO>();
    platform::registerFormMaker<frmBUSCAPAGADOR>();
    platform::registerFormMaker<frmPAGADORES_LISTADO>();
    // The main window's name for the same window.
    platform::registerFormMaker(QStringLiteral("frmPagadores"),
                                [] { return static_cast<QWidget*>(&platform::form<frmPagadores>()); });
}

} // namespace payers
