/*
 * Master record window for companies. It has a header, three tabs (company data, representation,
 * UTE) and a navigator bar with a clients button. The field builders bind each control to a
 * recordset column, and navigator moves refresh the UTE tab and the logo picture. The logo lives
 * in the LOGO_EMPRESA field and is changed by load, paste and delete buttons. When a save changes
 * the logo, saveStarting begins a transaction and saveEnded writes the logo and commits, or rolls
 * back. ValidadoRegistro walks the fields in screen order and stops at the first one that fails.
 */
#include "masterdata/frmEMPRESAS.h"
#include "masterdata/ConsultasMaestros.h"

#include "app/AppTitle.h"
#include "app/FGenerales.h"
#include "masterdata/EmpresasLogos.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"

#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace masterdata {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::Variant;
using namespace forms::campos;

namespace {

const QString kLogoColumn = QStringLiteral("LOGO_EMPRESA");
// Index of the third tab; it depends on the order of the addTab calls in the constructor.
constexpr int kPaginaUte = 2;

} // namespace

frmEMPRESAS::frmEMPRESAS(QWidget* parent) : forms::RecordWindow(formName(), parent)
{
    setWindowTitle(QStringLiteral(" Empresas"));

    QGridLayout* header = buildHeader();
    auto* tab = makeTabControl();
    tab->addTab(buildCompanyPage(), QStringLiteral("&Datos de la Empresa"));
    tab->addTab(buildRepresentationPage(), QStringLiteral("&Representación"));
    tab->addTab(buildUtePage(), QStringLiteral("Datos de la &UTE"));

    // Icon-only button that opens the clients of the shown company.
    CmdClientes_ = new QPushButton(this);
    CmdClientes_->setObjectName(QStringLiteral("CmdClientes"));
    CmdClientes_->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    CmdClientes_->setToolTip(QStringLiteral("Clientes de la empresa"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NavegadorReg1());
    bottom->addStretch(1);
    bottom->addWidget(CmdClientes_);
    bottom->addWidget(cmdClose());

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(header);
    outer->addWidget(tab);
    outer->addLayout(bottom);

    // Must run after the pages are built, because the key filters dereference pointers that the
    // field builders' into() calls fill.
    addKeyFilters();
    connectEvents();
    // However the client window was opened (here or from the toolbar).
    setDependentWindow(QStringLiteral("frmCLIENTES"));
}

// Lays out the key and names in two label/field pairs per row. Stretching columns 1 and 3 gives
// the extra width to the field columns.
QGridLayout* frmEMPRESAS::buildHeader()
{
    auto* grid = new QGridLayout;
    addFields(this, *grid, {
        masked("MkCódigoEmpresa", ">AAA").into(MkCodigoEmpresa_).bind("COD_EMPRESA").label("Código:").at(0),
        masked("MkCIF", kMascaraNIF).into(MkCIF_).bind("CIF_EMPRESA").label("C.I.F.:").at(0, 1),
        text("txtNOMBRE_EMPRESA", 35).into(txtNOMBRE_EMPRESA_).bind("NOMBRE_EMPRESA")
            .label("Nombre de la Empresa:").at(1),
        text("txtNOMBLARG_EMPRESA", 50).into(txtNOMBLARG_EMPRESA_).bind("NOMBLARG_EMPRESA")
            .label("Delegación/Zona...:").at(1, 1),
    });
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}

// The trailing argument of addFields is the tab index the fields belong to: 0 here, 1 for
// representation and kPaginaUte for UTE.
QWidget* frmEMPRESAS::buildCompanyPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    addFields(page, *grid, {
        text("txtDOMICILIO_EMPRESA", 50).into(txtDOMICILIO_EMPRESA_).bind("DOMICILIO_EMPRESA")
            .label("Domicilio:").at(0),
        text("txtLOCALIDAD_EMPRESA", 40).into(txtLOCALIDAD_EMPRESA_).bind("LOCALIDAD_EMPRESA")
            .label("Localidad:").at(0, 1),
        masked("MkCPEmpresa", kMascaraCP, "00000").into(MkCPEmpresa_).bind("CP_EMPRESA")
            .label("Código Postal:").at(1),
        list("DCmPROVINCIA_EMPRESA", "NOMBRE_PROVINCIA", "CODIGO_PROVINCIA").into(DCmPROVINCIA_EMPRESA_)
            .bind("PROVINCIA_EMPRESA").label("Provincia:").at(1, 1),
        masked("MkTLF1_EMPRESA", kMascaraTelefono).into(MkTLF1_EMPRESA_).bind("TLF1_EMPRESA")
            .label("Teléfono 1:").at(2),
        masked("MkTLF2_EMPRESA", kMascaraTelefono).into(MkTLF2_EMPRESA_).bind("TLF2_EMPRESA")
            .label("Teléfono 2:").at(2, 1),
        masked("MkFAX_EMPRESA", kMascaraTelefono).into(MkFAX_EMPRESA_).bind("FAX_EMPRESA").label("Fax:").at(3),
        check("chkESUTE_EMPRESA", "¿Es U.T.E?").into(chkESUTE_EMPRESA_).bind("ESUTE_EMPRESA").pageless().at(3, 1),
        text("txtNSS_EMPRESA", 12).into(txtNSS_EMPRESA_).bind("NSS_EMPRESA").label("Nº Seg. Social:").at(4),
        masked("MkCCC_EMPRESA", kMascaraCCC).into(MkCCC_EMPRESA_).bind("CCC_EMPRESA")
            .label("Cód. Cuenta Bancaria:").at(4, 1),
        masked("MkSUFIJOREC_EMPRESA", "###").into(MkSUFIJOREC_EMPRESA_).bind("SUFIJOREC_EMPRESA")
            .label("Sufijo:").at(5),
        text("txtEMAIL_EMPRESA", 35).into(txtEMAIL_EMPRESA_).bind("EMAIL_EMPRESA").label("e-mail:").at(5, 1),
        text("txtWEB_EMPRESA", 25).into(txtWEB_EMPRESA_).bind("WEB_EMPRESA").label("web:").at(6),
        notes("OBSV1_EMPRESA").into(OBSV1_EMPRESA_).bind("OBSV1_EMPRESA").label("Observaciones:").at(7),
        check("ChkUsarLogo", "¿Usar Logo?").into(ChkUsarLogo_).bind("LOGOENINF_EMPRESA").pageless().at(6, 1),
    }, 0);

    ole_logo_ = new QLabel(page);
    ole_logo_->setObjectName(QStringLiteral("ole_logo"));
    ole_logo_->setFrameShape(QFrame::Box);
    ole_logo_->setAlignment(Qt::AlignCenter);
    ole_logo_->setFixedSize(140, 90);
    // Button index i is what CmdLogo_Click switches on: 0 loads a file, 1 pastes from the
    // clipboard and 2 deletes the logo.
    const char* captions[] = {"Cargar", "Pegar", "Borrar"};
    auto* logoButtons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        CmdLogo_[i] = new QPushButton(QString::fromUtf8(captions[i]), page);
        CmdLogo_[i]->setObjectName(QStringLiteral("CmdLogo") + QString::number(i));
        logoButtons->addWidget(CmdLogo_[i]);
    }
    auto* logoColumn = new QVBoxLayout;
    logoColumn->addWidget(ole_logo_, 0, Qt::AlignCenter);
    logoColumn->addLayout(logoButtons);
    // The logo box sits in row 7, columns 2 and 3, beside the notes field at row 7.
    grid->addLayout(logoColumn, 7, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* frmEMPRESAS::buildRepresentationPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    addFields(page, *grid, {
        text("TxtREGMERC_EMPRESA", 250).into(TxtREGMERC_EMPRESA_).bind("REGMERC_EMPRESA")
            .label("Datos Reg. Mercantil:").named("Datos Reg. Mercantil").at(0, 0, 3),
        text("TxtNOMBREP_EMPRESA", 50).into(TxtNOMBREP_EMPRESA_).bind("NOMBREP_EMPRESA")
            .label("Representante legal:").named("Representante legal").at(1),
        masked("MkDNIREP_EMPRESA", kMascaraNIF).into(MkDNIREP_EMPRESA_).bind("DNIREP_EMPRESA")
            .label("N.I.F.:").named("N.I.F. del representante").at(1, 1),
        text("TxtCARGOREP_EMPRESA", 20).into(TxtCARGOREP_EMPRESA_).bind("CARGOREP_EMPRESA").label("Cargo:")
            .named("Cargo del representante").at(2),
        text("TxtACTIVIDAD_EMPRESA", 20).into(TxtACTIVIDAD_EMPRESA_).bind("ACTIVIDAD_EMPRESA")
            .label("Actividad de la Empresa:").named("Actividad de la Empresa").at(2, 1),
    }, 1);

    // The second address, printed at the foot of the invoices.
    auto* frame = new QFrame(page);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* second = new QGridLayout(frame);
    // The controls are owned by the page but laid out in the frame's grid, and they still count as
    // tab 1.
    addFields(page, *second, {
        text("TxtTIPODOMICILIO2_EMPRESA", 35).into(TxtTIPODOMICILIO2_EMPRESA_).bind("TIPODOMICILIO2_EMPRESA")
            .label("Tipo de Domicilio:").named("Tipo de Domicilio").at(0),
        text("TxtDOMICILIO2_EMPRESA", 50).into(TxtDOMICILIO2_EMPRESA_).bind("DOMICILIO2_EMPRESA")
            .label("Domicilio:").named("Domicilio (Representación)").at(0, 1),
        text("TxtLOCALIDAD2_EMPRESA", 40).into(TxtLOCALIDAD2_EMPRESA_).bind("LOCALIDAD2_EMPRESA")
            .label("Localidad:").named("Localidad (Representación)").at(1),
        masked("MkCP2_EMPRESA", kMascaraCP).into(MkCP2_EMPRESA_).bind("CP2_EMPRESA").label("Código Postal:")
            .named("Código Postal (Representación)").at(1, 1),
        list("DCmPROVINCIA2_EMPRESA", "NOMBRE_PROVINCIA", "CODIGO_PROVINCIA").into(DCmPROVINCIA2_EMPRESA_)
            .bind("PROVINCIA2_EMPRESA").label("Provincia:").named("Provincia (Representación)").at(2),
        masked("MkTLF2_1_EMPRESA", kMascaraTelefono).into(MkTLF2_1_EMPRESA_).bind("TLF2_1_EMPRESA")
            .label("Teléfono 1:").named("Teléfono 1 (Representación)").at(2, 1),
        masked("MkTLF2_2_EMPRESA", kMascaraTelefono).into(MkTLF2_2_EMPRESA_).bind("TLF2_2_EMPRESA")
            .label("Teléfono 2:").named("Teléfono 2 (Representación)").at(3),
        masked("MkFAX2_EMPRESA", kMascaraTelefono).into(MkFAX2_EMPRESA_).bind("FAX2_EMPRESA").label("Fax:")
            .named("Fax (Representación)").at(3, 1),
    }, 1);
    second->setColumnStretch(1, 1);
    second->setColumnStretch(3, 1);
    // The frame spans all four columns under row 2. The stretch on row 4 pushes everything up.
    grid->addWidget(frame, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* frmEMPRESAS::buildUtePage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    addFields(page, *grid, {
        text("txtEMPR_GEST_UTE_EMPRESA", 40).into(txtEMPR_GEST_UTE_EMPRESA_).bind("EMPR_GEST_UTE_EMPRESA")
            .label("Empresa gestión:").at(0),
        date("DTP_FINIUTE_EMPRESA", "Fecha de creación").into(DTP_FINIUTE_EMPRESA_).bind("FINIUTE_EMPRESA")
            .label("Fecha creación:").at(1),
        date("DTP_FFINUTE_EMPRESA", "Fecha de disolución").into(DTP_FFINUTE_EMPRESA_).bind("FFINUTE_EMPRESA")
            .label("Fecha disolución:").at(2),
    }, kPaginaUte);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    return page;
}

void frmEMPRESAS::addKeyFilters()
{
    keyFilter(*txtNOMBRE_EMPRESA_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtNOMBLARG_EMPRESA_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*TxtNOMBREP_EMPRESA_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtDOMICILIO_EMPRESA_, &app::FGenerales::MayusculasDomicilio);
    keyFilter(*txtLOCALIDAD_EMPRESA_, &app::FGenerales::MayusculasDomicilio);
}

void frmEMPRESAS::connectEvents()
{
    // Only a change made by the user re-runs ControlUTE; moves between rows are handled by the
    // navigator handler below.
    connect(chkESUTE_EMPRESA_, &platform::controls::BoundWidget::userChanged, this, [this] {
        errorContext().guarded("chkESUTE_EMPRESA_Click", app::appTitle(), [this] { ControlUTE(); });
    });
    // The handler itself unticks the box if there is no logo, and leaves the Validate flag
    // untouched.
    connect(ChkUsarLogo_, &platform::controls::BoundWidget::Validate, this, [this](bool&) {
        errorContext().guarded("ChkUsarLogo_Validate", app::appTitle(), [this] { ChkUsarLogo_Validate(); });
    });
    connect(MkDNIREP_EMPRESA_, &platform::controls::BoundWidget::LostFocus, this, [this] {
        errorContext().guarded("MkDNIREP_EMPRESA_LostFocus", app::appTitle(), [this] { MkDNIREP_EMPRESA_LostFocus(); });
    });
    connect(CmdClientes_, &QPushButton::clicked, this, [this] {
        errorContext().guarded("cmdClientes_Click", app::appTitle(), [this] { CmdClientes_Click(); });
    });
    for (int i = 0; i < 3; ++i) {
        connect(CmdLogo_[i], &QPushButton::clicked, this, [this, i] {
            errorContext().guarded("CmdLogo_Click", app::appTitle(), [this, i] { CmdLogo_Click(i); });
        });
    }

    regista::RegistaReg1* nav = NavegadorReg1();
    // After every move the UTE tab and logo picture follow the new row. On an add-new, focus is
    // moved to the code, and errors from that focus change are ignored.
    connect(nav, &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum reason, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                errorContext().guarded("datPrimaryRS_MoveComplete", app::appTitle(), [this, reason] {
                    if (reason == db::adRsnAddNew) {
                        // A row being added starts with the logo ticked;
                        // its defaults clear it.
                        ChkUsarLogo_->setValue(platform::controls::vbChecked);
                        platform::ignoringErrors(platform::anyError, [&] { MkCodigoEmpresa_->SetFocus(); });
                    }
                    ControlUTE();
                    showLogo();
                });
            });
    // After an undo the field holds the original logo again, so the picture is redrawn.
    connect(nav, &regista::RecordNavigator::ClickUndoAfter, this, [this](bool) { showLogo(); });
    connect(nav, &regista::RecordNavigator::ClickSaveBefore, this,
            [this](bool& boContinuar) { saveStarting(boContinuar); });
    connect(nav, &regista::RecordNavigator::ClickSaveAfter, this, [this](bool ok) { saveEnded(ok); });
}

