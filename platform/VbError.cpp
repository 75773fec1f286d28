#include "platform/VbError.h"

namespace platform {

QString vbErrorDescription(std::int32_t number)
{
    switch (number) {
    case vberr::None: return {};
    case vberr::InvalidProcedureCall: return QStringLiteral("Argumento o llamada a procedimiento no válida");
    case vberr::Overflow: return QStringLiteral("Desbordamiento");
    case vberr::OutOfMemory: return QStringLiteral("Memoria insuficiente");
    case vberr::SubscriptOutOfRange: return QStringLiteral("El subíndice está fuera del intervalo");
    case vberr::DivisionByZero: return QStringLiteral("División por cero");
    case vberr::TypeMismatch: return QStringLiteral("No coinciden los tipos");
    case vberr::BadFileNameOrNumber: return QStringLiteral("Nombre o número de archivo incorrecto");
    case vberr::FileNotFound: return QStringLiteral("No se ha encontrado el archivo");
    case vberr::DeviceIOError: return QStringLiteral("Error de E/S de dispositivo");
    case vberr::FileAlreadyExists: return QStringLiteral("Ya existe el archivo");
    case vberr::PermissionDenied: return QStringLiteral("Permiso denegado");
    case vberr::PathFileAccessError: return QStringLiteral("Error de acceso a la ruta o el archivo");
    case vberr::PathNotFound: return QStringLiteral("No se ha encontrado la ruta de acceso");
    case vberr::ObjectVariableNotSet: return QStringLiteral("Variable de objeto o bloque With no establecido");
    case vberr::InvalidUseOfNull: return QStringLiteral("Uso no válido de Null");
    case vberr::ObjectUnloaded: return QStringLiteral("El objeto se ha descargado");
    case vberr::InvalidPropertyValue: return QStringLiteral("El valor de la propiedad no es válido");
    case vberr::InvalidPropertyArrayIndex: return QStringLiteral("Índice de matriz de propiedades no válido");
    case vberr::ObjectRequired: return QStringLiteral("Se requiere un objeto");
    case vberr::ObjectDoesNotSupportMember: return QStringLiteral("El objeto no admite esta propiedad o método");
    case vberr::InvalidPicture: return QStringLiteral("Imagen no válida");
    case vberr::PrinterError: return QStringLiteral("Error de impresora");
    case vberr::NoCurrentRecord:
        return QStringLiteral("BOF o EOF es True, o el actual registro se eliminó; la operación solicitada requiere un registro actual.");
    default: return QStringLiteral("Error definido por la aplicación o por el objeto");
    }
}

VbError::VbError(std::int32_t number, const QString& description, const QString& source)
    : std::runtime_error((description.isEmpty() ? vbErrorDescription(number) : description).toStdString()),
      number_(number),
      description_(description.isEmpty() ? vbErrorDescription(number) : description),
      source_(source)
{
}

VbError runtimeError(std::int32_t number, const QString& detail)
{
    const QString text = vbErrorDescription(number);
    return VbError(number, detail.isEmpty() ? text : text + QStringLiteral(": ") + detail);
}

} // namespace platform
