/*
 * Keeps the AVISOS_REMESA notices in TARVO's SQLite database. AnotaAviso creates the table on the
 * first write and inserts one row; AvisosRemesa, AvisoLiquidada and BorraAviso first check that
 * the table exists and treat its absence as no notices. Every read goes through one helper, lee,
 * which selects the shared column list with an optional WHERE clause, in id order, and rebuilds
 * each AvisoRemesa. Negative amounts are written as Null and read back as -1, so the "unknown"
 * sentinel survives the round trip.
 */
#include "invoices/AvisosRemesa.h"

#include "platform/Conversions.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteDatabase.h"

namespace invoices::Recibos {

namespace {

// TIPO_AVIREM "T" (Terminada) or "L" (Liquidada); paths absolute; the
// archive's columns Null when not packed; the owner's columns as
// REMESAS_EN_CURSO has them (Null for a record of an earlier build);
// amounts in cents, Null when unknown.
const char* const kTabla = R"(CREATE TABLE IF NOT EXISTS AVISOS_REMESA (
  ID_AVIREM INTEGER PRIMARY KEY,
  TIPO_AVIREM TEXT NOT NULL,
  FICHERO_AVIREM TEXT NOT NULL,
  BYTES_AVIREM INTEGER NOT NULL,
  HUELLA_AVIREM TEXT NOT NULL,
  ARCHIVO_AVIREM TEXT,
  HUELLAARCHIVO_AVIREM TEXT,
  EQUIPO_AVIREM TEXT,
  MAQUINA_AVIREM TEXT,
  ARRANQUE_AVIREM TEXT,
  PROCESO_AVIREM INTEGER,
  INICIO_AVIREM INTEGER,
  FECHA_AVIREM TEXT,
  RECIBOS_AVIREM INTEGER NOT NULL,
  CENTIMOS_AVIREM INTEGER,
  DEVUELTOS_AVIREM INTEGER NOT NULL,
  CENTIMOSDEVUELTOS_AVIREM INTEGER
))";

// The columns in table order. lee reads them by these indices, and AnotaAviso drops the first one
// so that the remaining sixteen line up with ?1..?16; any reordering must keep all three in step.
const QString kColumnas = QStringLiteral(
    "ID_AVIREM, TIPO_AVIREM, FICHERO_AVIREM, BYTES_AVIREM, HUELLA_AVIREM, ARCHIVO_AVIREM, HUELLAARCHIVO_AVIREM, EQUIPO_AVIREM, "
    "MAQUINA_AVIREM, ARRANQUE_AVIREM, PROCESO_AVIREM, INICIO_AVIREM, FECHA_AVIREM, RECIBOS_AVIREM, CENTIMOS_AVIREM, "
    "DEVUELTOS_AVIREM, CENTIMOSDEVUELTOS_AVIREM");

// Looks the table up in sqlite_master, so reads and deletes on a database that never got a notice
// return nothing instead of failing on a missing table.
bool hayTabla(platform::db::SqliteDatabase& db)
{
    return db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'AVISOS_REMESA'"))
               .rowCount() != 0;
}

// `donde` is pasted right after the table name, so it must be empty or start with a space (" WHERE
// ..."), and `valores` binds its placeholders.
std::vector<AvisoRemesa> lee(platform::db::SqliteDatabase& db, const QString& donde, const std::vector<platform::Variant>& valores)
{
    std::vector<AvisoRemesa> avisos;
    if (!hayTabla(db))
        return avisos;
    const platform::db::ResultTable filas =
        db.query(QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM AVISOS_REMESA") + donde +
                     QStringLiteral(" ORDER BY ID_AVIREM"),
                 valores);
    for (int i = 0; i < filas.rowCount(); ++i) {
        const auto texto = [&](int col) { return platform::textOrEmpty(filas.value(i, col)); };
        const auto numero = [&](int col) { return static_cast<std::int64_t>(platform::CDbl(filas.value(i, col))); };
        // Null becomes -1 before any conversion, so an unknown amount keeps the struct's -1
        // sentinel instead of turning into a number.
        const auto cantidad = [&](int col) { return filas.value(i, col).isNull() ? -1 : numero(col); };
        AvisoRemesa a;
        a.id = numero(0);
        // Any stored type other than "L", including an empty one, reads as Terminada.
        a.tipo = texto(1) == QStringLiteral("L") ? AvisoRemesa::Tipo::Liquidada : AvisoRemesa::Tipo::Terminada;
        a.fichero = texto(2);
        a.bytes = numero(3);
        a.huella = texto(4);
        a.archivo = texto(5);
        a.huellaArchivo = texto(6);
        // The owner's presence is judged by PROCESO_AVIREM alone. AnotaAviso writes all five owner
        // columns as Null together, so a Null here means the notice was written without an owner.
        if (!filas.value(i, 10).isNull())
            a.dueno = platform::ProcessIdentity{{texto(7), texto(8)}, texto(9), numero(10), numero(11)};
        // A Null column gives empty text, and an empty text gives an invalid QDateTime. That
        // matches AnotaAviso, which stores an invalid date as Null.
        a.fecha = QDateTime::fromString(texto(12), Qt::ISODate);
        a.recibos = static_cast<std::int32_t>(numero(13));
        a.centimos = cantidad(14);
        a.devueltos = static_cast<std::int32_t>(numero(15));
        a.centimosDevueltos = cantidad(16);
        avisos.push_back(std::move(a));
    }
    return avisos;
}

} // namespace

