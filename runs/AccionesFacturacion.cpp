/*
 * Dispatches the billing-run window's action list. Ejecuta checks pending changes, the action
 * number, the run's invoice count and whether the database can be written, and then runs the
 * chosen action. The window's procedures arrive as std::function hooks in Ventana, and llama and
 * haz call them only when set, so an empty hook gives the fallback value or does nothing. Each
 * action asks its confirmations in boxes titled with the application title. Writing actions
 * refresh the list or grid through further hooks once the write has reported success, except the
 * remittance, which requeries in any case.
 */
#include "runs/AccionesFacturacion.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "app/SoloLectura.h"
#include "billing/FacturasPagadorAcciones.h"
#include "billing/DatosIlegibles.h"
#include "billing/ImprimirFacturas.h"
#include "billing/RegeneraFacturas.h"
#include "billing/RecibosEnviados.h"
#include "invoices/ReciboEnRemesaSinTerminar.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "runs/FacturacionListaReglas.h"
#include "runs/ResumenFacturacionReglas.h"
#include "tarvolib/clsMensajes.h"
#include "platform/db/SqlLiteral.h"

#include <QScopeGuard>

namespace runs::AccionesFacturacion {

namespace {

namespace mb = platform::mb;

// Every box here goes through this function, so each carries the application title; it returns the
// button pressed, which callers compare with mb::Yes or mb::OK.
int msg(const QString& texto, int botones)
{
    return platform::MsgBox(texto, botones, app::appTitle());
}

// An unset std::function gives vacio instead of being called. R is taken from vacio, so a fallback
// such as static_cast<Connection*>(nullptr) fixes the return type.
template <class R, class F, class... A>
R llama(const F& hook, R vacio, A&&... args)
{
    if (!hook)
        return vacio;
    return hook(std::forward<A>(args)...);
}

// The void counterpart of llama: an empty hook is skipped.
template <class F, class... A>
void haz(const F& hook, A&&... args)
{
    if (hook)
        hook(std::forward<A>(args)...);
}

// Builds the condition naming one run by company, contract, year and number, with each value's
// single quotes doubled, so contract O'B gives COD_CTO='O''B'. The caller chooses the year column
// and the spacing around the equals sign.
QString seleccionRun(const ClaveFacturacion& c, const QString& campoAnyo, const QString& igual)
{
    return QStringLiteral("COD_EMPRESA") + igual + QStringLiteral("'") + platform::db::quotesDoubled(c.empresa) + QStringLiteral("'")
        + QStringLiteral(" AND COD_CTO") + igual + QStringLiteral("'") + platform::db::quotesDoubled(c.contrato) + QStringLiteral("'")
        + QStringLiteral(" AND ") + campoAnyo + igual + QStringLiteral("'") + platform::db::quotesDoubled(c.anyo) + QStringLiteral("'")
        + QStringLiteral(" AND NUM_FACT") + igual + QStringLiteral("'") + platform::db::quotesDoubled(c.numero) + QStringLiteral("'");
}

// An empty path means the export wrote nothing, so only the failure box is shown; otherwise the
// completion line is followed by the open question, and the file opens only on Yes.
void ofreceFichero(Ventana& v, const QString& ruta, const QString& fila)
{
    if (ruta.isEmpty()) {
        msg(QStringLiteral("No ha sido posible realizar la exportación a excel."), mb::Exclamation);
        return;
    }
    if (msg(fila + QStringLiteral("\r¿Desea abrir el fichero generado?"), mb::YesNo + mb::Question) == mb::Yes)
        haz(v.abreFichero, ruta);
}

// True when DatosIlegibles refuses that operation on the run's key.
bool rechaza(const Ventana& v, billing::DatosIlegibles::Operacion operacion)
{
    return billing::DatosIlegibles::rechaza(v.clave.empresa, v.clave.contrato, v.clave.anyo, v.clave.numero,
                                            operacion);
}

void imprime(Ventana& v, bool relacion)
{
    if (rechaza(v, billing::DatosIlegibles::Operacion::Impresion))
        return;
    // Document types 2 and 3 choose the proforma reports; an empty hook gives 0, the ordinary
    // ones.
    const int tipoDoc = llama(v.tipoDocumentoUsuarios, 0);
    const bool proforma = tipoDoc == 2 || tipoDoc == 3;
    QString tipo = relacion ? (proforma ? QStringLiteral("recibos-relacion") : QStringLiteral("relacion"))
                            : (proforma ? QStringLiteral("factura_proforma") : QStringLiteral("factura"));
    QString empresa = v.clave.empresa;
    QString contrato = v.clave.contrato;
    // The relation report selects on ANYO_FACT and the invoice report on ANYO_FACTPAG, both with
    // the same run key.
    QString criterio = seleccionRun(v.clave, relacion ? QStringLiteral("ANYO_FACT") : QStringLiteral("ANYO_FACTPAG"),
                                    QStringLiteral("="));
    QString orden;
    billing::ImprimirFacturas(tipo, empresa, contrato, criterio, orden);
}

void eliminaSeleccionada(Ventana& v)
{
    // An empty number means there is no current row, so nothing is asked.
    const QString numero = llama(v.numeroFacturaActual, QString());
    if (numero.isEmpty())
        return;
    platform::Beep();
    const QString pregunta = QStringLiteral("Esta acción eliminará la factura seleccionada (Nº Fact.: ") + numero
        + QStringLiteral(")\ry renumerá el resto de facturas si fuera necesario.\r\r\t¿Desea continuar?");
    if (msg(pregunta, mb::YesNo + mb::Question + mb::DefaultButton2) != mb::Yes)
        return;
    // A receipt marked by a remittance left half done was never charged.
    const int enviados = llama(v.recibosEnviadosFacturaActual, 0);
    // The file of an unfinished remittance is looked up only when the invoice has sent receipts;
    // when one is found, its own confirmation replaces the usual sent-receipts question.
    const QString sinTerminar = enviados > 0 ? llama(v.remesaSinTerminarFacturaActual, QString()) : QString();
    if (!sinTerminar.isEmpty()
            ? !invoices::Recibos::confirmaReciboSinTerminar(sinTerminar, invoices::Recibos::CorreccionFactura::Eliminacion)
            : !billing::RecibosEnviados::confirma(enviados, billing::RecibosEnviados::Operacion::EliminarFactura))
        return;
    // minimo is the number the renumbering starts from; the second confirmation counts the other
    // sent invoices that would get a new number from it.
    const int minimo = llama(v.numeroDeFacturasPagMinimo, 0);
    if (!billing::RecibosEnviados::confirma(llama(v.enviadasRenumeradasTrasEliminar, 0, minimo),
                                             billing::RecibosEnviados::Operacion::EliminarYRenumerar))
        return;
    // The deletion, the renumbering and the counters: one transaction.
    if (!llama(v.eliminaFacturaActualYRenumera, false, minimo))
        return;
    // The count is read again after the deletion; with no invoice left there is nothing to
    // refresh, so the shorter message is shown.
    if (llama(v.numeroDeFacturas, 0) == 0) {
        msg(QStringLiteral("La factura ha sido eliminada."), mb::Information);
        return;
    }
    haz(v.refrescaGrid);
    msg(QStringLiteral("La factura ha sido eliminada.\rSe han renumerado las facturaras restantes."), mb::Information);
}

void eliminaTodas(Ventana& v, int n)
{
    platform::Beep();
    // Two confirmations, both defaulting to the second button, come before the sent-receipts check
    // of the whole run; n is the count Ejecuta read.
    if (msg(QStringLiteral("Esta acción elimina TODAS las Facturas de Pagador dependientes de esta "
                           "Facturación...\r\r¿Desea continuar?"),
            mb::YesNo + mb::Question + mb::DefaultButton2)
        != mb::Yes)
        return;
    if (msg(QStringLiteral("\t¡Atención!\r\rSe van a eliminar ") + QString::number(n)
                + QStringLiteral(" Facturas de Pagador..."),
            mb::OKCancel + mb::Exclamation + mb::DefaultButton2)
        != mb::OK)
        return;
    if (!billing::RecibosEnviados::confirma(llama(v.recibosEnviadosFacturacion, 0),
                                             billing::RecibosEnviados::Operacion::EliminarFacturas))
        return;
    billing::RegistroFacturacion registro;
    haz(v.cargaRegistroFacturacion, registro);
    // Without the list's connection nothing is deleted and no message is shown.
    platform::db::Connection* cn = llama(v.conexionLista, static_cast<platform::db::Connection*>(nullptr));
    if (!cn)
        return;
    // The key comes from the run row loaded by the hook, not from v.clave. The list hooks and the
    // message run only when at least one invoice was deleted.
    const int borradas = billing::EliminaFacturasPag(registro.COD_EMPRESA.text(), registro.COD_CTO.text(),
                                                     registro.ANYO_FACT.text(), registro.NUM_FACT.text(), *cn, false);
    if (borradas > 0) {
        haz(v.controlFacturas);
        haz(v.actualizaCampoFacturasGeneradas);
        msg(QString::number(borradas) + QStringLiteral(" Facturas de Pagador han si eliminadas definitivamente."),
            mb::Information);
    }
}

void genera(Ventana& v)
{
    // Generation is refused while the list holds any payer invoice.
    const int n = llama(v.numeroDeFacturas, 0);
    if (n >= 1) {
        msg(QStringLiteral("Existen ") + QString::number(n)
                + QStringLiteral(" Facturas Pagador generadas.\r\rElimine todas las facturas existentes antes de "
                                 "realizar esta operación"),
            mb::Exclamation);
        return;
    }
    if (msg(QStringLiteral("Se van a generar las facturas de los Pagadores\r\r¿Desea continuar?"),
            mb::YesNo + mb::Question)
        != mb::Yes)
        return;
    billing::RegistroFacturacion registro;
    haz(v.cargaRegistroFacturacion, registro);
    // The per-user invoice number is written to the run row only when, after generation, it
    // differs from numFactPag, the value read before.
    billing::RegistroNumeracion numeracion = llama(v.numeracion, billing::RegistroNumeracion{});
    const QString numFactPag = numeracion.NumFacturaUsu;
    std::int16_t tipo = registro.TIPONUMFACT_FACT;
    // The document type follows the run's TIPONUMFACT_FACT.
    numeracion.TipoDocumento = billing::TipoDeDocumentoEnNumeracionFacturas(tipo);
    if (billing::GeneraFacturasPagadorDeFacturacion(registro, numeracion) > 0) {
        haz(v.requeryLista);
        haz(v.calculaTotalesFacturas);
        haz(v.actualizaCampoFacturasGeneradas);
        if (numFactPag != numeracion.NumFacturaUsu)
            haz(v.grabaNumFactPag, numeracion.NumFacturaUsu);
    }
    haz(v.actualizaCampoFacturasGeneradas);
}

// Actions that do nothing on a run without invoices.
bool necesitaFacturas(int accion)
{
    // Adding, generating and the receipt listing work on an empty run; every other valid action
    // returns at once when the count is 0.
    return accion != AnadirFactura && accion != Generar && accion != ListadoRecibos;
}

// What a writing action cannot do on a database that cannot be written;
// empty for the actions that write nothing (and for the remittance, which
// checks at its own start).
QString queNoSePuede(int accion)
{
    // Three actions share one text, which is also the text textoBaseDeDatosSoloLectura shows.
    // GenerarRemesa, the summaries, the prints, the exports and the listing fall to default and
    // are not checked here.
    switch (accion) {
    case AnadirFactura:
    case EliminarSeleccionada:
    case EliminarTodas: return QStringLiteral("no se pueden añadir ni eliminar facturas");
    case Generar: return QStringLiteral("no se pueden generar las facturas");
    case Renumerar: return QStringLiteral("no se pueden renumerar las facturas");
    case ActualizarEstadosFacturas: return QStringLiteral("no se puede cambiar el estado de las facturas");
    case ActualizarEstadosRecibos: return QStringLiteral("no se puede cambiar el estado de los recibos");
    case ProximaRemesa: return QStringLiteral("no se puede cambiar la marca \"Próx. Rem.\" de los recibos");
    default: return {};
    }
}

} // namespace

QString textoBaseDeDatosSoloLectura()
{
    // Uses the AnadirFactura text, which both deletions share.
    return platform::readOnlyDatabaseText(queNoSePuede(AnadirFactura));
}

const QStringList& textos()
{
    // The order must match Accion, because Ejecuta takes a list position as the action number.
    static const QStringList lista{
        QStringLiteral("<Elija Acción>"),
        QStringLiteral("Facturación: Resumen"),
        QStringLiteral("Facturación: Resumen por Estados"),
        QStringLiteral("Facturas: Actualizar Estados"),
        QStringLiteral("Facturas: Añadir Factura"),
        QStringLiteral("Facturas: Eliminar (seleccionada)"),
        QStringLiteral("Facturas: Eliminar Todas"),
        QStringLiteral("Facturas: Generar"),
        QStringLiteral("Facturas: Imprimir Facturas"),
        QStringLiteral("Facturas: Imprimir Relación"),
        QStringLiteral("Facturas: Renumerar"),
        QStringLiteral("Facturas: Exportar Lista a Excel"),
        QStringLiteral("Facturas: Exportar Detalles a Excel"),
        QStringLiteral("Recibos: Actualizar Estados"),
        QStringLiteral("Recibos: Generar Remesa"),
        QStringLiteral("Recibos: Listado"),
        QStringLiteral("Recibos: Próx. Rem. (Sí/No)"),
    };
    return lista;
}

void Ejecuta(int accion, Ventana& v)
{
    // Pending edits stop every action, invalid numbers included, before anything else is checked;
    // the library's message object shows the save-before-operation notice under this application's
    // title.
    if (llama(v.cambiosPendientes, false)) {
        tarvolib::clsMensajes& mensajes = app::Objetos::clsMensajes();
        mensajes.setAppOrigen(app::appTitle());
        mensajes.MsjGuardarCambiosAntesdeOperacion();
        return;
    }
    if (accion == Ninguna) {
        msg(QStringLiteral("Elija una acción válida"), mb::Exclamation);
        // After the warning, focus goes back to the action box so another entry can be chosen.
        haz(v.focoEnAcciones);
        return;
    }
    if (accion < Ninguna || accion > ProximaRemesa) {
        msg(QStringLiteral("¡Acción desconocida!"), mb::Critical);
        return;
    }
    int n = 0;
    // n is kept for EliminarTodas's count; it stays 0 for the actions that don't need invoices.
    if (necesitaFacturas(accion)) {
        n = llama(v.numeroDeFacturas, 0);
        if (n == 0)
            return;
    }
    // With spaces around the sign: COD_EMPRESA = '…' AND COD_CTO = '…' AND ANYO_FACTPAG = '…' AND
    // NUM_FACT = '…'; used by the state and next-remittance updates.
    const QString seleccion = seleccionRun(v.clave, QStringLiteral("ANYO_FACTPAG"), QStringLiteral(" = "));
    platform::db::Connection* cn = llama(v.conexionLista, static_cast<platform::db::Connection*>(nullptr));
    // Nothing is asked for what could not be written.
    if (const QString que = queNoSePuede(accion); !que.isEmpty() && cn && app::RechazaSoloLectura(que, {}, cn))
        return;
    switch (accion) {
    case Resumen:
    case ResumenEstados: {
        // The summary's rows, read once: their totals tell whether a value
        // may be unreadable, and the window shows them.
        namespace R = runs::ResumenFacturacion;
        const R::Resumen& resumen = accion == Resumen ? R::kMeses : R::kEstados;
        const auto filas = R::lee(resumen, v.clave.empresa, v.clave.contrato, v.anyoPeriodo);
        // leidas is false when the query left the recordset closed or a total could not be
        // computed; rechazaPeriodo decides with that flag, and a refusal skips the window.
        const bool leidas = filas->State() != platform::db::adStateClosed && !R::hayTotalesIncalculables(*filas);
        if (billing::DatosIlegibles::rechazaPeriodo(v.clave.empresa, v.clave.contrato, v.anyoPeriodo,
                                                    billing::DatosIlegibles::Operacion::Resumen, leidas))
            break;
        R::guardaLeidas(resumen, v.clave.empresa, v.clave.contrato, v.anyoPeriodo, filas);
        // The rows stored for the summary window are forgotten when this block ends, whether
        // muestraResumen returns or throws.
        const auto olvida = qScopeGuard([] { R::olvidaLeidas(); });
        haz(v.muestraResumen, accion);
        break;
    }
    case ActualizarEstadosFacturas: {
        // The contract's payment term comes from VENCPAG_CTO; Nz turns a null into 0 before CLng
        // and the narrowing to 16 bits.
        const std::int16_t plazo = static_cast<std::int16_t>(platform::CLng(app::Objetos::clsFGen().Nz(
            app::FBDatos::DLookup(QStringLiteral("VENCPAG_CTO"), QStringLiteral("CONTRATOS"),
                                  app::FBDatos::CriterioEmpresaContrato(v.clave.empresa, v.clave.contrato)),
            platform::Variant(0))));
        // Each database update needs the list's connection; without one the action does nothing.
        if (cn && billing::ActualizaEstadosFacturas(seleccion, plazo, *cn))
            haz(v.requeryLista);
        break;
    }
    case AnadirFactura:
        haz(v.anadeFacturaPagador);
        break;
    case EliminarSeleccionada:
        eliminaSeleccionada(v);
        break;
    case EliminarTodas:
        eliminaTodas(v, n);
        break;
    case Generar:
        genera(v);
        break;
    case ImprimirFacturas:
    case ImprimirRelacion:
        imprime(v, accion == ImprimirRelacion);
        break;
    case Renumerar:
        // Only a true result refreshes the grid and shows the completion box.
        if (llama(v.renumeraFacturas, false, true, -1, QString())) {
            haz(v.refrescaGrid);
            msg(QStringLiteral("La Renumeración de facturaras ha sido completada."), mb::Information);
        }
        break;
    case ExportarLista:
        // The list's own figures tell whether a value cannot be read.
        if (llama(v.listaConCifrasIlegibles, false)) {
            billing::DatosIlegibles::avisaIlegible(v.clave.empresa, v.clave.contrato, v.clave.anyo, v.clave.numero,
                                                   billing::DatosIlegibles::Operacion::Exportacion);
            break;
        }
        // true asks for the visible rows only; an empty path, from the hook or from an unset hook,
        // gets the failure box.
        ofreceFichero(v, llama(v.exportaLista, QString(), true),
                      QStringLiteral("La exportación del Listado de Facturas ha sido completada."));
        break;
    case ExportarDetalles: {
        bool rechazada = false;
        // The hook sets rechazada after showing its own box, so a refused export shows nothing
        // more, while an empty path without a refusal gets the failure box.
        const QString ruta = llama(v.exportaDetalles, QString(), &rechazada);
        if (!rechazada)
            ofreceFichero(v, ruta, QStringLiteral("La exportación de Detalles de Facturas ha sido completada."));
        break;
    }
    case ActualizarEstadosRecibos:
        if (cn && billing::ActualizaEstadosRecibos(seleccion, *cn))
            haz(v.requeryLista);
        break;
    case GenerarRemesa:
        // The list is requeried after the remittance run whatever it did.
        haz(v.generaRecibos);
        haz(v.requeryLista);
        break;
    case ProximaRemesa:
        // Only a positive count of changed receipts requeries the list.
        if (cn && billing::ActualizaRecibosProxRemesa(seleccion, *cn) > 0)
            haz(v.requeryLista);
        break;
    default:
        break;
    }
}

} // namespace runs::AccionesFacturacion
