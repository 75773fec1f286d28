/*
 * Turns a ListadoGeneral description into the report sections of a general list. These are an
 * empty page header, a block header, a detail row, a block footer and a shared page footer. The
 * block header places company, title, client and contract from the description's offsets. It also
 * places one caption per ColumnaListado in a grey band, and the detail row places that column's
 * field at the column's own field position and format. The footer counts the block's rows.
 */
#include "invoices/ListadoGeneral.h"

#include "invoices/EstiloFacturas.h"
#include "invoices/EstiloListados.h"

namespace invoices {

using namespace platform::report;
using namespace invoices::estilo;

namespace {

Section cabeceraBloque(const ListadoGeneral& l)
{
    // The header is 1260 high. The caption band starts at 1020 and is 240 high, so it ends exactly
    // on the section's lower edge.
    Section s = rptSection(SectionKind::GroupHeader, l.nivelBloque + QStringLiteral("_Header"), 1260);
    s.keptTogether();
    s.add(rptField(QStringLiteral("txtNOMBRE_EMPRESA"), 0, 0, 3465, 345, QStringLiteral("NOMBRE_EMPRESA"))
              .withFont(arial(14.25, true)));
    s.add(tituloListado(QStringLiteral("Etiqueta1"), l.leftTitulo, 5025, l.titulo));
    s.add(rptLine(QStringLiteral("Línea1"), 0, 345, l.ancho, 0));
    s.add(rptLabel(QStringLiteral("Etiqueta9"), 0, 570, 645, 240, QStringLiteral("Cliente:")));
    s.add(rptField(QStringLiteral("txtNOMBRE_CLIENTE"), 645, 570, l.anchoCliente, 240, QStringLiteral("NOMBRE_CLIENTE")));
    s.add(rptLabel(QStringLiteral("Etiqueta5"), l.leftObra, l.topObra, 705, 240, QStringLiteral("Nº Obra:")));
    s.add(rptField(QStringLiteral("txtCOD_CTO"), l.leftCodigo, l.topObra, 735, 240, QStringLiteral("COD_CTO")));
    s.add(rptField(QStringLiteral("Texto1"), l.leftObjeto, l.topObra, 4605, 240, QStringLiteral("OBJ_CTO")));
    s.add(rptBox(QStringLiteral("Forma1"), 0, 1020, l.ancho, 240).filled(kGrisClaro));
    // Captions use the column's caption position (left, width); the detail uses leftCampo and
    // widthCampo, so a caption and its field may differ in width.
    for (const ColumnaListado& c : l.columnas)
        s.add(rptLabel(QString::fromUtf8(c.etiqueta), c.left, 1020, c.width, 240, QString::fromUtf8(c.titulo))
                  .withFont(arialNarrow())
                  .aligned(c.alineacion));
    boxesAlFondo(s);
    return s;
}

Section fila(const ListadoGeneral& l)
{
    Section s = rptSection(SectionKind::Detail, l.nivelFila + QStringLiteral("_Detail"), 255);
    for (const ColumnaListado& c : l.columnas) {
        const QString campo = QString::fromUtf8(c.campo);
        // Each field control is named "txt" plus its field and bound to that field, so two columns
        // with the same field would share a control name.
        s.add(rptField(QStringLiteral("txt") + campo, c.leftCampo, 0, c.widthCampo, 240, campo)
                  .withFont(arialNarrow(c.negrita))
                  .aligned(c.alineacionCampo)
                  .formatted(c.formato));
    }
    // The rule at 255, the section's height, draws a line under every row.
    s.add(rptLine(QStringLiteral("Línea3"), 0, 255, l.ancho, 0));
    return s;
}

Section pieBloque(const ListadoGeneral& l)
{
    Section s = rptSection(SectionKind::GroupFooter, l.nivelBloque + QStringLiteral("_Footer"), 360);
    // Breaking after each footer starts every company and contract block on a new page.
    s.breaking(PageBreak::After);
    s.add(rptLabel(QStringLiteral("Etiqueta4"), 0, 60, l.anchoTextoCuenta, 255, l.textoCuenta)
              .bold()
              .aligned(l.alineacionTextoCuenta));
    // The count sits 30 to the right of its caption's width and counts campoCuenta over the rows
    // of nivelFila.
    s.add(cuenta(QStringLiteral("Función1"), l.anchoTextoCuenta + 30, 60, 810, 255, l.campoCuenta, l.nivelFila));
    return s;
}

} // namespace

std::vector<Section> seccionesListadoGeneral(const ListadoGeneral& l)
{
    // The order of the returned sections is the report's section order.
    return {rptSection(SectionKind::PageHeader, QStringLiteral("PageHeader")), cabeceraBloque(l), fila(l), pieBloque(l),
            piePaginaListado(390, {"Etiqueta12", 4275, 75, 1440}, {"Etiqueta13", 6360, 60, 2655},
                             {"Etiqueta14", 9060, 60, 930})};
}

} // namespace invoices
