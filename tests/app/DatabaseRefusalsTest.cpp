// What the program's database refuses, and the texts the user sees for it.

#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "tests/support/DatabaseFixture.h"

#include <QString>
#include <gtest/gtest.h>

#include <vector>

using platform::VbError;

namespace {

// The one number expected on every refusal below, so only the description and source tell the
// refusals apart.
constexpr std::int32_t kUnspecified = -2147467259;

// Expected text when a change or delete hits a row that rows in the named table still refer to.
QString relatedIn(const char* table)
{
    return QStringLiteral("No se puede eliminar o cambiar el registro porque la tabla '%1' incluye registros "
                          "relacionados.")
        .arg(QString::fromUtf8(table));
}

// Expected text when a value does not fit its field. The field is named as TABLE.FIELD.
QString fieldTooSmall(const char* field)
{
    return QStringLiteral("El campo '%1' es demasiado pequeño para aceptar la cantidad de datos que intentó "
                          "agregar. Intente insertar o pegar menos datos.")
        .arg(QString::fromUtf8(field));
}

} // namespace

TEST(DatabaseRefusalsTest, EachRefusalHasJetsNumberAndText)
{
    testsupport::DatabaseFixture db;
    // Both calls rely on defaults. The checks at the end show these defaults give payer 12345678Z,
    // user 10001, concept COM and a run with month 1 and year 2012.
    db.addInvoice({});
    db.addInvoiceLine({});
    platform::db::Connection& cn = db.connection();

    struct Case {
        const char* sql;
        QString description;
    };
    const std::vector<Case> cases = {
        // A row others refer to keeps its key and stays.
        {"UPDATE PAGADORES SET NIF_PAG = '87654321X' WHERE NIF_PAG = '12345678Z'", relatedIn("FACTURAS_PAGADORES")},
        {"UPDATE CONCEPTOS SET COD_CONCEPTO = 'CEN' WHERE COD_CONCEPTO = 'COM'",
         relatedIn("FACTURAS_PAGADORES_DETALLES")},
        {"UPDATE USUARIOS SET COD_USU = 10009 WHERE COD_USU = 10001", relatedIn("FACTURAS_PAGADORES")},
        {"DELETE * FROM PAGADORES WHERE NIF_PAG = '12345678Z'", relatedIn("FACTURAS_PAGADORES")},
        {"DELETE * FROM CONCEPTOS WHERE COD_CONCEPTO = 'COM'", relatedIn("FACTURAS_PAGADORES_DETALLES")},
        {"DELETE * FROM USUARIOS WHERE COD_USU = 10001", relatedIn("FACTURAS_PAGADORES")},
        // A row whose parent is missing.
        {"UPDATE USUARIOS SET NIF_PAG = '00000000T' WHERE COD_USU = 10001",
         QStringLiteral("No se puede agregar o cambiar el registro porque se necesita un registro relacionado en la "
                        "tabla 'PAGADORES'.")},
        // The run year of the list entry "<Todos>".
        {"UPDATE FACTURACION SET AÑOP_FACT = '<Todos>'",
         QStringLiteral("Uno o más valores han sido prohibidos por la regla de validación establecida para "
                        "'FACTURACION.AÑOP_FACT'. Escriba un valor que la expresión de este campo pueda aceptar.")},
        // Declared sizes: NOMBRE_USU holds 35 characters, MES_FACT a byte.
        {"UPDATE USUARIOS SET NOMBRE_USU = 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA'",
         fieldTooSmall("USUARIOS.NOMBRE_USU")},
        {"UPDATE FACTURACION SET MES_FACT = -1", fieldTooSmall("FACTURACION.MES_FACT")},
        {"UPDATE FACTURACION SET MES_FACT = 256", fieldTooSmall("FACTURACION.MES_FACT")},
        {"UPDATE FACTURACION SET MES_FACT = 300", fieldTooSmall("FACTURACION.MES_FACT")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // Starts at 0 so the catch can overwrite it. If nothing is thrown, the case is reported as
        // a failure and skips the checks.
        VbError error(0);
        try {
            cn.executeAction(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "not refused";
            continue;
        } catch (const VbError& thrown) {
            error = thrown;
        }
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description().toStdString(), c.description.toStdString());
        // The source is expected to name the JET engine for every refusal.
        EXPECT_EQ(error.source(), QStringLiteral("Microsoft JET Database Engine"));
    }
    // Nothing changed.
    EXPECT_EQ(db.count(QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG = '12345678Z'")), 1);
    // Each refused statement left its rows untouched: the keys, the user's payer link and the
    // run's month and year are as they were.
    EXPECT_EQ(db.count(QStringLiteral("USUARIOS"), QStringLiteral("COD_USU = 10001 AND NIF_PAG = '12345678Z'")), 1);
    EXPECT_EQ(db.count(QStringLiteral("CONCEPTOS"), QStringLiteral("COD_CONCEPTO = 'COM'")), 1);
    EXPECT_EQ(db.count(QStringLiteral("FACTURACION"), QStringLiteral("MES_FACT = 1 AND AÑOP_FACT = 2012")), 1);
    // What fits is taken.
    EXPECT_EQ(cn.executeAction(QStringLiteral("UPDATE USUARIOS SET NOMBRE_USU = 'ÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑ'")),
              1);
    // 255 is the largest value a byte holds, just under the refused 256. The 35-character name of
    // Ñ above also fits, since the limit counts characters and not UTF-8 bytes, where it is 70.
    EXPECT_EQ(cn.executeAction(QStringLiteral("UPDATE FACTURACION SET MES_FACT = 255")), 1);
}
