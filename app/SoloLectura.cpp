#include "app/SoloLectura.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"

#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FilesBesideDatabase.h"

namespace app {

bool RechazaSoloLectura(const QString& rechazado, const QString& resultado, platform::db::Connection* cn)
{
    if (!cn)
        cn = &DataEnv::openedTARVO();
    if (cn->State() != platform::db::adStateOpen)
        return false;
    QString texto;
    // A folder under the name of a file the write needs beside the file is
    // named; it is the folder's doing too, as is a WAL file read as it
    // stands for want of its -shm file: that file itself is not read-only.
    if (const QString enMedio = platform::db::folderInTheWayOfWrites(cn->database()); !enMedio.isEmpty())
        texto = platform::databaseFailureText(
            platform::db::writeBesideInTheWayError(cn->database().path(), enMedio), resultado);
    else if (cn->database().folderRefusesNewFiles())
        texto = platform::folderRefusesFilesText(rechazado, resultado);
    else if (cn->database().isReadOnly())
        texto = platform::readOnlyDatabaseText(rechazado, resultado);
    else
        return false;
    platform::MsgBox(texto, platform::mb::OKOnly + platform::mb::Exclamation, appTitle());
    return true;
}

} // namespace app
