// The billing-run window's tab "Facturas Usuarios": the run's payer-invoice
// list with its totals, opening the payer-invoice window, adding an invoice
// by hand, deleting one and renumbering.

#include "runs/frmFACTURACION.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "billing/DatosIlegibles.h"
#include "billing/Facturacion.h"
#include "billing/RecibosEnviados.h"
#include "forms/RecordFields.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlEvents.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "runs/AltaFacturaPagador.h"
#include "runs/ConsultasFacturacion.h"
#include "runs/ListaFacturasPagador.h"
#include "runs/RenumeraFacturas.h"
#include "shell/FForm.h"
#include "shell/GridMenu.h"
#include "shell/VentanasPorNombre.h"
#include "tarvolib/clsMensajes.h"
#include "platform/ValueText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace runs {

namespace {

using platform::Variant;
namespace mb = platform::mb;
namespace db = platform::db;
namespace ctl = platform::controls;

// Handlers of the invoices tab report their failures under this window's name.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmFACTURACION")};

// This is a shared object, and its origin is set again to the application title on every call.
const tarvolib::clsMensajes& mensajes()
{
    auto& m = app::Objetos::clsMensajes();
    m.setAppOrigen(app::appTitle());
    return m;
}

// A null recordset counts as not open.
bool listaAbierta(const std::shared_ptr<db::Recordset>& lista)
{
    return lista && lista->State() == db::adStateOpen;
}

// After a failed change the list shows the rows as they are again.
void releeTrasFallo(bool hecho, db::DataControl& datos, const QString& orden)
{
    // Errors are swallowed here because this runs while already recovering. Nothing is done when
    // the change succeeded.
    platform::ignoringErrors(platform::anyError, [&] {
        if (hecho)
            return;
        if (const auto lista = datos.Recordset(); listaAbierta(lista)) {
            lista->Requery();
            lista->setSort(orden);
        }
    });
}

// The row of the list whose key is the invoice's, found on a clone.
Variant marcadorDe(db::Recordset& lista, const FacturaNueva& f)
{
    // The search walks a clone, so the current row of the list the user sees does not move.
    const auto copia = lista.Clone();
    Variant marcador = Variant::null();
    // MoveFirst is called only when there are rows. An empty clone is already at EOF, so the loop
    // does not run and Null is returned.
    if (copia->RecordCount() > 0)
        copia->MoveFirst();
    while (!copia->isEOF()) {
        if (platform::textOrEmpty(copia->value(QStringLiteral("TFACT_FACTPAG"))) == f.tipoDocumento &&
            platform::textOrEmpty(copia->value(QStringLiteral("NUMFACT_FACTPAG"))) == f.numero.numero &&
            platform::textOrEmpty(copia->value(QStringLiteral("LETRA_FACTPAG"))) == anchoFijo(f.numero.letra, 1) &&
            platform::textOrEmpty(copia->value(QStringLiteral("NUMFACTUSU_FACTPAG"))) == f.numero.usuario) {
            marcador = copia->Bookmark();
            break;
        }
        copia->MoveNext();
    }
    // The clone is closed before returning, whether or not a row was found.
    copia->Close();
    return marcador;
}

} // namespace

// --- Building ------------------------------------------------------------------------

void frmFACTURACION::buildTotalesFacturas(QWidget* parent, QBoxLayout* filas)
{
    // Five read-only, right-aligned 1300-twip boxes, each after its label, are pushed to the right
    // of the row by the leading stretch.
    auto* row = new QHBoxLayout;
    filas->addLayout(row);
    row->addStretch(1);
    auto caja = [&](const char* nombre, const char* etiqueta) {
        auto* box = new ctl::BoundTextBox(parent);
        box->setObjectName(QString::fromUtf8(nombre));
        forms::campos::makeReadOnly(*box, {.right = true});
        box->setFixedWidth(platform::twipsToPixelsX(1300));
        row->addWidget(new QLabel(QString::fromUtf8(etiqueta), parent));
        row->addWidget(box);
        return box;
    };
    txtSubtotal_ = caja("txtSUBTOTAL", "Subtotal:");
    txtIva_ = caja("txtIVA", "IVA:");
    txtImpTot_ = caja("txtIMPTOT", "Total:");
    txtACuenta_ = caja("txtACUENTA", "A Cuenta:");
    txtAPagar_ = caja("txtAPAGAR", "A Pagar:");
}

