#pragma once
// The splash window shown while the program starts: the logo, the title,
// "Versión " + the program's version and the welcome line. A click on its
// frame closes it.

#include "platform/Forms.h"

#include <QFrame>
#include <QWidget>

class QLabel;

namespace app {

class frmSplash : public QWidget, public platform::FormBase {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;
    static QString formName() { return QStringLiteral("frmSplash"); }

    QFrame* fraMainFrame() const { return frame_; }
    QLabel* picLogo() const { return logo_; }
    QLabel* lblProductName() const { return product_; }
    QLabel* lblVersion() const { return version_; }
    QLabel* lblBienvenida() const { return welcome_; }

protected:
    void formLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* frame_;
    QLabel* logo_;
    QLabel* product_;
    QLabel* version_;
    QLabel* welcome_;
};

} // namespace app
