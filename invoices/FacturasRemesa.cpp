#include "invoices/FacturasRemesa.h"

#include "invoices/ComprobacionRemesa.h"
#include "invoices/LecturaRecibos.h"
#include "invoices/RecibosIlegibles.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/JetCollation.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlLiteral.h"

#include <algorithm>

namespace invoices::Recibos {

namespace {

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("Recibos")};
const QString kConsulta = QStringLiteral("CONS_FACTURAS_PAGADOR_BASE_COMPLETA");
// Counted by a key column (never Null): "*" would have every row's amounts
// summed from its lines only to be counted.
const QString kContada = QStringLiteral("COD_EMPRESA");

// How many invoices a piece of a read of the receipts holds at most,
// where a reader keeps other desks' commits out.
constexpr int kFacturasPorLectura = 4000;
// And how many pieces it takes, past which they grow.
constexpr int kLecturasDeRecibos = 8;

const QString kRecibosActivos = QStringLiteral(
    "FORPAGO_FACTPAG='AC' AND (ESTRECIBO_FACTPAG='PE' OR ESTRECIBO_FACTPAG='D1' OR ESTRECIBO_FACTPAG='D2' OR "
    "ESTRECIBO_FACTPAG='D3') AND PROXREM_FACTPAG=-1");

// What the grouped writer reads of the contract's receipt rows: the key,
// the payer and the amounts. The payer's name, the concept and the address
// of every invoice are not computed for it.
const QString kColumnasAgrupados = QStringLiteral(
    "COD_EMPRESA, COD_CTO, ANYO_FACTPAG, NUM_FACT, TFACT_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, "
    "NIF_PAG, [IMP], ACUENTAIMP_FACTPAG");

} // namespace

QString criterioFacturasDeLaRemesa(bool todas, const ClaveFacturacion& clave)
{
    QString criterio = app::FBDatos::CriterioEmpresaContrato(clave.COD_EMPRESA, clave.COD_CTO);
    if (!todas)
        criterio += QStringLiteral(" AND ANYO_FACTPAG=") + platform::db::textLiteral(clave.ANYO_FACT) + QStringLiteral(" AND NUM_FACT=") + platform::db::textLiteral(clave.NUM_FACT);
    return criterio;
}

QString condicionReciboActivo()
{
    return QStringLiteral("(ESTADO_FACTPAG='EM' OR ESTADO_FACTPAG='PR' OR ESTADO_FACTPAG='VE') AND ") + kRecibosActivos;
}

QString criterioFactura(const ClaveFactura& f)
{
    return app::FBDatos::CriterioEmpresaContrato(f.COD_EMPRESA, f.COD_CTO) +
           QStringLiteral(" AND TFACT_FACTPAG=") + platform::db::textLiteral(f.TFACT_FACTPAG) + QStringLiteral(" AND ANYO_FACTPAG=") +
           platform::db::textLiteral(f.ANYO_FACTPAG) + QStringLiteral(" AND NUMFACT_FACTPAG=") + platform::db::textLiteral(f.NUMFACT_FACTPAG) +
           QStringLiteral(" AND LETRA_FACTPAG=") + platform::db::textLiteral(f.LETRA_FACTPAG) + QStringLiteral(" AND NUMFACTUSU_FACTPAG=") +
           platform::db::textLiteral(f.NUMFACTUSU_FACTPAG);
}

std::int32_t NumFacturasReciboActivo(bool todas, const ClaveFacturacion& clave)
{
    return kErrorContext.guarded(std::int32_t{0}, "NumFacturasReciboActivo", app::appTitle(), [&](std::int32_t& n) {
        n = app::FBDatos::DCount(kContada, kConsulta,
                                 criterioFacturasDeLaRemesa(todas, clave) + QStringLiteral(" AND (") +
                                     condicionReciboActivo() + QStringLiteral(")"));
    });
}

std::int32_t NumFacturasPendientes(bool todas, const ClaveFacturacion& clave)
{
    return kErrorContext.guarded(std::int32_t{0}, "NumFacturasPendientes", app::appTitle(), [&](std::int32_t& n) {
        n = app::FBDatos::DCount(kContada, kConsulta,
                                 criterioFacturasDeLaRemesa(todas, clave) + QStringLiteral(" AND (ESTADO_FACTPAG='PE' AND ") +
                                     kRecibosActivos + QStringLiteral(")"));
    });
}

QHash<QString, platform::Variant> CuentasDePagadores(const QString& codEmpresa, const QString& codCto)
{
    const platform::db::ResultTable filas = app::DataEnv::openedTARVO().query(
        QStringLiteral("SELECT NIF_PAG, CCC_PAG FROM PAGADORES WHERE ") +
        app::FBDatos::CriterioEmpresaContrato(codEmpresa, codCto));
    QHash<QString, platform::Variant> cuentas;
    for (int fila = 0; fila < filas.rowCount(); ++fila)
        cuentas.insert(platform::db::jetTextFoldKey(platform::CStr(filas.value(fila, 0))), filas.value(fila, 1));
    return cuentas;
}

