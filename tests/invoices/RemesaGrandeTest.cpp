// A remittance of 11,000 receipts with down payments: 33,004 records, more
// than a 16-bit counter holds, and totals that match the records.

#include "tests/invoices/RemesaPrueba.h"

using namespace remesaprueba;

namespace {

constexpr int kInvoices = 11000;

class RemesaGrandeTest : public RemesaTest {};

TEST_F(RemesaGrandeTest, ElevenThousandReceiptsWithDownPaymentsKeepTheirTotals)
{
    addPayer({.nif = testsupport::kPayer, .surname1 = QStringLiteral("PÉREZ"), .name = QStringLiteral("ANA"), .user = 10001});
    db.addConcept({});
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(kInvoices);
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
    ASSERT_EQ(bytes.size(), (2 + 3 * kInvoices + 2) * 164);

    const QStringList all = records(bytes);
    std::int64_t sum = 0;
    int debits = 0, optional = 0;
    for (const QString& r : all) {
        if (r.startsWith(QStringLiteral("5680"))) {
            ++debits;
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
    EXPECT_EQ(at(total, 105, 124), QStringLiteral("00000110000000033002"));
    EXPECT_EQ(at(general, 89, 98).toLongLong(), sum);
    EXPECT_EQ(at(general, 105, 124), QStringLiteral("00000110000000033004"));
}

} // namespace
