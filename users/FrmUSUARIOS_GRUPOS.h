#pragma once
// " Usuarios - Grupos del Contrato": the service-user groups of a contract
// (USUARIOS_GRUPOS). Opened by the contract window.

#include "forms/ContractLookupEditor.h"

namespace users {

class FrmUSUARIOS_GRUPOS : public forms::ContractLookupEditor {
    Q_OBJECT
public:
    explicit FrmUSUARIOS_GRUPOS(QWidget* parent = nullptr);

    // The window's name in the window registry.
    static QString formName() { return QStringLiteral("FrmUSUARIOS_GRUPOS"); }
};

} // namespace users
