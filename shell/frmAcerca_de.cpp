#include "shell/frmAcerca_de.h"

#include "app/AppTitle.h"
#include "app/BDControl.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"
#include "regista/clsRgtMensajes.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace shell {

namespace mb = platform::mb;

namespace {

// Each handler passes its procedure name through closing(), so an error report names both this
// form and the failing procedure.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmAcerca_de")};

// First place tried: a value holding the tool's full path.
const QString kSysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kSysInfoValue = QStringLiteral("PATH");
// Second place tried: a value holding the tool's folder, to which StartSysInfo appends the
// executable's name.
const QString kSysInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kSysInfoLocationValue = QStringLiteral("MSINFO");

// Limit in bytes; GetKeyValue treats a longer value as unreadable.
constexpr int kValueBuffer = 1024;

} // namespace

frmAcerca_de::frmAcerca_de(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Acerca de Tarvo"));
    // Drops the context-help button that Qt dialogs get in the title bar on Windows.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The process-wide object is reached only when the lambda runs, so an unreachable library
    // throws inside cmdVersComp_Click, where it is caught.
    informacionTarvolib = [] { return app::Objetos::clsMensajes().ArchiInformacion(); };
    informacionRegista = [] {
        // A fresh object on each call; the unique_ptr releases it whether ArchiInformacion returns
        // or throws.
        const auto version = std::make_unique<regista::clsRgtMensajes>();
        return version->ArchiInformacion();
    };
    // Started with no arguments and detached, so the tool outlives the dialog; StartSysInfo only
    // checks the bool.
    lanzaPrograma = [](const QString& program) { return QProcess::startDetached(program, {}); };

    // Every label is owned by the dialog, wraps its text and carries an object name equal to its
    // member's name.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    picIcon = label("picIcon", {});
    // Scaled to 48x48 pixels, keeping the aspect ratio, with smooth filtering.
    picIcon->setPixmap(QPixmap(QStringLiteral(":/shell/tarvo.png")).scaled(48, 48, Qt::KeepAspectRatio,
                                                                           Qt::SmoothTransformation));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblTitle = label("lblTitle", QStringLiteral("Título de la aplicación"));
    QFont titleFont = lblTitle->font();
    // 1.6 times the default size, e.g. 9 pt becomes 14.4 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = label("lblVersion", QStringLiteral("Versión"));
    lblVerBD = label("lblVerBD", QStringLiteral("Versión BD"));
    lblPathBD = label("lblPathBD", QStringLiteral("Ubicación BD:"));
    lblDescription =
        label("lblDescription", QStringLiteral("Aplicación para la gestión de facturación y emisión de recibos bancarios."));
    lblCopyright = label("lblCopyright", QStringLiteral("Copyright ©"));
    lblDisclaimer = label("lblDisclaimer",
                          QStringLiteral("Advertencia: este programa se entrega tal cual, sin garantías de ningún tipo. "
                                         "Haga copias de seguridad de la base de datos con regularidad."));
    QFont small = lblDisclaimer->font();
    // 0.85 times the default size, e.g. 9 pt becomes 7.65 pt.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblDisclaimer->setFont(small);

    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Default button: Enter in the dialog triggers OK.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("Info. del &sistema..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdVersComp = new QPushButton(QStringLiteral("&Versiones comp."), this);
    cmdVersComp->setObjectName(QStringLiteral("cmdVersComp"));
    cmdVersComp->setToolTip(QStringLiteral("Versiones componentes"));
    // Each click goes through its _Click method, which supplies the procedure name to the error
    // report.
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
    connect(cmdVersComp, &QPushButton::clicked, this, [this] { cmdVersComp_Click(); });

    auto* texts = new QVBoxLayout;
    // Title through description stacked at the top; the stretch keeps them together when the
    // dialog grows.
    for (QLabel* l : {lblTitle, lblVersion, lblVerBD, lblPathBD, lblDescription})
        texts->addWidget(l);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdVersComp);
    auto* bottom = new QHBoxLayout;
    auto* notices = new QVBoxLayout;
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    notices->addWidget(rule);
    notices->addWidget(lblCopyright);
    notices->addWidget(lblDisclaimer);
    // The notices take the spare width (stretch 1); the buttons keep their natural width at the
    // right.
    bottom->addLayout(notices, 1);
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    // The top part takes the spare height; the notices and buttons stay at the bottom.
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(520, 330);
}

