/*
 * Launches the general user report: it builds the users query from the chosen options, then feeds
 * it to the data command before opening the report on that command.
 */
#include "users/frmUSUARIOS_PARAMINF.h"

#include "forms/ConsultasInforme.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"

#include "platform/Prompts.h"

namespace users {

namespace {

const QString kInforme = QStringLiteral("DRUsuariosListaGeneral");
const QString kComando = QStringLiteral("CONS_INF_USUARIOS_GENERAL_Grouping");

} // namespace

frmUSUARIOS_PARAMINF::frmUSUARIOS_PARAMINF(QWidget* parent) : ParametrosInforme(formName(), parent) {}

void frmUSUARIOS_PARAMINF::LanzaInforme()
{
    platform::guarded(errorContext_.closing("LanzaInforme"), app::appTitle(), [&] {
        const QString consulta = forms::consulta::usuarios(opciones());
        // The query is built first, but if the selected report is not DRUsuariosListaGeneral,
        // nothing is bound or opened.
        if (Informe != kInforme) {
            platform::MsgBox(QStringLiteral("No se encuentra el Informe."), platform::mb::OKOnly | platform::mb::Critical,
                             app::appTitle());
            return;
        }
        // The command must have its query before abreYMuestra opens the report through it.
        app::DataEnv::setHierarchySource(kComando, consulta);
        abreYMuestra(kComando, kInforme);
    });
}

} // namespace users
