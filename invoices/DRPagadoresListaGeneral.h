#pragma once
// The general list of payers over CONS_INF_PAGADORES_GENERAL_Grouping: one
// block per company and contract, each ending with "Nº de Pagadores:" and
// a page break. Its data is set by the payer report window.

#include "invoices/InformeLista.h"

#include "platform/report/Layout.h"

namespace invoices {

platform::report::Layout pagadoresListaGeneralLayout();

class DRPagadoresListaGeneral : public InformeLista {
    Q_OBJECT

public:
    static QString formName() { return QStringLiteral("DRPagadoresListaGeneral"); }
    DRPagadoresListaGeneral();
};

} // namespace invoices
