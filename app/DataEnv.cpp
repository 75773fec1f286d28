/*
 * Builds, once per process, the catalogue of named commands over the TARVO connection and opens
 * them by name. build() registers tables, Jet SQL queries, crosstabs, hierarchies described as
 * Group/Relate trees and the parameter queries read from parameter_queries.sql. Each command gets
 * a fresh closed recordset, and contracts, service users and application users also get a listener
 * that applies a rule to edited rows. state() installs the per-connection schema setup before the
 * catalogue is first built. Hierarchy entries keep their builder, so report windows can swap the
 * inner or chapter statement and rebuild the tree for the next Open; Reset closes everything and
 * builds the catalogue anew.
 */
#include "app/DataEnv.h"

#include "app/AppTitle.h"
#include "app/BaseExactaDeLineas.h"
#include "app/Globales.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RecordsetEvents.h"
#include "schema/ChangeLog.h"
#include "schema/ChangeLogTrim.h"
#include "schema/DatabaseBuilder.h"
#include "schema/RemesasEnCurso.h"

#include <QRegularExpression>
#include <functional>
#include <map>

namespace app::DataEnv {

namespace {

using platform::Variant;
using platform::db::AggregateFunction;
using platform::db::HierarchyCommand;
using platform::db::Recordset;
namespace db = platform::db;

// --- Event handlers ---------------------------------------------------------

void showHandlerError(const std::exception& error)
{
    // Converts the exception to a VbError and shows its number and description, so a failing
    // handler reports and returns instead of letting the exception leave the recordset's event.
    const platform::VbError vb = platform::asVbError(error);
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(vb.number()) + QStringLiteral("\r") + vb.description(),
                     platform::mb::Exclamation | platform::mb::OKOnly, appTitle());
}

// True only when the value is neither Null nor empty in the Variant's sense.
bool isNotNull(const Variant& value)
{
    return !value.isNull() && !value.isEmpty();
}

// A contract made active again loses its state date.
class ContractsHandler : public db::RecordsetListener {
public:
    void RecordChangeComplete(db::EventReasonEnum reason, int, const platform::VbError*, db::EventStatusEnum&,
                              Recordset& rs) override
    {
        // Only completed updates matter. busy_ stops recursion: the Update below completes another
        // update on the same recordset, which re-enters this handler while busy_ is set and
        // returns at once.
        if (reason != db::adRsnUpdate || busy_)
            return;
        busy_ = true;
        try {
            // For example, a contract saved with ESTADO_CTO "A" and a FECEST_CTO gets FECEST_CTO
            // cleared and is saved again; one whose FECEST_CTO is already Null is left alone, so
            // no second write happens.
            if (rs.value(QStringLiteral("ESTADO_CTO")) == Variant("A")
                && isNotNull(rs.value(QStringLiteral("FECEST_CTO")))) {
                rs.setValue(QStringLiteral("FECEST_CTO"), Variant::null());
                rs.Update();
            }
        } catch (const std::exception& error) {
            showHandlerError(error);
        }
        // Reached after the body or after a reported std::exception, so the handler reacts again
        // to the next update.
        busy_ = false;
    }

private:
    bool busy_ = false;
};

// A service user back in "A" loses the leaving date and reason.
class UsersHandler : public db::RecordsetListener {
public:
    void RecordChangeComplete(db::EventReasonEnum reason, int, const platform::VbError*, db::EventStatusEnum&,
                              Recordset& rs) override
    {
        if (reason != db::adRsnUpdate || busy_)
            return;
        busy_ = true;
        try {
            if (rs.value(QStringLiteral("EST_USU")) == Variant("A")) {
                // Records whether either column was cleared, so the row is written at most once,
                // and not at all when both are already empty.
                bool changed = false;
                if (isNotNull(rs.value(QStringLiteral("FBAJA_USU")))) {
                    rs.setValue(QStringLiteral("FBAJA_USU"), Variant::null());
                    changed = true;
                }
                if (isNotNull(rs.value(QStringLiteral("COD_MOTBAJA")))) {
                    rs.setValue(QStringLiteral("COD_MOTBAJA"), Variant::null());
                    changed = true;
                }
                if (changed)
                    rs.Update();
            }
        } catch (const std::exception& error) {
            showHandlerError(error);
        }
        busy_ = false;
    }

private:
    bool busy_ = false;
};

// No field of the "admin" row (any case) may change.
class ApplicationUsersHandler : public db::RecordsetListener {
public:
    void WillChangeField(int, const std::vector<db::Field>&, db::EventStatusEnum& status, Recordset& rs) override
    {
        // Column 0 of the current row is compared lowercased, so "Admin" and "ADMIN" are protected
        // too; a value that is not a string, such as Null, never blocks the change.
        const Variant name = rs.value(0);
        if (name.type() == platform::VarType::String && name.stringValue().toLower() == QLatin1String("admin"))
            status = db::adStatusCancel;
    }
};

// --- The catalogue ---------------------------------------------------------

struct Entry {
    // Declared first so that it outlives the recordset listening to it.
    std::unique_ptr<db::RecordsetListener> handler;
    // The command whose recordset the handler listens to; the entry owns both.
    Command command;
    // Hierarchies: the tree from the inner (level-2) statement.
    std::function<HierarchyCommand(const QString&)> build;
    // The catalogue's inner statement, put back by restoreHierarchySource after a window replaced
    // it.
    QString defaultInner;
    // Hierarchies whose related chapter has a statement of its own: the tree
    // from the inner and the chapter statements, and the chapter's one.
    std::function<HierarchyCommand(const QString&, const QString&)> buildWithChapter;
    QString defaultChapter;
    // The chapter statement now in use, passed to buildWithChapter on every rebuild;
    // restoreHierarchySource resets it to defaultChapter.
    QString chapter;
};

// The single process-wide instance lives in state(). entries is looked up by name, and order keeps
// registration order for commandNames.
struct State {
    db::Connection connection;
    std::map<QString, Entry> entries;
    QStringList order;
};

// Turns (aggregate name, column) pairs into Sum aggregates, keeping the given order.
std::vector<db::HierarchyAggregate> sums(const std::vector<std::pair<const char*, const char*>>& pairs)
{
    std::vector<db::HierarchyAggregate> out;
    for (const auto& [name, column] : pairs)
        out.push_back({QString::fromUtf8(name), AggregateFunction::Sum, QString::fromUtf8(column)});
    return out;
}

// A subtotal printed with three decimals: the exact base of the lines as
// priced (their price, units, VAT rate, exempt and VAT-included columns),
// placed second as the sums of IMPORTE stood.
std::vector<db::HierarchyAggregate> withExactBase(std::vector<db::HierarchyAggregate> aggregates,
                                                  const QStringList& pricedColumns)
{
    // For example, sums for ST_NUNID, ST_IVA and ST_TOTAL become ST_NUNID, ST_IMPORTE, ST_IVA,
    // ST_TOTAL. The list needs at least one aggregate for this insert position.
    aggregates.insert(aggregates.begin() + 1, baseExactaDeLineas(QStringLiteral("ST_IMPORTE"), pricedColumns));
    return aggregates;
}

QStringList columns(const char* text)
{
    // Splits on commas and strips every whitespace character from each name, so "COD_EMPRESA,
    // COD_CTO," gives COD_EMPRESA and COD_CTO. Empty pieces are dropped, so a trailing comma adds
    // nothing.
    return QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts).replaceInStrings(
        QRegularExpression(QStringLiteral("\\s")), QString());
}

