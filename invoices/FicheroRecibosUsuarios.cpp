#include "invoices/FicheroRecibosUsuarios.h"

#include "invoices/ActualizaEstadoRecibos.h"
#include "invoices/FechaCargo.h"
#include "invoices/FicheroRemesa.h"
#include "invoices/GrabaRecibosAgrupados.h"
#include "invoices/GrabaRecibosFacturacion.h"
#include "invoices/NombreFicheroRemesa.h"

#include "billing/DatosIlegibles.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"

#include "platform/Clock.h"
#include "platform/ErrorReport.h"
#include "platform/FileNames.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "platform/db/Recordset.h"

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

// The counts and the warning; a run's receipt rows are left in `recibos`
// for its writer.
bool hayFacturas(const ClaveFacturacion& clave, bool todas, std::shared_ptr<platform::db::Recordset>& recibos)
{
    const std::int32_t facturas = NumFacturasReciboActivo(todas, clave);
    if (facturas == 0) {
        critico(QStringLiteral("La operación no se puede realizar: No existe ninguna factura que cumpla los requisitos para "
                               "incluirse en el fichero de remesa de recibos."));
        return false;
    }
    const std::int32_t aCobrar = NumRecibosACobrar(todas, clave, todas ? nullptr : &recibos);
    if (aCobrar < 0)
        return false;
    if (aCobrar == 0) {
        sinRecibosACobrar(facturas);
        return false;
    }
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
        platform::DateValue defecto(platform::Date().date().addDays(plazo));
        fecha = servicios.pideFecha ? servicios.pideFecha(mensaje, titulo, defecto)
                                    : app::Objetos::clsFFechas().PideFecha(mensaje, titulo, defecto);
    } while (!Ok_FechaCargo(fecha, plazo));
    return FechaDDMMAA(fecha);
}

