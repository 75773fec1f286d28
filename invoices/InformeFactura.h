#pragma once
// An invoice layout at run time: bound to its command of the data
// environment (the layout's data member, with the filter and sort its
// printing set), set to portrait and placed where the user left its
// preview (settings "Reports") when created; the place is saved when the
// preview closes, errors ignored.

#include "platform/report/Report.h"

namespace invoices {

class InformeFactura : public platform::report::Report {
    Q_OBJECT

public:
    explicit InformeFactura(platform::report::Layout layout);

protected:
    void initialize() override;
    void terminate() override;
};

} // namespace invoices
