// The saved queries of schema/views.sql and the parameter queries of
// schema/parameter_queries.sql: their columns, the values of their computed
// columns, the rows they select, and the program's own SQL over them passed
// through the Jet translator.

#include "platform/db/JetFunctions.h"
#include "platform/db/JetSqlTranslator.h"
#include "platform/db/StorageFormat.h"
#include "tests/app/SchemaTestSupport.h"
#include "tests/support/QueryPlan.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <vector>

using platform::db::ColumnKind;
using platform::db::columnKindFromDeclaredType;

namespace {

using schematest::schemaFile;

struct ParameterQuery {
    QStringList parameters;
    QString sql;
};

// The queries of parameter_queries.sql by name: each starts with a line
// "-- name: <command>", its "-- parameters: <names>" line follows, and its
// text runs up to the next query.
std::map<QString, ParameterQuery> parameterQueries()
{
    std::map<QString, ParameterQuery> queries;
    const QString nameTag = QStringLiteral("-- name: ");
    const QString parametersTag = QStringLiteral("-- parameters: ");
    ParameterQuery* current = nullptr;
    for (const QString& line : schemaFile("parameter_queries.sql").split(QLatin1Char('\n'))) {
        if (line.startsWith(nameTag)) {
            current = &queries[line.mid(nameTag.size()).trimmed()];
        } else if (current && line.startsWith(parametersTag) && current->sql.isEmpty()) {
            current->parameters = line.mid(parametersTag.size()).trimmed().split(QStringLiteral(", "));
        } else if (current) {
            current->sql += line + QLatin1Char('\n');
        }
    }
    return queries;
}

struct ExpectedView {
    const char* name;
    QStringList columns; // in view order
    bool exact;          // false: these columns at least, in any order
};

// The views and the columns their readers rely on. The views over whole
// tables (CONS_MESES, CONS_CONTRATOS, CONS_USUARIOS) are checked apart.
const std::vector<ExpectedView>& expectedViews()
{
    // The company block, in the order of the company view.
    static const QStringList companyBlock = {
        "COD_EMPRESA", "LOGO", "NOMBRE_EMPRESA", "CIF_EMPRESA", "DOMICILIO_EMPRESA", "LOCALIDAD_EMPRESA",
        "CP_EMPRESA", "PROVINCIA_EMPRESA", "PROV_EMPRESA", "TFNOS_EMPR", "TLF1_EMPRESA", "TLF2_EMPRESA",
        "FAX_EMPRESA", "EMAIL_EMPRESA", "WEB_EMPRESA", "TIPODOMICILIO2_EMPRESA", "DOMICILIO2_EMPRESA",
        "LOCALIDAD2_EMPRESA", "CP2_EMPRESA", "PROVINCIA2_EMPRESA", "TLF2_1_EMPR", "TLF2_2_EMPR", "FAX2_EMPR",
        "REGMERC_EMPRESA"};
    static const std::vector<ExpectedView> views = {
        {"CONS_INF_EMPRESA_ENCPIE", companyBlock + QStringList{"PIE", "CCC_EMPRESA"}, true},
        {"CONS_FACTURAS_PAGADOR_BASE_COMPLETA",
         {"COD_EMPRESA", "COD_CTO", "ANYO_FACTPAG", "NUM_FACT", "ESTADO_FACTPAG", "FORPAGO_FACTPAG",
          "ESTRECIBO_FACTPAG", "PROXREM_FACTPAG"},
         false},
        {"CONS_INF_FACTURASPAGADOR",
         {"COD_EMPRESA", "LOGO", "NOMBRE_EMPRESA", "CIF_EMPRESA", "DOMICILIO_EMPRESA", "LOCALIDAD_EMPRESA",
          "CP_EMPRESA", "TIPODOMICILIO2_EMPRESA", "DOMICILIO2_EMPRESA", "LOCALIDAD2_EMPRESA", "CP2_EMPRESA",
          "PROVINCIA2_EMPRESA", "TLF2_1_EMPR", "TLF2_2_EMPR", "FAX2_EMPR", "REGMERC_EMPRESA", "PIE",
          "PROVINCIA_EMPRESA", "PROV_EMPRESA", "TFNOS_EMPR", "TLF1_EMPRESA", "TLF2_EMPRESA", "FAX_EMPRESA",
          "EMAIL_EMPRESA", "WEB_EMPRESA", "COD_CTO", "AÑOP_FACT", "ANYO_FACTPAG", "NUMFACT_FACTPAG",
          "LETRA_FACTPAG", "NUMFACTUSU_FACTPAG", "NUM_FACT", "NUMFACTUR", "NIF_PAG", "NOMBRE_CLIENTE",
          "FECEMI_FACTPAG", "PAGADOR", "DOMICILIO_PAGO", "CP_PAGO", "LOCALIDAD_PAGO", "PROVINCIA_PAGO",
          "DESCRIPCION_FACT", "PERIODOFACT", "TIPOIVA", "TEXTOEXENTOIVA", "NOMBRE_FORPAGO", "CUENTA_PAG",
          "FECVENC_FACTPAG", "ACUENTAIMP_FACTPAG", "ACUENTADESC_FACTPAG", "A_PAGAR", "IMPORTE", "IVA", "TOTAL"},
         true},
        {"CONS_INF_FACTURASPAGADOR_DETALLES",
         {"COD_EMPRESA", "COD_CTO", "ANYO_FACTPAG", "NUMFACT_FACTPAG", "LETRA_FACTPAG", "NUMFACTUSU_FACTPAG",
          "COD_USU", "USUARIO", "NUM_FACT", "NUNID_FACTPAGDET", "IMPORTE", "IVA", "TOTAL", "COD_CONCEPTO",
          "DESCRIPCION_FACTPAGDET", "PRECUNID_BASE", "PRECUNID_FACTPAGDET", "TIPOIVA_FACTPAG", "EXENTOIVA_FACT",
          "PRECIOIVAINC_FACT"},
         true},
        {"CONS_INF_FACTURACION",
         {"COD_EMPRESA", "COD_CTO", "ANYO_FACT", "NUM_FACT", "NOMBRE_EMPRESA", "CIF_EMPRESA", "DOMICILIO_EMPRESA",
          "LOCALIDAD_EMPRESA", "CP_EMPRESA", "PROV_EMPRESA", "TFNOS_EMPR", "NOMBRE_CLIENTE", "DESCRIPCION_FACT",
          "PERIODOFACT", "FECINI_FACT", "FECFIN_FACT", "TIPO_IVA", "TIPOIVA", "TEXTOEXENTOIVA"},
         true},
        {"CONS_INF_FACTURACION_FACTURASPAGADOR",
         {"COD_EMPRESA", "COD_CTO", "ANYO_FACT", "NUM_FACT", "NUMFACT_FACTPAG", "LETRA_FACTPAG", "NUMFACTUSU_FACTPAG",
          "NUMFACTUR", "FECEMI_FACTPAG", "PAGADOR", "NIF_PAG", "NOMBRE_FORPAGO", "CUENTA_PAG", "IMPORTE", "IVA",
          "TOTAL"},
         true},
        {"CONS_INF_FACTURASCLIENTE",
         companyBlock
             + QStringList{"AÑOP_FACT", "PIE", "CCC_EMPRESA", "NOMBRE_CLIENTE", "DESCRIPCION_FACT", "PERIODOFACT",
                           "FECINI_FACT", "FECFIN_FACT", "COD_CTO", "ANYO_FACTCLI", "NUMFACT_FACTCLI",
                           "TFACT_FACTCLI", "NUM_FACT", "NUMFACTUR", "FECEMI_FACTCLI", "NIF_FACTCLI",
                           "PRECIOIVAINC_FACT", "NOTA_FACTCLI", "PAGADOR", "DOMICILIO_ZONA", "LOCALIDAD_ZONA",
                           "NOMBRE_MUNICIPIO", "CP_ZONA", "PROVINCIA_PAG", "TIPOIVA", "TEXTOEXENTOIVA",
                           "NOMBRE_FORPAGO", "CUENTA_PAG", "FECVENC_FACTCLI", "IMPORTE", "IVA"},
         true},
        {"CONS_INF_FACTURASCLIENTE_DETALLES",
         {"COD_EMPRESA", "COD_CTO", "ANYO_FACTCLI", "NUM_FACT", "NUMFACT_FACTCLI", "NIF_FACTCLI", "COMEDOR",
          "TFACT_FACTCLI", "NUNID_FACTCLIDET", "IMPORTE", "IVA", "TOTAL", "COD_CONCEPTO", "DESCRIPCION_FACTCLIDET",
          "PRECUNID_BASE", "PRECUNID_FACTCLIDET", "TIVA_FACT", "EXENTOIVA_FACT", "PRECIOIVAINC_FACT"},
         true},
        {"CONS_INF_FACTURACION_TOTALES",
         {"COD_EMPRESA", "NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "COD_CTO", "AÑOP_FACT", "TOTAL", "NOMBRE_MESC2"},
         true},
        {"CONS_INF_FACTURASPAGADORCONIMPORTES",
         {"COD_EMPRESA", "NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "COD_CTO", "AÑOP_FACT", "ANYO_FACTPAG", "MES_FACT",
          "DESCRIPCION_FACT", "PERIODOFACT", "NUM_FACT", "TOTAL", "LIT_ESTADOFACT"},
         true},
        {"CONS_INF_FACTURACION_TOTALES_AÑOMESES", {"COD_EMPRESA", "COD_CTO", "AÑOP_FACT", "MES_FACT", "TOTAL"}, true},
        {"CONS_FACTURAS_PAGADORES_DETALLES_ANTERIOR",
         {"COD_EMPRESA", "COD_CTO", "TFACT_FACTPAG", "ANYO_FACTPAG", "NUMFACT_FACTPAG", "LETRA_FACTPAG",
          "NUMFACTUSU_FACTPAG", "ORDEN_FACTPAGDET", "PRECUNID_FACTPAGDET", "NUNID_FACTPAGDET", "IMPORTE_ANTERIOR"},
         false},
        {"CONS_FACTURAS_PAGADORES_DETALLES_EXPORT",
         {"DATA", "NUM_FACTURA", "CONCEPTO", "CLIENTE", "IMPORTE", "IVE", "TIPO_IVE", "TOTAL", "DATA COBRO",
          "COBRO_POR", "PROXECTO", "COD_EMPRESA", "COD_CTO", "ANYO_FACT", "NUM_FACT"},
         true},
        {"CONS_RECIBO_DETALLES-AGRUPADO",
         {"COD_EMPRESA", "COD_CTO", "ANYO_FACTPAG", "NUM_FACT", "IMP", "ACUENTAIMP_FACTPAG", "ACUENTADESC_FACTPAG",
          "NIF_PAG", "TITULARDOM", "CCC_PAG", "CODCONT_PAG", "DESCRIPCION_FACT", "CONCEPTO_REC", "DOMICILIO_PAG",
          "PLAZA", "CP_PAG", "TFACT_FACTPAG", "NUMFACT_FACTPAG", "LETRA_FACTPAG", "NUMFACTUSU_FACTPAG"},
         true},
        {"CONS_INF_USUARIOS_BASE",
         {"COD_EMPRESA", "COD_CTO", "NOMBRE_CLIENTE", "NOMBRE_EMPRESA", "OBJ_CTO", "PAGADOR", "NIF_PAG", "TLF1_PAG",
          "TLF2_PAG", "USUARIO", "NIF_USU", "FNAC_USU", "TLF1_USU", "TLF2_USU", "FALTA_USU", "ESTADOUSU", "FBAJAUSU",
          "MOTIVOBAJAUSU", "PERFIL_USU", "MARCA1_USU", "FORPAGO_USU", "NOMBRE_FORPAGO", "CCCPAG_USU",
          "ACUENTAIMP_USU", "ACUENTADESC_USU", "CuentaDeCOD_CONCEPTO", "SumaDeNUNID_CONCEPTOUSU", "IMPORTE", "EST_USU",
          "FBAJA_USU"},
         true},
        {"CONS_INF_USUARIOS_GENERAL",
         {"COD_EMPRESA", "COD_CTO", "NOMBRE_CLIENTE", "NOMBRE_EMPRESA", "OBJ_CTO", "PAGADOR", "NIF_PAG", "TLF1_PAG",
          "TLF2_PAG", "USUARIO", "NIF_USU", "FNAC_USU", "TLF1_USU", "TLF2_USU", "FALTA_USU", "ESTADOUSU", "FBAJAUSU",
          "MOTIVOBAJAUSU", "PERFIL_USU", "MARCA1_USU", "FORPAGO_USU", "NOMBRE_FORPAGO", "CCCPAG_USU",
          "ACUENTAIMP_USU", "ACUENTADESC_USU", "CuentaDeCOD_CONCEPTO", "SumaDeNUNID_CONCEPTOUSU", "IMPORTE"},
         true},
        {"CONS_INF_PAGADORES_BASE",
         {"NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "OBJ_CTO", "COD_EMPRESA", "COD_CTO", "NIF_PAG", "CODCONT_PAG", "PAGADOR",
          "DOMICILIO_PAG", "LOCALIDAD_PAG", "MUNICIPIO_PAG", "NOMBRE_MUNICIPIO", "CP_PAG", "PROVINCIA_PAG",
          "NOMBRE_PROVINCIA", "TLF1_PAG", "TLF2_PAG", "EMAIL_PAG", "MARCA1_PAG", "OBSV1_PAG"},
         true},
        {"CONS_INF_PAGADORES_GENERAL",
         {"NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "OBJ_CTO", "COD_EMPRESA", "COD_CTO", "NIF_PAG", "CODCONT_PAG", "PAGADOR",
          "DOMICILIO_PAG", "LOCALIDAD_PAG", "MUNICIPIO_PAG", "NOMBRE_MUNICIPIO", "CP_PAG", "PROVINCIA_PAG",
          "NOMBRE_PROVINCIA", "TLF1_PAG", "TLF2_PAG", "EMAIL_PAG", "MARCA1_PAG", "OBSV1_PAG"},
         true},
        {"CONS_INF_PAGADORES_CONUSUARIOS",
         {"NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "OBJ_CTO", "COD_EMPRESA", "COD_CTO", "NIF_PAG", "CODCONT_PAG", "PAGADOR",
          "DOMICILIO_PAG", "LOCALIDAD_PAG", "MUNICIPIO_PAG", "NOMBRE_MUNICIPIO", "CP_PAG", "PROVINCIA_PAG",
          "NOMBRE_PROVINCIA", "TLF1_PAG", "TLF2_PAG", "EMAIL_PAG", "MARCA1_PAG", "OBSV1_PAG"},
         true},
        {"CONS_INF_USUARIOS_PARAPAGADORES",
         {"COD_EMPRESA", "COD_CTO", "NIF_PAG", "COD_USU", "USUARIO", "FALTA_USU", "EST_USU", "ESTADOUSU", "FBAJA_USU",
          "FBAJAUSU", "COD_MOTBAJA", "MOTIVOBAJAUSU", "FNAC_USU", "NSS_USU", "SEXOUSU", "TLF1_USU", "TLF2_USU",
          "MARCA1_USU", "FORPAGO_USU", "NOMBRE_FORPAGO", "CCCPAG_USU", "ACUENTAIMP_USU", "ACUENTADESC_USU",
          "CuentaDeCOD_CONCEPTO", "SumaDeNUNID_CONCEPTOUSU", "IMP_TOTAL"},
         true},
        {"CONS_FACTURACIONLISTA",
         {"COD_EMPRESA", "COD_CTO", "ANYO_FACT", "NUM_FACT", "NUMERO_FACT", "AÑOP_FACT", "NUMNOMBRE_MES",
          "ESTADO_FACT", "FECEMI_FACT", "TIVA_FACT", "GENFACTUSUS_FACT"},
         true},
        {"CONS_ESTADOS", {"COD_ESTADO", "LIT_ESTADO"}, true},
    };
    return views;
}

class SchemaViewsTest : public schematest::SchemaDatabaseTest {
protected:
    void SetUp() override { load({"tables.sql", "lookups.sql", "views.sql"}); }

    QString scalar(const QString& sql)
    {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QStringLiteral("(no row)") : r.first();
    }

    QStringList columnNames(const QString& sql)
    {
        QStringList names;
        if (sqlite3_stmt* stmt = prepare(sql)) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                names << QString::fromUtf8(sqlite3_column_name(stmt, i));
            sqlite3_finalize(stmt);
        }
        return names;
    }

    QStringList columnsOfView(const QString& view)
    {
        return columnNames(QStringLiteral("SELECT * FROM \"%1\"").arg(view));
    }

    // The rows of a statement written as the program writes it, through the
    // Jet translator.
    QStringList jetRows(const QString& jetSql) { return rows(platform::db::translateJetSql(jetSql).sql); }

    // A company with both addresses and a logo, a client, a contract, three
    // payers (second surname Null, empty and given; the second without a
    // municipality), four service users and two concepts.
    void addMasterData()
    {
        execOk(QStringLiteral(
            "INSERT INTO EMPRESAS (COD_EMPRESA, CIF_EMPRESA, NOMBRE_EMPRESA, DOMICILIO_EMPRESA, LOCALIDAD_EMPRESA, "
            "CP_EMPRESA, PROVINCIA_EMPRESA, TLF1_EMPRESA, TLF2_EMPRESA, FAX_EMPRESA, CCC_EMPRESA, LOGOENINF_EMPRESA, "
            "REGMERC_EMPRESA, TIPODOMICILIO2_EMPRESA, DOMICILIO2_EMPRESA, LOCALIDAD2_EMPRESA, CP2_EMPRESA, "
            "PROVINCIA2_EMPRESA, TLF2_1_EMPRESA, TLF2_2_EMPRESA, FAX2_EMPRESA) VALUES ('E01', 'B48000001', "
            "'SERVICIOS DEL NORTE, S.L.', 'C/ MAYOR 1', 'BILBAO', '48001', 48, '944000000', NULL, '944000001', "
            "'21000000000000000001', -1, 'Inscrita en el R.M. de Bizkaia', 'Delegación', 'C/ LARGA 2', 'MADRID', "
            "'28001', 28, '910000000', NULL, '');"
            "INSERT INTO EMPRESAS_LOGOS (COD_EMPRESA, LOGO_EMPRESA) VALUES ('E01', X'89504E47');"
            "INSERT INTO CLIENTES (COD_EMPRESA, NIF_CLIENTE, NOMBRE_CLIENTE, DOMICILIO_CLIENTE, LOCALIDAD_CLIENTE, "
            "CP_CLIENTE, PROVINCIA_CLIENTE, CCC_CLIENTE) VALUES ('E01', 'P4802000A', 'AYUNTAMIENTO DE BILBAO', "
            "'PLAZA ERKOREKA 1', 'BILBAO', '48007', 48, '20950000000000000009');"
            "INSERT INTO CONTRATOS (COD_EMPRESA, NIF_CLIENTE, COD_CTO, OBJ_CTO, FORPAG_CTO) VALUES ('E01', "
            "'P4802000A', 'C0001', 'COMEDOR ESCOLAR', 'AC');"
            "INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, CODCONT_PAG, APELLIDO1_PAG, APELLIDO2_PAG, "
            "NOMBRE_PAG, DOMICILIO_PAG, LOCALIDAD_PAG, MUNICIPIO_PAG, CP_PAG, PROVINCIA_PAG, CCC_PAG) VALUES "
            "('E01', 'C0001', '12345678Z', '4300001', 'GARCÍA', NULL, 'ANA', 'C/ ALTA 3', 'BILBAO', 48020, '48002', "
            "48, '21000418450200051332'),"
            "('E01', 'C0001', '87654321X', NULL, 'LÓPEZ', '', 'JUAN', 'C/ OESTE 5', 'GETXO', NULL, '48990', 48, "
            "'21000418450200051333'),"
            "('E01', 'C0001', '11111111H', NULL, 'MARTÍN', 'RUIZ', 'EVA', 'C/ SOL 7', 'MADRID', 28079, '28003', 28, "
            "NULL);"
            "INSERT INTO USUARIOS_MOTIVOSBAJA (COD_EMPRESA, COD_CTO, COD_MOTBAJA, LIT_MOTBAJA) VALUES ('E01', "
            "'C0001', 'TRAS', 'TRASLADO');"
            "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, APELLIDO2_USU, NOMBRE_USU, "
            "SEXO_USU, DOMICILIO_USU, MUNICIPIO_USU, CP_USU, FALTA_USU, EST_USU, FBAJA_USU, COD_MOTBAJA, "
            "FORPAGO_USU, CCCPAG_USU) VALUES "
            "('E01', 'C0001', 10001, '12345678Z', 'ZUBIRI', 'PÉREZ', 'LUIS', '1', 'C/ BAJA 4', 28079, '28002', "
            "'2011-09-01', 'A', NULL, NULL, 'AC', '20800000000000000001'),"
            "('E01', 'C0001', 10002, '12345678Z', 'ÁLVAREZ', NULL, 'SARA', '2', 'C/ BAJA 4', 28079, '28002', "
            "'2011-09-01', 'B', '2012-05-31', 'TRAS', 'TR', NULL),"
            "('E01', 'C0001', 10003, '87654321X', 'LÓPEZ', '', 'PABLO', '1', 'C/ OESTE 5', NULL, '48990', "
            "'2011-09-01', 'A', NULL, NULL, 'AC', '20800000000000000003'),"
            "('E01', 'C0001', 10004, '11111111H', 'MARTÍN', 'RUIZ', 'MARÍA', '2', 'C/ SOL 7', 28079, '28003', "
            "'2011-09-01', 'A', NULL, NULL, 'AC', '20800000000000000004');"
            "INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, PRECIO_CONCEPTO) VALUES "
            "('E01', 'C0001', 'COM', 'COMIDA', 4.5), ('E01', 'C0001', 'DES', 'DESAYUNO', 1.25);"
            "INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, COD_USU, COD_CONCEPTO, NUNID_CONCEPTOUSU) VALUES "
            "('E01', 'C0001', 10001, 'COM', 20), ('E01', 'C0001', 10001, 'DES', 10);"));
    }

    // Two runs written as the billing engine writes them.
    // Run 0001, March 2012, VAT 10 % added, numbering kind 1 with per-user
    // kind 2: invoice A0001 (GARCÍA; a breakfast line left out of the
    // receipt), A0002 (LÓPEZ, whose user has no municipality), A0003 (not
    // marked for the remittance) and A0004 (only a line left out of the
    // receipt). Run 0002, yearly, prices with VAT, numbering kind 4: one
    // invoice of GARCÍA, presented and returned once.
    void addRuns()
    {
        addMasterData();
        execOk(QStringLiteral(
            "INSERT INTO FACTURACION VALUES ('E01','C0001','12','0001',1,1,2012,3,'2012-03-01','2012-03-31',2,"
            "'C0001 - COMEDOR ESCOLAR','Pendiente','2012-04-02',0,10.00,'EXENTO ART. 20',0,0,NULL,'00001','00001',"
            "0,1,1,1,1);"
            "INSERT INTO FACTURACION VALUES ('E01','C0001','12','0002',1,0,2012,0,'2012-01-01','2012-12-31',1,"
            "'C0001 - COMEDOR ESCOLAR','Pendiente','2012-12-31',0,10.00,'',0,0,NULL,'00002','00002',-1,1,4,1,1);"
            "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FACT','12','00001','A','0001','0001','12345678Z',"
            "'4300001','EM','2012-04-02',NULL,'2012-05-02',NULL,'AC',10.00,'PE',-1,0,NULL,10001,5.0000,"
            "'ANTICIPO MARZO','');"
            "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FACT','12','00001','A','0002','0001','87654321X',"
            "'87654321X','EM','2012-04-02',NULL,NULL,NULL,'AC',10.00,'PE',-1,0,NULL,10003,0.0000,'','');"
            "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FACT','12','00001','A','0003','0001','11111111H',"
            "'11111111H','EM','2012-04-02',NULL,NULL,NULL,'AC',10.00,'PE',0,0,NULL,10004,0.0000,'','');"
            "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FACT','12','00001','A','0004','0001','12345678Z',"
            "'4300001','EM','2012-04-02',NULL,NULL,NULL,'AC',10.00,'PE',-1,0,NULL,10002,0.0000,'','');"
            "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FAC','12','00002','U','0000','0002','12345678Z',"
            "'4300001','PR','2012-12-31',NULL,NULL,'2013-01-15','AC',10.00,'D1',-1,0,NULL,10001,0.0000,'','');"
            "INSERT INTO FACTURAS_PAGADORES_DETALLES VALUES "
            "('E01','C0001','FACT','12','00001','A','0001','COM  ',10001,'COMIDA',4.5,20,0,NULL,0,1,10),"
            "('E01','C0001','FACT','12','00001','A','0001','DES  ',10001,'DESAYUNO',1.25,10,-1,NULL,0,2,10),"
            "('E01','C0001','FACT','12','00001','A','0002','COM  ',10003,'COMIDA',4.5,2,0,NULL,0,1,10),"
            "('E01','C0001','FACT','12','00001','A','0003','COM  ',10004,'COMIDA',4.5,1,0,NULL,0,1,10),"
            "('E01','C0001','FACT','12','00001','A','0004','DES  ',10002,'DESAYUNO',1.25,4,-1,NULL,0,1,10),"
            "('E01','C0001','FAC','12','00002','U','0000','COM  ',10001,'COMIDA',11,2,0,NULL,0,1,10);"));
    }
};

TEST_F(SchemaViewsTest, EveryViewHasItsColumnsAndNoOtherViewExists)
{
    QStringList names;
    for (const ExpectedView& view : expectedViews()) {
        SCOPED_TRACE(view.name);
        names << QString::fromUtf8(view.name);
        const QStringList actual = columnsOfView(QString::fromUtf8(view.name));
        if (view.exact) {
            EXPECT_EQ(actual, view.columns);
        } else {
            for (const QString& column : view.columns)
                EXPECT_TRUE(actual.contains(column)) << column.toStdString();
        }
    }

    auto tableColumns = [&](const char* table) {
        return rows(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(QLatin1String(table)));
    };
    EXPECT_EQ(columnsOfView(QStringLiteral("CONS_MESES")), tableColumns("MESES") + QStringList{"NOMBRE2_MES"});
    EXPECT_EQ(columnsOfView(QStringLiteral("CONS_CONTRATOS")),
              QStringList{"NOMBRE_CLIENTE"} + tableColumns("CONTRATOS"));
    EXPECT_EQ(columnsOfView(QStringLiteral("CONS_USUARIOS")),
              tableColumns("USUARIOS")
                  + QStringList({"USUARIO", "NOMBRE_MUNICIPIO", "NOMBRE_PROVINCIA", "LIT_MOTBAJA"}));
    names << QStringLiteral("CONS_MESES") << QStringLiteral("CONS_CONTRATOS") << QStringLiteral("CONS_USUARIOS");

    // Every view can be read on an empty database.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(exec(QStringLiteral("SELECT * FROM \"%1\"").arg(name)), SQLITE_OK) << lastError();
    }
    names.sort();
    QStringList actualNames = rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
    actualNames.sort();
    EXPECT_EQ(actualNames, names);
}

