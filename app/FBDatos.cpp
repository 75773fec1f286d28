/*
 * Implements data access over the TARVO connection of the data environment and the contract, bank,
 * payer and invoice lookups built on it. The generic lookups build a "Select … from … WHERE …"
 * text, run it through DataEnv::TARVO().Execute, and read the first value or the record count.
 * Each public routine runs its body inside platform::guarded with a fallback value, a closing text
 * derived from kErrorContext and the application title, and the body writes the answer through the
 * reference it receives. LookupConnection brackets each lookup so that a connection that was
 * closed beforehand is closed again afterwards. The domain routines compose criteria with
 * CriterioEmpresaContrato and invoiceCriterion and then call the lookups; the deletion checks use
 * CuentaFilas so that a failed count refuses rather than passing as zero.
 */
#include "app/FBDatos.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/Sesion.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tarvolib/clsCSQL.h"
#include "tarvolib/clsFGen.h"
#include "tarvolib/clsMensajes.h"
#include "platform/ValueText.h"
#include "platform/db/SqlLiteral.h"

#include <cmath>
#include <limits>

namespace app::FBDatos {

namespace {

using platform::Variant;
using platform::db::Connection;
using platform::db::Recordset;

const QString kModule = QStringLiteral("FBDatos");

// Built once; each routine derives its own closing text from it by passing its procedure name to
// closing().
const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, kModule};

// One function-local instance is shared by every routine here, and its origin title is set again
// on each call so that it follows whatever appTitle() currently returns.
tarvolib::clsMensajes& mensajes()
{
    static tarvolib::clsMensajes instance;
    instance.setAppOrigen(appTitle());
    return instance;
}

// An empty criterion adds nothing, so the query has no WHERE clause; for example, "ID=3" becomes "
// WHERE ID=3".
QString condition(const QString& criterion)
{
    return criterion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + criterion;
}

// Opens TARVO for one lookup when it is closed; closeIfOpened() closes it
// again (errors ignored). After an error the lookup does not call it, so the
// connection stays open.
class LookupConnection {
public:
    // Opens only a closed connection and records that it did so, so that closeIfOpened never
    // closes a connection the caller already had open.
    LookupConnection()
    {
        Connection& tarvo = DataEnv::TARVO();
        if (tarvo.State() == platform::db::adStateClosed) {
            tarvo.Open();
            opened_ = true;
        }
    }
    void closeIfOpened()
    {
        if (!opened_)
            return;
        try {
            DataEnv::TARVO().Close();
        } catch (const std::exception&) {
            // Closing is best effort; the lookup's result stands.
        }
    }

private:
    bool opened_ = false;
};

// Plain number text of a value (a whole number as its digits).
QString plainNumber(const Variant& value)
{
    // Whole values under 1e15 in magnitude fit a qint64 exactly and are printed as plain digits,
    // so 17.0 gives "17". Any other value uses 15 significant digits, so 2.5 gives "2.5".
    const double number = platform::CDbl(value);
    if (std::trunc(number) == number && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', 15);
}

} // namespace

// --- Data-access routines --------------------------------------------------

bool AbreTARVODataEnv(bool reopen)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("AbreTARVODataEnv")), appTitle(),
                             [&](bool& result) {
        Connection& tarvo = DataEnv::TARVO();
        // With reopen set, an open connection is closed so that the code below opens it afresh.
        if (reopen && tarvo.State() != platform::db::adStateClosed)
            tarvo.Close();
        // Preset to false so that every early return below answers false.
        result = false;
        if (tarvo.State() == platform::db::adStateClosed) {
            try {
                // The error collection is cleared before opening, so that ExistenErroresADO sees
                // only the errors of this open.
                tarvo.Errors().Clear();
                DataEnv::openTARVO();
            } catch (const std::exception&) {
                // Still closed: the caller sees the closed connection.
            }
            // An exception from the open is swallowed above, so the state alone decides whether
            // the open worked.
            if (tarvo.State() == platform::db::adStateClosed)
                return;
            if (mensajes().ExistenErroresADO(tarvo, true) > 0)
                return;
        }
        // Also reached when the connection was already open; in that case no error check is made.
        result = true;
    });
}

