/*
 * Builds the payer invoice list. A company header prints once per report and a coloured column
 * header prints on each page. Each invoice gets a yellow band with its number, date and payer,
 * followed by its detail lines and a subtotal row with base, VAT and total. After all the invoices
 * of the run, a summary on its own page counts them and totals their base and VAT. The invoice
 * sums name kFactura, while the VAT rate in each subtotal row is read from the outer kFacturacion
 * level.
 */
#include "invoices/DRFacturasPagadorLista.h"

#include "invoices/EstiloFacturas.h"
#include "invoices/EstiloListados.h"

namespace invoices {

using namespace platform::report;
using namespace invoices::estilo;

namespace {

// The levels are listed outermost first: the billing run, then each invoice, then its lines.
const QString kFacturacion = QStringLiteral("CONS_INF_RELACIONFACTURASPAGADOR");
const QString kFactura = QStringLiteral("CONS_INF_FACT_FACTURPAG");
const QString kLinea = QStringLiteral("CONS_INF_FACTURPAG_DETALLES");

// These are fill colours: kAmarillo for each invoice's band and kCian for the page header box.
const QColor kAmarillo(0xFF, 0xFF, 0xC0);
const QColor kCian(0xC0, 0xFF, 0xFF);

// Printed once per report. Its company and billing labels are given no caption in this layout,
// whereas the summary footer reads the same data from fields.
Section cabeceraInforme()
{
    Section s = rptSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 2565);
    s.add(rptLabel(QStringLiteral("lblNOMBRE_EMPRESA"), 0, 0, 4560, 345).withFont(arial(14.25, true)));
    s.add(tituloListado(QStringLiteral("lblTituloInforme"), 6525, 3675, QStringLiteral("RELACIÓN DE FACTURAS")));
    s.add(rptLine(QStringLiteral("Línea0"), 0, 345, 10215, 0));
    s.add(rptLabel(QStringLiteral("Etiqueta21"), 0, 435, 345, 240, QStringLiteral("CIF:")));
    s.add(rptLabel(QStringLiteral("lblCIF_Empresa"), 375, 435, 2130, 240));
    s.add(rptLabel(QStringLiteral("lblDOMICILIO_EMPRESA"), 0, 675, 5055, 240));
    s.add(rptLabel(QStringLiteral("lblLOCALIDAD_EMPRESA"), 0, 915, 2850, 240));
    s.add(rptLabel(QStringLiteral("lblCP_Y_PROVINCIA"), 0, 1155, 2880, 240));
    s.add(rptLabel(QStringLiteral("Etiqueta42"), 0, 1395, 345, 225, QStringLiteral("Tél.:")));
    s.add(rptLabel(QStringLiteral("lblTFNOS_EMPR"), 375, 1395, 4065, 240));
    // The grey box spans 1830 to 2460 and holds two rows, customer and works at about 1880 and the
    // period and dates at 2190.
    s.add(rptBox(QStringLiteral("Forma1"), 0, 1830, 10215, 630).filled(kGrisClaro));
    s.add(rptLabel(QStringLiteral("Etiqueta9"), 105, 1885, 645, 240, QStringLiteral("Cliente:")));
    s.add(rptLabel(QStringLiteral("lblNOMBRE_CLIENTE"), 750, 1875, 3435, 225).withFont(arialNarrow()));
    s.add(rptLabel(QStringLiteral("Etiqueta4"), 4215, 1885, 690, 240, QStringLiteral("Nº Obra:")));
    s.add(rptLabel(QStringLiteral("lblCOD_CTO"), 4935, 1875, 570, 225).withFont(arialNarrow()));
    s.add(rptLabel(QStringLiteral("lblDESCRIPCION_FACT"), 5550, 1875, 4605, 225).withFont(arialNarrow()));
    s.add(rptLabel(QStringLiteral("Etiqueta5"), 105, 2190, 1410, 240, QStringLiteral("Período Facturado:")));
    s.add(rptLabel(QStringLiteral("lblPERIODOFACT"), 1575, 2190, 1440, 240));
    s.add(rptLabel(QStringLiteral("Etiqueta6"), 3870, 2190, 975, 240, QStringLiteral("Fecha Inicio:")));
    s.add(rptLabel(QStringLiteral("lblFECINI_FACT"), 4845, 2190, 960, 240));
    s.add(rptLabel(QStringLiteral("Etiqueta7"), 5880, 2190, 795, 240, QStringLiteral("Fecha Fin:")));
    s.add(rptLabel(QStringLiteral("lblFECFIN_FACT"), 6675, 2190, 960, 240));
    boxesAlFondo(s);
    return s;
}

// Repeats the captions on every page in two rows, invoice-level captions at 105 and line-level
// captions around 390, with Línea2 between them at 360.
Section cabeceraPagina()
{
    Section s = rptSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 720);
    s.add(rptBox(QStringLiteral("Forma2"), 0, 60, 10215, 600).filled(kCian));
    s.add(rptLabel(QStringLiteral("lblNumeroDocumento"), 60, 105, 1110, 240, QStringLiteral("Nº Factura")).bold());
    s.add(rptLabel(QStringLiteral("Etiqueta18"), 2175, 105, 1245, 240, QStringLiteral("Fec. Emisión"))
              .bold()
              .aligned(Alignment::Center));
    s.add(rptLabel(QStringLiteral("Etiqueta20"), 3495, 105, 1530, 240, QStringLiteral("Pagador")).bold());
    s.add(rptLabel(QStringLiteral("Etiqueta19"), 7170, 105, 1365, 240, QStringLiteral("NIF Pagador")).bold());
    s.add(rptLine(QStringLiteral("Línea2"), 0, 360, 10215, 0));
    s.add(rptLabel(QStringLiteral("Etiqueta26"), 225, 390, 660, 240, QStringLiteral("Nº Unid.")).aligned(Alignment::Right));
    s.add(rptLabel(QStringLiteral("Etiqueta23"), 870, 390, 630, 240, QStringLiteral("Cód.")).aligned(Alignment::Center));
    s.add(rptLabel(QStringLiteral("Etiqueta25"), 1500, 390, 3570, 240, QStringLiteral("Descripción")));
    s.add(rptLabel(QStringLiteral("Etiqueta27"), 5115, 390, 2190, 240, QStringLiteral("Usuario")));
    s.add(rptLabel(QStringLiteral("lblPrecioUnidad"), 8235, 405, 975, 240, QStringLiteral("Precio/Unid."))
              .aligned(Alignment::Right));
    s.add(rptLabel(QStringLiteral("Etiqueta29"), 9435, 405, 750, 240, QStringLiteral("Importe")).aligned(Alignment::Center));
    return s;
}

