// Making a new database file (schema/DatabaseBuilder.h): the schema it
// holds, the database password and the ADMIN user's hash, what a failure
// leaves behind, the demo data, the program's security settings and the
// command tarvo-makedb.

#include "app/SecuritySettings.h"
#include "platform/Conversions.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/db/SqliteDatabase.h"
#include "schema/DatabaseBuilder.h"
#include "tests/app/SchemaTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>

#include <map>
#include <vector>

using platform::Variant;
using platform::VbError;
using platform::db::OpenMode;
using platform::db::SqliteDatabase;

namespace {

// The admin password holds Ñ. TheAdminPasswordIsKeptOnlyAsAHash checks that its lower-case variant
// is refused.
const QString kAdminPassword = QStringLiteral("Ñu-Clave-77");
const QString kDatabasePassword = QStringLiteral("Bd-Secreta9");
const QString kControlValue = QStringLiteral("1111-2222-333333-444444-5");

// Options for a file with the test database password, an ADMIN user, and the control value.
schema::CreateOptions adminOptions()
{
    schema::CreateOptions options;
    options.databasePassword = kDatabasePassword;
    options.adminUser = QStringLiteral("ADMIN");
    options.adminPassword = kAdminPassword;
    options.controlValue = kControlValue;
    return options;
}

// Connection string in the form platform::db::Connection takes here: the password after Database
// Password=, the file after Data Source=.
QString connectionString(const QString& path, const QString& password)
{
    return QStringLiteral("Provider=MSDataShape.1;Extended Properties=Jet OLEDB:Database Password=") + password
        + QStringLiteral(";Persist Security Info=False;Mode=ReadWrite|Share Deny None;Data Source=") + path
        + QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
}

QStringList column(SqliteDatabase& db, const QString& sql)
{
    // Holds the first column of each result row as text, in row order.
    QStringList values;
    const auto result = db.query(sql);
    for (int row = 0; row < result.rowCount(); ++row)
        values << platform::CStr(result.value(row, 0));
    return values;
}

// Names and kinds of the schema objects, and the row count of every table.
std::map<QString, QString> describe(SqliteDatabase& db)
{
    // Keyed by name, so the comparison ignores catalogue order. Tables get their row count
    // appended ("table 1" for one row), views and indexes only their type. SQLite's internal
    // objects are left out.
    std::map<QString, QString> objects;
    const auto result = db.query(QStringLiteral(
        "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' AND type IN ('table', 'view', 'index')"));
    for (int row = 0; row < result.rowCount(); ++row) {
        const QString type = platform::CStr(result.value(row, 0));
        const QString name = platform::CStr(result.value(row, 1));
        QString description = type;
        if (type == QLatin1String("table"))
            description += QLatin1Char(' ') + column(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(name)).join(QString());
        objects[name] = description;
    }
    return objects;
}

// Whether the bytes of the file at path hold text.
bool fileContains(const QString& path, const QString& text)
{
    QFile file(path);
    // A file that cannot be opened is recorded as a test failure and reported as not containing
    // the text.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Searches for the text both as UTF-8 and as the string's in-memory UTF-16 bytes, two per code
    // unit, so either encoding in the file is found.
    return bytes.contains(text.toUtf8()) || bytes.contains(QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                                                      static_cast<int>(text.size() * 2)));
}

// --- Tax identifiers and bank accounts, checked independently of the demo's generator.

bool validNif(const QString& nif)
{
    // An optional leading X, Y or Z stands for 0, 1 or 2. The eight figures are read as a number,
    // and the letter must be the table entry at that number mod 23. Example: 12345678 mod 23 = 14,
    // entry Z. X1234567 becomes 01234567, and 1234567 mod 23 = 19, entry L.
    static const QRegularExpression form(QStringLiteral("^([XYZ0-9])([0-9]{7})([A-Z])$"));
    const auto match = form.match(nif);
    if (!match.hasMatch())
        return false;
    QString digits = match.captured(1) + match.captured(2);
    digits[0] = QLatin1Char("0123456789012"[QStringLiteral("0123456789XYZ").indexOf(digits[0])]);
    return QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE")[digits.toInt() % 23] == match.captured(3)[0];
}

