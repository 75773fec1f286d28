// The service user's own fields: their controls, checks, defaults and the
// reactions of each field.

#include "users/frmUSUARIOS.h"

#include "users/FichaUsuario.h"

#include "app/AppTitle.h"
#include "app/FGenerales.h"
#include "forms/ImporteACuenta.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "shell/FForm.h"

#include <QScopedValueRollback>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace users {

namespace db = platform::db;
namespace mb = platform::mb;
using forms::fgen;
using platform::Variant;
using platform::controls::BoundWidget;
using platform::controls::MaskedEdit;
using namespace forms::campos;

namespace {

constexpr int kPaginaPersonal = 0;
constexpr int kPaginaContrato = 1;
// Fore colours of the state combo, given in the encoding that colorFromVb converts: kColorBaja for
// any state code other than empty or "A", kColorAlta otherwise.
constexpr std::int64_t kColorAlta = 0x800000;
constexpr std::int64_t kColorBaja = 176;
// The payment-form code under which the account number and bank name are shown and the account's
// mask length is enforced; a new user also starts with it.
const QString kFormaPagoCuenta = QStringLiteral("AC");
// The only state code whose save requires a leaving date and a leaving reason; any other state has
// both cleared before saving.
const QString kEstadoBaja = QStringLiteral("B");

// Labels get object names like every other part, so they can be found by name.
QLabel* label(QWidget* parent, const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// Creates the user frame's controls only; bindRecord ties them to their columns later, and
// connectRecord wires their reactions.
void frmUSUARIOS::buildUserFrame()
{
    FrameUsuario_ = new QGroupBox(QStringLiteral("Usuario"), this);
    FrameUsuario_->setObjectName(QStringLiteral("FrameUsuario"));
    QWidget* f = FrameUsuario_;
    txtCOD_USU_ = shownBox(f, QStringLiteral("txtCOD_USU"), 0, false);
    // Capped at twelve digit widths, e.g. 96 pixels when a '0' is 8 pixels wide, so the code box
    // does not grow with column 1.
    txtCOD_USU_->setMaximumWidth(txtCOD_USU_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    txtAPELLIDOS0_ = textBox(f, QStringLiteral("txtAPELLIDOS_0"), 35);
    txtAPELLIDOS1_ = textBox(f, QStringLiteral("txtAPELLIDOS_1"), 35);
    txtNombre_ = textBox(f, QStringLiteral("txtNombre"), 35);
    MkNIF_ = maskedBox(f, QStringLiteral("MkNIF"), kMascaraNIF);
    // The sex column lives in a hidden box: MuestraSexo shows it on the two options, and
    // ActualizaSexo writes a click back into the row.
    txtSEXO_ = textBox(f, QStringLiteral("txtSEXO"), 0);
    txtSEXO_->hide();
    // The frame shares the row with the payer's.
    for (QWidget* box : std::initializer_list<QWidget*>{txtAPELLIDOS0_, txtAPELLIDOS1_, txtNombre_})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 12);
    // Starts empty; ControlESTADOVisible gives it the state's shown literal through
    // FForm::EtiquetaEstado.
    lblEstado_ = label(f, QStringLiteral("lblEstado"), QString());
    QFont bold = lblEstado_->font();
    bold.setBold(true);
    lblEstado_->setFont(bold);

    auto* sex = new QGroupBox(QStringLiteral(" Sexo: "), f);
    sex->setObjectName(QStringLiteral("FrameSexo"));
    OptHombre_ = new QRadioButton(QStringLiteral("Hombre"), sex);
    OptHombre_->setObjectName(QStringLiteral("OptHombre"));
    OptMujer_ = new QRadioButton(QStringLiteral("Mujer"), sex);
    OptMujer_->setObjectName(QStringLiteral("OptMujer"));
    auto* sexRow = new QHBoxLayout(sex);
    sexRow->addWidget(OptHombre_);
    sexRow->addWidget(OptMujer_);
    sexRow->addStretch(1);

    // The code sort buttons sit beside the code, on the first row of the frame.
    cmdOrdenCodUsuAsc_ = botonOrden(f, QStringLiteral("cmdOrdenCodUsuAsc"), QStringLiteral("^"));
    cmdOrdenCodUsuDes_ = botonOrden(f, QStringLiteral("cmdOrdenCodUsuDes"), QStringLiteral("v"));

    auto* grid = new QGridLayout(f);
    auto* code = new QHBoxLayout;
    code->addWidget(txtCOD_USU_);
    code->addWidget(cmdOrdenCodUsuAsc_);
    code->addWidget(cmdOrdenCodUsuDes_);
    code->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Cód.")), 0, 0);
    grid->addLayout(code, 0, 1);
    // Tab goes surnames, name, NIF, sex: the rows read so.
    addRow(*grid, 1, QStringLiteral("1º Apellido:"), txtAPELLIDOS0_);
    addRow(*grid, 1, QStringLiteral("2º Apellido:"), txtAPELLIDOS1_, 1);
    addRow(*grid, 2, QStringLiteral("Nombre:"), txtNombre_);
    addRow(*grid, 2, QStringLiteral("N.I.F.:"), MkNIF_, 1);
    // The sex group spans the first two columns of row 3, and the state label takes column 4 down
    // all four rows, centred.
    grid->addWidget(sex, 3, 0, 1, 2);
    grid->addWidget(lblEstado_, 0, 4, 4, 1, Qt::AlignCenter);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The tags are the names the checks use in their messages; importeACuentaEsNumero, for one,
    // builds its message from Tag().
    const QList<QPair<platform::controls::InputControl*, QString>> tags = {
        {txtAPELLIDOS0_, QStringLiteral("Primer Apellido")},
        {txtAPELLIDOS1_, QStringLiteral("Segundo Apellido")},
        {txtNombre_, QStringLiteral("Nombre del Usuario")},
        {MkNIF_, QStringLiteral("NIF Pagador")},
    };
    for (const auto& [control, tag] : tags)
        control->setTag(tag);
}

// Each entry creates its control into the named member, binds it to its column, names and labels
// it, and places it with at(); the last argument ties every field to the personal page.
void frmUSUARIOS::buildPersonalPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    addFields(page, *grid, {
        date("DTP_FNACIM", "Fecha Nacimiento").into(DTP_FNACIM_).bind("FNAC_USU").label("Fecha Nacimiento:").at(0),
        text("txtNSS_EMPRESA", 12).into(txtNSS_EMPRESA_).bind("NSS_USU").named("Nº Seg. Social")
            .label("Nº Seg. Social:").at(0, 1),
        text("txtDOMICILIO", 50).into(txtDOMICILIO_).bind("DOMICILIO_USU").named("Domicilio").label("Domicilio:").at(1),
        text("txtLOCALIDAD", 40).into(txtLOCALIDAD_).bind("LOCALIDAD_USU").named("Localidad")
            .label("Localidad:").at(1, 1),
        masked("MkCP", kMascaraCP).into(MkCP_).bind("CP_USU").named("Cód.Postal").label("Cód.Postal:").at(2),
        list("DCmPROVINCIA", "NOMBRE_PROVINCIA", "CODIGO_PROVINCIA").into(DCmPROVINCIA_).bind("PROVINCIA_USU")
            .named("Provincia").label("Provincia:").at(2, 1),
        list("DCmMUNICIPIO", "NOMBRE_MUNICIPIO", "COD_MUNICIPIO").into(DCmMUNICIPIO_).bind("MUNICIPIO_USU")
            .named("Municipio").label("Municipio:").at(3),
        text("txtEMAIL", 35).into(txtEMAIL_).bind("EMAIL_USU").named("e-mail").label("e-mail:").at(3, 1),
        masked("MkTLF1", kMascaraTelefono).into(MkTLF1_).bind("TLF1_USU").named("Teléfono 1").label("Teléfono 1:").at(4),
        masked("MkTLF2", kMascaraTelefono).into(MkTLF2_).bind("TLF2_USU").named("Teléfono 2")
            .label("Teléfono 2:").at(4, 1),
        check("ChkMARCA", QString()).into(ChkMARCA_).bind("MARCA1_USU").label("Marca:").at(5),
        notes("txtOBSV1").into(txtOBSV1_).bind("OBSV1_USU").label("Observaciones:", Qt::AlignTop).at(6, 0, 3),
    }, kPaginaPersonal);
    // The municipality list follows the province, because FiltraMunicipios narrows
    // datMunicipiosRS_ whenever the province changes.
    DCmMUNICIPIO_->setToolTip(QStringLiteral("Seleccione un municipio correpondiente a la Provincia seleccionada"));
    // The observations row takes the spare height, so the rows above keep their size.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

// The leaving date and reason keep their labels in lblFBAJA_ and lblMOTBAJA_, and the account
// keeps its label in lblCCC_, so the visibility handlers can hide each label with its box.
void frmUSUARIOS::buildContractPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    addFields(page, *grid, {
        date("DTP_FALTA", "Fecha de Alta").into(DTP_FALTA_).bind("FALTA_USU").label("Fecha Alta:").at(0),
        list("DCmESTADO", "LIT_ESTADO", "COD_ESTADO").into(DCmESTADO_).bind("EST_USU").named("Estado")
            .label("Estado:").at(0, 1),
        date("DTP_FBAJA", "Fecha de Baja").into(DTP_FBAJA_).bind("FBAJA_USU").label("Fecha Baja:")
            .labelInto(lblFBAJA_, "lblFBAJA").at(1),
        list("DCmMOTBAJA", "LIT_MOTBAJA", "COD_MOTBAJA").into(DCmMOTBAJA_).bind("COD_MOTBAJA")
            .named("Motivo de la Baja").label("Motivo de la Baja:").labelInto(lblMOTBAJA_, "lblMOTBAJA").at(1, 1),
        list("dcmGrupo", "NOMBRE_USUGRUPO", "COD_USUGRUPO").into(dcmGrupo_).bind("GRUPO_USU")
            .named("Grupo al que pertenece el Usuario").label("Grupo:").at(2),
        list("DCmFORMAPAGO", "NOMBRE_FORPAGO", "COD_FORPAGO").into(DCmFORMAPAGO_).bind("FORPAGO_USU")
            .named("Forma de Pago principal").label("Forma de Pago principal:").at(3),
        masked("MkCCC", kMascaraCCC).into(MkCCC_).bind("CCCPAG_USU").named("Código de la Cuenta Bancaria")
            .label("Código Cuenta Bancaria:").labelInto(lblCCC_, "lblCCC").at(4),
        text("txtBancoNombre", 0).readOnly(kShownOnly).into(txtBancoNombre_).at(4, inColumn(2), 2),
    }, kPaginaContrato);

    // The amount on account: the concepts page takes this panel.
    PictureACuenta_ = new QWidget(page);
    // Built and bound by hand, outside addFields, because the concepts page takes this panel into
    // its own layout.
    PictureACuenta_->setObjectName(QStringLiteral("PictureACuenta"));
    txtACUENTAIMP_FACTPAG_ = textBox(PictureACuenta_, QStringLiteral("txtACUENTAIMP_FACTPAG"), 0);
    txtACUENTAIMP_FACTPAG_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The shown text carries the "€" sign, so text typed after it no longer reads as a number; the
    // Validate handler in connectRecord refuses that.
    txtACUENTAIMP_FACTPAG_->setDataFormat(QStringLiteral("#,##0.00 €"));
    // This tag is the field name shown in importeACuentaEsNumero's message and passed to
    // rechazoImporteACuenta.
    txtACUENTAIMP_FACTPAG_->setTag(QStringLiteral("Imp. a Cuenta"));
    txtACUENTADESC_USU_ = textBox(PictureACuenta_, QStringLiteral("txtACUENTADESC_USU"), 50);
    txtACUENTADESC_USU_->setTag(QStringLiteral("Descripción del Imp. a Cuenta"));
    bindField(*txtACUENTAIMP_FACTPAG_, QStringLiteral("ACUENTAIMP_USU"));
    bindField(*txtACUENTADESC_USU_, QStringLiteral("ACUENTADESC_USU"));
    auto* amountRow = new QHBoxLayout(PictureACuenta_);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->addWidget(new QLabel(QStringLiteral("Imp. a Cuenta:")));
    amountRow->addWidget(txtACUENTAIMP_FACTPAG_);
    amountRow->addWidget(new QLabel(QStringLiteral("Descripción:")));
    amountRow->addWidget(txtACUENTADESC_USU_, 1);
    grid->addWidget(PictureACuenta_, 5, 0, 1, 4);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

// NIF_PAG is bound twice, to the masked payer NIF and to the payer combo, so both show the same
// column of the current row.
void frmUSUARIOS::bindRecord()
{
    bindField(*txtCOD_EMPRESA_, QStringLiteral("COD_EMPRESA"));
    bindField(*txtCOD_CTO_, QStringLiteral("COD_CTO"));
    bindField(*txtCOD_USU_, QStringLiteral("COD_USU"));
    bindField(*txtAPELLIDOS0_, QStringLiteral("APELLIDO1_USU"));
    bindField(*txtAPELLIDOS1_, QStringLiteral("APELLIDO2_USU"));
    bindField(*txtNombre_, QStringLiteral("NOMBRE_USU"));
    bindField(*MkNIF_, QStringLiteral("NIF_USU"));
    bindField(*txtSEXO_, QStringLiteral("SEXO_USU"));
    bindField(*MkNIF_PAG_, QStringLiteral("NIF_PAG"));
    bindField(*DCmNIFPAGADOR_, QStringLiteral("NIF_PAG"));
}

void frmUSUARIOS::filterKeys()
{
    // The municipality combo draws its rows from datMunicipiosRS_, the data control that
    // FiltraMunicipios filters by province.
    DCmMUNICIPIO_->setRowSource(&datMunicipiosRS_);
    keyFilter(*txtAPELLIDOS0_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtAPELLIDOS1_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtNombre_, &app::FGenerales::MayusculasNombre);
    keyFilter(*txtDOMICILIO_, &app::FGenerales::MayusculasDomicilio);
    keyFilter(*txtLOCALIDAD_, &app::FGenerales::MayusculasDomicilio);
    keyFilter(*DCmMUNICIPIO_, &app::FGenerales::MayusculasDomicilio);
    // Each key goes to Solo_Numero by reference, which can change or drop it before it reaches the
    // amount box.
    connect(txtACUENTAIMP_FACTPAG_, &BoundWidget::KeyPress, this,
            [](int& keyAscii) { fgen().Solo_Numero(keyAscii, false, true); });
}

void frmUSUARIOS::connectRecord()
{
    connect(DCmESTADO_, &BoundWidget::Change, this, [this] { ControlESTADOVisible(); });
    connect(DCmFORMAPAGO_, &BoundWidget::Change, this, [this] { ControlFORMAPAGOVisible(); });
    connect(DCmPROVINCIA_, &BoundWidget::Change, this, [this] { FiltraMunicipios(); });
    connect(MkCCC_, &BoundWidget::Change, this, [this] { MkCCC_Change(); });
    connect(MkCP_, &BoundWidget::LostFocus, this, [this] { MkCP_LostFocus(); });
    connect(MkNIF_, &BoundWidget::LostFocus, this, [this] { MkNIF_LostFocus(); });
    connect(txtSEXO_, &BoundWidget::Change, this, [this] { MuestraSexo(); });
    // Only a click writes the sex back; MuestraSexo checks an option in code, and that never
    // raises clicked.
    for (QRadioButton* option : {OptHombre_, OptMujer_})
        connect(option, &QRadioButton::clicked, this, [this] { ActualizaSexo(); });
    followPage(*ChkMARCA_, kPaginaPersonal);
    connect(txtACUENTAIMP_FACTPAG_, &BoundWidget::Change, this, [this] {
        // The totals are told only while the text reads as a number, so a half-typed amount never
        // reaches the concepts page.
        if (platform::IsNumeric(Variant(txtACUENTAIMP_FACTPAG_->Text())))
            emit importeACuentaCambiado();
    });
    // Left holding no number (a key typed after the shown "€"): refused here,
    // before the row is written.
    connect(txtACUENTAIMP_FACTPAG_, &BoundWidget::Validate, this, [this](bool& cancel) {
        // Cancelling keeps the caret in the box; importeACuentaEsNumero has already shown the
        // message.
        cancel = !importeACuentaEsNumero();
        if (!cancel)
            emit importeACuentaCambiado();
    });
}

QString frmUSUARIOS::codigoEstado() const
{
    // The bound code of the state, not its shown literal, which is Text().
    return DCmESTADO_->BoundText();
}

void frmUSUARIOS::ControlESTADOVisible()
{
    // Any state code other than empty or "A" counts as left: e.g. "B" shows the leaving date and
    // reason and takes kColorBaja, while "A" hides them and takes kColorAlta.
    errorContext().guarded("ControlESTADOVisible", app::appTitle(), [this] {
        const QString text = DCmESTADO_->Text();
        // An empty shown state is labelled "ALTA".
        shell::FForm::EtiquetaEstado(*lblEstado_, text.isEmpty() ? QStringLiteral("ALTA") : text);
        const QString state = codigoEstado();
        const bool left = !(state.isEmpty() || state == QLatin1String("A"));
        const QColor colour = platform::controls::colorFromVb(left ? kColorBaja : kColorAlta);
        if (DCmESTADO_->ForeColor() != colour)
            DCmESTADO_->setForeColor(colour);
        for (QWidget* control : std::initializer_list<QWidget*>{lblFBAJA_, DTP_FBAJA_, lblMOTBAJA_, DCmMOTBAJA_})
            control->setVisible(left);
    });
}

void frmUSUARIOS::ControlFORMAPAGOVisible()
{
    // The account number and bank name show only for payment form "AC"; compruebaFicha shows them
    // again when the account check fails.
    errorContext().guarded("ControlFORMAPAGOVisible", app::appTitle(), [this] {
        const bool account = DCmFORMAPAGO_->BoundText() == kFormaPagoCuenta;
        for (QWidget* control : std::initializer_list<QWidget*>{MkCCC_, lblCCC_, txtBancoNombre_})
            control->setVisible(account);
    });
}

void frmUSUARIOS::MkCCC_Change()
{
    errorContext().guarded("MkCCC_Change", app::appTitle(), [this] {
        // The bank name is recomputed from the unformatted account text on every change; nothing
        // is written to the row.
        txtBancoNombre_->setText(nombreBancoDeCuenta(MkCCC_->ClipText()));
    });
}

void frmUSUARIOS::MkCP_LostFocus()
{
    errorContext().guarded("MkCP_LostFocus", app::appTitle(), [this] {
        // The row is marked changed only when provinciaDeCP reports true for the postal code just
        // left.
        if (provinciaDeCP(MkCP_->ClipText(), *DCmPROVINCIA_))
            markChanged();
    });
}

void frmUSUARIOS::FiltraMunicipios()
{
    // Unlike the guarded handlers around it, errors here go through the closing context named
    // FiltraMunicipios.
    filtraMunicipios(*DCmPROVINCIA_, datMunicipiosRS_, *DCmMUNICIPIO_, errorContext().closing("FiltraMunicipios"));
}

void frmUSUARIOS::MkNIF_LostFocus()
{
    // It stops on a wrong mask length, an empty NIF or no current row; otherwise the text
    // Verifica_NIF returns is written only when it differs from the row's, and an empty result is
    // stored as Null.
    errorContext().guarded("MkNIF_LostFocus", app::appTitle(), [this] {
        if (longitudMascaraIncorrecta(*MkNIF_, true))
            return;
        const QString nif = MkNIF_->ClipText();
        if (nif.isEmpty() || !hasCurrentRow())
            return;
        const QString corrected = fgen().Verifica_NIF(nif, true);
        if (valorActual(QStringLiteral("NIF_USU")) != corrected)
            escribeEnFila(QStringLiteral("NIF_USU"), corrected.isEmpty() ? Variant::null() : Variant(corrected));
    });
}

void frmUSUARIOS::MuestraSexo()
{
    // "1" checks Hombre; any other text, including empty, checks Mujer.
    QRadioButton* chosen = txtSEXO_->Text() == QLatin1String("1") ? OptHombre_ : OptMujer_;
    if (chosen->isChecked())
        return;
    // Both buttons are blocked, so neither raises its toggled signal while this display step moves
    // the check.
    const QSignalBlocker blockHombre(OptHombre_);
    const QSignalBlocker blockMujer(OptMujer_);
    chosen->setChecked(true);
}

void frmUSUARIOS::ActualizaSexo()
{
    errorContext().guarded("ActualizaSexo", app::appTitle(), [this] {
        if (!hasCurrentRow())
            return;
        // Hombre is stored as "1" and Mujer as "2"; a click on the option already stored writes
        // nothing and leaves the row unmarked.
        const QString sex = OptHombre_->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
        if (valorActual(QStringLiteral("SEXO_USU")) == sex)
            return;
        escribeEnFila(QStringLiteral("SEXO_USU"), Variant(sex));
        markChanged();
    });
}

bool frmUSUARIOS::ValidadoRegistro()
{
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        // comprobando_ is true only while the checks run, and is restored when they return or
        // throw; when the guard catches an error the result is false.
        const QScopedValueRollback checking(comprobando_, true);
        result = compruebaFicha();
    });
}

