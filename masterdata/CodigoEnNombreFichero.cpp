/*
 * Checks a code that becomes part of file names. admitido accepts what isFileNamePiece accepts,
 * provided it has no single or double quote. CodigoNoAdmitidoEnNombreFichero returns false for
 * null, empty or admitted values. Otherwise it shows the refusal naming the control's Tag,
 * refocuses the control and returns true.
 */
#include "masterdata/CodigoEnNombreFichero.h"

#include "app/AppTitle.h"

#include "platform/Conversions.h"
#include "platform/FileNames.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/controls/InputControl.h"

namespace masterdata {

namespace {

// Quotes would end the code's text inside the criteria that select by it.
bool admitido(const QString& codigo)
{
    return platform::isFileNamePiece(codigo) && !codigo.contains(QLatin1Char('\'')) &&
           !codigo.contains(QLatin1Char('"'));
}

} // namespace

QString textoCodigoNoAdmitido(const QString& nombreDato)
{
    return QStringLiteral("El dato \"") + nombreDato +
           QStringLiteral("\" no puede contener los caracteres  /  \\  :  '  \"  ni  ..  ni caracteres de control: forma parte "
                          "del nombre de los ficheros que genera el programa.");
}

bool CodigoNoAdmitidoEnNombreFichero(platform::controls::InputControl& control)
{
    const platform::Variant valor = control.Value();
    if (valor.isNull() || valor.isEmpty() || admitido(platform::CStr(valor)))
        return false;
    platform::MsgBox(textoCodigoNoAdmitido(control.Tag()), platform::mb::Exclamation + platform::mb::OKOnly, app::appTitle());
    // A failed SetFocus is ignored, so the caller still gets true.
    platform::ignoringErrors(platform::anyError, [&] { control.SetFocus(); });
    return true;
}

} // namespace masterdata