// Relation keys where parent and child use the same column name. CONS_INF_RELACIONFACTURASPAGADOR
// spells its pairs out instead, because ANYO_FACT maps to ANYO_FACTPAG there.
std::vector<std::pair<QString, QString>> sameKeys(const char* text)
{
    std::vector<std::pair<QString, QString>> out;
    for (const QString& c : columns(text))
        out.emplace_back(c, c);
    return out;
}

QString selectAll(const char* view)
{
    return QStringLiteral("SELECT * FROM ") + QString::fromUtf8(view);
}

// The remittance parameter queries of the schema, by name, with their
// parameter names in order.
std::map<QString, std::pair<QString, QStringList>> parameterQueries()
{
    std::map<QString, std::pair<QString, QStringList>> out;
    const QString text = schema::sqlFile(QStringLiteral("parameter_queries.sql"));
    const QString marker = QStringLiteral("\n-- name: ");
    // Each query is a block: a "-- name: X" line preceded by a newline, then a "-- parameters: a,
    // b" line, then the SQL up to the next ';', which is left out.
    qsizetype at = text.indexOf(marker);
    while (at >= 0) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), at + 1);
        const QString name = text.mid(at + marker.size(), lineEnd - at - marker.size()).trimmed();
        const QString paramMarker = QStringLiteral("\n-- parameters: ");
        const qsizetype p = text.indexOf(paramMarker, lineEnd);
        const qsizetype pEnd = text.indexOf(QLatin1Char('\n'), p + 1);
        // Parameter names are split on commas and trimmed, keeping the file's order in
        // parameterNames.
        QStringList params = text.mid(p + paramMarker.size(), pEnd - p - paramMarker.size()).split(QLatin1Char(','));
        for (QString& param : params)
            param = param.trimmed();
        const qsizetype end = text.indexOf(QLatin1Char(';'), pEnd);
        QString sql = text.mid(pEnd + 1, end - pEnd - 1);
        // A repeated name keeps the later block.
        out[name] = {sql, params};
        // The search for the next block resumes after this block's ';'.
        at = text.indexOf(marker, end);
    }
    return out;
}

