#pragma once
// The document text and the shown number of a payer invoice: the document
// texts that fit its run, the number composed as it is printed, and the
// per-user pieces shown by the run's per-user numbering kind.

#include "platform/Variant.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace invoices {

// The document texts offered for a run's payer-invoice document type and
// numbering kind (0 and 0 when no run matched: all five).
QStringList entradasTipoFactura(int tipoDocumento, int tipoNumeracion);

// The key pieces of the invoice shown; Null pieces add nothing.
struct PiezasNumeroFactura {
    platform::Variant contrato;
    platform::Variant documento;
    platform::Variant anyo;
    platform::Variant numero;
    platform::Variant letra;
    platform::Variant numeroUsuario;
};

// The number as printed: by numbering kind 1 contract, document, year,
// number; 2 or 3 contract, number, year, document; 4 contract, number, "/",
// year; then letter and per-user number unless the per-user kind is 1.
// Empty when the numbering kind text is not a number; the per-user kind
// text must then be one (else the conversion's error).
QString numeroFacturaCompuesto(const QString& tipoNumeracion, const QString& tipoNumeracionUsuarios,
                               const PiezasNumeroFactura& piezas);

// Whether the letter and per-user number are shown for a per-user numbering
// kind text ("1", "4": no; "2", "3": yes); none for any other text.
std::optional<bool> piezasUsuarioVisibles(const QString& tipoNumeracionUsuarios);

// Width in twips of the number box when the per-user pieces are shown or not.
inline constexpr int kAnchoNumeroConUsuario = 2768;
inline constexpr int kAnchoNumeroSinUsuario = 1800;

} // namespace invoices
