#pragma once
// The check of a folder typed in the options window: the file system is
// asked about the path, a missing folder may be created after the library's
// question, and a path that cannot be a folder is refused.
//
// Paths may be written with "\" or "/" (file-system work sees "/").

#include <QString>
#include <cstdint>
#include <functional>

namespace shell::opciones {

enum class EstadoCarpeta {
    Existe,         // an existing folder
    NoExiste,       // nothing there (the parent folders may be missing too)
    RutaIncorrecta, // names a file, or the file system refuses the name
    Error,          // any other failure (numero, descripcion)
};

struct SondeoCarpeta {
    EstadoCarpeta estado = EstadoCarpeta::Existe;
    std::int32_t numero = 0;
    QString descripcion;
};

// What the file system says of the path. Permission refused: error 70
// "Permiso denegado"; an input/output failure: 57; anything else: 75.
SondeoCarpeta sondeaCarpeta(const QString& carpeta);

using SondeaCarpeta = std::function<SondeoCarpeta(const QString& carpeta)>;

// True when the folder may be saved:
// - an existing folder;
// - a missing one that the library's ExisteCarpeta (creation and messages
//   on) creates; else the critical box "¡Seleccione o escriba una carpeta
//   correcta!" and false;
// - a path that cannot be a folder: critical "¡Ruta de red o nombre de
//   carpeta incorrecto!" and false;
// - any other failure: critical "Error " + number + " - " + description,
//   titled "Error al guardar valores...", and true (the save goes on).
// The other boxes are titled with the application title.
bool compruebaCarpeta(const QString& carpeta, const SondeaCarpeta& sondea = sondeaCarpeta);

} // namespace shell::opciones