// Loads the company rows, fills both province lists from the PROVINCIAS command, then sets the UTE
// tab and logo for the first row.
void frmEMPRESAS::formLoad()
{
    errorContext().guarded("Form_Load", app::appTitle(), [this] {
        loadRecordSource(consultas::empresas());
        listFromCommand(*DCmPROVINCIA_EMPRESA_, QStringLiteral("PROVINCIAS"));
        listFromCommand(*DCmPROVINCIA2_EMPRESA_, QStringLiteral("PROVINCIAS"));
        ControlUTE();
        showLogo();
    });
}

// Enables the UTE tab only when "¿Es U.T.E?" is ticked. If the UTE tab is showing, it switches to
// tab 0 first, so the view never stays on a page that may be disabled.
void frmEMPRESAS::ControlUTE()
{
    platform::controls::TabbedPages* tab = SSTab1();
    if (tab->Tab() == kPaginaUte)
        tab->setTab(0);
    const bool ute = forms::fgen().CBolNum(chkESUTE_EMPRESA_->Value()) != 0;
    tab->setTabEnabled(kPaginaUte, ute);
    // When not a UTE, ClickFocus takes the manager box and its inner line edit out of the Tab key
    // chain while still letting a click focus it.
    const Qt::FocusPolicy tabStop = ute ? Qt::StrongFocus : Qt::ClickFocus;
    txtEMPR_GEST_UTE_EMPRESA_->setFocusPolicy(tabStop);
    txtEMPR_GEST_UTE_EMPRESA_->lineEdit()->setFocusPolicy(tabStop);
}

