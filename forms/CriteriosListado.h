#pragma once
// What the filter controls of a person list (service users or payers) hold
// and the criteria its query is built from: the SQL the list's recordset is
// opened with and the Filter set on it afterwards. Typed names go into the
// Filter as "contains" criteria that take every character as itself, so no
// text breaks it.

#include <QDate>
#include <QString>
#include <vector>

namespace forms {

struct FiltrosListado {
    struct Nombre {
        QString campo; // APELLIDO1_USU …
        QString texto; // as typed
        // The user's first surname: trimmed and upper-cased before use.
        bool recortaYMayusculas = false;
    };
    std::vector<Nombre> nombres;
    QString estado = QStringLiteral("T");    // T, A, B
    QString formaPago = QStringLiteral("T"); // T or a payment-form code
    QString grupo = QStringLiteral("TODO");  // TODO, NING or a group code
    QString fechas = QStringLiteral("N");    // N, A (joining date), B (leaving date)
    QDate desde;
    QDate hasta;
};

struct ConsultaListado {
    QString sql;    // the whole record source
    QString where;  // " WHERE …" with the criteria that go into the SQL
    QString filtro; // the recordset's Filter
};

// " AND FALTA_USU BETWEEN #…# AND #…#" (A), the same on FBAJA_USU (B), ""
// (N); both ends included.
QString criterioFechas(const FiltrosListado& filtros);
// " AND EST_USU='A'" / 'B', "" for T.
QString criterioEstado(const FiltrosListado& filtros);
// "COD_CTO='…'" and, for each non-empty name box in order, " AND campo LIKE
// '*texto*'".
QString filtroNombres(const QString& contrato, const FiltrosListado& filtros);

} // namespace forms
