-- Tarvo database: the saved queries (CONS_ views) that reports, summaries,
-- exports and the remittance read. Run after tables.sql and lookups.sql, on a
-- connection with the Jet extensions registered (the JETTEXT collation and
-- the jet_* functions). Views are created in dependency order.
--
-- Conventions:
-- * "&" of the program's SQL is jet_concat (a Null side counts as "", both
--   Null give Null; numbers as CStr writes them: 2012, 7, 4,5).
-- * IIf is CASE; a Null condition takes the ELSE branch. Yes/no columns hold
--   -1/0: "true" is tested as <> 0 and "false" as = 0. An IIf that gives a
--   date column or Null is (SELECT column WHERE condition), so the view's
--   column keeps the date type (FBAJAUSU).
-- * Percentages are divided with jet_div (always in floating point). No
--   amount is multiplied or divided in SQL: line money comes from our own
--   functions (jet_linebase, jet_linevat, jet_linetotal and the invoice sums
--   jet_sumlinebase, jet_sumlinevat), which compute in exact decimals.
-- * Computed names and numbers carry COLLATE JETTEXT, so that filters and
--   ORDER BY on them compare as the stored text columns do.
--
-- Computed columns:
-- * PAGADOR, TITULARDOM and USUARIO: first surname, then a blank and the
--   second surname unless it is Null or empty, then ", " and the name
--   ("GARCIA, ANA" when the second surname is missing). The export's CLIENTE
--   is name, blank, first surname, blank, second surname ("ANA GARCIA " when
--   the second surname is Null).
-- * NUMFACTUR (and the export's NUM_FACTURA): COD_CTO, then by the run's
--   TIPONUMFACT_FACT: 4 -> number + "/" + year; 2 or 3 -> number + year +
--   document text; anything else (1, Null) -> document text + year + number;
--   then, when the run's TIPONUMFACTUSUS_FACT is 2 or 3, letter + per-user
--   number. Client invoices use the same rule without the per-user part.
-- * PERIODOFACT: NOMBRE_MES + "/" + AÑOP_FACT for a monthly run
--   (TPERFACT_FACT = 1), otherwise "AÑO -> " + AÑOP_FACT.
-- * Line amounts, with A = unit price x units and R = invoice rate / 100,
--   exact and unrounded: when the run's prices include VAT and it is not
--   exempt, IMPORTE = A / (1 + R), TOTAL = A and IVA what the line charges,
--   A rounded to cents less IMPORTE rounded to cents (so the line shows
--   base + VAT = total); otherwise IMPORTE = A, IVA = A x R and TOTAL =
--   IMPORTE + IVA. PRECUNID_BASE is the unit price
--   without VAT (divided by 1 + R in the first case). An exempt run charges
--   no VAT, whatever its rate. Client-invoice lines use the run's rate
--   TIVA_FACT.
-- * Invoice amounts (IMPORTE, IVA of CONS_FACTURAS_PAGADOR_BASE_COMPLETA)
--   are jet_sumlinebase and jet_sumlinevat of its lines, 0 for an invoice
--   without lines; its TOTAL is the two added, so that base + VAT = total as
--   the invoice shows them. VAT added: the exact sums of the line bases and
--   line VAT, each rounded once to cents (halves away from zero; with
--   amounts of three decimals, 1 x 0,605 at 21 %, 0,61 + 0,13 = 0,74). VAT
--   included: the total is the lines' amounts rounded once, the base the
--   exact base rounded once and the VAT the difference (1 x 1,005 at 21 %:
--   0,83 + 0,18 = 1,01). A receipt's IMP is made the same way from its
--   lines. The lines export's IMPORTE, IVE and TOTAL are in cents and add
--   up both ways: each row is what its invoice charges for the lines up to
--   it less what it charges for those before it in line order (order,
--   concept, row; jet_lineshare* of IMPORTE_ANTERIOR), so a row
--   shows IMPORTE + IVE = TOTAL, its rounded figures stay within a cent of
--   the exact ones, and an invoice's rows add up to its base, VAT and total. The amount on
--   account counts at its cents (jet_cents: 0,005 is 0,01); A_PAGAR is TOTAL
--   less that (a Null amount on account counts 0).
-- * TIPOIVA is the rate as printed ("7%", "4,5%"); TIPO_IVA is the run's rate
--   as a number. TEXTOEXENTOIVA is the run's exemption text when the run is
--   VAT-exempt, else Null.
-- * CUENTA_PAG of a payer invoice is the service user's account CCCPAG_USU;
--   DOMICILIO_PAGO, CP_PAGO, LOCALIDAD_PAGO and PROVINCIA_PAGO are the payer's
--   address, postal code, locality and province name.
-- * Client invoices are addressed to the client whose NIF is NIF_FACTCLI in
--   the invoice's company: PAGADOR is its name, DOMICILIO_ZONA, LOCALIDAD_ZONA,
--   CP_ZONA and PROVINCIA_PAG its address, locality, postal code and province
--   name, CUENTA_PAG its account; clients carry no municipality, so
--   NOMBRE_MUNICIPIO is Null. NOMBRE_CLIENTE is the contract's client and
--   NOMBRE_FORPAGO the contract's payment form. COMEDOR is the line's dining
--   room.
-- * Company block (CONS_INF_EMPRESA_ENCPIE): a telephone, fax or second-
--   address part is left out when its column is Null or empty, and so is
--   the separator before it: without a second address the footer PIE is the
--   company's name and its second telephones; the address type is printed
--   only before an address.
-- * MOTIVOBAJAUSU is joined only for users in state "B", so it stays a plain
--   text column; IMPORTE and IMP_TOTAL of the user lists add units x the
--   concept's PRECIO_CONCEPTO (a user without concepts counts 0 concepts and
--   has Null sums).
--
-- Rows:
-- * Lines belong to their invoice by all seven invoice-key columns.
-- * The run remittance ("CONS_RECIBO_DETALLES-AGRUPADO") gives one row per
--   invoice in state EM, PR or VE, paid "AC", receipt state PE, D1, D2 or D3,
--   marked for the next remittance, that has at least one line not marked
--   NORECIBO_FACTPAGDET; IMP adds those lines only. The payer, the service
--   user and the user's municipality are optional there: a missing one leaves
--   its columns Null, which the remittance writer reports. It exposes
--   COD_EMPRESA, COD_CTO, ANYO_FACTPAG and NUM_FACT under their plain names
--   for the writer's table-qualified filter, and the rest of the invoice key
--   (TFACT_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG) so the
--   writer can name the invoices it wrote.
-- * The detail export keeps lines whose invoice rate has no TIPOS_IVA row (a
--   rate deleted since): their TIPO_IVE is Null.
-- * CONS_INF_FACTURACION_TOTALES and CONS_INF_FACTURASPAGADORCONIMPORTES give
--   one row per payer invoice; CONS_INF_FACTURACION_TOTALES_AÑOMESES adds them
--   up per company, contract, period year and month 1 to 12 (yearly runs,
--   month 0, are not in it).
-- * The user and payer lists join companies, clients, contracts and payers as
--   required matches; municipality, province, leaving reason, concepts and
--   payment form are optional. CONS_INF_PAGADORES_BASE exposes COD_EMPRESA and
--   COD_CTO of the payer for the filter written as PAGADORES.COD_EMPRESA and
--   PAGADORES.COD_CTO; CONS_INF_USUARIOS_BASE adds EST_USU and FBAJA_USU to
--   the columns of CONS_INF_USUARIOS_GENERAL.
--
-- The two parameter queries of the grouped remittance are program SQL with
-- bound parameters: see parameter_queries.sql.

-- ---------------------------------------------------------------------------
-- Company block of invoices and reports: one row per company.

CREATE VIEW CONS_INF_EMPRESA_ENCPIE AS
SELECT
    COD_EMPRESA, LOGO, NOMBRE_EMPRESA, CIF_EMPRESA, DOMICILIO_EMPRESA, LOCALIDAD_EMPRESA, CP_EMPRESA,
    PROVINCIA_EMPRESA, PROV_EMPRESA, TFNOS_EMPR, TLF1_EMPRESA, TLF2_EMPRESA, FAX_EMPRESA, EMAIL_EMPRESA,
    WEB_EMPRESA, TIPODOMICILIO2_EMPRESA, DOMICILIO2_EMPRESA, LOCALIDAD2_EMPRESA, CP2_EMPRESA, PROVINCIA2_EMPRESA,
    TLF2_1_EMPR, TLF2_2_EMPR, FAX2_EMPR, REGMERC_EMPRESA,
    jet_concat(jet_concat(jet_concat(jet_concat(NOMBRE_EMPRESA,
        CASE WHEN DOMICILIO2_PIE = '' AND LUGAR2_PIE = '' THEN ''
             WHEN LUGAR2_PIE = '' THEN ' - ' || DOMICILIO2_PIE
             WHEN DOMICILIO2_PIE = '' THEN ' - ' || LUGAR2_PIE
             ELSE ' - ' || DOMICILIO2_PIE || ' – ' || LUGAR2_PIE END),
        TLF2_1_EMPR), TLF2_2_EMPR), FAX2_EMPR) AS PIE,
    CCC_EMPRESA
