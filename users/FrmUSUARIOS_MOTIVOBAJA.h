#pragma once
// " Usuarios - Motivos de Baja": the reasons why a contract's service users
// leave (USUARIOS_MOTIVOSBAJA). Opened by the contract window and, for the
// current contract, by the main window's configuration menu.

#include "forms/ContractLookupEditor.h"

namespace users {

class FrmUSUARIOS_MOTIVOBAJA : public forms::ContractLookupEditor {
    Q_OBJECT
public:
    explicit FrmUSUARIOS_MOTIVOBAJA(QWidget* parent = nullptr);

    // The window's name in the window registry.
    static QString formName() { return QStringLiteral("FrmUSUARIOS_MOTIVOBAJA"); }
};

} // namespace users
