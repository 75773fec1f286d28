// A remittance of 11,000 receipts with down payments: 33,004 records, more
// than a 16-bit counter holds, and totals that match the records.

#include "tests/invoices/RemesaPrueba.h"
#include "tests/support/CarpetaDeRed.h"

#include "platform/Conversions.h"
#include "platform/db/SqliteDatabase.h"

using namespace remesaprueba;

namespace {

// With three records per invoice this gives 33,000 receipt records, which is past 32,767, the
// largest signed 16-bit value.
constexpr int kInvoices = 11000;

class RemesaGrandeTest : public RemesaTest {};

TEST_F(RemesaGrandeTest, ElevenThousandReceiptsWithDownPaymentsKeepTheirTotals)
{
    addPayer({.nif = testsupport::kPayer, .surname1 = QStringLiteral("PÉREZ"), .name = QStringLiteral("ANA"), .user = 10001});
    db.addConcept({});
    // The recursive CTE yields i = 1 to kInvoices. It is put in front of each INSERT … SELECT so
    // that one statement writes every row.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(kInvoices);
    // Every invoice carries a down payment of 1.5, so each receipt's net is the line price less
    // 1,50.
    db.execute(numbers + QStringLiteral(
        "INSERT INTO FACTURAS_PAGADORES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, "
        "LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT, NIF_PAG, ESTADO_FACTPAG, FECEMI_FACTPAG, FORPAGO_FACTPAG, "
        "TIPOIVA_FACTPAG, ESTRECIBO_FACTPAG, PROXREM_FACTPAG, MODIF_FACTPAG, COD_USU, ACUENTAIMP_FACTPAG, "
        "ACUENTADESC_FACTPAG, ACUENTAFORPAGO_FACTPAG) "
        "SELECT 'E01', 'C0001', 'FACT', '12', printf('%05d', i), 'U', '0000', '0001', '12345678Z', 'EM', "
        "'2012-02-01', 'AC', 7, 'PE', -1, 0, 10001, 1.5, 'ENTREGA A CUENTA', '' FROM n"));
    db.execute(numbers + QStringLiteral(
        "INSERT INTO FACTURAS_PAGADORES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
        "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, COD_CONCEPTO, COD_USU, DESCRIPCION_FACTPAGDET, "
        "PRECUNID_FACTPAGDET, NUNID_FACTPAGDET, NORECIBO_FACTPAGDET, OBSV_FACTPAGDET, DESCUENTO_FACTPAGDET, "
        "ORDEN_FACTPAGDET, TIVA_FACTPAGDET) "
        "SELECT 'E01', 'C0001', 'FACT', '12', printf('%05d', i), 'U', '0000', 'COM', 10001, 'COMIDA', "
        "10 + i % 7 + 0.25, 1, 0, NULL, 0, 1, 7 FROM n"));

    const QByteArray bytes = write();
    ASSERT_EQ(result.recibos, kInvoices);
    ASSERT_EQ(result.facturas.size(), std::size_t(kInvoices));
    // Each of the 2 header records, the 3 records per invoice and the 2 total records is 164 bytes
    // long: (2 + 33,000 + 2) × 164 = 5,412,656 bytes.
    ASSERT_EQ(bytes.size(), (2 + 3 * kInvoices + 2) * 164);

    const QStringList all = records(bytes);
    std::int64_t sum = 0;
    int debits = 0, optional = 0;
    for (const QString& r : all) {
        // "5680" must be tested before "568", because a debit record also starts with "568".
        // Reversed, every debit would be counted as optional.
        if (r.startsWith(QStringLiteral("5680"))) {
            ++debits;
            // The amount sits in columns 89 to 98, in cents.
            sum += at(r, 89, 98).toLongLong();
        } else if (r.startsWith(QStringLiteral("568"))) {
            ++optional;
        }
    }
    EXPECT_EQ(debits, kInvoices);
    EXPECT_EQ(optional, 2 * kInvoices);
    // Nets of 8,75 to 14,75: the expected sum, worked out apart.
    std::int64_t expected = 0;
    for (int i = 1; i <= kInvoices; ++i)
        expected += (10 + i % 7) * 100 + 25 - 150;
    EXPECT_EQ(sum, expected);
    const QString total = all[all.size() - 2];
    const QString general = all.last();
    EXPECT_EQ(at(total, 89, 98).toLongLong(), sum);
    // The first ten digits carry 11,000, the debit count. The last ten carry 33,002, two fewer
    // than the general total's 33,004, which is the whole file's record count.
    EXPECT_EQ(at(total, 105, 124), QStringLiteral("00000110000000033002"));
    EXPECT_EQ(at(general, 89, 98).toLongLong(), sum);
    EXPECT_EQ(at(general, 105, 124), QStringLiteral("00000110000000033004"));
}

// In the rollback journal (a folder on a network share) the receipts are
// read in pieces, each a read of its own: 4,500 invoices of 1,500 payers
// (three each) make two pieces of the run's invoices and two of the
// contract's payers, the 1,001st payer's three invoices all in the second.
// The run's file and the grouped one come out as in WAL, byte for byte.
TEST_F(RemesaGrandeTest, FilesReadInPiecesInTheRollbackJournalAreThoseOfOneRead)
{
    constexpr int kPayers = 1500;
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // Payer k's NIF, with the check letter that goes with its number.
    const auto nifOf = [](const QString& k) {
        // The NIF is built in SQL. It is the number padded to eight digits, then one letter of the
        // string picked by number % 23. The + 1 is there because substr counts from 1.
        return QStringLiteral("printf('%08d', %1) || substr('TRWAGMYFPDXBNJZSQVHLCKE', %1 % 23 + 1, 1)").arg(k);
    };
    const QString nif = nifOf(QStringLiteral("i"));
    db.addConcept({});
    db.execute(numbers.arg(kPayers) + QStringLiteral(
        "INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, APELLIDO1_PAG, APELLIDO2_PAG, NOMBRE_PAG, "
        "DOMICILIO_PAG, LOCALIDAD_PAG, MUNICIPIO_PAG, CP_PAG, PROVINCIA_PAG, CCC_PAG) SELECT 'E01', 'C0001', ") + nif +
        QStringLiteral(", printf('APELLIDO%05d', i), 'GIL', 'ANA', 'CALLE MAYOR, 1', 'MADRID', 28079, '28001', 28, "
                       "'21000418450200051332' FROM n"));
    db.execute(numbers.arg(kPayers) + QStringLiteral(
        "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, NOMBRE_USU, DOMICILIO_USU, "
        "MUNICIPIO_USU, CP_USU, FALTA_USU, EST_USU, FORPAGO_USU, CCCPAG_USU) SELECT 'E01', 'C0001', 10000 + i, ") + nif +
        QStringLiteral(", printf('APELLIDO%05d', i), 'LUCIA', 'CALLE MAYOR, 1', 28079, '28001', '2012-01-01', 'A', "
                       "'AC', '21000418450200051332' FROM n"));
    // Invoice i of payer (i - 1) % 1500 + 1: each payer's three lie apart.
    const QString payerOf = QStringLiteral("((i - 1) % %1 + 1)").arg(kPayers);
    db.execute(numbers.arg(3 * kPayers) + QStringLiteral(
        "INSERT INTO FACTURAS_PAGADORES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, "
        "LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT, NIF_PAG, ESTADO_FACTPAG, FECEMI_FACTPAG, FORPAGO_FACTPAG, "
        "TIPOIVA_FACTPAG, ESTRECIBO_FACTPAG, PROXREM_FACTPAG, MODIF_FACTPAG, COD_USU, ACUENTAIMP_FACTPAG, "
        "ACUENTADESC_FACTPAG, ACUENTAFORPAGO_FACTPAG) SELECT 'E01', 'C0001', 'FACT', '12', printf('%05d', i), 'U', "
        "'0000', '0001', ") + nifOf(payerOf) +
        QStringLiteral(", 'EM', '2012-02-01', 'AC', 7, 'PE', -1, 0, 10000 + ") + payerOf +
        QStringLiteral(", 0, '', '' FROM n"));
    db.execute(numbers.arg(3 * kPayers) + QStringLiteral(
        "INSERT INTO FACTURAS_PAGADORES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
        "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, COD_CONCEPTO, COD_USU, DESCRIPCION_FACTPAGDET, "
        "PRECUNID_FACTPAGDET, NUNID_FACTPAGDET, NORECIBO_FACTPAGDET, OBSV_FACTPAGDET, DESCUENTO_FACTPAGDET, "
        "ORDEN_FACTPAGDET, TIVA_FACTPAGDET) SELECT 'E01', 'C0001', 'FACT', '12', printf('%05d', i), 'U', '0000', "
        "'COM', 10000 + ") + payerOf + QStringLiteral(", 'COMIDA', 10 + i % 7 + 0.25, 1, 0, NULL, 0, 1, 7 FROM n"));
    const auto journal = [] {
        // The query reads the journal mode of the program's own connection, not the test's.
        return platform::CStr(app::DataEnv::openedTARVO().database().query(QStringLiteral("PRAGMA journal_mode")).value(0, 0));
    };

    // The per-run file has one receipt per invoice.
    const QByteArray run = write();
    ASSERT_EQ(result.recibos, 3 * kPayers);
    // The grouped file joins each payer's three invoices into one receipt, which gives 1,500
    // receipts.
    const QByteArray grouped = write(true);
    ASSERT_EQ(result.recibos, kPayers);
    // Both reference files are written in WAL mode.
    ASSERT_EQ(journal(), QStringLiteral("wal"));

    // The same file, its folder now a network share's.
    testsupport::disconnectProgram();
    db.connection().Close();
    {
        // The bare connection is scoped so that it is closed before the test connection reopens.
        platform::db::SqliteDatabase bare;
        bare.open(db.path());
        bare.executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    // This object stays alive until the test ends, so both of the later writes run with the folder
    // as a network share.
    const testsupport::CarpetaDeRed enRed;
    db.connection().Open();
    testsupport::connectProgram(db);
    ASSERT_EQ(journal(), QStringLiteral("delete"));
    // The output must be identical byte for byte to the file written in WAL mode.
    EXPECT_TRUE(write() == run) << "the run's file differs";
    EXPECT_EQ(result.recibos, 3 * kPayers);
    EXPECT_TRUE(write(true) == grouped) << "the grouped file differs";
    EXPECT_EQ(result.recibos, kPayers);
}

} // namespace
