#pragma once
// Finds SQL text in window code. A window file is a library source (the
// stand-in platform aside) that declares a class built on a Qt widget,
// directly or through the project's own classes (the platform's controls
// included), defines members of one, or makes one with new. Its SQL text
// is what belongs in the query classes beside it:
// - a string literal, raw ones over several lines too, holding an SQL word
//   in any case (SELECT, INSERT INTO, UPDATE, DELETE FROM, FROM, WHERE, AND,
//   OR, ORDER BY, GROUP BY, UNION, LIKE, BETWEEN, IS NULL, JOIN) or a field
//   compared ("COD_EMPRESA = ", "[NOMBRE] = ", "NOMBRE = ");
// - a call of the domain functions (DLookup, DCount, DSum, DMax, DMin), of
//   a connection's Execute or executeAction, or of a database's execute or
//   query.
// A record source named by a bare table or view ("CONS_USUARIOS") is no
// SQL text, nor is a comment.

#include "tests/layers/IncludeLayers.h"

#include <QStringList>

namespace layers {

// The window files among the layers' library sources (paths relative to
// sourceRoot), sorted.
QStringList windowFiles(const Layers& layers, const QString& sourceRoot);

// Reads code a line at a time for SQL text, carrying a /* … */ comment and
// a raw string literal over the lines.
class SqlScanner {
public:
    explicit SqlScanner(bool inComment = false) : inComment_(inComment) {}
    // The SQL text in the next line, as its first marker; empty when none.
    QString marker(const QString& line);
    bool inComment() const { return inComment_; }

private:
    struct Pieces;
    Pieces split(const QString& line);

    bool inComment_;
    QString rawEnd_; // what closes the open raw string literal: )delimiter"
};

// The SQL text in one line of code, as its first marker; empty when none.
// inComment carries a /* … */ comment over the lines.
QString sqlMarker(const QString& line, bool& inComment);

// Every line of SQL text in the layers' window files: "path:line: holds
// SQL text (marker): the line".
QList<Violation> checkWindowSql(const Layers& layers, const QString& sourceRoot);

} // namespace layers
