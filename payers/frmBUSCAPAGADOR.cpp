/*
 * Configures the shared person search for payers: fields with suffix _PAG, key NIF_PAG under a
 * "Búsqueda por N.I.F." frame, and no code field.
 */
#include "payers/frmBUSCAPAGADOR.h"

namespace payers {

frmBUSCAPAGADOR::frmBUSCAPAGADOR(QWidget* parent)
    : forms::BuscaPersonas({.name = formName(),
                            .caption = QStringLiteral(" Bucar Pagador/a..."),
                            .suffix = QStringLiteral("_PAG"),
                            .keyField = QStringLiteral("NIF_PAG"),
                            .keyFrame = QStringLiteral("Búsqueda por N.I.F."),
                            .codeField = QString()},
                           parent)
{
}

} // namespace payers
