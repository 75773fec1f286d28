-- Tarvo database: the parameter queries of the grouped remittance. They are
-- not views: the data environment prepares each text as it is (SQLite SQL,
-- on a connection with the Jet extensions registered) and binds its
-- parameters, all texts, to ?1, ?2, ... in the order listed.
--
-- Each query starts with a line "-- name: <command>" followed by a line
-- "-- parameters: <names in order>", and its text runs up to the first ";"
-- (comments hold none).
--
-- Both give the invoices of one contract in state EM, PR or VE, paid "AC",
-- receipt state PE, D1, D2 or D3, marked for the next remittance and with at
-- least one line not marked NORECIBO_FACTPAGDET (only those lines count), of
-- every run and year. The run, the invoice and receipt states and the payer
-- are required matches; the run's month and the payer's municipality are not
-- (the municipality is optional on the payer: PLAZA is then Null), so every
-- qualifying invoice gives its rows. Each invoice's lines are read by its key
-- in a subquery of their own, not joined to the invoices, so the invoices
-- are grouped and sorted once each, not once per line. The line amount is the line's total (jet_linetotal): price
-- x units when the run's prices include VAT or the run is exempt, otherwise
-- with its VAT added.

-- name: CONS_RECIBO_PAGADORES_AGRUPADO
-- parameters: parCOD_EMPRESA, parCOD_CTO
-- One row per payer and group of equal payer data, ordered by NIF_PAG.
SELECT
    P.COD_EMPRESA, P.COD_CTO, P.ANYO_FACTPAG, PG.CODCONT_PAG, P.NIF_PAG,
    jet_concat(jet_concat(jet_concat(PG.APELLIDO1_PAG,
        CASE WHEN PG.APELLIDO2_PAG = '' OR PG.APELLIDO2_PAG IS NULL THEN ''
             ELSE jet_concat(' ', PG.APELLIDO2_PAG) END), ', '), PG.NOMBRE_PAG) COLLATE JETTEXT AS TITULARDOM,
    PG.DOMICILIO_PAG,
    MU.NOMBRE_MUNICIPIO AS PLAZA,
    PG.CP_PAG, PG.CCC_PAG, F.DESCRIPCION_FACT,
    -- Each invoice's lines are added up once, found by its key.
    jet_sum((SELECT jet_sum(jet_linetotal(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, P.TIPOIVA_FACTPAG, F.EXENTOIVA_FACT,
                                          F.PRECIOIVAINC_FACT))
             FROM FACTURAS_PAGADORES_DETALLES AS D
             WHERE D.COD_EMPRESA = P.COD_EMPRESA AND D.COD_CTO = P.COD_CTO AND D.TFACT_FACTPAG = P.TFACT_FACTPAG
               AND D.ANYO_FACTPAG = P.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = P.NUMFACT_FACTPAG
               AND D.LETRA_FACTPAG = P.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = P.NUMFACTUSU_FACTPAG
               AND D.NORECIBO_FACTPAGDET = 0)) AS IMPTOT
FROM FACTURAS_PAGADORES AS P
INNER JOIN FACTURACION AS F
    ON F.COD_EMPRESA = P.COD_EMPRESA AND F.COD_CTO = P.COD_CTO AND F.ANYO_FACT = P.ANYO_FACTPAG
   AND F.NUM_FACT = P.NUM_FACT
LEFT JOIN MESES AS M ON M.N_MES = F.MES_FACT
INNER JOIN ESTADOS_FACTURAS AS EF ON EF.COD_ESTADOFACT = P.ESTADO_FACTPAG
INNER JOIN ESTADOS_RECIBOS AS ER ON ER.COD_ESTADOREC = P.ESTRECIBO_FACTPAG
INNER JOIN PAGADORES AS PG ON PG.COD_EMPRESA = P.COD_EMPRESA AND PG.COD_CTO = P.COD_CTO AND PG.NIF_PAG = P.NIF_PAG
LEFT JOIN MUNICIPIOS AS MU ON MU.COD_MUNICIPIO = PG.MUNICIPIO_PAG
WHERE P.COD_EMPRESA = ?1
  AND P.COD_CTO = ?2
  AND P.ESTADO_FACTPAG IN ('EM', 'PR', 'VE')
  AND P.FORPAGO_FACTPAG = 'AC'
  AND P.ESTRECIBO_FACTPAG IN ('PE', 'D1', 'D2', 'D3')
  AND P.PROXREM_FACTPAG <> 0
  AND EXISTS (SELECT 1 FROM FACTURAS_PAGADORES_DETALLES AS D
              WHERE D.COD_EMPRESA = P.COD_EMPRESA AND D.COD_CTO = P.COD_CTO AND D.TFACT_FACTPAG = P.TFACT_FACTPAG
                AND D.ANYO_FACTPAG = P.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = P.NUMFACT_FACTPAG
                AND D.LETRA_FACTPAG = P.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = P.NUMFACTUSU_FACTPAG
                AND D.NORECIBO_FACTPAGDET = 0)
