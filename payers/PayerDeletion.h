#pragma once
// Whether a payer may be deleted: not while payer invoices name it (the
// invoice refusal of FBDatos) nor while service users of its contract name
// it ("... Usuario vinculado" / "... Usuarios vinculados", critical). Each
// refusal shows its box and answers false; a count that fails refuses too.

#include <QString>

namespace payers {

bool EsPosibleEliminarPagadorConUsuarios(const QString& company, const QString& contract, const QString& nif);

// "No es posible eliminar el Pagador seleccionado porque la Base de Datos
// tiene:" + CR + CR + "    " + n + " Usuario vinculado" / " Usuarios vinculados".
QString textoPagadorConUsuarios(int users);

} // namespace payers
