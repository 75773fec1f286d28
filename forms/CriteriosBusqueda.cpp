/*
 * Builds the search window's WHERE fragments: the name parts as contains clauses joined with AND,
 * and equality on a key or on a numeric code.
 */
#include "forms/CriteriosBusqueda.h"

#include "app/LibraryObjects.h"
#include "platform/db/FilterExpression.h"
#include "tarvolib/clsCSQL.h"

#include <QStringList>

namespace forms::criteriosBusqueda {

// sufijo is appended to each column name; for example, "_USU" turns APELLIDO1 into APELLIDO1_USU.
// Empty boxes add nothing, so three empty boxes give an empty string.
QString nombres(const QString& sufijo, const QString& apellido1, const QString& apellido2, const QString& nombre)
{
    QStringList parts;
    if (!apellido1.isEmpty())
        parts << platform::db::filterContains(QStringLiteral("APELLIDO1") + sufijo, apellido1);
    if (!apellido2.isEmpty())
        parts << platform::db::filterContains(QStringLiteral("APELLIDO2") + sufijo, apellido2);
    if (!nombre.isEmpty())
        parts << platform::db::filterContains(QStringLiteral("NOMBRE") + sufijo, nombre);
    return parts.join(QStringLiteral(" AND "));
}

QString clave(const QString& campo, const QString& nif)
{
    return campo + QLatin1Char('=') + app::Objetos::clsCSQL().Conv_String(nif);
}

QString codigo(const QString& campo, std::int64_t numero)
{
    // The number is written unquoted, so the column is compared as a number.
    return campo + QLatin1Char('=') + QString::number(numero);
}

} // namespace forms::criteriosBusqueda
