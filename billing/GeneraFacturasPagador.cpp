/*
 * Writes the payer invoices and invoice lines of one billing run on the TARVO connection, inside
 * one transaction that only the final commit keeps. GeneraFacturasPagador opens the connection,
 * starts the transaction and hands the run record, numbering and summary to a Writer. The Writer
 * reads the payers, works out the first number, fetches every billed user and concept row at once,
 * and checks that the whole run fits the numbering before it writes anything. It then writes,
 * payer by payer, one invoice per billed user with that user's lines, adding the figures to the
 * summary. Any fault empties the summary, is shown to the user and makes the call answer -1; the
 * summary text and the offer to show it work only from a completed summary.
 */
#include "billing/GeneraFacturasPagador.h"

#include "billing/FallosGeneracion.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/FGenerales.h"
#include "app/LibraryObjects.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/ExactDecimal.h"
#include "platform/LineAmounts.h"
#include "platform/Money.h"
#include "platform/Prompts.h"
#include "platform/Rounding.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/db/JetCollation.h"
#include "platform/ValueText.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace billing {

namespace {

using platform::Variant;
using platform::db::ResultTable;

// The columns of a billed user as the per-payer selection returns them. The same list also forms
// its GROUP BY (kGroupAndOrderUsers), so each user comes out once however many concept rows the
// join gives.
const QString kUserColumns = QStringLiteral(
    "USUARIOS.COD_EMPRESA, USUARIOS.COD_CTO, USUARIOS.NIF_PAG, USUARIOS.COD_USU, USUARIOS.APELLIDO1_USU, "
    "USUARIOS.APELLIDO2_USU, USUARIOS.NOMBRE_USU, USUARIOS.NIF_USU, USUARIOS.FALTA_USU, USUARIOS.EST_USU, "
    "USUARIOS.FBAJA_USU, USUARIOS.CODUSUCLI_USU, USUARIOS.PERFIL_USU, USUARIOS.FORPAGO_USU, "
    "USUARIOS.ACUENTAIMP_USU, USUARIOS.ACUENTADESC_USU, USUARIOS.ACUENTAFORPAGO_USU");
// What the writer reads of a billed user, and the positions.
const QString kUserValues = QStringLiteral(
    "USUARIOS.NIF_PAG, USUARIOS.COD_USU, USUARIOS.FORPAGO_USU, USUARIOS.ACUENTAIMP_USU, USUARIOS.ACUENTADESC_USU, "
    "USUARIOS.ACUENTAFORPAGO_USU, USUARIOS.APELLIDO1_USU, USUARIOS.APELLIDO2_USU, USUARIOS.NOMBRE_USU");
// Positions in kUserValues, 0 to 8: this order must match that column list exactly, since rows are
// read by position.
enum UserColumn {
    uNifPag, uCodUsu, uForPago, uACuentaImp, uACuentaDesc, uACuentaForPago, uApellido1, uApellido2, uNombre
};

// Joins users to their concept rows and each row to its contract concept, on company, contract and
// codes. A user therefore appears once per concept row, which is why the per-payer selection uses
// DISTINCT and grouping.
const QString kUsersAndConcepts = QStringLiteral(
    " FROM CONCEPTOS INNER JOIN (USUARIOS INNER JOIN USUARIOS_CONCEPTOS ON (USUARIOS.COD_USU = "
    "USUARIOS_CONCEPTOS.COD_USU) AND (USUARIOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) AND (USUARIOS.COD_EMPRESA = "
    "USUARIOS_CONCEPTOS.COD_EMPRESA)) ON (CONCEPTOS.COD_CONCEPTO = USUARIOS_CONCEPTOS.COD_CONCEPTO) AND "
    "(CONCEPTOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) AND (CONCEPTOS.COD_EMPRESA = USUARIOS_CONCEPTOS.COD_EMPRESA)");

// The per-user concept selection. PRECIO is the user's own price when ESPREUSU_CONCEPTOUSU is
// True, otherwise the concept's price.
const QString kConceptSelect = QStringLiteral(
    "SELECT USUARIOS_CONCEPTOS.COD_EMPRESA, USUARIOS_CONCEPTOS.COD_CTO, USUARIOS_CONCEPTOS.COD_USU, "
    "USUARIOS_CONCEPTOS.COD_CONCEPTO, CONCEPTOS.NOMBRE_CONCEPTO, CONCEPTOS.DESCRIPCION_CONCEPTO, "
    "USUARIOS_CONCEPTOS.NUNID_CONCEPTOUSU, IIf([ESPREUSU_CONCEPTOUSU]=True,[PRECIO_CONCEPTOUSU],[PRECIO_CONCEPTO]) "
    "AS PRECIO, CONCEPTOS.TIVA_CONCEPTO");
// The FROM clause shared by the per-user selection and the writer's bulk concept query.
const QString kConceptRows = QStringLiteral(
    " FROM CONCEPTOS INNER JOIN USUARIOS_CONCEPTOS ON (CONCEPTOS.COD_CONCEPTO = USUARIOS_CONCEPTOS.COD_CONCEPTO) AND "
    "(CONCEPTOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) AND (CONCEPTOS.COD_EMPRESA = USUARIOS_CONCEPTOS.COD_EMPRESA)");
// What the writer reads of a concept row, and the positions.
const QString kConceptValues = QStringLiteral(
    "SELECT USUARIOS_CONCEPTOS.COD_USU, USUARIOS_CONCEPTOS.COD_CONCEPTO, CONCEPTOS.NOMBRE_CONCEPTO, "
    "USUARIOS_CONCEPTOS.NUNID_CONCEPTOUSU, IIf([ESPREUSU_CONCEPTOUSU]=True,[PRECIO_CONCEPTOUSU],[PRECIO_CONCEPTO]) "
    "AS PRECIO, CONCEPTOS.TIVA_CONCEPTO");
// After them: whether the row bills an amount, and the column its price
// comes from.
enum ConceptColumn { cCodUsu, cCodConcepto, cNombre, cUnidades, cPrecio, cTipoIva, cFacturable, cColumnaPrecio };
// Names, as text, the column PRECIO was taken from, so an unreadable price names the field that
// holds it (see priceField in writeUser). It comes after FACTURABLE, at position cColumnaPrecio
// (7).
const QString kPriceColumn = QStringLiteral(
    ", IIf([ESPREUSU_CONCEPTOUSU]=True,'PRECIO_CONCEPTOUSU','PRECIO_CONCEPTO') AS COLUMNA_PRECIO");

// A stored value the writer reads: its column, its name for the user and
// where it is corrected.
struct Field {
    const char* column;
    const char* name;
    // A phrase appended to "Corrija ese dato " in the message of an unreadable value.
    const char* where;
};
// The three places a value is corrected, shared by the Field constants below.
const char* const kUserRecord = "en la ficha del usuario";
const char* const kUserConcepts = "en los conceptos del usuario";
const char* const kContractConcepts = "en los conceptos del contrato";
// Read with readText: a Null payment method stops the run. The amount on account, below, is read
// only when it is not Null.
const Field kForPago{"FORPAGO_USU", "Forma de Pago principal", kUserRecord};
const Field kACuentaImp{"ACUENTAIMP_USU", "Imp. a Cuenta", kUserRecord};
const Field kNombreConcepto{"NOMBRE_CONCEPTO", "Nombre Concepto", kContractConcepts};
const Field kUnidades{"NUNID_CONCEPTOUSU", "Nº Unidades", kUserConcepts};
const Field kPrecioConcepto{"PRECIO_CONCEPTO", "Precio", kContractConcepts};
const Field kPrecioUsuario{"PRECIO_CONCEPTOUSU", "Precio de Usuario", kUserConcepts};
const Field kTipoIvaConcepto{"TIVA_CONCEPTO", "Tipo IVA", kContractConcepts};

// Groups by every selected user column, then orders the payer's users by surnames and name.
const QString kGroupAndOrderUsers =
    QStringLiteral(" GROUP BY ") + kUserColumns +
    QStringLiteral(" ORDER BY USUARIOS.APELLIDO1_USU, USUARIOS.APELLIDO2_USU, USUARIOS.NOMBRE_USU;");

// The value Conv_Double4's literal stands for: four decimals, halves away
// from zero.
double bound4(double value) { return platform::roundedDigits(value, 4).toDouble(); }

// The positional inserts of an invoice and of a line, their values bound.
QString positionalInsert(const char* table, int values)
{
    // Builds "INSERT INTO <table> VALUES (?1,?2,...,?n)"; for example, 3 values give "INSERT INTO
    // T VALUES (?1,?2,?3)".
    QString sql = QStringLiteral("INSERT INTO ") + QLatin1String(table) + QStringLiteral(" VALUES (");
    for (int i = 1; i <= values; ++i)
        sql += (i > 1 ? QStringLiteral(",?") : QStringLiteral("?")) + QString::number(i);
    return sql + QLatin1Char(')');
}
const QString& invoiceInsert()
{
    // Built once, with 25 placeholders. That count must match the 25 values writeUser puts in each
    // invoice row, in the table's column order.
    static const QString sql = positionalInsert("FACTURAS_PAGADORES", 25);
    return sql;
}
const QString& lineInsert()
{
    // Built once, with 17 placeholders, matching the 17 values of each line row in writeUser.
    static const QString sql = positionalInsert("FACTURAS_PAGADORES_DETALLES", 17);
    return sql;
}


// The error context under which OfreceResumenGeneracion shows its questions and window.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("Facturacion")};

// The library's SQL literal converter, used by every condition builder here.
const tarvolib::clsCSQL& sql() { return app::Objetos::clsCSQL(); }

// A text of exactly n characters.
QString fixed(const QString& text, int n) { return text.left(n).leftJustified(n, QLatin1Char(' ')); }

// Methods 0 to 4 are known. For any other method, SQLUsuariosAFacturarPagador returns an empty
// text and Writer::run throws before any user or concept row is fetched.
bool knownMethod(std::int16_t metodo) { return metodo >= 0 && metodo <= 4; }

// The conditions of a billed user, split in two: the user's own (company,
// contract, registered by the period's end, the payer's when a NIF is given,
// active or left on or after the period's start), and the concept row's
// (the method's date window; a non-zero amount unless zero amounts are
// billed).
QString ownUserConditions(const RegistroFacturacion& r, const QString* nifPagador)
{
    // Qualified with USUARIOS, because these conditions are also used on the join with the concept
    // tables.
    QString text = QStringLiteral(" WHERE ") + app::FBDatos::CriterioEmpresaContrato(r.COD_EMPRESA, r.COD_CTO, QStringLiteral("USUARIOS"));
    // With no NIF, every payer's users match; the Writer fetches them all this way.
    if (nifPagador)
        text += QStringLiteral(" AND USUARIOS.NIF_PAG=") + sql().Conv_String(*nifPagador);
    // A user counts when registered on or before the period's end and either still active ('A') or
    // left on or after the period's start.
    return text + QStringLiteral(" AND USUARIOS.FALTA_USU <= ") + sql().Conv_Date_Date(r.FECFIN_FACT) +
           QStringLiteral(" AND (USUARIOS.EST_USU = 'A' OR USUARIOS.FBAJA_USU >= ") +
           sql().Conv_Date_Date(r.FECINI_FACT) + QStringLiteral(")");
}

QString dateWindow(const RegistroFacturacion& r)
{
    // Methods 0 and 1 take every concept row whatever its dates. Methods 2 to 4 take only rows
    // whose dates overlap the period: a start on or before its end, and no end or an end on or
    // after its start.
    if (r.METODOFACTURA_FACT < 2 || r.METODOFACTURA_FACT > 4)
        return QString();
    return QStringLiteral(" AND USUARIOS_CONCEPTOS.FECHAINI_CONCEPTOUSU <= ") + sql().Conv_Date_Date(r.FECFIN_FACT) +
           QStringLiteral(" AND (USUARIOS_CONCEPTOS.FECHAFIN_CONCEPTOUSU is null OR "
                          "USUARIOS_CONCEPTOS.FECHAFIN_CONCEPTOUSU >= ") +
           sql().Conv_Date_Date(r.FECINI_FACT) + QStringLiteral(")");
}

QString nonZeroAmount(const RegistroFacturacion& r)
{
    // The text begins with " AND "; fetchUsersAndConcepts strips that prefix to reuse the same
    // test inside an IIf.
    if (r.GENFACTCERO_FACT)
        return QString();
    // Non-zero units, and a non-zero price in whichever column the row takes its price from
    // (ESPREUSU_CONCEPTOUSU picks it).
    return QStringLiteral(
        " AND USUARIOS_CONCEPTOS.NUNID_CONCEPTOUSU<>0 AND ((USUARIOS_CONCEPTOS.ESPREUSU_CONCEPTOUSU <> 0 AND "
        "USUARIOS_CONCEPTOS.PRECIO_CONCEPTOUSU<>0) OR (USUARIOS_CONCEPTOS.ESPREUSU_CONCEPTOUSU = 0 AND "
        "CONCEPTOS.PRECIO_CONCEPTO<>0))");
}

// The concept rows of the run's contract; the user's only when a code is given.
QString conceptConditions(const RegistroFacturacion& r, const std::int32_t* codUsuario)
{
    // With no user code, the rows of every user of the contract. Only the date window applies
    // here, not the non-zero test, so a billed user's zero-amount rows still become lines.
    QString text = QStringLiteral(" WHERE ") + app::FBDatos::CriterioEmpresaContrato(r.COD_EMPRESA, r.COD_CTO, QStringLiteral("USUARIOS_CONCEPTOS"));
    if (codUsuario)
        text += QStringLiteral(" AND USUARIOS_CONCEPTOS.COD_USU=") + QString::number(*codUsuario);
    return text + dateWindow(r);
}

// The last few results of an exact but slow conversion of a number: the
// prices, units and rates of a run repeat down its lines.
template <typename Result>
class RecentResults {
public:
    template <typename Convert>
    Result of(double value, Convert&& convert)
    {
        // The key is the value's bit pattern, so 0.0 and -0.0 are cached as different values.
        const auto key = std::bit_cast<std::uint64_t>(value);
        // Only the used_ filled slots are searched, one by one.
        for (std::size_t i = 0; i < used_; ++i) {
            if (keys_[i] == key)
                return results_[i];
        }
        // When convert throws, nothing is stored and the exception reaches the caller.
        const Result result = convert(value);
        keys_[next_] = key;
        results_[next_] = result;
        // A ring of 16 slots: once all are filled, the 17th new value overwrites the oldest, in
        // slot 0.
        next_ = (next_ + 1) % kSize;
        // Stops growing at kSize, so the search never reaches past the filled slots.
        used_ = std::min(used_ + 1, kSize);
        return result;
    }

private:
    static constexpr std::size_t kSize = 16;
    std::array<std::uint64_t, kSize> keys_{};
    std::array<Result, kSize> results_{};
    std::size_t next_ = 0;
    std::size_t used_ = 0;
};

// The progress window, closed on every way out.
class Progress {
public:
    // Whether a step is worth showing: one that is painted at once or before
    // events run (forced), or the first after the window's paint interval.
    bool due(bool forced)
    {
        // The first call always passes because the timer is not yet valid. A forced call passes
        // whatever the time and restarts the interval.
        if (!forced && shown_.isValid() && shown_.elapsed() < kPaintIntervalMs)
            return false;
        shown_.start();
        return true;
    }
    void open()
    {
        // Dark green text: RGB(0, 90, 0).
        app::Objetos::clsFGen().BarraProgresoInicia(QStringLiteral("Generando Facturas..."),
                                                    QStringLiteral("Generando Facturas de Pagador..."), false, 400,
                                                    -1, -1, -1, 90 * 256);
        // Lets close and the destructor know there is a bar to end.
        open_ = true;
    }
    void update(std::int32_t percent, const QString& message)
    {
        app::Objetos::clsFGen().BarraProgresoActualiza(percent, message);
    }
    void close()
    {
        // Can be called any number of times: run, GeneraFacturasPagador and the destructor all
        // call it, and only the first call ends the bar.
        if (!open_)
            return;
        open_ = false;
        app::Objetos::clsFGen().BarraProgresoFinaliza();
    }
    ~Progress()
    {
        // Also runs while an exception unwinds, so a failed run still closes the bar before its
        // failure message is shown.
        try {
            close();
        } catch (...) {
            // A destructor must not throw; the bar is only a display.
        }
    }

private:
    // The window itself repaints at most this often in a tight loop.
    static constexpr qint64 kPaintIntervalMs = 40;
    bool open_ = false;
    // Invalid until the first step passes due.
    QElapsedTimer shown_;
};

// Rows of one result grouped by a key, in the result's order.
using Groups = QHash<QString, std::vector<int>>;
using UserGroups = QHash<std::int32_t, std::vector<int>>;

// Holds references to the connection, run record, numbering, summary and progress, so all of them
// must outlive it. It keeps the current numbers and the fetched tables between payers.
class Writer {
public:
    Writer(platform::db::Connection& cn, const RegistroFacturacion& r, const RegistroNumeracion& n,
           ResumenGeneracion& summary, Progress& progress)
        : cn_(cn), r_(r), n_(n), summary_(summary), progress_(progress)
    {
    }

