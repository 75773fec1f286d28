/*
 * Builds the general payer list by describing it as a ListadoGeneral: its title, widths, where the
 * client and contract labels sit, its columns and its closing count. seccionesListadoGeneral turns
 * that description into sections. The Layout around them takes its name and both levels from the
 * same description, so the two cannot drift apart.
 */
#include "invoices/DRPagadoresListaGeneral.h"

#include "invoices/ListadoGeneral.h"

namespace invoices {

using namespace platform::report;

Layout pagadoresListaGeneralLayout()
{
    constexpr Alignment L = Alignment::Left;
    constexpr Alignment C = Alignment::Center;
    constexpr Alignment R = Alignment::Right;
    ListadoGeneral listado;
    listado.nombre = QStringLiteral("DRPagadoresListaGeneral");
    listado.nivelBloque = QStringLiteral("CONS_INF_PAGADORES_GENERAL_Grouping");
    listado.nivelFila = QStringLiteral("CONS_INF_PAGADORES_GENERAL");
    listado.titulo = QStringLiteral("LISTADO GENERAL DE PAGADORES");
    listado.leftTitulo = 4965;
    listado.ancho = 9990;
    listado.anchoCliente = 3180;
    listado.leftObra = 3855;
    listado.topObra = 585;
    listado.leftCodigo = 4560;
    listado.leftObjeto = 5355;
    // Each entry pairs a heading label (name, caption, left, width, alignment) with its field
    // (name, left, width, format), followed by a flag set only for the payer column and the
    // field's alignment. For example, the N.I.F. heading is centred while its value is right
    // aligned.
    listado.columnas = {
        {"Etiqueta2", "Pagador", 45, 3105, L, "PAGADOR", 0, 3135, {}, true, L},
        {"Etiqueta3", "N.I.F.", 3150, 765, C, "NIF_PAG", 3150, 795, {}, false, R},
        {"Etiqueta6", "Domicilio", 3975, 1965, L, "DOMICILIO_PAG", 3975, 1995, {}, false, L},
        {"Etiqueta7", "Localidad", 5940, 960, C, "LOCALIDAD_PAG", 5940, 930, {}, false, L},
        {"Etiqueta10", "C.P.", 6945, 390, L, "CP_PAG", 6945, 390, {}, false, L},
        {"Etiqueta8", "Provincia", 7335, 840, C, "NOMBRE_PROVINCIA", 7335, 840, {}, false, L},
        {"Etiqueta11", "Teléfono 1", 8205, 885, L, "TLF1_PAG", 8205, 885, {}, false, L},
        {"Etiqueta15", "Teléfono 2", 9120, 885, L, "TLF2_PAG", 9105, 885, {}, false, L},
    };
    // The closing count prints this caption right-aligned and 1500 wide, and counts PAGADOR.
    listado.textoCuenta = QStringLiteral("Nº de Pagadores:");
    listado.anchoTextoCuenta = 1500;
    listado.alineacionTextoCuenta = R;
    listado.campoCuenta = QStringLiteral("PAGADOR");

    Layout l;
    l.name = listado.nombre;
    l.levels = {listado.nivelBloque, listado.nivelFila};
    l.title = QStringLiteral("Relación de Pagadores General");
    l.width = 10005;
    l.leftMargin = 1000;
    l.topMargin = 500;
    l.rightMargin = 500;
    l.bottomMargin = 500;
    l.orientation = Orientation::Portrait;
    l.caption = QStringLiteral(" Relación de Pagadores General");
    l.windowWidth = 11685;
    l.windowHeight = 6195;
    l.sections = seccionesListadoGeneral(listado);
    return l;
}

DRPagadoresListaGeneral::DRPagadoresListaGeneral() : InformeLista(pagadoresListaGeneralLayout(), true) {}

} // namespace invoices
