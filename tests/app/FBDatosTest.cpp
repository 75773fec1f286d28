/*
 * Checks the database helpers in app::FBDatos against a fixture database reached through the
 * shared TARVO connection, testing both what they return and the message boxes they raise. Tests
 * watch whether a helper opens TARVO and whether it leaves it open. ScriptedPrompts handles boxes:
 * each queued answer or expectation is used up by one box, and the recorded boxes are checked
 * afterwards for text, flags and title. A helper that fails shows one critical box naming its
 * procedure and returns a neutral value such as 0, Null or an empty string.
 */
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Sesion.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace F = app::FBDatos;
using platform::Variant;
using testsupport::DatabaseFixture;

namespace {

// Title expected on every box these helpers raise; a box with any other title fails the
// comparison.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// TARVO on a fixture database, closed at the start of each test.
class FBDatosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the program at the fixture database, paired with disconnectProgram in TearDown so
        // one test's connection does not carry into the next.
        testsupport::connectProgram(db);
        // Users 10001 and 10002 are the baseline that the counts and lookups below rely on, so
        // DCount over USUARIOS with no criterion is 2.
        db.addUser({.code = 10001, .name = QStringLiteral("ANA")});
        db.addUser({.code = 10002, .name = QStringLiteral("LUIS")});
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
    }
    // True only when the shared connection reports adStateOpen; used to see whether a helper left
    // TARVO as it found it.
    bool tarvoOpen() const { return app::DataEnv::TARVO().State() == platform::db::adStateOpen; }

    DatabaseFixture db;
};

TEST_F(FBDatosTest, LookupResultsWhenNothingMatches)
{
    // Clearing every contract object makes the Null-value case independent of what the fixture
    // stored.
    db.execute(QStringLiteral("UPDATE CONTRATOS SET OBJ_CTO = NULL"));
    // Criterion for the fixture company and contract, built by the helper tested at the end of the
    // file.
    const QString contract = F::CriterioEmpresaContrato(testsupport::kCompany, testsupport::kContract);
    struct Case {
        const char* name;
        std::function<Variant()> call;
        Variant expected;
    };
    // An empty criterion takes the first row (10001); a missing row or a Null field gives Null for
    // DLookup and DMax, while DCount gives 0.
    const std::vector<Case> cases = {
        {"DLookup without criterion", [] { return F::DLookup("COD_USU", "USUARIOS", ""); }, Variant(10001)},
        {"DLookup of a Null value", [&] { return F::DLookup("OBJ_CTO", "CONTRATOS", contract); }, Variant::null()},
        {"DLookup without a row", [] { return F::DLookup("COD_USU", "USUARIOS", "COD_USU=1"); }, Variant::null()},
        {"DCount of rows", [] { return Variant(F::DCount("*", "USUARIOS", "")); }, Variant(2)},
        {"DCount without a row", [] { return Variant(F::DCount("*", "USUARIOS", "COD_USU=1")); }, Variant(0)},
        {"DMax of rows", [] { return F::DMax("COD_USU", "USUARIOS", "EST_USU='A'"); }, Variant(10002)},
        {"DMax without a row", [] { return F::DMax("COD_USU", "USUARIOS", "COD_USU=1"); }, Variant::null()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_FALSE(tarvoOpen()); // opened for the lookup, closed again
    }
    // Opened beforehand, TARVO must still be open after DCount, so the lookups close it again only
    // when it was closed on entry.
    ASSERT_TRUE(F::AbreTARVODataEnv(false));
    EXPECT_EQ(F::DCount("*", "USUARIOS", ""), 2);
    EXPECT_TRUE(tarvoOpen()); // left as it was
}

TEST_F(FBDatosTest, FailedLookupsReportAndLeaveTheConnectionOpen)
{
    // Two OK answers, one for each failing lookup's box.
    ScriptedPrompts prompts;
    prompts->answer(platform::mb::OK);
    prompts->answer(platform::mb::OK);
    // A failing DMax yields a 16-bit 0, not Null, so the expected value carries that integer type.
    EXPECT_EQ(F::DMax("X", "NO_EXISTE", ""), Variant(std::int16_t(0)));
    // Unlike a successful lookup, the failed one leaves open the connection it opened.
    EXPECT_TRUE(tarvoOpen());
    EXPECT_EQ(F::DCount("X", "NO_EXISTE", ""), 0);
    const auto boxes = prompts->messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Only the tail naming the procedure and module is compared.
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(") en procedimiento DMax del Módulo FBDatos.")));
    EXPECT_EQ(boxes[0].flags, platform::mb::Critical);
    EXPECT_EQ(boxes[0].title, kTitle);
    EXPECT_TRUE(boxes[1].text.endsWith(QStringLiteral(") en procedimiento DCount del Módulo FBDatos.")));
}

