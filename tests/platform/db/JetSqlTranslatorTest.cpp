#include "platform/db/JetSqlTranslator.h"

#include "platform/VbError.h"
#include "platform/db/JetFunctions.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

using platform::Variant;
using platform::VarType;
using platform::VbError;
using platform::db::BoundTranslation;
using platform::db::kJetSqlSyntaxError;
using platform::db::StatementKind;
using platform::db::Translation;
using platform::db::translateJetSql;
using platform::db::translateJetSqlBindingLiterals;
using platform::db::translateJetSqlUncached;

namespace {

struct TranslationCase {
    const char* name;
    const char* jet;
    const char* sqlite;
};

void expectTranslations(const std::vector<TranslationCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(translateJetSql(QString::fromUtf8(c.jet)).sql.toStdString(), std::string(c.sqlite));
        } catch (const VbError& error) {
            ADD_FAILURE() << error.description().toStdString();
        }
    }
}

} // namespace

// ---- Jet text to SQLite text ----------------------------------------------

TEST(JetSqlTranslation, StatementForms)
{
    expectTranslations({
        {"SELECT * with WHERE and ORDER BY ASC",
         R"sql(SELECT * FROM FACTURACION WHERE COD_EMPRESA='001' ORDER BY COD_EMPRESA ASC, COD_CTO ASC, )sql"
         R"sql(ANYO_FACT ASC, NUM_FACT ASC)sql",
         R"sql(SELECT * FROM "FACTURACION" WHERE "COD_EMPRESA" = '001' COLLATE JETTEXT ORDER BY "COD_EMPRESA" )sql"
         R"sql(COLLATE JETTEXT, "COD_CTO" COLLATE JETTEXT, "ANYO_FACT" COLLATE JETTEXT, "NUM_FACT" COLLATE )sql"
         R"sql(JETTEXT)sql"},
        {"T.* with a joined column",
         R"sql(SELECT CLIENTES.NOMBRE_CLIENTE, CONTRATOS.* FROM CLIENTES INNER JOIN CONTRATOS ON )sql"
         R"sql((CLIENTES.NIF_CLIENTE = CONTRATOS.NIF_CLIENTE) AND (CLIENTES.COD_EMPRESA = )sql"
         R"sql(CONTRATOS.COD_EMPRESA))sql",
         R"sql(SELECT "CLIENTES"."NOMBRE_CLIENTE", "CONTRATOS".* FROM "CLIENTES" INNER JOIN "CONTRATOS" ON )sql"
         R"sql("CLIENTES"."NIF_CLIENTE" = "CONTRATOS"."NIF_CLIENTE" COLLATE JETTEXT AND )sql"
         R"sql("CLIENTES"."COD_EMPRESA" = "CONTRATOS"."COD_EMPRESA" COLLATE JETTEXT)sql"},
        {"A.* over a derived table",
         R"sql(SELECT A.*, A.TOTAL - A.A_CUENTA AS A_PAGAR FROM (SELECT FACTURAS_PAGADORES.COD_EMPRESA, )sql"
         R"sql(FACTURAS_PAGADORES.TOTAL, FACTURAS_PAGADORES.A_CUENTA FROM FACTURAS_PAGADORES) AS A  WHERE )sql"
         R"sql(A.COD_EMPRESA = '001')sql",
         R"sql(SELECT "A".*, "A"."TOTAL" - "A"."A_CUENTA" AS "A_PAGAR" FROM (SELECT )sql"
         R"sql("FACTURAS_PAGADORES"."COD_EMPRESA", "FACTURAS_PAGADORES"."TOTAL", )sql"
         R"sql("FACTURAS_PAGADORES"."A_CUENTA" FROM "FACTURAS_PAGADORES") AS "A" WHERE "A"."COD_EMPRESA" = )sql"
         R"sql('001' COLLATE JETTEXT)sql"},
        {"derived table grouped with HAVING",
         R"sql(SELECT TMP.COD_EMPRESA, TMP.COD_CTO, Sum(TMP.IMPORTE) AS SumaDeIMPORTE FROM (SELECT )sql"
         R"sql(FACTURAS_PAGADORES.COD_EMPRESA, FACTURAS_PAGADORES.COD_CTO, )sql"
         R"sql([NUNID_FACTPAGDET]*[PRECUNID_FACTPAGDET] AS IMPORTE FROM FACTURAS_PAGADORES INNER JOIN )sql"
         R"sql(FACTURAS_PAGADORES_DETALLES ON FACTURAS_PAGADORES.NUMFACT_FACTPAG = )sql"
         R"sql(FACTURAS_PAGADORES_DETALLES.NUMFACT_FACTPAG) AS TMP GROUP BY TMP.COD_EMPRESA, TMP.COD_CTO HAVING )sql"
         R"sql(TMP.COD_EMPRESA = '001' AND TMP.COD_CTO = '00123';)sql",
         R"sql(SELECT "TMP"."COD_EMPRESA", "TMP"."COD_CTO", jet_sum("TMP"."IMPORTE") AS "SumaDeIMPORTE" FROM )sql"
         R"sql((SELECT "FACTURAS_PAGADORES"."COD_EMPRESA", "FACTURAS_PAGADORES"."COD_CTO", "NUNID_FACTPAGDET" * )sql"
         R"sql("PRECUNID_FACTPAGDET" AS "IMPORTE" FROM "FACTURAS_PAGADORES" INNER JOIN )sql"
         R"sql("FACTURAS_PAGADORES_DETALLES" ON "FACTURAS_PAGADORES"."NUMFACT_FACTPAG" = )sql"
         R"sql("FACTURAS_PAGADORES_DETALLES"."NUMFACT_FACTPAG" COLLATE JETTEXT) AS "TMP" GROUP BY )sql"
         R"sql("TMP"."COD_EMPRESA" COLLATE JETTEXT, "TMP"."COD_CTO" COLLATE JETTEXT HAVING "TMP"."COD_EMPRESA" )sql"
         R"sql(= '001' COLLATE JETTEXT AND "TMP"."COD_CTO" = '00123' COLLATE JETTEXT)sql"},
        {"DISTINCT with GROUP BY",
         R"sql(SELECT DISTINCT USUARIOS.COD_EMPRESA, USUARIOS.COD_USU FROM USUARIOS WHERE USUARIOS.COD_EMPRESA )sql"
         R"sql(= '001' AND USUARIOS.FALTA_USU <= #03/31/2012# GROUP BY USUARIOS.COD_EMPRESA, USUARIOS.COD_USU )sql"
         R"sql(ORDER BY USUARIOS.COD_USU;)sql",
         R"sql(SELECT DISTINCT "USUARIOS"."COD_EMPRESA", "USUARIOS"."COD_USU" FROM "USUARIOS" WHERE )sql"
         R"sql("USUARIOS"."COD_EMPRESA" = '001' COLLATE JETTEXT AND "USUARIOS"."FALTA_USU" <= '2012-03-31' )sql"
         R"sql(GROUP BY "USUARIOS"."COD_EMPRESA" COLLATE JETTEXT, "USUARIOS"."COD_USU" COLLATE JETTEXT ORDER BY )sql"
         R"sql("USUARIOS"."COD_USU" COLLATE JETTEXT)sql"},
        {"positional INSERT with NULL",
         R"sql(INSERT INTO FACTURAS_PAGADORES_DETALLES VALUES )sql"
         R"sql(('001','00123','12','0001','A','0001',1,'00001','COMEDOR',20.0000,3.50,NULL,0,-1))sql",
         R"sql(INSERT INTO "FACTURAS_PAGADORES_DETALLES" VALUES ('001', '00123', '12', '0001', 'A', '0001', 1, )sql"
         R"sql('00001', 'COMEDOR', 20.0000, 3.50, NULL, 0, -1))sql"},
        {"INSERT with columns from a SELECT with ORDER BY",
         R"sql(INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, COD_USU, COD_CONCEPTO, NUNID_CONCEPTOUSU) )sql"
         R"sql(SELECT COD_EMPRESA, COD_CTO, 15 AS COD_USU, COD_CONCEPTO, NUNI_CONCEPTO FROM PERFILES_CONCEPTOS )sql"
         R"sql(WHERE COD_PERFIL='P1' ORDER BY COD_CONCEPTO)sql",
         R"sql(INSERT INTO "USUARIOS_CONCEPTOS" ("COD_EMPRESA", "COD_CTO", "COD_USU", "COD_CONCEPTO", )sql"
         R"sql("NUNID_CONCEPTOUSU") SELECT "COD_EMPRESA", "COD_CTO", 15 AS "COD_USU", "COD_CONCEPTO", )sql"
         R"sql("NUNI_CONCEPTO" FROM "PERFILES_CONCEPTOS" WHERE "COD_PERFIL" = 'P1' COLLATE JETTEXT ORDER BY )sql"
         R"sql("COD_CONCEPTO" COLLATE JETTEXT)sql"},
        {"UPDATE",
         R"sql(UPDATE FACTURACION SET GENFACTUSUS_FACT=-1 WHERE COD_EMPRESA='001' AND COD_CTO='00123')sql",
         R"sql(UPDATE "FACTURACION" SET "GENFACTUSUS_FACT" = -1 WHERE "COD_EMPRESA" = '001' COLLATE JETTEXT AND )sql"
         R"sql("COD_CTO" = '00123' COLLATE JETTEXT)sql"},
        {"UPDATE of several qualified columns",
         R"sql(UPDATE USUARIOS SET USUARIOS.PERFIL_USU = 'P1', [USUARIOS].[EST_USU]='A' WHERE )sql"
         R"sql(USUARIOS.COD_USU=15)sql",
         R"sql(UPDATE "USUARIOS" SET "PERFIL_USU" = 'P1', "EST_USU" = 'A' WHERE "USUARIOS"."COD_USU" = 15)sql"},
        {"DELETE *",
         R"sql(DELETE * FROM FACTURAS_PAGADORES WHERE COD_EMPRESA='001' AND ANYO_FACTPAG='12')sql",
         R"sql(DELETE FROM "FACTURAS_PAGADORES" WHERE "COD_EMPRESA" = '001' COLLATE JETTEXT AND "ANYO_FACTPAG" )sql"
         R"sql(= '12' COLLATE JETTEXT)sql"},
        {"DELETE T.*",
         R"sql(DELETE FACTURAS_PAGADORES.* FROM FACTURAS_PAGADORES WHERE FACTURAS_PAGADORES.COD_EMPRESA='001')sql",
         R"sql(DELETE FROM "FACTURAS_PAGADORES" WHERE "FACTURAS_PAGADORES"."COD_EMPRESA" = '001' COLLATE )sql"
         R"sql(JETTEXT)sql"},
        {"DELETE with IN (SELECT …)",
         R"sql(DELETE FROM USUARIOS_CONCEPTOS WHERE COD_EMPRESA='001' AND COD_USU=15 AND COD_CONCEPTO IN )sql"
         R"sql((SELECT COD_CONCEPTO  FROM PERFILES_CONCEPTOS WHERE COD_PERFIL='P1'))sql",
         R"sql(DELETE FROM "USUARIOS_CONCEPTOS" WHERE "COD_EMPRESA" = '001' COLLATE JETTEXT AND "COD_USU" = 15 )sql"
         R"sql(AND "COD_CONCEPTO" COLLATE JETTEXT IN (SELECT "COD_CONCEPTO" FROM "PERFILES_CONCEPTOS" WHERE )sql"
         R"sql("COD_PERFIL" = 'P1' COLLATE JETTEXT))sql"},
        {"UNION ordered by a first-select name",
         R"sql(SELECT COD_MUNICIPIO, NOMBRE_MUNICIPIO FROM MUNICIPIOS WHERE COD_PROVINCIA=28 UNION SELECT '', )sql"
         R"sql('' FROM VERSION_TARVO WHERE TITULO='VERSION' ORDER BY NOMBRE_MUNICIPIO;)sql",
         R"sql(SELECT "COD_MUNICIPIO", "NOMBRE_MUNICIPIO" FROM "MUNICIPIOS" WHERE "COD_PROVINCIA" = 28 UNION )sql"
         R"sql(SELECT '' AS "Expr1000", '' AS "Expr1001" FROM "VERSION_TARVO" WHERE "TITULO" = 'VERSION' )sql"
         R"sql(COLLATE JETTEXT ORDER BY "NOMBRE_MUNICIPIO" COLLATE JETTEXT)sql"},
        {"UNION ordered by an alias",
         R"sql(SELECT 'T' as CODIGO,'<TODAS>' as NOMBRE FROM EMPRESAS WHERE COD_EMPRESA='001' UNION SELECT )sql"
         R"sql(COD_FORPAGO, NOMBRE_FORPAGO FROM FORMAPAGOS ORDER BY NOMBRE)sql",
         R"sql(SELECT 'T' AS "CODIGO", '<TODAS>' AS "NOMBRE" FROM "EMPRESAS" WHERE "COD_EMPRESA" = '001' )sql"
         R"sql(COLLATE JETTEXT UNION SELECT "COD_FORPAGO", "NOMBRE_FORPAGO" FROM "FORMAPAGOS" ORDER BY "NOMBRE" )sql"
         R"sql(COLLATE JETTEXT)sql"},
        {"UNION and UNION ALL over three selects",
         R"sql(SELECT '' AS COD_USUGRUPO, '' AS NOMBRE_USUGRUPO, 0 AS ORDEN FROM EMPRESAS WHERE )sql"
         R"sql(COD_EMPRESA='001' UNION SELECT 'T', '<TODOS>', 1 FROM EMPRESAS UNION ALL SELECT COD_USUGRUPO, )sql"
         R"sql(NOMBRE_USUGRUPO, 2 FROM USUARIOS_GRUPOS ORDER BY ORDEN, NOMBRE_USUGRUPO)sql",
         R"sql(SELECT '' AS "COD_USUGRUPO", '' AS "NOMBRE_USUGRUPO", 0 AS "ORDEN" FROM "EMPRESAS" WHERE )sql"
         R"sql("COD_EMPRESA" = '001' COLLATE JETTEXT UNION SELECT 'T' AS "Expr1000", '<TODOS>' AS "Expr1001", 1 )sql"
         R"sql(AS "Expr1002" FROM "EMPRESAS" UNION ALL SELECT "COD_USUGRUPO", "NOMBRE_USUGRUPO", 2 AS )sql"
         R"sql("Expr1000" FROM "USUARIOS_GRUPOS" ORDER BY "ORDEN" COLLATE JETTEXT, "NOMBRE_USUGRUPO" COLLATE )sql"
         R"sql(JETTEXT)sql"},
        {"UNION ordered by a qualified name",
         R"sql(SELECT COD_MUNICIPIO, NOMBRE_MUNICIPIO FROM MUNICIPIOS WHERE COD_PROVINCIA=28 UNION SELECT '', )sql"
         R"sql('' FROM VERSION_TARVO ORDER BY MUNICIPIOS.NOMBRE_MUNICIPIO DESC;)sql",
         R"sql(SELECT "COD_MUNICIPIO", "NOMBRE_MUNICIPIO" FROM "MUNICIPIOS" WHERE "COD_PROVINCIA" = 28 UNION )sql"
         R"sql(SELECT '' AS "Expr1000", '' AS "Expr1001" FROM "VERSION_TARVO" ORDER BY "NOMBRE_MUNICIPIO" )sql"
         R"sql(COLLATE JETTEXT DESC)sql"},
        {"GROUP BY of an expression, HAVING 1=1",
         R"sql(SELECT PAGADORES.NIF_PAG, [APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & )sql"
         R"sql([APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG] AS PAGADOR, Count(USUARIOS.APELLIDO1_USU) AS )sql"
         R"sql(CuentaUsuarios FROM PAGADORES LEFT JOIN USUARIOS ON PAGADORES.NIF_PAG = USUARIOS.NIF_PAG GROUP )sql"
         R"sql(BY PAGADORES.NIF_PAG, [APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & )sql"
         R"sql(', ' & [NOMBRE_PAG] HAVING 1=1 AND PAGADORES.NIF_PAG = '000000001')sql",
         R"sql(SELECT "PAGADORES"."NIF_PAG", jet_concat(jet_concat(jet_concat("APELLIDO1_PAG", CASE WHEN )sql"
         R"sql("APELLIDO2_PAG" IS NULL THEN '' ELSE jet_concat(' ', "APELLIDO2_PAG") END), ', '), "NOMBRE_PAG") )sql"
         R"sql(AS "PAGADOR", COUNT("USUARIOS"."APELLIDO1_USU") AS "CuentaUsuarios" FROM "PAGADORES" LEFT JOIN )sql"
         R"sql("USUARIOS" ON "PAGADORES"."NIF_PAG" = "USUARIOS"."NIF_PAG" COLLATE JETTEXT GROUP BY )sql"
         R"sql("PAGADORES"."NIF_PAG" COLLATE JETTEXT, jet_concat(jet_concat(jet_concat("APELLIDO1_PAG", CASE )sql"
         R"sql(WHEN "APELLIDO2_PAG" IS NULL THEN '' ELSE jet_concat(' ', "APELLIDO2_PAG") END), ', '), )sql"
         R"sql("NOMBRE_PAG") COLLATE JETTEXT HAVING 1 = 1 AND "PAGADORES"."NIF_PAG" = '000000001' COLLATE )sql"
         R"sql(JETTEXT)sql"},
        {"GROUP BY of constants",
         R"sql(SELECT PAGADORES.NIF_PAG, '1', '0015', Null, 'ESP', Last(FORMAPAGOS.CODEXPORT_FORPAGO) AS )sql"
         R"sql([Método Pago] FROM PAGADORES LEFT JOIN FORMAPAGOS ON PAGADORES.FORPAGO_PAG = )sql"
         R"sql(FORMAPAGOS.COD_FORPAGO GROUP BY PAGADORES.NIF_PAG, '1', '0015', Null, 'ESP', 0)sql",
         R"sql(SELECT "PAGADORES"."NIF_PAG", '1' AS "Expr1000", '0015' AS "Expr1001", NULL AS "Expr1002", 'ESP' )sql"
         R"sql(AS "Expr1003", jet_last("FORMAPAGOS"."CODEXPORT_FORPAGO") AS "Método Pago" FROM "PAGADORES" LEFT )sql"
         R"sql(JOIN "FORMAPAGOS" ON "PAGADORES"."FORPAGO_PAG" = "FORMAPAGOS"."COD_FORPAGO" COLLATE JETTEXT )sql"
         R"sql(GROUP BY "PAGADORES"."NIF_PAG" COLLATE JETTEXT, '1' COLLATE JETTEXT, '0015' COLLATE JETTEXT, )sql"
         R"sql(NULL COLLATE JETTEXT, 'ESP' COLLATE JETTEXT)sql"},
        {"ORDER BY an expression with double-quoted text",
         R"sql(SELECT FACTURACION.* FROM FACTURACION ORDER BY [COD_CTO] & "FACT" & [ANYO_FACT] & [NUM_FACT];)sql",
         R"sql(SELECT "FACTURACION".* FROM "FACTURACION" ORDER BY jet_concat(jet_concat(jet_concat("COD_CTO", )sql"
         R"sql('FACT'), "ANYO_FACT"), "NUM_FACT") COLLATE JETTEXT)sql"},
        {"WHERE 1=1 placeholder",
         R"sql(SELECT PERFILES_CONCEPTOS.* FROM PERFILES_CONCEPTOS WHERE 1=1  AND COD_PERFIL='P1' ORDER BY )sql"
         R"sql(COD_CONCEPTO ASC;)sql",
         R"sql(SELECT "PERFILES_CONCEPTOS".* FROM "PERFILES_CONCEPTOS" WHERE 1 = 1 AND "COD_PERFIL" = 'P1' )sql"
         R"sql(COLLATE JETTEXT ORDER BY "COD_CONCEPTO" COLLATE JETTEXT)sql"},
        {"MAX in lower-case keywords",
         R"sql(Select MAX(cint(NUM_FACT)) from FACTURACION WHERE COD_EMPRESA='001';)sql",
         R"sql(SELECT MAX(jet_cint("NUM_FACT")) AS "Expr1000" FROM "FACTURACION" WHERE "COD_EMPRESA" = '001' )sql"
         R"sql(COLLATE JETTEXT)sql"},
        {"lower-case names",
         R"sql(select nombre_empresa from empresas where cod_empresa = '001')sql",
         R"sql(SELECT "nombre_empresa" FROM "empresas" WHERE "cod_empresa" = '001' COLLATE JETTEXT)sql"},
        {"DISTINCTROW and TOP",
         R"sql(SELECT DISTINCTROW TOP 5 NOMBRE_PAG FROM PAGADORES ORDER BY NOMBRE_PAG DESC)sql",
         R"sql(SELECT DISTINCT "NOMBRE_PAG" FROM "PAGADORES" ORDER BY "NOMBRE_PAG" COLLATE JETTEXT DESC LIMIT 5)sql"},
        {"TOP in a member of a UNION",
         R"sql(SELECT TOP 3 NOMBRE_PAG FROM PAGADORES UNION SELECT NOMBRE_USU FROM USUARIOS ORDER BY NOMBRE_PAG)sql",
         R"sql(SELECT * FROM (SELECT "NOMBRE_PAG" FROM "PAGADORES" LIMIT 3) UNION SELECT "NOMBRE_USU" FROM )sql"
         R"sql("USUARIOS" ORDER BY "NOMBRE_PAG" COLLATE JETTEXT)sql"},
        {"line breaks, tabs, doubled blanks and a trailing ; with blanks",
         "SELECT NIF_PAG,\r\nNOMBRE_PAG\rFROM PAGADORES  \t WHERE COD_EMPRESA='001'\nORDER BY NIF_PAG ;  \r\n",
         R"sql(SELECT "NIF_PAG", "NOMBRE_PAG" FROM "PAGADORES" WHERE "COD_EMPRESA" = '001' COLLATE JETTEXT )sql"
         R"sql(ORDER BY "NIF_PAG" COLLATE JETTEXT)sql"},
    });
}

