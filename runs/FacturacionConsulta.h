#pragma once
// The billing-run window's texts that depend on nothing but values: the
// run query of its openers' variables, the run-number label, the period
// text, the years its period-year list offers, and the run record read from
// a run row.

#include "billing/RegistroFacturacion.h"

#include <QString>
#include <QStringList>

namespace platform::db {
class Recordset;
}

namespace runs {

// What the openers hand the window (empty texts when not given).
struct SeleccionFacturacion {
    QString CodEmpresa;
    QString CodContrato;
    QString AnyoPeriodo;     // four digits, compared as a number
    QString AnyoFacturacion; // two characters, compared as text
    QString NumFacturacion;  // four characters, compared as text
};

// "COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND AÑOP_FACT = 2012 AND
// ANYO_FACT = '12' AND NUM_FACT = '0003'", each part only when its variable
// is given (the company and contract go with the contract). Texts are
// quoted by Conv_String. A period year that is no whole number raises
// error 13.
QString condicionFacturacion(const SeleccionFacturacion& seleccion);

// "SELECT * FROM FACTURACION WHERE " + condition + the order by company,
// contract, year and run.
QString consultaFacturacion(const QString& condicion);

// "00012FACT120003": contract + "FACT" + numbering year + run number.
QString numeroFacturacion(const QString& contrato, const QString& anyo, const QString& numero);

// "AÑO -> 2012" for a yearly run (period text "ANUAL"), else the month's
// name + "/" + the year.
QString textoPeriodo(const QString& periodo, const QString& mes, const QString& anyo);

// The years a run's period can have: "2000" up to the year after the
// current one, with the runs' own years added in their places when they lie
// outside.
QStringList anyosPeriodo(int anyoActual, const QList<int>& anyosPropios = {});

// The run record of the recordset's current row (an empty column gives the
// field's empty value; the exemption text an empty text).
billing::RegistroFacturacion registroFacturacion(const platform::db::Recordset& rs);

// The texts the window shows.
QString preguntaEliminarFacturacion();
inline const QString kNingunaFacturaVisible = QStringLiteral("No existe ninguna factura visible, la ventana se cerrará...");
inline const QString kCierreFacturasPagador =
    QStringLiteral("Cierre la ventana \"FACTURAS PAGADOR\" antes de salir de \"FACTURACIÓN\".");
inline const QString kIvaIncorrecto =
    QStringLiteral("Marque la casilla \"Exento del IVA\" o seleccione un valor correcto para el IVA.");

} // namespace runs
