// What settling a half-done remittance does with its file and each of its
// receipts, from what its record, the database and the folder say.

#include "invoices/DecisionRemesa.h"

#include <gtest/gtest.h>

using namespace invoices::Recibos;

namespace {

using Estado = ReciboEnCurso::Estado;
// One-letter names for the receipt destinations keep each expected vector in the table on one
// line.
constexpr auto E = DestinoRecibo::EnElFichero;
constexpr auto D = DestinoRecibo::Devuelto;
constexpr auto C = DestinoRecibo::ComoEsta;

// Builds a receipt in state Marcado from a current record. Passing comoElFichero false makes its
// charge no longer match the file, as in the cases of a corrected line or another account.
ReciboEnCurso marcado(std::int64_t centimos, bool comoElFichero = true)
{
    return {Estado::Marcado, true, comoElFichero, centimos};
}
ReciboEnCurso fuera(Estado estado, std::int64_t centimos) { return {estado, true, false, centimos}; }
// Builds a receipt whose second and third fields are false and whose amount is zero. The cases
// call such a record one of an earlier build, and its amount adds nothing to either total.
ReciboEnCurso deAntes(Estado estado) { return {estado, false, false, 0}; }

// Going by the case texts, the first flag tells whether the file is whole and the second whether
// it already has its final name.
constexpr FicherosEnCurso kEntero{true, false};
constexpr FicherosEnCurso kNombrado{true, true};
constexpr FicherosEnCurso kIncompleto{false, false};

struct Caso {
    const char* what;
    std::vector<ReciboEnCurso> recibos;
    FicherosEnCurso ficheros;
    DestinoFichero fichero;
    std::vector<DestinoRecibo> destinos;
    std::int64_t centimosDevueltos;
    std::int64_t centimosComoEstan;
};

// Each case sums the cents of the receipts sent to Devuelto and of those left ComoEsta. In "one
// receipt freed by hand", the two marked receipts go to Devuelto (9600 + 500 = 10100) and the
// freed one stays at 12000. The file is withdrawn because not every receipt stands as it charges.
// With no receipt at all, the file is completed.
TEST(DecisionRemesa, EachReceiptIsJudgedOnItsOwnAndTheFileOnlyWhenEveryOneStandsAsItCharges)
{
    const Caso casos[] = {
        {"every receipt as the file charges it, the file whole", {marcado(9600), marcado(12000)}, kEntero,
         DestinoFichero::Completar, {E, E}, 0, 0},
        {"the file already under its final name", {marcado(9600), marcado(12000)}, kNombrado,
         DestinoFichero::YaCompletado, {E, E}, 0, 0},
        {"the file cut short", {marcado(9600), marcado(12000)}, kIncompleto, DestinoFichero::Retirar, {D, D}, 21600, 0},
        {"one receipt freed by hand", {marcado(9600), fuera(Estado::Liberado, 12000), marcado(500)}, kEntero,
         DestinoFichero::Retirar, {D, C, D}, 10100, 12000},
        {"one sent again by another remittance", {fuera(Estado::DeOtraRemesa, 9600), marcado(12000)}, kEntero,
         DestinoFichero::Retirar, {C, D}, 12000, 9600},
        {"one invoice deleted", {marcado(9600), fuera(Estado::Eliminado, 12000)}, kNombrado, DestinoFichero::Retirar,
         {D, C}, 9600, 12000},
        {"one owes another amount (a line corrected)", {marcado(9600, false), marcado(12000)}, kEntero,
         DestinoFichero::Retirar, {D, D}, 21600, 0},
        {"one charged on another account, the file already named", {marcado(9600), marcado(12000, false)}, kNombrado,
         DestinoFichero::Retirar, {D, D}, 21600, 0},
        {"none still marked by it", {fuera(Estado::Liberado, 9600), fuera(Estado::DeOtraRemesa, 12000)}, kEntero,
         DestinoFichero::Retirar, {C, C}, 0, 21600},
        {"a record of an earlier build, its file whole", {deAntes(Estado::Marcado), deAntes(Estado::Liberado)}, kEntero,
         DestinoFichero::Retirar, {D, C}, 0, 0},
        {"no receipt at all, the file whole", {}, kEntero, DestinoFichero::Completar, {}, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        const DecisionRemesa d = DecideRemesa(c.recibos, c.ficheros);
        EXPECT_EQ(d.fichero, c.fichero);
        EXPECT_EQ(d.recibos, c.destinos);
        EXPECT_EQ(d.centimosDevueltos, c.centimosDevueltos);
        EXPECT_EQ(d.centimosComoEstan, c.centimosComoEstan);
        // Each receipt is counted in exactly one of the three tallies, so the tallies add up to
        // the number of receipts.
        EXPECT_EQ(d.enElFichero + d.devueltos + d.comoEstan(), static_cast<std::int32_t>(c.recibos.size()));
    }
}

// Each reason flag has its own cause. A changed charge raises cobrosCambiados, receipts outside
// the remittance raise recibosFuera, a file cut short raises ficheroIncompleto, and a record of an
// earlier build raises sinComprobar.
TEST(DecisionRemesa, SaysWhyTheFileIsNotCompletedAndCountsWhatStaysAsItStands)
{
    const DecisionRemesa d = DecideRemesa({marcado(100, false), fuera(Estado::Liberado, 200),
                                           fuera(Estado::Liberado, 300), fuera(Estado::DeOtraRemesa, 400),
                                           fuera(Estado::Eliminado, 500)},
                                          kIncompleto);
    EXPECT_TRUE(d.ficheroIncompleto);
    EXPECT_TRUE(d.recibosFuera);
    EXPECT_TRUE(d.cobrosCambiados);
    EXPECT_FALSE(d.sinComprobar);
    EXPECT_EQ(d.devueltos, 1);
    // The receipts outside the remittance are counted by state: two freed, one in another
    // remittance and one deleted. Only the single marked receipt is returned.
    EXPECT_EQ(d.liberados, 2);
    EXPECT_EQ(d.deOtraRemesa, 1);
    EXPECT_EQ(d.eliminados, 1);

    // A file cut short, with every receipt standing as it charges, raises only the file's own
    // reason.
    const DecisionRemesa soloFichero = DecideRemesa({marcado(100), marcado(200)}, kIncompleto);
    EXPECT_TRUE(soloFichero.ficheroIncompleto);
    EXPECT_FALSE(soloFichero.recibosFuera || soloFichero.cobrosCambiados || soloFichero.sinComprobar);

    const DecisionRemesa antigua = DecideRemesa({deAntes(Estado::Marcado)}, kEntero);
    EXPECT_TRUE(antigua.sinComprobar);
}

} // namespace
