/*
 * Builds the full payer record window: a header with the company, the contract and the contract
 * description, a frame with the NIF and names, and tabs for personal data, the payer's users and
 * the payer's invoices. Every move of the navigator goes through datPrimaryRS_MoveComplete, which
 * refilters the users and reloads the invoices only when the NIF differs from NifPagadorActual.
 * Form_Activate and closeEvent coordinate with the users and payer invoices windows. Activation
 * hands the focus back to them when they were opened from here. Closing is refused while either is
 * open, unless this window was opened by that one.
 */
#include "payers/frmPagadores.h"
#include "payers/ConsultasFichaPagador.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/FGenerales.h"
#include "billing/ConsultaFacturasPersona.h"
#include "forms/ConsultaMunicipios.h"
#include "forms/BuscaPersonas.h"
#include "forms/Libreria.h"
#include "forms/PaginaFacturas.h"
#include "forms/RecordFields.h"
#include "payers/PayerDeletion.h"
#include "payers/PaginaUsuariosPagador.h"
#include "payers/PayerWindowParts.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "shell/FForm.h"
#include "platform/ValueText.h"
#include "platform/db/SqlLiteral.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace payers {

namespace db = platform::db;
namespace mb = platform::mb;
using forms::fgen;
using forms::mensajes;
using platform::Variant;
using namespace forms::campos;
using forms::campos::text;

namespace {

// Form names checked for in activation and closing, and the search form linked to the navigator.
const QString kUsuarios = QStringLiteral("frmUSUARIOS");
const QString kFacturasPagador = QStringLiteral("frmFACTURASPAGADOR");
const QString kBuscaPagador = QStringLiteral("frmBUSCAPAGADOR");

} // namespace

