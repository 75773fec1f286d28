#pragma once
// " Resumen Anual de Facturación por Estados de Factura": one row per
// billing run of a contract's billed year, with the run's total and its
// totals per invoice state.

#include "runs/VentanaResumen.h"

namespace runs {

class frmFACTURACION_RESUMEN_ESTADOS : public VentanaResumen {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmFACTURACION_RESUMEN_ESTADOS"); }
    explicit frmFACTURACION_RESUMEN_ESTADOS(QWidget* parent = nullptr);
    ~frmFACTURACION_RESUMEN_ESTADOS() override;

protected:
    void defineColumnas(platform::controls::DataGrid& grid) override;
};

} // namespace runs
