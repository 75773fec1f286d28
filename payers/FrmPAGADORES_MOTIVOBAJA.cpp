/*
 * Sets up the contract lookup editor for payers' leaving reasons. It uses table
 * PAGADORES_MOTIVOSBAJA with code COD_MOTBAJA, name LIT_MOTBAJA and description DESC_MOTBAJA, a
 * single border and administrator-only access. The window name matches formName().
 */
#include "payers/FrmPAGADORES_MOTIVOBAJA.h"

namespace payers {

FrmPAGADORES_MOTIVOBAJA::FrmPAGADORES_MOTIVOBAJA(QWidget* parent)
    : forms::ContractLookupEditor({.window = QStringLiteral("FrmPAGADORES_MOTIVOBAJA"),
                                   .caption = QStringLiteral(" Pagadores - Motivos de Baja"),
                                   .table = QStringLiteral("PAGADORES_MOTIVOSBAJA"),
                                   .codeField = QStringLiteral("COD_MOTBAJA"),
                                   .nameField = QStringLiteral("LIT_MOTBAJA"),
                                   .descriptionField = QStringLiteral("DESC_MOTBAJA"),
                                   .singleBorder = true,
                                   .acceso = forms::LookupEditorSettings::Acceso::Administrador},
                                  parent)
{
}

} // namespace payers
