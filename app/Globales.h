#pragma once
// The process-wide working state: one variable per key of the ini file
// "tarvo.ini" in the program folder, the connection string and the values
// the picker windows hand over. One reader (LeerIni<KEY>) and one writer
// (GuardarIni<KEY>) per key; a missing key, or one stored empty, keeps the
// variable's value, and a stored value that does not convert gives the
// variable the key's default (CargarValoresIniDefecto's; the zero date for
// CSULTIMAFECHA).
//
// USER is the last signed-in name, which the sign-in box proposes; rights
// follow the signed-in user (Sesion), never this variable or the ini file.

#include "platform/DateValue.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace app::Globales {

// The ini layout this program writes.
inline const QString kVersionIni = QStringLiteral("2.0.03");

// --- Keys of the ini file ------------------------------------------------
// [General]
inline QString VERSIONINI;
inline QString PATHBD;
inline QString PATHRECIBOS;
inline QString PATHEXPORT;
inline bool COMPRIMIR_REMESA = false;
inline QString USER;
inline QString EMPRESA;
inline QString CLIENTE;
inline QString CONTRATO;
inline bool MAY_APE = false;
inline bool MAY_NOM = false;
inline bool MAY_DOM = false;
inline std::uint8_t PROVINCIA = 0;
inline QString MUNICIPIO;
// [Seguridad]
inline bool COMPROBAR_VERSION = false;
inline QString PATHBACKUP;
inline bool CSAUTOMATICA = false;
inline std::int16_t CSMOMENTO = 0;
inline std::int16_t CSNUMMAX = 0;
inline platform::DateValue CSULTIMAFECHA;
// [Formularios]
inline QString PAGADORESFORMDEFECTO;
inline QString USUARIOSFORMDEFECTO;
inline QString USUARIOSFILTROESTADO;
inline std::int32_t COLORFONDOGRIDBLOQ = 0;
inline std::int32_t COLORFONDOCONTROLBLOQ = 0;
// [Remesa]
inline QString ARCHIVO_PREFIJO;
inline QString ARCHIVO_SUFIJO;
inline QString ARCHIVO_EXTENSION;
inline std::int16_t PLAZO_FECHA_CARGO = 0;

// --- State without a key ---------------------------------------------------
inline QString CadenaConexion;
inline QString RutaIni;
inline QString NifPagadorSeleccionado;
inline std::int32_t CodUsuarioSeleccionado = 0;
inline QString CodContratoSeleccionado;
// Answers of the numbering dialogs; "-1" is Cancel.
inline QString AnyoFacturaSeleccionado;
inline QString NumFacturaSeleccionado;
inline QString NumFacturaUsuarioSeleccionado;

// Every variable above back to its initial value (empty, 0, false, zero
// date), as at process start; nobody signed in.
void ResetWorkingState();

// program folder + separator + "tarvo.ini".
QString IniFilePath();

// One ini key: its name and section. The table lists every key in the order
// of the file's sections.
struct IniKey {
    QString name;
    QString section;
};
const std::vector<IniKey>& IniKeys();

// Reads, respectively writes, one key by name (as the named procedures
// below). An unknown name raises VbError 5.
void LeerIniClave(const QString& key);
void GuardarIniClave(const QString& key);

#define TARVO_INI_KEY(KEY) \
    inline void LeerIni##KEY() { LeerIniClave(QStringLiteral(#KEY)); } \
    inline void GuardarIni##KEY() { GuardarIniClave(QStringLiteral(#KEY)); }
TARVO_INI_KEY(VERSIONINI)
TARVO_INI_KEY(PATHBD)
TARVO_INI_KEY(PATHRECIBOS)
TARVO_INI_KEY(PATHEXPORT)
TARVO_INI_KEY(COMPRIMIR_REMESA)
TARVO_INI_KEY(USER)
TARVO_INI_KEY(EMPRESA)
TARVO_INI_KEY(CLIENTE)
TARVO_INI_KEY(CONTRATO)
TARVO_INI_KEY(MAY_APE)
TARVO_INI_KEY(MAY_NOM)
TARVO_INI_KEY(MAY_DOM)
TARVO_INI_KEY(PROVINCIA)
TARVO_INI_KEY(MUNICIPIO)
TARVO_INI_KEY(COMPROBAR_VERSION)
TARVO_INI_KEY(PATHBACKUP)
TARVO_INI_KEY(CSAUTOMATICA)
TARVO_INI_KEY(CSMOMENTO)
TARVO_INI_KEY(CSNUMMAX)
TARVO_INI_KEY(CSULTIMAFECHA)
TARVO_INI_KEY(PAGADORESFORMDEFECTO)
TARVO_INI_KEY(USUARIOSFORMDEFECTO)
TARVO_INI_KEY(USUARIOSFILTROESTADO)
TARVO_INI_KEY(COLORFONDOGRIDBLOQ)
TARVO_INI_KEY(COLORFONDOCONTROLBLOQ)
TARVO_INI_KEY(ARCHIVO_PREFIJO)
TARVO_INI_KEY(ARCHIVO_SUFIJO)
TARVO_INI_KEY(ARCHIVO_EXTENSION)
TARVO_INI_KEY(PLAZO_FECHA_CARGO)
#undef TARVO_INI_KEY

// Every default; PATHBD, USER and CSULTIMAFECHA stay as they are, and the
// three folders ("RECIBOS", "EXPORT", "BACKUP" + the native separator under
// the database's folder) are derived only when PATHBD is known.
void CargarValoresIniDefecto();
// The migration, then every key from the file; PATHBD and USER too unless
// origen is "Config", USER only while nobody is signed in. Errors end it
// with the standard report.
void CargarValoresIniciales(const QString& origen);
// Every key but VERSIONINI to the file; PATHBD and USER too unless origen is
// "Config".
void GuardarValoresIniciales(const QString& origen);
// Moves an older layout to "2.0.03".
void CambiosVersion2002();

// "major.minor.revision" of the program.
QString VersionAplicacion();
// Title + " - Versión: " + version + " [Rev. 002] (" + folder with a
// trailing separator + the program's name + ".exe)";
// empty after an error.
QString ArchiInformacion();

} // namespace app::Globales

namespace app::bdini {

// Deletes clave of seccion in fichero, or the whole section when clave is
// empty. Errors reach the caller.
void BorraIni(const QString& fichero, const QString& seccion, const QString& clave);

} // namespace app::bdini