bool AbreComandoPorNombreTARVODataEnv(const QString& name, std::int16_t maxAttempts, std::int16_t initialTimeout,
                                      std::int16_t increasePercent, std::int16_t maxTimeout)
{
    return platform::guarded(
        false, kErrorContext.closing(QStringLiteral("AbreComandoPorNombreTARVODataEnv")), appTitle(),
        [&](bool& result) {
            DataEnv::Command& command = DataEnv::command(name);
            Recordset& rs = DataEnv::rs(name);
            if (rs.State() != platform::db::adStateClosed)
                DataEnv::Close(name);
            // A time-out of zero or less keeps the command's current CommandTimeout.
            if (initialTimeout > 0)
                command.CommandTimeout = initialTimeout;

            // Only the error of the last failed attempt is kept, and only that error appears in
            // the final message.
            std::int32_t lastNumber = 0;
            QString lastDescription;
            int attempts = 0;
            // Ends at the first successful open or after maxAttempts tries. With maxAttempts of
            // zero or less nothing is tried, and the message shows number 0 and an empty
            // description.
            while (DataEnv::rs(name).State() == platform::db::adStateClosed && attempts < maxAttempts) {
                ++attempts;
                try {
                    if (DataEnv::rs(name).State() == platform::db::adStateClosed)
                        DataEnv::Open(name);
                } catch (const platform::VbError& error) {
                    lastNumber = error.number();
                    lastDescription = error.description();
                } catch (const std::exception& error) {
                    const platform::VbError vb = platform::asVbError(error);
                    lastNumber = vb.number();
                    lastDescription = vb.description();
                }
                // The time-out grows only after a failed attempt, and only while it is below
                // maxTimeout; a negative increasePercent shrinks it instead.
                if (DataEnv::rs(name).State() == platform::db::adStateClosed && increasePercent != 0
                    && command.CommandTimeout < maxTimeout) {
                    // Example: a time-out of 35 with increasePercent 50 gives 52.5, which rounds
                    // to 52; a time-out of 25 gives 37.5, which rounds to 38.
                    const double grown = command.CommandTimeout * (1.0 + increasePercent / 100.0);
                    command.CommandTimeout = static_cast<int>(std::nearbyint(grown)); // halves to even
                }
                // The clamp runs after every attempt, so an initialTimeout above maxTimeout is cut
                // down even when the first attempt succeeds.
                if (command.CommandTimeout > maxTimeout)
                    command.CommandTimeout = maxTimeout;
            }
            if (DataEnv::rs(name).State() != platform::db::adStateClosed) {
                result = true;
                return;
            }
            mensajes().MsjNoEsPosibleRealizarOperacionConsulteProveeedor(
                QStringLiteral("Falló al abrir el comando: ") + name + QStringLiteral("\r\r")
                + QString::number(lastNumber) + QStringLiteral(" ") + lastDescription);
            result = false;
        });
}

std::shared_ptr<Recordset> CreaRecordsetADO(const QString& sql, Connection& connection)
{
    return platform::guarded(std::shared_ptr<Recordset>(), kErrorContext.closing(QStringLiteral("CreaRecordsetADO")),
                             appTitle(),
                             [&](std::shared_ptr<Recordset>& result) {
                                 if (connection.State() == platform::db::adStateClosed)
                                     connection.Open();
                                 auto rs = std::make_shared<Recordset>();
                                 // A client-side static cursor lets the caller rely on RecordCount
                                 // and move freely in both directions.
                                 rs->setCursorLocation(platform::db::adUseClient);
                                 rs->Open(sql, connection, platform::db::adOpenStatic,
                                          platform::db::adLockOptimistic, platform::db::adCmdText);
                                 // Assigned only after Open returns, so a failure at any earlier
                                 // step leaves the null fallback.
                                 result = rs;
                             });
}

bool LeeFilasADO(const QString& sql, Connection& connection, const LectorFilas& fila)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("CreaRecordsetADO")), appTitle(),
                             [&](bool& leido) {
                                 if (connection.State() == platform::db::adStateClosed)
                                     connection.Open();
                                 connection.queryRows(sql, fila);
                                 // Set whenever queryRows returns without throwing, even when fila
                                 // stopped the read early.
                                 leido = true;
                             });
}

