/*
 * Builds the list layouts' shared controls on top of the invoice style. The title is the invoice
 * document title with a new caption. The footer places three fixed-text labels at positions the
 * caller gives. The count is a Count function shown as a whole number.
 */
#include "invoices/EstiloListados.h"

#include "invoices/EstiloFacturas.h"

namespace invoices::estilo {

using namespace platform::report;

FontSpec arialNarrow(bool bold)
{
    return fontSpec(QStringLiteral("Arial Narrow"), 8.25, bold);
}

Control tituloListado(const QString& name, int left, int width, const QString& caption)
{
    // Starting from nombreDocumento keeps its font, fill and frame; only the caption is replaced.
    Control c = nombreDocumento(name, left, width);
    c.caption = caption;
    return c;
}

Section piePaginaListado(int height, PosicionPie pagina, PosicionPie fecha, PosicionPie hora)
{
    Section pie = rptSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), height);
    // Each nombre is read as UTF-8, and each label takes its position and width from its
    // PosicionPie; only the height of 240 is fixed here.
    pie.add(rptLabel(QString::fromUtf8(pagina.nombre), pagina.left, pagina.top, pagina.width, 240,
                     QStringLiteral("Pag. %p de %P")));
    pie.add(rptLabel(QString::fromUtf8(fecha.nombre), fecha.left, fecha.top, fecha.width, 240, QStringLiteral("%D"))
                .aligned(Alignment::Right));
    pie.add(rptLabel(QString::fromUtf8(hora.nombre), hora.left, hora.top, hora.width, 240, QStringLiteral("%T")));
    return pie;
}

Control cuenta(const QString& name, int left, int top, int width, int height, const QString& campo,
               const QString& nivel)
{
    return rptFunction(name, left, top, width, height, FunctionKind::Count, campo, nivel)
        .withFont(arial(8.25, true))
        .formatted(kEntero);
}

} // namespace invoices::estilo
