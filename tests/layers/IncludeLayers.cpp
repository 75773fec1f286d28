/*
 * Checks every include of the project's library sources and test files against a layers
 * description read from a text file. parseLayers turns the file's lines into the Layers maps.
 * closure and runsDown answer which layers a given file may reach. checkIncludes walks the library
 * sources named there plus every .cpp and .h under tests/, resolves each project include to a path
 * and a layer, and appends one Violation per breach. dependencyCycle stands apart: the test runs
 * it before checkIncludes, since layers that build on each other leave no order to judge by.
 */
#include "tests/layers/IncludeLayers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <functional>
#include <optional>

namespace layers {

namespace {

// The layers whose headers no test support may include.
const QSet<QString> kRootLayers = {QStringLiteral("tarvo_program"), QStringLiteral("tarvo"),
                                   QStringLiteral("tarvo-makedb")};

bool isSource(const QString& path)
{
    // Only these two extensions count: files ending in .hpp, .cc or anything else are neither
    // collected nor checked.
    return path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"));
}

// tests/F/… → F; empty for other paths.
QString testsFolder(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    // At least three parts are required, so "tests/x.cpp", lying directly under tests, gives
    // empty, while "tests/billing/RunTest.cpp" gives "billing".
    if (parts.size() < 3 || parts[0] != QLatin1String("tests"))
        return {};
    return parts[1];
}

// The top folders of the project's files: an angle-bracket include naming
// one of them is the project's own, any other is a system or library header.
QSet<QString> projectFolders(const Layers& layers)
{
    // "tests" is added by hand because test files do not appear in fileLayer. Keys with no slash,
    // or with one in first place, add nothing (slash must be above 0).
    QSet<QString> folders{QStringLiteral("tests")};
    for (auto it = layers.fileLayer.cbegin(); it != layers.fileLayer.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash > 0)
            folders.insert(it.key().left(slash));
    }
    return folders;
}

// Whether a library may include a header of another by the layer order:
// its own, or one of a line below its own. Without a written order, or
// for a layer it does not place, any.
bool runsDown(const Layers& layers, const QString& from, const QString& to)
{
    // A layer may always include its own headers. A layer missing from the order, on either end,
    // is not restricted by it.
    if (from == to || !layers.step.contains(from) || !layers.step.contains(to))
        return true;
    // Strictly below: two layers on the same line are refused. For example, with billing and
    // payers both at step 2, 2 < 2 is false.
    return layers.step.value(to) < layers.step.value(from);
}

struct Target {
    QString path;  // the included file, relative to the root; empty for a generated header
    QString layer; // its layer; empty when it belongs to none
};

} // namespace

QString Violation::text() const
{
    // For example: "billing/Run.cpp:2: includes "program/Root.h" of root, which billing does not
    // build on".
    return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message);
}

QString describe(const QList<Violation>& violations)
{
    QStringList lines;
    for (const auto& violation : violations)
        lines << violation.text();
    return lines.join(QLatin1Char('\n'));
}

