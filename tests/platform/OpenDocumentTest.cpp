#include "platform/OpenDocument.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Takes the desktop's "file" URLs in place of a real program.
class FileUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST(OpenDocument, InstalledRoutineGetsThePathAndAnswers)
{
    QStringList seen;
    auto previous = platform::setDocumentOpener([&seen](const QString& path) {
        seen << path;
        return path.endsWith(QStringLiteral(".xlsx"));
    });
    EXPECT_TRUE(platform::openWithAssociatedProgram(QStringLiteral("/tmp/a b/USUS_LIS_E01.xlsx")));
    EXPECT_FALSE(platform::openWithAssociatedProgram(QStringLiteral("/tmp/otro.txt")));
    EXPECT_EQ(seen, (QStringList{"/tmp/a b/USUS_LIS_E01.xlsx", "/tmp/otro.txt"}));

    // Putting the previous routine back returns the one installed here.
    auto mine = platform::setDocumentOpener(previous);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine(QStringLiteral("x.xlsx")));
}

TEST(OpenDocument, DesktopRoutineHandsOverTheFileAsALocalUrl)
{
    FileUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    auto previous = platform::setDocumentOpener({});
    EXPECT_TRUE(platform::openWithAssociatedProgram(QStringLiteral("/tmp/a b/ñ.xlsx")));
    platform::setDocumentOpener(previous);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toLocalFile(), QStringLiteral("/tmp/a b/ñ.xlsx"));
}

} // namespace

#include "OpenDocumentTest.moc"