bool frmUSUARIOS::compruebaFicha()
{
    // Order matters here: the first failing check stops the rest, so the user is told about one
    // field at a time, and a code is reserved only after all checks have passed.
    tarvolib::clsFGen& f = fgen();
    // Requerido, ValidateDataComboALista and longitudMascaraIncorrecta return true on a failure,
    // while pagadorAceptado returns true on success, hence the negation only there.
    if (f.Requerido(*txtAPELLIDOS0_) || f.Requerido(*txtNombre_) || longitudMascaraIncorrecta(*MkNIF_, true)
        || longitudMascaraIncorrecta(*MkNIF_PAG_, false) || !pagadorAceptado()
        || f.ValidateDataComboALista(*DCmFORMAPAGO_, true))
        return false;
    if (DCmFORMAPAGO_->BoundText() == kFormaPagoCuenta && longitudMascaraIncorrecta(*MkCCC_, false))
        return false;
    // Verifica_CC runs for every payment form; when it fails, the account fields are shown even if
    // hidden and the page holding MkCCC_ is brought forward.
    if (!f.Verifica_CC(MkCCC_->ClipText(), false, true)) {
        for (QWidget* control : std::initializer_list<QWidget*>{MkCCC_, lblCCC_, txtBancoNombre_})
            control->setVisible(true);
        SSTab1()->showPageOf(MkCCC_);
        return false;
    }
    if (f.Requerido(*txtDOMICILIO_) || f.Requerido(*txtLOCALIDAD_) || f.ValidateDataComboALista(*DCmMUNICIPIO_, false)
        || longitudMascaraIncorrecta(*MkCP_, true) || f.ValidateDataComboALista(*DCmPROVINCIA_, true)
        || longitudMascaraIncorrecta(*MkTLF1_, true) || longitudMascaraIncorrecta(*MkTLF2_, true) || f.Requerido(*DTP_FALTA_)
        || f.ValidateDataComboALista(*DCmESTADO_, true))
        return false;
    // Only state "B" checks the leaving date, compares it with the start date through
    // FechaMayorIgualQue, and requires a reason.
    if (codigoEstado() == kEstadoBaja) {
        if (f.Requerido(*DTP_FBAJA_) || f.FechaMayorIgualQue(*DTP_FBAJA_, *DTP_FALTA_)
            || f.ValidateDataComboALista(*DCmMOTBAJA_, true))
            return false;
    } else {
        // A registered user is saved without a leaving date or reason.
        for (const QString& column : {QStringLiteral("FBAJA_USU"), QStringLiteral("COD_MOTBAJA")}) {
            // Cleared only when set, so a row that already has neither is not written again.
            if (!valorActual(column).isEmpty())
                escribeEnFila(column, Variant::null());
        }
    }
    // The required check comes first, so an empty amount gets the required message rather than the
    // number one.
    if (f.Requerido(*txtACUENTAIMP_FACTPAG_))
        return false;
    if (!importeACuentaEsNumero())
        return false;
    const QString amount = txtACUENTAIMP_FACTPAG_->Text();
    // Copied onto the user's next invoices: refused as the invoice's own.
    if (const QString rechazo = forms::importes::rechazoImporteACuenta(txtACUENTAIMP_FACTPAG_->Tag(), amount);
        !rechazo.isEmpty()) {
        platform::MsgBox(rechazo, mb::Exclamation, app::appTitle());
        platform::ignoringErrors(platform::anyError, [&] { txtACUENTAIMP_FACTPAG_->SetFocus(); });
        return false;
    }
    // A description is required only for a non-zero amount: e.g. 0 skips the check and 12.50
    // requires it.
    if (platform::CDbl(Variant(amount)) != 0 && f.Requerido(*txtACUENTADESC_USU_))
        return false;
    const auto rs = DatPrimaryRs().Recordset();
    // Only a new row without a code gets one, reserved on the row's own connection; an empty
    // answer refuses the save, and a code set by an earlier attempt is kept.
    if (rs->EditMode() == db::adEditAdd && txtCOD_USU_->Text().isEmpty()) {
        const QString code = codigoNuevo_.reserve(*rs->ActiveConnection(), CodEmpresa, CodContrato);
        if (code.isEmpty())
            return false;
        txtCOD_USU_->setText(code);
    }
    return true;
}

