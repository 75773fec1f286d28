// Desk B, a process of its own, changes the run's invoices with one of the
// run window's bulk actions while desk A's remittance of that run checks
// its file: as a round of the check reads the change log (its position
// already taken) or as the marks take the lock. The log keeps one change
// for the run, never one per invoice; A reads the run's invoices again,
// removes its file, marks nothing and one box tells what changed. Each case
// on a local disk (WAL) and in a folder of a network share (the rollback
// journal).

#include "tests/support/CarpetaDeRed.h"
#include "tests/support/GeneraRemesaPrueba.h"
#include "tests/support/MomentoDeLaRemesa.h"
#include "tests/support/OtroPuesto.h"
#include "tests/support/PreguntasPuestoA.h"

#include "billing/FacturasPagadorAcciones.h"
#include "runs/EstadosFacturaReglas.h"
#include "runs/EstadosReciboReglas.h"
#include "runs/RenumeraFacturas.h"

#include "platform/ScriptedPromptService.h"
#include "platform/db/Recordset.h"

#include <functional>
#include <utility>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace generaremesa;

namespace {

using platform::db::Connection;
using platform::db::Recordset;

// The run's invoices as the run window hands them to its bulk actions.
std::shared_ptr<Recordset> facturasDelRun(Connection& cn)
{
    auto rs = std::make_shared<Recordset>();
    rs->Open(QStringLiteral("SELECT * FROM FACTURAS_PAGADORES WHERE COD_EMPRESA='") + kCompany +
                 QStringLiteral("' AND COD_CTO='") + kCto + QStringLiteral("' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'"),
             cn, platform::db::adOpenStatic, platform::db::adLockOptimistic);
    return rs;
}

using Momento = testsupport::MomentoDeLaRemesa;

class CambiosEnBloqueRemesa : public GeneraRemesaTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            enRed_.emplace();
        GeneraRemesaTest::SetUp();
        threeReceipts();
        db.addUser({.contract = kCto, .code = 10009, .payer = QStringLiteral("11111111H")});
    }

    // Run 0001's three invoices as SetUp left them.
    void freshRun()
    {
        db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES"));
        addInvoice({.number = QStringLiteral("00001"), .amount = 10.00, .payer = QStringLiteral("11111111H"), .user = 10001});
        addInvoice({.number = QStringLiteral("00002"), .amount = 25.50, .receipt = QStringLiteral("D2"),
                    .payer = QStringLiteral("22222222J"), .user = 10002});
        addInvoice({.number = QStringLiteral("00003"), .amount = 5.25, .receipt = QStringLiteral("D3"),
                    .payer = QStringLiteral("33333333P"), .user = 10003});
    }

    std::optional<testsupport::CarpetaDeRed> enRed_;
};

