#include "app/Globales.h"

#include "app/AppTitle.h"
#include "app/Sesion.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/VbError.h"
#include "tarvolib/clsFGen.h"
#include "tarvolib/clsProfile.h"

#include "Versions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <variant>

namespace app::Globales {

namespace {

using platform::Variant;

// Where a key's value lives; the kind decides its text form and conversion.
enum class Kind { Text, Boolean, Byte, Integer, Whole, Long, Date };

struct KeyDef {
    const char* name;
    const char* section;
    Kind kind;
    void* variable;
    // The key's default as stored text, taken when the stored value does not
    // convert (kinds other than Text; the date's is the zero date).
    const char* fallback = "";
};

const std::vector<KeyDef>& keyTable()
{
    static const std::vector<KeyDef> table = {
        {"VERSIONINI", "General", Kind::Text, &VERSIONINI},
        {"PATHBD", "General", Kind::Text, &PATHBD},
        {"PATHRECIBOS", "General", Kind::Text, &PATHRECIBOS},
        {"PATHEXPORT", "General", Kind::Text, &PATHEXPORT},
        {"COMPRIMIR_REMESA", "General", Kind::Boolean, &COMPRIMIR_REMESA, "False"},
        {"USER", "General", Kind::Text, &USER},
        {"EMPRESA", "General", Kind::Text, &EMPRESA},
        {"CLIENTE", "General", Kind::Text, &CLIENTE},
        {"CONTRATO", "General", Kind::Text, &CONTRATO},
        {"MAY_APE", "General", Kind::Boolean, &MAY_APE, "True"},
        {"MAY_NOM", "General", Kind::Boolean, &MAY_NOM, "True"},
        {"MAY_DOM", "General", Kind::Boolean, &MAY_DOM, "True"},
        {"PROVINCIA", "General", Kind::Byte, &PROVINCIA, "1"},
        {"MUNICIPIO", "General", Kind::Text, &MUNICIPIO},
        {"COMPROBAR_VERSION", "Seguridad", Kind::Boolean, &COMPROBAR_VERSION, "True"},
        {"PATHBACKUP", "Seguridad", Kind::Text, &PATHBACKUP},
        {"CSAUTOMATICA", "Seguridad", Kind::Boolean, &CSAUTOMATICA, "True"},
        {"CSMOMENTO", "Seguridad", Kind::Integer, &CSMOMENTO, "2"},
        {"CSNUMMAX", "Seguridad", Kind::Integer, &CSNUMMAX, "5"},
        {"CSULTIMAFECHA", "Seguridad", Kind::Date, &CSULTIMAFECHA},
        {"PAGADORESFORMDEFECTO", "Formularios", Kind::Text, &PAGADORESFORMDEFECTO},
        {"USUARIOSFORMDEFECTO", "Formularios", Kind::Text, &USUARIOSFORMDEFECTO},
        {"USUARIOSFILTROESTADO", "Formularios", Kind::Text, &USUARIOSFILTROESTADO},
        {"COLORFONDOGRIDBLOQ", "Formularios", Kind::Long, &COLORFONDOGRIDBLOQ, "16777152"},
        {"COLORFONDOCONTROLBLOQ", "Formularios", Kind::Long, &COLORFONDOCONTROLBLOQ, "16777152"},
        {"ARCHIVO_PREFIJO", "Remesa", Kind::Text, &ARCHIVO_PREFIJO},
        {"ARCHIVO_SUFIJO", "Remesa", Kind::Text, &ARCHIVO_SUFIJO},
        {"ARCHIVO_EXTENSION", "Remesa", Kind::Text, &ARCHIVO_EXTENSION},
        {"PLAZO_FECHA_CARGO", "Remesa", Kind::Whole, &PLAZO_FECHA_CARGO, "5"},
    };
    return table;
}

const KeyDef& findKey(const QString& key)
{
    for (const KeyDef& def : keyTable()) {
        if (key == QLatin1String(def.name))
            return def;
    }
    throw platform::VbError(platform::vberr::InvalidProcedureCall);
}

QString textOf(const KeyDef& def)
{
    switch (def.kind) {
    case Kind::Text:
        return *static_cast<QString*>(def.variable);
    case Kind::Boolean:
        return *static_cast<bool*>(def.variable) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Byte:
        return QString::number(*static_cast<std::uint8_t*>(def.variable));
    case Kind::Integer:
    case Kind::Whole:
        return QString::number(*static_cast<std::int16_t*>(def.variable));
    case Kind::Long:
        return QString::number(*static_cast<std::int32_t*>(def.variable));
    case Kind::Date:
        return platform::dateText(*static_cast<platform::DateValue*>(def.variable));
    }
    return {};
}

// Converts first and assigns only when the conversion succeeded.
void assignFromText(const KeyDef& def, const QString& text)
{
    const Variant value(text);
    switch (def.kind) {
    case Kind::Text:
        *static_cast<QString*>(def.variable) = text;
        break;
    case Kind::Boolean:
        *static_cast<bool*>(def.variable) = platform::CBool(value);
        break;
    case Kind::Byte:
        *static_cast<std::uint8_t*>(def.variable) = platform::CByte(value);
        break;
    case Kind::Integer:
        *static_cast<std::int16_t*>(def.variable) = platform::CInt(value);
        break;
    case Kind::Whole:
        *static_cast<std::int16_t*>(def.variable) = platform::CInt(Variant(std::trunc(platform::CDbl(value))));
        break;
    case Kind::Long:
        *static_cast<std::int32_t*>(def.variable) = platform::CLng(value);
        break;
    case Kind::Date:
        *static_cast<platform::DateValue*>(def.variable) = platform::CDate(value);
        break;
    }
}

// A stored value that does not convert (13, 6) gives the key its default,
// so one bad line does not keep the keys after it from loading.
void assignOrFallBack(const KeyDef& def, const QString& text)
{
    try {
        assignFromText(def, text);
    } catch (const platform::VbError& error) {
        if (error.number() != platform::vberr::TypeMismatch && error.number() != platform::vberr::Overflow)
            throw;
        if (def.kind == Kind::Date)
            *static_cast<platform::DateValue*>(def.variable) = platform::DateValue();
        else
            assignFromText(def, QString::fromLatin1(def.fallback));
    }
}

tarvolib::clsProfile& profile()
{
    static tarvolib::clsProfile instance;
    instance.setAppOrigen(appTitle());
    return instance;
}

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("Globales")};

// The reading order of CargarValoresIniciales (without PATHBD and USER).
const char* const kReadOrder[] = {
    "EMPRESA", "CLIENTE", "CONTRATO", "PATHRECIBOS", "PATHEXPORT", "COMPRIMIR_REMESA", "MAY_APE",
    "MAY_NOM", "MAY_DOM", "COMPROBAR_VERSION", "PATHBACKUP", "CSAUTOMATICA", "CSMOMENTO", "CSNUMMAX",
    "CSULTIMAFECHA", "PROVINCIA", "MUNICIPIO", "PAGADORESFORMDEFECTO", "USUARIOSFORMDEFECTO",
    "USUARIOSFILTROESTADO", "COLORFONDOGRIDBLOQ", "COLORFONDOCONTROLBLOQ", "ARCHIVO_PREFIJO",
    "ARCHIVO_SUFIJO", "ARCHIVO_EXTENSION", "PLAZO_FECHA_CARGO",
};

// The writing order of GuardarValoresIniciales (without PATHBD and USER).
const char* const kWriteOrder[] = {
    "COMPROBAR_VERSION", "EMPRESA", "CLIENTE", "CONTRATO", "PATHRECIBOS", "PATHEXPORT",
    "COMPRIMIR_REMESA", "MAY_APE", "MAY_NOM", "MAY_DOM", "PATHBACKUP", "CSAUTOMATICA", "CSMOMENTO",
    "CSNUMMAX", "CSULTIMAFECHA", "PROVINCIA", "MUNICIPIO", "PAGADORESFORMDEFECTO",
    "USUARIOSFORMDEFECTO", "USUARIOSFILTROESTADO", "COLORFONDOGRIDBLOQ", "COLORFONDOCONTROLBLOQ",
    "ARCHIVO_PREFIJO", "ARCHIVO_SUFIJO", "ARCHIVO_EXTENSION", "PLAZO_FECHA_CARGO",
};

const QString kConfig = QStringLiteral("Config");
const QString kMissing = QStringLiteral("KKK");

} // namespace

