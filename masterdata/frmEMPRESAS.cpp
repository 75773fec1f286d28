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

    bindFields();
    connectEvents();
    setDependentWindow(QStringLiteral("frmCLIENTES"));
}

QGridLayout* frmEMPRESAS::buildHeader()
{
    MkCodigoEmpresa_ = maskedBox(this, QStringLiteral("MkCódigoEmpresa"), QStringLiteral(">AAA"));
    MkCIF_ = maskedBox(this, QStringLiteral("MkCIF"), kMascaraNIF);
    txtNOMBRE_EMPRESA_ = textBox(this, QStringLiteral("txtNOMBRE_EMPRESA"), 35);
    txtNOMBLARG_EMPRESA_ = textBox(this, QStringLiteral("txtNOMBLARG_EMPRESA"), 50);
    auto* grid = new QGridLayout;
    addRow(*grid, 0, QStringLiteral("Código:"), MkCodigoEmpresa_);
    addRow(*grid, 0, QStringLiteral("C.I.F.:"), MkCIF_, 1);
    addRow(*grid, 1, QStringLiteral("Nombre de la Empresa:"), txtNOMBRE_EMPRESA_);
    addRow(*grid, 1, QStringLiteral("Delegación/Zona...:"), txtNOMBLARG_EMPRESA_, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}

QWidget* frmEMPRESAS::buildCompanyPage()
{
    auto* page = new QWidget;
    txtDOMICILIO_EMPRESA_ = textBox(page, QStringLiteral("txtDOMICILIO_EMPRESA"), 50);
    txtLOCALIDAD_EMPRESA_ = textBox(page, QStringLiteral("txtLOCALIDAD_EMPRESA"), 40);
    MkCPEmpresa_ = maskedBox(page, QStringLiteral("MkCPEmpresa"), kMascaraCP, QStringLiteral("00000"));
    DCmPROVINCIA_EMPRESA_ = dataCombo(page, QStringLiteral("DCmPROVINCIA_EMPRESA"), QStringLiteral("NOMBRE_PROVINCIA"),
                                      QStringLiteral("CODIGO_PROVINCIA"));
    MkTLF1_EMPRESA_ = maskedBox(page, QStringLiteral("MkTLF1_EMPRESA"), kMascaraTelefono);
    MkTLF2_EMPRESA_ = maskedBox(page, QStringLiteral("MkTLF2_EMPRESA"), kMascaraTelefono);
    MkFAX_EMPRESA_ = maskedBox(page, QStringLiteral("MkFAX_EMPRESA"), kMascaraTelefono);
    chkESUTE_EMPRESA_ = checkBox(page, QStringLiteral("chkESUTE_EMPRESA"), QStringLiteral("¿Es U.T.E?"));
    txtNSS_EMPRESA_ = textBox(page, QStringLiteral("txtNSS_EMPRESA"), 12);
    MkCCC_EMPRESA_ = maskedBox(page, QStringLiteral("MkCCC_EMPRESA"), kMascaraCCC);
    MkSUFIJOREC_EMPRESA_ = maskedBox(page, QStringLiteral("MkSUFIJOREC_EMPRESA"), QStringLiteral("###"));
    txtEMAIL_EMPRESA_ = textBox(page, QStringLiteral("txtEMAIL_EMPRESA"), 35);
    txtWEB_EMPRESA_ = textBox(page, QStringLiteral("txtWEB_EMPRESA"), 25);
    OBSV1_EMPRESA_ = notesBox(page, QStringLiteral("OBSV1_EMPRESA"));
    ChkUsarLogo_ = checkBox(page, QStringLiteral("ChkUsarLogo"), QStringLiteral("¿Usar Logo?"));

    ole_logo_ = new QLabel(page);
    ole_logo_->setObjectName(QStringLiteral("ole_logo"));
    ole_logo_->setFrameShape(QFrame::Box);
    ole_logo_->setAlignment(Qt::AlignCenter);
    ole_logo_->setFixedSize(140, 90);
    const char* captions[] = {"Cargar", "Pegar", "Borrar"};
    auto* logoButtons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        CmdLogo_[i] = new QPushButton(QString::fromUtf8(captions[i]), page);
        CmdLogo_[i]->setObjectName(QStringLiteral("CmdLogo") + QString::number(i));
        logoButtons->addWidget(CmdLogo_[i]);
    }

    auto* grid = new QGridLayout(page);
    int row = 0;
    addRow(*grid, row, QStringLiteral("Domicilio:"), txtDOMICILIO_EMPRESA_);
    addRow(*grid, row++, QStringLiteral("Localidad:"), txtLOCALIDAD_EMPRESA_, 1);
    addRow(*grid, row, QStringLiteral("Código Postal:"), MkCPEmpresa_);
    addRow(*grid, row++, QStringLiteral("Provincia:"), DCmPROVINCIA_EMPRESA_, 1);
    addRow(*grid, row, QStringLiteral("Teléfono 1:"), MkTLF1_EMPRESA_);
    addRow(*grid, row++, QStringLiteral("Teléfono 2:"), MkTLF2_EMPRESA_, 1);
    addRow(*grid, row, QStringLiteral("Fax:"), MkFAX_EMPRESA_);
    grid->addWidget(chkESUTE_EMPRESA_, row++, 3);
    addRow(*grid, row, QStringLiteral("Nº Seg. Social:"), txtNSS_EMPRESA_);
    addRow(*grid, row++, QStringLiteral("Cód. Cuenta Bancaria:"), MkCCC_EMPRESA_, 1);
    addRow(*grid, row, QStringLiteral("Sufijo:"), MkSUFIJOREC_EMPRESA_);
    addRow(*grid, row++, QStringLiteral("e-mail:"), txtEMAIL_EMPRESA_, 1);
    addRow(*grid, row, QStringLiteral("web:"), txtWEB_EMPRESA_);
    grid->addWidget(ChkUsarLogo_, row++, 3);
    addRow(*grid, row, QStringLiteral("Observaciones:"), OBSV1_EMPRESA_);
    auto* logoColumn = new QVBoxLayout;
    logoColumn->addWidget(ole_logo_, 0, Qt::AlignCenter);
    logoColumn->addLayout(logoButtons);
    grid->addLayout(logoColumn, row++, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* frmEMPRESAS::buildRepresentationPage()
{
    auto* page = new QWidget;
    TxtREGMERC_EMPRESA_ = textBox(page, QStringLiteral("TxtREGMERC_EMPRESA"), 250);
    TxtNOMBREP_EMPRESA_ = textBox(page, QStringLiteral("TxtNOMBREP_EMPRESA"), 50);
    MkDNIREP_EMPRESA_ = maskedBox(page, QStringLiteral("MkDNIREP_EMPRESA"), kMascaraNIF);
    TxtCARGOREP_EMPRESA_ = textBox(page, QStringLiteral("TxtCARGOREP_EMPRESA"), 20);
    TxtACTIVIDAD_EMPRESA_ = textBox(page, QStringLiteral("TxtACTIVIDAD_EMPRESA"), 20);
    TxtTIPODOMICILIO2_EMPRESA_ = textBox(page, QStringLiteral("TxtTIPODOMICILIO2_EMPRESA"), 35);
    TxtDOMICILIO2_EMPRESA_ = textBox(page, QStringLiteral("TxtDOMICILIO2_EMPRESA"), 50);
    TxtLOCALIDAD2_EMPRESA_ = textBox(page, QStringLiteral("TxtLOCALIDAD2_EMPRESA"), 40);
    MkCP2_EMPRESA_ = maskedBox(page, QStringLiteral("MkCP2_EMPRESA"), kMascaraCP);
    DCmPROVINCIA2_EMPRESA_ = dataCombo(page, QStringLiteral("DCmPROVINCIA2_EMPRESA"),
                                       QStringLiteral("NOMBRE_PROVINCIA"), QStringLiteral("CODIGO_PROVINCIA"));
    MkTLF2_1_EMPRESA_ = maskedBox(page, QStringLiteral("MkTLF2_1_EMPRESA"), kMascaraTelefono);
    MkTLF2_2_EMPRESA_ = maskedBox(page, QStringLiteral("MkTLF2_2_EMPRESA"), kMascaraTelefono);
    MkFAX2_EMPRESA_ = maskedBox(page, QStringLiteral("MkFAX2_EMPRESA"), kMascaraTelefono);

    auto* grid = new QGridLayout(page);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Datos Reg. Mercantil:")), row, 0);
    grid->addWidget(TxtREGMERC_EMPRESA_, row++, 1, 1, 3);
    addRow(*grid, row, QStringLiteral("Representante legal:"), TxtNOMBREP_EMPRESA_);
    addRow(*grid, row++, QStringLiteral("N.I.F.:"), MkDNIREP_EMPRESA_, 1);
    addRow(*grid, row, QStringLiteral("Cargo:"), TxtCARGOREP_EMPRESA_);
    addRow(*grid, row++, QStringLiteral("Actividad de la Empresa:"), TxtACTIVIDAD_EMPRESA_, 1);

    // The second address, printed at the foot of the invoices.
    auto* frame = new QFrame(page);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* second = new QGridLayout(frame);
    int r = 0;
    addRow(*second, r, QStringLiteral("Tipo de Domicilio:"), TxtTIPODOMICILIO2_EMPRESA_);
    addRow(*second, r++, QStringLiteral("Domicilio:"), TxtDOMICILIO2_EMPRESA_, 1);
    addRow(*second, r, QStringLiteral("Localidad:"), TxtLOCALIDAD2_EMPRESA_);
    addRow(*second, r++, QStringLiteral("Código Postal:"), MkCP2_EMPRESA_, 1);
    addRow(*second, r, QStringLiteral("Provincia:"), DCmPROVINCIA2_EMPRESA_);
    addRow(*second, r++, QStringLiteral("Teléfono 1:"), MkTLF2_1_EMPRESA_, 1);
    addRow(*second, r, QStringLiteral("Teléfono 2:"), MkTLF2_2_EMPRESA_);
    addRow(*second, r++, QStringLiteral("Fax:"), MkFAX2_EMPRESA_, 1);
    second->setColumnStretch(1, 1);
    second->setColumnStretch(3, 1);
    grid->addWidget(frame, row++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* frmEMPRESAS::buildUtePage()
{
    auto* page = new QWidget;
    txtEMPR_GEST_UTE_EMPRESA_ = textBox(page, QStringLiteral("txtEMPR_GEST_UTE_EMPRESA"), 40);
    DTP_FINIUTE_EMPRESA_ = datePicker(page, QStringLiteral("DTP_FINIUTE_EMPRESA"), QStringLiteral("Fecha de creación"));
    DTP_FFINUTE_EMPRESA_ =
        datePicker(page, QStringLiteral("DTP_FFINUTE_EMPRESA"), QStringLiteral("Fecha de disolución"));
    auto* grid = new QGridLayout(page);
    addRow(*grid, 0, QStringLiteral("Empresa gestión:"), txtEMPR_GEST_UTE_EMPRESA_);
    addRow(*grid, 1, QStringLiteral("Fecha creación:"), DTP_FINIUTE_EMPRESA_);
    addRow(*grid, 2, QStringLiteral("Fecha disolución:"), DTP_FFINUTE_EMPRESA_);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    return page;
}

void frmEMPRESAS::bindFields()
{
    bindField(*MkCodigoEmpresa_, QStringLiteral("COD_EMPRESA"));
    bindField(*MkCIF_, QStringLiteral("CIF_EMPRESA"));
    bindField(*txtNOMBRE_EMPRESA_, QStringLiteral("NOMBRE_EMPRESA"));
    bindField(*txtNOMBLARG_EMPRESA_, QStringLiteral("NOMBLARG_EMPRESA"));

    bindField(*txtDOMICILIO_EMPRESA_, QStringLiteral("DOMICILIO_EMPRESA"), 0);
    bindField(*txtLOCALIDAD_EMPRESA_, QStringLiteral("LOCALIDAD_EMPRESA"), 0);
    bindField(*MkCPEmpresa_, QStringLiteral("CP_EMPRESA"), 0);
    bindField(*DCmPROVINCIA_EMPRESA_, QStringLiteral("PROVINCIA_EMPRESA"), 0);
    bindField(*MkTLF1_EMPRESA_, QStringLiteral("TLF1_EMPRESA"), 0);
    bindField(*MkTLF2_EMPRESA_, QStringLiteral("TLF2_EMPRESA"), 0);
    bindField(*MkFAX_EMPRESA_, QStringLiteral("FAX_EMPRESA"), 0);
    bindField(*chkESUTE_EMPRESA_, QStringLiteral("ESUTE_EMPRESA"));
    bindField(*txtNSS_EMPRESA_, QStringLiteral("NSS_EMPRESA"), 0);
    bindField(*MkCCC_EMPRESA_, QStringLiteral("CCC_EMPRESA"), 0);
    bindField(*MkSUFIJOREC_EMPRESA_, QStringLiteral("SUFIJOREC_EMPRESA"), 0);
    bindField(*txtEMAIL_EMPRESA_, QStringLiteral("EMAIL_EMPRESA"), 0);
    bindField(*txtWEB_EMPRESA_, QStringLiteral("WEB_EMPRESA"), 0);
    bindField(*OBSV1_EMPRESA_, QStringLiteral("OBSV1_EMPRESA"), 0);
    bindField(*ChkUsarLogo_, QStringLiteral("LOGOENINF_EMPRESA"));

    bindField(*TxtREGMERC_EMPRESA_, QStringLiteral("REGMERC_EMPRESA"), 1);
    bindField(*TxtNOMBREP_EMPRESA_, QStringLiteral("NOMBREP_EMPRESA"), 1);
    bindField(*MkDNIREP_EMPRESA_, QStringLiteral("DNIREP_EMPRESA"), 1);
    bindField(*TxtCARGOREP_EMPRESA_, QStringLiteral("CARGOREP_EMPRESA"), 1);
    bindField(*TxtACTIVIDAD_EMPRESA_, QStringLiteral("ACTIVIDAD_EMPRESA"), 1);
    bindField(*TxtTIPODOMICILIO2_EMPRESA_, QStringLiteral("TIPODOMICILIO2_EMPRESA"), 1);
    bindField(*TxtDOMICILIO2_EMPRESA_, QStringLiteral("DOMICILIO2_EMPRESA"), 1);
    bindField(*TxtLOCALIDAD2_EMPRESA_, QStringLiteral("LOCALIDAD2_EMPRESA"), 1);
    bindField(*MkCP2_EMPRESA_, QStringLiteral("CP2_EMPRESA"), 1);
    bindField(*DCmPROVINCIA2_EMPRESA_, QStringLiteral("PROVINCIA2_EMPRESA"), 1);
    bindField(*MkTLF2_1_EMPRESA_, QStringLiteral("TLF2_1_EMPRESA"), 1);
    bindField(*MkTLF2_2_EMPRESA_, QStringLiteral("TLF2_2_EMPRESA"), 1);
    bindField(*MkFAX2_EMPRESA_, QStringLiteral("FAX2_EMPRESA"), 1);

    bindField(*txtEMPR_GEST_UTE_EMPRESA_, QStringLiteral("EMPR_GEST_UTE_EMPRESA"), kPaginaUte);
    bindField(*DTP_FINIUTE_EMPRESA_, QStringLiteral("FINIUTE_EMPRESA"), kPaginaUte);
    bindField(*DTP_FFINUTE_EMPRESA_, QStringLiteral("FFINUTE_EMPRESA"), kPaginaUte);

    keyFilter(*txtNOMBRE_EMPRESA_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtNOMBLARG_EMPRESA_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*TxtNOMBREP_EMPRESA_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtDOMICILIO_EMPRESA_, &app::FGenerales::MayusculasDomicilio);
    keyFilter(*txtLOCALIDAD_EMPRESA_, &app::FGenerales::MayusculasDomicilio);
}

void frmEMPRESAS::connectEvents()
{
    connect(chkESUTE_EMPRESA_, &platform::controls::BoundWidget::userChanged, this, [this] {
        errorContext().guarded("chkESUTE_EMPRESA_Click", app::appTitle(), [this] { ControlUTE(); });
    });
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
    connect(nav, &regista::RecordNavigator::ClickUndoAfter, this, [this](bool) { showLogo(); });
    connect(nav, &regista::RecordNavigator::ClickSaveBefore, this,
            [this](bool& boContinuar) { saveStarting(boContinuar); });
    connect(nav, &regista::RecordNavigator::ClickSaveAfter, this, [this](bool ok) { saveEnded(ok); });
}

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

void frmEMPRESAS::ControlUTE()
{
    platform::controls::TabbedPages* tab = SSTab1();
    if (tab->Tab() == kPaginaUte)
        tab->setTab(0);
    const bool ute = forms::fgen().CBolNum(chkESUTE_EMPRESA_->Value()) != 0;
    tab->setTabEnabled(kPaginaUte, ute);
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
    const QString corrected = forms::fgen().Verifica_NIF(typed, true);
    if (corrected != typed)
        MkDNIREP_EMPRESA_->setValue(Variant(corrected));
}

QByteArray frmEMPRESAS::logo()
{
    if (!hasCurrentRow())
        return {};
    return logos::bytesOf(DatPrimaryRs().Recordset()->value(kLogoColumn));
}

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

void frmEMPRESAS::ChkUsarLogo_Validate()
{
    if (forms::fgen().CBolNum(ChkUsarLogo_->Value()) == 0 || !logo().isEmpty())
        return;
    platform::MsgBox(QStringLiteral("Para marcar esta opción es necesario que exista un logotipo."), mb::Exclamation,
                     app::appTitle());
    ChkUsarLogo_->setValue(platform::controls::vbUnchecked);
}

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
        inTransaction_ = true;
    });
    if (!written)
        boContinuar = false;
}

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

void frmEMPRESAS::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        chkESUTE_EMPRESA_->setValue(platform::controls::vbUnchecked);
        ChkUsarLogo_->setValue(platform::controls::vbUnchecked);
        MkCodigoEmpresa_->setValue(Variant(QString()));
        MkCodigoEmpresa_->SetFocus();
    });
}

void frmEMPRESAS::CmdClientes_Click()
{
    if (refusesWhileChanged())
        return;
    openDependent(QStringLiteral("frmCLIENTES"), {{QStringLiteral("CodEmpresa"), MkCodigoEmpresa_->ClipText()}});
}

} // namespace masterdata
