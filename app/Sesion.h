#pragma once
// Who is signed in: the name and group that sign-in verified against
// USUS_APLI, held for the whole session. Every rights check asks here; the
// ini's USER is only the name the sign-in box proposes, so nothing written
// to the ini file (by this session, another one or an editor) changes them.

#include <QString>

namespace app::Sesion {

// Sign-in verified usuario, whose row holds grupo.
void Inicia(const QString& usuario, const QString& grupo);
// Nobody signed in (start of the process, tests).
void Termina();
bool Iniciada();

QString Usuario();
// The group as stored in its row; raises 94 ("Uso no válido de Null") when
// nobody is signed in.
QString Grupo();
// The group, upper-cased, is "ADMIN"; false when nobody is signed in.
bool EsAdministrador();
// The check of the administrators' windows, by whoever opens them: true for
// an administrator; anyone else gets the critical box "No tiene permiso para
// acceder a estos datos." + CR + "Consulte con el Administrador de la
// aplicación." and false. Raises 94 when nobody is signed in.
bool AccesoAdministrador();
// The same check as a window's loading makes it: an error (nobody signed
// in) is shown in the standard box with that closing and refuses too.
bool AccesoAdministradorAlCargar(const QString& closing);

} // namespace app::Sesion
