/*
 * Keeps one row per receipt of a remittance record in RECIBOS_EN_CURSO and reads those rows back
 * to settle that record. AnotaRecibos writes the rows from a JSON array built in memory and points
 * other records at the new one: it sets their rows' OTRA_RECCUR and adds notes to earlier-build
 * records. LeeRecibosEnCurso compares each row with the invoice as it stands now or, for a record
 * without rows of its own, checks the keys that record names. DevuelveRecibos hands the keys of
 * the receipts a decision sends back to DevuelveEstadoRecibos, picking them by the read's order.
 */
#include "invoices/RecibosEnCurso.h"

#include "invoices/ActualizaEstadoRecibos.h"
#include "invoices/ImporteACobrar.h"
#include "invoices/LecturaRecibos.h"
#include "invoices/RegistrosNorma19.h"

#include "platform/Conversions.h"
#include "platform/JsonText.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/JetCollation.h"
#include "platform/db/SqliteDatabase.h"

#include "schema/RemesasEnCurso.h"

namespace invoices::Recibos {

namespace {

// The seven key columns of an invoice, of the tables `a` and `b`, equal.
QString mismaFactura(const QString& a, const QString& b)
{
    // Joined with AND, so for a = "D", b = "B" it gives "D.COD_EMPRESA = B.COD_EMPRESA AND … AND
    // D.NUMFACTUSU_FACTPAG = B.NUMFACTUSU_FACTPAG", used as a join condition.
    QStringList partes;
    for (const char* c : {"COD_EMPRESA", "COD_CTO", "TFACT_FACTPAG", "ANYO_FACTPAG", "NUMFACT_FACTPAG", "LETRA_FACTPAG",
                          "NUMFACTUSU_FACTPAG"})
        partes << a + u'.' + QLatin1String(c) + QStringLiteral(" = ") + b + u'.' + QLatin1String(c);
    return partes.join(QStringLiteral(" AND "));
}

// The seven key columns of the table `a` equal to the invoice key (a JSON
// array) `clave`.
QString mismaClave(const QString& a, const QString& clave)
{
    QStringList partes;
    int i = 0;
    // The array index follows the column order, so a key array must list the seven parts in this
    // order. Any elements after index 6, such as the NIF, account and cents that AnotaRecibos
    // appends, are not compared.
    for (const char* c : {"COD_EMPRESA", "COD_CTO", "TFACT_FACTPAG", "ANYO_FACTPAG", "NUMFACT_FACTPAG", "LETRA_FACTPAG",
                          "NUMFACTUSU_FACTPAG"})
        partes << a + u'.' + QLatin1String(c) + QStringLiteral(" = ") + clave + QStringLiteral(" ->> ") +
                      QString::number(i++);
    return partes.join(QStringLiteral(" AND "));
}

// A record of an earlier build has no rows of its own: a row with no state
// before the marks (ANTES_RECCUR empty) is only a note that a later
// remittance (OTRA_RECCUR) marked again one of the receipts it names, and
// CCC_RECCUR holds the SHA-256 of that record's file, so that a note left
// behind by a record an earlier build cleared never speaks for another
// record given the same number.
const QString kEsNota = QStringLiteral("ANTES_RECCUR = ''");

} // namespace

void AnotaRecibos(platform::db::Connection& tarvo, std::int64_t id, const std::vector<ClaveFactura>& claves,
                  const std::vector<CobroFactura>& cobros, bool agrupada)
{
    QString recibos;
    recibos.reserve(static_cast<qsizetype>(claves.size()) * 100 + 2);
    recibos += u'[';
    // Each element is [seven key parts, NIF, account, cents]: strings at indexes 0–8 and the cents
    // as a number at index 9, the positions the INSERT below reads.
    for (std::size_t i = 0; i < claves.size(); ++i) {
        const ClaveFactura& f = claves[i];
        // A key beyond the end of `cobros` gets zero cents and an empty NIF and account.
        const CobroFactura cobro = i < cobros.size() ? cobros[i] : CobroFactura{};
        if (recibos.size() > 1)
            recibos += u',';
        recibos += u'[';
        for (const QString* parte : {&f.COD_EMPRESA, &f.COD_CTO, &f.TFACT_FACTPAG, &f.ANYO_FACTPAG, &f.NUMFACT_FACTPAG,
                                     &f.LETRA_FACTPAG, &f.NUMFACTUSU_FACTPAG, &cobro.nif, &cobro.ccc}) {
            platform::appendJsonString(recibos, *parte);
            recibos += u',';
        }
        recibos += QString::number(cobro.centimos) + u']';
    }
    recibos += u']';
    const platform::Variant registroId(static_cast<double>(id));
    const platform::Variant filas(recibos);
    // Rows left by a record of the same number that an earlier build
    // cleared, and notes whose record is gone, are no one's.
    tarvo.database().execute(QStringLiteral("DELETE FROM RECIBOS_EN_CURSO WHERE ID_REMCUR = ?1 OR (") + kEsNota +
                                 QStringLiteral(" AND ID_REMCUR NOT IN (SELECT ID_REMCUR FROM REMESAS_EN_CURSO))"),
                             {registroId});
    // This runs after the DELETE, so this record's old rows are gone. It runs before the INSERT,
    // so the new rows, whose OTRA_RECCUR is still NULL, are not marked as taken by their own
    // record. A row already taken by some record keeps that record.
    tarvo.database().execute(QStringLiteral("UPDATE RECIBOS_EN_CURSO SET OTRA_RECCUR = ?1 WHERE OTRA_RECCUR IS NULL AND "
                                            "rowid IN (SELECT R.rowid FROM json_each(?2) AS J JOIN RECIBOS_EN_CURSO AS "
                                            "R ON ") +
                                 mismaClave(QStringLiteral("R"), QStringLiteral("J.value")) + u')',
                             {registroId, filas});
    // Writes one row per element, in array order. ANTES_RECCUR reverses the marks' state change on
    // the invoice as read now: EM gives PE, R1 gives D1, R2 gives D2, and any other state gives
    // D3. This must come before the note INSERT, which finds this record's keys through these new
    // rows.
    tarvo.database().execute(
        QStringLiteral("INSERT INTO RECIBOS_EN_CURSO (ID_REMCUR, COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
                       "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, ANTES_RECCUR, CENTIMOS_RECCUR, NIF_RECCUR, "
                       "CCC_RECCUR, AGRUPADO_RECCUR) SELECT ?1, J.value ->> 0, J.value ->> 1, J.value ->> 2, "
                       "J.value ->> 3, J.value ->> 4, J.value ->> 5, J.value ->> 6, CASE F.ESTRECIBO_FACTPAG WHEN 'EM' "
                       "THEN 'PE' WHEN 'R1' THEN 'D1' WHEN 'R2' THEN 'D2' ELSE 'D3' END, J.value ->> 9, J.value ->> 7, "
                       "J.value ->> 8, ?3 FROM json_each(?2) AS J LEFT JOIN FACTURAS_PAGADORES AS F ON "
                       "F.COD_EMPRESA = J.value ->> 0 AND F.COD_CTO = J.value ->> 1 AND F.TFACT_FACTPAG = J.value ->> 2 "
                       "AND F.ANYO_FACTPAG = J.value ->> 3 AND F.NUMFACT_FACTPAG = J.value ->> 4 AND F.LETRA_FACTPAG = "
                       "J.value ->> 5 AND F.NUMFACTUSU_FACTPAG = J.value ->> 6 ORDER BY J.key"),
        {registroId, filas, platform::Variant(agrupada ? 1.0 : 0.0)});
    // The receipts of a waiting record of an earlier build that these marks
    // take: a note for each (none to write, and nothing read but the
    // records' table, when no such record waits).
    tarvo.database().execute(
        QStringLiteral("INSERT INTO RECIBOS_EN_CURSO (ID_REMCUR, COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
                       "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, ANTES_RECCUR, CENTIMOS_RECCUR, NIF_RECCUR, "
                       "CCC_RECCUR, AGRUPADO_RECCUR, OTRA_RECCUR) SELECT M.ID_REMCUR, N.COD_EMPRESA, N.COD_CTO, "
                       "N.TFACT_FACTPAG, N.ANYO_FACTPAG, N.NUMFACT_FACTPAG, N.LETRA_FACTPAG, N.NUMFACTUSU_FACTPAG, '', 0, "
                       "'', M.HUELLA_REMCUR, 0, ?1 FROM REMESAS_EN_CURSO AS M CROSS JOIN json_each(CASE WHEN "
                       "json_valid(M.FACTURAS_REMCUR) THEN M.FACTURAS_REMCUR ELSE '[]' END) AS K CROSS JOIN "
                       "RECIBOS_EN_CURSO AS N WHERE M.ID_REMCUR <> ?1 AND NOT EXISTS (SELECT 1 FROM RECIBOS_EN_CURSO AS "
                       "R WHERE R.ID_REMCUR = M.ID_REMCUR AND NOT R.") +
            kEsNota + QStringLiteral(") AND N.ID_REMCUR = ?1 AND ") + mismaClave(QStringLiteral("N"), QStringLiteral("K.value")) +
            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM RECIBOS_EN_CURSO AS R WHERE R.ID_REMCUR = M.ID_REMCUR AND R.") +
            kEsNota + QStringLiteral(" AND R.CCC_RECCUR = M.HUELLA_REMCUR AND ") +
            mismaClave(QStringLiteral("R"), QStringLiteral("K.value")) + u')',
        {registroId});
}

RecibosLeidos LeeRecibosEnCurso(platform::db::Connection& tarvo, std::int64_t id, const QString& facturas)
{
    using Estado = ReciboEnCurso::Estado;
    RecibosLeidos leidos;
    platform::db::SqliteDatabase& db = tarvo.database();
    const platform::Variant registro(static_cast<double>(id));
    // Rows of its own, as opposed to notes, show a record written by AnotaRecibos. A record with
    // only notes, or a database without the table, falls through to reading the keys in
    // `facturas`.
    if (schema::hasRemittanceReceipts(db) &&
        db.query(QStringLiteral("SELECT 1 FROM RECIBOS_EN_CURSO WHERE ID_REMCUR = ?1 AND NOT ") + kEsNota +
                     QStringLiteral(" LIMIT 1"),
                 {registro})
                .rowCount() != 0) {
        // The amount to collect as the remittance's receipt query adds it
        // (its receipt lines, at its run's VAT rules), the user's and the
        // payer's accounts.
        const platform::db::ResultTable filas = db.query(
            QStringLiteral(
                "SELECT json_array(R.COD_EMPRESA, R.COD_CTO, R.TFACT_FACTPAG, R.ANYO_FACTPAG, R.NUMFACT_FACTPAG, "
                "R.LETRA_FACTPAG, R.NUMFACTUSU_FACTPAG), R.CENTIMOS_RECCUR, R.NIF_RECCUR, R.CCC_RECCUR, "
                "R.AGRUPADO_RECCUR, R.OTRA_RECCUR IS NOT NULL, B.COD_EMPRESA IS NOT NULL, "
                "B.PROXREM_FACTPAG = 0 AND B.ESTRECIBO_FACTPAG = CASE R.ANTES_RECCUR WHEN 'PE' THEN 'EM' WHEN 'D1' "
                "THEN 'R1' WHEN 'D2' THEN 'R2' ELSE 'R3' END, "
                "(SELECT jet_roundhalfaway(jet_sumlinebase(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, B.TIPOIVA_FACTPAG, "
                "F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT) + jet_sumlinevat(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, "
                "B.TIPOIVA_FACTPAG, F.EXENTOIVA_FACT, F.PRECIOIVAINC_FACT), 2) FROM FACTURAS_PAGADORES_DETALLES AS D "
                "WHERE ") +
                mismaFactura(QStringLiteral("D"), QStringLiteral("B")) +
                QStringLiteral(" AND D.NORECIBO_FACTPAGDET = 0), B.ACUENTAIMP_FACTPAG, B.NIF_PAG, U.CCCPAG_USU, "
                               "PG.CCC_PAG FROM RECIBOS_EN_CURSO AS R "
                               "LEFT JOIN (FACTURAS_PAGADORES AS B INNER JOIN FACTURACION AS F ON "
                               "F.COD_EMPRESA = B.COD_EMPRESA AND F.COD_CTO = B.COD_CTO AND F.ANYO_FACT = "
                               "B.ANYO_FACTPAG AND F.NUM_FACT = B.NUM_FACT) ON ") +
                mismaFactura(QStringLiteral("B"), QStringLiteral("R")) +
                QStringLiteral(" LEFT JOIN PAGADORES AS PG ON PG.COD_EMPRESA = B.COD_EMPRESA AND PG.COD_CTO = "
                               "B.COD_CTO AND PG.NIF_PAG = B.NIF_PAG LEFT JOIN USUARIOS AS U ON U.COD_EMPRESA = "
                               "B.COD_EMPRESA AND U.COD_CTO = B.COD_CTO AND U.COD_USU = B.COD_USU "
                               "WHERE R.ID_REMCUR = ?1 AND NOT R.") +
                kEsNota + QStringLiteral(" ORDER BY R.rowid"),
            {registro});
        // Columns: 0 the key; 1–4 the row's cents, NIF, account and grouped flag; 5 taken by
        // another record; 6 the invoice and its billing row exist; 7 PROXREM 0 in the state
        // ANTES_RECCUR maps back to; 8 the amount of the lines with NORECIBO 0; 9 the on-account
        // amount; 10 the payer's NIF; 11 the user's account; 12 the payer's account.
        for (int i = 0; i < filas.rowCount(); ++i) {
            const auto texto = [&](int col) { return platform::textOrEmpty(filas.value(i, col)); };
            const auto si = [&](int col) { return !filas.value(i, col).isNull() && platform::CDbl(filas.value(i, col)) != 0; };
            ReciboEnCurso r;
            r.centimos = static_cast<std::int64_t>(platform::CDbl(filas.value(i, 1)));
            // The tests run in order. A deleted invoice reads as Eliminado even when another
            // record took it; then comes taken, then freed. A row that passes all three keeps the
            // state ReciboEnCurso starts with, and only a Marcado one is compared with the file.
            if (!si(6))
                r.estado = Estado::Eliminado;
            else if (si(5))
                r.estado = Estado::DeOtraRemesa;
            else if (!si(7))
                r.estado = Estado::Liberado;
            if (r.estado == Estado::Marcado) {
                const bool agrupado = si(4);
                const double aCuenta = importe(filas.value(i, 9));
                // A Null amount counts as 0 cents owed. The on-account amount goes to
                // centimosNetos as read for a grouped receipt, and through enCentimos otherwise.
                const std::int64_t debe =
                    filas.value(i, 8).isNull() ? 0 : centimosNetos(importe(filas.value(i, 8)), agrupado ? aCuenta : enCentimos(aCuenta));
                // Grouped receipts were written with the payer's account, the others with the
                // service user's.
                const QString cuenta = texto(agrupado ? 12 : 11);
                // Matches only when the cents are equal, the NIFs compare equal under Jet's text
                // collation and the accounts are identical text. For example, 1250 cents owed
                // against a row of 1249 does not match.
                r.comoElFichero = debe == r.centimos && platform::db::compareJetText(texto(10), texto(2)) == 0 &&
                                  cuenta == texto(3);
            }
            leidos.recibos.push_back(r);
            // The keys stay in row order beside `recibos`, and DevuelveRecibos indexes both lists
            // alike.
            leidos.claves << texto(0);
        }
        return leidos;
    }
    // A receipt it names that a later remittance marked again (a note) is
    // that one's, whatever it shows now.
    const bool conNotas = schema::hasRemittanceReceipts(db);
    // The note must carry this record's HUELLA_REMCUR, so a note left for an earlier record with
    // the same id does not count. Without the table, the literal 0 leaves every receipt untaken,
    // and ?2 is neither written nor bound.
    const QString retomado =
        conNotas
            ? QStringLiteral("EXISTS (SELECT 1 FROM RECIBOS_EN_CURSO AS N WHERE N.ID_REMCUR = ?2 AND N.") + kEsNota +
                  QStringLiteral(" AND N.CCC_RECCUR = (SELECT HUELLA_REMCUR FROM REMESAS_EN_CURSO WHERE ID_REMCUR = "
                                 "?2) AND ") +
                  mismaClave(QStringLiteral("N"), QStringLiteral("J.value")) + u')'
            : QStringLiteral("0");
    // Returns one row per key of `facturas`, in array order: 0 the key, 1 the invoice exists, 2
    // PROXREM 0 in a remittance state, 3 taken again by a note.
    const platform::db::ResultTable filas = db.query(
        QStringLiteral("SELECT J.value, F.rowid IS NOT NULL, F.PROXREM_FACTPAG = 0 AND F.ESTRECIBO_FACTPAG IN ('EM', "
                       "'R1', 'R2', 'R3'), ") +
            retomado +
            QStringLiteral(" FROM json_each(?1) AS J LEFT JOIN FACTURAS_PAGADORES AS F ON ") +
            mismaClave(QStringLiteral("F"), QStringLiteral("J.value")) + QStringLiteral(" ORDER BY J.key"),
        conNotas ? std::vector<platform::Variant>{platform::Variant(facturas), registro}
                 : std::vector<platform::Variant>{platform::Variant(facturas)});
    for (int i = 0; i < filas.rowCount(); ++i) {
        const auto si = [&](int col) { return !filas.value(i, col).isNull() && platform::CDbl(filas.value(i, col)) != 0; };
        ReciboEnCurso r;
        r.anotado = false;
        // A note outranks the invoice's current state but not its deletion: an invoice that
        // exists, is marked and has a note reads as DeOtraRemesa.
        r.estado = !si(1)  ? Estado::Eliminado
                   : si(3) ? Estado::DeOtraRemesa
                   : si(2) ? Estado::Marcado
                           : Estado::Liberado;
        leidos.recibos.push_back(r);
        leidos.claves << platform::textOrEmpty(filas.value(i, 0));
    }
    return leidos;
}

std::int32_t DevuelveRecibos(platform::db::Connection& tarvo, const DecisionRemesa& d, const RecibosLeidos& leidos)
{
    QString claves = QStringLiteral("[");
    // d.recibos and leidos.claves share indexes, so the decision must be made over this same read,
    // in its order.
    for (std::size_t i = 0; i < d.recibos.size(); ++i) {
        if (d.recibos[i] != DestinoRecibo::Devuelto)
            continue;
        if (claves.size() > 1)
            claves += u',';
        claves += leidos.claves[static_cast<qsizetype>(i)];
    }
    claves += u']';
    // With no key the array is "[]", two characters long, and 0 is returned without touching the
    // database.
    return claves.size() > 2 ? DevuelveEstadoRecibos(tarvo, claves) : 0;
}

} // namespace invoices::Recibos
