#include "app/SignIn.h"

#include "app/SecuritySettings.h"
#include "platform/Conversions.h"
#include "platform/Variant.h"
#include "platform/db/Connection.h"
#include "schema/DatabaseBuilder.h"

namespace app::SignIn {

using platform::Variant;

namespace {

// A hash of a random password nobody knows, with the limits of the hashes
// the program stores: verifying against it costs what a real check costs.
const QString kDummyHash = QStringLiteral(
    "$argon2id$v=19$m=65536,t=2,p=1$YC74/u4Whof1BDM94fT4Hw$LK/1j/u0jtkoRn1AJRlLH7BUwRirc+Vh2VrtryFUKwo");

bool realVerifier(const QString& hash, const QString& clave) { return schema::verifyPassword(hash, clave); }

VerificadorClave& verifier()
{
    static VerificadorClave current = realVerifier;
    return current;
}

} // namespace

QString CadenaConexionDe(const QString& pathBd)
{
    return QStringLiteral("Provider=MSDataShape.1;Extended Properties=Jet OLEDB:Database Password=")
        + defaultDatabasePassword()
        + QStringLiteral(";Persist Security Info=False;Mode=ReadWrite|Share Deny None;Data Source=")
        + pathBd.trimmed() + QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
}

Resultado ComprobarUsuario(platform::db::Connection& connection, const QString& usuario, const QString& clave,
                           QString* grupo)
{
    const Variant marker(controlValue());
    const auto marked = connection.query(QStringLiteral("PARAMETERS pCv2 Text; SELECT COUNT(*) FROM USUS_APLI WHERE Cv2 = [pCv2];"), {marker});
    if (marked.rowCount() == 0 || platform::CLng(marked.value(0, 0)) == 0)
        return Resultado::SinUsuarios;

    const auto rows = connection.query(
        QStringLiteral("PARAMETERS pCv2 Text, pUsuario Text; "
                       "SELECT Usuario, Clave, Grupo FROM USUS_APLI WHERE Cv2 = [pCv2] AND Usuario = [pUsuario];"),
        {marker, Variant(usuario)});
    bool verified = false;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const Variant& name = rows.value(row, 0);
        const Variant& hash = rows.value(row, 1);
        // A Clave that is no hash (an older clear password) never signs in:
        // it counts as an unknown name.
        if (name.isNull() || hash.isNull() || platform::CStr(name) != usuario
            || !platform::CStr(hash).startsWith(QLatin1String("$argon2")))
            continue;
        verified = true;
        if (verifier()(platform::CStr(hash), clave)) {
            if (grupo) {
                const Variant& group = rows.value(row, 2);
                *grupo = group.isNull() ? QString() : platform::CStr(group);
            }
            return Resultado::Correcto;
        }
    }
    if (!verified)
        (void)verifier()(kDummyHash, clave);
    return Resultado::Incorrecto;
}

VerificadorClave setPasswordVerifier(VerificadorClave nuevo)
{
    VerificadorClave previo = std::move(verifier());
    verifier() = nuevo ? std::move(nuevo) : VerificadorClave(realVerifier);
    return previo;
}

} // namespace app::SignIn
