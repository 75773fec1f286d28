// The grouped debit records: one receipt per payer over the contract.

#include "tests/invoices/RemesaPrueba.h"

#include "platform/Prompts.h"

namespace mb = platform::mb;
using namespace remesaprueba;
using invoices::Recibos::ClaveFactura;

namespace {

const QString kA = QStringLiteral("11111111H");
const QString kB = QStringLiteral("22222222J");
const QString kC = QStringLiteral("33333333P");
const QString kD = QStringLiteral("44444444A");

// Zero-pads to five digits, so number(7) gives "00007". Invoice numbers, the keys from key() and
// the concepts from conceptOf() all use this form.
QString number(int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }
// Right-aligns an amount in a 40-character field, so "15,00" gets 35 leading blanks.
QString amountField(const QString& text) { return blanks(40 - text.size()) + text; }
// Builds the concept an invoice of month 3 is listed under. The test swaps MAR/2012 for ABR/2012
// to get the concept of invoice 3, whose run is for month 4.
QString conceptOf(int n) { return QStringLiteral("FACT.N.C0001FACT12") + number(n) + QStringLiteral(" - MAR/2012"); }

class RecibosAgrupadosTest : public RemesaTest {
protected:
    void SetUp() override
    {
        RemesaTest::SetUp();
        // A second run of the same year, 0002 for month 4, so B's invoice 3 falls in a run other
        // than its other invoices.
        db.addRun({.number = QStringLiteral("0002"), .month = 4, .pricesIncludeVat = true});
        // Without a WHERE clause this gives every run, 0001 and 0002 alike, the same 20-character
        // description.
        db.execute(QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = 'COMEDOR ESCOLAR 2012'"));
        addPayer({.nif = kA, .surname1 = QStringLiteral("ALONSO"), .name = QStringLiteral("JOSÉ"), .user = 10001});
        addPayer({.nif = kB, .surname1 = QStringLiteral("MUÑOZ"), .name = QStringLiteral("MARÍA"), .user = 10002,
                  .accountingCode = QStringLiteral("4300000002")});
        addPayer({.nif = kC, .surname1 = QStringLiteral("SÁNCHEZ"), .name = QStringLiteral("ÍÑIGO"), .user = 10003});
        addPayer({.nif = kD, .surname1 = QStringLiteral("DÍEZ"), .name = QStringLiteral("EVA"), .user = 10004});
        // A: one invoice. B: three, one of them with a down payment, one in
        // the next run and one in state PR (a second payer row), plus one
        // fully covered. C: nine. D: all covered, left out.
        addInvoice({.number = number(1), .amount = 10, .payer = kA, .user = 10001});
        // Invoice 2 nets 20 − 5 = 15,00, the amount B's first concept record shows.
        addInvoice({.number = number(2), .amount = 20, .payer = kB, .user = 10002, .downPayment = 5,
                    .downText = QStringLiteral("A CUENTA")});
        addInvoice({.number = number(3), .amount = 7.5, .payer = kB, .user = 10002, .run = QStringLiteral("0002")});
        addInvoice({.number = number(4), .amount = 1.25, .payer = kB, .user = 10002});
        // The down payment equals the amount, so nothing is left to charge and invoice 5 is in no
        // receipt.
        addInvoice({.number = number(5), .amount = 3, .payer = kB, .user = 10002, .downPayment = 3,
                    .downText = QStringLiteral("TODO")});
        // Moving invoice 4 to state PR is what gives B its second payer row; it still has to land
        // in B's one receipt.
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTADO_FACTPAG = 'PR' WHERE NUMFACT_FACTPAG = ?1"),
                   {Variant(number(4))});
        // C's nine invoices 6 to 14, each of amount n, total 90.
        for (int n = 6; n <= 14; ++n)
            addInvoice({.number = number(n), .amount = static_cast<double>(n), .payer = kC, .user = 10003});
        // D's only invoice is wholly covered, so D gets no receipt at all.
        addInvoice({.number = number(15), .amount = 8, .payer = kD, .user = 10004, .downPayment = 8,
                    .downText = QStringLiteral("TODO")});
    }

