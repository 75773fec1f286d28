/*
 * Deletes a run's payer invoices and writes them again under new numbers, keeping the year's
 * invoice counters in step inside the same transaction. EliminaFacturasPag optionally asks first,
 * deletes by company, contract, year and run number on the given connection, and commits only when
 * NumerosFacturaAlDia succeeds. GeneraFacturasPagadorDeFacturacion asks for numbers through
 * PideNumFacturacion and then, on TARVO, updates the old year's counters, writes the invoices and
 * updates the new year's counters, committing only if all three succeed. Both run under
 * platform::guarded and answer 0 when they stop early.
 */
#include "billing/RegeneraFacturas.h"

#include "billing/GeneraFacturasPagador.h"
#include "billing/PideNumFacturacion.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"

#include "tarvolib/clsCSQL.h"
#include "tarvolib/clsMensajes.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

#include "schema/ChangeLog.h"

#include <optional>

namespace billing {

namespace {

using platform::Variant;

// Line break used in message texts.
const QString kCR = QStringLiteral("\r");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("Facturacion")};

// One shared instance; its origin is set again on each call.
tarvolib::clsMensajes& mensajes()
{
    static tarvolib::clsMensajes instance;
    instance.setAppOrigen(app::appTitle());
    return instance;
}

} // namespace

// Answers the rows the committed deletion removed; 0 when cancelled, refused or when the counters
// cannot be brought up to date.
std::int32_t EliminaFacturasPag(const QString& empresa, const QString& contrato, const QString& anyo,
                                const QString& numFacturacion, platform::db::Connection& cn, bool preguntar)
{
    return platform::guarded(
        std::int32_t(0), kErrorContext.closing(QStringLiteral("EliminaFacturasPag")), app::appTitle(),
        [&](std::int32_t& result) {
            const QString criterio = app::FBDatos::CriterioEmpresaContrato(empresa, contrato) + QStringLiteral(" AND ANYO_FACTPAG=") + platform::db::textLiteral(anyo) +
                                     QStringLiteral(" AND NUM_FACT=") + platform::db::textLiteral(numFacturacion);
            // This count only feeds the question text and is read before deleting, so it can
            // differ from the rows actually removed.
            const std::int32_t facturas = app::FBDatos::DCount(QStringLiteral("COD_EMPRESA"),
                                                               QStringLiteral("FACTURAS_PAGADORES"), criterio);

            if (preguntar) {
                platform::Beep();
                const QString pregunta = QStringLiteral("Se van a eliminar definitivamente ") +
                                         QString::number(facturas) +
                                         QStringLiteral(" Facturas de Pagador de la base de datos.") + kCR + kCR +
                                         QStringLiteral("¿Desea continuar?");
                if (platform::MsgBox(pregunta,
                                     platform::mb::YesNo | platform::mb::Question | platform::mb::DefaultButton2,
                                     app::appTitle()) == platform::mb::No) {
                    mensajes().MsjProcesoCancelado();
                    return;
                }
            }

            // The statement runs with errors ignored; what went wrong is read
            // from the connection afterwards. A closed connection is no
            // database refusal: that error is reported as it is.
            const QString sql = QStringLiteral("DELETE * FROM FACTURAS_PAGADORES WHERE ") + criterio;
            if (cn.State() == platform::db::adStateClosed)
                cn.Execute(sql);
            // The deletion and the year's counters go in together.
            // Counted as deleted only once committed: a transaction that
            // cannot begin (another desk writing) deletes nothing.
            std::optional<platform::db::ConnectionError> refusal;
            {
                // Leaving this block without commit, as the early return below does, leaves the
                // deletion to the guard.
                platform::db::TransactionGuard transaccion(cn);
                // Cleared so that only this statement's errors are read afterwards.
                cn.Errors().Clear();
                int borradas = 0;
                try {
                    // Logged as the run's invoices deleted, not one by one.
                    schema::logWholeRuns(cn.database(), {{empresa, contrato, anyo, numFacturacion}},
                                         [&] { cn.Execute(sql, &borradas); });
                } catch (const platform::VbError&) {
                    // The refusal stays in the connection's Errors, read next.
                }
                if (cn.Errors().Count() > 0) {
                    // The first error is kept before rolling back, because it is reported only
                    // after the transaction has ended.
                    refusal = cn.Errors().Item(0);
                    transaccion.rollback();
                } else if (NumerosFacturaAlDia(empresa, contrato, anyo, cn, transaccion)) {
                    transaccion.commit();
                    result = borradas;
                } else {
                    return; // nothing deleted
                }
            }
            if (refusal) {
                if (platform::showDatabaseFailure(refusal->number, refusal->nativeError, app::appTitle()))
                    return; // nothing changed: the counters stand
                // Unless showDatabaseFailure handled the refusal, a generic message and the raw
                // error number and text follow, and the counters are recomputed on the same
                // connection.
                mensajes().MsjFact_ErrorAlEliminarFacturasPag();
                platform::MsgBox(QString::number(refusal->number) + QStringLiteral(" - ") + refusal->description,
                                 platform::mb::OKOnly | platform::mb::Critical, app::appTitle());
                ActualizaNumerosFactura(empresa, contrato, anyo, false, &cn);
            }
            app::Objetos::clsFGen().Espera(1);
        });
}

