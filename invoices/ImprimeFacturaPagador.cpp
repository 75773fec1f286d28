/*
 * Prints one payer invoice. It refuses invoices whose data its outputs cannot print, builds the
 * document kind and an SQL criterion from the invoice key, and calls billing::ImprimirFacturas
 * while the status bar says it is printing. Afterwards it restores the cursor and clears the bar,
 * ignoring errors. The status-bar helpers do nothing when no main window is found.
 */
#include "invoices/ImprimeFacturaPagador.h"

#include "app/LibraryObjects.h"
#include "billing/DatosIlegibles.h"
#include "billing/ImprimirFacturas.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "shell/frmMain.h"
#include "tarvolib/clsCSQL.h"
#include "app/FBDatos.h"

#include <QApplication>

namespace invoices {

namespace {

shell::frmMain* ventanaPrincipal()
{
    return dynamic_cast<shell::frmMain*>(platform::findForm(shell::frmMain::formName()));
}

} // namespace

QString tipoImpresionFactura(int tipoDocumento)
{
    // Any other type, including 0 or an unknown value, prints as "factura".
    return tipoDocumento == 2 || tipoDocumento == 3 ? QStringLiteral("factura_proforma") : QStringLiteral("factura");
}

QString criterioImpresionFactura(const ClaveFacturaPagador& clave)
{
    const auto& sql = app::Objetos::clsCSQL();
    // The document text (TFACT) is not part of the criterion, so every document of that key is
    // printed.
    return app::FBDatos::CriterioEmpresaContrato(clave.empresa, clave.contrato) + QStringLiteral(" AND ANYO_FACTPAG=") + sql.Conv_String(clave.anyo) +
           QStringLiteral(" AND NUMFACT_FACTPAG=") + sql.Conv_String(clave.numero) +
           QStringLiteral(" AND LETRA_FACTPAG=") + sql.Conv_String(clave.letra) +
           QStringLiteral(" AND NUMFACTUSU_FACTPAG=") + sql.Conv_String(clave.numeroUsuario);
}

void imprimeFacturaPagador(const ClaveFacturaPagador& clave, int tipoDocumento)
{
    // When the invoice is rejected, the function returns before the status bar is touched.
    if (billing::DatosIlegibles::rechazaFactura(clave.empresa, clave.contrato, clave.anyo, clave.numero, clave.letra,
                                                clave.numeroUsuario, billing::DatosIlegibles::Operacion::Impresion))
        return;
    QString tipo = tipoImpresionFactura(tipoDocumento);
    QString empresa = clave.empresa;
    QString contrato = clave.contrato;
    QString criterio = criterioImpresionFactura(clave);
    // Left empty: no sort order is passed.
    QString orden;
    escribeEnBarraDeEstado(QStringLiteral("Imprimiendo factura..."));
    billing::ImprimirFacturas(tipo, empresa, contrato, criterio, orden);
    platform::ignoringErrors(platform::anyError, [] {
        // Override cursors stack and each restore removes one, so the loop runs until none is
        // left; for example, two sets need two restores.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
    // Reached only if ImprimirFacturas returns normally; an exception skips the cursor and
    // status-bar cleanup.
    platform::ignoringErrors(platform::anyError, [] { borraBarraDeEstado(); });
}

void escribeEnBarraDeEstado(const QString& mensaje)
{
    if (shell::frmMain* principal = ventanaPrincipal())
        principal->BarraEstadoEscribeMsj(mensaje);
}

void borraBarraDeEstado()
{
    if (shell::frmMain* principal = ventanaPrincipal())
        principal->BarraEstadoBorraMsj();
}

} // namespace invoices
