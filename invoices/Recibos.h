#pragma once
// Module Recibos: the state one remittance shares between its driver and its
// writers (the company block, the header records), the header fillers, the
// totals writer and what the debit-record writers hand back.

#include "invoices/RegistrosNorma19.h"

#include "platform/Variant.h"
#include "platform/db/SqliteDatabase.h"

#include "schema/ChangeLog.h"

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace invoices {
class FicheroRemesa;
}

namespace invoices::Recibos {

// The company block of the current remittance (module state).
EmpresaRemesa& DatosEmpresaRemesa();
// The header records last filled (module state).
QString& RegistroPresentador();
QString& RegistroOrdenante();

// The block from the columns of EMPRESAS: CCC_EMPRESA, SUFIJOREC_EMPRESA
// ("001" when Null, else three digits), CIF_EMPRESA, NOMBRE_EMPRESA; Null
// texts give empty ones.
EmpresaRemesa bloqueEmpresa(const platform::Variant& ccc, const platform::Variant& sufijo,
                            const platform::Variant& cif, const platform::Variant& nombre);
// Loads DatosEmpresaRemesa from the company's EMPRESAS row on TARVO; false
// when there is no such row. Errors reach the caller.
bool CargaDatosEmpresaRemesa(const QString& codEmpresa);

// Fill RegistroPresentador / RegistroOrdenante from the company block and
// today's date; false, without a message, on any error.
bool CargaCabeceraPresentador();
bool CargaCabeceraOrdenante(const QString& fechaCargo);

// Running counters of one remittance: the records of the ordering party (2
// for the headers, one more per 56 record), the receipts and the sum of
// the cents written in the 56-80 records.
struct ContadoresRemesa {
    std::int32_t registros = 2;
    std::int32_t recibos = 0;
    std::int64_t sumaCentimos = 0;
};

// The key of a payer invoice.
struct ClaveFactura {
    QString COD_EMPRESA;
    QString COD_CTO;
    QString TFACT_FACTPAG;
    QString ANYO_FACTPAG;
    QString NUMFACT_FACTPAG;
    QString LETRA_FACTPAG;
    QString NUMFACTUSU_FACTPAG;

    friend bool operator==(const ClaveFactura&, const ClaveFactura&) = default;
};

// What the file charges one invoice: its amount to collect, in cents, to
// the payer of that NIF, on that bank account (as stored: the service
// user's for a run's receipt, the payer's for a grouped one).
struct CobroFactura {
    std::int64_t centimos = 0;
    QString nif;
    QString ccc;
};

// What a debit-record writer hands back: the receipts written (0 when the
// file is not complete and must be discarded), the keys of the invoices
// those receipts charge, what each one is charged (in the same order) and
// the counters of the file. `leidasEn`, set by the driver, is where TARVO
// stood before the first of the file's reads: while it stands there, no
// invoice can have changed since (a writer's own mark never matches).
// `registroEn`, set with it, is where TARVO's change log stood then.
struct RecibosGrabados {
    std::int32_t recibos = 0;
    std::vector<ClaveFactura> facturas;
    std::vector<CobroFactura> cobros;
    ContadoresRemesa contadores;
    platform::db::SqliteDatabase::ChangeMark leidasEn;
    schema::ChangeLogMark registroEn;
};

// One receipt ready for the file: its records in order, its amount, what
// names it in a message and the account it charges.
struct ReciboPreparado {
    std::vector<QString> registros;
    std::int64_t centimos = 0;
    QString identificacion; // "NIF: ... - PAGADOR: ..."
    QString nif;
    QString titular;
    QString ccc;
    ClaveFactura factura; // the invoice it charges (the payer's first one when grouped)
};

// What other desks did to the invoices of a remittance since they were
// read: how many of them now stand as sent to the bank, no longer exist,
// are no longer in an invoice or receipt state a remittance takes, have
// lost their "Próx. Rem." mark, would be charged another amount (or to
// another payer), or on another bank account.
struct CambiosEnFacturas {
    std::int32_t enviadas = 0;
    std::int32_t eliminadas = 0;
    std::int32_t anuladas = 0;
    std::int32_t sinMarca = 0;
    std::int32_t importes = 0;
    std::int32_t cuentas = 0;