frmPagadores::frmPagadores(QWidget* parent) : RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Pagadores"));

    txtCOD_EMPRESA_ = headerBox(this, QStringLiteral("txtCOD_EMPRESA"), 3, false);
    txtCOD_CTO_ = headerBox(this, QStringLiteral("txtCOD_CTO"), 5, false);
    txtObjContrato_ = headerBox(this, QStringLiteral("txtObjContrato"), 60, false);
    bindField(*txtCOD_EMPRESA_, QStringLiteral("COD_EMPRESA"));
    bindField(*txtCOD_CTO_, QStringLiteral("COD_CTO"));

    auto* frame = new QGroupBox(this);
    auto* names = new QGridLayout(frame);
    addFields(this, *names, {
        masked("MkNIF", kMascaraNIF).into(MkNIF_).bind("NIF_PAG").named("N.I.F. del Pagador").label("N.I.F.:").at(0),
        text("txtAPELLIDOS_0", 35).into(txtAPELLIDOS0_).bind("APELLIDO1_PAG").named("Primer Apellido")
            .label("1º Apellido:").at(1),
        text("txtAPELLIDOS_1", 35).into(txtAPELLIDOS1_).bind("APELLIDO2_PAG").named("Segundo Apellido")
            .label("2º Apellido:").at(1, 1),
        text("txtNombre", 35).into(txtNombre_).bind("NOMBRE_PAG").named("Nombre del Pagador").label("Nombre:").at(2),
    });

    auto* tab = makeTabControl();
    auto* page = new QWidget;
    tab->addTab(page, QStringLiteral("Datos &Personales"));
    auto* grid = new QGridLayout(page);
    addFields(page, *grid, {
        text("txtDOMICILIO", 50).into(txtDOMICILIO_).bind("DOMICILIO_PAG").named("Domicilio").label("Domicilio:").at(0),
        text("txtLOCALIDAD", 40).into(txtLOCALIDAD_).bind("LOCALIDAD_PAG").named("Localidad")
            .label("Localidad:").at(0, 1),
        list("DCmMUNICIPIO", "NOMBRE_MUNICIPIO", "COD_MUNICIPIO").into(DCmMUNICIPIO_).bind("MUNICIPIO_PAG")
            .named("Municipio").label("Municipio:").at(1),
        list("DCmPROVINCIA", "NOMBRE_PROVINCIA", "CODIGO_PROVINCIA").into(DCmPROVINCIA_).bind("PROVINCIA_PAG")
            .named("Provincia").label("Provincia:").at(1, 1),
        masked("MkCP", kMascaraCP).into(MkCP_).bind("CP_PAG").named("Código Postal").label("Código Postal:").at(2),
        masked("MkTLF1", kMascaraTelefono).into(MkTLF1_).bind("TLF1_PAG").named("Teléfono 1")
            .label("Teléfono 1:").at(2, 1),
        masked("MkTLF2", kMascaraTelefono).into(MkTLF2_).bind("TLF2_PAG").named("Teléfono 2")
            .label("Teléfono 2:").at(3),
        text("txtEMAIL", 35).into(txtEMAIL_).bind("EMAIL_PAG").named("e-mail").label("e-mail:").at(3, 1),
        check("ChkMARCA", QString()).into(ChkMARCA_).bind("MARCA1_PAG").pageless().label("Marca:").at(4),
        notes("OBSV1").into(OBSV1_).bind("OBSV1_PAG").label("Observaciones:").at(5, 0, 3),
    }, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The municipality list draws on datMunicipiosRS_, which formLoad opens and FiltraMunicipios
    // narrows by province.
    DCmMUNICIPIO_->setRowSource(&datMunicipiosRS_);

    // The users page provides the edit-users button. AbiertoDesdeUsuarios enables or disables that
    // button together with the identity fields.
    paginaUsuarios_ = new PaginaUsuariosPagador;
    tab->addTab(paginaUsuarios_, QStringLiteral("&Usuarios"));
    CmdEditarUsuarios_ = paginaUsuarios_->CmdEditarUsuarios();
    // The invoices page builds its query from the key the host gives it: company, contract and
    // NIF.
    paginaFacturas_ = new forms::PaginaFacturas(forms::TitularFacturas::Pagador, [](const forms::ClaveTitular& key) {
        return billing::facturas::consultaFacturasPagador(key.company, key.contract, key.nif);
    });
    tab->addTab(paginaFacturas_, QStringLiteral("&Facturas"));
    // Runs only after both pages exist, because it hands them the host callbacks and links their
    // controls.
    conectaPaginas();

    auto* header = new QGridLayout;
    addRow(*header, 0, QStringLiteral("Empresa:"), txtCOD_EMPRESA_);
    addRow(*header, 0, QStringLiteral("Nº de Obra:"), txtCOD_CTO_, 1);
    // The contract description sits in column 4 of the header row, after the contract box.
    header->addWidget(txtObjContrato_, 0, 4);

    auto* bottom = new QHBoxLayout;
    addNavigatorBar(*bottom);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(header);
    outer->addWidget(frame);
    outer->addWidget(tab, 1);
    outer->addLayout(bottom);
    connectEvents();
}

void frmPagadores::connectEvents()
{
    keyFilter(*txtAPELLIDOS0_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtAPELLIDOS1_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtNombre_, &app::FGenerales::MayusculasNombre);
    keyFilter(*txtDOMICILIO_, &app::FGenerales::MayusculasDomicilio);
    keyFilter(*txtLOCALIDAD_, &app::FGenerales::MayusculasDomicilio);

    using platform::controls::BoundWidget;
    connect(MkNIF_, &BoundWidget::LostFocus, this, [this] { MkNIF_LostFocus(); });
    connect(MkCP_, &BoundWidget::LostFocus, this, [this] { MkCP_LostFocus(); });
    connect(DCmPROVINCIA_, &BoundWidget::Change, this, [this] { FiltraMunicipios(); });
    connect(txtCOD_EMPRESA_, &BoundWidget::Change, this, [this] { CargaOBJ_CTO(); });
    connect(txtCOD_CTO_, &BoundWidget::Change, this, [this] { CargaOBJ_CTO(); });
    // With no current row, boContinuar is left as the navigator passed it. Otherwise the delete
    // goes ahead only if EsPosibleEliminarPagadorConUsuarios allows it for the row's company,
    // contract and NIF.
    connect(NavegadorReg1(), &regista::NavigatorControl::ClickDelBefore, this, [this](bool& boContinuar) {
        if (!hasCurrentRow())
            return;
        const auto rs = DatPrimaryRs().Recordset();
        boContinuar = EsPosibleEliminarPagadorConUsuarios(platform::nzText(rs->value(QStringLiteral("COD_EMPRESA"))),
                                                          platform::nzText(rs->value(QStringLiteral("COD_CTO"))),
                                                          platform::nzText(rs->value(QStringLiteral("NIF_PAG"))));
    });
}

