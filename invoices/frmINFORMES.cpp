/*
 * A dialog that lists reports by group and hands the chosen one to its group's window, together
 * with a company and a contract. formLoad fills the contract combo for the company, the group list
 * and the reports of the first group. Choosing a group reloads the report tree, and changing the
 * contract refreshes its object text. The OK button and a double click both go through Emite,
 * which takes the first selected row and calls LanzaInforme; that unloads the dialog and passes
 * five values as properties of the target window before showing it modally. closeEvent clears the
 * company and contract, closes the contracts recordset and saves the position.
 */
#include "invoices/frmINFORMES.h"
#include "forms/ConsultasInforme.h"
#include "forms/WindowParts.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "shell/FForm.h"
#include "shell/VentanasPorNombre.h"

#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace invoices {

namespace {

namespace ctl = platform::controls;

// Every guarded handler reports errors under this form's name and the handler's own name.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmINFORMES")};

// Column indexes of the report tree. kInforme holds the report's name; it is hidden from view but
// read back by Emite.
enum Columna { kGrupo = 0, kTitulo = 1, kInforme = 2 };

// The small icon of each group.
QIcon iconoDeGrupo(const QStyle& style, const QString& grupo)
{
    // Group names are compared exactly, and any group other than these two gets the desktop icon.
    if (grupo == QLatin1String("Facturación"))
        return style.standardIcon(QStyle::SP_FileDialogDetailedView);
    if (grupo == QLatin1String("Pagadores"))
        return style.standardIcon(QStyle::SP_DirHomeIcon);
    return style.standardIcon(QStyle::SP_DesktopIcon);
}

} // namespace

