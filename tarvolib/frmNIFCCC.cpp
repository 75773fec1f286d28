#include "tarvolib/frmNIFCCC.h"

#include "tarvolib/LibraryTitle.h"
#include "tarvolib/clsFGen.h"

#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/controls/MaskedEdit.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tarvolib {

using platform::controls::MaskedEdit;
namespace mb = platform::mb;

namespace {

const QString kFormName = QStringLiteral("frmNIFCCC");
const QString kMissingTitle = QStringLiteral("Dato incorrecto o falta");
constexpr int kNifLength = 9;
constexpr int kCccLength = 20;

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, kFormName};

// An OK or NO mark: the word on a coloured round badge.
QLabel* mark(QWidget* parent, const QString& name, const QString& word, const QColor& colour)
{
    QPixmap picture(34, 22);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(picture.rect(), 6, 6);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(picture.rect(), Qt::AlignCenter, word);
    }
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(picture);
    label->setToolTip(word);
    label->setVisible(false);
    return label;
}

// Shows a mark when it is hidden and hides it when shown, touching it only
// when its state differs.
void showMark(QLabel* label, bool visible)
{
    if (label->isVisibleTo(label->parentWidget()) != visible)
        label->setVisible(visible);
}

} // namespace

frmNIFCCC::frmNIFCCC(QWidget* parent) : QDialog(parent)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Verificador de NIF/NIE y Cuentas Bancarias"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Picture1"));
    auto* headerLayout = new QHBoxLayout(header);
    lblMensaje_ = new QLabel(QStringLiteral("Utilidad para verificar NIF/NIE y Código de Cuenta Bancaria"), header);
    lblMensaje_->setObjectName(QStringLiteral("lbl_mensaje"));
    lblMensaje_->setWordWrap(true);
    headerLayout->addWidget(lblMensaje_);
    layout->addWidget(header);

    frameNif_ = new QGroupBox(QStringLiteral("N.I.F./N.I.E."), this);
    frameNif_->setObjectName(QStringLiteral("frameNIF"));
    auto* nifLayout = new QHBoxLayout(frameNif_);
    mkNif_ = new MaskedEdit(frameNif_);
    mkNif_->setObjectName(QStringLiteral("MkNIF"));
    mkNif_->setMask(QStringLiteral(">A#######A"));
    mkNif_->setPromptChar(QLatin1Char('_'));
    mkNif_->setToolTip(QStringLiteral("NIF, NIE o CIF a verificar"));
    imgNifOk_ = mark(frameNif_, QStringLiteral("img_nifok"), QStringLiteral("OK"), QColor(0, 128, 0));
    imgNifNo_ = mark(frameNif_, QStringLiteral("img_nifno"), QStringLiteral("NO"), QColor(192, 0, 0));
    copyNif_ = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QString(), frameNif_);
    copyNif_->setObjectName(QStringLiteral("cmd_copiaNIF"));
    copyNif_->setToolTip(QStringLiteral("Copiar"));
    nifLayout->addWidget(mkNif_, 1);
    nifLayout->addWidget(imgNifOk_);
    nifLayout->addWidget(imgNifNo_);
    nifLayout->addWidget(copyNif_);
    layout->addWidget(frameNif_);

    frameCcc_ = new QGroupBox(QStringLiteral("Código de Cuenta Bancaria"), this);
    frameCcc_->setObjectName(QStringLiteral("frameCCC"));
    auto* cccLayout = new QHBoxLayout(frameCcc_);
    mkCcc_ = new MaskedEdit(frameCcc_);
    mkCcc_->setObjectName(QStringLiteral("MkCCC"));
    mkCcc_->setMask(QStringLiteral("####\\ ####\\ ##\\ ##########"));
    mkCcc_->setPromptChar(QLatin1Char('_'));
    mkCcc_->setToolTip(QStringLiteral("Código de la Cuenta Bancaria a verificar"));
    imgCccOk_ = mark(frameCcc_, QStringLiteral("img_cccok"), QStringLiteral("OK"), QColor(0, 128, 0));
    imgCccNo_ = mark(frameCcc_, QStringLiteral("img_cccno"), QStringLiteral("NO"), QColor(192, 0, 0));
    copyCcc_ = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QString(), frameCcc_);
    copyCcc_->setObjectName(QStringLiteral("cmd_copiaCCC"));
    copyCcc_->setToolTip(QStringLiteral("Copiar"));
    cccLayout->addWidget(mkCcc_, 1);
    cccLayout->addWidget(imgCccOk_);
    cccLayout->addWidget(imgCccNo_);
    cccLayout->addWidget(copyCcc_);
    layout->addWidget(frameCcc_);

    ok_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    ok_->setAccessibleName(QStringLiteral("Aceptar"));
    ok_->setAutoDefault(false);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(mkNif_, &MaskedEdit::Change, this, &frmNIFCCC::nifChanged);
    connect(mkNif_, &MaskedEdit::Validate, this, &frmNIFCCC::nifValidate);
    connect(mkNif_, &MaskedEdit::LostFocus, this, &frmNIFCCC::nifLostFocus);
    connect(mkCcc_, &MaskedEdit::Change, this, &frmNIFCCC::cccChanged);
    connect(mkCcc_, &MaskedEdit::Validate, this, &frmNIFCCC::cccValidate);
    connect(mkCcc_, &MaskedEdit::LostFocus, this, &frmNIFCCC::cccLostFocus);
    connect(copyNif_, &QPushButton::clicked, this, &frmNIFCCC::copyNif);
    connect(copyCcc_, &QPushButton::clicked, this, &frmNIFCCC::copyCcc);
    connect(ok_, &QPushButton::clicked, this, [this] { close(); });
}

