#pragma once
// A Tarvo database for one test: a copy, in a temporary folder, of a
// template made once per test program from the program's schema (tables,
// lookup rows, views). Helpers add rows in a line each; every row struct has
// defaults that fit together, so
//
//   DatabaseFixture db;
//   db.addUser({.code = 10001});
//   db.addUser({.code = 10002, .name = "LUIS"});
//   db.addRun({});
//
// gives company "E01", its client, contract "C0001", payer "12345678Z" with
// two service users and a run. Every helper first adds the parents its row
// needs (company, client, contract, payer, service user, concept, profile,
// run) when
// they are missing, with defaults; add them first when their columns
// matter. An invoice line needs its invoice, a client invoice line its
// client invoice.
//
// Rows are written with column names through SQLite SQL. connection() is an
// open platform::db::Connection on the file, opened with connectionString(),
// which has the program's form; other connections (the code under test) may
// open the same file with that string.

#include "platform/Variant.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

inline const QString kCompany = QStringLiteral("E01");
inline const QString kClient = QStringLiteral("P2800000H");
inline const QString kContract = QStringLiteral("C0001");
inline const QString kPayer = QStringLiteral("12345678Z");

struct ClientRow {
    QString company = kCompany;
    QString nif = kClient;
    QString name = QStringLiteral("AYUNTAMIENTO DE PRUEBA");
    bool isPublic = true;
};

struct ContractRow {
    QString company = kCompany;
    QString client = kClient;
    QString code = kContract;
    QString object = QStringLiteral("COMEDOR ESCOLAR");
    int userCodePrefix = 1;
    QString start = QStringLiteral("2012-01-01");
    int period = 1; // 1 monthly, 0 yearly
    double vatRate = 7;
    bool vatExempt = false;
    bool pricesIncludeVat = false;
    int numbering = 1;     // TIPONUMFACT_CTO
    int userNumbering = 1; // TIPONUMFACTUSUS_CTO
    QString paymentForm = QStringLiteral("AC");
};

struct ConceptRow {
    QString company = kCompany;
    QString contract = kContract;
    QString code = QStringLiteral("COM");
    QString name = QStringLiteral("COMIDA");
    double price = 5.5;
    double clientPrice = 5.0;
    QString group{}; // none when empty
    int order = 1;
    double vatRate = 7;
};

struct PayerRow {
    QString company = kCompany;
    QString contract = kContract;
    QString nif = kPayer;
    QString surname1 = QStringLiteral("PÉREZ");
    QString surname2 = QStringLiteral("GIL");
    QString name = QStringLiteral("ANA");
    QString account = QStringLiteral("21000418450200051332"); // Null when empty
    int municipality = 28079;
    int province = 28;
};

struct UserRow {
    QString company = kCompany;
    QString contract = kContract;
    int code = 10001;
    QString payer = kPayer;
    QString surname1 = QStringLiteral("PÉREZ");
    QString surname2 = QStringLiteral("GIL");
    QString name = QStringLiteral("LUCÍA");
    QString state = QStringLiteral("A");
    QString joined = QStringLiteral("2012-01-01");
    QString left{}; // FBAJA_USU; Null when empty
    QString paymentForm = QStringLiteral("AC");
    QString account = QStringLiteral("21000418450200051332"); // Null when empty
    QString profile{}; // Null when empty
};

struct UserConceptRow {
    QString company = kCompany;
    QString contract = kContract;
    int user = 10001;
    QString conceptCode = QStringLiteral("COM");
    double units = 1;
    QString start{}; // Null when empty
    QString end{}; // Null when empty
    std::optional<double> ownPrice{}; // sets ESPREUSU_CONCEPTOUSU when given
};