void frmFACTURACION::connectFacturas()
{
    // The columns are defined before anything else. EditaFactura reads columns 3, 4 and 5 by
    // position, so those positions depend on this definition.
    defineColumnasFacturas(*grid_);
    // The grid is for viewing only; invoices are added and edited through the other actions and
    // windows.
    grid_->setAllowAddNew(false);
    grid_->setAllowUpdate(false);
    connect(cmdHacer_, &QPushButton::clicked, this, [this] { CmdHacer_Click(); });
    connect(cmdEditarFacturas_, &QPushButton::clicked, this, [this] { EditaFactura(false); });
    connect(grid_, &ctl::DataGrid::DblClick, this, [this] { EditaFactura(true); });
    connect(grid_, &ctl::DataGrid::HeadClick, this, [this](int columna) {
        kErrorContext.guarded(QStringLiteral("grdDataGridFACTURAS_HeadClick"), app::appTitle(), [&] {
            // The header click sorts the recordset by that column through the shared helper.
            shell::FForm::OrdenaDataGrid(columna, *grid_, datFacturas_.Recordset(), 0, -1, 0);
        });
    });
    connect(grid_, &ctl::DataGrid::MouseMove, this, [this](int, int, double x, double y) {
        kErrorContext.guarded(QStringLiteral("grdDataGridFACTURAS_MouseMove"), app::appTitle(),
                              [&] { shell::FForm::GridToolTipTextdeCelda(*grid_, x, y); });
    });
    // Pressing button 2 gives the grid focus before MouseUp opens the grid's configuration menu.
    connect(grid_, &ctl::DataGrid::MouseDown, this, [this](int button, int, double, double) {
        if (button == 2)
            grid_->SetFocus();
    });
    connect(grid_, &ctl::DataGrid::MouseUp, this, [this](int button, int shift, double x, double y) {
        kErrorContext.guarded(QStringLiteral("grdDataGridFACTURAS_MouseUp"), app::appTitle(),
                              [&] { shell::FForm::MenuConfiguracionGrid(button, shift, x, y, grid_); });
    });
    connect(grid_, &ctl::DataGrid::RowColChange, this, [this](const Variant&, int) {
        // The viewport is repainted on each row change. Any error during the repaint is ignored.
        platform::ignoringErrors(platform::anyError, [&] { grid_->viewport()->update(); });
    });
    // The grid and its button bring their tab forward.
    auto alTab = [this](QWidget* control) {
        if (SSTab1()->Tab() != 1)
            shell::FForm::SSTabVerFicha(*SSTab1(), 1, control);
    };
    connect(grid_, &ctl::DataGrid::GotFocus, this, [this, alTab] { alTab(grid_); });
    // The event watcher is parented to the button, so it is destroyed together with it.
    auto* eventosBoton = new ctl::ControlEvents(cmdEditarFacturas_);
    eventosBoton->setParent(cmdEditarFacturas_);
    eventosBoton->watch(cmdEditarFacturas_);
    eventosBoton->setGotFocusHandler([this, alTab] { alTab(cmdEditarFacturas_); });
    for (ctl::BoundTextBox* caja : {txtNumFacts_, txtImpTot_})
        connect(caja, &ctl::BoundWidget::GotFocus, this, [caja, alTab] { alTab(caja); });
}

// --- The list ------------------------------------------------------------------------

