#pragma once
// Which computer made a remittance's record, as this desk can tell it. A
// computer is known by its machine id; but a copy of this computer (a
// cloned disk image or virtual machine) carries this one's machine id too,
// under another host name and started on its own. This computer renamed
// since it made the record, and started again, looks just the same: such
// a record is told apart by where its file is (EsteOCopia).

#include "platform/ProcessIdentity.h"

#include <QString>

namespace invoices::Recibos {

enum class EquipoDelRegistro {
    Este,       // this computer: the same machine id, and its name or its boot
    Otro,       // another machine id
    EsteOCopia, // this machine id under another name and another boot
};

EquipoDelRegistro EquipoDe(const platform::ProcessIdentity& dueno);

// What a box of a record this desk takes for another computer's adds on
// that computer (empty when nothing): another computer of this one's name,
// or one that carries this computer's identity under another name.
QString textoMismoEquipo(const platform::ProcessIdentity& dueno);

} // namespace invoices::Recibos
