// The program's own SQL texts, written as its windows, lists, reports and
// billing engine compose them, run through the data layer (Jet translation,
// collation, functions, views) against a small database built from schema/:
// two companies, a client with two contracts, concepts and profiles, three
// payers (second surname Null, empty and given), three service users, two
// monthly billing runs with their invoices and lines. Each case checks a few
// rows and columns that tell whether the text did what Jet would have done.

#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Hierarchy.h"
#include "platform/db/Recordset.h"
#include "platform/db/ResultTable.h"
#include "platform/db/SqliteDatabase.h"
#include "tests/app/SchemaTestSupport.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using platform::Variant;
using platform::VarType;
using platform::VbError;
using platform::db::Connection;
using platform::db::ResultTable;

namespace {

// ---------------------------------------------------------------------------
// The pieces the program composes its texts from.

// A text literal as the SQL-literal helper writes it.
QString lit(const QString& text)
{
    // Wraps the text in single quotes exactly as given, with nothing escaped, so lit("E01") gives
    // 'E01'. The keys and codes this file passes through it hold no quote of their own.
    return QStringLiteral("'") + text + QStringLiteral("'");
}

// A date literal: month first, whatever the regional settings.
QString dateLit(int year, int month, int day)
{
    // The quoted '#' parts of the format are copied as they stand and only numeric fields are
    // filled. So dateLit(2012, 3, 1) gives #03/01/2012#, with month and day zero-padded to two
    // digits, and no month name or locale separator enters the text.
    return QDate(year, month, day).toString(QStringLiteral("'#'MM/dd/yyyy'#'"));
}

// The company-and-contract criterion of the lookups module.
QString companyContract(const QString& company, const QString& contract)
{
    // Gives the bare criterion without WHERE, e.g. COD_EMPRESA='E01' AND COD_CTO='C0001'. Callers
    // either put it after " WHERE " or append further " AND …" terms to it.
    return QStringLiteral("COD_EMPRESA=") + lit(company) + QStringLiteral(" AND COD_CTO=") + lit(contract);
}

// The single-value helpers of the data-access module.
QString dlookupSql(const QString& field, const QString& table, const QString& criterion)
{
    // With an empty criterion no WHERE is written, but the blank after the table name stays. So
    // dlookupSql("VALOR", "VERSION_TARVO", {}) gives "Select VALOR from VERSION_TARVO ;", with a
    // blank before the semicolon that the data layer has to accept.
    const QString condition = criterion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + criterion;
    return QStringLiteral("Select ") + field + QStringLiteral(" from ") + table + QStringLiteral(" ") + condition
        + QStringLiteral(";");
}

// Same shape as the lookup text but without the blank before the condition, giving "Select * from
// FACTURACION WHERE …;". The field only shapes the rows, since the counting lambda below counts
// them and never reads the value.
QString dcountSql(const QString& field, const QString& table, const QString& criterion)
{
    const QString condition = criterion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + criterion;
    return QStringLiteral("Select ") + field + QStringLiteral(" from ") + table + condition + QStringLiteral(";");
}

// MAX over the whole filtered set with no GROUP BY, so the text yields exactly one row even when
// no row matches. The lookup case for year '13' expects that row's value to read Null, not an
// empty result.
QString dmaxSql(const QString& field, const QString& table, const QString& criterion)
{
    const QString condition = criterion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + criterion;
    return QStringLiteral("Select MAX(") + field + QStringLiteral(") from ") + table + QStringLiteral(" ")
        + condition + QStringLiteral(";");
}

// Invoice amounts decided per row from the run's own flags (the run, invoice
// and line tables named), as summed or plain select-list columns separated
// by carriage returns.
QString totalsByRunSql(bool sum)
{
    // a: one line's gross amount, unit price times units; line COM of invoice 0016 gives 4.5 × 20
    // = 90.
    const QString a = QStringLiteral("[FACTURAS_PAGADORES_DETALLES].[PRECUNID_FACTPAGDET]*"
                                     "[FACTURAS_PAGADORES_DETALLES].[NUNID_FACTPAGDET]");
    // r: the invoice's VAT rate as a fraction, so a stored 10.00 becomes 0.1 and 21.00 becomes
    // 0.21.
    const QString r = QStringLiteral("[FACTURAS_PAGADORES].[TIPOIVA_FACTPAG]/100");
    // c opens an IIF that takes the VAT-included branch only when the run's price flag is True and
    // its exempt flag False. The condition reads the run row, so each grouped invoice row follows
    // its own run. The column lambda closes the IIF.
    const QString c =
        QStringLiteral("IIF([FACTURACION].[PRECIOIVAINC_FACT]=True AND [FACTURACION].[EXENTOIVA_FACT]=False, ");
    // VAT-included forms take the gross as the total and split it. With a = 22 × 4.5 = 99 and r =
    // 0.21: base = 99 / 1.21 = 81.8181818182, VAT = base × 0.21 = 17.1818181818, total = 99.
    const QString includedBase = "(" + a + "/(1+" + r + "))";
    const QString includedVat = "(" + a + "/(1+" + r + ")*" + r + ")";
    const QString includedTotal = "(" + a + ")";
    // VAT-added forms take the gross as the base. With a = 90 and r = 0.1: base 90, VAT 9 and
    // total 90 + 9 = 99.
    const QString addedBase = "(" + a + ")";
    const QString addedVat = "((" + a + ")*" + r + ")";
    const QString addedTotal = "((" + a + ")+(" + a + ")*" + r + ")";
    // With sum set, Sum( wraps the whole IIF and the text ends in "))", one parenthesis for IIF
    // and one for Sum; without it only the IIF is closed. Summed over invoice 0016's joined lines
    // this gives base 90 + 12.5 = 102.5, VAT 9 + 1.25 = 10.25 and total 112.75.
    auto column = [&](const QString& included, const QString& added, const QString& name) {
        return sum ? "Sum(" + c + included + ", " + added + ")) AS " + name
                   : c + included + ", " + added + ") AS " + name;
    };
    // Items are separated by ", " and then a lone carriage return, so the translated text must
    // take a bare "\r" as white space between select-list items. The aliases IMPORTE, IVA and
    // TOTAL are the names the list and window queries read.
    return column(includedBase, addedBase, "IMPORTE") + ", " + "\r" + column(includedVat, addedVat, "IVA") + ", "
        + "\r" + column(includedTotal, addedTotal, "TOTAL");
}

// Line amounts under flags fixed by the caller.
QString totalsFixedSql(bool exempt, bool vatIncluded)
{
    const QString a = QStringLiteral("[FACTURAS_PAGADORES_DETALLES].[PRECUNID_FACTPAGDET]*"
                                     "[FACTURAS_PAGADORES_DETALLES].[NUNID_FACTPAGDET]");
    const QString r = QStringLiteral("[FACTURAS_PAGADORES].[TIPOIVA_FACTPAG]/100");
    // Here the caller fixes the flags, so no IIF is written. Only the not-exempt, VAT-included
    // pair gives the included forms; every other pair, exempt ones included, gives the added
    // forms. Each branch uses the same expressions as the matching branch of totalsByRunSql, so a
    // line's amounts and its invoice's summed amounts agree.
    if (!exempt && vatIncluded)
        return "(" + a + "/(1+" + r + ")) AS IMPORTE, " + "(" + a + "/(1+" + r + ")*" + r + ") AS IVA, " + "(" + a
            + ") AS TOTAL ";
    return "(" + a + ") AS IMPORTE, " + "((" + a + ")*" + r + ") AS IVA, " + "((" + a + ")+(" + a + ")*" + r
        + ") AS TOTAL ";
}

// ---------------------------------------------------------------------------
// Reading results.

QString cell(const Variant& value)
{
    // Renders one value as the text the expected rows are written in. Empty and Null become words,
    // booleans True/False, and dates yyyy-MM-dd with the time only when the value has one.
    // Binaries show their size only, so the four logo bytes read Binary(4).
    switch (value.type()) {
    case VarType::Empty:
        return QStringLiteral("Empty");
    case VarType::Null:
        return QStringLiteral("Null");
    case VarType::Boolean:
        return value.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Integer:
        return QString::number(value.integerValue());
    case VarType::Long:
        return QString::number(value.longValue());
    case VarType::Double:
        // Twelve significant digits in 'g' form drop trailing zeros and keep division results
        // comparable: a stored 4.5000 reads 4.5 and 99 / 1.21 reads 81.8181818182.
        return QString::number(value.doubleValue(), 'g', 12);
    case VarType::Date: {
        const platform::DateValue date = value.dateValue();
        return date.hasTime() ? date.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              : date.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    case VarType::String:
        return value.stringValue();
    case VarType::Binary:
        return QStringLiteral("Binary(%1)").arg(value.binaryValue().size());
    case VarType::Error:
        return QStringLiteral("Error");
    }
    // Reached only when the value's type matches no case above; the "?" then fails any comparison
    // with an expected row.
    return QStringLiteral("?");
}

// The rows of table, reading the named columns (found as the program finds
// fields: without regard to case), each row's values joined by "|".
QStringList rowsOf(const ResultTable& table, const QStringList& columns)
{
    // Indexes are looked up once per call. A missing column records a failure but still pushes its
    // -1, so every row keeps one field per requested name and that field reads "?".
    std::vector<int> indexes;
    for (const QString& name : columns) {
        const int index = table.columnIndex(name);
        if (index < 0)
            ADD_FAILURE() << "no column " << name.toStdString();
        indexes.push_back(index);
    }
    QStringList rows;
    // Rows come in the table's own order; callers that cannot rely on it sort both sides first.
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList values;
        for (int index : indexes)
            values << (index < 0 ? QStringLiteral("?") : cell(table.value(row, index)));
        // Fields are joined by '|' into strings like "10002|…|B|TR". A Null field reads "Null",
        // and an empty text leaves nothing between two bars, as in "A||B".
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Names in the result's column order, used where a test checks the names and their positions, not
// just the values.
QStringList columnNames(const ResultTable& table)
{
    QStringList names;
    for (const auto& column : table.columns())
        names << column.name;
    return names;
}

// Joined with newlines so a failed EXPECT_EQ shows each row on its own line; an empty list becomes
// "".
std::string text(const QStringList& rows)
{
    return rows.join(QStringLiteral("\n")).toStdString();
}

// A SELECT as the program writes it and what it must give.
struct QueryCase {
    // Passed to SCOPED_TRACE so a failure names its case.
    const char* name;
    QString sql;
    QStringList columns; // read by these names
    QStringList rows;    // expected values of those columns, in order
    // When set, both row lists are sorted before comparing, so only which rows came back is
    // checked, not their order.
    bool anyOrder = false; // the text has no ORDER BY
    // Bound in order to the names a PARAMETERS clause declares; empty for plain texts.
    std::vector<Variant> parameters = {};
};

// Statements that write, run in order inside a transaction that is rolled
// back, then a query that shows their effect.
struct ActionCase {
    const char* name;
    // Run one after another in the same transaction, so each sees the earlier ones' writes.
    QStringList statements;
    // affected[i] is the row count expected from statements[i]. It must have at least as many
    // entries as statements, since it is read with at().
    std::vector<int> affected;
    // Run after the last statement and before the rollback, so it shows the uncommitted writes.
    QString check;
    QStringList columns;
    QStringList rows;
};

// ---------------------------------------------------------------------------
// The database.

QString connectionStringFor(const QString& path)
{
    // The path goes in only as Data Source. Every other property is passed as the program writes
    // it, so Connection has to open the file from this text alone.
    return QStringLiteral("Provider=MSDataShape.1;Extended Properties=Jet OLEDB:Database Password=;Persist Security "
                          "Info=False;Mode=ReadWrite|Share Deny None;Data Source=")
        + path + QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
}

// The fixture, written as the program writes rows: Jet INSERT statements,
// the billing tables positionally with date literals, Null and -1/0.
QStringList fixtureStatements()
{
    // Each statement must report exactly one affected row, which SetUpTestSuite checks. The
    // positional VALUES lists follow the column order of tables.sql. The UPDATE of the NUMFACT
    // counter must come after that row's INSERT: the 2012 row starts at 8 and 0, then the per-user
    // counter becomes 18, read back later as "2012|8|18".
    return {
        // Companies: the first with a logo, the second without.
        "INSERT INTO EMPRESAS (COD_EMPRESA, CIF_EMPRESA, NOMBRE_EMPRESA, DOMICILIO_EMPRESA, LOCALIDAD_EMPRESA, "
        "CP_EMPRESA, PROVINCIA_EMPRESA, TLF1_EMPRESA, LOGOENINF_EMPRESA, REGMERC_EMPRESA, TIPODOMICILIO2_EMPRESA, "
        "DOMICILIO2_EMPRESA, LOCALIDAD2_EMPRESA, CP2_EMPRESA, PROVINCIA2_EMPRESA, TLF2_1_EMPRESA) VALUES ('E01', "
        "'B48000001', 'SERVICIOS DEL NORTE, S.L.', 'C/ MAYOR 1', 'BILBAO', '48001', 48, '944000000', True, 'Inscrita "
        "en el R.M. de Bizkaia', 'Delegación', 'C/ LARGA 2', 'MADRID', '28001', 28, '910000000')",
        "INSERT INTO EMPRESAS (COD_EMPRESA, CIF_EMPRESA, NOMBRE_EMPRESA, DOMICILIO_EMPRESA, LOCALIDAD_EMPRESA, "
        "CP_EMPRESA, PROVINCIA_EMPRESA, TLF1_EMPRESA) VALUES ('E02', 'A28000002', 'CATERING ÑANDÚ, S.A.', 'C/ ANCHA "
        "2', 'MADRID', '28001', 28, '910000000')",
        // (the logo goes in bound, by kLogoStatement)
        "INSERT INTO CLIENTES (COD_EMPRESA, NIF_CLIENTE, NOMBRE_CLIENTE, FALTA_CLIENTE, PUBLICO_CLIENTE, TIPO_ADMON) "
        "VALUES ('E01', 'P4802000A', 'AYUNTAMIENTO DE BILBAO', #09/01/2011#, True, 3)",
        "INSERT INTO CONTRATOS (COD_EMPRESA, NIF_CLIENTE, COD_CTO, OBJ_CTO, PREFIJOCODUSU_CTO, FECINI_CTO, "
        "ESTADO_CTO, TIVA_CTO, FORPAG_CTO) VALUES ('E01', 'P4802000A', 'C0001', 'COMEDOR ESCOLAR', 1, #09/01/2011#, "
        "'A', 10, 'AC')",
        "INSERT INTO CONTRATOS (COD_EMPRESA, NIF_CLIENTE, COD_CTO, OBJ_CTO, PREFIJOCODUSU_CTO, FECINI_CTO, "
        "ESTADO_CTO, TIVA_CTO, FORPAG_CTO) VALUES ('E01', 'P4802000A', 'C0002', 'LUDOTECA DE AÑORGA', 2, "
        "#09/01/2011#, 'B', 21, 'TR')",
        "INSERT INTO CONCEPTOS_GRUPOS (COD_EMPRESA, COD_CTO, COD_CONCEPTOGR, NOMBRE_CONCEPTOGR) VALUES ('E01', "
        "'C0001', 'COMEDOR', 'SERVICIO DE COMEDOR')",
        "INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, DESCRIPCION_CONCEPTO, "
        "PRECIO_CONCEPTO, COD_CONCEPTOGR, ORDEN_CONCEPTO, TIVA_CONCEPTO) VALUES ('E01', 'C0001', 'COM', 'COMIDA', "
        "'MENÚ DEL DÍA', 4.50, 'COMEDOR', 1, 10)",
        "INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, DESCRIPCION_CONCEPTO, "
        "PRECIO_CONCEPTO, COD_CONCEPTOGR, ORDEN_CONCEPTO, TIVA_CONCEPTO) VALUES ('E01', 'C0001', 'DES', 'DESAYUNO', "
        "'DESAYUNO ESCOLAR', 1.25, 'COMEDOR', 2, 10)",
        "INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, DESCRIPCION_CONCEPTO, "
        "PRECIO_CONCEPTO, COD_CONCEPTOGR, ORDEN_CONCEPTO, TIVA_CONCEPTO) VALUES ('E01', 'C0001', 'CAMP', "
        "'CAMPAMENTO', 'CAMPAMENTO DE VERANO', 1234.50, NULL, 3, 21)",
        "INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, DESCRIPCION_CONCEPTO, "
        "PRECIO_CONCEPTO, COD_CONCEPTOGR, ORDEN_CONCEPTO, TIVA_CONCEPTO) VALUES ('E01', 'C0002', 'LUD', 'LUDOTECA', "
        "'TARDES DE LUDOTECA', 30, NULL, 1, 21)",
        "INSERT INTO PERFILES (COD_EMPRESA, COD_CTO, COD_PERFIL, NOMBRE_PERFIL) VALUES ('E01', 'C0001', 'P1', "
        "'MENÚ COMPLETO')",
        "INSERT INTO PERFILES (COD_EMPRESA, COD_CTO, COD_PERFIL, NOMBRE_PERFIL) VALUES ('E01', 'C0001', 'P2', "
        "'SIN CONCEPTOS')",
        "INSERT INTO PERFILES_CONCEPTOS (COD_EMPRESA, COD_CTO, COD_PERFIL, COD_CONCEPTO, NUNI_CONCEPTO) VALUES "
        "('E01', 'C0001', 'P1', 'COM', 20)",
        "INSERT INTO PERFILES_CONCEPTOS (COD_EMPRESA, COD_CTO, COD_PERFIL, COD_CONCEPTO, NUNI_CONCEPTO) VALUES "
        "('E01', 'C0001', 'P1', 'DES', 10)",
        // Payers: second surname Null, given, empty.
        "INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, CODCONT_PAG, APELLIDO1_PAG, APELLIDO2_PAG, "
        "NOMBRE_PAG, DOMICILIO_PAG, LOCALIDAD_PAG, MUNICIPIO_PAG, CP_PAG, PROVINCIA_PAG, TLF1_PAG) VALUES ('E01', "
        "'C0001', '12345678Z', '4300001', 'GARCÍA', NULL, 'ANA', 'C/ ALTA 3', 'BILBAO', 48020, '48002', 48, "
        "'944111111')",
        "INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, CODCONT_PAG, APELLIDO1_PAG, APELLIDO2_PAG, "
        "NOMBRE_PAG, DOMICILIO_PAG, LOCALIDAD_PAG, MUNICIPIO_PAG, CP_PAG, PROVINCIA_PAG, TLF1_PAG) VALUES ('E01', "
        "'C0001', '87654321X', NULL, 'MUÑOZ', 'IBÁÑEZ', 'JOSÉ', 'C/ OESTE 5', 'MADRID', 28079, '28003', 28, "
        "'915555555')",
        "INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, CODCONT_PAG, APELLIDO1_PAG, APELLIDO2_PAG, "
        "NOMBRE_PAG, DOMICILIO_PAG, LOCALIDAD_PAG, MUNICIPIO_PAG, CP_PAG, PROVINCIA_PAG, TLF1_PAG) VALUES ('E01', "
        "'C0001', '11111111H', NULL, 'NÚÑEZ', '', 'EVA', 'C/ SOL 7', 'GETXO', NULL, '48990', 48, NULL)",
        "INSERT INTO USUARIOS_MOTIVOSBAJA (COD_EMPRESA, COD_CTO, COD_MOTBAJA, LIT_MOTBAJA) VALUES ('E01', 'C0001', "
        "'TRAS', 'TRASLADO')",
        "INSERT INTO USUARIOS_GRUPOS (COD_EMPRESA, COD_CTO, COD_USUGRUPO, NOMBRE_USUGRUPO) VALUES ('E01', 'C0001', "
        "'G1', 'MAÑANA')",
        "INSERT INTO USUARIOS_GRUPOS (COD_EMPRESA, COD_CTO, COD_USUGRUPO, NOMBRE_USUGRUPO) VALUES ('E01', 'C0001', "
        "'G2', 'ÁGUILAS')",
        // Service users: ZUBIRI and ÁLVAREZ (left in May) pay through
        // GARCÍA, PEÑA (empty second surname) through MUÑOZ; NÚÑEZ has none.
        "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, APELLIDO2_USU, NOMBRE_USU, "
        "SEXO_USU, MUNICIPIO_USU, PROVINCIA_USU, FALTA_USU, EST_USU, FBAJA_USU, COD_MOTBAJA, GRUPO_USU, FORPAGO_USU, "
        "CCCPAG_USU, ACUENTAIMP_USU, ACUENTADESC_USU, ACUENTAFORPAGO_USU) VALUES ('E01', 'C0001', 10001, "
        "'12345678Z', 'ZUBIRI', 'PÉREZ', 'LUIS', '1', 48020, 48, #09/01/2011#, 'A', NULL, NULL, 'G1', 'AC', "
        "'20851234561234567890', 5.0000, 'ANTICIPO', 'AC')",
        "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, APELLIDO2_USU, NOMBRE_USU, "
        "SEXO_USU, MUNICIPIO_USU, PROVINCIA_USU, FALTA_USU, EST_USU, FBAJA_USU, COD_MOTBAJA, GRUPO_USU, FORPAGO_USU, "
        "CCCPAG_USU, ACUENTAIMP_USU, ACUENTADESC_USU, ACUENTAFORPAGO_USU) VALUES ('E01', 'C0001', 10002, "
        "'12345678Z', 'ÁLVAREZ', NULL, 'SARA', '2', NULL, NULL, #09/15/2011#, 'B', #05/31/2012#, 'TRAS', 'G2', "
        "'TR', NULL, 0, NULL, NULL)",
        "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, APELLIDO2_USU, NOMBRE_USU, "
        "SEXO_USU, MUNICIPIO_USU, PROVINCIA_USU, FALTA_USU, EST_USU, FBAJA_USU, COD_MOTBAJA, GRUPO_USU, FORPAGO_USU, "
        "CCCPAG_USU, ACUENTAIMP_USU, ACUENTADESC_USU, ACUENTAFORPAGO_USU) VALUES ('E01', 'C0001', 10003, "
        "'87654321X', 'PEÑA', '', 'IÑIGO', '1', 28079, 28, #01/10/2012#, 'A', NULL, NULL, '', 'AC', "
        "'21000418450200051332', 0, NULL, NULL)",
        "INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, NIF_PAG, COD_USU, COD_CONCEPTO, FECHAINI_CONCEPTOUSU, "
        "FECHAFIN_CONCEPTOUSU, NUNID_CONCEPTOUSU, PRECIO_CONCEPTOUSU, ESPREUSU_CONCEPTOUSU) VALUES ('E01', 'C0001', "
        "'12345678Z', 10001, 'COM', NULL, NULL, 20, 0, False)",
        "INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, NIF_PAG, COD_USU, COD_CONCEPTO, FECHAINI_CONCEPTOUSU, "
        "FECHAFIN_CONCEPTOUSU, NUNID_CONCEPTOUSU, PRECIO_CONCEPTOUSU, ESPREUSU_CONCEPTOUSU) VALUES ('E01', 'C0001', "
        "'12345678Z', 10001, 'DES', #03/01/2012#, #03/31/2012#, 10, 0, False)",
        "INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, NIF_PAG, COD_USU, COD_CONCEPTO, FECHAINI_CONCEPTOUSU, "
        "FECHAFIN_CONCEPTOUSU, NUNID_CONCEPTOUSU, PRECIO_CONCEPTOUSU, ESPREUSU_CONCEPTOUSU) VALUES ('E01', 'C0001', "
        "'12345678Z', 10002, 'COM', NULL, NULL, 5, 4, True)",
        "INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, NIF_PAG, COD_USU, COD_CONCEPTO, FECHAINI_CONCEPTOUSU, "
        "FECHAFIN_CONCEPTOUSU, NUNID_CONCEPTOUSU, PRECIO_CONCEPTOUSU, ESPREUSU_CONCEPTOUSU) VALUES ('E01', 'C0001', "
        "'87654321X', 10003, 'CAMP', #07/01/2012#, NULL, 1, 0, False)",
        // Run 0001, March 2012: VAT 10 % added, numbering kind 1 with
        // per-user kind 2 (one number, per-user numbers 0016 to 0018).
        "INSERT INTO FACTURACION VALUES ('E01','C0001','12','0001',1,1,2012,3,#03/01/2012#,#03/31/2012#,2,'C0001 - "
        "COMEDOR ESCOLAR','Pendiente',#04/02/2012#,0,10.00,'',0,0,NULL,'0001','00007',0,1,1,1,1)",
        // Run 0002, April 2012: prices with VAT 21 %, numbering kind 4.
        "INSERT INTO FACTURACION VALUES ('E01','C0001','12','0002',1,1,2012,4,#04/01/2012#,#04/30/2012#,1,'C0001 - "
        "COMEDOR ESCOLAR','Pendiente',#05/02/2012#,0,21.00,'',0,0,NULL,'0002','00008',-1,1,4,1,1)",
        "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FACT','12','00007','U','0016','0001','12345678Z',"
        "'4300001','EM',#04/02/2012#,NULL,NULL,NULL,'AC',10.00,'PE',-1,0,NULL,10001,5.0000,'ANTICIPO','AC')",
        "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FACT','12','00007','U','0017','0001','12345678Z',"
        "'4300001','EM',#04/02/2012#,NULL,NULL,NULL,'TR',10.00,'NR',0,0,NULL,10002,0.0000,'','')",
        "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FACT','12','00007','U','0018','0001','87654321X',"
        "'87654321X','PE',#04/02/2012#,NULL,NULL,NULL,'AC',10.00,'PE',-1,0,NULL,10003,0.0000,'','')",
        "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FACT','12','00008','U','0000','0002','12345678Z',"
        "'4300001','CO',#05/02/2012#,NULL,NULL,NULL,'AC',21.00,'CO',0,0,NULL,10001,0.0000,'','')",
        "INSERT INTO FACTURAS_PAGADORES_DETALLES VALUES ('E01','C0001','FACT','12','00007','U','0016','COM  ',10001,"
        "'COMIDA',4.5000,20.0000,0,NULL,0,1,10)",
        "INSERT INTO FACTURAS_PAGADORES_DETALLES VALUES ('E01','C0001','FACT','12','00007','U','0016','DES  ',10001,"
        "'DESAYUNO',1.2500,10.0000,0,NULL,0,2,10)",
        "INSERT INTO FACTURAS_PAGADORES_DETALLES VALUES ('E01','C0001','FACT','12','00007','U','0017','COM  ',10002,"
        "'COMIDA',4.0000,5.0000,0,NULL,0,1,10)",
        "INSERT INTO FACTURAS_PAGADORES_DETALLES VALUES ('E01','C0001','FACT','12','00007','U','0018','CAMP ',10003,"
        "'CAMPAMENTO',1234.5000,1.0000,0,NULL,0,1,21)",
        "INSERT INTO FACTURAS_PAGADORES_DETALLES VALUES ('E01','C0001','FACT','12','00008','U','0000','COM  ',10001,"
        "'COMIDA',4.5000,22.0000,0,NULL,0,1,10)",
        "INSERT INTO NUMFACT VALUES ('E01','C0001',2012,8,0)",
        "UPDATE NUMFACT SET ULTNUMFACTUSU_NUMFACT = 18 WHERE COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND "
        "ANYOFACT_NUMFACT = 2012",
        "INSERT INTO NUMFACT VALUES ('E01','C0002',2012,0,3)",
        "INSERT INTO USUS_APLI (Usuario, Clave, Grupo, Cv2) VALUES ('admin', 'x', 'ADMIN', "
        "'1234-5678-123456-123456-1')",
        "INSERT INTO USUS_APLI (Usuario, Clave, Grupo, Cv2) VALUES ('Begoña', 'y', 'USUARIO', "
        "'1234-5678-123456-123456-1')",
    };
}

// The logo goes in as a bound value of a parameter query.
const char* const kLogoStatement =
    "PARAMETERS parLogo LongBinary; INSERT INTO EMPRESAS_LOGOS (COD_EMPRESA, LOGO_EMPRESA) VALUES ('E01', parLogo)";

// All tests share one database file and one Connection, built once per suite. Cases that write run
// inside a transaction that is rolled back, so every test sees the same fixture in any order.
class JetSqlCorpusTest : public ::testing::Test {
protected:
    // Building runs in three stages: schema scripts through SqliteDatabase, opening through
    // Connection, then the fixture as Jet text. Failures are collected in setupErrors_ instead of
    // thrown, and each test's SetUp stops on them.
    static void SetUpTestSuite()
    {
        // Owned through a raw pointer and freed in TearDownTestSuite. QTemporaryDir removes its
        // directory, database file included, when destroyed.
        directory_ = new QTemporaryDir;
        const QString path = directory_->filePath(QStringLiteral("tarvo.db"));
        try {
            platform::db::SqliteDatabase db;
            // Create makes a new file. The scripts run in a fixed order with tables first, so a
            // later script can name what an earlier one made.
            db.open(path, platform::db::OpenMode::Create);
            for (const char* file : {"tables.sql", "lookups.sql", "views.sql"})
                db.executeScript(schematest::schemaFile(file));
        } catch (const VbError& error) {
            // A schema failure returns before cn_ is made, so cn_ stays null and SetUp's second
            // assertion fails as well.
            setupErrors_ << QStringLiteral("schema: ") + error.description();
            return;
        }
        // db was local to the try block above and has been destroyed by here, so only this
        // Connection works on the file from now on.
        cn_ = new Connection(connectionStringFor(path));
        try {
            cn_->Open();
        } catch (const VbError& error) {
            // An open failure leaves cn_ allocated but unopened. setupErrors_ is no longer empty,
            // so no test body runs.
            setupErrors_ << QStringLiteral("open: ") + error.description();
            return;
        }
        // Each statement has its own try, so one failure does not stop the rest, and setupErrors_
        // lists every statement that went wrong.
        for (const QString& statement : fixtureStatements()) {
            try {
                // executeAction returns the affected-row count. Anything but 1, zero included, is
                // recorded as an error with the statement text.
                if (cn_->executeAction(statement) != 1)
                    setupErrors_ << statement + QStringLiteral(": not one row");
            } catch (const VbError& error) {
                setupErrors_ << statement + QStringLiteral(": ") + error.description();
            }
        }
        try {
            // The logo is bound as a Variant of four bytes to the LongBinary parameter the
            // statement declares. The LEFT JOIN case in the Joins test reads it back as Binary(4).
            cn_->executeAction(QString::fromUtf8(kLogoStatement), {Variant(QByteArray("\x89PNG", 4))});
        } catch (const VbError& error) {
            setupErrors_ << QString::fromUtf8(kLogoStatement) + QStringLiteral(": ") + error.description();
        }
    }

    static void TearDownTestSuite()
    {
        // The Connection is deleted before the directory, so the file is closed before its
        // directory is removed. The pointers are reset and the errors cleared so nothing outlives
        // the suite.
        delete cn_;
        cn_ = nullptr;
        delete directory_;
        directory_ = nullptr;
        setupErrors_.clear();
    }

    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs; the message lists every setup
        // error, one per line.
        ASSERT_TRUE(setupErrors_.isEmpty()) << text(setupErrors_);
        ASSERT_NE(cn_, nullptr);
    }

    // Valid only after SetUp's checks have passed; every test reaches the database through it.
    static Connection& cn() { return *cn_; }

    // Cases run one by one. A VbError ends only its own case, recorded as a failure with the
    // error's text and the SQL.
    static void runQueries(const std::vector<QueryCase>& cases)
    {
        for (const QueryCase& c : cases) {
            SCOPED_TRACE(c.name);
            try {
                // Parameters are empty for most cases and bound positionally for PARAMETERS texts.
                const ResultTable table = cn().query(c.sql, c.parameters);
                QStringList actual = rowsOf(table, c.columns);
                QStringList expected = c.rows;
                // Sorting both sides compares only which rows come back, for texts whose order is
                // not fixed by ORDER BY.
                if (c.anyOrder) {
                    actual.sort();
                    expected.sort();
                }
                // The SQL goes into the failure message, so the failing text can be read without
                // rebuilding it.
                EXPECT_EQ(text(actual), text(expected)) << c.sql.toStdString();
            } catch (const VbError& error) {
                ADD_FAILURE() << error.description().toStdString() << "\n" << c.sql.toStdString();
            }
        }
    }

    // Each case gets its own transaction, rolled back afterwards whether it passed or threw a
    // VbError. So the case deleting run 0001's three invoices does not take away invoice 0017,
    // which the next case deletes and expects one row from.
    static void runActions(const std::vector<ActionCase>& cases)
    {
        for (const ActionCase& c : cases) {
            SCOPED_TRACE(c.name);
            cn().BeginTrans();
            try {
                for (int i = 0; i < c.statements.size(); ++i) {
                    SCOPED_TRACE(c.statements[i].toStdString());
                    // affected is read with at(), so a shorter list throws rather than reading
                    // past its end.
                    EXPECT_EQ(cn().executeAction(c.statements[i]), c.affected.at(static_cast<size_t>(i)));
                }
                // The check runs inside the still-open transaction and so sees the writes above.
                EXPECT_EQ(text(rowsOf(cn().query(c.check), c.columns)), text(c.rows));
            } catch (const VbError& error) {
                ADD_FAILURE() << error.description().toStdString();
            }
            // Outside the try, so a case whose statement threw a VbError still has its writes
            // undone.
            cn().RollbackTrans();
        }
    }

private:
    // Static members, shared by every test of the suite and set only by SetUpTestSuite.
    static QTemporaryDir* directory_;
    static Connection* cn_;
    static QStringList setupErrors_;
};

QTemporaryDir* JetSqlCorpusTest::directory_ = nullptr;
Connection* JetSqlCorpusTest::cn_ = nullptr;
QStringList JetSqlCorpusTest::setupErrors_;

} // namespace

namespace {

// The invoice list of a run: the grouped invoices wrapped in a derived table,
// a computed column over it, the run's filter outside and the order by an
// alias of the inner list.
QString runInvoiceListSql(const QString& company, const QString& contract, const QString& year, const QString& run)
{
    // number: starts with COD_CTO, then the run's numbering kind chooses the shape. Kind 4 gives
    // number/year, kind 1 gives type, year and number, and any other kind gives number, year and
    // type. A per-user kind other than 1 appends letter and per-user number. Run 0001 (kinds 1 and
    // 2) gives C0001 & FACT & 12 & 00007 & U & 0016 = C0001FACT1200007U0016.
    const QString number = QStringLiteral(
        "FACTURAS_PAGADORES.[COD_CTO] & IIf([TIPONUMFACT_FACT]=4,  [FACTURAS_PAGADORES].[NUMFACT_FACTPAG] & '/' & "
        "[FACTURAS_PAGADORES].[ANYO_FACTPAG],IIf([TIPONUMFACT_FACT]=1, FACTURAS_PAGADORES.[TFACT_FACTPAG] & "
        "[FACTURAS_PAGADORES].[ANYO_FACTPAG] & [FACTURAS_PAGADORES].[NUMFACT_FACTPAG],[FACTURAS_PAGADORES]."
        "[NUMFACT_FACTPAG] & [FACTURAS_PAGADORES].[ANYO_FACTPAG] & FACTURAS_PAGADORES.[TFACT_FACTPAG])) & "
        "IIf([TIPONUMFACTUSUS_FACT]<>1,[FACTURAS_PAGADORES].[LETRA_FACTPAG] & [FACTURAS_PAGADORES]."
        "[NUMFACTUSU_FACTPAG],'')");
    // The inner select groups each invoice with its LEFT-joined lines so totalsByRunSql(true) sums
    // them, and repeats number in GROUP BY as written in its select list. The outer select filters
    // on the derived table's columns and adds A_PAGAR: invoice 0016 gives 112.75 − 5 = 107.75. &
    // reads Null as empty, so a Null second surname leaves "surname , name" in PAGADOR. USUARIO's
    // Len test is Null for a Null surname, so IIf gives '' and no blank appears.
    return QStringLiteral(" SELECT A.*, A.TOTAL - A.A_CUENTA AS A_PAGAR FROM (")
        + "SELECT FACTURAS_PAGADORES.COD_EMPRESA, FACTURAS_PAGADORES.COD_CTO, FACTURAS_PAGADORES.ANYO_FACTPAG, "
          "FACTURAS_PAGADORES.NUMFACT_FACTPAG, FACTURAS_PAGADORES.LETRA_FACTPAG, "
          "FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG, FACTURAS_PAGADORES.TFACT_FACTPAG, "
        + number + " AS NUMERO_FACTPAG,"
        + " FACTURAS_PAGADORES.NUM_FACT, FACTURACION.AÑOP_FACT, MESES.NOMBRE_MESC, FACTURAS_PAGADORES.NIF_PAG, "
          "[APELLIDO1_PAG] & ' ' & [APELLIDO2_PAG] & ', ' & [NOMBRE_PAG] AS PAGADOR,"
        + " ESTADOS_FACTURAS.LIT_ESTADOFACT, FACTURAS_PAGADORES.FECEMI_FACTPAG, FACTURAS_PAGADORES.FECPRE_FACTPAG, "
          "FACTURAS_PAGADORES.FECVENC_FACTPAG, FACTURAS_PAGADORES.FECCOBR_FACTPAG, FORMAPAGOS.NOMBRE_FORPAGO AS "
          "FORPAGO_FACTPAG, ESTADOS_RECIBOS.LIT_ESTADOREC, FACTURAS_PAGADORES.PROXREM_FACTPAG,"
        + " " + totalsByRunSql(true) + ","
        + " FACTURAS_PAGADORES.MODIF_FACTPAG, FACTURAS_PAGADORES.COD_USU, [APELLIDO1_USU] & "
          "IIf(Len([APELLIDO2_USU])>0,' ' & [APELLIDO2_USU],'') & ', ' & [NOMBRE_USU] AS USUARIO, "
          "ACUENTAIMP_FACTPAG AS A_CUENTA, ACUENTADESC_FACTPAG as A_CUENTA_DESC"
        + " FROM USUARIOS RIGHT JOIN (PAGADORES INNER JOIN (((MESES INNER JOIN FACTURACION ON MESES.N_MES = "
          "FACTURACION.MES_FACT) INNER JOIN (ESTADOS_RECIBOS INNER JOIN (ESTADOS_FACTURAS INNER JOIN "
          "(FACTURAS_PAGADORES INNER JOIN FORMAPAGOS ON FACTURAS_PAGADORES.FORPAGO_FACTPAG = FORMAPAGOS.COD_FORPAGO) "
          "ON ESTADOS_FACTURAS.COD_ESTADOFACT = FACTURAS_PAGADORES.ESTADO_FACTPAG) ON ESTADOS_RECIBOS.COD_ESTADOREC = "
          "FACTURAS_PAGADORES.ESTRECIBO_FACTPAG) ON (FACTURACION.NUM_FACT = FACTURAS_PAGADORES.NUM_FACT) AND "
          "(FACTURACION.ANYO_FACT = FACTURAS_PAGADORES.ANYO_FACTPAG) AND (FACTURACION.COD_CTO = "
          "FACTURAS_PAGADORES.COD_CTO) AND (FACTURACION.COD_EMPRESA = FACTURAS_PAGADORES.COD_EMPRESA))"
        + " LEFT JOIN FACTURAS_PAGADORES_DETALLES ON (FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG = "
          "FACTURAS_PAGADORES_DETALLES.NUMFACTUSU_FACTPAG) AND (FACTURAS_PAGADORES.LETRA_FACTPAG = "
          "FACTURAS_PAGADORES_DETALLES.LETRA_FACTPAG) AND (FACTURAS_PAGADORES.NUMFACT_FACTPAG = "
          "FACTURAS_PAGADORES_DETALLES.NUMFACT_FACTPAG) AND (FACTURAS_PAGADORES.ANYO_FACTPAG = "
          "FACTURAS_PAGADORES_DETALLES.ANYO_FACTPAG) AND (FACTURAS_PAGADORES.TFACT_FACTPAG = "
          "FACTURAS_PAGADORES_DETALLES.TFACT_FACTPAG) AND (FACTURAS_PAGADORES.COD_CTO = "
          "FACTURAS_PAGADORES_DETALLES.COD_CTO) AND (FACTURAS_PAGADORES.COD_EMPRESA = "
          "FACTURAS_PAGADORES_DETALLES.COD_EMPRESA)) ON (PAGADORES.NIF_PAG = FACTURAS_PAGADORES.NIF_PAG) AND "
          "(PAGADORES.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND (PAGADORES.COD_EMPRESA = "
          "FACTURAS_PAGADORES.COD_EMPRESA)) ON (USUARIOS.COD_USU = FACTURAS_PAGADORES.COD_USU) AND "
          "(USUARIOS.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND (USUARIOS.COD_EMPRESA = "
          "FACTURAS_PAGADORES.COD_EMPRESA)"
        + " GROUP BY FACTURAS_PAGADORES.COD_EMPRESA, FACTURAS_PAGADORES.COD_CTO, FACTURAS_PAGADORES.ANYO_FACTPAG, "
          "FACTURAS_PAGADORES.NUMFACT_FACTPAG, FACTURAS_PAGADORES.LETRA_FACTPAG, "
          "FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG, FACTURAS_PAGADORES.TFACT_FACTPAG,"
        + " " + number
        + ", FACTURAS_PAGADORES.NUM_FACT, FACTURACION.AÑOP_FACT, MESES.NOMBRE_MESC, FACTURAS_PAGADORES.NIF_PAG, "
          "[APELLIDO1_PAG] & ' ' & [APELLIDO2_PAG] & ', ' & [NOMBRE_PAG], ESTADOS_FACTURAS.LIT_ESTADOFACT, "
          "FACTURAS_PAGADORES.FECEMI_FACTPAG, FACTURAS_PAGADORES.FECPRE_FACTPAG, FACTURAS_PAGADORES.FECVENC_FACTPAG, "
          "FACTURAS_PAGADORES.FECCOBR_FACTPAG, FORMAPAGOS.NOMBRE_FORPAGO, ESTADOS_RECIBOS.LIT_ESTADOREC, "
          "FACTURAS_PAGADORES.PROXREM_FACTPAG, FACTURAS_PAGADORES.MODIF_FACTPAG,"
        + " FACTURAS_PAGADORES.COD_USU, [APELLIDO1_USU] & IIf(Len([APELLIDO2_USU])>0,' ' & [APELLIDO2_USU],'') & ', "
          "' & [NOMBRE_USU], ACUENTAIMP_FACTPAG, ACUENTADESC_FACTPAG"
        + ") AS A " + " WHERE A.COD_EMPRESA = '" + company + "' AND A.COD_CTO = '" + contract
        + "' AND A.ANYO_FACTPAG='" + year + "' AND A.NUM_FACT='" + run + "'" + " ORDER BY NUMERO_FACTPAG;";
}

// The lines of one invoice with their amounts (flags of its run fixed by
// the caller), as the invoice window lists them.
QString invoiceLinesSql(const QString& company, const QString& contract, const QString& year, const QString& number,
                        const QString& letter, const QString& userNumber, bool vatIncluded = false)
{
    // Selects by the six key parts as text literals, with no type column, ordered by user name,
    // line order, concept and description. Amounts come from totalsFixedSql with exempt false:
    // invoice 0016 gives COM 90/9/99 and DES 12.5/1.25/13.75, and 00008 with vatIncluded gives
    // 81.8181818182/17.1818181818/99. The text has no ";", so callers may add one or wrap it.
    return QStringLiteral(
               "SELECT FACTURAS_PAGADORES.COD_EMPRESA, FACTURAS_PAGADORES.COD_CTO, FACTURAS_PAGADORES.ANYO_FACTPAG, "
               "FACTURAS_PAGADORES.NUMFACT_FACTPAG, FACTURAS_PAGADORES.LETRA_FACTPAG, "
               "FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG, FACTURAS_PAGADORES.NIF_PAG, "
               "FACTURAS_PAGADORES_DETALLES.COD_USU, USUARIOS.NOMBRE_USU, FACTURAS_PAGADORES_DETALLES.COD_CONCEPTO, "
               "FACTURAS_PAGADORES_DETALLES.DESCRIPCION_FACTPAGDET, FACTURAS_PAGADORES_DETALLES.NUNID_FACTPAGDET, "
               "FACTURAS_PAGADORES_DETALLES.PRECUNID_FACTPAGDET, FACTURAS_PAGADORES_DETALLES.NORECIBO_FACTPAGDET, ")
        + totalsFixedSql(false, vatIncluded)
        + " FROM USUARIOS INNER JOIN ((ESTADOS_RECIBOS INNER JOIN (ESTADOS_FACTURAS INNER JOIN (FACTURAS_PAGADORES "
          "INNER JOIN FORMAPAGOS ON FACTURAS_PAGADORES.FORPAGO_FACTPAG = FORMAPAGOS.COD_FORPAGO) ON "
          "ESTADOS_FACTURAS.COD_ESTADOFACT = FACTURAS_PAGADORES.ESTADO_FACTPAG) ON ESTADOS_RECIBOS.COD_ESTADOREC = "
          "FACTURAS_PAGADORES.ESTRECIBO_FACTPAG) INNER JOIN FACTURAS_PAGADORES_DETALLES ON "
          "(FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG = FACTURAS_PAGADORES_DETALLES.NUMFACTUSU_FACTPAG) AND "
          "(FACTURAS_PAGADORES.LETRA_FACTPAG = FACTURAS_PAGADORES_DETALLES.LETRA_FACTPAG) AND "
          "(FACTURAS_PAGADORES.NUMFACT_FACTPAG = FACTURAS_PAGADORES_DETALLES.NUMFACT_FACTPAG) AND "
          "(FACTURAS_PAGADORES.ANYO_FACTPAG = FACTURAS_PAGADORES_DETALLES.ANYO_FACTPAG) AND "
          "(FACTURAS_PAGADORES.COD_CTO = FACTURAS_PAGADORES_DETALLES.COD_CTO)"
        + " AND (FACTURAS_PAGADORES.COD_EMPRESA = FACTURAS_PAGADORES_DETALLES.COD_EMPRESA)) ON (USUARIOS.COD_USU = "
          "FACTURAS_PAGADORES_DETALLES.COD_USU) AND (USUARIOS.COD_CTO = FACTURAS_PAGADORES_DETALLES.COD_CTO) AND "
          "(USUARIOS.COD_EMPRESA = FACTURAS_PAGADORES_DETALLES.COD_EMPRESA)"
        + " WHERE FACTURAS_PAGADORES.COD_EMPRESA = '" + company + "' AND FACTURAS_PAGADORES.COD_CTO = '" + contract
        + "' AND FACTURAS_PAGADORES.ANYO_FACTPAG='" + year + "' AND FACTURAS_PAGADORES.NUMFACT_FACTPAG='" + number
        + "' AND FACTURAS_PAGADORES.LETRA_FACTPAG='" + letter + "' AND FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG='"
        + userNumber + "'"
        + " ORDER BY USUARIOS.NOMBRE_USU, FACTURAS_PAGADORES_DETALLES.ORDEN_FACTPAGDET, "
          "FACTURAS_PAGADORES_DETALLES.COD_CONCEPTO,FACTURAS_PAGADORES_DETALLES.DESCRIPCION_FACTPAGDET";
}

// The same invoice's totals: the line query wrapped and grouped, filtered
// by HAVING.
QString invoiceTotalsSql(const QString& company, const QString& contract, const QString& year, const QString& number,
                         const QString& letter, const QString& userNumber)
{
    // Wraps the line query as TMP, so that text must end without ";", and sums it per invoice key
    // and payer. HAVING then filters on those grouped columns with the same literals. Invoice 0016
    // sums units 20 + 10 = 30 and amounts 102.5, 10.25 and 112.75.
    return QStringLiteral("SELECT TMP.COD_EMPRESA, TMP.COD_CTO, TMP.ANYO_FACTPAG, TMP.NUMFACT_FACTPAG, "
                          "TMP.LETRA_FACTPAG, TMP.NUMFACTUSU_FACTPAG, TMP.NIF_PAG, Sum(TMP.NUNID_FACTPAGDET) AS "
                          "SumaDeNUNID_FACTPAGDET, Sum(TMP.IMPORTE) AS SumaDeIMPORTE, Sum(TMP.IVA) AS SumaDeIVA, "
                          "Sum(TMP.TOTAL) AS SumaDeTOTAL")
        + " FROM (" + invoiceLinesSql(company, contract, year, number, letter, userNumber) + ") AS TMP"
        + " GROUP BY TMP.COD_EMPRESA, TMP.COD_CTO, TMP.ANYO_FACTPAG, TMP.NUMFACT_FACTPAG, TMP.LETRA_FACTPAG, "
          "TMP.NUMFACTUSU_FACTPAG, TMP.NIF_PAG"
        + " HAVING TMP.COD_EMPRESA = '" + company + "' AND TMP.COD_CTO = '" + contract + "' AND TMP.ANYO_FACTPAG='"
        + year + "' AND TMP.NUMFACT_FACTPAG='" + number + "' AND TMP.LETRA_FACTPAG='" + letter
        + "' AND TMP.NUMFACTUSU_FACTPAG='" + userNumber + "';";
}

// The candidate users of one payer for a period: billing method 1 adds no
// date window, methods 2 to 4 do; zero amounts left out.
QString candidateUsersSql(const QString& company, const QString& contract, const QString& nif, const QString& start,
                          const QString& end, bool dateWindow)
{
    // One string serves the select list and the GROUP BY, so the two always name the same columns
    // in the same order.
    const QString columns = QStringLiteral(
        "USUARIOS.COD_EMPRESA, USUARIOS.COD_CTO, USUARIOS.NIF_PAG, USUARIOS.COD_USU, USUARIOS.APELLIDO1_USU, "
        "USUARIOS.APELLIDO2_USU, USUARIOS.NOMBRE_USU, USUARIOS.NIF_USU, USUARIOS.FALTA_USU, USUARIOS.EST_USU, "
        "USUARIOS.FBAJA_USU, USUARIOS.CODUSUCLI_USU, USUARIOS.PERFIL_USU, USUARIOS.FORPAGO_USU, "
        "USUARIOS.ACUENTAIMP_USU, USUARIOS.ACUENTADESC_USU, USUARIOS.ACUENTAFORPAGO_USU");
    // start and end arrive as finished date literals from dateLit and go in unquoted. A user
    // counts if they joined by the end and are either active or left on or after the start. For
    // March 2012, user 10002 joined before the period, is in state B and left after its start, so
    // it is kept.
    QString sql = "SELECT DISTINCT " + columns
        + " FROM CONCEPTOS INNER JOIN (USUARIOS INNER JOIN USUARIOS_CONCEPTOS ON (USUARIOS.COD_USU = "
          "USUARIOS_CONCEPTOS.COD_USU) AND (USUARIOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) AND "
          "(USUARIOS.COD_EMPRESA = USUARIOS_CONCEPTOS.COD_EMPRESA)) ON (CONCEPTOS.COD_CONCEPTO = "
          "USUARIOS_CONCEPTOS.COD_CONCEPTO) AND (CONCEPTOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) AND "
          "(CONCEPTOS.COD_EMPRESA = USUARIOS_CONCEPTOS.COD_EMPRESA)"
        + " WHERE USUARIOS.COD_EMPRESA= " + lit(company) + " AND USUARIOS.COD_CTO=" + lit(contract)
        + " AND USUARIOS.NIF_PAG=" + lit(nif) + " AND USUARIOS.FALTA_USU <= " + end
        + " AND (USUARIOS.EST_USU = 'A' OR USUARIOS.FBAJA_USU >= " + start + ")";
    // The window needs a concept start on or before the end, and a Null start is not true under
    // <=, so a concept with no dates drops out. Under method 2, user 10001 stays through DES,
    // dated to March only, while user 10002, whose only concept has no dates, drops out.
    if (dateWindow)
        sql += " AND USUARIOS_CONCEPTOS.FECHAINI_CONCEPTOUSU <= " + end
            + " AND (USUARIOS_CONCEPTOS.FECHAFIN_CONCEPTOUSU is null OR USUARIOS_CONCEPTOS.FECHAFIN_CONCEPTOUSU >= "
            + start + ")";
    // Keeps concepts with nonzero units and a nonzero price: the user's own price when ESPREUSU is
    // set, the concept's otherwise. User 10002 has the flag and an own price of 4, so it passes.
    sql += " AND USUARIOS_CONCEPTOS.NUNID_CONCEPTOUSU<>0 AND ((USUARIOS_CONCEPTOS.ESPREUSU_CONCEPTOUSU <> 0 AND "
           "USUARIOS_CONCEPTOS.PRECIO_CONCEPTOUSU<>0) OR (USUARIOS_CONCEPTOS.ESPREUSU_CONCEPTOUSU = 0 AND "
           "CONCEPTOS.PRECIO_CONCEPTO<>0))";
    // Ordered by surnames then name under the data layer's collation. The method 1 case expects
    // this to put a surname starting with an accented capital A before one starting with Z.
    sql += " GROUP BY " + columns + " ORDER BY USUARIOS.APELLIDO1_USU, USUARIOS.APELLIDO2_USU, USUARIOS.NOMBRE_USU;";
    return sql;
}

} // namespace

// Counts the rows of all fourteen fixture tables, so a lost insert shows here first. It then reads
// back single positional rows to check each value landed in its column with the expected type.
TEST_F(JetSqlCorpusTest, TheFixtureWentInThroughJetInserts)
{
    // Counts follow fixtureStatements plus the bound logo: five invoice lines, two for 0016 and
    // one each for 0017, 0018 and 00008.
    const std::vector<std::pair<const char*, int>> counts = {
        {"EMPRESAS", 2},  {"EMPRESAS_LOGOS", 1},     {"CLIENTES", 1},           {"CONTRATOS", 2},
        {"CONCEPTOS", 4}, {"PERFILES_CONCEPTOS", 2}, {"PAGADORES", 3},          {"USUARIOS", 3},
        {"USUARIOS_CONCEPTOS", 4}, {"FACTURACION", 2}, {"FACTURAS_PAGADORES", 4}, {"FACTURAS_PAGADORES_DETALLES", 5},
        {"NUMFACT", 2},   {"USUS_APLI", 2},
    };
    // The table name goes into the trace, so a wrong count names its table.
    for (const auto& [table, count] : counts) {
        SCOPED_TRACE(table);
        EXPECT_EQ(cn().query(QStringLiteral("SELECT * FROM ") + QLatin1String(table)).rowCount(), count);
    }
    // The positional inserts landed in their columns: dates as dates, -1/0
    // as yes/no, "10.00" as a number, the padded concept code as written.
    runQueries({
        {"positional insert of a run",
         "SELECT * FROM FACTURACION WHERE NUM_FACT='0002'",
         {"FECINI_FACT", "FECEMI_FACT", "TIVA_FACT", "OBSV1_FACT", "NUMFACTPAG_FACT", "PRECIOIVAINC_FACT",
          "TIPONUMFACT_FACT"},
         {"2012-04-01|2012-05-02|21|Null|00008|True|4"}},
        {"positional insert of an invoice",
         "SELECT * FROM FACTURAS_PAGADORES WHERE NUMFACTUSU_FACTPAG='0016'",
         {"NIF_PAG", "FECEMI_FACTPAG", "FECPRE_FACTPAG", "TIPOIVA_FACTPAG", "PROXREM_FACTPAG", "MODIF_FACTPAG",
          "OBSV1_FACTPAG", "COD_USU", "ACUENTAIMP_FACTPAG", "ACUENTAFORPAGO_FACTPAG"},
         {"12345678Z|2012-04-02|Null|10|True|False|Null|10001|5|AC"}},
        {"positional insert of a line with \",NULL,0,\"",
         "SELECT * FROM FACTURAS_PAGADORES_DETALLES WHERE NUMFACTUSU_FACTPAG='0018'",
         {"COD_CONCEPTO", "PRECUNID_FACTPAGDET", "NORECIBO_FACTPAGDET", "OBSV_FACTPAGDET", "DESCUENTO_FACTPAGDET",
          "ORDEN_FACTPAGDET", "TIVA_FACTPAGDET"},
         {"CAMP |1234.5|False|Null|0|1|21"}},
        {"positional insert and update of the counters",
         "Select * from NUMFACT WHERE COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' ORDER BY ANYOFACT_NUMFACT DESC",
         {"ANYOFACT_NUMFACT", "ULTNUMFACT_NUMFACT", "ULTNUMFACTUSU_NUMFACT"},
         {"2012|8|18"}},
    });
}

// One case per shape of statement text the windows build: stars over joins and derived tables,
// GROUP BY with HAVING, UNIONs with blank rows, saved queries used as tables, parameter queries,
// lower-case keywords, stray blanks, semicolons and line breaks. Expected values are traced from
// the fixture. Profile P1 gives 20 × 4.5 + 10 × 1.25 = 102.5, and P2 reads Null because its Sum
// sees only Null products.
TEST_F(JetSqlCorpusTest, StatementForms)
{
    // Reused below as the payer window's ORDER BY; the leading blank lets it follow the WHERE text
    // directly.
    const QString payerOrder = QStringLiteral(" ORDER BY APELLIDO1_PAG ASC, APELLIDO2_PAG ASC, NOMBRE_PAG ASC");
    // The lower-case case writes nombre_empresa but reads NOMBRE_EMPRESA, which rowsOf finds
    // without regard to case. The parameter case binds its three values to the bracketed names in
    // declaration order.
    runQueries({
        {"SELECT * with WHERE and ORDER BY of the run window",
         QStringLiteral("SELECT * FROM FACTURACION") + " WHERE " + "COD_EMPRESA = 'E01'" + " AND COD_CTO = 'C0001'"
             + " AND AÑOP_FACT = 2012" + " AND ANYO_FACT = " + lit("12")
             + " ORDER BY COD_EMPRESA ASC, COD_CTO ASC, ANYO_FACT ASC, NUM_FACT ASC",
         {"NUM_FACT", "MES_FACT", "FECINI_FACT", "GENFACTUSUS_FACT", "TIVA_FACT"},
         {"0001|3|2012-03-01|False|10", "0002|4|2012-04-01|False|21"}},
        {"T.* of a table with a joined column (contract list)",
         QStringLiteral("SELECT CLIENTES.NOMBRE_CLIENTE, CONTRATOS.* FROM CLIENTES INNER JOIN CONTRATOS ON "
                        "(CLIENTES.NIF_CLIENTE = CONTRATOS.NIF_CLIENTE) AND (CLIENTES.COD_EMPRESA = "
                        "CONTRATOS.COD_EMPRESA)")
             + " WHERE CONTRATOS.COD_EMPRESA = 'E01'" + " AND CONTRATOS.NIF_CLIENTE = 'P4802000A'",
         {"NOMBRE_CLIENTE", "COD_CTO", "OBJ_CTO", "ESTADO_CTO", "FECINI_CTO"},
         {"AYUNTAMIENTO DE BILBAO|C0001|COMEDOR ESCOLAR|A|2011-09-01",
          "AYUNTAMIENTO DE BILBAO|C0002|LUDOTECA DE AÑORGA|B|2011-09-01"},
         true},
        {"A.* over a derived table plus a computed column, ordered by an inner alias (run invoice list)",
         runInvoiceListSql("E01", "C0001", "12", "0001"),
         {"NUMERO_FACTPAG", "PAGADOR", "USUARIO", "FORPAGO_FACTPAG", "LIT_ESTADOFACT", "IMPORTE", "IVA", "Total",
          "A_Cuenta", "A_Pagar"},
         {"C0001FACT1200007U0016|GARCÍA , ANA|ZUBIRI PÉREZ, LUIS|ADEUDO EN CUENTA|EMITIDA|102.5|10.25|112.75|5|107.75",
          "C0001FACT1200007U0017|GARCÍA , ANA|ÁLVAREZ, SARA|TRANSFERENCIA|EMITIDA|20|2|22|0|22",
          "C0001FACT1200007U0018|MUÑOZ IBÁÑEZ, JOSÉ|PEÑA, IÑIGO|ADEUDO EN CUENTA|PENDIENTE|1234.5|123.45|1357.95|0|"
          "1357.95"}},
        {"lines of an invoice with fixed-flag amounts and a trailing \";\" (invoice window)",
         invoiceLinesSql("E01", "C0001", "12", "00007", "U", "0016") + ";",
         {"NOMBRE_USU", "COD_CONCEPTO", "NUNID_FACTPAGDET", "PRECUNID_FACTPAGDET", "IMPORTE", "IVA", "TOTAL"},
         {"LUIS|COM  |20|4.5|90|9|99", "LUIS|DES  |10|1.25|12.5|1.25|13.75"}},
        {"derived table aggregated with GROUP BY and HAVING (invoice totals)",
         invoiceTotalsSql("E01", "C0001", "12", "00007", "U", "0016"),
         {"NUMFACTUSU_FACTPAG", "NIF_PAG", "SumaDeNUNID_FACTPAGDET", "SumaDeIMPORTE", "SumaDeIVA", "SumaDeTOTAL"},
         {"0016|12345678Z|30|102.5|10.25|112.75"}},
        {"SELECT DISTINCT with GROUP BY over nested joins, method 1 (candidate users)",
         candidateUsersSql("E01", "C0001", "12345678Z", dateLit(2012, 3, 1), dateLit(2012, 3, 31), false),
         {"COD_USU", "APELLIDO1_USU", "EST_USU", "FORPAGO_USU"},
         {"10002|ÁLVAREZ|B|TR", "10001|ZUBIRI|A|AC"}},
        {"SELECT DISTINCT with GROUP BY and the concepts' date window, method 2 (candidate users)",
         candidateUsersSql("E01", "C0001", "12345678Z", dateLit(2012, 3, 1), dateLit(2012, 3, 31), true),
         {"COD_USU", "APELLIDO2_USU", "ACUENTAIMP_USU", "ACUENTADESC_USU", "ACUENTAFORPAGO_USU"},
         {"10001|PÉREZ|5|ANTICIPO|AC"}},
        {"payers of a contract, two blanks before WHERE (payer count)",
         QStringLiteral("SELECT NIF_PAG FROM PAGADORES ") + " WHERE COD_EMPRESA = " + lit("E01") + " AND COD_CTO = "
             + lit("C0001"),
         {"NIF_PAG"},
         {"11111111H", "12345678Z", "87654321X"},
         true},
        {"UNION of a province's municipalities with an empty row from the version table",
         QStringLiteral("SELECT COD_MUNICIPIO, NOMBRE_MUNICIPIO ") + "FROM MUNICIPIOS WHERE COD_PROVINCIA=" + "28"
             + " UNION " + "SELECT '', '' FROM VERSION_TARVO WHERE TITULO='VERSION' " + "ORDER BY NOMBRE_MUNICIPIO;",
         {"COD_MUNICIPIO", "NOMBRE_MUNICIPIO"},
         {"|", "28005|ALCALÁ DE HENARES", "28065|GETAFE", "28079|MADRID", "28092|MÓSTOLES"}},
        {"UNION of an empty-text row and the groups of a contract (group combo of a user)",
         QStringLiteral("SELECT '' AS COD_USUGRUPO, '' AS NOMBRE_USUGRUPO FROM EMPRESAS WHERE COD_EMPRESA = '") + "E01"
             + "' UNION SELECT COD_USUGRUPO, NOMBRE_USUGRUPO FROM USUARIOS_GRUPOS WHERE COD_EMPRESA = '" + "E01"
             + "' AND COD_CTO = '" + "C0001" + "' ORDER BY NOMBRE_USUGRUPO;",
         {"COD_USUGRUPO", "NOMBRE_USUGRUPO"},
         {"|", "G2|ÁGUILAS", "G1|MAÑANA"}},
        {"UNION ordered by an alias of the first select (payment-form combo)",
         QStringLiteral("SELECT 'T' as CODIGO,'<TODAS>' as NOMBRE FROM EMPRESAS WHERE COD_EMPRESA='") + "E01"
             + "' UNION SELECT COD_FORPAGO, NOMBRE_FORPAGO FROM FORMAPAGOS ORDER BY NOMBRE",
         {"CODIGO", "NOMBRE"},
         {"T|<TODAS>", "AC|ADEUDO EN CUENTA", "CH|CHEQUE", "EF|EFECTIVO", "TR|TRANSFERENCIA"}},
        {"UNION of three selects ordered by ORDEN and a name (group combo)",
         QStringLiteral("SELECT 'TODO' AS COD_USUGRUPO, '<TODOS>' AS NOMBRE_USUGRUPO, 1 AS ORDEN FROM EMPRESAS WHERE "
                        "COD_EMPRESA = '")
             + "E01"
             + "' UNION SELECT 'NING' AS COD_USUGRUPO, '<NINGUNO>' AS NOMBRE_USUGRUPO, 2 AS ORDEN FROM EMPRESAS "
               "WHERE COD_EMPRESA = '"
             + "E01" + "' UNION SELECT COD_USUGRUPO, NOMBRE_USUGRUPO, 3 AS ORDEN FROM USUARIOS_GRUPOS WHERE "
             + "COD_EMPRESA = '" + "E01" + "' AND COD_CTO = '" + "C0001" + "' ORDER BY ORDEN, NOMBRE_USUGRUPO",
         {"COD_USUGRUPO", "NOMBRE_USUGRUPO", "ORDEN"},
         {"TODO|<TODOS>|1", "NING|<NINGUNO>|2", "G2|ÁGUILAS|3", "G1|MAÑANA|3"}},
        {"GROUP BY with HAVING on grouped columns, RIGHT JOIN over a LEFT JOIN (profiles of a contract)",
         QStringLiteral("SELECT PERFILES.COD_EMPRESA, PERFILES.COD_CTO, PERFILES.COD_PERFIL, PERFILES.NOMBRE_PERFIL, "
                        "PERFILES.OBSV_PERFIL, Sum([NUNI_CONCEPTO]*[PRECIO_CONCEPTO]) AS IMPORTE")
             + " FROM CONCEPTOS RIGHT JOIN (PERFILES LEFT JOIN PERFILES_CONCEPTOS ON (PERFILES.COD_PERFIL = "
               "PERFILES_CONCEPTOS.COD_PERFIL) AND (PERFILES.COD_CTO = PERFILES_CONCEPTOS.COD_CTO) AND "
               "(PERFILES.COD_EMPRESA = PERFILES_CONCEPTOS.COD_EMPRESA)) ON (CONCEPTOS.COD_CONCEPTO = "
               "PERFILES_CONCEPTOS.COD_CONCEPTO) AND (CONCEPTOS.COD_CTO = PERFILES_CONCEPTOS.COD_CTO) AND "
               "(CONCEPTOS.COD_EMPRESA = PERFILES_CONCEPTOS.COD_EMPRESA)"
             + " GROUP BY PERFILES.COD_EMPRESA, PERFILES.COD_CTO, PERFILES.COD_PERFIL, PERFILES.NOMBRE_PERFIL, "
               "PERFILES.OBSV_PERFIL"
             + " HAVING PERFILES.COD_EMPRESA='" + "E01" + "' AND PERFILES.COD_CTO='" + "C0001" + "'"
             + " ORDER BY PERFILES.COD_PERFIL;",
         {"COD_PERFIL", "NOMBRE_PERFIL", "IMPORTE"},
         {"P1|MENÚ COMPLETO|102.5", "P2|SIN CONCEPTOS|Null"}},
        {"profiles with lines, GROUP BY without HAVING (profile picker)",
         QStringLiteral("SELECT PERFILES.COD_PERFIL, PERFILES.NOMBRE_PERFIL, Sum([NUNI_CONCEPTO]*[PRECIO_CONCEPTO]) AS "
                        "TOTAL_PERFIL ")
             + "FROM CONCEPTOS INNER JOIN (PERFILES INNER JOIN PERFILES_CONCEPTOS ON (PERFILES.COD_PERFIL = "
               "PERFILES_CONCEPTOS.COD_PERFIL) AND (PERFILES.COD_CTO = PERFILES_CONCEPTOS.COD_CTO) AND "
               "(PERFILES.COD_EMPRESA = PERFILES_CONCEPTOS.COD_EMPRESA)) ON (CONCEPTOS.COD_CONCEPTO = "
               "PERFILES_CONCEPTOS.COD_CONCEPTO) AND (CONCEPTOS.COD_CTO = PERFILES_CONCEPTOS.COD_CTO) AND "
               "(CONCEPTOS.COD_EMPRESA = PERFILES_CONCEPTOS.COD_EMPRESA) "
             + "WHERE PERFILES.COD_EMPRESA='" + "E01" + "' AND PERFILES.COD_CTO='" + "C0001" + "' "
             + "GROUP BY PERFILES.COD_PERFIL, PERFILES.NOMBRE_PERFIL " + "ORDER BY PERFILES.NOMBRE_PERFIL;",
         {"COD_PERFIL", "TOTAL_PERFIL"},
         {"P1|102.5"}},
        {"ORDER BY an expression with double-quoted literals and line breaks (run list)",
         QStringLiteral("SELECT FACTURACION.COD_EMPRESA, FACTURACION.COD_CTO, FACTURACION.ANYO_FACT, "
                        "FACTURACION.NUM_FACT, [COD_CTO] & \"FACT\" & [ANYO_FACT] & [NUM_FACT] AS NUMERO_FACT, "
                        "FACTURACION.AÑOP_FACT, Format([N_MES],\"00\") & \"-\" & [NOMBRE_MES] AS NUMNOMBRE_MES, "
                        "FACTURACION.ESTADO_FACT, FACTURACION.FECEMI_FACT, FACTURACION.TIVA_FACT, "
                        "FACTURACION.GENFACTUSUS_FACT")
             + "\r\n" + "FROM MESES INNER JOIN FACTURACION ON MESES.N_MES = FACTURACION.MES_FACT" + "\r\n"
             + "ORDER BY [COD_CTO] & \"FACT\" & [ANYO_FACT] & [NUM_FACT];",
         {"NUMERO_FACT", "NUMNOMBRE_MES", "FECEMI_FACT"},
         {"C0001FACT120001|03-MARZO|2012-04-02", "C0001FACT120002|04-ABRIL|2012-05-02"}},
        {"WHERE 1=1 placeholder with a doubled blank (profile lines)",
         QStringLiteral("SELECT PERFILES_CONCEPTOS.* FROM PERFILES_CONCEPTOS") + " WHERE 1=1 "
             + " AND COD_EMPRESA = '" + "E01" + "'" + " AND COD_CTO = '" + "C0001" + "'" + " AND COD_PERFIL = "
             + lit("P1") + " ORDER BY COD_CONCEPTO ASC;",
         {"COD_CONCEPTO", "NUNI_CONCEPTO"},
         {"COM|20", "DES|10"}},
        {"leading blank and ORDER BY of the payer window",
         QStringLiteral(" SELECT * FROM PAGADORES WHERE ") + "COD_EMPRESA='E01' AND COD_CTO='C0001'" + payerOrder,
         {"NIF_PAG", "APELLIDO1_PAG"},
         {"12345678Z|GARCÍA", "87654321X|MUÑOZ", "11111111H|NÚÑEZ"}},
        {"saved query used as a table (detail export of a run)",
         QStringLiteral("SELECT * FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT WHERE COD_EMPRESA=") + lit("E01")
             + " AND COD_CTO=" + lit("C0001") + " AND ANYO_FACT=" + lit("12") + " AND NUM_FACT=" + lit("0001"),
         {"NUM_FACTURA", "CONCEPTO", "IMPORTE", "TIPO_IVE", "TOTAL"},
         {"C0001FACT1200007U0016|COMIDA|90|10%|99", "C0001FACT1200007U0016|DESAYUNO|12.5|10%|13.75",
          "C0001FACT1200007U0017|COMIDA|20|10%|22", "C0001FACT1200007U0018|CAMPAMENTO|1234.5|10%|1357.95"}},
        {"saved query with a hyphen, filtered by names of its underlying table (run remittance)",
         QStringLiteral("SELECT * FROM [CONS_RECIBO_DETALLES-AGRUPADO] WHERE FACTURAS_PAGADORES.COD_EMPRESA = ")
             + lit("E01") + " AND FACTURAS_PAGADORES.COD_CTO=" + lit("C0001")
             + " AND FACTURAS_PAGADORES.ANYO_FACTPAG = " + lit("12") + " AND FACTURAS_PAGADORES.NUM_FACT="
             + lit("0001"),
         {"NIF_PAG", "TITULARDOM", "IMP", "ACUENTAIMP_FACTPAG", "CONCEPTO_REC"},
         {"12345678Z|GARCÍA, ANA|112.75|5|FACT.NºC0001FACT1200007U0016 - MAR/2012"}},
        {"saved query filtered by names of its underlying tables (general payer report)",
         QStringLiteral("SELECT CONS_INF_PAGADORES_BASE.* FROM CONS_INF_PAGADORES_BASE WHERE ")
             + "PAGADORES.COD_EMPRESA=" + lit("E01") + " AND PAGADORES.COD_CTO=" + lit("C0001") + " ORDER BY PAGADOR",
         {"PAGADOR", "NOMBRE_MUNICIPIO", "NOMBRE_CLIENTE"},
         {"GARCÍA, ANA|BILBAO|AYUNTAMIENTO DE BILBAO", "MUÑOZ IBÁÑEZ, JOSÉ|MADRID|AYUNTAMIENTO DE BILBAO",
          "NÚÑEZ, EVA|Null|AYUNTAMIENTO DE BILBAO"}},
        {"parameter query with bracketed parameter names, values bound in order",
         QStringLiteral("PARAMETERS [parCOD_EMPRESA] Text ( 255 ), [parCOD_CTO] Text ( 255 ), [parNIF_PAG] Text ( "
                        "255 ); SELECT * FROM [CONS_RECIBO_DETALLES-AGRUPADO] WHERE "
                        "COD_EMPRESA=[parCOD_EMPRESA] AND COD_CTO=[parCOD_CTO] AND NIF_PAG=[parNIF_PAG]"),
         {"NIF_PAG", "IMP"},
         {"12345678Z|112.75"},
         false,
         {Variant("E01"), Variant("C0001"), Variant("12345678Z")}},
        {"keywords and names in lower case (company name lookup)",
         dlookupSql("nombre_empresa", "empresas", "cod_empresa = '" + QStringLiteral("E02") + "'"),
         {"NOMBRE_EMPRESA"},
         {"CATERING ÑANDÚ, S.A."}},
        {"keywords in lower case with a semicolon (sign-in)",
         QStringLiteral("select * from USUS_APLI where Cv2 = ") + lit("1234-5678-123456-123456-1") + ";",
         {"Usuario", "Grupo"},
         {"admin|ADMIN", "Begoña|USUARIO"},
         true},
    });
}

namespace {

// The payer list: payers with counts of their users; the WHERE text runs
// straight into GROUP BY.
const char* const kPayerListSelect =
    "SELECT PAGADORES.COD_EMPRESA, PAGADORES.COD_CTO, PAGADORES.NIF_PAG, PAGADORES.CODCONT_PAG, "
    "PAGADORES.APELLIDO1_PAG, PAGADORES.APELLIDO2_PAG, PAGADORES.NOMBRE_PAG, PAGADORES.DOMICILIO_PAG, "
    "PAGADORES.LOCALIDAD_PAG, PAGADORES.MUNICIPIO_PAG, PAGADORES.CP_PAG, PAGADORES.PROVINCIA_PAG, "
    "PAGADORES.TLF1_PAG, PAGADORES.TLF2_PAG, PAGADORES.EMAIL_PAG, PAGADORES.MARCA1_PAG, PAGADORES.OBSV1_PAG, "
    "[APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG] AS PAGADOR, "
    "MUNICIPIOS.NOMBRE_MUNICIPIO, PROVINCIAS.NOMBRE_PROVINCIA, Count(USUARIOS.APELLIDO1_USU) AS CuentaUsuarios, "
    "Last(USUARIOS.CCCPAG_USU) AS ÚltimoDeCCCPAG_USU, Count(USUARIOS.CCCPAG_USU) AS CuentaDeCCCPAG_USU ";
// Repeats every non-aggregate item of kPayerListSelect, the PAGADOR expression verbatim, and has
// no leading blank. The WHERE text ends with a closing quote, so the statement reads "…COD_CTO =
// 'C0001'GROUP BY …", and the data layer must split the two there.
const char* const kPayerListGroupBy =
    "GROUP BY PAGADORES.COD_EMPRESA, PAGADORES.COD_CTO, PAGADORES.NIF_PAG, PAGADORES.CODCONT_PAG, "
    "PAGADORES.APELLIDO1_PAG, PAGADORES.APELLIDO2_PAG, PAGADORES.NOMBRE_PAG, PAGADORES.DOMICILIO_PAG, "
    "PAGADORES.LOCALIDAD_PAG, PAGADORES.MUNICIPIO_PAG, PAGADORES.CP_PAG, PAGADORES.PROVINCIA_PAG, "
    "PAGADORES.TLF1_PAG, PAGADORES.TLF2_PAG, PAGADORES.EMAIL_PAG, PAGADORES.MARCA1_PAG, PAGADORES.OBSV1_PAG, "
    "[APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG], "
    "MUNICIPIOS.NOMBRE_MUNICIPIO, PROVINCIAS.NOMBRE_PROVINCIA";

// criteria is appended as it stands after the contract test, so it must begin with its own " AND".
// It is empty by default, which filters on company and contract only.
QString payerListWhere(const QString& company, const QString& contract, const QString& criteria = {})
{
    return " WHERE PAGADORES.COD_EMPRESA = '" + company + "' AND PAGADORES.COD_CTO = '" + contract + "'" + criteria;
}

// LEFT JOINs keep payers without users or lookups. Count over user columns counts only non-Null
// values: the payer without users gets 0, and the payer with two users gets CuentaUsuarios 2 but
// CuentaDeCCCPAG_USU 1, because one user has a Null account. PAGADOR tests Is Null only, so an
// empty second surname still adds its blank: "surname , name".
QString payerListSql(const QString& where)
{
    // kPayerListSelect ends in a blank and the FROM text in another, so the parts join without
    // extra separators.
    return QString::fromUtf8(kPayerListSelect)
        + "FROM ((PAGADORES LEFT JOIN USUARIOS ON (PAGADORES.NIF_PAG = USUARIOS.NIF_PAG) AND (PAGADORES.COD_CTO = "
          "USUARIOS.COD_CTO) AND (PAGADORES.COD_EMPRESA = USUARIOS.COD_EMPRESA)) LEFT JOIN MUNICIPIOS ON "
          "PAGADORES.MUNICIPIO_PAG = MUNICIPIOS.COD_MUNICIPIO) LEFT JOIN PROVINCIAS ON PAGADORES.PROVINCIA_PAG = "
          "PROVINCIAS.CODIGO_PROVINCIA "
        + where + QString::fromUtf8(kPayerListGroupBy) + ";";
}

// The customer-master export over the payer list's WHERE text: the list's
// columns, then constants, Null and Last values, grouped by all of them.
QString customerExportSql(const QString& where)
{
    // Adds 25 export columns after the list's 23 items, 48 in all as the Last test checks. The
    // GROUP BY is extended with every non-aggregate export item, constants and Null included,
    // while Método Pago and cuenta come from Last. FORMAPAGOS is RIGHT-joined on the user's
    // payment form, so a payer without users keeps its row with a Null method. Nombre 1 joins with
    // blanks only, so an empty second surname leaves two blanks in a row.
    return QString::fromUtf8(kPayerListSelect)
        + " ,'SERVI' AS [Id Set], PAGADORES.NIF_PAG AS [ID Cliente], '01/01/1900' AS [Fecha Alta Cliente], "
          "[APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & ' ' & [NOMBRE_PAG] AS [Nombre "
          "1], 'N' AS [Tipo Cli], 'N' AS [Carácter 1 A Cliente], 'ANALIS6' AS [Analista Crédito]"
        + " ,'1' AS [Carácter 1 B Cliente], Last(FORMAPAGOS.CODEXPORT_FORPAGO) AS [Método Pago], '0015' AS [ID "
          "Condiciones Pago], Null AS [Nº  Campo Cliente 15 A], Last(USUARIOS.CCCPAG_USU) AS cuenta, 'ESP' AS País, "
          "'CL' AS [Campo Dirección 1], PAGADORES.DOMICILIO_PAG AS [Línea Dirección 1], Null AS [Línea Dirección "
          "2], Null AS [Número 1], PAGADORES.CP_PAG AS [Código Postal], PAGADORES.LOCALIDAD_PAG AS Ciudad, "
          "PAGADORES.TLF1_PAG AS [Nº Teléfono], Null AS [Número Fax], 'N' AS [Update], 'N' AS Estado, '02' AS "
          "[Tipo Cliente], '09' AS [Subtipo Cliente]"
        + " FROM FORMAPAGOS RIGHT JOIN (((PAGADORES LEFT JOIN USUARIOS ON (PAGADORES.NIF_PAG = USUARIOS.NIF_PAG) AND "
          "(PAGADORES.COD_CTO = USUARIOS.COD_CTO) AND (PAGADORES.COD_EMPRESA = USUARIOS.COD_EMPRESA)) LEFT JOIN "
          "MUNICIPIOS ON PAGADORES.MUNICIPIO_PAG = MUNICIPIOS.COD_MUNICIPIO) LEFT JOIN PROVINCIAS ON "
          "PAGADORES.PROVINCIA_PAG = PROVINCIAS.CODIGO_PROVINCIA) ON FORMAPAGOS.COD_FORPAGO = USUARIOS.FORPAGO_USU "
        + where + QString::fromUtf8(kPayerListGroupBy)
        + " ,'SERVI', PAGADORES.NIF_PAG, '01/01/1900', [APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & "
          "[APELLIDO2_PAG]) & ' ' & [NOMBRE_PAG], 'N', 'N', 'ANALIS6'"
        + " ,'1', '0015', Null, 'ESP', 'CL', PAGADORES.DOMICILIO_PAG, Null, Null, PAGADORES.CP_PAG, "
          "PAGADORES.LOCALIDAD_PAG, PAGADORES.TLF1_PAG, Null, 'N', 'N', '02', '09';";
}

// The service-user list: a user with its payer and lookups through a chain
// of RIGHT JOINs.
QString userListSql(const QString& company, const QString& contract, const QString& dateCriterion = {})
{
    // The Format mask splits a 20-digit account into 4, 4, 2 and 10 characters; a Null account
    // stays Null. The RIGHT JOINs keep every user whose reason, municipality, province or group is
    // missing, but the payer and payment form are INNER JOINs and must exist. dateCriterion is
    // appended raw and must start with " AND". User 10003's empty group code finds no group, so
    // its group name reads Null.
    return QStringLiteral(
               "SELECT USUARIOS.*, Format([CCCPAG_USU],'@@@@-@@@@-@@-@@@@@@@@@@') AS CUENTA_USU, [APELLIDO1_USU] & "
               "IIf([APELLIDO2_USU] Is Null,'',' ' & [APELLIDO2_USU]) & ', ' & [NOMBRE_USU] AS USUARIO, "
               "MUNICIPIOS.NOMBRE_MUNICIPIO, PROVINCIAS.NOMBRE_PROVINCIA, IIf([SEXO_USU]='1','HOMBRE','MUJER') AS "
               "SEXO, IIf([EST_USU]='A','ALTA','BAJA') AS ESTADO, USUARIOS_MOTIVOSBAJA.LIT_MOTBAJA, "
               "FORMAPAGOS.NOMBRE_FORPAGO, USUARIOS_GRUPOS.NOMBRE_USUGRUPO, [APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is "
               "Null,'',' ' & [APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG] AS PAGADOR, PAGADORES.APELLIDO1_PAG, "
               "PAGADORES.APELLIDO2_PAG, PAGADORES.NOMBRE_PAG ")
        + "FROM USUARIOS_GRUPOS RIGHT JOIN (PAGADORES INNER JOIN (FORMAPAGOS INNER JOIN (PROVINCIAS RIGHT JOIN "
          "(MUNICIPIOS RIGHT JOIN (USUARIOS_MOTIVOSBAJA RIGHT JOIN USUARIOS ON (USUARIOS_MOTIVOSBAJA.COD_EMPRESA = "
          "USUARIOS.COD_EMPRESA) AND (USUARIOS_MOTIVOSBAJA.COD_CTO = USUARIOS.COD_CTO) AND "
          "(USUARIOS_MOTIVOSBAJA.COD_MOTBAJA = USUARIOS.COD_MOTBAJA)) ON MUNICIPIOS.COD_MUNICIPIO = "
          "USUARIOS.MUNICIPIO_USU) ON PROVINCIAS.CODIGO_PROVINCIA = USUARIOS.PROVINCIA_USU) ON "
          "FORMAPAGOS.COD_FORPAGO = USUARIOS.FORPAGO_USU) ON (PAGADORES.NIF_PAG = USUARIOS.NIF_PAG) AND "
          "(PAGADORES.COD_CTO = USUARIOS.COD_CTO) AND (PAGADORES.COD_EMPRESA = USUARIOS.COD_EMPRESA)) ON "
          "(USUARIOS_GRUPOS.COD_USUGRUPO = USUARIOS.GRUPO_USU) AND (USUARIOS_GRUPOS.COD_CTO = USUARIOS.COD_CTO) AND "
          "(USUARIOS_GRUPOS.COD_EMPRESA = USUARIOS.COD_EMPRESA)"
        + " WHERE USUARIOS.COD_EMPRESA = '" + company + "' AND USUARIOS.COD_CTO = '" + contract + "'"
        + dateCriterion;
}

// The invoices of one payer's invoice window.
QString payerInvoiceWindowSql(const QString& filter)
{
    // LEN(Null) is Null, and IIf takes its false branch on a Null condition. So a Null second
    // surname still adds ' ' & Null, a lone blank, giving "surname , name", while an empty one has
    // LEN 0 and adds nothing. PERIODO shows month and year when TPERFACT_FACT is 1, otherwise 'AÑO
    // -> ' and the year, as the yearly run in the write test shows. An empty filter leaves out
    // WHERE.
    return QStringLiteral(
               "SELECT CONTRATOS.OBJ_CTO, FACTURAS_PAGADORES.*, [APELLIDO1_PAG] & IIf(LEN([APELLIDO2_PAG])=0,'',' ' "
               "& [APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG] AS PAGADOR, [APELLIDO1_USU] & "
               "IIf(LEN([APELLIDO2_USU])=0,'',' ' & [APELLIDO2_USU]) & ', ' & [NOMBRE_USU] AS USUARIO, "
               "FACTURACION.TPERFACT_FACT, FACTURACION.AÑOP_FACT, FACTURACION.MES_FACT, "
               "IIf([TPERFACT_FACT]=1,[NOMBRE_MES] & '/' & [AÑOP_FACT],'AÑO -> ' & [AÑOP_FACT]) AS PERIODO, "
               "FACTURACION.TIPONUMFACTUSUS_FACT, FACTURACION.EXENTOIVA_FACT, FACTURACION.PRECIOIVAINC_FACT, "
               "FACTURACION.TIPONUMFACT_FACT, FACTURACION.TIPODOCUMENTOUSU_FACT, USUARIOS.CCCPAG_USU AS CUENTA_PAG ")
        + "FROM USUARIOS INNER JOIN (PAGADORES INNER JOIN ((MESES INNER JOIN FACTURACION ON MESES.N_MES = "
          "FACTURACION.MES_FACT) INNER JOIN (CONTRATOS INNER JOIN FACTURAS_PAGADORES ON (CONTRATOS.COD_EMPRESA = "
          "FACTURAS_PAGADORES.COD_EMPRESA) AND (CONTRATOS.COD_CTO = FACTURAS_PAGADORES.COD_CTO)) ON "
          "(FACTURACION.NUM_FACT = FACTURAS_PAGADORES.NUM_FACT) AND (FACTURACION.ANYO_FACT = "
          "FACTURAS_PAGADORES.ANYO_FACTPAG) AND (FACTURACION.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND "
          "(FACTURACION.COD_EMPRESA = FACTURAS_PAGADORES.COD_EMPRESA)) ON (PAGADORES.NIF_PAG = "
          "FACTURAS_PAGADORES.NIF_PAG) AND (PAGADORES.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND "
          "(PAGADORES.COD_EMPRESA = FACTURAS_PAGADORES.COD_EMPRESA)) ON (USUARIOS.COD_USU = "
          "FACTURAS_PAGADORES.COD_USU) AND (USUARIOS.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND "
          "(USUARIOS.COD_EMPRESA = FACTURAS_PAGADORES.COD_EMPRESA)"
        + (filter.isEmpty() ? QString() : " WHERE " + filter)
        + " ORDER BY FACTURAS_PAGADORES.COD_EMPRESA ASC, FACTURAS_PAGADORES.COD_CTO ASC, "
          "FACTURAS_PAGADORES.ANYO_FACTPAG ASC, FACTURAS_PAGADORES.NUMFACT_FACTPAG ASC, "
          "FACTURAS_PAGADORES.LETRA_FACTPAG ASC, FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG ASC";
}

// The invoices of one service user, grouped with their amounts and ordered
// by an expression.
QString userInvoicesSql(const QString& company, const QString& contract, int user)
{
    // number follows the same rules as in runInvoiceListSql, with one blank fewer after "=4,". Run
    // 0002 is kind 4 with per-user kind 1, so its invoice reads C0001 & 00008 & '/' & 12 =
    // C000100008/12, with no letter or per-user number.
    const QString number = QStringLiteral(
        "FACTURAS_PAGADORES.[COD_CTO] & IIf([TIPONUMFACT_FACT]=4,[FACTURAS_PAGADORES].[NUMFACT_FACTPAG] & '/' & "
        "[FACTURAS_PAGADORES].[ANYO_FACTPAG],IIf([TIPONUMFACT_FACT]=1,FACTURAS_PAGADORES.[TFACT_FACTPAG] & "
        "[FACTURAS_PAGADORES].[ANYO_FACTPAG] & [FACTURAS_PAGADORES].[NUMFACT_FACTPAG],[FACTURAS_PAGADORES]."
        "[NUMFACT_FACTPAG] & [FACTURAS_PAGADORES].[ANYO_FACTPAG] & FACTURAS_PAGADORES.[TFACT_FACTPAG])) & "
        "IIf([TIPONUMFACTUSUS_FACT]<>1,[FACTURAS_PAGADORES].[LETRA_FACTPAG] & "
        "[FACTURAS_PAGADORES].[NUMFACTUSU_FACTPAG],'')");
    // Groups each invoice of the user with its LEFT-joined lines and filters by HAVING, with the
    // user code as an unquoted number. The order is year, then the two-digit month text, so
    // "03-MAR" sorts before "04-ABR" and the zero padding keeps month 09 before 10.
    return QStringLiteral("SELECT FACTURAS_PAGADORES.COD_EMPRESA, FACTURAS_PAGADORES.COD_CTO, "
                          "FACTURAS_PAGADORES.COD_USU, FACTURAS_PAGADORES.ANYO_FACTPAG, "
                          "FACTURAS_PAGADORES.NUMFACT_FACTPAG, FACTURAS_PAGADORES.LETRA_FACTPAG, "
                          "FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG, FACTURAS_PAGADORES.TFACT_FACTPAG,")
        + " " + number + " AS NUMERO_FACTPAG,"
        + " FACTURAS_PAGADORES.NUM_FACT, FACTURACION.AÑOP_FACT, format([MES_FACT],'00') & '-' & [NOMBRE_MESC] AS "
          "MES, FACTURAS_PAGADORES.NIF_PAG, [APELLIDO1_PAG] & ' ' & [APELLIDO2_PAG] & ', ' & [NOMBRE_PAG] AS PAGADOR,"
        + " ESTADOS_FACTURAS.LIT_ESTADOFACT, FACTURAS_PAGADORES.FECEMI_FACTPAG, FACTURAS_PAGADORES.FECPRE_FACTPAG, "
          "FACTURAS_PAGADORES.FECVENC_FACTPAG, FACTURAS_PAGADORES.FECCOBR_FACTPAG, FORMAPAGOS.NOMBRE_FORPAGO, "
          "ESTADOS_RECIBOS.LIT_ESTADOREC, FACTURAS_PAGADORES.PROXREM_FACTPAG,"
        + " " + totalsByRunSql(true) + "," + " FACTURAS_PAGADORES.MODIF_FACTPAG"
        + " FROM PAGADORES INNER JOIN (((MESES INNER JOIN FACTURACION ON MESES.N_MES = FACTURACION.MES_FACT) INNER "
          "JOIN (ESTADOS_RECIBOS INNER JOIN (ESTADOS_FACTURAS INNER JOIN (FACTURAS_PAGADORES INNER JOIN FORMAPAGOS "
          "ON FACTURAS_PAGADORES.FORPAGO_FACTPAG = FORMAPAGOS.COD_FORPAGO) ON ESTADOS_FACTURAS.COD_ESTADOFACT = "
          "FACTURAS_PAGADORES.ESTADO_FACTPAG) ON ESTADOS_RECIBOS.COD_ESTADOREC = FACTURAS_PAGADORES.ESTRECIBO_FACTPAG) "
          "ON (FACTURACION.NUM_FACT = FACTURAS_PAGADORES.NUM_FACT) AND (FACTURACION.ANYO_FACT = "
          "FACTURAS_PAGADORES.ANYO_FACTPAG) AND (FACTURACION.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND "
          "(FACTURACION.COD_EMPRESA = FACTURAS_PAGADORES.COD_EMPRESA))"
        + " LEFT JOIN FACTURAS_PAGADORES_DETALLES ON (FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG = "
          "FACTURAS_PAGADORES_DETALLES.NUMFACTUSU_FACTPAG) AND (FACTURAS_PAGADORES.LETRA_FACTPAG = "
          "FACTURAS_PAGADORES_DETALLES.LETRA_FACTPAG) AND (FACTURAS_PAGADORES.NUMFACT_FACTPAG = "
          "FACTURAS_PAGADORES_DETALLES.NUMFACT_FACTPAG) AND (FACTURAS_PAGADORES.ANYO_FACTPAG = "
          "FACTURAS_PAGADORES_DETALLES.ANYO_FACTPAG) AND (FACTURAS_PAGADORES.TFACT_FACTPAG = "
          "FACTURAS_PAGADORES_DETALLES.TFACT_FACTPAG) AND (FACTURAS_PAGADORES.COD_CTO = "
          "FACTURAS_PAGADORES_DETALLES.COD_CTO) AND (FACTURAS_PAGADORES.COD_EMPRESA = "
          "FACTURAS_PAGADORES_DETALLES.COD_EMPRESA)) ON (PAGADORES.NIF_PAG = FACTURAS_PAGADORES.NIF_PAG) AND "
          "(PAGADORES.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND (PAGADORES.COD_EMPRESA = "
          "FACTURAS_PAGADORES.COD_EMPRESA)"
        + " GROUP BY FACTURAS_PAGADORES.COD_EMPRESA, FACTURAS_PAGADORES.COD_CTO, FACTURAS_PAGADORES.COD_USU, "
          "FACTURAS_PAGADORES.TFACT_FACTPAG, FACTURAS_PAGADORES.ANYO_FACTPAG, FACTURAS_PAGADORES.NUMFACT_FACTPAG, "
          "FACTURAS_PAGADORES.LETRA_FACTPAG, FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG,"
        + " " + number
        + ", FACTURAS_PAGADORES.NUM_FACT, FACTURACION.AÑOP_FACT, format([MES_FACT],'00') & '-' & [NOMBRE_MESC]"
        + ", FACTURAS_PAGADORES.NIF_PAG, [APELLIDO1_PAG] & ' ' & [APELLIDO2_PAG] & ', ' & [NOMBRE_PAG], "
          "ESTADOS_FACTURAS.LIT_ESTADOFACT, FACTURAS_PAGADORES.FECEMI_FACTPAG, FACTURAS_PAGADORES.FECPRE_FACTPAG, "
          "FACTURAS_PAGADORES.FECVENC_FACTPAG, FACTURAS_PAGADORES.FECCOBR_FACTPAG, FORMAPAGOS.NOMBRE_FORPAGO, "
          "ESTADOS_RECIBOS.LIT_ESTADOREC, FACTURAS_PAGADORES.PROXREM_FACTPAG, FACTURAS_PAGADORES.MODIF_FACTPAG"
        + " HAVING FACTURAS_PAGADORES.COD_EMPRESA = '" + company + "' AND FACTURAS_PAGADORES.COD_CTO = '" + contract
        + "' AND FACTURAS_PAGADORES.COD_USU=" + QString::number(user)
        + " ORDER BY FACTURACION.AÑOP_FACT, format([MES_FACT],'00') & '-' & [NOMBRE_MESC]";
}

// The payer select of the payers-with-users report, its order ending in
// ";" and a blank as it stands inside the hierarchical command.
QString reportPayersSql(const QString& payerCriterion)
{
    // Drops the second surname when it is empty text or Null, so an empty one gives "surname,
    // name" with no blank, unlike the payer list's Is Null-only test.
    const QString name = QStringLiteral(
        "[APELLIDO1_PAG] & IIf([APELLIDO2_PAG]='' Or [APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & ', ' & "
        "[NOMBRE_PAG]");
    // MUNICIPIOS RIGHT JOIN PAGADORES keeps a payer whose municipality is Null, with a Null
    // municipality name, and its province still resolves through the LEFT JOIN. The order ends in
    // the name expression followed by "; ", as the hierarchical command holds it.
    return "SELECT EMPRESAS.NOMBRE_EMPRESA, CLIENTES.NOMBRE_CLIENTE, CONTRATOS.OBJ_CTO, PAGADORES.COD_EMPRESA, "
           "PAGADORES.COD_CTO, PAGADORES.NIF_PAG, PAGADORES.CODCONT_PAG, "
        + name
        + " AS PAGADOR, PAGADORES.DOMICILIO_PAG, PAGADORES.LOCALIDAD_PAG, PAGADORES.MUNICIPIO_PAG, "
          "MUNICIPIOS.NOMBRE_MUNICIPIO, PAGADORES.CP_PAG, PAGADORES.PROVINCIA_PAG, PROVINCIAS.NOMBRE_PROVINCIA, "
          "PAGADORES.TLF1_PAG, PAGADORES.TLF2_PAG, PAGADORES.EMAIL_PAG, PAGADORES.MARCA1_PAG, PAGADORES.OBSV1_PAG "
        + " FROM EMPRESAS INNER JOIN ((CLIENTES INNER JOIN CONTRATOS ON (CLIENTES.NIF_CLIENTE = CONTRATOS.NIF_CLIENTE) "
          "AND (CLIENTES.COD_EMPRESA = CONTRATOS.COD_EMPRESA)) INNER JOIN ((MUNICIPIOS RIGHT JOIN PAGADORES ON "
          "MUNICIPIOS.COD_MUNICIPIO = PAGADORES.MUNICIPIO_PAG) LEFT JOIN PROVINCIAS ON PAGADORES.PROVINCIA_PAG = "
          "PROVINCIAS.CODIGO_PROVINCIA) ON (CONTRATOS.COD_CTO = PAGADORES.COD_CTO) AND (CONTRATOS.COD_EMPRESA = "
          "PAGADORES.COD_EMPRESA)) ON EMPRESAS.COD_EMPRESA = CLIENTES.COD_EMPRESA "
        + " WHERE " + payerCriterion + " ORDER BY PAGADORES.COD_EMPRESA, PAGADORES.COD_CTO, " + name + "; ";
}

// The user select of the same report: grouped users with their concept
// counts and sums, filtered by HAVING on the user criterion.
QString reportUsersSql(const QString& userCriterion)
{
    // The same empty-or-Null rule, applied to the users' second surnames.
    const QString name = QStringLiteral(
        "[APELLIDO1_USU] & IIf([APELLIDO2_USU]='' Or [APELLIDO2_USU] Is Null,'',' ' & [APELLIDO2_USU]) & ', ' & "
        "[NOMBRE_USU]");
    // userCriterion goes into HAVING, so it should name only grouped columns or constants; "1=1"
    // alone keeps every user. IMP_TOTAL multiplies units by the concept's price, not the user's
    // own: user 10002's 5 COM at 4.5 give 22.5 though its own price is 4. User 10001 gives 2
    // concepts, 30 units and 20 × 4.5 + 10 × 1.25 = 102.5. The ! form names a table's column
    // inside IIf.
    return "SELECT USUARIOS.COD_EMPRESA, USUARIOS.COD_CTO, USUARIOS.NIF_PAG, USUARIOS.COD_USU, " + name
        + " AS USUARIO, USUARIOS.FALTA_USU, USUARIOS.EST_USU, IIf([EST_USU]='A','ALTA','BAJA') AS ESTADOUSU, "
          "USUARIOS.FBAJA_USU, IIf([EST_USU]='B',[FBAJA_USU],Null) AS FBAJAUSU, USUARIOS.COD_MOTBAJA, "
          "IIf([EST_USU]='B',[USUARIOS_MOTIVOSBAJA]![LIT_MOTBAJA],Null) AS MOTIVOBAJAUSU, USUARIOS.FNAC_USU, "
          "USUARIOS.NSS_USU, IIf([SEXO_USU]='1','HOMBRE','MUJER') AS SEXOUSU, USUARIOS.TLF1_USU, USUARIOS.TLF2_USU, "
          "USUARIOS.MARCA1_USU, USUARIOS.FORPAGO_USU, FORMAPAGOS.NOMBRE_FORPAGO, USUARIOS.CCCPAG_USU, "
          "USUARIOS.ACUENTAIMP_USU, USUARIOS.ACUENTADESC_USU, Count(USUARIOS_CONCEPTOS.COD_CONCEPTO) AS "
          "CuentaDeCOD_CONCEPTO, Sum(USUARIOS_CONCEPTOS.NUNID_CONCEPTOUSU) AS SumaDeNUNID_CONCEPTOUSU, "
          "Sum([NUNID_CONCEPTOUSU]*[PRECIO_CONCEPTO]) AS IMP_TOTAL "
        + " FROM FORMAPAGOS RIGHT JOIN ((USUARIOS_MOTIVOSBAJA RIGHT JOIN USUARIOS ON (USUARIOS_MOTIVOSBAJA.COD_EMPRESA "
          "= USUARIOS.COD_EMPRESA) AND (USUARIOS_MOTIVOSBAJA.COD_CTO = USUARIOS.COD_CTO) AND "
          "(USUARIOS_MOTIVOSBAJA.COD_MOTBAJA = USUARIOS.COD_MOTBAJA)) LEFT JOIN (CONCEPTOS RIGHT JOIN "
          "USUARIOS_CONCEPTOS ON (CONCEPTOS.COD_CONCEPTO = USUARIOS_CONCEPTOS.COD_CONCEPTO) AND (CONCEPTOS.COD_CTO = "
          "USUARIOS_CONCEPTOS.COD_CTO) AND (CONCEPTOS.COD_EMPRESA = USUARIOS_CONCEPTOS.COD_EMPRESA)) ON "
          "(USUARIOS.COD_USU = USUARIOS_CONCEPTOS.COD_USU) AND (USUARIOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) AND "
          "(USUARIOS.COD_EMPRESA = USUARIOS_CONCEPTOS.COD_EMPRESA)) ON FORMAPAGOS.COD_FORPAGO = USUARIOS.FORPAGO_USU "
        + " GROUP BY USUARIOS.COD_EMPRESA, USUARIOS.COD_CTO, USUARIOS.NIF_PAG, USUARIOS.COD_USU, " + name
        + ", USUARIOS.FALTA_USU, USUARIOS.EST_USU, IIf([EST_USU]='A','ALTA','BAJA'), USUARIOS.FBAJA_USU, "
          "IIf([EST_USU]='B',[FBAJA_USU],Null), USUARIOS.COD_MOTBAJA, "
          "IIf([EST_USU]='B',[USUARIOS_MOTIVOSBAJA]![LIT_MOTBAJA],Null), USUARIOS.FNAC_USU, USUARIOS.NSS_USU, "
          "IIf([SEXO_USU]='1','HOMBRE','MUJER'), USUARIOS.TLF1_USU, USUARIOS.TLF2_USU, USUARIOS.MARCA1_USU, "
          "USUARIOS.FORPAGO_USU, FORMAPAGOS.NOMBRE_FORPAGO, USUARIOS.CCCPAG_USU, USUARIOS.ACUENTAIMP_USU, "
          "USUARIOS.ACUENTADESC_USU "
        + " HAVING " + userCriterion + " ORDER BY " + name;
}

} // namespace

// Each case joins the way one window or report does. In the monthly chart, the ' Or … Is Null'
// terms keep months the LEFT JOIN left empty. March totals 112.75 + 22 + 1357.95 = 1492.7, April
// 99, and every other month reads 0 through IIf.
TEST_F(JetSqlCorpusTest, Joins)
{
    // The logo case orders by company name and expects the company without a logo row first, with
    // a Null logo, then the other with Binary(4).
    runQueries({
        {"INNER JOIN with parenthesised ON conditions and & over a Null surname (users of a payer)",
         QStringLiteral("SELECT USUARIOS.*, [APELLIDO1_PAG] & ' ' & [APELLIDO2_PAG] & ', ' & [NOMBRE_PAG] AS PAGADOR "
                        "FROM PAGADORES INNER JOIN USUARIOS ON (PAGADORES.NIF_PAG = USUARIOS.NIF_PAG) AND "
                        "(PAGADORES.COD_CTO = USUARIOS.COD_CTO) AND (PAGADORES.COD_EMPRESA = USUARIOS.COD_EMPRESA) "
                        "WHERE ")
             + "USUARIOS.COD_EMPRESA = '" + "E01" + "'" + " AND USUARIOS.COD_CTO = '" + "C0001" + "'"
             + " AND USUARIOS.NIF_PAG = '" + "12345678Z" + "'"
             + " ORDER BY APELLIDO1_USU ASC, APELLIDO2_USU ASC, NOMBRE_USU ASC;",
         {"COD_USU", "APELLIDO1_USU", "PAGADOR", "FBAJA_USU"},
         {"10002|ÁLVAREZ|GARCÍA , ANA|2012-05-31", "10001|ZUBIRI|GARCÍA , ANA|Null"}},
        {"nested parenthesised INNER JOINs with a 1=1 condition (contract picker)",
         QStringLiteral("SELECT CONTRATOS.COD_EMPRESA, CONTRATOS.COD_CTO, CLIENTES.NIF_CLIENTE, CONTRATOS.OBJ_CTO, "
                        "CONTRATOS.ESTADO_CTO, ESTADOS.LIT_ESTADO AS ESTADO, CLIENTES.NOMBRE_CLIENTE")
             + " FROM ESTADOS INNER JOIN (CLIENTES INNER JOIN CONTRATOS ON (CLIENTES.NIF_CLIENTE = "
               "CONTRATOS.NIF_CLIENTE) AND (CLIENTES.COD_EMPRESA = CONTRATOS.COD_EMPRESA)) ON ESTADOS.COD_ESTADO = "
               "CONTRATOS.ESTADO_CTO"
             + " WHERE " + "1=1" + " ORDER BY COD_CTO;",
         {"COD_CTO", "ESTADO", "NOMBRE_CLIENTE"},
         {"C0001|ALTA|AYUNTAMIENTO DE BILBAO", "C0002|BAJA|AYUNTAMIENTO DE BILBAO"}},
        {"INNER JOIN with criteria in nested parentheses (concepts of a contract)",
         QStringLiteral("SELECT CONCEPTOS.*, CONCEPTOS_GRUPOS.NOMBRE_CONCEPTOGR FROM CONCEPTOS_GRUPOS INNER JOIN "
                        "CONCEPTOS ON CONCEPTOS_GRUPOS.COD_CONCEPTOGR = CONCEPTOS.COD_CONCEPTOGR WHERE "
                        "(((CONCEPTOS.COD_EMPRESA)='")
             + "E01" + "') AND ((CONCEPTOS.COD_CTO)='" + "C0001"
             + "')) ORDER BY CONCEPTOS.ORDEN_CONCEPTO, CONCEPTOS.COD_CONCEPTO;",
         {"COD_CONCEPTO", "PRECIO_CONCEPTO", "NOMBRE_CONCEPTOGR"},
         {"COM|4.5|SERVICIO DE COMEDOR", "DES|1.25|SERVICIO DE COMEDOR"}},
        {"LEFT JOIN of a table that may lack the row (companies with their logos)",
         QStringLiteral("SELECT EMPRESAS.*, EMPRESAS_LOGOS.LOGO_EMPRESA ")
             + "FROM EMPRESAS LEFT JOIN EMPRESAS_LOGOS ON EMPRESAS.COD_EMPRESA = EMPRESAS_LOGOS.COD_EMPRESA "
             + "ORDER BY NOMBRE_EMPRESA;",
         {"COD_EMPRESA", "LOGOENINF_EMPRESA", "LOGO_EMPRESA"},
         {"E02|False|Null", "E01|True|Binary(4)"}},
        {"RIGHT JOIN chain of the user list",
         userListSql("E01", "C0001"),
         {"COD_USU", "CUENTA_USU", "USUARIO", "NOMBRE_MUNICIPIO", "NOMBRE_PROVINCIA", "SEXO", "ESTADO", "LIT_MOTBAJA",
          "NOMBRE_FORPAGO", "NOMBRE_USUGRUPO", "PAGADOR"},
         {"10001|2085-1234-56-1234567890|ZUBIRI PÉREZ, LUIS|BILBAO|BIZKAIA|HOMBRE|ALTA|Null|ADEUDO EN CUENTA|MAÑANA|"
          "GARCÍA, ANA",
          "10002|Null|ÁLVAREZ, SARA|Null|Null|MUJER|BAJA|TRASLADO|TRANSFERENCIA|ÁGUILAS|GARCÍA, ANA",
          "10003|2100-0418-45-0200051332|PEÑA , IÑIGO|MADRID|MADRID|HOMBRE|ALTA|Null|ADEUDO EN CUENTA|Null|"
          "MUÑOZ IBÁÑEZ, JOSÉ"},
         true},
        {"RIGHT JOIN chain with BETWEEN on dates, both ends included (user list by joining date)",
         userListSql("E01", "C0001",
                     " AND FALTA_USU BETWEEN " + dateLit(2011, 9, 1) + " AND " + dateLit(2011, 9, 15)),
         {"COD_USU", "FALTA_USU"},
         {"10001|2011-09-01", "10002|2011-09-15"},
         true},
        {"LEFT JOIN of a saved query with WHERE conditions that admit the Null side (monthly chart)",
         QStringLiteral("SELECT MESES.NOMBRE_MESC2, IIf([TOTAL] Is Null,0,[TOTAL]) AS [IMPORTE TOTAL] ")
             + "FROM MESES LEFT JOIN CONS_INF_FACTURACION_TOTALES_AÑOMESES ON MESES.N_MES = "
               "CONS_INF_FACTURACION_TOTALES_AÑOMESES.MES_FACT "
             + "WHERE ((COD_EMPRESA= '" + "E01" + "' Or COD_EMPRESA Is Null) AND (COD_CTO='" + "C0001"
             + "' Or COD_CTO Is Null) AND (AÑOP_FACT= " + "2012" + " Or AÑOP_FACT Is Null) AND (MESES.N_MES<>0)) "
             + "ORDER BY MESES.N_MES;",
         {"NOMBRE_MESC2", "IMPORTE TOTAL"},
         {"ENE|0", "FEB|0", "MAR|1492.7", "ABR|99", "MAY|0", "JUN|0", "JUL|0", "AGO|0", "SEP|0", "OCT|0", "NOV|0",
          "DIC|0"}},
        {"nested INNER JOINs of the payer-invoice window, Len of a Null surname",
         payerInvoiceWindowSql("FACTURAS_PAGADORES.COD_EMPRESA = '" + QStringLiteral("E01") + "'"
                               + " AND FACTURAS_PAGADORES.COD_CTO = '" + "C0001" + "'"
                               + " AND FACTURAS_PAGADORES.ANYO_FACTPAG = " + lit("12")
                               + " AND FACTURAS_PAGADORES.NUM_FACT = " + lit("0001")),
         {"NUMFACTUSU_FACTPAG", "OBJ_CTO", "PAGADOR", "USUARIO", "PERIODO", "CUENTA_PAG", "ESTRECIBO_FACTPAG"},
         {"0016|COMEDOR ESCOLAR|GARCÍA , ANA|ZUBIRI PÉREZ, LUIS|MARZO/2012|20851234561234567890|PE",
          "0017|COMEDOR ESCOLAR|GARCÍA , ANA|ÁLVAREZ , SARA|MARZO/2012|Null|NR",
          "0018|COMEDOR ESCOLAR|MUÑOZ IBÁÑEZ, JOSÉ|PEÑA, IÑIGO|MARZO/2012|21000418450200051332|PE"}},
        {"LEFT JOIN grouped by the invoice with HAVING and ORDER BY an expression (invoices of a user)",
         userInvoicesSql("E01", "C0001", 10001),
         {"NUMERO_FACTPAG", "MES", "PAGADOR", "LIT_ESTADOFACT", "IMPORTE", "IVA", "TOTAL"},
         {"C0001FACT1200007U0016|03-MAR|GARCÍA , ANA|EMITIDA|102.5|10.25|112.75",
          "C000100008/12|04-ABR|GARCÍA , ANA|COBRADA|81.8181818182|17.1818181818|99"}},
        {"RIGHT JOIN under a LEFT JOIN with ORDER BY ending in \"; \" (payers of the payers-with-users report)",
         reportPayersSql("PAGADORES.COD_EMPRESA=" + lit("E01") + " AND PAGADORES.COD_CTO=" + lit("C0001")),
         {"NIF_PAG", "PAGADOR", "NOMBRE_MUNICIPIO", "NOMBRE_PROVINCIA", "OBJ_CTO"},
         {"12345678Z|GARCÍA, ANA|BILBAO|BIZKAIA|COMEDOR ESCOLAR",
          "87654321X|MUÑOZ IBÁÑEZ, JOSÉ|MADRID|MADRID|COMEDOR ESCOLAR",
          "11111111H|NÚÑEZ, EVA|Null|BIZKAIA|COMEDOR ESCOLAR"}},
        {"LEFT JOIN chain grouped by an expression with Count and Last (payer list)",
         payerListSql(payerListWhere("E01", "C0001")),
         {"NIF_PAG", "PAGADOR", "NOMBRE_MUNICIPIO", "CuentaUsuarios", "CuentaDeCCCPAG_USU"},
         {"11111111H|NÚÑEZ , EVA|Null|0|0", "12345678Z|GARCÍA, ANA|BILBAO|2|1",
          "87654321X|MUÑOZ IBÁÑEZ, JOSÉ|MADRID|1|1"},
         true},
        {"payer list with a state criterion on the users",
         payerListSql(payerListWhere("E01", "C0001", " AND EST_USU='B'")),
         {"NIF_PAG", "CuentaUsuarios", "ÚltimoDeCCCPAG_USU"},
         {"12345678Z|1|Null"}},
    });
}

// Covers expressions: IIf over yes/no, Is Null, & with Null, select-alias reuse, Format masks and
// aggregates under HAVING. The Format cases expect a dot between thousands and a comma before
// decimals, so 1234.5 reads "1.234,50 €". An unnamed expression column is read as Expr1000.
TEST_F(JetSqlCorpusTest, OperatorsAndFunctions)
{
    // Shared FROM joining a user's concepts to the contract's concepts on three key parts, so each
    // case only adds its WHERE and order.
    const QString conceptJoin = QStringLiteral(
        " FROM CONCEPTOS INNER JOIN USUARIOS_CONCEPTOS ON (CONCEPTOS.COD_CONCEPTO = USUARIOS_CONCEPTOS.COD_CONCEPTO) "
        "AND (CONCEPTOS.COD_CTO = USUARIOS_CONCEPTOS.COD_CTO) AND (CONCEPTOS.COD_EMPRESA = "
        "USUARIOS_CONCEPTOS.COD_EMPRESA)");
    // PRECIO takes the user's own price when ESPREUSU_CONCEPTOUSU is True, else the concept's:
    // user 10002 gets 4, and user 10001 gets the concept prices 4.5 and 1.25.
    const QString lineConcepts = QStringLiteral(
        "SELECT USUARIOS_CONCEPTOS.COD_EMPRESA, USUARIOS_CONCEPTOS.COD_CTO, USUARIOS_CONCEPTOS.COD_USU, "
        "USUARIOS_CONCEPTOS.COD_CONCEPTO, CONCEPTOS.NOMBRE_CONCEPTO, CONCEPTOS.DESCRIPCION_CONCEPTO, "
        "USUARIOS_CONCEPTOS.NUNID_CONCEPTOUSU, IIf([ESPREUSU_CONCEPTOUSU]=True,[PRECIO_CONCEPTOUSU],[PRECIO_CONCEPTO]) "
        "AS PRECIO, CONCEPTOS.TIVA_CONCEPTO");
    // Orders by the concept's ORDEN, then code, so COM (1) comes before DES (2).
    const QString lineOrder = QStringLiteral(" ORDER BY CONCEPTOS.ORDEN_CONCEPTO, USUARIOS_CONCEPTOS.COD_CONCEPTO");
    // The alias-reuse cases compute from the PRECIO alias in the same list: 4 × 5 = 20 for user
    // 10002, and 4.5 × 20 = 90 and 1.25 × 10 = 12.5 for user 10001. In the user-search case a
    // second surname gets two blanks before it. An empty one leaves two blanks before ", ", and a
    // Null one leaves one.
    runQueries({
        {"yes/no column compared with True in IIf (concept lines of a user with an own price)",
         lineConcepts + conceptJoin + " WHERE USUARIOS_CONCEPTOS.COD_EMPRESA= " + lit("E01")
             + " AND USUARIOS_CONCEPTOS.COD_CTO=" + lit("C0001") + " AND USUARIOS_CONCEPTOS.COD_USU=" + "10002"
             + lineOrder,
         {"COD_CONCEPTO", "NUNID_CONCEPTOUSU", "PRECIO", "TIVA_CONCEPTO"},
         {"COM|5|4|10"}},
        {"date window with is null and date literals (concept lines under method 2)",
         lineConcepts + conceptJoin + " WHERE USUARIOS_CONCEPTOS.COD_EMPRESA= " + lit("E01")
             + " AND USUARIOS_CONCEPTOS.COD_CTO=" + lit("C0001") + " AND USUARIOS_CONCEPTOS.COD_USU=" + "10001"
             + " AND USUARIOS_CONCEPTOS.FECHAINI_CONCEPTOUSU <= " + dateLit(2012, 3, 31)
             + " AND (USUARIOS_CONCEPTOS.FECHAFIN_CONCEPTOUSU is null OR USUARIOS_CONCEPTOS.FECHAFIN_CONCEPTOUSU >= "
             + dateLit(2012, 3, 1) + ")" + lineOrder,
         {"COD_CONCEPTO", "PRECIO"},
         {"DES|1.25"}},
        {"select-alias reuse in the same select list, bracketed (user-concept grid)",
         QStringLiteral("SELECT USUARIOS_CONCEPTOS.*, CONCEPTOS.NOMBRE_CONCEPTO, CONCEPTOS.DESCRIPCION_CONCEPTO, "
                        "IIf([ESPREUSU_CONCEPTOUSU]=True,[PRECIO_CONCEPTOUSU],[PRECIO_CONCEPTO]) AS PRECIO, "
                        "[PRECIO]*[NUNID_CONCEPTOUSU] AS TOTAL_CONCEPTO")
             + conceptJoin + " WHERE USUARIOS_CONCEPTOS.COD_EMPRESA = '" + "E01" + "'"
             + " AND USUARIOS_CONCEPTOS.COD_CTO = '" + "C0001" + "'" + " AND USUARIOS_CONCEPTOS.COD_USU = " + "10002"
             + " ORDER BY CONCEPTOS.ORDEN_CONCEPTO, CONCEPTOS.NOMBRE_CONCEPTO;",
         {"COD_CONCEPTO", "ESPREUSU_CONCEPTOUSU", "PRECIO", "TOTAL_CONCEPTO"},
         {"COM|True|4|20"}},
        {"select-alias reuse over an unbracketed IIf (concepts page of a user)",
         QStringLiteral("SELECT USUARIOS_CONCEPTOS.COD_EMPRESA, USUARIOS_CONCEPTOS.COD_CTO, "
                        "USUARIOS_CONCEPTOS.COD_CONCEPTO, CONCEPTOS.NOMBRE_CONCEPTO,"
                        "USUARIOS_CONCEPTOS.FECHAINI_CONCEPTOUSU, USUARIOS_CONCEPTOS.FECHAFIN_CONCEPTOUSU, "
                        "USUARIOS_CONCEPTOS.NUNID_CONCEPTOUSU, IIf(ESPREUSU_CONCEPTOUSU=True,"
                        "USUARIOS_CONCEPTOS.PRECIO_CONCEPTOUSU,CONCEPTOS.PRECIO_CONCEPTO) AS PRECIO, "
                        "[PRECIO]*[NUNID_CONCEPTOUSU] AS TOTAL_CONCEPTO, "
                        "USUARIOS_CONCEPTOS.ESPREUSU_CONCEPTOUSU")
             + conceptJoin + " WHERE USUARIOS_CONCEPTOS.COD_EMPRESA='" + "E01" + "' AND USUARIOS_CONCEPTOS.COD_CTO='"
             + "C0001" + "' AND USUARIOS_CONCEPTOS.COD_USU=" + "10001"
             + " ORDER BY CONCEPTOS.ORDEN_CONCEPTO, CONCEPTOS.NOMBRE_CONCEPTO;",
         {"COD_CONCEPTO", "FECHAINI_CONCEPTOUSU", "PRECIO", "TOTAL_CONCEPTO"},
         {"COM|Null|4.5|90", "DES|2012-03-01|1.25|12.5"}},
        {"nested IIF and & with IIf over Is Null (user search)",
         QStringLiteral("SELECT COD_EMPRESA, COD_CTO, COD_USU, APELLIDO1_USU, APELLIDO2_USU, NOMBRE_USU, "
                        "[APELLIDO1_USU] & ' ' & IIf([APELLIDO2_USU] Is Null,'',' ' & [APELLIDO2_USU]) & ', ' & "
                        "[NOMBRE_USU] AS PAGADOR, FALTA_USU, IIF(EST_USU='A','ALTA',IIF(EST_USU='B','BAJA',EST_USU)) "
                        "AS ESTADO, FBAJA_USU FROM USUARIOS")
             + " WHERE " + companyContract("E01", "C0001") + " ORDER BY APELLIDO1_USU, APELLIDO2_USU, NOMBRE_USU",
         {"COD_USU", "PAGADOR", "ESTADO"},
         {"10002|ÁLVAREZ , SARA|BAJA", "10003|PEÑA  , IÑIGO|ALTA", "10001|ZUBIRI  PÉREZ, LUIS|ALTA"}},
        {"Format with '#,##0.00 €' in an unnamed column (concept list of the profile lines)",
         QStringLiteral("SELECT COD_CONCEPTO, NOMBRE_CONCEPTO, DESCRIPCION_CONCEPTO, "
                        "Format(PRECIO_CONCEPTO,'#,##0.00 €') ")
             + "FROM CONCEPTOS " + "WHERE COD_EMPRESA='" + "E01" + "' AND COD_CTO='" + "C0001"
             + "' ORDER BY COD_CONCEPTO;",
         {"COD_CONCEPTO", "Expr1000"},
         {"CAMP|1.234,50 €", "COM|4,50 €", "DES|1,25 €"}},
        {"Format with '#,##0.00 €' under the lookups criterion (concept box of the invoice lines)",
         QStringLiteral("SELECT COD_CONCEPTO, NOMBRE_CONCEPTO, DESCRIPCION_CONCEPTO, "
                        "Format(PRECIO_CONCEPTO,'#,##0.00 €')")
             + " FROM CONCEPTOS" + " WHERE " + companyContract("E01", "C0001")
             + " ORDER BY ORDEN_CONCEPTO, COD_CONCEPTO",
         {"NOMBRE_CONCEPTO", "Expr1000"},
         {"COMIDA|4,50 €", "DESAYUNO|1,25 €", "CAMPAMENTO|1.234,50 €"}},
        {"Format with \" 00 \" in a saved query (month list)",
         QStringLiteral("SELECT * FROM CONS_MESES"),
         {"N_MES", "NOMBRE2_MES"},
         {"1| 01  - ENERO", "2| 02  - FEBRERO", "3| 03  - MARZO", "4| 04  - ABRIL", "5| 05  - MAYO",
          "6| 06  - JUNIO", "7| 07  - JULIO", "8| 08  - AGOSTO", "9| 09  - SEPTIEMBRE", "10| 10  - OCTUBRE",
          "11| 11  - NOVIEMBRE", "12| 12  - DICIEMBRE"}},
        {"& of a text and a number (contract combo)",
         QStringLiteral("SELECT COD_CTO, COD_CTO & ' - ' & OBJ_CTO AS CONTRATO FROM CONTRATOS WHERE COD_EMPRESA = ")
             + lit("E01") + " ORDER BY COD_CTO;",
         {"CONTRATO"},
         {"C0001 - COMEDOR ESCOLAR", "C0002 - LUDOTECA DE AÑORGA"}},
        {"GROUP BY and ORDER BY of a number column (period years)",
         QStringLiteral("SELECT AÑOP_FACT FROM FACTURACION GROUP BY AÑOP_FACT ORDER BY AÑOP_FACT;"),
         {"AÑOP_FACT"},
         {"2012"}},
        {"HAVING \"1=1\" with the user criterion, Count and Sum over LEFT JOINs (users of the payers report)",
         reportUsersSql("1=1" + QStringLiteral(" AND EST_USU = 'A'")),
         {"COD_USU", "USUARIO", "ESTADOUSU", "FBAJAUSU", "MOTIVOBAJAUSU", "CuentaDeCOD_CONCEPTO",
          "SumaDeNUNID_CONCEPTOUSU", "IMP_TOTAL"},
         {"10003|PEÑA, IÑIGO|ALTA|Null|Null|1|1|1234.5", "10001|ZUBIRI PÉREZ, LUIS|ALTA|Null|Null|2|30|102.5"}},
        {"table!column inside IIf with Null, HAVING \"1=1\" alone (users of the payers report)",
         reportUsersSql("1=1"),
         {"COD_USU", "USUARIO", "ESTADOUSU", "FBAJAUSU", "MOTIVOBAJAUSU", "IMP_TOTAL"},
         {"10002|ÁLVAREZ, SARA|BAJA|2012-05-31|TRASLADO|22.5", "10003|PEÑA, IÑIGO|ALTA|Null|Null|1234.5",
          "10001|ZUBIRI PÉREZ, LUIS|ALTA|Null|Null|102.5"}},
    });
}

// Last takes the value of the last row read in its group, Null included:
// one-user and no-user payers are fixed; for a payer with two users either
// user may come last, but both Last columns come from the same one.
TEST_F(JetSqlCorpusTest, LastTakesTheLastRowOfItsGroup)
{
    // Names the case in every failure below, as the table-driven tests do through their case
    // names.
    SCOPED_TRACE("Last over users read in a group, constants and Null grouped (customer-master export)");
    try {
        // One export row per payer, grouped by the payer list's columns and the constants, with
        // Last for the payment-form code and the account.
        const ResultTable table = cn().query(customerExportSql(payerListWhere("E01", "C0001")));
        // The 23 items of the payer list's select plus 25 export columns.
        EXPECT_EQ(table.columnCount(), 48);
        const QStringList expectedExportColumns = {
            "Id Set", "ID Cliente", "Fecha Alta Cliente", "Nombre 1", "Tipo Cli", "Carácter 1 A Cliente",
            "Analista Crédito", "Carácter 1 B Cliente", "Método Pago", "ID Condiciones Pago",
            "Nº  Campo Cliente 15 A", "cuenta", "País", "Campo Dirección 1", "Línea Dirección 1",
            "Línea Dirección 2", "Número 1", "Código Postal", "Ciudad", "Nº Teléfono", "Número Fax", "Update",
            "Estado", "Tipo Cliente", "Subtipo Cliente"};
        // mid(23) skips the list's own columns, so the export's 25 names are compared exactly and
        // in order, blanks and accents included.
        EXPECT_EQ(text(columnNames(table).mid(23)), text(expectedExportColumns));
        QStringList rows = rowsOf(table, {"ID Cliente", "Fecha Alta Cliente", "Nombre 1", "Método Pago",
                                          "Nº  Campo Cliente 15 A", "cuenta", "País", "Código Postal", "Update"});
        // Sorted by the leading payer key, since the text has no ORDER BY.
        rows.sort();
        ASSERT_EQ(rows.size(), 3);
        // The payer without users has no user row to take Last from, so the payment-form code and
        // the account read Null.
        EXPECT_EQ(rows[0].toStdString(), "11111111H|01/01/1900|NÚÑEZ  EVA|Null|Null|Null|ESP|48990|N");
        // For the payer with two users, Last may come from either user, but both Last columns must
        // come from the same one. Either a Null account with one code, or the other user's account
        // with the other code; a mixed row fails.
        EXPECT_TRUE(rows[1] == "12345678Z|01/01/1900|GARCÍA ANA|TRANSF|Null|Null|ESP|48002|N"
                    || rows[1] == "12345678Z|01/01/1900|GARCÍA ANA|RECIBO|Null|20851234561234567890|ESP|48002|N")
            << rows[1].toStdString();
        // This payer has one user only, so Last is fixed to that user's payment-form code and
        // account.
        EXPECT_EQ(rows[2].toStdString(),
                  "87654321X|01/01/1900|MUÑOZ IBÁÑEZ JOSÉ|RECIBO|Null|21000418450200051332|ESP|28003|N");

        // The payer list's own Last column follows the same rule over the same users.
        QStringList list = rowsOf(cn().query(payerListSql(payerListWhere("E01", "C0001"))),
                                  {"NIF_PAG", "ÚltimoDeCCCPAG_USU"});
        list.sort();
        ASSERT_EQ(list.size(), 3);
        EXPECT_EQ(list[0].toStdString(), "11111111H|Null");
        EXPECT_TRUE(list[1] == "12345678Z|Null" || list[1] == "12345678Z|20851234561234567890")
            << list[1].toStdString();
        EXPECT_EQ(list[2].toStdString(), "87654321X|21000418450200051332");
    } catch (const VbError& error) {
        ADD_FAILURE() << error.description().toStdString();
    }
}

// Each TRANSFORM checks the full column names and order as well as every value. The columns are
// the SELECT columns, then the row total, then one per PIVOT IN value in the IN list's order, Null
// where no row has that value.
TEST_F(JetSqlCorpusTest, Crosstabs)
{
    // rows hold every column of the result, so names and values are both compared in full.
    struct CrosstabCase {
        const char* name;
        QString sql;
        QStringList columns;
        QStringList rows; // every column
    };
    // t and s are the saved queries' names with a trailing dot, used as column prefixes below.
    const QString t = QStringLiteral("CONS_INF_FACTURACION_TOTALES.");
    const QString s = QStringLiteral("CONS_INF_FACTURASPAGADORCONIMPORTES.");
    // Every %1 takes the same prefix, giving CONS_INF_FACTURACION_TOTALES.COD_EMPRESA and so on.
    const QString monthGroups =
        QStringLiteral("%1COD_EMPRESA, %1NOMBRE_EMPRESA, %1NOMBRE_CLIENTE, %1COD_CTO, %1AÑOP_FACT").arg(t);
    const QString stateGroups = QStringLiteral("%1COD_EMPRESA, %1NOMBRE_EMPRESA, %1NOMBRE_CLIENTE, %1COD_CTO, "
                                               "%1AÑOP_FACT, %1ANYO_FACTPAG, %1MES_FACT, %1DESCRIPCION_FACT, "
                                               "%1PERIODOFACT, %1NUM_FACT")
                                    .arg(s);
    // By month, the row total is 1492.7 + 99 = 1591.7. By state, run 0001 splits into PENDIENTE
    // 1357.95 for invoice 0018 and EMITIDA 112.75 + 22 = 134.75 for 0016 and 0017; run 0002 has
    // COBRADA 99. The backtick alias names the value and is not a column of the result.
    const std::vector<CrosstabCase> cases = {
        {"crosstab by month with a row total (yearly summary)",
         "Transform SUM(" + t + "TOTAL) AS SumaDeTOTAL SELECT " + monthGroups + ", SUM(" + t
             + "TOTAL) AS SumaDeTOTAL1 FROM CONS_INF_FACTURACION_TOTALES GROUP BY " + monthGroups + " Pivot " + t
             + "NOMBRE_MESC2 IN ('ENE', 'FEB', 'MAR', 'ABR', 'MAY', 'JUN', 'JUL', 'AGO', 'SEP', 'OCT', 'NOV', "
               "'DIC');",
         {"COD_EMPRESA", "NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "COD_CTO", "AÑOP_FACT", "SumaDeTOTAL1", "ENE", "FEB",
          "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"},
         {"E01|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|C0001|2012|1591.7|Null|Null|1492.7|99|Null|Null|Null|"
          "Null|Null|Null|Null|Null"}},
        {"crosstab by invoice state with a backtick-quoted value alias and ORDER BY (summary by state)",
         "Transform SUM(" + s + "TOTAL) AS `El Valor` SELECT " + stateGroups + ", SUM(" + s
             + "TOTAL) AS TOTAL FROM CONS_INF_FACTURASPAGADORCONIMPORTES GROUP BY " + stateGroups + " ORDER BY " + s
             + "AÑOP_FACT, " + s + "ANYO_FACTPAG, " + s + "MES_FACT Pivot " + s
             + "LIT_ESTADOFACT IN ('PENDIENTE', 'EMITIDA', 'PRESENTADA', 'COBRADA', 'VENCIDA');",
         {"COD_EMPRESA", "NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "COD_CTO", "AÑOP_FACT", "ANYO_FACTPAG", "MES_FACT",
          "DESCRIPCION_FACT", "PERIODOFACT", "NUM_FACT", "TOTAL", "PENDIENTE", "EMITIDA", "PRESENTADA", "COBRADA",
          "VENCIDA"},
         {"E01|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|C0001|2012|12|3|C0001 - COMEDOR ESCOLAR|MARZO/2012|"
          "0001|1492.7|1357.95|134.75|Null|Null|Null",
          "E01|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|C0001|2012|12|4|C0001 - COMEDOR ESCOLAR|ABRIL/2012|"
          "0002|99|Null|Null|Null|99|Null"}},
    };
    // Each case is traced separately; a VbError fails only its own case and prints its SQL.
    for (const CrosstabCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const ResultTable table = cn().query(c.sql);
            // Names are compared in order first, so a missing or misplaced pivot column is
            // reported apart from the values.
            EXPECT_EQ(text(columnNames(table)), text(c.columns));
            EXPECT_EQ(text(rowsOf(table, c.columns)), text(c.rows));
        } catch (const VbError& error) {
            ADD_FAILURE() << error.description().toStdString() << "\n" << c.sql.toStdString();
        }
    }
}