Variant DLookup(const QString& field, const QString& table, const QString& criterion)
{
    return platform::guarded(Variant::null(), kErrorContext.closing(QStringLiteral("DLookup")), appTitle(),
                             [&](Variant& result) {
        // Reset to Null, so a query that matches no row answers Null.
        result = Variant::null();
        LookupConnection connection;
        const QString sql = QStringLiteral("Select ") + field + QStringLiteral(" from ") + table + QStringLiteral(" ")
            + condition(criterion) + QStringLiteral(";");
        std::shared_ptr<Recordset> rs = DataEnv::TARVO().Execute(sql);
        // Only the first column of the first row is read; when several rows match, the first one
        // fetched wins.
        if (rs->RecordCount() > 0)
            result = rs->value(0);
        rs->Close();
        // Skipped when an exception is thrown above, which is why an error leaves the connection
        // open.
        connection.closeIfOpened();
    });
}

std::int32_t DCount(const QString& field, const QString& table, const QString& criterion)
{
    return platform::guarded(std::int32_t(0), kErrorContext.closing(QStringLiteral("DCount")), appTitle(),
                             [&](std::int32_t& result) {
        LookupConnection connection;
        // field is only selected, so "*" counts every matching row.
        const QString sql = QStringLiteral("Select ") + field + QStringLiteral(" from ") + table + condition(criterion)
            + QStringLiteral(";");
        std::shared_ptr<Recordset> rs = DataEnv::TARVO().Execute(sql);
        if (rs->RecordCount() > 0) {
            // Moving to the last row fetches all of them before RecordCount is read. With no rows
            // the move is skipped and the result stays 0.
            rs->MoveLast();
            result = rs->RecordCount();
        }
        rs->Close();
        connection.closeIfOpened();
    });
}

std::optional<std::int32_t> CuentaFilas(const QString& field, const QString& table, const QString& criterion,
                                        const QString& procedureClosingText)
{
    // Uses the caller's closing text, so a failure is reported under the caller's procedure name.
    return platform::guarded(std::optional<std::int32_t>(), procedureClosingText, appTitle(),
                             [&](std::optional<std::int32_t>& result) {
                                 LookupConnection connection;
                                 const QString sql = QStringLiteral("Select ") + field + QStringLiteral(" from ") + table
                                     + condition(criterion) + QStringLiteral(";");
                                 std::shared_ptr<Recordset> rs = DataEnv::TARVO().Execute(sql);
                                 const std::int32_t n = rs->RecordCount();
                                 rs->Close();
                                 connection.closeIfOpened();
                                 // Assigned only as the last step, so any exception above leaves
                                 // nullopt, while a query that matches no rows answers 0.
                                 result = n;
                             });
}

Variant DMax(const QString& field, const QString& table, const QString& criterion)
{
    // The fallback of 0 is what an error yields. A MAX query returns one row even when nothing
    // matches, and the value in that row is Null.
    return platform::guarded(Variant(std::int16_t(0)), kErrorContext.closing(QStringLiteral("DMax")), appTitle(),
                             [&](Variant& result) {
                                 LookupConnection connection;
                                 const QString sql = QStringLiteral("Select MAX(") + field + QStringLiteral(") from ")
                                     + table + QStringLiteral(" ") + condition(criterion) + QStringLiteral(";");
                                 std::shared_ptr<Recordset> rs = DataEnv::TARVO().Execute(sql);
                                 if (rs->RecordCount() > 0) {
                                     rs->MoveFirst();
                                     result = rs->value(0);
                                 }
                                 rs->Close();
                                 connection.closeIfOpened();
                             });
}

