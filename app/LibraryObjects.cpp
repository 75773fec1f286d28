#include "app/LibraryObjects.h"

#include <cstring>
#include <memory>

namespace app::Objetos {

namespace {
std::unique_ptr<tarvolib::clsMensajes> mensajes;
std::unique_ptr<tarvolib::clsCSQL> csql;
std::unique_ptr<tarvolib::clsFFechas> ffechas;
std::unique_ptr<tarvolib::clsFGen> fgen;
std::unique_ptr<tarvolib::clsProfile> profile;
std::unique_ptr<tarvolib::clsFZip> fzip;

template <class T>
T& made(std::unique_ptr<T>& slot)
{
    if (!slot)
        slot = std::make_unique<T>();
    return *slot;
}
} // namespace

tarvolib::clsMensajes& clsMensajes() { return made(mensajes); }
tarvolib::clsCSQL& clsCSQL() { return made(csql); }
tarvolib::clsFFechas& clsFFechas() { return made(ffechas); }
tarvolib::clsFGen& clsFGen() { return made(fgen); }
tarvolib::clsProfile& clsProfile() { return made(profile); }
tarvolib::clsFZip& clsFZip() { return made(fzip); }

bool estaCreado(const char* nombre)
{
    const auto is = [nombre](const char* name) { return std::strcmp(nombre, name) == 0; };
    if (is("clsMensajes"))
        return mensajes != nullptr;
    if (is("clsCSQL"))
        return csql != nullptr;
    if (is("clsFFechas"))
        return ffechas != nullptr;
    if (is("clsFGen"))
        return fgen != nullptr;
    if (is("clsProfile"))
        return profile != nullptr;
    if (is("clsFZip"))
        return fzip != nullptr;
    return false;
}

void LiberaObjetosLibreria()
{
    csql.reset();
    ffechas.reset();
    fgen.reset();
    fzip.reset();
    profile.reset();
    mensajes.reset();
}

} // namespace app::Objetos
