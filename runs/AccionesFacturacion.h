#pragma once
// The billing-run window's action list and its dispatcher: the one entry to
// every action on the run shown. The window hands its procedures in as
// hooks; an empty hook does nothing (and answers false, 0 or "").
//
// Pending changes of the run block every action with the save-or-undo
// notice. Entry 0 asks for a valid action; a number outside 0-16 is an
// unknown action. Actions that need invoices do nothing, silently, on a run
// without them.

#include "billing/Facturacion.h"
#include "billing/RegistroFacturacion.h"
#include "runs/ExportaFacturacion.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform::db {
class Connection;
}

namespace runs::AccionesFacturacion {

enum Accion {
    Ninguna = 0,
    Resumen = 1,
    ResumenEstados = 2,
    ActualizarEstadosFacturas = 3,
    AnadirFactura = 4,
    EliminarSeleccionada = 5,
    EliminarTodas = 6,
    Generar = 7,
    ImprimirFacturas = 8,
    ImprimirRelacion = 9,
    Renumerar = 10,
    ExportarLista = 11,
    ExportarDetalles = 12,
    ActualizarEstadosRecibos = 13,
    GenerarRemesa = 14,
    ListadoRecibos = 15,
    ProximaRemesa = 16,
};

// The 17 entries, in order; each entry's action number is its position.
const QStringList& textos();

// The box of "Añadir Factura", "Eliminar (seleccionada)" and "Eliminar
// Todas" on a database that cannot be written: they ask nothing and change
// nothing.
QString textoBaseDeDatosSoloLectura();

struct Ventana {
    std::function<bool()> cambiosPendientes;
    ClaveFacturacion clave;
    // The text of the run's period-year box.
    QString anyoPeriodo;
    // The list's rows, read afresh.
    std::function<int()> numeroDeFacturas;
    // NUMERO_FACTPAG of the list's current row.
    std::function<QString()> numeroFacturaActual;
    std::function<platform::db::Connection*()> conexionLista;
    std::function<void()> requeryLista;
    std::function<void()> refrescaGrid;
    std::function<void()> focoEnAcciones;
    // Shows a summary window (action 1 or 2) for company, contract, year.
    std::function<void(int accion)> muestraResumen;
    std::function<void()> anadeFacturaPagador;
    std::function<int()> numeroDeFacturasPagMinimo;
    // Deletes the current invoice and renumbers the rest from the number
    // given, all or nothing.
    std::function<bool(int desde)> eliminaFacturaActualYRenumera;
    // Receipts already sent to the bank: of the current invoice, of the run.
    std::function<int()> recibosEnviadosFacturaActual;
    // The file of the remittance left half done that marked the current
    // invoice's receipt; empty when none.
    std::function<QString()> remesaSinTerminarFacturaActual;
    std::function<int()> recibosEnviadosFacturacion;
    // Of the other invoices, those the renumbering after deleting the current
    // one gives another number, from the number given.
    std::function<int(int desde)> enviadasRenumeradasTrasEliminar;
    std::function<bool(bool preguntar, int desde, const QString& orden)> renumeraFacturas;
    std::function<void(billing::RegistroFacturacion&)> cargaRegistroFacturacion;
    std::function<void()> controlFacturas;
    std::function<void()> calculaTotalesFacturas;
    std::function<void()> actualizaCampoFacturasGeneradas;
    // Year, run number, client and payer invoice numbers of the run's fields.
    std::function<billing::RegistroNumeracion()> numeracion;
    // Writes NUMFACTPAG_FACT into the run row, saved at once.
    std::function<void(const QString&)> grabaNumFactPag;
    std::function<int()> tipoDocumentoUsuarios;
    std::function<QString(bool soloVisibles)> exportaLista;
    // Whether a figure of the invoice list is missing (the money functions
    // could not give it): the list export is then refused, naming the value.
    std::function<bool()> listaConCifrasIlegibles;
    // Sets `rechazada` when it refused, after its box, for a figure of the
    // lines it cannot give.
    std::function<QString(bool* rechazada)> exportaDetalles;
    // The remittance run.
    std::function<void()> generaRecibos;
    // Opens a written file in its associated program.
    std::function<void(const QString&)> abreFichero;
};

void Ejecuta(int accion, Ventana& v);

} // namespace runs::AccionesFacturacion