FROM (
    SELECT
        E.COD_EMPRESA,
        CASE WHEN E.LOGOENINF_EMPRESA <> 0 THEN L.LOGO_EMPRESA END AS LOGO,
        E.NOMBRE_EMPRESA, E.CIF_EMPRESA, E.DOMICILIO_EMPRESA, E.LOCALIDAD_EMPRESA, E.CP_EMPRESA,
        E.PROVINCIA_EMPRESA,
        P1.NOMBRE_PROVINCIA AS PROV_EMPRESA,
        jet_concat(jet_concat(E.TLF1_EMPRESA,
            CASE WHEN E.TLF2_EMPRESA IS NULL OR E.TLF2_EMPRESA = '' THEN ''
                 ELSE jet_concat(' / ', E.TLF2_EMPRESA) END),
            CASE WHEN E.FAX_EMPRESA IS NULL OR E.FAX_EMPRESA = '' THEN ''
                 ELSE jet_concat('  Fax: ', E.FAX_EMPRESA) END) AS TFNOS_EMPR,
        E.TLF1_EMPRESA, E.TLF2_EMPRESA, E.FAX_EMPRESA, E.EMAIL_EMPRESA, E.WEB_EMPRESA,
        E.TIPODOMICILIO2_EMPRESA, E.DOMICILIO2_EMPRESA, E.LOCALIDAD2_EMPRESA, E.CP2_EMPRESA,
        P2.NOMBRE_PROVINCIA AS PROVINCIA2_EMPRESA,
        CASE WHEN TRIM(COALESCE(E.DOMICILIO2_EMPRESA, '')) = '' THEN ''
             WHEN TRIM(COALESCE(E.TIPODOMICILIO2_EMPRESA, '')) = '' THEN E.DOMICILIO2_EMPRESA
             ELSE E.TIPODOMICILIO2_EMPRESA || ': ' || E.DOMICILIO2_EMPRESA END AS DOMICILIO2_PIE,
        TRIM(COALESCE(E.CP2_EMPRESA, '') || ' ' || COALESCE(E.LOCALIDAD2_EMPRESA, '')) AS LUGAR2_PIE,
        CASE WHEN E.TLF2_1_EMPRESA IS NULL OR E.TLF2_1_EMPRESA = '' THEN ''
             ELSE jet_concat(' – Tél.: ', E.TLF2_1_EMPRESA) END AS TLF2_1_EMPR,
        CASE WHEN E.TLF2_2_EMPRESA IS NULL OR E.TLF2_2_EMPRESA = '' THEN ''
             ELSE jet_concat(' / ', E.TLF2_2_EMPRESA) END AS TLF2_2_EMPR,
        CASE WHEN E.FAX2_EMPRESA IS NULL OR E.FAX2_EMPRESA = '' THEN ''
             ELSE jet_concat(' – Fax: ', E.FAX2_EMPRESA) END AS FAX2_EMPR,
        E.REGMERC_EMPRESA,
        E.CCC_EMPRESA
    FROM EMPRESAS AS E
    LEFT JOIN EMPRESAS_LOGOS AS L ON L.COD_EMPRESA = E.COD_EMPRESA
    LEFT JOIN PROVINCIAS AS P1 ON P1.CODIGO_PROVINCIA = E.PROVINCIA_EMPRESA
    LEFT JOIN PROVINCIAS AS P2 ON P2.CODIGO_PROVINCIA = E.PROVINCIA2_EMPRESA
) AS X;

-- ---------------------------------------------------------------------------
-- Payer invoices with their run: one row per invoice. The base of the other
-- invoice views; the remittance counters filter it.

CREATE VIEW CONS_FACTURAS_PAGADOR_BASE_COMPLETA AS
-- The total is the base and the VAT, already in cents, added (the rounding
-- gives the double nearest to the cents). An invoice without lines counts 0;
-- one with a line that cannot be computed has no base, VAT or total.
SELECT X.*, jet_roundhalfaway(X.IMPORTE + X.IVA, 2) AS TOTAL
FROM (
    SELECT
        P.COD_EMPRESA, P.COD_CTO, P.TFACT_FACTPAG, P.ANYO_FACTPAG, P.NUMFACT_FACTPAG, P.LETRA_FACTPAG,
        P.NUMFACTUSU_FACTPAG, P.NUM_FACT, P.NIF_PAG, P.CODCONT_PAG, P.ESTADO_FACTPAG, P.FECEMI_FACTPAG,
        P.FECPRE_FACTPAG, P.FECVENC_FACTPAG, P.FECCOBR_FACTPAG, P.FORPAGO_FACTPAG, P.TIPOIVA_FACTPAG,
        P.ESTRECIBO_FACTPAG, P.PROXREM_FACTPAG, P.MODIF_FACTPAG, P.OBSV1_FACTPAG, P.COD_USU, P.ACUENTAIMP_FACTPAG,
        P.ACUENTADESC_FACTPAG, P.ACUENTAFORPAGO_FACTPAG,
        F.ANYO_FACT, F.COD_CEJER, F.TPERFACT_FACT, F.AÑOP_FACT, F.MES_FACT, F.FECINI_FACT, F.FECFIN_FACT,
        F.TIPONUMFACTUSUS_FACT, F.DESCRIPCION_FACT, F.ESTADO_FACT, F.FECEMI_FACT, F.EXENTOIVA_FACT, F.TIVA_FACT,
        F.TEXTEXENTOIVA_FACT, F.GENFACTUSUS_FACT, F.GENFACTCERO_FACT, F.NUMFACTCLI_FACT, F.NUMFACTPAG_FACT,
        F.PRECIOIVAINC_FACT, F.METODOFACTURA_FACT, F.TIPONUMFACT_FACT, F.TIPODOCUMENTOCLI_FACT,
        F.TIPODOCUMENTOUSU_FACT,
        M.NOMBRE_MES, M.NOMBRE_MESC, M.NOMBRE_MESC2,
        jet_concat(jet_concat(P.COD_CTO,
            CASE WHEN F.TIPONUMFACT_FACT = 4
                     THEN jet_concat(jet_concat(P.NUMFACT_FACTPAG, '/'), P.ANYO_FACTPAG)
                 WHEN F.TIPONUMFACT_FACT IN (2, 3)
                     THEN jet_concat(jet_concat(P.NUMFACT_FACTPAG, P.ANYO_FACTPAG), P.TFACT_FACTPAG)
                 ELSE jet_concat(jet_concat(P.TFACT_FACTPAG, P.ANYO_FACTPAG), P.NUMFACT_FACTPAG) END),
            CASE WHEN F.TIPONUMFACTUSUS_FACT IN (2, 3) THEN jet_concat(P.LETRA_FACTPAG, P.NUMFACTUSU_FACTPAG)
                 ELSE '' END) COLLATE JETTEXT AS NUMFACTUR,
        CASE WHEN F.TPERFACT_FACT = 1 THEN jet_concat(jet_concat(M.NOMBRE_MES, '/'), F.AÑOP_FACT)
             ELSE jet_concat('AÑO -> ', F.AÑOP_FACT) END COLLATE JETTEXT AS PERIODOFACT,
        (SELECT CASE WHEN COUNT(*) = 0 THEN 0.0
                     ELSE jet_sumlinebase(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, P.TIPOIVA_FACTPAG,
                                          F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) END
         FROM FACTURAS_PAGADORES_DETALLES AS D
         WHERE D.COD_EMPRESA = P.COD_EMPRESA AND D.COD_CTO = P.COD_CTO AND D.TFACT_FACTPAG = P.TFACT_FACTPAG
           AND D.ANYO_FACTPAG = P.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = P.NUMFACT_FACTPAG
           AND D.LETRA_FACTPAG = P.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = P.NUMFACTUSU_FACTPAG) AS IMPORTE,
        (SELECT CASE WHEN COUNT(*) = 0 THEN 0.0
                     ELSE jet_sumlinevat(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, P.TIPOIVA_FACTPAG,
                                          F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) END
         FROM FACTURAS_PAGADORES_DETALLES AS D
         WHERE D.COD_EMPRESA = P.COD_EMPRESA AND D.COD_CTO = P.COD_CTO AND D.TFACT_FACTPAG = P.TFACT_FACTPAG
           AND D.ANYO_FACTPAG = P.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = P.NUMFACT_FACTPAG
           AND D.LETRA_FACTPAG = P.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = P.NUMFACTUSU_FACTPAG) AS IVA
    FROM FACTURAS_PAGADORES AS P
    INNER JOIN FACTURACION AS F
        ON F.COD_EMPRESA = P.COD_EMPRESA AND F.COD_CTO = P.COD_CTO AND F.ANYO_FACT = P.ANYO_FACTPAG
       AND F.NUM_FACT = P.NUM_FACT
    LEFT JOIN MESES AS M ON M.N_MES = F.MES_FACT
) AS X;

