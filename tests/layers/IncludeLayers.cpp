#include "tests/layers/IncludeLayers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <optional>

namespace layers {

namespace {

// The layers whose headers no test support may include.
const QSet<QString> kRootLayers = {QStringLiteral("tarvo_program"), QStringLiteral("tarvo"),
                                   QStringLiteral("tarvo-makedb")};

bool isSource(const QString& path)
{
    return path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"));
}

// tests/F/… → F; empty for other paths.
QString testsFolder(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 3 || parts[0] != QLatin1String("tests"))
        return {};
    return parts[1];
}

struct Target {
    QString path;  // the included file, relative to the root; empty for a generated header
    QString layer; // its layer; empty when it belongs to none
};

} // namespace

QString Violation::text() const
{
    return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message);
}

Layers parseLayers(const QString& text)
{
    Layers layers;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const auto restAfter = [&](const QString& word) { return line.mid(word.size() + 1); };
        if (line.startsWith(QLatin1String("layer ")) || line.startsWith(QLatin1String("tests "))) {
            const bool isLayer = line.startsWith(QLatin1String("layer "));
            const QString rest = restAfter(isLayer ? QStringLiteral("layer") : QStringLiteral("tests"));
            const qsizetype colon = rest.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QString name = rest.left(colon).trimmed();
            const QStringList names = rest.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            (isLayer ? layers.depends : layers.tests).insert(name, names);
        } else if (line.startsWith(QLatin1String("file ")) || line.startsWith(QLatin1String("generated "))) {
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() != 3)
                continue;
            (parts[0] == QLatin1String("file") ? layers.fileLayer : layers.generated).insert(parts[1], parts[2]);
        }
    }
    return layers;
}

QSet<QString> closure(const Layers& layers, const QString& layer)
{
    QSet<QString> reached;
    QStringList pending{layer};
    while (!pending.isEmpty()) {
        const QString next = pending.takeLast();
        if (reached.contains(next))
            continue;
        reached.insert(next);
        pending += layers.depends.value(next);
    }
    return reached;
}

QList<Violation> checkIncludes(const Layers& layers, const QString& sourceRoot)
{
    const QDir root(sourceRoot);
    QStringList files;
    for (auto it = layers.fileLayer.cbegin(); it != layers.fileLayer.cend(); ++it)
        if (isSource(it.key()))
            files << it.key();
    QDirIterator walk(root.filePath(QStringLiteral("tests")), QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = root.relativeFilePath(walk.next());
        if (isSource(path))
            files << path;
    }
    files.sort();

    const auto resolve = [&](const QString& including, const QString& name) -> std::optional<Target> {
        if (name.contains(QLatin1Char('/')))
            return Target{name, layers.fileLayer.value(name)};
        const QString sibling = QFileInfo(including).path() + QLatin1Char('/') + name;
        if (QFileInfo::exists(root.filePath(sibling)))
            return Target{sibling, layers.fileLayer.value(sibling)};
        if (layers.generated.contains(name))
            return Target{{}, layers.generated.value(name)};
        return std::nullopt;
    };

    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QList<Violation> violations;
    for (const QString& path : files) {
        QFile file(root.filePath(path));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            violations.append({path, 0, QStringLiteral("cannot be read")});
            continue;
        }
        const QString folder = testsFolder(path);
        const bool isSupport = folder == QLatin1String("support");
        QSet<QString> allowed;
        if (folder.isEmpty()) {
            allowed = closure(layers, layers.fileLayer.value(path));
        } else if (!isSupport) {
            for (const QString& tested : layers.tests.value(folder))
                allowed += closure(layers, tested);
        }
        QTextStream in(&file);
        int number = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            ++number;
            const auto match = includeLine.match(line);
            if (!match.hasMatch())
                continue;
            const QString name = match.captured(1);
            if (name.endsWith(QLatin1String(".moc")) || name.startsWith(QLatin1String("moc_")))
                continue;
            const auto target = resolve(path, name);
            if (!target) {
                violations.append({path, number, QStringLiteral("includes \"%1\", which is no file of the project").arg(name)});
                continue;
            }
            const QString targetFolder = testsFolder(target->path);
            if (!targetFolder.isEmpty()) {
                const bool ok = !folder.isEmpty() && (targetFolder == folder || targetFolder == QLatin1String("support"));
                if (!ok)
                    violations.append({path, number, QStringLiteral("includes \"%1\", test code of another folder").arg(name)});
                continue;
            }
            if (target->layer.isEmpty()) {
                violations.append({path, number, QStringLiteral("includes \"%1\", which belongs to no library").arg(name)});
                continue;
            }
            const bool ok = isSupport ? !kRootLayers.contains(target->layer) : allowed.contains(target->layer);
            if (!ok) {
                const QString from = folder.isEmpty() ? layers.fileLayer.value(path) : QStringLiteral("tests/") + folder;
                violations.append({path, number,
                                   QStringLiteral("includes \"%1\" of %2, which %3 does not build on")
                                       .arg(name, target->layer, from)});
            }
        }
    }
    return violations;
}

} // namespace layers