bool frmFACTURACION::FiltraSubforms()
{
    // When the current run's query, the connection, the global connection string and the database
    // change mark all match the last read, the list is not read again and only the totals are
    // recounted. Otherwise the sort and bookmark are saved, the grid is detached, the list is
    // reloaded or closed, and the grid is reattached with its sort and position restored.
    return kErrorContext.guarded(false, QStringLiteral("FiltraSubforms"), app::appTitle(), [&](bool& hecho) {
        QString fuente;
        if (hasCurrentRow()) {
            const auto rs = DatPrimaryRs().Recordset();
            // An amount made of a value that cannot be read comes out empty.
            fuente = consultaFacturasPagador(
                platform::textOrEmpty(rs->value(QStringLiteral("COD_EMPRESA"))), platform::textOrEmpty(rs->value(QStringLiteral("COD_CTO"))),
                platform::textOrEmpty(rs->value(QStringLiteral("ANYO_FACT"))), platform::textOrEmpty(rs->value(QStringLiteral("NUM_FACT"))));
            if (listaAlDia(fuente)) {
                hecho = true;
                CalculaTotalesFacturas();
                return;
            }
        }
        Variant marcador = Variant::null();
        QString orden;
        // The sort and the bookmark are read with errors ignored; they stay empty or Null when the
        // list is closed.
        platform::ignoringErrors(platform::anyError, [&] {
            if (const auto lista = datFacturas_.Recordset(); listaAbierta(lista)) {
                orden = lista->Sort();
                marcador = lista->Bookmark();
            }
        });
        // The grid is detached while its source is swapped, so it never shows a half-loaded
        // recordset.
        grid_->setDataSource(nullptr);
        grid_->Refresh();
        if (!hasCurrentRow()) {
            if (const auto lista = datFacturas_.Recordset(); listaAbierta(lista))
                lista->Close();
            // With no current run the list is closed and the read record cleared, so listaAlDia
            // reports false until the next reload.
            listaLeida_ = {};
        } else {
            datFacturas_.setConnectionString(app::Globales::CadenaConexion);
            datFacturas_.setRecordSource(fuente);
            // The record is cleared before Refresh, so a failing Refresh leaves no stale record
            // that would match later.
            listaLeida_ = {};
            datFacturas_.Refresh();
            // The record is stored only when a connection exists after Refresh, and it includes
            // that connection's current change mark.
            if (const db::Connection* lector = datFacturas_.connection())
                listaLeida_ = {fuente, app::Globales::CadenaConexion, lector, lector->database().changeMark()};
        }
        grid_->setDataSource(&datFacturas_);
        grid_->Refresh();
        hecho = true;
        platform::ignoringErrors(platform::anyError, [&] {
            const auto lista = datFacturas_.Recordset();
            if (!listaAbierta(lista))
                return;
            // An empty sort and the sort "0" both mean no sort, and neither is applied.
            if (!orden.isEmpty() && orden != QLatin1String("0"))
                lista->setSort(orden);
            if (!marcador.isNull())
                lista->setBookmark(marcador);
        });
        CalculaTotalesFacturas();
    });
}

// All five parts must match: an open list, the same connection object, the same query, the same
// global connection string and an unchanged database change mark. If any part differs, the list
// counts as out of date.
bool frmFACTURACION::listaAlDia(const QString& fuente) const
{
    const auto lista = datFacturas_.Recordset();
    const db::Connection* lector = datFacturas_.connection();
    return listaAbierta(lista) && lector && lector == listaLeida_.lector && fuente == listaLeida_.fuente &&
           app::Globales::CadenaConexion == listaLeida_.conexion &&
           lector->database().changeMark() == listaLeida_.marca;
}

// The list is requeried only when it is open and out of date, and it keeps the same query. The
// mark is updated only when the connection is still the one that was recorded.
void frmFACTURACION::RequeryLista()
{
    const auto lista = datFacturas_.Recordset();
    if (!listaAbierta(lista) || listaAlDia(listaLeida_.fuente))
        return;
    lista->Requery();
    if (const db::Connection* lector = datFacturas_.connection(); lector && lector == listaLeida_.lector)
        listaLeida_.marca = lector->database().changeMark();
}

