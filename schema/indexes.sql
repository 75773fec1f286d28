-- Indexes beyond the keys. Made with every new file, and on opening a file
-- made before one of them was added: each statement must be
-- CREATE INDEX IF NOT EXISTS, and none may change what a query returns.

-- A run's payer invoices: the run window's list, the payer-invoice window,
-- the state changes and the cascade from FACTURACION. Without it they are
-- found through the contract's whole history.
CREATE INDEX IF NOT EXISTS FACTURAS_PAGADORES_FACTURACION
    ON FACTURAS_PAGADORES (COD_EMPRESA, COD_CTO, ANYO_FACTPAG, NUM_FACT);
