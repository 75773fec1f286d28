#pragma once
// The about window: title, versions of the program and of the database, the
// database's place, a description and the rights notice; a list of the
// component versions and the system-information tool.

#include "platform/Forms.h"
#include "platform/MachineRegistry.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace shell {

class frmAcerca_de : public QDialog, public platform::FormBase {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmAcerca_de"); }

    explicit frmAcerca_de(QWidget* parent = nullptr);

    // --- Replaceable services (tests make a library unreachable or record
    // what would be started) ----------------------------------------------
    // ArchiInformacion of the process-wide clsMensajes; throws when the
    // library cannot be reached.
    std::function<QString()> informacionTarvolib;
    // ArchiInformacion of a new clsRgtMensajes; throws likewise.
    std::function<QString()> informacionRegista;
    // Starts a program detached; false when it could not be started.
    std::function<bool(const QString& program)> lanzaPrograma;

    // Starts the system-information tool, or says that it is not available.
    void StartSysInfo();
    // Reads a string value of root\keyPath into `value` (up to its first
    // NUL); false, with `value` empty, when the key cannot be opened or the
    // value cannot be read (missing, or longer than the 1024-byte buffer).
    // A value of another type gives true and its bytes up to a NUL.
    bool GetKeyValue(platform::RegistryRoot root, const QString& keyPath, const QString& valueName,
                     QString& value);

    void cmdOK_Click();
    void cmdSysInfo_Click();
    void cmdVersComp_Click();

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblVerBD = nullptr;
    QLabel* lblPathBD = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* picIcon = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
    QPushButton* cmdVersComp = nullptr;

protected:
    void formLoad() override;
};

} // namespace shell
