#include "tarvolib/clsFZip.h"

#include "tarvolib/LibraryTitle.h"
#include "tarvolib/clsProfile.h"

#include "platform/Clock.h"
#include "platform/DateFunctions.h"
#include "platform/ErrorReport.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/ZipArchive.h"

#include <QFileInfo>
#include <QStringList>
#include <QThread>

namespace tarvolib {

namespace mb = platform::mb;

namespace {

constexpr int kReadableNames = 99; // entries 0 to 98
constexpr qint64 kWaitMilliseconds = 500;

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Half a second of the installed clock with the hourglass up and events
// handled. Only forward steps of the clock count, so the wait ends across
// midnight and when the clock is set back.
void waitHalfSecond()
{
    platform::WaitCursor hourglass;
    qint64 last = platform::toMilliseconds(platform::clock().now());
    qint64 elapsed = 0;
    while (elapsed < kWaitMilliseconds) {
        platform::processEvents();
        QThread::yieldCurrentThread();
        const qint64 now = platform::toMilliseconds(platform::clock().now());
        if (now > last)
            elapsed += now - last;
        last = now;
    }
}

// The work of GenerarZip, with its own error handling.
QString GenerarZipA(const QString& strNombreFicheroZip, const QString& strRutaSalida,
                    const ZIPnames& NombresFicheros1, const QString& appOrigen)
{
    return platform::guarded(QString(),
                             platform::ErrorContext(platform::OwnerKind::Module,
                                                    QStringLiteral("fZip")).closing("GenerarZipA"),
                             libraryTitle(), [&](QString& result) {
        const clsProfile profile;
        const QString outputPath = platform::nativePath(
            strRutaSalida.isEmpty() ? strNombreFicheroZip
                                    : profile.AñadirBackSlash(strRutaSalida) + strNombreFicheroZip);

        if (strNombreFicheroZip.isEmpty()) {
            platform::MsgBox(QStringLiteral("Debe indicar un nombre de fichero correcto."),
                             mb::OKOnly + mb::Exclamation, libraryTitle());
            return;
        }
        if (!strRutaSalida.isEmpty() && !QFileInfo(platform::nativePath(strRutaSalida)).isDir()) {
            platform::MsgBox(QStringLiteral("La carpeta de salida ") + quoted(strRutaSalida)
                                 + QStringLiteral(" no existe. Debe indicar una carpeta válida donde guardar el "
                                                  "fichero comprimido."),
                             mb::OKOnly + mb::Exclamation, appOrigen);
            return;
        }
        if (QFileInfo(outputPath).isFile()) {
            platform::MsgBox(
                QStringLiteral("Ya existe un fichero con el mismo nombre en la misma carpeta. Si continúa el "
                               "fichero será reemplazado.\rSi desea conservar el fichero antiguo cámbielo de "
                               "nombre o de ubilicación antes de continuar...\r\r       Pulse \"Aceptar\" para "
                               "continuar..."),
                mb::OKOnly + mb::Exclamation, appOrigen);
        }

        QStringList files;
        for (int i = 0; i < kReadableNames && !NombresFicheros1.s[static_cast<size_t>(i)].isEmpty(); ++i)
            files << platform::nativePath(NombresFicheros1.s[static_cast<size_t>(i)]);
        if (files.isEmpty()) {
            platform::MsgBox(QStringLiteral("No hay fichero para comprimir."), mb::OKOnly + mb::Exclamation,
                             appOrigen);
            return;
        }
        for (const QString& file : files) {
            if (!QFileInfo(file).isFile())
                throw platform::VbError(platform::vberr::FileNotFound,
                                        platform::vbErrorDescription(platform::vberr::FileNotFound)
                                            + QLatin1Char(' ') + quoted(file));
        }

        QString reason;
        const bool written = platform::writeZipArchive(outputPath, files, &reason);
        waitHalfSecond();
        if (!written)
            throw platform::VbError(75, reason);
        if (QFileInfo(outputPath).isFile())
            result = outputPath;
    });
}

} // namespace

QString clsFZip::GenerarZip(const QString& strNombreFicheroZip, const QString& strRutaSalida,
                            const ZIPnames& NombresFicheros1) const
{
    return platform::guarded(QString(),
                             platform::ErrorContext(platform::OwnerKind::ClassModule,
                                                    QStringLiteral("clsFZip")).closing("GenerarZip"),
                             libraryTitle(), [&](QString& result) {
                                 result = GenerarZipA(strNombreFicheroZip, strRutaSalida, NombresFicheros1,
                                                      appOrigen_);
                             });
}

} // namespace tarvolib
