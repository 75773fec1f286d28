#pragma once
// The payer picker " Consulta de Pagadores": OK writes the chosen NIF_PAG
// into the working state's NifPagadorSeleccionado (empty otherwise, and on
// an empty list).

#include "forms/ConsultaPersonas.h"

namespace payers {

class frmPAGADORES_CONSULTA : public forms::ConsultaPersonas {
    Q_OBJECT
public:
    explicit frmPAGADORES_CONSULTA(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmPAGADORES_CONSULTA"); }
};

} // namespace payers
