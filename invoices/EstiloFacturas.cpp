/*
 * Builds the controls and sections the invoice layouts share by chaining font, alignment, fill and
 * format calls on the platform::report builders. The money controls use kEuros2, and the footer
 * labels are left without captions.
 */
#include "invoices/EstiloFacturas.h"

#include <algorithm>

namespace invoices::estilo {

using namespace platform::report;

FontSpec arial(double size, bool bold)
{
    return fontSpec(QStringLiteral("Arial"), size, bold);
}

Control sumaEuros(const QString& name, int left, int top, int width, int height, const QString& campo,
                  const QString& nivel, const FontSpec& font)
{
    return rptFunction(name, left, top, width, height, FunctionKind::Sum, campo, nivel)
        .withFont(font)
        .aligned(Alignment::Right)
        .formatted(kEuros2);
}

Control totalEuros(const QString& name, int left, int top, int width, int height, const QString& base,
                   const QString& iva, const FontSpec& font)
{
    // Each function is rounded to 2 decimals before adding: base 10.004 and iva 2.104 give 10.00 +
    // 2.10 = 12.10, not the 12.11 of rounding 12.108.
    return rptRoundedSum(name, left, top, width, height, {base, iva}, 2)
        .withFont(font)
        .aligned(Alignment::Right)
        .formatted(kEuros2);
}

Control nombreDocumento(const QString& name, int left, int width)
{
    // tituloListado reuses this control and changes only its caption, so any style set here also
    // applies to list titles.
    return rptLabel(name, left, 0, width, 345, QStringLiteral("FACTURA"))
        .withFont(fontSpec(QStringLiteral("Arial Black"), 12, false, true))
        .aligned(Alignment::Center)
        .filled(kGris)
        .framed();
}

Section piePagina(int height)
{
    Section pie = rptSection(SectionKind::PageFooter, QStringLiteral("PieDePagina"), height);
    pie.add(rptLabel(QStringLiteral("lblPIE"), 0, 0, 9960, 270).withFont(arial(6.75, true)).aligned(Alignment::Center));
    // Starts at 285, below lblPIE's 0 + 270, so the two lines do not overlap.
    pie.add(rptLabel(QStringLiteral("lblRegistro"), 0, 285, 9960, 255).withFont(arial(6.75)).aligned(Alignment::Center));
    return pie;
}

void boxesAlFondo(Section& section)
{
    // Moves every Box to the front and keeps the relative order within each group: [Label A, Box
    // B, Line C, Box D] becomes [Box B, Box D, Label A, Line C].
    std::stable_partition(section.controls.begin(), section.controls.end(),
                          [](const Control& c) { return c.kind == ControlKind::Box; });
}

} // namespace invoices::estilo
