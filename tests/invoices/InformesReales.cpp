#include "invoices/ReportWindows.h"

#include "tests/support/InformesPrueba.h"

namespace {

// In these tests the invoice layouts are the program's own; the list layout
// stays a stand-in.
const bool kInformesReales = [] {
    pruebas::InformesPrueba::usaInformesReales(invoices::registerReportWindows);
    return true;
}();

} // namespace