TEST_F(SchemaViewsTest, PassedThroughColumnsKeepTheirDeclaredTypes)
{
    struct Case {
        const char* view;
        const char* column;
        ColumnKind kind;
    };
    const std::vector<Case> cases = {
        {"CONS_FACTURAS_PAGADORES_DETALLES_EXPORT", "DATA", ColumnKind::Date},
        {"CONS_FACTURAS_PAGADORES_DETALLES_EXPORT", "DATA COBRO", ColumnKind::Date},
        {"CONS_FACTURAS_PAGADORES_DETALLES_EXPORT", "CONCEPTO", ColumnKind::Text},
        {"CONS_INF_FACTURASPAGADOR", "FECEMI_FACTPAG", ColumnKind::Date},
        {"CONS_INF_FACTURASPAGADOR", "AÑOP_FACT", ColumnKind::Integer},
        {"CONS_INF_FACTURASPAGADOR", "ACUENTAIMP_FACTPAG", ColumnKind::Double},
        {"CONS_INF_FACTURASPAGADOR", "PROV_EMPRESA", ColumnKind::Text},
        {"CONS_INF_FACTURASCLIENTE", "PRECIOIVAINC_FACT", ColumnKind::Boolean},
        {"CONS_INF_USUARIOS_GENERAL", "FALTA_USU", ColumnKind::Date},
        // A date chosen by the user's state stays a date.
        {"CONS_INF_USUARIOS_BASE", "FBAJAUSU", ColumnKind::Date},
        {"CONS_INF_USUARIOS_GENERAL", "FBAJAUSU", ColumnKind::Date},
        {"CONS_INF_USUARIOS_PARAPAGADORES", "FBAJAUSU", ColumnKind::Date},
        {"CONS_INF_USUARIOS_GENERAL", "MOTIVOBAJAUSU", ColumnKind::Text},
        {"CONS_INF_USUARIOS_GENERAL", "MARCA1_USU", ColumnKind::Boolean},
        {"CONS_INF_PAGADORES_GENERAL", "MUNICIPIO_PAG", ColumnKind::Long},
        {"CONS_RECIBO_DETALLES-AGRUPADO", "ACUENTAIMP_FACTPAG", ColumnKind::Double},
        {"CONS_FACTURACIONLISTA", "GENFACTUSUS_FACT", ColumnKind::Boolean},
        {"CONS_FACTURACIONLISTA", "FECEMI_FACT", ColumnKind::Date},
        {"CONS_MESES", "N_MES", ColumnKind::Byte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(QString::fromUtf8(c.view), QString::fromUtf8(c.column)).toStdString());
        sqlite3_stmt* stmt = prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\"")
                                         .arg(QString::fromUtf8(c.column), QString::fromUtf8(c.view)));
        ASSERT_NE(stmt, nullptr);
        const char* declared = sqlite3_column_decltype(stmt, 0);
        EXPECT_EQ(columnKindFromDeclaredType(QString::fromUtf8(declared ? declared : "")), c.kind)
            << (declared ? declared : "(none)");
        sqlite3_finalize(stmt);
    }
}

