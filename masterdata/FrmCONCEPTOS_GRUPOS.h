#pragma once
// " Conceptos - Grupos del Contrato": the groups into which a contract's
// concepts are sorted (CONCEPTOS_GRUPOS): "Código" (at most 13 characters)
// and "Nombre" (50). Opened by the contract window's "Grupos de
// &Conceptos". A group that concepts of the contract use keeps its code and
// is not deleted: the refusal names the table CONCEPTOS.

#include "forms/ContractLookupEditor.h"

namespace masterdata {

class FrmCONCEPTOS_GRUPOS : public forms::ContractLookupEditor {
    Q_OBJECT
public:
    explicit FrmCONCEPTOS_GRUPOS(QWidget* parent = nullptr);

    // The window's name in the window registry.
    static QString formName() { return QStringLiteral("FrmCONCEPTOS_GRUPOS"); }

    // The base's check, then the refusal to change the code of a group in use.
    Q_INVOKABLE bool ValidadoRegistro() override;

private:
    // Concepts of the shown company and contract in group code.
    bool groupInUse(const QString& code) const;
    void refuseInUse() const;
};

} // namespace masterdata
