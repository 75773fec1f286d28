#include "invoices/FicheroRecibosUsuarios.h"

#include "invoices/ActualizaEstadoRecibos.h"
#include "invoices/CambiosEnRemesa.h"
#include "invoices/ComprobacionRemesa.h"
#include "invoices/CuentasRemesa.h"
#include "invoices/EtiquetaTemporales.h"
#include "invoices/FechaCargo.h"
#include "invoices/FicheroRemesa.h"
#include "invoices/GrabaRecibosAgrupados.h"
#include "invoices/GrabaRecibosFacturacion.h"
#include "invoices/NombreFicheroRemesa.h"
#include "invoices/ProgresoRemesa.h"
#include "invoices/PuntosRemesa.h"
#include "invoices/RemesaEnCurso.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "app/SoloLectura.h"

#include "platform/Clock.h"
#include "platform/ErrorReport.h"
#include "platform/FileNames.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFileInfo>

namespace invoices::Recibos {

namespace mb = platform::mb;
namespace G = app::Globales;

namespace {

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("Recibos")};

void critico(const QString& texto) { platform::MsgBox(texto, mb::Critical, app::appTitle()); }

// The contract's code begins the file's name.
QString contratoNoAdmitido(const QString& contrato)
{
    return QStringLiteral("La operación no se puede realizar: el código del contrato \"") + contrato +
           QStringLiteral("\" no puede formar parte del nombre del fichero de remesa (no puede contener los caracteres  "
                          "/  \\  :  ni  ..  ni caracteres de control).\r\rCorrija el código del contrato. No se ha "
                          "generado ningún fichero de remesa.");
}

// Every qualifying invoice is of 0 or less (a credit, or covered by its
// amount on account): nothing to send.
void sinRecibosACobrar(std::int32_t facturas)
{
    const QString motivo =
        facturas == 1
            ? QStringLiteral("La única factura que cumple los requisitos para incluirse en la remesa no tiene importe a cobrar: "
                             "su importe es cero o negativo (un abono, o una factura pagada a cuenta).")
            : QStringLiteral("Ninguna de las ") + QString::number(facturas) +
                  QStringLiteral(" facturas que cumplen los requisitos para incluirse en la remesa tiene importe a cobrar: "
                                 "todas son de importe cero o negativo (abonos, o facturas pagadas a cuenta).");
    platform::MsgBox(QStringLiteral("No hay ningún recibo que enviar al banco.") + u'\r' + u'\r' + motivo + u'\r' + u'\r' +
                         QStringLiteral("No se ha generado ningún fichero de remesa."),
                     mb::Exclamation, app::appTitle());
}

// Every invoice counted for the remittance changed on another desk before
// its receipt was read: none is left to send.
QString textoCambiadasAlContar(std::int32_t facturas)
{
    return QStringLiteral("La operación no se puede realizar: mientras se preparaba esta remesa, en otro puesto ") +
           (facturas == 1 ? QStringLiteral("ha cambiado la única factura que cumplía")
                          : QStringLiteral("han cambiado las ") + QString::number(facturas) +
                                QStringLiteral(" facturas que cumplían")) +
           QStringLiteral(" los requisitos para incluirse en ella (otra remesa ha enviado sus recibos al banco, o se han "
                          "eliminado, anulado o quitado de la remesa). Ya no queda ninguna que incluir.") +
           u'\r' + u'\r' + QStringLiteral("No se ha generado ningún fichero de remesa.");
}

// The counts and the warning; the receipt rows read for the count are left
// in `recibos` for the writer.
bool hayFacturas(const ClaveFacturacion& clave, bool todas, std::shared_ptr<platform::db::Recordset>& recibos,
                 ProgresoRemesa& progreso)
{
    progreso.paso(0, QStringLiteral("Contando las facturas de la remesa..."));
    const std::int32_t facturas = NumFacturasReciboActivo(todas, clave);
    if (facturas == 0) {
        critico(QStringLiteral("La operación no se puede realizar: No existe ninguna factura que cumpla los requisitos para "
                               "incluirse en el fichero de remesa de recibos."));
        return false;
    }
    progreso.paso(5, QStringLiteral("Leyendo los recibos de las facturas..."));
    std::int32_t leidas = 0;
    const std::int32_t aCobrar = NumRecibosACobrar(todas, clave, &recibos, &leidas);
    if (aCobrar < 0)
        return false;
    if (aCobrar == 0) {
        // Counted before another desk changed them, read after.
        if (leidas == 0)
            critico(textoCambiadasAlContar(facturas));
        else
            sinRecibosACobrar(leidas);
        return false;
    }
    progreso.paso(30, QStringLiteral("Contando las facturas pendientes..."));
    const std::int32_t pendientes = NumFacturasPendientes(todas, clave);
    if (pendientes > 0 &&
        platform::MsgBox(QStringLiteral("¡Atención!") + u'\r' + u'\r' + QStringLiteral("Existen ") +
                             QString::number(pendientes) +
                             QStringLiteral(" Facturas de usuario marcadas para incluir en la remesa cuyo estado es "
                                            "\"Pendiente\".") +
                             u'\r' + QStringLiteral("¡Si continua con el proceso estas facturas NO SERÁN INCLUIDAS EN LA REMESA!") +
                             u'\r' + u'\r' + QStringLiteral("¿Desea continuar?"),
                         mb::YesNo + mb::Exclamation + mb::DefaultButton2, app::appTitle()) == mb::No) {
        critico(QStringLiteral("Operación cancelada por el usuario"));
        return false;
    }
    return true;
}

// The accepted charge date as "DDMMYY".
QString pideFechaCargo(const ServiciosRemesa& servicios, std::int16_t plazo)
{
    const QString mensaje = QStringLiteral("Escriba la \"Fecha de Cargo\" de los recibos...");
    const QString titulo = QStringLiteral("Fecha Cargo Recibos");
    platform::DateValue fecha;
    do {
        platform::DateValue defecto = FechaCargoPropuesta(plazo);
        fecha = servicios.pideFecha ? servicios.pideFecha(mensaje, titulo, defecto)
                                    : app::Objetos::clsFFechas().PideFecha(mensaje, titulo, defecto);
    } while (!Ok_FechaCargo(fecha, plazo));
    return FechaDDMMAA(fecha);
}

// The box of a receipts folder that takes no file, and why.
QString textoCarpetaSinFichero(const QString& carpeta, const QString& motivo)
{
    return QStringLiteral("No se puede crear el fichero de remesa en la carpeta de recibos \"") + carpeta +
           QStringLiteral("\": ") + motivo + u'\r' + u'\r' +
           QStringLiteral("Elija otra carpeta de recibos en \"Configuración\" > \"Opciones...\" y genere la remesa "
                          "de nuevo. No se ha generado ningún fichero ni se ha cambiado ningún recibo.");
}

// The same for a folder found gone or not writable when the file is made.
QString textoCarpetaSinFichero(const QString& carpeta)
{
    return textoCarpetaSinFichero(
        carpeta, QFileInfo(carpeta).isDir()
                     ? QStringLiteral("la carpeta no admite cambios (es de sólo lectura o falta permiso para escribir "
                                      "en ella).")
                     : QStringLiteral("la carpeta no existe (se ha borrado, se ha movido o su unidad no está "
                                      "conectada)."));
}

// The box of a remittance file that did not fit on the receipts folder's
// disk.
QString textoDiscoLleno(const QString& carpeta)
{
    return QStringLiteral("No queda espacio en el disco de la carpeta de recibos \"") + carpeta +
           QStringLiteral("\": el fichero de remesa no se ha podido grabar entero.") + u'\r' + u'\r' +
           QStringLiteral("Libere espacio en ese disco, o elija otra carpeta de recibos en \"Configuración\" > "
                          "\"Opciones...\", y genere la remesa de nuevo. No se ha generado ningún fichero ni se ha "
                          "cambiado ningún recibo.");
}

// Opens the file; false after the box telling why.
bool abre(FicheroRemesa& fichero)
{
    try {
        fichero.abre();
        return true;
    } catch (const std::exception& error) {
        const platform::VbError vb = platform::asVbError(error);
        if (vb.number() == platform::vberr::PathFileAccessError) {
            critico(textoCarpetaSinFichero(QFileInfo(fichero.rutaFinal()).absolutePath()));
            return false;
        }
        critico(QString::number(vb.number()) + QStringLiteral("\r\r\n") + QStringLiteral("Error al abrir el fichero: ") + u'\r' +
                u'"' + vb.description() + u'"');
        return false;
    }
}

// Fills one header and writes it; false on any failure.
template <class Carga>
bool escribeCabecera(FicheroRemesa& fichero, Carga carga, const QString& registro)
{
    try {
        if (!carga())
            return false;
        fichero.escribe(registro);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The box of a remittance whose invoices another desk changed meanwhile.
void avisaCambiadas(const CambiosEnFacturas& cambios, std::size_t facturas, const QString& fichero, bool todas,
                    const ClaveFacturacion& clave)
{
    const bool quedan = NumFacturasReciboActivo(todas, clave) > 0;
    critico(textoCambiosEnFacturas(cambios, facturas, fichero, quedan, todas));
}

const QString kErrorGrabacion = QStringLiteral("Error al grabar los registros de los recibos.") + u'\r' + u'\r' +
                                QStringLiteral("No ha sido posible completar con éxito la operación.") + u'\r' +
                                QStringLiteral("Consulte al proveedor de la aplicación");

// The receipts filled and checked (those the file cannot carry, the
// company's account, each receipt's, the total), then the headers, the
// receipts and the totals written and the file closed, still under its
// temporary name; 0 receipts, with the file discarded, after the failing
// step's box.
RecibosGrabados escribeFichero(bool todas, const ClaveFacturacion& clave, const std::shared_ptr<platform::db::Recordset>& recibos,
                               const QString& fechaCargo, FicheroRemesa& fichero, ProgresoRemesa& progreso)
{
    platform::WaitCursor cursor;
    const auto falla = [&](const QString& texto, int icono) {
        const bool lleno = fichero.sinEspacio();
        fichero.discard();
        cursor.restore();
        if (lleno)
            platform::MsgBox(textoDiscoLleno(QFileInfo(fichero.rutaFinal()).absolutePath()), mb::Critical,
                             app::appTitle());
        else if (!texto.isEmpty())
            platform::MsgBox(texto, icono, app::appTitle());
        return RecibosGrabados{};
    };
    try {
        if (!CargaDatosEmpresaRemesa(clave.COD_EMPRESA))
            DatosEmpresaRemesa() = bloqueEmpresa({}, {}, {}, {});
    } catch (const std::exception&) {
        return falla(QStringLiteral("Error al cargar la cabecera del fichero (presentador)"), mb::OKOnly);
    }
    progreso.paso(35, QStringLiteral("Preparando los recibos de los pagadores..."));
    const RecibosPreparados preparados = todas ? PreparaRecibosAgrupados(clave.COD_EMPRESA, clave.COD_CTO, false, recibos)
                                               : PreparaRecibosFacturacion(recibos, false);
    if (preparados.cambiadas.total() > 0) {
        falla(QString(), 0);
        avisaCambiadas(preparados.cambiadas, preparados.contadas,
                       QStringLiteral("No se ha generado ningún fichero de remesa."), todas, clave);
        return RecibosGrabados{};
    }
    if (!preparados.completos)
        return falla(kErrorGrabacion, mb::Critical);
    progreso.paso(80, QStringLiteral("Comprobando las cuentas y el importe total..."));
    bool admitidos = false;
    {
        const platform::WaitCursorSuspend aviso;
        admitidos = AceptaRecibosExcluidos(preparados) &&
                    CompruebaCuentas(clave.COD_EMPRESA, DatosEmpresaRemesa(), preparados) &&
                    CompruebaImporteTotal(preparados);
    }
    if (!admitidos)
        return falla(QString(), 0);

    progreso.paso(85, QStringLiteral("Grabando el fichero de remesa..."));
    if (!escribeCabecera(fichero, [] { return CargaCabeceraPresentador(); }, RegistroPresentador()))
        return falla(QStringLiteral("Error al cargar la cabecera del fichero (presentador)"), mb::OKOnly);
    if (!escribeCabecera(fichero, [&] { return CargaCabeceraOrdenante(fechaCargo); }, RegistroOrdenante()))
        return falla(QStringLiteral("Error al cargar la cabecera del fichero (ordenante)"), mb::OKOnly);

    RecibosGrabados grabados = EscribeRecibos(preparados, fichero);
    if (grabados.recibos == 0 || !fichero.completa())
        return falla(kErrorGrabacion, mb::Critical);
    return grabados;
}

// Why a file written is not kept: its receipts could not be marked.
QString textoSinFichero(const FicheroRemesa& fichero, const QString& motivo)
{
    const QString nombre = QFileInfo(fichero.rutaFinal()).fileName();
    return motivo + u'\r' + u'\r' + QStringLiteral("No se ha generado el fichero de remesa \"") + nombre +
           (G::COMPRIMIR_REMESA ? QStringLiteral("\" ni su fichero comprimido") : QStringLiteral("\"")) +
           QStringLiteral(": sin marcar sus recibos como emitidos, la próxima remesa volvería a cobrarlos. Resuelva el "
                          "problema y genere la remesa de nuevo.");
}

// The closing summary and the names of the files made.
void anuncia(const FicheroRemesa& fichero, const std::function<void()>& resumen)
{
    resumen();
    if (G::COMPRIMIR_REMESA)
        platform::MsgBox(QStringLiteral("Ceados con éxito los ficheros: ") + u'\r' + u'\r' + QStringLiteral("     ") +
                             fichero.rutaFinal() + u'\r' + QStringLiteral("     ") + fichero.rutaArchivo(),
                         mb::Information, app::appTitle());
    else
        platform::MsgBox(QStringLiteral("Ceado con éxito el fichero: ") + u'\r' + u'\r' + fichero.rutaFinal(), mb::Information,
                         app::appTitle());
}

QString textoSinNombre(const FicheroRemesa& fichero)
{
    return QStringLiteral("No se ha podido dar su nombre al fichero de remesa en la carpeta \"") +
           QFileInfo(fichero.rutaFinal()).absolutePath() + QStringLiteral("\".");
}

// The box of a remittance whose marks another desk took back while its
// file was about to take its name (the file is then discarded).
QString textoDeshechaPorOtro(const FicheroRemesa& fichero, std::size_t recibos)
{
    const QString nombre = QFileInfo(fichero.rutaFinal()).fileName();
    return QStringLiteral("Mientras se guardaba el fichero de remesa \"") + nombre +
           QStringLiteral("\", otro puesto ha dado esta remesa por interrumpida y ") +
           (recibos == 1 ? QStringLiteral("ha devuelto su recibo a pendiente de enviar al banco")
                         : QStringLiteral("ha devuelto sus ") + QString::number(recibos) +
                               QStringLiteral(" recibos a pendientes de enviar al banco")) +
           QStringLiteral(", con su marca de \"Próx. Remesa\".") + u'\r' + u'\r' +
           QStringLiteral("No se ha generado el fichero de remesa \"") + nombre +
           (G::COMPRIMIR_REMESA ? QStringLiteral("\" ni su fichero comprimido") : QStringLiteral("\"")) +
           QStringLiteral(". Genere la remesa de nuevo.");
}

// Another desk took it for interrupted and, some of its receipts changed
// since the marks, set its file aside: the receipts still as the marks
// left them went back to pending, the others stay as they stand.
QString textoApartadaPorOtro(const FicheroRemesa& fichero, std::size_t recibos)
{
    const QString nombre = QFileInfo(fichero.rutaFinal()).fileName();
    return QStringLiteral("Mientras se guardaba el fichero de remesa \"") + nombre +
           QStringLiteral("\", otro puesto ha dado esta remesa por interrumpida y, como algunos de sus ") +
           QString::number(recibos) +
           QStringLiteral(" recibos habían cambiado desde que se marcaron, ha apartado su fichero con un nombre que no "
                          "se envía al banco (\"") +
           nombre +
           QStringLiteral(".NO_ENVIAR\"): ha devuelto a pendientes de enviar al banco, con su marca de \"Próx. "
                          "Remesa\", los que seguían como esta remesa los dejó, y los demás quedan tal como figuran "
                          "ahora en la base de datos.") +
           u'\r' + u'\r' + QStringLiteral("Genere la remesa de nuevo: cobrará una sola vez cada recibo pendiente.");
}

// "Se ha eliminado el fichero de remesa "X"." (and its archive when packed),
// unless a file of that name stands that this remittance did not write:
// another desk made it meanwhile (it stands, or is taking its name), or it
// stood before and stays as it was.
QString textoEliminado(const FicheroRemesa& fichero)
{
    const QString nombre = QFileInfo(fichero.rutaFinal()).fileName();
    if (fichero.nombreTomadoPorOtro() || HayRemesaEnCursoDe(fichero.rutaFinal()))
        return QStringLiteral("Otro puesto ha generado mientras tanto el fichero de remesa \"") + nombre +
               QStringLiteral("\", que se conserva en la carpeta de recibos para enviarlo al banco; el fichero preparado "
                              "en este puesto se ha descartado.");
    if (QFileInfo::exists(fichero.rutaFinal()))
        return QStringLiteral("No se ha guardado el fichero de remesa \"") + nombre +
               QStringLiteral("\": el fichero anterior de ese nombre sigue en la carpeta de recibos como estaba.");
    return G::COMPRIMIR_REMESA ? QStringLiteral("Se han eliminado el fichero de remesa \"") + nombre +
                                     QStringLiteral("\" y su fichero comprimido.")
                               : QStringLiteral("Se ha eliminado el fichero de remesa \"") + nombre + QStringLiteral("\".");
}

// Removes the file whose invoices another desk changed meanwhile, and says
// so.
void descartaCambiadas(FicheroRemesa& fichero, const CambiosEnFacturas& cambios, std::size_t facturas, bool todas,
                       const ClaveFacturacion& clave)
{
    fichero.discard();
    avisaCambiadas(cambios, facturas, textoEliminado(fichero), todas, clave);
}

// Gives the file (and its archive) their final names and says so, unless
// another desk has changed some of its invoices meanwhile; false after a
// box when they were not given.
bool publica(FicheroRemesa& fichero, const RecibosGrabados& grabados, bool todas, const ClaveFacturacion& clave,
             const std::function<void()>& resumen)
{
    if (const CambiosEnFacturas cambios = CambiosDesdeLaLectura(todas, clave, grabados); cambios.total() > 0) {
        descartaCambiadas(fichero, cambios, grabados.facturas.size(), todas, clave);
        return false;
    }
    if (!fichero.commit()) {
        critico(textoSinNombre(fichero) + u'\r' + u'\r' + QStringLiteral("No se ha generado ningún fichero de remesa."));
        return false;
    }
    anuncia(fichero, resumen);
    return true;
}

// The update of the receipt states, asked while the file still has its
// temporary name: the file takes its final name once the receipts are
// marked, or when the user chooses to keep them as they are; when marking
// fails, or another desk has changed some of its invoices meanwhile, the
// file is discarded. 2 when the receipts were marked, 1 when the
// file was kept without marking them, 0 when no file was made.
std::uint8_t actualizaRecibos(bool todas, const ClaveFacturacion& clave, const RecibosGrabados& grabados,
                              FicheroRemesa& fichero, const std::function<void()>& resumen, ProgresoRemesa& progreso)
{
    const QString sinNombre = textoSinNombre(fichero);
    if (platform::MsgBox(QStringLiteral("¿Desea actualizar el \"Estado del Recibo\" y borrar la marca de \"Próx. Remesa\" de las "
                                        "facturas incluidas en la remesa?"),
                         mb::YesNo + mb::Question, app::appTitle()) == mb::No)
        return publica(fichero, grabados, todas, clave, resumen) ? 1 : 0;
    // The file, complete under its temporary name, is recorded with the
    // marks: killed before it takes its name, the next opening finishes it.
    RegistroRemesa registro;
    try {
        registro = RegistroDe(fichero, grabados, todas);
    } catch (const std::exception&) {
        fichero.discard();
        critico(kErrorGrabacion);
        return 0;
    }
    llegaA(PuntoRemesa::AntesDeMarcar);
    std::int64_t anotada = 0;
    std::vector<ClaveFactura> cambiadas;
    CambiosEnFacturas cambios;
    const std::int32_t actualizadas = ActualizaEstadoRecibosRemesa(
        todas, clave, grabados, &cambiadas, &cambios, &progreso,
        [&](platform::db::Connection& tarvo) { anotada = AnotaRemesa(tarvo, registro); });
    if (actualizadas == -1) {
        critico(QStringLiteral("Proceso de actualización cancelado por el usuario."));
        return publica(fichero, grabados, todas, clave, resumen) ? 1 : 0;
    }
    if (actualizadas == kCambiadasEnOtroPuesto) {
        descartaCambiadas(fichero, cambios, grabados.facturas.size(), todas, clave);
        return 0;
    }
    if (actualizadas <= 0) {
        fichero.discard();
        critico(textoSinFichero(fichero, QStringLiteral("Error al actualizar las \"Facturas de Pagadores\".") + u'\r' + u'\r' +
                                             QStringLiteral("No se ha efectuado ningún cambio en la Base de Datos.")));
        return 0;
    }
    llegaA(PuntoRemesa::MarcasConfirmadas);
    // Another desk may have settled the record meanwhile (one of an
    // earlier build, or one that took this program for gone): the file
    // and the marks are left as it left them, both or neither.
    const EstadoRegistro estado = CompruebaRegistro(anotada, registro);
    if (estado == EstadoRegistro::DeshechoPorOtro) {
        fichero.discard();
        critico(textoDeshechaPorOtro(fichero, cambiadas.size()));
        return 0;
    }
    if (estado == EstadoRegistro::ApartadoPorOtro) {
        fichero.discard();
        critico(textoApartadaPorOtro(fichero, cambiadas.size()));
        return 0;
    }
    if (estado == EstadoRegistro::Propio)
        llegaA(PuntoRemesa::Reclamada);
    // Its files stand under their final names, named by another desk.
    bool completadaPorOtro = estado == EstadoRegistro::CompletadoPorOtro;
    if (completadaPorOtro) {
        // Nothing is left to rename.
        fichero.discard();
    } else if (estado != EstadoRegistro::Propio || !fichero.commit()) {
        // Unclaimed (the database did not answer), the file takes no name:
        // another desk may be settling its record.
        fichero.discard();
        // The receipts go back to what they were: no file charges them.
        const std::int32_t devueltos = DeshazRemesa(anotada, registro.facturas);
        // Its record gone meanwhile (a desk of an earlier build, which
        // knows no claim, settled it): as that desk left it.
        const EstadoRegistro despues =
            devueltos == -1 ? CompruebaRegistro(anotada, registro) : EstadoRegistro::Desconocido;
        completadaPorOtro = despues == EstadoRegistro::CompletadoPorOtro;
        if (completadaPorOtro) {
            // Its file stands under its final name: said below, as made.
        } else if (despues == EstadoRegistro::DeshechoPorOtro)
            critico(textoDeshechaPorOtro(fichero, cambiadas.size()));
        else if (despues == EstadoRegistro::ApartadoPorOtro)
            critico(textoApartadaPorOtro(fichero, cambiadas.size()));
        else if (devueltos >= 0)
            critico(textoSinFichero(fichero, sinNombre + u'\r' + u'\r' +
                                                 QStringLiteral("Los recibos vuelven a su estado anterior y a tener la marca "
                                                                "de \"Próx. Remesa\".")));
        else if (devueltos == kRecibosCambiados)
            critico(textoSinFichero(fichero, sinNombre + u'\r' + u'\r' +
                                                 QStringLiteral("Sus recibos han cambiado en otro puesto mientras tanto: "
                                                                "quedan tal como figuran ahora en la base de datos.")));
        else
            critico(sinNombre + u'\r' + u'\r' + QStringLiteral("Los ") + QString::number(cambiadas.size()) +
                    QStringLiteral(" recibos de la remesa han quedado como emitidos sin fichero que los cobre: volverán "
                                   "a su estado anterior, con su marca de \"Próx. Remesa\", la próxima vez que se abra "
                                   "la base de datos o se genere una remesa."));
        if (!completadaPorOtro)
            return 0;
    }
    llegaA(PuntoRemesa::Renombrada);
    std::int64_t aviso = -1;
    if (!completadaPorOtro) {
        aviso = DaPorTerminadaRemesa(anotada);
        // Its record settled meanwhile by another desk that took this
        // remittance for stopped: its receipts may have gone back.
        if (aviso == 0) {
            if (const std::optional<QString> apartada = ApartaSiLiquidada(registro)) {
                critico(*apartada);
                return 0;
            }
        }
    }
    llegaA(PuntoRemesa::Terminada);
    anuncia(fichero, resumen);
    platform::MsgBox(QStringLiteral("Actualización \"Facturas de Pagadores\" realizada con éxito.") + u'\r' + u'\r' +
                         QStringLiteral("Nº de registos actualizados: ") + QString::number(actualizadas),
                     mb::Information, app::appTitle());
    if (aviso > 0)
        DaPorAvisadaRemesa(aviso);
    return 2;
}

} // namespace

bool CarpetaRecibosDisponible()
{
    QString carpeta;
    try {
        CarpetaRecibos(&carpeta);
    } catch (const platform::VbError& error) {
        if (error.number() != platform::vberr::PathNotFound && error.number() != platform::vberr::PathFileAccessError)
            return true; // said when the file is named
        critico(textoCarpetaSinFichero(
            carpeta, QStringLiteral("la carpeta no existe y no se puede crear (se ha borrado o movido la carpeta que "
                                    "la contiene, o su unidad no está conectada).")));
        return false;
    }
    if (!FicheroRemesa::carpetaAdmiteCambios(carpeta)) {
        critico(textoCarpetaSinFichero(carpeta));
        return false;
    }
    return true;
}

bool RemesaPosible()
{
    if (app::RechazaSoloLectura(QStringLiteral("no se puede generar la remesa"),
                                QStringLiteral("No se ha generado ningún fichero ni se ha cambiado ningún recibo.")))
        return false;
    return CarpetaRecibosDisponible();
}

std::uint8_t FicheroRecibosUsuarios(bool todas, const ClaveFacturacion& clave, const ServiciosRemesa& servicios)
{
    return kErrorContext.guarded(std::uint8_t{0}, "FicheroRecibosUsuarios", app::appTitle(), [&](std::uint8_t& resultado) {
        G::CargarValoresIniciales(QString());
        const std::int16_t plazo = G::PLAZO_FECHA_CARGO;
        // Nothing is asked for a file that could not be made or kept.
        if (!RemesaPosible())
            return;
        // A remittance left half done is settled before another begins.
        if (!TerminaRemesasEnCurso())
            return;
        if (!platform::isFileNamePiece(clave.COD_CTO)) {
            critico(contratoNoAdmitido(clave.COD_CTO));
            return;
        }
        // Every run of the contract: long on a large firm.
        ProgresoRemesa progreso(todas);
        // Where the database stands before the file's first read: while no
        // desk writes, nothing of it needs reading again.
        const platform::db::SqliteDatabase::ChangeMark leidasEn = app::DataEnv::openedTARVO().database().changeMark();
        const schema::ChangeLogMark registroEn = PosicionDelRegistro();
        std::shared_ptr<platform::db::Recordset> recibos;
        if (!hayFacturas(clave, todas, recibos, progreso))
            return;
        progreso.cierra();
        const QString periodo = todas ? QString() : ParteDelPeriodo(clave);
        const QString ruta = NombreFicheroRemesa(clave.COD_CTO + u'_' + G::ARCHIVO_PREFIJO, periodo + G::ARCHIVO_SUFIJO,
                                                 G::ARCHIVO_EXTENSION);
        if (ruta.isEmpty()) {
            critico(QStringLiteral("Error al crear el fichero de remesa de recibos: El proceso será cancelado.") + u'\r' + u'\r' +
                    QStringLiteral("Si desea conservar su fichero anterior, renómbrelo o muévalo a otra carpeta antes de lanzar "
                                   "este proceso nuevamente."));
            return;
        }
        const QString fechaCargo = pideFechaCargo(servicios, plazo);

        const std::unique_ptr<FicheroRemesa> fichero =
            servicios.creaFichero ? servicios.creaFichero(ruta) : std::make_unique<FicheroRemesa>(ruta);
        // Its temporaries tell this database's and this computer's.
        fichero->setEtiqueta(EtiquetaTemporales());
        if (!abre(*fichero))
            return;
        RecibosGrabados grabados = escribeFichero(todas, clave, recibos, fechaCargo, *fichero, progreso);
        if (grabados.recibos == 0)
            return;
        grabados.leidasEn = leidasEn;
        grabados.registroEn = registroEn;
        if (G::COMPRIMIR_REMESA) {
            progreso.paso(95, QStringLiteral("Comprimiendo el fichero de remesa..."));
            if (!GeneraZipRemesa(*fichero))
                return;
        }
        progreso.cierra();
        const auto resumen = [&] {
            if (servicios.muestraResumen)
                servicios.muestraResumen(grabados.contadores.recibos, grabados.contadores.sumaCentimos);
            else
                MuestraResumenRemesa(grabados.contadores.recibos, grabados.contadores.sumaCentimos);
        };
        resultado = actualizaRecibos(todas, clave, grabados, *fichero, resumen, progreso);
    });
}

bool GeneraZipRemesa(FicheroRemesa& fichero)
{
    return kErrorContext.guarded(false, "GeneraZipRemesa", app::appTitle(), [&](bool& hecho) {
        QString motivo;
        if (!fichero.empaqueta(&motivo)) {
            fichero.discard();
            critico(QStringLiteral("Ha habido un problema al generar el fichero comprimido.") + u'\r' + u'\r' + motivo +
                    u'\r' + u'\r' + QStringLiteral("No se ha generado ningún fichero de remesa."));
            return;
        }
        hecho = true;
    });
}

} // namespace invoices::Recibos
