#include "app/FGenerales.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "tarvolib/clsFGen.h"
#include "tarvolib/clsMensajes.h"

#include <QMdiSubWindow>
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

// Shown, a multiple-document child minimised in its frame included.
bool inSight(const QWidget& window)
{
    if (const auto* frame = qobject_cast<const QMdiSubWindow*>(window.parentWidget()))
        return frame->isVisible();
    return window.isVisible();
}

// A navigator inside the window holds a changed row.
bool holdsUnsavedData(const QWidget& window)
{
    const QList<QObject*> parts = window.findChildren<QObject*>();
    for (const QObject* part : parts)
        if (part->property("RegModif").toBool())
            return true;
    return false;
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
            // A window left loaded out of sight (made for a later use) is
            // no open window unless it holds unsaved data.
            if (!inSight(*window) && !holdsUnsavedData(*window))
                continue;
            result = false;
            return;
        }
    });
}

} // namespace app::FGenerales
