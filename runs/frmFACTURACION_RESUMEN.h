#pragma once
// " Resumen Anual de Facturación": what one contract billed in one billed
// year, one row with the total of each month and of the year, and a chart
// of the twelve monthly totals.

#include "runs/VentanaResumen.h"

class QChartView;

namespace runs {

class frmFACTURACION_RESUMEN : public VentanaResumen {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmFACTURACION_RESUMEN"); }
    explicit frmFACTURACION_RESUMEN(QWidget* parent = nullptr);
    ~frmFACTURACION_RESUMEN() override;

    // Loads the chart with the contract's monthly totals of the year.
    void CargaGrafico();
    QChartView* Grafico() const { return grafico_; }

protected:
    void defineColumnas(platform::controls::DataGrid& grid) override;
    void trasCargar() override;

private:
    QChartView* grafico_;
};

} // namespace runs
