#include "shell/OpcionesListas.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace op = shell::opciones;
using platform::Variant;
using testsupport::ClientRow;
using testsupport::ContractRow;

namespace {

class OptionsListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::connectProgram(db);

        db.addCompany(QStringLiteral("E01"), QStringLiteral("NORTE"));
        db.addCompany(QStringLiteral("E02"), QStringLiteral("ESTE"));
        db.addClient({.company = "E01", .nif = "B00000002", .name = "ZETA"});
        db.addClient({.company = "E01", .nif = "A00000001", .name = "ALFA"});
        db.addClient({.company = "E02", .nif = "C00000003", .name = "OTRO"});
        db.addContract({.company = "E01", .client = "A00000001", .code = "C0002", .object = "LIMPIEZA"});
        db.addContract({.company = "E01", .client = "A00000001", .code = "C0001", .object = "COMEDOR"});
        db.addContract({.company = "E01", .client = "B00000002", .code = "C0003", .object = "AGUA"});
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
    }

    static std::vector<QString> column(const op::Filas& filas, size_t c)
    {
        std::vector<QString> out;
        for (const auto& fila : filas)
            out.push_back(platform::CStr(fila.at(c)));
        return out;
    }

    testsupport::DatabaseFixture db;
    ScriptedPrompts prompts;
};

TEST_F(OptionsListsTest, ListsHoldTheirColumnsInNameOrder)
{
    const op::Filas empresas = op::filasDe(op::consultaEmpresas());
    EXPECT_EQ(column(empresas, 0), (std::vector<QString>{"E02", "E01"}));
    EXPECT_EQ(column(empresas, 1), (std::vector<QString>{"ESTE", "NORTE"}));

    const op::Filas clientes = op::filasDe(*op::consultaClientes(QStringLiteral("E01")));
    ASSERT_EQ(clientes.size(), 2u);
    EXPECT_EQ(clientes[0].size(), 3u);
    EXPECT_EQ(column(clientes, 1), (std::vector<QString>{"A00000001", "B00000002"}));
    EXPECT_EQ(column(clientes, 2), (std::vector<QString>{"ALFA", "ZETA"}));

    const op::Filas contratos =
        op::filasDe(*op::consultaContratos(QStringLiteral("E01"), QStringLiteral("A00000001")));
    ASSERT_EQ(contratos.size(), 2u);
    EXPECT_EQ(contratos[0].size(), 4u);
    EXPECT_EQ(column(contratos, 2), (std::vector<QString>{"C0001", "C0002"}));
    EXPECT_EQ(column(contratos, 3), (std::vector<QString>{"COMEDOR", "LIMPIEZA"}));
    // The connection was opened for the lists and stays open.
    EXPECT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateOpen);
}

TEST_F(OptionsListsTest, EmptyArgumentsGiveNoQueryAndQuotesStayValues)
{
    EXPECT_FALSE(op::consultaClientes(QString()).has_value());
    EXPECT_FALSE(op::consultaContratos(QString(), QStringLiteral("A00000001")).has_value());
    EXPECT_FALSE(op::consultaContratos(QStringLiteral("E01"), QString()).has_value());

    // A quote in a value neither breaks the statement nor widens it.
    for (const QString& hostil : {QStringLiteral("E01' OR '1'='1"), QStringLiteral("O'B")}) {
        SCOPED_TRACE(hostil.toStdString());
        EXPECT_TRUE(op::filasDe(*op::consultaClientes(hostil)).empty());
        EXPECT_TRUE(op::filasDe(*op::consultaContratos(QStringLiteral("E01"), hostil)).empty());
        EXPECT_TRUE(platform::IsNull(op::valorDe(op::consultaNombreCliente(hostil, hostil))));
    }
}

TEST_F(OptionsListsTest, LookupsGiveTheNameOrNull)
{
    EXPECT_EQ(op::valorDe(op::consultaNombreCliente(QStringLiteral("E01"), QStringLiteral("B00000002"))),
              Variant(QStringLiteral("ZETA")));
    EXPECT_TRUE(platform::IsNull(
        op::valorDe(op::consultaNombreCliente(QStringLiteral("E02"), QStringLiteral("B00000002")))));
    EXPECT_EQ(op::valorDe(op::consultaObjetoContrato(QStringLiteral("E01"), QStringLiteral("A00000001"),
                                                     QStringLiteral("C0002"))),
              Variant(QStringLiteral("LIMPIEZA")));
    EXPECT_TRUE(platform::IsNull(op::valorDe(
        op::consultaObjetoContrato(QStringLiteral("E01"), QStringLiteral("B00000002"), QStringLiteral("C0002")))));
    EXPECT_EQ(platform::CStr(op::valorDe(op::consultaNombreProvincia(28))), QStringLiteral("MADRID"));
    EXPECT_TRUE(platform::IsNull(op::valorDe(op::consultaNombreProvincia(99))));
}

TEST_F(OptionsListsTest, MunicipalitiesOfAProvinceBeginWithOneEmptyRow)
{
    platform::db::DataControl control;
    control.setConnectionString(db.connectionString());
    control.setRecordSource(op::fuenteMunicipios(28));
    control.Refresh();
    auto rs = control.Recordset();
    ASSERT_TRUE(rs);
    ASSERT_GT(rs->RecordCount(), 1);
    rs->MoveFirst();
    EXPECT_EQ(platform::CStr(rs->Fields(QStringLiteral("NOMBRE_MUNICIPIO")).Value()), QString());
    EXPECT_EQ(platform::CStr(rs->Fields(QStringLiteral("COD_MUNICIPIO")).Value()), QString());
    int empty = 0;
    bool madrid = false;
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString name = platform::CStr(rs->Fields(QStringLiteral("NOMBRE_MUNICIPIO")).Value());
        empty += name.isEmpty();
        madrid = madrid || name == QStringLiteral("MADRID");
        EXPECT_NE(name, QStringLiteral("BARCELONA"));
    }
    EXPECT_EQ(empty, 1);
    EXPECT_TRUE(madrid);
}

} // namespace
