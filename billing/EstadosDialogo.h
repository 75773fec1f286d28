#pragma once
// What the bulk invoice-state and receipt-state dialogs take from the billing
// engine. The dialogs (frmESTADOSFACTURA, frmESTADOSRECIBO) live elsewhere
// and are opened by name; each derives from the class of its kind, next to
// its window class:
//
//   class frmESTADOSRECIBO : public QDialog, public platform::FormBase,
//                            public billing::DialogoEstados { … };
//
// The engine sets the members below between making the window and showing it
// modally (no owner); after the dialog has closed the engine closes the
// recordset and lets it go. The dialog saves its changes through the
// recordset, all of a pass in one transaction on the recordset's connection.

#include <cstdint>
#include <memory>

namespace platform::db {
class Recordset;
}

namespace billing {

class DialogoEstados {
public:
    virtual ~DialogoEstados() = default;

    // The invoices to work on: an open, client-side, updatable recordset of
    // whole FACTURAS_PAGADORES rows.
    std::shared_ptr<platform::db::Recordset> RsFacturas;
};

// The invoice-state dialog also proposes due dates.
class DialogoEstadosFactura : public DialogoEstados {
public:
    // Days added to the issue or presentation date for the new due date.
    std::int16_t DiasVencimiento = 0;
};

} // namespace billing
