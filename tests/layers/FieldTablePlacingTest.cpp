// The window files place their field table lines one way: with at(). The
// older cell() and labelAbove() stay for the field-table tests only.

#include "tests/layers/WindowSql.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(FieldTablePlacingTest, WindowFilesPlaceTableLinesOnlyWithAt)
{
    const auto layers = layers::readLayers(QStringLiteral(TARVO_LAYERS_FILE));
    const QStringList windows = layers::windowFiles(layers, QStringLiteral(TARVO_SOURCE_DIR));
    ASSERT_TRUE(windows.contains(QStringLiteral("runs/frmFACTURACION.cpp"))) << TARVO_LAYERS_FILE;
    const QRegularExpression otherPlacing(QStringLiteral(R"(\.(cell|labelAbove)\s*\()"));
    QStringList found;
    for (const QString& window : windows) {
        const QStringList lines =
            layers::readText(QDir(QStringLiteral(TARVO_SOURCE_DIR)).filePath(window)).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (otherPlacing.match(lines[i]).hasMatch())
                found << window + QLatin1Char(':') + QString::number(i + 1) + QStringLiteral(": ") + lines[i].trimmed();
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