// Keys stored as zero-padded text compare as text: '0001' finds run 0001's three invoices and '1'
// finds none. An empty expected list becomes "", matched only by no rows at all.
TEST_F(JetSqlCorpusTest, LiteralsAndIdentifiers)
{
    // The last case fixes the VAT-included flag for run 0002's invoice: 99 / 1.21 = 81.8181818182,
    // VAT 17.1818181818, total 99.
    runQueries({
        {"zero-padded text key against its literal: '0001' matches",
         QStringLiteral("SELECT * FROM FACTURAS_PAGADORES WHERE") + " COD_EMPRESA = " + lit("E01") + " AND COD_CTO = "
             + lit("C0001") + " AND ANYO_FACTPAG = " + lit("12") + " AND NUM_FACT =" + lit("0001"),
         {"NUMFACTUSU_FACTPAG"},
         {"0016", "0017", "0018"},
         true},
        {"zero-padded text key against its literal: '1' does not",
         QStringLiteral("SELECT * FROM FACTURAS_PAGADORES WHERE") + " COD_EMPRESA = " + lit("E01") + " AND COD_CTO = "
             + lit("C0001") + " AND ANYO_FACTPAG = " + lit("12") + " AND NUM_FACT =" + lit("1"),
         {"NUMFACTUSU_FACTPAG"},
         {}},
        {"client invoices of a run with a trailing \";\" (none written)",
         QStringLiteral("SELECT * FROM FACTURAS_CLIENTES WHERE") + " COD_EMPRESA = " + lit("E01") + " AND COD_CTO = "
             + lit("C0001") + " AND ANYO_FACTCLI = " + lit("12") + " AND NUM_FACT = " + lit("0001") + ";",
         {"NUMFACT_FACTCLI"},
         {}},
        {"plain integer against a numeric column (a user's row)",
         QStringLiteral("SELECT * FROM USUARIOS WHERE COD_EMPRESA=") + lit("E01") + " AND COD_CTO=" + lit("C0001")
             + " AND COD_USU=" + "10003",
         {"NOMBRE_USU", "APELLIDO2_USU", "FALTA_USU"},
         {"IÑIGO||2012-01-10"}},
        {"lines of an invoice of a run whose prices include VAT, bracketed table.column names",
         invoiceLinesSql("E01", "C0001", "12", "00008", "U", "0000", true) + ";",
         {"COD_CONCEPTO", "IMPORTE", "IVA", "TOTAL"},
         {"COM  |81.8181818182|17.1818181818|99"}},
    });
}