frmNIFCCC::~frmNIFCCC() = default;

clsFGen& frmNIFCCC::gen()
{
    if (!gen_)
        gen_ = std::make_unique<clsFGen>();
    return *gen_;
}

void frmNIFCCC::formLoad()
{
    platform::guarded(kErrorContext.closing("Form_Load"), libraryTitle(), [&] {
        nifValid_ = false;
        cccVerified_ = false;
        cccValid_ = false;
        mkNif_->setText(QString());
        mkCcc_->setText(QString());
        showMark(imgNifOk_, false);
        showMark(imgNifNo_, false);
        showMark(imgCccOk_, false);
        showMark(imgCccNo_, false);
        gen().setAppOrigen(Titulo);
    });
}

void frmNIFCCC::nif_ok_no(bool Estado)
{
    showMark(imgNifOk_, Estado);
    showMark(imgNifNo_, !Estado);
}

void frmNIFCCC::ccc_ok_no(bool Estado)
{
    showMark(imgCccOk_, Estado);
    showMark(imgCccNo_, !Estado);
}

void frmNIFCCC::nifChanged()
{
    platform::guarded(kErrorContext.closing("MkNIF_Change"), libraryTitle(), [&] {
        nifValid_ = false;
        nif_ok_no(false);
    });
}

void frmNIFCCC::nifValidate(bool& cancel)
{
    platform::guarded(kErrorContext.closing("MkNIF_Validate"), libraryTitle(), [&] {
        mkNif_->setToolTip(QString());
        const QString value = mkNif_->ClipText();
        if (value.size() == kNifLength) {
            const QString checked = gen().Verifica_NIF(value, true);
            mkNif_->setText(checked);
            nifValid_ = !checked.isEmpty();
            nif_ok_no(nifValid_);
            mkNif_->setToolTip(gen().DescripNIFCIF(mkNif_->ClipText().left(1)));
        } else if (!value.isEmpty()) {
            showMark(imgNifOk_, false);
            showMark(imgNifNo_, false);
            cancel = true;
        } else {
            showMark(imgNifOk_, false);
            showMark(imgNifNo_, false);
        }
    });
}

void frmNIFCCC::nifLostFocus()
{
    platform::guarded(kErrorContext.closing("MkNIF_LostFocus"), libraryTitle(), [&] {
        if (gen().LongitudExacta(*mkNif_, true, 0))
            mkNif_->SetFocus();
    });
}

void frmNIFCCC::cccChanged()
{
    platform::guarded(kErrorContext.closing("MkCCC_Change"), libraryTitle(), [&] {
        cccVerified_ = false;
        cccValid_ = false;
        ccc_ok_no(false);
    });
}

void frmNIFCCC::cccValidate(bool& cancel)
{
    platform::guarded(kErrorContext.closing("MkCCC_Validate"), libraryTitle(), [&] {
        if (cccVerified_)
            return;
        const QString value = mkCcc_->ClipText();
        if (value.size() == kCccLength) {
            cccValid_ = gen().Verifica_CC(value, false, true);
            cccVerified_ = true;
            ccc_ok_no(cccValid_);
        } else if (!value.isEmpty()) {
            cccVerified_ = false;
            showMark(imgCccOk_, false);
            showMark(imgCccNo_, false);
            cancel = true;
        } else {
            showMark(imgCccOk_, false);
            showMark(imgCccNo_, false);
        }
    });
}

void frmNIFCCC::cccLostFocus()
{
    platform::guarded(kErrorContext.closing("MkCCC_LostFocus"), libraryTitle(), [&] {
        // The value leaves out the mask's three blanks.
        const auto blanks = static_cast<std::int16_t>(mkCcc_->editMask().literalCount());
        if (gen().LongitudExacta(*mkCcc_, true, blanks))
            mkCcc_->SetFocus();
    });
}

void frmNIFCCC::copyNif()
{
    platform::guarded(kErrorContext.closing("cmd_copiaNIF_Click"), libraryTitle(), [&] {
        mkNif_->SetFocus();
        mkNif_->setSelection(0, 10);
        const QString text = mkNif_->ClipText();
        QGuiApplication::clipboard()->setText(text);
        if (text.size() != kNifLength) {
            platform::MsgBox(QStringLiteral("Escriba el NIF"), mb::Information + mb::OKOnly, kMissingTitle);
            mkNif_->SetFocus();
        }
    });
}

void frmNIFCCC::copyCcc()
{
    platform::guarded(kErrorContext.closing("cmd_copiaCCC_Click"), libraryTitle(), [&] {
        mkCcc_->SetFocus();
        mkCcc_->setSelection(0, 23);
        const QString text = mkCcc_->ClipText();
        QGuiApplication::clipboard()->setText(text);
        if (text.size() != kCccLength) {
            platform::MsgBox(QStringLiteral("Escriba el Código de la Cuenta Bancaria (20 dígitos)"),
                             mb::Information + mb::OKOnly, kMissingTitle);
            mkCcc_->SetFocus();
        }
    });
}

void frmNIFCCC::closeEvent(QCloseEvent* event)
{
    gen_.reset();
    event->accept();
}

void frmNIFCCC::reject()
{
    close();
}

} // namespace tarvolib