std::shared_ptr<platform::db::Recordset> LeeRecibos(bool todas, const ClaveFacturacion& clave)
{
    platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
    const QString criterio = criterioFacturasDeLaRemesa(todas, clave);
    const QString consulta = QStringLiteral("SELECT ") + (todas ? kColumnasAgrupados : QStringLiteral("*")) +
                             QStringLiteral(" FROM [CONS_RECIBO_DETALLES-AGRUPADO] WHERE ") + criterio;
    if (!LectorDetieneEscrituras(tarvo))
        return tarvo.Execute(consulta);
    // Where a reader keeps other desks' commits out, in pieces of the
    // view's order (year and number of the invoice, after company and
    // contract), each a read of its own, so that no desk's save waits long
    // for them: the check before the marks reads again whatever another desk
    // changed meanwhile (ComprobacionRemesa.h).
    std::vector<std::pair<QString, QString>> limites;
    {
        const platform::db::ResultTable claves = tarvo.query(
            QStringLiteral("SELECT ANYO_FACTPAG, NUMFACT_FACTPAG FROM FACTURAS_PAGADORES WHERE ") + criterio +
            QStringLiteral(" AND PROXREM_FACTPAG <> 0 ORDER BY ANYO_FACTPAG, NUMFACT_FACTPAG"));
        // Each piece scans the run's (or contract's) invoices: a few at most.
        const int porLectura = std::max(kFacturasPorLectura, claves.rowCount() / kLecturasDeRecibos + 1);
        for (int i = porLectura; i < claves.rowCount(); i += porLectura)
            limites.emplace_back(platform::textOrEmpty(claves.value(i, 0)), platform::textOrEmpty(claves.value(i, 1)));
    }
    // From the piece's first key on, before the next piece's.
    const auto desde = [](const std::pair<QString, QString>& k) {
        return QStringLiteral(" AND (ANYO_FACTPAG > ") + platform::db::textLiteral(k.first) +
               QStringLiteral(" OR (ANYO_FACTPAG = ") + platform::db::textLiteral(k.first) +
               QStringLiteral(" AND NUMFACT_FACTPAG >= ") + platform::db::textLiteral(k.second) + QStringLiteral("))");
    };
    const auto antes = [](const std::pair<QString, QString>& k) {
        return QStringLiteral(" AND (ANYO_FACTPAG < ") + platform::db::textLiteral(k.first) +
               QStringLiteral(" OR (ANYO_FACTPAG = ") + platform::db::textLiteral(k.first) +
               QStringLiteral(" AND NUMFACT_FACTPAG < ") + platform::db::textLiteral(k.second) + QStringLiteral("))");
    };
    platform::db::ResultTable filas;
    for (std::size_t i = 0; i <= limites.size(); ++i) {
        platform::db::ResultTable trozo = tarvo.query(consulta + (i > 0 ? desde(limites[i - 1]) : QString()) +
                                                      (i < limites.size() ? antes(limites[i]) : QString()));
        if (i == 0) {
            filas = std::move(trozo);
            continue;
        }
        filas.cells().insert(filas.cells().end(), trozo.cells().begin(), trozo.cells().end());
    }
    return platform::db::Recordset::fromResult(tarvo, consulta, std::move(filas));
}

std::int32_t NumRecibosACobrar(bool todas, const ClaveFacturacion& clave, std::shared_ptr<platform::db::Recordset>* leidos,
                               std::int32_t* filas)
{
    return kErrorContext.guarded(std::int32_t{-1}, "NumRecibosACobrar", app::appTitle(), [&](std::int32_t& n) {
        const std::shared_ptr<platform::db::Recordset> rs = LeeRecibos(todas, clave);
        std::int32_t cuenta = 0;
        std::int32_t leidas = 0;
        for (; !rs->isEOF(); rs->MoveNext()) {
            ++leidas;
            // An amount that cannot be charged stops the remittance, named;
            // another invoice's, not carried, does not.
            if (importesIlegibles(*rs)) {
                rechazaReciboIlegible(*rs);
                rs->Close();
                n = -1;
                return;
            }
            if (centimosNetos(importe(*rs, QStringLiteral("IMP")), importe(*rs, QStringLiteral("ACUENTAIMP_FACTPAG"))) > 0)
                ++cuenta;
        }
        if (leidos) {
            rs->MoveFirst();
            *leidos = rs;
        } else {
            rs->Close();
        }
        if (filas)
            *filas = leidas;
        n = cuenta;
    });
}

} // namespace invoices::Recibos
