#pragma once
// Three contracts whose invoices end on awkward cents, for reading a
// generated run's amounts back from what the program writes and shows:
// C0001 prices include 21 % VAT (0,49 / 1,70 / 2,91 / 4,12 on one line,
// 1,70 over ten lines of 0,17, and a credit of -1,70); C0002 adds 21 % to
// three-decimal prices (0,595, and a credit of -0,50); C0003 is exempt
// (three units of 1,70). One payer per user; users 1, 2, … in invoice
// order.

#include "tests/support/DatabaseFixture.h"

#include <array>
#include <vector>

namespace testsupport {

struct ImportesEsperados {
    QString contrato;
    // Base, VAT and total of each invoice, in invoice order, and of the run,
    // as "#,##0.00" shows them.
    std::vector<std::array<const char*, 3>> facturas;
    std::array<const char*, 3> facturacion;
};

// Adds the contracts (C0001 set so when it is there already), concepts,
// payers and users.
void anadeContratosImportes(DatabaseFixture& db);
const std::vector<ImportesEsperados>& importesEsperados();

} // namespace testsupport