// Prints one band per invoice. keptTogether stops the 240-high band from splitting, and its box
// fills the whole section.
Section cabeceraFactura()
{
    Section s = rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_FACT_FACTURPAG_Header"), 240);
    s.keptTogether();
    s.add(rptBox(QStringLiteral("Forma5"), 0, 0, 10215, 240).filled(kAmarillo));
    s.add(rptField(QStringLiteral("txtNUMFACTUR"), 45, 20, 2190, 220, QStringLiteral("NUMFACTUR")).bold());
    s.add(rptField(QStringLiteral("txtFECEMI_FACTPAG"), 2247, 20, 918, 220, QStringLiteral("FECEMI_FACTPAG"))
              .bold()
              .aligned(Alignment::Right)
              .formatted(kFecha));
    s.add(rptField(QStringLiteral("txtPAGADOR"), 3480, 20, 3630, 220, QStringLiteral("PAGADOR")).bold());
    s.add(rptField(QStringLiteral("txtNIF_PAG"), 7170, 20, 1440, 220, QStringLiteral("NIF_PAG")).bold());
    return s;
}

// The detail columns sit under the page header's second-row captions; for example, Descripción is
// at 1500 with width 3570 in both.
Section lineaFactura()
{
    Section s = rptSection(SectionKind::Detail, QStringLiteral("CONS_INF_FACTURPAG_DETALLES_Detail"), 240);
    s.keptTogether();
    s.add(rptField(QStringLiteral("txtNUNID_FACTPAGDET"), 225, 15, 600, 220, QStringLiteral("NUNID_FACTPAGDET"))
              .aligned(Alignment::Right)
              .formatted(kNumero2));
    s.add(rptField(QStringLiteral("txtCOD_CONCEPTO"), 915, 15, 570, 225, QStringLiteral("COD_CONCEPTO")));
    s.add(rptField(QStringLiteral("txtDESCRIPCION_FACTPAGDET"), 1500, 15, 3570, 220,
                   QStringLiteral("DESCRIPCION_FACTPAGDET")));
    s.add(rptField(QStringLiteral("txtUSUARIO"), 5130, 15, 3195, 220, QStringLiteral("USUARIO")));
    s.add(rptField(QStringLiteral("txtPRECUNID_FACTPAGDET"), 8340, 15, 780, 220, QStringLiteral("PRECUNID_BASE"))
              .aligned(Alignment::Right)
              .formatted(kEuros3));
    s.add(rptField(QStringLiteral("txtIMPORTE"), 9375, 15, 795, 220, QStringLiteral("IMPORTE"))
              .aligned(Alignment::Right)
              .formatted(kEuros3));
    // The rule starts at 345 and runs 9870, ending at 345 + 9870 = 10215, the layout width.
    s.add(rptLine(QStringLiteral("Línea3"), 345, 240, 9870, 0));
    return s;
}

