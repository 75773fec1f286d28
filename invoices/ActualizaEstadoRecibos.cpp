#include "invoices/ActualizaEstadoRecibos.h"

#include "invoices/FacturasRemesa.h"
#include "invoices/ProgresoRemesa.h"

#include "billing/RecibosEnviados.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"

#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/ValueText.h"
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

// Whether the bank already holds the invoice's receipt, as stored now.
bool yaEnviada(platform::db::Connection& tarvo, const ClaveFactura& factura)
{
    const platform::db::ResultTable filas =
        tarvo.query(QStringLiteral("SELECT ESTRECIBO_FACTPAG FROM FACTURAS_PAGADORES WHERE ") + criterioFactura(factura));
    return filas.rowCount() > 0 && billing::RecibosEnviados::cargado(platform::textOrEmpty(filas.value(0, 0)));
}

} // namespace

std::int32_t RecibosYaEnviados(const std::vector<ClaveFactura>& escritas)
{
    platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
    std::int32_t enviadas = 0;
    for (const ClaveFactura& factura : escritas) {
        if (yaEnviada(tarvo, factura))
            ++enviadas;
    }
    return enviadas;
}

std::int32_t ActualizaEstadoRecibosRemesa(const std::vector<ClaveFactura>& escritas, std::vector<ClaveFactura>* cambiadas,
                                          std::int32_t* enviadas, ProgresoRemesa* progreso)
{
    if (platform::MsgBox(QStringLiteral("A continuación se procederá a actualizar el \"Estado del Recibo\" y a borrar la marca "
                                        "de \"Prox. Remesa\" en todas las facturas incluidas en la remesa..."),
                         mb::OKCancel + mb::Information, app::appTitle()) == mb::Cancel)
        return -1;
    try {
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        platform::db::TransactionGuard transaccion(tarvo);
        platform::WaitCursor cursor;
        const QString condicion = QStringLiteral(" AND ") + condicionReciboActivo();
        std::int64_t actualizadas = 0;
        std::int32_t yaEnviadas = 0;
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
            } else if (yaEnviada(tarvo, factura)) {
                ++yaEnviadas;
            }
        }
        cursor.restore();
        if (progreso)
            progreso->cierra();
        if (yaEnviadas > 0) {
            // Rolled back on the way out: this file must not charge them again.
            if (enviadas)
                *enviadas = yaEnviadas;
            return kEnviadosPorOtraRemesa;
        }
        if (actualizadas == 0) {
            platform::MsgBox(QStringLiteral("Error actualizando las facturas de usuarios.") + u'\r' + u'\r' +
                                 QStringLiteral("No se ha encontrado ningún registro para actualizar"),
                             mb::Critical, app::appTitle());
            return 0;
        }
        if (actualizadas != static_cast<std::int64_t>(escritas.size()) &&
            platform::MsgBox(QStringLiteral("No coincide el número de recibos emitidos (") + QString::number(escritas.size()) +
                                 QStringLiteral(") con el número de facturas de usuarios candidatas (") +
                                 QString::number(actualizadas) + QStringLiteral(").") + u'\r' + u'\r' +
                                 QStringLiteral("¿Desea continuar con el proceso y actualizar el \"Estado del Recibo\" y la "
                                                "marca de \"Próx. Remesa\"?"),
                             mb::YesNo + mb::Information, app::appTitle()) == mb::No)
            return 0;
        transaccion.commit();
        if (cambiadas)
            *cambiadas = std::move(cambiadasAqui);
        return static_cast<std::int32_t>(actualizadas);
    } catch (const std::exception& error) {
        const platform::VbError vb = platform::asVbError(error);
        platform::MsgBox(QStringLiteral("Nº ") + QString::number(vb.number()) + u'\r' + vb.description() + u'\r' + u'\r' +
                             QStringLiteral("Los cambios realizados no serán guardados"),
                         mb::Critical, app::appTitle());
        return 0;
    }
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
