#include "tarvolib/clsMensajes.h"

#include "tarvolib/LibraryTitle.h"
#include "tarvolib/LibraryVersion.h"
#include "tarvolib/frmDialogo.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/StringFunctions.h"
#include "platform/db/Connection.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

#include <dlfcn.h>

namespace tarvolib {

namespace mb = platform::mb;

namespace {

const QString kClassName = QStringLiteral("clsMensajes");

const platform::ErrorContext kErrorContext{platform::OwnerKind::ClassModule, kClassName};

const QString kCr2 = QStringLiteral("\r\r");

// The field name as the field messages show it: "\"NIF\" ", or nothing.
QString quotedName(const QString& name)
{
    if (name.isEmpty())
        return {};
    return QLatin1Char('"') + name + QStringLiteral("\" ");
}

constexpr int kExclamation = mb::Exclamation + mb::OKOnly;
constexpr int kCritical = mb::Critical + mb::OKOnly;
constexpr int kInformation = mb::Information + mb::OKOnly;
constexpr int kQuestion = mb::Question + mb::YesNo + mb::DefaultButton1;

// The folder of the loaded library file, with a trailing separator.
QString libraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryVersion), &info) == 0 || !info.dli_fname)
        throw platform::VbError(platform::vberr::FileNotFound);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/');
}

// Deletes the window on every way out, unless something deleted it already.
struct ReleaseWindow {
    QPointer<frmDialogo>& window;
    ~ReleaseWindow() { delete window.data(); }
};

} // namespace

QString clsMensajes::ArchiVersion() const
{
    const QStringList parts = libraryVersion().split(QLatin1Char('.'));
    auto part = [&](int index) { return index < parts.size() ? parts.at(index) : QStringLiteral("0"); };
    return part(0) + QLatin1Char('.') + part(1) + QLatin1Char('.') + part(3);
}

QString clsMensajes::ArchiInformacion() const
{
    return platform::guarded(QString(), kErrorContext.closing("ArchiInformacion"), libraryTitle(),
                             [&](QString& result) {
        profile_.setAppOrigen(appOrigen_);
        result = libraryTitle() + QStringLiteral(" - ") + QStringLiteral("Versión: ") + ArchiVersion()
            + QStringLiteral(" (") + profile_.AñadirBackSlash(libraryFolder()) + libraryTitle()
            + QStringLiteral(".dll)");
    });
}

void clsMensajes::MsgFormA(const QString& strCaption, const QString& strMensaje, bool BoFuenteTT) const
{
    platform::guarded(kErrorContext.closing("MsgFormA"), libraryTitle(), [&] {
        QPointer<frmDialogo> window(new frmDialogo);
        const ReleaseWindow release{window};
        window->Mensaje = strMensaje;
        window->Titulo = strCaption;
        window->Abierto = true;
        window->FuenteTT = BoFuenteTT;
        platform::showModal(*window);
        // A window hidden rather than closed no longer holds the caller.
        while (window && window->Abierto && window->isVisible())
            platform::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    });
}

void clsMensajes::MsjNoEsPosibleAbrirFormulario() const
{
    platform::MsgBox(QStringLiteral("No es posible abrir el formulario en este momento."), kExclamation, appOrigen_);
}