TEST(JetSqlTranslation, Joins)
{
    expectTranslations({
        {"nested RIGHT and LEFT joins",
         R"sql(SELECT PERFILES.COD_PERFIL, Sum([NUNI_CONCEPTO]*[PRECIO_CONCEPTO]) AS IMPORTE FROM CONCEPTOS )sql"
         R"sql(RIGHT JOIN (PERFILES LEFT JOIN PERFILES_CONCEPTOS ON (PERFILES.COD_PERFIL = )sql"
         R"sql(PERFILES_CONCEPTOS.COD_PERFIL) AND (PERFILES.COD_CTO = PERFILES_CONCEPTOS.COD_CTO)) ON )sql"
         R"sql((CONCEPTOS.COD_CONCEPTO = PERFILES_CONCEPTOS.COD_CONCEPTO) AND (CONCEPTOS.COD_CTO = )sql"
         R"sql(PERFILES_CONCEPTOS.COD_CTO) GROUP BY PERFILES.COD_PERFIL HAVING PERFILES.COD_PERFIL='P1' ORDER )sql"
         R"sql(BY PERFILES.COD_PERFIL;)sql",
         R"sql(SELECT "PERFILES"."COD_PERFIL", jet_sum("NUNI_CONCEPTO" * "PRECIO_CONCEPTO") AS "IMPORTE" FROM )sql"
         R"sql("CONCEPTOS" RIGHT JOIN ("PERFILES" LEFT JOIN "PERFILES_CONCEPTOS" ON "PERFILES"."COD_PERFIL" = )sql"
         R"sql("PERFILES_CONCEPTOS"."COD_PERFIL" COLLATE JETTEXT AND "PERFILES"."COD_CTO" = )sql"
         R"sql("PERFILES_CONCEPTOS"."COD_CTO" COLLATE JETTEXT) ON "CONCEPTOS"."COD_CONCEPTO" = )sql"
         R"sql("PERFILES_CONCEPTOS"."COD_CONCEPTO" COLLATE JETTEXT AND "CONCEPTOS"."COD_CTO" = )sql"
         R"sql("PERFILES_CONCEPTOS"."COD_CTO" COLLATE JETTEXT GROUP BY "PERFILES"."COD_PERFIL" COLLATE JETTEXT )sql"
         R"sql(HAVING "PERFILES"."COD_PERFIL" = 'P1' COLLATE JETTEXT ORDER BY "PERFILES"."COD_PERFIL" COLLATE )sql"
         R"sql(JETTEXT)sql"},
        {"chained RIGHT joins",
         R"sql(SELECT USUARIOS.COD_USU FROM USUARIOS_GRUPOS RIGHT JOIN (PAGADORES INNER JOIN (FORMAPAGOS INNER )sql"
         R"sql(JOIN (PROVINCIAS RIGHT JOIN (MUNICIPIOS RIGHT JOIN (USUARIOS_MOTIVOSBAJA RIGHT JOIN USUARIOS ON )sql"
         R"sql((USUARIOS_MOTIVOSBAJA.COD_EMPRESA = USUARIOS.COD_EMPRESA) AND (USUARIOS_MOTIVOSBAJA.COD_MOTBAJA )sql"
         R"sql(= USUARIOS.COD_MOTBAJA)) ON MUNICIPIOS.COD_MUNICIPIO = USUARIOS.MUNICIPIO_USU) ON )sql"
         R"sql(PROVINCIAS.CODIGO_PROVINCIA = USUARIOS.PROVINCIA_USU) ON FORMAPAGOS.COD_FORPAGO = )sql"
         R"sql(USUARIOS.FORPAGO_USU) ON (PAGADORES.NIF_PAG = USUARIOS.NIF_PAG)) ON )sql"
         R"sql((USUARIOS_GRUPOS.COD_USUGRUPO = USUARIOS.GRUPO_USU))sql",
         R"sql(SELECT "USUARIOS"."COD_USU" FROM "USUARIOS_GRUPOS" RIGHT JOIN ("PAGADORES" INNER JOIN )sql"
         R"sql(("FORMAPAGOS" INNER JOIN ("PROVINCIAS" RIGHT JOIN ("MUNICIPIOS" RIGHT JOIN )sql"
         R"sql(("USUARIOS_MOTIVOSBAJA" RIGHT JOIN "USUARIOS" ON "USUARIOS_MOTIVOSBAJA"."COD_EMPRESA" = )sql"
         R"sql("USUARIOS"."COD_EMPRESA" COLLATE JETTEXT AND "USUARIOS_MOTIVOSBAJA"."COD_MOTBAJA" = )sql"
         R"sql("USUARIOS"."COD_MOTBAJA" COLLATE JETTEXT) ON "MUNICIPIOS"."COD_MUNICIPIO" = )sql"
         R"sql("USUARIOS"."MUNICIPIO_USU" COLLATE JETTEXT) ON "PROVINCIAS"."CODIGO_PROVINCIA" = )sql"
         R"sql("USUARIOS"."PROVINCIA_USU" COLLATE JETTEXT) ON "FORMAPAGOS"."COD_FORPAGO" = )sql"
         R"sql("USUARIOS"."FORPAGO_USU" COLLATE JETTEXT) ON "PAGADORES"."NIF_PAG" = "USUARIOS"."NIF_PAG" )sql"
         R"sql(COLLATE JETTEXT) ON "USUARIOS_GRUPOS"."COD_USUGRUPO" = "USUARIOS"."GRUPO_USU" COLLATE JETTEXT)sql"},
        {"parenthesised join as the left operand",
         R"sql(SELECT EMPRESAS.COD_EMPRESA FROM EMPRESAS INNER JOIN ((CLIENTES INNER JOIN CONTRATOS ON )sql"
         R"sql((CLIENTES.NIF_CLIENTE = CONTRATOS.NIF_CLIENTE)) INNER JOIN ((MUNICIPIOS RIGHT JOIN PAGADORES ON )sql"
         R"sql(MUNICIPIOS.COD_MUNICIPIO = PAGADORES.MUNICIPIO_PAG) LEFT JOIN PROVINCIAS ON )sql"
         R"sql(PAGADORES.PROVINCIA_PAG = PROVINCIAS.CODIGO_PROVINCIA) ON (CONTRATOS.COD_CTO = )sql"
         R"sql(PAGADORES.COD_CTO)) ON EMPRESAS.COD_EMPRESA = CLIENTES.COD_EMPRESA)sql",
         R"sql(SELECT "EMPRESAS"."COD_EMPRESA" FROM "EMPRESAS" INNER JOIN ("CLIENTES" INNER JOIN "CONTRATOS" ON )sql"
         R"sql("CLIENTES"."NIF_CLIENTE" = "CONTRATOS"."NIF_CLIENTE" COLLATE JETTEXT INNER JOIN ("MUNICIPIOS" )sql"
         R"sql(RIGHT JOIN "PAGADORES" ON "MUNICIPIOS"."COD_MUNICIPIO" = "PAGADORES"."MUNICIPIO_PAG" COLLATE )sql"
         R"sql(JETTEXT LEFT JOIN "PROVINCIAS" ON "PAGADORES"."PROVINCIA_PAG" = "PROVINCIAS"."CODIGO_PROVINCIA" )sql"
         R"sql(COLLATE JETTEXT) ON "CONTRATOS"."COD_CTO" = "PAGADORES"."COD_CTO" COLLATE JETTEXT) ON )sql"
         R"sql("EMPRESAS"."COD_EMPRESA" = "CLIENTES"."COD_EMPRESA" COLLATE JETTEXT)sql"},
        {"LEFT OUTER JOIN with WHERE admitting the Null side",
         R"sql(SELECT MESES.NOMBRE_MESC2, IIf([TOTAL] Is Null,0,[TOTAL]) AS [IMPORTE TOTAL] FROM MESES LEFT )sql"
         R"sql(OUTER JOIN CONS_INF_FACTURACION_TOTALES_AÑOMESES ON MESES.N_MES = )sql"
         R"sql(CONS_INF_FACTURACION_TOTALES_AÑOMESES.MES_FACT WHERE ((COD_EMPRESA= '001' Or COD_EMPRESA Is )sql"
         R"sql(Null) AND (AÑOP_FACT= 2012 Or AÑOP_FACT Is Null) AND (MESES.N_MES<>0)) ORDER BY MESES.N_MES;)sql",
         R"sql(SELECT "MESES"."NOMBRE_MESC2", CASE WHEN "TOTAL" IS NULL THEN 0 ELSE "TOTAL" END AS "IMPORTE )sql"
         R"sql(TOTAL" FROM "MESES" LEFT JOIN "CONS_INF_FACTURACION_TOTALES_AÑOMESES" ON "MESES"."N_MES" = )sql"
         R"sql("CONS_INF_FACTURACION_TOTALES_AÑOMESES"."MES_FACT" COLLATE JETTEXT WHERE ("COD_EMPRESA" = '001' )sql"
         R"sql(COLLATE JETTEXT OR "COD_EMPRESA" IS NULL) AND ("AÑOP_FACT" = 2012 OR "AÑOP_FACT" IS NULL) AND )sql"
         R"sql("MESES"."N_MES" <> 0 ORDER BY "MESES"."N_MES" COLLATE JETTEXT)sql"},
        {"comma join with aliases",
         R"sql(SELECT P.NIF_PAG, U.COD_USU FROM PAGADORES AS P, USUARIOS U WHERE P.NIF_PAG = U.NIF_PAG)sql",
         R"sql(SELECT "P"."NIF_PAG", "U"."COD_USU" FROM "PAGADORES" AS "P", "USUARIOS" AS "U" WHERE )sql"
         R"sql("P"."NIF_PAG" = "U"."NIF_PAG" COLLATE JETTEXT)sql"},
    });
}

