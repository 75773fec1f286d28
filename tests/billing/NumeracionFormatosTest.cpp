/*
 * These tests cover the billing numbering helpers against scripted prompts and, for most of them,
 * a fixture database. The numbering kind picks the document text and the number format. A run's
 * next invoice number is its highest plus one. When that number is already taken elsewhere in the
 * year, a Yes/No box offers the year's next instead. Numbers past 99999 for invoices, or 9999 for
 * per-user numbers, bring an exclamation box naming the limit, and the answer is "-1".
 * ScriptedPrompts fixes each expected box, its style, its title and the answer given.
 */
#include "billing/Facturacion.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Prompts.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace B = billing;
using testsupport::DatabaseFixture;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

TEST(NumeracionFormatos, DocumentTextAndFormatByKind)
{
    struct Case {
        std::int16_t kind;
        const char* document;
        const char* format;
    };
    // Only kind 1 gets "FACT" with four digits, and only kind 3 gets "REC"; every other kind, 0
    // and 7 included, falls to "FAC" with five digits.
    const std::vector<Case> cases = {
        {1, "FACT", "0000"}, {2, "FAC", "00000"}, {3, "REC", "00000"},
        {4, "FAC", "00000"}, {0, "FAC", "00000"}, {7, "FAC", "00000"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(B::TipoDeDocumentoEnNumeracionFacturas(c.kind), QString::fromUtf8(c.document));
        EXPECT_EQ(B::FormatoNumeroEnNumeracionFacturas(c.kind), QString::fromUtf8(c.format));
    }
}

// TARVO on a fixture database.
class SiguientesNumerosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program is tied to the fixture database here and untied in TearDown, so each test
        // starts on a fresh database.
        testsupport::connectProgram(db);
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
    }
    // Run 0001 (kind 2) with invoices 00001..00125 in steps; run 0002 with
    // 00126 and 00310.
    void twoRuns()
    {
        db.addRun({.number = "0001", .numbering = 2});
        db.addRun({.number = "0002", .numbering = 2});
        db.addInvoice({.number = "00001", .run = "0001"});
        db.addInvoice({.number = "00125", .run = "0001"});
        db.addInvoice({.number = "00126", .run = "0002"});
        db.addInvoice({.number = "00310", .run = "0002"});
    }

    DatabaseFixture db;
};

