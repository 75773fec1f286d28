// The service user's payer: its NIF typed or picked for a new user, the
// offer to add an unknown payer, the change of payer of a stored user and
// the payer's own window.

#include "users/frmUSUARIOS.h"

#include "users/FichaUsuario.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/RefusedLeave.h"
#include "platform/db/Recordset.h"
#include "regista/HostContract.h"
#include "shell/FForm.h"
#include "shell/VentanasPorNombre.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace users {

namespace mb = platform::mb;
using forms::fgen;
using forms::mensajes;
using platform::Variant;
using platform::controls::BoundWidget;
using namespace forms::campos;

namespace {

// Builds the window's payer group and handles how the payer's NIF is typed, checked, picked, added
// or changed. With ControlPAGADOREditable(true) the masked NIF box and the pick button show; with
// false, the read-only NIF and the change button show instead. Picking, adding and changing each
// open a named modal window and then read the NIF that window left in
// app::Globales::NifPagadorSeleccionado; a non-empty value is written to the row's NIF_PAG field,
// and after an add or change the payer list is first reloaded with CargaPagador. Leaving the NIF
// box runs the length and NIF checks and offers to add a payer that is not found.
const QString kPagadorCorto = QStringLiteral("frmPAGADORES_CORTO");
const QString kConsultaPagadores = QStringLiteral("frmPAGADORES_CONSULTA");
const QString kCambioPagador = QStringLiteral("frmUSUARIOS_CAMBIOPAGADOR");
const QString kPagadores = QStringLiteral("frmPagadores");
const QString kPagadoresAbierto = QStringLiteral("frmPAGADORES");

// The window of that name with its members set, shown modally over owner;
// false when it is missing or did not open.
bool muestraModal(const QString& name, const forms::WindowMembers& members, QWidget* owner)
{
    // Returns null when no window of that name can be made, and the helper then reports false
    // without opening anything.
    QWidget* window = shell::ventanaPorNombre(name);
    if (!window)
        return false;
    for (const auto& [member, value] : members)
        regista::setWindowMember(window, member, value);
    // An empty optional from openModal means the window did not open. Callers ignore this result
    // and go by the global NIF instead.
    return platform::openModal(*window, owner).has_value();
}

// Runs onDoubleClick when the watched widget is double-clicked.
class DoubleClickWatcher : public QObject {
public:
    DoubleClickWatcher(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), onDoubleClick_(std::move(onDoubleClick))
    {
    }

protected:
    // Returns true on a double click, so the line edit's own double-click handling (word
    // selection) does not run. Every other event passes to the base filter.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            onDoubleClick_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onDoubleClick_;
};

} // namespace

