#pragma once
// The criteria the user and payer search window finds a row with: the
// surnames and name typed (each found anywhere in its column, every
// character taken as itself), the key (the NIF, whole) or the code.

#include <QString>
#include <cstdint>

namespace forms::criteriosBusqueda {

// "APELLIDO1<sufijo> LIKE '*…*' AND …" for each text given, in the order
// first surname, second surname, name; empty when none is.
QString nombres(const QString& sufijo, const QString& apellido1, const QString& apellido2, const QString& nombre);
// campo + "=" + the NIF quoted by Conv_String.
QString clave(const QString& campo, const QString& nif);
// campo + "=" + the number.
QString codigo(const QString& campo, std::int64_t numero);

} // namespace forms::criteriosBusqueda