void frmPagadores::formLoad()
{
    try {
        // Grid settings for both pages are loaded before the contract check, so they are read even
        // when the window then unloads.
        shell::FForm::CargarConfiguracionGrid(*this, *paginaFacturas_->grdDataGridFACTURAS(), true, false);
        shell::FForm::CargarConfiguracionGrid(*this, *paginaUsuarios_->grdDataGridUSUARIOS(), true, false);
        if (!forms::tomaContratoDeTrabajo(CodEmpresa, CodContrato)) {
            // Without a contract there are no payers to show.
            mensajes().MsjNoEsPosibleAbrirFormulario();
            platform::unloadForm(this);
            return;
        }
        // Municipalities are opened and refreshed before the payers, so the municipality combo has
        // names to show for the first row.
        forms::configureDataControl(datMunicipiosRS_, consultaTodosMunicipios());
        datMunicipiosRS_.Refresh();

        loadRecordSource(consultaFichaPagadores(CodEmpresa, CodContrato, NifPagador), false);
        listFromCommand(*DCmPROVINCIA_, QStringLiteral("PROVINCIAS"));
        NavegadorReg1()->setAllowBuscar(true);
        NavegadorReg1()->setBuscarConCambios(true);
        forms::buscaCon(*NavegadorReg1(), kBuscaPagador);
        NavegadorReg1()->ControlesNav();
        // Refilled after the provinces list is loaded and the payers are open.
        DCmMUNICIPIO_->ReFill();

        auto rs = DatPrimaryRs().Recordset();
        // Unlike the short window, NuevoRegistro alone is enough to add a row, even when payers
        // were found.
        if (NuevoRegistro || rs->RecordCount() == 0) {
            addRowWithDefaults();
        }
        // The pages follow the row the loading stands on.
        datPrimaryRS_MoveComplete();
    } catch (const std::exception& failure) {
        // The error is shown, and the window is unloaded rather than left half loaded.
        muestraErrorDeCarga(failure);
        platform::unloadForm(this);
    }
}

void frmPagadores::conectaPaginas()
{
    // True only for an open recordset with at least one record.
    const auto hayFilas = [this] {
        const auto rs = DatPrimaryRs().Recordset();
        return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
    };
    // The key of the stored row, as the recordset holds it.
    const auto filaActual = [this] {
        const auto rs = DatPrimaryRs().Recordset();
        return forms::ClaveTitular{platform::nzText(rs->value(QStringLiteral("COD_EMPRESA"))),
                                   platform::nzText(rs->value(QStringLiteral("COD_CTO"))), 0,
                                   platform::nzText(rs->value(QStringLiteral("NIF_PAG")))};
    };
    // The key as the boxes show it, which can differ from the stored row while it is being edited.
    const auto cajas = [this] {
        return forms::ClaveTitular{txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text(), 0, MkNIF_->ClipText()};
    };
    const auto filaModificada = [this] { return rowChanged(); };
    // The invoices page also receives LlamadoDesdeFacturas as a getter, so it sees the value
    // current at each call.
    paginaUsuarios_->setAnfitrion({hayFilas, filaActual, cajas, filaModificada, this, errorContext()});
    paginaFacturas_->setAnfitrion(
        {hayFilas, filaActual, cajas, filaModificada, [this] { return LlamadoDesdeFacturas; }, this, errorContext()});
    // Links controls to tabs 1 (Usuarios) and 2 (Facturas), matching the order in which the
    // constructor added the pages.
    followPage(*CmdEditarUsuarios_, 1);
    followPage(*paginaUsuarios_->grdDataGridUSUARIOS(), 1);
    followPage(*paginaFacturas_->CmdEditarFacturas(), 2);
    followPage(*paginaFacturas_->grdDataGridFACTURAS(), 2);
    // The navigator's move details are ignored: every completed move resyncs the pages the same
    // way.
    connect(NavegadorReg1(), &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                datPrimaryRS_MoveComplete();
            });
}

