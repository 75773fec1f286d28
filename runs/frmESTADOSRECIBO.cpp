/*
 * Changes the receipt state of the invoices in RsFacturas, either of all of them or only of those
 * whose receipt state matches the first list, to the state chosen in the second list. The
 * constructor builds two group boxes, each with its own state list filled from
 * EstadosRecibo::textosEstados. "&Aceptar" runs one pass of ActualizaRecibos and then asks whether
 * to close and go back to billing, while "&Cancelar" unloads the dialog at once. A pass first asks
 * for confirmation and turns the list texts into codes. It then warns about unfinished remittances
 * or sent receipts, changes the invoices through EstadosRecibo::cambiaRecibos and reports how many
 * changed, and any std::exception it meets is caught and shown there.
 */
#include "runs/frmESTADOSRECIBO.h"

#include "billing/CambioEnBloque.h"
#include "runs/ConsultasEstados.h"
#include "billing/RecibosEnviados.h"

#include "runs/EstadosComun.h"
#include "runs/EstadosReciboReglas.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "tarvolib/clsMensajes.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/ValueText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace runs {

namespace {

using platform::Variant;
namespace ctl = platform::controls;
namespace mb = platform::mb;

// Errors from the guarded Form_Load block are reported under this form's name.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmESTADOSRECIBO")};

// Both lists get the same texts in the same order, so the text chosen in either one can be turned
// into a code by consultasEstados::codigoEstadoRecibo; fmStyleDropDownList keeps the user to those
// entries.
ctl::FormsComboBox* listaEstados(QWidget* parent, const char* name)
{
    auto* combo = new ctl::FormsComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setStyle(ctl::fmStyleDropDownList);
    for (const QString& texto : EstadosRecibo::textosEstados())
        combo->AddItem(texto);
    combo->setMinimumWidth(200);
    return combo;
}

} // namespace

