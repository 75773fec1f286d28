#pragma once
// The payers with their service users over
// CONS_INF_PAGADORES_CONUSUARIOS_Grouping: each payer with its users under
// it and "Nº de Usuarios:", each company and contract closed by its counts
// and run on without a page break. The page header shows the company,
// client and contract that the payer report window copies into
// lblNOMBRE_EMPRESA, lblNOMBRE_CLIENTE, lblCOD_CTO and lblOBJ_CTO.

#include "invoices/InformeLista.h"

#include "platform/report/Layout.h"

namespace invoices {

platform::report::Layout pagadoresConUsuariosLayout();

class DRPagadoresConUsuarios : public InformeLista {
    Q_OBJECT

public:
    static QString formName() { return QStringLiteral("DRPagadoresConUsuarios"); }
    DRPagadoresConUsuarios();
};

} // namespace invoices
