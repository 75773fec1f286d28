#pragma once
// What the payer window and the short add-payer window share: the header's
// locked code boxes and the payer's key and name fields, the contract
// description they show, the requery of their rows, and the box of a failed
// loading.

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace platform::controls {
class BoundTextBox;
class BoundWidget;
class MaskedEdit;
} // namespace platform::controls
namespace platform::db {
class Recordset;
}

namespace payers {

// A locked header box (company, contract, description) that Tab skips when
// skipTab.
platform::controls::BoundTextBox* headerBox(QWidget* parent, const QString& name, int maxLength, bool skipTab);

// The window's members for the header boxes and the payer's key and names.
struct CamposPagador {
    platform::controls::BoundTextBox*& empresa;
    platform::controls::BoundTextBox*& contrato;
    platform::controls::BoundTextBox*& descripcion;
    platform::controls::MaskedEdit*& nif;
    platform::controls::BoundTextBox*& apellido1;
    platform::controls::BoundTextBox*& apellido2;
    platform::controls::BoundTextBox*& nombre;
};
// Where the N.I.F. box is made, which sets its place in the Tab order.
enum class OrdenNIF { AntesDeLosNombres, TrasLosNombres };
// Makes the fields (the header boxes skipped by Tab when skipTab), with
// their display names.
void creaCamposPagador(QWidget* parent, bool skipTab, OrdenNIF orden, const CamposPagador& campos);
// Binds them through bind (the window's bindField), in this order:
// COD_EMPRESA, COD_CTO, NIF_PAG, APELLIDO1_PAG, APELLIDO2_PAG, NOMBRE_PAG;
// then the names' upper-casing key filters.
void enlazaCamposPagador(const CamposPagador& campos,
                         const std::function<void(platform::controls::BoundWidget&, const QString&)>& bind);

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