void add(State& state, Command command, std::unique_ptr<db::RecordsetListener> handler = nullptr)
{
    Entry entry;
    // Every command starts with its own closed recordset, so rs(name) is usable before Open.
    // Hierarchy and Parameterised opens later replace this object.
    command.recordset = std::make_shared<Recordset>();
    if (handler)
        command.recordset->addListener(handler.get());
    entry.handler = std::move(handler);
    entry.command = std::move(command);
    // A repeated name would be listed twice in order while its map entry is replaced.
    state.order << entry.command.name;
    state.entries[entry.command.name] = std::move(entry);
}

void addTable(State& state, const char* name, bool updatable, std::unique_ptr<db::RecordsetListener> handler = nullptr)
{
    Command c;
    c.name = QString::fromUtf8(name);
    c.kind = CommandKind::Table;
    // A table command's source is its own name, opened later with adCmdTable.
    c.source = c.name;
    c.updatable = updatable;
    add(state, std::move(c), std::move(handler));
}

void addSql(State& state, const char* name, const QString& sql, bool updatable,
            std::unique_ptr<db::RecordsetListener> handler = nullptr, CommandKind kind = CommandKind::Sql)
{
    Command c;
    c.name = QString::fromUtf8(name);
    c.kind = kind;
    c.source = sql;
    c.updatable = updatable;
    add(state, std::move(c), std::move(handler));
}

void addHierarchy(State& state, const char* name, const char* inner,
                  std::function<HierarchyCommand(const QString&)> build, int cache = 100, int timeout = 30)
{
    Command c;
    c.name = QString::fromUtf8(name);
    c.kind = CommandKind::Hierarchy;
    c.cacheSize = cache;
    c.CommandTimeout = timeout;
    // The inner statement is "SELECT * FROM " plus the inner view, and the tree is built from it
    // at once, so Open needs nothing more.
    c.source = selectAll(inner);
    c.tree = build(c.source);
    add(state, std::move(c));
    // Looked up again because add moved the entry into the map. The builder is kept to rebuild the
    // tree when a window swaps the inner statement, and defaultInner is kept so it can be
    // restored.
    Entry& entry = state.entries[QString::fromUtf8(name)];
    entry.build = std::move(build);
    entry.defaultInner = entry.command.source;
}

// Top-level grouping columns for CONS_INF_FACTURASPAGADOR; each distinct combination of them forms
// one group.
const char* const kInvoiceCompanyBlock =
    "COD_EMPRESA, LOGO, NOMBRE_EMPRESA, CIF_EMPRESA, DOMICILIO_EMPRESA, LOCALIDAD_EMPRESA, CP_EMPRESA,"
    "TIPODOMICILIO2_EMPRESA, DOMICILIO2_EMPRESA, LOCALIDAD2_EMPRESA, CP2_EMPRESA, PROVINCIA2_EMPRESA,"
    "TLF2_1_EMPR, TLF2_2_EMPR, FAX2_EMPR, REGMERC_EMPRESA, PIE, PROVINCIA_EMPRESA, PROV_EMPRESA, TFNOS_EMPR,"
    "TLF1_EMPRESA, TLF2_EMPRESA, FAX_EMPRESA, EMAIL_EMPRESA, WEB_EMPRESA, COD_CTO, AÑOP_FACT, ANYO_FACTPAG,"
    "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT, NUMFACTUR, NIF_PAG, NOMBRE_CLIENTE";