    // The count of invoices written.
    std::int32_t run()
    {
        // The payers, in the order of surnames and name; invoices are written and numbered in this
        // order.
        const ResultTable payers = cn_.query(
            QStringLiteral("SELECT NIF_PAG, CODCONT_PAG, APELLIDO1_PAG, APELLIDO2_PAG, NOMBRE_PAG FROM PAGADORES "
                           "WHERE ") +
            app::FBDatos::CriterioEmpresaContrato(r_.COD_EMPRESA, r_.COD_CTO) +
            QStringLiteral(" ORDER BY APELLIDO1_PAG, APELLIDO2_PAG, NOMBRE_PAG"));
        // With no payers, nothing is numbered or written, and completa stays false. The caller
        // still commits and answers 0, and no summary is offered.
        if (payers.rowCount() == 0) {
            platform::MsgBox(QStringLiteral("No existen ningún Pagador de alta en el periodo a facturar."),
                             platform::mb::OKOnly + platform::mb::Exclamation, app::appTitle());
            return 0;
        }
        // Computed before the method check, because the room check below needs the first number.
        firstNumbers();
        if (!knownMethod(r_.METODOFACTURA_FACT))
            throw platform::db::syntaxError();
        fetchUsersAndConcepts();
        // The whole run must fit the numbering before anything is written. billedCount gives
        // exactly the invoices writeUser will produce.
        const QString noRoom = NumeracionSinCabida(r_, n_, billedCount(payers));
        if (!noRoom.isEmpty())
            throw Interrupcion(platform::vberr::Overflow, noRoom);

        // The values every row of the run shares, as the positional inserts'
        // literals give them: the VAT rate with two decimals, the issue day.
        ivaFactura_ = Variant(sql().Conv_Double(Variant(static_cast<double>(r_.TIVA_FACT))).toDouble());
        empresa_ = Variant(r_.COD_EMPRESA.text());
        contrato_ = Variant(r_.COD_CTO.text());
        documento_ = Variant(n_.TipoDocumento);
        anyo_ = Variant(r_.ANYO_FACT.text());
        facturacion_ = Variant(r_.NUM_FACT.text());
        fechaEmision_ = Variant(platform::Format(Variant(r_.FECEMI_FACT), QStringLiteral("yyyy-mm-dd")));

        // Column positions are looked up once by name, not per row.
        const int nifCol = payers.columnIndex(QStringLiteral("NIF_PAG"));
        const int codContCol = payers.columnIndex(QStringLiteral("CODCONT_PAG"));
        const int surname1Col = payers.columnIndex(QStringLiteral("APELLIDO1_PAG"));
        const int surname2Col = payers.columnIndex(QStringLiteral("APELLIDO2_PAG"));
        const int nameCol = payers.columnIndex(QStringLiteral("NOMBRE_PAG"));

        // Opened only after every check, so an early stop shows no bar.
        progress_.open();
        const int payerCount = payers.rowCount();
        for (int p = 0; p < payerCount; ++p) {
            const int position = p + 1;
            // At every 50th payer (50, 100, ...), pending events run, leaving user input out, so
            // the window repaints and the user cannot act during the run.
            if (position % 50 == 0)
                platform::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Cut or padded to 9 characters, as in billedCount. The key is folded with
            // jetTextFoldKey, as the keys of users_ are.
            const QString nif = fixed(platform::CStr(payers.value(p, nifCol)), 9);
            const Variant codCont = payers.value(p, codContCol);
            // The accounting code is CODCONT_PAG, or the NIF when that column is Null.
            const QString accounting = codCont.isNull() ? nif : platform::CStr(codCont);
            const auto users = users_.constFind(platform::db::jetTextFoldKey(nif));
            if (users != users_.cend()) {
                // The payer's billed users, ordered by surnames, name and code.
                for (int row : *users)
                    writeUser(row, nif, accounting);
            }
            // Shown when it can be seen: painted now, or before events run
            // at the next payer, or as the last one.
            if (!progress_.due(position == payerCount || (position + 1) % 50 == 0))
                continue;
            // Rounded half to even: payer 1 of 8 gives 12.5, shown as 12; payer 3 of 8 gives 37.5,
            // shown as 38.
            const std::int32_t percent =
                static_cast<std::int32_t>(platform::roundHalfEven(position * 100.0 / payerCount));
            progress_.update(percent, QStringLiteral("Pagador: ") + platform::textOrEmpty(payers.value(p, surname1Col)) +
                                          QStringLiteral(" ") + platform::textOrEmpty(payers.value(p, surname2Col)) +
                                          QStringLiteral(", ") + platform::textOrEmpty(payers.value(p, nameCol)));
        }
        progress_.close();
        // Set only when every payer has been written; OfreceResumenGeneracion offers a summary
        // only in that case.
        summary_.completa = true;
        return summary_.facturas;
    }

private:
    void firstNumbers()
    {
        // Kind 1 numbers the invoices and leaves the user number at "0000". Kinds 2 and 3 keep
        // NumFacturaUsu as the invoice number and number users with four digits, so a first number
        // of 7 gives "0007". Any other kind leaves both texts empty, and advanceNumber then does
        // nothing.
        kind_ = r_.TIPONUMFACTUSUS_FACT;
        const std::int32_t first = PrimerNumeroFacturas(r_, n_);
        switch (kind_) {
        case 1:
            invoiceNumber_ = first;
            numFactura_ = platform::Format(Variant(invoiceNumber_), kFormatoNumeroFactura);
            numFacturaUsuario_ = QStringLiteral("0000");
            break;
        case 2:
        case 3:
            numFactura_ = n_.NumFacturaUsu;
            userNumber_ = first;
            numFacturaUsuario_ = platform::Format(Variant(userNumber_), QStringLiteral("0000"));
            break;
        default:
            break;
        }
    }

