#include "schema/RemesasEnCurso.h"

#include "platform/IgnoringErrors.h"
#include "platform/db/SqliteDatabase.h"

namespace schema {

namespace {

// Paths are absolute; sizes in bytes; HUELLA a SHA-256 in hex; the archive's
// columns Null when the remittance is not packed; FACTURAS the keys of the
// invoices whose receipts were marked, as a JSON array. The desk that made
// it (kColumnasDueno) is Null in the records of earlier builds.
const char* const kTabla = R"(CREATE TABLE IF NOT EXISTS REMESAS_EN_CURSO (
  ID_REMCUR INTEGER PRIMARY KEY,
  FICHERO_REMCUR TEXT NOT NULL,
  TEMPORAL_REMCUR TEXT NOT NULL,
  BYTES_REMCUR INTEGER NOT NULL,
  HUELLA_REMCUR TEXT NOT NULL,
  ARCHIVO_REMCUR TEXT,
  TEMPARCHIVO_REMCUR TEXT,
  BYTESARCHIVO_REMCUR INTEGER,
  HUELLAARCHIVO_REMCUR TEXT,
  FACTURAS_REMCUR TEXT NOT NULL
))";

// Which computer (host name, machine id) and which program on it (boot
// id, process id, start time) made the record, and when (its local time,
// ISO 8601); added to the files of earlier builds.
const char* const kColumnasDueno[] = {
    "EQUIPO_REMCUR TEXT",     "MAQUINA_REMCUR TEXT", "ARRANQUE_REMCUR TEXT", "PROCESO_REMCUR INTEGER",
    "INICIO_REMCUR INTEGER", "FECHA_REMCUR TEXT",
};

// One row per receipt a record's marks wrote: its invoice, its receipt's
// state before the marks, what its line of the file charges (cents, NIF,
// account) and whether the file is grouped (the payer's account) or of a
// run (the service user's). OTRA_RECCUR is the record of a later
// remittance that marked it again (after it was freed): no longer this
// record's. A record of an earlier build has no rows of its own, only
// such notes (ANTES_RECCUR empty; invoices/RecibosEnCurso.cpp).
const char* const kRecibos = R"(CREATE TABLE IF NOT EXISTS RECIBOS_EN_CURSO (
  ID_REMCUR INTEGER NOT NULL,
  COD_EMPRESA TEXT NOT NULL,
  COD_CTO TEXT NOT NULL,
  TFACT_FACTPAG TEXT NOT NULL,
  ANYO_FACTPAG TEXT NOT NULL,
  NUMFACT_FACTPAG TEXT NOT NULL,
  LETRA_FACTPAG TEXT NOT NULL,
  NUMFACTUSU_FACTPAG TEXT NOT NULL,
  ANTES_RECCUR TEXT NOT NULL,
  CENTIMOS_RECCUR INTEGER NOT NULL,
  NIF_RECCUR TEXT NOT NULL,
  CCC_RECCUR TEXT NOT NULL,
  AGRUPADO_RECCUR INTEGER NOT NULL,
  OTRA_RECCUR INTEGER
))";
const char* const kRecibosPorRemesa =
    "CREATE INDEX IF NOT EXISTS RECIBOS_EN_CURSO_REMESA ON RECIBOS_EN_CURSO (ID_REMCUR)";
const char* const kRecibosPorFactura =
    "CREATE INDEX IF NOT EXISTS RECIBOS_EN_CURSO_FACTURA ON RECIBOS_EN_CURSO (COD_EMPRESA, COD_CTO, NUMFACT_FACTPAG, "
    "ANYO_FACTPAG, TFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG)";

// The change log's last number once the marks were written (Null when the
// file had no log): the changes after it are those made since.
const char* const kColumnaCambio = "CAMBIO_REMCUR INTEGER";

bool hasColumn(platform::db::SqliteDatabase& db, const QString& columna)
{
    return db.query(QStringLiteral("SELECT 1 FROM pragma_table_info('REMESAS_EN_CURSO') WHERE name = ?1"),
                    {platform::Variant(columna)})
               .rowCount() != 0;
}

} // namespace

bool hasRemittanceReceipts(platform::db::SqliteDatabase& db)
{
    return db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'RECIBOS_EN_CURSO'"))
               .rowCount() != 0;
}

bool hasRemittanceRecords(platform::db::SqliteDatabase& db)
{
    return db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'REMESAS_EN_CURSO'"))
               .rowCount() != 0;
}

void useRemittanceRecords(platform::db::SqliteDatabase& db)
{
    if (db.isReadOnly())
        return;
    platform::ignoringErrors(platform::anyError, [&] {
        if (!hasRemittanceRecords(db))
            db.execute(QString::fromLatin1(kTabla));
    });
    platform::ignoringErrors(platform::anyError, [&] {
        if (hasRemittanceOwners(db) && hasRemittanceDates(db))
            return;
        for (const char* columna : kColumnasDueno) {
            const QString definicion = QString::fromLatin1(columna);
            if (!hasColumn(db, definicion.section(u' ', 0, 0)))
                db.execute(QStringLiteral("ALTER TABLE REMESAS_EN_CURSO ADD COLUMN ") + definicion);
        }
    });
    platform::ignoringErrors(platform::anyError, [&] {
        if (!hasRemittanceChangePosition(db))
            db.execute(QStringLiteral("ALTER TABLE REMESAS_EN_CURSO ADD COLUMN ") + QString::fromLatin1(kColumnaCambio));
    });
    platform::ignoringErrors(platform::anyError, [&] {
        if (hasRemittanceReceipts(db))
            return;
        db.execute(QString::fromLatin1(kRecibos));
        db.execute(QString::fromLatin1(kRecibosPorRemesa));
        db.execute(QString::fromLatin1(kRecibosPorFactura));
    });
}

bool hasRemittanceOwners(platform::db::SqliteDatabase& db)
{
    return hasColumn(db, QStringLiteral("INICIO_REMCUR"));
}

bool hasRemittanceChangePosition(platform::db::SqliteDatabase& db)
{
    return hasColumn(db, QStringLiteral("CAMBIO_REMCUR"));
}

bool hasRemittanceDates(platform::db::SqliteDatabase& db)
{
    return hasColumn(db, QStringLiteral("FECHA_REMCUR"));
}

} // namespace schema
