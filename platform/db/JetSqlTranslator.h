#pragma once
// Translation of Jet SQL text into SQLite SQL.
//
// The text is read by a real parser (JetSqlParser.h) and written again from
// its tree (JetSqlEmitter.h lists the rules), so nothing unread ever reaches
// SQLite. The SQL written relies on the collation JETTEXT and the jet_*
// functions that registerJetExtensions() (JetFunctions.h) puts on every
// connection.

#include "platform/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace platform::db {

class ColumnTypes;

// ADO's number for SQL the provider cannot read (&H80040E14).
inline constexpr std::int32_t kJetSqlSyntaxError = -2147217900;

enum class StatementKind { Select, Insert, Update, Delete, Other };

struct Translation {
    QString sql;
    StatementKind kind = StatementKind::Other; // TRANSFORM is a Select
    // The names a PARAMETERS clause declares, in order; the SQL refers to
    // them as ?1, ?2, … .
    QStringList parameterNames;
    // Result columns that are computed although SQLite names a column of a
    // table as their origin (IIf and Nz over a column keep its type that
    // way): their origin is to be dropped (ResultTable::setComputed).
    std::vector<int> computedColumns;
};

// Throws VbError(kJetSqlSyntaxError, "Error de sintaxis en la instrucción SQL
// (cerca de '…').") on text it cannot read. Translations are cached by text
// (the most recently used 1024 for each schema); safe to call from any
// thread. With `types` (the database's, see ColumnTypes.h) comparisons of
// numeric columns go without the text collation.
Translation translateJetSql(const QString& jetSql, const ColumnTypes* types = nullptr);

// The same without the cache.
Translation translateJetSqlUncached(const QString& jetSql, const ColumnTypes* types = nullptr);

// A translation whose literal values are bound rather than written.
struct BoundTranslation {
    Translation translation;
    // Values for ?(n+1), ?(n+2), … where n is parameterNames.size().
    std::vector<Variant> literals;
};

// As translateJetSql, but the literal values of an INSERT's VALUES and of an
// UPDATE's SET and WHERE or a DELETE's WHERE (outside subqueries) become
// parameters numbered after the PARAMETERS names, with their values in
// `literals` (texts; dates as ISO texts; numbers; True/False as -1/0; Null
// and integers beyond 32 bits stay in the text). Statements that differ only
// in those values thus share one SQL text, and one prepared statement.
// SELECT and TRANSFORM come out as from translateJetSql. An INSERT, UPDATE or
// DELETE whose literals are all bound is kept by its shape (its text with the
// literal values left out): the next one of that shape is only tokenized.
BoundTranslation translateJetSqlBindingLiterals(const QString& jetSql, const ColumnTypes* types = nullptr);

} // namespace platform::db