std::int32_t IdExiste(const Variant& value, const QString& table, const QString& field, const QString& typeName)
{
    const QString closingText = kErrorContext.closing("IdExiste", platform::Article::De);
    return platform::guarded(std::int32_t(0), closingText, appTitle(), [&](std::int32_t& result) {
        QString criterion;
        // Numeric types are compared unquoted; for example, value 17 as "Long" on field ID gives
        // "ID=17".
        if (typeName == QLatin1String("Long") || typeName == QLatin1String("Integer")
            || typeName == QLatin1String("Double") || typeName == QLatin1String("Single")) {
            criterion = field + QStringLiteral("=") + plainNumber(value);
        } else if (typeName == QLatin1String("String")) {
            criterion = field + QStringLiteral("=") + platform::db::textLiteral(platform::CStr(value));
        } else if (typeName == QLatin1String("Date")) {
            // Dates are formatted with "ddddd" and then compared as a text literal.
            criterion = field + QStringLiteral("=") + platform::db::textLiteral(platform::Format(Variant(platform::CDate(value)),
                                                                               QStringLiteral("ddddd")));
        } else {
            platform::MsgBox(QStringLiteral("Error: No se ha definido el tipo de dato (en procedimiento IdExiste() "
                                            "del Módulo FBDatos)."),
                             platform::mb::Critical | platform::mb::OKOnly, appTitle());
            // An unknown typeName shows the box and answers without running any lookup.
            return;
        }
        // Any non-Null value means a row matched. Because DLookup answers Null after its own
        // error, a failed lookup reads as not found.
        if (!DLookup(field, table, criterion).isNull())
            result = 1;
    });
}

std::int16_t BuscarEnRs(const QString& criterion, Recordset& recordset)
{
    return platform::guarded(std::int16_t(0), kErrorContext.closing(QStringLiteral("BuscarEnRs")), appTitle(),
                             [&](std::int16_t& result) {
                                 // An empty recordset only shows the message and answers 0.
                                 if (recordset.RecordCount() == 0) {
                                     mensajes().MsjBus_NoExistenRegistrosParaBusqueda();
                                     return;
                                 }
                                 // The search works on a clone, so the recordset's own filter is
                                 // left untouched, and the clone's bookmarks are used to position
                                 // the original.
                                 std::shared_ptr<Recordset> clone = recordset.Clone();
                                 QString filter = platform::CStr(recordset.Filter());
                                 // An existing filter of more than two characters is kept and
                                 // combined with the criterion; for example, "A=1" and "B=2" give
                                 // "A=1 AND B=2". A shorter filter text, such as an empty one, is
                                 // replaced by the criterion.
                                 filter = filter.size() > 2 ? filter + QStringLiteral(" AND ") + criterion : criterion;
                                 clone->setFilter(Variant(filter));
                                 // The answer is the number of matching rows, narrowed to 16 bits
                                 // by CInt.
                                 result = platform::CInt(Variant(clone->RecordCount()));
                                 const std::int16_t n = result;
                                 if (n == 0) {
                                     mensajes().MsjBus_RegistroNoEncontrado();
                                 } else {
                                     // The original recordset is placed on the first match before
                                     // any question is asked.
                                     recordset.setBookmark(clone->Bookmark());
                                     std::int16_t step = 1;
                                     // Example with n = 3: the recordset starts on match 1, the
                                     // user is asked with (3, 1) and it moves to match 2, then
                                     // asked with (3, 2) and it moves to match 3. The loop stops
                                     // early on any answer other than Yes or when the clone
                                     // reaches EOF.
                                     while (step < n) {
                                         if (clone->isEOF())
                                             break;
                                         if (mensajes().MsjBus_IrAlSiguienteRegistro(n, step) != platform::mb::Yes)
                                             break;
                                         clone->MoveNext();
                                         recordset.setBookmark(clone->Bookmark());
                                         ++step;
                                     }
                                 }
                                 // Only the clone is closed; the original stays on the last match
                                 // it was moved to.
                                 clone->Close();
                             });
}

// --- Domain lookups and checks ---------------------------------------------

QString CriterioEmpresaContrato(const QString& company, const QString& contract, const QString& table)
{
    // A table name is added as a qualifier in front of both columns.
    const QString prefix = table.isEmpty() ? QString() : table + QLatin1Char('.');
    return prefix + QStringLiteral("COD_EMPRESA=") + platform::db::textLiteral(company) + QStringLiteral(" AND ") + prefix
           + QStringLiteral("COD_CTO=") + platform::db::textLiteral(contract);
}

