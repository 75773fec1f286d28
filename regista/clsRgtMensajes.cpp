/*
 * Builds the version texts of the library's version class. ArchiVersion splits the built version
 * string on dots and keeps three of its four parts, and ArchiInformacion joins the title, that
 * version and the folder the library file sits in. The folder comes from a replaceable function
 * kept in a function-local static; while that function is empty, the dynamic loader is asked which
 * file holds libraryVersion.
 */
#include "regista/clsRgtMensajes.h"

#include "regista/LibraryVersion.h"
#include "regista/NavigatorTypes.h"

#include "platform/ErrorReport.h"
#include "platform/VbError.h"

#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace regista {

namespace {

std::function<QString()>& folderSource()
{
    static std::function<QString()> source;
    return source;
}

// A part of the four-part version as a plain number ("09" reads 9).
QString versionPart(const QStringList& parts, int index)
{
    // A missing part reads 0, and so does one that is not a number, so a version string "1.0"
    // gives "1.0.0".
    if (index >= parts.size())
        return QStringLiteral("0");
    bool ok = false;
    const int value = parts.at(index).trimmed().toInt(&ok);
    return QString::number(ok ? value : 0);
}

} // namespace

QString loadedLibraryFolder()
{
    Dl_info info{};
    // dladdr finds the loaded object containing the address of libraryVersion, so the folder is
    // that of the library file rather than that of the program.
    if (dladdr(reinterpret_cast<void*>(&libraryVersion), &info) == 0 || !info.dli_fname)
        throw platform::VbError(platform::vberr::FileNotFound);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

void setLibraryFolderSource(std::function<QString()> source) { folderSource() = std::move(source); }

QString clsRgtMensajes::ArchiVersion() const
{
    const QStringList parts = libraryVersion().split(QLatin1Char('.'));
    return versionPart(parts, 0) + QLatin1Char('.') + versionPart(parts, 1) + QLatin1Char('.')
        + versionPart(parts, 3);
}

QString clsRgtMensajes::ArchiInformacion() const
{
    const QString closing = platform::procedureClosing(QStringLiteral("ArchiInformacion"),
                                                       platform::OwnerKind::ClassModule,
                                                       QStringLiteral("clsRgtMensajes"));
    return platform::guarded(QString(), closing, kLibraryTitle, [&](QString& result) {
        QString folder = folderSource() ? folderSource()() : loadedLibraryFolder();
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        result = kLibraryTitle + QStringLiteral(" - ") + QStringLiteral("Versión: ") + ArchiVersion()
            + QStringLiteral(" (") + folder + QStringLiteral("Regista") + QStringLiteral(".ocx)");
    });
}

} // namespace regista
