/*
 * Chooses the file a receipt remittance is written to. CarpetaRecibos settles the folder: the
 * configured one, or RECIBOS under the program folder, checked and created when missing.
 * NombreFicheroRemesa builds prefix, today's date and suffix, offers a rename, and loops until the
 * path is free or a replacement is confirmed twice. The result is kept in the shared
 * RutaFicheroRemesa. ParteDelPeriodo builds an underscore, month and year piece for periodic
 * billing runs, and nombreFicheroAdmitido checks a typed name.
 */
#include "invoices/NombreFicheroRemesa.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"

#include "platform/Clock.h"
#include "platform/ControlCharacters.h"
#include "platform/Conversions.h"
#include "platform/FileNames.h"
#include "platform/ErrorReport.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFileInfo>

namespace invoices::Recibos {

namespace mb = platform::mb;
using platform::Variant;

namespace {

const QString kPideNombre =
    QStringLiteral("Escriba un nombre correcto de fichero sin la extensión (ej.: \"nombre_fichero\")");

} // namespace

// `elegida` gets the cleaned path before any check, so it is set even when a later check throws.
// Failures throw VbError.
QString CarpetaRecibos(QString* elegida)
{
    app::Globales::LeerIniPATHRECIBOS();
    QString carpeta = app::Globales::PATHRECIBOS;
    if (carpeta.isEmpty())
        carpeta = platform::appendSeparator(platform::programFolder()) + QStringLiteral("RECIBOS/");
    const QString ruta = platform::nativePath(carpeta);
    if (elegida)
        *elegida = QDir::cleanPath(ruta);
    // Control characters and *?"<>| are rejected before the disk is touched.
    static const QString prohibidos = QStringLiteral("*?\"<>|");
    for (const QChar c : ruta)
        if (platform::isControlCharacter(c) || prohibidos.contains(c))
            throw platform::VbError(platform::vberr::BadFileNameOrNumber);
    const QFileInfo info(ruta);
    // An existing non-directory fails, as does a missing parent; mkdir creates only the last
    // level.
    if (!info.isDir()) {
        if (info.exists())
            throw platform::VbError(platform::vberr::PathFileAccessError);
        const QString limpia = QDir::cleanPath(ruta);
        if (!QFileInfo(QFileInfo(limpia).absolutePath()).isDir())
            throw platform::VbError(platform::vberr::PathNotFound);
        if (!QDir().mkdir(limpia))
            throw platform::VbError(platform::vberr::PathFileAccessError);
    }
    // Only after success is the folder written back to the global, the default included when the
    // setting was empty.
    app::Globales::PATHRECIBOS = carpeta;
    return platform::appendSeparator(ruta);
}

namespace {

// A bare name from the rename box; asks again, empty, until one is given.
QString pideNombre(const QString& propuesto)
{
    // The loop ends only on an admitted name. After a rejection the box reopens empty instead of
    // repeating the proposal.
    QString defecto = propuesto;
    for (;;) {
        const QString nombre = platform::InputBox(kPideNombre, QStringLiteral("Nombre del Fichero"), defecto).trimmed();
        if (nombreFicheroAdmitido(nombre))
            return nombre;
        defecto.clear();
    }
}

bool reemplazarPorNombre(const QFileInfo& fichero)
{
    // First confirmation, with No as the default button.
    return platform::MsgBox(QStringLiteral("¡El fichero \"") + fichero.fileName() + QStringLiteral("\" ya existe.") + u'\r' +
                                u'\r' + QStringLiteral("¿Desea reemplazarlo?"),
                            mb::YesNo + mb::Exclamation + mb::DefaultButton2, app::appTitle()) == mb::Yes;
}

bool reemplazarConTamanyoYFecha(const QString& ruta, const QFileInfo& fichero)
{
    const platform::DateValue fecha(fichero.lastModified());
    // Second confirmation, showing size and date; NombreFicheroRemesa replaces only when both
    // answers are Yes.
    return platform::MsgBox(QStringLiteral("El fichero ya existe: ") + u'\r' + u'\r' + QStringLiteral("   Nombre fichero: ") +
                                ruta + u'\r' + QStringLiteral("   Tamaño actual: ") + QString::number(fichero.size()) +
                                QStringLiteral(" bytes.") + u'\r' + QStringLiteral("   Fecha: ") +
                                platform::dateText(fecha) + u'\r' + u'\r' +
                                QStringLiteral("Si continua con el proceso el fichero será reemplazado.") + u'\r' + u'\r' +
                                QStringLiteral("¿Desea continuar?"),
                            mb::YesNo + mb::Exclamation + mb::DefaultButton2, app::appTitle()) == mb::Yes;
}

} // namespace

QString& RutaFicheroRemesa()
{
    // One process-wide path, written twice by NombreFicheroRemesa: once before the prompts and
    // again with the final choice.
    static QString ruta;
    return ruta;
}

QString ParteDelPeriodo(const ClaveFacturacion& clave)
{
    // An invoice number that Val reads as 0 adds nothing to the name.
    if (platform::Val(clave.NUM_FACT) == 0)
        return {};
    const tarvolib::clsCSQL& csql = app::Objetos::clsCSQL();
    const QString criterio = app::FBDatos::CriterioEmpresaContrato(clave.COD_EMPRESA, clave.COD_CTO) +
                             QStringLiteral(" AND ANYO_FACT=") + csql.Conv_String(clave.ANYO_FACT) +
                             QStringLiteral(" AND NUM_FACT =") + csql.Conv_String(clave.NUM_FACT);
    const Variant tipo = app::FBDatos::DLookup(QStringLiteral("TPERFACT_FACT"), QStringLiteral("FACTURACION"), criterio);
    // Only runs whose TPERFACT_FACT is 1 get a period piece; Null or any other type gives empty.
    if (tipo.isNull() || platform::CDbl(tipo) != 1)
        return {};
    const Variant anyo = app::FBDatos::DLookup(QStringLiteral("AÑOP_FACT"), QStringLiteral("FACTURACION"), criterio);
    const QString año = anyo.isNull() ? QString() : platform::CStr(anyo);
    if (año.isEmpty())
        return {};
    const Variant mes = app::FBDatos::DLookup(QStringLiteral("MES_FACT"), QStringLiteral("FACTURACION"), criterio);
    // A Null month becomes 0 before it reaches mes_letra.
    const auto nMes = static_cast<std::uint8_t>(mes.isNull() ? 0 : platform::CByte(mes));
    const QString corto = app::Objetos::clsFFechas().mes_letra(nMes).left(3).trimmed();
    // Without a usable month text (empty or "---") the piece is "_" plus the year alone. Otherwise
    // it is "_" plus the month text's first three characters, trimmed, and the year.
    if (corto.isEmpty() || corto == QLatin1String("---"))
        return QStringLiteral("_") + año;
    return QStringLiteral("_") + corto + año;
}

bool nombreFicheroAdmitido(const QString& nombre)
{
    // The name must be non-empty, a single name piece and a safe file name.
    return !nombre.isEmpty() && platform::isFileNamePiece(nombre) && platform::isSafeFileName(nombre);
}

QString NombreFicheroRemesa(const QString& inicio, const QString& fin, QString& extension)
{
    QString carpeta;
    try {
        carpeta = CarpetaRecibos();
    } catch (const std::exception& error) {
        // A bad character in the folder gets its own message pointing to the options; any other
        // error shows its number and description. Both cases return empty.
        const platform::VbError vb = platform::asVbError(error);
        if (vb.number() == platform::vberr::BadFileNameOrNumber)
            platform::MsgBox(QStringLiteral("Proceso cancelado: Error al crear la carpeta. Comprueba el nombre de la carpeta "
                                            "en la seccion \"Opciones\" del programa."),
                             mb::Critical, app::appTitle());
        else
            platform::MsgBox(QStringLiteral("Nº ") + QString::number(vb.number()) + u'\r' + vb.description(), mb::Critical,
                             app::appTitle());
        return {};
    }
    // `extension` is in-out: empty becomes PR1, and the caller sees it.
    if (extension.isEmpty())
        extension = QStringLiteral("PR1");

    // The name is `inicio`, eight digits of today's date as yyyyMMdd, then `fin`.
    const QString generado = inicio + platform::Date().date().toString(QStringLiteral("yyyyMMdd")) + fin;
    // Codes and settings make the name: it must stay a file of the folder.
    if (!platform::isSafeFileName(generado + u'.' + extension)) {
        const platform::VbError vb(platform::vberr::BadFileNameOrNumber);
        platform::MsgBox(QStringLiteral("Nº ") + QString::number(vb.number()) + u'\r' + vb.description(), mb::Critical,
                         app::appTitle());
        return {};
    }
    QString ruta = carpeta + generado + u'.' + extension;
    // Stored before the prompts, so the shared path holds the generated name while the dialogs are
    // open.
    RutaFicheroRemesa() = ruta;

    QString propuesto = generado;
    bool renombrar = platform::MsgBox(QStringLiteral("La remesa de recibos será grabada en el siguiente fichero: ") + u'\r' +
                                          u'\r' + ruta + u'\r' + u'\r' + QStringLiteral("¿Desea modificar el nombre del fichero?"),
                                      mb::YesNo + mb::Question, app::appTitle()) == mb::Yes;
    // After the first pass `renombrar` is forced true, so declining a replacement asks for another
    // name, proposed from the last one.
    for (;; renombrar = true) {
        if (renombrar) {
            propuesto = pideNombre(propuesto);
            ruta = carpeta + propuesto + u'.' + extension;
        }
        const QFileInfo existente(ruta);
        if (!existente.exists())
            break;
        // && short-circuits: the detailed second dialog appears only after a Yes to the first.
        if (reemplazarPorNombre(existente) && reemplazarConTamanyoYFecha(ruta, existente))
            break;
    }
    // The final path, renamed or replaced, overwrites the earlier value.
    RutaFicheroRemesa() = ruta;
    return ruta;
}

} // namespace invoices::Recibos
