// The billing-run window's reads and deletes on a fixture database: the
// contract's object, the criterion of the run's receipts sent to the bank,
// a payer invoice added by hand, and one deleted by its key.

#include "runs/AltaFacturaPagador.h"
#include "runs/ConsultasFacturacion.h"

#include "billing/RecibosEnviados.h"
#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

namespace F = runs::consultasFacturacion;

// Connects the program to the fixture database because the F:: functions that take no connection
// run against it.
class ConsultasFacturacionTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::connectProgram(db); }
    void TearDown() override { testsupport::disconnectProgram(); }

    // The key of the payer invoice with that number, read as the list holds it.
    F::ClaveFacturaPagador claveDe(const QString& numero)
    {
        // Filters only by number, so it is called only with numbers that are unique in the data at
        // that point; the key is built from the row the recordset is on.
        auto rs = db.connection().Execute(
            QStringLiteral("SELECT * FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG='%1'").arg(numero));
        return F::claveFacturaPagador(*rs);
    }

    QStringList numeros()
    {
        QStringList out;
        auto rs = db.connection().Execute(
            QStringLiteral("SELECT NUMFACT_FACTPAG, LETRA_FACTPAG FROM FACTURAS_PAGADORES ORDER BY NUMFACT_FACTPAG, "
                           "LETRA_FACTPAG"));
        // Joins number and letter as one text; the ORDER BY puts letter "A" before "U" for the
        // same number.
        for (; !rs->isEOF(); rs->MoveNext())
            out << platform::CStr(rs->value(0)) + platform::CStr(rs->value(1));
        return out;
    }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasFacturacionTest, TheContractsObjectOrNullWhenThereIsNone)
{
    // The default contract carries the object "COMEDOR ESCOLAR"; a second one has an apostrophe in
    // its object.
    db.addContract({});
    db.addContract({.code = QStringLiteral("C0002"), .object = QStringLiteral("TRANSPORTE D'ALUMNOS")});
    const struct {
        QString empresa;
        QString contrato;
        QString objeto; // "" for Null
    } cases[] = {
        {testsupport::kCompany, testsupport::kContract, QStringLiteral("COMEDOR ESCOLAR")},
        {testsupport::kCompany, QStringLiteral("C0002"), QStringLiteral("TRANSPORTE D'ALUMNOS")},
        {testsupport::kCompany, QStringLiteral("C0009"), QString()},
        {QStringLiteral("E'1"), testsupport::kContract, QString()},
        {QString(), QString(), QString()},
    };
    // An unknown contract, a company with a quote and empty codes all give Null rather than an
    // error.
    for (const auto& c : cases) {
        const platform::Variant objeto = F::objetoContrato(c.empresa, c.contrato);
        EXPECT_EQ(objeto.isNull() ? QString() : platform::CStr(objeto), c.objeto)
            << c.empresa.toStdString() << "/" << c.contrato.toStdString();
    }
}

