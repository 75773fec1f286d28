#pragma once
// A bulk change of a run's invoices, written all or nothing: every write of
// the walk goes into one transaction on the invoices' own connection,
// logged once per run.

#include "platform/VbError.h"

#include <QString>

#include <functional>

namespace platform::db {
class Recordset;
}

namespace billing {

// The failure of a bulk change, with the invoice (NUMFACT_FACTPAG) it was
// writing; no invoice when it failed on committing.
class FalloEnBloque : public platform::VbError {
public:
    FalloEnBloque(const platform::VbError& error, QString factura)
        : platform::VbError(error), factura_(std::move(factura)) {}
    const QString& factura() const { return factura_; }

private:
    QString factura_;
};

// Runs recorre (which writes through facturas and answers how many
// invoices it changed) inside one transaction on facturas' connection and
// commits it, the change log keeping one change per billing run of
// facturas' rows (FacturacionesEnBloque.h); when it changed none, nothing
// is kept. On any failure, the commit's included, nothing stays
// written: the transaction is rolled back, facturas is read again so that
// it shows the rows as they are, and the error reaches the caller as a
// FalloEnBloque.
int cambiaEnBloque(platform::db::Recordset& facturas, const std::function<int()>& recorre);

// "No se ha podido " + what + " de la factura Nº 00002: " + the cause, and
// that no invoice has changed; for a locked or read-only database, its
// plain text and that no invoice has changed.
QString textoFalloEnBloque(const std::exception& error, const QString& que);

} // namespace billing
