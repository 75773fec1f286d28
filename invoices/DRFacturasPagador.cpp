/*
 * Builds two payer invoice layouts as Layout values. facturasPagadorLayout assembles the full
 * invoice from per-section builder functions. facturasPagador2Layout takes that result and edits
 * its header and page footer in place. Those edits look up sections and controls by name, so
 * kCabecera and every control name used there must match what cabeceraFactura adds. Sections are
 * pushed in print order, with the invoice footer breaking the page after each invoice. The two
 * constructors only hand their layout to InformeFactura.
 */
#include "invoices/DRFacturasPagador.h"

#include "invoices/EstiloFacturas.h"

namespace invoices {

using namespace platform::report;
using namespace invoices::estilo;

namespace {

// The command's levels, outermost first.
const QString kEmpresa = QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping");
// The footer's sums run over this level, so they cover every user group of one invoice.
const QString kFactura = QStringLiteral("CONS_INF_FACTURASPAGADOR");
// kUsuario and kLinea appear only in l.levels, because the user header, subtotal and detail fields
// here name no level.
const QString kUsuario = QStringLiteral("CONS_INF_FACTURASPAGADO_GroupUSUARIO");
const QString kLinea = QStringLiteral("CONS_INF_FACTURASPAGADOR_DETALLES");

// Kept as a constant because facturasPagador2Layout finds the header section by this same string.
const QString kCabecera = QStringLiteral("CONS_INF_FACTURASPAGADOR_Header");

// The letterhead fields read from the outer kEmpresa level, while the payer block, number, date,
// NIF and description fields pass no level. Controls are added roughly top to bottom across both
// columns, so the statements are not grouped by block.
Section cabeceraFactura()
{
    Section s = rptSection(SectionKind::GroupHeader, kCabecera, 4155);
    s.add(nombreDocumento(QStringLiteral("lbNombreDocumento"), 6980, 3000));
    s.add(rptField(QStringLiteral("txtNOMBRE_EMPRESA"), 0, 15, 5505, 330, QStringLiteral("NOMBRE_EMPRESA"), kEmpresa)
              .withFont(arial(12, true)));
    s.add(rptLine(QStringLiteral("Línea1"), 0, 345, 9987, 0));
    s.add(rptLabel(QStringLiteral("Etiqueta2"), 0, 400, 345, 230, QStringLiteral("CIF:")));
    s.add(rptField(QStringLiteral("txtCIF_EMPRESA"), 360, 400, 1725, 230, QStringLiteral("CIF_EMPRESA"), kEmpresa));
    s.add(rptField(QStringLiteral("txtDOMICILIO_EMPRESA"), 0, 630, 5055, 225, QStringLiteral("DOMICILIO_EMPRESA"),
                   kEmpresa));
    s.add(rptField(QStringLiteral("txtLOCALIDAD_EMPRESA"), 0, 855, 2055, 225, QStringLiteral("LOCALIDAD_EMPRESA"),
                   kEmpresa));
    s.add(rptField(QStringLiteral("txtCP_EMPRESA"), 0, 1080, 495, 225, QStringLiteral("CP_EMPRESA"), kEmpresa));
    s.add(rptField(QStringLiteral("txtPROV_EMPRESA"), 495, 1080, 1500, 225, QStringLiteral("PROV_EMPRESA"), kEmpresa));
    s.add(rptLabel(QStringLiteral("Etiqueta3"), 0, 1305, 345, 225, QStringLiteral("Tel.:")));
    s.add(rptField(QStringLiteral("txtTFNOS_EMPR"), 360, 1305, 4065, 225, QStringLiteral("TFNOS_EMPR"), kEmpresa));
    s.add(rptLabel(QStringLiteral("Etiqueta6"), 5430, 1380, 1290, 255, QStringLiteral("PAGADOR"))
              .withFont(arial(9))
              .aligned(Alignment::Center)
              .filled(kGrisClaro)
              .framed(kGranate));
    // Here the PAGADOR caption is added before its rounded box; the caption's top of 1380 falls
    // across the box's upper edge at 1485.
    s.add(rptBox(QStringLiteral("Forma3"), 5190, 1485, 4695, 1365, BoxShape::RoundedRectangle)
              .framed(kGranate)
              .filled(kGrisClaro));
    s.add(rptField(QStringLiteral("txtEMAIL_EMPRESA"), 0, 1530, 4455, 225, QStringLiteral("EMAIL_EMPRESA"), kEmpresa));
    s.add(rptField(QStringLiteral("txtPAGADOR"), 5295, 1700, 4530, 240, QStringLiteral("PAGADOR")).withFont(arial(8.25, true)));
    s.add(rptField(QStringLiteral("txtWEB_EMPRESA"), 0, 1755, 4470, 225, QStringLiteral("WEB_EMPRESA"), kEmpresa));
    s.add(rptField(QStringLiteral("txtDOMICILIO_PAG"), 5295, 1995, 4500, 225, QStringLiteral("DOMICILIO_PAGO")));
    s.add(rptField(QStringLiteral("txtCP_PAG"), 5295, 2250, 540, 225, QStringLiteral("CP_PAGO")));
    s.add(rptField(QStringLiteral("txtLOCALIDAD_PAG"), 5865, 2250, 3960, 225, QStringLiteral("LOCALIDAD_PAGO")));
    s.add(rptBox(QStringLiteral("Forma1"), 30, 2280, 3585, 345));
    s.add(rptLine(QStringLiteral("Línea2"), 1280, 2280, 0, 690));
    s.add(rptLabel(QStringLiteral("lblNUMFACTUR"), 135, 2335, 1110, 255, QStringLiteral("Nº FACTURA:")));
    s.add(rptField(QStringLiteral("txtNUMFACTUR"), 1335, 2335, 2250, 255, QStringLiteral("NUMFACTUR")));
    s.add(rptField(QStringLiteral("txtNOMBRE_PROVINCIA"), 5295, 2500, 4515, 225, QStringLiteral("PROVINCIA_PAGO")));
    s.add(rptBox(QStringLiteral("Forma2"), 30, 2625, 3585, 345));
    s.add(rptLabel(QStringLiteral("Etiqueta5"), 135, 2695, 1110, 255, QStringLiteral("FECHA:")));
    s.add(rptField(QStringLiteral("txtFECEMI_FACTPAG"), 1335, 2695, 1275, 255, QStringLiteral("FECEMI_FACTPAG"))
              .formatted(kFecha));
    s.add(rptLabel(QStringLiteral("Etiqueta8"), 45, 3045, 1245, 240, QStringLiteral("NIF del Pagador:")));
    s.add(rptField(QStringLiteral("txtNIF_PAG"), 1350, 3045, 2025, 240, QStringLiteral("NIF_PAG")));
    s.add(rptBox(QStringLiteral("Forma4"), 0, 3450, 9930, 315));
    s.add(rptField(QStringLiteral("txtDESCRIPCION_FACT"), 90, 3500, 5775, 240, QStringLiteral("DESCRIPCION_FACT")));
    s.add(rptLabel(QStringLiteral("Etiqueta17"), 6027, 3500, 1800, 240, QStringLiteral("Período Facturado:"))
              .aligned(Alignment::Right));
    s.add(rptField(QStringLiteral("txtAÑOP_FACT"), 7875, 3500, 1815, 240, QStringLiteral("PERIODOFACT")));
    s.add(rptBox(QStringLiteral("Forma8"), 0, 3870, 9930, 255).filled(kGrisClaro));
    // The separators run the full 255 height of the column band. They sit on the caption edges
    // 1530, 7680 and 8670 computed from the captions' lefts and widths.
    const std::pair<const char*, int> separadores[] = {{"Línea5", 820}, {"Línea8", 1530}, {"Línea6", 7680}, {"Línea7", 8670}};
    for (const auto& [nombre, left] : separadores)
        s.add(rptLine(QString::fromUtf8(nombre), left, 3870, 0, 255));
    s.add(rptLabel(QStringLiteral("lblConcepto"), 0, 3880, 825, 235, QStringLiteral("Concepto")).aligned(Alignment::Center));
    s.add(rptLabel(QStringLiteral("lblNumUni"), 825, 3880, 705, 235, QStringLiteral("Nº Unid.")).aligned(Alignment::Center));
    s.add(rptLabel(QStringLiteral("lblDescripcion"), 1530, 3880, 6150, 235, QStringLiteral("Descripción"))
              .aligned(Alignment::Center));
    s.add(rptLabel(QStringLiteral("lblPrecioUnidad"), 7680, 3880, 990, 235, QStringLiteral("Precio/Unid."))
              .aligned(Alignment::Center));
    // At 1245 wide, the Importe caption ends at 8670 + 1245 = 9915, inside the band's width of
    // 9930.
    s.add(rptLabel(QStringLiteral("lblImporte"), 8670, 3885, 1245, 225, QStringLiteral("Importe")).aligned(Alignment::Center));
    boxesAlFondo(s);
    return s;
}

// Prints once per user within an invoice, before that user's lines.
Section cabeceraUsuario()
{
    Section s = rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_FACTURASPAGADOR_GroupUSUARIO_Header"), 270);
    s.add(rptLabel(QStringLiteral("Etiqueta14"), 1575, 10, 960, 240, QStringLiteral("USUARIO/A:")));
    s.add(rptField(QStringLiteral("Texto1"), 2550, 10, 5070, 240, QStringLiteral("USUARIO")));
    return s;
}

// Amounts use kEuros3 (three decimals) and units use kNumero2. Unlike the client detail line, this
// section is not marked keptTogether.
Section lineaFactura()
{
    Section s = rptSection(SectionKind::Detail, QStringLiteral("CONS_INF_FACTURASPAGADOR_DETALLES_Detail"), 260);
    s.add(rptField(QStringLiteral("txtCOD_CONCEPTO"), 75, 30, 750, 230, QStringLiteral("COD_CONCEPTO")));
    s.add(rptField(QStringLiteral("txtNUNID_FACTPAGDET"), 825, 30, 570, 230, QStringLiteral("NUNID_FACTPAGDET"))
              .aligned(Alignment::Right)
              .formatted(kNumero2));
    s.add(rptField(QStringLiteral("txtDESCRIPCION_FACTPAGDET"), 1575, 30, 6045, 230,
                   QStringLiteral("DESCRIPCION_FACTPAGDET")));
    s.add(rptField(QStringLiteral("txtPRECUNID_FACTPAGDET"), 7635, 30, 990, 230, QStringLiteral("PRECUNID_BASE"))
              .aligned(Alignment::Right)
              .formatted(kEuros3));
    s.add(rptField(QStringLiteral("txtIMPORTE"), 8655, 30, 1230, 230, QStringLiteral("IMPORTE"))
              .aligned(Alignment::Right)
              .formatted(kEuros3));
    s.add(rptLine(QStringLiteral("Línea3"), 0, 260, 9930, 0));
    return s;
}

// Closes each user's group with the subtotal of that user's lines, in bold and three decimals.
Section subtotalUsuario()
{
    Section s = rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACTURASPAGADO_GroupUSUARIO_Footer"), 375);
    s.add(rptLabel(QStringLiteral("Etiqueta9"), 7095, 40, 1410, 240, QStringLiteral("Subtotal Usuario:"))
              .aligned(Alignment::Right));
    s.add(rptField(QStringLiteral("txtST_IMPORTE"), 8580, 40, 1305, 240, QStringLiteral("ST_IMPORTE"))
              .withFont(arial(8.25, true))
              .aligned(Alignment::Right)
              .formatted(kEuros3));
    return s;
}

// The invoice footer is 2472 high, and PageBreak::After ends each invoice's page. Besides totals
// and conditions, it shows the amount on account and the amount to pay; it has no note block.
Section pieFactura()
{
    Section s = rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACTURASPAGADOR_Footer"), 2472);
    s.breaking(PageBreak::After);
    s.add(rptBox(QStringLiteral("Forma6"), 7170, 0, 2760, 960));
    s.add(rptLabel(QStringLiteral("Etiqueta13"), 7200, 15, 1560, 285, QStringLiteral("Total (base imp.):"))
              .withFont(arial(9)));
    // The invoice's own base and VAT, as every output charges them.
    s.add(sumaEuros(QStringLiteral("Función1"), 8715, 15, 1170, 285, QStringLiteral("IMPORTE"), kFactura,
                    arial(9, true)));
    s.add(rptField(QStringLiteral("txtTEXTOEXENTOIVA"), 30, 300, 6510, 540, QStringLiteral("TEXTOEXENTOIVA"))
              .withFont(arial(6.75, true)));
    s.add(rptLabel(QStringLiteral("Etiqueta12"), 7200, 300, 1050, 315, QStringLiteral("Importe IVA")).withFont(arial(9)));
    s.add(rptField(QStringLiteral("txtTIPOIVA"), 8250, 300, 465, 315, QStringLiteral("TIPOIVA")).withFont(arial(9)));
    s.add(sumaEuros(QStringLiteral("Función2"), 8775, 300, 1110, 315, QStringLiteral("IVA"), kFactura, arial(9, true)));
    s.add(rptLine(QStringLiteral("Línea4"), 7170, 585, 2760, 0));
    s.add(rptLabel(QStringLiteral("lblTOTAL"), 7215, 640, 1530, 300, QStringLiteral("Total Factura:"))
              .withFont(arial(11.25, true)));
    // totalEuros names Función1 and Función2 by control name, so renaming either of them must be
    // matched here.
    s.add(totalEuros(QStringLiteral("Función3"), 8715, 640, 1170, 300, QStringLiteral("Función1"),
                     QStringLiteral("Función2"), arial(11.25, true)));
    s.add(rptBox(QStringLiteral("Forma7"), 0, 1080, 9930, 255));
    s.add(rptLabel(QStringLiteral("Etiqueta16"), 0, 1095, 9900, 210, QStringLiteral("Condiciones de Pago"))
              .aligned(Alignment::Center));
    // This box spans 1335 to 2290 and holds three rows. The on-account and to-pay amounts are at
    // 1380, the payment method and account at 1665, and the due date at 1965.
    s.add(rptBox(QStringLiteral("Forma5"), 0, 1335, 9930, 955));
    s.add(rptLabel(QStringLiteral("Etiqueta19"), 90, 1380, 1080, 240, QStringLiteral("Imp. a Cuenta:")));
    s.add(rptField(QStringLiteral("Texto3"), 1260, 1380, 990, 240, QStringLiteral("ACUENTAIMP_FACTPAG")).formatted(kEuros2));
    s.add(rptField(QStringLiteral("Texto4"), 2280, 1380, 4800, 240, QStringLiteral("ACUENTADESC_FACTPAG")));
    s.add(rptLabel(QStringLiteral("Etiqueta20"), 7200, 1380, 1380, 240, QStringLiteral("IMP. A PAGAR:"))
              .withFont(arial(9, true))
              .aligned(Alignment::Right));
    // A_PAGAR is printed straight from the query with two decimals; nothing here derives it from
    // Función3.
    s.add(rptField(QStringLiteral("Texto5"), 8610, 1380, 1275, 240, QStringLiteral("A_PAGAR"))
              .withFont(arial(9, true))
              .aligned(Alignment::Right)
              .formatted(kEuros2));
    s.add(rptLabel(QStringLiteral("Etiqueta7"), 105, 1665, 1200, 240, QStringLiteral("Forma de Pago:")));
    s.add(rptField(QStringLiteral("txtFORPAGO_FACTPAG"), 1320, 1665, 2055, 240, QStringLiteral("NOMBRE_FORPAGO")));
    // The account as the query gives it.
    s.add(rptField(QStringLiteral("txtCCC_PAG"), 3420, 1665, 6495, 570, QStringLiteral("CUENTA_PAG")));
    s.add(rptLabel(QStringLiteral("Etiqueta18"), 105, 1965, 1515, 240, QStringLiteral("Fecha Vencimiento:")));
    s.add(rptField(QStringLiteral("Texto2"), 1710, 1965, 1125, 240, QStringLiteral("FECVENC_FACTPAG")).formatted(kFecha));
    boxesAlFondo(s);
    return s;
}

// Sets a control's left and top through the reference that s.control returns, so the change lands
// in the section itself; the width and height stay as built.
void mueve(Section& s, const char* control, int left, int top)
{
    Control& c = s.control(QString::fromUtf8(control));
    c.left = left;
    c.top = top;
}

} // namespace

// Uses the same margins and window values as the client layout; only the page footer height
// differs (795).
Layout facturasPagadorLayout()
{
    Layout l;
    l.name = QStringLiteral("DRFacturasPagador");
    l.levels = {kEmpresa, kFactura, kUsuario, kLinea};
    l.title = QStringLiteral("Facturas de Pagador");
    l.width = 9990;
    l.leftMargin = 1000;
    l.topMargin = 500;
    l.rightMargin = 500;
    l.bottomMargin = 750;
    l.caption = QStringLiteral(" Factura de Pagador");
    l.windowLeft = 1000;
    l.windowTop = 1000;
    l.windowWidth = 10845;
    l.windowHeight = 11895;
    // The outer page header and grouping header and footer get no height argument and are hidden,
    // so the company level prints nothing of its own.
    l.sections.push_back(rptSection(SectionKind::PageHeader, QStringLiteral("Sección1")).hidden());
    l.sections.push_back(
        rptSection(SectionKind::GroupHeader, QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping_Header")).hidden());
    l.sections.push_back(cabeceraFactura());
    l.sections.push_back(cabeceraUsuario());
    l.sections.push_back(lineaFactura());
    l.sections.push_back(subtotalUsuario());
    l.sections.push_back(pieFactura());
    l.sections.push_back(
        rptSection(SectionKind::GroupFooter, QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping_Footer")).hidden());
    l.sections.push_back(piePagina(795));
    return l;
}

// Starts from the complete payer layout and overrides only what differs, so later changes to the
// base reach this layout too unless they are overridden below.
Layout facturasPagador2Layout()
{
    Layout l = facturasPagadorLayout();
    l.name = QStringLiteral("DRFacturasPagador2");
    l.width = 9960;
    l.windowWidth = 10710;
    l.windowHeight = 11010;

    // The header height drops from 4155 to 3705, which is 450 less. The column band moves from
    // 3870 to 3450, and its bottom, 3450 + 255 = 3705, lands exactly on the new height.
    Section& s = l.section(kCabecera);
    s.height = 3705;
    // The letterhead is hidden for pre-printed stationery. Every name in this list must match a
    // control added by cabeceraFactura.
    for (const char* membrete : {"txtNOMBRE_EMPRESA", "Línea1", "Etiqueta2", "txtCIF_EMPRESA", "txtDOMICILIO_EMPRESA",
                                 "txtLOCALIDAD_EMPRESA", "txtCP_EMPRESA", "txtPROV_EMPRESA", "Etiqueta3",
                                 "txtTFNOS_EMPR", "txtEMAIL_EMPRESA", "txtWEB_EMPRESA"})
        s.control(QString::fromUtf8(membrete)).hidden();
    s.control(QStringLiteral("lbNombreDocumento")).width = 2965;
    // The number and date boxes move up by 390, from 2280 to 1890 and from 2625 to 2235. Their
    // captions, values and dividing line move with them.
    mueve(s, "Forma1", 15, 1890);
    mueve(s, "Línea2", 1260, 1890);
    mueve(s, "lblNUMFACTUR", 120, 1950);
    mueve(s, "txtNUMFACTUR", 1320, 1950);
    mueve(s, "Forma2", 15, 2235);
    mueve(s, "Etiqueta5", 120, 2310);
    mueve(s, "txtFECEMI_FACTPAG", 1320, 2310);
    mueve(s, "Etiqueta8", 30, 2655);
    mueve(s, "txtNIF_PAG", 1335, 2655);
    mueve(s, "txtLOCALIDAD_PAG", 5880, 2250);
    s.control(QStringLiteral("txtLOCALIDAD_PAG")).width = 3930;
    s.control(QStringLiteral("txtNOMBRE_PROVINCIA")).width = 4410;
    // The description strip moves up by 420, from 3450 to 3030, and its texts move from 3500 to
    // 3075.
    s.control(QStringLiteral("Forma4")).top = 3030;
    s.control(QStringLiteral("txtDESCRIPCION_FACT")).top = 3075;
    mueve(s, "Etiqueta17", 6030, 3075);
    mueve(s, "txtAÑOP_FACT", 7875, 3075);
    s.control(QStringLiteral("txtAÑOP_FACT")).width = 2010;
    s.control(QStringLiteral("Forma8")).top = 3450;
    // All separators move to the band's new top of 3450. Línea5 also shifts from 820 to 825; the
    // others keep their lefts.
    const std::pair<const char*, int> separadores[] = {{"Línea5", 825}, {"Línea8", 1530}, {"Línea6", 7680}, {"Línea7", 8670}};
    for (const auto& [nombre, left] : separadores)
        mueve(s, nombre, left, 3450);
    // The captions move to top 3465 with height 225, ending at 3690, inside the 3705 section.
    for (const char* columna : {"lblConcepto", "lblNumUni", "lblDescripcion", "lblPrecioUnidad", "lblImporte"}) {
        Control& c = s.control(QString::fromUtf8(columna));
        c.top = 3465;
        c.height = 225;
    }

    // The page footer is found by the name PieDePagina. Its two texts are hidden, like the
    // letterhead.
    Section& pie = l.section(QStringLiteral("PieDePagina"));
    pie.control(QStringLiteral("lblPIE")).hidden();
    pie.control(QStringLiteral("lblRegistro")).hidden();
    return l;
}

DRFacturasPagador::DRFacturasPagador() : InformeFactura(facturasPagadorLayout()) {}

DRFacturasPagador2::DRFacturasPagador2() : InformeFactura(facturasPagador2Layout()) {}

} // namespace invoices
