/*
 * Stores and reads the time a remittance claimed its REMESAS_EN_CURSO record, adding
 * RECLAMADA_REMCUR when the table lacks it, and judges whether a claim read back is still live.
 */
#include "invoices/ReclamaRemesa.h"

#include "platform/Clock.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/DurableCommits.h"
#include "platform/db/SqliteDatabase.h"

namespace invoices::Recibos {

namespace {

bool tieneReclamaciones(platform::db::SqliteDatabase& db)
{
    return db.query(QStringLiteral("SELECT 1 FROM pragma_table_info('REMESAS_EN_CURSO') WHERE name = "
                                   "'RECLAMADA_REMCUR'"))
               .rowCount() != 0;
}

} // namespace

bool ReclamaRegistro(platform::db::Connection& tarvo, std::int64_t registro, const QString& temporal)
{
    platform::db::SqliteDatabase& db = tarvo.database();
    // On the disk before the file takes its name: a power cut cannot leave
    // the file named and its record unclaimed.
    const platform::db::DurableCommits duradero(db);
    platform::db::TransactionGuard transaccion(tarvo);
    if (!tieneReclamaciones(db))
        db.execute(QStringLiteral("ALTER TABLE REMESAS_EN_CURSO ADD COLUMN RECLAMADA_REMCUR TEXT"));
    const int reclamados = db.execute(
        QStringLiteral("UPDATE REMESAS_EN_CURSO SET RECLAMADA_REMCUR = ?3 WHERE ID_REMCUR = ?1 AND TEMPORAL_REMCUR = ?2"),
        {platform::Variant(static_cast<double>(registro)), platform::Variant(temporal),
         platform::Variant(platform::Now().toDateTime().toString(Qt::ISODate))});
    // No row matches when the record is gone or names another temporary file, and the function
    // returns before the commit.
    if (reclamados != 1)
        return false;
    transaccion.commit();
    return true;
}

std::optional<QDateTime> Reclamacion(platform::db::Connection& tarvo, std::int64_t registro)
{
    platform::db::SqliteDatabase& db = tarvo.database();
    if (!tieneReclamaciones(db))
        return std::nullopt;
    const platform::db::ResultTable fila =
        db.query(QStringLiteral("SELECT RECLAMADA_REMCUR FROM REMESAS_EN_CURSO WHERE ID_REMCUR = ?1"),
                 {platform::Variant(static_cast<double>(registro))});
    if (fila.rowCount() == 0 || fila.value(0, 0).isNull())
        return std::nullopt;
    // Text Qt cannot parse as ISO 8601 gives an invalid QDateTime, which ReclamacionViva treats as
    // not live.
    return QDateTime::fromString(platform::textOrEmpty(fila.value(0, 0)), Qt::ISODate);
}

bool ReclamacionViva(const QDateTime& cuando, const QDateTime& ahora)
{
    // A claim taken at 10:00:00 is live at 10:10:00 (600 s) but not at 10:10:01. One stamped later
    // than `ahora` gives negative seconds and counts as live.
    return cuando.isValid() && cuando.secsTo(ahora) <= kSegundosReclamacionViva;
}

} // namespace invoices::Recibos
