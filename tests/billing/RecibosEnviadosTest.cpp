// Receipts already sent to the bank: which receipt states count, how many
// the criterion finds, and the question before changing or deleting what
// the bank has charged.

#include "billing/RecibosEnviados.h"

#include "platform/Prompts.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {

namespace mb = platform::mb;
namespace R = billing::RecibosEnviados;

const QString kTitle = QStringLiteral("Gestión de Facturación");

TEST(RecibosEnviados, OnlyReceiptsThatWentIntoABankFileCount)
{
    for (const char* estado : {"EM", "PR", "D1", "D2", "D3", "R1", "R2", "R3"})
        EXPECT_TRUE(R::enviado(QString::fromLatin1(estado))) << estado;
    for (const char* estado : {"NR", "PE", "CO", "AN", "", "em"})
        EXPECT_FALSE(R::enviado(QString::fromLatin1(estado))) << estado;

    testsupport::DatabaseFixture db;
    testsupport::connectProgram(db);
    const std::pair<const char*, const char*> facturas[] = {
        {"00001", "EM"}, {"00002", "PE"}, {"00003", "D1"}, {"00004", "CO"}, {"00005", "R3"}};
    for (const auto& [numero, recibo] : facturas)
        db.addInvoice({.number = QString::fromLatin1(numero), .receiptState = QString::fromLatin1(recibo)});
    db.addRun({.number = QStringLiteral("0002")});
    db.addInvoice({.number = QStringLiteral("00006"), .run = QStringLiteral("0002"), .receiptState = "EM"});
    EXPECT_EQ(R::cuenta(QStringLiteral("NUM_FACT = '0001'")), 3);
    EXPECT_EQ(R::cuenta(R::criterioFactura(QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("FACT"),
                                           QStringLiteral("12"), QStringLiteral("00003"), QStringLiteral("U"),
                                           QStringLiteral("0000"))),
              1);
    EXPECT_EQ(R::cuenta(R::criterioFactura(QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("FACT"),
                                           QStringLiteral("12"), QStringLiteral("00002"), QStringLiteral("U"),
                                           QStringLiteral("0000"))),
              0);
    // A quote in a code stays inside its text, quoted once: a stored code
    // holding one finds its own sent receipt and no other.
    EXPECT_EQ(R::cuenta(R::criterioFactura(QStringLiteral("E'1"), QStringLiteral("C0001"), QStringLiteral("FACT"),
                                           QStringLiteral("12"), QStringLiteral("00003"), QStringLiteral("U"),
                                           QStringLiteral("0000"))),
              0);
    db.addInvoice({.contract = QStringLiteral("C'9"), .number = QStringLiteral("00007"), .receiptState = "EM"});
    EXPECT_EQ(R::cuenta(R::criterioFactura(QStringLiteral("E01"), QStringLiteral("C'9"), QStringLiteral("FACT"),
                                           QStringLiteral("12"), QStringLiteral("00007"), QStringLiteral("U"),
                                           QStringLiteral("0000"))),
              1);
    testsupport::disconnectProgram();
}

TEST(RecibosEnviados, TheQuestionSaysHowManyAndThatTheBankHasCharged)
{
    EXPECT_EQ(R::pregunta(1, R::Operacion::CambiarFactura),
              "¡Atención! Recibos de esta factura que ya se han enviado al banco: 1.\r"
              "El banco ya ha cargado su importe al pagador.\r"
              "Si cambia los importes, el IVA, el tipo o los detalles de la factura, ya no coincidirá con lo "
              "cargado.\r\r¿Desea continuar de todas maneras?");
    EXPECT_EQ(R::pregunta(1, R::Operacion::EliminarFactura),
              "¡Atención! Recibos de esta factura que ya se han enviado al banco: 1.\r"
              "El banco ya ha cargado su importe al pagador.\r"
              "Si elimina la factura, ese cargo quedará sin factura.\r\r¿Desea eliminar la factura de todas maneras?");
    EXPECT_EQ(R::pregunta(3, R::Operacion::EliminarFacturas),
              "¡Atención! Recibos de esta facturación que ya se han enviado al banco: 3.\r"
              "El banco ya ha cargado su importe a los pagadores.\r"
              "Si elimina las facturas, esos cargos quedarán sin factura y sus números podrán volver a emitirse."
              "\r\r¿Desea eliminar las facturas de todas maneras?");
    EXPECT_EQ(R::pregunta(2, R::Operacion::EliminarFacturacion),
              "¡Atención! Recibos de esta facturación que ya se han enviado al banco: 2.\r"
              "El banco ya ha cargado su importe a los pagadores.\r"
              "Si elimina la facturación, esos cargos quedarán sin factura y sus números podrán volver a emitirse."
              "\r\r¿Desea eliminar la facturación de todas maneras?");

    // Nothing sent: nothing asked. Otherwise No is the default and the answer.
    ScriptedPrompts prompts;
    EXPECT_TRUE(R::confirma(0, R::Operacion::EliminarFacturacion));
    for (int respuesta : {mb::No, mb::Yes}) {
        prompts->expect(R::pregunta(2, R::Operacion::EliminarFacturas), mb::YesNo | mb::Exclamation | mb::DefaultButton2,
                        kTitle, respuesta);
        EXPECT_EQ(R::confirma(2, R::Operacion::EliminarFacturas), respuesta == mb::Yes);
    }
}

} // namespace
