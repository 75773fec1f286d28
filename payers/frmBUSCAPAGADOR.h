#pragma once
// The payer search " Bucar Pagador/a...": of the payer window and the short
// add-payer window, by surnames and name or by the whole NIF.

#include "forms/BuscaPersonas.h"

namespace payers {

class frmBUSCAPAGADOR : public forms::BuscaPersonas {
    Q_OBJECT
public:
    explicit frmBUSCAPAGADOR(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmBUSCAPAGADOR"); }
};

} // namespace payers
