/*
 * Edits the VAT rates in TIPOS_IVA as a two-column grid: the numeric rate and its literal. The
 * window opens only for administrators. While the user types, keys in the rate column are filtered
 * to numbers. ValidadoRegistro checks each row before it is saved.
 */
#include "masterdata/FrmTIPOS_IVA.h"
#include "masterdata/ConsultasMaestros.h"

#include "forms/GridRowCheck.h"
#include "forms/Libreria.h"

#include "app/AppTitle.h"
#include "app/Sesion.h"
#include "platform/controls/DataGrid.h"

namespace masterdata {

namespace {

const QString kTipo = QStringLiteral("Tipo_Iva");

} // namespace

FrmTIPOS_IVA::FrmTIPOS_IVA(QWidget* parent)
    : forms::GridEditor(QStringLiteral("FrmTIPOS_IVA"), QStringLiteral(" Tipos del IVA"), parent)
{
    // Each column gets its field, caption, width, a limit of 5 and an alignment; the rate is
    // right-aligned.
    addColumn(kTipo, QStringLiteral("Tipo"), 1230, 5, platform::controls::dbgRight);
    addColumn(QStringLiteral("Lit_Iva"), QStringLiteral("Literal"), 1335, 5, platform::controls::dbgLeft);
    setFixedFrame(300, 240);
}

void FrmTIPOS_IVA::formLoad()
{
    // Only administrators keep the rates, whoever opens the window.
    bool allowed = false;
    // An error in the access check leaves allowed false, so the window refuses to open.
    errorContext().guarded("Form_Load", app::appTitle(), [&] {
        allowed = app::Sesion::AccesoAdministrador();
        if (allowed)
            loadRecordSource(consultas::tiposIva());
    });
    if (!allowed)
        refuseToOpen();
}

void FrmTIPOS_IVA::filterKey(int column, int& keyAscii)
{
    // The column is found by its data field, case-insensitively, not by its position.
    if (grdDataGrid()->Columns(column).DataField().compare(kTipo, Qt::CaseInsensitive) == 0)
        forms::fgen().Solo_Numero(keyAscii, false, true);
}

bool FrmTIPOS_IVA::ValidadoRegistro()
{
    // Column 0 is checked with the bounds 0 and 100 and against TIPOS_IVA.Tipo_Iva as a number;
    // column 1 gets the plain rule.
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        // A rate divides prices that include it by 100 + rate.
        result = forms::ValidaFilaGrid(*grdDataGrid(), {{0, true, 0, 100}, {1, false}}, {},
                                       {.column = 0,
                                        .table = QStringLiteral("TIPOS_IVA"),
                                        .field = QStringLiteral("Tipo_Iva"),
                                        .criterion = {},
                                        .numeric = true});
    });
}

// Nothing is preset for a new row.
void FrmTIPOS_IVA::ValoresPorDefecto() {}

} // namespace masterdata
