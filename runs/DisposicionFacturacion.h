#pragma once
// Placement of the billing-run window's panels and controls for a window
// size, in twips. The same size always gives the same placement: the run,
// its data and the tab shown play no part.

namespace runs {

// The window's outer size and its remembered one.
struct TamanoVentana {
    int ancho = 0;
    int alto = 0;
};

// The smallest window, and the width at which the window goes back to its
// remembered size instead of being laid out.
inline constexpr int kAnchoMinimo = 11655;
inline constexpr int kAltoMinimo = 8310;
inline constexpr int kAnchoRestaurar = 25440;

// What the window's own resize does with a new outer size: the remembered
// size when it is exactly kAnchoRestaurar wide (restaurado true: the
// remembered size is not updated in that pass), else the size with each
// dimension raised to its minimum.
struct AjusteVentana {
    TamanoVentana tamano;
    bool restaurado = false;
};
AjusteVentana ajustaVentana(TamanoVentana actual, TamanoVentana recordado);

// Design values the rules keep: panel heights, control lefts and tops, and
// the widths of the controls that are only moved.
struct MedidasDiseno {
    int altoCabecera = 1050;       // PictureCabecera
    int altoBase = 540;            // PictureBase
    int izquierdaFrame1 = 75;
    int izquierdaFrame4 = 75;
    int izquierdaTab = 75;         // SSTab1
    int arribaGrid = 420;          // grdDataGridFACTURAS, within SSTab1
    int altoDetallesBase = 840;    // PictureDetallesBase
    int anchoNavegador = 4275;     // NavegadorReg1
    int anchoCerrar = 510;         // cmdClose
};

struct DisposicionFacturacion {
    int altoDetalles = 0;          // PictureDetalles
    int anchoFrame1 = 0;
    int anchoFrame4 = 0;
    int anchoTab = 0;              // SSTab1
    int altoTab = 0;
    int anchoFramesDatos = 0;      // FrameDatosFact1 to 3 and txtOBSV1
    int anchoGrid = 0;             // grdDataGridFACTURAS
    int altoGrid = 0;
    int arribaDetallesBase = 0;    // PictureDetallesBase
    int anchoDetallesBase = 0;
    int izquierdaNavegador = 0;    // NavegadorReg1, in PictureBase
    int izquierdaCerrar = 0;       // cmdClose, in PictureBase
};

// The placement for the window's inner size.
DisposicionFacturacion disponFacturacion(int anchoInterior, int altoInterior, const MedidasDiseno& medidas = {});

// The grid's side for its container's side less a margin: at least 100.
int ladoGrid(int contenedor, int margen);

} // namespace runs
