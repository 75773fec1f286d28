/*
 * Picker listing the contracts of the company in CodEmpresa. The constructor registers text and
 * state filters, the result columns, a footer label for the selected contract, and hidden boxes
 * bound to the primary recordset. formLoad clears the previous selection, loads the company's
 * contracts and then applies the "all states" filter. baseFilter limits rows to the company.
 * choose copies the current row's COD_CTO into the global selection, and clearContext empties
 * CodEmpresa, so each use must set it again before loading.
 */
#include "masterdata/frmCONTRATOS_CONSULTA.h"
#include "masterdata/ConsultasMaestros.h"

#include "forms/ConsultasSelector.h"
#include "forms/Libreria.h"

#include "app/AppTitle.h"
#include "app/FGenerales.h"
#include "app/Globales.h"
#include "platform/controls/BoundLabel.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"

#include <QHBoxLayout>
#include <QLabel>

namespace masterdata {

namespace G = app::Globales;
using platform::controls::BoundLabel;
using platform::controls::BoundTextBox;

namespace {

// Value of the state choice that lists every state; it is also the starting choice, both in the
// constructor and after a load.
const QString kAll = QStringLiteral("T");

} // namespace

frmCONTRATOS_CONSULTA::frmCONTRATOS_CONSULTA(QWidget* parent)
    : forms::PickerWindow(QStringLiteral("frmCONTRATOS_CONSULTA"), QStringLiteral(" Consulta de Contratos"), parent)
{
    txtNumObra_ = addTextFilter(QStringLiteral("txtNumObra"), QStringLiteral("Nº Obra"), QStringLiteral("COD_CTO"), 5);
    txtObjetoCTO_ = addTextFilter(QStringLiteral("txtObjetoCTO"), QStringLiteral("Objeto del Contrato"),
                                  QStringLiteral("OBJ_CTO"), 0, app::FGenerales::MayusculasApellidos);
    txtCliente_ = addTextFilter(QStringLiteral("txtCliente"), QStringLiteral("Cliente"),
                                QStringLiteral("NOMBRE_CLIENTE"), 0, app::FGenerales::MayusculasApellidos);
    // The state filter compares ESTADO against "A" or "B"; kAll removes the state condition.
    cmb2Estado_ = addChoiceFilter(QStringLiteral("cmb2Estado"), QStringLiteral("Estado"), QStringLiteral("ESTADO"),
                                  {{kAll, QStringLiteral("<TODOS>")},
                                   {QStringLiteral("A"), QStringLiteral("ALTA")},
                                   {QStringLiteral("B"), QStringLiteral("BAJA")}},
                                  kAll);
    setStartingFocus(txtObjetoCTO_);

    addColumn(QStringLiteral("COD_CTO"), QStringLiteral("Nº Obra"), 900);
    addColumn(QStringLiteral("OBJ_CTO"), QStringLiteral("Objeto del Contrato"), 3600);
    addColumn(QStringLiteral("NOMBRE_CLIENTE"), QStringLiteral("Cliente"), 3000);
    addColumn(QStringLiteral("ESTADO"), QStringLiteral("Estado"), 900);

    // Bound to COD_CTO of the primary recordset, so the footer follows the current row as the user
    // moves through the results.
    lblCOD_CTO_ = new BoundLabel(QString(), this);
    lblCOD_CTO_->setObjectName(QStringLiteral("lblCOD_CTO"));
    lblCOD_CTO_->setMinimumWidth(60);
    lblCOD_CTO_->setDataSource(&DatPrimaryRs());
    lblCOD_CTO_->setDataField(QStringLiteral("COD_CTO"));
    footer()->addWidget(new QLabel(QStringLiteral("Cto. seleccionado:"), this));
    footer()->addWidget(lblCOD_CTO_);

    // Two hidden boxes bound to COD_CTO and COD_EMPRESA, named txtCOD_CTO and txtCOD_EMPRESA.
    // choose() reads the current row's contract code from the first one.
    for (auto [box, field] : {std::pair{&txtCOD_CTO_, "COD_CTO"}, std::pair{&txtCOD_EMPRESA_, "COD_EMPRESA"}}) {
        *box = new BoundTextBox(this);
        (*box)->setObjectName(QStringLiteral("txt") + QLatin1String(field));
        (*box)->setVisible(false);
        (*box)->setDataSource(&DatPrimaryRs());
        (*box)->setDataField(QLatin1String(field));
    }
}

void frmCONTRATOS_CONSULTA::formLoad()
{
    // Cleared before loading, so a failed load or an early close cannot leave a code from an
    // earlier pick.
    G::CodContratoSeleccionado.clear();
    // The filter is chosen only if the rows loaded without error; otherwise the state combo is
    // left alone.
    const bool loaded = platform::guarded(closing(QStringLiteral("Form_Load")), app::appTitle(),
                                          [this] { loadRows(consultas::listaContratos(CodEmpresa)); });
    if (loaded)
        chooseFilter(*cmb2Estado_, kAll);
}

QString frmCONTRATOS_CONSULTA::baseFilter() const
{
    return forms::consultasSelector::filtroEmpresa(CodEmpresa);
}

// Reads the hidden COD_CTO box rather than the grid, so the code comes from the recordset's
// current row.
void frmCONTRATOS_CONSULTA::choose()
{
    G::CodContratoSeleccionado = txtCOD_CTO_->Text();
}

void frmCONTRATOS_CONSULTA::clearContext()
{
    CodEmpresa.clear();
}

} // namespace masterdata
