/*
 * Checks the data environment that app::DataEnv exposes, on a database the fixture builds. It
 * covers index and view renewal at open, the 29 catalogued commands and their settings, and the
 * four-level payer-invoice hierarchy with its subtotals. It also covers replaceable hierarchy
 * statements, crosstab columns, remittance amounts under VAT rules, and the update handlers that
 * clear dates. Each test starts from reset globals and an environment opened through
 * FBDatos::AbreTARVODataEnv on the fixture's connection string. It adds rows with the fixture,
 * opens commands by name through D::Open, and reads them back with D::rs or D::hierarchy. TearDown
 * resets the environment again.
 */
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VistasAnteriores.h"

#include <gtest/gtest.h>
#include <cmath>

namespace D = app::DataEnv;
using platform::Variant;
using platform::db::Recordset;
using testsupport::DatabaseFixture;

namespace {

// Every test runs against a freshly opened environment and leaves it reset.
class DataEnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Globals are reset before the environment. The connection string is set before
        // AbreTARVODataEnv, which several tests call again after pointing the string elsewhere.
        app::Globales::ResetWorkingState();
        D::Reset();
        app::Globales::CadenaConexion = db.connectionString();
        ASSERT_TRUE(app::FBDatos::AbreTARVODataEnv(false));
    }
    void TearDown() override
    {
        D::Reset();
        app::Globales::ResetWorkingState();
    }

    // A run of two invoices: the first with lines of two users (two lines and
    // one line), the second with one line.
    void addRunOfTwoInvoices()
    {
        // Worked amounts: on invoice 00001, user 10001 has 5.5*20 + 2*3 = 116 and user 10002 has
        // 4*10 = 40. Invoice 00002 has 1*7 = 7 for user 10002. That gives three user groups and
        // four lines in all.
        db.addUser({.code = 10001});
        db.addUser({.code = 10002});
        db.addRun({});
        db.addInvoice({.number = QStringLiteral("00001"), .user = 10001});
        db.addInvoice({.number = QStringLiteral("00002"), .user = 10002});
        db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 1, .user = 10001, .unitPrice = 5.5, .units = 20});
        db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 2, .user = 10001, .unitPrice = 2, .units = 3});
        db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 3, .user = 10002, .unitPrice = 4, .units = 10});
        db.addInvoiceLine({.number = QStringLiteral("00002"), .order = 1, .user = 10002, .unitPrice = 1, .units = 7});
    }

    static double sumOf(Recordset& rs, const QString& column)
    {
        // The loop starts from MoveFirst, so every row is summed wherever the cursor stood, and
        // the recordset is left at EOF.
        double total = 0;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            total += platform::CDbl(rs.value(column));
        return total;
    }

    static std::vector<Variant> remittanceParameters(const QString& name)
    {
        // Every command gets company and contract. CONS_RECIBO_DETALLES_AGRUPADO also takes a
        // payer and two Nulls. EveryCommandOpens passes the two-value list to all the other
        // commands too.
        std::vector<Variant> params = {Variant(testsupport::kCompany), Variant(testsupport::kContract)};
        if (name == QLatin1String("CONS_RECIBO_DETALLES_AGRUPADO")) {
            params.emplace_back(testsupport::kPayer);
            params.insert(params.end(), 2, Variant::null()); // no range of payers
        }
        return params;
    }

    DatabaseFixture db;
};

