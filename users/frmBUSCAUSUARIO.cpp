/*
 * Sets up the shared person search for service users. It gives the caption, the field suffix _USU,
 * NIF_USU as key field with its frame title, and COD_USU as code field; everything else is done by
 * forms::BuscaPersonas.
 */
#include "users/frmBUSCAUSUARIO.h"

namespace users {

frmBUSCAUSUARIO::frmBUSCAUSUARIO(QWidget* parent)
    : forms::BuscaPersonas({.name = formName(),
                            .caption = QStringLiteral(" Buscar Usuario/a..."),
                            .suffix = QStringLiteral("_USU"),
                            .keyField = QStringLiteral("NIF_USU"),
                            .keyFrame = QStringLiteral("Búsqueda por N.I.F., Código"),
                            .codeField = QStringLiteral("COD_USU")},
                           parent)
{
}

} // namespace users