// Top-level grouping columns for CONS_INF_FACTURASCLIENTE, used the same way.
const char* const kClientInvoiceBlock =
    "COD_EMPRESA, LOGO, NOMBRE_EMPRESA, CIF_EMPRESA, DOMICILIO_EMPRESA, LOCALIDAD_EMPRESA, CP_EMPRESA,"
    "PROVINCIA_EMPRESA, PROV_EMPRESA, TFNOS_EMPR, TLF1_EMPRESA, TLF2_EMPRESA, FAX_EMPRESA, EMAIL_EMPRESA,"
    "WEB_EMPRESA, TIPODOMICILIO2_EMPRESA, DOMICILIO2_EMPRESA, LOCALIDAD2_EMPRESA, CP2_EMPRESA,"
    "PROVINCIA2_EMPRESA, TLF2_1_EMPR, TLF2_2_EMPR, FAX2_EMPR, REGMERC_EMPRESA, AÑOP_FACT, PIE, CCC_EMPRESA,"
    "NOMBRE_CLIENTE, DESCRIPCION_FACT, PERIODOFACT, FECINI_FACT, FECFIN_FACT, COD_CTO, ANYO_FACTCLI,"
    "NUMFACT_FACTCLI, TFACT_FACTCLI, NUM_FACT, NUMFACTUR, FECEMI_FACTCLI, NIF_FACTCLI, PRECIOIVAINC_FACT,"
    "NOTA_FACTCLI";

