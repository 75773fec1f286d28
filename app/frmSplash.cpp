/*
 * Shows the start-up splash: a framed window with a painted logo, the program title, its version
 * and a welcome line. The constructor builds the layout and paints the logo; formLoad fills in the
 * title and version; the event filter closes the window on a click on any of its parts.
 */
#include "app/frmSplash.h"

#include "app/AppTitle.h"
#include "app/Globales.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace app {

namespace {

// The program's logo: a blue tile with a white "T" over a receipt's lines.
QPixmap logoPicture()
{
    // Painted on a transparent pixmap, so the rounded tile's corners show what lies behind the
    // label.
    QPixmap picture(96, 96);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 96);
    fill.setColorAt(0, QColor(0x2f, 0x6f, 0xb5));
    fill.setColorAt(1, QColor(0x17, 0x3f, 0x73));
    painter.setBrush(fill);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 92, 92), 14, 14);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 3));
    // Three faint lines, at y = 62, 72 and 82, under the letter.
    for (int y = 62; y <= 82; y += 10)
        painter.drawLine(18, y, 78, y);
    QFont font(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The letter is centred in the upper 60 pixels, above the lines.
    painter.drawText(QRectF(0, 4, 96, 60), Qt::AlignCenter, QStringLiteral("T"));
    return picture;
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      frame_(new QFrame(this)),
      logo_(new QLabel(frame_)),
      product_(new QLabel(frame_)),
      version_(new QLabel(frame_)),
      welcome_(new QLabel(QStringLiteral("Bienvenido al programa de gestión de Facturación y Recibos Bancarios"),
                          frame_))
{
    setObjectName(QStringLiteral("frmSplash"));
    frame_->setObjectName(QStringLiteral("fraMainFrame"));
    frame_->setFrameShape(QFrame::Box);
    frame_->setLineWidth(2);
    logo_->setObjectName(QStringLiteral("picLogo"));
    logo_->setPixmap(logoPicture());
    product_->setObjectName(QStringLiteral("lblProductName"));
    QFont title = product_->font();
    title.setPointSize(20);
    title.setBold(true);
    product_->setFont(title);
    version_->setObjectName(QStringLiteral("lblVersion"));
    QFont versionFont = version_->font();
    versionFont.setPointSize(11);
    version_->setFont(versionFont);
    welcome_->setObjectName(QStringLiteral("lblBienvenida"));
    welcome_->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(product_);
    texts->addWidget(version_);
    texts->addStretch();
    texts->addWidget(welcome_);
    auto* inside = new QHBoxLayout(frame_);
    inside->setContentsMargins(24, 24, 24, 24);
    inside->setSpacing(24);
    inside->addWidget(logo_, 0, Qt::AlignTop);
    inside->addLayout(texts, 1);
    auto* outside = new QVBoxLayout(this);
    outside->setContentsMargins(0, 0, 0, 0);
    outside->addWidget(frame_);
    // With zero outer margins the frame fills the window, so the filtered parts cover all of it.
    resize(520, 220);

    // Clicks on the frame and on what it holds close the window.
    for (QWidget* part : {static_cast<QWidget*>(frame_), static_cast<QWidget*>(logo_),
                          static_cast<QWidget*>(product_), static_cast<QWidget*>(version_),
                          static_cast<QWidget*>(welcome_)})
        part->installEventFilter(this);
}

frmSplash::~frmSplash() = default;

// The title and the version are filled in at load, not by the constructor.
void frmSplash::formLoad()
{
    product_->setText(appTitle());
    version_->setText(QStringLiteral("Versión ") + Globales::VersionAplicacion());
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse release on any watched part unloads the form and is consumed; every other event goes
    // on to the base filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        platform::unloadForm(this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
