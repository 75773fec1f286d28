// The person lists' choice lists and delete on a fixture database: the
// payment forms and the contract's groups after their "all" entries, and a
// listed user or payer deleted by its key, or kept when something needs it.

#include "forms/ConsultasListado.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <gtest/gtest.h>

namespace {

namespace L = forms::consultasListado;
using testsupport::kCompany;
using testsupport::kContract;

class ConsultasListadoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Connects the program first, then calls app::DataEnv::openTARVO. TearDown disconnects
        // after every test.
        testsupport::connectProgram(db);
        app::DataEnv::openTARVO();
    }
    void TearDown() override { testsupport::disconnectProgram(); }

    // "code name" per row of the list, read as the combos read it.
    QStringList filas(const QString& sql)
    {
        QStringList out;
        // Rows are read through L::leeLista rather than the fixture connection, so they come back
        // as the combos get them. Columns 0 and 1 are joined with a space.
        auto rs = L::leeLista(sql);
        for (; !rs->isEOF(); rs->MoveNext())
            out << platform::CStr(rs->value(0)) + QLatin1Char(' ') + platform::CStr(rs->value(1));
        return out;
    }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasListadoTest, PaymentFormsAndGroupsFollowTheirAllEntries)
{
    // An addGroup with no fields gives the group listed as INF INFANTIL. ADU goes to the same
    // contract and OTRO to C0002.
    db.addGroup({});
    db.addGroup({.code = QStringLiteral("ADU"), .name = QStringLiteral("ADULTOS")});
    db.addContract({.code = QStringLiteral("C0002")});
    db.addGroup({.contract = QStringLiteral("C0002"), .code = QStringLiteral("OTRO"), .name = QStringLiteral("OTRO")});
    // The same four payment forms are expected for every company; only the leading T <TODAS>
    // depends on the company.
    const QStringList formas = {"AC ADEUDO EN CUENTA", "CH CHEQUE", "EF EFECTIVO", "TR TRANSFERENCIA"};
    // C0009 is never added, yet it still gets both "all" entries with no groups after them. In
    // these rows, only the missing company drops the "all" entries.
    const struct {
        QString empresa;
        QString contrato;
        QStringList formasPago;
        QStringList grupos;
    } cases[] = {
        {kCompany, kContract, QStringList{"T <TODAS>"} + formas,
         {"TODO <TODOS>", "NING <NINGUNO>", "ADU ADULTOS", "INF INFANTIL"}},
        {kCompany, QStringLiteral("C0002"), QStringList{"T <TODAS>"} + formas,
         {"TODO <TODOS>", "NING <NINGUNO>", "OTRO OTRO"}},
        {kCompany, QStringLiteral("C0009"), QStringList{"T <TODAS>"} + formas, {"TODO <TODOS>", "NING <NINGUNO>"}},
        // No such company: no "all" entries.
        {QStringLiteral("E'1"), kContract, formas, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.empresa.toStdString() + "/" + c.contrato.toStdString());
        // formasPago and gruposUsuario return SQL text that filas runs; each list must match entry
        // for entry, in order.
        EXPECT_EQ(filas(L::formasPago(c.empresa)), c.formasPago);
        EXPECT_EQ(filas(L::gruposUsuario(c.empresa, c.contrato)), c.grupos);
    }
}

