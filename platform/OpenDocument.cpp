#include "platform/OpenDocument.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {

DocumentOpener& installed()
{
    static DocumentOpener opener;
    return opener;
}

} // namespace

bool openWithAssociatedProgram(const QString& path)
{
    if (installed())
        return installed()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DocumentOpener setDocumentOpener(DocumentOpener opener)
{
    DocumentOpener previous = std::move(installed());
    installed() = std::move(opener);
    return previous;
}

} // namespace platform