    std::int32_t total() const { return enviadas + eliminadas + anuladas + sinMarca + importes + cuentas; }
};

// A receipt left out of the file: its amount alone passes what the file's
// amount field holds. Its invoices keep their "Próx. Remesa" mark.
struct ReciboExcluido {
    QString nif;
    QString titular;
    std::vector<ClaveFactura> facturas;
    std::int64_t centimos = 0;
};

// Every receipt of a remittance, read and filled before any is written.
// `completos` is false after a box told why they could not be (a missing
// datum, a failed read); the sum is not bounded by the file's field.
struct RecibosPreparados {
    bool completos = false;
    bool agrupados = false;
    std::vector<ReciboPreparado> recibos;
    std::vector<ReciboExcluido> excluidos;
    std::vector<ClaveFactura> facturas;
    std::vector<CobroFactura> cobros; // one per invoice of `facturas`
    std::int64_t sumaCentimos = 0;
    // Invoices read for the count that another desk changed before the
    // receipts were read again (the grouped writer), out of `contadas`;
    // no box shown yet.
    CambiosEnFacturas cambiadas;
    std::size_t contadas = 0;
};

// Adds one receipt to `preparados`: its 56-80 record from `individual`
// followed by `registros`, its amount, what names it and the invoices it
// charges (`facturas`, the first one its own, each for its `centimos`).
// Its amount fits the field (see ExcluyeRecibo).
void AnadeRecibo(RecibosPreparados& preparados, const EmpresaRemesa& empresa, const DatosIndividual& individual,
                 const QString& identificacion, const std::vector<QString>& registros,
                 std::vector<ClaveFactura> facturas, const std::vector<std::int64_t>& centimos);
// Notes a receipt whose amount alone the field cannot hold
// (!cabeEnCampoImporte) among the excluded ones: the writer leaves it out
// before its data are read, so nothing of it stops the other receipts.
void ExcluyeRecibo(RecibosPreparados& preparados, ReciboExcluido recibo);
// Whether the remittance goes on without the excluded receipts: true when
// there are none; else the box naming each one with its invoices and
// amount. With other receipts to send it asks (Yes/No, No the default) and
// No says the user cancelled; without any it refuses the file, and so it
// does, naming their total and asking nothing, when the sum of the others
// does not fit the file either (CompruebaImporteTotal).
bool AceptaRecibosExcluidos(const RecibosPreparados& preparados);

// Drops the receipts of a remittance that is not complete.
void DescartaSiIncompletos(RecibosPreparados& preparados);

// Writes the receipts and the totals; 0 receipts after the box of a failed
// write, or without a box when the file's disk is full (the driver says
// so). The receipts have passed CompruebaImporteTotal: each one's amount
// is above zero, so no running sum passes what the field holds.
RecibosGrabados EscribeRecibos(const RecibosPreparados& preparados, FicheroRemesa& fichero);

// False, after a critical box naming the file's total, when the sum does
// not fit the ten-digit field of the totals (99.999.999,99 €).
bool CompruebaImporteTotal(const RecibosPreparados& preparados);

// The receipts written when they are complete, the excluded ones accepted
// and their sum fits the file; 0 receipts otherwise (after the box of a
// sum that does not fit).
RecibosGrabados GrabaRecibosAdmitidos(const RecibosPreparados& preparados, FicheroRemesa& fichero);

// An amount the ten-digit field cannot hold (a receipt, or the running sum
// once it is added).
class ImporteNoAdmitido : public std::runtime_error {
public:
    ImporteNoAdmitido() : std::runtime_error("importe no admitido") {}
};

// Adds one receipt of `centimos` to the sum; ImporteNoAdmitido when the
// receipt or the new sum does not fit, leaving the counters as they were.
void sumaRecibo(ContadoresRemesa& contadores, std::int64_t centimos);

// "Error al generar siguiente recibo: " + CR + identification + CR + CR, or
// nothing when the identification is empty.
QString prefijoErrorRecibo(const QString& identificacion);

// Writes 58-80 and 59-80 with the counters; true when both were written. An
// error shows "Nº " + number + CR + description (titled with the
// application's title) and gives false; a full disk gives false without it.
bool GrabaTotalesRemesa(FicheroRemesa& fichero, const ContadoresRemesa& contadores);

// The closing summary of a committed remittance, shown fixed-pitch under
// the title "Proceso finalizado".
QString textoResumenRemesa(std::int32_t recibos, std::int64_t sumaCentimos);
void MuestraResumenRemesa(std::int32_t recibos, std::int64_t sumaCentimos);

} // namespace invoices::Recibos
