// The test database builder of tests/support/DatabaseFixture.h in use.

#include "platform/Conversions.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "tests/support/DatabaseFixture.h"

#include <QString>
#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <vector>

using platform::CStr;
using testsupport::DatabaseFixture;

namespace {

// Every add call below passes only the fields it cares about; the rest take the fixture's
// defaults. The checks that follow show that missing parents such as company, contract and payer
// are created once and then reused.
TEST(DatabaseFixture, BuildsARunWithInvoicesThatGoesWithItsRun)
{
    DatabaseFixture db;
    db.addConcept({.code = "COM", .name = "COMIDA", .price = 5.5});
    db.addConcept({.code = "DES", .name = "DESAYUNO", .price = 1.25, .order = 2});
    db.addUser({.code = 10001});
    db.addUser({.code = 10002, .name = "LUIS"});
    // The two user concepts differ only in whether an own price is given. The count further down
    // depends on that difference.
    db.addUserConcept({.user = 10001, .conceptCode = "COM", .units = 20});
    db.addUserConcept({.user = 10002, .conceptCode = "DES", .units = 18, .ownPrice = 1.0});
    // Added with every field defaulted, before any invoice. The delete near the end names this run
    // by contract C0001, year '12' and number '0001'.
    db.addRun({});
    db.addInvoice({.number = "00001", .user = 10001});
    db.addInvoice({.number = "00002", .user = 10002});
    // Only number and order are given, so concept, price and units come from the fixture's
    // defaults.
    db.addInvoiceLine({.number = "00001", .order = 1});
    db.addInvoiceLine(
        {.number = "00001", .order = 2, .conceptCode = "DES", .description = "DESAYUNO", .unitPrice = 1.25, .units = 2});
    db.addInvoiceLine({.number = "00002", .order = 1, .conceptCode = "DES", .user = 10002});

    // The parents came with the first rows that needed them.
    EXPECT_EQ(db.count("EMPRESAS"), 1);
    // Both users and both invoices share one contract and one payer: each parent was created by
    // the first row that needed it and reused after that.
    EXPECT_EQ(db.count("CONTRATOS"), 1);
    EXPECT_EQ(db.count("PAGADORES"), 1);
    // Only the user concept given ownPrice 1.0 is stored with a nonzero own-price flag and price
    // 1. User 10001's concept is not.
    EXPECT_EQ(db.count("USUARIOS_CONCEPTOS", "ESPREUSU_CONCEPTOUSU <> 0 AND PRECIO_CONCEPTOUSU = 1"), 1);
    // Three lines in all: two on invoice 00001 and one on invoice 00002.
    EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), 3);

    // Read back through the program's connection and a saved query.
    auto& connection = db.connection();
    const auto invoices = connection.query(
        "SELECT NUMFACTUR, TOTAL FROM CONS_FACTURAS_PAGADOR_BASE_COMPLETA ORDER BY NUMFACTUR");
    ASSERT_EQ(invoices.rowCount(), 2);
    // The expected NUMFACTUR holds the contract code and two-digit year that the delete below
    // names, followed by the invoice number 00001.
    EXPECT_EQ(CStr(invoices.value(0, 0)), QStringLiteral("C0001FACT1200001"));
    // Base 112,50 and VAT 7,875 shown 7,88: the total is the two added.
    EXPECT_NEAR(platform::CDbl(invoices.value(0, 1)), 112.50 + 7.88, 1e-9);

    // executeAction returns the number of rows affected. Deleting this one run must remove its
    // invoices and their lines, but not the users they point at.
    EXPECT_EQ(connection.executeAction("DELETE FROM FACTURACION WHERE COD_EMPRESA='E01' AND COD_CTO='C0001' AND "
                                       "ANYO_FACT='12' AND NUM_FACT='0001'"),
              1);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 0);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), 0);
    EXPECT_EQ(db.count("USUARIOS"), 2);
}

