#pragma once
// Checks the project's includes against the libraries' declared layers (the
// include_layers.txt the build writes). Both #include "…" and #include <…>
// are checked; an angle-bracket name counts as the project's when its first
// folder is a project folder or it is a generated header (system, Qt and
// library headers are not checked):
// - a source of library L may include the headers of L and of every library
//   L builds on, directly or through others;
// - a test under tests/F may include what the libraries F tests may, plus
//   tests/support and tests/F;
// - tests/support may include any library but the composition root;
// - a bare name resolves next to the including file, or to a generated
//   header; moc output is skipped;
// - a header that belongs to no library is a violation too;
// - where the layers file writes the layer order, a library includes only
//   its own headers and those of the libraries below it there.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace layers {

struct Layers {
    QHash<QString, QStringList> depends;  // layer → the layers it declares
    QHash<QString, QString> fileLayer;    // source path → its layer
    QHash<QString, QStringList> tests;    // tests folder → the layers it tests
    QHash<QString, QString> generated;    // bare header → its layer
    QHash<QString, int> step;             // layer → its line of the layer order, 0 the bottom
};

// Reads the layers file's text; unknown lines are ignored.
Layers parseLayers(const QString& text);
// The layers file at path; no layers when it cannot be read.
Layers readLayers(const QString& path);

// The layer and every layer it builds on.
QSet<QString> closure(const Layers& layers, const QString& layer);

// A cycle among the declared dependencies, as the layers along it with the
// first repeated last ("a", "b", "a"); empty when there is none. Layers that
// build on each other have no order, so their includes cannot be judged.
QStringList dependencyCycle(const Layers& layers);

// One include against the layers: "path:line: …".
struct Violation {
    QString file;
    int line = 0;
    QString message;
    QString text() const;
};
// One violation a line.
QString describe(const QList<Violation>& violations);

// A file's text; empty when it cannot be read.
QString readText(const QString& path);

// Every .cpp/.h of the libraries the layers name, sorted.
QStringList librarySources(const Layers& layers);

// Checks the files (paths relative to sourceRoot): every library source the
// layers name and every .cpp/.h under tests/.
QList<Violation> checkIncludes(const Layers& layers, const QString& sourceRoot);

} // namespace layers