bool frmUSUARIOS::importeACuentaEsNumero()
{
    if (platform::IsNumeric(Variant(txtACUENTAIMP_FACTPAG_->Text())))
        return true;
    platform::MsgBox(QStringLiteral("Escriba un valor correcto para ") + txtACUENTAIMP_FACTPAG_->Tag(), mb::Exclamation,
                     app::appTitle());
    // A focus error is ignored, so the message and the false result still stand.
    platform::ignoringErrors(platform::anyError, [&] { txtACUENTAIMP_FACTPAG_->SetFocus(); });
    return false;
}

void frmUSUARIOS::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        // Fills company and contract from the context members or, when they are empty, from the
        // working state.
        empresaContratoPorDefecto(*txtCOD_EMPRESA_, *txtCOD_CTO_, CodEmpresa, CodContrato);
        // A payer given by the opener becomes the new user's payer.
        if (!NifPagador.isEmpty())
            escribeEnFila(QStringLiteral("NIF_PAG"), Variant(NifPagador));
        // Set through the hidden sex box, so MuestraSexo checks Hombre.
        txtSEXO_->setText(QStringLiteral("1"));
        provinciaMunicipioPorDefecto(*DCmPROVINCIA_, *DCmMUNICIPIO_);
        DCmESTADO_->setBoundText(QStringLiteral("A"));
        DCmFORMAPAGO_->setBoundText(kFormaPagoCuenta);
        ChkMARCA_->setValue(platform::controls::vbUnchecked);
        // Zero is formatted with the box's own display format, so a new row shows its amount the
        // way a stored one does.
        txtACUENTAIMP_FACTPAG_->setText(platform::Format(Variant(0.0), QStringLiteral("#,##0.00 €")));
        ControlPAGADOREditable(true);
        platform::ignoringErrors(platform::anyError, [&] { txtAPELLIDOS0_->SetFocus(); });
    });
}

} // namespace users
