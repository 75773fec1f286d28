/*
 * Edits the program's working options on four pages (General, Formularios, Recibos, Seguridad) and
 * writes them back to the globals and the "Config" store. Loading refuses anyone without
 * administrator access, then opens the TARVO connection and the PROVINCIAS recordset when they are
 * closed, fills the two 0–30 number combos and copies the globals into the controls (CargaDatos).
 * The company, client and contract combos form a cascade: a Change clears the combos below it and
 * raises a flag, and leaving the combo reloads the next list. Any edit enables Aplicar and
 * Deshacer. Saving snapshots the controls (entrada), has compruebaOpciones accept them or name one
 * rejected field, then applies, stores and asks frmMain to refresh its status bar; unloading
 * closes only what loading opened.
 */
#include "shell/frmOptions.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/Sesion.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/ProgramFolder.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/OptionGroup.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/FForm.h"
#include "shell/OpcionesCarpeta.h"
#include "shell/OpcionesListas.h"
#include "shell/OpcionesValores.h"
#include "tarvolib/clsFGen.h"
#include "tarvolib/clsProfile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

namespace G = app::Globales;
namespace op = shell::opciones;
using platform::Variant;
using platform::controls::BoundCheckBox;
using platform::controls::BoundTextBox;
using platform::controls::DataCombo;
using platform::controls::FormsComboBox;
using platform::controls::OptionGroup;

namespace {

// Used both as the dialog's object name and as the owner name in every error report from this
// file.
const QString kFormName = QStringLiteral("frmOptions");
// The province combo's text until a province is chosen; CargaDatos replaces it only when the
// stored province is non-zero.
const QString kProvinciaInicial = QStringLiteral("<Seleccione una Provincia>");

// Each guarded procedure below closes this context on its own name, so a report tells which
// handler failed.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, kFormName};

// Runs `body` under platform::guarded with this form's context and the application title, so every
// handler and loader here reports its failures under its own procedure name.
template <class F>
void guardedForm(const char* procedure, F&& body)
{
    platform::guarded(kErrorContext.closing(procedure), app::appTitle(), std::forward<F>(body));
}

// One clsFGen shared by every helper in this file; its origin is set again on each call before it
// is handed out.
tarvolib::clsFGen& fgen()
{
    static tarvolib::clsFGen instance;
    instance.setAppOrigen(app::appTitle());
    return instance;
}

// Nz turns Null into an empty string before CStr, so a Null cell or value reads as "".
QString textoDe(const Variant& value)
{
    return platform::CStr(fgen().Nz(value, Variant(QString())));
}

// True while the focus is in the control or in a window it owns, such as
// its open drop-down list: moving there is not leaving the control.
bool focoEn(const QWidget* control)
{
    // Walks from the focused widget up its parent chain; with no focused widget the loop does not
    // run and the answer is false.
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == control)
            return true;
    return false;
}

// The cell of the chosen row; Null when the text chose none.
Variant celdaElegida(const FormsComboBox& combo, int column)
{
    if (combo.ListIndex() < 0)
        return Variant::null();
    return combo.Column(column);
}

// Builds a context combo whose width string has one "0;" per column after the first: for 3 columns
// it is "0;0;", leaving only the last column without a width. BoundColumn 1 makes Value the first
// column, the one celdaElegida reads as Column(0).
FormsComboBox* comboContexto(QWidget* parent, const QString& name, int columns)
{
    auto* combo = new FormsComboBox(parent);
    combo->setObjectName(name);
    combo->setColumnCount(columns);
    QString widths;
    for (int c = 1; c < columns; ++c)
        widths += QStringLiteral("0;");
    combo->setColumnWidths(widths);
    combo->setBoundColumn(1);
    combo->setStyle(platform::controls::fmStyleDropDownCombo);
    // Typed text completes to a matching row; text that matches none leaves ListIndex at -1, which
    // celdaElegida turns into Null.
    combo->setMatchEntry(platform::controls::fmMatchEntryComplete);
    combo->setListWidth(260);
    return combo;
}

// A maxLength of 0 or less leaves the box's length limit untouched.
BoundTextBox* textBox(QWidget* parent, const QString& name, int maxLength = 0)
{
    auto* box = new BoundTextBox(parent);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

BoundCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new BoundCheckBox(caption, parent);
    box->setObjectName(name);
    // Right-to-left places the box after its caption, so captions ending in a colon read before
    // the box.
    box->checkBox()->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QPushButton* browseButton(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(name);
    // Not auto-default, so Enter in a folder text box does not open the folder browser.
    button->setAutoDefault(false);
    button->setFixedWidth(32);
    return button;
}

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // Right-aligned so each caption sits against the field in the next grid column.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// `items` holds (object name, caption) pairs and `values[i]` is the value of the i-th option;
// `values` must be at least as long as `items`.
OptionGroup* options(QWidget* parent, const QString& name, const std::vector<std::pair<QString, QString>>& items,
                     const std::vector<Variant>& values)
{
    auto* group = new OptionGroup(QString(), parent);
    group->setObjectName(name);
    group->setHorizontal(true);
    for (size_t i = 0; i < items.size(); ++i) {
        QRadioButton* option = group->addOption(items[i].second, values[i]);
        option->setObjectName(items[i].first);
    }
    return group;
}

} // namespace

