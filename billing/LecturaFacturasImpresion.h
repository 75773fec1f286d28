#pragma once
// What the payer-invoice printing reads: only the invoices its criterion
// names, not every invoice of the database.
//
// The criterion is a recordset filter over the invoice command's rows. When
// it is nothing but equalities of the invoice's run and key columns with
// text values joined by AND ("COD_EMPRESA='E01' AND COD_CTO='C0001' AND
// ANYO_FACTPAG='12' AND NUM_FACT='0001'"), the same condition is given to
// the command's invoice and line statements, so the printing costs what the
// chosen invoices cost. Any other criterion reads as before.

#include <QString>

namespace billing {

// The condition for the statements, or empty when the criterion is not of
// that form.
QString condicionLecturaFacturas(const QString& criterio);

// While it lives, the invoice command CONS_INF_FACTURASPAGADOR_Grouping reads
// with the criterion's condition (when it has one); its catalogue statements
// are put back at the end.
class LecturaFacturasImpresion {
public:
    explicit LecturaFacturasImpresion(const QString& criterio);
    ~LecturaFacturasImpresion();
    LecturaFacturasImpresion(const LecturaFacturasImpresion&) = delete;
    LecturaFacturasImpresion& operator=(const LecturaFacturasImpresion&) = delete;

private:
    bool restringida_ = false;
};

} // namespace billing
