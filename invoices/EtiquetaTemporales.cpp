/*
 * Derives a short label from this computer's host name and machine id, plus the database path when
 * the TARVO connection is open.
 */
#include "invoices/EtiquetaTemporales.h"

#include "app/DataEnv.h"

#include "platform/ProcessIdentity.h"
#include "platform/db/Connection.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace invoices::Recibos {

QString EtiquetaTemporales()
{
    const platform::ComputerIdentity equipo = platform::currentProcess().computer;
    QString baseDatos;
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    if (tarvo.State() != platform::db::adStateClosed) {
        const QFileInfo fichero(tarvo.database().path());
        // canonicalFilePath is empty for a file that does not exist, so the absolute path is used
        // instead. A closed connection leaves the path empty, and only the computer is hashed.
        baseDatos = fichero.canonicalFilePath().isEmpty() ? fichero.absoluteFilePath() : fichero.canonicalFilePath();
    }
    const QByteArray huella = QCryptographicHash::hash(
        (equipo.hostName + u'\n' + equipo.machineId + u'\n' + baseDatos).toUtf8(), QCryptographicHash::Sha256);
    // The first 12 hex characters, which are 48 bits of the digest.
    return QString::fromLatin1(huella.toHex().left(12));
}

} // namespace invoices::Recibos
