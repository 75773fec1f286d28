// The Filter/Find grammar and its comparisons, over rows made in memory.

#include "platform/VbError.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/JetLike.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::db;

namespace {

const QStringList kColumns = {"ID", "NOMBRE", "CIUDAD", "ALTA", "SALDO", "ACTIVO", "CODIGO", "NUMERO", "T.X"};

std::vector<std::vector<Variant>> rows()
{
    const Variant null = Variant::null();
    const auto date = [](int y, int m, int d) { return Variant(DateValue(QDate(y, m, d))); };
    return {
        {1, "García", "Madrid", date(2012, 3, 5), 100.5, true, "0001", 12, "x"},
        {2, "ñandú", "Ávila", date(2011, 12, 25), null, true, "0002", 120, "y"},
        {3, "Nube", "Madrid  ", null, 20.0, false, "0010", 7, "z"},
        {4, "O'Brien", "León", date(2012, 1, 31), 0.0, true, "0003", 312, "x"},
        {5, "álamo", null, Variant(DateValue(QDate(2012, 3, 5), QTime(10, 30))), -5.25, true, "0011", null, "y"},
    };
}

int resolve(const QString& name)
{
    for (int i = 0; i < kColumns.size(); ++i)
        if (kColumns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::vector<int> matching(const QString& criteria)
{
    const FilterExpression f = FilterExpression::parse(criteria, resolve);
    std::vector<int> out;
    for (const auto& row : rows())
        if (f.matches(row.data()))
            out.push_back(row[0].longValue());
    return out;
}

} // namespace

TEST(Filter, GrammarAndComparisons)
{
    struct Case {
        const char* criteria;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        // Text: case-blind, accent-aware, trailing blanks ignored, quotes doubled.
        {"NOMBRE = 'garcía'", {1}},
        {"NOMBRE = 'garcia'", {}},
        {"NOMBRE='GARCÍA'", {1}},
        {"CIUDAD = 'madrid'", {1, 3}},
        {"CIUDAD = 'ávila'", {2}},
        {"CIUDAD = 'Avila'", {}},
        {"NOMBRE = 'O''Brien'", {4}},
        {"NOMBRE LIKE '*''*'", {4}},
        {"NOMBRE <> 'Nube'", {1, 2, 4, 5}},
        {"NOMBRE < 'N'", {1, 5}},
        {"NOMBRE >= 'ñ'", {2, 4}},
        // LIKE: begins with, contains; on numbers as their text.
        {"NOMBRE LIKE 'ñ*'", {2}},
        {"nombre like 'Ñ%'", {2}},
        {"NOMBRE LIKE '*A*'", {1, 2, 5}},
        {"NOMBRE LIKE 'nube'", {3}},
        {"NUMERO LIKE '*12*'", {1, 2, 4}},
        {"SALDO LIKE '*,5*'", {1}},
        // Numbers, yes/no.
        {"NUMERO = 12", {1}},
        {"NUMERO >= 120", {2, 4}},
        {"SALDO > 10.5", {1, 3}},
        {"SALDO < 0", {5}},
        {"SALDO = '20'", {3}},
        {"ACTIVO = -1", {1, 2, 4, 5}},
        {"ACTIVO = False", {3}},
        {"ACTIVO <> 0", {1, 2, 4, 5}},
        // Text columns against numbers: the column decides ('0001' is not 1).
        {"CODIGO = '0001'", {1}},
        {"CODIGO = 1", {}},
        {"CODIGO > '0002'", {3, 4, 5}},
        // Null.
        {"CIUDAD = Null", {5}},
        {"CIUDAD <> NULL", {1, 2, 3, 4}},
        {"ALTA IS NULL", {3}},
        {"ALTA IS NOT NULL", {1, 2, 4, 5}},
        {"SALDO > -100", {1, 3, 4, 5}},
        // Dates, month first or ISO, with a time.
        {"ALTA = #03/05/2012#", {1}},
        {"ALTA >= #03/05/2012#", {1, 5}},
        {"ALTA < #2012-01-01#", {2}},
        {"ALTA = #03/05/2012 10:30#", {5}},
        {"ALTA > '01/02/2012'", {1, 5}},
        // AND binds tighter than OR; parentheses.
        {"(CIUDAD = 'Madrid' OR CIUDAD = 'León') AND ACTIVO = -1", {1, 4}},
        {"CIUDAD = 'Madrid' OR CIUDAD = 'León' AND ACTIVO = 0", {1, 3}},
        {"((ID = 1) or (ID = 2)) and ACTIVO = -1", {1, 2}},
        // Names: brackets, qualified, "T.C" names.
        {"[NOMBRE] = 'Nube'", {3}},
        {"CLIENTES.NOMBRE = 'Nube'", {3}},
        {"[T.X] = 'x'", {1, 4}},
        {"T.X = 'y'", {2, 5}},
        {"  ", {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        EXPECT_EQ(matching(QString::fromUtf8(c.criteria)), c.ids);
    }
}

TEST(Filter, TextsItCannotReadRaise3001)
{
    const std::vector<const char*> bad = {
        "NOMBRE = ",          "NOMBRE = 'O'Brien'", "NADA = 1",          "NOMBRE > Null",
        "(NOMBRE = 'x'",      "NOMBRE = 'x')",      "ALTA = #13/45/2012#", "NOMBRE 'x'",
        "NOMBRE = 'x' AND",   "NOMBRE = 'abierta", "NUMERO = 12abc",    "NOMBRE LIKE #01/01/2012#",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            matching(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 3001);
        }
    }
}

TEST(Filter, BracketedWildcardsMatchThemselves)
{
    const std::vector<QString> values = {"XA*BY", "XAZBY", "XA?BY", "XA#BY", "XA[BY", "XA%BY", "XA1BY"};
    const auto found = [&](const QString& criteria) {
        const FilterExpression f =
            FilterExpression::parse(criteria, [](const QString& n) { return n == QLatin1String("T") ? 0 : -1; });
        QStringList out;
        for (const QString& v : values) {
            const Variant cell(v);
            if (f.matches(&cell))
                out << v;
        }
        return out;
    };
    EXPECT_EQ(found("T LIKE '*A[*]B*'"), QStringList({"XA*BY"}));
    EXPECT_EQ(found("T LIKE '*A[?]B*'"), QStringList({"XA?BY"}));
    EXPECT_EQ(found("T LIKE '*A[#]B*'"), QStringList({"XA#BY"}));
    EXPECT_EQ(found("T LIKE '*A[[]B*'"), QStringList({"XA[BY"}));
    EXPECT_EQ(found("T LIKE '*A[%]B*'"), QStringList({"XA%BY"}));
    EXPECT_EQ(found("T LIKE 'XA[*]*'"), QStringList({"XA*BY"}));
    EXPECT_EQ(found("T LIKE '*[*]*'"), QStringList({"XA*BY"})); // a typed "*" alone
    EXPECT_EQ(found("T LIKE 'xa[*]by'"), QStringList({"XA*BY"}));
    // Typed text made literal, whatever it holds.
    for (const QString& typed : {QStringLiteral("A*B"), QStringLiteral("A?B"), QStringLiteral("A#B"),
                                 QStringLiteral("A[B"), QStringLiteral("A%B")}) {
        SCOPED_TRACE(typed.toStdString());
        const QString pattern = QLatin1Char('*') + filterLikeLiteral(typed) + QLatin1Char('*');
        EXPECT_EQ(found("T LIKE '" + pattern + "'"), QStringList({"X" + typed + "Y"}));
    }
    EXPECT_EQ(found("T LIKE '*" + filterLikeLiteral(QStringLiteral("*")) + "*'"), QStringList({"XA*BY"}));
}

TEST(Filter, ContainsTakesTypedTextAsItIs)
{
    const std::vector<QString> values = {"O'BRIEN", "OBRIEN", "XA*BY", "XAZBY", "A''B", "50%", "[X]", "ÁNGEL"};
    const auto found = [&](const QString& typed) {
        const FilterExpression f = FilterExpression::parse(
            QStringLiteral("T = 'x' OR ") + filterContains(QStringLiteral("T"), typed),
            [](const QString& n) { return n == QLatin1String("T") ? 0 : -1; });
        QStringList out;
        for (const QString& v : values) {
            const Variant cell(v);
            if (f.matches(&cell))
                out << v;
        }
        return out;
    };
    struct Case {
        QString typed;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"'", {"O'BRIEN", "A''B"}}, {"''", {"A''B"}},     {"*", {"XA*BY"}},          {"A*B", {"XA*BY"}},
        {"%", {"50%"}},             {"[", {"[X]"}},       {"]", {"[X]"}},            {"o'b", {"O'BRIEN"}},
        {"ángel", {"ÁNGEL"}},       {"angel", {}},        {"", QStringList(values.begin(), values.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(found(c.typed), c.rows);
    }
    EXPECT_EQ(filterTextLiteral(QStringLiteral("O'B")), QStringLiteral("'O''B'"));
    EXPECT_EQ(filterContains(QStringLiteral("COD_CTO"), QStringLiteral("1*'")),
              QStringLiteral("COD_CTO LIKE '*1[*]''*'"));
}