// Every control pointer is created by the build* calls, so they must run before the tab order and
// connectHandlers, which use those members.
frmOptions::frmOptions(QWidget* parent)
    : QDialog(parent),
      tab_(new platform::controls::TabbedPages(this)),
      cmdOK_(new QPushButton(QStringLiteral("&Aceptar"), this)),
      cmdCancel_(new QPushButton(QStringLiteral("&Cancelar"), this)),
      cmdApply_(new QPushButton(QStringLiteral("A&plicar"), this)),
      cmdActualizar_(new QPushButton(QStringLiteral("&Deshacer"), this))
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral(" Opciones"));
    // Title bar with only a close button; with SetFixedSize below the dialog cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    tab_->setObjectName(QStringLiteral("SSTab"));

    // The order of addPage fixes the page indices that pageOf and SSTabVerFicha use in
    // muestraControl and focusChanged.
    buildGeneral(tab_->addPage(QStringLiteral("&General")));
    buildFormularios(tab_->addPage(QStringLiteral("&Formularios")));
    buildRecibos(tab_->addPage(QStringLiteral("&Recibos")));
    buildSeguridad(tab_->addPage(QStringLiteral("&Seguridad")));

    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply_->setObjectName(QStringLiteral("cmdApply"));
    cmdActualizar_->setObjectName(QStringLiteral("CmdActualizar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {cmdOK_, cmdCancel_, cmdApply_, cmdActualizar_}) {
        // No button is auto-default, so Enter in a field never presses Aceptar and saves by
        // accident.
        button->setAutoDefault(false);
        button->setMinimumWidth(90);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tab_);
    layout->addLayout(buttons);
    // The dialog takes the size of its content and keeps it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The buttons come after the last field of the last page.
    QWidget::setTabOrder(cmbNumMaxCS_, cmdOK_);
    QWidget::setTabOrder(cmdOK_, cmdCancel_);
    QWidget::setTabOrder(cmdCancel_, cmdApply_);
    QWidget::setTabOrder(cmdApply_, cmdActualizar_);

    // Connected only after all pages are built, so the initial province text set in
    // buildFormularios runs no handler.
    connectHandlers();
}

frmOptions::~frmOptions()
{
    // Covers destruction without a close event; after closeEvent has already unloaded, the
    // unloaded_ flag makes this call do nothing.
    formUnload();
}

// --- Layout ---------------------------------------------------------------------

void frmOptions::buildGeneral(QWidget* page)
{
    page->setObjectName(QStringLiteral("picOptions"));
    cmbEmpresas_ = comboContexto(page, QStringLiteral("CmbEmpresas"), 2);
    cmbClientes_ = comboContexto(page, QStringLiteral("CmbClientes"), 3);
    cmbContratos_ = comboContexto(page, QStringLiteral("CmbContratos"), 4);
    // Read-only display of the chosen contract's third column, filled by MuestraNumObra.
    lblNumObra_ = new QLabel(page);
    lblNumObra_->setObjectName(QStringLiteral("LblNumObra"));
    lblNumObra_->setFrameShape(QFrame::StyledPanel);
    lblNumObra_->setAutoFillBackground(true);
    platform::controls::setBackColor(*lblNumObra_, platform::controls::colorFromVb(0xFFFFC0));
    lblNumObra_->setMinimumWidth(90);
    txtExport_ = textBox(page, QStringLiteral("txtExport"));
    cmdCarpetaExportus_ = browseButton(page, QStringLiteral("cmdCarpetaExportus"));

    auto* grid = new QGridLayout(page);
    grid->addWidget(caption(page, QStringLiteral("Empresa Actual:")), 0, 0);
    grid->addWidget(cmbEmpresas_, 0, 1, 1, 2);
    grid->addWidget(caption(page, QStringLiteral("Cliente Actual:")), 1, 0);
    grid->addWidget(cmbClientes_, 1, 1, 1, 2);
    grid->addWidget(caption(page, QStringLiteral("Contrato Actual:")), 2, 0);
    grid->addWidget(cmbContratos_, 2, 1, 1, 2);
    grid->addWidget(caption(page, QStringLiteral("Nº Obra Actual:")), 3, 0);
    grid->addWidget(lblNumObra_, 3, 1, Qt::AlignLeft);
    grid->addWidget(caption(page, QStringLiteral("Carpeta Export:")), 4, 0);
    grid->addWidget(txtExport_, 4, 1);
    grid->addWidget(cmdCarpetaExportus_, 4, 2);

    auto* frame = new QGroupBox(page);
    frame->setObjectName(QStringLiteral("fraMayusculas"));
    auto* frameLayout = new QVBoxLayout(frame);
    const QStringList captions = {QStringLiteral("NOMBRES en maýusculas:"), QStringLiteral("APELLIDOS en maýusculas:"),
                                  QStringLiteral("DIRECCIONES en maýusculas:")};
    // Index 0, 1 and 2 are the name, surname and address flags (MAY_NOM, MAY_APE, MAY_DOM) in both
    // CargaDatos and entrada.
    for (int i = 0; i < 3; ++i) {
        chkNombresMay_[static_cast<size_t>(i)] =
            checkBox(frame, QStringLiteral("ChkNombresMay_%1").arg(i), captions[i]);
        frameLayout->addWidget(chkNombresMay_[static_cast<size_t>(i)], 0, Qt::AlignLeft);
    }
    grid->addWidget(frame, 5, 1, 1, 2);
    grid->setColumnMinimumWidth(1, 300);
    grid->setRowStretch(6, 1);
}