TEST_F(DataEnvTest, OpeningAFileMadeBeforeAnIndexWasAddedAddsIt)
{
    // Counts the named index in the file's catalogue: 1 when it is there, 0 after the drop.
    const auto indexes = [this] {
        return platform::CLng(db.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'FACTURAS_PAGADORES_FACTURACION'")));
    };
    EXPECT_EQ(indexes(), 1);
    db.execute(QStringLiteral("DROP INDEX FACTURAS_PAGADORES_FACTURACION"));
    ASSERT_EQ(indexes(), 0);
    // Reopening with true makes the dropped index again. The second reopen proves no duplicate is
    // added.
    ASSERT_TRUE(app::FBDatos::AbreTARVODataEnv(true));
    EXPECT_EQ(indexes(), 1);
    // Already there: opening again changes nothing.
    ASSERT_TRUE(app::FBDatos::AbreTARVODataEnv(true));
    EXPECT_EQ(indexes(), 1);
}

// A file whose views an earlier build made, opened read-only, so that they
// cannot be made again: every connection the program opens on it, the data
// environment's and a record window's data control's, reads this build's
// views (a Null amount on account as 0, each line's place in line order),
// and the file keeps its own.
TEST_F(DataEnvTest, OnAReadOnlyFileWithAnEarlierBuildsViewsEveryConnectionReadsThisBuilds)
{
    // Every payer invoice gets a Null amount on account before the file's views are replaced and a
    // read-only connection string is put in place.
    addRunOfTwoInvoices();
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = NULL"));
    testsupport::putEarlierViews(db);
    app::Globales::CadenaConexion = testsupport::readOnlyConnectionString(db);
    ASSERT_TRUE(app::FBDatos::AbreTARVODataEnv(true));
    ASSERT_TRUE(D::TARVO().database().isReadOnly());

    const QString onAccount = QStringLiteral("SELECT ACUENTAIMP_FACTPAG FROM CONS_INF_FACTURASPAGADOR "
                                             "WHERE NUMFACT_FACTPAG = '00001'");
    const QString places = QStringLiteral("SELECT COUNT(FILA_FACTPAGDET) FROM CONS_FACTURAS_PAGADORES_DETALLES_ANTERIOR");
    EXPECT_EQ(D::TARVO().query(onAccount).value(0, 0), Variant(0.0));
    // Four counted places means none of the four lines has a Null place.
    EXPECT_EQ(platform::CLng(D::TARVO().query(places).value(0, 0)), 4);

    // A second connection, opened the way a record window's data control opens it from the same
    // string, must read the same value and is read-only too.
    platform::db::DataControl data;
    data.setConnectionString(app::Globales::CadenaConexion);
    data.setCommandType(platform::db::adCmdText);
    data.setRecordSource(onAccount);
    data.Refresh();
    ASSERT_NE(data.Recordset(), nullptr);
    EXPECT_EQ(data.Recordset()->value(0), Variant(0.0));
    EXPECT_TRUE(data.connection()->database().isReadOnly());

    // None of the file's stored views holds either searched text, so nothing was written to it.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'view' AND "
                                       "(sql LIKE '%FILA_FACTPAGDET%' OR sql LIKE '%ACUENTAIMP_FACTPAG IS NULL%')")),
              Variant(0))
        << "the file keeps its views";
}