bool validCif(const QString& cif)
{
    // Of the seven digits, those at even positions are doubled with their two figures added, and
    // the others are added as they are. The control is (10 - sum % 10) % 10, given either as that
    // digit or as the letter at that place in JABCDEFGHI.
    static const QRegularExpression form(QStringLiteral("^([ABCDEFGHJNPQRSUVW])([0-9]{7})([0-9A-J])$"));
    const auto match = form.match(cif);
    if (!match.hasMatch())
        return false;
    const QString digits = match.captured(2);
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        int d = digits[i].digitValue();
        if (i % 2 == 0) {
            d *= 2;
            d = d / 10 + d % 10;
        }
        sum += d;
    }
    // Example B50812346: 5→10→1, 0, 8→16→7, 1, 2→4, 3, 4→8 sum to 24, control 6, matching the
    // final 6. For P2800000H the sum is 12 and the control 8, letter H.
    const int control = (10 - sum % 10) % 10;
    const QChar given = match.captured(3)[0];
    return given == QChar(u'0' + control) || given == QStringLiteral("JABCDEFGHI")[control];
}

int cccDigit(const QString& tenDigits)
{
    // Ten digits are weighted 1,2,4,8,5,10,9,7,3,6. The check digit is 11 minus the sum mod 11,
    // with 11 becoming 0 and 10 becoming 1.
    static const int weights[] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += tenDigits[i].digitValue() * weights[i];
    const int digit = 11 - sum % 11;
    return digit == 11 ? 0 : digit == 10 ? 1 : digit;
}

bool validCcc(const QString& ccc)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{20}$"));
    if (!form.match(ccc).hasMatch())
        return false;
    // The first check digit covers "00" plus the first eight digits, the second the last ten.
    // Example 21000418450200051332: 0021000418 weighs 95, 95 mod 11 = 7, digit 4. 0200051332
    // weighs 105, 105 mod 11 = 6, digit 5.
    return ccc[8].digitValue() == cccDigit(QStringLiteral("00") + ccc.left(8))
        && ccc[9].digitValue() == cccDigit(ccc.mid(10));
}

TEST(TaxCodeCheck, TheTestsOwnRoutinesKnowGoodFromBad)
{
    // Each routine accepts a good code and refuses the same code with one control figure changed.
    EXPECT_TRUE(validNif(QStringLiteral("12345678Z")));
    EXPECT_TRUE(validNif(QStringLiteral("X1234567L")));
    EXPECT_FALSE(validNif(QStringLiteral("12345678A")));
    EXPECT_TRUE(validCif(QStringLiteral("B50812346")));
    EXPECT_TRUE(validCif(QStringLiteral("P2800000H")));
    EXPECT_FALSE(validCif(QStringLiteral("B50812347")));
    EXPECT_TRUE(validCcc(QStringLiteral("21000418450200051332")));
    EXPECT_FALSE(validCcc(QStringLiteral("21000418460200051332")));
}

