// The check of a remittance file's invoices, round after round, while
// another desk (a connection of its own) writes: each change that touches
// an invoice of the file is found by reading that invoice again, from the
// change log, and the same is found by reading every invoice again when the
// log cannot tell. The rows the marks write follow invoices made again.

#include "tests/support/GeneraRemesaPrueba.h"

#include "invoices/ActualizaEstadoRecibos.h"
#include "invoices/ComprobacionRemesa.h"

#include "billing/RegeneraFacturas.h"

#include "app/DataEnv.h"

#include "schema/ChangeLog.h"

#include "platform/db/Connection.h"

#include <QTimer>
#include <functional>

using namespace generaremesa;
using invoices::Recibos::CambiosEnFacturas;
using invoices::Recibos::ClaveFactura;
using invoices::Recibos::ComprobacionRemesa;
using invoices::Recibos::RecibosGrabados;

namespace {

const QString kOtraCuenta = QStringLiteral("01820508336148290738");

// "enviadas eliminadas anuladas sinMarca importes cuentas"
std::string cuenta(const CambiosEnFacturas& c)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(c.enviadas)
        .arg(c.eliminadas)
        .arg(c.anuladas)
        .arg(c.sinMarca)
        .arg(c.importes)
        .arg(c.cuentas)
        .toStdString();
}

class ComprobacionRemesaTest : public GeneraRemesaTest {
protected:
    void SetUp() override
    {
        GeneraRemesaTest::SetUp();
        threeReceipts();
    }

    // The file of run 0001 as its writer leaves it (all three invoices, the
    // charges of the independent model: 10.00, 25.50 and 5.25 to each
    // payer, on the account every user and payer has), read
    // with TARVO where it stands now. `conRegistro` false: read as on a
    // file whose log cannot tell.
    RecibosGrabados fichero(bool conRegistro = true)
    {
        RecibosGrabados g;
        platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
        g.leidasEn = tarvo.database().changeMark();
        if (conRegistro)
            g.registroEn = invoices::Recibos::PosicionDelRegistro();
        const auto claves = db.connection().query(QStringLiteral(
            "SELECT COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG "
            "FROM FACTURAS_PAGADORES WHERE NUM_FACT = '0001' ORDER BY NUMFACT_FACTPAG"));
        const std::int64_t centimos[] = {1000, 2550, 525};
        const QString nifs[] = {QStringLiteral("11111111H"), QStringLiteral("22222222J"), QStringLiteral("33333333P")};
        for (int i = 0; i < claves.rowCount(); ++i) {
            const auto k = [&](int c) { return platform::CStr(claves.value(i, c)); };
            g.facturas.push_back(ClaveFactura{k(0), k(1), k(2), k(3), k(4), k(5), k(6)});
            g.cobros.push_back({centimos[i], nifs[i], QStringLiteral("21000418450200051332")});
        }
        EXPECT_EQ(g.facturas.size(), 3u);
        return g;
    }

