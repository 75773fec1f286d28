/*
 * Picks the window files out of the layers' library sources and reports each of their lines that
 * holds SQL text. windowFiles first reads every header's class declarations and grows the set of
 * widget classes from the Qt list until a pass adds none. It then keeps each file outside the
 * platform layer that declares, defines members of, or news one of those classes. checkWindowSql
 * runs one SqlScanner over each kept file's lines in order, because a block comment or raw literal
 * opened on one line changes how the next is split. split strips literals and comments; marker
 * looks for a running call in the code first and for SQL in the literals second.
 */
#include "tests/layers/WindowSql.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace layers {

namespace {

// The stand-in platform: its data controls run record sources by design and
// it knows nothing of the program.
const QString kPlatformLayer = QStringLiteral("platform");

// The Qt widget classes the project's classes are built on.
const QSet<QString> kQtWidgets = {
    QStringLiteral("QWidget"),         QStringLiteral("QDialog"),        QStringLiteral("QMainWindow"),
    QStringLiteral("QFrame"),          QStringLiteral("QLabel"),         QStringLiteral("QAbstractButton"),
    QStringLiteral("QPushButton"),     QStringLiteral("QCheckBox"),      QStringLiteral("QRadioButton"),
    QStringLiteral("QToolButton"),     QStringLiteral("QLineEdit"),      QStringLiteral("QTextEdit"),
    QStringLiteral("QPlainTextEdit"),  QStringLiteral("QComboBox"),      QStringLiteral("QAbstractScrollArea"),
    QStringLiteral("QScrollArea"),     QStringLiteral("QAbstractItemView"), QStringLiteral("QTableView"),
    QStringLiteral("QTreeView"),       QStringLiteral("QListView"),      QStringLiteral("QTableWidget"),
    QStringLiteral("QTreeWidget"),     QStringLiteral("QListWidget"),    QStringLiteral("QTabWidget"),
    QStringLiteral("QTabBar"),         QStringLiteral("QStackedWidget"), QStringLiteral("QGroupBox"),
    QStringLiteral("QSplitter"),       QStringLiteral("QMdiArea"),       QStringLiteral("QMdiSubWindow"),
    QStringLiteral("QMenu"),           QStringLiteral("QMenuBar"),       QStringLiteral("QToolBar"),
    QStringLiteral("QStatusBar"),      QStringLiteral("QProgressBar"),   QStringLiteral("QAbstractSpinBox"),
    QStringLiteral("QSpinBox"),        QStringLiteral("QDoubleSpinBox"), QStringLiteral("QDateEdit"),
    QStringLiteral("QDateTimeEdit"),   QStringLiteral("QCalendarWidget"), QStringLiteral("QHeaderView"),
    QStringLiteral("QDialogButtonBox"), QStringLiteral("QChartView"),    QStringLiteral("QGraphicsView"),
};

// "class Name [final] : public A, private ns::B<T> {" → Name and its bases' last names.
const QRegularExpression& classDeclaration()
{
    // Built once, on first use. Group 1 is the class name and group 2 everything from the colon to
    // the opening brace, so only declarations with a base list match; a forward declaration or a
    // class without bases does not. For "class frmRun final : public forms::Kind {" group 1 is
    // frmRun and group 2 is "public forms::Kind ".
    static const QRegularExpression re(
        QStringLiteral(R"re(\bclass\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{)re"));
    return re;
}

QStringList baseNames(const QString& list)
{
    QStringList names;
    // Splits at commas before the template arguments and access words are removed: "public
    // QWidget, private platform::db::Listener " gives QWidget and Listener.
    for (QString base : list.split(QLatin1Char(','))) {
        base.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        base.remove(QRegularExpression(QStringLiteral(R"(\b(public|protected|private|virtual)\b)")));
        // Keeps only the part after the last "::", so a base named with its namespace compares
        // equal to the bare name that classDeclaration captures for that class.
        base = base.trimmed().section(QStringLiteral("::"), -1);
        if (!base.isEmpty())
            names << base;
    }
    return names;
}

// Whether the quote at i opens a raw string literal: R", u8R", LR" …
bool opensRawString(const QString& line, qsizetype i)
{
    // A raw literal needs R right before the quote; the i < 1 test also keeps line[i - 1] in
    // range.
    if (i < 1 || line[i - 1] != QLatin1Char('R'))
        return false;
    qsizetype start = i - 1;
    // Walks back over any encoding prefix letters standing before the R.
    while (start > 0 && (line[start - 1] == QLatin1Char('u') || line[start - 1] == QLatin1Char('U')
                         || line[start - 1] == QLatin1Char('L') || line[start - 1] == QLatin1Char('8')))
        --start;
    // The prefix must start the line or follow a character that cannot belong to an identifier. In
    // QStringLiteral(R"sql( the '(' before R makes the literal raw, while a name ending in R, such
    // as fooR", does not.
    return start == 0 || !(line[start - 1].isLetterOrNumber() || line[start - 1] == QLatin1Char('_'));
}

// The classes built on a Qt widget among the headers' class declarations.
QSet<QString> widgetClasses(const QString& sourceRoot, const QStringList& headers)
{
    const QDir root(sourceRoot);
    QHash<QString, QStringList> bases;
    for (const QString& header : headers) {
        const QString text = readText(root.filePath(header));
        auto it = classDeclaration().globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            // Keyed by class name, so a name declared in several headers gathers the bases of all
            // its declarations.
            bases[match.captured(1)] += baseNames(match.captured(2));
        }
    }
    // Starts from the Qt widgets, so a project class counts as soon as any one of its bases is
    // already a widget.
    QSet<QString> widgets = kQtWidgets;
    // Repeats whole passes until one adds nothing, because QHash order is arbitrary and a class
    // may be visited before its base becomes a widget. With frmRun : Kind and Kind : QWidget, a
    // pass that sees frmRun first adds only Kind, and the next pass adds frmRun. Each pass that
    // sets grew adds a new key, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
            if (widgets.contains(it.key()))
                continue;
            for (const QString& base : it.value()) {
                if (widgets.contains(base)) {
                    widgets.insert(it.key());
                    grew = true;
                    break;
                }
            }
        }
    }
    return widgets;
}

} // namespace