class DatabaseBuilderTest : public ::testing::Test {
protected:
    // Files go in a temporary folder that is removed with the fixture.
    QString pathOf(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

TEST_F(DatabaseBuilderTest, MakesTheWholeSchemaBehindTheDatabasePassword)
{
    const QString path = pathOf("tarvo33.mdb");
    schema::createDatabase(path, adminOptions());

    // The same objects and lookup rows as the SQL files run by hand, plus
    // the password table and the ADMIN user.
    SqliteDatabase reference;
    // The reference is built in a plain file from the same scripts, so describe gives the expected
    // objects and row counts.
    reference.open(pathOf("reference.db"), OpenMode::Create);
    for (const char* name : {"tables.sql", "indexes.sql", "lookups.sql", "views.sql", "changelog.sql"})
        reference.executeScript(schematest::schemaFile(name));
    auto expected = describe(reference);
    // More than 40 objects, so an empty or failed script run cannot pass as a match.
    ASSERT_GT(expected.size(), 40u);
    expected[QStringLiteral("MSysPassword")] = QStringLiteral("table 1");
    expected[QStringLiteral("USUS_APLI")] = QStringLiteral("table 1");

    SqliteDatabase made;
    made.open(path, OpenMode::ReadOnly);
    EXPECT_EQ(describe(made), expected);
    made.close();
    // Once closed, the made file leaves no -wal file beside it.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));

    // Opening with a wrong password must fail with dberr::InvalidPassword; an Open that succeeds
    // is recorded as a failure.
    platform::db::Connection wrong(connectionString(path, QStringLiteral("otra")));
    try {
        wrong.Open();
        ADD_FAILURE() << "opened with a wrong password";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), platform::db::dberr::InvalidPassword);
    }
    platform::db::Connection right(connectionString(path, kDatabasePassword));
    right.Open();
    EXPECT_EQ(platform::CStr(right.query(QStringLiteral("SELECT VALOR FROM VERSION_TARVO WHERE TITULO='VERSION'"))
                                 .value(0, 0)),
              QStringLiteral("3.3.1"));
}

namespace {

QStringList storedViews(SqliteDatabase& db)
{
    // name: sql lines for the file's own views, sorted by name so lists compare exactly.
    return column(db, QStringLiteral("SELECT name || ': ' || sql FROM sqlite_schema WHERE type = 'view' ORDER BY name"));
}

QStringList temporaryViews(SqliteDatabase& db)
{
    // The same for the connection's temporary views, which SQLite keeps in sqlite_temp_schema and
    // drops when the connection closes.
    return column(db,
                  QStringLiteral("SELECT name || ': ' || sql FROM sqlite_temp_schema WHERE type = 'view' ORDER BY name"));
}

// An earlier build's base view (one row whatever the file holds), and a
// view this build no longer has.
void putEarlierViews(SqliteDatabase& db)
{
    // The replaced base view returns exactly one row, so counting through it shows which build's
    // view is read. CONS_ANTIGUA is extra and is gone once the views are renewed.
    db.executeScript(QStringLiteral("DROP VIEW CONS_FACTURAS_PAGADOR_BASE_COMPLETA;"
                                    "CREATE VIEW CONS_FACTURAS_PAGADOR_BASE_COMPLETA AS SELECT 1 AS TOTAL;"
                                    "CREATE VIEW CONS_ANTIGUA AS SELECT 2 AS X;"));
}

} // namespace

TEST_F(DatabaseBuilderTest, AnEarlierBuildsViewsAreMadeAgainAndCurrentOnesLeftAlone)
{
    const QString path = pathOf("tarvo33.mdb");
    schema::createDatabase(path, adminOptions());
    // SQLite raises schema_version on every schema change, so an unchanged value shows nothing was
    // written.
    const auto version = [](SqliteDatabase& db) { return column(db, QStringLiteral("PRAGMA schema_version")); };
    SqliteDatabase db;
    db.open(path, OpenMode::ReadWrite);
    const QStringList current = storedViews(db);
    ASSERT_GT(current.size(), 20);
    const QStringList before = version(db);
    schema::refreshViews(db);
    schema::useProgramViews(db);
    EXPECT_EQ(version(db), before) << "nothing written when the views match";
    // With matching views, neither call writes to the file or makes temporary views.
    EXPECT_EQ(temporaryViews(db), QStringList());

    putEarlierViews(db);
    const QStringList stale = storedViews(db);
    db.close();

    SqliteDatabase readOnly;
    readOnly.open(path, OpenMode::ReadOnly);
    // refreshViews on a read-only connection throws; useProgramViews is the call that falls back.
    EXPECT_THROW(schema::refreshViews(readOnly), VbError);
    EXPECT_EQ(storedViews(readOnly), stale) << "a file that cannot be written keeps its views";
    readOnly.close();

    db.open(path, OpenMode::ReadWrite);
    // Writable again: the stale views are replaced in the file and CONS_ANTIGUA dropped, so the
    // stored list equals the one made at creation.
    schema::useProgramViews(db);
    EXPECT_EQ(storedViews(db), current);
    EXPECT_EQ(temporaryViews(db), QStringList()) << "made again in the file, not beside it";
}

