#pragma once
// The check a writing action makes before it asks anything: a database that
// cannot be written is said at once, in the clerk's words, and the action
// does not start.

#include <QString>

namespace platform::db {
class Connection;
}

namespace app {

// Whether cn (TARVO when null, opened when closed) cannot be written; when
// it cannot, after the box "La base de datos es de sólo lectura: " +
// rechazado + ".", what to check, and resultado ("No se ha cambiado nada."
// when empty). A file that can be written in a folder that takes none of
// the files a write makes beside it cannot be written either: the box then
// says so (platform::folderRefusesFilesText, with rechazado and resultado),
// naming the folder that lies under the name of such a file when one does;
// so does a WAL file read as it stands because its folder refused its
// index file.
bool RechazaSoloLectura(const QString& rechazado, const QString& resultado = {},
                        platform::db::Connection* cn = nullptr);

} // namespace app
