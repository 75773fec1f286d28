#pragma once
// The municipality lists, of a province or all of them, behind the record windows'
// municipality combos.

#include <QString>

namespace forms::campos {

// The municipalities of a province, by name.
QString consultaMunicipios(int province);
// Every municipality, by name.
QString consultaTodosMunicipios();

} // namespace forms::campos
