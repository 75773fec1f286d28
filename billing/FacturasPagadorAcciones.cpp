/*
 * Runs the bulk actions on a billing run's payer invoices. Each public entry point selects the
 * invoices by a criterion into a recordset and stops with a message when there are none. It then
 * either hands the recordset to a state dialog or sets or clears the next-remittance mark. A
 * CierraSeleccion guard, declared before platform::guarded runs, closes and releases the recordset
 * once the guarded body ends, including after an error. ActualizaRecibosProxRemesa asks which way
 * the mark goes, ProximaRemesaValor confirms the change and reports the result, and
 * MarcaProximaRemesa walks the rows inside cambiaEnBloque, using cambiaLaMarca to choose which
 * ones change.
 */
#include "billing/FacturasPagadorAcciones.h"

#include "billing/CambioEnBloque.h"
#include "billing/EstadosDialogo.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"

#include "tarvolib/clsMensajes.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/ValueText.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace billing {

namespace {

using platform::Variant;
using platform::db::Recordset;

const QString kModule = QStringLiteral("Facturacion");
const QString kCR = QStringLiteral("\r");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, kModule};

// A function-local static shared by every caller in this file. The application origin is set again
// on each call, before the instance is returned.
tarvolib::clsMensajes& mensajes()
{
    static tarvolib::clsMensajes instance;
    instance.setAppOrigen(app::appTitle());
    return instance;
}

// The run's invoices with every column, updatable. CreaRecordsetADO has
// shown its own error when it gives nothing; using that nothing is error 91.
std::shared_ptr<Recordset> seleccion(const QString& criterio, platform::db::Connection& cn)
{
    // criterio is appended unchanged after WHERE, so it must be a complete SQL condition by
    // itself.
    std::shared_ptr<Recordset> rs =
        app::FBDatos::CreaRecordsetADO(QStringLiteral("SELECT * FROM FACTURAS_PAGADORES WHERE ") + criterio, cn);
    if (!rs)
        throw platform::VbError(platform::vberr::ObjectVariableNotSet);
    return rs;
}

// False (after telling the user) when the selection has no rows.
bool hayFacturas(Recordset& rs)
{
    // Only a count of exactly zero stops the action; any other count goes on.
    if (rs.RecordCount() != 0)
        return true;
    platform::MsgBox(QStringLiteral("No existe ninguna factura para actualizar. No se han efectuado cambios."),
                     platform::mb::OKOnly | platform::mb::Exclamation, app::appTitle());
    return false;
}

// Closes the selection (when open) and lets it go on every way out.
class CierraSeleccion {
public:
    // Holds a reference to the caller's pointer rather than a copy, so it sees the recordset
    // assigned later inside the guarded lambda. Both are locals, and the pointer is declared
    // first, so it outlives this guard.
    explicit CierraSeleccion(std::shared_ptr<Recordset>& rs) : rs_(rs) {}
    ~CierraSeleccion()
    {
        try {
            if (rs_ && rs_->State() != platform::db::adStateClosed)
                rs_->Close();
        } catch (...) {
            // A destructor must not throw; closing is best effort.
        }
        // Resetting drops this function's share. The recordset itself is freed only when no other
        // holder, such as a dialog's RsFacturas, remains.
        rs_.reset();
    }
    CierraSeleccion(const CierraSeleccion&) = delete;
    CierraSeleccion& operator=(const CierraSeleccion&) = delete;

private:
    std::shared_ptr<Recordset>& rs_;
};

// The state dialog of that name, of kind D.
template <class D>
D& dialogo(const QString& nombre)
{
    // dynamic_cast gives null both when no form has that name and when the form is of another
    // class. Both cases end as ObjectRequired, naming the form.
    QWidget* window = platform::formByName(nombre);
    D* dialog = dynamic_cast<D*>(window);
    if (!dialog)
        throw platform::runtimeError(platform::vberr::ObjectRequired, nombre);
    return *dialog;
}

// Shows the dialog modally without owner and drops its hold on the
// selection once it has closed.
void muestra(DialogoEstados& dialog)
{
    // The dialog is reached through its DialogoEstados base, so it needs a cross-cast to QWidget
    // before it can be shown. The cast fails with error 424 when the object is not a widget.
    QWidget* window = dynamic_cast<QWidget*>(&dialog);
    if (!window)
        throw platform::VbError(424);
    // QPointer turns null if the window is destroyed while it is modal, so the dialog is touched
    // afterwards only when it still exists.
    QPointer<QWidget> alive(window);
    platform::showModal(*window);
    if (alive)
        dialog.RsFacturas.reset();
}

