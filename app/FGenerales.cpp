#include "app/FGenerales.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "tarvolib/clsFGen.h"
#include "tarvolib/clsMensajes.h"

#include <QWidget>

namespace app::FGenerales {

namespace {

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("FGenerales")};

void upperCaseWhen(bool on, int& KeyAscii)
{
    if (!on)
        return;
    tarvolib::clsFGen fgen;
    fgen.setAppOrigen(appTitle());
    fgen.Convierte_May(KeyAscii);
}

} // namespace

void MsgForm(const QString& caption, const QString& mensaje, bool fuente)
{
    platform::guarded(kErrorContext.closing("MsgForm"), appTitle(), [&] {
        tarvolib::clsMensajes mensajes;
        mensajes.setAppOrigen(appTitle());
        mensajes.MsgFormA(caption, mensaje, fuente);
    });
}

void MayusculasApellidos(int& KeyAscii)
{
    upperCaseWhen(Globales::MAY_APE, KeyAscii);
}

void MayusculasNombre(int& KeyAscii)
{
    upperCaseWhen(Globales::MAY_NOM, KeyAscii);
}

void MayusculasDomicilio(int& KeyAscii)
{
    upperCaseWhen(Globales::MAY_DOM, KeyAscii);
}

bool CerradasVentanas(bool& exceptoOpciones)
{
    return platform::guarded(true, kErrorContext.closing("CerradasVentanas"), appTitle(), [&](bool& result) {
        result = true;
        for (QWidget* window : platform::loadedForms()) {
            const QString name = window->objectName();
            if (name == QLatin1String("frmMain"))
                continue;
            if (exceptoOpciones && name == QLatin1String("frmOptions"))
                continue;
            result = false;
            return;
        }
    });
}

} // namespace app::FGenerales
