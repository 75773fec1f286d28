/*
 * Runs the invoice-numbering dialog in one of two layouts chosen at construction: frmNumFact's one
 * part label per row, or frmNumFact2's contract and document labels around the number and year.
 * The opener fills the public inputs; formLoad shows or hides the rows, proposes the numbers and
 * focuses the first visible box. Aceptar validates through VerificaEntradas, Cancelar answers
 * "-1", and every path ends in closeEvent, which writes the cancel answer when respondido_ is
 * still false and clears the inputs. Answers go through responde into app::Globales.
 */
#include "billing/NumeracionDialogo.h"

#include "app/AppTitle.h"
#include "app/Globales.h"

#include "tarvolib/clsFGen.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/controls/MaskedEdit.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace billing {

namespace mb = platform::mb;
using platform::controls::MaskedEdit;

namespace {

// Layout is kept in twips and converted to pixels here, so each coordinate below is a twip value.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(platform::twipsToPixelsX(left), platform::twipsToPixelsY(top), platform::twipsToPixelsX(width),
                 platform::twipsToPixelsY(height));
}

const tarvolib::clsFGen& fgen()
{
    // One instance serves every dialog; the application title is set again on each access.
    static tarvolib::clsFGen instance;
    instance.setAppOrigen(app::appTitle());
    return instance;
}

// Centred labels whose text is filled in formLoad with the contract code and document.
QLabel* fixedLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Masks use '#' digits and '_' as the prompt, so an empty position shows as '_'.
MaskedEdit* numberBox(QWidget* parent, const QString& name, const QString& mask)
{
    auto* box = new MaskedEdit(parent);
    box->setObjectName(name);
    box->setPromptChar(QLatin1Char('_'));
    box->setMask(mask);
    return box;
}

// Client area, rows and columns of the layout, in twips.
constexpr int kWidth = 6000;
constexpr int kHeight = 2460;
constexpr int kRowInvoice = 780;
constexpr int kRowUsers = 1230;
constexpr int kRowHeight = 315;
// Where the part labels and boxes start; the row captions span 120 to kPartsLeft - 120.
constexpr int kPartsLeft = 2940;

} // namespace

// Every control is parented to the dialog, so Qt deletes them with it and the destructor can be
// defaulted.
NumeracionDialogo::NumeracionDialogo(const QString& nombre, Forma forma, QWidget* parent)
    : QDialog(parent),
      nombre_(nombre),
      errorContext_(platform::OwnerKind::Form, nombre),
      forma_(forma),
      lblMensaje_(new QLabel(QStringLiteral("Escriba los nuevos números de factura y pulse \"Aceptar\"..."), this)),
      lblNumFactCli_(new QLabel(QStringLiteral("Nº Facturación (cliente):"), this)),
      mkAnyo_(numberBox(this, QStringLiteral("MkAño"), QStringLiteral("##"))),
      mkNumFactCli_(numberBox(this, QStringLiteral("MkNumFactCli"), QString(kDigitos, QLatin1Char('#')))),
      lblNumFactUsus_(new QLabel(QStringLiteral("Nº Factura Base Usuarios:"), this)),
      lblAnyoUsu_(fixedLabel(this, QStringLiteral("lblAñoUsu"))),
      mkNumFactUsu_(numberBox(this, QStringLiteral("MkNumFactUsu"), QString(kDigitos, QLatin1Char('#')))),
      cmdOK_(new QPushButton(QStringLiteral("&Aceptar"), this)),
      cmdCancel_(new QPushButton(QStringLiteral("&Cancelar"), this))
{
    setObjectName(nombre);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral(" Numeración de la Facturación"));

    lblMensaje_->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje_->setWordWrap(true);
    lblNumFactCli_->setObjectName(QStringLiteral("lblNumFactCli"));
    lblNumFactCli_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblNumFactUsus_->setObjectName(QStringLiteral("lblNumFactUsus"));
    lblNumFactUsus_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // frmNumFact2 gets two labels per row, named with "(0)" and "(1)"; frmNumFact gets one label
    // that formLoad fills with the code and document joined.
    if (dosPartes()) {
        for (int i = 0; i < 2; ++i) {
            const QString index = QStringLiteral("(%1)").arg(i);
            lblNumFactCliB_.push_back(fixedLabel(this, QStringLiteral("lblNumFactCliB") + index));
            lblNumFactUsuB_.push_back(fixedLabel(this, QStringLiteral("lblNumFactUsuB") + index));
        }
    } else {
        lblNumFactCliB_.push_back(fixedLabel(this, QStringLiteral("lblNumFactCliB")));
        lblNumFactUsuB_.push_back(fixedLabel(this, QStringLiteral("lblNumFactUsuB")));
    }
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    // Layout needs the part labels created above, so it runs after them.
    colocaPartes();

    connect(mkAnyo_, &MaskedEdit::Change, this, &NumeracionDialogo::mkAnyoChange);
    connect(mkNumFactCli_, &MaskedEdit::Validate, this, &NumeracionDialogo::mkNumFactCliValidate);
    connect(cmdOK_, &QPushButton::clicked, this, &NumeracionDialogo::cmdOKClick);
    connect(cmdCancel_, &QPushButton::clicked, this, &NumeracionDialogo::cmdCancelClick);

    setFixedSize(platform::twipsToPixelsX(kWidth), platform::twipsToPixelsY(kHeight));
}