    // Called only after an invoice is fully written, so users with no lines use no number.
    void advanceNumber()
    {
        if (kind_ == 1) {
            ++invoiceNumber_;
            numFactura_ = platform::Format(Variant(invoiceNumber_), kFormatoNumeroFactura);
        } else if (kind_ == 2 || kind_ == 3) {
            ++userNumber_;
            numFacturaUsuario_ = platform::Format(Variant(userNumber_), QStringLiteral("0000"));
        }
    }

    // Every billed user of the contract, by payer, surnames and name, and
    // every concept row of the contract's users in line order: the rows the
    // per-payer and per-user selections give, fetched at once.
    void fetchUsersAndConcepts()
    {
        // The concept rows, each marked when it bills an amount (every row
        // does when zero amounts are billed); a user with a marked row is
        // billed.
        const QString amount = nonZeroAmount(r_);
        // The non-zero test becomes a column: every row gets 1 when zero amounts are billed,
        // otherwise IIf(<the test without its leading " AND ">, 1, 0). It must sit at position
        // cFacturable (6), right after kConceptValues' six columns and before kPriceColumn.
        const QString billed = amount.isEmpty()
                                   ? QStringLiteral(", 1 AS FACTURABLE")
                                   : QStringLiteral(", IIf(") + amount.mid(QStringLiteral(" AND ").size()) +
                                         QStringLiteral(", 1, 0) AS FACTURABLE");
        // Ordered by user first, so each user's group in concepts_ is already in line order:
        // concept order, code, then start date.
        conceptRows_ = cn_.query(kConceptValues + billed + kPriceColumn + kConceptRows + conceptConditions(r_, nullptr) +
                                 QStringLiteral(" ORDER BY USUARIOS_CONCEPTOS.COD_USU, CONCEPTOS.ORDEN_CONCEPTO, "
                                                "USUARIOS_CONCEPTOS.COD_CONCEPTO, "
                                                "USUARIOS_CONCEPTOS.FECHAINI_CONCEPTOUSU"));
        // A user with at least one marked row, which is what the per-payer selection's join plus
        // the non-zero test requires.
        QSet<std::int32_t> billableUsers;
        for (int row = 0; row < conceptRows_.rowCount(); ++row) {
            const std::int32_t user = platform::CLng(conceptRows_.value(row, cCodUsu));
            // Row indices into conceptRows_, by user code, in result order.
            concepts_[user].push_back(row);
            if (platform::CLng(conceptRows_.value(row, cFacturable)) != 0)
                billableUsers.insert(user);
        }

        // Every user of the contract, with no payer filter. Ordering by NIF first leaves each
        // payer's group ordered by surnames, name and code.
        usersRows_ = cn_.query(QStringLiteral("SELECT ") + kUserValues + QStringLiteral(" FROM USUARIOS") +
                               ownUserConditions(r_, nullptr) +
                               QStringLiteral(" ORDER BY USUARIOS.NIF_PAG, USUARIOS.APELLIDO1_USU, "
                                              "USUARIOS.APELLIDO2_USU, USUARIOS.NOMBRE_USU, USUARIOS.COD_USU"));
        for (int row = 0; row < usersRows_.rowCount(); ++row) {
            // Only billable users are kept, keyed by the folded NIF_PAG.
            if (billableUsers.contains(platform::CLng(usersRows_.value(row, uCodUsu))))
                users_[platform::db::jetTextFoldKey(platform::textOrEmpty(usersRows_.value(row, uNifPag)))].push_back(row);
        }
    }