    // The invoice key the writer returns in result.facturas, with the year defaulting to "12" and
    // every other part fixed.
    ClaveFactura key(int n, const QString& year = QStringLiteral("12"))
    {
        return {kCompany, kContract, QStringLiteral("FACT"), year, number(n), QStringLiteral("U"), QStringLiteral("0000")};
    }
};

TEST_F(RecibosAgrupadosTest, PayersOfOneThreeAndNineInvoicesMatchTheGoldenFile)
{
    const QByteArray bytes = write(true);
    EXPECT_EQ(result.recibos, 3);
    const QStringList all = records(bytes);
    // A: 56-80 + 56-81; B: 56-80 + 81..83; C: 56-80 + 81..85.
    ASSERT_EQ(all.size(), 2 + 2 + 4 + 6 + 2);
    // Between the headers 5180 and 5380 and the totals 5880 and 5980, each receipt is its 5680
    // followed by consecutive concept records from 5681.
    QStringList codes;
    for (const QString& r : all)
        codes << at(r, 1, 4);
    EXPECT_EQ(codes.join(u' '), QStringLiteral("5180 5380 5680 5681 5680 5681 5682 5683 5680 5681 5682 5683 5684 5685 5880 5980"));

    // Every qualifying invoice once, in the payers' order (B's by year,
    // run and number); the covered ones are in no receipt.
    std::vector<ClaveFactura> expected{key(1), key(2), key(4), key(3)};
    // B's order puts 2 and 4, of run 0001, before 3, of run 0002, so the run is compared before
    // the number.
    for (int n = 6; n <= 14; ++n)
        expected.push_back(key(n));
    EXPECT_EQ(result.facturas, expected);

    // A payer of two payer rows (states EM and PR) gets one receipt, which
    // charges the net amounts 15,00 + 1,25 + 7,50.
    EXPECT_EQ(at(all[4], 17, 28), kB + QStringLiteral("   "));
    // all[4] is B's 5680, after the two headers and A's two records. 15,00 + 1,25 + 7,50 = 23,75,
    // written in cents over ten digits.
    EXPECT_EQ(at(all[4], 89, 98), QStringLiteral("0000002375"));
    EXPECT_EQ(at(all[4], 105, 114), QStringLiteral("4300000002"));
    // In B's 56-81, the first 40 characters from 29 are blank because the 20-character description
    // leaves nothing past 40. Then comes invoice 2's concept, padded to 40, and its net amount.
    EXPECT_EQ(at(all[5], 29, 148), blanks(40) + platform::padRight(conceptOf(2), 40) + amountField(QStringLiteral("15,00")));
    QString april = conceptOf(3);
    april.replace(QStringLiteral("MAR/2012"), QStringLiteral("ABR/2012"));
    // Concept and amount pairs run on across records: 56-82 holds invoice 4's pair and then
    // invoice 3's concept, so that concept's amount moves into 56-83.
    EXPECT_EQ(at(all[6], 29, 148), platform::padRight(conceptOf(4), 40) + amountField(QStringLiteral("1,25")) +
                                       platform::padRight(april, 40));
    // The third invoice's amount alone in 56-83.
    EXPECT_EQ(at(all[7], 29, 162), amountField(QStringLiteral("7,50")) + blanks(80 + 14));

    // C lists its first seven invoices and charges all nine (6 + … + 14 = 90).
    EXPECT_EQ(at(all[8], 89, 98), QStringLiteral("0000009000"));
    // all[13] is C's 56-85, ending with invoice 12, the seventh listed. Invoices 13 and 14 are
    // charged but not listed.
    EXPECT_EQ(at(all[13], 29, 148), amountField(QStringLiteral("11,00")) + platform::padRight(conceptOf(12), 40) +
                                        amountField(QStringLiteral("12,00")));
    // The grand total 123,75 is 10 + 23,75 + 90, with three receipts. 5880 counts 14 records
    // against the 16 of the whole file in 5980.
    EXPECT_EQ(at(ofType(all, "5880")[0], 89, 124), QStringLiteral("0000012375      00000000030000000014"));
    EXPECT_EQ(at(ofType(all, "5980")[0], 89, 124), QStringLiteral("0000012375      00000000030000000016"));
    expectGolden(bytes, QStringLiteral("remesa_agrupada.PR1"));
}

// B's invoices are of both runs of 2012 (2 and 5 and, in state PR, 4 in run
// 0001; 3 in run 0002): its receipt describes the run of its first invoice
// by year, invoice state, receipt state and then description, the texts
// compared as Jet compares them.
TEST_F(RecibosAgrupadosTest, APayersReceiptTakesTheDescriptionOfItsFirstRunByYearAndStates)
{
    // One scenario: the descriptions of runs 0001 and 0002, the receipt state of invoice 3, and
    // the description B's receipt must carry.
    struct Case {
        const char* what;
        const char* firstRun;
        const char* secondRun;
        const char* receiptOfTheSecond; // invoice 3's
        const char* described;
    };
    const Case cases[] = {
        {"the lower description, of the second run", "ZUMOS Y COMEDOR", "ALMUERZOS", "PE", "ALMUERZOS"},
        {"the lower description, of the first run", "ALMUERZOS", "ZUMOS Y COMEDOR", "PE", "ALMUERZOS"},
        {"a receipt returned once before a pending one", "ALMUERZOS", "ZUMOS Y COMEDOR", "D1", "ZUMOS Y COMEDOR"},
        {"letter case aside", "almuerzos b", "ALMUERZOS A", "PE", "ALMUERZOS A"},
    };
    // Each case overwrites both descriptions and invoice 3's receipt state, so nothing from the
    // previous case carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [run, text] : {std::pair{"0001", c.firstRun}, {"0002", c.secondRun}})
            db.execute(QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = ?1 WHERE NUM_FACT = ?2"),
                       {Variant(QString::fromUtf8(text)), Variant(QString::fromLatin1(run))});
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = ?1 WHERE NUMFACT_FACTPAG = ?2"),
                   {Variant(QString::fromLatin1(c.receiptOfTheSecond)), Variant(number(3))});
        const QStringList all = records(write(true));
        // The same 16 records as the golden test; only the description fields change.
        ASSERT_EQ(all.size(), 16);
        const QString described = QString::fromUtf8(c.described);
        EXPECT_EQ(at(all[4], 17, 28), kB + QStringLiteral("   "));
        // Field 115-154 of a 5680 holds the run's description. In the third case D1 on invoice 3
        // wins over the lower text, and in the fourth "ALMUERZOS A" beats "almuerzos b" whatever
        // the case.
        EXPECT_EQ(at(all[4], 115, 154), platform::padRight(described, 40));
        // A's, of the first run alone.
        EXPECT_EQ(at(all[2], 115, 154), platform::padRight(QString::fromUtf8(c.firstRun), 40));
    }
}

