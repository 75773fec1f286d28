#include "forms/BuscaPersonas.h"
#include "forms/CriteriosBusqueda.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/FGenerales.h"
#include "app/LibraryObjects.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "platform/DefaultButton.h"
#include "platform/FormFactory.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdint>
#include <limits>
#include <memory>

namespace forms {

using namespace forms::campos;
using platform::controls::BoundTextBox;
using platform::controls::BoundWidget;

void buscaCon(regista::RecordNavigator& navigator, const QString& searchName)
{
    if (!platform::hasFormMaker(searchName))
        return;
    // Made when a search starts, not before: a window made ahead would stay
    // loaded, out of sight, after its opener closed.
    auto made = std::make_shared<QPointer<QWidget>>();
    QObject::connect(&navigator, &regista::RecordNavigator::ClickBusqBefore, &navigator,
                     [&navigator, searchName, made](bool&) {
                         *made = platform::formByName(searchName);
                         navigator.setFrmBusqueda(made->data());
                     });
    // One made for a search that did not run goes with the navigator.
    QObject::connect(&navigator, &QObject::destroyed, [made] {
        if (*made && !(*made)->isVisible())
            platform::unloadForm(made->data());
    });
}

BuscaPersonas::BuscaPersonas(BuscaPersonasConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), errorContext_(platform::OwnerKind::Form, config_.name)
{
    setObjectName(config_.name);
    setWindowTitle(config_.caption);

    auto* names = new QGroupBox(QStringLiteral("Búsqueda por Apellidos, Nombre..."), this);
    txtApellido1_ = textBox(names, QStringLiteral("txtAPELLIDOS_0"), 35);
    txtApellido2_ = textBox(names, QStringLiteral("txtAPELLIDOS_1"), 35);
    txtNOMBRE_ = textBox(names, QStringLiteral("txtNOMBRE"), 35);
    auto* namesGrid = new QGridLayout(names);
    addRow(*namesGrid, 0, QStringLiteral("1º Apellido:"), txtApellido1_);
    addRow(*namesGrid, 1, QStringLiteral("2º Apellido:"), txtApellido2_);
    addRow(*namesGrid, 2, QStringLiteral("Nombre:"), txtNOMBRE_);

    auto* key = new QGroupBox(config_.keyFrame, this);
    MkNIF_ = maskedBox(key, QStringLiteral("MkNIF"), kMascaraNIF);
    auto* keyGrid = new QGridLayout(key);
    addRow(*keyGrid, 0, QStringLiteral("N.I.F.:"), MkNIF_);
    if (!config_.codeField.isEmpty()) {
        txtCOD_USU_ = textBox(key, QStringLiteral("txtCOD_USU"), 35);
        addRow(*keyGrid, 1, QStringLiteral("Código: "), txtCOD_USU_);
        // Digits only: a code is a whole number.
        keyFilter(*txtCOD_USU_, [](int& keyAscii) {
            if (keyAscii != 8 && keyAscii != 9 && keyAscii != 27 && (keyAscii < '0' || keyAscii > '9'))
                keyAscii = 0;
        });
    }

    auto* cmdBusq = new QPushButton(this);
    cmdBusq->setObjectName(QStringLiteral("CmdBusq"));
    cmdBusq->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdBusq->setToolTip(QStringLiteral("Buscar registro"));
    cmdBusq->setDefault(true);
    // Enter in any box runs the search.
    new platform::DefaultButton(*this, *cmdBusq);
    auto* cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdClose->setToolTip(QStringLiteral("Cerrar"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdBusq);
    buttons->addWidget(cmdClose);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(names);
    outer->addWidget(key);
    outer->addLayout(buttons);

    keyFilter(*txtApellido1_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtApellido2_, &app::FGenerales::MayusculasApellidos);
    keyFilter(*txtNOMBRE_, &app::FGenerales::MayusculasNombre);

    // One kind of search at a time.
    for (BoundTextBox* box : {txtApellido1_, txtApellido2_, txtNOMBRE_}) {
        connect(box, &BoundWidget::Change, this, [this, box] {
            if (!clearing_ && !box->Text().isEmpty())
                clearOtherKinds(box);
        });
    }
    connect(MkNIF_, &BoundWidget::Change, this, [this] {
        if (!clearing_ && !MkNIF_->ClipText().isEmpty())
            clearOtherKinds(MkNIF_);
    });
    if (txtCOD_USU_) {
        connect(txtCOD_USU_, &BoundWidget::Change, this, [this] {
            if (!clearing_ && !txtCOD_USU_->Text().isEmpty())
                clearOtherKinds(txtCOD_USU_);
        });
    }
    connect(cmdBusq, &QPushButton::clicked, this, [this] { CmdBusq_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
}

QString BuscaPersonas::criterio()
{
    const QString a1 = txtApellido1_->Text().trimmed();
    const QString a2 = txtApellido2_->Text().trimmed();
    const QString n = txtNOMBRE_->Text().trimmed();
    const QString f = MkNIF_->ClipText().trimmed();
    if (!a1.isEmpty() || !a2.isEmpty() || !n.isEmpty())
        return criteriosBusqueda::nombres(config_.suffix, a1, a2, n);
    if (!f.isEmpty()) {
        if (forms::fgen().LongitudExacta(*MkNIF_, true, 0))
            return {};
        return criteriosBusqueda::clave(config_.keyField, f);
    }
    const QString c = txtCOD_USU_ ? txtCOD_USU_->Text().trimmed() : QString();
    if (!c.isEmpty())
        return criterioDeCodigo(c);
    platform::MsgBox(QStringLiteral("Escriba un texto en alguno de los campos de búsqueda."),
                     platform::mb::Exclamation, app::appTitle());
    txtApellido1_->SetFocus();
    return {};
}

QString BuscaPersonas::criterioDeCodigo(const QString& code)
{
    bool whole = !code.isEmpty();
    for (QChar digit : code)
        whole = whole && digit >= QLatin1Char('0') && digit <= QLatin1Char('9');
    const qint64 number = whole && code.size() <= 18 ? code.toLongLong() : -1;
    if (number < 0 || number > std::numeric_limits<std::int32_t>::max()) {
        platform::MsgBox(QStringLiteral("Escriba un número correcto."), platform::mb::Exclamation, app::appTitle());
        txtCOD_USU_->SetFocus();
        return {};
    }
    return criteriosBusqueda::codigo(config_.codeField, number);
}

void BuscaPersonas::clearOtherKinds(QWidget* typed)
{
    const bool byName = typed == txtApellido1_ || typed == txtApellido2_ || typed == txtNOMBRE_;
    clearing_ = true;
    if (!byName) {
        for (BoundTextBox* box : {txtApellido1_, txtApellido2_, txtNOMBRE_})
            box->setText(QString());
    }
    if (typed != MkNIF_)
        MkNIF_->setText(QString());
    if (txtCOD_USU_ && typed != txtCOD_USU_)
        txtCOD_USU_->setText(QString());
    clearing_ = false;
}

void BuscaPersonas::CmdBusq_Click()
{
    errorContext_.guarded("CmdBusq_Click", app::appTitle(), [this] {
        const QString criterion = criterio();
        if (criterion.isEmpty() || !RsBusqueda)
            return;
        if (app::FBDatos::BuscarEnRs(criterion, *RsBusqueda) > 0) {
            resetOpenerNavigator();
            close();
        }
    });
}

void BuscaPersonas::resetOpenerNavigator()
{
    QWidget* opener = platform::findForm(strFormProcedencia);
    if (!opener)
        return;
    auto* navigator = opener->findChild<regista::RegistaReg1*>(QStringLiteral("NavegadorReg1"));
    if (!navigator)
        return;
    navigator->RecordUndo();
    navigator->Deshacer(false);
}

void BuscaPersonas::closeEvent(QCloseEvent* event)
{
    RsBusqueda.reset();
    strFormProcedencia.clear();
    QWidget::closeEvent(event);
}

} // namespace forms