struct RunRow {
    QString company = kCompany;
    QString contract = kContract;
    QString year = QStringLiteral("12");
    QString number = QStringLiteral("0001");
    int periodYear = 2012;
    int month = 1; // 0 for a yearly run
    QString start = QStringLiteral("2012-01-01");
    QString end = QStringLiteral("2012-01-31");
    QString issued = QStringLiteral("2012-02-01");
    QString state = QStringLiteral("Pendiente");
    double vatRate = 7;
    bool vatExempt = false;
    bool pricesIncludeVat = false;
    int numbering = 1;     // TIPONUMFACT_FACT
    int userNumbering = 1; // TIPONUMFACTUSUS_FACT
};

// A payer invoice of a run; its key is company, contract, document, year,
// number, letter and per-user number.
struct InvoiceRow {
    QString company = kCompany;
    QString contract = kContract;
    QString document = QStringLiteral("FACT");
    QString year = QStringLiteral("12");
    QString number = QStringLiteral("00001");
    QString letter = QStringLiteral("U");
    QString userNumber = QStringLiteral("0000");
    QString run = QStringLiteral("0001");
    QString payer = kPayer;
    int user = 10001;
    QString state = QStringLiteral("EM");
    QString paymentForm = QStringLiteral("AC");
    double vatRate = 7;
    QString receiptState = QStringLiteral("PE");
    bool nextRemittance = true;
};

// A line of the invoice with the same key fields; its concept code is
// written padded with blanks to 5 characters, as the billing engine writes it.
struct InvoiceLineRow {
    QString company = kCompany;
    QString contract = kContract;
    QString document = QStringLiteral("FACT");
    QString year = QStringLiteral("12");
    QString number = QStringLiteral("00001");
    QString letter = QStringLiteral("U");
    QString userNumber = QStringLiteral("0000");
    int order = 1;
    QString conceptCode = QStringLiteral("COM");
    int user = 10001;
    QString description = QStringLiteral("COMIDA");
    double unitPrice = 5.5;
    double units = 20;
    double vatRate = 7;
};

// A profile of a contract (PERFILES).
struct ProfileRow {
    QString company = kCompany;
    QString contract = kContract;
    QString code = QStringLiteral("COMP");
    QString name = QStringLiteral("COMEDOR COMPLETO");
    QString notes{}; // Null when empty
};

// A concept of a profile with its units (PERFILES_CONCEPTOS).
struct ProfileConceptRow {
    QString company = kCompany;
    QString contract = kContract;
    QString profile = QStringLiteral("COMP");
    QString conceptCode = QStringLiteral("COM");
    double units = 1;
};

// A group of service users (USUARIOS_GRUPOS).
struct GroupRow {
    QString company = kCompany;
    QString contract = kContract;
    QString code = QStringLiteral("INF");
    QString name = QStringLiteral("INFANTIL");
    QString description{}; // Null when empty
};

// A leaving reason of service users (USUARIOS_MOTIVOSBAJA) or of payers
// (PAGADORES_MOTIVOSBAJA): both tables have the same columns.
struct LeavingReasonRow {
    QString company = kCompany;
    QString contract = kContract;
    QString code = QStringLiteral("TRAS");
    QString literal = QStringLiteral("TRASLADO");
    QString description{}; // Null when empty
};

// An option of a contract (CONTRATOS_OPCIONES), such as a layout's margin.
struct OptionRow {
    QString company = kCompany;
    QString contract = kContract;
    QString code = QStringLiteral("DRFacturasPagador_MARGENSUP");
    QString value = QStringLiteral("1440");
    QString dataType = QStringLiteral("Twips");
};

// The invoice counters of a contract and year (NUMFACT).
struct CounterRow {
    QString company = kCompany;
    QString contract = kContract;
    int year = 2012; // four digits
    int lastNumber = 0;
    int lastUserNumber = 0;
};

// A client invoice of a run (FACTURAS_CLIENTES); it takes the run's issue
// date.
struct ClientInvoiceRow {
    QString company = kCompany;
    QString contract = kContract;
    QString document = QStringLiteral("FACT");
    QString year = QStringLiteral("12");
    QString number = QStringLiteral("00001");
    QString run = QStringLiteral("0001");
    QString client = kClient;
    QString due{};  // FECVENC_FACTCLI; Null when empty
    QString note{}; // Null when empty
};