std::int64_t AnotaAviso(platform::db::Connection& tarvo, const AvisoRemesa& aviso)
{
    using platform::Variant;
    platform::db::SqliteDatabase& db = tarvo.database();
    if (!hayTabla(db))
        db.execute(QString::fromLatin1(kTabla));
    const auto texto = [](const QString& s) { return s.isEmpty() ? Variant::null() : Variant(s); };
    // A negative amount is stored as Null and zero or more as a number, so -1 becomes Null and 0
    // stays 0.
    const auto cantidad = [](std::int64_t n) { return n < 0 ? Variant::null() : Variant(static_cast<double>(n)); };
    const bool conDueno = aviso.dueno.has_value();
    // Without an owner, a default ProcessIdentity only supplies values; delDueno then replaces all
    // five of them with Null.
    const platform::ProcessIdentity d = aviso.dueno.value_or(platform::ProcessIdentity{});
    const auto delDueno = [&](const Variant& v) { return conDueno ? v : Variant::null(); };
    // mid(indexOf(',') + 2) skips "ID_AVIREM, " (the comma and the space after it), so SQLite
    // assigns the id and the sixteen remaining columns match the sixteen values in order.
    db.execute(QStringLiteral("INSERT INTO AVISOS_REMESA (") + kColumnas.mid(kColumnas.indexOf(u',') + 2) +
                   QStringLiteral(") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)"),
               {Variant(aviso.tipo == AvisoRemesa::Tipo::Liquidada ? QStringLiteral("L") : QStringLiteral("T")),
                Variant(aviso.fichero), Variant(static_cast<double>(aviso.bytes)), Variant(aviso.huella), texto(aviso.archivo), texto(aviso.huellaArchivo),
                delDueno(Variant(d.computer.hostName)), delDueno(Variant(d.computer.machineId)),
                delDueno(Variant(d.bootId)), delDueno(Variant(static_cast<double>(d.processId))),
                delDueno(Variant(static_cast<double>(d.startTime))),
                aviso.fecha.isValid() ? Variant(aviso.fecha.toString(Qt::ISODate)) : Variant::null(),
                Variant(static_cast<double>(aviso.recibos)), cantidad(aviso.centimos),
                Variant(static_cast<double>(aviso.devueltos)), cantidad(aviso.centimosDevueltos)});
    // The rowid SQLite gave the row just inserted, which is ID_AVIREM because that column is the
    // INTEGER PRIMARY KEY.
    return db.lastInsertRowId();
}

std::vector<AvisoRemesa> AvisosRemesa(platform::db::Connection& tarvo)
{
    return lee(tarvo.database(), QString(), {});
}

std::optional<AvisoRemesa> AvisoLiquidada(platform::db::Connection& tarvo, const QString& fichero, const QString& huella)
{
    std::vector<AvisoRemesa> avisos =
        lee(tarvo.database(),
            QStringLiteral(" WHERE TIPO_AVIREM = 'L' AND FICHERO_AVIREM = ?1 AND HUELLA_AVIREM = ?2"),
            {platform::Variant(fichero), platform::Variant(huella)});
    if (avisos.empty())
        return std::nullopt;
    // When several notices share the same path and hash, the one with the lowest id is returned.
    return std::move(avisos.front());
}

void BorraAviso(platform::db::Connection& tarvo, std::int64_t id)
{
    // Deleting an id that no longer exists changes no row, so a repeated call has no further
    // effect.
    if (hayTabla(tarvo.database()))
        tarvo.database().execute(QStringLiteral("DELETE FROM AVISOS_REMESA WHERE ID_AVIREM = ?1"),
                                 {platform::Variant(static_cast<double>(id))});
}

} // namespace invoices::Recibos