// Each case writes inside its own transaction, checks the effect with a query the program uses,
// and is rolled back. So every case, and every later test, starts from the fixture.
TEST_F(JetSqlCorpusTest, StatementsThatWrite)
{
    // Reuses the PRECIO alias in the same select list; it reads user 10001's concepts after the
    // writes.
    const QString userConceptGrid = QStringLiteral(
        "SELECT USUARIOS_CONCEPTOS.*, CONCEPTOS.NOMBRE_CONCEPTO, CONCEPTOS.DESCRIPCION_CONCEPTO, "
        "IIf([ESPREUSU_CONCEPTOUSU]=True,[PRECIO_CONCEPTOUSU],[PRECIO_CONCEPTO]) AS PRECIO, "
        "[PRECIO]*[NUNID_CONCEPTOUSU] AS TOTAL_CONCEPTO FROM CONCEPTOS INNER JOIN USUARIOS_CONCEPTOS ON "
        "(CONCEPTOS.COD_CONCEPTO = USUARIOS_CONCEPTOS.COD_CONCEPTO) AND (CONCEPTOS.COD_CTO = "
        "USUARIOS_CONCEPTOS.COD_CTO) AND (CONCEPTOS.COD_EMPRESA = USUARIOS_CONCEPTOS.COD_EMPRESA) WHERE "
        "USUARIOS_CONCEPTOS.COD_EMPRESA = 'E01' AND USUARIOS_CONCEPTOS.COD_CTO = 'C0001' AND "
        "USUARIOS_CONCEPTOS.COD_USU = 10001 ORDER BY CONCEPTOS.ORDEN_CONCEPTO, CONCEPTOS.NOMBRE_CONCEPTO;");
    // A doubled blank follows WHERE; the same filter serves the DELETE's IN subquery and the
    // INSERT … SELECT.
    const QString profileFilter = " WHERE " + QStringLiteral(" COD_EMPRESA=") + lit("E01") + " AND COD_CTO="
        + lit("C0001") + " AND COD_PERFIL=" + lit("P1");
    // Criterion for run 0001's invoices, matching 0016, 0017 and 0018.
    const QString runCriterion = QStringLiteral("COD_EMPRESA=") + lit("E01") + " AND COD_CTO=" + lit("C0001")
        + " AND ANYO_FACTPAG=" + lit("12") + " AND NUM_FACT=" + lit("0001");
    // Counts are traced from the fixture. Deleting run 0001's invoices removes 3, after which user
    // 10001 keeps only its April line, one row. The profile case deletes COM and DES, inserts P1's
    // two lines with Null dates and ESPREUSU read back False, and totals 20 × 4.5 = 90 and 10 ×
    // 1.25 = 12.5. The new 2013 counter sorts before 2012 under the DESC order.
    runActions({
        {"UPDATE with a yes/no literal (run marked as generated)",
         {"UPDATE FACTURACION SET GENFACTUSUS_FACT=-1 WHERE " + companyContract("E01", "C0001") + " AND ANYO_FACT="
          + lit("12") + " AND NUM_FACT=" + lit("0001")},
         {1},
         "SELECT * FROM FACTURACION WHERE COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' ORDER BY COD_EMPRESA ASC, "
         "COD_CTO ASC, ANYO_FACT ASC, NUM_FACT ASC",
         {"NUM_FACT", "GENFACTUSUS_FACT"},
         {"0001|True", "0002|False"}},
        {"DELETE * FROM the invoices of a run; their lines go with them",
         {"DELETE * FROM FACTURAS_PAGADORES WHERE " + runCriterion},
         {3},
         dcountSql("COD_EMPRESA", "FACTURAS_PAGADORES_DETALLES",
                   "COD_EMPRESA='E01' AND COD_CTO='C0001'" + QStringLiteral(" AND 1=1") + " AND COD_USU=10001"),
         {"COD_EMPRESA"},
         {"E01"}},
        {"DELETE FROM one invoice by its seven key literals",
         {"DELETE FROM FACTURAS_PAGADORES WHERE" + QStringLiteral(" COD_EMPRESA=") + lit("E01") + " AND COD_CTO="
          + lit("C0001") + " AND TFACT_FACTPAG=" + lit("FACT") + " AND ANYO_FACTPAG=" + lit("12")
          + " AND NUMFACT_FACTPAG=" + lit("00007") + " AND LETRA_FACTPAG=" + lit("U")
          + " AND NUMFACTUSU_FACTPAG=" + lit("0017")},
         {1},
         runInvoiceListSql("E01", "C0001", "12", "0001"),
         {"NUMERO_FACTPAG", "TOTAL"},
         {"C0001FACT1200007U0016|112.75", "C0001FACT1200007U0018|1357.95"}},
        {"DELETE … IN (SELECT …), INSERT INTO (columns) SELECT with a constant column and ORDER BY, UPDATE (a "
         "profile's concepts given to a user)",
         {"DELETE FROM USUARIOS_CONCEPTOS" + QStringLiteral(" WHERE COD_EMPRESA=") + lit("E01") + " AND COD_CTO="
              + lit("C0001") + " AND COD_USU=" + "10001" + " AND COD_CONCEPTO IN (SELECT COD_CONCEPTO "
              + " FROM PERFILES_CONCEPTOS" + profileFilter + ")",
          "INSERT INTO USUARIOS_CONCEPTOS" + QStringLiteral("(COD_EMPRESA, COD_CTO, COD_USU, COD_CONCEPTO, "
                                                            "NUNID_CONCEPTOUSU)")
              + "SELECT COD_EMPRESA, COD_CTO, " + "10001" + " AS COD_USU, COD_CONCEPTO, NUNI_CONCEPTO"
              + " FROM PERFILES_CONCEPTOS" + profileFilter + " ORDER BY COD_CONCEPTO",
          "UPDATE USUARIOS SET PERFIL_USU=" + lit("P1") + " WHERE COD_EMPRESA=" + lit("E01") + " AND COD_CTO="
              + lit("C0001") + " AND COD_USU=" + "10001"},
         {2, 2, 1},
         userConceptGrid,
         {"COD_CONCEPTO", "FECHAINI_CONCEPTOUSU", "NUNID_CONCEPTOUSU", "ESPREUSU_CONCEPTOUSU", "TOTAL_CONCEPTO"},
         {"COM|Null|20|False|90", "DES|Null|10|False|12.5"}},
        {"DELETE FROM with a date literal (one concept row of a user)",
         {"DELETE FROM USUARIOS_CONCEPTOS" + QStringLiteral(" WHERE COD_EMPRESA=") + lit("E01") + " AND COD_CTO="
          + lit("C0001") + " AND COD_USU=" + "10001" + " AND COD_CONCEPTO=" + lit("DES")
          + " AND FECHAINI_CONCEPTOUSU=" + dateLit(2012, 3, 1)},
         {1},
         userConceptGrid,
         {"COD_CONCEPTO", "TOTAL_CONCEPTO"},
         {"COM|90"}},
        {"DELETE FROM with the grid's filter on qualified names (all concepts of a user)",
         {"DELETE FROM USUARIOS_CONCEPTOS " + QStringLiteral(" WHERE USUARIOS_CONCEPTOS.COD_EMPRESA = '") + "E01"
          + "'" + " AND USUARIOS_CONCEPTOS.COD_CTO = '" + "C0001" + "'" + " AND USUARIOS_CONCEPTOS.COD_USU = "
          + "10001"},
         {2},
         userConceptGrid,
         {"COD_CONCEPTO"},
         {}},
        {"positional INSERT of the per-user counter, UPDATE of the invoice counter",
         {"INSERT INTO NUMFACT VALUES (" + lit("E01") + "," + lit("C0001") + "," + "2013" + ",0," + "5" + ")",
          "UPDATE NUMFACT SET ULTNUMFACT_NUMFACT = " + QStringLiteral("9") + " WHERE COD_EMPRESA = " + lit("E01")
              + " AND COD_CTO = " + lit("C0001") + " AND ANYOFACT_NUMFACT = " + "2013"},
         {1, 1},
         "Select * from NUMFACT WHERE COD_EMPRESA = '" + QStringLiteral("E01") + "' AND COD_CTO = '" + "C0001"
             + "' ORDER BY ANYOFACT_NUMFACT DESC",
         {"ANYOFACT_NUMFACT", "ULTNUMFACT_NUMFACT", "ULTNUMFACTUSU_NUMFACT"},
         {"2013|9|5", "2012|8|18"}},
        {"positional INSERTs of a yearly run, its invoice and line; & of a text and a number",
         {"INSERT INTO FACTURACION VALUES ('E01','C0001','12','0003',1,0,2012,0,#01/01/2012#,#12/31/2012#,1,'C0001 - "
          "COMEDOR ESCOLAR','Pendiente',#12/31/2012#,-1,0.00,'EXENTO ART. 20',0,-1,NULL,'0009','00009',0,1,1,1,1)",
          "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FACT','12','00009','U','0000','0003','87654321X',"
          "'87654321X','EM',#12/31/2012#,NULL,NULL,NULL,'AC',0.00,'PE',-1,0,NULL,10003,0.0000,'','')",
          "INSERT INTO FACTURAS_PAGADORES_DETALLES VALUES ('E01','C0001','FACT','12','00009','U','0000','CAMP ',"
          "10003,'CAMPAMENTO',1234.5000,2.0000,0,NULL,0,1,21)"},
         {1, 1, 1},
         payerInvoiceWindowSql("FACTURAS_PAGADORES.COD_EMPRESA = 'E01' AND FACTURAS_PAGADORES.COD_CTO = 'C0001'"
                               + QStringLiteral(" AND FACTURAS_PAGADORES.NUM_FACT = ") + lit("0003")),
         {"NUMFACT_FACTPAG", "PERIODO", "MES_FACT", "EXENTOIVA_FACT", "FECEMI_FACTPAG"},
         {"00009|AÑO -> 2012|0|True|2012-12-31"}},
    });
}

