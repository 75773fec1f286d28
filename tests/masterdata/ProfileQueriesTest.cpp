// The profile queries on a fixture database, without windows: a contract's
// profiles with their amounts, a profile's lines with the concepts' names
// and prices, the concept list and the picker's profiles, with a second
// contract's rows that must stay out and quoted codes that stay literals.

#include "masterdata/ProfileQueries.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::kCompany;
using testsupport::kContract;
namespace perfiles = masterdata::perfiles;

// A second contract whose concept COM, profile and line reuse the first contract's codes, so any
// of these queries that drops the contract filter picks up its rows.
const QString kOtherContract = QStringLiteral("C0002");

class ProfileQueriesTest : public ::testing::Test {
protected:
    // The expected rows read these inserts as COMP (the default profile, COMEDOR COMPLETO) with
    // DES × 1 at 2 and COM × 2 at 1234,5, so 2 + 2469 = 2471; MEDIO with DES × 3 at 2, so 6; VACIO
    // with no lines, so its amount is Null. In the second contract, COMP holds one line of 5 units
    // at 9, so 45.
    void SetUp() override
    {
        db.addConcept({.code = QStringLiteral("DES"), .name = QStringLiteral("DESAYUNO"), .price = 2});
        db.addConcept({.code = QStringLiteral("COM"), .price = 1234.5});
        // The description is set apart from the name, so the concept list's third column
        // (MEDIODÍA) differs from its second (COMIDA). DES keeps a Null description, shown as "-".
        db.execute(QStringLiteral("UPDATE CONCEPTOS SET DESCRIPCION_CONCEPTO='MEDIODÍA' WHERE COD_CONCEPTO='COM'"));
        db.addProfile({.code = QStringLiteral("MEDIO"), .name = QStringLiteral("ALMUERZO")});
        db.addProfile({});
        db.addProfile({.code = QStringLiteral("VACIO"), .name = QStringLiteral("ALTA SIN LÍNEAS")});
        db.addProfileConcept({.conceptCode = QStringLiteral("DES")});
        db.addProfileConcept({.units = 2});
        db.addProfileConcept({.profile = QStringLiteral("MEDIO"), .conceptCode = QStringLiteral("DES"), .units = 3});
        db.addContract({.code = kOtherContract});
        db.addConcept({.contract = kOtherContract, .code = QStringLiteral("COM"), .price = 9});
        db.addProfile({.contract = kOtherContract, .name = QStringLiteral("OTRO")});
        db.addProfileConcept({.contract = kOtherContract, .units = 5});
    }

    // The columns' values, "-" for Null, joined with "|" per row; a number
    // names a column by its place.
    QStringList rows(const QString& sql, const QStringList& columns)
    {
        QStringList out;
        auto rs = db.connection().Execute(sql);
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList row;
            for (const QString& column : columns) {
                bool isPlace = false;
                // A column given as digits is read by place, so "0" is the first column. For a
                // name, toInt fails and the text is looked up as a column name.
                const int place = column.toInt(&isPlace);
                const platform::Variant value = isPlace ? rs->value(place) : rs->value(column);
                // Null becomes "-", so an absent amount such as VACIO's differs from an empty
                // text.
                row << (value.isNull() ? QStringLiteral("-") : platform::CStr(value));
            }
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    testsupport::DatabaseFixture db;
};

TEST_F(ProfileQueriesTest, ProfilesLinesAndConceptsStayWithinTheirContract)
{
    // Each case pairs a query text with the columns to read and the rows expected. The quoted
    // codes O'X and CO'MP must give an empty result, with the quote kept inside the literal.
    const struct {
        const char* name;
        QString sql;
        QStringList columns;
        QStringList rows;
    } cases[] = {
        {"profiles with their amount, by code",
         perfiles::consultaPerfilesContrato(kCompany, kContract), {"COD_PERFIL", "NOMBRE_PERFIL", "IMPORTE"},
         {"COMP|COMEDOR COMPLETO|2471", "MEDIO|ALMUERZO|6", "VACIO|ALTA SIN LÍNEAS|-"}},
        {"the other contract's profiles", perfiles::consultaPerfilesContrato(kCompany, kOtherContract),
         {"COD_PERFIL", "IMPORTE"}, {"COMP|45"}},
        {"every profile", perfiles::consultaPerfiles(kCompany, kContract, {}), {"COD_PERFIL"},
         {"COMP", "MEDIO", "VACIO"}},
        {"one profile", perfiles::consultaPerfiles(kCompany, kContract, "MEDIO"), {"COD_PERFIL"}, {"MEDIO"}},
        {"a quoted profile", perfiles::consultaPerfiles(kCompany, kContract, "O'X"), {"COD_PERFIL"}, {}},
        {"a profile's lines with name, price and total",
         perfiles::consultaLineasPerfil(kCompany, kContract, "COMP"),
         {"COD_CONCEPTO", "NOMBRE_CONCEPTO", "NUNI_CONCEPTO", "PRECIO_CONCEPTO", "TOTAL_CONCEPTO"},
         {"COM|COMIDA|2|1234,5|2469", "DES|DESAYUNO|1|2|2"}},
        {"a quoted profile's lines", perfiles::consultaLineasPerfil(kCompany, kContract, "CO'MP"),
         {"COD_CONCEPTO"}, {}},
        {"a profile's rows", perfiles::consultaLineas(kCompany, kContract, "COMP", {}),
         {"COD_PERFIL", "COD_CONCEPTO", "NUNI_CONCEPTO"}, {"COMP|COM|2", "COMP|DES|1"}},
        {"a concept's rows of every profile", perfiles::consultaLineas(kCompany, kContract, {}, "DES"),
         {"COD_PERFIL", "NUNI_CONCEPTO"}, {"COMP|1", "MEDIO|3"}},
        {"one row", perfiles::consultaLineas(kCompany, kContract, "MEDIO", "DES"), {"COD_PERFIL"}, {"MEDIO"}},
        {"the concept list with its price as money", perfiles::consultaListaConceptos(kCompany, kContract),
         {"0", "1", "2", "3"}, {"COM|COMIDA|MEDIODÍA|1.234,50 €", "DES|DESAYUNO|-|2,00 €"}},
        {"the picker's profiles with lines, by name", perfiles::consultaSeleccionPerfiles(kCompany, kContract),
         {"COD_PERFIL", "NOMBRE_PERFIL", "TOTAL_PERFIL"}, {"MEDIO|ALMUERZO|6", "COMP|COMEDOR COMPLETO|2471"}},
    };
    // Rows must match in count and in order, so each query's ordering is checked too; SCOPED_TRACE
    // names the case that fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows(c.sql, c.columns), c.rows);
    }
}

} // namespace
