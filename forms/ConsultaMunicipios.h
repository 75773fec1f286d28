#pragma once
// The municipality list of a province, behind the record windows'
// municipality combos.

#include <QString>

namespace forms::campos {

// The municipalities of a province, by name.
QString consultaMunicipios(int province);

} // namespace forms::campos
