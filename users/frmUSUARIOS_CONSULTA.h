#pragma once
// The service-user picker " Consulta de Usuarios": OK writes the chosen
// COD_USU into the working state's CodUsuarioSeleccionado (0 otherwise) and
// refuses an empty list with "Seleccione un Usuario...".

#include "forms/ConsultaPersonas.h"

namespace users {

class frmUSUARIOS_CONSULTA : public forms::ConsultaPersonas {
    Q_OBJECT
public:
    explicit frmUSUARIOS_CONSULTA(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmUSUARIOS_CONSULTA"); }
};

} // namespace users
