// The debit records of one billing run, written into a whole file.

#include "tests/invoices/RemesaPrueba.h"

#include "platform/Prompts.h"
#include "platform/VbError.h"

namespace mb = platform::mb;
using namespace remesaprueba;
using invoices::Recibos::ClaveFactura;

namespace {

ClaveFactura key(const QString& number)
{
    // Every invoice of this file is of year 12, so only the number varies.
    return {kCompany, kContract, QStringLiteral("FACT"), QStringLiteral("12"), number, QStringLiteral("U"),
            QStringLiteral("0000")};
}

class RecibosFacturacionTest : public RemesaTest {};

TEST_F(RecibosFacturacionTest, ThreeReceiptsOneWithADownPaymentMatchTheGoldenFile)
{
    addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("ALONSO"), .name = QStringLiteral("JOSÉ"), .user = 10001});
    addPayer({.nif = QStringLiteral("22222222J"), .surname1 = QStringLiteral("MUÑOZ"), .name = QStringLiteral("MARÍA"), .user = 10002,
              .accountingCode = QStringLiteral("4300000002")});
    addPayer({.nif = QStringLiteral("33333333P"), .surname1 = QStringLiteral("SÁNCHEZ"), .name = QStringLiteral("ÍÑIGO"), .user = 10003});
    addInvoice({.number = QStringLiteral("00001"), .amount = 10.00, .payer = QStringLiteral("11111111H"), .user = 10001});
    addInvoice({.number = QStringLiteral("00002"), .amount = 25.50, .payer = QStringLiteral("22222222J"), .user = 10002,
                .downPayment = 5.00, .downText = QStringLiteral("ENTREGA A CUENTA FEBRERO")});
    addInvoice({.number = QStringLiteral("00003"), .amount = 5.25, .payer = QStringLiteral("33333333P"), .user = 10003});

    // Called with no arguments, as in most tests here: no address records and, unlike every call
    // in the grouped file, no true first argument.
    const QByteArray bytes = write();
    EXPECT_EQ(result.recibos, 3);
    EXPECT_EQ(result.facturas, (std::vector<ClaveFactura>{key("00001"), key("00002"), key("00003")}));
    // Eleven 164-byte records: two headers, 5680 and 5681 for each payer, B's 5682 for its down
    // payment, and two totals.
    ASSERT_EQ(bytes.size(), 11 * 164);
    const QStringList all = records(bytes);
    // The total is 10 + 20,50 + 5,25 = 35,75, with three receipts and 9 records counted in 5880
    // against the 11 counted in 5980.
    EXPECT_EQ(at(ofType(all, "5880")[0], 89, 124), QStringLiteral("0000003575      00000000030000000009"));
    EXPECT_EQ(at(ofType(all, "5980")[0], 69, 72), QStringLiteral("0001"));
    EXPECT_EQ(at(ofType(all, "5980")[0], 89, 124), QStringLiteral("0000003575      00000000030000000011"));
    // The company name in Windows-1252: Ñ is 0xD1, Á 0xC1.
    EXPECT_EQ(bytes.mid(28, 28), QByteArray("COCINAS PE\xD1" "A Y \xC1LVAREZ, S.L."));
    expectGolden(bytes, QStringLiteral("remesa_tres_recibos.PR1"));
}

