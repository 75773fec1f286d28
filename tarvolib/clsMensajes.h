#pragma once
// The library's standard message boxes. Creatable; every clsFGen owns one
// (its Mensajes). Each instance owns a clsProfile of its own, made and
// released with it and never titled by anyone else.
//
// Interface order:
//   ArchiVersion (get), ArchiInformacion (get), AppOrigen (get, let),
//   MsgFormA, MsjNoEsPosibleAbrirFormulario,
//   MsjNoEsPosibleAbrirFormulario_NoDatos, MsjFormularioEstaAbierto,
//   MsjFormularioEstaAbiertoDeseaVolverAAbrirlo, MsjElegirElementoDeLista,
//   MsjEscribaElDatoCorrectamente, MsjDatoNoVacio, MsjFechaIncorrecta,
//   MsjFechaMayorQue, MsjFechaMayorIgualQue, MsjFechaMenorQue,
//   MsjFechaMenorIgualQue, MsjGuardarCambiosAntesdeOperacion,
//   MsjGuardarCambiosRegistroPrincipal, MsjGuardarCambiosRegistroSecundario,
//   MsjProcesoCancelado, MsjOperacionCanceladaUsuario,
//   MsjNoEsPosibleRealizarOperacionConsulteProveeedor,
//   MsjNoEsPosibleRealizarOperacionMasTexto,
//   MsjFiltro_NoExistenResgistrosParaFiltro,
//   MsjBus_NoExistenRegistrosParaBusqueda, MsjBus_RegistroNoEncontrado,
//   MsjBus_IrAlSiguienteRegistro, MsjFact_NoFacturacionPeriodoReviseFechas,
//   MsjFact_ProcesoCanceladoUsuario, MsjFact_DeseaEditarFacturacion,
//   MsjFact_ErrorAlEliminarFacturasPag,
//   MsjFact_ErrorAlActualizarNumeracionFacturas, MsjBD_ErrorAlAbrirBaseDatos,
//   MensajeErroresADO, ExistenErroresADO.
//
// Every box is titled AppOrigen (an empty title while it is empty). Plain
// boxes: OK with the exclamation, critical or information icon, as each
// member says. Questions: Yes and No with the question icon, Yes the default;
// they return the button pressed (platform::mb::Yes or mb::No).
//
// ArchiVersion, the AppOrigen accessors and the plain boxes have no error
// handling: an error reaches the caller. ArchiInformacion, MsgFormA,
// MsjBD_ErrorAlAbrirBaseDatos, MensajeErroresADO and ExistenErroresADO
// report a caught error in a critical box titled "tarvolib" and return what
// their result held.

#include "tarvolib/clsProfile.h"

#include "platform/Variant.h"

#include <QString>
#include <cstdint>

namespace platform::db {
class Connection;
class ConnectionErrors;
} // namespace platform::db

namespace tarvolib {

class clsMensajes {
public:
    clsMensajes() = default;
    clsMensajes(const clsMensajes&) = delete;
    clsMensajes& operator=(const clsMensajes&) = delete;

    // The library's version: major + "." + minor + "." + revision, the third
    // part of the four-part version left out ("1.0.0.9" gives "1.0.9").
    QString ArchiVersion() const;
    // "tarvolib - Versión: " + ArchiVersion + " (" + the library's folder
    // with a trailing separator + "tarvolib.dll)".
    QString ArchiInformacion() const;

    // Title of every box of the class except error reports; empty until
    // written (boxes then show an empty title). No error handling.
    QString AppOrigen() const { return appOrigen_; }
    void setAppOrigen(const QString& strAppNombre) { appOrigen_ = strAppNombre; }

    // Shows strMensaje under the caption strCaption ("Información" when
    // empty) in the library's text message window, in "MS Sans Serif" when
    // BoFuenteTT is true and in fixed-pitch "Courier" otherwise; returns when
    // the window has closed (by its OK button or its frame).
    void MsgFormA(const QString& strCaption, const QString& strMensaje, bool BoFuenteTT = false) const;

