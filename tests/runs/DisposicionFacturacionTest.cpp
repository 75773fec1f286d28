// The billing-run window's placement for a size, and the window's own
// minimum and restore rules.

#include "runs/DisposicionFacturacion.h"

#include <gtest/gtest.h>

using namespace runs;

// Checks disponFacturacion, which turns a window's width and height, plus optional MedidasDiseno
// measures, into the sizes and positions of the billing-run window's frames, tab, grid, details
// panel, navigator and close button. It also checks ajustaVentana, which holds a window to a
// minimum size or returns it to a remembered one. Every test calls these functions directly with
// plain numbers and no window.
TEST(DisposicionFacturacion, TheDesignSizeGivesTheDesignPlacement)
{
    // At 11535 by 7800 the expected figures follow from fixed margins: 7800 − 1590 gives 6210 for
    // the details and 6210 − 100 gives 6110 for the tab. 11535 − 150 gives 11385 for the frames
    // and tab, and 11385 − 170 gives 11215 for the grid.
    const DisposicionFacturacion d = disponFacturacion(11535, 7800);
    EXPECT_EQ(d.altoDetalles, 6210);
    EXPECT_EQ(d.anchoFrame1, 11385);
    EXPECT_EQ(d.anchoFrame4, 11385);
    EXPECT_EQ(d.anchoTab, 11385);
    EXPECT_EQ(d.altoTab, 6110);
    EXPECT_EQ(d.anchoFramesDatos, 11145);
    EXPECT_EQ(d.anchoGrid, 11215);
    EXPECT_EQ(d.altoGrid, 4770);
    EXPECT_EQ(d.arribaDetallesBase, 5200);
    EXPECT_EQ(d.anchoDetallesBase, 11285);
    EXPECT_EQ(d.izquierdaNavegador, 3630);
    EXPECT_EQ(d.izquierdaCerrar, 11005);
}

TEST(DisposicionFacturacion, SmallAreasGiveZeroPanelsAndAGridOfAtLeast100)
{
    struct Case {
        const char* name;
        int ancho, alto;
        int altoDetalles, altoTab, anchoGrid, altoGrid;
    };
    const Case cases[] = {
        // Header and bar (1590) taller than the window.
        {"header and bar taller", 11535, 1500, 0, 0, 11215, 100},
        {"details just 100 high", 11535, 1690, 100, 0, 11215, 100},
        // The tab too low for the totals panel.
        {"tab too low", 11535, 2500, 910, 810, 11215, 100},
        // The tab narrower than the grid's margin.
        {"tab narrower than 170", 300, 7800, 6210, 6110, 100, 4770},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DisposicionFacturacion d = disponFacturacion(c.ancho, c.alto);
        EXPECT_EQ(d.altoDetalles, c.altoDetalles);
        EXPECT_EQ(d.altoTab, c.altoTab);
        EXPECT_EQ(d.anchoGrid, c.anchoGrid);
        EXPECT_EQ(d.altoGrid, c.altoGrid);
        // In every case here the details base sits 430 below the grid's top edge plus its height:
        // 420 + altoGrid + 10. A 4770-high grid therefore puts it at 5200.
        EXPECT_EQ(d.arribaDetallesBase, 420 + c.altoGrid + 10);
    }
}

TEST(DisposicionFacturacion, AWiderWindowKeepsTheNavigatorCentredAndTheCloseButtonAtTheEdge)
{
    const DisposicionFacturacion d = disponFacturacion(20000, 9000);
    // The navigator is centred with the default width of 4275. A MedidasDiseno with a different
    // anchoNavegador shifts it to stay centred.
    EXPECT_EQ(d.izquierdaNavegador, (20000 - 4275) / 2);
    EXPECT_EQ(d.izquierdaCerrar, 20000 - 510 - 20);
    MedidasDiseno otroNavegador;
    otroNavegador.anchoNavegador = 5295;
    EXPECT_EQ(disponFacturacion(20000, 9000, otroNavegador).izquierdaNavegador, (20000 - 5295) / 2);
}

TEST(DisposicionFacturacion, TheWindowKeepsItsMinimumAndGoesBackToItsRememberedSize)
{
    struct Case {
        const char* name;
        TamanoVentana actual;
        TamanoVentana esperado;
        bool restaurado;
    };
    const TamanoVentana recordado{13000, 9500};
    // The minimum of 11655 by 8310 is applied to each dimension separately. A width of exactly
    // 25440 instead restores the remembered size whatever the height, and 25441 is laid out as
    // given.
    const Case cases[] = {
        {"large enough", {12000, 9000}, {12000, 9000}, false},
        {"too narrow", {11000, 9000}, {11655, 9000}, false},
        {"too low", {12000, 8000}, {12000, 8310}, false},
        {"both too small", {5000, 3000}, {11655, 8310}, false},
        {"exactly the minimum", {11655, 8310}, {11655, 8310}, false},
        {"25440 wide restores", {25440, 9000}, {13000, 9500}, true},
        {"25440 wide and low restores too", {25440, 100}, {13000, 9500}, true},
        {"one more is laid out", {25441, 9000}, {25441, 9000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AjusteVentana ajuste = ajustaVentana(c.actual, recordado);
        EXPECT_EQ(ajuste.tamano.ancho, c.esperado.ancho);
        EXPECT_EQ(ajuste.tamano.alto, c.esperado.alto);
        EXPECT_EQ(ajuste.restaurado, c.restaurado);
    }
}
