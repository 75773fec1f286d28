// The standard message boxes of clsMensajes (text, icon, buttons, default
// button, title and answer), the database error reports and the version
// texts.

#include "tarvolib/LibraryVersion.h"
#include "tarvolib/clsMensajes.h"

#include "platform/db/Connection.h"

#include "tests/tarvolib/ExpectedBoxes.h"

#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tarvolib;
using platform::Variant;
namespace mb = platform::mb;

namespace {

// Checks clsMensajes message boxes against a scripted prompt stub. Each member is called, and the
// stub must see the exact text, the flag sum of icon, buttons and default button, and the title,
// then hand back a scripted button. A table of MessageCase entries pairs each member call with its
// expected text and flags. The loop tells questions from plain boxes by their Yes/No buttons and
// answers each question both ways. Other tests cover the untitled object, connection error
// counting and listing, the locked-database wording, an empty error collection and the version
// texts; kApp is the title given to setAppOrigen and expected on titled boxes.
const QString kApp = QStringLiteral("Gestión de Facturación");
// Icon and button values are added because the flags expected by the stub are their sum, compared
// as one integer.
constexpr int kExclamation = mb::Exclamation + mb::OKOnly;
constexpr int kCritical = mb::Critical + mb::OKOnly;
constexpr int kInformation = mb::Information + mb::OKOnly;
constexpr int kQuestion = mb::Question + mb::YesNo + mb::DefaultButton1; // 36

// One row of the table: the label shown by SCOPED_TRACE, the call to make, and the exact text and
// flag sum the box must carry.
struct MessageCase {
    const char* name;
    std::function<int(const clsMensajes&)> show; // the member's answer; 0 for plain boxes
    QString text;
    int flags;
};

// Plain boxes answer nothing: the table records 0 for them.
template <class F>
std::function<int(const clsMensajes&)> plain(F member)
{
    // The member's own result is discarded and 0 returned, so plain boxes and questions share one
    // std::function type and the loop can check plain boxes for 0.
    return [member](const clsMensajes& m) {
        member(m);
        return 0;
    };
}

// Shared opening of the three save-changes messages; it ends in a space so each ending ("en el
// registro.", "en la tabla Detalles.") joins without one of its own.
const QString kSave = QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados ");

// Arguments are varied where the text depends on them. 12.5 must appear as "12,5" and Null as
// nothing, leaving "ningún ." with a space. "0" and " 0 " count as no text and give the "ha sido
// posible" wording, while a real text switches to "es posible" followed by two \r and the text.
// Calling MsjDatoNoVacio without a name keeps a double space.
std::vector<MessageCase> standardMessages()
{
    return {
        {"MsjNoEsPosibleAbrirFormulario", plain([](auto& m) { m.MsjNoEsPosibleAbrirFormulario(); }),
         QStringLiteral("No es posible abrir el formulario en este momento."), kExclamation},
        {"MsjNoEsPosibleAbrirFormulario_NoDatos",
         plain([](auto& m) { m.MsjNoEsPosibleAbrirFormulario_NoDatos(Variant("Contrato")); }),
         QStringLiteral("No es posible abrir el formulario en este momento.\r\rNo existe ningún Contrato."),
         kExclamation},
        {"MsjNoEsPosibleAbrirFormulario_NoDatos, a number",
         plain([](auto& m) { m.MsjNoEsPosibleAbrirFormulario_NoDatos(Variant(12.5)); }),
         QStringLiteral("No es posible abrir el formulario en este momento.\r\rNo existe ningún 12,5."), kExclamation},
        {"MsjNoEsPosibleAbrirFormulario_NoDatos, Null",
         plain([](auto& m) { m.MsjNoEsPosibleAbrirFormulario_NoDatos(Variant::null()); }),
         QStringLiteral("No es posible abrir el formulario en este momento.\r\rNo existe ningún ."), kExclamation},
        {"MsjFormularioEstaAbierto", plain([](auto& m) { m.MsjFormularioEstaAbierto(); }),
         QStringLiteral("El formulario ya está abierto desde otra ubicación."), kExclamation},
        {"MsjFormularioEstaAbiertoDeseaVolverAAbrirlo",
         [](auto& m) { return m.MsjFormularioEstaAbiertoDeseaVolverAAbrirlo(); },
         QStringLiteral("El formulario ya está abierto.\r\r¿Desea volver a abrirlo ahora?"), kQuestion},
        {"MsjElegirElementoDeLista", plain([](auto& m) { m.MsjElegirElementoDeLista(); }),
         QStringLiteral("Seleccione un elemento de la lista."), kExclamation},
        {"MsjEscribaElDatoCorrectamente, no name", plain([](auto& m) { m.MsjEscribaElDatoCorrectamente(); }),
         QStringLiteral("Escriba el dato correctamente."), kExclamation},
        {"MsjEscribaElDatoCorrectamente, NIF",
         plain([](auto& m) { m.MsjEscribaElDatoCorrectamente(QStringLiteral("NIF")); }),
         QStringLiteral("Escriba el dato \"NIF\" correctamente."), kExclamation},
        {"MsjDatoNoVacio, no name", plain([](auto& m) { m.MsjDatoNoVacio(); }),
         QStringLiteral("El dato  no puede quedar vacío."), kExclamation},
        {"MsjDatoNoVacio, Nombre", plain([](auto& m) { m.MsjDatoNoVacio(QStringLiteral("Nombre")); }),
         QStringLiteral("El dato  \"Nombre\" no puede quedar vacío."), kExclamation},
        {"MsjFechaIncorrecta", plain([](auto& m) { m.MsjFechaIncorrecta(); }),
         QStringLiteral("Escriba la fecha correctamente."), kExclamation},
        {"MsjFechaMayorQue",
         plain([](auto& m) { m.MsjFechaMayorQue(QStringLiteral("Fecha Fin"), QStringLiteral("Fecha Inicio")); }),
         QStringLiteral("La Fecha Fin debe ser posterior a la Fecha Inicio."), kExclamation},
        {"MsjFechaMayorIgualQue",
         plain([](auto& m) { m.MsjFechaMayorIgualQue(QStringLiteral("Fecha Fin"), QStringLiteral("Fecha Inicio")); }),
         QStringLiteral("La Fecha Fin debe ser posterior o igual a la Fecha Inicio."), kExclamation},
        {"MsjFechaMenorQue",
         plain([](auto& m) { m.MsjFechaMenorQue(QStringLiteral("Fecha Inicio"), QStringLiteral("Fecha Fin")); }),
         QStringLiteral("La Fecha Inicio debe ser anterior a la Fecha Fin."), kExclamation},
        {"MsjFechaMenorIgualQue",
         plain([](auto& m) { m.MsjFechaMenorIgualQue(QStringLiteral("Fecha Inicio"), QStringLiteral("Fecha Fin")); }),
         QStringLiteral("La Fecha Inicio debe ser anterior o igual a la Fecha Fin."), kExclamation},
        {"MsjGuardarCambiosAntesdeOperacion", plain([](auto& m) { m.MsjGuardarCambiosAntesdeOperacion(); }),
         kSave + QStringLiteral("en el registro."), kExclamation},
        {"MsjGuardarCambiosRegistroPrincipal", plain([](auto& m) { m.MsjGuardarCambiosRegistroPrincipal(); }),
         kSave + QStringLiteral("en el registro principal."), kExclamation},
        {"MsjGuardarCambiosRegistroSecundario",
         plain([](auto& m) { m.MsjGuardarCambiosRegistroSecundario(QStringLiteral("Detalles")); }),
         kSave + QStringLiteral("en la tabla Detalles."), kExclamation},
        {"MsjProcesoCancelado", plain([](auto& m) { m.MsjProcesoCancelado(); }), QStringLiteral("Proceso cancelado."),
         kExclamation},
        {"MsjOperacionCanceladaUsuario", plain([](auto& m) { m.MsjOperacionCanceladaUsuario(); }),
         QStringLiteral("Operación cancelada por el usuario."), kExclamation},
        {"MsjNoEsPosibleRealizarOperacionConsulteProveeedor, no text",
         plain([](auto& m) { m.MsjNoEsPosibleRealizarOperacionConsulteProveeedor(); }),
         QStringLiteral("No ha sido posible realizar la operación. Consulte al proveedor de la aplicación."),
         kCritical},
        {"MsjNoEsPosibleRealizarOperacionConsulteProveeedor, \"0\"",
         plain([](auto& m) { m.MsjNoEsPosibleRealizarOperacionConsulteProveeedor(QStringLiteral("0")); }),
         QStringLiteral("No ha sido posible realizar la operación. Consulte al proveedor de la aplicación."),
         kCritical},
        {"MsjNoEsPosibleRealizarOperacionConsulteProveeedor, \" 0 \"",
         plain([](auto& m) { m.MsjNoEsPosibleRealizarOperacionConsulteProveeedor(QStringLiteral(" 0 ")); }),
         QStringLiteral("No ha sido posible realizar la operación. Consulte al proveedor de la aplicación."),
         kCritical},
        {"MsjNoEsPosibleRealizarOperacionConsulteProveeedor, a text",
         plain([](auto& m) { m.MsjNoEsPosibleRealizarOperacionConsulteProveeedor(QStringLiteral("Error 3021")); }),
         QStringLiteral("No es posible realizar la operación. Consulte al proveedor de la aplicación.\r\rError 3021"),
         kCritical},
        {"MsjNoEsPosibleRealizarOperacionMasTexto, no text",
         plain([](auto& m) { m.MsjNoEsPosibleRealizarOperacionMasTexto(); }),
         QStringLiteral("No ha sido posible realizar la operación."), kCritical},
        {"MsjNoEsPosibleRealizarOperacionMasTexto, a text",
         plain([](auto& m) { m.MsjNoEsPosibleRealizarOperacionMasTexto(QStringLiteral("Falta el contrato.")); }),
         QStringLiteral("No es posible realizar la operación.\r\rFalta el contrato."), kCritical},
        {"MsjFiltro_NoExistenResgistrosParaFiltro", plain([](auto& m) { m.MsjFiltro_NoExistenResgistrosParaFiltro(); }),
         QStringLiteral("No existe ningún registro que cumpla las condiciones establecidas."), kExclamation},
        {"MsjBus_NoExistenRegistrosParaBusqueda", plain([](auto& m) { m.MsjBus_NoExistenRegistrosParaBusqueda(); }),
         QStringLiteral("No existen registros en donde realizar la búsqueda."), kInformation},
        {"MsjBus_RegistroNoEncontrado", plain([](auto& m) { m.MsjBus_RegistroNoEncontrado(); }),
         QStringLiteral("No se ha encontrado ningún registro."), kExclamation},
        {"MsjBus_IrAlSiguienteRegistro", [](auto& m) { return m.MsjBus_IrAlSiguienteRegistro(10, 3); },
         QStringLiteral("Registro 3 de 10 registros encontrados.\r\r¿Ir al siguiente?"), kQuestion},
        {"MsjFact_NoFacturacionPeriodoReviseFechas",
         plain([](auto& m) { m.MsjFact_NoFacturacionPeriodoReviseFechas(); }),
         QStringLiteral("No es posible facturar este periodo. Revise las fechas de Alta y Baja del Contrato o "
                        "seleccione un periodo activo para la facturación."),
         kCritical},
        {"MsjFact_ProcesoCanceladoUsuario", plain([](auto& m) { m.MsjFact_ProcesoCanceladoUsuario(); }),
         QStringLiteral("Proceso de facturación cancelado por el usuario."), kExclamation},
        {"MsjFact_DeseaEditarFacturacion", [](auto& m) { return m.MsjFact_DeseaEditarFacturacion(); },
         QStringLiteral("¿Desea editar la facturación generada?"), kQuestion},
        {"MsjFact_ErrorAlEliminarFacturasPag", plain([](auto& m) { m.MsjFact_ErrorAlEliminarFacturasPag(); }),
         QStringLiteral("No ha sido posible eliminar las Facturas de Pagador de la tabla \"FACTURAS_PAGADORES\"."),
         kCritical},
        {"MsjFact_ErrorAlActualizarNumeracionFacturas",
         plain([](auto& m) { m.MsjFact_ErrorAlActualizarNumeracionFacturas(); }),
         QStringLiteral("No ha sido posible actualizar los números de facturas en la tabla \"CONTRATOS\"."), kCritical},
        {"MsjBD_ErrorAlAbrirBaseDatos, no text", plain([](auto& m) { m.MsjBD_ErrorAlAbrirBaseDatos(); }),
         QStringLiteral("No es posible acceder a la base de datos. Intente enlazar la aplicación al fichero de base de "
                        "datos."),
         kCritical},
        {"MsjBD_ErrorAlAbrirBaseDatos, a text",
         plain([](auto& m) { m.MsjBD_ErrorAlAbrirBaseDatos(QStringLiteral("No se encuentra el fichero.")); }),
         QStringLiteral("No es posible acceder a la base de datos. Intente enlazar la aplicación al fichero de base de "
                        "datos.\r\rNo se encuentra el fichero."),
         kCritical},
    };
}

} // namespace