TEST(DatabaseFixture, ContractRowsLandInTheirTablesWithTheirParents)
{
    DatabaseFixture db;
    // Each case adds one row through a helper and names the single row it should have written. The
    // cases share db and run in list order, so a later case can rely on rows an earlier one
    // created.
    struct Case {
        const char* what;
        std::function<void()> add;
        const char* table;
        const char* where; // the one row the helper wrote
    };
    const std::vector<Case> cases = {
        {"profile", [&] { db.addProfile({.code = "MADR", .name = "MADRUGADOR", .notes = "Aula matinal"}); },
         "PERFILES", "COD_PERFIL = 'MADR' AND NOMBRE_PERFIL = 'MADRUGADOR' AND OBSV_PERFIL = 'Aula matinal'"},
        {"profile concept, with the default profile and concept", [&] { db.addProfileConcept({.units = 2}); },
         "PERFILES_CONCEPTOS", "COD_PERFIL = 'COMP' AND COD_CONCEPTO = 'COM' AND NUNI_CONCEPTO = 2"},
        {"group", [&] { db.addGroup({.code = "PRI", .name = "PRIMARIA"}); }, "USUARIOS_GRUPOS",
         "COD_USUGRUPO = 'PRI' AND NOMBRE_USUGRUPO = 'PRIMARIA' AND DESC_USUGRUPO IS NULL"},
        {"users' leaving reason", [&] { db.addUserLeavingReason({}); }, "USUARIOS_MOTIVOSBAJA",
         "COD_MOTBAJA = 'TRAS' AND LIT_MOTBAJA = 'TRASLADO'"},
        {"payers' leaving reason",
         [&] { db.addPayerLeavingReason({.code = "IMPA", .literal = "IMPAGO", .description = "Recibos devueltos"}); },
         "PAGADORES_MOTIVOSBAJA", "COD_MOTBAJA = 'IMPA' AND LIT_MOTBAJA = 'IMPAGO' AND DESC_MOTBAJA = 'Recibos devueltos'"},
        {"option", [&] { db.addOption({.code = "DRFacturasPagador_MARGENIZQ", .value = "720"}); },
         "CONTRATOS_OPCIONES",
         "COD_CTOOPC = 'DRFacturasPagador_MARGENIZQ' AND VALOR_CTOOPC = '720' AND TIPODATO_CTOOPC = 'Twips'"},
        {"counter", [&] { db.addCounter({.year = 2013, .lastNumber = 8, .lastUserNumber = 3}); }, "NUMFACT",
         "ANYOFACT_NUMFACT = 2013 AND ULTNUMFACT_NUMFACT = 8 AND ULTNUMFACTUSU_NUMFACT = 3"},
        {"run", [&] { db.addRun({.number = "0002", .month = 2, .issued = "2012-03-01"}); }, "FACTURACION",
         "NUM_FACT = '0002' AND MES_FACT = 2"},
        {"client invoice, with its run and the run's date",
         [&] { db.addClientInvoice({.number = "00007", .note = "Febrero"}); }, "FACTURAS_CLIENTES",
         "NUMFACT_FACTCLI = '00007' AND NUM_FACT = '0001' AND NIF_FACTCLI = 'P2800000H' AND "
         "FECEMI_FACTCLI = '2012-02-01' AND FECVENC_FACTCLI IS NULL AND NOTA_FACTCLI = 'Febrero'"},
        {"client invoice line", [&] { db.addClientInvoiceLine({.number = "00007", .order = 2, .units = 18}); },
         "FACTURAS_CLIENTES_DETALLES",
         "NUMFACT_FACTCLI = '00007' AND ORDEN_FACTCLIDET = 2 AND COMEDOR_FACTCLIDET = 'COMEDOR C.P. CERVANTES' AND "
         "PRECUNID_FACTCLIDET = 5 AND NUNID_FACTCLIDET = 18"},
    };
    // SCOPED_TRACE labels any failing expectation with the case's description.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.add();
        EXPECT_EQ(db.count(c.table, c.where), 1);
    }
    // Every helper hung its rows from the same single contract.
    EXPECT_EQ(db.count("CONTRATOS"), 1);
    // Two profiles: MADR, plus the default COMP that the profile-concept case brought in.
    EXPECT_EQ(db.count("PERFILES"), 2);
    EXPECT_EQ(db.count("CONCEPTOS"), 1);
    // Run 0002 from the run case, plus run 0001 that the client invoice needed.
    EXPECT_EQ(db.count("FACTURACION"), 2);

    // The rows hang from their parents: a profile takes its concepts along,
    // a run its client invoices and their lines.
    db.execute("DELETE FROM PERFILES WHERE COD_PERFIL = 'COMP'");
    EXPECT_EQ(db.count("PERFILES_CONCEPTOS"), 0);
    db.execute("DELETE FROM FACTURACION WHERE NUM_FACT = '0001'");
    EXPECT_EQ(db.count("FACTURAS_CLIENTES"), 0);
    EXPECT_EQ(db.count("FACTURAS_CLIENTES_DETALLES"), 0);
}