    // "No es posible abrir el formulario en este momento." (exclamation).
    void MsjNoEsPosibleAbrirFormulario() const;
    // The same + 2 CR + "No existe ningún " + the value's text + "."; a Null
    // or Empty value shows as an empty text.
    void MsjNoEsPosibleAbrirFormulario_NoDatos(const platform::Variant& StrNombreFila) const;
    // "El formulario ya está abierto desde otra ubicación." (exclamation).
    void MsjFormularioEstaAbierto() const;
    // "El formulario ya está abierto." + 2 CR + "¿Desea volver a abrirlo
    // ahora?" (question).
    int MsjFormularioEstaAbiertoDeseaVolverAAbrirlo() const;
    // "Seleccione un elemento de la lista." (exclamation).
    void MsjElegirElementoDeLista() const;
    // "Escriba el dato " + N + "correctamente." (exclamation); N is the name
    // between double quotes followed by a blank when given, else nothing.
    void MsjEscribaElDatoCorrectamente(const QString& strNombreDato = QString()) const;
    // "El dato  " + N + "no puede quedar vacío." (two blanks after "dato";
    // exclamation).
    void MsjDatoNoVacio(const QString& strNombreDato = QString()) const;
    // "Escriba la fecha correctamente." (exclamation).
    void MsjFechaIncorrecta() const;
    // "La " + Fecha + " debe ser posterior a la " + FechaMenor + "." and the
    // "posterior o igual", "anterior" and "anterior o igual" variants
    // (exclamation).
    void MsjFechaMayorQue(const QString& Fecha, const QString& FechaMenor) const;
    void MsjFechaMayorIgualQue(const QString& Fecha, const QString& FechaMenor) const;
    void MsjFechaMenorQue(const QString& Fecha, const QString& FechaMayor) const;
    void MsjFechaMenorIgualQue(const QString& Fecha, const QString& FechaMayor) const;
    // Save-or-undo reminders before an operation: on the record, on the
    // main record, on the table NombreRegSecundario (exclamation).
    void MsjGuardarCambiosAntesdeOperacion() const;
    void MsjGuardarCambiosRegistroPrincipal() const;
    void MsjGuardarCambiosRegistroSecundario(const QString& NombreRegSecundario) const;
    // "Proceso cancelado." / "Operación cancelada por el usuario."
    // (exclamation).
    void MsjProcesoCancelado() const;
    void MsjOperacionCanceladaUsuario() const;
    // Critical. With a text that is neither empty nor "0" once trimmed of
    // blanks: "No es posible realizar la operación. Consulte al proveedor de
    // la aplicación." + 2 CR + strError; otherwise "No ha sido posible
    // realizar la operación. Consulte al proveedor de la aplicación.".
    void MsjNoEsPosibleRealizarOperacionConsulteProveeedor(const QString& strError = QString()) const;
    // Critical. "No es posible realizar la operación." + 2 CR + strTexto, or
    // "No ha sido posible realizar la operación." without a text.
    void MsjNoEsPosibleRealizarOperacionMasTexto(const QString& strTexto = QString()) const;
    // "No existe ningún registro que cumpla las condiciones establecidas."
    // (exclamation).
    void MsjFiltro_NoExistenResgistrosParaFiltro() const;
    // "No existen registros en donde realizar la búsqueda." (information).
    void MsjBus_NoExistenRegistrosParaBusqueda() const;
    // "No se ha encontrado ningún registro." (exclamation).
    void MsjBus_RegistroNoEncontrado() const;
    // "Registro " + IntRegAct + " de " + IntNReg + " registros encontrados."
    // + 2 CR + "¿Ir al siguiente?" (question).
    int MsjBus_IrAlSiguienteRegistro(std::int16_t IntNReg, std::int16_t IntRegAct) const;
    // The billing messages (critical, exclamation, question, critical,
    // critical).
    void MsjFact_NoFacturacionPeriodoReviseFechas() const;
    void MsjFact_ProcesoCanceladoUsuario() const;
    int MsjFact_DeseaEditarFacturacion() const;
    void MsjFact_ErrorAlEliminarFacturasPag() const;
    void MsjFact_ErrorAlActualizarNumeracionFacturas() const;
    // Critical. "No es posible acceder a la base de datos. Intente enlazar la
    // aplicación al fichero de base de datos." + (2 CR + StrDescripcion when
    // given).
    void MsjBD_ErrorAlAbrirBaseDatos(const QString& StrDescripcion = QString()) const;

    // One critical box: strErrorTextoGenerico + 2 CR + "Nº Errores: " + the
    // count, then for each error in order CR + tab + number + " - " +
    // description.
    void MensajeErroresADO(const QString& strErrorTextoGenerico, const platform::db::ConnectionErrors& colecErrors) const;
    // The number of errors on the connection; with boMensajes, when there are
    // any, they are shown with MensajeErroresADO under "Errores al acceder a
    // la Base de Datos.", or, when the one error is a failure of the
    // database as a whole (locked, read-only, a full or failing disk), in
    // the plain box of platform::showDatabaseFailure. The
    // collection is left as it is.
    std::int16_t ExistenErroresADO(const platform::db::Connection& Cnn, bool boMensajes = false) const;

private:
    QString appOrigen_;
    mutable clsProfile profile_;
};

} // namespace tarvolib
