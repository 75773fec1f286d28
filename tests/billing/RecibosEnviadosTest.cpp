// Receipts already sent to the bank: which receipt states count, which
// steps need the question, how many the criterion finds, and the question
// before changing or deleting what the bank has charged.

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
    for (const char* estado : {"EM", "PR", "CO", "D1", "D2", "D3", "R1", "R2", "R3"})
        EXPECT_TRUE(R::enviado(QString::fromLatin1(estado))) << estado;
    for (const char* estado : {"NR", "PE", "AN", "", "em"})
        EXPECT_FALSE(R::enviado(QString::fromLatin1(estado))) << estado;

    testsupport::DatabaseFixture db;
    testsupport::connectProgram(db);
    const std::pair<const char*, const char*> facturas[] = {
        {"00001", "EM"}, {"00002", "PE"}, {"00003", "D1"}, {"00004", "CO"}, {"00005", "R3"}};
    for (const auto& [numero, recibo] : facturas)
        db.addInvoice({.number = QString::fromLatin1(numero), .receiptState = QString::fromLatin1(recibo)});
    db.addRun({.number = QStringLiteral("0002")});
    db.addInvoice({.number = QStringLiteral("00006"), .run = QStringLiteral("0002"), .receiptState = "EM"});
    EXPECT_EQ(R::cuenta(QStringLiteral("NUM_FACT = '0001'")), 4);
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

// From-state × to-state × what else changes → asked or not. Asked where a
// receipt the bank holds a charge for could be charged again, or where what
// an invoice sent to the bank charged changes; not for routine steps.
TEST(RecibosEnviados, WhichStepsAreAsked)
{
    struct Case {
        const char* antes;
        const char* despues;
        bool marcaAntes, marcaDespues;
        bool cargado, clave;
        bool pregunta;
    };
    const Case cases[] = {
        // Back to pending: asked for a receipt charged or collected.
        {"CO", "PE", false, false, false, false, true},
        {"EM", "PE", false, false, false, false, true},
        {"PR", "PE", false, false, false, false, true},
        {"R2", "PE", true, true, false, false, true},
        {"D1", "PE", false, false, false, false, false}, // a return is chargeable already
        {"PE", "PE", true, true, false, false, false},
        {"NR", "PE", false, false, false, false, false},
        {"AN", "PE", false, false, false, false, false},
        // Routine steps: presented, collected, returns recorded, presented again.
        {"EM", "CO", false, false, false, false, false},
        {"EM", "PR", false, false, false, false, false},
        {"EM", "D1", false, false, false, false, false},
        {"CO", "D1", false, false, false, false, false},
        {"R1", "D2", false, false, false, false, false},
        {"D1", "D1", false, false, false, false, false},
        {"D1", "R1", true, false, false, false, false},
        {"D1", "D1", false, true, false, false, false},
        {"D3", "D3", false, true, false, false, false},
        {"PE", "PE", false, true, false, false, false},
        {"EM", "NR", false, false, false, false, false},
        {"CO", "AN", false, false, false, false, false},
        // The mark set on a receipt the bank holds a charge for.
        {"CO", "CO", false, true, false, false, true},
        {"EM", "EM", false, true, false, false, true},
        {"R1", "R1", false, true, false, false, true},
        {"D1", "CO", false, true, false, false, true},
        {"CO", "D1", false, true, false, false, false},
        {"CO", "CO", true, true, false, false, false},
        {"EM", "EM", true, false, false, false, false},
        // Amounts, lines, issue date or payment form: any receipt sent.
        {"EM", "EM", false, false, true, false, true},
        {"CO", "CO", false, false, true, false, true},
        {"D2", "D2", false, false, true, false, true},
        {"R3", "R3", false, false, true, false, true},
        {"PE", "PE", false, false, true, false, false},
        {"NR", "NR", false, false, true, false, false},
        {"PE", "EM", false, false, true, false, false},
        // Deleted or renumbered.
        {"CO", "CO", false, false, false, true, true},
        {"D1", "D1", false, false, false, true, true},
        {"PR", "PR", false, false, false, true, true},
        {"PE", "PE", false, false, false, true, false},
        {"AN", "AN", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.antes) + " -> " + c.despues + " mark " + (c.marcaAntes ? "1" : "0") + "->" +
                     (c.marcaDespues ? "1" : "0") + (c.cargado ? " charged" : "") + (c.clave ? " key" : ""));
        EXPECT_EQ(R::preguntar({.reciboAntes = QString::fromLatin1(c.antes),
                                .reciboDespues = QString::fromLatin1(c.despues),
                                .marcaAntes = c.marcaAntes,
                                .marcaDespues = c.marcaDespues,
                                .cambiaLoCargado = c.cargado,
                                .eliminaORenumera = c.clave}),
                  c.pregunta);
    }
}

// One invoice's receipt state set by hand in its window: also asked when a
// receipt the bank holds a charge for is set to a state that says it was
// never sent; the bulk change keeps the rule above.
TEST(RecibosEnviados, WhichReceiptStatesSetByHandInTheInvoiceAreAsked)
{
    const struct {
        const char* antes;
        const char* despues;
        bool pregunta;
    } cases[] = {
        {"EM", "AN", true},  {"PR", "NR", true},  {"CO", "AN", true},  {"R2", "AN", true}, {"EM", "", true},
        {"EM", "PE", true},  {"D1", "AN", false}, {"D3", "NR", false}, {"EM", "CO", false}, {"EM", "D1", false},
        {"D1", "R1", false}, {"CO", "EM", false}, {"PE", "AN", false}, {"NR", "AN", false}, {"AN", "PE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.antes) + " -> " + c.despues);
        const R::Cambio cambio{.reciboAntes = QString::fromLatin1(c.antes),
                               .reciboDespues = QString::fromLatin1(c.despues)};
        EXPECT_EQ(R::preguntarEnLaFactura(cambio), c.pregunta);
    }
    EXPECT_FALSE(R::preguntar({.reciboAntes = QStringLiteral("EM"), .reciboDespues = QStringLiteral("AN")}));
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
    // Renumbering names what changes: the bank file's numbers.
    EXPECT_EQ(R::pregunta(4, R::Operacion::Renumerar),
              "¡Atención! Facturas de esta facturación cuyo recibo ya se ha enviado al banco y que recibirán un "
              "número nuevo: 4.\rEl fichero del banco nombra cada recibo con el número que su factura tiene ahora; "
              "tras renumerar, ese número nombrará otra factura o ninguna.\r\r¿Desea renumerar las facturas de todas "
              "maneras?");
    EXPECT_TRUE(R::pregunta(1, R::Operacion::EliminarYRenumerar)
                    .endsWith("\r\r¿Desea eliminar la factura y renumerar las restantes de todas maneras?"));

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