// Closes each invoice with its payment details and totals. keptTogether keeps the 315-high row
// whole.
Section subtotalFactura()
{
    Section s = rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACT_FACTURPAG_Footer"), 315);
    s.keptTogether();
    s.add(rptBox(QStringLiteral("Forma3"), 0, 0, 10200, 255));
    // Vertical dividers at 5380, 6990 and 8640 split the row into payment, subtotal, VAT and total
    // cells.
    for (const auto& [nombre, left] : {std::pair{"Línea5", 5380}, std::pair{"Línea6", 6990}, std::pair{"Línea7", 8640}})
        s.add(rptLine(QString::fromUtf8(nombre), left, 0, 0, 255));
    s.add(rptLabel(QStringLiteral("Etiqueta22"), 60, 30, 1095, 225, QStringLiteral("Forma de Pago:"))
              .withFont(arialNarrow()));
    s.add(rptField(QStringLiteral("txtNOMBRE_FORPAGO"), 1110, 30, 1380, 225, QStringLiteral("NOMBRE_FORPAGO"))
              .withFont(arialNarrow()));
    // The account uses a smaller Arial Narrow at 6.75 and starts at 60 with height 195, so it ends
    // at 255 like the other cells.
    s.add(rptField(QStringLiteral("txtCUENTA_PAG"), 2565, 60, 2785, 195, QStringLiteral("CUENTA_PAG"))
              .withFont(fontSpec(QStringLiteral("Arial Narrow"), 6.75)));
    s.add(rptLabel(QStringLiteral("Etiqueta30"), 5430, 30, 690, 225, QStringLiteral("Subtotal:")));
    // The invoice's own base and VAT, as every output charges them.
    s.add(sumaEuros(QStringLiteral("Función5"), 6120, 30, 810, 225, QStringLiteral("IMPORTE"), kFactura, arial(8.25)));
    s.add(rptLabel(QStringLiteral("Etiqueta31"), 7000, 30, 390, 225, QStringLiteral("IVA")).aligned(Alignment::Center));
    s.add(rptField(QStringLiteral("Texto1"), 7425, 30, 465, 225, QStringLiteral("TIPO_IVA"), kFacturacion)
              .aligned(Alignment::Right));
    s.add(sumaEuros(QStringLiteral("Función6"), 7905, 30, 660, 225, QStringLiteral("IVA"), kFactura, arial(8.25)));
    s.add(rptLabel(QStringLiteral("Etiqueta32"), 8690, 30, 505, 225, QStringLiteral("Total:")).bold());
    // totalEuros names Función5 and Función6 by control name, so renaming either of them must be
    // matched here.
    s.add(totalEuros(QStringLiteral("Función7"), 9165, 30, 1005, 225, QStringLiteral("Función5"),
                     QStringLiteral("Función6"), arial(8.25, true)));
    return s;
}