TEST_F(FBDatosTest, IdExisteByTypeName)
{
    // A company code holding a single quote checks that a String value is quoted so the quote does
    // not end the literal.
    db.addCompany(QStringLiteral("O'B"), QStringLiteral("COMILLAS"));
    struct Case {
        Variant value;
        const char* table;
        const char* field;
        const char* type;
        int expected;
    };
    // The type name picks the comparison: "Long", "Integer" and "Double" take the value as a
    // number, even when given as the text "10002", and "String" as a quoted literal; 1 means
    // found, 0 not found.
    const std::vector<Case> cases = {
        {Variant(10002), "USUARIOS", "COD_USU", "Long", 1},
        {Variant("10002"), "USUARIOS", "COD_USU", "Integer", 1},
        {Variant(10009), "USUARIOS", "COD_USU", "Double", 0},
        {Variant("O'B"), "EMPRESAS", "COD_EMPRESA", "String", 1},
        {Variant("ZZZ"), "EMPRESAS", "COD_EMPRESA", "String", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(F::IdExiste(c.value, c.table, c.field, c.type), c.expected);
    }

    // Type names are matched case-sensitively: lowercase "string" is unknown, raises this critical
    // box and gives 0.
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Error: No se ha definido el tipo de dato (en procedimiento IdExiste() del Módulo "
                                   "FBDatos)."),
                    platform::mb::Critical, kTitle, platform::mb::OK);
    EXPECT_EQ(F::IdExiste(Variant("E01"), "EMPRESAS", "COD_EMPRESA", "string"), 0);
}

// Adds users so that three names begin with L (10002, 10003, 10005) and one row, 10004, has
// another state, then opens TARVO and a recordset over USUARIOS in code order for BuscarEnRs to
// move through.
class BuscarEnRsTest : public FBDatosTest {
protected:
    void SetUp() override
    {
        FBDatosTest::SetUp();
        db.addUser({.code = 10003, .name = QStringLiteral("LUCÍA")});
        db.addUser({.code = 10004, .name = QStringLiteral("PEDRO"), .state = QStringLiteral("B")});
        db.addUser({.code = 10005, .name = QStringLiteral("LAURA")});
        ASSERT_TRUE(F::AbreTARVODataEnv(false));
        rs = F::CreaRecordsetADO(QStringLiteral("SELECT * FROM USUARIOS ORDER BY COD_USU"), app::DataEnv::TARVO());
        ASSERT_TRUE(rs);
    }
    // Text of the Yes/No question at match at of n; step(3, 1) asks about the first of three
    // matches.
    static QString step(int n, int at)
    {
        return QStringLiteral("Registro %1 de %2 registros encontrados.\r\r¿Ir al siguiente?").arg(at).arg(n);
    }
    std::shared_ptr<platform::db::Recordset> rs;
};

