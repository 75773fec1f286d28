#pragma once
// What the list layouts share: the framed grey title, the page footer with
// "Pag. %p de %P", the date and the time, the count of a level's records
// and the narrow column font.

#include "platform/report/Layout.h"

#include <QString>

namespace invoices::estilo {

// Whole numbers of the counts.
inline const QString kEntero = QStringLiteral("0");
// A 20-digit bank account as 4-4-2-10 groups; an empty one shows nothing.
inline const QString kCuentaBancaria = QStringLiteral("@@@@-@@@@-@@-@@@@@@@@@@;\"\"");

platform::report::FontSpec arialNarrow(bool bold = false);

// "LISTADO …" in Arial Black 12 italic, centred, grey and framed.
platform::report::Control tituloListado(const QString& name, int left, int width, const QString& caption);

struct PosicionPie {
    const char* nombre;
    int left;
    int top;
    int width;
};

// "Pag. %p de %P", "%D" (right-aligned) and "%T", each 240 high.
platform::report::Section piePaginaListado(int height, PosicionPie pagina, PosicionPie fecha, PosicionPie hora);

// Count of the records of `nivel` with `campo`, Arial 8.25 bold, whole number.
platform::report::Control cuenta(const QString& name, int left, int top, int width, int height, const QString& campo,
                                 const QString& nivel);

} // namespace invoices::estilo