    // The database as it was copied to `copia` (VACUUM INTO), TARVO closed.
    void restaura(const QString& copia)
    {
        if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
            app::DataEnv::TARVO().Close();
        sqlite3* origen = nullptr;
        ASSERT_EQ(sqlite3_open_v2(copia.toUtf8().constData(), &origen, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_backup* copiaDe = sqlite3_backup_init(db.connection().handle(), "main", origen, "main");
        ASSERT_NE(copiaDe, nullptr);
        EXPECT_EQ(sqlite3_backup_step(copiaDe, -1), SQLITE_DONE);
        sqlite3_backup_finish(copiaDe);
        sqlite3_close(origen);
    }

    // The file as an earlier build left it: no change log.
    void quitaRegistro()
    {
        const auto triggers = db.connection().database().query(QStringLiteral(
            "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND name LIKE 'REGISTRO_CAMBIOS_%'"));
        for (int i = 0; i < triggers.rowCount(); ++i)
            db.execute(QStringLiteral("DROP TRIGGER ") + platform::CStr(triggers.value(i, 0)));
        db.execute(QStringLiteral("DROP TABLE REGISTRO_CAMBIOS"));
    }

    // Rowids of run 0001's invoices as stored, in a JSON array.
    QString filasDelRun()
    {
        return QStringLiteral("[") +
               platform::CStr(db.scalar(QStringLiteral("SELECT group_concat(rowid, ',') FROM (SELECT rowid FROM "
                                                       "FACTURAS_PAGADORES WHERE NUM_FACT = '0001' ORDER BY "
                                                       "NUMFACT_FACTPAG)"))) +
               QStringLiteral("]");
    }
};

// Each kind of change another desk makes meanwhile, in a run's file and in
// a grouped one: the log finds what it touched without reading every
// invoice, and reading every invoice finds the same.
TEST_F(ComprobacionRemesaTest, EachChangeIsFoundFromTheLogAsReadingEverythingFindsIt)
{
    struct Case {
        const char* what;
        bool todas;
        QString otroPuesto;
        std::string esperado; // enviadas eliminadas anuladas sinMarca importes cuentas
    } cases[] = {
        {"a line's price", false,
         QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 26 WHERE NUMFACT_FACTPAG = '00002'"),
         "0 0 0 0 1 0"},
        {"a line added", false,
         QStringLiteral("INSERT INTO FACTURAS_PAGADORES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
                        "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, COD_USU, PRECUNID_FACTPAGDET, "
                        "NUNID_FACTPAGDET, ORDEN_FACTPAGDET) SELECT COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
                        "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, COD_USU, 1, 1, 99 FROM "
                        "FACTURAS_PAGADORES_DETALLES WHERE NUMFACT_FACTPAG = '00003'"),
         "0 0 0 0 1 0"},
        {"the only line out of the receipt", false,
         QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET NORECIBO_FACTPAGDET = -1 WHERE NUMFACT_FACTPAG = '00001'"),
         "0 0 0 0 1 0"},
        {"the lines deleted", false,
         QStringLiteral("DELETE FROM FACTURAS_PAGADORES_DETALLES WHERE NUMFACT_FACTPAG = '00001'"), "0 0 0 0 1 0"},
        {"the run's prices now without VAT", false, QStringLiteral("UPDATE FACTURACION SET PRECIOIVAINC_FACT = 0"),
         "0 0 0 0 3 0"},
        {"the service user's account", false,
         QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '") + kOtraCuenta + QStringLiteral("' WHERE COD_USU = 10002"),
         "0 0 0 0 0 1"},
        {"the service user's address", false,
         QStringLiteral("UPDATE USUARIOS SET DOMICILIO_USU = 'C/ NUEVA 1' WHERE COD_USU = 10002"), "0 0 0 0 0 0"},
        {"the payer's account, a run's file", false,
         QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '") + kOtraCuenta + QStringLiteral("' WHERE NIF_PAG = '33333333P'"),
         "0 0 0 0 0 0"},
        {"the payer's account, a grouped file", true,
         QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '") + kOtraCuenta + QStringLiteral("' WHERE NIF_PAG = '33333333P'"),
         "0 0 0 0 0 1"},
        {"the invoice's payer", false,
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET NIF_PAG = '11111111H' WHERE NUMFACT_FACTPAG = '00002'"),
         "0 0 0 0 1 0"},
        {"the invoice deleted", false,
         QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00003'"), "0 1 0 0 0 0"},
        {"the invoice renumbered", true,
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET NUMFACT_FACTPAG = '00009' WHERE NUMFACT_FACTPAG = '00003'"),
         "0 1 0 0 0 0"},
        {"the receipt sent", false,
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0 WHERE "
                        "NUMFACT_FACTPAG = '00001'"),
         "1 0 0 0 0 0"},
        {"the mark taken off", true,
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00002'"),
         "0 0 0 1 0 0"},
        {"the company's web", false, QStringLiteral("UPDATE EMPRESAS SET WEB_EMPRESA = 'www.prueba.es'"), "0 0 0 0 0 0"},
    };
    const QString copia = receipts.filePath(QStringLiteral("inicial.db"));
    db.execute(QStringLiteral("VACUUM INTO ?1"), {Variant(copia)});
    for (const Case& c : cases) {
        for (const bool conRegistro : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (conRegistro ? ", from the log" : ", reading everything"));
            restaura(copia);
            const RecibosGrabados grabados = fichero(conRegistro);
            db.execute(c.otroPuesto);
            ComprobacionRemesa comprobacion(c.todas, run(), grabados);
            EXPECT_EQ(cuenta(comprobacion.comprueba()), c.esperado);
            EXPECT_EQ(comprobacion.ultimaCompleta(), !conRegistro);
        }
    }
}


// Round after round: each reads only what changed since the last one that
// found nothing, a change made between two rounds is found by the second,
// and the rows the marks write are those of the invoices as they stand
// (one deleted and made again has another rowid).
TEST_F(ComprobacionRemesaTest, EachRoundReadsWhatChangedSinceTheLastAndTheMarksFollowTheRows)
{
    const RecibosGrabados grabados = fichero();
    ComprobacionRemesa comprobacion(false, run(), grabados);
    EXPECT_EQ(cuenta(comprobacion.comprueba()), "0 0 0 0 0 0");
    EXPECT_EQ(comprobacion.filas(), filasDelRun());

    // Invoice 00002 deleted and made again as it was, its user's address
    // changed: nothing to tell, the marks write its new row.
    db.execute(QStringLiteral("CREATE TEMP TABLE F AS SELECT * FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00002'"));
    db.execute(QStringLiteral("CREATE TEMP TABLE D AS SELECT * FROM FACTURAS_PAGADORES_DETALLES WHERE NUMFACT_FACTPAG = '00002'"));
    db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00002'"));
    db.execute(QStringLiteral("INSERT INTO FACTURAS_PAGADORES SELECT * FROM F"));
    db.execute(QStringLiteral("INSERT INTO FACTURAS_PAGADORES_DETALLES SELECT * FROM D"));
    db.execute(QStringLiteral("UPDATE USUARIOS SET DOMICILIO_USU = 'C/ NUEVA 1' WHERE COD_USU = 10003"));
    const QString antes = comprobacion.filas();
    EXPECT_EQ(cuenta(comprobacion.comprueba()), "0 0 0 0 0 0");
    EXPECT_FALSE(comprobacion.ultimaCompleta());
    EXPECT_NE(antes, filasDelRun());
    EXPECT_EQ(comprobacion.filas(), filasDelRun());

    // The next change is found by the next round, from the log.
    db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '") + kOtraCuenta +
               QStringLiteral("' WHERE COD_USU = 10003"));
    EXPECT_EQ(cuenta(comprobacion.comprueba()), "0 0 0 0 0 1");
    EXPECT_FALSE(comprobacion.ultimaCompleta());
    // Undone: the round after one that found it still reads it again.
    db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '21000418450200051332' WHERE COD_USU = 10003"));
    EXPECT_EQ(cuenta(comprobacion.comprueba()), "0 0 0 0 0 0");
}