TEST_F(DataEnvTest, EveryCommandOpens)
{
    addRunOfTwoInvoices();
    // Each catalogued command must open without throwing and end in the open state, with the
    // remittance parameters where they apply.
    const QStringList names = D::commandNames();
    EXPECT_EQ(names.size(), 29);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NO_THROW(D::Open(name, remittanceParameters(name)));
        EXPECT_EQ(D::rs(name).State(), platform::db::adStateOpen);
    }
    // Timeout and cache size come from the catalogue. An unknown name raises VbError rather than
    // giving an empty command.
    EXPECT_EQ(D::command(QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping")).CommandTimeout, 120);
    EXPECT_EQ(D::command(QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping")).cacheSize, 200);
    EXPECT_THROW(D::command(QStringLiteral("NO_EXISTE")), platform::VbError);

    D::Open(QStringLiteral("CONS_MESES"));
    Recordset& months = D::rs(QStringLiteral("CONS_MESES"));
    // Twelve months, the first row reading " 01  - ENERO".
    EXPECT_EQ(months.RecordCount(), 12);
    EXPECT_EQ(months.value(QStringLiteral("NOMBRE2_MES")), Variant(" 01  - ENERO"));

    // Read-only and updatable as catalogued.
    D::Open(QStringLiteral("ESTADOS"));
    // An empty base table marks a command as read-only. FORMAPAGOS has one, so its rows can be
    // written.
    EXPECT_TRUE(D::rs(QStringLiteral("ESTADOS")).baseTable().isEmpty());
    D::Open(QStringLiteral("FORMAPAGOS"));
    EXPECT_FALSE(D::rs(QStringLiteral("FORMAPAGOS")).baseTable().isEmpty());
}

TEST_F(DataEnvTest, PayerInvoicesHaveFourLevelsWithSums)
{
    addRunOfTwoInvoices();
    const QString name = QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping");
    D::Open(name);
    // Levels: the grouping top with one row per invoice, then CONS_INF_FACTURASPAGADOR, then the
    // user group, then the detail lines.
    platform::db::HierarchicalResult top = D::hierarchy(name);
    Recordset& invoices = top.recordset();
    EXPECT_EQ(invoices.RecordCount(), 2);

    int groups = 0;
    for (invoices.MoveFirst(); !invoices.isEOF(); invoices.MoveNext()) {
        // A chapter follows its parent's current row, so it is taken again inside the loop for
        // each invoice.
        platform::db::HierarchicalResult rows = top.chapter(QStringLiteral("CONS_INF_FACTURASPAGADOR"));
        ASSERT_EQ(rows.recordset().RecordCount(), 1);
        platform::db::HierarchicalResult users = rows.chapter(QStringLiteral("CONS_INF_FACTURASPAGADO_GroupUSUARIO"));
        // There is no MoveFirst here; a freshly taken chapter starts at its first row.
        for (Recordset& u = users.recordset(); !u.isEOF(); u.MoveNext()) {
            ++groups;
            platform::db::HierarchicalResult lines = users.chapter(QStringLiteral("CONS_INF_FACTURASPAGADOR_DETALLES"));
            Recordset& l = lines.recordset();
            for (const char* column : {"IMPORTE", "IVA", "TOTAL", "NUNID_FACTPAGDET"}) {
                SCOPED_TRACE(column);
                // Each ST_ subtotal must equal the sum of its detail lines. The units subtotal is
                // named ST_NUNID, not ST_NUNID_FACTPAGDET.
                const QString st = column == QLatin1String("NUNID_FACTPAGDET") ? QStringLiteral("ST_NUNID")
                                                                               : QStringLiteral("ST_") + column;
                EXPECT_NEAR(platform::CDbl(u.value(st)), sumOf(l, QString::fromLatin1(column)), 1e-9);
            }
            // Worked check: user 10001 on invoice 00001 has two lines, 5.5*20 + 2*3 = 116.
            if (u.value(QStringLiteral("COD_USU")) == Variant(10001)
                && invoices.value(QStringLiteral("NUMFACT_FACTPAG")) == Variant("00001")) {
                EXPECT_EQ(l.RecordCount(), 2);
                EXPECT_NEAR(platform::CDbl(u.value(QStringLiteral("ST_IMPORTE"))), 5.5 * 20 + 2 * 3, 1e-9);
            }
        }
    }
    // Two user groups on 00001 and one on 00002.
    EXPECT_EQ(groups, 3);

    // Filter and sort act on the top level. An empty string clears the filter, and a descending
    // sort puts 00002 first.
    invoices.setFilter(Variant("NUMFACT_FACTPAG = '00002'"));
    EXPECT_EQ(invoices.RecordCount(), 1);
    invoices.setFilter(Variant(QString()));
    invoices.setSort(QStringLiteral("NUMFACT_FACTPAG DESC"));
    EXPECT_EQ(invoices.value(QStringLiteral("NUMFACT_FACTPAG")), Variant("00002"));
}

TEST_F(DataEnvTest, OtherHierarchiesAndReplacedSources)
{
    addRunOfTwoInvoices();
    D::Open(QStringLiteral("CONS_INF_RELACIONFACTURASPAGADOR"));
    platform::db::HierarchicalResult runs = D::hierarchy(QStringLiteral("CONS_INF_RELACIONFACTURASPAGADOR"));
    // One run holds both invoices, and the first invoice's chapter holds its three lines.
    ASSERT_EQ(runs.recordset().RecordCount(), 1);
    platform::db::HierarchicalResult invoices = runs.chapter(QStringLiteral("CONS_INF_FACT_FACTURPAG"));
    EXPECT_EQ(invoices.recordset().RecordCount(), 2);
    EXPECT_EQ(invoices.chapter(QStringLiteral("CONS_INF_FACTURPAG_DETALLES")).recordset().RecordCount(), 3);

    const QString users = QStringLiteral("CONS_INF_USUARIOS_GENERAL_Grouping");
    D::Open(users);
    EXPECT_EQ(D::hierarchy(users).chapter(QStringLiteral("CONS_INF_USUARIOS_GENERAL")).recordset().RecordCount(), 2);
    // A replaced statement takes effect only at the next Open. This one yields no rows, and
    // restoreHierarchySource brings back the catalogued statement with its single group row.
    D::setHierarchySource(users, QStringLiteral("SELECT * FROM CONS_INF_USUARIOS_GENERAL WHERE USUARIO LIKE 'X*'"));
    D::Open(users);
    EXPECT_EQ(D::rs(users).RecordCount(), 0);
    D::restoreHierarchySource(users);
    D::Open(users);
    EXPECT_EQ(D::rs(users).RecordCount(), 1);

    D::Open(QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS_Grouping"));
    platform::db::HierarchicalResult payers =
        D::hierarchy(QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS_Grouping")).chapter(
            QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS"));
    // Both users fall under the first payer.
    EXPECT_EQ(payers.chapter(QStringLiteral("CONS_INF_USUARIOS_PARAPAGADORES")).recordset().RecordCount(), 2);
}

TEST_F(DataEnvTest, ThePayersWithUsersTakeTheirUserStatementToo)
{
    addRunOfTwoInvoices();
    const QString name = QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS_Grouping");
    // Reopens the command on each call so the latest statements apply, then counts the users under
    // the first payer.
    const auto usersOfFirstPayer = [&] {
        D::Open(name);
        return D::hierarchy(name)
            .chapter(QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS"))
            .chapter(QStringLiteral("CONS_INF_USUARIOS_PARAPAGADORES"))
            .recordset()
            .RecordCount();
    };
    // Both statements are replaced, and the user statement keeps only user 10002, so one user.
    D::setHierarchySources(name, QStringLiteral("SELECT * FROM CONS_INF_PAGADORES_BASE ORDER BY PAGADOR"),
                           QStringLiteral("SELECT * FROM CONS_INF_USUARIOS_PARAPAGADORES WHERE COD_USU = 10002"));
    EXPECT_EQ(usersOfFirstPayer(), 1);
    // A new payer statement keeps the user statement.
    D::setHierarchySource(name, QStringLiteral("SELECT * FROM CONS_INF_PAGADORES_BASE"));
    EXPECT_EQ(usersOfFirstPayer(), 1);
    // Restoring puts both statements back, giving two users.
    D::restoreHierarchySource(name);
    EXPECT_EQ(usersOfFirstPayer(), 2);
    // A command with no second level refuses two statements with error number 5.
    EXPECT_EQ(testsupport::errorOf([] {
                  D::setHierarchySources(QStringLiteral("CONS_INF_USUARIOS_GENERAL_Grouping"),
                                         QStringLiteral("SELECT * FROM CONS_INF_USUARIOS_GENERAL"),
                                         QStringLiteral("SELECT 1"));
              }),
              5);
}

TEST_F(DataEnvTest, CrosstabsHaveTheirFixedColumns)
{
    addRunOfTwoInvoices();
    // Each crosstab must end with its fixed columns in this order, whether or not those months or
    // states hold data.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("CONS_INF_FACTURACION_TOTALES_RC_MESES"),
         {"SumaDeTOTAL1", "ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"}},
        {QStringLiteral("CONS_INF_FACTURACIONCONIMPORTE_RC_ESTADO"),
         {"TOTAL", "PENDIENTE", "EMITIDA", "PRESENTADA", "COBRADA", "VENCIDA"}},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name.toStdString());
        D::Open(name);
        Recordset& rs = D::rs(name);
        QStringList fields;
        for (int i = 0; i < rs.fieldCount(); ++i)
            fields << rs.fieldName(i);
        // Only the tail is compared, because the columns before it differ from command to command.
        const QStringList tail = fields.mid(fields.size() - expected.size());
        EXPECT_EQ(tail, expected) << fields.join(QLatin1Char(',')).toStdString();
        EXPECT_GE(rs.RecordCount(), 1);
    }
    D::Open(QStringLiteral("CONS_INF_FACTURACION_TOTALES_RC_MESES"));
    Recordset& months = D::rs(QStringLiteral("CONS_INF_FACTURACION_TOTALES_RC_MESES"));
    // A month without invoices reads Null, not 0. ENE must match the row total, so every amount of
    // that row falls in ENE.
    EXPECT_TRUE(months.value(QStringLiteral("FEB")).isNull());
    EXPECT_NEAR(platform::CDbl(months.value(QStringLiteral("ENE"))),
                platform::CDbl(months.value(QStringLiteral("SumaDeTOTAL1"))), 1e-9);
}

TEST_F(DataEnvTest, RemittanceCommands)
{
    struct Case {
        const char* name;
        bool pricesIncludeVat;
        bool exempt;
        std::vector<bool> leftOut; // NORECIBO_FACTPAGDET of each line (price 10, 1 unit)
        int municipality;
        int payerRows;
        double amount;
    };
    // Worked amounts: two lines of 10 with VAT added give 20 * 1.07 = 21.4. With prices including
    // VAT, or an exempt run, the total stays 20. A left-out line drops its 10, and with every line
    // left out no payer row remains.
    const std::vector<Case> cases = {
        {"VAT added", false, false, {false, false}, 28079, 1, 20 * 1.07},
        {"prices include VAT", true, false, {false, false}, 28079, 1, 20},
        {"exempt, prices without VAT", false, true, {false, false}, 28079, 1, 20},
        {"exempt, prices include VAT", true, true, {false, false}, 28079, 1, 20},
        {"one line left out", true, false, {true, false}, 28079, 1, 10},
        {"every line left out", true, false, {true, true}, 28079, 0, 0},
        {"payer of an unknown municipality", true, false, {false}, 99999, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database for each case, with the environment reopened on it, so each case starts
        // empty.
        DatabaseFixture fresh;
        app::Globales::CadenaConexion = fresh.connectionString();
        ASSERT_TRUE(app::FBDatos::AbreTARVODataEnv(true));
        fresh.addPayer({.municipality = c.municipality});
        fresh.addRun({.vatExempt = c.exempt, .pricesIncludeVat = c.pricesIncludeVat});
        fresh.addInvoice({});
        for (size_t i = 0; i < c.leftOut.size(); ++i) {
            fresh.addInvoiceLine({.order = static_cast<int>(i) + 1, .unitPrice = 10, .units = 1});
            // Marks each line by its order; ?1 and ?2 are bound by position.
            fresh.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET NORECIBO_FACTPAGDET = ?1 "
                                         "WHERE ORDEN_FACTPAGDET = ?2"),
                          {Variant(c.leftOut[i]), Variant(static_cast<int>(i) + 1)});
        }
        for (const char* command : {"CONS_RECIBO_PAGADORES_AGRUPADO", "CONS_RECIBO_DETALLES_AGRUPADO"}) {
            SCOPED_TRACE(command);
            const QString name = QString::fromLatin1(command);
            D::Open(name, remittanceParameters(name));
            Recordset& rs = D::rs(name);
            ASSERT_EQ(rs.RecordCount(), c.payerRows);
            if (c.payerRows == 1) {
                // Payer rows carry the total in IMPTOT, detail rows in IMP.
                const QString amount = name.contains(QLatin1String("PAGADORES")) ? QStringLiteral("IMPTOT")
                                                                                  : QStringLiteral("IMP");
                EXPECT_NEAR(platform::CDbl(rs.value(amount)), c.amount, 1e-9);
                // No municipality of that code: an empty place.
                EXPECT_EQ(rs.value(QStringLiteral("PLAZA")).isNull(), c.municipality == 99999);
            }
        }
    }
}

TEST_F(DataEnvTest, ReceiptConceptUnderNumberingKindFour)
{
    // The run's numbering kind 4 decides the invoice number's form and the receipt concept built
    // from it.
    db.addRun({.numbering = 4});
    db.addInvoice({});
    db.addInvoiceLine({});
    D::Open(QStringLiteral("CONS_RECIBO_DETALLES_AGRUPADO"), remittanceParameters("CONS_RECIBO_DETALLES_AGRUPADO"));
    Recordset& rs = D::rs(QStringLiteral("CONS_RECIBO_DETALLES_AGRUPADO"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("NUMERO_FACTPAG")), Variant("C000100001/12"));
    EXPECT_EQ(rs.value(QStringLiteral("CONCEPTO_REC")), Variant("FACT.N.C000100001/12 - ENE/2012"));
}

TEST_F(DataEnvTest, EventHandlers)
{
    // Application users: no field of the "admin" row changes, whatever its case.
    for (const char* admin : {"admin", "Admin", "ADMIN"}) {
        SCOPED_TRACE(admin);
        // The table is emptied for each casing so only one admin row, spelt that way, exists.
        db.execute(QStringLiteral("DELETE FROM USUS_APLI"));
        db.addApplicationUser(QString::fromLatin1(admin), QStringLiteral("x"));
        db.addApplicationUser(QStringLiteral("pepe"), QStringLiteral("x"), QStringLiteral("OPERADOR"));
        D::Open(QStringLiteral("USUS_APLI"));
        Recordset& rs = D::rs(QStringLiteral("USUS_APLI"));
        rs.Find(QStringLiteral("Usuario = '") + QString::fromLatin1(admin) + QStringLiteral("'"));
        ASSERT_FALSE(rs.isEOF());
        // A change to the admin row is refused at setValue, before any Update.
        EXPECT_THROW(rs.setValue(QStringLiteral("Grupo"), Variant("OTRO")), platform::VbError);
        // Rewound so the search for pepe covers every row, whatever their order.
        rs.MoveFirst();
        rs.Find(QStringLiteral("Usuario = 'pepe'"));
        rs.setValue(QStringLiteral("Grupo"), Variant("OTRO"));
        rs.Update();
        // Read back with the fixture's own query, so the change reached the file.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT Grupo FROM USUS_APLI WHERE Usuario = 'pepe'")), Variant("OTRO"));
    }

    // A contract back in "A" loses its state date.
    db.addUser({.code = 10001});
    // The contract is put in state B with a date, and writing A through CONS_CONTRATOS must Null
    // the date.
    db.execute(QStringLiteral("UPDATE CONTRATOS SET ESTADO_CTO = 'B', FECEST_CTO = '2013-01-01'"));
    D::Open(QStringLiteral("CONS_CONTRATOS"));
    Recordset& contracts = D::rs(QStringLiteral("CONS_CONTRATOS"));
    contracts.setValue(QStringLiteral("ESTADO_CTO"), Variant("A"));
    contracts.Update();
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT FECEST_CTO FROM CONTRATOS")).isNull());

    // A service user back in "A" loses the leaving date and reason.
    const Variant reason = db.scalar(QStringLiteral("SELECT MIN(COD_MOTBAJA) FROM USUARIOS_MOTIVOSBAJA"));
    // The reason code is taken from USUARIOS_MOTIVOSBAJA, so the user row holds an existing code
    // before it is cleared.
    db.execute(QStringLiteral("UPDATE USUARIOS SET EST_USU = 'B', FBAJA_USU = '2013-01-01', COD_MOTBAJA = ?1"),
               {reason});
    D::Open(QStringLiteral("CONS_USUARIOS"));
    Recordset& users = D::rs(QStringLiteral("CONS_USUARIOS"));
    users.setValue(QStringLiteral("EST_USU"), Variant("A"));
    users.Update();
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT FBAJA_USU FROM USUARIOS")).isNull());
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT COD_MOTBAJA FROM USUARIOS")).isNull());
    // The state itself keeps the value written.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT EST_USU FROM USUARIOS")), Variant("A"));
}

} // namespace