NumeracionDialogo::~NumeracionDialogo() = default;

void NumeracionDialogo::colocaPartes()
{
    lblMensaje_->setGeometry(twipsRect(180, 120, kWidth - 360, 480));
    lblNumFactCli_->setGeometry(twipsRect(120, kRowInvoice, kPartsLeft - 240, kRowHeight));
    lblNumFactUsus_->setGeometry(twipsRect(120, kRowUsers, kPartsLeft - 240, kRowHeight));

    // Each row reads as the printed number of the dialog's kinds.
    const int yearWidth = 375;
    const int numberWidth = 705;
    int x = kPartsLeft;
    // Worked positions for two parts: label 2940–3585, number 3615–4320, year 4350–4725, document
    // label 4755–5400. For one part: label 2940–4095, year 4125–4500, number 4530–5235. Both stay
    // inside the 6000-twip width.
    if (dosPartes()) {
        lblNumFactCliB_[0]->setGeometry(twipsRect(x, kRowInvoice, 645, kRowHeight));
        lblNumFactUsuB_[0]->setGeometry(twipsRect(x, kRowUsers, 645, kRowHeight));
        x += 675;
        mkNumFactCli_->setGeometry(twipsRect(x, kRowInvoice, numberWidth, kRowHeight));
        mkNumFactUsu_->setGeometry(twipsRect(x, kRowUsers, numberWidth, kRowHeight));
        x += numberWidth + 30;
        mkAnyo_->setGeometry(twipsRect(x, kRowInvoice, yearWidth, kRowHeight));
        lblAnyoUsu_->setGeometry(twipsRect(x, kRowUsers, yearWidth, kRowHeight));
        x += yearWidth + 30;
        lblNumFactCliB_[1]->setGeometry(twipsRect(x, kRowInvoice, 645, kRowHeight));
        lblNumFactUsuB_[1]->setGeometry(twipsRect(x, kRowUsers, 645, kRowHeight));
    } else {
        lblNumFactCliB_[0]->setGeometry(twipsRect(x, kRowInvoice, 1155, kRowHeight));
        lblNumFactUsuB_[0]->setGeometry(twipsRect(x, kRowUsers, 1155, kRowHeight));
        x += 1185;
        mkAnyo_->setGeometry(twipsRect(x, kRowInvoice, yearWidth, kRowHeight));
        lblAnyoUsu_->setGeometry(twipsRect(x, kRowUsers, yearWidth, kRowHeight));
        x += yearWidth + 30;
        mkNumFactCli_->setGeometry(twipsRect(x, kRowInvoice, numberWidth, kRowHeight));
        mkNumFactUsu_->setGeometry(twipsRect(x, kRowUsers, numberWidth, kRowHeight));
    }
    cmdOK_->setGeometry(twipsRect(1702, 1830, 1215, 420));
    cmdCancel_->setGeometry(twipsRect(3082, 1830, 1215, 420));

    // Tab order: the year, the numbers, the buttons.
    if (dosPartes()) {
        // frmNumFact2 places the number before the year on screen, so tabbing follows that order.
        setTabOrder(mkNumFactCli_, mkAnyo_);
        setTabOrder(mkAnyo_, mkNumFactUsu_);
    } else {
        setTabOrder(mkAnyo_, mkNumFactCli_);
        setTabOrder(mkNumFactCli_, mkNumFactUsu_);
    }
    setTabOrder(mkNumFactUsu_, cmdOK_);
    setTabOrder(cmdOK_, cmdCancel_);
}

