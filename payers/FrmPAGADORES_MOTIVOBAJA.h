#pragma once
// " Pagadores - Motivos de Baja": the payers' leaving reasons of the current
// contract (PAGADORES_MOTIVOSBAJA). Opened by the main window's
// configuration menu only.

#include "forms/ContractLookupEditor.h"

namespace payers {

class FrmPAGADORES_MOTIVOBAJA : public forms::ContractLookupEditor {
    Q_OBJECT
public:
    explicit FrmPAGADORES_MOTIVOBAJA(QWidget* parent = nullptr);

    // The window's name in the window registry.
    static QString formName() { return QStringLiteral("FrmPAGADORES_MOTIVOBAJA"); }
};

} // namespace payers
