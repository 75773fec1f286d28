/*
 * Builds the fixed-width text records of a Norma 19 remittance file, each one line of 162
 * characters, plus the helpers that encode dates, amounts, counts and account parts into their
 * fields. Every record builder starts with the same 16-character company header, then appends
 * padded text fields, ten-digit numbers and blank runs. Amounts pass through centimos and
 * Convierte_Importe, so an amount that does not fit its field throws error 6 instead of producing
 * a malformed line.
 */
#include "invoices/RegistrosNorma19.h"

#include "app/LibraryObjects.h"

#include "platform/ControlCharacters.h"
#include "platform/ExactDecimal.h"
#include "platform/Format.h"
#include "platform/LineAmounts.h"
#include "platform/Rounding.h"
#include "platform/StringFunctions.h"
#include "platform/VbError.h"

namespace invoices {

namespace {

// A text field: a control character (a line break or a NUL kept in a name)
// becomes a blank, so a record is always one line of its width.
QString campo(const QString& texto, int ancho)
{
    return platform::padRight(platform::controlCharactersReplaced(texto), ancho);
}

QString blancos(int ancho) { return QString(ancho, u' '); }

// Record code, data code, company NIF and suffix: positions 1 to 16.
QString cabeceraComun(const QString& codigoRegistro, const QString& codigoDato, const EmpresaRemesa& empresa)
{
    return codigoRegistro + codigoDato + campo(empresa.NIF, 9) + campo(empresa.Sufijo, 3);
}

} // namespace

QString FechaDDMMAA(platform::DateValue fecha) { return platform::Format(platform::Variant(fecha), QStringLiteral("ddmmyy")); }

std::int64_t centimos(double importe)
{
    // Rounded on its decimal digits, so 7.125 gives 713 and 0.1 gives 10.
    QString digitos = platform::roundedDigits(importe, 2);
    // Dropping the decimal point turns the two-decimal text into a whole number of cents.
    digitos.remove(u'.');
    bool ok = false;
    const std::int64_t valor = digitos.toLongLong(&ok);
    // Text that does not parse as a 64-bit integer is reported as error 6 (overflow), the same
    // error as an oversized amount.
    if (!ok)
        throw platform::runtimeError(6);
    return valor;
}

std::int64_t centimosNetos(double bruto, double aCuenta)
{
    // The net amount is rounded as an exact decimal before it becomes a double, so the subtraction
    // adds no binary error before centimos rounds it.
    return centimos(platform::amountToCollect(bruto, aCuenta).rounded(2).toDouble());
}

bool cabeEnCampoImporte(std::int64_t valor) { return valor >= 0 && valor <= kMaximoCentimos; }

QString Convierte_Importe(std::int64_t valor)
{
    // The check comes before padding, so a negative or eleven-digit value throws instead of
    // reaching the ten-character field.
    if (!cabeEnCampoImporte(valor))
        throw platform::runtimeError(6);
    return cuentaDiezDigitos(valor);
}

// Rounds to cents first, then applies the same range check as the integer overload.
QString Convierte_Importe(double importe) { return Convierte_Importe(centimos(importe)); }

QString Alinea_Importe_Dcha(double importe)
{
    return platform::padLeft(platform::Format(platform::Variant(importe), QStringLiteral("0.00")), 40);
}

QString cuentaDiezDigitos(std::int64_t cuenta) { return platform::padLeft(QString::number(cuenta), 10, u'0'); }

CuentaBancaria partesCuenta(const QString& ccc)
{
    const tarvolib::clsFGen& fgen = app::Objetos::clsFGen();
    // The brace order must match the CuentaBancaria fields: banco, sucursal, dc, cuenta.
    return {fgen.Banco_CC(ccc), fgen.Sucursal_CC(ccc), fgen.DC_CC(ccc), fgen.Cuenta_CC(ccc)};
}

// `desde` is 1-based, so desde = 41 takes string indices 40 to 79, which are characters 41 to 80.
QString campoConcepto(const QString& texto, int desde) { return campo(texto.mid(desde - 1, 40), 40); }

QString registroPresentador(const EmpresaRemesa& empresa, platform::DateValue hoy)
{
    const CuentaBancaria cuenta = partesCuenta(empresa.CCC);
    // Widths: 16 + 6 date + 6 + 40 name + 20 + 4 + 4 + 12 + 40 + 14 = 162.
    return cabeceraComun(QStringLiteral("51"), QStringLiteral("80"), empresa) + FechaDDMMAA(hoy) + blancos(6) +
           campo(empresa.Nombre, 40) + blancos(20) + campo(cuenta.banco, 4) + campo(cuenta.sucursal, 4) +
           blancos(12) + blancos(40) + blancos(14);
}

QString registroOrdenante(const EmpresaRemesa& empresa, platform::DateValue hoy, const QString& fechaCargo)
{
    const CuentaBancaria cuenta = partesCuenta(empresa.CCC);
    // Widths: 16 + 6 + 6 + 40 + 4 + 4 + 2 + 10 + 8 + 2 + 10 + 40 + 14 = 162.
    return cabeceraComun(QStringLiteral("53"), QStringLiteral("80"), empresa) + FechaDDMMAA(hoy) +
           campo(fechaCargo, 6) + campo(empresa.Nombre, 40) + campo(cuenta.banco, 4) + campo(cuenta.sucursal, 4) +
           campo(cuenta.dc, 2) + campo(cuenta.cuenta, 10) + blancos(8) + QStringLiteral("01") + blancos(10) +
           blancos(40) + blancos(14);
}

QString registroIndividual(const EmpresaRemesa& empresa, const DatosIndividual& datos)
{
    const CuentaBancaria cuenta = partesCuenta(datos.ccc);
    // Widths: 16 + 12 + 40 + 4 + 4 + 2 + 10 + 10 amount + 6 + 10 + 40 + 8 = 162.
    return cabeceraComun(QStringLiteral("56"), QStringLiteral("80"), empresa) + campo(datos.referencia, 12) +
           campo(datos.titular, 40) + campo(cuenta.banco, 4) + campo(cuenta.sucursal, 4) + campo(cuenta.dc, 2) +
           campo(cuenta.cuenta, 10) + Convierte_Importe(datos.centimos) + blancos(6) +
           campo(datos.referenciaInterna, 10) + campo(datos.primerConcepto, 40) + blancos(8);
}

QString registroOpcional(const EmpresaRemesa& empresa, const QString& codigoDato, const QString& referencia,
                         const QString& campo1, const QString& campo2, const QString& campo3)
{
    // Widths: 16 + 12 + three 40-character fields + 14 = 162.
    return cabeceraComun(QStringLiteral("56"), codigoDato, empresa) + campo(referencia, 12) + campo(campo1, 40) +
           campo(campo2, 40) + campo(campo3, 40) + blancos(14);
}

QString registroDomicilio(const EmpresaRemesa& empresa, const DatosDomicilio& datos)
{
    const QString cp = datos.codigoPostal.isEmpty() ? QStringLiteral("00000") : datos.codigoPostal;
    // Widths: 16 + 12 + 40 + 40 + 35 + 5 + 14 = 162.
    return cabeceraComun(QStringLiteral("56"), QStringLiteral("86"), empresa) + campo(datos.referencia, 12) +
           campo(datos.titular, 40) + campo(datos.domicilio, 40) + campo(datos.plaza, 35) + campo(cp, 5) +
           blancos(14);
}

QString registroTotalOrdenante(const EmpresaRemesa& empresa, std::int64_t sumaCentimos, std::int64_t recibos,
                               std::int64_t registrosOrdenante)
{
    // Widths: 16 + 12 + 40 + 20 + 10 + 6 + 10 + 10 + 20 + 18 = 162.
    return cabeceraComun(QStringLiteral("58"), QStringLiteral("80"), empresa) + blancos(12) + blancos(40) +
           blancos(20) + Convierte_Importe(sumaCentimos) + blancos(6) + cuentaDiezDigitos(recibos) +
           cuentaDiezDigitos(registrosOrdenante) + blancos(20) + blancos(18);
}

QString registroTotalGeneral(const EmpresaRemesa& empresa, std::int64_t sumaCentimos, std::int64_t recibos,
                             std::int64_t registrosOrdenante)
{
    // Widths: 16 + 12 + 40 + 4 + 16 + 10 + 6 + 10 + 10 + 20 + 18 = 162. For example, 5 receipts
    // give 7 ordering-party records, and the general total counts 9.
    return cabeceraComun(QStringLiteral("59"), QStringLiteral("80"), empresa) + blancos(12) + blancos(40) +
           QStringLiteral("0001") + blancos(16) + Convierte_Importe(sumaCentimos) + blancos(6) +
           cuentaDiezDigitos(recibos) + cuentaDiezDigitos(registrosOrdenante + 2) + blancos(20) + blancos(18);
}

} // namespace invoices
