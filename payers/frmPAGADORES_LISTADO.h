#pragma once
// "Listado de Pagadores": the payers of a company's contract, one row each
// with the number of its service users, filtered by the payer's names and
// by the state and a date range of its users. Opens the payer window on a
// payer or a new one; a payer with invoices or users is not deleted;
// exports the shown columns with the prefix "PAGAD_LIS_". Action code 2
// runs the customer-master export on the last query's WHERE text and
// Filter (no row of the action list offers it yet).

#include "forms/ListadoPersonas.h"

namespace payers {

class frmPAGADORES_LISTADO : public forms::ListadoPersonas {
    Q_OBJECT
public:
    explicit frmPAGADORES_LISTADO(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmPAGADORES_LISTADO"); }

protected:
    bool otraAccion(int codigo) override;
};

} // namespace payers