void frmFACTURACION::TotalesFacturas()
{
    kErrorContext.guarded(QStringLiteral("TotalesFacturas"), app::appTitle(), [&] {
        const auto lista = datFacturas_.Recordset();
        const runs::TotalesFacturas t = sumaTotalesFacturas(lista.get());
        // A stored value that cannot be read: no totals, and the invoice
        // named once, not at every recount. It is looked for only when a
        // figure of the list is missing.
        std::optional<billing::DatosIlegibles::Ilegible> ilegible;
        // The first unreadable value is looked up only for an incomplete sum on an open list with
        // a current run row.
        if (t.incompleto && hasCurrentRow() && listaAbierta(lista)) {
            const auto rs = DatPrimaryRs().Recordset();
            ilegible = billing::DatosIlegibles::primero(
                platform::textOrEmpty(rs->value(QStringLiteral("COD_EMPRESA"))),
                platform::textOrEmpty(rs->value(QStringLiteral("COD_CTO"))),
                platform::textOrEmpty(rs->value(QStringLiteral("ANYO_FACT"))),
                platform::textOrEmpty(rs->value(QStringLiteral("NUM_FACT"))));
        }
        if (ilegible) {
            for (platform::controls::BoundTextBox* total : {txtSubtotal_, txtIva_, txtImpTot_, txtACuenta_, txtAPagar_})
                total->setText(QString());
            const QString aviso = billing::DatosIlegibles::mensaje(*ilegible, billing::DatosIlegibles::Operacion::Totales);
            // The warning appears only when it differs from the last one shown. A good recount
            // clears the stored warning at 825, so the same warning can appear again later.
            if (aviso != totalesRechazados_) {
                totalesRechazados_ = aviso;
                platform::MsgBox(aviso, mb::Exclamation, app::appTitle());
            }
            return;
        }
        totalesRechazados_.clear();
        txtSubtotal_->setText(formatoImporte(t.importe));
        txtIva_->setText(formatoImporte(t.iva));
        txtImpTot_->setText(formatoImporte(t.total));
        txtACuenta_->setText(formatoImporte(t.aCuenta));
        txtAPagar_->setText(formatoImporte(t.aPagar));
    });
}

void frmFACTURACION::CalculaTotalesFacturas()
{
    kErrorContext.guarded(QStringLiteral("CalculaTotalesFacturas"), app::appTitle(), [&] {
        TotalesFacturas();
        // The count is read after the totals, straight from the recordset.
        txtNumFacts_->setText(QString::number(NumeroDeFacturas()));
    });
}

qint64 frmFACTURACION::NumeroDeFacturas() const
{
    // The count is 0 when the list is closed or the count raises an error.
    qint64 cuenta = 0;
    platform::ignoringErrors(platform::anyError, [&] {
        const auto lista = datFacturas_.Recordset();
        if (listaAbierta(lista))
            cuenta = lista->RecordCount();
    });
    return cuenta;
}

// --- Opening the payer-invoice window -------------------------------------------------

void frmFACTURACION::EditaFactura(bool desdeLista)
{
    kErrorContext.guarded(QStringLiteral("EditaFactura"), app::appTitle(), [&] {
        // Pending changes to the run block opening the window. With no current row this returns
        // silently, and with no invoices it shows a message.
        if (rowChanged()) {
            mensajes().MsjGuardarCambiosAntesdeOperacion();
            return;
        }
        if (!hasCurrentRow())
            return;
        if (NumeroDeFacturas() == 0) {
            platform::MsgBox(kNingunaFacturaAEditar, mb::Exclamation, app::appTitle());
            return;
        }
        QWidget* ventana = shell::ventanaPorNombre(QStringLiteral("frmFACTURASPAGADOR"));
        if (!ventana)
            return;
        ventana->setProperty("CodEmpresa", txtEmpresa_->Text());
        ventana->setProperty("CodContrato", txtCto0_->Text());
        ventana->setProperty("AnyoFactura", txtAnyo_->Text());
        ventana->setProperty("NumFacturacion", txtNum_->Text());
        if (desdeLista) {
            // These grid columns hold the invoice number, the letter and the user number of the
            // row the grid stands on.
            ventana->setProperty("NumFactura", grid_->Columns(3).Text());
            ventana->setProperty("LetraFactura", grid_->Columns(4).Text());
            ventana->setProperty("NumFacturaUsuario", grid_->Columns(5).Text());
        }
        // The list is known to be open here, because NumeroDeFacturas is nonzero only for an open
        // list.
        ventana->setProperty("OrdenFacturas", datFacturas_.Recordset()->Sort());
        // Inside an MDI area the window opens as a child; without one it opens as a modeless
        // window.
        if (platform::mdiArea())
            platform::showMdiChild(*ventana);
        else
            platform::showModeless(*ventana);
    });
}