// Every box, titled AppOrigen; the questions are asked with Yes and No, Yes
// being the default, and give back the button pressed.
TEST(StandardMessages, EveryBoxHasItsTextIconButtonsDefaultAndTitle)
{
    // One object serves every case, so the title is set once and must hold for all of them.
    clsMensajes mensajes;
    mensajes.setAppOrigen(kApp);
    for (const MessageCase& message : standardMessages()) {
        // Labels any failure with the row's name, since all rows run inside one test.
        SCOPED_TRACE(message.name);
        // A fresh stub per row keeps an unused or wrongly met expectation from leaking into the
        // next row.
        ScriptedPrompts prompts;
        // Only the buttons bits are compared. kQuestion also carries the Question icon and
        // DefaultButton1, so the masked value picks out Yes/No alone.
        const bool question = (message.flags & mb::ButtonsMask) == mb::YesNo;
        if (!question) {
            // A plain box is answered with OK, and the call must still return 0 through plain().
            prompts->expect(message.text, message.flags, kApp, mb::OK);
            EXPECT_EQ(message.show(mensajes), 0);
            continue;
        }
        // Each question is asked twice, once answered Yes and once No, so the member must pass
        // back the button pressed rather than a fixed value.
        prompts->expect(message.text, message.flags, kApp, mb::Yes);
        EXPECT_EQ(message.show(mensajes), mb::Yes);
        prompts->expect(message.text, message.flags, kApp, mb::No);
        EXPECT_EQ(message.show(mensajes), mb::No);
    }
}

