/*
 * Builds the client invoice layout as a plain Layout value and hands it to InformeFactura through
 * the DRFacturasCliente constructor. Each function in the anonymous namespace returns one Section
 * filled with positioned labels, fields, boxes and lines. facturasClienteLayout then pushes those
 * sections in print order, with the invoice header and footer around the dining-room header and
 * subtotal, which in turn wrap the detail line. The four level strings appear both in the layout's
 * level list and in the fields that name a level, so they must match the command's level names
 * exactly.
 */
#include "invoices/DRFacturasCliente.h"

#include "invoices/EstiloFacturas.h"

namespace invoices {

using namespace platform::report;
using namespace invoices::estilo;

namespace {

// The command's levels, outermost first.
const QString kGrupo = QStringLiteral("CONS_INF_FACTURASCLIENTE_Grouping");
// The footer's sums run over this level, so they add every line of one invoice across all of its
// dining rooms.
const QString kFactura = QStringLiteral("CONS_INF_FACTURASCLIENTE");
// Passed as the last argument of the dining-room header and subtotal fields, which ties those
// fields to this level.
const QString kComedor = QStringLiteral("CONS_INF_FACTURASCLI_DET_GroupingCOMEDO");
// Every field of the detail line names this level.
const QString kLinea = QStringLiteral("CONS_INF_FACTURASCLIENTE_DETALLES");

// The invoice header holds the company letterhead on the left, the number and date boxes below it
// and the client block on the right. Below these come the description strip and the column
// captions. Its height of 4155 leaves the column band (top 3870, height 255, bottom 4125) as its
// lowest element.
Section cabeceraFactura()
{
    Section s = rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_FACTURASCLIENTE_Header"), 4155);
    // Company.
    s.add(rptField(QStringLiteral("txtNOMBRE_EMPRESA"), 0, 15, 5505, 330, QStringLiteral("NOMBRE_EMPRESA"))
              .withFont(arial(12, true)));
    s.add(rptLine(QStringLiteral("Línea1"), 0, 345, 9987, 0));
    s.add(rptLabel(QStringLiteral("Etiqueta2"), 15, 370, 345, 230, QStringLiteral("CIF:")));
    s.add(rptField(QStringLiteral("txtCIF_EMPRESA"), 360, 370, 1725, 230, QStringLiteral("CIF_EMPRESA")));
    s.add(rptField(QStringLiteral("txtDOMICILIO_EMPRESA"), 15, 600, 5055, 225, QStringLiteral("DOMICILIO_EMPRESA")));
    s.add(rptField(QStringLiteral("txtLOCALIDAD_EMPRESA"), 15, 825, 2055, 225, QStringLiteral("LOCALIDAD_EMPRESA")));
    s.add(rptField(QStringLiteral("txtCP_EMPRESA"), 15, 1050, 495, 225, QStringLiteral("CP_EMPRESA")));
    s.add(rptField(QStringLiteral("txtPROV_EMPRESA"), 510, 1050, 1500, 225, QStringLiteral("PROV_EMPRESA")));
    s.add(rptLabel(QStringLiteral("Etiqueta3"), 15, 1275, 345, 225, QStringLiteral("Tel.:")));
    s.add(rptField(QStringLiteral("txtTFNOS_EMPR"), 375, 1275, 4065, 225, QStringLiteral("TFNOS_EMPR")));
    s.add(rptField(QStringLiteral("txtEMAIL_EMPRESA"), 15, 1500, 4455, 225, QStringLiteral("EMAIL_EMPRESA")));
    s.add(rptField(QStringLiteral("txtWEB_EMPRESA"), 15, 1725, 4470, 225, QStringLiteral("WEB_EMPRESA")));
    // Title, number and date.
    s.add(nombreDocumento(QStringLiteral("Etiqueta1"), 8280, 1710));
    // The two stacked boxes (tops 2280 and 2625, each 345 high) share the edge at 2625. Línea2 at
    // left 1280 runs their full 690 height and separates the captions from the values.
    s.add(rptBox(QStringLiteral("Forma1"), 30, 2280, 3585, 345));
    s.add(rptBox(QStringLiteral("Forma2"), 30, 2625, 3585, 345));
    s.add(rptLine(QStringLiteral("Línea2"), 1280, 2280, 0, 690));
    s.add(rptLabel(QStringLiteral("Etiqueta4"), 135, 2335, 1110, 255, QStringLiteral("Nº FACTURA:")));
    s.add(rptField(QStringLiteral("txtNUMFACTUR"), 1335, 2335, 2250, 255, QStringLiteral("NUMFACTUR")));
    s.add(rptLabel(QStringLiteral("Etiqueta5"), 135, 2695, 1110, 255, QStringLiteral("FECHA:")));
    // Formatted with kFecha from the shared invoice style, like the due date in the footer.
    s.add(rptField(QStringLiteral("txtFECEMI_FACTPAG"), 1335, 2695, 1275, 255, QStringLiteral("FECEMI_FACTCLI"))
              .formatted(kFecha));
    // Client.
    s.add(rptBox(QStringLiteral("Forma3"), 5190, 1485, 4695, 1515, BoxShape::RoundedRectangle)
              .framed(kGranate)
              .filled(kGrisClaro));
    // The caption's top of 1395 falls above the rounded box's top of 1485, so it sits across the
    // box's upper edge. It takes the same fill and frame colours as the box.
    s.add(rptLabel(QStringLiteral("Etiqueta6"), 5430, 1395, 1290, 240, QStringLiteral("CLIENTE"))
              .withFont(arial(9))
              .aligned(Alignment::Center)
              .filled(kGrisClaro)
              .framed(kGranate));
    s.add(rptField(QStringLiteral("txtPAGADOR"), 5260, 1700, 4500, 240, QStringLiteral("PAGADOR")).withFont(arial(8.25, true)));
    s.add(rptField(QStringLiteral("txtDOMICILIO_PAG"), 5295, 1965, 4500, 225, QStringLiteral("DOMICILIO_ZONA")));
    s.add(rptField(QStringLiteral("txtLOCALIDAD_PAG"), 5295, 2190, 4335, 225, QStringLiteral("LOCALIDAD_ZONA")));
    s.add(rptField(QStringLiteral("txtCP_PAG"), 5295, 2415, 540, 225, QStringLiteral("CP_ZONA")));
    s.add(rptField(QStringLiteral("txtNOMBRE_MUNICIPIO"), 5850, 2415, 3960, 225, QStringLiteral("NOMBRE_MUNICIPIO")));
    s.add(rptField(QStringLiteral("txtNOMBRE_PROVINCIA"), 5295, 2640, 3375, 225, QStringLiteral("PROVINCIA_PAG")));
    // The NIF row starts at 3045, just below the client box, which ends at 1485 + 1515 = 3000.
    s.add(rptLabel(QStringLiteral("Etiqueta8"), 30, 3045, 1470, 240, QStringLiteral("NIF/CIF del Cliente:")));
    s.add(rptField(QStringLiteral("txtNIF_PAG"), 1530, 3045, 2025, 240, QStringLiteral("NIF_FACTCLI")));
    // Description and period.
    s.add(rptBox(QStringLiteral("Forma4"), 0, 3450, 9885, 315));
    s.add(rptField(QStringLiteral("txtDESCRIPCION_FACT"), 165, 3500, 5700, 240, QStringLiteral("DESCRIPCION_FACT")));
    s.add(rptLabel(QStringLiteral("Etiqueta17"), 6027, 3500, 1800, 240, QStringLiteral("Período Facturado:"))
              .aligned(Alignment::Right));
    s.add(rptField(QStringLiteral("txtAÑOP_FACT"), 7872, 3500, 1815, 240, QStringLiteral("PERIODOFACT")));
    // Column band.
    s.add(rptBox(QStringLiteral("Forma8"), 0, 3870, 9885, 255).filled(kGrisClaro));
    // Each caption's left is the previous left plus its width: 0+825 = 825, 825+705 = 1530,
    // 1530+6150 = 7680 and 7680+990 = 8670. The captions therefore abut, and the separators below
    // fall on their shared edges.
    const std::tuple<const char*, int, int, const char*> columnas[] = {
        {"lblConcepto", 0, 825, "Concepto"},
        {"lblNumUni", 825, 705, "Nº Unid."},
        {"lblDescripcion", 1530, 6150, "Descripción"},
        {"lblPrecioUnidad", 7680, 990, "Precio/Unid."},
        {"lblImporte", 8670, 1230, "Importe"}};
    // fromUtf8 converts the table's UTF-8 literals, such as "Nº Unid." and "Descripción", into
    // QString.
    for (const auto& [nombre, left, width, caption] : columnas)
        s.add(rptLabel(QString::fromUtf8(nombre), left, 3880, width, 235, QString::fromUtf8(caption))
                  .aligned(Alignment::Center)
                  .filled(kGrisClaro));
    // The separators are vertical lines (width 0) spanning the band's full 255 height.
    const std::pair<const char*, int> separadores[] = {{"Línea5", 820}, {"Línea8", 1530}, {"Línea6", 7680}, {"Línea7", 8670}};
    for (const auto& [nombre, left] : separadores)
        s.add(rptLine(QString::fromUtf8(nombre), left, 3870, 0, 255));
    // Called after every control has been added, so it acts on the complete section.
    boxesAlFondo(s);
    return s;
}

// The dining-room group header shows only the COMEDOR value, tied to kComedor. It prints once per
// dining room, before that room's lines.
Section cabeceraComedor()
{
    Section s = rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_FACTURASCLIENTE_GroupCOMEDOR_Header"), 270);
    s.add(rptField(QStringLiteral("Texto1"), 1560, 10, 6120, 240, QStringLiteral("COMEDOR"), kComedor));
    return s;
}

// Prints one detail row per invoice line. keptTogether stops a row from splitting over two pages.
// The bottom rule's top of 260 equals the section height, so it falls on the lower edge.
Section lineaFactura()
{
    Section s = rptSection(SectionKind::Detail, QStringLiteral("CONS_INF_FACTURASCLIENTE_DETALLES_Detail"), 260);
    s.keptTogether();
    s.add(rptField(QStringLiteral("txtCOD_CONCEPTO"), 75, 30, 750, 230, QStringLiteral("COD_CONCEPTO"), kLinea));
    // Units use kNumero2, while the price and amount use kEuros3 (three decimals), matching the
    // dining-room subtotal.
    s.add(rptField(QStringLiteral("txtNUNID_FACTPAGDET"), 825, 30, 570, 230, QStringLiteral("NUNID_FACTCLIDET"), kLinea)
              .aligned(Alignment::Right)
              .formatted(kNumero2));
    s.add(rptField(QStringLiteral("txtDESCRIPCION_FACTPAGDET"), 1575, 30, 6105, 230,
                   QStringLiteral("DESCRIPCION_FACTCLIDET"), kLinea));
    s.add(rptField(QStringLiteral("txtPRECUNID_FACTPAGDET"), 7680, 30, 945, 230, QStringLiteral("PRECUNID_BASE"), kLinea)
              .aligned(Alignment::Right)
              .formatted(kEuros3));
    s.add(rptField(QStringLiteral("txtIMPORTE"), 8685, 30, 1170, 230, QStringLiteral("IMPORTE"), kLinea)
              .aligned(Alignment::Right)
              .formatted(kEuros3));
    s.add(rptLine(QStringLiteral("Línea3"), 0, 260, 9885, 0));
    return s;
}

// The dining-room footer shows the subtotal in bold, in three decimals like the lines it follows.
Section subtotalComedor()
{
    Section s = rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACTURASCLIENTE_GroupCOMEDOR_Footer"), 375);
    s.add(rptLabel(QStringLiteral("Etiqueta9"), 7275, 40, 1290, 240, QStringLiteral("Subtotal:")).aligned(Alignment::Right));
    s.add(rptField(QStringLiteral("txtST_IMPORTE"), 8610, 40, 1245, 240, QStringLiteral("ST_IMPORTE"), kComedor)
              .withFont(arial(8.25, true))
              .aligned(Alignment::Right)
              .formatted(kEuros3));
    // ST_IVA and ST_TOTAL, with their captions, are present in the section but hidden, so they
    // never print.
    s.add(rptLabel(QStringLiteral("Etiqueta10"), 1575, 40, 800, 240, QStringLiteral("ST_IVA:")).hidden());
    s.add(rptField(QStringLiteral("txtST_IVA"), 2400, 40, 1245, 240, QStringLiteral("ST_IVA"), kComedor).hidden());
    s.add(rptLabel(QStringLiteral("Etiqueta11"), 3900, 40, 800, 240, QStringLiteral("ST_TOTAL:")).hidden());
    s.add(rptField(QStringLiteral("txtST_TOTAL"), 4725, 40, 1245, 240, QStringLiteral("ST_TOTAL"), kComedor)
              .formatted(kEuros2)
              .hidden());
    return s;
}

// The invoice footer prints once per invoice, and PageBreak::After starts the next invoice on a
// fresh page. It holds the totals box, the exemption text, the payment conditions and the note.
Section pieFactura()
{
    Section s = rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACTURASCLIENTE_Footer"), 2640);
    s.breaking(PageBreak::After);
    // Totals.
    s.add(rptBox(QStringLiteral("Forma6"), 6945, 0, 2955, 960));
    s.add(rptLabel(QStringLiteral("Etiqueta13"), 7005, 15, 1560, 285, QStringLiteral("Total (base imp.):"))
              .withFont(arial(9)));
    // The invoice's own base and VAT, as every output charges them.
    s.add(sumaEuros(QStringLiteral("Función1"), 8625, 15, 1230, 285, QStringLiteral("IMPORTE"), kFactura,
                    arial(9, true)));
    s.add(rptLabel(QStringLiteral("Etiqueta12"), 7005, 300, 1050, 315, QStringLiteral("Importe IVA")).withFont(arial(9)));
    s.add(rptField(QStringLiteral("txtTIPOIVA"), 8055, 300, 465, 315, QStringLiteral("TIPOIVA")).withFont(arial(9)));
    s.add(sumaEuros(QStringLiteral("Función2"), 8685, 300, 1170, 315, QStringLiteral("IVA"), kFactura, arial(9, true)));
    s.add(rptLine(QStringLiteral("Línea4"), 6945, 585, 2955, 0));
    s.add(rptLabel(QStringLiteral("Etiqueta15"), 7005, 640, 1530, 300, QStringLiteral("Total Factura:"))
              .withFont(arial(11.25, true)));
    // totalEuros refers to Función1 and Función2 by control name, so renaming either of them must
    // be matched here.
    s.add(totalEuros(QStringLiteral("Función3"), 8625, 640, 1230, 300, QStringLiteral("Función1"),
                     QStringLiteral("Función2"), arial(11.25, true)));
    // Exemption.
    s.add(rptField(QStringLiteral("txtTEXTOEXENTOIVA"), 30, 300, 6510, 540, QStringLiteral("TEXTOEXENTOIVA"))
              .withFont(arial(6.75, true)));
    // Conditions.
    s.add(rptBox(QStringLiteral("Forma7"), 0, 1080, 9885, 255));
    s.add(rptLabel(QStringLiteral("Etiqueta16"), 0, 1095, 9885, 210, QStringLiteral("Condiciones de Pago"))
              .aligned(Alignment::Center));
    // This box spans 1335 to 1980. The account field inside it is 570 high rather than the usual
    // 240, reaching 1935, just inside the box's bottom.
    s.add(rptBox(QStringLiteral("Forma5"), 0, 1335, 9885, 645));
    s.add(rptLabel(QStringLiteral("Etiqueta7"), 90, 1365, 1200, 240, QStringLiteral("Forma de Pago:")));
    s.add(rptField(QStringLiteral("txtFORPAGO_FACTPAG"), 1305, 1365, 1900, 240, QStringLiteral("NOMBRE_FORPAGO")));
    // The account as the query gives it.
    s.add(rptField(QStringLiteral("txtCCC_PAG"), 3255, 1365, 6555, 570, QStringLiteral("CUENTA_PAG")));
    s.add(rptLabel(QStringLiteral("Etiqueta18"), 90, 1665, 1515, 240, QStringLiteral("Fecha Vencimiento:")));
    s.add(rptField(QStringLiteral("Texto2"), 1695, 1665, 1125, 240, QStringLiteral("FECVENC_FACTCLI")).formatted(kFecha));
    // Note.
    s.add(rptBox(QStringLiteral("Forma9"), 0, 2115, 9885, 525));
    s.add(rptField(QStringLiteral("txtNOTA_FACTCLI"), 75, 2160, 9750, 435, QStringLiteral("NOTA_FACTCLI")));
    // Not shown: the page footer's texts as the invoice reads them.
    s.add(rptField(QStringLiteral("txtPIE"), 45, 2160, 9810, 225, QStringLiteral("PIE")).aligned(Alignment::Center).hidden());
    // Shares txtPIE's left and width, one 225 step below it; both are hidden.
    s.add(rptField(QStringLiteral("txtREGMERC_EMPRESA"), 45, 2385, 9810, 225, QStringLiteral("REGMERC_EMPRESA"))
              .aligned(Alignment::Center)
              .hidden());
    boxesAlFondo(s);
    return s;
}

} // namespace

// Sections are pushed in print order: the page header and group headers from outer to inner, then
// the detail, then the footers from inner to outer, and the page footer last.
Layout facturasClienteLayout()
{
    Layout l;
    l.name = QStringLiteral("DRFacturasCliente");
    // Outermost level first; these are the same strings the fields pass as their level.
    l.levels = {kGrupo, kFactura, kComedor, kLinea};
    l.title = QStringLiteral("Facturas de Cliente");
    l.width = 9990;
    // The four stored margins 1000, 500, 750 and 500, on the same edges as
    // the payer invoice: left 1000, top 500, bottom 750, right 500.
    l.leftMargin = 1000;
    l.topMargin = 500;
    l.bottomMargin = 750;
    l.rightMargin = 500;
    l.caption = QStringLiteral(" Factura de Clientes");
    // Window placement values, kept separate from the page geometry set above.
    l.windowLeft = 1000;
    l.windowTop = 1000;
    l.windowWidth = 10845;
    l.windowHeight = 11895;
    // The page header and the outer grouping header and footer are kept with height 0 and hidden,
    // so the outermost level prints nothing of its own.
    l.sections.push_back(rptSection(SectionKind::PageHeader, QStringLiteral("Sección1"), 0).hidden());
    l.sections.push_back(
        rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_FACTURASCLIENTE_Grouping_Header"), 0).hidden());
    l.sections.push_back(cabeceraFactura());
    l.sections.push_back(cabeceraComedor());
    l.sections.push_back(lineaFactura());
    l.sections.push_back(subtotalComedor());
    l.sections.push_back(pieFactura());
    l.sections.push_back(
        rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACTURASCLIENTE_Grouping_Footer"), 0).hidden());
    // The shared page footer is built at height 690 here; both payer layouts pass 795.
    l.sections.push_back(piePagina(690));
    return l;
}

// The constructor only forwards the built layout; all of the content comes from
// facturasClienteLayout.
DRFacturasCliente::DRFacturasCliente() : InformeFactura(facturasClienteLayout()) {}

} // namespace invoices
