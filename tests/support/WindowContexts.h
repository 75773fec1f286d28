#pragma once
// The opener's context a test hands a window opened by name (its public
// variables, as properties), for the fixture's default rows.

#include "tests/support/DatabaseFixture.h"

#include <QString>
#include <QWidget>

namespace testsupport {

// The fixture's company and contract.
inline void contractContext(QWidget& window)
{
    window.setProperty("CodEmpresa", kCompany);
    window.setProperty("CodContrato", kContract);
}

// The fixture's default invoice (addInvoice({})) and its run and user.
inline void invoiceContext(QWidget& window)
{
    contractContext(window);
    window.setProperty("TipoFactura", QStringLiteral("FACT"));
    window.setProperty("AnyoFactura", QStringLiteral("12"));
    window.setProperty("NumFacturacion", QStringLiteral("0001"));
    window.setProperty("NumFactura", QStringLiteral("00001"));
    window.setProperty("LetraFactura", QStringLiteral("U"));
    window.setProperty("NumFacturaUsuario", QStringLiteral("0000"));
    window.setProperty("CodUsuario", 10001);
}

} // namespace testsupport