void NumeracionDialogo::muestraFilaFactura(bool visible)
{
    lblNumFactCli_->setVisible(visible);
    for (QLabel* label : lblNumFactCliB_)
        label->setVisible(visible);
    mkAnyo_->setVisible(visible);
    mkNumFactCli_->setVisible(visible);
}

void NumeracionDialogo::muestraFilaUsuarios(bool visible)
{
    lblNumFactUsus_->setVisible(visible);
    for (QLabel* label : lblNumFactUsuB_)
        label->setVisible(visible);
    mkNumFactUsu_->setVisible(visible);
}

void NumeracionDialogo::formLoad()
{
    platform::guarded(errorContext_.closing("Form_Load"), app::appTitle(), [&] {
        respondido_ = false;
        // frmNumFact2 keeps the invoice row in sight when there is no users' row.
        if (!dosPartes() || TipoNumFactUsuarios != 1)
            muestraFilaFactura(!OcultarNumFactura);

        // Kinds 2 and 3 show the users' row; kind 1 hides it and its year copy.
        switch (TipoNumFactUsuarios) {
        case 1:
            muestraFilaUsuarios(false);
            lblAnyoUsu_->setVisible(false);
            break;
        case 2:
        case 3:
            muestraFilaUsuarios(true);
            break;
        // frmNumFact turns an undefined kind into 3; frmNumFact2 reports and unloads instead, and
        // closeEvent then answers "-1" because nothing was answered. The return leaves only the
        // guarded block.
        default:
            if (dosPartes()) {
                platform::MsgBox(QStringLiteral("Error en \"frmNumFact2\": no se ha definido el tipo de numeración "
                                                "de los usuarios."),
                                 mb::OKOnly + mb::Critical, app::appTitle());
                platform::unloadForm(this);
                return;
            }
            TipoNumFactUsuarios = 3;
            muestraFilaUsuarios(true);
            break;
        }

        if (dosPartes()) {
            for (auto* labels : {&lblNumFactCliB_, &lblNumFactUsuB_}) {
                (*labels)[0]->setText(CodContrato);
                (*labels)[1]->setText(TipoDocumento);
            }
        } else {
            lblNumFactCliB_[0]->setText(CodContrato + TipoDocumento);
            lblNumFactUsuB_[0]->setText(CodContrato + TipoDocumento);
        }

        // The users' year label starts as a copy of the year; mkAnyoChange keeps it in step.
        mkAnyo_->setText(AnyoFactura);
        lblAnyoUsu_->setText(AnyoFactura);
        proponeNumero(*mkNumFactCli_, NumFactura, true);
        // Kind 1 has no users' row, so an overflowing proposal there empties the box without a
        // message.
        proponeNumero(*mkNumFactUsu_, NumFacturaUsuario, TipoNumFactUsuarios != 1);
        // Must come after every visibility change, since it looks for the first visible box.
        seleccionaPrimeraCaja();
    });
}

void NumeracionDialogo::seleccionaPrimeraCaja()
{
    // The dialog opens in its first box with the proposal selected: the
    // number the clerk types replaces it, instead of being dropped at the
    // end of a full box.
    const std::vector<MaskedEdit*> orden = dosPartes() ? std::vector<MaskedEdit*>{mkNumFactCli_, mkAnyo_, mkNumFactUsu_}
                                                       : std::vector<MaskedEdit*>{mkAnyo_, mkNumFactCli_, mkNumFactUsu_};
    for (MaskedEdit* caja : orden) {
        // isVisibleTo is used because during formLoad the dialog itself may not be shown yet,
        // which would make isVisible false for every box.
        if (caja->isVisibleTo(this)) {
            caja->lineEdit()->setFocus(Qt::OtherFocusReason);
            caja->lineEdit()->selectAll();
            return;
        }
    }
}

void NumeracionDialogo::proponeNumero(MaskedEdit& caja, const QString& propuesta, bool avisa)
{
    // Worked: proposal "42" formats to "00042" and fits; "123456" stays six digits under the
    // "00000" pattern, so the box is emptied.
    const QString numero = platform::Format(platform::Variant(propuesta), formato());
    if (numero.size() <= kDigitos) {
        caja.setText(numero);
        return;
    }
    caja.setText(QString());
    if (avisa)
        platform::MsgBox(QStringLiteral("No hay números suficientes para esta facturación: el número propuesto, ") +
                         propuesta + QStringLiteral(", no cabe en las cinco cifras del número de factura (hasta el 99999)."),
                     mb::OKOnly + mb::Exclamation, app::appTitle());
}