// These three predicates treat Null and Empty as neither true, false nor equal to any text. For
// example, a Null mark is neither esVerdadero nor esFalso.
bool esVerdadero(const Variant& value)
{
    return !value.isNull() && !value.isEmpty() && platform::CBool(value);
}

bool esFalso(const Variant& value)
{
    return !value.isNull() && !value.isEmpty() && !platform::CBool(value);
}

bool textoIgual(const Variant& value, const QString& text)
{
    return !value.isNull() && !value.isEmpty() && platform::CStr(value) == text;
}

bool reciboPendienteODevuelto(const Variant& estado)
{
    // The comparison is by exact text, so a stored "pe" or "PE " does not match.
    for (const char* code : {"PE", "D1", "D2", "D3"}) {
        if (textoIgual(estado, QString::fromLatin1(code)))
            return true;
    }
    return false;
}

// Whether the current row's mark changes to valor.
bool cambiaLaMarca(Recordset& facturas, bool valor)
{
    // Clearing (valor false) changes every row whose mark is true, whatever its payment form.
    // Setting needs form "AC", a receipt state of PE or D1–D3, and a mark that is explicitly
    // false, so a row with a Null mark is never set.
    const Variant marca = facturas.value(QStringLiteral("PROXREM_FACTPAG"));
    if (!valor)
        return esVerdadero(marca);
    return textoIgual(facturas.value(QStringLiteral("FORPAGO_FACTPAG")), QStringLiteral("AC")) &&
           reciboPendienteODevuelto(facturas.value(QStringLiteral("ESTRECIBO_FACTPAG"))) && esFalso(marca);
}

} // namespace

bool ActualizaEstadosRecibos(const QString& criterio, platform::db::Connection& cn)
{
    std::shared_ptr<Recordset> rs;
    CierraSeleccion cierre(rs);
    // guarded starts from false. The lambda sets result to true only after the dialog has closed,
    // so an empty selection, a missing form or an error all give false.
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("ActualizaEstadosRecibos")), app::appTitle(),
                             [&](bool& result) {
                                 rs = seleccion(criterio, cn);
                                 if (!hayFacturas(*rs))
                                     return;
                                 auto& dialog = dialogo<DialogoEstados>(QStringLiteral("frmESTADOSRECIBO"));
                                 // The dialog gets a shared hold on the recordset. muestra drops
                                 // that hold after the modal loop, so the recordset does not
                                 // outlive this call through the dialog.
                                 dialog.RsFacturas = rs;
                                 muestra(dialog);
                                 result = true;
                             });
}

bool ActualizaEstadosFacturas(const QString& criterio, std::int16_t diasVencimiento, platform::db::Connection& cn)
{
    std::shared_ptr<Recordset> rs;
    CierraSeleccion cierre(rs);
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("ActualizaEstadosFacturas")), app::appTitle(),
                             [&](bool& result) {
                                 rs = seleccion(criterio, cn);
                                 if (!hayFacturas(*rs))
                                     return;
                                 auto& dialog = dialogo<DialogoEstadosFactura>(QStringLiteral("frmESTADOSFACTURA"));
                                 dialog.RsFacturas = rs;
                                 // Set before showing, because muestra blocks until the dialog
                                 // closes.
                                 dialog.DiasVencimiento = diasVencimiento;
                                 muestra(dialog);
                                 result = true;
                             });
}