TEST_F(BuscarEnRsTest, WalksTheMatchesWhileAnsweredYes)
{
    struct Case {
        const char* name;
        std::vector<int> answers;
        int landsOn;
    };
    const std::vector<Case> cases = {
        {"Yes, Yes", {platform::mb::Yes, platform::mb::Yes}, 10005},
        {"No first", {platform::mb::No}, 10002},
        {"Yes, No", {platform::mb::Yes, platform::mb::No}, 10003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the first row, because BuscarEnRs leaves the cursor where its walk
        // stopped.
        rs->MoveFirst();
        ScriptedPrompts prompts;
        // One expectation per answer: the question comes after a match only while another follows,
        // so with three matches at most two appear and "Yes, Yes" ends on 10005 with no third
        // question.
        for (size_t i = 0; i < c.answers.size(); ++i)
            prompts->expect(step(3, static_cast<int>(i) + 1), platform::mb::Question | platform::mb::YesNo, kTitle,
                            c.answers[i]);
        // The result is the number of matches, 3, whatever the answers; the criterion uses * as
        // its LIKE wildcard.
        EXPECT_EQ(F::BuscarEnRs(QStringLiteral("NOMBRE_USU LIKE 'L*'"), *rs), 3);
        // No stays on the current match: 10002 when the first answer is No, 10003 after Yes then
        // No.
        EXPECT_EQ(rs->value(QStringLiteral("COD_USU")), Variant(c.landsOn));
    }
}

TEST_F(BuscarEnRsTest, CurrentFilterIsKeptAndMissesAreReported)
{
    // This filter stays on the recordset through the next two blocks; BuscarEnRs searches inside
    // it rather than replacing it.
    rs->setFilter(Variant("COD_USU > 10002"));
    {
        ScriptedPrompts prompts;
        prompts->expect(step(2, 1), platform::mb::Question | platform::mb::YesNo, kTitle, platform::mb::Yes);
        // Under COD_USU > 10002 only 10003 and 10005 start with L, so the question reads 1 of 2
        // and Yes moves to 10005.
        EXPECT_EQ(F::BuscarEnRs(QStringLiteral("NOMBRE_USU LIKE 'L*'"), *rs), 2);
        EXPECT_EQ(rs->value(QStringLiteral("COD_USU")), Variant(10005));
    }
    {
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("No se ha encontrado ningún registro."), platform::mb::Exclamation, kTitle,
                        platform::mb::OK);
        // 10001 lies outside the filter, so nothing matches: an exclamation box and a result of 0.
        EXPECT_EQ(F::BuscarEnRs(QStringLiteral("NOMBRE_USU = 'ANA'"), *rs), 0);
    }
    {
        // A filter that leaves no rows gives a different, information box saying there is nothing
        // to search, and also 0.
        rs->setFilter(Variant("COD_USU = 1"));
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("No existen registros en donde realizar la búsqueda."),
                        platform::mb::Information, kTitle, platform::mb::OK);
        EXPECT_EQ(F::BuscarEnRs(QStringLiteral("NOMBRE_USU = 'ANA'"), *rs), 0);
    }
}

TEST_F(FBDatosTest, OpeningTheConnection)
{
    // With TARVO closed, an unforced open opens it.
    EXPECT_TRUE(F::AbreTARVODataEnv(false));
    EXPECT_TRUE(tarvoOpen());
    platform::db::Connection* before = &app::DataEnv::TARVO();
    bool closed = false;
    // The disconnect hook records whether the following calls close the connection.
    app::DataEnv::TARVO().events().disconnect = [&] { closed = true; };
    // Already open and not forced: the connection is left alone and no disconnect fires.
    EXPECT_TRUE(F::AbreTARVODataEnv(false));
    EXPECT_FALSE(closed);
    // Forced: the open connection is closed and opened again, and stays the same Connection
    // object, as the address check confirms.
    EXPECT_TRUE(F::AbreTARVODataEnv(true));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(tarvoOpen());
    EXPECT_EQ(before, &app::DataEnv::TARVO());
    // The hook captures a local by reference, so it is cleared before the test returns.
    app::DataEnv::TARVO().events().disconnect = nullptr;

    // A failed open answers false without a box of its own.
    app::Globales::CadenaConexion = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/such/file.mdb");
    EXPECT_FALSE(F::AbreTARVODataEnv(true));
    EXPECT_FALSE(tarvoOpen());
}