void ResetWorkingState()
{
    for (const KeyDef& def : keyTable()) {
        switch (def.kind) {
        case Kind::Text: *static_cast<QString*>(def.variable) = QString(); break;
        case Kind::Boolean: *static_cast<bool*>(def.variable) = false; break;
        case Kind::Byte: *static_cast<std::uint8_t*>(def.variable) = 0; break;
        case Kind::Integer:
        case Kind::Whole: *static_cast<std::int16_t*>(def.variable) = 0; break;
        case Kind::Long: *static_cast<std::int32_t*>(def.variable) = 0; break;
        case Kind::Date: *static_cast<platform::DateValue*>(def.variable) = platform::DateValue(); break;
        }
    }
    CadenaConexion.clear();
    RutaIni.clear();
    NifPagadorSeleccionado.clear();
    CodUsuarioSeleccionado = 0;
    CodContratoSeleccionado.clear();
    AnyoFacturaSeleccionado.clear();
    NumFacturaSeleccionado.clear();
    NumFacturaUsuarioSeleccionado.clear();
    Sesion::Termina();
}

QString IniFilePath()
{
    return platform::programFolder() + QDir::separator() + QStringLiteral("tarvo.ini");
}

const std::vector<IniKey>& IniKeys()
{
    static const std::vector<IniKey> keys = [] {
        std::vector<IniKey> out;
        for (const KeyDef& def : keyTable())
            out.push_back({QString::fromLatin1(def.name), QString::fromLatin1(def.section)});
        return out;
    }();
    return keys;
}

