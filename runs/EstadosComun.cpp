/*
 * Shared helpers of the state dialogs. They reach the billing-run window only by its object name
 * "frmFACTURACION": they focus it after the dialog closes and ask it to requery through Qt's
 * meta-object system, so no type of that window is needed here. An apply pass's error goes first
 * to the platform's database-failure report and otherwise to a message box.
 */
#include "runs/EstadosComun.h"

#include "app/AppTitle.h"
#include "tarvolib/clsMensajes.h"

#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"

#include <QByteArray>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace runs::EstadosComun {

namespace {

const QString kFacturacion = QStringLiteral("frmFACTURACION");
const QString kNadaCambiado =
    QStringLiteral("\r\rActualización NO realizada: no se ha cambiado ninguna factura.");

} // namespace

const tarvolib::clsMensajes& mensajes()
{
    // One instance serves every caller; the origin title is set again on each call.
    static tarvolib::clsMensajes instance;
    instance.setAppOrigen(app::appTitle());
    return instance;
}

bool preguntaCerrar()
{
    return platform::MsgBox(QStringLiteral("¿Desea cerrar esta ventana y volver a \"Facturación\"?"),
                            platform::mb::YesNo | platform::mb::Question | platform::mb::DefaultButton1,
                            app::appTitle()) == platform::mb::Yes;
}

void vuelveAFacturacion()
{
    if (QWidget* window = platform::findForm(kFacturacion)) {
        window->activateWindow();
        window->setFocus();
    }
}

bool refrescaFacturacion()
{
    QWidget* window = platform::findForm(kFacturacion);
    // Looking up the signature "RequeryFacturasPagador()" first makes a window without that method
    // return false instead of attempting the invoke. DirectConnection runs the method before this
    // function returns.
    if (!window || window->metaObject()->indexOfMethod(QByteArray(kMetodoRequery) + "()") < 0)
        return false;
    return QMetaObject::invokeMethod(window, kMetodoRequery, Qt::DirectConnection);
}

void muestraError(const std::exception& error, int icono)
{
    const platform::VbError vb = platform::asVbError(error);
    // mid(2) drops the two leading carriage returns, which only separate the note from the number
    // and description in the plain box.
    if (platform::showDatabaseFailure(vb, app::appTitle(), kNadaCambiado.mid(2)))
        return;
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(vb.number()) + QStringLiteral("\r") + vb.description() +
                         kNadaCambiado,
                     platform::mb::OKOnly | icono, app::appTitle());
}

void disposicion(QWidget& dialogo, QWidget* actual, QWidget* nuevo, QWidget* nota, QPushButton* ok,
                 QPushButton* cancel)
{
    // Enter goes to OK, since OK is the default and Cancel is not auto-default.
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(ok);
    botones->addWidget(cancel);
    // Constructing the layout on the dialog installs it there, and the widgets added to it are
    // reparented to the dialog.
    auto* layout = new QVBoxLayout(&dialogo);
    layout->addWidget(actual);
    layout->addWidget(nuevo);
    if (nota)
        layout->addWidget(nota);
    layout->addLayout(botones);
}

} // namespace runs::EstadosComun
