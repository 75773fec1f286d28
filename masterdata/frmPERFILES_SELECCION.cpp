/*
 * Shows the contract's profiles in a three-column combo filled by consultaSeleccionPerfiles, and
 * refreshes the name box and the total label whenever the pick changes. aceptado_ is the state the
 * buttons share with closeEvent. formLoad and Cancel set it false, and OK sets it true only when a
 * profile is picked. closeEvent reads it to decide whether the pick is handed to the concepts
 * window, and then clears the two keys.
 */
#include "masterdata/frmPERFILES_SELECCION.h"

#include "masterdata/ProfileQueries.h"
#include "forms/RecordFields.h"

#include "app/AppTitle.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"
#include "regista/HostContract.h"
#include "shell/FForm.h"
#include "platform/ValueText.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace masterdata {

namespace mb = platform::mb;
using platform::Variant;
using platform::controls::FormsComboBox;
using namespace perfiles;

frmPERFILES_SELECCION::frmPERFILES_SELECCION(QWidget* parent)
    : QDialog(parent), errorContext_(platform::OwnerKind::Form, formName())
{
    setObjectName(formName());
    setWindowTitle(QStringLiteral(" Seleccione un Perfil de la lista..."));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);

    CmbF_PERFIL_ = new FormsComboBox(this);
    CmbF_PERFIL_->setObjectName(QStringLiteral("CmbF_PERFIL"));
    CmbF_PERFIL_->setToolTip(QStringLiteral("Código del Perfil"));
    txtDESCRIPCION_ = forms::campos::textBox(this, QStringLiteral("txtDESCRIPCION"), 35);
    forms::campos::makeReadOnly(*txtDESCRIPCION_);
    txtDESCRIPCION_->setToolTip(QStringLiteral("Nombre del Perfil"));
    auto* lblTotalPerfil = new QLabel(QStringLiteral("Total Perfil:"), this);
    lblTotalPerfil->setObjectName(QStringLiteral("lblTotalPerfil"));
    lblTotal_ = new QLabel(QStringLiteral("0,00 €"), this);
    lblTotal_->setObjectName(QStringLiteral("lblTotal"));
    lblTotal_->setToolTip(QStringLiteral("Importe Total del Perfil seleccionado"));
    lblTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdOK_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setToolTip(QStringLiteral("Añade los conceptos del perfil seleccionado"));
    // With auto-default off, pressing Enter while the combo has focus does not press either
    // button.
    cmdOK_->setAutoDefault(false);
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setToolTip(QStringLiteral("Cancela la acción y cierra la ventana"));
    cmdCancel_->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(CmbF_PERFIL_, 0, 0);
    grid->addWidget(txtDESCRIPCION_, 0, 1, 1, 3);
    grid->addWidget(lblTotalPerfil, 1, 2);
    grid->addWidget(lblTotal_, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    setFixedSize(platform::twipsToPixelsX(4800), platform::twipsToPixelsY(1515));

    // Each change of pick refreshes the name first and then the total.
    connect(CmbF_PERFIL_, &platform::controls::BoundWidget::Change, this, [this] {
        ActualizaDescripcion();
        ActualizaTotal();
    });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmPERFILES_SELECCION::formLoad()
{
    errorContext_.guarded("Form_Load", app::appTitle(), [this] {
        // Reset on every load, so an acceptance left from an earlier opening of the same dialog is
        // not acted on when it closes.
        aceptado_ = false;
        FormsComboBox& combo = *CmbF_PERFIL_;
        combo.setColumnCount(3);
        combo.setBoundColumn(1);
        if (combo.TextColumn() != 1)
            combo.setTextColumn(1);
        combo.setMatchEntry(platform::controls::fmMatchEntryComplete);
        combo.setStyle(platform::controls::fmStyleDropDownList);
        // The third column, the total read by ActualizaTotal, gets width 0, so the drop-down shows
        // only the code and the name.
        combo.setColumnWidths(QStringLiteral("41; 194; 0"));
        combo.setListWidth(235);
        // The column count is narrowed to the 16-bit type the loader takes. On failure the window
        // shows the message and unloads itself.
        if (!shell::FForm::cargaComboMSFormsDeSQL(combo, consultaSeleccionPerfiles(CodEmpresa, CodContrato),
                                                   static_cast<std::int16_t>(combo.ColumnCount()))) {
            platform::MsgBox(QStringLiteral("Error al cargar los datos en el control desplegable \"Perfiles\"."),
                             mb::Critical, app::appTitle());
            platform::unloadForm(this);
        }
    });
}

QString frmPERFILES_SELECCION::elegido() const
{
    // Empty when nothing is picked. The name, total and OK handlers treat an empty code as no
    // profile.
    return platform::textOrEmpty(CmbF_PERFIL_->Value());
}

void frmPERFILES_SELECCION::ActualizaDescripcion()
{
    errorContext_.guarded("ActualizaDescripcion", app::appTitle(), [this] {
        txtDESCRIPCION_->setText(elegido().isEmpty() ? QString() : platform::textOrEmpty(CmbF_PERFIL_->Column(1)));
    });
}

void frmPERFILES_SELECCION::ActualizaTotal()
{
    errorContext_.guarded("ActualizaTotal", app::appTitle(), [this] {
        // With no pick, the label shows 0 formatted by euros instead of reading the list's total
        // column.
        lblTotal_->setText(euros(elegido().isEmpty() ? Variant(0) : CmbF_PERFIL_->Column(2)));
    });
}

void frmPERFILES_SELECCION::cmdOK_Click()
{
    errorContext_.guarded("cmdOK_Click", app::appTitle(), [this] {
        if (elegido().isEmpty()) {
            platform::MsgBox(QStringLiteral("Elija un Perfil..."), mb::Information, app::appTitle());
            CmbF_PERFIL_->SetFocus();
            // The list is dropped down so the user can pick straight away.
            CmbF_PERFIL_->DropDown();
            return;
        }
        aceptado_ = true;
        close();
    });
}

void frmPERFILES_SELECCION::cmdCancel_Click()
{
    // Needs no guard: it only clears the flag and closes, and closeEvent then writes nothing.
    aceptado_ = false;
    close();
}

void frmPERFILES_SELECCION::closeEvent(QCloseEvent* event)
{
    errorContext_.guarded("Form_Unload", app::appTitle(), [this] {
        // closeEvent runs for OK, Cancel and the title-bar close alike, so only the flag tells
        // them apart. The pick is written by property name, and only when the concepts window is
        // loaded.
        if (aceptado_) {
            if (QWidget* opener = platform::findForm(QStringLiteral("frmUSUARIOS_CONCEPTOS")))
                regista::setWindowMember(opener, QStringLiteral("CodPerfil"), elegido());
        }
        // The keys are cleared on every close, so the opener must set them again before the next
        // opening.
        CodEmpresa.clear();
        CodContrato.clear();
    });
    // Called after the guarded block, so the pick is handed over before the dialog closes.
    QDialog::closeEvent(event);
}

} // namespace masterdata
