#include "tarvolib/frmBarraProgreso.h"

#include "tarvolib/LibraryTitle.h"

#include "platform/ErrorReport.h"
#include "platform/Twips.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/PictureBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace tarvolib {

namespace {

const QString kFormName = QStringLiteral("frmBarraProgreso");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, kFormName};

int px(int twips)
{
    return platform::twipsToPixelsX(twips);
}

int py(int twips)
{
    return platform::twipsToPixelsY(twips);
}

} // namespace

frmBarraProgreso::frmBarraProgreso(QWidget* parent)
    : QDialog(parent),
      pictureCab_(new QFrame(this)),
      lblMensaje_(new QLabel(pictureCab_)),
      pictureBarra_(new platform::controls::PictureBox(this)),
      pictureBase_(new QFrame(this)),
      cmdCancel_(new QPushButton(pictureBase_))
{
    setObjectName(kFormName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral(" Progreso del proceso..."));

    pictureCab_->setObjectName(QStringLiteral("PictureCab"));
    pictureCab_->setGeometry(0, 0, px(4995), py(990));
    pictureCab_->installEventFilter(this);
    lblMensaje_->setObjectName(QStringLiteral("lbl_mensaje"));
    lblMensaje_->setText(QStringLiteral("Mensaje..."));
    lblMensaje_->setWordWrap(true);
    lblMensaje_->setAlignment(Qt::AlignCenter);
    lblMensaje_->setGeometry(0, 0, px(4785), py(630));

    pictureBarra_->setObjectName(QStringLiteral("PictureBarra"));
    pictureBarra_->setGeometry(0, py(990), px(4995), py(315));

    pictureBase_->setObjectName(QStringLiteral("PictureBase"));
    pictureBase_->setGeometry(0, py(1350), px(4995), py(585));
    pictureBase_->installEventFilter(this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cmdCancel_->setAccessibleName(QStringLiteral("Cancelar"));
    cmdCancel_->setToolTip(QStringLiteral("Cancela la operación..."));
    cmdCancel_->setGeometry(0, py(45), px(1300), py(495));
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        platform::guarded(kErrorContext.closing("cmdCancel_Click"), libraryTitle(), [&] {
            cancelled_ = true;
            close();
        });
    });

    setFixedSize(px(4995), py(1935));
    placeMessage();
    placeCancel();
}

frmBarraProgreso::~frmBarraProgreso() = default;

void frmBarraProgreso::formLoad()
{
    platform::guarded(kErrorContext.closing("Form_Load"), libraryTitle(), [&] {
        cancelled_ = false;
        if (!Caption.isEmpty())
            setWindowTitle(Caption);
        if (!Mensaje.isEmpty())
            lblMensaje_->setText(Mensaje);
        if (AltoMensaje != 0)
            pictureCab_->resize(pictureCab_->width(), py(AltoMensaje));
        int width = this->width();
        if (AnchoFrm != 0)
            width = px(AnchoFrm);
        if (ColorBarra != -1)
            pictureBarra_->setForeColor(static_cast<std::int64_t>(ColorBarra));
        pictureBase_->setVisible(Botones);

        // The window wraps the strips that are shown.
        const int height = pictureCab_->height() + pictureBarra_->height()
            + (Botones ? pictureBase_->height() : 0) + py(80);
        setFixedSize(width, height);
        layoutStrips();
        placed_ = false;
    });
}

void frmBarraProgreso::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    // Centred on the screen (frame included) unless placed.
    const QSize frame = frameGeometry().size();
    QPoint position = pos();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        position = QPoint(area.x() + (area.width() - frame.width()) / 2,
                          area.y() + (area.height() - frame.height()) / 2);
    }
    if (TopFrm != -1)
        position.setY(py(TopFrm));
    if (LeftFrm != -1)
        position.setX(px(LeftFrm));
    move(position);
}

void frmBarraProgreso::layoutStrips()
{
    const int cab = pictureCab_->height();
    pictureCab_->setGeometry(0, 0, width(), cab);
    pictureBarra_->setGeometry(0, cab, width(), pictureBarra_->height());
    const int base = pictureBase_->height();
    pictureBase_->setGeometry(0, height() - base, width(), base);
}

void frmBarraProgreso::placeMessage()
{
    lblMensaje_->setGeometry(0, py(40), pictureCab_->width(), std::max(0, pictureCab_->height() - py(80)));
}

void frmBarraProgreso::placeCancel()
{
    cmdCancel_->move(pictureBase_->width() / 2 - cmdCancel_->width() / 2, cmdCancel_->y());
}

void frmBarraProgreso::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutStrips();
}

bool frmBarraProgreso::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == pictureCab_)
            placeMessage();
        else if (watched == pictureBase_)
            placeCancel();
    }
    return QDialog::eventFilter(watched, event);
}

void frmBarraProgreso::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    platform::guarded(kErrorContext.closing("Form_LostFocus"), libraryTitle(), [&] {
        // Another window of the program took the focus: take it back, unless
        // a modal window (a message box) is asking something.
        if (!isVisible() || isActiveWindow() || QApplication::activeModalWidget())
            return;
        QWidget* active = QApplication::activeWindow();
        if (!active || active == this)
            return;
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !QApplication::activeModalWidget())
                activateWindow();
        });
    });
}

void frmBarraProgreso::resetSettings()
{
    Caption.clear();
    Mensaje.clear();
    Botones = false;
    AltoMensaje = 0;
    AnchoFrm = 0;
    TopFrm = -1;
    LeftFrm = -1;
    ColorBarra = -1;
}

void frmBarraProgreso::closeEvent(QCloseEvent* event)
{
    platform::guarded(kErrorContext.closing("Form_Unload"), libraryTitle(), [&] { resetSettings(); });
    event->accept();
}

void frmBarraProgreso::reject()
{
    // Escape cancels only where the Cancel button is offered.
    if (!pictureBase_->isHidden())
        cmdCancel_->click();
}

} // namespace tarvolib