namespace {

// The criterion of the invoice counts; values as text literals.
QString invoiceCriterion(const QString& company, const QString& contract, std::int16_t year, const QString* nif,
                         std::int32_t userCode)
{
    QString criterion = CriterioEmpresaContrato(company, contract);
    // Year 0 adds " AND 1=1", so the criterion has the same shape with or without a year.
    criterion += year != 0 ? QStringLiteral(" AND ANYO_FACTPAG=") + QString::number(year) : QStringLiteral(" AND 1=1");
    // A null pointer and an empty NIF both leave out the NIF condition. For example, with no NIF
    // and user code 7 the criterion ends "AND 1=1 AND COD_USU=7".
    if (nif && !nif->isEmpty())
        criterion += QStringLiteral(" AND NIF_PAG=") + platform::db::textLiteral(*nif);
    if (userCode != 0)
        criterion += QStringLiteral(" AND COD_USU=") + QString::number(userCode);
    return criterion;
}

// A 32-bit count that reports its own failure (nullopt).
std::optional<std::int32_t> countFor(const QString& table, const QString& criterion, const QString& procedure)
{
    // Counts rows through the COD_EMPRESA column, with a closing text that names the calling
    // procedure.
    return CuentaFilas(QStringLiteral("COD_EMPRESA"), table, criterion,
                       kErrorContext.closing(procedure, platform::Article::De, false));
}

const QString kCannotDelete =
    QStringLiteral("No es posible eliminar el Usuario seleccionado porque la Base de Datos tiene:");

QString invoicesLine(std::int32_t n)
{
    // The singular wording is used only for exactly 1; callers pass nonzero counts only.
    return QStringLiteral("    ") + QString::number(n)
        + (n == 1 ? QStringLiteral(" Factura viculada") : QStringLiteral(" Facturas viculadas"));
}

QString linesLine(std::int32_t n)
{
    return QStringLiteral("    ") + QString::number(n)
        + (n == 1 ? QStringLiteral(" Detalle de Factura viculado") : QStringLiteral(" Detalles de Factura viculados"));
}

} // namespace

QString OBJ_CTOdeContrato(const QString& company, const QString& contract)
{
    // This routine has no guard of its own. Errors are reported inside DLookup, whose Null answer
    // nzText turns into text.
    return platform::nzText(DLookup(QStringLiteral("OBJ_CTO"), QStringLiteral("CONTRATOS"),
                               CriterioEmpresaContrato(company, contract)));
}

QString NIF_CLIENTEdeCOD_CTO(const QString& company, const QString& contract)
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("NIF_CLIENTEdeCOD_CTO")), appTitle(),
                             [&](QString& result) {
                                 result = platform::nzText(DLookup(QStringLiteral("NIF_CLIENTE"), QStringLiteral("CONTRATOS"),
                                                              CriterioEmpresaContrato(company, contract)));
                             });
}

std::int16_t TIPONUMFACT_FACTdeContrato(const QString& company, const QString& contract)
{
    return platform::guarded(std::int16_t(0), kErrorContext.closing(QStringLiteral("TIPONUMFACT_FACTdeContrato")),
                             appTitle(),
                             [&](std::int16_t& result) {
                                 // Nz maps a Null answer, such as for a missing contract, to 0
                                 // before CInt narrows the value.
                                 result = platform::CInt(tarvolib::clsFGen().Nz(
                                     DLookup(QStringLiteral("TIPONUMFACT_CTO"), QStringLiteral("CONTRATOS"),
                                             CriterioEmpresaContrato(company, contract)),
                                     Variant(std::int16_t(0))));
                             });
}

QString NOMBRE_EMPRESAdeCOD_EMPRESA(const QString& company)
{
    return platform::nzText(DLookup(QStringLiteral("NOMBRE_EMPRESA"), QStringLiteral("EMPRESAS"),
                               QStringLiteral("COD_EMPRESA=") + platform::db::textLiteral(company)));
}

QString GrupoDeUsuario()
{
    return Sesion::Grupo();
}

QString BancoNombreDeCódigo(const QString& bank)
{
    return platform::guarded(QString(),
                             kErrorContext.closing(QStringLiteral("BancoNombreDeCódigo"), platform::Article::De,
                                                   false), appTitle(),
                             [&](QString& result) {
                                 // ID_BANCO is compared as a text literal.
                                 result = platform::nzText(DLookup(QStringLiteral("TXT_BANCO"), QStringLiteral("BANCOS"),
                                                              QStringLiteral("ID_BANCO=") + platform::db::textLiteral(bank)));
                             });
}

