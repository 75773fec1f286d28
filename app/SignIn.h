#pragma once
// What the sign-in window does below its controls: the connection string and
// the check of a user name and password against USUS_APLI.

#include <QString>

#include <functional>

namespace platform::db {
class Connection;
}

namespace app::SignIn {

// The connection string of the database file pathBd (blanks around it
// removed), with the program's database password.
QString CadenaConexionDe(const QString& pathBd);

enum class Resultado {
    SinUsuarios, // no row carries the control value: nobody can sign in
    Correcto,
    Incorrecto,
};

// Reads only the rows that carry the control value and whose Usuario is the
// typed name (a bound parameter); the name must match exactly (case and
// blanks count) and the password must verify against the stored hash. A
// Null name or hash, or a Clave that is no hash, never matches. On Correcto *grupo (when given) receives
// the row's Grupo ("" when Null). Every attempt on a table with users runs
// one password verification: an unknown name is verified against a fixed
// dummy hash, so it takes as long as a wrong password. Errors of the
// connection reach the caller.
Resultado ComprobarUsuario(platform::db::Connection& connection, const QString& usuario, const QString& clave,
                           QString* grupo = nullptr);

// The verification ComprobarUsuario runs: stored hash and typed password in,
// true when they match. Installs verifier (nullptr puts the real one back)
// and returns the previous one; for tests.
using VerificadorClave = std::function<bool(const QString& hash, const QString& clave)>;
VerificadorClave setPasswordVerifier(VerificadorClave verifier);

} // namespace app::SignIn