QString NumeracionDialogo::respuesta(const QString& numero) const
{
    if (dosPartes())
        return numero;
    // Kind 1's pattern: four digits, a fifth when there is one.
    return platform::Format(platform::Variant(platform::Val(numero)), QStringLiteral("0000"));
}

void NumeracionDialogo::mkAnyoChange()
{
    // Typing in the year updates the users' row as each character changes.
    lblAnyoUsu_->setText(mkAnyo_->Text());
}

void NumeracionDialogo::mkNumFactCliValidate(bool& cancel)
{
    platform::guarded(errorContext_.closing("MkNumFactCli_Validate"), app::appTitle(), [&] {
        // A true result from LongitudExacta cancels validation, so focus stays in the box.
        if (fgen().LongitudExacta(*mkNumFactCli_)) {
            cancel = true;
            return;
        }
        // The users' base number stays above the first invoice number.
        const double numero = platform::Val(mkNumFactCli_->Text());
        // Worked: client number 00100 and users' number 00050; 50 ≤ 100, so 101 is proposed and
        // shown as "00101". A users' number already above is kept.
        if (platform::Val(mkNumFactUsu_->Text()) <= numero)
            proponeNumero(*mkNumFactUsu_, QString::number(numero + 1, 'f', 0), TipoNumFactUsuarios != 1);
    });
}

bool NumeracionDialogo::VerificaEntradas()
{
    // The result stays false unless every check passes or when an error is caught.
    return platform::guarded(false, errorContext_.closing("VerificaEntradas"), app::appTitle(), [&](bool& result) {
        if (fgen().LongitudExacta(*mkAnyo_))
            return;
        if (fgen().LongitudExacta(*mkNumFactCli_))
            return;
        // With kind 1 the users' box is hidden and answered "-1", so its length is not checked.
        if (TipoNumFactUsuarios != 1 && fgen().LongitudExacta(*mkNumFactUsu_))
            return;
        result = true;
    });
}

void NumeracionDialogo::cmdOKClick()
{
    platform::guarded(errorContext_.closing("cmdOK_Click"), app::appTitle(), [&] {
        if (!VerificaEntradas())
            return;
        // The year is answered as typed; only the two numbers go through respuesta.
        responde(mkAnyo_->Text(), respuesta(mkNumFactCli_->Text()),
                 TipoNumFactUsuarios == 1 ? QStringLiteral("-1") : respuesta(mkNumFactUsu_->Text()));
        // Set before close so closeEvent keeps this answer instead of writing the cancel one.
        respondido_ = true;
        close();
    });
}

void NumeracionDialogo::cmdCancelClick()
{
    platform::guarded(errorContext_.closing("cmdCancel_Click"), app::appTitle(), [&] {
        const QString cancel = QStringLiteral("-1");
        // All three answers are "-1", the same as closing by the frame.
        responde(cancel, cancel, cancel);
        respondido_ = true;
        close();
    });
}

void NumeracionDialogo::responde(const QString& anyo, const QString& numero, const QString& numeroUsuario)
{
    app::Globales::AnyoFacturaSeleccionado = anyo;
    app::Globales::NumFacturaSeleccionado = numero;
    app::Globales::NumFacturaUsuarioSeleccionado = numeroUsuario;
}

void NumeracionDialogo::closeEvent(QCloseEvent* event)
{
    platform::guarded(errorContext_.closing("Form_Unload"), app::appTitle(), [&] {
        // Closed without an answer (its frame, or itself while loading): as
        // Cancel, so the caller never reads empty numbers.
        if (!respondido_) {
            const QString cancel = QStringLiteral("-1");
            responde(cancel, cancel, cancel);
            respondido_ = true;
        }
        // The inputs are cleared on every close, so the opener must set them again before the
        // dialog is shown next.
        CodContrato.clear();
        AnyoFactura.clear();
        NumFactura.clear();
        NumFacturaUsuario.clear();
        OcultarNumFactura = false;
    });
    // The close is accepted even if the guarded block reported an error.
    event->accept();
}

// QDialog::reject would hide the dialog without a close event; closing instead runs closeEvent,
// which answers "-1" and clears the inputs.
void NumeracionDialogo::reject()
{
    // Escape closes as the frame does.
    close();
}

} // namespace billing
