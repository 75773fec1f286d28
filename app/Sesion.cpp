#include "app/Sesion.h"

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

} // namespace app::Sesion
