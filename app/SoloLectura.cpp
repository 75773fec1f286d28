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
    if (cn->State() != platform::db::adStateOpen || !cn->database().isReadOnly())
        return false;
    platform::MsgBox(platform::readOnlyDatabaseText(rechazado, resultado), platform::mb::OKOnly + platform::mb::Exclamation,
                     appTitle());
    return true;
}

} // namespace app
