#pragma once
// Opening a file in the program the desktop associates with its kind, as a
// double click in the file manager does. The routine is replaceable, so that
// tests see what would be opened without starting anything.
// User-interface thread only.

#include <QString>
#include <functional>

namespace platform {

// True when the installed routine took the file (the desktop's by default:
// false when it found no program for it).
bool openWithAssociatedProgram(const QString& path);

using DocumentOpener = std::function<bool(const QString& path)>;
// Installs another routine (an empty one puts the desktop's back) and
// returns the previous one.
DocumentOpener setDocumentOpener(DocumentOpener opener);

} // namespace platform