-- ---------------------------------------------------------------------------
-- Printed payer invoices: one row per invoice with its company block
-- (levels 1 and 2 of the invoice report).

CREATE VIEW CONS_INF_FACTURASPAGADOR AS
SELECT
    B.COD_EMPRESA, E.LOGO, E.NOMBRE_EMPRESA, E.CIF_EMPRESA, E.DOMICILIO_EMPRESA, E.LOCALIDAD_EMPRESA,
    E.CP_EMPRESA, E.TIPODOMICILIO2_EMPRESA, E.DOMICILIO2_EMPRESA, E.LOCALIDAD2_EMPRESA, E.CP2_EMPRESA,
    E.PROVINCIA2_EMPRESA, E.TLF2_1_EMPR, E.TLF2_2_EMPR, E.FAX2_EMPR, E.REGMERC_EMPRESA, E.PIE,
    E.PROVINCIA_EMPRESA, E.PROV_EMPRESA, E.TFNOS_EMPR, E.TLF1_EMPRESA, E.TLF2_EMPRESA, E.FAX_EMPRESA,
    E.EMAIL_EMPRESA, E.WEB_EMPRESA,
    B.COD_CTO, B.AÑOP_FACT, B.ANYO_FACTPAG, B.NUMFACT_FACTPAG, B.LETRA_FACTPAG, B.NUMFACTUSU_FACTPAG,
    B.NUM_FACT, B.NUMFACTUR, B.NIF_PAG, CL.NOMBRE_CLIENTE,
    B.FECEMI_FACTPAG,
    jet_concat(jet_concat(jet_concat(PG.APELLIDO1_PAG,
        CASE WHEN PG.APELLIDO2_PAG = '' OR PG.APELLIDO2_PAG IS NULL THEN ''
             ELSE jet_concat(' ', PG.APELLIDO2_PAG) END), ', '), PG.NOMBRE_PAG) COLLATE JETTEXT AS PAGADOR,
    PG.DOMICILIO_PAG AS DOMICILIO_PAGO,
    PG.CP_PAG AS CP_PAGO,
    PG.LOCALIDAD_PAG AS LOCALIDAD_PAGO,
    PR.NOMBRE_PROVINCIA AS PROVINCIA_PAGO,
    B.DESCRIPCION_FACT, B.PERIODOFACT,
    jet_concat(B.TIPOIVA_FACTPAG, '%') AS TIPOIVA,
    CASE WHEN B.EXENTOIVA_FACT <> 0 THEN B.TEXTEXENTOIVA_FACT END AS TEXTOEXENTOIVA,
    FP.NOMBRE_FORPAGO,
    U.CCCPAG_USU AS CUENTA_PAG,
    -- The amount on account as stored (printed at its cents; a Null one as
    -- 0, as the windows count it); A_PAGAR counts it so. The column comes
    -- last in the sub-select, whose type the view's column takes (DOUBLE).
    B.FECVENC_FACTPAG,
    (SELECT 0.0 WHERE B.ACUENTAIMP_FACTPAG IS NULL
     UNION ALL SELECT B.ACUENTAIMP_FACTPAG WHERE B.ACUENTAIMP_FACTPAG IS NOT NULL) AS ACUENTAIMP_FACTPAG,
    B.ACUENTADESC_FACTPAG,
    jet_exactdiff(B.TOTAL, IFNULL(jet_cents(B.ACUENTAIMP_FACTPAG), 0)) AS A_PAGAR,
    B.IMPORTE, B.IVA, B.TOTAL
FROM CONS_FACTURAS_PAGADOR_BASE_COMPLETA AS B
LEFT JOIN CONS_INF_EMPRESA_ENCPIE AS E ON E.COD_EMPRESA = B.COD_EMPRESA
LEFT JOIN CONTRATOS AS C ON C.COD_EMPRESA = B.COD_EMPRESA AND C.COD_CTO = B.COD_CTO
LEFT JOIN CLIENTES AS CL ON CL.COD_EMPRESA = C.COD_EMPRESA AND CL.NIF_CLIENTE = C.NIF_CLIENTE
LEFT JOIN PAGADORES AS PG ON PG.COD_EMPRESA = B.COD_EMPRESA AND PG.COD_CTO = B.COD_CTO AND PG.NIF_PAG = B.NIF_PAG
LEFT JOIN PROVINCIAS AS PR ON PR.CODIGO_PROVINCIA = PG.PROVINCIA_PAG
LEFT JOIN FORMAPAGOS AS FP ON FP.COD_FORPAGO = B.FORPAGO_FACTPAG
LEFT JOIN USUARIOS AS U ON U.COD_EMPRESA = B.COD_EMPRESA AND U.COD_CTO = B.COD_CTO AND U.COD_USU = B.COD_USU
ORDER BY B.COD_EMPRESA, B.COD_CTO, B.ANYO_FACTPAG, B.NUMFACT_FACTPAG, B.LETRA_FACTPAG, B.NUMFACTUSU_FACTPAG;

-- ---------------------------------------------------------------------------
-- Lines of payer invoices: one row per line (invoice report levels 3 and 4,
-- run list level 3).

CREATE VIEW CONS_INF_FACTURASPAGADOR_DETALLES AS
SELECT
    D.COD_EMPRESA, D.COD_CTO, D.ANYO_FACTPAG, D.NUMFACT_FACTPAG, D.LETRA_FACTPAG, D.NUMFACTUSU_FACTPAG,
    D.COD_USU,
    jet_concat(jet_concat(jet_concat(U.APELLIDO1_USU,
        CASE WHEN U.APELLIDO2_USU = '' OR U.APELLIDO2_USU IS NULL THEN ''
             ELSE jet_concat(' ', U.APELLIDO2_USU) END), ', '), U.NOMBRE_USU) COLLATE JETTEXT AS USUARIO,
    P.NUM_FACT,
    D.NUNID_FACTPAGDET,
    jet_linebase(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, P.TIPOIVA_FACTPAG, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) AS IMPORTE,
    jet_linevat(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, P.TIPOIVA_FACTPAG, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) AS IVA,
    jet_linetotal(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, P.TIPOIVA_FACTPAG, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) AS TOTAL,
    D.COD_CONCEPTO, D.DESCRIPCION_FACTPAGDET,
    jet_linebase(D.PRECUNID_FACTPAGDET, 1, P.TIPOIVA_FACTPAG, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) AS PRECUNID_BASE,
    -- The line as priced, for the user's subtotal worked out exactly.
    D.PRECUNID_FACTPAGDET, P.TIPOIVA_FACTPAG, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT
FROM FACTURAS_PAGADORES_DETALLES AS D
INNER JOIN FACTURAS_PAGADORES AS P
    ON P.COD_EMPRESA = D.COD_EMPRESA AND P.COD_CTO = D.COD_CTO AND P.TFACT_FACTPAG = D.TFACT_FACTPAG
   AND P.ANYO_FACTPAG = D.ANYO_FACTPAG AND P.NUMFACT_FACTPAG = D.NUMFACT_FACTPAG
   AND P.LETRA_FACTPAG = D.LETRA_FACTPAG AND P.NUMFACTUSU_FACTPAG = D.NUMFACTUSU_FACTPAG
INNER JOIN FACTURACION AS F
    ON F.COD_EMPRESA = P.COD_EMPRESA AND F.COD_CTO = P.COD_CTO AND F.ANYO_FACT = P.ANYO_FACTPAG
   AND F.NUM_FACT = P.NUM_FACT
LEFT JOIN USUARIOS AS U ON U.COD_EMPRESA = D.COD_EMPRESA AND U.COD_CTO = D.COD_CTO AND U.COD_USU = D.COD_USU
ORDER BY D.COD_EMPRESA, D.COD_CTO, D.ANYO_FACTPAG, D.NUMFACT_FACTPAG, D.LETRA_FACTPAG, D.NUMFACTUSU_FACTPAG,
         D.COD_USU, D.ORDEN_FACTPAGDET, D.COD_CONCEPTO;