TEST(CamposConceptoAgrupados, RecordsFollowFromTheNumberOfInvoices)
{
    // Records per invoice count, counted as 1 + 2 × min(n, 7) fields rounded up to threes. For n =
    // 5 that is 11 fields, so 4 records; from 7 invoices on it stays at 15 fields, 5 records.
    // Index 0 is never read.
    const int recordsFor[] = {0, 1, 2, 3, 3, 4, 5, 5, 5, 5};
    for (int n = 1; n <= 9; ++n) {
        QList<QPair<QString, QString>> invoices;
        for (int i = 1; i <= n; ++i)
            invoices.append({QStringLiteral("C%1").arg(i), QStringLiteral("A%1").arg(i)});
        const QStringList fields = invoices::Recibos::camposConceptoAgrupados(QString(50, u'D'), invoices);
        EXPECT_EQ(fields.size(), 3 * recordsFor[n]) << n;
        // The 50-character description leaves ten characters past its first forty, which are
        // padded with 30 blanks. After that the fields alternate concept and amount, so invoice
        // i's amount is fields[2i].
        EXPECT_EQ(fields[0], QString(10, u'D') + blanks(30)) << n;
        EXPECT_EQ(fields[1], QStringLiteral("C1")) << n;
        // The last listed invoice's amount, then blanks.
        const int listed = std::min(n, 7);
        EXPECT_EQ(fields[2 * listed], QStringLiteral("A%1").arg(listed)) << n;
        for (int i = 2 * listed + 1; i < fields.size(); ++i)
            EXPECT_TRUE(fields[i].isEmpty()) << n << " field " << i;
    }
}

