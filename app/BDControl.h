#pragma once
// Database backups (copied consistently, compacted, packed into a verified ZIP
// archive, automatic ones rotated) and the database version check.

#include <cstdint>

namespace app::BDControl {

// Moment 0 with automatica false: the manual backup (asks first). Moments 1
// (main window loads) and 2 (it unloads) with automatica true: the automatic
// backup, made only when the settings ask for it at that moment.
void GestionCopiaSeguridad(std::int16_t momento, bool automatica);

// Compares the database's version with the program's and warns when they
// differ; reads only.
void VerificaVersiones();

} // namespace app::BDControl
