#pragma once
// Finds SQL text in window code. A window file is a library source (the
// stand-in platform aside) that declares a class built on a Qt widget,
// directly or through the project's own classes (the platform's controls
// included), defines members of one, or makes one with new. Its SQL text
// is what belongs in the query classes beside it:
// - a string literal holding an SQL word (SELECT, INSERT INTO, UPDATE,
//   DELETE FROM, FROM, WHERE, AND, OR, ORDER BY, GROUP BY, UNION, LIKE,
//   BETWEEN, IS NULL, JOIN) or a field compared ("COD_EMPRESA = ");
// - a call of the domain functions (DLookup, DCount, DSum, DMax, DMin) or of
//   a connection's Execute.
// A record source named by a bare table or view ("CONS_USUARIOS") is no
// SQL text, nor is a comment.

#include "tests/layers/IncludeLayers.h"

#include <QStringList>

namespace layers {

// The window files among the layers' library sources (paths relative to
// sourceRoot), sorted.
QStringList windowFiles(const Layers& layers, const QString& sourceRoot);

// The SQL text in one line of code, as its first marker; empty when none.
// inComment carries a /* … */ comment over the lines.
QString sqlMarker(const QString& line, bool& inComment);

// Every line of SQL text in the layers' window files: "path:line: holds
// SQL text (marker): the line".
QList<Violation> checkWindowSql(const Layers& layers, const QString& sourceRoot);

} // namespace layers