// The single-value helpers run their texts through Execute and read the
// recordset: the first field of the first row, or the row count after a
// move to the last row.
TEST_F(JetSqlCorpusTest, LookupsCountsAndMaximaThroughExecute)
{
    // Turns no row into "Null", so an empty result and a Null first field read alike. A VbError
    // becomes "error: " plus its text, so the expectation prints it instead of throwing.
    auto lookup = [](const QString& sql) -> QString {
        try {
            const auto rs = cn().Execute(sql);
            // Only the first field of the first row is read.
            return rs->isEOF() ? QStringLiteral("Null") : cell(rs->value(0));
        } catch (const VbError& error) {
            return QStringLiteral("error: ") + error.description();
        }
    };
    // Counts as the helper does: EOF gives 0 without moving, otherwise RecordCount is read after
    // MoveLast, once every row has been reached. An error counts as -1 and also fails the test.
    auto count = [](const QString& sql) -> int {
        try {
            const auto rs = cn().Execute(sql);
            if (rs->isEOF())
                return 0;
            rs->MoveLast();
            return rs->RecordCount();
        } catch (const VbError& error) {
            ADD_FAILURE() << error.description().toStdString();
            return -1;
        }
    };
    struct LookupCase {
        const char* name;
        QString sql;
        QString expected;
    };
    // Ends in "ANYO_FACT = " so each case appends its year literal.
    const QString maxRunCriterion = QStringLiteral("COD_EMPRESA = ") + lit("E01") + " AND COD_CTO = " + lit("C0001")
        + " AND ANYO_FACT = ";
    // MAX(cint(NUM_FACT)) compares numbers, so '0001' and '0002' give 2. MAX of the text
    // NUMFACTUSU_FACTPAG gives '0018' because every value has the same zero-padded width. = finds
    // 'ADMIN' and 'BEGOÑA' whatever their case, but 'BEGONA' finds no row.
    const std::vector<LookupCase> lookups = {
        {"lookup of a contract's object", dlookupSql("OBJ_CTO", "CONTRATOS", companyContract("E01", "C0001")),
         "COMEDOR ESCOLAR"},
        {"lookup of an expression (payer's display name)",
         dlookupSql("[APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG]",
                    "PAGADORES", companyContract("E01", "C0001") + " AND NIF_PAG=" + lit("12345678Z")),
         "GARCÍA, ANA"},
        {"lookup without a criterion (ends in a blank and \";\")", dlookupSql("VALOR", "VERSION_TARVO", {}), "3.3.1"},
        {"lookup in a saved query (invoice footer)",
         dlookupSql("PIE", "CONS_INF_EMPRESA_ENCPIE", "COD_EMPRESA=" + lit("E01")),
         "SERVICIOS DEL NORTE, S.L. - Delegación: C/ LARGA 2 – 28001 MADRID – Tél.: 910000000"},
        {"lookup in a saved query (registry entry)",
         dlookupSql("REGMERC_EMPRESA", "CONS_INF_EMPRESA_ENCPIE", "COD_EMPRESA=" + lit("E01")),
         "Inscrita en el R.M. de Bizkaia"},
        {"case-insensitive = on an application user's name",
         dlookupSql("Grupo", "USUS_APLI", "Usuario=" + lit("ADMIN")), "ADMIN"},
        {"case-insensitive = with ñ", dlookupSql("Usuario", "USUS_APLI", "Usuario=" + lit("BEGOÑA")), "Begoña"},
        {"= is accent-sensitive: ñ is not n", dlookupSql("Usuario", "USUS_APLI", "Usuario=" + lit("BEGONA")), "Null"},
        {"MAX of cint over zero-padded texts", dmaxSql("cint(NUM_FACT)", "FACTURACION", maxRunCriterion + lit("12")),
         "2"},
        {"MAX with no matching row is one row with Null",
         dmaxSql("cint(NUM_FACT)", "FACTURACION", maxRunCriterion + lit("13")), "Null"},
        {"MAX of a zero-padded text column",
         dmaxSql("NUMFACTUSU_FACTPAG", "FACTURAS_PAGADORES",
                 companyContract("E01", "C0001") + " AND ANYO_FACTPAG=" + lit("12")),
         "0018"},
        {"MAX of a numeric code", dmaxSql("COD_USU", "USUARIOS", companyContract("E01", "C0001")), "10003"},
    };
    // Each failure also prints the SQL text.
    for (const LookupCase& c : lookups) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookup(c.sql).toStdString(), c.expected.toStdString()) << c.sql.toStdString();
    }

    struct CountCase {
        const char* name;
        QString sql;
        int expected;
    };
    // Run 0001's invoices as text literals; each count adds its own terms.
    const QString run =
        QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'");
    // PROXREM_FACTPAG=-1 compares the yes/no flag with -1. The first count keeps 0016 only: 0017
    // is paid by transfer, and 0018 is in state PE, which the second count takes. The payer count
    // finds 0016, 0017 and April's 00008.
    const std::vector<CountCase> counts = {
        {"count of a saved query's rows with yes/no compared with -1 (invoices for the remittance)",
         dcountSql("*", "CONS_FACTURAS_PAGADOR_BASE_COMPLETA",
                   run + " AND ((ESTADO_FACTPAG='EM' OR ESTADO_FACTPAG='PR' OR ESTADO_FACTPAG='VE') AND "
                         "FORPAGO_FACTPAG='AC' AND (ESTRECIBO_FACTPAG='PE' OR ESTRECIBO_FACTPAG='D1' OR "
                         "ESTRECIBO_FACTPAG='D2' OR ESTRECIBO_FACTPAG='D3') AND PROXREM_FACTPAG=-1)"),
         1},
        {"count with Or in any case (invoices held back as pending)",
         dcountSql("*", "CONS_FACTURAS_PAGADOR_BASE_COMPLETA",
                   run + " AND (ESTADO_FACTPAG='PE' AND FORPAGO_FACTPAG='AC' AND (ESTRECIBO_FACTPAG='PE' Or "
                         "ESTRECIBO_FACTPAG='D1' Or ESTRECIBO_FACTPAG='D2' Or ESTRECIBO_FACTPAG='D3') AND "
                         "PROXREM_FACTPAG=-1)"),
         1},
        {"count with an \"AND 1=1\" placeholder (invoices of a payer)",
         dcountSql("COD_EMPRESA", "FACTURAS_PAGADORES",
                   "COD_EMPRESA='E01' AND COD_CTO='C0001'" + QStringLiteral(" AND 1=1") + " AND NIF_PAG='12345678Z'"),
         3},
        {"count of a run's invoices", dcountSql("COD_EMPRESA", "FACTURAS_PAGADORES", run), 3},
        {"count of the runs of a year", dcountSql("*", "FACTURACION", maxRunCriterion + lit("12")), 2},
    };
    // count() also fails on its own when Execute throws, returning -1.
    for (const CountCase& c : counts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(count(c.sql), c.expected) << c.sql.toStdString();
    }
}