// A connection that cannot write the file (a read-only connection, another
// connection holding the file) reads this build's views as its own
// temporary ones, in place of the file's, which stay as they are.
TEST_F(DatabaseBuilderTest, AConnectionThatCannotRenewAnEarlierBuildsViewsReadsThisBuildsAsItsOwn)
{
    const QString path = pathOf("tarvo33.mdb");
    schema::createDatabase(path, adminOptions());
    SqliteDatabase db;
    db.open(path, OpenMode::ReadWrite);
    const QStringList current = storedViews(db);
    putEarlierViews(db);
    const QStringList stale = storedViews(db);
    const QString rowsOfTheBase = QStringLiteral("SELECT COUNT(*) FROM CONS_FACTURAS_PAGADOR_BASE_COMPLETA");
    // The earlier base view returns its single row.
    ASSERT_EQ(column(db, rowsOfTheBase), QStringList{"1"});
    db.close();

    struct Case {
        const char* name;
        OpenMode mode;
        bool holdTheFile; // another connection holds the file's write lock
    };
    // read-only covers a connection that may not write; held covers a writable one blocked by
    // another connection's lock.
    for (const Case& c : {Case{"read-only", OpenMode::ReadOnly, false}, Case{"held", OpenMode::ReadWrite, true}}) {
        SCOPED_TRACE(c.name);
        SqliteDatabase holder;
        if (c.holdTheFile) {
            holder.open(path, OpenMode::ReadWrite);
            // BEGIN IMMEDIATE takes the write lock and keeps it until holder closes.
            holder.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
        }
        SqliteDatabase reader;
        reader.open(path, c.mode);
        // A 50 ms busy timeout makes the blocked write give up quickly instead of waiting.
        reader.setBusyTimeout(50);
        schema::useProgramViews(reader);
        // SQLite looks in the temp schema before main for an unqualified name, so the temporary
        // views are the ones queries read.
        EXPECT_EQ(temporaryViews(reader), current);
        EXPECT_EQ(column(reader, rowsOfTheBase), QStringList{"0"}) << "this build's base view: the file has no invoice";
        EXPECT_EQ(storedViews(reader), stale) << "the file keeps its views";
        reader.close();
        // Closing holder releases the lock before the next case.
        holder.close();
    }
}

// When not even the connection's own views can be made, the failure says
// so in plain words, and the connection holds none of them.
TEST_F(DatabaseBuilderTest, WhenNeitherCanBeDoneTheFailureSaysSo)
{
    const QString path = pathOf("tarvo33.mdb");
    schema::createDatabase(path, adminOptions());
    SqliteDatabase db;
    db.open(path, OpenMode::ReadWrite);
    putEarlierViews(db);
    db.close();

    SqliteDatabase readOnly;
    readOnly.open(path, OpenMode::ReadOnly);
    // Temporary views refused, as a full or missing temporary folder would.
    sqlite3_set_authorizer(
        readOnly.handle(),
        [](void*, int action, const char*, const char*, const char*, const char*) {
            // Only temporary-view creation is refused. Renewing in the read-only file fails too,
            // so both ways are closed.
            return action == SQLITE_CREATE_TEMP_VIEW ? SQLITE_DENY : SQLITE_OK;
        },
        nullptr);
    try {
        schema::useProgramViews(readOnly);
        ADD_FAILURE() << "no failure";
    } catch (const VbError& error) {
        // Only the fixed start and end of the text are checked; the part in parentheses carries
        // the underlying reason.
        EXPECT_TRUE(error.description().startsWith(QStringLiteral(
            "Las consultas guardadas en la base de datos son de una versión anterior del programa y no se pueden "
            "usar: no se han podido poner al día en el archivo (no admite cambios, u otro puesto estaba guardando "
            "cambios en él) ni preparar las de esta versión (")))
            << error.description().toStdString();
        EXPECT_TRUE(error.description().endsWith(QStringLiteral(
            "). Compruebe que el archivo de la base de datos y su carpeta admiten cambios (permisos, unidad "
            "protegida contra escritura) y abra de nuevo la base de datos.")))
            << error.description().toStdString();
    }
    // None of this build's views stay on the connection after the failure.
    EXPECT_EQ(temporaryViews(readOnly), QStringList());
}

