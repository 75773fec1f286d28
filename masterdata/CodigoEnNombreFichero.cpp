#include "masterdata/CodigoEnNombreFichero.h"

#include "app/AppTitle.h"

#include "platform/Conversions.h"
#include "platform/FileNames.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/controls/InputControl.h"

namespace masterdata {

QString textoCodigoNoAdmitido(const QString& nombreDato)
{
    return QStringLiteral("El dato \"") + nombreDato +
           QStringLiteral("\" no puede contener los caracteres  /  \\  :  ni  ..  ni caracteres de control: forma parte "
                          "del nombre de los ficheros que genera el programa.");
}

bool CodigoNoAdmitidoEnNombreFichero(platform::controls::InputControl& control)
{
    const platform::Variant valor = control.Value();
    if (valor.isNull() || valor.isEmpty() || platform::isFileNamePiece(platform::CStr(valor)))
        return false;
    platform::MsgBox(textoCodigoNoAdmitido(control.Tag()), platform::mb::Exclamation + platform::mb::OKOnly, app::appTitle());
    platform::ignoringErrors(platform::anyError, [&] { control.SetFocus(); });
    return true;
}

} // namespace masterdata
