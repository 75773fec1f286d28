/*
 * Configures the shared person-query window on PAGADORES, keyed by NIF_PAG in box MkNIF with 9
 * characters, not limited to digits, and with no state column. The choice is handed back through
 * the global app::Globales::NifPagadorSeleccionado: clearAnswer empties it and setAnswer stores
 * the chosen NIF, so callers read the result from that global.
 */
#include "payers/frmPAGADORES_CONSULTA.h"

#include "app/Globales.h"

namespace payers {

frmPAGADORES_CONSULTA::frmPAGADORES_CONSULTA(QWidget* parent)
    : forms::ConsultaPersonas({.name = formName(),
                               .caption = QStringLiteral(" Consulta de Pagadores"),
                               .table = QStringLiteral("PAGADORES"),
                               .suffix = QStringLiteral("_PAG"),
                               .keyField = QStringLiteral("NIF_PAG"),
                               .keyBox = QStringLiteral("MkNIF"),
                               .keyLabel = QStringLiteral("N.I.F."),
                               .keyLength = 9,
                               .digitsOnly = false,
                               .keyCaption = QStringLiteral("N.I.F."),
                               .selectedLabel = QStringLiteral("lblNIFPagador"),
                               .selectedCaption = QStringLiteral("NIF seleccionado:"),
                               .withState = false,
                               .emptyMessage = {}, // OK on an empty list closes
                               .clearAnswer = [] { app::Globales::NifPagadorSeleccionado.clear(); },
                               .setAnswer = [](const QString& nif) { app::Globales::NifPagadorSeleccionado = nif; }},
                              parent)
{
}

} // namespace payers