TEST_F(SchemaViewsTest, NamesOfPayersAndUsers)
{
    addRuns();
    struct Case {
        const char* what;
        const char* sql;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"payers in name order; Null and empty second surnames are left out",
         "SELECT NIF_PAG || '=' || PAGADOR FROM CONS_INF_PAGADORES_GENERAL",
         {"12345678Z=GARCÍA, ANA", "87654321X=LÓPEZ, JUAN", "11111111H=MARTÍN RUIZ, EVA"}},
        {"users in name order, accented initials beside their base letter",
         "SELECT USUARIO FROM CONS_INF_USUARIOS_GENERAL",
         {"ÁLVAREZ, SARA", "LÓPEZ, PABLO", "MARTÍN RUIZ, MARÍA", "ZUBIRI PÉREZ, LUIS"}},
        {"users of the payer level", "SELECT USUARIO FROM CONS_INF_USUARIOS_PARAPAGADORES WHERE NIF_PAG = '12345678Z'",
         {"ÁLVAREZ, SARA", "ZUBIRI PÉREZ, LUIS"}},
        {"user's full name", "SELECT USUARIO FROM CONS_USUARIOS WHERE COD_USU = 10003", {"LÓPEZ, PABLO"}},
        {"the invoice's payer", "SELECT PAGADOR FROM CONS_INF_FACTURASPAGADOR WHERE NUMFACTUSU_FACTPAG = '0002'",
         {"LÓPEZ, JUAN"}},
        {"the run list's payer", "SELECT PAGADOR FROM CONS_INF_FACTURACION_FACTURASPAGADOR WHERE NIF_PAG = '12345678Z'",
         {"GARCÍA, ANA", "GARCÍA, ANA", "GARCÍA, ANA"}},
        {"the user of each line", "SELECT DISTINCT USUARIO FROM CONS_INF_FACTURASPAGADOR_DETALLES WHERE COD_USU = 10002",
         {"ÁLVAREZ, SARA"}},
        {"account holder of a receipt", "SELECT TITULARDOM FROM \"CONS_RECIBO_DETALLES-AGRUPADO\" ORDER BY NIF_PAG",
         {"GARCÍA, ANA", "GARCÍA, ANA", "LÓPEZ, JUAN"}},
        {"the export's client: name and both surnames joined by blanks",
         "SELECT DISTINCT '[' || CLIENTE || ']' FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT ORDER BY 1",
         {"[ANA GARCÍA ]", "[EVA MARTÍN RUIZ]", "[JUAN LÓPEZ ]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)), c.expected);
    }
    // A second surname of blanks counts as empty.
    execOk(QStringLiteral("UPDATE PAGADORES SET APELLIDO2_PAG = '   ' WHERE NIF_PAG = '87654321X'"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT PAGADOR FROM CONS_INF_PAGADORES_BASE WHERE NIF_PAG = '87654321X'")),
              QStringLiteral("LÓPEZ, JUAN"));
}

TEST_F(SchemaViewsTest, InvoiceNumbersFollowTheRunsNumberingKinds)
{
    addRuns();
    const auto queries = parameterQueries();
    const ParameterQuery& details = queries.at(QStringLiteral("CONS_RECIBO_DETALLES_AGRUPADO"));
    struct Case {
        const char* kind;      // TIPONUMFACT_FACT
        const char* userKind;  // TIPONUMFACTUSUS_FACT
        const char* number;    // printed number of invoice A0001
        const char* groupedNumber; // its number in the grouped remittance
    };
    const std::vector<Case> cases = {
        {"1", "1", "C0001FACT1200001", "C0001FACT1200001"},
        {"1", "2", "C0001FACT1200001A0001", "C0001FACT1200001A0001"},
        {"2", "1", "C00010000112FACT", "C00010000112FACT"},
        {"3", "3", "C00010000112FACTA0001", "C00010000112FACTA0001"},
        {"4", "1", "C000100001/12", "C000100001/12"},
        {"4", "2", "C000100001/12A0001", "C000100001/12A0001"},
        {"NULL", "1", "C0001FACT1200001", "C0001FACT1200001"},
        {"1", "NULL", "C0001FACT1200001", "C0001FACT1200001"},
        // A per-user kind outside 1 to 3 adds the per-user part only where
        // the rule is "not 1".
        {"1", "0", "C0001FACT1200001", "C0001FACT1200001A0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1, per-user kind %2").arg(QLatin1String(c.kind), QLatin1String(c.userKind))
                         .toStdString());
        execOk(QStringLiteral("UPDATE FACTURACION SET TIPONUMFACT_FACT = %1, TIPONUMFACTUSUS_FACT = %2 "
                              "WHERE NUM_FACT = '0001'")
                   .arg(QLatin1String(c.kind), QLatin1String(c.userKind)));
        const QString number = QString::fromUtf8(c.number);
        const QString where = QStringLiteral(" WHERE COD_CTO = 'C0001' AND NUMFACT_FACTPAG = '00001' "
                                             "AND NUMFACTUSU_FACTPAG = '0001'");
        EXPECT_EQ(scalar(QStringLiteral("SELECT NUMFACTUR FROM CONS_INF_FACTURASPAGADOR") + where), number);
        EXPECT_EQ(scalar(QStringLiteral("SELECT NUMFACTUR FROM CONS_INF_FACTURACION_FACTURASPAGADOR") + where), number);
        EXPECT_EQ(rows(QStringLiteral("SELECT NUM_FACTURA FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT "
                                      "WHERE CLIENTE = 'ANA GARCÍA ' AND CONCEPTO = 'COMIDA' AND NUM_FACT = '0001'")),
                  QStringList{number});
        EXPECT_EQ(scalar(QStringLiteral("SELECT CONCEPTO_REC FROM \"CONS_RECIBO_DETALLES-AGRUPADO\" "
                                        "WHERE NUM_FACT = '0001' AND NIF_PAG = '12345678Z'")),
                  QStringLiteral("FACT.Nº") + number + QStringLiteral(" - MAR/2012"));
        const QString grouped = QString::fromUtf8(c.groupedNumber);
        EXPECT_EQ(rows(details.sql, {"E01", "C0001", "12345678Z"}).first().section(QLatin1Char('|'), 15, 16),
                  grouped + QStringLiteral("|FACT.N.") + grouped + QStringLiteral(" - MAR/2012"));
    }
}

TEST_F(SchemaViewsTest, AmountsFollowTheRunsVatFlags)
{
    addMasterData();
    execOk(QStringLiteral(
        "INSERT INTO FACTURACION VALUES ('E01','C0001','12','0001',1,1,2012,3,'2012-03-01','2012-03-31',1,"
        "'C0001 - COMEDOR ESCOLAR','Pendiente','2012-04-02',0,10.00,'EXENTO',0,0,NULL,'00001','00001',0,1,1,1,1);"
        "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FACT','12','00001','U','0000','0001','12345678Z',"
        "'4300001','EM','2012-04-02',NULL,NULL,NULL,'AC',10.00,'PE',-1,0,NULL,10001,2.0000,'A CUENTA','');"
        "INSERT INTO FACTURAS_PAGADORES_DETALLES VALUES "
        "('E01','C0001','FACT','12','00001','U','0000','COM  ',10001,'COMIDA',11,2,0,NULL,0,1,10);"));
    struct Case {
        const char* pricesWithVat; // PRECIOIVAINC_FACT
        const char* exempt;        // EXENTOIVA_FACT
        QString line;              // IMPORTE|IVA|TOTAL|PRECUNID_BASE of the line
        QString invoice;           // A_PAGAR|TEXTOEXENTOIVA of the invoice
        QString exported;          // IMPORTE|IVE|TOTAL of the export
        QString receipt;           // IMP of the remittance
    };
    const std::vector<Case> cases = {
        {"0", "0", "22.0|2.2|24.2|11.0", "22.2|NULL", "22.0|2.2|24.2", "24.2"},
        {"-1", "0", "20.0|2.0|22.0|10.0", "20.0|NULL", "20.0|2.0|22.0", "22.0"},
        // An exempt run charges no VAT, whatever its rate.
        {"-1", "-1", "22.0|0.0|22.0|11.0", "20.0|EXENTO", "22.0|0.0|22.0", "22.0"},
        {"0", "-1", "22.0|0.0|22.0|11.0", "20.0|EXENTO", "22.0|0.0|22.0", "22.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("VAT included %1, exempt %2")
                         .arg(QLatin1String(c.pricesWithVat), QLatin1String(c.exempt))
                         .toStdString());
        execOk(QStringLiteral("UPDATE FACTURACION SET PRECIOIVAINC_FACT = %1, EXENTOIVA_FACT = %2")
                   .arg(QLatin1String(c.pricesWithVat), QLatin1String(c.exempt)));
        EXPECT_EQ(scalar(QStringLiteral("SELECT ROUND(IMPORTE, 6), ROUND(IVA, 6), ROUND(TOTAL, 6), "
                                        "ROUND(PRECUNID_BASE, 6) FROM CONS_INF_FACTURASPAGADOR_DETALLES")),
                  c.line);
        EXPECT_EQ(scalar(QStringLiteral("SELECT ROUND(A_PAGAR, 6), TEXTOEXENTOIVA FROM CONS_INF_FACTURASPAGADOR")),
                  c.invoice);
        EXPECT_EQ(scalar(QStringLiteral("SELECT ROUND(IMPORTE, 6), ROUND(IVE, 6), ROUND(TOTAL, 6) "
                                        "FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT")),
                  c.exported);
        EXPECT_EQ(scalar(QStringLiteral("SELECT ROUND(IMP, 6) FROM \"CONS_RECIBO_DETALLES-AGRUPADO\"")), c.receipt);
        // The summaries count the invoice's total with VAT.
        EXPECT_EQ(scalar(QStringLiteral("SELECT ROUND(TOTAL, 6) FROM CONS_INF_FACTURACION_TOTALES")),
                  c.line.section(QLatin1Char('|'), 2, 2));
    }
}

TEST_F(SchemaViewsTest, CompanyBlockLeavesOutTheMissingParts)
{
    addMasterData();
    EXPECT_EQ(rows(QStringLiteral("SELECT PROV_EMPRESA, TFNOS_EMPR, PROVINCIA2_EMPRESA, TLF2_1_EMPR, TLF2_2_EMPR, "
                                  "FAX2_EMPR, PIE, hex(LOGO) FROM CONS_INF_EMPRESA_ENCPIE")),
              QStringList{"BIZKAIA|944000000  Fax: 944000001|MADRID| – Tél.: 910000000|||"
                          "SERVICIOS DEL NORTE, S.L. - Delegación: C/ LARGA 2 – 28001 MADRID – Tél.: 910000000|"
                          "89504E47"});

    execOk(QStringLiteral("UPDATE EMPRESAS SET TLF2_EMPRESA = '944000002', FAX_EMPRESA = NULL, TLF2_1_EMPRESA = NULL, "
                          "TLF2_2_EMPRESA = '910000002', FAX2_EMPRESA = '910000003', LOGOENINF_EMPRESA = 0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT TFNOS_EMPR, PIE, LOGO IS NULL FROM CONS_INF_EMPRESA_ENCPIE")),
              QStringList{"944000000 / 944000002|SERVICIOS DEL NORTE, S.L. - Delegación: C/ LARGA 2 – 28001 MADRID"
                          " / 910000002 – Fax: 910000003|1"});

    // A company without a logo row or provinces still has its row.
    execOk(QStringLiteral("INSERT INTO EMPRESAS (COD_EMPRESA, NOMBRE_EMPRESA, LOGOENINF_EMPRESA) VALUES "
                          "('E02', 'OTRA', -1)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(LOGO, 'NULL'), COALESCE(PROV_EMPRESA, 'NULL'), TFNOS_EMPR, PIE "
                                    "FROM CONS_INF_EMPRESA_ENCPIE WHERE COD_EMPRESA = 'E02'")),
              QStringLiteral("NULL|NULL||OTRA"));

    // Each second-address part takes its separator with it.
    struct Case {
        const char* type;
        const char* address;
        const char* postalCode;
        const char* locality;
        const char* phone;
        const char* footer;
    };
    const Case cases[] = {
        {"", "", "", "", "", "OTRA"},
        {"Delegación", "", "", "", "910000000", "OTRA – Tél.: 910000000"},
        {"Delegación", "C/ LARGA 2", "", "", "", "OTRA - Delegación: C/ LARGA 2"},
        {"", "C/ LARGA 2", "28001", "", "", "OTRA - C/ LARGA 2 – 28001"},
        {"Delegación", "", "", "MADRID", "", "OTRA - MADRID"},
        {"Delegación", "C/ LARGA 2", "28001", "MADRID", "", "OTRA - Delegación: C/ LARGA 2 – 28001 MADRID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.footer);
        const auto orNull = [](const char* text) {
            return *text ? QStringLiteral("'%1'").arg(QString::fromUtf8(text)) : QStringLiteral("NULL");
        };
        execOk(QStringLiteral("UPDATE EMPRESAS SET TIPODOMICILIO2_EMPRESA = %1, DOMICILIO2_EMPRESA = %2, "
                              "CP2_EMPRESA = %3, LOCALIDAD2_EMPRESA = %4, TLF2_1_EMPRESA = %5 WHERE COD_EMPRESA = 'E02'")
                   .arg(orNull(c.type), *c.address ? orNull(c.address) : QStringLiteral("''"), orNull(c.postalCode),
                        orNull(c.locality), orNull(c.phone)));
        EXPECT_EQ(scalar(QStringLiteral("SELECT PIE FROM CONS_INF_EMPRESA_ENCPIE WHERE COD_EMPRESA = 'E02'")),
                  QString::fromUtf8(c.footer));
    }
}