// Row 0 of the grid holds the NIF controls and row 1 the payer's name and the two order buttons.
void frmUSUARIOS::buildPayerFrame()
{
    FramePagador_ = new QGroupBox(QStringLiteral("Pagador "), this);
    FramePagador_->setObjectName(QStringLiteral("FramePagador"));
    QWidget* f = FramePagador_;
    MkNIF_PAG_ = maskedBox(f, QStringLiteral("MkNIF_PAG"), kMascaraNIF);
    MkNIF_PAG_->setTag(QStringLiteral("NIF Pagador"));
    txtNIFPAGADOR_ = textBox(f, QStringLiteral("txtNIFPAGADOR"), 9);
    makeReadOnly(*txtNIFPAGADOR_);
    CmdSelPagador_ = new QPushButton(f);
    CmdSelPagador_->setObjectName(QStringLiteral("CmdSelPagador"));
    CmdSelPagador_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    CmdSelPagador_->setToolTip(QStringLiteral("Seleccionar Pagador"));
    cmdCambioPagador_ = new QPushButton(QStringLiteral("Cambio de &Pagador"), f);
    cmdCambioPagador_->setObjectName(QStringLiteral("cmdCambioPagador"));
    // The combo is never shown; its Text reaches the visible name box through the Change handler
    // in connectPayer.
    DCmNIFPAGADOR_ = dataCombo(f, QStringLiteral("DCmNIFPAGADOR"), QStringLiteral("PAGADOR"), QStringLiteral("NIF_PAG"));
    DCmNIFPAGADOR_->setRowSource(&datPagadoresRS_);
    DCmNIFPAGADOR_->hide(); // under the name box
    txtPagadorApeNom_ = textBox(f, QStringLiteral("txtPagadorApeNom"), 0);
    makeReadOnly(*txtPagadorApeNom_);
    // The width is fourteen 'W' advances; with a 10-pixel W the box is at least 140 pixels wide.
    txtPagadorApeNom_->setMinimumWidth(txtPagadorApeNom_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 14);
    cmdOrdenPagadorAsc_ = botonOrden(f, QStringLiteral("cmdOrdenPagadorAsc"), QStringLiteral("^"));
    cmdOrdenPagadorDes_ = botonOrden(f, QStringLiteral("cmdOrdenPagadorDes"), QStringLiteral("v"));

    auto* grid = new QGridLayout(f);
    auto* nif = new QHBoxLayout;
    nif->addWidget(MkNIF_PAG_);
    nif->addWidget(txtNIFPAGADOR_);
    nif->addWidget(CmdSelPagador_);
    nif->addWidget(cmdCambioPagador_);
    nif->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("NIF:")), 0, 0);
    grid->addLayout(nif, 0, 1);
    auto* name = new QHBoxLayout;
    name->addWidget(txtPagadorApeNom_, 1);
    name->addWidget(DCmNIFPAGADOR_, 1);
    name->addWidget(cmdOrdenPagadorAsc_);
    name->addWidget(cmdOrdenPagadorDes_);
    grid->addWidget(new QLabel(QStringLiteral("Pagador:")), 1, 0);
    grid->addLayout(name, 1, 1);
    // A stretching empty third row keeps the two rows at the top of the group.
    grid->setRowStretch(2, 1);
}

void frmUSUARIOS::connectPayer()
{
    // Copies the typed NIF into the read-only box, so both modes show the same value.
    connect(MkNIF_PAG_, &BoundWidget::Change, this, [this] { txtNIFPAGADOR_->setText(MkNIF_PAG_->ClipText()); });
    connect(DCmNIFPAGADOR_, &BoundWidget::Change, this,
            [this] { txtPagadorApeNom_->setText(DCmNIFPAGADOR_->Text()); });
    connect(MkNIF_PAG_, &BoundWidget::LostFocus, this, [this] { MkNIF_PAG_LostFocus(); });
    connect(CmdSelPagador_, &QPushButton::clicked, this, [this] { SeleccionaPagador(); });
    connect(cmdCambioPagador_, &QPushButton::clicked, this, [this] { cmdCambioPagador_Click(); });
    for (platform::controls::BoundTextBox* box : {txtNIFPAGADOR_, txtPagadorApeNom_}) {
        // Each filter is parented to its box and is deleted with it. A double click on either
        // read-only box opens the payer's own window for the current row.
        box->lineEdit()->installEventFilter(new DoubleClickWatcher(box, [this] { EditaPagador(false); }));
    }
}

void frmUSUARIOS::CargaPagador()
{
    errorContext().guarded("CargaPagador", app::appTitle(), [this] {
        // Reloads the payers of CodEmpresa and CodContrato, then refills the combo from that list.
        datPagadoresRS_.setRecordset(
            app::FBDatos::CreaRecordsetADO(consultaPagadores(CodEmpresa, CodContrato), app::DataEnv::TARVO()));
        DCmNIFPAGADOR_->ReFill();
    });
}

void frmUSUARIOS::ControlPAGADOREditable(bool editable)
{
    errorContext().guarded("ControlPAGADOREditable", app::appTitle(), [&] {
        // The two pairs are shown in turn: typing and picking in one mode, the read-only NIF and
        // the change button in the other.
        MkNIF_PAG_->setVisible(editable);
        CmdSelPagador_->setVisible(editable);
        txtNIFPAGADOR_->setVisible(!editable);
        cmdCambioPagador_->setVisible(!editable);
    });
}