TEST_F(RecibosAgrupadosTest, TheAddressRecordComesFromThePayer)
{
    // Only A's payer rows remain, so the file holds a single receipt.
    db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NIF_PAG <> ?1"), {Variant(kA)});
    db.execute(QStringLiteral("UPDATE PAGADORES SET DOMICILIO_PAG = 'PLAZA MAYOR, 3', CP_PAG = NULL WHERE NIF_PAG = ?1"),
               {Variant(kA)});
    // The second argument asks for the 5686 address record, which here follows A's 5680 and 5681.
    const QStringList all = records(write(true, true));
    ASSERT_EQ(all.size(), 2 + 3 + 2);
    EXPECT_EQ(at(all[4], 1, 4), QStringLiteral("5686"));
    // A NULL postcode is written as "00000", after the domicile padded to 40 and the town padded
    // to 35.
    EXPECT_EQ(at(all[4], 69, 148), platform::padRight(QStringLiteral("PLAZA MAYOR, 3"), 40) +
                                       platform::padRight(QStringLiteral("MADRID"), 35) + QStringLiteral("00000"));
    // The totals count 5 records in 115-124, seven in the file less two.
    EXPECT_EQ(at(ofType(all, "5880")[0], 115, 124), QStringLiteral("0000000005"));
}

TEST_F(RecibosAgrupadosTest, PayersWithoutMunicipalityAndRunsWithoutMonthAreCharged)
{
    // The municipality is optional in the payer windows: none, or a code
    // the lookup table does not hold, gives a blank place.
    db.execute(QStringLiteral("UPDATE PAGADORES SET MUNICIPIO_PAG = NULL WHERE NIF_PAG = ?1"), {Variant(kA)});
    db.execute(QStringLiteral("UPDATE PAGADORES SET MUNICIPIO_PAG = 99999 WHERE NIF_PAG = ?1"), {Variant(kC)});
    db.execute(QStringLiteral("UPDATE FACTURACION SET MES_FACT = NULL WHERE NUM_FACT = '0002'"));
    const QStringList all = records(write(true, true));
    EXPECT_EQ(result.recibos, 3);
    std::vector<ClaveFactura> expected{key(1), key(2), key(4), key(3)};
    for (int n = 6; n <= 14; ++n)
        expected.push_back(key(n));
    EXPECT_EQ(result.facturas, expected);
    // One address record per receipt, in the order A, B, C. Only B's municipality still resolves.
    const QStringList addresses = ofType(all, QStringLiteral("5686"));
    ASSERT_EQ(addresses.size(), 3);
    EXPECT_EQ(at(addresses[0], 17, 28), kA + QStringLiteral("   "));
    EXPECT_EQ(at(addresses[0], 109, 143), blanks(35));
    EXPECT_EQ(at(addresses[1], 109, 143), platform::padRight(QStringLiteral("MADRID"), 35));
    EXPECT_EQ(at(addresses[2], 109, 143), blanks(35));
    // The grand total is unchanged at 123,75.
    EXPECT_EQ(at(ofType(all, QStringLiteral("5880"))[0], 89, 98), QStringLiteral("0000012375"));
}

