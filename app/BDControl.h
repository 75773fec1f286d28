#pragma once
// Database backups (copied consistently, compacted, packed into a verified ZIP
// archive, automatic ones rotated) and the database version check.
//
// Names made in the backup folder: the copy is prefix + the stamp
// "yyyymmddhhnnss" of the installed clock + a sequence number "000" +
// ".mdb" (the files are SQLite databases; the extension is the program's
// own), the archive that name + ".zip" holding one entry, the copy under its
// bare name. The sequence number starts at 1 and moves on while a copy or an
// archive of the name exists, so no backup ever packs into an older archive.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace app::BDControl {

inline const QString kPrefijoAutomatica = QStringLiteral("CSATARVO_");
inline const QString kPrefijoManual = QStringLiteral("CSMTARVO_");

// Moment 0 with automatica false: the manual backup (asks first). Moments 1
// (main window loads) and 2 (it unloads) with automatica true: the automatic
// backup, made only when the settings ask for it at that moment.
//
// Both use PATHBD and PATHBACKUP (left with a trailing "\" once past the
// settings check). Success shows the archive's path; a manual success then
// writes CSULTIMAFECHA, an automatic one deletes the oldest automatic
// archives (by modification time; never the new one, never manual ones)
// until at most CSNUMMAX remain (0 keeps them all). A backup that made no
// verified archive deletes nothing and shows no success.
void GestionCopiaSeguridad(std::int16_t momento, bool automatica);

// Copies rutaBD into carpeta (a missing folder is offered for creation; on
// return carpeta ends with "\"), compacts the copy when compactar, and when
// comprimir packs it into copy + ".zip", verifies the archive (one entry
// under the copy's bare name, size and CRC-32 equal to the copy's) and only
// then deletes the copy. Shows the progress window meanwhile, closed on every
// way out. Returns the archive (comprimir) or the copy, or "" when nothing
// usable was produced: a failed or unverified packing leaves the copy in the
// folder and answers "". Errors are reported here; a copy that does not fit
// on the folder's disk, or that the folder's disk fails to write (the
// engine's full disk or failed write while the copy is made, any full or
// failing disk while it is compacted), is removed and said in one plain box
// naming the folder.
//
// What interrupted backups left in carpeta goes: "~tmp" + stamp + ".mdb"
// compaction targets (and their -journal, -wal, -shm files) before the copy
// is made; loose copies (either prefix + stamp + sequence + ".mdb", and their
// journal files) once a new archive has been verified.
QString CopiaDeSeguridadBD(const QString& rutaBD, QString& carpeta, const QString& prefijo, bool compactar,
                           bool comprimir);

// Compacts the database file rutaBD in place, through "~tmp" + stamp + ".mdb"
// in its folder, once password has opened it. The compacted file carries no
// database password and has passed a quick integrity check before it takes
// the place of rutaBD. Errors are reported here and leave rutaBD as it was.
void CompactaBD(const QString& rutaBD, const QString& password);

// Compares the database's version with the program's and warns when they
// differ; reads only.
void VerificaVersiones();

// The database's version text (VALOR of VERSION_TARVO's row 'VERSION', read
// with DLookup on TARVO); "" when the row is missing or Null.
QString VersionBaseDatos();

// A version as major, minor and revision.
using PartesVersion = std::array<std::int16_t, 3>;

// The upgrade of a database older than the program whose major number is 2,
// handed the database's and the program's versions. None is defined yet, so
// it does nothing.
void ActualizaVersionBD(const PartesVersion& versionBD, const PartesVersion& versionCliente);

// What VerificaVersiones calls for such a database (ActualizaVersionBD until
// replaced). Installs upgrade (nullptr puts ActualizaVersionBD back) and
// returns the previous one.
using ActualizacionBD = std::function<void(const PartesVersion& versionBD, const PartesVersion& versionCliente)>;
ActualizacionBD setDatabaseUpgrade(ActualizacionBD upgrade);

// How CopiaDeSeguridadBD packs the copy: given the archive's path and the
// file (both with "/" separators), returns the archive's path when it exists afterwards, else "" (after
// its own message). By default clsFZip.GenerarZip titled with the program's
// title. Installs packer (nullptr puts the default back) and returns the
// previous one.
using EmpaquetadorZip = std::function<QString(const QString& archivo, const QString& fichero)>;
EmpaquetadorZip setArchivePacker(EmpaquetadorZip packer);

} // namespace app::BDControl