TEST_F(SchemaViewsTest, InvoiceReportReadsEachInvoiceWithItsLines)
{
    addRuns();
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFACTUR, NOMBRE_EMPRESA, NOMBRE_CLIENTE, PAGADOR, DOMICILIO_PAGO, CP_PAGO, "
                                  "LOCALIDAD_PAGO, PROVINCIA_PAGO, PERIODOFACT, TIPOIVA, TEXTOEXENTOIVA, "
                                  "NOMBRE_FORPAGO, CUENTA_PAG, FECVENC_FACTPAG, ROUND(A_PAGAR, 6) "
                                  "FROM CONS_INF_FACTURASPAGADOR WHERE NIF_PAG = '12345678Z'")),
              (QStringList{
                  "C0001FACT1200001A0001|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|GARCÍA, ANA|C/ ALTA 3|48002|"
                  "BILBAO|BIZKAIA|MARZO/2012|10%|NULL|ADEUDO EN CUENTA|20800000000000000001|2012-05-02|107.75",
                  "C0001FACT1200001A0004|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|GARCÍA, ANA|C/ ALTA 3|48002|"
                  "BILBAO|BIZKAIA|MARZO/2012|10%|NULL|ADEUDO EN CUENTA|NULL|NULL|5.5",
                  "C000100002/12|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|GARCÍA, ANA|C/ ALTA 3|48002|"
                  "BILBAO|BIZKAIA|AÑO -> 2012|10%|NULL|ADEUDO EN CUENTA|20800000000000000001|NULL|22.0"}));

    // The lines of invoice A0001, and the per-user sums the report prints.
    const QString invoice = QStringLiteral(" WHERE ANYO_FACTPAG = '12' AND NUMFACT_FACTPAG = '00001' "
                                           "AND LETRA_FACTPAG = 'A' AND NUMFACTUSU_FACTPAG = '0001'");
    EXPECT_EQ(rows(QStringLiteral("SELECT COD_CONCEPTO, NUNID_FACTPAGDET, DESCRIPCION_FACTPAGDET, PRECUNID_BASE, "
                                  "ROUND(IMPORTE, 6), ROUND(IVA, 6), ROUND(TOTAL, 6), USUARIO, NUM_FACT "
                                  "FROM CONS_INF_FACTURASPAGADOR_DETALLES")
                   + invoice),
              (QStringList{"COM  |20.0|COMIDA|4.5|90.0|9.0|99.0|ZUBIRI PÉREZ, LUIS|0001",
                           "DES  |10.0|DESAYUNO|1.25|12.5|1.25|13.75|ZUBIRI PÉREZ, LUIS|0001"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_USU, SUM(NUNID_FACTPAGDET), ROUND(SUM(IMPORTE), 6), ROUND(SUM(IVA), 6), "
                                    "ROUND(SUM(TOTAL), 6) FROM CONS_INF_FACTURASPAGADOR_DETALLES")
                     + invoice + QStringLiteral(" GROUP BY COD_USU, USUARIO")),
              QStringLiteral("10001|30.0|102.5|10.25|112.75"));
}