// A line of the client invoice with the same key fields, by dining room.
struct ClientInvoiceLineRow {
    QString company = kCompany;
    QString contract = kContract;
    QString document = QStringLiteral("FACT");
    QString year = QStringLiteral("12");
    QString number = QStringLiteral("00001");
    int order = 1;
    QString diningRoom = QStringLiteral("COMEDOR C.P. CERVANTES");
    QString conceptCode = QStringLiteral("COM");
    QString description = QStringLiteral("COMIDA");
    double unitPrice = 5.0;
    double units = 20;
};

class DatabaseFixture {
public:
    struct Options {
        QString databasePassword = QStringLiteral("Prueba-1234");
        // Cv2 of the application users added here.
        QString controlValue{};
        // The demo data of a new database (company "SAB").
        bool demoData = false;
    };

    DatabaseFixture();
    explicit DatabaseFixture(const Options& options);
    ~DatabaseFixture();
    DatabaseFixture(const DatabaseFixture&) = delete;
    DatabaseFixture& operator=(const DatabaseFixture&) = delete;

    const QString& path() const { return path_; }
    const Options& options() const { return options_; }
    // "Provider=MSDataShape.1;Extended Properties=Jet OLEDB:Database
    // Password=…;…;Data Source=<path>;Data Provider=MICROSOFT.JET.OLEDB.4.0"
    QString connectionString() const;
    // Opened on first use; closed with the fixture.
    platform::db::Connection& connection();

    void addCompany(const QString& code = kCompany, const QString& name = QStringLiteral("SERVICIOS DEL NORTE, S.L."));
    void addClient(const ClientRow& row);
    void addContract(const ContractRow& row);
    void addConcept(const ConceptRow& row);
    void addPayer(const PayerRow& row);
    void addUser(const UserRow& row);
    void addUserConcept(const UserConceptRow& row);
    void addRun(const RunRow& row);
    void addInvoice(const InvoiceRow& row);
    void addInvoiceLine(const InvoiceLineRow& row);
    void addProfile(const ProfileRow& row);
    void addProfileConcept(const ProfileConceptRow& row);
    void addGroup(const GroupRow& row);
    void addUserLeavingReason(const LeavingReasonRow& row);
    void addPayerLeavingReason(const LeavingReasonRow& row);
    void addOption(const OptionRow& row);
    void addCounter(const CounterRow& row);
    void addClientInvoice(const ClientInvoiceRow& row);
    void addClientInvoiceLine(const ClientInvoiceLineRow& row);
    // An application user (USUS_APLI) with a hash of password and the
    // options' control value.
    void addApplicationUser(const QString& name, const QString& password,
                            const QString& group = QStringLiteral("ADMIN"));

    // Runs SQLite SQL with parameters ?1, ?2, …; the rows changed.
    int execute(const QString& sql, const std::vector<platform::Variant>& params = {});
    // The first value of the first row; Null when there is no row.
    platform::Variant scalar(const QString& sql, const std::vector<platform::Variant>& params = {});
    int count(const QString& table, const QString& where = {});

private:
    bool exists(const QString& table, const QString& where, const std::vector<platform::Variant>& params);
    void ensureCompany(const QString& company);
    void ensureClient(const QString& company, const QString& nif);
    void ensureContract(const QString& company, const QString& contract);
    void ensurePayer(const QString& company, const QString& contract, const QString& nif);
    void ensureConcept(const QString& company, const QString& contract, const QString& conceptCode);
    void ensureUser(const QString& company, const QString& contract, int user, const QString& payer);
    void ensureRun(const QString& company, const QString& contract, const QString& year, const QString& number);
    void ensureProfile(const QString& company, const QString& contract, const QString& profile);
    void addLeavingReason(const QString& table, const LeavingReasonRow& row);

    Options options_;
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<platform::db::Connection> connection_;
};

} // namespace testsupport