std::int32_t ActualizaRecibosProxRemesa(const QString& criterio, platform::db::Connection& cn)
{
    std::shared_ptr<Recordset> rs;
    CierraSeleccion cierre(rs);
    return platform::guarded(
        std::int32_t(0), kErrorContext.closing(QStringLiteral("ActualizaRecibosProxRemesa")), app::appTitle(),
        [&](std::int32_t& result) {
            rs = seleccion(criterio, cn);
            if (!hayFacturas(*rs))
                return;
            const QString texto = QStringLiteral("Marca \"Próx. Rem.\":") + kCR + kCR +
                                  QStringLiteral("· Para \"ACTIVARLA\" pulse \"Sí\"") + kCR +
                                  QStringLiteral("· Para \"DESACTIVARLA\" pulse \"No\"") + kCR +
                                  QStringLiteral("· Para Cancelar la operación pulse \"Cancelar\"");
            // DefaultButton3 makes Cancel the default button, so pressing Enter cancels. Any
            // answer other than Yes or No takes the cancel branch and leaves the result at 0.
            const int respuesta =
                platform::MsgBox(texto, platform::mb::YesNoCancel | platform::mb::Question | platform::mb::DefaultButton3,
                                 QStringLiteral("Valor de la marca \"Próx. Rem.\""));
            if (respuesta == platform::mb::Yes)
                result = ProximaRemesaValor(*rs, true);
            else if (respuesta == platform::mb::No)
                result = ProximaRemesaValor(*rs, false);
            else
                mensajes().MsjOperacionCanceladaUsuario();
        });
}

std::int32_t ProximaRemesaValor(Recordset& facturas, bool valor)
{
    return platform::guarded(
        std::int32_t(0), kErrorContext.closing(QStringLiteral("ProximaRemesaValor")), app::appTitle(),
        [&](std::int32_t& result) {
            const QString pregunta =
                QStringLiteral("Esta operación ") +
                (valor ? QStringLiteral("ACTIVARÁ") : QStringLiteral("DESACTIVARÁ")) +
                QStringLiteral(" la marca \"Póx.Rem.\" en todas las facturas cuya forma de pago sea \"ADEUDO EN "
                               "CUENTA\" y el estado del recibo sea \"Pendiente o Devuelto(nº vez)\".") +
                kCR + kCR + QStringLiteral("Una vez realizada, esta operación no podrá ser deshecha.") + kCR + kCR +
                kCR + QStringLiteral("¿Desea continuar con el proceso?");
            // Only an explicit No cancels. Because No is the default button, pressing Enter
            // cancels too.
            if (platform::MsgBox(pregunta, platform::mb::YesNo | platform::mb::Question | platform::mb::DefaultButton2,
                                 app::appTitle()) == platform::mb::No) {
                mensajes().MsjOperacionCanceladaUsuario();
                return;
            }

            // It marks pending and returned receipts only and clears marks:
            // nothing it does can charge a receipt the bank holds again.
            std::int32_t cambiadas = 0;
            try {
                // The wait cursor is scoped to the try block, so it is restored before either
                // message box below appears.
                platform::WaitCursor espera;
                cambiadas = MarcaProximaRemesa(facturas, valor);
            } catch (const std::exception& error) {
                platform::MsgBox(textoFalloEnBloque(error, QStringLiteral("cambiar la marca \"Próx. Rem.\"")),
                                 platform::mb::OKOnly | platform::mb::Critical, app::appTitle());
                return;
            }
            // Set only after a successful write, so a No answer or a failure leaves the default 0.
            result = cambiadas;
            platform::MsgBox(QStringLiteral("Se ha ") +
                                 (valor ? QStringLiteral("ACTIVADO") : QStringLiteral("DESACTIVADO")) +
                                 QStringLiteral(" la marca \"Póx.Rem.\" en ") + QString::number(cambiadas) +
                                 QStringLiteral(" facturas."),
                             platform::mb::OKOnly | platform::mb::Information, app::appTitle());
        });
}

std::int32_t MarcaProximaRemesa(Recordset& facturas, bool valor)
{
    // The counter lives inside the lambda, and this function returns whatever cambiaEnBloque
    // returns from it.
    return cambiaEnBloque(facturas, [&] {
        std::int32_t cambiadas = 0;
        // MoveFirst is called only when there are rows; on an empty recordset, isEOF ends the loop
        // at once.
        if (facturas.RecordCount() > 0)
            facturas.MoveFirst();
        for (; !facturas.isEOF(); facturas.MoveNext()) {
            if (cambiaLaMarca(facturas, valor)) {
                facturas.setValue(QStringLiteral("PROXREM_FACTPAG"), Variant(valor));
                // Each changed row is written on its own, and untouched rows are never written.
                // For example, with valor false, rows marked true, false and Null change only the
                // first, and the function returns 1.
                facturas.Update();
                ++cambiadas;
            }
        }
        return cambiadas;
    });
}

} // namespace billing
