/*
 * Builds the payer-change dialog and funnels its three ways of naming a new payer into the new NIF
 * box. Typing looks the name up on each change through CambioPagador. The picker and add-payer
 * buttons open windows by name, set their context members, show them modally and read the answer
 * back from G::NifPagadorSeleccionado. cmdOK_Click asks CambioPagador::decide for one of four
 * outcomes. Every handler runs inside errorContext_.guarded under its own procedure name. formLoad
 * copies NifPagador and NombrePagador into the current-payer boxes, so the caller must set them
 * before the form loads.
 */
#include "users/frmUSUARIOS_CAMBIOPAGADOR.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "forms/RecordFields.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "regista/HostContract.h"
#include "shell/VentanasPorNombre.h"
#include "users/CambioPagador.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace users {

namespace mb = platform::mb;
namespace G = app::Globales;
using namespace forms::campos;
using platform::controls::BoundTextBox;

namespace {

// Window names resolved through shell::ventanaPorNombre; a name that resolves to no window makes
// the matching button do nothing.
const QString kPicker = QStringLiteral("frmPAGADORES_CONSULTA");
const QString kShortWindow = QStringLiteral("frmPAGADORES_CORTO");

BoundTextBox* readOnlyBox(QWidget* parent, const QString& name, int maxLength)
{
    BoundTextBox* box = textBox(parent, name, maxLength);
    makeReadOnly(*box);
    return box;
}

// Icon-only button drawn from the parent's style, so parent must not be null.
QPushButton* pictureButton(QWidget* parent, const QString& name, QStyle::StandardPixmap picture,
                           const QString& toolTip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(toolTip);
    return button;
}

} // namespace