frmINFORMES::frmINFORMES(QWidget* parent)
    : QDialog(parent),
      txtCodEmpresa_(forms::lockedBox("txtCOD_EMPRESA", 3, this)),
      dcmCodCto_(new ctl::DataCombo(this)),
      txtObjCto_(forms::lockedBox("txtOBJ_CTO", 60, this)),
      listGrupo_(new QListWidget(this)),
      listView_(new QTreeWidget(this)),
      okButton_(new QPushButton(QStringLiteral("&Emitir"), this)),
      cmdClose_(forms::closeButton(this))
{
    setWindowTitle(QStringLiteral(" Informes"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    dcmCodCto_->setObjectName(QStringLiteral("DCmCOD_CTO"));
    dcmCodCto_->setStyle(ctl::dbcDropdownList);
    dcmCodCto_->setListField(QStringLiteral("COD_CTO"));
    dcmCodCto_->setBoundColumn(QStringLiteral("COD_CTO"));
    listGrupo_->setObjectName(QStringLiteral("ListGrupo"));
    listView_->setObjectName(QStringLiteral("ListViewInformes"));
    listView_->setRootIsDecorated(false);
    listView_->setSortingEnabled(false);
    listView_->setHeaderLabels({QStringLiteral("Grupo"), QStringLiteral("Título del Informe"), QStringLiteral("frm")});
    listView_->header()->setSectionsClickable(true);
    listView_->header()->setStretchLastSection(false);
    // The tree's width is fixed from twips. formLoad later stretches the title column over
    // whatever the group column leaves.
    listView_->setFixedWidth(platform::twipsToPixelsX(6420));
    listView_->setColumnWidth(kGrupo, platform::twipsToPixelsX(1400));
    listView_->setColumnWidth(kTitulo, platform::twipsToPixelsX(5000));
    listView_->setColumnHidden(kInforme, true);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setMinimumHeight(30);
    txtCodEmpresa_->setMaximumWidth(60);
    dcmCodCto_->setMinimumWidth(90);
    txtObjCto_->setMinimumWidth(260);
    listGrupo_->setMaximumHeight(90);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 0, 0);
    grid->addWidget(txtCodEmpresa_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Contrato:"), this), 1, 0);
    grid->addWidget(dcmCodCto_, 1, 1);
    grid->addWidget(txtObjCto_, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Grupo de Informes:"), this), 2, 0, 1, 3);
    grid->addWidget(listGrupo_, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Informes:"), this), 4, 0, 1, 3);
    grid->addWidget(listView_, 5, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(okButton_);
    botones->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(botones);
    // SetFixedSize makes the dialog take its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(okButton_, &QPushButton::clicked, this, &frmINFORMES::OKButton_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &frmINFORMES::cmdClose_Click);
    connect(listView_, &QTreeWidget::itemDoubleClicked, this, [this] { ListViewInformes_DblClick(); });
    connect(listView_->header(), &QHeaderView::sectionClicked, this, &frmINFORMES::ListViewInformes_ColumnClick);
    // An empty text, as when no item is current, does not reload the tree.
    connect(listGrupo_, &QListWidget::currentTextChanged, this, [this](const QString& grupo) {
        if (!grupo.isEmpty())
            CargaListaGrupo(grupo);
    });
    connect(dcmCodCto_, &ctl::BoundWidget::Change, this, [this] { ObjetoDeCto(); });
}

frmINFORMES::~frmINFORMES() = default;

void frmINFORMES::formLoad()
{
    kErrorContext.guarded(QStringLiteral("Form_Load"), app::appTitle(), [&] {
        shell::FForm::CargaPosicionesIniciales(*this);
        app::FBDatos::AbreTARVODataEnv(false);
        // The globals fill both only when both are empty. Setting just one keeps both as given,
        // the empty one included.
        if (CodEmpresa.isEmpty() && CodContrato.isEmpty()) {
            CodEmpresa = app::Globales::EMPRESA;
            CodContrato = app::Globales::CONTRATO;
        }
        txtCodEmpresa_->setText(CodEmpresa);
        datContratos_.setConnectionString(app::Globales::CadenaConexion);
        datContratos_.setRecordSource(forms::consulta::contratos(CodEmpresa));
        datContratos_.Refresh();
        dcmCodCto_->setRowSource(&datContratos_);
        dcmCodCto_->Refresh();
        // The bound text is set after both refreshes, so the combo has the contract rows to match
        // against. ObjetoDeCto then runs explicitly, so the object text is filled even if no
        // Change arrives.
        dcmCodCto_->setBoundText(CodContrato);
        ObjetoDeCto();
        listGrupo_->addItems(gruposInformes());
        listGrupo_->setCurrentRow(0);
        // The title column gets the tree width minus both frames minus the group column. For
        // example, a 430 px tree with 2 px frames and a 95 px group column gives 430-4-95 = 331.
        listView_->setColumnWidth(kTitulo,
                                  listView_->width() - 2 * listView_->frameWidth() - listView_->columnWidth(kGrupo));
        // constFirst needs gruposInformes to be non-empty. The tree is loaded here even if
        // setCurrentRow(0) already loaded it through currentTextChanged.
        CargaListaGrupo(gruposInformes().constFirst());
    });
}

void frmINFORMES::CargaListaGrupo(const QString& grupo)
{
    kErrorContext.guarded(QStringLiteral("CargaListaGrupo"), app::appTitle(), [&] {
        listView_->setAllColumnsShowFocus(true);
        // clear deletes the previous group's items, so each load shows only the entries of the
        // given group.
        listView_->clear();
        for (const EntradaInforme& e : informesDeGrupo(grupo)) {
            auto* item = new QTreeWidgetItem(listView_, {e.grupo, e.titulo, e.informe});
            item->setIcon(kGrupo, iconoDeGrupo(*style(), e.grupo));
        }
    });
}

void frmINFORMES::ObjetoDeCto()
{
    kErrorContext.guarded(QStringLiteral("ObjetoDeCto"), app::appTitle(), [&] {
        txtObjCto_->setText(app::FBDatos::OBJ_CTOdeContrato(txtCodEmpresa_->Text(), dcmCodCto_->BoundText()));
    });
}

void frmINFORMES::ListViewInformes_ColumnClick(int column)
{
    kErrorContext.guarded(QStringLiteral("ListViewInformes_ColumnClick"), app::appTitle(), [&] {
        // Each header click asks orden_ for the direction: ascending when alterna() returns true,
        // otherwise descending.
        listView_->sortItems(column, orden_.alterna() ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
}

// The procedure name becomes the handler name in error reports, so an error names the button or
// the double click that caused it.
void frmINFORMES::Emite(const char* procedure)
{
    kErrorContext.guarded(QString::fromLatin1(procedure), app::appTitle(), [&] {
        const QList<QTreeWidgetItem*> elegidos = listView_->selectedItems();
        // With nothing selected, an ObjectRequired error is raised and reported by guarded, and
        // nothing is launched.
        if (elegidos.isEmpty())
            throw platform::runtimeError(platform::vberr::ObjectRequired);
        const QTreeWidgetItem* fila = elegidos.constFirst();
        // Only the first selected row is used. The contract passed is the combo's displayed Text,
        // whereas ObjetoDeCto reads BoundText.
        LanzaInforme(fila->text(kGrupo), fila->text(kInforme), fila->text(kTitulo), txtCodEmpresa_->Text(),
                     dcmCodCto_->Text());
    });
}

void frmINFORMES::OKButton_Click()
{
    Emite("OKButton_Click");
}

void frmINFORMES::ListViewInformes_DblClick()
{
    Emite("ListViewInformes_DblClick");
}

void frmINFORMES::LanzaInforme(const QString& grupo, const QString& objeto, const QString& titulo,
                               const QString& empresa, const QString& contrato)
{
    kErrorContext.guarded(QStringLiteral("LanzaInforme"), app::appTitle(), [&] {
        // The arguments may be this window's; they are kept before it goes.
        const QString variables[][2] = {{QStringLiteral("CodEmpresa"), empresa},
                                        {QStringLiteral("CodContrato"), contrato},
                                        {QStringLiteral("GrupoInforme"), grupo},
                                        {QStringLiteral("Informe"), objeto},
                                        {QStringLiteral("TituloInforme"), titulo}};
        // The launcher unloads even when the group has no window name or no window is found by
        // that name; in that case nothing opens.
        const QString nombre = ventanaDeGrupo(grupo);
        platform::unloadForm(this);
        if (nombre.isEmpty())
            return;
        QWidget* destino = shell::ventanaPorNombre(nombre);
        if (!destino)
            return;
        // setProperty needs a char* name, hence toLatin1. A name that the target does not declare
        // as a Q_PROPERTY becomes a dynamic property.
        for (const auto& [variable, valor] : variables)
            destino->setProperty(variable.toLatin1().constData(), valor);
        if (nombre == QLatin1String("frmFACTURACION_LISTA"))
            destino->hide();
        platform::showModal(*destino);
    });
}

void frmINFORMES::cmdClose_Click()
{
    // This handler is not guarded. A ProviderMultipleStep error while unloading is dropped
    // silently, and any other error is shown as its number, a carriage return and its description.
    try {
        platform::unloadForm(this);
    } catch (const std::exception& e) {
        const platform::VbError error = platform::asVbError(e);
        if (error.number() == platform::vberr::ProviderMultipleStep)
            return;
        platform::MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QStringLiteral("\r") +
                             error.description(),
                         platform::mb::OKOnly | platform::mb::Exclamation, app::appTitle());
    }
}

void frmINFORMES::closeEvent(QCloseEvent* event)
{
    kErrorContext.guarded(QStringLiteral("Form_Unload"), app::appTitle(), [&] {
        // Clearing both members makes a later formLoad on the same object fall back to the globals
        // unless they are set again.
        CodEmpresa.clear();
        CodContrato.clear();
        // Errors from closing the recordset are ignored, so detaching the row source and saving
        // the position still run.
        platform::ignoringErrors(platform::anyError, [&] {
            if (auto rs = datContratos_.Recordset(); rs && rs->State() != platform::db::adStateClosed)
                rs->Close();
        });
        dcmCodCto_->setRowSource(static_cast<platform::db::DataControl*>(nullptr));
        platform::ignoringErrors(platform::anyError, [&] { shell::FForm::GuardaPosicionesIniciales(*this); });
    });
    // The base closeEvent runs after the guarded block even when that block reported an error, so
    // the close always proceeds.
    QDialog::closeEvent(event);
}

} // namespace invoices
