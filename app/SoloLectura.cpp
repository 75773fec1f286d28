#include "app/SoloLectura.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"

#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"

namespace app {

bool RechazaSoloLectura(const QString& rechazado, const QString& resultado, platform::db::Connection* cn)
{
    if (!cn)
        cn = &DataEnv::openedTARVO();
    if (cn->State() != platform::db::adStateOpen)
        return false;
    QString texto;
    if (cn->database().isReadOnly())
        texto = platform::readOnlyDatabaseText(rechazado, resultado);
    else if (cn->database().folderRefusesNewFiles())
        texto = platform::folderRefusesFilesText(rechazado, resultado);
    else
        return false;
    platform::MsgBox(texto, platform::mb::OKOnly + platform::mb::Exclamation, appTitle());
    return true;
}

} // namespace app