void frmAcerca_de::formLoad()
{
    // Every text is set inside guarded, so a failing version or path lookup shows the error box
    // titled with the application title instead of propagating.
    platform::guarded(kErrorContext.closing("Form_Load"), app::appTitle(), [this] {
        lblTitle->setText(app::appTitle());
        lblVersion->setText(QStringLiteral("Versión ") + app::Globales::VersionAplicacion());
        lblVerBD->setText(QStringLiteral("Versión BD ") + app::BDControl::VersionBaseDatos());
        lblPathBD->setText(QStringLiteral("Ubicación BD: ") + app::Globales::PATHBD);
        lblCopyright->setText(QStringLiteral("Copyright © ") + QString::number(platform::Date().date().year())
                              + QStringLiteral(" Proyecto Tarvo"));
    });
}

void frmAcerca_de::cmdOK_Click()
{
    platform::guarded(kErrorContext.closing("cmdOK_Click"), app::appTitle(), [this] { platform::unloadForm(this); });
}

void frmAcerca_de::cmdSysInfo_Click()
{
    platform::guarded(kErrorContext.closing("cmdSysInfo_Click"), app::appTitle(), [this] { StartSysInfo(); });
}

void frmAcerca_de::cmdVersComp_Click()
{
    platform::guarded(kErrorContext.closing("cmdVersComp_Click"), app::appTitle(), [this] {
        // Each source is tried on its own, so one failure does not hide the other two lines.
        QString linea1;
        QString linea2;
        QString linea3;
        try {
            linea1 = app::Globales::ArchiInformacion();
        } catch (const std::exception&) {
            // The line stays empty.
        }
        try {
            linea2 = informacionTarvolib();
        } catch (const std::exception&) {
            // A library failure is replaced by an error line, so the box still appears.
            linea2 = QStringLiteral("Error: ¡tarvolib.dll no se ha encontrado!");
        }
        try {
            linea3 = informacionRegista();
        } catch (const std::exception&) {
            linea3 = QStringLiteral("Error: ¡Regista.ocx no se ha encontrado!");
        }
        // Joined with carriage returns: lines "A", "B", "C" give "A\rB\rC".
        platform::MsgBox(linea1 + QLatin1Char('\r') + linea2 + QLatin1Char('\r') + linea3,
                         mb::Information + mb::OKOnly, QStringLiteral("Versiones componentes de ") + app::appTitle());
    });
}

void frmAcerca_de::StartSysInfo()
{
    // Stays false unless a launch reports success; an exception in the lookup or the launch also
    // counts as not started. The user always sees either the tool or the box below.
    bool started = false;
    try {
        QString path;
        if (GetKeyValue(platform::RegistryRoot::LocalMachine, kSysInfoKey, kSysInfoValue, path)) {
            // Started as it is, without looking for the file first.
            started = lanzaPrograma(path);
        } else if (GetKeyValue(platform::RegistryRoot::LocalMachine, kSysInfoLocationKey, kSysInfoLocationValue,
                               path)) {
            // The folder plus the executable name, converted to native separators; it is launched
            // only if that file exists.
            const QString file = platform::nativePath(path + QStringLiteral("\\MSINFO32.EXE"));
            if (QFileInfo::exists(file))
                started = lanzaPrograma(file);
        }
    } catch (const std::exception&) {
        started = false;
    }
    // One message for every failure path: neither value present, file missing, launch failed or
    // exception thrown.
    if (!started)
        platform::MsgBox(QStringLiteral("La información del sistema no está disponible en este momento."),
                         mb::OKOnly, app::appTitle());
}

bool frmAcerca_de::GetKeyValue(platform::RegistryRoot root, const QString& keyPath, const QString& valueName,
                               QString& value)
{
    // The key is opened on construction; value is cleared first, so every false return leaves it
    // empty.
    platform::RegistryKey key(root, keyPath);
    value.clear();
    if (!key.isOpen())
        return false;
    const std::optional<platform::RegistryValue> read = key.value(valueName);
    // The data has already been copied out in read, so the key can be closed before checking it.
    key.close();
    // A value that does not fit the buffer cannot be read.
    if (!read || read->data.size() > kValueBuffer)
        return false;
    QByteArray bytes = read->data;
    // Keeps the bytes before the first NUL: "abc\0def" gives "abc"; with no NUL every byte is
    // kept.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // The bytes are decoded as UTF-8.
    value = QString::fromUtf8(bytes);
    return true;
}

} // namespace shell
