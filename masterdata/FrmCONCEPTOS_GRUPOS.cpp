/*
 * Edits a contract's concept groups through ContractLookupEditor, which gets the table, the code
 * and name columns and their limits. Two guards keep groups that the contract's concepts use: a
 * handler before deletion, and an extra step in ValidadoRegistro that refuses a code change. Both
 * ask groupInUse with the stored code and the company and contract boxes, and both show the
 * refusal from refuseInUse.
 */
#include "masterdata/FrmCONCEPTOS_GRUPOS.h"
#include "forms/TablasDelContrato.h"

#include "app/AppTitle.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg2.h"

namespace masterdata {

namespace db = platform::db;

namespace {

const QString kCode = QStringLiteral("COD_CONCEPTOGR");

} // namespace

FrmCONCEPTOS_GRUPOS::FrmCONCEPTOS_GRUPOS(QWidget* parent)
    : forms::ContractLookupEditor({.window = QStringLiteral("FrmCONCEPTOS_GRUPOS"),
                                   .caption = QStringLiteral(" Conceptos - Grupos del Contrato"),
                                   .table = QStringLiteral("CONCEPTOS_GRUPOS"),
                                   .codeField = kCode,
                                   .nameField = QStringLiteral("NOMBRE_CONCEPTOGR"),
                                   .descriptionField = {},
                                   .acceso = forms::LookupEditorSettings::Acceso::Administrador,
                                   .codeLimit = 13,
                                   .nameLimit = 50,
                                   .codeWidth = 1515,
                                   .nameWidth = 5700},
                                  parent)
{
    // Runs before a deletion; setting boContinuar to false cancels it.
    connect(NavegadorReg1(), &regista::RegistaReg2::ClickDelBefore, this, [this](bool& boContinuar) {
        errorContext().guarded("NavegadorReg1_ClickDelBefore", app::appTitle(), [&] {
            const auto rs = NavegadorReg1()->Recordset();
            // A row being added has never been saved, so no concept can refer to it yet.
            if (!rs || rs->isBOF() || rs->isEOF() || rs->EditMode() == db::adEditAdd)
                return;
            // OriginalValue is the stored code, which is what concepts refer to even if the grid
            // shows an edited one.
            if (groupInUse(platform::CStr(rs->Fields(kCode).OriginalValue()))) {
                refuseInUse();
                boContinuar = false;
            }
        });
    });
}

bool FrmCONCEPTOS_GRUPOS::ValidadoRegistro()
{
    if (!forms::ContractLookupEditor::ValidadoRegistro())
        return false;
    // The base check runs first and a failure there ends validation early.
    return errorContext().guarded(false, "ValidadoRegistro", app::appTitle(), [this](bool& result) {
        result = true;
        const auto rs = NavegadorReg1()->Recordset();
        // Only an existing row under edit can have its code changed; new rows pass.
        if (!rs || rs->isBOF() || rs->isEOF() || rs->EditMode() != db::adEditInProgress)
            return;
        const QString before = platform::CStr(rs->Fields(kCode).OriginalValue());
        // Codes that match after trimming count as unchanged, e.g. "A1 " against "A1". A changed
        // code of a group that no concept uses passes too.
        if (platform::CStr(grdDataGrid()->Columns(0).Value()).trimmed() == before.trimmed() || !groupInUse(before))
            return;
        refuseInUse();
        // Focus returns to the code column so the user can put the old code back.
        grdDataGrid()->SetFocus();
        grdDataGrid()->setCol(0);
        result = false;
    });
}

bool FrmCONCEPTOS_GRUPOS::groupInUse(const QString& code) const
{
    // The company and contract come from the window's boxes, so they must show the current
    // contract.
    return forms::grupoConceptosEnUso(txtCOD_EMPRESA()->Text(), txtCOD_CTO()->Text(), code);
}

void FrmCONCEPTOS_GRUPOS::refuseInUse() const
{
    platform::MsgBox(QStringLiteral("No se puede eliminar o cambiar el registro porque la tabla 'CONCEPTOS' incluye "
                                    "registros relacionados."),
                     platform::mb::Critical, app::appTitle());
}

} // namespace masterdata
