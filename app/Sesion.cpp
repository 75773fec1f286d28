#include "app/Sesion.h"

#include "app/AppTitle.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"

#include <optional>

namespace app::Sesion {

namespace {

struct Identidad {
    QString usuario;
    QString grupo;
};

std::optional<Identidad>& actual()
{
    static std::optional<Identidad> identidad;
    return identidad;
}

} // namespace

void Inicia(const QString& usuario, const QString& grupo) { actual() = Identidad{usuario, grupo}; }

void Termina() { actual().reset(); }

bool Iniciada() { return actual().has_value(); }

QString Usuario() { return actual() ? actual()->usuario : QString(); }

QString Grupo()
{
    if (!actual())
        throw platform::VbError(platform::vberr::InvalidUseOfNull);
    return actual()->grupo;
}

bool EsAdministrador() { return actual() && actual()->grupo.toUpper() == QLatin1String("ADMIN"); }

bool AccesoAdministrador()
{
    if (Grupo().toUpper() == QLatin1String("ADMIN"))
        return true;
    platform::MsgBox(QStringLiteral("No tiene permiso para acceder a estos datos.") + QLatin1Char('\r')
                         + QStringLiteral("Consulte con el Administrador de la aplicación."),
                     platform::mb::Critical + platform::mb::OKOnly, appTitle());
    return false;
}

bool AccesoAdministradorAlCargar(const QString& closing)
{
    return platform::guarded(false, closing, appTitle(), [](bool& permitido) { permitido = AccesoAdministrador(); });
}

} // namespace app::Sesion