// Opens the file; false after the box telling why.
bool abre(FicheroRemesa& fichero)
{
    try {
        fichero.abre();
        return true;
    } catch (const std::exception& error) {
        const platform::VbError vb = platform::asVbError(error);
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

// The headers, the receipts and the totals, committed under the final name;
// nothing under it (and 0 receipts) after the failing step's box.
RecibosGrabados escribeFichero(bool todas, const ClaveFacturacion& clave, const std::shared_ptr<platform::db::Recordset>& recibos,
                               const QString& fechaCargo, FicheroRemesa& fichero)
{
    platform::WaitCursor cursor;
    const auto falla = [&](const QString& texto, int icono) {
        fichero.discard();
        cursor.restore();
        platform::MsgBox(texto, icono, app::appTitle());
        return RecibosGrabados{};
    };
    try {
        if (!CargaDatosEmpresaRemesa(clave.COD_EMPRESA))
            DatosEmpresaRemesa() = bloqueEmpresa({}, {}, {}, {});
    } catch (const std::exception&) {
        return falla(QStringLiteral("Error al cargar la cabecera del fichero (presentador)"), mb::OKOnly);
    }
    if (!escribeCabecera(fichero, [] { return CargaCabeceraPresentador(); }, RegistroPresentador()))
        return falla(QStringLiteral("Error al cargar la cabecera del fichero (presentador)"), mb::OKOnly);
    if (!escribeCabecera(fichero, [&] { return CargaCabeceraOrdenante(fechaCargo); }, RegistroOrdenante()))
        return falla(QStringLiteral("Error al cargar la cabecera del fichero (ordenante)"), mb::OKOnly);

    RecibosGrabados grabados =
        todas ? GrabaRecibosAgrupados(clave.COD_EMPRESA, clave.COD_CTO, clave.ANYO_FACT, clave.NUM_FACT, fichero, false)
              : GrabaRecibosFacturacion(recibos, fichero, false);
    if (grabados.recibos == 0 || !fichero.commit())
        return falla(QStringLiteral("Error al grabar los registros de los recibos.") + u'\r' + u'\r' +
                         QStringLiteral("No ha sido posible completar con éxito la operación.") + u'\r' +
                         QStringLiteral("Consulte al proveedor de la aplicación"),
                     mb::Critical);
    return grabados;
}

// The update of driver step 14; 2 when the receipt states were changed.
std::uint8_t actualizaRecibos(const RecibosGrabados& grabados)
{
    if (platform::MsgBox(QStringLiteral("¿Desea actualizar el \"Estado del Recibo\" y borrar la marca de \"Próx. Remesa\" de las "
                                        "facturas incluidas en la remesa?"),
                         mb::YesNo + mb::Question, app::appTitle()) == mb::No)
        return 1;
    const std::int32_t actualizadas = ActualizaEstadoRecibosRemesa(grabados.facturas);
    if (actualizadas > 0) {
        platform::MsgBox(QStringLiteral("Actualización \"Facturas de Pagadores\" realizada con éxito.") + u'\r' + u'\r' +
                             QStringLiteral("Nº de registos actualizados: ") + QString::number(actualizadas),
                         mb::Information, app::appTitle());
        return 2;
    }
    if (actualizadas == -1)
        critico(QStringLiteral("Proceso de actualización cancelado por el usuario."));
    else
        critico(QStringLiteral("Error al actualizar las \"Facturas de Pagadores\".") + u'\r' + u'\r' +
                QStringLiteral("No se ha efectuado ningún cambio en la Base de Datos."));
    return 1;
}

} // namespace

std::uint8_t FicheroRecibosUsuarios(bool todas, const ClaveFacturacion& clave, const ServiciosRemesa& servicios)
{
    return kErrorContext.guarded(std::uint8_t{0}, "FicheroRecibosUsuarios", app::appTitle(), [&](std::uint8_t& resultado) {
        G::CargarValoresIniciales(QString());
        const std::int16_t plazo = G::PLAZO_FECHA_CARGO;
        if (!platform::isFileNamePiece(clave.COD_CTO)) {
            critico(contratoNoAdmitido(clave.COD_CTO));
            return;
        }
        if (billing::DatosIlegibles::rechaza(clave.COD_EMPRESA, clave.COD_CTO, clave.ANYO_FACT,
                                             todas ? QString() : clave.NUM_FACT,
                                             billing::DatosIlegibles::Operacion::Remesa))
            return;
        std::shared_ptr<platform::db::Recordset> recibos;
        if (!hayFacturas(clave, todas, recibos))
            return;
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
        if (!abre(*fichero))
            return;
        const RecibosGrabados grabados = escribeFichero(todas, clave, recibos, fechaCargo, *fichero);
        if (grabados.recibos == 0)
            return;
        if (servicios.muestraResumen)
            servicios.muestraResumen(grabados.contadores.recibos, grabados.contadores.sumaCentimos);
        else
            MuestraResumenRemesa(grabados.contadores.recibos, grabados.contadores.sumaCentimos);

        if (G::COMPRIMIR_REMESA) {
            if (!GeneraZipRemesa(ruta))
                return;
        } else {
            platform::MsgBox(QStringLiteral("Ceado con éxito el fichero: ") + u'\r' + u'\r' + ruta, mb::Information,
                             app::appTitle());
        }
        resultado = 1;
        resultado = actualizaRecibos(grabados);
    });
}

bool GeneraZipRemesa(const QString& ruta)
{
    return kErrorContext.guarded(false, "GeneraZipRemesa", app::appTitle(), [&](bool& hecho) {
        tarvolib::ZIPnames nombres;
        nombres.s[0] = ruta;
        tarvolib::clsFZip zip;
        zip.setAppOrigen(app::appTitle());
        const QString archivo = zip.GenerarZip(ruta + QStringLiteral(".zip"), QString(), nombres);
        if (archivo.isEmpty()) {
            critico(QStringLiteral("Ha habido un problema al generar el fichero comprimido."));
            return;
        }
        platform::MsgBox(QStringLiteral("Ceados con éxito los ficheros: ") + u'\r' + u'\r' + QStringLiteral("     ") + ruta + u'\r' +
                             QStringLiteral("     ") + archivo,
                         mb::Information, app::appTitle());
        hecho = true;
    });
}

} // namespace invoices::Recibos
