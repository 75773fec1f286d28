#pragma once
// The billing menu: " Menú de Facturación", a modal dialog that leads to the
// generation of a new billing run (frmGENERACIONFACTURAS) or to the list of
// existing runs ("frmFACTURACION_LISTA", found by name). The menu hides
// itself while the window it opened is shown and unloads itself when that
// window has closed.

#include "platform/Forms.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace billing {

class frmMENU_FACTURACION : public QDialog, public platform::FormBase {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmMENU_FACTURACION"); }

    explicit frmMENU_FACTURACION(QWidget* parent = nullptr);
    ~frmMENU_FACTURACION() override;

    QLabel* Label1() const { return label1_; }
    QPushButton* CmdGenerar() const { return cmdGenerar_; }
    QPushButton* cmdEditar() const { return cmdEditar_; }
    QPushButton* cmdClose() const { return cmdClose_; }

public slots:
    void CmdGenerar_Click();
    void CmdEditar_Click();
    void cmdClose_Click();

private:
    QLabel* label1_;
    QLabel* image1_;
    QPushButton* cmdGenerar_;
    QPushButton* cmdEditar_;
    QPushButton* cmdClose_;
};

} // namespace billing