TEST_F(FBDatosTest, CommandRetriesGrowTheTimeOut)
{
    // TARVO closed: every attempt fails.
    struct Case {
        std::int16_t attempts;
        int timeout;
    };
    // After the count come the first timeout 90, a growth of 50 percent per failed attempt and a
    // ceiling of 210: one failure leaves 90 × 1.5 = 135, two leave 202.5 kept as 202, a third
    // would reach 303 and is capped at 210, where further attempts stay.
    const std::vector<Case> cases = {{1, 135}, {2, 202}, {3, 210}, {6, 210}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempts);
        ScriptedPrompts prompts;
        // However many attempts fail, one box is shown, after the last.
        prompts->answer(platform::mb::OK);
        EXPECT_FALSE(F::AbreComandoPorNombreTARVODataEnv(QStringLiteral("ESTADOS"), c.attempts, 90, 50, 210));
        EXPECT_EQ(app::DataEnv::command(QStringLiteral("ESTADOS")).CommandTimeout, c.timeout);
        const auto boxes = prompts->messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        // The box names the command and then the error number of the failure.
        EXPECT_TRUE(boxes[0].text.startsWith(
            QStringLiteral("No es posible realizar la operación. Consulte al proveedor de la aplicación.\r\r"
                           "Falló al abrir el comando: ESTADOS\r\r3704 ")))
            << boxes[0].text.toStdString();
    }
    {
        ScriptedPrompts prompts;
        prompts->answer(platform::mb::OK);
        // With zero attempts the box carries error number 0.
        EXPECT_FALSE(F::AbreComandoPorNombreTARVODataEnv(QStringLiteral("ESTADOS"), 0, 90, 50, 210));
        EXPECT_TRUE(prompts->messageBoxes().at(0).text.endsWith(QStringLiteral("ESTADOS\r\r0 ")));
    }

    ASSERT_TRUE(F::AbreTARVODataEnv(false));
    // With TARVO open the first attempt succeeds, so the timeout keeps its first value 90 although
    // 100 attempts were allowed.
    EXPECT_TRUE(F::AbreComandoPorNombreTARVODataEnv(QStringLiteral("ESTADOS"), 100, 90, 50, 210));
    EXPECT_EQ(app::DataEnv::command(QStringLiteral("ESTADOS")).CommandTimeout, 90);
    platform::db::Recordset& rs = app::DataEnv::rs(QStringLiteral("ESTADOS"));
    // Moving to the last row shows that calling again with the command already open reopens it,
    // putting the cursor back on the first record.
    rs.MoveLast();
    EXPECT_TRUE(F::AbreComandoPorNombreTARVODataEnv(QStringLiteral("ESTADOS"), 100, 90, 50, 210));
    EXPECT_EQ(app::DataEnv::rs(QStringLiteral("ESTADOS")).AbsolutePosition(), 1); // reopened
}

// --- Domain lookups -----------------------------------------------------------