TEST_F(RecibosFacturacionTest, DownPaymentsAreNettedAndAFullyCoveredInvoiceIsLeftOut)
{
    addPayer({.nif = testsupport::kPayer, .surname1 = QStringLiteral("PÉREZ"), .name = QStringLiteral("ANA"), .user = 10001});
    const QString text = QStringLiteral("ANTICIPO ENTREGADO EN EL MES DE FEBRERO DE 2012");
    addInvoice({.number = QStringLiteral("00001"), .amount = 100, .downPayment = 30, .downText = text});
    // Invoice 2 is wholly covered by its down payment, so only invoice 1 is charged.
    addInvoice({.number = QStringLiteral("00002"), .amount = 50, .downPayment = 50, .downText = QStringLiteral("TODO")});

    const QStringList all = records(write());
    ASSERT_EQ(all.size(), 2 + 3 + 2);
    EXPECT_EQ(result.recibos, 1);
    EXPECT_EQ(result.facturas, std::vector<ClaveFactura>{key("00001")});
    const QString debit = ofType(all, "5680")[0];
    // The receipt charges the net 100 − 30 = 70,00.
    EXPECT_EQ(at(debit, 89, 98), QStringLiteral("0000007000"));
    const QString first = ofType(all, "5681")[0];
    EXPECT_EQ(at(first, 69, 108), QStringLiteral("FACT.NºC0001FACT1200001 - MAR/2012") + blanks(6));
    // The concept record shows the gross 100,00, and the 5682 record that follows takes off the
    // down payment.
    EXPECT_EQ(at(first, 109, 148), blanks(34) + QStringLiteral("100,00"));
    const QString down = ofType(all, "5682")[0];
    // The down-payment record repeats the receipt's reference and cuts its text to 40 characters.
    EXPECT_EQ(at(down, 17, 28), QStringLiteral("12345678Z   "));
    EXPECT_EQ(at(down, 29, 68), text.left(40));
    EXPECT_EQ(at(down, 69, 108), blanks(34) + QStringLiteral("-30,00"));
    EXPECT_EQ(at(down, 109, 162), blanks(54));
    // One receipt of 70,00, with 5 records counted.
    EXPECT_EQ(at(ofType(all, "5880")[0], 89, 124), QStringLiteral("0000007000      00000000010000000005"));
}

TEST_F(RecibosFacturacionTest, IndividualRecordFieldsAndOneReceiptPerInvoice)
{
    // A 90-character description: the first 40 go into 5680, the next 40 into each 5681.
    const QString description = QString(40, u'A') + QString(40, u'B') + QString(10, u'C');
    db.execute(QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = ?1"), {Variant(description)});
    addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("ALONSO"), .name = QStringLiteral("JOSÉ"), .user = 10001});
    addPayer({.nif = QStringLiteral("22222222J"), .surname1 = QStringLiteral("MUÑOZ"), .name = QStringLiteral("MARÍA"), .user = 10002,
              .accountingCode = QStringLiteral("4300000002")});
    // An empty account on B's user is written as 20 blanks, not refused.
    db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '' WHERE COD_USU = 10002"));
    // Two invoices of one payer: two receipts.
    addInvoice({.number = QStringLiteral("00001"), .amount = 12, .payer = QStringLiteral("11111111H"), .user = 10001});
    // Two invoices of one payer give two receipts here, unlike the grouped writer.
    addInvoice({.number = QStringLiteral("00002"), .amount = 13, .payer = QStringLiteral("11111111H"), .user = 10001});
    addInvoice({.number = QStringLiteral("00003"), .amount = 14, .payer = QStringLiteral("22222222J"), .user = 10002});

    const QStringList all = records(write());
    const QStringList debits = ofType(all, "5680");
    ASSERT_EQ(debits.size(), 3);
    EXPECT_EQ(result.recibos, 3);
    struct Expected {
        const char* reference;
        const char* holder;
        QString account;
        const char* amount;
        QString accountingCode;
    } expected[] = {
        {"11111111H   ", "ALONSO, JOSÉ", QStringLiteral("21000418450200051332"), "0000001200", blanks(10)},
        {"11111111H   ", "ALONSO, JOSÉ", QStringLiteral("21000418450200051332"), "0000001300", blanks(10)},
        {"22222222J   ", "MUÑOZ, MARÍA", blanks(20), "0000001400", QStringLiteral("4300000002")},
    };
    for (int i = 0; i < 3; ++i) {
        const QString& r = debits[i];
        EXPECT_EQ(at(r, 17, 28), QString::fromUtf8(expected[i].reference)) << i;
        EXPECT_EQ(at(r, 29, 68), platform::padRight(QString::fromUtf8(expected[i].holder), 40)) << i;
        EXPECT_EQ(at(r, 69, 88), expected[i].account) << i;
        EXPECT_EQ(at(r, 89, 98), QString::fromLatin1(expected[i].amount)) << i;
        EXPECT_EQ(at(r, 105, 114), expected[i].accountingCode) << i;
        EXPECT_EQ(at(r, 115, 154), QString(40, u'A')) << i;
    }
    for (const QString& r : ofType(all, "5681"))
        EXPECT_EQ(at(r, 29, 68), QString(40, u'B'));
}