QString BancoNombreCortoDeCódigo(const QString& bank)
{
    return platform::guarded(QString(),
                             kErrorContext.closing(QStringLiteral("BancoNombreCortoDeCódigo"), platform::Article::De,
                                                   false), appTitle(),
                             [&](QString& result) {
                                 result = platform::nzText(DLookup(QStringLiteral("CORTO_BANCO"), QStringLiteral("BANCOS"),
                                                              QStringLiteral("ID_BANCO=") + platform::db::textLiteral(bank)));
                             });
}

QString PagadorDeNIF(const QString& company, const QString& contract, const QString& nif)
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("PagadorDeNIF")), appTitle(),
                             [&](QString& result) {
        result = platform::nzText(DLookup(
            QStringLiteral("[APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & ', ' & "
                           "[NOMBRE_PAG]"),
            QStringLiteral("PAGADORES"),
            CriterioEmpresaContrato(company, contract) + QStringLiteral(" AND NIF_PAG=") + platform::db::textLiteral(nif)));
    });
}

QString SiguienteCOD_USU(const QString& table, const QString& codeColumn, const QString& company,
                         const QString& contract, const QString& format)
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("SiguienteCOD_USU")), appTitle(),
                             [&](QString& result) {
        result.clear();
        const QString criterion = CriterioEmpresaContrato(company, contract);
        // The row count decides between the two paths: following the highest existing code, or
        // starting from the contract's prefix.
        const std::int32_t rows = DCount(codeColumn, table, criterion);
        std::int32_t next = 0;
        if (rows > 0) {
            const std::int32_t highest = platform::CLng(DMax(codeColumn, table, criterion));
            // Checked before adding 1 so that the increment cannot overflow; otherwise, for
            // example, a highest code of 30012 gives 30013.
            if (highest == std::numeric_limits<std::int32_t>::max())
                throw platform::VbError(platform::vberr::Overflow);
            next = highest + 1;
        } else {
            const std::int32_t prefix =
                platform::CLng(DLookup(QStringLiteral("PREFIJOCODUSU_CTO"), QStringLiteral("CONTRATOS"), criterion));
            // Computed in 64 bits and then range-checked; for example, prefix 3 gives 30001, and a
            // prefix large enough to leave the 32-bit range raises Overflow.
            const qint64 code = static_cast<qint64>(prefix) * 10000 + 1;
            if (code > std::numeric_limits<std::int32_t>::max() || code < std::numeric_limits<std::int32_t>::min())
                throw platform::VbError(platform::vberr::Overflow);
            next = static_cast<std::int32_t>(code);
        }
        // With a format such as "000000", the code 30001 becomes "030001"; with an empty format it
        // becomes plain digits.
        result = format.isEmpty() ? QString::number(next) : platform::Format(Variant(static_cast<int>(next)), format);
    });
}

void CargaMargenesInformeDeContrato(const QString& layout, const QString& company, const QString& contract,
                                    std::int32_t& topMargin, std::int32_t& leftMargin, std::int32_t defaultTop,
                                    std::int32_t defaultLeft)
{
    // The defaults are written first, so both outputs hold them whenever the code below fails or
    // does not apply.
    topMargin = defaultTop;
    leftMargin = defaultLeft;
    // The margins are read into locals and copied out only on success, so a failure after the top
    // margin has been read leaves both outputs at their defaults.
    std::int32_t top = defaultTop;
    std::int32_t left = defaultLeft;
    const bool ok = platform::guarded(kErrorContext.closing(QStringLiteral("CargaMargenesInformeDeContrato")),
                                      appTitle(), [&] {
        if (layout != QLatin1String("DRFacturasPagador2"))
            return;
        const QString base = CriterioEmpresaContrato(company, contract) + QStringLiteral(" AND COD_CTOOPC=");
        const QString topCriterion = base + platform::db::textLiteral(QStringLiteral("DRFacturasPagador2_MARGENSUP"));
        // Checked with DCount first, so a contract without this option keeps the default instead
        // of converting a Null value.
        if (DCount(QStringLiteral("*"), QStringLiteral("CONTRATOS_OPCIONES"), topCriterion) > 0)
            top = platform::CLng(DLookup(QStringLiteral("VALOR_CTOOPC"), QStringLiteral("CONTRATOS_OPCIONES"),
                                         topCriterion));
        const QString leftCriterion = base + platform::db::textLiteral(QStringLiteral("DRFacturasPagador2_MARGENIZQ"));
        if (DCount(QStringLiteral("*"), QStringLiteral("CONTRATOS_OPCIONES"), leftCriterion) > 0)
            left = platform::CLng(DLookup(QStringLiteral("VALOR_CTOOPC"), QStringLiteral("CONTRATOS_OPCIONES"),
                                          leftCriterion));
    });
    if (ok) {
        topMargin = top;
        leftMargin = left;
    }
}