// errorContext_ tags every guarded handler's report as coming from this form.
frmUSUARIOS_CAMBIOPAGADOR::frmUSUARIOS_CAMBIOPAGADOR(QWidget* parent)
    : QWidget(parent), errorContext_(platform::OwnerKind::Form, formName())
{
    setObjectName(formName());
    setWindowTitle(QStringLiteral("Cambio de Pagador/a..."));

    auto* current = new QGroupBox(QStringLiteral("Pagador Actual"), this);
    txtNIFPAGADORAnt_ = readOnlyBox(current, QStringLiteral("txtNIFPAGADORAnt"), 12);
    txtPagadorApeNomAnt_ = readOnlyBox(current, QStringLiteral("txtPagadorApeNomAnt"), 0);
    auto* currentGrid = new QGridLayout(current);
    addRow(*currentGrid, 0, QStringLiteral("NIF:"), txtNIFPAGADORAnt_);
    addRow(*currentGrid, 1, QStringLiteral("Pagador:"), txtPagadorApeNomAnt_);
    currentGrid->setColumnStretch(1, 1);

    auto* next = new QGroupBox(QStringLiteral("Nuevo Pagador"), this);
    // Labels span columns 0–1 and both buttons sit in column 2, so each label reads as the prompt
    // for the button beside it.
    auto* cmdSelPagador = pictureButton(next, QStringLiteral("CmdSelPagador"), QStyle::SP_FileDialogContentsView,
                                        QStringLiteral("Buscar registro"));
    auto* cmdPagadorNuevo = pictureButton(next, QStringLiteral("cmdPagadorNuevo"), QStyle::SP_FileDialogNewFolder,
                                          QString());
    txtNIFPAGADORNuevo_ = textBox(next, QStringLiteral("txtNIFPAGADORNuevo"), 12);
    txtPagadorApeNomNuevo_ = readOnlyBox(next, QStringLiteral("txtPagadorApeNomNuevo"), 0);
    auto* nextGrid = new QGridLayout(next);
    nextGrid->addWidget(new QLabel(QStringLiteral("Seleccione un Pagador existente ...."), next), 0, 0, 1, 2);
    nextGrid->addWidget(cmdSelPagador, 0, 2);
    nextGrid->addWidget(new QLabel(QStringLiteral("o añada un Pagador nuevo ...."), next), 1, 0, 1, 2);
    nextGrid->addWidget(cmdPagadorNuevo, 1, 2);
    addRow(*nextGrid, 2, QStringLiteral("NIF:"), txtNIFPAGADORNuevo_);
    addRow(*nextGrid, 3, QStringLiteral("Pagador:"), txtPagadorApeNomNuevo_);
    nextGrid->setColumnStretch(1, 1);

    auto* cmdOK = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(current);
    outer->addWidget(next);
    outer->addLayout(buttons);
    setMinimumWidth(420);

    connect(txtNIFPAGADORNuevo_, &platform::controls::BoundWidget::Change, this,
            [this] { txtNIFPAGADORNuevo_Change(); });
    connect(cmdSelPagador, &QPushButton::clicked, this, [this] { SeleccionaPagador(); });
    // The button passes false, so the add window opens without the typed NIF; only cmdOK_Click's
    // unknown-NIF path passes true.
    connect(cmdPagadorNuevo, &QPushButton::clicked, this, [this] { AnadePagador(false); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmUSUARIOS_CAMBIOPAGADOR::formLoad()
{
    errorContext_.guarded("Form_Load", app::appTitle(), [this] {
        // Only OK hands a NIF back.
        G::NifPagadorSeleccionado.clear();
        // Shows whatever the caller put in NifPagador and NombrePagador; these are not looked up
        // here.
        txtNIFPAGADORAnt_->setText(NifPagador);
        txtPagadorApeNomAnt_->setText(NombrePagador);
        txtNIFPAGADORNuevo_->setText(QString());
        txtPagadorApeNomNuevo_->setText(QString());
    });
}

void frmUSUARIOS_CAMBIOPAGADOR::txtNIFPAGADORNuevo_Change()
{
    errorContext_.guarded("txtNIFPAGADORNuevo_Change", app::appTitle(), [this] {
        // A fresh CambioPagador is built on every change from the contract and current NIF, and
        // whatever nombreDe returns replaces the read-only name.
        txtPagadorApeNomNuevo_->setText(
            CambioPagador(CodEmpresa, CodContrato, NifPagador).nombreDe(txtNIFPAGADORNuevo_->Text()));
    });
}

void frmUSUARIOS_CAMBIOPAGADOR::muestraNuevo(const QString& nif)
{
    txtNIFPAGADORNuevo_->setText(nif);
    // The same NIF again raises no change, and its payer may be new.
    txtNIFPAGADORNuevo_Change();
}

void frmUSUARIOS_CAMBIOPAGADOR::cmdOK_Click()
{
    errorContext_.guarded("cmdOK_Click", app::appTitle(), [this] {
        const QString nif = txtNIFPAGADORNuevo_->Text();
        // The dialog closes only in the Existente case; every other outcome leaves it open so the
        // user can correct the NIF.
        switch (CambioPagador(CodEmpresa, CodContrato, NifPagador).decide(nif)) {
        case CambioPagador::Decision::Identicos:
            platform::MsgBox(QStringLiteral("El NIF anterior y el nuevo son idénticos!"), mb::Exclamation,
                             app::appTitle());
            break;
        case CambioPagador::Decision::Existente:
            // The global is written before close(); closeEvent clears the four members but not
            // this global, so the caller can read it after the modal show returns.
            G::NifPagadorSeleccionado = nif;
            close();
            break;
        case CambioPagador::Decision::Desconocido:
            // On Yes the add window gets the typed NIF; a payer it stores lands in the new box,
            // and the user must press OK again to hand it back.
            if (platform::MsgBox(QStringLiteral("El NIF \"") + nif
                                     + QStringLiteral("\" no corresponde a ningún Pagador de la base de datos.\r"
                                                      "¿Desea dar de alta al nuevo Pagador?"),
                                 mb::YesNo + mb::Question + mb::DefaultButton1, app::appTitle())
                == mb::Yes)
                AnadePagador(true);
            break;
        case CambioPagador::Decision::Vacio:
            platform::MsgBox(QStringLiteral("Seleccione un Pagador existente o añada un Pagador nuevo."),
                             mb::Exclamation, app::appTitle());
            break;
        }
    });
}

void frmUSUARIOS_CAMBIOPAGADOR::cmdCancel_Click()
{
    // Cancel leaves the global as formLoad cleared it, so the caller sees an empty NIF.
    close();
}

void frmUSUARIOS_CAMBIOPAGADOR::SeleccionaPagador()
{
    errorContext_.guarded("SeleccionaPagador", app::appTitle(), [this] {
        QWidget* picker = shell::ventanaPorNombre(kPicker);
        if (!picker)
            return;
        // Context is passed by member name before the modal show, so the picker lists payers of
        // this company and contract.
        regista::setWindowMember(picker, QStringLiteral("CodEmpresa"), CodEmpresa);
        regista::setWindowMember(picker, QStringLiteral("CodContrato"), CodContrato);
        platform::showModal(*picker);
        // The picker answers through the same global that OK uses, so it is cleared afterwards and
        // cannot be mistaken for this dialog's result.
        if (!G::NifPagadorSeleccionado.isEmpty())
            muestraNuevo(G::NifPagadorSeleccionado);
        platform::ignoringErrors(platform::anyError, [] { G::NifPagadorSeleccionado.clear(); });
    });
}

void frmUSUARIOS_CAMBIOPAGADOR::AnadePagador(bool conNIF)
{
    // Captures by reference so the lambda sees conNIF.
    errorContext_.guarded("AñadePagador", app::appTitle(), [&] {
        QWidget* window = shell::ventanaPorNombre(kShortWindow);
        if (!window)
            return;
        // Flags the window as a new record opened from the users screen, with the same company and
        // contract.
        regista::setWindowMember(window, QStringLiteral("NuevoRegistro"), true);
        regista::setWindowMember(window, QStringLiteral("LlamadoDesdeUsuarios"), true);
        regista::setWindowMember(window, QStringLiteral("CodEmpresa"), CodEmpresa);
        regista::setWindowMember(window, QStringLiteral("CodContrato"), CodContrato);
        // An empty typed NIF is not passed even when conNIF is true.
        if (conNIF && !txtNIFPAGADORNuevo_->Text().isEmpty())
            regista::setWindowMember(window, QStringLiteral("NifPagador"), txtNIFPAGADORNuevo_->Text());
        platform::showModal(*window);
        // Same global handshake as SeleccionaPagador, but the clear happens only when something
        // came back.
        if (!G::NifPagadorSeleccionado.isEmpty()) {
            muestraNuevo(G::NifPagadorSeleccionado);
            G::NifPagadorSeleccionado.clear();
        }
    });
}

void frmUSUARIOS_CAMBIOPAGADOR::closeEvent(QCloseEvent* event)
{
    // The next opening must set the context again; a stale NIF or contract is not carried over.
    CodEmpresa.clear();
    CodContrato.clear();
    NifPagador.clear();
    NombrePagador.clear();
    QWidget::closeEvent(event);
}

} // namespace users
