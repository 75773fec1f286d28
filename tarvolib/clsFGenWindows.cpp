// clsFGen: the progress window, the wait and the checker window.

#include "tarvolib/clsFGen.h"

#include "tarvolib/LibraryTitle.h"
#include "tarvolib/frmBarraProgreso.h"
#include "tarvolib/frmNIFCCC.h"

#include "platform/Clock.h"
#include "platform/DateFunctions.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/Forms.h"
#include "platform/WaitCursor.h"
#include "platform/controls/PictureBox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

namespace tarvolib {

using platform::Variant;

namespace {

const QString kClassName = QStringLiteral("clsFGen");

const platform::ErrorContext kErrorContext{platform::OwnerKind::ClassModule, kClassName};

} // namespace

frmBarraProgreso* clsFGen::progressWindow() const
{
    return progress_.data();
}

void clsFGen::BarraProgresoInicia(const QString& strCaption, const QString& strMensaje, bool boBotones,
                                  std::int32_t lgAltoMensaje, std::int32_t lgAnchoFrm, std::int32_t lgTopFrm,
                                  std::int32_t lgLeftFrm, std::int32_t lgForeColor)
{
    platform::guarded(kErrorContext.closing("BarraProgresoInicia"), libraryTitle(), [&] {
        // One window per object: one left open is closed first.
        if (progress_)
            progress_->close();
        progress_ = new frmBarraProgreso;
        lastProgressPaint_.invalidate();
        lastProgressPercent_ = -1;
        frmBarraProgreso& window = *progress_;
        window.Caption = strCaption;
        window.Mensaje = strMensaje;
        window.Botones = boBotones;
        if (lgAltoMensaje > 0)
            window.AltoMensaje = lgAltoMensaje;
        if (lgAnchoFrm > 0)
            window.AnchoFrm = lgAnchoFrm;
        window.TopFrm = lgTopFrm;
        window.LeftFrm = lgLeftFrm;
        window.ColorBarra = lgForeColor;
        // Modeless and without owner; shown also while a modal window is up.
        if (!platform::loadForm(window))
            return;
        window.show();
        window.raise();
        window.activateWindow();
    });
}

void clsFGen::BarraProgresoFinaliza()
{
    platform::guarded(kErrorContext.closing("BarraProgresoFinaliza"), libraryTitle(), [&] {
        if (progress_)
            progress_->close();
        progress_ = nullptr;
    });
}

void clsFGen::BarraProgresoActualiza(std::int32_t Porcentaje, const QString& strMensaje)
{
    platform::guarded(kErrorContext.closing("BarraProgresoActualiza"), libraryTitle(), [&] {
        // A window closed meanwhile (cancelled) is not brought back.
        if (!progress_)
            return;
        frmBarraProgreso& window = *progress_;
        if (!window.isActiveWindow())
            window.activateWindow();
        if (window.lbl_mensaje()->text() != strMensaje)
            window.lbl_mensaje()->setText(strMensaje);
        // Only this class draws into the bar: the same percentage is there.
        if (Porcentaje != lastProgressPercent_) {
            BarraProgreso(*window.PictureBarra(), Porcentaje);
            lastProgressPercent_ = Porcentaje;
        }
        // Painted at once, so a step shows before the work it announces; in
        // a tight loop at most every 40 ms, the rest when events run.
        if (!lastProgressPaint_.isValid() || lastProgressPaint_.elapsed() >= 40) {
            window.repaint();
            lastProgressPaint_.start();
        } else {
            window.update();
        }
    });
}

void clsFGen::BarraProgreso(platform::controls::PictureBox& Picture, std::int32_t Porcentaje) const
{
    platform::guarded(kErrorContext.closing("BarraProgreso"), libraryTitle(), [&] {
        if (!Picture.AutoRedraw())
            Picture.setAutoRedraw(true);
        Picture.Cls();
        Picture.setScaleWidth(100);
        Picture.setDrawMode(platform::controls::vbNotXorPen);
        const QString label = platform::Format(Variant(static_cast<int>(Porcentaje)), QStringLiteral("###"))
            + QStringLiteral("%");
        Picture.setCurrentX(50 - Picture.TextWidth(label) / 2);
        Picture.setCurrentY((Picture.ScaleHeight() - Picture.TextHeight(label)) / 2);
        Picture.Print(label);
        // Nothing to fill at 0 and below.
        if (Porcentaje > 0)
            Picture.Line(0, 0, Porcentaje, Picture.ScaleHeight(), Picture.ForeColor(),
                         platform::controls::PictureBox::LineKind::FilledBox);
        Picture.Refresh();
    });
}

void clsFGen::Espera(float Segundos) const
{
    platform::guarded(kErrorContext.closing("Espera"), libraryTitle(), [&] {
        platform::WaitCursor hourglass;
        // Continuous time, so a wait across midnight ends too.
        const qint64 start = platform::toMilliseconds(platform::clock().now());
        const double wanted = static_cast<double>(Segundos);
        for (;;) {
            const qint64 elapsed = platform::toMilliseconds(platform::clock().now()) - start;
            const double left = wanted - static_cast<double>(elapsed) / 1000.0;
            if (!(left > 0))
                break;
            if (!QCoreApplication::instance()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<qint64>(std::ceil(left * 1000))));
                continue;
            }
            // Handles events as they come, waking up when the time is due.
            QTimer due;
            due.setSingleShot(true);
            due.start(static_cast<int>(std::min(std::ceil(left * 1000.0), 60000.0)));
            platform::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    });
}

Variant clsFGen::LanzaVerificadorNIFyCCC() const
{
    return platform::guarded(Variant(), kErrorContext.closing("LanzaVerificadorNIFyCCC"), libraryTitle(),
                             [&](Variant&) {
        QPointer<frmNIFCCC> window(new frmNIFCCC);
        struct Release {
            QPointer<frmNIFCCC>& window;
            ~Release() { delete window.data(); }
        } release{window};
        window->Titulo = appOrigen_;
        platform::showModal(*window);
    });
}

} // namespace tarvolib