void frmOptions::buildFormularios(QWidget* page)
{
    page->setObjectName(QStringLiteral("picFormularios"));
    cmbProvincia_ = new DataCombo(page);
    cmbProvincia_->setObjectName(QStringLiteral("CmbProvincia"));
    cmbProvincia_->setListField(QStringLiteral("NOMBRE_PROVINCIA"));
    cmbProvincia_->setBoundColumn(QStringLiteral("CODIGO_PROVINCIA"));
    cmbProvincia_->setText(kProvinciaInicial);
    dcmMunicipio_ = new DataCombo(page);
    dcmMunicipio_->setObjectName(QStringLiteral("DCmMUNICIPIO"));
    dcmMunicipio_->setListField(QStringLiteral("NOMBRE_MUNICIPIO"));
    dcmMunicipio_->setBoundColumn(QStringLiteral("COD_MUNICIPIO"));
    // The municipality list reads from datMunicipiosRS_, which FiltraMunicipios requeries for each
    // province chosen.
    dcmMunicipio_->setRowSource(&datMunicipiosRS_);

    // Loading and saving use the selected index (0 Listado, 1 Edición), mapped to and from the
    // stored value by the opciones helpers.
    optPagadoresForm_ = options(page, QStringLiteral("optPagadoresForm"),
                                {{QStringLiteral("optPagadoresFormListado"), QStringLiteral("Listado")},
                                 {QStringLiteral("optPagadoresFormEdicion"), QStringLiteral("Edición")}},
                                {Variant(0), Variant(1)});
    optUsuariosForm_ = options(page, QStringLiteral("optUsuariosForm"),
                               {{QStringLiteral("optUsuariosFormListado"), QStringLiteral("Listado")},
                                {QStringLiteral("optUsuariosFormEdicion"), QStringLiteral("Edición")}},
                               {Variant(0), Variant(1)});
    optUsuariosEstado_ = options(page, QStringLiteral("optUsuariosEstado"),
                                 {{QStringLiteral("optUsuariosEstadoAlta"), QStringLiteral("Alta")},
                                  {QStringLiteral("optUsuariosEstadoBaja"), QStringLiteral("Baja")},
                                  {QStringLiteral("optUsuariosTodos"), QStringLiteral("Todos")}},
                                 {Variant(0), Variant(1), Variant(2)});

    auto* grid = new QGridLayout(page);
    grid->addWidget(caption(page, QStringLiteral("Provincia Actual:")), 0, 0);
    grid->addWidget(cmbProvincia_, 0, 1);
    grid->addWidget(caption(page, QStringLiteral("Municipio Actual:")), 1, 0);
    grid->addWidget(dcmMunicipio_, 1, 1);

    auto* pagadores = new QGroupBox(QStringLiteral("Pagadores:"), page);
    pagadores->setObjectName(QStringLiteral("fraPagadores"));
    auto* pagadoresLayout = new QGridLayout(pagadores);
    pagadoresLayout->addWidget(caption(pagadores, QStringLiteral("Formulario por defecto:")), 0, 0);
    pagadoresLayout->addWidget(optPagadoresForm_, 0, 1);
    grid->addWidget(pagadores, 2, 0, 1, 2);

    auto* usuarios = new QGroupBox(QStringLiteral("Usuarios:"), page);
    usuarios->setObjectName(QStringLiteral("fraUsuarios"));
    auto* usuariosLayout = new QGridLayout(usuarios);
    usuariosLayout->addWidget(caption(usuarios, QStringLiteral("Formulario por defecto:")), 0, 0);
    usuariosLayout->addWidget(optUsuariosForm_, 0, 1);
    usuariosLayout->addWidget(caption(usuarios, QStringLiteral("Filtro Estado por defecto:")), 1, 0);
    usuariosLayout->addWidget(optUsuariosEstado_, 1, 1);
    grid->addWidget(usuarios, 3, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 300);
    grid->setRowStretch(4, 1);
}