TEST_F(DatabaseBuilderTest, TheAdminPasswordIsKeptOnlyAsAHash)
{
    const QString path = pathOf("tarvo33.mdb");
    schema::createDatabase(path, adminOptions());

    SqliteDatabase db;
    db.open(path, OpenMode::ReadOnly);
    // One user row: name and group ADMIN, Cv2 the control value, and Clave a password hash string.
    const auto users = db.query(QStringLiteral("SELECT Usuario, Clave, Grupo, Cv2 FROM USUS_APLI"));
    ASSERT_EQ(users.rowCount(), 1);
    EXPECT_EQ(platform::CStr(users.value(0, 0)), QStringLiteral("ADMIN"));
    EXPECT_EQ(platform::CStr(users.value(0, 2)), QStringLiteral("ADMIN"));
    EXPECT_EQ(platform::CStr(users.value(0, 3)), kControlValue);
    const QByteArray hash = platform::CStr(users.value(0, 1)).toUtf8();
    // sodium_init must succeed, returning 0 or 1, before any verify call.
    ASSERT_GE(sodium_init(), 0);
    const QByteArray right = kAdminPassword.toUtf8();
    const QByteArray wrong = QStringLiteral("ñu-clave-77").toUtf8();
    // crypto_pwhash_str_verify returns 0 only when the password matches the stored hash; the
    // lower-case variant must not match.
    EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), right.constData(), static_cast<unsigned long long>(right.size())), 0);
    EXPECT_NE(crypto_pwhash_str_verify(hash.constData(), wrong.constData(), static_cast<unsigned long long>(wrong.size())), 0);
    db.close();

    // Neither password appears anywhere in the file's bytes, in UTF-8 or in UTF-16.
    EXPECT_FALSE(fileContains(path, kAdminPassword));
    EXPECT_FALSE(fileContains(path, kDatabasePassword));
    EXPECT_TRUE(fileContains(path, kControlValue)); // the search itself works
}

TEST_F(DatabaseBuilderTest, AnExistingFileIsLeftAsItIs)
{
    const QString path = pathOf("tarvo33.mdb");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A five-byte file is put at the path first.
        file.write("datos");
    }
    try {
        schema::createDatabase(path, adminOptions());
        ADD_FAILURE() << "an existing file was overwritten";
    } catch (const VbError& error) {
        // Refused with error number 58 and a message naming the existing file; the bytes stay as
        // written.
        EXPECT_EQ(error.number(), 58);
        EXPECT_TRUE(error.description().contains(QStringLiteral("Ya existe el archivo"))) << error.what();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("datos"));
}

