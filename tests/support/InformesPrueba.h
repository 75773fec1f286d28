#pragma once
// Small stand-ins for the invoice and list layouts, on the report engine: the
// same names, commands, sections and the labels the printing writes to, with
// a few fields so their pages show something. While an InformesPrueba lives,
// every report shown (stand-in or real) is recorded as it was shown
// (captions, margins, orientation, window caption, pages, the command's
// filter and sort, the pointer) and closed at once.
//
//   InformesPrueba informes;             // registers the four by name
//   billing::ImprimirFacturas(...);
//   informes.mostrados().back().etiqueta("PieDePagina", "lblPIE");
//
// A test program that sets usaInformesReales(register) gets the real
// layouts that `register` registers in place of their stand-ins.

#include "platform/report/Document.h"
#include "platform/report/Layout.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;

namespace pruebas {

// One showing of a layout, as the user would have seen it.
struct Mostrado {
    QString informe;   // layout name
    QString titulo;    // window title
    int margenIzquierdo = 0;
    int margenSuperior = 0;
    int margenDerecho = 0;
    int margenInferior = 0;
    platform::report::Orientation orientacion = platform::report::Orientation::PrinterDefault;
    // "section/label" (as named in the layout) -> caption, for every label.
    std::map<QString, QString> etiquetas;
    QString filtro;    // the command recordset's filter ("" when none)
    QString orden;     // and its sort
    int puntero = -1;  // the mouse pointer while shown
    QString barraEstado; // the main window's message panel while shown ("" without one)
    platform::report::Document documento;

    QString etiqueta(const QString& seccion, const QString& nombre) const;
    // The texts a control printed over the whole document, in order.
    QStringList textos(const QString& control) const;
};

// The layouts as built here (the design the printing starts from).
platform::report::Layout facturasPagadorPrueba(const QString& nombre); // DRFacturasPagador, DRFacturasPagador2
platform::report::Layout facturasClientePrueba();
platform::report::Layout facturasListaPrueba();

// Registers the four stand-ins under their layout names while alive.
class InformesPrueba {
public:
    InformesPrueba();
    ~InformesPrueba();
    InformesPrueba(const InformesPrueba&) = delete;
    InformesPrueba& operator=(const InformesPrueba&) = delete;

    const std::vector<Mostrado>& mostrados() const;

    // Registers real layouts over the stand-ins in every InformesPrueba
    // made afterwards in this test program (null: stand-ins only).
    static void usaInformesReales(std::function<void()> registra);

    // Puts the stand-in of that name back over a real layout (for the fault
    // hooks below, which only the stand-ins have).
    void usaSustituto(const QString& nombre);

    // The next stand-in made raises VbError `numero` while it is created (its
    // first use), as one that shows a window of its own might.
    static void fallaAlCrear(int numero);
    // The next stand-in made reads a field its data does not have, so its
    // refresh fails (VbError 3265).
    static void fallaAlRefrescar();

private:
    std::unique_ptr<QObject> grabador_;
};

} // namespace pruebas
