#include "app/SignIn.h"

#include "app/SecuritySettings.h"
#include "platform/Conversions.h"
#include "platform/Variant.h"
#include "platform/db/Connection.h"
#include "schema/DatabaseBuilder.h"

namespace app::SignIn {

using platform::Variant;

QString CadenaConexionDe(const QString& pathBd)
{
    return QStringLiteral("Provider=MSDataShape.1;Extended Properties=Jet OLEDB:Database Password=")
        + defaultDatabasePassword()
        + QStringLiteral(";Persist Security Info=False;Mode=ReadWrite|Share Deny None;Data Source=")
        + pathBd.trimmed() + QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
}

Resultado ComprobarUsuario(platform::db::Connection& connection, const QString& usuario, const QString& clave)
{
    const Variant marker(controlValue());
    const auto marked = connection.query(QStringLiteral("PARAMETERS pCv2 Text; SELECT COUNT(*) FROM USUS_APLI WHERE Cv2 = [pCv2];"), {marker});
    if (marked.rowCount() == 0 || platform::CLng(marked.value(0, 0)) == 0)
        return Resultado::SinUsuarios;

    const auto rows = connection.query(
        QStringLiteral("PARAMETERS pCv2 Text, pUsuario Text; "
                       "SELECT Usuario, Clave FROM USUS_APLI WHERE Cv2 = [pCv2] AND Usuario = [pUsuario];"),
        {marker, Variant(usuario)});
    for (int row = 0; row < rows.rowCount(); ++row) {
        const Variant& name = rows.value(row, 0);
        const Variant& hash = rows.value(row, 1);
        if (name.isNull() || hash.isNull())
            continue;
        if (platform::CStr(name) == usuario && schema::verifyPassword(platform::CStr(hash), clave))
            return Resultado::Correcto;
    }
    return Resultado::Incorrecto;
}

} // namespace app::SignIn
