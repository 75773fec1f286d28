/*
 * A dialog that moves every invoice in RsFacturas from one state to another in a single step,
 * optionally setting emission, presentation, due and collection dates. The current state, picked
 * from estadosActuales(), narrows the list of new states read from the database. The new state's
 * disposicion then hides, offers or forces each of the four date groups, and focusing a date
 * proposes a value for it. Accepting checks the entries with compruebaDatos and asks for
 * confirmation, with extra warnings for some target states and a RecibosEnviados confirmation. It
 * then applies cambiaFacturas and may close the window and go back to the billing run.
 */
#include "runs/frmESTADOSFACTURA.h"
#include "runs/ConsultasEstados.h"
#include "billing/RecibosEnviados.h"

#include "runs/EstadosComun.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "tarvolib/clsMensajes.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateValue.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/RefusedLeave.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "platform/db/Connection.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace runs {

namespace {

using namespace EstadosFactura;
using platform::Variant;
namespace ctl = platform::controls;
namespace mb = platform::mb;

const QString kWindow = QStringLiteral("frmESTADOSFACTURA");
// Errors of every handler are reported under this window's name.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, kWindow};
const QString kCR = QStringLiteral("\r");

// The texts and object names of one date group: its checkbox, label and date box, and, when marco
// is set, the frame of its all / only-without-date choice.
struct TextosGrupo {
    const char* casilla;
    const char* nombreCasilla;
    const char* etiqueta;
    const char* nombreEtiqueta;
    const char* fecha;
    const char* marco;
};

// Indexed in the order of Grupo. Emission has no frame, so it gets no all / only-without-date
// choice.
const std::array<TextosGrupo, kGrupos> kTextos = {{
    {"¿Actualizar Fecha de Emisión?", "ver_FechaEmisión", "Fecha Emisión:", "lblFEmision", "FECEMI_NUEVA", nullptr},
    {"¿Actualizar Fecha de Presentación?", "ver_FechaPresentación", "Fecha Presentación:", "lblFPresentacion",
     "FECPRES_NUEVA", "marco_actualizapresentación"},
    {"¿Actualizar Fecha de Vencimiento?", "ver_FechaVencimiento", "Fecha Vencimiento:", "lblFVencimiento",
     "FECVENC_NUEVA", "marco_actualizavencimiento"},
    {"¿Actualizar Fecha de Cobro?", "ver_FechaCobro", "Fecha Cobro:", "lblFCobro", "FECCOBR_NUEVA",
     "marco_actualizacobro"},
}};

QDate hoy()
{
    // Today's date, taken from the platform clock.
    return platform::Date().date();
}

} // namespace