GROUP BY P.COD_EMPRESA, P.COD_CTO, P.ANYO_FACTPAG, PG.CODCONT_PAG, P.NIF_PAG, TITULARDOM, PG.DOMICILIO_PAG,
         MU.NOMBRE_MUNICIPIO, PG.CP_PAG, PG.CCC_PAG, F.DESCRIPCION_FACT, P.ESTADO_FACTPAG, P.FORPAGO_FACTPAG,
         P.ESTRECIBO_FACTPAG, P.PROXREM_FACTPAG
ORDER BY P.NIF_PAG, P.ANYO_FACTPAG, P.ESTADO_FACTPAG, P.ESTRECIBO_FACTPAG;

-- name: CONS_RECIBO_DETALLES_AGRUPADO
-- parameters: parCOD_EMPRESA, parCOD_CTO, parNIF_PAG, parNIF_DESDE, parNIF_HASTA
-- One row per invoice of one payer (of every payer when parNIF_PAG is
-- Null: the grouped remittance reads them once, or in pieces, of the
-- payers from parNIF_DESDE on and before parNIF_HASTA, each when not
-- Null), ordered by NIF_PAG, with
-- its full key and its amount on account (ACUENTAIMP_FACTPAG). NUMERO_FACTPAG is
-- COD_CTO, then by the run's TIPONUMFACT_FACT: 4 -> number + "/" + year,
-- 2 or 3 -> number + year + document text, otherwise document text + year +
-- number, and then letter + per-user number unless the run's
-- TIPONUMFACTUSUS_FACT is 1 (or Null).
SELECT
    P.COD_EMPRESA, P.COD_CTO, P.ANYO_FACTPAG, P.NUM_FACT, P.NUMFACT_FACTPAG, P.LETRA_FACTPAG,
    P.NUMFACTUSU_FACTPAG, PG.CODCONT_PAG, P.NIF_PAG,
    jet_concat(jet_concat(jet_concat(PG.APELLIDO1_PAG,
        CASE WHEN PG.APELLIDO2_PAG = '' OR PG.APELLIDO2_PAG IS NULL THEN ''
             ELSE jet_concat(' ', PG.APELLIDO2_PAG) END), ', '), PG.NOMBRE_PAG) COLLATE JETTEXT AS TITULARDOM,
    PG.DOMICILIO_PAG,
    MU.NOMBRE_MUNICIPIO AS PLAZA,
    PG.CP_PAG, U.CCCPAG_USU, F.DESCRIPCION_FACT,
    jet_concat(jet_concat(P.COD_CTO,
        CASE WHEN F.TIPONUMFACT_FACT = 4
                 THEN jet_concat(jet_concat(P.NUMFACT_FACTPAG, '/'), P.ANYO_FACTPAG)
             WHEN F.TIPONUMFACT_FACT IN (2, 3)
                 THEN jet_concat(jet_concat(P.NUMFACT_FACTPAG, P.ANYO_FACTPAG), P.TFACT_FACTPAG)
             ELSE jet_concat(jet_concat(P.TFACT_FACTPAG, P.ANYO_FACTPAG), P.NUMFACT_FACTPAG) END),
        CASE WHEN F.TIPONUMFACTUSUS_FACT <> 1 THEN jet_concat(P.LETRA_FACTPAG, P.NUMFACTUSU_FACTPAG)
             ELSE '' END) COLLATE JETTEXT AS NUMERO_FACTPAG,
    jet_concat(jet_concat(jet_concat(jet_concat(jet_concat('FACT.N.',
        jet_concat(jet_concat(P.COD_CTO,
            CASE WHEN F.TIPONUMFACT_FACT = 4
                     THEN jet_concat(jet_concat(P.NUMFACT_FACTPAG, '/'), P.ANYO_FACTPAG)
                 WHEN F.TIPONUMFACT_FACT IN (2, 3)
                     THEN jet_concat(jet_concat(P.NUMFACT_FACTPAG, P.ANYO_FACTPAG), P.TFACT_FACTPAG)
                 ELSE jet_concat(jet_concat(P.TFACT_FACTPAG, P.ANYO_FACTPAG), P.NUMFACT_FACTPAG) END),
            CASE WHEN F.TIPONUMFACTUSUS_FACT <> 1 THEN jet_concat(P.LETRA_FACTPAG, P.NUMFACTUSU_FACTPAG)
                 ELSE '' END)), ' - '), M.NOMBRE_MESC), '/'), F.AÑOP_FACT) AS CONCEPTO_REC,
    -- As the invoice's total: base and VAT, each rounded to cents, added.
    -- Its lines are added up once, found by its key.
    (SELECT jet_roundhalfaway(jet_sumlinebase(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, P.TIPOIVA_FACTPAG, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT)
                              + jet_sumlinevat(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, P.TIPOIVA_FACTPAG, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT), 2)
     FROM FACTURAS_PAGADORES_DETALLES AS D
     WHERE D.COD_EMPRESA = P.COD_EMPRESA AND D.COD_CTO = P.COD_CTO AND D.TFACT_FACTPAG = P.TFACT_FACTPAG
       AND D.ANYO_FACTPAG = P.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = P.NUMFACT_FACTPAG
       AND D.LETRA_FACTPAG = P.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = P.NUMFACTUSU_FACTPAG
       AND D.NORECIBO_FACTPAGDET = 0) AS IMP,
    P.ESTADO_FACTPAG, P.FORPAGO_FACTPAG, P.ESTRECIBO_FACTPAG, P.PROXREM_FACTPAG, 0 AS NORECIBO_FACTPAGDET,
    P.TFACT_FACTPAG, P.ACUENTAIMP_FACTPAG
