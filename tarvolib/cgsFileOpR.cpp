#include "tarvolib/cgsFileOpR.h"

#include "tarvolib/LibraryTitle.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"

#include <algorithm>

namespace tarvolib {

namespace {

const QString kClass = QStringLiteral("cgsFileOpR");
const QChar kNul(0);

const platform::ErrorContext kErrorContext{platform::OwnerKind::ClassModule, kClass};

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// The run time's Trim: spaces only.
QString trimSpaces(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

// What a 260-character buffer filled with `text` (padded with NULs) reads
// as: the text cut to the buffer and ended at its first NUL.
QString bufferText(const QString& text)
{
    QString cut = text.left(MAX_PATH);
    const qsizetype nul = cut.indexOf(kNul);
    if (nul >= 0)
        cut.truncate(nul);
    return cut;
}

// A multiple selection's buffer as one text: trailing NULs dropped, the
// other NULs turned into `" "`, trimmed, and the whole in double quotes.
QString quotedList(QString text)
{
    while (!text.isEmpty() && text.back() == kNul)
        text.chop(1);
    text.replace(kNul, QStringLiteral("\" \""));
    return QLatin1Char('"') + trimSpaces(text) + QLatin1Char('"');
}

// The NUL-separated filter in the prompt service's "|" form.
QString pipedFilter(QString filter)
{
    while (!filter.isEmpty() && filter.back() == kNul)
        filter.chop(1);
    filter.replace(kNul, QLatin1Char('|'));
    return filter;
}

QString defaultFilter()
{
    return QStringLiteral("Todos los Archivos (*.*)") + kNul + QStringLiteral("*.*") + kNul + kNul;
}

QString fileNamePart(const QString& path)
{
    qsizetype at = path.size();
    while (at > 0 && !isSeparator(path.at(at - 1)))
        --at;
    return path.mid(at);
}

} // namespace

cgsFileOpR& cgsFileOpR::defaultInstance()
{
    static cgsFileOpR instance;
    return instance;
}

void cgsFileOpR::DeleteSetting(const QString& sIniFile, const QString& sSection, const QString& sKey) const
{
    const QString file = platform::nativePath(sIniFile);
    if (sKey.isEmpty())
        platform::deleteIniSection(file, sSection);
    else
        platform::deleteIniKey(file, sSection, sKey);
}

void cgsFileOpR::SplitPath(const QString& sTodo, QString& sPath, QString* vNombre, QString* vExt) const
{
    if (vNombre)
        *vNombre = sTodo;
    if (vExt) {
        const qsizetype point = sTodo.lastIndexOf(QLatin1Char('.'));
        *vExt = (point < 0 || point == sTodo.size() - 1) ? QStringLiteral("*") : sTodo.mid(point + 1);
    }
    const qsizetype separator =
        std::max(sTodo.lastIndexOf(QLatin1Char('\\')), sTodo.lastIndexOf(QLatin1Char('/')));
    if (separator < 0) {
        sPath.clear();
        return;
    }
    sPath = sTodo.left(separator);
    if (vNombre)
        *vNombre = sTodo.mid(separator + 1);
}

QString cgsFileOpR::QuitarCaracterEx(const QString& sValor, const QString& sCaracter,
                                     const platform::Variant& sPoner) const
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("QuitarCaracterEx")), libraryTitle(),
                             [&](QString& result) {
        const QString poner = platform::CStr(sPoner);
        QString value = sValor;
        if (sCaracter.isEmpty()) {
            result = value;
            return;
        }
        if (sCaracter.front() != kNul) {
            // A replacement holding sCaracter would be found again: go on
            // after it instead.
            const bool skipInserted = poner.contains(sCaracter);
            qsizetype pos = 0;
            while (pos < value.size()) {
                if (QStringView(value).mid(pos, sCaracter.size()) == sCaracter) {
                    value.replace(pos, sCaracter.size(), poner);
                    if (skipInserted)
                        pos += poner.size();
                } else {
                    ++pos;
                }
            }
        } else {
            while (!value.isEmpty() && value.back() == kNul)
                value.chop(1);
            const bool skipInserted = poner.contains(kNul);
            qsizetype from = 0;
            for (;;) {
                const qsizetype at = value.indexOf(sCaracter, from);
                if (at < 0)
                    break;
                value.replace(at, 1, poner);
                from = skipInserted ? at + poner.size() : at;
            }
        }
        result = value;
    });
}

