#pragma once
// The columns of a user's concept lines, as the user-concept window and the
// user window's concepts page show them.

namespace platform::controls {
class DataGrid;
}

namespace users {

enum class VistaConceptos {
    Pagina,  // the page: price to four decimals
    Ventana, // the window: also the hidden user code, price to two decimals
};

// Adds the hidden keys, code, name, dates, units, price, amount and
// "Prec.Usu?" columns, locked, to a grid that neither adds nor updates rows.
void columnasConceptosUsuario(platform::controls::DataGrid& grid, VistaConceptos vista);

} // namespace users
