/*
 * Shows one contract's monthly totals for a billed year, both in the inherited summary grid and as
 * a bar chart. The VentanaResumen base builds the window around the kMeses query. defineColumnas
 * lays out hidden key columns, one amount column per month and the year's total. The trasCargar
 * hook then rebuilds the chart, and each rebuild replaces the chart the view already holds.
 */
#include "runs/frmFACTURACION_RESUMEN.h"

#include "runs/ResumenFacturacionReglas.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "platform/ErrorReport.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QVBoxLayout>

namespace runs {

frmFACTURACION_RESUMEN::frmFACTURACION_RESUMEN(QWidget* parent)
    : VentanaResumen(formName(), QStringLiteral(" Resumen Anual de Facturación"),
                     ResumenFacturacion::kMeses, QStringLiteral("RESUMEN ANUAL DE LA FACTURACIÓN"), parent),
      grafico_(new QChartView(this))
{
    grafico_->setObjectName(QStringLiteral("Grafico"));
    grafico_->setRenderHint(QPainter::Antialiasing);
    grafico_->setMinimumHeight(260);
    cuerpo()->addWidget(grafico_);
    resize(1000, 520);
}

frmFACTURACION_RESUMEN::~frmFACTURACION_RESUMEN() = default;

void frmFACTURACION_RESUMEN::defineColumnas(platform::controls::DataGrid& grid)
{
    for (const char* field : {"COD_EMPRESA", "NOMBRE_EMPRESA", "NOMBRE_CLIENTE", "COD_CTO"})
        columnaOculta(grid, QString::fromLatin1(field), QString::fromLatin1(field));
    columnaOculta(grid, QStringLiteral("AÑOP_FACT"), QStringLiteral("AÑO"));
    for (const QString& mes : ResumenFacturacion::meses())
        columnaImporte(grid, mes, mes, 780);
    columnaImporte(grid, QStringLiteral("SumaDeTOTAL1"), QStringLiteral("TOTAL"), 1095);
}

void frmFACTURACION_RESUMEN::trasCargar()
{
    CargaGrafico();
}

void frmFACTURACION_RESUMEN::CargaGrafico()
{
    contextoError().guarded("CargaGrafico", app::appTitle(), [&] {
        // One year's row holds its months; several years are added by the
        // chart's own query.
        const auto filas = grdDataGridRESUMEN()->Recordset();
        // A null recordset or an empty grid also goes to the query, with the window's company,
        // contract and year.
        const ResumenFacturacion::Grafico datos =
            filas && filas->RecordCount() == 1
                ? ResumenFacturacion::graficoDeFila(*filas)
                : ResumenFacturacion::cargaGrafico(app::DataEnv::TARVO(), CodEmpresa, CodContrato, AnyoPeriodo);
        auto* importes = new QBarSet(QStringLiteral("IMPORTE TOTAL"));
        // A month that credited more than it billed shows its bar below 0.
        double minimo = 0;
        double maximo = 0;
        // The loop runs over the categories and indexes the amounts with the same index, so the
        // amounts must be at least as many as the categories. Because both bounds start at 0, the
        // value axis always includes zero.
        for (int i = 0; i < datos.categorias.size(); ++i) {
            *importes << datos.importes[i];
            minimo = std::min(minimo, datos.importes[i]);
            maximo = std::max(maximo, datos.importes[i]);
        }
        auto* serie = new QBarSeries;
        serie->append(importes);
        auto* chart = new QChart;
        chart->addSeries(serie);
        auto* meses = new QBarCategoryAxis;
        meses->append(datos.categorias);
        chart->addAxis(meses, Qt::AlignBottom);
        serie->attachAxis(meses);
        auto* valores = new QValueAxis;
        // The range gets 10% headroom at each end. With amounts from 0 to 500 the range is 0 to
        // 550. With -200 and 0 it is -220 to 0. When every amount is 0 the range is 0 to 1, so the
        // axis never has an empty range.
        valores->setRange(minimo * 1.1, maximo > 0 || minimo < 0 ? maximo * 1.1 : 1);
        valores->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(valores, Qt::AlignLeft);
        serie->attachAxis(valores);
        chart->legend()->setAlignment(Qt::AlignBottom);
        // The view releases the previous chart without deleting it. It is deleted here, only after
        // the new chart has taken its place, so the view never points at a freed chart.
        QChart* anterior = grafico_->chart();
        grafico_->setChart(chart);
        delete anterior;
    });
}

} // namespace runs
