#include "regista/PropertyPages.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "regista/HostContract.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace regista {

using platform::twipsToPixelsX;
using platform::twipsToPixelsY;

NavigatorPropertyPage::NavigatorPropertyPage(const QString& caption, int widthTwips, int heightTwips,
                                             std::vector<Control> controls, QStringList order, QWidget* parent)
    : QWidget(parent), caption_(caption), controls_(std::move(controls)), order_(std::move(order))
{
    setWindowTitle(caption_);
    setFixedSize(twipsToPixelsX(widthTwips), twipsToPixelsY(heightTwips));
    std::vector<const Control*> byTab;
    for (const Control& c : controls_)
        byTab.push_back(&c);
    std::sort(byTab.begin(), byTab.end(), [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
    for (const Control* c : byTab) {
        QWidget* w = nullptr;
        const QString caption = QString::fromUtf8(c->caption);
        switch (c->kind) {
        case Kind::Label: w = new QLabel(caption, this); break;
        case Kind::Text: {
            auto* edit = new QLineEdit(this);
            connect(edit, &QLineEdit::textChanged, this, [this] { setChanged(true); });
            w = edit;
            break;
        }
        case Kind::Check: {
            auto* box = new QCheckBox(caption, this);
            box->setTristate(false);
            connect(box, &QCheckBox::stateChanged, this, [this] { setChanged(true); });
            w = box;
            break;
        }
        }
        w->setObjectName(QString::fromUtf8(c->name));
        w->setGeometry(twipsToPixelsX(c->left), twipsToPixelsY(c->top), twipsToPixelsX(c->width),
                       twipsToPixelsY(c->height));
        if (!widgets_.isEmpty() && c->kind != Kind::Label) {
            for (int i = widgets_.size() - 1; i >= 0; --i) {
                if (widgets_[i]->focusPolicy() != Qt::NoFocus) {
                    QWidget::setTabOrder(widgets_[i], w);
                    break;
                }
            }
        }
        widgets_.append(w);
    }
}

void NavigatorPropertyPage::setChanged(bool changed)
{
    changed_ = changed;
    emit changedSet(changed);
}

QLineEdit* NavigatorPropertyPage::textBox(const QString& name) const
{
    return findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly);
}

QCheckBox* NavigatorPropertyPage::checkBox(const QString& name) const
{
    return findChild<QCheckBox*>(name, Qt::FindDirectChildrenOnly);
}

QList<QWidget*> NavigatorPropertyPage::tabOrder() const
{
    return widgets_;
}

QObject& NavigatorPropertyPage::firstSelected() const
{
    if (selected_.isEmpty() || !selected_.first())
        throw platform::VbError(platform::vberr::SubscriptOutOfRange);
    return *selected_.first();
}

const NavigatorPropertyPage::Control* NavigatorPropertyPage::controlFor(const QString& property) const
{
    for (const Control& c : controls_)
        if (c.property && QString::fromUtf8(c.property) == property)
            return &c;
    return nullptr;
}

void NavigatorPropertyPage::SelectionChanged()
{
    QObject& target = firstSelected();
    for (const QString& property : order_) {
        const Control* c = controlFor(property);
        const QString name = QString::fromUtf8(c->name);
        const QVariant value = getMember(target, property);
        if (c->kind == Kind::Check) {
            // True is all bits set: masked with 1, ticked.
            const int bits = value.toBool() ? -1 : 0;
            checkBox(name)->setCheckState((bits & 1) ? Qt::Checked : Qt::Unchecked);
        } else {
            textBox(name)->setText(value.toString());
        }
    }
}

void NavigatorPropertyPage::ApplyChanges()
{
    QObject& target = firstSelected();
    for (const QString& property : order_) {
        const Control* c = controlFor(property);
        const QString name = QString::fromUtf8(c->name);
        if (c->kind == Kind::Check)
            setMember(target, property, checkBox(name)->checkState() == Qt::Checked);
        else
            setMember(target, property, textBox(name)->text());
    }
}

// ---------------------------------------------------------------------------

namespace {

using K = NavigatorPropertyPage::Kind;

std::vector<NavigatorPropertyPage::Control> reg1Controls()
{
    return {
        {"lblAppOrigen", K::Label, "AppOrigen:", 90, 120, 2700, 240, 0, nullptr},
        {"txtAppOrigen", K::Text, "", 90, 370, 2700, 330, 1, "AppOrigen"},
        {"chkAllowBuscar", K::Check, "AllowBuscar", 90, 770, 2700, 285, 2, "AllowBuscar"},
        {"chkAllowAñadir", K::Check, "AllowAñadir", 90, 1123, 2700, 285, 3, "AllowAñadir"},
        {"chkAllowDelete", K::Check, "AllowDelete", 90, 1476, 2700, 285, 4, "AllowDelete"},
        {"chkAllowPrint", K::Check, "AllowPrint", 90, 1830, 2700, 285, 5, "AllowPrint"},
        {"chkActualizarEnRegistroNuevo", K::Check, "ActualizarEnRegistroNuevo", 90, 2250, 2700, 285, 6,
         "ActualizarEnRegistroNuevo"},
        {"lblCaption", K::Label, "Caption:", 3000, 120, 2700, 240, 7, nullptr},
        {"txtCaption", K::Text, "", 3000, 375, 2700, 330, 8, "Caption"},
        {"lblRecordSource", K::Label, "RecordSource:", 3000, 780, 2700, 240, 9, nullptr},
        {"txtRecordSource", K::Text, "", 3000, 1020, 2700, 330, 10, "RecordSource"},
        {"lblConnectionString", K::Label, "ConnectionString:", 3000, 1425, 2700, 240, 11, nullptr},
        {"txtConnectionString", K::Text, "", 3000, 1680, 2700, 330, 12, "ConnectionString"},
        {"chkCompartidoRs", K::Check, "CompartidoRs", 90, 2580, 2700, 285, 13, "CompartidoRs"},
        {"chkFrmParentEnlazado", K::Check, "FrmParentEnlazado", 5910, 120, 2700, 285, 14, "FrmParentEnlazado"},
        {"chkFrmBusquedaEnlazado", K::Check, "FrmBusquedaEnlazado", 5910, 770, 2700, 285, 15,
         "FrmBusquedaEnlazado"},
    };
}

std::vector<NavigatorPropertyPage::Control> reg2Controls()
{
    return {
        {"lblAppOrigen", K::Label, "Aplicción de Origen:", 90, 120, 2700, 240, 0, nullptr},
        {"txtAppOrigen", K::Text, "", 90, 370, 2700, 330, 1, "AppOrigen"},
        {"chkAllowAñadir", K::Check, "AllowAñadir", 90, 810, 2700, 285, 2, "AllowAñadir"},
        {"chkAllowDelete", K::Check, "AllowDelete", 90, 1200, 2700, 285, 3, "AllowDelete"},
        {"chkActualizarEnRegistroNuevo", K::Check, "Actualizar En Registro Nuevo", 90, 1575, 2700, 285, 4,
         "ActualizarEnRegistroNuevo"},
        {"lblCaption", K::Label, "Caption:", 3000, 210, 2700, 240, 5, nullptr},
        {"txtCaption", K::Text, "", 3000, 465, 2700, 330, 6, "Caption"},
        {"lblRecordSource", K::Label, "RecordSource:", 3000, 870, 2700, 240, 7, nullptr},
        {"txtRecordSource", K::Text, "", 3000, 1110, 2700, 330, 8, "RecordSource"},
        {"lblConnectionString", K::Label, "ConnectionString:", 3000, 1515, 2700, 240, 9, nullptr},
        {"txtConnectionString", K::Text, "", 3000, 1770, 2700, 330, 10, "ConnectionString"},
        {"chkCompartidoRs", K::Check, "Rs Compartido", 90, 1905, 2700, 285, 11, "CompartidoRs"},
        {"chkFrmParentEnlazado", K::Check, "FrmParentEnlazado", 5910, 120, 2700, 285, 12, "FrmParentEnlazado"},
        // The grid navigator has no search window: this box edits nothing.
        {"chkFrmBusquedaEnlazado", K::Check, "FrmBusquedaEnlazado", 5910, 770, 2700, 285, 13, nullptr},
        {"chkDataGridEnlazado", K::Check, "DataGridEnlazado", 75, 2325, 2700, 285, 14, "DataGridEnlazado"},
        {"chkDataControlADOEnlazado", K::Check, "DataControlADOEnlazado", 75, 2640, 2700, 285, 15,
         "DataControlADOEnlazado"},
    };
}

} // namespace

RgtReg1_PropyPage1::RgtReg1_PropyPage1(QWidget* parent)
    : NavigatorPropertyPage(QStringLiteral("Página de Propiedades Regista1"), 5925, 3135, reg1Controls(),
                            {QStringLiteral("FrmBusquedaEnlazado"), QStringLiteral("FrmParentEnlazado"),
                             QStringLiteral("CompartidoRs"), QStringLiteral("ConnectionString"),
                             QStringLiteral("RecordSource"), QStringLiteral("Caption"),
                             QStringLiteral("ActualizarEnRegistroNuevo"), QStringLiteral("AllowPrint"),
                             QStringLiteral("AllowDelete"), QStringLiteral("AllowAñadir"),
                             QStringLiteral("AllowBuscar"), QStringLiteral("AppOrigen")},
                            parent)
{
    setObjectName(QStringLiteral("RgtReg1_PropyPage1"));
}

RgtReg2_PropyPage1::RgtReg2_PropyPage1(QWidget* parent)
    : NavigatorPropertyPage(QStringLiteral("Página de Propiedades Regista2"), 5925, 3495, reg2Controls(),
                            {QStringLiteral("DataGridEnlazado"), QStringLiteral("DataControlADOEnlazado"),
                             QStringLiteral("FrmParentEnlazado"), QStringLiteral("CompartidoRs"),
                             QStringLiteral("ConnectionString"), QStringLiteral("RecordSource"),
                             QStringLiteral("Caption"), QStringLiteral("ActualizarEnRegistroNuevo"),
                             QStringLiteral("AllowDelete"), QStringLiteral("AllowAñadir"),
                             QStringLiteral("AppOrigen")},
                            parent)
{
    setObjectName(QStringLiteral("RgtReg2_PropyPage1"));
}

// ---------------------------------------------------------------------------

PropertyPageFrame::PropertyPageFrame(NavigatorPropertyPage* page, QWidget* parent) : QDialog(parent), page_(page)
{
    setWindowTitle(page_->Caption());
    auto* layout = new QVBoxLayout(this);
    page_->setParent(this);
    layout->addWidget(page_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    apply_ = new QPushButton(QStringLiteral("Aplicar"), this);
    apply_->setEnabled(false);
    buttons->addWidget(apply_);
    layout->addLayout(buttons);
    connect(page_, &NavigatorPropertyPage::changedSet, apply_, &QPushButton::setEnabled);
    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
}

bool PropertyPageFrame::guarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& failure) {
        const platform::VbError error = platform::asVbError(failure);
        platform::MsgBox(error.description(), platform::mb::Critical, page_->Caption());
        return false;
    }
}

bool PropertyPageFrame::select(const QList<QObject*>& controls)
{
    page_->setSelectedControls(controls);
    const bool ok = guarded([&] { page_->SelectionChanged(); });
    page_->setChanged(false);
    return ok;
}

bool PropertyPageFrame::apply()
{
    const bool ok = guarded([&] { page_->ApplyChanges(); });
    if (ok)
        page_->setChanged(false);
    return ok;
}

} // namespace regista