// Without setAppOrigen the boxes must carry an empty title, for plain boxes and questions alike.
TEST(StandardMessages, UntitledObjectShowsEmptyTitles)
{
    ScriptedPrompts prompts;
    clsMensajes mensajes;
    prompts->expect(QStringLiteral("Proceso cancelado."), kExclamation, QString(), mb::OK);
    mensajes.MsjProcesoCancelado();
    prompts->expect(QStringLiteral("¿Desea editar la facturación generada?"), kQuestion, QString(), mb::No);
    EXPECT_EQ(mensajes.MsjFact_DeseaEditarFacturacion(), mb::No);
}

// ExistenErroresADO returns the number of errors on the connection and shows a box only when its
// second argument is true.
TEST(StandardMessages, ErrorsOfTheConnectionAreCountedAndListed)
{
    ScriptedPrompts prompts;
    clsMensajes mensajes;
    mensajes.setAppOrigen(kApp);
    platform::db::Connection connection;

    // Nothing to report: 0 and no box, with or without messages.
    EXPECT_EQ(mensajes.ExistenErroresADO(connection), 0);
    EXPECT_EQ(mensajes.ExistenErroresADO(connection, true), 0);

    // Adds one error to the connection's collection, so the count goes from 0 to 1.
    connection.Errors().setError(platform::VbError(-2147467259, QStringLiteral("No se pudo actualizar; bloqueado "
                                                                               "actualmente.")));
    // No expectation is queued before this call, so it must count the error without showing a box.
    EXPECT_EQ(mensajes.ExistenErroresADO(connection), 1);
    // The report is the heading, two \r, "Nº Errores: " with the count, then one line per error, a
    // \r and a tab followed by the number, " - " and the description.
    prompts->expect(QStringLiteral("Errores al acceder a la Base de Datos.\r\rNº Errores: 1\r\t-2147467259 - "
                                   "No se pudo actualizar; bloqueado actualmente."),
                    kCritical, kApp, mb::OK);
    // Showing the report must not change the returned count.
    EXPECT_EQ(mensajes.ExistenErroresADO(connection, true), 1);
    // The collection is left as it was.
    EXPECT_EQ(connection.Errors().Count(), 1);
    // Every queued answer must have been used, so the one report box was in fact shown.
    EXPECT_TRUE(prompts->pendingAnswers() == 0);
}

