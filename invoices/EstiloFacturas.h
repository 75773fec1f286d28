#pragma once
// What the invoice layouts share: their colours, display formats and fonts,
// the document title and the page footer with the company's
// footer text and registry entry (captions set by the printing).

#include "platform/report/Layout.h"

#include <QColor>
#include <QString>

namespace invoices::estilo {

inline const QColor kGris(0xC0, 0xC0, 0xC0);
inline const QColor kGrisClaro(0xE0, 0xE0, 0xE0);
inline const QColor kGranate(0x80, 0x00, 0x00);

// Spanish grouping and decimals are applied by Format.
inline const QString kFecha = QStringLiteral("dd/mm/yyyy");
inline const QString kNumero2 = QStringLiteral("#,##0.00");
inline const QString kEuros2 = QStringLiteral("#,##0.00 \"€\"");
inline const QString kEuros3 = QStringLiteral("#,##0.000 \"€\"");

platform::report::FontSpec arial(double size, bool bold = false);

// "FACTURA" (or its pro-forma caption) in its grey framed box.
platform::report::Control nombreDocumento(const QString& name, int left, int width);

// The sum of campo over the rows of the level nivel, right-aligned in euros
// with two decimals.
platform::report::Control sumaEuros(const QString& name, int left, int top, int width, int height,
                                    const QString& campo, const QString& nivel,
                                    const platform::report::FontSpec& font);

// An invoice's total: the base and VAT functions named, each rounded to
// cents, added; two decimals and the euro sign.
platform::report::Control totalEuros(const QString& name, int left, int top, int width, int height,
                                     const QString& base, const QString& iva,
                                     const platform::report::FontSpec& font);

// The page footer "PieDePagina": lblPIE and lblRegistro, both without text.
platform::report::Section piePagina(int height);

// Boxes first, so the texts and lines placed on them stay visible; the
// other controls keep their order.
void boxesAlFondo(platform::report::Section& section);

} // namespace invoices::estilo