TEST_F(SiguientesNumerosTest, NextInvoiceNumberOfARun)
{
    db.addRun({.number = "0001", .numbering = 1});
    db.addRun({.number = "0002", .numbering = 2});
    db.addRun({.number = "0003", .numbering = 2});
    db.addInvoice({.number = "00007", .run = "0003"});
    struct Case {
        const char* name;
        const char* run;
        const char* expected;
    };
    // Run 0003's highest invoice is 00007, so its next is 00008. Kind 1 still gives five digits,
    // and an unknown run is numbered as kind 0.
    const std::vector<Case> cases = {
        {"kind 1 without invoices, five digits as generated", "0001", "00001"},
        {"kind 2 without invoices", "0002", "00001"},
        {"above the run's highest", "0003", "00008"},
        {"no such run uses kind 0", "0099", "00001"},
    };
    // These prompts hold no expectation, as none of these cases shows a box.
    ScriptedPrompts prompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(B::SiguienteNUMFACT_FACTPAG(testsupport::kCompany, testsupport::kContract, "12", c.run),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(SiguientesNumerosTest, TakenNumberOffersTheYearsNext)
{
    twoRuns();
    const QString question = QStringLiteral(
        "No es posible asignar el siguiente número de factura dentro de la facturación: 00126\r\r"
        "¿Desea asignar el siguiente número de factura en la tabla: 00311?");
    struct Case {
        int answer;
        const char* expected;
    };
    // Run 0001's next, 00126, already belongs to run 0002, so the year's highest, 00310, plus one
    // is offered. Yes takes 00311; No answers "-1".
    for (const Case& c : std::vector<Case>{{platform::mb::Yes, "00311"}, {platform::mb::No, "-1"}}) {
        SCOPED_TRACE(c.expected);
        ScriptedPrompts prompts;
        prompts->expect(question, platform::mb::YesNo + platform::mb::Question, kTitle, c.answer);
        EXPECT_EQ(B::SiguienteNUMFACT_FACTPAG(testsupport::kCompany, testsupport::kContract, "12", "0001"),
                  QString::fromUtf8(c.expected));
    }
}

// Numbers of another width are the same numbers; past 99999 a box names the
// limit and no number is given.
TEST_F(SiguientesNumerosTest, TheYearsNumbersCountAsNumbersAndTheLimitIsNamed)
{
    db.addRun({.number = "0001", .numbering = 1});
    db.addRun({.number = "0002", .numbering = 1});
    db.addRun({.number = "0003", .numbering = 1});
    // "0020" and "00021" count as 20 and 21, so run 0001's next is 21. That number is taken in run
    // 0002, so 22 is offered.
    db.addInvoice({.number = "0020", .run = "0001"});
    db.addInvoice({.number = "00021", .run = "0002"});
    {
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("No es posible asignar el siguiente número de factura dentro de la facturación: "
                                       "00021\r\r¿Desea asignar el siguiente número de factura en la tabla: 00022?"),
                        platform::mb::YesNo + platform::mb::Question, kTitle, platform::mb::Yes);
        EXPECT_EQ(B::SiguienteNUMFACT_FACTPAG(testsupport::kCompany, testsupport::kContract, "12", "0001"), "00022");
    }
    const QString limit = QStringLiteral("No hay números suficientes para esta factura: el siguiente número, 100000, no "
                                         "cabe en las cinco cifras del número de factura (hasta el 99999).");
    {
        SCOPED_TRACE("the run's next");
        // 99999 + 1 = 100000 does not fit five digits: a box names the limit and "-1" comes back.
        db.addInvoice({.number = "99999", .run = "0003"});
        ScriptedPrompts prompts;
        prompts->expect(limit, platform::mb::Exclamation, kTitle, platform::mb::OK);
        EXPECT_EQ(B::SiguienteNUMFACT_FACTPAG(testsupport::kCompany, testsupport::kContract, "12", "0003"), "-1");
    }
    {
        // Run 0001's 21 is still taken, but the year's next would now be 100000, so the limit box
        // appears instead of the Yes/No question.
        SCOPED_TRACE("the year's next, offered for none");
        ScriptedPrompts prompts;
        prompts->expect(limit, platform::mb::Exclamation, kTitle, platform::mb::OK);
        EXPECT_EQ(B::SiguienteNUMFACT_FACTPAG(testsupport::kCompany, testsupport::kContract, "12", "0001"), "-1");
    }
}

TEST_F(SiguientesNumerosTest, NextPerUserNumberAndLineOrder)
{
    db.addRun({});
    // Both per-user numbers belong to invoice 00001, letter U. Invoice 00009 has none, so its next
    // is "0001", while 00001's highest, 4, gives "0005".
    db.addInvoice({.number = "00001", .letter = "U", .userNumber = "0000"});
    db.addInvoice({.number = "00001", .letter = "U", .userNumber = "0004"});
    ScriptedPrompts prompts;
    EXPECT_EQ(B::SiguienteNUMFACTUSU_FACTPAG(testsupport::kCompany, testsupport::kContract, "12", "00009", "U"),
              "0001");
    EXPECT_EQ(B::SiguienteNUMFACTUSU_FACTPAG(testsupport::kCompany, testsupport::kContract, "12", "00001", "U"),
              "0005");
    {
        SCOPED_TRACE("past 9999");
        // 9999 + 1 needs five digits, but the per-user number holds only four.
        db.addInvoice({.number = "00002", .letter = "U", .userNumber = "9999"});
        prompts->expect(QStringLiteral("No hay números suficientes para esta factura: el siguiente número, 10000, no "
                                       "cabe en las cuatro cifras del número de factura de usuario (hasta el 9999)."),
                        platform::mb::Exclamation, kTitle, platform::mb::OK);
        EXPECT_EQ(B::SiguienteNUMFACTUSU_FACTPAG(testsupport::kCompany, testsupport::kContract, "12", "00002", "U"),
                  "-1");
    }

    auto order = [&] {
        return B::SiguienteNumeroDeOrdenDetalleFactura(testsupport::kCompany, testsupport::kContract, "FACT", "12",
                                                      "00001", "U", "0000");
    };
    EXPECT_EQ(order(), 1);
    for (int o : {1, 2, 5})
        db.addInvoiceLine({.number = "00001", .order = o});
    // The line order is the highest plus one, so with orders 1, 2 and 5 the next is 6, and the
    // gaps are not filled.
    EXPECT_EQ(order(), 6);
}

} // namespace