void frmEMPRESAS::MkDNIREP_EMPRESA_LostFocus()
{
    const QString typed = MkDNIREP_EMPRESA_->ClipText();
    // An empty NIF has nothing to check.
    if (typed.isEmpty())
        return;
    // Verifica_NIF returns the text, possibly corrected; it is written back only when it differs
    // from what was typed.
    const QString corrected = forms::fgen().Verifica_NIF(typed, true);
    if (corrected != typed)
        MkDNIREP_EMPRESA_->setValue(Variant(corrected));
}

// Returns empty bytes when there is no current row or no stored logo.
QByteArray frmEMPRESAS::logo()
{
    if (!hasCurrentRow())
        return {};
    return logos::bytesOf(DatPrimaryRs().Recordset()->value(kLogoColumn));
}

// Scales the picture to the 140x90 box, keeping its aspect ratio. For example, a 280x90 image is
// shown at 140x45. A missing or unreadable logo clears the box.
void frmEMPRESAS::showLogo()
{
    const QImage image = logos::imageOf(logo());
    if (image.isNull()) {
        ole_logo_->clear();
        return;
    }
    ole_logo_->setPixmap(QPixmap::fromImage(image).scaled(ole_logo_->size(), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
}

// Empty bytes are stored as null. markChanged is called because the field is written directly
// rather than through a bound control.
void frmEMPRESAS::setLogo(const QByteArray& bytes)
{
    if (!hasCurrentRow())
        return;
    DatPrimaryRs().Recordset()->Fields(kLogoColumn).setValue(bytes.isEmpty() ? Variant::null() : Variant(bytes));
    markChanged();
    showLogo();
}

void frmEMPRESAS::CmdLogo_Click(int index)
{
    switch (index) {
    case 0: {
        platform::FileDialogRequest request;
        request.title = QStringLiteral("Cargar logotipo");
        request.filter = logos::imageFileFilter();
        const QString path = platform::prompts().openFile(request);
        if (path.isEmpty())
            return;
        // An empty result means the file held no image readable as PNG, JPEG or BMP, so nothing is
        // stored.
        const QByteArray bytes = logos::readImageFile(path);
        if (bytes.isEmpty()) {
            platform::MsgBox(QStringLiteral("El archivo no contiene una imagen PNG, JPEG o BMP."), mb::Critical,
                             app::appTitle());
            return;
        }
        setLogo(bytes);
        break;
    }
    case 1: {
        const QImage image = QGuiApplication::clipboard()->image();
        if (image.isNull()) {
            platform::MsgBox(QStringLiteral("No es posible pegar el contenido del portapapeles."), mb::Critical,
                             app::appTitle());
            return;
        }
        // A clipboard image is stored as PNG bytes.
        setLogo(logos::pngBytes(image));
        break;
    }
    case 2:
        setLogo({});
        break;
    default:
        break;
    }
}

// Acts only when the box is ticked and no logo is stored: it warns and unticks it. With the box
// unticked, or with a logo present, it does nothing.
void frmEMPRESAS::ChkUsarLogo_Validate()
{
    if (forms::fgen().CBolNum(ChkUsarLogo_->Value()) == 0 || !logo().isEmpty())
        return;
    platform::MsgBox(QStringLiteral("Para marcar esta opción es necesario que exista un logotipo."), mb::Exclamation,
                     app::appTitle());
    ChkUsarLogo_->setValue(platform::controls::vbUnchecked);
}

// Runs before the navigator saves. If there is no row, or the logo field equals its original
// value, it opens no transaction and the save goes ahead alone. Otherwise it copies the new logo
// bytes and begins a transaction. An error here cancels the save.
void frmEMPRESAS::saveStarting(bool& boContinuar)
{
    logoToWrite_.reset();
    const bool written = errorContext().guarded("NavegadorReg1_ClickSaveBefore", app::appTitle(), [this] {
        if (!hasCurrentRow())
            return;
        const db::Field field = DatPrimaryRs().Recordset()->Fields(kLogoColumn);
        if (logos::sameLogo(field.Value(), field.OriginalValue()))
            return;
        logoToWrite_ = logos::bytesOf(field.Value());
        // The company row and its logo row are written together.
        DatPrimaryRs().connection()->BeginTrans();
        // Set only after BeginTrans succeeds, and always together with logoToWrite_; saveEnded
        // relies on both.
        inTransaction_ = true;
    });
    if (!written)
        boContinuar = false;
}

// Acts only on a transaction opened by saveStarting, and clears the flag first so the next save
// starts clean. A failed save rolls back. A successful one writes the logo under the saved row's
// COD_EMPRESA and commits.
void frmEMPRESAS::saveEnded(bool ok)
{
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    db::Connection& connection = *DatPrimaryRs().connection();
    if (!ok) {
        platform::ignoringErrors(platform::anyError, [&] { connection.RollbackTrans(); });
        return;
    }
    const bool written = errorContext().guarded("NavegadorReg1_ClickSaveAfter", app::appTitle(), [&] {
        const QString company = platform::CStr(DatPrimaryRs().Recordset()->value(QStringLiteral("COD_EMPRESA")));
        logos::writeLogo(connection, company, *logoToWrite_);
        connection.CommitTrans();
    });
    // If writing the logo or committing fails, it rolls back and requeries, so the recordset shows
    // what the database now holds.
    if (!written) {
        platform::ignoringErrors(platform::anyError, [&] { connection.RollbackTrans(); });
        platform::ignoringErrors(platform::anyError, [&] { DatPrimaryRs().Recordset()->Requery(); });
        return;
    }
    // A row just added is read again without its logo: read it once more.
    platform::ignoringErrors(platform::anyError,
                             [&] { DatPrimaryRs().Recordset()->Resync(db::adAffectCurrent); });
    showLogo();
}

// Each helper returns true when its check fails, so every early return leaves the result false.
// The checks run in screen order, and the UTE fields are required only when the row is a UTE.
bool frmEMPRESAS::ValidadoRegistro()
{
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        tarvolib::clsFGen& f = forms::fgen();
        if (f.LongitudExacta(*MkCodigoEmpresa_, false))
            return;
        if (f.LongitudExacta(*MkCIF_, false))
            return;
        if (f.CBolNum(chkESUTE_EMPRESA_->Value()) != 0) {
            if (f.Requerido(*txtEMPR_GEST_UTE_EMPRESA_)) {
                txtEMPR_GEST_UTE_EMPRESA_->SetFocus();
                return;
            }
            if (f.Requerido(*DTP_FINIUTE_EMPRESA_))
                return;
            // Fails when the creation date is not on or before the dissolution date.
            if (f.FechaMenorIgualQue(*DTP_FINIUTE_EMPRESA_, *DTP_FFINUTE_EMPRESA_))
                return;
        }
        for (platform::controls::BoundTextBox* box :
             {txtNOMBRE_EMPRESA_, txtNOMBLARG_EMPRESA_, txtDOMICILIO_EMPRESA_, txtLOCALIDAD_EMPRESA_}) {
            if (f.Requerido(*box))
                return;
        }
        if (f.LongitudExacta(*MkCPEmpresa_, false)) {
            MkCPEmpresa_->SetFocus();
            return;
        }
        if (f.ValidateDataComboALista(*DCmPROVINCIA_EMPRESA_, true))
            return;
        if (f.LongitudExacta(*MkTLF1_EMPRESA_, false, 2))
            return;
        if (f.LongitudExacta(*MkTLF2_EMPRESA_, true, 2) || f.LongitudExacta(*MkFAX_EMPRESA_, true, 2))
            return;
        if (f.LongitudExacta(*MkCCC_EMPRESA_, false, 3))
            return;
        // A bank account that fails Verifica_CC puts focus back on the account field.
        if (!f.Verifica_CC(platform::CStr(MkCCC_EMPRESA_->Value()), false, true)) {
            MkCCC_EMPRESA_->SetFocus();
            return;
        }
        if (f.LongitudExacta(*MkSUFIJOREC_EMPRESA_, false))
            return;
        if (f.Requerido(*TxtREGMERC_EMPRESA_) || f.Requerido(*TxtNOMBREP_EMPRESA_))
            return;
        if (f.LongitudExacta(*MkDNIREP_EMPRESA_, false))
            return;
        for (platform::controls::BoundTextBox* box : {TxtCARGOREP_EMPRESA_, TxtACTIVIDAD_EMPRESA_,
                                                      TxtTIPODOMICILIO2_EMPRESA_, TxtDOMICILIO2_EMPRESA_,
                                                      TxtLOCALIDAD2_EMPRESA_}) {
            if (f.Requerido(*box))
                return;
        }
        if (f.LongitudExacta(*MkCP2_EMPRESA_, false))
            return;
        if (f.ValidateDataComboALista(*DCmPROVINCIA2_EMPRESA_, true))
            return;
        if (f.LongitudExacta(*MkTLF2_1_EMPRESA_, false, 2))
            return;
        if (f.LongitudExacta(*MkTLF2_2_EMPRESA_, true, 2) || f.LongitudExacta(*MkFAX2_EMPRESA_, true, 2))
            return;
        result = true;
    });
}

// Defaults for a new row: both boxes unticked, an empty code, and focus on the code.
void frmEMPRESAS::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        chkESUTE_EMPRESA_->setValue(platform::controls::vbUnchecked);
        ChkUsarLogo_->setValue(platform::controls::vbUnchecked);
        MkCodigoEmpresa_->setValue(Variant(QString()));
        MkCodigoEmpresa_->SetFocus();
    });
}

// Opens the clients window for the shown company code. It does nothing if refusesWhileChanged
// objects.
void frmEMPRESAS::CmdClientes_Click()
{
    if (refusesWhileChanged())
        return;
    openDependent(QStringLiteral("frmCLIENTES"), {{QStringLiteral("CodEmpresa"), MkCodigoEmpresa_->ClipText()}});
}

} // namespace masterdata
