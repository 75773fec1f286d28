// No SQL multiplies or divides an amount: the saved queries and every SQL
// text the program composes take line money from our money functions
// (LineBase, LineVat, SumLineBase, …), which compute in exact decimals.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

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
