// The captions of the program's report layouts fit their labels when drawn
// with the metrics the layouts were designed with: none is cut on paper.

#include "invoices/DRFacturasCliente.h"
#include "invoices/DRFacturasPagador.h"
#include "invoices/DRFacturasPagadorLista.h"
#include "invoices/DRPagadoresConUsuarios.h"
#include "invoices/DRPagadoresListaGeneral.h"
#include "invoices/DRUsuariosListaGeneral.h"

#include "platform/report/Fonts.h"
#include "platform/report/Layout.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

using namespace platform::report;

// Measures every visible, non-empty label caption of every layout in design twips and expects each
// to fit within its label's width.
TEST(EtiquetasInformes, EveryCaptionFitsItsLabel)
{
    const std::pair<const char*, Layout> layouts[] = {
        {"DRFacturasPagador", invoices::facturasPagadorLayout()},
        {"DRFacturasPagador2", invoices::facturasPagador2Layout()},
        {"DRFacturasCliente", invoices::facturasClienteLayout()},
        {"DRFacturasPagadorLista", invoices::facturasPagadorListaLayout()},
        {"DRPagadoresConUsuarios", invoices::pagadoresConUsuariosLayout()},
        {"DRPagadoresListaGeneral", invoices::pagadoresListaGeneralLayout()},
        {"DRUsuariosListaGeneral", invoices::usuariosListaGeneralLayout()},
    };
    int checked = 0;
    for (const auto& [name, layout] : layouts) {
        for (const Section& section : layout.sections) {
            for (const Control& control : section.controls) {
                // Captions with a percent sign are left out of the measure.
                if (control.kind != ControlKind::Label || !control.visible || control.caption.isEmpty()
                    || control.caption.contains(QLatin1Char('%')))
                    continue;
                SCOPED_TRACE(std::string(name) + "/" + control.name.toStdString());
                const QFontMetricsF metrics(reportFont(control.font.value_or(layout.font)));
                // Works out how many lines the label's height holds: its height in twips divided
                // by one line's spacing, scaled from pixels to twips. A label with room for two or
                // more lines is not measured.
                const double lines = control.height / (metrics.lineSpacing() * DesignTwipsPerPixel);
                if (lines >= 2)
                    continue; // wraps
                // A framed label has 30 twips less width for its text.
                const double room = control.width - (control.frameColor ? 30 : 0);
                EXPECT_LE(metrics.horizontalAdvance(control.caption) * DesignTwipsPerPixel, room)
                    << control.caption.toStdString();
                ++checked;
            }
        }
    }
    // Sets a floor on the number of labels measured, so a filter that skipped them all would make
    // the test fail.
    EXPECT_GT(checked, 100);
}

} // namespace