// --- Adding an invoice -------------------------------------------------------------------

bool frmFACTURACION::AñadeFacturaPagador()
{
    return kErrorContext.guarded(false, QStringLiteral("AñadeFacturaPagador"), app::appTitle(), [&](bool& hecho) {
        const auto lista = datFacturas_.Recordset();
        // Nothing happens unless there is a current run row and the list is open.
        if (!hasCurrentRow() || !listaAbierta(lista))
            return;
        const QString empresa = txtEmpresa_->Text();
        const QString contrato = txtCto0_->Text();
        const QString anyo = txtAnyo_->Text();
        const QString numFacturacion = txtNum_->Text();

        platform::MsgBox(kSeleccioneUsuario, mb::Information, app::appTitle());
        std::int32_t codUsuario = 0;
        std::optional<UsuarioFactura> usuario;
        // The loop repeats until a user is read, or until the selector cannot be created or the
        // user answers No.
        while (!usuario) {
            QWidget* selector = shell::ventanaPorNombre(QStringLiteral("frmUSUARIOS_CONSULTA"));
            if (!selector)
                return;
            selector->setProperty("CodEmpresa", empresa);
            selector->setProperty("CodContrato", contrato);
            platform::showModal(*selector, this);
            // The selector reports its choice through a global. The global is reset to 0 straight
            // after reading it, so an old choice is never reused. A value of 0 or less means
            // nothing was chosen.
            codUsuario = app::Globales::CodUsuarioSeleccionado;
            app::Globales::CodUsuarioSeleccionado = 0;
            if (codUsuario <= 0) {
                if (platform::MsgBox(kNingunUsuario, mb::YesNo + mb::Question, app::appTitle()) == mb::No)
                    return;
                continue;
            }
            db::Connection& cn = app::DataEnv::TARVO();
            // The connection's errors are cleared first, so the ADO check below sees only this
            // read's errors. Exceptions from the read itself are ignored.
            cn.Errors().Clear();
            platform::ignoringErrors(platform::anyError,
                                     [&] { usuario = leeUsuarioFactura(cn, empresa, contrato, codUsuario); });
            if (mensajes().ExistenErroresADO(cn, true))
                return;
            // A user code with no matching data asks whether to pick again.
            if (!usuario &&
                platform::MsgBox(kUsuarioNoEncontrado, mb::YesNo + mb::Question, app::appTitle()) == mb::No)
                return;
        }

        const auto rs = DatPrimaryRs().Recordset();
        NumeracionAlta numeracion{empresa, contrato, anyo, numFacturacion,
                                  platform::CInt(Variant(dcmTipoNumUsus_->BoundText())), QStringLiteral("U"),
                                  platform::textOrEmpty(rs->value(QStringLiteral("NUMFACTPAG_FACT")))};
        // When the list stands on a row, that row's letter and number become the base for
        // numbering the new invoice.
        if (lista->RecordCount() > 0 && !lista->isBOF() && !lista->isEOF()) {
            numeracion.letraBase = platform::textOrEmpty(lista->value(QStringLiteral("LETRA_FACTPAG")));
            numeracion.numeroBase = platform::textOrEmpty(lista->value(QStringLiteral("NUMFACT_FACTPAG")));
        }
        const std::optional<NumeroFactura> numero = numeraFacturaNueva(numeracion);
        if (!numero) {
            mensajes().MsjNoEsPosibleRealizarOperacionMasTexto(kSinNumeroFactura);
            return;
        }
        std::int16_t tipoNumeracion = platform::CInt(rs->value(QStringLiteral("TIPONUMFACT_FACT")));
        const FacturaNueva factura{empresa,
                                   contrato,
                                   billing::TipoDeDocumentoEnNumeracionFacturas(tipoNumeracion),
                                   anyo,
                                   *numero,
                                   numFacturacion,
                                   codUsuario,
                                   *usuario,
                                   platform::Date(),
                                   static_cast<float>(platform::CDbl(rs->value(QStringLiteral("TIVA_FACT"))))};

        // The invoice and the year's counters: one change.
        db::Connection* cn = lista->ActiveConnection();
        bool insertada = false;
        bool grabada = false;
        {
            // commit is called only when the insert left no connection errors and the year's
            // counters were brought up to date inside the same transaction.
            db::TransactionGuard transaccion(*cn);
            insertaFactura(*cn, factura);
            insertada = cn->Errors().Count() == 0;
            if (insertada && billing::NumerosFacturaAlDia(empresa, contrato, anyo, *cn, transaccion)) {
                transaccion.commit();
                grabada = true;
            }
        }
        // A failed insert first reports its connection errors. A counter failure only shows the
        // general message.
        if (!grabada) {
            if (!insertada)
                mensajes().ExistenErroresADO(*cn, true);
            platform::MsgBox(kErrorAltaFactura, mb::Critical, app::appTitle());
            return;
        }

        // The list is reread, then the new invoice is found by its key and the list moved to it.
        // The payer-invoice window then opens on that row. If the key is not found, it opens on
        // whatever row the requery left.
        lista->Requery();
        CalculaTotalesFacturas();
        ActualizaCampoFacturasGeneradas();
        const Variant marcador = marcadorDe(*lista, factura);
        if (!marcador.isNull())
            lista->setBookmark(marcador);
        EditaFactura(true);
        hecho = true;
        platform::MsgBox(kFacturaCreada, mb::Information, app::appTitle());
    });
}