// Another desk's remittance marks the run's receipts, or "Eliminar Todas"
// deletes its invoices: the log keeps one change for the run, and each
// invoice of the file is read again and found changed, whether the rows
// the marks write were read before the change or after it, in a run's
// file and in a grouped one. Another run's invoices deleted read none.
TEST_F(ComprobacionRemesaTest, ARunsInvoicesChangedAsAWholeAreEachFound)
{
    db.addRun({.contract = kCto, .number = QStringLiteral("0002"), .month = 4});
    db.addInvoice({.contract = kCto, .number = QStringLiteral("00004"), .run = QStringLiteral("0002"),
                   .payer = QStringLiteral("11111111H"), .user = 10001});
    // The deletion waits a second after it, by the clock.
    const auto eliminaTodas = [&](const QString& facturacion) {
        QTimer::singleShot(0, [&] { clock.advance(2); });
        return billing::EliminaFacturasPag(kCompany, kCto, QStringLiteral("12"), facturacion, db.connection(), false);
    };
    struct Case {
        const char* what;
        std::function<void()> otroPuesto;
        std::string esperado; // enviadas eliminadas anuladas sinMarca importes cuentas
    } cases[] = {
        {"the run's receipts marked",
         [&] {
             db.execute(QStringLiteral("BEGIN"));
             EXPECT_EQ(invoices::Recibos::MarcaRecibos(db.connection(), filasDelRun(),
                                                       {{kCompany, kCto, QStringLiteral("12"), QStringLiteral("0001")}}),
                       3);
             db.execute(QStringLiteral("COMMIT"));
         },
         "3 0 0 0 0 0"},
        {"the run's invoices deleted",
         [&] { EXPECT_EQ(eliminaTodas(QStringLiteral("0001")), 3); },
         "0 3 0 0 0 0"},
        {"another run's invoices deleted",
         [&] { EXPECT_EQ(eliminaTodas(QStringLiteral("0002")), 1); },
         "0 0 0 0 0 0"},
    };
    const QString copia = receipts.filePath(QStringLiteral("inicial.db"));
    db.execute(QStringLiteral("VACUUM INTO ?1"), {Variant(copia)});
    for (const Case& c : cases) {
        for (const bool todas : {false, true}) {
            for (const bool filasAntes : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (todas ? ", grouped" : ", a run's file") +
                             (filasAntes ? ", rows read before" : ", rows read after"));
                restaura(copia);
                const RecibosGrabados grabados = fichero();
                ComprobacionRemesa comprobacion(todas, run(), grabados);
                if (filasAntes)
                    comprobacion.filas();
                const qint64 antes = schema::changeLogMark(db.connection().database()).last;
                c.otroPuesto();
                EXPECT_EQ(schema::changeLogMark(db.connection().database()).last, antes + 1); // one change
                EXPECT_EQ(cuenta(comprobacion.comprueba()), c.esperado);
                EXPECT_FALSE(comprobacion.ultimaCompleta());
            }
        }
    }
}