TEST_F(DatabaseBuilderTest, AFailureLeavesNoFileBehind)
{
    struct Case {
        const char* what;
        QString path;
        schema::CreateOptions options;
        const char* message;
    };
    std::vector<Case> cases;
    // options is rebuilt from adminOptions before each case, so one case's change does not carry
    // into the next.
    auto options = adminOptions();
    options.adminPassword.clear();
    cases.push_back({"no ADMIN password", pathOf("a.mdb"), options, "contraseña del usuario"});
    options = adminOptions();
    options.adminPassword = QString(21, QLatin1Char('x'));
    // Demo data is on as well; the length rule still applies.
    options.demoData = true;
    cases.push_back({"an ADMIN password longer than 20", pathOf("b.mdb"), options, "entre 1 y 20"});
    options = adminOptions();
    options.adminUser = QString(26, QLatin1Char('A'));
    cases.push_back({"an ADMIN name longer than 25", pathOf("c.mdb"), options, "entre 1 y 25"});
    // A path inside a folder that does not exist.
    cases.push_back({"a missing folder", pathOf("falta/d.mdb"), adminOptions(), "No existe la carpeta"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            schema::createDatabase(c.path, c.options);
            ADD_FAILURE() << "no failure";
        } catch (const VbError& error) {
            EXPECT_TRUE(error.description().contains(QString::fromUtf8(c.message))) << error.what();
        }
        // Neither the file nor any SQLite side file (-wal, -shm, -journal) may remain after the
        // failure.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(c.path + QLatin1String(suffix))) << suffix;
    }
}

