#pragma once
// The sign-in window "Inicio de sesión": locates the database (on a first run
// or when it cannot be found), builds CadenaConexion and checks a user name
// and password against the application users. Start-up shows it modally and
// reads LoginCorrecto once the window has hidden itself.
//
// - Load: no "tarvo.ini" in the program folder → an empty one is made and
//   the database dialog runs. Otherwise the last USER is offered (else the
//   system user's login name), the settings are read and CadenaConexion is
//   built from PATHBD; no PATHBD → a notice and the database dialog.
// - OK: opens TARVO when closed; no user carries the control value → nothing
//   happens; a match → the session (Sesion) holds the name as typed and its
//   group, USER is written as typed (only what the box proposes next time),
//   TARVO closed, window hidden;
//   otherwise "La contraseña no es válida" after the first two failures and,
//   silently, the end (LoginCorrecto false, window hidden) on the third.
// - Database errors &H80004005 and &H80040E4D lead to the database dialog.

#include "platform/Forms.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

class frmLogin : public QDialog, public platform::FormBase {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;
    static QString formName() { return QStringLiteral("frmLogin"); }

    bool LoginCorrecto = false;
    int intentosFallidos() const { return intentos_; }

    QLineEdit* txtUserName() const { return user_; }
    QLineEdit* txtPassword() const { return password_; }
    QPushButton* cmdOK() const { return ok_; }
    QPushButton* cmdCancel() const { return cancel_; }
    QPushButton* cmd_config() const { return config_; }

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmd_config_Click();

protected:
    void formLoad() override;
    void showEvent(QShowEvent* event) override;

public slots:
    void reject() override;

private:
    void Form_Activate();
    void focusAfterDialog();

    QLabel* lblUser_;
    QLabel* lblPassword_;
    QLineEdit* user_;
    QLineEdit* password_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* config_;
    int intentos_ = 0;
};

} // namespace app