// The runs the marks log: a run's file its own run; a grouped file each run
// of its invoices that still qualify, once.
TEST_F(ComprobacionRemesaTest, TheMarksLogEachRunOfTheRowsTheyWriteOnce)
{
    db.addRun({.contract = kCto, .number = QStringLiteral("0002"), .month = 4});
    db.addInvoice({.contract = kCto, .number = QStringLiteral("00004"), .run = QStringLiteral("0002"),
                   .payer = QStringLiteral("11111111H"), .user = 10001});
    db.addInvoiceLine({.contract = kCto, .number = QStringLiteral("00004"), .unitPrice = 3, .units = 1});
    RecibosGrabados grabados = fichero();
    grabados.facturas.push_back(ClaveFactura{grabados.facturas[0].COD_EMPRESA, grabados.facturas[0].COD_CTO,
                                             grabados.facturas[0].TFACT_FACTPAG, QStringLiteral("12"),
                                             QStringLiteral("00004"), grabados.facturas[0].LETRA_FACTPAG,
                                             grabados.facturas[0].NUMFACTUSU_FACTPAG});
    grabados.cobros.push_back({300, QStringLiteral("11111111H"), QStringLiteral("21000418450200051332")});
    const auto runs = [](ComprobacionRemesa& c) {
        QStringList dichas;
        for (const schema::WholeRun& r : c.facturaciones())
            dichas << QStringList{r.company, r.contract, r.year, r.number}.join(u' ');
        return dichas;
    };
    const QString run1 = QStringList{kCompany, kCto, QStringLiteral("12 0001")}.join(u' ');
    const QString run2 = QStringList{kCompany, kCto, QStringLiteral("12 0002")}.join(u' ');
    ComprobacionRemesa deUnRun(false, run(), grabados);
    EXPECT_EQ(runs(deUnRun), QStringList{run1});
    ComprobacionRemesa agrupada(true, run(), grabados);
    EXPECT_EQ(runs(agrupada), (QStringList{run1, run2}));

    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUM_FACT = '0002'"));
    ComprobacionRemesa sinElSegundo(true, run(), grabados);
    EXPECT_EQ(runs(sinElSegundo), QStringList{run1});
}

