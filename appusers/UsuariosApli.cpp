/*
 * Builds the SQL statements and the texts of the application-user windows, and handles passwords
 * stored in USUS_APLI.Clave. Statements that name a user quote the name with clsCSQL::Conv_String.
 * Password checks pass only stored values that look like hashes to schema::verifyPassword.
 */
#include "appusers/UsuariosApli.h"

#include "platform/Conversions.h"
#include "platform/VbError.h"
#include "platform/db/Recordset.h"
#include "schema/DatabaseBuilder.h"
#include "tarvolib/clsCSQL.h"


namespace app::UsuariosApli {

namespace {
const QChar CR(u'\r');
} // namespace

QString listSource()
{
    return QStringLiteral("Select * from USUS_APLI ORDER BY USUARIO;");
}

QString recordSource(bool verTodos, const QString& usuario, const QString& orden)
{
    QString condition;
    // Example: recordSource(false, "ana", "") yields "SELECT * FROM USUS_APLI  WHERE Usuario=",
    // the quoted name, then " ORDER BY Usuario ASC"; with verTodos true the WHERE part is left
    // out.
    if (!verTodos && !usuario.isEmpty())
        condition = QStringLiteral(" WHERE Usuario=") + tarvolib::clsCSQL().Conv_String(usuario);
    const QString order = orden.isEmpty() ? QStringLiteral("Usuario ASC") : orden;
    return QStringLiteral("SELECT * FROM USUS_APLI ") + condition + QStringLiteral(" ORDER BY ") + order;
}

QString findCriterion(const QString& usuario)
{
    return QStringLiteral("Usuario=") + tarvolib::clsCSQL().Conv_String(usuario);
}

bool isAdministrator(const QString& name)
{
    // Comparison after lowering the case, so "Admin" and "ADMIN" both count.
    return name.toLower() == QLatin1String("admin");
}

QString deleteQuestion(const QString& name)
{
    return QStringLiteral("Se va a eliminar al usuario: ") + CR + CR + QStringLiteral("     \"") + name
           + QStringLiteral("\"") + CR + CR + QStringLiteral("¿Desea continuar?");
}

QString adminDeleteRefusal()
{
    return QStringLiteral(
        "No es posible eliminar el usuario \"Admin\" pues es el Administrador por defecto de la aplicación.");
}

QString adminChangeRefusal()
{
    return QStringLiteral("El usuario \"admin\" no se puede eliminar.");
}

QString adminRenameRefusal()
{
    return QStringLiteral("Imposible cambiar el nombre del usuario \"ADMIN\".");
}

QString groupsSource()
{
    return QStringLiteral("SELECT * FROM USUS_APLI_GRUPOS;");
}

QString groupsLoadFailure()
{
    return QStringLiteral("Error al cargar los \"Grupos\".");
}

QString duplicateMessage(const QString& displayName)
{
    return QStringLiteral("El ") + displayName + QStringLiteral(" ya existe en la base de datos.");
}

QString positionCaption(platform::db::Recordset& recordset)
{
    QString position;
    try {
        const int p = recordset.AbsolutePosition();
        position = p < 0 ? QStringLiteral("*") : QString::number(p);
    } catch (const platform::VbError& error) {
        // Only the deleted-row error becomes "?"; any other error goes to the caller, and
        // RecordCount is read after the catch, so its errors do too.
        if (error.number() != platform::vberr::ProviderDeletedRow)
            throw;
        position = QStringLiteral("?");
    }
    return position + QLatin1Char('/') + QString::number(recordset.RecordCount());
}

bool isPasswordHash(const platform::Variant& clave)
{
    if (clave.isNull() || clave.isEmpty())
        return false;
    // Only text that starts with "$argon2" counts as a hash; a password kept in the clear fails
    // this test.
    return platform::CStr(clave).startsWith(QLatin1String("$argon2"));
}

QString hashPassword(const QString& password)
{
    return schema::hashPassword(password);
}

bool verifyPassword(const platform::Variant& clave, const QString& password)
{
    // The test runs first, so anything that is not a hash never reaches schema::verifyPassword.
    return isPasswordHash(clave) && schema::verifyPassword(platform::CStr(clave), password);
}

void writePasswordHash(platform::db::Recordset& recordset, const QString& password)
{
    // The hash is computed as the argument, so if hashing throws, setValue never runs and Clave
    // keeps its value.
    recordset.Fields(QStringLiteral("Clave")).setValue(platform::Variant(hashPassword(password)));
}

} // namespace app::UsuariosApli
