#pragma once
// The general list of service users over CONS_INF_USUARIOS_GENERAL_Grouping: one
// block per company and contract, each ending with "Nº de Usuarios:" and
// a page break. Its data is set by the user report window; the
// bank account prints in groups 4-4-2-10.

#include "invoices/InformeLista.h"

#include "platform/report/Layout.h"

namespace invoices {

platform::report::Layout usuariosListaGeneralLayout();

class DRUsuariosListaGeneral : public InformeLista {
    Q_OBJECT

public:
    static QString formName() { return QStringLiteral("DRUsuariosListaGeneral"); }
    DRUsuariosListaGeneral();
};

} // namespace invoices