// The inner block destroys first before second is built, so second shows that rows added to one
// fixture do not carry over to the next.
TEST(DatabaseFixture, EveryFixtureStartsFromTheEmptySchema)
{
    {
        DatabaseFixture first;
        first.addCompany("E02", "OTRA EMPRESA");
        EXPECT_EQ(first.count("EMPRESAS"), 1);
    }
    DatabaseFixture second;
    EXPECT_EQ(second.count("EMPRESAS"), 0);
    // The empty schema still ships 52 rows in PROVINCIAS, while the business tables and USUS_APLI
    // stay empty.
    EXPECT_EQ(second.count("PROVINCIAS"), 52);
    EXPECT_EQ(second.count("USUS_APLI"), 0);

    // With demoData set, the fixture starts with 40 users.
    DatabaseFixture demo({.demoData = true});
    EXPECT_EQ(demo.count("USUARIOS"), 40);
}

TEST(DatabaseFixture, OtherConnectionsNeedItsPassword)
{
    // Both the database password and the control value are chosen here; the control value is
    // expected back in Cv2.
    DatabaseFixture db({.databasePassword = "Otra-Clave1", .controlValue = "1234-5678-123456-123456-1"});
    db.addApplicationUser("admin", "Clave-Admin");

    // The connection string must carry the database password, or the Open below would be refused
    // like the one at the end.
    platform::db::Connection other(db.connectionString());
    other.Open();
    const auto users = other.query("SELECT Usuario, Clave, Grupo, Cv2 FROM USUS_APLI");
    ASSERT_EQ(users.rowCount(), 1);
    EXPECT_EQ(CStr(users.value(0, 2)), QStringLiteral("ADMIN"));
    EXPECT_EQ(CStr(users.value(0, 3)), QStringLiteral("1234-5678-123456-123456-1"));
    const QByteArray hash = CStr(users.value(0, 1)).toUtf8();
    // sodium_init returns 0 on first use and 1 if already initialised; only a negative value is a
    // failure.
    ASSERT_GE(sodium_init(), 0);
    // The stored value is a libsodium password hash. 11 is the byte length of the plain password,
    // since the call takes a length and not a terminated string.
    EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), "Clave-Admin", 11), 0);

    QString wrong = db.connectionString();
    // Only the password is swapped. Opening must then throw a VbError with the invalid-password
    // number and not succeed.
    wrong.replace(QStringLiteral("Otra-Clave1"), QStringLiteral("Prueba-1234"));
    platform::db::Connection refused(wrong);
    try {
        refused.Open();
        ADD_FAILURE() << "opened with another password";
    } catch (const platform::VbError& error) {
        EXPECT_EQ(error.number(), platform::db::dberr::InvalidPassword);
    }
}

} // namespace