void LeerIniClave(const QString& key)
{
    const KeyDef& def = findKey(key);
    const QString text = profile().LeerIni(IniFilePath(), QString::fromLatin1(def.section), key, Variant(textOf(def)));
    assignOrFallBack(def, text);
}

void GuardarIniClave(const QString& key)
{
    const KeyDef& def = findKey(key);
    const QString text = def.variable == &VERSIONINI ? kVersionIni : textOf(def);
    profile().GuardarIni(IniFilePath(), QString::fromLatin1(def.section), key, text);
}

void CargarValoresIniDefecto()
{
    platform::guarded(kErrorContext.closing("CargarValoresIniDefecto"), appTitle(), [] {
        VERSIONINI = QStringLiteral("1.0.00");
        if (!PATHBD.isEmpty()) {
            tarvolib::clsProfile& p = profile();
            const QString folder = p.AñadirBackSlash(p.RutadeArchivo(PATHBD));
            const QChar separator = QDir::separator();
            PATHRECIBOS = folder + QStringLiteral("RECIBOS") + separator;
            PATHEXPORT = folder + QStringLiteral("EXPORT") + separator;
            PATHBACKUP = folder + QStringLiteral("BACKUP") + separator;
        }
        COMPRIMIR_REMESA = false;
        EMPRESA.clear();
        CLIENTE.clear();
        CONTRATO.clear();
        MAY_APE = true;
        MAY_NOM = true;
        MAY_DOM = true;
        PROVINCIA = 1;
        MUNICIPIO.clear();
        COMPROBAR_VERSION = true;
        CSAUTOMATICA = true;
        CSMOMENTO = 2;
        CSNUMMAX = 5;
        PAGADORESFORMDEFECTO = QStringLiteral("frmPAGADORES_LISTADO");
        USUARIOSFORMDEFECTO = QStringLiteral("frmUSUARIOS_LISTADO");
        USUARIOSFILTROESTADO = QStringLiteral("ALTA");
        COLORFONDOGRIDBLOQ = 0xFFFFC0;
        COLORFONDOCONTROLBLOQ = 0xFFFFC0;
        ARCHIVO_PREFIJO = QStringLiteral("REC");
        ARCHIVO_SUFIJO.clear();
        ARCHIVO_EXTENSION = QStringLiteral("PR1");
        PLAZO_FECHA_CARGO = 5;
    });
}