    // The invoices the run will write: the billed users of its payers who
    // have concept rows.
    std::int32_t billedCount(const ResultTable& payers) const
    {
        // Uses the same test writeUser applies at its start, so the count equals the invoices it
        // will write and the numbers it will use.
        const int nifCol = payers.columnIndex(QStringLiteral("NIF_PAG"));
        std::int32_t count = 0;
        for (int p = 0; p < payers.rowCount(); ++p) {
            const auto users =
                users_.constFind(platform::db::jetTextFoldKey(fixed(platform::CStr(payers.value(p, nifCol)), 9)));
            if (users == users_.cend())
                continue;
            for (int row : *users) {
                const auto lines = concepts_.constFind(platform::CLng(usersRows_.value(row, uCodUsu)));
                if (lines != concepts_.cend() && !lines->empty())
                    ++count;
            }
        }
        return count;
    }

    // Runs one insert with errors ignored; false when the database refused
    // the row (its error left in the connection's Errors). A fault that
    // stops the run throws GeneracionInterrumpida.
    bool execute(const QString& statement, const std::vector<Variant>& values)
    {
        // Cleared first, so Count reflects this insert alone.
        cn_.Errors().Clear();
        try {
            cn_.database().execute(statement, values);
        } catch (const platform::VbError& error) {
            // A thrown error is recorded in Errors, so thrown and reported errors are handled the
            // same way.
            cn_.Errors().setError(error);
        }
        if (cn_.Errors().Count() == 0)
            return true;
        // A grave fault, as EsFalloGrave judges it, stops the run with the database's own error.
        // Any other refusal returns false, and the caller raises refusal.
        if (EsFalloGrave(cn_, cn_.Errors().Item(0)))
            throw Interrupcion(cn_.Errors().Item(0));
        return false;
    }

