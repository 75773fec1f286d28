// The bulk invoice-state, receipt-state and next-remittance-mark changes are
// all or nothing: a refused row, a full disk or a kill -9 halfway through a
// run's invoices leave every invoice as it was; a change that goes through
// says how many. Each of them, and the renumbering, logs the run once.

#include "billing/FacturasPagadorAcciones.h"
#include "runs/EstadosFacturaReglas.h"
#include "runs/EstadosReciboReglas.h"
#include "runs/RenumeraFacturas.h"

#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/MuereEscribiendo.h"

#include <QDate>

#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::db::Connection;
using platform::db::Recordset;

const QString kRun = QStringLiteral("SELECT * FROM FACTURAS_PAGADORES WHERE COD_EMPRESA='E01' AND COD_CTO='C0001' "
                                    "AND ANYO_FACTPAG='12' AND NUM_FACT='0001'");
constexpr int kFacturas = 600;

struct Paso {
    const char* name;
    std::function<int(Recordset&)> aplica;
    // The columns the change writes, as one text per invoice.
    const char* columnas;
    // Every invoice of the run once the change has gone through.
    const char* hecho;
};

const Paso kPasos[] = {
    {"receipts to EMITIDO",
     [](Recordset& rs) { return runs::EstadosRecibo::cambiaRecibos(rs, true, QString(), QStringLiteral("EM")); },
     "ESTRECIBO_FACTPAG || PROXREM_FACTPAG", "ESTRECIBO_FACTPAG = 'EM'"},
    {"invoices from EMITIDA to PRESENTADA",
     [](Recordset& rs) {
         runs::EstadosFactura::Cambio cambio;
         cambio.codigoActual = QStringLiteral("EM");
         cambio.codigoNuevo = QStringLiteral("PR");
         cambio.presentacion = {QDate(2012, 2, 10), true};
         cambio.vencimiento = {QDate(2012, 3, 11), true};
         return runs::EstadosFactura::cambiaFacturas(rs, cambio);
     },
     "ESTADO_FACTPAG || IFNULL(FECPRE_FACTPAG, '-') || IFNULL(FECVENC_FACTPAG, '-')", "ESTADO_FACTPAG = 'PR'"},
    {"next-remittance marks cleared", [](Recordset& rs) { return billing::MarcaProximaRemesa(rs, false); },
     "PROXREM_FACTPAG", "PROXREM_FACTPAG = 0"},
};