TEST_F(RecibosFacturacionTest, OnlyQualifyingInvoicesOfTheRunAreWrittenAndReturned)
{
    addPayer({.nif = testsupport::kPayer, .surname1 = QStringLiteral("PÉREZ"), .name = QStringLiteral("ANA"), .user = 10001});
    db.addRun({.number = QStringLiteral("0002"), .month = 4, .pricesIncludeVat = true});
    addInvoice({.number = QStringLiteral("00001"), .amount = 10});
    addInvoice({.number = QStringLiteral("00002"), .amount = 10});
    addInvoice({.number = QStringLiteral("00003"), .amount = 10});
    addInvoice({.number = QStringLiteral("00004"), .amount = 10});
    addInvoice({.number = QStringLiteral("00005"), .amount = 10, .run = QStringLiteral("0002")});
    addInvoice({.number = QStringLiteral("00006"), .amount = 10});
    // Each update keeps one invoice out: 2 loses the next-run mark, 3 has receipt state EM, and 4
    // has invoice state PE. Invoice 5 lies in run 0002. 6, with receipt state D2, is still
    // charged.
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00002'"));
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM' WHERE NUMFACT_FACTPAG = '00003'"));
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTADO_FACTPAG = 'PE' WHERE NUMFACT_FACTPAG = '00004'"));
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'D2' WHERE NUMFACT_FACTPAG = '00006'"));
    // A line kept out of the receipt does not count.
    db.addInvoiceLine({.number = QStringLiteral("00001"), .order = 2, .unitPrice = 99, .units = 1});
    // NORECIBO -1 keeps the 99 line out, so invoice 1 charges 10 and the total is 20,00.
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET NORECIBO_FACTPAGDET = -1 "
                              "WHERE NUMFACT_FACTPAG = '00001' AND ORDEN_FACTPAGDET = 2"));

    const QStringList all = records(write());
    EXPECT_EQ(result.recibos, 2);
    EXPECT_EQ(result.facturas, (std::vector<ClaveFactura>{key("00001"), key("00006")}));
    EXPECT_EQ(at(ofType(all, "5880")[0], 89, 98), QStringLiteral("0000002000"));
}

TEST_F(RecibosFacturacionTest, AVatExemptRunChargesPriceTimesUnits)
{
    struct Case {
        bool exempt;
        const char* amount;
    } cases[] = {{true, "0000003000"}, {false, "0000003630"}};
    for (const Case& c : cases) {
        // Clearing the payer rows lets each case add invoice 00001 afresh.
        db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES"));
        db.execute(QStringLiteral("UPDATE FACTURACION SET EXENTOIVA_FACT = ?1, PRECIOIVAINC_FACT = 0, TIVA_FACT = 21"),
                   {Variant(c.exempt)});
        db.addInvoice({.number = QStringLiteral("00001"), .vatRate = 21});
        db.addInvoiceLine({.number = QStringLiteral("00001"), .unitPrice = 10, .units = 3, .vatRate = 21});
        const QStringList debits = ofType(records(write()), "5680");
        ASSERT_EQ(debits.size(), 1) << c.exempt;
        EXPECT_EQ(at(debits[0], 89, 98), QString::fromLatin1(c.amount)) << c.exempt;
    }
}

TEST_F(RecibosFacturacionTest, AReceiptChargesTheRoundedTotalOfManyHalfCentLines)
{
    // Lines of 0,50 € at 21 % are 0,605 € each: the receipt charges the
    // printed total, rounded up from its half cent however many lines.
    struct Case {
        int lines;
        const char* amount;
    } cases[] = {{1, "0000000061"}, {5, "0000000303"}, {101, "0000006111"}, {151, "0000009136"}};
    db.execute(QStringLiteral("UPDATE FACTURACION SET EXENTOIVA_FACT = 0, PRECIOIVAINC_FACT = 0, TIVA_FACT = 21"));
    for (const Case& c : cases) {
        // Each case rebuilds invoice 00001 with its own number of lines.
        db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES"));
        db.addInvoice({.number = QStringLiteral("00001"), .vatRate = 21});
        for (int line = 1; line <= c.lines; ++line)
            db.addInvoiceLine({.number = QStringLiteral("00001"), .order = line, .unitPrice = 0.5,
                               .units = 1, .vatRate = 21});
        const QStringList debits = ofType(records(write()), "5680");
        ASSERT_EQ(debits.size(), 1) << c.lines;
        EXPECT_EQ(at(debits[0], 89, 98), QString::fromLatin1(c.amount)) << c.lines;
    }
}