// The engine's lock or read-only refusal, told by its code, is said in the
// plain box, not listed.
TEST(StandardMessages, ALockedDatabaseOnTheConnectionIsSaidInPlainWords)
{
    // The same number and description as the listed error, but with a native error code set; with
    // it the report changes to the plain-words box with the Exclamation icon.
    ScriptedPrompts prompts;
    clsMensajes mensajes;
    mensajes.setAppOrigen(kApp);
    platform::db::Connection connection;
    platform::VbError locked(-2147467259, QStringLiteral("No se pudo actualizar; bloqueado actualmente."));
    locked.setNativeError(5); // SQLITE_BUSY
    connection.Errors().setError(locked);
    prompts->expect(QStringLiteral("Otro puesto está guardando cambios en la base de datos en este momento y no se ha "
                                   "podido escribir en ella.\r\rEspere un momento y repita la operación.\r\rNo se ha "
                                   "cambiado nada."),
                    mb::OKOnly + mb::Exclamation, kApp, mb::OK);
    // The count is still returned as 1 even though the errors are not listed.
    EXPECT_EQ(mensajes.ExistenErroresADO(connection, true), 1);
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
}

// MensajeErroresADO with no errors still shows a box: the given text, then "Nº Errores: 0" and no
// error lines.
TEST(StandardMessages, EmptyErrorCollectionShowsTheGenericTextAndNoList)
{
    ScriptedPrompts prompts;
    clsMensajes mensajes;
    mensajes.setAppOrigen(kApp);
    platform::db::ConnectionErrors none;
    prompts->expect(QStringLiteral("No se pudo grabar.\r\rNº Errores: 0"), kCritical, kApp, mb::OK);
    mensajes.MensajeErroresADO(QStringLiteral("No se pudo grabar."), none);
}

