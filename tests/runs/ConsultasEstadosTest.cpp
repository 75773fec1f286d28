// The state tables behind the bulk state dialogs, read on a fixture
// database: the new invoice states each current state offers, in order, and
// the codes behind the lists' texts.

#include "runs/ConsultasEstados.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <gtest/gtest.h>

namespace {

namespace E = runs::consultasEstados;

// The E:: lookups take no connection of their own, so each test first connects the program to the
// fixture database and disconnects it afterwards.
class ConsultasEstadosTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::connectProgram(db); }
    void TearDown() override { testsupport::disconnectProgram(); }

    // Runs the SQL text a lookup returns and collects LIT_ESTADOFACT in the order the rows come,
    // so the comparisons also check the query's ordering.
    QStringList texts(const QString& sql)
    {
        QStringList out;
        auto rs = db.connection().Execute(sql);
        for (; !rs->isEOF(); rs->MoveNext())
            out << platform::CStr(rs->value(QStringLiteral("LIT_ESTADOFACT")));
        return out;
    }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasEstadosTest, EachCurrentStateOffersItsNewStatesInTheirOrder)
{
    EXPECT_EQ(texts(E::estadosFactura()),
              (QStringList{"PENDIENTE", "EMITIDA", "PRESENTADA", "COBRADA", "VENCIDA"}));
    // A state never offers itself. PENDIENTE offers only EMITIDA, and EMITIDA offers only
    // PENDIENTE and PRESENTADA. An empty current state offers all five.
    const struct {
        QString actual;
        QStringList nuevos;
    } cases[] = {
        {QStringLiteral("PENDIENTE"), {"EMITIDA"}},
        {QStringLiteral("EMITIDA"), {"PENDIENTE", "PRESENTADA"}},
        {QStringLiteral("PRESENTADA"), {"PENDIENTE", "EMITIDA", "COBRADA", "VENCIDA"}},
        {QStringLiteral("COBRADA"), {"PENDIENTE", "EMITIDA", "PRESENTADA", "VENCIDA"}},
        {QStringLiteral("VENCIDA"), {"PENDIENTE", "EMITIDA", "PRESENTADA", "COBRADA"}},
        {QString(), {"PENDIENTE", "EMITIDA", "PRESENTADA", "COBRADA", "VENCIDA"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(E::estadosFinDe(c.actual)), c.nuevos) << c.actual.toStdString();
}

TEST_F(ConsultasEstadosTest, AStateTextGivesItsCode)
{
    // Invoice and receipt texts differ: "EMITIDA" has only an invoice code and "EMITIDO" only a
    // receipt code. A text with no code gives Null for the invoice and an empty text for the
    // receipt.
    const struct {
        QString texto;
        QString factura; // "" for Null
        QString recibo;
    } cases[] = {
        {QStringLiteral("PENDIENTE"), QStringLiteral("PE"), QStringLiteral("PE")},
        {QStringLiteral("EMITIDA"), QStringLiteral("EM"), QString()},
        {QStringLiteral("EMITIDO"), QString(), QStringLiteral("EM")},
        {QStringLiteral("DEVUELTO 3ª O MAS"), QString(), QStringLiteral("D3")},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto.toStdString());
        const platform::Variant factura = E::codigoEstadoFactura(c.texto);
        // The invoice code comes back as a Variant, so Null is turned into "" to compare it with
        // the expected text.
        EXPECT_EQ(factura.isNull() ? QString() : platform::CStr(factura), c.factura);
        EXPECT_EQ(E::codigoEstadoRecibo(c.texto), c.recibo);
    }
}

} // namespace
