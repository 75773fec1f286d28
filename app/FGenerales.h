#pragma once
// Small helpers windows of several parts share: the text message window,
// the upper-case-while-typing key filters switched by the settings
// MAY_APE, MAY_NOM and MAY_DOM, and the check that no window but the main
// one is loaded.

#include <QString>
#include <cstdint>

namespace app::FGenerales {

// clsMensajes.MsgFormA with the three arguments as given.
void MsgForm(const QString& caption, const QString& mensaje, bool fuente = false);

// Upper-case KeyAscii in place when the matching setting is on; otherwise
// leave it. Errors reach the key-press handler.
void MayusculasApellidos(int& KeyAscii);
void MayusculasNombre(int& KeyAscii);
void MayusculasDomicilio(int& KeyAscii);

// True when no window other than "frmMain" (and "frmOptions" when
// exceptoOpciones) is open: shown (minimised included), or loaded out of
// sight while a navigator of it holds a changed row.
bool CerradasVentanas(bool& exceptoOpciones);

} // namespace app::FGenerales