TEST_F(DatabaseBuilderTest, TheDemoDataIsCompleteAndItsCodesAreValid)
{
    const QString path = pathOf("demo.mdb");
    auto options = adminOptions();
    options.demoData = true;
    schema::createDatabase(path, options);
    SqliteDatabase db;
    db.open(path, OpenMode::ReadOnly);

    struct Case {
        const char* what;
        const char* sql;
        const char* expected;
    };
    // Each query returns one value, compared as text. 011 is the PERFACT_CTO of three contracts,
    // sorted and joined: one 0 and two 1. 1B11 is a count of 1, state B, and a leaving date and
    // reason both present.
    const std::vector<Case> cases = {
        {"one company", "SELECT COUNT(*) FROM EMPRESAS", "1"},
        {"two clients, one public", "SELECT COUNT(*) || '/' || SUM(PUBLICO_CLIENTE <> 0) FROM CLIENTES", "2/1"},
        {"monthly and yearly contracts", "SELECT group_concat(PERFACT_CTO, '') FROM (SELECT PERFACT_CTO FROM "
                                         "CONTRATOS ORDER BY PERFACT_CTO)", "011"},
        {"one VAT-exempt contract", "SELECT COUNT(*) FROM CONTRATOS WHERE EXENTOIVA_CTO <> 0 AND TIVA_CTO = 0", "1"},
        {"concepts in groups", "SELECT COUNT(*) > 6 AND COUNT(DISTINCT COD_CONCEPTOGR) > 2 FROM CONCEPTOS C "
                               "WHERE EXISTS (SELECT 1 FROM CONCEPTOS_GRUPOS G WHERE G.COD_EMPRESA = C.COD_EMPRESA "
                               "AND G.COD_CTO = C.COD_CTO AND G.COD_CONCEPTOGR = C.COD_CONCEPTOGR)", "1"},
        {"two profiles with lines", "SELECT COUNT(DISTINCT COD_PERFIL) FROM PERFILES_CONCEPTOS", "2"},
        {"30 payers", "SELECT COUNT(*) FROM PAGADORES", "30"},
        {"40 service users", "SELECT COUNT(*) FROM USUARIOS", "40"},
        {"payers of several users", "SELECT COUNT(*) >= 5 FROM (SELECT 1 FROM USUARIOS GROUP BY COD_EMPRESA, "
                                    "COD_CTO, NIF_PAG HAVING COUNT(*) > 1)", "1"},
        {"one user who left", "SELECT COUNT(*) || EST_USU || (FBAJA_USU IS NOT NULL) || (COD_MOTBAJA IS NOT NULL) "
                              "FROM USUARIOS WHERE EST_USU <> 'A'", "1B11"},
        {"direct debits with accounts", "SELECT COUNT(*) >= 20 AND SUM(CCCPAG_USU IS NULL) = 0 FROM USUARIOS "
                                        "WHERE FORPAGO_USU = 'AC'", "1"},
        {"every user has concepts", "SELECT COUNT(*) FROM USUARIOS U WHERE NOT EXISTS (SELECT 1 FROM "
                                    "USUARIOS_CONCEPTOS C WHERE C.COD_EMPRESA = U.COD_EMPRESA AND C.COD_CTO = "
                                    "U.COD_CTO AND C.COD_USU = U.COD_USU)", "0"},
        {"payers in known municipalities", "SELECT COUNT(*) FROM PAGADORES WHERE MUNICIPIO_PAG NOT IN (SELECT "
                                           "COD_MUNICIPIO FROM MUNICIPIOS)", "0"},
        {"apostrophes", "SELECT COUNT(*) > 0 FROM PAGADORES WHERE instr(APELLIDO1_PAG, '''') > 0", "1"},
        {"accents", "SELECT COUNT(*) > 0 FROM USUARIOS WHERE NOMBRE_USU = 'LUCÍA'", "1"},
        {"user codes from the contract prefix", "SELECT COUNT(*) FROM USUARIOS U JOIN CONTRATOS C USING "
                                                "(COD_EMPRESA, COD_CTO) WHERE U.COD_USU / 10000 <> "
                                                "C.PREFIJOCODUSU_CTO", "0"},
    };
    // In the last case SQLite divides integers, so a code such as 10001 gives 10001 / 10000 = 1,
    // which must equal the contract's PREFIJOCODUSU_CTO.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(column(db, QString::fromUtf8(c.sql)), QStringList(QString::fromUtf8(c.expected)));
    }
    EXPECT_EQ(column(db, QStringLiteral("PRAGMA foreign_key_check")), QStringList());

    // Payer NIFs, service-user NIFs with Nulls skipped, and the company representative's. More
    // than 40 values, so the check really covers the demo rows.
    const QStringList nifs = column(db, QStringLiteral(
        "SELECT NIF_PAG FROM PAGADORES UNION ALL SELECT NIF_USU FROM USUARIOS WHERE NIF_USU IS NOT NULL "
        "UNION ALL SELECT DNIREP_EMPRESA FROM EMPRESAS"));
    EXPECT_GT(nifs.size(), 40);
    for (const QString& nif : nifs)
        EXPECT_TRUE(validNif(nif)) << nif.toStdString();
    // The company CIF and each client's NIF_CLIENTE must pass the CIF rule.
    for (const QString& cif : column(db, QStringLiteral("SELECT CIF_EMPRESA FROM EMPRESAS UNION ALL "
                                                        "SELECT NIF_CLIENTE FROM CLIENTES")))
        EXPECT_TRUE(validCif(cif)) << cif.toStdString();
    // Company, payer and user accounts with Nulls skipped. Each must pass both check digits.
    const QStringList accounts = column(db, QStringLiteral(
        "SELECT CCC_EMPRESA FROM EMPRESAS UNION ALL SELECT CCC_PAG FROM PAGADORES WHERE CCC_PAG IS NOT NULL "
        "UNION ALL SELECT CCCPAG_USU FROM USUARIOS WHERE CCCPAG_USU IS NOT NULL"));
    EXPECT_GT(accounts.size(), 40);
    for (const QString& account : accounts)
        EXPECT_TRUE(validCcc(account)) << account.toStdString();

    // Every saved query reads the demo data.
    for (const QString& view : column(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'view'"))) {
        SCOPED_TRACE(view.toStdString());
        // The name is double-quoted so any view name is taken literally.
        EXPECT_NO_THROW(db.query(QStringLiteral("SELECT * FROM \"%1\"").arg(view)));
    }
}

TEST(SecuritySettings, TheDatabasePasswordAndControlValueHaveTheirForms)
{
    EXPECT_EQ(app::defaultDatabasePassword().size(), 11);
    // The password travels inside a connection string.
    EXPECT_FALSE(app::defaultDatabasePassword().contains(QRegularExpression(QStringLiteral("[;'\"\\s]"))));
    // Four hyphen-separated digit groups of 4, 4, 6 and 6, then a final single digit.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{4}-[0-9]{4}-[0-9]{6}-[0-9]{6}-[0-9]$"))
                    .match(app::controlValue())
                    .hasMatch())
        << app::controlValue().toStdString();
}