std::int32_t GeneraFacturasPagadorDeFacturacion(RegistroFacturacion& registro, RegistroNumeracion& numeracion)
{
    return platform::guarded(
        std::int32_t(0), kErrorContext.closing(QStringLiteral("GeneraFacturasPagadorDeFacturacion")), app::appTitle(),
        [&](std::int32_t& result) {
            // Local copies, because PideNumFacturacion takes every argument by reference; ocultar
            // asks the dialog to hide the invoice number.
            QString numFactura = numeracion.NumFacturaCli;
            QString numFacturaUsuario = numeracion.NumFacturaUsu;
            const QString empresa = registro.COD_EMPRESA;
            const QString contrato = registro.COD_CTO;
            // Kept before numeracion.Anyo is overwritten, so the old year's counters can still be
            // updated.
            const QString anyoAntes = numeracion.Anyo;

            QString numFacturacion = numeracion.NumFacturacion;
            std::int16_t tipoNumFact = registro.TIPONUMFACT_FACT;
            QString codContrato = registro.COD_CTO;
            QString anyo = registro.ANYO_FACT;
            QString tipoDocumento = numeracion.TipoDocumento;
            std::int32_t tipoNumFactUsuarios = registro.TIPONUMFACTUSUS_FACT;
            QString titulo = QStringLiteral("Numeración de Facturas");
            bool ocultar = true;
            const RegistroNumeracion respuesta =
                PideNumFacturacion(numFacturacion, tipoNumFact, codContrato, anyo, tipoDocumento, tipoNumFactUsuarios,
                                   titulo, numFactura, numFacturaUsuario, ocultar);
            // A dialog that closed itself while opening answers nothing: the
            // same as Cancel.
            if (respuesta.Anyo == QLatin1String("-1") || respuesta.Anyo.isEmpty()) {
                mensajes().MsjOperacionCanceladaUsuario();
                return;
            }
            // Only the year and the two numbers are taken from the answer; the run number and
            // document type stay as they were.
            numeracion.Anyo = respuesta.Anyo;
            numeracion.NumFacturaCli = respuesta.NumFacturaCli;
            numeracion.NumFacturaUsu = respuesta.NumFacturaUsu;

            platform::WaitCursor espera;
            platform::db::Connection& tarvo = app::DataEnv::TARVO();
            // Opened if closed, since the transaction below needs an open connection.
            if (tarvo.State() == platform::db::adStateClosed)
                tarvo.Open();
            ResumenGeneracion resumen;
            {
                // The invoices, their lines and the counters go in together:
                // a regeneration that fails leaves the counters as they were.
                platform::db::TransactionGuard transaccion(tarvo);
                // Old year's counters, then the invoices, then the new year's counters. Any false
                // or negative step returns before commit.
                if (!ActualizaNumerosFactura(empresa, contrato, anyoAntes, true))
                    return;
                const std::int32_t escritas = GeneraFacturasPagador(registro, numeracion, &resumen);
                if (escritas < 0)
                    return; // reported by the writer; the guard rolls back
                if (!ActualizaNumerosFactura(empresa, contrato, numeracion.Anyo, false))
                    return;
                transaccion.commit();
                result = escritas;
            }
            // The cursor is restored before the summary, which is offered only after a commit.
            espera.restore();
            OfreceResumenGeneracion(resumen);
        });
}

} // namespace billing
