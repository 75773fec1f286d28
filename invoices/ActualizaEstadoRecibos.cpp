#include "invoices/ActualizaEstadoRecibos.h"

#include "invoices/CambiosEnRemesa.h"
#include "invoices/ComprobacionRemesa.h"
#include "invoices/LecturaRecibos.h"
#include "invoices/ProgresoRemesa.h"
#include "invoices/PuntosRemesa.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/JsonText.h"
#include "platform/Prompts.h"
#include "platform/ValueText.h"
#include "platform/WaitCursor.h"
#include "platform/db/Connection.h"
#include "platform/db/DurableCommits.h"
#include "platform/db/SnapshotWrite.h"


namespace invoices::Recibos {

namespace mb = platform::mb;

namespace {

// The rows of FACTURAS_PAGADORES of the keys in ?1 (ClavesJson), by their
// primary key.
const QString kFacturasDeLasClaves = QStringLiteral(
    "FROM json_each(?1) AS J JOIN FACTURAS_PAGADORES AS F ON F.COD_EMPRESA = J.value ->> 0 "
    "AND F.COD_CTO = J.value ->> 1 AND F.TFACT_FACTPAG = J.value ->> 2 AND F.ANYO_FACTPAG = J.value ->> 3 AND F.NUMFACT_FACTPAG = J.value ->> 4 "
    "AND F.LETRA_FACTPAG = J.value ->> 5 AND F.NUMFACTUSU_FACTPAG = J.value ->> 6");

// Each receipt to its next state, its mark cleared, by rowid (?1, a JSON
// array).
const QString kMarca = QStringLiteral(
    "UPDATE \"FACTURAS_PAGADORES\" SET \"ESTRECIBO_FACTPAG\" = CASE WHEN ESTRECIBO_FACTPAG = 'PE' THEN 'EM' WHEN "
    "ESTRECIBO_FACTPAG = 'D1' THEN 'R1' WHEN ESTRECIBO_FACTPAG = 'D2' THEN 'R2' ELSE 'R3' END, PROXREM_FACTPAG = 0 "
    "WHERE rowid IN (SELECT value FROM json_each(?1))");

// And back, for those the marks changed.
const QString kDeshace = QStringLiteral(
    "UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = CASE WHEN ESTRECIBO_FACTPAG = 'EM' THEN 'PE' WHEN "
    "ESTRECIBO_FACTPAG = 'R1' THEN 'D1' WHEN ESTRECIBO_FACTPAG = 'R2' THEN 'D2' ELSE 'D3' END, PROXREM_FACTPAG = -1 "
    "WHERE rowid IN (SELECT F.rowid ") + kFacturasDeLasClaves + QStringLiteral(
    " WHERE F.PROXREM_FACTPAG = 0 AND F.ESTRECIBO_FACTPAG IN ('EM', 'R1', 'R2', 'R3'))");

} // namespace

std::int32_t ActualizaEstadoRecibosRemesa(bool todas, const ClaveFacturacion& clave, const RecibosGrabados& grabados,
                                          std::vector<ClaveFactura>* cambiadas, CambiosEnFacturas* cambios,
                                          ProgresoRemesa* progreso,
                                          const std::function<void(platform::db::Connection&)>& anota)
{
    if (platform::MsgBox(QStringLiteral("A continuación se procederá a actualizar el \"Estado del Recibo\" y a borrar la marca "
                                        "de \"Prox. Remesa\" en todas las facturas incluidas en la remesa..."),
                         mb::OKCancel + mb::Information, app::appTitle()) == mb::Cancel)
        return -1;
    const std::vector<ClaveFactura>& escritas = grabados.facturas;
    std::int64_t actualizadas = 0;
    CambiosEnFacturas cambiosAqui;
    try {
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        platform::WaitCursor cursor;
        if (progreso)
            progreso->paso(0, QStringLiteral("Actualizando el estado de los recibos..."));
        // Checked and marked from one snapshot of the database: no other
        // desk's change comes in between unseen (one committed meanwhile
        // sends the check round again, which reads again only what changed),
        // and the write lock is held for the marks alone: the receipts of
        // the file that still qualify, in one statement. Their commit
        // reaches the disk before the file takes its name.
        const platform::db::DurableCommits duradero(tarvo.database());
        ComprobacionRemesa comprobacion(todas, clave, grabados);
        // Read before the rounds: none of them takes long enough for a
        // desk saving meanwhile to send it round again.
        comprobacion.filas();
        const auto marca = [&] {
            actualizadas = MarcaRecibos(tarvo, comprobacion.filas(), comprobacion.facturaciones());
            // Every invoice checked is marked, or none.
            if (actualizadas <= 0 || actualizadas != static_cast<std::int64_t>(escritas.size()))
                return false;
            if (anota)
                anota(tarvo);
            llegaA(PuntoRemesa::MarcasSinConfirmar);
            return true;
        };
        if (LectorDetieneEscrituras(tarvo)) {
            cambiosAqui = CompruebaYMarca(tarvo, comprobacion, marca);
        } else {
            platform::db::writeFromSnapshot(tarvo, [&] {
                actualizadas = 0;
                cambiosAqui = comprobacion.comprueba();
                if (cambiosAqui.total() > 0)
                    return false; // this file must not be kept
                return marca();
            });
        }
        cursor.restore();
        if (progreso)
            progreso->cierra();
        if (cambiosAqui.total() > 0) {
            if (cambios)
                *cambios = cambiosAqui;
            return kCambiadasEnOtroPuesto;
        }
        if (actualizadas > 0 && actualizadas == static_cast<std::int64_t>(escritas.size())) {
            if (cambiadas)
                *cambiadas = escritas;
            return static_cast<std::int32_t>(actualizadas);
        }
    } catch (const std::exception& error) {
        // Rolled back; another desk holding the database is said in plain words.
        const platform::VbError vb = platform::asVbError(error);
        if (!platform::showDatabaseFailure(vb, app::appTitle()))
            platform::MsgBox(QStringLiteral("Nº ") + QString::number(vb.number()) + u'\r' + vb.description() + u'\r' + u'\r' +
                                 QStringLiteral("Los cambios realizados no serán guardados"),
                             mb::Critical, app::appTitle());
        return 0;
    }
    // Rolled back before the box.
    if (actualizadas == 0)
        platform::MsgBox(QStringLiteral("Error actualizando las facturas de usuarios.") + u'\r' + u'\r' +
                             QStringLiteral("No se ha encontrado ningún registro para actualizar"),
                         mb::Critical, app::appTitle());
    return 0;
}

std::int64_t MarcaRecibos(platform::db::Connection& tarvo, const QString& filas,
                          const std::vector<schema::WholeRun>& facturaciones)
{
    std::int64_t marcadas = 0;
    // The log keeps them as one change per run, not one per receipt
    // written inside the lock.
    schema::logWholeRuns(tarvo.database(), facturaciones,
                         [&] { marcadas = tarvo.database().execute(kMarca, {platform::Variant(filas)}); });
    return marcadas;
}

QString ClavesJson(const std::vector<ClaveFactura>& facturas)
{
    // Written directly: tens of thousands of keys of short texts.
    QString claves;
    claves.reserve(static_cast<qsizetype>(facturas.size()) * 56 + 2);
    claves += u'[';
    for (const ClaveFactura& f : facturas) {
        if (claves.size() > 1)
            claves += u',';
        const QString* partes[] = {&f.COD_EMPRESA,     &f.COD_CTO,       &f.TFACT_FACTPAG,     &f.ANYO_FACTPAG,
                                   &f.NUMFACT_FACTPAG, &f.LETRA_FACTPAG, &f.NUMFACTUSU_FACTPAG};
        claves += u'[';
        for (const QString* parte : partes) {
            if (parte != partes[0])
                claves += u',';
            platform::appendJsonString(claves, *parte);
        }
        claves += u']';
    }
    claves += u']';
    return claves;
}

std::int32_t DevuelveEstadoRecibos(platform::db::Connection& tarvo, const QString& claves)
{
    return tarvo.database().execute(kDeshace, {platform::Variant(claves)});
}

EstadoDeLasMarcas LeeEstadoDeLasMarcas(platform::db::Connection& tarvo, const QString& claves)
{
    EstadoDeLasMarcas estado;
    estado.nombradas = static_cast<std::int64_t>(platform::CDbl(
        tarvo.database().query(QStringLiteral("SELECT json_array_length(?1)"), {platform::Variant(claves)}).value(0, 0)));
    const platform::db::ResultTable filas = tarvo.database().query(
        QStringLiteral("SELECT F.COD_EMPRESA, F.COD_CTO, F.ANYO_FACTPAG, F.NUM_FACT, COUNT(*), "
                       "SUM(F.PROXREM_FACTPAG = 0 AND F.ESTRECIBO_FACTPAG IN ('EM', 'R1', 'R2', 'R3')) ") +
            kFacturasDeLasClaves + QStringLiteral(" GROUP BY 1, 2, 3, 4"),
        {platform::Variant(claves)});
    for (int i = 0; i < filas.rowCount(); ++i) {
        const auto texto = [&](int col) { return platform::textOrEmpty(filas.value(i, col)); };
        estado.facturaciones.push_back({texto(0), texto(1), texto(2), texto(3)});
        estado.halladas += static_cast<std::int64_t>(platform::CDbl(filas.value(i, 4)));
        estado.comoLasMarcas += static_cast<std::int64_t>(platform::CDbl(filas.value(i, 5)));
    }
    return estado;
}

} // namespace invoices::Recibos
