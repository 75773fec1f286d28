#pragma once
// The Norma 19 records of a remittance file: the value encoders and one
// builder per record type. Every builder gives exactly 162 characters (the
// file object adds CR LF); text fields are left-aligned, filled with blanks
// and cut on the right, an empty value gives a blank field and a control
// character in a value (a line break, a tab, a NUL) is written as a blank.

#include "platform/DateValue.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace invoices {

inline constexpr int kLongitudRegistro = 162;
// The largest amount a ten-digit cents field holds: 99,999,999.99.
inline constexpr std::int64_t kMaximoCentimos = 9'999'999'999;

// The company block of a remittance.
struct EmpresaRemesa {
    QString CCC;    // 20 digits, or empty
    QString Sufijo; // three digits
    QString NIF;
    QString Nombre;
};

// "DDMMYY".
QString FechaDDMMAA(platform::DateValue fecha);

// The amount rounded to two decimals (half away from zero) in cents.
std::int64_t centimos(double importe);
// The cents of bruto - aCuenta, the amount on account at its cents (0,005
// counts 0,01), subtracted exactly and rounded once (an invoice of 11,50
// with 11,49 on account owes 1 cent; with 0,005, 11,49).
std::int64_t centimosNetos(double bruto, double aCuenta);
// True when the cents fit the ten-digit field (0 to 99,999,999.99).
bool cabeEnCampoImporte(std::int64_t centimos);
// Cents as ten digits; VbError 6 (overflow) for a value that does not fit.
QString Convierte_Importe(std::int64_t centimos);
QString Convierte_Importe(double importe);
// The amount with two decimals and the decimal comma, no grouping, a leading
// minus when negative, right-aligned in 40.
QString Alinea_Importe_Dcha(double importe);
// A count as ten digits.
QString cuentaDiezDigitos(std::int64_t cuenta);

// The parts of a debtor's or the company's account (empty parts for an
// empty account).
struct CuentaBancaria {
    QString banco;
    QString sucursal;
    QString dc;
    QString cuenta;
};
CuentaBancaria partesCuenta(const QString& ccc);

// 51-80 and 53-80: `hoy` is the date of preparation.
QString registroPresentador(const EmpresaRemesa& empresa, platform::DateValue hoy);
QString registroOrdenante(const EmpresaRemesa& empresa, platform::DateValue hoy, const QString& fechaCargo);

// 56-80: one per receipt.
struct DatosIndividual {
    QString referencia;        // the payer's NIF
    QString titular;           // account holder
    QString ccc;               // the debtor's account
    std::int64_t centimos = 0; // the receipt's amount
    QString referenciaInterna; // accounting code; blank when empty
    QString primerConcepto;    // first 40 characters of the description
};
QString registroIndividual(const EmpresaRemesa& empresa, const DatosIndividual& datos);

// 56-81 to 56-85: `codigoDato` "81" to "85", three 40-character fields.
QString registroOpcional(const EmpresaRemesa& empresa, const QString& codigoDato, const QString& referencia,
                         const QString& campo1, const QString& campo2, const QString& campo3);

// 56-86: the debtor's address; an empty postal code gives "00000".
struct DatosDomicilio {
    QString referencia;
    QString titular;
    QString domicilio;
    QString plaza;
    QString codigoPostal;
};
QString registroDomicilio(const EmpresaRemesa& empresa, const DatosDomicilio& datos);

// 58-80 and 59-80: the sum of the receipts in cents, the receipts and the
// records of the ordering party (2 + the 56 records); 59-80 counts every
// record of the file (that count + 2).
QString registroTotalOrdenante(const EmpresaRemesa& empresa, std::int64_t sumaCentimos, std::int64_t recibos,
                               std::int64_t registrosOrdenante);
QString registroTotalGeneral(const EmpresaRemesa& empresa, std::int64_t sumaCentimos, std::int64_t recibos,
                             std::int64_t registrosOrdenante);

// Characters `desde` (1-based) to `desde` + 39 of a text: one concept field.
QString campoConcepto(const QString& texto, int desde = 1);

} // namespace invoices