TEST_F(SchemaViewsTest, RunViewsListAndSumTheRuns)
{
    addRuns();
    struct Case {
        const char* what;
        const char* sql;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"run list", "SELECT NUMERO_FACT, AÑOP_FACT, NUMNOMBRE_MES, ESTADO_FACT FROM CONS_FACTURACIONLISTA",
         {"C0001FACT120001|2012|03-MARZO|Pendiente", "C0001FACT120002|2012|00-ANUAL|Pendiente"}},
        {"month list", "SELECT N_MES, '[' || NOMBRE2_MES || ']' FROM CONS_MESES WHERE N_MES IN (1, 12)",
         {"1|[ 01  - ENERO]", "12|[ 12  - DICIEMBRE]"}},
        {"twelve months", "SELECT COUNT(*), MIN(N_MES) FROM CONS_MESES", {"12|1"}},
        {"user states", "SELECT COD_ESTADO || '=' || LIT_ESTADO FROM CONS_ESTADOS ORDER BY 1", {"A=ALTA", "B=BAJA"}},
        {"run heading",
         "SELECT NUM_FACT, NOMBRE_EMPRESA, PROV_EMPRESA, TFNOS_EMPR, NOMBRE_CLIENTE, PERIODOFACT, FECINI_FACT, "
         "TIPO_IVA, TIPOIVA, TEXTOEXENTOIVA FROM CONS_INF_FACTURACION",
         {"0001|SERVICIOS DEL NORTE, S.L.|BIZKAIA|944000000  Fax: 944000001|AYUNTAMIENTO DE BILBAO|MARZO/2012|"
          "2012-03-01|10.0|10%|NULL",
          "0002|SERVICIOS DEL NORTE, S.L.|BIZKAIA|944000000  Fax: 944000001|AYUNTAMIENTO DE BILBAO|AÑO -> 2012|"
          "2012-01-01|10.0|10%|NULL"}},
        {"invoices of a run", "SELECT ANYO_FACT, NUMFACTUSU_FACTPAG, NOMBRE_FORPAGO, CUENTA_PAG "
                              "FROM CONS_INF_FACTURACION_FACTURASPAGADOR WHERE NUM_FACT = '0001'",
         {"12|0001|ADEUDO EN CUENTA|20800000000000000001", "12|0002|ADEUDO EN CUENTA|20800000000000000003",
          "12|0003|ADEUDO EN CUENTA|20800000000000000004", "12|0004|ADEUDO EN CUENTA|NULL"}},
        {"one total per invoice, month by its short name",
         "SELECT NOMBRE_MESC2, COUNT(*), ROUND(SUM(TOTAL), 6) FROM CONS_INF_FACTURACION_TOTALES "
         "GROUP BY NOMBRE_MESC2 ORDER BY 1",
         {"ANU|1|22.0", "MAR|4|133.1"}},
        {"monthly totals of the chart", "SELECT COD_CTO, AÑOP_FACT, MES_FACT, ROUND(TOTAL, 6) "
                                        "FROM CONS_INF_FACTURACION_TOTALES_AÑOMESES",
         {"C0001|2012|3|133.1"}},
        {"totals by invoice state",
         "SELECT NUM_FACT, MES_FACT, PERIODOFACT, LIT_ESTADOFACT, ROUND(SUM(TOTAL), 6) "
         "FROM CONS_INF_FACTURASPAGADORCONIMPORTES GROUP BY NUM_FACT, MES_FACT, PERIODOFACT, LIT_ESTADOFACT ORDER BY 1",
         {"0001|3|MARZO/2012|EMITIDA|133.1", "0002|0|AÑO -> 2012|PRESENTADA|22.0"}},
        {"contracts with their client", "SELECT NOMBRE_CLIENTE, COD_CTO, OBJ_CTO FROM CONS_CONTRATOS",
         {"AYUNTAMIENTO DE BILBAO|C0001|COMEDOR ESCOLAR"}},
        {"users with their texts",
         "SELECT COD_USU, NOMBRE_MUNICIPIO, LIT_MOTBAJA FROM CONS_USUARIOS WHERE COD_USU IN (10002, 10003) "
         "ORDER BY COD_USU",
         {"10002|MADRID|TRASLADO", "10003|NULL|NULL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)), c.expected);
    }
}

TEST_F(SchemaViewsTest, RunRemittanceGivesOneRowPerQualifyingInvoice)
{
    addRuns();
    // Filtered as the remittance writer filters it, table-qualified names
    // included.
    const QStringList receipts = jetRows(QStringLiteral(
        "SELECT * FROM [CONS_RECIBO_DETALLES-AGRUPADO] WHERE FACTURAS_PAGADORES.COD_EMPRESA = 'E01' AND "
        "FACTURAS_PAGADORES.COD_CTO='C0001' AND FACTURAS_PAGADORES.ANYO_FACTPAG = '12' AND "
        "FACTURAS_PAGADORES.NUM_FACT='0001'"));
    // A0001 counts its lunch only; A0002's user has no municipality; A0003
    // is not marked and A0004 has no line for the receipt.
    EXPECT_EQ(receipts,
              (QStringList{"E01|C0001|12|0001|99.0|5.0|ANTICIPO MARZO|12345678Z|GARCÍA, ANA|20800000000000000001|4300001|"
                           "C0001 - COMEDOR ESCOLAR|FACT.NºC0001FACT1200001A0001 - MAR/2012|C/ BAJA 4|MADRID|28002|"
                           "FACT|00001|A|0001",
                           "E01|C0001|12|0001|9.9|0.0||87654321X|LÓPEZ, JUAN|20800000000000000003|NULL|"
                           "C0001 - COMEDOR ESCOLAR|FACT.NºC0001FACT1200001A0002 - MAR/2012|C/ OESTE 5|NULL|48990|"
                           "FACT|00001|A|0002"}));

    EXPECT_EQ(jetRows(QStringLiteral("SELECT NIF_PAG, [IMP], CONCEPTO_REC FROM [CONS_RECIBO_DETALLES-AGRUPADO] WHERE "
                                     "FACTURAS_PAGADORES.COD_EMPRESA = 'E01' AND FACTURAS_PAGADORES.COD_CTO='C0001' "
                                     "AND FACTURAS_PAGADORES.ANYO_FACTPAG = '12' AND FACTURAS_PAGADORES.NUM_FACT='0002'")),
              QStringList{"12345678Z|22.0|FACT.NºC000100002/12 - ANUAL/2012"});

    // Each state condition drops the invoice.
    for (const char* change : {"ESTADO_FACTPAG = 'PE'", "ESTADO_FACTPAG = 'CO'", "FORPAGO_FACTPAG = 'TR'",
                               "ESTRECIBO_FACTPAG = 'EM'", "PROXREM_FACTPAG = 0"}) {
        SCOPED_TRACE(change);
        execOk(QStringLiteral("SAVEPOINT change; UPDATE FACTURAS_PAGADORES SET %1 WHERE NUM_FACT = '0002'")
                   .arg(QLatin1String(change)));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"CONS_RECIBO_DETALLES-AGRUPADO\" WHERE NUM_FACT = '0002'")),
                  QStringLiteral("0"));
        execOk(QStringLiteral("ROLLBACK TO change; RELEASE change"));
    }

    // The counters count invoices, lines or not: A0001, A0002 and A0004.
    EXPECT_EQ(jetRows(QStringLiteral(
                  "SELECT COUNT(*) FROM CONS_FACTURAS_PAGADOR_BASE_COMPLETA WHERE COD_EMPRESA='E01' AND COD_CTO='C0001' "
                  "AND ANYO_FACTPAG='12' AND NUM_FACT='0001' AND ((ESTADO_FACTPAG='EM' OR ESTADO_FACTPAG='PR' OR "
                  "ESTADO_FACTPAG='VE') AND FORPAGO_FACTPAG='AC' AND (ESTRECIBO_FACTPAG='PE' OR ESTRECIBO_FACTPAG='D1' "
                  "OR ESTRECIBO_FACTPAG='D2' OR ESTRECIBO_FACTPAG='D3') AND PROXREM_FACTPAG=-1)")),
              QStringList{"3"});
    EXPECT_EQ(jetRows(QStringLiteral(
                  "SELECT COUNT(*) FROM CONS_FACTURAS_PAGADOR_BASE_COMPLETA WHERE COD_EMPRESA='E01' AND COD_CTO='C0001' "
                  "AND (ESTADO_FACTPAG='PE' AND FORPAGO_FACTPAG='AC' AND (ESTRECIBO_FACTPAG='PE' Or "
                  "ESTRECIBO_FACTPAG='D1' Or ESTRECIBO_FACTPAG='D2' Or ESTRECIBO_FACTPAG='D3') AND PROXREM_FACTPAG=-1)")),
              QStringList{"0"});
}