// --- Deleting and renumbering ------------------------------------------------------------

namespace {

bool enFilaActual(const std::shared_ptr<db::Recordset>& lista)
{
    // A current row needs an open, non-empty list that stands neither before the first row nor
    // after the last.
    return listaAbierta(lista) && lista->RecordCount() > 0 && !lista->isBOF() && !lista->isEOF();
}

} // namespace

bool frmFACTURACION::EliminaFacturaActual()
{
    return kErrorContext.guarded(false, QStringLiteral("EliminaFacturaActual"), app::appTitle(), [&](bool& hecho) {
        const auto lista = datFacturas_.Recordset();
        if (!enFilaActual(lista))
            return;
        // The delete uses the key of the row the list stands on, then the list, the totals and the
        // generated-invoices field are refreshed.
        consultasFacturacion::borraFacturaPagador(*lista->ActiveConnection(),
                                                  consultasFacturacion::claveFacturaPagador(*lista));
        lista->Requery();
        CalculaTotalesFacturas();
        ActualizaCampoFacturasGeneradas();
        hecho = true;
    });
}

bool frmFACTURACION::EliminaFacturaActualYRenumera(int primerNumero)
{
    // These two values live outside the guarded block, so the cleanup below can run after a
    // failure or an exception.
    QString ordenAnterior;
    bool desligada = false;
    const bool hecho =
        kErrorContext.guarded(false, QStringLiteral("EliminaFacturaActual"), app::appTitle(), [&](bool& resultado) {
            const auto lista = datFacturas_.Recordset();
            if (!enFilaActual(lista))
                return;
            const auto clave = consultasFacturacion::claveFacturaPagador(*lista);
            const int tipo = platform::CInt(Variant(dcmTipoNumUsus_->BoundText()));
            // The grid is detached before the delete and renumbering move through the list.
            // desligada records this, so the grid is reattached only when it really was detached.
            grid_->setDataSource(nullptr);
            desligada = true;
            ordenAnterior = lista->Sort();
            if (!eliminaYRenumera(*lista, clave, tipo, primerNumero))
                return;
            lista->Requery();
            lista->setSort(ordenAnterior);
            CalculaTotalesFacturas();
            ActualizaCampoFacturasGeneradas();
            resultado = true;
        });
    if (desligada) {
        // On failure the list is reread with its previous sort. The grid is reattached in every
        // case once it has been detached.
        releeTrasFallo(hecho, datFacturas_, ordenAnterior);
        platform::ignoringErrors(platform::anyError, [&] { grid_->setDataSource(&datFacturas_); });
    }
    return hecho;
}

int frmFACTURACION::NumeroDeFacturasPagMinimo() const
{
    return kErrorContext.guarded(0, QStringLiteral("NumeroDeFacturasPagMinimo"), app::appTitle(), [&](int& minimo) {
        const auto lista = datFacturas_.Recordset();
        if (listaAbierta(lista))
            minimo = numeroUsuarioMinimo(*lista);
    });
}