void frmUSUARIOS::MkNIF_PAG_LostFocus()
{
    errorContext().guarded("MkNIF_PAG_LostFocus", app::appTitle(), [this] {
        // The save's own checks moving the caret on: what was typed here
        // was checked (and asked about) when the click on "Guardar" left it.
        if (comprobando_)
            return;
        // An empty box is left without any check or question.
        if (MkNIF_PAG_->ClipText().isEmpty())
            return;
        // On a true result from LongitudExacta the caret goes back to the box and the leave is
        // refused.
        if (fgen().LongitudExacta(*MkNIF_PAG_, true, 0)) {
            MkNIF_PAG_->SetFocus();
            // Said once: no save or close follows the click that left it.
            platform::controls::refuseLeave(*MkNIF_PAG_);
            return;
        }
        // Verifica_NIF may return a corrected NIF. It is written back only when it differs from
        // the text, so an unchanged NIF is not rewritten.
        const QString corrected = fgen().Verifica_NIF(MkNIF_PAG_->ClipText(), true);
        if (corrected != MkNIF_PAG_->ClipText())
            MkNIF_PAG_->setValue(Variant(corrected));
        // The offer declined: refused as above.
        if (!pagadorAceptado())
            platform::controls::refuseLeave(*MkNIF_PAG_);
    });
}

// True when the typed NIF belongs to a payer of the company and contract shown in txtCOD_EMPRESA_
// and txtCOD_CTO_, or when the user agrees to add it and the add stores it.
bool frmUSUARIOS::pagadorAceptado()
{
    const QString nif = MkNIF_PAG_->ClipText();
    if (existePagador(txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text(), nif)) {
        txtPagadorApeNom_->setText(DCmNIFPAGADOR_->Text());
        return true;
    }
    // The "\r" breaks the question onto a second line of the message box.
    const int answer = platform::MsgBox(QStringLiteral("El NIF \"") + nif
                                            + QStringLiteral("\" no corresponde a ningún Pagador de la base de "
                                                             "datos.\r¿Desea dar de alta al nuevo Pagador?"),
                                        mb::YesNo + mb::Question, app::appTitle());
    if (answer == mb::Yes) {
        // Opens the short payer window in new-record mode with the typed NIF. When it stores a
        // payer, EditaPagador writes that NIF to the row.
        EditaPagador(true);
        // The payer the short window stored, whose NIF the row now holds.
        return existePagador(txtCOD_EMPRESA_->Text(), txtCOD_CTO_->Text(), MkNIF_PAG_->ClipText());
    }
    // A declined offer, or an add that was cancelled, leaves the row's NIF as typed and returns
    // false.
    platform::MsgBox(QStringLiteral("Escriba un NIF existente o seleccione un Pagador existente."), mb::OKOnly,
                     app::appTitle());
    // Any error raised while moving focus back is ignored.
    platform::ignoringErrors(platform::anyError, [&] { MkNIF_PAG_->SetFocus(); });
    return false;
}

void frmUSUARIOS::SeleccionaPagador()
{
    errorContext().guarded("SeleccionaPagador", app::appTitle(), [this] {
        // Cleared first, so an empty value after the window closes means no payer was picked.
        app::Globales::NifPagadorSeleccionado.clear();
        muestraModal(kConsultaPagadores,
                     {{QStringLiteral("CodEmpresa"), txtCOD_EMPRESA_->Text()},
                      {QStringLiteral("CodContrato"), txtCOD_CTO_->Text()}},
                     this);
        // With no pick, the row keeps its current NIF.
        if (!app::Globales::NifPagadorSeleccionado.isEmpty())
            escribeEnFila(QStringLiteral("NIF_PAG"), Variant(app::Globales::NifPagadorSeleccionado));
        // Cleared again so no later reader takes this pick for its own.
        app::Globales::NifPagadorSeleccionado.clear();
    });
}