TEST_F(SchemaViewsTest, GroupedRemittanceQueriesTakeTheirParameters)
{
    addRuns();
    const auto queries = parameterQueries();
    ASSERT_EQ(queries.size(), 2u);
    const ParameterQuery& payers = queries.at(QStringLiteral("CONS_RECIBO_PAGADORES_AGRUPADO"));
    const ParameterQuery& details = queries.at(QStringLiteral("CONS_RECIBO_DETALLES_AGRUPADO"));
    EXPECT_EQ(payers.parameters, (QStringList{"parCOD_EMPRESA", "parCOD_CTO"}));
    EXPECT_EQ(details.parameters,
              (QStringList{"parCOD_EMPRESA", "parCOD_CTO", "parNIF_PAG", "parNIF_DESDE", "parNIF_HASTA"}));
    EXPECT_EQ(columnNames(payers.sql),
              (QStringList{"COD_EMPRESA", "COD_CTO", "ANYO_FACTPAG", "CODCONT_PAG", "NIF_PAG", "TITULARDOM",
                           "DOMICILIO_PAG", "PLAZA", "CP_PAG", "CCC_PAG", "DESCRIPCION_FACT", "IMPTOT"}));
    EXPECT_EQ(columnNames(details.sql),
              (QStringList{"COD_EMPRESA", "COD_CTO", "ANYO_FACTPAG", "NUM_FACT", "NUMFACT_FACTPAG", "LETRA_FACTPAG",
                           "NUMFACTUSU_FACTPAG", "CODCONT_PAG", "NIF_PAG", "TITULARDOM", "DOMICILIO_PAG", "PLAZA",
                           "CP_PAG", "CCCPAG_USU", "DESCRIPCION_FACT", "NUMERO_FACTPAG", "CONCEPTO_REC", "IMP",
                           "ESTADO_FACTPAG", "FORPAGO_FACTPAG", "ESTRECIBO_FACTPAG", "PROXREM_FACTPAG",
                           "NORECIBO_FACTPAGDET", "TFACT_FACTPAG", "ACUENTAIMP_FACTPAG"}));

    // GARCÍA's two receipts differ in invoice and receipt state, so they
    // stay apart; LÓPEZ has no municipality: no place. The address and
    // account are the payer's.
    EXPECT_EQ(rows(payers.sql, {"E01", "C0001"}),
              (QStringList{"E01|C0001|12|4300001|12345678Z|GARCÍA, ANA|C/ ALTA 3|BILBAO|48002|21000418450200051332|"
                           "C0001 - COMEDOR ESCOLAR|99.0",
                           "E01|C0001|12|4300001|12345678Z|GARCÍA, ANA|C/ ALTA 3|BILBAO|48002|21000418450200051332|"
                           "C0001 - COMEDOR ESCOLAR|22.0",
                           "E01|C0001|12|NULL|87654321X|LÓPEZ, JUAN|C/ OESTE 5|NULL|48990|21000418450200051333|"
                           "C0001 - COMEDOR ESCOLAR|9.9"}));
    EXPECT_EQ(rows(payers.sql, {"E01", "C0002"}), QStringList());

    // Once both receipts are in the same states, one row adds them up.
    execOk(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTADO_FACTPAG = 'EM', ESTRECIBO_FACTPAG = 'PE'"));
    EXPECT_EQ(rows(QStringLiteral("SELECT NIF_PAG, ROUND(IMPTOT, 6) FROM (%1)").arg(payers.sql.section(
                       QLatin1Char(';'), 0, -2)),
                   {"E01", "C0001"}),
              (QStringList{"12345678Z|121.0", "87654321X|9.9"}));

    EXPECT_EQ(rows(QStringLiteral("SELECT NUM_FACT, NUMERO_FACTPAG, CONCEPTO_REC, ROUND(IMP, 6), CCCPAG_USU, PLAZA "
                                  "FROM (%1)")
                       .arg(details.sql.section(QLatin1Char(';'), 0, -2)),
                   {"E01", "C0001", "12345678Z"}),
              (QStringList{"0001|C0001FACT1200001A0001|FACT.N.C0001FACT1200001A0001 - MAR/2012|99.0|"
                           "20800000000000000001|BILBAO",
                           "0002|C000100002/12|FACT.N.C000100002/12 - ANUAL/2012|22.0|20800000000000000001|BILBAO"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUM_FACT, NUMERO_FACTPAG, CONCEPTO_REC, ROUND(IMP, 6), CCCPAG_USU, PLAZA "
                                  "FROM (%1)")
                       .arg(details.sql.section(QLatin1Char(';'), 0, -2)),
                   {"E01", "C0001", "87654321X"}),
              QStringList{"0001|C0001FACT1200001A0002|FACT.N.C0001FACT1200001A0002 - MAR/2012|9.9|20800000000000000003|NULL"});
}

// Each invoice's lines are added up once, found by the invoice's key: the
// lines are not joined to the invoices, which would group and sort the whole
// contract's lines before the first payer.
TEST_F(SchemaViewsTest, RemittanceQueriesReadEachInvoicesLinesByItsKey)
{
    std::map<QString, QString> queries{
        {QStringLiteral("CONS_RECIBO_DETALLES-AGRUPADO"),
         QStringLiteral("SELECT * FROM \"CONS_RECIBO_DETALLES-AGRUPADO\" WHERE COD_EMPRESA = 'E01' AND COD_CTO = 'C0001'")}};
    for (const auto& [name, query] : parameterQueries())
        queries[name] = query.sql.section(QLatin1Char(';'), 0, -2);
    for (const auto& [name, sql] : queries) {
        SCOPED_TRACE(name.toStdString());
        const QString plan = testsupport::queryPlan(db, sql);
        EXPECT_TRUE(plan.contains(QStringLiteral("CORRELATED SCALAR SUBQUERY"))) << plan.toStdString();
        EXPECT_EQ(plan.count(QStringLiteral("USING INDEX sqlite_autoindex_FACTURAS_PAGADORES_DETALLES_1 (COD_EMPRESA=? "
                                            "AND COD_CTO=? AND TFACT_FACTPAG=? AND ANYO_FACTPAG=? AND NUMFACT_FACTPAG=? "
                                            "AND LETRA_FACTPAG=? AND NUMFACTUSU_FACTPAG=?)")),
                  2)
            << plan.toStdString();
    }
}

TEST_F(SchemaViewsTest, UserAndPayerListsReadTheirBases)
{
    addRuns();
    EXPECT_EQ(rows(QStringLiteral("SELECT USUARIO, NOMBRE_EMPRESA, NOMBRE_CLIENTE, OBJ_CTO, PAGADOR, ESTADOUSU, "
                                  "FBAJAUSU, MOTIVOBAJAUSU, NOMBRE_FORPAGO, CuentaDeCOD_CONCEPTO, "
                                  "SumaDeNUNID_CONCEPTOUSU, IMPORTE FROM CONS_INF_USUARIOS_GENERAL "
                                  "WHERE NIF_PAG = '12345678Z'")),
              (QStringList{"ÁLVAREZ, SARA|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|COMEDOR ESCOLAR|GARCÍA, ANA|"
                           "BAJA|2012-05-31|TRASLADO|TRANSFERENCIA|0|NULL|NULL",
                           "ZUBIRI PÉREZ, LUIS|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|COMEDOR ESCOLAR|"
                           "GARCÍA, ANA|ALTA|NULL|NULL|ADEUDO EN CUENTA|2|30.0|102.5"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT USUARIO, ESTADOUSU, FBAJAUSU, MOTIVOBAJAUSU, SEXOUSU, CuentaDeCOD_CONCEPTO, "
                                  "IMP_TOTAL FROM CONS_INF_USUARIOS_PARAPAGADORES WHERE NIF_PAG = '12345678Z'")),
              (QStringList{"ÁLVAREZ, SARA|BAJA|2012-05-31|TRASLADO|MUJER|0|NULL",
                           "ZUBIRI PÉREZ, LUIS|ALTA|NULL|NULL|HOMBRE|2|102.5"}));
    // A leaving reason is shown only for a user who has left.
    execOk(QStringLiteral("UPDATE USUARIOS SET EST_USU = 'A' WHERE COD_USU = 10002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ESTADOUSU, FBAJAUSU, MOTIVOBAJAUSU FROM CONS_INF_USUARIOS_GENERAL "
                                    "WHERE USUARIO = 'álvarez, sara'")),
              QStringLiteral("ALTA|NULL|NULL"));
    execOk(QStringLiteral("UPDATE USUARIOS SET EST_USU = 'B' WHERE COD_USU = 10002"));

    // The sources the report windows build, as they write them.
    EXPECT_EQ(jetRows(QStringLiteral(
                  "SELECT CONS_INF_USUARIOS_BASE.* FROM CONS_INF_USUARIOS_BASE WHERE COD_EMPRESA='E01' AND "
                  "COD_CTO='C0001' AND EST_USU = 'B' AND FBAJA_USU BETWEEN #05/01/2012# AND #05/31/2012# "
                  "ORDER BY USUARIO"))
                  .size(),
              1);
    EXPECT_EQ(jetRows(QStringLiteral("SELECT USUARIO FROM CONS_INF_USUARIOS_BASE WHERE COD_EMPRESA='E01' AND "
                                     "COD_CTO='C0001' AND FALTA_USU BETWEEN #09/01/2011# AND #09/30/2011# "
                                     "ORDER BY USUARIO")),
              (QStringList{"ÁLVAREZ, SARA", "LÓPEZ, PABLO", "MARTÍN RUIZ, MARÍA", "ZUBIRI PÉREZ, LUIS"}));
    EXPECT_EQ(jetRows(QStringLiteral("SELECT PAGADOR, NIF_PAG, DOMICILIO_PAG, LOCALIDAD_PAG, CP_PAG, NOMBRE_MUNICIPIO, "
                                     "NOMBRE_PROVINCIA FROM CONS_INF_PAGADORES_BASE WHERE PAGADORES.COD_EMPRESA='E01' "
                                     "AND PAGADORES.COD_CTO='C0001' ORDER BY PAGADOR")),
              (QStringList{"GARCÍA, ANA|12345678Z|C/ ALTA 3|BILBAO|48002|BILBAO|BIZKAIA",
                           "LÓPEZ, JUAN|87654321X|C/ OESTE 5|GETXO|48990|NULL|BIZKAIA",
                           "MARTÍN RUIZ, EVA|11111111H|C/ SOL 7|MADRID|28003|MADRID|MADRID"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT NIF_PAG FROM CONS_INF_PAGADORES_CONUSUARIOS")),
              (QStringList{"12345678Z", "87654321X", "11111111H"}));
}

TEST_F(SchemaViewsTest, ClientInvoicesAreGroupedByDiningRoom)
{
    addRuns();
    execOk(QStringLiteral(
        "INSERT INTO FACTURAS_CLIENTES VALUES ('E01','C0001','FACT','12','00001','0001','P4802000A','2012-04-02',"
        "'2012-05-02','Pago a 30 días');"
        "INSERT INTO FACTURAS_CLIENTES_DETALLES VALUES "
        "('E01','C0001','FACT','12','00001',1,'COMEDOR A','COM','COMIDA',4.5,100),"
        "('E01','C0001','FACT','12','00001',2,'COMEDOR B','COM','COMIDA',4.5,50),"
        "('E01','C0001','FACT','12','00001',3,'COMEDOR A','DES','DESAYUNO',1.25,10);"));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFACTUR, AÑOP_FACT, PERIODOFACT, NOMBRE_CLIENTE, PAGADOR, DOMICILIO_ZONA, "
                                  "LOCALIDAD_ZONA, CP_ZONA, PROVINCIA_PAG, TIPOIVA, NOMBRE_FORPAGO, CUENTA_PAG, "
                                  "FECVENC_FACTCLI, NOTA_FACTCLI, PIE IS NOT NULL FROM CONS_INF_FACTURASCLIENTE")),
              QStringList{"C0001FACT1200001|2012|MARZO/2012|AYUNTAMIENTO DE BILBAO|AYUNTAMIENTO DE BILBAO|"
                          "PLAZA ERKOREKA 1|BILBAO|48007|BIZKAIA|10%|ADEUDO EN CUENTA|20950000000000000009|2012-05-02|"
                          "Pago a 30 días|1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COMEDOR, SUM(NUNID_FACTCLIDET), ROUND(SUM(IMPORTE), 6), ROUND(SUM(IVA), 6), "
                                  "ROUND(SUM(TOTAL), 6) FROM CONS_INF_FACTURASCLIENTE_DETALLES "
                                  "GROUP BY COD_EMPRESA, COD_CTO, ANYO_FACTCLI, NUM_FACT, NUMFACT_FACTCLI, NIF_FACTCLI, "
                                  "COMEDOR, TFACT_FACTCLI ORDER BY COMEDOR")),
              (QStringList{"COMEDOR A|110.0|462.5|46.25|508.75", "COMEDOR B|50.0|225.0|22.5|247.5"}));
    execOk(QStringLiteral("UPDATE FACTURACION SET PRECIOIVAINC_FACT = -1 WHERE NUM_FACT = '0001'"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ROUND(PRECUNID_BASE, 6), ROUND(IMPORTE, 6), ROUND(TOTAL, 6) "
                                    "FROM CONS_INF_FACTURASCLIENTE_DETALLES WHERE COMEDOR = 'COMEDOR B'")),
              QStringLiteral("4.090909|204.545455|225.0"));
    // The invoice's own base and VAT (687,50 with 10 % included); none when a
    // line cannot be computed, as a payer invoice's; 0 without lines.
    const QString invoice = QStringLiteral("SELECT ROUND(IMPORTE, 6), ROUND(IVA, 6) FROM CONS_INF_FACTURASCLIENTE");
    EXPECT_EQ(scalar(invoice), QStringLiteral("625.0|62.5"));
    execOk(QStringLiteral("UPDATE FACTURAS_CLIENTES_DETALLES SET NUNID_FACTCLIDET = 'diez' WHERE ORDEN_FACTCLIDET = 3"));
    EXPECT_EQ(scalar(invoice), QStringLiteral("NULL|NULL"));
    execOk(QStringLiteral("DELETE FROM FACTURAS_CLIENTES_DETALLES"));
    EXPECT_EQ(scalar(invoice), QStringLiteral("0.0|0.0"));
}

