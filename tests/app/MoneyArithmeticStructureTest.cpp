// No SQL multiplies or divides an amount: the saved queries and every SQL
// text the program composes take line money from our money functions
// (LineBase, LineVat, SumLineBase, …), which compute in exact decimals. Nor
// does any C++ outside the money routine (platform/LineAmounts,
// ExactDecimal, Money): a price times units in doubles is a cent away
// (1,5 × 0,35 is 0,52 where the line is worth 0,525, 0,53).

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <vector>

namespace {

// The columns and computed names that hold money, prices, units or rates.
const QSet<QString> kMoneyNames = {
    "PRECUNID_FACTPAGDET", "NUNID_FACTPAGDET",   "PRECUNID_FACTCLIDET", "NUNID_FACTCLIDET",
    "TIPOIVA_FACTPAG",     "TIVA_FACT",          "PRECIO_CONCEPTO",     "PRECIO_CONCEPTOUSU",
    "NUNID_CONCEPTOUSU",   "NUNI_CONCEPTO",      "PRECIO",              "IMPORTE",
    "IVA",                 "IVE",                "TOTAL",               "IMP",
    "ACUENTAIMP_FACTPAG",  "A_CUENTA",           "A_PAGAR",             "ACUENTAIMP_USU",
    "PRECUNID_BASE",       "ST_IMPORTE",         "ST_IVA",              "ST_TOTAL",
};

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// SQL text without its "--" comments.
QString withoutSqlComments(const QString& sql)
{
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    return QString(sql).remove(comment);
}

// The contents of the C++ source's string literals (plain and QStringLiteral),
// comments left out.
QStringList stringLiterals(const QString& source)
{
    static const QRegularExpression parts(
        QStringLiteral(R"re(//[^\n]*|/\*.*?\*/|'(?:\\.|[^'\\])'|"((?:\\.|[^"\\])*)")re"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList literals;
    for (auto it = parts.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        if (match.capturedLength(1) > 0)
            literals << match.captured(1);
    }
    return literals;
}

// Each "*" or "/" of the text that has a money name, as SQL spells it (upper
// case), as its nearest name on either side (brackets, table prefixes,
// parentheses and blanks between).
QStringList moneyArithmetic(const QString& text)
{
    static const QRegularExpression before(QStringLiteral(R"(([A-Za-z_][A-Za-z0-9_]*)[\]\)\s]*$)"));
    static const QRegularExpression after(QStringLiteral(R"(^[\s\(\[]*(?:[A-Za-z_][A-Za-z0-9_]*[\]]?\.[\[]?)?([A-Za-z_][A-Za-z0-9_]*))"));
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'*' && c != u'/')
            continue;
        // "SELECT *", "X.*" and "COUNT(*)" name columns, not products.
        const QString left = text.left(i);
        const QString right = text.mid(i + 1);
        if (c == u'*' && QRegularExpression(QStringLiteral(R"((SELECT|,|\.|\()\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption)
                             .match(left)
                             .hasMatch())
            continue;
        const auto l = before.match(left);
        const auto r = after.match(right);
        const bool moneyLeft = l.hasMatch() && kMoneyNames.contains(l.captured(1));
        const bool moneyRight = r.hasMatch() && kMoneyNames.contains(r.captured(1));
        if (moneyLeft || moneyRight)
            found << text.mid(std::max<qsizetype>(0, i - 40), 80).simplified();
    }
    return found;
}

// --- C++ -------------------------------------------------------------------

// The words that name money, prices, units or rates in an identifier.
const QSet<QString> kMoneyWords = {
    "precio", "precios", "precunid", "price", "prices", "unidades", "unidad", "units", "nunid", "nuni",
    "importe", "importes", "amount", "amounts", "iva", "tipoiva", "rate", "rates", "acuenta", "neto",
    "bruto", "total", "totales", "euros", "centimos", "cents",
};

// The source with its comments blanked and its literals emptied; lines keep
// their places.
QString codeOnly(const QString& source)
{
    static const QRegularExpression parts(
        QStringLiteral(R"re(//[^\n]*|/\*.*?\*/|'(?:\\.|[^'\\])'|"(?:\\.|[^"\\])*")re"),
        QRegularExpression::DotMatchesEverythingOption);
    QString code;
    qsizetype at = 0;
    for (auto it = parts.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        code += source.mid(at, match.capturedStart() - at);
        const QString part = match.captured();
        if (part.startsWith(u'"'))
            code += QStringLiteral("\"\"");
        else if (part.startsWith(u'\''))
            code += QStringLiteral("''");
        else
            code += QString(part.count(u'\n'), u'\n');
        at = match.capturedEnd();
    }
    return code + source.mid(at);
}

bool identifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// From the bracket at `at` to its partner, walking by `step`.
qsizetype partner(const QString& t, qsizetype at, int step)
{
    const QChar open = t[at];
    const QChar close = open == u'(' ? u')' : open == u')' ? u'(' : open == u'[' ? u']' : open == u']' ? u'[' :
                        open == u'<' ? u'>' : u'<';
    int depth = 0;
    for (qsizetype i = at; i >= 0 && i < t.size(); i += step) {
        if (t[i] == open)
            ++depth;
        else if (t[i] == close && --depth == 0)
            return i;
    }
    return step > 0 ? t.size() - 1 : 0;
}

// The operand that ends at `end` (a call, a cast, a member, a name).
QString operandBefore(const QString& t, qsizetype end)
{
    qsizetype i = end;
    while (i >= 0) {
        const QChar c = t[i];
        if (c == u')' || c == u']' || (c == u'>' && i > 0 && t[i - 1] != u'-'))
            i = partner(t, i, -1) - 1;
        else if (identifierChar(c) || c == u'.')
            --i;
        else if (i > 0 && ((c == u':' && t[i - 1] == u':') || (c == u'>' && t[i - 1] == u'-')))
            i -= 2;
        else
            break;
    }
    return t.mid(i + 1, end - i);
}

// The operand that starts at `begin`.
QString operandAfter(const QString& t, qsizetype begin)
{
    qsizetype i = begin;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c == u'(' || c == u'[' || (c == u'<' && i > 0 && identifierChar(t[i - 1])))
            i = partner(t, i, 1) + 1;
        else if (identifierChar(c) || c == u'.' || (c == u'*' && i == begin))
            ++i;
        else if (t.mid(i, 2) == QLatin1String("::") || t.mid(i, 2) == QLatin1String("->"))
            i += 2;
        else
            break;
    }
    return t.mid(begin, i - begin);
}

// The lower-case words of the text's identifiers: storedPrice gives stored
// and price, PRECUNID_FACTPAGDET precunid and factpagdet.
QSet<QString> identifierWords(const QString& text)
{
    static const QRegularExpression identifier(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    static const QRegularExpression word(QStringLiteral("[A-Z]?[a-z0-9]+|[A-Z]+(?![a-z])"));
    QSet<QString> words;
    for (auto it = identifier.globalMatch(text); it.hasNext();) {
        for (const QString& piece : it.next().captured().split(u'_', Qt::SkipEmptyParts)) {
            for (auto w = word.globalMatch(piece); w.hasNext();)
                words.insert(w.next().captured().toLower());
        }
    }
    return words;
}

// Each binary "*" or "/" (or "*=", "/=") of the C++ source with an operand
// that names money: "line: left op right". Binary operators stand between
// blanks as the sources are formatted; "T* p", "*p" and "a->b" are no
// products.
QStringList moneyProductsInCpp(const QString& source)
{
    static const QRegularExpression op(QStringLiteral(R"((?<=\S) ([*/])=? (?=\S))"));
    const QString t = codeOnly(source);
    QStringList found;
    for (auto it = op.globalMatch(t); it.hasNext();) {
        const auto match = it.next();
        const QString left = operandBefore(t, match.capturedStart() - 1);
        const QString right = operandAfter(t, match.capturedEnd());
        if (identifierWords(left + u' ' + right).intersects(kMoneyWords))
            found << QString::number(t.left(match.capturedStart()).count(u'\n') + 1) + QStringLiteral(": ") + left +
                         u' ' + match.captured(1) + u' ' + right;
    }
    return found;
}

TEST(MoneyArithmeticStructure, TheScannerSeesCppProductsAndQuotientsOfMoney)
{
    struct Case {
        const char* code;
        int products;
    };
    const std::vector<Case> cases = {
        {"txtIMPORTE_->setText(euros(platform::CDbl(Variant(units)) * platform::CDbl(Variant(price))));", 1},
        {"const double iva = base * tipoIva / 100;", 2},
        {"neto /= 2;", 1},
        {"Alinea(static_cast<double>(neto) / 100.0);", 1},
        {"x = fila.precioUnidad * fila.n;", 1},
        {"auto* w = new QWidget; const char* precio = nullptr; x = *precio;", 0},
        {"const int h = room.height() / count; // precio * unidades", 0},
        {"sql = QStringLiteral(\"PRECIO * 2\") + \"/* importe / 2 */\";", 0},
        {"width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24;", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moneyProductsInCpp(QString::fromUtf8(c.code)).size(), c.products) << c.code;
    EXPECT_EQ(moneyProductsInCpp("a = 1;\n/* x\n y */ b = importe * 2;"), QStringList({"3: importe * 2"}));
}

TEST(MoneyArithmeticStructure, NoCppOutsideTheMoneyRoutineMultipliesOrDividesAnAmount)
{
    // The routine itself, and units that are no money (of time, of a
    // picture's scale).
    const QSet<QString> allowed = {
        "platform/ExactDecimal.cpp", "platform/LineAmounts.cpp", "platform/Money.cpp",
        "platform/DateFunctions.cpp", "platform/controls/PictureBox.cpp",
    };
    int scanned = 0;
    const QDir source(QStringLiteral(TARVO_SOURCE_DIR));
    for (const char* folder : {"app", "billing", "runs", "invoices", "shell", "users", "payers", "masterdata", "forms",
                               "tarvolib", "appusers", "program", "regista", "platform"}) {
        for (QDirIterator it(source.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                             QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (allowed.contains(source.relativeFilePath(path)))
                continue;
            ++scanned;
            EXPECT_EQ(moneyProductsInCpp(readAll(path)), QStringList()) << source.relativeFilePath(path).toStdString();
        }
    }
    EXPECT_GT(scanned, 300);
}

TEST(MoneyArithmeticStructure, TheScannerSeesProductsAndQuotientsOfMoneyColumns)
{
    EXPECT_EQ(moneyArithmetic("[L].[PRECUNID_FACTPAGDET]*[L].[NUNID_FACTPAGDET]").size(), 1);
    EXPECT_EQ(moneyArithmetic("jet_div(D.PRECUNID_FACTPAGDET, 1 + jet_div(P.TIPOIVA_FACTPAG, 100))").size(), 0);
    EXPECT_EQ(moneyArithmetic("[FACTURAS_PAGADORES].[TIPOIVA_FACTPAG]/100").size(), 1);
    EXPECT_EQ(moneyArithmetic("(A.IMPORTE) * 2").size(), 1);
    EXPECT_EQ(moneyArithmetic("SELECT X.*, U.* FROM T WHERE COUNT(*) > 0").size(), 0);
    EXPECT_EQ(moneyArithmetic("LineBase([L].[PRECUNID_FACTPAGDET], [L].[NUNID_FACTPAGDET], 21, 0, 0)").size(), 0);
    EXPECT_EQ(stringLiterals(R"re(QStringLiteral("a*b") // "IMPORTE*2")re" "\n" R"re(x = "c\"d";)re"),
              QStringList({"a*b", R"re(c\"d)re"}));
}

TEST(MoneyArithmeticStructure, NoSavedQueryMultipliesOrDividesAnAmount)
{
    const QDir schema(QStringLiteral(TARVO_SOURCE_DIR "/schema"));
    const QStringList files = schema.entryList({QStringLiteral("*.sql")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(moneyArithmetic(withoutSqlComments(readAll(schema.filePath(name)))), QStringList());
    }
}

TEST(MoneyArithmeticStructure, NoSqlTheProgramComposesMultipliesOrDividesAnAmount)
{
    int scanned = 0;
    for (const char* folder : {"app", "billing", "runs", "invoices", "shell", "users", "payers", "masterdata", "forms",
                               "tarvolib", "appusers", "program"}) {
        const QString root = QStringLiteral(TARVO_SOURCE_DIR "/") + QLatin1String(folder);
        for (QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            ++scanned;
            QStringList found;
            // Captions with an access key ("&IVA/Facturación") are no SQL.
            static const QRegularExpression caption(QStringLiteral("&\\w"));
            for (const QString& literal : stringLiterals(readAll(path))) {
                if (!literal.contains(caption))
                    found << moneyArithmetic(literal);
            }
            EXPECT_EQ(found, QStringList()) << path.toStdString();
        }
    }
    EXPECT_GT(scanned, 100);
}

} // namespace