// The lists put their name criteria into the recordset's filter: LIKE with
// Jet wildcards, case-insensitive for ñ and accented letters, accent-
// sensitive.
TEST_F(JetSqlCorpusTest, ListFiltersWithLikeAndEnye)
{
    // The filter is set on the recordset after the whole payer list has been read; rows hold the
    // NIF_PAG of each row let through, in list order.
    struct FilterCase {
        const char* name;
        QString sql;
        QString filter;
        QStringList rows; // NIF_PAG of the rows let through
    };
    // LIKE uses '*' as its wildcard. The lower-case text with ñ finds the upper-case surname, the
    // same text with n finds nothing, and lower-case accented letters plus a name part pick the
    // payer with the empty second surname.
    const std::vector<FilterCase> cases = {
        {"payer list, first surname typed in lower case with ñ", payerListSql(payerListWhere("E01", "C0001")),
         "COD_CTO='" + QStringLiteral("C0001") + "'" + " AND APELLIDO1_PAG LIKE '*" + "muñoz" + "*'", {"87654321X"}},
        {"payer list, ñ does not match n", payerListSql(payerListWhere("E01", "C0001")),
         "COD_CTO='" + QStringLiteral("C0001") + "'" + " AND APELLIDO1_PAG LIKE '*" + "MUNOZ" + "*'", {}},
        {"payer list, accented capitals typed in lower case", payerListSql(payerListWhere("E01", "C0001")),
         "COD_CTO='" + QStringLiteral("C0001") + "'" + " AND APELLIDO1_PAG LIKE '*" + "núñ" + "*'" +
             " AND NOMBRE_PAG LIKE '*" + "eva" + "*'",
         {"11111111H"}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const auto rs = cn().Execute(c.sql);
            // The filter applies after Execute, so RecordCount and the MoveNext loop both see only
            // matching rows.
            rs->setFilter(Variant(c.filter));
            QStringList keys;
            // Reads NIF_PAG by name from each row let through, as the list does.
            for (; !rs->isEOF(); rs->MoveNext())
                keys << cell(rs->value(QStringLiteral("NIF_PAG")));
            // RecordCount is compared too, so the count has to agree with the rows walked.
            EXPECT_EQ(rs->RecordCount(), c.rows.size());
            EXPECT_EQ(text(keys), text(c.rows));
        } catch (const VbError& error) {
            ADD_FAILURE() << error.description().toStdString();
        }
    }
    // The same criterion written into SQL gives the same rows.
    runQueries({{"LIKE with Jet wildcards and ñ in SQL",
                 payerListSql(payerListWhere("E01", "C0001", " AND APELLIDO1_PAG LIKE '*muñoz*'")),
                 {"NIF_PAG"},
                 {"87654321X"}}});
}