TEST_F(RecibosAgrupadosTest, ErrorsStopTheFile)
{
    // Each case breaks the data, expects the critical prompt, and then mends the data so the next
    // case starts from working data.
    struct Case {
        const char* what;
        QString breakIt;
        QString mendIt;
        QString message;
    } cases[] = {
        {"payer without account", QStringLiteral("UPDATE PAGADORES SET CCC_PAG = NULL WHERE NIF_PAG = '22222222J'"),
         QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '21000418450200051332' WHERE NIF_PAG = '22222222J'"),
         QStringLiteral("Error al generar siguiente recibo: \rNIF: 22222222J - PAGADOR: MUÑOZ, MARÍA\r\r"
                        "Falta el dato \"Cuenta de cargo\" (CCC_PAG) del pagador.\r\rCorrija ese dato en la ficha del "
                        "pagador y genere la remesa de nuevo.")},
        // Each payer's receipt fits (nine invoices of 11.111.111,11 €: 99.999.999,99 €); their sum does not.
        {"receipts' sum beyond the field",
         QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 11111111.11 WHERE COD_USU = 10003"),
         QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = CAST(NUMFACT_FACTPAG AS INTEGER) "
                        "WHERE COD_USU = 10003"),
         QStringLiteral("La operación no se puede realizar: el importe total de la remesa, 100.000.033,74 € (3 recibos), supera el máximo que "
                        "admite el fichero del banco, 99.999.999,99 €.\r\rQuite la marca de \"Próx. Remesa\" de parte de las "
                        "facturas y genere la remesa en varias veces. No se ha generado ningún fichero de remesa.")},
    };
    // A failure must leave no output: an empty result, no receipts or invoices, and nothing in the
    // directory.
    for (const Case& c : cases) {
        db.execute(c.breakIt);
        prompts->expect(c.message, mb::Critical, kTitle, mb::OK);
        EXPECT_TRUE(write(true).isEmpty()) << c.what;
        EXPECT_EQ(result.recibos, 0) << c.what;
        EXPECT_TRUE(result.facturas.empty()) << c.what;
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << c.what;
        db.execute(c.mendIt);
    }
    // With every case mended, the same data writes its three receipts.
    EXPECT_FALSE(write(true).isEmpty());
    EXPECT_EQ(result.recibos, 3);
}

TEST_F(RecibosAgrupadosTest, CreditInvoicesLowerThePayersReceiptAndASumOfZeroOrLessIsLeftOut)
{
    // A: 10,00 and a credit of 10,00. C: nine invoices (90,00) and a credit
    // of 5,00.
    addInvoice({.number = number(16), .amount = -10, .payer = kA, .user = 10001});
    // A: 10 − 10 = 0, left out. C: 90 − 5 = 85,00, with the credit invoice 17 returned after C's
    // others. Invoice 16 is returned with no receipt.
    addInvoice({.number = number(17), .amount = -5, .payer = kC, .user = 10003});
    const QStringList all = records(write(true));
    EXPECT_EQ(result.recibos, 2);
    std::vector<ClaveFactura> expected{key(2), key(4), key(3)};
    for (int n = 6; n <= 14; ++n)
        expected.push_back(key(n));
    expected.push_back(key(17));
    EXPECT_EQ(result.facturas, expected);
    const QStringList receipts = ofType(all, QStringLiteral("5680"));
    ASSERT_EQ(receipts.size(), 2);
    EXPECT_EQ(at(receipts[0], 17, 28), kB + QStringLiteral("   "));
    EXPECT_EQ(at(receipts[1], 17, 28), kC + QStringLiteral("   "));
    EXPECT_EQ(at(receipts[1], 89, 98), QStringLiteral("0000008500"));
    // The total is B's 23,75 plus C's 85, so 108,75.
    EXPECT_EQ(at(ofType(all, QStringLiteral("5880"))[0], 89, 98), QStringLiteral("0000010875"));

    // A payer whose credits pass its charges is left out as well.
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = -11 WHERE "
                              "NUMFACT_FACTPAG = ?1"),
               {Variant(number(16))});
    // Changing the credit line to −11 makes A's sum 10 − 11 = −1, still left out, so receipts and
    // invoices stay as before.
    records(write(true));
    EXPECT_EQ(result.recibos, 2);
    EXPECT_EQ(result.facturas, expected);
}

TEST_F(RecibosAgrupadosTest, AContractWithoutReceiptsGivesNone)
{
    // Only D's rows keep the mark for the next run, and D's invoice is wholly covered.
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NIF_PAG <> ?1"), {Variant(kD)});
    EXPECT_TRUE(write(true).isEmpty());
    EXPECT_EQ(result.recibos, 0);
    // Four records were written although no receipt came out.
    EXPECT_EQ(written, 4);
}

} // namespace
