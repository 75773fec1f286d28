#include "app/SoloLectura.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"

#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"

namespace app {

bool RechazaSoloLectura(const QString& rechazado, const QString& resultado, platform::db::Connection* cn)
{
    if (!cn)
        cn = &DataEnv::openedTARVO();
    if (cn->State() != platform::db::adStateOpen)
        return false;
    QString texto;
    // The folder first: a WAL file read as it stands for want of its -shm
    // file cannot be written, but the file itself is not read-only.
    if (cn->database().folderRefusesNewFiles()) {
        // A folder under the name of a file needed beside it is named.
        const QString ruta = cn->database().path();
        const QString enMedio = platform::db::folderBesideDatabase(ruta);
        texto = enMedio.isEmpty()
            ? platform::folderRefusesFilesText(rechazado, resultado)
            : platform::databaseFailureText(platform::db::writeBesideInTheWayError(ruta, enMedio), resultado);
    }
    else if (cn->database().isReadOnly())
        texto = platform::readOnlyDatabaseText(rechazado, resultado);
    else
        return false;
    platform::MsgBox(texto, platform::mb::OKOnly + platform::mb::Exclamation, appTitle());
    return true;
}

} // namespace app
