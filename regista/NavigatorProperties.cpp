#include "regista/NavigatorProperties.h"

#include "platform/Conversions.h"

#include <QColor>
#include <QPalette>

namespace regista {

using platform::VbError;

const QString NavigatorProperties::kAppOrigen = QStringLiteral("AppOrigen");
const QString NavigatorProperties::kCaption = QStringLiteral("Caption");
const QString NavigatorProperties::kRecordSource = QStringLiteral("RecordSource");
const QString NavigatorProperties::kBOFAction = QStringLiteral("BOFAction");
const QString NavigatorProperties::kEOFAction = QStringLiteral("EOFAction");
const QString NavigatorProperties::kConnectionString = QStringLiteral("ConnectionString");
const QString NavigatorProperties::kAllowAnadir = QStringLiteral("AllowAñadir");
const QString NavigatorProperties::kAllowDelete = QStringLiteral("AllowDelete");
const QString NavigatorProperties::kActualizar = QStringLiteral("ActualizarEnRegistroNuevo");
const QString NavigatorProperties::kCompartidoRs = QStringLiteral("CompartidoRs");
const QString NavigatorProperties::kTipoForm = QStringLiteral("TipoForm");
const QString NavigatorProperties::kDirty = QStringLiteral("Dirty");
const QString NavigatorProperties::kRecordset = QStringLiteral("Recordset");
const QString NavigatorProperties::kFrmParentEnlazado = QStringLiteral("FrmParentEnlazado");
const QString NavigatorProperties::kInitialCaption = QStringLiteral("0/0");

NavigatorProperties::NavigatorProperties(QObject& self, platform::db::RecordsetListener& listener, int buttonCount,
                                         QString appOrigen, bool actualizarEnRegistroNuevo)
    : HostedControl(self),
      buttons_(static_cast<std::size_t>(buttonCount), nullptr),
      appOrigen_(std::move(appOrigen)),
      actualizarEnRegistroNuevo_(actualizarEnRegistroNuevo),
      listener_(listener)
{
}

// ---------------------------------------------------------------------------
// Properties

void NavigatorProperties::requireRunTime() const
{
    if (!ambientUserMode())
        throw VbError(platform::vberr::ReadOnlyAtDesignTime,
                      QStringLiteral("No se puede asignar la propiedad en tiempo de diseño"));
}

QWidget* NavigatorProperties::toWindow(QObject* object) const
{
    if (!object)
        return nullptr;
    auto* window = qobject_cast<QWidget*>(object);
    if (!window)
        throw VbError(platform::vberr::TypeMismatch);
    return window;
}

void NavigatorProperties::setAppOrigen(const QString& title)
{
    appOrigen_ = title;
    PropertyChanged(kAppOrigen);
}

void NavigatorProperties::setAllowed(bool& flag, NavButton which, bool allow, const QString& key)
{
    flag = allow;
    button(which)->setVisible(allow);
    PropertyChanged(key);
}

void NavigatorProperties::setAllowAnadir(bool allow)
{
    setAllowed(allowAnadir_, NavButton::New, allow, kAllowAnadir);
}

void NavigatorProperties::setAllowDelete(bool allow)
{
    setAllowed(allowDelete_, NavButton::Del, allow, kAllowDelete);
}

void NavigatorProperties::setActualizarEnRegistroNuevo(bool value)
{
    actualizarEnRegistroNuevo_ = value;
    PropertyChanged(kActualizar);
}

QObjectList NavigatorProperties::Controls() const
{
    QObjectList list;
    list.append(picture_);
    for (QToolButton* b : buttons_)
        list.append(b);
    list.append(label_);
    return list;
}

QString NavigatorProperties::Caption() const
{
    return label_->text();
}

void NavigatorProperties::setCaption(const QString& caption)
{
    label_->setText(caption);
    PropertyChanged(kCaption);
}

void NavigatorProperties::setRecordSource(const QString& source)
{
    recordSource_ = source;
    PropertyChanged(kRecordSource);
}

void NavigatorProperties::setBOFAction(BOFActionType action)
{
    bofAction_ = action;
    PropertyChanged(kBOFAction);
}

void NavigatorProperties::setEOFAction(EOFActionType action)
{
    eofAction_ = action;
    PropertyChanged(kEOFAction);
}

void NavigatorProperties::setConnectionString(const QString& text)
{
    connectionString_ = text;
    PropertyChanged(kConnectionString);
}

void NavigatorProperties::setRecordset(RecordsetPtr recordset)
{
    requireRunTime();
    attach(recordset);
    recordsetTaken(recordset);
    PropertyChanged(kRecordset);
}

void NavigatorProperties::setCompartidoRs(bool shared)
{
    compartidoRs_ = shared;
    PropertyChanged(kCompartidoRs);
}

void NavigatorProperties::setTipoFormulario(TipoForm kind)
{
    tipoFormulario_ = kind;
    PropertyChanged(QStringLiteral("TipoFormulario"));
}

void NavigatorProperties::setFrmParent(QObject* window)
{
    requireRunTime();
    frmParent_ = toWindow(window);
    frmParentEnlazado_ = !frmParent_.isNull();
    PropertyChanged(QStringLiteral("FrmParent"));
}

bool NavigatorProperties::FrmParentEnlazado()
{
    frmParentEnlazado_ = !frmParent_.isNull();
    return frmParentEnlazado_;
}

void NavigatorProperties::setFrmParentEnlazado(bool linked)
{
    frmParentEnlazado_ = linked;
    PropertyChanged(kFrmParentEnlazado);
}

// ---------------------------------------------------------------------------
// Strip

void NavigatorProperties::enableButton(NavButton which, bool enabled)
{
    QToolButton* b = button(which);
    // Greyed with the focus on it, a button would hand the focus on to the
    // next one ("Eliminar" after "Deshacer"), where a blank acts: the strip
    // takes it, and the host puts it where the typing goes on.
    if (!enabled && picture_ && b->window()->focusWidget() == b)
        picture_->setFocus(Qt::OtherFocusReason);
    b->setEnabled(enabled);
}

bool NavigatorProperties::buttonEnabled(NavButton which) const
{
    return button(which)->isEnabled();
}

void NavigatorProperties::dressCaptionLabel(QLabel* label, QObject* filter)
{
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00)); // &H00000080&
    palette.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));     // &H00FFFFC0&
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setMouseTracking(true);
    label->installEventFilter(filter);
}