    // A row the database refused stops the run: the fault names the table
    // and the invoice.
    GeneracionInterrumpida refusal(const QString& table) const
    {
        // Still present, since refusal is raised right after execute returned false.
        const platform::db::ConnectionError& error = cn_.Errors().Item(0);
        // Contract, document type, year and invoice number; kinds 2 and 3 add "U" and the user
        // number.
        QString invoice = r_.COD_CTO.text() + n_.TipoDocumento + r_.ANYO_FACT.text() + numFactura_;
        if (kind_ == 2 || kind_ == 3)
            invoice += QStringLiteral("U") + numFacturaUsuario_;
        return Interrupcion(error.number, QStringLiteral("no se ha podido grabar la factura ") + invoice +
                                              QStringLiteral(" en la tabla ") + table + QStringLiteral(": ") +
                                              error.description);
    }

    // A stored value of a user (or of one of the user's concepts) that the
    // writer cannot read stops the run naming the user, the field and what
    // it holds.
    GeneracionInterrumpida unreadable(const Variant& value, int userRow, const Field& field,
                                      const QString* conceptCode, bool tooLarge = false) const
    {
        const QString surname2 = platform::textOrEmpty(usersRows_.value(userRow, uApellido2));
        // Written as "usuario <code> (<surname1>[ <surname2>], <name>)", with the second surname
        // left out when empty.
        const QString user = QStringLiteral("usuario ") + platform::textOrEmpty(usersRows_.value(userRow, uCodUsu)) +
                             QStringLiteral(" (") + platform::textOrEmpty(usersRows_.value(userRow, uApellido1)) +
                             (surname2.isEmpty() ? QString() : QStringLiteral(" ") + surname2) + QStringLiteral(", ") +
                             platform::textOrEmpty(usersRows_.value(userRow, uNombre)) + QStringLiteral(")");
        const QString who =
            conceptCode ? QStringLiteral("el concepto \"") + *conceptCode + QStringLiteral("\" del ") + user
                        : QStringLiteral("el ") + user;
        // tooLarge picks the "demasiado grande" wording; every other call uses "que no es un
        // número".
        return DatoIlegible(who, QString::fromUtf8(field.name), QLatin1String(field.column), value,
                            tooLarge ? QStringLiteral("demasiado grande") : QStringLiteral("que no es un número"),
                            QStringLiteral("Corrija ese dato ") + QString::fromUtf8(field.where) + u'.');
    }