bool cgsFileOpR::ShowOpen(const std::optional<platform::Variant>& vFileName,
                          const std::optional<platform::Variant>& vTitle,
                          const std::optional<platform::Variant>& vFilter,
                          const std::optional<platform::Variant>& vFlags,
                          const std::optional<platform::Variant>& vhWnd)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("ShowOpen")), libraryTitle(),
                             [&](bool& result) {
        err_ = ErrorState();
        if (vFileName)
            fileName_ = platform::CStr(*vFileName);
        if (vhWnd)
            hWnd_ = platform::CLng(*vhWnd);
        if (vFilter)
            setFilter(platform::CStr(*vFilter));
        if (vTitle)
            dialogTitle_ = platform::CStr(*vTitle);
        if (vFlags)
            flags_ = platform::CLng(*vFlags);

        if (dialogTitle_.isEmpty())
            dialogTitle_ = QStringLiteral("Abrir");
        platform::FileDialogRequest request;
        request.title = dialogTitle_;
        request.initialFolder = bufferText(initDir_);
        request.fileName = bufferText(fileName_);
        request.filter = pipedFilter(filter_.isEmpty() ? defaultFilter() : filter_);
        request.filterIndex = filterIndex_ > 0 ? filterIndex_ : 1;

        QString chosen = platform::prompts().openFile(request);
        if (!chosen.isEmpty() && !defaultExt_.isEmpty() && !fileNamePart(chosen).contains(QLatin1Char('.')))
            chosen += QLatin1Char('.') + defaultExt_;
        // The name buffer holds MAX_PATH characters with the closing NUL.
        if (chosen.isEmpty() || chosen.size() >= MAX_PATH) {
            if (cancelError_)
                err_ = {platform::vberr::DialogCancelled, QStringLiteral("Error en Abrir (clase cComDlgR)"),
                        QStringLiteral("cComDlgR.ShowOpen")};
            return;
        }

        const QString title = fileNamePart(chosen);
        const QString folder = bufferText(initDir_);
        if (flags_ & OFN_ALLOWMULTISELECT) {
            // One chosen file: the buffer holds its path and two NULs.
            fileName_ = quotedList(chosen + kNul + kNul);
            fileTitle_ = quotedList(title);
            initDir_ = quotedList(folder);
        } else {
            fileName_ = chosen;
            fileTitle_ = title;
            initDir_ = folder;
        }
        result = true;
    });
}

void cgsFileOpR::setAction(std::int16_t value)
{
    if (value == 1)
        ShowOpen();
}

void cgsFileOpR::setFilter(const QString& value)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("Filter")), libraryTitle(), [&] {
        if (value.contains(QLatin1Char('|'))) {
            QString text = trimSpaces(value);
            if (!text.endsWith(QLatin1Char('|')))
                text += QLatin1Char('|');
            text.replace(QLatin1Char('|'), kNul);
            filter_ = text + kNul;
        } else if (!value.contains(kNul)) {
            filter_.clear();
        } else {
            filter_ = value;
        }
    });
}

QString cgsFileOpR::LeerIni(const QString& lpFileName, const QString& lpAppName, const QString& lpKeyName,
                            const platform::Variant& vDefault) const
{
    return GetSetting(lpFileName, lpAppName, lpKeyName, vDefault);
}

QString cgsFileOpR::GetSetting(const QString& lpFileName, const QString& lpAppName, const QString& lpKeyName,
                               const platform::Variant& vDefault) const
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("GetSetting")), libraryTitle(),
                             [&](QString& result) {
                                 result = platform::readIniValue(platform::nativePath(lpFileName), lpAppName,
                                                                 lpKeyName, platform::CStr(vDefault), 255);
                             });
}

void cgsFileOpR::GuardarIni(const QString& lpFileName, const QString& lpAppName, const QString& lpKeyName,
                            const QString& lpString) const
{
    SaveSetting(lpFileName, lpAppName, lpKeyName, lpString);
}

void cgsFileOpR::SaveSetting(const QString& lpFileName, const QString& lpAppName, const QString& lpKeyName,
                             const QString& lpString) const
{
    platform::writeIniValue(platform::nativePath(lpFileName), lpAppName, lpKeyName, lpString);
}

QString cgsFileOpR::AddBackSlash(const QString& sPath) const
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("AddBackSlash")), libraryTitle(),
                             [&](QString& result) {
                                 result = sPath;
                                 if (!sPath.isEmpty() && !isSeparator(sPath.back()))
                                     result += QLatin1Char('\\');
                             });
}

QString cgsFileOpR::QuitarBackSlash(const QString& sPath) const
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("QuitarBackSlash")), libraryTitle(),
                             [&](QString& result) {
                                 result = sPath;
                                 if (!sPath.isEmpty() && isSeparator(sPath.back()))
                                     result.chop(1);
                             });
}

} // namespace tarvolib