void frmPagadores::datPrimaryRS_MoveComplete()
{
    errorContext().guarded("datPrimaryRS_MoveComplete", app::appTitle(), [this] {
        // With no current row the invoices are emptied, and the users page is left as it is.
        if (!hasCurrentRow()) {
            paginaFacturas_->vaciar();
            return;
        }
        paginaUsuarios_->FiltraUsuarios();
        const QString nif = platform::nzText(DatPrimaryRs().Recordset()->value(QStringLiteral("NIF_PAG")));
        // Example: moving from payer A to payer B passes true. A requery that stays on A passes
        // false. NifPagadorActual is then updated so that the next move compares against B.
        paginaFacturas_->alMoverse(NifPagadorActual != nif);
        NifPagadorActual = nif;
    });
}

void frmPagadores::RefrescaPaginas()
{
    // The invoices page is told the window was activated, and the users are refiltered for the
    // current row.
    paginaFacturas_->alActivarse();
    paginaUsuarios_->FiltraUsuarios();
}

bool frmPagadores::focusIfOpen(const QString& name)
{
    QWidget* window = platform::findForm(name);
    // A window that is absent or hidden is not brought forward, and the caller goes on.
    if (!window || !window->isVisible())
        return false;
    platform::bringToFront(*window);
    return true;
}

void frmPagadores::Form_Activate()
{
    errorContext().guarded("Form_Activate", app::appTitle(), [this] {
        // While the users window is open, the identity fields follow LlamadoDesdeUsuarios. If that
        // window was opened from payers and this one was not opened from users, the focus returns
        // to it and nothing here is refreshed.
        if (shell::FForm::FormularioAbierto(kUsuarios)) {
            AbiertoDesdeUsuarios();
            QWidget* users = platform::findForm(kUsuarios);
            if (!LlamadoDesdeUsuarios && users && users->property("LlamadoDesdePagadores").toBool()
                && focusIfOpen(kUsuarios))
                return;
        }
        // The payer invoices window takes the focus in the same way, unless this window was opened
        // from it.
        if (shell::FForm::FormularioAbierto(kFacturasPagador) && !LlamadoDesdeFacturas
            && focusIfOpen(kFacturasPagador))
            return;
        // The pages are refreshed only once a recordset exists; activation can come before loading
        // ends.
        if (DatPrimaryRs().Recordset())
            RefrescaPaginas();
    });
}

bool frmPagadores::AbiertoDesdeUsuarios()
{
    return errorContext().guarded(false, "AbiertoDesdeUsuarios", app::appTitle(), [this](bool& result) {
        // Opened from users, the NIF, the names and the edit-users button are disabled. Otherwise
        // they are enabled.
        const bool enabled = !LlamadoDesdeUsuarios;
        for (QWidget* control : std::initializer_list<QWidget*>{MkNIF_, txtAPELLIDOS0_, txtAPELLIDOS1_, txtNombre_,
                                                                CmdEditarUsuarios_}) {
            // The state is changed only when it differs from the wanted one.
            if (control->isEnabled() != enabled)
                control->setEnabled(enabled);
        }
        result = LlamadoDesdeUsuarios;
    });
}

void frmPagadores::MkNIF_LostFocus()
{
    errorContext().guarded("MkNIF_LostFocus", app::appTitle(), [this] {
        if (fgen().LongitudExacta(*MkNIF_, true, 0))
            return;
        // An empty NIF has nothing to check.
        if (MkNIF_->ClipText().isEmpty() || !hasCurrentRow())
            return;
        const QString corrected = fgen().Verifica_NIF(platform::CStr(MkNIF_->Value()), true);
        // The corrected NIF is written to the recordset field, not to the box, and only when it
        // differs from the stored value.
        const db::Field nif = DatPrimaryRs().Recordset()->Fields(QStringLiteral("NIF_PAG"));
        if (platform::nzText(nif.Value()) != corrected)
            nif.setValue(Variant(corrected));
    });
}

void frmPagadores::MkCP_LostFocus()
{
    errorContext().guarded("MkCP_LostFocus", app::appTitle(), [this] {
        // The row is marked changed only when provinciaDeCP reports that it changed the province.
        if (provinciaDeCP(MkCP_->ClipText(), *DCmPROVINCIA_))
            markChanged();
    });
}

