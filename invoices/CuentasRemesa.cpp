/*
 * Checks the bank accounts a remittance file needs before any file is written. CC_Correcto tests
 * the company's account first, then each prepared receipt's account in order. At the first one
 * that fails, a critical message names the holder, the field, its column and the rejected value,
 * and the function returns false. It returns true only when every account passes.
 */
#include "invoices/CuentasRemesa.h"

#include "invoices/FacturasRemesa.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"

#include "platform/Prompts.h"
#include "platform/ValueText.h"

namespace invoices::Recibos {

namespace {

QString entreComillas(const QString& texto) { return u'"' + texto + u'"'; }

void rechaza(const QString& quien, const QString& campo, const QString& columna, const QString& valor)
{
    // The message tells the user that no remittance file was generated, so returning false must
    // mean nothing was written.
    platform::MsgBox(QStringLiteral("La operación no se puede realizar: la cuenta bancaria ") + quien +
                         QStringLiteral(" no es válida: ") + entreComillas(campo) + QStringLiteral(" (") + columna +
                         QStringLiteral(") = ") + entreComillas(valor) + QStringLiteral(".") + u'\r' + u'\r' +
                         QStringLiteral("Una cuenta bancaria tiene 20 dígitos y sus dos dígitos de control correctos. "
                                        "Corrija ese dato y repita la operación. No se ha generado ningún fichero de "
                                        "remesa."),
                     platform::mb::Critical, app::appTitle());
}

} // namespace

bool CompruebaCuentas(const QString& codEmpresa, const EmpresaRemesa& empresa, const RecibosPreparados& preparados)
{
    const tarvolib::clsFGen& fgen = app::Objetos::clsFGen();
    // A bad company account stops the check before any receipt is tested.
    if (!fgen.CC_Correcto(empresa.CCC)) {
        rechaza(QStringLiteral("de la empresa ") + codEmpresa + QStringLiteral(" (") + empresa.Nombre + u')',
                QStringLiteral("Cód. Cuenta Bancaria"), QStringLiteral("CCC_EMPRESA"), empresa.CCC);
        return false;
    }
    // Only the first bad receipt is reported, then the check stops.
    for (const ReciboPreparado& recibo : preparados.recibos) {
        if (fgen.CC_Correcto(recibo.ccc))
            continue;
        const QString pagador = recibo.nif + QStringLiteral(" (") + recibo.titular + u')';
        // Grouped receipts are charged to the payer, so the message names the CCC_PAG column.
        // Otherwise it names the service user and the invoice number, and the user code is read
        // from FACTURAS_PAGADORES with the invoice's criterion.
        if (preparados.agrupados) {
            rechaza(QStringLiteral("del pagador ") + pagador, QStringLiteral("Cuenta bancaria del pagador"),
                    QStringLiteral("CCC_PAG"), recibo.ccc);
        } else {
            // The account charged for an invoice is its service user's.
            const QString usuario = platform::textOrEmpty(app::FBDatos::DLookup(
                QStringLiteral("COD_USU"), QStringLiteral("FACTURAS_PAGADORES"), criterioFactura(recibo.factura)));
            rechaza(QStringLiteral("del usuario ") + usuario + QStringLiteral(" de la factura Nº ") +
                        recibo.factura.NUMFACT_FACTPAG + QStringLiteral(", pagador ") + pagador,
                    QStringLiteral("Código de la Cuenta Bancaria"), QStringLiteral("CCCPAG_USU"), recibo.ccc);
        }
        return false;
    }
    return true;
}

} // namespace invoices::Recibos