-- ---------------------------------------------------------------------------
-- Billing runs with their company block (level 1 of the run's invoice list).

CREATE VIEW CONS_INF_FACTURACION AS
SELECT
    F.COD_EMPRESA, F.COD_CTO, F.ANYO_FACT, F.NUM_FACT,
    E.NOMBRE_EMPRESA, E.CIF_EMPRESA, E.DOMICILIO_EMPRESA, E.LOCALIDAD_EMPRESA, E.CP_EMPRESA, E.PROV_EMPRESA,
    E.TFNOS_EMPR,
    CL.NOMBRE_CLIENTE,
    F.DESCRIPCION_FACT,
    CASE WHEN F.TPERFACT_FACT = 1 THEN jet_concat(jet_concat(M.NOMBRE_MES, '/'), F.AÑOP_FACT)
         ELSE jet_concat('AÑO -> ', F.AÑOP_FACT) END COLLATE JETTEXT AS PERIODOFACT,
    F.FECINI_FACT, F.FECFIN_FACT,
    F.TIVA_FACT AS TIPO_IVA,
    jet_concat(F.TIVA_FACT, '%') AS TIPOIVA,
    CASE WHEN F.EXENTOIVA_FACT <> 0 THEN F.TEXTEXENTOIVA_FACT END AS TEXTOEXENTOIVA
FROM FACTURACION AS F
LEFT JOIN CONS_INF_EMPRESA_ENCPIE AS E ON E.COD_EMPRESA = F.COD_EMPRESA
LEFT JOIN CONTRATOS AS C ON C.COD_EMPRESA = F.COD_EMPRESA AND C.COD_CTO = F.COD_CTO
LEFT JOIN CLIENTES AS CL ON CL.COD_EMPRESA = C.COD_EMPRESA AND CL.NIF_CLIENTE = C.NIF_CLIENTE
LEFT JOIN MESES AS M ON M.N_MES = F.MES_FACT
ORDER BY F.COD_EMPRESA, F.COD_CTO, F.ANYO_FACT, F.NUM_FACT;

-- ---------------------------------------------------------------------------
-- Payer invoices of a run (level 2 of the run's invoice list), with their
-- own figures for the run's totals.

CREATE VIEW CONS_INF_FACTURACION_FACTURASPAGADOR AS
SELECT
    B.COD_EMPRESA, B.COD_CTO, B.ANYO_FACT, B.NUM_FACT, B.NUMFACT_FACTPAG, B.LETRA_FACTPAG, B.NUMFACTUSU_FACTPAG,
    B.NUMFACTUR, B.FECEMI_FACTPAG,
    jet_concat(jet_concat(jet_concat(PG.APELLIDO1_PAG,
        CASE WHEN PG.APELLIDO2_PAG = '' OR PG.APELLIDO2_PAG IS NULL THEN ''
             ELSE jet_concat(' ', PG.APELLIDO2_PAG) END), ', '), PG.NOMBRE_PAG) COLLATE JETTEXT AS PAGADOR,
    B.NIF_PAG,
    FP.NOMBRE_FORPAGO,
    U.CCCPAG_USU AS CUENTA_PAG,
    B.IMPORTE, B.IVA, B.TOTAL
FROM CONS_FACTURAS_PAGADOR_BASE_COMPLETA AS B
LEFT JOIN PAGADORES AS PG ON PG.COD_EMPRESA = B.COD_EMPRESA AND PG.COD_CTO = B.COD_CTO AND PG.NIF_PAG = B.NIF_PAG
LEFT JOIN FORMAPAGOS AS FP ON FP.COD_FORPAGO = B.FORPAGO_FACTPAG
LEFT JOIN USUARIOS AS U ON U.COD_EMPRESA = B.COD_EMPRESA AND U.COD_CTO = B.COD_CTO AND U.COD_USU = B.COD_USU
ORDER BY B.COD_EMPRESA, B.COD_CTO, B.ANYO_FACTPAG, B.NUMFACT_FACTPAG, B.LETRA_FACTPAG, B.NUMFACTUSU_FACTPAG;

-- ---------------------------------------------------------------------------
-- Printed client invoices: one row per invoice with its company block.

CREATE VIEW CONS_INF_FACTURASCLIENTE AS
SELECT
    FC.COD_EMPRESA, E.LOGO, E.NOMBRE_EMPRESA, E.CIF_EMPRESA, E.DOMICILIO_EMPRESA, E.LOCALIDAD_EMPRESA,
    E.CP_EMPRESA, E.PROVINCIA_EMPRESA, E.PROV_EMPRESA, E.TFNOS_EMPR, E.TLF1_EMPRESA, E.TLF2_EMPRESA,
    E.FAX_EMPRESA, E.EMAIL_EMPRESA, E.WEB_EMPRESA, E.TIPODOMICILIO2_EMPRESA, E.DOMICILIO2_EMPRESA,
    E.LOCALIDAD2_EMPRESA, E.CP2_EMPRESA, E.PROVINCIA2_EMPRESA, E.TLF2_1_EMPR, E.TLF2_2_EMPR, E.FAX2_EMPR,
    E.REGMERC_EMPRESA,
    F.AÑOP_FACT,
    E.PIE, E.CCC_EMPRESA,
    CL.NOMBRE_CLIENTE,
    F.DESCRIPCION_FACT,
    CASE WHEN F.TPERFACT_FACT = 1 THEN jet_concat(jet_concat(M.NOMBRE_MES, '/'), F.AÑOP_FACT)
         ELSE jet_concat('AÑO -> ', F.AÑOP_FACT) END COLLATE JETTEXT AS PERIODOFACT,
    F.FECINI_FACT, F.FECFIN_FACT,
    FC.COD_CTO, FC.ANYO_FACTCLI, FC.NUMFACT_FACTCLI, FC.TFACT_FACTCLI, FC.NUM_FACT,
    jet_concat(FC.COD_CTO,
        CASE WHEN F.TIPONUMFACT_FACT = 4
                 THEN jet_concat(jet_concat(FC.NUMFACT_FACTCLI, '/'), FC.ANYO_FACTCLI)
             WHEN F.TIPONUMFACT_FACT IN (2, 3)
                 THEN jet_concat(jet_concat(FC.NUMFACT_FACTCLI, FC.ANYO_FACTCLI), FC.TFACT_FACTCLI)
             ELSE jet_concat(jet_concat(FC.TFACT_FACTCLI, FC.ANYO_FACTCLI), FC.NUMFACT_FACTCLI) END)
        COLLATE JETTEXT AS NUMFACTUR,
    FC.FECEMI_FACTCLI, FC.NIF_FACTCLI,
    F.PRECIOIVAINC_FACT,
    FC.NOTA_FACTCLI,
    CI.NOMBRE_CLIENTE AS PAGADOR,
    CI.DOMICILIO_CLIENTE AS DOMICILIO_ZONA,
    CI.LOCALIDAD_CLIENTE AS LOCALIDAD_ZONA,
    NULL AS NOMBRE_MUNICIPIO,
    CI.CP_CLIENTE AS CP_ZONA,
    PR.NOMBRE_PROVINCIA AS PROVINCIA_PAG,
    jet_concat(F.TIVA_FACT, '%') AS TIPOIVA,
    CASE WHEN F.EXENTOIVA_FACT <> 0 THEN F.TEXTEXENTOIVA_FACT END AS TEXTOEXENTOIVA,
    FP.NOMBRE_FORPAGO,
    CI.CCC_CLIENTE AS CUENTA_PAG,
    FC.FECVENC_FACTCLI,
    -- The invoice's base and VAT, as a payer invoice's: none when a line
    -- cannot be computed.
    (SELECT CASE WHEN COUNT(*) = 0 THEN 0.0
                 ELSE jet_sumlinebase(L.PRECUNID_FACTCLIDET, L.NUNID_FACTCLIDET, F.TIVA_FACT, F.EXENTOIVA_FACT,
                                      F.PRECIOIVAINC_FACT) END
     FROM FACTURAS_CLIENTES_DETALLES AS L
     WHERE L.COD_EMPRESA = FC.COD_EMPRESA AND L.COD_CTO = FC.COD_CTO AND L.TFACT_FACTCLI = FC.TFACT_FACTCLI
       AND L.ANYO_FACTCLI = FC.ANYO_FACTCLI AND L.NUMFACT_FACTCLI = FC.NUMFACT_FACTCLI) AS IMPORTE,
    (SELECT CASE WHEN COUNT(*) = 0 THEN 0.0
                 ELSE jet_sumlinevat(L.PRECUNID_FACTCLIDET, L.NUNID_FACTCLIDET, F.TIVA_FACT, F.EXENTOIVA_FACT,
                                     F.PRECIOIVAINC_FACT) END
     FROM FACTURAS_CLIENTES_DETALLES AS L
     WHERE L.COD_EMPRESA = FC.COD_EMPRESA AND L.COD_CTO = FC.COD_CTO AND L.TFACT_FACTCLI = FC.TFACT_FACTCLI
       AND L.ANYO_FACTCLI = FC.ANYO_FACTCLI AND L.NUMFACT_FACTCLI = FC.NUMFACT_FACTCLI) AS IVA
FROM FACTURAS_CLIENTES AS FC
INNER JOIN FACTURACION AS F
    ON F.COD_EMPRESA = FC.COD_EMPRESA AND F.COD_CTO = FC.COD_CTO AND F.ANYO_FACT = FC.ANYO_FACTCLI
   AND F.NUM_FACT = FC.NUM_FACT
LEFT JOIN CONS_INF_EMPRESA_ENCPIE AS E ON E.COD_EMPRESA = FC.COD_EMPRESA
LEFT JOIN CONTRATOS AS C ON C.COD_EMPRESA = FC.COD_EMPRESA AND C.COD_CTO = FC.COD_CTO
LEFT JOIN CLIENTES AS CL ON CL.COD_EMPRESA = C.COD_EMPRESA AND CL.NIF_CLIENTE = C.NIF_CLIENTE
LEFT JOIN CLIENTES AS CI ON CI.COD_EMPRESA = FC.COD_EMPRESA AND CI.NIF_CLIENTE = FC.NIF_FACTCLI
LEFT JOIN PROVINCIAS AS PR ON PR.CODIGO_PROVINCIA = CI.PROVINCIA_CLIENTE
LEFT JOIN FORMAPAGOS AS FP ON FP.COD_FORPAGO = C.FORPAG_CTO
LEFT JOIN MESES AS M ON M.N_MES = F.MES_FACT
ORDER BY FC.COD_EMPRESA, FC.COD_CTO, FC.ANYO_FACTCLI, FC.NUMFACT_FACTCLI, FC.TFACT_FACTCLI;

-- ---------------------------------------------------------------------------
-- Lines of client invoices, by dining room.

CREATE VIEW CONS_INF_FACTURASCLIENTE_DETALLES AS
SELECT
    L.COD_EMPRESA, L.COD_CTO, L.ANYO_FACTCLI, FC.NUM_FACT, L.NUMFACT_FACTCLI, FC.NIF_FACTCLI,
    L.COMEDOR_FACTCLIDET AS COMEDOR,
    L.TFACT_FACTCLI,
    L.NUNID_FACTCLIDET,
    jet_linebase(L.PRECUNID_FACTCLIDET, L.NUNID_FACTCLIDET, F.TIVA_FACT, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) AS IMPORTE,
    jet_linevat(L.PRECUNID_FACTCLIDET, L.NUNID_FACTCLIDET, F.TIVA_FACT, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) AS IVA,
    jet_linetotal(L.PRECUNID_FACTCLIDET, L.NUNID_FACTCLIDET, F.TIVA_FACT, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) AS TOTAL,
    L.COD_CONCEPTO, L.DESCRIPCION_FACTCLIDET,
    jet_linebase(L.PRECUNID_FACTCLIDET, 1, F.TIVA_FACT, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) AS PRECUNID_BASE,
    -- The line as priced, for the dining room's subtotal worked out exactly.
    L.PRECUNID_FACTCLIDET, F.TIVA_FACT, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT
FROM FACTURAS_CLIENTES_DETALLES AS L
INNER JOIN FACTURAS_CLIENTES AS FC
    ON FC.COD_EMPRESA = L.COD_EMPRESA AND FC.COD_CTO = L.COD_CTO AND FC.TFACT_FACTCLI = L.TFACT_FACTCLI
   AND FC.ANYO_FACTCLI = L.ANYO_FACTCLI AND FC.NUMFACT_FACTCLI = L.NUMFACT_FACTCLI
INNER JOIN FACTURACION AS F
    ON F.COD_EMPRESA = FC.COD_EMPRESA AND F.COD_CTO = FC.COD_CTO AND F.ANYO_FACT = FC.ANYO_FACTCLI
   AND F.NUM_FACT = FC.NUM_FACT
ORDER BY L.COD_EMPRESA, L.COD_CTO, L.ANYO_FACTCLI, L.NUMFACT_FACTCLI, L.TFACT_FACTCLI,
         L.COMEDOR_FACTCLIDET, L.ORDEN_FACTCLIDET;

-- ---------------------------------------------------------------------------
-- Yearly summaries: one row per payer invoice with its total (VAT included).
-- A summary asks for one contract's year: the runs of that year come first
-- (CROSS JOIN keeps them outside, found by FACTURACION_AÑOP_FACT), then each
-- run's invoices by the run's index, never the contract's whole history.
-- The company, contract and year are the run's.

CREATE VIEW CONS_INF_FACTURACION_TOTALES AS
SELECT
    R.COD_EMPRESA, E.NOMBRE_EMPRESA, CL.NOMBRE_CLIENTE, R.COD_CTO, R.AÑOP_FACT, B.TOTAL, B.NOMBRE_MESC2
FROM FACTURACION AS R
CROSS JOIN CONS_FACTURAS_PAGADOR_BASE_COMPLETA AS B
    ON B.COD_EMPRESA = R.COD_EMPRESA AND B.COD_CTO = R.COD_CTO AND B.ANYO_FACTPAG = R.ANYO_FACT
   AND B.NUM_FACT = R.NUM_FACT
LEFT JOIN EMPRESAS AS E ON E.COD_EMPRESA = B.COD_EMPRESA
LEFT JOIN CONTRATOS AS C ON C.COD_EMPRESA = B.COD_EMPRESA AND C.COD_CTO = B.COD_CTO
LEFT JOIN CLIENTES AS CL ON CL.COD_EMPRESA = C.COD_EMPRESA AND CL.NIF_CLIENTE = C.NIF_CLIENTE;

CREATE VIEW CONS_INF_FACTURASPAGADORCONIMPORTES AS
SELECT
    R.COD_EMPRESA, E.NOMBRE_EMPRESA, CL.NOMBRE_CLIENTE, R.COD_CTO, R.AÑOP_FACT, B.ANYO_FACTPAG, B.MES_FACT,
    B.DESCRIPCION_FACT, B.PERIODOFACT, B.NUM_FACT, B.TOTAL, EF.LIT_ESTADOFACT
FROM FACTURACION AS R
CROSS JOIN CONS_FACTURAS_PAGADOR_BASE_COMPLETA AS B
    ON B.COD_EMPRESA = R.COD_EMPRESA AND B.COD_CTO = R.COD_CTO AND B.ANYO_FACTPAG = R.ANYO_FACT
   AND B.NUM_FACT = R.NUM_FACT
LEFT JOIN EMPRESAS AS E ON E.COD_EMPRESA = B.COD_EMPRESA
LEFT JOIN CONTRATOS AS C ON C.COD_EMPRESA = B.COD_EMPRESA AND C.COD_CTO = B.COD_CTO
LEFT JOIN CLIENTES AS CL ON CL.COD_EMPRESA = C.COD_EMPRESA AND CL.NIF_CLIENTE = C.NIF_CLIENTE
LEFT JOIN ESTADOS_FACTURAS AS EF ON EF.COD_ESTADOFACT = B.ESTADO_FACTPAG;

-- The monthly totals of the summary chart.
CREATE VIEW CONS_INF_FACTURACION_TOTALES_AÑOMESES AS
SELECT R.COD_EMPRESA, R.COD_CTO, R.AÑOP_FACT, B.MES_FACT, jet_sum(B.TOTAL) AS TOTAL
FROM FACTURACION AS R
CROSS JOIN CONS_FACTURAS_PAGADOR_BASE_COMPLETA AS B
    ON B.COD_EMPRESA = R.COD_EMPRESA AND B.COD_CTO = R.COD_CTO AND B.ANYO_FACTPAG = R.ANYO_FACT
   AND B.NUM_FACT = R.NUM_FACT
WHERE B.MES_FACT BETWEEN 1 AND 12
GROUP BY R.COD_EMPRESA, R.COD_CTO, R.AÑOP_FACT, B.MES_FACT;

-- ---------------------------------------------------------------------------
-- Payer-invoice lines, each with the amount of its invoice's lines before it
-- in line order: what the lines export shares out. Every line has one place
-- in that order, whatever the orders hold: ORDEN_FACTPAGDET (a Null order
-- first), then the concept (a Null one first), then the line's row
-- (FILA_FACTPAGDET), as the export lists them. No order repeats within an
-- invoice (the table's unique key), so before a line with an order come
-- those with a lower one, read as a range of that key's index, and every
-- line without one; before a line without an order come only those without
-- one, by concept and row.

CREATE VIEW CONS_FACTURAS_PAGADORES_DETALLES_ANTERIOR AS
SELECT D.*, D.rowid AS FILA_FACTPAGDET,
    (SELECT jet_sumlineamount(A.PRECUNID_FACTPAGDET, A.NUNID_FACTPAGDET)
     FROM (SELECT E.PRECUNID_FACTPAGDET, E.NUNID_FACTPAGDET
           FROM FACTURAS_PAGADORES_DETALLES AS E
           WHERE E.COD_EMPRESA = D.COD_EMPRESA AND E.COD_CTO = D.COD_CTO AND E.TFACT_FACTPAG = D.TFACT_FACTPAG
             AND E.ANYO_FACTPAG = D.ANYO_FACTPAG AND E.NUMFACT_FACTPAG = D.NUMFACT_FACTPAG
             AND E.LETRA_FACTPAG = D.LETRA_FACTPAG AND E.NUMFACTUSU_FACTPAG = D.NUMFACTUSU_FACTPAG
             AND E.ORDEN_FACTPAGDET < D.ORDEN_FACTPAGDET
           UNION ALL
           SELECT E.PRECUNID_FACTPAGDET, E.NUNID_FACTPAGDET
           FROM FACTURAS_PAGADORES_DETALLES AS E
           WHERE E.COD_EMPRESA = D.COD_EMPRESA AND E.COD_CTO = D.COD_CTO AND E.TFACT_FACTPAG = D.TFACT_FACTPAG
             AND E.ANYO_FACTPAG = D.ANYO_FACTPAG AND E.NUMFACT_FACTPAG = D.NUMFACT_FACTPAG
             AND E.LETRA_FACTPAG = D.LETRA_FACTPAG AND E.NUMFACTUSU_FACTPAG = D.NUMFACTUSU_FACTPAG
             AND E.ORDEN_FACTPAGDET IS NULL
             AND (D.ORDEN_FACTPAGDET IS NOT NULL
                  OR (E.COD_CONCEPTO IS NOT NULL, IFNULL(E.COD_CONCEPTO, '') COLLATE JETTEXT, E.rowid)
                     < (D.COD_CONCEPTO IS NOT NULL, IFNULL(D.COD_CONCEPTO, '') COLLATE JETTEXT, D.rowid))) AS A)
        AS IMPORTE_ANTERIOR
FROM FACTURAS_PAGADORES_DETALLES AS D;

-- ---------------------------------------------------------------------------
-- Spreadsheet export of a run's lines. The column order is the file's: the
-- last four are the filter columns, not written. The run's lines are found
-- through its invoices (CROSS JOIN keeps that order), not through the
-- contract's every line. L is an empty SELECT and the lines' SELECT joined
-- by UNION ALL, which keeps SQLite from merging it into the outer query (a
-- compound subquery of a join is not merged), where IMPORTE_ANTERIOR, read
-- by three columns, would be worked out three times for each line: L's rows
-- are made one at a time as the outer query reads them, none kept, and the
-- run's filter still reaches inside it. L's columns take their names and
-- text comparison from the empty SELECT, their declared types from the
-- lines' one.

CREATE VIEW CONS_FACTURAS_PAGADORES_DETALLES_EXPORT AS
SELECT
    L.FECEMI_FACTPAG AS DATA,
    L.NUMFACTUR AS NUM_FACTURA,
    L.DESCRIPCION_FACTPAGDET AS CONCEPTO,
    jet_concat(jet_concat(jet_concat(jet_concat(PG.NOMBRE_PAG, ' '), PG.APELLIDO1_PAG), ' '), PG.APELLIDO2_PAG)
        AS CLIENTE,
    jet_linesharebase(L.PRECUNID_FACTPAGDET, L.NUNID_FACTPAGDET, L.TIPOIVA_FACTPAG, L.EXENTOIVA_FACT,
        L.PRECIOIVAINC_FACT, L.IMPORTE_ANTERIOR) AS IMPORTE,
    jet_linesharevat(L.PRECUNID_FACTPAGDET, L.NUNID_FACTPAGDET, L.TIPOIVA_FACTPAG, L.EXENTOIVA_FACT,
        L.PRECIOIVAINC_FACT, L.IMPORTE_ANTERIOR) AS IVE,
    T.Lit_Iva AS TIPO_IVE,
    jet_linesharetotal(L.PRECUNID_FACTPAGDET, L.NUNID_FACTPAGDET, L.TIPOIVA_FACTPAG, L.EXENTOIVA_FACT,
        L.PRECIOIVAINC_FACT, L.IMPORTE_ANTERIOR) AS TOTAL,
    L.FECCOBR_FACTPAG AS "DATA COBRO",
    CASE WHEN FP.GRECIBO_FORPAGO <> 0 THEN 'BANCO' ELSE 'CAIXA' END AS COBRO_POR,
    L.COD_CTO AS PROXECTO,
    L.COD_EMPRESA, L.COD_CTO, L.ANYO_FACT, L.NUM_FACT
FROM (SELECT
          NULL COLLATE JETTEXT AS COD_EMPRESA, NULL COLLATE JETTEXT AS COD_CTO, NULL COLLATE JETTEXT AS ANYO_FACT,
          NULL COLLATE JETTEXT AS NUM_FACT, NULL AS FECEMI_FACTPAG, NULL COLLATE JETTEXT AS NUMFACTUR,
          NULL AS FECCOBR_FACTPAG, NULL COLLATE JETTEXT AS NIF_PAG, NULL COLLATE JETTEXT AS FORPAGO_FACTPAG,
          NULL AS TIPOIVA_FACTPAG, NULL AS EXENTOIVA_FACT, NULL AS PRECIOIVAINC_FACT,
          NULL COLLATE JETTEXT AS ANYO_FACTPAG, NULL COLLATE JETTEXT AS NUMFACT_FACTPAG,
          NULL COLLATE JETTEXT AS LETRA_FACTPAG, NULL COLLATE JETTEXT AS NUMFACTUSU_FACTPAG, NULL AS ORDEN_FACTPAGDET,
          NULL COLLATE JETTEXT AS COD_CONCEPTO, NULL AS FILA_FACTPAGDET, NULL COLLATE JETTEXT AS DESCRIPCION_FACTPAGDET,
          NULL AS PRECUNID_FACTPAGDET, NULL AS NUNID_FACTPAGDET, NULL AS IMPORTE_ANTERIOR
      WHERE 0
      UNION ALL
      SELECT
          B.COD_EMPRESA, B.COD_CTO, B.ANYO_FACT, B.NUM_FACT, B.FECEMI_FACTPAG, B.NUMFACTUR, B.FECCOBR_FACTPAG,
          B.NIF_PAG, B.FORPAGO_FACTPAG, B.TIPOIVA_FACTPAG, B.EXENTOIVA_FACT, B.PRECIOIVAINC_FACT,
          D.ANYO_FACTPAG, D.NUMFACT_FACTPAG, D.LETRA_FACTPAG, D.NUMFACTUSU_FACTPAG, D.ORDEN_FACTPAGDET,
          D.COD_CONCEPTO, D.FILA_FACTPAGDET, D.DESCRIPCION_FACTPAGDET, D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET,
          D.IMPORTE_ANTERIOR
      FROM CONS_FACTURAS_PAGADOR_BASE_COMPLETA AS B
      CROSS JOIN CONS_FACTURAS_PAGADORES_DETALLES_ANTERIOR AS D
          ON B.COD_EMPRESA = D.COD_EMPRESA AND B.COD_CTO = D.COD_CTO AND B.TFACT_FACTPAG = D.TFACT_FACTPAG
         AND B.ANYO_FACTPAG = D.ANYO_FACTPAG AND B.NUMFACT_FACTPAG = D.NUMFACT_FACTPAG
         AND B.LETRA_FACTPAG = D.LETRA_FACTPAG AND B.NUMFACTUSU_FACTPAG = D.NUMFACTUSU_FACTPAG) AS L
LEFT JOIN TIPOS_IVA AS T ON T.Tipo_Iva = L.TIPOIVA_FACTPAG
LEFT JOIN PAGADORES AS PG ON PG.COD_EMPRESA = L.COD_EMPRESA AND PG.COD_CTO = L.COD_CTO AND PG.NIF_PAG = L.NIF_PAG
LEFT JOIN FORMAPAGOS AS FP ON FP.COD_FORPAGO = L.FORPAGO_FACTPAG
ORDER BY L.COD_CTO, L.ANYO_FACTPAG, L.NUMFACT_FACTPAG, L.LETRA_FACTPAG, L.NUMFACTUSU_FACTPAG, L.ORDEN_FACTPAGDET,
         L.COD_CONCEPTO, L.FILA_FACTPAGDET;

-- ---------------------------------------------------------------------------
-- Remittance of one run: one row per qualifying invoice, its receipt lines
-- added up. The address columns are the service user's.

CREATE VIEW "CONS_RECIBO_DETALLES-AGRUPADO" AS
SELECT
    B.COD_EMPRESA, B.COD_CTO, B.ANYO_FACTPAG, B.NUM_FACT,
    -- As the invoice's total: base and VAT of the receipt's lines, each
    -- rounded to cents, added. The lines are found by the invoice's key.
    (SELECT jet_roundhalfaway(jet_sumlinebase(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, B.TIPOIVA_FACTPAG, B.EXENTOIVA_FACT, B.PRECIOIVAINC_FACT)
                              + jet_sumlinevat(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, B.TIPOIVA_FACTPAG, B.EXENTOIVA_FACT, B.PRECIOIVAINC_FACT), 2)
     FROM FACTURAS_PAGADORES_DETALLES AS D
     WHERE D.COD_EMPRESA = B.COD_EMPRESA AND D.COD_CTO = B.COD_CTO AND D.TFACT_FACTPAG = B.TFACT_FACTPAG
       AND D.ANYO_FACTPAG = B.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = B.NUMFACT_FACTPAG
       AND D.LETRA_FACTPAG = B.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = B.NUMFACTUSU_FACTPAG
       AND D.NORECIBO_FACTPAGDET = 0) AS IMP,
    B.ACUENTAIMP_FACTPAG, B.ACUENTADESC_FACTPAG,
    B.NIF_PAG,
    jet_concat(jet_concat(jet_concat(PG.APELLIDO1_PAG,
        CASE WHEN PG.APELLIDO2_PAG = '' OR PG.APELLIDO2_PAG IS NULL THEN ''
             ELSE jet_concat(' ', PG.APELLIDO2_PAG) END), ', '), PG.NOMBRE_PAG) COLLATE JETTEXT AS TITULARDOM,
    U.CCCPAG_USU AS CCC_PAG,
    PG.CODCONT_PAG,
    B.DESCRIPCION_FACT,
    jet_concat(jet_concat(jet_concat(jet_concat(jet_concat('FACT.Nº', B.NUMFACTUR), ' - '), B.NOMBRE_MESC), '/'),
        B.AÑOP_FACT) AS CONCEPTO_REC,
    U.DOMICILIO_USU AS DOMICILIO_PAG,
    MU.NOMBRE_MUNICIPIO AS PLAZA,
    U.CP_USU AS CP_PAG,
    B.TFACT_FACTPAG, B.NUMFACT_FACTPAG, B.LETRA_FACTPAG, B.NUMFACTUSU_FACTPAG
FROM CONS_FACTURAS_PAGADOR_BASE_COMPLETA AS B
LEFT JOIN PAGADORES AS PG ON PG.COD_EMPRESA = B.COD_EMPRESA AND PG.COD_CTO = B.COD_CTO AND PG.NIF_PAG = B.NIF_PAG
LEFT JOIN USUARIOS AS U ON U.COD_EMPRESA = B.COD_EMPRESA AND U.COD_CTO = B.COD_CTO AND U.COD_USU = B.COD_USU
LEFT JOIN MUNICIPIOS AS MU ON MU.COD_MUNICIPIO = U.MUNICIPIO_USU
WHERE B.ESTADO_FACTPAG IN ('EM', 'PR', 'VE')
  AND B.FORPAGO_FACTPAG = 'AC'
  AND B.ESTRECIBO_FACTPAG IN ('PE', 'D1', 'D2', 'D3')
  AND B.PROXREM_FACTPAG <> 0
  AND EXISTS (SELECT 1 FROM FACTURAS_PAGADORES_DETALLES AS D
              WHERE D.COD_EMPRESA = B.COD_EMPRESA AND D.COD_CTO = B.COD_CTO AND D.TFACT_FACTPAG = B.TFACT_FACTPAG
                AND D.ANYO_FACTPAG = B.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = B.NUMFACT_FACTPAG
                AND D.LETRA_FACTPAG = B.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = B.NUMFACTUSU_FACTPAG
                AND D.NORECIBO_FACTPAGDET = 0)
-- One row per invoice, its lines added up in the subquery: a condition on
-- the company, contract, year or run reaches the invoices' WHERE, so SQLite
-- reads only the run's invoices, through its index, and another run's
-- invoices are never added up (a text in one of them cannot stop this run's
-- remittance).
ORDER BY B.COD_EMPRESA, B.COD_CTO, B.ANYO_FACTPAG, B.NUMFACT_FACTPAG, B.LETRA_FACTPAG, B.NUMFACTUSU_FACTPAG,
         B.TFACT_FACTPAG;

-- ---------------------------------------------------------------------------
-- Service-user list: one row per service user with the counts and sums of
-- the user's concepts.

CREATE VIEW CONS_INF_USUARIOS_BASE AS
SELECT
    U.COD_EMPRESA, U.COD_CTO, CL.NOMBRE_CLIENTE, E.NOMBRE_EMPRESA, C.OBJ_CTO,
    jet_concat(jet_concat(jet_concat(PG.APELLIDO1_PAG,
        CASE WHEN PG.APELLIDO2_PAG = '' OR PG.APELLIDO2_PAG IS NULL THEN ''
             ELSE jet_concat(' ', PG.APELLIDO2_PAG) END), ', '), PG.NOMBRE_PAG) COLLATE JETTEXT AS PAGADOR,
    U.NIF_PAG, PG.TLF1_PAG, PG.TLF2_PAG,
    jet_concat(jet_concat(jet_concat(U.APELLIDO1_USU,
        CASE WHEN U.APELLIDO2_USU = '' OR U.APELLIDO2_USU IS NULL THEN ''
             ELSE jet_concat(' ', U.APELLIDO2_USU) END), ', '), U.NOMBRE_USU) COLLATE JETTEXT AS USUARIO,
    U.NIF_USU, U.FNAC_USU, U.TLF1_USU, U.TLF2_USU, U.FALTA_USU,
    CASE WHEN U.EST_USU = 'A' THEN 'ALTA' ELSE 'BAJA' END AS ESTADOUSU,
    (SELECT U.FBAJA_USU WHERE U.EST_USU = 'B') AS FBAJAUSU,
    MB.LIT_MOTBAJA AS MOTIVOBAJAUSU,
    U.PERFIL_USU, U.MARCA1_USU, U.FORPAGO_USU, FP.NOMBRE_FORPAGO, U.CCCPAG_USU, U.ACUENTAIMP_USU,
    U.ACUENTADESC_USU,
    COUNT(UC.COD_CONCEPTO) AS CuentaDeCOD_CONCEPTO,
    jet_sum(UC.NUNID_CONCEPTOUSU) AS SumaDeNUNID_CONCEPTOUSU,
    jet_sum(jet_lineamount(CO.PRECIO_CONCEPTO, UC.NUNID_CONCEPTOUSU)) AS IMPORTE,
    U.EST_USU, U.FBAJA_USU
FROM USUARIOS AS U
INNER JOIN PAGADORES AS PG ON PG.COD_EMPRESA = U.COD_EMPRESA AND PG.COD_CTO = U.COD_CTO AND PG.NIF_PAG = U.NIF_PAG
INNER JOIN CONTRATOS AS C ON C.COD_EMPRESA = U.COD_EMPRESA AND C.COD_CTO = U.COD_CTO
INNER JOIN CLIENTES AS CL ON CL.COD_EMPRESA = C.COD_EMPRESA AND CL.NIF_CLIENTE = C.NIF_CLIENTE
INNER JOIN EMPRESAS AS E ON E.COD_EMPRESA = CL.COD_EMPRESA
LEFT JOIN USUARIOS_MOTIVOSBAJA AS MB
    ON MB.COD_EMPRESA = U.COD_EMPRESA AND MB.COD_CTO = U.COD_CTO AND MB.COD_MOTBAJA = U.COD_MOTBAJA
   AND U.EST_USU = 'B'
LEFT JOIN FORMAPAGOS AS FP ON FP.COD_FORPAGO = U.FORPAGO_USU
LEFT JOIN USUARIOS_CONCEPTOS AS UC ON UC.COD_EMPRESA = U.COD_EMPRESA AND UC.COD_CTO = U.COD_CTO AND UC.COD_USU = U.COD_USU
LEFT JOIN CONCEPTOS AS CO
    ON CO.COD_EMPRESA = UC.COD_EMPRESA AND CO.COD_CTO = UC.COD_CTO AND CO.COD_CONCEPTO = UC.COD_CONCEPTO
GROUP BY U.COD_EMPRESA, U.COD_CTO, U.COD_USU;

CREATE VIEW CONS_INF_USUARIOS_GENERAL AS
SELECT
    COD_EMPRESA, COD_CTO, NOMBRE_CLIENTE, NOMBRE_EMPRESA, OBJ_CTO, PAGADOR, NIF_PAG, TLF1_PAG, TLF2_PAG, USUARIO,
    NIF_USU, FNAC_USU, TLF1_USU, TLF2_USU, FALTA_USU, ESTADOUSU, FBAJAUSU, MOTIVOBAJAUSU, PERFIL_USU, MARCA1_USU,
    FORPAGO_USU, NOMBRE_FORPAGO, CCCPAG_USU, ACUENTAIMP_USU, ACUENTADESC_USU, CuentaDeCOD_CONCEPTO,
    SumaDeNUNID_CONCEPTOUSU, IMPORTE
FROM CONS_INF_USUARIOS_BASE
ORDER BY COD_EMPRESA, COD_CTO, USUARIO;

-- ---------------------------------------------------------------------------
-- Payer lists: one row per payer.

CREATE VIEW CONS_INF_PAGADORES_BASE AS
SELECT
    E.NOMBRE_EMPRESA, CL.NOMBRE_CLIENTE, C.OBJ_CTO, PG.COD_EMPRESA, PG.COD_CTO, PG.NIF_PAG, PG.CODCONT_PAG,
    jet_concat(jet_concat(jet_concat(PG.APELLIDO1_PAG,
        CASE WHEN PG.APELLIDO2_PAG = '' OR PG.APELLIDO2_PAG IS NULL THEN ''
             ELSE jet_concat(' ', PG.APELLIDO2_PAG) END), ', '), PG.NOMBRE_PAG) COLLATE JETTEXT AS PAGADOR,
    PG.DOMICILIO_PAG, PG.LOCALIDAD_PAG, PG.MUNICIPIO_PAG, MU.NOMBRE_MUNICIPIO, PG.CP_PAG, PG.PROVINCIA_PAG,
    PR.NOMBRE_PROVINCIA, PG.TLF1_PAG, PG.TLF2_PAG, PG.EMAIL_PAG, PG.MARCA1_PAG, PG.OBSV1_PAG
FROM PAGADORES AS PG
INNER JOIN CONTRATOS AS C ON C.COD_EMPRESA = PG.COD_EMPRESA AND C.COD_CTO = PG.COD_CTO
INNER JOIN CLIENTES AS CL ON CL.COD_EMPRESA = C.COD_EMPRESA AND CL.NIF_CLIENTE = C.NIF_CLIENTE
INNER JOIN EMPRESAS AS E ON E.COD_EMPRESA = CL.COD_EMPRESA
LEFT JOIN MUNICIPIOS AS MU ON MU.COD_MUNICIPIO = PG.MUNICIPIO_PAG
LEFT JOIN PROVINCIAS AS PR ON PR.CODIGO_PROVINCIA = PG.PROVINCIA_PAG;

CREATE VIEW CONS_INF_PAGADORES_GENERAL AS
SELECT * FROM CONS_INF_PAGADORES_BASE
ORDER BY COD_EMPRESA, COD_CTO, PAGADOR;

-- The payer level of the payers-with-users list: the rows above.
CREATE VIEW CONS_INF_PAGADORES_CONUSUARIOS AS
SELECT * FROM CONS_INF_PAGADORES_GENERAL
ORDER BY COD_EMPRESA, COD_CTO, PAGADOR;

-- The user level of the payers-with-users list, related to its payer by
-- COD_EMPRESA, COD_CTO and NIF_PAG.
CREATE VIEW CONS_INF_USUARIOS_PARAPAGADORES AS
SELECT
    U.COD_EMPRESA, U.COD_CTO, U.NIF_PAG, U.COD_USU,
    jet_concat(jet_concat(jet_concat(U.APELLIDO1_USU,
        CASE WHEN U.APELLIDO2_USU = '' OR U.APELLIDO2_USU IS NULL THEN ''
             ELSE jet_concat(' ', U.APELLIDO2_USU) END), ', '), U.NOMBRE_USU) COLLATE JETTEXT AS USUARIO,
    U.FALTA_USU, U.EST_USU,
    CASE WHEN U.EST_USU = 'A' THEN 'ALTA' ELSE 'BAJA' END AS ESTADOUSU,
    U.FBAJA_USU,
    (SELECT U.FBAJA_USU WHERE U.EST_USU = 'B') AS FBAJAUSU,
    U.COD_MOTBAJA,
    MB.LIT_MOTBAJA AS MOTIVOBAJAUSU,
    U.FNAC_USU, U.NSS_USU,
    CASE WHEN U.SEXO_USU = '1' THEN 'HOMBRE' ELSE 'MUJER' END AS SEXOUSU,
    U.TLF1_USU, U.TLF2_USU, U.MARCA1_USU, U.FORPAGO_USU, FP.NOMBRE_FORPAGO, U.CCCPAG_USU, U.ACUENTAIMP_USU,
    U.ACUENTADESC_USU,
    COUNT(UC.COD_CONCEPTO) AS CuentaDeCOD_CONCEPTO,
    jet_sum(UC.NUNID_CONCEPTOUSU) AS SumaDeNUNID_CONCEPTOUSU,
    jet_sum(jet_lineamount(CO.PRECIO_CONCEPTO, UC.NUNID_CONCEPTOUSU)) AS IMP_TOTAL
FROM USUARIOS AS U
LEFT JOIN USUARIOS_MOTIVOSBAJA AS MB
    ON MB.COD_EMPRESA = U.COD_EMPRESA AND MB.COD_CTO = U.COD_CTO AND MB.COD_MOTBAJA = U.COD_MOTBAJA
   AND U.EST_USU = 'B'
LEFT JOIN FORMAPAGOS AS FP ON FP.COD_FORPAGO = U.FORPAGO_USU
LEFT JOIN USUARIOS_CONCEPTOS AS UC ON UC.COD_EMPRESA = U.COD_EMPRESA AND UC.COD_CTO = U.COD_CTO AND UC.COD_USU = U.COD_USU
LEFT JOIN CONCEPTOS AS CO
    ON CO.COD_EMPRESA = UC.COD_EMPRESA AND CO.COD_CTO = UC.COD_CTO AND CO.COD_CONCEPTO = UC.COD_CONCEPTO
GROUP BY U.COD_EMPRESA, U.COD_CTO, U.COD_USU
ORDER BY USUARIO;

-- ---------------------------------------------------------------------------
-- Lists of the windows.

-- Billing runs with their display number and month.
CREATE VIEW CONS_FACTURACIONLISTA AS
SELECT
    F.COD_EMPRESA, F.COD_CTO, F.ANYO_FACT, F.NUM_FACT,
    jet_concat(jet_concat(jet_concat(F.COD_CTO, 'FACT'), F.ANYO_FACT), F.NUM_FACT) COLLATE JETTEXT AS NUMERO_FACT,
    F.AÑOP_FACT,
    jet_concat(jet_concat(jet_format(M.N_MES, '00'), '-'), M.NOMBRE_MES) AS NUMNOMBRE_MES,
    F.ESTADO_FACT, F.FECEMI_FACT, F.TIVA_FACT, F.GENFACTUSUS_FACT
FROM MESES AS M
INNER JOIN FACTURACION AS F ON M.N_MES = F.MES_FACT
ORDER BY NUMERO_FACT;

-- The twelve months with their list text (" 01  - ENERO").
CREATE VIEW CONS_MESES AS
SELECT
    N_MES, NOMBRE_MES, NOMBRE_MESC, NOMBRE_MESC2,
    jet_concat(jet_concat(jet_format(N_MES, ' 00 '), ' - '), NOMBRE_MES) AS NOMBRE2_MES
FROM MESES
WHERE N_MES <> 0
ORDER BY N_MES;

-- States a service user may take.
CREATE VIEW CONS_ESTADOS AS
SELECT COD_ESTADO, LIT_ESTADO
FROM ESTADOS
WHERE COD_ESTADO <> 'P';

-- Contracts with their client's name.
CREATE VIEW CONS_CONTRATOS AS
SELECT CLIENTES.NOMBRE_CLIENTE, CONTRATOS.*
FROM CLIENTES
INNER JOIN CONTRATOS ON CLIENTES.NIF_CLIENTE = CONTRATOS.NIF_CLIENTE AND CLIENTES.COD_EMPRESA = CONTRATOS.COD_EMPRESA;

-- Service users with their full name and the texts of their codes.
CREATE VIEW CONS_USUARIOS AS
SELECT
    U.*,
    jet_concat(jet_concat(jet_concat(U.APELLIDO1_USU,
        CASE WHEN U.APELLIDO2_USU = '' OR U.APELLIDO2_USU IS NULL THEN ''
             ELSE jet_concat(' ', U.APELLIDO2_USU) END), ', '), U.NOMBRE_USU) COLLATE JETTEXT AS USUARIO,
    MU.NOMBRE_MUNICIPIO, PR.NOMBRE_PROVINCIA, MB.LIT_MOTBAJA
FROM USUARIOS AS U
LEFT JOIN MUNICIPIOS AS MU ON MU.COD_MUNICIPIO = U.MUNICIPIO_USU
LEFT JOIN PROVINCIAS AS PR ON PR.CODIGO_PROVINCIA = U.PROVINCIA_USU
LEFT JOIN USUARIOS_MOTIVOSBAJA AS MB
    ON MB.COD_EMPRESA = U.COD_EMPRESA AND MB.COD_CTO = U.COD_CTO AND MB.COD_MOTBAJA = U.COD_MOTBAJA;
