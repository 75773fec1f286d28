// The master-data windows' record sources run on a fixture database,
// without windows: which rows each keeps and in which order, with data of
// a second company, client and contract that must stay out.

#include "masterdata/ConsultasMaestros.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <gtest/gtest.h>

namespace {

using testsupport::kClient;
using testsupport::kCompany;
using testsupport::kContract;
namespace consultas = masterdata::consultas;

// A second company, client and contract whose rows each query must leave out.
const QString kOtherCompany = QStringLiteral("E02");
const QString kOtherClient = QStringLiteral("B12345674");
const QString kOtherContract = QStringLiteral("C0002");

class ConsultasMaestrosTest : public ::testing::Test {
protected:
    // Connects the program to the fixture database before adding rows; TearDown disconnects it
    // after each test.
    void SetUp() override
    {
        testsupport::connectProgram(db);
        db.addCompany(kCompany, QStringLiteral("SERVICIOS DEL NORTE, S.L."));
        db.addCompany(kOtherCompany, QStringLiteral("AGUAS DEL SUR, S.A."));
        db.addClient({});
        db.addClient({.nif = kOtherClient, .name = QStringLiteral("COLEGIO SAN JUAN"), .isPublic = false});
        // The default client goes in again under the second company, so a query that ignored the
        // company would list it for both.
        db.addClient({.company = kOtherCompany});
        // C0003 goes in before the default contract, so listaContratos' expected ascending order
        // cannot come from insertion alone.
        db.addContract({.code = QStringLiteral("C0003")});
        db.addContract({});
        db.addContract({.client = kOtherClient, .code = kOtherContract});
        db.addContract({.company = kOtherCompany, .code = QStringLiteral("C0009")});
    }
    void TearDown() override { testsupport::disconnectProgram(); }

