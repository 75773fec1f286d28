#pragma once
// Putting a test's own SQLite VFS in front of the default one, for the rest
// of the process: connections opened after it go through it.

struct sqlite3_vfs;

namespace testsupport {

// The default VFS as it stands, which the test's VFS passes its calls on to;
// throws when there is none.
sqlite3_vfs* vfsPorDefecto();

// Registers vfs as the default; throws when the engine refuses it.
void poneDelante(sqlite3_vfs& vfs);

} // namespace testsupport
