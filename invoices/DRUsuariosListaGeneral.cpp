/*
 * Builds the general user list the same way as the payer list: a ListadoGeneral holding the title,
 * column and count settings is turned into sections by seccionesListadoGeneral and wrapped in a
 * two-level Layout for the form. This list is wider, with content 11124 wide, the title at 6099, a
 * client label 4170 wide and narrower side margins. Its count caption is left aligned and 1335
 * wide.
 */
#include "invoices/DRUsuariosListaGeneral.h"

#include "invoices/EstiloFacturas.h"
#include "invoices/EstiloListados.h"
#include "invoices/ListadoGeneral.h"

namespace invoices {

using namespace platform::report;

Layout usuariosListaGeneralLayout()
{
    constexpr Alignment L = Alignment::Left;
    constexpr Alignment C = Alignment::Center;
    constexpr Alignment R = Alignment::Right;
    ListadoGeneral listado;
    listado.nombre = QStringLiteral("DRUsuariosListaGeneral");
    listado.nivelBloque = QStringLiteral("CONS_INF_USUARIOS_GENERAL_Grouping");
    listado.nivelFila = QStringLiteral("CONS_INF_USUARIOS_GENERAL");
    listado.titulo = QStringLiteral("LISTADO GENERAL DE USUARIOS");
    listado.leftTitulo = 6099;
    listado.ancho = 11124;
    listado.anchoCliente = 4170;
    listado.leftObra = 4905;
    listado.topObra = 570;
    listado.leftCodigo = 5610;
    listado.leftObjeto = 6405;
    // Both date columns share kFecha, and the bank account column takes kCuentaBancaria as its
    // format.
    const QString fecha = estilo::kFecha;
    // The last column, Pagador, ends at 8685+2445=11130, the layout width set below.
    listado.columnas = {
        {"Etiqueta2", "Usuario", 45, 3405, L, "USUARIO", 0, 3435, {}, false, L},
        {"Etiqueta3", "Estado", 3405, 510, L, "ESTADOUSU", 3450, 435, {}, false, L},
        {"Etiqueta6", "Fecha Alta", 3870, 795, C, "FALTA_USU", 3870, 765, fecha, false, R},
        {"Etiqueta7", "Fecha Baja", 4650, 795, C, "FBAJAUSU", 4650, 735, fecha, false, R},
        {"Etiqueta10", "Forma de Pago", 5475, 1395, L, "NOMBRE_FORPAGO", 5430, 1560, {}, false, L},
        {"Etiqueta8", "Nº Cuenta Bancaria", 6975, 1680, L, "CCCPAG_USU", 6975, 1680, estilo::kCuentaBancaria, false, L},
        {"Etiqueta11", "Pagador", 8685, 2445, L, "PAGADOR", 8685, 2445, {}, false, L},
    };
    listado.textoCuenta = QStringLiteral("Nº de Usuarios:");
    listado.anchoTextoCuenta = 1335;
    listado.alineacionTextoCuenta = L;
    listado.campoCuenta = QStringLiteral("USUARIO");

    Layout l;
    l.name = listado.nombre;
    l.levels = {listado.nivelBloque, listado.nivelFila};
    l.title = QStringLiteral("Relación de Usuarios General");
    l.width = 11130;
    // topMargin is not set here, so it keeps the value a Layout starts with.
    l.leftMargin = 400;
    l.rightMargin = 300;
    l.bottomMargin = 500;
    l.orientation = Orientation::Portrait;
    l.caption = QStringLiteral(" Relación de Usuarios General");
    l.windowWidth = 15240;
    l.windowHeight = 11010;
    l.sections = seccionesListadoGeneral(listado);
    return l;
}

DRUsuariosListaGeneral::DRUsuariosListaGeneral() : InformeLista(usuariosListaGeneralLayout(), true) {}

} // namespace invoices