TEST(JetSqlTranslation, OperatorsAndPredicates)
{
    expectTranslations({
        {"arithmetic and Jet's division operators",
         R"sql(SELECT [FACTURAS_PAGADORES].[TIPOIVA_FACTPAG]/100, 7 \ 2, 7 Mod 2, 2^3, -2^2, 2^-1, A - B * C + )sql"
         R"sql(D, (A + B) * C, A - (B - C), ((A)+(A)*R) FROM FACTURAS_PAGADORES)sql",
         R"sql(SELECT jet_div("FACTURAS_PAGADORES"."TIPOIVA_FACTPAG", 100) AS "Expr1000", jet_intdiv(7, 2) AS )sql"
         R"sql("Expr1001", jet_mod(7, 2) AS "Expr1002", jet_pow(2, 3) AS "Expr1003", -jet_pow(2, 2) AS )sql"
         R"sql("Expr1004", jet_pow(2, -1) AS "Expr1005", "A" - "B" * "C" + "D" AS "Expr1006", ("A" + "B") * "C" )sql"
         R"sql(AS "Expr1007", "A" - ("B" - "C") AS "Expr1008", "A" + "A" * "R" AS "Expr1009" FROM )sql"
         R"sql("FACTURAS_PAGADORES")sql"},
        {"& chains nest to the left",
         R"sql(SELECT [APELLIDO1_PAG] & ' ' & [APELLIDO2_PAG] & ', ' & [NOMBRE_PAG] AS PAGADOR, 'AÑO -> ' & )sql"
         R"sql([AÑOP_FACT] & 1 + 2 FROM PAGADORES)sql",
         R"sql(SELECT jet_concat(jet_concat(jet_concat(jet_concat("APELLIDO1_PAG", ' '), "APELLIDO2_PAG"), ', )sql"
         R"sql('), "NOMBRE_PAG") AS "PAGADOR", jet_concat(jet_concat('AÑO -> ', "AÑOP_FACT"), 1 + 2) AS )sql"
         R"sql("Expr1000" FROM "PAGADORES")sql"},
        {"comparisons",
         R"sql(SELECT X FROM T WHERE A = B AND A <> B AND A < B AND A > B AND A <= B AND A >= B AND )sql"
         R"sql(ESTRECIBO_FACTPAG<>'NR')sql",
         R"sql(SELECT "X" FROM "T" WHERE "A" = "B" COLLATE JETTEXT AND "A" <> "B" COLLATE JETTEXT AND "A" < "B" )sql"
         R"sql(COLLATE JETTEXT AND "A" > "B" COLLATE JETTEXT AND "A" <= "B" COLLATE JETTEXT AND "A" >= "B" )sql"
         R"sql(COLLATE JETTEXT AND "ESTRECIBO_FACTPAG" <> 'NR' COLLATE JETTEXT)sql"},
        {"comparisons with numbers, yes/no, Null and dates",
         R"sql(SELECT X FROM T WHERE USUARIOS.FALTA_USU <= #03/31/2012# AND F = True AND G = False AND H = Null )sql"
         R"sql(AND I = 2.5 AND J = -1 AND K >= .5)sql",
         R"sql(SELECT "X" FROM "T" WHERE "FALTA_USU" <= '2012-03-31' AND "F" = -1 AND "G" = 0 AND "H" = NULL )sql"
         R"sql(AND "I" = 2.5 AND "J" = -1 AND "K" >= .5)sql"},
        {"Like, Is Null, Between, In",
         R"sql(SELECT X FROM T WHERE X Like 'a*' AND X Not Like '[!a]?#' AND X is null AND Y Is Not Null AND )sql"
         R"sql(FALTA_USU BETWEEN #03/01/2012# AND #03/31/2012# AND Z Not Between 'a' And 'b' AND W In ('a', )sql"
         R"sql('b') AND V Not In (1, 2))sql",
         R"sql(SELECT "X" FROM "T" WHERE jet_like("X", 'a*') AND NOT jet_like("X", '[!a]?#') AND "X" IS NULL )sql"
         R"sql(AND "Y" IS NOT NULL AND "FALTA_USU" BETWEEN '2012-03-01' AND '2012-03-31' AND "Z" COLLATE )sql"
         R"sql(JETTEXT NOT BETWEEN 'a' AND 'b' AND "W" COLLATE JETTEXT IN ('a', 'b') AND "V" NOT IN (1, 2))sql"},
        {"Not, And, Or and parentheses",
         R"sql(SELECT X FROM T WHERE (((CONCEPTOS.COD_EMPRESA)='001') AND ((CONCEPTOS.COD_CTO)='00123')) Or Not )sql"
         R"sql(A = 1 And B)sql",
         R"sql(SELECT "X" FROM "T" WHERE "COD_EMPRESA" = '001' COLLATE JETTEXT AND "COD_CTO" = '00123' COLLATE )sql"
         R"sql(JETTEXT OR NOT "A" = 1 AND "B")sql"},
        {"Xor, Eqv and Imp, looser than Or",
         R"sql(SELECT X FROM T WHERE A Xor B Or C Eqv D Imp E)sql",
         R"sql(SELECT "X" FROM "T" WHERE NOT ((((("A" <> 0) <> (("B" OR "C") <> 0)) <> 0) = ("D" <> 0)) <> 0) )sql"
         R"sql(OR ("E" <> 0))sql"},
        {"a sign before a sign",
         R"sql(SELECT - -1, -(-X), +-2 FROM T)sql",
         R"sql(SELECT - -1 AS "Expr1000", - -"X" AS "Expr1001", + -2 AS "Expr1002" FROM "T")sql"},
        {"Exists and subqueries",
         R"sql(SELECT * FROM T WHERE EXISTS (SELECT * FROM U WHERE U.K = T.K) AND NOT EXISTS (SELECT 1 FROM V )sql"
         R"sql(AS W WHERE W.K = T.K) AND (SELECT Max(V) FROM U) > 3)sql",
         R"sql(SELECT * FROM "T" WHERE EXISTS (SELECT * FROM "U" WHERE "U"."K" = "T"."K" COLLATE JETTEXT) AND )sql"
         R"sql(NOT EXISTS (SELECT 1 AS "Expr1000" FROM "V" AS "W" WHERE "W"."K" = "T"."K" COLLATE JETTEXT) AND )sql"
         R"sql((SELECT MAX("V") AS "Expr1000" FROM "U") > 3)sql"},
    });
}

