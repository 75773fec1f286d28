/*
 * Configures the shared contract lookup editor for USUARIOS_MOTIVOSBAJA with its window name,
 * caption, table and code, name and description fields. It also sets the editor's acceso to
 * Acceso::AdministradorSinContexto.
 */
#include "users/FrmUSUARIOS_MOTIVOBAJA.h"

namespace users {

FrmUSUARIOS_MOTIVOBAJA::FrmUSUARIOS_MOTIVOBAJA(QWidget* parent)
    : forms::ContractLookupEditor({.window = QStringLiteral("FrmUSUARIOS_MOTIVOBAJA"),
                                   .caption = QStringLiteral(" Usuarios - Motivos de Baja"),
                                   .table = QStringLiteral("USUARIOS_MOTIVOSBAJA"),
                                   .codeField = QStringLiteral("COD_MOTBAJA"),
                                   .nameField = QStringLiteral("LIT_MOTBAJA"),
                                   .descriptionField = QStringLiteral("DESC_MOTBAJA"),
                                   .acceso = forms::LookupEditorSettings::Acceso::AdministradorSinContexto},
                                  parent)
{
}

} // namespace users