TEST_F(FBDatosTest, SingleValueLookupsAndTheirSubstitutes)
{
    // Two banks, one with both names Null; a second contract with object and numbering; and payers
    // whose second surname is Null or empty, to compare how each is joined.
    db.execute(QStringLiteral("INSERT INTO BANCOS (ID_BANCO, TXT_BANCO, CORTO_BANCO) VALUES ('9901', 'CAIXABANK', "
                              "'CAIXA'), ('9902', NULL, NULL)"));
    db.addContract({.code = QStringLiteral("C0002"), .object = QStringLiteral("TRANSPORTE"), .numbering = 4});
    db.execute(QStringLiteral("UPDATE CONTRATOS SET OBJ_CTO = NULL WHERE COD_CTO = 'C0001'"));
    db.addPayer({.nif = QStringLiteral("11111111H"), .surname2 = QString(), .name = QStringLiteral("EVA")});
    db.execute(QStringLiteral("UPDATE PAGADORES SET APELLIDO2_PAG = NULL WHERE NIF_PAG = '11111111H'"));
    db.addPayer({.nif = QStringLiteral("22222222J"), .surname2 = QString(), .name = QStringLiteral("JON")});
    db.execute(QStringLiteral("UPDATE PAGADORES SET APELLIDO2_PAG = '' WHERE NIF_PAG = '22222222J'"));

    const QString e = testsupport::kCompany;
    struct Case {
        const char* name;
        std::function<QString()> call;
        QString expected;
    };
    // Missing rows and Null fields give an empty string, or 0 for the numbering; a payer reads
    // first surname, space, second surname, comma, name, so a Null second surname drops the space
    // while an empty one keeps it.
    const std::vector<Case> cases = {
        {"object", [&] { return F::OBJ_CTOdeContrato(e, "C0002"); }, "TRANSPORTE"},
        {"Null object", [&] { return F::OBJ_CTOdeContrato(e, "C0001"); }, ""},
        {"missing contract", [&] { return F::OBJ_CTOdeContrato(e, "C9999"); }, ""},
        {"client", [&] { return F::NIF_CLIENTEdeCOD_CTO(e, "C0002"); }, testsupport::kClient},
        {"numbering", [&] { return QString::number(F::TIPONUMFACT_FACTdeContrato(e, "C0002")); }, "4"},
        {"numbering of a missing contract", [&] { return QString::number(F::TIPONUMFACT_FACTdeContrato(e, "X")); },
         "0"},
        {"company", [&] { return F::NOMBRE_EMPRESAdeCOD_EMPRESA(e); }, "SERVICIOS DEL NORTE, S.L."},
        {"missing company", [&] { return F::NOMBRE_EMPRESAdeCOD_EMPRESA("ZZZ"); }, ""},
        {"bank", [] { return F::BancoNombreDeCódigo("9901"); }, "CAIXABANK"},
        {"bank short name", [] { return F::BancoNombreCortoDeCódigo("9901"); }, "CAIXA"},
        {"Null bank name", [] { return F::BancoNombreDeCódigo("9902"); }, ""},
        {"payer", [&] { return F::PagadorDeNIF(e, "C0001", testsupport::kPayer); }, "PÉREZ GIL, ANA"},
        {"payer, Null second surname", [&] { return F::PagadorDeNIF(e, "C0001", "11111111H"); }, "PÉREZ, EVA"},
        {"payer, empty second surname", [&] { return F::PagadorDeNIF(e, "C0001", "22222222J"); }, "PÉREZ , JON"},
        {"missing payer", [&] { return F::PagadorDeNIF(e, "C0001", "X"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
}

TEST_F(FBDatosTest, GroupOfTheSignedInUser)
{
    // The group sign-in read, not the one of the name in USER.
    db.addApplicationUser(QStringLiteral("ADMIN"), QStringLiteral("x"), QStringLiteral("ADMIN"));
    app::Sesion::Inicia(QStringLiteral("ana"), QStringLiteral("OPERADOR"));
    app::Globales::USER = QStringLiteral("ADMIN");
    EXPECT_EQ(F::GrupoDeUsuario(), QStringLiteral("OPERADOR"));
    app::Sesion::Termina();
    // Once the session ends there is no group, and GrupoDeUsuario throws a VbError with the
    // invalid-use-of-Null number instead of returning.
    try {
        (void)F::GrupoDeUsuario();
        ADD_FAILURE() << "nobody signed in";
    } catch (const platform::VbError& error) {
        EXPECT_EQ(error.number(), platform::vberr::InvalidUseOfNull);
    }
}

TEST_F(FBDatosTest, NextServiceUserCode)
{
    struct Case {
        const char* name;
        int prefix;
        std::vector<int> users;
        const char* format;
        const char* expected;
    };
    // With no users the sequence starts at 1: prefix 3 gives 30001 with or without the format,
    // prefix 0 gives 0001 formatted and 1 plain; with 30001 and 30005 on file the next code
    // follows the highest, 30006, not the gap.
    const std::vector<Case> cases = {
        {"prefix 3, formatted", 3, {}, "#####0000", "30001"},
        {"prefix 3, plain", 3, {}, "", "30001"},
        {"prefix 0, formatted", 0, {}, "#####0000", "0001"},
        {"prefix 0, plain", 0, {}, "", "1"},
        {"after 30005", 3, {30001, 30005}, "#####0000", "30006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the users and sets the contract prefix first, so no case sees the rows
        // of the one before.
        db.execute(QStringLiteral("DELETE FROM USUARIOS"));
        db.execute(QStringLiteral("UPDATE CONTRATOS SET PREFIJOCODUSU_CTO = ?1"), {Variant(c.prefix)});
        for (int code : c.users)
            db.addUser({.code = code});
        EXPECT_EQ(F::SiguienteCOD_USU("USUARIOS", "COD_USU", testsupport::kCompany, testsupport::kContract, c.format),
                  QString::fromUtf8(c.expected));
    }

    db.execute(QStringLiteral("DELETE FROM USUARIOS"));
    // A Null prefix makes SiguienteCOD_USU fail with one box naming the procedure and an empty
    // result.
    db.execute(QStringLiteral("UPDATE CONTRATOS SET PREFIJOCODUSU_CTO = NULL"));
    ScriptedPrompts prompts;
    prompts->answer(platform::mb::OK);
    EXPECT_EQ(F::SiguienteCOD_USU("USUARIOS", "COD_USU", testsupport::kCompany, testsupport::kContract, "#####0000"),
              QString());
    EXPECT_TRUE(prompts->messageBoxes().at(0).text.endsWith(
        QStringLiteral(") en procedimiento SiguienteCOD_USU del Módulo FBDatos.")));
}

TEST_F(FBDatosTest, ReportMarginsOfAContract)
{
    // Inserts a contract option for the fixture company and contract, keyed by report name plus a
    // suffix.
    auto option = [&](const char* code, const char* value) {
        db.execute(QStringLiteral("INSERT INTO CONTRATOS_OPCIONES (COD_EMPRESA, COD_CTO, COD_CTOOPC, VALOR_CTOOPC) "
                                  "VALUES (?1, ?2, ?3, ?4)"),
                   {Variant(testsupport::kCompany), Variant(testsupport::kContract), Variant(code), Variant(value)});
    };
    // Both start at -1 so the checks pass only if the call writes the defaults passed last, 500
    // and 600.
    std::int32_t top = -1;
    std::int32_t left = -1;
    F::CargaMargenesInformeDeContrato("DRFacturasPagador2", testsupport::kCompany, testsupport::kContract, top, left,
                                      500, 600);
    EXPECT_EQ(top, 500);
    EXPECT_EQ(left, 600);

    // Only the top option exists, so top takes 900 and left keeps its default.
    option("DRFacturasPagador2_MARGENSUP", "900");
    F::CargaMargenesInformeDeContrato("DRFacturasPagador2", testsupport::kCompany, testsupport::kContract, top, left,
                                      500, 600);
    EXPECT_EQ(top, 900);
    EXPECT_EQ(left, 600);
    // Another report name, even a prefix of the first, does not match the option, so top is back
    // to 500.
    F::CargaMargenesInformeDeContrato("DRFacturasPagador", testsupport::kCompany, testsupport::kContract, top, left,
                                      500, 600);
    EXPECT_EQ(top, 500);

    // A left value that is not a number raises one box, and both margins fall back to the
    // defaults, top included although its option loaded as 900 before.
    option("DRFacturasPagador2_MARGENIZQ", "ancho");
    ScriptedPrompts prompts;
    prompts->answer(platform::mb::OK);
    F::CargaMargenesInformeDeContrato("DRFacturasPagador2", testsupport::kCompany, testsupport::kContract, top, left,
                                      500, 600);
    EXPECT_EQ(top, 500);
    EXPECT_EQ(left, 600);
}

class DeletionChecksTest : public FBDatosTest {
protected:
    // Invoice 00001 for user 10001 with two lines, 00002 and 00003 for user 10002; the checks
    // below show all three count for the fixture payer.
    void SetUp() override
    {
        FBDatosTest::SetUp();
        db.addInvoice({.number = QStringLiteral("00001"), .user = 10001});
        db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 1, .user = 10001});
        db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 2, .user = 10001});
        db.addInvoice({.number = QStringLiteral("00002"), .user = 10002});
        db.addInvoice({.number = QStringLiteral("00003"), .user = 10002});
    }
};

TEST_F(DeletionChecksTest, Counts)
{
    const QString e = testsupport::kCompany;
    const QString c = testsupport::kContract;
    // No payer and user 0 counts all three invoices, payer with user 10002 narrows to two; a third
    // argument of 12 still counts three and 13 none.
    EXPECT_EQ(F::ExistenFacturas(e, c, 0, QString(), 0), 3);
    EXPECT_EQ(F::ExistenFacturas(e, c, 0, testsupport::kPayer, 10002), 2);
    EXPECT_EQ(F::ExistenFacturas(e, c, 12, QString(), 0), 3);
    EXPECT_EQ(F::ExistenFacturas(e, c, 13, QString(), 0), 0);
    EXPECT_EQ(F::ExistenFacturasDetalles(e, c, 0, 10001), 2);
    EXPECT_EQ(F::ExistenFacturasDetalles(e, c, 0, 10002), 0);
    // A quote in a value stays inside its literal.
    EXPECT_EQ(F::ExistenFacturas(e, c, 0, QStringLiteral("X' OR '1'='1"), 0), 0);
    // A quote in the company code is doubled too, so the added OR matches nothing.
    EXPECT_EQ(F::ExistenFacturas(QStringLiteral("E01' OR 'a'='a"), c, 0, QString(), 0), 0);
}

TEST_F(DeletionChecksTest, RefusalMessages)
{
    const QString heading =
        QStringLiteral("No es posible eliminar el Usuario seleccionado porque la Base de Datos tiene:");
    const QString e = testsupport::kCompany;
    const QString c = testsupport::kContract;
    {
        // User 10001 has one invoice and two lines: the wording turns singular or plural by count,
        // each line indented four spaces.
        ScriptedPrompts prompts;
        prompts->expect(heading + QStringLiteral("\r\r    1 Factura viculada\r    2 Detalles de Factura viculados"),
                        platform::mb::Critical, kTitle, platform::mb::OK);
        EXPECT_FALSE(F::EsPosibleEliminarUsuario(e, c, 10001));
    }
    {
        ScriptedPrompts prompts;
        // With no detail lines the detail line is left out of the message.
        prompts->expect(heading + QStringLiteral("\r\r    2 Facturas viculadas"), platform::mb::Critical, kTitle,
                        platform::mb::OK);
        EXPECT_FALSE(F::EsPosibleEliminarUsuario(e, c, 10002));
    }
    {
        ScriptedPrompts prompts;
        prompts->expect(heading + QStringLiteral("\r\r    3 Facturas viculadas"), platform::mb::Critical, kTitle,
                        platform::mb::OK);
        // The payer check names invoices only: the fixture payer holds all three.
        EXPECT_FALSE(F::EsPosibleEliminarPagador(e, c, testsupport::kPayer));
    }
    // With no linked rows the checks return true and show no box.
    db.addUser({.code = 10009});
    EXPECT_TRUE(F::EsPosibleEliminarUsuario(e, c, 10009));
    db.addPayer({.nif = QStringLiteral("11111111H")});
    EXPECT_TRUE(F::EsPosibleEliminarPagador(e, c, QStringLiteral("11111111H")));
}

TEST_F(DeletionChecksTest, FailedCountRefusesTheDeletion)
{
    // Pointing TARVO at a missing file makes every count fail.
    app::DataEnv::TARVO().setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/such/file.mdb"));
    ScriptedPrompts prompts;
    // One box per refused deletion: a failed count refuses the deletion rather than reading as
    // zero.
    prompts->answer(platform::mb::OK);
    prompts->answer(platform::mb::OK);
    EXPECT_FALSE(F::EsPosibleEliminarPagador(testsupport::kCompany, testsupport::kContract, QStringLiteral("X")));
    EXPECT_FALSE(F::EsPosibleEliminarUsuario(testsupport::kCompany, testsupport::kContract, 10009));
    const auto boxes = prompts->messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // These texts end in "de Módulo FBDatos" with no final period, unlike the DMax and DCount
    // boxes.
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(") en procedimiento EsPosibleEliminarPagador de Módulo FBDatos")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[1].text.endsWith(QStringLiteral(") en procedimiento EsPosibleEliminarUsuario de Módulo FBDatos")));
    // DCount keeps its 0 for its other callers.
    prompts->answer(platform::mb::OK);
    EXPECT_EQ(F::DCount("*", "FACTURAS_PAGADORES", ""), 0);
}

TEST(CriterioEmpresaContratoTest, BothCodesAsLiteralsQualifiedByTheTableWhenGiven)
{
    // Trailing spaces in a code are kept and a quote is doubled; given a table name, each column
    // is qualified by it.
    EXPECT_EQ(F::CriterioEmpresaContrato(QStringLiteral("COM  "), QStringLiteral("C0'01")),
              QStringLiteral("COD_EMPRESA='COM  ' AND COD_CTO='C0''01'"));
    EXPECT_EQ(F::CriterioEmpresaContrato(QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("USUARIOS")),
              QStringLiteral("USUARIOS.COD_EMPRESA='E01' AND USUARIOS.COD_CTO='C0001'"));
}

} // namespace