TEST(JetSqlTranslation, Functions)
{
    expectTranslations({
        {"IIf, nested",
         R"sql(SELECT IIF(EST_USU='A','ALTA',IIF(EST_USU='B','BAJA',EST_USU)) AS ESTADO, )sql"
         R"sql(IIf([EST_USU]='B',[FBAJA_USU],Null) AS FBAJAUSU FROM USUARIOS)sql",
         R"sql(SELECT CASE WHEN "EST_USU" = 'A' COLLATE JETTEXT THEN 'ALTA' ELSE CASE WHEN "EST_USU" = 'B' )sql"
         R"sql(COLLATE JETTEXT THEN 'BAJA' ELSE "EST_USU" END END AS "ESTADO", (SELECT "FBAJA_USU" WHERE )sql"
         R"sql(("EST_USU" = 'B' COLLATE JETTEXT)) AS "FBAJAUSU" FROM "USUARIOS")sql"},
        {"VB functions and aggregates",
         R"sql(SELECT Nz(X, 0), IsNull(X), LEN(X), Left$(X, 2), Right(X, 1), Mid(X, 2, 3), UCase(X), LCase(X), )sql"
         R"sql(Trim(X), InStr(X, 'a'), CInt(X), CLng(X), CDbl(X), CStr(X), Val(X), Year(D), Month(D), Day(D), )sql"
         R"sql(DateSerial(2012, 3, 1), DateAdd('m', 1, D), Now(), Date() FROM T)sql",
         R"sql(SELECT (SELECT 0 WHERE "X" IS NULL UNION ALL SELECT "X" WHERE "X" IS NOT NULL) AS "Expr1000", )sql"
         R"sql(jet_isnull("X") AS "Expr1001", jet_len("X") AS "Expr1002", )sql"
         R"sql(jet_left("X", 2) AS "Expr1003", jet_right("X", 1) AS "Expr1004", jet_mid("X", 2, 3) AS )sql"
         R"sql("Expr1005", jet_ucase("X") AS "Expr1006", jet_lcase("X") AS "Expr1007", jet_trim("X") AS )sql"
         R"sql("Expr1008", jet_instr("X", 'a') AS "Expr1009", jet_cint("X") AS "Expr1010", jet_clng("X") AS )sql"
         R"sql("Expr1011", jet_cdbl("X") AS "Expr1012", jet_cstr("X") AS "Expr1013", jet_val("X") AS )sql"
         R"sql("Expr1014", jet_year("D") AS "Expr1015", jet_month("D") AS "Expr1016", jet_day("D") AS )sql"
         R"sql("Expr1017", jet_dateserial(2012, 3, 1) AS "Expr1018", jet_dateadd('m', 1, "D") AS "Expr1019", )sql"
         R"sql(jet_now() AS "Expr1020", jet_date() AS "Expr1021" FROM "T")sql"},
        {"aggregates",
         R"sql(SELECT Sum(X), Count(*), Count(X), Avg(X), Min(X), Max(X), First(X), Last(X) FROM T)sql",
         R"sql(SELECT jet_sum("X") AS "Expr1000", COUNT(*) AS "Expr1001", COUNT("X") AS "Expr1002", AVG("X") AS )sql"
         R"sql("Expr1003", MIN("X") AS "Expr1004", MAX("X") AS "Expr1005", jet_first("X") AS "Expr1006", )sql"
         R"sql(jet_last("X") AS "Expr1007" FROM "T")sql"},
        {"Format and names passed through",
         R"sql(SELECT Format([N_MES],"00") & "-" & [NOMBRE_MES] AS NUMNOMBRE_MES, )sql"
         R"sql(format(PRECIO_CONCEPTO,'#,##0.00 €'), Round(X, 2), MyFunc(X), RoundHalfAway(Sum(X), 2) FROM MESES)sql",
         R"sql(SELECT jet_concat(jet_concat(jet_format("N_MES", '00'), '-'), "NOMBRE_MES") AS "NUMNOMBRE_MES", )sql"
         R"sql(jet_format("PRECIO_CONCEPTO", '#,##0.00 €') AS "Expr1000", Round("X", 2) AS "Expr1001", )sql"
         R"sql(MyFunc("X") AS "Expr1002", jet_roundhalfaway(jet_sum("X"), 2) AS "Expr1003" FROM "MESES")sql"},
    });
}

