// What OK of the change-of-payer dialog decides, and the payer's name, on a
// fixture database without the dialog: the current NIF, a payer of the
// contract, one of another contract only, nothing typed, and typed quotes.

#include "users/CambioPagador.h"

#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <gtest/gtest.h>

namespace {

using testsupport::kCompany;
using testsupport::kContract;
using testsupport::kPayer;
using Decision = users::CambioPagador::Decision;

const QString kOther = QStringLiteral("22222222J");
const QString kElsewhere = QStringLiteral("33333333P"); // a payer of another contract only

class CambioPagadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::connectProgram(db);
        app::DataEnv::openTARVO();
        db.addPayer({});
        db.addPayer({.nif = kOther, .surname1 = QStringLiteral("RUIZ"), .surname2 = {}, .name = QStringLiteral("LUIS")});
        db.addContract({.code = QStringLiteral("C0002")});
        db.addPayer({.contract = QStringLiteral("C0002"), .nif = kElsewhere});
    }
    void TearDown() override { testsupport::disconnectProgram(); }

    testsupport::DatabaseFixture db;
};

TEST_F(CambioPagadorTest, TheTypedNifDecidesAndNamesThePayerOfTheContract)
{
    const users::CambioPagador cambio(kCompany, kContract, kPayer);
    const struct {
        QString nif;
        Decision decision;
        QString nombre;
    } cases[] = {
        {{}, Decision::Vacio, {}},
        {kPayer, Decision::Identicos, QStringLiteral("PÉREZ GIL, ANA")},
        {kOther, Decision::Existente, QStringLiteral("RUIZ, LUIS")},
        // The same NIF in small letters is no longer the current one, yet the
        // database finds its payer.
        {QStringLiteral("12345678z"), Decision::Existente, QStringLiteral("PÉREZ GIL, ANA")},
        {kElsewhere, Decision::Desconocido, {}},
        {QStringLiteral("1234'5678Z"), Decision::Desconocido, {}},
        {QStringLiteral("' OR ''='"), Decision::Desconocido, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nif.toStdString());
        EXPECT_EQ(cambio.decide(c.nif), c.decision);
        EXPECT_EQ(cambio.nombreDe(c.nif), c.nombre);
    }
    // Another contract's dialog knows its own payer only.
    const users::CambioPagador otro(kCompany, QStringLiteral("C0002"), kElsewhere);
    EXPECT_EQ(otro.decide(kPayer), Decision::Desconocido);
    EXPECT_EQ(otro.nombreDe(kElsewhere), "PÉREZ GIL, ANA");
}

} // namespace