std::int32_t ExistenFacturas(const QString& company, const QString& contract, std::int16_t year, const QString& nif,
                             std::int32_t userCode)
{
    const QString closingText = kErrorContext.closing(QStringLiteral("ExistenFacturas"), platform::Article::De, false);
    return platform::guarded(std::int32_t(0), closingText, appTitle(), [&](std::int32_t& result) {
        // A year of 0, an empty NIF or a user code of 0 drops that condition.
        result = DCount(QStringLiteral("COD_EMPRESA"), QStringLiteral("FACTURAS_PAGADORES"),
                        invoiceCriterion(company, contract, year, &nif, userCode));
    });
}

std::int32_t ExistenFacturasDetalles(const QString& company, const QString& contract, std::int16_t year,
                                     std::int32_t userCode)
{
    const QString closingText = kErrorContext.closing(QStringLiteral("ExistenFacturasDetalles"), platform::Article::De,
                                                      false);
    return platform::guarded(std::int32_t(0), closingText, appTitle(), [&](std::int32_t& result) {
        // No NIF is passed, so only company, contract, year and user filter the detail rows.
        result = DCount(QStringLiteral("COD_EMPRESA"), QStringLiteral("FACTURAS_PAGADORES_DETALLES"),
                        invoiceCriterion(company, contract, year, nullptr, userCode));
    });
}

bool EsPosibleEliminarPagador(const QString& company, const QString& contract, const QString& nif)
{
    const QString procedure = QStringLiteral("EsPosibleEliminarPagador");
    return platform::guarded(false, kErrorContext.closing(procedure, platform::Article::De, false), appTitle(),
                             [&](bool& result) {
        // Only company, contract and NIF filter the count, because year 0 and user code 0 drop
        // those conditions.
        const std::optional<std::int32_t> n = countFor(QStringLiteral("FACTURAS_PAGADORES"),
                                                       invoiceCriterion(company, contract, 0, &nif, 0), procedure);
        // A failed count has already been reported by CuentaFilas, and the answer stays false.
        if (!n)
            return;
        if (*n == 0) {
            result = true;
            return;
        }
        // The box shows the refusal text, a blank line, then the invoice count line.
        platform::MsgBox(kCannotDelete + QStringLiteral("\r\r") + invoicesLine(*n),
                         platform::mb::Critical | platform::mb::OKOnly, appTitle());
    });
}

bool EsPosibleEliminarUsuario(const QString& company, const QString& contract, std::int32_t userCode)
{
    const QString procedure = QStringLiteral("EsPosibleEliminarUsuario");
    return platform::guarded(false, kErrorContext.closing(procedure, platform::Article::De, false), appTitle(),
                             [&](bool& result) {
        // An empty NIF drops the NIF condition, just as a null pointer does.
        const QString empty;
        const std::optional<std::int32_t> invoices = countFor(
            QStringLiteral("FACTURAS_PAGADORES"), invoiceCriterion(company, contract, 0, &empty, userCode), procedure);
        if (!invoices)
            return;
        // The detail lines are counted only after the invoice count has succeeded.
        const std::optional<std::int32_t> lines =
            countFor(QStringLiteral("FACTURAS_PAGADORES_DETALLES"),
                     invoiceCriterion(company, contract, 0, nullptr, userCode), procedure);
        if (!lines)
            return;
        if (*invoices == 0 && *lines == 0) {
            result = true;
            return;
        }
        // Each nonzero count goes on its own line after the blank line; for example, 0 invoices
        // and 4 detail lines show only the line for the details.
        QString text = kCannotDelete + QStringLiteral("\r");
        if (*invoices != 0)
            text += QStringLiteral("\r") + invoicesLine(*invoices);
        if (*lines != 0)
            text += QStringLiteral("\r") + linesLine(*lines);
        platform::MsgBox(text, platform::mb::Critical | platform::mb::OKOnly, appTitle());
    });
}

} // namespace app::FBDatos