    // The value as a number (a text, a blob, an infinity or Null is none).
    double readNumber(const Variant& value, int userRow, const Field& field, const QString* conceptCode = nullptr) const
    {
        // Null, a failed conversion and a non-finite result all end at the throw below; only
        // VbError is caught here.
        if (!value.isNull()) {
            try {
                const double read = platform::CDbl(value);
                if (std::isfinite(read))
                    return read;
            } catch (const platform::VbError&) {
                // named below
            }
        }
        throw unreadable(value, userRow, field, conceptCode);
    }
    // The value as a text (Null is none).
    QString readText(const Variant& value, int userRow, const Field& field, const QString* conceptCode = nullptr) const
    {
        // Only Null is refused; any other value is converted with CStr.
        if (value.isNull())
            throw unreadable(value, userRow, field, conceptCode);
        return platform::CStr(value);
    }

    // One user's invoice and its lines. A row the database refuses stops
    // the run (GeneracionInterrumpida): nothing of it is kept.
    void writeUser(int row, const QString& nif, const QString& accounting)
    {
        const std::int32_t codUsu = platform::CLng(usersRows_.value(row, uCodUsu));
        const auto lines = concepts_.constFind(codUsu);
        // Returns before anything is written, so the invoice count and the numbering stay in step
        // with billedCount.
        if (lines == concepts_.cend() || lines->empty())
            return; // nothing to bill: no invoice, no number used

        // A Null amount on account counts 0, as everywhere else.
        const Variant storedOnAccount = usersRows_.value(row, uACuentaImp);
        // A non-Null value that is not a number stops the run, naming the field.
        const double aCuentaImp = storedOnAccount.isNull() ? 0.0 : readNumber(storedOnAccount, row, kACuentaImp);
        const QString aCuentaDesc = platform::textOrEmpty(usersRows_.value(row, uACuentaDesc));
        const QString aCuentaForPago = platform::textOrEmpty(usersRows_.value(row, uACuentaForPago));
        const QString forPago = readText(usersRows_.value(row, uForPago), row, kForPago);
        // Payment method "AC" gives the invoice "PE" and -1; any other method gives "NR" and 0.
        const bool directDebit = forPago == QLatin1String("AC");
        // Summed exactly, line by line, and rounded only in chargedAmounts.
        platform::ExactDecimal lineSum;

        const Variant null = Variant::null();
        const Variant number(numFactura_);
        const Variant userNumber(numFacturaUsuario_);
        // The 25 values in FACTURAS_PAGADORES column order. The amount on account is bound to four
        // decimals.
        const std::vector<Variant> invoice = {
            empresa_, contrato_, documento_, anyo_, number, letra_, userNumber, facturacion_, Variant(nif),
            Variant(accounting), estado_, fechaEmision_, null, null, null, Variant(forPago), ivaFactura_,
            Variant(directDebit ? QStringLiteral("PE") : QStringLiteral("NR")), Variant(directDebit ? -1 : 0),
            Variant(0), null, Variant(codUsu), Variant(boundOnAccount_.of(aCuentaImp, bound4)), Variant(aCuentaDesc),
            Variant(aCuentaForPago)};
        if (!execute(invoiceInsert(), invoice))
            throw refusal(QStringLiteral("FACTURAS_PAGADORES"));

        // The first seven values are the invoice's key and are shared with every line. Positions
        // 12 to 14 stay 0, Null and 0 for all lines; the rest are rewritten for each line.
        std::vector<Variant> values = {empresa_, contrato_, documento_, anyo_, number, letra_, userNumber};
        values.resize(17);
        values[12] = Variant(0);
        values[13] = null;
        values[14] = Variant(0);
        // Lines are numbered 1, 2, 3, ... within each invoice, in concept row order.
        int order = 0;
        for (int line : *lines) {
            ++order;
            // Padded or cut to 5 characters for storage; the trimmed code is used only in
            // messages.
            const QString conceptCode = fixed(platform::CStr(conceptRows_.value(line, cCodConcepto)), 5);
            const std::int32_t lineUser = platform::CLng(conceptRows_.value(line, cCodUsu));
            const QString shownCode = conceptCode.trimmed();
            const QString name = readText(conceptRows_.value(line, cNombre), row, kNombreConcepto, &shownCode);
            // Picked from COLUMNA_PRECIO, so a bad price names the column it came from.
            const Field& priceField =
                platform::textOrEmpty(conceptRows_.value(line, cColumnaPrecio)) == QLatin1String(kPrecioUsuario.column)
                    ? kPrecioUsuario
                    : kPrecioConcepto;
            const Variant storedPrice = conceptRows_.value(line, cPrecio);
            double price = 0;
            // Any VbError raised here is reported with the "too large" wording.
            try {
                price = prices_.of(readNumber(storedPrice, row, priceField, &shownCode),
                                   [](double v) { return platform::Money::fromDouble(v).toDouble(); });
            } catch (const platform::VbError&) {
                throw unreadable(storedPrice, row, priceField, &shownCode, true);
            }
            // Read as double and narrowed to float; the stored units and rate are derived from the
            // float.
            const float units =
                static_cast<float>(readNumber(conceptRows_.value(line, cUnidades), row, kUnidades, &shownCode));
            const float rate =
                static_cast<float>(readNumber(conceptRows_.value(line, cTipoIva), row, kTipoIvaConcepto, &shownCode));
            values[7] = Variant(conceptCode);
            values[8] = Variant(lineUser);
            values[9] = Variant(name);
            // Four decimals, with halves away from zero: 1.23456 is stored as 1.2346.
            const double boundPrice = boundPrices_.of(price, bound4);
            // The float is widened back and bound: 1.1 as a float is about 1.10000002, which is
            // stored as 1.1.
            const double storedUnits = boundUnits_.of(static_cast<double>(units), bound4);
            values[10] = Variant(boundPrice);
            values[11] = Variant(storedUnits);
            values[15] = Variant(order);
            // Seven significant digits turn the float back into its short decimal: 0.1 as a float
            // is about 0.100000001 and becomes 0.1.
            values[16] = Variant(rates_.of(static_cast<double>(rate),
                                           [](double v) { return QString::number(v, 'g', 7).toDouble(); }));
            // A refused line stops the whole run, so no invoice is kept without its lines.
            if (!execute(lineInsert(), values))
                throw refusal(QStringLiteral("FACTURAS_PAGADORES_DETALLES"));
            // What the invoice's views read back: the stored price and units.
            lineSum += platform::lineAmount(platform::ExactDecimal::fromDouble(boundPrice),
                                            platform::ExactDecimal::fromDouble(storedUnits));
        }

        // The invoice's figures as it shows and charges them, in cents.
        platform::LineAmounts amounts;
        // Computed from the exact line sum, the invoice rate and the exempt and price-includes-VAT
        // flags; a VbError stops the run.
        try {
            amounts = platform::chargedAmounts(lineSum, platform::ExactDecimal::fromDouble(platform::CDbl(ivaFactura_)),
                                               r_.EXENTOIVA_FACT, r_.PRECIOIVAINC_FACT);
        } catch (const platform::VbError& error) {
            throw Interrupcion(error);
        }
        // The summary counts an invoice only once all its lines are written. The caller empties
        // the summary again if the run fails later.
        ++summary_.facturas;
        summary_.base += amounts.base;
        summary_.iva += amounts.vat;
        summary_.total += amounts.total();
        advanceNumber();
    }

