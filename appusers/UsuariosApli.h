#pragma once
// What the two application-user windows decide without a screen: the
// statements they read USUS_APLI with, the protected user "admin", the
// texts of their questions, the position caption of the list, and the
// password hashes kept in USUS_APLI.Clave.
//
// Passwords never reach the table in the clear: the record window writes a
// libsodium crypto_pwhash_str hash (interactive limits) of what was typed;
// sign-in checks a typed password against it with verifyPassword().

#include "platform/Variant.h"

#include <QString>

namespace platform::db {
class Recordset;
}

namespace app::UsuariosApli {

// The list's statement.
QString listSource();
// The record window's statement: every user when verTodos is true or
// usuario is empty, else that user alone; sorted by orden or, when empty,
// by "Usuario ASC".
QString recordSource(bool verTodos, const QString& usuario, const QString& orden);
// The criterion that finds the user in the record window's rows.
QString findCriterion(const QString& usuario);
// The statement of the group list: every row of USUS_APLI_GRUPOS.
QString groupsSource();

// The user named admin, in any letter case.
bool isAdministrator(const QString& name);

// The list's delete question for the user name.
QString deleteQuestion(const QString& name);
// The list's refusals and messages.
QString adminDeleteRefusal();
QString adminChangeRefusal();
QString adminRenameRefusal();
QString groupsLoadFailure();
// "El " + display name + " ya existe en la base de datos."
QString duplicateMessage(const QString& displayName);

// The list's position caption: position + "/" + rows; "*" without a
// position (empty, BOF/EOF, a row being added), "?" on a deleted row.
QString positionCaption(platform::db::Recordset& recordset);

// Whether a stored Clave is a password hash (not Null, not empty, not a
// password kept in the clear by an older version).
bool isPasswordHash(const platform::Variant& clave);
// A new hash of password. Failures throw VbError.
QString hashPassword(const QString& password);
// Whether password matches the stored hash; false for anything that is
// not a hash.
bool verifyPassword(const platform::Variant& clave, const QString& password);
// Writes a hash of password into the current row's Clave (this starts the
// row's edit as any assignment does).
void writePasswordHash(platform::db::Recordset& recordset, const QString& password);

} // namespace app::UsuariosApli