TEST_F(ConsultasFacturacionTest, TheRunsSentReceiptsAreCountedOnItsCriterion)
{
    EXPECT_EQ(F::criterioRecibosEnviados(QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"),
                                         QStringLiteral("0001")),
              "COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND ANYO_FACTPAG = '12' AND NUM_FACT = '0001'");
    // Quotes are doubled, as E'1 becomes 'E''1', and empty values still produce a condition, = ''.
    EXPECT_EQ(F::criterioRecibosEnviados(QStringLiteral("E'1"), QString(), QString(), QString()),
              "COD_EMPRESA = 'E''1' AND COD_CTO = '' AND ANYO_FACTPAG = '' AND NUM_FACT = ''");

    db.addRun({});
    db.addRun({.number = QStringLiteral("0002")});
    db.addInvoice({.number = QStringLiteral("00001"), .receiptState = QStringLiteral("EM")});
    db.addInvoice({.number = QStringLiteral("00002"), .receiptState = QStringLiteral("D1")});
    db.addInvoice({.number = QStringLiteral("00003"), .receiptState = QStringLiteral("PE")});
    db.addInvoice({.number = QStringLiteral("00004"), .run = QStringLiteral("0002"), .receiptState = QStringLiteral("PR")});
    // Run 0001 counts EM and D1 but not PE, giving 2. Run 0002's PR gives 1, and year 13 has no
    // run, giving 0.
    const struct {
        QString anyo;
        QString numero;
        int enviados;
    } cases[] = {
        {QStringLiteral("12"), QStringLiteral("0001"), 2},
        {QStringLiteral("12"), QStringLiteral("0002"), 1},
        {QStringLiteral("13"), QStringLiteral("0001"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(billing::RecibosEnviados::cuenta(F::criterioRecibosEnviados(
                      testsupport::kCompany, testsupport::kContract, c.anyo, c.numero)),
                  c.enviados)
            << c.anyo.toStdString() << "/" << c.numero.toStdString();

    // A stored contract code holding a quote finds its own run's receipts.
    db.addContract({.code = QStringLiteral("C'9")});
    db.addRun({.contract = QStringLiteral("C'9")});
    db.addInvoice({.contract = QStringLiteral("C'9"), .number = QStringLiteral("00005"),
                   .receiptState = QStringLiteral("EM")});
    // The quote in C'9 is doubled in the criterion, which then matches the stored 'C'9' row.
    EXPECT_EQ(billing::RecibosEnviados::cuenta(F::criterioRecibosEnviados(testsupport::kCompany, QStringLiteral("C'9"),
                                                                          QStringLiteral("12"), QStringLiteral("0001"))),
              1);
}

TEST_F(ConsultasFacturacionTest, AnInvoiceIsDeletedByItsWholeKey)
{
    // The data holds two invoices numbered 00001 that differ only in letter, one invoice with user
    // number 0001, and 00003 under another contract.
    db.addRun({});
    db.addInvoice({.number = QStringLiteral("00001")});
    db.addInvoice({.number = QStringLiteral("00001"), .letter = QStringLiteral("A")});
    db.addInvoice({.number = QStringLiteral("00002"), .userNumber = QStringLiteral("0001")});
    db.addContract({.code = QStringLiteral("C0002")});
    db.addRun({.contract = QStringLiteral("C0002")});
    db.addInvoice({.contract = QStringLiteral("C0002"), .number = QStringLiteral("00003")});

    const F::ClaveFacturaPagador clave = claveDe(QStringLiteral("00002"));
    // The delete names all seven key columns; 'FACT' and 'U' are the fixture's defaults.
    EXPECT_EQ(F::borradoFacturaPagador(clave),
              "DELETE FROM FACTURAS_PAGADORES WHERE COD_EMPRESA='E01' AND COD_CTO='C0001' AND TFACT_FACTPAG='FACT' "
              "AND ANYO_FACTPAG='12' AND NUMFACT_FACTPAG='00002' AND LETRA_FACTPAG='U' AND NUMFACTUSU_FACTPAG='0001'");
    // Only 00002 goes, even though the other rows share company, contract and year.
    F::borraFacturaPagador(db.connection(), clave);
    EXPECT_EQ(numeros(), (QStringList{"00001A", "00001U", "00003U"}));

    // The same number under another letter or contract stays.
    F::ClaveFacturaPagador otra = claveDe(QStringLiteral("00003"));
    // Moving the key to contract C0001 matches no row, because 00003 exists only under C0002.
    otra.contrato = testsupport::kContract;
    F::borraFacturaPagador(db.connection(), otra);
    EXPECT_EQ(numeros(), (QStringList{"00001A", "00001U", "00003U"}));
    // With letter A and the stored user number 0000 only 00001A matches, and 00001U stays.
    F::ClaveFacturaPagador conLetra = clave;
    conLetra.numero = QStringLiteral("00001");
    conLetra.numeroUsuario = QStringLiteral("0000");
    conLetra.letra = QStringLiteral("A");
    F::borraFacturaPagador(db.connection(), conLetra);
    EXPECT_EQ(numeros(), (QStringList{"00001U", "00003U"}));
}

TEST_F(ConsultasFacturacionTest, AnInvoiceAddedByHandIsInsertedOrLeavesItsErrorOnTheConnection)
{
    db.addRun({});
    db.addUser({});
    runs::FacturaNueva f;
    f.empresa = testsupport::kCompany;
    f.contrato = testsupport::kContract;
    f.tipoDocumento = QStringLiteral("FACT");
    f.anyo = QStringLiteral("12");
    f.numero = {QStringLiteral("00007"), QStringLiteral("U"), QStringLiteral("0000")};
    f.numFacturacion = QStringLiteral("0001");
    f.codUsuario = 10001;
    f.usuario.nif = testsupport::kPayer;
    f.usuario.formaPago = QStringLiteral("AC");
    f.fechaEmision = platform::DateValue(QDate(2012, 2, 1));
    f.tipoIva = 7;

    platform::db::Connection& cn = db.connection();
    // Payment form AC leaves the receipt pending ('PE'), as in the statement test.
    runs::insertaFactura(cn, f);
    EXPECT_EQ(cn.Errors().Count(), 0);
    EXPECT_EQ(numeros(), (QStringList{"00007U"}));
    EXPECT_EQ(platform::CStr(db.scalar(QStringLiteral("SELECT ESTRECIBO_FACTPAG FROM FACTURAS_PAGADORES"))), "PE");

    // The same key again fails without throwing; the error stays for the window.
    EXPECT_NO_THROW(runs::insertaFactura(cn, f));
    EXPECT_GT(cn.Errors().Count(), 0);
    EXPECT_EQ(numeros(), (QStringList{"00007U"}));
    // The next insert starts with the errors cleared.
    f.numero.numero = QStringLiteral("00008");
    // The earlier error is not carried over, because each insert clears the connection's errors
    // before it runs.
    runs::insertaFactura(cn, f);
    EXPECT_EQ(cn.Errors().Count(), 0);
    EXPECT_EQ(numeros(), (QStringList{"00007U", "00008U"}));
}

} // namespace