void build(State& state)
{
    using db::Flat;
    using db::Group;
    using db::Relate;
    using db::Relation;

    // Registration order here is the order commandNames returns.
    addTable(state, "FACTURAS_PAGADORES", true);
    addTable(state, "USUS_APLI", true, std::make_unique<ApplicationUsersHandler>());
    addSql(state, "ESTADOS_FACTURAS", QStringLiteral("SELECT * FROM ESTADOS_FACTURAS ORDER BY ORDEN_ESTADOFACT"),
           false);
    addSql(state, "ESTADOS_RECIBOS", QStringLiteral("SELECT * FROM ESTADOS_RECIBOS ORDER BY ORDEN_ESTADOREC"), false);
    addSql(state, "CONS_FACTURACIONLISTA", QStringLiteral("SELECT * FROM CONS_FACTURACIONLISTA ORDER BY NUMERO_FACT"),
           true);
    // The IN list fixes the twelve month columns and their order, months without rows included,
    // and SumaDeTOTAL1 carries each row's total.
    addSql(state, "CONS_INF_FACTURACION_TOTALES_RC_MESES",
           QStringLiteral("TRANSFORM Sum(TOTAL) AS SumaDeTOTAL "
                          "SELECT COD_EMPRESA, NOMBRE_EMPRESA, NOMBRE_CLIENTE, COD_CTO, [AÑOP_FACT], "
                          "Sum(TOTAL) AS SumaDeTOTAL1 "
                          "FROM CONS_INF_FACTURACION_TOTALES "
                          "GROUP BY COD_EMPRESA, NOMBRE_EMPRESA, NOMBRE_CLIENTE, COD_CTO, [AÑOP_FACT] "
                          "PIVOT NOMBRE_MESC2 IN ('ENE','FEB','MAR','ABR','MAY','JUN','JUL','AGO','SEP','OCT',"
                          "'NOV','DIC')"),
           false, nullptr, CommandKind::Crosstab);
    // Same shape with one column per listed invoice state. The inner SELECT exposes TOTAL as
    // IMPORTE_TOTAL, which is summed both per state and into the row's TOTAL.
    addSql(state, "CONS_INF_FACTURACIONCONIMPORTE_RC_ESTADO",
           QStringLiteral("TRANSFORM Sum(IMPORTE_TOTAL) AS SumaDeTOTAL "
                          "SELECT COD_EMPRESA, NOMBRE_EMPRESA, NOMBRE_CLIENTE, COD_CTO, [AÑOP_FACT], ANYO_FACTPAG, "
                          "MES_FACT, DESCRIPCION_FACT, PERIODOFACT, NUM_FACT, Sum(IMPORTE_TOTAL) AS TOTAL "
                          "FROM (SELECT *, TOTAL AS IMPORTE_TOTAL FROM CONS_INF_FACTURASPAGADORCONIMPORTES) AS Q "
                          "GROUP BY COD_EMPRESA, NOMBRE_EMPRESA, NOMBRE_CLIENTE, COD_CTO, [AÑOP_FACT], ANYO_FACTPAG, "
                          "MES_FACT, DESCRIPCION_FACT, PERIODOFACT, NUM_FACT "
                          "ORDER BY [AÑOP_FACT], ANYO_FACTPAG, MES_FACT "
                          "PIVOT LIT_ESTADOFACT IN ('PENDIENTE','EMITIDA','PRESENTADA','COBRADA','VENCIDA')"),
           false, nullptr, CommandKind::Crosstab);

    // Three levels: inner invoices grouped by the company block, and each invoice related to its
    // lines grouped per user and invoice with unit, exact-base, VAT and total subtotals. linesSql
    // is the chapter statement that setHierarchySources can replace.
    const auto invoicesWithLines = [](const QString& inner, const QString& linesSql) {
        const HierarchyCommand lines = Group(
            QStringLiteral("CONS_INF_FACTURASPAGADOR_DETALLES"), Flat(linesSql),
            columns("COD_EMPRESA, COD_CTO, ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG,"
                    "COD_USU, USUARIO, NUM_FACT"),
            withExactBase(sums({{"ST_NUNID", "NUNID_FACTPAGDET"}, {"ST_IVA", "IVA"}, {"ST_TOTAL", "TOTAL"}}),
                          columns("PRECUNID_FACTPAGDET, NUNID_FACTPAGDET, TIPOIVA_FACTPAG, EXENTOIVA_FACT,"
                                  "PRECIOIVAINC_FACT")));
        const HierarchyCommand invoices = Relate(
            Flat(inner),
            {Relation(QStringLiteral("CONS_INF_FACTURASPAGADO_GroupUSUARIO"), lines,
                      sameKeys("COD_EMPRESA, COD_CTO, ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG,"
                               "NUMFACTUSU_FACTPAG"))});
        return Group(QStringLiteral("CONS_INF_FACTURASPAGADOR"), invoices, columns(kInvoiceCompanyBlock));
    };
    const QString allLines = selectAll("CONS_INF_FACTURASPAGADOR_DETALLES");
    addHierarchy(
        state, "CONS_INF_FACTURASPAGADOR_Grouping", "CONS_INF_FACTURASPAGADOR",
        [invoicesWithLines, allLines](const QString& inner) { return invoicesWithLines(inner, allLines); }, 200, 120);
    // The entry also gets the two-statement builder. setHierarchySource prefers it, so every later
    // rebuild passes the current chapter, which starts as all lines.
    Entry& invoicesEntry = state.entries[QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping")];
    invoicesEntry.buildWithChapter = invoicesWithLines;
    invoicesEntry.defaultChapter = allLines;
    invoicesEntry.chapter = allLines;

    // Invoices of CONS_INF_FACTURACION related to their payer invoices, and those related to their
    // lines; the lines relation maps ANYO_FACT to ANYO_FACTPAG, the one key whose names differ.
    addHierarchy(state, "CONS_INF_RELACIONFACTURASPAGADOR", "CONS_INF_FACTURACION", [](const QString& inner) {
        const HierarchyCommand invoices = Relate(
            Flat(selectAll("CONS_INF_FACTURACION_FACTURASPAGADOR")),
            {Relation(QStringLiteral("CONS_INF_FACTURPAG_DETALLES"), Flat(selectAll("CONS_INF_FACTURASPAGADOR_DETALLES")),
                      {{QStringLiteral("COD_EMPRESA"), QStringLiteral("COD_EMPRESA")},
                       {QStringLiteral("COD_CTO"), QStringLiteral("COD_CTO")},
                       {QStringLiteral("ANYO_FACT"), QStringLiteral("ANYO_FACTPAG")},
                       {QStringLiteral("NUMFACT_FACTPAG"), QStringLiteral("NUMFACT_FACTPAG")},
                       {QStringLiteral("LETRA_FACTPAG"), QStringLiteral("LETRA_FACTPAG")},
                       {QStringLiteral("NUMFACTUSU_FACTPAG"), QStringLiteral("NUMFACTUSU_FACTPAG")}})});
        return Relate(Flat(inner), {Relation(QStringLiteral("CONS_INF_FACT_FACTURPAG"), invoices,
                                             sameKeys("COD_EMPRESA, COD_CTO, ANYO_FACT, NUM_FACT"))});
    });

    // Client invoices, shaped like the payer ones but with a fixed lines statement, so only
    // setHierarchySource applies here.
    addHierarchy(state, "CONS_INF_FACTURASCLIENTE_Grouping", "CONS_INF_FACTURASCLIENTE", [](const QString& inner) {
        const HierarchyCommand lines = Group(
            QStringLiteral("CONS_INF_FACTURASCLIENTE_DETALLES"), Flat(selectAll("CONS_INF_FACTURASCLIENTE_DETALLES")),
            columns("COD_EMPRESA, COD_CTO, ANYO_FACTCLI, NUM_FACT, NUMFACT_FACTCLI, NIF_FACTCLI, COMEDOR,"
                    "TFACT_FACTCLI"),
            withExactBase(sums({{"ST_NUNID", "NUNID_FACTCLIDET"}, {"ST_IVA", "IVA"}, {"ST_TOTAL", "TOTAL"}}),
                          columns("PRECUNID_FACTCLIDET, NUNID_FACTCLIDET, TIVA_FACT, EXENTOIVA_FACT, PRECIOIVAINC_FACT")));
        const HierarchyCommand invoices =
            Relate(Flat(inner), {Relation(QStringLiteral("CONS_INF_FACTURASCLI_DET_GroupingCOMEDO"), lines,
                                          sameKeys("COD_EMPRESA, COD_CTO, ANYO_FACTCLI, NUMFACT_FACTCLI, TFACT_FACTCLI"))});
        return Group(QStringLiteral("CONS_INF_FACTURASCLIENTE"), invoices, columns(kClientInvoiceBlock));
    });

    // Single-level grouping of the inner rows by company, contract and client columns.
    addHierarchy(state, "CONS_INF_USUARIOS_GENERAL_Grouping", "CONS_INF_USUARIOS_GENERAL", [](const QString& inner) {
        return Group(QStringLiteral("CONS_INF_USUARIOS_GENERAL"), Flat(inner),
                     columns("COD_EMPRESA, COD_CTO, NOMBRE_CLIENTE, NOMBRE_EMPRESA, OBJ_CTO"));
    });
    addHierarchy(state, "CONS_INF_PAGADORES_GENERAL_Grouping", "CONS_INF_PAGADORES_GENERAL", [](const QString& inner) {
        return Group(QStringLiteral("CONS_INF_PAGADORES_GENERAL"), Flat(inner),
                     columns("NOMBRE_EMPRESA, NOMBRE_CLIENTE, OBJ_CTO, COD_EMPRESA, COD_CTO"));
    });
    // Payers related to their users by company, contract and payer NIF, then grouped by company
    // and contract; users is the replaceable chapter statement.
    const auto payersWithUsers = [](const QString& inner, const QString& users) {
        const HierarchyCommand payers =
            Relate(Flat(inner), {Relation(QStringLiteral("CONS_INF_USUARIOS_PARAPAGADORES"), Flat(users),
                                          sameKeys("COD_EMPRESA, COD_CTO, NIF_PAG"))});
        return Group(QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS"), payers,
                     columns("NOMBRE_EMPRESA, NOMBRE_CLIENTE, OBJ_CTO, COD_EMPRESA, COD_CTO"));
    };
    const QString usersOfPayers = selectAll("CONS_INF_USUARIOS_PARAPAGADORES");
    addHierarchy(state, "CONS_INF_PAGADORES_CONUSUARIOS_Grouping", "CONS_INF_PAGADORES_CONUSUARIOS",
                 [payersWithUsers, usersOfPayers](const QString& inner) { return payersWithUsers(inner, usersOfPayers); });
    Entry& payersEntry = state.entries[QStringLiteral("CONS_INF_PAGADORES_CONUSUARIOS_Grouping")];
    payersEntry.buildWithChapter = payersWithUsers;
    payersEntry.defaultChapter = usersOfPayers;
    payersEntry.chapter = usersOfPayers;

    // Parameter queries arrive in map order, that is sorted by name, and are added after the
    // hierarchies.
    for (const auto& [name, query] : parameterQueries()) {
        Command c;
        c.name = name;
        c.kind = CommandKind::Parameterised;
        c.source = query.first;
        c.parameterNames = query.second;
        add(state, std::move(c));
    }

    addSql(state, "CONS_MESES", QStringLiteral("SELECT * FROM CONS_MESES ORDER BY N_MES"), false);
    addSql(state, "CONS_ESTADOS", selectAll("CONS_ESTADOS"), false);
    addSql(state, "FACTURACION_ESTADOS",
           QStringLiteral("SELECT FACTURACION_ESTADOS.* FROM FACTURACION_ESTADOS ORDER BY ORDEN_EFACT"), false);
    addSql(state, "PROVINCIAS", QStringLiteral("SELECT * FROM PROVINCIAS ORDER BY NOMBRE_PROVINCIA;"), true);
    addTable(state, "ESTADOS", false);
    addTable(state, "FORMAPAGOS", true);
    addTable(state, "PERIODOS_FACT", true);
    addTable(state, "TIPOS_IVA", true);
    addTable(state, "TIPOSNUMFACT", false);
    addTable(state, "TIPOSNUMFACTCTO", false);
    addTable(state, "TIPOSDOCUMENTOSFACT", false);
    addTable(state, "TIPO_ADMON", true);
    // The two views whose edits are watched: contracts and service users get the handlers above.
    addSql(state, "CONS_CONTRATOS", selectAll("CONS_CONTRATOS"), true, std::make_unique<ContractsHandler>());
    addSql(state, "CONS_USUARIOS", selectAll("CONS_USUARIOS"), true, std::make_unique<UsersHandler>());
}

State& state()
{
    // From the data environment's first use on, every connection the program
    // opens (TARVO, the record windows' data controls and navigators) reads
    // the views as this build defines them; one that can write keeps the
    // remittance records and the change log (DataEnv.h).
    static const bool connectionsSetUp = [] {
        // The setup runs on every connection opened after this point, TARVO included.
        platform::db::setConnectionSetup([](platform::db::SqliteDatabase& db) {
            schema::useProgramViews(db);
            schema::useRemittanceRecords(db);
            schema::keepChangeLog(db);
        });
        return true;
    }();
    (void)connectionsSetUp;
    // Declared after the setup, so it is built once the setup is installed. entries is empty only
    // before the first build, because Reset rebuilds at once.
    static State instance;
    if (instance.entries.empty())
        build(instance);
    return instance;
}

Entry& entry(const QString& name)
{
    State& s = state();
    const auto it = s.entries.find(name);
    // Raised with the VB collection error number and text, so callers see the same error as an
    // unknown collection item.
    if (it == s.entries.end())
        throw platform::VbError(3265, QStringLiteral("No se encontró el elemento en la colección que corresponde "
                                                     "con el nombre o el ordinal pedido."));
    return it->second;
}

} // namespace

