#pragma once
// Opening the payer or service-user window of a payer invoice: a window
// already open is offered to be opened again (closed under its own rules
// first, told it was not opened from an invoice); then it gets its context
// and LlamadoDesdeFacturas true and is shown without waiting.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace invoices {

inline const QString kVentanaPagadoresAbierta = QStringLiteral("frmPAGADORES");
inline const QString kVentanaPagadores = QStringLiteral("frmPagadores");
inline const QString kVentanaUsuarios = QStringLiteral("frmUSUARIOS");

// loadedName: the name the open window has; makerName: the name it is made
// by. When it is open, MsjFormularioEstaAbiertoDeseaVolverAAbrirlo; any
// answer but Yes leaves everything as it was (false). A window that refuses
// to close stays open, receives the context and comes to the front. False
// also when the window is missing in this version or does not open.
bool abreVentanaDesdeFactura(const QString& loadedName, const QString& makerName,
                             const QList<QPair<QString, QVariant>>& contexto);

} // namespace invoices