void frmPagadores::FiltraMunicipios()
{
    // Narrows the municipalities to the chosen province, with errors handled by a context named
    // "FiltraMunicipios".
    filtraMunicipios(*DCmPROVINCIA_, datMunicipiosRS_, *DCmMUNICIPIO_, errorContext().closing("FiltraMunicipios"));
}

void frmPagadores::CargaOBJ_CTO()
{
    errorContext().guarded("CargaOBJ_CTO", app::appTitle(), [this] {
        muestraDescripcionContrato(*txtObjContrato_, txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text());
    });
}

bool frmPagadores::ValidadoRegistro()
{
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = fgen();
        // The checks run in order, and the first that reports a problem stops validation. Here the
        // NIF is checked only for length; no count of duplicates is made.
        if (f.Requerido(*txtAPELLIDOS0_) || f.Requerido(*txtNombre_) || f.LongitudExacta(*MkNIF_, false)
            || f.ValidateDataComboALista(*DCmMUNICIPIO_, false) || f.LongitudExacta(*MkCP_, true)
            || f.ValidateDataComboALista(*DCmPROVINCIA_, false) || longitudMascaraIncorrecta(*MkTLF1_, true)
            || longitudMascaraIncorrecta(*MkTLF2_, true))
            return;
        result = true;
    });
}

void frmPagadores::ActualizaForm()
{
    errorContext().guarded("ActualizaForm", app::appTitle(), [this] {
        auto rs = DatPrimaryRs().Recordset();
        if (!rs || rowChanged() || !hasCurrentRow() || rs->EditMode() != db::adEditNone)
            return;
        requeryKeepingRow(*rs);
        // The pages are refreshed after the requery so that they match the row kept on screen.
        RefrescaPaginas();
        NavegadorReg1()->Deshacer(false);
    });
}

void frmPagadores::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        // Fills the company and contract from CodEmpresa and CodContrato, and sets the default
        // province and municipality.
        empresaContratoPorDefecto(*txtCOD_EMPRESA_, *txtCOD_CTO_, CodEmpresa, CodContrato);
        provinciaMunicipioPorDefecto(*DCmPROVINCIA_, *DCmMUNICIPIO_);
        ChkMARCA_->setValue(platform::controls::vbUnchecked);
    });
}

void frmPagadores::clearContext()
{
    CodEmpresa.clear();
    CodContrato.clear();
    NifPagador.clear();
    LlamadoDesdeUsuarios = false;
    LlamadoDesdeFacturas = false;
    LlamadoDesdeListado = false;
    NuevoRegistro = false;
    // Cleared so that the first move after the next load counts as a new payer and reloads the
    // invoices.
    NifPagadorActual.clear();
    paginaFacturas_->cerrar();
    paginaUsuarios_->cerrar();
    // The municipalities recordset is closed here, and formLoad opens and refreshes it again.
    // Errors from closing are ignored.
    platform::ignoringErrors(platform::anyError, [&] {
        auto rs = datMunicipiosRS_.Recordset();
        if (rs && rs->State() == db::adStateOpen)
            rs->Close();
    });
}

void frmPagadores::closeEvent(QCloseEvent* event)
{
    QString refusal;
    QString other;
    // The users window is checked first, so at most one refusal is shown even when both windows
    // are open.
    if (shell::FForm::FormularioAbierto(kUsuarios) && !LlamadoDesdeUsuarios) {
        refusal = QStringLiteral("Cierre la ventana \"USUARIOS\" antes de salir de \"PAGADORES\".");
        other = kUsuarios;
    } else if (shell::FForm::FormularioAbierto(kFacturasPagador) && !LlamadoDesdeFacturas) {
        refusal = QStringLiteral("Cierre la ventana \"FACTURAS PAGADOR\" antes de salir de \"PAGADORES\".");
        other = kFacturasPagador;
    }
    if (!refusal.isEmpty()) {
        platform::MsgBox(refusal, mb::Exclamation, app::appTitle());
        // The ignored event keeps this window open, and the blocking window is brought forward.
        event->ignore();
        focusIfOpen(other);
        return;
    }
    RecordWindow::closeEvent(event);
}

void frmPagadores::windowActivated()
{
    // Activation as an MDI child reuses the same focus hand-off and page refresh as Form_Activate.
    Form_Activate();
}

} // namespace payers