void NavigatorProperties::numberBox(const VbError& error, const QString& title, int flags)
{
    platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r') + error.description(),
                     flags, title);
}

void NavigatorProperties::updateCaptionToolTip()
{
    const QString caption = label_->text();
    if (caption.isEmpty()) {
        label_->setToolTip(QString());
        return;
    }
    const QString tip = QStringLiteral("Registro: ") + caption;
    if (label_->toolTip() != tip)
        label_->setToolTip(tip);
}

// ---------------------------------------------------------------------------
// Recordset

void NavigatorProperties::attach(RecordsetPtr recordset)
{
    detach();
    rs_ = std::move(recordset);
    if (rs_) {
        rs_->addListener(&listener_);
        listening_ = true;
    }
}

void NavigatorProperties::detach()
{
    if (rs_ && listening_)
        rs_->removeListener(&listener_);
    listening_ = false;
}

// ---------------------------------------------------------------------------
// Persistence

void NavigatorProperties::initSharedProperties(const QString& appOrigen)
{
    appOrigen_ = appOrigen;
    label_->setText(kInitialCaption);
    recordSource_.clear();
    connectionString_.clear();
    bofAction_ = adDoMoveFirst;
    eofAction_ = adDoMoveLast;
}

void NavigatorProperties::readSharedProperties(const platform::PropertyBag& bag, const QString& appOrigen)
{
    using platform::CLng;
    using platform::CStr;
    appOrigen_ = CStr(bag.ReadProperty(kAppOrigen, appOrigen));
    label_->setText(CStr(bag.ReadProperty(kCaption, kInitialCaption)));
    recordSource_ = CStr(bag.ReadProperty(kRecordSource, QString()));
    bofAction_ = static_cast<BOFActionType>(CLng(bag.ReadProperty(kBOFAction, 0)));
    eofAction_ = static_cast<EOFActionType>(CLng(bag.ReadProperty(kEOFAction, 0)));
    connectionString_ = CStr(bag.ReadProperty(kConnectionString, QString()));
}

void NavigatorProperties::writeSharedProperties(platform::PropertyBag& bag, const QString& appOrigen) const
{
    bag.WriteProperty(kAppOrigen, appOrigen_, appOrigen);
    bag.WriteProperty(kCaption, label_->text(), kInitialCaption);
    bag.WriteProperty(kRecordSource, recordSource_, QString());
    bag.WriteProperty(kBOFAction, static_cast<int>(bofAction_), 0);
    bag.WriteProperty(kEOFAction, static_cast<int>(eofAction_), 0);
    bag.WriteProperty(kConnectionString, connectionString_, QString());
}

} // namespace regista