TEST(JetSqlTranslation, LiteralsAndIdentifiers)
{
    expectTranslations({
        {"text literals",
         R"sql(SELECT 'a''b', "say ""hi""", "it's", '', '01/01/1900' AS [Fecha Alta Cliente] FROM T)sql",
         R"sql(SELECT 'a''b' AS "Expr1000", 'say "hi"' AS "Expr1001", 'it''s' AS "Expr1002", '' AS "Expr1003", )sql"
         R"sql('01/01/1900' AS "Fecha Alta Cliente" FROM "T")sql"},
        {"date literals",
         R"sql(SELECT X FROM T WHERE A = #03/05/2012# OR B = #03/05/2012 17:30:00# OR C = #3/5/12 5:30 PM# OR D )sql"
         R"sql(= #2012-03-05# OR E = #03/05/2012 00:00:00# OR F = #17:30:00#)sql",
         R"sql(SELECT "X" FROM "T" WHERE "A" = '2012-03-05' OR "B" = '2012-03-05 17:30:00' OR "C" = '2012-03-05 )sql"
         R"sql(17:30:00' OR "D" = '2012-03-05' OR "E" = '2012-03-05' OR "F" = '1899-12-30 17:30:00')sql"},
        {"numbers and constants",
         R"sql(SELECT 1234.50, .5, 1E3, 1.5E-3, 7.0000, -0.13, True, False, Null FROM T)sql",
         R"sql(SELECT 1234.50 AS "Expr1000", .5 AS "Expr1001", 1E3 AS "Expr1002", 1.5E-3 AS "Expr1003", 7.0000 )sql"
         R"sql(AS "Expr1004", -0.13 AS "Expr1005", -1 AS "Expr1006", 0 AS "Expr1007", NULL AS "Expr1008" FROM )sql"
         R"sql("T")sql"},
        {"bracketed, backticked and accented names",
         R"sql(SELECT [FACTURAS_PAGADORES].[NUMFACT_FACTPAG], FACTURAS_PAGADORES.[TFACT_FACTPAG], [IMPORTE )sql"
         R"sql(TOTAL], [Carácter 1 A Cliente], [Nº  Campo Cliente 15 A], [Update], [Código Postal], País, )sql"
         R"sql(ÚltimoDeCCCPAG_USU, `El Valor`, [a"b] FROM FACTURAS_PAGADORES)sql",
         R"sql(SELECT "FACTURAS_PAGADORES"."NUMFACT_FACTPAG", "FACTURAS_PAGADORES"."TFACT_FACTPAG", "IMPORTE )sql"
         R"sql(TOTAL", "Carácter 1 A Cliente", "Nº  Campo Cliente 15 A", "Update", "Código Postal", "País", )sql"
         R"sql("ÚltimoDeCCCPAG_USU", "El Valor", "a""b" FROM "FACTURAS_PAGADORES")sql"},
        {"bang names",
         R"sql(SELECT IIf([EST_USU]='B',[USUARIOS_MOTIVOSBAJA]![LIT_MOTBAJA],Null) AS MOTIVOBAJAUSU, )sql"
         R"sql(USUARIOS!COD_USU FROM USUARIOS_MOTIVOSBAJA RIGHT JOIN USUARIOS ON )sql"
         R"sql(USUARIOS_MOTIVOSBAJA.COD_MOTBAJA = USUARIOS.COD_MOTBAJA)sql",
         R"sql(SELECT (SELECT "USUARIOS_MOTIVOSBAJA"."LIT_MOTBAJA" WHERE ("EST_USU" = 'B' COLLATE JETTEXT)) )sql"
         R"sql(AS "MOTIVOBAJAUSU", "USUARIOS"."COD_USU" FROM "USUARIOS_MOTIVOSBAJA" RIGHT JOIN )sql"
         R"sql("USUARIOS" ON "USUARIOS_MOTIVOSBAJA"."COD_MOTBAJA" = "USUARIOS"."COD_MOTBAJA" COLLATE JETTEXT)sql"},
        {"hyphen in a table name",
         R"sql(SELECT * FROM [CONS_RECIBO_DETALLES-AGRUPADO] WHERE COD_EMPRESA = '001')sql",
         R"sql(SELECT * FROM "CONS_RECIBO_DETALLES-AGRUPADO" WHERE "COD_EMPRESA" = '001' COLLATE JETTEXT)sql"},
    });
}

// Jet's names for unnamed columns, and select-list aliases used by name.
TEST(JetSqlTranslation, SelectListNames)
{
    expectTranslations({
        {"unnamed expressions are ExprNNNN",
         R"sql(SELECT NIF_PAG, PAGADORES.NOMBRE_PAG, 'x', APELLIDO1_PAG & 'y', Count(*), (NIF_PAG), PAGADORES.* )sql"
         R"sql(FROM PAGADORES)sql",
         R"sql(SELECT "NIF_PAG", "PAGADORES"."NOMBRE_PAG", 'x' AS "Expr1000", jet_concat("APELLIDO1_PAG", 'y') )sql"
         R"sql(AS "Expr1001", COUNT(*) AS "Expr1002", "NIF_PAG", "PAGADORES".* FROM "PAGADORES")sql"},
        {"an alias reused in the select list",
         R"sql(SELECT USUARIOS_CONCEPTOS.*, CONCEPTOS.NOMBRE_CONCEPTO, )sql"
         R"sql(IIf([ESPREUSU_CONCEPTOUSU]=True,[PRECIO_CONCEPTOUSU],[PRECIO_CONCEPTO]) AS PRECIO, )sql"
         R"sql([PRECIO]*[NUNID_CONCEPTOUSU] AS TOTAL_CONCEPTO FROM CONCEPTOS INNER JOIN USUARIOS_CONCEPTOS ON )sql"
         R"sql((CONCEPTOS.COD_CONCEPTO = USUARIOS_CONCEPTOS.COD_CONCEPTO) ORDER BY CONCEPTOS.ORDEN_CONCEPTO, )sql"
         R"sql(CONCEPTOS.NOMBRE_CONCEPTO;)sql",
         R"sql(SELECT "USUARIOS_CONCEPTOS".*, "CONCEPTOS"."NOMBRE_CONCEPTO", CASE WHEN "ESPREUSU_CONCEPTOUSU" = )sql"
         R"sql(-1 THEN "PRECIO_CONCEPTOUSU" ELSE "PRECIO_CONCEPTO" END AS "PRECIO", (CASE WHEN )sql"
         R"sql("ESPREUSU_CONCEPTOUSU" = -1 THEN "PRECIO_CONCEPTOUSU" ELSE "PRECIO_CONCEPTO" END) * )sql"
         R"sql("NUNID_CONCEPTOUSU" AS "TOTAL_CONCEPTO" FROM "CONCEPTOS" INNER JOIN "USUARIOS_CONCEPTOS" ON )sql"
         R"sql("CONCEPTOS"."COD_CONCEPTO" = "USUARIOS_CONCEPTOS"."COD_CONCEPTO" COLLATE JETTEXT ORDER BY )sql"
         R"sql("CONCEPTOS"."ORDEN_CONCEPTO" COLLATE JETTEXT, "CONCEPTOS"."NOMBRE_CONCEPTO" COLLATE JETTEXT)sql"},
        {"an alias in WHERE, GROUP BY and HAVING",
         R"sql(SELECT Sum(IMPORTE) AS IMPORTE, IMPORTE * 2 AS DOBLE, T.X AS X, X + 1 AS Y FROM T WHERE IMPORTE )sql"
         R"sql(> 0 AND Y > 2 GROUP BY X, Y HAVING IMPORTE > 10)sql",
         R"sql(SELECT jet_sum("IMPORTE") AS "IMPORTE", (jet_sum("IMPORTE")) * 2 AS "DOBLE", "T"."X" AS "X", "X" + 1 AS )sql"
         R"sql("Y" FROM "T" WHERE "IMPORTE" > 0 AND ("X" + 1) > 2 GROUP BY "X" COLLATE JETTEXT, ("X" + 1) )sql"
         R"sql(COLLATE JETTEXT HAVING (jet_sum("IMPORTE")) > 10)sql"},
        {"an alias used bare keeps its name; subqueries keep their own names",
         R"sql(SELECT X * 2 AS Y, Y, Y AS Z, (SELECT Max(Y) FROM U) AS W FROM T)sql",
         R"sql(SELECT "X" * 2 AS "Y", ("X" * 2) AS "Y", ("X" * 2) AS "Z", (SELECT MAX("Y") AS "Expr1000" FROM )sql"
         R"sql("U") AS "W" FROM "T")sql"},
        {"aliases naming each other",
         R"sql(SELECT A + 1 AS B, B + 1 AS A FROM T)sql",
         R"sql(SELECT ("B" + 1) + 1 AS "B", ("A" + 1) + 1 AS "A" FROM "T")sql"},
    });
}

// A qualifier naming no table of the statement is dropped.
TEST(JetSqlTranslation, UnknownQualifiers)
{
    expectTranslations({
        {"qualifiers of a saved query's tables",
         R"sql(SELECT * FROM [CONS_RECIBO_DETALLES-AGRUPADO] WHERE FACTURAS_PAGADORES.COD_EMPRESA = '001' AND )sql"
         R"sql(FACTURAS_PAGADORES.COD_CTO='00123')sql",
         R"sql(SELECT * FROM "CONS_RECIBO_DETALLES-AGRUPADO" WHERE "COD_EMPRESA" = '001' COLLATE JETTEXT AND )sql"
         R"sql("COD_CTO" = '00123' COLLATE JETTEXT)sql"},
        {"qualifier of a view's table, case-insensitive match of the view",
         R"sql(SELECT cons_inf_pagadores_base.* FROM CONS_INF_PAGADORES_BASE WHERE PAGADORES.COD_EMPRESA='001' )sql"
         R"sql(AND CONS_INF_PAGADORES_BASE.COD_CTO='00123' ORDER BY PAGADOR)sql",
         R"sql(SELECT "cons_inf_pagadores_base".* FROM "CONS_INF_PAGADORES_BASE" WHERE "COD_EMPRESA" = '001' )sql"
         R"sql(COLLATE JETTEXT AND "CONS_INF_PAGADORES_BASE"."COD_CTO" = '00123' COLLATE JETTEXT ORDER BY )sql"
         R"sql("PAGADOR" COLLATE JETTEXT)sql"},
        {"an aliased table is named by its alias",
         R"sql(SELECT P.NIF_PAG, PAGADORES.NOMBRE_PAG, X.* FROM PAGADORES AS P)sql",
         R"sql(SELECT "P"."NIF_PAG", "NOMBRE_PAG", * FROM "PAGADORES" AS "P")sql"},
        {"outer names in a correlated subquery",
         R"sql(SELECT NIF_PAG FROM PAGADORES WHERE EXISTS (SELECT * FROM USUARIOS WHERE USUARIOS.NIF_PAG = )sql"
         R"sql(PAGADORES.NIF_PAG AND OTRA.X = 1))sql",
         R"sql(SELECT "NIF_PAG" FROM "PAGADORES" WHERE EXISTS (SELECT * FROM "USUARIOS" WHERE )sql"
         R"sql("USUARIOS"."NIF_PAG" = "PAGADORES"."NIF_PAG" COLLATE JETTEXT AND "X" = 1))sql"},
        {"UPDATE and DELETE targets",
         R"sql(UPDATE PAGADORES SET NOMBRE_PAG = 'A' WHERE PAGADORES.NIF_PAG = '1' AND USUARIOS.COD_USU = 2)sql",
         R"sql(UPDATE "PAGADORES" SET "NOMBRE_PAG" = 'A' WHERE "PAGADORES"."NIF_PAG" = '1' COLLATE JETTEXT AND )sql"
         R"sql("COD_USU" = 2)sql"},
    });
}

TEST(JetSqlTranslation, Crosstabs)
{
    expectTranslations({
        {"months, the value alias dropped",
         R"sql(Transform SUM(CONS_INF_FACTURACION_TOTALES.TOTAL) AS SumaDeTOTAL SELECT )sql"
         R"sql(CONS_INF_FACTURACION_TOTALES.COD_EMPRESA, CONS_INF_FACTURACION_TOTALES.AÑOP_FACT, )sql"
         R"sql(SUM(CONS_INF_FACTURACION_TOTALES.TOTAL) AS SumaDeTOTAL1 FROM CONS_INF_FACTURACION_TOTALES GROUP )sql"
         R"sql(BY CONS_INF_FACTURACION_TOTALES.COD_EMPRESA, CONS_INF_FACTURACION_TOTALES.AÑOP_FACT Pivot )sql"
         R"sql(CONS_INF_FACTURACION_TOTALES.NOMBRE_MESC2 IN ('ENE', 'FEB', 'MAR');)sql",
         R"sql(SELECT "CONS_INF_FACTURACION_TOTALES"."COD_EMPRESA", "CONS_INF_FACTURACION_TOTALES"."AÑOP_FACT", )sql"
         R"sql(jet_sum("CONS_INF_FACTURACION_TOTALES"."TOTAL") AS "SumaDeTOTAL1", jet_sum(CASE WHEN )sql"
         R"sql("CONS_INF_FACTURACION_TOTALES"."NOMBRE_MESC2" = 'ENE' COLLATE JETTEXT THEN )sql"
         R"sql("CONS_INF_FACTURACION_TOTALES"."TOTAL" END) AS "ENE", jet_sum(CASE WHEN )sql"
         R"sql("CONS_INF_FACTURACION_TOTALES"."NOMBRE_MESC2" = 'FEB' COLLATE JETTEXT THEN )sql"
         R"sql("CONS_INF_FACTURACION_TOTALES"."TOTAL" END) AS "FEB", jet_sum(CASE WHEN )sql"
         R"sql("CONS_INF_FACTURACION_TOTALES"."NOMBRE_MESC2" = 'MAR' COLLATE JETTEXT THEN )sql"
         R"sql("CONS_INF_FACTURACION_TOTALES"."TOTAL" END) AS "MAR" FROM "CONS_INF_FACTURACION_TOTALES" GROUP )sql"
         R"sql(BY "CONS_INF_FACTURACION_TOTALES"."COD_EMPRESA" COLLATE JETTEXT, )sql"
         R"sql("CONS_INF_FACTURACION_TOTALES"."AÑOP_FACT" COLLATE JETTEXT)sql"},
        {"states, backticked alias and ORDER BY",
         R"sql(Transform SUM(CONS_INF_FACTURASPAGADORCONIMPORTES.TOTAL) AS `El Valor` SELECT )sql"
         R"sql(CONS_INF_FACTURASPAGADORCONIMPORTES.AÑOP_FACT, CONS_INF_FACTURASPAGADORCONIMPORTES.MES_FACT, )sql"
         R"sql(SUM(CONS_INF_FACTURASPAGADORCONIMPORTES.TOTAL) AS TOTAL FROM CONS_INF_FACTURASPAGADORCONIMPORTES )sql"
         R"sql(GROUP BY CONS_INF_FACTURASPAGADORCONIMPORTES.AÑOP_FACT, )sql"
         R"sql(CONS_INF_FACTURASPAGADORCONIMPORTES.MES_FACT ORDER BY )sql"
         R"sql(CONS_INF_FACTURASPAGADORCONIMPORTES.AÑOP_FACT, CONS_INF_FACTURASPAGADORCONIMPORTES.MES_FACT )sql"
         R"sql(Pivot CONS_INF_FACTURASPAGADORCONIMPORTES.LIT_ESTADOFACT IN ('PENDIENTE', 'EMITIDA', )sql"
         R"sql('PRESENTADA', 'COBRADA', 'VENCIDA');)sql",
         R"sql(SELECT "CONS_INF_FACTURASPAGADORCONIMPORTES"."AÑOP_FACT", )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."MES_FACT", )sql"
         R"sql(jet_sum("CONS_INF_FACTURASPAGADORCONIMPORTES"."TOTAL") AS "TOTAL", jet_sum(CASE WHEN )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."LIT_ESTADOFACT" = 'PENDIENTE' COLLATE JETTEXT THEN )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."TOTAL" END) AS "PENDIENTE", jet_sum(CASE WHEN )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."LIT_ESTADOFACT" = 'EMITIDA' COLLATE JETTEXT THEN )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."TOTAL" END) AS "EMITIDA", jet_sum(CASE WHEN )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."LIT_ESTADOFACT" = 'PRESENTADA' COLLATE JETTEXT THEN )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."TOTAL" END) AS "PRESENTADA", jet_sum(CASE WHEN )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."LIT_ESTADOFACT" = 'COBRADA' COLLATE JETTEXT THEN )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."TOTAL" END) AS "COBRADA", jet_sum(CASE WHEN )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."LIT_ESTADOFACT" = 'VENCIDA' COLLATE JETTEXT THEN )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."TOTAL" END) AS "VENCIDA" FROM )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES" GROUP BY "CONS_INF_FACTURASPAGADORCONIMPORTES"."AÑOP_FACT" )sql"
         R"sql(COLLATE JETTEXT, "CONS_INF_FACTURASPAGADORCONIMPORTES"."MES_FACT" COLLATE JETTEXT ORDER BY )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."AÑOP_FACT" COLLATE JETTEXT, )sql"
         R"sql("CONS_INF_FACTURASPAGADORCONIMPORTES"."MES_FACT" COLLATE JETTEXT)sql"},
        {"numeric and quoted pivot values, Count",
         R"sql(TRANSFORM Count(T.X) SELECT T.A FROM T GROUP BY T.A PIVOT Format(T.M, "00") IN (1, -2, 'it''s'))sql",
         R"sql(SELECT "T"."A", COUNT(CASE WHEN jet_format("T"."M", '00') = 1 THEN "T"."X" END) AS "1", )sql"
         R"sql(COUNT(CASE WHEN jet_format("T"."M", '00') = -2 THEN "T"."X" END) AS "-2", COUNT(CASE WHEN )sql"
         R"sql(jet_format("T"."M", '00') = 'it''s' COLLATE JETTEXT THEN "T"."X" END) AS "it's" FROM "T" GROUP )sql"
         R"sql(BY "T"."A" COLLATE JETTEXT)sql"},
    });
}

TEST(JetSqlTranslation, ParameterQueries)
{
    expectTranslations({
        {"text parameters in order",
         "PARAMETERS [parCOD_EMPRESA] Text ( 255 ), [parCOD_CTO] Text ( 255 ), [parNIF_PAG] Text ( 255 "
         ");\r\nSELECT FACTURAS_PAGADORES.* FROM FACTURAS_PAGADORES WHERE "
         "(((FACTURAS_PAGADORES.COD_EMPRESA)=[parCOD_EMPRESA]) AND "
         "((FACTURAS_PAGADORES.COD_CTO)=[parCOD_CTO]) AND ((FACTURAS_PAGADORES.NIF_PAG)=[parNIF_PAG]));",
         R"sql(SELECT "FACTURAS_PAGADORES".* FROM "FACTURAS_PAGADORES" WHERE "FACTURAS_PAGADORES"."COD_EMPRESA" )sql"
         R"sql(= ?1 COLLATE JETTEXT AND "FACTURAS_PAGADORES"."COD_CTO" = ?2 COLLATE JETTEXT AND )sql"
         R"sql("FACTURAS_PAGADORES"."NIF_PAG" = ?3 COLLATE JETTEXT)sql"},
        {"a parameter used twice, other types",
         R"sql(PARAMETERS Desde DateTime, [Año] Long, Nombre Text; SELECT * FROM T WHERE (F >= [desde] OR G >= )sql"
         R"sql(Desde) AND A = [Año] AND N Like Nombre & '*')sql",
         R"sql(SELECT * FROM "T" WHERE ("F" >= ?1 COLLATE JETTEXT OR "G" >= ?1 COLLATE JETTEXT) AND "A" = ?2 )sql"
         R"sql(COLLATE JETTEXT AND jet_like("N", jet_concat(?3, '*')))sql"},
    });

    const Translation declared = translateJetSql(QStringLiteral(
        "PARAMETERS [parCOD_EMPRESA] Text ( 255 ), [parCOD_CTO] Text ( 255 ); SELECT * FROM T WHERE A = [parCOD_CTO]"));
    EXPECT_EQ(declared.parameterNames, QStringList({QStringLiteral("parCOD_EMPRESA"), QStringLiteral("parCOD_CTO")}));
    EXPECT_EQ(declared.sql, QStringLiteral("SELECT * FROM \"T\" WHERE \"A\" = ?2 COLLATE JETTEXT"));
    EXPECT_EQ(declared.kind, StatementKind::Select);
    EXPECT_TRUE(translateJetSql(QStringLiteral("SELECT * FROM T WHERE A = [parCOD_CTO]")).parameterNames.isEmpty());
}

TEST(JetSqlTranslation, StatementKinds)
{
    struct Case {
        const char* jet;
        StatementKind kind;
    };
    const std::vector<Case> cases = {
        {"SELECT * FROM T", StatementKind::Select},
        {"  select A FROM T UNION SELECT B FROM U;", StatementKind::Select},
        {"TRANSFORM Sum(X) SELECT A FROM T GROUP BY A PIVOT B IN ('x')", StatementKind::Select},
        {"PARAMETERS P Long; SELECT * FROM T WHERE A = P", StatementKind::Select},
        {"INSERT INTO T VALUES (1)", StatementKind::Insert},
        {"INSERT INTO T (A) SELECT B FROM U", StatementKind::Insert},
        {"UPDATE T SET A = 1", StatementKind::Update},
        {"DELETE * FROM T", StatementKind::Delete},
        {"delete from T where A = 1", StatementKind::Delete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(translateJetSql(QString::fromUtf8(c.jet)).kind, c.kind);
    }
}

// Text the parser cannot read is refused, naming where it stopped; nothing
// unread is passed on.
TEST(JetSqlTranslation, SyntaxErrors)
{
    struct Case {
        const char* jet;
        const char* near; // the text the description names
    };
    const std::vector<Case> cases = {
        {"", "cerca del final"},
        {"   ;", "cerca de ';'"},
        {"SELECT * FROM T WHERE", "cerca del final"},
        {"SELECT * FROM T WHERE A = 'abc", "cerca de ''abc'"},
        {"SELECT * FROM T WHERE A = \"abc", "cerca de '\"abc'"},
        {"SELECT * FROM [T", "cerca de '[T'"},
        {"SELECT * FROM []", "cerca de '[]'"},
        {"SELECT * FROM T WHERE D = #02/30/2012#", "cerca de '#02/30/2012#'"},
        {"SELECT * FROM T WHERE D = #03/05/2012", "cerca de '#03/05/2012'"},
        {"SELECT * FROM T WHERE D = #03/05/2012 17#", "cerca de '#03/05/2012'"},
        {"SELECT * FROM T WHERE D = #25:00#", "cerca de '#25:00#'"},
        {"SELECT TOP 5 PERCENT A FROM T", "cerca de 'PERCENT'"},
        {"SELECT TOP 1.5 A FROM T", "cerca de '1.5'"},
        {"DELETE FROM T WHERE A = 1; DELETE FROM U", "cerca de 'DELETE'"},
        {"SELECT A FROM T ORDER BY A garbage", "cerca de 'garbage'"},
        {"SELECT A FROM T WHERE A = 12AB", "cerca de '12AB'"},
        {"SELECT A FROM T WHERE A = ?", "cerca de '?'"},
        {"SELECT A, FROM T", "cerca de 'FROM'"},
        {"SELECT A FROM T INNER JOIN U", "cerca del final"},
        {"SELECT A FROM T INNER JOIN U WHERE A = 1", "cerca de 'WHERE'"},
        {"SELECT A FROM T WHERE A IN ()", "cerca de ')'"},
        {"SELECT A FROM T WHERE A BETWEEN 1 OR 2", "cerca de 'OR'"},
        {"SELECT A FROM T WHERE A IS 1", "cerca de '1'"},
        {"SELECT IIf(A, 1) FROM T", "cerca de 'IIf(A,'"},
        {"SELECT A + * FROM T", "cerca de '*'"},
        {"SELECT Sum(*) FROM T", "cerca de '*)'"},
        {"SELECT Left FROM T", "cerca de 'Left'"},
        {"SELECT A FROM T AS", "cerca del final"},
        {"INSERT INTO T (A, B) VALUES (1)", "cerca de ')'"},
        {"INSERT INTO T", "cerca del final"},
        {"UPDATE T SET A", "cerca del final"},
        {"UPDATE T INNER JOIN U ON T.K = U.K SET T.A = U.A", "cerca de 'INNER'"},
        {"TRANSFORM Sum(X) SELECT A FROM T GROUP BY A PIVOT B", "cerca del final"},
        {"TRANSFORM Sum(X) SELECT A FROM T GROUP BY A PIVOT B IN (C)", "cerca de 'C)'"},
        {"TRANSFORM X SELECT A FROM T PIVOT B IN ('x')", "cerca de 'X'"},
        {"TRANSFORM Sum(X) SELECT A FROM T UNION SELECT B FROM U PIVOT B IN ('x')", "cerca de 'SELECT'"},
        {"PARAMETERS P Long SELECT * FROM T", "cerca de 'SELECT'"},
        {"SHAPE {SELECT * FROM T} AS T COMPUTE T BY 'A'", "cerca de 'SHAPE'"},
        {"CREATE TABLE T (A INTEGER)", "cerca de 'CREATE'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        for (int attempt = 0; attempt < 2; ++attempt) { // the second from a warm cache
            try {
                const Translation translation = translateJetSql(QString::fromUtf8(c.jet));
                ADD_FAILURE() << "translated to " << translation.sql.toStdString();
            } catch (const VbError& error) {
                EXPECT_EQ(error.number(), kJetSqlSyntaxError);
                EXPECT_TRUE(error.description().startsWith(QStringLiteral("Error de sintaxis en la instrucción SQL (")))
                    << error.description().toStdString();
                EXPECT_TRUE(error.description().contains(QString::fromUtf8(c.near)))
                    << error.description().toStdString();
            }
        }
    }
}

TEST(JetSqlTranslation, DeepNestingIsRefusedNotOverflowed)
{
    const QString deep = QStringLiteral("SELECT ") + QString(5000, QLatin1Char('(')) + QStringLiteral("1")
                         + QString(5000, QLatin1Char(')')) + QStringLiteral(" FROM T");
    EXPECT_THROW(translateJetSql(deep), VbError);
    const QString signs = QStringLiteral("SELECT ") + QString(5000, QLatin1Char('-')) + QStringLiteral("1 FROM T");
    EXPECT_THROW(translateJetSql(signs), VbError);
    QString calls = QStringLiteral("SELECT ");
    for (int i = 0; i < 5000; ++i)
        calls += QStringLiteral("Len(");
    calls += QStringLiteral("1") + QString(5000, QLatin1Char(')')) + QStringLiteral(" FROM T");
    EXPECT_THROW(translateJetSql(calls), VbError);
    QString chain = QStringLiteral("SELECT 1");
    for (int i = 0; i < 5000; ++i)
        chain += QStringLiteral(" & 1");
    EXPECT_THROW(translateJetSql(chain + QStringLiteral(" FROM T")), VbError);
    // Long but ordinary statements are fine.
    QString keys = QStringLiteral("SELECT * FROM T WHERE K = 0");
    for (int i = 1; i < 500; ++i)
        keys += QStringLiteral(" OR K = %1").arg(i);
    EXPECT_NO_THROW(translateJetSql(keys));
}

TEST(JetSqlTranslation, CachedAndUncachedAgree)
{
    const QString jet = QStringLiteral("SELECT [A] & 'x' AS B FROM T WHERE C = 'd' ORDER BY B");
    const Translation first = translateJetSql(jet);
    const Translation again = translateJetSql(jet);
    const Translation uncached = translateJetSqlUncached(jet);
    EXPECT_EQ(first.sql, again.sql);
    EXPECT_EQ(first.sql, uncached.sql);
    EXPECT_EQ(first.kind, uncached.kind);
    // More texts than the cache holds: old entries give way, results stay right.
    for (int i = 0; i < 1500; ++i) {
        const QString text = QStringLiteral("SELECT * FROM T WHERE N = %1").arg(i);
        ASSERT_EQ(translateJetSql(text).sql, QStringLiteral("SELECT * FROM \"T\" WHERE \"N\" = %1").arg(i));
    }
    EXPECT_EQ(translateJetSql(jet).sql, uncached.sql);
}

namespace {

// A value as "Type:text", to compare lists of literals.
QString describe(const Variant& value)
{
    switch (value.type()) {
    case VarType::Long: return QStringLiteral("Long:%1").arg(value.longValue());
    case VarType::Double: return QStringLiteral("Double:%1").arg(value.doubleValue());
    case VarType::String: return QStringLiteral("String:") + value.stringValue();
    default: return value.typeName();
    }
}

QStringList describe(const std::vector<Variant>& values)
{
    QStringList out;
    for (const Variant& value : values)
        out << describe(value);
    return out;
}

} // namespace

TEST(JetSqlTranslation, LiteralsBoundAsParameters)
{
    struct Case {
        const char* jet;
        const char* sqlite;
        QStringList literals;
    };
    const std::vector<Case> cases = {
        {R"sql(INSERT INTO T VALUES ('001','a''b',2012,20.0000,-1,NULL,#03/05/2012#,True,"x",9999999999,- -3))sql",
         R"sql(INSERT INTO "T" VALUES (?1, ?2, ?3, ?4, ?5, NULL, ?6, ?7, ?8, 9999999999, -?9))sql",
         {"String:001", "String:a'b", "Long:2012", "Double:20", "Long:-1", "String:2012-03-05", "Long:-1",
          "String:x", "Long:-3"}},
        {"INSERT INTO T (A, B) VALUES ('x' & 'y', Len('abc'))",
         R"sql(INSERT INTO "T" ("A", "B") VALUES (jet_concat(?1, ?2), jet_len(?3)))sql",
         {"String:x", "String:y", "String:abc"}},
        {"PARAMETERS P Long; UPDATE T SET A = 'x', B = B + 1 WHERE K = P AND C IN (SELECT C FROM U WHERE D = 'y' "
         "ORDER BY 1) AND E = -2.5",
         R"sql(UPDATE "T" SET "A" = ?2, "B" = "B" + ?3 WHERE "K" = ?1 COLLATE JETTEXT AND "C" COLLATE JETTEXT )sql"
         R"sql(IN (SELECT "C" FROM "U" WHERE "D" = 'y' COLLATE JETTEXT ORDER BY 1 COLLATE JETTEXT) AND "E" = ?4)sql",
         {"String:x", "Long:1", "Double:-2.5"}},
        {"DELETE * FROM T WHERE A = '1' AND D BETWEEN #01/01/2012# AND #01/31/2012 10:00:00# AND F = False",
         R"sql(DELETE FROM "T" WHERE "A" = ?1 COLLATE JETTEXT AND "D" BETWEEN ?2 AND ?3 AND "F" = ?4)sql",
         {"String:1", "String:2012-01-01", "String:2012-01-31 10:00:00", "Long:0"}},
        {"SELECT 'x', 1 FROM T WHERE A = 'y' GROUP BY 1",
         R"sql(SELECT 'x' AS "Expr1000", 1 AS "Expr1001" FROM "T" WHERE "A" = 'y' COLLATE JETTEXT GROUP BY NULL)sql",
         {}},
        {"INSERT INTO T SELECT 'x', 1 FROM U ORDER BY 2",
         R"sql(INSERT INTO "T" SELECT 'x' AS "Expr1000", 1 AS "Expr1001" FROM "U" ORDER BY 2 COLLATE JETTEXT)sql",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        const BoundTranslation bound = translateJetSqlBindingLiterals(QString::fromUtf8(c.jet));
        EXPECT_EQ(bound.translation.sql.toStdString(), std::string(c.sqlite));
        EXPECT_EQ(describe(bound.literals), c.literals);
    }
    // Texts that differ only in their values share one statement.
    const BoundTranslation first = translateJetSqlBindingLiterals(QStringLiteral("INSERT INTO T VALUES ('1', 2)"));
    const BoundTranslation second =
        translateJetSqlBindingLiterals(QStringLiteral("INSERT INTO T VALUES ('it''s', 3.5)"));
    EXPECT_EQ(first.translation.sql, second.translation.sql);
    EXPECT_EQ(first.translation.kind, StatementKind::Insert);
}

// ---- Translated statements run by SQLite ------------------------------------

namespace {

struct Rows {
    QStringList columns;
    std::vector<QStringList> values; // "NULL" for a Null
};

class JetSqlExecution : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // An unknown "name" must be an error, not a text.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        platform::db::registerJetExtensions(db_);
        const char* schema = R"sql(
            CREATE TABLE PAGADORES (NIF_PAG VARCHAR(9) COLLATE JETTEXT PRIMARY KEY,
                APELLIDO1_PAG VARCHAR(30) COLLATE JETTEXT, APELLIDO2_PAG VARCHAR(30) COLLATE JETTEXT,
                NOMBRE_PAG VARCHAR(30) COLLATE JETTEXT, MUNICIPIO_PAG INTEGER, FALTA_PAG DATE);
            INSERT INTO PAGADORES VALUES ('000000001', 'GARCIA', NULL, 'ANA', 1, '2012-03-05');
            INSERT INTO PAGADORES VALUES ('000000002', 'MUÑOZ', 'PÉREZ', 'LUIS', 2, '2012-03-31');
            INSERT INTO PAGADORES VALUES ('000000003', 'MUNOZ', 'ROS', 'EVA', NULL, '2012-04-01');
            INSERT INTO PAGADORES VALUES ('000000004', 'MURO', 'GIL', 'JUAN', 9, '2011-12-31');
            CREATE TABLE MUNICIPIOS (COD_MUNICIPIO INTEGER PRIMARY KEY,
                NOMBRE_MUNICIPIO VARCHAR(40) COLLATE JETTEXT, COD_PROVINCIA INTEGER);
            INSERT INTO MUNICIPIOS VALUES (1, 'Ávila', 5), (2, 'alcalá', 28), (3, 'Zamora', 49);
            CREATE TABLE PROVINCIAS (CODIGO_PROVINCIA INTEGER PRIMARY KEY,
                NOMBRE_PROVINCIA VARCHAR(40) COLLATE JETTEXT);
            INSERT INTO PROVINCIAS VALUES (5, 'ÁVILA'), (28, 'MADRID');
            CREATE TABLE CONCEPTOS (COD_CONCEPTO VARCHAR(5) COLLATE JETTEXT PRIMARY KEY, PRECIO_CONCEPTO REAL,
                TIVA_CONCEPTO INTEGER);
            INSERT INTO CONCEPTOS VALUES ('00001', 3.5, 21), ('00002', 10, 4);
            CREATE TABLE USUARIOS_CONCEPTOS (COD_USU INTEGER, COD_CONCEPTO VARCHAR(5) COLLATE JETTEXT,
                NUNID_CONCEPTOUSU REAL, ESPREUSU_CONCEPTOUSU BOOLEAN, PRECIO_CONCEPTOUSU REAL);
            INSERT INTO USUARIOS_CONCEPTOS VALUES (1, '00001', 20, 0, 99), (1, '00002', 2, -1, 8);
            CREATE TABLE FACTURAS (COD_EMPRESA VARCHAR(3) COLLATE JETTEXT, NOMBRE_MESC2 VARCHAR(3) COLLATE JETTEXT,
                TOTAL REAL);
            INSERT INTO FACTURAS VALUES ('001', 'ENE', 10), ('001', 'ENE', 5), ('001', 'MAR', 7),
                ('002', 'ENE', 1), ('002', 'mar', 4);
        )sql";
        char* message = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, schema, nullptr, nullptr, &message), SQLITE_OK) << message;
    }

    void TearDown() override { sqlite3_close(db_); }

    // Translates `jet`, runs it with `parameters` bound as texts, and
    // returns what it read.
    Rows run(const QString& jet, const QStringList& parameters = {})
    {
        Rows rows;
        Translation translation;
        try {
            translation = translateJetSql(jet);
        } catch (const VbError& error) {
            ADD_FAILURE() << error.description().toStdString();
            return rows;
        }
        const QByteArray sql = translation.sql.toUtf8();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << "\n  in: " << sql.constData();
            return rows;
        }
        for (int i = 0; i < parameters.size(); ++i) {
            const QByteArray value = parameters[i].toUtf8();
            sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            rows.columns << QString::fromUtf8(sqlite3_column_name(statement, i));
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                if (sqlite3_column_type(statement, i) == SQLITE_NULL)
                    row << QStringLiteral("NULL");
                else
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
            }
            rows.values.push_back(row);
        }
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << sqlite3_errmsg(db_) << "\n  in: " << sql.constData();
        sqlite3_finalize(statement);
        return rows;
    }

    // The first column of every row.
    QStringList column(const QString& jet, const QStringList& parameters = {})
    {
        QStringList values;
        for (const QStringList& row : run(jet, parameters).values)
            values << row.value(0);
        return values;
    }

    sqlite3* db_ = nullptr;
};

QStringList texts(std::initializer_list<const char*> values)
{
    QStringList list;
    for (const char* value : values)
        list << QString::fromUtf8(value);
    return list;
}

} // namespace

TEST_F(JetSqlExecution, ConcatenationTreatsNullAsEmptyText)
{
    EXPECT_EQ(column(QStringLiteral("SELECT [APELLIDO1_PAG] & ' ' & [APELLIDO2_PAG] & ', ' & [NOMBRE_PAG] AS PAGADOR "
                                    "FROM PAGADORES WHERE NIF_PAG='000000001'")),
              texts({"GARCIA , ANA"}));
    EXPECT_EQ(column(QStringLiteral("SELECT [APELLIDO2_PAG] & Null, 'AÑO -> ' & [MUNICIPIO_PAG] FROM PAGADORES "
                                    "WHERE NIF_PAG='000000001'")),
              texts({"NULL"}));
    EXPECT_EQ(run(QStringLiteral("SELECT 'AÑO -> ' & [MUNICIPIO_PAG] FROM PAGADORES WHERE NIF_PAG='000000002'"))
                  .values.at(0),
              texts({"AÑO -> 2"}));
}

TEST_F(JetSqlExecution, IIfTakesItsThirdArgumentOnANullCondition)
{
    // Len(Null) = 0 is Null: the ' ' & Null branch.
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT [APELLIDO1_PAG] & IIf(LEN([APELLIDO2_PAG])=0,'',' ' & [APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG] "
                  "FROM PAGADORES WHERE NIF_PAG='000000001'")),
              texts({"GARCIA , ANA"}));
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT [APELLIDO1_PAG] & IIf(Len([APELLIDO2_PAG])>0,' ' & [APELLIDO2_PAG],'') & ', ' & [NOMBRE_PAG] "
                  "FROM PAGADORES WHERE NIF_PAG IN ('000000001', '000000002') ORDER BY NIF_PAG")),
              texts({"GARCIA, ANA", "MUÑOZ PÉREZ, LUIS"}));
}

TEST_F(JetSqlExecution, SelectAliasReuse)
{
    const Rows rows = run(QStringLiteral(
        "SELECT USUARIOS_CONCEPTOS.COD_CONCEPTO, "
        "IIf([ESPREUSU_CONCEPTOUSU]=True,[PRECIO_CONCEPTOUSU],[PRECIO_CONCEPTO]) AS PRECIO, "
        "[PRECIO]*[NUNID_CONCEPTOUSU] AS TOTAL_CONCEPTO "
        "FROM CONCEPTOS INNER JOIN USUARIOS_CONCEPTOS ON (CONCEPTOS.COD_CONCEPTO = USUARIOS_CONCEPTOS.COD_CONCEPTO) "
        "ORDER BY CONCEPTOS.COD_CONCEPTO;"));
    EXPECT_EQ(rows.columns, texts({"COD_CONCEPTO", "PRECIO", "TOTAL_CONCEPTO"}));
    ASSERT_EQ(rows.values.size(), 2u);
    EXPECT_EQ(rows.values[0], texts({"00001", "3.5", "70.0"}));
    EXPECT_EQ(rows.values[1], texts({"00002", "8.0", "16.0"}));
}

TEST_F(JetSqlExecution, NestedRightAndLeftJoins)
{
    const Rows right = run(QStringLiteral(
        "SELECT PAGADORES.NIF_PAG, MUNICIPIOS.NOMBRE_MUNICIPIO, PROVINCIAS.NOMBRE_PROVINCIA "
        "FROM PROVINCIAS RIGHT JOIN (MUNICIPIOS RIGHT JOIN PAGADORES ON MUNICIPIOS.COD_MUNICIPIO = "
        "PAGADORES.MUNICIPIO_PAG) ON PROVINCIAS.CODIGO_PROVINCIA = MUNICIPIOS.COD_PROVINCIA ORDER BY PAGADORES.NIF_PAG"));
    ASSERT_EQ(right.values.size(), 4u);
    EXPECT_EQ(right.values[0], texts({"000000001", "Ávila", "ÁVILA"}));
    EXPECT_EQ(right.values[1], texts({"000000002", "alcalá", "MADRID"}));
    EXPECT_EQ(right.values[2], texts({"000000003", "NULL", "NULL"}));
    EXPECT_EQ(right.values[3], texts({"000000004", "NULL", "NULL"}));

    const Rows left = run(QStringLiteral(
        "SELECT MUNICIPIOS.NOMBRE_MUNICIPIO, PROVINCIAS.NOMBRE_PROVINCIA, Count(PAGADORES.NIF_PAG) AS N "
        "FROM (MUNICIPIOS LEFT JOIN PROVINCIAS ON MUNICIPIOS.COD_PROVINCIA = PROVINCIAS.CODIGO_PROVINCIA) "
        "LEFT JOIN PAGADORES ON MUNICIPIOS.COD_MUNICIPIO = PAGADORES.MUNICIPIO_PAG "
        "GROUP BY MUNICIPIOS.NOMBRE_MUNICIPIO, PROVINCIAS.NOMBRE_PROVINCIA ORDER BY MUNICIPIOS.NOMBRE_MUNICIPIO"));
    ASSERT_EQ(left.values.size(), 3u);
    EXPECT_EQ(left.values[0], texts({"alcalá", "MADRID", "1"}));
    EXPECT_EQ(left.values[1], texts({"Ávila", "ÁVILA", "1"}));
    EXPECT_EQ(left.values[2], texts({"Zamora", "NULL", "0"}));
}

TEST_F(JetSqlExecution, CrosstabLeavesAMonthWithoutRowsNull)
{
    const Rows rows = run(QStringLiteral(
        "TRANSFORM Sum(FACTURAS.TOTAL) AS SumaDeTOTAL SELECT FACTURAS.COD_EMPRESA, Sum(FACTURAS.TOTAL) AS SumaDeTOTAL1 "
        "FROM FACTURAS GROUP BY FACTURAS.COD_EMPRESA ORDER BY FACTURAS.COD_EMPRESA "
        "PIVOT FACTURAS.NOMBRE_MESC2 IN ('ENE', 'FEB', 'MAR');"));
    EXPECT_EQ(rows.columns, texts({"COD_EMPRESA", "SumaDeTOTAL1", "ENE", "FEB", "MAR"}));
    ASSERT_EQ(rows.values.size(), 2u);
    EXPECT_EQ(rows.values[0], texts({"001", "22.0", "15.0", "NULL", "7.0"}));
    EXPECT_EQ(rows.values[1], texts({"002", "5.0", "1.0", "NULL", "4.0"})); // 'mar' is 'MAR'
}

TEST_F(JetSqlExecution, UnionOrderedByAnAliasOrAQualifiedName)
{
    EXPECT_EQ(column(QStringLiteral("SELECT '' AS CODIGO, '' AS NOMBRE FROM PROVINCIAS WHERE CODIGO_PROVINCIA=5 "
                                    "UNION SELECT COD_MUNICIPIO, NOMBRE_MUNICIPIO FROM MUNICIPIOS ORDER BY NOMBRE")),
              texts({"", "2", "1", "3"}));
    const Rows rows = run(QStringLiteral(
        "SELECT COD_MUNICIPIO, NOMBRE_MUNICIPIO FROM MUNICIPIOS WHERE COD_PROVINCIA<>49 UNION "
        "SELECT '', '' FROM PROVINCIAS ORDER BY MUNICIPIOS.NOMBRE_MUNICIPIO DESC;"));
    ASSERT_EQ(rows.values.size(), 3u); // the two empty rows are one
    EXPECT_EQ(rows.values[0], texts({"1", "Ávila"}));
    EXPECT_EQ(rows.values[1], texts({"2", "alcalá"}));
    EXPECT_EQ(rows.values[2], texts({"", ""}));
}

TEST_F(JetSqlExecution, TextComparesAndSortsAsJet)
{
    EXPECT_EQ(column(QStringLiteral("SELECT NIF_PAG FROM PAGADORES WHERE APELLIDO1_PAG = 'muñoz'")),
              texts({"000000002"}));
    // An expression has no collation of its own: the translation supplies it.
    EXPECT_EQ(column(QStringLiteral("SELECT NIF_PAG FROM PAGADORES WHERE [APELLIDO1_PAG] & '' = 'muñoz  '")),
              texts({"000000002"}));
    EXPECT_EQ(column(QStringLiteral("SELECT NIF_PAG FROM PAGADORES WHERE APELLIDO1_PAG Like 'mu?oz' ORDER BY NIF_PAG")),
              texts({"000000002", "000000003"}));
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT NIF_PAG FROM PAGADORES WHERE APELLIDO1_PAG & '' IN ('garcia', 'muro') ORDER BY NIF_PAG")),
              texts({"000000001", "000000004"}));
    EXPECT_EQ(column(QStringLiteral("SELECT APELLIDO1_PAG FROM PAGADORES ORDER BY LCase(APELLIDO1_PAG)")),
              texts({"GARCIA", "MUNOZ", "MUÑOZ", "MURO"}));
    EXPECT_EQ(column(QStringLiteral("SELECT NOMBRE_MUNICIPIO FROM MUNICIPIOS ORDER BY NOMBRE_MUNICIPIO DESC")),
              texts({"Zamora", "Ávila", "alcalá"}));
    EXPECT_EQ(column(QStringLiteral("SELECT LCase([APELLIDO1_PAG]) & ', ' & [NOMBRE_PAG] AS PAGADOR FROM PAGADORES "
                                    "ORDER BY PAGADOR DESC")),
              texts({"muro, JUAN", "muñoz, LUIS", "munoz, EVA", "garcia, ANA"}));
    EXPECT_EQ(column(QStringLiteral("SELECT APELLIDO1_PAG & '' AS A FROM PAGADORES GROUP BY APELLIDO1_PAG & '' "
                                    "HAVING A = 'MUÑOZ' OR A = 'garcía'")),
              texts({"MUÑOZ"}));
}

TEST_F(JetSqlExecution, DateLiteralsCompareWithStoredDates)
{
    EXPECT_EQ(column(QStringLiteral("SELECT NIF_PAG FROM PAGADORES WHERE FALTA_PAG <= #03/31/2012# ORDER BY NIF_PAG")),
              texts({"000000001", "000000002", "000000004"}));
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT NIF_PAG FROM PAGADORES WHERE FALTA_PAG BETWEEN #03/01/2012# AND #03/31/2012# ORDER BY 1")),
              texts({"000000001", "000000002"}));
    EXPECT_EQ(column(QStringLiteral("SELECT NIF_PAG FROM PAGADORES WHERE FALTA_PAG = #03/05/2012 00:00:00#")),
              texts({"000000001"}));
    EXPECT_EQ(column(QStringLiteral("SELECT NIF_PAG FROM PAGADORES WHERE FALTA_PAG > #03/31/2012 17:30:00#")),
              texts({"000000003"}));
}

TEST_F(JetSqlExecution, QuotesInsideTextLiterals)
{
    EXPECT_EQ(run(QStringLiteral("INSERT INTO PAGADORES (NIF_PAG, APELLIDO1_PAG, NOMBRE_PAG) "
                                 "VALUES ('000000009', 'O''BRIEN', \"D'ARCY \"\"JR\"\"\")"))
                  .values.size(),
              0u);
    const Rows rows = run(QStringLiteral(
        "SELECT APELLIDO1_PAG, NOMBRE_PAG FROM PAGADORES WHERE APELLIDO1_PAG = 'o''brien' AND NIF_PAG = \"000000009\""));
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.values[0], texts({"O'BRIEN", "D'ARCY \"JR\""}));
    EXPECT_TRUE(column(QStringLiteral("SELECT NIF_PAG FROM PAGADORES WHERE NOMBRE_PAG = 'x'' OR ''1''=''1'")).isEmpty());
}

TEST_F(JetSqlExecution, DeleteStarAndUpdate)
{
    run(QStringLiteral("DELETE * FROM PAGADORES WHERE APELLIDO1_PAG = 'muro'"));
    EXPECT_EQ(sqlite3_changes(db_), 1);
    run(QStringLiteral("UPDATE PAGADORES SET PAGADORES.NOMBRE_PAG = NOMBRE_PAG & '!' WHERE PAGADORES.NIF_PAG = '000000001'"));
    EXPECT_EQ(sqlite3_changes(db_), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT NOMBRE_PAG FROM PAGADORES ORDER BY NIF_PAG")),
              texts({"ANA!", "LUIS", "EVA"}));
}

TEST_F(JetSqlExecution, JetArithmetic)
{
    const Rows rows = run(QStringLiteral(
        "SELECT TIVA_CONCEPTO/100, TIVA_CONCEPTO \\ 5, TIVA_CONCEPTO Mod 5, 2^-1, -2^2 FROM CONCEPTOS "
        "WHERE COD_CONCEPTO='00001'"));
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.values[0], texts({"0.21", "4", "1", "0.5", "-4.0"}));
}

TEST_F(JetSqlExecution, ParametersAreBoundInDeclarationOrder)
{
    const QString jet = QStringLiteral(
        "PARAMETERS [parMUNICIPIO] Long, [parNIF_PAG] Text ( 255 ); "
        "SELECT NOMBRE_PAG FROM PAGADORES WHERE NIF_PAG=[parNIF_PAG] OR MUNICIPIO_PAG=[parMUNICIPIO] ORDER BY NIF_PAG;");
    EXPECT_EQ(column(jet, texts({"2", "000000003"})), texts({"LUIS", "EVA"}));
}

TEST_F(JetSqlExecution, ColumnNamesOfTheResult)
{
    const Rows rows = run(QStringLiteral(
        "SELECT NIF_PAG, PAGADORES.NOMBRE_PAG, 'x', APELLIDO1_PAG & 'y' AS [Nº  Apellido], Count(*) FROM PAGADORES "
        "GROUP BY NIF_PAG, PAGADORES.NOMBRE_PAG, APELLIDO1_PAG & 'y'"));
    EXPECT_EQ(rows.columns, texts({"NIF_PAG", "NOMBRE_PAG", "Expr1000", "Nº  Apellido", "Expr1001"}));
}

TEST_F(JetSqlExecution, BoundLiteralsStoreWhatWrittenOnesWould)
{
    const QString written = QStringLiteral(
        "INSERT INTO PAGADORES (NIF_PAG, APELLIDO1_PAG, NOMBRE_PAG, MUNICIPIO_PAG, FALTA_PAG) "
        "VALUES ('000000010', 'O''NEIL', \"12\", 7, #12/01/2012#)");
    run(written);
    QString boundText = written;
    boundText.replace(QStringLiteral("000000010"), QStringLiteral("000000011"));
    const BoundTranslation bound = translateJetSqlBindingLiterals(boundText);
    const QByteArray sql = bound.translation.sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &statement, nullptr), SQLITE_OK);
    for (int i = 0; i < int(bound.literals.size()); ++i) {
        const Variant& value = bound.literals[std::size_t(i)];
        if (value.type() == VarType::Long) {
            sqlite3_bind_int(statement, i + 1, value.longValue());
        } else {
            const QByteArray text = value.stringValue().toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);

    const Rows rows = run(QStringLiteral(
        "SELECT APELLIDO1_PAG, NOMBRE_PAG, MUNICIPIO_PAG, FALTA_PAG, NIF_PAG FROM PAGADORES "
        "WHERE MUNICIPIO_PAG = 7 ORDER BY NIF_PAG"));
    ASSERT_EQ(rows.values.size(), 2u);
    EXPECT_EQ(rows.values[0].mid(0, 4), rows.values[1].mid(0, 4));
    EXPECT_EQ(rows.values[1], texts({"O'NEIL", "12", "7", "2012-12-01", "000000011"}));
}

TEST_F(JetSqlExecution, QualifierOfATableNotInTheStatement)
{
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM PAGADORES WHERE OTRA_TABLA.NIF_PAG = '000000001'")),
              texts({"000000001"}));
}

// ---- Select items that keep a column's type ---------------------------------

TEST(JetSqlTranslation, IIfAndNzOverAColumnKeepItsType)
{
    struct Case {
        const char* jet;
        const char* sqlite;
        std::vector<int> computed;
    };
    const std::vector<Case> cases = {
        {"SELECT A, IIf(B, D, Null) AS X, Nz(D) FROM T",
         R"sql(SELECT "A", (SELECT "D" WHERE ("B")) AS "X", (SELECT '' WHERE "D" IS NULL UNION ALL SELECT "D" )sql"
         R"sql(WHERE "D" IS NOT NULL) AS "Expr1000" FROM "T")sql",
         {1, 2}},
        {"SELECT IIf(B, Null, T.D) AS X, IIf(B, D, E) AS Y FROM T",
         R"sql(SELECT (SELECT "T"."D" WHERE ("B") IS NULL OR NOT ("B")) AS "X", (SELECT "E" WHERE ("B") IS NULL )sql"
         R"sql(OR NOT ("B") UNION ALL SELECT "D" WHERE ("B")) AS "Y" FROM "T")sql",
         {0, 1}},
        // A literal branch, an aggregate, a *, or a place other than the
        // first select list: the plain form.
        {"SELECT IIf(B, D, 0) AS X, Max(IIf(B, D, Null)) AS M, IIf(Count(*) > 0, D, Null) AS N FROM T GROUP BY D",
         R"sql(SELECT CASE WHEN "B" THEN "D" ELSE 0 END AS "X", MAX(CASE WHEN "B" THEN "D" ELSE NULL END) AS "M", )sql"
         R"sql(CASE WHEN COUNT(*) > 0 THEN "D" ELSE NULL END AS "N" FROM "T" GROUP BY "D" COLLATE JETTEXT)sql",
         {}},
        {"SELECT *, Nz(D) AS X FROM T",
         R"sql(SELECT *, jet_nz("D") AS "X" FROM "T")sql", {}},
        {"SELECT X FROM (SELECT IIf(B, D, Null) AS X FROM T) WHERE Nz(X, 1) = 1",
         R"sql(SELECT "X" FROM (SELECT CASE WHEN "B" THEN "D" ELSE NULL END AS "X" FROM "T") WHERE )sql"
         R"sql(jet_nz("X", 1) = 1)sql",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        const Translation translation = translateJetSqlUncached(QString::fromUtf8(c.jet));
        EXPECT_EQ(translation.sql.toStdString(), std::string(c.sqlite));
        EXPECT_EQ(translation.computedColumns, c.computed);
    }
}

TEST(JetSqlTranslation, ATextWithANulIsWrittenAsItsBytes)
{
    const QString jet = QStringLiteral("SELECT A FROM T WHERE B = 'x") + QChar(u'\0') + QStringLiteral("''y'");
    EXPECT_EQ(translateJetSqlUncached(jet).sql,
              QStringLiteral("SELECT \"A\" FROM \"T\" WHERE \"B\" = CAST(X'78002779' AS TEXT) COLLATE JETTEXT"));
}
