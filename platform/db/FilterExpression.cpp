/*
 * Reads ADO-style filter criteria once into a flat vector of nodes, then tests rows against it.
 * Parser is a recursive descent over one position in the text: orExpression calls andExpression,
 * which calls clause. Each finished node is appended to nodes_ and referred to by index, so
 * children always sit before their parent, and root_ gets the top index. matches walks down from
 * root_, and each condition leaf hands its column's value to filterCompare, which chooses how to
 * compare by the value's runtime type. Every syntax error and every unknown name goes through
 * badCriteria, and the last two functions build criteria text from typed input.
 */
#include "platform/db/FilterExpression.h"

#include "platform/Conversions.h"
#include "platform/db/JetCollation.h"
#include "platform/db/JetLike.h"
#include "platform/db/RecordsetTypes.h"
#include "platform/db/StorageFormat.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <optional>

namespace platform::db {

namespace {

[[noreturn]] void badCriteria()
{
    // Every parse failure ends here. [[noreturn]] lets callers such as comparison() end in a call
    // to it without a return statement.
    throw recordsetError(rserr::InvalidArgument);
}

std::optional<double> numberFromText(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Either decimal mark is accepted, so "1,5" and "1.5" both give 1.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Non-finite results are refused as well, so the caller falls back to comparing texts.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<DateValue> dateLiteral(const QString& inside)
{
    // Month first, with an optional time. Both patterns number their groups alike (4 to 6 for the
    // time), so one time check below serves either match.
    static const QRegularExpression monthFirst(QStringLiteral(
        "^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[\\sT]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch match = monthFirst.match(inside);
    if (match.hasMatch()) {
        m = match.captured(1).toInt();
        d = match.captured(2).toInt();
        y = match.captured(3).toInt();
        // Two-digit years pivot at 30: "29" gives 2029 and "30" gives 1930.
        if (match.captured(3).size() <= 2)
            y += y < 30 ? 2000 : 1900;
    } else {
        match = iso.match(inside);
        if (!match.hasMatch())
            return std::nullopt;
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    }
    // QDate refuses impossible days, so #2/30/2024# gives nullopt, which value() turns into the
    // parse error.
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // Group 4 is empty when no time was written, and the time then stays midnight.
    if (!match.captured(4).isEmpty()) {
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return DateValue(date, time);
}

// Turns a three-way result into the operator's truth. filterCompare returns before reaching here
// for Like, so the Like case only completes the switch.
bool holds(int cmp, FilterExpression::Op op)
{
    switch (op) {
    case FilterExpression::Op::Eq: return cmp == 0;
    case FilterExpression::Op::Ne: return cmp != 0;
    case FilterExpression::Op::Lt: return cmp < 0;
    case FilterExpression::Op::Gt: return cmp > 0;
    case FilterExpression::Op::Le: return cmp <= 0;
    case FilterExpression::Op::Ge: return cmp >= 0;
    case FilterExpression::Op::Like: return false;
    }
    return false;
}

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The text a LIKE looks at, and the text a number is compared as.
QString valueText(const Variant& value)
{
    switch (value.type()) {
    case VarType::String: return value.stringValue();
    case VarType::Integer: return QString::number(value.integerValue());
    case VarType::Long: return QString::number(value.longValue());
    // Booleans are written as -1/0, the same text the parser gives TRUE and FALSE literals, so
    // LIKE and text comparisons agree.
    case VarType::Boolean: return QString::number(value.boolValue() ? -1 : 0);
    case VarType::Double:
    case VarType::Date:
        // CStr may throw; a value that cannot be written becomes empty text instead of an error.
        try {
            return CStr(value);
        } catch (const VbError&) {
            return {};
        }
    default: return {};
    }
}

// Dates become their serial so they compare numerically. filterCompare dereferences the result
// only for the four numeric and boolean types, which always yield a value here.
std::optional<double> numericValue(const Variant& value)
{
    switch (value.type()) {
    case VarType::Integer: return value.integerValue();
    case VarType::Long: return value.longValue();
    case VarType::Double: return value.doubleValue();
    case VarType::Boolean: return value.boolValue() ? -1.0 : 0.0;
    case VarType::Date: return value.dateValue().serial();
    default: return std::nullopt;
    }
}

} // namespace

// Null handling comes first, then LIKE, then a comparison chosen by the value's type, with each
// branch reading the literal as that type where it can.
bool filterCompare(const Variant& value, FilterExpression::Op op, const FilterExpression::Literal& literal)
{
    using Kind = FilterExpression::Literal::Kind;
    using Op = FilterExpression::Op;
    // Empty counts as Null, so both take the Null rules.
    const bool valueNull = value.isNull() || value.isEmpty();
    if (literal.kind == Kind::Null)
        return op == Op::Eq ? valueNull : (op == Op::Ne ? !valueNull : false);
    if (valueNull)
        return false;

    if (op == Op::Like) {
        if (value.type() == VarType::Binary || value.isError())
            return false;
        // LIKE works on the value's text, so Long 3125 becomes "3125" and matches '*12*'.
        return adoFilterLike(valueText(value), literal.text);
    }

    switch (value.type()) {
    case VarType::String: {
        const QString& text = value.stringValue();
        if (literal.kind == Kind::Date) {
            // A text field against a #date#: ISO text first, then CDate. Text that is no date
            // gives false for every operator, <> included.
            std::optional<DateValue> asDate = parseIsoDateText(text);
            if (!asDate) {
                try {
                    asDate = CDate(value);
                } catch (const VbError&) {
                    return false;
                }
            }
            // For a Date literal, literal.number holds the serial set by the parser.
            return holds(compareNumbers(asDate->serial(), literal.number), op);
        }
        return holds(compareJetText(text, literal.text), op);
    }
    case VarType::Date: {
        double other = literal.number;
        // A date field against a text literal: the text is read as a date. When it is none, the
        // date's own text is compared with it under Jet order.
        if (literal.kind == Kind::Text) {
            std::optional<DateValue> asDate = parseIsoDateText(literal.text);
            if (!asDate) {
                try {
                    asDate = CDate(Variant(literal.text));
                } catch (const VbError&) {
                    return holds(compareJetText(valueText(value), literal.text), op);
                }
            }
            other = asDate->serial();
        }
        return holds(compareNumbers(value.dateValue().serial(), other), op);
    }
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Boolean: {
        const double mine = *numericValue(value);
        if (literal.kind == Kind::Text) {
            // "12,5" reads as 12.5. Text that is not a number makes the comparison fall back to
            // texts, e.g. 5 against 'abc'.
            const std::optional<double> other = numberFromText(literal.text);
            if (!other)
                return holds(compareJetText(valueText(value), literal.text), op);
            return holds(compareNumbers(mine, *other), op);
        }
        return holds(compareNumbers(mine, literal.number), op);
    }
    default:
        // Binary and other remaining types match only <>; every other operator is false.
        return op == Op::Ne;
    }
}

// Holds references to the text and resolver and a single cursor, so one Parser serves exactly one
// run().
class FilterExpression::Parser {
public:
    Parser(const QString& text, const ColumnResolver& resolve, FilterExpression& out)
        : text_(text), resolve_(resolve), out_(out)
    {
    }

    void run()
    {
        skipBlanks();
        if (pos_ >= text_.size())
            return;
        // Blank text leaves root_ at -1, which matches every row.
        out_.root_ = orExpression();
        skipBlanks();
        // Anything left over, as in "A = 1 B", is an error.
        if (pos_ < text_.size())
            badCriteria();
    }

private:
    void skipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }

    bool atEnd()
    {
        skipBlanks();
        return pos_ >= text_.size();
    }

    // A keyword (AND, OR, LIKE, IS, NOT, NULL…) at the current position,
    // not followed by a name character.
    bool keyword(QLatin1StringView word)
    {
        skipBlanks();
        const qsizetype n = word.size();
        if (pos_ + n > text_.size())
            return false;
        if (QStringView(text_).mid(pos_, n).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // Stops a keyword being read out of a longer word, e.g. "OR" at the start of "ORDER".
        if (pos_ + n < text_.size() && isNameChar(text_[pos_ + n]))
            return false;
        pos_ += n;
        return true;
    }

    static bool isNameChar(QChar c)
    {
        // '.' counts as a name character for keyword and number boundaries, but fieldName stops at
        // it to split qualified names. Non-spacing marks keep combining accents inside a name.
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.' || c.category() == QChar::Mark_NonSpacing;
    }

    // Returns the new node's index, which the parent node stores.
    int add(Node node)
    {
        out_.nodes_.push_back(std::move(node));
        return static_cast<int>(out_.nodes_.size()) - 1;
    }

    int orExpression()
    {
        // Left-associative: "a OR b OR c" builds Or(Or(a, b), c).
        int left = andExpression();
        while (keyword(QLatin1StringView("OR"))) {
            Node n;
            n.kind = Node::Kind::Or;
            n.left = left;
            n.right = andExpression();
            left = add(n);
        }
        return left;
    }

    int andExpression()
    {
        int left = clause();
        while (keyword(QLatin1StringView("AND"))) {
            Node n;
            n.kind = Node::Kind::And;
            n.left = left;
            n.right = clause();
            left = add(n);
        }
        return left;
    }

    int clause()
    {
        // A missing operand, as in "A = 1 AND", is an error.
        if (atEnd())
            badCriteria();
        if (text_[pos_] == u'(') {
            ++pos_;
            const int inner = orExpression();
            // The parenthesis must be closed; the inner tree is returned as is and adds no node.
            if (atEnd() || text_[pos_] != u')')
                badCriteria();
            ++pos_;
            return inner;
        }
        Node n;
        n.column = fieldName();
        if (keyword(QLatin1StringView("IS"))) {
            // NOT is optional, so IS NOT NULL becomes <> Null and IS NULL becomes = Null.
            const bool negated = keyword(QLatin1StringView("NOT"));
            if (!keyword(QLatin1StringView("NULL")))
                badCriteria();
            n.op = negated ? Op::Ne : Op::Eq;
            n.literal.kind = Literal::Kind::Null;
            return add(n);
        }
        n.op = comparison();
        n.literal = value();
        // Null is allowed only with = and <>; "A < Null" throws.
        if (n.literal.kind == Literal::Kind::Null && n.op != Op::Eq && n.op != Op::Ne)
            badCriteria();
        // LIKE needs a pattern text. A number literal is used as written (LIKE 12 becomes the
        // pattern "12"), and a date literal is refused.
        if (n.op == Op::Like && n.literal.kind != Literal::Kind::Text) {
            if (n.literal.kind != Literal::Kind::Number)
                badCriteria();
            n.literal.kind = Literal::Kind::Text;
        }
        return add(n);
    }

    int fieldName()
    {
        skipBlanks();
        QString name;
        for (;;) {
            // A bracketed part is taken verbatim up to the first ']', blanks and dots included:
            // "[Order Details].Qty" gives "Order Details.Qty".
            if (pos_ < text_.size() && text_[pos_] == u'[') {
                const qsizetype close = text_.indexOf(u']', pos_ + 1);
                if (close < 0)
                    badCriteria();
                name += text_.mid(pos_ + 1, close - pos_ - 1);
                pos_ = close + 1;
            } else {
                const qsizetype start = pos_;
                while (pos_ < text_.size() && isNameChar(text_[pos_]) && text_[pos_] != u'.')
                    ++pos_;
                if (pos_ == start)
                    badCriteria();
                name += text_.mid(start, pos_ - start);
            }
            if (pos_ < text_.size() && text_[pos_] == u'.') {
                name += u'.';
                ++pos_;
                continue;
            }
            break;
        }
        // The whole name is looked up first, then the part after the last dot, so "T.C" finds
        // column "C" when "T.C" itself is unknown.
        int column = resolve_(name);
        if (column < 0) {
            const qsizetype dot = name.lastIndexOf(u'.');
            if (dot >= 0)
                column = resolve_(name.mid(dot + 1));
        }
        if (column < 0)
            badCriteria();
        return column;
    }

    Op comparison()
    {
        skipBlanks();
        // LIKE is tried before the symbols. Two-character operators are checked before the
        // one-character ones, so "<=" is not read as "<".
        if (keyword(QLatin1StringView("LIKE")))
            return Op::Like;
        if (pos_ >= text_.size())
            badCriteria();
        const QChar c = text_[pos_];
        const QChar next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : QChar();
        if (c == u'=') {
            ++pos_;
            return Op::Eq;
        }
        if (c == u'<') {
            if (next == u'>') {
                pos_ += 2;
                return Op::Ne;
            }
            if (next == u'=') {
                pos_ += 2;
                return Op::Le;
            }
            ++pos_;
            return Op::Lt;
        }
        if (c == u'>') {
            if (next == u'=') {
                pos_ += 2;
                return Op::Ge;
            }
            ++pos_;
            return Op::Gt;
        }
        // Any other character, e.g. "!=", is not an operator.
        badCriteria();
    }

    Literal value()
    {
        skipBlanks();
        if (pos_ >= text_.size())
            badCriteria();
        Literal lit;
        const QChar c = text_[pos_];
        if (c == u'\'' || c == u'"') {
            ++pos_;
            QString out;
            for (;;) {
                if (pos_ >= text_.size())
                    badCriteria();
                // Only the quote that opened the text ends it, and writing it twice stands for
                // one: 'O''Brien' gives O'Brien.
                if (text_[pos_] == c) {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == c) {
                        out += c;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                out += text_[pos_++];
            }
            lit.kind = Literal::Kind::Text;
            lit.text = out;
            return lit;
        }
        if (c == u'#') {
            // The next '#' closes the date, whatever lies between.
            const qsizetype close = text_.indexOf(u'#', pos_ + 1);
            if (close < 0)
                badCriteria();
            const std::optional<DateValue> date = dateLiteral(text_.mid(pos_ + 1, close - pos_ - 1));
            if (!date)
                badCriteria();
            pos_ = close + 1;
            lit.kind = Literal::Kind::Date;
            // Dates are kept only as their serial; lit.text stays empty.
            lit.number = date->serial();
            return lit;
        }
        if (keyword(QLatin1StringView("NULL"))) {
            lit.kind = Literal::Kind::Null;
            return lit;
        }
        // TRUE and FALSE are numbers with text, so LIKE and text comparisons can use "-1" and "0".
        if (keyword(QLatin1StringView("TRUE"))) {
            lit.kind = Literal::Kind::Number;
            lit.number = -1;
            lit.text = QStringLiteral("-1");
            return lit;
        }
        if (keyword(QLatin1StringView("FALSE"))) {
            lit.kind = Literal::Kind::Number;
            lit.number = 0;
            lit.text = QStringLiteral("0");
            return lit;
        }
        const qsizetype start = pos_;
        if (text_[pos_] == u'-' || text_[pos_] == u'+')
            ++pos_;
        while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == u'.'))
            ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == u'e' || text_[pos_] == u'E')) {
            qsizetype p = pos_ + 1;
            if (p < text_.size() && (text_[p] == u'-' || text_[p] == u'+'))
                ++p;
            if (p < text_.size() && text_[p].isDigit()) {
                pos_ = p;
                while (pos_ < text_.size() && text_[pos_].isDigit())
                    ++pos_;
            }
        }
        const QString number = text_.mid(start, pos_ - start);
        bool ok = false;
        const double d = number.toDouble(&ok);
        // A name character right after the number, as in "12abc" or a bare "1e", is an error.
        if (!ok || (pos_ < text_.size() && isNameChar(text_[pos_])))
            badCriteria();
        lit.kind = Literal::Kind::Number;
        lit.number = d;
        // A leading '+' is dropped from the text, so "+5" compares as "5" against texts; a '-' is
        // kept.
        lit.text = number.startsWith(u'+') ? number.mid(1) : number;
        return lit;
    }

    // These references must outlive the Parser; parse() keeps it a temporary inside its own call.
    const QString& text_;
    const ColumnResolver& resolve_;
    FilterExpression& out_;
    qsizetype pos_ = 0;
};

FilterExpression FilterExpression::parse(const QString& text, const ColumnResolver& resolve)
{
    FilterExpression out;
    Parser(text, resolve, out).run();
    return out;
}

bool FilterExpression::matches(const Variant* row) const
{
    // An empty expression matches every row.
    return root_ < 0 || evaluate(root_, row);
}

bool FilterExpression::evaluate(int index, const Variant* row) const
{
    // row must hold at least column + 1 values for every condition; the index is not checked.
    const Node& n = nodes_[static_cast<size_t>(index)];
    switch (n.kind) {
    // && and || short-circuit, so the right side is not evaluated once the left decides.
    case Node::Kind::And: return evaluate(n.left, row) && evaluate(n.right, row);
    case Node::Kind::Or: return evaluate(n.left, row) || evaluate(n.right, row);
    case Node::Kind::Condition: return filterCompare(row[n.column], n.op, n.literal);
    }
    return false;
}

// One entry per condition in text order; a column tested twice appears twice.
std::vector<int> FilterExpression::columns() const
{
    std::vector<int> out;
    for (const Node& n : nodes_)
        if (n.kind == Node::Kind::Condition)
            out.push_back(n.column);
    return out;
}

QString filterTextLiteral(const QString& text)
{
    QString doubled = text;
    // Only single quotes are doubled, because value() ends a single-quoted text only at a single
    // quote.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString filterContains(const QString& field, const QString& text)
{
    // filterLikeLiteral makes the typed characters stand for themselves, the stars around them are
    // the only wildcards, and the whole is then quoted.
    return field + QStringLiteral(" LIKE ")
           + filterTextLiteral(QLatin1Char('*') + filterLikeLiteral(text) + QLatin1Char('*'));
}

} // namespace platform::db
