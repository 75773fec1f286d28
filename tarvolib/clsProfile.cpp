#include "tarvolib/clsProfile.h"

#include "tarvolib/LibraryTitle.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

namespace tarvolib {

namespace mb = platform::mb;

namespace {

const QString kClass = QStringLiteral("clsProfile");

const platform::ErrorContext kErrorContext{platform::OwnerKind::ClassModule, kClass};
const platform::ErrorContext kModuleContext{platform::OwnerKind::Module, kClass};

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

bool hasWildcards(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The name a directory listing of `path` gives first, as the run time's Dir
// does: ordinary files only, or folders as well; "" when nothing matches.
// A last component with wildcards lists the matching entries of its folder.
QString listedName(const QString& path, bool withFolders)
{
    const QString native = platform::nativePath(path);
    if (native.isEmpty())
        return withFolders ? QStringLiteral(".") : QString();
    const bool trailing = native.endsWith(QLatin1Char('/'));

    const QFileInfo info(native);
    if (!trailing && hasWildcards(info.fileName())) {
        QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
        if (withFolders)
            filters |= QDir::Dirs;
        const QStringList names = QDir(info.path()).entryList({info.fileName()}, filters, QDir::Name);
        for (const QString& name : names) {
            const QFileInfo entry(QDir(info.path()).filePath(name));
            if (entry.isFile() || (withFolders && entry.isDir()))
                return name;
        }
        return QString();
    }

    if (trailing)
        return (withFolders && info.isDir()) ? QStringLiteral(".") : QString();
    if (info.isFile() || (withFolders && info.isDir()))
        return info.fileName();
    return QString();
}

// MkDir: only the last folder of the path.
void makeFolder(const QString& path)
{
    const QString native = platform::nativePath(path);
    if (native.isEmpty())
        throw platform::VbError(platform::vberr::PathNotFound);
    if (::mkdir(QFile::encodeName(native).constData(), 0777) == 0)
        return;
    if (errno == ENOENT || errno == ENOTDIR)
        throw platform::VbError(platform::vberr::PathNotFound);
    throw platform::VbError(platform::vberr::PathFileAccessError);
}

} // namespace

QString clsProfile::BrowseForFolder(std::int32_t /*hWndOwner*/, const QString& sPrompt, const QString& sInitDir) const
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("BrowseForFolder")), libraryTitle(),
                             [&](QString& result) {
                                 platform::FolderRequest request;
                                 request.title = sPrompt;
                                 request.initialFolder = sInitDir;
                                 result = platform::prompts().browseForFolder(request);
                             });
}

QString clsProfile::LeerIni(const QString& lpFileName, const QString& lpAppName, const QString& lpKeyName,
                            const platform::Variant& vDefault) const
{
    return platform::guarded(QString(), kModuleContext.closing("LeerIni"), libraryTitle(),
                             [&](QString& result) {
                                 result = platform::readIniValue(platform::nativePath(lpFileName), lpAppName,
                                                                 lpKeyName, platform::CStr(vDefault), 255);
                             });
}

void clsProfile::GuardarIni(const QString& lpFileName, const QString& lpAppName, const QString& lpKeyName,
                            const QString& lpString) const
{
    platform::guarded(kErrorContext.closing(QStringLiteral("GuardarIni")), libraryTitle(), [&] {
        platform::writeIniValue(platform::nativePath(lpFileName), lpAppName, lpKeyName, lpString);
    });
}

QString clsProfile::AñadirBackSlash(const QString& sPath) const
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("AñadirBackSlash")), libraryTitle(),
                             [&](QString& result) {
                                 result = sPath;
                                 if (!sPath.isEmpty() && !isSeparator(sPath.back()))
                                     result += QLatin1Char('\\');
                             });
}

QString clsProfile::QuitarBackSlash(const QString& sPath) const
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("QuitarBackSlash")), libraryTitle(),
                             [&](QString& result) {
                                 result = sPath;
                                 if (!sPath.isEmpty() && isSeparator(sPath.back()))
                                     result.chop(1);
                             });
}

QString clsProfile::RutadeArchivo(const QString& PathFile) const
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("RutadeArchivo")), libraryTitle(),
                             [&](QString& result) {
                                 const QString name = listedName(PathFile, false);
                                 result = AñadirBackSlash(PathFile.left(PathFile.size() - name.size()));
                             });
}

bool clsProfile::ExisteCarpeta(const QString& strPath, bool boCreaCarpeta, bool boMensaje) const
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("ExisteCarpeta")), libraryTitle(),
                             [&](bool& result) {
        if (!listedName(strPath, true).isEmpty()) {
            result = true;
            return;
        }
        if (!boCreaCarpeta)
            return;
        if (boMensaje) {
            const QString question = QStringLiteral("La carpeta \"") + strPath
                + QStringLiteral("\" no existe.\r\r¿Desea crearla?");
            if (platform::MsgBox(question, mb::OKCancel + mb::Question + mb::DefaultButton1, appOrigen_) != mb::OK)
                return;
        }
        makeFolder(strPath);
        if (!listedName(strPath, true).isEmpty()) {
            result = true;
            if (boMensaje)
                platform::MsgBox(QStringLiteral("Carpeta creada con éxito."), mb::OKOnly + mb::Information,
                                 appOrigen_);
        } else if (boMensaje) {
            platform::MsgBox(QStringLiteral("No ha sido posible crear la carpeta."), mb::OKOnly + mb::Critical,
                             appOrigen_);
        }
    });
}

} // namespace tarvolib