TEST_F(RecibosFacturacionTest, TheAddressRecordOnRequest)
{
    addPayer({.nif = testsupport::kPayer, .surname1 = QStringLiteral("PÉREZ"), .name = QStringLiteral("ANA"), .user = 10001});
    addInvoice({.number = QStringLiteral("00001"), .amount = 10, .downPayment = 2, .downText = QStringLiteral("A CUENTA")});
    const QStringList all = records(write(false, true));
    // Headers, 5680, 5681, 5682, the 5686 address record, and totals.
    ASSERT_EQ(all.size(), 2 + 4 + 2);
    EXPECT_EQ(at(all[5], 1, 4), QStringLiteral("5686")); // after 56-80, 56-81, 56-82
    EXPECT_EQ(at(all[5], 29, 68), platform::padRight(QStringLiteral("PÉREZ, ANA"), 40));
    // The domicile padded to 40, the town padded to 35, then the five-digit postcode.
    EXPECT_EQ(at(all[5], 69, 148), platform::padRight(QStringLiteral("CALLE MAYOR, 1"), 40) +
                                       platform::padRight(QStringLiteral("MADRID"), 35) + QStringLiteral("28001"));
    // All six records between the first header and the last totals record are counted.
    EXPECT_EQ(at(ofType(all, "5880")[0], 115, 124), QStringLiteral("0000000006"));
}

TEST_F(RecibosFacturacionTest, AReceiptThatCannotBeFilledStopsTheFile)
{
    addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("ALONSO"), .name = QStringLiteral("JOSÉ"), .user = 10001});
    addPayer({.nif = QStringLiteral("22222222J"), .surname1 = QStringLiteral("MUÑOZ"), .name = QStringLiteral("MARÍA"), .user = 10002});
    addInvoice({.number = QStringLiteral("00001"), .amount = 10, .payer = QStringLiteral("11111111H"), .user = 10001});
    addInvoice({.number = QStringLiteral("00002"), .amount = 20, .payer = QStringLiteral("22222222J"), .user = 10002});
    const QString prefix = QStringLiteral("Error al generar siguiente recibo: \rNIF: 22222222J - PAGADOR: MUÑOZ, MARÍA\r\r");
    // What is missing, and on which invoice.
    const auto missing = [](const char* invoice, const char* name, const char* column) {
        // Names the missing field and the invoice it was looked for on.
        return QStringLiteral("Revise la Factura Nº %1 (Nº usuario 0000): falta el dato \"%2\" (%3).")
            .arg(QString::fromLatin1(invoice), QString::fromUtf8(name), QString::fromLatin1(column));
    };
    struct Case {
        const char* what;
        QString breakIt;
        QString mendIt;
        QString message;
    } cases[] = {
        {"no account", QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = NULL WHERE COD_USU = 10002"),
         QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '21000418450200051332' WHERE COD_USU = 10002"),
         prefix + missing("00002", "Código de la Cuenta Bancaria", "CCCPAG_USU")},
        {"no payer", QStringLiteral("UPDATE FACTURAS_PAGADORES SET NIF_PAG = NULL WHERE NUMFACT_FACTPAG = '00002'"),
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET NIF_PAG = '22222222J' WHERE NUMFACT_FACTPAG = '00002'"),
         missing("00002", "NIF del pagador", "NIF_PAG")},
        {"down payment without text",
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = 5, ACUENTADESC_FACTPAG = NULL "
                        "WHERE NUMFACT_FACTPAG = '00002'"),
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00002'"),
         prefix + missing("00002", "Descripción del importe a cuenta", "ACUENTADESC_FACTPAG")},
        {"no description", QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = NULL"),
         QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = 'COMEDOR'"),
         QStringLiteral("Error al generar siguiente recibo: \rNIF: 11111111H - PAGADOR: ALONSO, JOSÉ\r\r") +
             missing("00001", "Descripción de la facturación", "DESCRIPCION_FACT")},
        // Each receipt alone beyond the field: named, and none is left to send. (One beside
        // receipts that fit is left out of the file: GeneraRemesaTest.)
        {"every amount beyond the field", QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 100000000"),
         QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 10 + 10 * (NUMFACT_FACTPAG = '00002')"),
         QStringLiteral("La operación no se puede realizar: el importe de cada uno de los 2 recibos de la remesa supera el "
                        "máximo que admite el fichero del banco para un recibo, 99.999.999,99 €:\r\r"
                        "     Factura Nº 00001 (Nº usuario 0000), pagador 11111111H (ALONSO, JOSÉ): 100.000.000,00 €\r"
                        "     Factura Nº 00002 (Nº usuario 0000), pagador 22222222J (MUÑOZ, MARÍA): 100.000.000,00 €\r\r"
                        "Corrija el importe de sus facturas, o cóbrelas de otro modo y quíteles la marca de \"Próx. "
                        "Remesa\". No se ha generado ningún fichero de remesa.")},
        {"sum beyond the field",
         QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 50000000"),
         QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 10 + 10 * (NUMFACT_FACTPAG = '00002')"),
         QStringLiteral("La operación no se puede realizar: el importe total de la remesa, 100.000.000,00 € (2 recibos), supera el máximo que "
                        "admite el fichero del banco, 99.999.999,99 €.\r\rQuite la marca de \"Próx. Remesa\" de parte de las "
                        "facturas y genere la remesa en varias veces. No se ha generado ningún fichero de remesa.")},
    };
    // Every case is checked as in the grouped file, and also that no file is left at the final
    // path.
    for (const Case& c : cases) {
        db.execute(c.breakIt);
        prompts->expect(c.message, mb::Critical, kTitle, mb::OK);
        EXPECT_TRUE(write().isEmpty()) << c.what;
        EXPECT_EQ(result.recibos, 0) << c.what;
        EXPECT_TRUE(result.facturas.empty()) << c.what;
        EXPECT_FALSE(QFile::exists(finalPath())) << c.what;
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << c.what;
        db.execute(c.mendIt);
    }
    // Mended, the same run writes both receipts.
    EXPECT_FALSE(write().isEmpty());
    EXPECT_EQ(result.recibos, 2);
}

