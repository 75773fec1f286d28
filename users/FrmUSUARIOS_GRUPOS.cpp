/*
 * Configures the shared contract lookup editor for USUARIOS_GRUPOS: window name, caption, table,
 * and code, name and description fields. All editing behaviour comes from
 * forms::ContractLookupEditor.
 */
#include "users/FrmUSUARIOS_GRUPOS.h"

namespace users {

FrmUSUARIOS_GRUPOS::FrmUSUARIOS_GRUPOS(QWidget* parent)
    : forms::ContractLookupEditor({.window = QStringLiteral("FrmUSUARIOS_GRUPOS"),
                                   .caption = QStringLiteral(" Usuarios - Grupos del Contrato"),
                                   .table = QStringLiteral("USUARIOS_GRUPOS"),
                                   .codeField = QStringLiteral("COD_USUGRUPO"),
                                   .nameField = QStringLiteral("NOMBRE_USUGRUPO"),
                                   .descriptionField = QStringLiteral("DESC_USUGRUPO")},
                                  parent)
{
}

} // namespace users