db::Connection& TARVO()
{
    return state().connection;
}

void openTARVO()
{
    db::Connection& tarvo = TARVO();
    if (tarvo.State() != db::adStateClosed)
        tarvo.Close();
    tarvo.setConnectionString(Globales::CadenaConexion);
    tarvo.Open(QString(), QString(), QString());
    // A file made by an earlier build gets the indexes added since; one that
    // cannot be written works without them. (Its views are the program's
    // from the connection's opening: schema::useProgramViews.)
    platform::ignoringErrors(platform::anyError, [&] { schema::addMissingIndexes(tarvo.database()); });
}

db::Connection& openedTARVO()
{
    if (TARVO().State() == db::adStateClosed)
        openTARVO();
    return TARVO();
}

void closeTARVO()
{
    schema::ChangeLogTrim::stop();
    if (TARVO().State() != db::adStateClosed)
        TARVO().Close();
}

QStringList commandNames()
{
    return state().order;
}

Command& command(const QString& name)
{
    return entry(name).command;
}

void Close(const QString& name)
{
    Command& c = command(name);
    // The null check covers a recordset taken from a hierarchy's levels.
    if (c.recordset && c.recordset->State() != db::adStateClosed)
        c.recordset->Close();
}

void Open(const QString& name, const std::vector<Variant>& parameters)
{
    Entry& e = entry(name);
    Command& c = e.command;
    // Closing first means reopening a command runs its query again. parameters is used only by
    // Parameterised commands.
    Close(name);
    db::Connection& tarvo = TARVO();
    // Updatable commands open with optimistic locking and others read-only; Parameterised results
    // are read-only whatever this says.
    const int lock = c.updatable ? db::adLockOptimistic : db::adLockReadOnly;
    switch (c.kind) {
    case CommandKind::Table:
        c.recordset->Open(c.source, tarvo, db::adOpenStatic, lock, db::adCmdTable);
        break;
    case CommandKind::Sql:
    case CommandKind::Crosstab:
        c.recordset->Open(c.source, tarvo, db::adOpenStatic, lock, db::adCmdText);
        break;
    case CommandKind::Hierarchy:
        // Hierarchies and parameter queries read through the connection directly, so a closed
        // TARVO is reported as VbError 3704 before anything runs; Table and Sql opens leave that
        // to the recordset.
        if (tarvo.State() == db::adStateClosed)
            throw platform::VbError(3704, QStringLiteral("No se permite realizar esta operación si el objeto está "
                                                         "cerrado."));
        // The tree is evaluated afresh on each open, so a swapped inner statement takes effect
        // here. The command's recordset becomes the top level's, and a reference taken from rs()
        // before this Open stays on the old object.
        c.levels = db::evaluateHierarchy(c.tree, tarvo);
        c.recordset = c.levels.recordsetPtr();
        break;
    case CommandKind::Parameterised: {
        if (tarvo.State() == db::adStateClosed)
            throw platform::VbError(3704, QStringLiteral("No se permite realizar esta operación si el objeto está "
                                                         "cerrado."));
        // The SQLite text runs with the values in the order given, and the rows are wrapped as a
        // read-only recordset that keeps the statement and parameters.
        db::ResultTable rows = tarvo.database().query(c.source, parameters);
        c.recordset = Recordset::fromResult(tarvo, c.source, std::move(rows), db::adLockReadOnly, parameters);
        break;
    }
    }
}

