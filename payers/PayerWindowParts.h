#pragma once
// What the payer window and the short add-payer window share: the header's
// locked code boxes, the contract description they show, the requery of
// their rows, and the box of a failed loading.

#include <QString>
#include <exception>

class QWidget;

namespace platform::controls {
class BoundTextBox;
}
namespace platform::db {
class Recordset;
}

namespace payers {

// A locked header box (company, contract, description) that Tab skips when
// skipTab.
platform::controls::BoundTextBox* headerBox(QWidget* parent, const QString& name, int maxLength, bool skipTab);

// OBJ_CTO of the contract; empty unless both codes are given.
QString descripcionContrato(const QString& company, const QString& contract);
// Shows that description in box from its beginning.
void muestraDescripcionContrato(platform::controls::BoundTextBox& box, const QString& company, const QString& contract);

// Requeries rs and puts back its filter (a remembered "0" as none) and the
// row it stood on; errors reach the caller.
void requeryKeepingRow(platform::db::Recordset& rs);

// "Nº " + number + CR + description (exclamation, application title).
void muestraErrorDeCarga(const std::exception& failure);

} // namespace payers