    platform::db::Connection& cn_;
    const RegistroFacturacion& r_;
    const RegistroNumeracion& n_;
    ResumenGeneracion& summary_;
    Progress& progress_;

    // The numbering kind (TIPONUMFACTUSUS_FACT), fixed for the whole run by firstNumbers.
    int kind_ = 0;
    std::int32_t invoiceNumber_ = 0;
    std::int32_t userNumber_ = 0;
    QString numFactura_;
    QString numFacturaUsuario_;
    Variant empresa_;
    Variant contrato_;
    Variant documento_;
    Variant anyo_;
    Variant facturacion_;
    Variant fechaEmision_;
    Variant ivaFactura_;
    // The same letter on every invoice and line; the state "EM" goes on invoices only.
    const Variant letra_{QStringLiteral("U")};
    const Variant estado_{QStringLiteral("EM")};

    // One cache per conversion, so a cache never returns a result computed by another conversion.
    RecentResults<double> prices_;
    RecentResults<double> boundPrices_;
    RecentResults<double> boundUnits_;
    RecentResults<double> boundOnAccount_;
    RecentResults<double> rates_;

    // The fetched users and concept rows; the Groups hold row indices into these tables.
    ResultTable usersRows_;
    ResultTable conceptRows_;
    Groups users_;
    UserGroups concepts_;
};

} // namespace

std::int32_t PrimerNumeroFacturas(const RegistroFacturacion& registro, const RegistroNumeracion& numeracion)
{
    // Turns the two-digit ANYO_FACT into four digits with ConvierteAñoA4. It is evaluated only
    // where a last number is looked up.
    const auto year4 = [&] {
        std::int16_t year2 = platform::CInt(Variant(registro.ANYO_FACT.text()));
        return platform::CInt(Variant(app::Objetos::clsFFechas().ConvierteAñoA4(year2)));
    };
    switch (registro.TIPONUMFACTUSUS_FACT) {
    case 1: {
        // Kind 1 uses NumFacturaCli when it is numeric and not zero. Otherwise, for example when
        // it is empty, numbering continues from the contract's last invoice number for that year
        // plus one.
        const Variant first(numeracion.NumFacturaCli);
        const std::int32_t value = platform::IsNumeric(first) ? platform::CLng(first) : 0;
        return value == 0 ? UltimoNumFactCli(registro.COD_EMPRESA, registro.COD_CTO, year4()) + 1 : value;
    }
    case 2:
        // Kind 2 continues from the contract's last user number for the year; kind 3 starts again
        // at 1.
        return UltimoNumFactUsu(registro.COD_EMPRESA, registro.COD_CTO, year4()) + 1;
    case 3:
        return 1;
    default:
        return 0;
    }
}

QString NumeracionSinCabida(const RegistroFacturacion& registro, const RegistroNumeracion& numeracion,
                           std::int32_t facturas)
{
    const int kind = registro.TIPONUMFACTUSUS_FACT;
    // With no invoices or an unknown kind, there is nothing to check and the answer is empty.
    if (facturas <= 0 || kind < 1 || kind > 3)
        return QString();
    const bool invoiceNumber = kind == 1;
    const std::int64_t limit = invoiceNumber ? kMayorNumeroFactura : kMayorNumeroFacturaUsuario;
    const std::int64_t first = PrimerNumeroFacturas(registro, numeracion);
    // Computed in 64 bits, so first + facturas cannot overflow. For example, a first number of
    // 9990 with 15 invoices gives a last number of 10004, past the 9999 the message names.
    const std::int64_t last = first + facturas - 1;
    if (last <= limit)
        return QString();
    const QString format = invoiceNumber ? kFormatoNumeroFactura : QStringLiteral("0000");
    const QString what =
        invoiceNumber ? QStringLiteral("número de factura") : QStringLiteral("número de factura de usuario");
    // The first number is shown in the numbering's format and the last as a plain number.
    return QStringLiteral("No hay números suficientes para esta facturación: sus ") + QString::number(facturas) +
           QStringLiteral(" facturas irían del ") + platform::Format(Variant(static_cast<double>(first)), format) +
           QStringLiteral(" al ") + QString::number(last) + QStringLiteral(", y el ") + what +
           (invoiceNumber ? QStringLiteral(" tiene cinco cifras (hasta el 99999).")
                          : QStringLiteral(" tiene cuatro cifras (hasta el 9999)."));
}