db::Recordset& rs(const QString& name)
{
    return *command(name).recordset;
}

db::HierarchicalResult hierarchy(const QString& name)
{
    // The levels from the command's last Open; Close leaves them in place.
    return command(name).levels;
}

void setHierarchySource(const QString& name, const QString& innerJetSql)
{
    Entry& e = entry(name);
    // Only entries made by addHierarchy have a builder; any other name is an invalid procedure
    // call.
    if (!e.build)
        throw platform::VbError(platform::vberr::InvalidProcedureCall);
    e.command.source = innerJetSql;
    // Rebuilds the tree but does not reopen, so the new statement is used at the next Open.
    // Chapter hierarchies keep their current chapter statement.
    e.command.tree = e.buildWithChapter ? e.buildWithChapter(innerJetSql, e.chapter) : e.build(innerJetSql);
}

void setHierarchySources(const QString& name, const QString& innerJetSql, const QString& chapterJetSql)
{
    Entry& e = entry(name);
    if (!e.buildWithChapter)
        throw platform::VbError(platform::vberr::InvalidProcedureCall);
    // Stored first because setHierarchySource reads it when rebuilding.
    e.chapter = chapterJetSql;
    setHierarchySource(name, innerJetSql);
}

void restoreHierarchySource(const QString& name)
{
    Entry& e = entry(name);
    // For a hierarchy without a chapter both values are empty and unused; a non-hierarchy still
    // ends in InvalidProcedureCall.
    e.chapter = e.defaultChapter;
    setHierarchySource(name, e.defaultInner);
}

void Reset()
{
    // The trim stops before the connection closes, as in closeTARVO.
    schema::ChangeLogTrim::stop();
    State& s = state();
    for (auto& [name, e] : s.entries) {
        if (e.command.recordset && e.command.recordset->State() != db::adStateClosed)
            e.command.recordset->Close();
    }
    // Clearing destroys each entry with its handler. The connection setup installed by state()
    // stays in place; only the catalogue is rebuilt.
    s.entries.clear();
    s.order.clear();
    if (s.connection.State() != db::adStateClosed)
        s.connection.Close();
    s.connection.Errors().Clear();
    // Rebuilt at once, so state() never finds an empty catalogue after Reset.
    build(s);
}

} // namespace app::DataEnv
