/*
 * Runs the "generate remittance" action. It loads the initial values and stops silently when no
 * remittance can be made. Otherwise it shows the requirements with the receipts folder, asks to go
 * on, and builds the file for the given run. The body runs under the billing window's error
 * context, which handles any error raised on the way.
 */
#include "invoices/GeneraRecibos.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"

#include "platform/ErrorReport.h"
#include "platform/Prompts.h"

namespace invoices {

namespace mb = platform::mb;

namespace {

QString textoInformacion(const QString& carpeta)
{
    const QStringList filas{
        QStringLiteral("Este proceso genera el fichero de remesa de recibos en la carpeta \"") + carpeta +
            QStringLiteral("\" para su posterior remisión al banco o importación a la aplicación \"Folleto19\" del SCH."),
        QString(),
        QStringLiteral("El fichero se generará a partir de las facturas de usuarios que cumplan los siguientes requisitos: "),
        QString(),
        QStringLiteral("    Estado Factura: \"Emitida\" o \"Presentada\" o \"Vencida\""),
        QStringLiteral("    Forma Pago: \"ADEUDO EN CUENTA\""),
        QStringLiteral("    Estado Recibo: \"PENDIENTE\" o \"DEVUELTO(nº vez)\""),
        QStringLiteral("    Marca Próx. Remesa: ACTIVADA"),
        QString(),
        QStringLiteral("Tras esta operación se actualizará la información de las facturas relativa a la emisión del recibo."),
        QString(),
        QStringLiteral("¿Desea continuar con el proceso?"),
    };
    // Rows are joined with a bare CR, as the remittance's other messages are, so each empty row
    // gives a blank line in the box.
    return filas.join(u'\r');
}

} // namespace

bool GeneraRecibos(const Recibos::ClaveFacturacion& clave, const Recibos::ServiciosRemesa& servicios)
{
    const platform::ErrorContext contexto{platform::OwnerKind::Form, QStringLiteral("frmFACTURACION")};
    return contexto.guarded(false, "GeneraRecibos", app::appTitle(), [&](bool& refrescar) {
        app::Globales::CargarValoresIniciales(QString());
        // Nothing is asked for a remittance that could not be made.
        if (!Recibos::RemesaPosible())
            return;
        const QString carpeta = app::Objetos::clsProfile().AñadirBackSlash(app::Globales::PATHRECIBOS);
        // Only a No answer cancels: the user is told so and the refresh flag stays untouched.
        if (platform::MsgBox(textoInformacion(carpeta), mb::YesNo + mb::Information, app::appTitle()) == mb::No) {
            tarvolib::clsMensajes mensajes;
            mensajes.setAppOrigen(app::appTitle());
            mensajes.MsjOperacionCanceladaUsuario();
            return;
        }
        // A nonzero result from the file builder means a file was made, so the run's invoices and
        // totals are refreshed.
        refrescar = Recibos::FicheroRecibosUsuarios(false, clave, servicios) != 0;
    });
}

} // namespace invoices