// Footer of the outer kFacturacion level. BeforeAndAfter gives it a page of its own, and
// keptTogether holds its 5070 height on that page.
Section resumenFacturacion()
{
    Section s = rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_RELACIONFACTURASPAGADOR_Footer"), 5070);
    s.keptTogether();
    s.breaking(PageBreak::BeforeAndAfter);
    s.add(rptField(QStringLiteral("Texto7"), 0, 0, 3465, 345, QStringLiteral("NOMBRE_EMPRESA")).withFont(arial(14.25, true)));
    s.add(tituloListado(QStringLiteral("Etiqueta36"), 6525, 3675, QStringLiteral("RESUMEN FACTURACIÓN")));
    s.add(rptLine(QStringLiteral("Línea8"), 0, 345, 10215, 0));
    s.add(rptLabel(QStringLiteral("Etiqueta37"), 15, 360, 345, 240, QStringLiteral("CIF:")));
    s.add(rptField(QStringLiteral("Texto6"), 360, 360, 1725, 240, QStringLiteral("CIF_EMPRESA")));
    s.add(rptField(QStringLiteral("Texto8"), 15, 600, 5055, 225, QStringLiteral("DOMICILIO_EMPRESA")));
    s.add(rptField(QStringLiteral("Texto9"), 15, 825, 2055, 225, QStringLiteral("LOCALIDAD_EMPRESA")));
    s.add(rptField(QStringLiteral("Texto10"), 15, 1050, 495, 225, QStringLiteral("CP_EMPRESA")));
    s.add(rptField(QStringLiteral("Texto11"), 510, 1050, 1500, 225, QStringLiteral("PROV_EMPRESA")));
    s.add(rptLabel(QStringLiteral("Etiqueta38"), 15, 1275, 345, 225, QStringLiteral("Tél.:")));
    s.add(rptField(QStringLiteral("Texto12"), 375, 1275, 4065, 225, QStringLiteral("TFNOS_EMPR")));
    s.add(rptBox(QStringLiteral("Forma4"), 870, 1665, 7095, 3285, BoxShape::RoundedRectangle));
    s.add(rptLabel(QStringLiteral("Etiqueta24"), 6300, 1860, 705, 240, QStringLiteral("Nº Obra:")));
    s.add(rptField(QStringLiteral("Texto2"), 7065, 1860, 735, 240, QStringLiteral("COD_CTO")));
    s.add(rptLabel(QStringLiteral("Etiqueta35"), 1095, 1875, 645, 240, QStringLiteral("Cliente:")));
    s.add(rptField(QStringLiteral("Texto5"), 1680, 1875, 4575, 240, QStringLiteral("NOMBRE_CLIENTE")));
    s.add(rptLabel(QStringLiteral("Etiqueta34"), 1080, 2205, 1905, 240, QStringLiteral("Descripción Facturación:")));
    s.add(rptField(QStringLiteral("Texto4"), 2955, 2205, 4830, 240, QStringLiteral("DESCRIPCION_FACT"))
              .withFont(arialNarrow()));
    s.add(rptLabel(QStringLiteral("Etiqueta33"), 1080, 2520, 1410, 240, QStringLiteral("Período Facturado:")));
    s.add(rptField(QStringLiteral("Texto3"), 2505, 2520, 1560, 240, QStringLiteral("PERIODOFACT")));
    s.add(rptLabel(QStringLiteral("Etiqueta10"), 1095, 2880, 1845, 255, QStringLiteral("Nº de Facturas Pagador:")));
    // Counts COD_EMPRESA at the invoice level and shows the result whole with kEntero.
    s.add(rptFunction(QStringLiteral("Función4"), 2925, 2880, 735, 240, FunctionKind::Count, QStringLiteral("COD_EMPRESA"),
                      kFactura)
              .formatted(kEntero));
    s.add(rptBox(QStringLiteral("Forma6"), 2685, 3345, 3600, 945));
    s.add(rptLabel(QStringLiteral("Etiqueta14"), 2775, 3375, 2055, 255, QStringLiteral("Total (base imponible):"))
              .withFont(arial(9)));
    // The run's totals add its invoices' own figures, so they add up.
    s.add(sumaEuros(QStringLiteral("Función1"), 4920, 3375, 1275, 255, QStringLiteral("IMPORTE"), kFactura,
                    arial(9, true)));
    s.add(rptLabel(QStringLiteral("Etiqueta15"), 2790, 3630, 1080, 255, QStringLiteral("Importe IVA")).withFont(arial(9)));
    s.add(rptField(QStringLiteral("txtTIPOIVA"), 3870, 3630, 465, 255, QStringLiteral("TIPOIVA")).withFont(arial(9)));
    s.add(sumaEuros(QStringLiteral("Función2"), 4995, 3630, 1215, 270, QStringLiteral("IVA"), kFactura,
                    arial(9, true)));
    s.add(rptLine(QStringLiteral("Línea4"), 2685, 3915, 3600, 0));
    s.add(rptLabel(QStringLiteral("Etiqueta16"), 2760, 3960, 2115, 300, QStringLiteral("Total Facturación:"))
              .withFont(arial(11.25, true)));
    // totalEuros names Función1 and Función2 of this section by control name, not the per-invoice
    // Función5 and Función6.
    s.add(totalEuros(QStringLiteral("Función3"), 4965, 3960, 1245, 300, QStringLiteral("Función1"),
                     QStringLiteral("Función2"), arial(11.25, true)));
    s.add(rptField(QStringLiteral("txtTEXTOEXENTOIVA"), 1080, 4395, 6615, 435, QStringLiteral("TEXTOEXENTOIVA")));
    boxesAlFondo(s);
    return s;
}

} // namespace

