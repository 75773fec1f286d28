#pragma once
// A list layout at run time: an invoice layout (bound to its command of the
// data environment, placed where the user left its preview) whose
// orientation on creation is its own unless it is set to portrait there.

#include "invoices/InformeFactura.h"

namespace invoices {

class InformeLista : public InformeFactura {
    Q_OBJECT

public:
    InformeLista(platform::report::Layout layout, bool verticalAlCrear);

protected:
    void initialize() override;

private:
    bool verticalAlCrear_;
};

} // namespace invoices
