#pragma once
// Checks on the file names a program builds from its data, and on the pieces
// of data that go into them, so that a file is always written inside the
// folder meant for it.

#include <QString>

namespace platform {

// A piece of a file name (a code, a prefix, a name typed without its
// extension): none of "/", "\", ":" nor "..", and no control character. An
// empty piece passes.
bool isFileNamePiece(const QString& piece);

// A whole file name that stays inside its folder and that a file can have:
// not empty, not "." nor "..", none of \ / : * ? " < > | and no control
// character.
bool isSafeFileName(const QString& name);
// Only the first half: not "." nor "..", and no "/" or "\".
bool staysInFolder(const QString& name);

} // namespace platform