    // The column's values, "-" for Null, joined with "|" per row when several.
    QStringList rows(const QString& sql, const QStringList& columns)
    {
        QStringList out;
        // Runs the SQL through the program's own connection and walks the recordset until EOF, one
        // string per row.
        auto rs = db.connection().Execute(sql);
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList row;
            for (const QString& column : columns) {
                const platform::Variant value = rs->value(column);
                // Null becomes "-", so it differs from an empty string, which stays empty.
                row << (value.isNull() ? QStringLiteral("-") : platform::CStr(value));
            }
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasMaestrosTest, CompaniesClientsAndContractsStayWithinTheirOwner)
{
    // Only the first company gets a logo, so the two rows differ in LOGO_EMPRESA.
    db.execute(QStringLiteral("INSERT INTO EMPRESAS_LOGOS (COD_EMPRESA, LOGO_EMPRESA) VALUES (?1, ?2)"),
               {kCompany, QByteArray("PNG")});
    // By name, the logo Null for a company without one.
    QStringList companies;
    auto rs = db.connection().Execute(consultas::empresas());
    for (; !rs->isEOF(); rs->MoveNext())
        companies << platform::CStr(rs->value(QStringLiteral("COD_EMPRESA")))
                         + (rs->value(QStringLiteral("LOGO_EMPRESA")).isNull() ? QStringLiteral(" sin logo")
                                                                                 : QStringLiteral(" con logo"));
    // The second company comes first because its name sorts before the first company's name.
    EXPECT_EQ(companies, (QStringList{"E02 sin logo", "E01 con logo"}));

    // Cases append ORDER BY themselves where the query fixes no order the test relies on. The
    // quoted codes E'1 check that a quote inside a code yields no rows, and an empty company code
    // lists the contracts of every company.
    const struct {
        const char* name;
        QString sql;
        QStringList columns;
        QStringList rows;
    } cases[] = {
        {"clients of E01", consultas::clientes(kCompany) + " ORDER BY NIF_CLIENTE", {"NIF_CLIENTE"},
         {kOtherClient, kClient}},
        {"clients of E02", consultas::clientes(kOtherCompany), {"NIF_CLIENTE"}, {kClient}},
        {"clients of a quoted code", consultas::clientes("E'1"), {"NIF_CLIENTE"}, {}},
        {"contracts of the first client",
         consultas::contratosCliente(kCompany, kClient) + " ORDER BY CONTRATOS.COD_CTO",
         {"COD_CTO", "NOMBRE_CLIENTE"},
         {"C0001|AYUNTAMIENTO DE PRUEBA", "C0003|AYUNTAMIENTO DE PRUEBA"}},
        {"contracts of the second client", consultas::contratosCliente(kCompany, kOtherClient),
         {"COD_CTO", "NOMBRE_CLIENTE"}, {"C0002|COLEGIO SAN JUAN"}},
        {"contract list of E01", consultas::listaContratos(kCompany), {"COD_CTO", "NIF_CLIENTE", "ESTADO"},
         {"C0001|P2800000H|ALTA", "C0002|B12345674|ALTA", "C0003|P2800000H|ALTA"}},
        {"contract list of every company", consultas::listaContratos(QString()), {"COD_EMPRESA", "COD_CTO"},
         {"E01|C0001", "E01|C0002", "E01|C0003", "E02|C0009"}},
        {"contract list of a quoted code", consultas::listaContratos("E'1"), {"COD_CTO"}, {}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE puts the case name on any failure inside the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows(c.sql, c.columns), c.rows);
    }
}

TEST_F(ConsultasMaestrosTest, TheContractGridsHoldTheContractsRowsInTheirOrder)
{
    // Two groups for the first contract and one for the other, so the group query is shown to keep
    // to its contract.
    db.execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS (COD_EMPRESA, COD_CTO, COD_CONCEPTOGR, NOMBRE_CONCEPTOGR) "
                              "VALUES (?1, ?2, 'MENU', 'MENUS'), (?1, ?2, 'AULA', 'AULAS'), (?1, ?3, 'OTRO', 'OTRO')"),
               {kCompany, kContract, kOtherContract});
    // A concept without group stays out of the grid's query.
    db.addConcept({.code = QStringLiteral("DES"), .group = QStringLiteral("MENU"), .order = 2});
    // DES went in before COM with the same order, so COM ahead of DES in the expected rows shows a
    // tie is broken by something other than insertion.
    db.addConcept({.code = QStringLiteral("COM"), .group = QStringLiteral("MENU"), .order = 2});
    db.addConcept({.code = QStringLiteral("MAT"), .group = QStringLiteral("AULA"), .order = 1});
    db.addConcept({.code = QStringLiteral("SUE")});
    db.addConcept({.contract = kOtherContract, .code = QStringLiteral("COM"), .group = QStringLiteral("OTRO")});
    // Years go in out of order; the counters are expected newest first.
    db.addCounter({.year = 2011});
    db.addCounter({.year = 2013});
    db.addCounter({.year = 2012});
    db.addCounter({.contract = kOtherContract, .year = 2014});
    // Added before the default option, yet expected after it in the rows below.
    db.addOption({.code = QStringLiteral("PRECIO_POR_DEFECTO"), .value = QStringLiteral("USUARIO")});
    db.addOption({});
    db.addOption({.contract = kOtherContract, .code = QStringLiteral("OTRA")});

    const struct {
        const char* name;
        QString sql;
        QStringList columns;
        QStringList rows;
    } cases[] = {
        {"concepts", consultas::conceptosContrato(kCompany, kContract), {"COD_CONCEPTO", "NOMBRE_CONCEPTOGR"},
         {"MAT|AULAS", "COM|MENUS", "DES|MENUS"}},
        {"counters", consultas::numeracionesContrato(kCompany, kContract), {"ANYOFACT_NUMFACT"},
         {"2013", "2012", "2011"}},
        {"options", consultas::opcionesContrato(kCompany, kContract), {"COD_CTOOPC"},
         {"DRFacturasPagador_MARGENSUP", "PRECIO_POR_DEFECTO"}},
        {"groups", consultas::gruposConceptosContrato(kCompany, kContract), {"COD_CONCEPTOGR"}, {"AULA", "MENU"}},
        {"groups of the other contract", consultas::gruposConceptosContrato(kCompany, kOtherContract),
         {"COD_CONCEPTOGR"}, {"OTRO"}},
        {"groups of a quoted code", consultas::gruposConceptosContrato(kCompany, "C'001"), {"COD_CONCEPTOGR"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows(c.sql, c.columns), c.rows);
    }
    // Only the row count is checked: tiposIva must return as many rows as the TIPOS_IVA table
    // holds.
    EXPECT_EQ(rows(consultas::tiposIva(), {"Tipo_Iva"}).size(), db.count(QStringLiteral("TIPOS_IVA")));
}

} // namespace
