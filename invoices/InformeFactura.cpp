/*
 * Run-time invoice layout. initialize places the preview where it was last saved, sets portrait
 * and binds the layout's data member to the data environment; terminate saves the preview's
 * position.
 */
#include "invoices/InformeFactura.h"

#include "app/DataEnv.h"
#include "shell/FForm.h"

#include <utility>

namespace invoices {

InformeFactura::InformeFactura(platform::report::Layout layout) : Report(std::move(layout)) {}

void InformeFactura::initialize()
{
    shell::FForm::CargaPosicionesInicialesReport(*this, name(), 0);
    setOrientation(platform::report::Orientation::Portrait);
    const QString comando = design().dataMember();
    // The command is captured by value, so its data is fetched when the report calls the source,
    // not here.
    setDataSource([comando] { return app::DataEnv::hierarchy(comando); });
}

void InformeFactura::terminate()
{
    // Any error while saving is swallowed so the preview can still close.
    try {
        shell::FForm::GuardaPosicionesInicialesReport(*this, name());
    } catch (...) {
        // The preview closes whether or not its place could be saved.
    }
}

} // namespace invoices