QStringList windowFiles(const Layers& layers, const QString& sourceRoot)
{
    const QDir root(sourceRoot);
    QStringList headers;
    QStringList files;
    // Headers are gathered from every layer, the platform included, so a class built on a platform
    // control counts as a widget, while the platform's own files are never checked.
    for (const QString& file : librarySources(layers)) {
        if (file.endsWith(QLatin1String(".h")))
            headers << file;
        if (layers.fileLayer.value(file) != kPlatformLayer)
            files << file;
    }
    const QSet<QString> widgets = widgetClasses(sourceRoot, headers);
    // Matches a member definition at the start of a line. It allows an optional return type that
    // holds no ';', '=' or '(' and does not begin with whitespace, '/' or '#', followed by
    // Class::member or Class::~member and '('. Group 1 is the class just before the last "::":
    // "void forms::Kind::load()" gives Kind and "frmRun::frmRun()" gives frmRun. An indented call
    // or "Buffer b = Buffer::make()" does not match.
    static const QRegularExpression memberDefinition(QStringLiteral(R"re(^(?:[^\s;=(/#][^;=(]*?[\s*&:])?(\w+)::~?\w+\s*\()re"),
                                                     QRegularExpression::MultilineOption);
    // Group 1 is the class made with new, its namespaces dropped, so "new platform::Grid(parent)"
    // gives Grid; a brace initializer counts as well.
    static const QRegularExpression made(QStringLiteral(R"re(\bnew\s+(?:\w+::)*(\w+)\s*[({])re"));
    QStringList windows;
    for (const QString& file : files) {
        const QString text = readText(root.filePath(file));
        bool window = false;
        // Tries declarations, then member definitions, then new expressions, and stops at the
        // first match whose group 1 names a widget class.
        for (const QRegularExpression* re : {&classDeclaration(), &memberDefinition, &made}) {
            auto it = re->globalMatch(text);
            while (!window && it.hasNext())
                window = widgets.contains(it.next().captured(1));
            if (window)
                break;
        }
        if (window)
            windows << file;
    }
    return windows;
}

// The code of a line with its string and character literals kept apart.
struct SqlScanner::Pieces {
    QString code;         // literals and comments taken out
    QStringList literals; // the string literals' contents
};

// Walks the line once. rawEnd_ and inComment_ carry an open raw literal or block comment in from
// the previous line and out to the next.
SqlScanner::Pieces SqlScanner::split(const QString& line)
{
    Pieces pieces;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        // Inside a raw literal, the text up to its closing delimiter is literal content, quotes
        // included. With no closing delimiter, the rest of the line is content and rawEnd_ stays
        // set. With rawEnd_ )sql", the line   WHERE X)sql") + a gives the literal "  WHERE X" and
        // goes on at ") + a".
        if (!rawEnd_.isEmpty()) {
            const qsizetype end = line.indexOf(rawEnd_, i);
            pieces.literals << line.mid(i, end < 0 ? -1 : end - i);
            if (end < 0)
                return pieces;
            i = end + rawEnd_.size();
            rawEnd_.clear();
            continue;
        }
        // Comment text adds nothing to code, not even a space; an unclosed comment ends the line
        // with inComment_ still set.
        if (inComment_) {
            const qsizetype end = line.indexOf(QStringLiteral("*/"), i);
            if (end < 0)
                return pieces;
            inComment_ = false;
            i = end + 2;
            continue;
        }
        const QChar c = line[i];
        // A line comment ends the scan, so SQL words or calls after it are never seen.
        if (c == QLatin1Char('/') && i + 1 < n && line[i + 1] == QLatin1Char('/'))
            return pieces;
        if (c == QLatin1Char('/') && i + 1 < n && line[i + 1] == QLatin1Char('*')) {
            inComment_ = true;
            i += 2;
            continue;
        }
        // The delimiter is the text between the quote and '(', so R"sql( sets rawEnd_ to )sql" and
        // R"( sets it to )". The rest of the line is then read by the branch above. Without a '(',
        // the quote is read as an ordinary string.
        if (c == QLatin1Char('"') && opensRawString(line, i)) {
            const qsizetype open = line.indexOf(QLatin1Char('('), i);
            if (open > i) {
                rawEnd_ = QLatin1Char(')') + line.mid(i + 1, open - i - 1) + QLatin1Char('"');
                // A single space stands for each literal in code, so the tokens on either side of
                // it stay apart.
                pieces.code += QLatin1Char(' ');
                i = open + 1;
                continue;
            }
        }
        // Ordinary string and character literals end at the next unescaped matching quote or at
        // the line's end. Only string contents are kept, so a character literal such as '"' cannot
        // open a string.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString text;
            qsizetype j = i + 1;
            for (; j < n && line[j] != c; ++j) {
                if (line[j] == QLatin1Char('\\') && j + 1 < n)
                    ++j;
                // The character after a backslash is kept without the backslash: "Formato
                // \"0.00\"" becomes Formato "0.00".
                text += line[j];
            }
            if (c == QLatin1Char('"'))
                pieces.literals << text;
            pieces.code += QLatin1Char(' ');
            i = j + 1;
            continue;
        }
        pieces.code += c;
        ++i;
    }
    return pieces;
}