TEST_F(SchemaViewsTest, ProgramQueriesOverTheViews)
{
    addRuns();
    // The footer of the printed invoices.
    EXPECT_EQ(jetRows(QStringLiteral("SELECT PIE, REGMERC_EMPRESA FROM CONS_INF_EMPRESA_ENCPIE WHERE COD_EMPRESA='E01'")),
              QStringList{"SERVICIOS DEL NORTE, S.L. - Delegación: C/ LARGA 2 – 28001 MADRID – Tél.: 910000000|"
                          "Inscrita en el R.M. de Bizkaia"});

    // The detail export of run 0001, in line order; the rate 10 has the
    // label "10%".
    EXPECT_EQ(jetRows(QStringLiteral("SELECT * FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT WHERE COD_EMPRESA='E01' "
                                     "AND COD_CTO='C0001' AND ANYO_FACT='12' AND NUM_FACT='0001'")),
              (QStringList{"2012-04-02|C0001FACT1200001A0001|COMIDA|ANA GARCÍA |90.0|9.0|10%|99.0|NULL|BANCO|C0001|"
                           "E01|C0001|12|0001",
                           "2012-04-02|C0001FACT1200001A0001|DESAYUNO|ANA GARCÍA |12.5|1.25|10%|13.75|NULL|BANCO|C0001|"
                           "E01|C0001|12|0001",
                           "2012-04-02|C0001FACT1200001A0002|COMIDA|JUAN LÓPEZ |9.0|0.9|10%|9.9|NULL|BANCO|C0001|"
                           "E01|C0001|12|0001",
                           "2012-04-02|C0001FACT1200001A0003|COMIDA|EVA MARTÍN RUIZ|4.5|0.45|10%|4.95|NULL|BANCO|"
                           "C0001|E01|C0001|12|0001",
                           "2012-04-02|C0001FACT1200001A0004|DESAYUNO|ANA GARCÍA |5.0|0.5|10%|5.5|NULL|BANCO|C0001|"
                           "E01|C0001|12|0001"}));
    // Lines whose rate is no longer in the rate table stay, without its label.
    execOk(QStringLiteral("DELETE FROM TIPOS_IVA WHERE Tipo_Iva = 10"));
    EXPECT_EQ(jetRows(QStringLiteral("SELECT COUNT(*), COUNT(TIPO_IVE) FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT")),
              QStringList{"6|0"});

    // The chart of the monthly summary: twelve months, 0 where nothing was
    // billed.
    const QStringList chart = jetRows(QStringLiteral(
        "SELECT MESES.NOMBRE_MESC2, IIf([TOTAL] Is Null,0,[TOTAL]) AS [IMPORTE TOTAL] FROM MESES LEFT JOIN "
        "CONS_INF_FACTURACION_TOTALES_AÑOMESES ON MESES.N_MES = CONS_INF_FACTURACION_TOTALES_AÑOMESES.MES_FACT "
        "WHERE ((COD_EMPRESA= 'E01' Or COD_EMPRESA Is Null) AND (COD_CTO='C0001' Or COD_CTO Is Null) AND "
        "(AÑOP_FACT= 2012 Or AÑOP_FACT Is Null) AND (MESES.N_MES<>0)) ORDER BY MESES.N_MES;"));
    ASSERT_EQ(chart.size(), 12);
    EXPECT_EQ(chart[0], QStringLiteral("ENE|0"));
    EXPECT_EQ(chart[2].left(8), QStringLiteral("MAR|133."));

    // The crosstabs of the two yearly summaries, as the program writes them.
    const platform::db::Translation months = platform::db::translateJetSql(QStringLiteral(
        "Transform SUM(CONS_INF_FACTURACION_TOTALES.TOTAL) AS SumaDeTOTAL SELECT "
        "CONS_INF_FACTURACION_TOTALES.COD_EMPRESA, CONS_INF_FACTURACION_TOTALES.NOMBRE_EMPRESA, "
        "CONS_INF_FACTURACION_TOTALES.NOMBRE_CLIENTE, CONS_INF_FACTURACION_TOTALES.COD_CTO, "
        "CONS_INF_FACTURACION_TOTALES.AÑOP_FACT, SUM(CONS_INF_FACTURACION_TOTALES.TOTAL) AS SumaDeTOTAL1 FROM "
        "CONS_INF_FACTURACION_TOTALES GROUP BY CONS_INF_FACTURACION_TOTALES.COD_EMPRESA, "
        "CONS_INF_FACTURACION_TOTALES.NOMBRE_EMPRESA, CONS_INF_FACTURACION_TOTALES.NOMBRE_CLIENTE, "
        "CONS_INF_FACTURACION_TOTALES.COD_CTO, CONS_INF_FACTURACION_TOTALES.AÑOP_FACT Pivot "
        "CONS_INF_FACTURACION_TOTALES.NOMBRE_MESC2 IN ('ENE', 'FEB', 'MAR', 'ABR', 'MAY', 'JUN', 'JUL', 'AGO', "
        "'SEP', 'OCT', 'NOV', 'DIC');"));
    EXPECT_EQ(columnNames(months.sql),
              (QStringList{"COD_EMPRESA", "NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "COD_CTO", "AÑOP_FACT", "SumaDeTOTAL1",
                           "ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"}));
    // The yearly run counts in the year's total only.
    EXPECT_EQ(rows(months.sql), QStringList{"E01|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|C0001|2012|155.1|"
                                            "NULL|NULL|133.1|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"});

    const QString q = QStringLiteral("CONS_INF_FACTURASPAGADORCONIMPORTES.");
    const QString groups = QStringLiteral("%1COD_EMPRESA, %1NOMBRE_EMPRESA, %1NOMBRE_CLIENTE, %1COD_CTO, %1AÑOP_FACT, "
                                          "%1ANYO_FACTPAG, %1MES_FACT, %1DESCRIPCION_FACT, %1PERIODOFACT, %1NUM_FACT")
                               .arg(q);
    const platform::db::Translation states = platform::db::translateJetSql(
        QStringLiteral("Transform SUM(%1TOTAL) AS `El Valor` SELECT %2, SUM(%1TOTAL) AS TOTAL FROM "
                       "CONS_INF_FACTURASPAGADORCONIMPORTES GROUP BY %2 ORDER BY %1AÑOP_FACT, %1ANYO_FACTPAG, "
                       "%1MES_FACT Pivot %1LIT_ESTADOFACT IN ('PENDIENTE', 'EMITIDA', 'PRESENTADA', 'COBRADA', "
                       "'VENCIDA');")
            .arg(q, groups));
    EXPECT_EQ(columnNames(states.sql),
              (QStringList{"COD_EMPRESA", "NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "COD_CTO", "AÑOP_FACT", "ANYO_FACTPAG",
                           "MES_FACT", "DESCRIPCION_FACT", "PERIODOFACT", "NUM_FACT", "TOTAL", "PENDIENTE", "EMITIDA",
                           "PRESENTADA", "COBRADA", "VENCIDA"}));
    EXPECT_EQ(rows(states.sql),
              (QStringList{"E01|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|C0001|2012|12|0|C0001 - COMEDOR ESCOLAR|"
                           "AÑO -> 2012|0002|22.0|NULL|NULL|22.0|NULL|NULL",
                           "E01|SERVICIOS DEL NORTE, S.L.|AYUNTAMIENTO DE BILBAO|C0001|2012|12|3|C0001 - COMEDOR ESCOLAR|"
                           "MARZO/2012|0001|133.1|NULL|133.1|NULL|NULL|NULL"}));
}

} // namespace
