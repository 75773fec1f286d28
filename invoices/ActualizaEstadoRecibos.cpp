#include "invoices/ActualizaEstadoRecibos.h"

#include "invoices/CambiosEnRemesa.h"
#include "invoices/ProgresoRemesa.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"

#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "platform/db/Connection.h"

namespace invoices::Recibos {

namespace mb = platform::mb;

namespace {

const QString kActualiza = QStringLiteral(
    "UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = IIf(ESTRECIBO_FACTPAG='PE', 'EM', IIf(ESTRECIBO_FACTPAG='D1', 'R1', "
    "IIf(ESTRECIBO_FACTPAG='D2', 'R2', 'R3'))), PROXREM_FACTPAG = False WHERE ");

// The progress window moves on every this many invoices.
constexpr std::size_t kFacturasPorPaso = 1000;

const QString kDeshace = QStringLiteral(
    "UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = IIf(ESTRECIBO_FACTPAG='EM', 'PE', IIf(ESTRECIBO_FACTPAG='R1', 'D1', "
    "IIf(ESTRECIBO_FACTPAG='R2', 'D2', 'D3'))), PROXREM_FACTPAG = True WHERE ");

} // namespace

std::int32_t ActualizaEstadoRecibosRemesa(bool todas, const ClaveFacturacion& clave, const RecibosGrabados& grabados,
                                          std::vector<ClaveFactura>* cambiadas, CambiosEnFacturas* cambios,
                                          ProgresoRemesa* progreso)
{
    if (platform::MsgBox(QStringLiteral("A continuación se procederá a actualizar el \"Estado del Recibo\" y a borrar la marca "
                                        "de \"Prox. Remesa\" en todas las facturas incluidas en la remesa..."),
                         mb::OKCancel + mb::Information, app::appTitle()) == mb::Cancel)
        return -1;
    const std::vector<ClaveFactura>& escritas = grabados.facturas;
    std::int64_t actualizadas = 0;
    try {
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        platform::db::TransactionGuard transaccion(tarvo);
        platform::WaitCursor cursor;
        // Checked and marked in one write: no other desk comes in between.
        const CambiosEnFacturas cambiosAqui = FacturasCambiadas(todas, clave, escritas, grabados.cobros);
        if (cambiosAqui.total() > 0) {
            // Rolled back on the way out: this file must not be kept.
            if (cambios)
                *cambios = cambiosAqui;
            return kCambiadasEnOtroPuesto;
        }
        const QString condicion = QStringLiteral(" AND ") + condicionReciboActivo();
        std::vector<ClaveFactura> cambiadasAqui;
        std::size_t vistas = 0;
        for (const ClaveFactura& factura : escritas) {
            if (progreso && vistas % kFacturasPorPaso == 0)
                progreso->paso(static_cast<std::int32_t>(vistas * 100 / escritas.size()),
                               QStringLiteral("Actualizando el estado de los recibos..."));
            ++vistas;
            if (tarvo.executeAction(kActualiza + criterioFactura(factura) + condicion) > 0) {
                ++actualizadas;
                cambiadasAqui.push_back(factura);
            }
        }
        cursor.restore();
        if (progreso)
            progreso->cierra();
        // Every invoice checked is marked, or none.
        if (actualizadas > 0 && actualizadas == static_cast<std::int64_t>(escritas.size())) {
            transaccion.commit();
            if (cambiadas)
                *cambiadas = std::move(cambiadasAqui);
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

bool DeshaceEstadoRecibosRemesa(const std::vector<ClaveFactura>& cambiadas)
{
    try {
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        platform::db::TransactionGuard transaccion(tarvo);
        const QString condicion = QStringLiteral(" AND PROXREM_FACTPAG=0 AND (ESTRECIBO_FACTPAG='EM' OR "
                                                 "ESTRECIBO_FACTPAG='R1' OR ESTRECIBO_FACTPAG='R2' OR ESTRECIBO_FACTPAG='R3')");
        for (const ClaveFactura& factura : cambiadas)
            tarvo.executeAction(kDeshace + criterioFactura(factura) + condicion);
        transaccion.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace invoices::Recibos