// When the log cannot tell what changed since the last round (its triggers
// made again, its older changes deleted, none at the file's reads), the
// round reads every invoice again and still finds each change.
TEST_F(ComprobacionRemesaTest, WhenTheLogCannotTellEveryInvoiceIsReadAgain)
{
    const QString cambioDeImporte =
        QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 6 WHERE NUMFACT_FACTPAG = '00003'");
    struct Case {
        const char* what;
        std::function<void()> antes; // before the file's reads
        std::function<void()> despues; // after them, with the change
    } cases[] = {
        {"a trigger made again",
         [] {},
         [&] {
             db.execute(QStringLiteral("DROP TRIGGER REGISTRO_CAMBIOS_LINEA_CAMBIADA"));
             db.execute(cambioDeImporte);
             schema::keepChangeLog(db.connection().database());
         }},
        {"a trigger dropped",
         [] {},
         [&] {
             db.execute(QStringLiteral("DROP TRIGGER REGISTRO_CAMBIOS_USUARIO_BORRADO"));
             db.execute(cambioDeImporte);
         }},
        {"the older changes deleted",
         [] {},
         [&] {
             db.execute(cambioDeImporte);
             db.execute(QStringLiteral("INSERT INTO REGISTRO_CAMBIOS (NUM_CAMBIO, TABLA_CAMBIO) VALUES (?1, 'X')"),
                        {Variant(static_cast<double>(3 * schema::kChangesKept))});
             schema::trimChangeLog(db.connection().database());
         }},
        {"no log at the reads",
         [&] { quitaRegistro(); },
         [&] {
             schema::keepChangeLog(db.connection().database());
             db.execute(cambioDeImporte);
         }},
    };
    const QString copia = receipts.filePath(QStringLiteral("inicial.db"));
    db.execute(QStringLiteral("VACUUM INTO ?1"), {Variant(copia)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restaura(copia);
        app::DataEnv::openedTARVO(); // which would make the log again
        c.antes();
        const RecibosGrabados grabados = fichero();
        ComprobacionRemesa comprobacion(false, run(), grabados);
        db.execute(QStringLiteral("UPDATE USUARIOS SET DOMICILIO_USU = 'C/ NUEVA 1' WHERE COD_USU = 10003"));
        c.despues();
        EXPECT_EQ(cuenta(comprobacion.comprueba()), "0 0 0 0 1 0");
        EXPECT_TRUE(comprobacion.ultimaCompleta());
    }
}

} // namespace

namespace {

// A remittance's check under way while the log is trimmed down to what it
// keeps: every change after the mark its reads began from stays as long as
// that mark is no older than the newest kChangesKept (at the very edge
// here), so its round still reads only the invoices changed, from the log,
// and finds both the change made before the trim and the one another desk
// made between two of its batches.
TEST_F(ComprobacionRemesaTest, ATrimKeepsEveryChangeAPendingRemittancesCheckReads)
{
    // Changes of another contract, which the check passes over.
    const auto llena = [&](qint64 filas) {
        db.execute(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?1) "
                                  "INSERT INTO REGISTRO_CAMBIOS (TABLA_CAMBIO, COD_EMPRESA, COD_CTO, CLAVE1) "
                                  "SELECT 'U', 'E99', 'C9999', 1 FROM k"),
                   {Variant(static_cast<double>(filas))});
    };
    llena(3 * schema::kChangesTrimmedPast); // two batches at least
    const RecibosGrabados grabados = fichero();
    ComprobacionRemesa comprobacion(false, run(), grabados);
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 26 WHERE NUMFACT_FACTPAG = "
                              "'00002'"));
    platform::db::SqliteDatabase& file = db.connection().database();
    llena(schema::kChangesKept - (schema::changeLogMark(file).last - grabados.registroEn.last));
    const schema::ChangeLogMark antes = schema::changeLogMark(file);
    ASSERT_EQ(antes.last - grabados.registroEn.last, schema::kChangesKept);

    platform::db::SqliteDatabase poda; // the trim's connection of its own
    poda.open(db.path());
    int pausas = 0;
    const qint64 borradas = schema::trimChangeLog(poda, [&](int) {
        if (++pausas == 1)
            db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0 "
                                      "WHERE NUMFACT_FACTPAG = '00001'"));
        return true;
    });
    poda.close();
    ASSERT_GE(pausas, 1);
    const schema::ChangeLogMark despues = schema::changeLogMark(file);
    EXPECT_EQ(borradas, grabados.registroEn.last - antes.first + 1);
    EXPECT_EQ(despues.first, grabados.registroEn.last + 1);
    EXPECT_TRUE(schema::changesKeptSince(grabados.registroEn, despues));

    EXPECT_EQ(cuenta(comprobacion.comprueba()), "1 0 0 0 1 0");
    EXPECT_FALSE(comprobacion.ultimaCompleta());
}

} // namespace