TEST_P(CambiosEnBloqueRemesa, AnotherDesksBulkActionOnTheRunIsFoundByTheRemittance)
{
    const QString lasTres = QStringLiteral("han cambiado las 3 facturas que incluye:");
    struct Accion {
        const char* what;
        std::function<int(Connection&)> aplica; // desk B's, in its process: how many it changed
        QString change;                         // the box's line
        bool left;                              // whether the run can be remitted again
        QStringList recibos;                    // as desk B left them: A marked none
    } acciones[] = {
        {"invoices from EMITIDA to PENDIENTE",
         [](Connection& cn) {
             runs::EstadosFactura::Cambio cambio;
             cambio.codigoActual = QStringLiteral("EM");
             cambio.codigoNuevo = QStringLiteral("PE");
             cambio.borraFechas = true;
             return runs::EstadosFactura::cambiaFacturas(*facturasDelRun(cn), cambio);
         },
         QStringLiteral("3 se han anulado, o ya no tienen un estado de factura o de recibo que entre en la remesa."),
         false, {"PE/1", "D2/1", "D3/1"}},
        {"receipts to EMITIDO",
         [](Connection& cn) {
             return runs::EstadosRecibo::cambiaRecibos(*facturasDelRun(cn), true, QString(), QStringLiteral("EM"));
         },
         kThreeSent, false, {"EM/1", "EM/1", "EM/1"}},
        {"next-remittance marks cleared",
         [](Connection& cn) { return billing::MarcaProximaRemesa(*facturasDelRun(cn), false); },
         QStringLiteral("3 se han quitado de la remesa (se ha borrado su marca de \"Próx. Remesa\")."), false,
         {"PE/0", "D2/0", "D3/0"}},
        {"renumbered",
         [](Connection& cn) {
             const auto lista = facturasDelRun(cn);
             lista->setSort(QStringLiteral("NUMFACT_FACTPAG ASC"));
             runs::renumeraFacturasPorUsuario(*lista, 1);
             return 3;
         },
         QStringLiteral("3 se han eliminado."), true, {"PE/1", "D2/1", "D3/1"}},
    };
    for (const Accion& accion : acciones) {
        for (const Momento momento : {Momento::LeyendoElRegistro, Momento::AlMarcar}) {
            SCOPED_TRACE(std::string(accion.what) +
                         (momento == Momento::AlMarcar ? ", as the marks begin" : ", as a round reads the log"));
            freshRun();
            QFile::remove(finalPath());
            const qint64 antes = platform::CLng(db.scalar(QStringLiteral("SELECT max(NUM_CAMBIO) FROM REGISTRO_CAMBIOS")));

            // Desk B waits for its moment and acts on a connection of its own.
            testsupport::OtroPuesto puestoB(db, [&] {
                if (accion.aplica(db.connection()) != 3)
                    throw std::runtime_error("not every invoice of the run changed");
            });

            // Desk A, from its update question on.
            auto puesto = std::make_shared<PreguntasPuestoA>();
            std::unique_ptr<testsupport::EnElMomento> enElMomento;
            // A save that changes no amount, so that the round reads the
            // log: of a user without invoices, or, before the marks, of
            // invoice 00003's user, read again first.
            const QString usuario = momento == Momento::AlMarcar ? QStringLiteral("10003") : QStringLiteral("10009");
            puesto->alPreguntar = [&] {
                db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = CCCPAG_USU WHERE COD_USU = ") + usuario);
                enElMomento = std::make_unique<testsupport::EnElMomento>(app::DataEnv::openedTARVO().handle(), momento,
                                                                         [&] { puestoB.actua(); });
            };
            puesto->setUnexpectedHandler([](const QString& description) {
                ADD_FAILURE() << "Unexpected prompt at desk A: " << description.toStdString();
            });
            puesto->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
            puesto->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
            puesto->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
            puesto->expect(changedBox(lasTres, {accion.change}, removedFile(kFileName), accion.left), mb::Critical,
                           kTitle, mb::OK);
            const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
            const std::uint8_t resultado = invoices::Recibos::FicheroRecibosUsuarios(false, run(), services());
            platform::setPrompts(anterior);
            enElMomento.reset();

            EXPECT_EQ(puestoB.termina(), '1') << "desk B's action did not go in at once";
            EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
            EXPECT_EQ(resultado, 0);
            EXPECT_TRUE(folderFiles().isEmpty());
            EXPECT_EQ(receiptStates(), accion.recibos);
            // B's action is one change of the log, the run's; A's save the other.
            EXPECT_EQ(platform::CStr(db.scalar(
                          QStringLiteral("SELECT group_concat(TABLA_CAMBIO || ' ' || ifnull(CLAVE1, '') || ' ' || "
                                         "ifnull(CLAVE2, ''), ', ') FROM (SELECT * FROM REGISTRO_CAMBIOS WHERE "
                                         "NUM_CAMBIO > ?1 ORDER BY NUM_CAMBIO)"),
                          {Variant(static_cast<double>(antes))})),
                      QStringLiteral("U ") + usuario + QStringLiteral(" , R 12 0001"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Diarios, CambiosEnBloqueRemesa, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("CarpetaDeRed") : std::string("DiscoLocal");
                         });

} // namespace
