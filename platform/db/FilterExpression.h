#pragma once
// The criteria of a recordset's Filter and Find: ADO's filter grammar, read
// once and then tested against many rows.
//
//   criteria  := clause { (AND | OR) clause }        AND binds tighter than OR
//   clause    := "(" criteria ")" | field operator value | field IS [NOT] NULL
//   field     := name | [name with blanks] ; "T.C" names are looked up whole
//                first, then by the part after the last "."
//   operator  := = | <> | < | > | <= | >= | LIKE      (keywords in any case)
//   value     := 'text'   a quote inside is written twice ('O''Brien')
//              | #date#   #mm/dd/yyyy#, #mm/dd/yyyy hh:mm[:ss]# or #yyyy-mm-dd#
//              | number   digits with an optional sign and "." decimals
//              | Null | True | False
//
// Comparing: the type of the field's value decides.
// - Null fields: "= Null" is true, "<> Null" is false; every other operator
//   is false. A non-Null field: "= Null" false, "<> Null" true. Null may
//   only be used with = and <>.
// - Text values: compared with Jet's text order (compareJetText: case-blind,
//   accent-aware, trailing blanks ignored) against the literal's text (a
//   number literal as written, so '0001' differs from 1).
// - Numbers and yes/no values (-1/0): numerically; a text literal is read
//   as a number ("." or "," decimals), and when it is none the two are
//   compared as texts.
// - Dates: by date and time; a text literal is read as a date (day-first).
// - LIKE: ADO's filter LIKE (adoFilterLike: "abc*", "*abc*" or a plain
//   text; "[*]", "[?]", "[#]", "[[]" stand for the character itself), on
//   the value's text; numbers are compared as their text, so
//   COD_USU LIKE '*12*' works on a numeric column. Null never matches.
//
// A text that cannot be read, an unknown field or Null with another
// operator raises error 3001 (ADO's "arguments are wrong") with the cursor
// engine as source.

#include "platform/DateValue.h"
#include "platform/Variant.h"

#include <QString>
#include <functional>
#include <vector>

namespace platform::db {

class FilterExpression {
public:
    // Column index of a name (-1 when unknown); names are matched as the
    // recordset matches field names.
    using ColumnResolver = std::function<int(const QString& name)>;

    FilterExpression() = default;

    // Throws VbError 3001 as said above. An empty or blank text gives an
    // empty expression, which every row matches.
    static FilterExpression parse(const QString& text, const ColumnResolver& resolve);

    bool isEmpty() const { return nodes_.empty(); }
    // row[c] is the value of column c.
    bool matches(const Variant* row) const;

    // The columns the expression reads.
    std::vector<int> columns() const;

    enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };
    struct Literal {
        enum class Kind { Text, Number, Date, Null };
        Kind kind = Kind::Null;
        QString text;        // Text, and Number as written
        double number = 0;   // Number; Date as serial
    };

private:
    struct Node {
        enum class Kind { Condition, And, Or };
        Kind kind = Kind::Condition;
        int left = -1, right = -1; // And, Or
        int column = -1;           // Condition
        Op op = Op::Eq;
        Literal literal;
    };
    class Parser;

    bool evaluate(int node, const Variant* row) const;

    std::vector<Node> nodes_;
    int root_ = -1;
};

// One comparison of the grammar above, for callers that test single values.
bool filterCompare(const Variant& value, FilterExpression::Op op, const FilterExpression::Literal& literal);

// Criteria built from typed text, which never breaks them or adds wildcards:
// a text literal between single quotes, a quote inside doubled.
QString filterTextLiteral(const QString& text);
// field + " LIKE '*" + text + "*'": the values that contain text anywhere,
// every character of text taken as itself (filterLikeLiteral, quotes doubled).
QString filterContains(const QString& field, const QString& text);

} // namespace platform::db
