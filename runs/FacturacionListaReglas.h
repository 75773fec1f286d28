#pragma once
// The rules of the list of billing runs, without its window: the year
// combo's entries, the list's filter, the run handed to the billing-run
// window and the report printed for a run.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace runs::FacturacionLista {

inline const QString kTodos = QStringLiteral("<Todos>");

// Told when the billing-run window open on another run refused to close.
inline const QString kFacturacionAbiertaNoCerrada =
    QStringLiteral("No se ha abierto la facturación elegida: la ventana \"FACTURACIÓN\" sigue abierta con otra "
                   "facturación.\r\rCiérrela y vuelva a elegir la facturación.");

// "<Todos>", then the billed years ascending with anyoActual once in its
// place.
QStringList anyosDelCombo(const QList<int>& anyosFacturados, int anyoActual);

// The runs of the company's contract, of the billed year when strAnyo is a
// year (not "<Todos>" nor ""). Codes are quoted as SQL literals.
QString filtro(const QString& empresa, const QString& contrato, const QString& strAnyo);

// What the edit and print actions hand on.
struct Seleccion {
    QString anyoPeriodo;
    QString anyoFacturacion;
    QString numFacturacion;
};
// All runs ("Todas" in edit mode, not from the grid): the period year when
// the combo shows a year other than 0; otherwise the current row's run.
Seleccion seleccion(bool todas, const QString& textoAnyo, const QString& anyoFila, const QString& numFila);

// The printing kind and criterion of report strInforme for one run;
// nullopt for a layout the list does not print.
struct Impresion {
    QString tipo;
    QString criterio;
};
std::optional<Impresion> impresion(const QString& strInforme, const QString& empresa, const QString& contrato,
                                   const QString& anyo, const QString& numero);

} // namespace runs::FacturacionLista