// A file whose disk fills after a number of records.
class FicheroLleno : public invoices::FicheroRemesa {
public:
    // left_ counts the writes still allowed.
    FicheroLleno(const QString& path, int records) : FicheroRemesa(path), left_(records) {}

protected:
    // The post-decrement lets the first `records` writes reach the real file and fails every later
    // one, so records = 4 fails on the fifth write.
    bool escribeBytes(const QByteArray& bytes) override { return left_-- > 0 && FicheroRemesa::escribeBytes(bytes); }

private:
    int left_;
};

TEST_F(RecibosFacturacionTest, AFailedWriteStopsTheFileWithItsMessage)
{
    addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("ALONSO"), .name = QStringLiteral("JOSÉ"), .user = 10001});
    addInvoice({.number = QStringLiteral("00001"), .amount = 10, .payer = QStringLiteral("11111111H"), .user = 10001});
    addInvoice({.number = QStringLiteral("00002"), .amount = 20, .payer = QStringLiteral("11111111H"), .user = 10001});
    // Error 57 with its description, as the prompt shows it when a receipt fails.
    const QString ioError = QStringLiteral("Nº 57") + QStringLiteral(" - ") + platform::vbErrorDescription(57);
    struct Case {
        const char* what;
        int records; // written before the disk is full
        QString message;
        int flags;
    } cases[] = {
        {"second receipt", 4,
         QStringLiteral("Error al generar siguiente recibo: \rNIF: 11111111H - PAGADOR: ALONSO, JOSÉ\r\r") + ioError,
         mb::Critical},
        {"totals", 6, QStringLiteral("Nº 57\r") + platform::vbErrorDescription(57), mb::OKOnly},
    };
    for (const Case& c : cases) {
        prompts->expect(c.message, c.flags, kTitle, mb::OK);
        // A fresh file per case, so each case's write counter starts from its own limit.
        FicheroLleno file(finalPath(), c.records);
        EXPECT_TRUE(write(file).isEmpty()) << c.what;
        EXPECT_EQ(result.recibos, 0) << c.what;
        EXPECT_TRUE(result.facturas.empty()) << c.what;
        // written matches the limit, so the write that failed is not counted.
        EXPECT_EQ(written, c.records) << c.what;
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << c.what;
    }
}