// The users' general list runs its inner text, as the data-shape command held
// it, grouped by contract.
TEST_F(JetSqlCorpusTest, HierarchicalListRunsItsInnerText)
{
    using namespace platform::db;
    // Group columns of the report: one group per company, client and contract.
    const QStringList groupColumns = {"NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "OBJ_CTO", "COD_EMPRESA", "COD_CTO"};
    try {
        // BETWEEN includes both ends, so the user who left on the last day of the range is kept.
        const QString criterion = "COD_EMPRESA=" + lit("E01") + " AND COD_CTO=" + lit("C0001")
            + " AND EST_USU = 'B'" + " AND FBAJA_USU BETWEEN " + dateLit(2012, 5, 1) + " AND " + dateLit(2012, 5, 31);
        // Group gathers the flat select's rows by groupColumns; each group row exposes its detail
        // rows as a chapter named CONS_INF_USUARIOS_GENERAL.
        const HierarchicalResult general = evaluateHierarchy(
            Group("CONS_INF_USUARIOS_GENERAL",
                  Flat("SELECT CONS_INF_USUARIOS_BASE.* FROM CONS_INF_USUARIOS_BASE WHERE " + criterion
                       + " ORDER BY USUARIO"),
                  groupColumns),
            cn());
        // Only one contract matches, so there is one group.
        ASSERT_EQ(general.recordset().RecordCount(), 1);
        // The chapter holds that group's detail rows, read by the report's field names.
        const HierarchicalResult users = general.chapter("CONS_INF_USUARIOS_GENERAL");
        ASSERT_EQ(users.recordset().RecordCount(), 1);
        EXPECT_EQ(cell(users.recordset().value(QStringLiteral("USUARIO"))).toStdString(), "ÁLVAREZ, SARA");
    } catch (const VbError& error) {
        ADD_FAILURE() << error.description().toStdString();
    }
}

// SQLite runs a parenthesised join group as a subquery and names its
// columns uniquely by appending ":1", ":2", … to repeated names; the program
// reads these fields by name, filters on them (COD_CTO='…'), relates
// chapters on them and writes rows back by them, so they keep their names.
TEST_F(JetSqlCorpusTest, ColumnsReadThroughNestedJoinsKeepTheirNames)
{
    // Each case reads by plain name a column that several joined tables share, and the expected
    // values show which row supplied it.
    runQueries({
        {"T.* through a chain of RIGHT JOINs (user list)",
         userListSql("E01", "C0001") + " AND USUARIOS.COD_USU=10002",
         {"COD_EMPRESA", "COD_CTO", "COD_USU", "NIF_PAG", "COD_MOTBAJA", "LIT_MOTBAJA"},
         {"E01|C0001|10002|12345678Z|TRAS|TRASLADO"}},
        {"T.* through nested INNER JOINs (payer-invoice window)",
         payerInvoiceWindowSql("FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG = " + lit("0018")),
         {"COD_EMPRESA", "COD_CTO", "NUM_FACT", "NIF_PAG", "CODCONT_PAG", "COD_USU"},
         {"E01|C0001|0001|87654321X|87654321X|10003"}},
        {"T.C through nested joins (payers of the payers-with-users report)",
         reportPayersSql("PAGADORES.COD_EMPRESA=" + lit("E01") + " AND PAGADORES.COD_CTO=" + lit("C0001")),
         {"COD_EMPRESA", "COD_CTO", "NIF_PAG"},
         {"E01|C0001|12345678Z", "E01|C0001|87654321X", "E01|C0001|11111111H"}},
        {"T.C through nested joins (users of the payers-with-users report)",
         reportUsersSql("1=1"),
         {"COD_EMPRESA", "COD_CTO", "COD_USU", "COD_MOTBAJA"},
         {"E01|C0001|10002|TRAS", "E01|C0001|10003|Null", "E01|C0001|10001|Null"}},
        {"T.C through nested joins (lines of an invoice)",
         invoiceLinesSql("E01", "C0001", "12", "00007", "U", "0016") + ";",
         {"COD_USU", "COD_CONCEPTO"},
         {"10001|COM  ", "10001|DES  "}},
        {"T.C through nested joins (invoices of a user)",
         userInvoicesSql("E01", "C0001", 10001),
         {"COD_EMPRESA", "COD_CTO", "NUM_FACT"},
         {"E01|C0001|0001", "E01|C0001|0002"}},
    });
    try {
        // The list's filter names the contract column.
        const auto rs = cn().Execute(userListSql("E01", "C0001"));
        // The filter names COD_CTO, which must keep its plain name through the nested joins. The
        // upper-case surname text and a lower-case name part with ñ match user 10003 only.
        rs->setFilter(Variant("COD_CTO='" + QStringLiteral("C0001") + "'" + " AND APELLIDO1_USU LIKE '*" + "PEÑA"
                              + "*'" + " AND NOMBRE_USU LIKE '*" + "iñi" + "*'"));
        EXPECT_EQ(rs->RecordCount(), 1);

        // The payers with their users, related on company, contract and NIF.
        using namespace platform::db;
        // Relate links each payer row to the user rows with equal company, contract and payer key;
        // Group then gathers payers by company, client and contract. Both selects must expose
        // those key columns under their plain names.
        const HierarchicalResult report = evaluateHierarchy(
            Group("CONS_INF_PAGADORES_CONUSUARIOS",
                  Relate(Flat(reportPayersSql("PAGADORES.COD_EMPRESA=" + lit("E01") + " AND PAGADORES.COD_CTO="
                                              + lit("C0001"))),
                         {Relation("CONS_INF_USUARIOS_PARAPAGADORES", Flat(reportUsersSql("1=1")),
                                   {{"COD_EMPRESA", "COD_EMPRESA"}, {"COD_CTO", "COD_CTO"}, {"NIF_PAG", "NIF_PAG"}})}),
                  {"NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "OBJ_CTO", "COD_EMPRESA", "COD_CTO"}),
            cn());
        // One group for the one contract.
        ASSERT_EQ(report.recordset().RecordCount(), 1);
        const HierarchicalResult payers = report.chapter("CONS_INF_PAGADORES_CONUSUARIOS");
        QStringList lines;
        // Walks the payers; the users chapter is taken inside the loop because it follows the
        // current payer row.
        for (Recordset& rs = payers.recordset(); !rs.isEOF(); rs.MoveNext()) {
            QStringList names;
            const HierarchicalResult chapter = payers.chapter("CONS_INF_USUARIOS_PARAPAGADORES");
            for (Recordset& u = chapter.recordset(); !u.isEOF(); u.MoveNext())
                names << cell(u.value(QStringLiteral("USUARIO")));
            // A payer without users gives an empty join, so its line ends in ": ".
            lines << cell(rs.value(QStringLiteral("PAGADOR"))) + ": " + names.join(QStringLiteral("; "));
        }
        EXPECT_EQ(text(lines), text({"GARCÍA, ANA: ÁLVAREZ, SARA; ZUBIRI PÉREZ, LUIS",
                                     "MUÑOZ IBÁÑEZ, JOSÉ: PEÑA, IÑIGO", "NÚÑEZ, EVA: "}));
    } catch (const VbError& error) {
        ADD_FAILURE() << error.description().toStdString();
    }
}
