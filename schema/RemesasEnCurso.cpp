#include "schema/RemesasEnCurso.h"

#include "platform/IgnoringErrors.h"
#include "platform/db/SqliteDatabase.h"

namespace schema {

namespace {

// Paths are absolute; sizes in bytes; HUELLA a SHA-256 in hex; the archive's
// columns Null when the remittance is not packed; FACTURAS the keys of the
// invoices whose receipts were marked, as a JSON array.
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

} // namespace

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
}

} // namespace schema