frmESTADOSRECIBO::frmESTADOSRECIBO(QWidget* parent)
    : QDialog(parent),
      frame1_(new QGroupBox(QStringLiteral("Estado Actual"), this)),
      frame2_(new QGroupBox(QStringLiteral("Nuevo Estado"), this)),
      cmbEstadoIni_(listaEstados(frame1_, "cmbEstadoIni")),
      optSelEstado_(new QRadioButton(QStringLiteral("Seleccionar estado..."), frame1_)),
      optTodos_(new QRadioButton(QStringLiteral("Todos......................"), frame1_)),
      cmbEstadoFin_(listaEstados(frame2_, "cmbEstadoFin")),
      cmdOK_(new QPushButton(QStringLiteral("&Aceptar"), this)),
      cmdCancel_(new QPushButton(QStringLiteral("&Cancelar"), this))
{
    setWindowTitle(QStringLiteral(" Estados de los Recibos"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame2_->setObjectName(QStringLiteral("Frame2"));
    optSelEstado_->setObjectName(QStringLiteral("optSelEstado"));
    optTodos_->setObjectName(QStringLiteral("optTodos"));
    optTodos_->setChecked(true);
    auto* actual = new QGridLayout(frame1_);
    actual->addWidget(optTodos_, 0, 0);
    actual->addWidget(optSelEstado_, 1, 0);
    actual->addWidget(cmbEstadoIni_, 1, 1);
    auto* nuevo = new QVBoxLayout(frame2_);
    nuevo->addWidget(cmbEstadoFin_);
    // The third slot of EstadosComun::disposicion is passed as null.
    EstadosComun::disposicion(*this, frame1_, frame2_, nullptr, cmdOK_, cmdCancel_);

    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Cancelling unloads the dialog without touching any invoice.
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { platform::unloadForm(this); });
}

frmESTADOSRECIBO::~frmESTADOSRECIBO() = default;

void frmESTADOSRECIBO::formLoad()
{
    // Opens the shared data environment and starts both lists on "NO RECIBO"; any error is shown
    // with the application title.
    kErrorContext.guarded("Form_Load", app::appTitle(), [&] {
        app::FBDatos::AbreTARVODataEnv(false);
        cmbEstadoIni_->setText(QStringLiteral("NO RECIBO"));
        cmbEstadoFin_->setText(QStringLiteral("NO RECIBO"));
    });
}

void frmESTADOSRECIBO::cmdOK_Click()
{
    // The close question comes after every pass, including one the user cancelled or one that
    // failed, so the dialog can stay open for another try.
    ActualizaRecibos();
    // On yes the dialog unloads first and only then hands control back to billing through
    // vuelveAFacturacion.
    if (EstadosComun::preguntaCerrar()) {
        platform::unloadForm(this);
        EstadosComun::vuelveAFacturacion();
    }
}

void frmESTADOSRECIBO::ActualizaRecibos()
{
    try {
        // Read once, so the question, the code lookups and the change all use the same choice even
        // if the option is switched meanwhile.
        const bool todos = optTodos_->isChecked();
        // DefaultButton2 makes "No" the default, and any answer other than Yes cancels the pass
        // with the usual cancelled-by-user message.
        if (platform::MsgBox(EstadosRecibo::pregunta(todos, cmbEstadoIni_->Text()),
                             mb::YesNo | mb::Question | mb::DefaultButton2, app::appTitle()) != mb::Yes) {
            EstadosComun::mensajes().MsjOperacionCanceladaUsuario();
            return;
        }
        // An empty code for the new state ends the pass before any invoice is read.
        const QString codigoNuevo = consultasEstados::codigoEstadoRecibo(cmbEstadoFin_->Text());
        if (codigoNuevo.isEmpty())
            return;
        QString codigoActual;
        if (!todos) {
            codigoActual = consultasEstados::codigoEstadoRecibo(cmbEstadoIni_->Text());
            if (codigoActual.isEmpty())
                return;
        }
        // With no invoice recordset, the VbError thrown here is caught below and shown like any
        // other failure of the bulk change.
        if (!RsFacturas)
            throw platform::VbError(platform::vberr::ObjectVariableNotSet);
        // Receipts of a remittance left half done never reached the bank:
        // the question says what becomes of that remittance, and of its
        // other receipts, instead.
        const auto sinTerminar = invoices::Recibos::RemesasSinTerminar(true);
        const EstadosRecibo::EnRemesasSinTerminar enRemesas =
            EstadosRecibo::enRemesasSinTerminar(*RsFacturas, todos, codigoActual, codigoNuevo, sinTerminar);
        const int cargados =
            EstadosRecibo::cargadosQueVuelvenAPendiente(*RsFacturas, todos, codigoActual, codigoNuevo, sinTerminar);
        // When some receipts sit in unfinished remittances, that question replaces the ordinary
        // confirmation about sent receipts; the count cargados feeds whichever of the two is
        // shown.
        if (enRemesas.recibos > 0) {
            platform::Beep();
            if (platform::MsgBox(EstadosRecibo::preguntaRemesasSinTerminar(enRemesas, cargados),
                                 mb::YesNo | mb::Exclamation | mb::DefaultButton2, app::appTitle()) != mb::Yes)
                return;
        } else if (!billing::RecibosEnviados::confirma(cargados, billing::RecibosEnviados::Operacion::CambiarRecibos)) {
            return;
        }
        // cambiaRecibos returns how many invoices changed; a count below 1 only informs, and
        // otherwise billing is refreshed before the count is reported.
        const int cambiadas = EstadosRecibo::cambiaRecibos(*RsFacturas, todos, codigoActual, codigoNuevo);
        if (cambiadas < 1) {
            platform::MsgBox(QStringLiteral("NO se ha actualizado el \"Estado del Recibo\" a ninguna Factura."),
                             mb::OKOnly | mb::Information, app::appTitle());
        } else {
            EstadosComun::refrescaFacturacion();
            platform::MsgBox(QStringLiteral("Se ha actualizado el \"Estado del Recibo\" en ") +
                                 QString::number(cambiadas) + QStringLiteral(" Facturas."),
                             mb::OKOnly | mb::Information, app::appTitle());
        }
    } catch (const std::exception& error) {
        // Any std::exception from the pass is turned into a message by textoFalloEnBloque, and the
        // dialog stays open.
        platform::MsgBox(billing::textoFalloEnBloque(error, QStringLiteral("cambiar el \"Estado del Recibo\"")),
                         mb::OKOnly | mb::Critical, app::appTitle());
    }
}

void frmESTADOSRECIBO::keyPressEvent(QKeyEvent* event)
{
    // No button answers Esc.
    if (event->key() == Qt::Key_Escape) {
        // Ignoring Esc here and not passing it on keeps QDialog from handling it as a reject, so
        // the dialog does not close on Esc.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace runs