frmESTADOSFACTURA::frmESTADOSFACTURA(QWidget* parent)
    : QDialog(parent),
      frame1_(new QGroupBox(QStringLiteral("Estado Actual:"), this)),
      frame2_(new QGroupBox(QStringLiteral("Nuevo Estado"), this)),
      cmbEstadoIni_(new ctl::FormsComboBox(frame1_)),
      cmbEstadoFin_(new ctl::DataCombo(frame2_)),
      cmdOK_(new QPushButton(QStringLiteral("&Aceptar"), this)),
      cmdCancel_(new QPushButton(QStringLiteral("&Cancelar"), this))
{
    setWindowTitle(QStringLiteral(" Estados de las Facturas de Pagador"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame2_->setObjectName(QStringLiteral("Frame2"));
    cmbEstadoIni_->setObjectName(QStringLiteral("cmbEstadoIni"));
    cmbEstadoIni_->setStyle(ctl::fmStyleDropDownList);
    // The current state is a drop-down of fixed entries. The new-state combo shows LIT_ESTADOFACT
    // and hands back COD_ESTADOFACT as its BoundText.
    for (const QString& estado : estadosActuales())
        cmbEstadoIni_->AddItem(estado);
    cmbEstadoFin_->setObjectName(QStringLiteral("cmbEstadoFin"));
    cmbEstadoFin_->setStyle(ctl::dbcDropdownList);
    cmbEstadoFin_->setListField(QStringLiteral("LIT_ESTADOFACT"));
    cmbEstadoFin_->setBoundColumn(QStringLiteral("COD_ESTADOFACT"));
    auto* estadoIni = new QVBoxLayout(frame1_);
    estadoIni->addWidget(cmbEstadoIni_);

    auto* nuevo = new QGridLayout(frame2_);
    nuevo->addWidget(cmbEstadoFin_, 0, 0, 1, 3);
    for (int g = 0; g < kGrupos; ++g) {
        const TextosGrupo& t = kTextos[g];
        GrupoFecha& grupo = grupos_[g];
        grupo.casilla = new QCheckBox(QString::fromUtf8(t.casilla), frame2_);
        grupo.casilla->setObjectName(QString::fromUtf8(t.nombreCasilla));
        grupo.etiqueta = new QLabel(QString::fromUtf8(t.etiqueta), frame2_);
        grupo.etiqueta->setObjectName(QString::fromUtf8(t.nombreEtiqueta));
        grupo.fecha = new ctl::DatePicker(frame2_);
        grupo.fecha->setObjectName(QString::fromUtf8(t.fecha));
        grupo.fecha->setAllowEmpty(false);
        grupo.fecha->setNoneCaption(QStringLiteral("None"));
        grupo.fecha->setTodayCaption(QStringLiteral("Hoy"));
        grupo.fecha->setMinimumWidth(110);
        // Row 0 holds the new-state combo. Group g uses row 1 + 2g for its checkbox and row 2 + 2g
        // for its label, date and frame; for example, the due date, group 2, takes rows 5 and 6.
        const int row = 1 + 2 * g;
        nuevo->addWidget(grupo.casilla, row, 0, 1, 3);
        nuevo->addWidget(grupo.etiqueta, row + 1, 0);
        nuevo->addWidget(grupo.fecha, row + 1, 1);
        if (t.marco) {
            grupo.marco = new QFrame(frame2_);
            grupo.marco->setObjectName(QString::fromUtf8(t.marco));
            grupo.todas = new QRadioButton(QStringLiteral("Todas:"), grupo.marco);
            grupo.todas->setObjectName(QStringLiteral("opc_todas%1").arg(g));
            grupo.soloNulos = new QRadioButton(QStringLiteral("Facturas sin fecha:"), grupo.marco);
            grupo.soloNulos->setObjectName(QStringLiteral("opc_solonulos%1").arg(g));
            // The frame starts on invoices without a date, so todas has to be chosen on purpose.
            grupo.soloNulos->setChecked(true);
            auto* opciones = new QHBoxLayout(grupo.marco);
            opciones->setContentsMargins(0, 0, 0, 0);
            opciones->addWidget(grupo.todas);
            opciones->addWidget(grupo.soloNulos);
            nuevo->addWidget(grupo.marco, row + 1, 2);
        }
        const auto which = static_cast<Grupo>(g);
        // The collection date has no proposal, so its focus is not watched.
        if (which != Cobro)
            connect(grupo.fecha, &ctl::BoundWidget::GotFocus, this, [this, which] { fechaGotFocus(which); });
    }
    nuevo->setColumnStretch(2, 1);

    auto* nota = new QLabel(QStringLiteral("Este proceso cambiará el \"Estado\" de todas las facturas de pagador "
                                           "dependientes de esta facturación..."),
                            this);
    nota->setObjectName(QStringLiteral("Label1"));
    nota->setWordWrap(true);

    EstadosComun::disposicion(*this, frame1_, frame2_, nota, cmdOK_, cmdCancel_);
    setMinimumWidth(560);

    // Changing the current state refills the new states, changing the new state redraws the date
    // groups, and the emission checkbox shows or hides its own date.
    connect(cmbEstadoIni_, &ctl::BoundWidget::Change, this, [this] { FiltraEstadosFin(); });
    connect(cmbEstadoFin_, &ctl::BoundWidget::Change, this, [this] { cmbEstadoFin_Change(); });
    connect(grupos_[Emision].casilla, &QCheckBox::toggled, this, [this] { ver_FechaEmision_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        // A date refused on its way here was told in its own box.
        if (!platform::controls::takeRefusedLeave(cmdOK_))
            ActualizaFacturas();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmESTADOSFACTURA::formLoad()
{
    kErrorContext.guarded("Form_Load", app::appTitle(), [&] {
        app::FBDatos::AbreTARVODataEnv(false);
        // The new-state list first holds every invoice state and is narrowed once the current
        // state changes; the starting pair is PENDIENTE to EMITIDA.
        datEstadoFin_.setConnectionString(app::Globales::CadenaConexion);
        datEstadoFin_.setRecordSource(consultasEstados::estadosFactura());
        datEstadoFin_.Refresh();
        cmbEstadoFin_->setRowSource(&datEstadoFin_);
        cmbEstadoFin_->ReFill();
        cmbEstadoIni_->setText(QStringLiteral("PENDIENTE"));
        cmbEstadoFin_->setText(QStringLiteral("EMITIDA"));
    });
}

void frmESTADOSFACTURA::FiltraEstadosFin()
{
    kErrorContext.guarded("FiltraEstadosFin", app::appTitle(), [&] {
        // Sets the connection only if none is set yet.
        if (datEstadoFin_.ConnectionString().isEmpty())
            datEstadoFin_.setConnectionString(app::Globales::CadenaConexion);
        datEstadoFin_.setRecordSource(consultasEstados::estadosFinDe(cmbEstadoIni_->Text()));
        datEstadoFin_.Refresh();
        cmbEstadoFin_->setRowSource(&datEstadoFin_);
        cmbEstadoFin_->ReFill();
        // The new state is cleared and the groups are redrawn for it, so no date group stays set
        // for a state that may no longer be in the list.
        cmbEstadoFin_->setText(QString());
        cmbEstadoFin_Change();
    });
}

void frmESTADOSFACTURA::cmbEstadoFin_Change()
{
    kErrorContext.guarded("cmbEstadoFin_Change", app::appTitle(), [&] {
        // These two loops undo what an earlier state left: fuerzaGrupo disables a checkbox, and
        // frames may be visible. Each group's treatment then comes from disposicion of the new
        // state's code.
        for (GrupoFecha& grupo : grupos_)
            grupo.casilla->setEnabled(true);
        for (GrupoFecha& grupo : grupos_) {
            if (grupo.marco)
                grupo.marco->setVisible(false);
        }
        const Disposicion d = disposicion(cmbEstadoFin_->BoundText());
        for (int g = 0; g < kGrupos; ++g) {
            const auto grupo = static_cast<Grupo>(g);
            switch (d.grupos[g]) {
            case Trato::Borrado:
                borraGrupo(grupo);
                break;
            case Trato::Casilla:
                // Casilla only shows the checkbox. Whether it is checked, and so whether the date
                // shows, stays as it was.
                grupos_[g].casilla->setVisible(true);
                break;
            case Trato::Forzado:
                fuerzaGrupo(grupo);
                break;
            }
        }
        // disposicion may name a date to focus, and focusing it also proposes its value.
        if (d.foco)
            enfocaFecha(*d.foco);
    });
}

void frmESTADOSFACTURA::borraGrupo(Grupo grupo)
{
    GrupoFecha& g = grupos_[grupo];
    // For emission, unchecking fires the toggled handler, which also hides its label and date and
    // clears the value.
    g.casilla->setChecked(false);
    g.casilla->setVisible(false);
    g.etiqueta->setVisible(false);
    g.fecha->setValue(Variant());
    g.fecha->setVisible(false);
    if (g.marco)
        g.marco->setVisible(false);
}

void frmESTADOSFACTURA::fuerzaGrupo(Grupo grupo)
{
    GrupoFecha& g = grupos_[grupo];
    g.casilla->setVisible(true);
    // The box is checked and disabled, so the clerk cannot turn the group off while this state is
    // chosen.
    g.casilla->setChecked(true);
    g.casilla->setEnabled(false);
    g.etiqueta->setVisible(true);
    g.fecha->setVisible(true);
    if (g.marco)
        g.marco->setVisible(true);
}

void frmESTADOSFACTURA::ver_FechaEmision_Click()
{
    kErrorContext.guarded(QStringLiteral("ver_FechaEmisión_Click"), app::appTitle(), [&] {
        GrupoFecha& g = grupos_[Emision];
        const bool marcada = g.casilla->isChecked();
        g.etiqueta->setVisible(marcada);
        g.fecha->setVisible(marcada);
        // Checking runs the emission proposal through enfocaFecha and then sets the date to today;
        // unchecking clears the date.
        if (marcada) {
            enfocaFecha(Emision);
            ponFecha(Emision, hoy());
        } else {
            g.fecha->setValue(Variant());
        }
    });
}

void frmESTADOSFACTURA::enfocaFecha(Grupo grupo)
{
    // focosAtendidos_ counts the calls of fechaGotFocus. When SetFocus delivers no GotFocus, the
    // count is unchanged and the proposal is made here directly.
    const int antes = focosAtendidos_;
    grupos_[grupo].fecha->SetFocus();
    // Off screen (or with the window inactive) no focus event arrives.
    if (focosAtendidos_ == antes && grupo != Cobro)
        fechaGotFocus(grupo);
    // The date proposed is shown selected: the one the clerk types replaces
    // it, instead of being dropped at the end of a full box.
    grupos_[grupo].fecha->lineEdit()->selectAll();
}

void frmESTADOSFACTURA::fechaGotFocus(Grupo grupo)
{
    // Counted before anything else, so enfocaFecha can tell that this handler ran.
    ++focosAtendidos_;
    switch (grupo) {
    case Emision:
        // Each proposal starts from the box's current value and the earlier dates: presentation
        // from emission and today, due from presentation and DiasVencimiento.
        ponFecha(Emision, propuestaEmision(valorFecha(Emision), hoy()));
        break;
    case Presentacion:
        ponFecha(Presentacion, propuestaPresentacion(valorFecha(Presentacion), valorFecha(Emision), hoy()));
        break;
    case Vencimiento: {
        const auto propuesta = propuestaVencimiento(valorFecha(Vencimiento), valorFecha(Presentacion),
                                                    DiasVencimiento);
        // When no due date can be proposed, the clerk is shown kEscribaPresentacion and sent to
        // the presentation date, whose own proposal runs then.
        if (!propuesta) {
            platform::MsgBox(kEscribaPresentacion, mb::OKOnly | mb::Exclamation, app::appTitle());
            enfocaFecha(Presentacion);
        } else {
            ponFecha(Vencimiento, propuesta);
        }
        break;
    }
    case Cobro:
        break;
    }
}

std::optional<QDate> frmESTADOSFACTURA::valorFecha(Grupo grupo) const
{
    return grupos_[grupo].fecha->date();
}

void frmESTADOSFACTURA::ponFecha(Grupo grupo, const std::optional<QDate>& fecha)
{
    // An empty optional clears the box instead of writing a date.
    if (fecha)
        grupos_[grupo].fecha->setValue(Variant(platform::DateValue(*fecha)));
    else
        grupos_[grupo].fecha->setValue(Variant());
}

bool frmESTADOSFACTURA::CompruebaDatos()
{
    // Takes a snapshot of the screen's state and dates for compruebaDatos.
    Datos datos;
    datos.estadoActual = cmbEstadoIni_->Text();
    datos.estadoNuevo = cmbEstadoFin_->BoundText();
    for (int g = 0; g < kGrupos; ++g) {
        datos.marcada[g] = grupos_[g].casilla->isChecked();
        datos.fecha[g] = valorFecha(static_cast<Grupo>(g));
    }
    const std::optional<Fallo> fallo = compruebaDatos(datos);
    // A date that compruebaDatos removed from datos is cleared in its box too, so the screen shows
    // what was checked.
    for (int g = 0; g < kGrupos; ++g) {
        if (!datos.fecha[g] && valorFecha(static_cast<Grupo>(g)))
            grupos_[g].fecha->setValue(Variant());
    }
    if (!fallo)
        return true;
    platform::MsgBox(fallo->mensaje, mb::OKOnly | mb::Exclamation, app::appTitle());
    switch (fallo->foco) {
    case Foco::EstadoActual:
        cmbEstadoIni_->SetFocus();
        break;
    case Foco::EstadoNuevo:
        cmbEstadoFin_->SetFocus();
        break;
    case Foco::Fecha:
        grupos_[fallo->grupo].fecha->SetFocus();
        // For a failing due date, the check may also ask for a proposal, which fechaGotFocus makes
        // at once.
        if (fallo->proponVencimiento)
            fechaGotFocus(Vencimiento);
        break;
    }
    return false;
}

EstadosFactura::FechaNueva frmESTADOSFACTURA::fechaNueva(Grupo grupo) const
{
    FechaNueva nueva;
    // A date is only sent for a checked group, and todas is false for a group without a frame,
    // such as emission.
    if (grupos_[grupo].casilla->isChecked())
        nueva.fecha = valorFecha(grupo);
    nueva.todas = grupos_[grupo].todas && grupos_[grupo].todas->isChecked();
    return nueva;
}

void frmESTADOSFACTURA::ActualizaFacturas()
{
    // completa is set only after every step has run without error. The offer to close therefore
    // follows a finished update, even one that changed no invoice; a refusal or an error leaves
    // the window open.
    bool completa = false;
    try {
        if (!CompruebaDatos())
            return;
        const tarvolib::clsMensajes& mensajes = EstadosComun::mensajes();
        // DefaultButton2 makes No the default answer.
        if (platform::MsgBox(QStringLiteral("A continuación se realizarán los cambios solicitados.") + kCR + kCR +
                                 QStringLiteral("¿Desea continuar?"),
                             mb::YesNo | mb::Question | mb::DefaultButton2, app::appTitle()) != mb::Yes) {
            mensajes.MsjOperacionCanceladaUsuario();
            return;
        }
        // The current state's text is turned into its code. A missing code raises
        // InvalidUseOfNull, which the catch below reports.
        const Variant codigo = consultasEstados::codigoEstadoFactura(cmbEstadoIni_->Text());
        if (codigo.isNull() || codigo.isEmpty())
            throw platform::VbError(platform::vberr::InvalidUseOfNull);

        Cambio cambio;
        cambio.codigoActual = platform::CStr(codigo);
        cambio.codigoNuevo = cmbEstadoFin_->BoundText();
        // Moving to EM or PE also erases the due, presentation and collection dates. The clerk is
        // warned with No as the default, and only No cancels.
        if (cambio.codigoNuevo == QLatin1String("EM") || cambio.codigoNuevo == QLatin1String("PE")) {
            cambio.borraFechas = true;
            const QString aviso =
                QStringLiteral("Ha elegido cambiar el \"Estado de las Facturas\" al nuevo valor: \"") +
                cmbEstadoFin_->Text() +
                QStringLiteral("\". Las fechas de \"Vencimiento, Presentación y Cobro\" de las facturas afectadas por "
                               "el cambio serán borradas.") +
                kCR + kCR + QStringLiteral("          ¿Desea continuar?");
            if (platform::MsgBox(aviso, mb::YesNo | mb::Information | mb::DefaultButton2, app::appTitle()) ==
                mb::No) {
                mensajes.MsjOperacionCanceladaUsuario();
                return;
            }
        }
        // Moving to CO is confirmed with Yes as the default.
        if (cambio.codigoNuevo == QLatin1String("CO")) {
            const QString aviso =
                QStringLiteral("En las facturas cuya forma de pago sea \"Adeudo en Cuenta\" se actualizará el \"Estado "
                               "del Recibo\" a \"Pagado\" y se eliminará la marca de \"Próxima Remesa\"") +
                kCR + kCR + QStringLiteral("       ¿Desea continuar?");
            if (platform::MsgBox(aviso, mb::YesNo | mb::Information | mb::DefaultButton1, app::appTitle()) ==
                mb::No) {
                mensajes.MsjOperacionCanceladaUsuario();
                return;
            }
        }
        // Without the invoice rows in RsFacturas there is nothing to change.
        if (!RsFacturas) {
            platform::MsgBox(QStringLiteral("Error en la operación: No se ha encontrado el objeto") + kCR + kCR +
                                 QStringLiteral("Consulte al proveedor de la aplicación."),
                             mb::OKOnly | mb::Critical, app::appTitle());
            return;
        }
        // The emission date is sent only when its box is checked; the other three carry their
        // todas choice through fechaNueva.
        if (grupos_[Emision].casilla->isChecked())
            cambio.emision = valorFecha(Emision);
        cambio.presentacion = fechaNueva(Presentacion);
        cambio.vencimiento = fechaNueva(Vencimiento);
        cambio.cobro = fechaNueva(Cobro);

        // The emitted invoices that this change would re-date go to RecibosEnviados::confirma
        // first, and a refusal stops before any invoice is changed.
        if (!billing::RecibosEnviados::confirma(emitidasQueCambianDeFecha(*RsFacturas, cambio),
                                                billing::RecibosEnviados::Operacion::CambiarEmision))
            return;
        // cambiaFacturas returns how many invoices changed, and the billing run is refreshed only
        // when some did.
        const int cambiadas = cambiaFacturas(*RsFacturas, cambio);
        if (cambiadas > 0) {
            EstadosComun::refrescaFacturacion();
            platform::MsgBox(QStringLiteral("Se han actualizado con los nuevos valores ") + QString::number(cambiadas) +
                                 QStringLiteral(" Facturas."),
                             mb::OKOnly | mb::Information, app::appTitle());
        } else {
            platform::MsgBox(QStringLiteral("Actualización NO realizada") + kCR +
                                 QStringLiteral("¡No se ha encontrado ninguna Factura para actualizar!"),
                             mb::OKOnly | mb::Exclamation, app::appTitle());
        }
        // When the invoices were leaving CO, the clerk is reminded to review their receipt state
        // and next-remittance mark.
        if (cambio.codigoActual == QLatin1String("CO"))
            platform::MsgBox(QStringLiteral("Revise el \"Estado del Recibo\" y la marca \"Próx. Remesa\" de las "
                                            "facturas actualizadas."),
                             mb::OKOnly | mb::Information, app::appTitle());
        completa = true;
    } catch (const std::exception& error) {
        // Any error of the update, including a missing state code, is shown as critical and leaves
        // completa false.
        EstadosComun::muestraError(error, mb::Critical);
    }
    // The window closes only when the clerk agrees, and control then goes back to the billing run.
    if (completa && EstadosComun::preguntaCerrar()) {
        platform::unloadForm(this);
        EstadosComun::vuelveAFacturacion();
    }
}

void frmESTADOSFACTURA::cmdCancel_Click()
{
    platform::unloadForm(this);
}

void frmESTADOSFACTURA::keyPressEvent(QKeyEvent* event)
{
    // No button answers Esc.
    if (event->key() == Qt::Key_Escape) {
        // Ignoring Esc keeps QDialog from rejecting, which would close the window.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmESTADOSFACTURA::closeEvent(QCloseEvent* event)
{
    kErrorContext.guarded("Form_Unload", app::appTitle(), [&] {
        // The invoice rows are released, and the new-state list's recordset is closed with its
        // errors ignored, before Qt's own close handling.
        RsFacturas.reset();
        platform::ignoringErrors(platform::anyError, [&] {
            if (auto rs = datEstadoFin_.Recordset(); rs && rs->State() != platform::db::adStateClosed)
                rs->Close();
        });
    });
    QDialog::closeEvent(event);
}

} // namespace runs
