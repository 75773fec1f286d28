// The billing-run window's action list: its entries and the button that
// hands the chosen action, with the window's procedures, to the dispatcher.

#include "runs/frmFACTURACION.h"

#include "app/AppTitle.h"
#include "invoices/GeneraRecibos.h"
#include "billing/RecibosEnviados.h"
#include "invoices/ReciboEnRemesaSinTerminar.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/FormFactory.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "runs/ExportaFacturacion.h"
#include "runs/ListaFacturasPagador.h"
#include "platform/ValueText.h"

#include <QPushButton>

namespace runs {

namespace {

// Failures inside the action button's handler are reported under this window's name.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmFACTURACION")};

} // namespace

// The entries go in the order that AccionesFacturacion::textos() returns them, so an entry's
// position in the list is the action index that CmdHacer_Click passes to Ejecuta. The first entry
// is shown as the starting choice.
void frmFACTURACION::llenaAcciones()
{
    for (const QString& texto : AccionesFacturacion::textos())
        cmAccion_->AddItem(texto);
    cmAccion_->setText(AccionesFacturacion::textos().front());
}

// The dispatcher works on the window only through these callbacks, each capturing this. Most of
// them read the controls at the moment they are called. The key and the period year are copied
// once, when the bundle is built, and the lambdas that capture them keep that copy.
AccionesFacturacion::Ventana frmFACTURACION::ventanaAcciones()
{
    AccionesFacturacion::Ventana v;
    v.cambiosPendientes = [this] { return rowChanged(); };
    // The run's key is company, contract, year and run number, read from the header fields.
    v.clave = {txtEmpresa_->Text(), txtCto0_->Text(), txtAnyo_->Text(), txtNum_->Text()};
    v.anyoPeriodo = cmbAnyo_->Text();
    v.numeroDeFacturas = [this] { return static_cast<int>(NumeroDeFacturas()); };
    // This returns an empty string when the list is missing, not open, or standing before its
    // first row or after its last.
    v.numeroFacturaActual = [this] {
        const auto list = datFacturas_.Recordset();
        if (!list || list->State() != platform::db::adStateOpen || list->isBOF() || list->isEOF())
            return QString();
        return platform::textOrEmpty(list->value(QStringLiteral("NUMERO_FACTPAG")));
    };
    // This returns null when the list has no recordset, so the caller must check the result before
    // using it.
    v.conexionLista = [this]() -> platform::db::Connection* {
        const auto list = datFacturas_.Recordset();
        return list ? list->ActiveConnection() : nullptr;
    };
    v.requeryLista = [this] { RequeryLista(); };
    v.refrescaGrid = [this] { ControlFacturas(); };
    v.focoEnAcciones = [this] { cmAccion_->setFocus(); };
    // The Resumen action opens the summary window and any other action opens the states summary.
    // Both get the company, the contract and the year captured when the bundle was built. Nothing
    // happens if the window cannot be created by name.
    v.muestraResumen = [this, anyo = v.anyoPeriodo](int accion) {
        QWidget* ventana = platform::formByName(accion == AccionesFacturacion::Resumen
                                                    ? QStringLiteral("frmFACTURACION_RESUMEN")
                                                    : QStringLiteral("frmFACTURACION_RESUMEN_ESTADOS"));
        if (!ventana)
            return;
        ventana->setProperty("CodEmpresa", txtEmpresa_->Text());
        ventana->setProperty("CodContrato", txtCto0_->Text());
        ventana->setProperty("AnyoPeriodo", anyo);
        platform::showModal(*ventana);
    };
    v.cargaRegistroFacturacion = [this](billing::RegistroFacturacion& r) { CargaRegistroFacturacion(r); };
    v.controlFacturas = [this] { ControlFacturas(); };
    v.calculaTotalesFacturas = [this] { CalculaTotalesFacturas(); };
    v.actualizaCampoFacturasGeneradas = [this] { ActualizaCampoFacturasGeneradas(); };
    v.numeracion = [this] {
        return billing::RegistroNumeracion{txtAnyo_->Text(), txtNum_->Text(), txtNumFactCli_->Text(),
                                           txtNumFactPag_->Text(), {}};
    };
    // The number is written to the run record and saved with Update before the navigator's
    // Deshacer(false) is called.
    v.grabaNumFactPag = [this](const QString& numero) {
        const auto rs = DatPrimaryRs().Recordset();
        rs->setValue(QStringLiteral("NUMFACTPAG_FACT"), platform::Variant(numero));
        rs->Update();
        NavegadorReg1()->Deshacer(false);
    };
    // A Null document type reads as 0. Otherwise the stored value is converted with CLng.
    v.tipoDocumentoUsuarios = [this] {
        const auto rs = DatPrimaryRs().Recordset();
        const platform::Variant tipo = rs->value(QStringLiteral("TIPODOCUMENTOUSU_FACT"));
        return tipo.isNull() ? 0 : static_cast<int>(platform::CLng(tipo));
    };
    // This reads the bound code of the billing-period list. Empty text gives 0. Otherwise Val
    // gives the number, so "2" gives 2.
    const auto tipoPeriodo = [this] {
        const QString tipo = dcmPerFact_->BoundText();
        return tipo.isEmpty() ? 0 : static_cast<int>(platform::Val(tipo));
    };
    // With no current run row this returns an empty string and exports nothing.
    v.exportaLista = [this, clave = v.clave, tipoPeriodo](bool soloVisibles) {
        if (!hasCurrentRow())
            return QString();
        return ExportaListaAExcel(*grid_, clave, txtPeriodo_->Text(), tipoPeriodo(), soloVisibles);
    };
    // This is true when the totals sum could not read every figure of the list.
    v.listaConCifrasIlegibles = [this] { return sumaTotalesFacturas(datFacturas_.Recordset().get()).incompleto; };
    v.exportaDetalles = [clave = v.clave, tipoPeriodo](bool* rechazada) {
        return ExportaDetallesAExcel(clave, tipoPeriodo(), rechazada);
    };
    v.abreFichero = [](const QString& ruta) { AbreFicheroExportado(ruta); };
    v.anadeFacturaPagador = [this] { AñadeFacturaPagador(); };
    v.numeroDeFacturasPagMinimo = [this] { return NumeroDeFacturasPagMinimo(); };
    v.eliminaFacturaActualYRenumera = [this](int desde) { return EliminaFacturaActualYRenumera(desde); };
    // The invoice row the list stands on; null when none.
    const auto facturaActual = [this] {
        // Unlike numeroFacturaActual, a null recordset falls through unchanged, and an open list
        // off its rows is turned into null.
        auto list = datFacturas_.Recordset();
        if (list && (list->State() != platform::db::adStateOpen || list->isBOF() || list->isEOF()))
            list = nullptr;
        return list;
    };
    // With no current invoice this counts 0 sent receipts.
    v.recibosEnviadosFacturaActual = [facturaActual] {
        const auto factura = facturaActual();
        return factura ? billing::RecibosEnviados::cuenta(billing::RecibosEnviados::criterioLeido(*factura)) : 0;
    };
    v.remesaSinTerminarFacturaActual = [facturaActual] {
        const auto factura = facturaActual();
        return factura ? invoices::Recibos::RemesaSinTerminarDeLaFila(*factura) : QString();
    };
    v.recibosEnviadosFacturacion = [this] { return RecibosEnviadosDeLaFacturacion(); };
    // The count uses ascending NUMERO_FACTPAG order and leaves out the current invoice, the one
    // about to be deleted.
    v.enviadasRenumeradasTrasEliminar = [this](int desde) {
        return EnviadasQueRenumera(desde, QStringLiteral("NUMERO_FACTPAG ASC"), true);
    };
    v.renumeraFacturas = [this](bool preguntar, int desde, const QString& orden) {
        return RenumeraFacturas(preguntar, desde, orden);
    };
    // The grid is refreshed only when GeneraRecibos reports success.
    v.generaRecibos = [this] {
        const invoices::Recibos::ClaveFacturacion clave{txtEmpresa_->Text(), txtCto0_->Text(), txtAnyo_->Text(),
                                                        txtNum_->Text()};
        if (invoices::GeneraRecibos(clave))
            ControlFacturas();
    };
    return v;
}

// A new bundle is built on every click, so the dispatcher sees the current values of the key
// fields.
void frmFACTURACION::CmdHacer_Click()
{
    kErrorContext.guarded(QStringLiteral("CmdHacer_Click"), app::appTitle(), [&] {
        AccionesFacturacion::Ventana v = ventanaAcciones();
        // ListIndex is clamped at 0, so a negative index runs the first action.
        AccionesFacturacion::Ejecuta(std::max(0, cmAccion_->ListIndex()), v);
    });
}

} // namespace runs
