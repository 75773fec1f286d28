#pragma once
// Codes that become part of file names (the contract's goes into the
// remittance and export file names; the company's mask already keeps it to
// letters and digits): they may not hold "/", "\", ":", "..", quotes nor control
// characters, so no file is written outside its folder and no criterion
// that selects by the code loses its end.

#include <QString>

namespace platform::controls {
class InputControl;
}

namespace masterdata {

// The refusal of such a code, naming the field.
QString textoCodigoNoAdmitido(const QString& nombreDato);

// As the library's field checks: true, after the exclamation box and with
// the focus on the control, when its value is not such a code.
bool CodigoNoAdmitidoEnNombreFichero(platform::controls::InputControl& control);

} // namespace masterdata