// ArchiVersion gives three of the four version parts, and ArchiInformacion gives the library name,
// that version and the folder of tarvolib.dll in parentheses.
TEST(StandardMessages, VersionTextsNameTheLibrary)
{
    clsMensajes mensajes;
    // Major, minor and revision: the third part of the version is not shown
    // ("1.0.0.9" gives "1.0.9").
    const QStringList parts = libraryVersion().split(QLatin1Char('.'));
    // The expected text can only be built from a four-part version, so other shapes stop the test
    // here.
    ASSERT_EQ(parts.size(), 4);
    const QString version = parts[0] + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[3];
    EXPECT_EQ(mensajes.ArchiVersion(), version);

    const QString info = mensajes.ArchiInformacion();
    const QString head = QStringLiteral("tarvolib - Versión: ") + version + QStringLiteral(" (");
    ASSERT_TRUE(info.startsWith(head)) << info.toStdString();
    ASSERT_TRUE(info.endsWith(QStringLiteral("/tarvolib.dll)"))) << info.toStdString();
    // Cuts out what lies between "(" and "tarvolib.dll)". For "tarvolib - Versión: 1.0.9
    // (<folder>/tarvolib.dll)" this is "<folder>/", trailing slash included, and it must name an
    // existing directory.
    const QString folder = info.mid(head.size(), info.size() - head.size() - QStringLiteral("tarvolib.dll)").size());
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}
