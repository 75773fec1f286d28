// The search window's criteria: their texts, and the rows they keep on a
// fixture database's users (a quote or a wildcard typed is taken as itself).

#include "forms/CriteriosBusqueda.h"

#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"

#include <gtest/gtest.h>

namespace {

namespace B = forms::criteriosBusqueda;

// User 10003's first surname ends in a literal star, and 10002's holds a quote, so that escaping
// can be checked against real rows.
TEST(CriteriosBusquedaTest, EachKindOfSearchFindsItsRows)
{
    testsupport::DatabaseFixture db;
    db.addUser({.code = 10001, .surname1 = QStringLiteral("PÉREZ"), .surname2 = QStringLiteral("GIL"),
                .name = QStringLiteral("LUCÍA")});
    db.addUser({.code = 10002, .surname1 = QStringLiteral("O'NEIL"), .surname2 = QStringLiteral("GIL"),
                .name = QStringLiteral("ANA")});
    db.addUser({.code = 10003, .surname1 = QStringLiteral("RUIZ*"), .surname2 = QString(),
                .name = QStringLiteral("ANA")});
    auto rs = db.connection().Execute(QStringLiteral("SELECT * FROM USUARIOS ORDER BY COD_USU"));
    // No MoveFirst is done after setFilter, so reading all matching rows depends on setFilter
    // leaving the recordset on its first kept row.
    const auto codes = [&](const QString& criterio) {
        rs->setFilter(platform::Variant(criterio));
        QStringList out;
        for (; !rs->isEOF(); rs->MoveNext())
            out << platform::CStr(rs->value(QStringLiteral("COD_USU")));
        return out;
    };

    // nombres turns each non-empty text into LIKE '*text*' on APELLIDO1, APELLIDO2 or NOMBRE plus
    // the suffix, joined with AND; empty texts are left out, and all empty gives "". A quote is
    // doubled and a typed star becomes [*]. clave quotes its value; codigo does not.
    const struct {
        QString criterio;
        const char* texto;
        QStringList codigos;
    } cases[] = {
        {B::nombres(QStringLiteral("_USU"), QStringLiteral("O'N"), QString(), QString()),
         "APELLIDO1_USU LIKE '*O''N*'", {"10002"}},
        {B::nombres(QStringLiteral("_USU"), QString(), QStringLiteral("GIL"), QStringLiteral("ANA")),
         "APELLIDO2_USU LIKE '*GIL*' AND NOMBRE_USU LIKE '*ANA*'", {"10002"}},
        {B::nombres(QStringLiteral("_USU"), QStringLiteral("Z*"), QString(), QStringLiteral("A")),
         "APELLIDO1_USU LIKE '*Z[*]*' AND NOMBRE_USU LIKE '*A*'", {"10003"}},
        {B::nombres(QStringLiteral("_USU"), QString(), QString(), QString()), "", {"10001", "10002", "10003"}},
        {B::clave(QStringLiteral("NIF_USU"), QStringLiteral("12345678Z")), "NIF_USU='12345678Z'", {}},
        {B::codigo(QStringLiteral("COD_USU"), 10003), "COD_USU=10003", {"10003"}},
    };
    // The criterion's text is checked first, then the rows it keeps, with the text printed on
    // failure.
    for (const auto& c : cases) {
        EXPECT_EQ(c.criterio.toStdString(), c.texto);
        EXPECT_EQ(codes(c.criterio), c.codigos) << c.texto;
    }
}

} // namespace