QString readText(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty string, so readLayers then returns empty Layers rather
    // than failing.
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

// Recognised lines are "layer L: deps…", "tests F: layers…", "order N: layers…", "file path L" and
// "generated name L". A repeated key overwrites the earlier value. For example, "order 2: billing
// payers" sets step 2 for both billing and payers.
Layers parseLayers(const QString& text)
{
    Layers layers;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Drops the keyword and the single space after it; "layer core: " leaves "core: ".
        const auto restAfter = [&](const QString& word) { return line.mid(word.size() + 1); };
        if (line.startsWith(QLatin1String("layer ")) || line.startsWith(QLatin1String("tests "))) {
            const bool isLayer = line.startsWith(QLatin1String("layer "));
            // A colon with nothing after it gives an empty list, so "layer core: " declares core
            // with no dependencies.
            const QString rest = restAfter(isLayer ? QStringLiteral("layer") : QStringLiteral("tests"));
            const qsizetype colon = rest.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QString name = rest.left(colon).trimmed();
            const QStringList names = rest.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            (isLayer ? layers.depends : layers.tests).insert(name, names);
        } else if (line.startsWith(QLatin1String("order "))) {
            const QString rest = restAfter(QStringLiteral("order"));
            const qsizetype colon = rest.indexOf(QLatin1Char(':'));
            bool isNumber = false;
            // Parsed before the colon is checked; the test below discards both a missing colon and
            // a step that is not a number.
            const int step = rest.left(colon).trimmed().toInt(&isNumber);
            if (colon < 0 || !isNumber)
                continue;
            for (const QString& name : rest.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                layers.step.insert(name, step);
        } else if (line.startsWith(QLatin1String("file ")) || line.startsWith(QLatin1String("generated "))) {
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Exactly three words are needed: keyword, path or name, and layer. Anything else is
            // ignored.
            if (parts.size() != 3)
                continue;
            (parts[0] == QLatin1String("file") ? layers.fileLayer : layers.generated).insert(parts[1], parts[2]);
        }
    }
    return layers;
}

Layers readLayers(const QString& path)
{
    return parseLayers(readText(path));
}

// An iterative walk with a visited set, so cycles and shared dependencies end. The result includes
// the starting layer. Names that are not layers, such as Qt6::Core, enter the set too, but add
// nothing further.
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

QStringList dependencyCycle(const Layers& layers)
{
    enum class Mark { Open, Done };
    QHash<QString, Mark> marks;
    QStringList path;
    // Depth first; a layer met again while still open closes a cycle.
    std::function<QStringList(const QString&)> visit = [&](const QString& layer) -> QStringList {
        const auto mark = marks.constFind(layer);
        if (mark != marks.cend()) {
            if (*mark == Mark::Done)
                return {};
            return path.mid(path.indexOf(layer)) << layer;
        }
        marks.insert(layer, Mark::Open);
        path << layer;
        for (const QString& next : layers.depends.value(layer)) {
            // Dependencies that are not declared layers (Qt and system libraries) are skipped, so
            // they can never be part of a cycle.
            if (!layers.depends.contains(next))
                continue;
            const QStringList cycle = visit(next);
            if (!cycle.isEmpty())
                return cycle;
        }
        path.removeLast();
        marks.insert(layer, Mark::Done);
        return {};
    };
    // Sorted start points make the reported cycle the same from run to run, whatever the hash
    // order.
    QStringList names = layers.depends.keys();
    names.sort();
    for (const QString& layer : names) {
        const QStringList cycle = visit(layer);
        if (!cycle.isEmpty())
            return cycle;
    }
    return {};
}

QStringList librarySources(const Layers& layers)
{
    QStringList files;
    for (auto it = layers.fileLayer.cbegin(); it != layers.fileLayer.cend(); ++it)
        if (isSource(it.key()))
            files << it.key();
    // Sorted so the checks visit files, and report violations, in path order.
    files.sort();
    return files;
}

QList<Violation> checkIncludes(const Layers& layers, const QString& sourceRoot)
{
    const QDir root(sourceRoot);
    QStringList files = librarySources(layers);
    // Test files are found on disk, not in the layers file, since they belong to no layer.
    QDirIterator walk(root.filePath(QStringLiteral("tests")), QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = root.relativeFilePath(walk.next());
        if (isSource(path))
            files << path;
    }
    files.sort();

    const QSet<QString> folders = projectFolders(layers);
    // A quoted name may also be a sibling; an angle-bracket one is the
    // project's only when it names a project folder or a generated header.
    const auto resolve = [&](const QString& including, const QString& name, bool quoted) -> std::optional<Target> {
        if (name.contains(QLatin1Char('/')))
            return Target{name, layers.fileLayer.value(name)};
        if (!quoted)
            return layers.generated.contains(name) ? std::optional<Target>(Target{{}, layers.generated.value(name)})
                                                   : std::nullopt;
        // For "billing/Run.cpp" including "Run.h", the sibling is "billing/Run.h".
        const QString sibling = QFileInfo(including).path() + QLatin1Char('/') + name;
        if (QFileInfo::exists(root.filePath(sibling)))
            return Target{sibling, layers.fileLayer.value(sibling)};
        if (layers.generated.contains(name))
            return Target{{}, layers.generated.value(name)};
        return std::nullopt;
    };

    // Capture 1 is a quoted name and capture 2 an angle-bracket one. Spaces are allowed before and
    // after the #, and anything after the closing delimiter is ignored.
    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re"));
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
        // A library source may reach the closure of its own layer. tests/F may reach the union of
        // the closures of the layers F tests. tests/support keeps an empty set, because it is
        // judged by kRootLayers instead.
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
            const bool quoted = match.hasCaptured(1);
            const QString name = match.captured(quoted ? 1 : 2);
            // Generated moc output has no layer and is not checked.
            if (name.endsWith(QLatin1String(".moc")) || name.startsWith(QLatin1String("moc_")))
                continue;
            // Reaching here means the name is the project's own, so a resolution failure below is
            // a real violation.
            if (!quoted && !layers.generated.contains(name) && !folders.contains(name.section(QLatin1Char('/'), 0, 0)))
                continue; // a system or library header
            const auto target = resolve(path, name, quoted);
            const QString spelled = quoted ? QLatin1Char('"') + name + QLatin1Char('"')
                                           : QLatin1Char('<') + name + QLatin1Char('>');
            if (!target) {
                violations.append(
                    {path, number, QStringLiteral("includes %1, which is no file of the project").arg(spelled)});
                continue;
            }
            // Test code may be included only by a test file of the same folder, or from
            // tests/support. Library sources, whose folder is empty, may never include it. A
            // generated target has an empty path and so never counts as test code.
            const QString targetFolder = testsFolder(target->path);
            if (!targetFolder.isEmpty()) {
                const bool ok = !folder.isEmpty() && (targetFolder == folder || targetFolder == QLatin1String("support"));
                if (!ok)
                    violations.append({path, number, QStringLiteral("includes %1, test code of another folder").arg(spelled)});
                continue;
            }
            if (target->layer.isEmpty()) {
                violations.append({path, number, QStringLiteral("includes %1, which belongs to no library").arg(spelled)});
                continue;
            }
            // Support code may include any layer except the composition roots; everything else
            // must stay within its allowed set.
            const bool ok = isSupport ? !kRootLayers.contains(target->layer) : allowed.contains(target->layer);
            if (!ok) {
                // Names the including side in the message, either as its layer or as tests/F.
                const QString from = folder.isEmpty() ? layers.fileLayer.value(path) : QStringLiteral("tests/") + folder;
                violations.append({path, number,
                                   QStringLiteral("includes %1 of %2, which %3 does not build on")
                                       .arg(spelled, target->layer, from)});
            } else if (folder.isEmpty() && !runsDown(layers, layers.fileLayer.value(path), target->layer)) {
                violations.append({path, number,
                                   QStringLiteral("includes %1 of %2, which is not below %3 in the layer order")
                                       .arg(spelled, target->layer, layers.fileLayer.value(path))});
            }
        }
    }
    return violations;
}

} // namespace layers
