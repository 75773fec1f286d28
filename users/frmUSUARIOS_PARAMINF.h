#pragma once
// The parameters of "Relación de Usuarios General": launches
// DRUsuariosListaGeneral over the users of the company and contract that
// meet the chosen state and range, grouped by company and contract and
// ordered by name. Any other report name: "No se encuentra el Informe.".

#include "forms/ParametrosInforme.h"

namespace users {

class frmUSUARIOS_PARAMINF : public forms::ParametrosInforme {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmUSUARIOS_PARAMINF"); }
    explicit frmUSUARIOS_PARAMINF(QWidget* parent = nullptr);

protected:
    void LanzaInforme() override;
};

} // namespace users