FROM FACTURAS_PAGADORES AS P
INNER JOIN FACTURACION AS F
    ON F.COD_EMPRESA = P.COD_EMPRESA AND F.COD_CTO = P.COD_CTO AND F.ANYO_FACT = P.ANYO_FACTPAG
   AND F.NUM_FACT = P.NUM_FACT
LEFT JOIN MESES AS M ON M.N_MES = F.MES_FACT
INNER JOIN ESTADOS_FACTURAS AS EF ON EF.COD_ESTADOFACT = P.ESTADO_FACTPAG
INNER JOIN ESTADOS_RECIBOS AS ER ON ER.COD_ESTADOREC = P.ESTRECIBO_FACTPAG
INNER JOIN PAGADORES AS PG ON PG.COD_EMPRESA = P.COD_EMPRESA AND PG.COD_CTO = P.COD_CTO AND PG.NIF_PAG = P.NIF_PAG
LEFT JOIN MUNICIPIOS AS MU ON MU.COD_MUNICIPIO = PG.MUNICIPIO_PAG
INNER JOIN USUARIOS AS U ON U.COD_EMPRESA = P.COD_EMPRESA AND U.COD_CTO = P.COD_CTO AND U.COD_USU = P.COD_USU
WHERE P.COD_EMPRESA = ?1
  AND P.COD_CTO = ?2
  AND (?3 IS NULL OR P.NIF_PAG = ?3)
  AND P.ESTADO_FACTPAG IN ('EM', 'PR', 'VE')
  AND P.FORPAGO_FACTPAG = 'AC'
  AND P.ESTRECIBO_FACTPAG IN ('PE', 'D1', 'D2', 'D3')
  AND P.PROXREM_FACTPAG <> 0
  AND (?4 IS NULL OR P.NIF_PAG >= ?4)
  AND (?5 IS NULL OR P.NIF_PAG < ?5)
  AND EXISTS (SELECT 1 FROM FACTURAS_PAGADORES_DETALLES AS D
              WHERE D.COD_EMPRESA = P.COD_EMPRESA AND D.COD_CTO = P.COD_CTO AND D.TFACT_FACTPAG = P.TFACT_FACTPAG
                AND D.ANYO_FACTPAG = P.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = P.NUMFACT_FACTPAG
                AND D.LETRA_FACTPAG = P.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = P.NUMFACTUSU_FACTPAG
                AND D.NORECIBO_FACTPAGDET = 0)
ORDER BY P.NIF_PAG, P.ANYO_FACTPAG, P.NUM_FACT, P.NUMFACT_FACTPAG, P.LETRA_FACTPAG, P.NUMFACTUSU_FACTPAG;
