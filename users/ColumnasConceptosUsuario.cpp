/*
 * Adds a concept-line grid's columns in one fixed order. The view changes only the price column's
 * width and format, and whether a hidden COD_USU column sits between the company and contract keys
 * and the concept columns.
 */
#include "users/ColumnasConceptosUsuario.h"

#include "forms/RecordFields.h"

namespace users {

void columnasConceptosUsuario(platform::controls::DataGrid& grid, VistaConceptos vista)
{
    using forms::campos::ColumnaFija;
    const bool ventana = vista == VistaConceptos::Ventana;
    // Ventana gets a 900-wide price with two decimals; Pagina gets a 1300-wide price with four.
    const ColumnaFija precio = ventana ? ColumnaFija{"PRECIO", "Precio", 900, "#,##0.00 €", true}
                                       : ColumnaFija{"PRECIO", "Precio", 1300, "#,##0.0000 €", true};
    // The key columns are zero-width and come first, so the visible columns begin with
    // COD_CONCEPTO.
    forms::campos::columnasFijas(grid, {{"COD_EMPRESA", "COD_EMPRESA", 0, "", false},
                                             {"COD_CTO", "COD_CTO", 0, "", false}});
    if (ventana)
        forms::campos::columnasFijas(grid, {{"COD_USU", "COD_USU", 0, "", false}});
    // PRECIO and TOTAL_CONCEPTO match the aliases that the concept queries compute. The price sits
    // between the units and the amount, whichever view is chosen.
    forms::campos::columnasFijas(grid, {{"COD_CONCEPTO", "Código", 795, "", true},
                                             {"NOMBRE_CONCEPTO", "Nombre Concepto", 3000, "", true},
                                             {"FECHAINI_CONCEPTOUSU", "Fecha Ini.", 1150, "dd/MM/yyyy", true},
                                             {"FECHAFIN_CONCEPTOUSU", "Fecha Fin.", 1150, "dd/MM/yyyy", true},
                                             {"NUNID_CONCEPTOUSU", "Nº Unid.", 795, "#,##0.00", true},
                                             precio,
                                             {"TOTAL_CONCEPTO", "Importe", 1005, "#,##0.00 €", true},
                                             {"ESPREUSU_CONCEPTOUSU", "Prec.Usu?", 800, "Yes/No", true}});
}

} // namespace users
