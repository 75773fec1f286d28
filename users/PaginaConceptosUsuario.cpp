#include "users/PaginaConceptosUsuario.h"

#include "users/RejillaPagina.h"

#include "users/ConceptosUsuario.h"

#include "app/AppTitle.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "forms/RecordWindow.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/db/Recordset.h"
#include "regista/HostContract.h"
#include "shell/GridMenu.h"
#include "shell/VentanasPorNombre.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace users {

namespace db = platform::db;
using platform::Variant;
using platform::controls::BoundTextBox;
using platform::controls::DataGrid;

namespace {

BoundTextBox* totalBox(QWidget* parent, const QString& name)
{
    BoundTextBox* box = forms::campos::textBox(parent, name, 0);
    box->setLocked(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

} // namespace

PaginaConceptosUsuario::PaginaConceptosUsuario(QWidget* parent) : QWidget(parent)
{
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdDataGridCONCEPTOS"));
    struct Column {
        const char* field;
        const char* caption;
        double width;
        const char* format;
        bool visible;
    };
    for (const Column& c : {Column{"COD_EMPRESA", "COD_EMPRESA", 0, "", false},
                            Column{"COD_CTO", "COD_CTO", 0, "", false},
                            Column{"COD_CONCEPTO", "Código", 795, "", true},
                            Column{"NOMBRE_CONCEPTO", "Nombre Concepto", 3000, "", true},
                            Column{"FECHAINI_CONCEPTOUSU", "Fecha Ini.", 1150, "dd/MM/yyyy", true},
                            Column{"FECHAFIN_CONCEPTOUSU", "Fecha Fin.", 1150, "dd/MM/yyyy", true},
                            Column{"NUNID_CONCEPTOUSU", "Nº Unid.", 795, "#,##0.00", true},
                            Column{"PRECIO", "Precio", 1300, "#,##0.0000 €", true},
                            Column{"TOTAL_CONCEPTO", "Importe", 1005, "#,##0.00 €", true},
                            Column{"ESPREUSU_CONCEPTOUSU", "Prec.Usu?", 800, "Yes/No", true}}) {
        auto& column = grid_->Columns().Add(QString::fromUtf8(c.field), QString::fromUtf8(c.caption), c.width);
        if (*c.format)
            column.setNumberFormat(QString::fromUtf8(c.format));
        column.setVisible(c.visible);
        column.setLocked(true);
    }
    grid_->setAllowAddNew(false);
    grid_->setAllowUpdate(false);

    txtIMPTOT_ = totalBox(this, QStringLiteral("txtIMPTOT"));
    txtTotalCobrar_ = totalBox(this, QStringLiteral("txtTotalCobrar"));
    cmdEditar_ = new QPushButton(this);
    cmdEditar_->setObjectName(QStringLiteral("CmdEditarConceptos"));
    cmdEditar_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdEditar_->setToolTip(QStringLiteral("Editar los Conceptos del Usuario"));
    cmdRefrescar_ = new QPushButton(QStringLiteral("&Refrescar"), this);
    cmdRefrescar_->setObjectName(QStringLiteral("cmdRefrescarConceptos"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(grid_, 0, 0, 1, 5);
    layout->addWidget(cmdEditar_, 1, 0);
    layout->addWidget(cmdRefrescar_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Total a facturar:"), this), 1, 3, Qt::AlignRight);
    layout->addWidget(txtIMPTOT_, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Total a cobrar:"), this), 2, 3, Qt::AlignRight);
    layout->addWidget(txtTotalCobrar_, 2, 4);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(0, 1);

    connect(cmdEditar_, &QPushButton::clicked, this, [this] { EditaConceptos(); });
    connect(cmdRefrescar_, &QPushButton::clicked, this, [this] { FiltraConceptos(); });
    shell::FForm::ConectaGrid(*grid_);
    connect(grid_, &DataGrid::MouseDown, this, [this](int button, int, double, double) {
        if (button == 2)
            grid_->SetFocus();
    });
}

void PaginaConceptosUsuario::colocaACuenta(QWidget* panel)
{
    if (!panel)
        return;
    aCuenta_ = panel;
    panel->setParent(this);
    static_cast<QGridLayout*>(layout())->addWidget(panel, 2, 0, 1, 3);
    panel->show();
}

void PaginaConceptosUsuario::FiltraConceptos()
{
    anfitrion_.errores.guarded("FiltraConceptos", app::appTitle(), [this] {
        QString source;
        if (anfitrion_.hayFilas()) {
            const ClaveTitular key = anfitrion_.filaActual();
            source = conceptos::consultaConceptosUsuario(key.company, key.contract, key.user);
        }
        recargaRejilla(dat_, *grid_, source);
        TotalConceptos(true);
    });
}

void PaginaConceptosUsuario::TotalConceptos(bool fromRecord)
{
    anfitrion_.errores.guarded("TotalConceptos", app::appTitle(), [&] {
        const double total = conceptos::sumaTotalConceptos(dat_.Recordset());
        txtIMPTOT_->setText(conceptos::euros(total));
        if (!anfitrion_.enFila())
            fromRecord = false;
        const Variant aCuenta = fromRecord ? anfitrion_.aCuentaFila() : Variant(anfitrion_.aCuentaCaja());
        txtTotalCobrar_->setText(conceptos::euros(conceptos::totalACobrar(total, aCuenta)));
    });
}

void PaginaConceptosUsuario::EditaConceptos()
{
    anfitrion_.errores.guarded("EditaConceptos", app::appTitle(), [this] {
        bool rows = false;
        platform::ignoringErrors(platform::anyError, [&] { rows = anfitrion_.hayFilas(); });
        if (!rows) {
            forms::mensajes().MsjNoEsPosibleRealizarOperacionMasTexto(
                QStringLiteral("Se necesita al menos un registro activo."));
            return;
        }
        if (anfitrion_.filaModificada()) {
            forms::mensajes().MsjGuardarCambiosAntesdeOperacion();
            return;
        }
        QWidget* window = shell::ventanaPorNombre(QStringLiteral("frmUSUARIOS_CONCEPTOS"));
        if (!window)
            return;
        const ClaveTitular key = anfitrion_.filaActual();
        regista::setWindowMember(window, QStringLiteral("CodEmpresa"), key.company);
        regista::setWindowMember(window, QStringLiteral("CodContrato"), key.contract);
        regista::setWindowMember(window, QStringLiteral("CodUsuario"), key.user);
        platform::showModal(*window, platform::findForm(QStringLiteral("frmMain")));
        FiltraConceptos();
    });
}

void PaginaConceptosUsuario::cerrar()
{
    platform::ignoringErrors(platform::anyError, [&] { grid_->setDataSource(nullptr); });
    platform::ignoringErrors(platform::anyError, [&] {
        if (recordsetAbierto(dat_.Recordset()))
            dat_.Recordset()->Close();
    });
}

} // namespace users