TEST_F(ConsultasListadoTest, APersonIsDeletedByItsKeyWithinTheCompanyAndContract)
{
    // Table, key column and a flag. With the flag set, the key is written bare, as COD_USU=10002.
    // Without it, the key is quoted with its quotes doubled, so O'NEIL becomes 'O''NEIL'.
    const L::BorradoPersona usuarios{QStringLiteral("USUARIOS"), QStringLiteral("COD_USU"), true};
    const L::BorradoPersona pagadores{QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG"), false};
    EXPECT_EQ(L::borradoPersona(usuarios, kCompany, kContract, QStringLiteral("10002")),
              "DELETE FROM USUARIOS WHERE COD_EMPRESA='E01' AND COD_CTO='C0001' AND COD_USU=10002");
    EXPECT_EQ(L::borradoPersona(pagadores, kCompany, kContract, QStringLiteral("O'NEIL")),
              "DELETE FROM PAGADORES WHERE COD_EMPRESA='E01' AND COD_CTO='C0001' AND NIF_PAG='O''NEIL'");

    // The table counts carry over from row to row below, since each deletion stays done.
    db.addPayer({});
    db.addPayer({.nif = QStringLiteral("11111111H")});
    db.addUser({.code = 10001});
    db.addUser({.code = 10002});
    db.addContract({.code = QStringLiteral("C0002")});
    db.addUser({.contract = QStringLiteral("C0002"), .code = 10002});
    // Traced counts: three users to start. C0001's 10002 goes (2), then C0002's (1). Key 10X fails
    // and leaves 1. kPayer, refused, stays at 3 payers. 11111111H is deleted, leaving 2.
    const struct {
        L::BorradoPersona borrado;
        QString contrato;
        QString clave;
        bool hecho;
        int usuarios;
        int pagadores;
    } cases[] = {
        // Only the contract's own row goes.
        {usuarios, kContract, QStringLiteral("10002"), true, 2, 3},
        {usuarios, QStringLiteral("C0002"), QStringLiteral("10002"), true, 1, 3},
        {usuarios, kContract, QStringLiteral("10X"), false, 1, 3},
        // A payer whose users need it stays.
        {pagadores, kContract, testsupport::kPayer, false, 1, 3},
        {pagadores, kContract, QStringLiteral("11111111H"), true, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.borrado.tabla.toStdString() + " " + c.contrato.toStdString() + " " + c.clave.toStdString());
        // An error comes back when the delete is refused or fails, so no value counts as done.
        EXPECT_EQ(!L::eliminaPersona(c.borrado, kCompany, c.contrato, c.clave).has_value(), c.hecho);
        EXPECT_EQ(db.count(QStringLiteral("USUARIOS")), c.usuarios);
        EXPECT_EQ(db.count(QStringLiteral("PAGADORES")), c.pagadores);
    }
    // The refusal is the engine's: a row of another table names the payer.
    const auto fallo = L::eliminaPersona(pagadores, kCompany, kContract, testsupport::kPayer);
    ASSERT_TRUE(fallo.has_value());
    // The message is compared word for word with the description of the error returned.
    EXPECT_EQ(fallo->description(), "No se puede eliminar o cambiar el registro porque la tabla 'USUARIOS' incluye "
                                    "registros relacionados.");
}

// Whether an invoice of the contract names the person, by its key.
TEST_F(ConsultasListadoTest, InvoicesNamingAPersonAreToldByItsKeyWithinTheContract)
{
    // Same table descriptions as the deletion test, here used only to ask about invoices.
    const L::BorradoPersona usuarios{QStringLiteral("USUARIOS"), QStringLiteral("COD_USU"), true};
    const L::BorradoPersona pagadores{QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG"), false};
    db.addPayer({});
    db.addPayer({.nif = QStringLiteral("11111111H")});
    db.addUser({.code = 10001});
    db.addUser({.code = 10002});
    // One run and one invoice for user 10001. The expectations below also count kPayer through it,
    // and not 11111111H.
    db.addRun({});
    db.addInvoice({.user = 10001});
    EXPECT_TRUE(L::tieneFacturas(usuarios, kCompany, kContract, QStringLiteral("10001")));
    EXPECT_FALSE(L::tieneFacturas(usuarios, kCompany, kContract, QStringLiteral("10002")));
    // The same user code asked in C0002 finds no invoice, because the check is scoped to the
    // contract.
    EXPECT_FALSE(L::tieneFacturas(usuarios, kCompany, QStringLiteral("C0002"), QStringLiteral("10001")));
    EXPECT_TRUE(L::tieneFacturas(pagadores, kCompany, kContract, testsupport::kPayer));
    EXPECT_FALSE(L::tieneFacturas(pagadores, kCompany, kContract, QStringLiteral("11111111H")));
}

} // namespace