QString SqlScanner::marker(const QString& line)
{
    // The calls that run SQL text: the domain functions, a connection's
    // Execute and executeAction, a database's execute and query.
    static const QRegularExpression call(QStringLiteral(
        R"re(\b(DLookup|DCount|DSum|DMax|DMin|Execute|executeAction)\s*\(|(?:\.|->)\s*(execute|query)\s*\()re"));
    // SQL words in any case; a caption is Spanish, and these are no
    // Spanish words.
    static const QRegularExpression word(
        QStringLiteral(R"re(\b(SELECT|INSERT\s+INTO|UPDATE|DELETE\s+FROM|FROM|WHERE|AND|OR|ORDER\s+BY|GROUP\s+BY|)re"
                       R"re(UNION|LIKE|BETWEEN|IS\s+(?:NOT\s+)?NULL|JOIN)\b)re"),
        QRegularExpression::CaseInsensitiveOption);
    // A field compared: bracketed, or a name with "_", or an upper-case
    // name; not a tag such as "<TODOS>".
    static const QRegularExpression comparedField(QStringLiteral(
        R"re((?<!<)(?:\[[^\[\]]+\]|\b[A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]*|\b[A-Z][A-Z0-9]+)\s*(=|<>|<=|>=|<|>))re"));
    const Pieces pieces = split(line);
    // Calls are searched in the code alone, so a call named inside a comment or literal is not
    // found, and a call wins over any SQL in the line's literals. Only the group that took part is
    // captured, so lastCapturedIndex picks 1 for a bare name and 2 for .execute or ->query.
    // "db.query(sql)" gives query(…), while "runQuery(sql)" and "ExecuteLater()" match neither.
    if (const auto match = call.match(pieces.code); match.hasMatch())
        return match.captured(match.lastCapturedIndex()) + QStringLiteral("(…)");
    // Literals are tried in line order, each against SQL words before compared fields, and the
    // first hit comes back trimmed and quoted. " where cod_empresa = " gives "where"; "COD_EMPRESA
    // = " holds no word and gives "COD_EMPRESA =".
    for (const QString& literal : pieces.literals) {
        for (const QRegularExpression* re : {&word, &comparedField}) {
            if (const auto match = re->match(literal); match.hasMatch())
                return QLatin1Char('"') + match.captured(0).trimmed() + QLatin1Char('"');
        }
    }
    return {};
}

QString sqlMarker(const QString& line, bool& inComment)
{
    // Runs a fresh scanner seeded with the caller's comment state and hands that state back. An
    // open raw literal is not carried over, so multi-line raw literals need one SqlScanner kept
    // across the lines.
    SqlScanner scanner(inComment);
    const QString found = scanner.marker(line);
    inComment = scanner.inComment();
    return found;
}

QList<Violation> checkWindowSql(const Layers& layers, const QString& sourceRoot)
{
    const QDir root(sourceRoot);
    QList<Violation> violations;
    for (const QString& file : windowFiles(layers, sourceRoot)) {
        QFile in(root.filePath(file));
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            violations.append({file, 0, QStringLiteral("cannot be read")});
            continue;
        }
        QTextStream stream(&in);
        // A fresh scanner for each file, so an unclosed comment or raw literal at one file's end
        // does not hide the next file's lines.
        SqlScanner scanner;
        int number = 0;
        while (!stream.atEnd()) {
            const QString line = stream.readLine();
            // Lines count from 1.
            ++number;
            const QString marker = scanner.marker(line);
            if (!marker.isEmpty())
                violations.append({file, number,
                                   QStringLiteral("holds SQL text (%1): %2").arg(marker, line.trimmed())});
        }
    }
    return violations;
}

} // namespace layers