void CargarValoresIniciales(const QString& origen)
{
    platform::guarded(kErrorContext.closing("CargarValoresIniciales"), appTitle(), [&] {
        CambiosVersion2002();
        for (const char* key : kReadOrder)
            LeerIniClave(QString::fromLatin1(key));
        if (origen != kConfig) {
            LeerIniPATHBD();
            // While someone is signed in USER stays that user's name.
            if (!Sesion::Iniciada())
                LeerIniUSER();
        }
    });
}

void GuardarValoresIniciales(const QString& origen)
{
    platform::guarded(kErrorContext.closing("GuardarValoresIniciales"), appTitle(), [&] {
        for (const char* key : kWriteOrder)
            GuardarIniClave(QString::fromLatin1(key));
        if (origen != kConfig) {
            GuardarIniPATHBD();
            GuardarIniUSER();
        }
    });
}

void CambiosVersion2002()
{
    platform::guarded(kErrorContext.closing("CambiosVersion2002"), appTitle(), [] {
        const QString file = IniFilePath();
        tarvolib::clsProfile& p = profile();
        const QString general = QStringLiteral("General");

        LeerIniVERSIONINI();
        if (VERSIONINI == kVersionIni)
            return;

        QString value = p.LeerIni(file, general, QStringLiteral("COMPROBAR_VERSION"), Variant(kMissing));
        if (value != kMissing) {
            COMPROBAR_VERSION = tarvolib::clsFGen().CBolNum(Variant(value)) != 0;
            GuardarIniCOMPROBAR_VERSION();
            bdini::BorraIni(file, general, QStringLiteral("COMPROBAR_VERSION"));
        }

        value = p.LeerIni(file, general, QStringLiteral("PATHBACKUP"), Variant(kMissing));
        if (value != kMissing) {
            PATHBACKUP = value;
            GuardarIniPATHBACKUP();
            bdini::BorraIni(file, general, QStringLiteral("PATHBACKUP"));
        }

        value = p.LeerIni(file, general, QStringLiteral("PROVINCIA"), Variant(kMissing));
        if (value != kMissing) {
            if (platform::IsNumeric(Variant(value))) {
                PROVINCIA = platform::CByte(Variant(value));
                GuardarIniPROVINCIA();
            } else {
                bdini::BorraIni(file, general, QStringLiteral("PROVINCIA"));
            }
        }

        value = p.LeerIni(file, general, QStringLiteral("MUNICIPIO"), Variant(kMissing));
        if (value != kMissing) {
            if (platform::IsNumeric(Variant(value))) {
                MUNICIPIO = platform::CStr(Variant(platform::CDbl(Variant(value))));
                GuardarIniMUNICIPIO();
            } else {
                bdini::BorraIni(file, general, QStringLiteral("MUNICIPIO"));
            }
        }

        GuardarIniVERSIONINI();
        VERSIONINI = kVersionIni;
    });
}

QString VersionAplicacion()
{
    return QString::number(versions::kProgramMajor) + QLatin1Char('.') + QString::number(versions::kProgramMinor)
        + QLatin1Char('.') + QString::number(versions::kProgramRevision);
}

QString ArchiInformacion()
{
    return platform::guarded(QString(), kErrorContext.closing("ArchiInformacion"), appTitle(), [](QString& result) {
        QString folder = platform::programFolder();
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
            folder += QDir::separator();
        const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        result = appTitle() + QStringLiteral(" - ") + QStringLiteral("Versión: ") + VersionAplicacion()
            + QStringLiteral(" [Rev. ") + QStringLiteral("002") + QStringLiteral("]") + QStringLiteral(" (")
            + folder + exe + QStringLiteral(".exe)");
    });
}

} // namespace app::Globales

namespace app::bdini {

void BorraIni(const QString& fichero, const QString& seccion, const QString& clave)
{
    const QString path = platform::nativePath(fichero);
    if (!clave.isEmpty())
        platform::deleteIniKey(path, seccion, clave);
    else
        platform::deleteIniSection(path, seccion);
}

} // namespace app::bdini