// A run of kFacturas direct-debit invoices, issued, receipts pending.
void llenaRun(testsupport::DatabaseFixture& db)
{
    db.execute(QStringLiteral("BEGIN"));
    for (int n = 1; n <= kFacturas; ++n)
        db.addInvoice({.number = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'))});
    db.execute(QStringLiteral("COMMIT"));
}

QString estado(testsupport::DatabaseFixture& db, const char* columnas)
{
    return platform::CStr(db.scalar(QStringLiteral("SELECT GROUP_CONCAT(%1, ',') FROM (SELECT * FROM "
                                                   "FACTURAS_PAGADORES ORDER BY NUMFACT_FACTPAG)")
                                         .arg(QString::fromLatin1(columnas))));
}

std::shared_ptr<Recordset> abre(Connection& cn)
{
    auto rs = std::make_shared<Recordset>();
    rs->Open(kRun, cn, platform::db::adOpenStatic, platform::db::adLockOptimistic);
    return rs;
}

// The change killed with SIGKILL once half of the invoices have been written.
void cambiaYMuereALaMitad(testsupport::DatabaseFixture& db, const Paso& paso)
{
    testsupport::muereEscribiendo(
        db, [&](Connection& cn) { paso.aplica(*abre(cn)); },
        [](const QString&, int filas) { return filas == kFacturas / 2; });
}

TEST(CambioEnBloque, AFailureHalfWayLeavesEveryInvoiceAsItWas)
{
    struct Fallo {
        const char* name;
        // Prepares the failure; the connection is the one the change writes on.
        std::function<void(testsupport::DatabaseFixture&, Connection&)> prepara;
        bool mata = false;
    };
    const Fallo fallos[] = {
        {"a row the database refuses",
         [](testsupport::DatabaseFixture& db, Connection&) {
             db.execute(QStringLiteral("CREATE TRIGGER RECHAZA BEFORE UPDATE ON FACTURAS_PAGADORES WHEN "
                                       "NEW.NUMFACT_FACTPAG = '00400' BEGIN SELECT RAISE(ABORT, 'rechazada'); END"));
         }},
        {"a full disk",
         [](testsupport::DatabaseFixture& db, Connection& cn) {
             // Every written invoice needs a new page; the file may grow by 100.
             db.execute(QStringLiteral("CREATE TABLE RELLENO (B BLOB)"));
             db.execute(QStringLiteral("CREATE TRIGGER CRECE AFTER UPDATE ON FACTURAS_PAGADORES BEGIN "
                                       "INSERT INTO RELLENO VALUES (ZEROBLOB(3000)); END"));
             const int paginas = platform::CLng(cn.database().query(QStringLiteral("PRAGMA page_count")).value(0, 0));
             cn.database().execute(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas + 100));
         }},
        {"a kill -9", {}, true},
    };
    for (const Paso& paso : kPasos) {
        for (const Fallo& fallo : fallos) {
            SCOPED_TRACE(std::string(paso.name) + ", " + fallo.name);
            testsupport::DatabaseFixture db;
            llenaRun(db);
            const QString antes = estado(db, paso.columnas);
            if (fallo.mata) {
                cambiaYMuereALaMitad(db, paso);
            } else {
                Connection cn(db.connectionString());
                cn.Open();
                fallo.prepara(db, cn);
                auto rs = abre(cn);
                EXPECT_ANY_THROW(paso.aplica(*rs));
                EXPECT_EQ(cn.transactionLevel(), 0);
                // The invoices in memory are those of the database again.
                int iguales = 0;
                for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
                    iguales += platform::CStr(rs->value(QStringLiteral("ESTRECIBO_FACTPAG"))) == "PE" &&
                               platform::CStr(rs->value(QStringLiteral("ESTADO_FACTPAG"))) == "EM" &&
                               platform::CBool(rs->value(QStringLiteral("PROXREM_FACTPAG")));
                EXPECT_EQ(iguales, kFacturas);
            }
            EXPECT_EQ(estado(db, paso.columnas), antes);
            EXPECT_EQ(platform::CStr(db.scalar(QStringLiteral("PRAGMA integrity_check"))), "ok");

            // Once the cause is gone the same change goes through whole.
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS RECHAZA"));
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS CRECE"));
            Connection cn(db.connectionString());
            cn.Open();
            auto rs = abre(cn);
            EXPECT_EQ(paso.aplica(*rs), kFacturas);
            EXPECT_EQ(db.count(QStringLiteral("FACTURAS_PAGADORES"), QString::fromLatin1(paso.hecho)), kFacturas);
        }
    }
}

// Each bulk action on a run of a few thousand invoices (each with a line)
// leaves one change in the log, naming the run, and writes what it always
// wrote: the lines follow a renumbered invoice. One that changes nothing
// leaves none. Where the file has a trigger of its own on the invoices,
// which must fire, every invoice is logged as before.
TEST(CambioEnBloque, EachBulkActionLogsItsRunOnce)
{
    constexpr int kMuchas = 3000;
    struct Accion {
        const char* name;
        std::function<int(Connection&)> aplica; // how many invoices it changed
        int cambiadas;
        const char* hecho; // every invoice of the run once it went through
    };
    const auto conRun = [](const std::function<int(Recordset&)>& cambia) {
        return [cambia](Connection& cn) { return cambia(*abre(cn)); };
    };
    const Accion acciones[] = {
        {"invoices from EMITIDA to PRESENTADA", conRun(kPasos[1].aplica), kMuchas, "ESTADO_FACTPAG = 'PR'"},
        {"receipts to EMITIDO", conRun(kPasos[0].aplica), kMuchas, "ESTRECIBO_FACTPAG = 'EM'"},
        {"receipts in PENDIENTE to DEVUELTO 1ª",
         conRun([](Recordset& rs) {
             return runs::EstadosRecibo::cambiaRecibos(rs, false, QStringLiteral("PE"), QStringLiteral("D1"));
         }),
         kMuchas, "ESTRECIBO_FACTPAG = 'D1'"},
        {"next-remittance marks cleared", conRun(kPasos[2].aplica), kMuchas, "PROXREM_FACTPAG = 0"},
        {"next-remittance marks set where every one is", conRun([](Recordset& rs) {
             return billing::MarcaProximaRemesa(rs, true);
         }),
         0, "PROXREM_FACTPAG <> 0"},
        {"renumbered",
         [](Connection& cn) {
             auto lista = abre(cn);
             lista->setSort(QStringLiteral("NUMFACT_FACTPAG ASC"));
             runs::renumeraFacturasPorUsuario(*lista, 1);
             return kMuchas;
         },
         kMuchas, "NUMFACTUSU_FACTPAG = printf('%04d', CAST(NUMFACT_FACTPAG AS INTEGER))"},
    };
    for (const Accion& accion : acciones) {
        for (const bool otroTrigger : {false, true}) {
            SCOPED_TRACE(std::string(accion.name) + (otroTrigger ? ", a trigger of the file's own" : ""));
            testsupport::DatabaseFixture db;
            db.execute(QStringLiteral("BEGIN"));
            for (int n = 1; n <= kMuchas; ++n) {
                const QString numero = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
                db.addInvoice({.number = numero});
                db.addInvoiceLine({.number = numero});
            }
            db.execute(QStringLiteral("COMMIT"));
            if (otroTrigger)
                db.execute(QStringLiteral("CREATE TRIGGER OTRO AFTER UPDATE ON FACTURAS_PAGADORES BEGIN SELECT 1; END"));
            const int antes = platform::CLng(db.scalar(QStringLiteral("SELECT max(NUM_CAMBIO) FROM REGISTRO_CAMBIOS")));
            Connection cn(db.connectionString());
            cn.Open();
            EXPECT_EQ(accion.aplica(cn), accion.cambiadas);
            EXPECT_EQ(db.count(QStringLiteral("FACTURAS_PAGADORES"), QString::fromLatin1(accion.hecho)), kMuchas);
            // Every line with its invoice.
            EXPECT_EQ(platform::CLng(db.scalar(QStringLiteral(
                          "SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES AS D JOIN FACTURAS_PAGADORES AS F USING "
                          "(COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, "
                          "NUMFACTUSU_FACTPAG)"))),
                      kMuchas);
            const QString registrados =
                QStringLiteral("SELECT %1 FROM REGISTRO_CAMBIOS WHERE NUM_CAMBIO > ") + QString::number(antes);
            const int filas = platform::CLng(db.scalar(registrados.arg(QStringLiteral("COUNT(*)"))));
            if (accion.cambiadas == 0) {
                EXPECT_EQ(filas, 0);
            } else if (otroTrigger) {
                EXPECT_GE(filas, kMuchas);
                EXPECT_EQ(platform::CLng(db.scalar(registrados.arg(QStringLiteral("COUNT(DISTINCT CLAVE3)")) +
                                                   QStringLiteral(" AND TABLA_CAMBIO = 'F'"))),
                          kMuchas);
            } else {
                EXPECT_EQ(filas, 1);
                EXPECT_EQ(platform::CStr(db.scalar(registrados.arg(QStringLiteral(
                              "TABLA_CAMBIO || ' ' || COD_EMPRESA || ' ' || COD_CTO || ' ' || CLAVE1 || ' ' || CLAVE2")))),
                          "R E01 C0001 12 0001");
            }
        }
    }
}

} // namespace
