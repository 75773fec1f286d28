#include "runs/EstadosReciboReglas.h"

#include "billing/CambioEnBloque.h"
#include "billing/RecibosEnviados.h"

#include "platform/Conversions.h"
#include "platform/Variant.h"
#include "platform/WaitCursor.h"
#include "platform/db/Recordset.h"
#include "platform/ValueText.h"

namespace runs::EstadosRecibo {

namespace {

using platform::Variant;

bool marcada(const Variant& value)
{
    return !value.isNull() && !value.isEmpty() && platform::CBool(value);
}

// Receipts that leave the remittances: their mark goes.
bool quitaMarca(const QString& codigo)
{
    static const QStringList codigos = {QStringLiteral("NR"), QStringLiteral("CO"), QStringLiteral("R1"),
                                        QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("AN")};
    return codigos.contains(codigo);
}

// Whether the current invoice's receipt changes.
bool cambiaElRecibo(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                    const QString& codigoNuevo)
{
    if (platform::textOrEmpty(facturas.value(QStringLiteral("FORPAGO_FACTPAG"))) != QLatin1String("AC"))
        return false;
    const QString recibo = platform::textOrEmpty(facturas.value(QStringLiteral("ESTRECIBO_FACTPAG")));
    return todos ? recibo != codigoNuevo : recibo == codigoActual;
}

} // namespace

const QStringList& textosEstados()
{
    static const QStringList textos = {
        QStringLiteral("NO RECIBO"),         QStringLiteral("PENDIENTE"),          QStringLiteral("EMITIDO"),
        QStringLiteral("PRESENTADO"),        QStringLiteral("COBRADO"),            QStringLiteral("DEVUELTO 1ª"),
        QStringLiteral("REEMITIDO 1ª"),      QStringLiteral("DEVUELTO 2ª"),        QStringLiteral("REEMITIDO 2ª"),
        QStringLiteral("DEVUELTO 3ª O MAS"), QStringLiteral("REEMITIDO 3ª O MAS"), QStringLiteral("ANULADO")};
    return textos;
}

QString pregunta(bool todos, const QString& textoActual)
{
    QString aviso = QStringLiteral("Esta operación cambiará el estado del recibo en todas las facturas cuya forma de "
                                   "pago sea \"ADEUDO EN CUENTA\"");
    if (!todos)
        aviso += QStringLiteral(" y el estado del recibo sea ") + textoActual;
    return aviso + QStringLiteral("\r\rUna vez realizada, esta operación no podrá ser deshecha.\r\r\r"
                                  "¿Desea continuar con el proceso?");
}

int cambiaRecibos(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                  const QString& codigoNuevo)
{
    platform::WaitCursor espera;
    return billing::cambiaEnBloque(facturas, [&] {
        int cambiadas = 0;
        if (facturas.RecordCount() > 0)
            facturas.MoveFirst();
        while (!facturas.isEOF()) {
            if (cambiaElRecibo(facturas, todos, codigoActual, codigoNuevo)) {
                facturas.setValue(QStringLiteral("ESTRECIBO_FACTPAG"), Variant(codigoNuevo));
                ++cambiadas;
                if (!todos && quitaMarca(codigoNuevo) && marcada(facturas.value(QStringLiteral("PROXREM_FACTPAG"))))
                    facturas.setValue(QStringLiteral("PROXREM_FACTPAG"), Variant(false));
                facturas.Update();
            }
            facturas.MoveNext();
        }
        return cambiadas;
    });
}

int cargadosQueVuelvenAPendiente(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                                  const QString& codigoNuevo)
{
    return billing::RecibosEnviados::cuentaQuePreguntan(
        facturas, [&]() -> std::optional<billing::RecibosEnviados::Cambio> {
            if (!cambiaElRecibo(facturas, todos, codigoActual, codigoNuevo))
                return std::nullopt;
            const bool marca = marcada(facturas.value(QStringLiteral("PROXREM_FACTPAG")));
            return billing::RecibosEnviados::Cambio{
                .reciboAntes = platform::textOrEmpty(facturas.value(QStringLiteral("ESTRECIBO_FACTPAG"))),
                .reciboDespues = codigoNuevo,
                .marcaAntes = marca,
                .marcaDespues = marca && (todos || !quitaMarca(codigoNuevo))};
        });
}

} // namespace runs::EstadosRecibo