TEST_F(RecibosFacturacionTest, TheCompanySuffixOpensEveryRecord)
{
    struct Case {
        Variant suffix;
        const char* expected;
    } cases[] = {{Variant::null(), "001"}, {Variant(QStringLiteral("7")), "007"}};
    addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("ALONSO"), .name = QStringLiteral("JOSÉ"), .user = 10001});
    addInvoice({.number = QStringLiteral("00001"), .amount = 10, .payer = QStringLiteral("11111111H"), .user = 10001});
    for (const Case& c : cases) {
        db.execute(QStringLiteral("UPDATE EMPRESAS SET SUFIJOREC_EMPRESA = ?1"), {c.suffix});
        const QStringList all = records(write());
        ASSERT_EQ(all.size(), 6);
        for (const QString& r : all)
            EXPECT_EQ(at(r, 5, 16), QStringLiteral("B50812346") + QString::fromLatin1(c.expected)) << at(r, 1, 4).toStdString();
    }
}

TEST_F(RecibosFacturacionTest, ARunWithoutReceiptsGivesNone)
{
    addPayer({.nif = testsupport::kPayer, .surname1 = QStringLiteral("PÉREZ"), .name = QStringLiteral("ANA"), .user = 10001});
    addInvoice({.number = QStringLiteral("00001"), .amount = 10, .downPayment = 10, .downText = QStringLiteral("TODO")});
    EXPECT_TRUE(write().isEmpty());
    EXPECT_EQ(result.recibos, 0);
    // Headers and totals were written before the driver discards the file.
    EXPECT_EQ(written, 4);
    // The two records counted are the totals, not the headers.
    EXPECT_EQ(result.contadores.registros, 2);
    EXPECT_FALSE(QFile::exists(finalPath()));

    // Keys are literals: a quote in them selects nothing and breaks nothing.
    invoices::FicheroRemesa file(finalPath());
    // Opened by hand and given straight to the writer, so the only records in it are the ones this
    // call adds.
    file.abre();
    EXPECT_EQ(invoices::Recibos::GrabaRecibosFacturacion(kCompany, QStringLiteral("C0' OR '1'='1"), QStringLiteral("12"),
                                                         QStringLiteral("0001"), file, false)
                  .recibos,
              0);
    EXPECT_EQ(file.registrosEscritos(), 2); // the totals only
    // A company key with a quote loads nothing.
    EXPECT_FALSE(invoices::Recibos::CargaDatosEmpresaRemesa(QStringLiteral("E0'1")));
}

} // namespace

TEST_F(RecibosFacturacionTest, AnInvoiceOwingOneCentGetsItsReceipt)
{
    // 9,50 with 21 % added carries exactly 1,995 of VAT: a total of 11,50
    // (a binary product read 1,99 and 11,49 and left nothing to charge).
    addPayer({.nif = testsupport::kPayer, .surname1 = QStringLiteral("PÉREZ"), .name = QStringLiteral("ANA"), .user = 10001});
    // The run adds 21 % to prices. TIPOIVA_FACTPAG is set to 21 on every payer row once both
    // invoices exist.
    db.execute(QStringLiteral("UPDATE FACTURACION SET PRECIOIVAINC_FACT = 0, EXENTOIVA_FACT = 0, TIVA_FACT = 21"));
    addInvoice({.number = QStringLiteral("00001"), .amount = 9.50, .downPayment = 11.49, .downText = QStringLiteral("A CUENTA")});
    addInvoice({.number = QStringLiteral("00002"), .amount = 9.50});
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET TIPOIVA_FACTPAG = 21"));

    const QStringList all = records(write());
    EXPECT_EQ(result.recibos, 2);
    const QStringList debits = ofType(all, "5680");
    ASSERT_EQ(debits.size(), 2);
    // Invoice 1 owes 11,50 − 11,49 = 0,01, still a receipt. Invoice 2 owes the full 11,50.
    EXPECT_EQ(at(debits[0], 89, 98), QStringLiteral("0000000001"));
    EXPECT_EQ(at(debits[1], 89, 98), QStringLiteral("0000001150"));
    // The concept record shows invoice 1's gross 11,50.
    EXPECT_EQ(at(ofType(all, "5681")[0], 109, 148), blanks(35) + QStringLiteral("11,50"));
    // The total is 0,01 + 11,50 = 11,51.
    EXPECT_EQ(at(ofType(all, "5880")[0], 89, 98), QStringLiteral("0000001151"));
}
