#pragma once
// "Listado de Usuarios": the service users of a company's contract, with
// their payer and lookups, filtered by names, state, payment form, group
// and a joining or leaving date range. Opens frmUSUARIOS on a user or a new
// one; a user with invoices is not deleted; exports the shown columns with
// the prefix "USUS_LIS_".

#include "forms/ListadoPersonas.h"

namespace users {

class frmUSUARIOS_LISTADO : public forms::ListadoPersonas {
    Q_OBJECT
public:
    explicit frmUSUARIOS_LISTADO(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmUSUARIOS_LISTADO"); }
};

} // namespace users