QString SQLUsuariosAFacturarPagador(const RegistroFacturacion& registro, const QString& nifPagador)
{
    // Empty for an unknown method, as Writer::run throws for one.
    if (!knownMethod(registro.METODOFACTURA_FACT))
        return QString();
    return QStringLiteral("SELECT DISTINCT ") + kUserColumns + kUsersAndConcepts +
           ownUserConditions(registro, &nifPagador) + dateWindow(registro) + nonZeroAmount(registro) +
           kGroupAndOrderUsers;
}

QString SQLConceptosUsuario(const RegistroFacturacion& registro, std::int32_t codUsuario)
{
    return kConceptSelect + kConceptRows + conceptConditions(registro, &codUsuario) +
           QStringLiteral(" ORDER BY CONCEPTOS.ORDEN_CONCEPTO, USUARIOS_CONCEPTOS.COD_CONCEPTO");
}

std::int32_t GeneraFacturasPagador(const RegistroFacturacion& registro, const RegistroNumeracion& numeracion,
                                   ResumenGeneracion* resumen)
{
    // Writes into the caller's summary when one is given, otherwise into a local one; it is
    // emptied first.
    ResumenGeneracion local;
    ResumenGeneracion& summary = resumen ? *resumen : local;
    summary = ResumenGeneracion{};
    std::optional<GeneracionInterrumpida> stopped;
    std::int32_t result = -1;
    try {
        // Declared inside the try, so its destructor closes the bar before any failure message.
        Progress progress;
        platform::db::Connection& cn = app::DataEnv::TARVO();
        // Opened only when closed; an open connection is used as it is.
        if (cn.State() == platform::db::adStateClosed)
            cn.Open();
        // Every insert of the run falls under this transaction; only the commit below keeps them.
        platform::db::TransactionGuard transaction(cn);
        VigilanciaFallosGraves watch(cn);
        Writer writer(cn, registro, numeracion, summary, progress);
        const std::int32_t count = writer.run();
        // The bar is closed before the commit, so a commit fault is not shown under it.
        progress.close();
        try {
            // A failed commit is a fault like any other and reaches the failure path.
            transaction.commit();
        } catch (const platform::VbError& error) {
            throw Interrupcion(error);
        }
        // Set only after the commit, so -1 stays the answer on every failure path.
        result = count;
    } catch (const GeneracionInterrumpida& fault) {
        // The three kinds of failure all end as one GeneracionInterrumpida; any other
        // std::exception is first turned into a VbError.
        stopped = fault;
    } catch (const platform::VbError& error) {
        stopped = Interrupcion(error);
    } catch (const std::exception& error) {
        const platform::VbError asError = platform::asVbError(error);
        stopped = Interrupcion(asError);
    }
    if (stopped) {
        // Rolled back: nothing of this call stays.
        summary = ResumenGeneracion{};
        MsjGeneracionNoRealizada(*stopped);
        return -1;
    }
    return result;
}

QString TextoResumenGeneracion(const ResumenGeneracion& resumen)
{
    const QString pattern = QStringLiteral("#,##0.00");
    // Rounded once, from the exact sums, to the cents shown.
    const auto cents = [&](const platform::ExactDecimal& sum) {
        // Each sum is rounded to cents once, from its exact value, and then formatted with
        // thousands separators.
        return platform::Format(Variant(sum.rounded(2).toDouble()), pattern);
    };
    // The sums of the invoices' own figures, so the three add up.
    const QString base = cents(resumen.base);
    const QString iva = cents(resumen.iva);
    const QString total = cents(resumen.total);
    // The amounts are right-aligned to the total's width; a base or VAT text more than one
    // character wider than the total makes filler throw InvalidProcedureCall.
    const int width = static_cast<int>(total.size());
    const auto filler = [](int count) {
        if (count < 0)
            throw platform::VbError(platform::vberr::InvalidProcedureCall);
        return QString(count, QLatin1Char(' '));
    };
    const QString count = QString::number(resumen.facturas);
    // Aligns the count's last digit with the amounts' units digit: with a total of "1,234.56" (8
    // characters) and a count of "12", four spaces go before the count.
    const int countFiller = std::max(0, width - 2 - static_cast<int>(count.size()));
    const QString crlf = QStringLiteral("\r\n");
    // Lines are joined with CR LF.
    return QStringLiteral("FACTURACIÓN GENERADA:") + crlf + QStringLiteral("=====================") + crlf + crlf +
           QStringLiteral("   · Nº Facturas Generadas: ") + QString(countFiller, QLatin1Char(' ')) + count + crlf +
           QStringLiteral("   · Subtotal Facturas ...: ") + filler(width + 1 - static_cast<int>(base.size())) + base +
           QStringLiteral(" Euros") + crlf + QStringLiteral("   · Importe IVA .........: ") +
           filler(width + 1 - static_cast<int>(iva.size())) + iva + QStringLiteral(" Euros") + crlf +
           QStringLiteral("   · TOTAL ...............: ") + filler(1) + total + QStringLiteral(" Euros");
}

void OfreceResumenGeneracion(const ResumenGeneracion& resumen)
{
    // Offered only after a completed run, never after a failure or a run with no payers.
    if (!resumen.completa)
        return;
    platform::guarded(kErrorContext.closing("GeneraFacturasPagador"), app::appTitle(), [&] {
        // DefaultButton2 makes No the default answer.
        const int answer = platform::MsgBox(
            QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?"),
            platform::mb::YesNo + platform::mb::Question + platform::mb::DefaultButton2, app::appTitle());
        if (answer != platform::mb::Yes)
            return;
        const QString text = TextoResumenGeneracion(resumen);
        app::FGenerales::MsgForm(QStringLiteral("Resumen Generación \"Facturas Pagadores\""), text, false);
    });
}

} // namespace billing
