/*
 * Builds three contracts in a DatabaseFixture whose invoices end on awkward cents, and holds the
 * base, VAT and total strings each invoice and each run should show. anadeContratosImportes adds
 * the contracts first, then their concepts with explicit prices, then each user through
 * anadeUsuario, which adds the payer, the user and the user's concept lines in that order.
 * importesEsperados lists the expected figures per contract in user order 1, 2, …, so a test can
 * pair them with the fixture's users.
 */
#include "tests/support/ContratosImportes.h"

#include <optional>

namespace testsupport {

namespace {

// One concept line of a user: the concept code, its units and, when set, a price of the user's own
// that replaces the concept's price.
struct Linea {
    const char* concepto;
    double unidades;
    std::optional<double> precioPropio;
};

// Adds payer, user and lines so each comes from this call rather than from the fixture's defaults:
// the payer first, so addUser's ensurePayer finds it, and the user before its lines, so
// addUserConcept's ensureUser does not add a user under the default payer.
void anadeUsuario(DatabaseFixture& db, const QString& contrato, int codigo, const std::vector<Linea>& lineas)
{
    // The payer's NIF comes from the user code, e.g. user 5 gives "00000005R"; it is only unique
    // within a contract, which is part of the payer's key.
    const QString nif = QStringLiteral("0000000%1R").arg(codigo);
    db.addPayer({.contract = contrato, .nif = nif, .surname1 = QStringLiteral("PAGADOR%1").arg(codigo)});
    db.addUser({.contract = contrato, .code = codigo, .payer = nif, .surname1 = QStringLiteral("USUARIO%1").arg(codigo)});
    // Each line becomes one USUARIOS_CONCEPTOS row; the concept must already be in the contract,
    // or ensureConcept would add it at the fixture's default price.
    for (const Linea& l : lineas)
        db.addUserConcept({.contract = contrato,
                           .user = codigo,
                           .conceptCode = QString::fromLatin1(l.concepto),
                           .units = l.unidades,
                           .ownPrice = l.precioPropio});
}

} // namespace

void anadeContratosImportes(DatabaseFixture& db)
{
    // C0001 may already exist, added by the test or as a default parent; inserting it again would
    // duplicate its key, so its VAT columns are set in place to 21 %, not exempt, prices including
    // VAT.
    if (db.count(QStringLiteral("CONTRATOS"), QStringLiteral("COD_CTO = 'C0001'")) > 0)
        db.execute(QStringLiteral("UPDATE CONTRATOS SET TIVA_CTO = 21, EXENTOIVA_CTO = 0, PRECIOIVAINC_CTO = 1 "
                                  "WHERE COD_CTO = 'C0001'"));
    else
        db.addContract({.code = QStringLiteral("C0001"), .vatRate = 21, .pricesIncludeVat = true});
    // C0002 leaves pricesIncludeVat at its default false, so 21 % is added on top of its prices.
    db.addContract({.code = QStringLiteral("C0002"), .vatRate = 21});
    // C0003 is exempt with a zero rate; its run expects 0,00 VAT.
    db.addContract({.code = QStringLiteral("C0003"), .vatRate = 0, .vatExempt = true});

    const QString c1 = QStringLiteral("C0001");
    int orden = 0;
    // orden numbers the concepts in insertion order: P049 to P412 get 1 to 4 and A0 to A9 get 5 to
    // 14.
    for (const auto& [codigo, precio] : std::vector<std::pair<const char*, double>>{
             {"P049", 0.49}, {"P170", 1.70}, {"P291", 2.91}, {"P412", 4.12}})
        db.addConcept({.contract = c1, .code = QString::fromLatin1(codigo), .price = precio, .order = ++orden});
    for (int i = 0; i < 10; ++i)
        db.addConcept({.contract = c1, .code = QStringLiteral("A%1").arg(i), .price = 0.17, .order = ++orden});
    // Users 1 to 4 each take one unit of a price that includes VAT; user 1 expects base 0,40, VAT
    // 0,09, total 0,49.
    anadeUsuario(db, c1, 1, {{"P049", 1, {}}});
    anadeUsuario(db, c1, 2, {{"P170", 1, {}}});
    anadeUsuario(db, c1, 3, {{"P291", 1, {}}});
    anadeUsuario(db, c1, 4, {{"P412", 1, {}}});
    // Ten lines of 0,17.
    anadeUsuario(db, c1, 5,
                 {{"A0", 1, {}}, {"A1", 1, {}}, {"A2", 1, {}}, {"A3", 1, {}}, {"A4", 1, {}}, {"A5", 1, {}},
                  {"A6", 1, {}}, {"A7", 1, {}}, {"A8", 1, {}}, {"A9", 1, {}}});
    // A credit: the own price -1,70 on one unit expects -1,40, -0,30, -1,70, which cancels user 2
    // in the run's totals.
    anadeUsuario(db, c1, 6, {{"P170", 1, -1.70}});

    const QString c2 = QStringLiteral("C0002");
    db.addConcept({.contract = c2, .code = QStringLiteral("Q595"), .price = 0.595});
    // 0,595 plus 21 %: one unit expects 0,60 + 0,12 = 0,72 and two units (1,19 base) expect 0,25
    // VAT and 1,44.
    anadeUsuario(db, c2, 1, {{"Q595", 1, {}}});
    anadeUsuario(db, c2, 2, {{"Q595", 2, {}}});
    anadeUsuario(db, c2, 3, {{"Q595", 1, -0.595}});
    // Where base and VAT round up from their exact sums, the total is the
    // two rounded figures added: 0,605 is 0,61 + 0,13 = 0,74 (its exact
    // total 0,73205 alone would show 0,73); an hour and a half at 15,55.
    db.addConcept({.contract = c2, .code = QStringLiteral("Q605"), .price = 0.605});
    db.addConcept({.contract = c2, .code = QStringLiteral("H1555"), .price = 15.55});
    anadeUsuario(db, c2, 4, {{"Q605", 1, {}}});
    // 101 units of 0,605 give a base of 61,105, shown 61,11, VAT 12,83, total 73,94.
    anadeUsuario(db, c2, 5, {{"Q605", 101, {}}});
    anadeUsuario(db, c2, 6, {{"Q605", 1, -0.605}});
    // 1,5 × 15,55 = 23,325, shown 23,33; VAT 4,89825 shows 4,90, and the total 28,23 is their sum.
    anadeUsuario(db, c2, 7, {{"H1555", 1.5, {}}});

    const QString c3 = QStringLiteral("C0003");
    db.addConcept({.contract = c3, .code = QStringLiteral("P170"), .price = 1.70});
    // Three units of 1,70 in the exempt contract: base and total 5,10, VAT 0,00.
    anadeUsuario(db, c3, 1, {{"P170", 3, {}}});
}

// Built once, on first call, as a function-local static; the reference stays valid for the rest of
// the program. Each run's figures are the sums of its invoices, e.g. C0001's base 7,60 is 0,40 +
// 1,40 + 2,40 + 3,40 + 1,40 − 1,40.
const std::vector<ImportesEsperados>& importesEsperados()
{
    static const std::vector<ImportesEsperados> esperados = {
        {QStringLiteral("C0001"),
         {{"0,40", "0,09", "0,49"},
          {"1,40", "0,30", "1,70"},
          {"2,40", "0,51", "2,91"},
          {"3,40", "0,72", "4,12"},
          {"1,40", "0,30", "1,70"},
          {"-1,40", "-0,30", "-1,70"}},
         {"7,60", "1,62", "9,22"}},
        {QStringLiteral("C0002"),
         {{"0,60", "0,12", "0,72"},
          {"1,19", "0,25", "1,44"},
          {"-0,60", "-0,12", "-0,72"},
          {"0,61", "0,13", "0,74"},
          {"61,11", "12,83", "73,94"},
          {"-0,61", "-0,13", "-0,74"},
          {"23,33", "4,90", "28,23"}},
         {"85,63", "17,98", "103,61"}},
        {QStringLiteral("C0003"), {{"5,10", "0,00", "5,10"}}, {"5,10", "0,00", "5,10"}},
    };
    return esperados;
}

} // namespace testsupport
