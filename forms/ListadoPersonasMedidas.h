#pragma once
// The size rules of the person lists, in twips.

#include <QSize>

namespace forms {

inline constexpr int kAnchoMinimoListado = 11970;
inline constexpr int kAltoMinimoListado = 8310;
// A width that reads exactly this gives the window back its last size.
inline constexpr int kAnchoRestaura = 25440;

// The size a list takes when resized to pedida, its last completed size
// being anterior: anterior for a width of kAnchoRestaura, else pedida held
// to the minimum width and height.
QSize medidaListado(QSize pedida, QSize anterior);

} // namespace forms