// There are only three levels and no user grouping; the user shows as a column on each detail line
// instead.
Layout facturasPagadorListaLayout()
{
    Layout l;
    l.name = QStringLiteral("DRFacturasPagadorLista");
    l.levels = {kFacturacion, kFactura, kLinea};
    l.title = QStringLiteral("Relación de Facturas Pagador");
    l.width = 10215;
    l.leftMargin = 1000;
    l.topMargin = 300;
    l.rightMargin = 500;
    l.bottomMargin = 500;
    l.caption = QStringLiteral(" Facturación: Relación de Facturas de Pagador");
    // windowLeft and windowTop are not set here, so they keep whatever Layout gives; the window is
    // wider, at 15240.
    l.windowWidth = 15240;
    l.windowHeight = 11010;
    l.sections.push_back(cabeceraInforme());
    l.sections.push_back(cabeceraPagina());
    // The header of the outer level has no controls and no height argument, and is only marked
    // keptTogether.
    l.sections.push_back(
        rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_RELACIONFACTURASPAGADOR_Header")).keptTogether());
    l.sections.push_back(cabeceraFactura());
    l.sections.push_back(lineaFactura());
    l.sections.push_back(subtotalFactura());
    l.sections.push_back(resumenFacturacion());
    // The list page footer is 390 high, with three labels named and placed by these figures.
    l.sections.push_back(piePaginaListado(390, {"Etiqueta12", 4440, 120, 1440}, {"Etiqueta13", 6600, 135, 2655},
                                          {"Etiqueta11", 9300, 135, 840}));
    // The report footer has no controls.
    l.sections.push_back(rptSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter")));
    return l;
}

DRFacturasPagadorLista::DRFacturasPagadorLista() : InformeLista(facturasPagadorListaLayout(), false) {}

} // namespace invoices