void frmUSUARIOS::EditaPagador(bool nuevo)
{
    errorContext().guarded("EditaPagador", app::appTitle(), [&] {
        // nuevo true is the add path, taken from pagadorAceptado. nuevo false opens the full
        // payers window, taken on a double click.
        if (nuevo) {
            muestraModal(kPagadorCorto,
                         {{QStringLiteral("NuevoRegistro"), true},
                          {QStringLiteral("LlamadoDesdeUsuarios"), true},
                          {QStringLiteral("CodEmpresa"), CodEmpresa},
                          {QStringLiteral("CodContrato"), CodContrato},
                          {QStringLiteral("NifPagador"), MkNIF_PAG_->ClipText()}},
                         this);
            // The short window left no NIF, so nothing was stored and the caret returns to the NIF
            // box.
            if (app::Globales::NifPagadorSeleccionado.isEmpty()) {
                MkNIF_PAG_->SetFocus();
                return;
            }
            // The list is reloaded before the NIF is written, so it holds the payer just added.
            CargaPagador();
            escribeEnFila(QStringLiteral("NIF_PAG"), Variant(app::Globales::NifPagadorSeleccionado));
            app::Globales::NifPagadorSeleccionado.clear();
            return;
        }
        // The full window needs a current row and is refused while that row has unsaved changes.
        if (!hasCurrentRow())
            return;
        if (refusesWhileChanged())
            return;
        // Refused when this window was itself opened from the payers window.
        if (LlamadoDesdePagadores) {
            mensajes().MsjNoEsPosibleAbrirFormulario();
            return;
        }
        // An already open payers window is closed first, once the user agrees to reopen it; it is
        // marked LlamadoDesdeUsuarios before the unload.
        if (shell::FForm::FormularioAbierto(kPagadoresAbierto)) {
            if (mensajes().MsjFormularioEstaAbiertoDeseaVolverAAbrirlo() != mb::Yes)
                return;
            QWidget* open = platform::findForm(kPagadoresAbierto);
            regista::setWindowMember(open, QStringLiteral("LlamadoDesdeUsuarios"), true);
            // When the open window refuses to unload, nothing new is opened.
            if (!platform::unloadForm(open))
                return;
        }
        // Opens the payers window for the NIF in the box, with this window's company and contract.
        openDependent(kPagadores, {{QStringLiteral("LlamadoDesdeUsuarios"), true},
                                   {QStringLiteral("CodEmpresa"), CodEmpresa},
                                   {QStringLiteral("CodContrato"), CodContrato},
                                   {QStringLiteral("NifPagador"), MkNIF_PAG_->ClipText()}});
    });
}

void frmUSUARIOS::cmdCambioPagador_Click()
{
    errorContext().guarded("cmdCambioPagador_Click", app::appTitle(), [this] {
        // Cleared first, so an empty value after the window closes means the payer was not
        // changed.
        app::Globales::NifPagadorSeleccionado.clear();
        // The change window receives the stored row's current NIF and payer name from the
        // read-only boxes.
        muestraModal(kCambioPagador,
                     {{QStringLiteral("CodEmpresa"), txtCOD_EMPRESA_->Text()},
                      {QStringLiteral("CodContrato"), txtCOD_CTO_->Text()},
                      {QStringLiteral("NifPagador"), txtNIFPAGADOR_->Text()},
                      {QStringLiteral("NombrePagador"), txtPagadorApeNom_->Text()}},
                     this);
        if (app::Globales::NifPagadorSeleccionado.isEmpty())
            return;
        // Reloads the list before writing the new NIF. The message then asks the user to review
        // the payment form and the bank account, which the change leaves as they were.
        CargaPagador();
        escribeEnFila(QStringLiteral("NIF_PAG"), Variant(app::Globales::NifPagadorSeleccionado));
        platform::MsgBox(QStringLiteral("Revise la Forma de Pago y la cuenta bancaria en su caso."), mb::Information,
                         app::appTitle());
    });
}

} // namespace users
