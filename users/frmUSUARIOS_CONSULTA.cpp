/*
 * Sets up the shared person picker for service users: it reads USUARIOS, keyed on COD_USU typed as
 * up to nine digits, and shows the user's state. The picker's answer reaches
 * app::Globales::CodUsuarioSeleccionado only through the two callbacks: one zeroes it, the other
 * stores the chosen code.
 */
#include "users/frmUSUARIOS_CONSULTA.h"

#include "app/Globales.h"
#include "platform/Conversions.h"

namespace users {

frmUSUARIOS_CONSULTA::frmUSUARIOS_CONSULTA(QWidget* parent)
    : forms::ConsultaPersonas({.name = formName(),
                               .caption = QStringLiteral(" Consulta de Usuarios"),
                               .table = QStringLiteral("USUARIOS"),
                               .suffix = QStringLiteral("_USU"),
                               .keyField = QStringLiteral("COD_USU"),
                               .keyBox = QStringLiteral("MkCOD_USU"),
                               .keyLabel = QStringLiteral("Cód. Usuario"),
                               .keyLength = 9,
                               .digitsOnly = true,
                               .keyCaption = QStringLiteral("COD. USU."),
                               .selectedLabel = QStringLiteral("lblCOD_USU"),
                               .selectedCaption = QStringLiteral("Cód. seleccionado:"),
                               .withState = true,
                               .emptyMessage = QStringLiteral("Seleccione un Usuario..."),
                               .clearAnswer = [] { app::Globales::CodUsuarioSeleccionado = 0; },
                               .setAnswer =
                                   [](const QString& code) {
                                       // The code arrives as text, so it is turned into a number
                                       // with CLng. At most nine digits keeps it within a 32-bit
                                       // value: 999,999,999 is below 2,147,483,647.
                                       app::Globales::CodUsuarioSeleccionado = platform::CLng(platform::Variant(code));
                                   }},
                              parent)
{
}

} // namespace users
