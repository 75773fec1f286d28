#include "tarvolib/frmDialogo.h"

#include "tarvolib/LibraryTitle.h"

#include "platform/ErrorReport.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace tarvolib {

namespace {

const QString kFormName = QStringLiteral("frmDialogo");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, kFormName};

int px(int twips)
{
    return platform::twipsToPixelsX(twips);
}

int py(int twips)
{
    return platform::twipsToPixelsY(twips);
}

// Texts keep the run time's CR LF (or lone CR) line breaks.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

frmDialogo::frmDialogo(QWidget* parent)
    : QDialog(parent),
      txtMensaje_(new QPlainTextEdit(this)),
      pictureBase_(new QWidget(this)),
      okButton_(new QPushButton(pictureBase_))
{
    setObjectName(kFormName);
    setSizeGripEnabled(false);

    txtMensaje_->setObjectName(QStringLiteral("TxtMensaje"));
    txtMensaje_->setReadOnly(true);
    txtMensaje_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtMensaje_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMensaje_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    txtMensaje_->setFont(courier);
    txtMensaje_->setGeometry(0, 0, px(6975), py(3525));

    pictureBase_->setObjectName(QStringLiteral("PictureBase"));
    pictureBase_->setGeometry(0, py(3585), px(6960), py(540));
    pictureBase_->installEventFilter(this);

    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    okButton_->setAccessibleName(QStringLiteral("Aceptar"));
    okButton_->setGeometry(px(2830), py(15), px(1300), py(495));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this,
            [this] { platform::guarded(kErrorContext.closing("OKButton_Click"), libraryTitle(), [&] { close(); }); });

    resize(px(6960), py(4125));
}

frmDialogo::~frmDialogo() = default;

void frmDialogo::formLoad()
{
    platform::guarded(kErrorContext.closing("Form_Load"), libraryTitle(), [&] {
        if (Titulo.isEmpty())
            Titulo = QStringLiteral("Información");
        setWindowTitle(Titulo);
        QFont font = txtMensaje_->font();
        if (FuenteTT) {
            font.setFamily(QStringLiteral("MS Sans Serif"));
            font.setStyleHint(QFont::SansSerif);
        } else {
            font.setFamily(QStringLiteral("Courier"));
            font.setStyleHint(QFont::TypeWriter);
        }
        font.setFixedPitch(!FuenteTT);
        txtMensaje_->setFont(font);
        txtMensaje_->setPlainText(withLineFeeds(Mensaje));
    });
}

void frmDialogo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    platform::guarded(kErrorContext.closing("Form_Resize"), libraryTitle(), [&] {
        // The strip keeps to the bottom edge at its own height.
        const int stripHeight = pictureBase_->height();
        pictureBase_->setGeometry(0, height() - stripHeight, width(), stripHeight);
        txtMensaje_->move(0, 0);
        txtMensaje_->resize(width(), std::max(0, height() - stripHeight));
    });
}

bool frmDialogo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pictureBase_ && event->type() == QEvent::Resize)
        placeOkButton();
    return QDialog::eventFilter(watched, event);
}

void frmDialogo::placeOkButton()
{
    const int left = pictureBase_->width() / 2 - okButton_->width() / 2;
    okButton_->move(std::max(0, left), okButton_->y());
}

void frmDialogo::closeEvent(QCloseEvent* event)
{
    platform::guarded(kErrorContext.closing("Form_Unload"), libraryTitle(), [&] {
        Abierto = false;
        Titulo.clear();
        Mensaje.clear();
        FuenteTT = false;
    });
    // Closed as a window, not through QDialog's reject (which would call
    // back here).
    event->accept();
}

void frmDialogo::reject()
{
    close();
}

} // namespace tarvolib