int frmFACTURACION::EnviadasQueRenumera(int primerNumero, const QString& orden, bool sinLaActual) const
{
    const auto lista = datFacturas_.Recordset();
    const int tipo = platform::CInt(Variant(dcmTipoNumUsus_->BoundText()));
    // Only numbering types 2 and 3 renumber per user; any other type, or a closed list, counts 0.
    if (!listaAbierta(lista) || (tipo != 2 && tipo != 3))
        return 0;
    QStringList sinFactura;
    // The current invoice is left out by its seven-part key, for a count made before that invoice
    // is deleted.
    if (sinLaActual && enFilaActual(lista)) {
        const auto c = consultasFacturacion::claveFacturaPagador(*lista);
        sinFactura = {c.empresa, c.contrato, c.tipoDocumento, c.anyo, c.numero, c.letra, c.numeroUsuario};
    }
    // Type 3 always starts at 1. Type 2 starts at the given number, or at the list's minimum when
    // -1 is given: type 2 with -1 and a minimum of 4 starts at 4.
    const int primero = tipo == 3 ? 1 : (primerNumero == -1 ? numeroUsuarioMinimo(*lista) : primerNumero);
    // An empty order means the list's current sort.
    return enviadasQueCambianDeNumero(*lista, orden.isEmpty() ? lista->Sort() : orden, primero, sinFactura);
}

bool frmFACTURACION::RenumeraFacturas(bool preguntar, int primerNumero, const QString& orden)
{
    QString ordenAnterior;
    const bool hecho =
        kErrorContext.guarded(false, QStringLiteral("RenumeraFacturas"), app::appTitle(), [&](bool& resultado) {
            // The user is asked only when requested. No is the default answer, and the
            // sent-receipts confirmation comes after a Yes.
            if (preguntar) {
                platform::Beep();
                // The question uses the caption of the numbering-type label, which it finds by
                // object name.
                if (platform::MsgBox(preguntaRenumerar(findChild<QLabel*>(QStringLiteral("lblTIPONUMFACTUSUS_FACT"))->text(), dcmTipoNumUsus_->Text()),
                                     mb::YesNo + mb::Question + mb::DefaultButton2, app::appTitle()) == mb::No) {
                    mensajes().MsjOperacionCanceladaUsuario();
                    return;
                }
                if (!billing::RecibosEnviados::confirma(EnviadasQueRenumera(primerNumero, orden, false),
                                                         billing::RecibosEnviados::Operacion::Renumerar))
                    return;
            }
            const auto lista = datFacturas_.Recordset();
            grid_->setDataSource(nullptr);
            // The previous sort is saved before the requested order is applied, because
            // renumbering follows the list's order.
            ordenAnterior = lista->Sort();
            if (!orden.isEmpty())
                lista->setSort(orden);
            const int tipo = platform::CInt(Variant(dcmTipoNumUsus_->BoundText()));
            const bool porUsuario = tipo == 2 || tipo == 3;
            std::optional<int> primero;
            // A start number is given only for the per-user types. Other types pass none to
            // renumeraConContadores.
            if (porUsuario)
                primero = tipo == 3 ? 1 : (primerNumero == -1 ? numeroUsuarioMinimo(*lista) : primerNumero);
            billing::RegistroFacturacion registro;
            CargaRegistroFacturacion(registro);
            if (!renumeraConContadores(*lista, primero, registro.COD_EMPRESA.text(), registro.COD_CTO.text(),
                                       registro.ANYO_FACT.text()))
                return;
            // Only the per-user types reread the list and restore its previous sort here.
            if (porUsuario) {
                lista->Requery();
                lista->setSort(ordenAnterior);
            }
            resultado = true;
        });
    releeTrasFallo(hecho, datFacturas_, ordenAnterior);
    // The grid is reattached whatever the outcome, including when the user cancels.
    platform::ignoringErrors(platform::anyError, [&] { grid_->setDataSource(&datFacturas_); });
    return hecho;
}

} // namespace runs
