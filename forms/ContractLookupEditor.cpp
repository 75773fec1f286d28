/*
 * Builds the lookup-list editor on top of GridEditor. The constructor adds two locked header boxes
 * and the columns from LookupEditorSettings. formLoad resolves the company and contract and loads
 * the contract's rows. The host-contract methods validate a row and stamp it with what the header
 * boxes show. CodEmpresa and CodContrato are the shared state: the opener sets them, formLoad may
 * fill them from the globals, recordSource reads them, and clearContext empties them on closing.
 */
#include "forms/ContractLookupEditor.h"
#include "forms/TablasDelContrato.h"

#include "forms/GridRowCheck.h"
#include "forms/Libreria.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "app/Sesion.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "app/FBDatos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace forms {

namespace G = app::Globales;
using platform::Variant;
using platform::controls::BoundTextBox;

namespace {

// Names of the hidden columns. ValoresPorDefecto finds those columns by these same names.
const QString kCompany = QStringLiteral("COD_EMPRESA");
const QString kContract = QStringLiteral("COD_CTO");

// Makes a locked box with its caption and adds both to the header row. Qt::ClickFocus on the box
// and its line edit keeps Tab from stopping on it.
BoundTextBox* headerBox(const QString& name, const QString& label, double widthTwips, QWidget* parent,
                        QHBoxLayout& header)
{
    auto* box = new BoundTextBox(parent);
    box->setObjectName(name);
    box->setLocked(true);
    box->setFocusPolicy(Qt::ClickFocus);
    if (box->lineEdit())
        box->lineEdit()->setFocusPolicy(Qt::ClickFocus);
    box->setWidth(widthTwips);
    auto* caption = new QLabel(label, parent);
    caption->setBuddy(box);
    header.addWidget(caption);
    header.addWidget(box);
    return box;
}

} // namespace

ContractLookupEditor::ContractLookupEditor(LookupEditorSettings settings, QWidget* parent)
    : GridEditor(settings.window, settings.caption, parent), settings_(std::move(settings))
{
    // The widths are in twips. The spacing and the trailing stretch keep both boxes at the left.
    txtCOD_EMPRESA_ = headerBox(QStringLiteral("txtCOD_EMPRESA"), QStringLiteral("Empresa:"), 600, this, *header());
    header()->addSpacing(24);
    txtCOD_CTO_ = headerBox(QStringLiteral("txtCOD_CTO"), QStringLiteral("Nº de Obra:"), 900, this, *header());
    header()->addStretch(1);

    addColumn(settings_.codeField, QStringLiteral("Código"), settings_.codeWidth, settings_.codeLimit);
    addColumn(settings_.nameField, QStringLiteral("Nombre"), settings_.nameWidth, settings_.nameLimit);
    if (!settings_.descriptionField.isEmpty())
        addColumn(settings_.descriptionField, QStringLiteral("Descripción"), 4035, 50);
    // Added last, so code and name stay columns 0 and 1, which the row check uses. maxTyped 0
    // means no limit, and -1 leaves the alignment alone.
    addColumn(kCompany, kCompany, 1440, 0, -1, false);
    addColumn(kContract, kContract, 1440, 0, -1, false);

    setFixedFrame(560, 340, settings_.singleBorder);
}

ContractLookupEditor::~ContractLookupEditor() = default;

QString ContractLookupEditor::recordSource() const
{
    // Reads the properties, so it is only meaningful after formLoad has resolved them.
    return consultaTablaDelContrato(settings_.table, CodEmpresa, CodContrato);
}

void ContractLookupEditor::formLoad()
{
    // refused carries the decision out of the guarded block, so the window is unloaded only after
    // that block has finished. It is set true before the administrator check, so if the guard
    // handles an error raised by that check, the window still closes.
    bool refused = false;
    errorContext().guarded("Form_Load", app::appTitle(), [&] {
        using Acceso = LookupEditorSettings::Acceso;
        const bool sinContexto = CodEmpresa.isEmpty() && CodContrato.isEmpty();
        // Example: AdministradorSinContexto opened from the contract window with both codes set
        // needs no administrator; opened with both codes empty, it does.
        const bool soloAdministrador = settings_.acceso == Acceso::Administrador
                                       || (settings_.acceso == Acceso::AdministradorSinContexto && sinContexto);
        if (soloAdministrador) {
            refused = true;
            if (!app::Sesion::AccesoAdministrador())
                return;
            refused = false;
        }
        // The globals are used only when both codes are empty. If one is set and the other empty,
        // they are kept as they are and refused below.
        if (sinContexto) {
            CodEmpresa = G::EMPRESA;
            CodContrato = G::CONTRATO;
        }
        // Rows always belong to one company and contract.
        if (CodEmpresa.isEmpty() || CodContrato.isEmpty()) {
            refused = true;
            forms::mensajes().MsjNoEsPosibleAbrirFormulario();
            return;
        }
        txtCOD_EMPRESA_->setText(CodEmpresa);
        txtCOD_CTO_->setText(CodContrato);
        // 2 is the default state given to the remembered position.
        loadRecordSource(recordSource(), 2);
    });
    if (refused)
        refuseToOpen();
}

bool ContractLookupEditor::ValidadoRegistro()
{
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        // The code must be unique within the company and contract shown in the header; column 0 is
        // the code column.
        const UniqueCode code{.column = 0,
                              .table = settings_.table,
                              .field = settings_.codeField,
                              .criterion = app::FBDatos::CriterioEmpresaContrato(txtCOD_EMPRESA_->Text(),
                                                                                 txtCOD_CTO_->Text())};
        // The callback hands ValoresPorDefecto to the row check, which decides when to call it.
        result = forms::ValidaFilaGrid(*grdDataGrid(), forms::checkedColumns(0, 1),
                                       [this](platform::db::Recordset&) { ValoresPorDefecto(); }, code);
    });
}

void ContractLookupEditor::ValoresPorDefecto()
{
    errorContext().guarded("ValoresPorDefecto", app::appTitle(), [this] {
        // Reads the header boxes, not CodEmpresa or CodContrato, so new rows get what the user
        // sees.
        grdDataGrid()->Columns(kCompany).setValue(Variant(txtCOD_EMPRESA_->Text()));
        grdDataGrid()->Columns(kContract).setValue(Variant(txtCOD_CTO_->Text()));
    });
}

void ContractLookupEditor::clearContext()
{
    // closeEvent calls this even for a refused window, so the next opening starts again from the
    // opener's values or the globals.
    CodEmpresa.clear();
    CodContrato.clear();
}

} // namespace forms
