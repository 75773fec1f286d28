/*
 * Gives each test its own database file, copied from a template made once per option set, and
 * reaches it through one connection opened on first use. Every add* helper runs ensure* helpers
 * for the parents its row needs, each a SELECT 1 through exists and scalar, and adds the missing
 * parent with default values before its own parameterised INSERT. Parents chain: a user ensures
 * its payer, which ensures the contract, which ensures the client, which ensures the company, so
 * on a fresh fixture addUser({.code = 10001}) writes five rows.
 */
#include "tests/support/DatabaseFixture.h"

#include "platform/Conversions.h"
#include "platform/db/SqliteDatabase.h"
#include "schema/DatabaseBuilder.h"

#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

namespace testsupport {

using platform::Variant;

namespace {

// Empty text is written as SQL Null rather than '', for the columns the row structs mark "Null
// when empty".
Variant textOrNull(const QString& text) { return text.isEmpty() ? Variant::null() : Variant(text); }

// The template database for options, made on first use and kept for the
// life of the test program.
QString templatePath(const DatabaseFixture::Options& options)
{
    // Both statics live until the test program ends, so each template is built once and reused by
    // every later fixture with the same options.
    static QTemporaryDir folder;
    static QHash<QString, QString> templates;
    // The key is the password followed by "|demo" or "|", so the same password with and without
    // demo data gives two templates.
    const QString key = options.databasePassword + (options.demoData ? QStringLiteral("|demo") : QStringLiteral("|"));
    auto found = templates.constFind(key);
    if (found != templates.constEnd())
        return *found;

    // Files are numbered by how many templates exist already: template0.mdb, then template1.mdb
    // for a second key.
    const QString path = folder.filePath(QStringLiteral("template%1.mdb").arg(templates.size()));
    schema::CreateOptions create;
    create.databasePassword = options.databasePassword;
    create.demoData = options.demoData;
    schema::createDatabase(path, create);
    templates.insert(key, path);
    return path;
}

} // namespace

// Delegates with Options defaults.
DatabaseFixture::DatabaseFixture() : DatabaseFixture(Options{}) {}

// dir_ is default-constructed before the body, so the temporary folder exists when path_ is built
// inside it.
DatabaseFixture::DatabaseFixture(const Options& options) : options_(options)
{
    path_ = dir_.filePath(QStringLiteral("tarvo33.mdb"));
    // A failed copy records a non-fatal test failure and the constructor goes on; later queries
    // then run against a missing file.
    if (!QFile::copy(templatePath(options_), path_))
        ADD_FAILURE() << "cannot copy the template database to " << path_.toStdString();
    // The owner gets read and write on the copy, so it can be opened in ReadWrite mode.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

// Members are destroyed in reverse order: connection_ closes before dir_ removes the folder and
// its file.
DatabaseFixture::~DatabaseFixture() = default;

// Built from the password in options_ and path_; "Share Deny None" lets the code under test open
// the same file alongside this connection.
QString DatabaseFixture::connectionString() const
{
    return QStringLiteral("Provider=MSDataShape.1;Extended Properties=Jet OLEDB:Database Password=")
        + options_.databasePassword
        + QStringLiteral(";Persist Security Info=False;Mode=ReadWrite|Share Deny None;Data Source=") + path_
        + QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
}

// Opened once; later calls return the same connection, which all queries and inserts share.
platform::db::Connection& DatabaseFixture::connection()
{
    if (!connection_) {
        connection_ = std::make_unique<platform::db::Connection>(connectionString());
        connection_->Open();
    }
    return *connection_;
}

int DatabaseFixture::execute(const QString& sql, const std::vector<Variant>& params)
{
    return connection().database().execute(sql, params);
}

Variant DatabaseFixture::scalar(const QString& sql, const std::vector<Variant>& params)
{
    const auto result = connection().database().query(sql, params);
    // The first column of the first row, or Null when the query returns no rows.
    return result.rowCount() == 0 ? Variant::null() : result.value(0, 0);
}

int DatabaseFixture::count(const QString& table, const QString& where)
{
    // The where text is spliced in without parameters, so it must carry literal values, such as
    // "COD_CTO = 'C0001'"; empty means all rows.
    return platform::CLng(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                                 + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)));
}

bool DatabaseFixture::exists(const QString& table, const QString& where, const std::vector<Variant>& params)
{
    // Table and where are spliced with arg while their values go in as parameters; any row makes
    // scalar return 1, and no row gives Null.
    return !scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where), params).isNull();
}