void frmOptions::buildRecibos(QWidget* page)
{
    page->setObjectName(QStringLiteral("PicRecibos"));
    txtRecibos_ = textBox(page, QStringLiteral("txtRecibos"));
    cmdCarpetaRecBus_ = browseButton(page, QStringLiteral("cmdCarpetaRecBus"));
    chkRemesaEnZip_ = checkBox(page, QStringLiteral("chkRemesaEnZip"), QStringLiteral("Comprimir Remesa en .zip:"));
    txtPrefijo_ = textBox(page, QStringLiteral("txtPrefijo"), 10);
    txtSufijo_ = textBox(page, QStringLiteral("txtSufijo"), 10);
    txtExtension_ = textBox(page, QStringLiteral("txtExtension"), 3);
    // Filled with 0–30 by CargaComboPlazoFechaCargo during loading; until then it is empty.
    cmbPlazoFechaCargo_ = new FormsComboBox(page);
    cmbPlazoFechaCargo_->setObjectName(QStringLiteral("cmbPlazoFechaCargo"));
    cmbPlazoFechaCargo_->setToolTip(QStringLiteral(
        "Nº de días por defecto que se incrementa la fecha de cargo respecto a la fecha de emisión de la remesa"));

    auto* grid = new QGridLayout(page);
    grid->addWidget(caption(page, QStringLiteral("Carpeta Recibos:")), 0, 0);
    grid->addWidget(txtRecibos_, 0, 1, 1, 3);
    grid->addWidget(cmdCarpetaRecBus_, 0, 4);
    grid->addWidget(chkRemesaEnZip_, 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(caption(page, QStringLiteral("Prefijo Archivo:")), 2, 0);
    grid->addWidget(txtPrefijo_, 2, 1);
    grid->addWidget(caption(page, QStringLiteral("Sufijo Archivo:")), 2, 2);
    grid->addWidget(txtSufijo_, 2, 3);
    grid->addWidget(caption(page, QStringLiteral("Extensión Archivo:")), 3, 0);
    grid->addWidget(txtExtension_, 3, 1);
    grid->addWidget(caption(page, QStringLiteral("Plazo cargo (días):")), 3, 2);
    grid->addWidget(cmbPlazoFechaCargo_, 3, 3, Qt::AlignLeft);
    cmbPlazoFechaCargo_->setFixedWidth(80);
    grid->setRowStretch(4, 1);
}

void frmOptions::buildSeguridad(QWidget* page)
{
    page->setObjectName(QStringLiteral("PicSeguridad"));
    chkControlVersiones_ =
        checkBox(page, QStringLiteral("chkControlVersiones"), QStringLiteral("Control de Versiones al Inicio:"));
    txtBackup_ = textBox(page, QStringLiteral("txtBackup"));
    cmdCarpetaBackupBus_ = browseButton(page, QStringLiteral("cmdCarpetaBackupBus"));
    chkCopiaSegAutom_ = checkBox(page, QStringLiteral("chkCopiaSegAutom"),
                                 QStringLiteral("Realizar copia de Seguridad automática:"));
    // Option values 1 and 2 name the backup moments (on start, on exit); CargaDatos and entrada
    // still go by index 0 and 1.
    optMomentoCS_ = options(page, QStringLiteral("optMomentoCS"),
                            {{QStringLiteral("optMomentoCSEntrar"), QStringLiteral("Al iniciar Tarvo")},
                             {QStringLiteral("optMomentoCSSalir"), QStringLiteral("Al salir de Tarvo")}},
                            {Variant(1), Variant(2)});
    cmbNumMaxCS_ = new FormsComboBox(page);
    cmbNumMaxCS_->setObjectName(QStringLiteral("cmbNumMaxCS"));

    auto* grid = new QGridLayout(page);
    grid->addWidget(chkControlVersiones_, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(caption(page, QStringLiteral("Carpeta Backup:")), 1, 0);
    grid->addWidget(txtBackup_, 1, 1);
    grid->addWidget(cmdCarpetaBackupBus_, 1, 2);
    grid->addWidget(chkCopiaSegAutom_, 2, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(caption(page, QStringLiteral("Momento de la Copia Seg.:")), 3, 0);
    grid->addWidget(optMomentoCS_, 3, 1, 1, 2);
    grid->addWidget(caption(page, QStringLiteral("Nº máximo de Copias en carpeta:")), 4, 0);
    grid->addWidget(cmbNumMaxCS_, 4, 1, Qt::AlignLeft);
    cmbNumMaxCS_->setFixedWidth(80);
    grid->setColumnMinimumWidth(1, 300);
    grid->setRowStretch(5, 1);
}

void frmOptions::connectHandlers()
{
    // An empty control name marks the dialog as changed without raising the company or client
    // cascade flags.
    const auto changed = [this] { Modificado(QString()); };

    // Company: Change clears client and contract, LostFocus reloads the clients, Validate refuses
    // text that matches no row.
    connect(cmbEmpresas_, &FormsComboBox::Change, this, &frmOptions::CmbEmpresas_Change);
    connect(cmbEmpresas_, &FormsComboBox::LostFocus, this, &frmOptions::CmbEmpresas_LostFocus);
    connect(cmbEmpresas_, &FormsComboBox::Validate, this,
            [this](bool& cancel) { comboValidate(*cmbEmpresas_, "CmbEmpresas_Validate", cancel); });
    connect(cmbClientes_, &FormsComboBox::Change, this, &frmOptions::CmbClientes_Change);
    connect(cmbClientes_, &FormsComboBox::LostFocus, this, &frmOptions::CmbClientes_LostFocus);
    connect(cmbClientes_, &FormsComboBox::Validate, this,
            [this](bool& cancel) { comboValidate(*cmbClientes_, "CmbClientes_Validate", cancel); });
    // Contracts have no LostFocus handler: nothing below them needs reloading, and Change already
    // updates the work number.
    connect(cmbContratos_, &FormsComboBox::Change, this, &frmOptions::CmbContratos_Change);
    connect(cmbContratos_, &FormsComboBox::Validate, this,
            [this](bool& cancel) { comboValidate(*cmbContratos_, "CmbContratos_Validate", cancel); });

    connect(cmbProvincia_, &DataCombo::Change, this, &frmOptions::CmbProvincia_Change);
    connect(cmbProvincia_, &DataCombo::Validate, this, [this](bool& cancel) {
        guardedForm("CmbProvincia_Validate", [&] {
            // Focus still in the combo or its open list is not leaving it, so the check waits.
            if (focoEn(cmbProvincia_))
                return;
            // A true result sets cancel and keeps the focus in the province combo until its text
            // matches a list row.
            if (fgen().ValidateDataComboALista(*cmbProvincia_, false))
                cancel = true;
        });
    });
    // A municipality change only marks the dialog as modified; nothing depends on it.
    connect(dcmMunicipio_, &DataCombo::Change, this, changed);

    // Text boxes, check boxes, option groups and the two number combos all share the plain
    // `changed` handler.
    for (BoundTextBox* box : {txtExport_, txtRecibos_, txtPrefijo_, txtSufijo_, txtExtension_, txtBackup_})
        connect(box, &BoundTextBox::Change, this, changed);
    for (BoundCheckBox* box : {chkNombresMay_[0], chkNombresMay_[1], chkNombresMay_[2], chkRemesaEnZip_,
                               chkControlVersiones_, chkCopiaSegAutom_})
        connect(box, &BoundCheckBox::Click, this, changed);
    for (OptionGroup* group : {optPagadoresForm_, optUsuariosForm_, optUsuariosEstado_, optMomentoCS_})
        connect(group, &OptionGroup::Click, this, changed);
    connect(cmbNumMaxCS_, &FormsComboBox::Change, this, changed);
    connect(cmbPlazoFechaCargo_, &FormsComboBox::Change, this, changed);

    connect(cmdCarpetaExportus_, &QPushButton::clicked, this, [this] {
        examinaCarpeta(*txtExport_, QStringLiteral("Seleccione Carpeta de Exportación"), "cmdCarpetaExportus_Click");
    });
    connect(cmdCarpetaRecBus_, &QPushButton::clicked, this, [this] {
        examinaCarpeta(*txtRecibos_, QStringLiteral("Seleccione Carpeta de Recibos"), "cmdCarpetaRecBus_Click");
    });
    connect(cmdCarpetaBackupBus_, &QPushButton::clicked, this, [this] {
        examinaCarpeta(*txtBackup_, QStringLiteral("Seleccione Carpeta de Backup"), "cmdCarpetaBackupBus_Click");
    });

    connect(cmdApply_, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);
    connect(cmdOK_, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    connect(cmdActualizar_, &QPushButton::clicked, this, &frmOptions::CmdActualizar_Click);

    // Application-wide signal; focusChanged itself ignores focus moving in any other window.
    connect(qApp, &QApplication::focusChanged, this, &frmOptions::focusChanged);
}

// --- Load and unload --------------------------------------------------------------

void frmOptions::formLoad()
{
    // Only administrators keep the options, whoever opens the window.
    if (!app::Sesion::AccesoAdministradorAlCargar(kErrorContext.closing("Form_Load"))) {
        // Returns before loaded_ is set, so formUnload later does nothing for a refused opening.
        platform::unloadForm(this);
        return;
    }
    // Set before the guarded body, so a failure partway through loading still lets formUnload
    // close what was already opened.
    loaded_ = true;
    guardedForm("Form_Load", [&] {
        FForm::CargaPosicionesIniciales(*this, 0, tab_);
        platform::db::Connection& tarvo = app::DataEnv::TARVO();
        // Remembers whether this window opened TARVO, so unloading closes the connection only in
        // that case and leaves one opened elsewhere open.
        if (tarvo.State() != platform::db::adStateOpen) {
            tarvo.Open();
            boConexionAbierta_ = true;
        } else {
            boConexionAbierta_ = false;
        }
        // Likewise, PROVINCIAS is closed on unload only when this load opened it.
        if (app::DataEnv::rs(QStringLiteral("PROVINCIAS")).State() == platform::db::adStateClosed) {
            app::DataEnv::Open(QStringLiteral("PROVINCIAS"));
            boProvinciasAbierto_ = true;
        }
        // Bound after the recordset is open, so the province list has rows to show.
        cmbProvincia_->setRowSource(app::DataEnv::command(QStringLiteral("PROVINCIAS")).recordset);

        // The number combos get their 0–30 rows before CargaDatos sets their stored values.
        CargaComboNumMaxCS();
        CargaComboPlazoFechaCargo();
        CargaDatos();

        // Filling the controls may have run Change handlers that enabled the buttons and raised
        // the cascade flags; this returns both to the unchanged state.
        disableButtons();
        boCambioEmpresa_ = false;
        boCambioCliente_ = false;
        setWindowTitle(QStringLiteral(" ") + app::appTitle() + QStringLiteral(" - Opciones"));
    });
}

void frmOptions::closeEvent(QCloseEvent* event)
{
    // Unloads before the dialog closes; the destructor's later call then finds unloaded_ set.
    formUnload();
    QDialog::closeEvent(event);
}

void frmOptions::formUnload()
{
    // Runs once, and only after a load that passed the administrator check.
    if (unloaded_ || !loaded_)
        return;
    unloaded_ = true;
    guardedForm("Form_Unload", [&] {
        // Cleared before Close, so a failing Close is neither reported nor attempted again.
        if (boProvinciasAbierto_) {
            boProvinciasAbierto_ = false;
            try {
                app::DataEnv::Close(QStringLiteral("PROVINCIAS"));
            } catch (const std::exception&) {
                // The window is going away; nothing to report.
            }
        }
        platform::db::Connection& tarvo = app::DataEnv::TARVO();
        // An open connection is closed only when this window opened it.
        if (tarvo.State() == platform::db::adStateOpen && boConexionAbierta_)
            tarvo.Close();
        boConexionAbierta_ = false;
        try {
            // The municipality recordset exists only after a province was chosen; a missing or
            // closed recordset is skipped.
            if (auto rs = datMunicipiosRS_.Recordset(); rs && rs->State() != platform::db::adStateClosed)
                rs->Close();
        } catch (const std::exception&) {
            // The window is going away; nothing to report.
        }
        try {
            FForm::GuardaPosicionesIniciales(*this, tab_);
        } catch (const std::exception&) {
            // A position not saved is not worth a box on closing.
        }
    });
}

// --- Loading the controls -----------------------------------------------------------

void frmOptions::CargaDatos()
{
    // The cascade flags are reset at both ends because setting the combos below may run their
    // Change handlers, which raise the flags again.
    guardedForm("CargaDatos", [&] {
        boCambioEmpresa_ = false;
        boCambioCliente_ = false;
        // Reloads the "Config" values into the globals first, so Deshacer, which calls this, shows
        // the stored options rather than the edits.
        G::CargarValoresIniciales(QStringLiteral("Config"));
        CargaEmpresas();

        if (!G::EMPRESA.isEmpty()) {
            bool empresaElegida = true;
            try {
                // A stored company missing from the list makes setValue fail; then the client and
                // contract are left unset.
                cmbEmpresas_->setValue(Variant(G::EMPRESA));
            } catch (const std::exception&) {
                empresaElegida = false;
            }
            if (empresaElegida) {
                const QString empresa = textoDe(cmbEmpresas_->Value());
                if (!empresa.isEmpty()) {
                    // The clients of the chosen company are loaded before the stored client's name
                    // is set as the combo's text, so the text can match a row.
                    CargaClientes(empresa);
                    if (!G::CLIENTE.isEmpty())
                        cmbClientes_->setText(textoDe(op::valorDe(op::consultaNombreCliente(G::EMPRESA, G::CLIENTE))));
                }
                if (!textoDe(cmbClientes_->Value()).isEmpty()) {
                    // Contracts are looked up by company code and the client's second column, the
                    // same column entrada saves as the client's NIF.
                    CargaContratos(textoDe(cmbEmpresas_->Value()), textoDe(cmbClientes_->Column(1)));
                    if (!G::CONTRATO.isEmpty())
                        cmbContratos_->setText(textoDe(
                            op::valorDe(op::consultaObjetoContrato(G::EMPRESA, G::CLIENTE, G::CONTRATO))));
                }
            }
        }

        txtExport_->setText(G::PATHEXPORT);
        // CBolNum converts each stored flag into the checkbox's numeric state.
        chkNombresMay_[0]->setValue(fgen().CBolNum(Variant(G::MAY_NOM)));
        chkNombresMay_[1]->setValue(fgen().CBolNum(Variant(G::MAY_APE)));
        chkNombresMay_[2]->setValue(fgen().CBolNum(Variant(G::MAY_DOM)));
        txtRecibos_->setText(G::PATHRECIBOS);
        chkRemesaEnZip_->setValue(fgen().CBolNum(Variant(G::COMPRIMIR_REMESA)));
        txtPrefijo_->setText(G::ARCHIVO_PREFIJO);
        txtSufijo_->setText(G::ARCHIVO_SUFIJO);
        txtExtension_->setText(G::ARCHIVO_EXTENSION);
        cmbPlazoFechaCargo_->setValue(Variant(G::PLAZO_FECHA_CARGO));

        // Province 0 means none stored, so the combo keeps its initial prompt; a province without
        // a name shows "0".
        if (G::PROVINCIA != 0) {
            const Variant nombre = op::valorDe(op::consultaNombreProvincia(G::PROVINCIA));
            cmbProvincia_->setText(textoDe(fgen().Nz(nombre, Variant(QStringLiteral("0")))));
        }
        // Set after the province, whose Change filters the municipality list this code is bound
        // against.
        if (!G::MUNICIPIO.isEmpty())
            dcmMunicipio_->setBoundText(G::MUNICIPIO);

        optPagadoresForm_->setSelectedIndex(op::indiceFormularioPagadores(G::PAGADORESFORMDEFECTO));
        optUsuariosForm_->setSelectedIndex(op::indiceFormularioUsuarios(G::USUARIOSFORMDEFECTO));
        optUsuariosEstado_->setSelectedIndex(op::indiceFiltroEstado(G::USUARIOSFILTROESTADO));
        chkControlVersiones_->setValue(fgen().CBolNum(Variant(G::COMPROBAR_VERSION)));
        txtBackup_->setText(G::PATHBACKUP);
        chkCopiaSegAutom_->setValue(fgen().CBolNum(Variant(G::CSAUTOMATICA)));
        optMomentoCS_->setSelectedIndex(op::indiceMomentoCopia(G::CSMOMENTO));
        cmbNumMaxCS_->setValue(Variant(G::CSNUMMAX));

        cmdApply_->setEnabled(false);
    });
    // Reset outside the guard, so even a failed load leaves no pending cascade reload.
    boCambioEmpresa_ = false;
    boCambioCliente_ = false;
}

void frmOptions::CargaEmpresas()
{
    guardedForm("CargaEmpresas", [&] {
        // No rows leaves the company list as it was, while the client and contract loaders clear
        // theirs.
        op::Filas filas = op::filasDe(op::consultaEmpresas());
        if (!filas.empty())
            cmbEmpresas_->setList(std::move(filas));
    });
}

void frmOptions::CargaClientes(const QString& empresa)
{
    guardedForm("CargaClientes", [&] {
        const auto consulta = op::consultaClientes(empresa);
        // A query that cannot be built, such as one for an empty company, counts as no rows and
        // empties the combo.
        op::Filas filas = consulta ? op::filasDe(*consulta) : op::Filas{};
        if (filas.empty())
            cmbClientes_->Clear();
        else
            cmbClientes_->setList(std::move(filas));
    });
}

void frmOptions::CargaContratos(const QString& empresa, const QString& nif)
{
    guardedForm("CargaContratos", [&] {
        const auto consulta = op::consultaContratos(empresa, nif);
        op::Filas filas = consulta ? op::filasDe(*consulta) : op::Filas{};
        if (filas.empty())
            cmbContratos_->Clear();
        else
            cmbContratos_->setList(std::move(filas));
    });
}

// Makes a one-column list of 31 entries, "0" to "30", with typing limited to two characters.
void frmOptions::cargaComboNumerico(FormsComboBox& combo, const char* procedure)
{
    guardedForm(procedure, [&] {
        combo.setColumnCount(1);
        combo.setBoundColumn(1);
        combo.setMaxLength(2);
        // One column that takes the whole list, so that two digits show.
        combo.setColumnWidths(QString());
        combo.setListWidth(35);
        // Cleared first so a second call does not append another 31 rows.
        if (combo.ListCount() > 0)
            combo.Clear();
        for (int i = 0; i <= 30; ++i)
            combo.AddItem(QString::number(i));
    });
}

void frmOptions::CargaComboNumMaxCS()
{
    cargaComboNumerico(*cmbNumMaxCS_, "CargaComboNumMaxCS");
}

void frmOptions::CargaComboPlazoFechaCargo()
{
    cargaComboNumerico(*cmbPlazoFechaCargo_, "CargaComboPlazoFechaCargo");
}

void frmOptions::FiltraMunicipios()
{
    guardedForm("FiltraMunicipios", [&] {
        // An empty code, with no province chosen, leaves the municipality list as it was.
        const QString codigo = cmbProvincia_->BoundText();
        if (codigo.isEmpty())
            return;
        // The connection string is set only once, on the first province chosen.
        if (datMunicipiosRS_.ConnectionString().isEmpty())
            datMunicipiosRS_.setConnectionString(G::CadenaConexion);
        datMunicipiosRS_.setRecordSource(op::fuenteMunicipios(platform::CLng(Variant(codigo))));
        datMunicipiosRS_.Refresh();
        // ReFill makes the combo reread the recordset just refreshed for the new province.
        dcmMunicipio_->ReFill();
    });
}

// The control name matters only for the company and client combos, whose flags tell their
// LostFocus handlers to reload the next list.
void frmOptions::Modificado(const QString& control)
{
    guardedForm("Modificado", [&] {
        cmdApply_->setEnabled(true);
        cmdActualizar_->setEnabled(true);
        update();
        if (control == QStringLiteral("CmbEmpresas"))
            boCambioEmpresa_ = true;
        else if (control == QStringLiteral("CmbClientes"))
            boCambioCliente_ = true;
    });
}

void frmOptions::MuestraNumObra()
{
    try {
        // With no contract chosen the work number label is emptied.
        if (cmbContratos_->ListIndex() < 0) {
            lblNumObra_->clear();
            return;
        }
        lblNumObra_->setText(textoDe(cmbContratos_->Column(2)));
    } catch (const std::exception&) {
        // No work number to show: the label keeps its text.
    }
}

// --- Cascade of the working-context combos ---------------------------------------------

void frmOptions::CmbEmpresas_Change()
{
    // Clearing client and contract keeps a client of another company from staying selected; the
    // client list itself is reloaded on LostFocus.
    Modificado(QStringLiteral("CmbEmpresas"));
    guardedForm("CmbEmpresas_Change", [&] {
        cmbClientes_->setValue(Variant(QString()));
        cmbContratos_->setValue(Variant(QString()));
    });
}

void frmOptions::CmbEmpresas_LostFocus()
{
    guardedForm("CmbEmpresas_LostFocus", [&] {
        // Reloads only when the company changed since the last reload and the focus truly left the
        // combo, not just into its list.
        if (!boCambioEmpresa_ || focoEn(cmbEmpresas_))
            return;
        boCambioEmpresa_ = false;
        // Uses the chosen row's code; text that chose no row gives an empty code, which empties
        // the client list.
        CargaClientes(textoDe(celdaElegida(*cmbEmpresas_, 0)));
    });
}

void frmOptions::CmbClientes_Change()
{
    Modificado(QStringLiteral("CmbClientes"));
    guardedForm("CmbClientes_Change", [&] { cmbContratos_->setValue(Variant(QString())); });
}

void frmOptions::CmbClientes_LostFocus()
{
    guardedForm("CmbClientes_LostFocus", [&] {
        if (!boCambioCliente_ || focoEn(cmbClientes_))
            return;
        boCambioCliente_ = false;
        // With no client chosen, empty arguments clear the contract list.
        if (!textoDe(celdaElegida(*cmbClientes_, 0)).isEmpty())
            CargaContratos(textoDe(celdaElegida(*cmbEmpresas_, 0)), textoDe(cmbClientes_->Column(1)));
        else
            CargaContratos(QString(), QString());
    });
}

void frmOptions::CmbContratos_Change()
{
    Modificado(QStringLiteral("CmbContratos"));
    MuestraNumObra();
}

void frmOptions::CmbProvincia_Change()
{
    Modificado(QString());
    FiltraMunicipios();
}

// Shared Validate for the three context combos, on the same rule as the province combo.
void frmOptions::comboValidate(FormsComboBox& combo, const char* procedure, bool& cancel)
{
    guardedForm(procedure, [&] {
        if (focoEn(&combo))
            return;
        if (fgen().ValidateComboALista(combo, false))
            cancel = true;
    });
}

// --- Saving -------------------------------------------------------------------------

op::EntradaOpciones frmOptions::entrada() const
{
    // A plain snapshot of the controls with no checking; codes are Null when the text chose no
    // row, and the hay* flags say whether each list had rows at all.
    op::EntradaOpciones e;
    e.empresaTexto = cmbEmpresas_->Text();
    e.empresaCodigo = celdaElegida(*cmbEmpresas_, 0);
    e.clienteTexto = cmbClientes_->Text();
    e.clienteNif = celdaElegida(*cmbClientes_, 1);
    e.contratoTexto = cmbContratos_->Text();
    e.contratoCodigo = celdaElegida(*cmbContratos_, 2);
    e.hayEmpresas = cmbEmpresas_->ListCount() > 0;
    e.hayClientes = cmbClientes_->ListCount() > 0;
    e.hayContratos = cmbContratos_->ListCount() > 0;
    e.provinciaTexto = cmbProvincia_->Text();
    // A code is taken only when the typed text matches a list row, so unknown text saves no
    // province.
    e.provinciaCodigo = cmbProvincia_->MatchedWithList() ? cmbProvincia_->BoundText() : QString();
    e.municipioCodigo = dcmMunicipio_->BoundText();
    e.pathExport = txtExport_->Text();
    e.pathRecibos = txtRecibos_->Text();
    e.pathBackup = txtBackup_->Text();
    // Any state other than unchecked, a grayed one included, counts as true.
    e.mayNom = chkNombresMay_[0]->value() != platform::controls::vbUnchecked;
    e.mayApe = chkNombresMay_[1]->value() != platform::controls::vbUnchecked;
    e.mayDom = chkNombresMay_[2]->value() != platform::controls::vbUnchecked;
    e.pagadoresForm = optPagadoresForm_->selectedIndex();
    e.usuariosForm = optUsuariosForm_->selectedIndex();
    e.usuariosEstado = optUsuariosEstado_->selectedIndex();
    e.comprimirRemesa = chkRemesaEnZip_->value() != platform::controls::vbUnchecked;
    e.prefijo = txtPrefijo_->Text();
    e.sufijo = txtSufijo_->Text();
    e.extension = txtExtension_->Text();
    e.plazoFechaCargo = cmbPlazoFechaCargo_->Text();
    e.comprobarVersion = chkControlVersiones_->value() != platform::controls::vbUnchecked;
    e.csAutomatica = chkCopiaSegAutom_->value() != platform::controls::vbUnchecked;
    e.csMomento = optMomentoCS_->selectedIndex();
    e.numMaxCS = cmbNumMaxCS_->Text();
    return e;
}

bool frmOptions::GuardaValoresGlobales()
{
    // The result starts false and becomes true only once the options are applied; a failure inside
    // leaves it false.
    return platform::guarded(false, kErrorContext.closing("GuardaValoresGlobales"), app::appTitle(), [&](bool& result) {
        const op::EntradaOpciones e = entrada();
        // The entry is checked against the options now in force, with the folder check passed in
        // as a function.
        const op::ResultadoOpciones r = op::compruebaOpciones(
            e, op::opcionesActuales(), [](const QString& carpeta) { return op::compruebaCarpeta(carpeta); });
        if (!r.opciones) {
            switch (r.rechazo) {
            case op::CampoOpciones::Empresa:
                // A rejection shows the field's page and focuses it; the company list drops down
                // only when it has rows.
                muestraControl(cmbEmpresas_);
                if (e.hayEmpresas)
                    cmbEmpresas_->DropDown();
                break;
            case op::CampoOpciones::Cliente: muestraControl(cmbClientes_); cmbClientes_->DropDown(); break;
            case op::CampoOpciones::Contrato: muestraControl(cmbContratos_); cmbContratos_->DropDown(); break;
            case op::CampoOpciones::Provincia: muestraControl(cmbProvincia_); cmbProvincia_->DropDown(); break;
            case op::CampoOpciones::Export: muestraControl(txtExport_); break;
            case op::CampoOpciones::Recibos: muestraControl(txtRecibos_); break;
            case op::CampoOpciones::Prefijo: muestraControl(txtPrefijo_); break;
            case op::CampoOpciones::Sufijo: muestraControl(txtSufijo_); break;
            case op::CampoOpciones::Extension: muestraControl(txtExtension_); break;
            case op::CampoOpciones::NumMaxCS: muestraControl(cmbNumMaxCS_); cmbNumMaxCS_->DropDown(); break;
            case op::CampoOpciones::Ninguno: break;
            }
            // Nothing is applied on a rejection, so the globals keep their earlier values.
            return;
        }
        // Only the globals change here; writing them to the store is left to cmdApply_Click.
        op::aplicaOpciones(*r.opciones);
        result = true;
    });
}

// --- Buttons -------------------------------------------------------------------------

void frmOptions::cmdApply_Click()
{
    guardedForm("cmdApply_Click", [&] {
        // A rejected entry leaves boCambiosAplicados_ false, so Aceptar keeps the window open.
        if (!GuardaValoresGlobales()) {
            boCambiosAplicados_ = false;
            return;
        }
        G::GuardarValoresIniciales(QStringLiteral("Config"));
        // Focus leaves Aplicar first, since disableButtons may disable it right after.
        cmdOK_->setFocus(Qt::OtherFocusReason);
        disableButtons();
        boCambiosAplicados_ = true;
        // Skipped when frmMain is not loaded; otherwise its status-bar slots are called by name so
        // the panels show the new company and contract.
        if (QWidget* main = platform::findForm(QStringLiteral("frmMain"))) {
            QMetaObject::invokeMethod(main, "BarraEstadoActualizaEmprActual");
            QMetaObject::invokeMethod(main, "BarraEstadoActualizaCtoActual");
        }
    });
}

void frmOptions::cmdOK_Click()
{
    guardedForm("cmdOK_Click", [&] {
        cmdApply_Click();
        // Aceptar closes only when the apply before it succeeded.
        if (boCambiosAplicados_)
            close();
    });
}

void frmOptions::cmdCancel_Click()
{
    // Closes without saving; only options already applied with Aplicar stay.
    guardedForm("cmdCancel_Click", [&] { close(); });
}

void frmOptions::CmdActualizar_Click()
{
    guardedForm("CmdActualizar_Click", [&] {
        // Deshacer reloads from the store, discarding every edit not yet applied.
        CargaDatos();
        boCambioEmpresa_ = false;
        boCambioCliente_ = false;
        disableButtons();
    });
}

void frmOptions::examinaCarpeta(BoundTextBox& texto, const QString& titulo, const char* procedure)
{
    guardedForm(procedure, [&] {
        QString inicial = platform::programFolder();
        const QString actual = texto.Text();
        // The browser starts at the program folder unless the box already names an existing
        // folder.
        if (!actual.isEmpty() && QFileInfo(platform::nativePath(actual)).isDir())
            inicial = actual;
        tarvolib::clsProfile profile;
        profile.setAppOrigen(app::appTitle());
        const QString carpeta = profile.BrowseForFolder(0, titulo, inicial);
        // An empty answer means the browser was cancelled, and the box keeps its text; a chosen
        // folder gets a trailing backslash and native separators.
        if (!carpeta.isEmpty())
            texto.setText(platform::nativePath(profile.AñadirBackSlash(carpeta)));
    });
}

void frmOptions::disableButtons()
{
    cmdActualizar_->setEnabled(false);
    // While the working context still lacks a choice, Apply answers what is
    // missing, as OK does.
    cmdApply_->setEnabled(op::eleccionPendiente(entrada()) != op::CampoOpciones::Ninguno);
}

// --- Tabs follow the focus ----------------------------------------------------------

void frmOptions::muestraControl(QWidget* control)
{
    // A control on no page gives -1 and is simply focused.
    const int page = tab_->pageOf(control);
    if (page >= 0)
        FForm::SSTabVerFicha(*tab_, page, control);
    else
        control->setFocus(Qt::OtherFocusReason);
}

void frmOptions::focusChanged(QWidget* /*old*/, QWidget* now)
{
    // Focus leaving the application or moving in another window does nothing here.
    if (!now || now->window() != this)
        return;
    const int page = tab_->pageOf(now);
    // Switches page only when the focused control lies on a page other than the one showing.
    if (page >= 0 && page != tab_->Tab())
        FForm::SSTabVerFicha(*tab_, page, now);
}

} // namespace shell
