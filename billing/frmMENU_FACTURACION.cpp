#include "billing/frmMENU_FACTURACION.h"

#include "billing/frmGENERACIONFACTURAS.h"

#include "app/AppTitle.h"

#include "platform/ErrorReport.h"
#include "platform/FormFactory.h"
#include "platform/VbError.h"
#include "shell/VentanasPorNombre.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace billing {

namespace {

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmMENU_FACTURACION")};

} // namespace

frmMENU_FACTURACION::frmMENU_FACTURACION(QWidget* parent)
    : QDialog(parent),
      label1_(new QLabel(QStringLiteral("Menú de Facturación"), this)),
      image1_(new QLabel(this)),
      cmdGenerar_(new QPushButton(QStringLiteral("Generar Facturación Nueva"), this)),
      cmdEditar_(new QPushButton(QStringLiteral("Editar Facturación Existente"), this)),
      cmdClose_(new QPushButton(this))
{
    setWindowTitle(QStringLiteral(" Menú de Facturación"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    QFont big = label1_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    label1_->setFont(big);
    image1_->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));

    cmdGenerar_->setObjectName(QStringLiteral("CmdGenerar"));
    cmdEditar_->setObjectName(QStringLiteral("cmdEditar"));
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdClose_->setToolTip(QStringLiteral("Cerrar"));
    for (QPushButton* button : {cmdGenerar_, cmdEditar_})
        button->setMinimumHeight(36);

    auto* header = new QHBoxLayout;
    header->addWidget(image1_);
    header->addWidget(label1_, 1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addSpacing(8);
    layout->addWidget(cmdGenerar_);
    layout->addWidget(cmdEditar_);
    layout->addSpacing(8);
    layout->addLayout(closeRow);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border

    connect(cmdGenerar_, &QPushButton::clicked, this, &frmMENU_FACTURACION::CmdGenerar_Click);
    connect(cmdEditar_, &QPushButton::clicked, this, &frmMENU_FACTURACION::CmdEditar_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &frmMENU_FACTURACION::cmdClose_Click);
}

frmMENU_FACTURACION::~frmMENU_FACTURACION() = default;

void frmMENU_FACTURACION::CmdGenerar_Click()
{
    platform::guarded(kErrorContext.closing("CmdGenerar_Click"), app::appTitle(), [&] {
        hide();
        frmGENERACIONFACTURAS& generation = platform::form<frmGENERACIONFACTURAS>();
        generation.hide();
        platform::showModal(generation, this);
        platform::unloadForm(this);
    });
}

void frmMENU_FACTURACION::CmdEditar_Click()
{
    platform::guarded(kErrorContext.closing("CmdEditar_Click"), app::appTitle(), [&] {
        // Without the list the menu stays up, so nothing is left hidden.
        QWidget* list = shell::ventanaPorNombre(QStringLiteral("frmFACTURACION_LISTA"));
        if (!list)
            return;
        hide();
        list->hide();
        platform::showModal(*list);
        platform::unloadForm(this);
    });
}

void frmMENU_FACTURACION::cmdClose_Click()
{
    platform::guarded(kErrorContext.closing("cmdClose_Click"), app::appTitle(), [&] { platform::unloadForm(this); });
}

} // namespace billing