// --- The command.

struct ToolRun {
    // Stays -1 unless the run fills it in.
    int exitCode = -1;
    QString out;
    QString err;
};

class MakeDatabaseToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tool is looked for beside the test executable. Without it these tests are skipped,
        // not failed.
        tool = QCoreApplication::applicationDirPath() + QStringLiteral("/tarvo-makedb");
        if (!QFileInfo(tool).isExecutable())
            GTEST_SKIP() << "tarvo-makedb is not built";
    }

    ToolRun run(const QStringList& arguments, const QProcessEnvironment& environment)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        // Standard input reads the null device, so the tool has no terminal to ask for a password.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(tool, arguments);
        // Up to 60 s per run. A timeout is recorded as a failure, but whatever output exists is
        // still returned.
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString tool;
    QTemporaryDir dir;
};

TEST_F(MakeDatabaseToolTest, MakesTheDemoDatabaseWithThePasswordsFromTheEnvironment)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CLAVE_ADMIN"), kAdminPassword);
    // The data subfolder does not exist yet. Success therefore shows the tool makes it, whereas
    // createDatabase refuses a missing folder.
    const QString path = dir.filePath(QStringLiteral("data/tarvo33.mdb"));
    const ToolRun result = run({QStringLiteral("--database"), path, QStringLiteral("--admin-user"),
                                QStringLiteral("ADMIN"), QStringLiteral("--admin-password-env"),
                                QStringLiteral("CLAVE_ADMIN"), QStringLiteral("--demo")},
                               environment);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Base de datos creada: ") + path)) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("30 pagadores y 40 usuarios"))) << result.out.toStdString();
    // The admin password, passed only through the environment, never appears in the output.
    EXPECT_FALSE(result.out.contains(kAdminPassword));

    // The program's own database password and control value.
    platform::db::Connection connection(connectionString(path, app::defaultDatabasePassword()));
    // No --db-password-env was given, so the file opens with the program's default password.
    connection.Open();
    EXPECT_EQ(platform::CStr(connection.query(QStringLiteral("SELECT Cv2 FROM USUS_APLI WHERE Usuario='ADMIN'"))
                                 .value(0, 0)),
              app::controlValue());
    EXPECT_FALSE(fileContains(path, kAdminPassword));
}

TEST_F(MakeDatabaseToolTest, FailuresExplainThemselvesInSpanish)
{
    const QString existing = dir.filePath(QStringLiteral("existente.mdb"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CLAVE_ADMIN"), kAdminPassword);
    // CLAVE_BD is removed so the unset-variable case holds whatever the calling environment
    // contains.
    environment.remove(QStringLiteral("CLAVE_BD"));
    const QString fresh = dir.filePath(QStringLiteral("nueva.mdb"));

    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    // Exit 1 for failures while making the file, 2 for wrong options. Each message goes to stderr,
    // with stdout left empty.
    const std::vector<Case> cases = {
        {"an existing file",
         {"--database", existing, "--admin-user", "ADMIN", "--admin-password-env", "CLAVE_ADMIN"},
         1,
         "Ya existe el archivo"},
        {"no password variable and no terminal", {"--database", fresh, "--admin-user", "ADMIN"}, 1,
         "--admin-password-env"},
        {"an unset variable",
         {"--database", fresh, "--admin-user", "ADMIN", "--admin-password-env", "CLAVE_ADMIN", "--db-password-env",
          "CLAVE_BD"},
         1,
         "La variable de entorno CLAVE_BD no está definida."},
        {"no database", {"--admin-user", "ADMIN"}, 2, "Falta la opción --database."},
        {"a password on the command line", {"--database", fresh, "--admin-user", "ADMIN", "--password", "x"}, 2,
         "Opción desconocida: --password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun result = run(c.arguments, environment);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
    // No case made the new file, and the existing one is still empty.
    EXPECT_FALSE(QFileInfo::exists(fresh));
    QFile file(existing);
    EXPECT_EQ(file.size(), 0);
}

} // namespace