void DatabaseFixture::ensureCompany(const QString& company)
{
    // The ensure helpers check the key and, when no row has it, add one with every other column at
    // the row struct's defaults; an existing row is left as it is.
    if (!exists(QStringLiteral("EMPRESAS"), QStringLiteral("COD_EMPRESA = ?1"), {company}))
        addCompany(company);
}

void DatabaseFixture::ensureClient(const QString& company, const QString& nif)
{
    if (!exists(QStringLiteral("CLIENTES"), QStringLiteral("COD_EMPRESA = ?1 AND NIF_CLIENTE = ?2"), {company, nif}))
        addClient({.company = company, .nif = nif});
}

void DatabaseFixture::ensureContract(const QString& company, const QString& contract)
{
    if (!exists(QStringLiteral("CONTRATOS"), QStringLiteral("COD_EMPRESA = ?1 AND COD_CTO = ?2"), {company, contract}))
        addContract({.company = company, .code = contract});
}

void DatabaseFixture::ensurePayer(const QString& company, const QString& contract, const QString& nif)
{
    if (!exists(QStringLiteral("PAGADORES"), QStringLiteral("COD_EMPRESA = ?1 AND COD_CTO = ?2 AND NIF_PAG = ?3"),
                {company, contract, nif}))
        addPayer({.company = company, .contract = contract, .nif = nif});
}

void DatabaseFixture::ensureConcept(const QString& company, const QString& contract, const QString& conceptCode)
{
    if (!exists(QStringLiteral("CONCEPTOS"), QStringLiteral("COD_EMPRESA = ?1 AND COD_CTO = ?2 AND COD_CONCEPTO = ?3"),
                {company, contract, conceptCode}))
        addConcept({.company = company, .contract = contract, .code = conceptCode});
}

// payer is used only when the user is missing and has to be added.
void DatabaseFixture::ensureUser(const QString& company, const QString& contract, int user, const QString& payer)
{
    if (!exists(QStringLiteral("USUARIOS"), QStringLiteral("COD_EMPRESA = ?1 AND COD_CTO = ?2 AND COD_USU = ?3"),
                {company, contract, user}))
        addUser({.company = company, .contract = contract, .code = user, .payer = payer});
}

void DatabaseFixture::ensureRun(const QString& company, const QString& contract, const QString& year,
                                const QString& number)
{
    if (!exists(QStringLiteral("FACTURACION"),
                QStringLiteral("COD_EMPRESA = ?1 AND COD_CTO = ?2 AND ANYO_FACT = ?3 AND NUM_FACT = ?4"),
                {company, contract, year, number}))
        addRun({.company = company, .contract = contract, .year = year, .number = number});
}

void DatabaseFixture::ensureProfile(const QString& company, const QString& contract, const QString& profile)
{
    if (!exists(QStringLiteral("PERFILES"), QStringLiteral("COD_EMPRESA = ?1 AND COD_CTO = ?2 AND COD_PERFIL = ?3"),
                {company, contract, profile}))
        addProfile({.company = company, .contract = contract, .code = profile});
}

void DatabaseFixture::addCompany(const QString& code, const QString& name)
{
    // CIF, account and receipt suffix are fixed literals; only code and name vary.
    execute(QStringLiteral("INSERT INTO EMPRESAS (COD_EMPRESA, NOMBRE_EMPRESA, CIF_EMPRESA, CCC_EMPRESA, "
                           "SUFIJOREC_EMPRESA) VALUES (?1, ?2, 'B50812346', '20850103960300123456', '001')"),
            {code, name});
}

void DatabaseFixture::addClient(const ClientRow& row)
{
    ensureCompany(row.company);
    execute(QStringLiteral("INSERT INTO CLIENTES (COD_EMPRESA, NIF_CLIENTE, NOMBRE_CLIENTE, FALTA_CLIENTE, "
                           "PUBLICO_CLIENTE) VALUES (?1, ?2, ?3, '2012-01-01', ?4)"),
            {row.company, row.nif, row.name, row.isPublic});
}

void DatabaseFixture::addContract(const ContractRow& row)
{
    // The client is ensured first and addClient ensures the company, so a contract always has both
    // parents.
    ensureClient(row.company, row.client);
    execute(QStringLiteral(
                "INSERT INTO CONTRATOS (COD_EMPRESA, NIF_CLIENTE, COD_CTO, OBJ_CTO, PREFIJOCODUSU_CTO, FECINI_CTO, "
                "PERFACT_CTO, TIVA_CTO, EXENTOIVA_CTO, PRECIOIVAINC_CTO, TIPONUMFACT_CTO, TIPONUMFACTUSUS_CTO, "
                "FORPAG_CTO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"),
            {row.company, row.client, row.code, row.object, row.userCodePrefix, row.start, row.period, row.vatRate,
             row.vatExempt, row.pricesIncludeVat, row.numbering, row.userNumbering, row.paymentForm});
}

