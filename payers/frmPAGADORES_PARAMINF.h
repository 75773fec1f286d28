#pragma once
// The parameters of the payer lists:
// - DRPagadoresListaGeneral: every payer of the company and contract,
//   grouped by company and contract and ordered by name; the user options
//   play no part (the range is still checked).
// - DRPagadoresConUsuarios: every payer of the contract with, under each,
//   its users that meet the chosen state and range; the page header shows
//   the company, client and contract of the first block (an empty value
//   gives an empty caption).
// Any other report name: "No se encuentra el Informe". An error while
// launching shows "Nº " + number + CR + description.

#include "forms/ParametrosInforme.h"

namespace payers {

class frmPAGADORES_PARAMINF : public forms::ParametrosInforme {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmPAGADORES_PARAMINF"); }
    explicit frmPAGADORES_PARAMINF(QWidget* parent = nullptr);

protected:
    void LanzaInforme() override;
};

} // namespace payers