void clsMensajes::MsjNoEsPosibleAbrirFormulario_NoDatos(const platform::Variant& StrNombreFila) const
{
    const QString name = StrNombreFila.isNull() ? QString() : platform::CStr(StrNombreFila);
    platform::MsgBox(QStringLiteral("No es posible abrir el formulario en este momento.") + kCr2
                         + QStringLiteral("No existe ningún ") + name + QStringLiteral("."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjFormularioEstaAbierto() const
{
    platform::MsgBox(QStringLiteral("El formulario ya está abierto desde otra ubicación."), kExclamation,
                     appOrigen_);
}

int clsMensajes::MsjFormularioEstaAbiertoDeseaVolverAAbrirlo() const
{
    return platform::MsgBox(QStringLiteral("El formulario ya está abierto.") + kCr2
                                + QStringLiteral("¿Desea volver a abrirlo ahora?"),
                            kQuestion, appOrigen_);
}

void clsMensajes::MsjElegirElementoDeLista() const
{
    platform::MsgBox(QStringLiteral("Seleccione un elemento de la lista."), kExclamation, appOrigen_);
}

void clsMensajes::MsjEscribaElDatoCorrectamente(const QString& strNombreDato) const
{
    platform::MsgBox(QStringLiteral("Escriba el dato ") + quotedName(strNombreDato) + QStringLiteral("correctamente."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjDatoNoVacio(const QString& strNombreDato) const
{
    platform::MsgBox(QStringLiteral("El dato  ") + quotedName(strNombreDato) + QStringLiteral("no puede quedar vacío."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjFechaIncorrecta() const
{
    platform::MsgBox(QStringLiteral("Escriba la fecha correctamente."), kExclamation, appOrigen_);
}

void clsMensajes::MsjFechaMayorQue(const QString& Fecha, const QString& FechaMenor) const
{
    platform::MsgBox(QStringLiteral("La ") + Fecha + QStringLiteral(" debe ser posterior a la ") + FechaMenor
                         + QStringLiteral("."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjFechaMayorIgualQue(const QString& Fecha, const QString& FechaMenor) const
{
    platform::MsgBox(QStringLiteral("La ") + Fecha + QStringLiteral(" debe ser posterior o igual a la ") + FechaMenor
                         + QStringLiteral("."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjFechaMenorQue(const QString& Fecha, const QString& FechaMayor) const
{
    platform::MsgBox(QStringLiteral("La ") + Fecha + QStringLiteral(" debe ser anterior a la ") + FechaMayor
                         + QStringLiteral("."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjFechaMenorIgualQue(const QString& Fecha, const QString& FechaMayor) const
{
    platform::MsgBox(QStringLiteral("La ") + Fecha + QStringLiteral(" debe ser anterior o igual a la ") + FechaMayor
                         + QStringLiteral("."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjGuardarCambiosAntesdeOperacion() const
{
    platform::MsgBox(QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados "
                                    "en el registro."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjGuardarCambiosRegistroPrincipal() const
{
    platform::MsgBox(QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados "
                                    "en el registro principal."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjGuardarCambiosRegistroSecundario(const QString& NombreRegSecundario) const
{
    platform::MsgBox(QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados "
                                    "en la tabla ")
                         + NombreRegSecundario + QStringLiteral("."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjProcesoCancelado() const
{
    platform::MsgBox(QStringLiteral("Proceso cancelado."), kExclamation, appOrigen_);
}

void clsMensajes::MsjOperacionCanceladaUsuario() const
{
    platform::MsgBox(QStringLiteral("Operación cancelada por el usuario."), kExclamation, appOrigen_);
}

void clsMensajes::MsjNoEsPosibleRealizarOperacionConsulteProveeedor(const QString& strError) const
{
    if (!strError.isEmpty() && platform::Trim(strError) != QLatin1String("0"))
        platform::MsgBox(QStringLiteral("No es posible realizar la operación. Consulte al proveedor de la "
                                        "aplicación.")
                             + kCr2 + strError,
                         kCritical, appOrigen_);
    else
        platform::MsgBox(QStringLiteral("No ha sido posible realizar la operación. Consulte al proveedor de la "
                                        "aplicación."),
                         kCritical, appOrigen_);
}

void clsMensajes::MsjNoEsPosibleRealizarOperacionMasTexto(const QString& strTexto) const
{
    if (!strTexto.isEmpty())
        platform::MsgBox(QStringLiteral("No es posible realizar la operación.") + kCr2 + strTexto, kCritical,
                         appOrigen_);
    else
        platform::MsgBox(QStringLiteral("No ha sido posible realizar la operación."), kCritical, appOrigen_);
}

void clsMensajes::MsjFiltro_NoExistenResgistrosParaFiltro() const
{
    platform::MsgBox(QStringLiteral("No existe ningún registro que cumpla las condiciones establecidas."),
                     kExclamation, appOrigen_);
}

void clsMensajes::MsjBus_NoExistenRegistrosParaBusqueda() const
{
    platform::MsgBox(QStringLiteral("No existen registros en donde realizar la búsqueda."), kInformation,
                     appOrigen_);
}

void clsMensajes::MsjBus_RegistroNoEncontrado() const
{
    platform::MsgBox(QStringLiteral("No se ha encontrado ningún registro."), kExclamation, appOrigen_);
}

int clsMensajes::MsjBus_IrAlSiguienteRegistro(std::int16_t IntNReg, std::int16_t IntRegAct) const
{
    return platform::MsgBox(QStringLiteral("Registro ") + QString::number(IntRegAct) + QStringLiteral(" de ")
                                + QString::number(IntNReg) + QStringLiteral(" registros encontrados.") + kCr2
                                + QStringLiteral("¿Ir al siguiente?"),
                            kQuestion, appOrigen_);
}

void clsMensajes::MsjFact_NoFacturacionPeriodoReviseFechas() const
{
    platform::MsgBox(QStringLiteral("No es posible facturar este periodo. Revise las fechas de Alta y Baja del "
                                    "Contrato o seleccione un periodo activo para la facturación."),
                     kCritical, appOrigen_);
}

void clsMensajes::MsjFact_ProcesoCanceladoUsuario() const
{
    platform::MsgBox(QStringLiteral("Proceso de facturación cancelado por el usuario."), kExclamation, appOrigen_);
}

int clsMensajes::MsjFact_DeseaEditarFacturacion() const
{
    return platform::MsgBox(QStringLiteral("¿Desea editar la facturación generada?"), kQuestion, appOrigen_);
}

void clsMensajes::MsjFact_ErrorAlEliminarFacturasPag() const
{
    platform::MsgBox(QStringLiteral("No ha sido posible eliminar las Facturas de Pagador de la tabla "
                                    "\"FACTURAS_PAGADORES\"."),
                     kCritical, appOrigen_);
}

void clsMensajes::MsjFact_ErrorAlActualizarNumeracionFacturas() const
{
    platform::MsgBox(QStringLiteral("No ha sido posible actualizar los números de facturas en la tabla "
                                    "\"CONTRATOS\"."),
                     kCritical, appOrigen_);
}

void clsMensajes::MsjBD_ErrorAlAbrirBaseDatos(const QString& StrDescripcion) const
{
    platform::guarded(kErrorContext.closing("MsjBD_ErrorAlAbrirBaseDatos"), libraryTitle(), [&] {
        QString text = QStringLiteral("No es posible acceder a la base de datos. Intente enlazar la aplicación al "
                                      "fichero de base de datos.");
        if (!StrDescripcion.isEmpty())
            text += kCr2 + StrDescripcion;
        platform::MsgBox(text, kCritical, appOrigen_);
    });
}

void clsMensajes::MensajeErroresADO(const QString& strErrorTextoGenerico,
                                    const platform::db::ConnectionErrors& colecErrors) const
{
    const QString closingText = platform::procedureClosing(QStringLiteral("MensajeErroresADO"),
                                                           platform::OwnerKind::ClassModule, kClassName,
                                                           platform::Article::De);
    platform::guarded(closingText, libraryTitle(), [&] {
        QString list;
        for (int i = 0; i < colecErrors.Count(); ++i) {
            const platform::db::ConnectionError& error = colecErrors.Item(i);
            list += platform::vbCr + platform::vbTab + QString::number(error.number) + QStringLiteral(" - ")
                + error.description;
        }
        platform::MsgBox(strErrorTextoGenerico + kCr2 + QStringLiteral("Nº Errores: ")
                             + QString::number(colecErrors.Count()) + list,
                         kCritical, appOrigen_);
    });
}

std::int16_t clsMensajes::ExistenErroresADO(const platform::db::Connection& Cnn, bool boMensajes) const
{
    return platform::guarded(std::int16_t(0), kErrorContext.closing("ExistenErroresADO"), libraryTitle(),
                             [&](std::int16_t& result) {
                                 const platform::db::ConnectionErrors& errors = Cnn.Errors();
                                 const int count = errors.Count();
                                 if (count < 1)
                                     return;
                                 if (count > 32767)
                                     throw platform::VbError(platform::vberr::Overflow);
                                 result = static_cast<std::int16_t>(count);
                                 // A locked or read-only database is said in plain words.
                                 if (boMensajes
                                     && !(count == 1
                                          && platform::showDatabaseFailure(errors.Item(0).number,
                                                                           errors.Item(0).nativeError, AppOrigen())))
                                     MensajeErroresADO(QStringLiteral("Errores al acceder a la Base de Datos."),
                                                       errors);
                             });
}

} // namespace tarvolib
