// What PideNumFacturacion asks its dialog and how it hands the answers back,
// with the dialog step replaced.

#include "billing/PideNumFacturacion.h"

#include "app/Globales.h"

#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>
#include <optional>

namespace B = billing;
namespace G = app::Globales;

namespace {

// Working state is reset before and after each test, and TearDown also empties the dialog hook so
// no later test runs this test's lambda.
class PideNumFacturacionTest : public ::testing::Test {
public:
    void SetUp() override { G::ResetWorkingState(); }
    void TearDown() override
    {
        B::setDialogoNumeracion({});
        G::ResetWorkingState();
    }
};

TEST_F(PideNumFacturacionTest, RequestByNumberingKind)
{
    // For kinds 1 to 4 the dialog is shown. Kind 1 passes the numbers as given, while kinds 2 to 4
    // pass them with five digits: "0001" becomes "00001" and "0002" becomes "00002". Kinds 0, 5, 7
    // and -1 show no dialog.
    struct Case {
        std::int16_t kind;
        bool shown;
        QString number;     // as the dialog gets it
        QString userNumber; // as the dialog gets it
    };
    const std::vector<Case> cases = {
        {1, true, "0001", "0002"},
        {2, true, "00001", "00002"},
        {3, true, "00001", "00002"},
        {4, true, "00001", "00002"},
        {0, false, {}, {}},
        {5, false, {}, {}},
        {7, false, {}, {}},
        {-1, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ScriptedPrompts prompts;
        std::optional<B::PeticionNumeracion> seen;
        // The hook records the request and answers year "13" with the numbers it was given, so the
        // returned record shows what went through the dialog.
        B::setDialogoNumeracion([&](const B::PeticionNumeracion& p) {
            seen = p;
            // Answers left by an earlier call are gone before the dialog.
            EXPECT_TRUE(G::AnyoFacturaSeleccionado.isEmpty());
            EXPECT_TRUE(G::NumFacturaSeleccionado.isEmpty());
            EXPECT_TRUE(G::NumFacturaUsuarioSeleccionado.isEmpty());
            G::AnyoFacturaSeleccionado = "13";
            G::NumFacturaSeleccionado = p.numFactura;
            G::NumFacturaUsuarioSeleccionado = p.numFacturaUsuario;
        });
        // Stale answers planted before the call; the checks inside the hook prove the call empties
        // them before showing the dialog.
        G::AnyoFacturaSeleccionado = "99";
        G::NumFacturaSeleccionado = "9999";
        G::NumFacturaUsuarioSeleccionado = "9999";

        // Every argument is a named variable so that after the call the test can compare them with
        // what went in.
        QString run = "0004";
        std::int16_t kind = c.kind;
        QString contract = "C0001";
        QString year = "12";
        QString document = "FAC";
        std::int32_t userKind = 2;
        QString caption = "Generación";
        QString number = "0001";
        QString userNumber = "0002";
        bool hide = true;
        // The run number "0004" and document "FAC" come back unchanged in the record whether or
        // not the dialog ran.
        const B::RegistroNumeracion r = B::PideNumFacturacion(run, kind, contract, year, document, userKind, caption,
                                                               number, userNumber, hide);

        ASSERT_EQ(seen.has_value(), c.shown);
        if (c.shown) {
            EXPECT_EQ(seen->tipoNumFact, c.kind);
            EXPECT_EQ(seen->codContrato, "C0001");
            EXPECT_EQ(seen->anyo, "12");
            EXPECT_EQ(seen->tipoDocumento, "FAC");
            EXPECT_EQ(seen->tipoNumFactUsuarios, 2);
            EXPECT_EQ(seen->titulo, "Generación");
            EXPECT_EQ(seen->numFactura, c.number);
            EXPECT_EQ(seen->numFacturaUsuario, c.userNumber);
            EXPECT_TRUE(seen->ocultarNumFactura);
        }
        // A kind without a dialog comes back with empty year and numbers.
        EXPECT_EQ(r.Anyo, c.shown ? "13" : "");
        EXPECT_EQ(r.NumFacturaCli, c.number);
        EXPECT_EQ(r.NumFacturaUsu, c.userNumber);
        EXPECT_EQ(r.NumFacturacion, "0004");
        EXPECT_EQ(r.TipoDocumento, "FAC");
        // The globals are empty again after the call for every kind, including those that showed a
        // dialog and set them to "13" and the numbers.
        EXPECT_TRUE(G::AnyoFacturaSeleccionado.isEmpty());
        EXPECT_TRUE(G::NumFacturaSeleccionado.isEmpty());
        EXPECT_TRUE(G::NumFacturaUsuarioSeleccionado.isEmpty());
        // The arguments are the caller's own and stay as they were.
        EXPECT_EQ(number, "0001");
        EXPECT_EQ(userNumber, "0002");
    }
}

} // namespace
