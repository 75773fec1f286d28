#include "tarvolib/frmFECHA1.h"

#include "tarvolib/LibraryTitle.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/RefusedLeave.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace tarvolib {

namespace mb = platform::mb;
using platform::Variant;

namespace {

const QString kFormName = QStringLiteral("frmFECHA1");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, kFormName};

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(platform::twipsToPixelsX(left), platform::twipsToPixelsY(top), platform::twipsToPixelsX(width),
                 platform::twipsToPixelsY(height));
}

} // namespace

frmFECHA1::frmFECHA1(QWidget* parent)
    : QDialog(parent),
      lblMensaje_(new QLabel(QStringLiteral("Escriba una fecha..."), this)),
      lblFecha_(new QLabel(QStringLiteral("Fecha:"), this)),
      picker_(new platform::controls::DatePicker(this)),
      ok_(new QPushButton(this))
{
    setObjectName(kFormName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Escriba una fecha..."));

    lblMensaje_->setObjectName(QStringLiteral("lbl_mensaje"));
    lblMensaje_->setWordWrap(true);
    lblMensaje_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMensaje_->setGeometry(twipsRect(135, 90, 3180, 615));

    lblFecha_->setObjectName(QStringLiteral("lbl_fecha"));
    lblFecha_->setGeometry(twipsRect(270, 870, 720, 285));

    picker_->setObjectName(QStringLiteral("DTP_FECHA"));
    picker_->setCustomFormat(QStringLiteral("dd/MM/yyyy"));
    picker_->setAllowEmpty(true);
    picker_->setNoneCaption(QStringLiteral("Ninguna"));
    picker_->setTodayCaption(QStringLiteral("Hoy"));
    picker_->setCalendarFont(QFont(QStringLiteral("Tahoma")));
    picker_->setGeometry(twipsRect(1065, 825, 1935, 315));

    ok_->setObjectName(QStringLiteral("cmdOK"));
    ok_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok_->setAccessibleName(QStringLiteral("Aceptar"));
    ok_->setGeometry(twipsRect(1042, 1335, 1300, 495));
    ok_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &frmFECHA1::okClicked);

    setFixedSize(platform::twipsToPixelsX(3435), platform::twipsToPixelsY(1950));
}

frmFECHA1::~frmFECHA1() = default;

void frmFECHA1::formLoad()
{
    platform::guarded(kErrorContext.closing("Form_Load"), libraryTitle(), [&] {
        FechaElegida = platform::DateValue();
        Confirmada = false;
        picker_->setValue(Variant(platform::Format(Variant(platform::Date()), QStringLiteral("dd/mm/yyyy"))));
    });
}

bool frmFECHA1::FechaOk() const
{
    return platform::guarded(false, kErrorContext.closing("FechaOk"), libraryTitle(), [&](bool& result) {
        const Variant value = picker_->Value();
        result = !value.isNull() && !value.isEmpty() && platform::IsDate(value);
    });
}

void frmFECHA1::okClicked()
{
    // The date typed was refused on its way here, in its own box.
    if (platform::controls::takeRefusedLeave(ok_))
        return;
    platform::guarded(kErrorContext.closing("cmdOK_Click"), libraryTitle(), [&] {
        if (FechaOk()) {
            FechaElegida = platform::CDate(picker_->Value());
            Confirmada = true;
            close();
            return;
        }
        platform::MsgBox(QStringLiteral("Por favor, escriba una fecha correctamente"), mb::Exclamation + mb::OKOnly,
                         libraryTitle());
        picker_->SetFocus();
    });
}

void frmFECHA1::closeEvent(QCloseEvent* event)
{
    // Closed as a window, not through QDialog's reject (which would call
    // back here).
    event->accept();
}

void frmFECHA1::reject()
{
    close();
}

} // namespace tarvolib
