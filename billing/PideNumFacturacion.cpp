/*
 * Asks the user for the numbers a run's invoices will carry and returns them as a
 * RegistroNumeracion. PideNumFacturacion clears the three answer texts in app::Globales, builds a
 * PeticionNumeracion from its arguments and gives it either to the substitute stored by
 * setDialogoNumeracion or to the dialog of the numbering kind. That dialog or substitute writes
 * its answers into the same globals, which are copied into the result and cleared again. The whole
 * call runs under platform::guarded, so an error is reported under this procedure's name and
 * answers an empty RegistroNumeracion.
 */
#include "billing/PideNumFacturacion.h"

#include "billing/frmNumFact.h"
#include "billing/frmNumFact2.h"

#include "app/AppTitle.h"
#include "app/Globales.h"

#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/Forms.h"
#include "platform/VbError.h"

namespace billing {

namespace {

// A function-local static, so a substitute set once stays in force for every later call; an empty
// function means the real dialogs are shown.
DialogoNumeracion& dialogoSustituto()
{
    static DialogoNumeracion dialogo;
    return dialogo;
}

// Cleared before showing so that a dialog that never answers leaves empty texts instead of an
// earlier call's, and cleared after reading so none are left for the next caller.
void vaciaRespuestas()
{
    app::Globales::AnyoFacturaSeleccionado.clear();
    app::Globales::NumFacturaSeleccionado.clear();
    app::Globales::NumFacturaUsuarioSeleccionado.clear();
}

// Copies the request into the form's public fields and shows it modal over frmMain; the answers
// come back only through app::Globales.
template <class W>
void muestraDialogo(const PeticionNumeracion& peticion)
{
    W& dialogo = platform::form<W>();
    dialogo.CodContrato = peticion.codContrato;
    dialogo.AnyoFactura = peticion.anyo;
    dialogo.TipoDocumento = peticion.tipoDocumento;
    dialogo.NumFactura = peticion.numFactura;
    dialogo.NumFacturaUsuario = peticion.numFacturaUsuario;
    dialogo.TipoNumFactUsuarios = peticion.tipoNumFactUsuarios;
    dialogo.OcultarNumFactura = peticion.ocultarNumFactura;
    dialogo.setWindowTitle(peticion.titulo);
    try {
        platform::showModal(dialogo, platform::findForm(QStringLiteral("frmMain")));
    } catch (const platform::VbError& error) {
        // A dialog that closed itself while opening has answered Cancel.
        if (error.number() != platform::vberr::ObjectUnloaded)
            throw;
    }
}

} // namespace

void setDialogoNumeracion(DialogoNumeracion dialogo)
{
    dialogoSustituto() = std::move(dialogo);
}

RegistroNumeracion PideNumFacturacion(QString& numFacturacion, std::int16_t& tipoNumFact, QString& codContrato,
                                      QString& anyo, QString& tipoDocumento, std::int32_t& tipoNumFactUsuarios,
                                      QString& titulo, QString& numFactura, QString& numFacturaUsuario,
                                      bool& ocultarNumFactura)
{
    const QString closing =
        platform::procedureClosing(QStringLiteral("PideNumFacturacion"), platform::OwnerKind::Module,
                                   QStringLiteral("Facturacion"));
    return platform::guarded(RegistroNumeracion{}, closing, app::appTitle(), [&](RegistroNumeracion& result) {
        vaciaRespuestas();
        // A kind outside 1 to 4 skips every dialog, so the result carries the empty texts just
        // cleared.
        if (tipoNumFact >= 1 && tipoNumFact <= 4) {
            PeticionNumeracion peticion;
            peticion.tipoNumFact = tipoNumFact;
            peticion.codContrato = codContrato;
            peticion.anyo = anyo;
            peticion.tipoDocumento = tipoDocumento;
            peticion.tipoNumFactUsuarios = tipoNumFactUsuarios;
            peticion.titulo = titulo;
            peticion.numFactura = numFactura;
            peticion.numFacturaUsuario = numFacturaUsuario;
            peticion.ocultarNumFactura = ocultarNumFactura;
            // Kinds 2 to 4 get both numbers padded to five digits, e.g. "42" becomes "00042"; kind
            // 1 gets them as passed.
            if (tipoNumFact != 1) {
                const QString cinco = QStringLiteral("00000");
                peticion.numFactura = platform::Format(platform::Variant(numFactura), cinco);
                peticion.numFacturaUsuario = platform::Format(platform::Variant(numFacturaUsuario), cinco);
            }
            // A substitute takes priority over both dialogs.
            if (dialogoSustituto())
                dialogoSustituto()(peticion);
            else if (tipoNumFact == 1)
                muestraDialogo<frmNumFact>(peticion);
            else
                muestraDialogo<frmNumFact2>(peticion);
        }
        // Only the year and the two invoice numbers come from the dialog; the run number and
        // document text are the caller's arguments returned unchanged.
        result.Anyo = app::Globales::AnyoFacturaSeleccionado;
        result.NumFacturacion = numFacturacion;
        result.NumFacturaCli = app::Globales::NumFacturaSeleccionado;
        result.NumFacturaUsu = app::Globales::NumFacturaUsuarioSeleccionado;
        result.TipoDocumento = tipoDocumento;
        vaciaRespuestas();
    });
}

} // namespace billing
