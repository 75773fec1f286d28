#include "shell/OpcionesCarpeta.h"

#include "app/AppTitle.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "tarvolib/clsProfile.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace shell::opciones {

namespace mb = platform::mb;
namespace vberr = platform::vberr;
using platform::vbErrorDescription;

SondeoCarpeta sondeaCarpeta(const QString& carpeta)
{
    SondeoCarpeta sondeo;
    const QString ruta = platform::nativePath(carpeta);
    if (ruta.contains(QChar(0))) {
        sondeo.estado = EstadoCarpeta::RutaIncorrecta;
        return sondeo;
    }
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat info {};
    if (::stat(nombre.constData(), &info) == 0) {
        sondeo.estado = S_ISDIR(info.st_mode) ? EstadoCarpeta::Existe : EstadoCarpeta::RutaIncorrecta;
        return sondeo;
    }
    switch (errno) {
    case ENOENT:
        sondeo.estado = EstadoCarpeta::NoExiste;
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        sondeo.estado = EstadoCarpeta::RutaIncorrecta;
        break;
    case EACCES:
    case EPERM:
        sondeo = {EstadoCarpeta::Error, vberr::PermissionDenied, vbErrorDescription(vberr::PermissionDenied)};
        break;
    case EIO:
        sondeo = {EstadoCarpeta::Error, vberr::DeviceIOError, vbErrorDescription(vberr::DeviceIOError)};
        break;
    default:
        sondeo = {EstadoCarpeta::Error, vberr::PathFileAccessError, vbErrorDescription(vberr::PathFileAccessError)};
        break;
    }
    return sondeo;
}

bool compruebaCarpeta(const QString& carpeta, const SondeaCarpeta& sondea)
{
    const SondeoCarpeta sondeo = sondea(carpeta);
    switch (sondeo.estado) {
    case EstadoCarpeta::Existe:
        return true;
    case EstadoCarpeta::NoExiste: {
        tarvolib::clsProfile profile;
        profile.setAppOrigen(app::appTitle());
        if (profile.ExisteCarpeta(carpeta, true, true))
            return true;
        platform::MsgBox(QStringLiteral("¡Seleccione o escriba una carpeta correcta!"), mb::Critical + mb::OKOnly,
                         app::appTitle());
        return false;
    }
    case EstadoCarpeta::RutaIncorrecta:
        platform::MsgBox(QStringLiteral("¡Ruta de red o nombre de carpeta incorrecto!"), mb::Critical + mb::OKOnly,
                         app::appTitle());
        return false;
    case EstadoCarpeta::Error:
        platform::MsgBox(QStringLiteral("Error ") + QString::number(sondeo.numero) + QStringLiteral(" - ")
                             + sondeo.descripcion,
                         mb::Critical + mb::OKOnly, QStringLiteral("Error al guardar valores..."));
        return true;
    }
    return true;
}

} // namespace shell::opciones