void DatabaseFixture::addConcept(const ConceptRow& row)
{
    ensureContract(row.company, row.contract);
    // An empty group goes in as Null.
    execute(QStringLiteral("INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, "
                           "PRECIO_CONCEPTO, PRECIOCLIENTE_CONCEPTO, COD_CONCEPTOGR, ORDEN_CONCEPTO, TIVA_CONCEPTO) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
            {row.company, row.contract, row.code, row.name, row.price, row.clientPrice, textOrNull(row.group),
             row.order, row.vatRate});
}

void DatabaseFixture::addPayer(const PayerRow& row)
{
    ensureContract(row.company, row.contract);
    execute(QStringLiteral("INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, APELLIDO1_PAG, APELLIDO2_PAG, "
                           "NOMBRE_PAG, DOMICILIO_PAG, LOCALIDAD_PAG, MUNICIPIO_PAG, CP_PAG, PROVINCIA_PAG, CCC_PAG) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'CALLE MAYOR, 1', 'MADRID', ?7, '28001', ?8, ?9)"),
            {row.company, row.contract, row.nif, row.surname1, textOrNull(row.surname2), row.name, row.municipality,
             row.province, textOrNull(row.account)});
}

void DatabaseFixture::addUser(const UserRow& row)
{
    ensurePayer(row.company, row.contract, row.payer);
    // Address, sex, municipality, postcode, province and an empty GRUPO_USU are fixed literals
    // rather than row fields.
    execute(QStringLiteral("INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, "
                           "APELLIDO2_USU, NOMBRE_USU, SEXO_USU, DOMICILIO_USU, LOCALIDAD_USU, MUNICIPIO_USU, "
                           "CP_USU, PROVINCIA_USU, FALTA_USU, EST_USU, FBAJA_USU, GRUPO_USU, FORPAGO_USU, "
                           "CCCPAG_USU, PERFIL_USU) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '2', 'CALLE MAYOR, 1', "
                           "'MADRID', 28079, '28001', 28, ?8, ?9, ?10, '', ?11, ?12, ?13)"),
            {row.company, row.contract, row.code, row.payer, row.surname1, textOrNull(row.surname2), row.name,
             row.joined, row.state, textOrNull(row.left), row.paymentForm, textOrNull(row.account),
             textOrNull(row.profile)});
}

void DatabaseFixture::addUserConcept(const UserConceptRow& row)
{
    // A missing user is added under kPayer, whatever payer a test meant; add the user first to
    // choose another. A missing concept is added at ConceptRow's defaults, price 5,5.
    ensureUser(row.company, row.contract, row.user, kPayer);
    ensureConcept(row.company, row.contract, row.conceptCode);
    execute(QStringLiteral("INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, COD_USU, COD_CONCEPTO, "
                           "NUNID_CONCEPTOUSU, FECHAINI_CONCEPTOUSU, FECHAFIN_CONCEPTOUSU, PRECIO_CONCEPTOUSU, "
                           "ESPREUSU_CONCEPTOUSU) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
            {row.company, row.contract, row.user, row.conceptCode, row.units, textOrNull(row.start),
             textOrNull(row.end), row.ownPrice.value_or(0.0), row.ownPrice.has_value()});
}

void DatabaseFixture::addRun(const RunRow& row)
{
    ensureContract(row.company, row.contract);
    // The run's description is the contract code and its object, e.g. "C0001 - COMEDOR ESCOLAR"
    // for the default contract.
    const QString description =
        row.contract + QStringLiteral(" - ")
        + platform::CStr(scalar(QStringLiteral("SELECT OBJ_CTO FROM CONTRATOS WHERE COD_EMPRESA = ?1 AND COD_CTO = ?2"),
                                {row.company, row.contract}));
    execute(QStringLiteral(
                "INSERT INTO FACTURACION (COD_EMPRESA, COD_CTO, ANYO_FACT, NUM_FACT, COD_CEJER, TPERFACT_FACT, "
                "AÑOP_FACT, MES_FACT, FECINI_FACT, FECFIN_FACT, TIPONUMFACTUSUS_FACT, DESCRIPCION_FACT, ESTADO_FACT, "
                "FECEMI_FACT, EXENTOIVA_FACT, TIVA_FACT, TEXTEXENTOIVA_FACT, GENFACTUSUS_FACT, GENFACTCERO_FACT, "
                "NUMFACTCLI_FACT, NUMFACTPAG_FACT, PRECIOIVAINC_FACT, METODOFACTURA_FACT, TIPONUMFACT_FACT, "
                "TIPODOCUMENTOCLI_FACT, TIPODOCUMENTOUSU_FACT) VALUES (?1, ?2, ?3, ?4, 1, ?5, ?6, ?7, ?8, ?9, ?10, "
                "?11, ?12, ?13, ?14, ?15, '', 0, 0, '0001', '0001', ?16, 1, ?17, 1, 1)"),
            {row.company, row.contract, row.year, row.number, row.month == 0 ? 0 : 1, row.periodYear, row.month,
             row.start, row.end, row.userNumbering, description, row.state, row.issued, row.vatExempt, row.vatRate,
             row.pricesIncludeVat, row.numbering});
}

void DatabaseFixture::addInvoice(const InvoiceRow& row)
{
    // The INSERT ... SELECT takes the issue date from the run matching year ?4 and run ?8, and
    // without that run it inserts nothing; hence the run is ensured first.
    ensureRun(row.company, row.contract, row.year, row.run);
    ensurePayer(row.company, row.contract, row.payer);
    ensureUser(row.company, row.contract, row.user, row.payer);
    // ?9 fills both NIF_PAG and CODCONT_PAG with the payer.
    execute(QStringLiteral(
                "INSERT INTO FACTURAS_PAGADORES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, "
                "LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT, NIF_PAG, CODCONT_PAG, ESTADO_FACTPAG, FECEMI_FACTPAG, "
                "FORPAGO_FACTPAG, TIPOIVA_FACTPAG, ESTRECIBO_FACTPAG, PROXREM_FACTPAG, MODIF_FACTPAG, COD_USU, "
                "ACUENTAIMP_FACTPAG, ACUENTADESC_FACTPAG, ACUENTAFORPAGO_FACTPAG) "
                "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9, ?10, FECEMI_FACT, ?11, ?12, ?13, ?14, 0, ?15, 0, '', '' "
                "FROM FACTURACION WHERE COD_EMPRESA = ?1 AND COD_CTO = ?2 AND ANYO_FACT = ?4 AND NUM_FACT = ?8"),
            {row.company, row.contract, row.document, row.year, row.number, row.letter, row.userNumber, row.run,
             row.payer, row.state, row.paymentForm, row.vatRate, row.receiptState, row.nextRemittance, row.user});
}

void DatabaseFixture::addInvoiceLine(const InvoiceLineRow& row)
{
    // The invoice must exist: its run and payer are not known here.
    ensureConcept(row.company, row.contract, row.conceptCode);
    // A missing user is added under kPayer, as in addUserConcept.
    ensureUser(row.company, row.contract, row.user, kPayer);
    execute(QStringLiteral(
                "INSERT INTO FACTURAS_PAGADORES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
                "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, COD_CONCEPTO, COD_USU, DESCRIPCION_FACTPAGDET, "
                "PRECUNID_FACTPAGDET, NUNID_FACTPAGDET, NORECIBO_FACTPAGDET, OBSV_FACTPAGDET, DESCUENTO_FACTPAGDET, "
                "ORDEN_FACTPAGDET, TIVA_FACTPAGDET) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 0, "
                "NULL, 0, ?13, ?14)"),
            {row.company, row.contract, row.document, row.year, row.number, row.letter, row.userNumber,
             row.conceptCode.leftJustified(5, QLatin1Char(' ')), row.user, row.description, row.unitPrice, row.units,
             row.order, row.vatRate});
}

void DatabaseFixture::addProfile(const ProfileRow& row)
{
    ensureContract(row.company, row.contract);
    execute(QStringLiteral("INSERT INTO PERFILES (COD_EMPRESA, COD_CTO, COD_PERFIL, NOMBRE_PERFIL, OBSV_PERFIL) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)"),
            {row.company, row.contract, row.code, row.name, textOrNull(row.notes)});
}

void DatabaseFixture::addProfileConcept(const ProfileConceptRow& row)
{
    ensureProfile(row.company, row.contract, row.profile);
    ensureConcept(row.company, row.contract, row.conceptCode);
    execute(QStringLiteral("INSERT INTO PERFILES_CONCEPTOS (COD_EMPRESA, COD_CTO, COD_PERFIL, COD_CONCEPTO, "
                           "NUNI_CONCEPTO) VALUES (?1, ?2, ?3, ?4, ?5)"),
            {row.company, row.contract, row.profile, row.conceptCode, row.units});
}

void DatabaseFixture::addGroup(const GroupRow& row)
{
    ensureContract(row.company, row.contract);
    execute(QStringLiteral("INSERT INTO USUARIOS_GRUPOS (COD_EMPRESA, COD_CTO, COD_USUGRUPO, NOMBRE_USUGRUPO, "
                           "DESC_USUGRUPO) VALUES (?1, ?2, ?3, ?4, ?5)"),
            {row.company, row.contract, row.code, row.name, textOrNull(row.description)});
}

void DatabaseFixture::addLeavingReason(const QString& table, const LeavingReasonRow& row)
{
    ensureContract(row.company, row.contract);
    // The table name is spliced in; only the two wrappers below call this, with fixed names.
    execute(QStringLiteral("INSERT INTO %1 (COD_EMPRESA, COD_CTO, COD_MOTBAJA, LIT_MOTBAJA, DESC_MOTBAJA) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)")
                .arg(table),
            {row.company, row.contract, row.code, row.literal, textOrNull(row.description)});
}

void DatabaseFixture::addUserLeavingReason(const LeavingReasonRow& row)
{
    addLeavingReason(QStringLiteral("USUARIOS_MOTIVOSBAJA"), row);
}

void DatabaseFixture::addPayerLeavingReason(const LeavingReasonRow& row)
{
    addLeavingReason(QStringLiteral("PAGADORES_MOTIVOSBAJA"), row);
}

void DatabaseFixture::addOption(const OptionRow& row)
{
    ensureContract(row.company, row.contract);
    execute(QStringLiteral("INSERT INTO CONTRATOS_OPCIONES (COD_CTOOPC, VALOR_CTOOPC, TIPODATO_CTOOPC, COD_EMPRESA, "
                           "COD_CTO) VALUES (?1, ?2, ?3, ?4, ?5)"),
            {row.code, row.value, textOrNull(row.dataType), row.company, row.contract});
}

void DatabaseFixture::addCounter(const CounterRow& row)
{
    ensureContract(row.company, row.contract);
    execute(QStringLiteral("INSERT INTO NUMFACT (COD_EMPRESA, COD_CTO, ANYOFACT_NUMFACT, ULTNUMFACT_NUMFACT, "
                           "ULTNUMFACTUSU_NUMFACT) VALUES (?1, ?2, ?3, ?4, ?5)"),
            {row.company, row.contract, row.year, row.lastNumber, row.lastUserNumber});
}

void DatabaseFixture::addClientInvoice(const ClientInvoiceRow& row)
{
    ensureRun(row.company, row.contract, row.year, row.run);
    // Like addInvoice, copies the run's issue date and inserts nothing without a run with year ?4
    // and number ?6.
    execute(QStringLiteral(
                "INSERT INTO FACTURAS_CLIENTES (COD_EMPRESA, COD_CTO, TFACT_FACTCLI, ANYO_FACTCLI, NUMFACT_FACTCLI, "
                "NUM_FACT, NIF_FACTCLI, FECEMI_FACTCLI, FECVENC_FACTCLI, NOTA_FACTCLI) "
                "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, FECEMI_FACT, ?8, ?9 "
                "FROM FACTURACION WHERE COD_EMPRESA = ?1 AND COD_CTO = ?2 AND ANYO_FACT = ?4 AND NUM_FACT = ?6"),
            {row.company, row.contract, row.document, row.year, row.number, row.run, row.client, textOrNull(row.due),
             textOrNull(row.note)});
}

// Ensures no parents at all: company, contract, concept and the client invoice must be there
// already.
void DatabaseFixture::addClientInvoiceLine(const ClientInvoiceLineRow& row)
{
    // The client invoice must exist: its run is not known here.
    execute(QStringLiteral(
                "INSERT INTO FACTURAS_CLIENTES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTCLI, ANYO_FACTCLI, "
                "NUMFACT_FACTCLI, ORDEN_FACTCLIDET, COMEDOR_FACTCLIDET, COD_CONCEPTO, DESCRIPCION_FACTCLIDET, "
                "PRECUNID_FACTCLIDET, NUNID_FACTCLIDET) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
            {row.company, row.contract, row.document, row.year, row.number, row.order, textOrNull(row.diningRoom),
             row.conceptCode, row.description, row.unitPrice, row.units});
}

void DatabaseFixture::addApplicationUser(const QString& name, const QString& password, const QString& group)
{
    // Uses options_.controlValue, and opens the connection if no query has yet.
    schema::addApplicationUser(connection().database(), name, password, group, options_.controlValue);
}

} // namespace testsupport
