#pragma once
// The VAT-rate table " Tipos del IVA": the rows of TIPOS_IVA, "Tipo" (the
// rate in percent, a number) and "Literal" (the text the VAT combos show),
// at most 5 characters typed in each. Opened modally from the main
// window's configuration menu for "ADMIN" users only.

#include "forms/GridEditor.h"

namespace masterdata {

class FrmTIPOS_IVA : public forms::GridEditor {
    Q_OBJECT
public:
    explicit FrmTIPOS_IVA(QWidget* parent = nullptr);

    // The window's name in the window registry.
    static QString formName() { return QStringLiteral("FrmTIPOS_IVA"); }

    // Both columns must hold something, "Tipo" a number.
    Q_INVOKABLE bool ValidadoRegistro() override;
    // A new rate starts empty.
    Q_INVOKABLE void ValoresPorDefecto() override;

protected:
    void formLoad() override;
    // "Tipo": digits, "-", "," and "." (typed as ","); nothing else.
    void filterKey(int column, int& keyAscii) override;
};

} // namespace masterdata
